/*
 * Serves TLS with GnuTLS on one thread per socket and passes the decrypted stream on through a
 * socket pair. start loads the credentials and opens the stop pipe, take gives a socket to a new
 * worker, and serve runs there: session, handshake, callback, relay, clean-up. The sockets are
 * non-blocking, so waiting is done in poll, which also watches the stop pipe; the byte that stop
 * writes is never read, so it wakes every worker. The mutex guards the worker list and the stopped
 * flag. The workers use the credentials and the ticket key without it, so start must have returned
 * before the first take.
 */
#include "sim/server/TlsFront.h"

#include <fcntl.h>
#include <gnutls/gnutls.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace sim {

namespace {

void setNonBlocking(int fd) {
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Neither code is a failure: the same GnuTLS call is to be made again.
bool retry(ssize_t rc) {
    return rc == GNUTLS_E_AGAIN || rc == GNUTLS_E_INTERRUPTED;
}

}  // namespace

struct TlsFront::Impl {
    struct Worker {
        std::thread thread;
        // Set by serve as its last act, so a join after it hardly waits.
        std::atomic<bool> done = false;
    };

    explicit Impl(TlsFrontOptions o) : options(std::move(o)) {}

    void serve(int socket, const Handshaken& handshaken, std::atomic<bool>& done);
    bool handshake(gnutls_session_t session, int socket, std::string* why);
    void relay(gnutls_session_t session, int socket, int plaintext);
    // Waits until the descriptor is ready for the events; false when the front stops first.
    bool wait(int fd, short events);
    void reap();

    TlsFrontOptions options;
    gnutls_certificate_credentials_t credentials = nullptr;
    // One key for all sessions, so a ticket from one connection can be resumed on another.
    gnutls_datum_t ticketKey{nullptr, 0};
    // Written to once at the stop; every thread watches it.
    int stopPipe[2] = {-1, -1};
    std::mutex mutex;
    // A list, because each thread keeps a reference to its own Worker: adding, erasing others and
    // swapping the list leave that address valid.
    std::list<Worker> workers;
    bool stopped = false;
};

bool TlsFront::Impl::wait(int fd, short events) {
    pollfd fds[2] = {{fd, events, 0}, {stopPipe[0], POLLIN, 0}};
    for (;;) {
        int n = ::poll(fds, 2, -1);
        if (n < 0 && errno == EINTR) continue;
        // A stop wins even when fd is ready too. An error or hang-up on fd counts as ready, and
        // the next GnuTLS call reports it.
        return n > 0 && fds[1].revents == 0;
    }
}

bool TlsFront::Impl::handshake(gnutls_session_t session, int socket, std::string* why) {
    int rc;
    // Non-fatal errors, such as a warning alert, go round again at once; only the two retry codes
    // wait for the socket.
    do {
        rc = gnutls_handshake(session);
        if (retry(rc)) {
            // Direction 1 means GnuTLS was held up while writing, 0 while reading.
            if (!wait(socket, gnutls_record_get_direction(session) == 1 ? POLLOUT : POLLIN)) {
                *why = "the server stopped";
                return false;
            }
        }
    } while (rc < 0 && !gnutls_error_is_fatal(rc));
    if (rc < 0) {
        *why = gnutls_strerror(rc);
        gnutls_alert_send_appropriate(session, rc);
        return false;
    }
    // Sent before anything the server writes, as a server that sends them does right after the
    // handshake; TLS 1.2 sends its one ticket inside the handshake, when the client asks.
    if (options.tickets > 0 && gnutls_protocol_get_version(session) == GNUTLS_TLS1_3) {
        // A stop during the wait leaves rc negative, so this ends as a failure.
        do {
            rc = gnutls_session_ticket_send(session, static_cast<unsigned>(options.tickets), 0);
        } while (retry(rc) && wait(socket, POLLOUT));
        if (rc < 0) {
            *why = std::string("session tickets: ") + gnutls_strerror(rc);
            return false;
        }
    }
    return true;
}

// Both ways at once on one thread: what the client sends is decrypted and written to the
// plaintext end, what the server writes there is encrypted and sent. Either side's end ends
// the other's; a closing alert tells the client.
void TlsFront::Impl::relay(gnutls_session_t session, int socket, int plaintext) {
    std::string toServer, toClient;
    char buffer[16384];
    bool clientEnded = false;
    for (;;) {
        // What the client sent before its end still reaches the plaintext end first; then serve
        // closes both descriptors.
        if (clientEnded && toServer.empty()) return;
        short fromClient = 0, fromServer = 0;
        // A side is polled for input only when the bytes last read from it have been passed on, so
        // a slow reader holds back the sender.
        if (toServer.empty() && !clientEnded) fromClient |= POLLIN;
        if (!toClient.empty()) fromClient |= POLLOUT;
        if (toClient.empty()) fromServer |= POLLIN;
        if (!toServer.empty()) fromServer |= POLLOUT;
        // Records GnuTLS has read but not handed out do not show on the socket.
        const bool held = (fromClient & POLLIN) != 0 && gnutls_record_check_pending(session) > 0;
        pollfd fds[3] = {
            {socket, fromClient, 0}, {plaintext, fromServer, 0}, {stopPipe[0], POLLIN, 0}};
        // With records held the poll must not sleep. held needs an empty toServer, so a full
        // plaintext end cannot turn the zero timeout into a busy loop.
        if (::poll(fds, 3, held ? 0 : -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[2].revents) return;
        if (held || (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            ssize_t n = gnutls_record_recv(session, buffer, sizeof buffer);
            if (n > 0) {
                // Appended, not assigned: poll reports a hang-up unasked, so earlier bytes may
                // still be waiting here.
                toServer.append(buffer, static_cast<size_t>(n));
            } else if (n == 0) {
                clientEnded = true;
            } else if (!retry(n) && gnutls_error_is_fatal(static_cast<int>(n))) {
                return;
            }
        }
        if (!toServer.empty()) {
            // Tried without looking for POLLOUT: a full buffer gives EAGAIN and the bytes stay for
            // the next round.
            ssize_t n = ::send(plaintext, toServer.data(), toServer.size(), MSG_NOSIGNAL);
            if (n > 0) {
                toServer.erase(0, static_cast<size_t>(n));
            } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                return;
            }
        }
        // toClient must be empty here, since a hang-up shows unasked and assign would overwrite
        // bytes GnuTLS has yet to take again.
        if (toClient.empty() && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            ssize_t n = ::recv(plaintext, buffer, sizeof buffer, 0);
            if (n > 0) {
                toClient.assign(buffer, static_cast<size_t>(n));
            } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
                int rc;
                do {
                    // toClient is empty, so the closing alert follows everything the server wrote.
                    // GNUTLS_SHUT_WR does not wait for the client's own alert.
                    rc = gnutls_bye(session, GNUTLS_SHUT_WR);
                } while (retry(rc) && wait(socket, POLLOUT));
                return;
            }
        }
        // After a send that could not go on, GnuTLS takes the same bytes again.
        while (!toClient.empty()) {
            ssize_t n = gnutls_record_send(session, toClient.data(), toClient.size());
            if (n > 0) {
                toClient.erase(0, static_cast<size_t>(n));
            } else if (retry(n)) {
                break;
            } else {
                return;
            }
        }
    }
}

// Owns socket. No step returns early: each runs only while ok holds, so that the clean-up and done
// at the end are reached after a failure too.
void TlsFront::Impl::serve(int socket, const Handshaken& handshaken, std::atomic<bool>& done) {
    setNonBlocking(socket);
    gnutls_session_t session = nullptr;
    unsigned flags = GNUTLS_SERVER | GNUTLS_NO_SIGNAL;
    // Otherwise GnuTLS sends tickets of its own in the TLS 1.3 handshake, beside the number that
    // handshake sends.
    if (options.tickets > 0) flags |= GNUTLS_NO_AUTO_SEND_TICKET;
    std::string why;
    bool ok = gnutls_init(&session, flags) == 0;
    if (ok && options.tls12Only) {
        ok = gnutls_priority_set_direct(session, "NORMAL:-VERS-ALL:+VERS-TLS1.2", nullptr) == 0;
    } else if (ok) {
        ok = gnutls_set_default_priority(session) == 0;
    }
    ok = ok && gnutls_credentials_set(session, GNUTLS_CRD_CERTIFICATE, credentials) == 0;
    if (ok && options.tickets > 0) {
        ok = gnutls_session_ticket_enable_server(session, &ticketKey) == 0;
    }
    if (!ok) why = "cannot set up a TLS session";
    if (ok && !options.clientRoots.empty()) {
        gnutls_certificate_server_set_request(session, GNUTLS_CERT_REQUIRE);
        // No host name is given, so the client's chain is checked against the roots but not its
        // name.
        gnutls_session_set_verify_cert(session, nullptr, 0);
    }
    if (ok) {
        gnutls_transport_set_int(session, socket);
        ok = handshake(session, socket, &why);
    }
    int pair[2] = {-1, -1};
    if (ok && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        ok = false;
        why = std::string("socket pair: ") + std::strerror(errno);
    }
    bool cutShort = false;
    {
        // The lock is released before the callback, which may therefore call take without a
        // deadlock.
        std::lock_guard lock(mutex);
        cutShort = stopped;
    }
    if (!cutShort) handshaken(ok ? pair[1] : -1, why);
    // After a callback pair[1] is the receiver's; cut short, nobody was given it, so it is closed
    // here.
    if (cutShort && pair[1] >= 0) ::close(pair[1]);
    if (ok) {
        setNonBlocking(pair[0]);
        relay(session, socket, pair[0]);
        ::close(pair[0]);
    }
    if (session) gnutls_deinit(session);
    ::close(socket);
    done = true;
}

// The caller holds the mutex. Joining under it cannot deadlock, because serve takes no lock after
// its relay, and done comes later still.
void TlsFront::Impl::reap() {
    for (auto it = workers.begin(); it != workers.end();) {
        if (!it->done) {
            ++it;
            continue;
        }
        it->thread.join();
        it = workers.erase(it);
    }
}

TlsFront::TlsFront(TlsFrontOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

TlsFront::~TlsFront() {
    // Must come first: the workers use the credentials, the key and the pipe until they are
    // joined.
    stop();
    if (impl_->credentials) gnutls_certificate_free_credentials(impl_->credentials);
    if (impl_->ticketKey.data) {
        gnutls_memset(impl_->ticketKey.data, 0, impl_->ticketKey.size);
        gnutls_free(impl_->ticketKey.data);
    }
    for (int fd : impl_->stopPipe) {
        if (fd >= 0) ::close(fd);
    }
}

// A failed start leaves what it has made in impl_, where the destructor frees it.
bool TlsFront::start(std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    Impl& f = *impl_;
    if (f.options.tickets < 0 || f.options.tickets > 8) return fail("tickets: 0 to 8");
    if (::pipe2(f.stopPipe, O_CLOEXEC) != 0)
        return fail(std::string("pipe: ") + std::strerror(errno));
    if (gnutls_certificate_allocate_credentials(&f.credentials) != 0) return fail("no credentials");
    int rc = gnutls_certificate_set_x509_key_file(f.credentials, f.options.certFile.c_str(),
                                                  f.options.keyFile.c_str(), GNUTLS_X509_FMT_PEM);
    if (rc < 0) return fail(f.options.certFile + ": " + gnutls_strerror(rc));
    if (!f.options.clientRoots.empty()) {
        rc = gnutls_certificate_set_x509_trust_file(f.credentials, f.options.clientRoots.c_str(),
                                                    GNUTLS_X509_FMT_PEM);
        // The call returns how many certificates it read. 0 is refused too, since without a root
        // no client could pass the check.
        if (rc <= 0) {
            return fail(f.options.clientRoots + ": " +
                        (rc < 0 ? gnutls_strerror(rc) : "no certificate in it"));
        }
    }
    if (f.options.tickets > 0) {
        rc = gnutls_session_ticket_key_generate(&f.ticketKey);
        if (rc < 0) return fail(std::string("ticket key: ") + gnutls_strerror(rc));
    }
    return true;
}

void TlsFront::take(int socket, Handshaken handshaken) {
    Impl& f = *impl_;
    std::lock_guard lock(f.mutex);
    f.reap();
    if (f.stopped) {
        ::close(socket);
        return;
    }
    Impl::Worker& worker = f.workers.emplace_back();
    // The thread is assigned under the lock, so neither reap nor stop can meet a Worker whose
    // thread is not set yet.
    worker.thread = std::thread([&f, &worker, socket, handshaken = std::move(handshaken)] {
        f.serve(socket, handshaken, worker.done);
    });
}

void TlsFront::stop() {
    Impl& f = *impl_;
    std::list<Impl::Worker> workers;
    {
        std::lock_guard lock(f.mutex);
        if (f.stopped) return;
        // Set before the byte is written, so a handshake that the pipe ends finds the flag in
        // serve and makes no callback.
        f.stopped = true;
        // The threads are joined outside the lock, because serve needs it to read stopped.
        workers.swap(f.workers);
    }
    if (f.stopPipe[1] >= 0) {
        char byte = 1;
        while (::write(f.stopPipe[1], &byte, 1) < 0 && errno == EINTR) {
        }
    }
    for (auto& worker : workers) worker.thread.join();
}

}  // namespace sim
