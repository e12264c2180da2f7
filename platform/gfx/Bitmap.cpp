/*
 * Keeps a drawing surface as a cairo ARGB32 image whose size is given in points and stored in
 * pixels, the scale linking the two. The constructor makes the surface and the destructor drops
 * it; between them it travels as an untyped pointer that surfaceOf casts back. Methods that touch
 * the pixels flush the surface first, so drawing still pending in cairo is seen.
 */
#include <cairo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/gfx/Graphics.h"

namespace pf {
namespace {

int pixels(double points, double scale) {
    // NaN, infinite, zero and negative lengths give 0 pixels, so they never reach the
    // multiplication or the cast to int.
    if (!std::isfinite(points) || points <= 0) return 0;
    // A hair under a whole pixel is that pixel: 100.3 points at scale 3 is 301 pixels, not 302.
    return static_cast<int>(std::ceil(points * scale - 1e-6));
}

cairo_surface_t* surfaceOf(void* s) {
    return static_cast<cairo_surface_t*>(s);
}

}  // namespace

// A scale that is not finite and positive becomes 1, since both pixel sizes and the device scale
// depend on it.
Bitmap::Bitmap(Size size, double scale)
    : size_(size), scale_(std::isfinite(scale) && scale > 0 ? scale : 1) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels(size.width, scale_),
                                                    pixels(size.height, scale_));
    // Drawing is in points; the surface turns them into pixels.
    cairo_surface_set_device_scale(s, scale_, scale_);
    surface_ = s;
}

Bitmap::~Bitmap() {
    cairo_surface_destroy(surfaceOf(surface_));
}

int Bitmap::pixelWidth() const {
    return cairo_image_surface_get_width(surfaceOf(surface_));
}

int Bitmap::pixelHeight() const {
    return cairo_image_surface_get_height(surfaceOf(surface_));
}

Color Bitmap::colorAt(Point p) const {
    cairo_surface_t* s = surfaceOf(surface_);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return Color::clear();
    double fx = std::floor(p.x * scale_), fy = std::floor(p.y * scale_);
    // Compared as doubles, before the casts to int below, because casting a value too large for
    // int is undefined. At scale 2 the point (1.6, 0.4) reads column 3, row 0.
    if (fx < 0 || fy < 0 || fx >= pixelWidth() || fy >= pixelHeight()) return Color::clear();
    cairo_surface_flush(s);
    const unsigned char* row =
        cairo_image_surface_get_data(s) + static_cast<int>(fy) * cairo_image_surface_get_stride(s);
    // Cairo keeps ARGB32 as one native-endian 32-bit word, so copying it whole lets the shifts
    // below work on either byte order.
    uint32_t pixel;
    std::memcpy(&pixel, row + 4 * static_cast<int>(fx), sizeof pixel);
    double a = (pixel >> 24) & 0xFF;
    // Must come before the divisions by a. For a pixel 0x80400000, a is 128, red 64 / 128 = 0.5
    // and alpha 128 / 255.
    if (a == 0) return Color::clear();
    // Premultiplied in the surface.
    return Color::rgba(((pixel >> 16) & 0xFF) / a, ((pixel >> 8) & 0xFF) / a, (pixel & 0xFF) / a,
                       a / 255.0);
}

bool Bitmap::writePng(const std::string& path) const {
    cairo_surface_t* s = surfaceOf(surface_);
    cairo_surface_flush(s);
    // A picture of the screen can show the user's accounts: the file is the user's alone.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    struct stat st {};
    // The mode given to open() counts only when the file is created, so a regular file that
    // already existed is narrowed here.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd, 0600);
    auto write = [](void* closure, const unsigned char* data, unsigned int length) {
        const int out = *static_cast<int*>(closure);
        // write() may take fewer bytes than asked, so the rest is sent again; a signal's
        // interruption is retried.
        while (length > 0) {
            ssize_t n = ::write(out, data, length);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return CAIRO_STATUS_WRITE_ERROR;
            data += n;
            length -= static_cast<unsigned int>(n);
        }
        return CAIRO_STATUS_SUCCESS;
    };
    bool ok = cairo_surface_write_to_png_stream(s, write, &fd) == CAIRO_STATUS_SUCCESS;
    // close() runs first so that the descriptor is released even after a failed write, and its own
    // error also fails the call.
    return ::close(fd) == 0 && ok;
}

std::shared_ptr<Image> Bitmap::makeImage() const {
    cairo_surface_t* copy =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth(), pixelHeight());
    cairo_surface_t* source = surfaceOf(surface_);
    cairo_surface_flush(source);
    cairo_surface_flush(copy);
    // Byte for byte: painting would rescale by the source's device scale.
    const int rowBytes = 4 * pixelWidth();
    // Each surface's own stride finds its rows. A width of 0 skips the loop, so no pixel pointer
    // is used.
    for (int y = 0; rowBytes > 0 && y < pixelHeight(); ++y) {
        std::memcpy(
            cairo_image_surface_get_data(copy) + y * cairo_image_surface_get_stride(copy),
            cairo_image_surface_get_data(source) + y * cairo_image_surface_get_stride(source),
            rowBytes);
    }
    cairo_surface_mark_dirty(copy);
    // The image owns the copy through this deleter, so later drawing here does not change it.
    std::shared_ptr<void> owned(copy, [](void* p) { cairo_surface_destroy(surfaceOf(p)); });
    return std::make_shared<Image>(std::move(owned), scale_);
}

}  // namespace pf
