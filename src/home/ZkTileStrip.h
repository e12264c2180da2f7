// What the sideways strips of tiles on the home page share: laying the tiles out in a row and
// settling a strip that shows several tiles a screen on whole tiles, never past its last screen.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

namespace zkhome {

// The tiles side by side, each `width` wide, in the strip's content; those not in it yet are
// added. The strip scrolls sideways only, by pages when `paging`.
inline void layOutTiles(pf::ScrollView& strip, const std::vector<std::shared_ptr<pf::View>>& tiles,
                        double width, double height, bool paging,
                        const std::shared_ptr<pf::ScrollViewDelegate>& delegate) {
    strip.setPagingEnabled(paging);
    strip.setContentSize({width * static_cast<double>(tiles.size()), height});
    strip.setShowsHorizontalScrollIndicator(false);
    strip.setShowsVerticalScrollIndicator(false);
    strip.setDelegate(delegate);
    strip.setCanCancelContentTouches(false);
    strip.setDecelerationRate(0.2);
    for (size_t i = 0; i < tiles.size(); ++i) {
        const auto& tile = tiles[i];
        tile->setFrame({static_cast<double>(i) * width, 0, width, tile->frame().height()});
        if (tile->superview().get() != &strip) strip.addSubview(tile);
    }
}

// A strip of `count` tiles, `perScreen` a screen, scrolled past its last screen is pulled back
// to it; true when it was not past.
inline bool pullBackFromEnd(pf::ScrollView& strip, double count, double perScreen, double width) {
    const double last = (count - perScreen) * width;
    const pf::Point offset = strip.contentOffset();
    if (offset.x <= last) return true;
    strip.setContentOffset_animated({last, offset.y}, true);
    return false;
}

// The strip settled on a whole tile: the next one once more than a screen's share of a tile is
// shown, else back to the one it starts in; past the last screen, back to it.
inline void settleOnTile(pf::ScrollView& strip, int64_t count, double perScreen, double width) {
    if (count < static_cast<int64_t>(perScreen)) return;
    const pf::Point offset = strip.contentOffset();
    if (offset.x > (static_cast<double>(count) - perScreen) * width) {
        pullBackFromEnd(strip, static_cast<double>(count), perScreen, width);
        return;
    }
    if (width <= 0) return;
    const double k = std::trunc(offset.x / width);
    const double r = offset.x - k * width;
    const double target = r > width / perScreen ? (k + 1) * width : k * width;
    strip.setContentOffset_animated({target, offset.y}, true);
}

}  // namespace zkhome
