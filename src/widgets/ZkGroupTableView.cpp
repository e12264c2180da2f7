/*
 * Shows rows under a fixed title row, split into sections by the value in one column, with titles
 * and rows scrolling sideways together. reloadDataWithGroupColumn drives it: _calcWidthsFromData
 * cuts dataArray_, whose first row holds the titles, into tableSource_ and measures gridWidths_
 * and the content size, then both tables reload and read those members through the data source
 * methods. The view serves both tables, so these methods ask which one is calling. Create it with
 * initWithFrame, because build needs a shared pointer to the view. Drags of the content table go
 * to pager_.
 */
#include "widgets/ZkGroupTableView.h"

#include <algorithm>
#include <cmath>

#include "config/ZkConfigration.h"
#include "platform/ui/Animation.h"
#include "widgets/ZkNewTradeTableCell.h"
#include "widgets/ZkTradeGridSupport.h"

namespace {

using zkgrid::dataFont;
using zkgrid::headerFont;
using zkgrid::whole;

// The text a group value is compared by: the text itself, a cell's title, and nothing to tell
// custom views (or a missing cell) apart.
std::string groupKey(const ZkTradeTableItem& item) {
    if (const auto* plain = std::get_if<std::string>(&item)) return *plain;
    const auto& cell = std::get<std::shared_ptr<ZkTradeTableCellData>>(item);
    if (!cell || cell->type() == ZkTradeTableCellData::kTypeCustomView) return {};
    return cell->title();
}

// False for a negative column, which means no grouping, and for a row too short to have the
// column.
bool holds(const ZkTradeTableRow& row, int32_t column) {
    return column >= 0 && static_cast<size_t>(column) < row.size();
}

// Works on a copy, so dataArray_ keeps the group column for the next reload. Column 1 of A, B, C
// leaves A, C; a row without the column is copied whole.
ZkTradeTableRow withoutColumn(const ZkTradeTableRow& row, int32_t column) {
    ZkTradeTableRow copy;
    copy.reserve(row.size());
    for (size_t i = 0; i < row.size(); ++i) {
        if (!holds(row, column) || i != static_cast<size_t>(column)) copy.push_back(row[i]);
    }
    return copy;
}

}  // namespace

ZkGroupTableView::ZkGroupTableView(const pf::Rect& frame) : pf::View(frame) {}

ZkGroupTableView::~ZkGroupTableView() {
    // The tables may outlive the view in a cell's or an animation's hands.
    for (const auto* table : {&headerView_, &contentView_}) {
        if (!*table) continue;
        (*table)->setDataSource({});
        (*table)->setDelegate({});
    }
    if (horizontalScrollView_) horizontalScrollView_->setDelegate({});
}

// Needs horizontalScrollView_ to exist, since both tables are put inside it and so move sideways
// together.
std::shared_ptr<pf::TableView> ZkGroupTableView::makeTable() {
    auto self = std::static_pointer_cast<ZkGroupTableView>(shared_from_this());
    auto table =
        zkgrid::makeTable(std::static_pointer_cast<pf::TableViewDataSource>(self),
                          std::static_pointer_cast<pf::TableViewDelegate>(self), kRowHeight);
    horizontalScrollView_->addSubview(table);
    return table;
}

std::shared_ptr<ZkGroupTableView> ZkGroupTableView::initWithFrame(const pf::Rect& frame) {
    auto table = std::make_shared<ZkGroupTableView>(frame);
    table->build();
    return table;
}

void ZkGroupTableView::build() {
    const double W = frame().width();
    const double H = frame().height();
    borderColor_ = ZkConfigration::uiColorFromString(kBorderColor);
    setClipsToBounds(true);
    layer().borderWidth = 1;
    layer().borderColor = borderColor_;
    tableSource_.reserve(10);
    gridWidths_.reserve(10);

    headerImageView_ = std::make_shared<pf::ImageView>(pf::Rect{0, 0, W, kRowHeight});
    headerImageView_->setImage(ZkConfigration::getImgFile(kHeaderImage));
    addSubview(headerImageView_);

    selectedBackView_ = std::make_shared<pf::ImageView>(pf::Rect{0, 0, W, kRowHeight});
    selectedBackView_->setBackgroundColor(ZkConfigration::uiColorFromString(kSelectionColor));
    selectedBackView_->setHidden(true);

    auto self = std::static_pointer_cast<ZkGroupTableView>(shared_from_this());
    horizontalScrollView_ = std::make_shared<pf::ScrollView>(pf::Rect{0, 0, W, H});
    horizontalScrollView_->setDelegate(std::static_pointer_cast<pf::ScrollViewDelegate>(
        std::static_pointer_cast<pf::TableViewDelegate>(self)));
    horizontalScrollView_->setScrollEnabled(true);
    horizontalScrollView_->setDirectionalLockEnabled(true);
    addSubview(horizontalScrollView_);

    headerView_ = makeTable();
    // The titles stay put while the content table scrolls up and down; sideways they follow the
    // outer scroll view.
    headerView_->setScrollEnabled(false);
    contentView_ = makeTable();
    contentView_->setDirectionalLockEnabled(true);
    contentView_->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    contentView_->setBackgroundColor(pf::Color::clear());
    // As a subview of the content table, the mark scrolls along with the rows.
    contentView_->addSubview(selectedBackView_);

    setHeadBackgroundColor(pf::Color::clear());
    // Set once all the views exist, because it lets _realignTables and setFrame touch them.
    built_ = true;
    _realignTables();
}

void ZkGroupTableView::setHeadBackgroundColor(const pf::Color& color) {
    headerView_->setBackgroundColor(color);
}

void ZkGroupTableView::setFrame(const pf::Rect& frame) {
    pf::View::setFrame(frame);
    if (!built_) return;
    headerImageView_->setFrame({0, 0, frame.width(), kRowHeight});
    horizontalScrollView_->setFrame({0, 0, frame.width(), frame.height()});
    _realignTables();
}

void ZkGroupTableView::reloadDataWithGroupColumn(int32_t column) {
    // A fade may still be running on the mark, and its row may move or vanish with the new data.
    pf::Animation::removeAllAnimations(*selectedBackView_);
    selectedBackView_->setHidden(true);
    groupColumn_ = column;
    _calcWidthsFromData();
    // Reloads at once, so the tables do not keep counts from the former tableSource_ until the
    // animated reload that follows.
    _refreshData();
    _reloadDataWithAnimatedType(1);
}

// Zero without grouping or without a section after the title row. The content height, the bar
// height and the bar view all rely on this one answer, so they agree.
double ZkGroupTableView::sectionBarHeight() const {
    return tableSource_.size() >= 2 && groupColumn_ >= 0 ? kSectionBarHeight : 0;
}

// --- Sections, widths and layout ---------------------------------------------------------------

void ZkGroupTableView::_calcWidthsFromData() {
    const double W = frame().width();
    const double H = frame().height();
    gridWidths_.clear();
    tableSource_.clear();
    if (dataArray_.empty() || dataArray_.front().empty()) {
        // Nothing to show: the grid is as wide as the view, and no measure of former rows
        // survives to place the lower hint or to let the user scroll over nothing.
        contentWidth_ = whole(W);
        contentHeight_ = whole(H - kRowHeight);
        _realignTables();
        return;
    }

    auto section = ZkGroupSectionData::init();
    section->setTitle(std::string(ZkGroupSectionData::kHeaderTitle));
    for (size_t i = 0; i < dataArray_.size(); ++i) {
        const ZkTradeTableRow& row = dataArray_[i];
        ZkTradeTableRow copy = withoutColumn(row, groupColumn_);
        // The title row loses the group column too, so that its cells line up with the data rows
        // and gridWidths_.
        if (i == 0) {
            section->addRow(std::move(copy));
            tableSource_.push_back(section);
            section = ZkGroupSectionData::init();
            continue;
        }
        // A row too short to have the column joins the section being filled.
        if (holds(row, groupColumn_)) {
            std::string key = groupKey(row[static_cast<size_t>(groupColumn_)]);
            // Only neighbouring rows are joined: keys A, A, B, A make three sections, A with two
            // rows, B with one and A again with one. A section that has no title yet differs even
            // from an empty key.
            if (section->title() != key) {
                // A section without rows is just given the title, which keeps empty sections out
                // of tableSource_.
                if (section->count() > 0) {
                    tableSource_.push_back(section);
                    section = ZkGroupSectionData::init();
                }
                section->setTitle(std::move(key));
            }
        }
        section->addRow(std::move(copy));
    }
    // The last run has no following key to close it.
    if (section->count() > 0) tableSource_.push_back(section);

    int64_t total = 0;
    gridWidths_ = zkgrid::measureColumns(dataArray_, groupColumn_, W, &total);
    // The columns fill the view; a title row of nothing but the group column leaves no column
    // to share what is left.
    if (static_cast<double>(total) < W) total = whole(W);
    contentWidth_ = static_cast<int32_t>(total);
    // Every bar that is shown takes its height, the bar of a single section too, so that the
    // lower hint sits under the last row rather than over it.
    const auto rows = static_cast<int32_t>(dataArray_.size()) - 1;
    // The title row is left out of both counts: with seven rows in dataArray_ and three entries in
    // tableSource_, the height is six rows plus two bars.
    const auto bars = sectionBarHeight() > 0 ? static_cast<int32_t>(tableSource_.size()) - 1 : 0;
    contentHeight_ =
        rows * static_cast<int32_t>(kRowHeight) + bars * static_cast<int32_t>(kSectionBarHeight);
    // At least the space below the titles, so that a few rows do not pull the lower hint up into
    // view.
    if (contentHeight_ < H - kRowHeight) contentHeight_ = whole(H - kRowHeight);
    _realignTables();
}

void ZkGroupTableView::_realignTables() {
    if (!built_) return;
    const double W = frame().width();
    const double H = frame().height();
    const double C = contentWidth_;
    // The content is exactly as high as the view, so this scroll view has only sideways travel and
    // the content table does the scrolling up and down.
    horizontalScrollView_->setContentSize({C, H});
    headerView_->setFrame({0, 0, C, kRowHeight});
    contentView_->setFrame({0, kRowHeight, C, H - kRowHeight});
    pager_.placeHints(W, contentHeight_, kRowHeight);
}

void ZkGroupTableView::_refreshData() {
    headerView_->reloadData();
    contentView_->reloadData();
}

void ZkGroupTableView::_reloadDataWithAnimatedType(int type) {
    zkgrid::reloadAnimated(*this, "groupTableReload", type > 0 && !contentView_->isDragging(),
                           [this] { _refreshData(); });
}

void ZkGroupTableView::animationDidStop_finished_context(const std::string&, bool) {
    // Runs whether or not the animation finished, so an interrupted one also leaves the tables
    // showing the current data.
    _refreshData();
}

// --- Paging switches -----------------------------------------------------------------------------

void ZkGroupTableView::setMultiPages(bool on) {
    pager_.setMultiPages(on, *contentView_, frame().width(), kRowHeight, borderColor_);
    if (on) _realignTables();
}

void ZkGroupTableView::setInControl(bool flag) {
    pager_.setInControl(flag, *contentView_);
}

// --- Table contents ------------------------------------------------------------------------------

const ZkGroupSectionData* ZkGroupTableView::contentSection(int section) const {
    const auto entry = static_cast<size_t>(section) + 1;
    // The sign test matters: section -1 would become entry 0 after the cast and the addition, and
    // the title row would pass as a data section.
    if (section < 0 || entry >= tableSource_.size()) return nullptr;
    return tableSource_[entry].get();
}

int ZkGroupTableView::numberOfSectionsInTableView(pf::TableView& tableView) {
    // With no data the content table reports one section, for which contentSection finds nothing
    // and the row count is 0.
    if (isHeader(tableView) || tableSource_.empty()) return 1;
    return static_cast<int>(tableSource_.size()) - 1;
}

int ZkGroupTableView::tableView_numberOfRowsInSection(pf::TableView& tableView, int section) {
    if (isHeader(tableView)) return tableSource_.empty() ? 0 : 1;
    const auto* data = contentSection(section);
    return data ? data->count() : 0;
}

std::shared_ptr<pf::TableViewCell> ZkGroupTableView::tableView_cellForRowAtIndexPath(
    pf::TableView& tableView, const pf::IndexPath& path) {
    auto cell =
        zkgrid::dequeueCell(tableView, kCellIdentifier,
                            std::static_pointer_cast<ZkGridButtonContainer>(
                                std::static_pointer_cast<ZkGroupTableView>(shared_from_this())),
                            borderColor_);
    // Clear, so that the selection mark behind the rows shows through; as cells are reused, their
    // looks are set again on each call.
    cell->setBackgroundColor(pf::Color::clear());
    cell->setFrame({0, 0, tableView.frame().width(), kRowHeight});
    cell->setTextColor(pf::Color::black());
    // A position without data draws this empty row, so values always points at something.
    static const ZkTradeTableRow kNone;
    const ZkTradeTableRow* values = &kNone;
    const int32_t r = path.row;
    if (isHeader(tableView)) {
        cell->setGridTextAlignment(ZkNewTradeTableCell::kAlignCenter);
        cell->setGridFont(headerFont());
        if (!tableSource_.empty() && tableSource_.front()->count() > 0)
            values = &tableSource_.front()->content().front();
        cell->loadDataFromArray_gridWidths_withRange_inRow_first(
            *values, gridWidths_, {0, static_cast<uint32_t>(values->size())}, 0, true);
        return cell;
    }
    contentView_->sendSubviewToBack(selectedBackView_.get());
    cell->setGridTextAlignment(ZkNewTradeTableCell::kAlignRight);
    cell->setGridFont(dataFont());
    if (const auto* data = contentSection(path.section); data && r >= 0 && r < data->count())
        values = &data->content()[static_cast<size_t>(r)];
    cell->loadDataFromArray_gridWidths_withRange_inRow_first(
        *values, gridWidths_, {0, static_cast<uint32_t>(values->size())}, r + 1, r == 0);
    return cell;
}

std::optional<double> ZkGroupTableView::tableView_heightForHeaderInSection(pf::TableView& tableView,
                                                                           int) {
    if (isHeader(tableView)) return 0.0;
    return sectionBarHeight();
}

std::shared_ptr<pf::View> ZkGroupTableView::tableView_viewForHeaderInSection(
    pf::TableView& tableView, int section) {
    if (isHeader(tableView) || sectionBarHeight() <= 0) return nullptr;
    auto bar = pf::Label::withFrame({0, 0, tableView.frame().width(), kSectionBarHeight});
    bar->setBackgroundColor(pf::Color::white(0.5));
    // A section can lack a title when its rows do not reach the group column; its bar then stays
    // blank.
    if (const auto* data = contentSection(section); data && data->title())
        bar->setText(*data->title());
    bar->setAlpha(kSectionBarAlpha);
    return bar;
}

std::optional<pf::IndexPath> ZkGroupTableView::tableView_willSelectRowAtIndexPath(
    pf::TableView& tableView, const pf::IndexPath& path) {
    // The platform draws no selection of its own: the bar behind the rows is the mark.
    if (isHeader(tableView)) return std::nullopt;
    if (auto cell = tableView.cellForRowAtIndexPath(path)) {
        // The mark is a child of the table, so the cell's origin is turned into the table's
        // coordinates.
        const double y = cell->convertPoint_toView({0, 0}, &tableView).y;
        tableView.sendSubviewToBack(selectedBackView_.get());
        zkgrid::markRow(selectedBackView_, {0, y, tableView.frame().width(), kSelectionHeight},
                        rowSelectionEnable_, kSelectionFade);
    }
    if (auto delegate = delegate_.lock())
        delegate->tradeTableView_didSelectedAtRow(*this, path.row + 1);
    return std::nullopt;
}

void ZkGroupTableView::gridButtonPress(ZkGridButton& button) {
    if (auto delegate = delegate_.lock())
        delegate->tradeTableView_button_clickedWithRow_andColumn(*this, button, button.row(),
                                                                 button.col());
}

// --- Paging by pulling ---------------------------------------------------------------------------

void ZkGroupTableView::scrollViewWillBeginDragging(pf::ScrollView& scrollView) {
    // The horizontal scroll view reports to this delegate as well, so senders other than the
    // content table are ignored.
    if (isContent(scrollView) && pager_.multiPages()) pager_.beginDrag(scrollView);
}

void ZkGroupTableView::scrollViewDidScroll(pf::ScrollView& scrollView) {
    if (isContent(scrollView)) pager_.scrolled(scrollView);
}

void ZkGroupTableView::scrollViewDidEndDragging_willDecelerate(pf::ScrollView& scrollView,
                                                               bool decelerate) {
    if (!isContent(scrollView)) return;
    // The locked pointer keeps the delegate alive for the length of the call; it is null once the
    // delegate is gone.
    zkgrid::endDrag(pager_, scrollView, decelerate, frame().height(), delegate_.lock(), *this);
}
