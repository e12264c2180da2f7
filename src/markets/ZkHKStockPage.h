#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "markets/ZkMarketListPage.h"
#include "markets/ZkMarketListSupport.h"
#include "widgets/ZkDataPicker.h"

// The securities of one Hong Kong market ranked by one quote column, sixteen rows a page, from a
// custom-sort request that a timer of `refresh_time` seconds sends again while the page is shown.
// A picker chooses the market and the ranking; its last market entry, "AH对照", opens the A/H
// comparison page instead. The choice is shared with that page through the stock table
// configuration. After a reconnection the frame runs the page's own ranking, field and realtime
// chain. Main thread only.
class ZkHKStockPage : public ZkSortedMarketListPage, public ZkDataPickerDelegate {
public:
    static constexpr const char* kClassName = "ZkHKStockPage";
    static constexpr const char* kCreator = "createHKStockPage:";
    static constexpr const char* kParamHKMarket = "HKMarket";
    static constexpr int32_t kPageType = 6;
    static constexpr int32_t kRequestCount = 17;
    static constexpr uint32_t kMessageAddPage = 2003;

    ZkHKStockPage();
    ~ZkHKStockPage() override;
    static std::shared_ptr<ZkHKStockPage> init();
    static std::shared_ptr<ZkHKStockPage> createHKStockPage(const pf::Value& param);
    std::string className() const override { return kClassName; }

    void componentDidDisplay() override;
    void componentDidDisappear() override;
    void handleTransition();
    // The page's own chain: ranking, fields, realtime.
    void sendRequest() override;
    void quoteFieldRequest();
    void realTimeDataRequest();
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    void didClickedChangeBlockButtonInTableHeaderView_event(Header& header,
                                                            const pf::TouchEvent* event) override;

    void dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) override;
    bool respondsToSelectRow() const override { return true; }
    void selectRow_dataPicker_didSelectWithItems(int row, ZkDataPicker& picker,
                                                 ZkChoiceGroup& firstColumn) override;
    ZkStockTableConfig::Items focusItemsForDataPicker(ZkDataPicker& picker) override;

    static const std::vector<zkmarkets::Column>& columnTable();

    const std::shared_ptr<ZkDataPicker>& dataPicker() const { return _dataPicker; }
    int16_t orderType() const { return _orderType; }
    int32_t currentCount() const { return _currentCount; }
    int32_t quoteGeneralSortEventId() const { return _quoteGeneralSortEventId; }
    double timeInterval() const { return _timeInterval; }
    bool timerRunning() const { return _timer.running(); }
    // The refresh timer asks again after a missed answer.
    bool asksAgainItself() const override { return timerRunning(); }

protected:
    const std::vector<zkmarkets::Column>& marketColumns() const override { return columnTable(); }
    void takeRealTimeData(const std::vector<std::shared_ptr<ZkRealtimeData>>& records) override;
    void didLoadRows() override;

private:
    void _initDataPicker();
    // Takes a choice in order; true when its market is the A/H entry, which opens that page.
    bool applyItems(const Items& items);
    void openAHPage();
    void takeRanking(const std::shared_ptr<ZkNetEvent>& event);

    std::shared_ptr<ZkChoiceGroup> _sortTypeGroup;
    std::shared_ptr<ZkDataPicker> _dataPicker;
    int32_t _quoteGeneralSortEventId = 0;
    int32_t _requestBegin = 0;
    int32_t _requestCount = kRequestCount;
    int32_t _currentCount = 0;
    int32_t _showCount = kRequestCount - 1;
    int16_t _marketType = 0;
    int32_t _sortType = 0;
    int16_t _orderType = 0;
    zkmarkets::RefreshTimer _timer;
    double _timeInterval = 10;
};
