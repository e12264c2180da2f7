/*
 * Sets how a fund pays its dividends, as cash or as further shares. A changed code first clears
 * the previous fund's data, then starts a chain: the quote's answer supplies the fund company,
 * which the account query needs. Confirming copies code and mode into confirmed_, and the order is
 * built from that copy once the alert is dismissed, so the fields may change in between. Answers
 * come in through onNetResponse, which handles awaited ones alone, and a failed one empties the
 * whole form.
 */
#include "trade/fund/ZkFundDivSettingPage.h"

#include <utility>

#include "config/ZkConfigration.h"
#include "config/ZkRequirementsConfig.h"
#include "frame/ZkComponentFactory.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/base/Text.h"
#include "trade/packets/ZkFundAccountPackets.h"
#include "trade/packets/ZkFundConvertPackets.h"
#include "trade/packets/ZkFundTradePackets.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkTradeSessionStamp.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

// The constructor runs during static initialisation and ties the class name and selector to
// createPage, which nothing else here calls.
const ZkComponentClassRegistrar kRegistrar(ZkFundDivSettingPage::kClassName,
                                           ZkTradeFuncPageMaker::kInitSelector,
                                           &ZkFundDivSettingPage::createPage);

}  // namespace

// --- Construction --------------------------------------------------------------------------------

ZkFundDivSettingPage::ZkFundDivSettingPage(const pf::Rect& frame)
    : ZkFundCodeFormPage(frame, kBusiness) {}

ZkFundDivSettingPage::~ZkFundDivSettingPage() = default;

// build() waits until a shared_ptr owns the page, because shared_from_this cannot work inside the
// constructor and the tap handlers and delegates are attached in build().
std::shared_ptr<ZkFundDivSettingPage> ZkFundDivSettingPage::initWithFrame(const pf::Rect& frame) {
    auto page = std::make_shared<ZkFundDivSettingPage>(frame);
    page->build();
    return page;
}

std::shared_ptr<pf::Object> ZkFundDivSettingPage::createPage(const pf::Value&) {
    return std::static_pointer_cast<pf::View>(initWithFrame(ZkTradeFuncPageMaker::detailFrame()));
}

void ZkFundDivSettingPage::build() {
    buildHoldingsFrame();
    makeFundCodeRows();
    _divsetHint = makeHint("分红方式");
    _divsetField = makeField("");
    _divsetField->setAdjustsFontSizeToFitWidth(true);
    _divsetButton = makeDropDownButton(_divsetField);
    onTap(_divsetButton, &ZkFundDivSettingPage::_showDivsetPickerView);

    _confirmButton = makeFormButton("确定", pf::Color::white(1), "trade/btn_normal");
    onTap(_confirmButton, &ZkFundDivSettingPage::_confirmButtonPressed);
    _resetButton = makeFormButton("重置", pf::Color::black(), "trade/btn_reset");
    onTap(_resetButton, &ZkFundDivSettingPage::_resetButtonPressed);
    _codeField->setIdentifier("fund-divset-code");
    _divsetField->setIdentifier("fund-divset-mode");
    _confirmButton->setIdentifier("fund-divset-confirm");

    finishHoldingsFrame();
    _divsetPicker = makeChoicePicker();
    rebuildPicker();
    // Sets the unchanged frame once more: when the constructor received it, there were no widgets
    // to place.
    setFrame(frame());
}

// --- Layout --------------------------------------------------------------------------------------

void ZkFundDivSettingPage::layoutForm(const pf::Rect& frame) {
    // The code rows go first, since they return the top at which the mode row starts. A frame 385
    // wide gives fieldWidth 300, and the drop-down button then spans 270 to 300, flush with the
    // field's right end.
    const double fieldWidth = frame.size.width - 85;
    double top = layoutFundCodeRows(fieldWidth);
    layoutRow(_divsetHint, _divsetField, top, fieldWidth);
    _divsetButton->setFrame({fieldWidth - 30, 0, 30, 29});
    layoutFormBottom(frame, 165);
}

// --- Life cycle ----------------------------------------------------------------------------------

// --- Requests ------------------------------------------------------------------------------------

void ZkFundDivSettingPage::searchFundStockAccount(const std::string& fundCompany) {
    // Second step of the look-up, possible only once the quote has named the company. The sender
    // id is what lets onNetResponse route the answer to the account handler.
    auto packet = zktrade::stamped<ZkFundAccountInfoQuery>();
    packet->setFundCompany(fundCompany);
    sendWithSender(packet, kSenderFundAccount);
}

void ZkFundDivSettingPage::fundDividends() {
    auto packet = zktrade::stamped<ZkFundDividendSetPacket>();
    // The company, charge type and accounts go only with the code they were answered for.
    const bool known = !confirmed_.code.empty() && fundCode_ == confirmed_.code;
    // For example, if 000001 was confirmed but fundCode_ is now 000002 or empty, company, accounts
    // and charge type go out blank, while code and mode are still those confirmed.
    packet->setFundCompany(known ? fundCompany_ : std::string());
    packet->setTransAccount(known ? transAccount_ : std::string());
    packet->setStockAccount(known ? stockAccount_ : std::string());
    packet->setFundCode(confirmed_.code);
    packet->setDividendmethod(_divsetValueWithName(confirmed_.mode));
    packet->setChargeType(known ? chargeType_ : std::string());
    sendOrderOnDesk(packet, kSenderOrder, "分红设置 " + confirmed_.code + " " + confirmed_.mode);
}

// --- Answers -------------------------------------------------------------------------------------

bool ZkFundDivSettingPage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    // An answer that is not awaited is left alone before its failure is even looked at, so a late
    // error for an abandoned look-up cannot wipe the form.
    const auto awaited = takeAwaited(event);
    if (!awaited) return true;
    const int32_t sender = *awaited;
    if (showEventFailure(*event)) {
        _resetAll();
        return false;
    }
    switch (sender) {
        case kSenderFundInfo:
            responseFundQuote(event);
            break;
        case kSenderFundAccount:
            responseForShearchFundStockAccount(event);
            break;
        default:
            break;
    }
    return true;
}

void ZkFundDivSettingPage::responseFundQuote(const std::shared_ptr<ZkNetEvent>& event) {
    // A quote that is not taken ends the chain here, and no account query is sent.
    if (!takeFundQuote(*event)) return;
    searchFundStockAccount(fundCompany_);
}

void ZkFundDivSettingPage::responseForShearchFundStockAccount(
    const std::shared_ptr<ZkNetEvent>& event) {
    takeFundAccounts(*event);
}

// --- The form ------------------------------------------------------------------------------------

void ZkFundDivSettingPage::_generateTextChanged() {
    // The reset has to come first: it clears awaited_, and run after the look-up it would drop the
    // request just made.
    _reset();
    lookUpCodeShown();
}

bool ZkFundDivSettingPage::textFieldShouldBeginEditing(pf::TextField& field) {
    // The 300 extra points give the form room to scroll, so that the code field can be moved up by
    // 262 when it gains focus.
    mainbackguroundView->setContentSize({bounds().size.width, bounds().size.height + 300});
    mainbackguroundView->setScrollEnabled(true);
    // The mode can only be picked, not typed: refusing the edit keeps the field from taking focus,
    // and the picker is posted so that it opens after this callback has returned.
    if (&field == _divsetField.get()) {
        postToMain(&ZkFundDivSettingPage::_showDivsetPickerView);
        return false;
    }
    if (&field == _codeField.get()) mainbackguroundView->setContentOffset_animated({0, 262}, true);
    return true;
}

bool ZkFundDivSettingPage::textField_shouldChangeCharactersInRange_replacementString(
    pf::TextField& field, pf::Range range, const std::string& string) {
    return &field != _codeField.get() || codeEditAllowed(field, range, string);
}

void ZkFundDivSettingPage::keyVolPressed(const std::string& key) {
    if (_keyboardView->isHidden() || !_codeField->isFirstResponder() || key == ".") return;
    // Six characters is the limit: "00000" plus "1" becomes "000001", and a further key adds
    // nothing.
    if (_codeField->text().size() < 6) _codeField->setText(_codeField->text() + key);
    _generateTextChanged();
}

void ZkFundDivSettingPage::keyDelPressed() {
    if (_keyboardView->isHidden() || !_codeField->isFirstResponder()) return;
    std::string now = _codeField->text();
    // Deleting from an empty field stops here, because pop_back on an empty string is undefined.
    // It also leaves the chosen mode untouched, as no reset follows.
    if (now.empty()) return;
    now.pop_back();
    _codeField->setText(now);
    _generateTextChanged();
}

void ZkFundDivSettingPage::keyEnterPressed() {
    if (_keyboardView->isHidden() || !_codeField->isFirstResponder()) return;
    _sumbit();
}

bool ZkFundDivSettingPage::_generateCheck() {
    // Only the code is tested; the mode needs no test of its own because _reset fills it with
    // kCash.
    if (!_codeField->text().empty()) return true;
    ZkConfigration::MessageBox("基金代码不能为空!\n请输入基金代码!");
    _codeField->becomeFirstResponder();
    return false;
}

std::string ZkFundDivSettingPage::confirmationText() const {
    return "基金代码:" + _codeField->text() + "\n基金名称:" + _nameLabel->text() +
           "\n分红方式:" + _divsetField->text();
}

void ZkFundDivSettingPage::_sumbit() {
    // One setting at a time: a second press while one is on its way sends nothing.
    if (confirmAlert_.lock() || orderBusy() || !_generateCheck()) return;
    // Taken before the alert is shown, from the same fields as its text, so what is sent matches
    // what the customer read.
    confirmed_ = {_codeField->text(), _divsetField->text()};
    auto alert = pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        "分红设置", confirmationText(), alertDelegate(), "确定", {"取消"});
    confirmAlert_ = alert;
    alert->show();
}

void ZkFundDivSettingPage::willPresentAlertView(pf::AlertView& alert) {
    ZkConfigration::formatMessageContent(&alert);
}

void ZkFundDivSettingPage::alertView_didDismissWithButtonIndex(pf::AlertView& alert, int index) {
    // Other alerts share this delegate, so only the one remembered in confirmAlert_ may send an
    // order.
    if (confirmAlert_.lock().get() != &alert) return;
    confirmAlert_.reset();
    // Index 0 is the cancel slot, but here it carries the title 确定, so it means yes and 取消 is
    // index 1. The desk is asked again because it may have become busy while the alert was open.
    if (index == 0 && !orderBusy()) fundDividends();
}

// Forgets the fund but keeps the typed code, which is why typing can call it on each change.
// _resetAll clears the code as well.
void ZkFundDivSettingPage::_reset() {
    forgetFund();
    _divsetField->setText(kCash);
    awaited_.clear();
}

void ZkFundDivSettingPage::_resetAll() {
    _reset();
    _codeField->setText("");
    fundCode_.clear();
    rebuildPicker();
    _fundDetailView->clearDetailView();
}

// --- Dividend picker -----------------------------------------------------------------------------

std::string ZkFundDivSettingPage::_divsetValueWithName(const std::string& name) {
    // Must agree with the pairs in kModes. Any name other than kCash, an empty one included, gives
    // "0".
    return name == kCash ? "1" : "0";
}

void ZkFundDivSettingPage::rebuildPicker() {
    fillChoicePicker(*_divsetPicker, *_divsetField, kModes);
}

void ZkFundDivSettingPage::_showDivsetPickerView() {
    popChoicePicker(*_divsetPicker, *_divsetField, *_divsetButton,
                    _divsetValueWithName(_divsetField->text()));
}

void ZkFundDivSettingPage::dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) {
    if (&picker == _divsetPicker.get()) takeChoice(picker, items, *_divsetField);
}
