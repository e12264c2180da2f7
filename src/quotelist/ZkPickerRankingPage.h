#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/Timer.h"
#include "quotelist/ZkQuoteListPage.h"
#include "widgets/ZkDataPicker.h"

class ZkChoiceItem;

// What the server-ranked lists share: a picker of market and ranking column, a page of
// `showCount` rows asked one row beyond (that row only tells that a next page follows), paging
// forward and back, a repeating refresh timer while the page is shown, and the caption that
// names the choice. Each list keeps its own request, answer and order arrows. Main thread only.
class ZkPickerRankingPage : public ZkQuoteListPage, public ZkDataPickerDelegate {
public:
    // Each turn of the refresh timer.
    virtual void handleTransition() { sendRequest(); }

    void componentDidDisappear() override;
    void tableView_didSelectRowAtIndexPath(pf::TableView& tableView,
                                           const pf::IndexPath& path) override;
    void didPageUpInTableView(ZkStockTableView& table) override;
    void didPageDownInTableView(ZkStockTableView& table) override;
    void didClickedChangeSortButtonInTableHeaderView_event(Header& header,
                                                           const pf::TouchEvent* event) override;
    void didSwitchToFullScreen(ZkStockTableView& table) override;
    void didSwitchToHelfScreen(ZkStockTableView& table) override;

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
    // The refresh timer asks again after a missed answer.
    bool asksAgainItself() const override { return timerRunning(); }
    // The column of the ranking chosen, when the rows show it.
    std::optional<std::string> orderingColumn() const override;

    // The ranking items of "id-caption-order" entries separated by ",".
    static Items rankingItemsOfText(const std::string& text);
    // The column code of a ranking item: the second "-"-separated part of its value, trimmed.
    static int32_t sortTypeOfValue(const std::string& value);

protected:
    ZkPickerRankingPage(int16_t businessType, int32_t requestCount, double timeInterval);
    ~ZkPickerRankingPage() override;

    virtual void takeMarketItem(const ZkChoiceItem& item) = 0;
    // The caption's arrow for the order in force: 1 ascending, 2 descending, 0 none.
    virtual int32_t sortStateOfOrder() const = 0;
    // The caption always shows the order in force, so that a tap on it reverses that order.
    void cancelSortArrows() override;
    void showOrderOnCaption();

    // A picker with the given caption whose delegate is this page.
    void makeDataPicker(const char* caption);
    // One picker column of the items.
    void addPickerColumn(const Items& items);
    void takeSortItem(const ZkChoiceItem& item);
    // The caption shown and the repeating refresh, started with an immediate turn.
    void showTableAndStartTimer();
    // Starts the period again from now with an immediate request (the paging pulls).
    void restartTimerNow();
    void stopTimer();
    void pageDown();
    void pageUp();
    // Opens the row's security in the quote page and remembers it.
    void showStockOfRow(int32_t row, const std::string& code);
    void popDataPickerAt(const pf::TouchEvent* event);
    // A new choice of market and ranking: the caption, the first page, the first row.
    void takeChoice(const Items& items);
    // Paging on what the last answer tells.
    void updatePaging();

    int32_t generalSortNetID_ = 0;
    int16_t _marketType = 0;
    int32_t _sortType = 0;
    int16_t _orderType = 1;
    int32_t requestBegin_ = 0;
    int32_t requestCount_;
    int32_t currentCount_ = 0;
    int32_t _pageNum = 0;
    int32_t _showCount;
    std::string _marketName;
    std::string _sortName;
    std::string captionString_;
    std::shared_ptr<ZkDataPicker> _dataPicker;
    std::shared_ptr<pf::Timer> _timer;
    double _timeInterval;
    int32_t _lastSelectRow = 0;
    std::string _lastSelectStockCode;
};
