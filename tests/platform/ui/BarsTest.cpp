/*
 * Checks how a toolbar and a navigation bar place their items, fade between them, answer taps and
 * paint their background. A fixture supplies a window, a manual clock and a driver that taps views
 * and moves time on; a second one adds a navigation bar that already holds an item. Tests change a
 * bar, then read frames, superviews and alphas, stopping the clock halfway through a fade and
 * again after it. Several tables run as a sequence on one bar, so the order of their rows matters.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "support/Pixels.h"
#include "support/ScopedManualClock.h"

namespace {

using namespace pf;

// The bars are 44 points high, so a box 30 high centred in one stands at y = (44 - 30) / 2 = 7.
std::shared_ptr<View> boxOfWidth(double w) {
    return View::withFrame({0, 0, w, 30});
}

// Members are built in the order written: the clock is in place before the window, and the driver
// is made from that window. TearDown runs while they still exist.
class BarsTest : public ::testing::Test {
protected:
    void TearDown() override { Application::shared().resetForTesting(); }

    zktest::ScopedManualClock clock;
    std::shared_ptr<Window> window = Window::withFrame({0, 0, 1024, 768});
    UiDriver driver{*window};
};

TEST_F(BarsTest, ToolbarFlexibleSpacesShareWhatIsLeft) {
    auto flex = [] {
        return BarButtonItem::withBarButtonSystemItem_target_action(
            BarButtonSystemItem::FlexibleSpace);
    };
    auto fixed = [](double w) {
        auto item =
            BarButtonItem::withBarButtonSystemItem_target_action(BarButtonSystemItem::FixedSpace);
        item->setWidth(w);
        return item;
    };
    struct Case {
        const char* what;
        std::vector<std::shared_ptr<BarButtonItem>> items;  // custom views a (40) and b (60)
        double aX, bX;
    };
    auto a = BarButtonItem::withCustomView(boxOfWidth(40));
    auto b = BarButtonItem::withCustomView(boxOfWidth(60));
    const double m = Toolbar::kMargin;
    // Flexible spaces share evenly what the views, gaps and margins leave. With one on either
    // side, the content is 40 + 10 + 60 = 110, so a starts at (400 - 110) / 2 = 145 and b at 195.
    // A space of either kind replaces the usual gap instead of adding to it, hence m + 40 + 50 for
    // the fixed one.
    const Case cases[] = {
        {"a, flex, b", {a, flex(), b}, m, 400 - m - 60},
        {"flex, a, b, flex", {flex(), a, b, flex()}, (400 - 110) / 2.0, (400 - 110) / 2.0 + 50},
        {"a, fixed 50, b", {a, fixed(50), b}, m, m + 40 + 50},
        {"no space", {a, b}, m, m + 40 + Toolbar::kGap},
        {"flex, a, flex, b, flex",
         {flex(), a, flex(), b, flex()},
         m + (400 - 2 * m - 100) / 3,
         m + 2 * (400 - 2 * m - 100) / 3 + 40},
    };
    auto bar = Toolbar::withFrame({0, 700, 400, 44});
    window->addSubview(bar);
    for (const auto& c : cases) {
        bar->setItems(c.items);
        bar->layoutIfNeeded();
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(a->customView()->frame().x(), c.aX, 0.01);
        EXPECT_NEAR(b->customView()->frame().x(), c.bX, 0.01);
        EXPECT_EQ(a->customView()->frame().y(), 7);
        EXPECT_EQ(a->customView()->superview(), bar);
    }
    bar->setItems({b});
    bar->layoutIfNeeded();
    EXPECT_EQ(a->customView()->superview(), nullptr);
}

// The first handler adds 1 and its replacement 10, so a total of 11 after three taps means that
// the new action displaced the old one and that the last tap, made once the owner was gone, ran
// nothing.
TEST_F(BarsTest, ToolbarItemTapRunsItsActionUntilTheOwnerGoes) {
    auto bar = Toolbar::withFrame({0, 700, 400, 44});
    window->addSubview(bar);
    int taps = 0;
    auto item = BarButtonItem::withTitle_style_target_action(
        "Refresh", BarButtonItemStyle::Bordered, [&](BarButtonItem&) { ++taps; });
    bar->setItems({item});
    window->layoutIfNeeded();
    driver.tap(driver.theByText("Refresh"));
    EXPECT_EQ(taps, 1);
    // The test holds the sole reference to the owner; the item must not keep it alive, or the
    // reset below would change nothing.
    auto owner = std::make_shared<int>();
    item->setTarget_action(owner, [&](BarButtonItem&) { taps += 10; });
    driver.advance(1);
    driver.tap(driver.theByText("Refresh"));
    owner.reset();
    driver.advance(1);
    driver.tap(driver.theByText("Refresh"));
    EXPECT_EQ(taps, 11);
    item->setEnabled(false);
    EXPECT_FALSE(std::static_pointer_cast<Button>(item->view())->isEnabled());
}

// The item gets its boxes before it is pushed, and the push isn't animated, so tests start from a
// still bar with one item and no back button.
class NavigationBarTest : public BarsTest {
protected:
    void SetUp() override {
        window->addSubview(bar);
        first->setLeftBarButtonItem(BarButtonItem::withCustomView(boxOfWidth(50)));
        first->setRightBarButtonItem(BarButtonItem::withCustomView(boxOfWidth(70)));
        bar->pushNavigationItem_animated(first, false);
    }

    std::shared_ptr<NavigationBar> bar = NavigationBar::withFrame({0, 0, 768, 44});
    std::shared_ptr<NavigationItem> first = NavigationItem::withTitle("Quotes");
};

// The title is centred in the bar, at 768 / 2 = 384, not in the room between the boxes: being 50
// and 70 wide, these would put it at 374. By the same rule the 200-point title view starts at (768
// - 200) / 2 = 284.
TEST_F(NavigationBarTest, TitleIsCentredAndItemsSitAtTheEdges) {
    bar->layoutIfNeeded();
    Rect left = first->leftBarButtonItem()->customView()->frame();
    Rect right = first->rightBarButtonItem()->customView()->frame();
    Rect title = bar->titleLabel()->frame();
    EXPECT_EQ(left.x(), NavigationBar::kMargin);
    EXPECT_EQ(right.maxX(), 768 - NavigationBar::kMargin);
    EXPECT_EQ(left.y(), 7);
    EXPECT_NEAR(title.midX(), 384, 1);
    EXPECT_EQ(bar->titleLabel()->text(), "Quotes");
    EXPECT_EQ(driver.theByText("Quotes"), bar->titleLabel());
    EXPECT_FALSE(bar->isShowingBackButton());

    auto titleView = View::withFrame({0, 0, 200, 30});
    first->setTitleView(titleView);
    bar->layoutIfNeeded();
    EXPECT_EQ(titleView->superview(), bar);
    EXPECT_EQ(titleView->frame(), Rect(284, 7, 200, 30));
    EXPECT_EQ(bar->titleLabel()->superview(), nullptr);
}

// The stack of items changes at once, while the views take the length of the fade to follow. The
// back button is named after the item underneath. Trying to pop the last item returns null.
TEST_F(NavigationBarTest, PushedItemGetsABackButtonThatPops) {
    auto second = NavigationItem::withTitle("Detail");
    bar->pushNavigationItem_animated(second, true);
    EXPECT_EQ(bar->topItem(), second);
    EXPECT_EQ(bar->backItem(), first);
    bar->layoutIfNeeded();
    EXPECT_TRUE(bar->isShowingBackButton());
    EXPECT_EQ(bar->backButton()->currentTitle(), "Quotes");
    EXPECT_EQ(bar->backButton()->frame().x(), NavigationBar::kMargin);
    // Once faded out, the first item's views have left the bar.
    driver.advance(NavigationBar::kTransitionDuration);
    EXPECT_EQ(first->leftBarButtonItem()->customView()->superview(), nullptr);
    EXPECT_EQ(bar->titleLabel()->text(), "Detail");

    driver.tap(bar->backButton());
    EXPECT_EQ(bar->topItem(), first);
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->backButton()->superview(), nullptr);
    EXPECT_EQ(bar->popNavigationItemAnimated(false), nullptr);  // the bottom item stays
}

// The back title comes from the item to return to, so it is set on the first and seen while the
// second is on top. The top item decides whether the button shows: it can hide it, and a left item
// of its own replaces it.
TEST_F(NavigationBarTest, BackButtonTitleAndHidingFollowTheItems) {
    first->setBackBarButtonItem(
        BarButtonItem::withTitle_style_target_action("List", BarButtonItemStyle::Bordered));
    auto second = NavigationItem::withTitle("Detail");
    bar->pushNavigationItem_animated(second, false);
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->backButton()->currentTitle(), "List");
    second->setHidesBackButton(true);
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->backButton()->superview(), nullptr);
    second->setHidesBackButton(false);
    auto done = BarButtonItem::withTitle_style_target_action("Done", BarButtonItemStyle::Done);
    second->setLeftBarButtonItem(done);
    bar->layoutIfNeeded();
    EXPECT_FALSE(bar->isShowingBackButton());
    EXPECT_EQ(done->view()->superview(), bar);
}

using Titles = std::vector<std::pair<std::string, double>>;

// The bar's own title labels (the back button's title is inside the button) and their alphas.
Titles titlesOf(const NavigationBar& bar) {
    Titles titles;
    // Pairs come in subview order, which lets a later test tell the leaving title from the coming
    // one by index.
    for (const auto& v : bar.subviews()) {
        if (auto label = std::dynamic_pointer_cast<Label>(v))
            titles.emplace_back(label->text(), label->alpha());
    }
    return titles;
}

std::shared_ptr<Label> titleShowing(const NavigationBar& bar, const std::string& text) {
    for (const auto& v : bar.subviews()) {
        if (auto label = std::dynamic_pointer_cast<Label>(v); label && label->text() == text)
            return label;
    }
    return nullptr;
}

bool partlyShown(const View& v) {
    return v.alpha() > 0.05 && v.alpha() < 0.95;
}

// The rows form a chain: a push, a pop, then the same two moves made by replacing the whole list.
// A row starts from the stack its predecessor left.
TEST_F(NavigationBarTest, AnimatedChangesFadeTheOldItemOutAndTheNewOneIn) {
    auto second = NavigationItem::withTitle("Detail");
    struct Case {
        const char* what;
        std::function<void()> change;
        std::shared_ptr<NavigationItem> top;
        std::string oldTitle, newTitle;
        double from;  // +1: the new title comes in from the right, the old one leaves to the left
    };
    const Case cases[] = {
        {"push", [&] { bar->pushNavigationItem_animated(second, true); }, second, "Quotes",
         "Detail", 1},
        {"pop", [&] { bar->popNavigationItemAnimated(true); }, first, "Detail", "Quotes", -1},
        {"items deeper",
         [&] {
             bar->setItems_animated({first, second}, true);
         },
         second, "Quotes", "Detail", 1},
        {"items back", [&] { bar->setItems_animated({first}, true); }, first, "Detail", "Quotes",
         -1},
    };
    const double duration = NavigationBar::kTransitionDuration;
    const auto& firstLeft = first->leftBarButtonItem()->customView();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bar->layoutIfNeeded();
        c.change();
        EXPECT_EQ(bar->topItem(), c.top);
        EXPECT_EQ(bar->items().size(), c.top == first ? 1u : 2u);
        EXPECT_EQ(bar->titleLabel()->text(), c.newTitle);

        driver.advance(duration / 2);
        const Titles mid = titlesOf(*bar);
        ASSERT_EQ(mid.size(), 2u) << driver.dumpTree();
        auto oldLabel = titleShowing(*bar, c.oldTitle);
        auto newLabel = titleShowing(*bar, c.newTitle);
        ASSERT_TRUE(oldLabel && newLabel);
        EXPECT_EQ(newLabel, bar->titleLabel());
        EXPECT_TRUE(partlyShown(*oldLabel));
        EXPECT_TRUE(partlyShown(*newLabel));
        // Both titles are centred when still; meanwhile they travel the same way.
        EXPECT_GT(c.from * (newLabel->frame().midX() - 384), 5);
        // Multiplying by the direction lets one pair of checks serve both ways. On a pop, a new
        // title at 374 gives -1 * (374 - 384) = 10, above 5, and an old one at 394 gives -10,
        // below -5.
        EXPECT_LT(c.from * (oldLabel->frame().midX() - 384), -5);
        // The first item's left view fades out on the way in and in on the way back.
        EXPECT_TRUE(partlyShown(*firstLeft));

        // With the half already passed, this goes beyond the end of the fade. The first item's
        // view ends at full alpha even when it has left the bar, so it can be shown again as it
        // is.
        driver.advance(duration);
        EXPECT_EQ(titlesOf(*bar), (Titles{{c.newTitle, 1.0}}));
        EXPECT_NEAR(bar->titleLabel()->frame().midX(), 384, 1);
        EXPECT_EQ(firstLeft->superview() == bar, c.top == first);
        EXPECT_EQ(firstLeft->alpha(), 1);
    }
}

TEST_F(NavigationBarTest, ChangesWithoutAnimationOrDuringAFadeLeaveOneTitle) {
    auto second = NavigationItem::withTitle("Detail");
    const std::function<void()> changes[] = {
        [&] { bar->pushNavigationItem_animated(second, false); },
        [&] { bar->popNavigationItemAnimated(false); },
        [&] {
            bar->setItems_animated({first, second}, false);
        },
        [&] { bar->setItems_animated({first}, false); },
    };
    for (const auto& change : changes) {
        change();
        bar->layoutIfNeeded();
        ASSERT_EQ(titlesOf(*bar).size(), 1u);
        EXPECT_FALSE(Animation::isAnimating(*bar->titleLabel()));
    }
    EXPECT_EQ(titlesOf(*bar), (Titles{{"Quotes", 1.0}}));

    // A pop asked for while the push fades ends the push first: its old title goes at once.
    bar->pushNavigationItem_animated(second, true);
    driver.advance(NavigationBar::kTransitionDuration / 3);
    bar->popNavigationItemAnimated(true);
    // Read before the clock moves again: the pop has just begun, so the leaving title, first among
    // the subviews, is still at full alpha. Had the push been left to run on, it would be partly
    // faded in.
    const Titles mid = titlesOf(*bar);
    ASSERT_EQ(mid.size(), 2u);
    EXPECT_EQ(mid[0].first, "Detail");
    EXPECT_EQ(mid[0].second, 1);
    driver.advance(NavigationBar::kTransitionDuration);
    EXPECT_EQ(titlesOf(*bar), (Titles{{"Quotes", 1.0}}));
    EXPECT_EQ(first->rightBarButtonItem()->customView()->alpha(), 1);
    EXPECT_EQ(bar->backButton()->superview(), nullptr);
}

// These setters fade the buttons alone, so the title stays single and at full alpha. The last row
// shows the back button for the item that the third row pushed.
TEST_F(NavigationBarTest, AnimatedItemSettersFadeTheTopItemsButtons) {
    auto second = NavigationItem::withTitle("Detail");
    auto box = boxOfWidth(60);
    struct Case {
        const char* what;
        std::function<void()> change;
        // Functions rather than views, because the leaving view is fetched before the change and
        // the coming one after it. Null means that nothing leaves or comes.
        std::function<std::shared_ptr<View>()> leaving, coming;
    };
    const Case cases[] = {
        {"left replaced",
         [&] { first->setLeftBarButtonItem_animated(BarButtonItem::withCustomView(box), true); },
         [&] { return first->leftBarButtonItem()->customView(); }, [&] { return box; }},
        {"right removed", [&] { first->setRightBarButtonItem_animated(nullptr, true); },
         [&] { return first->rightBarButtonItem()->customView(); }, [] { return nullptr; }},
        {"back button hidden",
         [&] {
             // The back button has to be in the bar before it can fade out, hence the plain push
             // and the layout. The test fetches it even earlier, so backButton() must hand out the
             // same button whether or not it shows.
             bar->pushNavigationItem_animated(second, false);
             bar->layoutIfNeeded();
             second->setHidesBackButton_animated(true, true);
         },
         [&] { return std::static_pointer_cast<View>(bar->backButton()); }, [] { return nullptr; }},
        {"back button shown", [&] { second->setHidesBackButton_animated(false, true); },
         [] { return nullptr; }, [&] { return std::static_pointer_cast<View>(bar->backButton()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bar->layoutIfNeeded();
        // Taken before the change, which may let go of the view.
        auto leaving = c.leaving();
        c.change();
        auto coming = c.coming();
        driver.advance(NavigationBar::kTransitionDuration / 2);
        if (leaving) {
            EXPECT_TRUE(partlyShown(*leaving));
        }
        if (coming) {
            EXPECT_TRUE(partlyShown(*coming));
        }
        EXPECT_EQ(titlesOf(*bar).size(), 1u);
        EXPECT_EQ(bar->titleLabel()->alpha(), 1);

        driver.advance(NavigationBar::kTransitionDuration);
        // A view that has faded out gets its alpha back once detached, so its next use doesn't
        // start out invisible.
        if (leaving) {
            EXPECT_EQ(leaving->superview(), nullptr);
            EXPECT_EQ(leaving->alpha(), 1);
        }
        if (coming) {
            EXPECT_EQ(coming->superview(), bar);
            EXPECT_EQ(coming->alpha(), 1);
        }
    }
}

// The image is 4 by 4 points and the bar 768 by 44, so it has to spread. The sample at (760, 40)
// lies near the far corner, below the right box, which ends at y = 37.
TEST_F(NavigationBarTest, BackgroundImageIsDrawnAcrossTheBar) {
    Bitmap bitmap({4, 4});
    {
        Graphics g(bitmap);
        g.setFillColor(Color::rgba(0, 1, 0));
        g.fillRect({0, 0, 4, 4});
    }
    bar->setBackgroundImage(bitmap.makeImage());
    auto shot = window->snapshot();
    EXPECT_TRUE(gfxtest::pixelIs(*shot, {200, 20}, Color::rgba(0, 1, 0)));
    EXPECT_TRUE(gfxtest::pixelIs(*shot, {760, 40}, Color::rgba(0, 1, 0)));
}

}  // namespace

namespace {

// Both bars are reused for the second row, where a clear tint must cancel the first row's red and
// let the style's own colour through.
TEST_F(BarsTest, BarsAreDrawnInTheirTintOrStyle) {
    struct Case {
        pf::BarStyle style;
        pf::Color tint;
        pf::Color bottom;  // the gradient ends in the tint
    };
    const Case cases[] = {
        {pf::BarStyle::Default, pf::Color::rgba(0.8, 0.1, 0.1), pf::Color::rgba(0.8, 0.1, 0.1)},
        {pf::BarStyle::Black, pf::Color::clear(), pf::Color::white(0.1)},
    };
    auto toolbar = pf::Toolbar::withFrame({0, 700, 400, 44});
    auto navbar = pf::NavigationBar::withFrame({0, 0, 400, 44});
    window->addSubview(toolbar);
    window->addSubview(navbar);
    for (const auto& c : cases) {
        toolbar->setBarStyle(c.style);
        toolbar->setTintColor(c.tint);
        navbar->setBarStyle(c.style);
        navbar->setTintColor(c.tint);
        auto shot = window->snapshot();
        // The bars end at y = 744 and 44, so the samples lie half a point above the bottom edge,
        // where the gradient is almost done; the tolerance covers the rest.
        EXPECT_TRUE(pf::gfxtest::pixelIs(*shot, {200, 743.5}, c.bottom, 0.04));
        EXPECT_TRUE(pf::gfxtest::pixelIs(*shot, {200, 43.5}, c.bottom, 0.04));
    }
}

}  // namespace
