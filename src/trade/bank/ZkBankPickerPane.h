#pragma once

// The pop-over both bank selectors open for a row: a one-column picker over its confirm button.
// Main thread only.

#include <functional>
#include <memory>

#include "platform/ui/PickerView.h"
#include "platform/ui/PopoverController.h"

namespace pf {
class Button;
class View;
}  // namespace pf

namespace zkbank {

struct PickerPane {
    std::shared_ptr<pf::PickerView> picker;
    std::shared_ptr<pf::PopoverController> popover;
};

// Builds the pane with `roles` as the picker's source and delegate and the pop-over's delegate;
// the confirm button calls `onDone` while `owner` lives.
PickerPane makePickerPane(std::weak_ptr<pf::PickerViewDataSource> source,
                          std::weak_ptr<pf::PickerViewDelegate> delegate,
                          std::weak_ptr<pf::PopoverControllerDelegate> popoverDelegate,
                          std::weak_ptr<const void> owner, std::function<void()> onDone);

// The same for a selector whose confirm is its sureButtonPress.
template <class Selector, class Roles>
PickerPane makePickerPane(Selector& selector, const std::shared_ptr<Roles>& roles) {
    std::weak_ptr<pf::Object> weak = selector.weak_from_this();
    return makePickerPane(roles, roles, roles, weak, [weak] {
        if (auto self = std::static_pointer_cast<Selector>(weak.lock())) self->sureButtonPress();
    });
}

// Selects the remembered row (the last one when the list has become shorter) and, once `view`
// is on screen, shows the pop-over at the anchor.
void presentPickerPane(pf::View& view, const PickerPane& pane, const pf::Button& anchor, int rows,
                       int remembered);

// Lets go of the picker and its pop-over, which has already gone.
void dropPickerPane(std::shared_ptr<pf::PickerView>& picker,
                    std::shared_ptr<pf::PopoverController>& popover);
// Dismisses the pop-over and lets go of both; an animated close keeps the pop-over in `closing`
// until it has faded out.
void closePickerPane(std::shared_ptr<pf::PickerView>& picker,
                     std::shared_ptr<pf::PopoverController>& popover,
                     std::shared_ptr<pf::PopoverController>& closing, bool animated);

}  // namespace zkbank
