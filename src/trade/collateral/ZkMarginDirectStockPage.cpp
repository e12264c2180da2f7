/*
 * Turns the inherited loan form into one that returns shares already held, by dropping its price
 * rows and replacing its quantity query, confirmation and order packet. A typed code leads to a
 * query whose two possible answers both end in responseForReturnable, which sets the returnable
 * figure, returnableKnown_ and the share buttons together. The quantity checks and the share
 * buttons rely on that flag. Confirming freezes the order in confirmed_ and shows it in an alert;
 * sendEntrustRequest then consumes that copy instead of reading the form again.
 */
#include "trade/collateral/ZkMarginDirectStockPage.h"

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "net/ZkNetEvent.h"
#include "platform/base/Text.h"
#include "platform/ui/AlertView.h"
#include "quote/ZkStockBasicInfo.h"
#include "trade/packets/ZkMarginCreditOrderPackets.h"
#include "trade/packets/ZkMarginDebitPackets.h"
#include "trade/packets/ZkMarginRepaymentPackets.h"
#include "trade/session/ZkStockAccountModel.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkTradeSessionStamp.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

// A constant at namespace scope, so the class name is tied to createPage during static
// initialisation, before any page is asked for by name. The value passed to the lambda is ignored.
const ZkComponentClassRegistrar kRegistrar(ZkMarginDirectStockPage::kClassName, "createPage",
                                           [](const pf::Value&) -> std::shared_ptr<pf::Object> {
                                               return std::static_pointer_cast<pf::View>(
                                                   ZkMarginDirectStockPage::createPage());
                                           });

using zktrade::session;

// Accepts one to ten decimal digits: "1200" passes, while "", "-5", "12.5" and an eleven-digit
// number fail. The length limit keeps the value at or below 9,999,999,999, which needs 64 bits but
// cannot overflow them. "0" passes too, so a caller that needs a positive quantity has to test for
// zero itself.
bool wholeShares(const std::string& s) {
    return !s.empty() && s.size() <= 10 && s.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

std::shared_ptr<ZkMarginDirectStockPage> ZkMarginDirectStockPage::createPage() {
    auto page = std::make_shared<ZkMarginDirectStockPage>(ZkTradeFuncPageMaker::detailFrame());
    page->_creditType = 7;
    page->_direction = 0;
    // The build calls have to come before the lines further down, which dereference the fields,
    // hints and buttons without a null check.
    page->build();
    page->buildForm();
    page->buildLoanPage();
    page->setType(7);
    page->setDirection(0);
    // The chosen-contract kind of this page is the fourth flag.
    page->_kindArray = {kKindAuto};
    // The setting is a comma-separated list that must have exactly four parts. "0,0,0,1" adds the
    // chosen-contract kind; "0,0,0,0", "1,1,1" or a missing key leaves the automatic kind alone.
    if (auto way = ZkConfigration::readConfigTextWithKey(kKeyPayBackWay)) {
        auto flags = pf::text::split(*way, ",");
        if (flags.size() == 4 && flags[3] == "1") page->_kindArray.push_back(kKindContract);
    }
    page->_kindField->setText(kKindAuto);
    page->_availableHint->setText("可还数量");
    page->_volumeHint->setText("还券数量");
    page->_volumeField->setPlaceholder("请输入还券数量");
    page->_codeField->setPlaceholder("请输入证券代码");
    page->_confirmButton->setTitle_forState("还券", pf::ControlStateNormal);
    page->_confirmButton->setBackgroundImage_forState(ZkConfigration::getImgFile("trade/btn_sale"),
                                                      pf::ControlStateNormal);
    // There is nothing to take a share of yet; responseForReturnable enables the buttons once a
    // usable figure arrives.
    page->setShareButtonsEnabled(false);
    page->_layoutItems();
    return page;
}

// --- Layout --------------------------------------------------------------------------------------

std::vector<ZkMarginOrderFormPage::FormRow> ZkMarginDirectStockPage::formRows() const {
    // Takes the parent's rows in their order and leaves out the step buttons and the two price
    // rows, so the layout reserves no space for them.
    std::vector<FormRow> rows;
    for (const FormRow& row : ZkMarginLoanPage::formRows()) {
        if (row.kind == FormRow::Kind::Steps) continue;
        // The test for a null hint matters: before the hints are built, _optionHint is null as
        // well, and a row without a hint would compare equal to it and be dropped.
        if (row.hint && (row.hint == _optionHint || row.hint == _priceHint)) continue;
        rows.push_back(row);
    }
    return rows;
}

// The hiding follows the parent's call, so it has the last word on visibility at each new frame.
// The null test lets this run before the widgets exist.
void ZkMarginDirectStockPage::setBottomMiddleFrame(const pf::Rect& frame) {
    ZkMarginLoanPage::setBottomMiddleFrame(frame);
    // No price on a return: its rows stay out of sight.
    for (const std::shared_ptr<pf::View>& view : std::initializer_list<std::shared_ptr<pf::View>>{
             _optionHint, _optionField, _priceHint, _priceField, _valueButton_1, _valueButton_01,
             _valueButton_001, _valueButton001, _valueButton01, _valueButton1})
        if (view) view->setHidden(true);
}

void ZkMarginDirectStockPage::setShareButtonsEnabled(bool on) {
    for (const auto& button : {_button1_2, _button1_3, _button1_4, _button1_1})
        if (button) button->setEnabled(on);
}

// --- The returnable quantity ---------------------------------------------------------------------

void ZkMarginDirectStockPage::sendAvailableRequest(bool flag) {
    // Without a code there is nothing to ask. The flag changes the sender id alone: the packet is
    // the same either way, and both answers are read by responseForReturnable.
    if (_codeField->text().empty()) return;
    auto packet = ZkMarginSloEntrustCodePacket::init();
    auto model = session();
    if (model) model->setLoginInfoToPacket(*packet);
    auto put = [&](const char* column, const std::string& value) {
        packet->insertValue_ColumnName(value, column);
    };
    put("client_id", model ? model->clientID().value_or("") : std::string());
    put("stock_account", _accountModel ? _accountModel->stockAccount() : std::string());
    // With no account chosen, the exchange comes from the form's own query setting and the stock
    // account goes out empty.
    put("exchange_type",
        _accountModel ? _accountModel->exchangeType().value_or("") : queryExchangeType());
    put("entrust_prop", "0");
    put("stock_code", _codeField->text());
    put("entrust_safety", "1");
    sendForm(ZkNetEvent::initWithPacketObject(packet.get()),
             flag ? kSenderAvailableBuy : kSenderAvailableSell);
}

void ZkMarginDirectStockPage::responseForAvailableBuy(const std::shared_ptr<ZkNetEvent>& event,
                                                      bool) {
    responseForReturnable(event);
}

void ZkMarginDirectStockPage::responseForAvailableSell(const std::shared_ptr<ZkNetEvent>& event,
                                                       bool) {
    responseForReturnable(event);
}

void ZkMarginDirectStockPage::responseForReturnable(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkMarginSloEntrustCodePacket::initWithEvent(*event);
    const std::string figure = answer->getEnableReturnAmount().value_or("");
    // Cuts the figure at the decimal point: "1200.00" becomes "1200", and a figure without a point
    // is kept whole. ".5" leaves an empty string, which wholeShares rejects, so it counts as
    // unknown.
    const std::string whole = figure.substr(0, figure.find('.'));
    // A figure the counter does not give is unknown, never "everything": the share buttons wait
    // for a real one.
    returnableKnown_ = !answer->isFailure() && wholeShares(whole);
    // A figure of "0" is known: the label reads 0 and the buttons are enabled. That differs from
    // an unknown figure, where the stored quantity is also 0 but the label shows dashes.
    if (returnableKnown_) {
        showAvailable(leadingWhole(whole));
        _availableLabel->setText(std::to_string(_availableShares));
    } else {
        showAvailable(0);
        // Written after showAvailable(0), so the dashes stand whatever that call put in the label.
        _availableLabel->setText("--");
    }
    setShareButtonsEnabled(returnableKnown_);
    if (answer->isFailure()) {
        const std::string info = answer->getErrorInfo();
        ZkConfigration::MessageBox(info.empty() ? std::string("无法交易该股票") : info);
    }
}

// An unknown quantity fits nothing. When it is known the limit is inclusive: with 500 returnable,
// 500 fits and 501 does not.
bool ZkMarginDirectStockPage::volumeFits(int64_t volume) const {
    return returnableKnown_ && volume <= _availableShares;
}

// The button's tag is the divisor: with 1000 returnable, tag 1 fills in 1000 and tag 3 gives 333,
// since integer division drops the remainder. The lower bound on the tag also rules out a division
// by zero.
void ZkMarginDirectStockPage::avlVolumeAdjustPressed(pf::Control& button) {
    const int tag = button.tag();
    if (tag < 1 || !returnableKnown_) return;
    _volumeField->setText(std::to_string(_availableShares / tag));
    focus(_volumeField);
}

// Forgets the returnable figure along with the form, otherwise the share buttons would go on
// offering the quantity of the previous security.
void ZkMarginDirectStockPage::resetButtonPressed() {
    ZkMarginLoanPage::resetButtonPressed();
    returnableKnown_ = false;
    showAvailable(0);
    setShareButtonsEnabled(false);
}

// Takes over the answer for the shares still owed, because here the figure is in
// transfer_return_amount; other senders go to the parent. A failed query blanks the label instead
// of leaving an old number, and the form is laid out again for the new text.
void ZkMarginDirectStockPage::pageResponse(int32_t sender,
                                           const std::shared_ptr<ZkNetEvent>& event) {
    if (sender != kSenderLoanVolume) {
        ZkMarginLoanPage::pageResponse(sender, event);
        return;
    }
    auto answer = ZkMarginSloDebitQuery::initWithEvent(*event);
    _loanLabel->setText(answer->isFailure() ? std::string()
                                            : answer->getStringValue("transfer_return_amount"));
    _layoutItems();
}

// --- Confirming and the return -------------------------------------------------------------------

void ZkMarginDirectStockPage::confirmButtonPressed() {
    // The checks run from cheap to final: nothing happens while an order is out, then code,
    // quantity and kind are refused with a message, and confirmed_ is replaced only when they have
    // all passed.
    if (desk_.busy()) return;
    resignAllFieldResponder();
    const std::string code = _codeField->text();
    const std::string volume = _volumeField->text();
    if (code.empty()) {
        ZkConfigration::MessageBox(kTextCodeEmpty);
        return;
    }
    // Whole shares only: "12.5" is no quantity, nor is "0".
    if (!wholeShares(volume) || leadingWhole(volume) == 0) {
        ZkConfigration::MessageBox(kTextVolumeEmpty);
        return;
    }
    if (const std::string refusal = kindRefusal(); !refusal.empty()) {
        ZkConfigration::MessageBox(refusal);
        return;
    }
    // A null result means the security cannot be confirmed; the method then ends without showing
    // an alert of its own.
    auto order = confirmationOfSecurity();
    if (!order) return;
    std::string warning;
    // Too large a quantity is a warning, not a refusal. With 500 returnable and 600 typed, the
    // alert carries the extra lines and the user may still go on; an unknown figure warns as well,
    // if the check rests on volumeFits.
    if (!checkVolumeValid()) warning = "\n数量不合法，\n交易可能不成功";
    order->prop = "0";
    order->amount = volume;
    order->serialNo = orderSerialNo();
    // Composed while order still owns its data: it is moved into confirmed_ right afterwards, and
    // reading it then would dereference a null or emptied holder.
    const std::string message =
        "股东账号:" + confirmedAccountText(*order) + "\r" + confirmationKindLine(order->serialNo) +
        "操作类别:现券还券\r证券代码:" + order->code + "\r证券名称:" + _basicInfo->name() +
        "\r委托数量:" + volume + warning;
    // What goes out is what this alert shows.
    confirmed_ = std::move(order);
    // "确定" is the first of the other buttons, never the cancel index.
    auto alert = pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        "交易确认", message, alertRelay(), "", {"确定", "取消"});
    alert->setTag(kTagOrderConfirm);
    alert->show();
}

void ZkMarginDirectStockPage::sendEntrustRequest() {
    // The confirmation is good for one attempt. It is copied and cleared before the other checks,
    // so a second call sends nothing, and an attempt stopped by a busy desk or a missing account
    // has to be confirmed anew.
    if (!confirmed_) return;
    const Confirmed order = *confirmed_;
    confirmed_.reset();
    if (desk_.busy()) return;
    if (order.stockAccount.empty()) {
        ZkConfigration::MessageBox(kTextNoAccount);
        return;
    }
    auto model = session();
    auto packet = ZkMarginSloReturnPacket::init();
    // Without a session the login columns are left out and client_id is empty; the packet is still
    // handed to sendOrder.
    if (model) model->setLoginInfoToPacket(*packet);
    packet->insertValue_ColumnName(model ? model->clientID().value_or("") : std::string(),
                                   "client_id");
    packet->setStockAccount(order.stockAccount);
    packet->setExchangeType(order.accountExchange);
    packet->setSeatNo(order.seatNo);
    packet->setStockCode(order.code);
    packet->setOccurAmount(order.amount);
    // The contract column is filled only when the confirmed order carries a serial, so an
    // automatic return does not name a contract by accident.
    if (order.serialNo) packet->setSerialNo(*order.serialNo);
    sendOrder(ZkNetEvent::initWithPacketObject(packet.get()), order);
}
