/*
 * Drives the order form for buying into or redeeming a listed fund, with _type choosing the
 * wording, the limit query and the order side. A full code starts a lookup; its answer fills the
 * form and asks for the purchase limit or the redeemable shares, which end up in _availableLabel.
 * Submitting checks the form, copies it into confirmed_ and shows an alert, and the order is built
 * from that copy once the user agrees. Answers come back through onNetResponse, which sorts them
 * by the role their request was sent under.
 */
#include "trade/fund/ZkFundLofEntrustPage.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "config/ZkConfigration.h"
#include "frame/ZkCodeSearchService.h"
#include "frame/ZkComponentFactory.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkOrvoQueryPackets.h"
#include "platform/ui/AlertView.h"
#include "trade/packets/ZkBankTransferPackets.h"
#include "trade/packets/ZkStockOrderPackets.h"
#include "trade/session/ZkStockAccountModel.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkTradeSessionStamp.h"
#include "trade/session/ZkUserTradeInfoModels.h"
#include "widgets/ZkChoiceItem.h"

namespace {

const ZkComponentClassRegistrar kRegistrar(ZkFundLofEntrustPage::kClassName,
                                           ZkTradeFuncPageMaker::kInitSelector,
                                           &ZkFundLofEntrustPage::createPage);

using zktrade::session;
using zktrade::stamped;

// Reads a decimal text as a whole count, dropping the fraction: "1200.75" gives 1200. Text without
// a leading number, a negative value, NaN and infinity all give 0. The cap at 1e15 comes before
// the cast, because casting a double that long long can't hold is undefined.
long long wholeOfText(const std::string& s) {
    const double v = std::strtod(s.c_str(), nullptr);
    if (!std::isfinite(v) || v <= 0) return 0;
    return v < 1e15 ? static_cast<long long>(v) : static_cast<long long>(1e15);
}

}  // namespace

ZkFundLofEntrustPage::ZkFundLofEntrustPage(const pf::Rect& frame) : ZkFundExchangePage(frame) {}

std::shared_ptr<ZkFundLofEntrustPage> ZkFundLofEntrustPage::initWithFrame(const pf::Rect& frame) {
    auto page = std::make_shared<ZkFundLofEntrustPage>(frame);
    page->build();
    page->buildFundForm(403);
    page->_type = kPurchase;
    // Writes to the labels and buttons of the form, so it has to follow the two build calls.
    page->setLofType(kPurchase);
    return page;
}

std::shared_ptr<pf::Object> ZkFundLofEntrustPage::createPage(const pf::Value&) {
    return std::static_pointer_cast<pf::View>(initWithFrame(ZkTradeFuncPageMaker::detailFrame()));
}

void ZkFundLofEntrustPage::setLofType(int32_t type) {
    if (type != kPurchase && type != kRedemption) return;
    _type = type;
    const bool purchase = type == kPurchase;
    _volumeHint->setText(purchase ? "申购金额" : "赎回份额");
    _availableHint->setText(purchase ? "可申上限" : "可赎数量");
    _buttonRefresh->setHidden(purchase);
    _confirmButton->setTitle_forState(purchase ? "申购" : "赎回", pf::ControlStateNormal);
    _confirmButton->setBackgroundImage_forState(
        ZkConfigration::getImgFile(purchase ? "trade/btn_buy" : "trade/btn_sale"),
        pf::ControlStateNormal);
    _layoutItems();
}

// --- Life cycle ----------------------------------------------------------------------------------

void ZkFundLofEntrustPage::componentDidDisplay() {
    _refresh();
    _showSessionAccounts();
}

void ZkFundLofEntrustPage::_refresh() {
    ZkStockEntrustPage::_refresh();
    // Only a purchase shows the fund row and is paid in money, so a redemption skips this query.
    if (_type == kPurchase) sendBankCapitalQuery();
}

void ZkFundLofEntrustPage::_reset() {
    ZkStockEntrustPage::_reset();
    // "--" marks a limit not yet known. strtoll reads it as 0, which is how
    // textFieldDidBeginEditing sees it until an answer replaces it.
    _availableLabel->setText("--");
}

// --- Typing --------------------------------------------------------------------------------------

void ZkFundLofEntrustPage::lookUp(const std::string& code) {
    auto query = ZkOrvoStockExQuery::init();
    query->setCode(code);
    query->setType(0);
    query->setCount(1);
    sendWithSender(ZkNetEvent::initWithPacketObject(query.get()), kSenderCodeLookup);
    _fundDetailView->setFundCode(code);
}

void ZkFundLofEntrustPage::textChangedOfTextField(pf::TextField& field) {
    if (&field != _codeField.get()) return;
    // Each edit first drops the limit the previous code brought in, so it can't stand beside a new
    // code. The text is read after _reset, which therefore must leave the code field alone.
    _reset();
    const std::string code = _codeField->text();
    // Five characters stop here with the limit cleared; the sixth starts the lookup and moves on
    // to the amount.
    if (code.size() < 6) return;
    lookUp(code);
    focus(_volumeField);
}

void ZkFundLofEntrustPage::textFieldDidBeginEditing(pf::TextField& field) {
    ZkStockEntrustPage::textFieldDidBeginEditing(field);
    // A purchase above the limit shown is emptied when its field is taken up again.
    if (_type != kPurchase || &field != _volumeField.get()) return;
    if (_codeField->text().empty() || _volumeField->text().empty()) return;
    // Both texts are compared as whole numbers, since strtoll stops at the decimal point: with a
    // limit of "5000.00" an entry of 5001 is emptied and 5000 stays.
    if (std::strtoll(_volumeField->text().c_str(), nullptr, 10) >
        std::strtoll(_availableLabel->text().c_str(), nullptr, 10))
        _volumeField->setText("");
}

void ZkFundLofEntrustPage::keyEnterPressed() {
    if (editingField() == _codeField.get()) focus(_volumeField);
    if (editingField() == _volumeField.get()) _submit();
}

void ZkFundLofEntrustPage::buttonClickedWithRow_atRow_keyValues(
    ZkTradeCommonTableView& table, int32_t, const std::array<ZkTableRowColumns, 2>& maps) {
    if (&table != _positionTableView.get()) return;
    auto it = maps[1].find("stock_code");
    _codeField->setText(it != maps[1].end() ? it->second : std::string());
    _reset();
    if (_codeField->text().size() > 5) lookUp(_codeField->text());
    focus(_codeField);
}

void ZkFundLofEntrustPage::dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) {
    if (&picker != _accountPicker.get()) return;
    // The picker must deliver one item for each of its groups; a partial or empty choice leaves
    // the form as it was.
    if (items.size() != picker.choiceGroupArray().size() || items.empty() || !items[0]) return;
    _accountField->setText(items[0]->caption());
    // The picked account decides the market of every request that follows.
    auto model = session();
    auto account = model ? model->accountModelWithStockAccount(items[0]->caption()) : nullptr;
    if (account) _stockInfo->setExchangeType(account->exchangeType().value_or(""));
}

// --- Checks and confirmation ---------------------------------------------------------------------

bool ZkFundLofEntrustPage::_generateCheck() {
    // Each row pairs a failure condition with its message and the field concerned. The conditions
    // are all worked out before passes is called, so the later ones must cope with empty or
    // non-numeric text; strtoll does, giving 0. The last row also catches an amount below one:
    // "0.5" reads as 0.
    const bool purchase = _type == kPurchase;
    const std::string volume = _volumeField->text();
    return passes({
        {_codeField->text().empty(), "基金代码不能为空!\n请输入基金代码!", _codeField},
        {volume.empty(),
         purchase ? "基金申购金额为空!\n请输入申购金额!" : "基金赎回份额为空!\n请输入赎回份额!",
         _volumeField},
        {!_isNumber(volume),
         purchase ? "基金申购金额中包含非法字符，请重新输入!"
                  : "基金赎回份额中包含非法字符，请重新输入!",
         _volumeField},
        {std::strtoll(volume.c_str(), nullptr, 10) == 0,
         purchase ? "基金申购金额不能为0或空，请确认并重新输入!"
                  : "基金赎回份额不能为0或空，请确认并重新输入!",
         _volumeField},
    });
}

// Stops while an alert is up, an order is under way or a check fails. confirming_ is set here and
// cleared by alertView_clickedButtonAtIndex, so a second press can't stack another alert.
void ZkFundLofEntrustPage::_submit() {
    if (confirming_ || orderBusy() || !_generateCheck()) return;
    const bool purchase = _type == kPurchase;
    // The form is copied before the message is built, so the code, quantity and account the user
    // agrees to are the ones sent, even if a field changes while the alert is up.
    confirmed_ = orderOfForm();
    const std::string message = std::string("股东账号:") + confirmed_.stockAccount.value_or("") +
                                "\n基金代码:" + confirmed_.code +
                                "\n基金名称:" + _nameLabel->text() +
                                (purchase ? "\n申购金额:" : "\n赎回份额:") + confirmed_.quantity;
    // With the cancel title left empty, 确定 takes index 0, the index the click handler treats as
    // consent. Swapping the two titles would turn a refusal into an order.
    auto alert = pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        purchase ? "申购确认" : "赎回确认", message, alertRelay(), "", {"确定", "取消"});
    alert->setTag(kTagConfirm);
    confirming_ = true;
    alert->show();
}

void ZkFundLofEntrustPage::alertView_clickedButtonAtIndex(pf::AlertView& alert, int buttonIndex) {
    if (alert.tag() != kTagConfirm) return;
    confirming_ = false;
    // orderBusy is asked again because the state may have changed since _submit showed the alert.
    if (buttonIndex != 0 || orderBusy()) return;
    sendEntrustRequest_etstBs_etstProp(confirmed_.code, _type == kPurchase ? "1" : "2", "L");
    _resetAll();
    focus(_codeField);
}

// --- Requests ------------------------------------------------------------------------------------

ZkFundExchangePage::ConfirmedOrder ZkFundLofEntrustPage::orderOfForm() const {
    return {_codeField->text(), _volumeField->text(), stockAccountOfForm(), amountExchangeType()};
}

void ZkFundLofEntrustPage::sendBankCapitalQuery() {
    sendFundsQuery(&capitalEventId_, kSenderCapitalOfFund);
}

// Turns the role used inside the page into the id put on the wire. Two inherited roles are reused:
// kSenderBuyable stands for the purchase limit and kSenderSeats for the redeemable shares.
// onNetResponse switches on the roles, not on the wire ids.
int32_t ZkFundLofEntrustPage::wireSenderId(int32_t role) const {
    switch (role) {
        case kSenderEntrust:
            return kSenderFundEntrust;
        case kSenderBuyable:
            return kSenderPurchaseLimit;
        case kSenderSeats:
            return kSenderRedeemable;
        case kSenderCodeLookup:
            return kSenderFundLookup;
        case kSenderAccount:
            return kSenderFundAccounts;
        default:
            return role;
    }
}

// The limit is asked for with the same property "L" and nominal price "1" that the order itself
// carries. The account column is filled only when the form yields one.
void ZkFundLofEntrustPage::searchEnablePurchaseAmount() {
    auto packet = stamped<ZkEntrustPricePacket>();
    packet->setEntrustProp(std::string("L"));
    packet->setEntrustPrice(std::string("1"));
    packet->setStockCode(_codeField->text());
    packet->setExchangeType(amountExchangeType());
    if (auto account = stockAccountOfForm()) packet->setStockAccount(*account);
    sendWithSender(ZkNetEvent::initWithPacketObject(packet.get()), kSenderBuyable);
}

void ZkFundLofEntrustPage::stockEnableRedeemAmount() {
    auto packet = stamped<ZkStockPositionQuery>();
    packet->setStockCode(_codeField->text());
    packet->setExchangeType(amountExchangeType());
    if (auto account = stockAccountOfForm()) packet->setStockAccount(*account);
    sendWithSender(ZkNetEvent::initWithPacketObject(packet.get()), kSenderSeats);
}

void ZkFundLofEntrustPage::sendEntrustRequest_etstBs_etstProp(const std::string& code,
                                                              const std::string& bs,
                                                              const std::string& prop) {
    // confirmed_ must be filled beforehand, as _submit does, because only code, side and property
    // arrive as arguments. With the nominal price "1" a purchase quantity is the money itself:
    // 1000 means 1000元.
    auto packet = stamped<ZkEntrustConfirmPacket>();
    packet->setStockCode(code);
    packet->setEntrustPrice(std::string("1"));
    packet->setEntrustProp(prop);
    packet->setEntrustBs(bs);
    // The quantity and the account the confirmation showed.
    packet->setEntrustAmount(confirmed_.quantity);
    setAccountColumns(*packet, confirmed_);
    const bool purchase = bs == "1";
    sendOrderOnDesk(ZkNetEvent::initWithPacketObject(packet.get()),
                    std::string(purchase ? "基金申购 " : "基金赎回 ") + code + " " +
                        confirmed_.quantity + (purchase ? "元" : "份"));
}

// --- Answers -------------------------------------------------------------------------------------

bool ZkFundLofEntrustPage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return true;
    const auto answered = senderOfAnswer(*event, &capitalEventId_, kSenderCapitalOfFund);
    if (!answered) return true;
    const int32_t sender = *answered;
    // An error of the event itself ends here with false; a failure reported inside the packet is
    // left to the handlers below.
    if (event->getReturnCode() != 0 || event->getErrorNO() != 0) {
        std::string message = event->getErrorInfo();
        ZkConfigration::MessageBox(message.empty() ? std::string("请求失败") : message);
        return false;
    }
    switch (sender) {
        case kSenderAccount:
            responseForAccount(event);
            break;
        case kSenderBuyable:
            responseForEnablePurchaseAmount(event);
            break;
        case kSenderSeats:
            responseForEnableRedeemAmount(event);
            break;
        case kSenderCodeLookup:
            responseForStockCodeInfoEx(event);
            break;
        case kSenderCapitalOfFund:
            responseForBankCapitalQuery(event);
            break;
        default:
            break;
    }
    return true;
}

void ZkFundLofEntrustPage::responseForBankCapitalQuery(const std::shared_ptr<ZkNetEvent>& event) {
    showFundsOfAnswer(*event, *_fundLabel);
}

void ZkFundLofEntrustPage::responseForEnablePurchaseAmount(
    const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkEntrustPricePacket::initWithEvent(*event);
    if (answer->isFailure()) {
        ZkConfigration::MessageBox(answer->getErrorInfo());
        return;
    }
    _availableLabel->setText(answer->getEnableAmount().value_or(""));
}

void ZkFundLofEntrustPage::responseForEnableRedeemAmount(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkStockPositionQuery::initWithEvent(*event);
    if (answer->isFailure()) {
        ZkConfigration::MessageBox(answer->getErrorInfo());
        return;
    }
    // No row: nothing of the fund is held.
    long long shares = 0;
    // From row 0, nextRow steps to the first row of data. An amount of "1200.00" is shown as 1200.
    answer->locateRow(0);
    if (answer->nextRow()) shares = wholeOfText(answer->getEnableAmount().value_or(""));
    _availableLabel->setText(std::to_string(shares));
}

void ZkFundLofEntrustPage::responseForStockCodeInfoEx(const std::shared_ptr<ZkNetEvent>& event) {
    std::string error;
    for (const auto& info : ZkCodeSearchService::tradeCodeResultsOfAnswer(*event, &error)) {
        if (!info) continue;
        // The security is taken in before the limit is queried, because the query reads code,
        // market and account from the page. The kind set when the answer arrives decides which
        // query goes out.
        takeLookedUpSecurity(*info);
        if (_type == kPurchase)
            searchEnablePurchaseAmount();
        else
            stockEnableRedeemAmount();
    }
}
