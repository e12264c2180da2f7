// A script of user steps that zk-client works through on its key window, on real time, so that
// what persists across starts and what shows only in the running executable can be checked from
// outside. One step a line; blank lines and lines starting with '#' are skipped:
//
//   tap TEXT          taps the one shown view with exactly this text (waits for it)
//   tap-id IDENTIFIER taps the one shown view with this accessibility identifier (waits for it)
//   tap-if TEXT       taps the one shown view with exactly this text if there is one now, and
//                     goes on either way (a notice that only some pages bring, closed)
//   tap-at X Y        taps the window at that point
//   hide-keyboard     taps the shown keyboard's 收起键盘 key, as a user puts it away; nothing
//                     when no keyboard is up
//   type TEXT         types the text into the view that has the keyboard focus (waits for one:
//                     a web page's field takes it a moment after the tap)
//   expect TEXT       waits until a shown view has exactly this text
//   expect-part TEXT  waits until a shown view has a text holding this one (a web page's
//                     text, which is the page's whole text, once it has loaded)
//   expect-match PATTERN
//                     waits until a shown view has a text that the pattern (a Perl-style
//                     regular expression) matches whole: a figure that comes from an answer,
//                     whatever it is today (`expect-match [0-9]+\.[0-9]+`)
//   expect-none TEXT  waits until no shown view has this text
//   expect-focus IDENTIFIER
//                     waits until the view with this accessibility identifier has the keyboard
//                     focus (a form that moves the focus once its look-ups are done shows so)
//   scroll-to TEXT    drags the list holding TEXT, as a finger would (sideways for a strip that
//                     scrolls only so), until a view with this text lies wholly in sight (a
//                     list whose rows are made as they come into sight is dragged toward its
//                     end, then back, until the row comes)
//   wait SECONDS      lets the client run that long
//   settle            waits until the client has had no request out for a moment, so that what
//                     the steps before asked for has come and shown; goes on after the patience
//                     (a page that keeps asking)
//   dump              writes the window's view tree to the standard output
//   screenshot FILE   writes the window as it shows now, as PNG
//   audit [SCREEN]    lists every text on the window that cannot be read whole (cut, shrunk,
//                     overlapping, clipped, off the window, low contrast, over an image's own
//                     words, a field off centre: ScreenAudit.h) under the screen's name (the
//                     step's line when it names none); the script goes on, so that one run
//                     audits every screen it opens, and fails at its end with every finding
//   patience SECONDS  how long the steps after it wait before they fail (30 s at first)
//   every MS          how often, in milliseconds from 1 to 1000, the steps after it look at the
//                     window (50 at first; at the top of the script, from the first look on),
//                     so that a timed step sees its moment closely; a drag moves once a look
//   stamp             writes `stamp SECONDS` to the standard output, the time of day in seconds
//                     since 1970 with microseconds, so that a run timed from outside can tell
//                     when the steps before it were done
//   within IDENTIFIER the steps after it look for their texts only inside the view with this
//                     accessibility identifier (a menu whose entries a page beside it also
//                     shows); `within` alone looks on the whole window again
//
// A step that waits gives up after the script's patience and fails the script.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pf {
class UiDriver;
class View;
class Window;
}  // namespace pf

class ClientScript {
public:
    // How long a step waits for what it looks for: a loaded machine may take its time.
    static constexpr double kPatience = 30;
    // How often the steps look at the window unless `every` says otherwise, in milliseconds.
    static constexpr unsigned kTickMilliseconds = 50;

    // A compiled expect-match pattern.
    struct Pattern;

    struct Step {
        enum class Kind {
            Tap,
            TapId,
            TapIf,
            TapAt,
            HideKeyboard,
            Type,
            Expect,
            ExpectPart,
            ExpectNone,
            ExpectFocus,
            ScrollTo,
            Drag,
            Wait,
            Settle,
            Dump,
            Screenshot,
            Audit,
            Patience,
            Within,
            ExpectMatch,
            Every,
            Stamp
        };
        Kind kind = Kind::Wait;
        std::string text;
        double x = 0, y = 0, seconds = 0;
        double toX = 0, toY = 0;  // where a drag ends
        unsigned milliseconds = 0;
        std::shared_ptr<const Pattern> pattern;
        int line = 0;
    };

    // The steps of a script text; none with *why set at the first line that is no step.
    static std::optional<std::vector<Step>> parse(const std::string& text, std::string* why);
    // The steps of a script file; none with *why set when it cannot be read or parsed.
    static std::optional<ClientScript> load(const std::string& path, std::string* why);

    // Starts working through the steps on the main run loop; `done` gets the empty text when
    // every step passed, or what failed.
    void start(std::function<void(const std::string& failure)> done);
    // What tells settle the client is still waiting for answers; without it, settle waits only
    // its quiet moment.
    void setBusy(std::function<bool()> busy) { busy_ = std::move(busy); }
    // How long settle wants the client without a request out, for the answers taken in to show.
    static constexpr double kQuiet = 0.3;
    // How long an audit that found something waits to look again: a finding on a screen still
    // moving (a bar sliding in, a keyboard coming up) goes with the move.
    static constexpr double kAuditLookAgain = 0.5;

private:
    // Tries the current step once: true when it is done (or failed, with failure_ set).
    bool attempt(pf::Window& window, double now);
    bool scrollTo(pf::Window& window, const Step& step, bool patient, const std::string& where);
    // The finger's next move of the drag under way; false when none is.
    bool moveDrag(pf::Window& window);
    void tick();
    void scheduleTick(unsigned milliseconds);
    unsigned untilNextTick() const;

    // The drag the script's finger is making: one move a tick, on real time, then a rest at
    // the end before it lifts, so that the list stops where the finger left it.
    struct Drag {
        bool active = false;
        double fromX = 0, fromY = 0, toX = 0, toY = 0;
        int step = 0;
    };
    static constexpr int kDragMoves = 6;
    Drag drag_;
    // A drag step's finger went down and has not been seen lifted yet.
    bool dragging_ = false;
    // scroll-to, for rows not made yet: the way the list is dragged (1 toward its end), how
    // often it turned, and where the list stood before the last drag.
    int scrollWay_ = 1;
    int turns_ = 0;
    std::optional<double> lastOffsetY_;

    std::string name_;
    std::vector<Step> steps_;
    size_t next_ = 0;
    double stepStart_ = 0;
    unsigned tickMilliseconds_ = kTickMilliseconds;
    double patience_ = kPatience;
    std::string failure_;
    // What the audits found so far, screen after screen.
    std::string findings_;
    size_t findingCount_ = 0;
    std::function<void(const std::string&)> done_;
    std::function<bool()> busy_;
    // within: the identifier of the view the texts are looked for in; empty, the whole window.
    std::string within_;
    // The shown views with this text, inside the view `within` names.
    std::vector<std::shared_ptr<pf::View>> shownWithText(const pf::UiDriver& driver,
                                                         const std::string& text) const;
    // Of these views, the shown ones inside the view `within` names.
    std::vector<std::shared_ptr<pf::View>> shownWithin(
        const pf::UiDriver& driver, const std::vector<std::shared_ptr<pf::View>>& found) const;
    // settle: since when the client has had no request out.
    std::optional<double> quietSince_;
    // audit: when it first found something on this step's screen.
    std::optional<double> auditFoundAt_;
};
