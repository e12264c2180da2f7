#include "platform/ui/NavigationController.h"

#include <cassert>

#include "platform/base/RunLoop.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/NavigationBar.h"

namespace pf {

// Hears the bar's back button.
struct NavigationController::BarListener : NavigationBarDelegate {
    explicit BarListener(NavigationController& owner) : owner(owner) {}
    void navigationBar_didPopItem(NavigationBar&, NavigationItem&) override {
        if (!owner.syncing_) owner.barPopped();
    }
    NavigationController& owner;
};

// NavigationController

NavigationController::~NavigationController() = default;

std::shared_ptr<NavigationController> NavigationController::initWithRootViewController(
    std::shared_ptr<ViewController> root) {
    auto nav = std::make_shared<NavigationController>();
    if (root) {
        nav->adopt(root);
        nav->controllers_.push_back(std::move(root));
    }
    return nav;
}

void NavigationController::adopt(const std::shared_ptr<ViewController>& controller) {
    // The base class lets a container set the parent of controllers it holds through this.
    auto setParent = &NavigationController::setParentViewController;
    (controller.get()->*setParent)(std::static_pointer_cast<ViewController>(shared_from_this()));
}

std::shared_ptr<NavigationController> NavigationController::of(const ViewController& controller) {
    return std::dynamic_pointer_cast<NavigationController>(controller.parentViewController());
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    return controllers_.empty() ? nullptr : controllers_.back();
}

const std::shared_ptr<NavigationBar>& NavigationController::navigationBar() {
    view();
    return bar_;
}

void NavigationController::setNavigationBarHidden_animated(bool hidden, bool /*animated*/) {
    barHidden_ = hidden;
    if (!isViewLoaded()) return;
    bar_->setHidden(hidden);
    if (shownView_) shownView_->setFrame(contentFrame());
}

Rect NavigationController::contentFrame() const {
    auto v = const_cast<NavigationController*>(this)->view();
    double top = barHidden_ ? 0 : NavigationBar::kHeight;
    return {0, top, v->bounds().width(), v->bounds().height() - top};
}

void NavigationController::loadView() {
    ViewController::loadView();
    auto v = view();
    v->setClipsToBounds(true);
    bar_ = NavigationBar::withFrame({0, 0, v->bounds().width(), NavigationBar::kHeight});
    bar_->setAutoresizingMask(AutoresizingFlexibleWidth);
    listener_ = std::make_shared<BarListener>(*this);
    bar_->delegate = listener_;
    bar_->setHidden(barHidden_);
    v->addSubview(bar_);
    showTop(nullptr, false);
}

void NavigationController::pushViewController_animated(std::shared_ptr<ViewController> controller,
                                                       bool animated) {
    PF_ASSERT_MAIN_THREAD();
    if (!controller) return;
    for (const auto& c : controllers_) {
        if (c == controller) return;
    }
    auto previous = topViewController();
    adopt(controller);
    controllers_.push_back(std::move(controller));
    showTop(previous, animated);
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
    PF_ASSERT_MAIN_THREAD();
    if (controllers_.size() < 2) return nullptr;
    auto popped = controllers_.back();
    controllers_.pop_back();
    showTop(popped, animated);
    return popped;
}

void NavigationController::popToRootViewControllerAnimated(bool animated) {
    if (controllers_.size() < 2) return;
    auto previous = topViewController();
    controllers_.resize(1);
    showTop(previous, animated);
}

void NavigationController::setViewControllers_animated(
    std::vector<std::shared_ptr<ViewController>> controllers, bool animated) {
    auto previous = topViewController();
    controllers_ = std::move(controllers);
    for (const auto& c : controllers_) adopt(c);
    showTop(previous, animated);
}

void NavigationController::showTop(const std::shared_ptr<ViewController>& previous, bool animated) {
    if (!isViewLoaded()) return;
    auto top = topViewController();
    if (previous == top && shownView_) return updateBar();
    // Only a controller on screen tells its children that they come and go.
    if (previous && appeared_) previous->viewWillDisappear(animated);
    if (top && appeared_) top->viewWillAppear(animated);
    if (shownView_) shownView_->removeFromSuperview();
    shownView_.reset();
    if (top) {
        shownView_ = top->view();
        shownView_->setFrame(contentFrame());
        shownView_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        view()->insertSubview_belowSubview(shownView_, bar_.get());
    }
    updateBar();
    if (previous && appeared_) previous->viewDidDisappear(animated);
    if (top && appeared_) top->viewDidAppear(animated);
}

std::shared_ptr<NavigationItem> NavigationController::itemOf(
    const std::shared_ptr<ViewController>& controller) {
    for (size_t i = 0; i < items_.size() && i < controllers_.size(); ++i) {
        if (controllers_[i] == controller) return items_[i];
    }
    return NavigationItem::withTitle(controller->title());
}

void NavigationController::updateBar() {
    if (!bar_) return;
    // The bar's items follow the stack, titled after the controllers as they are now.
    std::vector<std::shared_ptr<NavigationItem>> items;
    for (const auto& c : controllers_) {
        auto item = itemOf(c);
        if (item->title() != c->title()) item->setTitle(c->title());
        items.push_back(item);
    }
    items_ = items;
    syncing_ = true;
    bar_->setItems_animated(items, false);
    syncing_ = false;
}

void NavigationController::barPopped() {
    if (controllers_.size() < 2) return;
    auto keep = shared_from_this();
    auto popped = controllers_.back();
    controllers_.pop_back();
    items_.pop_back();
    showTop(popped, true);
}

void NavigationController::viewWillAppear(bool animated) {
    if (auto top = topViewController()) top->viewWillAppear(animated);
    updateBar();
}

void NavigationController::viewDidAppear(bool animated) {
    appeared_ = true;
    if (auto top = topViewController()) top->viewDidAppear(animated);
}

void NavigationController::viewWillDisappear(bool animated) {
    if (auto top = topViewController()) top->viewWillDisappear(animated);
}

void NavigationController::viewDidDisappear(bool animated) {
    appeared_ = false;
    if (auto top = topViewController()) top->viewDidDisappear(animated);
}

}  // namespace pf
