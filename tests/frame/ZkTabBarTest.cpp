/*
 * Pins down how the tab bar places its items, which one is selected, and what its delegate hears.
 * The fixture puts one bar in a window with a recording delegate. Each test loads a fresh set of
 * items, then either reads frames and selection straight away or taps through the driver and
 * compares the recorded events in order. That log keeps growing within a test until it is cleared,
 * so later expectations include earlier events. Some layout tests build their own 480-point bar
 * instead, because the fixture's 600 points would leave six items at full width.
 */
#include "frame/ZkTabBar.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/ZkConfigration.h"
#include "frame/ZkFrameUiFakes.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Graphics.h"

namespace {

// Writes down the tab bar's questions and news; answers the question as told.
class TabWatcher : public ZkTabBarDelegate {
public:
    // The question is logged before the answer is given, so a refused touch still leaves a "will"
    // entry. What tells refusal from consent is whether a "did" entry follows it.
    std::optional<bool> tabBar_willSelectItem(ZkTabBar&, ZkTabBarItem& item) override {
        events.push_back("will " + std::to_string(item.tag()));
        return answer;
    }
    void tabBar_didSelectItem(ZkTabBar&, ZkTabBarItem& item) override {
        events.push_back("did " + std::to_string(item.tag()));
    }
    // Three states matter: true agrees, false refuses, and no value, the initial state, stands for
    // a delegate with no opinion, which lets the selection go ahead.
    std::optional<bool> answer;
    std::vector<std::string> events;
};

class ZkTabBarTest : public zktest::FrameUiFixture {
protected:
    void SetUp() override {
        FrameUiFixture::SetUp();
        // The driver's taps go through the window, so the bar has to be in it before any touch
        // test runs.
        window->addSubview(bar);
        bar->setDelegate(watcher);
    }
    // Items start with an empty frame because the bar gives them their size and place. Tags may
    // repeat, which the test of the dictionary relies on, and the title follows the tag, so tag 12
    // reads "tab12".
    std::vector<std::shared_ptr<ZkTabBarItem>> itemsWithTags(const std::vector<int>& tags) {
        std::vector<std::shared_ptr<ZkTabBarItem>> items;
        for (int tag : tags) {
            auto item = ZkTabBarItem::initWithFrame({});
            item->setTag(tag);
            item->setTitle("tab" + std::to_string(tag));
            items.push_back(item);
        }
        return items;
    }

    // Item frames are in the bar's own coordinates, so the origin of 100, 20 never shows up in the
    // expected values; only the width of 600 and the height of 60 count.
    std::shared_ptr<ZkTabBar> bar = ZkTabBar::initWithFrame({100, 20, 600, 60});
    std::shared_ptr<TabWatcher> watcher = std::make_shared<TabWatcher>();
};

// Each x is the index times item width plus space: with a space of 10 the fifth item stands at 4 *
// (93 + 10) = 412. The y is (60 - 33) / 2 = 13.5, cut to 13. Both rows fit the 600 points, the
// wider one taking 5 * 93 + 4 * 10 = 505.
TEST_F(ZkTabBarTest, ItemsLieInARowCentredVertically) {
    struct Case {
        int32_t space;
        std::vector<double> xs;
    };
    const Case cases[] = {
        {0, {0, 93, 186, 279, 372}},
        {10, {0, 103, 206, 309, 412}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.space);
        bar->setSpace(c.space);
        auto items = itemsWithTags({0, 1, 2, 3, 4});
        // The second case loads over the first one's items in the same bar, so it also shows that
        // a new set moves the selection to its own first item.
        bar->setItems_animated(items, true);
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i]->frame(), pf::Rect(c.xs[i], 13, 93, 33));
            EXPECT_EQ(items[i]->superview(), bar);
        }
        EXPECT_EQ(bar->selectedItem(), items[0]);
        EXPECT_TRUE(items[0]->isSelected());
        EXPECT_EQ(bar->items().size(), 5u);
    }
    EXPECT_TRUE(watcher->events.empty());  // loading selects without telling
}

// Five items need 5 * 93 = 465 of the 480 points and keep their width. Six would need 558, so each
// gets 480 / 6 = 80.
TEST_F(ZkTabBarTest, MoreItemsThanTheBarHoldsShareItsWidth) {
    auto main = ZkTabBar::initWithFrame({280, 0, 480, 60});
    auto five = itemsWithTags({0, 1, 2, 3, 4});
    main->setItems_animated(five, false);
    EXPECT_EQ(five[4]->frame(), pf::Rect(372, 13, 93, 33));  // five still fit at their width

    // Six share the bar's width; short titles without images still stand in one row.
    auto six = itemsWithTags({0, 1, 2, 3, 4, 5});
    main->setItems_animated(six, false);
    for (size_t i = 0; i < six.size(); ++i) {
        EXPECT_EQ(six[i]->frame(), pf::Rect(80.0 * static_cast<double>(i), 13, 80, 33));
        EXPECT_FALSE(six[i]->imageAboveTitle());
    }
    // With their images and four-character titles they no longer fit so: each stands as high as
    // the bar less a margin, its image over its title.
    for (auto& item : six) {
        item->setImage(pf::Image::blank({30, 30}));
        item->setTitle("操盘必读");
    }
    // The same items are handed over again because the choice between one row and image over title
    // is checked after loading, once images and titles have changed. The height is 60 less 2 above
    // and 2 below, which gives 56.
    main->setItems_animated(six, false);
    for (size_t i = 0; i < six.size(); ++i) {
        EXPECT_EQ(six[i]->frame(), pf::Rect(80.0 * static_cast<double>(i), 2, 80, 56));
        EXPECT_TRUE(six[i]->imageAboveTitle());
    }
}

// Where the title label draws its text: centred in the label, at its measured width.
pf::Rect drawnTitle(const ZkTabBarItem& item, const pf::View& in) {
    // Measured at the font size really used, since a label may shrink its text to fit. The
    // rectangle takes the label's full height, so vertical comparisons are about the label and
    // only the horizontal ones about the text itself.
    const auto& label = item.titleLabel();
    const double w = pf::textmetrics::sizeWithFont(label->text(),
                                                   label->font().withSize(label->actualFontSize()))
                         .width;
    const pf::Rect local((label->bounds().width() - w) / 2, 0, w, label->bounds().height());
    return label->convertRect_toView(local, &in);
}

// The main menu's tabs, with their 30-point images, in the bar's 480 points: every title is drawn
// whole at one size, each image over its own title, clear of the titles beside it.
TEST_F(ZkTabBarTest, EveryTitleOfTheMainTabsStandsWholeAtOneSizeUnderItsOwnImage) {
    auto main = ZkTabBar::initWithFrame({280, 0, 480, 60});
    window->addSubview(main);
    struct Case {
        std::vector<const char*> titles;
    };
    const Case cases[] = {
        {{"首页", "行情", "交易", "资讯", "操盘必读"}},
        {{"首页", "行情", "交易", "资讯", "操盘必读", "研究报告"}},
        {{"首页", "行情", "交易", "资讯", "操盘必读", "研究报告", "外盘"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titles.size());
        std::vector<std::shared_ptr<ZkTabBarItem>> items;
        for (size_t i = 0; i < c.titles.size(); ++i) {
            auto item = ZkTabBarItem::initWithFrame({});
            item->setTag(static_cast<int>(i));
            item->setTitle(c.titles[i]);
            item->setImage(pf::Image::blank({30, 30}));
            items.push_back(item);
        }
        main->setItems_animated(items, false);
        // Labels and image views get their final frames in this pass; the font sizes and
        // rectangles read below depend on it.
        window->layoutIfNeeded();
        const double size = items[0]->titleLabel()->actualFontSize();
        // Comparing the titles only with each other would let them all shrink alike, so the first
        // is also held to the bar's nominal size.
        EXPECT_EQ(size, ZkTabBar::kTitleFontSize);
        for (size_t i = 0; i < items.size(); ++i) {
            SCOPED_TRACE(c.titles[i]);
            const auto& item = *items[i];
            const auto& label = item.titleLabel();
            EXPECT_EQ(label->actualFontSize(), size);
            const pf::Rect title = drawnTitle(item, *main);
            // Whole: inside its label and its item.
            EXPECT_EQ(label->convertRect_toView(label->bounds(), main.get()).intersection(title),
                      title);
            // An intersection equal to the title itself means the title lies wholly inside; any
            // part sticking out would make the intersection smaller.
            EXPECT_EQ(item.frame().intersection(title), title);
            const pf::Rect image =
                item.imageView()->convertRect_toView(item.imageView()->bounds(), main.get());
            EXPECT_EQ(item.frame().intersection(image), image);
            // Its own title under it, centred.
            EXPECT_LE(image.maxY(), title.minY());
            EXPECT_NEAR(image.midX(), title.midX(), 1);
            for (size_t j = 0; j < items.size(); ++j) {
                if (j == i) continue;
                const pf::Rect other = drawnTitle(*items[j], *main);
                // An image is checked against every other title, while the gap of 8 points is
                // asked only towards the next item, which covers each neighbouring pair once.
                EXPECT_FALSE(image.intersects(other)) << c.titles[j];
                if (j == i + 1) {
                    EXPECT_GE(other.minX() - title.maxX(), 8) << c.titles[j];
                }
            }
        }
    }
}

TEST_F(ZkTabBarTest, ItemsAreKeptByTheirTagInDecimal) {
    auto items = itemsWithTags({0, 12, 12});
    bar->setItems_animated(items, false);
    const auto& dic = bar->objectArrayInDic();
    // Three items give two keys because tag 12 occurs twice. The assertion stops the test here if
    // the count is off, before the lookups by key.
    ASSERT_EQ(dic.size(), 2u);
    EXPECT_EQ(dic.at("0"), items[0]);
    EXPECT_EQ(dic.at("12"), items[2]);      // the later one of a tag
    EXPECT_EQ(items[1]->superview(), bar);  // both are placed

    // A new set takes every item of the old one off the bar.
    auto next = itemsWithTags({5});
    bar->setItems_animated(next, false);
    // This includes items[1], which the dictionary had already lost to the later item of the same
    // tag, so clearing the bar by the dictionary alone would leave it behind.
    for (const auto& old : items) EXPECT_EQ(old->superview(), nullptr);
    EXPECT_FALSE(items[0]->isSelected());
    EXPECT_EQ(bar->selectedItem(), next[0]);

    // No items: none selected.
    bar->setItems_animated({}, false);
    EXPECT_EQ(bar->selectedItem(), nullptr);
    EXPECT_TRUE(bar->items().empty());
}

TEST_F(ZkTabBarTest, TouchesSelectWhenTheDelegateAgrees) {
    auto items = itemsWithTags({0, 1, 2});
    bar->setItems_animated(items, false);
    driver.runUntilIdle();

    driver.tap(items[0]);  // selected already
    // This watcher does not override the call for a repeated touch, so a tap on the selected item
    // leaves no trace here.
    EXPECT_TRUE(watcher->events.empty());

    watcher->answer = false;
    driver.tap(items[1]);
    EXPECT_EQ(watcher->events, (std::vector<std::string>{"will 1"}));
    EXPECT_EQ(bar->selectedItem(), items[0]);

    watcher->answer = true;
    driver.tap(items[1]);
    EXPECT_EQ(bar->selectedItem(), items[1]);
    EXPECT_TRUE(items[1]->isSelected());
    EXPECT_FALSE(items[0]->isSelected());

    watcher->answer.reset();  // a delegate that does not ask
    // The agreed tap above added its own entries, which must go before the next exact comparison.
    watcher->events.clear();
    driver.tap(items[2]);
    EXPECT_EQ(watcher->events, (std::vector<std::string>{"will 2", "did 2"}));
    EXPECT_EQ(bar->selectedItem(), items[2]);
}

// A delegate that also listens for touches on the selected item.
class ReselectWatcher : public TabWatcher {
public:
    // Logs into the same list as the inherited calls, so their relative order can be checked.
    void tabBar_didReselectItem(ZkTabBar&, ZkTabBarItem& item) override {
        events.push_back("again " + std::to_string(item.tag()));
    }
};

TEST_F(ZkTabBarTest, ATouchOnTheSelectedItemIsToldAsATouchAgain) {
    auto again = std::make_shared<ReselectWatcher>();
    bar->setDelegate(again);
    auto items = itemsWithTags({0, 1});
    bar->setItems_animated(items, false);
    driver.runUntilIdle();

    driver.tap(items[0]);
    EXPECT_EQ(again->events, (std::vector<std::string>{"again 0"}));
    EXPECT_EQ(bar->selectedItem(), items[0]);
    EXPECT_TRUE(items[0]->isSelected());

    again->events.clear();
    driver.tap(items[1]);
    driver.tap(items[1]);
    // The second tap on the same item brings neither a question nor a second "did": it is told as
    // a repeat only.
    EXPECT_EQ(again->events, (std::vector<std::string>{"will 1", "did 1", "again 1"}));
    EXPECT_EQ(bar->selectedItem(), items[1]);
}

TEST_F(ZkTabBarTest, SelectingByTag) {
    bar->setSelectedIndex(1);  // no items: nothing happens
    EXPECT_EQ(bar->selectedItem(), nullptr);

    auto items = itemsWithTags({0, 1, 2});
    bar->setItems_animated(items, false);
    // Selecting from code without the action flag changes the selection silently, unlike a touch.
    bar->setSelectedIndex(2);
    EXPECT_EQ(bar->selectedItem(), items[2]);
    EXPECT_TRUE(watcher->events.empty());

    bar->setSelectedIndex_action(1, true);
    EXPECT_EQ(bar->selectedItem(), items[1]);
    // With the action flag the delegate hears of the change but is not asked first, so there is no
    // "will" entry and no chance to refuse.
    EXPECT_EQ(watcher->events, (std::vector<std::string>{"did 1"}));

    bar->setSelectedIndex_action(9, true);  // no such tag: none selected, nothing told
    EXPECT_EQ(bar->selectedItem(), nullptr);
    EXPECT_FALSE(items[1]->isSelected());
    EXPECT_EQ(watcher->events, (std::vector<std::string>{"did 1"}));
}

TEST_F(ZkTabBarTest, AReleasedDelegateIsNotCalled) {
    auto items = itemsWithTags({0, 1});
    bar->setItems_animated(items, false);
    // The fixture's own reference is the one dropped here. The bar must cope with the delegate
    // being gone and treat the touch as agreed.
    watcher.reset();
    driver.runUntilIdle();
    driver.tap(items[1]);
    EXPECT_EQ(bar->selectedItem(), items[1]);
}

TEST_F(ZkTabBarTest, ItemTakesTheTabColoursAndPlacesItsBadge) {
    // The image has to be in the bundle before the item is made, because the item is expected to
    // have it right after creation.
    bundleImage("nav_bgd", {93, 33}, pf::Color::rgba(0, 0, 1));
    auto item = ZkTabBarItem::initWithFrame({0, 0, 93, 33});
    ASSERT_NE(item->highlightedBackgroundImage(), nullptr);
    EXPECT_EQ(item->highlightedBackgroundImage()->size(), pf::Size(93, 33));
    EXPECT_EQ(item->titleColorForState(pf::ControlStateNormal),
              ZkConfigration::uiColorFromString("#B4B4B4"));
    EXPECT_EQ(item->titleColorForState(pf::ControlStateSelected),
              ZkConfigration::uiColorFromString("#FFFFFF"));
    EXPECT_EQ(item->titleEdgeInsets(), (pf::EdgeInsets{0, 10, 0, 0}));

    struct Case {
        std::string badge;
    };
    // Both badges go on the same item, so the second one also checks that a changed value is laid
    // out anew.
    for (const Case& c : {Case{"3"}, Case{"12345"}}) {
        SCOPED_TRACE(c.badge);
        item->setBadgeValue(c.badge);
        item->layoutIfNeeded();
        const double textWidth =
            pf::textmetrics::sizeWithFont(c.badge, pf::Font::systemFontOfSize(8)).width;
        // The width is the text plus 4, cut to whole points, but at least 18. At that minimum the
        // badge's x is 11 + 24 - 9 = 26; a wider badge grows to both sides around x = 35, with
        // half its width rounded down.
        const int w = std::max(static_cast<int>(textWidth + 4), 18);
        // left = (93 - 70) / 2 = 11, top = (33 - 24) / 2 = 4
        EXPECT_EQ(item->badgeImageView()->frame(), pf::Rect(11 + 24 - w / 2, 0, w, 18));
        EXPECT_EQ(item->badgeLabel()->frame(), pf::Rect(0, -2, w, 18));
    }
}

}  // namespace
