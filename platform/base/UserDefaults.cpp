#include "platform/base/UserDefaults.h"

#include "platform/base/Files.h"
#include "platform/base/PropertyList.h"

namespace pf {

UserDefaults& UserDefaults::standard() {
    // Never destroyed: threads still running at exit may use it.
    static UserDefaults* instance = new UserDefaults();
    return *instance;
}

void UserDefaults::loadIfNeeded() {
    if (loaded_) return;
    path_ = files::join(files::dataDir(), kFileName);
    // A missing or damaged file starts the user afresh; the next synchronize() replaces it.
    values_ = plist::readDictionary(path_).value_or(Value::Dictionary{});
    loaded_ = true;
    dirty_ = false;
}

Value UserDefaults::objectForKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    auto it = values_.find(key);
    return it == values_.end() ? Value() : it->second;
}

std::string UserDefaults::stringForKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    auto it = values_.find(key);
    return it != values_.end() && it->second.isText() ? it->second.asText() : std::string();
}

void UserDefaults::setObject(const std::string& key, Value value) {
    if (value.isObject()) return;
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    if (value.isNull()) {
        dirty_ = values_.erase(key) > 0 || dirty_;
        return;
    }
    values_[key] = std::move(value);
    dirty_ = true;
}

void UserDefaults::removeObject(const std::string& key) {
    setObject(key, Value());
}

bool UserDefaults::synchronize() {
    std::lock_guard lock(mutex_);
    loadIfNeeded();
    if (!dirty_) return true;
    // Written with the lock held, so that two synchronize() calls cannot land out of order.
    if (!plist::writeDictionary(path_, values_)) return false;
    dirty_ = false;
    return true;
}

void UserDefaults::resetForTesting() {
    UserDefaults& defaults = standard();
    std::lock_guard lock(defaults.mutex_);
    defaults.loaded_ = false;
    defaults.dirty_ = false;
    defaults.values_.clear();
    defaults.path_.clear();
}

}  // namespace pf
