// The paged strip's layout and settling without quotes: tile widths, paging for one tile per
// width, the settling threshold of a third of a tile and the pull back from past the last screen.
#include "home/ZkPageSwitchWidgets.h"

#include <gtest/gtest.h>

#include "home/ZkColumnBar.h"
#include "home/ZkExponentScrollWidgets.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "support/ScopedManualClock.h"

namespace {

// The default width is 3 * 249, so three tiles to a width come out whole. Tiles are created 248
// wide and placed by the strip 249 apart. showView comes after the last tile has been added, as
// the layout covers the tiles present by then.
std::shared_ptr<ZkPageSwitchWidgets> strip(double n, size_t tiles, double width = 747) {
    auto s = ZkPageSwitchWidgets::initWithScreenNum_splitScreenNum({0, 0, width, 100}, n);
    for (size_t i = 0; i < tiles; ++i)
        s->addUIView(ZkExponentScrollWidgets::initWithCode_code_type({0, 0, 248, 100},
                                                                     "C" + std::to_string(i), 0));
    s->showView();
    return s;
}

// Where a drag that ended at the offset without deceleration comes to rest.
double settleFrom(pf::UiDriver& driver, ZkPageSwitchWidgets& s, double x) {
    // The offset is set by hand and the end of the drag reported straight to the delegate method;
    // two seconds then let the settling animation finish.
    s.setContentOffset({x, 0});
    s.scrollViewDidEndDragging_willDecelerate(s, false);
    driver.advance(2);
    return s.contentOffset().x;
}

class ZkPageSwitchWidgetsTest : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse: the clock is in place before the
    // window, and the driver refers to the window, so it must follow it.
    zktest::ScopedManualClock clock;
    std::shared_ptr<pf::Window> window = pf::Window::create();
    pf::UiDriver driver{*window};
};

TEST_F(ZkPageSwitchWidgetsTest, LaysOutEqualTilesAndPagesOnlyForOnePerWidth) {
    auto three = strip(3, 5);
    EXPECT_FALSE(three->isPagingEnabled());
    EXPECT_DOUBLE_EQ(three->contentSize().width, 5 * 249.0);
    EXPECT_DOUBLE_EQ(three->views()[2]->frame().x(), 2 * 249.0);
    EXPECT_EQ(three->pageControl()->superview(), nullptr);
    auto one = strip(1, 3);
    EXPECT_TRUE(one->isPagingEnabled());
    EXPECT_EQ(one->pageControl()->superview(), one);
    EXPECT_EQ(one->pageControl()->numberOfPages(), 3);
    // The page control is 15 high and sits at the bottom of the 100 high strip, hence y = 85.
    EXPECT_EQ(one->pageControl()->frame(), pf::Rect(0, 85, 747, 15));
    one->setContentOffset({100, 0});
    EXPECT_TRUE(!one->endOfScroll(*one));
    auto none = strip(3, 0);
    EXPECT_DOUBLE_EQ(none->contentSize().width, 0);
    EXPECT_TRUE(none->getAutoPushDataWithPushType(101).empty());
    none->sendRequest();  // nothing to ask
    EXPECT_EQ(none->sendEventID(), ZkPageSwitchWidgets::kNoRequest);
}

TEST_F(ZkPageSwitchWidgetsTest, SettlesOnWholeTilesByAThirdOfATile) {
    auto s = strip(3, 5);
    // A third of a tile is 83: 80 falls back to 0, while 84 past the first tile goes on to the
    // second and 82 does not. Five tiles end at 5 * 249 - 747 = 498, so 700 is pulled back there.
    for (const auto& [from, to] : {std::pair{100.0, 249.0},
                                   {80.0, 0.0},
                                   {249 + 84.0, 498.0},
                                   {249 + 82.0, 249.0},
                                   {700.0, 498.0}}) {
        EXPECT_DOUBLE_EQ(settleFrom(driver, *s, from), to) << from;
    }
    // Fewer tiles than fit: nothing moves.
    auto few = strip(3, 2);
    // Two tiles take 498 of the 747 points, so there is no whole tile to settle on and the offset
    // stays.
    EXPECT_DOUBLE_EQ(settleFrom(driver, *few, 100), 100);
}

TEST_F(ZkPageSwitchWidgetsTest, TheShortcutBarSettlesByTheSameRule) {
    auto bar = ZkColumnBar::initWithScreenNum_splitScreenNum({0, 0, 744, 40}, 8);
    EXPECT_DOUBLE_EQ(bar->scrollView()->frame().width(), 694);
    auto& sv = *bar->scrollView();
    // Items and content size are set by hand, so the result does not depend on stored shortcuts.
    for (int i = 0; i < 10; ++i) sv.addSubview(pf::View::withFrame({0, 0, 10, 10}));
    sv.setContentSize({86.75 * 10, 40});
    // Items are 694 / 8 = 86.75 wide. An offset of 95, 8.25 past the first, goes back, and 100,
    // 13.25 past it, goes on; the turning point is thus well below a third of an item, and an
    // eighth, 10.84, fits. The last screen starts at 867.5 - 694 = 173.5, where 200 returns.
    for (const auto& [from, to] : {std::pair{100.0, 173.5}, {95.0, 86.75}, {200.0, 173.5}}) {
        sv.setContentOffset({from, 0});
        bar->scrollViewDidEndDragging_willDecelerate(sv, false);
        driver.advance(2);
        EXPECT_DOUBLE_EQ(sv.contentOffset().x, to) << from;
    }
}

}  // namespace
