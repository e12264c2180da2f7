#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/ZkNetworkListener.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "trade/cash/ZkCashPageParts.h"
#include "widgets/ZkDataPicker.h"

class ZkNetEvent;
class ZkUserTradeInfoModels;

// The owner of the ordinary-counter login dialog. Both calls are queued on the main thread.
class ZkMarginLoginAlertViewDelegate {
public:
    virtual ~ZkMarginLoginAlertViewDelegate() = default;
    // The ordinary account is logged in, its shareholder accounts loaded and bound to the
    // current credit account.
    virtual void loginSuccess() {}
    // No ordinary login could be made without the user: the owner shows the dialog.
    virtual void loginFailed() {}
};

// Logs the customer of the current credit account in to the stock counter (103/200), loads the
// ordinary shareholder accounts (103/407) and binds the ordinary account to the credit account in
// the trade session, where the collateral pages find it. The ordinary password is always the one
// the user types here: the credit password is never sent to the stock counter on its own, the
// password field is emptied once a login is answered, and the bound model keeps the only copy.
// Main thread only.
class ZkMarginLoginAlertView : public pf::View,
                               public ZkNetworkListener,
                               public pf::TextFieldDelegate,
                               public ZkDataPickerDelegate {
public:
    static constexpr int32_t kSenderLogin = 100;
    static constexpr int32_t kSenderAccounts = 10001;
    static constexpr const char* kKeySafety = "trade_secu_safety";
    static constexpr const char* kKeySelectSafety = "trade_select_safety";
    static constexpr const char* kHeading = "未登录普通柜台，请先登录";
    static constexpr const char* kMissingInput = "请确认输入客户号和密码";
    static constexpr const char* kLoginOk = "登录成功";
    static constexpr const char* kLoginFailed = "登录失败";

    static std::shared_ptr<ZkMarginLoginAlertView> init();
    ZkMarginLoginAlertView() : pf::View(pf::Rect{}) {}
    ~ZkMarginLoginAlertView() override;
    std::string className() const override { return "ZkMarginLoginAlertView"; }

    void setFrame(const pf::Rect& frame) override;

    void autoLogin();
    void displayLoginInputView();
    void confirmButtonPressed();
    void loginNow();
    void requestLogin();
    void requestStockAccount();
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;
    void loadTradeSafetyType(const std::optional<std::string>& key = std::nullopt);
    static std::string getTradeTypeText(int kind);
    void setValidateField();
    void showSafetyPicker();

    std::weak_ptr<ZkMarginLoginAlertViewDelegate> loginDelegate() const { return loginDelegate_; }
    void setLoginDelegate(std::weak_ptr<ZkMarginLoginAlertViewDelegate> d) {
        loginDelegate_ = std::move(d);
    }
    const std::string& clientNO() const { return clientNO_; }
    void setClientNO(std::string no) { clientNO_ = std::move(no); }

    bool textFieldShouldBeginEditing(pf::TextField& field) override;
    bool textFieldShouldClear(pf::TextField& field) override;
    bool textFieldShouldReturn(pf::TextField& field) override;
    void alertView_didDismissWithButtonIndex(pf::AlertView& alert, int index);
    void dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) override;

    // --- Read by the tests ----------------------------------------------------------------------

    int safetyType() const { return _safetyType; }
    bool isMutilSafeType() const { return _isMutilSafeType; }
    const std::vector<std::string>& safeTypeArray() const { return _safeTypeArray; }
    int rowCount() const { return _safetyType != 0 ? 4 : 2; }
    const std::shared_ptr<pf::Label>& messageLabel() const { return _messageLabel; }
    const std::shared_ptr<pf::TextField>& clientField() const { return _clientField; }
    const std::shared_ptr<pf::TextField>& passwordField() const { return _passwordField; }
    const std::shared_ptr<pf::TextField>& validateField() const { return _validateField; }
    const std::shared_ptr<pf::Label>& safeTypeValue() const { return _safeTypeValue; }
    const std::shared_ptr<pf::Button>& confirmButton() const { return _confirmButton; }
    const std::shared_ptr<pf::AlertView>& loginMessageView() const { return _loginMessageView; }
    const std::shared_ptr<pf::AlertView>& loginFailedView() const { return _loginFailedView; }

private:
    void build();
    std::shared_ptr<pf::Label> rowTitle(const std::string& text, bool bold);
    std::shared_ptr<pf::TextField> rowField(const std::string& placeholder, bool secure);
    void layoutRows();
    void tellOwner(bool success);
    void failed();
    void dismissProgress();
    std::shared_ptr<ZkMarginLoginAlertView> self() {
        return std::static_pointer_cast<ZkMarginLoginAlertView>(pf::View::shared_from_this());
    }

    std::string clientNO_;
    bool _clientEditAble = false;
    bool _autoFlag = false;
    int _safetyType = 0;
    std::vector<std::string> _safeTypeArray;
    bool _isMutilSafeType = false;
    std::shared_ptr<ZkUserTradeInfoModels> _normalUsermodel;
    std::weak_ptr<ZkMarginLoginAlertViewDelegate> loginDelegate_;
    // The event ids of the login and of the shareholder query still awaited.
    std::optional<int32_t> awaitedLogin_, awaitedAccounts_;

    std::shared_ptr<pf::Label> _messageLabel;
    std::shared_ptr<pf::View> _tableView;
    std::shared_ptr<pf::Button> _confirmButton;
    std::shared_ptr<pf::Label> _clientTitle, _passwordTitle, _safeTypeLabel, _validateLabel;
    std::shared_ptr<pf::TextField> _clientField, _passwordField, _validateField;
    std::shared_ptr<pf::Label> _safeTypeValue;
    std::shared_ptr<pf::Button> _safeTypeButton;
    std::shared_ptr<ZkDataPicker> _safetyPicker;
    std::shared_ptr<pf::AlertView> _loginMessageView;
    std::shared_ptr<pf::AlertView> _loginFailedView;
    // Hands the two alerts' dismissals to the dialog (alerts hold their delegate weakly).
    std::shared_ptr<zkcash::AlertRelay> relay_;
};
