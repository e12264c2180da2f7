/*
 * Carries a key press from the button to the object that edits the text. The action set by bindKey
 * climbs from the key to its keypad and calls keyPressed, which handles shift itself and passes
 * other keys to the delegate that receiver finds on the host.
 */
#include "widgets/ZkKeyboardView.h"

#include <algorithm>

#include "config/ZkConfigration.h"
#include "platform/base/Text.h"
#include "widgets/ZkKeyboardTransView.h"

ZkKeyboardKey::ZkKeyboardKey() : pf::Button(pf::ButtonType::Custom) {
    titleLabel()->setBackgroundColor(pf::Color::clear());
}

void ZkKeyboardKey::setShadowWithColor(const pf::Color& color) {
    setTitleShadowColor_forState(color, pf::ControlStateNormal);
    titleLabel()->setShadowColor(color);
    titleLabel()->setShadowOffset({0, -0.5});
}

ZkKeyboardView::ZkKeyboardView(const pf::Rect& frame) : pf::View(frame) {
    backgroundView_ = std::make_shared<pf::ImageView>(pf::Rect{0, 0, kWidth, kHeight});
    backgroundView_->setImage(ZkConfigration::getImgFile("keyboardbak"));
    addSubview(backgroundView_);
}

std::shared_ptr<ZkKeyboardView> ZkKeyboardView::initWithFrame(const pf::Rect& frame) {
    return std::make_shared<ZkKeyboardView>(frame);
}

std::shared_ptr<ZkKeyboardDelegate> ZkKeyboardView::receiver() const {
    // Only the direct superview counts, so a keypad wrapped in a further view has no receiver.
    auto host = std::dynamic_pointer_cast<ZkKeyboardTransView>(superview());
    return host ? host->delegate().lock() : nullptr;
}

void ZkKeyboardView::bindKey(ZkKeyboardKey& key) {
    // Found through the key's superview, so that a key taken off its keypad falls silent.
    key.addTarget_action_forControlEvents(
        [](pf::Control& sender, const pf::TouchEvent*) {
            auto* key = dynamic_cast<ZkKeyboardKey*>(&sender);
            if (!key) return;
            for (auto view = sender.superview(); view; view = view->superview()) {
                if (auto keyboard = std::dynamic_pointer_cast<ZkKeyboardView>(view)) {
                    keyboard->keyPressed(*key);
                    return;
                }
            }
        },
        pf::ControlEventTouchUpInside);
}

void ZkKeyboardView::releaseShift() {
    bShift_ = false;
    if (auto key = shiftKey_.lock()) key->setSelected(false);
}

void ZkKeyboardView::keyPressed(ZkKeyboardKey& key) {
    if (key.keyType() == ZkKeyTypeShift) {
        bShift_ = !bShift_;
        // Kept so that releaseShift can unmark the key after a later press of a different key.
        shiftKey_ = std::static_pointer_cast<ZkKeyboardKey>(key.weak_from_this().lock());
        key.setSelected(bShift_);
        return;
    }
    // Comes before the receiver check, so the shared keypad drops shift even when nobody is
    // listening.
    if (key.keyType() == ZkKeyTypeSwitch) releaseShift();
    auto target = receiver();
    if (!target) return;
    // Shift lasts for one character: shift, "a", "a" sends "A" and then "a". Keys such as
    // backspace leave it on.
    if (bShift_ && key.keyType() == ZkKeyTypeCharacter) {
        target->keyTapWithType_inputText(ZkKeyTypeCharacter, pf::text::toUpper(key.inputStr()));
        releaseShift();
        return;
    }
    target->keyTapWithType_inputText(key.keyType(), key.inputStr());
}
