/*
 * Holds the faults to apply to answers, in a map keyed by sub-system and function id, where one
 * reserved key pair stands for all functions. addSpec turns a command-line text into a Fault and
 * stores it through set or setForAll; take then hands out a copy per answer and counts limited
 * faults down until they vanish. One mutex guards both the map and the speak-first switch. It is
 * not recursive, so a method that calls another locking method must not hold it.
 */
#include "sim/server/Faults.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace sim {

namespace {

// The number must fill the whole text: "12x", "+5", " 5", an empty text and a value beyond 32 bits
// all give nothing, while "-5" is read.
std::optional<int32_t> wholeNumber(std::string_view text) {
    int32_t n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

// strtod needs a terminated string, which a view does not promise, hence the copy.
std::optional<double> seconds(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::string copy(text);
    char* end = nullptr;
    double v = std::strtod(copy.c_str(), &end);
    // Written as !(v >= 0) rather than v < 0 so that "nan" is refused too; "inf" fails the upper
    // bound of an hour.
    if (end != copy.c_str() + copy.size() || !(v >= 0) || v > 3600) return std::nullopt;
    return v;
}

// A fault's optional count: the default when none is given, none when it is out of bounds.
std::optional<int32_t> countOf(std::string_view value, int32_t fallback, int32_t low,
                               int32_t high) {
    // "split" and "split:" both arrive here as an empty value. The fallback is returned without a
    // bounds check, so callers must pass one that lies within them.
    if (value.empty()) return fallback;
    auto v = wholeNumber(value);
    if (!v || *v < low || *v > high) return std::nullopt;
    return v;
}

// Returns false so that addSpec can report and leave in one statement; a null error just drops the
// text.
bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

}  // namespace

const char* faultName(Fault::Kind kind) {
    switch (kind) {
        case Fault::Kind::Delay:
            return "delay";
        case Fault::Kind::Drop:
            return "drop";
        case Fault::Kind::BadCheck:
            return "bad-check";
        case Fault::Kind::Split:
            return "split";
        case Fault::Kind::Merge:
            return "merge";
        case Fault::Kind::Close:
            return "close";
        case Fault::Kind::Reset:
            return "reset";
        case Fault::Kind::CloseLater:
            return "close-later";
        case Fault::Kind::ResetLater:
            return "reset-later";
        case Fault::Kind::Hold:
            return "hold";
        case Fault::Kind::SpoilBody:
            return "spoil-body";
        case Fault::Kind::ShortBody:
            return "short-body";
        case Fault::Kind::LongHeader:
            return "long-header";
        case Fault::Kind::LongList:
            return "long-list";
        case Fault::Kind::InflateBomb:
            return "inflate-bomb";
        case Fault::Kind::Silence:
            return "silence";
        case Fault::Kind::SilenceLater:
            return "silence-later";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new kind lacks its name.
    return "?";
}

void Faults::set(int32_t subSystemNo, int32_t functionId, const Fault& fault) {
    std::lock_guard lock(mutex_);
    // Replaces an earlier fault for the pair together with what was left of its count.
    faults_[{subSystemNo, functionId}] = fault;
}

void Faults::setForAll(const Fault& fault) {
    set(kAll, kAll, fault);
}

void Faults::clearForAll() {
    clear(kAll, kAll);
}

void Faults::clear(int32_t subSystemNo, int32_t functionId) {
    std::lock_guard lock(mutex_);
    // Erasing a pair that has no fault does nothing.
    faults_.erase({subSystemNo, functionId});
}

void Faults::clearAll() {
    std::lock_guard lock(mutex_);
    faults_.clear();
    speakFirst_ = false;
}

void Faults::setSpeakFirst(bool on) {
    std::lock_guard lock(mutex_);
    speakFirst_ = on;
}

bool Faults::speakFirst() const {
    std::lock_guard lock(mutex_);
    return speakFirst_;
}

std::optional<Fault> Faults::take(int32_t subSystemNo, int32_t functionId) {
    std::lock_guard lock(mutex_);
    auto it = faults_.find({subSystemNo, functionId});
    // The fault for all is consulted only when the pair has none of its own. Once a counted
    // per-function fault is used up, the next answer to that function falls back to the one for
    // all.
    if (it == faults_.end()) it = faults_.find({kAll, kAll});
    if (it == faults_.end()) return std::nullopt;
    // Copied before the count changes, because the erase below destroys the entry. The copy
    // therefore carries the count from before this use.
    Fault fault = it->second;
    // A count of 0 means unlimited and is never decremented. With 2, the first take leaves 1, the
    // second reaches 0 and erases the entry, and the third no longer finds it.
    if (it->second.times > 0 && --it->second.times == 0) faults_.erase(it);
    return fault;
}

// Peels the text from its right end: "#TIMES", then "@SUB/FN", then ":VALUE". "split:4@104/200#2"
// gives times 2, target 104/200, kind "split" and value "4". Nothing is stored until every part
// has been read, so a refused spec leaves the faults in force as they were.
bool Faults::addSpec(const std::string& spec, std::string* error) {
    std::string_view rest(spec);
    // Only the bare word matches; "speak-first#1" runs on and ends as an unknown fault.
    if (rest == "speak-first") {
        setSpeakFirst(true);
        return true;
    }
    int32_t times = 0;
    if (auto hash = rest.find('#'); hash != std::string_view::npos) {
        auto n = wholeNumber(rest.substr(hash + 1));
        // "#0" is refused because a stored 0 would mean every answer, not none.
        if (!n || *n < 1) return fail(error, "fault \"" + spec + "\": #TIMES needs a count from 1");
        times = *n;
        rest = rest.substr(0, hash);
    }
    std::optional<std::pair<int32_t, int32_t>> target;
    if (auto at = rest.find('@'); at != std::string_view::npos) {
        std::string_view where = rest.substr(at + 1);
        rest = rest.substr(0, at);
        auto slash = where.find('/');
        // Without a slash this reads the whole text as the sub-system, but fn stays empty, so
        // "@104" is still refused.
        auto sub = wholeNumber(where.substr(0, slash));
        auto fn =
            slash == std::string_view::npos ? std::nullopt : wholeNumber(where.substr(slash + 1));
        if (!sub || !fn) return fail(error, "fault \"" + spec + "\": expected @SUB/FN");
        target = std::make_pair(*sub, *fn);
    }
    std::string_view kind = rest;
    std::string_view value;
    if (auto colon = rest.find(':'); colon != std::string_view::npos) {
        kind = rest.substr(0, colon);
        value = rest.substr(colon + 1);
    }
    Fault fault;
    if (kind == "delay") {
        auto s = seconds(value);
        if (!s) return fail(error, "fault \"" + spec + "\": delay needs seconds (delay:0.5)");
        fault = Fault::delay(*s);
    } else if (kind == "split" || kind == "merge") {
        auto n = countOf(value, kind == "split" ? 3 : 2, 2, 64);
        if (!n) return fail(error, "fault \"" + spec + "\": a count from 2 to 64");
        fault = kind == "split" ? Fault::split(*n) : Fault::merge(*n);
    } else if ((kind == "close" || kind == "reset" || kind == "silence") && !value.empty()) {
        // A value turns these three into their later variants: "close:5" answers and closes 5
        // seconds afterwards, and "close:0" is still the later kind. Without a value they take the
        // branch for plain kinds below.
        auto s = seconds(value);
        if (!s)
            return fail(error, "fault \"" + spec + "\": " + std::string(kind) +
                                   " needs seconds after the answer (" + std::string(kind) + ":5)");
        fault = kind == "close"   ? Fault::closeLater(*s)
                : kind == "reset" ? Fault::resetLater(*s)
                                  : Fault::silenceLater(*s);
    } else if (kind == "long-header") {
        // The header has three bytes for the length.
        auto announced = countOf(value, Fault::longHeader().count, 1, 0xFFFFFF);
        if (!announced) return fail(error, "fault \"" + spec + "\": bytes from 1 to 16777215");
        fault = Fault::longHeader(*announced);
    } else if (kind == "long-list") {
        // The default is read from the factory's own default argument, so the two cannot drift
        // apart.
        auto rows = countOf(value, Fault::longList().count, 1, 1000000);
        if (!rows) return fail(error, "fault \"" + spec + "\": rows from 1 to 1000000");
        fault = Fault::longList(*rows);
    } else if (value.empty() && (kind == "drop" || kind == "bad-check" || kind == "close" ||
                                 kind == "reset" || kind == "silence" || kind == "spoil-body" ||
                                 kind == "short-body" || kind == "inflate-bomb")) {
        // The branch demands an empty value, so "drop:3" is reported as unknown. A kind added to
        // the condition needs its own arm here, or it would become bad-check.
        fault = kind == "drop"           ? Fault::drop()
                : kind == "close"        ? Fault::close()
                : kind == "silence"      ? Fault::silence()
                : kind == "reset"        ? Fault::reset()
                : kind == "spoil-body"   ? Fault::spoilBody()
                : kind == "short-body"   ? Fault::shortBody()
                : kind == "inflate-bomb" ? Fault::inflateBomb()
                                         : Fault::badCheck();
    } else {
        return fail(
            error,
            "unknown fault \"" + spec +
                "\" (delay:SECONDS, drop, bad-check, split[:N], merge[:N], "
                "close[:SECONDS], reset[:SECONDS], silence[:SECONDS], spoil-body, short-body, "
                "long-header[:BYTES], long-list[:ROWS], inflate-bomb, speak-first; "
                "@SUB/FN for one function, #TIMES for the first answers only)");
    }
    // The factories set times to 0, so the count has to be put in after the fault is built.
    fault.times = times;
    if (target) {
        set(target->first, target->second, fault);
    } else {
        setForAll(fault);
    }
    return true;
}

}  // namespace sim
