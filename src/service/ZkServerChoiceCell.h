#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "net/ZkNetworkListener.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "widgets/ZkCheckBoxWidgets.h"

class ZkNetEvent;
class ZkNetworkManager;
class ZkServerChoiceCell;

// The owner of site rows (the site choice view, the settings page). Both operations are optional.
class ZkServerChoiceCellDelegate {
public:
    virtual ~ZkServerChoiceCellDelegate() = default;
    // The row's box was touched.
    virtual void onClickCell(ZkServerChoiceCell& cell) { (void)cell; }
    // The row's timing request was answered without an error.
    virtual void respondNetWorkSpeed(ZkServerChoiceCell& cell) { (void)cell; }
};

// The table row of one site entry: a check box titled with the site's name and a label with the
// last measured response time. It sends its own timing request (sub-system 104, function 203)
// on a speed-test thread's manager.
//
// Main thread, except sengRequest, connectionFailed and onNetResponse, which the speed-test thread
// calls: they touch only atomics and hand every result to the main thread, where the label is set
// and the owner told. A result handed over after the row was released reaches nobody.
class ZkServerChoiceCell : public pf::TableViewCell,
                           public ZkCheckBoxWidgetsDelegate,
                           public ZkNetworkListener {
public:
    static constexpr const char* kReuseIdentifier = "ZkServerChoiceCell";
    static constexpr const char* kTextNoSpeed = "--ms";
    static constexpr const char* kTextConnectFailed = "连接失败";
    static constexpr const char* kTextTimeOut = "超时";
    static constexpr int32_t kTimeSubSystemNo = 104;
    static constexpr int32_t kTimeFunctionId = 203;

    // Built as laid out; no entry yet, not checked.
    static std::shared_ptr<ZkServerChoiceCell> init();
    ZkServerChoiceCell();
    ~ZkServerChoiceCell() override;

    std::string className() const override { return "ZkServerChoiceCell"; }

    // Keeps the entry and titles the box with the entry's name.
    void setChoiceIpAddress(const std::string& entry);
    // The sixth ":" field, trimmed; none for an entry of fewer than six fields.
    static std::optional<std::string> nameOfIPAddress(const std::string& entry);
    void setTrafficSpeed(const std::string& text);
    void setTrafficSpeedFrameInSettingPage();
    void setCellStatus(bool clicked);
    void clearStatus();

    // ZkCheckBoxWidgetsDelegate.
    void onCheckBoxClick(ZkCheckBoxWidgets& checkBox) override;

    // Speed-test thread: sends the timing request of test `testId` on the thread's manager.
    void sengRequest(ZkNetworkManager& manager, uint64_t testId = 0);
    // Speed-test thread: the connection of test `testId` could not be opened.
    void connectionFailed(uint64_t testId = 0);
    // The timing answer (on the test's thread) or the time-out (on the main thread).
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    const std::shared_ptr<ZkCheckBoxWidgets>& checkbox() const { return checkbox_; }
    const std::shared_ptr<pf::Label>& trafficspeed() const { return trafficspeed_; }
    bool isClicked() const { return isClicked_; }
    const std::string& ipAddr() const { return ipAddr_; }
    std::weak_ptr<ZkServerChoiceCellDelegate> celldelegate() const { return celldelegate_; }
    void setCelldelegate(std::weak_ptr<ZkServerChoiceCellDelegate> delegate) {
        celldelegate_ = std::move(delegate);
    }
    // Send time of the last timing request, seconds since 1970 on the clock.
    double currenttime() const { return currenttime_; }
    // Any thread: whether test `testId` has its result (an answer, a failure or the time-out).
    bool hasResultOfTest(uint64_t testId) const { return resultTestId_ == testId; }
    // Main thread: the test whose result the label shows; 0 before any.
    uint64_t shownTestId() const { return shownTestId_; }

private:
    enum class Outcome { Answered, Failed, TimedOut };
    // Any thread: shows the outcome on the main thread.
    void handOver(Outcome outcome, std::string text, uint64_t testId);
    void showOutcome(Outcome outcome, const std::string& text, uint64_t testId);

    std::shared_ptr<ZkCheckBoxWidgets> checkbox_;
    std::shared_ptr<pf::Label> trafficspeed_;
    bool isClicked_ = false;
    std::string ipAddr_;
    std::weak_ptr<ZkServerChoiceCellDelegate> celldelegate_;
    std::atomic<double> currenttime_ = 0;
    // The test of the request in flight, and the test whose result came last (any thread).
    std::atomic<uint64_t> requestTestId_ = 0;
    std::atomic<uint64_t> resultTestId_ = 0;
    uint64_t shownTestId_ = 0;
};
