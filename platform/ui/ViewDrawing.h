#pragma once

#include <algorithm>

#include "platform/gfx/Geometry.h"
#include "platform/ui/View.h"

// What laying views out, drawing them and finding where they draw share: rectangles taken
// through transforms and compared, and whether a view casts a shadow.
namespace pf::drawing {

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

// A layer that clips cuts its own shadow away.
inline bool castsShadow(const View& v) {
    const Layer& l = v.layer();
    return l.shadowOpacity > 0 && !l.shadowColor.isClear() && !v.clipsToBounds();
}

}  // namespace pf::drawing
