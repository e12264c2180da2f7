#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "markets/ZkCustomSortDataRequest.h"
#include "markets/ZkMarketListSupport.h"
#include "quotelist/ZkQuoteListPage.h"
#include "widgets/ZkPickerView.h"

// The contracts of one futures market in contract-code order, sixteen rows a page, from the
// page's own custom-sort request, which follows pushes. A picker chooses the exchange and then
// one of its markets; the choice is remembered in the stock table configuration. A tapped row
// opens on the quote page. Main thread only.
class ZkFutureMarketPage : public ZkQuoteListPage,
                           public setTableDataDelegate,
                           public ZkPickerViewDelegate {
public:
    static constexpr const char* kClassName = "ZkFutureMarketPage";
    static constexpr const char* kCreator = "createFutureMarketPage:";
    static constexpr int32_t kPageType = 5;

    ZkFutureMarketPage();
    static std::shared_ptr<ZkFutureMarketPage> init();
    static std::shared_ptr<ZkFutureMarketPage> createFutureMarketPage(const pf::Value& param);
    std::string className() const override { return kClassName; }

    void componentDidDisplay() override;
    void componentDidDisappear() override {}
    void sendRequest() override;

    void setTableData(const std::shared_ptr<ZkTableData>& data) override;
    void reloadTableDataWithCount(uint32_t count) override;

    std::optional<double> tableHeaderView_widthForColumn(ZkTableHeaderView& header,
                                                         uint32_t column) override;
    void tableView_didSelectRowAtIndexPath(pf::TableView& tableView,
                                           const pf::IndexPath& path) override;
    void synchronizeToQuotePageWithIndex(int32_t row) override;

    void didPageUpInTableView(ZkStockTableView& table) override;
    void didPageDownInTableView(ZkStockTableView& table) override;
    void didClickedChangeBlockButtonInTableHeaderView_event(Header& header,
                                                            const pf::TouchEvent* event) override;
    void didSwitchToFullScreen(ZkStockTableView& table) override;
    void didSwitchToHelfScreen(ZkStockTableView& table) override;

    void dataPicker_didSelectWithItemArray(ZkPickerView& picker,
                                           const choiceGroup::Items& items) override;

    const std::shared_ptr<ZkCustomSortDataRequest>& sortDataRequest() const {
        return _sortDataRequest;
    }
    const std::shared_ptr<ZkPickerView>& pickerView() const { return _pickerView; }
    const std::string& captionString() const { return _captionString; }
    int32_t pageNum() const { return _pageNum; }
    int32_t currentSeclected() const { return _currentSeclected; }

    static const std::vector<zkmarkets::Column>& columnTable();

protected:
    const std::vector<Column>& columns() const override;
    bool subscribesToPush() const override { return false; }

private:
    void _initPickerView();
    void focusRememberedExchange();

    std::shared_ptr<ZkCustomSortDataRequest> _sortDataRequest;
    std::shared_ptr<ZkPickerView> _pickerView;
    std::shared_ptr<choiceGroup> _bourseGroup;
    std::vector<std::shared_ptr<choiceGroup>> _SubChoiceGroupArray;
    std::string _captionString;
    int32_t _pageNum = 0;
    int32_t _currentSeclected = 0;
};
