/*
 * Turns colour text into colours and picks fonts for titles. Each text overload ends in the
 * string_view one, which swaps a known name for its "#" text and then parses names and literal
 * codes along one path. Nothing is kept between calls but the name table, which is not changed
 * once built.
 */
#include "config/ZkStyle.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "platform/base/Text.h"

namespace {

struct NamedColor {
    std::string_view name;
    std::string_view text;
};

// The colour keywords of CSS 2.1, and clear.
constexpr NamedColor kNamedColors[] = {
    {"aqua", "#00FFFF"},   {"black", "#000000"},   {"blue", "#0000FF"},   {"fuchsia", "#FF00FF"},
    {"gray", "#808080"},   {"green", "#008000"},   {"lime", "#00FF00"},   {"maroon", "#800000"},
    {"navy", "#000080"},   {"olive", "#808000"},   {"orange", "#FFA500"}, {"purple", "#800080"},
    {"red", "#FF0000"},    {"silver", "#C0C0C0"},  {"teal", "#008080"},   {"white", "#FFFFFF"},
    {"yellow", "#FFFF00"}, {"clear", "#00000000"},
};

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

pf::Color red() {
    return pf::Color::rgba(1, 0, 0, 1);
}

}  // namespace

// The views returned point into string literals, so they stay valid for the life of the process.
std::optional<std::string_view> ZkStyle::colorTextOfName(std::string_view name) {
    // Built on first use; a function-local static is initialised once even with several threads.
    static const std::map<std::string_view, std::string_view> table = [] {
        std::map<std::string_view, std::string_view> t;
        for (const auto& c : kNamedColors) t.emplace(c.name, c.text);
        return t;
    }();
    const auto it = table.find(name);
    if (it == table.end()) return std::nullopt;
    return it->second;
}

pf::Color ZkStyle::uiColorFromString(const std::optional<std::string>& text) {
    if (!text) return pf::Color::clear();
    return uiColorFromString(std::string_view(*text));
}

pf::Color ZkStyle::uiColorFromString(std::string_view text) {
    if (text.empty()) return pf::Color::clear();
    // Must come before the "#" test, which would turn every name red.
    if (auto named = colorTextOfName(text)) text = *named;
    if (text.front() != '#') return red();
    // Lengths count characters as the platform's strings do (UTF-16 units), not bytes.
    const size_t length = pf::text::utf16Length(text);
    if (length != 7 && length != 9) return red();
    std::string full(text);
    // An opaque alpha gives both lengths the same four-byte layout, so the shifts below serve
    // both: "#FFA500" becomes FFA500FF, that is red 1, green 165/255, blue 0, alpha 1.
    if (length == 7) full += "FF";
    // One hexadecimal number, read up to the first character that is not a digit of it.
    uint32_t value = 0;
    for (char c : std::string_view(full).substr(1)) {
        const int d = hexDigit(c);
        if (d < 0) break;
        // At most eight digits follow the "#", so 32 bits hold them all.
        value = value << 4 | static_cast<uint32_t>(d);
    }
    return pf::Color::rgba(((value >> 24) & 0xFF) / 255.0, ((value >> 16) & 0xFF) / 255.0,
                           ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0);
}

pf::Font ZkStyle::systemFontOfSize(double size) {
    return pf::Font::fontWithName_size("STHeitiSC-Medium", size);
}

pf::Font ZkStyle::titleFontOnPicture(const pf::Color& title, double size) {
    // Weighted brightness, alpha ignored: white gives 1 and counts as light, pure red gives 0.2126
    // and counts as dark.
    const bool light = 0.2126 * title.red + 0.7152 * title.green + 0.0722 * title.blue > 0.5;
    return light ? pf::Font::boldSystemFontOfSize(std::max(size, 14.0)) : systemFontOfSize(size);
}
