#pragma once

// The price check of the limit-order forms, against the day's limits the form shows (涨停 and
// 跌停, prices in thousandths as the quotes give them).
//
// A price is sound when it is above nothing and, once the day's limits are known, lies within
// them, both limits included. The limits are known when the lower lies below the upper: a quote
// that has none gives 0 for both, and then any price above nothing is sound. A price that is not
// sound does not stop the order, since the counter has the last word, but its confirmation warns
// with kTextPriceWarning and the price shows in the rising colour.

#include <cstdint>

namespace zkprice {

// Closes the confirmation's lines.
inline constexpr const char* kTextPriceWarning = "\n价格不合法，\n交易可能不成功";

inline bool withinDayLimits(int64_t price, int64_t lowerLimit, int64_t upperLimit) {
    if (price < 1) return false;
    if (lowerLimit >= upperLimit) return true;
    return lowerLimit <= price && price <= upperLimit;
}

}  // namespace zkprice
