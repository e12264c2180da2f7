#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "net/ZkByteData.h"
#include "net/ZkReadError.h"
#include "platform/base/Object.h"
#include "quote/ZkIQuoteRequest.h"

// The item of the market initialisation request: a character set word and the market types
// asked for. Built on the thread that sends it.
class ZkReqSimpleInit : public pf::Object, public ZkIQuoteRequest {
public:
    ZkReqSimpleInit() = default;
    static std::shared_ptr<ZkReqSimpleInit> init() { return std::make_shared<ZkReqSimpleInit>(); }
    // Reads the item at the cursor (the server's side). None, with the reason in error when one is
    // given, when the data ends before the types it announces.
    static std::shared_ptr<ZkReqSimpleInit> initWithStream(ZkByteData& stream,
                                                           ZkReadError* error = nullptr);

    // Appends a market type, taken as its low 16 bits (0x9000 included).
    void addMarketType(int32_t type);
    void setCharset(int16_t word) { chartSet_ = word; }
    int16_t chartSet() const { return chartSet_; }
    const std::vector<int16_t>& marketTypes() const { return marketTypes_; }
    int32_t marketTypeCount() const { return marketTypeCount_; }

    // The word, the number of types, then each type: 2 bytes each.
    ZkByteData toByteStream() const override;
    int32_t getLength() const override;

private:
    int16_t chartSet_ = 0;
    std::vector<int16_t> marketTypes_;
    int32_t marketTypeCount_ = 0;
};
