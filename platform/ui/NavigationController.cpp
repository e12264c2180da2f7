/*
 * Keeps a stack of view controllers and shows the top one's view under a navigation bar. The push,
 * pop and set methods first end a running animation with finishTransition, then alter
 * controllers_, then call showTop, which swaps the views, sends the appearance calls and has
 * updateBar rebuild the bar's items. Until the view is loaded only the stack changes, and loadView
 * shows the top later. A running animation is kept as transitionFinish_, a closure that jumps to
 * its end state, and transitionToken_ tells its completion callback whether it is still the
 * current one.
 */
#include "platform/ui/NavigationController.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "platform/base/RunLoop.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationBar.h"

namespace pf {

// Hears the bar's back button.
struct NavigationController::BarListener : NavigationBarDelegate {
    explicit BarListener(NavigationController& owner) : owner(owner) {}
    void navigationBar_didPopItem(NavigationBar&, NavigationItem&) override {
        // Pops reported while updateBar sets the items are ignored: the stack already has its new
        // state then, and following them would pop it a second time.
        if (!owner.syncing_) owner.barPopped();
    }
    NavigationController& owner;
};

// NavigationController

NavigationController::~NavigationController() = default;

std::shared_ptr<NavigationController> NavigationController::initWithRootViewController(
    std::shared_ptr<ViewController> root) {
    // adopt uses shared_from_this, so the controller must be owned by a shared_ptr before the root
    // is taken in. A null root gives an empty stack.
    auto nav = std::make_shared<NavigationController>();
    if (root) {
        nav->adopt(root);
        nav->controllers_.push_back(std::move(root));
    }
    return nav;
}

void NavigationController::adopt(const std::shared_ptr<ViewController>& controller) {
    controller->setParentViewController(
        std::static_pointer_cast<ViewController>(shared_from_this()));
}

std::shared_ptr<NavigationController> NavigationController::of(const ViewController& controller) {
    return std::dynamic_pointer_cast<NavigationController>(controller.parentViewController());
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
    return controllers_.empty() ? nullptr : controllers_.back();
}

const std::shared_ptr<NavigationBar>& NavigationController::navigationBar() {
    // Called for its effect: loading the view runs loadView, which creates bar_.
    view();
    return bar_;
}

void NavigationController::setNavigationBarHidden_animated(bool hidden, bool animated) {
    PF_ASSERT_MAIN_THREAD();
    // Must come before the comparison below: while a hide is still sliding, barHidden_ is true but
    // the bar itself is not hidden yet.
    finishTransition();
    // The bar's own state is checked too, so a bar hidden or shown directly through
    // navigationBar() is brought back in line. Before loading, only the flag is kept and loadView
    // applies it.
    if (hidden == barHidden_ && (!bar_ || bar_->isHidden() == hidden)) return;
    barHidden_ = hidden;
    if (!isViewLoaded()) return;
    // The bar's place when shown; hidden, it keeps it for the next time it shows.
    Rect place = bar_->frame();
    place.origin.y = 0;
    // A bar of height h that rests at y 0 waits at y -h, just above the view's top edge, where
    // clipping hides it.
    const Rect away = place.offsetBy(0, -place.height());
    auto bar = bar_;
    auto content = shownView_;
    // The end state for both directions, used with and without animation. It holds the controller
    // weakly, and it reframes the content only if that view is still the one shown.
    auto settle = [weak = std::weak_ptr<NavigationController>(
                       std::static_pointer_cast<NavigationController>(shared_from_this())),
                   bar, content, place] {
        auto self = weak.lock();
        if (!self) return;
        bar->setFrame(place);
        bar->setHidden(self->barHidden_);
        if (content && content == self->shownView_) content->setFrame(self->contentFrame());
    };
    if (!animated || !view()->window()) return settle();

    // The bar has to be visible for either direction; settle hides it at the end if it was sliding
    // out.
    bar->setHidden(false);
    bar->setFrame(hidden ? place : away);
    // A completion call that comes after another transition has started finds a newer token and
    // leaves that transition alone.
    const unsigned token = ++transitionToken_;
    transitionFinish_ = [bar, content, settle] {
        Animation::removeAllAnimations(*bar);
        if (content) Animation::removeAllAnimations(*content);
        settle();
    };
    std::weak_ptr<NavigationController> weak =
        std::static_pointer_cast<NavigationController>(shared_from_this());
    Animation::animate(
        kBarHideDuration,
        [&] {
            bar->setFrame(hidden ? away : place);
            // barHidden_ already has its new value, so contentFrame gives the final frame and the
            // content resizes along with the bar.
            if (content) content->setFrame(contentFrame());
        },
        [weak, token](bool) {
            if (auto s = weak.lock(); s && s->transitionToken_ == token) s->finishTransition();
        });
}

Rect NavigationController::contentFrame() const {
    // The cast is needed because view() may load the view, which a const method could not do. With
    // bounds of 320 by 480 and the bar shown, the result starts at y kHeight and is 480 - kHeight
    // high; hidden, it is the full 320 by 480.
    auto v = const_cast<NavigationController*>(this)->view();
    double top = barHidden_ ? 0 : NavigationBar::kHeight;
    return {0, top, v->bounds().width(), v->bounds().height() - top};
}

void NavigationController::loadView() {
    // Comes first because view() and contentFrame below rely on the view existing.
    ViewController::loadView();
    auto v = view();
    v->setClipsToBounds(true);
    bar_ = NavigationBar::withFrame({0, 0, v->bounds().width(), NavigationBar::kHeight});
    bar_->setAutoresizingMask(AutoresizingFlexibleWidth);
    listener_ = std::make_shared<BarListener>(*this);
    bar_->delegate = listener_;
    bar_->setHidden(barHidden_);
    v->addSubview(bar_);
    // Controllers pushed before loading were only recorded on the stack; this puts the top one's
    // view in place, without a slide.
    showTop(nullptr, false);
}

void NavigationController::pushViewController_animated(std::shared_ptr<ViewController> controller,
                                                       bool animated) {
    PF_ASSERT_MAIN_THREAD();
    if (!controller) return;
    finishTransition();
    for (const auto& c : controllers_) {
        // A controller can be on the stack only once by pushing, as it has a single view to show.
        // Pushing one that is already there changes nothing.
        if (c == controller) return;
    }
    auto previous = topViewController();
    adopt(controller);
    controllers_.push_back(std::move(controller));
    showTop(previous, animated);
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
    PF_ASSERT_MAIN_THREAD();
    // The root is never popped. A refused pop returns before finishTransition, so a running slide
    // goes on.
    if (controllers_.size() < 2) return nullptr;
    finishTransition();
    auto popped = controllers_.back();
    controllers_.pop_back();
    showTop(popped, animated, false);
    return popped;
}

void NavigationController::popToRootViewControllerAnimated(bool animated) {
    if (!controllers_.empty()) popToViewController_animated(controllers_.front(), animated);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController_animated(
    const std::shared_ptr<ViewController>& controller, bool animated) {
    PF_ASSERT_MAIN_THREAD();
    auto it = std::find(controllers_.begin(), controllers_.end(), controller);
    // Null, a stranger and the current top all give an empty result and leave the stack as it is.
    if (!controller || it == controllers_.end() || it + 1 == controllers_.end()) return {};
    finishTransition();
    auto previous = topViewController();
    // With a stack of A, B, C, D, popping to B returns C, D in stack order. Only D, the previous
    // top, is handed to showTop, so C gets no appearance calls.
    std::vector<std::shared_ptr<ViewController>> popped(it + 1, controllers_.end());
    controllers_.erase(it + 1, controllers_.end());
    showTop(previous, animated, false);
    return popped;
}

void NavigationController::setViewControllers_animated(
    std::vector<std::shared_ptr<ViewController>> controllers, bool animated) {
    PF_ASSERT_MAIN_THREAD();
    finishTransition();
    // Nulls must go before the loop below, since adopt dereferences each controller.
    std::erase(controllers, nullptr);
    auto previous = topViewController();
    // A top that was already on the stack comes back as on a pop.
    const bool forward = controllers.empty() || std::find(controllers_.begin(), controllers_.end(),
                                                          controllers.back()) == controllers_.end();
    controllers_ = std::move(controllers);
    for (const auto& c : controllers_) adopt(c);
    showTop(previous, animated, forward);
}

void NavigationController::finishTransition() {
    // The member is emptied before the closure runs, so a nested call, say from a viewDidAppear
    // that pushes, finds nothing to finish and cannot run the closure twice.
    if (auto finish = std::exchange(transitionFinish_, nullptr)) finish();
}

void NavigationController::showTop(const std::shared_ptr<ViewController>& previous, bool animated,
                                   bool forward) {
    if (!isViewLoaded()) return;
    auto top = topViewController();
    // With the top unchanged, as when only controllers beneath it were replaced, the views stay
    // put and just the bar's items are refreshed.
    if (previous == top && shownView_) return updateBar();
    // Only a controller on screen tells its children that they come and go.
    const bool appeared = appeared_;
    if (previous && appeared) previous->viewWillDisappear(animated);
    if (top && appeared) top->viewWillAppear(animated);
    auto oldView = std::move(shownView_);
    shownView_.reset();
    const Rect frame = contentFrame();
    if (top) {
        shownView_ = top->view();
        shownView_->setFrame(frame);
        shownView_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        // Placed below the bar so that the content never covers it.
        view()->insertSubview_belowSubview(shownView_, bar_.get());
    }
    auto newView = shownView_;
    // A slide needs both an old and a new view, and a window; otherwise the swap completes at
    // once.
    const bool slides = animated && appeared && oldView && newView && view()->window();
    // Must run before barToken is read further down, so that the token belongs to the fade started
    // here.
    updateBar(slides);
    // Holds strong references to the old view and both controllers, which keeps a popped
    // controller alive until its viewDidDisappear. The old view is left in place if the top
    // controller uses the same one.
    auto done = [oldView, previous, top, animated, appeared] {
        if (oldView && (!top || oldView != top->view())) oldView->removeFromSuperview();
        if (previous && appeared) previous->viewDidDisappear(animated);
        if (top && appeared) top->viewDidAppear(animated);
    };
    if (!slides) return done();

    const double w = view()->bounds().width();
    // With a width of 320, a push starts the new view at x 320 and sends the old one to -320; a
    // pop starts it at -320 and sends the old one to 320.
    newView->setFrame(frame.offsetBy(forward ? w : -w, 0));
    const unsigned token = ++transitionToken_;
    // The bar's fade ends with the slide, unless the bar has changed on its own since.
    const unsigned barToken = bar_->transitionToken_;
    transitionFinish_ = [oldView, newView, frame, done, bar = bar_, barToken] {
        Animation::removeAllAnimations(*newView);
        Animation::removeAllAnimations(*oldView);
        if (bar->transitionToken_ == barToken) bar->finishTransition();
        newView->setFrame(frame);
        done();
        // The old view ended the slide off to the side; its frame is put back only after done has
        // taken it out, so the jump is not seen.
        oldView->setFrame(frame);
    };
    std::weak_ptr<NavigationController> weak =
        std::static_pointer_cast<NavigationController>(shared_from_this());
    Animation::animate(
        kSlideDuration,
        [&] {
            newView->setFrame(frame);
            oldView->setFrame(frame.offsetBy(forward ? -w : w, 0));
        },
        [weak, token](bool) {
            if (auto s = weak.lock(); s && s->transitionToken_ == token) s->finishTransition();
        });
}

std::shared_ptr<NavigationItem> NavigationController::itemOf(
    const std::shared_ptr<ViewController>& controller) {
    for (size_t i = 0; i < items_.size() && i < controllers_.size(); ++i) {
        if (controllers_[i] == controller) return items_[i];
    }
    return controller->navigationItem();
}

void NavigationController::updateBar(bool animated) {
    // No bar exists before loadView, which calls showTop and so comes back here.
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
    bar_->setItems_animated(items, animated);
    syncing_ = false;
}

void NavigationController::barPopped() {
    if (controllers_.size() < 2) return;
    // finishTransition and showTop run the controllers' appearance calls, which may drop the last
    // outside reference to this controller.
    auto keep = shared_from_this();
    finishTransition();
    auto popped = controllers_.back();
    controllers_.pop_back();
    // The bar has already dropped its item, so items_ must lose its last entry too and stay in
    // step with the stack.
    items_.pop_back();
    showTop(popped, true, false);
}

void NavigationController::viewWillAppear(bool animated) {
    if (auto top = topViewController()) top->viewWillAppear(animated);
    // Picks up titles that changed while the controller was off screen.
    updateBar();
}

void NavigationController::viewDidAppear(bool animated) {
    // Set before forwarding, so a push made from the top's viewDidAppear already gets its own
    // appearance calls from showTop.
    appeared_ = true;
    if (auto top = topViewController()) top->viewDidAppear(animated);
}

void NavigationController::viewWillDisappear(bool animated) {
    if (auto top = topViewController()) top->viewWillDisappear(animated);
}

void NavigationController::viewDidDisappear(bool animated) {
    // Cleared before forwarding, so stack changes made from the top's viewDidDisappear, or later
    // while off screen, send no appearance calls.
    appeared_ = false;
    if (auto top = topViewController()) top->viewDidDisappear(animated);
}

}  // namespace pf
