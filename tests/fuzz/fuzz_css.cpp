// Loads arbitrary bytes as a style sheet and reads every colour text it holds. Every block and
// item that loads must come back through the lookup, and every colour must be a valid one.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/ZkCssProc.h"
#include "config/ZkStyle.h"
#include "platform/base/Text.h"

namespace {

void checkColor(const pf::Color& c) {
    for (double v : {c.red, c.green, c.blue, c.alpha}) {
        if (!(v >= 0 && v <= 1)) std::abort();
    }
}

bool isTrimmedText(const std::string& s, std::string_view forbidden) {
    return s.find_first_of(forbidden) == std::string::npos && pf::text::trim(s) == s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    checkColor(ZkStyle::uiColorFromString(text));

    auto sheet = ZkCssProc::initWithCSSText(text);
    for (const auto& [name, items] : sheet->source()) {
        if (name.empty() || !isTrimmedText(name, "{}")) std::abort();
        for (const auto& [key, value] : items) {
            if (key.empty() || !isTrimmedText(key, "{}:;") || !isTrimmedText(value, "{}:;"))
                std::abort();
            checkColor(ZkStyle::uiColorFromString(value));
            // A name with a comma cannot be looked up: the comma separates block names.
            if (name.find(',') != std::string::npos) continue;
            const std::optional<std::string> found = sheet->valueOfCSS_forKey(name, key);
            if (!found) std::abort();
            std::string expected = value;
            if (ZkCssProc::isColorKey(key)) {
                if (auto named = ZkStyle::colorTextOfName(value)) expected = *named;
            }
            if (*found != expected) std::abort();
        }
    }
    // The whole text as a list of block names and as a key must not upset the lookup.
    const std::string all(text);
    if (auto v = sheet->valueOfCSS_forKey(all, all)) checkColor(ZkStyle::uiColorFromString(*v));
    return 0;
}
