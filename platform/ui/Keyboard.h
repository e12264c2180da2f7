#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Value.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/View.h"

namespace pf {

enum class KeyboardType;

// The system keyboard's stand-in: a panel of keys across the bottom of the screen, shown for the
// text input that is the first responder, typing into it: the letter keyboard, or a lower number
// pad for an input that asks for numbers. Shown and hidden with the notifications the pages
// listen for. Main thread only.
class Keyboard : public View {
public:
    // The keys on show: letters, digits, and digits with a decimal point.
    enum class Layout { Letters, NumberPad, DecimalPad };

    static constexpr double kHeight = 352;
    // Four rows of keys as tall as the letter keyboard's five.
    static constexpr double kNumberPadHeight = 283;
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

    // Where it stands when shown (the letter keyboard, or the given layout), and below the screen
    // when not.
    static Rect shownFrame();
    static Rect shownFrame(Layout layout);
    static Rect hiddenFrame();
    static Layout layoutFor(KeyboardType type);
    static double heightOf(Layout layout);
    // The layout it was last shown with; the letters until then.
    Layout layout() const { return layout_; }

    // Puts up the responder's input views at the bottom of its window, sliding up: its own input
    // view in the keyboard's place (or this keyboard when it has none and accepts typed text) and
    // its accessory view above. Showing again for another responder keeps it up and swaps what
    // differs. An input view of zero size, or a responder that neither has one nor accepts typed
    // text, means no keyboard: one still up goes down.
    void show(View& responder);
    // Slides it down and takes it off the window.
    void hide();
    // Between show and hide; the slide itself takes kAnimationDuration on the clock.
    bool isVisible() const { return visible_; }
    // The view that types (the one shown for), or the key window's first responder.
    std::shared_ptr<View> responder() const;
    // What stands at the bottom now: this keyboard or the responder's own input view; and the
    // accessory view above it, if any.
    std::shared_ptr<View> shownInputView() const { return shownView_.lock(); }
    std::shared_ptr<View> shownAccessoryView() const { return accessory_.lock(); }
    // The screen area the shown views take (the frames the notifications report).
    Rect coveredFrame() const;

    // One key: a digit, a letter or a sign types itself; "space", "delete" and "return" do what
    // they say, and "dismiss" puts the keyboard away. Unknown names of several letters are typed as
    // they are.
    void pressKey(const std::string& key);
    // Text from an input method (a Chinese word), typed whole.
    void commitText(const std::string& utf8);

    // The letter keyboard's key names in rows; and the keys of the layout on show, and where a key
    // lies in the keyboard's bounds.
    static const std::vector<std::vector<std::string>>& keyRows();
    std::vector<std::string> keyNames() const;
    Rect rectOfKey(const std::string& key) const;

    // Every view's first responder calls reach the keyboard here (reloadInputViews too).
    void responderDidBecomeFirst(View& responder);
    // A resign (or a responder that goes away while shown for) takes the keyboard down at the end
    // of this pass of the loop, unless another responder takes over first.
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
    void buildPadKeys();
    void setLayout(Layout layout);
    const Key* keyAt(Point p) const;
    void post(const char* name, const Rect& begin, const Rect& end) const;
    // Moves the input view and the accessory (if any) to their frames for a covered area.
    void slide(const std::shared_ptr<View>& input, const std::shared_ptr<View>& accessory,
               const Rect& to, const Rect& from, bool showing);

    std::vector<Key> keys_;
    Layout layout_ = Layout::Letters;
    std::string pressed_;
    bool visible_ = false;
    std::weak_ptr<View> responder_;
    std::weak_ptr<View> shownView_;
    std::weak_ptr<View> accessory_;
    bool hidePending_ = false;
    int generation_ = 0;  // tells a finished slide whether a newer show or hide replaced it
};

// A plain view that takes typed text, with input views that can be set: the system keyboard (or
// its own input view) comes up when it becomes the first responder. TextView builds on it.
class TextInputView : public View {
public:
    using View::View;

    std::shared_ptr<View> inputView() const override { return inputView_; }
    // Takes effect at the next becomeFirstResponder or reloadInputViews.
    void setInputView(std::shared_ptr<View> view) { inputView_ = std::move(view); }
    std::shared_ptr<View> inputAccessoryView() const override { return inputAccessoryView_; }
    void setInputAccessoryView(std::shared_ptr<View> view) {
        inputAccessoryView_ = std::move(view);
    }

    bool canBecomeFirstResponder() const override { return true; }
    bool acceptsTypedText() const override { return true; }
    std::string className() const override { return "TextInputView"; }

private:
    std::shared_ptr<View> inputView_;
    std::shared_ptr<View> inputAccessoryView_;
};

}  // namespace pf
