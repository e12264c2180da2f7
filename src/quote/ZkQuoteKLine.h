#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "net/ZkByteData.h"
#include "quote/ZkAnsDayData.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkQuotePacket.h"
#include "quote/ZkReqDayData.h"

// The K-line request (function 1026): one K-line request record; its answer is the K-line answer.
// Main thread.
class ZkQuoteKLine : public ZkQuotePacket {
public:
    static constexpr int32_t kFunctionId = 1026;
    static constexpr uint16_t kReqType = 0x0402;

    ZkQuoteKLine();
    // The answer read from a received body.
    explicit ZkQuoteKLine(std::shared_ptr<ZkByteData> body);
    static std::shared_ptr<ZkQuoteKLine> init() { return std::make_shared<ZkQuoteKLine>(); }
    static std::shared_ptr<ZkQuoteKLine> initWithStream(std::shared_ptr<ZkByteData> body) {
        return std::make_shared<ZkQuoteKLine>(std::move(body));
    }

    // Always true: a K-line answer is made whatever the body holds.
    bool unpack(const std::shared_ptr<ZkByteData>& stream) override;

    void setReqCodeInfo(std::shared_ptr<ZkCodeInfo> codeInfo);
    void setReqPeriod(int16_t period);
    void setReqDay(int16_t count);
    void setreqBeginPosition(int32_t position);
    // The request record (none in a packet made from a received body).
    const std::shared_ptr<ZkReqDayData>& reqDayData() const { return reqDayData_; }

    std::shared_ptr<ZkAnsDayData> getAnswer() const;
    int32_t getAnsSize() const;
    std::vector<ZkStockCompdayDataex> getAnsDayData() const;

private:
    std::shared_ptr<ZkReqDayData> reqDayData_;
};
