#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "quotelist/ZkPickerRankingPage.h"

class ZkFieldBean;

// The capital-flow ranking: the securities of one market (market 0: the user's own stocks)
// sorted by the server on one DDX column (custom sort 5009), sixteen rows a page, each row
// filled from the answer's own fields. A picker chooses market ("dde_market_type") and column,
// the caption's arrow reverses the order, and a timer of "refresh_time" seconds (10 when not
// positive) asks again while the page is shown; between two turns pushes keep the prices of the
// rows shown current. Main thread only.
class ZkRankingDDEPage : public ZkPickerRankingPage {
public:
    static constexpr const char* kClassName = "ZkRankingDDEPage";
    static constexpr const char* kCreator = "createRankingDDEPage:";
    static constexpr const char* kPickerCaption = "请选择";
    static constexpr const char* kSortColumns =
        "11000-当日DDX-1,11001-3日DDX-0,11002-10日DDX-1,11003-主力净流入-0";
    static constexpr int32_t kRequestCount = 17;
    static constexpr double kDefaultTimeInterval = 10;
    // The fields every request asks for, in order.
    static const std::vector<int32_t>& requestFields();

    ZkRankingDDEPage();
    ~ZkRankingDDEPage() override;
    static std::shared_ptr<ZkRankingDDEPage> init();
    static std::shared_ptr<ZkRankingDDEPage> createRankingDDEPage(const pf::Value& param);
    std::string className() const override { return kClassName; }

    static Items _generalSortCode();
    static Items _generalDdeMarketName();
    // The text read as a hexadecimal number; 0 for text that is none.
    static int32_t hexStringToDecimal(const std::string& text);

    void componentDidDisplay() override;
    void sendRequest() override;
    void sendCustomSortRequest();

    void synchronizeToQuotePageWithIndex(int32_t row) override;
    void tableHeaderView_didClickTitleButtonWithSortState(Header& header, int32_t state) override;
    void dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) override;

    // The row model of one answer row.
    static std::shared_ptr<ZkStockTableDataModel> rowOfBean(const ZkFieldBean& bean);

protected:
    const std::vector<Column>& columns() const override;
    int32_t sortStateOfOrder() const override;
    std::optional<double> tableHeaderView_widthForColumn(ZkTableHeaderView& header,
                                                         uint32_t column) override;
    bool onOtherNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

private:
    void _initDataPicker();
    void takeMarketItem(const ZkChoiceItem& item) override;
};
