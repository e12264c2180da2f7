#pragma once

#include <string>

#include "platform/ui/PickerView.h"
#include "platform/ui/PopoverController.h"

// The wheel's and the pop-over's protocols for a picker, kept apart from it so that they have an
// owner of their own; each operation forwards to the picker's operation of the same name. Main
// thread.
template <class Picker>
class ZkPickerRoles : public pf::PickerViewDataSource,
                      public pf::PickerViewDelegate,
                      public pf::PopoverControllerDelegate {
public:
    explicit ZkPickerRoles(Picker& picker) : picker_(picker) {}

    int numberOfComponentsInPickerView(pf::PickerView& view) override {
        return picker_.numberOfComponentsInPickerView(view);
    }
    int pickerView_numberOfRowsInComponent(pf::PickerView& view, int component) override {
        return picker_.pickerView_numberOfRowsInComponent(view, component);
    }
    std::string pickerView_titleForRow_forComponent(pf::PickerView& view, int row,
                                                    int component) override {
        return picker_.pickerView_titleForRow_forComponent(view, row, component);
    }
    double pickerView_widthForComponent(pf::PickerView& view, int component) override {
        return picker_.pickerView_widthForComponent(view, component);
    }
    double pickerView_rowHeightForComponent(pf::PickerView& view, int component) override {
        return picker_.pickerView_rowHeightForComponent(view, component);
    }
    void pickerView_didSelectRow_inComponent(pf::PickerView& view, int row,
                                             int component) override {
        picker_.pickerView_didSelectRow_inComponent(view, row, component);
    }
    void popoverControllerDidDismissPopover(pf::PopoverController& popover) override {
        picker_.popoverControllerDidDismissPopover(popover);
    }

private:
    Picker& picker_;
};
