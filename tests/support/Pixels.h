#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/gfx/Graphics.h"

// Pixel checks shared by the drawing tests.
namespace pf::gfxtest {

inline bool near(const Color& a, const Color& b, double tolerance) {
    if (a.alpha == 0 && b.alpha == 0) return true;
    return std::fabs(a.red - b.red) <= tolerance && std::fabs(a.green - b.green) <= tolerance &&
           std::fabs(a.blue - b.blue) <= tolerance && std::fabs(a.alpha - b.alpha) <= tolerance;
}

// The pixel under p is the expected colour, within tolerance in each component.
inline testing::AssertionResult pixelIs(const Bitmap& bitmap, Point p, const Color& expected,
                                        double tolerance = 0.02) {
    Color c = bitmap.colorAt(p);
    if (near(c, expected, tolerance)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "at " << p << ": " << c << ", expected " << expected;
}

// Pixels in r (in points, sampled at each pixel's centre) with ink on them: alpha above half.
inline int inkedPixels(const Bitmap& bitmap, const Rect& r) {
    int n = 0;
    double step = 1 / bitmap.scale();
    for (double y = r.minY() + step / 2; y < r.maxY(); y += step) {
        for (double x = r.minX() + step / 2; x < r.maxX(); x += step) {
            if (bitmap.colorAt({x, y}).alpha > 0.5) ++n;
        }
    }
    return n;
}

// The leftmost and rightmost inked columns in r, in points; {-1, -1} when nothing is inked.
inline std::pair<double, double> inkedColumns(const Bitmap& bitmap, const Rect& r) {
    double first = -1, last = -1;
    double step = 1 / bitmap.scale();
    for (double x = r.minX() + step / 2; x < r.maxX(); x += step) {
        for (double y = r.minY() + step / 2; y < r.maxY(); y += step) {
            if (bitmap.colorAt({x, y}).alpha > 0.5) {
                if (first < 0) first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

// A PNG of one colour, size in points at the given scale.
inline bool writeSolidPng(const std::string& path, Size size, double scale, const Color& color) {
    Bitmap bitmap(size, scale);
    {
        Graphics g(bitmap);
        g.setFillColor(color);
        g.fillRect({{0, 0}, size});
    }
    return bitmap.writePng(path);
}

}  // namespace pf::gfxtest
