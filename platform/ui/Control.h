#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace pf {

// What a control reports to its targets; several can be combined into a mask.
enum ControlEvents : unsigned {
    ControlEventTouchDown = 1u << 0,
    ControlEventTouchDownRepeat = 1u << 1,
    ControlEventTouchDragInside = 1u << 2,
    ControlEventTouchDragOutside = 1u << 3,
    ControlEventTouchDragEnter = 1u << 4,
    ControlEventTouchDragExit = 1u << 5,
    ControlEventTouchUpInside = 1u << 6,
    ControlEventTouchUpOutside = 1u << 7,
    ControlEventTouchCancel = 1u << 8,
    ControlEventValueChanged = 1u << 12,
    ControlEventEditingDidBegin = 1u << 16,
    ControlEventEditingChanged = 1u << 17,
    ControlEventEditingDidEnd = 1u << 18,
    ControlEventEditingDidEndOnExit = 1u << 19,
    ControlEventAllTouchEvents = 0x00000FFFu,
    ControlEventAllEditingEvents = 0x000F0000u,
    ControlEventAllEvents = 0xFFFFFFFFu,
};
constexpr ControlEvents operator|(ControlEvents a, ControlEvents b) {
    return ControlEvents(unsigned(a) | unsigned(b));
}

// The states a control shows; Normal is none of the others.
enum ControlState : unsigned {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1u << 0,
    ControlStateDisabled = 1u << 1,
    ControlStateSelected = 1u << 2,
};
constexpr ControlState operator|(ControlState a, ControlState b) {
    return ControlState(unsigned(a) | unsigned(b));
}

enum class ControlContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ControlContentVerticalAlignment { Center, Top, Bottom, Fill };

class Control;

// An action gets the control and the touch event behind it (none when sent from code).
using ControlAction = std::function<void(Control& sender, const TouchEvent* event)>;

// A view that turns touches into events sent to targets: a button, a switch, a text field.
// Main thread only.
class Control : public View {
public:
    Control() = default;
    explicit Control(const Rect& frame) : View(frame) {}

    std::string className() const override { return "Control"; }

    // Target–action. With an owner the action is silent once the owner is gone, so a page that
    // goes away does not need to remove itself.
    void addTarget_action_forControlEvents(ControlAction action, ControlEvents events);
    void addTarget_action_forControlEvents(std::weak_ptr<const void> owner, ControlAction action,
                                           ControlEvents events);
    // Removes the owner's actions for these events (a null owner: every action for them).
    void removeTarget_action_forControlEvents(const void* owner, ControlEvents events);
    void removeAllTargets() { targets_.clear(); }
    // The events some live action listens to.
    ControlEvents allControlEvents() const;
    // Runs the actions for the events, in the order they were added.
    void sendActionsForControlEvents(ControlEvents events) { sendActions(events, nullptr); }

    // States.
    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    ControlState state() const;

    // Tracking: from touch-down until the touch ends; inside while within the slop.
    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }
    // How far outside the bounds a touch still counts as inside.
    static constexpr double kTouchSlop = 70;

    ControlContentHorizontalAlignment contentHorizontalAlignment() const { return hAlign_; }
    void setContentHorizontalAlignment(ControlContentHorizontalAlignment a);
    ControlContentVerticalAlignment contentVerticalAlignment() const { return vAlign_; }
    void setContentVerticalAlignment(ControlContentVerticalAlignment a);

    // Hooks of the tracking, which subclasses extend; returning false from begin or continue stops
    // it.
    virtual bool beginTrackingWithTouch_withEvent(const Touch& touch, const TouchEvent& event);
    virtual bool continueTrackingWithTouch_withEvent(const Touch& touch, const TouchEvent& event);
    virtual void endTrackingWithTouch_withEvent(const Touch* touch, const TouchEvent* event);
    virtual void cancelTrackingWithEvent(const TouchEvent* event);

    // A disabled control takes no touches; they fall to the views behind it.
    std::shared_ptr<View> hitTest(Point p) override;

    void touchesBegan(const TouchSet& touches, const TouchEvent& event) override;
    void touchesMoved(const TouchSet& touches, const TouchEvent& event) override;
    void touchesEnded(const TouchSet& touches, const TouchEvent& event) override;
    void touchesCancelled(const TouchSet& touches, const TouchEvent& event) override;

protected:
    // Whether a point in the bounds' coordinates is within the slop.
    bool isInsideSlop(Point p) const;
    void sendActions(ControlEvents events, const TouchEvent* event);
    // Called after enabled, selected or highlighted changes.
    virtual void stateDidChange() { setNeedsDisplay(); }

private:
    struct Target {
        std::weak_ptr<const void> owner;
        bool hasOwner = false;
        ControlAction action;
        ControlEvents events;
    };

    std::vector<Target> targets_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
    ControlContentHorizontalAlignment hAlign_ = ControlContentHorizontalAlignment::Center;
    ControlContentVerticalAlignment vAlign_ = ControlContentVerticalAlignment::Center;
};

}  // namespace pf
