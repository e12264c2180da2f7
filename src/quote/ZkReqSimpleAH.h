#pragma once

#include <cstdint>
#include <memory>

#include "net/ZkByteData.h"
#include "net/ZkReadError.h"
#include "platform/base/Object.h"
#include "quote/ZkIQuoteRequest.h"

// The item of the A/H pairs request: the first pair and the number of pairs of one page. Built on
// the thread that sends it.
class ZkReqSimpleAH : public pf::Object, public ZkIQuoteRequest {
public:
    static constexpr int32_t kLength = 4;

    ZkReqSimpleAH() = default;
    static std::shared_ptr<ZkReqSimpleAH> init() { return std::make_shared<ZkReqSimpleAH>(); }
    // Reads the item at the cursor (the server's side); none, with the reason in error when one is
    // given, when fewer than 4 bytes are left.
    static std::shared_ptr<ZkReqSimpleAH> initWithStream(ZkByteData& stream,
                                                         ZkReadError* error = nullptr);

    int16_t begin() const { return begin_; }
    void setBegin(int16_t first) { begin_ = first; }
    int16_t count() const { return count_; }
    void setCount(int16_t n) { count_ = n; }
    // Kept for the caller; the wire form has no room for it.
    int16_t charSet() const { return charSet_; }
    void setCharSet(int16_t word) { charSet_ = word; }

    // begin, then count: 2 bytes each.
    ZkByteData toByteStream() const override;
    int32_t getLength() const override { return kLength; }

private:
    int16_t begin_ = 0;
    int16_t count_ = 0;
    int16_t charSet_ = 0;
};
