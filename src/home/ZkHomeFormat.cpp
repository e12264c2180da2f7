/*
 * Stateless text helpers for the home widgets: formatting a number by a checked format, trimming
 * and splitting. Text they cannot use gives an empty result, not an error.
 */
#include "home/ZkHomeFormat.h"

#include <cstdio>

namespace zkhome {

std::string applyFormat(const std::string& format, double value) {
    // Only "%.<digits>f" followed by plain text is accepted, so the text never reaches printf.
    if (format.size() < 4 || format[0] != '%' || format[1] != '.') return {};
    size_t i = 2;
    int decimals = 0;
    // Reads at most two digits, so "%.123f" stops at the 3, which is not an f, and is refused.
    while (i < format.size() && format[i] >= '0' && format[i] <= '9' && i < 4) {
        decimals = decimals * 10 + (format[i] - '0');
        ++i;
    }
    if (i == 2 || i >= format.size() || format[i] != 'f') return {};
    // Longer results are cut to 63 characters by snprintf.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string out(buffer);
    // A doubled percent sign becomes one: "%.2f%%" with 1.5 gives "1.50%".
    for (size_t k = i + 1; k < format.size(); ++k) {
        if (format[k] == '%' && k + 1 < format.size() && format[k + 1] == '%') ++k;
        out += format[k];
    }
    return out;
}

std::string trim(const std::string& text) {
    const char* blanks = " \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// Empty pieces are kept: "a,,b" gives "a", "" and "b".
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (true) {
        const auto at = text.find(separator, start);
        if (at == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

}  // namespace zkhome
