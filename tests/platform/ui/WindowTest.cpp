/*
 * Sends touches into a window and checks which views and gesture recognizers hear them and in what
 * order, then covers the first responder, the key window and the appearance calls of view
 * controllers. Test views, recognizers and controllers append to one shared log, so the order
 * between different receivers can be compared as a single list. Time moves only when a test
 * advances the manual clock, which makes timestamps and tap counts exact. The fixture resets the
 * shared application after each of its tests, because the key window is kept there.
 */
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "support/ScopedManualClock.h"

namespace {

using pf::Point;
using pf::Rect;
using pf::TouchEvent;
using pf::TouchSet;
using pf::View;
using pf::Window;

using Log = std::vector<std::string>;

// Writes every touch it receives, with where it was in this view.
class TouchView : public View {
public:
    // One touch as the view got it; `allTouches` is the number of touches its event carried at
    // that moment.
    struct Received {
        std::string phase;
        Point location;
        int tapCount;
        double timestamp;
        size_t allTouches;
    };

    // Without a log the view still fills `received`; the log is needed only where the order
    // between several receivers matters.
    TouchView(const std::string& name, const Rect& frame, Log* log = nullptr)
        : View(frame), log_(log) {
        setIdentifier(name);
    }

    void touchesBegan(const TouchSet& t, const TouchEvent& e) override { note("began", t, e); }
    void touchesMoved(const TouchSet& t, const TouchEvent& e) override { note("moved", t, e); }
    void touchesEnded(const TouchSet& t, const TouchEvent& e) override { note("ended", t, e); }
    void touchesCancelled(const TouchSet& t, const TouchEvent& e) override {
        note("cancelled", t, e);
    }

    std::vector<std::string> phases() const {
        std::vector<std::string> out;
        for (const auto& r : received) out.push_back(r.phase);
        return out;
    }

    std::vector<Received> received;

private:
    // Adds one record for each touch but one log line for each call, so an event bringing two
    // fingers gives two records and a single line.
    void note(const std::string& phase, const TouchSet& touches, const TouchEvent& event) {
        for (const auto& t : touches) {
            // Converted while the event is delivered, so the record keeps the place in this view's
            // own coordinates as of then.
            received.push_back({phase, t->locationInView(this), t->tapCount(), t->timestamp(),
                                event.allTouches.size()});
        }
        if (log_) log_->push_back(identifier() + " " + phase);
    }

    // Not owned and may be null; a log that is given must outlive the view.
    Log* log_;
};

// A recognizer that logs what it is offered and, when told, recognises on the first move.
class ProbeRecognizer : public pf::GestureRecognizer {
public:
    // Keeps a reference to the log, so the log must outlive the recognizer.
    ProbeRecognizer(std::string name, Log& log) : name_(std::move(name)), log_(log) {}

    void touchesBegan(const TouchSet& t, const TouchEvent& e) override {
        // The base class handles the touch before the line is written; the other overrides follow
        // the same order.
        GestureRecognizer::touchesBegan(t, e);
        log_.push_back(name_ + " began");
    }
    void touchesMoved(const TouchSet& t, const TouchEvent& e) override {
        GestureRecognizer::touchesMoved(t, e);
        log_.push_back(name_ + " moved");
        // The state check lets recognition happen once in a gesture: after the first move the
        // state is no longer Possible, so later moves are merely logged.
        if (recognizeOnMove && state() == pf::GestureRecognizerState::Possible) {
            setState(pf::GestureRecognizerState::Began);
        }
    }
    void touchesEnded(const TouchSet& t, const TouchEvent& e) override {
        GestureRecognizer::touchesEnded(t, e);
        log_.push_back(name_ + " ended");
    }
    void touchesCancelled(const TouchSet& t, const TouchEvent& e) override {
        GestureRecognizer::touchesCancelled(t, e);
        log_.push_back(name_ + " cancelled");
    }

    bool recognizeOnMove = false;

private:
    std::string name_;
    Log& log_;
};

// Sets up the view tree used by the touch tests: a window, `outer_` in it, and `a_` and `b_` side
// by side inside `outer_`.
class WindowTest : public testing::Test {
protected:
    void SetUp() override {
        window_ = Window::create();
        // In window coordinates `outer_` spans 100 to 500 both ways, `a_` spans (100, 100) to
        // (200, 200) and `b_` spans (300, 100) to (400, 200). So a touch at (150, 150) lands in
        // `a_` and one at (350, 150) in `b_`.
        window_->addSubview(
            outer_ = std::make_shared<TouchView>("outer", Rect(100, 100, 400, 400), &log_));
        outer_->addSubview(a_ = std::make_shared<TouchView>("a", Rect(0, 0, 100, 100), &log_));
        outer_->addSubview(b_ = std::make_shared<TouchView>("b", Rect(200, 0, 100, 100), &log_));
    }
    // The application object is shared by the whole test program, so a key window left in it would
    // reach into the next test.
    void TearDown() override { pf::Application::shared().resetForTesting(); }

    zktest::ScopedManualClock clock_;
    // Declared before the window and the views, which point to it, so it is destroyed after the
    // fixture has let go of them.
    Log log_;
    std::shared_ptr<Window> window_;
    std::shared_ptr<TouchView> outer_, a_, b_;
};

// ---- Touch delivery ----

TEST_F(WindowTest, EveryPhaseGoesToTheViewTheTouchBeganIn) {
    window_->touchDown({150, 150});
    clock_->advance(0.1);
    window_->touchMove({350, 150});  // over b
    clock_->advance(0.1);
    // The touch stays with `a_` although it has crossed `b_` and then left every view of the
    // fixture.
    window_->touchMove({700, 700});  // outside everything
    window_->touchUp({360, 160});

    EXPECT_EQ(a_->phases(), (std::vector<std::string>{"began", "moved", "moved", "ended"}));
    EXPECT_TRUE(b_->received.empty());
    EXPECT_TRUE(outer_->received.empty());
    // Locations are in the receiving view, also outside it.
    const Point expected[] = {{50, 50}, {250, 50}, {600, 600}, {260, 60}};
    // `a_` starts at (100, 100) in the window, so the move to (700, 700) reads as (600, 600) and
    // the release at (360, 160) as (260, 60).
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(a_->received[i].location, expected[i]) << i;
    EXPECT_DOUBLE_EQ(a_->received[0].timestamp, pf::ManualClock::kDefaultStart);
    // The third record comes after two advances of 0.1.
    EXPECT_DOUBLE_EQ(a_->received[2].timestamp, pf::ManualClock::kDefaultStart + 0.2);
    EXPECT_TRUE(window_->activeTouches().empty());
}

TEST_F(WindowTest, UnhandledTouchesGoUpTheSuperviewChain) {
    // A plain view does not handle touches itself. It lies at (250, 300) to (350, 400) in the
    // window, so the touch at (300, 350) hits it and is passed up to `outer_`, which reads it as
    // (200, 250).
    auto plain = View::withFrame({150, 200, 100, 100});
    outer_->addSubview(plain);
    window_->touchDown({300, 350});
    window_->touchUp({300, 350});
    EXPECT_EQ(outer_->phases(), (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(outer_->received[0].location, Point({200, 250}));
}

TEST_F(WindowTest, CancelledTouchReachesTheViewAndEnds) {
    // The last argument is the finger's number; the later calls must give the same one to mean the
    // same touch.
    window_->touchDown({150, 150}, 3);
    window_->touchCancel(3);
    window_->touchUp({150, 150}, 3);  // the finger is no longer known
    EXPECT_EQ(a_->phases(), (std::vector<std::string>{"began", "cancelled"}));
}

TEST_F(WindowTest, FingersAreTrackedSeparately) {
    window_->touchDown({150, 150}, 0);
    window_->touchDown({350, 150}, 1);
    window_->touchMove({160, 150}, 0);
    window_->touchUp({350, 150}, 1);
    window_->touchUp({160, 150}, 0);
    EXPECT_EQ(a_->phases(), (std::vector<std::string>{"began", "moved", "ended"}));
    EXPECT_EQ(b_->phases(), (std::vector<std::string>{"began", "ended"}));
    // Each event carries every touch on the window.
    EXPECT_EQ(b_->received[0].allTouches, 2u);
    // Finger 1 was lifted before finger 0, so the last event in `a_` carries one touch, while the
    // first in `b_` came with both fingers down.
    EXPECT_EQ(a_->received[2].allTouches, 1u);
}

// Both fingers land inside `a_`. With multiple touch off it hears one finger's down and up, two
// records; with it on it hears four.
TEST_F(WindowTest, AViewWithoutMultipleTouchHearsOnlyItsFirstFinger) {
    for (bool multiple : {false, true}) {
        a_->received.clear();
        a_->setMultipleTouchEnabled(multiple);
        window_->touchDown({120, 120}, 0);
        window_->touchDown({180, 180}, 1);
        window_->touchUp({180, 180}, 1);
        window_->touchUp({120, 120}, 0);
        EXPECT_EQ(a_->received.size(), multiple ? 4u : 2u) << multiple;
    }
}

TEST_F(WindowTest, TapCountGrowsForQuickNearbyTaps) {
    struct Case {
        const char* name;
        double pause;
        Point second;
        int expected;
    };
    // The rows stand on both sides of each limit: a pause of 0.35 still counts as a second tap and
    // 0.4 does not, a shift of 7 each way counts and one of 15 sideways does not.
    const Case cases[] = {
        {"quick, same place", 0.2, {150, 150}, 2},
        {"just in time, near", 0.35, {157, 157}, 2},
        {"too late", 0.4, {150, 150}, 1},
        {"too far", 0.1, {165, 150}, 1},
    };
    for (const auto& c : cases) {
        a_->received.clear();
        clock_->advance(5);  // apart from the previous case
        window_->touchDown({150, 150});
        clock_->advance(0.05);
        window_->touchUp({150, 150});
        clock_->advance(c.pause);
        window_->touchDown(c.second);
        window_->touchUp(c.second);
        // Two taps make four records: 0 and 1 are the first tap's down and up, 2 and 3 the
        // second's.
        ASSERT_EQ(a_->received.size(), 4u) << c.name;
        EXPECT_EQ(a_->received[0].tapCount, 1) << c.name;
        EXPECT_EQ(a_->received[2].tapCount, c.expected) << c.name;
        EXPECT_EQ(a_->received[3].tapCount, c.expected) << c.name;
    }
}

TEST_F(WindowTest, ThirdTapCountsThreeButADragStartsOver) {
    // Three taps on one spot, 0.1 apart, count 1, 2 and 3.
    for (int i = 0; i < 3; ++i) {
        window_->touchDown({150, 150});
        window_->touchUp({150, 150});
        clock_->advance(0.1);
    }
    EXPECT_EQ(a_->received.back().tapCount, 3);

    clock_->advance(1);
    window_->touchDown({150, 150});
    // Moving 30 points turns the touch into a drag, so the next touch counts 1 although it follows
    // after 0.1 and at the place where the drag began.
    window_->touchMove({180, 150});
    window_->touchUp({180, 150});
    clock_->advance(0.1);
    window_->touchDown({150, 150});
    EXPECT_EQ(a_->received.back().tapCount, 1);
    window_->touchUp({150, 150});
}

// ---- Gesture recognizers ----

TEST_F(WindowTest, RecognizersHearTouchesBeforeTheViewInnermostFirst) {
    auto inner = std::make_shared<ProbeRecognizer>("inner", log_);
    auto outer = std::make_shared<ProbeRecognizer>("outer", log_);
    auto disabled = std::make_shared<ProbeRecognizer>("disabled", log_);
    auto elsewhere = std::make_shared<ProbeRecognizer>("elsewhere", log_);
    // The touch falls in `a_`, which lies in `outer_` and the window, so recognizers on all three
    // are candidates. The disabled one stays silent, and so does the one on `b_`, outside the
    // touched view's chain.
    a_->addGestureRecognizer(inner);
    outer_->addGestureRecognizer(outer);
    window_->addGestureRecognizer(disabled);
    disabled->setEnabled(false);
    b_->addGestureRecognizer(elsewhere);
    EXPECT_EQ(inner->view(), a_.get());

    window_->touchDown({150, 150});
    window_->touchMove({151, 150});
    window_->touchUp({151, 150});
    // In each phase the recognizers come before the view, and the one on the touched view before
    // the one on its superview.
    EXPECT_EQ(log_, (Log{"inner began", "outer began", "a began", "inner moved", "outer moved",
                         "a moved", "inner ended", "outer ended", "a ended"}));
}

TEST_F(WindowTest, ARecognisedGestureCancelsTheViewsTouches) {
    auto pan = std::make_shared<ProbeRecognizer>("pan", log_);
    pan->recognizeOnMove = true;
    // The recognizer sits on `outer_` while the touch belongs to `a_`, so the cancelling has to
    // reach a view further down.
    outer_->addGestureRecognizer(pan);

    window_->touchDown({150, 150});
    window_->touchMove({170, 150});
    window_->touchMove({190, 150});
    window_->touchUp({190, 150});
    // The recognizer hears the first move before the view does and recognises at once, so `a_`
    // gets a cancel in place of that move. After it the view hears nothing more, while the
    // recognizer follows the touch to its end.
    EXPECT_EQ(log_,
              (Log{"pan began", "a began", "pan moved", "a cancelled", "pan moved", "pan ended"}));

    // Without cancelling, the view goes on hearing them.
    log_.clear();
    pan->setCancelsTouchesInView(false);
    window_->touchDown({150, 150});
    window_->touchMove({170, 150});
    window_->touchUp({170, 150});
    EXPECT_EQ(log_, (Log{"pan began", "a began", "pan moved", "a moved", "pan ended", "a ended"}));
}

TEST_F(WindowTest, RemovingARecognizerDetachesIt) {
    auto probe = std::make_shared<ProbeRecognizer>("probe", log_);
    a_->addGestureRecognizer(probe);
    // A recognizer belongs to one view at a time: adding it to `b_` takes it off `a_` without a
    // separate removal.
    b_->addGestureRecognizer(probe);  // moves to b
    EXPECT_TRUE(a_->gestureRecognizers().empty());
    EXPECT_EQ(probe->view(), b_.get());
    b_->removeGestureRecognizer(probe.get());
    EXPECT_EQ(probe->view(), nullptr);
    // The touch goes to `b_`, the last view that had the recognizer; its silence in the log shows
    // that it is fully detached.
    window_->touchDown({350, 150});
    window_->touchUp({350, 150});
    EXPECT_EQ(log_, (Log{"b began", "b ended"}));
}

// ---- First responder ----

class Field : public View {
public:
    explicit Field(const Rect& frame) : View(frame) {}
    bool canBecomeFirstResponder() const override { return true; }
    bool resignFirstResponder() override {
        // Returning before the base call leaves the base state untouched, so the view is still
        // first responder after a refusal.
        if (refuseToResign) return false;
        return View::resignFirstResponder();
    }
    void insertText(const std::string& text) override { typed += text; }
    bool refuseToResign = false;
    std::string typed;
};

TEST_F(WindowTest, OneFirstResponderPerWindow) {
    auto first = std::make_shared<Field>(Rect(0, 0, 10, 10));
    auto second = std::make_shared<Field>(Rect(0, 20, 10, 10));
    auto offscreen = std::make_shared<Field>(Rect(0, 0, 10, 10));
    outer_->addSubview(first);
    outer_->addSubview(second);

    EXPECT_FALSE(a_->becomeFirstResponder());         // a plain view cannot
    EXPECT_FALSE(offscreen->becomeFirstResponder());  // nor a view in no window

    EXPECT_TRUE(first->becomeFirstResponder());
    EXPECT_TRUE(first->isFirstResponder());
    EXPECT_EQ(window_->firstResponder(), first);

    // Taking the place makes the current holder resign first, so two views of a window do not hold
    // it together.
    EXPECT_TRUE(second->becomeFirstResponder());
    EXPECT_FALSE(first->isFirstResponder());
    EXPECT_EQ(window_->firstResponder(), second);

    // A responder that will not resign keeps the place.
    second->refuseToResign = true;
    // The refusal of `second` makes this call fail, and the window's first responder does not
    // change.
    EXPECT_FALSE(first->becomeFirstResponder());
    EXPECT_EQ(window_->firstResponder(), second);
    second->refuseToResign = false;

    EXPECT_TRUE(second->resignFirstResponder());
    EXPECT_EQ(window_->firstResponder(), nullptr);
}

TEST_F(WindowTest, AFirstResponderLeavingTheWindowResigns) {
    auto field = std::make_shared<Field>(Rect(0, 0, 10, 10));
    a_->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    // The field sits in `a_`, which sits in `outer_`, so taking out an ancestor must make a
    // responder deep in its subtree resign.
    outer_->removeFromSuperview();
    EXPECT_EQ(window_->firstResponder(), nullptr);
    EXPECT_FALSE(field->isFirstResponder());

    window_->addSubview(outer_);
    ASSERT_TRUE(field->becomeFirstResponder());
    auto other = Window::create();
    // Adding the subtree to another window takes it out of the old one with no removal in between,
    // and the responder has to resign on this path too.
    other->addSubview(outer_);
    EXPECT_EQ(window_->firstResponder(), nullptr);
    EXPECT_EQ(field->window(), other);
}

// A new window is not key until it is asked to be. Making it key registers it with the
// application; its frame then matches the screen's bounds, and a window gives itself as its own
// window.
TEST_F(WindowTest, KeyWindowIsTheApplications) {
    EXPECT_FALSE(window_->isKeyWindow());
    window_->makeKeyAndVisible();
    EXPECT_TRUE(window_->isKeyWindow());
    EXPECT_EQ(pf::Application::shared().keyWindow(), window_);
    EXPECT_EQ(window_->frame(), pf::Screen::main().bounds());
    EXPECT_EQ(window_->window(), window_);
}

// ---- View controllers ----

class LoggingController : public pf::ViewController {
public:
    LoggingController(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
    void viewDidLoad() override { note("viewDidLoad"); }
    void viewWillAppear(bool) override { note("viewWillAppear"); }
    void viewDidAppear(bool) override { note("viewDidAppear"); }
    void viewWillDisappear(bool) override { note("viewWillDisappear"); }
    void viewDidDisappear(bool) override { note("viewDidDisappear"); }

private:
    void note(const std::string& what) { log_.push_back(name_ + " " + what); }
    std::string name_;
    Log& log_;
};

// Supplies its own view and counts how often it is asked to, which shows whether the view is built
// more than once.
class CustomViewController : public pf::ViewController {
public:
    void loadView() override {
        ++loads;
        auto v = View::withFrame({0, 0, 10, 10});
        v->setIdentifier("custom");
        setView(v);
    }
    int loads = 0;
};

TEST(ViewControllerTest, ViewLoadsOnceOnFirstAccess) {
    pf::ViewController plain;
    EXPECT_FALSE(plain.isViewLoaded());
    // Asking for the view is what loads it; until then the controller reports that none is loaded.
    EXPECT_EQ(plain.view()->frame(), pf::Screen::main().applicationFrame());
    EXPECT_TRUE(plain.isViewLoaded());

    CustomViewController custom;
    auto v = custom.view();
    // The second access returns the same view without another call of `loadView`, so the count
    // stays at 1.
    EXPECT_EQ(custom.view(), v);
    EXPECT_EQ(v->identifier(), "custom");
    EXPECT_EQ(custom.loads, 1);
}

TEST_F(WindowTest, RootControllerAppearsAndDisappears) {
    auto first = std::make_shared<LoggingController>("first", log_);
    auto second = std::make_shared<LoggingController>("second", log_);
    window_->setRootViewController(first);
    EXPECT_EQ(log_, (Log{"first viewDidLoad", "first viewWillAppear", "first viewDidAppear"}));
    // Below what the window already shows, under the status bar.
    EXPECT_EQ(window_->subviews().front(), first->view());
    // The view starts 20 points down for the status bar and is that much shorter: 20 + 748 makes
    // the full 768.
    EXPECT_EQ(first->view()->frame(), Rect(0, 20, 1024, 748));

    log_.clear();
    window_->setRootViewController(second);
    // The old controller leaves completely before the new one's view is even loaded.
    EXPECT_EQ(log_, (Log{"first viewWillDisappear", "first viewDidDisappear", "second viewDidLoad",
                         "second viewWillAppear", "second viewDidAppear"}));
    EXPECT_EQ(first->view()->superview(), nullptr);
    EXPECT_EQ(window_->rootViewController(), second);
}

TEST_F(WindowTest, ModalControllerCoversTheScreenUntilDismissed) {
    auto root = std::make_shared<LoggingController>("root", log_);
    auto modal = std::make_shared<LoggingController>("modal", log_);
    auto another = std::make_shared<LoggingController>("another", log_);
    window_->setRootViewController(root);
    log_.clear();

    root->presentModalViewController_animated(modal, false);
    // Here the two controllers' calls interleave: both "will" calls come before both "did" calls,
    // and the modal's view is loaded between the first two.
    EXPECT_EQ(log_, (Log{"root viewWillDisappear", "modal viewDidLoad", "modal viewWillAppear",
                         "root viewDidDisappear", "modal viewDidAppear"}));
    // The modal's view goes into the window itself as its last subview, so it lies over the
    // fixture's views as well as the root's.
    EXPECT_EQ(window_->subviews().back(), modal->view());
    EXPECT_EQ(modal->view()->frame(), pf::Screen::main().applicationFrame());
    EXPECT_EQ(root->modalViewController(), modal);
    EXPECT_EQ(modal->parentViewController(), root);
    // Touches reach the modal's view, not the page below it.
    EXPECT_EQ(window_->hitTest({150, 150}), modal->view());

    // Presenting from the root again stacks on the modal.
    root->presentModalViewController_animated(another, false);
    // The root already has a modal, so the new controller is attached to that one and a chain of
    // three results.
    EXPECT_EQ(modal->modalViewController(), another);

    log_.clear();
    // A controller that is presenting takes its own modal away and stays; one that presents
    // nothing, as in the second call below, goes itself. The same call therefore removes `another`
    // first and `modal` next.
    modal->dismissModalViewControllerAnimated(false);  // takes `another` away
    EXPECT_EQ(log_, (Log{"another viewWillDisappear", "modal viewWillAppear",
                         "another viewDidDisappear", "modal viewDidAppear"}));
    EXPECT_EQ(root->modalViewController(), modal);

    log_.clear();
    modal->dismissModalViewControllerAnimated(false);  // by itself: through its presenter
    EXPECT_EQ(log_, (Log{"modal viewWillDisappear", "root viewWillAppear", "modal viewDidDisappear",
                         "root viewDidAppear"}));
    EXPECT_EQ(modal->view()->superview(), nullptr);
    EXPECT_EQ(root->modalViewController(), nullptr);
    EXPECT_EQ(modal->parentViewController(), nullptr);
    // With the modal's view gone the touch finds `a_` again, which lies above the root's view.
    EXPECT_EQ(window_->hitTest({150, 150}), a_);
}

}  // namespace
