#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/Object.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/Touch.h"

namespace pf {

class Timer;
class View;

enum class GestureRecognizerState {
    Possible,
    Began,
    Changed,
    Ended,
    Cancelled,
    Failed,
    Recognized = Ended,  // discrete gestures (tap, swipe) go straight from Possible to here
};

const char* toString(GestureRecognizerState state);
inline std::ostream& operator<<(std::ostream& os, GestureRecognizerState state) {
    return os << toString(state);
}

// Reads a gesture out of the touches of its view and the view's subviews, and calls its actions
// as its state changes. Main thread only.
//
// How the window drives it, for each touch delivery to a hit view: every enabled recognizer of the
// hit view and of its superviews (innermost first) gets the same touchesBegan/Moved/Ended/
// Cancelled call first; then, when any of them wantsTouchesCancelledInView(), the view gets
// touchesCancelled once for its touches and no more deliveries of them; otherwise the view gets the
// touches as usual. A recognizer resets itself when a new touch sequence begins after it has
// finished; reset() may also be called by the window after the last finger lifts.
class GestureRecognizer : public Object {
public:
    using Action = std::function<void(GestureRecognizer&)>;

    GestureRecognizer() = default;
    explicit GestureRecognizer(Action action);
    ~GestureRecognizer() override;

    // Actions run on Began, Changed, Ended (Recognized) and Cancelled; never on Failed.
    void addTarget(Action action);
    void removeAllTargets();

    GestureRecognizerState state() const { return state_; }
    // The view the recognizer is attached to (set by View::addGestureRecognizer); not owned.
    View* view() const { return view_; }
    void setView(View* view);

    bool isEnabled() const { return enabled_; }
    // Disabling ends a gesture in progress with Cancelled.
    void setEnabled(bool enabled);
    // When true (the default) the view's own touches are cancelled once the gesture is recognised.
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
    // True from recognition (Began or Recognized) until reset, when cancelsTouchesInView is set.
    bool wantsTouchesCancelledInView() const;
    // True once the gesture has begun or been recognised, until reset.
    bool hasRecognized() const { return recognized_; }

    // The centroid of the gesture's touches in the given view (nullptr: the window).
    virtual Point locationInView(const View* view) const;
    size_t numberOfTouches() const { return touches_.size(); }
    Point locationOfTouch(size_t index, const View* view) const;

    // Fed by the window; subclasses override and call the base first so the touches are tracked.
    virtual void touchesBegan(const TouchSet& touches, const TouchEvent& event);
    virtual void touchesMoved(const TouchSet& touches, const TouchEvent& event);
    virtual void touchesEnded(const TouchSet& touches, const TouchEvent& event);
    virtual void touchesCancelled(const TouchSet& touches, const TouchEvent& event);

    // Back to Possible with no touches; subclasses clear their own state too.
    virtual void reset();

    virtual std::string className() const { return "GestureRecognizer"; }

protected:
    // Moves to a state and runs the actions when the state is one that reports.
    void setState(GestureRecognizerState state);
    // Touches still on the screen, in the order they went down.
    const TouchSet& activeTouches() const { return touches_; }
    // Ended, Cancelled or Failed: nothing more happens until reset.
    bool isFinished() const;

private:
    void track(const TouchSet& touches);
    void untrack(const TouchSet& touches);

    GestureRecognizerState state_ = GestureRecognizerState::Possible;
    View* view_ = nullptr;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
    bool recognized_ = false;
    std::vector<Action> actions_;
    TouchSet touches_;
    // Where the last touches were when they lifted, so that a tap's location is known in its
    // action.
    std::vector<Point> lastWindowLocations_;
};

// A number of taps with a number of fingers, each finger moving no more than 10 points.
class TapGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    ~TapGestureRecognizer() override;

    int numberOfTapsRequired() const { return tapsRequired_; }
    void setNumberOfTapsRequired(int n) { tapsRequired_ = n; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int n) { touchesRequired_ = n; }

    static constexpr double kAllowableMovement = 10;
    // Longest pause between the taps of a multiple tap, and longest press of one tap.
    static constexpr double kMaximumTapInterval = 0.35;
    static constexpr double kMaximumPressDuration = 0.75;
    // How far the later taps of a multiple tap may land from the first.
    static constexpr double kMaximumTapDistance = 45;

    void touchesBegan(const TouchSet& touches, const TouchEvent& event) override;
    void touchesMoved(const TouchSet& touches, const TouchEvent& event) override;
    void touchesEnded(const TouchSet& touches, const TouchEvent& event) override;
    void touchesCancelled(const TouchSet& touches, const TouchEvent& event) override;
    void reset() override;
    std::string className() const override { return "TapGestureRecognizer"; }

private:
    void fail();
    void armTapTimeout();

    int tapsRequired_ = 1;
    int touchesRequired_ = 1;
    int tapsSoFar_ = 0;
    int maxTouchesThisTap_ = 0;
    Point firstTapStart_;  // window coordinates
    std::vector<std::pair<const Touch*, Point>> starts_;
    std::shared_ptr<Timer> timeout_;
};

enum SwipeDirection : unsigned {
    SwipeDirectionRight = 1 << 0,
    SwipeDirectionLeft = 1 << 1,
    SwipeDirectionUp = 1 << 2,
    SwipeDirectionDown = 1 << 3,
};

// A quick stroke of more than 50 points, mostly along one of the allowed directions, within 0.5 s.
class SwipeGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    ~SwipeGestureRecognizer() override;

    unsigned direction() const { return direction_; }
    void setDirection(unsigned mask) { direction_ = mask; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int n) { touchesRequired_ = n; }

    static constexpr double kMinimumDistance = 50;
    static constexpr double kMaximumDuration = 0.5;

    void touchesBegan(const TouchSet& touches, const TouchEvent& event) override;
    void touchesMoved(const TouchSet& touches, const TouchEvent& event) override;
    void touchesEnded(const TouchSet& touches, const TouchEvent& event) override;
    void touchesCancelled(const TouchSet& touches, const TouchEvent& event) override;
    void reset() override;
    std::string className() const override { return "SwipeGestureRecognizer"; }

private:
    void evaluate(double timestamp);

    unsigned direction_ = SwipeDirectionRight;
    int touchesRequired_ = 1;
    Point start_;
    double startTime_ = 0;
    bool started_ = false;
};

// A drag: begins once the touches moved 10 points, then reports every move.
class PanGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    ~PanGestureRecognizer() override;

    size_t minimumNumberOfTouches() const { return minTouches_; }
    void setMinimumNumberOfTouches(size_t n) { minTouches_ = n; }
    size_t maximumNumberOfTouches() const { return maxTouches_; }
    void setMaximumNumberOfTouches(size_t n) { maxTouches_ = n; }

    static constexpr double kMinimumMovement = 10;

    // Movement since the start (or the last setTranslation), in the given view's coordinates.
    Point translationInView(const View* view) const;
    void setTranslation(Point translation, const View* view);
    // Points per second in the given view, from the touches' clock timestamps.
    Point velocityInView(const View* view) const;

    void touchesBegan(const TouchSet& touches, const TouchEvent& event) override;
    void touchesMoved(const TouchSet& touches, const TouchEvent& event) override;
    void touchesEnded(const TouchSet& touches, const TouchEvent& event) override;
    void touchesCancelled(const TouchSet& touches, const TouchEvent& event) override;
    void reset() override;
    std::string className() const override { return "PanGestureRecognizer"; }

private:
    // Where the translation counts from, in window coordinates; moved when fingers go down or up
    // so the centroid does not jump.
    void rebase();
    void sample(double timestamp);

    size_t minTouches_ = 1;
    size_t maxTouches_ = static_cast<size_t>(-1);
    Point origin_;  // window coordinates
    Point lastCentroid_;
    Point velocity_;  // window points per second
    Point previousCentroid_;
    double lastTime_ = 0;
    bool hasSample_ = false;
};

// A finger held still for a while; then reports moves and the lift.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    ~LongPressGestureRecognizer() override;

    double minimumPressDuration() const { return minimumPressDuration_; }
    void setMinimumPressDuration(double seconds) { minimumPressDuration_ = seconds; }
    double allowableMovement() const { return allowableMovement_; }
    void setAllowableMovement(double points) { allowableMovement_ = points; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int n) { touchesRequired_ = n; }

    void touchesBegan(const TouchSet& touches, const TouchEvent& event) override;
    void touchesMoved(const TouchSet& touches, const TouchEvent& event) override;
    void touchesEnded(const TouchSet& touches, const TouchEvent& event) override;
    void touchesCancelled(const TouchSet& touches, const TouchEvent& event) override;
    void reset() override;
    std::string className() const override { return "LongPressGestureRecognizer"; }

private:
    void fail();
    void stopTimer();

    double minimumPressDuration_ = 0.5;
    double allowableMovement_ = 10;
    int touchesRequired_ = 1;
    Point start_;
    std::shared_ptr<Timer> timer_;
};

// Two fingers moving apart or together: scale is the current distance over the starting one.
class PinchGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    ~PinchGestureRecognizer() override;

    double scale() const { return scale_; }
    void setScale(double scale);
    // Scale per second, from the last two moves.
    double velocity() const { return velocity_; }

    // Change of the finger distance, in points, before the pinch begins.
    static constexpr double kMinimumDistanceChange = 5;

    void touchesBegan(const TouchSet& touches, const TouchEvent& event) override;
    void touchesMoved(const TouchSet& touches, const TouchEvent& event) override;
    void touchesEnded(const TouchSet& touches, const TouchEvent& event) override;
    void touchesCancelled(const TouchSet& touches, const TouchEvent& event) override;
    void reset() override;
    std::string className() const override { return "PinchGestureRecognizer"; }

private:
    double currentDistance() const;

    double initialDistance_ = 0;
    double scale_ = 1;
    double scaleBase_ = 1;  // what setScale put in, so the scale goes on from there
    double velocity_ = 0;
    double lastTime_ = 0;
    bool tracking_ = false;
};

}  // namespace pf
