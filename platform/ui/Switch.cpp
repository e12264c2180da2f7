/*
 * Draws and flips a two-state control of one fixed size. The constructors and setFrame() keep the
 * origin they are given and put kSize in place of the size. A touch that ends inside the slop
 * flips on_ and sends ValueChanged, while setOn_animated() changes the same flag without sending;
 * both ask for a redraw, in which drawRect() reads on_.
 */
#include "platform/ui/Switch.h"

#include "platform/gfx/Graphics.h"

namespace pf {

Switch::Switch() : Switch(Rect({0, 0}, kSize)) {}

Switch::Switch(const Rect& frame) : Control(Rect(frame.origin, kSize)) {
    setBackgroundColor(Color::clear());
    setOpaque(false);
}

void Switch::setFrame(const Rect& frame) {
    Control::setFrame(Rect(frame.origin, kSize));
}

void Switch::setOn_animated(bool on, bool) {
    if (on_ == on) return;
    on_ = on;
    setNeedsDisplay();
}

void Switch::setOnTintColor(const Color& c) {
    if (!assignIfChanged(onTint_, c)) return;
    setNeedsDisplay();
}

void Switch::endTrackingWithTouch_withEvent(const Touch* touch, const TouchEvent* event) {
    // A null touch, or one that ended too far away, leaves the state as it was and sends nothing.
    if (!touch || !isInsideSlop(touch->locationInView(this))) return;
    on_ = !on_;
    setNeedsDisplay();
    sendActions(ControlEventValueChanged, event);
}

void Switch::drawRect(Graphics& g, const Rect&) {
    Rect b = bounds().insetBy(0.5, 0.5);
    double radius = b.height() / 2;
    g.beginPath();
    g.addRoundedRect(b, radius);
    g.setFillColor(on_ ? onTint_ : Color::white(0.93));
    g.fillPath();
    g.beginPath();
    g.addRoundedRect(b, radius);
    g.setLineWidth(1);
    g.setStrokeColor(Color::white(0.6));
    g.strokePath();

    Font font = Font::boldSystemFontOfSize(15);
    const char* text = on_ ? "开" : "关";
    Size ts = textmetrics::sizeWithFont(text, font);
    // The width the knob leaves free: at 94 by 27 b is 93 by 26, so the text is centred in 67
    // points.
    double half = b.width() - b.height();
    double tx = on_ ? b.x() + (half - ts.width) / 2 : b.x() + b.height() + (half - ts.width) / 2;
    g.setFillColor(on_ ? Color::white(1) : Color::white(0.45));
    g.drawTextAtPoint(text, {tx, b.y() + (b.height() - ts.height) / 2}, font);

    Rect knob(on_ ? b.maxX() - b.height() : b.x(), b.y(), b.height(), b.height());
    g.beginPath();
    g.addEllipseInRect(knob);
    g.setFillColor(isHighlighted() ? Color::white(0.85) : Color::white(1));
    g.fillPath();
    g.beginPath();
    g.addEllipseInRect(knob);
    g.setStrokeColor(Color::white(0.6));
    g.strokePath();
}

}  // namespace pf
