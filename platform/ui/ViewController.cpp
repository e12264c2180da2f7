#include "platform/ui/ViewController.h"

#include "platform/base/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace pf {

ViewController::~ViewController() = default;

std::shared_ptr<View> ViewController::view() {
    PF_ASSERT_MAIN_THREAD();
    // A loadView that reads the view while making it gets what it has so far.
    if (view_ || loading_) return view_;
    loading_ = true;
    loadView();
    loading_ = false;
    if (!view_) view_ = View::withFrame(Screen::main().applicationFrame());
    viewDidLoad();
    return view_;
}

void ViewController::loadView() {
    setView(View::withFrame(Screen::main().applicationFrame()));
}

void ViewController::presentModalViewController_animated(
    const std::shared_ptr<ViewController>& controller, bool animated) {
    PF_ASSERT_MAIN_THREAD();
    if (!controller || controller.get() == this || controller->parentViewController()) return;
    if (modal_) {
        modal_->presentModalViewController_animated(controller, animated);
        return;
    }
    std::shared_ptr<Window> window = view()->window();
    if (!window) window = Application::shared().keyWindow();

    modal_ = controller;
    controller->parent_ = std::static_pointer_cast<ViewController>(shared_from_this());
    viewWillDisappear(animated);
    auto shown = controller->view();
    controller->viewWillAppear(animated);
    if (window) {
        const Rect app =
            Screen::main().applicationFrame().offsetBy(-window->frame().x(), -window->frame().y());
        shown->setFrame(app.intersection(window->bounds()));
        shown->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        window->addSubview(shown);
    }
    viewDidDisappear(animated);
    controller->viewDidAppear(animated);
}

void ViewController::dismissModalViewControllerAnimated(bool animated) {
    PF_ASSERT_MAIN_THREAD();
    if (!modal_) {
        if (auto presenter = parent_.lock(); presenter && presenter->modal_.get() == this) {
            presenter->dismissModalViewControllerAnimated(animated);
        }
        return;
    }
    const std::shared_ptr<ViewController> shown = modal_;
    if (shown->modal_) shown->dismissModalViewControllerAnimated(animated);
    shown->viewWillDisappear(animated);
    viewWillAppear(animated);
    if (shown->isViewLoaded()) shown->view()->removeFromSuperview();
    modal_.reset();
    shown->parent_.reset();
    shown->viewDidDisappear(animated);
    viewDidAppear(animated);
}

}  // namespace pf
