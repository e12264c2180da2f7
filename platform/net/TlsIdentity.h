#pragma once

#include <memory>
#include <string>

#include "platform/base/Object.h"

namespace pf::net {

// A client certificate with its private key (and chain), imported from a PKCS#12 file.
class TlsIdentity : public Object {
public:
    // nullptr when the file is missing, not PKCS#12, or the password does not open it; *error says
    // which (never the password).
    static std::shared_ptr<TlsIdentity> importPkcs12(const std::string& path,
                                                     const std::string& password,
                                                     std::string* error = nullptr);
    // The certificate's subject, for logs.
    virtual std::string subject() const = 0;
    // The platform's certificate object (a GTlsCertificate*), for platform/net only.
    virtual void* nativeCertificate() const = 0;
};

}  // namespace pf::net
