#pragma once

#include <memory>
#include <string>

#include "platform/gfx/Image.h"
#include "platform/ui/NavigationBar.h"

// The frame's top bar: the platform's navigation bar drawing one image stretched over its whole
// area instead of its own background. Main thread only.
class ZkNavigationBar : public pf::NavigationBar {
public:
    // Loads "topbar_bgd" as the background image.
    explicit ZkNavigationBar(const pf::Rect& frame = {});
    static std::shared_ptr<ZkNavigationBar> initWithFrame(const pf::Rect& frame);

    std::string className() const override { return "ZkNavigationBar"; }

    // Draws backgroundImage() (the platform bar's property) over the whole bar; none draws no
    // background at all. A new image shows at the next redraw.
    void drawRect(pf::Graphics& g, const pf::Rect& rect) override;
};
