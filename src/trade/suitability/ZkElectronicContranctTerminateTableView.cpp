/*
 * Shows a table of fund contracts with a button on each row and carries a press through to a
 * termination request. The press copies the row's fund values into members, and a chain of alerts
 * then drives the work, each alert's tag deciding what its dismissal does next. Two pieces of
 * state span the chain: the id of the request still unanswered, and whether this table has blocked
 * the screen. Dismissing the final alert queries the list again, so the table follows the accepted
 * request.
 */
#include "trade/suitability/ZkElectronicContranctTerminateTableView.h"

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkViewController.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "trade/frame/ZkTableSearchSupport.h"
#include "trade/frame/ZkTradeTableCellData.h"
#include "trade/frame/ZkTradeTableViewEx.h"
#include "trade/fund/ZkFundPageAnswers.h"
#include "trade/packets/ZkAgreementPackets.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"

// The table cannot be its alerts' delegate itself; the relay outlives it harmlessly.
class ZkElectronicContranctTerminateTableView::AlertRelay : public pf::AlertViewDelegate {
public:
    explicit AlertRelay(ZkElectronicContranctTerminateTableView* table) : table_(table) {}
    // After detach the pointer is null and a late dismissal does nothing.
    void alertView_didDismissWithButtonIndex(pf::AlertView& alert, int index) override {
        if (table_) table_->alertView_didDismissWithButtonIndex(alert, index);
    }
    void detach() { table_ = nullptr; }

private:
    ZkElectronicContranctTerminateTableView* table_;
};

namespace {

using Table = ZkElectronicContranctTerminateTableView;

// The lambda runs while static objects are initialised, so the class can be created by name
// without any call from elsewhere. The bool only gives the call a place to run.
const bool kRegistered = [] {
    ZkComponentClassTable::addCreator(Table::kClassName, ZkTradeCommonTableViewPage::kCreator,
                                      [](const pf::Value& param) -> std::shared_ptr<pf::Object> {
                                          return Table::createWithParam(param);
                                      });
    return true;
}();

}  // namespace

Table::~ZkElectronicContranctTerminateTableView() {
    // The relay is null when the table was made by its constructor alone and not through
    // initPageWithParams_params.
    if (relay_) relay_->detach();
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

std::shared_ptr<Table> Table::initPageWithParams_params(
    const pf::Rect& frame, const std::optional<pf::Value::Dictionary>& params) {
    auto table = std::make_shared<Table>(frame);
    table->setUp(params);
    // Made after the table because it needs the table's address. It holds a plain pointer, so
    // table and relay do not keep each other alive, and the destructor has to detach it.
    table->relay_ = std::make_shared<AlertRelay>(table.get());
    return table;
}

std::shared_ptr<Table> Table::createWithParam(const pf::Value& param) {
    std::optional<pf::Value::Dictionary> params;
    // A parameter that is not a dictionary counts as no parameter.
    if (param.isDictionary()) params = param.asDictionary();
    return initPageWithParams_params({280, 36, 744, 603}, params);
}

void Table::layoutSubviews() {
    layoutTableInset(20, 10);
}

void Table::componentDidDisplay() {
    auto service = takeTableService();
    service->setShowErrorLog(true);
    service->sendTableListQueryFilter(_params);
}

void Table::componentDidDisappear() {
    ZkTradeCommonTableView::componentDidDisappear();
    // A table that is gone acts on no answer and leaves no screen blocked.
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
    // With no id pending, onNetResponse ignores an answer that still arrives, and a later press
    // can start a new termination.
    pendingEvent_.reset();
    unblock();
}

void Table::refreshTableDate() {
    componentDidDisplay();
}

void Table::arrayDataCallBack_keyValues(const std::optional<ZkTradeTableRows>& given,
                                        const std::optional<ZkTableKeyValues>& keyValues) {
    // Missing rows are treated as an empty list, so the steps below run the same way and the wait
    // indicator is stopped in either case.
    ZkTradeTableRows rows = given.value_or(ZkTradeTableRows{});
    appendButtonColumn(rows, "操作", kButtonTitle, [](size_t) { return true; });
    _tableViewEx->setRightLockedColumn(1);
    // The button column has to be in place by now, because the rows are moved away here.
    showUnpagedRows(std::move(rows));
    setCellData(keyValues);
    stopWaitIndicator();
}

void Table::tradeTableView_button_clickedWithRow_andColumn(pf::View&, pf::Button&, int row, int) {
    const std::optional<size_t> tapped = tappedRecord(row);
    if (!tapped) return;
    const size_t record = *tapped;
    // Looks a value up by column name, then by record. An absent column or one that is too short
    // gives an empty string: record 3 in a column of 3 values fails the range check, since 3 >= 3.
    auto at = [&](const char* name) {
        auto it = (*_cellData)[1].find(name);
        return it == (*_cellData)[1].end() || record >= it->second.size() ? std::string()
                                                                          : it->second[record];
    };
    // Kept in members because the request is built only after one or two alerts have been
    // dismissed, when this call has long returned.
    fundCode_ = at("fund_code");
    fundCompany_ = at("fund_company");
    fundName_ = at("fund_name");
    ofundType_ = at("ofund_type");
    showAlert("提示", kConfirmText, {"确定", "取消"}, kTagConfirm);
}

void Table::showAlert(const std::string& title, const std::string& message,
                      const std::vector<std::string>& buttons, int tag) {
    // The cancel title is left empty and all buttons go in the list, so indexes follow the list:
    // "确定" is 0 and "取消" is 1. The dismissal handler relies on this order.
    auto alert = pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        title, message, relay_, "", buttons);
    alert->setTag(tag);
    alert->show();
}

void Table::unblock() {
    // Takes down only an overlay this table put up, which makes repeated calls harmless. Several
    // paths call it without knowing whether the screen is blocked.
    if (!blocking_) return;
    blocking_ = false;
    ZkViewController::sharedManager()->dismissBlockView();
}

void Table::alertView_didDismissWithButtonIndex(pf::AlertView& alert, int buttonIndex) {
    if (buttonIndex != 0) {
        // Declining the termination prompt gives the screen back; nothing goes out.
        if (alert.tag() == kTagPrompt) unblock();
        return;
    }
    switch (alert.tag()) {
        case kTagConfirm: {
            // A termination already under way is not sent twice.
            if (pendingEvent_) return;
            ZkViewController::sharedManager()->presentBlockView();
            blocking_ = true;
            // A missing key and an empty text are handled alike: no second alert, and the request
            // goes out at once.
            const std::string prompt =
                ZkConfigration::readConfigTextWithKey(kPromptKey).value_or("");
            if (!prompt.empty())
                showAlert("解约协议", prompt, {"确定", "取消"}, kTagPrompt);
            else
                sendAgree_fundCompany(fundCode_, fundCompany_);
            break;
        }
        case kTagPrompt:
            sendAgree_fundCompany(fundCode_, fundCompany_);
            break;
        case kTagResult:
            // The result alert has a single button with index 0, so dismissing it passes the check
            // above and reaches this case.
            refreshTableDate();
            break;
        default:
            break;
    }
}

bool Table::sendAgree_fundCompany(const std::string& fundCode, const std::string& fundCompany) {
    if (pendingEvent_) return false;
    auto packet = ZkTradeEContractsSignPacket::init();
    // Login info goes in before the contract's own columns. Without a user model the packet is
    // built without it.
    if (auto model = ZkTradeConfigration::sharedManager()->usermodels())
        model->setLoginInfoToPacket(*packet);
    packet->setFundCompany(fundCompany);
    packet->setFundCode(fundCode);
    packet->setSignRiskNotice(std::string("1"));
    packet->insertValue_ColumnName("1", "ofcash_status");
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    event->setSenderId(kSenderTerminate);
    // Recorded before sending, so an answer delivered during the send would already find its id.
    pendingEvent_ = event->getEventID();
    if (sendRequest_Delegate(event)) return true;
    // Nothing went out, so no answer will take the overlay down.
    pendingEvent_.reset();
    unblock();
    ZkConfigration::MessageBox(kNotSent);
    return false;
}

bool Table::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    // Answers are matched by event id, not by sender id, so one that belongs to an abandoned
    // request changes nothing.
    if (!event || !pendingEvent_ || event->getEventID() != *pendingEvent_) return true;
    // Cleared before success or failure is known, so either outcome allows the next termination.
    pendingEvent_.reset();
    if (event->getReturnCode() != 0 || event->getErrorNO() != 0) {
        unblock();
        std::string info = event->getErrorInfo();
        ZkConfigration::MessageBox(info.empty() ? std::string(ZkTradePacket::kFailedAnswerInfo)
                                                : info);
        return false;
    }
    if (event->getSenderId() == kSenderTerminate) responseForAgree(event);
    return true;
}

void Table::responseForAgree(const std::shared_ptr<ZkNetEvent>& event) {
    // Comes before the failure check so that both outcomes free the screen. A refusal carried
    // inside the packet gets past the event codes tested in onNetResponse and is caught below.
    unblock();
    auto answer = ZkTradeEContractsSignPacket::initWithEvent(*event);
    if (answer->isFailure()) {
        ZkConfigration::MessageBox(answerFailureText(*answer));
        return;
    }
    showAlert("提示", submittedText("签署请求已提交", firstRowSerial(*answer)), {"确定"},
              kTagResult);
}
