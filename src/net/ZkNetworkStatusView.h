#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "frame/ZkMessageCenter.h"
#include "net/ZkNetworkController.h"
#include "net/ZkNetworkListener.h"
#include "net/ZkNetworkManager.h"
#include "platform/base/Object.h"

namespace pf {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
class Timer;
class View;
}  // namespace pf

// The root view controller's shared modal view (1024 x 748), as the status view uses it. The
// root controller sets itself as the host when it is built; until then nothing is shown.
class ZkModelViewHost {
public:
    virtual ~ZkModelViewHost() = default;
    // The modal view, made on first use.
    virtual std::shared_ptr<pf::View> modelView() = 0;
    virtual void presentModelView() = 0;
    virtual void dismissModelView() = 0;
    // Removes every subview of the modal view.
    virtual void cleanModelView() = 0;
};

// Repairs a server connection lost after start-up: on the network controller's 5602 (TCP) or 5606
// (TLS) it makes one automatic attempt to reconnect and authenticate, with a waiting indicator;
// when that fails it shows the panel "网络连接已断开,请重新连接" with "连接" (TCP) or an alert
// (TLS). A connection lost again soon after each repair (a server whose answers cannot be read)
// is repaired after a growing delay, and after a few such repairs in a row the view gives up as
// it does when the server is gone, leaving the repair to the user. A connection back up closes
// everything and sends message 2008. The network controller makes the one instance. Main thread;
// the authentication wait runs on a thread of its own and is bounded on the clock (6 s, then 2 s
// before a failure shows).
class ZkNetworkStatusView : public pf::Object,
                            public ZkMessageHandleDelegate,
                            public ZkNetworkListener {
public:
    static constexpr uint32_t kMsgFirst = 5601;
    static constexpr uint32_t kMsgLast = 5609;
    static constexpr uint32_t kMsgReconnected = 2008;
    // The losses' message numbers also name the connection an attempt repairs.
    static constexpr int32_t kTypeTCP = ZkNetworkController::kMsgTCPDisconnected;
    static constexpr int32_t kTypeSSL = ZkNetworkController::kMsgSSLDisconnected;
    static constexpr uint32_t kMsgTCPUp = ZkNetworkController::kMsgTCPConnected;
    static constexpr uint32_t kMsgSSLUp = ZkNetworkController::kMsgSSLConnected;
    static constexpr int kPanelTag = 1911;
    static constexpr double kNetworkWait = 15;  // seconds for the physical network
    static constexpr double kProbeInterval = 0.5;
    static constexpr double kAuthenticationWait = 6;
    static constexpr double kFailurePause = 2;
    // A repaired connection that stays up this long was a good repair.
    static constexpr double kSteadyConnection = 60;
    // Repairs lost again before they became steady: the first waits kFirstRepairDelay, each
    // further one twice the one before, at most kLongestRepairDelay; after kRepairsBeforeGivingUp
    // of them the panel (TCP) or the alert (TLS) comes instead of another automatic repair.
    static constexpr double kFirstRepairDelay = 1;
    static constexpr double kLongestRepairDelay = 8;
    static constexpr int kRepairsBeforeGivingUp = 5;
    static constexpr const char* kKeyTCPTried = "sys-tcp-connectTried";
    static constexpr const char* kKeySSLTried = "sys-ssl-connectTried";
    static constexpr const char* kTextDisconnected = "网络连接已断开,请重新连接";
    static constexpr const char* kTextConnecting = "正在连接网络";
    static constexpr const char* kTextConnect = "连接";
    // The trade connection could not be made: its open failed, or its server refused it.
    static constexpr const char* kTextSSLConnectFailed = ZkNetworkManager::kTextRefused;
    static constexpr const char* kTextSSLAuthFailed = "网络交易连接认证失败，请稍候重试";

    // Builds the panel and registers for the messages 5601 to 5609.
    static std::shared_ptr<ZkNetworkStatusView> init();
    ZkNetworkStatusView();
    // Ends a running authentication wait.
    ~ZkNetworkStatusView() override;

    // Not retained.
    static void setModelViewHost(std::weak_ptr<ZkModelViewHost> host);
    static std::shared_ptr<ZkModelViewHost> modelViewHost();

    // 5602/5606 start the automatic attempt (once per loss), 5604/5608 close everything and send
    // 2008; any other message: false.
    bool handleMessage(const std::shared_ptr<ZkMessage>& message) override;
    // The panel's "连接": always repairs the TCP connection.
    void connectButtonPressed();
    // The attempt: waits for the physical network, reconnects, then authenticates.
    void timerCallback();
    // The authentication answer (function 32): success without an error number.
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    void displayReconnectMessageWithOutInfo();
    void displayReconnectMessage();
    void displayConnectSuccessMessage();
    void removeConnectView();

    int32_t networkType() const { return networkType_; }
    // Whether an attempt is waiting for its delay, the network or its authentication.
    bool attemptRunning() const { return phase_ != Phase::Idle; }
    // For tests: whether the attempt's thread is at work rather than waiting on the clock, so
    // that a test moves the clock only once the thread took its deadline.
    bool attemptAtWorkForTesting() const;
    // The delay before the next automatic repair of a loss now, in seconds; none when the view
    // would give up instead.
    std::optional<double> nextRepairDelay(int32_t type) const;

    const std::shared_ptr<pf::ImageView>& infoView() const { return infoView_; }
    const std::shared_ptr<pf::Label>& infoLabel() const { return infoLabel_; }
    const std::shared_ptr<pf::Button>& button() const { return button_; }
    const std::shared_ptr<pf::ActivityIndicatorView>& waitingView() const { return waitingView_; }

private:
    struct Attempt;
    enum class Phase { Idle, Delayed, Probing, Authenticating };
    // Automatic repairs of one connection lost again before they became steady.
    struct Repairs {
        int unsteady = 0;
        double repairedAt = -1;  // clock time of the last repair; below 0: none
    };

    void setUp();
    std::weak_ptr<ZkNetworkStatusView> weakSelf();
    // Hands a step to the main thread without waiting; a released view is skipped.
    void onMain(void (ZkNetworkStatusView::*step)());
    void automaticAttempt(int32_t type, const char* key);
    // The automatic attempt for the type, with the waiting indicator.
    void startAttempt(int32_t type);
    void probe();
    void afterNetwork();
    void startAuthentication(int type);
    void attemptEnded(bool success, int type);
    Repairs& repairsOf(int32_t type) { return type == kTypeSSL ? sslRepairs_ : tcpRepairs_; }
    const Repairs& repairsOf(int32_t type) const {
        return type == kTypeSSL ? sslRepairs_ : tcpRepairs_;
    }
    // The automatic repairs in a row that a loss now would count.
    int unsteadyWithLossNow(int32_t type) const;
    // What the view shows when an attempt for the type cannot repair it: the panel or the alert.
    void giveUp(int32_t type);
    void stopWaitingAnimation();
    void joinWorker();

    std::shared_ptr<pf::ImageView> infoView_;
    std::shared_ptr<pf::Label> infoLabel_;
    std::shared_ptr<pf::Button> button_;
    std::shared_ptr<pf::ActivityIndicatorView> waitingView_;
    std::atomic<int32_t> networkType_ = kTypeTCP;

    Phase phase_ = Phase::Idle;
    double probeStart_ = 0;
    std::shared_ptr<pf::Timer> probeTimer_;
    std::shared_ptr<pf::Timer> delayTimer_;
    Repairs tcpRepairs_;
    Repairs sslRepairs_;
    // The authentication now awaited (its condition, flag and listener), shared with its thread.
    std::shared_ptr<Attempt> attempt_;
    std::thread worker_;
    // This view as the message centre holds it.
    std::weak_ptr<ZkMessageHandleDelegate> receiver_;
};
