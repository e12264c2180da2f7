#pragma once

#include <cstdint>
#include <memory>

#include "net/ZkByteData.h"
#include "platform/base/Object.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkIQuoteRequest.h"

// The DDX request's only item (8 bytes): the code record of the security. Main thread.
class ZkAskDDXData : public pf::Object, public ZkIQuoteRequest {
public:
    static constexpr int32_t kLength = 8;

    ZkAskDDXData() = default;
    static std::shared_ptr<ZkAskDDXData> init() { return std::make_shared<ZkAskDDXData>(); }
    // Reads the item at the cursor (how the simulator reads a DDX ask); none, cursor unmoved,
    // when fewer than 8 bytes are left.
    static std::shared_ptr<ZkAskDDXData> initWithStream(ZkByteData& stream);

    // Kept with the item, not sent.
    int16_t size() const { return size_; }
    void setSize(int16_t v) { size_ = v; }
    int16_t reserved() const { return reserved_; }
    void setReserved(int16_t v) { reserved_ = v; }
    const std::shared_ptr<ZkCodeInfo>& codeInfo() const { return codeInfo_; }
    void setCodeInfo(std::shared_ptr<ZkCodeInfo> v) { codeInfo_ = std::move(v); }

    // The code record's 8 bytes; nothing when no code is set.
    ZkByteData toByteStream() const override;
    int32_t getLength() const override { return kLength; }
    void writeTo(ZkByteData& out) const;

private:
    int16_t size_ = 0;
    int16_t reserved_ = 0;
    std::shared_ptr<ZkCodeInfo> codeInfo_;
};
