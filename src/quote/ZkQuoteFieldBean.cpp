/*
 * Maps a numeric field id to a wire kind through one range table, then uses that kind both to turn
 * received bytes into a variant value and to append a value to an outgoing stream. Reading and
 * writing share the same lookup, so a change to the table moves both directions together. A bean
 * holds one such value and converts it to an int or a float on demand.
 */
#include "quote/ZkQuoteFieldBean.h"

#include <algorithm>
#include <cstring>

#include "platform/base/Text.h"
#include "quote/ZkQuoteCodec.h"
#include "quote/ZkQuoteFormat.h"

namespace {

using Kind = ZkQuoteFieldBean::Kind;

// Ranges of field ids and how they travel; ids in no range are prefixed and not decoded.
struct Range {
    // Both ends are inclusive, so a single id is written with first equal to last.
    int32_t first;
    int32_t last;
    Kind kind;
};
// The lookup takes the first match, so ranges must not overlap. Gaps carry meaning: id 10 lies
// between 7-8 and 14, matches nothing and becomes kUndecoded.
constexpr Range kRanges[] = {
    {1, 1, Kind::kText},         {2, 3, Kind::kInt32},     {4, 5, Kind::kFloat},
    {6, 6, Kind::kInt32},        {7, 8, Kind::kFloat},     {14, 14, Kind::kFloat},
    {31, 31, Kind::kFloat},      {40, 41, Kind::kFloat},   {46, 50, Kind::kInt32},
    {51, 51, Kind::kFloat},      {52, 72, Kind::kInt32},   {77, 92, Kind::kInt32},
    {93, 96, Kind::kInt16},      {98, 101, Kind::kInt32},  {102, 107, Kind::kFloat},
    {108, 109, Kind::kCodeInfo}, {110, 111, Kind::kInt32}, {112, 112, Kind::kFloat},
    {113, 114, Kind::kText},     {115, 115, Kind::kInt32}, {116, 116, Kind::kText},
};

int32_t widthOf(Kind kind) {
    switch (kind) {
        case Kind::kInt32:
        case Kind::kFloat:
            return 4;
        case Kind::kInt16:
            return 2;
        case Kind::kCodeInfo:
            return ZkCodeInfo::kLength;
        case Kind::kText:
        case Kind::kUndecoded:
            break;
    }
    return ZkQuoteFieldBean::kPrefixed;
}

}  // namespace

ZkQuoteFieldBean::Kind ZkQuoteFieldBean::getKindByType(int32_t fieldId) {
    for (const auto& r : kRanges) {
        if (fieldId >= r.first && fieldId <= r.last) return r.kind;
    }
    return Kind::kUndecoded;
}

int32_t ZkQuoteFieldBean::getSizeByType(int32_t fieldId) {
    return widthOf(getKindByType(fieldId));
}

ZkQuoteFieldValue ZkQuoteFieldBean::getNumberByType_ByteData_length(int32_t fieldId,
                                                                    const uint8_t* bytes,
                                                                    int32_t length) {
    const Kind kind = getKindByType(fieldId);
    // This check must come before the text is built, where a negative length cast to size_t would
    // turn into a huge one.
    if (length < 0 || (length > 0 && !bytes)) return {};
    const int32_t width = widthOf(kind);
    // Fixed-width ids need their exact length: id 93 is a 16-bit field, so 4 bytes for it give an
    // empty value instead of a reading of the first two.
    if (width != kPrefixed && length != width) return {};
    ZkByteData in = ZkByteData::initWith_Length(bytes, length);
    switch (kind) {
        case Kind::kText: {
            std::string text(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
            if (!pf::text::isValidUtf8(text)) return {};
            return text;
        }
        case Kind::kInt32:
            return ZkQuoteCodec::getI32(in);
        case Kind::kFloat:
            return ZkQuoteCodec::getF32(in);
        case Kind::kInt16:
            return ZkQuoteCodec::getI16(in);
        case Kind::kCodeInfo: {
            auto code = std::make_shared<ZkCodeInfo>();
            ZkCodeInfo::read(in, *code);
            return code;
        }
        case Kind::kUndecoded:
            break;
    }
    return {};
}

void ZkQuoteFieldBean::writeValue(ZkByteData& out, int32_t fieldId,
                                  const ZkQuoteFieldValue& value) {
    const Kind kind = getKindByType(fieldId);
    switch (kind) {
        case Kind::kText:
        case Kind::kUndecoded: {
            const std::string* text = std::get_if<std::string>(&value);
            // The cap keeps the cast to uint8_t from wrapping: a length of 300 would go out as 44,
            // and a reader would take the remaining text for the next fields.
            const size_t n = text ? std::min<size_t>(text->size(), 255) : 0;
            ZkQuoteCodec::putU8(out, static_cast<uint8_t>(n));
            if (n > 0) out.write_count(text->data(), static_cast<int32_t>(n));
            return;
        }
        case Kind::kInt32: {
            // get_if matches the stored type exactly and converts nothing, so an int16_t given for
            // id 2 goes out as 0. Something is written either way, so that later fields keep their
            // place.
            const int32_t* v = std::get_if<int32_t>(&value);
            ZkQuoteCodec::putI32(out, v ? *v : 0);
            return;
        }
        case Kind::kFloat: {
            const float* v = std::get_if<float>(&value);
            ZkQuoteCodec::putF32(out, v ? *v : 0.0f);
            return;
        }
        case Kind::kInt16: {
            const int16_t* v = std::get_if<int16_t>(&value);
            ZkQuoteCodec::putI16(out, v ? *v : int16_t{0});
            return;
        }
        case Kind::kCodeInfo: {
            const auto* v = std::get_if<std::shared_ptr<ZkCodeInfo>>(&value);
            ZkCodeInfo::writeOrZeros(out, v ? *v : nullptr);
            return;
        }
    }
}

ZkQuoteFieldBean::ZkQuoteFieldBean(int32_t fieldId, ZkQuoteFieldValue value) {
    if (fieldId == kNameField) {
        // The name goes to stringData_ alone and fieldData_ stays empty, so intValue and
        // floatValue give 0 for it. A name value that holds no text leaves both members empty.
        if (auto* text = std::get_if<std::string>(&value)) stringData_ = std::move(*text);
    } else {
        fieldData_ = std::move(value);
    }
}

int32_t ZkQuoteFieldBean::intValue() const {
    if (auto* v = std::get_if<int32_t>(&fieldData_)) return *v;
    if (auto* v = std::get_if<int16_t>(&fieldData_)) return *v;
    // A plain cast of a float outside the int32_t range is undefined, so the helper bounds it
    // first: 2147483648.0f gives 2147483647.
    if (auto* v = std::get_if<float>(&fieldData_)) return int32OfFloat(*v);
    if (auto* v = std::get_if<std::string>(&fieldData_)) return pf::text::intValue(*v);
    return 0;
}

float ZkQuoteFieldBean::floatValue() const {
    // A float keeps 24 significant bits, so large integers are rounded: 16777217 comes back as
    // 16777216.
    if (auto* v = std::get_if<int32_t>(&fieldData_)) return static_cast<float>(*v);
    if (auto* v = std::get_if<int16_t>(&fieldData_)) return *v;
    if (auto* v = std::get_if<float>(&fieldData_)) return *v;
    if (auto* v = std::get_if<std::string>(&fieldData_)) return pf::text::floatValue(*v);
    return 0.0f;
}
