/*
 * Builds the picker pop-over, shows it and takes it down again for a selector, which holds the
 * picker and the pop-over itself. A pane ends in one of two ways: dropPickerPane when the pop-over
 * has already gone, or closePickerPane when the selector ends it. Both cut the picker off from its
 * source and delegate before letting go.
 */
#include "trade/bank/ZkBankPickerPane.h"

#include <algorithm>

#include "config/ZkConfigration.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"

namespace zkbank {

PickerPane makePickerPane(std::weak_ptr<pf::PickerViewDataSource> source,
                          std::weak_ptr<pf::PickerViewDelegate> delegate,
                          std::weak_ptr<pf::PopoverControllerDelegate> popoverDelegate,
                          std::weak_ptr<const void> owner, std::function<void()> onDone) {
    auto controller = std::make_shared<pf::ViewController>();
    auto content = controller->view();
    content->setFrame({0, 0, 320, 200});
    auto picker = pf::PickerView::withFrame({0, 0, 320, 162});
    picker->setShowsSelectionIndicator(true);
    picker->setDataSource(std::move(source));
    picker->setDelegate(std::move(delegate));
    content->addSubview(picker);
    // The button starts at 148 while the picker reaches down to 162, so it must be added after the
    // picker to lie on top and get the touches there.
    auto done = pf::Button::buttonWithType(pf::ButtonType::Custom);
    done->setFrame({0, 148, 320, 40});
    done->setImage_forState(ZkConfigration::getImgFile("headview_done"), pf::ControlStateNormal);
    done->setIdentifier("bankPickerDone");
    done->addTarget_action_forControlEvents(
        std::move(owner),
        [onDone = std::move(onDone)](pf::Control&, const pf::TouchEvent*) { onDone(); },
        pf::ControlEventTouchUpInside);
    content->addSubview(done);
    auto popover = pf::PopoverController::initWithContentViewController(controller);
    popover->setPopoverContentSize({320, 200});
    popover->setDelegate(std::move(popoverDelegate));
    return {picker, popover};
}

void presentPickerPane(pf::View& view, const PickerPane& pane, const pf::Button& anchor, int rows,
                       int remembered) {
    // With 3 rows a remembered row 5 becomes row 2. An empty list selects nothing, since rows - 1
    // would be -1.
    if (rows > 0)
        pane.picker->selectRow_inComponent_animated(std::min(remembered, rows - 1), 0, true);
    if (!view.window()) return;
    // The anchor's frame is taken as coordinates of the view, so the anchor must be a direct
    // subview of it.
    pane.popover->presentPopoverFromRect_inView_permittedArrowDirections_animated(
        anchor.frame(), view, pf::PopoverArrowDirectionAny, true);
}

void dropPickerPane(std::shared_ptr<pf::PickerView>& picker,
                    std::shared_ptr<pf::PopoverController>& popover) {
    if (picker) {
        // The picker may outlive this call inside a pop-over that is still fading out. Cut off
        // here, it no longer asks the selector for rows.
        picker->setDataSource({});
        picker->setDelegate({});
    }
    popover.reset();
    picker.reset();
}

void closePickerPane(std::shared_ptr<pf::PickerView>& picker,
                     std::shared_ptr<pf::PopoverController>& popover,
                     std::shared_ptr<pf::PopoverController>& closing, bool animated) {
    if (popover) {
        // The delegate goes first, so that this dismissal is not reported back to the selector as
        // one made by the user.
        popover->setDelegate({});
        popover->dismissPopoverAnimated(animated);
        // Must come before the drop below, which resets the caller's pointer and could otherwise
        // free the pop-over in mid-fade. A close without animation also releases one kept from
        // before.
        closing = animated ? popover : nullptr;
    }
    dropPickerPane(picker, popover);
}

}  // namespace zkbank
