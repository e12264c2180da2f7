#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/base/Object.h"
#include "platform/base/Value.h"

namespace pf::net {

class TlsIdentity;

struct UrlRequest {
    std::string method = "GET";  // "GET" or "POST"
    std::string url;             // http:// or https://
    Bytes body;
    std::string contentType = "application/octet-stream";
    std::map<std::string, std::string> headers;
    double timeoutSeconds = 30;
    // An answer whose body runs past this many bytes is refused with an error, its bytes read no
    // further. Bodies arrive as the server sent them: nothing is inflated on the way.
    size_t maxBodyBytes = kDefaultMaxBodyBytes;
    static constexpr size_t kDefaultMaxBodyBytes = size_t{16} << 20;
};

struct UrlResponse {
    int statusCode = 0;  // 0 when no answer came
    Bytes body;
    std::string error;  // empty on success (a 2xx answer)
    bool ok() const { return error.empty(); }
};

// One request at a time, over HTTP(S). The result is delivered on the run loop of the thread that
// called load(); cancel() delivers nothing further. HTTPS validates the server against the
// system's roots plus the extra trust file and answers a request for a client certificate with
// the identity.
class UrlLoader : public Object {
public:
    static std::shared_ptr<UrlLoader> create();

    virtual void setClientIdentity(std::shared_ptr<TlsIdentity> identity) = 0;
    virtual void setExtraTrustFile(const std::string& path) = 0;
    virtual void load(const UrlRequest& request, std::function<void(const UrlResponse&)> done) = 0;
    virtual void cancel() = 0;
};

}  // namespace pf::net
