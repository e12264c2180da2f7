#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "service/ZkServerChoiceCell.h"

namespace pf {
class Timer;
}
class ZkNavigationBar;
class ZkServerChoiceView;

// The host of the site choice view (the splash page). Both operations are optional.
class ZkServerChoiceDelegate {
public:
    virtual ~ZkServerChoiceDelegate() = default;
    // A site was chosen and written under "site_current" and "site_type".
    virtual void serverChoiceDone(ZkServerChoiceView& view) { (void)view; }
    // No carrier list holds a valid site: nothing was chosen.
    virtual void serverNoChoiceDone(ZkServerChoiceView& view) { (void)view; }
};

// The site rows and the choice among them, as the site choice view and the settings page's site
// tab both keep them: the current carrier and row, the rows' taps, and the first answer of the
// running speed test choosing and writing its row. Main thread only.
class ZkServerChoiceList : public ZkServerChoiceCellDelegate {
public:
    // Marks the row of the last site chosen, or the first row when that is not one of the rows;
    // the current carrier is the one written, or the first one loaded.
    void displayCurrentServers();
    bool compareServerName(const std::optional<std::string>& name) const;
    void onClickCell(ZkServerChoiceCell& cell) override;
    void respondNetWorkSpeed(ZkServerChoiceCell& cell) override;
    void clearOtherCellStatus(ZkServerChoiceCell& cell);

    const std::vector<std::string>& serverNameList() const { return serverNameList_; }
    const std::vector<std::shared_ptr<ZkServerChoiceCell>>& serverListAll() const {
        return serverListAll_;
    }
    const std::optional<std::string>& currentName() const { return currentName_; }
    std::shared_ptr<ZkServerChoiceCell> currentcell() const { return currentcell_.lock(); }
    std::shared_ptr<ZkServerChoiceCell> bestServerChoiceCell() const {
        return bestServerChoiceCell_.lock();
    }

protected:
    bool isShownRow(const ZkServerChoiceCell& cell) const;
    void writeChoice(const ZkServerChoiceCell& cell);

    std::vector<std::string> serverNameList_;
    std::vector<std::shared_ptr<ZkServerChoiceCell>> serverListAll_;
    std::optional<std::string> currentName_;
    std::weak_ptr<ZkServerChoiceCell> currentcell_;
    std::weak_ptr<ZkServerChoiceCell> bestServerChoiceCell_;
    // Numbers the tests, so that a result of an earlier test never chooses.
    uint64_t testId_ = 0;
};

// The site choice panel: a title bar, a table of every configured site (one row per valid entry
// of the carrier lists), a global speed test, a show-at-start switch and a confirm button.
//
// The speed test runs one short-lived thread per site, each with its own network manager and TCP
// connection. A thread holds its row, never the view; rows hold the view weakly, so a view that
// is gone hears nothing of a late result. Results are shown, and the fastest site chosen and
// written, on the main thread. Main thread only.
class ZkServerChoiceView : public pf::View,
                           public pf::TableViewDataSource,
                           public pf::TableViewDelegate,
                           public ZkServerChoiceList {
public:
    struct Carrier {
        const char* name;
        const char* listKey;
        const char* code;
    };
    // The carriers in the order used everywhere.
    static constexpr Carrier kCarriers[] = {
        {"中国移动", "site_cm", "0"},
        {"中国电信", "site_ct", "1"},
        {"中国联通", "site_un", "2"},
    };
    static constexpr const char* kKeySiteCurrent = "site_current";
    static constexpr const char* kKeySiteType = "site_type";
    static constexpr const char* kKeyLastServer = "last_server";
    static constexpr const char* kKeySiteShow = "site_show";
    static constexpr const char* kTitle = "站点选择";
    static constexpr const char* kTextConfirm = "确定";
    static constexpr const char* kTextStart = "开始";
    static constexpr const char* kTextSpeedTest = "全局测速";
    static constexpr const char* kTextShowAtStart = "启动时显示此界面";
    static constexpr const char* kTextChooseOne = "请选择一个站点";
    static constexpr int32_t kRequestTimeOutMs = 6000;
    static constexpr double kThreadSeconds = 8.0;
    static constexpr double kCheckInterval = 5.0;
    static constexpr double kRestartAfter = 8.0;

    // The view as the splash page makes it; the lists are loaded when it enters a window.
    explicit ZkServerChoiceView(const pf::Rect& frame);
    static std::shared_ptr<ZkServerChoiceView> initWithFrame(const pf::Rect& frame);
    ~ZkServerChoiceView() override;

    std::string className() const override { return "ZkServerChoiceView"; }

    // A frame set after creation makes the table fill the whole view.
    void setFrame(const pf::Rect& frame) override;
    void willMoveToWindow(pf::Window* newWindow) override;

    // --- Loading --------------------------------------------------------------------------------

    void loadServersFromConfig();
    static bool checkIPAddress(std::string_view entry);
    // The valid entries of a "," list, trimmed, in order; none when no entry is valid.
    static std::optional<std::vector<std::string>> ipListWithString(std::string_view text);
    // Appends one new row per entry, with this view as its owner.
    void addCellArray_sourceArray(const std::vector<std::string>& entries,
                                  std::vector<std::shared_ptr<ZkServerChoiceCell>>& rows);
    // A carrier name's code, "-1" for any other name.
    static std::string operationWithServersName(const std::string& name);
    // A code's carrier name, none for any other code.
    static std::optional<std::string> serversNameWithTag(const std::string& code);

    // --- Choosing: the shared site list's ------------------------------------------------------

    // --- The speed test -------------------------------------------------------------------------

    void onStartButtonClick(pf::Control& sender);
    // Starts one thread per row for the current test.
    void CreateThreadWithDate(const std::vector<std::shared_ptr<ZkServerChoiceCell>>& rows);
    // A test thread's whole life: connect, ask, let the connection receive, close.
    static void threadDuringConnection(std::shared_ptr<ZkServerChoiceCell> cell, std::string entry,
                                       uint64_t testId);
    // The check timer's tick: the start button comes back 8 s after a start.
    void setSpeedBtnStatus();
    // Test threads of every view still running (they end by themselves within 8 s of the clock).
    static int runningSpeedTestThreads();
    // For tests: whether a test thread is at work rather than waiting on the clock for its
    // answer, so that a test moves the clock only once the threads took their deadlines.
    static bool speedTestAtWorkForTesting();
    // Starts the test thread of one row (the settings page's site tab runs its tests so too).
    static void startSpeedTestThread(const std::shared_ptr<ZkServerChoiceCell>& row,
                                     uint64_t testId);

    // --- Confirming -----------------------------------------------------------------------------

    void setDone(pf::Control& sender);
    void switchCtlAction(pf::Switch& sender);

    // --- Table ----------------------------------------------------------------------------------

    int numberOfSectionsInTableView(pf::TableView& tableView) override;
    int tableView_numberOfRowsInSection(pf::TableView& tableView, int section) override;
    std::shared_ptr<pf::TableViewCell> tableView_cellForRowAtIndexPath(
        pf::TableView& tableView, const pf::IndexPath& indexPath) override;
    std::optional<pf::IndexPath> tableView_willSelectRowAtIndexPath(
        pf::TableView& tableView, const pf::IndexPath& path) override;

    // --- State ----------------------------------------------------------------------------------

    const std::shared_ptr<pf::TableView>& tableView() const { return tableView_; }
    // The rows shown: always the whole list.
    const std::vector<std::shared_ptr<ZkServerChoiceCell>>& currentArray() const {
        return serverListAll_;
    }
    const std::shared_ptr<pf::Button>& speedBtn() const { return speedBtn_; }
    const std::shared_ptr<pf::Button>& confirmBtn() const { return confirmBtn_; }
    const std::shared_ptr<pf::Switch>& showSwitch() const { return switchCtl_; }
    const std::shared_ptr<ZkNavigationBar>& navigationBar() const { return navigationBar_; }
    double speedstart() const { return speedstart_; }
    const std::shared_ptr<pf::Timer>& refreshTimer() const { return refreshTimer_; }
    std::weak_ptr<ZkServerChoiceDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<ZkServerChoiceDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

private:
    std::shared_ptr<ZkServerChoiceView> self();
    void makeSectionCells();

    std::shared_ptr<pf::TableView> tableView_;
    std::shared_ptr<ZkNavigationBar> navigationBar_;
    std::shared_ptr<pf::Button> confirmBtn_;
    std::shared_ptr<pf::Button> speedBtn_;
    std::shared_ptr<pf::Switch> switchCtl_;
    std::shared_ptr<pf::TableViewCell> speedCell_;
    std::shared_ptr<pf::TableViewCell> switchCell_;
    std::shared_ptr<pf::TableViewCell> emptyCell_;
    std::shared_ptr<pf::Timer> refreshTimer_;
    double speedstart_ = 0;
    std::weak_ptr<ZkServerChoiceDelegate> delegate_;
};
