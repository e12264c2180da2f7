/*
 * Converts volumes and amounts as sent into display units, choosing the rule by the code type's
 * market and kind.
 */
#include "quote/ZkQuoteUnits.h"

#include "quote/ZkCodeInfo.h"

namespace ZkQuoteUnits {

double shownVolume(int32_t codeType, int32_t lot, double volume) {
    if (ZkCodeInfo::getMarketWithType(codeType) == ZkCodeInfo::kMarketHongKong) return volume;
    // Division in double keeps part lots: 1250 shares with a lot of 100 give 12.5.
    return volume / (lot == 0 ? 1 : lot);
}

double shownAmount(int32_t codeType, double amount) {
    const bool stockIndex = ZkCodeInfo::getMarketWithType(codeType) == ZkCodeInfo::kMarketStock &&
                            ZkCodeInfo::getKindWithType(codeType) == 0;
    return stockIndex ? amount * 100 : amount;
}

}  // namespace ZkQuoteUnits
