#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/Graphics.h"
#include "platform/ui/FontFloor.h"
#include "platform/ui/ViewDrawing.h"

namespace pf {

namespace {
constexpr double kUnlimited = 1e7;
}

Label::Label() : Label(Rect()) {}

Label::Label(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::white(1));
    setUserInteractionEnabled(false);
}

std::vector<std::string> Label::accessibleTexts() const {
    if (text_.empty()) return {};
    return {text_};
}

void Label::changed() {
    setNeedsDisplay();
    // A superview that sizes by the text (a button, a bar) lays out again.
    if (auto s = superview()) s->setNeedsLayout();
}

void Label::setText(const std::string& text) {
    if (text_ == text) return;
    text_ = text;
    changed();
}
void Label::setFont(const Font& font) {
    // The name too: it reads back, though two names may draw with one family.
    if (font_ == font && font_.fontName() == font.fontName()) return;
    font_ = font;
    changed();
}
void Label::setTextColor(const Color& c) {
    // Rows that take the same colours again (a pushed quote) draw nothing new.
    if (textColor_ == c) return;
    textColor_ = c;
    changed();
}
void Label::setHighlightedTextColor(const std::optional<Color>& c) {
    if (highlightedTextColor_ == c) return;
    highlightedTextColor_ = c;
    changed();
}
void Label::setHighlighted(bool h) {
    if (highlighted_ == h) return;
    highlighted_ = h;
    changed();
}
void Label::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    changed();
}
void Label::setTextAlignment(TextAlignment a) {
    if (assignIfChanged(alignment_, a)) changed();
}
void Label::setNumberOfLines(int n) {
    if (assignIfChanged(numberOfLines_, std::max(0, n))) changed();
}
void Label::setLineBreakMode(LineBreakMode m) {
    if (assignIfChanged(lineBreakMode_, m)) changed();
}
void Label::setAdjustsFontSizeToFitWidth(bool a) {
    if (assignIfChanged(adjustsFontSize_, a)) changed();
}
void Label::setMinimumFontSize(double s) {
    if (assignIfChanged(minimumFontSize_, s)) changed();
}
void Label::setBaselineAdjustment(BaselineAdjustment b) {
    if (assignIfChanged(baselineAdjustment_, b)) changed();
}
void Label::setShadowColor(const Color& c) {
    if (assignIfChanged(shadowColor_, c)) changed();
}
void Label::setShadowOffset(Size s) {
    if (assignIfChanged(shadowOffset_, s)) changed();
}

double Label::actualFontSize() const {
    if (!adjustsFontSize_ || !isSingleLine() || text_.empty()) return font_.pointSize();
    // A label that asks to shrink without naming a floor still shrinks: a cut name or figure
    // loses more than a smaller size does.
    double min = minimumFontSize_ > 0 ? minimumFontSize_ : kDefaultMinimumFontSize;
    return textmetrics::fittingFontSize(text_, font_, bounds().width(),
                                        std::min(min, font_.pointSize()));
}

Size Label::sizeThatFits(Size size) const {
    if (text_.empty()) return {0, 0};
    if (isSingleLine()) return textmetrics::sizeWithFont(text_, font_);
    double width = size.width > 0 ? size.width : kUnlimited;
    double height = numberOfLines_ > 0 ? numberOfLines_ * font_.lineHeight() : 0;
    if (size.height > 0 && (height == 0 || size.height < height)) height = size.height;
    Size s =
        textmetrics::sizeWithFont_constrainedToSize(text_, font_, {width, height}, lineBreakMode_);
    // One line at least, as the platform gives for a text that is all spaces.
    return {std::ceil(s.width), std::ceil(std::max(s.height, font_.lineHeight()))};
}

Rect Label::textRectForBounds(const Rect& b) const {
    if (text_.empty()) return {b.x(), b.midY(), 0, 0};
    Size s;
    if (isSingleLine()) {
        Font f = font_.withSize(actualFontSize());
        s = textmetrics::sizeWithFont_forWidth(text_, f, b.width(), lineBreakMode_);
        // Baselines stay where the full-size line would have put them.
        if (baselineAdjustment_ != BaselineAdjustment::AlignCenters)
            s.height = std::max(s.height, font_.lineHeight());
    } else {
        double maxHeight = b.height();
        if (numberOfLines_ > 0)
            maxHeight = std::min(maxHeight, numberOfLines_ * font_.lineHeight());
        s = textmetrics::sizeWithFont_constrainedToSize(text_, font_, {b.width(), maxHeight},
                                                        lineBreakMode_);
    }
    s.width = std::min(s.width, b.width());
    double x = b.x();
    if (alignment_ == TextAlignment::Center) x = b.x() + (b.width() - s.width) / 2;
    if (alignment_ == TextAlignment::Right) x = b.maxX() - s.width;
    double y = b.y() + std::floor((b.height() - s.height) / 2);
    return {x, y, s.width, s.height};
}

// Whether the text laid out in r may reach into what is being drawn: its lines, or a line
// centred in the bounds, with room for glyphs standing out of their lines and for the text's
// shadow.
bool Label::textMeets(const Graphics& g, const Rect& r) const {
    const double line = font_.lineHeight();
    const Rect centred{bounds().x(), bounds().y() + (bounds().height() - line) / 2,
                       bounds().width(), line};
    const Rect text{bounds().x(), r.y(), bounds().width(), r.height()};
    const double margin =
        line / 4 + std::abs(shadowOffset_.width) + std::abs(shadowOffset_.height);
    const Rect box = text.unionWith(centred).insetBy(-margin, -margin);
    return g.clipBoundingBox().intersects(box) &&
           drawing::meetsDrawnAreas(g, drawing::boxThrough(g.currentTransform(), box));
}

void Label::drawRect(Graphics& g, const Rect&) {
    if (text_.empty()) return;
    Rect r = textRectForBounds(bounds());
    // Drawn again only for a piece off its text (a fading mark under a price), it leaves the
    // text alone: laying glyphs out costs more than the piece.
    if (!textMeets(g, r)) return;
    g.saveGState();
    Color color = highlighted_ && highlightedTextColor_ ? *highlightedTextColor_ : textColor_;
    if (!enabled_) color = color.withAlpha(color.alpha * 0.45);
    g.setFillColor(color);
    if (!shadowColor_.isClear()) g.setShadow(shadowOffset_, 0, shadowColor_);
    if (isSingleLine()) {
        Font f = font_.withSize(actualFontSize());
        Point p = r.origin;
        if (baselineAdjustment_ == BaselineAdjustment::AlignBaselines)
            p.y += font_.ascender() - f.ascender();
        else if (baselineAdjustment_ == BaselineAdjustment::AlignCenters)
            p.y = bounds().y() + (bounds().height() - f.lineHeight()) / 2;
        g.drawTextAtPoint_forWidth(text_, p, bounds().width() - (r.x() - bounds().x()), f,
                                   lineBreakMode_);
    } else {
        // A hair more height so that the last measured line is not dropped by rounding.
        Rect box{bounds().x(), r.y(), bounds().width(), r.height() + 0.5};
        g.drawTextInRect(text_, box, font_, lineBreakMode_, alignment_);
    }
    g.restoreGState();
}

}  // namespace pf
