#pragma once

#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Readings of the ETF forms' texts, shared by their pages.
namespace zketf {

inline std::vector<std::string> splitText(const std::string& s, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t at = s.find(sep, start);
        parts.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

// The account of an account-field text ("上海-A123"): the part after the one hyphen, the whole
// text without one, none with more.
inline std::optional<std::string> accountOfKey(const std::string& key) {
    auto parts = splitText(key, '-');
    if (parts.size() == 2) return parts[1];
    if (parts.size() == 1) return parts[0];
    return std::nullopt;
}

// The value of a text's leading decimal digits, 0 when there are none; held below what an order
// can carry.
inline int64_t leadingInteger(const std::string& s) {
    int64_t value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') break;
        if (value > 100000000000000LL) return value;
        value = value * 10 + (c - '0');
    }
    return value;
}

inline bool allDigits(const std::string& s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

inline std::string columnOf(const std::map<std::string, std::string>& row, const char* name) {
    auto it = row.find(name);
    return it == row.end() ? std::string() : it->second;
}

}  // namespace zketf
