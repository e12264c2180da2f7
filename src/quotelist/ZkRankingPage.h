#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Timer.h"
#include "quotelist/ZkQuoteListPage.h"
#include "widgets/ZkDataPicker.h"

// The ranking: the securities of one market in the order of one server-side ranking column
// (the general sort), sixteen rows a page. A picker chooses the market and the ranking, pulling
// the table pages forward and back, tapping the caption reverses the order, and a timer of
// `refresh_time` seconds runs the whole chain again while the page is shown. It never follows
// pushes. Main thread only.
class ZkRankingPage : public ZkQuoteListPage, public ZkDataPickerDelegate {
public:
    static constexpr const char* kClassName = "ZkRankingPage";
    static constexpr const char* kCreator = "createRankingPage:";
    static constexpr const char* kParamMarketType = "sortmartkettype";
    static constexpr const char* kPickerCaption = "请选择";
    static constexpr const char* kAllAShares = "沪深A股";
    static constexpr int16_t kAllASharesType = 0x1301;
    static constexpr int32_t kRequestCount = 17;
    static constexpr int32_t kShowCount = kRequestCount - 1;
    static constexpr double kDefaultTimeInterval = 10;

    ZkRankingPage();
    ~ZkRankingPage() override;
    static std::shared_ptr<ZkRankingPage> init();
    static std::shared_ptr<ZkRankingPage> createRankingPage(const pf::Value& param);
    std::string className() const override { return kClassName; }

    // Replaces the remembered choice by the market of a shortcut code ("60" ... "66", "31";
    // any other number the Shanghai index market) with the rise ranking.
    static void _convertMarketType(const std::string& code);
    // The rankings of `general_sort`, in the order of the list.
    static Items _generalSortCode();
    // "沪深A股" (when the market metadata lists types) and the stock market's security types.
    static Items _generalMarketType();
    // The refresh period of a `refresh_time` value.
    static double timeIntervalOfValue(const std::optional<pf::Value>& value);

    void componentDidDisplay() override;
    void componentDidDisappear() override;
    void sendRequest() override;
    void sendRequestForRankData();
    void handleTransition();

    void tableView_didSelectRowAtIndexPath(pf::TableView& tableView,
                                           const pf::IndexPath& path) override;
    void synchronizeToQuotePageWithIndex(int32_t row) override;

    void didPageUpInTableView(ZkStockTableView& table) override;
    void didPageDownInTableView(ZkStockTableView& table) override;
    void tableHeaderView_didClickTitleButtonWithSortState(Header& header, int32_t state) override;
    void didClickedChangeSortButtonInTableHeaderView_event(Header& header,
                                                           const pf::TouchEvent* event) override;
    void didSwitchToFullScreen(ZkStockTableView& table) override;
    void didSwitchToHelfScreen(ZkStockTableView& table) override;

    void dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) override;

    int32_t generalSortNetID() const { return generalSortNetID_; }
    int16_t marketType() const { return _marketType; }
    int32_t sortType() const { return _sortType; }
    int16_t orderType() const { return _orderType; }
    int32_t requestBegin() const { return requestBegin_; }
    int32_t requestCount() const { return requestCount_; }
    int32_t currentCount() const { return currentCount_; }
    int32_t pageNum() const { return _pageNum; }
    double timeInterval() const { return _timeInterval; }
    const std::string& captionString() const { return captionString_; }
    const std::string& lastSelectStockCode() const { return _lastSelectStockCode; }
    const std::shared_ptr<ZkDataPicker>& dataPicker() const { return _dataPicker; }
    bool timerRunning() const { return _timer && _timer->isValid(); }

protected:
    const std::vector<Column>& columns() const override;
    bool subscribesToPush() const override { return false; }
    bool onOtherNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;
    void takeRealTimeData(const std::vector<std::shared_ptr<ZkRealtimeData>>& records) override;
    void didLoadRows() override;

private:
    void _initDataPicker();
    void takeMarketItem(const ZkChoiceItem& item);
    void takeSortItem(const ZkChoiceItem& item);
    void setHeaderTitle(const std::string& title);
    // Starts the period again from now with an immediate request (the paging pulls).
    void restartTimerNow();
    void stopTimer();

    int32_t generalSortNetID_ = 0;
    int16_t _marketType = 0;
    int32_t _sortType = 0;
    int16_t _orderType = 1;
    int32_t requestBegin_ = 0;
    int32_t requestCount_ = kRequestCount;
    int32_t currentCount_ = 0;
    int32_t _pageNum = 0;
    int32_t _showCount = kShowCount;
    std::string _marketName;
    std::string _sortName;
    std::string captionString_;
    std::shared_ptr<ZkDataPicker> _dataPicker;
    std::shared_ptr<pf::Timer> _timer;
    double _timeInterval = kDefaultTimeInterval;
    int32_t _lastSelectRow = 0;
    std::string _lastSelectStockCode;
};
