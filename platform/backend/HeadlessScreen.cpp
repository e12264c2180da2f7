/*
 * Keeps one picture between calls and takes a new snapshot only when the window shown is dirty or
 * differs from the last one drawn.
 */
#include "platform/backend/HeadlessScreen.h"

#include "platform/base/RunLoop.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace pf {

HeadlessScreen::HeadlessScreen(std::shared_ptr<Window> window) {
    setWindow(std::move(window));
}

HeadlessScreen::~HeadlessScreen() = default;

std::shared_ptr<Window> HeadlessScreen::window() const {
    return fixedWindow_ ? window_.lock() : Application::shared().keyWindow();
}

void HeadlessScreen::setWindow(std::shared_ptr<Window> window) {
    // Kept apart from the weak pointer, so a given window that has died yields null, not the key
    // window.
    fixedWindow_ = window != nullptr;
    window_ = window;
}

bool HeadlessScreen::render() {
    PF_ASSERT_MAIN_THREAD();
    auto w = window();
    if (!w) return false;
    if (bitmap_ && drawn_.lock() == w && !w->isDirty()) return false;
    // The picture of another window is drawn over whole.
    if (drawn_.lock() != w) bitmap_.reset();
    bitmap_ = w->snapshot(std::move(bitmap_));
    drawn_ = w;
    return true;
}

bool HeadlessScreen::writePng(const std::string& path) {
    render();
    // The picture outlives its window, so window() is checked too; render() returning false may
    // just mean nothing changed.
    return bitmap_ && window() && bitmap_->writePng(path);
}

}  // namespace pf
