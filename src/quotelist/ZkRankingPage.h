#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quotelist/ZkPickerRankingPage.h"

// The ranking: the securities of one market in the order of one server-side ranking column
// (the general sort), sixteen rows a page. A picker chooses the market and the ranking, pulling
// the table pages forward and back, tapping the caption reverses the order, and a timer of
// `refresh_time` seconds runs the whole chain again while the page is shown, for the order;
// between two turns pushes keep the rows shown current. Main thread only.
class ZkRankingPage : public ZkPickerRankingPage {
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
    void sendRequest() override;
    void sendRequestForRankData();

    void synchronizeToQuotePageWithIndex(int32_t row) override;

    void tableHeaderView_didClickTitleButtonWithSortState(Header& header, int32_t state) override;

    void dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) override;

protected:
    const std::vector<Column>& columns() const override;
    int32_t sortStateOfOrder() const override;
    bool onOtherNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;
    void takeRealTimeData(const std::vector<std::shared_ptr<ZkRealtimeData>>& records) override;
    void didLoadRows() override;

private:
    void _initDataPicker();
    void takeMarketItem(const ZkChoiceItem& item) override;
};
