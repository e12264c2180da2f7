// The X11 header's macros clash with the tree's names, so the calls made to X11 itself live apart.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo-xlib.h>
#include <gdk/gdkx.h>

#include <algorithm>

namespace pf {

bool setX11WindowScale(GdkDisplay* display, int scale) {
    if (!GDK_IS_X11_DISPLAY(display)) return false;
    gdk_x11_display_set_window_scale(display, scale);
    return true;
}

namespace {

// The picture (32-bit native-endian ARGB) as an image of the window's display, where the window
// takes those pixels as they are: a 24- or 32-bit visual with 8-bit red, green and blue in those
// places.
bool asWindowImage(GdkWindow* window, unsigned char* data, int width, int height, int stride,
                   XImage* image) {
    if (!GDK_IS_X11_WINDOW(window) || !data || width <= 0 || height <= 0) return false;
    GdkVisual* gdkVisual = gdk_window_get_visual(window);
    const int depth = gdk_visual_get_depth(gdkVisual);
    Visual* visual = GDK_VISUAL_XVISUAL(gdkVisual);
    if ((depth != 24 && depth != 32) || visual->red_mask != 0xff0000 ||
        visual->green_mask != 0xff00 || visual->blue_mask != 0xff) {
        return false;
    }
    *image = XImage{};
    image->width = width;
    image->height = height;
    image->format = ZPixmap;
    image->data = reinterpret_cast<char*>(data);
    const int order = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? LSBFirst : MSBFirst;
    image->byte_order = order;
    image->bitmap_unit = 32;
    image->bitmap_bit_order = order;
    image->bitmap_pad = 32;
    image->depth = depth;
    image->bytes_per_line = stride;
    image->bits_per_pixel = 32;
    image->red_mask = visual->red_mask;
    image->green_mask = visual->green_mask;
    image->blue_mask = visual->blue_mask;
    return XInitImage(image) != 0;
}

// A piece cut to the picture: the window shows only what the picture has. False for nothing left.
bool cutToPicture(const int piece[4], int width, int height, int out[4]) {
    const int x = std::max(piece[0], 0), y = std::max(piece[1], 0);
    const int right = std::min(piece[0] + piece[2], width);
    const int bottom = std::min(piece[1] + piece[3], height);
    if (right <= x || bottom <= y) return false;
    out[0] = x;
    out[1] = y;
    out[2] = right - x;
    out[3] = bottom - y;
    return true;
}

}  // namespace

// Copies pieces of a picture to the window pixel for pixel, the picture's pixel (0, 0) on the
// window's, through the display's connection. A copy through cairo stages every picture in
// shared memory first, and keeps up to three window-sized segments for it (36 MiB at scale 2);
// this copy stages nothing. False, with nothing copied, where the window does not take the
// picture's pixels as they are.
bool putX11Pixels(GdkWindow* window, unsigned char* data, int width, int height, int stride,
                  const int (*pieces)[4], int count) {
    XImage image;
    if (!asWindowImage(window, data, width, height, stride, &image)) return false;
    Display* display = GDK_WINDOW_XDISPLAY(window);
    const Window xid = GDK_WINDOW_XID(window);
    GC gc = XCreateGC(display, xid, 0, nullptr);
    for (int i = 0; i < count; ++i) {
        int p[4];
        if (!cutToPicture(pieces[i], width, height, p)) continue;
        XPutImage(display, xid, gc, &image, p[0], p[1], p[0], p[1], static_cast<unsigned>(p[2]),
                  static_cast<unsigned>(p[3]));
    }
    XFreeGC(display, gc);
    XFlush(display);
    return true;
}

// The same pieces painted through cr, the toolkit's buffer for the window (a window's exposure),
// each staged in a pixmap of the display's for the moment it is painted rather than in shared
// memory of this process. unit: the window's device pixels per unit of cr.
bool paintX11Pixels(cairo_t* cr, GdkWindow* window, unsigned char* data, int width, int height,
                    int stride, const int (*pieces)[4], int count, int unit) {
    XImage image;
    if (!asWindowImage(window, data, width, height, stride, &image)) return false;
    Display* display = GDK_WINDOW_XDISPLAY(window);
    const Window xid = GDK_WINDOW_XID(window);
    Visual* visual = GDK_VISUAL_XVISUAL(gdk_window_get_visual(window));
    for (int i = 0; i < count; ++i) {
        int p[4];
        if (!cutToPicture(pieces[i], width, height, p)) continue;
        const auto w = static_cast<unsigned>(p[2]), h = static_cast<unsigned>(p[3]);
        Pixmap pixmap = XCreatePixmap(display, xid, w, h, static_cast<unsigned>(image.depth));
        GC gc = XCreateGC(display, pixmap, 0, nullptr);
        XPutImage(display, pixmap, gc, &image, p[0], p[1], 0, 0, w, h);
        XFreeGC(display, gc);
        cairo_surface_t* staged = cairo_xlib_surface_create(display, pixmap, visual, p[2], p[3]);
        cairo_surface_set_device_scale(staged, unit, unit);
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, staged, double(p[0]) / unit, double(p[1]) / unit);
        cairo_rectangle(cr, double(p[0]) / unit, double(p[1]) / unit, double(p[2]) / unit,
                        double(p[3]) / unit);
        cairo_fill(cr);
        cairo_restore(cr);
        cairo_surface_finish(staged);
        cairo_surface_destroy(staged);
        XFreePixmap(display, pixmap);
    }
    return true;
}

}  // namespace pf
