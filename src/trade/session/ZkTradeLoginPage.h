#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/ZkViewPage.h"
#include "platform/base/Condition.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "trade/session/ZkFutsBillWidgets.h"
#include "widgets/ZkDataPicker.h"

namespace pf {
class Button;
class Label;
class ScrollView;
class Switch;
}  // namespace pf
class ZkAccountTypeItem;
class ZkChoiceItem;
class ZkNetEvent;
class ZkTradePacket;
class ZkUserTradeInfoModels;

// The trade login page (component "tradeloginpage"): the form of a securities, margin or futures
// login, its remembered choices, the login request over the authenticated TLS connection, the
// futures settlement bill and the logged-in session. Main thread only, but for the wait for the
// TLS authentication, which runs on a short-lived worker thread.
//
// Passwords, safety inputs and check codes are never written to a setting, a log or a screen
// text; the typed password is wiped from the form once the login has ended either way.
class ZkTradeLoginPage : public ZkViewPage,
                         public pf::TableViewDataSource,
                         public pf::TableViewDelegate,
                         public ZkDataPickerDelegate,
                         public pf::TextFieldDelegate,
                         public ZkFutsBillWidgetsDelegate {
public:
    static constexpr const char* kComponentName = "tradeloginpage";
    static constexpr const char* kClassName = "ZkTradeLoginPage";
    static constexpr const char* kCreator = "createTradeLoginPage:";
    static constexpr const char* kDefaultTitle = "交易登录";

    // Safety types.
    static constexpr int32_t kSafetyNone = 0;
    static constexpr int32_t kSafetyCheckCode = 1;
    static constexpr int32_t kSafetyCommPassword = 2;
    static constexpr int32_t kSafetyToken = 3;

    // Sender ids.
    static constexpr int32_t kSenderLogin = 100;
    static constexpr int32_t kSenderBranch = 200;
    static constexpr int32_t kSenderBillQuery = 1100;
    static constexpr int32_t kSenderBillConfirm = 1200;
    static constexpr int32_t kSenderFutureLogout = 1300;

    static constexpr int kTagConfirm = 1001;
    static constexpr int kTagReset = 1002;
    static constexpr int kTagRiskAlert = 100;
    // Seconds the worker waits for the TLS authentication.
    static constexpr double kAuthenticationWait = 6.0;

    static constexpr const char* kDefaultAccountTypes =
        "资金账号:1:0,客户编号:6:0,上证A股:5:1,深证A股:5:2,上证B股:5:D,深证B股:5:H";
    static constexpr const char* kNoSavedAccount = "无历史账号记录!";
    // Shown when the trade servers did not take the client within the wait.
    static constexpr const char* kAuthenticationFailed = "交易服务器认证超时，请稍后再试";
    // Shown when the customer leaves the settlement bill without confirming it.
    static constexpr const char* kBillDeclined = "未确认结算账单，本次登录已取消";

    explicit ZkTradeLoginPage(const pf::Rect& frame = pf::Rect(0, 0, 480, 500));
    ~ZkTradeLoginPage() override;
    static std::shared_ptr<ZkTradeLoginPage> createTradeLoginPage(const pf::Value& params);

    std::string className() const override { return kClassName; }
    std::optional<std::string> title() const override { return title_; }
    bool updateWithParams(const pf::Value::Dictionary&) override { return false; }

    void setFrame(const pf::Rect& frame) override;
    void componentDidDisplay() override;
    void componentDidDisappear() override;
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    // --- Table, pickers, fields -----------------------------------------------------------------
    int tableView_numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableView_cellForRowAtIndexPath(
        pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForRowAtIndexPath(pf::TableView& tableView,
                                                            const pf::IndexPath& path) override;
    void tableView_didSelectRowAtIndexPath(pf::TableView& tableView,
                                           const pf::IndexPath& path) override;
    void dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) override;
    bool textFieldShouldReturn(pf::TextField& field) override;
    bool textField_shouldChangeCharactersInRange_replacementString(
        pf::TextField& field, pf::Range range, const std::string& text) override;

    void onBillConfirm(ZkFutsBillWidgets& view) override;
    void onBillExit(ZkFutsBillWidgets& view) override;
    // The end of the risk alert.
    void alertView_didDismissWithButtonIndex(pf::AlertView& alert, int buttonIndex);

    // --- Actions --------------------------------------------------------------------------------
    virtual void confirmPressed(int tag);
    void _validateCodeBottonPressed();
    void _showAccountPickerView();

    // --- Form state, for the trade session and tests -------------------------------------------
    const pf::Value::Dictionary& params() const { return params_; }
    void setParams(pf::Value::Dictionary p) { params_ = std::move(p); }
    const std::optional<std::string>& paramAccount() const { return paramAccount_; }
    void setParamAccount(std::optional<std::string> a) { paramAccount_ = std::move(a); }
    int32_t safetyType() const { return safetyType_; }
    int32_t tradeType() const { return tradeType_; }
    bool branchHidden() const { return branchHidden_; }
    bool safetyPickerHidden() const { return safetyPickerHidden_; }
    int32_t tableRowCount() const { return tableRowCount_; }
    const std::vector<std::shared_ptr<ZkAccountTypeItem>>& accountTypeArray() const {
        return accountTypeArray_;
    }
    const std::vector<std::shared_ptr<ZkChoiceItem>>& accountArray() const { return accountArray_; }
    const std::shared_ptr<pf::TextField>& accountField() const { return accountField_; }
    const std::shared_ptr<pf::TextField>& passwordField() const { return passwordField_; }
    const std::shared_ptr<pf::TextField>& validateField() const { return validateField_; }
    const std::shared_ptr<pf::Label>& tradeTypeLabel() const { return tradeTypeLabel_; }
    const std::shared_ptr<pf::Label>& branchLabel() const { return branchLabel_; }
    const std::shared_ptr<pf::Label>& accountTypeLabel() const { return accountTypeLabel_; }
    const std::shared_ptr<pf::Label>& safeTypeLabel() const { return safeTypeLabel_; }
    const std::shared_ptr<pf::Button>& validateButton() const { return validateButton_; }
    const std::shared_ptr<pf::Switch>& switchCtl() const { return switchCtl_; }
    const std::shared_ptr<ZkDataPicker>& tradeTypePicker() const { return tradeTypePicker_; }
    const std::shared_ptr<ZkDataPicker>& safetyPicker() const { return safetyPicker_; }
    const std::shared_ptr<ZkDataPicker>& accountTypePicker() const { return accountTypePicker_; }
    const std::shared_ptr<ZkDataPicker>& branchPicker() const { return branchPicker_; }
    const std::shared_ptr<ZkDataPicker>& accountPicker() const { return accountPicker_; }
    const std::shared_ptr<ZkFutsBillWidgets>& billView() const { return billView_; }
    // A bill confirmation is out and its answer not yet in.
    bool billConfirmPending() const { return billConfirmPending_; }
    // For tests: whether the authentication's worker is at work rather than waiting on the clock,
    // so that a test moves the clock only once the worker took its deadline.
    bool authenticationAtWorkForTesting() const;
    // The bill page of the answer's rows, each row's markup sanitised and kept on one line.
    static std::string billPageOfRows(const std::vector<std::string>& rows);

    // --- Steps of the login ---------------------------------------------------------------------
    virtual int32_t _checktextFiledStatus();
    // The check's result for a safety field left empty: what the safety type asks for, 0 when
    // it asks for nothing.
    int32_t _emptySafetyStatus() const;
    static std::optional<std::string> _geterrorInfo(int32_t result);
    // The login request of the form's trade type, as it would be sent.
    std::shared_ptr<ZkTradePacket> loginPacketOfForm();
    void _submitStockLogin();
    void _submitMarginLogin();
    void _submitFutureLogin();
    void _sendRequest(const std::shared_ptr<ZkTradePacket>& packet);
    static std::string _formatTime_AndDate(const std::optional<std::string>& time,
                                           const std::optional<std::string>& date);
    static std::string _tradeTypeFormat(int32_t type);
    // The saved-account list after a login of `account` under `name` with the switch as given.
    static std::string changeSaveAccountInfo_rember(const std::string& list,
                                                    const std::string& name,
                                                    const std::string& account, bool remember);
    std::shared_ptr<ZkAccountTypeItem> _getAccountTypeItemWithName(const std::string& name) const;
    // The form as it stands.
    void _saveUserInformation();
    void reset();
    virtual void _reloadData();

protected:
    // A login's part of the form as its request took it. Its answer is read against this, not
    // against the form as it stands by then: the user may have chosen another trade type or
    // typed another password meanwhile.
    struct SentLogin {
        int32_t tradeType = 0;
        std::string tradeTypeName;
        std::string account;
        std::string password;
        std::string accountType;
        std::string branch;
        int32_t safetyType = kSafetyCheckCode;
        bool remember = false;
    };
    SentLogin formAsItStands() const;
    // The form of the login the answer is to; the form as it stands for an answer to no login
    // the page sent.
    SentLogin takeSentLogin(const ZkNetEvent& answer);
    void forgetSentLogin(const std::shared_ptr<ZkNetEvent>& event);
    void _saveUserInformation(const SentLogin& sent);

    // What the information-area twin of this page does differently.
    // The remember flag of the form's mode.
    virtual bool _loadRememberKey() const;
    // Whether the last safety choice is read and written.
    virtual bool usesLastSafety() const { return true; }
    // Whether a login answer's asset type may turn the login into the other securities kind.
    virtual bool followsAssetType() const { return true; }
    // The tab a successful login opens.
    virtual int64_t successTabIndex() const { return 2; }
    // Whether the trade answers save the form themselves (else it was saved on arrival).
    virtual bool savesInReceivers() const { return true; }
    // Builds a row of the trade form on the cell; the index counts the trade rows only.
    void tradeTableViewCell_cellForRowAtIndexPath(pf::TableViewCell& cell, int index);
    void tradeRowSelected(int index, int shownRow);
    // The account row as shown, for the drop-down's place.
    virtual int accountRowIndex() const { return branchHidden_ ? 2 : 3; }
    void _sendSwitchTab(const std::string& pageId);
    bool handleTradeAnswer(const std::shared_ptr<ZkNetEvent>& event);
    void runLoaders();
    // Sends a login over the authenticated TLS connection, connecting and authenticating first
    // when it is not up; while an authentication is under way the login waits for it.
    void _sendOverTls(const std::shared_ptr<ZkNetEvent>& event);
    // The last step of such a send.
    virtual void sendLoginEvent(const std::shared_ptr<ZkNetEvent>& event) {
        sendRequest_Delegate(event);
    }
    std::shared_ptr<ZkTradeLoginPage> self();

    struct AuthWait;
    class AlertRelay;

    void _initSubViews();
    std::shared_ptr<pf::TextField> _generateTextField();
    std::shared_ptr<pf::Label> _generateLabel();
    std::shared_ptr<pf::Button> _generateButton(const std::string& title, int tag);
    void _loadConfigTradeType();
    void _loadTradeTypeFromAppType();
    void _loadBranchType();
    void _loadAccountTypeDataFromTradeType();
    void _loadConfigAccountType();
    void _setTradeSafetyType(const std::string& key);
    void _loadTradeSafetyTypeFromTradeType();
    virtual void _loadAccountDataFromTradeType();
    virtual void _loadConfigAccount();
    // The account picker's rows: the accounts of a stored comma-separated list, each entry read
    // by accountOf (an entry it reads none from is left out).
    void _showStoredAccounts(
        const std::string& list,
        const std::function<std::optional<std::string>(const std::string&)>& accountOf);
    // The account field: the account stored under the key when accounts are remembered, else
    // empty.
    void _showRememberedAccount(const char* key);
    virtual void _loadConfigRemember();
    void _setTradeTypeWithTradeTypeName(const std::string& name);
    void _sendBrachRequest();
    void _fillBranchPicker();
    void _dismissSystermKeyBoard();
    std::string _randomValidateCode();
    void _newCheckCode();
    void _applySafetyTexts();
    void _submitCommonPrarms(ZkTradePacket& packet);
    // Connects and authenticates the TLS connection, the login given (if any) waiting for it;
    // with an authentication under way, that one serves instead.
    void _connectAndAuthenticate(std::shared_ptr<ZkNetEvent> waiting);
    void _startAuthentication();
    // The authentication's end, on the main thread: passed or not, and whether its answer came.
    void _endAuthentication(bool passed, bool answered);
    void _receiveStockData(const std::shared_ptr<ZkNetEvent>& event, SentLogin& sent);
    template <class Answer>
    std::shared_ptr<ZkUserTradeInfoModels> _recordLogin(Answer& answer, const SentLogin& sent);
    // The login's trade type is the one its answer settled on: asset type "1" a margin login,
    // "0" a securities one (when the page follows the asset type).
    void _takeAssetType(const std::optional<std::string>& assetType, SentLogin& sent);
    // Asks the counter the login is held on for the new current account's shareholder accounts.
    static void _askShareholderAccounts(int32_t tradeType);
    void _receiveMarginData(const std::shared_ptr<ZkNetEvent>& event, SentLogin& sent);
    void _receiveFutureData(const std::shared_ptr<ZkNetEvent>& event, const SentLogin& sent);
    void _receiveBill(const std::shared_ptr<ZkNetEvent>& event);
    void _futureLoginSuccess();
    void _endBill();
    void endBillConfirmWait();
    // A futures login the page does not take up (its bill left or not to be had): the counter
    // closes the session it opened, and the pending account record is forgotten.
    void _abandonFutureLogin();
    void _popPicker(ZkDataPicker& picker, int row, const std::string& focus);
    std::string _text(const std::shared_ptr<pf::TextField>& field) const;
    // Forgets what was typed that must not outlive the login.
    void _wipeSecrets();

    std::optional<std::string> title_;
    std::shared_ptr<pf::ScrollView> contentView_;
    std::shared_ptr<pf::TableView> tableView_;
    std::shared_ptr<pf::TextField> accountField_;
    std::shared_ptr<pf::TextField> passwordField_;
    std::shared_ptr<pf::TextField> validateField_;
    std::shared_ptr<pf::Label> tradeTypeLabel_;
    std::shared_ptr<pf::Label> branchLabel_;
    std::shared_ptr<pf::Label> accountTypeLabel_;
    std::shared_ptr<pf::Label> safeTypeLabel_;
    std::shared_ptr<pf::Button> validateButton_;
    std::shared_ptr<pf::Switch> switchCtl_;
    std::shared_ptr<pf::Button> resetButton_;
    std::shared_ptr<pf::Button> sureButton_;
    std::shared_ptr<ZkDataPicker> accountTypePicker_;
    std::shared_ptr<ZkDataPicker> tradeTypePicker_;
    std::shared_ptr<ZkDataPicker> branchPicker_;
    std::shared_ptr<ZkDataPicker> accountPicker_;
    std::shared_ptr<ZkDataPicker> safetyPicker_;
    std::vector<std::shared_ptr<ZkChoiceItem>> accountArray_;
    std::vector<std::shared_ptr<ZkAccountTypeItem>> accountTypeArray_;
    std::map<std::string, std::shared_ptr<ZkAccountTypeItem>> accountTypeDic_;
    int32_t safetyType_ = kSafetyCheckCode;
    int32_t tradeType_ = 0;
    bool connectSSLFlag_ = false;
    bool branchHidden_ = true;
    bool safetyPickerHidden_ = true;
    std::shared_ptr<AuthWait> auth_;
    std::shared_ptr<AlertRelay> alertRelay_;
    std::optional<std::string> telphone_;
    std::optional<std::string> assetType_;
    pf::Value::Dictionary params_;
    std::optional<std::string> paramAccount_;
    int32_t tableRowCount_ = 0;
    std::shared_ptr<ZkUserTradeInfoModels> usermodel_;
    std::shared_ptr<ZkFutsBillWidgets> billView_;
    bool billConfirmPending_ = false;
    // The page to open after the risk alert.
    std::string pageAfterAlert_;
    // The futures login answer's session fields, for the bill query.
    std::optional<std::string> billBranchNo_, billClientId_, billLastDate_;
    // The logins sent or waiting for the authentication, by event id, until their answers.
    std::map<int32_t, SentLogin> sentLogins_;
};
