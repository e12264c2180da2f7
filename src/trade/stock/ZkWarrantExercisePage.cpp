/*
 * Turns the stock order page into a form for exercising warrants, with a code and a quantity but
 * no price. A code of six characters starts a lookup; its answer fills in the security and asks
 * for the available quantity, which the checks then compare with the typed one. Submitting copies
 * the form into confirmed_ and shows an alert, and only that copy is sent once the alert is
 * accepted. All answers arrive in onNetResponse, which finds the request they belong to and passes
 * them on. Leaving the page drops both the alert and the copy.
 */
#include "trade/stock/ZkWarrantExercisePage.h"

#include <cstdio>
#include <cstdlib>

#include "config/ZkConfigration.h"
#include "frame/ZkCodeSearchService.h"
#include "frame/ZkComponentFactory.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkOrvoQueryPackets.h"
#include "platform/ui/AlertView.h"
#include "quote/ZkStockBasicInfo.h"
#include "trade/packets/ZkBankTransferPackets.h"
#include "trade/packets/ZkStockOrderPackets.h"
#include "trade/session/ZkStockAccountModel.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkTradeSessionStamp.h"
#include "trade/session/ZkUserTradeInfoModels.h"
#include "widgets/ZkChoiceGroup.h"
#include "widgets/ZkChoiceItem.h"

namespace {

const ZkComponentClassRegistrar kRegistrar(ZkWarrantExercisePage::kClassName,
                                           ZkTradeFuncPageMaker::kInitSelector,
                                           &ZkWarrantExercisePage::createPage);

constexpr const char* kDigits = "0123456789";

using zktrade::session;
using zktrade::stamped;

// The low 32 bits of the leading integer of a text, signed ("--" and "" give 0).
int32_t wholeOfText(const std::string& s) {
    // Reading stops at the first character that does not belong to the integer, so "1200.00" gives
    // 1200.
    return static_cast<int32_t>(static_cast<uint32_t>(std::strtoll(s.c_str(), nullptr, 10)));
}

}  // namespace

ZkWarrantExercisePage::ZkWarrantExercisePage(const pf::Rect& frame)
    : ZkStockEntrustPage(frame, kExercise) {}

std::shared_ptr<ZkWarrantExercisePage> ZkWarrantExercisePage::initWithFrame(const pf::Rect& frame) {
    // The order matters: build makes the rows of the order page, and buildWarrantForm then
    // relabels or removes them and would find nothing to work on before that.
    auto page = std::make_shared<ZkWarrantExercisePage>(frame);
    page->build();
    page->buildWarrantForm();
    return page;
}

std::shared_ptr<pf::Object> ZkWarrantExercisePage::createPage(const pf::Value&) {
    return std::static_pointer_cast<pf::View>(initWithFrame(ZkTradeFuncPageMaker::detailFrame()));
}

void ZkWarrantExercisePage::buildWarrantForm() {
    // No price, no steps and no search list; taps on quote prices fill nothing here.
    _tradeInfoCtrller->setDelegate({});
    // The views are only taken off the page here; the rows that remain are reused under new
    // captions.
    for (const auto& view : priceRowViews()) view->removeFromSuperview();
    _searchView->removeFromSuperview();
    _reqPrice = false;
    _codeHint->setText("权证代码");
    _codeField->setPlaceholder("请输入权证代码");
    _nameHint->setText("权证名称");
    _availableHint->setText("可用股数");
    // The placeholder reads as 0 in wholeOfText, so until a quantity arrives _generateCheck
    // refuses the exercise with kTextNoAvailable.
    _availableLabel->setText("--");
    _volumeHint->setText("行权数量");
    _volumeField->setPlaceholder("请输入行权数量");
    _fundHint = _generateHintLabel("可用资金");
    _fundLabel = _generateHintLabel("");
    _fundLabel->setTextAlignment(pf::TextAlignment::Left);
    _confirmButton->setTitle_forState("买入", pf::ControlStateNormal);
    _confirmButton->setBackgroundImage_forState(ZkConfigration::getImgFile("trade/btn_buy"),
                                                pf::ControlStateNormal);
    _layoutItems();
    focus(_codeField);
}

void ZkWarrantExercisePage::setBottomMiddleFrame(const pf::Rect& frame) {
    // _fundLabel doubles as the sign that the warrant rows exist. buildWarrantForm creates it
    // after _fundHint, so once it is set both arguments of layOutExtraRowForm are there. Keep that
    // order.
    if (!_fundLabel) {
        // Still being built as the order page: its layout until the warrant rows exist.
        ZkStockEntrustPage::setBottomMiddleFrame(frame);
        return;
    }
    layOutExtraRowForm(frame, _fundHint, _fundLabel);
}

// --- Life cycle ----------------------------------------------------------------------------------

void ZkWarrantExercisePage::componentDidDisplay() {
    _refresh();
    _showSessionAccounts();
}

void ZkWarrantExercisePage::componentDidDisappear() {
    // Index 1 is the cancel button, so closing the alert this way can never send the exercise.
    if (auto alert = confirmationAlert_.lock())
        alert->dismissWithClickedButtonIndex_animated(1, false);
    confirmationAlert_.reset();
    confirmed_.reset();
    ZkStockEntrustPage::componentDidDisappear();
    // Forgets the id of the last funds query, which the base class knows nothing of by itself: it
    // is handed in by address when sending and when matching answers.
    capitalEventId_ = 0;
}

void ZkWarrantExercisePage::_refresh() {
    ZkStockEntrustPage::_refresh();
    sendBankCapitalQuery();
}

std::shared_ptr<ZkChoiceGroup> ZkWarrantExercisePage::_getStockAccount() {
    // Every refill puts the first account back.
    return sessionAccountGroup(true);
}

// --- Typing and buttons --------------------------------------------------------------------------

bool ZkWarrantExercisePage::textField_shouldChangeCharactersInRange_replacementString(
    pf::TextField& field, pf::Range, const std::string& string) {
    if (&field != _codeField.get() && &field != _volumeField.get()) return true;
    // An empty replacement is a deletion and has to pass, or typed digits could not be removed.
    return string.empty() || std::string(kDigits).find(string[0]) != std::string::npos;
}

void ZkWarrantExercisePage::textChangedOfTextField(pf::TextField& field) {
    if (&field != _codeField.get()) return;
    // Runs before the length test, so shortening a code from six characters to five resets the
    // form too, without a new lookup.
    _reset();
    const std::string code = _codeField->text();
    if (code.size() < 6) return;
    // The result comes later through onNetResponse and responseForWarrantLookup; the focus moves
    // on to the quantity without waiting for it.
    searchStockCodeInfoEx(code);
    focus(_volumeField);
}

void ZkWarrantExercisePage::buttonClickedWithRow_atRow_keyValues(
    ZkTradeCommonTableView& table, int32_t, const std::array<ZkTableRowColumns, 2>& maps) {
    if (takeTappedPosition(table, maps)) focus(_codeField);
}

void ZkWarrantExercisePage::updatePressed(pf::Control*) {
    if (_codeField->text().empty()) return;
    // With the exchange known only the available quantity is asked for again. Otherwise the lookup
    // is repeated, and its answer asks for the quantity itself.
    if (!_stockInfo->exchangeType().empty())
        sendAvailableSellRequest(true);
    else
        searchStockCodeInfoEx(_codeField->text());
}

// --- Checks and confirmation ---------------------------------------------------------------------

bool ZkWarrantExercisePage::_generateCheck() {
    const std::string code = _codeField->text();
    const std::string volume = _volumeField->text();
    const int32_t quantity = wholeOfText(volume);
    const int32_t available = wholeOfText(_availableLabel->text());
    struct Check {
        bool failed;
        const char* message;
        std::shared_ptr<pf::TextField> field;
    };
    // All conditions are worked out first, and the first failed row in this order gives the
    // message. An empty quantity also reads as 0, so its row must stand before the zero test. With
    // 300 typed and 200 available only the last row fails. Rows without a field leave the focus
    // where it is.
    const Check checks[] = {
        {code.empty(), kTextNoCode, _codeField},
        {volume.empty(), kTextNoVolume, _volumeField},
        {!_isNumber(volume), kTextBadVolume, _volumeField},
        {quantity == 0, kTextZeroVolume, _volumeField},
        {available <= 0, kTextNoAvailable, nullptr},
        {quantity > available, kTextOverAvailable, nullptr},
    };
    for (const Check& check : checks) {
        if (!check.failed) continue;
        if (check.field) focus(check.field);
        ZkConfigration::MessageBox(check.message);
        return false;
    }
    return true;
}

void ZkWarrantExercisePage::_submit() {
    if (busyWithOrder() || !_generateCheck()) return;
    // Everything the request needs is copied now, so edits made while the alert is open change
    // neither what was shown nor what is sent.
    Exercise exercise;
    exercise.code = _codeField->text();
    // A code no warrant was taken for names no market: the counter could not place it.
    if (_stockInfo->code() != exercise.code || _stockInfo->exchangeType().empty()) {
        focus(_codeField);
        ZkConfigration::MessageBox(kTextNoSuchCode);
        return;
    }
    exercise.exchangeType = _stockInfo->exchangeType();
    exercise.account = stockAccountOfForm().value_or("");
    exercise.name = _nameLabel->text();
    exercise.quantity = _volumeField->text();
    // Only the confirmation shown last stands for an exercise.
    if (auto earlier = confirmationAlert_.lock())
        earlier->dismissWithClickedButtonIndex_animated(1, false);
    // The confirming caption stands in the cancel-button place, which makes it index 0; the real
    // cancel is index 1. alertView_clickedButtonAtIndex relies on this, so swapping the captions
    // would reverse their meaning.
    auto alert = pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        "交易确认",
        "权证代码:" + exercise.code + "\n权证名称:" + exercise.name +
            "\n行权数量:" + exercise.quantity,
        alertRelay(), "确定", {"取消"});
    alert->setTag(kTagConfirm);
    confirmationAlert_ = alert;
    // Stored only after the earlier alert is dismissed: a click reported for that one clears
    // confirmed_, which would lose the new exercise if it were already there.
    confirmed_ = std::move(exercise);
    alert->show();
}

void ZkWarrantExercisePage::willPresentAlertView(pf::AlertView& alert) {
    if (alert.tag() != kTagConfirm) return;
    styleVariantConfirmAlert(alert);
}

void ZkWarrantExercisePage::alertView_clickedButtonAtIndex(pf::AlertView& alert, int buttonIndex) {
    // Compares the alert itself as well as the tag, since an older confirmation carries the same
    // tag but no longer speaks for confirmed_.
    if (alert.tag() != kTagConfirm || confirmationAlert_.lock().get() != &alert) return;
    confirmationAlert_.reset();
    // An order may have started while the alert was open, so this is tested again and not just in
    // _submit.
    if (buttonIndex != 0 || !confirmed_ || busyWithOrder()) {
        confirmed_.reset();
        return;
    }
    // sendEntrustRequest reads confirmed_ and returns at once if it is empty, so the copy is
    // cleared only afterwards. Clearing the form next does not touch the request, which takes
    // nothing from the fields.
    sendEntrustRequest();
    confirmed_.reset();
    _resetAll();
    focus(_codeField);
}

// --- Requests ------------------------------------------------------------------------------------

void ZkWarrantExercisePage::sendBankCapitalQuery() {
    sendFundsQuery(&capitalEventId_, kSenderCapital);
}

void ZkWarrantExercisePage::sendEntrustRequest() {
    // The exercise the user confirmed, whatever the form shows meanwhile.
    if (!confirmed_) return;
    // A reference into confirmed_, so that must not be reset before the last use below.
    const Exercise& exercise = *confirmed_;
    auto packet = stamped<ZkEntrustConfirmPacket>();
    packet->setStockAccount(exercise.account);
    packet->setExchangeType(exercise.exchangeType);
    // These three values are the same for every exercise; only account, market, code and quantity
    // vary.
    packet->setEntrustProp(std::string("P"));
    packet->setEntrustBs(std::string("1"));
    packet->setEntrustPrice(std::string("1"));
    packet->setStockCode(exercise.code);
    packet->setEntrustAmount(exercise.quantity);
    sendSingleOrder(ZkNetEvent::initWithPacketObject(packet.get()),
                    businessName() + " " + exercise.code + " " + exercise.quantity + "股");
}

// --- Answers -------------------------------------------------------------------------------------

bool ZkWarrantExercisePage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return true;
    const auto answered = senderOfAnswer(*event, &capitalEventId_, kSenderCapital);
    // No sender means the answer matches none of the requests known here, and it is dropped
    // without a message.
    if (!answered) return true;
    const int32_t sender = *answered;
    const bool failed = event->getReturnCode() != 0 || event->getErrorNO() != 0;
    // A failed quantity query shows no message of its own here. The label goes back to "--", which
    // blocks submitting, and the event still goes on to responseForAvailableSell. Every other
    // failure ends with a message box and never reaches its handler.
    if (failed && sender == kSenderSellable) {
        _availableLabel->setText("--");
    } else if (failed) {
        std::string message = event->getErrorInfo();
        ZkConfigration::MessageBox(message.empty() ? std::string("请求失败") : message);
        return true;
    }
    switch (sender) {
        case kSenderAccount:
            responseForAccount(event);
            break;
        case kSenderSellable:
            responseForAvailableSell(event);
            break;
        case kSenderCodeLookup:
            responseForWarrantLookup(event);
            break;
        case kSenderCapital:
            responseForBankCapitalQuery(event);
            break;
        default:
            break;
    }
    return true;
}

void ZkWarrantExercisePage::responseForBankCapitalQuery(const std::shared_ptr<ZkNetEvent>& event) {
    showFundsOfAnswer(*event, *_fundLabel);
}

void ZkWarrantExercisePage::responseForWarrantLookup(const std::shared_ptr<ZkNetEvent>& event) {
    std::string error;
    auto results = ZkCodeSearchService::tradeCodeResultsOfAnswer(*event, &error);
    for (const auto& info : results) {
        if (!info) continue;
        // The security is taken before the quantity is requested, because the request is given no
        // code: updatePressed likewise makes it only when _stockInfo already has an exchange.
        takeLookedUpSecurity(*info);
        sendAvailableSellRequest(true);
        _tradeInfoCtrller->updateWithStockBasicInfo(ZkStockBasicInfo::initWithCode_andType(
            info->code(), static_cast<int16_t>(info->type())));
    }
}
