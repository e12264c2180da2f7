/*
 * Holds the one screen object and turns rectangles between upright and interface coordinates. A
 * scale set here goes to the screen, to the images and to the desktop window in one call, so the
 * three agree. The two rectangle conversions keep no state and undo each other for the same
 * orientation.
 */
#include "platform/ui/Screen.h"

#include <numbers>

#include "platform/backend/DesktopWindow.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/Image.h"

namespace pf {

Screen& Screen::main() {
    static Screen screen;
    return screen;
}

void Screen::setScale(double scale) {
    PF_ASSERT_MAIN_THREAD();
    // Only the two scales the tablet has; anything else would give images no file to match.
    double s = scale >= 1.5 ? 2.0 : 1.0;
    main().scale_ = s;
    setImageScale(s);
    DesktopWindow::setDisplayScale(s);
}

Rect Screen::convertRect_toUpright(const Rect& r, int orientation) {
    switch (orientation) {
        case InterfaceOrientationLandscapeRight:  // the interface's top is the device's left side
            // Width and height change places: a status bar of {0, 0, 1024, 20} becomes {748, 0,
            // 20, 1024}, a strip along the right edge of the upright screen.
            return {kHeight - r.maxY(), r.x(), r.height(), r.width()};
        case InterfaceOrientationLandscapeLeft:  // its top is the device's right side
            return {r.y(), kWidth - r.maxX(), r.height(), r.width()};
        case InterfaceOrientationPortraitUpsideDown:
            return {kWidth - r.maxX(), kHeight - r.maxY(), r.width(), r.height()};
        default:
            return r;
    }
}

Rect Screen::convertRect_fromUpright(const Rect& r, int orientation) {
    switch (orientation) {
        case InterfaceOrientationLandscapeRight:
            // Undoes the same case of convertRect_toUpright: {748, 0, 20, 1024} gives y = 768 -
            // 768 = 0, and so {0, 0, 1024, 20} again.
            return {r.y(), kHeight - r.maxX(), r.height(), r.width()};
        case InterfaceOrientationLandscapeLeft:
            return {kWidth - r.maxY(), r.x(), r.height(), r.width()};
        case InterfaceOrientationPortraitUpsideDown:
            return {kWidth - r.maxX(), kHeight - r.maxY(), r.width(), r.height()};
        default:
            return r;
    }
}

double Screen::uprightToInterfaceAngle(int orientation) {
    switch (orientation) {
        case InterfaceOrientationLandscapeRight:
            return -std::numbers::pi / 2;
        case InterfaceOrientationLandscapeLeft:
            return std::numbers::pi / 2;
        case InterfaceOrientationPortraitUpsideDown:
            return std::numbers::pi;
        default:
            return 0;
    }
}

}  // namespace pf
