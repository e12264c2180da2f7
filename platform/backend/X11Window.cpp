// The X11 header's macros clash with the tree's names, so the calls made to X11 itself live apart.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkx.h>

namespace pf {

bool setX11WindowScale(GdkDisplay* display, int scale) {
    if (!GDK_IS_X11_DISPLAY(display)) return false;
    gdk_x11_display_set_window_scale(display, scale);
    return true;
}

// Copies pieces of a picture to the window pixel for pixel, the picture's pixel (0, 0) on the
// window's, through the display's connection. A copy through cairo stages every picture in
// shared memory first, and keeps up to three window-sized segments for it (36 MiB at scale 2);
// this copy stages nothing. The picture is 32-bit native-endian ARGB; the window must take those
// pixels as they are (a 24- or 32-bit visual with 8-bit red, green and blue in those places),
// or nothing is copied and false tells the caller to paint it otherwise.
bool putX11Pixels(GdkWindow* window, unsigned char* data, int width, int height, int stride,
                  const int (*pieces)[4], int count) {
    if (!GDK_IS_X11_WINDOW(window) || !data || width <= 0 || height <= 0) return false;
    GdkVisual* gdkVisual = gdk_window_get_visual(window);
    const int depth = gdk_visual_get_depth(gdkVisual);
    Visual* visual = GDK_VISUAL_XVISUAL(gdkVisual);
    if ((depth != 24 && depth != 32) || visual->red_mask != 0xff0000 ||
        visual->green_mask != 0xff00 || visual->blue_mask != 0xff) {
        return false;
    }
    XImage image{};
    image.width = width;
    image.height = height;
    image.format = ZPixmap;
    image.data = reinterpret_cast<char*>(data);
    const int order = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? LSBFirst : MSBFirst;
    image.byte_order = order;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = order;
    image.bitmap_pad = 32;
    image.depth = depth;
    image.bytes_per_line = stride;
    image.bits_per_pixel = 32;
    image.red_mask = visual->red_mask;
    image.green_mask = visual->green_mask;
    image.blue_mask = visual->blue_mask;
    if (!XInitImage(&image)) return false;
    Display* display = GDK_WINDOW_XDISPLAY(window);
    const Window xid = GDK_WINDOW_XID(window);
    GC gc = XCreateGC(display, xid, 0, nullptr);
    for (int i = 0; i < count; ++i) {
        // Each piece cut to the picture: the window shows only what the picture has.
        int x = pieces[i][0], y = pieces[i][1];
        int right = pieces[i][0] + pieces[i][2], bottom = pieces[i][1] + pieces[i][3];
        x = x < 0 ? 0 : x;
        y = y < 0 ? 0 : y;
        right = right > width ? width : right;
        bottom = bottom > height ? height : bottom;
        if (right <= x || bottom <= y) continue;
        XPutImage(display, xid, gc, &image, x, y, x, y, static_cast<unsigned>(right - x),
                  static_cast<unsigned>(bottom - y));
    }
    XFreeGC(display, gc);
    XFlush(display);
    return true;
}

}  // namespace pf
