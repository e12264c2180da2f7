/*
 * Reads a PKCS#12 file into memory, has GIO build a certificate from the bytes, and wraps that in
 * an object that holds the reference for as long as it lives. Either step can fail; both then give
 * nullptr and, if the caller asked for it, a message naming the file. The leak checker macro
 * affects only the import call.
 */
#include "platform/net/TlsIdentity.h"

#include <gio/gio.h>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with this macro, Clang through __has_feature, which is
// tested in a nested #if because a preprocessor without it could not parse the call.
#define PF_NET_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PF_NET_LEAK_CHECKED 1
#endif
#endif
#ifdef PF_NET_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace pf::net {

namespace {

class GioTlsIdentity final : public TlsIdentity {
public:
    // Takes over the caller's reference without adding one, so the caller must not release it;
    // certificate must not be null.
    explicit GioTlsIdentity(GTlsCertificate* certificate) : certificate_(certificate) {}
    ~GioTlsIdentity() override { g_object_unref(certificate_); }
    GioTlsIdentity(const GioTlsIdentity&) = delete;
    GioTlsIdentity& operator=(const GioTlsIdentity&) = delete;

    std::string subject() const override {
        gchar* name = g_tls_certificate_get_subject_name(certificate_);
        std::string result = name ? name : "";
        g_free(name);
        return result;
    }
    // The pointer is borrowed: it gains no reference here, so the identity must outlive its use.
    void* nativeCertificate() const override { return certificate_; }

private:
    GTlsCertificate* certificate_;
};

// The TLS backend's PKCS#12 import drops the extra certificates of the file (an authority beside
// the identity), once per import. Not ours to fix; the leak checker is told to look away from
// that one call only.
GTlsCertificate* certificateFromPkcs12(const gchar* data, gsize length, const std::string& password,
                                       GError** error) {
#ifdef PF_NET_LEAK_CHECKED
    // The switch must be turned back on below, so nothing may return between the two calls.
    __lsan_disable();
#endif
    GTlsCertificate* certificate = g_tls_certificate_new_from_pkcs12(
        reinterpret_cast<const guint8*>(data), length, password.c_str(), error);
#ifdef PF_NET_LEAK_CHECKED
    __lsan_enable();
#endif
    return certificate;
}

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

}  // namespace

std::shared_ptr<TlsIdentity> TlsIdentity::importPkcs12(const std::string& path,
                                                       const std::string& password,
                                                       std::string* error) {
    gchar* data = nullptr;
    gsize length = 0;
    GError* failure = nullptr;
    if (!g_file_get_contents(path.c_str(), &data, &length, &failure)) {
        setError(error, "cannot read the identity file " + path + ": " + failure->message);
        g_error_free(failure);
        return nullptr;
    }
    GTlsCertificate* certificate = certificateFromPkcs12(data, length, password, &failure);
    // Freed before the result is looked at, so that success and failure both release it.
    g_free(data);
    if (!certificate) {
        // g_error_matches is false for a null error, so a failure without details falls to the
        // other branch.
        if (g_error_matches(failure, G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE_PASSWORD)) {
            setError(error, "the password does not open the identity file " + path);
        } else {
            std::string detail = failure ? failure->message : "unknown error";
            // The library's text is passed on only when it cannot give the password away.
            if (!password.empty() && detail.find(password) != std::string::npos) detail.clear();
            setError(error, "the identity file " + path + " is not a usable PKCS#12 identity" +
                                (detail.empty() ? "" : ": " + detail));
        }
        g_clear_error(&failure);
        return nullptr;
    }
    return std::make_shared<GioTlsIdentity>(certificate);
}

}  // namespace pf::net
