/*
 * Converts the tick ask to and from its 12 bytes, with the code record first. The count travels as
 * stored: setQuantity(10) stores 11, and initWithStream gives 11 back without taking the extra one
 * off.
 */
#include "quote/ZkReqLimitTickData.h"

#include "quote/ZkQuoteCodec.h"

std::shared_ptr<ZkReqLimitTickData> ZkReqLimitTickData::initWithStream(ZkByteData& stream) {
    if (!ZkQuoteCodec::hasBytes(stream, kLength)) return nullptr;
    auto r = std::make_shared<ZkReqLimitTickData>();
    r->codeInfo_ = ZkCodeInfo::initWithStream(stream);
    r->count_ = ZkQuoteCodec::getI16(stream);
    r->alignment_ = ZkQuoteCodec::getI16(stream);
    return r;
}

ZkByteData ZkReqLimitTickData::toByteStream() const {
    ZkByteData out = ZkByteData::initWithSize(kLength);
    writeTo(out);
    return out;
}

void ZkReqLimitTickData::writeTo(ZkByteData& out) const {
    ZkCodeInfo::writeOrZeros(out, codeInfo_);
    ZkQuoteCodec::putI16(out, count_);
    ZkQuoteCodec::putI16(out, alignment_);
}
