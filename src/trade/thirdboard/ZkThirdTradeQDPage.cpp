/*
 * Turns the inherited order page into a form that also takes a counterparty's seat and an
 * agreement number. Input comes from typing, from the keypad, which extraFocus_ steers into the
 * two added fields, or from a picked table row. unNeedAutoPrice_ guards a picked row's price until
 * the next request for the amount, and autoReqVolume_ keeps leaving the price and entering the
 * quantity from both sending that request. For an order the form is copied into a Confirmed, which
 * then feeds the message and the added packet columns.
 */
#include "trade/thirdboard/ZkThirdTradeQDPage.h"

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "trade/frame/ZkTradeFormWidgets.h"
#include "trade/packets/ZkThirdMarketPackets.h"
#include "trade/session/ZkStockAccountModel.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

const ZkComponentClassRegistrar kQDBuy(ZkThirdTradeQDPage::kClassName, "createThirdQDBuyPage",
                                       &ZkThirdTradeQDPage::createThirdQDBuyPage);
const ZkComponentClassRegistrar kQDSell(ZkThirdTradeQDPage::kClassName, "createThirdQDSellPage",
                                        &ZkThirdTradeQDPage::createThirdQDSellPage);

std::string columnOf(const ZkTableRowColumns& row, const char* column) {
    auto it = row.find(column);
    return it == row.end() ? std::string() : it->second;
}

}  // namespace

ZkThirdTradeQDPage::ZkThirdTradeQDPage(int32_t direction, const pf::Rect& frame)
    : ZkThirdTradeDJPage(2, direction, frame) {}

std::shared_ptr<ZkThirdTradeQDPage> ZkThirdTradeQDPage::initWithDirection(int32_t direction) {
    auto page =
        std::make_shared<ZkThirdTradeQDPage>(direction, ZkTradeFuncPageMaker::detailFrame());
    // The order matters: buildConfirmForm takes views out of the form and moves the search list,
    // so the inherited steps must have created them. They run here because virtual calls inside a
    // base constructor would not reach this class's overrides.
    page->build();
    page->buildThirdForm();
    page->buildConfirmForm();
    return page;
}

std::shared_ptr<pf::Object> ZkThirdTradeQDPage::createThirdQDBuyPage(const pf::Value&) {
    return std::static_pointer_cast<pf::View>(initWithDirection(0));
}

std::shared_ptr<pf::Object> ZkThirdTradeQDPage::createThirdQDSellPage(const pf::Value&) {
    return std::static_pointer_cast<pf::View>(initWithDirection(1));
}

void ZkThirdTradeQDPage::buildConfirmForm() {
    for (const auto& view : std::initializer_list<std::shared_ptr<pf::View>>{
             _accountHint, _accountField, _valueButton1, _valueButton01, _valueButton001,
             _valueButton_1, _valueButton_01, _valueButton_001})
        view->removeFromSuperview();
    seatHint_ = _generateHintLabel("对方席位");
    seatField_ = _generateTextField("请输入对方席位号");
    protNoHint_ = _generateHintLabel("协议编号");
    protNoField_ = _generateTextField("请输入协议编号");
    for (const auto& field : {seatField_, protNoField_}) field->setMinimumFontSize(8);
    seatField_->setIdentifier("third-seat");
    protNoField_->setIdentifier("third-agreement");
    for (const auto& view : std::initializer_list<std::shared_ptr<pf::View>>{
             seatHint_, seatField_, protNoHint_, protNoField_})
        _bottomMiddleView->addSubview(view);
    // The search list lies above the rows below the code.
    _searchView->removeFromSuperview();
    _bottomMiddleView->addSubview(_searchView);
    _layoutItems();
    focus(_codeField);
}

void ZkThirdTradeQDPage::setBottomMiddleFrame(const pf::Rect& frame) {
    // A layout asked for before buildConfirmForm has run gets the inherited form. protNoField_ is
    // the last of the four added views to be created, so once it is set the others are too.
    if (!protNoField_) {
        ZkThirdTradeDJPage::setBottomMiddleFrame(frame);
        return;
    }
    const double x = frame.origin.x, y = frame.origin.y;
    const int w = static_cast<int>(frame.size.width), h = static_cast<int>(frame.size.height);
    const int inner = w - 20;
    const double field = inner - 65;
    auto row = [&](const std::shared_ptr<pf::Label>& hint, const std::shared_ptr<pf::View>& value,
                   double top, double valueX, double width) {
        hint->setFrame({10, top, 60, 30});
        value->setFrame({valueX, top, width, 30});
    };
    row(_codeHint, _codeField, 5, 75, field);
    row(_nameHint, _nameLabel, 45, 75, field);
    row(_priceHint, _priceField, 85, 75, field);
    row(_availableHint, _availableLabel, 125, 75, field - 45);
    _buttonRefresh->setFrame({field + 13, 125, 62, 32});
    row(_volumeHint, _volumeField, 165, 80, field);
    // Four buttons of 62 take 248, and the rest is split into five gaps in whole units: at a width
    // of 320, 52 / 5 gives 10, so the buttons start at 20, 92, 164 and 236.
    const int g2 = (inner - 248) / 5;
    const std::shared_ptr<pf::Button> fractions[] = {_button1_2, _button1_3, _button1_4,
                                                     _button1_1};
    for (int k = 0; k < 4; ++k) fractions[k]->setFrame({10.0 + 62 * k + (k + 1) * g2, 205, 62, 32});
    row(seatHint_, seatField_, 247, 80, field);
    row(protNoHint_, protNoField_, 287, 80, field);
    zkform::layOutFormBox(*_bottomMiddleBackgroundView, *_bottomMiddleView, x, y, w, 327);
    _searchView->setFrame({75, 5 + 30, field, 100});
    zkform::layOutFormButtons(*_confirmButton, *_resetButton, x, y, w, h);
}

// --- Form ----------------------------------------------------------------------------------------

bool ZkThirdTradeQDPage::textFieldShouldEndEditing(pf::TextField& field) {
    ZkStockEntrustPage::textFieldShouldEndEditing(field);
    if (&field == _priceField.get()) {
        // With a code, the request goes out now and the flag falls again. Without one the flag
        // stays up, and entering the quantity asks instead, if a code was filled in by then
        // without the code field being left.
        autoReqVolume_ = true;
        // Leaving the price asks what it buys or what is held, once.
        if (!_codeField->text().empty()) {
            autoReqVolume_ = false;
            sendAvailableRequest(true);
        }
    } else if (&field == _codeField.get() || &field == _volumeField.get()) {
        autoReqVolume_ = false;
    }
    return true;
}

void ZkThirdTradeQDPage::textFieldDidBeginEditing(pf::TextField& field) {
    if (&field == seatField_.get() || &field == protNoField_.get()) {
        // The base handler is not told about these two fields; extraFocus_ alone makes the keypad
        // write into them, until another field begins editing. The raw pointer relies on the page
        // owning both fields.
        extraFocus_ = &field;
        return;
    }
    extraFocus_ = nullptr;
    // The call below goes past ZkThirdTradeDJPage's override to ZkStockEntrustPage.
    // _leavePriceInput is down when it starts, so the base sees no price being left; the request
    // is decided by autoReqVolume_ afterwards.
    const bool leftPrice = _leavePriceInput;
    _leavePriceInput = false;
    ZkStockEntrustPage::textFieldDidBeginEditing(field);
    _leavePriceInput = leftPrice;
    if (&field == _volumeField.get() && autoReqVolume_ && !_codeField->text().empty()) {
        autoReqVolume_ = false;
        sendAvailableRequest(true);
    }
}

bool ZkThirdTradeQDPage::textField_shouldChangeCharactersInRange_replacementString(
    pf::TextField& field, pf::Range range, const std::string& string) {
    if (&field == seatField_.get() || &field == protNoField_.get()) return true;
    return ZkThirdTradeDJPage::textField_shouldChangeCharactersInRange_replacementString(
        field, range, string);
}

void ZkThirdTradeQDPage::keyVolPressed(const std::string& key) {
    if (extraFocus_) {
        extraFocus_->setText(extraFocus_->text() + key);
        return;
    }
    ZkThirdTradeDJPage::keyVolPressed(key);
}

void ZkThirdTradeQDPage::keyDelPressed() {
    if (extraFocus_) {
        std::string now = extraFocus_->text();
        if (!now.empty()) now.pop_back();
        extraFocus_->setText(now);
        return;
    }
    ZkThirdTradeDJPage::keyDelPressed();
}

void ZkThirdTradeQDPage::keyEnterPressed() {
    // Enter does nothing for the seat and the agreement number, so the inherited handler cannot
    // act on another field instead.
    if (extraFocus_) return;
    ZkThirdTradeDJPage::keyEnterPressed();
}

void ZkThirdTradeQDPage::buttonClickedWithRow_atRow_keyValues(
    ZkTradeCommonTableView& table, int32_t, const std::array<ZkTableRowColumns, 2>& maps) {
    if (&table != _positionTableView.get()) return;
    std::string code = columnOf(maps[1], "yxzqdm");
    if (code.size() > 6) code.resize(6);
    _codeField->setText(code);
    _reset();
    // The seat, the agreement number and the price are written after _reset, so nothing it clears
    // can take the row's values away.
    seatField_->setText(columnOf(maps[1], "yxxwdm"));
    protNoField_->setText(columnOf(maps[1], "yxzdydh"));
    _searchView->setHidden(true);
    if (!code.empty()) _searchView->searchForString(code);
    // Until the next sendAvailableRequest, wantsQuotePrice is false and securityTaken turns
    // autoFillPrice_ off, so the quote does not replace the price written next.
    unNeedAutoPrice_ = true;
    _priceField->setText(columnOf(maps[1], "yxsbjg"));
}

void ZkThirdTradeQDPage::sendAvailableRequest(bool report) {
    // The row's price has been kept for the security it named.
    unNeedAutoPrice_ = false;
    ZkThirdTradeDJPage::sendAvailableRequest(report);
}

void ZkThirdTradeQDPage::resetStockQuote() {
    ZkThirdTradeDJPage::resetStockQuote();
    seatField_->setText("");
    protNoField_->setText("");
}

// --- Order ---------------------------------------------------------------------------------------

std::pair<std::string, std::string> ZkThirdTradeQDPage::accountOfOrder() const {
    // No account row: the session's account of the security's market, the board's by default.
    const std::string exchange =
        _stockInfo->exchangeType().empty() ? kExchangeType : _stockInfo->exchangeType();
    auto model = ZkTradeConfigration::sharedManager()->usermodels();
    auto account = model ? model->accountModelWithExchangeType(exchange) : nullptr;
    // Without a session model or an account of that market the account is empty, but the market is
    // still returned: a security with no market of its own then gives an empty account and "9".
    return {account ? std::string(account->stockAccount()) : std::string(), exchange};
}

// The two extra values are copied while the form still holds them; addOrderColumns reads the copy,
// so clearing or editing the fields later cannot change a confirmed order.
ZkThirdTradeDJPage::Confirmed ZkThirdTradeQDPage::orderOfForm() const {
    Confirmed order = ZkThirdTradeDJPage::orderOfForm();
    order.seat = seatField_->text();
    order.agreement = protNoField_->text();
    return order;
}

void ZkThirdTradeQDPage::addOrderColumns(ZkThirdMarketEntrustPacket& packet,
                                         const Confirmed& order) const {
    packet.setOppoSeatno(order.seat);
    packet.setConferNo(order.agreement);
}

std::string ZkThirdTradeQDPage::confirmationMessage(const Confirmed& order) const {
    // The name is read from the label, as Confirmed holds none, so the message must be built while
    // the label still shows the order's security.
    return "证券代码:" + order.code + "\n证券名称:" + _nameLabel->text() +
           "\n委托价格:" + order.price + "\n委托数量:" + order.amount +
           "\n买卖方向:" + (_type == 1 ? "卖出" : "买入");
}

// Only emptiness is checked. The seat comes first, so with both fields empty just the seat's
// message is shown.
bool ZkThirdTradeQDPage::passesOwnChecks() {
    if (seatField_->text().empty()) {
        ZkConfigration::MessageBox(kTextNoSeat);
        return false;
    }
    if (protNoField_->text().empty()) {
        ZkConfigration::MessageBox(kTextNoAgreement);
        return false;
    }
    return true;
}
