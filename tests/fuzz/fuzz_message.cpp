// Reads arbitrary bytes as a message; whatever reads must pack and read back to the same tags.
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <string>

#include "net/ZkByteData.h"
#include "net/ZkEsbMessage.h"
#include "platform/base/Text.h"

namespace {

// Local tags stay with the client: packing leaves them out.
bool isLocalTag(const std::string& key) {
    int n = pf::text::intValue(key);
    return n < 0 || (n >= 101 && n <= 198);
}

std::map<std::string, std::string> sentText(const ZkEsbMessage& m) {
    std::map<std::string, std::string> out;
    for (const auto& [key, value] : m.textTags()) {
        if (!isLocalTag(key)) out[key] = value;
    }
    return out;
}

std::map<std::string, std::string> sentRaw(const ZkEsbMessage& m) {
    std::map<std::string, std::string> out;
    for (const auto& [key, value] : m.rawTags()) {
        if (!isLocalTag(key)) out[key] = std::string(value->view());
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return 0;
    ZkByteData bytes = ZkByteData::initWith_Length(data, static_cast<int32_t>(size));
    ZkEsbMessage first;
    if (!first.unpack_CharSet(&bytes, pf::kEncodingUtf8)) {
        const auto& err = first.readError();
        if (!err || err->offset < 0 || static_cast<uint64_t>(err->offset) > size) std::abort();
        return 0;
    }
    // An inflated body is not packed back deflated: its bytes differ by design. It never holds
    // more than the bound.
    if (first.getIntegerTag("43") > 0) {
        const auto& body = first.body();
        if (!body || body->getDatalen() > ZkEsbMessage::kMaxInflatedSize) std::abort();
        return 0;
    }

    ZkByteData packed = ZkByteData::initWithSize(0);
    first.pack_CharSet(packed, pf::kEncodingUtf8);
    ZkEsbMessage second;
    if (!second.unpack_CharSet(&packed, pf::kEncodingUtf8)) std::abort();
    if (sentText(second) != sentText(first)) std::abort();
    if (sentRaw(second) != sentRaw(first)) std::abort();
    if (second.mobileReservedDict() != first.mobileReservedDict()) std::abort();
    return 0;
}
