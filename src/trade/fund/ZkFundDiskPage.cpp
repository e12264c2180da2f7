/*
 * Runs the two exchange-fund forms, merging and splitting, which share all but their wording,
 * their order packet and the amount they show. Leaving the code field or picking a position looks
 * up the code; that answer sets the market and the account, and then the available amount is asked
 * for. Submitting freezes the form in confirmed_ and shows it in an alert, and the order is built
 * from that copy. Answers come back by role through onNetResponse, and changing the fund drops
 * those still awaited.
 */
#include "trade/fund/ZkFundDiskPage.h"

#include "config/ZkConfigration.h"
#include "frame/ZkCodeSearchService.h"
#include "frame/ZkComponentFactory.h"
#include "net/ZkNetEvent.h"
#include "net/ZkOrvoQueryPackets.h"
#include "platform/ui/AlertView.h"
#include "trade/packets/ZkFundConvertPackets.h"
#include "trade/session/ZkStockAccountModel.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkTradeSessionStamp.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

// Static objects, constructed as the program loads, that hand the component factory each page's
// class name, selector and creator.
const ZkComponentClassRegistrar kMergeRegistrar(ZkFundDiskMergePage::kClassName,
                                                ZkTradeFuncPageMaker::kInitSelector,
                                                &ZkFundDiskMergePage::createPage);
const ZkComponentClassRegistrar kPartitionRegistrar(ZkFundDiskPartitionPage::kClassName,
                                                    ZkTradeFuncPageMaker::kInitSelector,
                                                    &ZkFundDiskPartitionPage::createPage);

// The page's requests, in the slots of the order page's senders.
constexpr int32_t kSenderCode = ZkStockEntrustPage::kSenderCodeLookup;
// The inherited slots are reused by role: what the order page keeps for the sellable quantity
// holds the amount that can be merged or split.
constexpr int32_t kSenderNumber = ZkStockEntrustPage::kSenderSellable;
constexpr int32_t kSenderOrder = ZkStockEntrustPage::kSenderEntrust;

// The ids these requests carry on the wire, the pages' own.
constexpr int32_t kWireCode = 100;
// These are the ids sent out, while the code works with the inherited roles; wireSenderId
// translates between them.
constexpr int32_t kWireNumber = 200;
constexpr int32_t kWireOrder = 300;
constexpr int32_t kWireAccount = 400;

using zktrade::session;
using zktrade::stamped;

}  // namespace

ZkFundDiskPage::ZkFundDiskPage(const pf::Rect& frame) : ZkFundExchangePage(frame) {}

// The base form has to be built first, since the lines below reword labels and a button that it
// creates. Layout comes last, when the texts are final.
void ZkFundDiskPage::buildDiskForm() {
    buildFundForm(7411);
    _availableHint->setText("可用数量");
    _availableLabel->setText("--");
    _volumeHint->setText("委托数量");
    _confirmButton->setTitle_forState("确定", pf::ControlStateNormal);
    _confirmButton->setBackgroundImage_forState(ZkConfigration::getImgFile("trade/btn_normal"),
                                                pf::ControlStateNormal);
    _layoutItems();
}

void ZkFundDiskPage::componentDidDisplay() {
    _refresh();
    _showSessionAccounts();
}

// Clears what depends on the fund but leaves the code itself, because it runs while the user is
// typing one.
void ZkFundDiskPage::_reset() {
    _nameLabel->setText("");
    _volumeField->setText("");
    _availableLabel->setText("");
    // The next request names no market until the next look-up has told it.
    _exchangeType.clear();
    // Answers about the previous code would otherwise fill in the name or amount of a fund that is
    // no longer on the form.
    dropSecurityAnswers();
}

// --- Typing --------------------------------------------------------------------------------------

void ZkFundDiskPage::textChangedOfTextField(pf::TextField& field) {
    if (&field != _codeField.get()) return;
    _reset();
    // The sixth character completes a code. Moving the focus leaves the code field, and the
    // look-up is sent from textFieldShouldEndEditing, not from here.
    if (_codeField->text().size() >= 6) focus(_volumeField);
}

bool ZkFundDiskPage::textFieldShouldEndEditing(pf::TextField& field) {
    ZkStockEntrustPage::textFieldShouldEndEditing(field);
    // Shorter codes are not looked up, so the field can be left half filled without a request.
    if (&field == _codeField.get() && _codeField->text().size() > 5) {
        _fundDetailView->setFundCode(_codeField->text());
        _sendCodeRequest();
    }
    return true;
}

void ZkFundDiskPage::keyVolPressed(const std::string& key) {
    if (editingField() == _codeField.get()) {
        // Keys change the code without an edit event: the code is looked up when its field is
        // left.
        if (key == "." || key.empty() || _codeField->text().size() >= 6) return;
        _codeField->setText(_codeField->text() + key);
        return;
    }
    if (editingField() == _volumeField.get()) ZkStockEntrustPage::keyVolPressed(key);
}

void ZkFundDiskPage::keyEnterPressed() {
    if (editingField() == _codeField.get()) focus(_volumeField);
    if (editingField() == _volumeField.get()) _submit();
}

void ZkFundDiskPage::buttonClickedWithRow_atRow_keyValues(
    ZkTradeCommonTableView& table, int32_t, const std::array<ZkTableRowColumns, 2>& maps) {
    if (&table != _positionTableView.get()) return;
    // Must come before the look-up below: run afterwards, it would drop the answer just asked for.
    _reset();
    auto it = maps[1].find("fund_code");
    // A row without a fund code empties the field, and the length test then holds back the
    // request.
    _codeField->setText(it != maps[1].end() ? it->second : std::string());
    if (_codeField->text().size() > 5) {
        _sendCodeRequest();
        _fundDetailView->setFundCode(_codeField->text());
    }
}

// --- Checks and confirmation ---------------------------------------------------------------------

bool ZkFundDiskPage::_generateCheck() {
    const std::string volume = _volumeField->text();
    return passes({
        {_codeField->text().empty(), "请输入基金代码", nullptr},
        {volume.empty(), isMerge() ? "请输入可合并基金数量" : "请输入基金数量", nullptr},
        {!_isNumber(volume), "基金数量中包含非法字符，请重新输入!", nullptr},
    });
}

// Reads the form through orderOfForm, as _submit does, so the text shown and the order kept agree.
// For a merge of 500 of "150001" the last line reads "基金合并数量:500".
std::string ZkFundDiskPage::confirmationMessage() const {
    const char* name = isMerge() ? "基金合并" : "基金分拆";
    const ConfirmedOrder o = orderOfForm();
    return std::string(name) + "\r股东账号:" + o.stockAccount.value_or("") +
           "\r基金代码:" + o.code + "\r" + name + "数量:" + o.quantity;
}

void ZkFundDiskPage::_submit() {
    // confirming_ blocks a second alert while one is open, for example on a repeated Enter key.
    if (confirming_ || orderBusy() || !_generateCheck()) return;
    // The copy is taken before the alert opens, so a later change to the fields does not alter
    // what is sent.
    confirmed_ = orderOfForm();
    auto alert = pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        "提示", confirmationMessage(), alertRelay(), "确定", {"取消"});
    alert->setTag(kTagConfirm);
    confirming_ = true;
    alert->show();
}

void ZkFundDiskPage::alertView_clickedButtonAtIndex(pf::AlertView& alert, int buttonIndex) {
    if (alert.tag() != kTagConfirm) return;
    // Cleared for both buttons; if cancelling left it set, _submit would refuse from then on.
    confirming_ = false;
    // Button 0 is "确定", passed above in the cancel button's place, so index 0 means go ahead. The
    // busy test is repeated because an order may have started while the alert was open.
    if (buttonIndex != 0 || orderBusy()) return;
    sendOrder();
    // The form can be cleared right after sending, because the order is read from confirmed_ and
    // not from the fields.
    _resetAll();
}

// --- Requests ------------------------------------------------------------------------------------

ZkFundExchangePage::ConfirmedOrder ZkFundDiskPage::orderOfForm() const {
    ConfirmedOrder o{_codeField->text(), _volumeField->text(), std::nullopt, _exchangeType};
    const std::string key = _accountField->text();
    const size_t dash = key.find('-');
    // Just one dash makes a valid key: "1-A123" gives "A123". With no dash, or with two, the
    // session's account for the market is used instead.
    if (dash != std::string::npos && key.find('-', dash + 1) == std::string::npos) {
        o.stockAccount = key.substr(dash + 1);
    } else if (!_exchangeType.empty()) {
        auto model = session();
        // An empty text means that the market is known but no account was found for it; with no
        // market either, the value stays unset.
        o.stockAccount =
            model ? model->stockAccountWithExchangeType(_exchangeType).value_or("") : std::string();
    }
    return o;
}

// A role without an id of its own goes out unchanged.
int32_t ZkFundDiskPage::wireSenderId(int32_t role) const {
    switch (role) {
        case kSenderCode:
            return kWireCode;
        case kSenderNumber:
            return kWireNumber;
        case kSenderOrder:
            return kWireOrder;
        case kSenderAccount:
            return kWireAccount;
        default:
            return role;
    }
}

void ZkFundDiskPage::_sendCodeRequest() {
    auto query = ZkOrvoStockExQuery::init();
    query->setCode(_codeField->text());
    query->setType(0);
    // Up to 20 matches are asked for, though responseForCode uses just the first.
    query->setCount(20);
    sendWithSender(ZkNetEvent::initWithPacketObject(query.get()), kSenderCode);
}

// Called once the look-up has set the market and account, since both go into the request. One
// query serves both pages, because its answer holds a merge amount and a split amount.
void ZkFundDiskPage::_sendNumberRequest() {
    auto packet = stamped<ZkFundDiskCanPartitionAmountPacket>();
    const ConfirmedOrder form = orderOfForm();
    packet->setStockCode(form.code);
    setAccountColumns(*packet, form);
    sendWithSender(ZkNetEvent::initWithPacketObject(packet.get()), kSenderNumber);
}

// Packet is the merge or the split request, which take the same columns. _submit must have filled
// confirmed_ first. The text handed along with the order reads, for example, "基金合并 150001 500份".
template <class Packet>
void ZkFundDiskPage::sendDiskOrder() {
    // What the confirmation showed.
    auto packet = stamped<Packet>();
    packet->setStockCode(confirmed_.code);
    packet->setAmount(confirmed_.quantity);
    setAccountColumns(*packet, confirmed_);
    sendOrderOnDesk(ZkNetEvent::initWithPacketObject(packet.get()),
                    std::string(isMerge() ? "基金合并 " : "基金分拆 ") + confirmed_.code + " " +
                        confirmed_.quantity + "份");
}

// --- Answers -------------------------------------------------------------------------------------

bool ZkFundDiskPage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return true;
    // Answers of a request since replaced, or about a fund the form has left, are stale.
    const auto awaited = takeAwaited(*event);
    if (!awaited) return true;
    // The return code and the error number are both tested here, once for all roles, so the
    // handlers below start from an answer without either error.
    if (event->getReturnCode() != 0 || event->getErrorNO() != 0) {
        const std::string message = event->getErrorInfo();
        ZkConfigration::MessageBox(message.empty() ? std::string("请求失败") : message);
        return true;
    }
    switch (*awaited) {
        case kSenderAccount:
            responseForAccount(event);
            break;
        case kSenderCode:
            responseForCode(event);
            break;
        case kSenderNumber:
            responseForNumber(event);
            break;
        default:
            break;
    }
    return true;
}

// Takes the first match, sets the market, account and name from it, and then asks for the
// available amount. That order matters: the amount request is built from the market and account
// fields. No match leaves the form as it is, without a message.
void ZkFundDiskPage::responseForCode(const std::shared_ptr<ZkNetEvent>& event) {
    std::string error;
    auto results = ZkCodeSearchService::tradeCodeResultsOfAnswer(*event, &error);
    if (!error.empty()) {
        ZkConfigration::MessageBox(error);
        return;
    }
    if (results.empty() || !results[0]) return;
    const auto& info = *results[0];
    _exchangeType = info.exchangeType();
    if (!_exchangeType.empty()) {
        // The account of the fund's market is chosen for the user.
        auto model = session();
        auto account = model ? model->accountModelWithExchangeType(_exchangeType) : nullptr;
        // When the session has no account for this market the field is emptied, so an account of
        // another market does not stay selected.
        _accountField->setText(account ? account->accountKey() : std::string());
    }
    _nameLabel->setText(info.name());
    _sendNumberRequest();
}

void ZkFundDiskPage::responseForNumber(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = ZkFundDiskCanPartitionAmountPacket::initWithEvent(*event);
    if (answer->isFailure()) {
        ZkConfigration::MessageBox(answer->getErrorInfo());
        return;
    }
    // The answer carries both amounts, and the page shows the one for its own operation; a missing
    // value leaves the label blank.
    _availableLabel->setText(
        (isMerge() ? answer->getMergeAmount() : answer->getPartitionAmount()).value_or(""));
}

// --- The two pages -------------------------------------------------------------------------------

ZkFundDiskMergePage::ZkFundDiskMergePage(const pf::Rect& frame) : ZkFundDiskPage(frame) {}

// Building takes place after make_shared because inside the constructor no shared_ptr owns the
// page yet and virtual calls would not reach this class. build makes the common parts that
// buildDiskForm then adapts.
std::shared_ptr<ZkFundDiskMergePage> ZkFundDiskMergePage::initWithFrame(const pf::Rect& frame) {
    auto page = std::make_shared<ZkFundDiskMergePage>(frame);
    page->build();
    page->buildDiskForm();
    return page;
}

// The factory's argument is not used; the page takes the frame of the trade detail area.
std::shared_ptr<pf::Object> ZkFundDiskMergePage::createPage(const pf::Value&) {
    return std::static_pointer_cast<pf::View>(initWithFrame(ZkTradeFuncPageMaker::detailFrame()));
}

void ZkFundDiskMergePage::_sendFundMergeRequest() {
    sendDiskOrder<ZkFundDiskMergePacket>();
}

ZkFundDiskPartitionPage::ZkFundDiskPartitionPage(const pf::Rect& frame) : ZkFundDiskPage(frame) {}

// Follows the same two steps as the merge page, in the same order and for the same reason.
std::shared_ptr<ZkFundDiskPartitionPage> ZkFundDiskPartitionPage::initWithFrame(
    const pf::Rect& frame) {
    auto page = std::make_shared<ZkFundDiskPartitionPage>(frame);
    page->build();
    page->buildDiskForm();
    return page;
}

std::shared_ptr<pf::Object> ZkFundDiskPartitionPage::createPage(const pf::Value&) {
    return std::static_pointer_cast<pf::View>(initWithFrame(ZkTradeFuncPageMaker::detailFrame()));
}

void ZkFundDiskPartitionPage::_sendFundPartitionRequest() {
    sendDiskOrder<ZkFundDiskPartitionPacket>();
}
