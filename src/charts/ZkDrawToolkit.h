#pragma once

#include <cstdint>
#include <string>

#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"

namespace pf {
class Font;
class Graphics;
}  // namespace pf

// Drawing utilities of the charts and the quote page: colours from colour text, the frame and
// dashed grid of a chart area. No state; main thread (inside a drawing pass).
class ZkDrawToolkit {
public:
    ZkDrawToolkit() = delete;

    // The frame of r and `inner` dashed lines between its top and bottom, in the stroke colour.
    static void drawBoundsInRect_innerLine_context(const pf::Rect& r, int inner, pf::Graphics& g);
    // "#rrggbbaa" takes its alpha from the last two digits; anything else is
    // uiColorFromString_alpha(text, 1).
    static pf::Color uiColorFromString(const std::string& text);
    // "" and "clear" give the clear colour, "#rrggbb" the colour, anything else black.
    static pf::Color uiColorFromString_alpha(const std::string& text, double alpha);

    // Truncation of a position toward zero, held to a range that any position can take, so that
    // a value no position could have never reaches an integer conversion it would overflow. Only
    // for positions: a price or other figure would be cut at 10,000.000 (int32OfDouble keeps its
    // range).
    static int truncated(double v);
    // Label `row` of a scale with `rows` steps whose line lies at y `lineY` in r: the first label
    // hangs below its line, the last stands above it, the others are centred on theirs; aligned
    // left (0), centred (1) or right, shrunk to fit r's width down to 5 points.
    static void drawScaleLabel(const std::string& text, const pf::Rect& r, double lineY,
                               int32_t row, int32_t rows, int32_t alignment, const pf::Font& font,
                               pf::Graphics& g);
};
