/*
 * Logs the user in to the ordinary account from a small form beside an existing credit login. It
 * runs as a chain of two requests: the login answer fills _normalUsermodel, which then supplies
 * the query for the stock accounts, and the finished model is made current only after the second
 * answer. awaitedLogin_ and awaitedAccounts_ hold the event ids being waited for, which both
 * blocks a second login and filters out stale answers. Results reach the owner through tellOwner,
 * posted to the main run loop; _autoFlag decides whether that happens at once or after the user
 * closes an alert. The verification kind in _safetyType must be loaded before the form is built,
 * since it decides which rows exist.
 */
#include "trade/collateral/ZkMarginLoginAlertView.h"

#include <algorithm>

#include "config/ZkConfigration.h"
#include "config/ZkSysConfig.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/base/RunLoop.h"
#include "trade/collateral/ZkCollateralTransferService.h"
#include "trade/packets/ZkStockOrderPackets.h"
#include "trade/session/ZkStockAccountModel.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"
#include "widgets/ZkChoiceGroup.h"
#include "widgets/ZkChoiceItem.h"

namespace {

constexpr double kRowHeight = 44;

// May be null when there is no credit login, so the callers test it before use.
std::shared_ptr<ZkUserTradeInfoModels> creditLogin() {
    return ZkTradeConfigration::sharedManager()->usermodels();
}

// Folds an unset value into an empty string; use it where the two need not be told apart.
std::string text(const std::optional<std::string>& value) {
    return value.value_or("");
}

}  // namespace

// Building is a separate step because it hands out weak references to the view through
// shared_from_this, which works only once a shared_ptr owns the object. Doing it in the
// constructor would throw.
std::shared_ptr<ZkMarginLoginAlertView> ZkMarginLoginAlertView::init() {
    auto view = std::make_shared<ZkMarginLoginAlertView>();
    view->build();
    return view;
}

// The listener is registered by plain pointer, so it has to be withdrawn before the object goes.
// The alerts are detached as well, since one may still be on screen and outlive the view.
ZkMarginLoginAlertView::~ZkMarginLoginAlertView() {
    ZkNetworkController::removeNetworkListener(static_cast<ZkNetworkListener*>(this));
    if (_loginMessageView) _loginMessageView->setDelegate({});
    if (_loginFailedView) _loginFailedView->setDelegate({});
}

// Adds the label to _tableView itself, so the table must exist before the first row is made; the
// same holds for rowField.
std::shared_ptr<pf::Label> ZkMarginLoginAlertView::rowTitle(const std::string& title, bool bold) {
    auto label = pf::Label::withFrame({});
    label->setText(title);
    label->setTextAlignment(pf::TextAlignment::Right);
    label->setBackgroundColor(pf::Color::clear());
    label->setFont(bold ? pf::Font::boldSystemFontOfSize(16) : pf::Font::systemFontOfSize(16));
    label->setTextColor(pf::Color::black());
    _tableView->addSubview(label);
    return label;
}

std::shared_ptr<pf::TextField> ZkMarginLoginAlertView::rowField(const std::string& placeholder,
                                                                bool secure) {
    auto field = pf::TextField::withFrame({});
    field->setFont(ZkConfigration::systemFontOfSize(16));
    field->setBorderStyle(pf::TextBorderStyle::None);
    field->setContentVerticalAlignment(pf::ControlContentVerticalAlignment::Center);
    field->setPlaceholder(placeholder);
    field->setKeyboardType(pf::KeyboardType::NumbersAndPunctuation);
    field->setSecureTextEntry(secure);
    // The field refers back to the view weakly. The view owns the field through the table, and a
    // strong reference would keep both alive for good.
    field->setDelegate(std::weak_ptr<pf::TextFieldDelegate>(
        std::static_pointer_cast<ZkMarginLoginAlertView>(pf::View::shared_from_this())));
    _tableView->addSubview(field);
    return field;
}

void ZkMarginLoginAlertView::build() {
    setBackgroundColor(ZkConfigration::uiColorFromString("#E7E7E7FF"));
    // Read before any row is made, because _safetyType and _isMutilSafeType decide below which
    // widgets are created. Changing them from none to some kind later would not add the missing
    // rows.
    loadTradeSafetyType();
    _messageLabel = pf::Label::withFrame({});
    _messageLabel->setFont(pf::Font::systemFontOfSize(20));
    _messageLabel->setTextAlignment(pf::TextAlignment::Center);
    _messageLabel->setBackgroundColor(pf::Color::clear());
    _messageLabel->setTextColor(pf::Color::black());
    _messageLabel->setText(kHeading);
    addSubview(_messageLabel);

    _tableView = pf::View::withFrame({});
    _tableView->setBackgroundColor(pf::Color::white(1.0));
    addSubview(_tableView);
    _clientTitle = rowTitle("客户号", false);
    _clientField = rowField("请输入客户号", false);
    _clientField->setIdentifier("margin-login-client");
    _passwordTitle = rowTitle("密码", false);
    _passwordField = rowField("请输入密码", true);
    _passwordField->setIdentifier("margin-login-password");
    // Without a verification kind these widgets stay null, which is why other methods test
    // _validateField, _safeTypeButton and _safetyPicker before using them.
    if (_safetyType != 0) {
        _safeTypeLabel = rowTitle("验证类型", true);
        _safeTypeValue = pf::Label::withFrame({});
        _safeTypeValue->setFont(pf::Font::boldSystemFontOfSize(16));
        _safeTypeValue->setBackgroundColor(pf::Color::clear());
        _safeTypeValue->setText(getTradeTypeText(_safetyType));
        _tableView->addSubview(_safeTypeValue);
        if (_isMutilSafeType) {
            // The kind row is tappable only when there is a choice to make.
            _safeTypeButton = pf::Button::buttonWithType(pf::ButtonType::Custom);
            _safeTypeButton->setTitle_forState(">", pf::ControlStateNormal);
            _safeTypeButton->setTitleColor_forState(pf::Color::black(), pf::ControlStateNormal);
            // Captured weakly: the view owns the button and the button owns the action, so a
            // strong capture would close a cycle.
            std::weak_ptr<ZkMarginLoginAlertView> weak = self();
            _safeTypeButton->addTarget_action_forControlEvents(
                weak,
                [weak](pf::Control&, const pf::TouchEvent*) {
                    if (auto view = weak.lock()) view->showSafetyPicker();
                },
                pf::ControlEventTouchUpInside);
            _tableView->addSubview(_safeTypeButton);
        }
        _validateLabel = rowTitle("", true);
        _validateField = rowField("", false);
        _validateField->setIdentifier("margin-login-validate");
        // Supplies the caption, placeholder and masking that were left blank two lines up,
        // according to the kind now in force.
        setValidateField();
        _safetyPicker = ZkDataPicker::init();
        _safetyPicker->setCaption("请选择");
        _safetyPicker->setDelegate(std::weak_ptr<ZkDataPickerDelegate>(self()));
        // One group, so the picked item is items[0] in the delegate call. Caption and value are
        // the same text, which lets showSafetyPicker find the current item by comparing it with
        // the label.
        auto group = ZkChoiceGroup::init();
        for (const char* kind : {"通讯密码", "动态口令"})
            group->addItem(ZkChoiceItem::initWithCaption_miniCaption_value(kind, kind, kind));
        _safetyPicker->addGroup(group);
    }

    _confirmButton = pf::Button::buttonWithType(pf::ButtonType::Custom);
    _confirmButton->setBackgroundImage_forState(ZkConfigration::getImgFile("trade/btn_enter"),
                                                pf::ControlStateNormal);
    _confirmButton->setBackgroundImage_forState(ZkConfigration::getImgFile("trade/btn_enter"),
                                                pf::ControlStateHighlighted);
    // The picture carries its own "确定": a title would be drawn over it.
    _confirmButton->setIdentifier("margin-login-confirm");
    std::weak_ptr<ZkMarginLoginAlertView> weak = self();
    _confirmButton->addTarget_action_forControlEvents(
        weak,
        [weak](pf::Control&, const pf::TouchEvent*) {
            if (auto view = weak.lock()) view->confirmButtonPressed();
        },
        pf::ControlEventTouchUpInside);
    addSubview(_confirmButton);

    // The alerts below get this relay as a weak delegate, so the member is what keeps it alive.
    // Its callback holds the view weakly in turn.
    relay_ = std::make_shared<zkcash::AlertRelay>();
    relay_->didDismiss = [weak](pf::AlertView& alert, int index) {
        if (auto view = weak.lock()) view->alertView_didDismissWithButtonIndex(alert, index);
    };
    std::weak_ptr<pf::AlertViewDelegate> delegate = relay_;
    // Both alerts are created once and reused. The cancel button of this one is index 0, the value
    // that alertView_didDismissWithButtonIndex reads as the user giving up.
    _loginMessageView =
        pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
            "提示信息", "正在登录，请稍候......", delegate, "取消登录", {});
    _loginFailedView =
        pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
            "提示信息", kLoginFailed, delegate, "确定", {});
    // Comes last because it writes to the fields made above. The view normally has no parent at
    // this point, in which case no field takes the focus yet.
    displayLoginInputView();
}

void ZkMarginLoginAlertView::setFrame(const pf::Rect& frame) {
    pf::View::setFrame(frame);
    layoutRows();
}

void ZkMarginLoginAlertView::layoutRows() {
    // A frame may be set before build() has run; there is nothing to place then.
    if (!_tableView) return;
    const double w = frame().size.width;
    // Twenty points of margin above and below the rows: two rows give 2 * 44 + 40 = 128, four give
    // 216.
    const double tableHeight = rowCount() * kRowHeight + 40;
    _messageLabel->setFrame({50, 10, w - 100, 44});
    _tableView->setFrame({50, 64, w - 100, tableHeight});
    // What remains of the table after the space around the value column. A view 600 wide leaves
    // 500 - 190 - 80 = 230; from 370 downwards the result is clamped to 0 instead of turning
    // negative.
    const double valueWidth = std::max(0.0, (w - 100) - 190 - 80);
    auto row = [&](int index, const std::shared_ptr<pf::View>& title,
                   const std::shared_ptr<pf::View>& value) {
        // Row 2, for instance, starts at 20 + 2 * 44 = 108, and its 30-point content sits 7 lower,
        // centred in the 44 points.
        const double top = 20 + index * kRowHeight;
        if (title) title->setFrame({0, top + 7, 80, 30});
        if (value) value->setFrame({130, top + 7, valueWidth, 30});
    };
    row(0, _clientTitle, _clientField);
    row(1, _passwordTitle, _passwordField);
    if (_safetyType != 0) {
        row(2, _safeTypeLabel, _safeTypeValue);
        // Spans the full row height over the value label, and was added to the table after it, so
        // a tap on the shown kind lands on the button.
        if (_safeTypeButton) _safeTypeButton->setFrame({130, 20 + 2 * kRowHeight, valueWidth, 44});
        row(3, _validateLabel, _validateField);
    }
    _confirmButton->setFrame({50, 64 + tableHeight + 20, w - 100, 35});
}

// --- Verification kinds --------------------------------------------------------------------------

std::string ZkMarginLoginAlertView::getTradeTypeText(int kind) {
    // The texts double as keys: loadTradeSafetyType looks them up in _safeTypeArray, so wording
    // changed here must be changed there as well. Kind 1 has a text, but loading and picking
    // choose between 2 and 3.
    switch (kind) {
        case 1:
            return "检验码";
        case 2:
            return "通讯密码";
        case 3:
            return "动态口令";
        default:
            return "无验证";
    }
}

// Reads the permitted kinds from a list separated by bars, then picks one. For "2|3" the first
// entry gives kind 2, and a saved choice of "3" turns it into 3. An empty setting, or one with no
// known kind, leaves 0, which means no verification rows.
void ZkMarginLoginAlertView::loadTradeSafetyType(const std::optional<std::string>& key) {
    _isMutilSafeType = false;
    _safetyType = 0;
    _safeTypeArray.clear();
    const std::string value =
        ZkConfigration::readConfigTextWithKey(key.value_or(kKeySafety)).value_or("");
    if (value.empty()) return;
    size_t start = 0;
    // The bound includes the end of the string, so a trailing bar is harmless: for "2|" the second
    // round starts at position 2, reads an empty part, finds no further bar and stops.
    while (start <= value.size()) {
        const size_t bar = value.find('|', start);
        const std::string part =
            value.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        // Parts other than "2" and "3" are dropped, so "0|2" counts as a single kind and offers no
        // choice.
        if (part == "2") _safeTypeArray.push_back("通讯密码");
        if (part == "3") _safeTypeArray.push_back("动态口令");
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    if (_safeTypeArray.empty()) return;
    _isMutilSafeType = _safeTypeArray.size() > 1;
    _safetyType = _safeTypeArray.front() == "通讯密码" ? 2 : 3;
    // With a single kind the saved choice is not consulted, so an old choice cannot select a kind
    // that is no longer offered.
    if (!_isMutilSafeType) return;
    const std::string chosen = ZkConfigration::readConfigTextWithKey(kKeySelectSafety).value_or("");
    // The digit test and the limit of eight characters ensure that std::stoi neither throws nor
    // overflows. A saved number that differs from the current kind switches to the other of the
    // two.
    if (!chosen.empty() && chosen.find_first_not_of("0123456789") == std::string::npos &&
        chosen.size() < 9 && std::stoi(chosen) != _safetyType)
        _safetyType = _safetyType == 3 ? 2 : 3;
    // Guards against a switch to a kind that is not on the list. With "2|2" and a saved "3", the
    // list has two equal entries, the kind becomes 3 and is not found; the first entry stands at
    // position 2 below, so the kind goes back to 2.
    if (std::find(_safeTypeArray.begin(), _safeTypeArray.end(), getTradeTypeText(_safetyType)) ==
        _safeTypeArray.end()) {
        // The position of each text in this list equals its kind number, so the order must match
        // getTradeTypeText.
        static const std::vector<std::string> order = {"无验证", "检验码", "通讯密码", "动态口令"};
        auto at = std::find(order.begin(), order.end(), _safeTypeArray.front());
        const int position = static_cast<int>(at - order.begin());
        _safetyType = position == 2 || position == 3 ? position : 2;
    }
}

// The typed text is cleared along with the change, so a code entered for one kind is not sent as
// the other. The communication password is masked; the dynamic code stays readable.
void ZkMarginLoginAlertView::setValidateField() {
    if (!_validateField) return;
    const bool comm = _safetyType == 2;
    _validateLabel->setText(comm ? "通讯密码" : "动态口令");
    _validateField->setPlaceholder(comm ? "请输入通讯密码" : "请输入动态口令");
    _validateField->setSecureTextEntry(comm);
    _validateField->setText("");
}

void ZkMarginLoginAlertView::showSafetyPicker() {
    if (!_safetyPicker || !_isMutilSafeType) return;
    const std::string shown = _safeTypeValue->text();
    if (!shown.empty()) {
        // Opens the picker on the kind now shown. Indexing the first group relies on build()
        // having added it, which it does whenever the picker exists.
        for (const auto& item : _safetyPicker->choiceGroupArray()[0]->itemArray())
            if (item->value() == shown) _safetyPicker->setFocusWithItemArray({item});
    }
    _safetyPicker->popFromView_inView({260, 140, 1, 1}, *_tableView);
}

void ZkMarginLoginAlertView::dataPicker_didSelectWithItems(ZkDataPicker& picker,
                                                           const Items& items) {
    // Ignores other pickers and incomplete selections: there must be one item for each group, and
    // the first must not be null.
    if (&picker != _safetyPicker.get() || items.empty() || !items[0]) return;
    if (items.size() != picker.choiceGroupArray().size()) return;
    const int kind = items[0]->value() == "动态口令" ? 3 : 2;
    // Picking the same kind again changes nothing, so a code already typed survives.
    if (kind == _safetyType) return;
    // Set before setValidateField(), which reads it to choose the caption and the masking.
    _safetyType = kind;
    _safeTypeValue->setText(items[0]->value());
    setValidateField();
}

// --- Form ----------------------------------------------------------------------------------------

void ZkMarginLoginAlertView::displayLoginInputView() {
    // Puts the form back to its starting state and drops a half-finished login. A client number
    // known from the credit login is filled in and locked through _clientEditAble; otherwise the
    // field keeps its text and may be edited. Focus moves only when the view is on a parent.
    _normalUsermodel.reset();
    _clientEditAble = true;
    auto credit = creditLogin();
    clientNO_ = credit ? text(credit->clientID()) : std::string();
    _passwordField->setText("");
    if (_validateField) _validateField->setText("");
    if (!clientNO_.empty()) {
        _clientField->setText(clientNO_);
        _clientEditAble = false;
        if (superview()) _passwordField->becomeFirstResponder();
    } else if (superview()) {
        _clientField->becomeFirstResponder();
    }
}

void ZkMarginLoginAlertView::autoLogin() {
    // Sends no request: it notes the client number and reports failure, which sends the owner to
    // the form. The report is posted, so the owner is not called back while still inside its own
    // call, and the weak copy lets it disappear meanwhile.
    _autoFlag = true;
    auto credit = creditLogin();
    clientNO_ = credit ? text(credit->clientID()) : std::string();
    // The ordinary account's password is the user's to give: the credit password is not sent
    // to another counter unasked. The owner shows the form, which asks for it.
    auto owner = loginDelegate_;
    pf::RunLoop::main().post([owner] {
        if (auto d = owner.lock()) d->loginFailed();
    });
}

void ZkMarginLoginAlertView::confirmButtonPressed() {
    _autoFlag = false;
    // Both client number and password are needed; if either is empty, the heading is replaced by
    // the hint and nothing is sent.
    if (!_clientField->text().empty() && !_passwordField->text().empty()) {
        loginNow();
        return;
    }
    _messageLabel->setText(kMissingInput);
}

void ZkMarginLoginAlertView::loginNow() {
    _autoFlag = false;
    // One login at a time: a second confirmation while one is answered does nothing.
    if (awaitedLogin_ || awaitedAccounts_) return;
    // Shown before the request goes out, because requestLogin() may fail on the spot and then
    // closes this alert through failed(). Shown afterwards, it would stay up with nothing left to
    // wait for.
    if (!_loginMessageView->isVisible()) _loginMessageView->show();
    // Has to precede requestLogin(), which sends clientNO_ and not the text of the field.
    clientNO_ = _clientField->text();
    requestLogin();
    if (_clientField->isEditing()) _clientField->resignFirstResponder();
    if (_passwordField->isEditing()) _passwordField->resignFirstResponder();
}

void ZkMarginLoginAlertView::requestLogin() {
    _normalUsermodel.reset();
    auto packet = ZkSecuLoginPacket::init();
    if (auto phone = ZkConfigration::readConfigTextWithKey("user_telephone");
        phone && !phone->empty())
        packet->insertValue_ColumnName(*phone, "op_station");
    packet->insertValue_ColumnName(ZkTradeConfigration::sharedManager()->entrustWayForTradeType(),
                                   "op_entrust_way");
    packet->insertValue_ColumnName(clientNO_, "account_content");
    packet->insertValue_ColumnName(_passwordField->text(), "password");
    packet->insertValue_ColumnName("6", "input_content");
    packet->insertValue_ColumnName("0", "content_type");
    // The kind is named to the counter only when there is one; with kind 0 neither this column nor
    // a code column is filled.
    if (_safetyType == 2 || _safetyType == 3)
        packet->insertValue_ColumnName(std::to_string(_safetyType), "entrust_safety");
    // The field does not exist without a verification kind, hence the null test.
    const std::string check = _validateField ? _validateField->text() : std::string();
    if (_safetyType == 2) {
        // The communication password goes out under two column names with the same value, whereas
        // the dynamic code below has one.
        packet->insertValue_ColumnName(check, "comm_pwd");
        packet->insertValue_ColumnName(check, "commpassword");
    } else if (_safetyType == 3) {
        packet->insertValue_ColumnName(check, "dyn_pwd");
    }
    packet->insertValue_ColumnName(
        ZkConfigration::readConfigTextWithKey(ZkSysConfig::kKeyClientVersion).value_or(""),
        "client_ver");
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    event->setSenderId(kSenderLogin);
    // Awaited before it goes, so that a failure told while it is handed over ends the wait.
    awaitedLogin_ = event->getEventID();
    // A failure may already have arrived through onNetResponse during the call, which clears the
    // id and runs failed(). Testing the id again keeps the failure from being handled twice.
    if (!ZkNetworkController::sendRequest_Delegate(event, self()) && awaitedLogin_) {
        awaitedLogin_.reset();
        failed();
    }
}

void ZkMarginLoginAlertView::requestStockAccount() {
    auto packet = ZkStockholderQuery::init();
    // The credit login's details are put in first and the ordinary account's values after them.
    // Swapping the two would write the credit values last.
    if (auto credit = creditLogin()) credit->setLoginInfoToPacket(*packet);
    packet->insertValue_ColumnName(ZkTradeConfigration::sharedManager()->entrustWayForTradeType(),
                                   "op_entrust_way");
    // Dereferences _normalUsermodel unchecked: this method is called from onNetResponse right
    // after the model has been filled, and must not be called without one.
    packet->insertValue_ColumnName(text(_normalUsermodel->account()), "fund_account");
    packet->insertValue_ColumnName(text(_normalUsermodel->password()), "password");
    packet->insertValue_ColumnName(text(_normalUsermodel->branchNo()), "branch_no");
    packet->insertValue_ColumnName(text(_normalUsermodel->clientID()), "client_id");
    packet->insertValue_ColumnName(text(_normalUsermodel->sessionNo()), "SessionNo");
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    event->setSenderId(kSenderAccounts);
    // Awaited before it goes, so that a failure told while it is handed over ends the wait.
    awaitedAccounts_ = event->getEventID();
    if (!ZkNetworkController::sendRequest_Delegate(event, self()) && awaitedAccounts_) {
        awaitedAccounts_.reset();
        failed();
    }
}

// Matches an answer by event id, not just by sender. An answer with one of the two sender ids that
// is no longer awaited changes nothing but still returns true; events of other senders return
// false.
bool ZkMarginLoginAlertView::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return false;
    const int32_t id = event->getEventID();
    const bool login = awaitedLogin_ && *awaitedLogin_ == id;
    const bool accounts = awaitedAccounts_ && *awaitedAccounts_ == id;
    if (!login && !accounts) {
        // Not the latest of its kind, or not ours.
        return event->getSenderId() == kSenderLogin || event->getSenderId() == kSenderAccounts;
    }
    (login ? awaitedLogin_ : awaitedAccounts_).reset();
    // By now the matching id has been cleared, so failed() or the next request starts with no wait
    // left over from this answer.
    auto rows = zkcollateral::rowsOfEvent(*event);
    // A success says so everywhere: envelope, body and, for the login, its row.
    if (rows.failed() ||
        (login && (rows.rows.empty() || rows.first().value("fund_account").empty()))) {
        failed();
        return true;
    }
    if (login) {
        // The kind is remembered only once the counter has accepted a login with it;
        // loadTradeSafetyType reads it back when a later form is built.
        ZkConfigration::writeConfigWithKey_WithValue(kKeySelectSafety,
                                                     pf::Value(std::to_string(_safetyType)));
        const auto& row = rows.first();
        _normalUsermodel = ZkUserTradeInfoModels::init();
        _normalUsermodel->setAccount(row.value("fund_account"));
        // Taken from the field, so this must happen before the field is cleared below. The
        // accounts query needs the password again and reads it from the model.
        _normalUsermodel->setPassword(_passwordField->text());
        _normalUsermodel->setBranchNo(row.value("branch_no"));
        _normalUsermodel->setClientID(row.value("client_id"));
        _normalUsermodel->setUserCode(row.value("UserCode"));
        _normalUsermodel->setSessionNo(row.value("SessionNo"));
        _normalUsermodel->setUserParam1(row.value("UserParam1"));
        _normalUsermodel->setUserParam2(row.value("UserParam2"));
        _normalUsermodel->setUserParam3(row.value("UserParam3"));
        _normalUsermodel->setCurrentDate(row.value("init_date"));
        // The model now holds the only copy of the password.
        _passwordField->setText("");
        if (_validateField) _validateField->setText("");
        // The login alone is not the end: the progress alert stays up, and the model is not yet
        // made current, until the accounts have come.
        requestStockAccount();
        return true;
    }
    // One account model per row. Unlike the login answer, an accounts answer without rows is not
    // treated as a failure; the model then simply gets no accounts.
    for (const auto& row : rows.rows) {
        auto account = ZkStockAccountModel::init();
        auto put = [&](const char* column) {
            // A column missing from the row stays unset, which keeps it distinct from a column
            // that is present but empty.
            auto it = row.find(column);
            return it == row.end() ? std::optional<std::string>() : std::optional(it->second);
        };
        account->setExchangeType(put("exchange_type"));
        account->setStockAccount(put("stock_account"));
        account->setSeatNo(put("seat_no"));
        account->setExchangeName(put("exchange_name"));
        account->setFundAccount(put("fund_account"));
        _normalUsermodel->addAccountModel(account);
    }
    dismissProgress();
    // The model becomes current here, complete with its accounts, and before anyone is told of the
    // success, so the owner can rely on it when it is called.
    ZkTradeConfigration::bingCurrentTradeAccountModel(_normalUsermodel);
    if (_autoFlag) {
        tellOwner(true);
    } else if (!_loginFailedView->isVisible()) {
        // The alert named for failure also reports success. Its message is what tells the two
        // apart when it is closed, so kLoginOk must be set before it is shown.
        _loginFailedView->setMessage(kLoginOk);
        _loginFailedView->show();
    }
    return true;
}

// Shared ending for a refused, unreadable or unsent request at either step. An automatic login
// reports to the owner; otherwise the user gets an alert and stays on the form. After a refused
// login the typed password is still there, while after a failed accounts query the fields have
// already been cleared.
void ZkMarginLoginAlertView::failed() {
    _normalUsermodel.reset();
    if (_autoFlag) {
        tellOwner(false);
        return;
    }
    dismissProgress();
    if (!_loginFailedView->isVisible()) {
        _loginFailedView->setMessage(kLoginFailed);
        _loginFailedView->show();
    }
}

void ZkMarginLoginAlertView::dismissProgress() {
    // Closed with index 1 on purpose: index 0 is the cancel button, and
    // alertView_didDismissWithButtonIndex would take it as the user giving up and reset the form.
    if (_loginMessageView->isVisible())
        _loginMessageView->dismissWithClickedButtonIndex_animated(1, false);
}

// Posted to the run loop, so the owner may remove this view without pulling it away from under the
// running method. The lambda holds only the weak owner and the result, not the view.
void ZkMarginLoginAlertView::tellOwner(bool success) {
    auto owner = loginDelegate_;
    pf::RunLoop::main().post([owner, success] {
        auto d = owner.lock();
        if (!d) return;
        if (success)
            d->loginSuccess();
        else
            d->loginFailed();
    });
}

void ZkMarginLoginAlertView::alertView_didDismissWithButtonIndex(pf::AlertView& alert, int index) {
    if (&alert == _loginMessageView.get()) {
        // Index 1 comes from dismissProgress(), when the answer has arrived and there is nothing
        // to cancel.
        if (index != 0) return;
        // The user gave up: late answers are not taken any more.
        ZkNetworkController::removeNetworkListener(static_cast<ZkNetworkListener*>(this));
        // Both waits must end here, or loginNow() would go on refusing a new attempt for an answer
        // that is no longer listened for.
        awaitedLogin_.reset();
        awaitedAccounts_.reset();
        std::weak_ptr<ZkMarginLoginAlertView> weak = self();
        // The form is reset on a later turn of the run loop, after the alert has finished closing,
        // and only if the view still exists.
        pf::RunLoop::main().post([weak] {
            if (auto view = weak.lock()) view->displayLoginInputView();
        });
        return;
    }
    // The owner hears of a manual login when the user closes the success message. Closing the
    // failure message tells it nothing, and the form stays for another try.
    if (&alert == _loginFailedView.get() && index == 0 && alert.message() == kLoginOk)
        tellOwner(true);
}

// --- Text fields ---------------------------------------------------------------------------------

bool ZkMarginLoginAlertView::textFieldShouldBeginEditing(pf::TextField& field) {
    // The client field follows _clientEditAble, so a number taken from the credit login cannot be
    // changed. If _validateField is null the comparison is simply false, since the address of a
    // field is not null.
    if (&field == _clientField.get()) return _clientEditAble;
    return &field == _passwordField.get() || &field == _validateField.get();
}

// The clear button follows the same rule as editing, otherwise a locked client number could still
// be wiped.
bool ZkMarginLoginAlertView::textFieldShouldClear(pf::TextField& field) {
    if (&field == _clientField.get()) return _clientEditAble;
    return &field == _passwordField.get() || &field == _validateField.get();
}

bool ZkMarginLoginAlertView::textFieldShouldReturn(pf::TextField& field) {
    // Return closes the keyboard for the form's own fields and does not start the login; an
    // unknown field keeps its focus and gets false.
    if (&field != _clientField.get() && &field != _passwordField.get() &&
        &field != _validateField.get())
        return false;
    field.resignFirstResponder();
    return true;
}
