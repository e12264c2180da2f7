#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "net/ZkByteData.h"
#include "quote/ZkAnsTickData.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkQuotePacket.h"
#include "quote/ZkReqLimitTickData.h"

// The tick request (function 1539): one tick request record; its answer is the tick answer. A
// packet made from a received body is a plain received packet: sub-system and function id 0 and
// no ask record. Main thread.
class ZkQuoteLimitTick : public ZkQuotePacket {
public:
    static constexpr int32_t kFunctionId = 1539;
    static constexpr uint16_t kReqType = 0x0603;

    ZkQuoteLimitTick();
    // The answer read from a received body.
    explicit ZkQuoteLimitTick(std::shared_ptr<ZkByteData> body);
    static std::shared_ptr<ZkQuoteLimitTick> init() { return std::make_shared<ZkQuoteLimitTick>(); }
    static std::shared_ptr<ZkQuoteLimitTick> initWithStream(std::shared_ptr<ZkByteData> body) {
        return std::make_shared<ZkQuoteLimitTick>(std::move(body));
    }

    bool unpack(const std::shared_ptr<ZkByteData>& stream) override;

    void setReqCodeInfo(std::shared_ptr<ZkCodeInfo> codeInfo);
    void setReqQuantity(int32_t count);
    void setAlignment(int16_t value);
    // The request record (none in a packet made from a received body).
    const std::shared_ptr<ZkReqLimitTickData>& reqtickinfo() const { return reqtickinfo_; }

    std::shared_ptr<ZkAnsTickData> getAnswer() const;
    // The ticks (empty without a tick answer or without its list).
    std::vector<ZkStockTickData> getAnsTickData() const;
    // Their count; 0 when the answer is not a tick answer.
    int32_t getSize() const;

private:
    std::shared_ptr<ZkReqLimitTickData> reqtickinfo_;
};
