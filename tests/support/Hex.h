#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace zktest {

// Upper-case hexadecimal of bytes, for comparing wire bytes with the examples they follow.
inline std::string hex(std::string_view bytes) {
    std::string out;
    char buf[4];
    for (unsigned char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02X", c);
        out += buf;
    }
    return out;
}

}  // namespace zktest
