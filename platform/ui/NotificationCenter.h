#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/base/Object.h"
#include "platform/base/Value.h"

namespace pf {

// A named announcement with its sender and user info.
struct Notification {
    std::string name;
    std::shared_ptr<Object> object;
    Value userInfo;
};

// Named notifications delivered synchronously to observers in the order they were added. An
// observer removed while a notification is being delivered is not called afterwards; one added
// meanwhile hears only later notifications. Main thread only.
class NotificationCenter {
public:
    using Token = uint64_t;
    using Callback = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // Calls back for every notification of the name (every name when empty) from the sender
    // (any sender when none). With an observer, the callback stops when the observer is gone and
    // removeObserver(observer) removes it. A gone observer registers nothing (token 0).
    Token addObserver(const std::weak_ptr<Object>& observer, const std::string& name,
                      Callback callback, const std::shared_ptr<Object>& sender = nullptr);
    Token addObserver(const std::string& name, Callback callback,
                      const std::shared_ptr<Object>& sender = nullptr);
    void removeObserver(Token token);
    // Every registration of the observer, or those for one name.
    void removeObserver(const Object* observer);
    void removeObserver_name(const Object* observer, const std::string& name);

    void postNotificationName_object_userInfo(const std::string& name,
                                              const std::shared_ptr<Object>& sender = nullptr,
                                              const Value& userInfo = {});
    void postNotification(const Notification& notification);

    size_t observerCount() const { return entries_.size(); }
    void removeAllObserversForTesting() { entries_.clear(); }

private:
    struct Entry {
        std::string name;
        const Object* observerKey = nullptr;
        std::weak_ptr<Object> observer;
        bool hasSender = false;
        std::weak_ptr<Object> sender;
        // Shared so that a callback removed while it runs stays alive until it returns.
        std::shared_ptr<const Callback> callback;
    };

    Token add(Entry entry);
    bool matches(const Entry& entry, const Notification& n) const;

    std::map<Token, Entry> entries_;  // tokens grow, so this is the order of adding
    Token nextToken_ = 1;
};

}  // namespace pf
