#pragma once

#include <algorithm>

#include "platform/gfx/Geometry.h"

// Rectangles taken through transforms and compared, for laying views out and drawing them.
namespace pf::rectmath {

// The bounding box of a rectangle taken through a transform.
inline Rect boxThrough(const AffineTransform& t, const Rect& r) {
    const Point corners[] = {t.apply({r.minX(), r.minY()}), t.apply({r.maxX(), r.minY()}),
                             t.apply({r.minX(), r.maxY()}), t.apply({r.maxX(), r.maxY()})};
    double x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
    for (const Point& c : corners) {
        x0 = std::min(x0, c.x), y0 = std::min(y0, c.y);
        x1 = std::max(x1, c.x), y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// Whether r lies within outer, give or take rounding.
inline bool within(const Rect& r, const Rect& outer) {
    constexpr double kSlack = 1e-6;
    return r.minX() >= outer.minX() - kSlack && r.minY() >= outer.minY() - kSlack &&
           r.maxX() <= outer.maxX() + kSlack && r.maxY() <= outer.maxY() + kSlack;
}

}  // namespace pf::rectmath
