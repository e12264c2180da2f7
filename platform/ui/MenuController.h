#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace pf {

class Button;

// One command of the edit menu.
struct MenuItem {
    std::string title;
    std::function<void()> action;
};

// The row of commands shown over a target rectangle (the selection in a text, a cell held down).
class MenuView : public View {
public:
    using View::View;
    std::string className() const override { return "EditMenu"; }
    const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }
    void setItems(const std::vector<MenuItem>& items, std::function<void(size_t)> chosen);
    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;
    // A touch between the buttons chooses nothing.
    void touchesBegan(const TouchSet&, const TouchEvent&) override {}
    void touchesEnded(const TouchSet&, const TouchEvent&) override {}

    static constexpr double kHeight = 38;

private:
    std::vector<std::shared_ptr<Button>> buttons_;
};

// The application's one edit menu: its items, where it points, and whether it shows. Choosing an
// item hides the menu, then runs the item's action. Main thread only.
class MenuController {
public:
    static MenuController& shared();

    const std::vector<MenuItem>& menuItems() const { return items_; }
    void setMenuItems(std::vector<MenuItem> items);
    // `rect` is in `view`'s coordinates; the menu shows above it, or below when there is no room.
    void setTargetRect_inView(const Rect& rect, View& view);
    bool isMenuVisible() const { return visible_; }
    void setMenuVisible(bool visible) { setMenuVisible_animated(visible, false); }
    void setMenuVisible_animated(bool visible, bool animated);
    // Lays the shown menu out again for changed items or target.
    void update();
    // The menu on screen, or none.
    std::shared_ptr<MenuView> menuView() const { return menu_.lock(); }
    Rect menuFrame() const;

    // From the window: a touch went down on `hit` (none for a miss). One outside the menu hides
    // it; the touch still goes on to the view.
    void windowTouchBegan(const View* hit);
    // From the window: a subtree leaves it. The menu goes with its target.
    void subtreeWillLeaveWindow(const View* root);

    // Hides the menu and forgets the items and the target (between tests).
    void resetForTesting();

private:
    MenuController() = default;
    void show();
    void hide();
    void chosen(size_t index);

    std::vector<MenuItem> items_;
    std::weak_ptr<View> targetView_;
    Rect targetRect_;
    std::weak_ptr<MenuView> menu_;
    bool visible_ = false;
};

}  // namespace pf
