/*
 * Sorts a pan's final translation into left, right, up or down by its larger enabled axis, just
 * before the base class ends the gesture.
 */
#include "frame/ZkDirectionGestureRecognizer.h"

#include <cmath>

void ZkDirectionGestureRecognizer::touchesEnded(const pf::TouchSet& touches,
                                                const pf::TouchEvent& event) {
    // Decided before the pan ends, so that the actions of the end read it.
    const auto running = state();
    if (running == pf::GestureRecognizerState::Began ||
        running == pf::GestureRecognizerState::Changed) {
        const pf::Point moved = translationInView(view());
        const double dx = std::fabs(moved.x);
        const double dy = std::fabs(moved.y);
        direction_ = ZkGestureDirection::None;
        // With both axes on, a move of (-30, 30) is a tie and gives Left; an axis without movement
        // cannot win, so (0, 0) stays None.
        const bool horizontal = horizontal_ && dx > 0 && (!vertical_ || dx >= dy);
        const bool vertical = vertical_ && dy > 0 && (!horizontal_ || dy > dx);
        if (horizontal) {
            direction_ = moved.x < 0 ? ZkGestureDirection::Left : ZkGestureDirection::Right;
        } else if (vertical) {
            direction_ = moved.y < 0 ? ZkGestureDirection::Up : ZkGestureDirection::Down;
        }
    }
    pf::PanGestureRecognizer::touchesEnded(touches, event);
}
