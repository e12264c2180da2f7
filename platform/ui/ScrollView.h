#pragma once

#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace pf {

class PanGestureRecognizer;
class ScrollView;
class Timer;

// How the indicators are drawn: Default is dark with a light edge for any background, Black for
// light backgrounds, White for dark ones.
enum class ScrollViewIndicatorStyle { Default, Black, White };

// What a scroll view tells about its scrolling; every operation is optional.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    // After every change of the content offset, by the finger, by code or by an animation step.
    virtual void scrollViewDidScroll(ScrollView& /*scrollView*/) {}
    virtual void scrollViewWillBeginDragging(ScrollView& /*scrollView*/) {}
    // The finger lifted; decelerate tells whether the content goes on moving (it slows down,
    // springs back from past an edge or settles on a page) and didEndDecelerating follows.
    virtual void scrollViewDidEndDragging_willDecelerate(ScrollView& /*scrollView*/,
                                                         bool /*decelerate*/) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView& /*scrollView*/) {}
    virtual void scrollViewDidEndDecelerating(ScrollView& /*scrollView*/) {}
    // An animated setContentOffset_animated (or scrollToRow) reached its target.
    virtual void scrollViewDidEndScrollingAnimation(ScrollView& /*scrollView*/) {}
};

// A view that shows a part of larger content: the bounds' origin is the content offset. The
// finger drags the content (a pan recognizer on the view, so subviews' touches are cancelled once
// the drag begins), past an edge with half the finger's overshoot when bouncing; a release
// decelerates, springs back or settles on a page over pf::Clock timers. The indicators are drawn,
// not subviews. Main thread only.
class ScrollView : public View {
public:
    ScrollView();
    explicit ScrollView(const Rect& frame);
    static std::shared_ptr<ScrollView> withFrame(const Rect& frame) {
        return std::make_shared<ScrollView>(frame);
    }
    ~ScrollView() override;

    std::string className() const override { return "ScrollView"; }

    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    // Stops any running deceleration or animation; didScroll when the offset changes.
    void setContentOffset(Point offset);
    // Over kScrollAnimationDuration on the clock, didScroll each step, then
    // didEndScrollingAnimation once; without animation the same as setContentOffset.
    void setContentOffset_animated(Point offset, bool animated);
    // Room around the content: the offset rests between -inset.top and the content's end plus
    // inset.bottom. Setting it leaves the offset where it is.
    EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(const EdgeInsets& inset) { contentInset_ = inset; }
    EdgeInsets scrollIndicatorInsets() const { return indicatorInsets_; }
    void setScrollIndicatorInsets(const EdgeInsets& inset) { indicatorInsets_ = inset; }

    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool e) { pagingEnabled_ = e; }
    bool bounces() const { return bounces_; }
    void setBounces(bool b) { bounces_ = b; }
    bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
    void setAlwaysBounceVertical(bool b) { alwaysBounceVertical_ = b; }
    bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
    void setAlwaysBounceHorizontal(bool b) { alwaysBounceHorizontal_ = b; }
    bool isDirectionalLockEnabled() const { return directionalLock_; }
    void setDirectionalLockEnabled(bool e) { directionalLock_ = e; }
    bool showsVerticalScrollIndicator() const { return showsVertical_; }
    void setShowsVerticalScrollIndicator(bool s) { showsVertical_ = s; }
    bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
    void setShowsHorizontalScrollIndicator(bool s) { showsHorizontal_ = s; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool e);
    ScrollViewIndicatorStyle indicatorStyle() const { return indicatorStyle_; }
    void setIndicatorStyle(ScrollViewIndicatorStyle style);
    // When true (the default) a drag cancels the touches of the content under the finger; when
    // false the content keeps getting them while the content moves.
    bool canCancelContentTouches() const { return canCancelContentTouches_; }
    void setCanCancelContentTouches(bool c);

    // The part of the velocity kept per millisecond while decelerating.
    static constexpr double kDecelerationRateNormal = 0.998;
    static constexpr double kDecelerationRateFast = 0.99;
    // Below this speed (points per second) a release does not decelerate and a deceleration
    // stops; the motion's steps come this often.
    static constexpr double kMinimumSpeed = 10;
    static constexpr double kTickInterval = 1.0 / 60;
    // A velocity after `seconds` of decelerating at `rate`.
    static Point decelerated(Point velocity, double seconds, double rate);
    double decelerationRate() const { return decelerationRate_; }
    void setDecelerationRate(double rate) { decelerationRate_ = rate; }

    // How long a spring back to an edge, a settle on a page and an animated offset take.
    static constexpr double kBounceDuration = 0.3;
    static constexpr double kScrollAnimationDuration = 0.3;

    bool isDragging() const { return dragging_; }
    bool isDecelerating() const { return decelerating_; }
    bool isTracking() const { return dragging_; }

    std::weak_ptr<ScrollViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // Makes the rectangle of the content visible with the least scrolling.
    void scrollRectToVisible_animated(const Rect& rect, bool animated);

    // The offsets the content rests between.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;

    // What the indicators are filled with, by the style.
    Color indicatorColor() const;

    void drawRect(Graphics& g, const Rect& rect) override;

protected:
    // After every change of the offset, before the delegate hears of it (a table lays out its
    // rows here, so that they are there when the delegate looks).
    virtual void contentOffsetDidChange() {}
    std::shared_ptr<ScrollViewDelegate> scrollDelegate() const { return delegate_.lock(); }

private:
    enum class Motion { None, Decelerate, Spring, Animate };

    void setup();
    void handlePan(PanGestureRecognizer& pan);
    void beginDrag();
    void dragTo(Point translation);
    void endDrag(Point fingerVelocity);
    void moveTo(Point offset);
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    Point clamped(Point offset) const;
    Point pageTarget(Point velocity) const;
    void startMotion(Motion motion, Point target, double duration);
    void tick();
    void stopMotion();
    void finishMotion();

    Size contentSize_;
    EdgeInsets contentInset_;
    EdgeInsets indicatorInsets_;
    bool pagingEnabled_ = false;
    bool bounces_ = true;
    bool alwaysBounceVertical_ = false;
    bool alwaysBounceHorizontal_ = false;
    bool directionalLock_ = false;
    bool showsVertical_ = true;
    bool showsHorizontal_ = true;
    bool scrollEnabled_ = true;
    bool canCancelContentTouches_ = true;
    ScrollViewIndicatorStyle indicatorStyle_ = ScrollViewIndicatorStyle::Default;
    double decelerationRate_ = kDecelerationRateNormal;
    bool dragging_ = false;
    bool decelerating_ = false;
    std::weak_ptr<ScrollViewDelegate> delegate_;
    std::shared_ptr<PanGestureRecognizer> pan_;

    // The drag under way.
    Point dragStartOffset_;
    enum class Lock { None, Horizontal, Vertical } lock_ = Lock::None;

    // The motion under way after a release or an animated offset.
    Motion motion_ = Motion::None;
    std::shared_ptr<Timer> timer_;
    double motionStart_ = 0;
    double lastTick_ = 0;
    double motionDuration_ = 0;
    Point motionFrom_;
    Point motionTo_;
    Point velocity_;  // points per second
};

}  // namespace pf
