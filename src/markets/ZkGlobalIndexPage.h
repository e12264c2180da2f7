#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "markets/ZkMarketListSupport.h"
#include "quotelist/ZkQuoteListPage.h"

class ZkGlobalStockIndexModel;

// The world's stock indexes from the information server, sixteen rows a page in the server's
// order: no push, no timer, no sorting, and a tap only selects the row. Main thread only.
class ZkGlobalIndexPage : public ZkQuoteListPage {
public:
    static constexpr const char* kClassName = "ZkGlobalIndexPage";
    static constexpr const char* kCreator = "createGlobalIndexPage:";
    static constexpr int32_t kRequestCount = 17;

    ZkGlobalIndexPage();
    static std::shared_ptr<ZkGlobalIndexPage> init();
    static std::shared_ptr<ZkGlobalIndexPage> createGlobalIndexPage(const pf::Value& param);
    std::string className() const override { return kClassName; }

    void pageDidResizeWithStatus(int32_t) override {}
    void componentDidDisplay() override;
    void componentDidDisappear() override;
    void sendRequest() override;
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;
    // The model of one answer row of the world index query.
    static std::shared_ptr<ZkGlobalStockIndexModel> modelOfRow(
        class ZkInfoGlobalStockIndexQuery& row);

    std::optional<double> tableHeaderView_widthForColumn(ZkTableHeaderView& header,
                                                         uint32_t column) override;
    void tableView_didSelectRowAtIndexPath(pf::TableView& tableView,
                                           const pf::IndexPath& path) override;
    void didPageUpInTableView(ZkStockTableView& table) override;
    void didPageDownInTableView(ZkStockTableView& table) override;

    static const std::vector<zkmarkets::Column>& columnTable();

    int32_t requestBegin() const { return _requestBegin; }
    int32_t pageNum() const { return _pageNum; }
    int32_t currentCount() const { return _currentCount; }
    int32_t currentSeclected() const { return _currentSeclected; }
    int32_t lastEventId() const { return lastEventId_; }

protected:
    const std::vector<Column>& columns() const override;
    bool subscribesToPush() const override { return false; }

private:
    int32_t _requestBegin = 0;
    int32_t _requestCount = kRequestCount;
    int32_t _showCount = kRequestCount - 1;
    int32_t _currentCount = 0;
    int32_t _pageNum = 0;
    int32_t _currentSeclected = 0;
    int32_t lastEventId_ = 0;
};
