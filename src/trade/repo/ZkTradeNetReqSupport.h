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
// (7703), the date check (7700) and the agreement's change and cancel (7471, 7476). Each request
// remembers what it was, so that its answer shows the text of the operation performed; any
// failure, in the envelope or in the body, shows the counter's text. The date check answers
// through a callback matched to its own request and dropped once its owner is gone. An operation
// whose answer names no outcome (none came, it came spoilt, or the server timed out) is told as
// of unknown outcome, and the table is asked again. Main thread only.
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

    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;
    // The operations are orders: their server time-outs and ended sessions come here too.
    bool tellsOrderOutcome() const override { return true; }
    void alertView_didDismissWithButtonIndex(pf::AlertView& alert, int buttonIndex) override;
    void cancleNetworkListener();

    // The success alert on screen, while there is one.
    const std::shared_ptr<pf::AlertView>& successAlert() const { return successAlert_; }

private:
    struct Pending {
        int32_t sender = 0;
        std::string successText;
        bool useAppterm = false;
        std::weak_ptr<const void> owner;
        std::function<void(bool)> done;
        std::shared_ptr<pf::Timer> deadline;  // the date check's end of waiting
    };
    static Pending plain(int32_t sender, std::string text);
    // The event id of the request, waiting for its answer; none when it could not be sent.
    std::optional<int32_t> send(ZkTablePacket& packet, Pending pending);
    // Whether an operation (not a date check) is waiting for its answer.
    bool operationOut() const;
    // Ends the date check of that event without its answer.
    void giveUpDateCheck(int32_t eventId);
    void forgetPending();
    void closePop();
    void refreshTable();
    void showSuccess(const std::string& text);

    std::weak_ptr<BjhgTableRefreshDelegate> delegate_;
    std::weak_ptr<getBjhgOperatePopViewDelegate> popViewDelegate_;
    std::map<int32_t, Pending> pending_;  // by event id
    std::shared_ptr<pf::AlertView> successAlert_;
};
