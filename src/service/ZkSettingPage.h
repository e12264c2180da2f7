/*
 * Joins a tabbed page, its tables' data source and delegate, and the site list in one object, so
 * table callbacks, confirmations and the speed test all work on the same members. Views, tables,
 * buttons and alerts sit in shared pointers that start out null, and code that runs before they
 * are built has to allow for that. The help data is only watched through a weak pointer. Outside
 * code reads the state through const accessors and changes it by calling methods.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/ZkViewControllerPage.h"
#include "info/ZkHelpInfo.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "service/ZkServerChoiceCell.h"
#include "service/ZkServerChoiceView.h"

namespace pf {
// A declaration is enough here because the timer is held only by shared pointer, which takes its
// deleter when the object is created.
class Timer;
}

// The settings page (component "settingpage"), a pop-up of tabs: system reset, site choice with
// its speed test, traffic, the announcement switch, the shortcut keys and the three help views.
// Main thread only, except the speed test's threads (see the site choice view).
class ZkSettingPage : public ZkViewControllerPage,
                      public pf::TableViewDataSource,
                      public pf::TableViewDelegate,
                      public ZkServerChoiceList {
public:
    static constexpr const char* kComponentName = "settingpage";
    static constexpr const char* kClassName = "ZkSettingPage";
    static constexpr const char* kCreator = "createSettingPage:";
    // Narrow literals carry bytes that depend on source and compiler character sets, so saving
    // this file in another encoding can change the text shown.
    static constexpr const char* kTitle = "设置";
    static constexpr const char* kKeyShowAffiche = "sys_showAffiche";
    static constexpr const char* kKeyTrafficHistory = "traffic_history";
    static constexpr const char* kKeyTrafficResetTime = "traffic_reset_time";
    static constexpr const char* kKeyHelpShortcut = "help_shortcut";
    static constexpr const char* kTextResetDone = "数据重置完成";
    static constexpr const char* kTextTrafficResetDone = "流量重置成功";
    static constexpr const char* kTextSiteChanged = "站点修改成功，重启后生效";
    static constexpr const char* kTextNoData = "无数据!";
    static constexpr int kTagCurrentTraffic = 1001;
    static constexpr int kTagHistoryTraffic = 1002;
    static constexpr int kTagResetTime = 1003;
    static constexpr double kRowHeight = 50;
    static constexpr double kHeaderHeight = 20;

    ZkSettingPage();
    ~ZkSettingPage() override;
    static std::shared_ptr<ZkSettingPage> createSettingPage(const pf::Value& param);

    std::string className() const override { return kClassName; }
    int32_t navigationStatus() const override { return 0; }
    int32_t menuStatus() const override { return 2; }
    int32_t pageCacheType() const override { return 0; }

    void viewDidLoad() override;
    void viewDidUnload() override;
    void componentDidDisplay() override;

    // --- Tables ---------------------------------------------------------------------------------
    int numberOfSectionsInTableView(pf::TableView& tableView) override;
    // The page holds four tables but implements this callback once, so the tableView argument is
    // what tells them apart.
    int tableView_numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::optional<double> tableView_heightForRowAtIndexPath(pf::TableView& tableView,
                                                            const pf::IndexPath& path) override;
    std::shared_ptr<pf::TableViewCell> tableView_cellForRowAtIndexPath(
        pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    std::optional<double> tableView_heightForHeaderInSection(pf::TableView& tableView,
                                                             int section) override;
    std::shared_ptr<pf::View> tableView_viewForHeaderInSection(pf::TableView& tableView,
                                                               int section) override;
    void tableView_didSelectRowAtIndexPath(pf::TableView& tableView,
                                           const pf::IndexPath& path) override;

    // --- Confirmations --------------------------------------------------------------------------
    void alertView_clickedButtonAtIndex(pf::AlertView& alert, int buttonIndex);
    // Takes the wanted state instead of flipping the current one, so a repeated call with the same
    // value asks for the same result.
    void setNoticeShow(bool show);

    // --- Building -------------------------------------------------------------------------------
    void initPageViews();
    // Measured within 400 points by the limit: 120 for the tabs' descriptions, 380 for the
    // shortcut text.
    static std::shared_ptr<pf::Label> createTitleLabel_forView(const std::string& text,
                                                               pf::View& view,
                                                               double heightLimit = 120);
    // The "text" attributes of the root's children; empty for a file that is missing or not
    // well-formed.
    static std::vector<std::string> _getArrayInfoWithXml(const std::string& fileName);

    // --- Site choice ----------------------------------------------------------------------------
    void initServerChoiceData();
    void loadServersFromConfig();
    void onStartButtonClick();
    void setSpeedBtnStatus();
    void setDone();

    // --- State ----------------------------------------------------------------------------------
    const std::string& targetName() const { return targetName_; }
    uint32_t historyTraffic() const { return historyTraffic_; }
    const std::vector<std::vector<std::string>>& contentArray() const { return contentArray_; }
    // This accessor and those like it return a reference to the member itself, valid only while
    // the page lives and following later changes. Copy the shared pointer to keep a view longer,
    // and expect null until the object is made.
    const std::shared_ptr<pf::TableView>& tableViewReset() const { return tableViewReset_; }
    const std::shared_ptr<pf::TableView>& tableViewSpeed() const { return tableViewSpeed_; }
    const std::shared_ptr<pf::TableView>& tableViewNotice() const { return tableViewNotice_; }
    const std::shared_ptr<pf::TableView>& tableViewTraffic() const { return tableViewTraffic_; }
    const std::shared_ptr<pf::View>& viewReset() const { return viewReset_; }
    const std::shared_ptr<pf::View>& viewTraffic() const { return viewTraffic_; }
    const std::shared_ptr<pf::View>& viewNotice() const { return viewNotice_; }
    const std::shared_ptr<pf::View>& viewShortcut() const { return viewShortcut_; }
    const std::shared_ptr<pf::AlertView>& resetSystemAlert() const { return resetSystemAlert_; }
    const std::shared_ptr<pf::AlertView>& resetTrafficAlert() const { return resetTrafficAlert_; }
    const std::shared_ptr<pf::Button>& speedBtn() const { return speedBtn_; }
    const std::shared_ptr<pf::Button>& confirmBtn() const { return confirmBtn_; }
    // Gives the caller a share for as long as the result is held. It is null when the help data
    // was never set or has been released, so test it first.
    std::shared_ptr<ZkHelpInfo> helpInfo() const { return helpInfo_.lock(); }

private:
    // Being nested, it may reach the page's private members; the bare declaration suffices because
    // the page holds it by shared pointer.
    class AlertRelay;
    void build();
    void refreshTrafficDetails();
    // Const, unlike refreshTrafficDetails, so asking for a row's text cannot reassign the page's
    // members.
    std::string trafficDetail(int row) const;
    std::shared_ptr<pf::TableViewCell> settingCell(pf::TableView& tableView);

    std::string targetName_ = kComponentName;
    // Declared before the alerts and therefore destroyed after them: members go in reverse order,
    // so the page drops its hold on both alerts before the relay.
    std::shared_ptr<AlertRelay> alertRelay_;
    std::shared_ptr<pf::AlertView> resetSystemAlert_;
    std::shared_ptr<pf::AlertView> resetTrafficAlert_;
    // Holds at most 4294967295; unsigned arithmetic wraps there, so adding 1 to that value gives
    // 0.
    uint32_t historyTraffic_ = 0;
    // The outer index picks a list, the inner one a string: contentArray_[1][0] is the first
    // string of the second list. Lists may differ in length, so check each size separately.
    std::vector<std::vector<std::string>> contentArray_;

    std::shared_ptr<pf::Button> speedBtn_;
    std::shared_ptr<pf::Button> confirmBtn_;
    std::shared_ptr<pf::Timer> refreshTimer_;
    double speedstart_ = 0;
    std::shared_ptr<pf::TableViewCell> speedCell_;
    std::shared_ptr<pf::TableViewCell> emptyCell_;

    std::shared_ptr<pf::TableView> tableViewReset_;
    std::shared_ptr<pf::TableView> tableViewSpeed_;
    std::shared_ptr<pf::TableView> tableViewNotice_;
    std::shared_ptr<pf::TableView> tableViewTraffic_;
    std::shared_ptr<pf::View> viewReset_;
    std::shared_ptr<pf::View> viewSpeed_;
    std::shared_ptr<pf::View> viewNotice_;
    std::shared_ptr<pf::View> viewTraffic_;
    std::shared_ptr<pf::View> viewShortcut_;
    std::weak_ptr<ZkHelpInfo> helpInfo_;
};
