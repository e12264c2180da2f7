#pragma once

#include "platform/gfx/Geometry.h"

namespace pf {

// The way up the interface is drawn, as the status bar reports it; the two landscape ones are
// named after the side of the home button.
enum InterfaceOrientation : int {
    InterfaceOrientationPortrait = 1,
    InterfaceOrientationPortraitUpsideDown = 2,
    InterfaceOrientationLandscapeRight = 3,
    InterfaceOrientationLandscapeLeft = 4,
};

// The tablet's screen: 1024 × 768 points in landscape, with a 20-point status bar at the top. The
// scale (1 or 2 pixels per point) is chosen once at start, before any window is made. Main thread
// only.
class Screen {
public:
    static constexpr double kWidth = 1024;
    static constexpr double kHeight = 768;
    static constexpr double kStatusBarHeight = 20;

    static Screen& main();
    // Sets the scale of the main screen and of the images chosen by name ("@2x" on 2).
    static void setScale(double scale);

    Rect bounds() const { return {0, 0, kWidth, kHeight}; }
    // The screen less the status bar.
    Rect applicationFrame() const {
        return {0, kStatusBarHeight, kWidth, kHeight - kStatusBarHeight};
    }
    double scale() const { return scale_; }

    // The tablet reports the key window's coordinates, the keyboard's frame and the status bar's
    // frame in the screen's upright coordinates (the device held with its home button at the
    // bottom), however the interface is turned; the stand-in's windows and the keyboard's
    // notifications use the interface's own coordinates. These turn a rectangle between the two
    // for an orientation. In landscape the upright screen is 768 wide and 1024 high, so a width
    // and an x there measure the interface's height and y; in the two portrait orientations the
    // stand-in's screen stands as it is (upside down: turned by a half).
    static Rect convertRect_toUpright(const Rect& rect, int orientation);
    static Rect convertRect_fromUpright(const Rect& rect, int orientation);
    // The rotation (radians, about the view's centre, as a view transform takes it) that turns a
    // view drawn in upright coordinates into the interface's.
    static double uprightToInterfaceAngle(int orientation);

private:
    Screen() = default;

    double scale_ = 1;
};

}  // namespace pf
