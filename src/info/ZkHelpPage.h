#pragma once

#include <memory>
#include <string>

#include "frame/ZkViewControllerPage.h"
#include "info/ZkHelpInfo.h"
#include "info/ZkHelpViews.h"

// The help page (component "helppage"), a pop-up: customer service, disclaimer and about in
// tabs. Each display asks the access service for its version, which the about view keeps.
class ZkHelpPage : public ZkViewControllerPage {
public:
    static constexpr const char* kComponentName = "helppage";
    static constexpr const char* kClassName = "ZkHelpPage";
    static constexpr const char* kCreator = "createHelpPage:";
    static constexpr const char* kTitle = "帮助";
    static constexpr const char* kTabService = "客服中心";
    static constexpr const char* kTabStatement = "免责声明";
    static constexpr const char* kTabAbout = "关  于";

    static std::shared_ptr<ZkHelpPage> createHelpPage(const pf::Value& param);

    std::string className() const override { return kClassName; }

    void viewDidLoad() override;
    void componentDidDisplay() override;
    void componentDidDisappear() override;
    void sendRequest() override;
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    std::shared_ptr<ZkHelpInfo> helpInfo() const { return helpInfo_.lock(); }
    const std::shared_ptr<ZkViewHelpAbout>& about() const { return about_; }

private:
    std::weak_ptr<ZkHelpInfo> helpInfo_;
    std::shared_ptr<ZkViewHelpAbout> about_;
    // The version request's own id; answers of any other request are not this page's.
    int32_t versionEventId_ = -1;
};

namespace zkhelp {
// The image names of the tab strip of the help and settings pages.
inline constexpr const char* kStripBackground = "tc_left_bgd";
inline constexpr const char* kStripSelected = "tc_list_Selected";
inline constexpr const char* kStripSplitter = "tc_leftline";
}  // namespace zkhelp
