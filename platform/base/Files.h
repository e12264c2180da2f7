#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Value.h"

// The file system as the client sees it: two folders (the shipped resources and the user's
// documents), path text helpers, and whole-file reads and atomic writes. Every function is
// thread-safe and reports failure through its result; none throws.
namespace pf::files {

// Reads and removes "--bundle DIR", "--bundle=DIR", "--data DIR" and "--data=DIR" from the
// argument list (argv[argc] stays nullptr). Options after a "--" are left alone; an option without
// a value is dropped and the default kept.
void configure(int& argc, char** argv);

// The client's shipped resources. Defaults to "bundle" beside the executable's folder (the
// executable is built into <tree>/bin/, its resources are copied to <tree>/bundle/). Setting ""
// (here and for the data folder) restores the default.
std::string bundleDir();
void setBundleDir(const std::string& dir);

// The user's documents. Defaults to "zk-client" in the XDG data home. Made (mode 0700) when it is
// missing, so that callers can write into it straight away.
std::string dataDir();
void setDataDir(const std::string& dir);

// Path text. Components are separated by '/'; trailing separators are ignored, "/" is the root.
// join("a/", "/b") is "a/b"; join("", "b") is "b".
std::string join(std::string_view a, std::string_view b);
// "/a/b.txt" -> "b.txt"; "/" -> "/"; "" -> "".
std::string lastPathComponent(std::string_view path);
// "/a/b" -> "/a"; "/a" -> "/"; "a" -> "".
std::string deletingLastPathComponent(std::string_view path);
// "a/b.tar.gz" -> "gz"; "a.d/b", ".profile" and "b." have none.
std::string pathExtension(std::string_view path);
// "a/b.tar.gz" -> "a/b.tar"; a path without an extension is returned without trailing separators.
std::string deletingPathExtension(std::string_view path);

bool exists(const std::string& path);
bool isDirectory(const std::string& path);
// A path inside a folder, both with their links and ".." resolved (the path relative to the
// folder, or absolute); none when it leads out of the folder, or either cannot be resolved. The
// file need not exist.
std::optional<std::string> pathInside(const std::string& folder, const std::string& path);
// Names of the entries of a folder, sorted; empty when it is not a readable folder.
std::vector<std::string> list(const std::string& dir);
// Removes a file, or a folder with everything in it (symbolic links are removed, not followed).
// False when nothing was there or something could not be removed.
bool remove(const std::string& path);
// Who may read what is written: the user's settings, saved data and trusted keys are the user's
// alone (folders 0700, files 0600); what a build ships is read by whoever runs the client
// (folders 0755, files 0644). Either way the mode is set whatever the umask.
enum class Access { UserOnly, Everyone };

// Makes a folder and its missing parents, each with the access given whatever the umask (an
// existing folder is left as it is); true when the folder exists afterwards, otherwise *error
// (when given) says why.
bool makeDirectories(const std::string& path, std::string* error = nullptr,
                     Access access = Access::UserOnly);
// Whether files can be written in the folder, tried with a temporary one of kWriteProbeSize
// bytes flushed to the disk; otherwise *error (when given) says why.
bool canWriteInto(const std::string& dir, std::string* error = nullptr);
// More than the settings and saved data the client writes at once.
inline constexpr size_t kWriteProbeSize = size_t{64} << 10;

// Files larger than this are refused by readAll(): nothing the client reads is near it, and a
// runaway file must not exhaust memory.
inline constexpr size_t kMaxReadSize = size_t{256} << 20;

// The whole content of a regular file; nullopt when it is missing, unreadable or too large.
std::optional<Bytes> readAll(const std::string& path);
std::optional<std::string> readText(const std::string& path);

// Replaces the file at path with data so that it is, at every moment and after a crash, either
// the old file whole or the new one whole: the data goes to a temporary file in the same folder,
// is flushed to the disk and then renamed over the target. A user's file that is replaced keeps
// its permission bits, a new one is readable by the user only; a file for everyone is 0644
// whatever it was. On failure nothing is left behind, the old file is untouched, and *error
// (when given) says why.
bool writeAtomically(const std::string& path, const Bytes& data, std::string* error = nullptr,
                     Access access = Access::UserOnly);
bool writeAtomically(const std::string& path, std::string_view data, std::string* error = nullptr,
                     Access access = Access::UserOnly);

// Told, with what failed and why, of every writeAtomically() that fails, on the thread that
// wrote; an empty function stops it.
void setWriteFailureObserver(std::function<void(const std::string&)> observer);

// An exclusive hold on a folder for as long as the object lives, so that two processes never
// share one: flock(2) on the folder itself, so that no lock file is left behind, a read-only
// folder can be held, and the system lets go however the process ends. Only takers that ask are
// refused. The hold belongs to the open folder, not to the process: a second tryLock() in the
// same process is refused as well, and a forked child shares its parent's hold.
class FolderLock {
public:
    enum class State {
        Held,
        InUse,       // another holder has it
        CannotOpen,  // missing, not a folder, or not readable
        CannotLock,  // the file system refused the lock itself
    };

    // Never waits; unless it holds, *error (when given) says why, naming the folder.
    static FolderLock tryLock(const std::string& folder, std::string* error = nullptr);

    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    State state() const { return state_; }
    bool held() const { return state_ == State::Held; }

private:
    friend void holdDataDir(const FolderLock& lock);

    explicit FolderLock(State state, int fd = -1) : state_(state), fd_(fd) {}

    State state_ = State::CannotOpen;
    int fd_ = -1;
};

// The data folder is the one the lock holds, for the rest of the process: dataDir() no longer
// makes it when it is missing, and a write into it fails, said as every failed write is, once its
// path names no folder or another one (it was removed or moved while the client ran), so that
// nothing lands in a folder nobody holds. Nothing changes for a lock that does not hold.
void holdDataDir(const FolderLock& lock);

// Called by writeAtomically() between writing the temporary file and renaming it; returning false
// fails the write there, as if the process had died (the temporary file is then removed). An
// empty function removes the hook.
void setBeforeRenameHookForTesting(std::function<bool()> hook);

}  // namespace pf::files
