// Reads arbitrary bytes as a field answer; whatever reads must encode and read back to the same
// securities and values.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "net/ZkByteData.h"
#include "quote/ZkQuoteFieldAnsData.h"

namespace {

// Turns a read answer back into bytes, one row per record with its values in the order of
// getFieldIds(). A record that lacks one of those ids aborts, so this also checks that every
// record is complete.
ZkByteData encode(const ZkQuoteFieldAnsData& a) {
    std::vector<ZkQuoteFieldAnsData::Row> rows;
    for (const auto& [code, record] : a.getFieldBeans()) {
        ZkQuoteFieldAnsData::Row row{*record.codeInfo, {}};
        for (int32_t id : a.getFieldIds()) {
            auto it = record.beans.find(id);
            if (it == record.beans.end()) std::abort();
            const auto& bean = *it->second;
            row.values.push_back(bean.getStringData() ? ZkQuoteFieldValue{*bean.getStringData()}
                                                      : bean.getNumberData());
        }
        rows.push_back(std::move(row));
    }
    return ZkQuoteFieldAnsData::toBytes(*a.getDataHead(), a.getFieldIds(), rows);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return 0;
    auto body =
        std::make_shared<ZkByteData>(ZkByteData::initWith_Length(data, static_cast<int32_t>(size)));
    ZkQuoteFieldAnsData first(body);
    if (first.getError() != 0) {
        // Only an input shorter than 16 bytes may be refused, and then no record may be left
        // behind.
        if (size >= 16 || !first.getFieldBeans().empty()) std::abort();
        return 0;
    }
    if (first.getFieldIds().size() > size) std::abort();
    for (const auto& [code, record] : first.getFieldBeans()) {
        if (!record.codeInfo || record.codeInfo->getCode() != code) std::abort();
    }
    // A read error can accompany a zero getError(). Its offset may equal size, one past the last
    // byte; the sign is tested first because a negative value would turn huge in the cast.
    if (first.readError() && (first.readError()->offset < 0 ||
                              static_cast<uint64_t>(first.readError()->offset) > size)) {
        std::abort();
    }

    ZkByteData once = encode(first);
    ZkQuoteFieldAnsData second(
        std::make_shared<ZkByteData>(ZkByteData::initWith_Length(once.view())));
    if (second.readError()) std::abort();
    if (second.getFieldBeans().size() != first.getFieldBeans().size()) std::abort();
    // Compares the two encodings rather than the input, which may have been cut short.
    if (!(encode(second) == once)) std::abort();
    return 0;
}
