#pragma once

#include <memory>
#include <vector>

#include "net/ZkNetEvent.h"
#include "net/ZkNetworkListener.h"

namespace zktest {

// A listener that keeps every answer it is given, in order.
class NetRecorder : public ZkNetworkListener {
public:
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override {
        events.push_back(event);
        return true;
    }
    std::vector<std::shared_ptr<ZkNetEvent>> events;
};

}  // namespace zktest
