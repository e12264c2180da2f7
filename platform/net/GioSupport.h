#pragma once

// GLib helpers shared by the network classes; included by platform/net .cpp files only.

#include <gio/gio.h>

#include <cstddef>
#include <functional>
#include <string>

namespace pf::net::detail {

// Runs fn later on the context's thread, from its dispatch (never from inside the caller).
void invokeLater(GMainContext* context, std::function<void()> fn);

// The identity a server's certificate is checked against: an address (checked against the IP
// names of the certificate) for an IP literal, a host name otherwise. A new reference.
GSocketConnectable* serverIdentity(const std::string& name, int port);

// The trust file is read whole for every check: only a regular file of at most this many bytes
// is read, so that a device, a pipe or a huge file can neither hang a handshake nor fill the
// memory.
constexpr size_t kMaxTrustFileBytes = size_t{1} << 20;

// Verifies the peer's chain against the roots in the PEM file (and its name against the
// identity). 0 when it verifies; *error is set when the file cannot be read or is refused. A
// refused file is also said once on the error output, with the reason.
GTlsCertificateFlags verifyWithExtraRoots(const std::string& trustFile, GTlsCertificate* peer,
                                          GSocketConnectable* identity, std::string* error);

// Why a server's certificate was refused, for a person.
std::string describeCertificateFlags(GTlsCertificateFlags flags, const std::string& peerName);

// The thread-default context of the calling thread's run loop, pushed for the scope.
class ContextScope {
public:
    explicit ContextScope(GMainContext* context) : context_(context) {
        g_main_context_push_thread_default(context_);
    }
    ~ContextScope() { g_main_context_pop_thread_default(context_); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    GMainContext* context_;
};

}  // namespace pf::net::detail
