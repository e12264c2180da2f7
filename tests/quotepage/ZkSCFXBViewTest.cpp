/*
 * Checks a chart of daily price bars, first with hand-made records and then with a series fetched
 * from the simulator. The simulator tests share one path: connect, put the view in a key window,
 * report the display, then pump until the data array fills. Only after that are touches sent or
 * pixels read. The drawing test recomputes each position from the view's own limits and bar width,
 * so a change to the chart's layout arithmetic must be repeated here.
 */
#include "quotepage/ZkSCFXBView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "net/ZkNetworkController.h"
#include "net/ZkNetworkControllerFixture.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"

namespace {

// All four prices are equal, so a record adds a single value to the range and its body has no
// height.
std::shared_ptr<ZkInvestDayData> record(int32_t price) {
    auto d = std::make_shared<ZkInvestDayData>();
    d->setDate(20250101);
    d->setOpenPrice(price);
    d->setClosePrice(price);
    d->setMaxPrice(price);
    d->setMinPrice(price);
    d->setLineItemColor(0xff0000);
    return d;
}

TEST(ZkSCFXBViewTest, RangeNeverCollapsesAndBarsAreOddAndCapped) {
    auto view = ZkSCFXBView::initWithFrame({0, 0, 430, 200});
    ZkSCFXBView::DataList list;
    // Twenty equal prices span nothing, so the limits open by 100000 on each side of 3000000. Few
    // records leave room for wide bars, and the width stops at 11.
    for (int i = 0; i < 20; ++i) list.push_back(record(3000000));
    view->updateWithDataArray(list);
    EXPECT_EQ(view->upLimit(), 3100000);
    EXPECT_EQ(view->downLimit(), 2900000);
    EXPECT_EQ(view->pillarWidth(), 11);
    list.clear();
    // These prices differ, so the top limit is the highest of them, 3000000 + 399. With 400
    // records in a 430-point view, the width bottoms out at 1 rather than 0.
    for (int i = 0; i < 400; ++i) list.push_back(record(3000000 + i));
    view->updateWithDataArray(list);
    EXPECT_EQ(view->pillarWidth(), 1);
    // An empty answer keeps the old range.
    view->updateWithDataArray({});
    EXPECT_EQ(view->upLimit(), 3000399);
    EXPECT_EQ(ZkSCFXBView::colorWithIntValue(0x00ff00), pf::Color::rgba(0, 1, 0));
}

class ZkSCFXBViewSimTest : public zknettest::ControllerFixture {};

TEST_F(ZkSCFXBViewSimTest, DisplayAsksForTheSeriesAndATouchFocusesARecord) {
    // Asserted so that a failed connection ends the test here instead of in the wait for data.
    ASSERT_TRUE(ZkNetworkController::connectTCP());
    auto window = pf::Window::create();
    window->makeKeyAndVisible();
    pf::UiDriver driver(*window);
    auto view = ZkSCFXBView::initWithFrame({0, 0, 430, 200});
    window->addSubview(view);
    view->componentDidDisplay();
    ASSERT_TRUE(pumpUntil([&] { return !view->dataArray().empty(); }));
    // The finger stays down at x = 400 of 430, so the focused index must lie in the later half.
    // Lifting it resets the focus to -1.
    driver.dragAndHold({380, 100}, {400, 100});
    EXPECT_GT(view->focusIndex(), static_cast<int32_t>(view->dataArray().size()) / 2);
    driver.lift({400, 100});
    EXPECT_EQ(view->focusIndex(), -1);
    EXPECT_TRUE(driver.screenshot(dir.path("invest.png")));
}

// The simulator's series drawn: every bar in its point's colour, rising and falling bars in two
// colours, and a dot in the on-line colour on each marked point.
TEST_F(ZkSCFXBViewSimTest, TheSimulatorsPointsDrawInTheirOwnColours) {
    ASSERT_TRUE(ZkNetworkController::connectTCP());
    auto window = pf::Window::create();
    window->makeKeyAndVisible();
    // Wide bars, so that a body's middle shows its fill: about 60 trading days in 970 points.
    auto view = ZkSCFXBView::initWithFrame({0, 0, 1000, 400});
    // Set ahead of componentDidDisplay, which starts the request.
    view->setMonths(3);
    window->addSubview(view);
    view->componentDidDisplay();
    ASSERT_TRUE(pumpUntil([&] { return !view->dataArray().empty(); }));
    const auto& points = view->dataArray();
    ASSERT_GT(points.size(), 50u);
    ASSERT_LT(points.size(), 80u);
    const int32_t pw = view->pillarWidth();
    ASSERT_EQ(pw, 11);
    auto bitmap = window->snapshot();

    // The data area's geometry: (30, 0, 970, 385).
    const double range = static_cast<double>(view->upLimit()) - view->downLimit();
    // Left edge of bar i. The first starts at 31 and the last at 31 + 957 = 988, so its 11 points
    // end at 999, just inside the view.
    auto xOf = [&](size_t i) {
        return std::trunc(31 + (970.0 - 2 - pw) * i / (points.size() - 1));
    };
    // Higher prices give smaller rows: the upper limit lands on row 1 and the lower on 1 + height.
    // The added 0.1 keeps a result such as 99.9999 from truncating to 99.
    auto rowOf = [&](int32_t price, double height) {
        return std::trunc(1 + height * (view->upLimit() - static_cast<double>(price)) / range +
                          0.1);
    };
    auto near = [](const pf::Color& a, const pf::Color& b) {
        return std::abs(a.red - b.red) < 0.02 && std::abs(a.green - b.green) < 0.02 &&
               std::abs(a.blue - b.blue) < 0.02;
    };
    std::vector<pf::Point> dots;
    for (size_t i = 0; i < points.size(); ++i) {
        if (points[i]->onLineShape() != 1) continue;
        // Sampled two points left of the bar's edge. With 60 points the bars start about 16 apart
        // and are 11 wide, so this falls in the gap. Dots use a height of 372, bars 382.
        const pf::Point at{xOf(i) - 2, rowOf(points[i]->minPrice(), 385.0 - 2 - pw)};
        dots.push_back({xOf(i), at.y});
        EXPECT_TRUE(
            near(bitmap->colorAt(at), ZkSCFXBView::colorWithIntValue(points[i]->onLineColor())))
            << "dot of " << points[i]->date() << " is " << bitmap->colorAt(at);
    }
    ASSERT_FALSE(dots.empty());
    std::set<int32_t> rising, falling;
    size_t sampled = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const auto& p = *points[i];
        const double h =
            std::trunc(382 * std::abs(static_cast<double>(p.closePrice()) - p.openPrice()) / range);
        // Thin bodies have no clear middle to sample. This also drops days that open and close at
        // the same price, so the falling set holds real falls only.
        if (h < 4) continue;
        // The body hangs from the higher of open and close, so half its height below that row is
        // its middle.
        const pf::Point at{xOf(i) + pw / 2.0,
                           rowOf(std::max(p.openPrice(), p.closePrice()), 382) + 0.5 + h / 2};
        bool covered = false;
        // A dot within 6 points could hide the body's fill, so that bar is left out.
        for (const auto& d : dots) covered |= std::hypot(d.x - at.x, d.y - at.y) < 6;
        if (covered) continue;
        ++sampled;
        EXPECT_TRUE(near(bitmap->colorAt(at), ZkSCFXBView::colorWithIntValue(p.lineItemColor())))
            << "bar of " << p.date() << " is " << bitmap->colorAt(at);
        (p.closePrice() > p.openPrice() ? rising : falling).insert(p.lineItemColor());
    }
    // Guards against the skips above leaving too few bars for the colour checks to mean anything.
    EXPECT_GT(sampled, points.size() / 2);
    ASSERT_EQ(rising.size(), 1u);
    ASSERT_EQ(falling.size(), 1u);
    EXPECT_NE(*rising.begin(), *falling.begin());
}

}  // namespace
