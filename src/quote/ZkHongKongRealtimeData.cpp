/*
 * Decodes the Hong Kong record and then computes the bid and ask prices of levels 2 to 5, which
 * the wire does not carry.
 */
#include "quote/ZkHongKongRealtimeData.h"

namespace {

// Prices near the 32-bit limits wrap rather than overflow.
int32_t step(int32_t price, int32_t spread, bool up) {
    const uint32_t p = static_cast<uint32_t>(price);
    const uint32_t s = static_cast<uint32_t>(spread);
    return static_cast<int32_t>(up ? p + s : p - s);
}

}  // namespace

void ZkHongKongRealtimeData::readFrom(ZkByteData& in) {
    visit(*this, ZkQuoteFieldReader{in});
    // Must follow the field read, which supplies the level 1 prices and both spreads.
    deriveLevelPrices();
}

void ZkHongKongRealtimeData::deriveLevelPrices() {
    // Each line uses the one before: a bid of 10000 with spread 50 gives 9950, 9900, 9850 and
    // 9800.
    buyPrice2_ = step(buyPrice1_, buySpread_, false);
    buyPrice3_ = step(buyPrice2_, buySpread_, false);
    buyPrice4_ = step(buyPrice3_, buySpread_, false);
    buyPrice5_ = step(buyPrice4_, buySpread_, false);
    sellPrice2_ = step(sellPrice1_, sellSpread_, true);
    sellPrice3_ = step(sellPrice2_, sellSpread_, true);
    sellPrice4_ = step(sellPrice3_, sellSpread_, true);
    sellPrice5_ = step(sellPrice4_, sellSpread_, true);
}
