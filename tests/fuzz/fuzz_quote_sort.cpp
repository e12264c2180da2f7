// Reads arbitrary bytes as a general sort, a custom sort and a DDX answer, and as the sort
// request items. Whatever reads must write again to bytes that read back to the same answer, and
// a failed read must say where it stopped within the bytes.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

#include "net/ZkByteData.h"
#include "quote/ZkAnsCustomSort.h"
#include "quote/ZkAnsDDXData.h"
#include "quote/ZkAnsGeneralSort.h"
#include "quote/ZkAskCustomSort.h"
#include "quote/ZkAskGeneralSort.h"

namespace {

std::shared_ptr<ZkByteData> fresh(const ZkByteData& bytes) {
    return std::make_shared<ZkByteData>(ZkByteData::initWithByteObj(bytes));
}

void checkError(const std::optional<ZkReadError>& err, size_t size) {
    if (err && (err->offset < 0 || static_cast<uint64_t>(err->offset) > size)) std::abort();
}

void generalSort(const ZkByteData& input, size_t size) {
    ZkAnsGeneralSort first(fresh(input));
    checkError(first.readError(), size);
    const auto& rows = first.getGeneralSortData();
    if (!rows) return;
    if (!rows->empty() && 20 + rows->size() * ZkGeneralSortData::kLength != size) std::abort();
    ZkAnsGeneralSort second(fresh(ZkAnsGeneralSort::toBytes(*first.getDataHead(), *rows)));
    if (second.readError() || second.getGeneralSortData() != rows) std::abort();
}

// Floats may be NaN, so the answers compare by their wire form: writing what was read and reading
// it again must give the same bytes.
void customSort(const ZkByteData& input, size_t size) {
    ZkAnsCustomSort first(fresh(input));
    checkError(first.readError(), size);
    const auto& rows = first.getSortData();
    if (!rows) return;
    if (rows->size() * 12 > size) std::abort();
    const ZkByteData once =
        ZkAnsCustomSort::toBytes(*first.getDataHead(), first.arrFields(), *rows);
    ZkAnsCustomSort second(fresh(once));
    if (second.readError() || !second.getSortData() ||
        second.getSortSize() != first.getSortSize()) {
        std::abort();
    }
    const ZkByteData twice =
        ZkAnsCustomSort::toBytes(*second.getDataHead(), second.arrFields(), *second.getSortData());
    if (!(once == twice)) std::abort();
}

void ddx(const ZkByteData& input, size_t size) {
    ZkAnsDDXData first(fresh(input));
    checkError(first.readError(), size);
    if (!first.ddxData()) return;
    const ZkByteData once =
        ZkAnsDDXData::toBytes(*first.getDataHead(), *first.ddxData(), first.size());
    ZkAnsDDXData second(fresh(once));
    if (second.readError() || !second.ddxData()) std::abort();
    if (!(ZkAnsDDXData::toBytes(*second.getDataHead(), *second.ddxData(), second.size()) == once)) {
        std::abort();
    }
}

void requests(const ZkByteData& input) {
    ZkByteData general = ZkByteData::initWithByteObj(input);
    if (auto item = ZkAskGeneralSort::initWithStream(general)) {
        ZkByteData wire = ZkByteData::initWithByteObj(item->toByteStream());
        auto back = ZkAskGeneralSort::initWithStream(wire);
        if (!back || back->sortWord() != item->sortWord()) std::abort();
    }
    ZkByteData custom = ZkByteData::initWithByteObj(input);
    if (auto item = ZkAskCustomSort::initWithStream(custom)) {
        ZkByteData wire = ZkByteData::initWithByteObj(item->toByteStream());
        if (wire.getDatalen() != item->getLength()) std::abort();
        auto back = ZkAskCustomSort::initWithStream(wire);
        if (!back || back->getFields() != item->getFields() ||
            back->codeInfoSize() != item->codeInfoSize()) {
            std::abort();
        }
    } else if (custom.getReadCount() != 0) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return 0;
    const ZkByteData input = ZkByteData::initWith_Length(data, static_cast<int32_t>(size));
    generalSort(input, size);
    customSort(input, size);
    ddx(input, size);
    requests(input);
    return 0;
}
