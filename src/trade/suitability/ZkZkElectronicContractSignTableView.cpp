/*
 * Shows a table fed by a table service and reports a pressed row button to a weakly held receiver.
 * Displaying takes the service and sends the query kept in _params. Disappearing lets go of the
 * shared service again. A press gathers the row's values and hands them on, or does nothing once
 * the receiver is gone.
 */
#include "trade/suitability/ZkZkElectronicContractSignTableView.h"

#include "config/ZkConfigration.h"
#include "trade/frame/ZkTableSearchSupport.h"
#include "trade/frame/ZkTradeTableCellData.h"
#include "trade/frame/ZkTradeTableViewEx.h"

std::shared_ptr<ZkZkElectronicContractSignTableView>
ZkZkElectronicContractSignTableView::initEmbeddedPageWithParams_params(
    const pf::Rect& frame, const std::optional<pf::Value::Dictionary>& params) {
    auto table = std::make_shared<ZkZkElectronicContractSignTableView>(frame);
    table->setUp(params);
    table->setShowErrorLog(false);
    return table;
}

void ZkZkElectronicContractSignTableView::componentDidDisplay() {
    auto service = takeTableService();
    service->setShowErrorLog(false);
    service->sendTableListQueryWithOP(_params);
}

void ZkZkElectronicContractSignTableView::componentDidDisappear() {
    auto service = ZkTableSearchSupport::sharedManager();
    // The service is shared, so the table gives up its place as delegate when it leaves the
    // screen.
    service->setDelegate({});
    service->cancleNetworkListener();
}

void ZkZkElectronicContractSignTableView::tradeTableView_button_clickedWithRow_andColumn(
    pf::View&, pf::Button&, int row, int) {
    const std::optional<size_t> tapped = tappedRecord(row);
    if (!tapped) return;
    const size_t record = *tapped;
    std::map<std::string, std::string> contract;
    for (const char* name : {"fund_code", "fund_name", "fund_company", "ofund_type"}) {
        auto it = (*_cellData)[1].find(name);
        // A column may hold fewer values than the record number; it is then left out, not read
        // past its end.
        if (it != (*_cellData)[1].end() && record < it->second.size())
            contract[name] = it->second[record];
    }
    std::array<ZkTableRowColumns, 2> keyValues;
    for (size_t i = 0; i < 2; ++i)
        for (const auto& [column, list] : (*_cellData)[i])
            if (record < list.size()) keyValues[i][column] = list[record];
    if (auto d = ectContractDelegate_.lock()) d->getContent_keyValues(contract, keyValues);
}
