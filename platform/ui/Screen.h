#pragma once

#include "platform/gfx/Geometry.h"

namespace pf {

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

private:
    Screen() = default;

    double scale_ = 1;
};

}  // namespace pf
