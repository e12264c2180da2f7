/*
 * Provides the value types for layout and drawing: points, sizes, insets, rectangles and affine
 * transforms. Operations return new values and leave their operands alone. A rectangle may hold a
 * negative width or height; the min and max accessors put its edges in order, and containment,
 * intersection and rounding build on them. Comparisons are exact, with no tolerance for rounding.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <ostream>

// Points, sizes and rectangles in points (1/scale of a pixel), origin at the top left, y down.
namespace pf {

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
    Rect(Point o, Size s) : origin(o), size(s) {}

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    double minX() const { return std::min(origin.x, origin.x + size.width); }
    double minY() const { return std::min(origin.y, origin.y + size.height); }
    double maxX() const { return std::max(origin.x, origin.x + size.width); }
    double maxY() const { return std::max(origin.y, origin.y + size.height); }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    Point center() const { return {midX(), midY()}; }
    // A negative size counts as empty too, even though minX() and maxX() still span an area for
    // it.
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }

    // Half-open: the right and bottom edges are outside.
    bool contains(Point p) const {
        return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }
    Rect offsetBy(double dx, double dy) const {
        return {origin.x + dx, origin.y + dy, size.width, size.height};
    }
    Rect insetBy(double dx, double dy) const {
        // Insetting too far is not clamped: a width of 10 inset by 6 becomes -2, which isEmpty()
        // reports. Negative amounts grow the rectangle.
        return {origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy};
    }
    Rect inset(const EdgeInsets& e) const {
        return {origin.x + e.left, origin.y + e.top, size.width - e.left - e.right,
                size.height - e.top - e.bottom};
    }
    // The common part; an empty rectangle at the origin when there is none.
    Rect intersection(const Rect& o) const {
        double x0 = std::max(minX(), o.minX()), y0 = std::max(minY(), o.minY());
        double x1 = std::min(maxX(), o.maxX()), y1 = std::min(maxY(), o.maxY());
        // Rectangles that only touch share no area and land here. Otherwise (0, 0, 10, 10) and (5,
        // 5, 10, 10) give (5, 5, 5, 5).
        if (x1 <= x0 || y1 <= y0) return {};
        return {x0, y0, x1 - x0, y1 - y0};
    }
    bool intersects(const Rect& o) const { return !intersection(o).isEmpty(); }
    Rect unionWith(const Rect& o) const {
        // An empty operand is ignored, position included, so a default rectangle can start a
        // running union without pulling it towards the origin.
        if (isEmpty()) return o;
        if (o.isEmpty()) return *this;
        double x0 = std::min(minX(), o.minX()), y0 = std::min(minY(), o.minY());
        double x1 = std::max(maxX(), o.maxX()), y1 = std::max(maxY(), o.maxY());
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // Rounded outwards to whole points.
    Rect integral() const {
        double x0 = std::floor(minX()), y0 = std::floor(minY());
        // The size is taken from the rounded edges, not rounded itself: (0.5, 0.5, 1, 1) becomes
        // (0, 0, 2, 2), where rounding the width alone would miss the right edge.
        return {x0, y0, std::ceil(maxX()) - x0, std::ceil(maxY()) - y0};
    }

    // Compares the stored fields, so (10, 0, -10, 5) and (0, 0, 10, 5) differ although they cover
    // the same area.
    friend bool operator==(const Rect&, const Rect&) = default;
};

// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform rotation(double radians) {
        double s = std::sin(radians), co = std::cos(radians);
        // With y down, a positive angle turns clockwise on screen: a quarter turn takes (1, 0) to
        // (0, 1), just below the origin.
        return {co, s, -s, co, 0, 0};
    }
    static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Exact, so a rotation by a full turn can fail this through rounding in the sine.
    bool isIdentity() const { return *this == AffineTransform{}; }
    // This transform, then o.
    AffineTransform concat(const AffineTransform& o) const {
        // Order matters: a scale by 2 and then a translation by 10 takes x = 1 to 12, while the
        // other order gives 22.
        return {a * o.a + b * o.c,       a * o.b + b * o.d,       c * o.a + d * o.c,
                c * o.b + d * o.d,       tx * o.a + ty * o.c + o.tx, tx * o.b + ty * o.d + o.ty};
    }
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The inverse; the identity when the transform cannot be inverted.
    AffineTransform inverted() const {
        double det = a * d - b * c;
        // Keeps the divisions below away from a zero or tiny determinant. Very small scales fall
        // here too: 1e-7 both ways has determinant 1e-14.
        if (std::fabs(det) < 1e-12) return {};
        // The translation is undone through the inverted matrix: for scale 2 and tx 10, the new tx
        // is -20 / 4 = -5, so 12 maps back to 6 - 5 = 1.
        return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det,
                (b * tx - a * ty) / det};
    }
    friend bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const Point& p) {
    return os << "(" << p.x << ", " << p.y << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Size& s) {
    return os << "(" << s.width << " x " << s.height << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}

}  // namespace pf
