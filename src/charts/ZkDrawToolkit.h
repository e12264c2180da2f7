#pragma once

#include <string>

#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"

namespace pf {
class Graphics;
}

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
};
