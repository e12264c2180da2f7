#pragma once

// GLib helpers shared by the network classes; included by platform/net .cpp files only.

#include <gio/gio.h>

#include <functional>
#include <string>

namespace pf::net::detail {

// Runs fn later on the context's thread, from its dispatch (never from inside the caller).
void invokeLater(GMainContext* context, std::function<void()> fn);

// The identity a server's certificate is checked against: an address (checked against the IP
// names of the certificate) for an IP literal, a host name otherwise. A new reference.
GSocketConnectable* serverIdentity(const std::string& name, int port);

// Verifies the peer's chain against the roots in the PEM file (and its name against the
// identity). 0 when it verifies; *error is set when the file cannot be read.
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
