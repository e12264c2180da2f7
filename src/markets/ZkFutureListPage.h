#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "markets/ZkMarketListPage.h"
#include "markets/ZkMarketListSupport.h"
#include "widgets/ZkDataPicker.h"

// The contracts of one futures market, ranked by volume or by rise and fall, sixteen rows a
// page: a ranking request, then the contracts' fields, then their realtime records. A picker
// switches among the markets of the exchange the page was made for and the four rankings; a timer
// of `refresh_time` seconds runs the chain again while the page is shown, and between two turns
// the pushes of the rows shown keep them current. Main thread only.
class ZkFutureListPage : public ZkMarketListPage, public ZkDataPickerDelegate {
public:
    static constexpr const char* kClassName = "ZkFutureListPage";
    static constexpr const char* kCreator = "createFutureListPage:";
    static constexpr const char* kParamMarketName = "marketName";
    static constexpr int32_t kRequestCount = 17;
    static constexpr int32_t kPageItemCount = 16;
    static constexpr int32_t kSortVolume = 10171;
    static constexpr int32_t kSortRise = 10057;

    // One entry of the futures market list: exchange and market, names and ids.
    struct MarketEntry {
        std::string firstName;
        std::string firstCode;
        std::string secondName;
        std::string secondCode;
    };

    ZkFutureListPage();
    ~ZkFutureListPage() override;
    static std::shared_ptr<ZkFutureListPage> init();
    static std::shared_ptr<ZkFutureListPage> createFutureListPage(const pf::Value& param);
    std::string className() const override { return kClassName; }

    // The process-wide list of every exchange's markets, built on first use.
    static const std::vector<MarketEntry>& createFutureMarketArray();
    static void resetFutureMarketArrayForTesting();
    // The four ranking choices of the picker's second column.
    static Items rankingItems();

    void setMarketName(const std::string& name);

    void componentDidDisplay() override;
    void componentDidDisappear() override;
    void handleTransition();
    void sendRequest() override;
    void quoteFieldRequest();
    void realTimeDataRequest();
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    void didPageUpInTableView(ZkStockTableView& table) override;
    void didPageDownInTableView(ZkStockTableView& table) override;
    void didClickedChangeBlockButtonInTableHeaderView_event(Header& header,
                                                            const pf::TouchEvent* event) override;

    void dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) override;

    static const std::vector<zkmarkets::Column>& columnTable();

    const std::shared_ptr<ZkDataPicker>& pickerView() const { return _pickerView; }
    int16_t marketType() const { return _marketType; }
    int32_t sortType() const { return _sortType; }
    // The column of the list's sort (volume or rise), which the rows show.
    std::optional<std::string> orderingColumn() const override {
        return columnOfSortType(_sortType);
    }
    int16_t orderType() const { return _orderType; }
    int32_t beginPosition() const { return _beginPosition; }
    int32_t direction() const { return _direction; }
    int32_t currentCount() const { return _currentCount; }
    int32_t quoteGeneralSortEventId() const { return _quoteGeneralSortEventId; }
    int32_t rankingEventId() const { return rankingEventId_; }
    double timeInterval() const { return _timeInterval; }
    bool timerRunning() const { return _timer.running(); }
    // The refresh timer asks again after a missed answer.
    bool asksAgainItself() const override { return timerRunning(); }

protected:
    const std::vector<zkmarkets::Column>& marketColumns() const override { return columnTable(); }
    void didLoadRows() override;

private:
    // Takes a choice: market first, ranking second. False when the items are not of this page.
    bool applyItems(const Items& items);
    void takeRanking(const std::shared_ptr<ZkNetEvent>& event);

    std::shared_ptr<ZkDataPicker> _pickerView;
    int32_t _quoteGeneralSortEventId = 0;
    int32_t rankingEventId_ = 0;
    int32_t _currentCount = 0;
    int32_t _showCount = kRequestCount - 1;
    int16_t _marketType = 0;
    int32_t _sortType = kSortVolume;
    int16_t _orderType = 1;
    zkmarkets::RefreshTimer _timer;
    double _timeInterval = 10;
    int32_t _beginPosition = 0;
    int32_t _pageItemCount = kPageItemCount;
    int32_t _direction = 0;
    // The last choice this page made or confirmed, for when the shared items hold another
    // page's choice.
    Items ownItems_;
};
