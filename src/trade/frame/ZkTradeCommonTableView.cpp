/*
 * Shows one trade query's answer in a grid and fetches further records, either page by page or
 * through a single "more" button. setUp builds the views and the query parameters in _params,
 * which later refreshes, date changes and page turns edit and send again. Displaying the table
 * claims the delegate slot of the shared table service and sends the query; the answer or failure
 * comes back through that slot. Paged tables keep a list of start positions, one entry per page
 * reached, that must stay in step with _page. The page class at the end wraps one such table in
 * margins and forwards its display events.
 */
#include "trade/frame/ZkTradeCommonTableView.h"

#include <algorithm>
#include <cmath>

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "trade/frame/ZkOrderOutcome.h"

namespace {

// A missing key reads as 0, so callers can't tell it from an explicit 0.
int64_t integerOf(const pf::Value::Dictionary& params, const char* key) {
    auto it = params.find(key);
    return it == params.end() ? 0 : ZkConfigration::integerOfValue(it->second);
}

// The two maps of answer record i.
std::array<ZkTableRowColumns, 2> recordMaps(const ZkTableKeyValues& data, size_t i) {
    // Element 0 is keyed by display title, element 1 by answer column name, as in the source data.
    // A column shorter than i + 1 entries yields an empty text, so the maps have the same keys for
    // any record.
    std::array<ZkTableRowColumns, 2> maps;
    for (size_t m = 0; m < 2; ++m) {
        for (const auto& [key, list] : data[m]) maps[m][key] = i < list.size() ? list[i] : "";
    }
    return maps;
}

// Constructed during static initialization, which hands the page's name and creator to the
// registrar without an explicit call.
const ZkComponentClassRegistrar kRegistrar(ZkTradeCommonTableViewPage::kClassName,
                                           ZkTradeCommonTableViewPage::kCreator,
                                           &ZkTradeCommonTableViewPage::createWithParam);

}  // namespace

// Functions whose answers are paged by a position string. A function not listed here can still be
// paged through setNeedPageForPacket; paged() combines the two.
bool ZkTradeCommonTableView::needPaging(int64_t functionId) {
    switch (functionId) {
        case 652:
        case 653:
        case 714:
        case 715:
        case 716:
        case 727:
        case 6177:
        case 7413:
            return true;
        default:
            return false;
    }
}

// Read from _params at call time, so it is 0, and thus unpaged, until setUp has stored them.
int64_t ZkTradeCommonTableView::functionId() const {
    return integerOf(_params, "functionId");
}

bool ZkTradeCommonTableView::paged() const {
    return needPaging(functionId()) || _needPageForPacket;
}

// Tables must be made here and not by a bare constructor: setUp calls shared_from_this, which
// needs a shared_ptr to own the object already.
std::shared_ptr<ZkTradeCommonTableView> ZkTradeCommonTableView::initPageWithParams_params(
    const pf::Rect& frame, const std::optional<pf::Value::Dictionary>& params) {
    auto table = std::make_shared<ZkTradeCommonTableView>(frame);
    table->setUp(params);
    return table;
}

std::shared_ptr<ZkTradeCommonTableView> ZkTradeCommonTableView::initEmbeddedPageWithParams_params(
    const pf::Rect& frame, const std::optional<pf::Value::Dictionary>& params) {
    auto table = initPageWithParams_params(frame, params);
    // Has to follow the init above, because setUp turns the shared flag on whenever parameters are
    // given.
    ZkTableSearchSupport::sharedManager()->setShowErrorLog(false);
    return table;
}

void ZkTradeCommonTableView::setUp(const std::optional<pf::Value::Dictionary>& given) {
    const double W = frame().width();
    const double H = frame().height();
    auto self = std::static_pointer_cast<ZkTradeCommonTableView>(shared_from_this());
    _tableViewEx = ZkTradeTableViewEx::initWithFrame({0, 0, W, H});
    _tableViewEx->setDelegate(std::static_pointer_cast<ZkTradeTableDelegate>(self));
    _tableViewEx->setRowSelectionEnable(true);
    addSubview(_tableViewEx);

    // Works on a copy, so removing the date flag below leaves the caller's dictionary as it was.
    pf::Value::Dictionary params = given.value_or(pf::Value::Dictionary{});
    if (given) {
        _showDateFlag = takeShowDateFlag(params);
        if (_showDateFlag) {
            _dataWidget = ZkTradeQueryDateWidgets::initWithFrame({0, 0, W, kDateBarHeight});
            _dataWidget->setDelegate(std::static_pointer_cast<ZkTradeQueryDateDelegate>(self));
            addSubview(_dataWidget);
            const pf::Rect g = _tableViewEx->frame();
            _tableViewEx->setFrame({g.x(), kDateBarHeight, g.width(), H - kDateBarHeight});
        }
    }

    _pageBtn = pf::Button::buttonWithType(pf::ButtonType::Custom);
    _pageBtn->setBackgroundImage_forState(ZkConfigration::getImgFile("trade/btn_seach_more"),
                                          pf::ControlStateNormal);
    _pageBtn->setTitle_forState(kMoreTitle, pf::ControlStateNormal);
    _pageBtn->setTitleColor_forState(pf::Color::black(), pf::ControlStateNormal);
    _pageBtn->titleLabel()->setFont(ZkConfigration::systemFontOfSize(16));
    // The table owns the button and the button owns this closure; a strong pointer here would form
    // a cycle and keep the table alive for good.
    std::weak_ptr<ZkTradeCommonTableView> weak = self;
    _pageBtn->addTarget_action_forControlEvents(
        weak,
        [weak](pf::Control&, const pf::TouchEvent*) {
            if (auto table = weak.lock()) table->requestMore();
        },
        pf::ControlEventTouchUpInside);
    _pageBtn->setHidden(true);
    addSubview(_pageBtn);

    // Must be stored before the test below, since functionId() reads _params.
    _params = std::move(params);
    if (needPaging(functionId())) {
        startPaging();
    } else {
        // Replaces any request_num the caller gave: showUnpagedRows compares the answer's size
        // with this same constant to decide whether more records may exist.
        _params["request_num"] = pf::Value(std::to_string(kUnpagedRecords));
    }
    setNeedsLayout();
}

// Puts the grid and the counters at the first page. The empty string is the start position of page
// 0, and both page directions stay off until an answer shows which of them exist.
void ZkTradeCommonTableView::startPaging() {
    _tableViewEx->setMultiPages(true);
    _tableViewEx->setPageUpEnable(false);
    _tableViewEx->setPageDownEnable(false);
    _posStrs = {std::string()};
    _page = 0;
    _reqCount = kPageRecords;
    _recCount = 0;
}

void ZkTradeCommonTableView::setNeedPageForPacket(bool on) {
    if (on == _needPageForPacket) return;
    _needPageForPacket = on;
    // A function that pages by itself was already started in setUp; starting again would throw
    // away its positions and return it to page 0.
    if (!on || needPaging(functionId())) return;
    startPaging();
    _params["request_num"] = pf::Value(std::to_string(kPageRecords));
}

void ZkTradeCommonTableView::layoutSubviews() {
    layoutTableInset(0, 0);
}

// Places the grid inside the margins, below the date bar if there is one, then the button and the
// wait indicator relative to it. Despite its name, _pageBtnWidth is a height: 0 while the button
// is hidden, kMoreButtonHeight while it shows.
void ZkTradeCommonTableView::layoutTableInset(double sides, double ends) {
    const double W = frame().width();
    const double H = frame().height();
    // Nothing can be placed before setUp has created the grid.
    if (!_tableViewEx) return;
    _tableViewEx->setFrame({sides, ends, W - 2 * sides, H - 2 * ends - _pageBtnWidth});
    if (_showDateFlag && _dataWidget) {
        _dataWidget->setFrame({sides, ends, W - 2 * sides, kDateBarHeight});
        _tableViewEx->setFrame(
            {sides, ends + kDateBarHeight, W - 2 * sides, H - 2 * ends - kDateBarHeight});
    }
    const pf::Rect g = _tableViewEx->frame();
    _pageBtn->setFrame({g.x(), g.height() + 1, g.width(), kMoreButtonHeight});
    if (waitActivityIndicatorView) waitActivityIndicatorView->setFrame({(W - 30) / 2, 130, 30, 30});
}

// --- Display -------------------------------------------------------------------------------------

std::shared_ptr<ZkTableSearchSupport> ZkTradeCommonTableView::takeTableService() {
    // The service has one delegate slot, so the last table to call this gets the answers and the
    // table that held it before gets none.
    auto service = ZkTableSearchSupport::sharedManager();
    service->setDelegate(std::static_pointer_cast<TableArrayDataDelegate>(
        std::static_pointer_cast<ZkTradeCommonTableView>(shared_from_this())));
    return service;
}

void ZkTradeCommonTableView::componentDidDisplay() {
    auto service = takeTableService();
    const int64_t fn = functionId();
    // The filter query needs both the flag and one of these two functions; with any other function
    // the flag is ignored and the plain query goes out.
    if (integerOf(_params, "isFilterFlag") == 1 && (fn == 1504 || fn == 713)) {
        service->sendTableListQueryFilter(_params);
    } else {
        service->sendTableListQuery(_params);
    }
    // The capital table shows what the balance bar shows: both are asked together.
    if (fn == 405) zkorder::notifyOrderPlaced(weak_from_this());
}

void ZkTradeCommonTableView::componentDidDisappear() {
    auto service = ZkTableSearchSupport::sharedManager();
    // A table shown meanwhile owns the service now: its delegate slot and its pending query are
    // not this table's to drop.
    if (service->delegate().lock().get() != static_cast<TableArrayDataDelegate*>(this)) return;
    service->setDelegate({});
    service->cancleNetworkListener();
}

// The common way to ask again: paging, "more" and date changes edit _params first and then call
// this. It does not claim the delegate slot, so the answer goes to whichever table holds it.
void ZkTradeCommonTableView::refreshTableDate() {
    ZkTableSearchSupport::sharedManager()->sendTableListQuery(_params);
}

void ZkTradeCommonTableView::setShowErrorLog(bool on) {
    ZkTableSearchSupport::sharedManager()->setShowErrorLog(on);
}

void ZkTradeCommonTableView::setRowSelectionEnable(bool on) {
    _tableViewEx->setRowSelectionEnable(on);
}

// --- Answers -------------------------------------------------------------------------------------

void ZkTradeCommonTableView::arrayDataCallBack_keyValues(
    const std::optional<ZkTradeTableRows>& given,
    const std::optional<ZkTableKeyValues>& keyValues) {
    // The page turn has succeeded, so the saved state must go; otherwise a later failed query
    // would roll back to it.
    pagingBefore_.reset();
    setCellData(keyValues);
    ZkTradeTableRows rows = given.value_or(ZkTradeTableRows{});
    if (paged()) {
        // Row 0 holds the titles. A full answer means a further page: with _reqCount 11, 12 rows
        // give _recCount 11, the last row is dropped and 10 records are shown. An answer without
        // rows counts as 0.
        _recCount = std::max(static_cast<int32_t>(rows.size()) - 1, 0);
        if (_recCount == _reqCount && !rows.empty()) rows.pop_back();
        _tableViewEx->setDataArray(std::move(rows));
        _tableViewEx->reloadData();
        std::string position;
        // The next page starts from the position of the last record shown, not of the dropped one:
        // with _reqCount 11 that is index 9, the tenth record. At least 2 requested records keep
        // the index from going negative, and a column shorter than _reqCount means there is no
        // next page to remember.
        if (keyValues && _reqCount >= 2) {
            const auto& columns = (*keyValues)[1];
            auto it = columns.find(functionId() == 652 ? "vc_position_str" : "position_str");
            if (it == columns.end()) it = columns.find("vc_position_str");
            if (it != columns.end() && static_cast<int32_t>(it->second.size()) == _reqCount)
                position = it->second[static_cast<size_t>(_reqCount - 2)];
        }
        if (!position.empty()) _posStrs.push_back(position);
        _tableViewEx->setPageUpEnable(_page > 0);
        // Also read by scrollToPrePage, to know whether this answer added a start position for a
        // following page.
        _nextPage = _recCount == _reqCount;
        _tableViewEx->setPageDownEnable(_nextPage);
    } else {
        showUnpagedRows(std::move(rows));
    }
    stopWaitIndicator();
}

void ZkTradeCommonTableView::showUnpagedRows(ZkTradeTableRows rows) {
    // After "more" was pressed the answer is shown whole and the button is left alone. Before
    // that, titles plus exactly kUnpagedRecords records means more may exist, so the button
    // appears and the last record is held back.
    if (!pressPageBtn) {
        if (rows.size() == static_cast<size_t>(kUnpagedRecords + 1)) {
            _pageBtn->setHidden(false);
            _pageBtnWidth = static_cast<int32_t>(kMoreButtonHeight);
            rows.pop_back();
        } else {
            _pageBtn->setHidden(true);
            _pageBtnWidth = 0;
        }
        // Applied at once, so the grid's frame follows the new button height before the rows are
        // loaded.
        layoutSubviews();
    }
    _tableViewEx->setDataArray(std::move(rows));
    _tableViewEx->reloadData();
}

void ZkTradeCommonTableView::stopWaitIndicator() {
    // The indicator doesn't exist until requestMore creates it, while answers to other queries end
    // here too.
    if (!waitActivityIndicatorView) return;
    waitActivityIndicatorView->stopAnimating();
    waitActivityIndicatorView->setHidden(true);
}

void ZkTradeCommonTableView::tableQueryDidFail(int32_t) {
    // A failed page leaves what is shown; the position list and page return to what they were
    // before the pull, and the grid takes the next pull again.
    if (pagingBefore_) {
        _page = pagingBefore_->page;
        _posStrs = pagingBefore_->posStrs;
        pagingBefore_.reset();
    }
    _tableViewEx->setInControl(false);
    stopWaitIndicator();
}

// --- Paging --------------------------------------------------------------------------------------

void ZkTradeCommonTableView::getPagingData() {
    // Keeps _page a valid index into a non-empty list. If the last answer brought no position, a
    // pull to the next page is clamped back and the current page is asked again.
    if (_posStrs.empty()) _posStrs.push_back(std::string());
    if (_page >= static_cast<int32_t>(_posStrs.size()))
        _page = static_cast<int32_t>(_posStrs.size()) - 1;
    if (_page < 0) _page = 0;
    const std::string position = _posStrs[static_cast<size_t>(_page)];
    const std::string count = std::to_string(_reqCount > 0 ? _reqCount : kPageRecords);
    // Function 652 takes its position and count under parameter names of its own.
    if (functionId() == 652) {
        _params["vc_position_str"] = pf::Value(position);
        _params["l_request_num"] = pf::Value(count);
    } else {
        _params["position_str"] = pf::Value(position);
        _params["request_num"] = pf::Value(count);
    }
    if (functionId() == 6177) _params["exchange_type"] = pf::Value(std::string("9"));
    refreshTableDate();
}

bool ZkTradeCommonTableView::scrollToNextPage(pf::View&) {
    // Saved before anything changes, so tableQueryDidFail can restore both the page and the
    // positions.
    pagingBefore_ = PagingState{_page, _posStrs};
    _page += 1;
    getPagingData();
    return true;
}

bool ZkTradeCommonTableView::scrollToPrePage(pf::View&) {
    pagingBefore_ = PagingState{_page, _posStrs};
    _page = std::max(_page - 1, 0);
    // Drops the positions that the earlier page's answer will add again. On page 1 of a longer
    // list the positions are "", p1, p2: p2 goes here and p1 below, and the answer for page 0 then
    // appends p1. If page 1 was the last, there is no p2 and one removal is enough. The first
    // entry is never removed.
    if (_posStrs.size() > 1) _posStrs.pop_back();
    if (_nextPage && _posStrs.size() > 1) _posStrs.pop_back();
    getPagingData();
    return true;
}

void ZkTradeCommonTableView::requestMore() {
    waitActivityIndicatorView =
        std::make_shared<pf::ActivityIndicatorView>(pf::ActivityIndicatorViewStyle::Gray);
    addSubview(waitActivityIndicatorView);
    waitActivityIndicatorView->setHidden(false);
    waitActivityIndicatorView->startAnimating();
    // Set before the query goes out, so that its answer is shown whole instead of being cut to the
    // first kUnpagedRecords again.
    pressPageBtn = true;
    _params["request_num"] = pf::Value(std::string(kMoreRecords));
    refreshTableDate();
    _pageBtnWidth = 0;
    _pageBtn->setHidden(true);
    layoutSubviews();
}

void ZkTradeCommonTableView::onQueryButtonClick_endDate(const std::string& begin,
                                                        const std::string& end) {
    // The begin date goes out under two names. The dates stay in _params, so later refreshes and
    // page turns keep the range.
    _params["start_date"] = pf::Value(begin);
    _params["begin_date"] = pf::Value(begin);
    _params["end_date"] = pf::Value(end);
    refreshTableDate();
}

// --- Rows ----------------------------------------------------------------------------------------

int64_t ZkTradeCommonTableView::realRowOf(const ZkTradeTableRow& row) {
    // The first cell may carry "realRow", the record's number in the answer counted from 1. Zero
    // means none is known: an empty row, another kind of cell, a null cell or a missing entry.
    if (row.empty()) return 0;
    const auto* cell = std::get_if<std::shared_ptr<ZkTradeTableCellData>>(&row.front());
    if (!cell || !*cell) return 0;
    auto it = (*cell)->params().find("realRow");
    return it == (*cell)->params().end() ? 0 : ZkConfigration::integerOfValue(it->second);
}

const std::vector<std::string>* ZkTradeCommonTableView::answerColumn(
    const std::optional<ZkTableKeyValues>& keyValues, const char* name) {
    // The pointer refers into keyValues and holds only while that object lives unchanged. Null
    // means no data or no such column.
    if (!keyValues) return nullptr;
    auto it = (*keyValues)[1].find(name);
    return it == (*keyValues)[1].end() ? nullptr : &it->second;
}

size_t ZkTradeCommonTableView::recordOfShownRow(const ZkTradeTableRow& row, size_t position) {
    // Turns a grid row into a zero-based record index. A row at position 2 with realRow 5 is
    // record 4; without realRow it is record 1. The position must be at least 1, since 0 would
    // wrap around.
    const int64_t real = realRowOf(row);
    return real > 0 ? static_cast<size_t>(real - 1) : position - 1;
}

void ZkTradeCommonTableView::appendButtonColumn(ZkTradeTableRows& rows, const std::string& header,
                                                const std::string& button,
                                                const std::function<bool(size_t record)>& open) {
    // Adds one cell to every row, title row included, so the columns stay aligned; a record that
    // open refuses gets a blank custom cell in place of the button. open receives the record's
    // index in the answer, not the grid row, so it can index the answer columns directly.
    for (size_t r = 0; r < rows.size(); ++r) {
        if (r == 0) {
            rows[r].emplace_back(
                ZkTradeTableCellData::withType_title(ZkTradeTableCellData::kTypeHeader, header));
        } else if (open(recordOfShownRow(rows[r], r))) {
            rows[r].emplace_back(
                ZkTradeTableCellData::withType_title(ZkTradeTableCellData::kTypeButton, button));
        } else {
            auto none = ZkTradeTableCellData::init();
            none->setType(ZkTradeTableCellData::kTypeCustomView);
            rows[r].emplace_back(none);
        }
    }
}

std::optional<size_t> ZkTradeCommonTableView::tappedRecord(int row, bool byRealRow) const {
    // Starts from the tapped row and, if asked, prefers the row's own realRow, which matters when
    // a filter left records out. The title row or missing data gives no record. The upper end
    // isn't checked against the columns, so callers must check it before indexing.
    int64_t n = row;
    const auto& rows = _tableViewEx->dataArray();
    if (byRealRow && row >= 0 && static_cast<size_t>(row) < rows.size()) {
        if (const int64_t real = realRowOf(rows[static_cast<size_t>(row)]); real > 0) n = real;
    }
    if (!_cellData || n < 1) return std::nullopt;
    return static_cast<size_t>(n - 1);
}

void ZkTradeCommonTableView::tradeTableView_didSelectedAtRow(pf::View&, int row) {
    if (!_cellData || row < 1) return;
    auto owner = _delegate.lock();
    if (!owner) return;
    // The owner gets the grid's row number, counted from 1, with the maps of the record one below
    // it: row 3 comes with record 2.
    owner->buttonClickedWithRow_atRow_keyValues(
        *this, row, recordMaps(*_cellData, static_cast<size_t>(row - 1)));
}

void ZkTradeCommonTableView::getTableDataWithKey_andValue(const std::string& column,
                                                          const std::string& value) {
    auto owner = _delegate.lock();
    if (!owner) return;
    if (_cellData) {
        auto it = (*_cellData)[1].find(column);
        if (it != (*_cellData)[1].end()) {
            // With duplicates the first match wins. The owner is told the row counted from 1, so a
            // match at index 2 is reported as row 3.
            auto found = std::find(it->second.begin(), it->second.end(), value);
            if (found != it->second.end()) {
                const auto i = static_cast<size_t>(found - it->second.begin());
                owner->getRowData_atRow_keyValues(*this, static_cast<int32_t>(i + 1),
                                                  recordMaps(*_cellData, i));
                return;
            }
        }
    }
    // Reached when there is no data, no such column or no such value; -1 without maps tells the
    // owner that nothing was found.
    owner->getRowData_atRow_keyValues(*this, -1, std::nullopt);
}

// --- The page ------------------------------------------------------------------------------------

pf::Rect ZkTradeCommonTableViewPage::tableFrame(const pf::Rect& bounds) {
    // Margins of 20 at the sides and 10 at top and bottom, cut to whole units: a width of 300.7
    // gives 260. The lower bound of 0 matters for the empty frame createWithParam starts with.
    return {20, 10, std::max(std::trunc(bounds.width() - 40), 0.0),
            std::max(std::trunc(bounds.height() - 20), 0.0)};
}

std::shared_ptr<ZkTradeCommonTableViewPage> ZkTradeCommonTableViewPage::initPageWithParams_params(
    const pf::Rect& frame, const std::optional<pf::Value::Dictionary>& params) {
    auto page = std::make_shared<ZkTradeCommonTableViewPage>(frame);
    page->_detailView = ZkTradeCommonTableView::initPageWithParams_params(
        tableFrame({0, 0, frame.width(), frame.height()}), params);
    page->addSubview(page->_detailView);
    return page;
}

std::shared_ptr<ZkTradeCommonTableViewPage> ZkTradeCommonTableViewPage::createWithParam(
    const pf::Value& param) {
    std::optional<pf::Value::Dictionary> params;
    // Anything but a dictionary makes a table without parameters. The frame is empty at this
    // point; setFrame gives the table its size later.
    if (param.isDictionary()) params = param.asDictionary();
    return initPageWithParams_params({}, params);
}

void ZkTradeCommonTableViewPage::setFrame(const pf::Rect& frame) {
    ZkViewPage::setFrame(frame);
    // The table's frame is in the page's own coordinates, so only the size is passed on, not the
    // page's origin.
    if (_detailView) _detailView->setFrame(tableFrame({0, 0, frame.width(), frame.height()}));
}

void ZkTradeCommonTableViewPage::componentDidDisplay() {
    if (_detailView) _detailView->componentDidDisplay();
}

void ZkTradeCommonTableViewPage::componentDidDisappear() {
    if (_detailView) _detailView->componentDidDisappear();
}

// Besides reading the flag, this turns on the service's shared error display. The flag is erased
// so that it doesn't go out with the query, and its value is read first because erasing
// invalidates the iterator.
bool ZkTradeCommonTableView::takeShowDateFlag(pf::Value::Dictionary& params) {
    auto flag = params.find("showDateFlag");
    const bool shown = flag != params.end() && ZkConfigration::integerOfValue(flag->second) != 0;
    ZkTableSearchSupport::sharedManager()->setShowErrorLog(true);
    params.erase("showDateFlag");
    return shown;
}
