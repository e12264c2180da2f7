#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "net/ZkNetworkListener.h"
#include "platform/base/Timer.h"
#include "platform/ui/AlertView.h"
#include "trade/frame/ZkOrderOutcome.h"

class ZkTablePacket;

// The shown repurchase operation table: reloads its query.
class BjhgTableRefreshDelegate {
public:
    virtual ~BjhgTableRefreshDelegate() = default;
    virtual void refreshTableDate() = 0;
};

// The open operation pop-up: closes.
class getBjhgOperatePopViewDelegate {
public:
    virtual ~getBjhgOperatePopViewDelegate() = default;
    virtual void closePopover() = 0;
};

// The one sender of the operations on repurchase contracts and cash-product agreements: early
// repurchase (7704), reservation and its withdrawal (7705), renewal change (7706), order cancel
// (7703), the date check (7700) and the agreement's change and cancel (7471, 7476). The
// operations are orders, one out at a time on the order desk: each shows the text of the
// operation performed, a refusal the counter's text, an answer that names no outcome (none came,
// it came spoilt, the connection closed, or the server timed out) the unknown outcome with the
// table asked again, the ended session the shared text. An operation still out when its table
// leaves is told by a notice that names it. The date check is a query: it answers through a
// callback matched to its own request and dropped once its owner is gone. Main thread only.
class ZkTradeNetReqSupport : public pf::AlertViewDelegate, public ZkNetworkListener {
public:
    using Params = std::map<std::string, std::string>;

    static constexpr int32_t kSenderAheadCommit = 90;
    static constexpr int32_t kSenderReservation = 91;
    static constexpr int32_t kSenderRenewal = 92;
    static constexpr int32_t kSenderCancelEntrust = 93;
    static constexpr int32_t kSenderDateCheck = 94;
    // The date check gives up once the whole-second time has moved on by more than this.
    static constexpr int kDateCheckSeconds = 4;
    static constexpr int32_t kSenderProductModify = 200;
    static constexpr int32_t kSenderProductCancel = 100;
    static constexpr const char* kSuccessTitle = "交易提示";

    static std::shared_ptr<ZkTradeNetReqSupport> sharedManager();
    static void resetForTesting();

    std::weak_ptr<BjhgTableRefreshDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<BjhgTableRefreshDelegate> d) { delegate_ = std::move(d); }
    std::weak_ptr<getBjhgOperatePopViewDelegate> popViewDelegate() const {
        return popViewDelegate_;
    }
    void setPopViewDelegate(std::weak_ptr<getBjhgOperatePopViewDelegate> d) {
        popViewDelegate_ = std::move(d);
    }

    void sendAheadCommitRequest(const Params& params);
    void sendReservationAheadCommitRequest(const Params& params);
    void sendRenewalChangeRequest(const Params& params);
    void sendCancelEntrustRequest(const Params& params);
    // Asks the product of the row whether a date must be picked: its reservation-date flag for a
    // reservation (buttonTag 861, 869 or 870), its end-date flag otherwise. `done` gets the
    // answer (false after an error, or when none came within 4 to 5 seconds), once, while
    // `owner` lives.
    void showApptermDateInput(const Params& params, std::weak_ptr<const void> owner,
                              std::function<void(bool)> done);
    void sendRequestProductModify(const Params& params);
    void sendRequestProductCancel(const Params& params);

    // The date checks' answers.
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;
    void alertView_didDismissWithButtonIndex(pf::AlertView& alert, int buttonIndex) override;
    // The table leaves: the date checks are dropped, and the operation out is no longer its
    // table's (its end is told by a notice that names it).
    void cancleNetworkListener();

    // Every operation ends so: the success alert asks the table again once read; a refusal
    // and an outcome not known ask it at once (the contract may have moved on), and the latter
    // closes the popover, so that a retry is deliberate.
    static constexpr zkorder::Business kOperation{
        {"", "", zkorder::kCancelTexts.notSent, "请求正在处理中，请稍候",
         "交易登录已失效，本次业务未提交，请重新登录后再办理", "业务办理失败"},
        "",
        true,
        {zkorder::Clear::Nothing, false},
        {zkorder::Clear::Nothing, true},
        {zkorder::Clear::Form, true}};

    // The success alert on screen, while there is one.
    const std::shared_ptr<pf::AlertView>& successAlert() const { return successAlert_; }

private:
    // What an operation is: its business (how its ends read, in which words) and what a
    // notice names it by.
    struct Operation {
        int32_t sender = 0;
        std::string title;
        zkorder::Business business = kOperation;
        // The popover it came from closes at its end, whatever the end (a product's change).
        bool closesPopover = false;
    };
    struct DateCheck {
        bool useAppterm = false;
        std::weak_ptr<const void> owner;
        std::function<void(bool)> done;
        std::shared_ptr<pf::Timer> deadline;  // the end of waiting
    };
    // An operation whose accepted end says `text` and names no number.
    static Operation plain(int32_t sender, std::string title, const char* text);
    static Operation closingPopover(Operation operation);
    void sendOperation(ZkTablePacket& packet, Operation operation);
    // Ends the date check of that event without its answer.
    void giveUpDateCheck(int32_t eventId);
    void forgetDateChecks();
    void closePop();
    void refreshTable();
    void showSuccess(const std::string& text);

    std::weak_ptr<BjhgTableRefreshDelegate> delegate_;
    std::weak_ptr<getBjhgOperatePopViewDelegate> popViewDelegate_;
    zkorder::OrderDesk desk_{kOperation};
    std::map<int32_t, DateCheck> dateChecks_;  // by event id
    std::shared_ptr<pf::AlertView> successAlert_;
};
