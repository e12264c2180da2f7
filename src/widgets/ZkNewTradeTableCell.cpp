/*
 * Shows one row of a trade grid. Loading cuts the values and widths to a column range and places
 * buttons and custom views as subviews, while drawRect paints the texts and grid lines. Both add
 * up the same stored widths from the left, which keeps the subviews in line with the painted
 * columns.
 */
#include "widgets/ZkNewTradeTableCell.h"

#include <algorithm>

#include "config/ZkConfigration.h"
#include "platform/gfx/Graphics.h"

ZkNewTradeTableCell::ZkNewTradeTableCell(pf::TableViewCellStyle style, std::string reuseIdentifier)
    : pf::TableViewCell(style, std::move(reuseIdentifier)) {
    innerViews_.reserve(3);
}

pf::Font ZkNewTradeTableCell::gridFont() const {
    return gridFont_.value_or(ZkConfigration::systemFontOfSize(12));
}

std::shared_ptr<ZkGridButton> ZkNewTradeTableCell::makeButton(const ZkTradeTableCellData& data,
                                                              bool enabled, double x, double width,
                                                              int32_t col) {
    auto button = ZkGridButton::onBlue();
    // Integer division, cut toward zero: a narrow column still gets a whole button, centred.
    const auto offset = (static_cast<int64_t>(width) - static_cast<int64_t>(kButtonWidth)) / 2;
    // Once both widths are cut to whole points, a column 9 narrower than the button gives -9 / 2 =
    // -4, so the button starts 4 points left of its column.
    button->setFrame({x + static_cast<double>(offset), kButtonTop, kButtonWidth, kButtonHeight});
    button->setRow(row_);
    button->setCol(col);
    button->setTitle_forState(data.title(), pf::ControlStateNormal);
    button->setEnabled(enabled);
    if (enabled) {
        // The cell holds the button in innerViews_, so a strong capture would form a cycle. The
        // cell must already be owned by a shared_ptr here.
        std::weak_ptr<ZkNewTradeTableCell> weak =
            std::static_pointer_cast<ZkNewTradeTableCell>(shared_from_this());
        button->addTarget_action_forControlEvents(
            weak,
            [weak](pf::Control& sender, const pf::TouchEvent*) {
                auto cell = weak.lock();
                // Looked up at press time, so a press does nothing once the container is gone.
                auto container = cell ? cell->container_.lock() : nullptr;
                if (auto* pressed = dynamic_cast<ZkGridButton*>(&sender); pressed && container)
                    container->gridButtonPress(*pressed);
            },
            pf::ControlEventTouchUpInside);
    }
    return button;
}

void ZkNewTradeTableCell::loadDataFromArray_gridWidths_withRange_inRow_first(
    const ZkTradeTableRow& values, const std::vector<int32_t>& widths, Range range, int32_t inRow,
    bool first) {
    // Clamps the range to an array's size: location 3 and length 4 on 5 items give 3 to 5, and a
    // location past the end gives an empty slice.
    auto cut = [&](size_t size) {
        const size_t from = std::min<size_t>(range.location, size);
        return std::pair{from, std::min<size_t>(from + range.length, size)};
    };
    const auto [valueFrom, valueTo] = cut(values.size());
    gridArray_.assign(values.begin() + static_cast<std::ptrdiff_t>(valueFrom),
                      values.begin() + static_cast<std::ptrdiff_t>(valueTo));
    // Cut by their own size, so the two slices can differ in length.
    const auto [widthFrom, widthTo] = cut(widths.size());
    gridWidths_.clear();
    // A negative width becomes 0; converted directly, -1 would turn into 4294967295.
    for (size_t i = widthFrom; i < widthTo; ++i)
        gridWidths_.push_back(static_cast<uint32_t>(std::max(widths[i], 0)));
    first_ = first;
    row_ = inRow;
    // Buttons are made anew on each load, so the previous row's must go first or they would pile
    // up.
    for (const auto& view : innerViews_) view->removeFromSuperview();
    innerViews_.clear();

    double x = 0;
    for (size_t k = 0; k < shownCount(); ++k) {
        const double w = gridWidths_[k];
        // Plain strings and null cells get no subview, but their width still moves x on.
        const auto* cell = std::get_if<std::shared_ptr<ZkTradeTableCellData>>(&gridArray_[k]);
        if (cell && *cell) {
            const int32_t type = (*cell)->type();
            // The column counts from the start of the full row, not of the slice: location 2 and k
            // 1 give 3.
            const auto col = static_cast<int32_t>(range.location + k);
            if (type == ZkTradeTableCellData::kTypeButton ||
                type == ZkTradeTableCellData::kTypeDisabledButton) {
                auto button =
                    makeButton(**cell, type == ZkTradeTableCellData::kTypeButton, x, w, col);
                contentView()->addSubview(button);
                innerViews_.push_back(button);
            } else if (type == ZkTradeTableCellData::kTypeCustomView) {
                if (auto view = (*cell)->customView()) {
                    const pf::Size size = view->frame().size;
                    view->setFrame({x + 2, 2, size.width, size.height});
                    contentView()->addSubview(view);
                    innerViews_.push_back(view);
                }
            }
        }
        x += w;
    }
    // Texts and lines are painted, so new values show only after a redraw.
    setNeedsDisplay();
}

// Empty for button and custom view columns, which keeps text from being painted beneath their
// subviews.
std::string ZkNewTradeTableCell::drawnText(size_t k) const {
    if (const auto* plain = std::get_if<std::string>(&gridArray_[k])) return *plain;
    const auto& cell = std::get<std::shared_ptr<ZkTradeTableCellData>>(gridArray_[k]);
    if (cell && (cell->type() == ZkTradeTableCellData::kTypeText ||
                 cell->type() == ZkTradeTableCellData::kTypeHeader))
        return cell->title();
    return {};
}

std::vector<std::string> ZkNewTradeTableCell::accessibleTexts() const {
    std::vector<std::string> texts;
    for (size_t k = 0; k < shownCount(); ++k) {
        std::string text = drawnText(k);
        if (!text.empty()) texts.push_back(std::move(text));
    }
    return texts;
}

void ZkNewTradeTableCell::drawRect(pf::Graphics& g, const pf::Rect&) {
    const double W = bounds().width();
    const double H = bounds().height();
    g.setStrokeColor(borderColor());
    g.beginPath();
    // Other rows draw no top line, since each row draws its own bottom edge.
    if (first_) {
        g.moveTo({0, 0.5});
        g.addLineTo({W, 0.5});
    }
    // The half-point inset keeps a one-point line within the bounds.
    g.moveTo({W - 0.5, 0});
    g.addLineTo({W - 0.5, H});
    g.moveTo({W, H - 0.5});
    g.addLineTo({0, H - 0.5});
    g.moveTo({0.5, H});
    g.addLineTo({0.5, 0});
    const size_t count = shownCount();
    double x = 0;
    // The last column gets no separator, as the right edge is drawn above. Widths 50, 60 and 70
    // give lines at 50.5 and 110.5. Writing k + 1 also avoids wrapping when count is 0.
    for (size_t k = 0; k + 1 < count; ++k) {
        x += gridWidths_[k];
        g.moveTo({x + 0.5, 0});
        g.addLineTo({x + 0.5, H});
    }
    g.strokePath();

    const pf::Font font = gridFont();
    g.setFillColor(textColor());
    x = 0;
    for (size_t k = 0; k < count; ++k) {
        const double w = gridWidths_[k];
        const std::string text = drawnText(k);
        if (!text.empty()) {
            const pf::Size size = pf::textmetrics::sizeWithFont(text, font);
            const pf::Rect box{x + 2, H / 2 - size.height / 2, w - 4, size.height};
            // One line, cut at the column's edges rather than wrapped or shortened.
            double left = box.x();
            // In a first column 50 wide the box runs from 2 to 48. A text 30 wide starts at 2 +
            // (46 - 30) / 2 = 10 when centred and at 18 when right-aligned.
            if (gridTextAlignment_ == kAlignCenter) left += (box.width() - size.width) / 2;
            if (gridTextAlignment_ == kAlignRight) left += box.width() - size.width;
            // Clips only ever shrink, so each column's clip is undone before the next one is set.
            g.saveGState();
            g.clipToRect(box);
            g.drawTextAtPoint(text, {left, box.y()}, font);
            g.restoreGState();
        }
        x += w;
    }
}
