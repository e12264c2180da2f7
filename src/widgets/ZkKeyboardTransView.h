#pragma once

#include <memory>
#include <string>

#include "platform/ui/View.h"
#include "widgets/ZkKeyboardView.h"

// The host of one shared quote keypad, used as a field's input view. It shows the keypad of its
// type while it is in a window; a keypad has one superview, so the host that adds it last shows
// it. Main thread only.
class ZkKeyboardTransView : public pf::View {
public:
    explicit ZkKeyboardTransView(const pf::Rect& frame = {});
    static std::shared_ptr<ZkKeyboardTransView> initWithFrame(const pf::Rect& frame);

    std::string className() const override { return "ZkKeyboardTransView"; }

    int keyboardType() const { return keyboardType_; }
    // Nothing when unchanged. In a window the keypad is swapped at once; outside one the old
    // keypad is dropped and the new one is fetched on entering a window.
    void setKeyboardType(int type);

    // Not retained.
    std::weak_ptr<ZkKeyboardDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<ZkKeyboardDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // The keypad now held, or none.
    std::shared_ptr<ZkKeyboardView> keyboardView() const { return keyboardView_.lock(); }

    void willMoveToWindow(pf::Window* newWindow) override;

private:
    void showKeyboard();

    int keyboardType_ = 0;
    // The shared cache and the view tree own it.
    std::weak_ptr<ZkKeyboardView> keyboardView_;
    std::weak_ptr<ZkKeyboardDelegate> delegate_;
};
