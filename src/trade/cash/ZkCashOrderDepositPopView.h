#pragma once

#include <memory>
#include <string>

#include "frame/ZkViewPage.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/TextField.h"
#include "widgets/ZkChoiceGroup.h"
#include "widgets/ZkDataPicker.h"

class ZkCashOrderDepositPopView;

// The owner of the withdrawal form, told of its confirm button.
class ZkCashOrderDepositPopViewDelegte {
public:
    virtual ~ZkCashOrderDepositPopViewDelegte() = default;
    virtual void buttonPress(pf::Button& button) { (void)button; }
};

// The form of a scheduled withdrawal in a pop-over: the day, picked from the days the counter
// offers ("预约取款日"), or shown fixed for a change ("变更取款日"), and the amount. The caption is
// the form's mode. The form sends nothing itself. Main thread only.
class ZkCashOrderDepositPopView : public ZkViewPage,
                                  public pf::TextFieldDelegate,
                                  public ZkDataPickerDelegate {
public:
    static constexpr const char* kNewCaption = "预约取款日";
    static constexpr const char* kChangeCaption = "变更取款日";

    explicit ZkCashOrderDepositPopView(const pf::Rect& frame) : ZkViewPage(frame) {}
    ~ZkCashOrderDepositPopView() override;
    std::string className() const override { return "ZkCashOrderDepositPopView"; }
    static std::shared_ptr<ZkCashOrderDepositPopView> initWithFrame_sendParams(
        const pf::Rect& frame, const pf::Value& params);

    // Presents the pop-over from the view, the arrow pointing right.
    void popOver(pf::View& view);
    // Dismisses the pop-over and empties the form.
    void closePopover();
    void back() { closePopover(); }
    // Lets go of the pop-over, which holds the form in its view: the owner calls it when it goes.
    void releasePopover();
    void confirmBjhgDate(pf::Button& button);
    void initDatePicker(const std::shared_ptr<ZkChoiceGroup>& column);
    void _setPickerFocus(const std::string& text);
    void _showDatetimePickerView();
    void dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) override;

    bool textFieldShouldBeginEditing(pf::TextField& field) override;
    bool textFieldShouldReturn(pf::TextField& field) override;
    bool textField_shouldChangeCharactersInRange_replacementString(
        pf::TextField& field, pf::Range range, const std::string& replacement) override;

    const std::shared_ptr<pf::PopoverController>& popover() const { return popover_; }
    const std::shared_ptr<pf::Label>& cashSetDate() const { return cashSetDate_; }
    const std::shared_ptr<pf::TextField>& cashSetDateField() const { return cashSetDateField_; }
    const std::shared_ptr<pf::Label>& cashSetDateLabel() const { return cashSetDateLabel_; }
    const std::shared_ptr<pf::TextField>& cashRetainShareField() const {
        return cashRetainShareField_;
    }
    const std::shared_ptr<pf::Button>& confirmButton() const { return confirmButton_; }
    const std::shared_ptr<pf::Button>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<ZkDataPicker>& datePicker() const { return datePicker_; }
    void setDelegate(std::weak_ptr<ZkCashOrderDepositPopViewDelegte> d) {
        delegate_ = std::move(d);
    }

private:
    void createContentView();
    void _reset();

    std::shared_ptr<pf::PopoverController> popover_;
    std::shared_ptr<pf::View> contentView_;
    std::shared_ptr<pf::Label> cashSetDate_;
    std::shared_ptr<pf::TextField> cashSetDateField_;
    std::shared_ptr<pf::Label> cashSetDateLabel_;
    std::shared_ptr<ZkDataPicker> datePicker_;
    std::shared_ptr<pf::Label> amountCaption_;
    std::shared_ptr<pf::TextField> cashRetainShareField_;
    std::shared_ptr<pf::Button> confirmButton_;
    std::shared_ptr<pf::Button> cancelButton_;
    std::weak_ptr<ZkCashOrderDepositPopViewDelegte> delegate_;
};
