// Reads arbitrary bytes as a K-line answer and as the K-line request item. Whatever reads must be
// whole bars that write and read back to the same bars, and a failed read must say where it
// stopped within the bytes.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

#include "net/ZkByteData.h"
#include "quote/ZkAnsDayData.h"
#include "quote/ZkReqDayData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return 0;
    const ZkByteData input = ZkByteData::initWith_Length(data, static_cast<int32_t>(size));
    ZkAnsDayData first(std::make_shared<ZkByteData>(ZkByteData::initWithByteObj(input)));
    const auto& err = first.readError();
    if (err && (err->offset < 0 || static_cast<uint64_t>(err->offset) > size)) std::abort();
    const size_t bars = first.getData().size();
    if (20 + bars * ZkStockCompdayDataex::kLength > size && bars > 0) std::abort();
    if (first.getError() == 0) {
        ZkAnsDayData second(std::make_shared<ZkByteData>(ZkByteData::initWithByteObj(
            ZkAnsDayData::toBytes(*first.getDataHead(), first.getData()))));
        if (second.readError() || second.getData() != first.getData()) std::abort();
    }

    ZkByteData ask = ZkByteData::initWithByteObj(input);
    if (auto item = ZkReqDayData::initWithStream(ask)) {
        ZkByteData wire = ZkByteData::initWithByteObj(item->toByteStream());
        auto back = ZkReqDayData::initWithStream(wire);
        if (!back || back->getDay() != item->getDay() || back->getPeriod() != item->getPeriod() ||
            back->getBeginPosition() != item->getBeginPosition()) {
            std::abort();
        }
    } else if (size >= ZkReqDayData::kLength) {
        std::abort();
    }
    return 0;
}
