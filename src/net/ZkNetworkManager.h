#pragma once

#include <atomic>
#include <cstdint>
#include <limits>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/ZkAnswerBounds.h"
#include "net/ZkNetworkConnection.h"
#include "net/ZkNetworkListener.h"
#include "platform/base/Condition.h"
#include "platform/base/Object.h"

class ZkNetEvent;

namespace pf {
class Timer;
}
namespace pf::net {
class Reachability;
}

// Runs one connection to one server: opens, closes and reconnects it, watches whether the host
// is reachable, sends events and keeps the table of pending requests, cuts the received bytes
// into frames, hands each answer to the listener that asked and each push to the push listeners
// (told where the pushes of one read begin and end), and fails requests that time out. A broken
// frame header resets the connection and fails every pending request; a sound frame whose message
// does not read fails only the request it answers. A frame begun that does not complete within the
// answer time-out, and a keep-alive left unanswered as long, reset the connection in the same way:
// the server stopped speaking. A connection the server closes fails the pending requests at once.
//
// A connection is alive while it answers. An idle one is asked by the keep-alive after three
// minutes without a send; a busy one sends all the time, so its keep-alive would never go: a
// request that times out while nothing at all came in on the connection for as long as it
// waited makes the connection suspect, and the keep-alive goes out at once, under the same
// deadline. A link that has fallen silent is so given up within two answer time-outs of the
// first request it left unanswered, and repaired as a closed one is, whichever page asked.
//
// Threads: the connection's thread (the one that called establishConnect_host_port) receives,
// dispatches and handles connection events; callers may send from any thread; a time-out thread
// checks every 0.1 s on the clock and hands expired requests to the main thread; the liveness
// deadlines are timers on the connection's thread. One mutex guards the pending table and is
// never held while a listener, the status delegate or the connection is called.
class ZkNetworkManager : public pf::Object, public DataCallBackDelegate {
public:
    static constexpr int32_t kDefaultTimeOut = 10000;  // milliseconds
    static constexpr int kDefaultRetryTimes = 3;
    static constexpr int kDefaultMaxListeners = 100;
    static constexpr int32_t kMaxFrameBody = ZkAnswerBounds::kMaxFrameBody;
    static constexpr int32_t kShrinkAbove = 10240;

    static constexpr int kErrorTimeOut = -102;
    static constexpr int kErrorUnreachable = -104;
    static constexpr const char* kTextNoAnswer = "无法连接到服务器，请检查网络是否畅通";
    static constexpr const char* kTextBadData = "连接超时";
    static constexpr const char* kTextSendFailed = "数据发送失败";
    static constexpr const char* kTextUnreachable = "手机网络不可用";
    // A TLS server that refused the connection after its handshake, as the failed open of one is
    // told.
    static constexpr const char* kTextRefused = "网络交易连接创建失败，请稍候重试";
    // An answer whose frame was sound but whose message did not read whole.
    static constexpr const char* kTextBadAnswer = "服务器应答数据有误";

    // Whether the event stands in for an answer that never came or did not read (a time-out, a
    // failed send, no network): a list keeps what it showed.
    static bool isNoAnswer(const ZkNetEvent& event);

    // Pending requests hold their listener.
    static std::shared_ptr<ZkNetworkManager> init();
    // Pending requests do not hold their listener: a released listener is skipped, never called.
    static std::shared_ptr<ZkNetworkManager> initWithNoRetainListener();
    static std::shared_ptr<ZkNetworkManager> initWithType(int type);

    ZkNetworkManager();
    ~ZkNetworkManager() override;

    void setManualRetryConnect(bool manual) { manualRetry_ = manual; }
    bool manualRetryConnect() const { return manualRetry_; }
    void setTimeOut(int32_t milliseconds) { timeOut_ = milliseconds; }
    int32_t timeOut() const { return timeOut_; }
    void setRetryTimes(int times) { retryTimes_ = times <= 0 ? 1 : times; }
    int retryTimes() const { return retryTimes_; }
    void setMaxListeners(int count) { maxListeners_ = count; }
    void setNetWorkType(int type) { networkType_ = type; }

    void setStatusdelegate(std::shared_ptr<ZkNetworkStatus> delegate);
    std::shared_ptr<ZkNetworkStatus> statusdelegate() const;
    std::string linkHost() const;
    void setLinkHost(const std::string& host);
    std::string linkPort() const;
    void setLinkPort(const std::string& port);
    int linkType() const { return linkType_; }

    bool isConnected() const { return connected_; }
    // The availability of the link host: 0 unreachable, otherwise reachable.
    int statusConnect() const { return availability_; }

    void setCertificateFromResource_ofType_withPassWrod(const std::string& name,
                                                        const std::string& type,
                                                        const std::string& password);
    void setCertificateFilePath_withPassWord(const std::string& path, const std::string& password);

    // True when connected. Blocks for up to the connection's open limit.
    bool establishConnect_host_port(int type, const std::string& host, const std::string& port);
    // The address list is never filled, so this is false.
    bool establishConnect();
    bool establishReConnect();
    void terminateConnect();

    bool addPushNetworkListener(std::shared_ptr<ZkNetworkListener> listener);
    void removePushNetworkListener(const std::shared_ptr<ZkNetworkListener>& listener);
    void removeNetResponseListener(const ZkNetworkListener* listener);
    void removeNetResponseListener_WithEventId(const ZkNetworkListener* listener, int32_t eventId);

    // Sends without expecting an answer.
    void postEvent(const std::shared_ptr<ZkNetEvent>& event);
    void sendNetRequest(const std::shared_ptr<ZkNetEvent>& event) { postEvent(event); }
    // The server refused the connection, and it was not opened again since: a request meant for
    // it hears so at once.
    bool refusedStill() const;
    // Sends and waits for the answer, the time-out or a network failure.
    void postEvent_Delegate(const std::shared_ptr<ZkNetEvent>& event,
                            const std::shared_ptr<ZkNetworkListener>& listener);
    void sendNetRequest_Delegate(const std::shared_ptr<ZkNetEvent>& event,
                                 const std::shared_ptr<ZkNetworkListener>& listener) {
        postEvent_Delegate(event, listener);
    }

    // Bytes received and request frames sent by every manager of the process (keep-alives not
    // counted).
    static int64_t getNetworkTraffic();
    static void clearNetworkTraffic();

    // From the connection.
    void onNetRecv_withHead(const pf::Bytes& data, int withHead) override;
    void onNetEvent(int event) override;
    // The keep-alive went out: unless its answer comes within the answer time-out, the connection
    // is taken for lost.
    void onKeepAliveSent() override;

    // The time a frame begun, or a keep-alive sent, has to be answered: the answer time-out, and
    // a second at least, so that a frame cut over two reads is not taken for a stalled one.
    double livenessLimit() const;

    // For tests: the connection in use, and a way to give the manager one of its own.
    std::shared_ptr<ZkNetworkConnection> connection() const;
    void setConnectionForTesting(std::shared_ptr<ZkNetworkConnection> connection);
    size_t pendingCountForTesting() const;
    // What names each waiting request, oldest first, and whether its time is up with the time-out
    // check's turn come, so that the check hands it over without the clock moving: tests tell an
    // answer still on its way from one the server keeps back on purpose.
    struct PendingRequest {
        int32_t subSystemNo = 0;
        int32_t functionId = 0;
        int32_t eventId = 0;
        bool expired = false;
    };
    std::vector<PendingRequest> pendingRequestsForTesting() const;
    // The bytes the reassembly buffer holds, those of frames already taken included. The
    // connection's thread only.
    size_t bufferedSizeForTesting() const { return buffer_.size(); }
    size_t pushListenerCountForTesting() const { return pushListeners_->size(); }
    // Whether a liveness deadline runs: for the frame begun, for the keep-alive sent.
    bool watchesFrameForTesting() const;
    bool awaitsKeepAliveForTesting() const;

private:
    struct InnerListener {
        std::weak_ptr<ZkNetworkListener> weak;
        std::shared_ptr<ZkNetworkListener> strong;  // set when the manager retains listeners
        int32_t eventId = 0;
        int32_t senderId = 0;  // the request's; 0 when it had none
        // The request's, which its answer carries back: pages may number requests of different
        // functions with the same fixed event id.
        int32_t subSystemNo = 0;
        int32_t functionId = 0;
        int64_t sendTime = 0;  // whole seconds since 1970
        int16_t backCount = 0;
        double timeOut = 0;  // seconds; 0 means the manager's
        std::shared_ptr<ZkNetworkListener> listener() const {
            return strong ? strong : weak.lock();
        }
        const ZkNetworkListener* address() const;
    };
    struct CertificateSource {
        bool fromResource = false;
        std::string nameOrPath;
        std::string type;
        std::string password;
    };

    std::shared_ptr<ZkNetworkManager> self();
    void startTimerThread();
    void checkTimeOuts();
    // How long the entry may wait, in whole seconds.
    int64_t waitOf(const InnerListener& entry) const;
    bool expired(const InnerListener& entry, int64_t now) const;
    // The listener, when there is one, hears of a request that cannot go out, named by the event.
    bool preSendJudgement(const std::shared_ptr<ZkNetworkListener>& listener,
                          const ZkNetEvent* event);
    bool openOnce();
    void watchAvailability(const std::string& host);
    void availabilityChanged(int status);
    // The push listeners told that a read's pushes began, told at the read's end that they
    // ended.
    class PushRead;
    void dispatch(const std::shared_ptr<ZkNetEvent>& event, PushRead& read);
    // Takes the pending entry an answer belongs to out of the table: an authentication answer's
    // from the oldest entry by its id alone, any other from the newest whose sub-system and
    // function agree with those the answer names (0: not named).
    std::optional<InnerListener> takePending(const ZkNetEvent& answer, bool authentication);
    void failAnswer(const ZkNetEvent& spoilt);
    void compactBuffer();
    bool handleBadData();
    // A deadline on the connection's thread that, unless stopped first, takes the connection of
    // now for lost; replaces the one in the slot.
    void armDeadline(std::shared_ptr<pf::Timer>& slot);
    void stopDeadline(std::shared_ptr<pf::Timer>& slot);
    void stopDeadlines();
    void clearWithError(int errorNo, const char* text);
    void tellRefused(const ZkNetEvent& event, const std::shared_ptr<ZkNetworkListener>& listener);
    void notifyAllPending(int errorNo, const char* text);
    // The event that stands in for a request's answer: it names the request by its event id and
    // its sender id (0: none), so that a page sees the end of every request it made.
    static std::shared_ptr<ZkNetEvent> errorEvent(int errorNo, const char* text, int32_t eventId,
                                                  int32_t senderId = 0);
    void tellStatusChange(int status);

    bool retainListeners_ = true;
    std::atomic<bool> connected_ = false;
    std::atomic<bool> reconnecting_ = false;
    std::atomic<bool> resetting_ = false;
    std::atomic<bool> manualRetry_ = false;
    std::atomic<int> availability_ = 0;
    std::atomic<int32_t> timeOut_ = kDefaultTimeOut;
    int retryTimes_ = kDefaultRetryTimes;
    int maxListeners_ = kDefaultMaxListeners;
    int networkType_ = 0;
    int linkType_ = 0;

    mutable std::mutex fieldsLock_;  // the link, the connection and the delegate
    std::string linkHost_;
    std::string linkPort_;
    std::shared_ptr<ZkNetworkConnection> connection_;
    std::shared_ptr<ZkNetworkStatus> statusDelegate_;
    std::optional<CertificateSource> certificate_;
    std::shared_ptr<pf::net::Reachability> reachability_;

    pf::Bytes buffer_;
    size_t bufferOffset_ = 0;
    // The liveness deadlines: set on the connection's thread, stopped from any thread.
    mutable std::mutex deadlineLock_;
    std::shared_ptr<pf::Timer> frameDeadline_;
    std::shared_ptr<pf::Timer> keepAliveDeadline_;
    // Replaced whole when a listener is added or removed, never changed in place, so that a push
    // hands out the list of when it came by holding it, without copying it.
    using PushListeners = std::vector<std::shared_ptr<ZkNetworkListener>>;
    std::shared_ptr<const PushListeners> pushListeners_ = std::make_shared<const PushListeners>();

    mutable std::mutex pendingLock_;
    std::list<InnerListener> pending_;  // oldest first

    // Opens are counted so that a close still on its way when the connection is opened again
    // neither closes the new streams nor reports their loss.
    std::mutex closeLock_;
    uint64_t opens_ = 0;

    pf::Condition timerCondition_;
    bool stopTimer_ = false;
    std::thread timerThread_;
    // When the time-out check looks next (clock seconds); moved on once it has looked.
    std::atomic<double> nextCheck_ = 0;
    // When bytes last came in (clock seconds); nothing yet: never.
    std::atomic<double> lastReceived_ = -std::numeric_limits<double>::infinity();
    // The keep-alive of a connection in doubt is asked for and not yet sent.
    std::atomic<bool> probeOnItsWay_ = false;
    // The server refused the connection since it was last opened.
    std::atomic<bool> refused_ = false;
};
