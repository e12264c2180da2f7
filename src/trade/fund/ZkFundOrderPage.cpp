/*
 * Runs the form on which a customer orders a fund for an amount of money, from typing the code to
 * sending the packet. A whole code starts a lookup whose answer fills the form; pressing the order
 * button then copies the form into confirmed_ and shows a confirmation. Once accepted, the order
 * goes through the risk check if that is switched on, and then to placeOrder, from which sendOrder
 * takes the copy and uses it up. fundInfo_ tells how far the lookup has come, and awaited_ which
 * answers are still wanted. A change of code clears both the copy and the fund's awaited answers,
 * so nothing of the old fund reaches the new one.
 */
#include "trade/fund/ZkFundOrderPage.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "config/ZkConfigration.h"
#include "config/ZkRequirementsConfig.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Text.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NotificationCenter.h"
#include "trade/fund/ZkFundBusinessSupport.h"
#include "trade/packets/ZkBankTransferPackets.h"
#include "trade/packets/ZkFundQueryPackets.h"
#include "trade/packets/ZkFundRiskPackets.h"
#include "trade/packets/ZkFundTradePackets.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkTradeSessionStamp.h"
#include "trade/session/ZkUserTradeInfoModels.h"
#include "widgets/ZkChoiceItem.h"

namespace {

// Caption and value pairs. The values must agree with orderOfForm and showDividendPicker, which
// write "1" for cash and "0" for units themselves.
constexpr const char* kDividendChoices = "份额分红:0,现金分红:1";

using zktrade::session;
using zktrade::stamped;

std::shared_ptr<ZkFundBusinessSupport> helper() {
    return ZkFundBusinessSupport::sharedManager();
}

bool switchOn(const char* id) {
    return ZkRequirementsConfig::checkFunctionAddedWithId(id);
}

// A key without a value reads as empty text, so a test such as == "1" then counts as switched off.
std::string configText(const char* key) {
    return ZkConfigration::readConfigTextWithKey(key).value_or("");
}

// A std::string and not a plain literal, because two literals cannot be joined with +; the texts
// below depend on it.
const std::string kQuote = "\"";

}  // namespace

// --- Texts ---------------------------------------------------------------------------------------

const std::string& ZkFundOrderPage::textA() {
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::string t =
        "客户未进行风险评测：根据监管部门要求，基金交易前需完成风险承受能力测评，您当前未做过风险测"
        "评\n" +
        kQuote + "确定" + kQuote + " 跳转到风险评测页面\n" + kQuote + "取消" + kQuote +
        "请您先通过网站或者到营业部进行风险评测\n请注意投资风险!\n";
    return t;
}

// Opens like textA, but here confirming accepts a default risk level instead of leading to the
// assessment page.
const std::string& ZkFundOrderPage::textB() {
    static const std::string t =
        "客户未进行风险评测：根据监管部门要求，基金交易前需完成风险承受能力测评，您当前未做过风险测"
        "评\n" +
        kQuote + "确定" + kQuote + " 系统将默认设置您的风险等级\n" + kQuote + "取消" + kQuote +
        "请您先通过网站或者到营业部进行风险评测\n请注意投资风险!\n";
    return t;
}

// The only one of the six texts that names no button, so it offers the customer no choice.
const std::string& ZkFundOrderPage::textC() {
    static const std::string t =
        "客户未进行风险评测：根据监管部门要求，基金交易前需完成风险承受能力测评，您当前未做过风险测"
        "评，"
        "请您先通过网站或者到营业部进行风险评测\n请注意投资风险!\n";
    return t;
}

// Differs from textB in naming the default that confirming accepts: the conservative type.
const std::string& ZkFundOrderPage::textD() {
    static const std::string t =
        "客户未进行风险评测：根据监管部门要求，基金交易前需完成风险承受能力测评，您当前未做过风险测"
        "评\n" +
        kQuote + "确定" + kQuote + " 系统将默认您的风险评测结果为保守型\n" + kQuote + "取消" +
        kQuote + "请您先通过网站或者到营业部进行风险评测\n请注意投资风险!\n";
    return t;
}

// For an assessment that has run out, not one never made: confirming keeps the old result in
// force.
const std::string& ZkFundOrderPage::textE() {
    static const std::string t =
        "客户风险评测结果已过有效期：您的风险评测结果已过有效期\n" + kQuote + "确定" + kQuote +
        " 您原风险评测结果将继续有效并被保留\n" + kQuote + "取消" + kQuote +
        "请您先通过网站或者到营业部进行风险评测\n请注意投资风险!\n";
    return t;
}

const std::string& ZkFundOrderPage::textF() {
    static const std::string t =
        "客户风险评测结果为默认评测：您未主动进行测评，是否继续默认为保守型!\n " + kQuote + "确定" +
        kQuote + " 继续交易\n" + kQuote + "取消" + kQuote +
        " 请您先通过网站或到营业部进行风险评测。\n请注意投资风险!\n";
    return t;
}

// --- Alerts --------------------------------------------------------------------------------------

void ZkFundOrderPage::willPresentAlertView(pf::AlertView& alert) {
    ZkConfigration::formatMessageContent_startX(&alert, 20);
}

// --- Construction --------------------------------------------------------------------------------

ZkFundOrderPage::ZkFundOrderPage(const pf::Rect& frame, Business business)
    : ZkFundCodeFormPage(frame, *business.ends), business_(business) {}

ZkFundOrderPage::~ZkFundOrderPage() = default;

// Puts the business word in place of %W, so one text serves both businesses: "%W金额" becomes "申购金额"
// for a purchase. %W is no printf conversion, so a text must pass through here before it is shown.
std::string ZkFundOrderPage::word(const char* format) const {
    return pf::text::replaceAll(format, "%W", business_.word);
}

// Must run before the page is used: the constructor makes none of these widgets, and the other
// methods use most of them, and riskAlerts_, without a null check.
void ZkFundOrderPage::build() {
    buildHoldingsFrame({20, 10, 704, 245},
                       pf::Value::Dictionary{{"subSysNo", pf::Value(int64_t{104})},
                                             {"functionId", pf::Value(int64_t{652})},
                                             {"fund_status", pf::Value(business_.fundStatus)},
                                             {"showDateFlag", pf::Value(int64_t{0})},
                                             {"vc_position_str", pf::Value("")},
                                             {"l_request_num", pf::Value("21")}});
    // Read once, before the rows are made, because it decides whether the dividend widgets exist
    // at all. A later change of the setting does not reach a page already built.
    _showDivSetting = configText(kKeyDividend) == "1";
    makeFundCodeRows();
    _availableHint = makeHint("可用资金");
    _availableLabel = makeHint("--");
    _availableLabel->setTextAlignment(pf::TextAlignment::Left);
    _availableLabel->setAdjustsFontSizeToFitWidth(true);
    _buttonAll = makeAllButton();
    onTap(_buttonAll, &ZkFundOrderPage::allPressed);
    _volumeHint = makeHint(word("%W金额"));
    _volumeField = makeField(word("请输入%W金额"));
    _volumeField->setAdjustsFontSizeToFitWidth(true);
    _volumeField->setMinimumFontSize(8);
    if (_showDivSetting) {
        _divsetHint = makeHint("分红方式");
        _divsetField = makeField("");
        // The caption itself is the stored choice: orderOfForm compares this text with kCash to
        // find the flag, so both must use the same constant.
        _divsetField->setText(kCash);
        _divsetButton = makeDropDownButton(_divsetField);
        onTap(_divsetButton, &ZkFundOrderPage::showDividendPicker);
    }
    _confirmButton = makeFormButton(business_.word, pf::Color::white(1), "trade/btn_buy");
    onTap(_confirmButton, &ZkFundOrderPage::_sumbit);
    _resetButton = makeFormButton("重置", pf::Color::black(), "trade/btn_reset");
    onTap(_resetButton, &ZkFundOrderPage::resetPressed);
    // Names for scripts and tests that work the form as the user does.
    _codeField->setIdentifier("fund-code");
    _volumeField->setIdentifier("fund-amount");
    _confirmButton->setIdentifier("fund-confirm");
    _resetButton->setIdentifier("fund-reset");

    finishHoldingsFrame();

    if (_showDivSetting) {
        _divsetPicker = makeChoicePicker();
        rebuildDividendPicker();
    }
    _divsetFlag = 1;

    riskAlerts_ = std::make_unique<ZkFundRiskAlerts>(alertDelegate());
    // Comes last because layoutForm places the widgets made above and would meet null pointers if
    // it ran earlier.
    setFrame(frame());
}

// --- Layout --------------------------------------------------------------------------------------

void ZkFundOrderPage::layoutForm(const pf::Rect& frame) {
    // With a width of 300 the fields are 215 wide, and the button below runs from 228 to 290,
    // which leaves 10 at the right edge.
    const double fieldWidth = frame.size.width - 85;
    double top = layoutFundCodeRows(fieldWidth);
    // Placed before layoutRow moves top on, so that the button stands in the same row as the
    // available money.
    _buttonAll->setFrame({75 + fieldWidth - 62, top, 62, 32});
    layoutRow(_availableHint, _availableLabel, top, fieldWidth - 45);
    layoutRow(_volumeHint, _volumeField, top, fieldWidth);
    if (_showDivSetting) {
        layoutRow(_divsetHint, _divsetField, top, fieldWidth);
        // These coordinates are relative to the field, not the form: in a field 215 wide the
        // button covers 185 to 215, its right end.
        _divsetButton->setFrame({fieldWidth - 30, 0, 30, 29});
    }
    layoutFormBottom(frame, top);
}

// --- Life cycle ----------------------------------------------------------------------------------

void ZkFundOrderPage::setEntrustInfo(const std::shared_ptr<ZkEntrustInfo>& info) {
    takeEntrustCode(info);
}

void ZkFundOrderPage::componentDidDisplay() {
    askCapital();
    // Goes through the View base to get the shared pointer, then casts across to the delegate
    // base. The result shares ownership with the page itself.
    auto self = std::dynamic_pointer_cast<CallBackDateResolveFinishedDelegate>(
        static_cast<pf::View*>(this)->shared_from_this());
    // Set before the risk level is asked for, so that the helper already has this page to notify
    // when the answer comes.
    helper()->setDelegate(self);
    if (switchOn(kFuncRiskCheck)) helper()->sendFundRiskLevelQuery();
    _tableView->componentDidDisplay();
}

void ZkFundOrderPage::componentDidDisappear() {
    // An order out is still told, by a notice, once it ends.
    desk_.leave();
    // The page's alerts act on the page: they go with it.
    riskAlerts_->closeAll(confirmAlert_.lock());
    _resetAll();
    _tableView->componentDidDisappear();
    // The helper is shared, and another page may have made itself the delegate by now. It is
    // cleared only if it is still this page, or the other page would lose its notifications.
    auto current = helper()->delegate();
    if (current.get() == static_cast<CallBackDateResolveFinishedDelegate*>(this))
        helper()->setDelegate({});
    helper()->cancleNetworkListener();
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
    // _resetAll dropped only the answers that belong to the fund; this also forgets the capital
    // query and whatever else is still out.
    awaited_.clear();
}

// --- Requests ------------------------------------------------------------------------------------

void ZkFundOrderPage::dropFundAnswers() {
    // erase returns the next entry, so the loop header must not advance the iterator as well;
    // doing so would skip entries. The capital query stays, because it does not depend on the
    // fund.
    for (auto it = awaited_.begin(); it != awaited_.end();) {
        const int32_t s = it->second;
        const bool fund = s == kSenderFundInfo || s == kSenderFundAccount || s == kSenderRisk;
        it = fund ? awaited_.erase(it) : std::next(it);
    }
}

// The state becomes Asking before the request leaves, so whatever the answer sets comes after it.
// Pressing the order button meanwhile only brings the message to wait.
void ZkFundOrderPage::lookUpFund(const std::string& code) {
    fundCode_ = code;
    fundInfo_ = FundInfo::Asking;
    auto packet = zktrade::stamped<ZkFundQuoteQuery>();
    packet->setFundCode(code);
    sendWithSender(packet, kSenderFundInfo);
    _fundDetailView->setFundCode(code);
    updateConfirmEnabled();
}

void ZkFundOrderPage::updateConfirmEnabled() {
    // Only the risk alerts turn ordering off; a fund still asked for is said when pressed.
    _confirmButton->setEnabled(!blocked_);
}

void ZkFundOrderPage::FundTradeRiskQuery_businessFlag(const std::string& fundCode,
                                                      const std::string& businessFlag) {
    auto packet = stamped<ZkFundTradeRiskPacket>();
    packet->setBusinessFlag(businessFlag);
    packet->setFundCode(fundCode);
    // The confirmed order's company comes first, since the form may have changed after the
    // confirmation.
    packet->setFundCompany(confirmed_ ? confirmed_->company : fundCompany_);
    sendWithSender(packet, kSenderRisk);
}

ZkFundOrderPage::Order ZkFundOrderPage::orderOfForm() const {
    // The values follow the order of the members of Order. Seven of them are strings, so two
    // swapped by mistake would still compile and send an amount as a company, for example.
    Order o{_codeField->text(), fundCompany_, _volumeField->text(),
            chargeType_,        riskFlag_,    text(helper()->fundRiskmodel()->clientRisklevel()),
            fundRiskLevel_,     std::nullopt};
    // Stays empty when the page shows no dividend choice, and sendOrder then leaves the column
    // alone.
    if (_showDivSetting) o.dividendFlag = _divsetField->text() == kCash ? "1" : "0";
    return o;
}

void ZkFundOrderPage::sendOrder(const std::shared_ptr<ZkTablePacket>& packet) {
    // Only a confirmed order goes, and as it was confirmed; none while another is out.
    if (!confirmed_) return;
    // The order is dropped, not queued: the customer has to confirm again once the other one has
    // ended.
    if (orderBusy()) {
        confirmed_.reset();
        return;
    }
    // Copied out and cleared before anything is sent, so a second call finds nothing and one
    // confirmation cannot send two orders.
    const Order o = *confirmed_;
    confirmed_.reset();
    packet->setValue_ColumnName(o.code, "fund_code");
    packet->setValue_ColumnName(o.company, "fund_company");
    packet->setValue_ColumnName(o.amount, "balance");
    packet->setValue_ColumnName(o.riskFlag, "risk_flag");
    packet->setValue_ColumnName(o.chargeType, "charge_type");
    // The levels go with the order for the counter's information; it decides on its own record.
    packet->insertValue_ColumnName(o.clientRiskLevel, "client_risklevel");
    packet->insertValue_ColumnName(o.fundRiskLevel, "fund_risklevel");
    if (o.dividendFlag) packet->setValue_ColumnName(*o.dividendFlag, "dividend_flag");
    // The last argument describes the order in words, such as "基金申购 000001 5000.00元".
    sendOrderOnDesk(packet, kSenderOrder, word("基金%W ") + o.code + " " + o.amount + "元");
}

void ZkFundOrderPage::askCapital() {
    auto packet = zktrade::stamped<ZkBankCapitalQuery>();
    packet->setMoneyType(std::string("0"));
    sendWithSender(packet, kSenderCapital);
}

// Clears the amount alone; the code and the fund's information stay, so another amount can be
// ordered at once.
void ZkFundOrderPage::clearOrderQuantity() {
    _volumeField->setText("");
}

void ZkFundOrderPage::askOrderListsAgain() {
    // The capital and the funds show what the counter holds now.
    askCapital();
    _tableView->componentDidDisplay();
}

// --- Answers -------------------------------------------------------------------------------------

bool ZkFundOrderPage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    // An answer nobody waits for, such as one for a code since replaced, ends here without
    // touching the form.
    const auto awaited = takeAwaited(event);
    if (!awaited) return true;
    const int32_t sender = *awaited;
    // Handled ahead of the general failure check, because a failed risk check must also tell the
    // customer that the order was not sent.
    if (sender == kSenderRisk) {
        responseTradeRiskLevel(event);
        return true;
    }
    // After a failed lookup the code stays in its field and the state is Missing, so the next
    // press of the order button asks for the fund again.
    if (showEventFailure(*event)) {
        // Only the fund's own information failing forgets the fund; the accounts are no part
        // of the order, and the capital is shown only.
        if (sender == kSenderFundInfo) _reset();
        return false;
    }
    switch (sender) {
        case kSenderCapital:
            responseCapital(event);
            break;
        case kSenderFundInfo:
            responseFundInfo(event);
            break;
        case kSenderFundAccount:
            responseFundAccount(event);
            break;
        default:
            break;
    }
    return true;
}

void ZkFundOrderPage::responseCapital(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkBankCapitalQuery::initWithEvent(*event);
    if (answer->isFailure()) {
        // The label keeps the figure it had; a failed query does not blank it.
        ZkConfigration::MessageBox(answer->getErrorInfo());
        return;
    }
    _availableLabel->setText(
        pf::text::format("%.2f", pf::text::doubleValue(text(answer->getEnableBalance()))));
}

void ZkFundOrderPage::responseFundInfo(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkFundQuoteQuery::initWithEvent(*event);
    if (answer->isFailure()) {
        // Missing and not NoRecord: the counter refused the query, which does not say that the
        // fund is unknown, so it may be asked again.
        fundInfo_ = FundInfo::Missing;
        ZkConfigration::MessageBox(answer->getErrorInfo());
        return;
    }
    const std::string name = text(answer->getFundName());
    // An answer that succeeds but has no name means there is no such fund. As NoRecord it is not
    // asked for again; pressing the order button only repeats the message.
    if (name.empty()) {
        fundInfo_ = FundInfo::NoRecord;
        if (business_.reportsUnknownFund) ZkConfigration::MessageBox(kNoFundRecord);
        return;
    }
    _nameLabel->setText(name);
    const double nav = pf::text::doubleValue(text(answer->getNav()));
    // A net value of zero or less shows as blank rather than "0.000"; 1.23456 shows as "1.235".
    _priceLabel->setText(nav > 0 ? pf::text::format("%.3f", nav) : std::string());
    fundCompany_ = text(answer->getFundCompany());
    chargeType_ = text(answer->getChargeType());
    // The fund's own level serves as the risk flag until a risk check replaces it. With the check
    // switched off, this is the value the order carries.
    riskFlag_ = fundRiskLevel_ = text(answer->getFundRisklevel());
    riskName_ = text(answer->getFundRisklevelName());
    const std::string bonus = text(answer->getBonusType());
    if (!bonus.empty()) _divsetFlag = pf::text::intValue(bonus);
    // Only 1 stands for cash; every other number shows as units.
    if (_showDivSetting) _divsetField->setText(_divsetFlag == 1 ? kCash : kUnits);
    // Set once the company, charge type and level are filled in, because from here on an order may
    // copy them. The account query below does not hold it back.
    fundInfo_ = FundInfo::Known;
    auto packet = zktrade::stamped<ZkTradeFundAccountinfoQuery>();
    packet->setFundCompany(fundCompany_);
    sendWithSender(packet, kSenderFundAccount);
}

void ZkFundOrderPage::responseFundAccount(const std::shared_ptr<ZkNetEvent>& event) {
    // Kept for the page; the order does not wait for them.
    takeFundAccounts(*event, true);
}

// --- The risk check ------------------------------------------------------------------------------

void ZkFundOrderPage::systemDefalutFundRisk() {
    riskAlerts_->showNeverAssessed();
}

void ZkFundOrderPage::continueCustomFundRisk() {
    riskAlerts_->showExpired();
}

void ZkFundOrderPage::fundRiskTolvane(int32_t opStatus) {
    riskAlerts_->showCustomerStage(opStatus);
}

void ZkFundOrderPage::responseTradeRiskLevel(const std::shared_ptr<ZkNetEvent>& event) {
    ZkFundTradeRiskPacket answer(*event);
    riskFlag_ = text(answer.getRiskFlag());
    // The confirmed copy needs the new flag too, since sendOrder reads the copy and not the form.
    // It is the one value that changes after the confirmation.
    if (confirmed_) confirmed_->riskFlag = riskFlag_;
    // Only a successful answer that says so lets the order go: a failure, a time-out or an
    // answer without the verdict is no match, and the order is not sent.
    if (answer.isFailure()) {
        std::string info = answer.getErrorInfo();
        ZkConfigration::MessageBox(info.empty() ? std::string(kRiskCheckFailed)
                                                : info + "\n" + kRiskCheckFailed);
        return;
    }
    const ZkText flag = answer.getEnableFlag();
    if (!flag || flag->empty()) {
        ZkConfigration::MessageBox(kRiskCheckFailed);
        return;
    }
    std::string message = answer.getErrorInfo();
    if (message.empty()) message = kExceedRisk;
    // Failures and empty flags have already returned. "0" means the risks do not match and leaves
    // the decision to an alert; another value sends the order at once.
    if (*flag == "0") {
        _exceedTradeRiskAlert(message);
        return;
    }
    orderAndReset();
}

void ZkFundOrderPage::_exceedTradeRiskAlert(const std::string& message) {
    riskAlerts_->showMismatch(message);
}

void ZkFundOrderPage::blockOrdering() {
    _resetAll();
    // No method sets this back to false, so ordering stays off for as long as the page object
    // lives. The button is updated again below because _resetAll ran before the flag was set.
    blocked_ = true;
    updateConfirmEnabled();
}

void ZkFundOrderPage::orderAndReset() {
    // Must come before _resetAll, which clears confirmed_: the other way round, sendOrder would
    // find no order and send nothing.
    placeOrder();
    _resetAll();
}

void ZkFundOrderPage::alertView_didDismissWithButtonIndex(pf::AlertView& alert, int index) {
    const auto resetAll = [this] { _resetAll(); };
    // The risk alerts get the first look at a dismissal; only one that is not theirs is compared
    // with the order confirmation.
    if (riskAlerts_->dismissed(
            alert, index,
            {[this] { blockOrdering(); }, resetAll, resetAll, [this] { orderAndReset(); }}))
        return;
    // The order confirmation.
    if (confirmAlert_.lock().get() != &alert) return;
    // Button 0 confirms, and any other index cancels. confirmed_ can be empty even on a yes, if
    // the form was reset while the alert was open.
    if (index != 0 || !confirmed_) {
        confirmed_.reset();
        return;
    }
    // With the check on, the order waits in confirmed_ until responseTradeRiskLevel decides;
    // otherwise it goes now.
    if (switchOn(kFuncRiskCheck))
        FundTradeRiskQuery_businessFlag(confirmed_->code, business_.businessFlag);
    else
        orderAndReset();
}

// --- The form ------------------------------------------------------------------------------------

void ZkFundOrderPage::_generateTextChanged() {
    // Comes first, so that answers still out for the previous code are dropped before the new
    // lookup is registered.
    _reset();
    const std::string code = _codeField->text();
    // Only a whole code is looked up: "00000" is not, "000001" is. The field itself takes no more
    // than 6 characters.
    if (!code.empty() && pf::text::utf16Length(code) > 5) {
        lookUpFund(code);
    } else {
        fundCode_.clear();
        fundInfo_ = FundInfo::NoRecord;
    }
}

bool ZkFundOrderPage::textFieldShouldBeginEditing(pf::TextField& field) {
    // The field is null when the dividend setting is off, hence the first test.
    if (_divsetField && &field == _divsetField.get()) {
        // Returning false keeps the field from being edited by hand, and posting opens the picker
        // only after this callback has returned.
        postToMain(&ZkFundOrderPage::showDividendPicker);
        return false;
    }
    return true;
}

void ZkFundOrderPage::textFieldDidBeginEditing(pf::TextField& field) {
    if (&field == _codeField.get() || &field == _volumeField.get()) {
        // The extra 300 of height gives the view room to scroll the field being edited upwards;
        // the amount lies lower than the code and so needs the larger offset.
        mainbackguroundView->setContentSize({bounds().size.width, bounds().size.height + 300});
        mainbackguroundView->setScrollEnabled(true);
        mainbackguroundView->setContentOffset_animated(
            {0, &field == _codeField.get() ? 262.0 : 422.0}, true);
    }
    // Returning to an amount above the available money clears it. Only the whole parts are
    // compared, so 1000.90 against 1000.50 stays.
    if (&field == _volumeField.get() && !_codeField->text().empty() &&
        !_volumeField->text().empty() &&
        leadingInteger(_volumeField->text()) > leadingInteger(_availableLabel->text())) {
        _volumeField->setText("");
    }
}

bool ZkFundOrderPage::textField_shouldChangeCharactersInRange_replacementString(
    pf::TextField& field, pf::Range range, const std::string& string) {
    if (&field == _codeField.get()) {
        // The length is checked on the text as it would become: pasting two characters after five
        // would make seven and is refused.
        const std::string next = pf::replacingCharactersInRange(field.text(), range, string);
        if (pf::text::utf16Length(next) > 6) return false;
        // An empty replacement is a deletion and must pass; testing for it first also means
        // string[0] is read only when there is a character.
        return string.empty() || isAlnum(string[0]);
    }
    return &field != _volumeField.get() || amountEditAllowed(field, range, string);
}

void ZkFundOrderPage::allPressed() {
    const double available = pf::text::doubleValue(_availableLabel->text());
    // Converting an infinite value or NaN to an integer is undefined in C++, so such a value
    // counts as 0 and leaves the amount blank.
    const long long whole = static_cast<long long>(std::isfinite(available) ? available : 0);
    if (whole < 1000) {
        _volumeField->setText("");
    } else {
        // The division drops the remainder, which rounds down to full thousands: 12345.67 gives
        // "12000.00", while 999.99 was already turned away above. The result is never more than
        // the money available.
        _volumeField->setText(pf::text::format("%.2f", static_cast<double>(whole / 1000 * 1000)));
    }
    _volumeField->becomeFirstResponder();
}

bool ZkFundOrderPage::_generateCheck() {
    // Shows the message, moves the cursor to the field at fault and returns false, so the check
    // stops at the first problem.
    auto fail = [](const std::string& message, const std::shared_ptr<pf::TextField>& field) {
        ZkConfigration::MessageBox(message);
        field->becomeFirstResponder();
        return false;
    };
    if (_codeField->text().empty()) return fail(kNoCode, _codeField);
    const std::string amount = _volumeField->text();
    if (amount.empty()) return fail(word("基金%W金额为空!\n请输入%W金额!"), _volumeField);
    for (char c : amount) {
        if (!isDigit(c) && c != '.' && c != '\n')
            return fail(word("基金%W金额中包含非法字符，请重新输入!"), _volumeField);
    }
    // Looks at the whole part only, so "0.50" is refused just like "0".
    if (leadingInteger(amount) == 0)
        return fail(word("基金%W金额不能为0或空，请确认并重新输入!"), _volumeField);
    return true;
}

// Reads the form and not confirmed_. _sumbit takes its copy directly before calling this, and that
// is why the text and the order agree.
std::string ZkFundOrderPage::confirmationText() {
    const bool risk = switchOn(kFuncRiskCheck);
    std::string message = "基金代码:" + _codeField->text() + "\n基金名称:" + _nameLabel->text() +
                          word("\n%W金额:") + _volumeField->text();
    if (_showDivSetting) message += "\n分红方式:" + _divsetField->text();
    if (risk) {
        message += "\n客户风险等级:" + text(helper()->fundRiskmodel()->clientRisklevelName()) +
                   "\n基金风险等级:" + riskName_;
    }
    return message;
}

bool ZkFundOrderPage::fundReadyForOrder() {
    switch (fundInfo_) {
        case FundInfo::Known:
            return true;
        case FundInfo::Asking:
            ZkConfigration::MessageBox(kFundAsking);
            return false;
        case FundInfo::NoRecord:
            ZkConfigration::MessageBox(kNoFundRecord);
            return false;
        case FundInfo::Missing:
            break;
    }
    // The fund's answer failed or was forgotten: it is asked again, so that the next press can go.
    const std::string code = _codeField->text();
    // A code too short to look up is answered here; asking again would bring nothing.
    if (pf::text::utf16Length(code) <= 5) {
        ZkConfigration::MessageBox(kNoFundRecord);
        return false;
    }
    // This sets the state to Asking, so a further press brings the message to wait instead of a
    // second request.
    lookUpFund(code);
    ZkConfigration::MessageBox(kFundAskedAgain);
    return false;
}

void ZkFundOrderPage::_sumbit() {
    // Checked here as well as on the button, because this method is public and can be called
    // without it.
    if (blocked_) return;
    // One order at a time, from its confirmation's risk check to its answer.
    if (orderBusy()) return;
    // A risk check still out belongs to the order confirmed before; going on would overwrite
    // confirmed_ while its answer is awaited.
    if (awaiting(kSenderRisk)) return ZkConfigration::MessageBox(business_.ends->texts.busy);
    if (!_generateCheck() || !fundReadyForOrder()) return;
    // What the confirmation shows is what goes, whatever the form shows later.
    confirmed_ = orderOfForm();
    // "确定" takes the place of button 0, which is the index the dismissal handler reads as a yes.
    auto alert = riskAlerts_->make(word("%W确认"), confirmationText(), "确定", {"取消"});
    // Stored before the alert is shown, so that its dismissal can be recognised by comparing
    // addresses.
    confirmAlert_ = alert;
    riskAlerts_->show(alert);
}

void ZkFundOrderPage::resetPressed() {
    _resetAll();
    _codeField->becomeFirstResponder();
}

// Forgets what is known of the fund but leaves the code in its field, since it also runs while the
// customer is typing one.
void ZkFundOrderPage::_reset() {
    fundCompany_.clear();
    chargeType_.clear();
    riskFlag_.clear();
    riskName_.clear();
    // The fund's level belongs to the fund too: a new code must not carry the old one.
    fundRiskLevel_.clear();
    _nameLabel->setText("");
    _priceLabel->setText("");
    _volumeField->setText("");
    if (_divsetField) _divsetField->setText(kCash);
    // Missing is the starting point for the callers: _generateTextChanged sets Asking or NoRecord
    // straight after, while a failed lookup leaves it so that the fund can be asked for again.
    fundInfo_ = FundInfo::Missing;
    // Without this, a confirmation still open could send the order for the previous fund.
    confirmed_.reset();
    dropFundAnswers();
    updateConfirmEnabled();
}

void ZkFundOrderPage::_resetAll() {
    _reset();
    _codeField->setText("");
    fundCode_.clear();
    if (_showDivSetting) rebuildDividendPicker();
    _fundDetailView->clearDetailView();
    updateConfirmEnabled();
}

// --- Dividend picker -----------------------------------------------------------------------------

void ZkFundOrderPage::rebuildDividendPicker() {
    // The picker exists only when the dividend setting is on.
    if (!_divsetPicker) return;
    // The second choice, "现金分红", shows again.
    fillChoicePicker(*_divsetPicker, *_divsetField, kDividendChoices);
    _divsetPicker->setFocusWithItemArray(
        ZkDataPicker::Items{ZkChoiceItem::initWithCaption_value(kCash, "1")});
}

void ZkFundOrderPage::showDividendPicker() {
    if (!_divsetPicker) return;
    // The last argument is the value of the choice now in the field, so the picker opens on it
    // instead of on the default.
    popChoicePicker(*_divsetPicker, *_divsetField, *_divsetButton,
                    _divsetField->text() == kCash ? "1" : "0");
}

void ZkFundOrderPage::dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) {
    // Choices from any other picker are ignored here.
    if (&picker == _divsetPicker.get()) takeChoice(picker, items, *_divsetField);
}
