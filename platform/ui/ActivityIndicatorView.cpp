/*
 * Draws a wheel of fading spokes and turns it with a repeating timer. The timer pointer doubles as
 * the animating state: starting creates it, stopping invalidates and drops it. Each firing only
 * advances the step and asks for a redraw, and drawing derives every spoke's brightness from that
 * step. The step survives a stop, so a restart goes on from the same spoke.
 */
#include "platform/ui/ActivityIndicatorView.h"

#include <cmath>
#include <numbers>

#include "platform/base/Timer.h"
#include "platform/gfx/Graphics.h"

namespace pf {

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style)
    : View(Rect({0, 0}, sizeForStyle(style))), style_(style) {
    color_ = style == ActivityIndicatorViewStyle::Gray ? Color::white(0.5) : Color::white(1);
    setBackgroundColor(Color::clear());
    setOpaque(false);
    setUserInteractionEnabled(false);
    setHidden(true);
}

ActivityIndicatorView::~ActivityIndicatorView() {
    if (timer_) timer_->invalidate();
}

Size ActivityIndicatorView::sizeForStyle(ActivityIndicatorViewStyle style) {
    return style == ActivityIndicatorViewStyle::WhiteLarge ? Size{37, 37} : Size{20, 20};
}

void ActivityIndicatorView::setActivityIndicatorViewStyle(ActivityIndicatorViewStyle style) {
    style_ = style;
    color_ = style == ActivityIndicatorViewStyle::Gray ? Color::white(0.5) : Color::white(1);
    Size s = sizeForStyle(style);
    setBounds({bounds().origin, s});
    setNeedsDisplay();
}

void ActivityIndicatorView::setColor(const Color& c) {
    if (!assignIfChanged(color_, c)) return;
    setNeedsDisplay();
}

void ActivityIndicatorView::startAnimating() {
    // A second start keeps the running timer, so the wheel never steps at double speed.
    if (timer_) return;
    // The destructor invalidates the timer, so the callback never outlives the view.
    timer_ = Timer::scheduled(kStepInterval, true, [this](Timer&) {
        // Twelve steps of a twelfth of a second make one turn a second; after step 11 comes 0.
        step_ = (step_ + 1) % kSpokes;
        setNeedsDisplay();
    });
    setHidden(false);
    setNeedsDisplay();
}

void ActivityIndicatorView::stopAnimating() {
    if (!timer_) return;
    timer_->invalidate();
    timer_.reset();
    if (hidesWhenStopped_) setHidden(true);
    setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool h) {
    hidesWhenStopped_ = h;
    // While the wheel turns, only the flag is stored, and stopAnimating() acts on it later.
    if (!isAnimating()) setHidden(h);
}

void ActivityIndicatorView::drawRect(Graphics& g, const Rect&) {
    Rect b = bounds();
    double radius = std::min(b.width(), b.height()) / 2;
    Point c = b.center();
    g.saveGState();
    g.setLineWidth(radius * 0.22);
    for (int i = 0; i < kSpokes; ++i) {
        // The spokes behind the brightest one fade, so the wheel seems to turn clockwise.
        int age = (step_ - i + kSpokes) % kSpokes;
        // The quarter turn taken off puts spoke 0 at the top.
        double angle = 2 * std::numbers::pi * i / kSpokes - std::numbers::pi / 2;
        double dx = std::cos(angle), dy = std::sin(angle);
        // At step 2, spoke 11 has age 3 and keeps 0.79 of the colour's alpha; the oldest, age 11,
        // keeps 0.23.
        g.setStrokeColor(color_.withAlpha(color_.alpha * (1 - 0.07 * age)));
        g.beginPath();
        g.moveTo({c.x + dx * radius * 0.5, c.y + dy * radius * 0.5});
        g.addLineTo({c.x + dx * radius * 0.9, c.y + dy * radius * 0.9});
        g.strokePath();
    }
    g.restoreGState();
}

}  // namespace pf
