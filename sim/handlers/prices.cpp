#include "sim/handlers/prices.h"

#include <algorithm>

#include "sim/fixture/Market.h"
#include "sim/handlers/counter.h"

namespace sim {

namespace {

// The decimals of a code the market does not list, and of every average.
constexpr int32_t kDefaultDecimals = 2;
constexpr int32_t kAverageDecimals = 3;
constexpr int32_t kNavDecimals = 3;

}  // namespace

int32_t priceDecimals(const Security& sec) {
    // Prices are kept in thousandths: no more decimals than that.
    return std::clamp(sec.decimals, 0, 3);
}

int32_t priceDecimals(CounterService& s, const std::string& code) {
    auto sec = s.market().findCode(code);
    return sec ? priceDecimals(*sec) : kDefaultDecimals;
}

std::string securityPriceText(const Security& sec, int64_t thousandths) {
    return priceText(thousandths, priceDecimals(sec));
}

std::string securityPriceText(CounterService& s, const std::string& code, int64_t thousandths) {
    return priceText(thousandths, priceDecimals(s, code));
}

std::string navText(int64_t thousandths) {
    return priceText(thousandths, kNavDecimals);
}

int64_t shownPrice(CounterService& s, const std::string& code, int64_t thousandths) {
    int64_t unit = 1;
    for (int32_t i = priceDecimals(s, code); i < 3; ++i) unit *= 10;
    return averagePrice(thousandths, unit) * unit;
}

int64_t averagePrice(int64_t total, int64_t quantity) {
    if (quantity == 0) return 0;
    if (quantity < 0) {
        total = -total;
        quantity = -quantity;
    }
    // Half away from zero, as the money is rounded.
    const int64_t half = quantity / 2;
    return total >= 0 ? (total + half) / quantity : -((-total + half) / quantity);
}

std::string averagePriceText(int64_t total, int64_t quantity) {
    return priceText(averagePrice(total, quantity), kAverageDecimals);
}

}  // namespace sim
