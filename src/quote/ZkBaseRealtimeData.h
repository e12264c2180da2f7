#pragma once

#include <cstdint>
#include <memory>

#include "net/ZkByteData.h"
#include "platform/base/Object.h"
#include "quote/ZkQuoteCodec.h"

// The base of every market's real-time record: the fields most markets share. Each market record
// reads only the fields its market sends; the others stay 0. Prices are integers in thousandths.
// Main thread.
class ZkBaseRealtimeData : public pf::Object {
public:
    // The marks of "no value" of weibi and weicha, when there are no bid and ask volumes.
    static constexpr float kNoWeibi = 3.40282347e+38f;
    static constexpr int32_t kNoWeicha = 2147483647;

    ~ZkBaseRealtimeData() override = default;

    // The length of the longest market record.
    static constexpr int32_t getMaxLength() { return 112; }
    // The market record's length for a code type: 0 for a type that carries none (kind 14 of the
    // stock market), -1 for a market that has no real-time record here (its length is unknown).
    static int32_t getLengthWithType(int32_t codeType);
    // A new, empty market record of the class a code type carries; none for a length of 0 or -1.
    static std::shared_ptr<ZkBaseRealtimeData> createWithType(int32_t codeType);

    virtual int32_t getLength() const = 0;
    // Reads getLength bytes at the cursor; fields past the end of the data read 0.
    virtual void readFrom(ZkByteData& in) = 0;
    // Appends the getLength-byte wire form.
    virtual void writeTo(ZkByteData& out) const = 0;

    // Order imbalance (B - S) / (B + S) and order difference B - S over the bid volumes B and
    // ask volumes S (level 1 here); kNoWeibi and kNoWeicha when B + S is 0.
    virtual float weibi() const;
    virtual int32_t weicha() const;

    int32_t getOpen() const { return open_; }
    int32_t openPrice() const { return open_; }
    void setOpen(int32_t v) { open_ = v; }
    int32_t getMaxPrice() const { return maxPrice_; }
    int32_t maxPrice() const { return maxPrice_; }
    void setMaxPrice(int32_t v) { maxPrice_ = v; }
    int32_t getMinPrice() const { return minPrice_; }
    int32_t minPrice() const { return minPrice_; }
    void setMinPrice(int32_t v) { minPrice_ = v; }
    int32_t getNewPrice() const { return newPrice_; }
    int32_t newPrice() const { return newPrice_; }
    void setNewPrice(int32_t v) { newPrice_ = v; }
    int32_t getBuyPrice1() const { return buyPrice1_; }
    int32_t buyPrice1() const { return buyPrice1_; }
    void setBuyPrice1(int32_t v) { buyPrice1_ = v; }
    int32_t getSellPrice1() const { return sellPrice1_; }
    int32_t sellPrice1() const { return sellPrice1_; }
    void setSellPrice1(int32_t v) { sellPrice1_ = v; }
    int32_t getBuyCount1() const { return buyCount1_; }
    int32_t buyCount1() const { return buyCount1_; }
    void setBuyCount1(int32_t v) { buyCount1_ = v; }
    int32_t getSellCount1() const { return sellCount1_; }
    int32_t sellCount1() const { return sellCount1_; }
    void setSellCount1(int32_t v) { sellCount1_ = v; }
    int32_t getTotal() const { return total_; }
    int32_t total() const { return total_; }
    void setTotal(int32_t v) { total_ = v; }
    float getTotalAmount() const { return totalAmount_; }
    float totalAmount() const { return totalAmount_; }
    void setTotalAmount(float v) { totalAmount_ = v; }
    int32_t getOpenInterest() const { return openInterest_; }
    void setOpenInterest(int32_t v) { openInterest_ = v; }
    int32_t getNationDebtratio() const { return nationDebtratio_; }
    void setNationDebtratio(int32_t v) { nationDebtratio_ = v; }
    int32_t getHand() const { return hand_; }
    int32_t hand() const { return hand_; }
    void setHand(int32_t v) { hand_ = v; }

protected:
    ZkBaseRealtimeData() = default;
    static float weibiOf(int64_t buy, int64_t sell);
    static int32_t weichaOf(int64_t buy, int64_t sell);

    int32_t open_ = 0;
    int32_t maxPrice_ = 0;
    int32_t minPrice_ = 0;
    int32_t newPrice_ = 0;
    int32_t buyPrice1_ = 0;
    int32_t sellPrice1_ = 0;
    int32_t buyCount1_ = 0;
    int32_t sellCount1_ = 0;
    int32_t total_ = 0;
    float totalAmount_ = 0;
    int32_t openInterest_ = 0;
    int32_t nationDebtratio_ = 0;
    int32_t hand_ = 0;
};
