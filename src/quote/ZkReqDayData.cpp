/*
 * Turns the K-line ask into its 20-byte record and back. writeTo puts the fields in the order
 * initWithStream reads them, so a change to one must be matched in the other and in kLength (2 + 2
 * + 4 + 2 + 2 + 8).
 */
#include "quote/ZkReqDayData.h"

#include "quote/ZkQuoteCodec.h"

std::shared_ptr<ZkReqDayData> ZkReqDayData::initWithStream(ZkByteData& stream) {
    // One test covers the whole record, so the reads below have none of their own.
    if (!ZkQuoteCodec::hasBytes(stream, kLength)) return nullptr;
    auto r = std::make_shared<ZkReqDayData>();
    r->periodNum_ = ZkQuoteCodec::getI16(stream);
    r->size_ = ZkQuoteCodec::getI16(stream);
    r->beginPosition_ = ZkQuoteCodec::getI32(stream);
    r->day_ = ZkQuoteCodec::getI16(stream);
    r->period_ = ZkQuoteCodec::getI16(stream);
    r->codeInfo_ = ZkCodeInfo::initWithStream(stream);
    return r;
}

ZkByteData ZkReqDayData::toByteStream() const {
    ZkByteData out = ZkByteData::initWithSize(kLength);
    writeTo(out);
    return out;
}

void ZkReqDayData::writeTo(ZkByteData& out) const {
    ZkQuoteCodec::putI16(out, periodNum_);
    ZkQuoteCodec::putI16(out, size_);
    ZkQuoteCodec::putI32(out, beginPosition_);
    ZkQuoteCodec::putI16(out, day_);
    ZkQuoteCodec::putI16(out, period_);
    ZkCodeInfo::writeOrZeros(out, codeInfo_);
}
