#include "platform/net/Stream.h"

#include <gio/gio.h>
#include <netinet/in.h>
#include <netinet/tcp.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/base/RunLoop.h"
#include "platform/net/GioSupport.h"
#include "platform/net/TlsIdentity.h"

namespace pf::net {

namespace {

// The TLS server's word that it does not take the client's certificate, or the lack of one.
bool certificateRefused(const GError* error) {
    return error && g_error_matches(error, G_TLS_ERROR, G_TLS_ERROR_CERTIFICATE_REQUIRED);
}

StreamError errorFrom(const GError* error, const std::string& what) {
    StreamError result;
    result.kind = StreamErrorKind::Other;
    result.message = what + ": " + (error ? error->message : "unknown error");
    if (certificateRefused(error)) {
        result.kind = StreamErrorKind::CertificateRefused;
        return result;
    }
    if (!error || error->domain != G_IO_ERROR) return result;
    switch (error->code) {
        case G_IO_ERROR_CONNECTION_REFUSED:
            result.kind = StreamErrorKind::ConnectionRefused;
            result.code = ECONNREFUSED;
            break;
        case G_IO_ERROR_NETWORK_UNREACHABLE:
            result.kind = StreamErrorKind::NetworkUnreachable;
            result.code = ENETUNREACH;
            break;
        case G_IO_ERROR_NOT_CONNECTED:
            result.kind = StreamErrorKind::NotConnected;
            result.code = ENOTCONN;
            break;
        case G_IO_ERROR_NO_SPACE:
            result.kind = StreamErrorKind::NoBufferSpace;
            result.code = ENOBUFS;
            break;
        case G_IO_ERROR_HOST_UNREACHABLE:
            result.code = EHOSTUNREACH;
            break;
        case G_IO_ERROR_TIMED_OUT:
            result.code = ETIMEDOUT;
            break;
        case G_IO_ERROR_BROKEN_PIPE:
            result.code = EPIPE;
            break;
        default:
            // GIO has no code of its own for a full send buffer; its message is the system's.
            if (std::strcmp(error->message, g_strerror(ENOBUFS)) == 0) {
                result.kind = StreamErrorKind::NoBufferSpace;
                result.code = ENOBUFS;
            }
            break;
    }
    return result;
}

bool belowTls12(GTlsProtocolVersion version) {
    return version == G_TLS_PROTOCOL_VERSION_SSL_3_0 || version == G_TLS_PROTOCOL_VERSION_TLS_1_0 ||
           version == G_TLS_PROTOCOL_VERSION_TLS_1_1;
}

// What the accept-certificate handler learns, which may run off the pair's thread.
struct TlsCheck {
    std::string extraTrustFile;
    GSocketConnectable* identity = nullptr;
    std::mutex mutex;
    GTlsCertificateFlags refused = static_cast<GTlsCertificateFlags>(0);
    std::string note;
    ~TlsCheck() {
        if (identity) g_object_unref(identity);
    }
};

// The system's database refused the chain: accept it only when the extra roots verify it (with
// the server's name). Nothing else is ever accepted.
gboolean onAcceptCertificate(GTlsConnection*, GTlsCertificate* peer, GTlsCertificateFlags errors,
                             gpointer data) {
    auto& check = **static_cast<std::shared_ptr<TlsCheck>*>(data);
    GTlsCertificateFlags result = errors;
    std::string note;
    if (!check.extraTrustFile.empty()) {
        result = detail::verifyWithExtraRoots(check.extraTrustFile, peer, check.identity, &note);
    }
    std::lock_guard lock(check.mutex);
    check.refused = result;
    check.note = note;
    return result == 0;
}

void deleteCheck(gpointer data, GClosure*) {
    delete static_cast<std::shared_ptr<TlsCheck>*>(data);
}

// Both streams of a pair share one connection; its state lives here.
class Core : public std::enable_shared_from_this<Core> {
public:
    struct Side {
        std::weak_ptr<Stream> stream;
        std::weak_ptr<StreamDelegate> delegate;
        GMainContext* context = nullptr;
        bool opened = false;
        bool closed = false;
        bool ended = false;
        // A read gave bytes and none has said "nothing now" since: the TLS layer may hold
        // decrypted bytes that the socket's readiness does not show.
        bool mayHoldMore = false;
        StreamError error;
        // A one-shot watch of the stream's own (with TLS, or off the connection's loop) ...
        GSource* watch = nullptr;
        // ... or the side's interest in the connection's socket watch, which stays for the
        // connection's life (plain TCP on the loop the watch is on).
        bool fdArmed = false;
        // The socket watch said the socket takes bytes, and no write has found it full since.
        bool roomSeen = false;
        // A plain connection's read took all the socket held, and the socket watch has not told
        // of more since: no need to ask the socket whether bytes wait.
        bool drained = false;
    };

    Core(std::string host, int port) : host_(std::move(host)), port_(port) {}
    ~Core() { shutdown(); }

    Side& side(bool input) { return input ? in_ : out_; }
    const Side& side(bool input) const { return input ? in_ : out_; }

    void schedule(bool input, RunLoop& loop) {
        Side& s = side(input);
        s.context = static_cast<GMainContext*>(loop.nativeContext());
        if (phase_ == Phase::Ready) arm(input);
    }

    void unschedule(bool input) {
        disarm(input);
        side(input).context = nullptr;
        if (socketWatch_ && in_.context != socketWatchContext_ &&
            out_.context != socketWatchContext_) {
            dropSocketWatch();
        }
    }

    void open(bool input) {
        Side& s = side(input);
        if (s.opened || s.closed) return;
        s.opened = true;
        if (phase_ == Phase::Idle) {
            startConnect(s.context
                             ? s.context
                             : static_cast<GMainContext*>(RunLoop::current().nativeContext()));
            return;
        }
        if (phase_ == Phase::Connecting) return;
        // Opened after the pair connected: tell it what the other stream heard.
        std::weak_ptr<Core> weak = weak_from_this();
        detail::invokeLater(context_, [weak, input] {
            auto self = weak.lock();
            if (!self) return;
            if (self->phase_ == Phase::Failed) {
                self->side(input).error = self->failure_;
                self->deliver(input, kStreamEventErrorOccurred);
                return;
            }
            self->deliver(input, kStreamEventOpenCompleted);
            if (self->phase_ == Phase::Ready) self->arm(input);
        });
    }

    void close(bool input) {
        Side& s = side(input);
        s.closed = true;
        disarm(input);
        if (in_.closed && out_.closed) shutdown();
    }

    void setTls(const TlsSettings& settings) {
        if (tls_ || settings_) return;  // one handshake per connection
        settings_ = settings;
        if (phase_ == Phase::Ready) startHandshake();
    }

    StreamError error(bool input) const { return side(input).error; }

    long read(uint8_t* buffer, size_t maxLength) {
        if (phase_ == Phase::Failed) return -1;
        if (phase_ != Phase::Ready || in_.closed || in_.ended || maxLength == 0) return 0;
        if (!heldBack_.empty()) {
            size_t n = std::min(maxLength, heldBack_.size());
            std::memcpy(buffer, heldBack_.data(), n);
            heldBack_.erase(heldBack_.begin(), heldBack_.begin() + static_cast<std::ptrdiff_t>(n));
            arm(true);
            return static_cast<long>(n);
        }
        size_t n = 0;
        switch (readNow(buffer, maxLength, &n)) {
            case Got::Bytes:
                arm(true);
                return static_cast<long>(n);
            case Got::Nothing:
                arm(true);
                return 0;
            case Got::End:
                later(true, kStreamEventEndEncountered);
                return 0;
            case Got::Error:
                later(true, kStreamEventErrorOccurred);
                return -1;
        }
        return -1;
    }

    bool hasBytesAvailable() {
        if (phase_ != Phase::Ready || in_.closed) return false;
        return !heldBack_.empty() ||
               (!in_.ended && !in_.drained &&
                (in_.mayHoldMore || g_pollable_input_stream_is_readable(pollableInput())));
    }

    long write(const uint8_t* bytes, size_t length) {
        if (phase_ == Phase::Failed || out_.error.kind != StreamErrorKind::None) return -1;
        if (phase_ != Phase::Ready || out_.closed || length == 0) return 0;
        GError* error = nullptr;
        gssize n = g_pollable_output_stream_write_nonblocking(pollableOutput(), bytes, length,
                                                              nullptr, &error);
        if (n >= 0) {
            // Space is told again only when the write could not take everything: a writer that
            // handed over all it had waits for nothing, and the event would cost the loop a pass
            // for each write.
            if (static_cast<size_t>(n) < length) {
                out_.roomSeen = false;
                arm(false);
            }
            return static_cast<long>(n);
        }
        if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK)) {
            g_error_free(error);
            out_.roomSeen = false;
            arm(false);
            return 0;
        }
        out_.error = failureOf(error, "cannot write to " + where());
        g_error_free(error);
        later(false, kStreamEventErrorOccurred);
        return -1;
    }

    bool hasSpaceAvailable() {
        return phase_ == Phase::Ready && !out_.closed && out_.error.kind == StreamErrorKind::None &&
               (out_.roomSeen || g_pollable_output_stream_is_writable(pollableOutput()));
    }

private:
    enum class Phase { Idle, Connecting, Connected, Handshaking, Ready, Failed, Closed };
    enum class Got { Bytes, Nothing, End, Error };

    // One read of the connection; the input's state follows what it found (the end, the error),
    // and the caller tells of it.
    Got readNow(uint8_t* buffer, size_t maxLength, size_t* count) {
        GError* error = nullptr;
        gssize n = g_pollable_input_stream_read_nonblocking(pollableInput(), buffer, maxLength,
                                                            nullptr, &error);
        in_.mayHoldMore = n > 0;
        // A socket gives less than asked only when it has no more: the read that would find
        // none is spared (with TLS, decrypted bytes may still wait, so it is not).
        in_.drained = !tls_ && n >= 0 && static_cast<size_t>(n) < maxLength;
        if (n > 0) {
            if (in_.drained) in_.mayHoldMore = false;
            *count = static_cast<size_t>(n);
            return Got::Bytes;
        }
        if (n == 0) {
            in_.ended = true;
            return Got::End;
        }
        if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK)) {
            g_error_free(error);
            in_.drained = !tls_;
            return Got::Nothing;
        }
        in_.error = failureOf(error, "cannot read from " + where());
        g_error_free(error);
        return Got::Error;
    }

    // A read or write that failed. A server that wants a certificate the connection has not got
    // ends the session with an alert: the read that meets the alert tells the refusal, and a write
    // that comes first meets only the session the alert ended, which is the same refusal.
    StreamError failureOf(const GError* error, const std::string& what) {
        StreamError failure = errorFrom(error, what);
        if (failure.kind == StreamErrorKind::Other && tls_ &&
            g_error_matches(error, G_TLS_ERROR, G_TLS_ERROR_MISC) &&
            !g_tls_connection_get_certificate(tls_) && serverAskedForCertificate())
            failure.kind = StreamErrorKind::CertificateRefused;
        return failure;
    }

    bool serverAskedForCertificate() const {
        GList* authorities =
            g_tls_client_connection_get_accepted_cas(G_TLS_CLIENT_CONNECTION(tls_));
        const bool asked = authorities != nullptr;
        g_list_free_full(authorities, reinterpret_cast<GDestroyNotify>(g_byte_array_unref));
        return asked;
    }

    // Whether the server has spoken before the client said anything. The input is readable also
    // for TLS records that hold no bytes (the session tickets a server sends after the
    // handshake), which a read consumes without giving any: only bytes read count, and they are
    // held back for the owner's first read.
    Got lookForBytes() {
        if (!g_pollable_input_stream_is_readable(pollableInput())) return Got::Nothing;
        uint8_t buffer[kHeldBackBytes];
        size_t n = 0;
        Got got = readNow(buffer, sizeof buffer, &n);
        if (got == Got::Bytes) heldBack_.assign(buffer, buffer + n);
        return got;
    }

    std::string where() const { return host_ + ":" + std::to_string(port_); }

    GIOStream* io() const { return tls_ ? G_IO_STREAM(tls_) : G_IO_STREAM(socket_); }
    GPollableInputStream* pollableInput() const {
        return G_POLLABLE_INPUT_STREAM(g_io_stream_get_input_stream(io()));
    }
    GPollableOutputStream* pollableOutput() const {
        return G_POLLABLE_OUTPUT_STREAM(g_io_stream_get_output_stream(io()));
    }

    void deliver(bool input, int event) {
        Side& s = side(input);
        if (!s.opened || s.closed || !s.context) return;
        auto stream = s.stream.lock();
        auto delegate = s.delegate.lock();
        if (stream && delegate) delegate->stream_handleEvent(*stream, event);
    }

    // An event caused by a call of the stream's owner is told from the loop, not inside the call.
    void later(bool input, int event) {
        std::weak_ptr<Core> weak = weak_from_this();
        detail::invokeLater(context_, [weak, input, event] {
            if (auto self = weak.lock()) self->deliver(input, event);
        });
    }

    void startConnect(GMainContext* context) {
        context_ = g_main_context_ref(context);
        cancellable_ = g_cancellable_new();
        client_ = g_socket_client_new();
        phase_ = Phase::Connecting;
        detail::ContextScope scope(context_);
        g_socket_client_connect_to_host_async(client_, host_.c_str(), static_cast<guint16>(port_),
                                              cancellable_, onConnected,
                                              new std::weak_ptr<Core>(weak_from_this()));
    }

    static void onConnected(GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::weak_ptr<Core>> weak(static_cast<std::weak_ptr<Core>*>(data));
        GError* error = nullptr;
        GSocketConnection* connection =
            g_socket_client_connect_to_host_finish(G_SOCKET_CLIENT(source), result, &error);
        auto self = weak->lock();
        if (!self || self->phase_ != Phase::Connecting) {
            if (connection) g_object_unref(connection);
            g_clear_error(&error);
            return;
        }
        if (!connection) {
            self->fail(errorFrom(error, "cannot connect to " + self->where()), true);
            g_error_free(error);
            return;
        }
        // Requests are small and answered one by one: one sent right after another must not
        // wait for the answer to the first to be acknowledged.
        g_socket_set_option(g_socket_connection_get_socket(connection), IPPROTO_TCP, TCP_NODELAY, 1,
                            nullptr);
        self->socket_ = connection;
        self->phase_ = Phase::Connected;
        // A handler may set TLS while it hears of the opening; the handshake starts after both.
        self->deliver(true, kStreamEventOpenCompleted);
        if (self->phase_ != Phase::Connected) return;
        self->deliver(false, kStreamEventOpenCompleted);
        if (self->phase_ != Phase::Connected) return;
        if (self->settings_) {
            self->startHandshake();
        } else {
            self->becomeReady();
        }
    }

    // The pair failed before it became ready: the error goes to both streams (or the output only,
    // for a refused handshake).
    void fail(const StreamError& error, bool both) {
        phase_ = Phase::Failed;
        failure_ = error;
        disarm(true);
        disarm(false);
        dropSocketWatch();
        if (both) in_.error = error;
        out_.error = error;
        auto keep = shared_from_this();
        if (both) deliver(true, kStreamEventErrorOccurred);
        deliver(false, kStreamEventErrorOccurred);
    }

    void becomeReady() {
        phase_ = Phase::Ready;
        spaceTold_ = false;
        // The output tells of space first; the input watches from then on (or now, when nobody
        // listens to the output).
        arm(false);
        if (!out_.opened || out_.closed || !out_.context) arm(true);
    }

    void startHandshake() {
        phase_ = Phase::Handshaking;
        disarm(true);
        disarm(false);
        dropSocketWatch();  // the TLS layer's own watches take over
        const TlsSettings& settings = *settings_;
        std::string peer = settings.peerName.empty() ? host_ : settings.peerName;
        auto check = std::make_shared<TlsCheck>();
        check->extraTrustFile = settings.extraTrustFile;
        check->identity = detail::serverIdentity(peer, port_);
        check_ = check;
        GError* error = nullptr;
        GIOStream* tls = g_tls_client_connection_new(G_IO_STREAM(socket_), check->identity, &error);
        if (!tls) {
            fail(errorFrom(error, "TLS with " + peer + " failed"), false);
            g_error_free(error);
            return;
        }
        tls_ = G_TLS_CONNECTION(tls);
        // A server that drops the connection without a closing alert ends the stream.
        g_tls_connection_set_require_close_notify(tls_, FALSE);
        if (settings.clientIdentity) {
            auto* certificate =
                static_cast<GTlsCertificate*>(settings.clientIdentity->nativeCertificate());
            if (certificate) g_tls_connection_set_certificate(tls_, certificate);
        }
        g_signal_connect_data(tls_, "accept-certificate", G_CALLBACK(onAcceptCertificate),
                              new std::shared_ptr<TlsCheck>(check), deleteCheck,
                              static_cast<GConnectFlags>(0));
        detail::ContextScope scope(context_);
        g_tls_connection_handshake_async(tls_, G_PRIORITY_DEFAULT, cancellable_, onHandshake,
                                         new std::weak_ptr<Core>(weak_from_this()));
    }

    static void onHandshake(GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::weak_ptr<Core>> weak(static_cast<std::weak_ptr<Core>*>(data));
        GError* error = nullptr;
        gboolean done = g_tls_connection_handshake_finish(G_TLS_CONNECTION(source), result, &error);
        auto self = weak->lock();
        if (!self || self->phase_ != Phase::Handshaking) {
            g_clear_error(&error);
            return;
        }
        std::string peer =
            self->settings_->peerName.empty() ? self->host_ : self->settings_->peerName;
        if (!done) {
            StreamError failure;
            failure.kind = certificateRefused(error) ? StreamErrorKind::CertificateRefused
                                                     : StreamErrorKind::Other;
            GTlsCertificateFlags refused;
            std::string note;
            {
                std::lock_guard lock(self->check_->mutex);
                refused = self->check_->refused;
                note = self->check_->note;
            }
            std::string why = !note.empty()  ? note
                              : refused != 0 ? detail::describeCertificateFlags(refused, peer)
                              : error        ? error->message
                                             : "unknown error";
            failure.message = "TLS with " + peer + " failed: " + why;
            g_clear_error(&error);
            self->fail(failure, false);
            return;
        }
        if (belowTls12(g_tls_connection_get_protocol_version(self->tls_))) {
            StreamError failure;
            failure.kind = StreamErrorKind::Other;
            failure.message = "TLS with " + peer + " failed: the server offers only a protocol " +
                              "older than TLS 1.2";
            self->fail(failure, false);
            return;
        }
        self->becomeReady();
    }

    static gboolean onReadable(GObject*, gpointer data) {
        static_cast<Core*>(data)->fired(true);
        return G_SOURCE_REMOVE;
    }
    static gboolean onWritable(GObject*, gpointer data) {
        static_cast<Core*>(data)->fired(false);
        return G_SOURCE_REMOVE;
    }

    void fired(bool input) {
        auto self = shared_from_this();
        Side& s = side(input);
        GSource* watch = s.watch;
        s.watch = nullptr;
        if (watch) g_source_unref(watch);
        fireEvent(input);
    }

    void fireEvent(bool input) {
        if (input) {
            in_.drained = false;  // the watch says more came
            deliver(true, kStreamEventHasBytesAvailable);
            return;
        }
        bool bytesTold = false;
        if (!spaceTold_ && side(true).opened && !side(true).closed) {
            // Bytes waiting before the client has said anything: a server that speaks first is
            // told as such, its bytes (or the end or error its look met) before the space.
            int told = kStreamEventNone;
            switch (lookForBytes()) {
                case Got::Bytes:
                    told = kStreamEventHasBytesAvailable;
                    break;
                case Got::End:
                    told = kStreamEventEndEncountered;
                    break;
                case Got::Error:
                    told = kStreamEventErrorOccurred;
                    break;
                case Got::Nothing:
                    break;
            }
            if (told != kStreamEventNone) {
                deliver(true, told);
                bytesTold = true;
                if (phase_ != Phase::Ready) return;
            }
        }
        deliver(false, kStreamEventHasSpaceAvailable);
        if (!spaceTold_) {
            spaceTold_ = true;
            // Bytes just told are not told again before the owner reads; its read arms the input.
            if (phase_ == Phase::Ready && !bytesTold) arm(true);
        }
    }

    // One event per arming: the next one is armed by the owner's read or write, so that a stream
    // nobody reads does not spin the loop.
    void arm(bool input) {
        Side& s = side(input);
        if (s.watch || s.fdArmed || phase_ != Phase::Ready || !s.opened || s.closed || !s.context)
            return;
        if (input && s.ended) return;
        if (usesSocketWatch(s)) {
            s.fdArmed = true;
            syncSocketWatch(s.context);
            return;
        }
        GSource* watch;
        if (input) {
            watch = g_pollable_input_stream_create_source(pollableInput(), nullptr);
            g_source_set_callback(watch, G_SOURCE_FUNC(onReadable), this, nullptr);
        } else {
            watch = g_pollable_output_stream_create_source(pollableOutput(), nullptr);
            g_source_set_callback(watch, G_SOURCE_FUNC(onWritable), this, nullptr);
        }
        g_source_attach(watch, s.context);
        s.watch = watch;
    }

    void disarm(bool input) {
        Side& s = side(input);
        if (s.fdArmed) {
            s.fdArmed = false;
            syncSocketWatch(nullptr);
        }
        if (!s.watch) return;
        g_source_destroy(s.watch);
        g_source_unref(s.watch);
        s.watch = nullptr;
    }

    // ---- the socket watch
    //
    // A plain connection is watched through one source on its socket for its whole life. Arming
    // and disarming only change the conditions its poll record asks for, which the loop reads
    // afresh before every poll: no system call and no wake-up of the loop, as long as it happens
    // on the loop's own thread (every stream call does). A source made and dropped for every read
    // and write, or a condition changed through the loop's interface, wakes the loop each time.

    struct SocketWatch {
        GSource base;
        Core* core;
        GPollFD poll;
        bool polled;  // the record is in the loop's poll set
    };

    static gboolean socketWatchCheck(GSource* source) {
        return reinterpret_cast<SocketWatch*>(source)->poll.revents != 0;
    }

    static gboolean socketWatchDispatch(GSource* source, GSourceFunc, gpointer) {
        auto* w = reinterpret_cast<SocketWatch*>(source);
        auto got = static_cast<GIOCondition>(w->poll.revents);
        w->poll.revents = 0;
        w->core->socketFired(got);
        return G_SOURCE_CONTINUE;
    }

    static GSourceFuncs* socketWatchFuncs() {
        static GSourceFuncs funcs = {nullptr, socketWatchCheck, socketWatchDispatch,
                                     nullptr, nullptr,          nullptr};
        return &funcs;
    }

    bool usesSocketWatch(const Side& s) const {
        return !tls_ && socket_ && (!socketWatch_ || socketWatchContext_ == s.context);
    }

    GIOCondition wantedConditions() const {
        int want = 0;
        if (in_.fdArmed) want |= G_IO_IN;
        if (out_.fdArmed) want |= G_IO_OUT;
        return static_cast<GIOCondition>(want);
    }

    // Brings the watch's conditions in line with the sides' interest; makes the watch on first
    // use, on the given context.
    void syncSocketWatch(GMainContext* context) {
        GIOCondition want = wantedConditions();
        if (!socketWatch_) {
            if (want == 0 || !context) return;
            GSource* source = g_source_new(socketWatchFuncs(), sizeof(SocketWatch));
            auto* w = reinterpret_cast<SocketWatch*>(source);
            w->core = this;
            w->poll.fd = g_socket_get_fd(g_socket_connection_get_socket(socket_));
            w->poll.events = 0;
            w->poll.revents = 0;
            w->polled = false;
            g_source_set_name(source, "pf-socket");
            // Not blocked while a handler it called runs the loop again: the interest already
            // says whether it may fire, and blocking it would take its socket out of the poll
            // set (a wake-up) and put it back after every event.
            g_source_set_can_recurse(source, TRUE);
            g_source_attach(source, context);
            socketWatch_ = w;
            socketWatchContext_ = context;
        }
        socketWatch_->poll.events = static_cast<gushort>(want);
        if (!socketWatch_->polled && want != 0) {
            g_source_add_poll(&socketWatch_->base, &socketWatch_->poll);
            socketWatch_->polled = true;
        }
    }

    void socketFired(GIOCondition got) {
        auto self = shared_from_this();
        const bool trouble = (got & (G_IO_HUP | G_IO_ERR | G_IO_NVAL)) != 0;
        if (in_.fdArmed && ((got & G_IO_IN) || trouble)) {
            in_.fdArmed = false;
            syncSocketWatch(nullptr);
            // The event itself says bytes wait: the first read need not ask the socket again.
            in_.mayHoldMore = true;
            fireEvent(true);
            if (!socketWatch_ || phase_ != Phase::Ready) return;
        }
        if (out_.fdArmed && ((got & G_IO_OUT) || trouble)) {
            out_.fdArmed = false;
            out_.roomSeen = (got & G_IO_OUT) != 0;
            syncSocketWatch(nullptr);
            fireEvent(false);
            if (!socketWatch_ || phase_ != Phase::Ready) return;
        }
        // A hung-up socket is reported whatever the interest; with none left it would fire on
        // every pass. It leaves the poll set until a side is armed again.
        if (trouble && wantedConditions() == 0 && socketWatch_->polled) {
            g_source_remove_poll(&socketWatch_->base, &socketWatch_->poll);
            socketWatch_->polled = false;
        }
    }

    void dropSocketWatch() {
        in_.fdArmed = false;
        out_.fdArmed = false;
        in_.roomSeen = out_.roomSeen = false;
        in_.drained = false;
        if (!socketWatch_) return;
        g_source_destroy(&socketWatch_->base);
        g_source_unref(&socketWatch_->base);
        socketWatch_ = nullptr;
        socketWatchContext_ = nullptr;
    }

    void shutdown() {
        if (phase_ == Phase::Closed) return;
        phase_ = Phase::Closed;
        disarm(true);
        disarm(false);
        dropSocketWatch();
        if (cancellable_) {
            g_cancellable_cancel(cancellable_);
            g_clear_object(&cancellable_);
        }
        // Closing the socket itself never blocks; the TLS layer goes with it.
        if (socket_) g_io_stream_close(G_IO_STREAM(socket_), nullptr, nullptr);
        g_clear_object(&tls_);
        g_clear_object(&socket_);
        g_clear_object(&client_);
        if (context_) {
            g_main_context_unref(context_);
            context_ = nullptr;
        }
    }

    std::string host_;
    int port_;
    Side in_, out_;
    Phase phase_ = Phase::Idle;
    StreamError failure_;
    bool spaceTold_ = false;
    // What the look for a server that speaks first read, handed out before the connection's.
    static constexpr size_t kHeldBackBytes = 64;
    std::vector<uint8_t> heldBack_;
    SocketWatch* socketWatch_ = nullptr;
    GMainContext* socketWatchContext_ = nullptr;
    GMainContext* context_ = nullptr;
    GCancellable* cancellable_ = nullptr;
    GSocketClient* client_ = nullptr;
    GSocketConnection* socket_ = nullptr;
    GTlsConnection* tls_ = nullptr;
    std::optional<TlsSettings> settings_;
    std::shared_ptr<TlsCheck> check_;

    friend class Input;
    friend class Output;
};

template <class Base, bool kInput>
class Side : public Base {
public:
    explicit Side(std::shared_ptr<Core> core) : core_(std::move(core)) {}
    ~Side() override { core_->close(kInput); }

    void setDelegate(std::weak_ptr<StreamDelegate> delegate) override {
        core_->side(kInput).delegate = std::move(delegate);
    }
    void scheduleInRunLoop(RunLoop& loop) override { core_->schedule(kInput, loop); }
    void removeFromRunLoop() override { core_->unschedule(kInput); }
    void open() override { core_->open(kInput); }
    void close() override { core_->close(kInput); }
    StreamError streamError() const override { return core_->error(kInput); }
    void setTlsSettings(const TlsSettings& settings) override { core_->setTls(settings); }

protected:
    std::shared_ptr<Core> core_;
};

class Input final : public Side<InputStream, true> {
public:
    using Side::Side;
    long read(uint8_t* buffer, size_t maxLength) override {
        return buffer ? core_->read(buffer, maxLength) : -1;
    }
    bool hasBytesAvailable() const override { return core_->hasBytesAvailable(); }
};

class Output final : public Side<OutputStream, false> {
public:
    using Side::Side;
    long write(const uint8_t* bytes, size_t length) override {
        return bytes ? core_->write(bytes, length) : -1;
    }
    bool hasSpaceAvailable() const override { return core_->hasSpaceAvailable(); }
};

std::mutex& factoryMutex() {
    static std::mutex mutex;
    return mutex;
}
std::function<StreamPair(const std::string&, int)>& factory() {
    static std::function<StreamPair(const std::string&, int)> f;
    return f;
}

}  // namespace

StreamPair getStreamsToHost_port(const std::string& host, int port) {
    std::function<StreamPair(const std::string&, int)> replacement;
    {
        std::lock_guard lock(factoryMutex());
        replacement = factory();
    }
    if (replacement) return replacement(host, port);
    if (host.empty() || port < 1 || port > 65535) return {};
    auto core = std::make_shared<Core>(host, port);
    auto input = std::make_shared<Input>(core);
    auto output = std::make_shared<Output>(core);
    core->side(true).stream = input;
    core->side(false).stream = output;
    return {input, output};
}

void setStreamFactoryForTesting(
    std::function<StreamPair(const std::string& host, int port)> replacement) {
    std::lock_guard lock(factoryMutex());
    factory() = std::move(replacement);
}

}  // namespace pf::net
