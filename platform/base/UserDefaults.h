#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/base/PropertyList.h"
#include "platform/base/Value.h"

namespace pf {

class RunLoop;

// The user's preferences: a dictionary of property-list values kept in a property-list file
// ("user-defaults.plist" in the data folder for standard()). Read from the file on first use.
// Changes reach the disk soon after they are made: the first change of a burst posts one write to
// the owner's run loop (the main loop for standard()), which writes every change made until it
// runs; the application also writes them on entering the background and at quit. Every write is
// atomic; a failed one keeps the changes in memory, pending for the next write, and says why
// (synchronize's error, lastError() and a line on standard error). Every member is safe to call
// from any thread.
class UserDefaults {
public:
    static constexpr const char* kFileName = "user-defaults.plist";
    // Where a file that could not be read is kept (see plist::readSettings).
    static constexpr const char* kDamagedSuffix = plist::kDamagedSuffix;

    // The one instance, created on first use; its file is in the data folder as set then.
    static UserDefaults& standard();

    // Defaults kept in the file at path, owned by the calling thread: their writes are posted to
    // that thread's run loop. What is still pending is written when the object goes.
    explicit UserDefaults(std::string path);
    ~UserDefaults();

    // A null value when the key is missing.
    Value objectForKey(const std::string& key);
    // "" when the key is missing or its value is not text.
    std::string stringForKey(const std::string& key);
    // A null value removes the key. Object references cannot live in the file and are ignored.
    void setObject(const std::string& key, Value value);
    void removeObject(const std::string& key);
    // Writes pending changes now; true when there were none or they were written. On failure the
    // changes stay pending and *error (when given) says why.
    bool synchronize(std::string* error = nullptr);
    // Why the last write failed; empty once a write has succeeded (or none has failed).
    std::string lastError();

    // Forgets everything in memory, unsaved changes and writes not yet run included, so that the
    // next use reads the file again (from the data folder as it is set then). References to
    // standard() stay valid.
    static void resetForTesting();

    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

private:
    // An empty path: kFileName in the data folder, looked up at the first use.
    UserDefaults(RunLoop& owner, std::string path);

    // With mutex_ held.
    void loadIfNeeded();
    void scheduleWrite();
    // The posted write of one burst of changes.
    void writeSoon(uint64_t generation);

    RunLoop* owner_;
    const std::string fixedPath_;
    // Posted writes run only while the object lives.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    // Taken before mutex_; keeps writes in the order of their snapshots.
    std::mutex writeMutex_;
    std::mutex mutex_;
    bool loaded_ = false;
    bool dirty_ = false;
    bool writeScheduled_ = false;
    // Counts changes, so that a write knows whether it saw the last one.
    uint64_t version_ = 0;
    // Writes posted before a reset are dropped.
    uint64_t generation_ = 0;
    std::string path_;
    std::string lastError_;
    Value::Dictionary values_;
};

}  // namespace pf
