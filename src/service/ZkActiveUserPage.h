#pragma once

#include <memory>
#include <string>

#include "frame/ZkViewPage.h"
#include "service/ZkRegristerSupportWidgets.h"

// The user login page (component "activepage"): hosts the registration panel as a pop-up page,
// so that the user registers before going on; then it opens the component the user was heading
// for (by default the trade login page) in the same pop-up place, or, for the my-stocks upload
// and download, closes the pop-ups and says the device is activated. Main thread only.
class ZkActiveUserPage : public ZkViewPage, public ZkRegristerSupportDelegate {
public:
    static constexpr const char* kComponentName = "activepage";
    static constexpr const char* kClassName = "ZkActiveUserPage";
    static constexpr const char* kCreator = "createActiveUserPage:";
    static constexpr const char* kTitle = "用户登录";
    static constexpr const char* kParamLoginPage = "loginPage";
    static constexpr const char* kDefaultLoginPage = "tradeloginpage";
    static constexpr const char* kUploadSelfStocks = "uploadSelfStocks";
    static constexpr const char* kDownloadSelfStocks = "downloadSelfStocks";
    static constexpr const char* kTextActivated = "激活成功";

    explicit ZkActiveUserPage(const pf::Rect& frame = pf::Rect(0, 0, 480, 480));
    // The registry's creator: the parameter "loginPage" names the component to open after the
    // registration.
    static std::shared_ptr<ZkActiveUserPage> createActiveUserPage(const pf::Value& param);

    std::string className() const override { return kClassName; }
    int32_t navigationStatus() const override { return 0; }
    int32_t menuStatus() const override { return 2; }
    int32_t pageCacheType() const override { return 1; }
    std::optional<std::string> title() const override { return std::string(kTitle); }

    // The panel follows the page's size.
    void setFrame(const pf::Rect& frame) override;

    void regSupportLogin(ZkRegristerSupportWidgets& panel) override;
    void regSupportUnLogin(ZkRegristerSupportWidgets& panel) override;

    const std::string& loginComponentName() const { return loginComponentName_; }
    void setLoginComponentName(const std::string& name) { loginComponentName_ = name; }
    const std::string& targetName() const { return targetName_; }
    void setTargetName(const std::string& name) { targetName_ = name; }
    const std::shared_ptr<ZkRegristerSupportWidgets>& regView() const { return regView_; }

    // Made with the page, once it is owned (the panel's back delegate is the page).
    void attachPanel();

private:
    std::shared_ptr<ZkRegristerSupportWidgets> regView_;
    std::string loginComponentName_;
    std::string targetName_ = kComponentName;
};
