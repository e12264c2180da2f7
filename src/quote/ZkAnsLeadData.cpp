/*
 * Decodes and encodes the lead line with its index record. The constructor goes through head,
 * index record, count and points in turn and stops at the first part that fails, keeping what it
 * read before. The writer lays the parts down in the same order.
 */
#include "quote/ZkAnsLeadData.h"

#include <algorithm>

#include "platform/base/Text.h"
#include "quote/ZkQuoteCodec.h"

namespace {

using C = ZkQuoteCodec;

}  // namespace

std::optional<ZkStockLeadData> ZkStockLeadData::initWithStream(ZkByteData& stream) {
    if (!C::hasBytes(stream, kLength)) return std::nullopt;
    ZkStockLeadData point;
    point.newPrice_ = C::getI32(stream);
    point.total_ = C::getI32(stream);
    point.lead_ = C::getI16(stream);
    // Read as unsigned into a 32-bit member, so 40000 stays 40000 instead of turning negative.
    point.riseTrend_ = C::getU16(stream);
    point.fallTrend_ = C::getU16(stream);
    C::skip(stream, 2);
    return point;
}

void ZkStockLeadData::writeTo(ZkByteData& out) const {
    C::putI32(out, newPrice_);
    C::putI32(out, total_);
    C::putI16(out, lead_);
    // A trend of 70000 is written as 4464, what is left after dropping 65536.
    C::putU16(out, static_cast<uint16_t>(riseTrend_));
    C::putU16(out, static_cast<uint16_t>(fallTrend_));
    C::putU16(out, 0);
}

ZkAnsLeadData::ZkAnsLeadData(std::shared_ptr<ZkByteData> stream) : ZkAnswerData(std::move(stream)) {
    ZkByteData& in = *getStream();
    if (!headRead(readError_)) return;
    index_ = ZkIndexRealtimeData::initWithStream(in);
    if (!index_) {
        readError_ = ZkReadError{"index record cut short", in.getReadCount()};
        return;
    }
    if (!C::hasBytes(in, 4)) {
        readError_ = ZkReadError{"point count cut short", in.getReadCount()};
        return;
    }
    const int16_t declared = C::getI16(in);
    C::skip(in, 2);
    if (declared < 0) {
        // Two count bytes and two skipped ones lie behind the cursor, so 4 back is where the count
        // began.
        readError_ = ZkReadError{pf::text::format("negative point count %d", declared),
                                 in.getReadCount() - 4};
        return;
    }
    points_.reserve(C::recordsThatFit(in, declared, ZkStockLeadData::kLength));
    for (int32_t i = 0; i < declared; ++i) {
        auto point = ZkStockLeadData::initWithStream(in);
        // With 40 bytes left and 3 declared, two points take 32 and the third finds only 8: 2 of 3
        // are reported.
        if (!point) {
            readError_ = ZkReadError{pf::text::format("answer holds %d of %d points", i, declared),
                                     in.getReadCount()};
            return;
        }
        points_.push_back(*point);
    }
}

ZkByteData ZkAnsLeadData::toBytes(const ZkQuoteDatahead& head, const ZkIndexRealtimeData* index,
                                  const std::vector<ZkStockLeadData>& points) {
    ZkByteData out = ZkByteData::initWithSize(0);
    head.writeTo(out);
    if (index) {
        index->writeTo(out);
    } else {
        // Zeros fill the record's place so that the count stays at the offset the reader expects.
        C::putZeros(out, ZkIndexRealtimeData::kLength);
    }
    C::putI16(out, static_cast<int16_t>(points.size()));
    C::putU16(out, 0);
    for (const auto& p : points) p.writeTo(out);
    return out;
}

// readError_ keeps its value, so the reason for an earlier short read outlives the data.
void ZkAnsLeadData::clearData() {
    setDataHead(std::make_shared<ZkQuoteDatahead>());
    index_.reset();
    points_.clear();
}
