/*
 * Finds views in one window's tree and plays touches, typing and clock time into that window. The
 * finders all walk the tree through find() and collect(), and those that want a single view go on
 * through the(). Input goes to the window or its first responder, and the main loop is then run
 * until idle, so that what one step sets off is done before the next begins. Strokes and presses
 * that last some time move the manual clock through advance(). A step that cannot be done ends in
 * fail(), which throws with the tree as it stands at that moment.
 */
#include "platform/ui/testing/UiDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace pf {

namespace {

// Ids that keep the two touches apart; a finger must keep its id from down through move to up.
constexpr int kPinchFingerA = 0;
constexpr int kPinchFingerB = 1;
// A loop that keeps finding work after this many passes is not going to be idle.
constexpr int kMaxIdlePasses = 100000;

void collect(const std::shared_ptr<View>& view, const UiDriver::Predicate& matches,
             UiDriver::ViewList& out) {
    if (matches(*view)) out.push_back(view);
    for (const auto& sub : view->subviews()) collect(sub, matches, out);
}

// Matches a whole text, case and spaces included; one of a view's several texts is enough.
bool hasText(const View& v, const std::string& text) {
    for (const auto& t : v.accessibleTexts()) {
        if (t == text) return true;
    }
    return false;
}

// One UTF-8 sequence at a time; a broken byte goes on its own.
std::vector<std::string> characters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        // Unsigned, because where char is signed a byte from 0x80 up would be negative and pass
        // the test below as ASCII.
        auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the length: 0xE8 >> 4 is 0xE, so three bytes. A
        // continuation byte such as 0x85 fits no case and counts as one.
        size_t len = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xE  ? 3
                     : (lead >> 3) == 0x1E ? 4
                                           : 1;
        // A sequence cut off by the end of the text is split into single bytes: a final E8 B5
        // gives two pieces, not one.
        if (i + len > text.size()) len = 1;
        out.push_back(text.substr(i, len));
        i += len;
    }
    return out;
}

// Parts that say nothing special (no identifier, tag 0, full alpha) are left out to keep the lines
// short.
void dumpInto(std::ostringstream& os, const View& v, int depth) {
    os << std::string(static_cast<size_t>(depth) * 2, ' ') << v.className();
    if (!v.identifier().empty()) os << " #" << v.identifier();
    if (v.tag() != 0) os << " tag=" << v.tag();
    os << " frame=" << v.frame();
    auto texts = v.accessibleTexts();
    if (!texts.empty()) {
        os << " texts=[";
        for (size_t i = 0; i < texts.size(); ++i) os << (i ? ", " : "") << '"' << texts[i] << '"';
        os << "]";
    }
    if (v.isHidden()) os << " hidden";
    if (v.alpha() < 1) os << " alpha=" << v.alpha();
    if (!v.isUserInteractionEnabled()) os << " no-touch";
    os << "\n";
    for (const auto& sub : v.subviews()) dumpInto(os, *sub, depth + 1);
}

}  // namespace

// Only a reference is kept, so the window must outlive the driver.
UiDriver::UiDriver(Window& window) : window_(window) {}

// Callers rely on this not returning: they go on to use the pointer or list they have just found
// empty.
[[noreturn]] void UiDriver::fail(const std::string& message) const {
    throw UiDriverError(message + "\nView tree:\n" + dumpTree());
}

// ---- Finding ----

UiDriver::ViewList UiDriver::find(const Predicate& matches) const {
    ViewList out;
    // Results are shared pointers, so the window itself can be a match only where a shared_ptr
    // owns it.
    auto root = std::static_pointer_cast<View>(window_.weak_from_this().lock());
    if (!root) {
        // A window no shared_ptr owns: search below it.
        for (const auto& sub : window_.subviews()) collect(sub, matches, out);
        return out;
    }
    collect(root, matches, out);
    return out;
}

UiDriver::ViewList UiDriver::findByClass(const std::string& className) const {
    return find([&](const View& v) { return v.className() == className; });
}

UiDriver::ViewList UiDriver::findByText(const std::string& text) const {
    return find([&](const View& v) { return hasText(v, text); });
}

// An empty part matches every view that has at least one text.
UiDriver::ViewList UiDriver::findByTextContaining(const std::string& part) const {
    return find([&](const View& v) {
        for (const auto& t : v.accessibleTexts()) {
            if (t.find(part) != std::string::npos) return true;
        }
        return false;
    });
}

UiDriver::ViewList UiDriver::findByTag(int tag) const {
    return find([&](const View& v) { return v.tag() == tag; });
}

UiDriver::ViewList UiDriver::findByIdentifier(const std::string& identifier) const {
    return find([&](const View& v) { return v.identifier() == identifier; });
}

std::shared_ptr<View> UiDriver::the(const Predicate& matches, const std::string& what) const {
    auto all = find(matches);
    // Hidden views count too, so a hidden twin of the view wanted makes this fail.
    if (all.size() != 1) {
        fail("expected exactly one view " + what + ", found " + std::to_string(all.size()));
    }
    return all.front();
}

std::shared_ptr<View> UiDriver::theByClass(const std::string& className) const {
    return the([&](const View& v) { return v.className() == className; }, "of class " + className);
}

std::shared_ptr<View> UiDriver::theByText(const std::string& text) const {
    return the([&](const View& v) { return hasText(v, text); }, "with text \"" + text + "\"");
}

std::shared_ptr<View> UiDriver::theByTag(int tag) const {
    return the([&](const View& v) { return v.tag() == tag; }, "with tag " + std::to_string(tag));
}

std::shared_ptr<View> UiDriver::theByIdentifier(const std::string& identifier) const {
    return the([&](const View& v) { return v.identifier() == identifier; },
               "with identifier " + identifier);
}

// ---- Touches ----

Point UiDriver::centerInWindow(const View& view) const {
    // The window passes by its address, whatever its own window() gives.
    if (view.window().get() != &window_ && &view != &window_) {
        fail("the " + view.className() + " is not in the driver's window");
    }
    // A hidden ancestor hides the view as well, so the whole chain is checked; alpha is not looked
    // at.
    for (const View* v = &view; v; v = v->superview().get()) {
        if (v->isHidden()) fail("the " + view.className() + " is hidden");
    }
    Rect b = view.bounds();
    return view.convertPoint_toView(b.center(), nullptr);
}

void UiDriver::tap(const View& view) {
    // What came due while the caller was busy (an animation's frames after a slow screenshot)
    // runs first, so that the finger lands where the view stands now and stays on it.
    runUntilIdle();
    Point p = centerInWindow(view);
    // Asked before any touch is sent, so a covered view gives an error instead of a touch on what
    // covers it.
    auto hit = window_.hitTest(window_.convertPoint_fromView(p, nullptr));
    // A tap on a label inside a button reaches the button: relatives either way count.
    bool reaches = hit && (hit.get() == &view || hit->isDescendantOfView(&view) ||
                           view.isDescendantOfView(hit.get()));
    if (!reaches) {
        std::ostringstream os;
        os << "a tap at " << p << " on the " << view.className() << " would reach "
           << (hit ? hit->className() : std::string("nothing"));
        fail(os.str());
    }
    tapAt(p);
}

void UiDriver::tap(const std::shared_ptr<View>& view) {
    if (!view) fail("tap on no view");
    tap(*view);
}

// Does not check what lies at the point. The loop runs between down and up, so work queued by the
// down is done while the finger still rests.
void UiDriver::tapAt(Point windowPoint) {
    window_.touchDown(windowPoint);
    runUntilIdle();
    window_.touchUp(windowPoint);
    runUntilIdle();
}

void UiDriver::press(Point windowPoint, double seconds) {
    window_.touchDown(windowPoint);
    runUntilIdle();
    // Timers due within this time fire with the finger down. A manual clock is needed even for
    // zero seconds.
    advance(seconds);
    window_.touchUp(windowPoint);
    runUntilIdle();
}

void UiDriver::drag(Point from, Point to, int steps, double secondsPerStep) {
    dragAndHold(from, to, steps, secondsPerStep);
    lift(to);
}

void UiDriver::dragAndHold(Point from, Point to, int steps, double secondsPerStep) {
    // With no steps the finger would never reach the end point.
    steps = std::max(steps, 1);
    window_.touchDown(from);
    runUntilIdle();
    for (int i = 1; i <= steps; ++i) {
        // The clock moves first, so that successive moves come at different times and the stroke
        // has a speed.
        advance(secondsPerStep);
        // Reckoned from the start each time, so rounding does not build up: from x 100 to 200 in
        // 10 steps, the third move is at 130.
        double t = static_cast<double>(i) / steps;
        window_.touchMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        runUntilIdle();
    }
}

void UiDriver::lift(Point windowPoint) {
    window_.touchUp(windowPoint);
    runUntilIdle();
}

void UiDriver::swipe(const View& view, SwipeDirection direction, double distance) {
    Point from = centerInWindow(view);
    Point to = from;
    switch (direction) {
        case SwipeDirectionRight:
            to.x += distance;
            break;
        case SwipeDirectionLeft:
            to.x -= distance;
            break;
        case SwipeDirectionUp:
            to.y -= distance;
            break;
        case SwipeDirectionDown:
            to.y += distance;
            break;
    }
    // Six moves in a tenth of a second: 150 points make 25 a move. The end point is not held
    // inside the view.
    drag(from, to, 6, 0.1 / 6);
}

void UiDriver::pinch(Point center, double fromDistance, double toDistance, int steps,
                     double secondsPerStep) {
    steps = std::max(steps, 1);
    // Half the distance to each side: 100 apart about x 200 gives 150 and 250.
    auto at = [&](double d, int finger) {
        double half = d / 2;
        return Point{center.x + (finger == kPinchFingerA ? -half : half), center.y};
    };
    // Both fingers are down before the loop runs, so queued work finds the two together.
    window_.touchDown(at(fromDistance, kPinchFingerA), kPinchFingerA);
    window_.touchDown(at(fromDistance, kPinchFingerB), kPinchFingerB);
    runUntilIdle();
    for (int i = 1; i <= steps; ++i) {
        advance(secondsPerStep);
        double d = fromDistance + (toDistance - fromDistance) * i / steps;
        window_.touchMove(at(d, kPinchFingerA), kPinchFingerA);
        window_.touchMove(at(d, kPinchFingerB), kPinchFingerB);
        runUntilIdle();
    }
    window_.touchUp(at(toDistance, kPinchFingerA), kPinchFingerA);
    window_.touchUp(at(toDistance, kPinchFingerB), kPinchFingerB);
    runUntilIdle();
}

void UiDriver::typeText(const std::string& text) {
    for (const auto& c : characters(text)) {
        // Looked up anew for each character, since the one before may have moved the focus. Empty
        // text never gets here and so needs no responder.
        auto responder = window_.firstResponder();
        if (!responder) fail("typing \"" + text + "\" with no first responder");
        responder->insertText(c);
        runUntilIdle();
    }
}

void UiDriver::deleteBackward(int times) {
    for (int i = 0; i < times; ++i) {
        auto responder = window_.firstResponder();
        if (!responder) fail("deleting with no first responder");
        responder->deleteBackward();
        runUntilIdle();
    }
}

// ---- Time ----

void UiDriver::advance(double seconds) {
    auto* clock = dynamic_cast<ManualClock*>(&Clock::current());
    if (!clock) fail("advance() needs a manual clock installed");
    // Work already due runs at the present time, before the clock moves.
    runUntilIdle();
    // Counted in whole nanoseconds from the start, so that the steps add up to exactly the time
    // asked for (1/60 s is no whole number of them).
    const auto total = static_cast<int64_t>(std::llround(seconds * 1e9));
    // For 0.05 s the marks are 16,666,667, 33,333,333 and 50,000,000 ns; each step is the
    // difference between two marks. Zero or negative time moves nothing.
    int64_t done = 0;
    for (int64_t k = 1; done < total; ++k) {
        // The last step is cut to what is left: 0.02 s is one full step and then 3,333,333 ns.
        auto next = std::min(total, static_cast<int64_t>(std::llround(k * kStep * 1e9)));
        clock->advance(static_cast<double>(next - done) / 1e9);
        done = next;
        runUntilIdle();
    }
}

void UiDriver::runUntilIdle() {
    RunLoop& loop = RunLoop::main();
    // Stops at the first pass that finds no work. At the pass limit it returns without an error,
    // with work possibly still waiting.
    for (int i = 0; i < kMaxIdlePasses && loop.runOnce(); ++i) {
    }
}

// ---- Output ----

bool UiDriver::screenshot(const std::string& path) const {
    auto bitmap = window_.picture();
    // No picture counts as a failure, like a file that cannot be written.
    return bitmap && bitmap->writePng(path);
}

std::string UiDriver::dumpTree() const {
    return dumpTree(window_);
}

std::string UiDriver::dumpTree(const View& root) {
    std::ostringstream os;
    dumpInto(os, root, 0);
    return os.str();
}

}  // namespace pf
