// Reads arbitrary bytes as a real-time answer; whatever reads must encode and read back to the
// same records, and never hold more records than the bytes could carry.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

#include "net/ZkByteData.h"
#include "quote/ZkAnswerRealtime.h"

namespace {

ZkByteData encode(const ZkAnswerRealtime& a) {
    return ZkAnswerRealtime::toBytes(*a.getDataHead(), a.getRealTimeDatas(), a.getReserved());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return 0;
    auto body =
        std::make_shared<ZkByteData>(ZkByteData::initWith_Length(data, static_cast<int32_t>(size)));
    ZkAnswerRealtime first(body);
    if (first.getError() != 0) {
        if (size >= 16 || !first.getRealTimeDatas().empty()) std::abort();
        return 0;
    }
    const auto& records = first.getRealTimeDatas();
    if (first.getSize() != records.size()) std::abort();
    // The head and the two counts, as far as the body holds them.
    const size_t fixed = std::min<size_t>(size, 20);
    if (records.size() > (size - fixed) / 32) std::abort();
    int64_t used = static_cast<int64_t>(fixed);
    for (const auto& r : records) {
        if (!r || !r->getCodeInfo() || !r->getOtherData()) std::abort();
        used += r->getLength();
    }
    if (used > static_cast<int64_t>(size)) std::abort();
    if (first.readError() && (first.readError()->offset < 0 ||
                              static_cast<uint64_t>(first.readError()->offset) > size)) {
        std::abort();
    }

    ZkByteData once = encode(first);
    ZkAnswerRealtime second(std::make_shared<ZkByteData>(ZkByteData::initWith_Length(once.view())));
    if (second.getRealTimeDatas().size() != records.size()) std::abort();
    if (!(encode(second) == once)) std::abort();
    return 0;
}
