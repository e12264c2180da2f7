#include "quote/ZkQuoteFormat.h"

#include <langinfo.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "platform/base/Text.h"

namespace {

int clampDecimals(int32_t decimals) {
    return static_cast<int>(std::clamp<int32_t>(decimals, 0, kMaxQuoteDecimals));
}

// What "%.*f" prints, then the suffix, without the C library's reading of a format: a pushed
// list writes a few hundred figures a frame. The same digits (the exact value rounded to
// nearest, ties to even) and the decimal point of the locale's numbers; a value that is not
// finite goes to the C library, for its spelling of it.
std::string fixed(double value, int decimals, std::string_view suffix = {}) {
    if (!std::isfinite(value)) return pf::text::format("%.*f", decimals, value) += suffix;
    // The largest double has 309 digits before the point; at most kMaxQuoteDecimals follow it.
    char digits[340];
    const auto [end, failed] =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    if (failed != std::errc()) return pf::text::format("%.*f", decimals, value) += suffix;
    std::string text;
    text.reserve(static_cast<size_t>(end - digits) + suffix.size() + 2);
    text.append(digits, end);
    if (decimals > 0) {
        const char* point = nl_langinfo(RADIXCHAR);
        if (point && std::strcmp(point, ".") != 0) {
            text.replace(text.size() - static_cast<size_t>(decimals) - 1, 1, point);
        }
    }
    text += suffix;
    return text;
}

std::string fixedPoint(double value, int32_t decimals, bool percent) {
    if (percent) value *= 100;
    return fixed(value, clampDecimals(decimals), percent ? "%" : "");
}

}  // namespace

std::string stringOfDecimal(double value, int32_t decimals, bool percent) {
    return fixedPoint(value, decimals, percent);
}

std::string stringOfSignedDecimal(double value, int32_t decimals, bool percent) {
    // The sign is the value's own, so a negative value that rounds to zero still shows "-", and a
    // negative zero counts as zero.
    const bool negative = value < 0;
    return (negative ? "-" : "+") + fixedPoint(std::fabs(value), decimals, percent);
}

std::string stringOfAmountWithUnit(double value) {
    if (value > -0.01 && value < 0.01) return "0.00";
    const double magnitude = std::fabs(value);
    if (magnitude > 100000000000.0) return fixed(value / 100000000000.0, 2, "千亿");
    if (magnitude > 100000000.0) return fixed(value / 100000000.0, 2, "亿");
    if (magnitude > 10000.0) {
        // Two decimals only while the number stays short enough for a table cell (sign and point
        // count).
        const double tenThousands = value / 10000.0;
        std::string text = fixed(tenThousands, 2);
        if (text.size() < 7) return text + "万";
        return fixed(tenThousands, 0, "万");
    }
    return fixed(value, 0);
}

std::string stringOfInt64AmountWithUnit(int64_t value) {
    if (value == 0) return "--";
    return stringOfAmountWithUnit(static_cast<double>(value));
}

int32_t int32OfDouble(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

int32_t int32OfFloat(float value) {
    return int32OfDouble(static_cast<double>(value));
}
