/*
 * Drives the balance query of a bank page as a chain of network answers. Showing the page locks
 * the button and asks for the bank accounts; their answer fills the selector, sets which password
 * rows appear and unlocks the button. A query then yields a balance, shown at once, or a serial
 * number, which a short timer turns into a transfer record lookup. onNetResponse routes each
 * answer by the sender id its request carried, and banKSerialNo_ carries the state between the
 * steps: it decides whether a retry repeats the lookup or the whole query.
 */
#include "trade/bank/ZkBankBalancePage.h"

#include <cmath>

#include "config/ZkConfigration.h"
#include "config/ZkStyle.h"
#include "frame/ZkComponentFactory.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/base/Text.h"
#include "platform/base/Timer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "trade/bank/ZkBankAlertRelay.h"
#include "trade/bank/ZkBankPageParts.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

constexpr const char* kNoBalanceText = "余额和流水单号查询失败.";
// The "%@" is a placeholder that receiveFlow replaces with the serial number.
constexpr const char* kSerialNotice = "流水单号:%@,请到转账流水查看.";

// The setting may be stored as text or as a boolean: the text "true" and the boolean true allow a
// retry, while anything else, an absent setting included, does not.
bool retryAllowed() {
    auto value = ZkConfigration::readConfigWithKey("bank_balance_retry");
    if (!value) return false;
    return value->isText() ? value->asText() == "true" : value->isBool() && value->asBool();
}

}  // namespace

template <class Kind>
ZkBankBalancePageT<Kind>::ZkBankBalancePageT() : ZkBankPasswordPage(pf::ReturnKeyType::Done) {
    // Only what needs no shared owner is done here. shared_from_this cannot work inside a
    // constructor, so delegates and handlers are attached in setUp, which has to run once the page
    // is held by a shared_ptr.
    _bankPasswordShowFlag = true;
    _createBankBalanceView();
    if constexpr (Kind::kRetryFromSetting) restetButtonNum_ = retryAllowed() ? 1 : 0;
}

template <class Kind>
ZkBankBalancePageT<Kind>::~ZkBankBalancePageT() {
    // The alert may still be held elsewhere when the page goes, so it is detached here.
    if (rsMessage) rsMessage->setDelegate({});
}

template <class Kind>
void ZkBankBalancePageT<Kind>::setUp() {
    auto self = std::dynamic_pointer_cast<ZkBankBalancePageT<Kind>>(shared_from_this());
    _bankAccountView->setDelegate(std::weak_ptr<typename Kind::Delegate>(self));
    _bankPwdField->setDelegate(std::weak_ptr<pf::TextFieldDelegate>(self));
    _fundPwdField->setDelegate(std::weak_ptr<pf::TextFieldDelegate>(self));
    // The button, the alert relay and the timer get weak pointers, because a strong one stored in
    // something the page itself owns would form a cycle and keep the page alive for ever.
    std::weak_ptr<ZkBankBalancePageT<Kind>> weak = self;
    _confirmBtn->addTarget_action_forControlEvents(
        weak,
        [weak](pf::Control&, const pf::TouchEvent*) {
            if (auto page = weak.lock()) page->sendBankBalanceRequest();
        },
        pf::ControlEventTouchUpInside);
    alertRelay_ = std::make_shared<AlertRelay>(weak);
    rsMessage->setDelegate(std::weak_ptr<pf::AlertViewDelegate>(alertRelay_));
}

template <class Kind>
void ZkBankBalancePageT<Kind>::_createBankBalanceView() {
    // The frames given here are provisional: _layout moves the selector, the result row and the
    // button once the password rows are known.
    _bankAccountView = std::make_shared<typename Kind::Selector>(pf::Rect{0, 0, 635, 89});
    createContent(_bankAccountView);
    _searchLabel = _generateHintLabel({20, 132, 100, 44}, "查询结果");
    _amountLab = _generateHintLabel({172, 132, 465, 44}, "");
    showHint();
    _confirmBtn = pf::Button::buttonWithType(pf::ButtonType::Custom);
    _confirmBtn->setFrame({0, 188, 635, 40});
    _confirmBtn->setImage_forState(ZkConfigration::getImgFile("trade/yinhang_yue_chaxun"),
                                   pf::ControlStateNormal);
    _confirmBtn->setIdentifier("bankBalanceQuery");
    _contentView->addSubview(_confirmBtn);
    addSubview(_contentView);
    // One alert serves every retry, with its message replaced before it is shown. The retry title
    // sits in the cancel position, which is why the dismissal handler compares titles and not
    // positions.
    rsMessage = pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        "提示", "无", {}, yesButtonTitle(), {noButtonTitle()});
}

// Restores the colour along with the text, because a shown result has turned the label black.
template <class Kind>
void ZkBankBalancePageT<Kind>::showHint() {
    _amountLab->setText(kResultHint);
    _amountLab->setTextColor(ZkConfigration::uiColorFromString(ZkTextColour::kFormHint));
}

template <class Kind>
void ZkBankBalancePageT<Kind>::_layout() {
    _bankAccountView->setFrame({0, 0, 635, 89});
    // The result row starts where the visible password rows end, and the button follows 55 below
    // that: with y at 100, the row is at 100 and the button at 155. Changing a password flag
    // therefore has no effect on the positions until _layout runs again.
    double y = layoutPasswordRows();
    // The bank password's key reads Next only when the fund password row follows it.
    // textFieldShouldReturn depends on this, since a Done key submits the query.
    _bankPwdField->setReturnKeyType(_bankPasswordShowFlag && _fundPasswordShowFlag
                                        ? pf::ReturnKeyType::Next
                                        : pf::ReturnKeyType::Done);
    _fundPwdField->setReturnKeyType(pf::ReturnKeyType::Done);
    _amountCellImageView->setFrame({0, y, 635, 44});
    _searchLabel->setFrame({20, y, 100, 44});
    _amountLab->setFrame({170, y, 465, 44});
    // Both labels share the result row with the cell image and are raised so that it cannot cover
    // them.
    _contentView->bringSubviewToFront(_searchLabel.get());
    _contentView->bringSubviewToFront(_amountLab.get());
    y += 55;
    _confirmBtn->setFrame({0, y, 635, 40});
    fitContentBelow(y);
    if constexpr (Kind::kMovesFocus) {
        // Focus goes to the first password row on show, or nowhere if both are hidden, and only
        // when the field is already in a window.
        auto field = _bankPasswordShowFlag   ? _bankPwdField
                     : _fundPasswordShowFlag ? _fundPwdField
                                             : nullptr;
        if (field && field->window()) field->becomeFirstResponder();
    }
}

template <class Kind>
void ZkBankBalancePageT<Kind>::componentDidDisplay() {
    _lockSubmitButton();
    sendBankAccountQueryRequest();
}

template <class Kind>
void ZkBankBalancePageT<Kind>::componentDidDisappear() {
    ZkNetworkController::removeNetworkListener(this);
}

template <class Kind>
void ZkBankBalancePageT<Kind>::_unlockSubmitButton() {
    removeWaitingHint();
    _confirmBtn->setEnabled(true);
}

template <class Kind>
void ZkBankBalancePageT<Kind>::sendBankAccountQueryRequest() {
    sendRequest_Delegate(zkbank::bankAccountQueryEvent<Kind>(kSenderBankAccounts));
}

template <class Kind>
void ZkBankBalancePageT<Kind>::setPasswordFlag(const std::string& rule) {
    _bankPasswordShowFlag = shouldDisplay_withIndex(rule, zkbank::kBalanceBankPassword);
    _fundPasswordShowFlag = shouldDisplay_withIndex(rule, zkbank::kBalanceFundPassword);
}

template <class Kind>
void ZkBankBalancePageT<Kind>::inputTypeRetureWhichPassWordToShow() {
    setPasswordFlag(ruleOfAccount(_bankAccountView->bankAccount()));
}

template <class Kind>
void ZkBankBalancePageT<Kind>::receiveBankAccounts(const std::shared_ptr<ZkNetEvent>& event) {
    // A refused or lost answer is told, and frees the page all the same: a press then says that
    // there is no bank account, rather than the page waiting for ever.
    const auto banks = zkbank::takeBankAccounts<Kind>(*event);
    if (banks) {
        // A load does not call getBankAccout, so the password rule and the layout are applied
        // here, after the selector has chosen its first bank.
        _bankAccountView->loadAccountInfo_MoneyType(*banks);
        inputTypeRetureWhichPassWordToShow();
        _layout();
    }
    _unlockSubmitButton();
}

template <class Kind>
void ZkBankBalancePageT<Kind>::getBankAccout(const std::string& bankAccount) {
    // Another bank: the passwords typed for the earlier one go, and its rule decides the rows.
    _bankPwdField->setText("");
    _fundPwdField->setText("");
    setPasswordFlag(ruleOfAccount(bankAccount));
    _layout();
    // A result on show belonged to the earlier bank, so the hint takes its place.
    showHint();
}

template <class Kind>
bool ZkBankBalancePageT<Kind>::_invalidataInput() {
    std::optional<std::string> problem;
    if (_bankAccountView->bankAccount().empty()) {
        problem = "当前网络无法获得银行账号，请刷新该页面！";
    } else {
        problem = passwordProblem();
    }
    if (!problem) return true;
    ZkConfigration::MessageBox(*problem);
    return false;
}

template <class Kind>
bool ZkBankBalancePageT<Kind>::_isNumber(const std::optional<std::string>& text) {
    return zkbank::isPlainNumber(text);
}

template <class Kind>
void ZkBankBalancePageT<Kind>::sendBankBalanceRequest() {
    // The return key and the alert's retry also end up here, so a disabled button has to be
    // checked for and not left to block presses alone.
    if (!_confirmBtn->isEnabled()) return;
    if (!_invalidataInput()) return;
    auto query = Kind::Balance::init();
    if (auto model = ZkTradeConfigration::sharedManager()->usermodels()) {
        model->setLoginInfoToPacket(*query);
    }
    // A password is put into the query only when its row is on show.
    if (_bankPasswordShowFlag) query->setBankPassword(_bankPwdField->text());
    if (_fundPasswordShowFlag) query->setFundPassword(_fundPwdField->text());
    query->setMoneyType(_bankAccountView->moneyType());
    query->setBankNo(_bankAccountView->bankNo());
    auto event = ZkNetEvent::initWithPacketObject(query.get());
    event->setSenderId(kSenderBalance);
    const bool sent = sendRequest_Delegate(event);
    // Cleared after the event has been built from the query, and also when sending failed, so the
    // passwords do not stay in the fields. The hint replaces an earlier result that might
    // otherwise pass for the new answer.
    _bankPwdField->setText("");
    _fundPwdField->setText("");
    showHint();
    if (!sent) ZkConfigration::MessageBox(zkbank::kNotSent);
}

template <class Kind>
void ZkBankBalancePageT<Kind>::_submitBankFlowWithSerialNo(const std::string& serialNo) {
    auto query = Kind::Flow::init();
    if (auto model = ZkTradeConfigration::sharedManager()->usermodels()) {
        model->setLoginInfoToPacket(*query);
    }
    query->setEntrustNo(serialNo);
    query->setRequestNum(std::string("1"));
    auto event = ZkNetEvent::initWithPacketObject(query.get());
    event->setSenderId(kSenderFlow);
    sendRequest_Delegate(event);
}

template <class Kind>
void ZkBankBalancePageT<Kind>::performDelaySelector(const std::string& serialNo) {
    if (!serialNo.empty()) _submitBankFlowWithSerialNo(serialNo);
}

template <class Kind>
void ZkBankBalancePageT<Kind>::showRetry(const std::string& message) {
    rsMessage->setMessage(message);
    rsMessage->show();
}

template <class Kind>
void ZkBankBalancePageT<Kind>::receiveBalance(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = Kind::Balance::initWithEvent(*event);
    if (answer->getErrorNO() != 0) {
        ZkConfigration::MessageBox(answer->getErrorInfo());
        return;
    }
    // An absent field counts as an empty one. A balance of "1200.50" is shown as it came; no
    // balance with serial "778" starts the lookup of 778; neither of them offers a retry, which
    // sends the whole query again because the stored serial is empty.
    const std::string balance = Kind::balanceOf(*answer).value_or("");
    // Stored even when a balance came, so the serial of an earlier query does not linger.
    banKSerialNo_ = answer->getSerialNo().value_or("");
    if (balance.empty() && banKSerialNo_.empty()) {
        showRetry(kNoBalanceText);
        return;
    }
    if (!balance.empty()) {
        _amountLab->setText(balance);
        _amountLab->setTextColor(pf::Color::black());
        return;
    }
    std::weak_ptr<ZkBankBalancePageT<Kind>> weak =
        std::dynamic_pointer_cast<ZkBankBalancePageT<Kind>>(shared_from_this());
    // Captured by value, so the timer looks up this answer's record even if another answer
    // replaces banKSerialNo_ in the meantime.
    const std::string serial = banKSerialNo_;
    pf::Timer::scheduled(kLookUpDelay, false, [weak, serial](pf::Timer&) {
        if (auto page = weak.lock()) page->performDelaySelector(serial);
    });
}

template <class Kind>
void ZkBankBalancePageT<Kind>::receiveFlow(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = Kind::Flow::initWithEvent(*event);
    const bool failed = answer->getErrorNO() != 0;
    // Kinds without the retry setting report a failed lookup with its own error text. The others
    // fall through, and a failure there is treated like a missing amount.
    if constexpr (!Kind::kRetryFromSetting) {
        if (failed) {
            ZkConfigration::MessageBox(answer->getErrorInfo());
            return;
        }
    }
    const auto amount = answer->getOccurBalance();
    if (!failed && _isNumber(amount)) {
        _amountLab->setText(pf::text::format("%.2f", pf::text::doubleValue(amount.value_or(""))));
        _amountLab->setTextColor(pf::Color::black());
        return;
    }
    const std::string notice = pf::text::replaceAll(kSerialNotice, "%@", banKSerialNo_);
    if constexpr (!Kind::kRetryFromSetting) {
        showRetry(notice);
    } else if (restetButtonNum_ >= 1) {
        // The count starts at 1 or 0 and is never refilled, so such a page offers this retry at
        // most once in its life. Starting at 1, the first missing amount shows the retry alert and
        // the second only a message box.
        --restetButtonNum_;
        showRetry(notice);
    } else {
        ZkConfigration::MessageBox(notice);
    }
}

template <class Kind>
void ZkBankBalancePageT<Kind>::alertView_didDismissWithButtonIndex(pf::AlertView& alert,
                                                                   int buttonIndex) {
    // Any button but the retry one ends the matter without a request.
    if (alert.buttonTitleAtIndex(buttonIndex) != yesButtonTitle()) return;
    // A stored serial means that the bank has already taken the query, so only the record lookup
    // is repeated.
    if (!banKSerialNo_.empty()) {
        _submitBankFlowWithSerialNo(banKSerialNo_);
    } else {
        sendBankBalanceRequest();
    }
}

template <class Kind>
bool ZkBankBalancePageT<Kind>::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return true;
    // The bank account query tells its own failure, a time-out too, and frees the page.
    if (event->getSenderId() == kSenderBankAccounts) {
        receiveBankAccounts(event);
        return true;
    }
    // Reached by the balance and record answers only; such an error ends the step here, before a
    // packet is read.
    if (event->getErrorNO() != 0) {
        ZkConfigration::MessageBox(event->getErrorInfo());
        return true;
    }
    switch (event->getSenderId()) {
        case kSenderBalance:
            receiveBalance(event);
            break;
        case kSenderFlow:
            receiveFlow(event);
            break;
        default:
            break;
    }
    return true;
}

template <class Kind>
bool ZkBankBalancePageT<Kind>::textFieldShouldReturn(pf::TextField& textField) {
    // With both rows on show, return in the bank password only moves the focus, because its key is
    // Next. With one row on show the key is Done, and return sends the query.
    if (&textField == _bankPwdField.get() && !_fundPwdField->isHidden()) {
        if (_fundPwdField->window()) _fundPwdField->becomeFirstResponder();
    }
    if (textField.returnKeyType() == pf::ReturnKeyType::Done) {
        textField.resignFirstResponder();
        sendBankBalanceRequest();
    }
    return true;
}

// The member functions are defined in this source file, so each kind has to be instantiated here
// for other units to link; a new kind needs its own line.
template class ZkBankBalancePageT<ZkStockBankKind>;
template class ZkBankBalancePageT<ZkMarginBankKind>;
template class ZkBankBalancePageT<ZkFutureBankKind>;

namespace {
// These objects are built during static initialisation and tie each class name and initialiser
// name to the factory that makes the page.
const ZkComponentClassRegistrar kBalanceRegistrar("ZkBankBalancePage", "initWithNibName:bundle:",
                                                  &ZkBankBalancePage::initWithNibName_bundle);
const ZkComponentClassRegistrar kMarginBalanceRegistrar(
    "ZkMarginBankBalancePage",
    "initWithNibName:bundle:", &ZkMarginBankBalancePage::initWithNibName_bundle);
const ZkComponentClassRegistrar kFutureBalanceRegistrar(
    "ZkFutureBankBalancePage",
    "initWithNibName:bundle:", &ZkFutureBankBalancePage::initWithNibName_bundle);
}  // namespace
