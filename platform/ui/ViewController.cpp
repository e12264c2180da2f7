/*
 * Loads a controller's view on first use and runs modal presentation and dismissal, sending the
 * appear and disappear calls in order. Presenting links two controllers: the presenter owns the
 * shown one through modal_, and the shown one points back weakly through parent_. The links change
 * at the start of a transition, while the closing callbacks wait in modalFinish_ until the
 * animation ends or another request forces the end. Both operations need the controller to be
 * owned by a shared_ptr, since they call shared_from_this.
 */
#include "platform/ui/ViewController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/base/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace pf {

ViewController::~ViewController() = default;

std::shared_ptr<View> ViewController::view() {
    PF_ASSERT_MAIN_THREAD();
    // A loadView that reads the view while making it gets what it has so far.
    if (view_ || loading_) return view_;
    // While this is set, a view() call inside loadView returns at once instead of recursing. It is
    // cleared before viewDidLoad, which can then read the finished view.
    loading_ = true;
    loadView();
    loading_ = false;
    // An override of loadView may leave no view set; a plain one stands in, so viewDidLoad has a
    // view to work on.
    if (!view_) view_ = View::withFrame(Screen::main().applicationFrame());
    viewDidLoad();
    return view_;
}

void ViewController::loadView() {
    setView(View::withFrame(Screen::main().applicationFrame()));
}

const std::shared_ptr<NavigationItem>& ViewController::navigationItem() {
    if (!navigationItem_) navigationItem_ = NavigationItem::withTitle(title_);
    return navigationItem_;
}

// parent_ also names a container, so the parent counts as presenter only if its modal_ is this
// very controller.
std::shared_ptr<ViewController> ViewController::presentingViewController() const {
    auto parent = parent_.lock();
    return parent && parent->modal_.get() == this ? parent : nullptr;
}

// The application frame is moved into the window's coordinates and cut to its bounds. With a
// window of 1024 by 768 at the origin and an application frame of (0, 20, 1024, 748), a form sheet
// is 540 by 620 at x = 512 - 270 = 242, y = 394 - 310 = 84.
Rect ViewController::modalFrame(const ViewController& shown, const View& window) const {
    const Rect app = Screen::main()
                         .applicationFrame()
                         .offsetBy(-window.frame().x(), -window.frame().y())
                         .intersection(window.bounds());
    Size size = app.size;
    switch (shown.presentationStyle_) {
        case ModalPresentationStyle::FullScreen:
            return app;
        case ModalPresentationStyle::PageSheet:
            size.width = std::min(size.width, 768.0);
            break;
        case ModalPresentationStyle::FormSheet:
            size = {std::min(size.width, 540.0), std::min(size.height, 620.0)};
            break;
    }
    return {std::round(app.midX() - size.width / 2), std::round(app.midY() - size.height / 2),
            size.width, size.height};
}

void ViewController::finishModalTransition() {
    // The member is emptied before the call, so a callback that presents or dismisses again does
    // not run the same ending twice.
    if (auto finish = std::exchange(modalFinish_, nullptr)) finish();
}

namespace {

// Where a presented view comes from and goes to: off the window's bottom, or see-through.
void applyModalOffState(View& view, const Rect& frame, const View& window,
                        ModalTransitionStyle style) {
    if (style == ModalTransitionStyle::CrossDissolve) {
        view.setAlpha(0);
    } else {
        // The offset puts the top edge exactly at the window's height: for y = 84 in a window 768
        // high, it moves down 684.
        view.setFrame(frame.offsetBy(0, window.bounds().height() - frame.y()));
    }
}

}  // namespace

void ViewController::presentModalViewController_animated(
    const std::shared_ptr<ViewController>& controller, bool animated) {
    PF_ASSERT_MAIN_THREAD();
    // A controller that already has a parent, as container or presenter, is refused, so parent_ is
    // never taken over from another owner.
    if (!controller || controller.get() == this || controller->parentViewController()) return;
    finishModalTransition();
    if (modal_) {
        modal_->presentModalViewController_animated(controller, animated);
        return;
    }
    std::shared_ptr<Window> window = view()->window();
    if (!window) window = Application::shared().keyWindow();

    auto self = std::static_pointer_cast<ViewController>(shared_from_this());
    modal_ = controller;
    controller->setParentViewController(self);
    viewWillDisappear(animated);
    auto shown = controller->view();
    controller->viewWillAppear(animated);
    std::weak_ptr<ViewController> weakSelf = self;
    // The presenter is held weakly because this closure is stored in its own modalFinish_; a
    // strong pointer would keep it alive through itself.
    auto done = [weakSelf, controller, animated] {
        if (auto presenter = weakSelf.lock()) presenter->viewDidDisappear(animated);
        controller->viewDidAppear(animated);
    };
    // With no window the view is not placed anywhere, but the links stay and the closing callbacks
    // still come.
    if (!window) return done();
    const Rect frame = modalFrame(*controller, *window);
    shown->setFrame(frame);
    shown->setAlpha(1);
    shown->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    window->addSubview(shown);
    if (!animated) return done();

    applyModalOffState(*shown, frame, *window, controller->transitionStyle_);
    // If a presentation holding token 1 is cut short by a dismissal, that takes token 2, and a
    // late end of the first animation no longer matches and is ignored.
    const unsigned token = ++modalToken_;
    modalFinish_ = [shown, frame, done] {
        Animation::removeAllAnimations(*shown);
        shown->setFrame(frame);
        shown->setAlpha(1);
        done();
    };
    Animation::animate(
        kModalDuration,
        [&] {
            shown->setFrame(frame);
            shown->setAlpha(1);
        },
        [weakSelf, token](bool) {
            if (auto s = weakSelf.lock(); s && s->modalToken_ == token) s->finishModalTransition();
        });
}

void ViewController::dismissModalViewControllerAnimated(bool animated) {
    PF_ASSERT_MAIN_THREAD();
    if (!modal_) {
        // The presenter has this controller as its modal_, so the call is passed on just once.
        // With no presenter either, nothing happens.
        if (auto presenter = presentingViewController()) {
            presenter->dismissModalViewControllerAnimated(animated);
        }
        return;
    }
    finishModalTransition();
    // This copy keeps the controller alive once modal_ is reset below.
    const std::shared_ptr<ViewController> shown = modal_;
    // What it presents in turn goes at once, under its own going.
    if (shown->modal_) shown->dismissModalViewControllerAnimated(false);
    shown->viewWillDisappear(animated);
    viewWillAppear(animated);
    // Both links go before the animation, so the leaving controller already counts as free to be
    // presented again.
    modal_.reset();
    shown->parent_.reset();
    std::weak_ptr<ViewController> weakSelf =
        std::static_pointer_cast<ViewController>(shared_from_this());
    auto done = [weakSelf, shown, animated] {
        if (shown->isViewLoaded()) shown->view()->removeFromSuperview();
        shown->viewDidDisappear(animated);
        if (auto presenter = weakSelf.lock()) presenter->viewDidAppear(animated);
    };
    // isViewLoaded is asked first because view() would otherwise make a view only to remove it.
    auto v = shown->isViewLoaded() ? shown->view() : nullptr;
    auto window = v ? v->window() : nullptr;
    if (!animated || !window) return done();

    const Rect frame = v->frame();
    const unsigned token = ++modalToken_;
    modalFinish_ = [v, frame, done] {
        Animation::removeAllAnimations(*v);
        // The view leaves the window first; restoring its frame before that would put it back on
        // screen.
        done();
        // Ready to be shown again as it was.
        v->setFrame(frame);
        v->setAlpha(1);
    };
    Animation::animate(
        kModalDuration, [&] { applyModalOffState(*v, frame, *window, shown->transitionStyle_); },
        [weakSelf, token](bool) {
            if (auto s = weakSelf.lock(); s && s->modalToken_ == token) s->finishModalTransition();
        });
}

}  // namespace pf
