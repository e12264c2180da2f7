#pragma once

#include <cstdint>
#include <memory>

#include "net/ZkByteData.h"
#include "platform/base/Object.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkIQuoteRequest.h"

// The tick request's only item (12 bytes): the code record (8), count (2: the ticks wanted plus
// one) and alignment (2). Main thread.
class ZkReqLimitTickData : public pf::Object, public ZkIQuoteRequest {
public:
    static constexpr int32_t kLength = 12;

    ZkReqLimitTickData() = default;
    static std::shared_ptr<ZkReqLimitTickData> init() {
        return std::make_shared<ZkReqLimitTickData>();
    }
    // Reads the 12-byte record at the cursor (how the simulator reads a tick ask); none, and the
    // cursor unmoved, when fewer than 12 bytes are left.
    static std::shared_ptr<ZkReqLimitTickData> initWithStream(ZkByteData& stream);

    const std::shared_ptr<ZkCodeInfo>& getCodeInfo() const { return codeInfo_; }
    void setCodeInfo(std::shared_ptr<ZkCodeInfo> v) { codeInfo_ = std::move(v); }
    // The count sent is one more than the ticks wanted, as the quote server expects it.
    void setQuantity(int32_t quantity) { count_ = static_cast<int16_t>(quantity + 1); }
    int16_t getCount() const { return count_; }
    int16_t getAlignment() const { return alignment_; }
    void setAlignment(int16_t v) { alignment_ = v; }

    // The 12-byte wire form (8 zero bytes in place of a missing code record).
    ZkByteData toByteStream() const override;
    int32_t getLength() const override { return kLength; }
    void writeTo(ZkByteData& out) const;

private:
    std::shared_ptr<ZkCodeInfo> codeInfo_;
    int16_t count_ = 0;
    int16_t alignment_ = 0;
};
