#pragma once

#include <cstdint>
#include <memory>

#include "platform/base/Object.h"
#include "quote/ZkCodeInfo.h"

class ZkRealtimeData;

// The numeric quote snapshot of one row of a quote list: prices in thousandths of the price unit,
// volumes in shares. Filled from a real-time record or, by the list pages, from a sort answer.
// Main thread.
class ZkStockDataModel : public pf::Object {
public:
    ZkStockDataModel() = default;
    static std::shared_ptr<ZkStockDataModel> init() { return std::make_shared<ZkStockDataModel>(); }

    // Every numeric field but weibi and weicha back to 0.
    void reset();
    // reset, then copies from the record's market record and other data; the record is not kept.
    // No record, or one without a market record, leaves the reset values for what is missing.
    void setRealTimeData(const std::shared_ptr<ZkRealtimeData>& record);

    int32_t open() const { return open_; }
    void setOpen(int32_t v) { open_ = v; }
    int32_t maxPrice() const { return maxPrice_; }
    void setMaxPrice(int32_t v) { maxPrice_ = v; }
    int32_t minPrice() const { return minPrice_; }
    void setMinPrice(int32_t v) { minPrice_ = v; }
    int32_t newPrice() const { return newPrice_; }
    void setNewPrice(int32_t v) { newPrice_ = v; }
    int32_t buyPrice1() const { return buyPrice1_; }
    void setBuyPrice1(int32_t v) { buyPrice1_ = v; }
    int32_t sellPrice1() const { return sellPrice1_; }
    void setSellPrice1(int32_t v) { sellPrice1_ = v; }
    int32_t buyCount1() const { return buyCount1_; }
    void setBuyCount1(int32_t v) { buyCount1_ = v; }
    int32_t sellCount1() const { return sellCount1_; }
    void setSellCount1(int32_t v) { sellCount1_ = v; }
    int32_t total() const { return total_; }
    void setTotal(int32_t v) { total_ = v; }
    float totalAmount() const { return totalAmount_; }
    void setTotalAmount(float v) { totalAmount_ = v; }
    // Elapsed trading minutes, for the volume ratio.
    int16_t time() const { return time_; }
    void setTime(int16_t v) { time_ = v; }
    int32_t current() const { return current_; }
    void setCurrent(int32_t v) { current_ = v; }
    int32_t outSide() const { return outSide_; }
    void setOutSide(int32_t v) { outSide_ = v; }
    int32_t inSide() const { return inSide_; }
    void setInSide(int32_t v) { inSide_ = v; }
    int32_t second() const { return second_; }
    void setSecond(int32_t v) { second_ = v; }
    int32_t openInterest() const { return openInterest_; }
    void setOpenInterest(int32_t v) { openInterest_ = v; }
    int32_t nationDebtratio() const { return nationDebtratio_; }
    void setNationDebtratio(int32_t v) { nationDebtratio_ = v; }
    int32_t hand() const { return hand_; }
    void setHand(int32_t v) { hand_ = v; }
    // A fraction: 0.25 is 25 %.
    float weibi() const { return weibi_; }
    void setWeibi(float v) { weibi_ = v; }
    float weicha() const { return weicha_; }
    void setWeicha(float v) { weicha_ = v; }
    const std::shared_ptr<ZkCodeInfo>& codeInfo() const { return codeInfo_; }
    void setCodeInfo(std::shared_ptr<ZkCodeInfo> v) { codeInfo_ = std::move(v); }

private:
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
    int16_t time_ = 0;
    int32_t current_ = 0;
    int32_t outSide_ = 0;
    int32_t inSide_ = 0;
    int32_t second_ = 0;
    int32_t openInterest_ = 0;
    int32_t nationDebtratio_ = 0;
    int32_t hand_ = 0;
    float weibi_ = 0;
    float weicha_ = 0;
    std::shared_ptr<ZkCodeInfo> codeInfo_;
};
