// Reads arbitrary bytes as a column table; whatever reads must stay within the table bounds, pack
// and read back to the same columns and the same cells, and keep its first rows when told to.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

#include "net/ZkAnswerBounds.h"
#include "net/ZkBusinessTable.h"
#include "net/ZkByteData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return 0;
    ZkByteData bytes = ZkByteData::initWith_Length(data, static_cast<int32_t>(size));
    ZkBusinessTable first(0, 0);
    if (!first.unpack(bytes)) {
        const auto& err = first.readError();
        if (!err || err->offset < 0 || static_cast<uint64_t>(err->offset) > size) std::abort();
        if (first.getColumnCount() != 0 || first.getRowCount() != 1) std::abort();
        return 0;
    }
    auto packed = first.pack();
    if (!packed) {
        // Only a table without columns packs to nothing, and such a table has no rows.
        if (first.getColumnCount() != 0 || first.getRowCount() != 1) std::abort();
        return 0;
    }
    ZkBusinessTable second(0, 0);
    if (!second.unpack(*packed)) std::abort();
    if (packed->getReadCount() != packed->getDatalen()) std::abort();
    if (second.getColumnCount() != first.getColumnCount()) std::abort();
    if (second.getRowCount() != first.getRowCount()) std::abort();
    for (int32_t i = 0; i < first.getColumnCount(); ++i) {
        if (second.getColumnName(i) != first.getColumnName(i) ||
            second.getColumnType(i) != first.getColumnType(i) ||
            second.getColumnLength(i) != first.getColumnLength(i) ||
            second.getColumnPrecision(i) != first.getColumnPrecision(i)) {
            std::abort();
        }
    }
    if (static_cast<int64_t>(first.getRowCount()) - 1 >
        ZkAnswerBounds::kMaxTableCells / std::max(first.getColumnCount(), 1)) {
        std::abort();
    }
    // A reader that keeps its first rows sees those rows as they came, and no others.
    ZkBusinessTable kept(0, 0);
    ZkByteData again = ZkByteData::initWithByteObj(*packed);
    if (!kept.unpack(again)) std::abort();
    const int32_t keep = size > 0 ? data[0] % 8 : 0;
    kept.keepFirstRows(keep);
    if (kept.getRowCount() != std::min(first.getRowCount(), keep + 1)) std::abort();
    first.beforeFirst();
    second.beforeFirst();
    while (first.nextRow()) {
        if (!second.nextRow()) std::abort();
        const bool inKept = kept.nextRow();
        if (inKept != (first.getRow() <= keep)) std::abort();
        for (int32_t i = 0; i < first.getColumnCount(); ++i) {
            if (second.getStringWithIndex(i) != first.getStringWithIndex(i)) std::abort();
            if (inKept && kept.getStringWithIndex(i) != first.getStringWithIndex(i)) std::abort();
        }
    }
    return 0;
}
