#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "frame/ZkViewPage.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/TextField.h"
#include "trade/cash/ZkCashPageParts.h"
#include "trade/repo/ZkTradeNetReqSupport.h"
#include "widgets/ZkDatePickerView.h"

// The pop-over a row's operation button opens: the operations the row allows (renewal "2",
// reservation "3", order "4"), or for a cash-product agreement ("6") its edit form and its
// cancellation. Each operation asks for confirmation, and for a date when the counter's product
// wants one (checked without blocking, the answer matched to its own request); the request
// service sends it. The parameters are the pressed row's own, fresh for each press. Main thread
// only.
class ZkBjhgOperatePopView : public ZkViewPage,
                             public getBjhgOperatePopViewDelegate,
                             public pf::TextFieldDelegate {
public:
    using Params = ZkTradeNetReqSupport::Params;
    static constexpr int kDateStepTag = 88;
    static constexpr int kModifyViewTag = 89;
    static constexpr const char* kStatusNormal = "正常开放";
    static constexpr const char* kStatusPaused = "暂停";

    explicit ZkBjhgOperatePopView(const pf::Rect& frame) : ZkViewPage(frame) {}
    ~ZkBjhgOperatePopView() override;
    std::string className() const override { return "ZkBjhgOperatePopView"; }
    static std::shared_ptr<ZkBjhgOperatePopView> initWithFrame_sendParams(const pf::Rect& frame,
                                                                          const Params& params);

    void popOver(pf::View& button);
    void closePopover() override;
    // Lets go of the pop-over, which holds the pop-up in its view; the owner calls it.
    void releasePopover();
    void onButtonPressed(int tag);
    void showBjhgDatePickerView_tag(const std::string& message, int tag);
    void confirmBjhgDate(int tag);
    void back();
    void showCashProductModifyView();
    void modifyBtnPress();
    void cancelBtnPress();
    void _bandArrowPressed();
    void alertView_didDismissWithButtonIndex(pf::AlertView& alert, int index);

    bool textFieldShouldBeginEditing(pf::TextField& field) override;
    bool textFieldShouldReturn(pf::TextField& field) override;
    bool textField_shouldChangeCharactersInRange_replacementString(
        pf::TextField& field, pf::Range range, const std::string& replacement) override;

    const Params& params() const { return params_; }
    const std::shared_ptr<pf::PopoverController>& popover() const { return popover_; }
    std::shared_ptr<pf::Button> buttonWithTag(int tag) const;
    const std::shared_ptr<ZkDatePickerView>& datePicker() const { return _bjhgDatePickerView; }
    const std::shared_ptr<pf::TextField>& retainField() const { return _cashRetainShareField; }
    const std::shared_ptr<pf::TextField>& statusField() const { return _productStatusField; }
    const std::shared_ptr<pf::Button>& modifyConfirmButton() const {
        return _cashProductModifyConfirmBtn;
    }
    const std::shared_ptr<pf::AlertView>& confirmation() const { return confirmation_; }
    const zkcash::ListPicker& picker() const { return picker_; }

private:
    void buildButtons();
    std::shared_ptr<pf::Button> createButtonByFram_tilte_tag_isEnable(const pf::Rect& frame,
                                                                      const std::string& title,
                                                                      int tag, bool enabled);
    void confirm(const std::string& word, int tag);
    void confirmWith(const std::string& title, const std::string& message, int tag);
    void dateCheckThen(int tag);
    std::string param(const char* key) const;
    // The parameters with the day picked in the date step: the day goes with its own request
    // only, so that a later operation of the pop-up sends the row's own dates.
    Params withDay(const char* key, const std::string& day) const;

    Params params_;
    std::shared_ptr<pf::PopoverController> popover_;
    int _buttonStartY = 30;
    std::shared_ptr<ZkDatePickerView> _bjhgDatePickerView;
    std::shared_ptr<pf::View> _cashProductModifyView;
    std::shared_ptr<pf::Label> _productCodeValue, _productNameValue;
    std::shared_ptr<pf::TextField> _cashRetainShareField, _productStatusField;
    std::shared_ptr<pf::Button> _productStatusButton;
    std::shared_ptr<pf::Button> _cashProductModifyConfirmBtn, _cashProductModifyCancelBtn;
    int _pickerSelectIndex = 0;
    zkcash::ListPicker picker_;
    std::shared_ptr<zkcash::AlertRelay> relay_;
    std::shared_ptr<pf::AlertView> confirmation_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
