/*
 * Takes a fund conversion from the typed codes to the sent order. A complete out code asks for its
 * name and shares, a complete in code for its name and, through the shared helper, its company and
 * risk level. _sumbit checks the form and freezes it in confirmed_; agreeing to the confirmation
 * starts the risk check or sends directly. The helper's verdict then leads to an alert or to
 * _sendFundTransferRequest, which uses up confirmed_. The page must be displayed first, since that
 * is when it becomes the helper's delegate.
 */
#include "trade/fund/ZkFundTransferPage.h"

#include <cstdlib>
#include <utility>

#include "config/ZkConfigration.h"
#include "config/ZkRequirementsConfig.h"
#include "config/ZkStyle.h"
#include "frame/ZkComponentFactory.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/base/Text.h"
#include "trade/fund/ZkFundBusinessSupport.h"
#include "trade/fund/ZkFundOrderPage.h"
#include "trade/packets/ZkFundConvertPackets.h"
#include "trade/packets/ZkFundQueryPackets.h"
#include "trade/packets/ZkFundTradePackets.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkTradeSessionStamp.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

const ZkComponentClassRegistrar kRegistrar(ZkFundTransferPage::kClassName,
                                           ZkTradeFuncPageMaker::kInitSelector,
                                           &ZkFundTransferPage::createPage);

std::shared_ptr<ZkFundBusinessSupport> helper() {
    return ZkFundBusinessSupport::sharedManager();
}

}  // namespace

// --- Construction --------------------------------------------------------------------------------

ZkFundTransferPage::ZkFundTransferPage(const pf::Rect& frame)
    : ZkFundHoldingsFormPage(frame, kBusiness) {}

ZkFundTransferPage::~ZkFundTransferPage() = default;

std::shared_ptr<ZkFundTransferPage> ZkFundTransferPage::initWithFrame(const pf::Rect& frame) {
    auto page = std::make_shared<ZkFundTransferPage>(frame);
    // Must follow make_shared: build takes a shared reference to the page for its event handlers,
    // which the constructor could not do.
    page->build();
    return page;
}

std::shared_ptr<pf::Object> ZkFundTransferPage::createPage(const pf::Value&) {
    return std::static_pointer_cast<pf::View>(initWithFrame(ZkTradeFuncPageMaker::detailFrame()));
}

bool ZkFundTransferPage::riskCheckOn() const {
    return ZkRequirementsConfig::checkFunctionAddedWithId(kFuncRiskCheck);
}

void ZkFundTransferPage::build() {
    buildHoldingsFrame();
    // Read once per page. It decides whether the large redemption row is visible, how far down the
    // buttons sit and whether an order carries the exceed flag.
    _showHugeAmountFlag = ZkRequirementsConfig::checkFunctionAddedWithId(kFuncHugeAmount);
    auto self = selfAs<ZkFundTransferPage>();
    // The page owns the fields and the fields own their handlers, so strong captures would form a
    // cycle and the page would never be freed.
    std::weak_ptr<ZkFundTransferPage> weak = self;
    auto onEdit = [&](const std::shared_ptr<pf::TextField>& f) {
        std::weak_ptr<pf::TextField> weakField = f;
        f->addTarget_action_forControlEvents(
            self,
            [weak, weakField](pf::Control&, const pf::TouchEvent*) {
                auto page = weak.lock();
                auto fieldNow = weakField.lock();
                if (page && fieldNow) page->_generateTextChanged(*fieldNow);
            },
            pf::ControlEventEditingChanged);
    };

    _codeOutHint = makeHint("转出代码");
    _codeOutField = makeField("请输入转出代码");
    onEdit(_codeOutField);
    _nameOutHint = makeHint("转出名称");
    _nameOutLabel = makeHint("");
    _codeInHint = makeHint("转入代码");
    _codeInField = makeField("请输入转入代码");
    onEdit(_codeInField);
    _nameInHint = makeHint("转入名称");
    _nameInLabel = makeHint("");
    _availableHint = makeHint("可转份额");
    _availableLabel = makeHint("--");
    _availableLabel->setAdjustsFontSizeToFitWidth(true);
    _buttonAll = makeAllButton();
    onTap(_buttonAll, &ZkFundTransferPage::_quanbuPressed);
    _volumeHint = makeHint("转换份额");
    _volumeField = makeField("请输入份额");
    _volumeField->setAdjustsFontSizeToFitWidth(true);
    _volumeField->setMinimumFontSize(8);
    _hugeAmountFlagHint = makeHint("巨额标志");
    _hugeAmountFlagField = makeField("");
    _hugeAmountFlagButton = makeDropDownButton(_hugeAmountFlagField);
    _hugeAmountFlagButton->setTitleColor_forState(
        ZkConfigration::uiColorFromString(ZkTextColour::kFormRise), pf::ControlStateNormal);
    onTap(_hugeAmountFlagButton, &ZkFundTransferPage::_showDivsetPickerView);
    // The row is built even when it is off and merely hidden, so the reset and picker code can use
    // its widgets without null checks.
    for (const auto& v : std::initializer_list<std::shared_ptr<pf::View>>{
             _hugeAmountFlagHint, _hugeAmountFlagField, _hugeAmountFlagButton})
        v->setHidden(!_showHugeAmountFlag);

    _confirmButton = makeFormButton("确定", pf::Color::white(1), "trade/btn_normal");
    onTap(_confirmButton, &ZkFundTransferPage::_sumbit);
    _resetButton = makeFormButton("重置", pf::Color::black(), "trade/btn_reset");
    onTap(_resetButton, &ZkFundTransferPage::_resetAll);
    _codeOutField->setIdentifier("fund-transfer-out");
    _codeInField->setIdentifier("fund-transfer-in");
    _volumeField->setIdentifier("fund-transfer-shares");
    _confirmButton->setIdentifier("fund-transfer-confirm");

    finishHoldingsFrame();
    _hugeAmountFlagPicker = makeChoicePicker();
    // Needs both the picker and its field, which it dereferences.
    rebuildHugeAmountPicker();

    // Leaves neverAssessedEnds at its default of true, so a customer without an assessment can be
    // barred from ordering by configuration.
    riskAlerts_ = std::make_unique<ZkFundRiskAlerts>(alertDelegate());
    // Applies the present frame again now that the widgets placed by layoutForm exist.
    setFrame(frame());
}

// --- Layout --------------------------------------------------------------------------------------

void ZkFundTransferPage::layoutForm(const pf::Rect& frame) {
    const double fieldWidth = frame.size.width - 85;
    double top = 5;
    layoutRow(_codeOutHint, _codeOutField, top, fieldWidth);
    layoutRow(_nameOutHint, _nameOutLabel, top, fieldWidth);
    layoutRow(_codeInHint, _codeInField, top, fieldWidth);
    layoutRow(_nameInHint, _nameInLabel, top, fieldWidth);
    // Takes the same top as the available shares row, so it is placed before that row is laid out.
    // For a frame 320 wide, fieldWidth is 235 and the button spans 248 to 310; the label beside it
    // gets 170.
    _buttonAll->setFrame({75 + fieldWidth - 62, top, 62, 32});
    layoutRow(_availableHint, _availableLabel, top, fieldWidth - 65);
    layoutRow(_volumeHint, _volumeField, top, fieldWidth - 5, 80);
    layoutRow(_hugeAmountFlagHint, _hugeAmountFlagField, top, fieldWidth);
    _hugeAmountFlagButton->setFrame({fieldWidth - 30, 0, 30, 29});
    // The hidden large redemption row gives back its 40 points: the bottom part starts at 245
    // instead of 285.
    layoutFormBottom(frame, _showHugeAmountFlag ? 285.0 : 245.0);
}

// --- Life cycle ----------------------------------------------------------------------------------

void ZkFundTransferPage::componentDidDisplay() {
    _tableView->componentDidDisplay();
    // Set before the risk level query goes out, so that the answer finds this page as the
    // delegate.
    helper()->setDelegate(std::dynamic_pointer_cast<CallBackDateResolveFinishedDelegate>(
        static_cast<pf::View*>(this)->shared_from_this()));
    if (riskCheckOn()) helper()->sendFundRiskLevelQuery();
}

void ZkFundTransferPage::componentDidDisappear() {
    // A conversion out is still told, by a notice, once it ends.
    desk_.leave();
    // The page's alerts act on the page: they go with it.
    riskAlerts_->closeAll(confirmAlert_.lock());
    // Follows the closing of the alerts and drops confirmed_ and riskPending_, so a risk verdict
    // that arrives later sends nothing.
    _resetAll();
    _tableView->componentDidDisappear();
    ZkNetworkController::removeNetworkListener(static_cast<const ZkNetworkListener*>(this));
    awaited_.clear();
    // The helper is shared, and another page may have become its delegate by now; that one must
    // not be removed.
    if (helper()->delegate().get() == static_cast<CallBackDateResolveFinishedDelegate*>(this))
        helper()->setDelegate({});
    helper()->cancleNetworkListener();
}

// --- Requests ------------------------------------------------------------------------------------

void ZkFundTransferPage::_sendCodeRequest(const std::string& code) {
    auto packet = zktrade::stamped<ZkFundQuoteQuery>();
    packet->setFundCode(code);
    // The fund lookups of the two codes stand side by side, told apart by the code they answer.
    sendWithSender(packet, kSenderFundInfo, false);
}

void ZkFundTransferPage::_sendFundTransferNumberQuery() {
    auto packet = zktrade::stamped<ZkFundQuotaQuery>();
    // Asks for the out code in the field at this moment; onNetResponse compares the answer with
    // the field again, as it may have changed by then.
    packet->setFundCode(_codeOutField->text());
    sendWithSender(packet, kSenderShares);
}

void ZkFundTransferPage::_sendFundTransferRequest() {
    // Only a confirmed conversion goes, and as it was confirmed; none while another is out.
    if (!confirmed_) return;
    if (desk_.busy()) {
        // A conversion that meets a busy desk is dropped, not queued; the customer has to confirm
        // it anew.
        confirmed_.reset();
        return;
    }
    const Order o = *confirmed_;
    // Emptied before sending, so a second notification for the same confirmation finds nothing to
    // send.
    confirmed_.reset();
    auto packet = zktrade::stamped<ZkFundConvertPacket>();
    packet->setFundCode(o.outCode);
    packet->setTransCode(o.inCode);
    packet->setTransAmount(o.shares);
    packet->setFundCompany(o.company);
    // The verdict of the risk check on the confirmed in fund.
    packet->setRiskFlag(helper()->riskFlag());
    packet->insertValue_ColumnName(o.clientRiskLevel, "client_risklevel");
    packet->insertValue_ColumnName(o.fundRiskLevel, "fund_risklevel");
    // Empty when the large redemption row is off; the packet's flag is then left unset.
    if (o.exceedFlag) packet->setExceedflag(*o.exceedFlag);
    // The description reads like "基金转换 000001转000002 100份" for 100 shares from 000001 to 000002.
    sendOrderOnDesk(packet, kSenderOrder,
                    "基金转换 " + o.outCode + "转" + o.inCode + " " + o.shares + "份");
}

void ZkFundTransferPage::askOrderListsAgain() {
    // The holdings, and the shares of the out fund shown, as the counter holds them now.
    _tableView->componentDidDisplay();
    // After a reset the out field is empty and no shares are asked for.
    if (pf::text::utf16Length(_codeOutField->text()) >= 6) _sendFundTransferNumberQuery();
}

// --- Answers -------------------------------------------------------------------------------------

bool ZkFundTransferPage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    const auto awaited = takeAwaited(event);
    if (!awaited) return true;
    const int32_t sender = *awaited;
    if (showEventFailure(*event)) return false;
    if (sender == kSenderShares) {
        auto answer = ZkFundQuotaQuery::initWithEvent(*event);
        if (answer->isFailure()) {
            ZkConfigration::MessageBox(failureText(*answer));
            return false;
        }
        std::string shares;
        // Data starts at row 1, so a count of 3 means rows 1 and 2, and a count of 1 means no
        // data.
        for (int32_t row = 1; row < answer->getRowCount(); ++row) {
            answer->locateRow(row);
            // Compared with the code shown now: an answer for a code edited since matches no row
            // and leaves "--".
            if (text(answer->getFundCode()) == _codeOutField->text()) {
                shares = text(answer->getEnableShares());
                break;
            }
        }
        _availableLabel->setText(shares.empty() ? "--" : shares);
    } else if (sender == kSenderFundInfo) {
        auto answer = ZkFundQuoteQuery::initWithEvent(*event);
        if (answer->isFailure()) {
            ZkConfigration::MessageBox(failureText(*answer));
            return false;
        }
        // Without a data row the name labels stay as they are and no message is shown.
        if (answer->getRowCount() < 2) return true;
        answer->locateRow(1);
        const std::string code = text(answer->getFundCode());
        const std::string name = text(answer->getFundName());
        // An empty code in the answer would equal an empty field, hence the check. The two tests
        // are independent: the same code typed in both fields fills both names from one answer.
        if (!code.empty() && code == _codeOutField->text()) _nameOutLabel->setText(name);
        if (!code.empty() && code == _codeInField->text()) _nameInLabel->setText(name);
    }
    return true;
}

// --- The helper's notifications and the risk check -----------------------------------------------

void ZkFundTransferPage::dictionaryDataCallBack(const std::map<std::string, std::string>&) {
    // The helper answers its last lookup, which is the in code's while it is unchanged.
    if (inFundCode_.empty() || inFundCode_ != _codeInField->text()) return;
    // Opens the way for _sumbit, which reads the company and risk level from the helper at the
    // moment of the press.
    inFundReady_ = true;
    fundRiskName_ = helper()->riskName();
}

void ZkFundTransferPage::_systemDefalutFundRisk() {
    riskAlerts_->showNeverAssessed();
}

void ZkFundTransferPage::_continueCustomFundRisk() {
    riskAlerts_->showExpired();
}

void ZkFundTransferPage::fundRiskTolvane(int32_t opStatus) {
    riskAlerts_->showCustomerStage(opStatus);
}

void ZkFundTransferPage::exceedTradeRiskAlert(const std::string& message) {
    // A verdict counts just while a confirmed order waits for it; after a reset or on leaving the
    // page it is ignored.
    if (!riskPending_) return;
    // The wait for the helper is over, but confirmed_ stays until the customer answers the
    // mismatch alert.
    riskPending_ = false;
    riskAlerts_->showMismatch(message);
}

void ZkFundTransferPage::confirmTradeRiskSumbit() {
    if (!riskPending_) return;
    riskPending_ = false;
    // The levels match, so the order goes without another question.
    _sendFundTransferRequest();
}

void ZkFundTransferPage::tradeRiskCheckFailed(const std::string&) {
    // The helper has shown why; no match is no order.
    riskPending_ = false;
}

void ZkFundTransferPage::blockOrdering() {
    _resetAll();
    // Nothing in this class sets it back, and _resetAll leaves it alone, so the block lasts as
    // long as the page.
    blocked_ = true;
    _confirmButton->setEnabled(false);
}

void ZkFundTransferPage::willPresentAlertView(pf::AlertView& alert) {
    ZkConfigration::formatMessageContent_startX(&alert, 20);
}

void ZkFundTransferPage::alertView_didDismissWithButtonIndex(pf::AlertView& alert, int index) {
    const auto resetAll = [this] { _resetAll(); };
    // The risk alerts look first. The callbacks stand in the order of Answers: a refusal blocks
    // ordering, a declined expiry or mismatch clears the form, and proceed sends the confirmed
    // order. While the alerts are closing this returns true for the confirmation too, so the code
    // below doesn't act on it.
    if (riskAlerts_->dismissed(alert, index,
                               {[this] { blockOrdering(); }, resetAll, resetAll,
                                [this] { _sendFundTransferRequest(); }}))
        return;
    if (confirmAlert_.lock().get() != &alert) return;
    // Released at once, because _sumbit ignores presses while this alert is alive.
    confirmAlert_.reset();
    // confirmed_ can be empty even on agreement, when a reset came while the alert was up.
    if (index != 0 || !confirmed_) {
        confirmed_.reset();
        return;
    }
    if (riskCheckOn()) {
        // Set before the request, so that a verdict given during the call would still be accepted.
        riskPending_ = true;
        // Checks the confirmed in code, not the field, which may have been edited since.
        helper()->sendFundTradeRisk_businessFlag(confirmed_->inCode, kBusinessFlag);
    } else {
        _sendFundTransferRequest();
    }
}

// --- The form ------------------------------------------------------------------------------------

void ZkFundTransferPage::_generateTextChanged(pf::TextField& field) {
    if (&field == _codeOutField.get()) {
        // Clears the old fund's name, shares and volume before anything else, so they never stand
        // beside a new code, even one still too short to look up.
        _reset();
        const std::string code = _codeOutField->text();
        if (pf::text::utf16Length(code) < 6) return;
        _sendCodeRequest(code);
        _sendFundTransferNumberQuery();
        _fundDetailView->setFundCode(code);
        return;
    }
    if (&field != _codeInField.get()) return;
    // The in fund's company and level are the new code's only once its answer is in.
    inFundReady_ = false;
    fundRiskName_.clear();
    const std::string code = _codeInField->text();
    if (pf::text::utf16Length(code) < 6) {
        // Forgets the code last asked about, so a late answer for it can't mark the shortened code
        // as ready.
        inFundCode_.clear();
        return;
    }
    _sendCodeRequest(code);
    // Recorded before the search, because dictionaryDataCallBack accepts an answer on the strength
    // of this value.
    inFundCode_ = code;
    helper()->searchFundCodeInfo(code);
}

void ZkFundTransferPage::buttonClickedWithRow_atRow_keyValues(
    ZkTradeCommonTableView& table, int32_t, const std::array<ZkTableRowColumns, 2>& maps) {
    if (&table != _tableView.get()) return;
    const std::string* code = fundCodeOfRow(maps);
    if (!code) return;
    _codeOutField->setText(*code);
    // Takes the same path as typing: the old values are cleared, and the name, shares and detail
    // are asked for.
    _generateTextChanged(*_codeOutField);
}

bool ZkFundTransferPage::textFieldShouldBeginEditing(pf::TextField& field) {
    if (&field == _hugeAmountFlagField.get()) {
        // This field is filled from the picker and refuses editing; the picker is posted to the
        // main thread so that it opens after this method has returned.
        postToMain(&ZkFundTransferPage::_showDivsetPickerView);
        return false;
    }
    mainbackguroundView->setContentOffset_animated({0, 0}, true);
    // Makes the content 300 taller than the page, so the form can be scrolled while a field is
    // edited.
    mainbackguroundView->setContentSize({bounds().size.width, bounds().size.height + 300});
    mainbackguroundView->setScrollEnabled(true);
    return true;
}

void ZkFundTransferPage::textFieldDidBeginEditing(pf::TextField& field) {
    // Clears a volume above the available shares when editing begins: with 100 available, 150 is
    // removed and 100 stays.
    if (&field == _volumeField.get() && !_codeOutField->text().empty() &&
        !_volumeField->text().empty() &&
        leadingInteger(_volumeField->text()) > leadingInteger(_availableLabel->text()))
        _volumeField->setText("");
}

bool ZkFundTransferPage::textField_shouldChangeCharactersInRange_replacementString(
    pf::TextField& field, pf::Range range, const std::string& string) {
    if (&field == _codeOutField.get() || &field == _codeInField.get()) {
        // A deletion inserts nothing, so it passes even on a full code: 6 + 0 is not above 6. A
        // seventh character is refused.
        if (pf::text::utf16Length(field.text()) + pf::text::utf16Length(string) > 6) return false;
        return string.empty() || isAlnum(string[0]);
    }
    return &field != _volumeField.get() || amountEditAllowed(field, range, string);
}

void ZkFundTransferPage::_quanbuPressed() {
    // Focus comes before the text: beginning to edit can empty this field through
    // textFieldDidBeginEditing, which would undo a value set earlier.
    _volumeField->becomeFirstResponder();
    const std::string available = _availableLabel->text();
    // Zero available shares leave the field empty rather than showing 0.
    _volumeField->setText(leadingInteger(available) != 0 ? available : std::string());
}

// Empty text passes as a number, which is why _sumbit tests for it beforehand.
bool ZkFundTransferPage::_isNumber(const std::string& t) {
    for (char c : t)
        if (!isDigit(c) && c != '.' && c != '\n') return false;
    return true;
}

std::string ZkFundTransferPage::confirmationText() const {
    std::string message = "转出代码:" + _codeOutField->text() +
                          "\r转入代码:" + _codeInField->text() +
                          "\r转换份额:" + _volumeField->text();
    // The risk lines appear only where the check runs. The customer's level comes from the
    // helper's record, the fund's from the answer for the in code.
    if (riskCheckOn())
        message += "\r客户风险等级:" + text(helper()->fundRiskmodel()->clientRisklevelName()) +
                   "\r基金风险等级:" + fundRiskName_;
    return message;
}

void ZkFundTransferPage::_sumbit() {
    // One conversion at a time, from its risk check to its answer, and none once the risk alerts
    // ended ordering here.
    if (blocked_ || confirmAlert_.lock() || desk_.busy()) return;
    // Waiting for the risk verdict is invisible on the page, so this case gets a message where the
    // ones above return silently.
    if (riskPending_) {
        ZkConfigration::MessageBox(kBusiness.texts.busy);
        return;
    }
    const std::string shares = _volumeField->text();
    // The first failing test supplies the message. The pending in fund comes last, so it is
    // reported only when the typed input has passed.
    const char* failure = nullptr;
    if (_codeOutField->text().empty())
        failure = "请输入基金转出代码!";
    else if (_codeInField->text().empty())
        failure = "请输入基金转入代码!";
    else if (shares.empty())
        failure = "请输入基金转换份额!";
    else if (!_isNumber(shares))
        failure = "转换份额中包含非法字符，请重新输入!";
    else if (leadingInteger(shares) == 0)
        failure = "转换份额不能为0或空，请确认并重新输入!";
    else if (!inFundReady_)
        failure = kInFundPending;
    // Compares pointers, not text, which works because failure was assigned from this very
    // constant.
    if (failure == kInFundPending && pf::text::utf16Length(_codeInField->text()) >= 6) {
        // The in fund's answer may have failed or timed out: it is asked again, so that a later
        // press can go.
        inFundCode_ = _codeInField->text();
        // The message is still shown and this press ends here; once the answer sets inFundReady_,
        // a later press gets through.
        helper()->searchFundCodeInfo(inFundCode_);
    }
    if (failure) {
        ZkConfigration::MessageBox(failure);
        return;
    }
    // The helper's fund is the in fund the form shows (the order waits for its answer).
    auto h = helper();
    // The initialisers follow the field order of Order, so a new field there must be added here in
    // the same place. The confirmation text is built from the same fields in this call and so
    // shows what will be sent.
    confirmed_ = Order{_codeOutField->text(),
                       _codeInField->text(),
                       shares,
                       h->fundCompany(),
                       text(h->fundRiskmodel()->clientRisklevel()),
                       h->fundRiskLevel(),
                       std::nullopt};
    // Left empty when the feature is off, which tells the sending code to omit the flag.
    if (_showHugeAmountFlag)
        confirmed_->exceedFlag = _hugeAmountValueWithName(_hugeAmountFlagField->text());
    auto alert = riskAlerts_->make("基金转换", confirmationText(), "确定", {"取消"});
    // A weak reference is enough to recognise the dismissal, and it also holds back further
    // presses while the alert lives.
    confirmAlert_ = alert;
    // Shown through riskAlerts_ rather than directly, so that the alert is recorded as up and
    // closeAll can dismiss it.
    riskAlerts_->show(alert);
}

void ZkFundTransferPage::_reset() {
    _availableLabel->setText("--");
    _volumeField->setText("");
    _nameOutLabel->setText("");
    // A shares answer still under way belongs to the previous out code and must not fill the label
    // just cleared.
    dropAnswersOf(kSenderShares);
}

// Goes beyond _reset, which clears what depends on the out code: this one also empties both codes
// and abandons a confirmed order and its pending risk check.
void ZkFundTransferPage::_resetAll() {
    _reset();
    _codeOutField->setText("");
    _codeInField->setText("");
    _nameInLabel->setText("");
    // With no code recorded, a helper answer that arrives late is discarded.
    inFundCode_.clear();
    inFundReady_ = false;
    riskPending_ = false;
    confirmed_.reset();
    // Fills the picker and its field afresh, so an earlier choice doesn't carry over to the next
    // conversion.
    rebuildHugeAmountPicker();
    _fundDetailView->clearDetailView();
}

// --- Large redemption ----------------------------------------------------------------------------

std::string ZkFundTransferPage::_hugeAmountValueWithName(const std::string& name) {
    // Any other text, an empty field included, gives "0", the choice that gives up the excess.
    return name == kHugeNextDay ? "1" : "0";
}

void ZkFundTransferPage::rebuildHugeAmountPicker() {
    // Pairs of label and value. The second label must stay identical to kHugeNextDay, or choosing
    // it would be sent as "0".
    fillChoicePicker(*_hugeAmountFlagPicker, *_hugeAmountFlagField,
                     "放弃超额部分:0,超额部分留到下日处理:1");
}

void ZkFundTransferPage::_showDivsetPickerView() {
    // Hands over the value of the current choice, worked out from the field's text, as the picker
    // opens.
    popChoicePicker(*_hugeAmountFlagPicker, *_hugeAmountFlagField, *_hugeAmountFlagButton,
                    _hugeAmountValueWithName(_hugeAmountFlagField->text()));
}

void ZkFundTransferPage::dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) {
    if (&picker == _hugeAmountFlagPicker.get()) takeChoice(picker, items, *_hugeAmountFlagField);
}
