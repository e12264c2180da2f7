#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "frame/ZkMessageCenter.h"

namespace zktest {

// Takes the numbered messages it is given (as the default receiver, the root controller's
// place), keeping them and, for the tests that look at nothing else, their numbers.
class MessageRecorder : public ZkMessageHandleDelegate {
public:
    bool handleMessage(const std::shared_ptr<ZkMessage>& message) override {
        messages.push_back(message);
        numbers.push_back(message->number);
        return true;
    }
    std::vector<std::shared_ptr<ZkMessage>> messages;
    std::vector<uint32_t> numbers;
};

}  // namespace zktest
