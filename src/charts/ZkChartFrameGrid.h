#pragma once

namespace pf {
class Graphics;
struct Rect;
}  // namespace pf

// The frame of a chart area with its dashed inner grid lines, in the current stroke colour:
// solid top and bottom lines, inner lines of 1 point on and 1 off, and the two sides.
void drawChartFrameInRect_innerLine_context(const pf::Rect& r, int inner, pf::Graphics& g);
