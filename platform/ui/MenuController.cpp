/*
 * Keeps one edit menu for the whole program and rebuilds it from stored state whenever that state
 * changes. The setters store the items or the target and call update(), which runs show() again
 * only while the menu is up. show() finds the target's window, reuses or creates a MenuView in it,
 * fills it with buttons and places it by the target rectangle. A tapped button reports its index
 * to chosen(), which hides the menu and then runs the action. The target and the menu are held
 * weakly, so the window's view tree keeps the menu alive.
 */
#include "platform/ui/MenuController.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/base/RunLoop.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace pf {

namespace {

constexpr double kItemPadding = 12;
constexpr double kGap = 6;

Font itemFont() {
    return Font::boldSystemFontOfSize(14);
}

}  // namespace

void MenuView::setItems(const std::vector<MenuItem>& items, std::function<void(size_t)> chosen) {
    for (auto& b : buttons_) b->removeFromSuperview();
    buttons_.clear();
    for (size_t i = 0; i < items.size(); ++i) {
        auto button = Button::buttonWithType(ButtonType::Custom);
        button->setTitle_forState(items[i].title, ControlStateNormal);
        button->setTitleColor_forState(Color::white(1), ControlStateNormal);
        button->titleLabel()->setFont(itemFont());
        button->setBackgroundColor(Color::rgba(0, 0, 0, 0));
        // The handler holds its own copy of the callback and the button's index, which is only
        // meaningful for the list given in this call.
        button->addTarget_action_forControlEvents(
            [chosen, i](Control&, const TouchEvent*) { chosen(i); }, ControlEventTouchUpInside);
        buttons_.push_back(button);
        addSubview(button);
    }
    setNeedsLayout();
}

// A gap, then padded title and gap for each button: titles 30 and 40 wide give 6 + 54 + 6 + 64 + 6
// = 136. layoutSubviews() must walk the same sums, or the buttons won't fill the row.
Size MenuView::sizeThatFits(Size) const {
    double w = kGap;
    for (const auto& b : buttons_) {
        w += textmetrics::sizeWithFont(b->currentTitle(), itemFont()).width + 2 * kItemPadding;
        w += kGap;
    }
    return {std::ceil(w), kHeight};
}

void MenuView::layoutSubviews() {
    double x = kGap;
    for (const auto& b : buttons_) {
        double w = std::ceil(textmetrics::sizeWithFont(b->currentTitle(), itemFont()).width +
                             2 * kItemPadding);
        b->setFrame({x, 3, w, bounds().height() - 6});
        x += w + kGap;
    }
}

MenuController& MenuController::shared() {
    static MenuController controller;
    return controller;
}

void MenuController::setMenuItems(std::vector<MenuItem> items) {
    items_ = std::move(items);
    update();
}

void MenuController::setTargetRect_inView(const Rect& rect, View& view) {
    targetRect_ = rect;
    // The view must already be owned by a shared_ptr, or shared_from_this() throws.
    targetView_ = std::static_pointer_cast<View>(view.shared_from_this());
    update();
}

void MenuController::setMenuVisible_animated(bool visible, bool /*animated*/) {
    PF_ASSERT_MAIN_THREAD();
    if (visible == visible_) return;
    if (visible)
        show();
    else
        hide();
}

void MenuController::update() {
    if (visible_) show();
}

Rect MenuController::menuFrame() const {
    auto menu = menu_.lock();
    return menu ? menu->frame() : Rect{};
}

void MenuController::show() {
    auto target = targetView_.lock();
    auto window = target ? target->window() : nullptr;
    // A menu needs something to point at and something to offer.
    if (!window || items_.empty()) return hide();
    auto menu = menu_.lock();
    // A target that moved to another window needs a new menu there; within one window the same
    // view is refilled.
    if (!menu || menu->window() != window) {
        if (menu) menu->removeFromSuperview();
        menu = std::make_shared<MenuView>();
        menu->setBackgroundColor(Color::rgba(0.1, 0.1, 0.12, 0.92));
        menu->layer().cornerRadius = 8;
        window->addSubview(menu);
        menu_ = menu;
    }
    window->bringSubviewToFront(menu.get());
    menu->setItems(items_, [this](size_t i) { chosen(i); });
    Size size = menu->sizeThatFits({});
    Rect area = window->bounds();
    Rect t = target->convertRect_toView(targetRect_, nullptr);
    // With the target's top at 100 and a menu 38 high, y is 54. With the top at 40 it would be -6,
    // so the menu goes 8 below the target's bottom edge.
    double y = t.minY() - size.height - 8;
    if (y < area.minY() + 2) y = t.maxY() + 8;
    // The upper bound is never less than 2, because std::clamp needs ordered bounds even when the
    // menu is wider than the window.
    double x =
        std::clamp(t.midX() - size.width / 2, 2.0, std::max(2.0, area.width() - 2 - size.width));
    menu->setFrame({std::round(x), std::round(y), size.width, size.height});
    menu->layoutIfNeeded();
    visible_ = true;
}

void MenuController::hide() {
    if (auto menu = menu_.lock()) menu->removeFromSuperview();
    menu_.reset();
    visible_ = false;
}

void MenuController::chosen(size_t index) {
    if (index >= items_.size()) return;
    // Copied out, since the action may itself replace items_ while it runs.
    auto action = items_[index].action;
    // The touched button lives in the menu; both stay until its action returns.
    auto keep = menu_.lock();
    hide();
    if (action) action();
}

void MenuController::windowTouchBegan(const View* hit) {
    auto menu = menu_.lock();
    if (!visible_ || !menu) return;
    // A touch inside must leave the menu up, or its button would be gone before the touch ends.
    if (hit && hit->isDescendantOfView(menu.get())) return;
    hide();
}

void MenuController::subtreeWillLeaveWindow(const View* root) {
    if (!visible_) return;
    auto target = targetView_.lock();
    // A target that no longer exists counts as having left.
    if (!target || target->isDescendantOfView(root)) hide();
}

void MenuController::resetForTesting() {
    hide();
    items_.clear();
    targetView_.reset();
    targetRect_ = {};
}

}  // namespace pf
