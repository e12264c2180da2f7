#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Control.h"

namespace pf {

class TextField;

// A stretch of text in UTF-16 code units, as the delegates of text controls see it.
struct Range {
    size_t location = 0;
    size_t length = 0;
    friend bool operator==(const Range& a, const Range& b) {
        return a.location == b.location && a.length == b.length;
    }
};

// The text with the range (UTF-16 units, clamped to the text) replaced.
std::string replacingCharactersInRange(std::string_view text, Range range,
                                       std::string_view replacement);
// The UTF-16 range of the last character: one unit for most, two for one outside the BMP.
Range rangeOfLastCharacter(std::string_view text);

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
// When the clear button, the left view or the right view shows.
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };
// Stored for the keyboard to read; the stand-in keyboard has one layout.
enum class KeyboardType {
    Default,
    AsciiCapable,
    NumbersAndPunctuation,
    Url,
    NumberPad,
    PhonePad,
    NamePhonePad,
    EmailAddress,
    DecimalPad,
};
enum class ReturnKeyType { Default, Go, Join, Next, Route, Search, Send, Done, EmergencyCall };

// What a text field asks and tells; every operation is optional, the questions answer yes.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField& /*textField*/) { return true; }
    virtual void textFieldDidBeginEditing(TextField& /*textField*/) {}
    virtual bool textFieldShouldEndEditing(TextField& /*textField*/) { return true; }
    virtual void textFieldDidEndEditing(TextField& /*textField*/) {}
    virtual bool textFieldShouldClear(TextField& /*textField*/) { return true; }
    virtual bool textFieldShouldReturn(TextField& /*textField*/) { return true; }
    // Before typed or pasted text or a delete changes the text; the range is in UTF-16 units of
    // the text before the change, the string is empty for a delete.
    virtual bool textField_shouldChangeCharactersInRange_replacementString(
        TextField& /*textField*/, Range /*range*/, const std::string& /*string*/) {
        return true;
    }
};

// A one-line editable text: tapped, it becomes the first responder and the keyboard (or its own
// input view) comes up; typed text goes through the delegate. Changes by code call no delegate
// and send no event. Main thread only.
class TextField : public Control {
public:
    static constexpr const char* kTextDidChangeNotification = "TextFieldTextDidChangeNotification";
    static constexpr const char* kTextDidBeginEditingNotification =
        "TextFieldTextDidBeginEditingNotification";
    static constexpr const char* kTextDidEndEditingNotification =
        "TextFieldTextDidEndEditingNotification";

    TextField();
    explicit TextField(const Rect& frame);
    ~TextField() override;
    static std::shared_ptr<TextField> withFrame(const Rect& frame) {
        return std::make_shared<TextField>(frame);
    }

    // Text and how it looks.
    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& placeholder);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return textAlignment_; }
    void setTextAlignment(TextAlignment alignment);
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle style);
    // Drawn stretched over the bounds in place of the border.
    std::shared_ptr<Image> background() const { return background_; }
    void setBackground(std::shared_ptr<Image> image);
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSizeToFitWidth_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    double minimumFontSize() const { return minimumFontSize_; }
    void setMinimumFontSize(double size);
    // The size the text is drawn at: the font's, or less when shrunk to fit.
    double fittedFontSize() const;

    // Editing.
    std::weak_ptr<TextFieldDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }
    bool isEditing() const { return editing_; }
    bool clearsOnBeginEditing() const { return clearsOnBeginEditing_; }
    void setClearsOnBeginEditing(bool clears) { clearsOnBeginEditing_ = clears; }
    bool secureTextEntry() const { return secureTextEntry_; }
    void setSecureTextEntry(bool secure);
    KeyboardType keyboardType() const { return keyboardType_; }
    void setKeyboardType(KeyboardType type) { keyboardType_ = type; }
    ReturnKeyType returnKeyType() const { return returnKeyType_; }
    void setReturnKeyType(ReturnKeyType type) { returnKeyType_ = type; }

    // Shown in the keyboard's place while editing; a view of zero size means no keyboard at all.
    // A change while editing takes effect at reloadInputViews.
    std::shared_ptr<View> inputView() const override { return inputView_; }
    void setInputView(std::shared_ptr<View> view) { inputView_ = std::move(view); }
    // Shown above the keyboard (or the input view) while editing.
    std::shared_ptr<View> inputAccessoryView() const override { return inputAccessoryView_; }
    void setInputAccessoryView(std::shared_ptr<View> view) {
        inputAccessoryView_ = std::move(view);
    }

    // The clear button and the side views.
    TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(TextFieldViewMode mode);
    // The button itself (a subview, hidden when its mode says so), for tests and the driver.
    std::shared_ptr<View> clearButton() const { return clearButton_; }
    std::shared_ptr<View> leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<View> view);
    TextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(TextFieldViewMode mode);
    std::shared_ptr<View> rightView() const { return rightView_; }
    void setRightView(std::shared_ptr<View> view);
    TextFieldViewMode rightViewMode() const { return rightViewMode_; }
    void setRightViewMode(TextFieldViewMode mode);

    // Where the text goes, in the bounds: inside the border, beside the side views.
    Rect textRectForBounds(const Rect& bounds) const;
    // The top of a line `lineHeight` high in a text rect, where the vertical alignment puts it.
    double lineTopInTextRect(const Rect& textRect, double lineHeight) const;
    Rect placeholderRectForBounds(const Rect& bounds) const { return textRectForBounds(bounds); }
    Rect clearButtonRectForBounds(const Rect& bounds) const;
    Rect leftViewRectForBounds(const Rect& bounds) const;
    Rect rightViewRectForBounds(const Rect& bounds) const;
    // What is drawn for the text: dots in a secure field.
    std::string displayedText() const;

    // First responder.
    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool acceptsTypedText() const override { return true; }
    void insertText(const std::string& text) override;
    void deleteBackward() override;

    std::string className() const override { return "TextField"; }
    std::vector<std::string> accessibleTexts() const override;
    void layoutSubviews() override;
    void drawRect(Graphics& g, const Rect& rect) override;
    void touchesEnded(const TouchSet& touches, const TouchEvent& event) override;
    void willMoveToWindow(Window* newWindow) override;
    void didMoveToSuperview() override;

    static constexpr double kClearButtonSize = 19;

private:
    friend class TextFieldClearButton;

    void forceResignFirstResponder() override { finishEditing(); }

    void commonInit();
    // Ends editing without asking the delegate, and tells it and the targets.
    void finishEditing();
    bool shows(TextFieldViewMode mode) const;
    void updateSideViews();
    void clearTapped();
    // Asks the delegate, then changes the text and reports it.
    bool replace(Range range, const std::string& replacement);
    void textChanged();
    void pressedReturn();

    std::string text_;
    std::string placeholder_;
    Font font_ = Font::systemFontOfSize(17);
    Color textColor_ = Color::black();
    TextAlignment textAlignment_ = TextAlignment::Left;
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    std::shared_ptr<Image> background_;
    bool adjustsFontSizeToFitWidth_ = false;
    double minimumFontSize_ = 0;
    std::weak_ptr<TextFieldDelegate> delegate_;
    bool editing_ = false;
    bool clearsOnBeginEditing_ = false;
    bool secureTextEntry_ = false;
    KeyboardType keyboardType_ = KeyboardType::Default;
    ReturnKeyType returnKeyType_ = ReturnKeyType::Default;
    std::shared_ptr<View> inputView_;
    std::shared_ptr<View> inputAccessoryView_;
    TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
    std::shared_ptr<View> clearButton_;
    std::shared_ptr<View> leftView_;
    TextFieldViewMode leftViewMode_ = TextFieldViewMode::Never;
    std::shared_ptr<View> rightView_;
    TextFieldViewMode rightViewMode_ = TextFieldViewMode::Never;
};

}  // namespace pf
