#include "trade/repo/ZkTradeBondsCashPageEx.h"

#include "config/ZkConfigration.h"
#include "net/ZkNetEvent.h"
#include "platform/ui/AlertView.h"
#include "trade/packets/ZkStockOrderPackets.h"
#include "trade/repo/ZkBondsCashRequests.h"

namespace {

std::string accountPart(const std::string& key) {
    const size_t dash = key.find('-');
    if (dash == std::string::npos) return key;
    if (key.find('-', dash + 1) != std::string::npos) return {};
    return key.substr(dash + 1);
}

}  // namespace

ZkTradeBondsCashPageEx::ZkTradeBondsCashPageEx(const pf::Rect& frame) : ZkStockEntrustPage(frame) {}

std::shared_ptr<ZkTradeBondsCashPageEx> ZkTradeBondsCashPageEx::initWithFrame(
    const pf::Rect& frame) {
    auto page = std::make_shared<ZkTradeBondsCashPageEx>(frame);
    page->build();
    page->_confirmButton->setTitle_forState("委托", pf::ControlStateNormal);
    return page;
}

void ZkTradeBondsCashPageEx::setEntrustType(int32_t kind) {
    if (kind == ZkBondsCashRequests::kKindReverseRepo)
        _availableHint->setText("可逆");
    else if (kind == ZkBondsCashRequests::kKindRepo)
        _availableHint->setText("可融");
    else
        return;
    _type = kind;
}

void ZkTradeBondsCashPageEx::sendAvailableRequest(bool report) {
    if (_type == ZkBondsCashRequests::kKindReverseRepo)
        sendBondsCashRequest(report);
    else if (_type == ZkBondsCashRequests::kKindRepo)
        sendBondsEntrustRequest(report);
}

void ZkTradeBondsCashPageEx::sendBondsCashRequest(bool) {
    _availableVolume = 0;
    const ZkBondsCashRequests::Form form = ZkBondsCashRequests::makeForm(
        amountExchangeType(), _codeField->text(), stockAccountOfForm());
    sendWithSender(
        ZkNetEvent::initWithPacketObject(ZkBondsCashRequests::reverseRepoAmountPacket(form).get()),
        kSenderBuyableSilent);
}

void ZkTradeBondsCashPageEx::sendBondsEntrustRequest(bool) {
    _availableVolume = 0;
    const ZkBondsCashRequests::Form form = ZkBondsCashRequests::makeForm(
        amountExchangeType(), _codeField->text(), stockAccountOfForm(), _priceField->text());
    sendWithSender(
        ZkNetEvent::initWithPacketObject(ZkBondsCashRequests::repoAmountPacket(form).get()),
        kSenderSellableSilent);
}

void ZkTradeBondsCashPageEx::sendEntrustRequest() {
    const ZkBondsCashRequests::Form form =
        ZkBondsCashRequests::makeForm(_ticket.exchangeType, _ticket.code, _ticket.account,
                                      _ticket.price, _ticket.quantity, eligRiskMatchFlag_);
    auto packet = ZkBondsCashRequests::orderPacket(_type, form);
    if (!packet) {
        ZkConfigration::MessageBox(ZkBondsCashRequests::kTextNoKind);
        return;
    }
    if (!sendWithSender(ZkNetEvent::initWithPacketObject(packet.get()), kSenderEntrust))
        ZkConfigration::MessageBox("委托未能发出，请检查网络连接");
}

std::string ZkTradeBondsCashPageEx::confirmationMessage() const {
    return "股东账号:" + accountPart(_accountField->text()) + "\n证券代码:" + _codeField->text() +
           "\n证券名称:" + _nameLabel->text() + "\n融券价格:" + _priceField->text() +
           "\n委托数量:" + _volumeField->text();
}

void ZkTradeBondsCashPageEx::_submit() {
    if (confirming_ || !_generateCheck()) return;
    if (!ZkBondsCashRequests::isKind(_type)) {
        ZkConfigration::MessageBox(ZkBondsCashRequests::kTextNoKind);
        return;
    }
    // What the user confirms is what goes out, whatever the form shows meanwhile.
    OrderTicket ticket;
    ticket.account = stockAccountOfForm().value_or("");
    ticket.exchangeType = amountExchangeType();
    ticket.code = _codeField->text();
    ticket.price = _priceField->text();
    ticket.prop = entrustPropText();
    ticket.quantity = _volumeField->text();
    confirming_ = confirmOrder(std::move(ticket), confirmationMessage());
}

void ZkTradeBondsCashPageEx::alertView_clickedButtonAtIndex(pf::AlertView& alert, int buttonIndex) {
    if (alert.tag() == kTagConfirm) confirming_ = false;
    ZkStockEntrustPage::alertView_clickedButtonAtIndex(alert, buttonIndex);
}
