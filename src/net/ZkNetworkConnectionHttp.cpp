/*
 * Sends frames as POST requests in the order they were queued. send_length queues a frame on the
 * connection's thread and calls sendNext, which starts a request only when none is running; the
 * response callback calls sendNext again for the next frame. Frames queued without a loader wait,
 * and the next open drops them.
 */
#include "net/ZkNetworkConnectionHttp.h"

#include "platform/base/RunLoop.h"
#include "platform/net/UrlLoader.h"

ZkNetworkConnectionHttp::~ZkNetworkConnectionHttp() {
    if (!loader_) return;
    // The loader belongs to the connection's thread.
    pf::RunLoop* loop = ownLoop();
    if (isOnOwnThread() || !loop) {
        loader_->cancel();
    } else {
        // performOnOwnThread would skip this work, as the weak pointer no longer locks during
        // destruction. The lambda holds the loader itself, so it lives until the cancel has run.
        loop->post([loader = loader_] { loader->cancel(); });
    }
}

bool ZkNetworkConnectionHttp::openConnection_host_port(int type, const std::string& host,
                                                       const std::string& port) {
    if (loader_) loader_->cancel();
    adoptCurrentThread();
    queue_.clear();
    busy_ = false;
    int kind = (type == kTypeHttp || type == kTypeHttps) ? type : type_;
    // An IPv6 address is bracketed in a URL.
    std::string authority = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    url_ =
        std::string(kind == kTypeHttps ? "https" : "http") + "://" + authority + ":" + port + kPath;
    loader_ = pf::net::UrlLoader::create();
    if (loader_) {
        loader_->setClientIdentity(identity_);
        loader_->setExtraTrustFile(extraTrustFilePath());
    }
    return true;
}

void ZkNetworkConnectionHttp::send_length(const uint8_t* bytes, size_t count) {
    pf::Bytes frame;
    // Null bytes or a zero count still queue an empty frame, which goes out as a POST without a
    // body.
    if (bytes && count > 0) frame.assign(bytes, bytes + count);
    performOnOwnThread([this, frame = std::move(frame)]() mutable {
        queue_.push_back(std::move(frame));
        sendNext();
    });
}

void ZkNetworkConnectionHttp::sendNext() {
    if (busy_ || queue_.empty() || !loader_) return;
    pf::net::UrlRequest request;
    request.method = "POST";
    request.url = url_;
    request.body = std::move(queue_.front());
    queue_.pop_front();
    busy_ = true;
    std::weak_ptr<pf::Object> weak = weak_from_this();
    loader_->load(request, [weak](const pf::net::UrlResponse& response) {
        auto self = std::static_pointer_cast<ZkNetworkConnectionHttp>(weak.lock());
        if (!self) return;
        // Cleared before the delegate is told, so a send from inside its callback starts at once;
        // the sendNext at the end then finds busy_ set and returns.
        self->busy_ = false;
        if (auto delegate = self->delegate_.lock()) {
            if (response.ok()) {
                delegate->onNetRecv_withHead(response.body, 1);
            } else {
                delegate->onNetEvent(kEventHttpFailed);
            }
        }
        self->sendNext();
    });
}

void ZkNetworkConnectionHttp::closeConnection() {
    performOnOwnThread([this] {
        if (loader_) loader_->cancel();
        loader_.reset();
        queue_.clear();
        busy_ = false;
        // Drops sends that other threads posted earlier but that have not run yet, which would
        // otherwise refill the queue.
        newGeneration();
    });
}
