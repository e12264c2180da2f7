#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace sim {

// One way of misbehaving on an answer.
struct Fault {
    enum class Kind {
        Delay,      // answer after `seconds` (real time)
        Drop,       // never answer
        BadCheck,   // answer with a wrong check byte in the frame header
        Split,      // write the answer in `count` pieces, `seconds` apart
        Merge,      // hold answers until `count` of them go out in one write
        Close,      // close the connection instead of answering
        Reset,      // reset the connection (RST) instead of answering
        Hold,       // keep the answer until Server::releaseHeld (TCP and TLS; HTTP answers at once)
        SpoilBody,  // the envelope kept, every byte of its body made noise
        ShortBody,  // the envelope kept, its body cut to half: its counts promise what it lacks
        LongHeader,   // the frame header announces `count` bytes, the ordinary answer follows
        LongList,     // a table answer's first row repeated to `count` rows, sent compressed
        InflateBomb,  // the body made a small compressed one that inflates to 64 MiB of zeros
        CloseLater,   // answer, then close the connection `seconds` later
        ResetLater,   // answer, then reset the connection `seconds` later
        // The link falls silent for good, as one a relay drops every byte of: nothing more goes
        // out (answers, pushes, keep-alive answers), what comes in is read and dropped, and the
        // socket stays open, with no end and no reset. Silence: instead of this answer;
        // SilenceLater: `seconds` after it.
        Silence,
        SilenceLater,
    };
    Kind kind = Kind::Drop;
    double seconds = 0;  // Delay: the delay; Split: the pause between pieces; *Later: the wait
    int32_t count = 0;   // Split: pieces; Merge: frames per write; LongHeader: bytes announced
    int32_t times = 0;   // how many answers it spoils; 0: every one

    static Fault delay(double seconds) { return {Kind::Delay, seconds, 0, 0}; }
    static Fault drop() { return {Kind::Drop, 0, 0, 0}; }
    static Fault badCheck() { return {Kind::BadCheck, 0, 0, 0}; }
    // Pieces come out far enough apart for a reader to see each one on its own.
    static Fault split(int32_t pieces = 3, double pause = 0.05) {
        return {Kind::Split, pause, pieces, 0};
    }
    static Fault merge(int32_t frames = 2) { return {Kind::Merge, 0, frames, 0}; }
    static Fault close() { return {Kind::Close, 0, 0, 0}; }
    static Fault reset() { return {Kind::Reset, 0, 0, 0}; }
    static Fault closeLater(double seconds) { return {Kind::CloseLater, seconds, 0, 0}; }
    static Fault resetLater(double seconds) { return {Kind::ResetLater, seconds, 0, 0}; }
    static Fault silence() { return {Kind::Silence, 0, 0, 0}; }
    static Fault silenceLater(double seconds) { return {Kind::SilenceLater, seconds, 0, 0}; }
    static Fault hold() { return {Kind::Hold, 0, 0, 0}; }
    static Fault spoilBody() { return {Kind::SpoilBody, 0, 0, 0}; }
    static Fault shortBody() { return {Kind::ShortBody, 0, 0, 0}; }
    static Fault longHeader(int32_t announced = 3000000) {
        return {Kind::LongHeader, 0, announced, 0};
    }
    static Fault longList(int32_t rows = 100000) { return {Kind::LongList, 0, rows, 0}; }
    static Fault inflateBomb() { return {Kind::InflateBomb, 0, 0, 0}; }
    // Whether the fault changes the answer's body, which the dispatcher does before framing.
    bool spoilsBody() const {
        return kind == Kind::SpoilBody || kind == Kind::ShortBody || kind == Kind::LongList ||
               kind == Kind::InflateBomb;
    }
    Fault once() const {
        Fault f = *this;
        f.times = 1;
        return f;
    }
};

const char* faultName(Fault::Kind kind);

// The faults in force, per function (sub-system and function id) or for all; set from any thread,
// read by the server's thread for every answer. A per-function fault wins over one for all.
class Faults {
public:
    void set(int32_t subSystemNo, int32_t functionId, const Fault& fault);
    void setForAll(const Fault& fault);
    // Takes back what setForAll set; the per-function faults stay.
    void clearForAll();
    void clear(int32_t subSystemNo, int32_t functionId);
    void clearAll();
    // Whether every new connection gets bytes from the server before the client says anything.
    void setSpeakFirst(bool on);
    bool speakFirst() const;

    // The fault for an answer to the pair, counting it as used.
    std::optional<Fault> take(int32_t subSystemNo, int32_t functionId);

    // Reads a command-line fault: KIND[:VALUE][@SUB/FN][#TIMES], KIND one of delay:SECONDS,
    // drop, bad-check, split[:PIECES], merge[:FRAMES], close, close:SECONDS, reset,
    // reset:SECONDS, spoil-body, short-body, long-header[:BYTES]; "@SUB/FN" limits it to one
    // function, "#TIMES" to its first answers.
    // "speak-first" switches speak-first on. False, with *error set, for anything else.
    bool addSpec(const std::string& spec, std::string* error);

private:
    static constexpr int32_t kAll = INT32_MIN;
    mutable std::mutex mutex_;
    std::map<std::pair<int32_t, int32_t>, Fault> faults_;
    bool speakFirst_ = false;
};

}  // namespace sim
