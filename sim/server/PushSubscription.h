#pragma once

#include <string>
#include <vector>

namespace sim {

// What one connection of the framed ports gets pushed: the codes it subscribed, as it sent them.
struct PushSubscription {
    std::vector<std::string> realtime;     // function 101
    std::vector<std::string> capitalFlow;  // function 105
};

}  // namespace sim
