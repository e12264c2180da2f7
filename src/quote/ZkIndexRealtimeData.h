/*
 * Describes an index quote whose wire form mixes 16-bit and 32-bit fields, and derives a few
 * figures from it. visit fixes the field order, while the declared type of each member fixes its
 * width. The member count has two sources, and type_ decides which one totalStock() and, through
 * it, stableCount() use.
 */
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "net/ZkByteData.h"
#include "quote/ZkRealtimeRecord.h"

// The index record: prices, volume, amount, member breadth and total bid and ask volumes.
// Main thread.
class ZkIndexRealtimeData : public ZkRealtimeRecord<ZkIndexRealtimeData, 80> {
public:
    ZkIndexRealtimeData() = default;

    // Over the total bid and ask volumes.
    float weibi() const override;
    int32_t weicha() const override;
    // The member count: the 32-bit field unless type is 0, then the 16-bit one.
    int32_t totalStock() const { return type_ != 0 ? totalStock_ : totalStock2_; }
    // Members that neither rose nor fell.
    int32_t stableCount() const {
        // Computed in 64 bits so that the subtraction cannot overflow. With 1000 members, 600
        // risen and 350 fallen, the result is 50; inconsistent counts can make it negative.
        return static_cast<int32_t>(int64_t{totalStock()} - riseCount_ - fallCount_);
    }
    // Both arrays are carried as received; no calculation in this class uses them.
    const std::array<int16_t, 5>& getNo2() const { return no2_; }
    void setNo2(const std::array<int16_t, 5>& v) { no2_ = v; }
    const std::array<int32_t, 3>& getNo3() const { return no3_; }
    void setNo3(const std::array<int32_t, 3>& v) { no3_ = v; }

    int16_t getRiseCount() const { return riseCount_; }
    int16_t riseCount() const { return riseCount_; }
    void setRiseCount(int16_t v) { riseCount_ = v; }
    int16_t getFallCount() const { return fallCount_; }
    int16_t fallCount() const { return fallCount_; }
    void setFallCount(int16_t v) { fallCount_ = v; }
    // Gives the raw 32-bit field whatever the type, unlike totalStock(). With type 0 and a 16-bit
    // count of 300, totalStock() answers 300 and this still answers the 32-bit field.
    int32_t getTotalStock() const { return totalStock_; }
    void setTotalStock(int32_t v) { totalStock_ = v; }
    int32_t getBuyCount() const { return buyCount_; }
    int32_t buyCount() const { return buyCount_; }
    void setBuyCount(int32_t v) { buyCount_ = v; }
    int32_t getSellCount() const { return sellCount_; }
    int32_t sellCount() const { return sellCount_; }
    void setSellCount(int32_t v) { sellCount_ = v; }
    int16_t getType() const { return type_; }
    int16_t type() const { return type_; }
    // Changing the type also switches the count that totalStock() and stableCount() work from.
    void setType(int16_t v) { type_ = v; }
    int16_t getLead() const { return lead_; }
    int16_t lead() const { return lead_; }
    void setLead(int16_t v) { lead_ = v; }
    int16_t getRiseTrend() const { return riseTrend_; }
    int16_t riseTrend() const { return riseTrend_; }
    void setRiseTrend(int16_t v) { riseTrend_ = v; }
    int16_t getFallTrend() const { return fallTrend_; }
    int16_t fallTrend() const { return fallTrend_; }
    void setFallTrend(int16_t v) { fallTrend_ = v; }
    int16_t getTotalStock2() const { return totalStock2_; }
    void setTotalStock2(int16_t v) { totalStock2_ = v; }
    int32_t getADL() const { return adl_; }
    int32_t ADL() const { return adl_; }
    void setADL(int32_t v) { adl_ = v; }

private:
    friend class ZkRealtimeRecord<ZkIndexRealtimeData, 80>;

    // The wire fields in order.
    template <class Self, class Fn>
    static void visit(Self& s, Fn&& f) {
        // Seventeen 32-bit fields would not fit: the 80 bytes are 14 fields of four bytes and 12
        // of two. Widening a member or moving a line shifts the fields after it.
        f(s.open_);
        f(s.maxPrice_);
        f(s.minPrice_);
        f(s.newPrice_);
        f(s.total_);
        f(s.totalAmount_);
        f(s.riseCount_);
        f(s.fallCount_);
        f(s.totalStock_);
        f(s.buyCount_);
        f(s.sellCount_);
        f(s.type_);
        f(s.lead_);
        f(s.riseTrend_);
        f(s.fallTrend_);
        f(s.no2_[0]);
        f(s.no2_[1]);
        f(s.no2_[2]);
        f(s.no2_[3]);
        f(s.no2_[4]);
        // With the five no2_ values this fills bytes 48 to 59, so adl_ starts at byte 60.
        f(s.totalStock2_);
        f(s.adl_);
        f(s.no3_[0]);
        f(s.no3_[1]);
        f(s.no3_[2]);
        f(s.hand_);
    }

    // Declaration order is free to differ from the wire, as totalStock2_ does here by preceding
    // no2_; only visit sets the layout.
    int16_t riseCount_ = 0;
    int16_t fallCount_ = 0;
    int32_t totalStock_ = 0;
    int32_t buyCount_ = 0;
    int32_t sellCount_ = 0;
    int16_t type_ = 0;
    int16_t lead_ = 0;
    int16_t riseTrend_ = 0;
    int16_t fallTrend_ = 0;
    int16_t totalStock2_ = 0;
    int32_t adl_ = 0;
    std::array<int16_t, 5> no2_{};
    std::array<int32_t, 3> no3_{};
};
