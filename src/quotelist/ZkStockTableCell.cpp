/*
 * Shows a stock's row model in the cells of a two-part table, with one kind of cell for each part.
 * A row arrives through setDataModel, which fills the labels at once, or through takePushedRow,
 * which parks it until layoutSubviews; both paths end in showRow. Filling a label only marks the
 * layout stale, and layoutLabels measures and places the labels later, in the next layout pass or
 * when a new frame is set. The right cell fills just the columns in view and holds on to the row,
 * so that showColumnsInView can fill the others after a scroll.
 */
#include "quotelist/ZkStockTableCell.h"

#include <algorithm>
#include <numeric>

#include "config/ZkConfigration.h"
#include "platform/gfx/Graphics.h"
#include "quotelist/ZkStockTableDataModel.h"
#include "quotelist/ZkStockTableView.h"

namespace {

// Writing an empty text for a missing column matters because cells are reused: the label may still
// hold the value of another row.
void applyColumn(ZkValueLabel& label, const ZkStockTableDataModel& model, const std::string& name,
                 bool animated) {
    // A column the row has no entry for shows no text and keeps its colour.
    label.setText_animated(model.getColumnValueByName(name).value_or(""), animated);
    if (auto color = model.getColumnColorByName(name)) label.setTextColor(*color);
    label.setHighlightedTextColor(model.highlightedColor());
}

}  // namespace

// --- ZkStockTableCell ---------------------------------------------------------------------------

std::shared_ptr<ZkStockTableCell> ZkStockTableCell::dequeueForTable(
    pf::TableView& tableView, const std::shared_ptr<ZkStockTableView>& frameView) {
    const bool left = tableView.tag() == ZkStockTableView::kLeftTableTag;
    const std::string identifier = left ? "leftCellIdentifier" : "rightCellIdentifier";
    // The cast gives null both for an empty reuse queue and for a cell of another class, and
    // either way a new cell is made below.
    auto cell = std::dynamic_pointer_cast<ZkStockTableCell>(
        tableView.dequeueReusableCellWithIdentifier(identifier));
    // A reused cell has its labels and column names from when it was made, so setFrameView is not
    // run again for it.
    if (cell) return cell;
    if (left) {
        cell = ZkLeftStockTableCell::initWithStyle_reuseIdentifier(pf::TableViewCellStyle::Default,
                                                                   identifier);
    } else {
        cell = ZkRightStockTableCell::initWithStyle_reuseIdentifier(pf::TableViewCellStyle::Default,
                                                                    identifier);
    }
    // Called here rather than in the constructor because it is virtual: during the base
    // constructor the left and right overrides would not be reached.
    cell->setFrameView(frameView);
    return cell;
}

ZkStockTableCell::ZkStockTableCell(pf::TableViewCellStyle style, std::string reuseIdentifier)
    : pf::TableViewCell(style, std::move(reuseIdentifier)) {
    setBackgroundColor(pf::Color::clear());
    contentView_ = pf::View::withFrame({});
    contentView_->setBackgroundColor(pf::Color::clear());
    pf::TableViewCell::contentView()->addSubview(contentView_);
    cellSplitImageView_ = pf::ImageView::withImage(ZkConfigration::getImgFile("line_list"));
    contentView_->addSubview(cellSplitImageView_);
}

void ZkStockTableCell::setFrame(const pf::Rect& frame) {
    pf::TableViewCell::setFrame(frame);
    // A frame that comes before the content view exists moves only the platform cell.
    if (!contentView_) return;
    contentView_->setFrame({0, 0, frame.width(), frame.height()});
    // The separator covers the bottom two points, 58 to 60 in a 60-point row.
    cellSplitImageView_->setFrame({0, frame.height() - 2, frame.width(), 2});
    // The labels are placed right here, so a layout pass already asked for finds nothing left to
    // do.
    labelsStale_ = false;
    layoutLabels();
}

void ZkStockTableCell::layoutSubviews() {
    pf::TableViewCell::layoutSubviews();
    // A pushed row is shown and laid out once before it is drawn, however many pushes changed
    // it meanwhile; it was pushed, so what changed flashes.
    if (auto row = std::move(pushedRow_)) {
        pushedRow_.reset();
        // showRow marks the labels stale, so the check below goes on to place them for the new
        // texts in this same pass.
        showRow(*row, true);
    }
    if (!labelsStale_) return;
    labelsStale_ = false;
    layoutLabels();
}

// A pushed row still waiting belongs to the old position; kept, it would overwrite the next row's
// texts at the first layout.
void ZkStockTableCell::prepareForReuse() {
    pf::TableViewCell::prepareForReuse();
    pushedRow_.reset();
}

// A later push replaces one that is still waiting, so only the newest row is shown. The cell
// shares ownership, which keeps the row alive until the layout even if its page has let it go.
void ZkStockTableCell::takePushedRow(std::shared_ptr<const ZkStockTableDataModel> row) {
    pushedRow_ = std::move(row);
    setNeedsLayout();
}

// The table is held weakly, so code that needs it later has to lock it and cope with its being
// gone.
void ZkStockTableCell::setFrameView(const std::shared_ptr<ZkStockTableView>& view) {
    frameView_ = view;
}

void ZkStockTableCell::setDataModel(const ZkStockTableDataModel& model) {
    // What a push left for the next layout is older than this row.
    pushedRow_.reset();
    showRow(model, model.animated());
}

// The part common to both kinds of cell. The overrides call it first and fill their labels
// afterwards, which works because the layout it asks for does not run until a later step.
void ZkStockTableCell::showRow(const ZkStockTableDataModel& model, bool /*animated*/) {
    codeInfo_ = model.codeInfo();
    labelsChanged();
}

// Both steps are needed: without the flag layoutSubviews returns early, and without setNeedsLayout
// nothing asks for the pass.
void ZkStockTableCell::labelsChanged() {
    labelsStale_ = true;
    setNeedsLayout();
}

std::shared_ptr<ZkValueLabel> ZkStockTableCell::makeLabel(pf::TextAlignment alignment) {
    auto label = ZkValueLabel::initWithFrame({});
    label->setBackgroundColor(pf::Color::clear());
    label->setFont(ZkConfigration::systemFontOfSize(kFontSize));
    label->setTextAlignment(alignment);
    return label;
}

pf::Size ZkStockTableCell::measure(const ZkValueLabel& label) {
    return label.textSize();
}

// --- ZkLeftStockTableCell -----------------------------------------------------------------------

ZkLeftStockTableCell::ZkLeftStockTableCell(pf::TableViewCellStyle style,
                                           std::string reuseIdentifier)
    : ZkStockTableCell(style, std::move(reuseIdentifier)) {
    stockNameLabel_ = makeLabel(pf::TextAlignment::Left);
    stockCodeLabel_ = makeLabel(pf::TextAlignment::Left);
    newPriceLabel_ = makeLabel(pf::TextAlignment::Right);
    zhangdiefuLabel_ = makeLabel(pf::TextAlignment::Right);
    for (const auto& label : {stockNameLabel_, stockCodeLabel_, newPriceLabel_, zhangdiefuLabel_}) {
        contentView_->addSubview(label);
    }
}

void ZkLeftStockTableCell::setFrameView(const std::shared_ptr<ZkStockTableView>& view) {
    ZkStockTableCell::setFrameView(view);
    if (!view) return;
    const auto& part = *view->headerView()->leftHeaderView();
    widthForColDic_ = part.widthForColDic();
    colNameForColDic_ = part.colNameForcolDic();
    // Setting the frame also runs layoutLabels, so the cell is laid out once before it has any
    // texts.
    setFrame({0, 0, part.width(), kRowHeight});
}

void ZkLeftStockTableCell::layoutLabels() {
    // This label is the last of the four to be made, so once it is set the others are too.
    if (!zhangdiefuLabel_) return;
    const double w = bounds().width(), h = bounds().height();
    // An earlier pass may have left the 12-point font on the label. Going back to full size first
    // makes the width test below judge the name at 17 points, and lets a short name grow back.
    stockNameLabel_->setFont(ZkConfigration::systemFontOfSize(kFontSize));
    pf::Size name = measure(*stockNameLabel_);
    // A long name gets a wider frame and a smaller font; its line keeps the measured height.
    if (name.width > kMinValueWidth) {
        name.width = 110;
        stockNameLabel_->setFont(ZkConfigration::systemFontOfSize(12));
    }
    const pf::Size code = measure(*stockCodeLabel_);
    pf::Size price = measure(*newPriceLabel_);
    pf::Size change = measure(*zhangdiefuLabel_);
    price.width = std::max(price.width, kMinValueWidth);
    change.width = std::max(change.width, kMinValueWidth);
    stockNameLabel_->setFrame({10, 8, name.width, name.height});
    stockCodeLabel_->setFrame({10, name.height + 8, code.width, code.height});
    // Both values are placed from the right edge, and the price also makes room for the change.
    // With w at 320 and both widths at 93, the change starts at 208 and the price at 124; a change
    // 103 wide starts at 198 and pushes the price to 114.
    zhangdiefuLabel_->setFrame({w - 19 - change.width, 0, change.width, h});
    newPriceLabel_->setFrame({w - change.width - price.width - 10, 0, price.width, h});
}

void ZkLeftStockTableCell::showRow(const ZkStockTableDataModel& model, bool animated) {
    ZkStockTableCell::showRow(model, animated);
    // Name and code never flash.
    stockNameLabel_->setText(model.getColumnValueByName("名称").value_or(""));
    stockCodeLabel_->setText(model.getColumnValueByName("代码").value_or(""));
    applyColumn(*newPriceLabel_, model, "现价", animated);
    applyColumn(*zhangdiefuLabel_, model, "涨跌幅", animated);
    // applyColumn would pass on the animated flag, so these two labels take their colours here
    // instead.
    for (const auto& [label, name] :
         {std::pair{stockNameLabel_, "名称"}, {stockCodeLabel_, "代码"}}) {
        if (auto color = model.getColumnColorByName(name)) label->setTextColor(*color);
        label->setHighlightedTextColor(model.highlightedColor());
    }
}

// A table that is gone counts as not being in edit style.
bool ZkLeftStockTableCell::tableInEditStyle() const {
    auto table = frameView_.lock();
    return table && table->bEditStyle();
}

void ZkLeftStockTableCell::setEditing_animated(bool editing, bool animated) {
    pf::TableViewCell::setEditing_animated(editing, animated);
    if (!newPriceLabel_) return;
    if (editing && tableInEditStyle()) {
        newPriceLabel_->setHidden(true);
        zhangdiefuLabel_->setHidden(true);
    } else if (!editing) {
        // Leaving editing shows the values again without asking for the edit style, so they come
        // back even when the style was switched off first.
        newPriceLabel_->setHidden(false);
        zhangdiefuLabel_->setHidden(false);
    }
}

void ZkLeftStockTableCell::willTransitionToState(unsigned state) {
    // Returning before the base call keeps the platform cell from entering the state that shows
    // the button. Transitions without this bit go through in either mode.
    if ((state & pf::TableViewCellStateShowingDeleteConfirmationMask) && !tableInEditStyle()) {
        return;
    }
    pf::TableViewCell::willTransitionToState(state);
}

// --- ZkRightStockTableCell ----------------------------------------------------------------------

ZkRightStockTableCell::ZkRightStockTableCell(pf::TableViewCellStyle style,
                                             std::string reuseIdentifier)
    : ZkStockTableCell(style, std::move(reuseIdentifier)) {}

void ZkRightStockTableCell::setFrameView(const std::shared_ptr<ZkStockTableView>& view) {
    ZkStockTableCell::setFrameView(view);
    if (!view) return;
    const auto& part = *view->headerView()->rightHeaderView();
    widthForColDic_ = part.widthForColDic();
    colNameForColDic_ = part.colNameForcolDic();
    // The labels and column_ have to be in place before setFrame, which lays the columns out from
    // them and from the widths taken above.
    setColumn(part.column());
    setFrame({0, 0, part.width(), kRowHeight});
}

void ZkRightStockTableCell::setColumn(uint32_t count) {
    column_ = count;
    for (uint32_t i = 0; i < count; ++i) {
        // The subscript adds an empty entry for a column met for the first time, which is then
        // given a label. A column that has one keeps it, so a second call adds no duplicate view.
        auto& label = colViewDic_[i];
        if (!label) {
            label = ZkValueLabel::initWithFrame({});
            contentView_->addSubview(label);
        }
        label->setBackgroundColor(pf::Color::clear());
        label->setTextAlignment(pf::TextAlignment::Right);
        label->setFont(ZkConfigration::systemFontOfSize(kFontSize));
    }
}

std::shared_ptr<ZkValueLabel> ZkRightStockTableCell::labelOfColumn(uint32_t column) const {
    auto it = colViewDic_.find(column);
    return it == colViewDic_.end() ? nullptr : it->second;
}

void ZkRightStockTableCell::layoutLabels() {
    const double h = bounds().height();
    auto first = widthForColDic_.find(0);
    // Every column takes the width of the first.
    const double c = first == widthForColDic_.end() ? 0 : first->second;
    for (uint32_t i = 0; i < column_; ++i) {
        auto label = labelOfColumn(i);
        if (!label) continue;
        pf::Size text = measure(*label);
        double size = label->font().pointSize();
        // Shrinks a point at a time until the text fits or the next step would go below the
        // minimum. From 17 points that is nine steps at most, ending at 8.
        while (text.width > kMaxTextWidth && size - 1 >= kMinFontSize) {
            size -= 1;
            label->setFont(ZkConfigration::systemFontOfSize(size));
            text = measure(*label);
        }
        // Texts end at 70 % of the column. With c at 100 a text 40 wide spans 30 to 70, while one
        // 80 wide would start before the column, so right becomes 90 and it starts at 10.
        double right = 0.7 * c;
        // Wider than 70 % of the column: start 10 points into it.
        if (right - text.width <= 0) right = text.width + 10;
        label->setFrame({c * i + right - text.width, 0, text.width, h});
    }
}

void ZkRightStockTableCell::showRow(const ZkStockTableDataModel& model, bool animated) {
    ZkStockTableCell::showRow(model, animated);
    // Most of a ranking's columns lie out of view, and a push changes most of them: those wait
    // until they come into view, so that a push costs what it shows. The row is kept for them
    // (a refresh that finds the same texts leaves the cells as they are while the page lets its
    // old rows go); a row nobody holds cannot be kept, and takes every column now.
    row_ = std::static_pointer_cast<const ZkStockTableDataModel>(model.weak_from_this().lock());
    std::vector<uint32_t> columns(column_);
    std::iota(columns.begin(), columns.end(), 0u);
    showColumns(std::move(columns), model, animated, !row_);
}

void ZkRightStockTableCell::showColumnsInView() {
    if (waiting_.empty() || !row_) return;
    // showColumns drops row_ once no column waits; this copy keeps the row it was given alive
    // until the call returns.
    const auto row = row_;
    // The list is handed over whole because showColumns rebuilds waiting_ from the columns that
    // are still out of view. A layout is asked for only when some label got a text.
    if (showColumns(std::exchange(waiting_, {}), *row, false, false)) labelsChanged();
}

bool ZkRightStockTableCell::showColumns(std::vector<uint32_t> columns,
                                        const ZkStockTableDataModel& row, bool animated,
                                        bool everything) {
    // The pair 0 and -1 is an empty span, which switches off the view test below and so fills
    // every column.
    const auto [left, right] = everything ? std::pair{0.0, -1.0} : spanInView();
    waiting_.clear();
    bool shown = false;
    for (uint32_t i : columns) {
        auto label = labelOfColumn(i);
        auto name = colNameForColDic_.find(i);
        // A column without a label or a header name is dropped here and does not wait, as it could
        // not be filled later either.
        if (!label || name == colNameForColDic_.end()) continue;
        if (left <= right && !columnInView(i, left, right)) {
            waiting_.push_back(i);
            continue;
        }
        applyColumn(*label, row, name->second, animated);
        shown = true;
    }
    if (waiting_.empty()) row_.reset();
    return shown;
}

bool ZkRightStockTableCell::columnWaits(uint32_t column) const {
    return std::find(waiting_.begin(), waiting_.end(), column) != waiting_.end();
}

// The waiting columns point to the old row; left in place, the next scroll would write its texts
// into a cell that now stands for another.
void ZkRightStockTableCell::prepareForReuse() {
    ZkStockTableCell::prepareForReuse();
    row_.reset();
    waiting_.clear();
}

bool ZkRightStockTableCell::columnInView(uint32_t column, double left, double right) const {
    auto first = widthForColDic_.find(0);
    const double c = first == widthForColDic_.end() ? 0 : first->second;
    // With c at 100, column 3 itself covers 300 to 400 but is tested as 200 to 500, so a view
    // starting at 480 still counts it in. The arithmetic is in double, so column 0 starts at -100
    // instead of wrapping round as an unsigned number.
    const double from = c * (column - 1.0), to = c * (column + 2.0);
    return to >= left && from <= right;
}

std::pair<double, double> ZkRightStockTableCell::spanInView() const {
    // Nothing known of what shows (no table, or not in it yet): all of it.
    auto table = frameView_.lock();
    if (!table || !superview()) return {0, -1};
    // Brings the visible part of the right table into the cell's own coordinates, the ones the
    // column positions are worked out in.
    const pf::Rect shown = convertRect_fromView(table->rightTableInView(),
                                                table->rightTableView().get());
    return {shown.minX(), shown.maxX()};
}
