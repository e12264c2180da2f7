#pragma once

#include <memory>
#include <string>

#include "platform/base/Value.h"
#include "platform/ui/View.h"

namespace pf {
class Button;
class Label;
class PickerView;
class PopoverController;
}  // namespace pf

// Told after every confirm of the bank picker view.
class ZkPickerViewSheetDelegate {
public:
    virtual ~ZkPickerViewSheetDelegate() = default;
    virtual void onSheetDidDone() {}
};

// A stand-alone chooser of a bank account (entries "info", "keyId", "bankNo") and a currency
// (entries "keyId", "name", "info"), with a bank row, a currency row or both by its type. A row
// opens a pop-over with a one-column picker; one remembered row serves both pickers. Main thread
// only.
class ZkBankPickerView : public pf::View {
public:
    static constexpr int kTypeBank = 0;
    static constexpr int kTypeMoney = 1;
    static constexpr int kTypeBoth = 2;

    ZkBankPickerView(const pf::Rect& frame, int type);
    ~ZkBankPickerView() override;
    static std::shared_ptr<ZkBankPickerView> initWithFrame_withType(const pf::Rect& frame,
                                                                    int type);
    std::string className() const override { return "ZkBankPickerView"; }

    void loadAccountInfo_MoneyType(const pf::Value::Array& banks, const pf::Value::Array& money);
    void setBankLabel(const std::string& text);

    const std::string& bankName() const { return bankName_; }
    const std::string& bankAccount() const { return bankAccount_; }
    const std::string& bankNo() const { return bankNo_; }
    const std::string& moneyType() const { return moneyType_; }
    int pickerSelectIndex() const { return pickerSelectIndex_; }
    void setPickerSelectIndex(int index) { pickerSelectIndex_ = index; }
    std::weak_ptr<ZkPickerViewSheetDelegate> sheetDelegate() const { return sheetDelegate_; }
    void setSheetDelegate(std::weak_ptr<ZkPickerViewSheetDelegate> d) {
        sheetDelegate_ = std::move(d);
    }

    void _bandArrowPressed();
    void _typeArrowPressed();
    void sureButtonPress();
    std::shared_ptr<pf::PickerView> _generatePickerViewPane(const pf::Rect& anchor);
    void popoverControllerDidDismissPopover();

    int pickerView_numberOfRowsInComponent() const;
    std::string pickerView_titleForRow_forComponent(int row) const;

    // Read access for tests.
    const std::shared_ptr<pf::Label>& bankNameTag() const { return _bankNameTag; }
    const std::shared_ptr<pf::Label>& moneyTypeTag() const { return _moneyTypeTag; }
    const std::shared_ptr<pf::Label>& bankNameLabel() const { return bankNameLabel_; }
    const std::shared_ptr<pf::Button>& bankArrowButton() const { return _bankArrowButton; }
    const std::shared_ptr<pf::Button>& typeArrowButton() const { return _typeArrowButton; }
    const std::shared_ptr<pf::PickerView>& pickerView() const { return _pickerView; }

private:
    class Roles;
    void _createBankAccoutView(int type);
    void _createBankPicker();
    void _createMoneyPicker(double y);
    void open(int type, const std::shared_ptr<pf::Button>& anchor);
    void close(bool animated);

    pf::Value::Array _bankArray, _moneyTypeArray;
    std::string bankName_, bankAccount_, bankNo_, moneyType_;
    int pickerSelectIndex_ = 0;
    int _pickerType = 0;
    std::shared_ptr<pf::PopoverController> _popoverController;
    // A pop-over fading out lives until it has gone.
    std::shared_ptr<pf::PopoverController> closing_;
    std::shared_ptr<pf::PickerView> _pickerView;
    std::shared_ptr<pf::Label> bankNameLabel_, currencyTypeLabel_, _bankNameTag, _moneyTypeTag;
    std::shared_ptr<pf::Button> _bankArrowButton, _typeArrowButton;
    std::weak_ptr<ZkPickerViewSheetDelegate> sheetDelegate_;
    std::shared_ptr<Roles> roles_;
};
