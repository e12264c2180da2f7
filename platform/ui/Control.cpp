/*
 * Turns the touches a view receives into control events and runs the actions registered for them.
 * The touch handlers follow the first touch of a set, compare its place with the enlarged bounds,
 * and hand an event mask to sendActions, which matches it against the targets. tracking_ ties the
 * handlers together: once it is false, moves are ignored and a lift or cancel takes the highlight
 * off without sending an event. The state setters return early when nothing changes and otherwise
 * end in stateDidChange, which subclasses override.
 */
#include "platform/ui/Control.h"

#include <algorithm>

namespace pf {

void Control::addTarget_action_forControlEvents(ControlAction action, ControlEvents events) {
    // An empty weak pointer also counts as expired, so hasOwner = false is what keeps this entry
    // from being taken for one whose owner is gone.
    targets_.push_back({{}, false, std::move(action), events});
}

void Control::addTarget_action_forControlEvents(std::weak_ptr<const void> owner,
                                                ControlAction action, ControlEvents events) {
    targets_.push_back({std::move(owner), true, std::move(action), events});
}

void Control::removeTarget_action_forControlEvents(const void* owner, ControlEvents events) {
    for (auto& t : targets_) {
        // An expired owner locks to null and so cannot match the non-null owner asked for.
        if (owner && (!t.hasOwner || t.owner.lock().get() != owner)) continue;
        // Takes out just the given bits: an action for TouchDown and TouchUpInside (1 | 64 = 65)
        // that loses TouchUpInside stays registered with mask 1.
        t.events = ControlEvents(t.events & ~unsigned(events));
    }
    // Entries whose owner is gone are dropped here too, whichever owner or events were asked for.
    std::erase_if(targets_, [](const Target& t) {
        return t.events == 0 || (t.hasOwner && t.owner.expired());
    });
}

ControlEvents Control::allControlEvents() const {
    unsigned all = 0;
    for (const auto& t : targets_)
        if (!t.hasOwner || !t.owner.expired()) all |= t.events;
    return ControlEvents(all);
}

void Control::sendActions(ControlEvents events, const TouchEvent* event) {
    // A copy, since an action may add or remove targets, or drop the last owner of this control.
    auto targets = targets_;
    // Keeps the control alive until the loop ends, since each action gets *this.
    auto self = weak_from_this().lock();
    for (const auto& t : targets) {
        // One shared bit is enough, and an action runs once per send: a second tap sends TouchDown
        // | TouchDownRepeat (3), and an action registered for both still runs once.
        if ((t.events & events) == 0 || !t.action) continue;
        // Held across the call, so the owner cannot be destroyed while its action runs.
        std::shared_ptr<const void> owner;
        if (t.hasOwner) {
            owner = t.owner.lock();
            if (!owner) continue;
        }
        t.action(*this, event);
    }
}

void Control::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Written directly and not through setHighlighted, so that stateDidChange runs once for both
    // changes.
    if (!enabled_) highlighted_ = false;
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    stateDidChange();
}

ControlState Control::state() const {
    unsigned s = ControlStateNormal;
    if (highlighted_) s |= ControlStateHighlighted;
    if (!enabled_) s |= ControlStateDisabled;
    if (selected_) s |= ControlStateSelected;
    return ControlState(s);
}

void Control::setContentHorizontalAlignment(ControlContentHorizontalAlignment a) {
    if (!assignIfChanged(hAlign_, a)) return;
    setNeedsLayout();
    setNeedsDisplay();
}

void Control::setContentVerticalAlignment(ControlContentVerticalAlignment a) {
    if (!assignIfChanged(vAlign_, a)) return;
    setNeedsLayout();
    setNeedsDisplay();
}

std::shared_ptr<View> Control::hitTest(Point p) {
    if (!enabled_) return nullptr;
    return View::hitTest(p);
}

bool Control::isInsideSlop(Point p) const {
    Rect b = bounds();
    // A negative inset makes the rectangle larger: with the slop of 70, a control of 100 by 40
    // accepts x from -70 to 170 and y from -70 to 110.
    return b.insetBy(-kTouchSlop, -kTouchSlop).contains(p);
}

bool Control::beginTrackingWithTouch_withEvent(const Touch&, const TouchEvent&) {
    return true;
}
bool Control::continueTrackingWithTouch_withEvent(const Touch&, const TouchEvent&) {
    return true;
}
void Control::endTrackingWithTouch_withEvent(const Touch*, const TouchEvent*) {}
void Control::cancelTrackingWithEvent(const TouchEvent*) {}

void Control::touchesBegan(const TouchSet& touches, const TouchEvent& event) {
    if (touches.empty() || !enabled_) return;
    const Touch& touch = *touches.front();
    // The flags and the highlight are set before the actions run, so an action sees the control as
    // tracking and touched inside.
    tracking_ = true;
    touchInside_ = true;
    setHighlighted(true);
    auto self = weak_from_this().lock();
    ControlEvents events = ControlEventTouchDown;
    if (touch.tapCount() > 1) events = events | ControlEventTouchDownRepeat;
    sendActions(events, &event);
    // An action may have ended the tracking meanwhile, so it is checked again before the hook is
    // asked. The shared pointer above keeps the members valid here.
    if (tracking_ && !beginTrackingWithTouch_withEvent(touch, event)) tracking_ = false;
}

void Control::touchesMoved(const TouchSet& touches, const TouchEvent& event) {
    if (touches.empty() || !tracking_) return;
    const Touch& touch = *touches.front();
    bool wasInside = touchInside_;
    touchInside_ = isInsideSlop(touch.locationInView(this));
    setHighlighted(touchInside_);
    auto self = weak_from_this().lock();
    // Where the finger was and where it is now choose the event: leaving the slop sends DragExit
    // once, further moves out there send DragOutside, and coming back sends DragEnter.
    ControlEvents events =
        touchInside_ ? (wasInside ? ControlEventTouchDragInside : ControlEventTouchDragEnter)
                     : (wasInside ? ControlEventTouchDragExit : ControlEventTouchDragOutside);
    sendActions(events, &event);
    if (tracking_ && !continueTrackingWithTouch_withEvent(touch, event)) tracking_ = false;
}

void Control::touchesEnded(const TouchSet& touches, const TouchEvent& event) {
    if (touches.empty()) return;
    const Touch& touch = *touches.front();
    bool wasTracking = tracking_;
    touchInside_ = isInsideSlop(touch.locationInView(this));
    // Cleared before the hook and the actions, which therefore see a control that no longer
    // tracks.
    tracking_ = false;
    setHighlighted(false);
    // When a hook stopped the tracking earlier, the lift takes the highlight off but reports
    // nothing.
    if (!wasTracking) return;
    auto self = weak_from_this().lock();
    endTrackingWithTouch_withEvent(&touch, &event);
    sendActions(touchInside_ ? ControlEventTouchUpInside : ControlEventTouchUpOutside, &event);
    // Cleared last, so that the end hook and the actions can still ask whether the finger lifted
    // inside.
    touchInside_ = false;
}

void Control::touchesCancelled(const TouchSet&, const TouchEvent& event) {
    bool wasTracking = tracking_;
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    if (!wasTracking) return;
    auto self = weak_from_this().lock();
    cancelTrackingWithEvent(&event);
    sendActions(ControlEventTouchCancel, &event);
}

}  // namespace pf
