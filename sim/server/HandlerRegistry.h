#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "sim/server/Request.h"

namespace sim {

using Handler = std::function<Answer(const Request&)>;

// The handlers by sub-system and function id. Registering may happen from any thread while the
// server runs; handlers themselves run on the server's thread, one request at a time.
class HandlerRegistry {
public:
    // Replaces any handler already registered for the pair.
    void on(int32_t subSystemNo, int32_t functionId, Handler handler);
    // A handler for a function id whatever the sub-system (the connect authentication and the
    // keep-alive arrive with sub-system 0, or none). A handler for the exact pair wins.
    void onAnySubSystem(int32_t functionId, Handler handler);
    void remove(int32_t subSystemNo, int32_t functionId);
    // A copy of the handler for the pair, or nothing.
    std::optional<Handler> find(int32_t subSystemNo, int32_t functionId) const;

private:
    static constexpr int32_t kAny = INT32_MIN;
    mutable std::mutex mutex_;
    std::map<std::pair<int32_t, int32_t>, Handler> handlers_;
};

}  // namespace sim
