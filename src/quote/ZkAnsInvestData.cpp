/*
 * Reads and writes the investment chart's points. The constructor takes the count, then hands the
 * stream to a shared helper with a small factory that makes one point per record; the point class
 * does the decoding and tells by its return value whether the bytes sufficed. Points live behind
 * shared pointers, so comparing two lists compares addresses, not the point values.
 */
#include "quote/ZkAnsInvestData.h"

#include <algorithm>
#include <limits>

#include "quote/ZkQuoteCodec.h"

namespace {
using C = ZkQuoteCodec;
}  // namespace

bool ZkInvestDayData::resolveDataStream(ZkByteData& stream) {
    // Checked before the first assignment, so a short record can't leave a half-filled point. The
    // length is eight 4-byte numbers plus four 5-byte pairs: 32 + 20 = 52.
    if (!C::hasBytes(stream, kLength)) return false;
    date_ = C::getI32(stream);
    openPrice_ = C::getI32(stream);
    maxPrice_ = C::getI32(stream);
    minPrice_ = C::getI32(stream);
    closePrice_ = C::getI32(stream);
    money_ = C::getI32(stream);
    total_ = C::getI32(stream);
    nationalDebtRatio_ = C::getI32(stream);
    // Each one-byte shape is followed directly by its 4-byte colour, with no padding, so the pairs
    // are read field by field rather than copied over the members.
    buttomShape_ = C::getU8(stream);
    buttomColor_ = C::getI32(stream);
    onLineShape_ = C::getU8(stream);
    onLineColor_ = C::getI32(stream);
    lineItemShape_ = C::getU8(stream);
    lineItemColor_ = C::getI32(stream);
    topShape_ = C::getU8(stream);
    topColor_ = C::getI32(stream);
    return true;
}

void ZkInvestDayData::writeTo(ZkByteData& out) const {
    C::putI32(out, date_);
    C::putI32(out, openPrice_);
    C::putI32(out, maxPrice_);
    C::putI32(out, minPrice_);
    C::putI32(out, closePrice_);
    C::putI32(out, money_);
    C::putI32(out, total_);
    C::putI32(out, nationalDebtRatio_);
    C::putU8(out, buttomShape_);
    C::putI32(out, buttomColor_);
    C::putU8(out, onLineShape_);
    C::putI32(out, onLineColor_);
    C::putU8(out, lineItemShape_);
    C::putI32(out, lineItemColor_);
    C::putU8(out, topShape_);
    C::putI32(out, topColor_);
}

ZkByteData ZkInvestDayData::toByteStream() const {
    ZkByteData out = ZkByteData::initWithSize(kLength);
    writeTo(out);
    return out;
}

bool operator==(const ZkInvestDayData& a, const ZkInvestDayData& b) {
    return a.date_ == b.date_ && a.openPrice_ == b.openPrice_ && a.maxPrice_ == b.maxPrice_ &&
           a.minPrice_ == b.minPrice_ && a.closePrice_ == b.closePrice_ && a.money_ == b.money_ &&
           a.total_ == b.total_ && a.nationalDebtRatio_ == b.nationalDebtRatio_ &&
           a.buttomShape_ == b.buttomShape_ && a.buttomColor_ == b.buttomColor_ &&
           a.onLineShape_ == b.onLineShape_ && a.onLineColor_ == b.onLineColor_ &&
           a.lineItemShape_ == b.lineItemShape_ && a.lineItemColor_ == b.lineItemColor_ &&
           a.topShape_ == b.topShape_ && a.topColor_ == b.topColor_;
}

ZkAnsInvestData::ZkAnsInvestData(std::shared_ptr<ZkByteData> stream)
    : ZkAnswerData(std::move(stream)) {
    ZkByteData& in = *getStream();
    if (!bodyHolds(4, "point count cut short", readError_)) return;
    // Kept apart from the list's size: when 5 are announced and 3 whole points arrived,
    // announcedSize() gives 5 and getSize() 3.
    announced_ = C::getU16(in);
    C::skip(in, 2);
    zkReadWholeRecords(in, announced_, ZkInvestDayData::kLength, data_, "point record cut short",
                       readError_, [](ZkByteData& s) {
                           auto point = std::make_shared<ZkInvestDayData>();
                           return point->resolveDataStream(s) ? point : nullptr;
                       });
}

ZkByteData ZkAnsInvestData::toBytes(const PointList& points, const ZkQuoteDatahead& head) {
    // The count travels as 16 bits, which sets the cap passed here.
    return zkWriteCountedRecords<ZkInvestDayData>(head, points,
                                                  std::numeric_limits<uint16_t>::max());
}
