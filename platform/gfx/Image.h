#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/base/Object.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"

namespace pf {

// An image loaded from PNG, with the scale of the file it came from ("@2x" is 2), and the caps of
// a stretchable image. Immutable once made; any thread. A file's bytes are read when the image
// is made and its size from its header; its pixels are decoded when first drawn, since a launch
// makes far more images than it draws (a body that does not decode then draws as nothing, and
// says so once on stderr).
class Image : public Object {
public:
    // By name in the bundle folder: a bare name gets ".png", and on a screen of scale 2 the "@2x"
    // file is preferred when it exists. None when no file is found or it does not start as a PNG.
    static std::shared_ptr<Image> imageNamed(const std::string& name);
    static std::shared_ptr<Image> imageWithContentsOfFile(const std::string& path);
    // An image of the given size in points filled by nothing (for tests and generated images).
    static std::shared_ptr<Image> blank(Size size, double scale = 1);

    // In points: pixel size / scale.
    Size size() const;
    double scale() const { return scale_; }
    int pixelWidth() const;
    int pixelHeight() const;

    // A stretchable copy: the left and top caps stay, the middle stretches (the right cap is
    // width - left - 1, the bottom cap height - top - 1, as the platform defines it). A cap of 0
    // gives that direction no caps: the image scales whole along it.
    std::shared_ptr<Image> stretchableImageWithLeftCapWidth_topCapHeight(int left, int top) const;
    // A stretchable copy with the given caps in points; the part between them stretches.
    std::shared_ptr<Image> resizableImageWithCapInsets(EdgeInsets insets) const;
    bool isStretchable() const { return stretchable_; }
    const EdgeInsets& capInsets() const { return caps_; }

    // The cairo_surface_t* behind it (for platform/gfx only), decoded on the first call.
    void* nativeSurface() const;
    // The cairo_surface_t* to tile it with (for platform/gfx only): a narrow picture repeated
    // across to some hundreds of pixels, which tiles to the same pixels in far fewer pieces;
    // other pictures their own surface.
    void* tileSurface() const;
    // The colour of every pixel when all are one opaque colour (a plain bar kept as a picture),
    // so that tiling it can be a fill of that colour that hides what lies under it; else none.
    // Decodes the pixels on the first call.
    std::optional<Color> uniformOpaqueColor() const;

    // Over decoded pixels: a cairo_surface_t, released with cairo_surface_destroy.
    Image(std::shared_ptr<void> surface, double scale);
    // The pixels, or the file bytes they come from: shared by an image and its stretchable copies.
    struct Pixels;
    Image(std::shared_ptr<Pixels> pixels, double scale);

private:
    std::shared_ptr<Pixels> pixels_;
    double scale_ = 1;
    bool stretchable_ = false;
    EdgeInsets caps_;
};

// The scale images are chosen for (the screen's); 1 or 2.
void setImageScale(double scale);
double imageScale();

}  // namespace pf
