// A confirmation alert and the order request that followed it, side by side: each line the user
// was shown against the column that carries it to the counter.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zkordertest {

// The "caption:value" lines of a confirmation, split at carriage returns and line feeds; lines
// without a colon (a warning's) are left out, values lose their surrounding blanks.
inline std::map<std::string, std::string> confirmationLines(const std::string& message) {
    std::map<std::string, std::string> lines;
    size_t start = 0;
    while (start <= message.size()) {
        const size_t end = message.find_first_of("\r\n", start);
        const std::string line =
            message.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string value = line.substr(colon + 1);
            const size_t first = value.find_first_not_of(' ');
            value = first == std::string::npos ? std::string() : value.substr(first);
            while (!value.empty() && value.back() == ' ') value.pop_back();
            lines[line.substr(0, colon)] = value;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// The value of a column of a logged request ("112/704 event=7 [stock_code=600000, ...]"); none
// when the request carries no such column.
inline std::optional<std::string> requestColumn(const std::string& line,
                                                const std::string& column) {
    const size_t table = line.find('[');
    if (table == std::string::npos) return std::nullopt;
    for (const char* before : {"[", ", "}) {
        const size_t at = line.find(before + column + "=", table);
        if (at == std::string::npos) continue;
        const size_t from = at + std::string(before).size() + column.size() + 1;
        const size_t to = line.find_first_of(",;]", from);
        return line.substr(from, to == std::string::npos ? std::string::npos : to - from);
    }
    return std::nullopt;
}

// Whether a logged request carries the column with exactly that value ("stock_code=600000").
inline bool carriesColumn(const std::string& line, const std::string& columnValue) {
    for (const char* before : {" ", "["})
        for (const char* end : {",", "]"})
            if (line.find(before + columnValue + end) != std::string::npos) return true;
    return false;
}

// Whether a shown text and a column's value are the same order.
using Carries = std::function<bool(const std::string& shown, const std::string& sent)>;

// A line of the confirmation and the column that carries it. A column the request leaves out
// reads as empty; `carries` compares the two (plain equality when not given, for lines spelled
// like the column); a line the confirmation may leave out (`always` false) is then not compared.
struct ShownAs {
    ShownAs(std::string caption, std::string column, Carries carries = nullptr, bool always = true)
        : caption(std::move(caption)),
          column(std::move(column)),
          carries(std::move(carries)),
          always(always) {}
    std::string caption;
    std::string column;
    Carries carries;
    bool always;
};

// A comparison for a shown word that the order spells as a code ("买入" as "1").
inline Carries spelled(std::vector<std::pair<std::string, std::string>> words) {
    return [words = std::move(words)](const std::string& shown, const std::string& sent) {
        for (const auto& [word, code] : words)
            if (word == shown && code == sent) return true;
        return false;
    };
}

// Every difference between what the confirmation showed and what the request carries, one per
// line; empty when the order is exactly what was confirmed.
inline std::string differences(const std::string& confirmation, const std::string& request,
                               const std::vector<ShownAs>& lines) {
    const auto shown = confirmationLines(confirmation);
    std::string out;
    for (const ShownAs& line : lines) {
        auto it = shown.find(line.caption);
        if (it == shown.end()) {
            if (line.always) out += line.caption + " not shown\n";
            continue;
        }
        const std::string sent = requestColumn(request, line.column).value_or("");
        const bool same = line.carries ? line.carries(it->second, sent) : it->second == sent;
        if (!same)
            out += line.caption + ":" + it->second + " went as " + line.column + "=" + sent + "\n";
    }
    return out;
}

}  // namespace zkordertest
