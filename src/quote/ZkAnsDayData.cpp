/*
 * Turns the K-line answer into bars and back. The constructor reads the count, then asks the bar
 * class for one bar at a time until the count is met or the bytes run out. Reader and writer spell
 * out the field order separately, so a change to one needs the same change in the other.
 */
#include "quote/ZkAnsDayData.h"

#include <algorithm>
#include <iterator>

#include "platform/base/Text.h"
#include "quote/ZkQuoteCodec.h"

namespace {

using C = ZkQuoteCodec;

// Builds the number by shifts, so neither the host's byte order nor the alignment of p matters:
// bytes 10 27 00 00 (hex) give 10000.
uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

std::optional<ZkStockCompdayDataex> ZkStockCompdayDataex::initWithStream(ZkByteData& stream) {
    if (!C::hasBytes(stream, kLength)) return std::nullopt;
    // Bars come by the thousand; decoding from the bytes in place keeps a long history cheap.
    const uint8_t* p = stream.getOffset();
    ZkStockCompdayDataex bar;
    bar.date_ = le32(p);
    bar.openPrice_ = le32(p + 4);
    bar.maxPrice_ = le32(p + 8);
    bar.minPrice_ = le32(p + 12);
    bar.closePrice_ = le32(p + 16);
    bar.money_ = le32(p + 20);
    bar.total_ = le32(p + 24);
    bar.nationalDebtRatio_ = static_cast<int32_t>(le32(p + 28));
    // The raw reads above leave the cursor where it was; without this step the next call would
    // decode the same bar again.
    stream.MoveOffset(kLength);
    return bar;
}

void ZkStockCompdayDataex::writeTo(ZkByteData& out) const {
    const uint32_t fields[] = {
        date_,       openPrice_, maxPrice_, minPrice_,
        closePrice_, money_,     total_,    static_cast<uint32_t>(nationalDebtRatio_)};
    uint8_t bytes[kLength];
    for (size_t i = 0; i < std::size(fields); ++i) {
        for (size_t k = 0; k < 4; ++k)
            bytes[4 * i + k] = static_cast<uint8_t>(fields[i] >> (8 * k));
    }
    out.write_count(bytes, kLength);
}

ZkAnsDayData::ZkAnsDayData(std::shared_ptr<ZkByteData> stream) : ZkAnswerData(std::move(stream)) {
    ZkByteData& in = *getStream();
    if (!bodyHolds(4, "bar count cut short", readError_)) return;
    const int32_t declared = C::getI32(in);
    if (declared < 0) {
        // The count has been consumed, so stepping back 4 puts the error at its first byte.
        readError_ =
            ZkReadError{pf::text::format("negative bar count %d", declared), in.getReadCount() - 4};
        return;
    }
    // The count is the server's word; the bytes that came decide what is kept.
    bars_.reserve(C::recordsThatFit(in, declared, ZkStockCompdayDataex::kLength));
    for (int32_t i = 0; i < declared; ++i) {
        auto bar = ZkStockCompdayDataex::initWithStream(in);
        // With 70 bytes left and 3 declared, two bars take 64 and the third finds 6: the message
        // says 2 of 3.
        if (!bar) {
            readError_ = ZkReadError{pf::text::format("answer holds %d of %d bars", i, declared),
                                     in.getReadCount()};
            return;
        }
        bars_.push_back(*bar);
    }
}

ZkByteData ZkAnsDayData::toBytes(const ZkQuoteDatahead& head,
                                 const std::vector<ZkStockCompdayDataex>& bars) {
    ZkByteData out =
        ZkByteData::initWithSize(ZkQuoteDatahead::kLength + 4 +
                                 static_cast<int32_t>(bars.size()) * ZkStockCompdayDataex::kLength);
    head.writeTo(out);
    C::putI32(out, static_cast<int32_t>(bars.size()));
    for (const auto& bar : bars) bar.writeTo(out);
    return out;
}
