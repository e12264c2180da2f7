#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "markets/ZkMarketListPage.h"
#include "markets/ZkMarketListSupport.h"
#include "widgets/ZkPickerView.h"

// The contracts of one futures market in contract-code order, sixteen rows a page, from the
// page's own custom-sort request; the page follows the pushes of the rows it shows. A picker
// chooses the exchange and then one of its markets; the choice is remembered in the stock table
// configuration. A tapped row opens on the quote page. Main thread only.
class ZkFutureMarketPage : public ZkSortedMarketListPage, public ZkPickerViewDelegate {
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

    void didClickedChangeBlockButtonInTableHeaderView_event(Header& header,
                                                            const pf::TouchEvent* event) override;

    void dataPicker_didSelectWithItemArray(ZkPickerView& picker,
                                           const choiceGroup::Items& items) override;

    const std::shared_ptr<ZkPickerView>& pickerView() const { return _pickerView; }

    static const std::vector<zkmarkets::Column>& columnTable();

protected:
    const std::vector<zkmarkets::Column>& marketColumns() const override { return columnTable(); }

private:
    void _initPickerView();
    void focusRememberedExchange();

    std::shared_ptr<ZkPickerView> _pickerView;
    std::shared_ptr<choiceGroup> _bourseGroup;
    std::vector<std::shared_ptr<choiceGroup>> _SubChoiceGroupArray;
};
