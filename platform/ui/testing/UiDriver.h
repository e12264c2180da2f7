#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/gfx/Geometry.h"
#include "platform/ui/GestureRecognizer.h"

namespace pf {

class View;
class Window;

// What the driver throws when a step cannot be done (no such view, two where one was meant, a
// view that a tap would not reach); the message carries the view tree.
class UiDriverError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Works a window as a user would, for tests: finds views, touches them through the window's
// finger entry points, types into the first responder and moves the manual clock. Main thread
// only; advance() needs a ManualClock installed.
class UiDriver {
public:
    using ViewList = std::vector<std::shared_ptr<View>>;
    using Predicate = std::function<bool(const View&)>;

    explicit UiDriver(Window& window);

    Window& window() const { return window_; }

    // Every match in tree order (a view before its subviews, subviews back to front), hidden ones
    // included.
    ViewList find(const Predicate& matches) const;
    ViewList findByClass(const std::string& className) const;
    // Views whose accessibleTexts() hold the text exactly.
    ViewList findByText(const std::string& text) const;
    // Views with a text that contains the part.
    ViewList findByTextContaining(const std::string& part) const;
    ViewList findByTag(int tag) const;
    ViewList findByIdentifier(const std::string& identifier) const;

    // The one match; throws UiDriverError when there is none or more than one.
    std::shared_ptr<View> the(const Predicate& matches, const std::string& what) const;
    std::shared_ptr<View> theByClass(const std::string& className) const;
    std::shared_ptr<View> theByText(const std::string& text) const;
    std::shared_ptr<View> theByTag(int tag) const;
    std::shared_ptr<View> theByIdentifier(const std::string& identifier) const;

    // A finger down and up at the view's centre; throws when the view is hidden, outside the
    // window or covered there by a view that is neither it nor one of its relatives.
    void tap(const View& view);
    void tap(const std::shared_ptr<View>& view);
    void tapAt(Point windowPoint);
    // Down, then `seconds` on the clock, then up, in place.
    void press(Point windowPoint, double seconds);
    // Down at from, steps moves to to with secondsPerStep of the clock before each, up at to.
    void drag(Point from, Point to, int steps = 10, double secondsPerStep = 1.0 / 60);
    // The same drag with the finger kept down at to (a pull held past an edge, to look at what
    // it shows); lift() ends it there.
    void dragAndHold(Point from, Point to, int steps = 10, double secondsPerStep = 1.0 / 60);
    void lift(Point windowPoint);
    // A quick stroke from the view's centre: `distance` points in 0.1 s.
    void swipe(const View& view, SwipeDirection direction, double distance = 150);
    // Two fingers about the centre, on a horizontal line, from one distance apart to another.
    void pinch(Point center, double fromDistance, double toDistance, int steps = 10,
               double secondsPerStep = 1.0 / 60);
    // Each character (a whole UTF-8 sequence) inserted into the first responder in turn; throws
    // when there is none.
    void typeText(const std::string& text);
    void deleteBackward(int times = 1);

    // Moves the manual clock in steps of 1/60 s, running the main loop until idle after each.
    void advance(double seconds);
    // Runs what is ready on the main loop, again and again, until nothing is.
    void runUntilIdle();

    // The window as drawn, as PNG; false when it cannot be written.
    bool screenshot(const std::string& path) const;
    // One line a view, indented by depth: class, identifier, tag, frame, texts, hidden, alpha.
    std::string dumpTree() const;
    static std::string dumpTree(const View& root);

    static constexpr double kStep = 1.0 / 60;

private:
    Point centerInWindow(const View& view) const;
    [[noreturn]] void fail(const std::string& message) const;

    Window& window_;
};

}  // namespace pf
