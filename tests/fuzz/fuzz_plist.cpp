// Parses arbitrary bytes as an XML property list and as a strings file. Whatever parses as a
// property list must write out and read back to a value of the same shape.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FuzzSupport.h"
#include "platform/base/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);

    pf::ParseResult first = pf::plist::parse(text);
    if (first.ok()) {
        std::string xml = pf::plist::toXml(first.value);
        pf::ParseResult second = pf::plist::parse(xml);
        if (!second.ok()) std::abort();
        if (second.value.type() != first.value.type() || second.value.size() != first.value.size())
            std::abort();
        // NaN never equals itself: compare exactly only without doubles.
        if (!zkfuzz::containsDouble(first.value) && !(second.value == first.value)) std::abort();
    } else if (first.offset > size || !first.value.isNull()) {
        std::abort();
    }

    pf::ParseResult strings = pf::plist::parseStrings(text);
    if (strings.ok()) {
        if (!strings.value.isDictionary()) std::abort();
        for (const auto& [key, value] : strings.value.asDictionary()) {
            if (!value.isText()) std::abort();
        }
    } else if (strings.offset > size || strings.error.empty()) {
        std::abort();
    }
    return 0;
}
