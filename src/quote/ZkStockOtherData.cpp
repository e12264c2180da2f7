/*
 * Reads the trade block that follows a code record, whole or not at all, and builds the older
 * big-endian form.
 */
#include "quote/ZkStockOtherData.h"

std::shared_ptr<ZkStockOtherData> ZkStockOtherData::initWithStream(ZkByteData& stream) {
    // Checked first, because readFrom itself would fill missing fields with 0.
    if (!ZkQuoteCodec::hasBytes(stream, kLength)) return nullptr;
    auto other = std::make_shared<ZkStockOtherData>();
    other->readFrom(stream);
    return other;
}

ZkByteData ZkStockOtherData::toByteStream() const {
    // One 2-byte time and five 4-byte values: 2 + 5 * 4 = 22.
    ZkByteData out = ZkByteData::initWithSize(22);
    auto putBig = [&out](uint32_t v, int width) {
        for (int i = width - 1; i >= 0; --i)
            ZkQuoteCodec::putU8(out, static_cast<uint8_t>(v >> (8 * i)));
    };
    putBig(static_cast<uint16_t>(time_), 2);
    for (int32_t v : {current_, outside_, inside_, data1_, data2_}) {
        putBig(static_cast<uint32_t>(v), 4);
    }
    return out;
}
