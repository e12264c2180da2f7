/*
 * Drives a two-tab switch by titles, by touch and by index, and checks after each what it looks
 * like and what its delegate was told. SetUp leaves an untitled switch in the window, with known
 * pictures behind it. Setting titles reports a change by itself, so the touch and index tests
 * clear the record after it and count from zero. expectLeftSelected gathers the looks of both tabs
 * and the focus index, so each test only has to say which side is selected.
 */
#include "widgets/ZkTabSegmentView.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "StandInImages.h"
#include "WidgetFixture.h"

namespace {

// Keeps the sender with both indexes, so one comparison checks which switch reported and in which
// direction.
class RecordingTabDelegate : public ZkTabSegmentViewDelegate {
public:
    void segment_changedFrom_to(ZkTabSegmentView& view, int from, int to) override {
        changes.emplace_back(&view, from, to);
    }
    std::vector<std::tuple<ZkTabSegmentView*, int, int>> changes;
};

class ZkTabSegmentViewTest : public zktest::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        // Registered before the switch is made, because a new switch is expected to hold these
        // very image objects, not just equal ones.
        back = zktest::standInImage("trade/tab2bgd", {300, 40}, pf::Color::hex(0x2a5caa));
        leftTab = zktest::standInImage("trade/tab2_left", {150, 40}, pf::Color::hex(0xe0e4ea));
        rightTab = zktest::standInImage("trade/tab2_right", {150, 40}, pf::Color::hex(0xe4e8ee));
        ASSERT_TRUE(back && leftTab && rightTab);
        tabs = ZkTabSegmentView::initWithFrame({200, 150, 300, 40});
        tabs->setDelegate(delegate);
        window->addSubview(tabs);
        window->layoutIfNeeded();  // as on screen, before a finger finds the tabs
        driver.runUntilIdle();
    }

    // The looks of the normal state: background picture and title colour of each tab.
    void expectLeftSelected(bool leftSelected) {
        auto& l = tabs->leftButton();
        auto& r = tabs->rightButton();
        // The selected half carries no picture of its own and a white title; the other half has
        // its tab picture and a black title. Both halves are checked, so a change that updates
        // only one is caught.
        EXPECT_EQ(l->backgroundImageForState(pf::ControlStateNormal),
                  leftSelected ? nullptr : leftTab);
        EXPECT_EQ(r->backgroundImageForState(pf::ControlStateNormal),
                  leftSelected ? rightTab : nullptr);
        EXPECT_EQ(l->titleColorForState(pf::ControlStateNormal),
                  leftSelected ? pf::Color::white(1) : pf::Color::black());
        EXPECT_EQ(r->titleColorForState(pf::ControlStateNormal),
                  leftSelected ? pf::Color::black() : pf::Color::white(1));
        EXPECT_EQ(tabs->focusIndex(), leftSelected ? 0 : 1);
    }

    std::shared_ptr<pf::Image> back, leftTab, rightTab;
    std::shared_ptr<RecordingTabDelegate> delegate = std::make_shared<RecordingTabDelegate>();
    std::shared_ptr<ZkTabSegmentView> tabs;
};

TEST_F(ZkTabSegmentViewTest, ANewSwitchHasItsPicturesAndTwoBareHalves) {
    EXPECT_EQ(tabs->backImageView()->image(), back);
    EXPECT_EQ(tabs->leftTabImage(), leftTab);
    EXPECT_EQ(tabs->rightTabImage(), rightTab);
    // The index is 0 from the start, but the looks of a selection come only with the titles:
    // neither half has a picture yet, so expectLeftSelected would fail here.
    EXPECT_EQ(tabs->focusIndex(), 0);
    EXPECT_EQ(tabs->leftButton()->tag(), 0);
    EXPECT_EQ(tabs->rightButton()->tag(), 1);
    for (auto& b : {tabs->leftButton(), tabs->rightButton()}) {
        EXPECT_EQ(b->superview(), tabs);
        EXPECT_EQ(b->backgroundColor(), pf::Color::clear());
        EXPECT_EQ(b->backgroundImageForState(pf::ControlStateNormal), nullptr);
        EXPECT_EQ(b->titleForState(pf::ControlStateNormal), "");
    }
    EXPECT_EQ(tabs->backImageView()->frame(), (pf::Rect{0, 0, 300, 40}));
    // Frames are in the switch's own coordinates, so its place at 200, 150 in the window does not
    // appear. The width of 300 splits into two halves of 150.
    EXPECT_EQ(tabs->leftButton()->frame(), (pf::Rect{0, 0, 150, 40}));
    EXPECT_EQ(tabs->rightButton()->frame(), (pf::Rect{150, 0, 150, 40}));
    EXPECT_TRUE(delegate->changes.empty());
}

TEST_F(ZkTabSegmentViewTest, TitlesEndOnTheLeftTabAndReportTheChangeFromTheRight) {
    tabs->setTitles({"未平仓合约", "持仓"});
    // Titles mark the right tab without a report and then select the left one, which gives a
    // single change from 1 to 0.
    ASSERT_EQ(delegate->changes.size(), 1u);
    EXPECT_EQ(delegate->changes[0], std::make_tuple(tabs.get(), 1, 0));
    EXPECT_EQ(driver.theByText("未平仓合约"), tabs->leftButton());
    EXPECT_EQ(driver.theByText("持仓"), tabs->rightButton());
    expectLeftSelected(true);

    // Again on the left: reported again, as the titles first mark the right tab.
    tabs->setTitles({"负债", "持仓"});
    EXPECT_EQ(delegate->changes.size(), 2u);
    EXPECT_EQ(delegate->changes[1], std::make_tuple(tabs.get(), 1, 0));
}

TEST_F(ZkTabSegmentViewTest, TouchingTheOtherTabSwitchesAndTellsOnce) {
    tabs->setTitles({"未平仓合约", "持仓"});
    delegate->changes.clear();

    driver.tap(tabs->rightButton());
    ASSERT_EQ(delegate->changes.size(), 1u);
    EXPECT_EQ(delegate->changes[0], std::make_tuple(tabs.get(), 0, 1));
    expectLeftSelected(false);

    driver.tap(tabs->rightButton());  // the selected tab: nothing
    EXPECT_EQ(delegate->changes.size(), 1u);

    // A touch that leaves the tab before lifting does not switch.
    pf::Point inLeft = window->convertPoint_fromView(tabs->leftButton()->center(), tabs.get());
    // The centre of the left tab, 75, 20 in the switch, is 275, 170 in the window, which is what
    // the driver works in. Moving 200 down lifts the finger 180 points below the switch. The left
    // tab is the unselected one here, so a lift inside it would have switched.
    driver.drag(inLeft, {inLeft.x, inLeft.y + 200});
    EXPECT_EQ(delegate->changes.size(), 1u);
    expectLeftSelected(false);

    driver.tap(tabs->leftButton());
    ASSERT_EQ(delegate->changes.size(), 2u);
    EXPECT_EQ(delegate->changes[1], std::make_tuple(tabs.get(), 1, 0));
    expectLeftSelected(true);
}

TEST_F(ZkTabSegmentViewTest, SelectingByIndexActsAsATouchForZeroAndOneOnly) {
    tabs->setTitles({"未平仓合约", "持仓"});
    delegate->changes.clear();
    struct Case {
        int index;
        bool reported;
        bool leftSelected;
    };
    // The cases run in order on one switch, each starting where the last one ended. Index 1
    // switches and is reported, its repeat is not, 2 and -1 leave the right tab selected, and the
    // last 0 switches back. The first 0 is silent because the titles already selected the left.
    const Case cases[] = {
        {0, false, true},  {1, true, false},   {1, false, false},
        {2, false, false}, {-1, false, false}, {0, true, true},
    };
    for (const Case& c : cases) {
        // Names the index in any failure, including those raised inside expectLeftSelected.
        SCOPED_TRACE(testing::Message() << "index " << c.index);
        size_t before = delegate->changes.size();
        tabs->setSelectIndex(c.index);
        EXPECT_EQ(delegate->changes.size(), before + (c.reported ? 1 : 0));
        expectLeftSelected(c.leftSelected);
    }
}

TEST_F(ZkTabSegmentViewTest, WithoutADelegateTheSwitchStillChangesItsLooks) {
    // Removed before the titles are set, since they would otherwise report a change.
    tabs->setDelegate({});
    tabs->setTitles({"未平仓合约", "持仓"});
    expectLeftSelected(true);
    driver.tap(tabs->rightButton());
    expectLeftSelected(false);
    EXPECT_TRUE(delegate->changes.empty());
}

}  // namespace
