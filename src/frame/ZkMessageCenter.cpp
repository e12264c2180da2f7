/*
 * Moves numbered messages between objects by four routes: a direct or queued call to one receiver,
 * a notification to the listeners of a number, an offer to a component's children, and a hand-over
 * to a parent. The shared centre holds two pieces of state: the default receiver, guarded by a
 * mutex, and the listener registry, which has no lock. Both store weak pointers that are locked at
 * the moment of use, so registering keeps nobody alive. The calls that take loose arguments build
 * a message first and then pass it to the matching route.
 */
#include "frame/ZkMessageCenter.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "frame/ZkPage.h"
#include "frame/ZkViewController.h"

#include "platform/base/RunLoop.h"
#include "platform/base/SharedInstance.h"

namespace {

// A function-local static is constructed on first use, so the slot is ready even if another file's
// static initializer asks for the centre.
pf::SharedInstance<ZkMessageCenter>& instance() {
    static pf::SharedInstance<ZkMessageCenter> slot;
    return slot;
}

}  // namespace

std::shared_ptr<ZkNotifyListenerRegister> ZkNotifyListenerRegister::listenerRegisterWithListener(
    std::weak_ptr<ZkMessageHandleDelegate> listener) {
    auto reg = std::make_shared<ZkNotifyListenerRegister>();
    reg->listener = std::move(listener);
    return reg;
}

std::shared_ptr<ZkMessageCenter> ZkMessageCenter::sharedManager() {
    return instance().get();
}

void ZkMessageCenter::resetForTesting() {
    instance().reset();
}

void ZkMessageCenter::setDefaultReceiver(Receiver receiver) {
    auto center = sharedManager();
    std::lock_guard guard(center->defaultLock_);
    center->defaultReceiver_ = std::move(receiver);
}

std::shared_ptr<ZkMessageHandleDelegate> ZkMessageCenter::defaultReceiver() {
    // The local pointer keeps the centre, and the mutex inside it, alive until the guard declared
    // after it has unlocked.
    auto center = sharedManager();
    std::lock_guard guard(center->defaultLock_);
    // The caller gets an owning pointer and the mutex is released on return, before handleMessage
    // runs. A receiver can therefore call setDefaultReceiver from its handler without deadlocking.
    return center->defaultReceiver_.lock();
}

std::shared_ptr<ZkMessageHandleDelegate> ZkMessageCenter::receiverOf(const ZkMessage& message) {
    // A released invoker reads as none, like one never set.
    if (auto invoker = message.invoker.lock()) return invoker;
    return defaultReceiver();
}

bool ZkMessageCenter::sendMessage(const std::shared_ptr<ZkMessage>& message) {
    if (!message) return false;
    auto receiver = receiverOf(*message);
    return receiver && receiver->handleMessage(message);
}

void ZkMessageCenter::postMessage(const std::shared_ptr<ZkMessage>& message) {
    if (!message) return;
    auto receiver = receiverOf(*message);
    if (!receiver) return;
    // Capturing the message alone would not do: it holds its invoker weakly, and the receiver
    // could be gone by the time the main loop runs this.
    pf::RunLoop::main().post(
        [receiver = std::move(receiver), message] { receiver->handleMessage(message); });
}

std::shared_ptr<ZkMessage> ZkMessageCenter::build(uint32_t number, std::weak_ptr<pf::Object> sender,
                                                  Receiver invoker, const Dictionary& parameters) {
    auto message = ZkMessage::create(number);
    message->sender = std::move(sender);
    message->invoker = std::move(invoker);
    // The entries go into the message's own dictionary, because a posted message is read after the
    // caller's dictionary may have gone.
    for (const auto& [key, value] : parameters) message->params()[key] = value;
    return message;
}

ZkMessageCenter::Dictionary ZkMessageCenter::sendMessage_withSender_invoker_parameters(
    uint32_t number, std::weak_ptr<pf::Object> sender, Receiver invoker,
    const Dictionary& parameters) {
    auto message = build(number, std::move(sender), std::move(invoker), parameters);
    // The answer is dropped. With no receiver, or one that writes nothing, the caller gets an
    // empty dictionary and cannot tell the two apart.
    sendMessage(message);
    return message->results();
}

void ZkMessageCenter::postMessage_withSender_invoker_parameters(uint32_t number,
                                                                std::weak_ptr<pf::Object> sender,
                                                                Receiver invoker,
                                                                const Dictionary& parameters) {
    postMessage(build(number, std::move(sender), std::move(invoker), parameters));
}

void ZkMessageCenter::notifyMessage(const std::shared_ptr<ZkMessage>& message) {
    if (!message) return;
    auto center = sharedManager();
    // Uses find, not operator[], so notifying a number without listeners adds no empty list to the
    // registry.
    auto it = center->notifyEventListener_.find(eventKey(message->number));
    if (it == center->notifyEventListener_.end()) return;
    // A copy, so that listeners registering or cancelling during the pass change the next one.
    const auto registers = it->second;
    // The copy shares the registers but does not own the listeners. If the first listener cancels
    // the second during the pass, the second is still called; if it releases the second's last
    // reference, lock gives null and the second is skipped.
    for (const auto& reg : registers) {
        if (auto listener = reg->listener.lock()) listener->handleMessage(message);
    }
}

void ZkMessageCenter::notifyMessage_withSender_parameters(uint32_t number,
                                                          std::weak_ptr<pf::Object> sender,
                                                          const Dictionary& parameters) {
    notifyMessage(build(number, std::move(sender), {}, parameters));
}

void ZkMessageCenter::registerListener_withEvent(Receiver listener, uint32_t number) {
    // Must come before operator[], which would otherwise create a list for a listener that cannot
    // be called.
    if (listener.expired()) return;
    auto& list = sharedManager()->notifyEventListener_[eventKey(number)];
    // Registers of released listeners go here, so the list does not grow with dead entries.
    std::erase_if(list, [](const auto& reg) { return reg->listener.expired(); });
    // A listener that registers again keeps its first place in the order and is called once per
    // notification.
    bool known = std::any_of(list.begin(), list.end(),
                             [&](const auto& reg) { return reg->holds(listener); });
    if (!known) {
        list.push_back(ZkNotifyListenerRegister::listenerRegisterWithListener(std::move(listener)));
    }
}

void ZkMessageCenter::cancelListener_withEvent(const Receiver& listener, uint32_t number) {
    auto center = sharedManager();
    auto it = center->notifyEventListener_.find(eventKey(number));
    if (it == center->notifyEventListener_.end()) return;
    // Matching by owner needs no live object, so a listener can still be cancelled through a weak
    // pointer after its release.
    std::erase_if(it->second, [&](const auto& reg) { return reg->holds(listener); });
}

void ZkMessageCenter::cancelAllEventsWithListener(const Receiver& listener) {
    // The registry has no index by listener, so each number's list is searched. Only the lists
    // change, not the map, which keeps the iteration valid.
    for (auto& [key, list] : sharedManager()->notifyEventListener_) {
        std::erase_if(list, [&](const auto& reg) { return reg->holds(listener); });
    }
}

void ZkMessageCenter::removeAllListeners() {
    sharedManager()->notifyEventListener_.clear();
}

bool ZkMessageCenter::dispatchMessageToChild_ofComponent(
    const std::shared_ptr<ZkMessage>& message,
    const std::vector<std::shared_ptr<pf::Object>>& children) {
    if (!message) return false;
    const auto& sender = message->sender;
    for (const auto& child : children) {
        if (!child) continue;
        // Neither side orders before the other when both share a control block, so this compares
        // identity without locking the sender. Skipping it keeps a message from coming straight
        // back to the child that sent it.
        bool isSender = !sender.owner_before(child) && !child.owner_before(sender);
        if (isSender) continue;
        // A cast across to the receiver interface, which gives null for a child whose class does
        // not implement it.
        auto* receiver = dynamic_cast<ZkMessageHandleDelegate*>(child.get());
        if (receiver && receiver->handleMessage(message)) return true;
    }
    return false;
}

std::string ZkMessageCenter::eventKey(uint32_t number) {
    // The signed conversion maps each number to its own key: 5 becomes "5" and 4294967295 becomes
    // "-1". Registering, cancelling and notifying must all build keys here to meet in the same
    // list.
    return std::to_string(static_cast<int32_t>(number));
}

bool ZkMessageCenter::dispatchMessageToChild_ofComponent(const std::shared_ptr<ZkMessage>& message,
                                                         ZkComponent& component) {
    // A copy, so that a child that changes the dictionary while handling does not break the pass.
    std::vector<std::shared_ptr<pf::Object>> children;
    for (const auto& [componentID, child] : component.componentsDic()) {
        // Empty entries cast to null and are dropped. The vector shares ownership, so a child
        // removed from the dictionary by a handler lives until the pass ends.
        if (auto object = std::dynamic_pointer_cast<pf::Object>(child)) children.push_back(object);
    }
    return dispatchMessageToChild_ofComponent(message, children);
}

namespace {

bool handOnToParent(const std::shared_ptr<ZkMessage>& message, const ZkComponent& component) {
    // Null both for a component without a parent and for a parent that takes no messages; either
    // way the message counts as not handled.
    auto receiver = std::dynamic_pointer_cast<ZkMessageHandleDelegate>(component.parentComponent());
    return receiver && receiver->handleChildComponentMessage(message);
}

}  // namespace

bool ZkMessageCenter::sendMessageToParent(const std::shared_ptr<ZkMessage>& message) {
    if (!message) return false;
    // A live invoker decides alone: if it answers false, the sender's parent is not asked.
    if (auto invoker = message->invoker.lock())
        return invoker->handleChildComponentMessage(message);
    auto sender = std::dynamic_pointer_cast<ZkComponent>(message->sender.lock());
    return sender && handOnToParent(message, *sender);
}

ZkMessageCenter::Dictionary ZkMessageCenter::sendMessageToParent_withSender_invoker_parameters(
    uint32_t number, std::weak_ptr<pf::Object> sender, Receiver invoker,
    const Dictionary& parameters) {
    auto message = build(number, std::move(sender), std::move(invoker), parameters);
    sendMessageToParent(message);
    return message->results();
}

// Ignores the message's invoker and sender, so a component can pass a child's message one level
// further up without altering it.
bool ZkMessageCenter::dispatchMessageToParent_ofComponent(const std::shared_ptr<ZkMessage>& message,
                                                          const ZkComponent& component) {
    return message && handOnToParent(message, component);
}

namespace {

// Searches each child's whole subtree before the next sibling, so a deep match can win over a
// direct one. With children "1" and "5", where "1" holds its own "5", a search for "5" returns the
// one under "1".
std::shared_ptr<ZkComponent> findBelow(const std::string& componentID, ZkComponent& component,
                                       std::unordered_set<const ZkComponent*>& visited) {
    // The set spans the whole search, so a component reached by a second path is not descended
    // into again.
    if (!visited.insert(&component).second) return nullptr;
    // A copy: the dictionary is not ours to hold steady while we descend.
    const auto children = component.componentsDic();
    for (const auto& [key, child] : children) {
        // Compares the key the parent filed the child under. This happens before the visited
        // check, so a component already searched can still be returned under a matching key.
        if (child && key == componentID) return child;
        if (child) {
            if (auto found = findBelow(componentID, *child, visited)) return found;
        }
    }
    return nullptr;
}

}  // namespace

std::shared_ptr<ZkComponent> ZkMessageCenter::componentWithID_inComponent(
    const std::string& componentID, ZkComponent& component) {
    // The starting component enters the set first but is not compared with the id itself.
    std::unordered_set<const ZkComponent*> visited;
    return findBelow(componentID, component, visited);
}

std::shared_ptr<ZkMessageHandleDelegate> ZkMessageCenter::invokerOfComponentID(
    const std::string& componentID) {
    auto root = ZkViewController::sharedManager();
    // A match that is no message receiver gives null, and the search does not go on to another
    // component with that id. Used as an invoker, null makes sendMessage fall back to the default
    // receiver.
    return std::dynamic_pointer_cast<ZkMessageHandleDelegate>(
        componentWithID_inComponent(componentID, *root));
}
