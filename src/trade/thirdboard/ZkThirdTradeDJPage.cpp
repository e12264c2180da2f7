/*
 * Order form for the third board, opened as a buy or a sell page. Two fields steer it: type_ picks
 * the order property sent to the counter, and _type is the direction, 0 to buy and 1 to sell. A
 * submit checks the form, freezes it in confirmed_ and asks for confirmation; only that frozen
 * copy is sent, through desk_. Queries for the amount that can be bought or sold run alongside,
 * and onNetResponse drops answers no longer awaited before it hands on the rest. confirming_ and
 * desk_.busy() keep a second order from starting meanwhile.
 */
#include "trade/thirdboard/ZkThirdTradeDJPage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <tuple>

#include "config/ZkConfigration.h"
#include "config/ZkStyle.h"
#include "config/ZkSysConfig.h"
#include "frame/ZkComponentFactory.h"
#include "net/ZkNetEvent.h"
#include "platform/ui/AlertView.h"
#include "trade/packets/ZkStockOrderPackets.h"
#include "trade/packets/ZkThirdMarketPackets.h"
#include "trade/session/ZkStockAccountModel.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkTradeSessionStamp.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

// Four selectors share one class name: the YX pages are made with type 0 and the DJ pages with
// type 1, each as buy and as sell.
const ZkComponentClassRegistrar kYXBuy(ZkThirdTradeDJPage::kClassName, "createThirdYXBuyPage",
                                       &ZkThirdTradeDJPage::createThirdYXBuyPage);
const ZkComponentClassRegistrar kYXSell(ZkThirdTradeDJPage::kClassName, "createThirdYXSellPage",
                                        &ZkThirdTradeDJPage::createThirdYXSellPage);
const ZkComponentClassRegistrar kDJBuy(ZkThirdTradeDJPage::kClassName, "createThirdDJBuyPage",
                                       &ZkThirdTradeDJPage::createThirdDJBuyPage);
const ZkComponentClassRegistrar kDJSell(ZkThirdTradeDJPage::kClassName, "createThirdDJSellPage",
                                        &ZkThirdTradeDJPage::createThirdDJSellPage);

using zktrade::session;
using zktrade::stamped;

double valueOf(const std::string& s) {
    const double v = std::strtod(s.c_str(), nullptr);
    return std::isfinite(v) ? v : 0;
}

// Cuts off the fraction, so 12.9 gives 12, and turns negative or non-finite values into 0. The cap
// at 1e15 comes before the cast because casting a double outside the integer's range is undefined
// behaviour.
long long wholeOf(double v) {
    if (!std::isfinite(v) || v <= 0) return 0;
    return v < 1e15 ? static_cast<long long>(v) : static_cast<long long>(1e15);
}

std::string text(const ZkText& t) {
    return t.value_or("");
}

bool isWholeNumber(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// Digits with at most one decimal point ("5.", as the keypad leaves it, included).
bool isDecimalNumber(const std::string& s) {
    // Only the first point is removed: "5." leaves "5" and passes, "1.2.3" leaves "12.3" and
    // fails, and a lone "." leaves nothing and fails.
    const size_t dot = s.find('.');
    const std::string digits = dot == std::string::npos ? s : s.substr(0, dot) + s.substr(dot + 1);
    return isWholeNumber(digits);
}

// The confirmation's note of the checks that failed: the order still goes if confirmed.
std::string invalidWarning(bool priceValid, bool volumeValid) {
    if (priceValid && volumeValid) return "";
    const std::string what =
        std::string(priceValid ? "" : "价格") + std::string(volumeValid ? "" : "数量");
    return "\n" + what + "不合法，\n交易可能不成功";
}

}  // namespace

ZkThirdTradeDJPage::ZkThirdTradeDJPage(int32_t type, int32_t direction, const pf::Rect& frame)
    : ZkStockEntrustPage(frame, kThirdOrder), type_(type) {
    // Any direction other than 1 is taken as buying, so the rest of the class can test _type
    // against 0 or 1 alone.
    _type = direction == 1 ? 1 : 0;
}

std::shared_ptr<ZkThirdTradeDJPage> ZkThirdTradeDJPage::init_direction(int32_t type,
                                                                       int32_t direction) {
    auto page =
        std::make_shared<ZkThirdTradeDJPage>(type, direction, ZkTradeFuncPageMaker::detailFrame());
    // build comes first, because buildThirdForm replaces the position table and writes to labels
    // it expects to find. buildThirdForm also calls shared_from_this, which needs the page to be
    // owned by a shared_ptr already, so it cannot move into the constructor.
    page->build();
    page->buildThirdForm();
    return page;
}

std::shared_ptr<pf::Object> ZkThirdTradeDJPage::createThirdYXBuyPage(const pf::Value&) {
    return std::static_pointer_cast<pf::View>(init_direction(0, 0));
}
std::shared_ptr<pf::Object> ZkThirdTradeDJPage::createThirdYXSellPage(const pf::Value&) {
    return std::static_pointer_cast<pf::View>(init_direction(0, 1));
}
std::shared_ptr<pf::Object> ZkThirdTradeDJPage::createThirdDJBuyPage(const pf::Value&) {
    return std::static_pointer_cast<pf::View>(init_direction(1, 0));
}
std::shared_ptr<pf::Object> ZkThirdTradeDJPage::createThirdDJSellPage(const pf::Value&) {
    return std::static_pointer_cast<pf::View>(init_direction(1, 1));
}

void ZkThirdTradeDJPage::buildThirdForm() {
    if (listsQuotations()) {
        // Buy pages list the board's quotations; sell pages keep the positions.
        _positionTableView->removeFromSuperview();
        _positionTableView = ZkTradeCommonTableView::initEmbeddedPageWithParams_params(
            {0, 0, 745, 255}, pf::Value::Dictionary{{"subSysNo", pf::Value(int64_t{103})},
                                                    {"functionId", pf::Value(int64_t{6177})},
                                                    {"exchange_type", pf::Value(kExchangeType)},
                                                    {"request_num", pf::Value("21")},
                                                    {"showDateFlag", pf::Value(int64_t{0})},
                                                    {"position_str", pf::Value("")},
                                                    {"trans_type", pf::Value("")},
                                                    {"stock_code", pf::Value("")}});
        _positionTableView->setDelegate(std::dynamic_pointer_cast<TableRowOnClickDelegate>(
            static_cast<pf::View*>(this)->shared_from_this()));
        _positionTableView->setRowSelectionEnable(false);
        addSubview(_positionTableView);
    }
    _availableLabel->setText("--");
    setDirection(_type);
    _layoutItems();
    focus(_codeField);
}

void ZkThirdTradeDJPage::setDirection(int32_t direction) {
    // A price typed for the other direction does not carry over, and the next quote may fill the
    // field again.
    _priceField->setText("");
    autoFillPrice_ = true;
    _type = direction == 1 ? 1 : 0;
    applyDirection();
    _priceHint->setText("委托价格");
}

// Only a type from 0 to 3 has a property. For any other the buy query goes without that column,
// while sendEntrustRequest sends nothing at all.
std::optional<std::string> ZkThirdTradeDJPage::propOfType() const {
    switch (type_) {
        case 0:
            return std::string("a");
        case 1:
            return std::string("b");
        case 2:
            return std::string("c");
        case 3:
            return std::string("cc");
        default:
            return std::nullopt;
    }
}

// --- Life cycle ----------------------------------------------------------------------------------

void ZkThirdTradeDJPage::componentDidDisplay() {
    _refresh();
    _showSessionAccounts();
    // Asked after the accounts are shown, since accountOfOrder reads the account field. Before a
    // security is taken there is nothing to ask about.
    if (!_stockInfo->code().empty()) sendAvailableRequest(true);
}

void ZkThirdTradeDJPage::componentDidDisappear() {
    ZkStockEntrustPage::componentDidDisappear();
    // A confirmation left open when the page goes can no longer send, as sendEntrustRequest
    // returns when confirmed_ is empty. Clearing confirming_ lets _submit work again when the page
    // comes back.
    confirming_ = false;
    confirmed_.reset();
}

// --- Form ----------------------------------------------------------------------------------------

void ZkThirdTradeDJPage::textFieldDidBeginEditing(pf::TextField& field) {
    // The stock page's own buy request on entering the quantity is replaced by the direction's.
    const bool leftPrice = _leavePriceInput;
    _leavePriceInput = false;
    ZkStockEntrustPage::textFieldDidBeginEditing(field);
    _leavePriceInput = leftPrice;
    if (&field == _volumeField.get() && !_codeField->text().empty()) sendAvailableRequest(true);
}

void ZkThirdTradeDJPage::updatePressed(pf::Control*) {
    if (_codeField->text().empty()) return;
    sendAvailableRequest(true);
}

void ZkThirdTradeDJPage::buttonClickedWithRow_atRow_keyValues(
    ZkTradeCommonTableView& table, int32_t, const std::array<ZkTableRowColumns, 2>& maps) {
    if (&table != _positionTableView.get()) return;
    // Buy pages list quotations, which name the security in yxzqdm; sell pages list positions,
    // which name it in stock_code. A row without the column gives an empty code, which clears the
    // field and starts no search.
    auto it = maps[1].find(_type == 0 ? "yxzqdm" : "stock_code");
    std::string code = it != maps[1].end() ? it->second : std::string();
    if (code.size() > 6) code.resize(6);
    _codeField->setText(code);
    _reset();
    _searchView->setHidden(true);
    if (!code.empty()) _searchView->searchForString(code);
    focus(_priceField);
}

// --- Checks and confirmation ---------------------------------------------------------------------

bool ZkThirdTradeDJPage::checkPriceValid() {
    // Prices are compared as whole thousandths. The added 0.01 makes up for binary rounding: 1.005
    // times 1000 comes out just under 1005 and would be cut to 1004 without it.
    const long long p = wholeOf(valueOf(_priceField->text()) * 1000 + 0.01);
    // The security's price steps by its last decimal: a pasted finer price lies off the tick.
    long long tick = 1;
    // Each decimal the security lacks below three makes the tick ten times larger. With two
    // decimals it is 10, so 12.34 becomes 12340 and passes, while 12.345 becomes 12345 and fails.
    for (int decimals = std::clamp<int>(decimalsOfSecurity(), 0, 3); decimals < 3; ++decimals)
        tick *= 10;
    bool ok = p > 0 && p % tick == 0;
    // The limits are in thousandths like p. They count only when the lower is below the upper, so
    // an equal pair sets no bounds instead of refusing every price but one.
    if (ok && _downLimitPrice < _upLimitPrice) ok = _downLimitPrice <= p && p <= _upLimitPrice;
    if (!ok) _priceField->setTextColor(ZkConfigration::uiColorFromString(ZkTextColour::kFormRise));
    return ok;
}

bool ZkThirdTradeDJPage::checkVolumeValid() {
    const std::string volume = _volumeField->text();
    const long long q = std::strtoll(volume.c_str(), nullptr, 10);
    if (q <= 0 || (!volume.empty() && volume[0] == '0')) return false;
    const long long unit = _hand > 0 ? _hand : 1;
    const long long available = wholeOf(_availableVolume);
    // Works out the quantity that would be right and compares. Buying in lots of 100 with 1000
    // available, 300 stays 300 and passes, while 250 becomes 200, 50 becomes 100 and 1100 becomes
    // 1000, so these fail. Selling needs no whole lots: with 40 available, 37 passes, and 50
    // becomes 40 and fails.
    long long expected = _type == 1 ? q : q / unit * unit;
    if (expected < unit && _type == 0) expected = unit;
    if (available < q) expected = _type == 1 ? available : available / unit * unit;
    return q == expected;
}

// Takes the figures as the text typed, so that the alert shows the same characters that are sent.
// The direction is not part of it; it is read from _type when the order is sent. The code type is
// kept for the entry in the customer's own stock list.
ZkThirdTradeDJPage::Confirmed ZkThirdTradeDJPage::orderOfForm() const {
    Confirmed order;
    std::tie(order.account, order.exchange) = accountOfOrder();
    order.code = _codeField->text();
    order.codeType = static_cast<int32_t>(_stockInfo->type());
    order.price = _priceField->text();
    order.amount = _volumeField->text();
    return order;
}

std::string ZkThirdTradeDJPage::confirmationMessage(const Confirmed& order) const {
    // The account the order goes with: the field's whenever it names one of the session.
    return "股东账号:" + order.account + "\n证券代码:" + order.code +
           "\n证券名称:" + _nameLabel->text() + "\n委托价格:" + order.price +
           "\n委托数量:" + order.amount + "\n买卖方向:" + (_type == 1 ? "卖出" : "买入");
}

void ZkThirdTradeDJPage::_submit() {
    if (confirming_ || desk_.busy()) return;
    // From here on a quote that arrives late must not overwrite the price being checked and
    // confirmed.
    autoFillPrice_ = false;
    if (_codeField->text().empty()) {
        ZkConfigration::MessageBox(kTextNoCode);
        return;
    }
    // A code typed since the security was taken, or one still being looked up, has no market
    // and no name yet: the order would go for a security the confirmation cannot show.
    if (_codeField->text() != _stockInfo->code()) {
        ZkConfigration::MessageBox(kTextNoSuchCode);
        return;
    }
    // strtoll and strtod stop at the first character they cannot read, so "12a" passes here as 12
    // and is caught by the figure checks below; "abc" reads as 0 and stops here.
    if (std::strtoll(_volumeField->text().c_str(), nullptr, 10) == 0 ||
        valueOf(_priceField->text()) < 0.0001) {
        ZkConfigration::MessageBox(kTextZero);
        return;
    }
    // A pasted figure with letters in it is no figure: the counter would read something else.
    const struct {
        bool parses;
        const std::shared_ptr<pf::TextField>& field;
        const char* message;
    } figures[] = {
        {isWholeNumber(_volumeField->text()), _volumeField, kTextBadVolumeValue},
        {isDecimalNumber(_priceField->text()), _priceField, kTextBadPriceValue},
    };
    for (const auto& figure : figures) {
        if (figure.parses) continue;
        focus(figure.field);
        ZkConfigration::MessageBox(figure.message);
        return;
    }
    if (!passesOwnChecks()) return;
    // The price and lot checks only colour what the counter may refuse: the counter decides.
    const bool priceValid = checkPriceValid();
    const bool volumeValid = checkVolumeValid();
    if (!volumeValid)
        _volumeField->setTextColor(ZkConfigration::uiColorFromString(ZkTextColour::kFormRise));
    // Copied before the alert is shown, so that later edits to the form, or an answer that changes
    // it, cannot alter what the customer confirms.
    confirmed_ = orderOfForm();
    // 确定 must stay the first button: alertView_clickedButtonAtIndex takes index 0 as the go-ahead
    // and anything else as a refusal.
    auto alert = pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        "交易确认", confirmationMessage(*confirmed_) + invalidWarning(priceValid, volumeValid),
        alertRelay(), "", {"确定", "取消"});
    alert->setTag(kTagThirdConfirm);
    confirming_ = true;
    alert->show();
}

void ZkThirdTradeDJPage::willPresentAlertView(pf::AlertView& alert) {
    if (alert.tag() != kTagThirdConfirm) return;
    alert.titleLabel()->setFont(ZkConfigration::systemFontOfSize(20));
    auto message = alert.messageLabel();
    pf::Rect frame = message->frame();
    frame.origin.x = 50;
    frame.size.width -= 50;
    message->setFrame(frame);
    message->setTextAlignment(pf::TextAlignment::Left);
}

void ZkThirdTradeDJPage::alertView_clickedButtonAtIndex(pf::AlertView& alert, int buttonIndex) {
    if (alert.tag() != kTagThirdConfirm) return;
    confirming_ = false;
    if (buttonIndex != 0) {
        confirmed_.reset();
        return;
    }
    // The order is built from confirmed_, not from the fields, which are cleared right after
    // whatever became of the send.
    sendEntrustRequest();
    resetValues();
}

// --- Resets --------------------------------------------------------------------------------------

void ZkThirdTradeDJPage::resetStockQuote() {
    for (const auto& field : {_codeField, _volumeField}) field->setTextColor(pf::Color::black());
    _reset();
    _codeField->setText("");
    _nameLabel->setText("--");
    _availableLabel->setText("--");
}

// Goes further than resetStockQuote: the account is cleared and its picker refilled as well. The
// clearForm of a sent order uses the smaller reset and so leaves the account alone.
void ZkThirdTradeDJPage::resetValues() {
    resetStockQuote();
    _accountField->setText("");
    _refillAccountPicker();
    focus(_codeField);
}

// --- Requests ------------------------------------------------------------------------------------

std::pair<std::string, std::string> ZkThirdTradeDJPage::accountOfOrder() const {
    auto model = session();
    // The account shown is the one picked, or the one of the security's market.
    if (model) {
        // An account known to the session brings its own market with it, and the market of the
        // security is not looked at.
        if (auto shown = model->accountModelWithStockAccount(_accountField->text()))
            return {text(shown->stockAccount()), text(shown->exchangeType())};
    }
    // Otherwise the security's market decides, or kExchangeType while the security has none.
    // Without a session or a matching account the first value is empty, and the requests then
    // leave the account column out.
    const std::string exchange =
        _stockInfo->exchangeType().empty() ? kExchangeType : _stockInfo->exchangeType();
    auto account = model ? model->accountModelWithExchangeType(exchange) : nullptr;
    return {account ? text(account->stockAccount()) : std::string(), exchange};
}

void ZkThirdTradeDJPage::sendAvailableRequest(bool report) {
    if (_type == 0)
        sendAvailableBuyRequest(report);
    else
        sendAvailableSellRequest(report);
}

// The amount known stays until an answer replaces it: an order confirmed meanwhile is checked
// against it, not against nothing. A new security starts without one (the form's reset).
void ZkThirdTradeDJPage::sendAvailableBuyRequest(bool report) {
    // How much can be bought depends on the price, so without one there is no question to send.
    if (valueOf(_priceField->text()) <= 0) return;
    auto packet = stamped<ZkEntrustPricePacket>();
    packet->setEntrustPrice(_priceField->text());
    packet->setStockCode(_codeField->text());
    if (auto prop = propOfType()) packet->setEntrustProp(*prop);
    const auto [account, exchange] = accountOfOrder();
    packet->setExchangeType(exchange);
    packet->setEntrustBs(bsText());
    if (!account.empty()) packet->setStockAccount(account);
    sendWithSender(ZkNetEvent::initWithPacketObject(packet.get()),
                   report ? kSenderBuyable : kSenderBuyableSilent);
}

void ZkThirdTradeDJPage::sendAvailableSellRequest(bool report) {
    auto packet = stamped<ZkStockPositionQuery>();
    const auto [account, exchange] = accountOfOrder();
    packet->setExchangeType(exchange);
    packet->setStockCode(_codeField->text());
    if (!account.empty()) packet->setStockAccount(account);
    sendWithSender(ZkNetEvent::initWithPacketObject(packet.get()),
                   report ? kSenderSellable : kSenderSellableSilent);
}

void ZkThirdTradeDJPage::sendEntrustRequest() {
    if (!confirmed_) return;
    const Confirmed order = *confirmed_;
    // Emptied before any of the returns below, so one confirmation gives at most one order and a
    // second call finds nothing to send. If the desk is busy the order is dropped, not queued.
    confirmed_.reset();
    if (desk_.busy()) return;
    auto prop = propOfType();
    if (!prop) return;
    auto packet = stamped<ZkThirdMarketEntrustPacket>();
    packet->setStockCode(order.code);
    packet->setEntrustPrice(order.price);
    packet->setEntrustAmount(order.amount);
    addOrderColumns(*packet, order);
    packet->setEntrustProp(*prop);
    if (!order.account.empty()) packet->setStockAccount(order.account);
    packet->setExchangeType(order.exchange);
    packet->setEntrustBs(bsText());
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    if (!event) return;
    event->setSenderId(wireSenderId(kSenderEntrust));
    zkorder::OrderDesk::Order how;
    how.title = std::string(_type == 1 ? "卖出" : "买入") + " " + order.code + " " + order.amount;
    how.business = &orderBusiness();
    // The form went as the order did; an end that clears it clears the quote it took since, so
    // that a retry is deliberate. The desk calls back only while the page is shown.
    how.clearForm = [this] {
        autoFillPrice_ = false;
        resetStockQuote();
    };
    how.askAgain = [this] { _refresh(); };
    if (!desk_.send(event, std::move(how))) return;
    if (order.codeType != 0 && !ZkSysConfig::isMyStockContainCode_type(order.code, order.codeType))
        ZkSysConfig::addMyStockWithCode_type(order.code, order.codeType);
}

// --- Answers -------------------------------------------------------------------------------------

bool ZkThirdTradeDJPage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return true;
    // Answers of a request since replaced, or about a security the form has left, are stale.
    const auto awaited = takeAwaited(*event);
    if (!awaited) return true;
    const int32_t sender = *awaited;
    // Either code marks a failure. A failed account answer still goes to its handler, failed
    // amount queries show a message, and failures of the other requests end here without one.
    const bool failed = event->getReturnCode() != 0 || event->getErrorNO() != 0;
    if (failed && sender != kSenderAccount) {
        if (sender == kSenderBuyable || sender == kSenderBuyableSilent ||
            sender == kSenderSellable || sender == kSenderSellableSilent) {
            // A failed answer says nothing new of the amount: the one known stays, shown.
            std::string message = event->getErrorInfo();
            if (message.empty()) {
                // A sale without a message reads as having no position. For a purchase, a code
                // equal to the one taken is known to exist, so the text blames the account alone;
                // otherwise the code itself may be wrong.
                const bool buy = sender == kSenderBuyable || sender == kSenderBuyableSilent;
                message = !buy ? kTextNoPosition
                          : _codeField->text() == _stockInfo->code()
                              ? "该账号不支持此类股票交易"
                              : "无此代码，或\n该账号不支持此类股票交易";
            }
            ZkConfigration::MessageBox(message);
        }
        return true;
    }
    switch (sender) {
        case kSenderAccount:
            responseForAccount(event);
            break;
        case kSenderBuyable:
        case kSenderBuyableSilent:
            responseForAvailableBuyOfBoard(event);
            break;
        case kSenderSellable:
        case kSenderSellableSilent:
            responseForAvailableSellOfBoard(event);
            break;
        case kSenderCodeLookup:
            reponseForSearchStockCodeEx(event);
            break;
        case kSenderPrice:
            if (autoFillPrice_) {
                responseForPriceRequest(event);
            } else {
                // The typed price stays; the limits and the lot still come from the quote.
                const std::string typed = _priceField->text();
                responseForPriceRequest(event);
                _priceField->setText(typed);
            }
            break;
        default:
            break;
    }
    return true;
}

void ZkThirdTradeDJPage::responseForAvailableBuyOfBoard(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkEntrustPricePacket::initWithEvent(*event);
    const std::string errorNo = text(answer->getErrorNo());
    // The event as a whole succeeded, yet the answer carries its own error number; empty or "0"
    // means there is an amount to read.
    if (errorNo.empty() || errorNo == "0") {
        responseForAvailableBuy(event, false);  // no refusal in it
        return;
    }
    // A refusal carries no amount: the one known stays.
    const std::string info = answer->getErrorInfo();
    ZkConfigration::MessageBox(info.empty() ? kTextCannotBuy : info);
}

void ZkThirdTradeDJPage::responseForAvailableSellOfBoard(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkStockPositionQuery::initWithEvent(*event);
    // A refusal carries no amount: the one known stays. No row is no position: none to sell.
    if (answer->isFailure()) {
        if (!answer->getErrorInfo().empty()) ZkConfigration::MessageBox(answer->getErrorInfo());
        return;
    }
    long long amount = 0;
    answer->locateRow(0);
    // Only the first row is read. Its amount is cut to a whole number, so "1200.00" gives 1200,
    // and text that is no number gives 0.
    if (answer->nextRow()) amount = wholeOf(valueOf(text(answer->getEnableAmount())));
    _availableVolume = static_cast<float>(amount);
    _availableLabel->setText(std::to_string(amount));
}
