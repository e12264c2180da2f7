/*
 * Carries out one HTTP or HTTPS GET or POST at a time through libsoup and gives the outcome to a
 * callback. A request goes from load to onSent, then round readMore and onRead until the body
 * ends, and complete turns the result into a response for finish. Its working state travels in a
 * Pending that holds the loader only weakly. load and cancel advance generation_, and a result
 * carrying an older number is dropped. The timer reaches finish by its own path, and finish
 * cancels whatever is left before it calls back.
 */
#include "platform/net/UrlLoader.h"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/base/RunLoop.h"
#include "platform/base/Timer.h"
#include "platform/net/GioSupport.h"
#include "platform/net/TlsIdentity.h"

namespace pf::net {

namespace {

// What the message's signal handlers need, owned by the message's handlers.
struct MessageTls {
    // These are copies made in load, so the setters called later do not change a request already
    // on its way.
    std::string extraTrustFile;
    std::string host;
    int port = 0;
    std::shared_ptr<TlsIdentity> identity;
};

// libsoup asks here only after the normal validation has refused the server's certificate. FALSE
// lets that refusal stand; TRUE is given only when a second check, with the extra roots and the
// server's name, finds no fault at all.
gboolean onAcceptCertificate(SoupMessage*, GTlsCertificate* peer, GTlsCertificateFlags,
                             gpointer data) {
    auto* tls = static_cast<MessageTls*>(data);
    if (tls->extraTrustFile.empty()) return FALSE;
    GSocketConnectable* identity = detail::serverIdentity(tls->host, tls->port);
    GTlsCertificateFlags flags =
        detail::verifyWithExtraRoots(tls->extraTrustFile, peer, identity, nullptr);
    g_object_unref(identity);
    return flags == 0;
}

gboolean onRequestCertificate(SoupMessage* message, GTlsClientConnection*, gpointer data) {
    auto* tls = static_cast<MessageTls*>(data);
    if (!tls->identity) return FALSE;  // the handshake goes on without one
    soup_message_set_tls_client_certificate(
        message, static_cast<GTlsCertificate*>(tls->identity->nativeCertificate()));
    return TRUE;
}

void deleteTls(gpointer data, GClosure*) {
    delete static_cast<MessageTls*>(data);
}

class SoupLoader final : public UrlLoader {
public:
    // Dropping the loader ends its request without calling back. The Pending may outlive it: its
    // weak pointer then no longer locks, and complete only frees it.
    ~SoupLoader() override {
        cancel();
        if (session_) g_object_unref(session_);
    }

    void setClientIdentity(std::shared_ptr<TlsIdentity> identity) override {
        identity_ = std::move(identity);
    }
    void setExtraTrustFile(const std::string& path) override { extraTrustFile_ = path; }

    // Starting a request cancels the one before it, whose callback is then not called. On a new
    // loader cancel makes the generation 1 and the increment below makes it 2, the number this
    // request's results must carry.
    void load(const UrlRequest& request, std::function<void(const UrlResponse&)> done) override {
        cancel();
        RunLoop& loop = RunLoop::current();
        auto* context = static_cast<GMainContext*>(loop.nativeContext());
        unsigned generation = ++generation_;
        std::weak_ptr<Object> weak = weak_from_this();

        // The comparison below is case-sensitive: an empty method becomes GET, but "get" is
        // refused.
        std::string method = request.method.empty() ? "GET" : request.method;
        GUri* uri =
            g_uri_parse(request.url.c_str(), static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS), nullptr);
        const char* scheme = uri ? g_uri_get_scheme(uri) : nullptr;
        bool web = scheme && (g_ascii_strcasecmp(scheme, "http") == 0 ||
                              g_ascii_strcasecmp(scheme, "https") == 0);
        if (!uri || !web || !g_uri_get_host(uri) || (method != "GET" && method != "POST")) {
            if (uri) g_uri_unref(uri);
            UrlResponse response;
            response.error =
                !web ? "not an http or https URL: " + request.url : "unsupported method " + method;
            // The refusal is posted to the loop rather than told from inside load, and the
            // generation check lets a cancel or another load made in the meantime silence it.
            detail::invokeLater(context, [weak, generation, done, response] {
                auto self = std::static_pointer_cast<SoupLoader>(weak.lock());
                if (self && self->generation_ == generation) done(response);
            });
            return;
        }

        // GIO delivers an asynchronous result on the context that is the thread's default when the
        // operation starts, so this scope has to cover the send at the end.
        detail::ContextScope scope(context);
        if (!session_ || sessionContext_ != context) {
            // A session serves the context it was made on.
            if (session_) g_object_unref(session_);
            session_ = soup_session_new();
            // A compressed answer would be inflated without a bound before the caller could
            // refuse it, so none is asked for or inflated.
            soup_session_remove_feature_by_type(session_, SOUP_TYPE_CONTENT_DECODER);
            sessionContext_ = context;
        }
        SoupMessage* message = soup_message_new_from_uri(method.c_str(), uri);
        // The host is copied into a string here, before the URI that owns it is released. A URI
        // without a port gives -1, which becomes 443.
        auto* tls = new MessageTls{extraTrustFile_, g_uri_get_host(uri),
                                   g_uri_get_port(uri) > 0 ? g_uri_get_port(uri) : 443, identity_};
        g_uri_unref(uri);
        // Both handlers share tls, but only this connection carries the destroy notice, so it is
        // deleted once, when the message lets go of its handlers.
        g_signal_connect_data(message, "accept-certificate", G_CALLBACK(onAcceptCertificate), tls,
                              deleteTls, static_cast<GConnectFlags>(0));
        g_signal_connect(message, "request-certificate", G_CALLBACK(onRequestCertificate), tls);
        SoupMessageHeaders* headers = soup_message_get_request_headers(message);
        for (const auto& [name, value] : request.headers) {
            soup_message_headers_replace(headers, name.c_str(), value.c_str());
        }
        if (method == "POST") {
            // g_bytes_new copies the data, so the caller's request need not live until the body is
            // sent. The body is set after the headers, so its content type replaces one given
            // among them.
            GBytes* body = g_bytes_new(request.body.data(), request.body.size());
            soup_message_set_request_body_from_bytes(message, request.contentType.c_str(), body);
            g_bytes_unref(body);
        }

        done_ = std::move(done);
        cancellable_ = g_cancellable_new();
        // The timer runs over the whole exchange, body included; zero or less means no limit.
        if (request.timeoutSeconds > 0) {
            timer_ =
                Timer::scheduledOn(loop, request.timeoutSeconds, false, [weak, generation](Timer&) {
                    auto self = std::static_pointer_cast<SoupLoader>(weak.lock());
                    if (self && self->generation_ == generation) self->timedOut();
                });
        }
        auto pending = std::make_unique<Pending>();
        pending->loader = weak;
        pending->generation = generation;
        pending->message = message;
        // A second reference, because cancel drops the loader's own while the operation may still
        // be running.
        pending->cancellable = G_CANCELLABLE(g_object_ref(cancellable_));
        pending->maxBody = request.maxBodyBytes;
        pending->context = context;
        // From here the callbacks own the Pending. GIO calls onSent even when the request is
        // cancelled, so it is always freed by complete.
        soup_session_send_async(session_, message, G_PRIORITY_DEFAULT, cancellable_, onSent,
                                pending.release());
    }

    // The generation moves first, so whatever the cancelled operation still reports is already out
    // of date. The callback is dropped, not called, and calling this with nothing under way does
    // no harm.
    void cancel() override {
        ++generation_;
        done_ = nullptr;
        if (timer_) {
            timer_->invalidate();
            timer_.reset();
        }
        if (cancellable_) {
            g_cancellable_cancel(cancellable_);
            g_clear_object(&cancellable_);
        }
    }

private:
    // One request on its way: the message, then the body's stream, read a piece at a time so
    // that a body past its bound is cut off there.
    struct Pending {
        std::weak_ptr<Object> loader;
        unsigned generation = 0;
        SoupMessage* message = nullptr;       // owned
        GCancellable* cancellable = nullptr;  // owned
        GInputStream* stream = nullptr;       // owned
        GMainContext* context = nullptr;      // the loop the request was made on
        size_t maxBody = 0;
        Bytes body;

        ~Pending() {
            if (stream) g_object_unref(stream);
            if (cancellable) g_object_unref(cancellable);
            if (message) g_object_unref(message);
        }
    };
    // Also bounds the excess: at most one piece of 65536 bytes is held beyond the allowed body
    // before the request is ended.
    static constexpr gsize kReadPiece = 64 * 1024;

    static void onSent(GObject* source, GAsyncResult* result, gpointer data) {
        auto* pending = static_cast<Pending*>(data);
        GError* error = nullptr;
        pending->stream = soup_session_send_finish(SOUP_SESSION(source), result, &error);
        if (!pending->stream) {
            complete(pending, error ? error->message : "no answer", error);
            return;
        }
        readMore(pending);
    }

    static void readMore(Pending* pending) {
        // Each piece is delivered on the request's own loop, as the answer is.
        detail::ContextScope scope(pending->context);
        g_input_stream_read_bytes_async(pending->stream, kReadPiece, G_PRIORITY_DEFAULT,
                                        pending->cancellable, onRead, pending);
    }

    static void onRead(GObject* source, GAsyncResult* result, gpointer data) {
        auto* pending = static_cast<Pending*>(data);
        GError* error = nullptr;
        GBytes* piece = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error);
        if (!piece) {
            complete(pending, error ? error->message : "the answer broke off", error);
            return;
        }
        gsize size = 0;
        auto* bytes = static_cast<const uint8_t*>(g_bytes_get_data(piece, &size));
        // An empty piece is how GIO reports the end of the stream, so the body is complete.
        if (size == 0) {
            g_bytes_unref(piece);
            complete(pending, nullptr, nullptr);
            return;
        }
        // Compares with the room left instead of adding sizes, which could overflow; the min keeps
        // the subtraction from going below zero. With a bound of 100 and 90 bytes held, a piece of
        // 10 is taken and one of 11 ends the request.
        if (size > pending->maxBody - std::min(pending->maxBody, pending->body.size())) {
            g_bytes_unref(piece);
            complete(
                pending,
                ("answer body larger than " + std::to_string(pending->maxBody) + " bytes").c_str(),
                nullptr);
            return;
        }
        pending->body.insert(pending->body.end(), bytes, bytes + size);
        g_bytes_unref(piece);
        readMore(pending);
    }

    // Ends the request: with the body read, or with the failure given.
    static void complete(Pending* raw, const char* failure, GError* error) {
        // Takes ownership back, so the Pending is freed on return and callers must not touch it
        // afterwards.
        std::unique_ptr<Pending> pending(raw);
        auto self = std::static_pointer_cast<SoupLoader>(pending->loader.lock());
        // A request numbered 2 that was cancelled finds 3 here, and its result is discarded.
        if (self && self->generation_ == pending->generation) {
            UrlResponse response;
            response.statusCode = static_cast<int>(soup_message_get_status(pending->message));
            response.body = std::move(pending->body);
            // A broken transfer gives status 0 and no body, even if part had arrived. An HTTP
            // refusal such as 404 keeps its status and body and gets an error text besides.
            if (failure) {
                response.error = failure;
                response.statusCode = 0;
                response.body.clear();
            } else if (response.statusCode < 200 || response.statusCode > 299) {
                const char* reason = soup_message_get_reason_phrase(pending->message);
                response.error = "HTTP " + std::to_string(response.statusCode) +
                                 (reason && *reason ? std::string(" ") + reason : "");
            }
            self->finish(response);
        }
        // Cleared last, because failure may point into this error's message.
        g_clear_error(&error);
    }

    // The request is still running here; finish cancels it, and its own late result is dropped by
    // the generation check.
    void timedOut() {
        UrlResponse response;
        response.error = "the request timed out";
        finish(response);
    }

    void finish(const UrlResponse& response) {
        // Moved out first, because cancel empties done_. Cancelling before the call lets the
        // callback start a new load that is not then cancelled, and keep holds the loader alive if
        // the callback releases it.
        auto done = std::move(done_);
        auto keep = shared_from_this();
        cancel();  // stops the timer or the request, whichever is left
        if (done) done(response);
    }

    SoupSession* session_ = nullptr;
    GMainContext* sessionContext_ = nullptr;
    GCancellable* cancellable_ = nullptr;
    std::shared_ptr<Timer> timer_;
    std::function<void(const UrlResponse&)> done_;
    unsigned generation_ = 0;
    std::shared_ptr<TlsIdentity> identity_;
    std::string extraTrustFile_;
};

}  // namespace

std::shared_ptr<UrlLoader> UrlLoader::create() {
    // The loader must be owned by a shared_ptr, since load takes a weak pointer to itself and
    // finish a shared one.
    return std::make_shared<SoupLoader>();
}

}  // namespace pf::net
