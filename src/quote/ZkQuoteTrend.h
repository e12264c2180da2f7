#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "net/ZkByteData.h"
#include "quote/ZkAnsTrendData.h"
#include "quote/ZkBaseRealtimeData.h"
#include "quote/ZkQuoteCodeListPacket.h"
#include "quote/ZkStockOtherData.h"

// The trend request (function 769): one code record per security; its answer is the trend
// answer. Main thread.
class ZkQuoteTrend : public ZkQuoteCodeListPacket {
public:
    static constexpr int32_t kFunctionId = 769;
    static constexpr uint16_t kReqType = 0x0301;

    ZkQuoteTrend();
    // The answer read from a received body.
    explicit ZkQuoteTrend(std::shared_ptr<ZkByteData> body);
    static std::shared_ptr<ZkQuoteTrend> init() { return std::make_shared<ZkQuoteTrend>(); }
    static std::shared_ptr<ZkQuoteTrend> initWithStream(std::shared_ptr<ZkByteData> body) {
        return std::make_shared<ZkQuoteTrend>(std::move(body));
    }

    bool unpack(const std::shared_ptr<ZkByteData>& stream) override;

    // The answer, or none.
    std::shared_ptr<ZkAnsTrendData> getAnswer() const;
    // The minute points (empty without a trend answer).
    std::vector<ZkPricevolItme> getAnsTrendData() const;
    std::shared_ptr<ZkStockOtherData> getOtherData() const;
    std::shared_ptr<ZkBaseRealtimeData> getRealData() const;
    // The answer's point count; 0 when the answer is not a trend answer.
    int32_t getSize() const;
};
