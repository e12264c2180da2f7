#pragma once

#include <cstdint>
#include <memory>

#include "net/ZkByteData.h"
#include "quote/ZkBaseRealtimeData.h"

// The Hong Kong record. Bid and ask prices of levels 2 to 5 are not sent: each level lies one
// spread below (bids) or above (asks) the level before it. Main thread.
class ZkHongKongRealtimeData : public ZkBaseRealtimeData {
public:
    static constexpr int32_t kLength = 88;

    ZkHongKongRealtimeData() = default;
    // Reads the record at the cursor when 88 bytes are left; otherwise none, cursor unmoved.
    static std::shared_ptr<ZkHongKongRealtimeData> initWithStream(ZkByteData& stream) {
        if (stream.getUReadCount() < kLength) return nullptr;
        auto r = std::make_shared<ZkHongKongRealtimeData>();
        r->readFrom(stream);
        return r;
    }

    int32_t getLength() const override { return kLength; }
    void readFrom(ZkByteData& in) override;
    void writeTo(ZkByteData& out) const override { visit(*this, ZkQuoteFieldWriter{out}); }
    // Fills the prices of levels 2 to 5 from level 1 and the spreads.
    void deriveLevelPrices();

    int32_t getBuySpread() const { return buySpread_; }
    void setBuySpread(int32_t v) { buySpread_ = v; }
    int32_t getSellSpread() const { return sellSpread_; }
    void setSellSpread(int32_t v) { sellSpread_ = v; }
    int32_t getBuyPrice2() const { return buyPrice2_; }
    int32_t buyPrice2() const { return buyPrice2_; }
    void setBuyPrice2(int32_t v) { buyPrice2_ = v; }
    int32_t getBuyCount2() const { return buyCount2_; }
    int32_t buyCount2() const { return buyCount2_; }
    void setBuyCount2(int32_t v) { buyCount2_ = v; }
    int32_t getBuyPrice3() const { return buyPrice3_; }
    int32_t buyPrice3() const { return buyPrice3_; }
    void setBuyPrice3(int32_t v) { buyPrice3_ = v; }
    int32_t getBuyCount3() const { return buyCount3_; }
    int32_t buyCount3() const { return buyCount3_; }
    void setBuyCount3(int32_t v) { buyCount3_ = v; }
    int32_t getBuyPrice4() const { return buyPrice4_; }
    int32_t buyPrice4() const { return buyPrice4_; }
    void setBuyPrice4(int32_t v) { buyPrice4_ = v; }
    int32_t getBuyCount4() const { return buyCount4_; }
    int32_t buyCount4() const { return buyCount4_; }
    void setBuyCount4(int32_t v) { buyCount4_ = v; }
    int32_t getBuyPrice5() const { return buyPrice5_; }
    int32_t buyPrice5() const { return buyPrice5_; }
    void setBuyPrice5(int32_t v) { buyPrice5_ = v; }
    int32_t getBuyCount5() const { return buyCount5_; }
    int32_t buyCount5() const { return buyCount5_; }
    void setBuyCount5(int32_t v) { buyCount5_ = v; }
    int32_t getSellPrice2() const { return sellPrice2_; }
    int32_t sellPrice2() const { return sellPrice2_; }
    void setSellPrice2(int32_t v) { sellPrice2_ = v; }
    int32_t getSellCount2() const { return sellCount2_; }
    int32_t sellCount2() const { return sellCount2_; }
    void setSellCount2(int32_t v) { sellCount2_ = v; }
    int32_t getSellPrice3() const { return sellPrice3_; }
    int32_t sellPrice3() const { return sellPrice3_; }
    void setSellPrice3(int32_t v) { sellPrice3_ = v; }
    int32_t getSellCount3() const { return sellCount3_; }
    int32_t sellCount3() const { return sellCount3_; }
    void setSellCount3(int32_t v) { sellCount3_ = v; }
    int32_t getSellPrice4() const { return sellPrice4_; }
    int32_t sellPrice4() const { return sellPrice4_; }
    void setSellPrice4(int32_t v) { sellPrice4_ = v; }
    int32_t getSellCount4() const { return sellCount4_; }
    int32_t sellCount4() const { return sellCount4_; }
    void setSellCount4(int32_t v) { sellCount4_ = v; }
    int32_t getSellPrice5() const { return sellPrice5_; }
    int32_t sellPrice5() const { return sellPrice5_; }
    void setSellPrice5(int32_t v) { sellPrice5_ = v; }
    int32_t getSellCount5() const { return sellCount5_; }
    int32_t sellCount5() const { return sellCount5_; }
    void setSellCount5(int32_t v) { sellCount5_ = v; }
    int32_t getIEV() const { return IEV_; }
    void setIEV(int32_t v) { IEV_ = v; }

private:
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
    int32_t buyPrice2_ = 0;
    int32_t buyCount2_ = 0;
    int32_t buyPrice3_ = 0;
    int32_t buyCount3_ = 0;
    int32_t buyPrice4_ = 0;
    int32_t buyCount4_ = 0;
    int32_t buyPrice5_ = 0;
    int32_t buyCount5_ = 0;
    int32_t sellPrice2_ = 0;
    int32_t sellCount2_ = 0;
    int32_t sellPrice3_ = 0;
    int32_t sellCount3_ = 0;
    int32_t sellPrice4_ = 0;
    int32_t sellCount4_ = 0;
    int32_t sellPrice5_ = 0;
    int32_t sellCount5_ = 0;
    int32_t IEV_ = 0;
};
