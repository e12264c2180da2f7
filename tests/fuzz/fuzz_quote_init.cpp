// Reads arbitrary bytes as a market initialisation answer and as its request. Whatever reads must
// be whole records that write and read back to the same records, and a failed read must say
// where it stopped within the bytes.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

#include "net/ZkByteData.h"
#include "quote/ZkAnsSimpleSecuInit.h"
#include "quote/ZkQuoteSimpleInitPacket.h"

namespace {

// Counts as the writer announces them: the list sizes.
void normalise(const ZkAnsSimpleSecuInit::MarketList& markets) {
    for (const auto& market : markets) {
        market->setCount(static_cast<int32_t>(market->secuTypeList().size()));
        for (const auto& type : market->secuTypeList())
            type->setTypeTimeSize(type->wireTimeCount());
    }
}

void checkAnswer(const uint8_t* data, size_t size) {
    auto body =
        std::make_shared<ZkByteData>(ZkByteData::initWith_Length(data, static_cast<int32_t>(size)));
    ZkQuoteSimpleInitPacket first(body);
    const auto& err = first.readError();
    if (err && (err->offset < 0 || static_cast<uint64_t>(err->offset) > size)) std::abort();
    if (first.answer()->getError() != 0) {
        if (!err || first.getMarketsSize() != 0) std::abort();
        return;
    }
    // Every market costs at least its fixed part, so a lying count cannot make more.
    if (static_cast<size_t>(first.getMarketsSize()) * ZkSimpleSecuMarketData::kFixedLength > size) {
        std::abort();
    }
    normalise(first.markets());
    auto again = std::make_shared<ZkByteData>(ZkByteData::initWithByteObj(
        ZkAnsSimpleSecuInit::toBytes(first.markets(), *first.answer()->getDataHead())));
    ZkQuoteSimpleInitPacket second(again);
    if (second.readError()) std::abort();
    if (second.getMarketsSize() != first.getMarketsSize()) std::abort();
    for (int32_t i = 0; i < first.getMarketsSize(); ++i) {
        if (!(*second.markets()[i] == *first.markets()[i])) std::abort();
    }
}

void checkRequest(const uint8_t* data, size_t size) {
    ZkByteData body = ZkByteData::initWith_Length(data, static_cast<int32_t>(size));
    ZkReadError err;
    auto item = ZkQuoteSimpleInitPacket::readRequest(body, &err);
    if (!item) {
        if (err.reason.empty() || err.offset < 0 || static_cast<uint64_t>(err.offset) > size) {
            std::abort();
        }
        return;
    }
    auto packet = ZkQuoteSimpleInitPacket::init();
    packet->setCharset(static_cast<uint16_t>(item->chartSet()));
    for (int16_t type : item->marketTypes()) packet->addMarketType(type);
    auto back = ZkQuoteSimpleInitPacket::readRequest(*packet->pack());
    if (!back || back->chartSet() != item->chartSet() ||
        back->marketTypes() != item->marketTypes()) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return 0;
    checkAnswer(data, size);
    checkRequest(data, size);
    return 0;
}
