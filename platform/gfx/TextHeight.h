#pragma once

#include <string_view>

#include "platform/gfx/Font.h"
#include "platform/gfx/Graphics.h"

namespace pf::textmetrics {

// A height limit worked out from a text's length (so many points a byte, or a line), raised to
// what the text takes wrapped to the width, so that it never cuts a line off or leaves a short
// text no line at all; 0 (no limit) stays.
double heightLimitForText(std::string_view text, const Font& font, double width, double limit,
                          LineBreakMode mode);

}  // namespace pf::textmetrics
