/*
 * Provides GLib plumbing for TLS connections: deferring a function to a main context, building the
 * identity a server is checked against, and verifying a certificate chain against extra roots from
 * a file. Verification goes in a fixed order: the file is read under a size bound, copied to an
 * in-memory file, loaded as a database, and only then used to judge the chain. A failure before
 * that last step leaves a reason that goes to the caller and, once, to stderr. The set of refusals
 * already printed is the only state kept between calls.
 */
#include "platform/net/GioSupport.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>

namespace pf::net::detail {

namespace {

// Closes a descriptor at the end of its scope.
class Descriptor {
public:
    // Takes a negative result too, so a call's return value can be wrapped first and checked
    // afterwards.
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same number twice, and by then it might belong to another file.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Reads errno, so it has to be called before anything else can change it.
std::string systemError(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// The trust file's bytes, or why it is refused. It is opened without waiting (a pipe with no
// writer would otherwise hold the handshake), and only a regular file is read, never past the
// bound, so that a file that grows meanwhile is refused rather than read on.
std::optional<std::string> readTrustFile(const std::string& path, std::string* refusal) {
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0) {
        *refusal = systemError("cannot open it");
        return std::nullopt;
    }
    struct stat info {};
    // Asks about the open descriptor, not the path, so the file checked is the one read even if
    // the path is replaced in between.
    if (::fstat(file.get(), &info) != 0) {
        *refusal = systemError("cannot look at it");
        return std::nullopt;
    }
    const std::string tooLarge =
        "it is larger than " + std::to_string(kMaxTrustFileBytes) + " bytes";
    if (!S_ISREG(info.st_mode)) {
        *refusal =
            S_ISDIR(info.st_mode) ? "it is a folder, not a file" : "it is not a regular file";
        return std::nullopt;
    }
    // Exactly 1048576 bytes pass and 1048577 are refused, before anything is read.
    if (static_cast<uintmax_t>(info.st_size) > kMaxTrustFileBytes) {
        *refusal = tooLarge;
        return std::nullopt;
    }
    std::string bytes;
    char chunk[16384];
    for (;;) {
        ssize_t n = ::read(file.get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *refusal = systemError("cannot read it");
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.append(chunk, static_cast<size_t>(n));
        // Checked after each chunk, so memory holds at most one chunk beyond the bound: 1048576 +
        // 16384 bytes.
        if (bytes.size() > kMaxTrustFileBytes) {
            *refusal = tooLarge;
            return std::nullopt;
        }
    }
    return bytes;
}

// A database of the roots in the bytes. The database reads a file by name, so the bytes read
// under the bound are handed over in an anonymous in-memory file: what is read is what was
// checked, whatever happens to the named file meanwhile.
GTlsDatabase* databaseOf(const std::string& bytes, std::string* failure) {
    Descriptor memory(::memfd_create("zk-trust", MFD_CLOEXEC));
    if (memory.get() < 0) {
        *failure = systemError("cannot hold it in memory");
        return nullptr;
    }
    // A write may take only part of the bytes; done marks where the next one goes on. Empty input
    // skips the loop and leaves an empty file.
    for (size_t done = 0; done < bytes.size();) {
        ssize_t n = ::write(memory.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *failure = systemError("cannot hold it in memory");
            return nullptr;
        }
        done += static_cast<size_t>(n);
    }
    // Opening this name starts reading at offset 0, although the writes left the descriptor at the
    // end. The descriptor must stay open until the database has been made.
    const std::string name = "/proc/self/fd/" + std::to_string(memory.get());
    GError* error = nullptr;
    GTlsDatabase* database = g_tls_file_database_new(name.c_str(), &error);
    if (!database) *failure = error ? error->message : "unknown error";
    g_clear_error(&error);
    return database;
}

// A refused trust file is said once per file and reason, not at every handshake.
void sayRefusedOnce(const std::string& path, const std::string& why) {
    static std::mutex lock;
    static std::set<std::string> said;
    // The whole line is the key, so the same file refused for another reason is printed again.
    std::string line = "trust file " + path + " refused: " + why;
    std::lock_guard guard(lock);
    if (!said.insert(line).second) return;
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

// Returning G_SOURCE_REMOVE makes the source fire once; GLib then calls deleteFunction to free the
// function.
gboolean runOnce(gpointer data) {
    (*static_cast<std::function<void()>*>(data))();
    return G_SOURCE_REMOVE;
}
void deleteFunction(gpointer data) {
    delete static_cast<std::function<void()>*>(data);
}
}  // namespace

void invokeLater(GMainContext* context, std::function<void()> fn) {
    GSource* source = g_idle_source_new();
    // Idle sources have a lower priority by default, and a busy loop could keep putting the call
    // off.
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    // The source owns the heap copy and frees it through deleteFunction when it is destroyed, even
    // if it never ran.
    g_source_set_callback(source, runOnce, new std::function<void()>(std::move(fn)),
                          deleteFunction);
    g_source_attach(source, context);
    g_source_unref(source);
}

GSocketConnectable* serverIdentity(const std::string& name, int port) {
    // An out-of-range port becomes 0 instead of wrapping: a bare cast would turn 70000 into 4464.
    auto clamped = static_cast<guint16>(port > 0 && port < 65536 ? port : 0);
    if (GInetAddress* address = g_inet_address_new_from_string(name.c_str())) {
        GSocketAddress* socketAddress = g_inet_socket_address_new(address, clamped);
        g_object_unref(address);
        return G_SOCKET_CONNECTABLE(socketAddress);
    }
    return g_network_address_new(name.c_str(), clamped);
}

GTlsCertificateFlags verifyWithExtraRoots(const std::string& trustFile, GTlsCertificate* peer,
                                          GSocketConnectable* identity, std::string* error) {
    std::string why;
    std::optional<std::string> bytes = readTrustFile(trustFile, &why);
    GTlsDatabase* database = bytes ? databaseOf(*bytes, &why) : nullptr;
    if (!database) {
        sayRefusedOnce(trustFile, why);
        if (error) *error = "cannot read the trust file " + trustFile + ": " + why;
        // Non-zero, so a caller that accepts only 0 refuses the certificate when the roots cannot
        // be loaded.
        return G_TLS_CERTIFICATE_GENERIC_ERROR;
    }
    GError* failure = nullptr;
    GTlsCertificateFlags flags = g_tls_database_verify_chain(
        database, peer, G_TLS_DATABASE_PURPOSE_AUTHENTICATE_SERVER, identity, nullptr,
        G_TLS_DATABASE_VERIFY_NONE, nullptr, &failure);
    if (failure) {
        if (error) *error = std::string("cannot verify the server's chain: ") + failure->message;
        g_clear_error(&failure);
        // Adds a flag so that a check that ended in an error can never come back as 0.
        flags = static_cast<GTlsCertificateFlags>(flags | G_TLS_CERTIFICATE_GENERIC_ERROR);
    }
    g_object_unref(database);
    return flags;
}

// Names only the first flag that matches, in this order: a certificate both expired and for
// another name is reported as a mismatch. A generic error alone reaches the last line.
std::string describeCertificateFlags(GTlsCertificateFlags flags, const std::string& peerName) {
    if (flags & G_TLS_CERTIFICATE_BAD_IDENTITY)
        return "the server's certificate does not match " + peerName;
    if (flags & G_TLS_CERTIFICATE_UNKNOWN_CA)
        return "the server's certificate is not issued by a trusted authority";
    if (flags & G_TLS_CERTIFICATE_EXPIRED) return "the server's certificate has expired";
    if (flags & G_TLS_CERTIFICATE_NOT_ACTIVATED) return "the server's certificate is not valid yet";
    if (flags & G_TLS_CERTIFICATE_REVOKED) return "the server's certificate has been revoked";
    if (flags & G_TLS_CERTIFICATE_INSECURE)
        return "the server's certificate uses an insecure algorithm";
    return "the server's certificate is not acceptable";
}

}  // namespace pf::net::detail
