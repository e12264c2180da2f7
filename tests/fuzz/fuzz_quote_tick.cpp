// Reads arbitrary bytes as a tick answer and as the tick request item. Whatever reads must be
// whole ticks whose volumes and marks come out the same when written and read again, and a failed
// read must say where it stopped within the bytes.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

#include "net/ZkByteData.h"
#include "quote/ZkAnsTickData.h"
#include "quote/ZkReqLimitTickData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return 0;
    const ZkByteData input = ZkByteData::initWith_Length(data, static_cast<int32_t>(size));
    ZkAnsTickData first(std::make_shared<ZkByteData>(ZkByteData::initWithByteObj(input)));
    const auto& err = first.readError();
    if (err && (err->offset < 0 || static_cast<uint64_t>(err->offset) > size)) std::abort();
    if (first.getData().has_value() != (first.getError() == 0)) std::abort();
    if (const auto& ticks = first.getData()) {
        if (!ticks->empty() && 20 + ticks->size() * ZkStockTickData::kLength > size) std::abort();
        for (const auto& t : *ticks) {
            if (&t != &ticks->front() && t.getBuyOrSell() != ZkStockTickData::kBuy &&
                t.getBuyOrSell() != ZkStockTickData::kSell) {
                std::abort();
            }
        }
        ZkAnsTickData second(std::make_shared<ZkByteData>(
            ZkByteData::initWithByteObj(ZkAnsTickData::toBytes(*first.getDataHead(), *ticks))));
        if (second.readError() || second.getData() != first.getData()) std::abort();
    }

    ZkByteData ask = ZkByteData::initWithByteObj(input);
    if (auto item = ZkReqLimitTickData::initWithStream(ask)) {
        ZkByteData wire = ZkByteData::initWithByteObj(item->toByteStream());
        auto back = ZkReqLimitTickData::initWithStream(wire);
        if (!back || back->getCount() != item->getCount() ||
            back->getAlignment() != item->getAlignment()) {
            std::abort();
        }
    }
    return 0;
}
