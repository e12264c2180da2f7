/*
 * Paints a security's name with its code to the right on a transparent background. The setters
 * store a value and ask for a redraw, and drawRect works out the whole layout each time. The name
 * comes first, since its drawn width decides where the code starts.
 */
#include "quotepage/ZkStockTitleView.h"

#include <algorithm>

#include "platform/gfx/Graphics.h"

ZkStockTitleView::ZkStockTitleView(const pf::Rect& frame) : pf::View(frame) {
    setBackgroundColor(pf::Color::clear());
}

void ZkStockTitleView::setName(const std::string& name) {
    name_ = name;
    setNeedsDisplay();
}

void ZkStockTitleView::setCode(const std::string& code) {
    code_ = code;
    setNeedsDisplay();
}

void ZkStockTitleView::setTextColor(const pf::Color& color) {
    // An unset colour equals nothing, so the first call stores and redraws even when it passes the
    // default white.
    if (textColor_ && *textColor_ == color) return;
    textColor_ = color;
    setNeedsDisplay();
}

void ZkStockTitleView::drawRect(pf::Graphics& g, const pf::Rect&) {
    g.saveGState();
    g.setFillColor(textColor());
    const double fitted =
        pf::textmetrics::fittingFontSize(name_, pf::Font::systemFontOfSize(30), 215, 8);
    // Cutting to whole points rounds down, so the name does not outgrow the fitted size.
    const int size = static_cast<int>(fitted);
    const pf::Font nameFont = pf::Font::systemFontOfSize(size);
    const double h = pf::textmetrics::sizeWithFont(name_, nameFont).height;
    // Smaller text starts lower: size 30 with height 36 gives 46 - 33 = 13, size 15 with height 18
    // gives 46 - 17 = 29. Tall text stops at 12.
    const int y = std::max(12, 46 - static_cast<int>((h + size + 1) / 2));
    const pf::Size drawn = g.drawTextAtPoint(name_, {25, static_cast<double>(y)}, nameFont);
    // The code follows the name after a gap of 14: a width of 100 gives 139. A width of 215 would
    // give 254 and is held at 240, the right edge of such a name.
    const int x = std::min(240, static_cast<int>(25 + drawn.width + 14));
    double actual = 18;
    g.drawTextAtPoint_forWidth_minFontSize(code_, {static_cast<double>(x), 26}, 60,
                                           pf::Font::systemFontOfSize(18), 8, &actual,
                                           pf::LineBreakMode::WordWrap);
    g.restoreGState();
}
