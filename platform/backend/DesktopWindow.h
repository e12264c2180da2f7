#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/gfx/Geometry.h"

namespace pf {

class Window;

// Which screen an executable draws on.
enum class Backend { Headless, Desktop };

struct BackendChoice {
    Backend backend = Backend::Headless;
    // Empty when the choice can be carried out; else why not, for the user.
    std::string error;
    bool ok() const { return error.empty(); }
};

// A window of the desktop showing a window's view tree (the key window unless one is given) at
// 1024 × 768 points times the screen's scale. It draws the tree again when it changed, turns the
// mouse into finger 0 (press, drag, release), the wheel into a short drag, and keys, through the
// desktop's input method, into text for the first responder. Runs on the main loop's GLib
// context. Main thread only.
class DesktopWindow {
public:
    static constexpr const char* kNoDisplayMessage =
        "no display: cannot open a window (use --headless)";
    // The least time between two pictures, in milliseconds: a tree that changes more often (a
    // list pushed many times a second) is drawn at most this often.
    static constexpr unsigned kFrameMilliseconds = 16;

    // Whether a display can be opened; tried once per process.
    static bool available();
    // The desktop counts in points, as the tablet's screen does: its windows, and the web
    // engine's off-screen ones, are drawn at this many pixels per unit (the screen's scale, which
    // follows here). Nothing happens before the display is open, or on a desktop that sets it.
    static void setDisplayScale(double scale);
    // Reads and removes "--headless" and "--window" from the arguments: --headless draws off
    // screen; --window insists on the desktop and fails without a display; neither takes the
    // desktop when there is a display.
    static BackendChoice chooseBackend(int& argc, char** argv);
    static BackendChoice chooseBackend(int& argc, char** argv, bool displayAvailable);

    explicit DesktopWindow(std::shared_ptr<Window> window = nullptr);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    std::shared_ptr<Window> window() const;
    void setWindow(std::shared_ptr<Window> window);

    // Opens the desktop window; false without a display.
    bool show();
    void close();
    bool isOpen() const;
    // Runs the main loop until the user closes the window.
    void run();

    // The longest a frame that falls due waits for an answer on its way, in milliseconds.
    static constexpr unsigned kAnswerWaitMilliseconds = 3;
    // Whether the program has asked for something whose answer comes in on the main loop and is
    // not in yet, since it was last asked (a request sent on a connection): a frame that falls
    // due then waits for the answer up to kAnswerWaitMilliseconds, as it waits for work already
    // in, rather than holding it up for as long as it draws. Asked only when a frame is due.
    void setAnswerAwaited(std::function<bool()> awaited);

    // Draws the tree again now when it changed (the periodic check does the same); true when it
    // drew.
    bool redrawIfDirty();
    // How many pictures of the tree were shown so far.
    int redrawCount() const;
    // Where the top-left corner of the picture lies on the desktop, in its pixels; and whether
    // the window is mapped there yet.
    Point screenOrigin() const;
    bool isMapped() const;
    double scale() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pf
