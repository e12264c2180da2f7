#include "platform/net/GioSupport.h"

namespace pf::net::detail {

namespace {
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
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(source, runOnce, new std::function<void()>(std::move(fn)),
                          deleteFunction);
    g_source_attach(source, context);
    g_source_unref(source);
}

GSocketConnectable* serverIdentity(const std::string& name, int port) {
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
    GError* failure = nullptr;
    GTlsDatabase* database = g_tls_file_database_new(trustFile.c_str(), &failure);
    if (!database) {
        if (error) {
            *error = "cannot read the trust file " + trustFile + ": " +
                     (failure ? failure->message : "unknown error");
        }
        g_clear_error(&failure);
        return G_TLS_CERTIFICATE_GENERIC_ERROR;
    }
    GTlsCertificateFlags flags = g_tls_database_verify_chain(
        database, peer, G_TLS_DATABASE_PURPOSE_AUTHENTICATE_SERVER, identity, nullptr,
        G_TLS_DATABASE_VERIFY_NONE, nullptr, &failure);
    if (failure) {
        if (error) *error = std::string("cannot verify the server's chain: ") + failure->message;
        g_clear_error(&failure);
        flags = static_cast<GTlsCertificateFlags>(flags | G_TLS_CERTIFICATE_GENERIC_ERROR);
    }
    g_object_unref(database);
    return flags;
}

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
