#include "quote/ZkQuoteFormat.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/base/Text.h"

namespace {

int clampDecimals(int32_t decimals) {
    return static_cast<int>(std::clamp<int32_t>(decimals, 0, kMaxQuoteDecimals));
}

std::string fixedPoint(double value, int32_t decimals, bool percent) {
    if (percent) value *= 100;
    std::string text = pf::text::format("%.*f", clampDecimals(decimals), value);
    if (percent) text += '%';
    return text;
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
    if (magnitude > 100000000000.0) return pf::text::format("%.2f千亿", value / 100000000000.0);
    if (magnitude > 100000000.0) return pf::text::format("%.2f亿", value / 100000000.0);
    if (magnitude > 10000.0) {
        // Two decimals only while the number stays short enough for a table cell (sign and point
        // count).
        const double tenThousands = value / 10000.0;
        std::string text = pf::text::format("%.2Lf", static_cast<long double>(tenThousands));
        if (text.size() < 7) return text + "万";
        return pf::text::format("%.0f万", tenThousands);
    }
    return pf::text::format("%.0f", value);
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
