/*
 * Decodes and encodes one page of a ranking. The constructor settles the count first, then
 * compares the remaining bytes with what that count needs, and only then decodes rows, so the loop
 * has no failure path. How far it got shows in the result: no list before the count is accepted,
 * an empty one after it, and a filled one once the sizes agree.
 */
#include "quote/ZkAnsGeneralSort.h"

#include <algorithm>
#include <string_view>

#include "platform/base/Text.h"
#include "quote/ZkQuoteCodec.h"

namespace {

using C = ZkQuoteCodec;

}  // namespace

std::optional<ZkGeneralSortData> ZkGeneralSortData::initWithStream(ZkByteData& stream) {
    if (!C::hasBytes(stream, kLength)) return std::nullopt;
    ZkGeneralSortData row;
    row.stockName_ = C::getText(stream, kNameWidth);
    row.codeInfo_ = ZkCodeInfo::initWithStream(stream);
    // On the wire the previous close comes before the latest price, the reverse of the member
    // order.
    row.preClose_ = C::getI32(stream);
    row.newPrice_ = C::getI32(stream);
    row.value_ = C::getI32(stream);
    return row;
}

void ZkGeneralSortData::writeTo(ZkByteData& out) const {
    C::putName(out, stockName_, kNameWidth);
    ZkCodeInfo::writeOrZeros(out, codeInfo_);
    C::putI32(out, preClose_);
    C::putI32(out, newPrice_);
    C::putI32(out, value_);
}

bool operator==(const ZkGeneralSortData& a, const ZkGeneralSortData& b) {
    // The code records are held by shared pointer, so == on them would compare addresses; isSame
    // compares their contents.
    return ZkCodeInfo::isSame(a.codeInfo_, b.codeInfo_) && a.stockName_ == b.stockName_ &&
           a.newPrice_ == b.newPrice_ && a.preClose_ == b.preClose_ && a.value_ == b.value_;
}

ZkAnsGeneralSort::ZkAnsGeneralSort(std::shared_ptr<ZkByteData> stream)
    : ZkAnswerData(std::move(stream)) {
    ZkByteData& in = *getStream();
    if (!bodyHolds(4, "row count cut short", readError_)) return;
    const auto count = readRowCount(kMaxRows, readError_);
    if (!count) return;
    const uint16_t declared = *count;
    rows_.emplace();
    if (declared == 0) return;
    const int64_t expected = int64_t{declared} * ZkGeneralSortData::kLength;
    // Three rows need 132 bytes; 131 and 133 are both refused.
    if (in.getUReadCount() != expected) {
        readError_ =
            ZkReadError{pf::text::format("%u rows need %lld bytes, the answer has %d",
                                         static_cast<unsigned>(declared),
                                         static_cast<long long>(expected), in.getUReadCount()),
                        in.getReadCount()};
        return;
    }
    rows_->reserve(C::recordsThatFit(in, declared, ZkGeneralSortData::kLength));
    // The dereference relies on the size check above: with exactly the needed bytes there, each
    // call finds its 44.
    for (uint16_t i = 0; i < declared; ++i)
        rows_->push_back(*ZkGeneralSortData::initWithStream(in));
}

ZkByteData ZkAnsGeneralSort::toBytes(const ZkQuoteDatahead& head,
                                     const std::vector<ZkGeneralSortData>& rows) {
    ZkByteData out = ZkByteData::initWithSize(0);
    head.writeTo(out);
    C::putU16(out, static_cast<uint16_t>(rows.size()));
    C::putU16(out, 0);
    for (const auto& r : rows) r.writeTo(out);
    return out;
}
