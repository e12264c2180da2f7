/*
 * Converts the A/H pairs answer between wire bytes and shared pair records. The constructor reads
 * a count and has the records built through initWithStream_useCharset; toBytes goes the other way
 * through writeTo. Reader and writer walk the same fields in the same order, so a change to one
 * must be made in the other and in kLength.
 */
#include "quote/ZkAnsSimpleAH.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "quote/ZkQuoteCodec.h"

namespace {

using C = ZkQuoteCodec;

}  // namespace

std::shared_ptr<ZkSimpleAHData> ZkSimpleAHData::initWithStream_useCharset(ZkByteData& stream,
                                                                          pf::StringEncoding) {
    // One check covers all the reads below: each share takes 8 + 24 + 4 + 4 = 40 bytes, and the
    // premium adds 4.
    if (!C::hasBytes(stream, kLength)) return nullptr;
    auto pair = std::make_shared<ZkSimpleAHData>();
    pair->codeInfoA_ = ZkCodeInfo::initWithStream(stream);
    pair->codeNameA_ = C::getText(stream, kNameWidth);
    pair->preClosePriceA_ = C::getI32(stream);
    pair->newPriceA_ = C::getI32(stream);
    pair->codeInfoH_ = ZkCodeInfo::initWithStream(stream);
    pair->codeNameH_ = C::getText(stream, kNameWidth);
    pair->preClosePriceH_ = C::getI32(stream);
    pair->newPriceH_ = C::getI32(stream);
    pair->premium_ = C::getI32(stream);
    return pair;
}

void ZkSimpleAHData::writeTo(ZkByteData& out) const {
    ZkCodeInfo::writeOrZeros(out, codeInfoA_);
    C::putName(out, codeNameA_, kNameWidth);
    C::putI32(out, preClosePriceA_);
    C::putI32(out, newPriceA_);
    ZkCodeInfo::writeOrZeros(out, codeInfoH_);
    C::putName(out, codeNameH_, kNameWidth);
    C::putI32(out, preClosePriceH_);
    C::putI32(out, newPriceH_);
    C::putI32(out, premium_);
}

bool operator==(const ZkSimpleAHData& a, const ZkSimpleAHData& b) {
    return ZkCodeInfo::isSame(a.codeInfoA_, b.codeInfoA_) && a.codeNameA_ == b.codeNameA_ &&
           a.preClosePriceA_ == b.preClosePriceA_ && a.newPriceA_ == b.newPriceA_ &&
           ZkCodeInfo::isSame(a.codeInfoH_, b.codeInfoH_) && a.codeNameH_ == b.codeNameH_ &&
           a.preClosePriceH_ == b.preClosePriceH_ && a.newPriceH_ == b.newPriceH_ &&
           a.premium_ == b.premium_;
}

ZkAnsSimpleAH::ZkAnsSimpleAH(std::shared_ptr<ZkByteData> stream, pf::StringEncoding charset)
    : ZkAnswerData(std::move(stream)) {
    ZkByteData& in = *getStream();
    if (!bodyHolds(4, "pair count cut short", readError_)) return;
    size_ = C::getI16(in);
    C::skip(in, 2);
    // A zero or negative count leaves the list empty without an error, and never reaches the cast
    // to size_t below, which would turn -1 into a huge number.
    if (size_ <= 0) return;
    zkReadWholeRecords(in, static_cast<size_t>(size_), ZkSimpleAHData::kLength, pairs_,
                       "pair record cut short", readError_, [charset](ZkByteData& s) {
                           return ZkSimpleAHData::initWithStream_useCharset(s, charset);
                       });
}

ZkByteData ZkAnsSimpleAH::toBytes(const PairList& pairs, const ZkQuoteDatahead& head) {
    // The limit is the largest count that the constructor's signed 16-bit read can give back.
    return zkWriteCountedRecords<ZkSimpleAHData>(head, pairs, std::numeric_limits<int16_t>::max());
}
