#pragma once

#include <memory>

#include "platform/ui/Control.h"

namespace pf {

// An on/off control; a tap flips it and sends ValueChanged. Main thread only.
class Switch : public Control {
public:
    Switch();
    explicit Switch(const Rect& frame);
    static std::shared_ptr<Switch> withFrame(const Rect& frame) {
        return std::make_shared<Switch>(frame);
    }

    std::string className() const override { return "Switch"; }

    bool isOn() const { return on_; }
    // From code: no ValueChanged.
    void setOn(bool on) { setOn_animated(on, false); }
    void setOn_animated(bool on, bool animated);
    const Color& onTintColor() const { return onTint_; }
    void setOnTintColor(const Color& c);

    // The switch keeps its own size whatever frame it is given.
    static constexpr Size kSize{94, 27};
    void setFrame(const Rect& frame) override;
    Size sizeThatFits(Size) const override { return kSize; }
    void endTrackingWithTouch_withEvent(const Touch* touch, const TouchEvent* event) override;
    void drawRect(Graphics& g, const Rect& rect) override;

private:
    bool on_ = false;
    Color onTint_ = Color::rgba(0.0, 0.5, 0.92);
};

}  // namespace pf
