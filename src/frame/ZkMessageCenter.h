#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/Object.h"
#include "platform/base/Value.h"

class ZkMessage;
class ZkComponent;

// The receiving side of numbered messages. Pages and the frame implement it.
class ZkMessageHandleDelegate {
public:
    virtual ~ZkMessageHandleDelegate() = default;
    // True when the receiver handled the message.
    virtual bool handleMessage(const std::shared_ptr<ZkMessage>& message) = 0;
    // A message from a child component; receivers that do not take them answer false.
    virtual bool handleChildComponentMessage(const std::shared_ptr<ZkMessage>& message) {
        (void)message;
        return false;
    }
};

// One numbered message. Only the number routes it; everything else is for the receiver.
class ZkMessage : public pf::Object {
public:
    using Dictionary = pf::Value::Dictionary;

    static std::shared_ptr<ZkMessage> create(uint32_t number = 0) {
        auto message = std::make_shared<ZkMessage>();
        message->number = number;
        return message;
    }

    uint32_t number = 0;
    std::string name;
    // Neither is retained: a released sender or invoker reads as none.
    std::weak_ptr<pf::Object> sender;
    std::weak_ptr<ZkMessageHandleDelegate> invoker;

    Dictionary& params() { return params_; }
    const Dictionary& params() const { return params_; }
    Dictionary& results() { return results_; }
    const Dictionary& results() const { return results_; }

private:
    Dictionary params_;
    Dictionary results_;
};

// One registration of a listener, which it does not retain. Two registers are equal when they
// hold the same listener object, even after that object is gone.
class ZkNotifyListenerRegister : public pf::Object {
public:
    static std::shared_ptr<ZkNotifyListenerRegister> listenerRegisterWithListener(
        std::weak_ptr<ZkMessageHandleDelegate> listener);

    std::weak_ptr<ZkMessageHandleDelegate> listener;

    bool holds(const std::weak_ptr<ZkMessageHandleDelegate>& other) const {
        return !listener.owner_before(other) && !other.owner_before(listener);
    }
};

// Carries numbered messages: sent synchronously to one receiver, posted to it on the main thread,
// or notified to every listener of the number. The listener registry belongs to the main thread.
class ZkMessageCenter : public pf::Object {
public:
    using Dictionary = pf::Value::Dictionary;
    using Receiver = std::weak_ptr<ZkMessageHandleDelegate>;

    static std::shared_ptr<ZkMessageCenter> sharedManager();
    // A fresh centre (no listeners, no default receiver) on the next sharedManager().
    static void resetForTesting();

    // The receiver of sent and posted messages without invoker. Not retained; the root view
    // controller sets itself as the default receiver.
    static void setDefaultReceiver(Receiver receiver);
    static std::shared_ptr<ZkMessageHandleDelegate> defaultReceiver();

    // Calls handleMessage of the invoker (or of the default receiver) on the calling thread and
    // returns its answer; false when there is no receiver.
    static bool sendMessage(const std::shared_ptr<ZkMessage>& message);
    // The same receiver, chosen now, handles the message later on the main thread; the message
    // and the receiver are kept alive until then and the answer is dropped. Any thread.
    static void postMessage(const std::shared_ptr<ZkMessage>& message);
    // Builds a message from the arguments, sends it and returns its results, whether or not the
    // receiver handled it.
    static Dictionary sendMessage_withSender_invoker_parameters(uint32_t number,
                                                                std::weak_ptr<pf::Object> sender,
                                                                Receiver invoker,
                                                                const Dictionary& parameters);
    static void postMessage_withSender_invoker_parameters(uint32_t number,
                                                          std::weak_ptr<pf::Object> sender,
                                                          Receiver invoker,
                                                          const Dictionary& parameters);

    // Calls every live listener of the message's number, in registration order, on the calling
    // thread; the answers are ignored. The pass runs over the list as it stood when it began.
    static void notifyMessage(const std::shared_ptr<ZkMessage>& message);
    static void notifyMessage_withSender_parameters(uint32_t number,
                                                    std::weak_ptr<pf::Object> sender,
                                                    const Dictionary& parameters);

    // Each listener is kept once per number; a listener may register for many numbers.
    static void registerListener_withEvent(Receiver listener, uint32_t number);
    static void cancelListener_withEvent(const Receiver& listener, uint32_t number);
    static void cancelAllEventsWithListener(const Receiver& listener);
    static void removeAllListeners();

    // Offers the message to a component's children (its component dictionary's values, in that
    // dictionary's order): the sender and children that are no receivers are skipped, the first
    // child that answers true ends the pass. True when one did. Only direct children are asked.
    static bool dispatchMessageToChild_ofComponent(
        const std::shared_ptr<ZkMessage>& message,
        const std::vector<std::shared_ptr<pf::Object>>& children);

    // The same for a component's children (its componentsDic, in id order).
    static bool dispatchMessageToChild_ofComponent(const std::shared_ptr<ZkMessage>& message,
                                                   ZkComponent& component);

    // Hands a message up: to the invoker's handleChildComponentMessage, or without invoker to
    // that of the sender's parent component. False when there is no such receiver or it did not
    // handle the message.
    static bool sendMessageToParent(const std::shared_ptr<ZkMessage>& message);
    static Dictionary sendMessageToParent_withSender_invoker_parameters(
        uint32_t number, std::weak_ptr<pf::Object> sender, Receiver invoker,
        const Dictionary& parameters);
    // To the handleChildComponentMessage of the component's parent.
    static bool dispatchMessageToParent_ofComponent(const std::shared_ptr<ZkMessage>& message,
                                                    const ZkComponent& component);
    // The component filed under the id somewhere below the component (its children, then
    // theirs, depth first in id order); none when there is none. Each component is visited once,
    // so a dictionary that holds an ancestor does not loop.
    static std::shared_ptr<ZkComponent> componentWithID_inComponent(const std::string& componentID,
                                                                    ZkComponent& component);
    // The same search from the root view controller, as a message receiver.
    static std::shared_ptr<ZkMessageHandleDelegate> invokerOfComponentID(
        const std::string& componentID);

    // The registry key of a number: its decimal text as a signed 32-bit value.
    static std::string eventKey(uint32_t number);

private:
    static std::shared_ptr<ZkMessage> build(uint32_t number, std::weak_ptr<pf::Object> sender,
                                            Receiver invoker, const Dictionary& parameters);
    static std::shared_ptr<ZkMessageHandleDelegate> receiverOf(const ZkMessage& message);

    // Event key -> registers in registration order.
    std::unordered_map<std::string, std::vector<std::shared_ptr<ZkNotifyListenerRegister>>>
        notifyEventListener_;
    // Sends may come from any thread, so the default receiver has a lock.
    std::mutex defaultLock_;
    Receiver defaultReceiver_;
};
