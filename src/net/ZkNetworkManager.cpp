#include "net/ZkNetworkManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "net/ZkByteData.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkConnectionManager.h"
#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Timer.h"
#include "platform/net/Reachability.h"

namespace {

std::atomic<int64_t>& trafficCounter() {
    static std::atomic<int64_t> counter{0};
    return counter;
}

int64_t wholeSecondsNow() {
    return static_cast<int64_t>(std::floor(pf::Clock::current().now()));
}

constexpr int32_t kFunctionAuthentication = 32;
constexpr int32_t kFunctionKeepAlive = 33;

// Hands an event to a listener on the main thread; strong keeps it alive until then.
void tellOnMain(std::shared_ptr<ZkNetworkListener> strong, std::weak_ptr<ZkNetworkListener> weak,
                std::shared_ptr<ZkNetEvent> event) {
    // A listener that is not retained is handed over weakly: released meanwhile, it is skipped.
    pf::RunLoop::main().post(
        [strong = std::move(strong), weak = std::move(weak), event = std::move(event)] {
            if (auto listener = weak.lock()) listener->onNetResponse(event);
        });
}

}  // namespace

// ---- Creating ----------------------------------------------------------------------------------

ZkNetworkManager::ZkNetworkManager() {
    startTimerThread();
}

ZkNetworkManager::~ZkNetworkManager() {
    {
        std::lock_guard guard(timerCondition_);
        stopTimer_ = true;
        timerCondition_.broadcast();
    }
    if (timerThread_.joinable()) timerThread_.join();
    if (reachability_) reachability_->stopNotifier();
    // Its deadlines may sit on another thread's loop, which would keep them until they fire.
    stopDeadlines();
}

std::shared_ptr<ZkNetworkManager> ZkNetworkManager::init() {
    return std::make_shared<ZkNetworkManager>();
}

std::shared_ptr<ZkNetworkManager> ZkNetworkManager::initWithNoRetainListener() {
    auto manager = init();
    manager->retainListeners_ = false;
    return manager;
}

std::shared_ptr<ZkNetworkManager> ZkNetworkManager::initWithType(int type) {
    auto manager = init();
    manager->linkType_ = type;
    return manager;
}

std::shared_ptr<ZkNetworkManager> ZkNetworkManager::self() {
    return std::static_pointer_cast<ZkNetworkManager>(shared_from_this());
}

const ZkNetworkListener* ZkNetworkManager::InnerListener::address() const {
    if (strong) return strong.get();
    // A released listener keeps its address only for comparison; it is never called.
    auto locked = weak.lock();
    return locked.get();
}

// ---- Settings ----------------------------------------------------------------------------------

void ZkNetworkManager::setStatusdelegate(std::shared_ptr<ZkNetworkStatus> delegate) {
    std::lock_guard guard(fieldsLock_);
    statusDelegate_ = std::move(delegate);
}

std::shared_ptr<ZkNetworkStatus> ZkNetworkManager::statusdelegate() const {
    std::lock_guard guard(fieldsLock_);
    return statusDelegate_;
}

std::string ZkNetworkManager::linkHost() const {
    std::lock_guard guard(fieldsLock_);
    return linkHost_;
}

void ZkNetworkManager::setLinkHost(const std::string& host) {
    std::lock_guard guard(fieldsLock_);
    linkHost_ = host;
}

std::string ZkNetworkManager::linkPort() const {
    std::lock_guard guard(fieldsLock_);
    return linkPort_;
}

void ZkNetworkManager::setLinkPort(const std::string& port) {
    std::lock_guard guard(fieldsLock_);
    linkPort_ = port;
}

void ZkNetworkManager::setCertificateFromResource_ofType_withPassWrod(const std::string& name,
                                                                      const std::string& type,
                                                                      const std::string& password) {
    std::lock_guard guard(fieldsLock_);
    certificate_ = CertificateSource{true, name, type, password};
}

void ZkNetworkManager::setCertificateFilePath_withPassWord(const std::string& path,
                                                           const std::string& password) {
    std::lock_guard guard(fieldsLock_);
    certificate_ = CertificateSource{false, path, "", password};
}

std::shared_ptr<ZkNetworkConnection> ZkNetworkManager::connection() const {
    std::lock_guard guard(fieldsLock_);
    return connection_;
}

void ZkNetworkManager::setConnectionForTesting(std::shared_ptr<ZkNetworkConnection> connection) {
    connection->setDelegate(self());
    std::lock_guard guard(fieldsLock_);
    connection_ = std::move(connection);
}

size_t ZkNetworkManager::pendingCountForTesting() const {
    std::lock_guard guard(pendingLock_);
    return pending_.size();
}

std::vector<ZkNetworkManager::PendingRequest> ZkNetworkManager::pendingRequestsForTesting() const {
    // Due only once the check's turn has come: until the clock reaches it, it waits too.
    const bool checkDue = pf::Clock::current().now() >= nextCheck_;
    const int64_t now = wholeSecondsNow();
    std::lock_guard guard(pendingLock_);
    std::vector<PendingRequest> out;
    for (const InnerListener& e : pending_)
        out.push_back({e.subSystemNo, e.functionId, e.eventId, checkDue && expired(e, now)});
    return out;
}

bool ZkNetworkManager::watchesFrameForTesting() const {
    std::lock_guard guard(deadlineLock_);
    return frameDeadline_ != nullptr;
}

bool ZkNetworkManager::awaitsKeepAliveForTesting() const {
    std::lock_guard guard(deadlineLock_);
    return keepAliveDeadline_ != nullptr;
}

void ZkNetworkManager::tellStatusChange(int status) {
    if (auto delegate = statusdelegate()) delegate->onStatusChange_sender(status, *this);
}

// ---- Connecting --------------------------------------------------------------------------------

void ZkNetworkManager::watchAvailability(const std::string& host) {
    auto reachability = pf::net::Reachability::reachabilityWithHostName(host);
    std::weak_ptr<ZkNetworkManager> weak = self();
    reachability->startNotifier([weak](pf::net::Reachability::Status status) {
        if (auto manager = weak.lock()) manager->availabilityChanged(status);
    });
    std::shared_ptr<pf::net::Reachability> old;
    {
        std::lock_guard guard(fieldsLock_);
        old = std::exchange(reachability_, reachability);
    }
    if (old) old->stopNotifier();
    availability_ = reachability->currentReachabilityStatus();
}

bool ZkNetworkManager::establishConnect_host_port(int type, const std::string& host,
                                                  const std::string& port) {
    if (host.empty() || port.empty()) return false;
    watchAvailability(host);
    if (availability_ == 0) tellStatusChange(0);
    {
        std::lock_guard guard(fieldsLock_);
        linkType_ = type;
        linkHost_ = host;
        linkPort_ = port;
    }
    if (availability_ == 0) return false;

    std::shared_ptr<ZkNetworkConnection> stale;
    std::shared_ptr<ZkNetworkConnection> connection;
    std::optional<CertificateSource> certificate;
    {
        std::lock_guard guard(fieldsLock_);
        if (!connection_ || connection_->type() != type) {
            stale = std::move(connection_);
            connection_ =
                ZkNetworkConnectionManager::connectionManager()->getConnectionWithType(type);
            if (connection_) connection_->setDelegate(self());
        }
        connection = connection_;
        certificate = certificate_;
    }
    if (stale) stale->closeConnection();
    connected_ = false;
    if (!connection) return false;
    if (type == ZkNetworkConnection::kTypeHttps || type == ZkNetworkConnection::kTypeSSL) {
        if (!certificate) return false;
        // Without an identity TLS still runs, without a client certificate.
        if (certificate->fromResource) {
            connection->setCertificateFromResource_ofType_withPassWrod(
                certificate->nameOrPath, certificate->type, certificate->password);
        } else {
            connection->setCertificateFilePath_withPassWord(certificate->nameOrPath,
                                                            certificate->password);
        }
    }
    return openOnce();
}

bool ZkNetworkManager::openOnce() {
    auto connection = this->connection();
    if (!connection) return false;
    stopDeadlines();
    probeOnItsWay_ = false;
    refused_ = false;
    {
        std::lock_guard guard(closeLock_);
        ++opens_;
    }
    bool opened = connection->openConnection_host_port(linkType_, linkHost(), linkPort());
    if (opened) connected_ = true;
    return opened;
}

bool ZkNetworkManager::establishConnect() {
    return false;
}

bool ZkNetworkManager::establishReConnect() {
    reconnecting_ = true;
    bool opened = false;
    for (int attempt = 0; attempt < retryTimes_ && !opened; ++attempt) opened = openOnce();
    if (!opened) {
        if (auto delegate = statusdelegate()) delegate->onConnectFail(*this);
    }
    reconnecting_ = false;
    return opened;
}

void ZkNetworkManager::terminateConnect() {
    connected_ = false;
    stopDeadlines();
    auto connection = this->connection();
    std::weak_ptr<ZkNetworkManager> weak = self();
    uint64_t opens;
    {
        std::lock_guard guard(closeLock_);
        opens = opens_;
    }
    // Closing may wait for the connection's thread; the caller does not. An open made since
    // replaced the streams itself, and this close would only take the new ones away.
    std::thread([connection, weak, opens] {
        auto manager = weak.lock();
        if (!manager) {
            if (connection) connection->closeConnection();
            return;
        }
        std::lock_guard guard(manager->closeLock_);
        if (manager->opens_ != opens) return;
        if (connection) connection->closeConnection();
        if (auto delegate = manager->statusdelegate()) delegate->onClose(*manager);
    }).detach();
}

void ZkNetworkManager::availabilityChanged(int status) {
    if (status == availability_) return;
    tellStatusChange(status);
    if (connected_) terminateConnect();
    bool reconnect = !connected_ && status != 0 && !manualRetry_;
    availability_ = status;
    if (reconnect) establishReConnect();
}

// ---- Listeners ---------------------------------------------------------------------------------

bool ZkNetworkManager::addPushNetworkListener(std::shared_ptr<ZkNetworkListener> listener) {
    if (!listener) return false;
    // The list may reach one more than the maximum, as it always has.
    if (static_cast<int>(pushListeners_->size()) > maxListeners_) return false;
    auto listeners = std::make_shared<PushListeners>(*pushListeners_);
    listeners->push_back(std::move(listener));
    pushListeners_ = std::move(listeners);
    return true;
}

void ZkNetworkManager::removePushNetworkListener(
    const std::shared_ptr<ZkNetworkListener>& listener) {
    auto listeners = std::make_shared<PushListeners>(*pushListeners_);
    std::erase(*listeners, listener);
    pushListeners_ = std::move(listeners);
}

void ZkNetworkManager::removeNetResponseListener(const ZkNetworkListener* listener) {
    std::lock_guard guard(pendingLock_);
    pending_.remove_if([&](const InnerListener& entry) {
        // Entries whose listener is gone are of nobody; they go too.
        const ZkNetworkListener* address = entry.address();
        return address == listener || address == nullptr;
    });
}

void ZkNetworkManager::removeNetResponseListener_WithEventId(const ZkNetworkListener* listener,
                                                             int32_t eventId) {
    std::lock_guard guard(pendingLock_);
    for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
        if (it->eventId == eventId && it->address() == listener) {
            pending_.erase(std::next(it).base());
            return;
        }
    }
}

// ---- Sending -----------------------------------------------------------------------------------

bool ZkNetworkManager::isNoAnswer(const ZkNetEvent& event) {
    return event.getErrorNO() == kErrorTimeOut || event.getErrorNO() == kErrorUnreachable;
}

std::shared_ptr<ZkNetEvent> ZkNetworkManager::errorEvent(int errorNo, const char* text,
                                                         int32_t eventId, int32_t senderId) {
    auto event = ZkNetEvent::init();
    event->setRetunCode(1);
    event->setErrorNO(errorNo);
    event->setErrorInfo(text);
    event->setEventID(eventId);
    if (senderId != 0) event->setSenderId(senderId);
    return event;
}

bool ZkNetworkManager::preSendJudgement(const std::shared_ptr<ZkNetworkListener>& listener,
                                        const ZkNetEvent* event) {
    // The status as the system sees it now; a change not yet told still counts.
    std::shared_ptr<pf::net::Reachability> reachability;
    {
        std::lock_guard guard(fieldsLock_);
        reachability = reachability_;
    }
    int availability =
        reachability ? reachability->currentReachabilityStatus() : availability_.load();
    if (availability != 0) {
        if (!connected_) {
            if (manualRetry_) {
                tellStatusChange(availability);
            } else {
                establishReConnect();
            }
        }
        return connected_;
    }
    if (connected_) onNetEvent(ZkNetworkConnection::kEventUnreachable);
    // The request is not sent: its listener hears so at once rather than never.
    if (listener) {
        listener->onNetResponse(errorEvent(kErrorUnreachable, kTextUnreachable,
                                           event ? event->getEventID() : 0,
                                           event ? event->getSenderId() : 0));
    }
    return false;
}

bool ZkNetworkManager::refusedStill() const {
    return refused_ && !connected_;
}

void ZkNetworkManager::tellRefused(const ZkNetEvent& event,
                                   const std::shared_ptr<ZkNetworkListener>& listener) {
    if (!listener) return;
    tellOnMain(retainListeners_ ? listener : nullptr, listener,
               errorEvent(kErrorTimeOut, kTextRefused, event.getEventID(), event.getSenderId()));
}

void ZkNetworkManager::postEvent_Delegate(const std::shared_ptr<ZkNetEvent>& event,
                                          const std::shared_ptr<ZkNetworkListener>& listener) {
    if (!event) return;
    // A connection its server refused stays so until it is made again: a request meant for it
    // hears why, on the main thread as a time-out would, rather than waiting for nothing or
    // making the refused attempt again.
    if (refusedStill()) {
        tellRefused(*event, listener);
        return;
    }
    if (!preSendJudgement(listener, event.get())) return;
    if (resetting_) {
        // The connection is being reset after bad data: the request cannot go out now.
        if (listener) {
            listener->onNetResponse(
                errorEvent(kErrorTimeOut, kTextBadData, event->getEventID(), event->getSenderId()));
        }
        return;
    }
    InnerListener entry;
    if (retainListeners_) {
        entry.strong = listener;
    } else {
        entry.weak = listener;
    }
    entry.eventId = event->getEventID();
    entry.senderId = event->getSenderId();
    entry.subSystemNo = event->getSubSystemNo();
    entry.functionId = event->getFunctionId();
    entry.sendTime = wholeSecondsNow();
    entry.timeOut = event->getTimeOut() / 1000;
    {
        std::lock_guard guard(pendingLock_);
        pending_.push_back(std::move(entry));
    }
    ZkByteData frame = event->pack();
    if (frame.getDatalen() == 0) return;
    if (auto connection = this->connection()) {
        connection->send_length(frame.data(), static_cast<size_t>(frame.getDatalen()));
        trafficCounter() += frame.getDatalen();
    }
}

void ZkNetworkManager::postEvent(const std::shared_ptr<ZkNetEvent>& event) {
    if (!event) return;
    if (!preSendJudgement(nullptr, nullptr)) return;
    ZkByteData frame = event->pack();
    if (frame.getDatalen() == 0) return;
    if (auto connection = this->connection()) {
        connection->send_length(frame.data(), static_cast<size_t>(frame.getDatalen()));
        trafficCounter() += frame.getDatalen();
    }
}

int64_t ZkNetworkManager::getNetworkTraffic() {
    return trafficCounter();
}

void ZkNetworkManager::clearNetworkTraffic() {
    trafficCounter() = 0;
}

// ---- Time-outs ---------------------------------------------------------------------------------

void ZkNetworkManager::startTimerThread() {
    // The deadlines step on the clock from here, so a clock moved before the thread first waits
    // still counts.
    double next = pf::Clock::current().now() + 0.1;
    nextCheck_ = next;
    timerThread_ = std::thread([this, next]() mutable {
        for (;;) {
            {
                std::lock_guard guard(timerCondition_);
                if (stopTimer_) return;
                timerCondition_.waitUntil(next);
                if (stopTimer_) return;
            }
            double now = pf::Clock::current().now();
            next = std::max(next + 0.1, now);
            checkTimeOuts();
            nextCheck_ = next;
        }
    });
}

int64_t ZkNetworkManager::waitOf(const InnerListener& entry) const {
    return entry.timeOut > 0 ? static_cast<int64_t>(entry.timeOut) : timeOut_ / 1000;
}

bool ZkNetworkManager::expired(const InnerListener& entry, int64_t now) const {
    return now - entry.sendTime >= waitOf(entry);
}

void ZkNetworkManager::checkTimeOuts() {
    int64_t now = wholeSecondsNow();
    // Counted as the waits are, in whole seconds; nothing ever received is long ago.
    const double received = lastReceived_;
    const int64_t quietFor = std::isfinite(received)
                                 ? now - static_cast<int64_t>(std::floor(received))
                                 : std::numeric_limits<int64_t>::max();
    bool suspect = false;
    {
        std::lock_guard guard(pendingLock_);
        for (auto it = pending_.end(); it != pending_.begin();) {
            --it;
            if (!expired(*it, now)) continue;
            // Unanswered, and nothing at all came in for as long as it waited: the answers that
            // arrive just after a request went out were on their way before it.
            if (quietFor >= waitOf(*it)) suspect = true;
            auto event = errorEvent(kErrorTimeOut, kTextNoAnswer, it->eventId, it->senderId);
            tellOnMain(it->strong, it->strong ? it->strong : it->weak, event);
            it = pending_.erase(it);
        }
    }
    // The connection in doubt is asked at once whether it still answers; the keep-alive's own
    // deadline then decides. One asked already is not asked again.
    if (!suspect || !connected_ || resetting_) return;
    {
        std::lock_guard guard(deadlineLock_);
        if (keepAliveDeadline_) return;
    }
    if (probeOnItsWay_.exchange(true)) return;
    if (auto connection = this->connection()) connection->sendKeepAliveNow();
}

// ---- Receiving ---------------------------------------------------------------------------------

class ZkNetworkManager::PushRead {
public:
    PushRead() = default;
    PushRead(const PushRead&) = delete;
    PushRead& operator=(const PushRead&) = delete;
    // However the read ends, a listener told that its pushes began hears that they ended.
    ~PushRead() {
        if (!told_) return;
        for (const auto& listener : *told_) listener->onPushReadEnded();
    }
    // Before the read's first push, to the listeners of when it came.
    void begin(const std::shared_ptr<const PushListeners>& listeners) {
        if (told_) return;
        told_ = listeners;
        for (const auto& listener : *told_) listener->onPushReadBegan();
    }

private:
    std::shared_ptr<const PushListeners> told_;
};

void ZkNetworkManager::onNetRecv_withHead(const pf::Bytes& data, int /*withHead*/) {
    if (!data.empty()) lastReceived_ = pf::Clock::current().now();
    PushRead pushRead;
    trafficCounter() += static_cast<int64_t>(data.size());
    buffer_.insert(buffer_.end(), data.begin(), data.end());
    bool taken = false;
    while (buffer_.size() - bufferOffset_ >= 4) {
        const uint8_t* head = buffer_.data() + bufferOffset_;
        int32_t length = ZkNetEvent::checkHeadAvailable(head, 4);
        if (length <= 0 || length > kMaxFrameBody) {
            handleBadData();
            return;
        }
        size_t frameSize = static_cast<size_t>(length) + 4;
        if (buffer_.size() - bufferOffset_ < frameSize) break;
        // The event is read in place; it keeps copies of what it needs.
        auto event = ZkNetEvent::initWithDataStream_WithHead(
            std::string_view(reinterpret_cast<const char*>(head), frameSize), true);
        bufferOffset_ += frameSize;
        // The frame that was awaited is complete; a frame begun after it has its own deadline.
        if (!std::exchange(taken, true)) stopDeadline(frameDeadline_);
        bool drained = bufferOffset_ == buffer_.size();
        if (drained) {
            if (buffer_.capacity() > static_cast<size_t>(kShrinkAbove)) pf::Bytes().swap(buffer_);
            buffer_.clear();
            bufferOffset_ = 0;
        }
        // The header was sound, so the next frame starts where it says: a message that does not
        // read whole spoils only its own answer, and nothing of it is taken for data.
        if (event->readError()) {
            failAnswer(*event);
        } else {
            dispatch(event, pushRead);
        }
        if (drained) return;
    }
    compactBuffer();
    // A frame begun has the limit from its first bytes on, so a server that trickles it, or
    // announces more than it sends, does not hold the connection.
    if (buffer_.size() > bufferOffset_) {
        bool watched;
        {
            std::lock_guard guard(deadlineLock_);
            watched = frameDeadline_ != nullptr;
        }
        if (!watched) armDeadline(frameDeadline_);
    }
}

void ZkNetworkManager::compactBuffer() {
    // Frames taken stay in front of a partial one until they are at least as many bytes as are
    // still unread; then they go. A stream whose reads end inside frames never drains, and would
    // otherwise keep every byte it received. What is moved is never more than what is dropped,
    // and after a read the buffer holds at most twice the part of the frame it waits for.
    size_t unread = buffer_.size() - bufferOffset_;
    if (bufferOffset_ == 0 || bufferOffset_ < unread) return;
    if (buffer_.capacity() > static_cast<size_t>(kShrinkAbove) && buffer_.capacity() / 4 > unread) {
        // What a large frame left behind is given back.
        pf::Bytes(buffer_.begin() + static_cast<std::ptrdiff_t>(bufferOffset_), buffer_.end())
            .swap(buffer_);
    } else {
        buffer_.erase(buffer_.begin(),
                      buffer_.begin() + static_cast<std::ptrdiff_t>(bufferOffset_));
    }
    bufferOffset_ = 0;
}

std::optional<ZkNetworkManager::InnerListener> ZkNetworkManager::takePending(
    const ZkNetEvent& answer, bool authentication) {
    const int32_t eventId = answer.getEventID();
    const int32_t subSystemNo = answer.getSubSystemNo();
    const int32_t functionId = answer.getFunctionId();
    auto agrees = [](int32_t asked, int32_t answered) {
        return asked == 0 || answered == 0 || asked == answered;
    };
    std::lock_guard guard(pendingLock_);
    auto match = [&](const InnerListener& e) {
        if (e.eventId != eventId) return false;
        // The connection's authentication is paired by its id alone, from the oldest entry.
        if (authentication) return true;
        return agrees(e.subSystemNo, subSystemNo) && agrees(e.functionId, functionId);
    };
    if (authentication) {
        auto it = std::find_if(pending_.begin(), pending_.end(), match);
        if (it == pending_.end()) return std::nullopt;
        InnerListener entry = std::move(*it);
        pending_.erase(it);
        return entry;
    }
    auto it = std::find_if(pending_.rbegin(), pending_.rend(), match);
    if (it == pending_.rend()) return std::nullopt;
    --it->backCount;
    InnerListener entry = std::move(*it);
    pending_.erase(std::next(it).base());
    return entry;
}

void ZkNetworkManager::failAnswer(const ZkNetEvent& spoilt) {
    int32_t functionId = spoilt.getFunctionId();
    if (functionId == kFunctionKeepAlive) {
        // Spoilt or not, the server answered.
        stopDeadline(keepAliveDeadline_);
        return;
    }
    int32_t eventId = spoilt.getEventID();
    bool authentication = functionId == kFunctionAuthentication;
    // A spoilt push answers nobody's request: the push listeners only ever see whole ones.
    if (eventId == 0 && !authentication) return;
    auto entry = takePending(spoilt, authentication);
    if (!entry) return;
    auto listener = entry->listener();
    if (!listener) return;
    auto failure = errorEvent(kErrorTimeOut, kTextBadAnswer, entry->eventId, entry->senderId);
    listener->onNetResponse(failure);
}

void ZkNetworkManager::dispatch(const std::shared_ptr<ZkNetEvent>& event, PushRead& read) {
    int32_t functionId = event->getFunctionId();
    if (functionId == kFunctionKeepAlive) {
        stopDeadline(keepAliveDeadline_);
        return;
    }
    int32_t eventId = event->getEventID();
    if (functionId == kFunctionAuthentication || eventId != 0) {
        auto entry = takePending(*event, functionId == kFunctionAuthentication);
        if (!entry) return;
        if (auto listener = entry->listener()) listener->onNetResponse(event);
        return;
    }
    // A push: every push listener reads the body from its start. Those of when the push came
    // hear it: one that adds or removes listeners changes the next push's list.
    const std::shared_ptr<const PushListeners> listeners = pushListeners_;
    read.begin(listeners);
    const std::shared_ptr<ZkByteData> body = event->getMessageBody();
    for (const auto& listener : *listeners) {
        listener->onNetResponse(event);
        if (body) body->seek();
    }
}

void ZkNetworkManager::notifyAllPending(int errorNo, const char* text) {
    std::list<InnerListener> taken;
    {
        std::lock_guard guard(pendingLock_);
        taken.swap(pending_);
    }
    for (const InnerListener& entry : taken) {
        if (auto listener = entry.listener()) {
            listener->onNetResponse(errorEvent(errorNo, text, entry.eventId, entry.senderId));
        }
    }
}

void ZkNetworkManager::clearWithError(int errorNo, const char* text) {
    terminateConnect();
    pf::Bytes().swap(buffer_);
    bufferOffset_ = 0;
    notifyAllPending(errorNo, text);
}

// ---- Liveness ----------------------------------------------------------------------------------

double ZkNetworkManager::livenessLimit() const {
    return std::max(1.0, timeOut_ / 1000.0);
}

void ZkNetworkManager::onKeepAliveSent() {
    probeOnItsWay_ = false;
    // The first keep-alive left unanswered counts; later ones do not move its deadline.
    {
        std::lock_guard guard(deadlineLock_);
        if (keepAliveDeadline_) return;
    }
    armDeadline(keepAliveDeadline_);
}

void ZkNetworkManager::armDeadline(std::shared_ptr<pf::Timer>& slot) {
    std::weak_ptr<ZkNetworkManager> weak = self();
    auto timer = pf::Timer::scheduled(livenessLimit(), false, [weak](pf::Timer& fired) {
        auto manager = weak.lock();
        if (!manager) return;
        {
            // Stopped meanwhile (answered, closed, opened again), from whichever thread.
            std::lock_guard guard(manager->deadlineLock_);
            if (manager->frameDeadline_.get() != &fired &&
                manager->keepAliveDeadline_.get() != &fired) {
                return;
            }
        }
        if (!manager->connected_) return;
        // The server stopped speaking: the connection goes as after bad data, and is repaired
        // the same way.
        manager->handleBadData();
    });
    std::shared_ptr<pf::Timer> old;
    {
        std::lock_guard guard(deadlineLock_);
        old = std::exchange(slot, std::move(timer));
    }
    if (old) old->invalidate();
}

void ZkNetworkManager::stopDeadline(std::shared_ptr<pf::Timer>& slot) {
    std::shared_ptr<pf::Timer> old;
    {
        std::lock_guard guard(deadlineLock_);
        old = std::move(slot);
        slot = nullptr;
    }
    if (old) old->invalidate();
}

void ZkNetworkManager::stopDeadlines() {
    stopDeadline(frameDeadline_);
    stopDeadline(keepAliveDeadline_);
}

bool ZkNetworkManager::handleBadData() {
    resetting_ = true;
    clearWithError(kErrorTimeOut, kTextBadData);
    bool reconnected = false;
    if (!manualRetry_) reconnected = establishReConnect();
    resetting_ = false;
    return reconnected;
}

void ZkNetworkManager::onNetEvent(int event) {
    switch (event) {
        case ZkNetworkConnection::kEventOpened:
            connected_ = true;
            if (auto delegate = statusdelegate()) delegate->onConnect_sender(true, *this);
            break;
        case ZkNetworkConnection::kEventHttpFailed:
            if (!handleBadData()) notifyAllPending(kErrorTimeOut, kTextSendFailed);
            break;
        case ZkNetworkConnection::kEventUnreachable:
            clearWithError(kErrorUnreachable, kTextUnreachable);
            tellStatusChange(0);
            break;
        case ZkNetworkConnection::kEventOpenFailed:
            if (!reconnecting_) {
                if (auto delegate = statusdelegate()) delegate->onConnectFail(*this);
            }
            break;
        case ZkNetworkConnection::kEventNotConnected:
            // Lost (the server closed it, or it is gone): the requests waiting on it can no
            // longer be answered, and hear so now rather than at their time-outs.
            clearWithError(kErrorTimeOut, kTextNoAnswer);
            if (!reconnecting_ && !manualRetry_) establishReConnect();
            break;
        case ZkNetworkConnection::kEventOutputError:
            clearWithError(kErrorTimeOut, kTextNoAnswer);
            break;
        case ZkNetworkConnection::kEventRefused:
            // The delegate hears first, so that the close that follows, and any close the
            // requests that failed make, is known for no loss to repair. The requests that waited
            // hear why; the same attempt again meets the same refusal, so the manager does not
            // make it by itself.
            refused_ = true;
            if (auto delegate = statusdelegate()) delegate->onRefused(*this);
            clearWithError(kErrorTimeOut, kTextRefused);
            break;
        default:
            break;
    }
}
