#include "platform/base/UserDefaults.h"

#include <cstdio>
#include <memory>

#include "platform/base/Files.h"
#include "platform/base/PropertyList.h"
#include "platform/base/RunLoop.h"

namespace pf {

namespace {

// Nobody waits for the writes that follow a change, so a failure is said where the user sees it.
void report(const std::string& why) {
    std::fprintf(stderr, "user defaults not saved (kept in memory): %s\n", why.c_str());
    std::fflush(stderr);
}

}  // namespace

UserDefaults& UserDefaults::standard() {
    // Never destroyed: threads still running at exit may use it.
    static UserDefaults* instance = new UserDefaults(RunLoop::main(), std::string());
    return *instance;
}

UserDefaults::UserDefaults(std::string path) : UserDefaults(RunLoop::current(), std::move(path)) {}

UserDefaults::UserDefaults(RunLoop& owner, std::string path)
    : owner_(&owner), fixedPath_(std::move(path)) {}

UserDefaults::~UserDefaults() {
    synchronize();
}

void UserDefaults::loadIfNeeded() {
    if (loaded_) return;
    path_ = fixedPath_.empty() ? files::join(files::dataDir(), kFileName) : fixedPath_;
    // A missing file starts the user afresh. So does one that cannot be read, which is kept aside
    // instead of being replaced.
    values_ = plist::readSettings(path_, "user defaults");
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
    auto it = values_.find(key);
    if (value.isNull()) {
        if (it == values_.end()) return;
        values_.erase(it);
    } else {
        if (it != values_.end() && it->second == value) return;
        values_[key] = std::move(value);
    }
    ++version_;
    dirty_ = true;
    scheduleWrite();
}

void UserDefaults::removeObject(const std::string& key) {
    setObject(key, Value());
}

void UserDefaults::scheduleWrite() {
    if (writeScheduled_) return;
    writeScheduled_ = true;
    std::weak_ptr<int> alive = alive_;
    const uint64_t generation = generation_;
    owner_->post([this, alive, generation] {
        if (alive.lock()) writeSoon(generation);
    });
}

void UserDefaults::writeSoon(uint64_t generation) {
    {
        std::lock_guard lock(mutex_);
        if (generation != generation_) return;
        // A change from here on posts the next write.
        writeScheduled_ = false;
    }
    synchronize();
}

bool UserDefaults::synchronize(std::string* error) {
    // One write at a time, outside mutex_: readers and writers on other threads do not wait for
    // the disk.
    std::lock_guard writing(writeMutex_);
    Value::Dictionary snapshot;
    std::string path;
    uint64_t version = 0;
    {
        std::lock_guard lock(mutex_);
        // Never loaded: nothing can have changed.
        if (!loaded_ || !dirty_) return true;
        snapshot = values_;
        path = path_;
        version = version_;
    }
    std::string why;
    const bool ok = plist::writeDictionary(path, snapshot, &why);
    {
        std::lock_guard lock(mutex_);
        if (ok) {
            // A change made while writing stays pending; it has posted its own write.
            if (version == version_) dirty_ = false;
            lastError_.clear();
        } else {
            lastError_ = why;
        }
    }
    if (ok) return true;
    if (error) *error = why;
    report(why);
    return false;
}

std::string UserDefaults::lastError() {
    std::lock_guard lock(mutex_);
    return lastError_;
}

void UserDefaults::resetForTesting() {
    UserDefaults& defaults = standard();
    std::lock_guard writing(defaults.writeMutex_);
    std::lock_guard lock(defaults.mutex_);
    defaults.loaded_ = false;
    defaults.dirty_ = false;
    defaults.writeScheduled_ = false;
    ++defaults.generation_;
    defaults.values_.clear();
    defaults.path_.clear();
    defaults.lastError_.clear();
}

}  // namespace pf
