/*
 * Runs the redemption form from typed code to sent order. A code change drops the old fund and
 * looks up the new one; its quote then sets off the account and share queries, whose answers come
 * back through onNetResponse and are told apart by sender id. Submitting checks the form, copies
 * it into confirmed_ and shows an alert, and confirming that alert sends the copy and clears the
 * form. awaited_ ties answers to requests, so clearing it in _reset makes answers still under way
 * stale.
 */
#include "trade/fund/ZkFundRedeemPage.h"

#include <cstdlib>
#include <utility>

#include "config/ZkConfigration.h"
#include "config/ZkRequirementsConfig.h"
#include "frame/ZkComponentFactory.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/base/Text.h"
#include "trade/packets/ZkFundOrderPackets.h"
#include "trade/packets/ZkFundTradePackets.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkTradeSessionStamp.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

const ZkComponentClassRegistrar kRegistrar(ZkFundRedeemPage::kClassName,
                                           ZkTradeFuncPageMaker::kInitSelector,
                                           &ZkFundRedeemPage::createPage);

}  // namespace

// --- Construction --------------------------------------------------------------------------------

ZkFundRedeemPage::ZkFundRedeemPage(const pf::Rect& frame) : ZkFundCodeFormPage(frame, kBusiness) {}

ZkFundRedeemPage::~ZkFundRedeemPage() = default;

std::shared_ptr<ZkFundRedeemPage> ZkFundRedeemPage::initWithFrame(const pf::Rect& frame) {
    // The constructor makes no widgets; build() does. A page made without this function has null
    // fields, which the layout and key handlers would dereference.
    auto page = std::make_shared<ZkFundRedeemPage>(frame);
    page->build();
    return page;
}

std::shared_ptr<pf::Object> ZkFundRedeemPage::createPage(const pf::Value&) {
    return std::static_pointer_cast<pf::View>(initWithFrame(ZkTradeFuncPageMaker::detailFrame()));
}

void ZkFundRedeemPage::build() {
    buildHoldingsFrame();
    // Read once here. The flag decides whether the large-redemption row is visible, how tall the
    // form is and whether the order carries an exceed flag, so the three agree for the life of the
    // page.
    _showHugeAmountFlag = ZkRequirementsConfig::checkFunctionAddedWithId(kFuncHugeAmount);
    makeFundCodeRows();
    _availableHint = makeHint("可赎份额");
    _availableLabel = makeHint("--");
    _availableLabel->setTextAlignment(pf::TextAlignment::Left);
    _availableLabel->setAdjustsFontSizeToFitWidth(true);
    _buttonAll = makeAllButton();
    onTap(_buttonAll, &ZkFundRedeemPage::_quanbuPressed);
    _volumeHint = makeHint("赎回份额");
    _volumeField = makeField("请输入赎回份额");
    _volumeField->setAdjustsFontSizeToFitWidth(true);
    _volumeField->setMinimumFontSize(8);
    _hugeAmountHint = makeHint("巨额标志");
    _hugeAmountFlagField = makeField("");
    _hugeAmountFlagField->setAdjustsFontSizeToFitWidth(true);
    _hugeAmountFlagButton = makeDropDownButton(_hugeAmountFlagField);
    onTap(_hugeAmountFlagButton, &ZkFundRedeemPage::_showDivsetPickerView);
    // The row's widgets are made even when the feature is off and are just hidden, so layout,
    // picker and submit code can use them without null checks.
    for (const auto& v : std::initializer_list<std::shared_ptr<pf::View>>{
             _hugeAmountHint, _hugeAmountFlagField, _hugeAmountFlagButton})
        v->setHidden(!_showHugeAmountFlag);

    _confirmButton = makeFormButton("赎回", pf::Color::white(1), "trade/btn_sale");
    onTap(_confirmButton, &ZkFundRedeemPage::_confirmButtonPressed);
    _resetButton = makeFormButton("重置", pf::Color::black(), "trade/btn_reset");
    onTap(_resetButton, &ZkFundRedeemPage::_resetButtonPressed);
    // Names for scripts and tests that work the form as the user does.
    _codeField->setIdentifier("fund-redeem-code");
    _volumeField->setIdentifier("fund-redeem-shares");
    _confirmButton->setIdentifier("fund-redeem-confirm");

    finishHoldingsFrame();
    _hugeAmountFlagPicker = makeChoicePicker();
    // Needs both the picker and its text field, so it comes after they are made.
    rebuildHugeAmountPicker();
    // Applies the current frame again now that the widgets exist to be placed.
    setFrame(frame());
}

// --- Layout --------------------------------------------------------------------------------------

void ZkFundRedeemPage::layoutForm(const pf::Rect& frame) {
    const double fieldWidth = frame.size.width - 85;
    double top = layoutFundCodeRows(fieldWidth);
    // Placed before layoutRow handles the available-shares row, so that button and label share the
    // same top. With a frame 320 wide, fieldWidth is 235 and the button spans x 248 to 310; the
    // label gives up 65 of its width to make room.
    _buttonAll->setFrame({75 + fieldWidth - 62, top, 62, 32});
    layoutRow(_availableHint, _availableLabel, top, fieldWidth - 65);
    layoutRow(_volumeHint, _volumeField, top, fieldWidth);
    layoutRow(_hugeAmountHint, _hugeAmountFlagField, top, fieldWidth);
    _hugeAmountFlagButton->setFrame({fieldWidth - 30, 0, 30, 29});
    // The large-redemption row accounts for the extra 40 in height.
    layoutFormBottom(frame, _showHugeAmountFlag ? 245.0 : 205.0);
}

// --- Life cycle ----------------------------------------------------------------------------------

void ZkFundRedeemPage::setEntrustInfo(const std::shared_ptr<ZkEntrustInfo>& info) {
    takeEntrustCode(info);
}

// --- Requests ------------------------------------------------------------------------------------

void ZkFundRedeemPage::searchFundStockAccount(const std::string& fundCompany) {
    auto packet = zktrade::stamped<ZkTradeFundAccountinfoQuery>();
    packet->setFundCompany(fundCompany);
    sendWithSender(packet, kSenderFundAccount);
}

void ZkFundRedeemPage::searchFundShare(const std::string& code) {
    auto packet = zktrade::stamped<ZkTradeFundlotQuery>();
    // Company and charge type are taken from the page as they stand now, not passed in, so this
    // belongs after a quote has been accepted for the code.
    packet->setFundCompany(fundCompany_);
    packet->setFundCode(code);
    packet->setChargeType(chargeType_);
    sendWithSender(packet, kSenderFundShare);
}

void ZkFundRedeemPage::fundRedemption() {
    // Reads confirmed_ and never the input fields, so _sumbit must have filled it first. Edits
    // made to the form after that do not change the order.
    auto packet = zktrade::stamped<ZkFundRedemptionPacket>();
    packet->setFundCompany(confirmed_.company);
    packet->setFundCode(confirmed_.code);
    packet->setChargeType(confirmed_.chargeType);
    packet->setAmount(confirmed_.shares);
    // Left unset when the customer was never offered the choice.
    if (_showHugeAmountFlag) packet->setExceedflag(confirmed_.exceed);
    sendOrderOnDesk(packet, kSenderOrder,
                    "基金赎回 " + confirmed_.code + " " + confirmed_.shares + "份");
}

void ZkFundRedeemPage::askOrderListsAgain() {
    // The holdings, and the shares of the fund shown, as the counter holds them now.
    _tableView->componentDidDisplay();
    // Asks for shares only while the field still shows the code that was looked up. After
    // _resetAll fundCode_ is empty, so just the holdings are refreshed.
    if (!fundCode_.empty() && fundCode_ == _codeField->text()) searchFundShare(fundCode_);
}

// --- Answers -------------------------------------------------------------------------------------

bool ZkFundRedeemPage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    const auto awaited = takeAwaited(event);
    // A stale answer changes nothing on the form and still counts as handled.
    if (!awaited) return true;
    const int32_t sender = *awaited;
    if (showEventFailure(*event)) {
        // One failed query abandons the whole lookup: _reset also clears awaited_, so the answers
        // to its sibling queries are ignored when they arrive. The code typed stays in the field.
        _reset();
        return false;
    }
    switch (sender) {
        case kSenderFundInfo:
            responseFundQuote(event);
            break;
        case kSenderFundAccount:
            responseForShearchFundStockAccount(event);
            break;
        case kSenderFundShare:
            responseForShearchFundShare(event);
            break;
        default:
            break;
    }
    return true;
}

void ZkFundRedeemPage::responseFundQuote(const std::shared_ptr<ZkNetEvent>& event) {
    // Without an accepted quote there is no company to ask about, so neither follow-up query goes
    // out. The two that follow do not wait for each other.
    if (!takeFundQuote(*event)) return;
    searchFundStockAccount(fundCompany_);
    searchFundShare(fundCode_);
}

void ZkFundRedeemPage::responseForShearchFundStockAccount(
    const std::shared_ptr<ZkNetEvent>& event) {
    takeFundAccounts(*event);
}

void ZkFundRedeemPage::responseForShearchFundShare(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkTradeFundlotQuery::initWithEvent(*event);
    if (answer->isFailure()) {
        ZkConfigration::MessageBox(failureText(*answer));
        return;
    }
    // Holding nothing of the fund is no share to redeem.
    std::string shares;
    // Data rows start at 1, so a row count of 3 means rows 1 and 2 are looked at, and a count of 1
    // leaves the label at "--". The first row with the fund's code decides.
    for (int32_t row = 1; row < answer->getRowCount(); ++row) {
        answer->locateRow(row);
        if (text(answer->getFundCode()) == fundCode_) {
            shares = text(answer->getEnableShares());
            break;
        }
    }
    _availableLabel->setText(shares.empty() ? "--" : shares);
}

// --- The form ------------------------------------------------------------------------------------

void ZkFundRedeemPage::_generateTextChanged() {
    // _reset must come first because it empties awaited_; the other way round, a request made by
    // the lookup would lose its entry and its answer would be dropped.
    _reset();
    lookUpCodeShown();
}

bool ZkFundRedeemPage::textFieldShouldBeginEditing(pf::TextField& field) {
    if (&field == _hugeAmountFlagField.get()) {
        // This field is filled by the picker, not typed into. Returning false refuses the editing,
        // and the picker is posted to open after this callback has returned.
        postToMain(&ZkFundRedeemPage::_showDivsetPickerView);
        return false;
    }
    mainbackguroundView->setContentOffset_animated({0, &field == _codeField.get() ? 262.0 : 422.0},
                                                   true);
    // The extra 300 of content height gives the form room to scroll up to the offsets above.
    mainbackguroundView->setContentSize({bounds().size.width, bounds().size.height + 300});
    mainbackguroundView->setScrollEnabled(true);
    return true;
}

bool ZkFundRedeemPage::textField_shouldChangeCharactersInRange_replacementString(
    pf::TextField& field, pf::Range range, const std::string& string) {
    if (&field == _codeField.get()) return codeEditAllowed(field, range, string);
    if (&field != _volumeField.get()) return true;
    const std::string& now = field.text();
    const size_t point = now.find('.');
    const bool pointOk = pointAllowed(now, range);
    // A share count cannot begin with a point: "0.5" has to be typed with its zero.
    if (now.empty() && string == ".") return false;
    // Keeps leading zeros out. With "0" in the field, typing 5 replaces it with "5", and false is
    // returned because the text is already set; typing "." goes on to the checks below, and
    // another 0 is refused. In "0.0" a further 0 is fine, since there is a point.
    if (!now.empty() && now[0] == '0') {
        if (string != "0" && string != "." && now.size() == 1 && !string.empty() &&
            isDigit(string[0])) {
            field.setText(string);
            return false;
        }
        if (point == std::string::npos && string == "0") return false;
    }
    // An empty replacement is a deletion.
    if (string.empty()) return true;
    size_t first = string.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return false;
    const char c = string[first];
    return isDigit(c) || (c == '.' && pointOk);
}

void ZkFundRedeemPage::keyVolPressed(const std::string& key) {
    if (_keyboardView->isHidden()) return;
    auto fieldOf = [&]() -> std::shared_ptr<pf::TextField> {
        if (_codeField->isFirstResponder()) return _codeField;
        if (_volumeField->isFirstResponder()) return _volumeField;
        return nullptr;
    };
    auto f = fieldOf();
    // The point key is ignored here, so this keyboard enters whole shares.
    if (!f || key == ".") return;
    const std::string now = f->text();
    if (f == _codeField) {
        // At six characters the code takes no more keys. The change handler is called by hand
        // after the text is set.
        if (now.size() < 6) f->setText(now + key);
        _generateTextChanged();
    } else {
        // Refuses a leading zero; the share field then grows to at most ten characters.
        if (now.empty() && key == "0") return;
        if (now.size() < 10) f->setText(now + key);
    }
}

void ZkFundRedeemPage::keyDelPressed() {
    if (_keyboardView->isHidden()) return;
    for (const auto& f : {_codeField, _volumeField}) {
        // Skipping an empty field matters: pop_back on an empty string is undefined.
        if (!f->isFirstResponder() || f->text().empty()) continue;
        std::string now = f->text();
        now.pop_back();
        f->setText(now);
        if (f == _codeField) _generateTextChanged();
    }
}

void ZkFundRedeemPage::keyEnterPressed() {
    if (_keyboardView->isHidden()) return;
    // Enter walks the form: from the code to the shares, and from the shares to submitting.
    if (_codeField->isFirstResponder()) {
        _volumeField->becomeFirstResponder();
        return;
    }
    if (_volumeField->isFirstResponder()) _sumbit();
}

void ZkFundRedeemPage::_quanbuPressed() {
    const std::string available = _availableLabel->text();
    // A negative figure empties the field; otherwise the label's text is copied as it stands, so
    // "1200.50" arrives unchanged.
    _volumeField->setText(pf::text::doubleValue(available) < 0 ? std::string() : available);
    _volumeField->becomeFirstResponder();
}

bool ZkFundRedeemPage::_isNumber(const std::string& t) {
    // Empty text passes this test, which is why _generateCheck rules it out beforehand.
    for (char c : t)
        if (!isDigit(c) && c != '.' && c != '\n') return false;
    return true;
}

bool ZkFundRedeemPage::_generateCheck() {
    // Shows the message, moves the focus to the field to correct and returns false, so that each
    // check can end the function in one statement. The first failing check is the one reported.
    auto fail = [](const std::string& message, const std::shared_ptr<pf::TextField>& field) {
        ZkConfigration::MessageBox(message);
        field->becomeFirstResponder();
        return false;
    };
    if (_codeField->text().empty()) return fail("基金代码不能为空!\n请输入基金代码!", _codeField);
    const std::string shares = _volumeField->text();
    if (shares.empty()) return fail("基金赎回份额为空!\n请输入赎回份额!", _volumeField);
    if (!_isNumber(shares)) return fail("基金赎回份额中包含非法字符，请重新输入!", _volumeField);
    if (leadingInteger(shares) == 0)
        return fail("基金赎回份额不能为0或空，请确认并重新输入!", _volumeField);
    return true;
}

std::string ZkFundRedeemPage::confirmationText() const {
    return "基金代码:" + _codeField->text() + "\n基金名称:" + _nameLabel->text() +
           "\n赎回份额:" + _volumeField->text();
}

// _generateCheck stands last in the condition because it can show a message and move the focus,
// which should not happen while an alert is open or an order is busy.
void ZkFundRedeemPage::_sumbit() {
    // One redemption at a time: a second press while one is on its way sends nothing.
    if (confirmAlert_.lock() || orderBusy() || !_generateCheck()) return;
    // The company and charge type go only with the code they were answered for.
    const bool fundKnown = fundCode_ == _codeField->text();
    // The exceed choice is stored as its value, not its wording: shares "100" with the next-day
    // choice are kept as "100" and "1".
    confirmed_ = {_codeField->text(), fundKnown ? fundCompany_ : std::string(),
                  fundKnown ? chargeType_ : std::string(), _volumeField->text(),
                  _hugeAmountValueWithName(_hugeAmountFlagField->text())};
    // The confirming button sits in the cancel slot and so has index 0, which the dismissal
    // handler takes as consent. Swapping the two titles would turn a cancel into an order.
    auto alert = pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        "赎回确认", confirmationText(), alertDelegate(), "确定", {"取消"});
    confirmAlert_ = alert;
    alert->show();
}

void ZkFundRedeemPage::willPresentAlertView(pf::AlertView& alert) {
    ZkConfigration::formatMessageContent(&alert);
}

void ZkFundRedeemPage::alertView_didDismissWithButtonIndex(pf::AlertView& alert, int index) {
    // Dismissals of alerts other than the pending confirmation are ignored.
    if (confirmAlert_.lock().get() != &alert) return;
    confirmAlert_.reset();
    // Checked again because an order may have started while the alert was open.
    if (index != 0 || orderBusy()) return;
    fundRedemption();
    // Clears the form at once, without waiting for the counter's answer. confirmed_ is left as it
    // is.
    _resetAll();
}

// Leaves the code field alone, since _generateTextChanged calls this while the user is still
// typing the code.
void ZkFundRedeemPage::_reset() {
    forgetFund();
    _volumeField->setText("");
    awaited_.clear();
}

void ZkFundRedeemPage::_resetAll() {
    _reset();
    _codeField->setText("");
    // With fundCode_ empty, a later refresh asks for no shares of the fund just left.
    fundCode_.clear();
    _availableLabel->setText("");
    _fundDetailView->clearDetailView();
    rebuildHugeAmountPicker();
}

// --- Large redemption ----------------------------------------------------------------------------

std::string ZkFundRedeemPage::_hugeAmountValueWithName(const std::string& name) {
    // Text other than the next-day wording, an empty field included, counts as giving up the
    // excess. The values must match those in kHugeChoices.
    return name == kHugeNextDay ? "1" : "0";
}

void ZkFundRedeemPage::rebuildHugeAmountPicker() {
    fillChoicePicker(*_hugeAmountFlagPicker, *_hugeAmountFlagField, kHugeChoices);
}

void ZkFundRedeemPage::_showDivsetPickerView() {
    // The wording shown is turned back into its value for the picker, "0" or "1".
    popChoicePicker(*_hugeAmountFlagPicker, *_hugeAmountFlagField, *_hugeAmountFlagButton,
                    _hugeAmountValueWithName(_hugeAmountFlagField->text()));
}

void ZkFundRedeemPage::dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) {
    // Choices from another picker are ignored.
    if (&picker == _hugeAmountFlagPicker.get()) takeChoice(picker, items, *_hugeAmountFlagField);
}
