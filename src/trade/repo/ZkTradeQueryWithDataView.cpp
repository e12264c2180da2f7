/*
 * Shows the rows of a table query, with an optional date bar above and a button for more records
 * below. Every query is sent from _params through the shared ZkTableSearchSupport, and its end
 * comes back through arrayDataCallBack_keyValues or tableQueryDidFail. The first queries ask for
 * kFirstRecords; a full answer brings up the button, and its press raises the number to
 * kMoreRecords for all later queries of the page. That service has one delegate slot, so the page
 * takes it on display and gives it back only while it still holds it.
 */
#include "trade/repo/ZkTradeQueryWithDataView.h"

#include "trade/frame/ZkTradeCommonTableView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "platform/base/Clock.h"
#include "platform/base/Text.h"

namespace {

// Its constructor runs at program start and registers the class, so the page can be created by
// name; nothing else needs to refer to this object.
const ZkComponentClassRegistrar kRegistrar(ZkTradeQueryWithDataView::kClassName,
                                           ZkTradeQueryWithDataView::kCreator,
                                           &ZkTradeQueryWithDataView::createWithParam);

}  // namespace

std::shared_ptr<ZkTradeQueryWithDataView> ZkTradeQueryWithDataView::initPageWithParams_params(
    const pf::Rect& frame, const std::optional<pf::Value::Dictionary>& params) {
    auto page = std::make_shared<ZkTradeQueryWithDataView>(frame);
    // Not part of the constructor: setUp calls shared_from_this(), which throws until a shared_ptr
    // owns the page.
    page->setUp(params);
    return page;
}

std::shared_ptr<ZkTradeQueryWithDataView> ZkTradeQueryWithDataView::createWithParam(
    const pf::Value& param) {
    std::optional<pf::Value::Dictionary> params;
    // Anything but a dictionary counts as no parameters, and setUp then leaves _showDateFlag at
    // its default.
    if (param.isDictionary()) params = param.asDictionary();
    return initPageWithParams_params({}, params);
}

void ZkTradeQueryWithDataView::setUp(const std::optional<pf::Value::Dictionary>& given) {
    const double W = frame().width();
    const double H = frame().height();
    auto self = std::static_pointer_cast<ZkTradeQueryWithDataView>(shared_from_this());

    _tableViewEx = ZkGroupTableView::init();
    _tableViewEx->setFrame({0, 0, W, H});
    _tableViewEx->setDelegate(std::static_pointer_cast<ZkTradeTableDelegate>(self));
    _tableViewEx->setRowSelectionEnable(true);
    addSubview(_tableViewEx);

    pf::Value::Dictionary params = given.value_or(pf::Value::Dictionary{});
    if (given) {
        // Works on the local copy and runs before that copy is moved into _params.
        _showDateFlag = ZkTradeCommonTableView::takeShowDateFlag(params);
    }
    if (_showDateFlag) {
        _dataWidget = ZkTradeQueryDateWidgets::initWithFrame({0, 0, W, kDateBarHeight});
        _dataWidget->setDelegate(std::static_pointer_cast<ZkTradeQueryDateDelegate>(self));
        addSubview(_dataWidget);
        _tableViewEx->setFrame({0, kDateBarHeight, W, std::max(H - kDateBarHeight, 0.0)});
    }

    _pageBtn = pf::Button::buttonWithType(pf::ButtonType::Custom);
    _pageBtn->setBackgroundImage_forState(ZkConfigration::getImgFile("trade/btn_seach_more"),
                                          pf::ControlStateNormal);
    _pageBtn->setTitleColor_forState(pf::Color::black(), pf::ControlStateNormal);
    _pageBtn->titleLabel()->setFont(ZkConfigration::systemFontOfSize(16));
    _pageBtn->setTitle_forState(kMoreTitle, pf::ControlStateNormal);
    // The page owns the button and the button owns the action; a strong pointer in it would keep
    // the page alive for good.
    std::weak_ptr<ZkTradeQueryWithDataView> weak = self;
    _pageBtn->addTarget_action_forControlEvents(
        weak,
        [weak](pf::Control&, const pf::TouchEvent*) {
            if (auto page = weak.lock()) page->requestMore();
        },
        pf::ControlEventTouchUpInside);
    _pageBtn->setHidden(true);
    addSubview(_pageBtn);

    _params = std::move(params);
    // Set after the move, so it replaces a request_num given by the caller.
    _params["request_num"] = pf::Value(std::to_string(kFirstRecords));
    layoutSubviews();
}

// --- Layout --------------------------------------------------------------------------------------

void ZkTradeQueryWithDataView::setFrame(const pf::Rect& frame) {
    ZkViewPage::setFrame(frame);
    layoutSubviews();
}

void ZkTradeQueryWithDataView::layoutSubviews() {
    ZkViewPage::layoutSubviews();
    // A frame can be set before setUp has made the table.
    if (!_tableViewEx) return;
    const double W = frame().width();
    const double H = frame().height();
    const double b = _pageBtnWidth;
    const double width = std::max(W - 40, 0.0);
    // With W 360, H 500, b 40 and no date bar, the grid is {20, 10, 320, 440}; it ends at 450 and
    // the button starts at 451. While the button is hidden b is 0 and the grid takes its room.
    pf::Rect grid{20, 10, width, std::max(H - 20 - b, 0.0)};
    if (_showDateFlag && _dataWidget) {
        _dataWidget->setFrame({20, 10, width, kDateBarHeight});
        const double bar = std::trunc(_dataWidget->frame().height());
        // A bar of height 44 moves the top of the grid to 54 and cuts its height to 396 in the
        // same example, so its bottom stays at 450.
        grid = {20, bar + 10, width, std::max(H - bar - 20 - b, 0.0)};
    }
    _tableViewEx->setFrame(grid);
    if (_pageBtn) _pageBtn->setFrame({grid.x(), grid.y() + grid.height() + 1, grid.width(), b});
    if (_waitActivityIndicatorView)
        _waitActivityIndicatorView->setFrame({(W - 30) / 2, 130, 30, 30});
}

// --- Display -------------------------------------------------------------------------------------

void ZkTradeQueryWithDataView::componentDidDisplay() {
    // Taken before the query goes out, so that the answer finds this page.
    ZkTableSearchSupport::sharedManager()->setDelegate(
        std::static_pointer_cast<TableArrayDataDelegate>(
            std::static_pointer_cast<ZkTradeQueryWithDataView>(shared_from_this())));
    // Each display starts again from the last kDisplayDays days, replacing a range picked on the
    // date bar before. The first day is sent under two names, start_date and begin_date, which
    // must stay equal.
    const std::string begin = getLasNDate(kDisplayDays);
    _params["start_date"] = pf::Value(begin);
    _params["begin_date"] = pf::Value(begin);
    _params["end_date"] = pf::Value(getLasNDate(0));
    sendQuery();
}

void ZkTradeQueryWithDataView::componentDidDisappear() {
    auto service = ZkTableSearchSupport::sharedManager();
    // A page shown meanwhile owns the service now: its delegate slot and its pending query are
    // not this page's to drop.
    if (service->delegate().lock().get() != static_cast<TableArrayDataDelegate*>(this)) return;
    service->setDelegate({});
    service->cancleNetworkListener();
    // The query was just dropped, so no answer will come to stop the indicator.
    stopWaiting();
}

void ZkTradeQueryWithDataView::onQueryButtonClick_endDate(const std::string& begin,
                                                          const std::string& end) {
    _params["start_date"] = pf::Value(begin);
    _params["begin_date"] = pf::Value(begin);
    _params["end_date"] = pf::Value(end);
    sendQuery();
}

void ZkTradeQueryWithDataView::refreshTableDate() {
    sendQuery();
}

void ZkTradeQueryWithDataView::sendQuery() {
    ZkTableSearchSupport::sharedManager()->sendTableListQuery(_params);
}

void ZkTradeQueryWithDataView::setShowErrorLog(bool on) {
    ZkTableSearchSupport::sharedManager()->setShowErrorLog(on);
}

void ZkTradeQueryWithDataView::setRowSelectionEnable(bool on) {
    _tableViewEx->setRowSelectionEnable(on);
}

// --- Answers -------------------------------------------------------------------------------------

void ZkTradeQueryWithDataView::showMoreButton(bool shown) {
    _pageBtn->setHidden(!shown);
    // The layout reads this height, so it has to change before layoutSubviews().
    _pageBtnWidth = shown ? kMoreButtonHeight : 0;
    layoutSubviews();
}

void ZkTradeQueryWithDataView::arrayDataCallBack_keyValues(
    const std::optional<ZkTradeTableRows>& given,
    const std::optional<ZkTableKeyValues>& keyValues) {
    setCellData(keyValues);
    ZkTradeTableRows rows = given.value_or(ZkTradeTableRows{});
    // The first row is the heading, not a record. The empty case is split off because size() - 1
    // would wrap round to a huge number.
    const size_t records = rows.empty() ? 0 : rows.size() - 1;
    if (!_pressPageBtn) {
        const bool more = records == static_cast<size_t>(kFirstRecords);
        showMoreButton(more);
        // A full first answer means there may be more. The last record only serves as that sign
        // and is taken off: if 21 were asked, 22 rows would come and 20 records would be shown.
        if (more) rows.pop_back();
    } else if (records >= static_cast<size_t>(kMoreRecords)) {
        // The counter stops at the number asked: say so rather than pass the list off as whole.
        ZkConfigration::MessageBox(kRecordsLeftOut);
    }
    for (auto& row : rows) {
        if (row.empty()) continue;
        auto& first = row.front();
        if (auto* text = std::get_if<std::string>(&first)) {
            // Only a first cell of exactly 8 UTF-16 units is taken for a date: "12345678" becomes
            // "1234-56-78", and other lengths stay as they came.
            if (pf::text::utf16Length(*text) == 8) *text = changeDateFormat(*text);
        } else if (const auto& cell = std::get<std::shared_ptr<ZkTradeTableCellData>>(first)) {
            if (pf::text::utf16Length(cell->title()) == 8)
                cell->setTitle(changeDateFormat(cell->title()));
        }
    }
    // The rows are handed over after the dates are rewritten, since the table groups by that same
    // column 0.
    _tableViewEx->setDataArray(std::move(rows));
    _tableViewEx->reloadDataWithGroupColumn(0);
    stopWaiting();
}

void ZkTradeQueryWithDataView::tableQueryDidFail(int32_t) {
    // The rows shown belong to the range asked before: an answer that brought none must not
    // leave them standing as the answer to this one.
    setCellData(std::nullopt);
    // After a press on the button it is already hidden, and requestMore lets no second press
    // through.
    if (!_pressPageBtn) showMoreButton(false);
    _tableViewEx->setDataArray({});
    _tableViewEx->reloadDataWithGroupColumn(0);
    stopWaiting();
}

void ZkTradeQueryWithDataView::stopWaiting() {
    // The indicator exists only once more records were asked for.
    if (!_waitActivityIndicatorView) return;
    _waitActivityIndicatorView->stopAnimating();
    _waitActivityIndicatorView->setHidden(true);
}

void ZkTradeQueryWithDataView::requestMore() {
    if (_pressPageBtn) return;
    if (_waitActivityIndicatorView) _waitActivityIndicatorView->removeFromSuperview();
    _waitActivityIndicatorView =
        std::make_shared<pf::ActivityIndicatorView>(pf::ActivityIndicatorViewStyle::Gray);
    addSubview(_waitActivityIndicatorView);
    _waitActivityIndicatorView->setHidden(false);
    _waitActivityIndicatorView->startAnimating();
    _params["request_num"] = pf::Value(std::to_string(kMoreRecords));
    // Must be set before the query goes out: the answer reads it to tell a first list from the
    // longer one.
    _pressPageBtn = true;
    sendQuery();
    // Besides hiding the button this lays the page out, which gives the new indicator its frame.
    showMoreButton(false);
}

void ZkTradeQueryWithDataView::tradeTableView_didSelectedAtRow(pf::View&, int) {}

// --- Dates ---------------------------------------------------------------------------------------

std::string ZkTradeQueryWithDataView::getLasNDate(int32_t n) {
    // Counts back in steps of 86400 seconds from now: n = 0 is today, n = 7 is 604800 seconds ago.
    return pf::text::formatDate(pf::now() - static_cast<double>(n) * 86400.0, "yyyyMMdd");
}

std::string ZkTradeQueryWithDataView::changeDateFormat(const std::string& text) {
    if (text.empty()) return "----";
    // Cuts by position as year, month and day without checking for digits, so the caller has to
    // test the length first.
    return pf::text::utf16Substring(text, 0, 4) + "-" + pf::text::utf16Substring(text, 4, 2) + "-" +
           pf::text::utf16Substring(text, 6, 2);
}
