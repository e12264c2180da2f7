#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Value.h"
#include "platform/net/Stream.h"

namespace zktest {

// How a scripted stream pair behaves.
struct StreamScript {
    // Both streams report "open completed" and the output then "space available".
    bool completes = true;
    // The server's bytes arrive (input 2) before the output reports space.
    pf::Bytes speaksFirst;
    // The most one write takes; after a write the output has no space until its next event 4.
    size_t takePerWrite = SIZE_MAX;
    // The input fails (event 8, the peer reset the connection) after both opened, before the
    // output reports space.
    bool inputFailsAtOpen = false;
};

// An in-memory stream pair, scripted by the test. Events reach the delegate through the run loop
// the streams are scheduled on, as with real streams. The test talks to the server side: what the
// client wrote, bytes to feed, errors to raise. Everything but the recorded thread ids belongs to
// the thread that schedules the streams.
class StreamDouble : public std::enable_shared_from_this<StreamDouble> {
public:
    class Input;
    class Output;

    StreamDouble(std::string host, int port, StreamScript script)
        : host_(std::move(host)), port_(port), script_(std::move(script)) {}

    static std::shared_ptr<StreamDouble> make(std::string host, int port, StreamScript script) {
        auto pair = std::make_shared<StreamDouble>(std::move(host), port, std::move(script));
        pair->input_ = std::make_shared<Input>(pair);
        pair->output_ = std::make_shared<Output>(pair);
        return pair;
    }

    pf::net::StreamPair streams() const { return {input_, output_}; }

    // --- the server side ---
    const std::string& host() const { return host_; }
    int port() const { return port_; }
    const pf::Bytes& written() const { return written_; }
    const std::vector<size_t>& writeSizes() const { return writeSizes_; }
    // The largest read the client asked for.
    size_t largestReadAsked() const { return largestReadAsked_; }
    bool closed() const { return closed_; }
    bool detached() const { return loop_ == nullptr; }
    const std::vector<pf::net::TlsSettings>& tlsSettings() const { return tls_; }
    // Threads that wrote or closed.
    std::vector<std::thread::id> touchingThreads() const { return touchingThreads_; }

    void feed(const pf::Bytes& bytes) {
        incoming_.insert(incoming_.end(), bytes.begin(), bytes.end());
        deliverToInput(pf::net::kStreamEventHasBytesAvailable);
    }
    // Reports "bytes available" with nothing to read.
    void signalEmptyRead() { deliverToInput(pf::net::kStreamEventHasBytesAvailable); }
    void failOutput(pf::net::StreamErrorKind kind) {
        outputError_ = {kind, 0, "scripted failure"};
        deliverToOutput(pf::net::kStreamEventErrorOccurred);
    }
    // A read error, as a reset by the peer shows on the input.
    void failInput(pf::net::StreamErrorKind kind) {
        inputError_ = {kind, 0, "scripted failure"};
        deliverToInput(pf::net::kStreamEventErrorOccurred);
    }

    class Input : public pf::net::InputStream {
    public:
        explicit Input(const std::shared_ptr<StreamDouble>& pair) : pair_(pair) {}
        void setDelegate(std::weak_ptr<pf::net::StreamDelegate> d) override { delegate_ = d; }
        void scheduleInRunLoop(pf::RunLoop& loop) override {
            if (auto p = pair_.lock()) p->loop_ = &loop;
        }
        void removeFromRunLoop() override {
            if (auto p = pair_.lock()) p->loop_ = nullptr;
        }
        void open() override {
            if (auto p = pair_.lock()) p->opened(true);
        }
        void close() override {
            if (auto p = pair_.lock()) p->closeFromClient();
        }
        pf::net::StreamError streamError() const override {
            auto p = pair_.lock();
            return p ? p->inputError_ : pf::net::StreamError{};
        }
        void setTlsSettings(const pf::net::TlsSettings& s) override {
            if (auto p = pair_.lock()) p->tls_.push_back(s);
        }
        long read(uint8_t* buffer, size_t maxLength) override {
            auto p = pair_.lock();
            if (!p || p->closed_) return -1;
            p->largestReadAsked_ = std::max(p->largestReadAsked_, maxLength);
            size_t n = std::min(maxLength, p->incoming_.size());
            std::copy_n(p->incoming_.begin(), n, buffer);
            p->incoming_.erase(p->incoming_.begin(), p->incoming_.begin() + n);
            return static_cast<long>(n);
        }
        bool hasBytesAvailable() const override {
            auto p = pair_.lock();
            return p && !p->incoming_.empty();
        }
        std::weak_ptr<pf::net::StreamDelegate> delegate_;

    private:
        std::weak_ptr<StreamDouble> pair_;
    };

    class Output : public pf::net::OutputStream {
    public:
        explicit Output(const std::shared_ptr<StreamDouble>& pair) : pair_(pair) {}
        void setDelegate(std::weak_ptr<pf::net::StreamDelegate> d) override { delegate_ = d; }
        void scheduleInRunLoop(pf::RunLoop& loop) override {
            if (auto p = pair_.lock()) p->loop_ = &loop;
        }
        void removeFromRunLoop() override {
            if (auto p = pair_.lock()) p->loop_ = nullptr;
        }
        void open() override {
            if (auto p = pair_.lock()) p->opened(false);
        }
        void close() override {
            if (auto p = pair_.lock()) p->closeFromClient();
        }
        pf::net::StreamError streamError() const override {
            auto p = pair_.lock();
            return p ? p->outputError_ : pf::net::StreamError{};
        }
        void setTlsSettings(const pf::net::TlsSettings& s) override {
            if (auto p = pair_.lock()) p->tls_.push_back(s);
        }
        long write(const uint8_t* bytes, size_t length) override {
            auto p = pair_.lock();
            if (!p || p->closed_) return -1;
            if (!p->space_) return 0;
            p->touchingThreads_.push_back(std::this_thread::get_id());
            size_t n = std::min(length, p->script_.takePerWrite);
            p->written_.insert(p->written_.end(), bytes, bytes + n);
            p->writeSizes_.push_back(n);
            if (n < length) {
                p->space_ = false;
                p->deliverToOutput(pf::net::kStreamEventHasSpaceAvailable);
            }
            return static_cast<long>(n);
        }
        bool hasSpaceAvailable() const override {
            auto p = pair_.lock();
            return p && p->space_;
        }
        std::weak_ptr<pf::net::StreamDelegate> delegate_;

    private:
        std::weak_ptr<StreamDouble> pair_;
    };

private:
    void opened(bool input) {
        (input ? inputOpened_ : outputOpened_) = true;
        if (!inputOpened_ || !outputOpened_ || !script_.completes) return;
        deliverToInput(pf::net::kStreamEventOpenCompleted);
        deliverToOutput(pf::net::kStreamEventOpenCompleted);
        if (!script_.speaksFirst.empty()) feed(script_.speaksFirst);
        if (script_.inputFailsAtOpen) {
            failInput(pf::net::StreamErrorKind::Other);
            return;
        }
        deliverToOutput(pf::net::kStreamEventHasSpaceAvailable);
    }
    void closeFromClient() {
        closed_ = true;
        touchingThreads_.push_back(std::this_thread::get_id());
    }
    void deliverToInput(int event) { deliver(true, event); }
    void deliverToOutput(int event) { deliver(false, event); }
    // Posted, as a platform stream would report it: the delegate sees it on its own loop.
    void deliver(bool toInput, int event) {
        if (!loop_) return;
        std::weak_ptr<StreamDouble> weak = shared_from_this();
        loop_->post([weak, toInput, event] {
            auto p = weak.lock();
            if (!p || p->closed_ || !p->loop_) return;
            if (!toInput && event == pf::net::kStreamEventHasSpaceAvailable) p->space_ = true;
            std::shared_ptr<pf::net::Stream> stream =
                toInput ? std::shared_ptr<pf::net::Stream>(p->input_) : p->output_;
            auto delegate = toInput ? p->input_->delegate_.lock() : p->output_->delegate_.lock();
            if (delegate) delegate->stream_handleEvent(*stream, event);
        });
    }

    std::string host_;
    int port_;
    StreamScript script_;
    std::shared_ptr<Input> input_;
    std::shared_ptr<Output> output_;
    pf::RunLoop* loop_ = nullptr;
    bool inputOpened_ = false;
    bool outputOpened_ = false;
    bool closed_ = false;
    bool space_ = false;
    pf::Bytes written_;
    std::vector<size_t> writeSizes_;
    std::deque<uint8_t> incoming_;
    size_t largestReadAsked_ = 0;
    pf::net::StreamError outputError_;
    pf::net::StreamError inputError_;
    std::vector<pf::net::TlsSettings> tls_;
    std::vector<std::thread::id> touchingThreads_;
};

// Makes every stream pair a StreamDouble with the current script, for the length of a test.
class ScopedStreamDoubles {
public:
    ScopedStreamDoubles() {
        pf::net::setStreamFactoryForTesting([this](const std::string& host, int port) {
            if (host.empty() || port < 1 || port > 65535) return pf::net::StreamPair{};
            pairs_.push_back(StreamDouble::make(host, port, script));
            return pairs_.back()->streams();
        });
    }
    ~ScopedStreamDoubles() { pf::net::setStreamFactoryForTesting({}); }
    ScopedStreamDoubles(const ScopedStreamDoubles&) = delete;
    ScopedStreamDoubles& operator=(const ScopedStreamDoubles&) = delete;

    StreamDouble& last() { return *pairs_.back(); }
    bool empty() const { return pairs_.empty(); }

    StreamScript script;

private:
    std::vector<std::shared_ptr<StreamDouble>> pairs_;
};

// Moves a manual clock by a step at every pass of the calling thread's run loop, so that a wait
// that runs the loop (an open that never completes) sees time pass without real sleeps.
class ClockStepper {
public:
    explicit ClockStepper(pf::ManualClock& clock, double step = 0.1)
        : clock_(clock), step_(step), running_(std::make_shared<std::atomic<bool>>(true)) {
        post();
    }
    ~ClockStepper() { running_->store(false); }
    ClockStepper(const ClockStepper&) = delete;
    ClockStepper& operator=(const ClockStepper&) = delete;

private:
    void post() {
        auto running = running_;
        pf::RunLoop::current().post([this, running] {
            if (!running->load()) return;
            clock_.advance(step_);
            post();
        });
    }

    pf::ManualClock& clock_;
    double step_;
    std::shared_ptr<std::atomic<bool>> running_;
};

}  // namespace zktest
