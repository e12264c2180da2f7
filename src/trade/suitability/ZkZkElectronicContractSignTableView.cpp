#include "trade/suitability/ZkZkElectronicContractSignTableView.h"

#include "config/ZkConfigration.h"
#include "trade/frame/ZkTableSearchSupport.h"
#include "trade/frame/ZkTradeTableCellData.h"
#include "trade/frame/ZkTradeTableViewEx.h"

namespace {

int64_t realRowOf(const ZkTradeTableRow& row) {
    if (row.empty()) return 0;
    const auto* cell = std::get_if<std::shared_ptr<ZkTradeTableCellData>>(&row.front());
    if (!cell || !*cell) return 0;
    auto it = (*cell)->params().find("realRow");
    return it == (*cell)->params().end() ? 0 : ZkConfigration::integerOfValue(it->second);
}

}  // namespace

std::shared_ptr<ZkZkElectronicContractSignTableView>
ZkZkElectronicContractSignTableView::initEmbeddedPageWithParams_params(
    const pf::Rect& frame, const std::optional<pf::Value::Dictionary>& params) {
    auto table = std::make_shared<ZkZkElectronicContractSignTableView>(frame);
    table->setUp(params);
    table->setShowErrorLog(false);
    return table;
}

void ZkZkElectronicContractSignTableView::componentDidDisplay() {
    auto service = ZkTableSearchSupport::sharedManager();
    service->setDelegate(std::static_pointer_cast<TableArrayDataDelegate>(
        std::static_pointer_cast<ZkTradeCommonTableView>(shared_from_this())));
    service->setShowErrorLog(false);
    service->sendTableListQueryWithOP(_params);
}

void ZkZkElectronicContractSignTableView::componentDidDisappear() {
    auto service = ZkTableSearchSupport::sharedManager();
    service->setDelegate({});
    service->cancleNetworkListener();
}

void ZkZkElectronicContractSignTableView::tradeTableView_button_clickedWithRow_andColumn(
    pf::View&, pf::Button&, int row, int) {
    int64_t n = row;
    const auto& rows = _tableViewEx->dataArray();
    if (row >= 0 && static_cast<size_t>(row) < rows.size()) {
        if (const int64_t real = realRowOf(rows[static_cast<size_t>(row)]); real > 0) n = real;
    }
    if (!_cellData || n < 1) return;
    const auto record = static_cast<size_t>(n - 1);
    std::map<std::string, std::string> contract;
    for (const char* name : {"fund_code", "fund_name", "fund_company", "ofund_type"}) {
        auto it = (*_cellData)[1].find(name);
        if (it != (*_cellData)[1].end() && record < it->second.size())
            contract[name] = it->second[record];
    }
    std::array<ZkTableRowColumns, 2> keyValues;
    for (size_t i = 0; i < 2; ++i)
        for (const auto& [column, list] : (*_cellData)[i])
            if (record < list.size()) keyValues[i][column] = list[record];
    if (auto d = ectContractDelegate_.lock()) d->getContent_keyValues(contract, keyValues);
}
