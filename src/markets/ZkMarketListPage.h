#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "markets/ZkCustomSortDataRequest.h"
#include "markets/ZkMarketListSupport.h"
#include "quotelist/ZkQuoteListPage.h"

// What the exchange list pages (futures by ranking, futures by code, Hong Kong) share: a market
// list with a column table of its own widths, the caption of its choice on the header, a tapped
// row opened in the quote page, and the pushes of the rows shown. Main thread only.
class ZkMarketListPage : public ZkQuoteListPage {
public:
    ZkMarketListPage();

    std::optional<double> tableHeaderView_widthForColumn(ZkTableHeaderView& header,
                                                         uint32_t column) override;
    void tableView_didSelectRowAtIndexPath(pf::TableView& tableView,
                                           const pf::IndexPath& path) override;
    void synchronizeToQuotePageWithIndex(int32_t row) override;
    void didSwitchToFullScreen(ZkStockTableView& table) override;
    void didSwitchToHelfScreen(ZkStockTableView& table) override;

    const std::string& captionString() const { return _captionString; }
    int32_t currentSeclected() const { return _currentSeclected; }

protected:
    // The page's columns with their widths.
    virtual const std::vector<zkmarkets::Column>& marketColumns() const = 0;
    const std::vector<Column>& columns() const override;
    // With the volume, open interest and previous settlement of the field answer too.
    std::shared_ptr<ZkStockStaticInfo> staticInfoFor(
        const ZkCodeInfo& code, const ZkQuoteFieldAnsData* fields) const override;

    std::string _captionString;
    int32_t _currentSeclected = 0;

private:
    mutable std::vector<Column> columns_;
};

// A market list that its own custom-sort request fills a page at a time. Main thread only.
class ZkSortedMarketListPage : public ZkMarketListPage, public setTableDataDelegate {
public:
    void setTableData(const std::shared_ptr<ZkTableData>& data) override;
    void reloadTableDataWithCount(uint32_t count) override;
    void tableDataMissed(const ZkNetEvent* errorEvent, ZkAnswerRetry::Failure failure) override;
    void didPageUpInTableView(ZkStockTableView& table) override;
    void didPageDownInTableView(ZkStockTableView& table) override;

    const std::shared_ptr<ZkCustomSortDataRequest>& sortDataRequest() const {
        return _sortDataRequest;
    }
    int32_t pageNum() const { return _pageNum; }

protected:
    // The request that fills this page, for pages of this type; the page must be owned.
    void setUpSortDataRequest(int32_t pageType);
    // Its rows are built from the sort answer's own fields: a pushed record without quote data
    // leaves their price.
    bool keepsPriceWithoutQuote() const override { return true; }
    // The column of the request's sort, when the rows show it.
    std::optional<std::string> orderingColumn() const override {
        return _sortDataRequest ? columnOfSortType(_sortDataRequest->sortType()) : std::nullopt;
    }
    // A page up (-1) or down (+1), asked at once.
    void turnPageAndSend(int32_t step);

    std::shared_ptr<ZkCustomSortDataRequest> _sortDataRequest;
    int32_t _pageNum = 0;
};
