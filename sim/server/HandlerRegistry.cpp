/*
 * Maps sub-system and function id to a handler under one mutex, with a reserved sub-system key for
 * handlers that serve a function id under any sub-system.
 */
#include "sim/server/HandlerRegistry.h"

namespace sim {

const char* transportName(Transport transport) {
    switch (transport) {
        case Transport::Tcp:
            return "tcp";
        case Transport::Tls:
            return "tls";
        case Transport::Http:
            return "http";
        case Transport::Https:
            return "https";
    }
    return "?";
}

void HandlerRegistry::on(int32_t subSystemNo, int32_t functionId, Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_[{subSystemNo, functionId}] = std::move(handler);
}

void HandlerRegistry::onAnySubSystem(int32_t functionId, Handler handler) {
    // The lock is taken inside on, so it must not be held here.
    on(kAny, functionId, std::move(handler));
}

void HandlerRegistry::remove(int32_t subSystemNo, int32_t functionId) {
    std::lock_guard lock(mutex_);
    handlers_.erase({subSystemNo, functionId});
}

std::optional<Handler> HandlerRegistry::find(int32_t subSystemNo, int32_t functionId) const {
    std::lock_guard lock(mutex_);
    if (auto it = handlers_.find({subSystemNo, functionId}); it != handlers_.end()) {
        // The copy lets the caller run the handler after the lock is released, even if on or
        // remove changes the entry meanwhile.
        return it->second;
    }
    if (auto it = handlers_.find({kAny, functionId}); it != handlers_.end()) return it->second;
    return std::nullopt;
}

}  // namespace sim
