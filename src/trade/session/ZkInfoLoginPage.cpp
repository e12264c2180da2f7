/*
 * Runs a login form with two modes, a user-account login and the trade login, switched by the
 * picker in row 0. The fields and the trade flow come from ZkTradeLoginPage; the overrides here
 * branch on loginType_ and hand trade mode back to that base. In user mode, confirmPressed checks
 * the fields and sends a packet marked kSenderCustomerLogin, and the same mark lets onNetResponse
 * pick out the answer, store the settings and runtime values and ask for the tab switch.
 * loginType_ has to be set before the accounts and the table are reloaded, because they choose
 * their settings keys and rows by it.
 */
#include "trade/session/ZkInfoLoginPage.h"

#include <algorithm>
#include <cctype>

#include "config/IdentifierAddition.h"
#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkMessageCenter.h"
#include "net/ZkManagementPackets.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/base/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableViewCell.h"
#include "trade/session/ZkTradeConfigration.h"
#include "widgets/ZkChoiceGroup.h"
#include "widgets/ZkChoiceItem.h"

namespace {

// Constructed during static initialisation, so the page can be created by its class name without
// this code being called first.
const ZkComponentClassRegistrar kRegistrar(
    ZkInfoLoginPage::kClassName, ZkInfoLoginPage::kCreator,
    [](const pf::Value& params) -> std::shared_ptr<pf::Object> {
        return std::static_pointer_cast<pf::View>(ZkInfoLoginPage::createInfoLoginPage(params));
    });

// A setting that is absent reads as empty text, so callers need no separate case for it.
std::string setting(const char* key) {
    return ZkConfigration::readConfigTextWithKey(key).value_or("");
}

void writeSetting(const char* key, const std::string& value) {
    ZkConfigration::writeConfigWithKey_WithValue(key, pf::Value(value));
}

}  // namespace

ZkInfoLoginPage::ZkInfoLoginPage(const pf::Rect& frame) : ZkTradeLoginPage(frame) {}

std::shared_ptr<ZkInfoLoginPage> ZkInfoLoginPage::createInfoLoginPage(const pf::Value& params) {
    auto page = std::make_shared<ZkInfoLoginPage>();
    page->title_ = std::string(kTitle);
    page->setTitle(kTitle);
    if (params.isDictionary()) {
        const auto& dict = params.asDictionary();
        auto it = dict.find("tabindex");
        if (it != dict.end()) {
            // The index may come as an integer or as text: "3" gives 3. Text without a leading
            // number gives 0 through atoi, the same as a missing key.
            if (it->second.isInteger())
                page->tabIndex_ = static_cast<int32_t>(it->second.asInteger());
            if (it->second.isText()) page->tabIndex_ = std::atoi(it->second.asText().c_str());
        }
    }
    page->loginTypeLabel_ = page->_generateLabel();
    page->loginTypePicker_ = ZkDataPicker::init();
    // The picker needs a shared pointer to the page, which does not exist yet inside the
    // constructor; that is why this wiring is done here.
    page->loginTypePicker_->setDelegate(std::static_pointer_cast<ZkDataPickerDelegate>(page));
    page->_loadLoginType();
    page->runLoaders();
    page->setFrame(page->frame());
    return page;
}

void ZkInfoLoginPage::_loadLoginType() {
    auto group = ZkChoiceGroup::init();
    // Caption and value are the same text, and dataPicker_didSelectWithItems compares the caption
    // with kTradeLogin to find the type. The label starts on the user login to match the initial
    // loginType_.
    for (const char* name : {kUserLogin, kTradeLogin})
        group->addItem(ZkChoiceItem::initWithCaption_value(name, name));
    loginTypePicker_->addGroup(group);
    loginTypeLabel_->setText(kUserLogin);
}

// Each login type has its own remember setting. Only "1" counts as on, so an absent setting reads
// as off.
bool ZkInfoLoginPage::_loadRememberKey() const {
    return setting(loginType_ == kLoginTypeTrade ? "remember_account" : "user_login_is_remember") ==
           "1";
}

void ZkInfoLoginPage::_loadAccountDataFromTradeType() {
    if (loginType_ == kLoginTypeTrade) {
        ZkTradeLoginPage::_loadAccountDataFromTradeType();
        return;
    }
    accountArray_.clear();
    // Entries are trimmed and blank ones dropped. Blank ones do occur: accountAdd puts a comma
    // before the first account it stores.
    _showStoredAccounts(setting("user_login_account_array"),
                        [](const std::string& raw) -> std::optional<std::string> {
                            std::string account = pf::text::trim(raw);
                            if (account.empty()) return std::nullopt;
                            return account;
                        });
}

void ZkInfoLoginPage::_loadConfigAccount() {
    _showRememberedAccount("user_login_current_account");
}

void ZkInfoLoginPage::_reloadData() {
    // User mode has the login type row plus the four rows of userRow. Trade mode starts from 9 and
    // loses one row for a hidden branch and one when there is no safety check, so with both it
    // shows 7.
    tableRowCount_ = loginType_ == kLoginTypeUser
                         ? 5
                         : 9 - (branchHidden_ ? 1 : 0) - (safetyType_ == kSafetyNone ? 1 : 0);
    if (tableView_) tableView_->reloadData();
}

std::shared_ptr<pf::TableViewCell> ZkInfoLoginPage::tableView_cellForRowAtIndexPath(
    pf::TableView& tableView, const pf::IndexPath& indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier("tradelogincell");
    if (!cell) cell = pf::TableViewCell::create(pf::TableViewCellStyle::Subtitle, "tradelogincell");
    auto content = cell->contentView();
    // Walks a copy of the list, because removing a subview changes the original. A reused cell
    // still carries the content of its former row.
    for (const auto& sub : std::vector<std::shared_ptr<pf::View>>(content->subviews()))
        sub->removeFromSuperview();
    cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
    // Cleared for every row, or the arrow of row 0 would stay on a cell reused further down.
    cell->setAccessoryType(pf::TableViewCellAccessoryType::None);
    cell->setAccessoryView(nullptr);
    if (indexPath.row == 0) {
        auto caption = _generateLabel();
        caption->setFrame({0, 0, 100, 44});
        caption->setText("登录类型");
        content->addSubview(caption);
        loginTypeLabel_->setFrame({130, 0, 100, 44});
        loginTypeLabel_->setTextAlignment(pf::TextAlignment::Left);
        content->addSubview(loginTypeLabel_);
        auto arrow = std::make_shared<pf::ImageView>(pf::Rect(0, 0, 10, 16));
        arrow->setImage(ZkConfigration::getImgFile("arrow_right2"));
        cell->setAccessoryView(arrow);
    } else if (loginType_ == kLoginTypeTrade) {
        // The trade rows know nothing of the login type row, so their index is one less than the
        // table row.
        tradeTableViewCell_cellForRowAtIndexPath(*cell, indexPath.row - 1);
        accountField_->setKeyboardType(pf::KeyboardType::NamePhonePad);
    } else {
        userRow(*cell, indexPath.row - 1);
    }
    return cell;
}

void ZkInfoLoginPage::userRow(pf::TableViewCell& cell, int index) {
    // The user-account rows are the trade rows of the same meaning: account, password, the
    // check code and the remember row.
    const int32_t keptSafety = safetyType_;
    const bool keptBranch = branchHidden_;
    branchHidden_ = false;
    // Trade row numbers for account, password, check code and remember, counted with the branch
    // row present. That is why branchHidden_ is false while the row is built: a hidden branch
    // would move the account from 3 to 2.
    static const int kTradeRow[] = {3, 4, 6, 7};
    if (index < 0 || index > 3) return;
    // The user login asks for a check code whatever safety type the trade login has chosen. The
    // trade choice is put back once the row is built, since _reloadData and _checktextFiledStatus
    // read it in trade mode.
    if (index == 2) safetyType_ = kSafetyCheckCode;
    tradeTableViewCell_cellForRowAtIndexPath(cell, kTradeRow[index]);
    safetyType_ = keptSafety;
    branchHidden_ = keptBranch;
    if (index == 0) accountField_->setKeyboardType(pf::KeyboardType::NamePhonePad);
}

void ZkInfoLoginPage::tableView_didSelectRowAtIndexPath(pf::TableView&, const pf::IndexPath& path) {
    if (path.row == 0) {
        _popPicker(*loginTypePicker_, 0, loginTypeLabel_->text());
        return;
    }
    // Takes both the trade row index and the real table row. In user mode a tap below row 0 has no
    // effect here.
    if (loginType_ == kLoginTypeTrade) tradeRowSelected(path.row - 1, path.row);
}

void ZkInfoLoginPage::dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) {
    // Pickers other than the login type picker belong to the trade form.
    if (&picker != loginTypePicker_.get()) {
        ZkTradeLoginPage::dataPicker_didSelectWithItems(picker, items);
        return;
    }
    // A selection counts only if it has one item for each group and the first is not null.
    if (items.empty() || items.size() != picker.choiceGroupArray().size() || !items[0]) return;
    const std::string caption = items[0]->caption();
    if (caption != loginTypeLabel_->text()) {
        loginTypeLabel_->setText(caption);
        loginType_ = caption == kTradeLogin ? kLoginTypeTrade : kLoginTypeUser;
    }
    // Follows the change of loginType_, as the remember key and the account list depend on it.
    // With no stored account the field keeps its text.
    _loadConfigRemember();
    _loadAccountDataFromTradeType();
    if (!accountArray_.empty()) accountField_->setText(accountArray_.front()->caption());
    _reloadData();
}

// Returns 0 when the form may be sent, -1 for no account, -2 for no password, -3 for no check code
// in user mode and -4 for a wrong one. An empty safety field in trade mode is judged by
// _emptySafetyStatus.
int32_t ZkInfoLoginPage::_checktextFiledStatus() {
    if (accountField_->text().empty()) return -1;
    if (passwordField_->text().empty()) return -2;
    const std::string input = validateField_->text();
    const std::string code =
        validateButton_ ? validateButton_->titleForState(pf::ControlStateNormal) : "";
    if (!input.empty()) {
        std::string lower = input;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (!code.empty() && lower == code) return 0;
        // In trade mode with another safety type the field does not hold the check code, so any
        // non-empty input passes here.
        if (loginType_ == kLoginTypeTrade && safetyType_ != kSafetyCheckCode) return 0;
        return -4;
    }
    if (loginType_ == kLoginTypeUser) return -3;
    return _emptySafetyStatus();
}

// Handles only the confirm button in user mode; other tags and the whole trade mode go to the
// base.
void ZkInfoLoginPage::confirmPressed(int tag) {
    if (tag != kTagConfirm || loginType_ == kLoginTypeTrade) {
        ZkTradeLoginPage::confirmPressed(tag);
        return;
    }
    const int32_t result = _checktextFiledStatus();
    if (result != 0) {
        if (auto message = _geterrorInfo(result)) ZkConfigration::MessageBox(*message);
        // A wrong check code is replaced, so the next try needs the new one.
        if (result == -4) _newCheckCode();
        return;
    }
    _submitCustomerUserLogin();
    ZkTradeConfigration::sharedManager()->closeSSLStatusTimer();
}

void ZkInfoLoginPage::_submitCustomerUserLogin() {
    const std::string device = IdentifierAddition::deviceIdentifier();
    auto packet = ZkCustomerUserLoginPacket::init();
    packet->setUserNo(accountField_->text());
    packet->setPasswords(passwordField_->text());
    packet->setMachinecode(device);
    packet->setDepartNo(kDepartNo);
    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    // sendLoginEvent and onNetResponse recognise the user login by this id, so it must be set
    // before sending.
    event->setSenderId(kSenderCustomerLogin);
    // The password goes where the trade logins go: over the authenticated TLS connection.
    _sendOverTls(event);
}

void ZkInfoLoginPage::sendLoginEvent(const std::shared_ptr<ZkNetEvent>& event) {
    if (event->getSenderId() == kSenderCustomerLogin) {
        ZkNetworkController::sendRequest_Delegate_connType(
            event, std::static_pointer_cast<ZkInfoLoginPage>(self()), 2);
        return;
    }
    ZkTradeLoginPage::sendLoginEvent(event);
}

// Takes only an error-free answer to the user login. An authentication answer may carry the same
// sender id, so it is told apart by its function id and goes to the base with everything else.
bool ZkInfoLoginPage::onNetResponse(const std::shared_ptr<ZkNetEvent>& event) {
    if (event && event->getErrorNO() == 0 && event->getReturnCode() == 0 &&
        event->getSenderId() == kSenderCustomerLogin &&
        event->getFunctionId() != ZkNetworkController::kAuthenticationFunctionId) {
        ZkTradeConfigration::sharedManager()->closeSSLStatusTimer();
        _saveCustomerUserInformation();
        _dismissSystermKeyBoard();
        if (loginType_ == kLoginTypeUser) _receiveCustomerUserData(event);
        return true;
    }
    return ZkTradeLoginPage::onNetResponse(event);
}

void ZkInfoLoginPage::_saveCustomerUserInformation() {
    // With the switch off only the flag changes; the stored current account and the list stay as
    // they are.
    if (switchCtl_->isOn()) {
        writeSetting("user_login_is_remember", "1");
        writeSetting("user_login_current_account", accountField_->text());
        accountAdd();
    } else {
        writeSetting("user_login_is_remember", "0");
    }
}

// Appends the account to the comma-separated list unless an equal entry exists. An empty list
// becomes ",a" after adding "a", then ",a,b" after adding "b".
void ZkInfoLoginPage::accountAdd() {
    const std::string list = pf::text::trim(setting("user_login_account_array"));
    const std::string account = accountField_->text();
    for (const auto& entry : pf::text::split(list, ","))
        if (entry == account) return;
    writeSetting("user_login_account_array", list + "," + account);
}

void ZkInfoLoginPage::_receiveCustomerUserData(const std::shared_ptr<ZkNetEvent>& event) {
    ZkCustomerUserLoginPacket answer(event->getMessageBody());
    // The event can be free of errors while the body still refuses the login, so the body's own
    // number decides.
    if (answer.getErrorNo() != 0) {
        ZkConfigration::MessageBox(answer.getErrorInfo());
        reset();
        return;
    }
    ZkConfigration::writeRtMemoryWithKey_WithValue("user_no", pf::Value(accountField_->text()));
    // Written along with the user number so that no fund account from before stays in runtime
    // memory.
    ZkConfigration::writeRtMemoryWithKey_WithValue("fund_account", pf::Value(""));
    ZkConfigration::writeRtMemoryWithKey_WithValue("branch_no", pf::Value(kDepartNo));
    const std::string device = IdentifierAddition::deviceIdentifier();
    if (!device.empty())
        ZkConfigration::writeRtMemoryWithKey_WithValue("mac_addr", pf::Value(device));
    ZkConfigration::writeRtMemoryWithKey_WithValue("isUserLogin", pf::Value("YES"));
    reset();
    // The receiver gets the tab the page was opened for, and the page's own parameters only when
    // there are some.
    auto message = ZkMessage::create(ZkTradeConfigration::kMsgSwitchTab);
    message->params()["tabindex"] = pf::Value(static_cast<int64_t>(tabIndex_));
    message->params()["pageid"] = pf::Value("trademainpage");
    if (!params_.empty()) message->params()["tabpageparams"] = pf::Value(params_);
    ZkMessageCenter::sendMessage(message);
}
