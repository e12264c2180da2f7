/*
 * Helpers for drawing charts: a frame with inner lines, colours read from text, and scale labels
 * fitted to a width. Colour text that carries its own alpha is split and handed to the function
 * that takes alpha separately. Label positions pass through truncated, so they are whole and
 * bounded.
 */
#include "charts/ZkDrawToolkit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/base/Text.h"
#include "platform/gfx/Graphics.h"

namespace {

// The hexadecimal number at the head of text; 0 when it starts with no digit.
unsigned long hexValue(const std::string& text) {
    return text.empty() ? 0 : std::strtoul(text.c_str(), nullptr, 16);
}

}  // namespace

void ZkDrawToolkit::drawBoundsInRect_innerLine_context(const pf::Rect& r, int inner,
                                                       pf::Graphics& g) {
    // Saved so that the caller's own dash pattern comes back at the end.
    g.saveGState();
    double left = std::trunc(r.minX());
    double right = std::trunc(r.minX() + r.width());
    for (int k = 0; k <= inner + 1; ++k) {
        double y = std::trunc(r.minY() + (r.height() - 1) * k / (inner + 1)) + 0.5;
        bool solid = k == 0 || k == inner + 1;
        if (solid) {
            g.setLineDash(0, {});
        } else {
            g.setLineDash(0, {1, 1});
        }
        g.beginPath();
        g.moveTo({left, y});
        g.addLineTo({right, y});
        g.strokePath();
    }
    g.setLineDash(0, {});
    for (int j = 0; j <= 1; ++j) {
        double x = std::trunc(r.minX() + (r.width() - 1) * j) + 0.5;
        g.beginPath();
        g.moveTo({x, std::trunc(r.minY())});
        g.addLineTo({x, std::trunc(r.minY() + r.height())});
        g.strokePath();
    }
    g.restoreGState();
}

pf::Color ZkDrawToolkit::uiColorFromString(const std::string& text) {
    // Nine characters are six colour digits and two of alpha: "#FF000080" is red at 128 / 255,
    // about 0.5.
    if (text.size() == 9 && text[0] == '#') {
        double alpha = static_cast<double>(hexValue(text.substr(7, 2)) % 256) / 255.0;
        return uiColorFromString_alpha(text.substr(0, 7), alpha);
    }
    return uiColorFromString_alpha(text, 1.0);
}

// Empty text and "clear" ignore alpha, and so does the black returned for text in no known form.
// Fewer than six digits are read as one number, so "#FF" is 255, pure blue.
pf::Color ZkDrawToolkit::uiColorFromString_alpha(const std::string& text, double alpha) {
    if (text.empty() || pf::text::equalsIgnoreCase(text, "clear")) return pf::Color::clear();
    if (text[0] == '#' && text.size() < 8) {
        unsigned long v = hexValue(text.substr(1));
        return pf::Color::rgba(static_cast<double>((v / 65536) % 256) / 255.0,
                               static_cast<double>((v / 256) % 256) / 255.0,
                               static_cast<double>(v % 256) / 255.0, alpha);
    }
    return pf::Color::black();
}

int ZkDrawToolkit::truncated(double v) {
    // Converting a NaN or a value outside int's range is undefined, hence this test and the clamp.
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::clamp(v, -1.0e7, 1.0e7));
}

void ZkDrawToolkit::drawScaleLabel(const std::string& text, const pf::Rect& r, double lineY,
                                   int32_t row, int32_t rows, int32_t alignment,
                                   const pf::Font& font, pf::Graphics& g) {
    // The width, the minimum size of 5 and the truncation mode must stay the same as in the draw
    // call below, or the measured size no longer fits the text drawn.
    double fs = pf::textmetrics::fittingFontSize(text, font, r.width(), 5);
    pf::Size size = pf::textmetrics::sizeWithFont_forWidth(text, font.withSize(fs), r.width(),
                                                           pf::LineBreakMode::TruncateHead);
    double tw = size.width, th = size.height;
    // Adding 0.1 keeps a sum that rounding left just under a whole number, such as 19.9999, from
    // losing a point.
    int x = alignment == 0   ? truncated(r.x() + 0.1)
            : alignment == 1 ? truncated(r.x() + (r.width() - tw) / 2 + 0.1)
                             : truncated(r.x() + r.width() - tw + 0.1);
    // The first label hangs below its line, the last stands above it and the others are centred.
    // With lineY 100, th 14 and fs 12, y is 98, 87 and 93.
    int y = row == 0      ? truncated(lineY - (th - fs + 1) / 2)
            : row == rows ? truncated(lineY - (th + fs - 1) / 2)
                          : truncated(lineY - th / 2);
    double used = 0;
    g.drawTextAtPoint_forWidth_minFontSize(text, {static_cast<double>(x), static_cast<double>(y)},
                                           r.width(), font, 5, &used,
                                           pf::LineBreakMode::TruncateHead);
}
