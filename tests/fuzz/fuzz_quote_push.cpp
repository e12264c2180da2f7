// Reads arbitrary bytes as both pushed bodies, real-time records and capital flow; whatever reads
// must encode and read back to the same records.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

#include "net/ZkByteData.h"
#include "quote/ZkCapitalFlowData.h"
#include "quote/ZkQuoteAutoPush.h"

namespace {

// Both pushed bodies are put through the same cycle: parse, bound the record count by the input
// size, encode, parse that encoding and encode once more. The two encodings are compared with each
// other, not with the input, so input bytes that the records do not carry cannot fail the check.
// copyOf gives each reader its own ZkByteData and leaves the first encoding at hand for the
// comparison.
std::shared_ptr<ZkByteData> copyOf(const ZkByteData& bytes) {
    return std::make_shared<ZkByteData>(ZkByteData::initWith_Length(bytes.view()));
}

void checkRealtimePush(const std::shared_ptr<ZkByteData>& body, size_t size) {
    ZkQuoteAutoPush first(body);
    const auto& records = first.getAutoPushData();
    if (first.hasAutoPushData() != !records.empty()) std::abort();
    if (first.getType() != ZkQuoteAutoPush::kTypeRealtime && !records.empty()) std::abort();
    // The division rounds down, so 100 bytes allow at most 3 records.
    if (records.size() > size / 32) std::abort();
    if (!records.empty() && first.getSize() != records.size()) std::abort();
    // The return comes after the checks above, so a body of another type has already been shown to
    // hold no records.
    if (first.getType() != ZkQuoteAutoPush::kTypeRealtime) return;

    ZkByteData once = ZkQuoteAutoPush::toBytes(records);
    ZkQuoteAutoPush second(copyOf(once));
    if (second.getAutoPushData().size() != records.size()) std::abort();
    if (!(ZkQuoteAutoPush::toBytes(second.getAutoPushData()) == once)) std::abort();
}

void checkCapitalFlow(const std::shared_ptr<ZkByteData>& body, size_t size) {
    ZkCapitalFlowData first(body);
    const auto& records = first.getDatalist();
    if (records.size() > size / ZkCapitalFlowStruct::kLength) std::abort();
    // A negative announced size is clamped to 0, so -5 permits only an empty list. Fewer records
    // than announced are accepted.
    if (static_cast<int32_t>(records.size()) > std::max<int32_t>(first.getSize(), 0)) std::abort();
    // The bounds above hold for error answers too; only the round trip needs an error of 0.
    if (first.getError() != 0) return;

    ZkByteData once =
        ZkCapitalFlowData::toBytes(*first.getDataHead(), records, first.getAlignment());
    ZkCapitalFlowData second(copyOf(once));
    if (second.getDatalist().size() != records.size() || second.readError()) std::abort();
    if (!(ZkCapitalFlowData::toBytes(*second.getDataHead(), second.getDatalist(),
                                     second.getAlignment()) == once)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return 0;
    const auto bytes = ZkByteData::initWith_Length(data, static_cast<int32_t>(size));
    checkRealtimePush(copyOf(bytes), size);
    checkCapitalFlow(copyOf(bytes), size);
    return 0;
}
