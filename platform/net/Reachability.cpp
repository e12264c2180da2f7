/*
 * Reports whether a host can be reached and tells a listener when that changes. Live watchers sit
 * in one registry, whose mutex also guards the forced status and the watcher fields that other
 * threads read. A network signal or a change of the forced status only queues a recheck on the run
 * loop that started the watch; the recheck compares the status with the last one told and calls
 * the listener if they differ. A generation number makes rechecks queued before a stop or restart
 * do nothing.
 */
#include "platform/net/Reachability.h"

#include <gio/gio.h>

#include <mutex>
#include <set>

#include "platform/base/RunLoop.h"
#include "platform/net/GioSupport.h"

namespace pf::net {

namespace {

class Watcher;

// The live watchers and the forced status, shared by every thread.
struct Registry {
    std::mutex mutex;
    // Plain pointers that own nothing: the constructor adds each one and the destructor removes
    // it, both under the mutex.
    std::set<Watcher*> watchers;
    std::optional<Reachability::Status> forced;
};

// Never destroyed: watchers released while the program exits still unregister.
Registry& registry() {
    static auto* r = new Registry;
    return *r;
}

class Watcher final : public Reachability {
public:
    // loopback_ is computed from host_ after the move, which relies on host_ being declared first.
    explicit Watcher(std::string host) : host_(std::move(host)), loopback_(isLoopbackHost(host_)) {
        // Only an address is asked about by route; a name is never resolved.
        if (!loopback_) address_ = g_inet_address_new_from_string(host_.c_str());
        std::lock_guard lock(registry().mutex);
        registry().watchers.insert(this);
    }

    ~Watcher() override {
        {
            // The block ends the lock before stopNotifier, which takes the same non-recursive
            // mutex.
            std::lock_guard lock(registry().mutex);
            registry().watchers.erase(this);
        }
        stopNotifier();
        if (address_) g_object_unref(address_);
    }

    Status currentReachabilityStatus() const override {
        {
            std::lock_guard lock(registry().mutex);
            if (registry().forced) return *registry().forced;
        }
        if (loopback_) return ReachableViaWiFi;
        GNetworkMonitor* monitor = g_network_monitor_get_default();
        if (address_) {
            // Port 0 will do, since only the route to the address is asked about.
            GSocketAddress* target = g_inet_socket_address_new(address_, 0);
            // The monitor answers an address from its routing table, without traffic.
            bool reachable = g_network_monitor_can_reach(monitor, G_SOCKET_CONNECTABLE(target),
                                                         nullptr, nullptr);
            g_object_unref(target);
            return reachable ? ReachableViaWiFi : NotReachable;
        }
        return g_network_monitor_get_network_available(monitor) ? ReachableViaWiFi : NotReachable;
    }

    void startNotifier(std::function<void(Status)> onChange) override {
        stopNotifier();
        onChange_ = std::move(onChange);
        // The status at the start is the baseline and is not told; the listener hears only of
        // later differences.
        told_ = currentReachabilityStatus();
        {
            std::lock_guard lock(registry().mutex);
            context_ =
                g_main_context_ref(static_cast<GMainContext*>(RunLoop::current().nativeContext()));
        }
        if (loopback_) return;  // only a forced status changes it
        // The monitor signals on the thread that first made it; the check runs on ours.
        auto* weak =
            new std::weak_ptr<Watcher>(std::static_pointer_cast<Watcher>(shared_from_this()));
        // The reference is kept so that stopNotifier disconnects the handler from this same
        // object.
        monitor_ = G_NETWORK_MONITOR(g_object_ref(g_network_monitor_get_default()));
        handler_ = g_signal_connect_data(monitor_, "network-changed", G_CALLBACK(onNetworkChanged),
                                         weak, deleteWeak, static_cast<GConnectFlags>(0));
    }

    void stopNotifier() override {
        if (monitor_) {
            g_signal_handler_disconnect(monitor_, handler_);
            g_clear_object(&monitor_);
            handler_ = 0;
        }
        onChange_ = nullptr;
        std::lock_guard lock(registry().mutex);
        // Outdates rechecks already queued. The first start makes the generation 1 and its
        // rechecks carry 1; a stop makes it 2, so they return without telling anything.
        ++generation_;
        if (context_) {
            g_main_context_unref(context_);
            context_ = nullptr;
        }
    }

    // Called with the registry locked: asks the watching thread to look again.
    void scheduleRecheck() {
        // No context means nobody is watching, so there is no loop to ask.
        if (!context_) return;
        // Never a strong reference here: releasing it could run the destructor under the lock.
        std::weak_ptr<Object> weak = weak_from_this();
        unsigned generation = generation_;
        detail::invokeLater(context_, [weak, generation] {
            if (auto self = std::static_pointer_cast<Watcher>(weak.lock()))
                self->recheck(generation);
        });
    }

private:
    static void onNetworkChanged(GNetworkMonitor*, gboolean, gpointer data) {
        if (auto self = static_cast<std::weak_ptr<Watcher>*>(data)->lock()) {
            // Declared after self, so the mutex is released first. If self is the last reference,
            // the destructor it runs needs that mutex.
            std::lock_guard lock(registry().mutex);
            self->scheduleRecheck();
        }
    }
    static void deleteWeak(gpointer data, GClosure*) {
        delete static_cast<std::weak_ptr<Watcher>*>(data);
    }

    void recheck(unsigned generation) {
        {
            std::lock_guard lock(registry().mutex);
            if (generation != generation_) return;
        }
        if (!onChange_) return;
        Status now = currentReachabilityStatus();
        // Several queued rechecks may collapse into silence: a status that goes from 1 to 0 and
        // back to 1 before the loop runs is not told.
        if (now == told_) return;
        told_ = now;
        // The callback may call stopNotifier, which clears onChange_; the copy keeps the function
        // alive while it runs.
        auto callback = onChange_;
        auto keep = shared_from_this();
        callback(now);
    }

    std::string host_;
    bool loopback_;
    GInetAddress* address_ = nullptr;
    std::function<void(Status)> onChange_;
    GMainContext* context_ = nullptr;
    GNetworkMonitor* monitor_ = nullptr;
    gulong handler_ = 0;
    Status told_ = NotReachable;
    unsigned generation_ = 0;  // with context_, guarded by the registry's lock
};

}  // namespace

std::shared_ptr<Reachability> Reachability::reachabilityWithHostName(const std::string& host) {
    // The watcher has to be owned by a shared_ptr, because startNotifier calls shared_from_this.
    return std::make_shared<Watcher>(host);
}

void Reachability::setForcedStatusForTesting(std::optional<Status> status) {
    // Held through the loop, so no watcher can finish its destructor while its pointer is in use
    // here. scheduleRecheck only queues work, so no listener runs under the lock.
    std::lock_guard lock(registry().mutex);
    registry().forced = status;
    for (Watcher* watcher : registry().watchers) watcher->scheduleRecheck();
}

}  // namespace pf::net

bool pf::net::isLoopbackHost(const std::string& host) {
    if (host == "localhost") return true;
    GInetAddress* address = g_inet_address_new_from_string(host.c_str());
    if (!address) return false;
    bool loopback = g_inet_address_get_is_loopback(address);
    g_object_unref(address);
    return loopback;
}
