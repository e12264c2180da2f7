// Reads arbitrary bytes as an investment data answer and as its request. Whatever reads must be
// whole points that write and read back to the same points, and a failed read must say where it
// stopped within the bytes.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

#include "net/ZkByteData.h"
#include "quote/ZkAnsInvestData.h"
#include "quote/ZkQuoteInvestData.h"

// One input goes through two checks in turn, the answer and then the request, and an abort is the
// only sign of failure. The answer side parses, bounds the points by the input size and, if the
// answer carries no error, encodes the points under the parsed head and parses them again. The
// request side copies the parsed fields into a new request, packs it and compares what reads back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return 0;
    auto body =
        std::make_shared<ZkByteData>(ZkByteData::initWith_Length(data, static_cast<int32_t>(size)));
    ZkQuoteInvestData first(body);
    const auto& err = first.readError();
    // The sign is tested first, so the unsigned cast only sees offsets from zero up. An offset
    // equal to size passes, as when reading stops at the very end.
    if (err && (err->offset < 0 || static_cast<uint64_t>(err->offset) > size)) std::abort();
    const auto& points = first.getResultInvestDayData();
    if (points.size() * ZkInvestDayData::kLength > size) std::abort();
    if (first.ansData()->getError() == 0) {
        auto again = std::make_shared<ZkByteData>(ZkByteData::initWithByteObj(
            ZkAnsInvestData::toBytes(points, *first.ansData()->getDataHead())));
        ZkQuoteInvestData second(again);
        if (second.readError() || second.getResultInvestDayData().size() != points.size()) {
            std::abort();
        }
        // The sizes were found equal above, so one index serves both lists.
        for (size_t i = 0; i < points.size(); ++i) {
            if (!(*second.getResultInvestDayData()[i] == *points[i])) std::abort();
        }
    }

    ZkReadError reqErr;
    auto item = ZkQuoteInvestData::readRequest(*body, &reqErr);
    if (item) {
        auto request = ZkQuoteInvestData::init();
        request->setCodeInfo(item->codeInfo());
        request->setPeriod(item->period());
        request->setBegin(item->begin());
        request->setCount(item->count());
        request->setCycle(item->cycle());
        auto back = ZkQuoteInvestData::readRequest(*request->pack());
        // The two negations compare only whether code info is present, which lets the later
        // isEqual dereference both sides.
        if (!back || back->period() != item->period() || back->begin() != item->begin() ||
            back->count() != item->count() || back->cycle() != item->cycle() ||
            !back->codeInfo() != !item->codeInfo()) {
            std::abort();
        }
        if (item->codeInfo() && !back->codeInfo()->isEqual(*item->codeInfo())) std::abort();
    } else if (reqErr.reason.empty()) {
        std::abort();
    }
    return 0;
}
