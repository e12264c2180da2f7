/*
 * Runs the form that moves shares between an ordinary and a credit account, in the direction fixed
 * at construction. Leaving the code field starts a chain of queries, each sent from the answer to
 * the one before: the security, then the status of each candidate credit account, then the holding
 * of each account on the giving side. Accounts that fail are erased from two candidate lists, and
 * what remains fills the pickers and makes the form ready. Confirming takes a snapshot of the
 * order, shows it in an alert and hands it to a transfer service once the alert is accepted. The
 * ready flag, the candidate lists and the awaited event ids tie these steps together, and a reset
 * clears them all.
 */
#include "trade/collateral/ZkMarginSecuCreditFormView.h"

#include <cstdlib>

#include "config/ZkConfigration.h"
#include "config/ZkStyle.h"
#include "frame/ZkCodeSearchService.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkOrvoQueryPackets.h"
#include "quote/ZkSearchCodeInfo.h"
#include "trade/collateral/ZkMarginSecuCreditPage.h"
#include "trade/collateral/ZkSecuCreditParts.h"
#include "trade/frame/ZkOrderOutcome.h"
#include "trade/frame/ZkTradeFormWidgets.h"
#include "trade/packets/ZkMarginAccountPackets.h"
#include "trade/packets/ZkMarginRepaymentPackets.h"
#include "trade/packets/ZkStockOrderPackets.h"
#include "trade/session/ZkStockAccountModel.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"
#include "widgets/ZkChoiceGroup.h"
#include "widgets/ZkChoiceItem.h"

using zkcollateral::Direction;

namespace {

// Sent with the credit account queries and with the transfer order; the ordinary holding query
// goes without it.
constexpr const char* kEntrustWay = "Z";
constexpr double kCaptionWidth = 66;
// Captions take x 0 to 66 and values x 76 to 245, which leaves the keyboard at 260 clear of both.
constexpr double kValueLeft = 76;
constexpr double kValueWidth = 169;

// Turns an absent value into an empty string, so a column is still written to the packet when the
// account has nothing for it.
std::string text(const std::optional<std::string>& value) {
    return value.value_or("");
}

// Rows count from 1 and are 40 apart: row 1 is at 10 and row 7 at 250. The two buttons at 290
// stand where row 8 would be.
double rowTop(int row) {
    return 10 + 40 * (row - 1);
}

// The login's own columns: the stamp gives the session columns of the current login, which the
// account asked about need not be.
void stampWith(const std::shared_ptr<ZkUserTradeInfoModels>& login, ZkTablePacket& packet) {
    if (!login) return;
    // The general stamp comes first so that the columns of this particular login are put in after
    // it.
    login->setLoginInfoToPacket(packet);
    packet.insertValue_ColumnName(text(login->clientID()), "client_id");
    // User code and session number are written only when the login has them; otherwise the stamp's
    // own columns are left as they are. The client id above is written even when empty.
    if (!text(login->userCode()).empty())
        packet.insertValue_ColumnName(*login->userCode(), "UserCode");
    if (!text(login->sessionNo()).empty())
        packet.insertValue_ColumnName(*login->sessionNo(), "SessionNo");
}

// The columns of the account asked about: its login's stamp, the entrust way where the query
// takes one, then its fund account, password and branch.
void stampAccount(const std::shared_ptr<ZkUserTradeInfoModels>& login, ZkTablePacket& packet,
                  bool withEntrustWay) {
    stampWith(login, packet);
    if (withEntrustWay) packet.insertValue_ColumnName(kEntrustWay, "op_entrust_way");
    // Without a login the three columns still go out, as empty strings.
    packet.insertValue_ColumnName(login ? text(login->account()) : "", "fund_account");
    packet.insertValue_ColumnName(login ? text(login->password()) : "", "password");
    packet.insertValue_ColumnName(login ? text(login->branchNo()) : "", "branch_no");
}

// True when the text starts with a number above zero: "100.00" passes, while "0.00", "-5" and an
// empty string do not. Comparing the end pointer with the start tells unreadable text from a
// number.
bool positive(const std::string& s) {
    char* end = nullptr;
    const double value = std::strtod(s.c_str(), &end);
    return end != s.c_str() && value > 0;
}

}  // namespace

// Only the frame and direction are set here. The subviews wait for build(), which needs self(),
// and a shared handle to the view does not exist while its constructor runs.
ZkMarginSecuCreditFormView::ZkMarginSecuCreditFormView(Direction direction, const pf::Rect& frame)
    : pf::View(frame), direction_(direction) {}

ZkMarginSecuCreditFormView::~ZkMarginSecuCreditFormView() {
    // A shared handle can no longer be made in a destructor, so the listener is taken off by its
    // plain base pointer.
    ZkNetworkController::removeNetworkListener(static_cast<ZkNetworkListener*>(this));
    // An alert still on screen would otherwise go on reporting to this form's relay.
    if (confirmation_) confirmation_->setDelegate({});
    // Shares frozen for a transfer under way are released without the form.
    if (service_) service_->abandon();
}

std::shared_ptr<pf::Label> ZkMarginSecuCreditFormView::caption(const std::string& title,
                                                               double top) {
    auto label = pf::Label::withFrame({0, top, kCaptionWidth, 30});
    label->setText(title);
    label->setTextColor(pf::Color::black());
    label->setTextAlignment(pf::TextAlignment::Left);
    label->setFont(pf::Font::systemFontOfSize(14));
    label->setBackgroundColor(pf::Color::clear());
    addSubview(label);
    return label;
}

std::shared_ptr<ZkTradeReadOnlyEditor> ZkMarginSecuCreditFormView::readOnly(double top) {
    auto field = ZkTradeReadOnlyEditor::initWithFrame({kValueLeft, top, kValueWidth, 30});
    field->setBackgroundColor(pf::Color::clear());
    field->textLabel()->setFont(pf::Font::systemFontOfSize(14));
    field->textLabel()->setTextColor(pf::Color::black());
    field->textLabel()->setTextAlignment(pf::TextAlignment::Left);
    addSubview(field);
    return field;
}

// The button is a subview of the field, so its frame is in the field's coordinates: x 139 to 169,
// flush with the right edge. popPicker() has to add the field's origin back.
std::shared_ptr<pf::Button> ZkMarginSecuCreditFormView::dropDown(
    const std::shared_ptr<ZkTradeReadOnlyEditor>& field, bool credit) {
    auto button = zkform::dropDownButton();
    button->setFrame({kValueWidth - 30, 0, 30, 29});
    button->setTitleColor_forState(ZkConfigration::uiColorFromString(ZkTextColour::kFormRise),
                                   pf::ControlStateNormal);
    // The view holds the button, so a strong handle in the button's handler would keep the two
    // alive in a cycle.
    std::weak_ptr<ZkMarginSecuCreditFormView> weak = self();
    button->addTarget_action_forControlEvents(
        weak,
        [weak, credit](pf::Control&, const pf::TouchEvent*) {
            auto view = weak.lock();
            if (!view) return;
            if (credit)
                view->showCreditFundAccountSelector();
            else
                view->showFundAccountSelector();
        },
        pf::ControlEventTouchUpInside);
    field->addSubview(button);
    return button;
}

// Must run once the view is owned by a shared pointer, since the relay, the fields, the picker and
// the keyboard all take handles made from self().
void ZkMarginSecuCreditFormView::build() {
    // The full account lists are read from the trade session here. Each look-up filters them into
    // the separate candidate lists and leaves these untouched, so a new code starts again from all
    // accounts.
    _normalUserTradeInfoModels = ZkTradeConfigration::stockUserTradeInfoModels();
    _creditUserTradeInfoModels = ZkTradeConfigration::marginUserTradeInfoModels();
    relay_ = std::make_shared<zkcash::AlertRelay>();
    std::weak_ptr<ZkMarginSecuCreditFormView> weak = self();
    relay_->didDismiss = [weak](pf::AlertView& alert, int index) {
        auto view = weak.lock();
        // An alert other than the confirmation now shown is ignored. The member is cleared before
        // anything else happens, because confirmButtonPressed() does nothing while it is set.
        if (!view || &alert != view->confirmation_.get()) return;
        view->confirmation_.reset();
        // "确定" is the first button; "取消" and a cancel gesture start nothing.
        if (index == 0)
            view->startSubmit();
        else
            view->confirmed_.reset();
    };
    // The two directions use the same layout but different identifiers, for example
    // "credit-submit-view-code" and "credit-return-view-code".
    const std::string prefix = inward() ? "credit-submit-view-" : "credit-return-view-";
    auto field = [&](const std::string& placeholder, double top, const std::string& id) {
        auto f =
            zkform::entryField(*this, placeholder, std::weak_ptr<pf::TextFieldDelegate>(self()),
                               {kValueLeft, top, kValueWidth, 30});
        f->setIdentifier(prefix + id);
        return f;
    };
    _stockCodeTitle = caption("证券代码", rowTop(1));
    _stockCodeField = field("请输入证券代码", rowTop(1), "code");
    _stockNameTitle = caption("证券名称", rowTop(2));
    _stockNameContent = caption("", rowTop(2));
    // caption() places its label in the caption column, so the label that shows the name is moved
    // over to the value column.
    _stockNameContent->setFrame({kValueLeft, rowTop(2), kValueWidth, 30});
    _stockCountTitle = caption("股票数量", rowTop(3));
    _stockCountField = field("请输入股票数量", rowTop(3), "count");
    _fundAccountTitle = caption("普通股东", rowTop(4));
    _fundAccountField = readOnly(rowTop(4));
    _fundAccountSelector = dropDown(_fundAccountField, false);
    _seatNOTitle = caption("普通席位", rowTop(5));
    _seatNOField = readOnly(rowTop(5));
    _creditFundAccountTitle = caption("信用股东", rowTop(6));
    _creditFundAccountField = readOnly(rowTop(6));
    _creditFundAccountSelector = dropDown(_creditFundAccountField, true);
    _creditSeatNOTitle = caption("信用席位", rowTop(7));
    _creditSeatNOField = readOnly(rowTop(7));

    auto button = [&](const char* title, const char* image, const pf::Color& color, double left,
                      const std::string& id, void (ZkMarginSecuCreditFormView::*action)()) {
        auto b = zkform::formButton(*this, title, image, color, prefix + id, weak, action);
        b->setFrame({left, 290, 120, 30});
        return b;
    };
    _confirmButton = button("确定", "trade/btn_buy", pf::Color::white(1.0), 0, "confirm",
                            &ZkMarginSecuCreditFormView::confirmButtonPressed);
    _resetButton = button("重置", "trade/btn_reset", pf::Color::black(), 125, "reset",
                          &ZkMarginSecuCreditFormView::resetButtonPressed);
    // One picker serves both account fields; _selectorIndex remembers which of them opened it.
    _pickerView = ZkDataPicker::init();
    _pickerView->setCaption("请选择");
    _pickerView->setDelegate(std::weak_ptr<ZkDataPickerDelegate>(self()));
    _keyboardView = ZkTradeQwertyKeyBoardView::initWithDelegate(
        std::weak_ptr<ZkTradeQwertyKeyboardDelegate>(self()));
    _keyboardView->setFrame({260, 0, 400, 400});
    addSubview(_keyboardView);
}

// --- Typing --------------------------------------------------------------------------------------

pf::TextField* ZkMarginSecuCreditFormView::editingField() const {
    // Null when neither entry field is being edited, in which case the on-screen keys have no
    // effect. A new entry field has to be added here and in textFieldShouldBeginEditing().
    if (_stockCodeField->isEditing()) return _stockCodeField.get();
    if (_stockCountField->isEditing()) return _stockCountField.get();
    return nullptr;
}

void ZkMarginSecuCreditFormView::keyVolPressed(const std::string& key) {
    if (auto f = editingField()) f->setText(f->text() + key);
}

void ZkMarginSecuCreditFormView::keyDelPressed() {
    auto f = editingField();
    if (!f) return;
    const std::string current = f->text();
    // The size test also covers an empty field, where size() - 1 would wrap round to a huge
    // number.
    f->setText(current.size() <= 1 ? std::string() : current.substr(0, current.size() - 1));
}

void ZkMarginSecuCreditFormView::keyEnterPressed() {
    // Enter follows the same path as the return key: the field gives up focus, and for the code
    // field the end of editing starts the look-up.
    if (auto f = editingField()) textFieldShouldReturn(*f);
}

bool ZkMarginSecuCreditFormView::textFieldShouldBeginEditing(pf::TextField& field) {
    // The other textFieldShould... methods answer through this one, so the two entry fields are
    // named in a single place for all four.
    return &field == _stockCodeField.get() || &field == _stockCountField.get();
}

bool ZkMarginSecuCreditFormView::textFieldShouldEndEditing(pf::TextField& field) {
    return textFieldShouldBeginEditing(field);
}

bool ZkMarginSecuCreditFormView::textFieldShouldClear(pf::TextField& field) {
    return textFieldShouldBeginEditing(field);
}

bool ZkMarginSecuCreditFormView::textFieldShouldReturn(pf::TextField& field) {
    if (!textFieldShouldBeginEditing(field)) return false;
    if (field.isEditing()) field.resignFirstResponder();
    return true;
}

void ZkMarginSecuCreditFormView::textFieldDidBeginEditing(pf::TextField& field) {
    // Results belong to the code they were looked up for, so they are dropped as soon as the code
    // may change. The typed code itself stays in its field.
    if (&field == _stockCodeField.get()) resetButtonPressed();
}

void ZkMarginSecuCreditFormView::textFieldDidEndEditing(pf::TextField& field) {
    // The look-up waits until the field is left, so half-typed codes are not sent.
    if (&field == _stockCodeField.get()) requestStockInfo();
}

// --- Reset ---------------------------------------------------------------------------------------

void ZkMarginSecuCreditFormView::forgetRequests() {
    _requestStockInfoId.reset();
    _requestStockStatusId.reset();
    _requestStockHoldStatusId.reset();
}

void ZkMarginSecuCreditFormView::resetButtonPressed() {
    // Blocks confirming until a whole new chain of checks has passed. A confirmation already
    // showing and a transfer under way are not touched: they work from their own copy of the
    // order.
    _ready = false;
    _stockNameContent->setText("");
    for (const auto& f :
         {_fundAccountField, _seatNOField, _creditFundAccountField, _creditSeatNOField})
        f->textLabel()->setText("");
    _stockCountField->setText("");
    _normalUserTradeInfoModelsUseful.clear();
    _creditUserTradeInfoModelsUseful.clear();
    _normalUserTradeInfoModelIndex = 0;
    _creditUserTradeInfoModelIndex = 0;
    _stockInfo.reset();
    // Answers to the look-ups of the cleared form find nothing to act on.
    forgetRequests();
}

// --- Look-up and checks --------------------------------------------------------------------------

std::optional<int32_t> ZkMarginSecuCreditFormView::send(ZkTablePacket& packet) {
    auto event = ZkNetEvent::initWithPacketObject(&packet);
    // An empty result means the request did not go out. Callers store it as the awaited id, so an
    // older id is not left waiting in its place.
    if (!ZkNetworkController::sendRequest_Delegate(event, self())) return std::nullopt;
    return event->getEventID();
}

void ZkMarginSecuCreditFormView::notice(const std::string& message) {
    zkcollateral::notice(message);
}

void ZkMarginSecuCreditFormView::requestStockInfo() {
    const std::string code = _stockCodeField->text();
    // An empty code sends nothing, and the form stays in its cleared state.
    if (code.empty()) return;
    _requestStockInfoId = send(*zkcollateral::stockLookupOf(code));
}

void ZkMarginSecuCreditFormView::receiveStockInfo(const std::shared_ptr<ZkNetEvent>& event) {
    _stockInfo = zkcollateral::lookedUpSecurity(*event);
    if (!_stockInfo->name().empty()) _stockNameContent->setText(_stockInfo->name());
    const std::string type = _stockInfo->exchangeType();
    auto filter = [&](const Holders& all) {
        Holders out;
        // Without an exchange no account can match, so both lists come out empty and the chain
        // ends at the first notice below.
        if (type.empty()) return out;
        for (const auto& h : all)
            if (h && text(h->exchangeType()) == type) out.push_back(h);
        return out;
    };
    _normalUserTradeInfoModelsUseful = filter(_normalUserTradeInfoModels);
    _creditUserTradeInfoModelsUseful = filter(_creditUserTradeInfoModels);
    // Both sides need at least one account on the security's exchange. The later steps take
    // front() of these lists and rely on this check.
    if (_normalUserTradeInfoModelsUseful.empty()) return notice(kNoOrdinary);
    if (_creditUserTradeInfoModelsUseful.empty()) return notice(kNoCredit);
    _creditUserTradeInfoModelIndex = 0;
    // Credit accounts are asked one at a time. The index marks the account whose answer is
    // awaited, and receiveStockStatus() moves it on.
    requestStockStatus(*_creditUserTradeInfoModelsUseful.front());
}

void ZkMarginSecuCreditFormView::requestStockStatus(const ZkStockAccountModel& account) {
    if (!_stockInfo) return;
    // The login is found by the account's own fund account, which need not be that of the current
    // login.
    auto login = ZkTradeConfigration::getMarginUserModelWithFundAccount(account.fundAccount());
    auto packet = ZkMarginSecuAssureInfoQuery::init();
    stampAccount(login, *packet, true);
    packet->insertValue_ColumnName(_stockInfo->exchangeType(), "exchange_type");
    packet->insertValue_ColumnName(_stockInfo->code(), "stock_code");
    _requestStockStatusId = send(*packet);
}

void ZkMarginSecuCreditFormView::receiveStockStatus(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = zkcollateral::answerOfEvent(*event);
    // An error ends the chain with the form not ready; editing the code again starts it afresh.
    if (answer.errorNo != 0) return notice(answer.errorInfo);
    // References to the members, so that erasing and counting here carry over to the next answer.
    auto& list = _creditUserTradeInfoModelsUseful;
    size_t& at = _creditUserTradeInfoModelIndex;
    if (at >= list.size()) return;
    const std::string status = answer.value("assure_status");
    // A status other than 0 removes the account and leaves the index, which then points at the
    // next one. With A, B, C answering 1, 0, 0: A is erased, B is kept and moves the index to 1, C
    // moves it to 2, and the list of two is done. atoi reads an empty status as 0, so that account
    // is kept.
    if (std::atoi(status.c_str()) != 0)
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
    else
        ++at;
    if (at < list.size()) return requestStockStatus(*list[at]);
    if (list.empty()) return notice(kNoCredit);
    // Next come the holdings of the giving side. For a transfer-in these are the ordinary
    // accounts, not yet asked about; otherwise the credit accounts that passed are walked a second
    // time, so their index goes back to 0.
    if (inward()) {
        _normalUserTradeInfoModelIndex = 0;
        requestStockHoldStatus(*_normalUserTradeInfoModelsUseful.front());
    } else {
        at = 0;
        requestStockHoldStatus(*list.front());
    }
}

void ZkMarginSecuCreditFormView::requestStockHoldStatus(const ZkStockAccountModel& account) {
    if (!_stockInfo) return;
    // Shared by both directions: the login's columns first, then the shareholder account and the
    // security. The id stored at the end is what lets receiveStockHoldStatus() get the answer.
    auto ask = [&](const std::shared_ptr<ZkUserTradeInfoModels>& login, ZkTablePacket& packet,
                   bool withEntrustWay) {
        stampAccount(login, packet, withEntrustWay);
        packet.insertValue_ColumnName(account.stockAccount(), "stock_account");
        packet.insertValue_ColumnName(_stockInfo->exchangeType(), "exchange_type");
        packet.insertValue_ColumnName(_stockInfo->code(), "stock_code");
        _requestStockHoldStatusId = send(packet);
    };
    if (inward()) {
        // The holding of the ordinary account the shares would leave.
        auto login = ZkTradeConfigration::getStockUserModelWithFundAccount(account.fundAccount());
        auto packet = ZkStockPositionQuery::init();
        ask(login, *packet, false);
        return;
    }
    auto login = ZkTradeConfigration::getMarginUserModelWithFundAccount(account.fundAccount());
    auto packet = ZkMarginStockQuery::init();
    ask(login, *packet, true);
}

void ZkMarginSecuCreditFormView::receiveStockHoldStatus(const std::shared_ptr<ZkNetEvent>& event) {
    auto answer = zkcollateral::answerOfEvent(*event);
    if (answer.errorNo != 0) return notice(answer.errorInfo);
    // Must pick the same list and index that receiveStockStatus() started the holding queries
    // with, or answers would be counted against the wrong accounts.
    auto& list = inward() ? _normalUserTradeInfoModelsUseful : _creditUserTradeInfoModelsUseful;
    size_t& at = inward() ? _normalUserTradeInfoModelIndex : _creditUserTradeInfoModelIndex;
    // A stale answer finds nothing to remove.
    if (at >= list.size()) return;
    // The same walk as for the status: an account with shares available is kept and the index
    // moves on, while one without is erased and the index stays.
    if (positive(answer.value("enable_amount")))
        ++at;
    else
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
    if (at < list.size()) return requestStockHoldStatus(*list[at]);
    if (list.empty()) return notice(inward() ? kNoOrdinary : kNoCredit);
    becomeReady();
}

void ZkMarginSecuCreditFormView::becomeReady() {
    // showOrdinary(0) and showCredit(0) index without a check, so both lists must hold an account.
    if (_normalUserTradeInfoModelsUseful.empty() || _creditUserTradeInfoModelsUseful.empty())
        return;
    _ready = true;
    // The first remaining account on each side is preselected. On the receiving side the accounts
    // were not asked about their holdings, so one without any shares can appear there.
    showOrdinary(0);
    showCredit(0);
}

void ZkMarginSecuCreditFormView::showOrdinary(size_t index) {
    const auto& h = *_normalUserTradeInfoModelsUseful[index];
    // Kept apart from the index that walks the queries; orderNow() reads this one, so it must
    // change together with the labels.
    _selectedNormalUserTradeInfoModelIndex = index;
    _fundAccountField->textLabel()->setText(h.exchangeName() + " " + h.stockAccount());
    _seatNOField->textLabel()->setText(text(h.seatNo()));
}

void ZkMarginSecuCreditFormView::showCredit(size_t index) {
    const auto& h = *_creditUserTradeInfoModelsUseful[index];
    _selectedCreditUserTradeInfoModelIndex = index;
    _creditFundAccountField->textLabel()->setText(h.exchangeName() + " " + h.stockAccount());
    _creditSeatNOField->textLabel()->setText(text(h.seatNo()));
}

bool ZkMarginSecuCreditFormView::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return false;
    // Each awaited id is paired with the method that takes its answer. A new query in the chain
    // needs a pair here and a reset in forgetRequests().
    return zkcollateral::handOverAnswer<ZkMarginSecuCreditFormView>(
        *this, event,
        {{_requestStockInfoId, &ZkMarginSecuCreditFormView::receiveStockInfo},
         {_requestStockStatusId, &ZkMarginSecuCreditFormView::receiveStockStatus},
         {_requestStockHoldStatusId, &ZkMarginSecuCreditFormView::receiveStockHoldStatus}});
}

// --- Account pickers -----------------------------------------------------------------------------

void ZkMarginSecuCreditFormView::popPicker(const Holders& list, const pf::Button& button,
                                           const pf::View& field) {
    auto group = ZkChoiceGroup::init();
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string caption = list[i]->exchangeName() + " " + list[i]->stockAccount();
        // The item's value is its position in the list, which dataPicker_didSelectWithItems()
        // turns back into an index. The list must therefore be the one that method checks against.
        group->addItem(
            ZkChoiceItem::initWithCaption_miniCaption_value(caption, caption, std::to_string(i)));
    }
    // An empty list still shows one row, saying there is no account. Choosing it changes nothing,
    // because no index is below a size of 0.
    if (list.empty())
        group->addItem(ZkChoiceItem::initWithCaption_miniCaption_value(kNoAccount, kNoAccount,
                                                                       kNoAccountValue));
    _pickerView->clearComponent();
    _pickerView->addGroup(group);
    const pf::Rect b = button.frame();
    const pf::Point origin = field.frame().origin;
    // Adds the field's origin to the button's frame to get form coordinates. For the ordinary
    // account in row 4 that is x 76 + 139 = 215 and y 130.
    _pickerView->popFromView_inView(
        {origin.x + b.origin.x, origin.y + b.origin.y, b.size.width, b.size.height}, *this);
}

void ZkMarginSecuCreditFormView::showFundAccountSelector() {
    _selectorIndex = 0;
    popPicker(_normalUserTradeInfoModelsUseful, *_fundAccountSelector, *_fundAccountField);
}

void ZkMarginSecuCreditFormView::showCreditFundAccountSelector() {
    _selectorIndex = 1;
    popPicker(_creditUserTradeInfoModelsUseful, *_creditFundAccountSelector,
              *_creditFundAccountField);
}

void ZkMarginSecuCreditFormView::dataPicker_didSelectWithItems(ZkDataPicker& picker,
                                                               const Items& items) {
    if (&picker != _pickerView.get() || items.empty() || !items[0]) return;
    const auto row = zkform::pickedRow(*items[0]);
    if (!row) return;
    const size_t index = *row;
    // The bounds are checked again because the lists may have been cleared or shortened while the
    // picker was open.
    if (_selectorIndex == 0 && index < _normalUserTradeInfoModelsUseful.size()) showOrdinary(index);
    if (_selectorIndex == 1 && index < _creditUserTradeInfoModelsUseful.size()) showCredit(index);
}

// --- Confirming and the transfer -----------------------------------------------------------------

void ZkMarginSecuCreditFormView::confirmButtonPressed() {
    if (!_ready || !_stockInfo) return;
    const std::string count = _stockCountField->text();
    if (count.empty()) return;
    // Whole shares above nought only: the counters never see "0" or "12.5".
    if (count.find_first_not_of("0123456789") != std::string::npos)
        return ZkConfigration::MessageBox(ZkMarginSecuCreditPage::kBadQuantity);
    // Reached with digits only, so text without a digit other than 0, such as "000", is a zero
    // quantity. "0100" passes and is carried as typed.
    if (count.find_first_not_of('0') == std::string::npos)
        return ZkConfigration::MessageBox(ZkMarginSecuCreditPage::kZeroQuantity);
    // A second press while the alert is up must not replace the order it shows.
    if (confirmation_) return;
    if (transferUnderWay()) return ZkConfigration::MessageBox(zkorder::kTextBusy);
    // The order is fixed before the alert opens, from the same selection the message below is
    // built from. Later edits to the form change neither.
    confirmed_ = orderNow();
    if (!confirmed_) return;
    // The security named is the one looked up, whose code the transfer carries.
    const std::string message = "证券代码:" + _stockInfo->code() +
                                "\n证券名称:" + _stockNameContent->text() + "\n股票数量:" + count +
                                "\n普通股东:" + _fundAccountField->textLabel()->text() +
                                "\n普通席位:" + _seatNOField->textLabel()->text() +
                                "\n信用股东:" + _creditFundAccountField->textLabel()->text() +
                                "\n信用席位:" + _creditSeatNOField->textLabel()->text();
    confirmation_ = zkcash::showConfirmation("确认信息", message, relay_);
}

std::optional<zkcollateral::TransferOrder> ZkMarginSecuCreditFormView::orderNow() const {
    if (!_ready || !_stockInfo) return std::nullopt;
    // The selected indexes are not cleared by a reset, so they are checked against the present
    // lists before use.
    if (_selectedNormalUserTradeInfoModelIndex >= _normalUserTradeInfoModelsUseful.size() ||
        _selectedCreditUserTradeInfoModelIndex >= _creditUserTradeInfoModelsUseful.size())
        return std::nullopt;
    const auto& a = *_normalUserTradeInfoModelsUseful[_selectedNormalUserTradeInfoModelIndex];
    const auto& c = *_creditUserTradeInfoModelsUseful[_selectedCreditUserTradeInfoModelIndex];
    // Each login is looked up from the chosen holder's fund account, so the order carries the
    // credentials of the accounts picked and not those of whichever login is current.
    auto s = ZkTradeConfigration::getStockUserModelWithFundAccount(a.fundAccount());
    auto m = ZkTradeConfigration::getMarginUserModelWithFundAccount(c.fundAccount());
    zkcollateral::TransferOrder o;
    o.direction = direction_;
    // Both forms name the credit side in the plain columns and the ordinary one in "_df".
    o.shape = zkcollateral::Shape::GoldSecu;
    o.entrustWay = kEntrustWay;
    auto login = [](const std::shared_ptr<ZkUserTradeInfoModels>& l) {
        if (!l) return zkcollateral::Login{};
        return zkcollateral::Login{text(l->account()), text(l->password()), text(l->branchNo()),
                                   text(l->clientID()), text(l->sessionNo())};
    };
    o.credit = login(m);
    o.ordinary = login(s);
    // The shareholder account and seat come from the holder, the fund account and branch from its
    // login; that keeps each side of the order consistent with the login sent along.
    o.creditHolder = {c.stockAccount(), text(c.seatNo()), o.credit.fundAccount, o.credit.branchNo};
    o.ordinaryHolder = {a.stockAccount(), text(a.seatNo()), o.ordinary.fundAccount,
                        o.ordinary.branchNo};
    o.exchangeType = _stockInfo->exchangeType();
    o.stockCode = _stockInfo->code();
    o.amount = _stockCountField->text();
    // The date is the credit login's, or empty when there is none.
    o.tradingDate = text(m ? m->currentDate() : std::nullopt);
    return o;
}

void ZkMarginSecuCreditFormView::startSubmit() {
    // The transfer goes as the confirmation showed it, whatever the form holds now.
    auto order = std::move(confirmed_);
    // Moving from an optional leaves it engaged, so it is reset explicitly; otherwise a hollow
    // order would remain behind.
    confirmed_.reset();
    if (!order) return;
    // Checked again because time has passed since the confirm button was pressed. It also keeps
    // the assignment below from replacing a service whose transfer is still running.
    if (transferUnderWay()) return ZkConfigration::MessageBox(zkorder::kTextBusy);
    const zkcollateral::TransferOrder& o = *order;
    std::weak_ptr<ZkMarginSecuCreditFormView> weak = self();
    // The form holds the service, so the callback takes a weak handle; an outcome that arrives
    // after the form is gone is dropped.
    service_ = ZkCollateralTransferService::create([weak](bool accepted, const std::string& t) {
        if (auto view = weak.lock()) view->takeOutcome(accepted, t);
    });
    // The transfer-in freezes the shares first; the engine releases them if it does not go.
    if (!service_->start(o, inward())) ZkConfigration::MessageBox(zkcash::kNotSent);
}

void ZkMarginSecuCreditFormView::takeOutcome(bool accepted, const std::string& message) {
    // A refusal and an unknown outcome both arrive as not accepted; the engine tells them apart.
    // Only the unknown one empties the quantity, and confirmButtonPressed() does nothing while
    // that is empty.
    if (!accepted && service_ && service_->engine().outcomeUnknown()) {
        // The counter may have moved the shares: another transfer must be typed anew.
        zkcollateral::showOutcomeUnknown(message);
        _stockCountField->setText("");
        return;
    }
    // The form keeps its values and stays ready, so that the same transfer can go again.
    notice(message);
}
