#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/gfx/Geometry.h"
#include "platform/ui/View.h"

namespace pf {

class BarButtonItem;
class PopoverController;
class ViewController;

enum PopoverArrowDirection : unsigned {
    PopoverArrowDirectionUp = 1 << 0,
    PopoverArrowDirectionDown = 1 << 1,
    PopoverArrowDirectionLeft = 1 << 2,
    PopoverArrowDirectionRight = 1 << 3,
    PopoverArrowDirectionAny = 0xF,
    PopoverArrowDirectionUnknown = 0,
};

// Hears a pop-over being touched away by the user (and only then). Main thread only.
class PopoverControllerDelegate : public Object {
public:
    virtual bool popoverControllerShouldDismissPopover(PopoverController& /*popover*/) {
        return true;
    }
    virtual void popoverControllerDidDismissPopover(PopoverController& /*popover*/) {}
};

// The framed box a pop-over shows its content in, with the arrow towards what it points at.
class PopoverView : public View {
public:
    using View::View;
    std::string className() const override { return "PopoverView"; }
    unsigned arrowDirection() const { return arrow_; }
    void setArrowDirection(unsigned arrow, double arrowOffset);
    void drawRect(Graphics& g, const Rect& rect) override;
    // A touch on the box that its content leaves alone is not a touch outside.
    void touchesBegan(const TouchSet&, const TouchEvent&) override {}
    void touchesMoved(const TouchSet&, const TouchEvent&) override {}
    void touchesEnded(const TouchSet&, const TouchEvent&) override {}
    void touchesCancelled(const TouchSet&, const TouchEvent&) override {}

    static constexpr double kArrowLength = 13;
    static constexpr double kBorder = 8;

private:
    unsigned arrow_ = PopoverArrowDirectionUnknown;
    // Where along its side the arrow's tip sits, from the side's start.
    double arrowOffset_ = 0;
};

// Shows a controller's view in a box that points at a rectangle of a view, over a transparent
// catcher that covers the window: a touch outside the box asks the delegate and takes the pop-over
// away. Animated, the box fades in, and the content's viewDidAppear comes at the end. The
// controller stays alive while it shows. Main thread only.
class PopoverController : public Object {
public:
    explicit PopoverController(std::shared_ptr<ViewController> content);
    ~PopoverController() override;

    static std::shared_ptr<PopoverController> initWithContentViewController(
        std::shared_ptr<ViewController> content);

    std::shared_ptr<ViewController> contentViewController() const { return content_; }
    void setContentViewController_animated(std::shared_ptr<ViewController> content, bool animated);

    std::weak_ptr<PopoverControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<PopoverControllerDelegate> d) { delegate_ = std::move(d); }

    // The content's size; until set, the content view's own size.
    Size popoverContentSize() const;
    void setPopoverContentSize(Size size) { setPopoverContentSize_animated(size, false); }
    void setPopoverContentSize_animated(Size size, bool animated);

    // `rect` is in `view`'s coordinates; the arrow takes the first permitted direction, in the
    // order up, down, left, right, that lets the box fit the window, else the roomiest one.
    void presentPopoverFromRect_inView_permittedArrowDirections_animated(const Rect& rect,
                                                                         View& view,
                                                                         unsigned arrowDirections,
                                                                         bool animated);
    // Points at the item's view on its bar; nothing shows for an item not on screen.
    void presentPopoverFromBarButtonItem_permittedArrowDirections_animated(BarButtonItem& item,
                                                                           unsigned arrowDirections,
                                                                           bool animated);
    // From code: the delegate is not told. Animated, the box fades out and leaves at the end; it
    // is no longer visible from the moment of dismissal.
    void dismissPopoverAnimated(bool animated);
    bool isPopoverVisible() const { return visible_; }
    unsigned popoverArrowDirection() const { return arrow_; }

    // The box on screen, or none.
    std::shared_ptr<PopoverView> popoverView() const { return box_.lock(); }
    // The pop-over showing on the window, if any (the driver's way to find one).
    static std::shared_ptr<PopoverController> visiblePopoverInWindow(const View& window);

    // For the catcher: a touch outside the box.
    void touchedOutside();

    static constexpr double kMargin = 10;
    static constexpr double kFadeDuration = 0.2;

private:
    void placeBox();
    void takeDown(bool animated = false);
    // Ends a running fade now, at its end state.
    void finishFade();
    void fade(const std::shared_ptr<View>& box, double alpha);

    std::shared_ptr<ViewController> content_;
    std::weak_ptr<PopoverControllerDelegate> delegate_;
    Size contentSize_;
    bool contentSizeSet_ = false;
    // The window owns these, and the catcher owns the controller while it shows, so that a page
    // may present and forget it and a window that goes takes everything with it.
    std::weak_ptr<View> catcher_;
    std::weak_ptr<PopoverView> box_;
    std::weak_ptr<View> anchorView_;
    Rect anchorRect_;
    unsigned permitted_ = PopoverArrowDirectionAny;
    unsigned arrow_ = PopoverArrowDirectionUnknown;
    bool visible_ = false;
    std::function<void()> fadeFinish_;
    unsigned fadeToken_ = 0;
};

}  // namespace pf
