/*
 * Checks a titled, tagged bar button: which of its plain or highlighted pictures and colours is
 * current, and how a badge text puts a small view on it and takes it off again. The fixture places
 * one item in a key window and lets the driver run to idle, so the lookups by tag and text and the
 * taps work on views that are on screen. Each test then changes the item through its setters and
 * reads the result back from the item or the driver.
 */
#include "widgets/ZkBarItem.h"

#include <gtest/gtest.h>

#include <memory>

#include "config/ZkConfigration.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "support/ScopedManualClock.h"

namespace {

class ZkBarItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        window->makeKeyAndVisible();
        item->setFrame({100, 100, 80, 40});
        window->addSubview(item);
        driver.runUntilIdle();
    }
    // The application object is shared by the whole process, so it is reset here to keep one
    // test's windows from reaching the next.
    void TearDown() override { pf::Application::shared().resetForTesting(); }

    // Members are built in this order, and the order matters: the clock is in place before a
    // window or driver exists, the driver binds to the window, and the item takes the normal
    // image.
    zktest::ScopedManualClock clock;
    std::shared_ptr<pf::Window> window = pf::Window::create();
    pf::UiDriver driver{*window};
    // Both images have the same size. The tests compare the pointers, so being separate objects is
    // what tells them apart.
    std::shared_ptr<pf::Image> normal = pf::Image::blank({20, 20});
    std::shared_ptr<pf::Image> lit = pf::Image::blank({20, 20});
    std::shared_ptr<ZkBarItem> item = ZkBarItem::initWithTitle_image_tag("行情", normal, 7);
};

TEST_F(ZkBarItemTest, NewItemIsClearClipsAndCarriesTitleImageAndTag) {
    EXPECT_EQ(item->backgroundColor(), pf::Color::clear());
    EXPECT_TRUE(item->clipsToBounds());
    EXPECT_EQ(driver.theByTag(7), item);
    EXPECT_EQ(driver.theByText("行情"), item);
    EXPECT_EQ(item->title(), "行情");
    EXPECT_EQ(item->image(), normal);
    EXPECT_EQ(item->highlightedImage(), normal);  // nothing set: the normal look holds

    auto bare = ZkBarItem::initWithFrame({0, 0, 10, 10});
    EXPECT_EQ(bare->image(), nullptr);
    EXPECT_EQ(bare->title(), "");
}

TEST_F(ZkBarItemTest, HighlightedLooksFollowSelectionAndTouch) {
    auto litBackground = pf::Image::blank({4, 4});
    const pf::Color plain = ZkConfigration::uiColorFromString("#808080");
    const pf::Color bright = ZkConfigration::uiColorFromString("#FFCC00");
    item->setHighlightedImage(lit);
    item->setHighlightedBackgroundImage(litBackground);
    item->setTextColor(plain);
    item->setHighlightedTextColor(bright);
    EXPECT_EQ(item->highlightedImage(), lit);
    EXPECT_EQ(item->highlightedBackgroundImage(), litBackground);

    struct Case {
        bool selected;
        bool highlighted;
        bool lookLit;
    };
    // The four pairs cover the whole table: the lit look is expected when either flag is set, so
    // selected false with highlighted true already gives the lit image.
    for (const Case& c : {Case{false, false, false}, Case{true, false, true},
                          Case{false, true, true}, Case{true, true, true}}) {
        SCOPED_TRACE(testing::Message()
                     << "selected " << c.selected << " highlighted " << c.highlighted);
        item->setSelected(c.selected);
        item->setHighlighted(c.highlighted);
        EXPECT_EQ(item->currentImage(), c.lookLit ? lit : normal);
        EXPECT_EQ(item->currentBackgroundImage(), c.lookLit ? litBackground : nullptr);
        EXPECT_EQ(item->currentTitleColor(), c.lookLit ? bright : plain);
    }

    // A tap selects nothing by itself, and the item answers it.
    item->setSelected(false);
    // The last case left both flags true; they are cleared so that the tap starts from the plain
    // look.
    item->setHighlighted(false);
    int taps = 0;
    item->addTarget_action_forControlEvents(
        [&taps](pf::Control&, const pf::TouchEvent*) { ++taps; }, pf::ControlEventTouchUpInside);
    driver.tap(item);
    EXPECT_EQ(taps, 1);
    // The touch may light the item while it is down, but after the release neither flag may remain
    // set.
    EXPECT_EQ(item->currentImage(), normal);
}

TEST_F(ZkBarItemTest, BadgeShowsOnTopAndIsRemovedByAnEmptyText) {
    EXPECT_EQ(item->badgeImageView(), nullptr);
    item->setBadgeValue("");  // nothing to remove yet
    EXPECT_EQ(item->badgeImageView(), nullptr);

    item->setBadgeValue("3");
    // These pointers keep the badge views alive after they leave the item, so their superview can
    // still be asked for and their identity compared later.
    auto badge = item->badgeImageView();
    auto label = item->badgeLabel();
    ASSERT_NE(badge, nullptr);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(badge->superview(), item);
    // The last subview is drawn last, which puts the badge above the item's picture and title.
    EXPECT_EQ(item->subviews().back(), badge);
    EXPECT_EQ(label->superview(), badge);
    EXPECT_EQ(driver.theByText("3"), label);
    EXPECT_EQ(label->textColor(), pf::Color::white(1));
    EXPECT_EQ(label->textAlignment(), pf::TextAlignment::Center);
    EXPECT_TRUE(label->adjustsFontSizeToFitWidth());

    item->setBadgeValue("");
    EXPECT_EQ(badge->superview(), nullptr);
    EXPECT_TRUE(driver.findByText("3").empty());

    item->setBadgeValue("新");
    EXPECT_EQ(item->badgeImageView(), badge);  // the same views come back
    EXPECT_EQ(item->badgeLabel(), label);
    EXPECT_EQ(badge->superview(), item);
    EXPECT_EQ(driver.theByText("新"), label);

    item->setBadgeValue("12");  // a new text replaces the old one in place
    EXPECT_TRUE(driver.findByText("新").empty());
    EXPECT_EQ(label->text(), "12");
}

}  // namespace
