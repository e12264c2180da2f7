/*
 * Decodes a pushed body into real-time records and builds such a body from records. unpack drops
 * the previous list and error, reads the six header bytes and hands the rest to
 * dealRealTimeWithData when the type is 101. Another type gives false with no read error, while a
 * body that ends too early gives false with one.
 */
#include "quote/ZkQuoteAutoPush.h"

#include "quote/ZkQuoteCodec.h"

ZkQuoteAutoPush::ZkQuoteAutoPush(std::shared_ptr<ZkByteData> body) : ZkQuotePacket(body) {
    if (body) ZkQuoteAutoPush::unpack(body);
}

ZkByteData ZkQuoteAutoPush::toBytes(const std::vector<std::shared_ptr<ZkRealtimeData>>& records,
                                    int16_t type) {
    ZkByteData out = ZkByteData::initWithSize(0);
    ZkQuoteCodec::putI16(out, type);
    ZkQuoteCodec::putU16(out, 0);
    ZkQuoteCodec::putU16(out, static_cast<uint16_t>(records.size()));
    for (const auto& r : records) {
        if (r) r->writeTo(out);
    }
    out.seek();
    return out;
}

bool ZkQuoteAutoPush::unpack(const std::shared_ptr<ZkByteData>& stream) {
    datalist_.clear();
    hasList_ = false;
    readError_.reset();
    if (!stream) return false;
    if (!ZkQuoteCodec::hasBytes(*stream, 6)) {
        readError_ = ZkReadError{"push header cut short", stream->getReadCount()};
        type_ = 0;
        size_ = 0;
        return false;
    }
    type_ = ZkQuoteCodec::getI16(*stream);
    ZkQuoteCodec::skip(*stream, 2);
    size_ = ZkQuoteCodec::getU16(*stream);
    if (type_ != kTypeRealtime) return false;
    return dealRealTimeWithData(*stream);
}

bool ZkQuoteAutoPush::dealRealTimeWithData(ZkByteData& stream) {
    // A declared size of 0 succeeds with hasAutoPushData still false.
    if (size_ == 0) return true;
    while (stream.getUReadCount() > 0) {
        std::optional<ZkReadError> error;
        auto record = ZkRealtimeData::read(stream, error);
        // A record can come back empty without an error; the loop then goes on and it does not
        // count towards size.
        if (record) {
            datalist_.push_back(std::move(record));
            hasList_ = true;
            if (datalist_.size() == size_) return true;
        }
        if (error) {
            readError_ = std::move(error);
            break;
        }
    }
    if (!readError_) readError_ = ZkReadError{"push records cut short", stream.getReadCount()};
    // With 5 declared and 3 read, size becomes 3, so it matches the list although the result is
    // false.
    size_ = static_cast<uint16_t>(datalist_.size());
    return false;
}
