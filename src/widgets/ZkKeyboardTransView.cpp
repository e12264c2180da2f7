/*
 * Puts the shared keypad of the host's type into this view when the view enters a window, or when
 * its type changes inside one. The keypad is held weakly and may have moved to another host
 * meanwhile, so its superview is compared with this view first.
 */
#include "widgets/ZkKeyboardTransView.h"

#include "config/ZkSysConfig.h"
#include "platform/ui/Window.h"

ZkKeyboardTransView::ZkKeyboardTransView(const pf::Rect& frame) : pf::View(frame) {}

std::shared_ptr<ZkKeyboardTransView> ZkKeyboardTransView::initWithFrame(const pf::Rect& frame) {
    return std::make_shared<ZkKeyboardTransView>(frame);
}

void ZkKeyboardTransView::showKeyboard() {
    auto keyboard = ZkSysConfig::keyboardOfType(keyboardType_);
    keyboardView_ = keyboard;
    // Takes it from any other host.
    if (keyboard) addSubview(keyboard);
}

void ZkKeyboardTransView::setKeyboardType(int type) {
    if (type == keyboardType_) return;
    keyboardType_ = type;
    // Another host may be showing the old keypad by now, and it must not lose it.
    if (auto old = keyboardView_.lock(); old && old->superview().get() == this) {
        old->removeFromSuperview();
    }
    keyboardView_.reset();
    if (window()) showKeyboard();
}

void ZkKeyboardTransView::willMoveToWindow(pf::Window* newWindow) {
    pf::View::willMoveToWindow(newWindow);
    if (!newWindow) return;
    auto keyboard = keyboardView_.lock();
    if (!keyboard) {
        showKeyboard();
    } else if (keyboard->superview().get() != this) {
        addSubview(keyboard);
    }
}
