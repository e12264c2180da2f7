/*
 * Encodes and decodes the custom sort item. Both directions go through the fixed fields, the code
 * records and the field ids in the same order, so a change to one needs the same change in the
 * other. The sort type is left out of the bytes.
 */
#include "quote/ZkAskCustomSort.h"

#include "quote/ZkQuoteCodec.h"

namespace {

using C = ZkQuoteCodec;

}  // namespace

std::shared_ptr<ZkAskCustomSort> ZkAskCustomSort::initWithStream(ZkByteData& stream) {
    const int32_t start = stream.getReadCount();
    auto fail = [&]() -> std::shared_ptr<ZkAskCustomSort> {
        // Moves back by what was read since start, so a failed read leaves the cursor unmoved.
        stream.MoveOffset(start - stream.getReadCount());
        return nullptr;
    };
    // The 16 bytes run through the code count; the field count is checked together with the codes.
    if (!C::hasBytes(stream, 16)) return nullptr;
    auto r = std::make_shared<ZkAskCustomSort>();
    r->marketType_ = C::getI16(stream);
    r->begin_ = C::getI16(stream);
    r->count_ = C::getI16(stream);
    r->orderType_ = C::getU8(stream);
    C::skip(stream, 3);
    r->colId_ = C::getI32(stream);
    const int16_t codes = C::getI16(stream);
    // The 2 is the field count after the codes: 3 codes need 3 × 8 + 2 = 26 bytes. A negative
    // count is refused before it is used.
    if (codes < 0 || !C::hasBytes(stream, int64_t{codes} * ZkCodeInfo::kLength + 2)) return fail();
    for (int16_t i = 0; i < codes; ++i) r->codes_.push_back(ZkCodeInfo::initWithStream(stream));
    const int16_t fields = C::getI16(stream);
    if (fields < 0 || !C::hasBytes(stream, fields)) return fail();
    for (int16_t i = 0; i < fields; ++i) r->fields_.push_back(C::getU8(stream));
    return r;
}

void ZkAskCustomSort::addCodeInfoDatas(std::shared_ptr<ZkCodeInfo> codeInfo) {
    if (codeInfo) codes_.push_back(std::move(codeInfo));
}

void ZkAskCustomSort::addFields(const std::vector<int32_t>& fieldIds) {
    for (int32_t id : fieldIds) addField(id);
}

int32_t ZkAskCustomSort::getLength() const {
    // For 2 codes and 5 fields this is 18 + 16 + 5 = 39.
    return kFixedLength + static_cast<int32_t>(codes_.size()) * ZkCodeInfo::kLength +
           static_cast<int32_t>(fields_.size());
}

ZkByteData ZkAskCustomSort::toByteStream() const {
    ZkByteData out = ZkByteData::initWithSize(getLength());
    writeTo(out);
    return out;
}

void ZkAskCustomSort::writeTo(ZkByteData& out) const {
    C::putI16(out, marketType_);
    C::putI16(out, begin_);
    C::putI16(out, count_);
    C::putU8(out, orderType_);
    C::putZeros(out, 3);
    C::putI32(out, colId_);
    C::putI16(out, codeInfoSize());
    for (const auto& code : codes_) code->writeTo(out);
    C::putI16(out, filedSize());
    for (uint8_t id : fields_) C::putU8(out, id);
}
