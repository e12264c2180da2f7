/*
 * Shared helpers for trade grids: they work out column widths, make the tables and their cells,
 * and highlight a row. measureColumns takes the widest itemWidth in each column and stretches the
 * result when the grid has room left. The helpers keep no state of their own; what they need comes
 * in as arguments.
 */
#include "widgets/ZkTradeGridSupport.h"

#include <algorithm>
#include <cmath>

#include "config/ZkConfigration.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Animation.h"

namespace zkgrid {

// Cuts toward zero, so 63.9 becomes 63. The value must fit in an int32_t.
int32_t whole(double v) {
    return static_cast<int32_t>(std::trunc(v));
}

pf::Font headerFont() {
    return pf::Font::fontWithName_size(kHeaderFont, kHeaderFontSize);
}

pf::Font dataFont() {
    return ZkConfigration::systemFontOfSize(kDataFontSize);
}

// A missing item or a null cell counts as empty text, which leaves just the padding: 20 in a
// header, 4 in a data row. Custom views and buttons ignore the header flag.
int32_t itemWidth(const ZkTradeTableItem* item, bool header) {
    std::string text;
    if (item) {
        if (const auto* plain = std::get_if<std::string>(item)) {
            text = *plain;
        } else if (const auto& cell = std::get<std::shared_ptr<ZkTradeTableCellData>>(*item)) {
            switch (cell->type()) {
                case ZkTradeTableCellData::kTypeCustomView: {
                    auto view = cell->customView();
                    return whole((view ? view->frame().width() : 0) + 4);
                }
                case ZkTradeTableCellData::kTypeButton:
                case ZkTradeTableCellData::kTypeDisabledButton:
                    return 64;
                default:
                    text = cell->title();
            }
        }
    }
    if (header) return whole(pf::textmetrics::sizeWithFont(text, headerFont()).width + 20);
    return whole(pf::textmetrics::sizeWithFont(text, dataFont()).width + 4);
}

std::vector<int32_t> measureColumns(const ZkTradeTableRows& rows, int32_t skip, double width,
                                    int64_t* measured) {
    std::vector<int32_t> widths;
    int64_t total = 0;
    // The first row decides the number of columns. Shorter rows count as empty where they end, and
    // extra cells in longer rows are not measured.
    const size_t columns = rows.empty() ? 0 : rows.front().size();
    for (size_t c = 0; c < columns; ++c) {
        // A skipped column gets no entry, so later widths move down: with skip 1, entry 1 belongs
        // to column 2.
        if (skip >= 0 && c == static_cast<size_t>(skip)) continue;
        int32_t widest = 0;
        for (size_t r = 0; r < rows.size(); ++r) {
            const auto& row = rows[r];
            widest = std::max(widest, itemWidth(c < row.size() ? &row[c] : nullptr, r == 0));
        }
        widths.push_back(widest);
        total += widest;
    }
    // Stored before the stretching below, so the caller gets the natural width.
    if (measured) *measured = total;
    const auto n = static_cast<int32_t>(widths.size());
    if (static_cast<double>(total) < width && n > 0) {
        // The columns share out what is left, so that together they fill the grid's width.
        const int32_t e = whole(width - static_cast<double>(total));
        for (int32_t i = 0; i < n; ++i)
            widths[static_cast<size_t>(i)] += e / n + (i < e % n ? 1 : 0);
    }
    return widths;
}

std::shared_ptr<pf::TableView> makeTable(const std::shared_ptr<pf::TableViewDataSource>& source,
                                         const std::shared_ptr<pf::TableViewDelegate>& delegate,
                                         double rowHeight) {
    auto table = std::make_shared<pf::TableView>(pf::Rect{}, pf::TableViewStyle::Plain);
    table->setDataSource(source);
    table->setDelegate(delegate);
    table->setRowHeight(rowHeight);
    return table;
}

std::shared_ptr<ZkNewTradeTableCell> dequeueCell(
    pf::TableView& tableView, const char* identifier,
    const std::shared_ptr<ZkGridButtonContainer>& container, const pf::Color& border) {
    auto cell = std::dynamic_pointer_cast<ZkNewTradeTableCell>(
        tableView.dequeueReusableCellWithIdentifier(identifier));
    // A reused cell keeps the container and border it was made with, so one identifier should
    // stand for one such pair.
    if (cell) return cell;
    cell = ZkNewTradeTableCell::initWithStyle_reuseIdentifier(pf::TableViewCellStyle::Default,
                                                              identifier);
    cell->setContainer(container);
    cell->setBorderColor(border);
    cell->setBackgroundColor(pf::Color::clear());
    return cell;
}

void markRow(const std::shared_ptr<pf::ImageView>& bar, const pf::Rect& frame, bool keep,
             double fade) {
    // An earlier fade has to go first, or it could still be running on the bar that is about to be
    // shown in full.
    pf::Animation::removeAllAnimations(*bar);
    bar->setFrame(frame);
    bar->setHidden(false);
    bar->setAlpha(1);
    if (!keep) {
        auto view = bar;
        pf::Animation::animate(fade, [view] { view->setAlpha(0); });
    }
}

}  // namespace zkgrid
