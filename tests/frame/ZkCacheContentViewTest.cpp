/*
 * Puts one content view in a key window and drives it through its public calls and a simulated
 * tap, checking what it presents, stacks and keeps registered. Fake pages write down their
 * lifecycle calls and content sizes, and a recording delegate writes down each menu load, so both
 * can be compared after a step. Three things are tracked apart from each other: the presented
 * page, the stack of cached pages, and the shared component dictionary. A page of cache type 2
 * joins the stack, while pages of type 0 or 1 are presented without being stacked. The dictionary,
 * animations and application outlive a test, so teardown resets them.
 */
#include "frame/ZkCacheContentView.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/ZkFrameUiFakes.h"
#include "frame/ZkViewController.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "support/ScopedManualClock.h"

namespace {

using zktest::FakeFramePage;
using Calls = std::vector<std::string>;

// Writes down what the content view asks it to load.
class MenuLoads : public ZkCacheContentViewDelegate {
public:
    void loadMenuItemsFromSource_ofContentView(const ZkMenuSource* source,
                                               ZkCacheContentView& contentView) override {
        // A null source is stored as nullopt, which keeps "asked with no source" apart from "asked
        // with an empty source", stored as 0.
        loads.push_back(source ? std::optional<size_t>(source->size()) : std::nullopt);
        views.push_back(&contentView);
    }
    std::vector<std::optional<size_t>> loads;
    // Raw pointers are enough here, as they are only compared for identity. The menu status test
    // clears loads alone, so an index matches between the two vectors only until then.
    std::vector<ZkCacheContentView*> views;
};

class ZkCacheContentViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        window->makeKeyAndVisible();
        window->addSubview(content);
        content->setDelegate(menus);
        // Finishes the work queued by showing the window, so that a test starts from a settled
        // state.
        driver.runUntilIdle();
    }
    // Page ids such as "a" and "p" are reused between tests. Without the reset, an entry left in
    // the shared dictionary by one test could be found by the next.
    void TearDown() override {
        ZkViewController::resetForTesting();
        pf::Animation::discardAll();
        pf::Application::shared().resetForTesting();
    }

    ZkComponentsDic& dic() { return ZkViewController::sharedManager()->componentsDic(); }
    // Compares the page itself and not just its id, since another page may have taken over the
    // entry. False therefore means either no entry or an entry that belongs to a different page.
    bool registered(const std::shared_ptr<FakeFramePage>& page) {
        auto found = dic().find(page->componentID());
        return found != dic().end() && found->second.get() == page.get();
    }
    // Gives null when the page has no item, when the item has no left button, or when that
    // button's custom view is not a pf::Button. Null alone does not prove that the left side is
    // empty; the status test checks leftBarButtonItem directly for that.
    static std::shared_ptr<pf::Button> backButtonOf(FakeFramePage& page) {
        auto item = page.navigationItem();
        if (!item || !item->leftBarButtonItem()) return nullptr;
        return std::dynamic_pointer_cast<pf::Button>(item->leftBarButtonItem()->customView());
    }
    // Converts the fakes to ZkPage pointers so that the result can be compared with pagesStack().
    // Equality is by pointer and order, with the bottom page first.
    std::vector<std::shared_ptr<ZkPage>> stackOf(
        std::initializer_list<std::shared_ptr<FakeFramePage>> pages) {
        return {pages.begin(), pages.end()};
    }

    // Members are built in this order and destroyed in reverse, so the manual clock is in place
    // before the window and the view exist and outlasts them. The driver holds the window by
    // reference and must come after it.
    zktest::ScopedManualClock clock;
    std::shared_ptr<pf::Window> window = pf::Window::create();
    pf::UiDriver driver{*window};
    // The expected frames below follow from this size: a full page gets 600 x 500, and a page
    // under the 44 point bar gets 600 x 456.
    std::shared_ptr<ZkCacheContentView> content =
        ZkCacheContentView::initWithFrame({0, 20, 600, 500});
    // Held here for the whole test because the view is not expected to keep its delegate alive.
    std::shared_ptr<MenuLoads> menus = std::make_shared<MenuLoads>();
};

// The bar is built and sized before any page needs it. Its frame is in the view's own coordinates,
// so the view's offset of 20 does not show in it. On a resize the width follows from 600 to 700
// and the height stays 44.
TEST_F(ZkCacheContentViewTest, NewViewClipsAndKeepsItsBarOffScreenAtTheViewsWidth) {
    EXPECT_TRUE(content->clipsToBounds());
    EXPECT_FALSE(content->showNavigation());
    EXPECT_EQ(content->navigationBar()->frame(), pf::Rect(0, 0, 600, 44));
    EXPECT_EQ(content->presentedPage(), nullptr);
    content->setFrame({0, 20, 700, 300});
    EXPECT_EQ(content->navigationBar()->frame(), pf::Rect(0, 0, 700, 44));
}

// Page a is cached (type 2) and b is not (type 1). Covering a with b keeps a on the stack, and
// going back from b drops b for good, so the stack reads {a} before and after.
TEST_F(ZkCacheContentViewTest, BackFromADroppedPageShowsTheCachedOneAgainWithoutBackButton) {
    auto a = FakeFramePage::registered("a", 2);
    auto b = FakeFramePage::registered("b", 1);
    content->addPageToTop(a);
    EXPECT_EQ(a->calls, (Calls{"willDisplay", "didDisplay"}));
    EXPECT_EQ(backButtonOf(*a), nullptr);

    content->addPageToTop(b);
    EXPECT_EQ(content->presentedPage(), b);
    EXPECT_EQ(a->calls, (Calls{"willDisplay", "didDisplay", "willDisappear", "didDisappear"}));
    // A covered page leaves the view tree even though it stays stacked.
    EXPECT_EQ(a->superview(), nullptr);
    // b gets a back button because a lies beneath it on the stack.
    auto back = backButtonOf(*b);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->titleForState(pf::ControlStateNormal), "返回");
    EXPECT_EQ(back->frame().size, pf::Size(49, 31));
    // b is presented but not stacked, so the presented page and the top of the stack can be
    // different pages.
    EXPECT_EQ(content->pagesStack(), stackOf({a}));
    EXPECT_TRUE(registered(b));

    // The user goes back through the bar's button.
    driver.runUntilIdle();
    driver.tap(driver.theByText("返回"));
    EXPECT_EQ(content->presentedPage(), a);
    // Leaving an unstacked page also removes its dictionary entry, while a, still stacked, keeps
    // its own.
    EXPECT_FALSE(registered(b));
    EXPECT_TRUE(registered(a));
    EXPECT_EQ(b->calls, (Calls{"willDisplay", "didDisplay", "willDisappear", "didDisappear"}));
    // The same page object is shown a second time, so its calls continue the old list with another
    // display pair.
    EXPECT_EQ(a->calls, (Calls{"willDisplay", "didDisplay", "willDisappear", "didDisappear",
                               "willDisplay", "didDisplay"}));
    EXPECT_EQ(backButtonOf(*a), nullptr);
    EXPECT_EQ(content->pagesStack(), stackOf({a}));
}

// The stack goes from {first} to {first, other} to {other, second}. The match is by id, not by
// pointer: the earlier entry is taken out of its place and the new page goes on the end.
TEST_F(ZkCacheContentViewTest, StackKeepsOnePagePerComponentIdTheLaterOne) {
    auto first = FakeFramePage::make("same", 2);
    auto other = FakeFramePage::make("other", 2);
    auto second = FakeFramePage::make("same", 2);
    content->addPageToTop(first);
    content->addPageToTop(other);
    content->addPageToTop(second);
    EXPECT_EQ(content->pagesStack(), stackOf({other, second}));
}

TEST_F(ZkCacheContentViewTest, AddingThePresentedPageAgainOnlyReloadsTheMenus) {
    auto page = FakeFramePage::make("p", 2);
    page->setSource(zktest::menuSourceOf({17, 18}));
    content->addPageToTop(page);
    // Taken after the first add, so that the checks below measure the second add alone.
    const size_t loads = menus->loads.size();
    const Calls calls = page->calls;

    content->addPageToTop(page);
    // No lifecycle call is repeated, since the page did not leave the screen. The stack check at
    // the end shows that it is not pushed twice either.
    EXPECT_EQ(page->calls, calls);
    ASSERT_EQ(menus->loads.size(), loads + 1);
    EXPECT_EQ(menus->loads.back(), std::optional<size_t>(2));
    EXPECT_EQ(menus->views.back(), content.get());
    EXPECT_EQ(content->pagesStack(), stackOf({page}));
}

TEST_F(ZkCacheContentViewTest, NavigationStatusDecidesTheBarAndThePagesRoom) {
    struct Case {
        int32_t status;
        bool bar;
        pf::Rect frame;
    };
    // Status 1 gives the page the whole 600 x 500. The others show the bar, so the page starts at
    // y 44 and is 500 - 44 = 456 high. Status 7 stands for a value with no handling of its own,
    // which shows the bar too.
    const Case cases[] = {
        {1, false, {0, 0, 600, 500}}, {0, true, {0, 44, 600, 456}}, {2, true, {0, 44, 600, 456}},
        {3, true, {0, 44, 600, 456}}, {7, true, {0, 44, 600, 456}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        auto page = FakeFramePage::make("p" + std::to_string(c.status), 0, c.status);
        content->addPageToTop(page);
        EXPECT_EQ(content->showNavigation(), c.bar);
        EXPECT_EQ(page->frame(), c.frame);
        // One presentation must announce the size exactly once, and with the size the page's frame
        // ends up with.
        ASSERT_EQ(page->contentSizes.size(), 1u);
        EXPECT_EQ(page->contentSizes[0], c.frame.size);
        EXPECT_EQ(page->superview(), content);
        // The page follows the content view's size.
        EXPECT_EQ(
            page->autoresizingMask(),
            unsigned(pf::AutoresizingFlexibleWidth | pf::AutoresizingFlexibleHeight |
                     pf::AutoresizingFlexibleRightMargin | pf::AutoresizingFlexibleBottomMargin));
    }
}

TEST_F(ZkCacheContentViewTest, APresentedPageFadesIn) {
    content->addPageToTop(FakeFramePage::make("p"));
    // The fade runs on the content view, not on the page. It is still in progress here because the
    // manual clock stands still until the test advances it.
    EXPECT_TRUE(pf::Animation::isAnimating(*content));
    driver.advance(1);
    EXPECT_FALSE(pf::Animation::isAnimating(*content));
}

TEST_F(ZkCacheContentViewTest, ContentSizeIsInWholePoints) {
    content->setFrame({0, 20, 600.6, 500.7});
    auto page = FakeFramePage::make("p");
    content->addPageToTop(page);
    ASSERT_EQ(page->contentSizes.size(), 1u);
    // Fractions are cut off, not rounded: 600.6 becomes 600, and 500.7 - 44 = 456.7 becomes 456.
    // Rounding would give 601 and 457.
    EXPECT_EQ(page->contentSizes[0], pf::Size(600, 456));
}

TEST_F(ZkCacheContentViewTest, NavigationItemsFollowTheStatus) {
    // Cached, so that the pages added next have something to go back to.
    auto base = FakeFramePage::make("base", 2);
    content->addPageToTop(base);

    // 0 without an item of its own: a new item with the page's title, and the back button.
    auto untitled = FakeFramePage::make("untitled", 0, 0);
    untitled->setItem(nullptr);
    untitled->setTitleText("行情");
    content->addPageToTop(untitled);
    auto shown = content->navigationBar()->topItem();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->title(), "行情");
    ASSERT_NE(shown->leftBarButtonItem(), nullptr);
    // The bar holds just the one item: showing a page replaces the bar's items and does not push
    // onto them.
    EXPECT_EQ(content->navigationBar()->items(),
              (std::vector<std::shared_ptr<pf::NavigationItem>>{shown}));

    // 3: the page's item as the page left it.
    auto own = FakeFramePage::make("own", 0, 3);
    auto ownLeft =
        pf::BarButtonItem::withTitle_style_target_action("自定", pf::BarButtonItemStyle::Plain);
    own->navigationItem()->setLeftBarButtonItem(ownLeft);
    content->addPageToTop(own);
    // The bar uses the page's own item object, not a copy. Its left button survives although base
    // is still stacked beneath, where status 0 put a back button.
    EXPECT_EQ(content->navigationBar()->topItem(), own->navigationItem());
    EXPECT_EQ(own->navigationItem()->leftBarButtonItem(), ownLeft);

    // 2 with nothing to go back to clears a left button the page had.
    content->clearAllPages();
    // The stack was emptied first, which takes base away as a page to return to. The page is then
    // given a left button, so that the null check below proves a removal.
    auto plain = FakeFramePage::make("plain", 0, 2);
    plain->navigationItem()->setLeftBarButtonItem(ownLeft);
    content->addPageToTop(plain);
    EXPECT_EQ(content->navigationBar()->topItem(), plain->navigationItem());
    EXPECT_EQ(plain->navigationItem()->leftBarButtonItem(), nullptr);

    // Any other status shows the bar and leaves its items as they were.
    auto odd = FakeFramePage::make("odd", 0, 9);
    content->addPageToTop(odd);
    EXPECT_TRUE(content->showNavigation());
    // The bar still shows the item of plain, although odd is now the presented page.
    EXPECT_EQ(content->navigationBar()->topItem(), plain->navigationItem());
}

TEST_F(ZkCacheContentViewTest, MenusFollowTheMenuStatusAndTheActionType) {
    struct Case {
        int32_t actionType;
        int32_t menuStatus;
        bool hasSource;
        // The outer optional says whether the delegate is asked at all, and the inner one holds
        // the size of the source it gets, empty for a null source.
        std::optional<std::optional<size_t>> load;  // none: the delegate is not asked
    };
    // Menu statuses 0 and 1 pass on the page's three items. Status 2 asks with no source although
    // the page has one, and a page without a source has the same effect. With action type 1 the
    // delegate is not asked.
    const Case cases[] = {
        {0, 0, true, std::optional<size_t>(3)},
        {0, 1, true, std::optional<size_t>(3)},
        {0, 2, true, std::optional<size_t>()},
        {0, 0, false, std::optional<size_t>()},
        {1, 0, true, std::nullopt},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        // Must be set before the page is added, because adding it is what triggers the load.
        content->setMenuActionType(c.actionType);
        auto page = FakeFramePage::make("p" + std::to_string(n++));
        page->setMenuStatus(c.menuStatus);
        if (c.hasSource) page->setSource(zktest::menuSourceOf({17, 18, 19}));
        // Drops what earlier cases recorded, so that the count below belongs to this one
        // presentation.
        menus->loads.clear();
        content->addPageToTop(page);
        if (c.load) {
            ASSERT_EQ(menus->loads.size(), 1u);
            EXPECT_EQ(menus->loads[0], *c.load);
        } else {
            EXPECT_TRUE(menus->loads.empty());
        }
    }
}

TEST_F(ZkCacheContentViewTest, AddingToTheBottomDropsEveryCachedPage) {
    struct Case {
        int32_t cacheType;
        size_t stacked;
    };
    // The three old pages leave the stack whatever the new page's type is. What remains is the new
    // page alone if it is of type 2, and nothing if it is of type 0 or 1.
    for (const Case c : {Case{2, 1}, Case{0, 0}, Case{1, 0}}) {
        SCOPED_TRACE(c.cacheType);
        content->clearAllPages();
        std::vector<std::shared_ptr<FakeFramePage>> old;
        for (const char* id : {"x", "y", "z"}) {
            old.push_back(FakeFramePage::registered(id, 2));
            content->addPageToTop(old.back());
        }
        auto bottom = FakeFramePage::registered("bottom", c.cacheType);
        content->addPageToBottom(bottom);
        EXPECT_EQ(content->pagesStack().size(), c.stacked);
        // Indexing an empty stack would be undefined, so the first element is read only where one
        // is expected.
        if (c.stacked) {
            EXPECT_EQ(content->pagesStack()[0], bottom);
        }
        // This covers x and y as well, which were stacked but not on screen when the bottom page
        // came.
        for (const auto& page : old) EXPECT_FALSE(registered(page)) << page->componentID();
        EXPECT_TRUE(registered(bottom));
        EXPECT_EQ(content->presentedPage(), bottom);
        EXPECT_EQ(backButtonOf(*bottom), nullptr);
        // old[2] is z, the page that was on screen, so it must have gone through its
        // disappearance.
        EXPECT_EQ(old[2]->calls.back(), "didDisappear");
    }
}

TEST_F(ZkCacheContentViewTest, TopGoesBackToTheBottomPage) {
    auto a = FakeFramePage::registered("a", 2);
    auto b = FakeFramePage::registered("b", 2);
    auto c = FakeFramePage::registered("c", 2);
    for (const auto& page : {a, b, c}) content->addPageToTop(page);
    // Everything above the bottom page is dropped in one step, b from the middle of the stack as
    // well as the presented c.
    content->top();
    EXPECT_EQ(content->presentedPage(), a);
    EXPECT_EQ(content->pagesStack(), stackOf({a}));
    EXPECT_TRUE(registered(a));
    EXPECT_FALSE(registered(b));
    EXPECT_FALSE(registered(c));
    EXPECT_EQ(backButtonOf(*a), nullptr);

    // Already at the bottom: it stays there and stays stacked, so later pages return to it.
    content->top();
    EXPECT_EQ(content->pagesStack(), stackOf({a}));
    auto d = FakeFramePage::registered("d", 0);
    content->addPageToTop(d);
    // The back button on d shows that the repeated top() left a on the stack.
    EXPECT_NE(backButtonOf(*d), nullptr);
    content->back();
    EXPECT_EQ(content->presentedPage(), a);

    // An empty stack: nothing happens.
    content->clearAllPages();
    auto lone = FakeFramePage::make("lone", 0);
    content->addPageToTop(lone);
    content->top();
    EXPECT_EQ(content->presentedPage(), lone);
}

// Clearing unregisters the stacked a but only takes b off the screen. This differs from back() and
// from adding another page, which also remove the entry of an unstacked page they leave.
TEST_F(ZkCacheContentViewTest, ClearAllPagesKeepsAnUnstackedPresentedPageRegistered) {
    auto a = FakeFramePage::registered("a", 2);
    auto b = FakeFramePage::registered("b", 0);
    content->addPageToTop(a);
    content->addPageToTop(b);
    content->clearAllPages();
    EXPECT_EQ(content->presentedPage(), nullptr);
    EXPECT_TRUE(content->pagesStack().empty());
    EXPECT_EQ(b->superview(), nullptr);
    EXPECT_EQ(b->calls.back(), "didDisappear");
    EXPECT_FALSE(registered(a));
    EXPECT_TRUE(registered(b));
}

TEST_F(ZkCacheContentViewTest, BackWithLittleOrNothingToGoBackTo) {
    // Nothing at all.
    content->back();
    EXPECT_EQ(content->presentedPage(), nullptr);

    // A presented page that is not stacked, nothing beneath: it goes, nothing is shown.
    auto lone = FakeFramePage::registered("lone", 1);
    content->addPageToTop(lone);
    content->back();
    EXPECT_EQ(content->presentedPage(), nullptr);
    EXPECT_FALSE(registered(lone));

    // The only stacked page, presented: popped and dropped, the view is left empty.
    auto only = FakeFramePage::registered("only", 2);
    content->addPageToTop(only);
    content->back();
    EXPECT_EQ(content->presentedPage(), nullptr);
    EXPECT_TRUE(content->pagesStack().empty());
    EXPECT_FALSE(registered(only));

    // Three stacked: back from the third shows the second with a back button.
    auto p1 = FakeFramePage::make("p1", 2);
    auto p2 = FakeFramePage::make("p2", 2);
    auto p3 = FakeFramePage::make("p3", 2);
    // Going back pops p3 and leaves {p1, p2}; p2 keeps a back button because p1 is still beneath
    // it.
    for (const auto& page : {p1, p2, p3}) content->addPageToTop(page);
    content->back();
    EXPECT_EQ(content->presentedPage(), p2);
    EXPECT_NE(backButtonOf(*p2), nullptr);
}

TEST_F(ZkCacheContentViewTest, AddingNoPage) {
    // With nothing presented it only reloads the menus, with no source.
    content->addPageToTop(nullptr);
    // The delegate is still asked once, so that menus of an earlier page would not be left
    // standing.
    ASSERT_EQ(menus->loads.size(), 1u);
    EXPECT_EQ(menus->loads[0], std::nullopt);

    // With a page presented, that page goes (and leaves the dictionary) and nothing is shown.
    auto page = FakeFramePage::registered("p", 0);
    content->addPageToTop(page);
    content->addPageToTop(nullptr);
    EXPECT_EQ(content->presentedPage(), nullptr);
    EXPECT_FALSE(registered(page));
    EXPECT_EQ(page->superview(), nullptr);
}

TEST_F(ZkCacheContentViewTest, ANewerPageUnderTheSameIdKeepsItsEntry) {
    auto older = FakeFramePage::registered("quote", 0);
    content->addPageToTop(older);
    auto newer = FakeFramePage::registered("quote", 0);  // replaces the older one's entry
    content->addPageToTop(newer);
    // Leaving the older page must remove the entry only if it still points to that page. A removal
    // by id alone would unregister the newer page at the moment it is shown.
    EXPECT_TRUE(registered(newer));
    EXPECT_EQ(content->presentedPage(), newer);
}

TEST_F(ZkCacheContentViewTest, RemovingPagesById) {
    auto a = FakeFramePage::make("a", 2);
    auto b = FakeFramePage::make("b", 2);
    auto c = FakeFramePage::make("c", 2);
    for (const auto& page : {a, b, c}) content->addPageToTop(page);
    EXPECT_FALSE(content->removePageWithID("unknown"));
    // True is returned only when the removed page is the presented one. False covers both an
    // unknown id and a page that was removed from beneath, as the stack check shows for b.
    EXPECT_FALSE(content->removePageWithID("b"));
    EXPECT_EQ(content->pagesStack(), stackOf({a, c}));
    EXPECT_TRUE(content->removePageWithID("c"));
    EXPECT_EQ(content->pagesStack(), stackOf({a}));
    EXPECT_EQ(content->presentedPage(), c);  // still on screen until the caller moves on

    // Removing the presented one with pages left goes back to the last of them.
    content->clearAllPages();
    for (const auto& page : {a, b, c}) content->addPageToTop(page);
    content->removePagesWithArray({"c"});
    EXPECT_EQ(content->presentedPage(), b);
    EXPECT_EQ(content->pagesStack(), stackOf({a, b}));

    // Removing pages below leaves for the bottom one.
    content->removePagesWithArray({"unknown"});
    // The id matched nothing, yet the view still went from b to the bottom page and dropped b. A
    // call that does not touch the presented page ends at the bottom whether or not it removed
    // anything.
    EXPECT_EQ(content->presentedPage(), a);
    EXPECT_EQ(content->pagesStack(), stackOf({a}));
}

TEST_F(ZkCacheContentViewTest, AReleasedDelegateIsNotCalled) {
    content->setDelegate(std::make_shared<MenuLoads>());  // gone at once
    auto page = FakeFramePage::make("p");
    content->addPageToTop(page);
    EXPECT_EQ(content->presentedPage(), page);
    // The recorder set earlier was replaced, so it must hear nothing either.
    EXPECT_TRUE(menus->loads.empty());
}

TEST_F(ZkCacheContentViewTest, PagesFindTheirContentView) {
    auto page = FakeFramePage::make("p");
    auto inner = std::make_shared<pf::View>(pf::Rect(0, 0, 10, 10));
    page->addSubview(inner);
    content->addPageToTop(page);
    // The search climbs from the given view through its superviews: inner, page, content. The
    // content view finds itself, while the window above it finds nothing, since the search does
    // not look downwards.
    EXPECT_EQ(ZkCacheContentView::cacheContentOfView(inner.get()), content);
    EXPECT_EQ(ZkCacheContentView::cacheContentOfView(content.get()), content);
    EXPECT_EQ(ZkCacheContentView::cacheContentOfView(window.get()), nullptr);
    EXPECT_EQ(ZkCacheContentView::cacheContentOfView(nullptr), nullptr);
}

TEST_F(ZkCacheContentViewTest, BackToAStackedPageById) {
    auto a = FakeFramePage::registered("a", 2);
    auto b = FakeFramePage::registered("b", 2);
    auto c = FakeFramePage::registered("c", 2);
    for (const auto& page : {a, b, c}) content->addPageToTop(page);
    content->backToPageWithID("missing");
    // An unknown id changes nothing; it does not fall back to the page below.
    EXPECT_EQ(content->presentedPage(), c);
    content->backToPageWithID("a");
    EXPECT_EQ(content->presentedPage(), a);
    EXPECT_EQ(content->pagesStack(), stackOf({a}));
    // Both pages above the target lose their entries, including b, which was not on screen.
    EXPECT_FALSE(registered(b));
    EXPECT_FALSE(registered(c));
}

}  // namespace
