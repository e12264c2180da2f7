// The lines of an order's confirmation, by caption: "基金代码:510050" reads as 基金代码 → 510050.
#pragma once

#include <map>
#include <string>

namespace zkfundtest {

inline std::map<std::string, std::string> confirmationLines(const std::string& message) {
    std::map<std::string, std::string> lines;
    size_t start = 0;
    while (start <= message.size()) {
        size_t end = message.find_first_of("\r\n", start);
        if (end == std::string::npos) end = message.size();
        const std::string line = message.substr(start, end - start);
        const size_t colon = line.find(':');
        if (colon != std::string::npos) lines[line.substr(0, colon)] = line.substr(colon + 1);
        start = end + 1;
    }
    return lines;
}

}  // namespace zkfundtest
