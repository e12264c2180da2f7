/*
 * Asks the counter once for the credit account's asset summary and shows the answer as a grid
 * under a fixed header row. Making the view builds the grid and then sends the query, whose event
 * id is kept. The network answer is matched against that id, and its rows replace the grid's
 * content; a failure leaves the header alone and opens a message box.
 */
#include "trade/collateral/ZkTradeAccountFundTableView.h"

#include "config/ZkConfigration.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkNetworkManager.h"
#include "trade/packets/ZkMarginDebitPackets.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

const std::vector<std::string> kHeaders = {"现金资产", "还款可用金额", "总市值", "融资市值",
                                           "自有融资市值"};
// Paired with kHeaders by position: the second column, enable_balance, stands under the second
// title. Add, remove or reorder entries in both lists together.
const std::vector<std::string> kColumns = {"fund_asset", "enable_balance", "market_value_all",
                                           "finance_market_value_assure",
                                           "self_market_value_assure"};

}  // namespace

// The listener is removed by raw pointer, so this must happen before the view is gone.
ZkTradeAccountFundTableView::~ZkTradeAccountFundTableView() {
    ZkNetworkController::removeNetworkListener(this);
}

std::shared_ptr<ZkTradeAccountFundTableView> ZkTradeAccountFundTableView::initWithFrame(
    const pf::Rect& frame) {
    auto view = std::make_shared<ZkTradeAccountFundTableView>();
    view->ZkViewPage::setFrame(frame);
    // Leaves a margin of 20 at the sides and 10 above and below: a 660 x 400 frame gives a 620 x
    // 380 grid.
    view->_tableViewEx =
        ZkTradeTableViewEx::initWithFrame({20, 10, frame.size.width - 40, frame.size.height - 20});
    view->_tableViewEx->setDelegate(std::static_pointer_cast<ZkTradeTableDelegate>(view));
    view->_tableViewEx->setRowSelectionEnable(true);
    view->addSubview(view->_tableViewEx);
    // Sent last, because the answer is written into the grid made above.
    view->sendAccountFundRequest();
    return view;
}

ZkTradeTableRow ZkTradeAccountFundTableView::adapterCellDatas_withType(
    const std::vector<std::string>& texts, int32_t type) {
    ZkTradeTableRow row;
    for (const auto& text : texts) row.push_back(ZkTradeTableCellData::withType_title(type, text));
    return row;
}

void ZkTradeAccountFundTableView::sendAccountFundRequest() {
    auto packet = ZkMarginDebitSummaryQuery::init();
    // Without a user model the query still goes out, carrying only the money type.
    auto model = ZkTradeConfigration::sharedManager()->usermodels();
    if (model) {
        model->setLoginInfoToPacket(*packet);
        packet->insertValue_ColumnName(model->account().value_or(""), "fund_account");
        packet->insertValue_ColumnName(model->branchNo().value_or(""), "branch_no");
        packet->insertValue_ColumnName(model->password().value_or(""), "password");
    }
    packet->insertValue_ColumnName("0", "money_type");
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    // The id is kept only when the send succeeded; otherwise no answer is awaited and
    // onNetResponse ignores whatever arrives.
    if (sendRequest_Delegate(event)) awaited_ = event->getEventID();
}

bool ZkTradeAccountFundTableView::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    // Only the answer to the view's own query, a time-out of it included, fills the grid.
    if (!event || !awaited_ || event->getEventID() != *awaited_) return true;
    // Cleared before the answer is read, so a second event with the same id is ignored.
    awaited_.reset();
    ZkTradeTableRows rows;
    rows.reserve(10);
    rows.push_back(adapterCellDatas_withType(kHeaders, ZkTradeTableCellData::kTypeHeader));
    auto answer = ZkMarginDebitSummaryQuery::initWithEvent(*event);
    if (answer->isFailure()) {
        // Replaces the rows of an earlier answer too, so no old figures stay beside the error.
        _tableViewEx->setDataArray(std::move(rows));
        _tableViewEx->reloadData();
        std::string text = answer->getErrorInfo();
        // The answer's own text comes first, then the time-out text, then the general failure
        // text.
        if (event->getErrorNO() == ZkNetworkManager::kErrorTimeOut && text.empty())
            text = kTimeOutText;
        ZkConfigration::MessageBox(text.empty() ? std::string(ZkTradePacket::kFailedAnswerInfo)
                                                : text);
        return true;
    }
    // An answer without rows skips the loop and leaves just the header.
    answer->beforeFirst();
    while (answer->nextRow()) {
        std::vector<std::string> values;
        for (const auto& column : kColumns) values.push_back(answer->getStringValue(column));
        rows.push_back(adapterCellDatas_withType(values, ZkTradeTableCellData::kTypeText));
    }
    _tableViewEx->setDataArray(std::move(rows));
    _tableViewEx->reloadData();
    return true;
}
