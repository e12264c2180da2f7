/*
 * Converts the sort item between four 16-bit words and its fields, the order travelling as the
 * sign of the sort word.
 */
#include "quote/ZkAskGeneralSort.h"

#include "quote/ZkQuoteCodec.h"

std::shared_ptr<ZkAskGeneralSort> ZkAskGeneralSort::initWithStream(ZkByteData& stream) {
    if (!ZkQuoteCodec::hasBytes(stream, kLength)) return nullptr;
    auto r = std::make_shared<ZkAskGeneralSort>();
    r->marketType_ = ZkQuoteCodec::getI16(stream);
    const int16_t word = ZkQuoteCodec::getI16(stream);
    // Word -3 becomes order 0 and sort type 3, which sortWord turns back into -3; word 0 has no
    // sign and reads as order 1.
    r->orderType_ = word < 0 ? 0 : 1;
    r->sortType_ = word < 0 ? static_cast<int16_t>(-word) : word;
    r->begin_ = ZkQuoteCodec::getI16(stream);
    r->count_ = ZkQuoteCodec::getI16(stream);
    return r;
}

ZkByteData ZkAskGeneralSort::toByteStream() const {
    ZkByteData out = ZkByteData::initWithSize(kLength);
    writeTo(out);
    return out;
}

void ZkAskGeneralSort::writeTo(ZkByteData& out) const {
    ZkQuoteCodec::putI16(out, marketType_);
    ZkQuoteCodec::putI16(out, sortWord());
    ZkQuoteCodec::putI16(out, begin_);
    ZkQuoteCodec::putI16(out, count_);
}
