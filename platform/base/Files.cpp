/*
 * Keeps a process-wide pair of folder paths, does path arithmetic on plain text, and reads, writes
 * and locks through POSIX calls. Paths set by configure() or the setters sit in one mutex-guarded
 * record, and a default is filled in when a path is first asked for. Both writeAtomically()
 * overloads end in one routine that checks the held data folder, fills a temporary file, flushes
 * it and renames it over the target. The order of start-up calls matters: choose the data folder
 * first, then lock it with FolderLock::tryLock() and pass the lock to holdDataDir(), because
 * setDataDir() drops a hold. Hooks and observers are copied out under the mutex and run after it
 * is released.
 */
#include "platform/base/Files.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

namespace pf::files {

namespace {

// Device and inode together identify a folder independently of its path, so a different folder
// later put at the same path can be told apart.
struct FolderIdentity {
    dev_t device = 0;
    ino_t inode = 0;
};

// State shared by the whole process, read and written under the mutex. An unset path means that
// the default has not been worked out yet; the getters store it on first use.
struct Folders {
    std::mutex mutex;
    std::optional<std::string> bundle;
    std::optional<std::string> data;
    // The folder the data path named when it was held.
    std::optional<FolderIdentity> heldData;
    std::function<bool()> beforeRename;
    std::function<void(const std::string&)> writeFailed;
};

// The mutex inside is not recursive, so code that holds it must not call bundleDir(), dataDir() or
// the setters.
Folders& folders() {
    static Folders f;
    return f;
}

std::string errnoText(int code) {
    return std::error_code(code, std::generic_category()).message();
}

void setError(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

// The path without trailing separators ("/" stays "/").
std::string_view trimmed(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    // The result is a view into the caller's text and must not outlive it.
    return path;
}

// Goes up two levels from the executable: /opt/app/bin/client gives /opt/app/bundle. If the link
// cannot be read, the result is relative to the working directory.
std::string defaultBundleDir() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return "bundle";
    return (exe.parent_path().parent_path() / "bundle").string();
}

std::string defaultDataDir() {
    return join(g_get_user_data_dir(), "zk-client");
}

// Takes the value of option `name` at argv[i] ("--name=value", or "--name" then "value"), giving
// how many arguments it spans (0 when argv[i] is not that option).
int matchOption(std::string_view name, int i, int argc, char** argv, std::string& value) {
    std::string_view arg = argv[i];
    if (arg.size() < 2 + name.size() || arg.substr(0, 2) != "--" ||
        arg.substr(2, name.size()) != name)
        return 0;
    // What follows the name decides: nothing means the value is the next argument, "=" means it is
    // attached, and anything else is a longer option. For "data", the argument "--database" leaves
    // "base" and is not taken.
    std::string_view rest = arg.substr(2 + name.size());
    if (rest.empty()) {
        if (i + 1 >= argc) return 1;  // dangling option: dropped, the default stays
        value = argv[i + 1];
        return 2;
    }
    if (rest.front() != '=') return 0;
    value = std::string(rest.substr(1));
    return 1;
}

// Loops because write() may accept fewer bytes than asked. A call interrupted by a signal before
// it wrote anything is repeated; any other error ends the loop with its reason in why.
bool writeAll(int fd, const uint8_t* data, size_t size, std::string& why) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            why = "write failed: " + errnoText(errno);
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Calls a copy of the observer with the mutex released, so that the observer can itself use
// functions that take it. An observer replaced at that moment may still get this one call.
void tellWriteFailure(const std::string& text) {
    std::function<void(const std::string&)> told;
    {
        std::lock_guard lock(folders().mutex);
        told = folders().writeFailed;
    }
    if (told) told(text);
}

// Why nothing may be written at path: it lies in the held data folder, and that path names the
// folder held no longer. Empty when the write may go ahead.
std::string outsideHeldDataDir(const std::string& path) {
    // Path and identity are copied together under one lock so that they belong to the same hold,
    // and the stat() below runs without blocking other threads.
    std::string dir;
    FolderIdentity held;
    {
        std::lock_guard lock(folders().mutex);
        if (!folders().heldData || !folders().data) return {};
        dir = *folders().data;
        held = *folders().heldData;
    }
    const std::string_view top = trimmed(dir);
    // A match of the text must be followed by a separator: with /d/data held, /d/data/x is checked
    // further, while /d/data2/x and /d/data itself are not.
    if (path.size() <= top.size() || path.compare(0, top.size(), top) != 0 ||
        path[top.size()] != '/')
        return {};
    struct stat st {};
    // A path that no longer exists fails the stat(); a replacement folder passes it but differs in
    // device or inode. Both lead to the refusal below.
    if (::stat(dir.c_str(), &st) == 0 && st.st_dev == held.device && st.st_ino == held.inode)
        return {};
    return "the data folder " + dir +
           " was removed or moved while the client ran; nothing is written outside the folder "
           "the client holds";
}

bool writeAtomicallyImpl(const std::string& path, const uint8_t* data, size_t size,
                         std::string* error, Access access) {
    // A trailing separator would name a folder, which cannot be replaced by a file.
    if (path.empty() || path.back() == '/') {
        setError(error, "not a file path: \"" + path + "\"");
        return false;
    }
    if (std::string why = outsideHeldDataDir(path); !why.empty()) {
        const std::string text = "cannot write " + path + ": " + why;
        setError(error, text);
        tellWriteFailure(text);
        return false;
    }
    // The temporary file sits beside the target because rename() cannot cross file systems.
    // mkostemp() replaces the X characters in place, so temp then holds the real name, and creates
    // the file with mode 0600.
    std::string temp = path + ".tmp-XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        setError(error, "cannot create a temporary file for " + path + ": " + errnoText(errno));
        return false;
    }

    // Permissions are set on the descriptor before the rename, so the target never appears with
    // the wrong ones. fchmod() ignores the umask. A new file for the user alone matches neither
    // branch and keeps 0600.
    struct stat old {};
    if (access == Access::Everyone) {
        ::fchmod(fd, 0644);
    } else if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        ::fchmod(fd, old.st_mode & 07777);
    }
    std::string why;
    bool ok = writeAll(fd, data, size, why);
    // The flush must come before the rename: otherwise a crash could leave the new name pointing
    // at data that never reached the disk.
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        why = "fsync failed: " + errnoText(errno);
    }
    // close() is the left operand, so it runs even after an earlier failure, whose reason is then
    // kept.
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = "close failed: " + errnoText(errno);
    }
    if (ok) {
        // The hook runs on a copy outside the mutex, at the point where the temporary file is
        // complete and the target still untouched.
        std::function<bool()> hook;
        {
            std::lock_guard lock(folders().mutex);
            hook = folders().beforeRename;
        }
        if (hook && !hook()) {
            ok = false;
            why = "interrupted before the rename";
        }
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        // The reason is taken here, before the unlink() below can change errno.
        why = "rename failed: " + errnoText(errno);
    }
    if (!ok) {
        ::unlink(temp.c_str());
        const std::string text = "cannot write " + path + ": " + why;
        setError(error, text);
        tellWriteFailure(text);
        return false;
    }

    // Make the rename itself durable; the data is already safe, so a failure here is not one.
    std::string folder = deletingLastPathComponent(path);
    // The folder is flushed because the new name is an entry in it. A bare file name has an empty
    // parent, which means the working directory.
    int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

}  // namespace

// Compacts argv in place: i reads, out writes, and out never passes i. With {prog, --data, /d, x},
// the option spans two places, x moves to index 1, and argc becomes 2. When an option is repeated,
// its last non-empty value wins.
void configure(int& argc, char** argv) {
    if (argc < 1 || !argv) return;
    std::optional<std::string> bundle;
    std::optional<std::string> data;
    int out = 1;
    int i = 1;
    while (i < argc) {
        // The "--" itself stays in the list; the loop after this one copies it with the rest.
        if (std::string_view(argv[i]) == "--") break;
        std::string value;
        int used = 0;
        if ((used = matchOption("bundle", i, argc, argv, value)) > 0) {
            if (!value.empty()) bundle = value;
        } else if ((used = matchOption("data", i, argc, argv, value)) > 0) {
            if (!value.empty()) data = value;
        } else {
            argv[out++] = argv[i++];
            continue;
        }
        i += used;
    }
    while (i < argc) argv[out++] = argv[i++];
    argc = out;
    argv[argc] = nullptr;

    // An option that was not given leaves the folder as it was, instead of resetting it to the
    // default.
    if (bundle) setBundleDir(*bundle);
    if (data) setDataDir(*data);
}

std::string bundleDir() {
    std::lock_guard lock(folders().mutex);
    if (!folders().bundle) folders().bundle = defaultBundleDir();
    return *folders().bundle;
}

void setBundleDir(const std::string& dir) {
    std::lock_guard lock(folders().mutex);
    folders().bundle = dir.empty() ? std::nullopt : std::optional(dir);
}

std::string dataDir() {
    std::string dir;
    bool held = false;
    {
        std::lock_guard lock(folders().mutex);
        if (!folders().data) folders().data = defaultDataDir();
        dir = *folders().data;
        // The hold is noted under the same lock as the path; the file system is touched only after
        // the mutex is released.
        held = folders().heldData.has_value();
    }
    // A held folder that went is not made again: it would be one that nobody holds.
    if (!held && !isDirectory(dir)) g_mkdir_with_parents(dir.c_str(), 0700);
    return dir;
}

// Choosing a folder drops any hold, since the remembered identity belonged to the previous one. An
// empty name makes the next dataDir() work out the default again.
void setDataDir(const std::string& dir) {
    std::lock_guard lock(folders().mutex);
    folders().data = dir.empty() ? std::nullopt : std::optional(dir);
    folders().heldData.reset();
}

// The identity comes from the locked descriptor, not from the path, so it is the locked folder
// even if the path has changed meanwhile.
void holdDataDir(const FolderLock& lock) {
    struct stat st {};
    if (!lock.held() || ::fstat(lock.fd_, &st) != 0) return;
    // Called for its effect: it fills in the default path, without which the write check would
    // find nothing to compare. It takes the mutex itself, so it must come before the guard.
    dataDir();
    std::lock_guard guard(folders().mutex);
    folders().heldData = FolderIdentity{st.st_dev, st.st_ino};
}

// Leading separators of b are dropped, so an absolute b still lands under a: join("/a", "/b") is
// "/a/b". When a is "/", no second separator is added.
std::string join(std::string_view a, std::string_view b) {
    while (!b.empty() && b.front() == '/') b.remove_prefix(1);
    a = trimmed(a);
    if (a.empty()) return std::string(b);
    if (b.empty()) return std::string(a);
    std::string out(a);
    if (out.back() != '/') out += '/';
    out += b;
    return out;
}

std::string lastPathComponent(std::string_view path) {
    path = trimmed(path);
    if (path == "/") return "/";
    size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string deletingLastPathComponent(std::string_view path) {
    path = trimmed(path);
    if (path == "/") return "/";
    size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return "";
    // For "/a" the slash is at 0 and one character is kept, giving the root. Trimming again
    // handles doubled separators: "a//b" is first cut to "a/", then to "a".
    return std::string(trimmed(path.substr(0, slash == 0 ? 1 : slash)));
}

std::string pathExtension(std::string_view path) {
    // Only the last component is searched, so a dot in a folder name does not count. A dot at its
    // start or end gives no extension.
    std::string name = lastPathComponent(path);
    size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return "";
    return name.substr(dot + 1);
}

std::string deletingPathExtension(std::string_view path) {
    path = trimmed(path);
    std::string extension = pathExtension(path);
    if (extension.empty()) return std::string(path);
    // Both sizes refer to the trimmed path, and the extra 1 is the dot: "a/b.tar.gz" has 10
    // characters, less 2 and 1 leaves "a/b.tar".
    return std::string(path.substr(0, path.size() - extension.size() - 1));
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::string> pathInside(const std::string& folder, const std::string& path) {
    if (folder.empty() || path.empty()) return std::nullopt;
    std::error_code ec;
    const auto root = std::filesystem::weakly_canonical(std::filesystem::absolute(folder), ec);
    if (ec || root.empty()) return std::nullopt;
    // Compared once links and ".." are resolved, so that no spelling of a path leads out.
    const auto found = std::filesystem::weakly_canonical(root / path, ec);
    if (ec) return std::nullopt;
    std::string rootText = root.string();
    // The closing separator keeps /a/bc from passing as inside /a/b. A path that resolves to the
    // root folder's own name does not pass either.
    if (rootText.back() != '/') rootText += '/';
    std::string resolved = found.string();
    if (resolved.compare(0, rootText.size(), rootText) != 0) return std::nullopt;
    return resolved;
}

std::vector<std::string> list(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(dir, ec);
    // An error while stepping ends the loop, and the names gathered so far are returned. Sorting
    // is needed because the system gives entries in no fixed order.
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool remove(const std::string& path) {
    struct stat st {};
    // lstat() looks at the link itself, so a link whose target is gone still counts as present and
    // can be removed.
    if (path.empty() || ::lstat(path.c_str(), &st) != 0) return false;
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    return !ec;
}

bool makeDirectories(const std::string& path, std::string* error, Access access) {
    if (path.empty()) {
        setError(error, "no folder given");
        return false;
    }
    const mode_t mode = access == Access::Everyone ? 0755 : 0700;
    // Each missing folder from the top down, so that every one made gets the mode exactly: the
    // umask may take bits a shipped folder needs.
    std::string sofar;
    size_t start = path.front() == '/' ? 1 : 0;
    if (start == 1) sofar = "/";
    // For "/a/b" the rounds make /a, then /a/b. Empty pieces from doubled or trailing separators
    // are skipped by the check that end is past start.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) {
            sofar = join(sofar, std::string_view(path).substr(start, end - start));
            if (::mkdir(sofar.c_str(), mode) == 0) {
                ::chmod(sofar.c_str(), mode);
            } else if (errno != EEXIST) {
                setError(error, "cannot make " + path + ": " + errnoText(errno));
                return false;
            }
        }
        start = end + 1;
    }
    // An existing name is accepted above without asking what it is, so this last look catches a
    // plain file at the path.
    if (isDirectory(path)) return true;
    setError(error, path + " is not a folder");
    return false;
}

bool canWriteInto(const std::string& dir, std::string* error) {
    // The random suffix gives a name that is not yet in use, so no existing file is touched, and
    // the probe is removed whether or not the write worked.
    std::string probe = join(dir, ".write-test-XXXXXX");
    int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0) {
        setError(error, "cannot write into " + dir + ": " + errnoText(errno));
        return false;
    }
    // An empty file can be made on a full disk: real bytes, flushed, are what a save needs.
    const std::vector<uint8_t> bytes(kWriteProbeSize, 0);
    std::string why;
    bool ok = writeAll(fd, bytes.data(), bytes.size(), why);
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        why = "fsync failed: " + errnoText(errno);
    }
    ::close(fd);
    ::unlink(probe.c_str());
    if (!ok) setError(error, "cannot write into " + dir + ": " + why);
    return ok;
}

std::optional<Bytes> readAll(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    // Only regular files pass, so a folder, pipe or device is refused before any reading.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<uint64_t>(st.st_size) > kMaxReadSize) {
        ::close(fd);
        return std::nullopt;
    }
    Bytes bytes;
    // The size is only a hint for the allocation. The loop reads until end of file, so a file that
    // shrinks or grows meanwhile yields what was really read.
    bytes.reserve(static_cast<size_t>(st.st_size));
    uint8_t buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // The file may grow while it is read: the limit holds for what is read, too.
        if (n < 0 || bytes.size() + static_cast<size_t>(n) > kMaxReadSize) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    return bytes;
}

std::optional<std::string> readText(const std::string& path) {
    std::optional<Bytes> bytes = readAll(path);
    if (!bytes) return std::nullopt;
    // The bytes are taken as they are, with no check or conversion of the encoding; zero bytes
    // stay in the string.
    return std::string(bytes->begin(), bytes->end());
}

bool writeAtomically(const std::string& path, const Bytes& data, std::string* error,
                     Access access) {
    return writeAtomicallyImpl(path, data.data(), data.size(), error, access);
}

bool writeAtomically(const std::string& path, std::string_view data, std::string* error,
                     Access access) {
    return writeAtomicallyImpl(path, reinterpret_cast<const uint8_t*>(data.data()), data.size(),
                               error, access);
}

void setWriteFailureObserver(std::function<void(const std::string&)> observer) {
    std::lock_guard lock(folders().mutex);
    folders().writeFailed = std::move(observer);
}

FolderLock FolderLock::tryLock(const std::string& folder, std::string* error) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        setError(error, "cannot open the folder " + folder + ": " + errnoText(errno));
        return FolderLock(State::CannotOpen);
    }
    int result;
    do {
        // LOCK_NB makes a busy lock fail at once instead of waiting, so the loop repeats only
        // after a signal.
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // Saved first, because close() may overwrite errno before it is examined.
        const int code = errno;
        ::close(fd);
        if (code == EWOULDBLOCK) {
            setError(error, "the folder " + folder + " is held by another taker");
            return FolderLock(State::InUse);
        }
        setError(error, "cannot lock the folder " + folder + ": " + errnoText(code));
        return FolderLock(State::CannotLock);
    }
    // The open descriptor is the hold, so it passes into the returned object and is not closed
    // here.
    return FolderLock(State::Held, fd);
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : state_(other.state_), fd_(std::exchange(other.fd_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        // Any folder held so far is let go before the other's descriptor is taken over. The source
        // is left with -1, so that its destructor does not close the descriptor now owned here.
        if (fd_ >= 0) ::close(fd_);
        state_ = other.state_;
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FolderLock::~FolderLock() {
    // Closing the only descriptor of the open folder lets the hold go.
    if (fd_ >= 0) ::close(fd_);
}

void setBeforeRenameHookForTesting(std::function<bool()> hook) {
    std::lock_guard lock(folders().mutex);
    folders().beforeRename = std::move(hook);
}

}  // namespace pf::files
