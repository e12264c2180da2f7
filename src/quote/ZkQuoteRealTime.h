#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "net/ZkByteData.h"
#include "quote/ZkAnswerRealtime.h"
#include "quote/ZkQuoteCodeListPacket.h"
#include "quote/ZkRealtimeData.h"

// The real-time request (function 513): one code record per security; its answer is the
// real-time answer. Main thread.
class ZkQuoteRealTime : public ZkQuoteCodeListPacket {
public:
    static constexpr int32_t kFunctionId = 513;
    static constexpr uint16_t kReqType = 0x0201;

    ZkQuoteRealTime();
    // The answer read from a received body.
    explicit ZkQuoteRealTime(std::shared_ptr<ZkByteData> body);
    static std::shared_ptr<ZkQuoteRealTime> init() { return std::make_shared<ZkQuoteRealTime>(); }
    static std::shared_ptr<ZkQuoteRealTime> initWithStream(std::shared_ptr<ZkByteData> body) {
        return std::make_shared<ZkQuoteRealTime>(std::move(body));
    }

    bool unpack(const std::shared_ptr<ZkByteData>& stream) override;

    // The answer, or none.
    std::shared_ptr<ZkAnswerRealtime> getAnswer() const;
    // The answer's records (empty without an answer).
    std::vector<std::shared_ptr<ZkRealtimeData>> getAnsRealTimeData() const;
};
