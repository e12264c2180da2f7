#pragma once

#include <string>

#include "platform/ui/GestureRecognizer.h"

// Which way a finished pan went.
enum class ZkGestureDirection { None, Left, Right, Up, Down };

// A pan that, when it ends, reports the direction it mostly went in (a tie counts as horizontal).
// Horizontal and vertical detection can each be switched off; with one axis off, the pan's
// movement along the other decides, and with both off every pan reports None. Read the direction
// in the actions when the state is Ended, or afterwards. Main thread only.
class ZkDirectionGestureRecognizer : public pf::PanGestureRecognizer {
public:
    using pf::PanGestureRecognizer::PanGestureRecognizer;

    std::string className() const override { return "ZkDirectionGestureRecognizer"; }

    bool horizontalDetectionEnabled() const { return horizontal_; }
    void setHorizontalDetectionEnabled(bool enabled) { horizontal_ = enabled; }
    bool verticalDetectionEnabled() const { return vertical_; }
    void setVerticalDetectionEnabled(bool enabled) { vertical_ = enabled; }

    // The direction of the last finished pan; None before any.
    ZkGestureDirection direction() const { return direction_; }

    void touchesEnded(const pf::TouchSet& touches, const pf::TouchEvent& event) override;

private:
    bool horizontal_ = true;
    bool vertical_ = true;
    ZkGestureDirection direction_ = ZkGestureDirection::None;
};
