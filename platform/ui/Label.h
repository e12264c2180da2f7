#pragma once

#include <optional>
#include <string>

#include "platform/gfx/Font.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/View.h"

namespace pf {

// Where a shrunk single line sits against the line it would have been at full size.
enum class BaselineAdjustment { AlignBaselines, AlignCenters, None };

// Read-only text: one line by default, or wrapped into several; vertically centred in its bounds.
// White and opaque until a page makes it clear, as pages expect. Main thread only.
class Label : public View {
public:
    Label();
    explicit Label(const Rect& frame);
    static std::shared_ptr<Label> withFrame(const Rect& frame) {
        return std::make_shared<Label>(frame);
    }

    std::string className() const override { return "Label"; }
    std::vector<std::string> accessibleTexts() const override;

    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& c);
    // None: the text colour is kept when highlighted.
    const std::optional<Color>& highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(const std::optional<Color>& c);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a);
    // 0: as many lines as the height takes.
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int n);
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode m);
    // A single line shrinks to fit the width, down to minimumFontSize; below that it is cut.
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool a);
    double minimumFontSize() const { return minimumFontSize_; }
    void setMinimumFontSize(double s);
    BaselineAdjustment baselineAdjustment() const { return baselineAdjustment_; }
    void setBaselineAdjustment(BaselineAdjustment b);
    // A clear shadow colour draws no shadow.
    const Color& shadowColor() const { return shadowColor_; }
    void setShadowColor(const Color& c);
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size s);

    // The point size the text is drawn at in the current bounds (smaller when shrunk to fit).
    double actualFontSize() const;
    // Where the text is drawn, in the bounds.
    Rect textRectForBounds(const Rect& bounds) const;

    Size sizeThatFits(Size size) const override;
    void drawRect(Graphics& g, const Rect& rect) override;

protected:
    bool isSingleLine() const { return numberOfLines_ == 1; }
    void changed();

private:
    bool textMeets(const Graphics& g, const Rect& r) const;

    std::string text_;
    Font font_ = Font::systemFontOfSize(17);
    Color textColor_ = Color::black();
    std::optional<Color> highlightedTextColor_;
    bool highlighted_ = false;
    bool enabled_ = true;
    TextAlignment alignment_ = TextAlignment::Left;
    int numberOfLines_ = 1;
    LineBreakMode lineBreakMode_ = LineBreakMode::TruncateTail;
    bool adjustsFontSize_ = false;
    double minimumFontSize_ = 0;
    BaselineAdjustment baselineAdjustment_ = BaselineAdjustment::AlignBaselines;
    Color shadowColor_ = Color::clear();
    Size shadowOffset_{0, -1};
};

}  // namespace pf
