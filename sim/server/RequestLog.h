#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "sim/server/Request.h"

namespace sim {

// One line per request and per refused client, to standard error or to a sink a test installs.
// Secrets never reach a line: passwords, certificates, SMS codes and the session token show as
// "***". Written from the server's thread; the sink may be swapped from any thread.
class RequestLog {
public:
    using Sink = std::function<void(const std::string& line)>;

    // No sink: standard error.
    void setSink(Sink sink);
    void write(const std::string& line);

    // Whether the value of a column or reserved pair of this name is masked.
    static bool isSecret(std::string_view name);
    // The request as a log line's middle: route, envelope, reserved pairs and body cells.
    static std::string describe(const Request& request);

private:
    std::mutex mutex_;
    Sink sink_;
};

}  // namespace sim
