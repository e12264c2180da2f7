#include "trade/frame/ZkTradeTableViewEx.h"

#include <algorithm>
#include <cmath>

#include "config/ZkConfigration.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Animation.h"
#include "widgets/ZkNewTradeTableCell.h"

namespace {

int32_t whole(double v) {
    return static_cast<int32_t>(std::trunc(v));
}

pf::Font headerFont() {
    return pf::Font::fontWithName_size(ZkTradeTableViewEx::kHeaderFont,
                                       ZkTradeTableViewEx::kHeaderFontSize);
}

pf::Font dataFont() {
    return ZkConfigration::systemFontOfSize(ZkTradeTableViewEx::kDataFontSize);
}

// The width an item asks for: header texts in the header font plus 20, data texts in the data
// font plus 4, buttons 64, custom views their width plus 4.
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

}  // namespace

ZkTradeTableViewEx::ZkTradeTableViewEx(const pf::Rect& frame) : pf::View(frame) {}

std::shared_ptr<pf::TableView> ZkTradeTableViewEx::makeTable(pf::View& parent) {
    auto table = std::make_shared<pf::TableView>(pf::Rect{}, pf::TableViewStyle::Plain);
    auto self = std::static_pointer_cast<ZkTradeTableViewEx>(shared_from_this());
    table->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(self));
    table->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
    table->setScrollEnabled(false);
    table->setBackgroundColor(pf::Color::clear());
    table->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    table->setRowHeight(kRowHeight);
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
    grid->_rightContentWidth = kInitialRightWidth;
    grid->_leftContentWidth = whole(W - kInitialRightWidth);
    const double R = grid->_rightContentWidth;
    const double L = grid->_leftContentWidth;
    auto asScrollDelegate = std::static_pointer_cast<pf::ScrollViewDelegate>(
        std::static_pointer_cast<pf::TableViewDelegate>(self));

    grid->_headerImageView = std::make_shared<pf::ImageView>(pf::Rect{0, 0, W, kRowHeight});
    grid->_headerImageView->setImage(ZkConfigration::getImgFile(kHeaderImage));
    grid->addSubview(grid->_headerImageView);

    grid->_headerScrollView = std::make_shared<pf::ScrollView>(pf::Rect{0, 0, W - R, kRowHeight});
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
    grid->built_ = true;
    return grid;
}

void ZkTradeTableViewEx::setHeadBackgroundColor(const pf::Color& color) {
    _headerScrollView->setBackgroundColor(color);
    _rightHeaderView->setBackgroundColor(color);
}

void ZkTradeTableViewEx::setFrame(const pf::Rect& frame) {
    pf::View::setFrame(frame);
    if (!built_) return;
    _headerImageView->setFrame({0, 0, frame.width(), kRowHeight});
    _realignTables();
}

int32_t ZkTradeTableViewEx::column() const {
    return _dataArray.empty() ? 0 : static_cast<int32_t>(_dataArray.front().size());
}

void ZkTradeTableViewEx::setRowSelectionEnable(bool on) {
    _rowSelectionEnable = on;
    _selectedBackView->setHidden(!on);
    if (on) _selectedBackView->setAlpha(1);
}

void ZkTradeTableViewEx::setMultiPages(bool on) {
    _multiPages = on;
    const double W = frame().width();
    if (!on) {
        for (auto* hint : {&_topView, &_bottomView}) {
            if (*hint) (*hint)->removeFromSuperview();
            hint->reset();
        }
        return;
    }
    if (!_topView) {
        _topView = ZkTableHintView::initWithFrame({0, -kRowHeight, W, kRowHeight});
        _topView->setBackgroundColor(pf::Color::clear());
        _topView->setBorderColor(_borderColor);
        _contentScrollView->addSubview(_topView);
    }
    if (!_bottomView) {
        _bottomView = ZkTableHintView::initWithFrame({0, 0, W, kRowHeight});
        _bottomView->setBackgroundColor(pf::Color::clear());
        _bottomView->setType(ZkTableHintView::kTypeBottom);
        _contentScrollView->addSubview(_bottomView);
    }
}

void ZkTradeTableViewEx::reloadData() {
    _calcWidthsFromData();
    _refreshData();
    _reloadDataWithAnimatedType(1);
}

void ZkTradeTableViewEx::setInControl(bool flag) {
    _inControl = flag;
    if (flag || !_multiPages) return;
    if (_topView) _topView->setState(ZkTableHintView::kStatePullDown);
    if (_bottomView) _bottomView->setState(ZkTableHintView::kStatePullDown);
    const pf::EdgeInsets inset = _contentScrollView->contentInset();
    if (inset.top != 0 || inset.left != 0 || inset.bottom != 0 || inset.right != 0) {
        _contentScrollView->setContentInset({0, 0, 0, 0});
        _contentScrollView->setContentOffset({0, 0});
    }
}

// --- Widths and layout ---------------------------------------------------------------------------

void ZkTradeTableViewEx::_calcWidthsFromData() {
    const double W = frame().width();
    const double H = frame().height();
    const auto N = static_cast<int32_t>(_dataArray.size());
    _gridWidths.clear();
    if (N == 0) {
        _leftContentWidth = whole(W);
        _rightContentWidth = 0;
        _contentHeight = whole(H - kRowHeight);
        _realignTables();
        return;
    }
    const size_t columns = _dataArray.front().size();
    if (columns == 0) return;
    int64_t total = 0;
    for (size_t i = 0; i < columns; ++i) {
        int32_t widest = 0;
        for (size_t j = 0; j < _dataArray.size(); ++j) {
            const auto& row = _dataArray[j];
            widest = std::max(widest, itemWidth(i < row.size() ? &row[i] : nullptr, j == 0));
        }
        _gridWidths.push_back(widest);
        total += widest;
    }
    if (static_cast<double>(total) < W) {
        // The columns share out what is left, so that together they fill the grid's width.
        const int32_t e = whole(W - static_cast<double>(total));
        const auto n = static_cast<int32_t>(columns);
        const int32_t q = e / n;
        const int32_t s = e % n;
        for (int32_t i = 0; i < n; ++i) _gridWidths[static_cast<size_t>(i)] += q + (i < s ? 1 : 0);
    }
    _leftContentWidth = 0;
    _rightContentWidth = 0;
    const auto unlocked = static_cast<int64_t>(columns) - _rightLockedColumn;
    for (size_t i = 0; i < columns; ++i) {
        if (static_cast<int64_t>(i) < unlocked) {
            _leftContentWidth += _gridWidths[i];
        } else {
            _rightContentWidth += _gridWidths[i];
        }
    }
    _contentHeight = (N - 1) * static_cast<int32_t>(kRowHeight);
    if (_contentHeight < H - kRowHeight) _contentHeight = whole(H - kRowHeight);
    _realignTables();
}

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
    const double Y = _contentScrollView->contentOffset().y;
    _headerScrollView->setFrame({0, 0, W - R, kRowHeight});
    _headerScrollView->setContentSize({L, kRowHeight});
    _leftHeaderView->setFrame({0, 0, L, kRowHeight});
    _rightHeaderView->setFrame({W - R, 0, R, kRowHeight});
    // The rows take the grid's whole width: a grid made before its owner had a frame (a page
    // created by name, framed afterwards) must not keep a width of nothing.
    _contentScrollView->setFrame({0, kRowHeight, W, H - kRowHeight});
    _contentScrollView->setContentSize({W, C});
    if (_topView) _topView->setFrame({0, -kRowHeight, W, kRowHeight});
    if (_bottomView) _bottomView->setFrame({0, C, W, kRowHeight});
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
    if (type > 0 && !_contentScrollView->isDragging()) {
        pf::Animation::beginAnimations("tradeTableReload");
        std::weak_ptr<ZkTradeTableViewEx> weak =
            std::static_pointer_cast<ZkTradeTableViewEx>(shared_from_this());
        pf::Animation::setAnimationDelegate(weak);
        pf::Animation::setAnimationDidStopCallback(
            [weak](const std::string& id, bool finished, const pf::Value&) {
                if (auto self = weak.lock()) self->animationDidStop_finished_context(id, finished);
            });
        setInControl(false);
        pf::Animation::commitAnimations();
        return;
    }
    setInControl(false);
    _refreshData();
}

void ZkTradeTableViewEx::animationDidStop_finished_context(const std::string&, bool) {
    _refreshData();
}

// --- Cells and taps ------------------------------------------------------------------------------

int ZkTradeTableViewEx::tableView_numberOfRowsInSection(pf::TableView& tableView, int) {
    if (isHeader(tableView)) return 1;
    return std::max(static_cast<int>(_dataArray.size()) - 1, 0);
}

std::shared_ptr<pf::TableViewCell> ZkTradeTableViewEx::tableView_cellForRowAtIndexPath(
    pf::TableView& tableView, const pf::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<ZkNewTradeTableCell>(
        tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) {
        cell = ZkNewTradeTableCell::initWithStyle_reuseIdentifier(pf::TableViewCellStyle::Default,
                                                                  kCellIdentifier);
        cell->setContainer(std::static_pointer_cast<ZkGridButtonContainer>(
            std::static_pointer_cast<ZkTradeTableViewEx>(shared_from_this())));
        cell->setBorderColor(_borderColor);
        cell->setBackgroundColor(pf::Color::clear());
    }
    cell->setFrame({0, 0, tableView.frame().width(), kRowHeight});
    cell->setGridTextAlignment(ZkNewTradeTableCell::kAlignRight);
    cell->setTextColor(pf::Color::black());
    const auto M = static_cast<int32_t>(_gridWidths.size());
    const int32_t K = _rightLockedColumn;
    const auto N = static_cast<int32_t>(_dataArray.size());
    const int32_t r = path.row;
    static const ZkTradeTableRow kNone;
    if (M < K) return cell;
    const auto unlocked = static_cast<uint32_t>(M - K);
    const ZkTradeTableRow* items = &kNone;
    ZkNewTradeTableCell::Range range{0, 0};
    int32_t inRow = r + 1;
    const bool leftSide =
        &tableView == _leftHeaderView.get() || &tableView == _leftContentView.get();
    if (isHeader(tableView)) {
        if (r == 0 && N > 0) {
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
    if (isHeader(tableView)) return std::nullopt;
    const int32_t r = path.row;
    if (r >= 0 && r < static_cast<int32_t>(_dataArray.size()) - 1) highlight(r);
    if (auto delegate = _delegate.lock()) delegate->tradeTableView_didSelectedAtRow(*this, r + 1);
    return std::nullopt;
}

void ZkTradeTableViewEx::selectAtRow(int32_t row) {
    if (row < 0 || row >= static_cast<int32_t>(_dataArray.size()) - 1) return;
    highlight(row);
}

void ZkTradeTableViewEx::highlight(int32_t row) {
    pf::Animation::removeAllAnimations(*_selectedBackView);
    _selectedBackView->setFrame({0, row * kRowHeight, frame().width(), kHighlightHeight});
    _selectedBackView->setHidden(false);
    _selectedBackView->setAlpha(1);
    if (!_rowSelectionEnable) {
        auto view = _selectedBackView;
        pf::Animation::animate(kHighlightFade, [view] { view->setAlpha(0); });
    }
}

void ZkTradeTableViewEx::gridButtonPress(ZkGridButton& button) {
    if (auto delegate = _delegate.lock())
        delegate->tradeTableView_button_clickedWithRow_andColumn(*this, button, button.row(),
                                                                 button.col());
}

// --- Scrolling -----------------------------------------------------------------------------------

void ZkTradeTableViewEx::scrollViewWillBeginDragging(pf::ScrollView& scrollView) {
    if (&scrollView != _contentScrollView.get() || !_multiPages) return;
    if (_topView && _topView->state() == ZkTableHintView::kStateLoading) return;
    _scrollDragBegin = scrollView.contentOffset().y;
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
    _leftContentView->setContentOffset({0, Y});
    _rightContentView->setContentOffset({0, Y});
    if (!_multiPages || !_topView || !_bottomView) return;
    if (_topView->state() != ZkTableHintView::kStateLoading && Y < 0 && !_inControl) {
        if (_pageUpEnable) {
            _topView->countForState(Y);
        } else {
            _topView->setState(ZkTableHintView::kStateFirstPage);
        }
    }
    const double B = Y + scrollView.frame().height();
    if (_bottomView->state() == ZkTableHintView::kStateLoading) return;
    const double C = _bottomView->frame().y();
    if (B > C && !_inControl) {
        if (_pageDownEnable) {
            _bottomView->countForState(B - C);
        } else {
            _bottomView->setState(ZkTableHintView::kStateLastPage);
        }
    }
}

void ZkTradeTableViewEx::scrollViewDidEndDragging_willDecelerate(pf::ScrollView& scrollView,
                                                                 bool decelerate) {
    if (&scrollView != _contentScrollView.get() || !_multiPages || !_topView || !_bottomView)
        return;
    if (!decelerate) return;
    const double Y = scrollView.contentOffset().y;
    _scrollDragEnd = Y;
    const double D = _scrollDragEnd - _scrollDragBegin;
    auto delegate = _delegate.lock();
    if (_bottomView->state() != ZkTableHintView::kStateLoading && D > 0) {
        if (_bottomView->state() == ZkTableHintView::kStateRelease && delegate &&
            delegate->answersScrollToNextPage()) {
            _inControl = true;
            _topView->setState(ZkTableHintView::kStateLoading);
            _bottomView->setState(ZkTableHintView::kStateLoading);
            const double H = scrollView.frame().height();
            const int32_t G = std::max(whole(scrollView.contentSize().height), whole(H));
            scrollView.setContentInset({0, 0, static_cast<double>(whole(Y + H - G)), 0});
            delegate->scrollToNextPage(*this);
        } else {
            _bottomView->setState(ZkTableHintView::kStatePullUp);
        }
        return;
    }
    if (_topView->state() == ZkTableHintView::kStateLoading) return;
    if (_topView->state() == ZkTableHintView::kStateRelease && delegate &&
        delegate->answersScrollToPrePage()) {
        _inControl = true;
        _topView->setState(ZkTableHintView::kStateLoading);
        _bottomView->setState(ZkTableHintView::kStateLoading);
        scrollView.setContentInset({static_cast<double>(-whole(Y)), 0, 0, 0});
        delegate->scrollToPrePage(*this);
    } else {
        _topView->setState(ZkTableHintView::kStatePullDown);
    }
}
