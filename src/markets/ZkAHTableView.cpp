/*
 * Draws one wide table as eight: a header and a body, both cut into a fixed left column, two
 * blocks that scroll sideways and a fixed right column. The four body tables sit in one vertical
 * scroll view, so their rows move together, and a block's sideways offset is copied to its header.
 * reloadTitleData comes first; reloadData then measures the columns, lays out the parts and loads
 * the tables, whose cells read the shared _gridWidths. Pulls past either end go through _pager,
 * which decides whether the delegate is asked for another page.
 */
#include "markets/ZkAHTableView.h"

#include <algorithm>
#include <cmath>

#include "config/ZkConfigration.h"
#include "markets/ZkTradeTableCellEx.h"
#include "platform/base/Text.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Animation.h"
#include "quotelist/ZkStockTableDataModel.h"

namespace {

constexpr const char* kTitleFont = "STHeitiSC-Medium";

// Cuts towards zero: 412.5 gives 412.
int32_t whole(double v) {
    return static_cast<int32_t>(std::trunc(v));
}

}  // namespace

ZkAHTableView::ZkAHTableView(const pf::Rect& frame) : pf::View(frame) {}

ZkAHTableView::~ZkAHTableView() = default;

// The parts are built here and not in the constructor, because the helpers call shared_from_this,
// which needs an owner. Frames are empty until _layoutAllParts at the end; built_ holds that
// method back while the part pointers are still null.
std::shared_ptr<ZkAHTableView> ZkAHTableView::initWithFrame(const pf::Rect& frame) {
    auto grid = std::make_shared<ZkAHTableView>(frame);
    const double W = frame.width();
    const int32_t LF = grid->_leftFixWidth;
    const int32_t RF = grid->_rightFixWidth;
    // The same sum as half(): a grid 1025 wide with fixed columns of 100 gives 412.5, cut to 412,
    // so that captions and separators line up with the blocks.
    const double halfWidth = std::trunc((W - LF - RF) / 2);

    auto titleBackground = std::make_shared<pf::ImageView>(pf::Rect{0, 36, 1034, 44});
    titleBackground->setImage(ZkConfigration::getImgFile("trade/zixun_tabletitle_bgd"));
    grid->addSubview(titleBackground);
    // Set before any table exists, since a cell takes the colour once, when it is made.
    grid->_borderColor = ZkConfigration::uiColorFromString("#C0C0C0");

    grid->_leftFixHeaderTbView = grid->_generateTableView(*grid);
    grid->_leftHeaderCtrlScrView = grid->_generateScrollView(*grid);
    // The header blocks are moved by scrollViewDidScroll alone; a finger on them would part the
    // captions from their columns.
    grid->_leftHeaderCtrlScrView->setScrollEnabled(false);
    grid->_leftHeaderTbView = grid->_generateTableView(*grid->_leftHeaderCtrlScrView);
    grid->_rightHeaderCtrlScrView = grid->_generateScrollView(*grid);
    grid->_rightHeaderCtrlScrView->setScrollEnabled(false);
    grid->_rightHeaderTbView = grid->_generateTableView(*grid->_rightHeaderCtrlScrView);
    grid->_rightFixHeaderTbView = grid->_generateTableView(*grid);
    grid->_contentScrollView = grid->_generateScrollView(*grid);
    // The parents matter: the body tables and their sideways scroll views go inside
    // _contentScrollView, so one vertical offset moves all four.
    grid->_leftFixContentTbView = grid->_generateTableView(*grid->_contentScrollView);
    grid->_leftContentCtrlScrView = grid->_generateScrollView(*grid->_contentScrollView);
    grid->_leftContentCtrlScrView->setShowsHorizontalScrollIndicator(false);
    grid->_leftContentTbView = grid->_generateTableView(*grid->_leftContentCtrlScrView);
    grid->_rightContentCtrlScrView = grid->_generateScrollView(*grid->_contentScrollView);
    grid->_rightContentCtrlScrView->setShowsHorizontalScrollIndicator(false);
    grid->_rightContentTbView = grid->_generateTableView(*grid->_rightContentCtrlScrView);
    grid->_rightFixContentTbView = grid->_generateTableView(*grid->_contentScrollView);

    auto topBar = std::make_shared<pf::ImageView>(pf::Rect{0, 0, 1034, 36});
    topBar->setImage(ZkConfigration::getImgFile("list_top_bgd"));
    grid->addSubview(topBar);
    auto separator = [&](double x) {
        auto view = std::make_shared<pf::ImageView>(pf::Rect{x, 0, 2, 36});
        view->setImage(ZkConfigration::getImgFile("stocktable_vertical_line2"));
        grid->addSubview(view);
        return view;
    };
    // A separator is 2 wide and starts 1 before its border, so it covers the border evenly.
    grid->_leftVerImageView = separator(LF - 1);
    grid->_centerVerImageView = separator(W - RF - halfWidth - 1);
    grid->_rightVerImageView = separator(W - RF - 1);
    auto caption = [&](const char* text, double x) {
        auto label = std::make_shared<pf::Label>(pf::Rect{x, 0, halfWidth, 36});
        label->setText(text);
        label->setTextAlignment(pf::TextAlignment::Center);
        label->setTextColor(pf::Color::white(1));
        label->setBackgroundColor(pf::Color::clear());
        grid->addSubview(label);
    };
    caption("A股", LF);
    caption("H股", W - RF - halfWidth);

    auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
    // Centred in the left fixed column: at a width of 100 the button runs from 20 to 80.
    button->setFrame({static_cast<double>((LF - 60) / 2), 5, 60, 25});
    button->setTitle_forState("切换", pf::ControlStateNormal);
    button->titleLabel()->setFont(ZkConfigration::systemFontOfSize(12));
    button->setBackgroundImage_forState(ZkConfigration::getImgFile("btn_a_selected"),
                                        pf::ControlStateNormal);
    button->setBackgroundImage_forState(ZkConfigration::getImgFile("btn_a"),
                                        pf::ControlStateSelected);
    // The grid owns the button, so the action holds the grid weakly; a strong pointer would keep
    // it alive.
    std::weak_ptr<ZkAHTableView> weak = grid;
    button->addTarget_action_forControlEvents(
        weak,
        [weak](pf::Control& sender, const pf::TouchEvent* event) {
            auto self = weak.lock();
            if (auto* pressed = dynamic_cast<pf::Button*>(&sender); self && pressed)
                self->_buttonPressed_event(*pressed, event);
        },
        pf::ControlEventTouchUpInside);
    grid->addSubview(button);
    grid->changeButton_ = button;
    grid->built_ = true;
    grid->_layoutAllParts();
    return grid;
}

// The grid is delegate and data source of the tables made here and tells them apart by address in
// the callbacks. Scrolling is off because the body tables are laid out at full content height and
// the scroll views around them do the moving.
std::shared_ptr<pf::TableView> ZkAHTableView::_generateTableView(pf::View& parent) {
    auto table = std::make_shared<pf::TableView>(pf::Rect{}, pf::TableViewStyle::Plain);
    table->setBackgroundColor(pf::Color::clear());
    auto self = std::static_pointer_cast<ZkAHTableView>(shared_from_this());
    table->setDelegate(std::static_pointer_cast<pf::TableViewDelegate>(self));
    table->setDataSource(std::static_pointer_cast<pf::TableViewDataSource>(self));
    table->setScrollEnabled(false);
    table->setSeparatorStyle(pf::TableViewCellSeparatorStyle::None);
    parent.addSubview(table);
    return table;
}

std::shared_ptr<pf::ScrollView> ZkAHTableView::_generateScrollView(pf::View& parent) {
    auto scroll = std::make_shared<pf::ScrollView>(pf::Rect{});
    auto self = std::static_pointer_cast<ZkAHTableView>(shared_from_this());
    scroll->setDelegate(std::static_pointer_cast<pf::ScrollViewDelegate>(
        std::static_pointer_cast<pf::TableViewDelegate>(self)));
    scroll->setDirectionalLockEnabled(true);
    scroll->setScrollEnabled(true);
    parent.addSubview(scroll);
    return scroll;
}

// Moves the parts to the new frame but measures nothing; column widths change at the next
// reloadData.
void ZkAHTableView::setFrame(const pf::Rect& frame) {
    pf::View::setFrame(frame);
    _layoutAllParts();
}

// Needs a grid from initWithFrame, as it dereferences the content scroll view. The layout
// afterwards gives the pull hints their place.
void ZkAHTableView::setMultiPages(bool on) {
    _pager.setMultiPages(on, *_contentScrollView, frame().width(), 44, _borderColor);
    if (on) _layoutAllParts();
}

void ZkAHTableView::reloadTitleData(const std::vector<std::string>& descriptors) {
    _colNameDic.clear();
    _titleArray.clear();
    for (size_t i = 0; i < descriptors.size(); ++i) {
        // The whole descriptor is kept for looking up cell values, and the part after the dash
        // becomes the caption: A股-现价 is drawn as 现价. The tables are not reloaded here; that waits
        // for reloadData.
        _colNameDic[static_cast<int32_t>(i)] = descriptors[i];
        // A descriptor without a group is its own caption.
        const auto parts = pf::text::split(descriptors[i], "-");
        _titleArray.push_back(pf::text::trim(parts.size() > 1 ? parts[1] : descriptors[i]));
    }
}

void ZkAHTableView::reloadData(const std::vector<std::shared_ptr<ZkStockTableDataModel>>& rows) {
    _dataArray = rows;
    // The widths have to be known before the tables reload, because the cells are cut by them.
    _calcWidthsFromData();
    _refreshTableData();
    _reloadDataWithAnimatedType(1);
}

void ZkAHTableView::setInControl(bool value) {
    _pager.setInControl(value, *_contentScrollView);
}

void ZkAHTableView::animationDidStop_finished_context(const std::string&, bool) {
    _refreshTableData();
}

int32_t ZkAHTableView::half() const {
    return whole((frame().width() - _leftFixWidth - _rightFixWidth) / 2);
}

int32_t ZkAHTableView::blockCount() const {
    // Ten columns give two blocks of four. The number between the fixed columns should be even, or
    // one column falls outside both blocks.
    const auto n = static_cast<int32_t>(_gridWidths.size());
    return n >= 2 ? (n - 2) / 2 : 0;
}

// --- Widths and layout ---------------------------------------------------------------------------

void ZkAHTableView::_calcWidthsFromData() {
    const double W = frame().width();
    const double H = frame().height();
    const auto r = static_cast<int32_t>(_dataArray.size());
    const auto n = static_cast<int32_t>(_titleArray.size());
    _gridWidths.clear();
    // Without rows the column widths stay empty, so blockCount gives 0 and both blocks have empty
    // column ranges.
    if (r < 1) {
        _leftWidth = whole(W);
        _rightWidth = 0;
        _contentHeight = whole(H - 44);
        _layoutAllParts();
        return;
    }
    if (n == 0) return;
    // The n - 2 below and the ranges picked for cells count on one fixed column at each side.
    for (int32_t i = 0; i < _LeftLockedColumn; ++i) _gridWidths.push_back(_leftFixWidth);
    // Each column as wide as its widest text in the font it is drawn in, caption included, and
    // rounded up: its label is 4 points narrower than the column.
    const pf::Font titleFont = pf::Font::fontWithName_size(kTitleFont, 15);
    const pf::Font valueFont = ZkConfigration::systemFontOfSize(16);
    auto widthOf = [](const std::string& text, const pf::Font& font) {
        return static_cast<int32_t>(std::ceil(pf::textmetrics::sizeWithFont(text, font).width)) + 4;
    };
    for (int32_t c = 1; c <= n - 2; ++c) {
        int32_t widest = widthOf(_titleArray[static_cast<size_t>(c)], titleFont);
        auto it = _colNameDic.find(c);
        if (it != _colNameDic.end()) {
            for (const auto& row : _dataArray) {
                // A row without a value for this column is passed over; the caption's width is the
                // least a column gets.
                if (const auto value = row->getColumnValueByName(it->second))
                    widest = std::max(widest, widthOf(*value, valueFont));
            }
        }
        _gridWidths.push_back(widest);
    }
    for (int32_t i = 0; i < _rightLockedColumn; ++i) _gridWidths.push_back(_rightFixWidth);
    const int32_t h = (n - 2) / 2;
    // A block whose columns fit its half takes the rest of the half among them, so that it shows
    // whole and does not scroll; only a block wider than its half scrolls sideways.
    auto fill = [this](int32_t first, int32_t last) {
        int32_t sum = 0;
        for (int32_t c = first; c <= last; ++c) sum += _gridWidths[static_cast<size_t>(c)];
        const int32_t count = last - first + 1;
        // In a half of 412, columns of 90, 100, 95 and 100 leave 27 spare: 6 for each and one more
        // for the first three, giving 97, 107, 102 and 106. With nothing to spare the sum is
        // returned as it is.
        const int32_t spare = half() - sum;
        if (count > 0 && spare > 0) {
            for (int32_t c = first; c <= last; ++c)
                _gridWidths[static_cast<size_t>(c)] +=
                    spare / count + (c - first < spare % count ? 1 : 0);
            sum += spare;
        }
        return sum;
    };
    _leftWidth = fill(1, h);
    _rightWidth = fill(h + 1, n - 2);
    // Sixteen rows make 704; _layoutAllParts raises a height smaller than the visible one.
    _contentHeight = 44 * r;
    _layoutAllParts();
}

void ZkAHTableView::_layoutAllParts() {
    if (!built_) return;
    const double W = frame().width();
    const double H = frame().height();
    const double LF = _leftFixWidth;
    const double RF = _rightFixWidth;
    const double hw = half();
    // The body is at least as high as the space under the 36 bar and the 44 header: in a grid 639
    // high, five rows make 220 and are raised to 559. This comes before the hints are placed,
    // since they use the height.
    if (_contentHeight < H - 44 - 36) _contentHeight = whole(H - 44 - 36);
    const double ch = _contentHeight;
    _pager.placeHints(W, ch, 44);
    _leftFixHeaderTbView->setFrame({0, 36, LF, 44});
    _leftHeaderCtrlScrView->setFrame({LF, 36, hw, 44});
    // Right parts are measured from the right edge, so a point lost in halving falls between the
    // blocks and not beside the fixed column.
    _rightHeaderCtrlScrView->setFrame({W - RF - hw, 36, hw, 44});
    _rightFixHeaderTbView->setFrame({W - RF, 36, RF, 44});
    _contentScrollView->setFrame({0, 80, W, H - 44 - 36});
    _leftFixContentTbView->setFrame({0, 0, LF, ch});
    _leftContentCtrlScrView->setFrame({LF, 0, hw, ch});
    _rightContentCtrlScrView->setFrame({W - RF - hw, 0, hw, ch});
    _rightFixContentTbView->setFrame({W - RF, 0, RF, ch});
    _configContents();
}

// Sizes what lies inside the scroll views that _layoutAllParts has placed. A block's scroll view
// is half() wide and its content _leftWidth or _rightWidth; the difference is how far it scrolls.
void ZkAHTableView::_configContents() {
    const double W = frame().width();
    const double H = frame().height();
    if (_contentHeight < H - 44 - 36) _contentHeight = whole(H - 44 - 36);
    const double ch = _contentHeight;
    _leftHeaderTbView->setFrame({0, 0, static_cast<double>(_leftWidth), 44});
    _leftHeaderCtrlScrView->setContentSize({static_cast<double>(_leftWidth), 44});
    _rightHeaderTbView->setFrame({0, 0, static_cast<double>(_rightWidth), 44});
    _rightHeaderCtrlScrView->setContentSize({static_cast<double>(_rightWidth), 44});
    // The extra point keeps the content taller than the view even with a single row, so it can
    // still be dragged and a pull can turn the page.
    _contentScrollView->setContentSize({W, ch + 1});
    _leftContentTbView->setFrame({0, 0, static_cast<double>(_leftWidth), ch});
    _leftContentCtrlScrView->setContentSize({static_cast<double>(_leftWidth), ch});
    _rightContentTbView->setFrame({0, 0, static_cast<double>(_rightWidth), ch});
    _rightContentCtrlScrView->setContentSize({static_cast<double>(_rightWidth), ch});
}

void ZkAHTableView::_refreshTableData() {
    // Headers are reloaded with the bodies, since new data changes the widths they share.
    for (const auto* table : {&_leftFixHeaderTbView, &_leftHeaderTbView, &_rightHeaderTbView,
                              &_rightFixHeaderTbView, &_leftFixContentTbView, &_leftContentTbView,
                              &_rightContentTbView, &_rightFixContentTbView})
        (*table)->reloadData();
}

void ZkAHTableView::_reloadDataWithAnimatedType(int) {
    zkgrid::reloadAnimated(*this, "reload", !_contentScrollView->isDragging(),
                           [this] { _refreshTableData(); });
}

void ZkAHTableView::_buttonPressed_event(pf::Button& button, const pf::TouchEvent* event) {
    auto delegate = _delegate.lock();
    if (delegate && delegate->respondsToClickedChangeButton())
        delegate->clickedChangeButton_event(button, event);
}

// --- Tables --------------------------------------------------------------------------------------

int ZkAHTableView::tableView_numberOfRowsInSection(pf::TableView& tableView, int) {
    // A header table has one row, the captions, even when there is no data.
    if (&tableView == _leftFixHeaderTbView.get() || &tableView == _leftHeaderTbView.get() ||
        &tableView == _rightHeaderTbView.get() || &tableView == _rightFixHeaderTbView.get())
        return 1;
    return static_cast<int>(_dataArray.size());
}

std::shared_ptr<pf::TableViewCell> ZkAHTableView::tableView_cellForRowAtIndexPath(
    pf::TableView& tableView, const pf::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<ZkAHTableCell>(
        tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) {
        cell = ZkAHTableCell::initWithStyle_reuseIdentifier(pf::TableViewCellStyle::Default,
                                                            kCellIdentifier);
        cell->setBorderColor(_borderColor);
    }
    // A reused cell keeps its former setup, so frame, alignment, text colour and names are set
    // again here; the border colour stays from its creation.
    cell->setFrame({0, 0, tableView.frame().width(), kRowHeight});
    cell->setGridTextAlignment(1);
    cell->setTextColor(pf::Color::black());
    cell->setColNameDic(_colNameDic);
    const auto n = static_cast<uint32_t>(_gridWidths.size());
    const auto h = static_cast<uint32_t>(blockCount());
    struct Part {
        const pf::TableView* table;
        ZkTradeTableCellEx::Range range;
        bool title;
        bool coloration;
    };
    // Ranges are a first column and a count. With ten columns h is 4, so the left block is {1, 4},
    // the right one {5, 4} and the right fixed column {9, 1}. The n > 0 test keeps the unsigned n
    // - 1 from wrapping round to a huge column number.
    const Part parts[] = {
        {_leftFixHeaderTbView.get(), {0, 1}, true, false},
        {_leftHeaderTbView.get(), {1, h}, true, false},
        {_rightHeaderTbView.get(), {h + 1, h}, true, false},
        {_rightFixHeaderTbView.get(), {n > 0 ? n - 1 : 0, 1}, true, false},
        {_leftFixContentTbView.get(), {0, 1}, false, false},
        {_leftContentTbView.get(), {1, h}, false, true},
        {_rightContentTbView.get(), {h + 1, h}, false, true},
        {_rightFixContentTbView.get(), {n > 0 ? n - 1 : 0, 1}, false, false},
    };
    for (const Part& part : parts) {
        if (part.table != &tableView) continue;
        if (part.title) {
            cell->setGridFont(pf::Font::fontWithName_size(kTitleFont, 15));
            std::vector<ZkGridData> titles(_titleArray.begin(), _titleArray.end());
            cell->loadDataFromArray_gridWidths_withRange_inRow_first(titles, _gridWidths,
                                                                     part.range, 0, true);
        } else if (path.row >= 0 && path.row < static_cast<int>(_dataArray.size())) {
            // Row 0 is the number passed for the captions, so data rows are passed from 1. An
            // index outside the data loads nothing into the cell.
            cell->setGridFont(ZkConfigration::systemFontOfSize(16));
            cell->loadData_gridWidths_withRange_inRow_first_coloration(
                *_dataArray[static_cast<size_t>(path.row)], _gridWidths, part.range, path.row + 1,
                path.row == 0, part.coloration);
        }
        break;
    }
    return cell;
}

// --- Scrolling -----------------------------------------------------------------------------------

void ZkAHTableView::scrollViewWillBeginDragging(pf::ScrollView& scrollView) {
    // The sideways blocks report here too; their drags have no part in page turning.
    if (&scrollView == _contentScrollView.get()) _pager.beginDrag(scrollView);
}

void ZkAHTableView::scrollViewDidScroll(pf::ScrollView& scrollView) {
    if (&scrollView == _leftContentCtrlScrView.get()) {
        // Moving the header may report back to this method, but a header scroll view matches no
        // branch, so the two do not chase each other.
        _leftHeaderCtrlScrView->setContentOffset({scrollView.contentOffset().x, 0});
        return;
    }
    if (&scrollView == _rightContentCtrlScrView.get()) {
        _rightHeaderCtrlScrView->setContentOffset({scrollView.contentOffset().x, 0});
        return;
    }
    if (&scrollView == _contentScrollView.get()) _pager.scrolled(scrollView);
}

void ZkAHTableView::scrollViewDidEndDragging_willDecelerate(pf::ScrollView& scrollView,
                                                            bool decelerate) {
    if (&scrollView != _contentScrollView.get()) return;
    auto delegate = _delegate.lock();
    // With the delegate gone both answers are false; the cases below use delegate without a test
    // and rely on the pager giving None then.
    switch (_pager.endDrag(scrollView, decelerate, frame().height(),
                           delegate && delegate->respondsToScrollToPrePage(),
                           delegate && delegate->respondsToScrollToNextPage())) {
        case zkgrid::Pager::Request::Next:
            delegate->scrollToNextPage();
            break;
        case zkgrid::Pager::Request::Previous:
            delegate->scrollToPrePage();
            break;
        case zkgrid::Pager::Request::None:
            break;
    }
}
