#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Value.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/View.h"

namespace pf {

// The system keyboard's stand-in: a panel of keys across the bottom of the screen, shown for the
// text input that is the first responder, typing into it. Shown and hidden with the notifications
// the pages listen for. Main thread only.
class Keyboard : public View {
public:
    static constexpr double kHeight = 352;
    static constexpr double kAnimationDuration = 0.25;

    static constexpr const char* kWillShowNotification = "KeyboardWillShowNotification";
    static constexpr const char* kDidShowNotification = "KeyboardDidShowNotification";
    static constexpr const char* kWillHideNotification = "KeyboardWillHideNotification";
    static constexpr const char* kDidHideNotification = "KeyboardDidHideNotification";
    static constexpr const char* kWillChangeFrameNotification =
        "KeyboardWillChangeFrameNotification";
    // User info keys: frames as [x, y, width, height] in screen coordinates, duration in seconds.
    static constexpr const char* kFrameBeginKey = "frameBegin";
    static constexpr const char* kFrameEndKey = "frameEnd";
    static constexpr const char* kDurationKey = "duration";

    // The one keyboard of the process.
    static std::shared_ptr<Keyboard> shared();

    Keyboard();
    ~Keyboard() override;

    // Where it stands when shown, and below the screen when not.
    static Rect shownFrame();
    static Rect hiddenFrame();

    // Shows the keyboard (or the responder's own input view in its place) at the bottom of the
    // responder's window, sliding up. Showing again for another responder keeps it up.
    void show(View& responder);
    // Slides it down and takes it off the window.
    void hide();
    // Between show and hide; the slide itself takes kAnimationDuration on the clock.
    bool isVisible() const { return visible_; }
    // The view that types (the one shown for), or the key window's first responder.
    std::shared_ptr<View> responder() const;
    // What stands at the bottom now: this keyboard or the responder's own input view.
    std::shared_ptr<View> inputView() const { return shownView_.lock(); }

    // One key: a digit, a letter or a sign types itself; "space", "delete" and "return" do what
    // they say. Unknown names of several letters are typed as they are.
    void pressKey(const std::string& key);
    // Text from an input method (a Chinese word), typed whole.
    void commitText(const std::string& utf8);

    // The keys' names in rows, and where a key lies in the keyboard's bounds.
    static const std::vector<std::vector<std::string>>& keyRows();
    std::vector<std::string> keyNames() const;
    Rect rectOfKey(const std::string& key) const;

    // For the view that takes text: its first responder calls reach the keyboard here.
    void responderDidBecomeFirst(View& responder);
    void responderDidResign(View& responder);

    std::string className() const override { return "Keyboard"; }
    void drawRect(Graphics& g, const Rect& rect) override;
    void touchesBegan(const TouchSet& touches, const TouchEvent& event) override;
    void touchesMoved(const TouchSet& touches, const TouchEvent& event) override;
    void touchesEnded(const TouchSet& touches, const TouchEvent& event) override;
    void touchesCancelled(const TouchSet& touches, const TouchEvent& event) override;

private:
    struct Key {
        std::string name;
        std::string label;
        Rect rect;
    };
    void buildKeys();
    const Key* keyAt(Point p) const;
    void post(const char* name, const Rect& begin, const Rect& end) const;
    void slide(View& view, const Rect& to, bool showing);

    std::vector<Key> keys_;
    std::string pressed_;
    bool visible_ = false;
    std::weak_ptr<View> responder_;
    std::weak_ptr<View> shownView_;
    bool hidePending_ = false;
    int generation_ = 0;  // tells a finished slide whether a newer show or hide replaced it
};

// A view that takes typed text: when it becomes the first responder the keyboard (or its own
// input view) comes up, and when it resigns the keyboard goes down, unless another text input
// takes over in the same pass of the loop.
class TextInputView : public View {
public:
    using View::View;

    // A view shown in the keyboard's place; none for the system keyboard.
    virtual std::shared_ptr<View> inputView() const { return inputView_; }
    void setInputView(std::shared_ptr<View> view) { inputView_ = std::move(view); }

    bool canBecomeFirstResponder() const override { return true; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    std::string className() const override { return "TextInputView"; }

private:
    std::shared_ptr<View> inputView_;
};

}  // namespace pf
