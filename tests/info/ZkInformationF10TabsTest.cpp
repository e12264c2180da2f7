/*
 * Checks how a strip of tabs is laid out in pages, how its page dots follow, and how a press is
 * marked and reported. The fixture's fill replaces the whole set of tabs, marks the first and
 * refreshes; the tests then read frames, pages and marks from the strip. Pages count from 1.
 */
#include "info/ZkInformationF10Tabs.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "widgets/WidgetFixture.h"

namespace {

class Listener : public ZkInformationSecondMenuDelegate {
public:
    // Keeps the presses in order, so that a second press on the same tab shows up as a second
    // entry.
    void onSecondMenuItemPressed(int32_t index) override { pressed.push_back(index); }
    std::vector<int32_t> pressed;
};

class ZkInformationF10TabsTest : public zktest::WidgetFixture {
protected:
    void fill(int count, int type) {
        strip->RemoveAllItems();
        for (int i = 0; i < count; ++i)
            strip->addMenuItem_andIndex_andType("章节" + std::to_string(i), i, type);
        strip->setItemSelected(0);
        strip->refresh();
    }
    std::shared_ptr<ZkInformationF10Tabs> strip =
        ZkInformationF10Tabs::initWithFrame({0, 0, 750, 70});
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

TEST_F(ZkInformationF10TabsTest, TabsFillPagesOfTwoRows) {
    struct Case {
        int count;
        int type;
        int32_t pages;
        double contentWidth;
        pf::Rect last;
        double lastPageX;
    };
    // A page of type 0 has two rows of 7 tabs set 105 apart: tab 13 ends the second row at 10 + 6
    // * 105 = 640, and tab 14 opens a second page at 750. Type 1 fits 18 in 1024, the last at 10 +
    // 8 * 105 = 850.
    const Case cases[] = {
        {15, 0, 2, 1500, {10, 3, 95, 30}, 750},
        {14, 0, 1, 750, {640, 36, 95, 30}, 0},
        {18, 1, 1, 1024, {850, 36, 95, 30}, 0},
    };
    for (const auto& c : cases) {
        fill(c.count, c.type);
        EXPECT_EQ(strip->pageCount(), c.pages) << c.count;
        EXPECT_EQ(strip->contentView()->contentSize(), (pf::Size{c.contentWidth, 70})) << c.count;
        auto last = strip->menuItemArray().back();
        EXPECT_EQ(last->frame(), c.last) << c.count;
        EXPECT_EQ(last->superview()->frame().minX(), c.lastPageX) << c.count;
        // A single page shows no dot.
        for (const auto& dot : strip->imageArray())
            EXPECT_EQ(dot->isHidden(), c.pages == 1) << c.count;
    }
}

TEST_F(ZkInformationF10TabsTest, DotsAreCentredAndMarkTheCurrentPage) {
    fill(30, 0);
    ASSERT_EQ(strip->pageCount(), 3);
    ASSERT_EQ(strip->imageArray().size(), 3u);
    // Three dots, 6 wide and set 12 apart, run from 360 to 390, around 375, the middle of the
    // strip.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(strip->imageArray()[i]->frame(), (pf::Rect{360.0 + 12 * i, 62, 6, 6}));
    strip->moveToPrePage();
    EXPECT_EQ(strip->currentPage(), 1);
    strip->moveToNextPage();
    strip->moveToNextPage();
    strip->moveToNextPage();
    EXPECT_EQ(strip->currentPage(), 3);
}

TEST_F(ZkInformationF10TabsTest, APressedTabIsMarkedAndReportedEveryTime) {
    window->addSubview(strip);
    strip->setMenuDelegate(listener);
    fill(5, 0);
    driver.tap(strip->menuItemArray()[3]);
    driver.tap(strip->menuItemArray()[3]);
    EXPECT_EQ(listener->pressed, (std::vector<int32_t>{3, 3}));
    EXPECT_TRUE(strip->menuItemArray()[3]->isSelected());
    EXPECT_FALSE(strip->menuItemArray()[0]->isSelected());
    // After a refill nothing of the old set is left, and tab 0 of the new one is marked.
    auto old = strip->menuItemArray()[3];
    // The new set has no tab 3, the one that was marked. The pointer kept above lets the removed
    // tab still be asked for its window.
    fill(2, 0);
    EXPECT_FALSE(old->window());
    EXPECT_TRUE(strip->menuItemArray()[0]->isSelected());
    // The wide layout puts every tab on a page of 1024.
    strip->ResizeTabsPosition(4);
    EXPECT_EQ(strip->frame().width(), 1024);
    EXPECT_EQ(strip->pageWidth(), 1024);
}

}  // namespace
