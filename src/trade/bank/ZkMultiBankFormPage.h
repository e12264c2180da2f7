#pragma once

#include <memory>
#include <string>

#include "frame/ZkViewPage.h"
#include "platform/ui/TextField.h"
#include "service/ZkRegristerSupportWidgets.h"
#include "widgets/ZkDataPicker.h"

namespace pf {
class Button;
}  // namespace pf

// The scrolled form the bank-to-stock and the transfer pages stand on: a touch that does not
// move ends the editing, the amount field takes only amounts, and a return ends the editing and
// scrolls back to the top. Main thread only.
class ZkMultiBankFormPage : public ZkViewPage,
                            public pf::TextFieldDelegate,
                            public ZkActionScrollViewDelegate,
                            public ZkDataPickerDelegate {
public:
    void componentDidDisappear() override {}
    void userTouchesEndWithoutMove() override { resignAllResponders(); }
    bool textField_shouldChangeCharactersInRange_replacementString(
        pf::TextField& textField, pf::Range range, const std::string& string) override;
    bool textFieldShouldReturn(pf::TextField& textField) override;
    virtual void resignAllResponders() = 0;

    const std::shared_ptr<pf::TextField>& transferMoneyField() const { return _transferMoneyField; }
    const std::shared_ptr<pf::Button>& confirmButton() const { return _confirmButton; }

protected:
    explicit ZkMultiBankFormPage(const pf::Rect& frame);
    // Makes the page its scrolled content's delegate; called once, right after creation.
    void listenToContent();

    std::shared_ptr<ZkActionScrollView> _contentView;
    std::shared_ptr<pf::TextField> _transferMoneyField;
    std::shared_ptr<pf::Button> _confirmButton;
};
