/*
 * Checks how a control turns touches into events and passes them to its actions, then how several
 * ready-made views behave: switch, segmented control, page control, activity indicator and image
 * view. Touches enter through the window or the driver, reach the view under the point and come
 * back as calls to actions, which write to a log or counter that the test compares. The two
 * derived fixtures add their own control to the base window. A manual clock paces the spinner and
 * keeps touches apart.
 */
#include "platform/ui/Control.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "support/Pixels.h"
#include "support/ScopedManualClock.h"

namespace {

using namespace pf;

struct Named {
    ControlEvents event;
    const char* name;
};
// The names used in the logs. An event missing from this table would go unrecorded, so the exact
// comparisons below cover just these ten.
const Named kEvents[] = {
    {ControlEventTouchDown, "down"},
    {ControlEventTouchDownRepeat, "repeat"},
    {ControlEventTouchDragInside, "drag-inside"},
    {ControlEventTouchDragOutside, "drag-outside"},
    {ControlEventTouchDragEnter, "enter"},
    {ControlEventTouchDragExit, "exit"},
    {ControlEventTouchUpInside, "up-inside"},
    {ControlEventTouchUpOutside, "up-outside"},
    {ControlEventTouchCancel, "cancel"},
    {ControlEventValueChanged, "changed"},
};

std::shared_ptr<Image> solidImage(Size size, const Color& color) {
    Bitmap bitmap(size);
    {
        Graphics g(bitmap);
        g.setFillColor(color);
        g.fillRect({{0, 0}, size});
    }
    return bitmap.makeImage();
}

// The grey control covers x = 200 to 300 and y = 200 to 250, so (250, 225) in the tests is its
// centre. Derived fixtures place their own controls above it, at y = 100, clear of it.
class ControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        window->setBackgroundColor(Color::black());
        control->setBackgroundColor(Color::white(0.5));
        window->addSubview(control);
    }
    void TearDown() override { Application::shared().resetForTesting(); }

    // Notes every event the control sends, by name, with whether a touch event came along.
    void record(Control& c) {
        // One action is added per event, each with its own copy of the name, as the local string
        // is gone after its turn of the loop. A missing touch event is logged as an entry of its
        // own after the name.
        for (const auto& e : kEvents) {
            std::string name = e.name;
            c.addTarget_action_forControlEvents(
                [this, name](Control&, const TouchEvent* ev) {
                    log.push_back(name);
                    if (!ev) log.push_back("(no event)");
                },
                e.event);
        }
    }

    zktest::ScopedManualClock clock;
    std::shared_ptr<Window> window = Window::withFrame({0, 0, 1024, 768});
    std::shared_ptr<Control> control = std::make_shared<Control>(Rect(200, 200, 100, 50));
    UiDriver driver{*window};
    std::vector<std::string> log;
};

// A touch counts as inside up to about 70 points beyond the control's edge. The right edge is at
// 300, so a move to 360 is still inside and one to 400 is out. The move that crosses the limit
// sends exit or enter in place of a drag event.
TEST_F(ControlTest, TouchesBecomeEventsAsTheFingerMoves) {
    struct Case {
        const char* what;
        std::vector<Point> path;  // down at the first point, moves, up at the last
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"tap", {{250, 225}, {250, 225}}, {"down", "drag-inside", "up-inside"}},
        {"within the slop", {{250, 225}, {360, 225}}, {"down", "drag-inside", "up-inside"}},
        {"out past the slop", {{250, 225}, {400, 225}}, {"down", "exit", "up-outside"}},
        {"out and back",
         {{250, 225}, {400, 225}, {260, 230}},
         {"down", "exit", "enter", "up-inside"}},
        {"outside all along",
         {{250, 225}, {400, 400}, {420, 420}},
         {"down", "exit", "drag-outside", "up-outside"}},
    };
    record(*control);
    for (const auto& c : cases) {
        log.clear();
        window->touchDown(c.path.front());
        // The first point is used up by the touch down. Even a move to the same spot counts as a
        // drag, which is why the plain tap row expects drag-inside.
        for (size_t i = 1; i < c.path.size(); ++i) window->touchMove(c.path[i]);
        window->touchUp(c.path.back());
        EXPECT_EQ(log, c.expected) << c.what;
        clock->advance(1);
    }
}

// The driver sends no move between down and up, so no drag event appears, unlike in the tap row
// above.
TEST_F(ControlTest, DriverTapIsDownThenUpInside) {
    record(*control);
    driver.tap(control);
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up-inside"}));
}

// Leaving the slop ends the highlight, but tracking goes on until the touch is lifted, which is
// what lets a finger come back in. With the right edge at 300, 369 is 69 points out and 371 is 71,
// so the limit lies between them.
TEST_F(ControlTest, HighlightedAndTrackingWhileTheTouchIsInside) {
    window->touchDown({250, 225});
    EXPECT_TRUE(control->isHighlighted());
    EXPECT_TRUE(control->isTracking());
    EXPECT_TRUE(control->isTouchInside());
    EXPECT_EQ(control->state(), ControlStateHighlighted);
    window->touchMove({369, 225});  // 69 points past the right edge: still inside
    EXPECT_TRUE(control->isHighlighted());
    window->touchMove({371, 225});
    EXPECT_FALSE(control->isHighlighted());
    EXPECT_FALSE(control->isTouchInside());
    EXPECT_TRUE(control->isTracking());
    window->touchUp({371, 225});
    EXPECT_FALSE(control->isHighlighted());
    EXPECT_FALSE(control->isTracking());
}

TEST_F(ControlTest, CancelledTouchSendsCancelAndUnhighlights) {
    record(*control);
    window->touchDown({250, 225});
    window->touchCancel();
    EXPECT_EQ(log, (std::vector<std::string>{"down", "cancel"}));
    EXPECT_FALSE(control->isHighlighted());
}

// A disabled control drops out of hit testing altogether, so the touch goes to what lies behind it
// instead of being swallowed.
TEST_F(ControlTest, DisabledControlGetsNoTouchesAndTheyFallBehind) {
    record(*control);
    control->setEnabled(false);
    EXPECT_EQ(control->state(), ControlStateDisabled);
    window->touchDown({250, 225});
    window->touchUp({250, 225});
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(control->isHighlighted());
    EXPECT_NE(window->hitTest({250, 225}).get(), control.get());
}

// Events joined in one mask are sent one by one, with null as the touch event, so handlers must
// cope with null.
TEST_F(ControlTest, ActionsFromCodeHaveNoTouchEvent) {
    record(*control);
    control->sendActionsForControlEvents(ControlEventValueChanged | ControlEventTouchDown);
    EXPECT_EQ(log, (std::vector<std::string>{"down", "(no event)", "changed", "(no event)"}));
}

// The first tap runs both actions and the second just the one without an owner, giving 1 and 2.
// Removing with a null target then takes that one away too, and the event mask falls to 0, so the
// action of the expired owner isn't counted either.
TEST_F(ControlTest, AnExpiredOwnerSilencesItsActionAndRemovalStopsOthers) {
    int owned = 0, free = 0;
    auto owner = std::make_shared<int>(0);
    control->addTarget_action_forControlEvents(
        owner, [&](Control&, const TouchEvent*) { ++owned; }, ControlEventTouchUpInside);
    control->addTarget_action_forControlEvents([&](Control&, const TouchEvent*) { ++free; },
                                               ControlEventTouchUpInside);
    EXPECT_EQ(control->allControlEvents(), ControlEventTouchUpInside);
    driver.tap(control);
    owner.reset();
    driver.tap(control);
    EXPECT_EQ(owned, 1);
    EXPECT_EQ(free, 2);
    control->removeTarget_action_forControlEvents(nullptr, ControlEventTouchUpInside);
    driver.tap(control);
    EXPECT_EQ(free, 2);
    EXPECT_EQ(control->allControlEvents(), 0u);
}

// The 10 by 10 size asked for is ignored: a switch has a fixed size. Changing it from code sends
// no event, so the count stays at 2.
TEST_F(ControlTest, SwitchFlipsOnTapAndSaysSo) {
    auto sw = Switch::withFrame({100, 100, 10, 10});
    window->addSubview(sw);
    EXPECT_EQ(sw->frame().size, Switch::kSize);
    int changes = 0;
    sw->addTarget_action_forControlEvents([&](Control&, const TouchEvent*) { ++changes; },
                                          ControlEventValueChanged);
    driver.tap(sw);
    EXPECT_TRUE(sw->isOn());
    driver.tap(sw);
    EXPECT_FALSE(sw->isOn());
    EXPECT_EQ(changes, 2);
    sw->setOn_animated(true, true);
    EXPECT_TRUE(sw->isOn());
    EXPECT_EQ(changes, 2);
    // A touch dragged far away before lifting flips nothing.
    window->touchDown({140, 110});
    window->touchMove({600, 600});
    window->touchUp({600, 600});
    EXPECT_TRUE(sw->isOn());
}

// The base SetUp has to be called, as it prepares the window. The handler reads the index while
// the event is being sent, so the list records what an action sees, not the state afterwards.
class SegmentedControlTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        seg->setFrame({100, 100, 300, 44});
        window->addSubview(seg);
        seg->addTarget_action_forControlEvents(
            [this](Control& c, const TouchEvent*) {
                selections.push_back(static_cast<SegmentedControl&>(c).selectedSegmentIndex());
            },
            ControlEventValueChanged);
    }
    void tapSegment(int i) {
        Rect r = seg->rectForSegmentAtIndex(i);
        driver.tapAt(seg->convertPoint_toView(r.center(), nullptr));
    }

    std::shared_ptr<SegmentedControl> seg = SegmentedControl::withItems({"One", "Two", "Three"});
    std::vector<int> selections;
};

// An index of -1 stands for no selection. Taps on 2, 2 and 0 record 2 and 0, since the second
// finds its segment already selected. A disabled segment ignores the tap and leaves the selection
// alone.
TEST_F(SegmentedControlTest, TouchSelectsAndSendsValueChangedOnlyForANewSegment) {
    EXPECT_EQ(seg->selectedSegmentIndex(), -1);
    EXPECT_EQ(seg->numberOfSegments(), 3);
    tapSegment(2);
    tapSegment(2);
    tapSegment(0);
    EXPECT_EQ(selections, (std::vector<int>{2, 0}));
    seg->setEnabled_forSegmentAtIndex(false, 1);
    tapSegment(1);
    EXPECT_EQ(seg->selectedSegmentIndex(), 0);
    seg->setSelectedSegmentIndex(2);  // from code: no event
    EXPECT_EQ(selections.size(), 2u);
}

// The index is 1 while the action runs and back to -1 afterwards. With no segment left selected, a
// second tap on the same one counts as new and sends another event.
TEST_F(SegmentedControlTest, MomentaryKeepsNothingSelected) {
    seg->setMomentary(true);
    tapSegment(1);
    tapSegment(1);
    EXPECT_EQ(selections, (std::vector<int>{1, 1}));
    EXPECT_EQ(seg->selectedSegmentIndex(), -1);
}

// A fixed segment takes its 100 off the control's 300, and the two others share the rest: (300 -
// 100) / 2 = 100. The point at x = 250 falls in the last one, from 200 to 300.
TEST_F(SegmentedControlTest, SegmentsShareTheWidthLeftByFixedOnes) {
    seg->setWidth_forSegmentAtIndex(100, 0);
    EXPECT_EQ(seg->rectForSegmentAtIndex(0), Rect(0, 0, 100, 44));
    EXPECT_EQ(seg->rectForSegmentAtIndex(1), Rect(100, 0, 100, 44));
    EXPECT_EQ(seg->rectForSegmentAtIndex(2), Rect(200, 0, 100, 44));
    EXPECT_EQ(seg->segmentIndexAtPoint({250, 10}), 2);
}

// The selection follows the segment, not the index: inserting before "Two" moves it from 1 to 2
// and removing the inserted one moves it back. Removing the selected segment itself clears the
// selection; its neighbour doesn't inherit it.
TEST_F(SegmentedControlTest, InsertAndRemoveKeepTheSelectedSegment) {
    seg->setSelectedSegmentIndex(1);
    seg->insertSegmentWithTitle_atIndex_animated("Zero", 0, false);
    EXPECT_EQ(seg->selectedSegmentIndex(), 2);
    EXPECT_EQ(seg->titleForSegmentAtIndex(2), "Two");
    seg->removeSegmentAtIndex_animated(0, false);
    EXPECT_EQ(seg->selectedSegmentIndex(), 1);
    seg->removeSegmentAtIndex_animated(1, false);
    EXPECT_EQ(seg->selectedSegmentIndex(), -1);
    seg->setTitle_forSegmentAtIndex("Uno", 0);
    EXPECT_EQ(seg->accessibleTexts(), (std::vector<std::string>{"Uno", "Three"}));
}

TEST_F(SegmentedControlTest, SelectedSegmentIsFilledWithTheTint) {
    seg->setTintColor(Color::rgba(0, 0.5, 0));
    seg->setSelectedSegmentIndex(1);
    auto bitmap = window->snapshot();
    Rect selected = seg->convertRect_toView(seg->rectForSegmentAtIndex(1), nullptr);
    Rect other = seg->convertRect_toView(seg->rectForSegmentAtIndex(0), nullptr);
    EXPECT_TRUE(
        gfxtest::pixelIs(*bitmap, {selected.x() + 5, selected.y() + 5}, Color::rgba(0, 0.5, 0)));
    EXPECT_TRUE(gfxtest::pixelIs(*bitmap, {other.x() + 8, other.y() + 5}, Color::white(0.97)));
    seg->setSegmentedControlStyle(SegmentedControlStyle::Bar);
    EXPECT_EQ(seg->sizeThatFits({}).height, 30);
}

// The action is added after the starting page is set, so the count of changes begins at 0 whatever
// the setters send.
class PageControlTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        control->setHidden(true);
        pages->setNumberOfPages(5);
        pages->setCurrentPage(2);
        window->addSubview(pages);
        pages->addTarget_action_forControlEvents([this](Control&, const TouchEvent*) { ++changes; },
                                                 ControlEventValueChanged);
    }
    Point dotInWindow(int i) {
        return pages->convertPoint_toView(pages->rectForDotAtIndex(i).center(), nullptr);
    }

    std::shared_ptr<PageControl> pages = PageControl::withFrame({100, 100, 300, 36});
    int changes = 0;
};

// Rows follow on from one another, starting at page 2. The side of the current dot decides the
// direction, and the distance doesn't matter: 100 points away still turns one page, and 5 is
// enough. Pages 0 and 4 are the ends, where a further tap changes nothing and sends nothing, so
// the eight taps give 6 changes.
TEST_F(PageControlTest, TapsLeftAndRightOfTheCurrentDotTurnThePage) {
    struct Case {
        double dx;  // from the current dot's centre
        int expected;
    };
    const Case cases[] = {{-40, 1}, {-40, 0}, {-40, 0}, {40, 1}, {100, 2}, {5, 3}, {5, 4}, {5, 4}};
    pages->setCurrentPage(2);
    int expectedChanges = 0, last = 2;
    for (const auto& c : cases) {
        Point p = dotInWindow(pages->currentPage());
        driver.tapAt({p.x + c.dx, p.y});
        EXPECT_EQ(pages->currentPage(), c.expected) << c.dx;
        if (c.expected != last) ++expectedChanges;
        last = c.expected;
    }
    EXPECT_EQ(changes, expectedChanges);
}

TEST_F(PageControlTest, DotsAreDrawnCurrentOneBright) {
    auto bitmap = window->snapshot();
    EXPECT_TRUE(gfxtest::pixelIs(*bitmap, dotInWindow(2), Color::white(1)));
    Color other = bitmap->colorAt(dotInWindow(0));
    EXPECT_NEAR(other.red, 0.3, 0.05);  // white at 0.3 over black
    Point between = dotInWindow(0);
    // Half a dot and half a gap from a dot's centre is the middle of the gap, where the black
    // window must show through.
    between.x += PageControl::kDotSize / 2 + PageControl::kDotSpacing / 2;
    EXPECT_TRUE(gfxtest::pixelIs(*bitmap, between, Color::black()));
}

TEST_F(PageControlTest, DotImagesReplaceTheDrawnDotsAndOnePageHides) {
    auto red = solidImage({10, 10}, Color::rgba(1, 0, 0));
    pages->setCurrentDotImage(red);
    auto bitmap = window->snapshot();
    Point c = dotInWindow(2);
    EXPECT_TRUE(gfxtest::pixelIs(*bitmap, {c.x + 4, c.y + 4}, Color::rgba(1, 0, 0)));

    pages->setNumberOfPages(1);
    pages->setHidesForSinglePage(true);
    bitmap = window->snapshot();
    EXPECT_TRUE(gfxtest::pixelIs(*bitmap, dotInWindow(0), Color::black()));
}

// A page's own indicator that puts its images on the dot views after every touch.
class ImageDots : public PageControl {
public:
    using PageControl::PageControl;
    void endTrackingWithTouch_withEvent(const Touch* touch, const TouchEvent* event) override {
        // The base class goes first because it turns the page; run before it, the loop would mark
        // the old page. The loop relies on there being one dot view per page.
        PageControl::endTrackingWithTouch_withEvent(touch, event);
        for (int i = 0; i < numberOfPages(); ++i)
            dotViews()[i]->setImage(i == currentPage() ? on : off);
    }
    std::shared_ptr<Image> on = solidImage({6, 6}, Color::rgba(1, 0, 0));
    std::shared_ptr<Image> off = solidImage({6, 6}, Color::rgba(0, 0, 1));
};

TEST_F(ControlTest, SubclassedPageControlDrawsItsDotViewsImages) {
    auto dots = std::make_shared<ImageDots>(Rect(100, 100, 300, 36));
    dots->setNumberOfPages(3);
    window->addSubview(dots);
    ASSERT_EQ(dots->dotViews().size(), 3u);
    Point current = dots->convertPoint_toView(dots->rectForDotAtIndex(0).center(), nullptr);
    // The images are set when a touch ends, so a tap is needed before the snapshot. It lands 30
    // points right of dot 0 and turns to page 1.
    driver.tapAt({current.x + 30, current.y});
    EXPECT_EQ(dots->currentPage(), 1);
    auto bitmap = window->snapshot();
    struct Sample {
        int dot;
        Color expected;
    };
    for (const auto& s : {Sample{0, Color::rgba(0, 0, 1)}, Sample{1, Color::rgba(1, 0, 0)},
                          Sample{2, Color::rgba(0, 0, 1)}}) {
        Point p = dots->convertPoint_toView(dots->rectForDotAtIndex(s.dot).center(), nullptr);
        EXPECT_TRUE(gfxtest::pixelIs(*bitmap, p, s.expected)) << s.dot;
    }
    dots->setNumberOfPages(2);
    EXPECT_EQ(dots->dotViews().size(), 2u);
}

TEST_F(ControlTest, ActivityIndicatorTurnsOnTheClockAndHidesWhenStopped) {
    auto spinner =
        ActivityIndicatorView::withActivityIndicatorStyle(ActivityIndicatorViewStyle::WhiteLarge);
    window->addSubview(spinner);
    EXPECT_EQ(spinner->frame().size, Size(37, 37));
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isHidden());
    // The extra 0.01 takes the clock just past the third step, so rounding can't leave it one
    // short.
    driver.advance(ActivityIndicatorView::kStepInterval * 3 + 0.01);
    EXPECT_EQ(spinner->step(), 3);
    spinner->stopAnimating();
    driver.advance(1);
    EXPECT_EQ(spinner->step(), 3);
    EXPECT_FALSE(spinner->isAnimating());
    EXPECT_TRUE(spinner->isHidden());
}

// The view takes its size from the image, at the origin. Setting a highlighted image changes
// nothing on display until the view itself is highlighted.
TEST_F(ControlTest, ImageViewTakesItsImagesSizeAndShowsTheHighlightedOne) {
    auto a = Image::blank({30, 20});
    auto b = Image::blank({5, 5});
    auto view = ImageView::withImage(a);
    EXPECT_EQ(view->frame(), Rect(0, 0, 30, 20));
    view->setHighlightedImage(b);
    EXPECT_EQ(view->shownImage(), a);
    view->setHighlighted(true);
    EXPECT_EQ(view->shownImage(), b);
    EXPECT_EQ(view->className(), "ImageView");
}

}  // namespace
