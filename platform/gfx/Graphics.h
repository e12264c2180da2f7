#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Image.h"

namespace pf {

enum class TextAlignment { Left, Center, Right };
enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

// A pixel image of ARGB pixels that Graphics draws into: the screen's frame, a snapshot.
class Bitmap {
public:
    // Size in points; the pixels are size × scale.
    Bitmap(Size size, double scale = 1);
    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    Size size() const { return size_; }
    double scale() const { return scale_; }
    int pixelWidth() const;
    int pixelHeight() const;
    // The colour of the pixel under a point (in points), unpremultiplied; clear outside.
    Color colorAt(Point p) const;
    // A PNG file readable by the user alone (0600).
    bool writePng(const std::string& path) const;
    // A copy of the pixels as an image of the same scale (a snapshot of what was drawn).
    std::shared_ptr<Image> makeImage() const;
    // The cairo_surface_t* (for platform/ only).
    void* nativeSurface() const { return surface_; }

private:
    Size size_;
    double scale_;
    void* surface_;
};

// Drawing over Cairo and Pango, in points. One per drawing pass; one thread.
class Graphics {
public:
    explicit Graphics(Bitmap& target);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    void saveGState();
    void restoreGState();
    void translate(double dx, double dy);
    void scale(double sx, double sy);
    void rotate(double radians);
    void concat(const AffineTransform& t);
    // User space to the bitmap's points.
    AffineTransform currentTransform() const;
    // Everything drawn until the matching endTransparencyLayer() is composited with this alpha.
    void beginTransparencyLayer(double alpha);
    void endTransparencyLayer();

    void setFillColor(const Color& c);
    void setStrokeColor(const Color& c);
    void setLineWidth(double w);
    void setLineDash(double phase, const std::vector<double>& lengths);
    // A shadow for what is drawn next, until restoreGState (colour, offset, blur radius). The
    // offset is in points on the bitmap, y down, whatever the transform; inside a transparency
    // layer the layer casts the shadow as a whole when it ends.
    void setShadow(Size offset, double blur, const Color& color);

    // Paths.
    void beginPath();
    void moveTo(Point p);
    void addLineTo(Point p);
    void addCurveTo(Point c1, Point c2, Point end);
    // Angles in radians, 0 along +x; with y pointing down, growing angles turn clockwise on
    // screen. clockwise true runs from start to end that way (cairo_arc), false the other way
    // (cairo_arc_negative): from 0 to pi/2 clockwise is the quarter below and right of centre.
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    void addRect(const Rect& r);
    void addRoundedRect(const Rect& r, double radius);
    void addEllipseInRect(const Rect& r);
    void closePath();
    void strokePath();
    void fillPath();
    // Intersects the clip with the current path (and clears the path).
    void clip();
    void clipToRect(const Rect& r);
    Rect clipBoundingBox() const;

    // These leave the current path alone.
    void fillRect(const Rect& r);
    void strokeRect(const Rect& r);
    // Makes the rectangle transparent again.
    void clearRect(const Rect& r);
    // Colours at locations 0..1 along start→end, extended past both ends.
    void drawLinearGradient(const std::vector<Color>& colors, const std::vector<double>& locations,
                            Point start, Point end);

    // Scaled into the rectangle; a stretchable image keeps its caps. Faded by alpha (0..1).
    void drawImage(const Image& image, const Rect& r, double alpha = 1);
    // Tiles the image from the given origin over the rectangle.
    void drawTiledImage(const Image& image, const Rect& r, Point origin);

    // Text in the fill colour, the point being the top left of the first line. Returns the size
    // drawn (nothing, for an empty text), the same as textmetrics gives.
    Size drawTextAtPoint(std::string_view text, Point p, const Font& font);
    // One line at p, at most width wide, cut by the mode.
    Size drawTextAtPoint_forWidth(std::string_view text, Point p, double width, const Font& font,
                                  LineBreakMode mode);
    // One line, shrunk down to minFontSize to fit the width, then cut by the mode; *actualSize
    // receives the size used.
    Size drawTextAtPoint_forWidth_minFontSize(std::string_view text, Point p, double width,
                                              const Font& font, double minFontSize,
                                              double* actualSize, LineBreakMode mode);
    // Wrapped within the rectangle's width (by character for CharWrap, by word otherwise),
    // aligned, from its top; only lines that fit the height entirely are drawn, and for the
    // truncating modes the last of them is ellipsized.
    Size drawTextInRect(std::string_view text, const Rect& r, const Font& font, LineBreakMode mode,
                        TextAlignment alignment);

    // The cairo_t* (for platform/ only).
    void* nativeContext() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Text measurement, the same numbers the drawing uses; deterministic across runs and machines.
namespace textmetrics {
// One line, unconstrained.
Size sizeWithFont(std::string_view text, const Font& font);
// One line cut to width by the mode.
Size sizeWithFont_forWidth(std::string_view text, const Font& font, double width,
                           LineBreakMode mode);
// Wrapped to the width, at most the height (0: no limit).
Size sizeWithFont_constrainedToSize(std::string_view text, const Font& font, Size constraint,
                                    LineBreakMode mode);
// The size a single line shrinks to (not below minFontSize) to fit width.
double fittingFontSize(std::string_view text, const Font& font, double width, double minFontSize);
}  // namespace textmetrics

}  // namespace pf
