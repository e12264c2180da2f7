/*
 * Wraps a caller's view and a done button in a fixed-size pop-over. init builds the content and
 * the pop-over in setUp, setCustomView fills the upper part, and popFromView_inView shows it. The
 * done button closes the pop-over and then reports to the delegate, while cancelPressed only
 * closes it. Make the controller through init: the constructor alone leaves null the members that
 * the other methods use.
 */
#include "widgets/ZkCustomPopController.h"

#include "config/ZkConfigration.h"

ZkCustomPopController::ZkCustomPopController() = default;

ZkCustomPopController::~ZkCustomPopController() {
    // poperOver_ is null when setUp never ran.
    if (poperOver_ && poperOver_->isPopoverVisible()) poperOver_->dismissPopoverAnimated(false);
}

std::shared_ptr<ZkCustomPopController> ZkCustomPopController::init() {
    auto controller = std::make_shared<ZkCustomPopController>();
    // Runs after make_shared because weak_from_this yields an empty pointer inside a constructor.
    controller->setUp();
    return controller;
}

void ZkCustomPopController::setUp() {
    viewController_ = std::make_shared<pf::ViewController>();
    auto content = viewController_->view();
    content->setBackgroundColor(pf::Color::clear());
    content->setOpaque(false);
    content->setFrame({0, 0, kContentSide, kContentSide});
    poperOver_ = pf::PopoverController::initWithContentViewController(viewController_);
    poperOver_->setPopoverContentSize({kContentSide, kContentSide});

    doneButton_ = pf::Button::buttonWithType(pf::ButtonType::Custom);
    doneButton_->setImage_forState(ZkConfigration::getImgFile("headview_done"),
                                   pf::ControlStateNormal);
    // Centred, as (260 - 64) / 2 = 98, and 10 points below the custom view, which ends at 216.
    doneButton_->setFrame(doneFrame());
    content->addSubview(doneButton_);
    // The controller holds the button, so a shared pointer in the button's action would keep both
    // alive for good.
    std::weak_ptr<pf::Object> weak = weak_from_this();
    doneButton_->addTarget_action_forControlEvents(
        weak,
        [weak](pf::Control& sender, const pf::TouchEvent*) {
            if (auto self = std::static_pointer_cast<ZkCustomPopController>(weak.lock())) {
                self->donePressed(&sender);
            }
        },
        pf::ControlEventTouchUpInside);
}

void ZkCustomPopController::setCustomView(const std::shared_ptr<pf::View>& view) {
    if (view == customView_) return;
    auto content = viewController_->view();
    // A view that the caller has since put under another parent is left there.
    if (customView_ && customView_->superview() == content) customView_->removeFromSuperview();
    customView_ = view;
    if (!customView_) return;
    customView_->setFrame({0, 0, kContentSide, kCustomViewHeight});
    content->addSubview(customView_);
}

void ZkCustomPopController::setTitle(const std::string& title) {
    viewController_->setTitle(title);
}

void ZkCustomPopController::popFromView_inView(const pf::Rect& rect, pf::View& view) {
    poperOver_->presentPopoverFromRect_inView_permittedArrowDirections_animated(
        rect, view, pf::PopoverArrowDirectionAny, true);
}

void ZkCustomPopController::donePressed(pf::Control*) {
    // Kept while the delegate may let go of it.
    auto keep = shared_from_this();
    poperOver_->dismissPopoverAnimated(true);
    if (auto delegate = delegate_.lock()) delegate->doneOnPopController(*this);
}

void ZkCustomPopController::cancelPressed(pf::Control*) {
    poperOver_->dismissPopoverAnimated(true);
}
