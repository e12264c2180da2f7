/*
 * Reads and writes the 4-byte page item of the A/H pairs request, begin before count in both
 * directions.
 */
#include "quote/ZkReqSimpleAH.h"

#include "quote/ZkQuoteCodec.h"

std::shared_ptr<ZkReqSimpleAH> ZkReqSimpleAH::initWithStream(ZkByteData& stream,
                                                             ZkReadError* error) {
    if (!ZkQuoteCodec::hasBytes(stream, kLength)) {
        // Nothing of the item has been read yet, so the position reported is where it starts.
        if (error) *error = ZkReadError{"A/H request item cut short", stream.getReadCount()};
        return nullptr;
    }
    auto item = init();
    item->setBegin(ZkQuoteCodec::getI16(stream));
    item->setCount(ZkQuoteCodec::getI16(stream));
    // charSet_ is still 0 here, as the wire form does not carry it.
    return item;
}

ZkByteData ZkReqSimpleAH::toByteStream() const {
    ZkByteData out = ZkByteData::initWithSize(kLength);
    ZkQuoteCodec::putI16(out, begin_);
    ZkQuoteCodec::putI16(out, count_);
    return out;
}
