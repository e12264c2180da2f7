/*
 * Runs bond repo order entry on the inherited stock order form. The kind in _type picks the hint
 * text and which amount query goes out. A press on confirm reaches _submit, which freezes the form
 * into confirmed_ and shows it for confirmation; sendEntrustRequest then builds the order from
 * that frozen copy, not from the fields. confirming_ and desk_.busy() together keep a second order
 * from starting.
 */
#include "trade/repo/ZkTradeBondsCashPageEx.h"

#include "config/ZkConfigration.h"
#include "net/ZkNetEvent.h"
#include "platform/ui/AlertView.h"
#include "trade/packets/ZkStockOrderPackets.h"
#include "trade/repo/ZkBondsCashRequests.h"

ZkTradeBondsCashPageEx::ZkTradeBondsCashPageEx(const pf::Rect& frame) : ZkStockEntrustPage(frame) {}

std::shared_ptr<ZkTradeBondsCashPageEx> ZkTradeBondsCashPageEx::initWithFrame(
    const pf::Rect& frame) {
    auto page = std::make_shared<ZkTradeBondsCashPageEx>(frame);
    page->build();
    // Set after build(), so this title wins over one given to the button there.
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
    // Reached only once a hint was set, so hint and kind change together or not at all.
    _type = kind;
}

void ZkTradeBondsCashPageEx::sendAvailableRequest(bool report) {
    if (_type == ZkBondsCashRequests::kKindReverseRepo)
        sendBondsCashRequest(report);
    else if (_type == ZkBondsCashRequests::kKindRepo)
        sendBondsEntrustRequest(report);
}

void ZkTradeBondsCashPageEx::sendBondsCashRequest(bool) {
    // The old figure goes before the query leaves, so it cannot stand for a new code while the
    // answer is out.
    _availableVolume = 0;
    const ZkBondsCashRequests::Form form = ZkBondsCashRequests::makeForm(
        amountExchangeType(), _codeField->text(), stockAccountOfForm());
    sendWithSender(
        ZkNetEvent::initWithPacketObject(ZkBondsCashRequests::reverseRepoAmountPacket(form).get()),
        kSenderBuyableSilent);
}

void ZkTradeBondsCashPageEx::sendBondsEntrustRequest(bool) {
    _availableVolume = 0;
    // Unlike the reverse repo query, this one also carries the price.
    const ZkBondsCashRequests::Form form = ZkBondsCashRequests::makeForm(
        amountExchangeType(), _codeField->text(), stockAccountOfForm(), _priceField->text());
    sendWithSender(
        ZkNetEvent::initWithPacketObject(ZkBondsCashRequests::repoAmountPacket(form).get()),
        kSenderSellableSilent);
}

void ZkTradeBondsCashPageEx::sendEntrustRequest() {
    // Asked again here, since time passes between the press and the confirmation.
    if (desk_.busy()) return;
    // No order leaves without a side.
    auto packet = ZkBondsCashRequests::orderPacket(_type, confirmed_);
    if (!packet) {
        ZkConfigration::MessageBox(ZkBondsCashRequests::kTextNoKind);
        return;
    }
    sendSingleOrder(ZkNetEvent::initWithPacketObject(packet.get()),
                    ZkBondsCashRequests::orderTitle(_type, confirmed_));
}

void ZkTradeBondsCashPageEx::componentDidDisappear() {
    ZkStockEntrustPage::componentDidDisappear();
    // Left set, it would make _submit ignore each press after the page returns.
    confirming_ = false;
}

std::string ZkTradeBondsCashPageEx::confirmationMessage() const {
    return "股东账号:" + confirmed_.stockAccount.value_or("") + "\n证券代码:" + confirmed_.code +
           "\n证券名称:" + _nameLabel->text() + "\n融券价格:" + confirmed_.price +
           "\n委托数量:" + confirmed_.amount;
}

void ZkTradeBondsCashPageEx::_submit() {
    // The checks run last, so they are skipped while a confirmation or an order is open.
    if (confirming_ || desk_.busy() || !_generateCheck()) return;
    if (!ZkBondsCashRequests::isKind(_type)) {
        ZkConfigration::MessageBox(ZkBondsCashRequests::kTextNoKind);
        return;
    }
    // What the user confirms is what goes out, whatever the form shows meanwhile.
    confirmed_ = ZkBondsCashRequests::makeForm(amountExchangeType(), _codeField->text(),
                                               stockAccountOfForm(), _priceField->text(),
                                               _volumeField->text(), eligRiskMatchFlag_);
    OrderTicket ticket;
    ticket.account = confirmed_.stockAccount.value_or("");
    ticket.exchangeType = confirmed_.exchangeType;
    ticket.code = confirmed_.code;
    ticket.price = confirmed_.price;
    ticket.prop = entrustPropText();
    ticket.quantity = confirmed_.amount;
    // A false result leaves the next press free.
    confirming_ = confirmOrder(std::move(ticket), confirmationMessage());
}

void ZkTradeBondsCashPageEx::alertView_clickedButtonAtIndex(pf::AlertView& alert, int buttonIndex) {
    // Either button ends the confirmation; alerts with another tag leave the flag alone.
    if (alert.tag() == kTagConfirm) confirming_ = false;
    ZkStockEntrustPage::alertView_clickedButtonAtIndex(alert, buttonIndex);
}
