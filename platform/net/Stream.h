#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/Object.h"

namespace pf {
class RunLoop;
}

namespace pf::net {

class TlsIdentity;

// Stream events, numbered as the platform numbers them; handlers compare with these.
enum StreamEvent : int {
    kStreamEventNone = 0,
    kStreamEventOpenCompleted = 1,
    kStreamEventHasBytesAvailable = 2,
    kStreamEventHasSpaceAvailable = 4,
    kStreamEventErrorOccurred = 8,
    kStreamEventEndEncountered = 16,
};

// What went wrong with a stream, in the kinds the transport tells apart.
enum class StreamErrorKind {
    None,
    NotConnected,
    NetworkUnreachable,
    NoBufferSpace,
    ConnectionRefused,
    // The TLS server refused the client's certificate, or its lack of one: in the handshake, or
    // (TLS 1.3) at the first read or write after a handshake the client took as done.
    CertificateRefused,
    Other
};

struct StreamError {
    StreamErrorKind kind = StreamErrorKind::None;
    int code = 0;         // the system's error number, when there is one
    std::string message;  // for a person: what failed, naming the host
};

class Stream;

// Receives a stream's events on the run loop the stream is scheduled on.
class StreamDelegate {
public:
    virtual ~StreamDelegate() = default;
    virtual void stream_handleEvent(Stream& stream, int event) = 0;
};

// TLS on a stream pair. Set on either stream of the pair once it reports that it opened (before
// that the pair is still connecting); the handshake then runs before the output stream reports
// space. The server's chain is validated against the system's roots plus the extra trust file,
// and its name against peerName (an IP address against the certificate's IP names); validation
// cannot be switched off, and nothing older than TLS 1.2 is accepted. A refused handshake is an
// error event on the output stream whose message says why.
struct TlsSettings {
    std::shared_ptr<TlsIdentity> clientIdentity;  // presented when the server asks; may be empty
    std::string peerName;                         // the host name or address connected to
    std::string extraTrustFile;  // PEM roots trusted besides the system's; may be ""
};

// One direction of a connection. Streams belong to the thread whose run loop they are scheduled
// on; every call is made there. Events: 1 on each opened stream once connected; 4 on the output
// when it takes bytes (after the handshake with TLS), and again, after a write that could not take
// all it was given (or none), once more fits; 2 on the input when bytes wait, again after a read
// once more arrived; 8 on an error; 16 at the end. An event caused by a read or write is told from
// the run loop, never from inside the call. Bytes that wait when the output first tells of space
// (a server that speaks first) are told on the input before it; TLS records that carry none, such
// as session tickets, are not bytes.
class Stream : public Object {
public:
    virtual void setDelegate(std::weak_ptr<StreamDelegate> delegate) = 0;
    virtual void scheduleInRunLoop(RunLoop& loop) = 0;
    virtual void removeFromRunLoop() = 0;
    virtual void open() = 0;
    virtual void close() = 0;
    virtual StreamError streamError() const = 0;
    // Applies to the whole pair; see TlsSettings.
    virtual void setTlsSettings(const TlsSettings& settings) = 0;
};

class InputStream : public Stream {
public:
    // Up to maxLength bytes; 0 when none are waiting (or at the end), -1 on an error.
    virtual long read(uint8_t* buffer, size_t maxLength) = 0;
    // Whether a read may give bytes now: true after a read that gave some, until a read finds
    // none (on a plain connection also until one gives less than asked, which took all there
    // was), so that a reader taking chunks while this holds empties the stream; bytes arriving
    // after that are told by event 2.
    virtual bool hasBytesAvailable() const = 0;
};

class OutputStream : public Stream {
public:
    // Takes what it can now (possibly less than length); 0 when it has no space, -1 on an error.
    virtual long write(const uint8_t* bytes, size_t length) = 0;
    virtual bool hasSpaceAvailable() const = 0;
};

struct StreamPair {
    std::shared_ptr<InputStream> input;
    std::shared_ptr<OutputStream> output;
};

// A connected pair to host:port (not opened yet). Empty streams when the pair cannot be made (a
// port outside 1..65535, an empty host).
StreamPair getStreamsToHost_port(const std::string& host, int port);

// Tests replace how pairs are made (to a stream double); an empty function restores the real one.
void setStreamFactoryForTesting(
    std::function<StreamPair(const std::string& host, int port)> factory);

}  // namespace pf::net
