#pragma once

#include <memory>
#include <string>

namespace pf {

class Bitmap;
class Window;

// A screen without a display: it keeps the latest picture of a window (the application's key
// window unless one is given) and writes it as PNG. Used by the executables with --headless and
// by the UI driver's screenshots. Main thread only.
class HeadlessScreen {
public:
    explicit HeadlessScreen(std::shared_ptr<Window> window = nullptr);
    ~HeadlessScreen();

    // The window shown: the given one, else the key window.
    std::shared_ptr<Window> window() const;
    void setWindow(std::shared_ptr<Window> window);

    // Draws the window again when it changed (or another window became the one shown) since the
    // last picture; true when it drew.
    bool render();
    // The latest picture, or none before the first render with a window.
    const Bitmap* bitmap() const { return bitmap_.get(); }
    // Renders, then writes the picture; false without a window or when the file cannot be written.
    bool writePng(const std::string& path);

private:
    std::weak_ptr<Window> window_;
    bool fixedWindow_ = false;
    std::weak_ptr<Window> drawn_;
    std::unique_ptr<Bitmap> bitmap_;
};

}  // namespace pf
