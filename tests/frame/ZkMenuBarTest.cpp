/*
 * Checks the bottom menu bar in a window under a manual clock: how it splits its width between a
 * left and a right part, builds items from records, moves the overflow into a "more" list and
 * routes clicks. A typical test loads records into one side, runs layout, then taps through the
 * driver or sends the control event directly. The results are read from a recording delegate, from
 * fake pages or from the recording root controller, which the fixture makes the shared manager
 * before items are loaded.
 */
#include "frame/ZkMenuBar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/ZkConfigration.h"
#include "frame/ZkFrameUiFakes.h"
#include "frame/ZkMenuItemInfo.h"
#include "frame/ZkViewController.h"
#include "home/ZkIndexMarqueeView.h"
#include "platform/ui/Button.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/ViewController.h"

namespace {

using zktest::FakeFramePage;

// One click as its receiver got it. The bar is null when the event was routed by id to the root
// controller or to a page's id operation; a delegate, or a page that takes items, gets the bar
// itself.
struct Event {
    std::string kind;  // "item" or "id"
    ZkMenuBar* bar;
    uint32_t menuID;
    // Compares all three members, the bar by address, so an event with a null bar differs from the
    // same event with the real one.
    friend bool operator==(const Event&, const Event&) = default;
};

// A receiver of menu events that offers the operations the test chooses.
class MenuWatcher : public ZkMenuBarDelegate {
public:
    bool takesItems = true;
    bool takesIDs = false;
    bool respondsToMenuBar_clickedWithMenuItem() const override { return takesItems; }
    void menuBar_clickedWithMenuItem(ZkMenuBar* bar, ZkMenuItem& item) override {
        events.push_back({"item", bar, item.menuID()});
    }
    bool respondsToMenuBar_clickedWithMenuID() const override { return takesIDs; }
    void menuBar_clickedWithMenuID(ZkMenuBar* bar, uint32_t menuID) override {
        events.push_back({"id", bar, menuID});
    }
    std::vector<Event> events;
};

// The root controller, writing down the built-in menu events it gets.
class RecordingRoot : public ZkViewController {
public:
    // Does not call the base class, so a built-in id is only noted and the root controller's own
    // handling of it does not run.
    void menuBar_clickedWithMenuItem(ZkMenuBar* bar, ZkMenuItem& item) override {
        events.push_back({"item", bar, item.menuID()});
    }
    std::vector<Event> events;
};

// Records of page menu ids (from 4096, titled "p<id>") or with market types.
ZkMenuSource records(int count, uint32_t firstID = 4096) {
    ZkMenuSource source;
    for (int i = 0; i < count; ++i) {
        const uint32_t id = firstID + static_cast<uint32_t>(i);
        source.push_back(ZkMenuItemInfo::initWithMenuID_title(id, "p" + std::to_string(id)));
    }
    return source;
}

class ZkMenuBarTest : public zktest::FrameUiFixture {
protected:
    void SetUp() override {
        FrameUiFixture::SetUp();
        // Events that find no delegate and carry a built-in id go to the shared manager, so the
        // recording root has to stand there before a test clicks.
        ZkViewController::setSharedManagerForTesting(root);
        window->addSubview(menuBar);
    }
    // Leaves out hidden items, which is how the overflow drops out. The "more" item is not part of
    // menuItems, so its place never appears in the result.
    std::vector<double> shownXs(const ZkBasicMenuBar& bar) {
        std::vector<double> xs;
        for (const auto& item : bar.menuItems()) {
            if (!item->isHidden()) xs.push_back(item->frame().x());
        }
        return xs;
    }
    ZkFlexibleMenuBar& left() { return *menuBar->leftMenuBar(); }
    ZkFixedMenuBar& right() { return *menuBar->rightMenuBar(); }
    // Layout runs before drawing; the taps need the items placed.
    void layOut() {
        window->layoutIfNeeded();
        driver.runUntilIdle();
    }
    // The rows of the "more" list, top first.
    std::vector<std::shared_ptr<pf::Button>> moreRows() {
        // The rows are the buttons among the content view's children, in their order there. Before
        // the list has first been shown there is no popover and the result is empty.
        std::vector<std::shared_ptr<pf::Button>> rows;
        auto popover = left().popover();
        if (!popover) return rows;
        for (const auto& view : popover->contentViewController()->view()->subviews()) {
            if (auto row = std::dynamic_pointer_cast<pf::Button>(view)) rows.push_back(row);
        }
        return rows;
    }

    std::shared_ptr<RecordingRoot> root = std::make_shared<RecordingRoot>();
    // Of the 1024 points the two parts share the first 854; the last 170 are where the index
    // ticker goes.
    std::shared_ptr<ZkMenuBar> menuBar = ZkMenuBar::initWithFrame({0, 699, 1024, 49});
};

TEST_F(ZkMenuBarTest, PartsLieWhereTheSplitPutsThem) {
    EXPECT_EQ(menuBar->backgroundImageView()->frame(), pf::Rect(0, 0, 1024, 49));
    EXPECT_EQ(left().frame(), pf::Rect(0, 0, 280, 49));
    EXPECT_EQ(right().frame(), pf::Rect(280, 0, 574, 49));
    // Before the first setSplitOffset the separator stands 4 points left of the split, at 276 for
    // 280. Afterwards it stands 2 points left, at 398 for 400.
    EXPECT_EQ(menuBar->separatorImageView()->frame(), pf::Rect(276, 0, 8, 49));
    EXPECT_TRUE(left().clipsToBounds());

    struct Case {
        double offset;
        double split;
    };
    // The split is held between 0 and 854: an offset of 1024 comes out as 854 and leaves the right
    // part no width, and -20 comes out as 0.
    for (const Case c : {Case{1024, 854}, Case{500, 500}, Case{854, 854}, Case{-20, 0}}) {
        SCOPED_TRACE(c.offset);
        menuBar->setSplitOffset(c.offset);
        EXPECT_EQ(left().frame(), pf::Rect(0, 0, c.split, 49));
        EXPECT_EQ(right().frame(), pf::Rect(c.split, 0, 854 - c.split, 49));
        EXPECT_EQ(menuBar->separatorImageView()->frame(), pf::Rect(c.split - 2, 0, 8, 49));
    }

    // A frame change stretches the background; the separator stays with the split.
    menuBar->setSplitOffset(400);
    menuBar->setFrame({0, 650, 1024, 60});
    EXPECT_EQ(menuBar->backgroundImageView()->frame(), pf::Rect(0, 0, 1024, 60));
    EXPECT_EQ(menuBar->separatorImageView()->frame(), pf::Rect(398, 0, 8, 60));
}

TEST_F(ZkMenuBarTest, TheLeftBarSpreadsItsItemsAndOverflowsIntoMore) {
    struct Case {
        int count;
        std::vector<double> xs;
        bool more;
    };
    // Five slots of 56 fill the 280 points. Fewer items are spread in whole steps: three get 280 /
    // 3 = 93, each set in by (93 - 56) / 2 = 18, which gives 18, 111 and 204. From six items on,
    // the slot at 224 goes to the "more" item and only four items stay shown.
    const Case cases[] = {
        {1, {112}, false},
        {3, {18, 111, 204}, false},
        {5, {0, 56, 112, 168, 224}, false},
        {6, {0, 56, 112, 168}, true},
        {12, {0, 56, 112, 168}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        menuBar->loadLeftItemsFromSource(records(c.count));
        layOut();
        // This is 280 / 56 and counts slots, not shown items, so it stays 5 whatever the number of
        // records.
        EXPECT_EQ(left().allowCount(), 5);
        EXPECT_EQ(shownXs(left()), c.xs);
        EXPECT_EQ(!left().ctrlItem()->isHidden(), c.more);
        if (c.more) {
            EXPECT_EQ(left().ctrlItem()->frame(), pf::Rect(224, 2, 56, 49));
        }
        for (const auto& item : left().menuItems()) {
            if (!item->isHidden()) {
                EXPECT_EQ(item->frame().size, pf::Size(56, 49));
                EXPECT_EQ(item->frame().y(), 2);
            }
        }
    }

    // A bar too narrow for one slot shows nothing.
    menuBar->setSplitOffset(50);
    layOut();
    // 50 points hold no whole slot of 56. The twelve items of the last case are still loaded, but
    // neither they nor the "more" item show.
    EXPECT_EQ(left().allowCount(), 0);
    EXPECT_TRUE(shownXs(left()).empty());
    EXPECT_TRUE(left().ctrlItem()->isHidden());

    // Clearing hides the "more" item.
    menuBar->setSplitOffset(280);
    // With the width back, the twelve items overflow again and the "more" item returns, so the
    // clearing below has something to hide.
    layOut();
    menuBar->clearLeftItems();
    EXPECT_TRUE(left().menuItems().empty());
    EXPECT_TRUE(left().ctrlItem()->isHidden());
    EXPECT_EQ(left().selectItem(), nullptr);
}

TEST_F(ZkMenuBarTest, TheRightBarCentresItsRowAndCutsWhatDoesNotFit) {
    struct Case {
        int count;
        std::vector<double> xs;
    };
    // Items 56 wide stand 76 apart in 574 points. One sits at (574 - 56) / 2 = 259. Three take 2 *
    // 76 + 56 = 208, so their row starts at (574 - 208) / 2 = 183. Eight start at 0, and a ninth
    // is not shown.
    const Case cases[] = {
        {1, {259}},
        {3, {183, 259, 335}},
        {8, {0, 76, 152, 228, 304, 380, 456, 532}},
        {9, {0, 76, 152, 228, 304, 380, 456, 532}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        menuBar->loadRightItemsFromSource(records(c.count));
        layOut();
        EXPECT_EQ(shownXs(right()), c.xs);
    }
}

TEST_F(ZkMenuBarTest, ItemsAreMadeFromTheirRecords) {
    bundleImage("icon", {30, 30}, pf::Color::rgba(1, 0, 0));
    bundleImage("iconH", {30, 30}, pf::Color::rgba(0, 1, 0));
    bundleImage("bottom_over", {56, 49}, pf::Color::rgba(0, 0, 1));
    auto withImages = ZkMenuItemInfoEx::initWithMenuID_title(257, "沪深");
    withImages->setImagePath("icon");
    withImages->setHighlightImagePath("iconH");
    withImages->setType(3);
    auto hidden = ZkMenuItemInfo::initWithMenuID_title(258, "hidden");
    hidden->setHidden(true);
    auto plain = ZkMenuItemInfo::initWithMenuID_title(4100, "自选");
    menuBar->loadLeftItemsFromSource({withImages, hidden, plain});
    layOut();

    // Three records give two items: the hidden record makes none, so item indexes do not match
    // record indexes once a record is hidden.
    ASSERT_EQ(left().menuItems().size(), 2u);
    const auto& first = left().menuItems()[0];
    const auto& second = left().menuItems()[1];
    EXPECT_EQ(first->title(), "沪深");
    EXPECT_EQ(first->menuID(), 257u);
    EXPECT_EQ(first->tag(), 3);
    EXPECT_NE(first->image(), nullptr);
    // The highlight image of the record serves as the item's image in the selected state.
    EXPECT_NE(first->imageForState(pf::ControlStateSelected), first->image());
    // The side insets of 13 leave 56 - 26 = 30 points, just the width of the icon.
    EXPECT_EQ(first->imageEdgeInsets(), (pf::EdgeInsets{0, 13, 13, 13}));
    EXPECT_EQ(first->titleEdgeInsets(), (pf::EdgeInsets{30, -31, 3, 0}));
    EXPECT_EQ(first->titleLabel()->font().pointSize(), 11);
    EXPECT_NE(first->backgroundImageForState(pf::ControlStateSelected), nullptr);

    EXPECT_EQ(second->title(), "自选");
    EXPECT_EQ(second->tag(), 0);  // a record without a type
    // Without an image path the item gets no image, and the insets that make room for one stay at
    // zero.
    EXPECT_EQ(second->image(), nullptr);
    EXPECT_EQ(second->imageEdgeInsets(), (pf::EdgeInsets{}));

    // Loading selects the first item, without an event.
    EXPECT_EQ(left().selectItem(), first);
    EXPECT_TRUE(first->isSelected());
    EXPECT_TRUE(root->events.empty());
}

// The trade frames' titles run to five characters; under their image, at size 11, each stands
// whole and centred in its 56-point item.
TEST_F(ZkMenuBarTest, TitlesOfUpToFiveCharactersStandWholeUnderTheirImage) {
    bundleImage("icon", {30, 30}, pf::Color::rgba(1, 0, 0));
    const std::vector<std::string> titles = {"证券交易", "开放式基金", "现金理财", "股份转让",
                                             "普通交易", "注销账户",   "买入"};
    ZkMenuSource source;
    for (size_t i = 0; i < titles.size(); ++i) {
        auto info =
            ZkMenuItemInfo::initWithMenuID_title(4096 + static_cast<uint32_t>(i), titles[i]);
        info->setImagePath("icon");
        source.push_back(info);
    }
    menuBar->setFrame({0, 699, 1024, 49});
    // 500 points hold eight slots of 56, so all seven titles are shown and none moves into the
    // "more" list.
    menuBar->setSplitOffset(500);
    menuBar->loadLeftItemsFromSource(source);
    layOut();
    ASSERT_EQ(left().menuItems().size(), titles.size());
    for (const auto& item : left().menuItems()) {
        SCOPED_TRACE(item->title());
        const auto& label = item->titleLabel();
        // A smaller actual size would mean that the label had shrunk its text to fit, and a frame
        // narrower than the measured text would mean a cut title.
        EXPECT_EQ(label->actualFontSize(), 11);
        EXPECT_GE(label->frame().width(),
                  pf::textmetrics::sizeWithFont(item->title(), label->font()).width);
        EXPECT_GE(label->frame().x(), 0);
        EXPECT_LE(label->frame().maxX(), item->bounds().width());
        EXPECT_NEAR(label->frame().midX(), item->bounds().midX(), 1);
        // The label has to start below the middle of the image, not below its lower edge, so the
        // two frames may overlap.
        EXPECT_GT(label->frame().y(), item->imageView()->frame().midY());
    }
}

TEST_F(ZkMenuBarTest, FindingItemsByTypeAndPosition) {
    EXPECT_EQ(menuBar->selectedType(), 0);
    ZkMenuSource source;
    // Type 2 stands at indexes 1 and 3, so the lookup below shows that the first match wins.
    for (int type : {1, 2, 3, 2}) {
        auto record = ZkMenuItemInfoEx::initWithMenuID_title(256 + type, "t");
        record->setType(type);
        source.push_back(record);
    }
    menuBar->loadLeftItemsFromSource(source);
    layOut();
    EXPECT_EQ(left().indexOfMenuType(2), 1);
    EXPECT_EQ(left().indexOfMenuType(9), -1);
    EXPECT_EQ(left().xOffsetOfItemIndex(1), 77);  // 280 / 4 * 1 + (70 - 56) / 2
    // Indexes run from 0 to 3 here; one outside that range gives 0.
    EXPECT_EQ(left().xOffsetOfItemIndex(4), 0);
    EXPECT_EQ(left().xOffsetOfItemIndex(-1), 0);

    EXPECT_EQ(menuBar->selectedType(), 1);
    menuBar->selectItemWithType(3);
    EXPECT_EQ(menuBar->selectedType(), 3);
    // No item has type 9, so the selection stays where it was.
    menuBar->selectItemWithType(9);
    EXPECT_EQ(menuBar->selectedType(), 3);
    // The ids 257 to 259 lie below 4096 and would go to the root controller, so its empty list
    // shows that selecting by type sends no event.
    EXPECT_TRUE(root->events.empty());
}

TEST_F(ZkMenuBarTest, TapsOnTheLeftBarMoveTheSelectionTheRightBarAlwaysSends) {
    auto watcher = std::make_shared<MenuWatcher>();
    menuBar->setDelegate(watcher);
    // The left ids start at 4096 and the right ones at 5000, so the id in an event also tells
    // which side sent it.
    menuBar->loadLeftItemsFromSource(records(3));
    menuBar->loadRightItemsFromSource(records(2, 5000));
    layOut();

    driver.tap(left().menuItems()[0]);  // selected already
    EXPECT_TRUE(watcher->events.empty());
    driver.tap(left().menuItems()[2]);
    EXPECT_EQ(watcher->events, (std::vector<Event>{{"item", menuBar.get(), 4098}}));
    EXPECT_EQ(left().selectItem(), left().menuItems()[2]);
    EXPECT_FALSE(left().menuItems()[0]->isSelected());

    watcher->events.clear();
    // Tapped twice on purpose: unlike the left bar, the right one sends the event again for the
    // same item.
    driver.tap(right().menuItems()[1]);
    driver.tap(right().menuItems()[1]);
    EXPECT_EQ(watcher->events,
              (std::vector<Event>{{"item", menuBar.get(), 5001}, {"item", menuBar.get(), 5001}}));
}

TEST_F(ZkMenuBarTest, TheMoreListHoldsTheOverflowAndChoosingARowSendsItsItem) {
    bundleImage("trade/btn2", {40, 30}, pf::Color::white(1));
    bundleImage("trade/btn1", {40, 30}, pf::Color::rgba(0, 0, 1));
    auto watcher = std::make_shared<MenuWatcher>();
    menuBar->setDelegate(watcher);
    menuBar->loadLeftItemsFromSource(records(12));
    layOut();

    driver.tap(left().ctrlItem());
    driver.advance(0.3);  // the box fades in
    auto popover = left().popover();
    ASSERT_NE(popover, nullptr);
    EXPECT_TRUE(popover->isPopoverVisible());
    // Rows are 30 high and 40 apart, so eight of them take 7 * 40 + 30 = 310 points.
    EXPECT_EQ(popover->popoverContentSize(), pf::Size(320, 310));
    EXPECT_EQ(popover->popoverArrowDirection(), unsigned(pf::PopoverArrowDirectionDown));
    auto rows = moreRows();
    ASSERT_EQ(rows.size(), 8u);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->frame(), pf::Rect(0, 40.0 * i, 320, 30));
        // The tag is the item's index in menuItems. Four items are shown, so row 0 stands for item
        // 4; row 5, tapped below, stands for item 9 with the id 4096 + 9 = 4105.
        EXPECT_EQ(rows[i]->tag(), static_cast<int>(4 + i));
        EXPECT_EQ(rows[i]->titleForState(pf::ControlStateNormal), "p" + std::to_string(4100 + i));
        ASSERT_NE(rows[i]->backgroundImageForState(pf::ControlStateNormal), nullptr);
        EXPECT_TRUE(rows[i]->backgroundImageForState(pf::ControlStateNormal)->isStretchable());
        EXPECT_NE(rows[i]->backgroundImageForState(pf::ControlStateHighlighted),
                  rows[i]->backgroundImageForState(pf::ControlStateNormal));
    }
    // The box points at the "more" item from above.
    auto box = popover->popoverView();
    ASSERT_NE(box, nullptr);
    // Converting to a null view gives window coordinates, in which the bar's top lies at 699. The
    // "more" item starts at 224 and is 56 wide, so the box has to span its middle at 252.
    const pf::Rect boxFrame = box->convertRect_toView(box->bounds(), nullptr);
    EXPECT_LE(boxFrame.maxY(), 699 + 5);
    EXPECT_LE(boxFrame.minX(), 224 + 28);
    EXPECT_GE(boxFrame.maxX(), 224 + 28);

    driver.tap(rows[5]);
    driver.advance(0.5);
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(watcher->events, (std::vector<Event>{{"item", menuBar.get(), 4105}}));
    EXPECT_EQ(left().selectItem(), left().menuItems()[9]);
    // Item 9 is not shown in the bar, so the "more" item is marked as selected along with it. The
    // layout pass that follows must not clear that mark.
    EXPECT_TRUE(left().ctrlItem()->isSelected());
    layOut();
    EXPECT_TRUE(left().ctrlItem()->isSelected());

    // A tap on a shown item takes the selection back from the "more" item.
    driver.tap(left().menuItems()[1]);
    EXPECT_FALSE(left().ctrlItem()->isSelected());

    // New items: the list is built again at its next showing.
    menuBar->loadLeftItemsFromSource(records(7, 6000));
    layOut();
    driver.tap(left().ctrlItem());
    // Seven records leave three beyond the four shown, the first with id 6004. Three rows need 2 *
    // 40 + 30 = 110 points, and the popover kept from the first showing takes on that size.
    rows = moreRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->titleForState(pf::ControlStateNormal), "p6004");
    EXPECT_EQ(popover->popoverContentSize(), pf::Size(320, 110));
}

TEST_F(ZkMenuBarTest, TheMoreListShowsOverTheRootControllersView) {
    auto rootView = root->view();
    window->addSubview(rootView);
    rootView->addSubview(menuBar);  // leaves the window's top level
    menuBar->setFrame({0, 679, 1024, 49});
    menuBar->loadLeftItemsFromSource(records(8));
    layOut();
    driver.tap(left().ctrlItem());
    auto popover = left().popover();
    ASSERT_NE(popover, nullptr);
    ASSERT_TRUE(popover->isPopoverVisible());
    // Eight records less the four shown leave four rows, which take 3 * 40 + 30 = 150 points.
    EXPECT_EQ(moreRows().size(), 4u);
    EXPECT_EQ(popover->popoverContentSize(), pf::Size(320, 150));
}

TEST_F(ZkMenuBarTest, TheMoreListGoesWithItsBar) {
    menuBar->loadLeftItemsFromSource(records(8));
    layOut();
    driver.tap(left().ctrlItem());
    driver.advance(0.3);
    auto popover = left().popover();
    ASSERT_NE(popover, nullptr);
    ASSERT_TRUE(popover->isPopoverVisible());
    // Held weakly, so that the test does not itself keep the row alive after the bar has gone.
    std::weak_ptr<pf::View> row = moreRows().at(0);

    // The window and the fixture both own the bar. Only when it has left the one and been released
    // by the other is it destroyed, and that closes its list.
    menuBar->removeFromSuperview();
    menuBar.reset();
    EXPECT_FALSE(popover->isPopoverVisible());
    // The clock is manual, so time has to be moved on before the window is checked for a popover
    // still going away.
    driver.advance(0.5);
    EXPECT_EQ(pf::PopoverController::visiblePopoverInWindow(*window), nullptr);
    // A row kept elsewhere reaches no bar.
    if (auto kept = std::dynamic_pointer_cast<pf::Button>(row.lock())) {
        kept->sendActionsForControlEvents(pf::ControlEventTouchUpInside);
    }
    EXPECT_TRUE(root->events.empty());
}

TEST_F(ZkMenuBarTest, NoMoreListWhileEverythingFits) {
    menuBar->loadLeftItemsFromSource(records(5));
    layOut();
    // Called directly, because with five items the "more" item is hidden and cannot be tapped.
    left().moreCtrlPressed_withEvent(nullptr);
    EXPECT_EQ(left().popover(), nullptr);
}

TEST_F(ZkMenuBarTest, SelectingByIndex) {
    auto watcher = std::make_shared<MenuWatcher>();
    menuBar->setDelegate(watcher);
    menuBar->loadLeftItemsFromSource(records(12));
    layOut();

    // Twelve items end at index 11. An index outside the range changes neither the selection nor
    // sends an event, even with the action asked for.
    menuBar->setSelectedIndex_action(12, true);  // beyond the items
    menuBar->setSelectedIndex_action(-1, true);
    EXPECT_EQ(left().selectItem(), left().menuItems()[0]);
    EXPECT_TRUE(watcher->events.empty());

    menuBar->setSelectedIndex_action(4, false);  // the first in the "more" list
    EXPECT_EQ(left().selectItem(), left().menuItems()[4]);
    EXPECT_TRUE(left().ctrlItem()->isSelected());
    EXPECT_TRUE(watcher->events.empty());

    // Index 3 is the last shown slot, so the selection leaves the "more" list and its item loses
    // the selected mark.
    menuBar->setSelectedIndex_action(3, true);
    EXPECT_FALSE(left().ctrlItem()->isSelected());
    menuBar->setSelectedIndex_action(3, true);  // selected already: the event goes again
    EXPECT_EQ(watcher->events,
              (std::vector<Event>{{"item", menuBar.get(), 4099}, {"item", menuBar.get(), 4099}}));

    // Where everything fits, the last slot is an item of its own.
    menuBar->loadLeftItemsFromSource(records(5));
    layOut();
    menuBar->setSelectedIndex_action(4, false);
    EXPECT_FALSE(left().ctrlItem()->isSelected());
}

TEST_F(ZkMenuBarTest, WithoutDelegateEventsGoByMenuID) {
    auto leftPage = FakeFramePage::make("leftPage", 0, 1);
    auto rightPage = FakeFramePage::make("rightPage", 0, 1);
    // Both stacks get a page, so an event that went to the wrong side would show up in the other
    // page's list.
    root->leftContentView()->addPageToTop(leftPage);
    root->rightContentView()->addPageToTop(rightPage);

    struct Case {
        bool onLeft;
        uint32_t menuID;
        bool pageTakesItems;
        bool pageTakesIDs;
        std::vector<Event> toRoot;
        std::vector<Event> toLeft;
        std::vector<Event> toRight;
    };
    ZkMenuBar* bar = menuBar.get();
    // Ids below 4096 go to the root controller with a null bar, whichever side sent them. From
    // 4096 on, the page on the clicked side gets the event: as an item with the bar if it takes
    // items, otherwise as an id with a null bar if it takes ids. A page that takes neither gets
    // nothing.
    const Case cases[] = {
        {true, 4095, true, true, {{"item", nullptr, 4095}}, {}, {}},
        {false, 17, true, true, {{"item", nullptr, 17}}, {}, {}},
        {true, 4096, true, true, {}, {{"item", bar, 4096}}, {}},
        {false, 4096, true, true, {}, {}, {{"item", bar, 4096}}},
        {true, 9000, false, true, {}, {{"id", nullptr, 9000}}, {}},
        {false, 4096, false, false, {}, {}, {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n++);
        root->events.clear();
        leftPage->menuEvents.clear();
        rightPage->menuEvents.clear();
        for (const auto& page : {leftPage, rightPage}) {
            page->takesMenuItems = c.pageTakesItems;
            page->takesMenuIDs = c.pageTakesIDs;
        }
        ZkMenuSource source{ZkMenuItemInfo::initWithMenuID_title(c.menuID, "x")};
        ZkBasicMenuBar& side = c.onLeft ? static_cast<ZkBasicMenuBar&>(left()) : right();
        side.loadItemsFromSource(source);
        ASSERT_EQ(side.menuItems().size(), 1u);
        // The control event is sent straight to the item, so this loop needs no layout pass.
        side.menuItems()[0]->sendActionsForControlEvents(pf::ControlEventTouchUpInside);
        if (c.onLeft) {  // the left bar's selected item sends nothing when touched
            EXPECT_TRUE(root->events.empty());
            // Selecting by index with the action sends the event even for the item that is already
            // selected, which lets the left side be checked as well.
            left().setSelectedIndex_action(0, true);
        }
        EXPECT_EQ(root->events, c.toRoot);
        // Turns the fake page's own event records into Event values, which can be compared with
        // the table.
        auto events = [](const FakeFramePage& page) {
            std::vector<Event> out;
            for (const auto& e : page.menuEvents) out.push_back({e.kind, e.bar, e.menuID});
            return out;
        };
        EXPECT_EQ(events(*leftPage), c.toLeft);
        EXPECT_EQ(events(*rightPage), c.toRight);
    }
}

TEST_F(ZkMenuBarTest, ADelegateGetsEveryEvent) {
    auto leftPage = FakeFramePage::make("leftPage", 0, 1);
    leftPage->takesMenuItems = true;
    root->leftContentView()->addPageToTop(leftPage);
    auto watcher = std::make_shared<MenuWatcher>();
    menuBar->setDelegate(watcher);
    // The ids lie on both sides of the 4096 boundary, to show that a delegate gets built-in and
    // page ids alike.
    menuBar->loadRightItemsFromSource({ZkMenuItemInfo::initWithMenuID(10),
                                       ZkMenuItemInfo::initWithMenuID(4095),
                                       ZkMenuItemInfo::initWithMenuID(4096)});
    auto tapAll = [&] {
        for (const auto& item : right().menuItems()) {
            item->sendActionsForControlEvents(pf::ControlEventTouchUpInside);
        }
    };
    tapAll();
    ZkMenuBar* bar = menuBar.get();
    EXPECT_EQ(watcher->events,
              (std::vector<Event>{{"item", bar, 10}, {"item", bar, 4095}, {"item", bar, 4096}}));
    EXPECT_TRUE(root->events.empty());
    EXPECT_TRUE(leftPage->menuEvents.empty());

    // A delegate that takes ids gets them with the bar.
    watcher->events.clear();
    watcher->takesItems = false;
    watcher->takesIDs = true;
    tapAll();
    EXPECT_EQ(watcher->events,
              (std::vector<Event>{{"id", bar, 10}, {"id", bar, 4095}, {"id", bar, 4096}}));

    // Once the delegate is gone the ids route the events again.
    watcher.reset();
    // The bar does not own its delegate, so the reset above destroyed the watcher and the bar
    // finds none.
    tapAll();
    // 4096 is missing here because it goes to the page on the right stack, and this test puts none
    // there.
    EXPECT_EQ(root->events, (std::vector<Event>{{"item", nullptr, 10}, {"item", nullptr, 4095}}));
}

TEST_F(ZkMenuBarTest, AReleasedPageOrBarGetsNoEvent) {
    auto page = FakeFramePage::make("gone", 0, 1);
    page->takesMenuItems = true;
    root->rightContentView()->addPageToTop(page);
    root->rightContentView()->clearAllPages();
    // The weak pointer shows that clearing the stack dropped its reference: once the test's own is
    // gone, the page is destroyed.
    std::weak_ptr<FakeFramePage> weakPage = page;
    page.reset();
    EXPECT_TRUE(weakPage.expired());
    menuBar->loadRightItemsFromSource(records(1));
    // The copied pointer keeps the item alive after its bar is destroyed below.
    auto item = right().menuItems()[0];
    item->sendActionsForControlEvents(pf::ControlEventTouchUpInside);  // nobody to take it

    // An item that outlives its bar reaches nothing.
    menuBar->removeFromSuperview();
    menuBar.reset();
    item->sendActionsForControlEvents(pf::ControlEventTouchUpInside);
    EXPECT_TRUE(root->events.empty());
}

TEST_F(ZkMenuBarTest, HidingStopsTheIndexTickerAndShowingRollsItAgain) {
    menuBar->addMarqee();
    auto ticker = std::dynamic_pointer_cast<ZkIndexMarqueeView>(menuBar->marqeeView());
    ASSERT_TRUE(ticker);
    // The ticker fills the points right of both parts: 854 + 170 = 1024.
    EXPECT_EQ(ticker->frame(), pf::Rect(854, 0, 170, 48));
    // A second call keeps the ticker that is already there.
    menuBar->addMarqee();
    EXPECT_EQ(menuBar->marqeeView(), ticker);
    menuBar->sendRequest();  // no connection: nothing goes out, nothing fails
    ASSERT_GE(ticker->itemArray().size(), 3u);
    menuBar->setHidden(false);
    ASSERT_TRUE(ticker->timer());
    EXPECT_TRUE(ticker->timer()->isValid());
    menuBar->setHidden(true);
    EXPECT_TRUE(menuBar->isHidden());
    // Hiding invalidates the timer but does not clear it, so it can still be asked whether it is
    // valid.
    EXPECT_FALSE(ticker->timer()->isValid());
    menuBar->setHidden(false);
    EXPECT_FALSE(menuBar->isHidden());
    EXPECT_TRUE(ticker->timer()->isValid());
}

}  // namespace
