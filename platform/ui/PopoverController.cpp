/*
 * Shows a controller's view in an arrowed box beside an anchor rectangle, and takes it away again.
 * Presenting adds a catcher to the window and the box to the catcher, then placeBox works out the
 * frame and the arrow, as it does again when the content or its size changes. A fade in either
 * direction leaves its closing work in fadeFinish_, to run when the animation ends or sooner if
 * another call needs the end state now. Dismissals from code, from a touch outside or from
 * removing the content meet in takeDown.
 */
#include "platform/ui/PopoverController.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>

#include "platform/base/RunLoop.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace pf {

namespace {

// Covers the window behind a pop-over, clear, and takes the touches that miss the box.
class PopoverCatcher : public View {
public:
    PopoverCatcher(const Rect& frame, std::shared_ptr<PopoverController> popover)
        : View(frame), popover_(std::move(popover)) {
        setBackgroundColor(Color::rgba(0, 0, 0, 0));
        setOpaque(false);
        // Keeps the window covered when its size changes.
        setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    }
    std::string className() const override { return "PopoverCatcher"; }
    std::shared_ptr<PopoverController> popover() const { return popover_; }
    // A catcher that is being taken down lets its controller go, so that a fade the clock never
    // finishes does not keep the two alive through each other.
    void forgetPopover() { popover_.reset(); }
    void touchesBegan(const TouchSet&, const TouchEvent&) override {
        // The copy keeps the controller alive through the call, which may remove this catcher and
        // with it the reference in popover_.
        if (auto p = popover_) p->touchedOutside();
    }
    void touchesMoved(const TouchSet&, const TouchEvent&) override {}
    void touchesEnded(const TouchSet&, const TouchEvent&) override {}
    void touchesCancelled(const TouchSet&, const TouchEvent&) override {}

private:
    std::shared_ptr<PopoverController> popover_;
};

constexpr double kArrowHalfWidth = 13;
constexpr double kCornerRadius = 8;

}  // namespace

void PopoverView::setArrowDirection(unsigned arrow, double arrowOffset) {
    if (arrow == arrow_ && arrowOffset == arrowOffset_) return;
    arrow_ = arrow;
    arrowOffset_ = arrowOffset;
    setNeedsDisplay();
}

// The arrow is drawn outside the bounds, in the gap placeBox leaves between box and anchor, so the
// box must not clip to its bounds. Pointing up with an offset of 100, its base runs from 87 to 113
// along the top edge and its tip is 13 above it.
void PopoverView::drawRect(Graphics& g, const Rect&) {
    Color frameColor = Color::rgba(0.1, 0.12, 0.18, 0.97);
    g.setFillColor(frameColor);
    g.beginPath();
    g.addRoundedRect(bounds(), kCornerRadius);
    g.fillPath();
    Rect b = bounds();
    double o = arrowOffset_;
    g.beginPath();
    switch (arrow_) {
        case PopoverArrowDirectionUp:
            g.moveTo({o - kArrowHalfWidth, b.minY()});
            g.addLineTo({o, b.minY() - kArrowLength});
            g.addLineTo({o + kArrowHalfWidth, b.minY()});
            break;
        case PopoverArrowDirectionDown:
            g.moveTo({o - kArrowHalfWidth, b.maxY()});
            g.addLineTo({o, b.maxY() + kArrowLength});
            g.addLineTo({o + kArrowHalfWidth, b.maxY()});
            break;
        case PopoverArrowDirectionLeft:
            g.moveTo({b.minX(), o - kArrowHalfWidth});
            g.addLineTo({b.minX() - kArrowLength, o});
            g.addLineTo({b.minX(), o + kArrowHalfWidth});
            break;
        case PopoverArrowDirectionRight:
            g.moveTo({b.maxX(), o - kArrowHalfWidth});
            g.addLineTo({b.maxX() + kArrowLength, o});
            g.addLineTo({b.maxX(), o + kArrowHalfWidth});
            break;
        default:
            return;
    }
    g.closePath();
    g.fillPath();
}

PopoverController::PopoverController(std::shared_ptr<ViewController> content)
    : content_(std::move(content)) {}

PopoverController::~PopoverController() = default;

std::shared_ptr<PopoverController> PopoverController::initWithContentViewController(
    std::shared_ptr<ViewController> content) {
    return std::make_shared<PopoverController>(std::move(content));
}

void PopoverController::setContentViewController_animated(std::shared_ptr<ViewController> content,
                                                          bool animated) {
    if (content == content_) return;
    // While hidden the content is just stored; its appearance calls come when it is presented.
    if (!visible_) {
        content_ = std::move(content);
        return;
    }
    // Not null here: presenting needs a content, and a null one set while visible takes the
    // pop-over down below.
    auto old = content_;
    old->viewWillDisappear(animated);
    old->view()->removeFromSuperview();
    old->viewDidDisappear(animated);
    content_ = std::move(content);
    auto box = box_.lock();
    // content_ is already the new value, so takeDown does not tell the old content a second time
    // that it disappears.
    if (!content_ || !box) return takeDown();
    content_->viewWillAppear(animated);
    box->addSubview(content_->view());
    placeBox();
    content_->viewDidAppear(animated);
}

Size PopoverController::popoverContentSize() const {
    // placeBox gives the content view this same size, so measuring the view again later does not
    // make the box grow.
    if (contentSizeSet_ || !content_) return contentSize_;
    return content_->view()->frame().size;
}

void PopoverController::setPopoverContentSize_animated(Size size, bool /*animated*/) {
    contentSize_ = size;
    contentSizeSet_ = true;
    if (visible_) placeBox();
}

void PopoverController::presentPopoverFromRect_inView_permittedArrowDirections_animated(
    const Rect& rect, View& view, unsigned arrowDirections, bool animated) {
    PF_ASSERT_MAIN_THREAD();
    auto window = view.window();
    // With nothing to show or nowhere to show it, a pop-over already up is left as it is.
    if (!window || !content_) return;
    // A box fading out no longer counts as visible, yet its removal is still pending. Run later,
    // that removal would pull the content view out of the new box.
    finishFade();
    if (visible_) takeDown();
    anchorView_ = std::static_pointer_cast<View>(view.shared_from_this());
    anchorRect_ = rect;
    // Bits other than the four directions are dropped, and an empty set means any. placeBox relies
    // on permitted_ never being 0.
    permitted_ = arrowDirections & PopoverArrowDirectionAny;
    if (permitted_ == 0) permitted_ = PopoverArrowDirectionAny;
    auto catcher = std::make_shared<PopoverCatcher>(
        window->bounds(), std::static_pointer_cast<PopoverController>(shared_from_this()));
    auto box = std::make_shared<PopoverView>();
    box->layer().shadowOpacity = 0.5;
    box->layer().shadowRadius = 10;
    window->addSubview(catcher);
    catcher->addSubview(box);
    catcher_ = catcher;
    box_ = box;
    content_->viewWillAppear(animated);
    auto contentView = content_->view();
    contentView->setClipsToBounds(true);
    box->addSubview(contentView);
    visible_ = true;
    placeBox();
    if (!animated) return content_->viewDidAppear(animated);
    box->setAlpha(0);
    auto content = content_;
    // Holds the box and the content themselves, so it acts on what was presented even if the
    // members have changed since. The animation is removed first so that it does not work against
    // the final alpha.
    fadeFinish_ = [box, content] {
        Animation::removeAllAnimations(*box);
        box->setAlpha(1);
        content->viewDidAppear(true);
    };
    fade(box, 1);
}

void PopoverController::presentPopoverFromBarButtonItem_permittedArrowDirections_animated(
    BarButtonItem& item, unsigned arrowDirections, bool animated) {
    auto view = item.view();
    if (!view || !view->window()) return;
    presentPopoverFromRect_inView_permittedArrowDirections_animated(view->bounds(), *view,
                                                                    arrowDirections, animated);
}

void PopoverController::placeBox() {
    auto anchor = anchorView_.lock();
    auto box = box_.lock();
    auto catcher = catcher_.lock();
    if (!box || !catcher) return;
    Rect area = catcher->bounds();
    // The anchor is taken in window coordinates, which the catcher shares because it covers the
    // window. If the anchor view is gone, the box points at the middle of the window.
    Rect a = anchor ? anchor->convertRect_toView(anchorRect_, nullptr) : Rect{area.center(), {}};
    Size content = popoverContentSize();
    double border = PopoverView::kBorder;
    double w = content.width + 2 * border;
    double h = content.height + 2 * border;
    double len = PopoverView::kArrowLength;
    double m = kMargin;
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp does
    // not allow. A box 316 wide in a window of 320 would have the limits 10 and -6; it gets 10 and
    // 10, and starts at the margin.
    auto clampX = [&](double x) { return std::clamp(x, m, std::max(m, area.width() - m - w)); };
    auto clampY = [&](double y) { return std::clamp(y, m, std::max(m, area.height() - m - h)); };

    struct Choice {
        unsigned direction;
        Rect box;
        bool fits;
        double room;
    };
    // The direction is where the arrow points, so Up puts the box below the anchor. For an anchor
    // at (100, 50) sized 40 by 30 and a box 316 wide, y is 80 + 13 = 93, and x is 120 - 158 = -38,
    // clamped to 10. Fit is tested along the arrow's axis alone, as the other axis is clamped.
    const Choice choices[] = {
        {PopoverArrowDirectionUp,
         {clampX(a.midX() - w / 2), a.maxY() + len, w, h},
         a.maxY() + len + h <= area.height() - m,
         area.height() - a.maxY()},
        {PopoverArrowDirectionDown,
         {clampX(a.midX() - w / 2), a.minY() - len - h, w, h},
         a.minY() - len - h >= m,
         a.minY()},
        {PopoverArrowDirectionLeft,
         {a.maxX() + len, clampY(a.midY() - h / 2), w, h},
         a.maxX() + len + w <= area.width() - m,
         area.width() - a.maxX()},
        {PopoverArrowDirectionRight,
         {a.minX() - len - w, clampY(a.midY() - h / 2), w, h},
         a.minX() - len - w >= m,
         a.minX()},
    };
    const Choice* chosen = nullptr;
    for (const auto& c : choices) {
        if ((permitted_ & c.direction) && c.fits) {
            chosen = &c;
            break;
        }
    }
    // Nothing fits, so the side with the most room between anchor and window edge wins; on a tie
    // the earlier direction stays.
    if (!chosen) {
        for (const auto& c : choices) {
            if ((permitted_ & c.direction) && (!chosen || c.room > chosen->room)) chosen = &c;
        }
    }
    arrow_ = chosen->direction;
    Rect frame = chosen->box;
    // Squeezed onto the window when nothing fits.
    frame.origin.x = clampX(frame.origin.x);
    frame.origin.y = clampY(frame.origin.y);
    frame = {std::round(frame.x()), std::round(frame.y()), w, h};
    box->setFrame(frame);
    bool vertical = arrow_ == PopoverArrowDirectionUp || arrow_ == PopoverArrowDirectionDown;
    // Follows the anchor's middle even when clamping has moved the box: with the middle at 120 and
    // the box at 10, the tip sits 110 along the side.
    double offset = vertical ? a.midX() - frame.x() : a.midY() - frame.y();
    double side = vertical ? w : h;
    // Keeps the arrow's base off the rounded corners: at least 8 + 13 = 21 from either end, so 21
    // to 295 on a side of 316. A side shorter than 42 gets 21.
    offset = std::clamp(
        offset, kCornerRadius + kArrowHalfWidth,
        std::max(kCornerRadius + kArrowHalfWidth, side - kCornerRadius - kArrowHalfWidth));
    box->setArrowDirection(arrow_, offset);
    if (content_) content_->view()->setFrame({border, border, content.width, content.height});
}

void PopoverController::dismissPopoverAnimated(bool animated) {
    PF_ASSERT_MAIN_THREAD();
    // Cutting a fade-in short here gives the content its viewDidAppear before the
    // viewWillDisappear that takeDown sends. A second dismissal during a fade-out completes the
    // removal at once.
    finishFade();
    if (visible_) takeDown(animated);
}

void PopoverController::finishFade() {
    // Emptied before it is called, so a nested call or the animation's own completion finds
    // nothing left to run.
    if (auto finish = std::exchange(fadeFinish_, nullptr)) finish();
}

void PopoverController::fade(const std::shared_ptr<View>& box, double alpha) {
    // Tells this fade's completion from that of an earlier one. If a fade-in with token 1 is cut
    // short by a fade-out with token 2, the late completion of the first no longer matches and
    // cannot end the second.
    const unsigned token = ++fadeToken_;
    // Weak, so that a waiting animation does not keep the controller alive.
    std::weak_ptr<PopoverController> weak =
        std::static_pointer_cast<PopoverController>(shared_from_this());
    Animation::animate(
        kFadeDuration, [&] { box->setAlpha(alpha); },
        [weak, token](bool) {
            if (auto p = weak.lock(); p && p->fadeToken_ == token) p->finishFade();
        });
}

void PopoverController::touchedOutside() {
    if (!visible_) return;
    // The catcher may hold the last reference, and takeDown removes it before the delegate hears
    // of the dismissal.
    auto keep = std::static_pointer_cast<PopoverController>(shared_from_this());
    auto delegate = delegate_.lock();
    if (delegate && !delegate->popoverControllerShouldDismissPopover(*this)) return;
    takeDown();
    if (delegate) delegate->popoverControllerDidDismissPopover(*this);
}

void PopoverController::takeDown(bool animated) {
    auto keep = shared_from_this();
    finishFade();
    // State is cleared before the content is called, so a dismissal made from its
    // viewWillDisappear finds nothing visible and does nothing.
    visible_ = false;
    auto content = content_;
    auto catcher = catcher_.lock();
    auto box = box_.lock();
    box_.reset();
    catcher_.reset();
    arrow_ = PopoverArrowDirectionUnknown;
    if (content) content->viewWillDisappear(animated);
    // Has its own copies because the members are already empty, and a new presentation may have
    // filled them by the time a fade ends.
    auto done = [content, catcher, animated] {
        // A view that was never loaded is left alone, so that removing it does not first create
        // it.
        if (content && content->isViewLoaded()) content->view()->removeFromSuperview();
        if (catcher) catcher->removeFromSuperview();
        if (content) content->viewDidDisappear(animated);
    };
    if (!animated || !box || !catcher) return done();
    // Touches go through to what is beneath while the box fades.
    catcher->setUserInteractionEnabled(false);
    if (auto c = std::dynamic_pointer_cast<PopoverCatcher>(catcher)) c->forgetPopover();
    // Stored before the fade starts, so that the completion finds it however soon it comes.
    fadeFinish_ = [box, done] {
        Animation::removeAllAnimations(*box);
        done();
    };
    fade(box, 0);
}

std::shared_ptr<PopoverController> PopoverController::visiblePopoverInWindow(const View& window) {
    const auto& subviews = window.subviews();
    // Goes from the last subview back, so the topmost pop-over is found first. A catcher that is
    // fading out has let its controller go and is passed over.
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
        if (auto catcher = std::dynamic_pointer_cast<PopoverCatcher>(*it)) {
            if (auto p = catcher->popover(); p && p->isPopoverVisible()) return p;
        }
    }
    return nullptr;
}

}  // namespace pf
