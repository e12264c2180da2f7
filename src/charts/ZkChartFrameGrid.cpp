/*
 * Strokes a chart's outline and its evenly spaced inner lines, each centred on a half point so
 * that a one-point stroke fills one row or column.
 */
#include "charts/ZkChartFrameGrid.h"

#include <cmath>

#include "platform/gfx/Graphics.h"

void drawChartFrameInRect_innerLine_context(const pf::Rect& r, int inner, pf::Graphics& g) {
    // Keeps the divisor inner + 1 at 1 or more.
    if (inner < 0) inner = 0;
    double left = std::trunc(r.x()), right = std::trunc(r.x() + r.width());
    for (int k = 0; k <= inner + 1; ++k) {
        // Dividing height - 1 keeps the last line inside: y 0, height 101 and inner 3 give 0.5,
        // 25.5, 50.5, 75.5 and 100.5.
        double y = std::trunc(r.y() + (r.height() - 1) * k / (inner + 1)) + 0.5;
        bool dashed = k > 0 && k < inner + 1;
        g.setLineDash(0, dashed ? std::vector<double>{1, 1} : std::vector<double>{});
        g.beginPath();
        g.moveTo({left, y});
        g.addLineTo({right, y});
        g.strokePath();
    }
    g.setLineDash(0, {});
    for (int j = 0; j <= 1; ++j) {
        double x = std::trunc(r.x() + (r.width() - 1) * j) + 0.5;
        g.beginPath();
        g.moveTo({x, std::trunc(r.y())});
        g.addLineTo({x, std::trunc(r.y() + r.height())});
        g.strokePath();
    }
}
