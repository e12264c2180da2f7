#pragma once

#include <deque>
#include <memory>
#include <string>

#include "net/ZkNetworkConnection.h"
#include "platform/base/Value.h"

namespace pf::net {
class UrlLoader;
}

// HTTP (type 1) or HTTPS (type 2): every send is a POST of one frame to http(s)://host:port/orvo,
// one request at a time; each response body comes back as one received block, a failed request as
// event 1. Lives on the thread that opened it; sends and closes from other threads are posted
// there.
class ZkNetworkConnectionHttp : public ZkNetworkConnection {
public:
    static constexpr const char* kPath = "/orvo";

    ZkNetworkConnectionHttp() = default;
    ~ZkNetworkConnectionHttp() override;

    // Records the URL (the scheme from the type) and gives true; nothing is sent yet.
    bool openConnection_host_port(int type, const std::string& host,
                                  const std::string& port) override;
    void send_length(const uint8_t* bytes, size_t count) override;
    // Cancels the current request and drops the queued ones.
    void closeConnection() override;

    // The URL of the last open; "" before it. Own thread only.
    const std::string& url() const { return url_; }

private:
    void sendNext();

    std::string url_;
    std::shared_ptr<pf::net::UrlLoader> loader_;
    std::deque<pf::Bytes> queue_;
    bool busy_ = false;
};
