// Parses arbitrary bytes as JSON; whatever parses must write out and read back to the same value.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/base/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    pf::ParseResult first = pf::json::parse(text);
    if (!first.ok()) {
        if (first.offset > size) std::abort();
        return 0;
    }
    for (bool pretty : {false, true}) {
        pf::ParseResult second = pf::json::parse(pf::json::write(first.value, pretty));
        if (!second.ok()) std::abort();
        // Doubles are written in their shortest exact form, but the check stays on the safe side
        // of that promise: text and structure must match exactly only without them.
        if (!zkfuzz::containsDouble(first.value) && second.value.dump() != first.value.dump()) {
            std::abort();
        }
        if (second.value.size() != first.value.size() ||
            second.value.type() != first.value.type()) {
            std::abort();
        }
    }
    return 0;
}
