#include "net/ZkNetworkConnectionSocket.h"

#include <algorithm>
#include <cmath>

#include "config/ZkConfigration.h"
#include "net/ZkNetEvent.h"
#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Text.h"
#include "platform/base/Timer.h"

using pf::net::StreamErrorKind;

namespace {

void detach(pf::net::Stream* stream) {
    if (!stream) return;
    stream->close();
    stream->removeFromRunLoop();
    stream->setDelegate({});
}

}  // namespace

ZkNetworkConnectionSocket::~ZkNetworkConnectionSocket() {
    if (timer_) timer_->invalidate();
    if (!input_ && !output_) return;
    // Streams are touched only on their own thread.
    auto closeBoth = [input = input_, output = output_] {
        detach(input.get());
        detach(output.get());
    };
    pf::RunLoop* loop = ownLoop();
    if (isOnOwnThread() || !loop) {
        closeBoth();
    } else {
        loop->post(std::move(closeBoth));
    }
}

bool ZkNetworkConnectionSocket::openConnection_host_port(int type, const std::string& host,
                                                         const std::string& port) {
    (void)type;
    auto self = std::static_pointer_cast<ZkNetworkConnectionSocket>(weak_from_this().lock());
    if (!self) return false;  // streams need an owned delegate to report to

    // Opened again: the earlier pair (after a failure or a close) is gone for good.
    closeStreams();
    adoptCurrentThread();
    pf::net::StreamPair pair = pf::net::getStreamsToHost_port(host, pf::text::intValue(port));
    if (!pair.input || !pair.output) return false;

    host_ = host;
    input_ = std::move(pair.input);
    output_ = std::move(pair.output);
    inputLastEvent_ = pf::net::kStreamEventNone;
    outputLastEvent_ = pf::net::kStreamEventNone;
    pf::RunLoop& loop = pf::RunLoop::current();
    std::weak_ptr<pf::net::StreamDelegate> delegate = self;
    input_->setDelegate(delegate);
    output_->setDelegate(delegate);
    input_->scheduleInRunLoop(loop);
    output_->scheduleInRunLoop(loop);
    input_->open();
    output_->open();

    if (!waitForOpen(loop)) {
        const bool refused = refusedInTheOpen();
        closeStreams();
        notify(refused ? kEventRefused : kEventOpenFailed);
        return false;
    }
    established_ = true;
    answered_ = false;
    timeCMMPacketCreate();
    notify(kEventOpened);
    return true;
}

bool ZkNetworkConnectionSocket::waitForOpen(pf::RunLoop& loop) {
    const pf::net::Stream* input = input_.get();
    const pf::net::Stream* output = output_.get();
    enum class Outcome { Waiting, Opened, Failed };
    auto outcome = [&] {
        // A close handed over from another thread may run while we wait.
        if (input_.get() != input || output_.get() != output) return Outcome::Failed;
        if (outputLastEvent_ == pf::net::kStreamEventHasSpaceAvailable) {
            return inputLastEvent_ == pf::net::kStreamEventOpenCompleted ? Outcome::Opened
                                                                         : Outcome::Failed;
        }
        if ((outputLastEvent_ != pf::net::kStreamEventNone &&
             outputLastEvent_ != pf::net::kStreamEventOpenCompleted) ||
            inputLastEvent_ > pf::net::kStreamEventOpenCompleted) {
            return Outcome::Failed;
        }
        return Outcome::Waiting;
    };
    // The limit counts whole seconds, so an open gives up between 12 and 13 s after it began.
    const double startSecond = std::floor(pf::monotonicNow());
    for (;;) {
        Outcome now = outcome();
        if (now != Outcome::Waiting) return now == Outcome::Opened;
        if (std::floor(pf::monotonicNow()) - startSecond > openLimit_) return false;
        loop.runUntil([&] { return outcome() != Outcome::Waiting; }, kOpenSliceSeconds);
    }
}

void ZkNetworkConnectionSocket::send_length(const uint8_t* bytes, size_t count) {
    setLastTime();
    if (isOnOwnThread()) {
        // On the connection's own thread the bytes go out at once, without a copy handed over.
        if (bytes && count > 0) pending_.insert(pending_.end(), bytes, bytes + count);
        writePending();
        return;
    }
    pf::Bytes copy;
    if (bytes && count > 0) copy.assign(bytes, bytes + count);
    performOnOwnThread([this, copy = std::move(copy)] {
        pending_.insert(pending_.end(), copy.begin(), copy.end());
        writePending();
    });
}

void ZkNetworkConnectionSocket::writePending() {
    while (output_ && !pending_.empty() && output_->hasSpaceAvailable()) {
        long written = output_->write(pending_.data(), pending_.size());
        if (written <= 0) return;  // no room after all, or an error that the stream reports
        size_t taken = std::min(static_cast<size_t>(written), pending_.size());
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(taken));
    }
}

void ZkNetworkConnectionSocket::closeConnection() {
    performOnOwnThread([this] {
        closeStreams();
        newGeneration();
    });
}

void ZkNetworkConnectionSocket::closeStreams() {
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    detach(input_.get());
    detach(output_.get());
    input_.reset();
    output_.reset();
    pending_.clear();
    established_ = false;
}

void ZkNetworkConnectionSocket::stream_handleEvent(pf::net::Stream& stream, int event) {
    // The delegate may release the connection from inside a call.
    auto self = weak_from_this().lock();
    if (!self) return;
    if (&stream == output_.get()) {
        outputLastEvent_ = event;
        switch (event) {
            case pf::net::kStreamEventErrorOccurred:
                outputFailed();
                break;
            case pf::net::kStreamEventHasSpaceAvailable:
                writePending();
                break;
            case pf::net::kStreamEventOpenCompleted:
                outStreamCompleted();
                break;
            default:
                break;
        }
    } else if (&stream == input_.get()) {
        inputLastEvent_ = event;
        switch (event) {
            case pf::net::kStreamEventHasBytesAvailable:
                readAvailable();
                break;
            case pf::net::kStreamEventOpenCompleted:
                inputStreamCompleted();
                break;
            case pf::net::kStreamEventEndEncountered:
                // The server closed the connection: it is lost now, not at the next write.
                notify(endEvent(StreamErrorKind::None));
                break;
            case pf::net::kStreamEventErrorOccurred:
                // A reset loses the connection as an end does, and the writes that would find
                // out may be minutes away. During the open, waitForOpen judges the error.
                if (established_) notify(endEvent(input_->streamError().kind));
                break;
            default:
                break;
        }
    }
}

bool ZkNetworkConnectionSocket::refusedInTheOpen() const {
    if (!secured()) return false;
    auto kindOf = [](const auto& stream) {
        return stream ? stream->streamError().kind : StreamErrorKind::None;
    };
    if (kindOf(input_) == StreamErrorKind::CertificateRefused ||
        kindOf(output_) == StreamErrorKind::CertificateRefused)
        return true;
    // The handshake was done (the output has space), and the input ended or failed before the
    // open could be told: the server's refusal just after it, as one of a client certificate it
    // does not take, which says nothing of why.
    return outputLastEvent_ == pf::net::kStreamEventHasSpaceAvailable &&
           (inputLastEvent_ == pf::net::kStreamEventErrorOccurred ||
            inputLastEvent_ == pf::net::kStreamEventEndEncountered);
}

int ZkNetworkConnectionSocket::endEvent(StreamErrorKind kind) const {
    // A TLS server that ends the connection before it said anything at all over it has refused
    // it (a client certificate it does not take may end it so, without a word of why): told as a
    // connection that could not be made, not as one that was lost and may be made again.
    if (kind == StreamErrorKind::CertificateRefused || (secured() && !answered_))
        return kEventRefused;
    return kEventNotConnected;
}

void ZkNetworkConnectionSocket::outputFailed() {
    const StreamErrorKind kind = output_->streamError().kind;
    // During the open, waitForOpen judges every error.
    if (kind == StreamErrorKind::CertificateRefused) {
        if (established_) notify(kEventRefused);
        return;
    }
    switch (kind) {
        // Passing conditions; an open that meets them fails on its own.
        case StreamErrorKind::NetworkUnreachable:
        case StreamErrorKind::NoBufferSpace:
        case StreamErrorKind::ConnectionRefused:
            return;
        case StreamErrorKind::NotConnected:
            notify(kEventNotConnected);
            return;
        default:
            notify(kEventOutputError);
            return;
    }
}

void ZkNetworkConnectionSocket::readAvailable() {
    pf::Bytes block;
    uint8_t chunk[kReadChunkBytes];
    while (input_ && input_->hasBytesAvailable()) {
        long n = input_->read(chunk, sizeof chunk);
        if (n <= 0) break;
        block.insert(block.end(), chunk, chunk + std::min(static_cast<size_t>(n), sizeof chunk));
    }
    if (!block.empty()) answered_ = true;
    if (auto delegate = delegate_.lock()) delegate->onNetRecv_withHead(block, 1);
}

void ZkNetworkConnectionSocket::notify(int event) {
    if (auto delegate = delegate_.lock()) delegate->onNetEvent(event);
}

void ZkNetworkConnectionSocket::timeCMMPacketCreate() {
    if (cmmPacket_.empty()) {
        ZkByteData frame = ZkCMPPacket().pack();
        cmmPacket_.assign(frame.data(), frame.data() + frame.getDatalen());
    }
    auto idle = ZkConfigration::readConfigIntegerWithKey(kKeepAliveIdleKey);
    keepAliveIdle_ = idle && *idle > 0 ? std::min(static_cast<double>(*idle), kKeepAliveIdleSeconds)
                                       : kKeepAliveIdleSeconds;
    if (timer_) timer_->invalidate();
    std::weak_ptr<pf::Object> weak = weak_from_this();
    timer_ = pf::Timer::scheduled(kKeepAliveTickSeconds, true, [weak](pf::Timer&) {
        if (auto self = std::static_pointer_cast<ZkNetworkConnectionSocket>(weak.lock())) {
            self->onTimer();
        }
    });
    setLastTime();
}

void ZkNetworkConnectionSocket::onTimer() {
    if (pf::monotonicNow() - lastTime_.load() > keepAliveIdle_) sendKeepAlive();
}

void ZkNetworkConnectionSocket::sendKeepAliveNow() {
    performOnOwnThread([this] { sendKeepAlive(); });
}

void ZkNetworkConnectionSocket::sendKeepAlive() {
    if (!keepAlive_ || cmmPacket_.empty() || !established_) return;
    send_length(cmmPacket_.data(), cmmPacket_.size());
    if (auto delegate = delegate_.lock()) delegate->onKeepAliveSent();
}

void ZkNetworkConnectionSocket::setLastTime() {
    lastTime_.store(pf::monotonicNow());
}

// ---- TLS --------------------------------------------------------------------------------------

void ZkNetworkConnectionSSL::inputStreamCompleted() {
    secure(inputStream());
}

void ZkNetworkConnectionSSL::outStreamCompleted() {
    secure(outputStream());
}

void ZkNetworkConnectionSSL::secure(pf::net::Stream* stream) {
    if (!stream) return;
    pf::net::TlsSettings settings;
    settings.clientIdentity = identity_;
    settings.peerName = host();
    settings.extraTrustFile = extraTrustFilePath();
    stream->setTlsSettings(settings);
}
