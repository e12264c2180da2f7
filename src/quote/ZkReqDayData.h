#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "net/ZkByteData.h"
#include "platform/base/Object.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkIQuoteRequest.h"

// The K-line request's only item (20 bytes): periodNum (2), size (2), beginPosition (4, the bars
// the client already holds), day (2, the bars asked for), period (2) and the code record (8).
// Main thread.
class ZkReqDayData : public pf::Object, public ZkIQuoteRequest {
public:
    static constexpr int32_t kLength = 20;

    // Period codes.
    static constexpr int16_t kPeriodDay = 0x10;
    static constexpr int16_t kPeriodWeek = 0x80;
    static constexpr int16_t kPeriodMonth = 0x90;
    static constexpr int16_t kPeriodMinute1 = 0xC0;
    static constexpr int16_t kPeriodMinute5 = 0x30;
    static constexpr int16_t kPeriodMinute15 = 0x40;
    static constexpr int16_t kPeriodMinute30 = 0x50;
    static constexpr int16_t kPeriodMinute60 = 0x60;

    // The quote page's period tabs, in tab order, with the period each asks for.
    struct PeriodTab {
        const char* title;
        int16_t period;
    };
    static constexpr std::array<PeriodTab, 8> kPeriodTabs = {{
        {"日线", kPeriodDay},
        {"周线", kPeriodWeek},
        {"月线", kPeriodMonth},
        {"1分", kPeriodMinute1},
        {"5分", kPeriodMinute5},
        {"15分", kPeriodMinute15},
        {"30分", kPeriodMinute30},
        {"60分", kPeriodMinute60},
    }};

    ZkReqDayData() = default;
    static std::shared_ptr<ZkReqDayData> init() { return std::make_shared<ZkReqDayData>(); }
    // Reads the 20-byte record at the cursor (how the simulator reads a K-line ask); none, and the
    // cursor unmoved, when fewer than 20 bytes are left.
    static std::shared_ptr<ZkReqDayData> initWithStream(ZkByteData& stream);

    int16_t getPeriodNum() const { return periodNum_; }
    void setPeriodNum(int16_t v) { periodNum_ = v; }
    int16_t getSize() const { return size_; }
    void setSize(int16_t v) { size_ = v; }
    int32_t getBeginPosition() const { return beginPosition_; }
    void setBeginPosition(int32_t v) { beginPosition_ = v; }
    int16_t getDay() const { return day_; }
    void setDay(int16_t v) { day_ = v; }
    int16_t getPeriod() const { return period_; }
    void setPeriod(int16_t v) { period_ = v; }
    const std::shared_ptr<ZkCodeInfo>& getCodeInfo() const { return codeInfo_; }
    void setCodeInfo(std::shared_ptr<ZkCodeInfo> v) { codeInfo_ = std::move(v); }

    // The 20-byte wire form (8 zero bytes in place of a missing code record).
    ZkByteData toByteStream() const override;
    int32_t getLength() const override { return kLength; }
    void writeTo(ZkByteData& out) const;

private:
    int16_t periodNum_ = 0;
    int16_t size_ = 0;
    int32_t beginPosition_ = 0;
    int16_t day_ = 0;
    int16_t period_ = 0;
    std::shared_ptr<ZkCodeInfo> codeInfo_;
};
