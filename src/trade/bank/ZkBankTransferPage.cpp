/*
 * Runs the form that moves money between a bank and a counter's account, as one template whose
 * Kind supplies the selector, packet and texts. Each display locks the confirm button and asks for
 * the bank accounts; the answer fills the selector, whose bank decides by its rule which password
 * rows _layout shows, and then frees the button. A press, or the amount field's Done key, checks
 * the input, builds the packet and hands it to desk_, which follows the transfer to its end. _type
 * steers the texts, the rule positions and the direction, so it changes through setType.
 */
#include "trade/bank/ZkBankTransferPage.h"

#include <cmath>

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "trade/bank/ZkBankPageParts.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

int typeOfParam(const pf::Value& param) {
    // Without a readable type the page falls back to 1, out of the account. A parameter of 117
    // gives 0, and 104 gives 2, which the constructor then turns into 1.
    return zkbank::pageTypeOfParams(param).value_or(1);
}

}  // namespace

template <class Kind>
ZkBankTransferPageT<Kind>::ZkBankTransferPageT(int type)
    : ZkBankPasswordPage(pf::ReturnKeyType::Next) {
    _type = type == 0 ? 0 : 1;
    _createBankTransferView();
    // Runs last because setType writes to the label, field and button just created; ready_ is
    // still false, so no layout follows yet.
    setType(_type);
}

template <class Kind>
ZkBankTransferPageT<Kind>::~ZkBankTransferPageT() = default;

template <class Kind>
void ZkBankTransferPageT<Kind>::setUp() {
    // shared_from_this needs an owning shared_ptr, which does not exist during construction, so
    // this wiring cannot move into the constructor.
    auto self = std::dynamic_pointer_cast<ZkBankTransferPageT<Kind>>(shared_from_this());
    _bankAccountView->setDelegate(std::weak_ptr<typename Kind::Delegate>(self));
    for (const auto& field : {_bankPwdField, _fundPwdField, _amountField}) {
        field->setDelegate(std::weak_ptr<pf::TextFieldDelegate>(self));
    }
    // The page owns the buttons, so a strong pointer in their actions would form a cycle and keep
    // the page alive for ever.
    std::weak_ptr<ZkBankTransferPageT<Kind>> weak = self;
    _confirmBtn->addTarget_action_forControlEvents(
        weak,
        [weak](pf::Control&, const pf::TouchEvent*) {
            if (auto page = weak.lock()) page->sendBankTransferRequest();
        },
        pf::ControlEventTouchUpInside);
    _resetButton->addTarget_action_forControlEvents(
        weak,
        [weak](pf::Control&, const pf::TouchEvent*) {
            if (auto page = weak.lock()) page->_resetText();
        },
        pf::ControlEventTouchUpInside);
}

template <class Kind>
void ZkBankTransferPageT<Kind>::_createBankTransferView() {
    _bankAccountView = std::make_shared<typename Kind::Selector>(
        pf::Rect{0, 0, ZkBankAccountView::kWidth, ZkBankAccountView::kHeight});
    createContent(_bankAccountView);
    _amountLabel = _generateHintLabel({20, 134, 100, 44}, "");
    _amountField = _generalTextField({170, 134, 465, 44}, "");
    _amountField->setSecureTextEntry(false);
    // textFieldShouldReturn tests for the Done key before sending, so the amount field's return
    // key submits the form.
    _amountField->setReturnKeyType(pf::ReturnKeyType::Done);
    _amountField->setKeyboardType(pf::KeyboardType::DecimalPad);
    _confirmBtn = pf::Button::buttonWithType(pf::ButtonType::Custom);
    _confirmBtn->setFrame({27.5, 188, 280, 40});
    _confirmBtn->setTitle_forState("确定", pf::ControlStateNormal);
    _contentView->addSubview(_confirmBtn);
    _resetButton = pf::Button::buttonWithType(pf::ButtonType::Custom);
    _resetButton->setFrame({327.5, 188, 280, 40});
    _resetButton->setTitle_forState("重置", pf::ControlStateNormal);
    _resetButton->setTitleColor_forState(pf::Color::black(), pf::ControlStateNormal);
    _resetButton->setBackgroundImage_forState(ZkConfigration::getImgFile("trade/btn_reset2"),
                                              pf::ControlStateNormal);
    _contentView->addSubview(_resetButton);
    addSubview(_contentView);
}

template <class Kind>
void ZkBankTransferPageT<Kind>::setType(int32_t type) {
    _type = type == 0 ? 0 : 1;
    // Replaces any direction given through setTransferDirection, so such a call has to come after
    // setType.
    transferDirection_ = _type == 0 ? "1" : "2";
    _amountLabel->setText(_type == 0 ? "转入金额" : "转出金额");
    _amountField->setPlaceholder(_type == 0 ? "请输入转入金额" : "请输入转出金额");
    _confirmBtn->setBackgroundImage_forState(
        ZkConfigration::getImgFile(_type == 0 ? "trade/btn_in" : "trade/btn_out"),
        pf::ControlStateNormal);
    // Before the account query has ended there may be no chosen bank to read a rule from;
    // receiveBankAccounts takes the same two steps later, for the type set by then.
    if (ready_) {
        inputTypeRetureWhichPassWordToShow(_type);
        _layout();
    }
}

template <class Kind>
bool ZkBankTransferPageT<Kind>::updateWithParams(const pf::Value::Dictionary& params) {
    const auto type = zkbank::pageTypeOfParams(pf::Value(params));
    if (!type) return false;
    setType(*type);
    return true;
}

template <class Kind>
void ZkBankTransferPageT<Kind>::focusFirstShownField() {
    for (const auto& field : {_bankPwdField, _fundPwdField, _amountField}) {
        if (!field->isHidden()) {
            if (field->window()) field->becomeFirstResponder();
            // The search ends at the first shown field even when it is not in a window, so focus
            // never skips ahead to a later one.
            return;
        }
    }
}

template <class Kind>
void ZkBankTransferPageT<Kind>::_layout() {
    _bankAccountView->setFrame({0, 0, 635, 89});
    // The result is the top of the amount row, and the rest follows from it: with y at 100 the
    // amount row takes 100 to 144 and the buttons start at 155.
    double y = layoutPasswordRows();
    _amountCellImageView->setFrame({0, y, 635, 44});
    _amountLabel->setFrame({20, y, 100, 44});
    _amountField->setFrame({170, y, 465, 44});
    // The row's image fills the same strip, so the label and field are raised above it to stay
    // visible.
    _contentView->bringSubviewToFront(_amountLabel.get());
    _contentView->bringSubviewToFront(_amountField.get());
    y += 55;
    _confirmBtn->setFrame({27.5, y, 280, 40});
    _resetButton->setFrame({327.5, y, 280, 40});
    fitContentBelow(y);
    if constexpr (Kind::kMovesFocus) focusFirstShownField();
}

template <class Kind>
void ZkBankTransferPageT<Kind>::componentDidDisplay() {
    ready_ = false;
    // Locked first: a query that cannot go out unlocks it at once.
    _lockSubmitButton();
    sendBankAccountQueryRequest();
}

template <class Kind>
void ZkBankTransferPageT<Kind>::componentDidDisappear() {
    ZkNetworkController::removeNetworkListener(this);
    // A transfer still out is told by a notice once it ends.
    desk_.leave();
}

template <class Kind>
void ZkBankTransferPageT<Kind>::_unlockSubmitButton() {
    removeWaitingHint();
    _confirmBtn->setEnabled(true);
}

template <class Kind>
void ZkBankTransferPageT<Kind>::sendBankAccountQueryRequest() {
    sendRequest_Delegate(zkbank::bankAccountQueryEvent<Kind>(kSenderBankAccounts));
}

template <class Kind>
void ZkBankTransferPageT<Kind>::setPasswordFlag(const std::string& rule) {
    const size_t bank = _type == 0 ? zkbank::kInBankPassword : zkbank::kOutBankPassword;
    const size_t fund = _type == 0 ? zkbank::kInFundPassword : zkbank::kOutFundPassword;
    // The direction picks the pair of flags: positions 0 and 2 for money in, 4 and 6 for money
    // out. The default rule holds "1" at 0 and 6, so it names the bank password going in and the
    // fund password going out.
    _bankPasswordShowFlag = shouldDisplay_withIndex(rule, bank);
    _fundPasswordShowFlag = shouldDisplay_withIndex(rule, fund);
}

// The argument is ignored: setPasswordFlag goes by _type, which must be set first. Only the flags
// change here, so a caller lays the rows out afterwards.
template <class Kind>
void ZkBankTransferPageT<Kind>::inputTypeRetureWhichPassWordToShow(int /*type*/) {
    _bankPasswordShowFlag = false;
    _fundPasswordShowFlag = false;
    setPasswordFlag(ruleOfAccount(_bankAccountView->bankAccount()));
}

template <class Kind>
void ZkBankTransferPageT<Kind>::receiveBankAccounts(const std::shared_ptr<ZkNetEvent>& event) {
    // A refused or lost answer is told, and frees the page all the same: a press then says that
    // there is no bank account, rather than the page waiting for ever.
    const auto banks = zkbank::takeBankAccounts<Kind>(*event);
    if (banks) {
        // The order matters: the rule is looked up by the selector's current account, so the
        // accounts go in first and the layout, which depends on the flags, comes last.
        _bankAccountView->loadAccountInfo_MoneyType(*banks);
        inputTypeRetureWhichPassWordToShow(_type);
        _layout();
    }
    ready_ = true;
    _unlockSubmitButton();
}

template <class Kind>
void ZkBankTransferPageT<Kind>::getBankAccout(const std::string& bankAccount) {
    // Another bank: what was typed for the earlier one goes, and the new bank's rule (the
    // default when it has none) decides the rows.
    _bankPwdField->setText("");
    _fundPwdField->setText("");
    _amountField->setText("");
    _bankPasswordShowFlag = false;
    _fundPasswordShowFlag = false;
    setPasswordFlag(ruleOfAccount(bankAccount));
    _layout();
}

template <class Kind>
void ZkBankTransferPageT<Kind>::resetZkKeyboard() {
    for (const auto& field : {_bankPwdField, _fundPwdField, _amountField}) {
        if (field->isFirstResponder()) {
            field->resignFirstResponder();
            return;
        }
    }
}

// Stops at the first problem in the order bank, currency, passwords, amount, and shows that one
// alone. True means the form may be sent.
template <class Kind>
bool ZkBankTransferPageT<Kind>::_invalidataInput() {
    std::optional<std::string> problem;
    if (_bankAccountView->bankAccount().empty()) {
        problem = Kind::kNoBankText;
    } else if (_bankAccountView->moneyType().empty()) {
        problem = zkbank::kNoCurrencyText;
    } else if (auto passwords = passwordProblem()) {
        problem = std::move(passwords);
    } else {
        problem = zkbank::amountProblem(_amountField->text(), std::nullopt, Kind::kZeroText);
    }
    if (!problem) return true;
    ZkConfigration::MessageBox(*problem);
    return false;
}

template <class Kind>
std::string ZkBankTransferPageT<Kind>::transferTitle(const std::string& amount) const {
    return (_type == 0 ? "银证转账 转入 " : "银证转账 转出 ") + amount;
}

template <class Kind>
void ZkBankTransferPageT<Kind>::sendBankTransferRequest() {
    if (desk_.busy()) return;
    // The Done key reaches this method without the button, so the lock has to be tested here too.
    if (!_confirmBtn->isEnabled()) return;
    if (!_invalidataInput()) return;
    auto packet = Kind::Transfer::init();
    if (auto model = ZkTradeConfigration::sharedManager()->usermodels()) {
        model->setLoginInfoToPacket(*packet);
    }
    // Copied before the fields are emptied below, since the title still needs it.
    const std::string amount = _amountField->text();
    packet->setMoneyType(_bankAccountView->moneyType());
    packet->setBankNo(_bankAccountView->bankNo());
    packet->setTransferDirection(transferDirection_);
    packet->setOccurBalance(amount);
    // A hidden row's password stays out of the packet, whatever its field still holds.
    if (_bankPasswordShowFlag) packet->setBankPassword(_bankPwdField->text());
    if (_fundPasswordShowFlag) packet->setFundPassword(_fundPwdField->text());
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    event->setSenderId(kSenderTransfer);
    // What was typed goes with the transfer: a retry is typed again, as a new transfer.
    _bankPwdField->setText("");
    _fundPwdField->setText("");
    _amountField->setText("");
    // The form went with the transfer and the bank accounts stay as they are: the desk tells
    // the end in the transfer's words, and nothing is cleared or asked again.
    zkorder::OrderDesk::Order how;
    how.title = transferTitle(amount);
    desk_.send(event, std::move(how));
}

template <class Kind>
bool ZkBankTransferPageT<Kind>::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    // Transfers are answered to their own listener; the page asks only for the bank accounts,
    // whose failures (a time-out too) come under the query's sender id.
    if (!event || event->getSenderId() != kSenderBankAccounts) return true;
    receiveBankAccounts(event);
    return true;
}

// Empties the typed fields alone; bank, currency and direction stay. Focus then moves for every
// Kind, whereas _layout moves it only where kMovesFocus is set.
template <class Kind>
void ZkBankTransferPageT<Kind>::_resetText() {
    _bankPwdField->setText("");
    _fundPwdField->setText("");
    _amountField->setText("");
    focusFirstShownField();
}

template <class Kind>
bool ZkBankTransferPageT<Kind>::textFieldShouldReturn(pf::TextField& textField) {
    if (&textField == _bankPwdField.get()) {
        auto next = _fundPwdField->isHidden() ? _amountField : _fundPwdField;
        if (next->window()) next->becomeFirstResponder();
    } else if (&textField == _fundPwdField.get()) {
        if (_amountField->window()) _amountField->becomeFirstResponder();
    }
    if (textField.returnKeyType() == pf::ReturnKeyType::Done) {
        textField.resignFirstResponder();
        sendBankTransferRequest();
    }
    return true;
}

// The member bodies are in this source and the header only declares them, so a new Kind needs its
// own line here or its page fails to link.
template class ZkBankTransferPageT<ZkStockBankKind>;
template class ZkBankTransferPageT<ZkMarginBankKind>;
template class ZkBankTransferPageT<ZkFutureBankKind>;

// Defines the creator of one page class and registers it under the class's own name. The registrar
// is a namespace-scope constant, so registration happens during static initialisation, without an
// explicit call.
#define ZK_BANK_TRANSFER_CREATOR_(Class)                                                   \
    std::shared_ptr<Class> Class::initWithNibName_bundle(const pf::Value& param) {         \
        return initWithType(typeOfParam(param));                                           \
    }                                                                                      \
    namespace {                                                                            \
    const ZkComponentClassRegistrar k##Class##Registrar(#Class, "initWithNibName:bundle:", \
                                                        &Class::initWithNibName_bundle);   \
    }

ZK_BANK_TRANSFER_CREATOR_(ZkBankTransferPage)
ZK_BANK_TRANSFER_CREATOR_(ZkMarginBankTransferPage)
ZK_BANK_TRANSFER_CREATOR_(ZkFutureBankTransferPage)
