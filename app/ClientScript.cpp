/*
 * Turns a text of user steps into Step records and works them off against the application's key
 * window from the GLib main loop. load reads a file and hands it to parse, which refuses the whole
 * script at its first bad line; start then arms a one-shot timeout. tick runs attempt on the
 * current step, moves on through as many steps as finish in that look, and leaves an unfinished
 * one for the next timeout. A step that waits measures its time from stepStart_, and a text in
 * failure_ ends the run. done_ doubles as the sign that a run is under way: once it is empty, no
 * further timeout is armed.
 */
#include "ClientScript.h"

#include <glib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/base/Clock.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/ScreenAudit.h"
#include "platform/ui/testing/UiDriver.h"

// PCRE's own limits on backtracking end a match that would run away (a nested repeat over a web
// page's whole text) as no match, rather than as a client that stops answering.
struct ClientScript::Pattern {
    // Owned: the destructor drops the one reference taken by g_regex_new. Keep a Pattern behind
    // its shared_ptr, as the steps do, because a plain copy would drop that reference twice.
    GRegex* regex = nullptr;
    ~Pattern() {
        if (regex) g_regex_unref(regex);
    }
    // Needs a compiled regex. "Whole" comes from the anchors compilePattern puts around the
    // script's text, not from this call, which by itself would accept a match anywhere.
    bool matchesWhole(const std::string& text) const {
        return g_regex_match_full(regex, text.data(), static_cast<gssize>(text.size()), 0,
                                  static_cast<GRegexMatchFlags>(0), nullptr, nullptr);
    }
};

namespace {

// A pattern of the script, anchored at both ends of the text; none with *why set when it is no
// regular expression.
std::shared_ptr<const ClientScript::Pattern> compilePattern(const std::string& text,
                                                            std::string* why) {
    GError* error = nullptr;
    // The group keeps an alternation between the anchors: a|b becomes \A(?:a|b)\z, while \Aa|b\z
    // would also accept "ax". It captures nothing, so back references in the script's pattern keep
    // their numbers. \z is used since $ would let a final newline through.
    const std::string whole = "\\A(?:" + text + ")\\z";
    // Optimizing pays off because one pattern is matched against the texts of the window again at
    // each look.
    GRegex* regex =
        g_regex_new(whole.c_str(), G_REGEX_OPTIMIZE, static_cast<GRegexMatchFlags>(0), &error);
    if (!regex) {
        *why = error ? error->message : "not a regular expression";
        // The message has been copied into *why by now, so the error can be freed.
        if (error) g_error_free(error);
        return nullptr;
    }
    auto pattern = std::make_shared<ClientScript::Pattern>();
    pattern->regex = regex;
    return pattern;
}

// Strips '\r' as well, because load reads in binary and getline cuts at '\n' alone: a line of a
// CRLF file would otherwise end its text with a '\r' that no view shows. A line of blanks gives
// the empty text.
std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// A number of the script: finite, and within what a run that ends by itself can use.
std::optional<double> numberOf(const std::string& text, double low, double high) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    // strtod reports a range error through errno alone and does not clear it on success, so it has
    // to be zero beforehand.
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    // The whole text must be the number: "12px" stops at 'p' and is refused, as are "nan", "inf"
    // and "1e400". Both limits are allowed values.
    if (*end != '\0' || errno != 0 || !std::isfinite(v) || v < low || v > high) return std::nullopt;
    return v;
}

// Shown: in the window, and neither it nor any view it lies in hidden or fully transparent.
bool isShown(const pf::View& view) {
    // Position plays no part here: a row scrolled out of its list still counts as shown, which is
    // what lets scrollTo find it and drag it into sight. Each alpha is checked by itself, so faint
    // views nested in one another still count.
    if (!view.window()) return false;
    for (const pf::View* v = &view; v; v = v->superview().get()) {
        if (v->isHidden() || v->alpha() <= 0) return false;
    }
    return true;
}

pf::UiDriver::ViewList shown(const pf::UiDriver::ViewList& views) {
    pf::UiDriver::ViewList out;
    for (const auto& v : views) {
        if (isShown(*v)) out.push_back(v);
    }
    return out;
}

// Starts at the view itself, so a view counts as inside itself and the view `within` names may
// carry the text looked for.
bool isInside(const pf::View& view, const pf::View& outer) {
    for (const pf::View* v = &view; v; v = v->superview().get()) {
        if (v == &outer) return true;
    }
    return false;
}

// The innermost scroll view around the view. The search starts at the superview, so a scroll view
// is not taken for its own container.
std::shared_ptr<pf::ScrollView> enclosingScrollView(const pf::View& view) {
    for (auto v = view.superview(); v; v = v->superview()) {
        if (auto scroll = std::dynamic_pointer_cast<pf::ScrollView>(v)) return scroll;
    }
    return nullptr;
}

// The part of the window a view shows its content in: its bounds, cut by the window and by
// every scroll view it lies in.
pf::Rect visibleRect(const pf::View& view, const pf::Window& window) {
    // With nullptr as the target the rectangle comes out in the window's coordinates, so it can be
    // cut by the window's bounds and by scroll views at different depths.
    pf::Rect rect = view.convertRect_toView(view.bounds(), nullptr);
    rect = rect.intersection(window.bounds());
    for (auto v = view.superview(); v && !rect.isEmpty(); v = v->superview()) {
        if (std::dynamic_pointer_cast<pf::ScrollView>(v))
            rect = rect.intersection(v->convertRect_toView(v->bounds(), nullptr));
    }
    return rect;
}

bool whollyInSight(const pf::View& view, const pf::Window& window) {
    const pf::Rect whole = view.convertRect_toView(view.bounds(), nullptr);
    const pf::Rect seen = visibleRect(view, window);
    // Half a unit of slack absorbs rounding in the conversions: a row 40 high passes with 39.6 in
    // sight and not with 39.4. An empty view does not pass, nor does one clearly larger than the
    // scroll view around it, however it is scrolled.
    return !whole.isEmpty() && std::abs(seen.width() - whole.width()) < 0.5 &&
           std::abs(seen.height() - whole.height()) < 0.5;
}

// A strip that scrolls sideways and not up and down (a row of tabs wider than its place).
bool scrollsAcrossOnly(const pf::ScrollView& scroll) {
    return scroll.maximumContentOffset().x > scroll.minimumContentOffset().x &&
           scroll.maximumContentOffset().y <= scroll.minimumContentOffset().y;
}

// The shown list that can scroll up and down with the largest part in sight.
std::shared_ptr<pf::ScrollView> largestVerticalList(const pf::UiDriver& driver,
                                                    const pf::Window& window) {
    std::shared_ptr<pf::ScrollView> best;
    // Starting from zero with a strict comparison leaves out lists with no part in sight, and of
    // two equal ones the first found stays. The result is null when no list qualifies.
    double bestArea = 0;
    for (const auto& v : shown(driver.find([](const pf::View& v) {
             return dynamic_cast<const pf::ScrollView*>(&v) != nullptr;
         }))) {
        auto scroll = std::static_pointer_cast<pf::ScrollView>(v);
        if (!scroll->isScrollEnabled() ||
            scroll->maximumContentOffset().y <= scroll->minimumContentOffset().y)
            continue;
        const pf::Rect seen = visibleRect(*scroll, window);
        const double area = seen.width() * seen.height();
        if (area > bestArea) {
            best = scroll;
            bestArea = area;
        }
    }
    return best;
}

// The texts in front when a step fails (the last in tree order: an alert over the page comes
// last), so that a run's failure says what the screen showed instead.
std::string frontTexts(pf::Window& window) {
    constexpr size_t kMost = 30;
    window.layoutIfNeeded();
    pf::UiDriver driver(window);
    std::vector<std::string> texts;
    for (const auto& view :
         shown(driver.find([](const pf::View& v) { return !v.accessibleTexts().empty(); }))) {
        for (const auto& text : view->accessibleTexts()) {
            // A repeated text is kept once, at the place where it first came, so rows with the
            // same label do not use up the limited list.
            if (!text.empty() && std::find(texts.begin(), texts.end(), text) == texts.end())
                texts.push_back(text);
        }
    }
    std::string out = "shown in front:";
    // Keeps the tail: of 45 texts the first 15 are dropped and the last 30 are written.
    const size_t first = texts.size() > kMost ? texts.size() - kMost : 0;
    for (size_t i = first; i < texts.size(); ++i) out += (i == first ? " " : " | ") + texts[i];
    return out;
}

// Whether the keyboard (or a responder's own input view) is sliding up or down: what it will
// cover is not yet what it covers.
bool keyboardSliding() {
    const auto input = pf::Keyboard::shared()->shownInputView();
    return input && pf::Animation::isAnimating(*input);
}

}  // namespace

std::optional<std::vector<ClientScript::Step>> ClientScript::parse(const std::string& text,
                                                                   std::string* why) {
    // Steps are collected here and handed out only when the whole text parses, so a mistake in the
    // last line is reported before anything has been done to the window.
    std::vector<Step> steps;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        const std::string line = trimmed(raw);
        if (line.empty() || line[0] == '#') continue;
        // The word ends at the first blank or tab; the rest loses its outer blanks and keeps those
        // inside. "  tap   Sign in " gives the word "tap" and the text "Sign in". Without a
        // separator the position is npos, and substr then takes the whole line.
        const auto space = line.find_first_of(" \t");
        const std::string word = line.substr(0, space);
        const std::string rest = space == std::string::npos ? "" : trimmed(line.substr(space));
        auto bad = [&](const std::string& what) {
            *why = "line " + std::to_string(lineNo) + ": " + what;
            return std::nullopt;
        };
        Step step;
        // Counts blank and comment lines too, so the number in a failure is the one an editor
        // shows.
        step.line = lineNo;
        if (word == "tap" || word == "tap-id" || word == "tap-if" || word == "expect" ||
            word == "expect-part" || word == "expect-none" || word == "expect-focus" ||
            word == "scroll-to") {
            if (rest.empty()) return bad(word + " needs a text");
            // The last branch of this chain catches what is left over: a word added to the
            // condition above needs its own branch here, or it becomes a ScrollTo.
            step.kind = word == "tap"            ? Step::Kind::Tap
                        : word == "tap-id"       ? Step::Kind::TapId
                        : word == "tap-if"       ? Step::Kind::TapIf
                        : word == "expect"       ? Step::Kind::Expect
                        : word == "expect-part"  ? Step::Kind::ExpectPart
                        : word == "expect-none"  ? Step::Kind::ExpectNone
                        : word == "expect-focus" ? Step::Kind::ExpectFocus
                                                 : Step::Kind::ScrollTo;
            step.text = rest;
        } else if (word == "tap-at") {
            std::istringstream xy(rest);
            // Missing words stay empty, which numberOf refuses, and a third word lands in extra,
            // so both too few and too many are caught by the one check.
            std::string xs, ys, extra;
            xy >> xs >> ys >> extra;
            const auto x = numberOf(xs, -1e5, 1e5);
            const auto y = numberOf(ys, -1e5, 1e5);
            if (!x || !y || !extra.empty()) return bad("tap-at needs X Y, not \"" + rest + "\"");
            step.kind = Step::Kind::TapAt;
            step.x = *x;
            step.y = *y;
        } else if (word == "drag") {
            std::istringstream points(rest);
            // One more than the four numbers a drag takes, so that a surplus word is noticed.
            std::string words[5];
            for (auto& w : words) points >> w;
            const auto x = numberOf(words[0], -1e5, 1e5), y = numberOf(words[1], -1e5, 1e5);
            const auto toX = numberOf(words[2], -1e5, 1e5), toY = numberOf(words[3], -1e5, 1e5);
            if (!x || !y || !toX || !toY || !words[4].empty())
                return bad("drag needs X Y TO-X TO-Y, not \"" + rest + "\"");
            step.kind = Step::Kind::Drag;
            step.x = *x;
            step.y = *y;
            step.toX = *toX;
            step.toY = *toY;
        } else if (word == "wait") {
            const auto seconds = numberOf(rest, 0, 3600);
            if (!seconds) return bad("wait needs seconds from 0 to 3600, not \"" + rest + "\"");
            step.kind = Step::Kind::Wait;
            step.seconds = *seconds;
        } else if (word == "expect-match") {
            if (rest.empty()) return bad("expect-match needs a pattern");
            std::string reason;
            // Compiled once while parsing, so a broken pattern stops the script before its first
            // step. The text is kept beside it for the failure message.
            step.pattern = compilePattern(rest, &reason);
            if (!step.pattern)
                return bad("expect-match needs a pattern, not \"" + rest + "\": " + reason);
            step.kind = Step::Kind::ExpectMatch;
            step.text = rest;
        } else if (word == "every") {
            const auto ms = numberOf(rest, 1, 1000);
            // A fraction such as 2.5 is refused rather than cut; what passes converts to unsigned
            // exactly.
            if (!ms || *ms != std::floor(*ms))
                return bad("every needs whole milliseconds from 1 to 1000, not \"" + rest + "\"");
            step.kind = Step::Kind::Every;
            step.milliseconds = static_cast<unsigned>(*ms);
        } else if (word == "stamp") {
            if (!rest.empty()) return bad("stamp takes nothing after it");
            step.kind = Step::Kind::Stamp;
        } else if (word == "patience") {
            // Zero is allowed: a step that waits then gets a single look and fails if that misses,
            // since no elapsed time is below zero.
            const auto seconds = numberOf(rest, 0, 3600);
            if (!seconds) return bad("patience needs seconds from 0 to 3600, not \"" + rest + "\"");
            step.kind = Step::Kind::Patience;
            step.seconds = *seconds;
        } else if (word == "type") {
            if (rest.empty()) return bad("type needs a text");
            step.kind = Step::Kind::Type;
            step.text = rest;
        } else if (word == "screenshot") {
            if (rest.empty()) return bad("screenshot needs a file");
            step.kind = Step::Kind::Screenshot;
            step.text = rest;
        } else if (word == "audit") {
            step.kind = Step::Kind::Audit;
            step.text = rest.empty() ? "line " + std::to_string(lineNo) : rest;
        } else if (word == "settle") {
            if (!rest.empty()) return bad("settle takes nothing after it");
            step.kind = Step::Kind::Settle;
        } else if (word == "within") {
            // An empty text is meant here: it clears within_ and with it the restriction.
            step.kind = Step::Kind::Within;
            step.text = rest;
        } else if (word == "hide-keyboard") {
            if (!rest.empty()) return bad("hide-keyboard takes nothing after it");
            step.kind = Step::Kind::HideKeyboard;
        } else if (word == "dump") {
            if (!rest.empty()) return bad("dump takes nothing after it");
            step.kind = Step::Kind::Dump;
        } else {
            return bad("unknown step \"" + word + "\"");
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

pf::UiDriver::ViewList ClientScript::shownWithText(const pf::UiDriver& driver,
                                                   const std::string& text) const {
    return shownWithin(driver, driver.findByText(text));
}

pf::UiDriver::ViewList ClientScript::shownWithin(const pf::UiDriver& driver,
                                                 const pf::UiDriver::ViewList& found) const {
    pf::UiDriver::ViewList views = shown(found);
    if (within_.empty()) return views;
    // Looked up afresh at each call, since the named view may come and go. While no shown view has
    // the identifier the result is empty, so an expect goes on waiting and an expect-none passes.
    const auto outers = shown(driver.findByIdentifier(within_));
    pf::UiDriver::ViewList inside;
    for (const auto& view : views) {
        for (const auto& outer : outers) {
            if (isInside(*view, *outer)) {
                inside.push_back(view);
                // Lists a view once even if it lies in two views with the identifier; a second
                // entry would make a tap take it for ambiguous.
                break;
            }
        }
    }
    return inside;
}

std::optional<ClientScript> ClientScript::load(const std::string& path, std::string* why) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *why = "cannot read the script " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    // parse's reason starts with the line number; the path is put in front of it here.
    std::string reason;
    auto steps = parse(text.str(), &reason);
    if (!steps) {
        *why = "script " + path + " " + reason;
        return std::nullopt;
    }
    ClientScript script;
    script.name_ = path;
    script.steps_ = std::move(*steps);
    return script;
}

void ClientScript::start(std::function<void(const std::string& failure)> done) {
    done_ = std::move(done);
    next_ = 0;
    // A script that begins by saying how often it looks has its first look after that interval.
    while (next_ < steps_.size() && steps_[next_].kind == Step::Kind::Every)
        tickMilliseconds_ = steps_[next_++].milliseconds;
    // The first step's time runs from here, not from its first look. Even a script without steps
    // is finished from a timeout, so `done` is not called before start has returned.
    stepStart_ = pf::Clock::current().monotonic();
    scheduleTick(tickMilliseconds_);
}

// The timeout holds a bare pointer to this object, which therefore has to stay alive and at the
// same address until the run is over. done_ is read again after tick, so `done` itself must not
// destroy the object either.
void ClientScript::scheduleTick(guint milliseconds) {
    g_timeout_add(
        milliseconds,
        [](gpointer data) -> gboolean {
            auto* self = static_cast<ClientScript*>(data);
            self->tick();
            if (self->done_) self->scheduleTick(self->untilNextTick());
            // Each timeout fires once and the next is armed by hand, because the interval can
            // change from look to look through `every` or a long wait.
            return G_SOURCE_REMOVE;
        },
        this);
}

// A wait sleeps until its end (an hour at a time at most): a script that woke the client every
// tick of a long wait would be counted in what the client is measured to cost while it waits.
guint ClientScript::untilNextTick() const {
    if (next_ >= steps_.size() || steps_[next_].kind != Step::Kind::Wait) return tickMilliseconds_;
    constexpr double kLongestSleep = 3600 * 1000.0;
    // Ten seconds of wait with two gone leave 8, so the next look comes in 8000 ms. Rounding up
    // avoids waking just short of the end, and the lower clamp turns a remainder of 10 ms, or one
    // already past, into a normal tick.
    const double left = steps_[next_].seconds - (pf::Clock::current().monotonic() - stepStart_);
    return static_cast<guint>(
        std::clamp(std::ceil(left * 1000), double(tickMilliseconds_), kLongestSleep));
}

void ClientScript::tick() {
    if (!done_) return;
    auto window = pf::Application::shared().keyWindow();
    // One time serves the whole look: a step that finishes now starts the next at the same moment,
    // so the loop's own running time is charged to no step.
    const double now = pf::Clock::current().monotonic();
    while (next_ < steps_.size() && failure_.empty()) {
        // Without a key window nothing is tried and the run keeps looking, while the step's time
        // goes on.
        if (!window || !attempt(*window, now)) return;
        // attempt returns true for a failed step as well, so this has to be asked before moving
        // on. The screen's texts are taken now, while the window still shows what the step met.
        if (!failure_.empty()) {
            failure_ += "\n" + frontTexts(*window);
            break;
        }
        ++next_;
        stepStart_ = now;
    }
    // Taken out and cleared before the call, so that done_ already says the run is over while the
    // callback runs. The explicit nullptr is needed because a moved-from std::function is not
    // guaranteed to be empty.
    auto done = std::move(done_);
    done_ = nullptr;
    std::string failure = failure_;
    // Audit findings do not stop the steps, but they make the run fail here even when each step
    // passed. A step's own failure follows them in the text.
    if (findingCount_ > 0) {
        failure = std::to_string(findingCount_) + " audit finding(s)\n" + findings_ +
                  (failure.empty() ? "" : failure);
    }
    done(failure.empty() ? std::string() : "script " + name_ + " " + failure);
}

bool ClientScript::attempt(pf::Window& window, double now) {
    const Step& step = steps_[next_];
    // Decides what a miss means: within the patience the step returns false and is tried again,
    // after it failure_ is set. The look itself still takes place, so a step whose moment has come
    // passes even when it is late.
    const bool patient = now - stepStart_ < patience_;
    const std::string where = "line " + std::to_string(step.line) + ": ";
    // What the user sees is the laid-out screen; off screen nothing else lays it out between
    // frames.
    window.layoutIfNeeded();
    pf::UiDriver driver(window);
    switch (step.kind) {
        case Step::Kind::Wait:
            return now - stepStart_ >= step.seconds;
        case Step::Kind::Settle:
            // Any activity starts the quiet time over. If it lasts until the patience is used up,
            // settle passes rather than fails.
            if ((busy_ && busy_()) || keyboardSliding()) {
                quietSince_.reset();
                return now - stepStart_ >= patience_;
            }
            // A quiet time left by an earlier settle lies before this step's start and must not
            // count. If the client falls quiet at a look 2 s into the step, the step ends with the
            // first look at 2.3 s or later.
            if (!quietSince_ || *quietSince_ < stepStart_) quietSince_ = now;
            return now - *quietSince_ >= kQuiet || now - stepStart_ >= patience_;
        case Step::Kind::Patience:
            patience_ = step.seconds;
            return true;
        case Step::Kind::Within:
            within_ = step.text;
            return true;
        case Step::Kind::Every:
            tickMilliseconds_ = step.milliseconds;
            return true;
        case Step::Kind::Stamp:
            std::printf("stamp %.6f\n", pf::Clock::current().now());
            std::fflush(stdout);
            return true;
        case Step::Kind::Type: {
            const std::string unfocused =
                where + "no view has the keyboard focus to type \"" + step.text + "\"";
            // A web page's field takes the focus a moment after the tap, once the page says so.
            if (!window.firstResponder()) {
                // Returning before typeText means nothing has been typed yet, so a later try
                // cannot enter the text twice.
                if (patient) return false;
                failure_ = unfocused;
                return true;
            }
            try {
                driver.typeText(step.text);
            } catch (const pf::UiDriverError&) {
                failure_ = unfocused;
            }
            return true;
        }
        case Step::Kind::Screenshot:
            if (!driver.screenshot(step.text)) failure_ = where + "cannot write " + step.text;
            return true;
        case Step::Kind::Audit: {
            // After a first finding the screen is left alone for kAuditLookAgain, and looks in
            // between do no audit.
            if (auditFoundAt_ && now - *auditFoundAt_ < kAuditLookAgain) return false;
            const auto findings = pf::auditScreen(window, step.text);
            // Only what is still there when looked at again is reported.
            if (!findings.empty() && !auditFoundAt_) {
                auditFoundAt_ = now;
                return false;
            }
            // Cleared whether or not anything was found, so that the next audit step gets its own
            // first and second look. What is reported comes from the second look.
            auditFoundAt_.reset();
            if (!findings.empty()) {
                findings_ += where + std::to_string(findings.size()) + " finding(s) on " +
                             step.text + ":\n" + pf::auditReport(findings);
                findingCount_ += findings.size();
            }
            return true;
        }
        case Step::Kind::Dump:
            std::fputs(driver.dumpTree().c_str(), stdout);
            std::fflush(stdout);
            return true;
        case Step::Kind::TapAt:
            driver.tapAt({step.x, step.y});
            return true;
        case Step::Kind::Drag:
            // A finger down, six moves to the end, a rest there, and the lift.
            if (moveDrag(window)) return false;
            // Reached with no drag moving: either the finger has just been lifted, and the step is
            // done, or it has not gone down yet. With the touch down, six moves, the rest, the
            // lift and this last check a drag takes ten looks, about 0.45 s at 50 ms.
            if (std::exchange(dragging_, false)) return true;
            dragging_ = true;
            drag_ = Drag{true, step.x, step.y, step.toX, step.toY, 0};
            window.touchDown({step.x, step.y});
            return false;
        case Step::Kind::HideKeyboard: {
            auto keyboard = pf::Keyboard::shared();
            if (keyboard->isVisible() && keyboard->window()) {
                // The key's rectangle is in the keyboard's coordinates and its middle is converted
                // to the window's for the tap. An empty rectangle means there is no such key to
                // tap; the step passes all the same.
                const pf::Rect key = keyboard->rectOfKey("dismiss");
                if (!key.isEmpty())
                    driver.tapAt(keyboard->convertPoint_toView({key.midX(), key.midY()}, nullptr));
            }
            return true;
        }
        case Step::Kind::TapIf: {
            const auto views = shownWithText(driver, step.text);
            // With none or several such views nothing is tapped: the step does not wait and does
            // not guess between them.
            if (views.size() == 1) {
                try {
                    driver.tap(views[0]);
                } catch (const pf::UiDriverError&) {
                    // Covered: nothing to close that the user could reach.
                }
            }
            return true;
        }
        case Step::Kind::Expect:
            if (!shownWithText(driver, step.text).empty()) return true;
            if (patient) return false;
            failure_ = where + "no shown view has the text \"" + step.text + "\"";
            return true;
        case Step::Kind::ExpectPart:
            // Goes through shownWithin, so `within` narrows partial texts just as it does exact
            // ones.
            if (!shownWithin(driver, driver.findByTextContaining(step.text)).empty()) return true;
            if (patient) return false;
            failure_ = where + "no shown view has a text holding \"" + step.text + "\"";
            return true;
        case Step::Kind::ExpectMatch: {
            const auto matching = driver.find([&](const pf::View& v) {
                for (const auto& t : v.accessibleTexts()) {
                    if (step.pattern->matchesWhole(t)) return true;
                }
                return false;
            });
            if (!shownWithin(driver, matching).empty()) return true;
            if (patient) return false;
            failure_ = where + "no shown view has a text matching \"" + step.text + "\"";
            return true;
        }
        case Step::Kind::ExpectFocus: {
            auto focused = window.firstResponder();
            // A focused view with another identifier is treated like no focus at all: the step
            // waits for it to move.
            if (focused && focused->identifier() == step.text) return true;
            if (patient) return false;
            failure_ = where + "the view \"" + step.text + "\" does not have the keyboard focus";
            return true;
        }
        case Step::Kind::ScrollTo:
            return scrollTo(window, step, patient, where);
        case Step::Kind::ExpectNone:
            // Passes at the first look without the text, so it can pass before a text that is
            // still on its way has appeared.
            if (shownWithText(driver, step.text).empty()) return true;
            if (patient) return false;
            failure_ = where + "a shown view still has the text \"" + step.text + "\"";
            return true;
        case Step::Kind::Tap:
        case Step::Kind::TapId: {
            const bool byId = step.kind == Step::Kind::TapId;
            // An identifier is looked for on the whole window; `within` narrows the search by text
            // alone.
            const auto views =
                byId ? shown(driver.findByIdentifier(step.text)) : shownWithText(driver, step.text);
            // Several matches are waited out like none, since a page on its way out may still show
            // the same text for a moment.
            if (views.size() == 1) {
                try {
                    driver.tap(views[0]);
                    return true;
                } catch (const pf::UiDriverError&) {
                    // Covered for now (an animation, a pop-up on its way out): try again.
                }
            }
            if (patient) return false;
            const std::string what =
                (byId ? "the identifier \"" : "the text \"") + step.text + "\"";
            // The three messages tell apart a missing view, an ambiguous one and a single view the
            // driver could not tap.
            failure_ = where + (views.empty() ? "no shown view has " + what
                                : views.size() > 1
                                    ? std::to_string(views.size()) + " shown views have " + what
                                    : "the view with " + what + " cannot be tapped");
            return true;
        }
    }
    return true;
}

bool ClientScript::moveDrag(pf::Window& window) {
    if (!drag_.active) return false;
    // Moves, then a rest in place, then the lift: the finger's own events.
    ++drag_.step;
    // From y 600 to y 300 the first move lands at 550 and the sixth at 300. The cap at 1 keeps the
    // seventh, the rest, and the eighth, the lift, on that same end point.
    const double t = std::min(1.0, static_cast<double>(drag_.step) / kDragMoves);
    const pf::Point at{drag_.fromX + (drag_.toX - drag_.fromX) * t,
                       drag_.fromY + (drag_.toY - drag_.fromY) * t};
    if (drag_.step <= kDragMoves + 1) {
        window.touchMove(at);
    } else {
        window.touchUp(at);
        // The call that lifts the finger still returns true, so the callers look at the result one
        // tick later, after the window has had time to take the touch in.
        drag_.active = false;
    }
    return true;
}

bool ClientScript::scrollTo(pf::Window& window, const Step& step, bool patient,
                            const std::string& where) {
    // A drag under way is finished before anything else is considered, so the step neither fails
    // nor starts another drag while the finger is down.
    if (moveDrag(window)) return false;
    pf::UiDriver driver(window);
    std::shared_ptr<pf::ScrollView> list;
    int way = 0;
    bool across = false;
    for (const auto& view : shownWithText(driver, step.text)) {
        if (whollyInSight(*view, window)) {
            // Cleared so that the next scroll-to counts its own turns and does not compare with an
            // offset from this one.
            turns_ = 0;
            lastOffsetY_.reset();
            return true;
        }
        // The first match in a scroll view decides what is dragged, but the loop goes on, as a
        // later match may already lie wholly in sight.
        if (list) continue;
        list = enclosingScrollView(*view);
        if (list) {
            const pf::Rect whole = view->convertRect_toView(view->bounds(), nullptr);
            const pf::Rect seen = visibleRect(*list, window);
            across = scrollsAcrossOnly(*list);
            // 1 when the view's middle lies beyond the middle of the list's visible part, -1 when
            // before it.
            way = (across ? whole.midX() > seen.midX() : whole.midY() > seen.midY()) ? 1 : -1;
        }
    }
    if (!patient) {
        failure_ =
            where + "no view with the text \"" + step.text + "\" could be scrolled into sight";
        return true;
    }
    if (!list) {
        // The row is not made yet: drag the list toward its end, and back once it is there.
        list = largestVerticalList(driver, window);
        // No list to drag yet, perhaps because the page is still coming: look again until the
        // patience ends.
        if (!list) return false;
        const double offset = list->contentOffset().y;
        // An offset that the last drag left as it was means the list stands at an end. From the
        // top, the list is dragged to its end (turn 1), back to the top (turn 2) and to the end
        // once more; the third stop fails the step without waiting for the patience.
        if (lastOffsetY_ && std::abs(offset - *lastOffsetY_) < 0.5) {
            if (++turns_ > 2) {
                failure_ = where + "no list holds the text \"" + step.text + "\"";
                return true;
            }
            scrollWay_ = -scrollWay_;
        }
        way = scrollWay_;
    }
    // A new drag has to wait for the list to come to rest; otherwise the offset noted below would
    // be that of a list still moving.
    if (list->isDecelerating() || list->isDragging()) return false;
    lastOffsetY_ = list->contentOffset().y;
    // Half the list's height a drag, up to see what lies below; half its width, to the left, for
    // a strip that scrolls sideways only.
    const pf::Rect seen = visibleRect(*list, window);
    // A quarter to each side of the middle makes half in all: on a strip whose visible part spans
    // x 0 to 400, way 1 drags from 300 to 100, and way -1 from 100 to 300.
    if (across) {
        const double half = seen.width() / 4;
        drag_ = Drag{
            true, seen.midX() + way * half, seen.midY(), seen.midX() - way * half, seen.midY(), 0};
    } else {
        const double half = seen.height() / 4;
        drag_ = Drag{
            true, seen.midX(), seen.midY() + way * half, seen.midX(), seen.midY() - way * half, 0};
    }
    // Puts the finger down; the later looks move it through moveDrag. The step is not done by
    // dragging but by a look that finds the text wholly in sight.
    window.touchDown({drag_.fromX, drag_.fromY});
    return false;
}
