/*
 * Recognises taps, swipes, pans, long presses and pinches from the touches delivered to it. The
 * base class keeps the fingers that are down and the state; each subclass's handlers pass the
 * event to the base, judge the fingers, and report through setState, which stores the state and
 * then runs the actions. A finished recognizer ignores further input until a new sequence begins
 * with no finger held, or until reset. Places are kept in window coordinates and converted to a
 * view when asked for. Taps and long presses also need timers, since time can decide them while no
 * event arrives.
 */
#include "platform/ui/GestureRecognizer.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Timer.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace pf {

namespace {

using State = GestureRecognizerState;

// Timers are set this much early: a clock moved exactly to the moment may read a hair before it
// (seconds since 1970 in a double keep about a quarter of a microsecond).
constexpr double kTimerSlack = 1e-6;

double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

Point centroid(const TouchSet& touches) {
    Point sum;
    for (const auto& t : touches) {
        sum.x += t->windowLocation_.x;
        sum.y += t->windowLocation_.y;
    }
    // Returns before the division when there are no touches.
    if (touches.empty()) return sum;
    double n = static_cast<double>(touches.size());
    return {sum.x / n, sum.y / n};
}

// Window coordinates into a view's (nullptr: stays in the window).
Point toView(Point windowPoint, const View* view) {
    return view ? view->convertPoint_fromView(windowPoint, nullptr) : windowPoint;
}

Point fromView(Point viewPoint, const View* view) {
    return view ? view->convertPoint_toView(viewPoint, nullptr) : viewPoint;
}

// A movement (not a position) measured in the window, as seen in a view.
Point vectorInView(Point windowOrigin, Point windowVector, const View* view) {
    // Converts both end points and subtracts, so the view's position cancels out while a scale or
    // rotation still counts. In an unscaled view at (100, 50), a move of (10, 0) from (120, 60)
    // runs from (20, 10) to (30, 10) and stays (10, 0).
    Point a = toView(windowOrigin, view);
    Point b = toView({windowOrigin.x + windowVector.x, windowOrigin.y + windowVector.y}, view);
    return {b.x - a.x, b.y - a.y};
}

// How long a finger held still before it lifts stops what it drew from going on.
constexpr double kStillBeforeLift = 0.1;

// The time of a delivery on the clock: the event's, else its touches', else the clock itself.
double eventTime(const TouchSet& touches, const TouchEvent& event) {
    // A timestamp of 0 counts as not given, for the event as well as for the touches below.
    if (event.timestamp > 0) return event.timestamp;
    double latest = 0;
    for (const auto& t : touches) latest = std::max(latest, t->timestamp_);
    return latest > 0 ? latest : now();
}

}  // namespace

const char* toString(GestureRecognizerState state) {
    switch (state) {
        case State::Possible:
            return "Possible";
        case State::Began:
            return "Began";
        case State::Changed:
            return "Changed";
        case State::Ended:
            return "Ended";
        case State::Cancelled:
            return "Cancelled";
        case State::Failed:
            return "Failed";
    }
    return "?";
}

// ---- GestureRecognizer ----

GestureRecognizer::GestureRecognizer(Action action) {
    addTarget(std::move(action));
}

GestureRecognizer::~GestureRecognizer() = default;

void GestureRecognizer::addTarget(Action action) {
    // An empty function is not stored, because calling one in setState would throw.
    if (action) actions_.push_back(std::move(action));
}

void GestureRecognizer::removeAllTargets() {
    actions_.clear();
}

void GestureRecognizer::setView(View* view) {
    if (view_ == view) return;
    view_ = view;
    // What was gathered in the old view means nothing in the new one, so the gesture starts over.
    reset();
}

void GestureRecognizer::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (enabled) return;
    // A gesture under way tells its actions that it was cancelled before the state is wiped; one
    // still Possible is reset in silence.
    if (state_ == State::Began || state_ == State::Changed) setState(State::Cancelled);
    reset();
}

bool GestureRecognizer::wantsTouchesCancelledInView() const {
    // recognized_ stays set after the gesture ends, until reset, so the answer holds for the rest
    // of the touch sequence.
    return recognized_ && cancelsTouchesInView_;
}

bool GestureRecognizer::isFinished() const {
    return state_ == State::Ended || state_ == State::Cancelled || state_ == State::Failed;
}

Point GestureRecognizer::locationInView(const View* view) const {
    // With fingers down the answer is their live centre; after the last lift it is the centre of
    // the places saved by untrack.
    if (!touches_.empty()) return toView(centroid(touches_), view);
    Point sum;
    for (Point p : lastWindowLocations_) {
        sum.x += p.x;
        sum.y += p.y;
    }
    if (!lastWindowLocations_.empty()) {
        double n = static_cast<double>(lastWindowLocations_.size());
        sum = {sum.x / n, sum.y / n};
    }
    return toView(sum, view);
}

Point GestureRecognizer::locationOfTouch(size_t index, const View* view) const {
    if (index < touches_.size()) return toView(touches_[index]->windowLocation_, view);
    if (index < lastWindowLocations_.size()) return toView(lastWindowLocations_[index], view);
    // An index past both lists gives a default point and not an error.
    return {};
}

void GestureRecognizer::track(const TouchSet& touches) {
    for (const auto& t : touches) {
        // Moves come through here too, so a finger already known must not be added twice: it would
        // weigh double in the centroid and raise the number of touches.
        if (std::find(touches_.begin(), touches_.end(), t) == touches_.end()) touches_.push_back(t);
    }
}

void GestureRecognizer::untrack(const TouchSet& touches) {
    // The lifted fingers' last places answer locationInView once nothing is down any more.
    lastWindowLocations_.clear();
    // Saved before the erase, and for the fingers that stay as well as those that lift. If two
    // fingers lift one after the other, the second call leaves just the last one's place.
    for (const auto& t : touches_) lastWindowLocations_.push_back(t->windowLocation_);
    std::erase_if(touches_, [&](const std::shared_ptr<Touch>& t) {
        return std::find(touches.begin(), touches.end(), t) != touches.end();
    });
}

void GestureRecognizer::touchesBegan(const TouchSet& touches, const TouchEvent&) {
    PF_ASSERT_MAIN_THREAD();
    // A finished gesture starts over with the next sequence of touches.
    if (isFinished() && touches_.empty()) reset();
    track(touches);
}

void GestureRecognizer::touchesMoved(const TouchSet& touches, const TouchEvent&) {
    track(touches);
}

void GestureRecognizer::touchesEnded(const TouchSet& touches, const TouchEvent&) {
    untrack(touches);
}

void GestureRecognizer::touchesCancelled(const TouchSet& touches, const TouchEvent&) {
    untrack(touches);
}

void GestureRecognizer::reset() {
    // Written directly, so a reset runs no action. Subclasses call this and then clear their own
    // fields.
    state_ = State::Possible;
    recognized_ = false;
    touches_.clear();
    lastWindowLocations_.clear();
}

void GestureRecognizer::setState(State state) {
    // A continuous gesture is recognised when it begins, and a discrete one when it goes straight
    // from Possible to Ended.
    if (state == State::Began || (state == State::Ended && state_ == State::Possible)) {
        recognized_ = true;
    }
    state_ = state;
    // Going back to Possible and failing are silent; every other state runs the actions, which
    // already see the new state.
    if (state == State::Possible || state == State::Failed) return;
    // An action may remove the view and with it the last owner of this recognizer.
    auto keep = weak_from_this().lock();
    // A copy, so an action may add or remove targets while the loop runs; the ones present at the
    // start still run.
    auto actions = actions_;
    for (auto& action : actions) action(*this);
}

// ---- TapGestureRecognizer ----

TapGestureRecognizer::~TapGestureRecognizer() {
    // The timer's callback holds a plain pointer to this object and must not fire after it is
    // gone.
    if (timeout_) timeout_->invalidate();
}

void TapGestureRecognizer::fail() {
    if (timeout_) timeout_->invalidate();
    timeout_.reset();
    setState(State::Failed);
}

// One timer serves both limits, and the number of fingers chooses: with a finger down it limits
// the press, with none down the pause before the next tap.
void TapGestureRecognizer::armTapTimeout() {
    if (timeout_) timeout_->invalidate();
    // Too long a press or too long a pause between taps is no tap. The timer goes with this
    // recognizer (invalidated in reset and the destructor), so it may hold a plain pointer.
    double interval = numberOfTouches() > 0 ? kMaximumPressDuration : kMaximumTapInterval;
    timeout_ = Timer::scheduled(interval - kTimerSlack, false, [this](Timer&) {
        timeout_.reset();
        if (state() == State::Possible) fail();
    });
}

void TapGestureRecognizer::touchesBegan(const TouchSet& touches, const TouchEvent& event) {
    GestureRecognizer::touchesBegan(touches, event);
    if (state() != State::Possible) return;
    // The raw pointer serves just to tell the fingers apart in touchesMoved; it is not followed.
    for (const auto& t : touches) starts_.emplace_back(t.get(), t->windowLocation_);
    int down = static_cast<int>(numberOfTouches());
    // Remembers the largest number of fingers down at once, because they may lift one at a time
    // before the tap is judged.
    maxTouchesThisTap_ = std::max(maxTouchesThisTap_, down);
    if (down > touchesRequired_) return fail();
    Point here = centroid(activeTouches());
    // Taken from the touches that open the first tap. A finger that joins in a later call leaves
    // it as it is, since the number down is then larger than the number in the call.
    if (tapsSoFar_ == 0 && down == static_cast<int>(touches.size())) firstTapStart_ = here;
    if (tapsSoFar_ > 0 && distance(here, firstTapStart_) > kMaximumTapDistance) return fail();
    // Armed again with each finger that lands, so the press is timed from the last one.
    armTapTimeout();
}

void TapGestureRecognizer::touchesMoved(const TouchSet& touches, const TouchEvent& event) {
    GestureRecognizer::touchesMoved(touches, event);
    if (state() != State::Possible) return;
    for (const auto& t : touches) {
        for (const auto& [touch, start] : starts_) {
            // One finger straying too far from its own start is enough to fail the tap.
            if (touch == t.get() && distance(t->windowLocation_, start) > kAllowableMovement) {
                return fail();
            }
        }
    }
}

void TapGestureRecognizer::touchesEnded(const TouchSet& touches, const TouchEvent& event) {
    // A finger that slid away before lifting is no tap either.
    touchesMoved(touches, event);
    GestureRecognizer::touchesEnded(touches, event);
    // The tap is judged when the last finger is up; until then a partial lift changes nothing.
    if (state() != State::Possible || numberOfTouches() > 0) return;
    starts_.clear();
    // Too many fingers failed at touch-down already, so this catches too few.
    if (maxTouchesThisTap_ != touchesRequired_) return fail();
    maxTouchesThisTap_ = 0;
    // With two taps required, the first lift makes the count 1 and starts the pause timer; the
    // second makes it 2 and goes on to recognition.
    if (++tapsSoFar_ < tapsRequired_) return armTapTimeout();
    // Stopped before the actions run, so that no timeout is left pending for a finished tap.
    if (timeout_) timeout_->invalidate();
    timeout_.reset();
    setState(State::Recognized);
}

void TapGestureRecognizer::touchesCancelled(const TouchSet& touches, const TouchEvent& event) {
    GestureRecognizer::touchesCancelled(touches, event);
    if (state() == State::Possible) fail();
}

void TapGestureRecognizer::reset() {
    GestureRecognizer::reset();
    // A timer left over from the old sequence would otherwise fail the next one.
    if (timeout_) timeout_->invalidate();
    timeout_.reset();
    tapsSoFar_ = 0;
    maxTouchesThisTap_ = 0;
    starts_.clear();
}

// ---- SwipeGestureRecognizer ----

SwipeGestureRecognizer::~SwipeGestureRecognizer() = default;

void SwipeGestureRecognizer::touchesBegan(const TouchSet& touches, const TouchEvent& event) {
    GestureRecognizer::touchesBegan(touches, event);
    if (state() != State::Possible) return;
    if (static_cast<int>(numberOfTouches()) > touchesRequired_) return setState(State::Failed);
    // Measured from where all the required fingers are down.
    if (!started_ || static_cast<int>(numberOfTouches()) <= touchesRequired_) {
        // Each finger that lands moves the start and restarts the clock, so fingers landing one by
        // one do not count as movement.
        start_ = centroid(activeTouches());
        startTime_ = eventTime(touches, event);
        started_ = true;
    }
}

// Time is checked first, so a late stroke fails however far it went. A wrong number of fingers,
// too short a way or too slanted a line just leaves it undecided.
void SwipeGestureRecognizer::evaluate(double timestamp) {
    if (timestamp - startTime_ > kMaximumDuration) return setState(State::Failed);
    if (static_cast<int>(numberOfTouches()) != touchesRequired_) return;
    Point c = centroid(activeTouches());
    double dx = c.x - start_.x, dy = c.y - start_.y;
    double major = std::max(std::fabs(dx), std::fabs(dy));
    double minor = std::min(std::fabs(dx), std::fabs(dy));
    if (major <= kMinimumDistance) return;
    // "Mostly along" an axis: within about 27 degrees of it. A stroke still undecided may yet
    // straighten out before the time runs out.
    if (minor > major / 2) return;
    // The longer axis gives the direction, with y growing downward.
    unsigned dir = std::fabs(dx) >= std::fabs(dy)
                       ? (dx > 0 ? SwipeDirectionRight : SwipeDirectionLeft)
                       : (dy > 0 ? SwipeDirectionDown : SwipeDirectionUp);
    // direction_ is a mask and may accept several directions. A clear stroke in another direction
    // fails at once.
    setState((direction_ & dir) ? State::Recognized : State::Failed);
}

void SwipeGestureRecognizer::touchesMoved(const TouchSet& touches, const TouchEvent& event) {
    GestureRecognizer::touchesMoved(touches, event);
    if (state() != State::Possible || !started_) return;
    evaluate(eventTime(touches, event));
}

void SwipeGestureRecognizer::touchesEnded(const TouchSet& touches, const TouchEvent& event) {
    // Must come before the base call, which takes the lifted fingers away: evaluate needs them for
    // the count and the centroid.
    if (state() == State::Possible && started_) {
        // The lift counts at the place the fingers left the glass.
        evaluate(eventTime(touches, event));
    }
    GestureRecognizer::touchesEnded(touches, event);
    // With fingers still down the swipe stays open; the last lift closes it.
    if (state() == State::Possible && numberOfTouches() == 0) setState(State::Failed);
}

void SwipeGestureRecognizer::touchesCancelled(const TouchSet& touches, const TouchEvent& event) {
    GestureRecognizer::touchesCancelled(touches, event);
    if (state() == State::Possible) setState(State::Failed);
}

void SwipeGestureRecognizer::reset() {
    GestureRecognizer::reset();
    started_ = false;
    start_ = {};
    startTime_ = 0;
}

// ---- PanGestureRecognizer ----

PanGestureRecognizer::~PanGestureRecognizer() = default;

Point PanGestureRecognizer::translationInView(const View* view) const {
    // The translation is not stored: it is the way from origin_ to the last centroid, so moving
    // origin_ changes it.
    return vectorInView(origin_, {lastCentroid_.x - origin_.x, lastCentroid_.y - origin_.y}, view);
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
    // Puts the origin back from the current place by the wanted translation. With the centroid at
    // (150, 80) and a translation of (10, 0), in a view that matches the window, it becomes (140,
    // 80). A translation of zero makes the next reading count from here.
    Point here = toView(lastCentroid_, view);
    origin_ = fromView({here.x - translation.x, here.y - translation.y}, view);
}

Point PanGestureRecognizer::velocityInView(const View* view) const {
    return vectorInView(lastCentroid_, velocity_, view);
}

// A finger landing or lifting makes the centroid jump, and this moves the origin along. With
// origin (100, 100) and centroid (130, 100), a jump to (160, 100) moves the origin to (130, 100)
// and the translation stays (30, 0).
void PanGestureRecognizer::rebase() {
    Point translation{lastCentroid_.x - origin_.x, lastCentroid_.y - origin_.y};
    if (numberOfTouches() == 0) return;
    lastCentroid_ = centroid(activeTouches());
    origin_ = {lastCentroid_.x - translation.x, lastCentroid_.y - translation.y};
    // Moved too, so the next sample does not take the jump for speed.
    previousCentroid_ = lastCentroid_;
}

// The speed comes from the last two samples: 5 points in 0.01 seconds is 500 points per second. If
// the finger moved but the time did not advance, the earlier speed stays, which also avoids a
// division by zero.
void PanGestureRecognizer::sample(double timestamp) {
    Point c = centroid(activeTouches());
    // A finger held where it was has no speed, however soon after the last sample it is heard.
    if (hasSample_ && c.x == previousCentroid_.x && c.y == previousCentroid_.y) {
        velocity_ = {};
    } else if (hasSample_ && timestamp > lastTime_) {
        double dt = timestamp - lastTime_;
        velocity_ = {(c.x - previousCentroid_.x) / dt, (c.y - previousCentroid_.y) / dt};
    }
    previousCentroid_ = c;
    lastTime_ = timestamp;
    hasSample_ = true;
    lastCentroid_ = c;
}

void PanGestureRecognizer::touchesBegan(const TouchSet& touches, const TouchEvent& event) {
    // Read before the base call, which adds the new touches.
    bool first = numberOfTouches() == 0;
    GestureRecognizer::touchesBegan(touches, event);
    if (isFinished()) return;
    // Too many fingers fail a pan that has not begun; one under way goes on and is rebased below.
    if (state() == State::Possible && numberOfTouches() > maxTouches_) {
        return setState(State::Failed);
    }
    if (first && state() == State::Possible) {
        origin_ = lastCentroid_ = previousCentroid_ = centroid(activeTouches());
        velocity_ = {};
        // The landing counts as a sample, so the first move already has a speed.
        lastTime_ = eventTime(touches, event);
        hasSample_ = true;
    } else {
        rebase();
    }
}

void PanGestureRecognizer::touchesMoved(const TouchSet& touches, const TouchEvent& event) {
    GestureRecognizer::touchesMoved(touches, event);
    if (isFinished()) return;
    // Sampled before the state changes, so that the actions read the current translation and
    // velocity.
    sample(eventTime(touches, event));
    if (state() == State::Possible) {
        // Stays Possible and does not fail, as the missing fingers may still land.
        if (numberOfTouches() < minTouches_ || numberOfTouches() > maxTouches_) return;
        // The origin is left in place, so the first report already carries the distance it took to
        // begin.
        if (distance(lastCentroid_, origin_) > kMinimumMovement) setState(State::Began);
        return;
    }
    setState(State::Changed);
}

void PanGestureRecognizer::touchesEnded(const TouchSet& touches, const TouchEvent& event) {
    GestureRecognizer::touchesEnded(touches, event);
    if (isFinished()) return;
    // A finger that stood still a moment before it lifted lets go with no speed.
    if (eventTime(touches, event) - lastTime_ > kStillBeforeLift) velocity_ = {};
    bool active = state() == State::Began || state() == State::Changed;
    // Ends without a rebase, so the final action still reads the last translation and velocity.
    if (active && numberOfTouches() < minTouches_) return setState(State::Ended);
    if (!active && numberOfTouches() == 0) return setState(State::Failed);
    // Enough fingers remain, or the pan has not begun: the rest go on without a jump.
    rebase();
}

void PanGestureRecognizer::touchesCancelled(const TouchSet& touches, const TouchEvent& event) {
    GestureRecognizer::touchesCancelled(touches, event);
    if (isFinished()) return;
    bool active = state() == State::Began || state() == State::Changed;
    // A pan that never began fails in silence, while one under way reports the cancel to its
    // actions.
    setState(active ? State::Cancelled : State::Failed);
}

void PanGestureRecognizer::reset() {
    GestureRecognizer::reset();
    origin_ = lastCentroid_ = previousCentroid_ = velocity_ = {};
    lastTime_ = 0;
    hasSample_ = false;
}

// ---- LongPressGestureRecognizer ----

LongPressGestureRecognizer::~LongPressGestureRecognizer() {
    stopTimer();
}

void LongPressGestureRecognizer::stopTimer() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void LongPressGestureRecognizer::fail() {
    // Stopped first, so that the timer cannot fire on a failed press.
    stopTimer();
    setState(State::Failed);
}

void LongPressGestureRecognizer::touchesBegan(const TouchSet& touches, const TouchEvent& event) {
    GestureRecognizer::touchesBegan(touches, event);
    if (state() != State::Possible) return;
    int down = static_cast<int>(numberOfTouches());
    if (down > touchesRequired_) return fail();
    // Fewer fingers than required: wait, with no timer running yet.
    if (down < touchesRequired_) return;
    start_ = centroid(activeTouches());
    stopTimer();
    // The timer goes with this recognizer (stopped in reset and the destructor).
    timer_ = Timer::scheduled(minimumPressDuration_ - kTimerSlack, false, [this](Timer&) {
        timer_.reset();
        if (state() != State::Possible) return;
        setState(State::Began);
        // The press is recognised between touch events: the view's touches end now, not at the
        // next move or lift.
        if (View* v = view()) {
            // The view is asked for after setState, since an action may have moved the recognizer
            // to another view or taken the view out of its window.
            if (auto w = v->window()) w->cancelTouchesInViews();
        }
    });
}

void LongPressGestureRecognizer::touchesMoved(const TouchSet& touches, const TouchEvent& event) {
    GestureRecognizer::touchesMoved(touches, event);
    if (state() == State::Possible) {
        // A running timer means that the required fingers are down and start_ holds their centre;
        // before that, movement is not judged.
        if (timer_ && distance(centroid(activeTouches()), start_) > allowableMovement_) fail();
    } else if (state() == State::Began || state() == State::Changed) {
        // Once the press has begun the allowed movement no longer applies, and each move is
        // reported as a change.
        setState(State::Changed);
    }
}

void LongPressGestureRecognizer::touchesEnded(const TouchSet& touches, const TouchEvent& event) {
    GestureRecognizer::touchesEnded(touches, event);
    if (state() == State::Possible) {
        // Lifted before the timer fired, so it was too short.
        fail();
    } else if (state() == State::Began || state() == State::Changed) {
        // The first finger to lift ends the press, even if others stay down.
        setState(State::Ended);
    }
}

void LongPressGestureRecognizer::touchesCancelled(const TouchSet& touches,
                                                  const TouchEvent& event) {
    GestureRecognizer::touchesCancelled(touches, event);
    if (state() == State::Possible) {
        fail();
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Cancelled);
    }
}

void LongPressGestureRecognizer::reset() {
    GestureRecognizer::reset();
    // Without this, a timer from the old sequence could begin a press in the next one.
    stopTimer();
    start_ = {};
}

// ---- PinchGestureRecognizer ----

PinchGestureRecognizer::~PinchGestureRecognizer() = default;

// Measures between the first two fingers held; further ones do not count. With fewer than two it
// is 0.
double PinchGestureRecognizer::currentDistance() const {
    const auto& t = activeTouches();
    if (t.size() < 2) return 0;
    return distance(t[0]->windowLocation_, t[1]->windowLocation_);
}

void PinchGestureRecognizer::setScale(double scale) {
    // The new scale also becomes the base, measured from the present distance. After setting 1
    // with the fingers 200 apart, spreading them to 300 gives 1.5.
    scale_ = scaleBase_ = scale;
    if (tracking_) initialDistance_ = currentDistance();
}

void PinchGestureRecognizer::touchesBegan(const TouchSet& touches, const TouchEvent& event) {
    GestureRecognizer::touchesBegan(touches, event);
    if (isFinished()) return;
    // Starts with the second finger; a third one landing later does not restart the measurement.
    if (!tracking_ && numberOfTouches() >= 2) {
        initialDistance_ = currentDistance();
        lastTime_ = eventTime(touches, event);
        tracking_ = true;
    }
}

void PinchGestureRecognizer::touchesMoved(const TouchSet& touches, const TouchEvent& event) {
    GestureRecognizer::touchesMoved(touches, event);
    if (isFinished() || !tracking_) return;
    double d = currentDistance();
    // Also keeps the division below from dividing by zero.
    if (initialDistance_ <= 0) {
        // Fingers that went down on the same spot measure from where they first part.
        initialDistance_ = d;
        return;
    }
    double time = eventTime(touches, event);
    double previous = scale_;
    // With a base of 1, fingers that part from 100 to 150 give 1 * 150 / 100 = 1.5.
    double scale = scaleBase_ * d / initialDistance_;
    if (state() == State::Possible) {
        // A small change is not a pinch yet. The scale stays as it was, so the first report takes
        // in the whole change at once.
        if (std::fabs(d - initialDistance_) <= kMinimumDistanceChange) return;
        scale_ = scale;
        velocity_ = time > lastTime_ ? (scale_ - previous) / (time - lastTime_) : 0;
        lastTime_ = time;
        return setState(State::Began);
    }
    scale_ = scale;
    // Scale change per second. When two events carry the same time, the earlier speed stays.
    if (time > lastTime_) velocity_ = (scale_ - previous) / (time - lastTime_);
    lastTime_ = time;
    setState(State::Changed);
}

void PinchGestureRecognizer::touchesEnded(const TouchSet& touches, const TouchEvent& event) {
    GestureRecognizer::touchesEnded(touches, event);
    if (isFinished() || numberOfTouches() >= 2) return;
    // With fewer than two fingers there is no distance to measure. If the pinch had not begun and
    // one finger stays, it remains Possible, and the next finger to land starts a fresh
    // measurement.
    tracking_ = false;
    bool active = state() == State::Began || state() == State::Changed;
    if (active) return setState(State::Ended);
    if (numberOfTouches() == 0) setState(State::Failed);
}

void PinchGestureRecognizer::touchesCancelled(const TouchSet& touches, const TouchEvent& event) {
    GestureRecognizer::touchesCancelled(touches, event);
    if (isFinished()) return;
    tracking_ = false;
    bool active = state() == State::Began || state() == State::Changed;
    setState(active ? State::Cancelled : State::Failed);
}

void PinchGestureRecognizer::reset() {
    GestureRecognizer::reset();
    initialDistance_ = 0;
    // 1 is the neutral scale, so the next pinch multiplies from the original size.
    scale_ = scaleBase_ = 1;
    velocity_ = 0;
    lastTime_ = 0;
    tracking_ = false;
}

}  // namespace pf
