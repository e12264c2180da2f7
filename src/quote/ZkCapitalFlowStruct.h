#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "net/ZkByteData.h"
#include "platform/base/Object.h"
#include "quote/ZkCapitalFlowDetailData.h"
#include "quote/ZkCodeInfo.h"

// One capital-flow record: the security, the period it covers, its frequency, the money
// compared, in and out counts, and the flow details overall and by order size. Main thread.
class ZkCapitalFlowStruct : public pf::Object {
public:
    // Bytes of the fixed fields before the five detail records.
    static constexpr int32_t kFixedLength = 38;
    // The record's length on the wire: 38 + 5 x 64.
    static constexpr int32_t kLength = kFixedLength + 5 * ZkCapitalFlowDetailData::getSize();
    static constexpr int32_t getSize() { return kLength; }

    ZkCapitalFlowStruct();
    // Reads one record at the cursor when a whole record is left; otherwise none, cursor unmoved.
    static std::shared_ptr<ZkCapitalFlowStruct> initWithStream(ZkByteData& stream);
    void writeTo(ZkByteData& out) const;

    const std::shared_ptr<ZkCodeInfo>& getStockCode() const { return stockCode_; }
    void setStockCode(std::shared_ptr<ZkCodeInfo> v) { stockCode_ = std::move(v); }
    int32_t getStartDate() const { return startDate_; }
    void setStartDate(int32_t v) { startDate_ = v; }
    int32_t getStartTime() const { return startTime_; }
    void setStartTime(int32_t v) { startTime_ = v; }
    int32_t getEndDate() const { return endDate_; }
    void setEndDate(int32_t v) { endDate_ = v; }
    int32_t getEndTime() const { return endTime_; }
    void setEndTime(int32_t v) { endTime_ = v; }
    // The frequency as one character in UTF-8 (a code up to 0x7F is that byte; a code that is
    // half of a surrogate pair gives U+FFFD), and its 16-bit code.
    std::string getFreq() const;
    uint16_t getFreqCode() const { return freq_; }
    void setFreqCode(uint16_t v) { freq_ = v; }
    float getComparativeAmount() const { return comparativeAmount_; }
    void setComparativeAmount(float v) { comparativeAmount_ = v; }
    int32_t getAmountInCount() const { return amountInCount_; }
    void setAmountInCount(int32_t v) { amountInCount_ = v; }
    int32_t getAmountOutCount() const { return amountOutCount_; }
    void setAmountOutCount(int32_t v) { amountOutCount_ = v; }
    const std::shared_ptr<ZkCapitalFlowDetailData>& getMFInfo() const { return details_[0]; }
    const std::shared_ptr<ZkCapitalFlowDetailData>& getSmallMFInfo() const { return details_[1]; }
    const std::shared_ptr<ZkCapitalFlowDetailData>& getMiddleMFInfo() const { return details_[2]; }
    const std::shared_ptr<ZkCapitalFlowDetailData>& getLargeMFInfo() const { return details_[3]; }
    const std::shared_ptr<ZkCapitalFlowDetailData>& getSuperMFInfo() const { return details_[4]; }

private:
    std::shared_ptr<ZkCodeInfo> stockCode_;
    int32_t startDate_ = 0;
    int32_t startTime_ = 0;
    int32_t endDate_ = 0;
    int32_t endTime_ = 0;
    uint16_t freq_ = 0;
    float comparativeAmount_ = 0;
    int32_t amountInCount_ = 0;
    int32_t amountOutCount_ = 0;
    // Overall, small, middle, large and super orders.
    std::shared_ptr<ZkCapitalFlowDetailData> details_[5];
};
