#pragma once

#include <cstdint>

#include "net/ZkByteData.h"

// An item of an ask record: the code record, the data head and the request records of the K-line,
// tick, sort, DDX and market initialisation requests. Main thread.
class ZkIQuoteRequest {
public:
    virtual ~ZkIQuoteRequest() = default;
    // A new buffer holding the item's wire form (getLength bytes, cursor at its end).
    virtual ZkByteData toByteStream() const = 0;
    virtual int32_t getLength() const = 0;
    virtual void check() {}
    // A composite request item (the market initialisation request's) is sent without the ask
    // record's two count words when it comes first.
    virtual bool isComponentRequest() const { return false; }
};
