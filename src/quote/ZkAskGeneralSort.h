#pragma once

#include <cstdint>
#include <memory>

#include "net/ZkByteData.h"
#include "platform/base/Object.h"
#include "quote/ZkIQuoteRequest.h"

// The general sort request's only item (8 bytes): the market or exchange type to rank, the sort
// word (the criterion, negated for the other order), the first row and the row count. Main
// thread.
class ZkAskGeneralSort : public pf::Object, public ZkIQuoteRequest {
public:
    static constexpr int32_t kLength = 8;

    // init: order 1.
    ZkAskGeneralSort() = default;
    static std::shared_ptr<ZkAskGeneralSort> init() { return std::make_shared<ZkAskGeneralSort>(); }
    // Reads the 8-byte item at the cursor (how the simulator reads a sort ask): a negative sort
    // word gives order 0; none, cursor unmoved, when fewer than 8 bytes are left.
    static std::shared_ptr<ZkAskGeneralSort> initWithStream(ZkByteData& stream);

    int16_t marketType() const { return marketType_; }
    void setMarketType(int16_t v) { marketType_ = v; }
    int16_t sortType() const { return sortType_; }
    void setSortType(int16_t v) { sortType_ = v; }
    int16_t begin() const { return begin_; }
    void setBegin(int16_t v) { begin_ = v; }
    int16_t count() const { return count_; }
    void setCount(int16_t v) { count_ = v; }
    int8_t orderType() const { return orderType_; }
    void setOrderType(int8_t v) { orderType_ = v; }
    // The sort word as sent: the criterion for a non-zero order, its negation for order 0.
    int16_t sortWord() const {
        return orderType_ != 0 ? sortType_ : static_cast<int16_t>(-sortType_);
    }

    ZkByteData toByteStream() const override;
    int32_t getLength() const override { return kLength; }
    void writeTo(ZkByteData& out) const;

private:
    int16_t marketType_ = 0;
    int16_t sortType_ = 0;
    int16_t begin_ = 0;
    int16_t count_ = 0;
    int8_t orderType_ = 1;
};
