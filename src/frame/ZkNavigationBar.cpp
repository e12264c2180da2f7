#include "frame/ZkNavigationBar.h"

#include "config/ZkConfigration.h"
#include "platform/gfx/Graphics.h"

ZkNavigationBar::ZkNavigationBar(const pf::Rect& frame) : pf::NavigationBar(frame) {
    setBackgroundImage(ZkConfigration::getImgFile("topbar_bgd"));
}

std::shared_ptr<ZkNavigationBar> ZkNavigationBar::initWithFrame(const pf::Rect& frame) {
    return std::make_shared<ZkNavigationBar>(frame);
}

void ZkNavigationBar::drawRect(pf::Graphics& g, const pf::Rect& rect) {
    (void)rect;
    // The image replaces the platform's background; without one the bar draws nothing itself.
    if (const auto& image = backgroundImage()) {
        g.drawImage(*image, {0, 0, bounds().width(), bounds().height()});
    }
}
