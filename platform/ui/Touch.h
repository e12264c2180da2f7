#pragma once

#include <memory>
#include <vector>

#include "platform/gfx/Geometry.h"

namespace pf {

class View;
class Window;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger on the screen, from touch-down to lift. Locations are kept in window coordinates.
class Touch {
public:
    Point locationInView(const View* view) const;  // nullptr: in the window
    Point previousLocationInView(const View* view) const;
    TouchPhase phase() const { return phase_; }
    int tapCount() const { return tapCount_; }
    // When the touch last changed, in pf::Clock seconds since 1970 (pf::now()).
    double timestamp() const { return timestamp_; }
    // The view the touch began in; it receives every event of the touch.
    std::shared_ptr<View> view() const { return view_.lock(); }
    std::shared_ptr<Window> window() const { return window_.lock(); }

    // For the event source (backend, test driver).
    Point windowLocation_;
    Point previousWindowLocation_;
    TouchPhase phase_ = TouchPhase::Began;
    int tapCount_ = 1;
    double timestamp_ = 0;
    std::weak_ptr<View> view_;
    std::weak_ptr<Window> window_;
};

using TouchSet = std::vector<std::shared_ptr<Touch>>;

// The touches of one delivery: every touch on the window's screen, and the time of the change.
struct TouchEvent {
    TouchSet allTouches;
    double timestamp = 0;
};

}  // namespace pf
