/*
 * Finds the largest font size, in one-point steps down from a default, at which a text fits a
 * label's width.
 */
#include "trade/frame/ZkTableCellContentDTO.h"

#include "platform/gfx/Graphics.h"
#include "platform/ui/Label.h"

namespace {

double widthAt(const std::string& text, double size) {
    return pf::textmetrics::sizeWithFont(text, pf::Font::systemFontOfSize(size)).width;
}

}  // namespace

void ZkTableCellContentDTO::autoResizeLabelFontWith_text_defaultFontSize(
    const std::shared_ptr<pf::View>& label, const std::string& text, double defaultFontSize) {
    if (!label) return;
    const double labelWidth = label->frame().width();
    if (widthAt(text, defaultFontSize) <= labelWidth) return;
    // Steps of exactly one point keep a fractional default's fraction (14.5, 13.5, ...).
    double size = defaultFontSize - 1;
    while (size > 0 && widthAt(text, size) > labelWidth) size -= 1;
    auto* asLabel = dynamic_cast<pf::Label*>(label.get());
    // The loop can end without a fit: from 1.5 it tries 0.5 and stops at -0.5, and such a size
    // must not reach the font.
    if (size > 0 && asLabel) asLabel->setFont(pf::Font::systemFontOfSize(size));
}
