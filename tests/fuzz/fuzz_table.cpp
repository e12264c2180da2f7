// Reads arbitrary bytes as a column table; whatever reads must pack and read back to the same
// columns and the same cells.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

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
    first.beforeFirst();
    second.beforeFirst();
    while (first.nextRow()) {
        if (!second.nextRow()) std::abort();
        for (int32_t i = 0; i < first.getColumnCount(); ++i) {
            if (second.getStringWithIndex(i) != first.getStringWithIndex(i)) std::abort();
        }
    }
    return 0;
}
