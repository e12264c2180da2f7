/*
 * Converts one capital-flow record between its wire bytes and its fields, and turns the frequency
 * code into text. Reading checks the whole length once, then takes the fields in the order writeTo
 * puts them, so a change to that order must be made in both.
 */
#include "quote/ZkCapitalFlowStruct.h"

#include "platform/base/Text.h"
#include "quote/ZkQuoteCodec.h"

// Fills the code and the five details so that initWithStream can read straight into them.
ZkCapitalFlowStruct::ZkCapitalFlowStruct() : stockCode_(std::make_shared<ZkCodeInfo>()) {
    for (auto& d : details_) d = std::make_shared<ZkCapitalFlowDetailData>();
}

std::shared_ptr<ZkCapitalFlowStruct> ZkCapitalFlowStruct::initWithStream(ZkByteData& stream) {
    if (!ZkQuoteCodec::hasBytes(stream, kLength)) return nullptr;
    auto r = std::make_shared<ZkCapitalFlowStruct>();
    ZkCodeInfo::read(stream, *r->stockCode_);
    r->startDate_ = ZkQuoteCodec::getI32(stream);
    r->startTime_ = ZkQuoteCodec::getI32(stream);
    r->endDate_ = ZkQuoteCodec::getI32(stream);
    r->endTime_ = ZkQuoteCodec::getI32(stream);
    r->freq_ = ZkQuoteCodec::getU16(stream);
    r->comparativeAmount_ = ZkQuoteCodec::getF32(stream);
    r->amountInCount_ = ZkQuoteCodec::getI32(stream);
    r->amountOutCount_ = ZkQuoteCodec::getI32(stream);
    for (auto& d : r->details_) d->readFrom(stream);
    return r;
}

void ZkCapitalFlowStruct::writeTo(ZkByteData& out) const {
    // setStockCode can leave a null pointer; an empty code is written then, so the record keeps
    // its full length.
    if (stockCode_) {
        stockCode_->writeTo(out);
    } else {
        ZkCodeInfo().writeTo(out);
    }
    ZkQuoteCodec::putI32(out, startDate_);
    ZkQuoteCodec::putI32(out, startTime_);
    ZkQuoteCodec::putI32(out, endDate_);
    ZkQuoteCodec::putI32(out, endTime_);
    ZkQuoteCodec::putU16(out, freq_);
    ZkQuoteCodec::putF32(out, comparativeAmount_);
    ZkQuoteCodec::putI32(out, amountInCount_);
    ZkQuoteCodec::putI32(out, amountOutCount_);
    for (const auto& d : details_) {
        if (d) {
            d->writeTo(out);
        } else {
            ZkCapitalFlowDetailData().writeTo(out);
        }
    }
}

std::string ZkCapitalFlowStruct::getFreq() const {
    // Code 0x44 gives "D"; code 0 gives a one-character string holding NUL, not an empty string.
    if (freq_ <= 0x7F) return std::string(1, static_cast<char>(freq_));
    std::string out;
    const bool surrogate = freq_ >= 0xD800 && freq_ <= 0xDFFF;
    pf::text::appendUtf8(out, surrogate ? char32_t{0xFFFD} : char32_t{freq_});
    return out;
}
