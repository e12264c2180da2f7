// Reads arbitrary bytes as a trend answer and as a lead answer. Whatever reads must be whole
// points that write and read back to the same points and the same real-time record, and a failed
// read must say where it stopped within the bytes.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

#include "net/ZkByteData.h"
#include "quote/ZkAnsLeadData.h"
#include "quote/ZkAnsTrendData.h"

namespace {

std::shared_ptr<ZkByteData> fresh(const ZkByteData& bytes) {
    return std::make_shared<ZkByteData>(ZkByteData::initWithByteObj(bytes));
}

// Records compare by their wire form, so that NaN amounts compare equal to themselves.
bool sameRecord(const ZkBaseRealtimeData* a, const ZkBaseRealtimeData* b) {
    if (!a || !b) return a == b;
    ZkByteData wa = ZkByteData::initWithSize(0);
    ZkByteData wb = ZkByteData::initWithSize(0);
    a->writeTo(wa);
    b->writeTo(wb);
    return wa == wb;
}

void checkError(const std::optional<ZkReadError>& err, size_t size) {
    if (err && (err->offset < 0 || static_cast<uint64_t>(err->offset) > size)) std::abort();
}

void trend(const ZkByteData& input, size_t size) {
    ZkAnsTrendData first(fresh(input));
    checkError(first.readError(), size);
    const auto& points = first.getPriceVolItems();
    if (first.getSize() != static_cast<int32_t>(points.size())) std::abort();
    if (!points.empty() && 44 + points.size() * ZkPricevolItme::kLength > size) std::abort();
    if (!first.getOtherData()) {
        if (!points.empty() || first.getRealTimeData()) std::abort();
        return;
    }
    // An answer that ended inside the block of a known market has no record to write back.
    const auto& key = first.getDataHead()->getPrivateKey();
    const int32_t codeType = key ? key->getCodeType() : 0;
    if (!first.getRealTimeData() && ZkAnsTrendData::createRecordWithType(codeType)) return;
    ZkAnsTrendData second(fresh(ZkAnsTrendData::toBytes(*first.getDataHead(), *first.getOtherData(),
                                                        first.getRealTimeData().get(), points)));
    if (second.readError() || second.getPriceVolItems() != points) std::abort();
    if (!sameRecord(second.getRealTimeData().get(), first.getRealTimeData().get())) std::abort();
}

void lead(const ZkByteData& input, size_t size) {
    ZkAnsLeadData first(fresh(input));
    checkError(first.readError(), size);
    if (!first.getDatas().empty() && 100 + first.getDatas().size() * 16 > size) std::abort();
    if (!first.getRealData()) {
        if (!first.getDatas().empty()) std::abort();
        return;
    }
    ZkAnsLeadData second(fresh(
        ZkAnsLeadData::toBytes(*first.getDataHead(), first.getRealData().get(), first.getDatas())));
    if (second.readError() || second.getDatas() != first.getDatas()) std::abort();
    if (!sameRecord(second.getRealData().get(), first.getRealData().get())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return 0;
    const ZkByteData input = ZkByteData::initWith_Length(data, static_cast<int32_t>(size));
    trend(input, size);
    lead(input, size);
    return 0;
}
