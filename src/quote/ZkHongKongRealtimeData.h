#pragma once

#include <cstdint>
#include <memory>

#include "net/ZkByteData.h"
#include "quote/ZkRealtimeRecord.h"

// The Hong Kong record. Bid and ask prices of levels 2 to 5 are not sent: each level lies one
// spread below (bids) or above (asks) the level before it. Main thread.
class ZkHongKongRealtimeData : public ZkRealtimeRecord<ZkHongKongRealtimeData, 88>,
                               public ZkDepthLevels {
public:
    ZkHongKongRealtimeData() = default;

    void readFrom(ZkByteData& in) override;
    // Fills the prices of levels 2 to 5 from level 1 and the spreads.
    void deriveLevelPrices();

    int32_t getBuySpread() const { return buySpread_; }
    void setBuySpread(int32_t v) { buySpread_ = v; }
    int32_t getSellSpread() const { return sellSpread_; }
    void setSellSpread(int32_t v) { sellSpread_ = v; }
    int32_t getIEV() const { return IEV_; }
    void setIEV(int32_t v) { IEV_ = v; }

private:
    friend class ZkRealtimeRecord<ZkHongKongRealtimeData, 88>;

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
        f(s.buySpread_);
        f(s.sellPrice1_);
        f(s.sellSpread_);
        f(s.buyCount1_);
        f(s.buyCount2_);
        f(s.buyCount3_);
        f(s.buyCount4_);
        f(s.buyCount5_);
        f(s.sellCount1_);
        f(s.sellCount2_);
        f(s.sellCount3_);
        f(s.sellCount4_);
        f(s.sellCount5_);
        f(s.hand_);
        f(s.IEV_);
    }

    int32_t buySpread_ = 0;
    int32_t sellSpread_ = 0;
    int32_t IEV_ = 0;
};
