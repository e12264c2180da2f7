#pragma once

#include "platform/gfx/Geometry.h"

namespace pf {

class Window;

// The wheel drags the content under the pointer as a finger would, so that whatever scrolls
// under a finger scrolls under the wheel too: one notch is a short drag of its own finger, which
// stops where it ends.
constexpr double kWheelDragDistance = 40;
constexpr int kWheelFinger = 9;

// Turns the wheel at a window point by this many notches across and down; a notch up (a
// positive y) pulls the content down, as a finger drawn downwards does.
void turnWheel(Window& window, Point windowPoint, Point notches);

}  // namespace pf
