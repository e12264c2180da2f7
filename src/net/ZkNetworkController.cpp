#include "net/ZkNetworkController.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <utility>

#include "config/IdentifierAddition.h"
#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkMessageCenter.h"
#include "net/ZkAutoPushManager.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkAddr.h"
#include "net/ZkNetworkConnection.h"
#include "net/ZkNetworkManager.h"
#include "net/ZkNetworkStatusView.h"
#include "platform/base/RunLoop.h"
#include "platform/base/SharedInstance.h"
#include "platform/base/UserDefaults.h"
#include "platform/base/Value.h"
#include "platform/net/Reachability.h"
#include "platform/ui/AlertView.h"
#include "trade/session/ZkTradeConfigration.h"

namespace {

// Order functions of the counters: an answer to one of them that reports "网络超时" may still
// have been taken, so the user is sent to look instead of being told it failed.
constexpr std::array<int32_t, 85> kTradeFunctionIds = {
    302,   304,   306,   307,   312,   314,   315,   332,   334,   510,   700,   701,   704,
    707,   708,   709,   710,   711,   712,   717,   718,   719,   735,   1004,  1005,  1731,
    1741,  5039,  5040,  6391,  6392,  6393,  6394,  7401,  7402,  7403,  7404,  7405,  7408,
    7409,  7433,  7434,  7461,  7462,  7463,  7464,  7465,  7603,  7604,  7605,  7607,  7611,
    7612,  7613,  7614,  7702,  7703,  7704,  7705,  7706,  7709,  7710,  7711,  9238,  9406,
    9407,  9603,  9611,  9820,  9821,  28306, 28320, 28328, 28330, 28342, 28343, 28344, 28345,
    28400, 28403, 28404, 28405, 28406, 28412, 65046};
static_assert(std::is_sorted(kTradeFunctionIds.begin(), kTradeFunctionIds.end()));

// Kind chains deeper than this are taken for a declaration loop.
constexpr int kMaxKindDepth = 64;

// Never destroyed: pages and views released during the program's exit still ask it for their
// pending requests to be dropped.
pf::SharedInstance<ZkNetworkController>& instance() {
    static auto* slot = new pf::SharedInstance<ZkNetworkController>;
    return *slot;
}

// The controller when there is one; never makes one.
std::shared_ptr<ZkNetworkController> existing() {
    return instance().get([] { return std::shared_ptr<ZkNetworkController>(); });
}

// The interception registry: entered kind -> the kind whose handler its answers reach. Kept
// apart from the settings store, whose run-time layer a system reset empties.
struct Registry {
    std::mutex lock;
    std::vector<std::pair<std::string, std::string>> entries;
};

Registry& registry() {
    static Registry r;
    return r;
}

std::mutex& hooksLock() {
    static std::mutex lock;
    return lock;
}

std::optional<ZkNetworkController::TradeSessionHooks>& testHooks() {
    static std::optional<ZkNetworkController::TradeSessionHooks> hooks;
    return hooks;
}

ZkNetworkController::TradeSessionHooks defaultHooks() {
    ZkNetworkController::TradeSessionHooks hooks;
    hooks.tradeLogoutAllAccount = [] { ZkTradeConfigration::tradeLogoutAllAccount(); };
    hooks.currentTradeType = [] {
        return ZkTradeConfigration::sharedManager()->currentTradeType();
    };
    hooks.createTargetPage = [](const std::string& name, const std::string& componentID) {
        return ZkComponentFactory::createAndRegComponent_withParam_ID(name, pf::Value(),
                                                                      componentID);
    };
    hooks.distributeTradeMessage = [](const std::shared_ptr<ZkMessage>& message) {
        ZkTradeConfigration::distributeTradeMessage(message);
    };
    return hooks;
}

// Seconds from the setting as milliseconds, or the default when the key has no value. A
// negative or huge value is held to what the manager can take.
int32_t timeOutFromSetting(const char* key, int32_t fallback) {
    auto seconds = ZkConfigration::readConfigIntegerWithKey(key);
    if (!seconds) return fallback;
    // Held in seconds first, so that the product cannot overflow.
    const int64_t ms = std::clamp<int64_t>(*seconds, 0, INT32_MAX / 1000 + 1) * 1000;
    return static_cast<int32_t>(std::min<int64_t>(ms, INT32_MAX));
}

std::optional<std::string> nonEmptyText(const char* key) {
    auto text = ZkConfigration::readConfigTextWithKey(key);
    if (!text || text->empty()) return std::nullopt;
    return text;
}

}  // namespace

// Stands between a manager and a listener of an intercepted kind for one request: the manager
// holds it weakly like any listener, the controller keeps it until it has delivered once, and it
// holds the listener weakly so that a released listener is never called.
class ZkNetworkController::Forwarder : public ZkNetworkListener {
public:
    Forwarder(std::weak_ptr<ZkNetworkController> controller,
              const std::shared_ptr<ZkNetworkListener>& listener, RequestOrigin origin)
        : controller_(std::move(controller)),
          listener_(listener),
          address_(listener.get()),
          origin_(origin) {}

    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override {
        if (done_.exchange(true)) return false;
        auto controller = controller_.lock();
        if (controller) controller->dropForwarder(this);
        auto listener = listener_.lock();
        if (!listener) return false;
        if (!controller) return listener->onNetResponse(event);
        return controller->onNetResponse(event, *listener, origin_);
    }
    std::string netListenerKind() const override {
        auto listener = listener_.lock();
        return listener ? listener->netListenerKind() : ZkNetworkListener::netListenerKind();
    }
    bool tellsOrderOutcome() const override {
        auto listener = listener_.lock();
        return listener && listener->tellsOrderOutcome();
    }

    const ZkNetworkListener* address() const { return address_; }
    bool finished() const { return done_ || listener_.expired(); }
    void cancel() { done_ = true; }

private:
    std::weak_ptr<ZkNetworkController> controller_;
    std::weak_ptr<ZkNetworkListener> listener_;
    const ZkNetworkListener* address_;  // for removal only, never called through
    RequestOrigin origin_;
    std::atomic<bool> done_ = false;
};

// The managers' status delegate. They hold their delegate, so this holds the controller weakly
// rather than the managers and the controller holding each other.
class ZkNetworkController::StatusRelay : public ZkNetworkStatus {
public:
    explicit StatusRelay(std::weak_ptr<ZkNetworkController> controller)
        : controller_(std::move(controller)) {}
    void onConnect_sender(bool connected, ZkNetworkManager& sender) override {
        if (auto c = controller_.lock()) c->onConnect_sender(connected, sender);
    }
    void onClose(ZkNetworkManager& sender) override {
        if (auto c = controller_.lock()) c->onClose(sender);
    }
    void onRefused(ZkNetworkManager& sender) override {
        if (auto c = controller_.lock()) c->onRefused(sender);
    }
    void onConnectFail(ZkNetworkManager& sender) override {
        if (auto c = controller_.lock()) c->onConnectFail(sender);
    }
    void onStatusChange_sender(int status, ZkNetworkManager& sender) override {
        if (auto c = controller_.lock()) c->onStatusChange_sender(status, sender);
    }

private:
    std::weak_ptr<ZkNetworkController> controller_;
};

// ---- The instance ------------------------------------------------------------------------------

ZkNetworkController::ZkNetworkController() = default;

ZkNetworkController::~ZkNetworkController() {
    for (const auto& manager : {managerTCP_, managerSSL_}) {
        if (manager) manager->setStatusdelegate(nullptr);
    }
}

std::shared_ptr<ZkNetworkController> ZkNetworkController::make() {
    auto controller = std::make_shared<ZkNetworkController>();
    controller->init();
    return controller;
}

std::shared_ptr<ZkNetworkController> ZkNetworkController::getInstance() {
    return instance().get(&ZkNetworkController::make);
}

void ZkNetworkController::resetForTesting() {
    auto old = existing();
    instance().reset();
    if (old) {
        for (const auto& manager : {old->managerTCP_, old->managerSSL_}) {
            manager->setStatusdelegate(nullptr);
            manager->terminateConnect();
        }
    }
    std::lock_guard guard(registry().lock);
    registry().entries.clear();
}

void ZkNetworkController::init() {
    // The status view lives as long as the controller and registers itself for 5601 to 5609.
    statusView_ = ZkNetworkStatusView::init();
    managerAutoPush_ = ZkAutoPushManager::shareInstance();

    auto relay = std::make_shared<StatusRelay>(
        std::static_pointer_cast<ZkNetworkController>(shared_from_this()));

    managerTCP_ = ZkNetworkManager::initWithNoRetainListener();
    managerTCP_->setStatusdelegate(relay);
    managerTCP_->setManualRetryConnect(true);
    managerTCP_->setTimeOut(timeOutFromSetting(kKeyNetworkTimeout, kDefaultTCPTimeOut));

    managerSSL_ = ZkNetworkManager::initWithNoRetainListener();
    managerSSL_->setStatusdelegate(relay);
    managerSSL_->setManualRetryConnect(true);
    // No type and no password: the default file type and the certificate password setting.
    managerSSL_->setCertificateFromResource_ofType_withPassWrod("cli", "", "");
    managerSSL_->setTimeOut(timeOutFromSetting(kKeyNetworkSSLTimeout, kDefaultSSLTimeOut));

    // Unsolicited frames of the quote connection go to the push manager; the trade connection
    // has no pushes.
    managerTCP_->addPushNetworkListener(managerAutoPush_);
}

// ---- Connections -------------------------------------------------------------------------------

void ZkNetworkController::setAddress(const std::shared_ptr<ZkNetworkAddr>& address) {
    auto self = getInstance();
    std::lock_guard guard(self->addressLock_);
    self->address_ = address;
}

std::shared_ptr<ZkNetworkAddr> ZkNetworkController::address() {
    auto self = getInstance();
    std::lock_guard guard(self->addressLock_);
    return self->address_;
}

bool ZkNetworkController::connectLocal(bool ssl) {
    std::atomic<bool>& mark = ssl ? SSLConnected_ : TCPConnected_;
    if (mark) return true;
    std::shared_ptr<ZkNetworkAddr> address;
    {
        std::lock_guard guard(addressLock_);
        address = address_;
    }
    if (!address) return mark = false;
    const auto& manager = ssl ? managerSSL_ : managerTCP_;
    bool opened =
        manager->establishConnect_host_port(ssl ? kConnTypeSSL : kConnTypeTCP, address->addr(),
                                            ssl ? address->sslPort() : address->socketPort());
    mark = opened;
    return mark;
}

void ZkNetworkController::terminateLocal(bool ssl) {
    // The mark first, so that the close the manager reports tells nobody.
    (ssl ? SSLConnected_ : TCPConnected_) = false;
    (ssl ? managerSSL_ : managerTCP_)->terminateConnect();
}

bool ZkNetworkController::connectTCP() {
    return getInstance()->connectLocal(false);
}

void ZkNetworkController::reconnectTCP() {
    getInstance()->connectLocal(false);
}

void ZkNetworkController::terminateTCP() {
    getInstance()->terminateLocal(false);
}

bool ZkNetworkController::connectSSL() {
    return getInstance()->connectLocal(true);
}

void ZkNetworkController::reconnectSSL() {
    getInstance()->connectLocal(true);
}

void ZkNetworkController::terminateSSL() {
    getInstance()->terminateLocal(true);
}

// ---- Requests ----------------------------------------------------------------------------------

bool ZkNetworkController::routeLocal(const ZkNetEvent& event,
                                     std::shared_ptr<ZkNetworkManager>* manager) const {
    if (isCarriedOverTls(event.getSubSystemNo())) {
        *manager = managerSSL_;
        return SSLConnected_;
    }
    *manager = managerTCP_;
    return TCPConnected_;
}

bool ZkNetworkController::postWithListener(const std::shared_ptr<ZkNetworkManager>& manager,
                                           const std::shared_ptr<ZkNetEvent>& event,
                                           const std::shared_ptr<ZkNetworkListener>& listener) {
    if (!listener || !isInterceptedKind(listener->netListenerKind())) {
        manager->postEvent_Delegate(event, listener);
        return true;
    }
    RequestOrigin origin{event->getSubSystemNo(), event->getFunctionId(), manager == managerSSL_};
    auto forwarder = std::make_shared<Forwarder>(
        std::static_pointer_cast<ZkNetworkController>(shared_from_this()), listener, origin);
    {
        std::lock_guard guard(forwardersLock_);
        std::erase_if(forwarders_, [](const auto& f) { return f->finished(); });
        forwarders_.push_back(forwarder);
    }
    manager->postEvent_Delegate(event, forwarder);
    return true;
}

void ZkNetworkController::dropForwarder(const Forwarder* forwarder) {
    std::shared_ptr<Forwarder> dropped;  // released after the lock
    std::lock_guard guard(forwardersLock_);
    auto it = std::find_if(forwarders_.begin(), forwarders_.end(),
                           [&](const auto& f) { return f.get() == forwarder; });
    if (it == forwarders_.end()) return;
    dropped = std::move(*it);
    forwarders_.erase(it);
}

void ZkNetworkController::removeForwarders(const ZkNetworkListener* listener,
                                           std::optional<int32_t> eventId) {
    std::vector<std::shared_ptr<Forwarder>> taken;
    {
        std::lock_guard guard(forwardersLock_);
        for (auto it = forwarders_.begin(); it != forwarders_.end();) {
            if ((*it)->address() == listener) {
                taken.push_back(std::move(*it));
                it = forwarders_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const auto& forwarder : taken) {
        if (eventId) {
            managerSSL_->removeNetResponseListener_WithEventId(forwarder.get(), *eventId);
            managerTCP_->removeNetResponseListener_WithEventId(forwarder.get(), *eventId);
        } else {
            managerTCP_->removeNetResponseListener(forwarder.get());
            managerSSL_->removeNetResponseListener(forwarder.get());
        }
        forwarder->cancel();
    }
}

bool ZkNetworkController::sendRequest(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return false;
    auto self = getInstance();
    std::shared_ptr<ZkNetworkManager> manager;
    if (!self->routeLocal(*event, &manager)) return false;
    manager->postEvent(event);
    return true;
}

bool ZkNetworkController::sendRequest_Delegate(const std::shared_ptr<ZkNetEvent>& event,
                                               const std::shared_ptr<ZkNetworkListener>& listener) {
    if (!event) return false;
    auto self = getInstance();
    theTradeRequestMethod_Delegate(event, listener);
    std::shared_ptr<ZkNetworkManager> manager;
    if (!self->routeLocal(*event, &manager)) return false;
    return self->postWithListener(manager, event, listener);
}

bool ZkNetworkController::sendRequest_Delegate_connType(
    const std::shared_ptr<ZkNetEvent>& event, const std::shared_ptr<ZkNetworkListener>& listener,
    int connType) {
    if (!event) return false;
    auto self = getInstance();
    theTradeRequestMethod_Delegate(event, listener);
    if (connType == 1) return self->sendTCPRequest_Delegate(event, listener);
    if (connType == 2) return self->sendSSLRequest_Delegate(event, listener);
    return true;
}

bool ZkNetworkController::sendTCPRequest_Delegate(
    const std::shared_ptr<ZkNetEvent>& event, const std::shared_ptr<ZkNetworkListener>& listener) {
    return sendWhileUp(TCPConnected_, managerTCP_, event, listener);
}

bool ZkNetworkController::sendSSLRequest_Delegate(
    const std::shared_ptr<ZkNetEvent>& event, const std::shared_ptr<ZkNetworkListener>& listener) {
    return sendWhileUp(SSLConnected_, managerSSL_, event, listener);
}

bool ZkNetworkController::sendWhileUp(bool up, const std::shared_ptr<ZkNetworkManager>& manager,
                                      const std::shared_ptr<ZkNetEvent>& event,
                                      const std::shared_ptr<ZkNetworkListener>& listener) {
    if (!event) return false;
    if (up) return postWithListener(manager, event, listener);
    // Down because its server refused it: the manager tells the request so, which would
    // otherwise wait for an answer that cannot come.
    if (manager->refusedStill()) postWithListener(manager, event, listener);
    return false;
}

int32_t ZkNetworkController::sendConnectAuthentication_type(
    const std::shared_ptr<ZkNetworkListener>& listener, int type) {
    if (type != 1 && type != 2) return 0;
    auto self = getInstance();
    auto event = ZkNetEvent::initWithData_FuncId_DataBuf(0, kAuthenticationFunctionId, nullptr);
    event->setClientVersionValue(ZkConfigration::readConfigTextWithKey(kKeyClientVersion));
    std::string deviceId = IdentifierAddition::deviceIdentifier();
    if (!deviceId.empty()) event->setClientUnquieValue(deviceId);
    event->setClientTypeValue(std::string("Iph"));
    event->setMarkIdValue(nonEmptyText(kKeyMarkId));
    // Callers wait for the answer with a time-out of their own, so a refused send says nothing.
    if (type == 1) {
        self->sendTCPRequest_Delegate(event, listener);
    } else {
        self->sendSSLRequest_Delegate(event, listener);
    }
    return event->getEventID();
}

void ZkNetworkController::cancelRequest_Delegate(
    const std::shared_ptr<ZkNetEvent>& /*event*/,
    const std::shared_ptr<ZkNetworkListener>& listener) {
    auto self = getInstance();
    self->managerSSL_->removeNetResponseListener_WithEventId(listener.get(), 0);
    self->managerTCP_->removeNetResponseListener_WithEventId(listener.get(), 0);
    self->removeForwarders(listener.get(), 0);
}

void ZkNetworkController::addNetworkListener(const std::shared_ptr<ZkNetworkListener>&) {
    // Answers find their listener through the pending requests.
}

void ZkNetworkController::removeNetworkListener(const ZkNetworkListener* listener) {
    // Pages call this from their destructors: without a controller nothing is pending, and none
    // is made for the occasion.
    auto self = existing();
    if (!self) return;
    self->managerTCP_->removeNetResponseListener(listener);
    self->managerSSL_->removeNetResponseListener(listener);
    self->removeForwarders(listener, std::nullopt);
}

// ---- Pushes ------------------------------------------------------------------------------------
// The push manager is one for the process; the pass-through asks for it at the call, so that a
// page never reaches one that has been replaced.

void ZkNetworkController::registerAutoPush(const std::shared_ptr<ZkAutoPushDelegate>& page) {
    registerAutoPush_pushType(page, kDefaultPushType);
}

void ZkNetworkController::registerAutoPush_pushType(const std::shared_ptr<ZkAutoPushDelegate>& page,
                                                    int pushType) {
    if (!page) return;
    ZkAutoPushManager::shareInstance()->registerWithDelegate_pushType(page, pushType);
}

void ZkNetworkController::unregisterAutoPush(const std::shared_ptr<ZkAutoPushDelegate>& page) {
    unregisterAutoPush_pushType(page.get(), kDefaultPushType);
}

void ZkNetworkController::unregisterAutoPush(const ZkAutoPushDelegate* page) {
    unregisterAutoPush_pushType(page, kDefaultPushType);
}

void ZkNetworkController::unregisterAutoPush_pushType(
    const std::shared_ptr<ZkAutoPushDelegate>& page, int pushType) {
    unregisterAutoPush_pushType(page.get(), pushType);
}

void ZkNetworkController::unregisterAutoPush_pushType(const ZkAutoPushDelegate* page,
                                                      int pushType) {
    if (!page) return;
    ZkAutoPushManager::shareInstance()->unregisterWithDelegate_pushType(page, pushType);
}

void ZkNetworkController::forceSendAutoPushRequest() {
    ZkAutoPushManager::shareInstance()->forceToSendRequest();
}

void ZkNetworkController::removeAllPush() {
    ZkAutoPushManager::shareInstance()->removeAllPush();
}

void ZkNetworkController::addAutoPushListener(const std::shared_ptr<ZkNetworkListener>& listener) {
    getInstance()->managerTCP_->addPushNetworkListener(listener);
}

void ZkNetworkController::removeAutoPushListener(
    const std::shared_ptr<ZkNetworkListener>& listener) {
    getInstance()->managerTCP_->removePushNetworkListener(listener);
}

// ---- Traffic, step, availability ---------------------------------------------------------------

uint32_t ZkNetworkController::getNetWorkTraffic() {
    getInstance();
    int64_t bytes = ZkNetworkManager::getNetworkTraffic();
    return static_cast<uint32_t>(std::clamp<int64_t>(bytes / 1024, 0, UINT32_MAX));
}

void ZkNetworkController::clearNetWorkTraffic() {
    getInstance();
    // One counter for the process: the TCP manager's clear and the TLS manager's are the same.
    ZkNetworkManager::clearNetworkTraffic();
}

void ZkNetworkController::saveNetWorkTraffic() {
    int64_t total = getNetWorkTraffic();
    if (auto history = ZkConfigration::readConfigIntegerWithKey(kKeyTrafficHistory)) {
        total += *history;
    }
    ZkConfigration::writeConfigWithKey_WithValue(kKeyTrafficHistory, std::to_string(total));
    clearNetWorkTraffic();
}

void ZkNetworkController::setNetworkStep(int32_t step) {
    getInstance()->step_ = step;
}

int32_t ZkNetworkController::getNetworkStep() {
    return getInstance()->step_;
}

bool ZkNetworkController::isNetWorkAvailable() {
    return getInstance()->TCPConnected_;
}

bool ZkNetworkController::isSSLNetWorkAvailableLocal() {
    return getInstance()->SSLConnected_;
}

bool ZkNetworkController::isPhyNetWorkUseable() {
    // The current site's host: its setting, else the address the controller was given. The
    // monitor answers from the state of the networks and resolves nothing.
    std::string host;
    if (auto site = ZkConfigration::readConfigTextWithKey(kKeySiteCurrent)) {
        host = ZkNetworkAddr::initWithString(*site)->addr();
    }
    if (host.empty()) {
        if (auto current = address()) host = current->addr();
    }
    if (host.empty()) return false;
    auto status =
        pf::net::Reachability::reachabilityWithHostName(host)->currentReachabilityStatus();
    return status == pf::net::Reachability::ReachableViaWiFi ||
           status == pf::net::Reachability::ReachableViaWWAN;
}

// ---- Connection events -------------------------------------------------------------------------

void ZkNetworkController::tellStatus(uint32_t number) {
    if (step_ != 1) return;
    auto message = ZkMessage::create(number);
    message->sender = weak_from_this();
    // The status view lives on the main thread; a close reported from a worker goes there.
    pf::RunLoop::performOnMain([message] { ZkMessageCenter::notifyMessage(message); });
}

std::optional<bool> ZkNetworkController::isSSLManager(const ZkNetworkManager& sender) const {
    if (&sender == managerSSL_.get()) return true;
    if (&sender == managerTCP_.get()) return false;
    return std::nullopt;  // a manager of somebody else's
}

void ZkNetworkController::setMark(bool ssl, bool up, bool tellAlways) {
    const bool was = (ssl ? SSLConnected_ : TCPConnected_).exchange(up);
    if (tellAlways || was != up) {
        tellStatus(up ? (ssl ? kMsgSSLConnected : kMsgTCPConnected)
                      : (ssl ? kMsgSSLDisconnected : kMsgTCPDisconnected));
    }
}

void ZkNetworkController::onConnect_sender(bool /*connected*/, ZkNetworkManager& sender) {
    if (auto ssl = isSSLManager(sender)) setMark(*ssl, true, false);
}

void ZkNetworkController::onConnectFail(ZkNetworkManager& sender) {
    // A failed attempt is told even when the mark was down already.
    if (auto ssl = isSSLManager(sender)) setMark(*ssl, false, true);
}

void ZkNetworkController::onClose(ZkNetworkManager& sender) {
    if (auto ssl = isSSLManager(sender)) setMark(*ssl, false, false);
}

void ZkNetworkController::onRefused(ZkNetworkManager& sender) {
    // Down before the close is told, which then changes nothing and tells no loss: the status
    // view would only meet the refusal again, and the request that made the connection has
    // heard why.
    if (auto ssl = isSSLManager(sender)) (*ssl ? SSLConnected_ : TCPConnected_) = false;
}

void ZkNetworkController::onStatusChange_sender(int status, ZkNetworkManager& sender) {
    auto ssl = isSSLManager(sender);
    if (!ssl) return;
    networkStatus_ = status;
    if (status == 0) setMark(*ssl, false, false);
}

// ---- Trade preparation and kinds ---------------------------------------------------------------

bool ZkNetworkController::isTradeFunctionId(const ZkNetEvent& event) {
    return std::binary_search(kTradeFunctionIds.begin(), kTradeFunctionIds.end(),
                              event.getFunctionId());
}

namespace {

// The trade counters: the stock (103), futures (111) and credit (112) counters.
constexpr int32_t kTradeCounters[] = {103, 111, 112};
// Carried over the TLS connection beside the counters, but no counter of a session.
constexpr int32_t kTlsOnlySubSystem = 114;

}  // namespace

bool ZkNetworkController::isTradeSystemNo(int32_t subSystemNo) {
    return std::find(std::begin(kTradeCounters), std::end(kTradeCounters), subSystemNo) !=
           std::end(kTradeCounters);
}

bool ZkNetworkController::isCarriedOverTls(int32_t subSystemNo) {
    return isTradeSystemNo(subSystemNo) || subSystemNo == kTlsOnlySubSystem;
}

bool ZkNetworkController::isTradeSystemNo(const ZkNetEvent& event) {
    return isTradeSystemNo(event.getSubSystemNo());
}

int ZkNetworkController::clsLevel_level(const std::string& kind) {
    int level = 0;
    for (std::string k = kind; !k.empty() && k != kRootKind && level < kMaxKindDepth; ++level) {
        k = baseKindOf(k);
    }
    return level;
}

bool ZkNetworkController::isSuper_other(const std::string& kind, const std::string& other) {
    std::string k = kind;
    for (int steps = 0; k != other && k != kRootKind && !k.empty() && steps < kMaxKindDepth;
         ++steps) {
        k = baseKindOf(k);
    }
    return k == other;
}

std::optional<std::string> ZkNetworkController::relativeClass_other(const std::string& kind,
                                                                    const std::string& other) {
    int a = clsLevel_level(kind);
    int b = clsLevel_level(other);
    if (a == b) return std::nullopt;
    const std::string& deeper = a > b ? kind : other;
    const std::string& shallower = a > b ? other : kind;
    if (isSuper_other(deeper, shallower)) return shallower;
    return std::nullopt;
}

namespace {

// With the registry's lock held. Only entered kinds that use the same handler count: an entry
// of a related kind with a handler of its own would send the new kind's answers to the wrong
// place.
bool enterRelated(std::vector<std::pair<std::string, std::string>>& entries,
                  const std::string& kind) {
    const std::string handler = ZkNetworkListener::handlerKindOf(kind);
    const std::pair<std::string, std::string>* sameHandler = nullptr;
    for (const auto& entry : entries) {
        if (entry.second != handler) continue;
        if (ZkNetworkController::relativeClass_other(entry.first, kind)) {
            entries.emplace_back(kind, entry.second);
            return true;
        }
        if (!sameHandler) sameHandler = &entry;
    }
    if (!sameHandler) return false;
    std::string recorded = sameHandler->second;
    entries.emplace_back(kind, recorded);
    return true;
}

}  // namespace

bool ZkNetworkController::findAndSetMethodRelatived_forClass(const std::string& kind) {
    std::lock_guard guard(registry().lock);
    for (const auto& entry : registry().entries) {
        if (entry.first == kind) return true;
    }
    return enterRelated(registry().entries, kind);
}

std::vector<std::pair<std::string, std::string>> ZkNetworkController::netResponseImplementations() {
    std::lock_guard guard(registry().lock);
    return registry().entries;
}

bool ZkNetworkController::isInterceptedKind(const std::string& kind) {
    const std::string handler = handlerKindOf(kind);
    std::lock_guard guard(registry().lock);
    return std::any_of(registry().entries.begin(), registry().entries.end(),
                       [&](const auto& e) { return e.first == kind || e.second == handler; });
}

void ZkNetworkController::theTradeRequestMethod_Delegate(
    const std::shared_ptr<ZkNetEvent>& event, const std::shared_ptr<ZkNetworkListener>& listener) {
    if (!event || !isTradeSystemNo(*event)) return;
    event->setToken(nonEmptyText(kKeyTradeToken));
    event->setMarkIdValue(nonEmptyText(kKeyMarkId));
    if (!listener) return;

    const std::string kind = listener->netListenerKind();
    const std::string handler = handlerKindOf(kind);
    std::lock_guard guard(registry().lock);
    auto& entries = registry().entries;
    bool wrapped = false;
    for (const auto& entry : entries) {
        if (entry.first == kind) return;  // a kind is entered once
        if (entry.second == handler) wrapped = true;
    }
    // A handler already wrapped for a related kind keeps the former handler that was recorded.
    if (wrapped && enterRelated(entries, kind)) return;
    entries.emplace_back(kind, handler);
}

// ---- The interceptor ---------------------------------------------------------------------------

void ZkNetworkController::setTradeSessionHooksForTesting(std::optional<TradeSessionHooks> hooks) {
    std::lock_guard guard(hooksLock());
    testHooks() = std::move(hooks);
}

bool ZkNetworkController::onNetResponse(const std::shared_ptr<ZkNetEvent>& /*event*/) {
    // The controller sends nothing with itself as listener.
    return false;
}

bool ZkNetworkController::onNetResponse(const std::shared_ptr<ZkNetEvent>& event,
                                        ZkNetworkListener& listener, const RequestOrigin& origin) {
    if (!event) return listener.onNetResponse(event);
    // Only the answers to a trade request sent over the TLS connection speak for the session: a
    // quote or access answer must not replace the token or end the session. The request decides,
    // since the counters need not echo the sub-system in their answers.
    bool fromTradeCounter = origin.overSSL && isTradeSystemNo(origin.subSystemNo);
    if (fromTradeCounter) {
        std::string token = event->getToken();
        if (!token.empty()) ZkConfigration::writeRtMemoryWithKey_WithValue(kKeyTradeToken, token);
    }
    if (event->getReturnCode() == 1 && event->getErrorInfo() == kTextTimeOut &&
        isTradeFunctionId(*event)) {
        // An order's own listener tells its outcome and frees its page.
        if (listener.tellsOrderOutcome()) return listener.onNetResponse(event);
        pf::RunLoop::main().post([] {
            pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
                kTimeOutTitle, kTimeOutMessage, {}, kTimeOutButton, {})
                ->show();
        });
        return true;
    }
    if (!fromTradeCounter || event->getErrorNO() != kErrorSessionInvalid) {
        return listener.onNetResponse(event);
    }
    // The session and the pages it opens belong to the main thread.
    std::weak_ptr<ZkNetworkController> weak =
        std::static_pointer_cast<ZkNetworkController>(shared_from_this());
    pf::RunLoop::performOnMain([weak] {
        if (auto self = weak.lock()) self->sessionInvalid();
    });
    // An order refused for the ended session was not placed: its listener says so once the login
    // page is back.
    if (listener.tellsOrderOutcome()) {
        std::weak_ptr<ZkNetworkListener> order;
        if (auto* object = dynamic_cast<pf::Object*>(&listener))
            order = std::dynamic_pointer_cast<ZkNetworkListener>(object->shared_from_this());
        pf::RunLoop::performOnMain([order, event] {
            if (auto listener = order.lock()) listener->onNetResponse(event);
        });
    }
    return true;
}

void ZkNetworkController::sessionInvalid() {
    TradeSessionHooks hooks;
    {
        std::lock_guard guard(hooksLock());
        hooks = testHooks() ? *testHooks() : defaultHooks();
    }
    // The login comes back on the counter whose session ended: its type is read before the
    // logout, which resets it.
    const int32_t type = hooks.currentTradeType();
    hooks.tradeLogoutAllAccount();
    const char* target = kTargetStockHome;
    const char* account = kAccountStock;
    if (type == ZkTradeConfigration::kTradeTypeMargin) {
        target = kTargetMarginHome;
        account = kAccountMargin;
    } else if (type == ZkTradeConfigration::kTradeTypeFutures) {
        target = kTargetFuturesHome;
        account = kAccountFutures;
    }
    auto message = ZkMessage::create(ZkTradeConfigration::kMsgLoginAgain);
    auto page = hooks.createTargetPage(target, kTargetComponentId);
    if (page) message->params()["targetpage"] = pf::Value(page);
    message->params()["tradeaccount"] = account;
    hooks.distributeTradeMessage(message);
}
