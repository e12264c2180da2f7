/*
 * Decodes a trend answer from its byte stream and encodes one back. The constructor lets the base
 * read the head, then readBody moves the stream's cursor through the counts, the other data, the
 * market block and the points, so the order of reads is the wire layout. The code type in the
 * head's key picks the block's record class. A failure is kept in readError_ while the parts read
 * before it stay, and toBytes writes the same layout.
 */
#include "quote/ZkAnsTrendData.h"

#include <algorithm>

#include "platform/base/Text.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkForexRealTimeData.h"
#include "quote/ZkFuturesRealtimeData.h"
#include "quote/ZkHongKongRealtimeData.h"
#include "quote/ZkIndexRealtimeData.h"
#include "quote/ZkQuoteCodec.h"
#include "quote/ZkStockRealtimeData.h"

namespace {

using C = ZkQuoteCodec;

}  // namespace

std::optional<ZkPricevolItme> ZkPricevolItme::initWithStream(ZkByteData& stream) {
    if (!C::hasBytes(stream, kLength)) return std::nullopt;
    ZkPricevolItme point;
    point.newPrice_ = C::getI32(stream);
    point.total_ = C::getI32(stream);
    return point;
}

void ZkPricevolItme::writeTo(ZkByteData& out) const {
    C::putI32(out, newPrice_);
    C::putI32(out, total_);
}

// Null is not yet an error: readBody then decides by the number of bytes left. In the stock market
// kind 0 takes the index record; under kMarketFutures2 the bourse type decides, so 0x5100 gives an
// index record and 0x5300 a futures record.
std::shared_ptr<ZkBaseRealtimeData> ZkAnsTrendData::createRecordWithType(int32_t codeType) {
    switch (ZkCodeInfo::getMarketWithType(codeType)) {
        case ZkCodeInfo::kMarketStock:
            if (ZkCodeInfo::getKindWithType(codeType) == 0) {
                return std::make_shared<ZkIndexRealtimeData>();
            }
            return std::make_shared<ZkStockRealtimeData>();
        case ZkCodeInfo::kMarketHongKong:
            return std::make_shared<ZkHongKongRealtimeData>();
        case ZkCodeInfo::kMarketFutures:
            return std::make_shared<ZkFuturesRealtimeData>();
        case ZkCodeInfo::kMarketForex:
            return std::make_shared<ZkForexRealTimeData>();
        case ZkCodeInfo::kMarketFutures2:
            switch (ZkCodeInfo::getBourseTypeWithType(codeType)) {
                case 0x5100:
                    return std::make_shared<ZkIndexRealtimeData>();
                case 0x5300:
                case 0x5400:
                    return std::make_shared<ZkFuturesRealtimeData>();
                default:
                    return nullptr;
            }
        default:
            return nullptr;
    }
}

ZkAnsTrendData::ZkAnsTrendData(std::shared_ptr<ZkByteData> stream)
    : ZkAnswerData(std::move(stream)) {
    ZkByteData& in = *getStream();
    if (!headRead(readError_)) return;
    readBody(in);
    // Counted after readBody returns, whether or not it got to the end, so a cut answer reports
    // the points held and not the declared count.
    size_ = static_cast<int32_t>(points_.size());
}

void ZkAnsTrendData::readBody(ZkByteData& in) {
    // One check of 4 + 24 = 28 bytes covers the reads down to the end of the other data.
    if (!C::hasBytes(in, 4 + ZkStockOtherData::kLength)) {
        readError_ = ZkReadError{"trend head cut short", in.getReadCount()};
        return;
    }
    const uint16_t declared = C::getU16(in);
    C::skip(in, 2);
    otherData_ = std::make_shared<ZkStockOtherData>();
    otherData_->readFrom(in);

    const auto& key = getDataHead()->getPrivateKey();
    const int32_t codeType = key ? key->getCodeType() : 0;
    // With 3 points this is 24. For a market without a record, 136 bytes left mean block and
    // points, 24 mean points alone, and another number is an error because the start of the points
    // cannot be told.
    const int64_t pointBytes = int64_t{declared} * ZkPricevolItme::kLength;
    if (auto record = createRecordWithType(codeType)) {
        if (!C::hasBytes(in, kRealtimeBlockLength)) {
            readError_ = ZkReadError{"real-time block cut short", in.getReadCount()};
            return;
        }
        const int32_t blockStart = in.getReadCount();
        record->readFrom(in);
        // Goes to the block's end whatever length the record took: after 80 bytes read it moves 32
        // on. Otherwise the points would be read out of the padding.
        in.MoveOffset(blockStart + kRealtimeBlockLength - in.getReadCount());
        realTimeData_ = std::move(record);
    } else if (in.getUReadCount() == kRealtimeBlockLength + pointBytes) {
        // A market without a known record: the block is only skipped when the bytes that follow
        // are exactly the block and the points; with exactly the points there is no block.
        C::skip(in, kRealtimeBlockLength);
    } else if (in.getUReadCount() != pointBytes) {
        readError_ =
            ZkReadError{pf::text::format("no trend record for code type 0x%04X",
                                         static_cast<unsigned>(static_cast<uint16_t>(codeType))),
                        in.getReadCount()};
        return;
    }

    points_.reserve(C::recordsThatFit(in, declared, ZkPricevolItme::kLength));
    for (uint16_t i = 0; i < declared; ++i) {
        auto point = ZkPricevolItme::initWithStream(in);
        if (!point) {
            // With 5 points declared and 28 bytes left, three are kept and the fourth finds 4
            // bytes, so the text says 3 of 5.
            readError_ = ZkReadError{
                pf::text::format("answer holds %u of %u points", static_cast<unsigned>(i),
                                 static_cast<unsigned>(declared)),
                in.getReadCount()};
            return;
        }
        points_.push_back(*point);
    }
}

ZkByteData ZkAnsTrendData::toBytes(const ZkQuoteDatahead& head, const ZkStockOtherData& other,
                                   const ZkBaseRealtimeData* record,
                                   const std::vector<ZkPricevolItme>& points) {
    ZkByteData out = ZkByteData::initWithSize(0);
    head.writeTo(out);
    C::putU16(out, static_cast<uint16_t>(points.size()));
    C::putU16(out, 0);
    other.writeTo(out);
    int32_t written = 0;
    if (record) {
        record->writeTo(out);
        written = std::min(record->getLength(), kRealtimeBlockLength);
    }
    // Keeps the points at a fixed distance from the head: an 80-byte record is followed by 32
    // zeros. This relies on getLength matching what writeTo puts out.
    C::putZeros(out, kRealtimeBlockLength - written);
    for (const auto& p : points) p.writeTo(out);
    return out;
}

void ZkAnsTrendData::setPriceVolItems(std::vector<ZkPricevolItme> points) {
    points_ = std::move(points);
    // getSize returns this stored number, so it has to follow the list.
    size_ = static_cast<int32_t>(points_.size());
}

void ZkAnsTrendData::clearData() {
    setDataHead(std::make_shared<ZkQuoteDatahead>());
    otherData_.reset();
    realTimeData_.reset();
    points_.clear();
    size_ = 0;
}
