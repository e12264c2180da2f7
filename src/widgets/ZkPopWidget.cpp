/*
 * Builds a modal panel from a dimming button and a rounded box holding the content view, a toolbar
 * and a title label, then shows it on the key window. The factories create the object first and
 * wire it afterwards, because its callbacks need a weak pointer to an object that a shared_ptr
 * already owns. Presenting stores the box's rectangle, adds the panel to the window and turns it
 * to the status bar's orientation; a change of frame or content runs the same layout routine. By
 * default a touch ends in confirm or cancel, which call the delegate and then take the panel out
 * of its window.
 */
#include "widgets/ZkPopWidget.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "config/ZkConfigration.h"
#include "platform/ui/Application.h"
#include "platform/ui/NotificationCenter.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

// The strip is cut from the edge that the reader sees as the top, so in landscape the bar's width
// is its thickness. With a 320 x 480 window at the origin, landscape left and a bar 20 wide give a
// turn of -pi/2 and the frame {20, 0, 300, 480}; portrait and a bar 20 high give {0, 20, 320,
// 460}.
ZkPopWidget::Placement ZkPopWidget::placementForOrientation(int orientation,
                                                            const pf::Rect& windowBounds,
                                                            const pf::Rect& s) {
    pf::Rect r = windowBounds;
    switch (orientation) {
        case pf::InterfaceOrientationLandscapeLeft:
            return {-std::numbers::pi / 2,
                    {r.x() + s.width(), r.y(), r.width() - s.width(), r.height()}};
        case pf::InterfaceOrientationLandscapeRight:
            return {std::numbers::pi / 2, {r.x(), r.y(), r.width() - s.width(), r.height()}};
        case pf::InterfaceOrientationPortraitUpsideDown:
            return {std::numbers::pi, {r.x(), r.y(), r.width(), r.height() - s.height()}};
        // Portrait and any value not listed above end up here, unturned.
        default:
            return {0, {r.x(), r.y() + s.height(), r.width(), r.height() - s.height()}};
    }
}

ZkPopWidget::ZkPopWidget(const pf::Rect& frame) : pf::View(frame) {}

ZkPopWidget::~ZkPopWidget() {
    pf::NotificationCenter::defaultCenter().removeObserver(this);
}

// Setup waits until make_shared has returned: inside the constructor weak_from_this() would still
// be empty, and the callbacks would never find their panel.
std::shared_ptr<ZkPopWidget> ZkPopWidget::initWithFrame(const pf::Rect& frame) {
    auto widget = std::make_shared<ZkPopWidget>(frame);
    widget->setUp();
    return widget;
}

std::shared_ptr<ZkPopWidget> ZkPopWidget::initWithWidget(std::shared_ptr<pf::View> widget) {
    auto panel = initWithFrame({});
    panel->setContentWidget(std::move(widget));
    return panel;
}

std::shared_ptr<ZkPopWidget> ZkPopWidget::initWithWidget(
    std::shared_ptr<pf::ViewController> widget) {
    auto panel = initWithFrame({});
    panel->setContentWidget(std::move(widget));
    return panel;
}

void ZkPopWidget::setUp() {
    // The callbacks hold the panel weakly. A strong pointer would close a ring, since the panel
    // owns its button and bar item and these own the callbacks, and the panel would never be
    // destroyed.
    std::weak_ptr<pf::Object> weak = weak_from_this();
    auto self = [weak] { return std::static_pointer_cast<ZkPopWidget>(weak.lock()); };

    maskButton_ = pf::Button::buttonWithType(pf::ButtonType::Custom);
    maskButton_->setBackgroundColor(pf::Color::rgba(0, 0, 0, kMaskAlpha));
    maskButton_->addTarget_action_forControlEvents(
        weak,
        [self](pf::Control&, const pf::TouchEvent*) {
            if (auto panel = self()) panel->cancel();
        },
        pf::ControlEventTouchDown);
    // Added before the box, so the dimming lies beneath it.
    addSubview(maskButton_);

    contentView_ = std::make_shared<pf::View>();
    contentView_->setBackgroundColor(pf::Color::white(0.9));
    contentView_->setAlpha(1);
    contentView_->layer().cornerRadius = kCornerRadius;
    // Without clipping, the square corners of the content would stick out past the rounded ones.
    contentView_->setClipsToBounds(true);
    addSubview(contentView_);

    titleBar_ = std::make_shared<pf::Toolbar>();
    titleBar_->layer().cornerRadius = kCornerRadius;
    doneBarItem_ =
        pf::BarButtonItem::withTitle_style_target_action("确定", pf::BarButtonItemStyle::Done);
    doneBarItem_->setTarget_action(weak, [self](pf::BarButtonItem&) {
        if (auto panel = self()) panel->confirm();
    });
    // The flexible space takes up the free width and pushes the button to the right end.
    titleBar_->setItems({pf::BarButtonItem::withBarButtonSystemItem_target_action(
                             pf::BarButtonSystemItem::FlexibleSpace),
                         doneBarItem_});
    contentView_->addSubview(titleBar_);

    titleStringLabel_ = std::make_shared<pf::Label>();
    titleStringLabel_->setFont(ZkConfigration::systemFontOfSize(kTitleFontSize));
    titleStringLabel_->setTextColor(pf::Color::white(0.5));
    titleStringLabel_->setTextAlignment(pf::TextAlignment::Center);
    titleStringLabel_->setBackgroundColor(pf::Color::clear());
    titleStringLabel_->setOpaque(false);
    // Added after the bar and laid out with the same frame, so the title is drawn over it; the
    // clear background lets the bar show through.
    contentView_->addSubview(titleStringLabel_);

    pf::NotificationCenter::defaultCenter().addObserver(
        weak, pf::Application::kDidChangeStatusBarOrientationNotification,
        [self](const pf::Notification&) {
            if (auto panel = self()) panel->applyOrientation();
        });
    // There is no window yet, so this call returns at once; layoutParts() gives the parts their
    // first frames.
    applyOrientation();
    layoutParts();
}

void ZkPopWidget::setContentWidget(std::shared_ptr<pf::View> widget) {
    auto view = widget;
    showWidget(std::move(widget), std::move(view));
}

void ZkPopWidget::setContentWidget(std::shared_ptr<pf::ViewController> widget) {
    // A null controller yields a null view, which empties the box.
    auto view = widget ? widget->view() : nullptr;
    showWidget(std::move(widget), std::move(view));
}

void ZkPopWidget::showWidget(std::shared_ptr<pf::Object> widget, std::shared_ptr<pf::View> view) {
    if (widget == contentWidget_) return;
    // The old widget's view leaves the box with it.
    if (auto old = widgetView(); old && old->superview() == contentView_)
        old->removeFromSuperview();
    contentWidget_ = std::move(widget);
    if (view) contentView_->insertSubview_belowSubview(view, titleBar_.get());
    layoutParts();
}

std::shared_ptr<pf::View> ZkPopWidget::widgetView() const {
    if (auto controller = std::dynamic_pointer_cast<pf::ViewController>(contentWidget_)) {
        return controller->view();
    }
    return std::dynamic_pointer_cast<pf::View>(contentWidget_);
}

std::string ZkPopWidget::widgetTitle() const {
    // Of the two kinds of widget only a view controller has a title.
    if (auto controller = std::dynamic_pointer_cast<pf::ViewController>(contentWidget_)) {
        return controller->title();
    }
    return {};
}

void ZkPopWidget::presentAtRect(const pf::Rect& rect) {
    // Stored before setFrame(), which lays the box out from it straight away.
    popRect_ = rect;
    auto window = pf::Application::shared().keyWindow();
    if (window) setFrame(window->bounds());
    // A title that was set wins even when it is an empty string; only an absent one falls back to
    // the widget's.
    titleStringLabel_->setText(title_ ? *title_ : widgetTitle());
    if (!window) return;
    window->addSubview(std::static_pointer_cast<pf::View>(shared_from_this()));
    // Only now is there a window to follow.
    applyOrientation();
    // The bar's button is there from the start.
    layoutIfNeeded();
}

void ZkPopWidget::setConfirmAction_withTarget(std::function<void(ZkPopWidget&)> action,
                                              std::weak_ptr<const void> target) {
    // The stored action reaches the panel weakly for the same reason as in setUp(): the panel owns
    // the bar item that keeps it.
    std::weak_ptr<pf::Object> weak = weak_from_this();
    doneBarItem_->setTarget_action(
        std::move(target), [weak, action = std::move(action)](pf::BarButtonItem&) {
            auto panel = std::static_pointer_cast<ZkPopWidget>(weak.lock());
            if (panel && action) action(*panel);
        });
}

void ZkPopWidget::dismiss() {
    removeFromSuperview();
}

void ZkPopWidget::confirm() {
    // Kept alive while the delegate runs and the panel leaves its window.
    auto keep = shared_from_this();
    // The delegate is called before the removal, so it still finds the panel in its window. If the
    // delegate is gone, the panel just closes.
    if (auto delegate = delegate_.lock()) delegate->confirmDismissOfPopWidget(*this);
    removeFromSuperview();
}

void ZkPopWidget::cancel() {
    auto keep = shared_from_this();
    if (auto delegate = delegate_.lock()) delegate->cancelDismissOfPopWidget(*this);
    removeFromSuperview();
}

void ZkPopWidget::applyOrientation() {
    auto window = this->window();
    if (!window) return;
    const int orientation = pf::Application::shared().statusBarOrientation();
    // The tablet's table is in upright coordinates; the stand-in's window is in the interface's,
    // so the result is turned back into them, rotation included.
    const pf::Rect upright = pf::Screen::convertRect_toUpright(window->frame(), orientation);
    const Placement place = placementForOrientation(orientation, {{0, 0}, upright.size},
                                                    pf::Application::shared().statusBarFrame());
    double angle = place.rotation + pf::Screen::uprightToInterfaceAngle(orientation);
    // Folds the sum into the range from -pi to pi, so a full turn of 2 * pi becomes 0. Rounding
    // noise below 1e-9 also counts as no turn and gives the exact identity.
    angle = std::remainder(angle, 2 * std::numbers::pi);
    setTransform(std::fabs(angle) < 1e-9 ? pf::AffineTransform::identity()
                                         : pf::AffineTransform::rotation(angle));
    pf::Rect frame = pf::Screen::convertRect_fromUpright(place.frame, orientation);
    // The conversion is in screen coordinates; the window may not stand at the origin.
    frame.origin.x -= window->frame().x();
    frame.origin.y -= window->frame().y();
    setFrame(frame);
}

void ZkPopWidget::setFrame(const pf::Rect& frame) {
    pf::View::setFrame(frame);
    // The mask stands for all the parts: setUp() makes them together, and layoutParts() uses them
    // unchecked, so before that only the frame is stored.
    if (maskButton_) layoutParts();
}

void ZkPopWidget::layoutParts() {
    maskButton_->setFrame(bounds());
    // The rectangle is the window's; while the panel has no window it is taken as the panel's.
    pf::Rect box = popRect_;
    // The panel starts below the status bar, so the two coordinate systems differ: in an unturned
    // panel standing at y = 20, a window rectangle at y = 100 lands at y = 80.
    if (window()) box = convertRect_fromView(popRect_, nullptr);
    contentView_->setFrame(box);
    const double width = box.width();
    titleBar_->setFrame({0, 0, width, kTitleBarHeight});
    titleStringLabel_->setFrame({0, 0, width, kTitleBarHeight});
    if (auto view = widgetView()) {
        // The content gets what the bar leaves: a box 200 high gives it 156, and one lower than
        // the bar gives 0 rather than a negative height.
        view->setFrame({0, kTitleBarHeight, width, std::max(0.0, box.height() - kTitleBarHeight)});
    }
}
