#pragma once

#include <memory>
#include <string>

#include "platform/gfx/Font.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextField.h"

namespace pf {

class TextView;

// What a text view asks and tells; every operation is optional.
class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView& /*textView*/) { return true; }
    virtual void textViewDidBeginEditing(TextView& /*textView*/) {}
    virtual bool textViewShouldEndEditing(TextView& /*textView*/) { return true; }
    virtual void textViewDidEndEditing(TextView& /*textView*/) {}
    // The range is in UTF-16 units of the text before the change.
    virtual bool textView_shouldChangeTextInRange_replacementText(TextView& /*textView*/,
                                                                  Range /*range*/,
                                                                  const std::string& /*text*/) {
        return true;
    }
    virtual void textViewDidChange(TextView& /*textView*/) {}
};

// Multi-line text, wrapped to the width, editable or read-only. Text taller than the view scrolls
// by a content offset (a drag moves it). Main thread only.
class TextView : public TextInputView {
public:
    static constexpr const char* kTextDidChangeNotification = "TextViewTextDidChangeNotification";

    TextView();
    explicit TextView(const Rect& frame);
    static std::shared_ptr<TextView> withFrame(const Rect& frame) {
        return std::make_shared<TextView>(frame);
    }

    const std::string& text() const { return text_; }
    // By code: no delegate call, no notification.
    void setText(const std::string& text);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return textAlignment_; }
    void setTextAlignment(TextAlignment alignment);
    bool isEditable() const { return editable_; }
    // A read-only view never takes the focus, so no keyboard comes up for it.
    void setEditable(bool editable);
    bool isEditing() const { return isFirstResponder(); }

    std::weak_ptr<TextViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<TextViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // The height of the wrapped text with its insets.
    Size contentSize() const;
    Point contentOffset() const { return contentOffset_; }
    // Clamped to the content.
    void setContentOffset(Point offset);
    // Scrolls so that the end of the text is in view.
    void scrollToEnd();

    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void insertText(const std::string& text) override;
    void deleteBackward() override;

    std::string className() const override { return "TextView"; }
    std::vector<std::string> accessibleTexts() const override { return {text_}; }
    void drawRect(Graphics& g, const Rect& rect) override;
    void touchesBegan(const TouchSet& touches, const TouchEvent& event) override;
    void touchesMoved(const TouchSet& touches, const TouchEvent& event) override;
    void touchesCancelled(const TouchSet& touches, const TouchEvent& event) override;
    void touchesEnded(const TouchSet& touches, const TouchEvent& event) override;

    static constexpr double kInset = 8;

protected:
    void forceResignFirstResponder() override;

private:
    void replace(Range range, const std::string& text);
    double maxOffsetY() const;

    std::string text_;
    Font font_ = Font::systemFontOfSize(17);
    Color textColor_ = Color::black();
    TextAlignment textAlignment_ = TextAlignment::Left;
    bool editable_ = true;
    std::weak_ptr<TextViewDelegate> delegate_;
    Point contentOffset_;
    bool dragged_ = false;
};

}  // namespace pf
