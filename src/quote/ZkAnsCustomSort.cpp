/*
 * Reads and writes the custom sort answer, whose row layout follows from the field ids sent ahead
 * of the rows. The constructor takes the counts and ids, then has each row's ZkFieldBean decode
 * its code record and values, and reads the sort value itself. Lengths are checked before reading,
 * and a row cut short puts the cursor back at its start, so only whole rows are kept. toBytes
 * writes the same order.
 */
#include "quote/ZkAnsCustomSort.h"

#include <algorithm>

#include "platform/base/Text.h"
#include "quote/ZkQuoteCodec.h"

namespace {

using C = ZkQuoteCodec;

// Comparing the variants directly would compare code pointers by address, and two separately
// decoded records of one security would differ.
bool sameValue(const ZkQuoteFieldValue& a, const ZkQuoteFieldValue& b) {
    const auto* ca = std::get_if<std::shared_ptr<ZkCodeInfo>>(&a);
    const auto* cb = std::get_if<std::shared_ptr<ZkCodeInfo>>(&b);
    if (ca && cb) return ZkCodeInfo::isSame(*ca, *cb);
    return a == b;
}

// The smallest row: a code record and the sort value.
constexpr int32_t kMinRowLength = ZkCodeInfo::kLength + 4;

}  // namespace

bool ZkFieldBean::resolveDataStream_nFieldSize_nArrFields(ZkByteData& stream, int32_t nFieldSize,
                                                          const std::vector<uint8_t>& arrFields) {
    const int32_t start = stream.getReadCount();
    auto fail = [&] {
        // MoveOffset takes a relative distance: after 11 bytes of the row it gets -11.
        stream.MoveOffset(start - stream.getReadCount());
        return false;
    };
    if (!C::hasBytes(stream, ZkCodeInfo::kLength)) return false;
    auto code = ZkCodeInfo::initWithStream(stream);
    // Values gather in locals and reach the members only at the end, so a row cut short leaves the
    // bean as it was.
    FieldDict dict;
    // A negative size counts as 0, and the shorter of size and id list wins, so the list is not
    // read past its end.
    const size_t n = std::min(static_cast<size_t>(std::max(nFieldSize, 0)), arrFields.size());
    for (size_t i = 0; i < n; ++i) {
        const int32_t id = arrFields[i];
        int32_t width = ZkQuoteFieldBean::getSizeByType(id);
        // These fields carry their own length in one leading byte: a 5 there means that five value
        // bytes follow.
        if (width == ZkQuoteFieldBean::kPrefixed) {
            if (!C::hasBytes(stream, 1)) return fail();
            width = C::getU8(stream);
        }
        if (!C::hasBytes(stream, width)) return fail();
        auto value =
            ZkQuoteFieldBean::getNumberByType_ByteData_length(id, stream.getOffset(), width);
        // Steps over the full width even when the value decoded to nothing, so that the next field
        // starts at its own bytes.
        stream.MoveOffset(width);
        // A later equal id replaces an earlier one, as in the field answer.
        if (!std::holds_alternative<std::monostate>(value)) {
            dict[std::to_string(id)] = std::move(value);
        }
    }
    codeInfo_ = std::move(code);
    fieldDict_ = std::move(dict);
    return true;
}

void ZkFieldBean::writeTo(ZkByteData& out, const std::vector<uint8_t>& arrFields) const {
    ZkCodeInfo::writeOrZeros(out, codeInfo_);
    // Ids without a value are written too: values are told apart only by their place in the row.
    for (uint8_t id : arrFields) ZkQuoteFieldBean::writeValue(out, id, valueForField(id));
}

ZkQuoteFieldValue ZkFieldBean::valueForField(int32_t fieldId) const {
    auto it = fieldDict_.find(std::to_string(fieldId));
    return it == fieldDict_.end() ? ZkQuoteFieldValue{} : it->second;
}

void ZkFieldBean::setValueForField(int32_t fieldId, ZkQuoteFieldValue value) {
    // Setting nothing removes the id, as the reader stores no empty values either; a leftover
    // entry would make otherwise equal beans differ in size.
    if (std::holds_alternative<std::monostate>(value)) {
        fieldDict_.erase(std::to_string(fieldId));
    } else {
        fieldDict_[std::to_string(fieldId)] = std::move(value);
    }
}

bool operator==(const ZkFieldBean& a, const ZkFieldBean& b) {
    // The equal sizes are also what keeps std::equal below from running past the end of b's
    // dictionary.
    if (!ZkCodeInfo::isSame(a.codeInfo_, b.codeInfo_) ||
        a.fieldDict_.size() != b.fieldDict_.size()) {
        return false;
    }
    return std::equal(a.fieldDict_.begin(), a.fieldDict_.end(), b.fieldDict_.begin(),
                      [](const auto& x, const auto& y) {
                          return x.first == y.first && sameValue(x.second, y.second);
                      });
}

ZkAnsCustomSort::ZkAnsCustomSort(std::shared_ptr<ZkByteData> stream)
    : ZkAnswerData(std::move(stream)) {
    ZkByteData& in = *getStream();
    // The six bytes are the row count, the reserved pair and the field count.
    if (!bodyHolds(6, "row count cut short", readError_)) return;
    const auto count = readRowCount(kMaxRows, readError_);
    if (!count) return;
    const uint16_t declared = *count;
    // From here on the count is accepted: a later error leaves an empty or partial list, not an
    // absent one.
    rows_.emplace();
    const int16_t fieldCount = C::getI16(in);
    // A negative count must stop here, as it would turn into a huge size in the resize below.
    if (fieldCount < 0 || !C::hasBytes(in, fieldCount)) {
        readError_ = ZkReadError{pf::text::format("field count %d does not fit", fieldCount),
                                 in.getReadCount() - 2};
        return;
    }
    arrFields_.resize(static_cast<size_t>(fieldCount));
    if (fieldCount > 0) in.read_count(arrFields_.data(), fieldCount);

    // Reserves by what the remaining bytes can hold, so a short answer that declares 10000 rows
    // does not claim memory for them all.
    rows_->reserve(C::recordsThatFit(in, declared, kMinRowLength));
    for (uint16_t i = 0; i < declared; ++i) {
        ZkOrvoSortData row;
        const int32_t rowStart = in.getReadCount();
        if (!row.fieldBean().resolveDataStream_nFieldSize_nArrFields(in, fieldCount, arrFields_) ||
            !C::hasBytes(in, 4)) {
            // Needed when the bean was read but the sort value is missing, as the cursor then
            // stands past the bean. If the fourth of 5 rows is cut short, i is 3 and the error
            // says 3 of 5 rows.
            in.MoveOffset(rowStart - in.getReadCount());
            readError_ =
                ZkReadError{pf::text::format("answer holds %u of %u rows", static_cast<unsigned>(i),
                                             static_cast<unsigned>(declared)),
                            rowStart};
            return;
        }
        row.setShortValue(C::getI32(in));
        rows_->push_back(std::move(row));
    }
}

ZkByteData ZkAnsCustomSort::toBytes(const ZkQuoteDatahead& head, const std::vector<uint8_t>& fields,
                                    const std::vector<ZkOrvoSortData>& rows) {
    ZkByteData out = ZkByteData::initWithSize(0);
    head.writeTo(out);
    C::putU16(out, static_cast<uint16_t>(rows.size()));
    // The reserved pair; without it the reader would look for the field count two bytes too late.
    C::putU16(out, 0);
    C::putI16(out, static_cast<int16_t>(fields.size()));
    for (uint8_t id : fields) C::putU8(out, id);
    for (const auto& r : rows) {
        r.fieldBean().writeTo(out, fields);
        C::putI32(out, r.shortValue());
    }
    return out;
}
