/*
 * Scrolls by moving the bounds' origin, whether code, a finger or a timer asks for it; each of
 * these goes through moveTo, which lays out, redraws and tells the delegate. A pan runs beginDrag,
 * dragTo and endDrag, and endDrag picks a spring to a resting place or a deceleration. startMotion
 * records the motion and starts a repeating timer, tick works out each offset from the clock, and
 * finishMotion reports the end. One motion runs at a time, so startMotion and stopMotion both end
 * the earlier timer first.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/base/Clock.h"
#include "platform/base/Timer.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Animation.h"
#include "platform/ui/GestureRecognizer.h"

namespace pf {

namespace {

// A release faster than this (points per second) turns the page in its direction.
constexpr double kPageFlickSpeed = 200;
constexpr double kIndicatorThickness = 3;
constexpr double kIndicatorMinimumLength = 10;

// Where the finger would be without the rubber band, from an offset that may be past an edge.
double unbanded(double offset, double low, double high) {
    // The exact inverse of banded with bouncing on: with low at 0, an offset of -30 gives -60,
    // which banded turns back into -30.
    if (offset < low) return low - 2 * (low - offset);
    if (offset > high) return high + 2 * (offset - high);
    return offset;
}

// The finger's position with the rubber band: past an edge the content follows by half.
double banded(double raw, double low, double high, bool bounces) {
    if (raw < low) return bounces ? low - (low - raw) / 2 : low;
    if (raw > high) return bounces ? high + (raw - high) / 2 : high;
    return raw;
}

}  // namespace

ScrollView::ScrollView() {
    setup();
}

ScrollView::ScrollView(const Rect& frame) : View(frame) {
    setup();
}

ScrollView::~ScrollView() {
    if (timer_) timer_->invalidate();
}

void ScrollView::setup() {
    setClipsToBounds(true);
    pan_ = std::make_shared<PanGestureRecognizer>(
        [this](GestureRecognizer& g) { handlePan(static_cast<PanGestureRecognizer&>(g)); });
    addGestureRecognizer(pan_);
}

void ScrollView::setContentSize(Size size) {
    if (!assignIfChanged(contentSize_, size)) return;
    setNeedsLayout();
    setNeedsDisplay();
}

void ScrollView::setScrollEnabled(bool e) {
    scrollEnabled_ = e;
    // This stops drags by finger; setContentOffset and its animated form do not look at the flag.
    pan_->setEnabled(e);
}

void ScrollView::setCanCancelContentTouches(bool c) {
    canCancelContentTouches_ = c;
    pan_->setCancelsTouchesInView(c);
}

void ScrollView::setIndicatorStyle(ScrollViewIndicatorStyle style) {
    if (!assignIfChanged(indicatorStyle_, style)) return;
    setNeedsDisplay();
}

Color ScrollView::indicatorColor() const {
    switch (indicatorStyle_) {
        case ScrollViewIndicatorStyle::Black:
            return Color::black().withAlpha(0.8);
        case ScrollViewIndicatorStyle::White:
            return Color::white(1, 0.8);
        case ScrollViewIndicatorStyle::Default:
            break;
    }
    return Color::black().withAlpha(0.5);
}

void ScrollView::setContentOffset(Point offset) {
    stopMotion();
    moveTo(offset);
}

void ScrollView::setContentOffset_animated(Point offset, bool animated) {
    if (!animated) return setContentOffset(offset);
    stopMotion();
    // An offset already reached starts no motion, so no didEndScrollingAnimation follows.
    if (offset == contentOffset()) return;
    startMotion(Motion::Animate, offset, kScrollAnimationDuration);
}

void ScrollView::scrollRectToVisible_animated(const Rect& rect, bool animated) {
    Point o = contentOffset();
    Size s = bounds().size;
    if (rect.minX() < o.x) {
        o.x = rect.minX();
    } else if (rect.maxX() > o.x + s.width) {
        o.x = rect.maxX() - s.width;
    }
    // A rectangle that runs past the bottom is lined up with the bottom edge: at offset 0 in a
    // view 400 high, one ending at 430 gives 430 - 400 = 30.
    if (rect.minY() < o.y) {
        o.y = rect.minY();
    } else if (rect.maxY() > o.y + s.height) {
        o.y = rect.maxY() - s.height;
    }
    setContentOffset_animated(clamped(o), animated);
}

Point ScrollView::minimumContentOffset() const {
    return {-contentInset_.left, -contentInset_.top};
}

Point ScrollView::maximumContentOffset() const {
    Point low = minimumContentOffset();
    Size s = bounds().size;
    // Held at the minimum or above: content 100 high in a 400-high view without insets gives -300,
    // raised to 0. clamped depends on this, because std::clamp needs its low bound not to exceed
    // its high one.
    return {std::max(low.x, contentSize_.width + contentInset_.right - s.width),
            std::max(low.y, contentSize_.height + contentInset_.bottom - s.height)};
}

bool ScrollView::canScrollHorizontally() const {
    return alwaysBounceHorizontal_ || maximumContentOffset().x > minimumContentOffset().x;
}

bool ScrollView::canScrollVertically() const {
    return alwaysBounceVertical_ || maximumContentOffset().y > minimumContentOffset().y;
}

Point ScrollView::clamped(Point offset) const {
    Point low = minimumContentOffset(), high = maximumContentOffset();
    return {std::clamp(offset.x, low.x, high.x), std::clamp(offset.y, low.y, high.y)};
}

void ScrollView::moveTo(Point offset) {
    if (offset == contentOffset()) return;
    Rect b = bounds();
    b.origin = offset;
    setBounds(b);
    setNeedsLayout();
    setNeedsDisplay();
    contentOffsetDidChange();
    if (auto d = scrollDelegate()) d->scrollViewDidScroll(*this);
}

void ScrollView::handlePan(PanGestureRecognizer& pan) {
    switch (pan.state()) {
        case GestureRecognizerState::Began:
            beginDrag();
            dragTo(pan.translationInView(nullptr));
            break;
        case GestureRecognizerState::Changed:
            dragTo(pan.translationInView(nullptr));
            break;
        case GestureRecognizerState::Ended:
            endDrag(pan.velocityInView(nullptr));
            break;
        case GestureRecognizerState::Cancelled:
            // Zero velocity still lets endDrag spring back from past an edge or settle on a page.
            endDrag({});
            break;
        default:
            break;
    }
}

void ScrollView::beginDrag() {
    // A finger on moving content catches it where it is.
    if (motion_ != Motion::None) {
        bool wasDecelerating = decelerating_;
        stopMotion();
        if (wasDecelerating) {
            if (auto d = scrollDelegate()) d->scrollViewDidEndDecelerating(*this);
        }
    }
    dragStartOffset_ = contentOffset();
    lock_ = Lock::None;
    dragging_ = true;
    if (auto d = scrollDelegate()) d->scrollViewWillBeginDragging(*this);
}

void ScrollView::dragTo(Point t) {
    // Chosen once per drag from the first translation, with a tie going to vertical, and kept for
    // endDrag, which drops the velocity of the other axis.
    if (directionalLock_ && lock_ == Lock::None) {
        lock_ = std::fabs(t.x) > std::fabs(t.y) ? Lock::Horizontal : Lock::Vertical;
    }
    Point low = minimumContentOffset(), high = maximumContentOffset();
    // Each step works from the drag's first offset and the whole translation, not from the last
    // step, so the rubber band's halving is not applied on top of itself.
    Point o = dragStartOffset_;
    if (canScrollHorizontally() && lock_ != Lock::Vertical) {
        double raw = unbanded(o.x, low.x, high.x) - t.x;
        o.x = banded(raw, low.x, high.x, bounces_);
    }
    if (canScrollVertically() && lock_ != Lock::Horizontal) {
        // Content caught at -20 past a top edge at 0 starts from a raw -40, so it does not jump; a
        // finger 10 points further down gives a raw -50 and an offset of -25.
        double raw = unbanded(o.y, low.y, high.y) - t.y;
        o.y = banded(raw, low.y, high.y, bounces_);
    }
    moveTo(o);
}

Point ScrollView::pageTarget(Point v) const {
    Size page = bounds().size;
    Point o = contentOffset();
    auto axis = [](double offset, double start, double size, double speed, double high) {
        if (size <= 0) return offset;
        double current = std::round(start / size);
        double target = std::round(offset / size);
        // With pages of 320, a drag from 320 released slowly at 400 rounds to page 1, but a speed
        // over 200 gives floor(1.25) + 1 = 2, an offset of 640.
        if (speed > kPageFlickSpeed) target = std::floor(offset / size) + 1;
        if (speed < -kPageFlickSpeed) target = std::ceil(offset / size) - 1;
        // A flick turns one page at most.
        target = std::clamp(target, current - 1, current + 1);
        // The small addend keeps a quotient that rounding left just under a whole number from
        // losing the last page.
        double last = std::floor(high / size + 1e-9);
        return std::clamp(target, 0.0, std::max(0.0, last)) * size;
    };
    Point high = maximumContentOffset();
    return clamped({axis(o.x, dragStartOffset_.x, page.width, v.x, high.x),
                    axis(o.y, dragStartOffset_.y, page.height, v.y, high.y)});
}

void ScrollView::endDrag(Point fingerVelocity) {
    dragging_ = false;
    // The content moves against the finger.
    Point v{canScrollHorizontally() && lock_ != Lock::Vertical ? -fingerVelocity.x : 0,
            canScrollVertically() && lock_ != Lock::Horizontal ? -fingerVelocity.y : 0};
    Point o = contentOffset();
    bool outside = clamped(o) != o;
    bool moving = std::hypot(v.x, v.y) > kMinimumSpeed;
    bool decelerate = outside || moving || (pagingEnabled_ && pageTarget(v) != o);
    if (auto d = scrollDelegate()) d->scrollViewDidEndDragging_willDecelerate(*this, decelerate);
    if (!decelerate) return;
    decelerating_ = true;
    if (auto d = scrollDelegate()) d->scrollViewWillBeginDecelerating(*this);
    // The delegate may have changed the inset (a page loading keeps the pulled hint in view), so
    // the resting place is found only now.
    if (pagingEnabled_) {
        startMotion(Motion::Spring, pageTarget(v), kBounceDuration);
    } else if (clamped(contentOffset()) != contentOffset() || !moving) {
        // A release without speed also comes here when the delegate's change has brought the
        // offset back in range. The spring then covers no distance, but it still ends in
        // didEndDecelerating, as the delegate was told to expect.
        startMotion(Motion::Spring, clamped(contentOffset()), kBounceDuration);
    } else {
        velocity_ = v;
        // tick steers a deceleration by velocity_ and the edges, so the target and duration given
        // here play no part.
        startMotion(Motion::Decelerate, contentOffset(), 0);
    }
}

void ScrollView::startMotion(Motion motion, Point target, double duration) {
    if (timer_) timer_->invalidate();
    motion_ = motion;
    motionFrom_ = contentOffset();
    motionTo_ = target;
    motionDuration_ = duration;
    motionStart_ = lastTick_ = monotonicNow();
    // A tick acts only while some shared_ptr still owns the view; a view made without one gets no
    // timed motion.
    std::weak_ptr<Object> weak = weak_from_this();
    timer_ = Timer::scheduled(kTickInterval, true, [this, weak](Timer&) {
        if (weak.lock()) tick();
    });
}

Point ScrollView::decelerated(Point velocity, double seconds, double rate) {
    // The rate is per millisecond: 0.998 to the power 1000 is about 0.135, so 1000 points per
    // second drop to about 135 after one second. Because it goes by elapsed time, the speed does
    // not depend on how evenly the ticks come.
    const double keep = std::pow(rate, seconds * 1000);
    return {velocity.x * keep, velocity.y * keep};
}

void ScrollView::tick() {
    double now = monotonicNow();
    if (motion_ == Motion::Decelerate) {
        double dt = now - lastTick_;
        lastTick_ = now;
        velocity_ = decelerated(velocity_, dt, decelerationRate_);
        Point o = contentOffset();
        Point next{o.x + velocity_.x * dt, o.y + velocity_.y * dt};
        Point inside = clamped(next);
        // Reaching an edge on either axis ends the deceleration on both. decelerating_ stays set
        // across the change to a spring, so the delegate hears one end for the two phases
        // together.
        if (inside != next) {
            if (!bounces_) {
                moveTo(inside);
                return finishMotion();
            }
            moveTo(next);
            // Past the edge the content turns back to it.
            return startMotion(Motion::Spring, inside, kBounceDuration);
        }
        moveTo(next);
        if (std::hypot(velocity_.x, velocity_.y) < kMinimumSpeed) finishMotion();
        return;
    }
    // A zero duration counts as done at the first tick. The end is set to motionTo_ itself, not to
    // a curve value near it, and the small margin takes in the rounding of the division.
    double t = motionDuration_ > 0 ? (now - motionStart_) / motionDuration_ : 1;
    if (t >= 1 - 1e-9) {
        moveTo(motionTo_);
        return finishMotion();
    }
    double p = Animation::curveValue(
        motion_ == Motion::Animate ? AnimationCurve::EaseInOut : AnimationCurve::EaseOut, t);
    moveTo({motionFrom_.x + (motionTo_.x - motionFrom_.x) * p,
            motionFrom_.y + (motionTo_.y - motionFrom_.y) * p});
}

void ScrollView::stopMotion() {
    if (timer_) timer_->invalidate();
    timer_.reset();
    motion_ = Motion::None;
    decelerating_ = false;
}

void ScrollView::finishMotion() {
    // The kind of motion is kept before stopMotion clears it. The delegate is told last, with the
    // state already at rest, so it can start a new motion from its callback.
    Motion ended = motion_;
    stopMotion();
    setNeedsDisplay();
    auto d = scrollDelegate();
    if (!d) return;
    if (ended == Motion::Animate) {
        d->scrollViewDidEndScrollingAnimation(*this);
    } else {
        d->scrollViewDidEndDecelerating(*this);
    }
}

void ScrollView::drawRect(Graphics& g, const Rect& /*rect*/) {
    // The indicators show only while the content moves.
    if (!dragging_ && motion_ == Motion::None) return;
    Rect b = bounds().inset(indicatorInsets_);
    g.setFillColor(indicatorColor());
    if (showsVertical_ && contentSize_.height > b.height() && b.height() > 0) {
        // A 400-high view on 1600 of content gets a bar of 400 * 400 / 1600 = 100; at offset 600
        // in a range of 1200 it starts 0.5 * 300 = 150 down. f is clamped, so a bounce does not
        // push the bar off its track.
        double length =
            std::max(kIndicatorMinimumLength, b.height() * b.height() / contentSize_.height);
        double range = contentSize_.height - bounds().height();
        double f = range > 0 ? std::clamp(contentOffset().y / range, 0.0, 1.0) : 0;
        g.addRoundedRect({b.maxX() - kIndicatorThickness - 1, b.minY() + f * (b.height() - length),
                          kIndicatorThickness, length},
                         kIndicatorThickness / 2);
        g.fillPath();
    }
    if (showsHorizontal_ && contentSize_.width > b.width() && b.width() > 0) {
        double length =
            std::max(kIndicatorMinimumLength, b.width() * b.width() / contentSize_.width);
        double range = contentSize_.width - bounds().width();
        double f = range > 0 ? std::clamp(contentOffset().x / range, 0.0, 1.0) : 0;
        g.addRoundedRect({b.minX() + f * (b.width() - length), b.maxY() - kIndicatorThickness - 1,
                          length, kIndicatorThickness},
                         kIndicatorThickness / 2);
        g.fillPath();
    }
}

}  // namespace pf
