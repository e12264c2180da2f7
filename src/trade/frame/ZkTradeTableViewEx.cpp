/*
 * Draws a grid whose last _rightLockedColumn columns stay put while the others scroll sideways,
 * under a header row that stays on top. Four tables share _dataArray: left and right header, left
 * and right content. None scrolls by itself: _contentScrollView moves the rows vertically,
 * _horizontalScrollView inside it moves the left columns, and scrollViewDidScroll carries the
 * header and content tables along. After a change of data, reloadData measures the columns, lays
 * the tables out and refills them. Taps, button presses and page pulls go on to the weakly held
 * delegate.
 */
#include "trade/frame/ZkTradeTableViewEx.h"

#include <algorithm>
#include <cmath>

#include "config/ZkConfigration.h"
#include "widgets/ZkNewTradeTableCell.h"
#include "widgets/ZkTradeGridSupport.h"

namespace {

using zkgrid::dataFont;
using zkgrid::headerFont;
using zkgrid::whole;

}  // namespace

ZkTradeTableViewEx::ZkTradeTableViewEx(const pf::Rect& frame) : pf::View(frame) {}

// Makes one of the four tables with the grid as data source and delegate. shared_from_this needs a
// grid already owned by a shared pointer, which is why initWithFrame does this work and the
// constructor does not.
std::shared_ptr<pf::TableView> ZkTradeTableViewEx::makeTable(pf::View& parent) {
    auto self = std::static_pointer_cast<ZkTradeTableViewEx>(shared_from_this());
    auto table =
        zkgrid::makeTable(std::static_pointer_cast<pf::TableViewDataSource>(self),
                          std::static_pointer_cast<pf::TableViewDelegate>(self), kRowHeight);
    // A table that scrolled by itself would drift away from its neighbour on the other side of the
    // lock.
    table->setScrollEnabled(false);
    table->setBackgroundColor(pf::Color::clear());
    table->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    parent.addSubview(table);
    return table;
}

std::shared_ptr<ZkTradeTableViewEx> ZkTradeTableViewEx::initWithFrame(const pf::Rect& frame) {
    auto grid = std::make_shared<ZkTradeTableViewEx>(frame);
    auto self = grid;
    const double W = frame.width();
    const double H = frame.height();
    grid->_borderColor = ZkConfigration::uiColorFromString(kBorderColor);
    grid->setClipsToBounds(true);
    grid->layer().borderWidth = 1;
    grid->layer().borderColor = grid->_borderColor;
    // The two widths are placeholders that let the views be made; the first _calcWidthsFromData
    // with columns to measure, or with no rows at all, replaces them.
    grid->_rightContentWidth = kInitialRightWidth;
    grid->_leftContentWidth = whole(W - kInitialRightWidth);
    const double R = grid->_rightContentWidth;
    const double L = grid->_leftContentWidth;
    // Both scroll views report to this one delegate, so every scroll callback below compares
    // addresses to learn which of them moved.
    auto asScrollDelegate = std::static_pointer_cast<pf::ScrollViewDelegate>(
        std::static_pointer_cast<pf::TableViewDelegate>(self));

    grid->_headerImageView = std::make_shared<pf::ImageView>(pf::Rect{0, 0, W, kRowHeight});
    grid->_headerImageView->setImage(ZkConfigration::getImgFile(kHeaderImage));
    grid->addSubview(grid->_headerImageView);

    grid->_headerScrollView = std::make_shared<pf::ScrollView>(pf::Rect{0, 0, W - R, kRowHeight});
    // The user cannot drag the header; it moves only when scrollViewDidScroll copies the
    // horizontal offset into it.
    grid->_headerScrollView->setScrollEnabled(false);
    grid->_headerScrollView->setShowsHorizontalScrollIndicator(false);
    grid->addSubview(grid->_headerScrollView);
    grid->_leftHeaderView = grid->makeTable(*grid->_headerScrollView);
    grid->_leftHeaderView->setFrame({0, 0, L, kRowHeight});
    grid->_rightHeaderView = grid->makeTable(*grid);
    grid->_rightHeaderView->setFrame({W - R, 0, R, kRowHeight});

    grid->_contentScrollView =
        std::make_shared<pf::ScrollView>(pf::Rect{0, kRowHeight, W, H - kRowHeight});
    grid->_contentScrollView->setScrollEnabled(true);
    grid->_contentScrollView->setBounces(true);
    grid->_contentScrollView->setAlwaysBounceVertical(true);
    grid->_contentScrollView->setDirectionalLockEnabled(true);
    grid->_contentScrollView->setContentSize({W, H - kRowHeight + 1});
    grid->_contentScrollView->setDelegate(asScrollDelegate);
    grid->addSubview(grid->_contentScrollView);

    // Added before the content tables, so the highlight lies behind them and shows through their
    // clear background.
    grid->_selectedBackView = std::make_shared<pf::ImageView>(pf::Rect{0, 0, W, kRowHeight});
    grid->_selectedBackView->setBackgroundColor(ZkConfigration::uiColorFromString(kHighlightColor));
    grid->_selectedBackView->setHidden(true);
    grid->_contentScrollView->addSubview(grid->_selectedBackView);

    grid->_horizontalScrollView = std::make_shared<pf::ScrollView>(pf::Rect{0, 0, W, H});
    grid->_horizontalScrollView->setContentSize({W + 100, H});
    grid->_horizontalScrollView->setDirectionalLockEnabled(true);
    grid->_horizontalScrollView->setDelegate(asScrollDelegate);
    grid->_contentScrollView->addSubview(grid->_horizontalScrollView);
    grid->_leftContentView = grid->makeTable(*grid->_horizontalScrollView);
    grid->_leftContentView->setFrame({0, 0, L, H - kRowHeight});
    grid->_rightContentView = grid->makeTable(*grid->_contentScrollView);
    grid->_rightContentView->setFrame({W - R, 0, R, H - kRowHeight});

    grid->setHeadBackgroundColor(pf::Color::clear());
    // Set last, because setFrame and _realignTables use views that do not exist before this point.
    grid->built_ = true;
    return grid;
}

void ZkTradeTableViewEx::setHeadBackgroundColor(const pf::Color& color) {
    _headerScrollView->setBackgroundColor(color);
    _rightHeaderView->setBackgroundColor(color);
}

void ZkTradeTableViewEx::setFrame(const pf::Rect& frame) {
    // The base class goes first, since _realignTables reads the new size back through frame().
    // Column widths and content height stay as last measured; reloadData works them out for the
    // new size.
    pf::View::setFrame(frame);
    if (!built_) return;
    _headerImageView->setFrame({0, 0, frame.width(), kRowHeight});
    _realignTables();
}

int32_t ZkTradeTableViewEx::column() const {
    // The header row alone decides the number of columns.
    return _dataArray.empty() ? 0 : static_cast<int32_t>(_dataArray.front().size());
}

void ZkTradeTableViewEx::setRowSelectionEnable(bool on) {
    _rowSelectionEnable = on;
    // Turning selection on shows the bar at once where it stands, which is over the first data row
    // if no row has been marked yet. Full alpha undoes any earlier fade.
    _selectedBackView->setHidden(!on);
    if (on) _selectedBackView->setAlpha(1);
}

void ZkTradeTableViewEx::setMultiPages(bool on) {
    _pager.setMultiPages(on, *_contentScrollView, frame().width(), kRowHeight, _borderColor);
}

void ZkTradeTableViewEx::reloadData() {
    // Widths come first, because the cells read _gridWidths while the tables reload. The tables
    // are refilled at once and then again through the animated reload.
    _calcWidthsFromData();
    _refreshData();
    _reloadDataWithAnimatedType(1);
}

void ZkTradeTableViewEx::setInControl(bool flag) {
    _pager.setInControl(flag, *_contentScrollView);
}

// --- Widths and layout ---------------------------------------------------------------------------

void ZkTradeTableViewEx::_calcWidthsFromData() {
    const double W = frame().width();
    const double H = frame().height();
    const auto N = static_cast<int32_t>(_dataArray.size());
    _gridWidths.clear();
    // With no rows at all, not even a header, the left side takes the full width and the locked
    // side shrinks to nothing.
    if (N == 0) {
        _leftContentWidth = whole(W);
        _rightContentWidth = 0;
        _contentHeight = whole(H - kRowHeight);
        _realignTables();
        return;
    }
    const size_t columns = _dataArray.front().size();
    // An empty header row leaves no column widths, and the layout stays as it was.
    if (columns == 0) return;
    _gridWidths = zkgrid::measureColumns(_dataArray, -1, W, nullptr);
    _leftContentWidth = 0;
    _rightContentWidth = 0;
    // Signed, so that more locked columns than columns gives a negative limit and puts every
    // column on the right, where an unsigned value would wrap. With 8 columns and 1 locked the
    // limit is 7: columns 0 to 6 go left and column 7 goes right.
    const auto unlocked = static_cast<int64_t>(columns) - _rightLockedColumn;
    for (size_t i = 0; i < columns; ++i) {
        if (static_cast<int64_t>(i) < unlocked) {
            _leftContentWidth += _gridWidths[i];
        } else {
            _rightContentWidth += _gridWidths[i];
        }
    }
    // Row 0 is the header and takes no room here: 10 rows make 9 row heights. The height never
    // falls below the visible area, so a short list still fills it.
    _contentHeight = (N - 1) * static_cast<int32_t>(kRowHeight);
    if (_contentHeight < H - kRowHeight) _contentHeight = whole(H - kRowHeight);
    _realignTables();
}

// Fills the grid with 10 rows of 8 cells, the first serving as header, with a row of disabled
// buttons at 6 and of pressable ones at 7. Only the layout is updated; the tables still need a
// reload to show it.
void ZkTradeTableViewEx::_generateTestData() {
    ZkTradeTableRows rows;
    for (int r = 0; r < 10; ++r) {
        ZkTradeTableRow row;
        const int32_t type = r == 6   ? ZkTradeTableCellData::kTypeDisabledButton
                             : r == 7 ? ZkTradeTableCellData::kTypeButton
                                      : ZkTradeTableCellData::kTypeText;
        for (int c = 0; c < 8; ++c)
            row.emplace_back(ZkTradeTableCellData::withType_title(
                type, "row:" + std::to_string(r) + ",col:" + std::to_string(c)));
        rows.push_back(std::move(row));
    }
    _dataArray = std::move(rows);
    _calcWidthsFromData();
}

void ZkTradeTableViewEx::_realignTables() {
    if (!built_) return;
    const double W = frame().width();
    const double H = frame().height();
    const double L = _leftContentWidth;
    const double R = _rightContentWidth;
    const double C = _contentHeight;
    // The content tables are placed at the current scroll offset, so a layout change in the middle
    // of a list leaves them inside the visible window.
    const double Y = _contentScrollView->contentOffset().y;
    _headerScrollView->setFrame({0, 0, W - R, kRowHeight});
    _headerScrollView->setContentSize({L, kRowHeight});
    _leftHeaderView->setFrame({0, 0, L, kRowHeight});
    _rightHeaderView->setFrame({W - R, 0, R, kRowHeight});
    // The rows take the grid's whole width: a grid made before its owner had a frame (a page
    // created by name, framed afterwards) must not keep a width of nothing.
    _contentScrollView->setFrame({0, kRowHeight, W, H - kRowHeight});
    // No wider than the view, so this scroll view moves only vertically and sideways movement is
    // left to the inner one.
    _contentScrollView->setContentSize({W, C});
    _pager.placeHints(W, C, kRowHeight);
    // Ends where the locked columns begin. With W 1000, R 80 and L 1500 it is 920 wide over 1500
    // of content, so the left columns can travel 580.
    _horizontalScrollView->setFrame({0, 0, W - R, C});
    _horizontalScrollView->setContentSize({L, C});
    _leftContentView->setFrame({0, Y, L, H - kRowHeight});
    _rightContentView->setFrame({W - R, Y, R, H - kRowHeight});
}

void ZkTradeTableViewEx::_refreshData() {
    for (const auto* table :
         {&_leftHeaderView, &_rightHeaderView, &_leftContentView, &_rightContentView})
        (*table)->reloadData();
}

void ZkTradeTableViewEx::_reloadDataWithAnimatedType(int type) {
    // No animation while the user is dragging the rows, nor for type 0.
    zkgrid::reloadAnimated(*this, "tradeTableReload", type > 0 && !_contentScrollView->isDragging(),
                           [this] { _refreshData(); });
}

void ZkTradeTableViewEx::animationDidStop_finished_context(const std::string&, bool) {
    // Refills the tables once more when the animation ends, whether or not it ran to completion.
    _refreshData();
}

// --- Cells and taps ------------------------------------------------------------------------------

int ZkTradeTableViewEx::tableView_numberOfRowsInSection(pf::TableView& tableView, int) {
    // A header table has its one row even without data; its cell is then loaded with an empty row.
    // The content tables leave out the header row, and the clamp turns the -1 of an empty array
    // into 0.
    if (isHeader(tableView)) return 1;
    return std::max(static_cast<int>(_dataArray.size()) - 1, 0);
}

std::shared_ptr<pf::TableViewCell> ZkTradeTableViewEx::tableView_cellForRowAtIndexPath(
    pf::TableView& tableView, const pf::IndexPath& path) {
    auto cell =
        zkgrid::dequeueCell(tableView, kCellIdentifier,
                            std::static_pointer_cast<ZkGridButtonContainer>(
                                std::static_pointer_cast<ZkTradeTableViewEx>(shared_from_this())),
                            _borderColor);
    // A dequeued cell may come from another row, so its frame, alignment and colour are set afresh
    // each time.
    cell->setFrame({0, 0, tableView.frame().width(), kRowHeight});
    cell->setGridTextAlignment(ZkNewTradeTableCell::kAlignRight);
    cell->setTextColor(pf::Color::black());
    const auto M = static_cast<int32_t>(_gridWidths.size());
    const int32_t K = _rightLockedColumn;
    const auto N = static_cast<int32_t>(_dataArray.size());
    const int32_t r = path.row;
    static const ZkTradeTableRow kNone;
    // Fewer columns than locked ones would make M - K negative and wrap to a huge unsigned count,
    // so no range is worked out.
    if (M < K) return cell;
    const auto unlocked = static_cast<uint32_t>(M - K);
    // An empty row and range are the default, so a path beyond the data loads nothing instead of
    // reading past the array. kNone is static, so the pointer to it stays valid.
    const ZkTradeTableRow* items = &kNone;
    ZkNewTradeTableCell::Range range{0, 0};
    // Table row r holds data row r + 1, because the header is row 0 of the array: content row 2
    // shows _dataArray[3].
    int32_t inRow = r + 1;
    const bool leftSide =
        &tableView == _leftHeaderView.get() || &tableView == _leftContentView.get();
    if (isHeader(tableView)) {
        if (r == 0 && N > 0) {
            // A range is a first column and a count. With 8 columns and 1 locked, the left table
            // takes {0, 7} and the right one {7, 1}; the content rows below are split in the same
            // way, which keeps them aligned with the header.
            items = &_dataArray.front();
            range = leftSide ? ZkNewTradeTableCell::Range{0, unlocked}
                             : ZkNewTradeTableCell::Range{unlocked, static_cast<uint32_t>(K)};
            inRow = 0;
            cell->setGridFont(headerFont());
            cell->setGridTextAlignment(ZkNewTradeTableCell::kAlignCenter);
        }
    } else if (r + 1 < N) {
        items = &_dataArray[static_cast<size_t>(r + 1)];
        range = leftSide ? ZkNewTradeTableCell::Range{0, unlocked}
                         : ZkNewTradeTableCell::Range{unlocked, static_cast<uint32_t>(K)};
        cell->setGridFont(dataFont());
    }
    cell->loadDataFromArray_gridWidths_withRange_inRow_first(*items, _gridWidths, range, inRow,
                                                             r == 0);
    return cell;
}

std::optional<pf::IndexPath> ZkTradeTableViewEx::tableView_willSelectRowAtIndexPath(
    pf::TableView& tableView, const pf::IndexPath& path) {
    // Returning no path, here and at the end, keeps the table from selecting the row itself; the
    // grid's own bar marks it across both tables.
    if (isHeader(tableView)) return std::nullopt;
    const int32_t r = path.row;
    if (r >= 0 && r < static_cast<int32_t>(_dataArray.size()) - 1) highlight(r);
    // The delegate gets the index into _dataArray, header counted, so the first data row is
    // reported as 1.
    if (auto delegate = _delegate.lock()) delegate->tradeTableView_didSelectedAtRow(*this, r + 1);
    return std::nullopt;
}

// Counts from 0 at the first data row, unlike the number given to the delegate: the row reported
// as 3 is marked with 2. The header and rows outside the data are ignored, and the delegate is not
// told.
void ZkTradeTableViewEx::selectAtRow(int32_t row) {
    if (row < 0 || row >= static_cast<int32_t>(_dataArray.size()) - 1) return;
    highlight(row);
}

void ZkTradeTableViewEx::highlight(int32_t row) {
    // The position is in content coordinates, so the bar scrolls with its row: row 2 starts two
    // row heights down.
    zkgrid::markRow(_selectedBackView, {0, row * kRowHeight, frame().width(), kHighlightHeight},
                    _rowSelectionEnable, kHighlightFade);
}

void ZkTradeTableViewEx::gridButtonPress(ZkGridButton& button) {
    // The button carries its own row and column, so no lookup through the cell or table is needed.
    if (auto delegate = _delegate.lock())
        delegate->tradeTableView_button_clickedWithRow_andColumn(*this, button, button.row(),
                                                                 button.col());
}

// --- Scrolling -----------------------------------------------------------------------------------

void ZkTradeTableViewEx::scrollViewWillBeginDragging(pf::ScrollView& scrollView) {
    // Only a vertical drag can ask for another page, so a sideways one never reaches the pager.
    if (&scrollView == _contentScrollView.get() && _pager.multiPages())
        _pager.beginDrag(scrollView);
}

void ZkTradeTableViewEx::scrollViewDidScroll(pf::ScrollView& scrollView) {
    if (&scrollView == _horizontalScrollView.get())
        _headerScrollView->setContentOffset({scrollView.contentOffset().x, 0});
    if (&scrollView != _contentScrollView.get()) return;
    const double W = frame().width();
    const double H = frame().height();
    const double Y = scrollView.contentOffset().y;
    const double R = _rightContentWidth;
    // The two content tables always cover exactly the visible window.
    _leftContentView->setFrame({0, Y, static_cast<double>(_leftContentWidth), H - kRowHeight});
    _rightContentView->setFrame({W - R, Y, R, H - kRowHeight});
    // Moving the frame down by Y cancels the scroll, so the tables stand still on screen, and the
    // equal offset inside them brings up the right rows. At Y 80 each table sits 80 down and draws
    // its content from 80 on. Both values must change together, or the rows would slip against the
    // highlight.
    _leftContentView->setContentOffset({0, Y});
    _rightContentView->setContentOffset({0, Y});
    _pager.scrolled(scrollView);
}

void ZkTradeTableViewEx::scrollViewDidEndDragging_willDecelerate(pf::ScrollView& scrollView,
                                                                 bool decelerate) {
    // The end of a sideways drag is ignored, as its beginning was.
    if (&scrollView != _contentScrollView.get()) return;
    // The delegate is locked for this call only and may be none by now.
    zkgrid::endDrag(_pager, scrollView, decelerate, scrollView.frame().height(), _delegate.lock(),
                    *this);
}
