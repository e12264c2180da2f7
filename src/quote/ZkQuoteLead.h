#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "net/ZkByteData.h"
#include "quote/ZkAnsLeadData.h"
#include "quote/ZkIndexRealtimeData.h"
#include "quote/ZkQuoteCodeListPacket.h"

// The lead request (function 1794): one code record per index; its answer is the lead answer.
// Main thread.
class ZkQuoteLead : public ZkQuoteCodeListPacket {
public:
    static constexpr int32_t kFunctionId = 1794;
    static constexpr uint16_t kReqType = 0x0702;

    ZkQuoteLead();
    // The answer read from a received body.
    explicit ZkQuoteLead(std::shared_ptr<ZkByteData> body);
    static std::shared_ptr<ZkQuoteLead> init() { return std::make_shared<ZkQuoteLead>(); }
    static std::shared_ptr<ZkQuoteLead> initWithStream(std::shared_ptr<ZkByteData> body) {
        return std::make_shared<ZkQuoteLead>(std::move(body));
    }

    // Nothing without a code: a lead request names the index it is for.
    std::shared_ptr<ZkByteData> pack() override;
    bool unpack(const std::shared_ptr<ZkByteData>& stream) override;

    // The answer, or none.
    std::shared_ptr<ZkAnsLeadData> getAnswer() const;
    // The lead points (empty without a lead answer).
    std::vector<ZkStockLeadData> getAnsLeadData() const;
    // The index record the answer carries, or none.
    std::shared_ptr<ZkIndexRealtimeData> getIndexData() const;
};
