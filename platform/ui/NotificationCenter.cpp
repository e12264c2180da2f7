/*
 * Keeps registrations in a map ordered by token and delivers each posted notification
 * synchronously to those that match its name and sender. Both addObserver forms build an Entry and
 * pass it to add, which hands out the token. postNotification first collects the matching tokens,
 * then looks each one up again just before calling it, so callbacks may add or remove
 * registrations freely.
 */
#include "platform/ui/NotificationCenter.h"

#include <vector>

#include "platform/base/RunLoop.h"

namespace pf {

NotificationCenter& NotificationCenter::defaultCenter() {
    // Never destroyed: views released while the program exits still remove their observers.
    static auto* center = new NotificationCenter;
    return *center;
}

NotificationCenter::Token NotificationCenter::add(Entry entry) {
    PF_ASSERT_MAIN_THREAD();
    // Numbering starts at 1, which leaves 0 free to mean that nothing was registered.
    const Token token = nextToken_++;
    entries_.emplace(token, std::move(entry));
    return token;
}

NotificationCenter::Token NotificationCenter::addObserver(const std::weak_ptr<Object>& observer,
                                                          const std::string& name,
                                                          Callback callback,
                                                          const std::shared_ptr<Object>& sender) {
    // A gone observer would never be called; nothing to register.
    if (observer.expired()) return 0;
    Entry e;
    e.name = name;
    // The bare address is only compared, never dereferenced. It still identifies the entry once
    // the weak pointer has expired, so an observer can remove itself from its own destructor.
    e.observerKey = observer.lock().get();
    e.observer = observer;
    // Kept apart from the weak pointer to tell an entry for any sender from one whose sender is
    // gone; the latter matches nothing from then on.
    e.hasSender = sender != nullptr;
    e.sender = sender;
    e.callback = std::make_shared<const Callback>(std::move(callback));
    return add(std::move(e));
}

NotificationCenter::Token NotificationCenter::addObserver(const std::string& name,
                                                          Callback callback,
                                                          const std::shared_ptr<Object>& sender) {
    Entry e;
    e.name = name;
    e.hasSender = sender != nullptr;
    e.sender = sender;
    e.callback = std::make_shared<const Callback>(std::move(callback));
    return add(std::move(e));
}

void NotificationCenter::removeObserver(Token token) {
    PF_ASSERT_MAIN_THREAD();
    entries_.erase(token);
}

void NotificationCenter::removeObserver(const Object* observer) {
    PF_ASSERT_MAIN_THREAD();
    if (!observer) return;
    std::erase_if(entries_, [&](const auto& e) { return e.second.observerKey == observer; });
}

void NotificationCenter::removeObserver_name(const Object* observer, const std::string& name) {
    PF_ASSERT_MAIN_THREAD();
    if (!observer) return;
    std::erase_if(entries_, [&](const auto& e) {
        return e.second.observerKey == observer && e.second.name == name;
    });
}

bool NotificationCenter::matches(const Entry& e, const Notification& n) const {
    if (!e.name.empty() && e.name != n.name) return false;
    if (!e.hasSender) return true;
    auto sender = e.sender.lock();
    return sender && sender == n.object;
}

void NotificationCenter::postNotificationName_object_userInfo(const std::string& name,
                                                              const std::shared_ptr<Object>& sender,
                                                              const Value& userInfo) {
    postNotification(Notification{name, sender, userInfo});
}

void NotificationCenter::postNotification(const Notification& n) {
    PF_ASSERT_MAIN_THREAD();
    // Callbacks may change entries_, which would upset a direct walk over it. Registrations added
    // during delivery are not in this list and so wait for the next post.
    std::vector<Token> due;
    for (const auto& [token, e] : entries_) {
        if (matches(e, n)) due.push_back(token);
    }
    for (Token token : due) {
        auto it = entries_.find(token);
        if (it == entries_.end()) continue;  // removed by an earlier observer of this one
        // Entries of vanished observers are dropped here, when a matching notification comes by.
        // Registrations made without an observer have a null key and last until they are removed
        // by token.
        if (it->second.observerKey && it->second.observer.expired()) {
            entries_.erase(it);
            continue;
        }
        const std::shared_ptr<const Callback> callback = it->second.callback;
        if (*callback) (*callback)(n);
    }
}

}  // namespace pf
