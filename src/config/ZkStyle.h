#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"

// Colour text to colour, and the client's standard font. No state; any thread.
class ZkStyle {
public:
    // "#RRGGBB" (opaque) or "#RRGGBBAA", either case, or one of the named colours. The empty or
    // missing text is clear; any other text is red, so that a malformed colour stands out.
    static pf::Color uiColorFromString(const std::optional<std::string>& text);
    static pf::Color uiColorFromString(std::string_view text);
    static pf::Color uiColorFromString(const std::string& text) {
        return uiColorFromString(std::string_view(text));
    }
    static pf::Color uiColorFromString(const char* text) {
        return uiColorFromString(std::string_view(text ? text : ""));
    }

    // The standard font, "STHeitiSC-Medium", at size points.
    static pf::Font systemFontOfSize(double size);

    // The colour text of one of the 18 colour names ("red", "clear", …; exact case), or none.
    static std::optional<std::string_view> colorTextOfName(std::string_view name);
};
