/*
 * Puts a cancel button on the revocable rows of the common trade table and sends the cancel for
 * the row that is tapped. An answer passes through arrayDataCallBack_keyValues into the grid. A
 * tap copies the row's record into chosen_ and raises an alert, and confirming it takes chosen_
 * through submit, which picks the packet by type_, to sendCancel. There desk_ takes over the
 * event, and its busy state guards both the tap and the confirmation. Pages have to come from
 * initPageWithParams_params, which also makes the alert delegate.
 */
#include "trade/etf/ZkEtfPurchaseRevokePage.h"

#include <type_traits>

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkViewController.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "trade/etf/ZkEtfAlertRelay.h"
#include "trade/etf/ZkEtfFormText.h"
#include "trade/packets/ZkEtfPackets.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

// Runs during static initialisation, so the component factory can create the page by its class
// name without any caller including this class. The creator passes a default frame, and
// layoutSubviews places the grid from whatever frame the page has later.
const bool kRegistered = [] {
    ZkComponentClassTable::addCreator(
        ZkEtfPurchaseRevokePage::kClassName, ZkTradeCommonTableViewPage::kCreator,
        [](const pf::Value& param) -> std::shared_ptr<pf::Object> {
            std::optional<pf::Value::Dictionary> params;
            // A param of another kind leaves params without a value instead of being read as a
            // dictionary.
            if (param.isDictionary()) params = param.asDictionary();
            return ZkEtfPurchaseRevokePage::initPageWithParams_params({}, params);
        });
    return true;
}();

// The login fields come from the session's model, when there is one. The columns that identify the
// entrustment are copied by name from the row.
template <class Packet>
std::shared_ptr<ZkNetEvent> cancelOf(const ZkTableRowColumns& row, bool withComponent) {
    auto packet = Packet::init();
    if (auto model = ZkTradeConfigration::sharedManager()->usermodels())
        model->setLoginInfoToPacket(*packet);
    packet->setExchangeType(zketf::columnOf(row, "exchange_type"));
    packet->setStockAccount(zketf::columnOf(row, "stock_account"));
    packet->setStockCode(zketf::columnOf(row, "stock_code"));
    packet->setEtfcodeType(zketf::columnOf(row, "etfcode_type"));
    packet->setEntrustAmount(zketf::columnOf(row, "entrust_amount"));
    packet->setEntrustDate(zketf::columnOf(row, "entrust_date"));
    packet->setEntrustNo(zketf::columnOf(row, "entrust_no"));
    // The test is made at compile time, so the other packet type need not have setComponentCode at
    // all.
    if constexpr (std::is_same_v<Packet, ZkEtfCashPurchaseCancelQuery>) {
        if (withComponent) packet->setComponentCode(zketf::columnOf(row, "component_code"));
    }
    return ZkNetEvent::initWithPacketObject(packet.get());
}

}  // namespace

// Takes the page off the network controller's listeners while its address is still valid.
ZkEtfPurchaseRevokePage::~ZkEtfPurchaseRevokePage() {
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
}

std::shared_ptr<ZkEtfPurchaseRevokePage> ZkEtfPurchaseRevokePage::initPageWithParams_params(
    const pf::Rect& frame, const std::optional<pf::Value::Dictionary>& params) {
    (void)kRegistered;
    auto page = std::make_shared<ZkEtfPurchaseRevokePage>(frame);
    page->setUp(params);
    // The relay needs the shared page, which does not exist yet inside the constructor. A page
    // built directly would have no alert delegate.
    page->alertRelay_ = std::make_shared<ZkEtfAlertRelay<ZkEtfPurchaseRevokePage>>(page);
    return page;
}

void ZkEtfPurchaseRevokePage::arrayDataCallBack_keyValues(
    const std::optional<ZkTradeTableRows>& given,
    const std::optional<ZkTableKeyValues>& keyValues) {
    // A copy, because the button column is added before the base class shows the rows. An answer
    // without rows becomes an empty table.
    ZkTradeTableRows rows = given.value_or(ZkTradeTableRows{});
    const std::vector<std::string>* flags = answerColumn(keyValues, "cancel_flag");
    // The button follows the row's own record, wherever a filtered answer placed it.
    appendButtonColumn(rows, kOperationTitle, kCancelTitle, [flags](size_t record) {
        // Without a cancel_flag column no row is held back. With flags {"1", "0"} record 0 passes,
        // record 1 does not, and record 2, past the end, does not either.
        return !flags || (record < flags->size() && (*flags)[record] == "1");
    });
    _tableViewEx->setRightLockedColumn(1);
    // The grid, its "more" paging and the answer's columns are the common table's.
    ZkTradeCommonTableView::arrayDataCallBack_keyValues(rows, keyValues);
}

void ZkEtfPurchaseRevokePage::tradeTableView_button_clickedWithRow_andColumn(pf::View&, pf::Button&,
                                                                             int row, int) {
    if (desk_.busy()) return;
    const auto& rows = _tableViewEx->dataArray();
    // Row 0 is refused like a row past the end, and _cellData must be there because it is
    // dereferenced below.
    if (row < 1 || static_cast<size_t>(row) >= rows.size() || !_cellData) return;
    const size_t record =
        recordOfShownRow(rows[static_cast<size_t>(row)], static_cast<size_t>(row));
    // Copied now, so the confirmation acts on the tapped values even if the table is refreshed
    // while the alert is open. A column too short for the record gives an empty text.
    for (const auto& [column, list] : (*_cellData)[1])
        chosen_[column] = record < list.size() ? list[record] : std::string();
    // The confirming "确定" is passed as the cancel button, which is why index 0 means yes on
    // dismissal.
    auto alert = pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        "提示", kConfirmText, alertRelay_, "确定", {"取消"});
    alert->setTag(kTagConfirm);
    alert->show();
}

void ZkEtfPurchaseRevokePage::alertView_didDismissWithButtonIndex(pf::AlertView& alert,
                                                                  int buttonIndex) {
    // The desk is asked again because a cancel may have started after the tap that raised this
    // alert.
    if (alert.tag() == kTagConfirm && buttonIndex == 0 && !desk_.busy()) submit(chosen_);
}

void ZkEtfPurchaseRevokePage::submit(const ZkTableRowColumns& row) {
    // Any type other than 0 takes the cash way.
    if (type_ == 0)
        tradeEtfSharePurchaseRevoke(row);
    else
        tradeEtfCashPurchaseRevoke(row);
}

void ZkEtfPurchaseRevokePage::tradeEtfSharePurchaseRevoke(const ZkTableRowColumns& row) {
    sendCancel(cancelOf<ZkEtfCashPurchaseCancelQuery>(row, true), row);
}

void ZkEtfPurchaseRevokePage::tradeEtfCashPurchaseRevoke(const ZkTableRowColumns& row) {
    sendCancel(cancelOf<ZkEtfCashPurchaseCancelPacket>(row, false), row);
}

void ZkEtfPurchaseRevokePage::sendCancel(const std::shared_ptr<ZkNetEvent>& cancel,
                                         const ZkTableRowColumns& row) {
    if (!cancel) return;
    // The callback is handed to the page's own desk, so it holds the page weakly: it neither keeps
    // the page alive nor touches one that is gone.
    std::weak_ptr<ZkEtfPurchaseRevokePage> weak =
        std::static_pointer_cast<ZkEtfPurchaseRevokePage>(shared_from_this());
    zkorder::OrderDesk::Order how;
    // For stock_code "510300" and entrust_no "88" the title reads "撤单 510300 委托编号:88".
    how.title = "撤单 " + zketf::columnOf(row, "stock_code") +
                " 委托编号:" + zketf::columnOf(row, "entrust_no");
    how.askAgain = [weak] {
        if (auto page = weak.lock()) page->refreshTableDate();
    };
    desk_.send(cancel, std::move(how));
}

void ZkEtfPurchaseRevokePage::componentDidDisappear() {
    ZkTradeCommonTableView::componentDidDisappear();
    // A cancel out still ends, told by a notice once the page is gone.
    desk_.leave();
}

void ZkEtfPurchaseRevokePage::refreshTableDate() {
    ZkTableSearchSupport::sharedManager()->sendTableListQueryFilter(_params);
}

void ZkEtfPurchaseRevokePage::layoutSubviews() {
    const double W = frame().width();
    const double H = frame().height();
    if (!_tableViewEx) return;
    // _pageBtnWidth is taken off the height. With a frame of 320 by 400 and a value of 30, the
    // grid is 280 by 350 at (20, 10) and the button starts at y 360, right below it.
    _tableViewEx->setFrame({20, 10, W - 40, H - 20 - _pageBtnWidth});
    const pf::Rect g = _tableViewEx->frame();
    if (_pageBtn) _pageBtn->setFrame({g.x(), g.y() + g.height(), g.width(), kMoreButtonHeight});
}
