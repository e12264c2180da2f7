#pragma once

#include <cstddef>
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

// Counts the notifications of one number while it lives.
class NotifiedCount {
public:
    explicit NotifiedCount(uint32_t number) : number_(number) {
        ZkMessageCenter::registerListener_withEvent(recorder_, number_);
    }
    ~NotifiedCount() { ZkMessageCenter::cancelListener_withEvent(recorder_, number_); }
    NotifiedCount(const NotifiedCount&) = delete;
    NotifiedCount& operator=(const NotifiedCount&) = delete;

    size_t count() const { return recorder_->numbers.size(); }

private:
    uint32_t number_;
    std::shared_ptr<MessageRecorder> recorder_ = std::make_shared<MessageRecorder>();
};

}  // namespace zktest
