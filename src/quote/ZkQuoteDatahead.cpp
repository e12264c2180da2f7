/*
 * Converts the data head to and from its 16 bytes. Reader and writer must keep the same field
 * order and widths, 2 + 1 + 1 + 4 + 8.
 */
#include "quote/ZkQuoteDatahead.h"

#include "quote/ZkQuoteCodec.h"

std::shared_ptr<ZkQuoteDatahead> ZkQuoteDatahead::initWithStream_inOffset(ZkByteData& stream,
                                                                          int32_t offset) {
    auto head = std::make_shared<ZkQuoteDatahead>();
    // The sum is taken in 64 bits so that a large offset cannot overflow; an offset of 4 needs 20
    // bytes left.
    if (offset < 0 || !ZkQuoteCodec::hasBytes(stream, int64_t{offset} + kLength)) {
        head->headError_ = 1;
        // The head is returned even on failure, so callers must test getHeadError rather than the
        // pointer.
        return head;
    }
    stream.MoveOffset(offset);
    head->type_ = ZkQuoteCodec::getU16(stream);
    head->index_ = ZkQuoteCodec::getU8(stream);
    head->operator_ = ZkQuoteCodec::getU8(stream);
    head->key_ = ZkQuoteCodec::getI32(stream);
    auto key = std::make_shared<ZkCodeInfo>();
    ZkCodeInfo::read(stream, *key);
    // Set after every complete read, so a head written without a private key still reads back with
    // a key object.
    head->privateKey_ = std::move(key);
    return head;
}

ZkByteData ZkQuoteDatahead::toByteStream() const {
    ZkByteData out = ZkByteData::initWithSize(kLength);
    writeTo(out);
    return out;
}

void ZkQuoteDatahead::writeTo(ZkByteData& out) const {
    ZkQuoteCodec::putU16(out, type_);
    ZkQuoteCodec::putU8(out, index_);
    ZkQuoteCodec::putU8(out, operator_);
    ZkQuoteCodec::putI32(out, key_);
    ZkCodeInfo::writeOrZeros(out, privateKey_);
}
