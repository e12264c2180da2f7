/*
 * Encodes and decodes the character set word and a list of market types with its count in front.
 * Types enter the list through addMarketType, whose cap keeps the size within the signed 16-bit
 * count that toByteStream writes.
 */
#include "quote/ZkReqSimpleInit.h"

#include <limits>

#include "quote/ZkQuoteCodec.h"

namespace {
// The count travels in 16 bits.
constexpr size_t kMaxTypes = std::numeric_limits<int16_t>::max();
}  // namespace

std::shared_ptr<ZkReqSimpleInit> ZkReqSimpleInit::initWithStream(ZkByteData& stream,
                                                                 ZkReadError* error) {
    auto fail = [&](const char* reason) -> std::shared_ptr<ZkReqSimpleInit> {
        if (error) *error = ZkReadError{reason, stream.getReadCount()};
        return nullptr;
    };
    if (!ZkQuoteCodec::hasBytes(stream, 4)) return fail("initialisation item cut short");
    auto item = init();
    item->setCharset(ZkQuoteCodec::getI16(stream));
    const int16_t count = ZkQuoteCodec::getI16(stream);
    // Three types need 6 more bytes. Testing them before the loop means that no partly filled item
    // is returned. A zero or negative count skips both the test and the loop and gives an item
    // without types.
    if (count > 0 && !ZkQuoteCodec::hasBytes(stream, int64_t{count} * 2)) {
        return fail("market types cut short");
    }
    for (int16_t i = 0; i < count; ++i) item->addMarketType(ZkQuoteCodec::getI16(stream));
    return item;
}

void ZkReqSimpleInit::addMarketType(int32_t type) {
    // Types past 32767 are dropped without notice; one more would make the count negative when it
    // is cast.
    if (marketTypes_.size() >= kMaxTypes) return;
    marketTypes_.push_back(static_cast<int16_t>(type));
    marketTypeCount_ = static_cast<int32_t>(marketTypes_.size());
}

int32_t ZkReqSimpleInit::getLength() const {
    return 4 + 2 * static_cast<int32_t>(marketTypes_.size());
}

ZkByteData ZkReqSimpleInit::toByteStream() const {
    ZkByteData out = ZkByteData::initWithSize(getLength());
    ZkQuoteCodec::putI16(out, chartSet_);
    ZkQuoteCodec::putI16(out, static_cast<int16_t>(marketTypes_.size()));
    for (int16_t type : marketTypes_) ZkQuoteCodec::putI16(out, type);
    return out;
}
