/*
 * Draws and edits a single line of text inside a control, with a border or background image, side
 * views and a clear button. Typed text and deletes pass through replace, which asks the delegate,
 * edits text_ and has textChanged report the result. Text is stored as UTF-8 while ranges count
 * UTF-16 units, and the two free functions bridge the two. updateSideViews turns editing_, text_
 * and the view modes into hidden flags that geometry and drawing then read, so it has to run after
 * a change to one of them. Editing starts in becomeFirstResponder and ends in finishEditing.
 */
#include "platform/ui/TextField.h"

#include <algorithm>

#include "platform/base/RunLoop.h"
#include "platform/base/Text.h"
#include "platform/ui/FontFloor.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NotificationCenter.h"
#include "platform/ui/Window.h"

namespace pf {

namespace {

// Room between the border and the text, and around the side views.
double paddingOf(TextBorderStyle style) {
    switch (style) {
        case TextBorderStyle::None:
            return 0;
        case TextBorderStyle::Line:
            return 2;
        case TextBorderStyle::Bezel:
            return 3;
        case TextBorderStyle::RoundedRect:
            return 7;
    }
    // Reached only by a value outside the enumerators, since each case above returns.
    return 0;
}

constexpr const char* kSecureDot = "\xE2\x97\x8F";  // U+25CF
const Color kPlaceholderColor = Color::white(0.7);
const Color kCaretColor = Color::hex(0x3478F6);

}  // namespace

// Clamps the range to the text, so a location past the end appends. With "hello" and {3, 10} the
// location stays 3 and the end becomes 5, so "lo" is replaced; with {9, 0} both become 5.
std::string replacingCharactersInRange(std::string_view text, Range range,
                                       std::string_view replacement) {
    const size_t length = text::utf16Length(text);
    const size_t location = std::min(range.location, length);
    const size_t end = std::min(length, location + range.length);
    std::string out = text::utf16Substring(text, 0, location);
    out += replacement;
    out += text::utf16Substring(text, end, length - end);
    return out;
}

// Finds the last code point, not the last visible character: an accent stored as a separate
// combining mark is a range of its own. For "a" followed by a four-byte emoji, start goes from
// byte 4 back to 1, the tail counts 2 units of 3, and the result is {1, 2}. Three steps back are
// enough because a UTF-8 sequence has at most four bytes.
Range rangeOfLastCharacter(std::string_view text) {
    if (text.empty()) return {0, 0};
    size_t start = text.size() - 1;
    // Back over the continuation bytes to where the last UTF-8 sequence starts.
    for (int i = 0; i < 3 && start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80;
         ++i) {
        --start;
    }
    size_t last = text::utf16Length(text.substr(start));
    size_t length = text::utf16Length(text);
    return {length - last, last};
}

// ---- The clear button ----

// A small round "x" inside the field; a tap empties the field when the delegate agrees.
class TextFieldClearButton : public View {
public:
    explicit TextFieldClearButton(TextField& field) : field_(&field) {}
    std::string className() const override { return "TextFieldClearButton"; }
    std::vector<std::string> accessibleTexts() const override { return {}; }

    void drawRect(Graphics& g, const Rect&) override {
        Rect b = bounds();
        g.setFillColor(Color::white(0.7));
        g.beginPath();
        g.addEllipseInRect(b);
        g.fillPath();
        g.setStrokeColor(Color::white(1));
        g.setLineWidth(1.5);
        // The cross keeps 30% of the width clear at each side: at 19 points d is 5.7, so the
        // strokes run from 5.7 to 13.3.
        const double d = b.width() * 0.3;
        g.beginPath();
        g.moveTo({b.x() + d, b.y() + d});
        g.addLineTo({b.maxX() - d, b.maxY() - d});
        g.moveTo({b.maxX() - d, b.y() + d});
        g.addLineTo({b.x() + d, b.maxY() - d});
        g.strokePath();
    }
    // The button keeps its touches so the field does not track them too.
    void touchesBegan(const TouchSet&, const TouchEvent&) override {}
    void touchesMoved(const TouchSet&, const TouchEvent&) override {}
    void touchesCancelled(const TouchSet&, const TouchEvent&) override {}
    void touchesEnded(const TouchSet& touches, const TouchEvent&) override {
        // Lifting the finger outside the button abandons the tap.
        if (touches.empty() || !pointInside(touches.front()->locationInView(this))) return;
        field_->clearTapped();
    }

private:
    TextField* field_;  // the owner; the button lives inside it
};

// ---- TextField ----

TextField::TextField() : Control() {
    commonInit();
}

TextField::TextField(const Rect& frame) : Control(frame) {
    commonInit();
}

TextField::~TextField() {
    // finishEditing cannot be used here: it calls shared_from_this, which throws once the last
    // owner is gone. So only the keyboard and accessory are dealt with, and neither delegate nor
    // targets hear of the end.
    if (!editing_) return;
    // A field that goes away while editing takes its keyboard and accessory with it.
    Keyboard::shared()->responderDidResign(*this);
    if (inputAccessoryView_) inputAccessoryView_->removeFromSuperview();
}

void TextField::commonInit() {
    // A tablet's field centres its line in its box; a page that wants it elsewhere says so.
    setContentVerticalAlignment(ControlContentVerticalAlignment::Center);
    setBackgroundColor(Color::clear());
    setOpaque(false);
    // Only created here, not yet added: no shared_ptr owns the field during construction.
    // updateSideViews attaches it later.
    clearButton_ = std::make_shared<TextFieldClearButton>(*this);
    clearButton_->setHidden(true);
}

// ---- Properties ----

void TextField::setText(const std::string& text) {
    PF_ASSERT_MAIN_THREAD();
    if (text == text_) return;
    text_ = text;
    updateSideViews();
    setNeedsDisplay();
}

void TextField::setPlaceholder(const std::string& placeholder) {
    if (!assignIfChanged(placeholder_, placeholder)) return;
    setNeedsDisplay();
}

void TextField::setFont(const Font& font) {
    if (!assignIfChanged(font_, font)) return;
    setNeedsDisplay();
}

void TextField::setTextColor(const Color& color) {
    if (!assignIfChanged(textColor_, color)) return;
    setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment alignment) {
    if (!assignIfChanged(textAlignment_, alignment)) return;
    setNeedsDisplay();
}

void TextField::setBorderStyle(TextBorderStyle style) {
    if (!assignIfChanged(borderStyle_, style)) return;
    // The clear button's distance from the right edge depends on the border's padding, so its
    // frame has to be worked out again.
    setNeedsLayout();
    setNeedsDisplay();
}

void TextField::setBackground(std::shared_ptr<Image> image) {
    if (!assignIfChanged(background_, std::move(image))) return;
    setNeedsDisplay();
}

void TextField::setAdjustsFontSizeToFitWidth(bool adjusts) {
    if (!assignIfChanged(adjustsFontSizeToFitWidth_, adjusts)) return;
    setNeedsDisplay();
}

void TextField::setMinimumFontSize(double size) {
    if (!assignIfChanged(minimumFontSize_, size)) return;
    setNeedsDisplay();
}

// Gives the size for the typed text only; drawRect leaves the placeholder at the font's own size.
// The floor is capped at the font's size so that fitting never has a minimum above its starting
// point: a 10-point font with a minimum of 12 uses 10.
double TextField::fittedFontSize() const {
    if (!adjustsFontSizeToFitWidth_ || text_.empty()) return font_.pointSize();
    double width = textRectForBounds(bounds()).width();
    // As a label: asking to shrink without a floor shrinks to the legible one.
    double minimum = std::min(minimumFontSize_ > 0 ? minimumFontSize_ : kDefaultMinimumFontSize,
                              font_.pointSize());
    return textmetrics::fittingFontSize(displayedText(), font_, width, minimum);
}

void TextField::setSecureTextEntry(bool secure) {
    if (!assignIfChanged(secureTextEntry_, secure)) return;
    setNeedsDisplay();
}

void TextField::setClearButtonMode(TextFieldViewMode mode) {
    if (!assignIfChanged(clearButtonMode_, mode)) return;
    updateSideViews();
}

void TextField::setLeftView(std::shared_ptr<View> view) {
    if (view == leftView_) return;
    // The old view leaves before the pointer is overwritten, as nothing here could reach it
    // afterwards.
    if (leftView_) leftView_->removeFromSuperview();
    leftView_ = std::move(view);
    if (leftView_) addSubview(leftView_);
    updateSideViews();
}

void TextField::setLeftViewMode(TextFieldViewMode mode) {
    if (!assignIfChanged(leftViewMode_, mode)) return;
    updateSideViews();
}

void TextField::setRightView(std::shared_ptr<View> view) {
    if (view == rightView_) return;
    if (rightView_) rightView_->removeFromSuperview();
    rightView_ = std::move(view);
    if (rightView_) addSubview(rightView_);
    updateSideViews();
}

void TextField::setRightViewMode(TextFieldViewMode mode) {
    if (!assignIfChanged(rightViewMode_, mode)) return;
    updateSideViews();
}

bool TextField::shows(TextFieldViewMode mode) const {
    switch (mode) {
        case TextFieldViewMode::Never:
            return false;
        case TextFieldViewMode::WhileEditing:
            return editing_;
        case TextFieldViewMode::UnlessEditing:
            return !editing_;
        case TextFieldViewMode::Always:
            return true;
    }
    return false;
}

// Hidden flags are settled before the layout, because clearButtonRectForBounds moves the button
// aside only for a right view that is showing.
void TextField::updateSideViews() {
    // Added at the first update after construction, below any side view added since.
    if (!clearButton_->superview() && !weak_from_this().expired()) {
        insertSubview_atIndex(clearButton_, 0);
    }
    // The clear button has nothing to clear in an empty field.
    clearButton_->setHidden(!shows(clearButtonMode_) || text_.empty());
    if (leftView_) leftView_->setHidden(!shows(leftViewMode_));
    if (rightView_) rightView_->setHidden(!shows(rightViewMode_));
    // Placed now, not at the next layout pass, so a tap straight after finds the button.
    layoutSubviews();
    setNeedsLayout();
    setNeedsDisplay();
}

// ---- Geometry ----

Rect TextField::leftViewRectForBounds(const Rect& b) const {
    // The view keeps its own size and only its origin is chosen: flush with the left edge and
    // centred vertically. A 20-high view in a 31-high field gets y 5.5.
    if (!leftView_) return {};
    Size s = leftView_->frame().size;
    return {b.x(), b.y() + (b.height() - s.height) / 2, s.width, s.height};
}

Rect TextField::rightViewRectForBounds(const Rect& b) const {
    if (!rightView_) return {};
    Size s = rightView_->frame().size;
    return {b.maxX() - s.width, b.y() + (b.height() - s.height) / 2, s.width, s.height};
}

// Without a visible right view the button stays at least 4 points from the edge, even with no
// border. In a field 200 wide with the rounded border, right is 193 and x is 174; a visible right
// view 30 wide makes right 168 and x 149.
Rect TextField::clearButtonRectForBounds(const Rect& b) const {
    double right = b.maxX() - std::max(paddingOf(borderStyle_), 4.0);
    if (rightView_ && !rightView_->isHidden()) right = rightViewRectForBounds(b).x() - 2;
    return {right - kClearButtonSize, b.y() + (b.height() - kClearButtonSize) / 2, kClearButtonSize,
            kClearButtonSize};
}

// A line taller than the rect is not clamped: centred, it starts above the rect by half of the
// excess.
double TextField::lineTopInTextRect(const Rect& r, double lineHeight) const {
    switch (contentVerticalAlignment()) {
        case ControlContentVerticalAlignment::Top:
            break;
        case ControlContentVerticalAlignment::Center:
        case ControlContentVerticalAlignment::Fill:
            return r.y() + (r.height() - lineHeight) / 2;
        case ControlContentVerticalAlignment::Bottom:
            return r.maxY() - lineHeight;
    }
    return r.y();
}

// Side views and padding overlap rather than add up: the larger of the two wins. In a 200 by 31
// rounded field with the clear button showing, left is 7, the button's x of 174 less 2 makes right
// 172, and the text gets 165 by 24 starting at y 3.5.
Rect TextField::textRectForBounds(const Rect& b) const {
    const double pad = paddingOf(borderStyle_);
    double left = b.x() + pad;
    double right = b.maxX() - pad;
    if (leftView_ && !leftView_->isHidden()) left = std::max(left, leftViewRectForBounds(b).maxX());
    if (rightView_ && !rightView_->isHidden()) {
        right = std::min(right, rightViewRectForBounds(b).x());
    }
    if (!clearButton_->isHidden()) right = std::min(right, clearButtonRectForBounds(b).x() - 2);
    double top = b.y() + (borderStyle_ == TextBorderStyle::None ? 0 : pad / 2);
    double bottom = b.maxY() - (borderStyle_ == TextBorderStyle::None ? 0 : pad / 2);
    // Wide side views in a narrow field can cross over; the width then becomes 0 instead of
    // negative.
    return {left, top, std::max(0.0, right - left), std::max(0.0, bottom - top)};
}

std::string TextField::displayedText() const {
    if (!secureTextEntry_) return text_;
    // One dot a character, whatever its size in UTF-16.
    std::string dots;
    // Counts the bytes that start a UTF-8 sequence: "aé" has three bytes, one of them a
    // continuation, and gives two dots.
    for (unsigned char c : text_) {
        if ((c & 0xC0) != 0x80) dots += kSecureDot;
    }
    return dots;
}

std::vector<std::string> TextField::accessibleTexts() const {
    // A secure field tells what it shows, never what was typed: tree dumps must not carry a
    // password.
    if (!text_.empty()) return {secureTextEntry_ ? displayedText() : text_};
    if (!placeholder_.empty()) return {placeholder_};
    return {};
}

// Hidden views get frames too, so they are in place when they appear. updateSideViews also calls
// this directly, outside a layout pass.
void TextField::layoutSubviews() {
    const Rect b = bounds();
    clearButton_->setFrame(clearButtonRectForBounds(b));
    if (leftView_) leftView_->setFrame(leftViewRectForBounds(b));
    if (rightView_) rightView_->setFrame(rightViewRectForBounds(b));
}

// ---- Drawing ----

void TextField::drawRect(Graphics& g, const Rect&) {
    const Rect b = bounds();
    // The image replaces only the border's drawing; the border style still sets the padding in
    // textRectForBounds.
    if (background_) {
        g.drawImage(*background_, b);
    } else {
        switch (borderStyle_) {
            case TextBorderStyle::None:
                break;
            case TextBorderStyle::Line:
                g.setStrokeColor(Color::black());
                g.setLineWidth(1);
                // Half a point in, a stroke one point wide lies wholly within the bounds.
                g.strokeRect(b.insetBy(0.5, 0.5));
                break;
            case TextBorderStyle::Bezel:
                g.setFillColor(Color::white(1));
                g.fillRect(b);
                g.setStrokeColor(Color::white(0.35));
                g.setLineWidth(1);
                g.strokeRect(b.insetBy(0.5, 0.5));
                // The darker top and left edges sink the field into the page.
                g.setStrokeColor(Color::white(0.2));
                g.setLineWidth(2);
                g.beginPath();
                g.moveTo({b.x(), b.maxY()});
                g.addLineTo({b.x(), b.y()});
                g.addLineTo({b.maxX(), b.y()});
                g.strokePath();
                break;
            case TextBorderStyle::RoundedRect:
                g.setFillColor(Color::white(1));
                g.beginPath();
                g.addRoundedRect(b.insetBy(0.5, 0.5), 5);
                g.fillPath();
                g.setStrokeColor(Color::white(0.6));
                g.setLineWidth(1);
                g.beginPath();
                g.addRoundedRect(b.insetBy(0.5, 0.5), 5);
                g.strokePath();
                break;
        }
    }

    const Rect r = textRectForBounds(b);
    const bool empty = text_.empty();
    const std::string shown = empty ? placeholder_ : displayedText();
    const Font font = empty ? font_ : font_.withSize(fittedFontSize());
    const double lineHeight = font.lineHeight();
    const double y = lineTopInTextRect(r, lineHeight);
    double textWidth = shown.empty() ? 0 : textmetrics::sizeWithFont(shown, font).width;
    // Capped at the rect, so the alignment offsets below cannot go negative and the caret stays at
    // the right edge when the text is too long.
    textWidth = std::min(textWidth, r.width());
    double x = r.x();
    // With a rect of 165 starting at 7 and text 60 wide, centring gives x 59.5, and right
    // alignment gives 112.
    if (textAlignment_ == TextAlignment::Center) x = r.x() + (r.width() - textWidth) / 2;
    if (textAlignment_ == TextAlignment::Right) x = r.maxX() - textWidth;

    g.saveGState();
    // The two extra points leave room for the caret when the text fills the rect. Vertically the
    // clip is the full bounds, so a line taller than the text rect is not cut at that rect.
    g.clipToRect({r.x(), b.y(), r.width() + 2, b.height()});
    if (!shown.empty()) {
        g.setFillColor(empty ? kPlaceholderColor : textColor_);
        // While editing the head is cut, which keeps the end of the text, where the caret stands
        // and typing happens, in view.
        g.drawTextAtPoint_forWidth(
            shown, {x, y}, r.width(), font,
            editing_ ? LineBreakMode::TruncateHead : LineBreakMode::TruncateTail);
    }
    if (editing_) {
        // The caret stands at the end of the text (before the placeholder when empty).
        double caretX = empty ? (textAlignment_ == TextAlignment::Left    ? r.x()
                                 : textAlignment_ == TextAlignment::Right ? r.maxX() - 2
                                                                          : r.midX())
                              : x + textWidth;
        g.setFillColor(kCaretColor);
        g.fillRect({std::min(caretX, r.maxX()), y, 2, lineHeight});
    }
    g.restoreGState();
}

// ---- Touches ----

void TextField::touchesEnded(const TouchSet& touches, const TouchEvent& event) {
    // Measured before the base class handles the touch, so nothing it sets off can alter the
    // answer; isEnabled and editing_ are read afterwards and do reflect such changes.
    const bool inside = !touches.empty() && isInsideSlop(touches.front()->locationInView(this));
    Control::touchesEnded(touches, event);
    if (inside && isEnabled() && !editing_) becomeFirstResponder();
}

// ---- First responder ----

bool TextField::canBecomeFirstResponder() const {
    return isEnabled();
}

// Needs a window and the consent of both the delegate and the base class. editing_ is set only
// after these, so a refusal leaves the field as it was. The delegate is told first, then the
// targets, then the notification's observers.
bool TextField::becomeFirstResponder() {
    PF_ASSERT_MAIN_THREAD();
    // Already first responder: succeeds without announcing a second beginning.
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder() || !window()) return false;
    auto delegate = delegate_.lock();
    if (delegate && !delegate->textFieldShouldBeginEditing(*this)) return false;
    if (!Control::becomeFirstResponder()) return false;
    editing_ = true;
    // Clears text_ directly: textFieldShouldClear is not asked and no editing-changed event
    // follows.
    if (clearsOnBeginEditing_) text_.clear();
    updateSideViews();
    if (delegate) delegate->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidBegin);
    NotificationCenter::defaultCenter().postNotificationName_object_userInfo(
        kTextDidBeginEditingNotification, shared_from_this());
    return true;
}

bool TextField::resignFirstResponder() {
    PF_ASSERT_MAIN_THREAD();
    if (!editing_) return Control::resignFirstResponder();
    auto delegate = delegate_.lock();
    // A refusal leaves the field first responder with its keyboard up, since nothing has been
    // changed yet.
    if (delegate && !delegate->textFieldShouldEndEditing(*this)) return false;
    finishEditing();
    return true;
}

// Shared by a consented resign, a forced one and leaving the window; the delegate's consent is not
// sought here. editing_ is cleared before the callbacks, so they already see a field that is not
// editing and side views that match.
void TextField::finishEditing() {
    Control::resignFirstResponder();
    // Also when the window dropped the field as first responder before it asked: off the screen
    // it has nothing to type into.
    Keyboard::shared()->responderDidResign(*this);
    editing_ = false;
    updateSideViews();
    if (auto delegate = delegate_.lock()) delegate->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidEnd);
    NotificationCenter::defaultCenter().postNotificationName_object_userInfo(
        kTextDidEndEditingNotification, shared_from_this());
}

void TextField::didMoveToSuperview() {
    Control::didMoveToSuperview();
    // For a field held by a shared_ptr, this attaches the clear button even if no property has
    // been set since construction.
    updateSideViews();
}

void TextField::willMoveToWindow(Window* newWindow) {
    Control::willMoveToWindow(newWindow);
    // Off the screen the field stops editing whether its delegate agrees or not.
    if (editing_ && newWindow != window().get()) finishEditing();
}

// ---- Typing ----

bool TextField::replace(Range range, const std::string& replacement) {
    if (auto delegate = delegate_.lock()) {
        if (!delegate->textField_shouldChangeCharactersInRange_replacementString(*this, range,
                                                                                 replacement)) {
            return false;
        }
    }
    text_ = replacingCharactersInRange(text_, range, replacement);
    textChanged();
    return true;
}

// The clear button is brought up to date before targets and observers run, so they see it agree
// with the new text.
void TextField::textChanged() {
    updateSideViews();
    sendActionsForControlEvents(ControlEventEditingChanged);
    NotificationCenter::defaultCenter().postNotificationName_object_userInfo(
        kTextDidChangeNotification, shared_from_this());
}

// Only a lone "\n" counts as the return key; inside longer text it becomes a space. "\r\n" is
// replaced first so that the pair yields one space: "a\r\nb" becomes "a b".
void TextField::insertText(const std::string& text) {
    PF_ASSERT_MAIN_THREAD();
    if (text.empty()) return;
    if (text == "\n") {
        pressedReturn();
        return;
    }
    // One line only: pasted line ends become spaces.
    std::string line = text::replaceAll(text::replaceAll(text, "\r\n", " "), "\n", " ");
    // An empty range at the end: there is no movable insertion point, so typed text is appended.
    replace({text::utf16Length(text_), 0}, line);
}

void TextField::deleteBackward() {
    PF_ASSERT_MAIN_THREAD();
    if (text_.empty()) return;
    replace(rangeOfLastCharacter(text_), "");
}

// Return adds no text and does not itself end editing; a delegate that wants the keyboard gone can
// resign the field in textFieldShouldReturn.
void TextField::pressedReturn() {
    if (auto delegate = delegate_.lock()) delegate->textFieldShouldReturn(*this);
    sendActionsForControlEvents(ControlEventEditingDidEndOnExit);
}

void TextField::clearTapped() {
    // A tap on the button of an idle field starts editing first; if that is refused, the text
    // stays.
    if (!editing_ && !becomeFirstResponder()) return;
    if (auto delegate = delegate_.lock()) {
        if (!delegate->textFieldShouldClear(*this)) return;
    }
    // The text may be gone by now, for instance through clearsOnBeginEditing in the call above;
    // then no change is reported.
    if (text_.empty()) return;
    text_.clear();
    textChanged();
}

}  // namespace pf
