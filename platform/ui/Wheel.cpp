#include "platform/ui/Wheel.h"

#include "platform/ui/Window.h"

namespace pf {

void turnWheel(Window& window, Point windowPoint, Point notches) {
    if (notches.x == 0 && notches.y == 0) return;
    const Point to{windowPoint.x + notches.x * kWheelDragDistance,
                   windowPoint.y + notches.y * kWheelDragDistance};
    // The finger is held at the end before it lifts: a notch goes as far as a notch, and what
    // it scrolls does not go on with the speed of events that come all at once.
    window.touchDown(windowPoint, kWheelFinger);
    window.touchMove(to, kWheelFinger);
    window.touchMove(to, kWheelFinger);
    window.touchUp(to, kWheelFinger);
}

}  // namespace pf
