#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/ImageView.h"

class ZkMarqueeView;
class ZkMarqueeViewDelegate;
class ZkNetEvent;
class ZkPageSwitchWidgets;
namespace pf {
class Object;
class View;
}  // namespace pf

// The parts the native and the web home page build alike: the index strip, the news marquee and
// its title request. Main thread only.
namespace zkhome {

// The well-formed "first-second" entries of the comma list under a configuration key, trimmed.
std::vector<std::pair<std::string, std::string>> configPairs(const std::string& key);

// An image view showing a picture of the bundle.
std::shared_ptr<pf::ImageView> imageView(const char* name, const pf::Rect& frame);

// The most index tiles a home page's strip holds. It shows three a screen and is paged by hand:
// past four screens a tile is one no one pages to, yet each is asked and pushed all the same.
constexpr size_t kMostIndexTiles = 12;

// One tile a configured index ("home_indexs", "type-code" entries) in the strip, each tileHeight
// high; a non-empty textColor replaces the tiles' own. The last tile has no split line. Each
// index gets one tile (a second would only repeat the first), and at most kMostIndexTiles are
// made: the first entries of a longer list.
void addIndexTiles(ZkPageSwitchWidgets& strip, double tileHeight,
                   const std::string& textColor = {});

// The marquee bar along the bottom of a 1024 wide page (its background, icon and line) added to
// the parent; the marquee answers taps to the delegate.
std::shared_ptr<ZkMarqueeView> addMarquee(pf::View& parent,
                                          const std::shared_ptr<ZkMarqueeViewDelegate>& delegate);

// The marquee's title request from the sender: the "marquee" setting's "service-count", else
// 4030 and 5 titles.
std::shared_ptr<ZkNetEvent> marqueeRequest(int32_t senderId);

// Loads the titles of the sender's answer into the marquee and starts it rolling; any other
// answer, and a failure standing in for one that never came, leave the marquee alone. An answer
// without rows empties it.
void showMarqueeAnswer(ZkMarqueeView& marquee, const std::shared_ptr<ZkNetEvent>& event,
                       int32_t senderId);

// Posts the message that opens the tapped title's article; an item that is no title is ignored.
void postInfoDetail(uint32_t messageId, const std::shared_ptr<pf::Object>& item);

// Stops the strip's pushes and the marquee's roll; either may be null.
void stopStripAndMarquee(ZkPageSwitchWidgets* strip, ZkMarqueeView* marquee);

}  // namespace zkhome
