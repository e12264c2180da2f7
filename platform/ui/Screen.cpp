#include "platform/ui/Screen.h"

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
}

}  // namespace pf
