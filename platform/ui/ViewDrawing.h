#pragma once

#include <algorithm>
#include <vector>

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

// The pieces of a picture drawn again in one pass (a window drawing where its tree changed), in
// the picture's pixels, for the drawing into g: a view is drawn only where it meets one. Outside
// such a pass (none set, or another Graphics: a look taken meanwhile) every view the clip lets
// through is drawn. Main thread only.
void setDrawnAreas(const Graphics* g, const std::vector<Rect>* areas);
// Whether a box in the picture's pixels meets a piece being drawn into g.
bool meetsDrawnAreas(const Graphics& g, const Rect& onPicture);

// A layer that clips cuts its own shadow away.
inline bool castsShadow(const View& v) {
    const Layer& l = v.layer();
    return l.shadowOpacity > 0 && !l.shadowColor.isClear() && !v.clipsToBounds();
}

}  // namespace pf::drawing
