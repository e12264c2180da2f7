#pragma once

#include <mutex>
#include <string>

#include "platform/base/Value.h"

namespace pf {

// The user's preferences: a dictionary of property-list values kept in "user-defaults.plist" in
// the data folder. Read from the file on first use; changes stay in memory until synchronize()
// writes them (atomically). Every member is safe to call from any thread.
class UserDefaults {
public:
    static constexpr const char* kFileName = "user-defaults.plist";

    // The one instance, created on first use.
    static UserDefaults& standard();

    // A null value when the key is missing.
    Value objectForKey(const std::string& key);
    // "" when the key is missing or its value is not text.
    std::string stringForKey(const std::string& key);
    // A null value removes the key. Object references cannot live in the file and are ignored.
    void setObject(const std::string& key, Value value);
    void removeObject(const std::string& key);
    // Writes pending changes; true when there were none or they were written.
    bool synchronize();

    // Forgets everything in memory, unsaved changes included, so that the next use reads the
    // file again (from the data folder as it is set then). References to standard() stay valid.
    static void resetForTesting();

    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

private:
    UserDefaults() = default;

    // With mutex_ held.
    void loadIfNeeded();

    std::mutex mutex_;
    bool loaded_ = false;
    bool dirty_ = false;
    std::string path_;
    Value::Dictionary values_;
};

}  // namespace pf
