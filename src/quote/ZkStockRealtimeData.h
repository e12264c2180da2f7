#pragma once

#include <cstdint>
#include <memory>

#include "net/ZkByteData.h"
#include "quote/ZkRealtimeRecord.h"

// The stock-market record: prices, volume, amount and five bid and ask levels. Main thread.
class ZkStockRealtimeData : public ZkRealtimeRecord<ZkStockRealtimeData, 112>,
                            public ZkDepthLevels {
public:
    ZkStockRealtimeData() = default;

    // Over the five levels; see the base for the marks of no value.
    float weibi() const override;
    int32_t weicha() const override;
    // The same ratio, but 0 when there are no bid and ask volumes.
    float getWeibi() const;
    // Nothing: the stock record is never sent by the client.
    std::shared_ptr<ZkByteData> toByteStream() const { return nullptr; }

private:
    friend class ZkRealtimeRecord<ZkStockRealtimeData, 112>;

    // The wire fields in order.
    template <class Self, class Fn>
    static void visit(Self& s, Fn&& f) {
        f(s.open_);
        f(s.maxPrice_);
        f(s.minPrice_);
        f(s.newPrice_);
        f(s.total_);
        f(s.totalAmount_);
        f(s.buyPrice1_);
        f(s.buyCount1_);
        f(s.buyPrice2_);
        f(s.buyCount2_);
        f(s.buyPrice3_);
        f(s.buyCount3_);
        f(s.buyPrice4_);
        f(s.buyCount4_);
        f(s.buyPrice5_);
        f(s.buyCount5_);
        f(s.sellPrice1_);
        f(s.sellCount1_);
        f(s.sellPrice2_);
        f(s.sellCount2_);
        f(s.sellPrice3_);
        f(s.sellCount3_);
        f(s.sellPrice4_);
        f(s.sellCount4_);
        f(s.sellPrice5_);
        f(s.sellCount5_);
        f(s.hand_);
        f(s.nationDebtratio_);
    }
};
