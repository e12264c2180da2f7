/*
 * Drives a small window tree through UiDriver and checks what reaches its views, gesture
 * recognisers, timers and files. The fixture puts two text views in a panel and adds a touch pad
 * as the panel's sibling, under a manual clock that the driver moves forward. Helper views record
 * the touches and typing they get, and the tests compare those records with the call that was
 * made. Points go to the driver in window coordinates but are recorded in the pad's own, whose
 * origin lies at (100, 200) in the window.
 */
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Timer.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "support/ScopedManualClock.h"
#include "support/TempDir.h"

namespace {

using pf::Point;
using pf::Rect;
using pf::UiDriver;
using pf::View;

// Shows a text, as a label would.
class TextView : public View {
public:
    TextView(const Rect& frame, std::vector<std::string> texts) : View(frame), texts_(texts) {}
    std::string className() const override { return "TextView"; }
    std::vector<std::string> accessibleTexts() const override { return texts_; }

private:
    std::vector<std::string> texts_;
};

// Notes its touches, with where and when they happened.
class TouchView : public View {
public:
    using View::View;
    std::string className() const override { return "TouchView"; }
    void touchesBegan(const pf::TouchSet& t, const pf::TouchEvent&) override { note("began", t); }
    void touchesMoved(const pf::TouchSet& t, const pf::TouchEvent&) override { note("moved", t); }
    void touchesEnded(const pf::TouchSet& t, const pf::TouchEvent&) override { note("ended", t); }
    // The point is in this view's own coordinates, and the time is the touch's timestamp, so the
    // difference of two events gives the gap between them.
    struct Event {
        std::string phase;
        Point where;
        double time;
    };
    // Kept in order of arrival, so a test can pick out one phase of a gesture by its index.
    std::vector<Event> events;

private:
    void note(const char* phase, const pf::TouchSet& t) {
        // Notes the front touch of the set, so a call with several fingers still leaves one event.
        events.push_back({phase, t.front()->locationInView(this), t.front()->timestamp()});
    }
};

// Takes typing.
class Field : public View {
public:
    using View::View;
    bool canBecomeFirstResponder() const override { return true; }
    void insertText(const std::string& text) override { inserts.push_back(text); }
    void deleteBackward() override { ++deletes; }
    // Holds one entry per call, which keeps the way a typed string was split visible.
    std::vector<std::string> inserts;
    int deletes = 0;
};

class UiDriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        window->setBackgroundColor(pf::Color::white(1));
        panel->setIdentifier("panel");
        panel->setTag(7);
        // The order of these additions is the order in which searches and the dump list the views:
        // panel, title, price, pad.
        window->addSubview(panel);
        panel->addSubview(title);
        panel->addSubview(price);
        window->addSubview(pad);
        pad->setIdentifier("pad");
        pad->setBackgroundColor(pf::Color::rgba(0, 0, 1));
    }

    // Declared first so that the clock is in place before the window and driver are built, and is
    // destroyed after them.
    zktest::ScopedManualClock clock;
    std::shared_ptr<pf::Window> window = pf::Window::create();
    std::shared_ptr<View> panel = View::withFrame({0, 20, 1024, 100});
    std::shared_ptr<TextView> title =
        std::make_shared<TextView>(Rect(10, 10, 200, 30), std::vector<std::string>{"浦发银行"});
    std::shared_ptr<TextView> price =
        std::make_shared<TextView>(Rect(220, 10, 100, 30), std::vector<std::string>{"10.25"});
    std::shared_ptr<TouchView> pad = std::make_shared<TouchView>(Rect(100, 200, 400, 300));
    // Must stay below window: members are initialised in the order of declaration, and this one is
    // built from *window.
    UiDriver driver{*window};
};

TEST_F(UiDriverTest, FindsViewsByClassTextTagAndIdentifierInTreeOrder) {
    EXPECT_EQ(driver.findByClass("TextView"), (UiDriver::ViewList{title, price}));
    EXPECT_EQ(driver.findByText("10.25"), UiDriver::ViewList{price});
    EXPECT_EQ(driver.findByTextContaining("银行"), UiDriver::ViewList{title});
    EXPECT_EQ(driver.findByTag(7), UiDriver::ViewList{panel});
    EXPECT_EQ(driver.findByIdentifier("pad"), UiDriver::ViewList{pad});
    // "10.2" is a prefix of the price text "10.25"; a search by text has to match the whole of it.
    EXPECT_TRUE(driver.findByText("10.2").empty());
    EXPECT_EQ(driver.theByText("浦发银行"), title);
    EXPECT_EQ(driver.theByIdentifier("panel"), panel);
}

TEST_F(UiDriverTest, TheThrowsWithTheTreeWhenThereIsNotExactlyOne) {
    struct Case {
        std::function<void()> call;
        std::string says;
    };
    // Both ways of missing a single match are covered: two text views share the class, while no
    // view has the text or the tag.
    const Case cases[] = {
        {[&] { driver.theByClass("TextView"); }, "found 2"},
        {[&] { driver.theByText("600000"); }, "found 0"},
        {[&] { driver.theByTag(99); }, "found 0"},
    };
    for (const auto& c : cases) {
        // Caught by hand instead of with EXPECT_THROW because the message is checked too.
        try {
            c.call();
            ADD_FAILURE() << "no error for " << c.says;
        } catch (const pf::UiDriverError& e) {
            std::string message = e.what();
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
            // The title's line is expected even in the search by tag, which has nothing to do with
            // texts, so it must come from a dump of the tree.
            EXPECT_NE(message.find("TextView frame=(10, 10, 200, 30) texts=[\"浦发银行\"]"),
                      std::string::npos)
                << message;
        }
    }
}

TEST_F(UiDriverTest, TapTouchesTheViewAtItsCentre) {
    driver.tap(pad);
    ASSERT_EQ(pad->events.size(), 2u);
    EXPECT_EQ(pad->events[0].phase, "began");
    EXPECT_EQ(pad->events[1].phase, "ended");
    // The pad measures 400 by 300, so its centre is (200, 150) in its own coordinates, or (300,
    // 350) in the window.
    EXPECT_EQ(pad->events[1].where, (Point{200, 150}));
}

TEST_F(UiDriverTest, TapRefusesViewsATouchWouldNotReach) {
    // As large as the window and added after the pad, so it lies over the point that would be
    // tapped.
    auto cover = View::withFrame({0, 0, 1024, 768});
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"hidden", [&] { pad->setHidden(true); }},
        {"covered", [&] { window->addSubview(cover); }},
        {"not in the window", [&] { pad->removeFromSuperview(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        EXPECT_THROW(driver.tap(pad), pf::UiDriverError);
        EXPECT_TRUE(pad->events.empty());
        // Undoes all three arrangements whichever one was made, so that each case starts with a
        // visible, uncovered pad in the window.
        pad->setHidden(false);
        cover->removeFromSuperview();
        if (!pad->superview()) window->addSubview(pad);
    }
}

TEST_F(UiDriverTest, DragMovesTheFingerInStepsOfTheClock) {
    double start = pf::now();
    driver.drag({150, 250}, {250, 250}, 4, 0.1);
    // One began, four moved and one ended. The later checks index into the list, so a wrong count
    // has to stop the test here.
    ASSERT_EQ(pad->events.size(), 6u);
    EXPECT_EQ(pad->events[1].phase, "moved");
    // Four steps over 100 points are 25 each: the first move is at (175, 250) in the window, which
    // is (75, 50) in the pad.
    EXPECT_EQ(pad->events[1].where, (Point{75, 50}));
    EXPECT_NEAR(pad->events[2].time - pad->events[1].time, 0.1, 1e-6);
    EXPECT_EQ(pad->events[5].phase, "ended");
    EXPECT_EQ(pad->events[5].where, (Point{150, 50}));
    // Four steps of 0.1 make 0.4, so lifting the finger adds no time of its own.
    EXPECT_NEAR(pf::now() - start, 0.4, 1e-6);
}

TEST_F(UiDriverTest, DragAndHoldKeepsTheFingerDownUntilLift) {
    driver.dragAndHold({150, 250}, {150, 350}, 2, 0.1);
    // One began and two moved, with no ended: the finger is still down after the call.
    ASSERT_EQ(pad->events.size(), 3u);
    EXPECT_EQ(pad->events.back().phase, "moved");
    EXPECT_EQ(pad->events.back().where, (Point{50, 150}));
    driver.advance(0.5);  // held: nothing more happens
    EXPECT_EQ(pad->events.size(), 3u);
    driver.lift({150, 350});
    ASSERT_EQ(pad->events.size(), 4u);
    EXPECT_EQ(pad->events.back().phase, "ended");
    EXPECT_EQ(pad->events.back().where, (Point{50, 150}));
}

TEST_F(UiDriverTest, SwipeIsRecognisedInEachDirection) {
    const pf::SwipeDirection cases[] = {pf::SwipeDirectionRight, pf::SwipeDirectionLeft,
                                        pf::SwipeDirectionUp, pf::SwipeDirectionDown};
    for (auto direction : cases) {
        // Counts for one direction. The recogniser's callback refers to this local, so the
        // recogniser is taken off the pad before the iteration ends.
        int recognised = 0;
        auto swipe = std::make_shared<pf::SwipeGestureRecognizer>(
            [&](pf::GestureRecognizer&) { ++recognised; });
        swipe->setDirection(direction);
        pad->addGestureRecognizer(swipe);
        driver.swipe(*pad, direction);
        EXPECT_EQ(recognised, 1) << direction;
        pad->removeGestureRecognizer(swipe.get());
        driver.advance(1);
    }
}

TEST_F(UiDriverTest, PinchSpreadsTwoFingers) {
    pad->setMultipleTouchEnabled(true);
    auto pinch = std::make_shared<pf::PinchGestureRecognizer>();
    // Starts at a value the check rejects, so a callback that does not run fails the test.
    double scale = 0;
    pinch->addTarget([&](pf::GestureRecognizer& g) {
        scale = static_cast<pf::PinchGestureRecognizer&>(g).scale();
    });
    pad->addGestureRecognizer(pinch);
    driver.pinch({300, 350}, 100, 250);
    // The fingers go from 100 to 250 apart, and 250 / 100 = 2.5.
    EXPECT_NEAR(scale, 2.5, 1e-9);
    EXPECT_EQ(pinch->state(), pf::GestureRecognizerState::Ended);
}

TEST_F(UiDriverTest, TypeTextSendsEachCharacterToTheFirstResponder) {
    // No view is first responder yet, and typing then is an error, not a silent loss of the text.
    EXPECT_THROW(driver.typeText("x"), pf::UiDriverError);
    auto field = std::make_shared<Field>(Rect(600, 200, 200, 30));
    window->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    driver.typeText("a浦1");
    // The middle character takes three bytes in UTF-8, so splitting by bytes would give five
    // inserts instead of three.
    EXPECT_EQ(field->inserts, (std::vector<std::string>{"a", "浦", "1"}));
    driver.deleteBackward(2);
    EXPECT_EQ(field->deletes, 2);
}

TEST_F(UiDriverTest, AdvanceMovesTheClockExactlyInFrameSteps) {
    int ticks = 0;
    auto timer = pf::Timer::scheduled(UiDriver::kStep, true, [&](pf::Timer&) { ++ticks; });
    double wall = pf::now();
    driver.advance(1);
    EXPECT_EQ(ticks, 60);
    // Compared without a tolerance on purpose: the rounding of sixty frame steps must not add up
    // in the clock.
    EXPECT_EQ(pf::now() - wall, 1.0);
    int once = 0;
    auto later = pf::Timer::scheduled(0.25, false, [&](pf::Timer&) { ++once; });
    // Not a whole number of frames. It stops just short of 0.25, and the next 0.002 brings the
    // total to 0.251, past the timer's due time.
    driver.advance(0.249);
    EXPECT_EQ(once, 0);
    driver.advance(0.002);
    EXPECT_EQ(once, 1);
    // The timer repeats and its callback refers to a local of this test, so it is stopped before
    // that local goes away.
    timer->invalidate();
}

TEST_F(UiDriverTest, RunUntilIdleRunsWhatWorkPosts) {
    std::vector<int> ran;
    pf::RunLoop::main().post([&] {
        ran.push_back(1);
        // Posted while the first task runs, so the driver has to look at the queue again instead
        // of running just what was there at the start.
        pf::RunLoop::main().post([&] { ran.push_back(2); });
    });
    driver.runUntilIdle();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(UiDriverTest, ScreenshotWritesTheWindowAsPng) {
    zktest::TempDir dir;
    ASSERT_TRUE(dir.ok());
    std::string path = dir.path("shot.png");
    ASSERT_TRUE(driver.screenshot(path));
    std::ifstream in(path, std::ios::binary);
    char signature[8] = {};
    in.read(signature, 8);
    // A PNG file starts with the byte 0x89 followed by these three letters, hence the skip of one.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    // The folder does not exist; the failure is reported by the result and not by an exception.
    EXPECT_FALSE(driver.screenshot(dir.path("no/such/folder/shot.png")));
}

TEST_F(UiDriverTest, DumpTreeShowsOneIndentedLineAView) {
    price->setHidden(true);
    // Two spaces a level, frames relative to the parent. Identifier, tag, texts and the hidden
    // mark appear on the views that have them, so the pad's line shows no tag.
    const std::string expected =
        "Window frame=(0, 0, 1024, 768)\n"
        "  View #panel tag=7 frame=(0, 20, 1024, 100)\n"
        "    TextView frame=(10, 10, 200, 30) texts=[\"浦发银行\"]\n"
        "    TextView frame=(220, 10, 100, 30) texts=[\"10.25\"] hidden\n"
        "  TouchView #pad frame=(100, 200, 400, 300)\n";
    EXPECT_EQ(driver.dumpTree(), expected);
}

}  // namespace
