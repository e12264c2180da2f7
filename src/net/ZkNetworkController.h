#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/IdentifierAddition.h"
#include "config/ZkSysConfig.h"
#include "net/ZkNetworkListener.h"
#include "platform/base/Object.h"

class ZkAutoPushDelegate;
class ZkAutoPushManager;
class ZkMessage;
class ZkNetEvent;
class ZkNetworkAddr;
class ZkNetworkManager;

// The one object through which the client talks to the servers: a TCP manager (quotes, access,
// information, management) and a TLS manager presenting the client certificate (trade), routing
// by sub-system, the controller's own marks of which connection is up, the connect
// authentication, the status messages 5602/5604 (TCP) and 5606/5608 (TLS), the traffic count,
// and the pass-through to the quote push manager.
//
// Trade requests (sub-systems 111, 112, 103) get the session token and the mark id, and the
// listener's kind is entered in the interception registry: from then on every answer the
// controller hands to a listener of an entered kind passes the interceptor (onNetResponse with
// the listener) once, before the listener's own handler. Only an answer to a trade request sent
// over the TLS connection may renew the token or end the session, whatever sub-system the answer
// itself carries.
//
// Threads: any. The marks, the step, the status are atomics; the address, the registry and the
// table of forwarders have locks that are never held while a manager or a listener is called.
class ZkNetworkController : public pf::Object, public ZkNetworkListener, public ZkNetworkStatus {
public:
    static constexpr int kConnTypeTCP = 0;  // connection type of the TCP manager
    static constexpr int kConnTypeSSL = 3;  // connection type of the TLS manager
    static constexpr int32_t kDefaultTCPTimeOut = 12000;
    static constexpr int32_t kDefaultSSLTimeOut = 15000;
    static constexpr int32_t kAuthenticationFunctionId = 32;
    static constexpr int32_t kDefaultPushType = 101;

    static constexpr uint32_t kMsgTCPDisconnected = 5602;
    static constexpr uint32_t kMsgTCPConnected = 5604;
    static constexpr uint32_t kMsgSSLDisconnected = 5606;
    static constexpr uint32_t kMsgSSLConnected = 5608;
    static constexpr int32_t kErrorSessionInvalid = -20121012;

    static constexpr const char* kKeyMarkId = "mark_id";
    static constexpr const char* kKeyNetworkTimeout = "network_timeout";
    static constexpr const char* kKeyNetworkSSLTimeout = "network_ssl_timeout";
    static constexpr const char* kKeyTrafficHistory = "traffic_history";
    static constexpr const char* kKeyClientVersion = ZkSysConfig::kKeyClientVersion;
    static constexpr const char* kKeyTradeToken = "Trade_Token_Key";
    static constexpr const char* kDefaultsDeviceId = IdentifierAddition::kDefaultsDeviceId;
    // The current site ("address:HTTP port:socket port:HTTPS port:TLS port:name"), whose host
    // the physical network probe asks about.
    static constexpr const char* kKeySiteCurrent = "site_current";
    static constexpr const char* kTargetMarginHome = "marginhome";
    static constexpr const char* kTargetStockHome = "stocktradehome";
    static constexpr const char* kTargetFuturesHome = "futurestradehome";
    static constexpr const char* kAccountMargin = "融资融券-null";
    static constexpr const char* kAccountStock = "普通交易-null";
    static constexpr const char* kAccountFutures = "期货-null";
    static constexpr const char* kTargetComponentId = "tradehome";

    static constexpr const char* kTextTimeOut = "网络超时";
    static constexpr const char* kTimeOutTitle = "温馨提示";
    static constexpr const char* kTimeOutMessage = "委托超时，请去查询页面查看是否委托成功";
    static constexpr const char* kTimeOutButton = "好的";

    // --- The one instance -----------------------------------------------------------------------

    static std::shared_ptr<ZkNetworkController> getInstance();
    static std::shared_ptr<ZkNetworkController> sharedManager() { return getInstance(); }
    // Closes both connections and drops the instance and the interception registry; the next
    // getInstance builds a fresh controller from the settings as they are then.
    static void resetForTesting();

    // --- Connections ----------------------------------------------------------------------------

    static void setAddress(const std::shared_ptr<ZkNetworkAddr>& address);
    static std::shared_ptr<ZkNetworkAddr> address();
    static bool connectTCP();
    static void reconnectTCP();
    static void terminateTCP();
    static bool connectSSL();
    static void reconnectSSL();
    static void terminateSSL();

    // --- Requests -------------------------------------------------------------------------------

    // Routed by sub-system, no listener; no token, mark id or interceptor. False when the chosen
    // connection is down (nothing is sent).
    static bool sendRequest(const std::shared_ptr<ZkNetEvent>& event);
    // The main entry: the trade preparation, then routing. False when the chosen connection is
    // down (the preparation has still been done).
    static bool sendRequest_Delegate(const std::shared_ptr<ZkNetEvent>& event,
                                     const std::shared_ptr<ZkNetworkListener>& listener);
    // The trade preparation, then 1: over TCP, 2: over TLS, whatever the sub-system; any other
    // type sends nothing and answers true.
    static bool sendRequest_Delegate_connType(const std::shared_ptr<ZkNetEvent>& event,
                                              const std::shared_ptr<ZkNetworkListener>& listener,
                                              int connType);
    // Type 1 over TCP, 2 over TLS, anything else sends nothing (and answers 0). The result is not
    // reported; the answer is the request's event id, which a failure standing in for its answer
    // carries back.
    static int32_t sendConnectAuthentication_type(
        const std::shared_ptr<ZkNetworkListener>& listener, int type);
    // Drops the listener's pending entry with event id 0 on both managers; event unused.
    static void cancelRequest_Delegate(const std::shared_ptr<ZkNetEvent>& event,
                                       const std::shared_ptr<ZkNetworkListener>& listener);
    // Does nothing: answers find their listener through the pending entries.
    static void addNetworkListener(const std::shared_ptr<ZkNetworkListener>& listener);
    // Drops every pending request of the listener on both managers. Never creates the
    // controller, so pages may call it from their destructors.
    static void removeNetworkListener(const ZkNetworkListener* listener);
    static void removeNetworkListener(const std::shared_ptr<ZkNetworkListener>& listener) {
        removeNetworkListener(listener.get());
    }

    // --- Pushes ---------------------------------------------------------------------------------

    static void registerAutoPush(const std::shared_ptr<ZkAutoPushDelegate>& page);
    static void registerAutoPush_pushType(const std::shared_ptr<ZkAutoPushDelegate>& page,
                                          int pushType);
    static void unregisterAutoPush(const std::shared_ptr<ZkAutoPushDelegate>& page);
    static void unregisterAutoPush_pushType(const std::shared_ptr<ZkAutoPushDelegate>& page,
                                            int pushType);
    // By address, for pages that unregister from their destructors.
    static void unregisterAutoPush(const ZkAutoPushDelegate* page);
    static void unregisterAutoPush_pushType(const ZkAutoPushDelegate* page, int pushType);
    static void forceSendAutoPushRequest();
    static void removeAllPush();
    // Push listeners of the TCP manager (unsolicited frames, event id 0).
    static void addAutoPushListener(const std::shared_ptr<ZkNetworkListener>& listener);
    static void removeAutoPushListener(const std::shared_ptr<ZkNetworkListener>& listener);

    // --- Traffic, step, availability ------------------------------------------------------------

    // KB counted by every manager since the last clear.
    static uint32_t getNetWorkTraffic();
    static void clearNetWorkTraffic();
    // Adds the KB to "traffic_history" (settings file layer) and clears the counter.
    static void saveNetWorkTraffic();
    // 0 during start-up, 1 once the initial data is processed: status messages only at 1.
    static void setNetworkStep(int32_t step);
    static int32_t getNetworkStep();
    static bool isNetWorkAvailable();
    static bool isSSLNetWorkAvailableLocal();
    // Asks the platform's availability monitor about the current site's host; sends nothing.
    static bool isPhyNetWorkUseable();

    // --- The trade preparation and the interception registry ------------------------------------

    static bool isTradeFunctionId(const ZkNetEvent& event);
    static bool isTradeSystemNo(const ZkNetEvent& event);
    // The trade counters, whose answers speak for the trade session: the one list of them.
    static bool isTradeSystemNo(int32_t subSystemNo);
    // Whether a sub-system's requests go over the TLS connection: the counters and 114.
    static bool isCarriedOverTls(int32_t subSystemNo);
    // For trade sub-systems: stamps token and mark id, and enters the listener's kind.
    static void theTradeRequestMethod_Delegate(const std::shared_ptr<ZkNetEvent>& event,
                                               const std::shared_ptr<ZkNetworkListener>& listener);
    // Base steps from a kind up to the root kind (the root is 0).
    static int clsLevel_level(const std::string& kind);
    // Whether other is kind itself or one of its bases (the root is a base of every kind).
    static bool isSuper_other(const std::string& kind, const std::string& other);
    // The shallower kind when it is a base of the deeper one; nullopt for equal depths or none.
    static std::optional<std::string> relativeClass_other(const std::string& kind,
                                                          const std::string& other);
    // Enters kind with the entry of the first entered kind related to it, or else of one that
    // uses the same handler; true when it found one.
    static bool findAndSetMethodRelatived_forClass(const std::string& kind);
    // The registry: entered kind -> the kind whose handler its answers reach after the
    // interceptor, in entering order. Lives apart from the settings, so a settings reset keeps it.
    static std::vector<std::pair<std::string, std::string>> netResponseImplementations();
    // Whether answers for listeners of this kind pass the interceptor.
    static bool isInterceptedKind(const std::string& kind);

    // What the interceptor knows of the request an answer belongs to.
    struct RequestOrigin {
        int32_t subSystemNo = 0;
        int32_t functionId = 0;
        bool overSSL = false;  // posted on the TLS manager
    };
    // What the session-invalid path asks of the trade session and the component factory. By
    // default their own operations; tests put in their own to watch the hand-over.
    struct TradeSessionHooks {
        std::function<void()> tradeLogoutAllAccount;
        std::function<int32_t()> currentTradeType;
        // Creates the target page (component name, component id); may give none.
        std::function<std::shared_ptr<pf::Object>(const std::string&, const std::string&)>
            createTargetPage;
        std::function<void(const std::shared_ptr<ZkMessage>&)> distributeTradeMessage;
    };
    static void setTradeSessionHooksForTesting(std::optional<TradeSessionHooks> hooks);

    // The interceptor, run in front of the listener's own handler.
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event, ZkNetworkListener& listener,
                       const RequestOrigin& origin);
    // The controller sends nothing with itself as listener: false.
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    // --- Instance side --------------------------------------------------------------------------

    bool sendTCPRequest_Delegate(const std::shared_ptr<ZkNetEvent>& event,
                                 const std::shared_ptr<ZkNetworkListener>& listener);
    bool sendSSLRequest_Delegate(const std::shared_ptr<ZkNetEvent>& event,
                                 const std::shared_ptr<ZkNetworkListener>& listener);

    void onConnect_sender(bool connected, ZkNetworkManager& sender) override;
    void onClose(ZkNetworkManager& sender) override;
    void onRefused(ZkNetworkManager& sender) override;
    void onConnectFail(ZkNetworkManager& sender) override;
    void onStatusChange_sender(int status, ZkNetworkManager& sender) override;

    const std::shared_ptr<ZkNetworkManager>& managerTCP() const { return managerTCP_; }
    const std::shared_ptr<ZkNetworkManager>& managerSSL() const { return managerSSL_; }
    bool TCPConnected() const { return TCPConnected_; }
    bool SSLConnected() const { return SSLConnected_; }
    int32_t networkStatus() const { return networkStatus_; }
    // The network status view (a ZkNetworkStatusView), made with the controller.
    const std::shared_ptr<pf::Object>& statusView() const { return statusView_; }

    ZkNetworkController();
    ~ZkNetworkController() override;

private:
    class Forwarder;
    class StatusRelay;
    static std::shared_ptr<ZkNetworkController> make();
    void init();
    bool connectLocal(bool ssl);
    void terminateLocal(bool ssl);
    // The manager and its mark for an event's sub-system.
    bool routeLocal(const ZkNetEvent& event, std::shared_ptr<ZkNetworkManager>* manager) const;
    bool postWithListener(const std::shared_ptr<ZkNetworkManager>& manager,
                          const std::shared_ptr<ZkNetEvent>& event,
                          const std::shared_ptr<ZkNetworkListener>& listener);
    // Sends over a connection whose mark is up; one down sends nothing.
    bool sendWhileUp(bool up, const std::shared_ptr<ZkNetworkManager>& manager,
                     const std::shared_ptr<ZkNetEvent>& event,
                     const std::shared_ptr<ZkNetworkListener>& listener);
    void dropForwarder(const Forwarder* forwarder);
    void removeForwarders(const ZkNetworkListener* listener, std::optional<int32_t> eventId);
    void tellStatus(uint32_t number);
    // Whether a manager is the TLS one (or the TCP one); none for a manager not the controller's.
    std::optional<bool> isSSLManager(const ZkNetworkManager& sender) const;
    // Sets a connection's mark and tells its status message when the mark changed (or always).
    void setMark(bool ssl, bool up, bool tellAlways);
    void sessionInvalid();

    std::shared_ptr<ZkNetworkManager> managerTCP_;
    std::shared_ptr<ZkNetworkManager> managerSSL_;
    std::shared_ptr<pf::Object> statusView_;  // see statusView()
    std::shared_ptr<ZkAutoPushManager> managerAutoPush_;

    mutable std::mutex addressLock_;
    std::shared_ptr<ZkNetworkAddr> address_;

    std::atomic<bool> TCPConnected_ = false;
    std::atomic<bool> SSLConnected_ = false;
    std::atomic<int32_t> networkStatus_ = 0;
    std::atomic<int32_t> retryCount_ = 0;
    std::atomic<int32_t> step_ = 0;

    std::mutex forwardersLock_;
    std::vector<std::shared_ptr<Forwarder>> forwarders_;
};
