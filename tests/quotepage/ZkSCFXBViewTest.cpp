#include "quotepage/ZkSCFXBView.h"

#include <gtest/gtest.h>

#include <memory>

#include "net/ZkNetworkController.h"
#include "net/ZkNetworkControllerFixture.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"

namespace {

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
    for (int i = 0; i < 20; ++i) list.push_back(record(3000000));
    view->updateWithDataArray(list);
    EXPECT_EQ(view->upLimit(), 3100000);
    EXPECT_EQ(view->downLimit(), 2900000);
    EXPECT_EQ(view->pillarWidth(), 11);
    list.clear();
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
    ASSERT_TRUE(ZkNetworkController::connectTCP());
    auto window = pf::Window::create();
    window->makeKeyAndVisible();
    pf::UiDriver driver(*window);
    auto view = ZkSCFXBView::initWithFrame({0, 0, 430, 200});
    window->addSubview(view);
    view->componentDidDisplay();
    ASSERT_TRUE(pumpUntil([&] { return !view->dataArray().empty(); }));
    driver.dragAndHold({380, 100}, {400, 100});
    EXPECT_GT(view->focusIndex(), static_cast<int32_t>(view->dataArray().size()) / 2);
    driver.lift({400, 100});
    EXPECT_EQ(view->focusIndex(), -1);
    EXPECT_TRUE(driver.screenshot(dir.path("invest.png")));
}

}  // namespace
