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
    // The font of a title drawn in `title` on one of the trade pages' coloured button pictures
    // (red, green, blue): a light title reads on them only as large text, so it is bold, at
    // 14 points or more; a dark one is the standard font.
    static pf::Font titleFontOnPicture(const pf::Color& title, double size = 16);

    // The colour text of one of the 18 colour names ("red", "clear", …; exact case), or none.
    static std::optional<std::string_view> colorTextOfName(std::string_view name);
};

// Text colours that read at 4.5:1 or more on the surface they are drawn on: the market's reds,
// greens, ambers and greys, lifted towards white on the dark surfaces and towards black on the
// light ones, their hues kept. Charts draw lines and bars in their own colours.
namespace ZkTextColour {
// The quote lists' rows, plain (#3A3A3E) and selected (#264B84).
inline constexpr const char* kRowRise = "#ECACB3";
inline constexpr const char* kRowFall = "#88CD88";
inline constexpr const char* kRowAmount = "#F1AF6E";
inline constexpr const char* kRowCode = "#BCBCBC";
// The quote page's panes (#1C1C1C to #221E1E); its falls and values read as they are.
inline constexpr const char* kPaneRise = "#DA5F6D";
inline constexpr const char* kPaneFall = "#50B550";
inline constexpr const char* kPaneValues = "#E77300";
// The index ticker and the home's index tiles (#1E1E1E to #333338).
inline constexpr const char* kStripRise = "#FF6E6E";
inline constexpr const char* kStripSteady = "#9C9C9C";
inline constexpr const char* kTileRise = "#EF4A4A";
inline constexpr const char* kTileFall = "#109C05";
// The A/H grid's light cells (#CAD9E1, #D9E0E3; its fixed columns #CCC9C9), where the rows'
// colours do not read: an unchanged price in the grid's own black.
inline constexpr const char* kGridRise = "#B00000";
inline constexpr const char* kGridFall = "#006600";
inline constexpr const char* kGridFlat = "#000000";
// A title on the light green "query_btn" picture, where white does not read.
inline constexpr const char* kOnQueryButton = "#000000";
// The trade pages and the settings (#E6E6E6 to white).
inline constexpr const char* kFormRise = "#CF0000";
inline constexpr const char* kFormFall = "#007700";
inline constexpr const char* kFormCaption = "#666565";
inline constexpr const char* kFormAmber = "#7D6400";
inline constexpr const char* kFormHint = "#717171";
}  // namespace ZkTextColour
