#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trade/session/ZkTradeLoginPage.h"

// The login page of the information area, titled "用户登录": a user-account login of the
// management service ("用户账号登录", the default) or the trade login of the trade login page
// ("用户交易登录"), chosen in its first row. A successful login returns to the tab it was opened
// for. The user-account login carries a password, so it too goes over the authenticated TLS
// connection only.
class ZkInfoLoginPage : public ZkTradeLoginPage {
public:
    static constexpr const char* kComponentName = "infologinpage";
    static constexpr const char* kClassName = "ZkInfoLoginPage";
    static constexpr const char* kCreator = "createInfoLoginPage:";
    static constexpr const char* kTitle = "用户登录";
    static constexpr const char* kUserLogin = "用户账号登录";
    static constexpr const char* kTradeLogin = "用户交易登录";
    static constexpr int32_t kLoginTypeUser = 0;
    static constexpr int32_t kLoginTypeTrade = 1;
    static constexpr int32_t kSenderCustomerLogin = 300;
    static constexpr const char* kDepartNo = "10000";

    explicit ZkInfoLoginPage(const pf::Rect& frame = pf::Rect(0, 0, 480, 520));
    static std::shared_ptr<ZkInfoLoginPage> createInfoLoginPage(const pf::Value& params);
    std::string className() const override { return kClassName; }

    int32_t tabIndex() const { return tabIndex_; }
    void setTabIndex(int32_t index) { tabIndex_ = index; }
    int32_t loginType() const { return loginType_; }
    const std::shared_ptr<pf::Label>& loginTypeLabel() const { return loginTypeLabel_; }
    const std::shared_ptr<ZkDataPicker>& loginTypePicker() const { return loginTypePicker_; }

    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;
    std::shared_ptr<pf::TableViewCell> tableView_cellForRowAtIndexPath(
        pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    void tableView_didSelectRowAtIndexPath(pf::TableView& tableView,
                                           const pf::IndexPath& path) override;
    void dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) override;

    int32_t _checktextFiledStatus() override;
    void _reloadData() override;
    void confirmPressed(int tag) override;
    void _submitCustomerUserLogin();
    void _saveCustomerUserInformation();
    void accountAdd();

protected:
    bool _loadRememberKey() const override;
    bool usesLastSafety() const override { return false; }
    bool followsAssetType() const override { return false; }
    int64_t successTabIndex() const override { return tabIndex_; }
    bool savesInReceivers() const override { return false; }
    int accountRowIndex() const override {
        return loginType_ == kLoginTypeUser ? 1 : (branchHidden_ ? 3 : 4);
    }
    void _loadAccountDataFromTradeType() override;
    void _loadConfigAccount() override;
    void sendLoginEvent(const std::shared_ptr<ZkNetEvent>& event) override;

private:
    void _loadLoginType();
    void _receiveCustomerUserData(const std::shared_ptr<ZkNetEvent>& event);
    void userRow(pf::TableViewCell& cell, int index);

    std::shared_ptr<pf::Label> loginTypeLabel_;
    std::shared_ptr<ZkDataPicker> loginTypePicker_;
    int32_t loginType_ = kLoginTypeUser;
    int32_t tabIndex_ = 0;
};
