// The X11 header's macros clash with the tree's names, so its one call lives apart.
#include <gdk/gdkx.h>

namespace pf {

bool setX11WindowScale(GdkDisplay* display, int scale) {
    if (!GDK_IS_X11_DISPLAY(display)) return false;
    gdk_x11_display_set_window_scale(display, scale);
    return true;
}

}  // namespace pf
