/*
 * Reads and writes the security record, a 16-bit type followed by fixed-width code text, and
 * derives the push prefix and the number of price decimals from a type. The static lookups take a
 * bare type, split it into market, bourse and kind, and touch no object.
 * getFloatNumberWithCodeInfo_type handles the cases where the code text matters and passes the
 * rest to getFloatNumberWithType.
 */
#include "quote/ZkCodeInfo.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <string_view>

#include "platform/base/Text.h"
#include "quote/ZkQuoteCodec.h"

// Only the low 16 bits of type are kept, and hasCode_ is set even for an empty code.
ZkCodeInfo::ZkCodeInfo(std::string code, int32_t type)
    : code_(std::move(code)), codeType_(static_cast<int16_t>(type)), hasCode_(true) {}

bool ZkCodeInfo::read(ZkByteData& stream, ZkCodeInfo& out) {
    if (!ZkQuoteCodec::hasBytes(stream, kLength)) return false;
    out.codeType_ = ZkQuoteCodec::getI16(stream);
    std::array<char, kCodeWidth> raw{};
    stream.read_count(raw.data(), kCodeWidth);
    std::string_view text(raw.data(), kCodeWidth);
    // A code that fills the whole width has no NUL; find then gives npos, which min brings down to
    // the full size.
    text = text.substr(0, std::min(text.find('\0'), text.size()));
    // Text that is not valid UTF-8 leaves an empty code with hasCode_ false, yet the read
    // succeeds: the cursor is past the record and the fields after it stay aligned.
    out.hasCode_ = pf::text::isValidUtf8(text);
    out.code_ = out.hasCode_ ? std::string(text) : std::string();
    return true;
}

std::shared_ptr<ZkCodeInfo> ZkCodeInfo::initWithStream(ZkByteData& stream) {
    return initWithStream_inOffset(stream, stream.getReadCount());
}

std::shared_ptr<ZkCodeInfo> ZkCodeInfo::initWithStream_inOffset(ZkByteData& stream,
                                                                int32_t offset) {
    auto info = std::make_shared<ZkCodeInfo>();
    if (offset < 0 || static_cast<int64_t>(stream.getDatalen()) < int64_t{offset} + kLength) {
        return info;
    }
    read(stream, *info);
    return info;
}

ZkByteData ZkCodeInfo::toByteStream() const {
    ZkByteData out = ZkByteData::initWithSize(kLength);
    writeTo(out);
    return out;
}

void ZkCodeInfo::writeTo(ZkByteData& out) const {
    ZkQuoteCodec::putI16(out, codeType_);
    ZkQuoteCodec::putText(out, code_, kCodeWidth);
}

void ZkCodeInfo::writeOrZeros(ZkByteData& out, const std::shared_ptr<ZkCodeInfo>& code) {
    if (code) {
        code->writeTo(out);
    } else {
        // Zeros of the same length keep whatever follows at its expected offset.
        ZkQuoteCodec::putZeros(out, kLength);
    }
}

size_t ZkCodeInfo::hash() const {
    // The text written out on the stack: lists hash their rows' securities at every push.
    std::array<char, 64> text;
    // Beside the code the buffer must take the dash and up to 11 characters of a 32-bit number, so
    // codes up to 52 bytes fit. Longer ones go through std::string, which hashes like a
    // string_view of the same text, so both paths agree.
    if (code_.size() + 1 + 11 > text.size()) {
        return std::hash<std::string>{}(code_ + "-" + std::to_string(codeType_));
    }
    char* end = std::copy(code_.begin(), code_.end(), text.data());
    *end++ = '-';
    end = std::to_chars(end, text.data() + text.size(), codeType_).ptr;
    return std::hash<std::string_view>{}(std::string_view(text.data(), end - text.data()));
}

std::shared_ptr<ZkCodeInfo> ZkCodeInfo::copyWithZone() const {
    // A shared object is returned itself, so changes made through the result show in the original;
    // only an object that no shared_ptr owns, such as one on the stack, is duplicated.
    if (auto self = std::const_pointer_cast<pf::Object>(weak_from_this().lock())) {
        return std::static_pointer_cast<ZkCodeInfo>(self);
    }
    return std::make_shared<ZkCodeInfo>(*this);
}

// The views point at string literals and stay valid after the call; a bourse outside the table
// gives an empty view.
std::string_view ZkCodeInfo::getPushPrefixWithType(int32_t type) {
    struct Prefix {
        uint16_t bourse;
        std::string_view text;
    };
    static constexpr Prefix kPrefixes[] = {
        {kBourseShanghai, "SH"},        {kBourseShenzhen, "SZ"},  {kBourseHKMain, "HM"},
        {kBourseHKGem, "HE"},           {kBourseHKIndex, "HI"},   {kBourseDalian, "F1"},
        {kBourseShanghaiFutures, "F2"}, {kBourseZhengzhou, "F3"}, {kBourseFinancialFutures, "F4"},
    };
    const uint16_t bourse = getBourseTypeWithType(type);
    for (const auto& p : kPrefixes) {
        if (p.bourse == bourse) return p.text;
    }
    return {};
}

int32_t ZkCodeInfo::getFloatNumberWithType(int32_t type) {
    const uint16_t market = getMarketWithType(type);
    const uint16_t bourse = getBourseTypeWithType(type);
    const uint16_t kind = getKindWithType(type);
    const uint16_t bits = static_cast<uint16_t>(type);
    switch (market) {
        case kMarketStock:
            if (bits == 0x1102 || bits == 0x1203) return 3;
            if (kind == 9 || kind == 4 || kind == 8) return 3;
            return 2;
        case kMarketFutures:
            if (bourse == kBourseShanghaiFutures && kind == 5) return 2;
            if (bourse != kBourseFinancialFutures) return 0;
            return kind == 4 ? 2 : 1;
        case kMarketForex:
            return 4;
        case kMarketHongKong:
            return 3;
        default:
            return 2;
    }
}

int32_t ZkCodeInfo::getFloatNumberWithCodeInfo_type(std::string_view code, int32_t type) {
    const uint16_t market = getMarketWithType(type);
    const uint16_t bourse = getBourseTypeWithType(type);
    const uint16_t kind = getKindWithType(type);
    const uint16_t bits = static_cast<uint16_t>(type);
    if (market == kMarketStock) {
        if (bits == 0x1102 || bits == 0x1203) return 3;
        if (kind == 9 || kind == 4 || kind == 8) return 3;
        // Funds, repurchases and the like trade in thousandths; they are told by their codes.
        if (pf::text::utf16Length(code) < 4) return 2;
        static constexpr std::string_view kThreeDecimalHeads[] = {"13", "18", "58",
                                                                  "03", "15", "42"};
        // Code 500001 gets 3 by its 500 head, 600000 matches no head and gets 2, and 200011 gets 3
        // here only when the kind is 3.
        for (auto head : kThreeDecimalHeads) {
            if (code.starts_with(head)) return 3;
        }
        if (code.starts_with("500")) return 3;
        if (kind == 3 && code.starts_with("20")) return 3;
        return 2;
    }
    // Financial futures of kind 4 get 3 here but 2 from getFloatNumberWithType, so the two lookups
    // are not interchangeable.
    if (market == kMarketFutures && bourse == kBourseFinancialFutures) return kind == 4 ? 3 : 1;
    return getFloatNumberWithType(type);
}
