#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/NavigationBar.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace pf {

// A stack of controllers of which the top one shows, under a bar with its title; the bar's back
// button pops. The stack changes at once; animated, the views slide (the new one in from the
// right on a push, from the left on a pop) while the bar fades to the new top item, with
// viewWill... at once and viewDid... at the end. The bar can be hidden, the top view then filling
// the whole view; animated, the bar slides up out of view or down into it. A change asked for
// while something slides first finishes the slide. Main thread only.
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
    // Pops down to a controller of the stack; returns those taken off (none for a stranger).
    std::vector<std::shared_ptr<ViewController>> popToViewController_animated(
        const std::shared_ptr<ViewController>& controller, bool animated);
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
    bool navigationBarHidden() const { return barHidden_; }
    void setNavigationBarHidden(bool hidden) { setNavigationBarHidden_animated(hidden, false); }
    void setNavigationBarHidden_animated(bool hidden, bool animated);

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    static constexpr double kSlideDuration = NavigationBar::kTransitionDuration;
    static constexpr double kBarHideDuration = 0.2;

private:
    void adopt(const std::shared_ptr<ViewController>& controller);
    // Puts the top controller's view in place of the one shown, with its appearance calls.
    // `forward` slides the new view in from the right.
    void showTop(const std::shared_ptr<ViewController>& previous, bool animated,
                 bool forward = true);
    // Ends a running slide (of the views or of the bar) now, at its end state.
    void finishTransition();
    // Animated, the bar fades to its new top item in step with the slide.
    void updateBar(bool animated = false);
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
    std::function<void()> transitionFinish_;
    unsigned transitionToken_ = 0;
};

}  // namespace pf
