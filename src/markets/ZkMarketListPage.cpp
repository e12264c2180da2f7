/*
 * Joins the general quote list page to the shared zkmarkets helpers, and lets a sort request fill
 * such a list one page at a time. The derived page supplies one column table, from which both the
 * list's columns and the header widths are taken. For a sorted list, setUpSortDataRequest ties the
 * request to the page as its delegate; the outcome comes back through setTableData or
 * tableDataMissed, and a page turn moves the request's begin and sends it again.
 */
#include "markets/ZkMarketListPage.h"

#include "quote/ZkStockStaticInfo.h"
#include "quotelist/ZkStockTableDataModel.h"

ZkMarketListPage::ZkMarketListPage() : ZkQuoteListPage(ZkBusinessTypeMarket) {}

const std::vector<ZkQuoteListPage::Column>& ZkMarketListPage::columns() const {
    // Filled on the first call, because marketColumns is virtual and a derived page's table cannot
    // be reached from the base constructor.
    if (columns_.empty()) columns_ = zkmarkets::listColumns(marketColumns());
    return columns_;
}

std::optional<double> ZkMarketListPage::tableHeaderView_widthForColumn(ZkTableHeaderView& header,
                                                                       uint32_t column) {
    return zkmarkets::widthOfColumn(marketColumns(), header, column);
}

std::shared_ptr<ZkStockStaticInfo> ZkMarketListPage::staticInfoFor(
    const ZkCodeInfo& code, const ZkQuoteFieldAnsData* fields) const {
    return zkmarkets::staticInfoOf(code, fields);
}

void ZkMarketListPage::tableView_didSelectRowAtIndexPath(pf::TableView&,
                                                         const pf::IndexPath& path) {
    takeTappedRow(path.row, _currentSeclected);
}

void ZkMarketListPage::synchronizeToQuotePageWithIndex(int32_t row) {
    openRowInQuotePage(row);
}

void ZkMarketListPage::didSwitchToFullScreen(ZkStockTableView&) {
    showHeaderTitleWithSortState(_captionString, 0);
}

void ZkMarketListPage::didSwitchToHelfScreen(ZkStockTableView& table) {
    didSwitchToFullScreen(table);
}

void ZkSortedMarketListPage::setUpSortDataRequest(int32_t pageType) {
    _sortDataRequest = ZkCustomSortDataRequest::init();
    // The delegate is a shared pointer to this page, so this cannot run in a constructor, where no
    // owner exists yet.
    _sortDataRequest->setDelegate(
        std::dynamic_pointer_cast<setTableDataDelegate>(shared_from_this()));
    _sortDataRequest->setPageType(pageType);
}

// Null data shows an empty list with paging off both ways.
void ZkSortedMarketListPage::setTableData(const std::shared_ptr<ZkTableData>& data) {
    showRows(data ? data->tableDataSource() : ZkTableData::Rows{}, data && data->pageUpEnable(),
             data && data->pageDownEnable(), _currentSeclected);
}

void ZkSortedMarketListPage::tableDataMissed(const ZkNetEvent* errorEvent,
                                             ZkAnswerRetry::Failure failure) {
    if (errorEvent) {
        takeNoAnswer(*errorEvent);
    } else {
        takeFailedAnswer(failure);
    }
}

void ZkSortedMarketListPage::reloadTableDataWithCount(uint32_t count) {
    if (stockTableView_) stockTableView_->reloadAllTableDataWithCount(count);
}

void ZkSortedMarketListPage::didPageDownInTableView(ZkStockTableView&) {
    turnPageAndSend(1);
}

void ZkSortedMarketListPage::didPageUpInTableView(ZkStockTableView&) {
    turnPageAndSend(-1);
}

void ZkSortedMarketListPage::turnPageAndSend(int32_t step) {
    // The old selection belongs to the page being left; setTableData passes this index on, so the
    // new rows start from 0.
    _currentSeclected = 0;
    _sortDataRequest->setRequestBegin(
        static_cast<int16_t>(turnPage(_pageNum, step, _sortDataRequest->showCount())));
    _sortDataRequest->sendRequest();
}
