/*
 * Holds wrapped, scrollable text and edits it at its end. Typed input and deletions meet in
 * replace(), which asks the delegate, changes the text, scrolls to the end and then reports the
 * change. The scroll position is one clamped offset that drags, edits and setText() set and
 * drawRect() subtracts from the text's position. Taking and giving up the focus go through the
 * delegate too, so a tap may be refused.
 */
#include "platform/ui/TextView.h"

#include <algorithm>
#include <cmath>

#include "platform/base/RunLoop.h"
#include "platform/base/Text.h"
#include "platform/ui/NotificationCenter.h"

namespace pf {

TextView::TextView() : TextView(Rect()) {}

TextView::TextView(const Rect& frame) : TextInputView(frame) {
    setBackgroundColor(Color::white(1));
    // Scrolled text is drawn starting above the view's top edge; clipping keeps it inside.
    setClipsToBounds(true);
}

void TextView::setText(const std::string& text) {
    PF_ASSERT_MAIN_THREAD();
    if (!assignIfChanged(text_, text)) return;
    // Setting the same offset again clamps it to the new text: at offset 200 in a view 100 high,
    // content that shrinks to 150 brings it to 50.
    setContentOffset(contentOffset_);
    setNeedsDisplay();
}

void TextView::setFont(const Font& font) {
    if (!assignIfChanged(font_, font)) return;
    setNeedsDisplay();
}

void TextView::setTextColor(const Color& color) {
    if (!assignIfChanged(textColor_, color)) return;
    setNeedsDisplay();
}

void TextView::setTextAlignment(TextAlignment alignment) {
    if (!assignIfChanged(textAlignment_, alignment)) return;
    setNeedsDisplay();
}

void TextView::setEditable(bool editable) {
    // Set before resigning, so that replace() drops input even if the delegate refuses to end
    // editing.
    editable_ = editable;
    if (!editable && isFirstResponder()) resignFirstResponder();
}

Size TextView::contentSize() const {
    const double width = std::max(0.0, bounds().width() - 2 * kInset);
    // An empty text is measured as a space, which gives it the height of one line.
    Size text = textmetrics::sizeWithFont_constrainedToSize(text_.empty() ? " " : text_, font_,
                                                            {width, 0}, LineBreakMode::WordWrap);
    // A trailing line end starts a line the measurement does not count.
    double height = text.height;
    if (!text_.empty() && text_.back() == '\n') height += font_.lineHeight();
    return {bounds().width(), height + 2 * kInset};
}

double TextView::maxOffsetY() const {
    // Content 300 high in a view of 100 scrolls by up to 200. Content that fits gives 0, never a
    // negative number, which std::clamp in setContentOffset() could not take as its upper bound.
    return std::max(0.0, contentSize().height - bounds().height());
}

void TextView::setContentOffset(Point offset) {
    Point clamped{0, std::clamp(offset.y, 0.0, maxOffsetY())};
    if (clamped.x == contentOffset_.x && clamped.y == contentOffset_.y) return;
    contentOffset_ = clamped;
    setNeedsDisplay();
}

void TextView::scrollToEnd() {
    setContentOffset({0, maxOffsetY()});
}

bool TextView::canBecomeFirstResponder() const {
    return editable_;
}

// Returns true at once when already focused, without asking the delegate again. The delegate hears
// of the start only after the base class has accepted the focus.
bool TextView::becomeFirstResponder() {
    PF_ASSERT_MAIN_THREAD();
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder() || !window()) return false;
    auto delegate = delegate_.lock();
    if (delegate && !delegate->textViewShouldBeginEditing(*this)) return false;
    if (!TextInputView::becomeFirstResponder()) return false;
    setNeedsDisplay();
    if (delegate) delegate->textViewDidBeginEditing(*this);
    return true;
}

bool TextView::resignFirstResponder() {
    PF_ASSERT_MAIN_THREAD();
    // Without the focus there is no editing to end, so the delegate is not asked.
    if (!isFirstResponder()) return TextInputView::resignFirstResponder();
    auto delegate = delegate_.lock();
    if (delegate && !delegate->textViewShouldEndEditing(*this)) return false;
    if (!TextInputView::resignFirstResponder()) return false;
    setNeedsDisplay();
    if (delegate) delegate->textViewDidEndEditing(*this);
    return true;
}

// Ends editing without asking textViewShouldEndEditing. The qualified base call bypasses this
// class's override, where that question is put; the delegate is still told afterwards.
void TextView::forceResignFirstResponder() {
    if (!isFirstResponder()) return;
    TextInputView::resignFirstResponder();
    setNeedsDisplay();
    if (auto delegate = delegate_.lock()) delegate->textViewDidEndEditing(*this);
}

// The single path for user edits. A refusal by the delegate leaves the text, the offset and the
// listeners untouched.
void TextView::replace(Range range, const std::string& text) {
    if (!editable_) return;
    if (auto delegate = delegate_.lock()) {
        if (!delegate->textView_shouldChangeTextInRange_replacementText(*this, range, text)) {
            return;
        }
    }
    text_ = replacingCharactersInRange(text_, range, text);
    // Comes after the text is assigned, because the furthest offset is measured from text_.
    scrollToEnd();
    // Needed even after scrolling: an unchanged offset, as with text that fits the view, asks for
    // no redraw.
    setNeedsDisplay();
    // Locked anew, since the delegate may have gone or been swapped during the first call.
    if (auto delegate = delegate_.lock()) delegate->textViewDidChange(*this);
    // shared_from_this() needs a view owned by a shared_ptr, as withFrame() makes it.
    NotificationCenter::defaultCenter().postNotificationName_object_userInfo(
        kTextDidChangeNotification, shared_from_this());
}

void TextView::insertText(const std::string& text) {
    PF_ASSERT_MAIN_THREAD();
    if (text.empty()) return;
    // An empty range at the end appends. Its position counts UTF-16 units, not bytes: a two-byte
    // "é" counts as 1.
    replace({text::utf16Length(text_), 0}, text);
}

void TextView::deleteBackward() {
    PF_ASSERT_MAIN_THREAD();
    if (text_.empty()) return;
    replace(rangeOfLastCharacter(text_), "");
}

void TextView::drawRect(Graphics& g, const Rect&) {
    const Rect b = bounds();
    const double width = std::max(0.0, b.width() - 2 * kInset);
    const Size size = contentSize();
    // Moves up as the offset grows: offset 20 in a view at y 0 puts the text's top at 8 - 20 =
    // -12.
    Rect textRect{b.x() + kInset, b.y() + kInset - contentOffset_.y, width,
                  size.height - 2 * kInset};
    g.setFillColor(textColor_);
    if (!text_.empty()) {
        g.drawTextInRect(text_, textRect, font_, LineBreakMode::WordWrap, textAlignment_);
    }
    if (isFirstResponder()) {
        // The caret stands after the last character typed.
        std::string lastLine =
            text_.substr(text_.rfind('\n') == std::string::npos ? 0 : text_.rfind('\n') + 1);
        double lineWidth = textmetrics::sizeWithFont(lastLine, font_).width;
        double x = textRect.x() + std::fmod(lineWidth, std::max(1.0, width));
        // contentSize() counts the line after a trailing line end, so the caret drops to that new
        // line.
        double y = textRect.maxY() - font_.lineHeight();
        g.setFillColor(Color::hex(0x3478F6));
        g.fillRect({x, y, 2, font_.lineHeight()});
    }
}

void TextView::touchesBegan(const TouchSet&, const TouchEvent&) {
    // The view keeps its touches: they scroll it or start editing.
    dragged_ = false;
}

void TextView::touchesCancelled(const TouchSet&, const TouchEvent&) {
    dragged_ = false;
}

void TextView::touchesMoved(const TouchSet& touches, const TouchEvent&) {
    if (touches.empty()) return;
    const auto& t = touches.front();
    Point now = t->locationInView(this);
    Point before = t->previousLocationInView(this);
    dragged_ = true;
    // The text follows the finger: moving down by 10 lowers the offset by 10, which shows earlier
    // text. Only the first touch counts.
    setContentOffset({0, contentOffset_.y - (now.y - before.y)});
}

void TextView::touchesEnded(const TouchSet&, const TouchEvent&) {
    // A drag scrolls; only a tap starts editing.
    if (!dragged_ && editable_ && !isFirstResponder()) becomeFirstResponder();
    dragged_ = false;
}

}  // namespace pf
