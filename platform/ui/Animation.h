#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Object.h"
#include "platform/base/Value.h"
#include "platform/gfx/Geometry.h"

namespace pf {

class Graphics;
class View;

enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };
enum class TransitionType { MoveIn, Push, Reveal, Fade };
enum class TransitionSubtype { None, FromLeft, FromRight, FromTop, FromBottom };

// Animates views over pf::Clock. Between beginAnimations and commitAnimations (or inside the
// changes of animate()), setting a view's frame, center, bounds, alpha, transform or background
// colour becomes an animation from what the view shows now to the new value. While it runs the
// view's properties hold the in-between values, set on each tick of a 60 Hz timer on the main run
// loop (which also wakes at every start and end); at the end they are exactly the values set, and
// the did-stop callback or completion runs once with finished = true. A later animation of the same
// property of the same view takes it over, and the earlier one reports finished = false. Main
// thread only.
//
// Changes are found by comparing a view's values before and after the changes: every animatable
// setter reports viewWillChange() before it changes anything, so a view inside a window or outside
// any animates alike, and a block costs only the views it changes.
class Animation {
public:
    using WillStart = std::function<void(const std::string& id, const Value& context)>;
    using DidStop = std::function<void(const std::string& id, bool finished, const Value& context)>;
    using Completion = std::function<void(bool finished)>;

    static constexpr double kDefaultDuration = 0.2;
    static constexpr double kDefaultTransitionDuration = 0.25;
    static constexpr double kTickInterval = 1.0 / 60;
    // A change of brightness or colour looks smooth at half the steps a movement needs, and so
    // does the screen's own slow motion (a ticker's roll, a marquee), which no touch follows: an
    // animation that only fades (alpha, background colour) or lasts longer than
    // kAmbientDuration is paced, stepping at most this often, and all paced animations step in
    // the same ticks. A pushed list's prices flash by fading, the menu bar's ticker rolls for
    // two seconds in four, and every step is a frame drawn.
    static constexpr double kPacedStepInterval = 1.0 / 30;
    static constexpr double kAmbientDuration = 1.0;

    // The begin/commit form; blocks nest, each commit animates what changed since its begin.
    static void beginAnimations(std::string id = {}, Value context = {});
    static void setAnimationDuration(double seconds);
    static void setAnimationDelay(double seconds);
    static void setAnimationCurve(AnimationCurve curve);
    // True (the default): a property already animating starts from what it shows now; false: from
    // the value the running animation was heading for.
    static void setAnimationBeginsFromCurrentState(bool fromCurrent);
    // The callbacks run only while the delegate lives, once one is set.
    static void setAnimationDelegate(std::weak_ptr<Object> delegate);
    static void setAnimationWillStartCallback(WillStart callback);
    static void setAnimationDidStopCallback(DidStop callback);
    static void commitAnimations();

    // The block form.
    static void animate(double duration, const std::function<void()>& changes,
                        Completion completion = {}, double delay = 0,
                        AnimationCurve curve = AnimationCurve::EaseInOut);

    // A layer transaction: the changes until commit animate over the set duration with the
    // default timing. The pull-to-page arrows turn their transform this way.
    static void beginTransaction();
    static void setTransactionDuration(double seconds);
    static void commitTransaction();

    // While false, changes apply at once and callbacks still run (at the next loop pass).
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();

    // A transition of the container's content: what it shows now gives way to what it shows
    // after the changes that follow in this pass of the loop (a view added, an image set), moving
    // in, pushing, revealing or fading. The views hold their new state at once; the old look is
    // drawn over them by drawTransition() until the duration has passed, then completion runs.
    static void transition(View* container, TransitionType type, TransitionSubtype subtype,
                           double duration = kDefaultTransitionDuration, Completion completion = {},
                           AnimationCurve curve = AnimationCurve::EaseInOut);
    // Draws the container's running transition, if any, over what the container has drawn of
    // itself and its subviews (g in its bounds coordinates). The container's drawing calls it in
    // its own place in the tree, inside its layer and its ancestors' clips, so that whatever is
    // drawn after the container (a pop-up above it) still covers the transition.
    static void drawTransition(Graphics& g, View& container);
    // Whether a transition of the container's content is running.
    static bool hasTransition(const View& container);

    // A view about to change an animatable property: recorded before the change when inside an
    // animation block.
    static void viewWillChange(View& view);

    // Whether any animation or transition of the view runs.
    static bool isAnimating(const View& view);
    // Running animations and transitions.
    static size_t runningCount();
    // Ends the view's animations now: the properties take their end values, callbacks report
    // finished = false.
    static void removeAllAnimations(View& view);

    // Forgets every running animation, transition and open block without calling back, so that
    // one test leaves nothing running into the next.
    static void discardAll();

    // The curve's progress (0..1) at a fraction of the time (0..1).
    static double curveValue(AnimationCurve curve, double t);
    // The in-between transform: translation, rotation and scale interpolate separately, so a turn
    // by half a circle turns rather than shrinks through nothing.
    static AffineTransform interpolate(const AffineTransform& from, const AffineTransform& to,
                                       double t);
};

}  // namespace pf
