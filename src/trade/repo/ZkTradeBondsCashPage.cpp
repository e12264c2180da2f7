/*
 * Runs the bond repo order form on top of the stock order page, from amount query to confirmed
 * order. The kind set in _type picks the amount request, and that request's answer fills the
 * available amount and, for a reverse repo, the risk-match flag. _submit freezes the form into
 * confirmed_ and shows an alert; the alert's first button sends the order built from that copy and
 * then clears the form. Answers come back through onNetResponse, which sorts them by the sender
 * they were asked under.
 */
#include "trade/repo/ZkTradeBondsCashPage.h"

#include <cmath>
#include <cstdlib>

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "net/ZkNetEvent.h"
#include "platform/ui/AlertView.h"
#include "trade/packets/ZkStockOrderPackets.h"
#include "trade/repo/ZkBondsCashRequests.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

const ZkComponentClassRegistrar kRegistrar(ZkTradeBondsCashPage::kClassName,
                                           ZkTradeFuncPageMaker::kInitSelector,
                                           &ZkTradeBondsCashPage::createPage);

// The whole part of an amount from the counter ("", "--" and anything unreadable give 0).
long long wholeOfText(const std::string& s) {
    // "1234.56" gives 1234, and "--" parses as 0. Infinity and NaN are turned away and large
    // values capped at 1e15, because casting a double outside the integer's range is undefined.
    const double v = std::strtod(s.c_str(), nullptr);
    if (!std::isfinite(v) || v <= 0) return 0;
    return v < 1e15 ? static_cast<long long>(v) : static_cast<long long>(1e15);
}

// Both an empty code and "0" count as success.
bool failedCode(const std::string& code) {
    return !code.empty() && code != "0";
}

}  // namespace

ZkTradeBondsCashPage::ZkTradeBondsCashPage(const pf::Rect& frame)
    : ZkStockEntrustPage(frame, kRepoOrder) {}

std::shared_ptr<ZkTradeBondsCashPage> ZkTradeBondsCashPage::initWithFrame(const pf::Rect& frame) {
    auto page = std::make_shared<ZkTradeBondsCashPage>(frame);
    page->build();
    // Must follow build(), since it writes straight to the form's labels, field and button.
    page->buildRepoForm();
    return page;
}

std::shared_ptr<pf::Object> ZkTradeBondsCashPage::createPage(const pf::Value&) {
    return std::static_pointer_cast<pf::View>(initWithFrame(ZkTradeFuncPageMaker::detailFrame()));
}

void ZkTradeBondsCashPage::buildRepoForm() {
    // The captions start in the reverse repo's words although no kind is chosen yet;
    // setEntrustType later changes only the amount caption.
    _priceHint->setText("融券价格");
    _availableHint->setText("可逆数量");
    _availableLabel->setText("--");
    _volumeHint->setText("融券数量");
    _volumeField->setPlaceholder("请输入融券数量");
    _confirmButton->setTitle_forState("委托", pf::ControlStateNormal);
    _confirmButton->setBackgroundImage_forState(ZkConfigration::getImgFile("trade/btn_sale"),
                                                pf::ControlStateNormal);
    focus(_codeField);
}

void ZkTradeBondsCashPage::setEntrustType(int32_t kind) {
    if (kind == ZkBondsCashRequests::kKindRepo)
        _availableHint->setText("可融数量");
    else if (kind == ZkBondsCashRequests::kKindReverseRepo)
        _availableHint->setText("可逆数量");
    else
        return;
    // Reached only for a known kind, so the caption and _type change together. confirmationMessage
    // relies on this when it reuses the caption.
    _type = kind;
}

// --- Life cycle ----------------------------------------------------------------------------------

void ZkTradeBondsCashPage::componentDidDisplay() {
    _refresh();
    _showSessionAccounts();
}

void ZkTradeBondsCashPage::componentDidDisappear() {
    ZkStockEntrustPage::componentDidDisappear();
    // Apart from this, only a press on the alert's buttons clears the flag, so a confirmation left
    // unanswered would keep _submit blocked when the page is shown again.
    confirming_ = false;
}

void ZkTradeBondsCashPage::updatePressed(pf::Control*) {
    if (_codeField->text().empty()) return;
    // With an exchange type at hand only the amount is asked again; without one the typed code is
    // looked up first.
    if (!_stockInfo->exchangeType().empty())
        sendAvailableRequest(true);
    else
        searchStockCodeInfoEx(_codeField->text());
}

// --- Confirmation --------------------------------------------------------------------------------

std::string ZkTradeBondsCashPage::confirmationMessage() const {
    // The last line is the order's quantity under the kind's caption of its amount ("可融数量"
    // or "可逆数量"), as the form's amount row shows it.
    return std::string(_type == ZkBondsCashRequests::kKindReverseRepo ? kTextReverseRepo
                                                                      : kTextRepo) +
           "\n股东账号:" + confirmed_.stockAccount.value_or("") + "\n证券代码:" + confirmed_.code +
           "\n证券名称:" + _nameLabel->text() + "\n融券价格:" + confirmed_.price + "\n" +
           _availableHint->text() + ":" + confirmed_.amount;
}

void ZkTradeBondsCashPage::_submit() {
    if (confirming_ || desk_.busy()) return;
    if (!_generateCheck()) return;
    // Has to come before the alert is built: confirmationMessage words every kind other than 10 as
    // a repo, so a page without a kind would show a misleading text.
    if (!ZkBondsCashRequests::isKind(_type)) {
        ZkConfigration::MessageBox(ZkBondsCashRequests::kTextNoKind);
        return;
    }
    // What the user confirms is what goes out, whatever the form shows meanwhile.
    confirmed_ = ZkBondsCashRequests::makeForm(amountExchangeType(), _codeField->text(),
                                               stockAccountOfForm(), _priceField->text(),
                                               _volumeField->text(), eligRiskMatchFlag_);
    // "确定" is passed as the cancel button and "取消" as the other one, which decides the index
    // tested in alertView_clickedButtonAtIndex.
    auto alert = pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        "交易确认", confirmationMessage(), alertRelay(), "确定", {"取消"});
    alert->setTag(kTagConfirm);
    confirming_ = true;
    alert->show();
}

void ZkTradeBondsCashPage::willPresentAlertView(pf::AlertView& alert) {
    if (alert.tag() != kTagConfirm) return;
    styleVariantConfirmAlert(alert);
}

void ZkTradeBondsCashPage::alertView_clickedButtonAtIndex(pf::AlertView& alert, int buttonIndex) {
    if (alert.tag() != kTagConfirm) return;
    confirming_ = false;
    // Index 0 is "确定", the go-ahead; any other button drops the order and leaves the form as it
    // was.
    if (buttonIndex != 0) return;
    // The order is built from confirmed_, not from the fields, so clearing the form straight
    // afterwards does not alter it.
    sendEntrustRequest();
    _resetAll();
    focus(_codeField);
}

// --- Requests ------------------------------------------------------------------------------------

void ZkTradeBondsCashPage::sendAvailableRequest(bool) {
    // The report argument is ignored; the kind alone decides which request goes.
    if (_type == ZkBondsCashRequests::kKindReverseRepo)
        sendBondsCashRequest();
    else if (_type == ZkBondsCashRequests::kKindRepo)
        sendBondsEntrustRequest();
}

void ZkTradeBondsCashPage::sendBondsCashRequest() {
    const ZkBondsCashRequests::Form form = ZkBondsCashRequests::makeForm(
        amountExchangeType(), _codeField->text(), stockAccountOfForm());
    // The sender tag routes the answer to responseForBondsCash. No price is put in this form, as
    // the reverse repo's amount packet has no use for one.
    sendWithSender(
        ZkNetEvent::initWithPacketObject(ZkBondsCashRequests::reverseRepoAmountPacket(form).get()),
        kSenderBuyable);
}

void ZkTradeBondsCashPage::sendBondsEntrustRequest() {
    // Unlike the reverse repo, the price is included here, because repoAmountPacket passes it on
    // for one counter type.
    const ZkBondsCashRequests::Form form = ZkBondsCashRequests::makeForm(
        amountExchangeType(), _codeField->text(), stockAccountOfForm(), _priceField->text());
    sendWithSender(
        ZkNetEvent::initWithPacketObject(ZkBondsCashRequests::repoAmountPacket(form).get()),
        kSenderSellable);
}

void ZkTradeBondsCashPage::sendEntrustRequest() {
    // Checked again because time passes between _submit and the press on the alert.
    if (desk_.busy()) return;
    // The kind is not part of confirmed_ but read from _type now, so it must not change while the
    // confirmation is up.
    auto packet = ZkBondsCashRequests::orderPacket(_type, confirmed_);
    if (!packet) {
        ZkConfigration::MessageBox(ZkBondsCashRequests::kTextNoKind);
        return;
    }
    sendSingleOrder(ZkNetEvent::initWithPacketObject(packet.get()),
                    ZkBondsCashRequests::orderTitle(_type, confirmed_));
}

// --- Answers -------------------------------------------------------------------------------------

bool ZkTradeBondsCashPage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return true;
    // Answers of a request since replaced, or about a security the form has left, are stale.
    const auto awaited = takeAwaited(*event);
    if (!awaited) return true;
    // Either code being nonzero makes the answer a failure.
    const bool failed = event->getReturnCode() != 0 || event->getErrorNO() != 0;
    switch (*awaited) {
        // The account answer is handed on even when it failed, unlike the other four.
        case kSenderAccount:
            responseForAccount(event);
            break;
        case kSenderBuyable:
            // A failed query puts back the "--" placeholder, so an amount from an earlier answer
            // is not left on screen.
            if (failed)
                _availableLabel->setText("--");
            else
                responseForBondsCash(event);
            break;
        case kSenderSellable:
            if (failed)
                _availableLabel->setText("--");
            else
                responseForAvailableSell(event);
            break;
        case kSenderCodeLookup:
            // A failed lookup or price answer is dropped without a message.
            if (!failed) reponseForSearchStockCodeEx(event);
            break;
        case kSenderPrice:
            if (!failed) responseForPriceRequest(event);
            break;
        default:
            break;
    }
    return true;
}

void ZkTradeBondsCashPage::responseForBondsCash(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkEntrustPricePacket::initWithEvent(*event);
    const long long whole = wholeOfText(answer->getEnableAmount().value_or(""));
    _availableVolume = static_cast<float>(whole);
    // Written from the integer and not from the float above, so that large amounts keep all their
    // digits.
    _availableLabel->setText(std::to_string(whole));
    // Kept for the next _submit, which copies it into confirmed_. An answer without the flag
    // empties it, so an earlier answer's flag is not carried over.
    eligRiskMatchFlag_ = answer->getEligRiskmatchFlag().value_or("");
    // This error number sits in the answer's own fields, apart from the event codes tested in
    // onNetResponse, so it can be set on an answer that passed there. The amount stays displayed,
    // and a fixed text stands in for an empty message.
    if (failedCode(answer->getErrorNo().value_or(""))) {
        const std::string info = answer->getErrorInfo();
        ZkConfigration::MessageBox(info.empty() ? std::string(kTextCannotBuy) : info);
    }
}
