#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace pf {

class NavigationBar;
class NavigationItem;

// A stack of controllers of which the top one shows, under a bar with its title; pushing and
// popping change it at once, and the bar's back button pops. Used inside pop-overs. Main thread
// only.
class NavigationController : public ViewController {
public:
    NavigationController() = default;
    ~NavigationController() override;

    static std::shared_ptr<NavigationController> initWithRootViewController(
        std::shared_ptr<ViewController> root);

    std::string className() const override { return "NavigationController"; }

    void pushViewController_animated(std::shared_ptr<ViewController> controller, bool animated);
    // The root stays; returns the controller taken off, or none.
    std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    void popToRootViewControllerAnimated(bool animated);
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const {
        return controllers_;
    }
    void setViewControllers_animated(std::vector<std::shared_ptr<ViewController>> controllers,
                                     bool animated);
    std::shared_ptr<ViewController> topViewController() const;
    std::shared_ptr<ViewController> visibleViewController() const { return topViewController(); }

    // The navigation controller holding a controller, if any.
    static std::shared_ptr<NavigationController> of(const ViewController& controller);

    const std::shared_ptr<NavigationBar>& navigationBar();
    bool isNavigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden_animated(bool hidden, bool animated);

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void adopt(const std::shared_ptr<ViewController>& controller);
    // Puts the top controller's view in place of the one shown, with its appearance calls.
    void showTop(const std::shared_ptr<ViewController>& previous, bool animated);
    void updateBar();
    std::shared_ptr<NavigationItem> itemOf(const std::shared_ptr<ViewController>& controller);
    // The bar's back button popped its item.
    void barPopped();
    struct BarListener;
    Rect contentFrame() const;

    std::vector<std::shared_ptr<ViewController>> controllers_;
    std::shared_ptr<NavigationBar> bar_;
    std::shared_ptr<BarListener> listener_;
    // One bar item a controller, in the stack's order.
    std::vector<std::shared_ptr<NavigationItem>> items_;
    std::shared_ptr<View> shownView_;
    bool barHidden_ = false;
    // Set while the controller changes the bar's items itself.
    bool syncing_ = false;
    bool appeared_ = false;
};

}  // namespace pf
