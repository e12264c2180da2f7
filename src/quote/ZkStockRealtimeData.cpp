/*
 * Totals the five bid and the five ask volumes and passes both sums to the shared formulas for
 * their ratio and difference.
 */
#include "quote/ZkStockRealtimeData.h"

namespace {

// Sums in 64 bits, since two large 32-bit volumes can already exceed the int32_t range.
int64_t sum(std::initializer_list<int32_t> values) {
    int64_t s = 0;
    for (int32_t v : values) s += v;
    return s;
}

}  // namespace

float ZkStockRealtimeData::weibi() const {
    return weibiOf(sum({buyCount1_, buyCount2_, buyCount3_, buyCount4_, buyCount5_}),
                   sum({sellCount1_, sellCount2_, sellCount3_, sellCount4_, sellCount5_}));
}

int32_t ZkStockRealtimeData::weicha() const {
    return weichaOf(sum({buyCount1_, buyCount2_, buyCount3_, buyCount4_, buyCount5_}),
                    sum({sellCount1_, sellCount2_, sellCount3_, sellCount4_, sellCount5_}));
}

float ZkStockRealtimeData::getWeibi() const {
    const int64_t b = sum({buyCount1_, buyCount2_, buyCount3_, buyCount4_, buyCount5_});
    const int64_t s = sum({sellCount1_, sellCount2_, sellCount3_, sellCount4_, sellCount5_});
    // An empty book returns 0 here without asking weibiOf.
    return b + s == 0 ? 0.0f : weibiOf(b, s);
}
