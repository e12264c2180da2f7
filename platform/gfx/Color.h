/*
 * Carries a colour as a plain value: four unpremultiplied components and, optionally, a shared
 * image to tile. The factories do not clamp their input, and withAlpha changes a copy.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>

namespace pf {

class Image;

// A colour with components 0..1, or a pattern that tiles an image.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 0;
    std::shared_ptr<Image> pattern;  // when set, the image tiled from the origin of the view

    static Color rgba(double r, double g, double b, double a = 1.0) { return {r, g, b, a, {}}; }
    // 0xRRGGBB, opaque.
    static Color hex(uint32_t rgb, double a = 1.0) {
        // 0xFF8000 gives red 1, green 128 / 255 and blue 0.
        return rgba(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0,
                    a);
    }
    static Color white(double w, double a = 1.0) { return rgba(w, w, w, a); }
    static Color patternImage(std::shared_ptr<Image> image) {
        // Opaque black stays underneath, so a null image yields plain black.
        Color c = rgba(0, 0, 0, 1);
        c.pattern = std::move(image);
        return c;
    }
    static Color clear() { return {}; }
    static Color black() { return rgba(0, 0, 0); }

    Color withAlpha(double a) const {
        Color c = *this;
        c.alpha = a;
        return c;
    }
    // A pattern counts as visible whatever the alpha.
    bool isClear() const { return alpha <= 0 && !pattern; }

    friend bool operator==(const Color& x, const Color& y) {
        // Patterns compare by pointer: two images with equal pixels still make different colours.
        return x.red == y.red && x.green == y.green && x.blue == y.blue && x.alpha == y.alpha &&
               x.pattern == y.pattern;
    }
};

inline std::ostream& operator<<(std::ostream& os, const Color& c) {
    return os << "rgba(" << c.red << ", " << c.green << ", " << c.blue << ", " << c.alpha
              << (c.pattern ? ", pattern" : "") << ")";
}

}  // namespace pf
