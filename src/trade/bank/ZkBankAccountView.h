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

// The owner of a bank account selector: told when the user has confirmed another bank, and asked
// to end text entry before a picker opens (optional).
class ZkBankAccountDelegate {
public:
    virtual ~ZkBankAccountDelegate() = default;
    virtual void getBankAccout(const std::string& bankAccount) = 0;
    virtual void resetZkKeyboard() {}
};
// The owners of the credit and futures selectors play the same role.
class ZkMarginBankAccountDelegate : public ZkBankAccountDelegate {};
class ZkFutureBankAccountDelegate : public ZkBankAccountDelegate {};

// The two-row bank and currency chooser at the top of the single-bank pages. A row opens a
// pop-over with a one-column picker; a choice takes effect only on its confirm button. The bank
// list comes from the owner page, each bank's currencies from the bank-to-currency table of the
// session's current login. Main thread only.
class ZkBankAccountView : public pf::View {
public:
    static constexpr double kWidth = 635;
    static constexpr double kHeight = 89;

    explicit ZkBankAccountView(const pf::Rect& frame = {0, 0, kWidth, kHeight});
    ~ZkBankAccountView() override;
    static std::shared_ptr<ZkBankAccountView> initWithFrame(const pf::Rect& frame);
    std::string className() const override { return "ZkBankAccountView"; }

    // Fills the bank list (bank entries: "name", "bankNo", "keyId") and chooses its first bank and
    // that bank's first currency; the second list is not read. The owner is not told.
    void loadAccountInfo_MoneyType(const pf::Value::Array& banks,
                                   const pf::Value& unused = pf::Value());
    // Rebuilds the currency list of a bank; the shown currency stays.
    void loadMoneyTypeArrayWith(const std::string& bankName);

    const std::string& bankName() const { return bankName_; }
    const std::string& bankAccount() const { return bankAccount_; }
    const std::string& bankNo() const { return bankNo_; }
    const std::string& moneyType() const { return moneyType_; }

    std::weak_ptr<ZkBankAccountDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<ZkBankAccountDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // The lists shown by the pickers and the rows confirmed last.
    const pf::Value::Array& bankArray() const { return _bankArray; }
    const pf::Value::Array& moneyTypeArray() const { return _moneyTypeArray; }
    int pickerbankSelectIndex() const { return _pickerbankSelectIndex; }
    int pickermoneySelectIndex() const { return _pickermoneySelectIndex; }
    std::shared_ptr<pf::Label> bankNameTag() const { return _bankNameTag; }
    std::shared_ptr<pf::Label> moneyTypeTag() const { return _moneyTypeTag; }
    std::shared_ptr<pf::Button> bankArrowButton() const { return _bankArrowButton; }
    std::shared_ptr<pf::Button> typeArrowButton() const { return _typeArrowButton; }
    // The open picker, or none.
    std::shared_ptr<pf::PickerView> pickerView() const { return _pickerView; }
    std::shared_ptr<pf::PopoverController> popoverController() const { return _popoverController; }

    static std::string _formatMoneyType(const std::string& name);
    void _bandArrowPressed();
    void _typeArrowPressed();
    std::shared_ptr<pf::PickerView> _generatePickerViewPane(const pf::Rect& anchor);
    void sureButtonPress();
    void popoverControllerDidDismissPopover();

    // As the picker's source and delegate.
    int numberOfComponentsInPickerView() const { return 1; }
    int pickerView_numberOfRowsInComponent() const;
    std::string pickerView_titleForRow_forComponent(int row) const;
    double pickerView_widthForComponent() const { return 320; }
    double pickerView_rowHeightForComponent() const { return 40; }
    void pickerView_didSelectRow_inComponent() {}

protected:
    // The credit selector rebuilds the currencies of the bank it holds on a load without banks.
    virtual bool reloadsHeldBankOnEmptyLoad() const { return false; }

private:
    class Roles;
    void _createBankAccoutView();
    void openPicker(int type, const std::shared_ptr<pf::Button>& anchor);
    void closePopover(bool animated);
    // Chooses the bank of the entry and its first currency; a bank without currencies has none
    // chosen, so that no earlier bank's currency is sent for it.
    void chooseBank(const pf::Value& entry);
    void showFirstCurrency();

    pf::Value::Array _bankArray;
    pf::Value::Array _moneyTypeArray;
    std::string bankName_, bankAccount_, bankNo_, moneyType_;
    int _pickerbankSelectIndex = 0;
    int _pickermoneySelectIndex = 0;
    int _pickerType = 0;
    std::shared_ptr<pf::PopoverController> _popoverController;
    // A pop-over fading out lives until it has gone.
    std::shared_ptr<pf::PopoverController> closing_;
    std::shared_ptr<pf::PickerView> _pickerView;
    std::shared_ptr<pf::Label> _bankNameTag, _moneyTypeTag;
    std::shared_ptr<pf::Button> _bankArrowButton, _typeArrowButton;
    std::weak_ptr<ZkBankAccountDelegate> delegate_;
    std::shared_ptr<Roles> roles_;
};

class ZkMarginBankAccountView : public ZkBankAccountView {
public:
    using ZkBankAccountView::ZkBankAccountView;
    std::string className() const override { return "ZkMarginBankAccountView"; }

protected:
    bool reloadsHeldBankOnEmptyLoad() const override { return true; }
};

class ZkFutureBankAccountView : public ZkBankAccountView {
public:
    using ZkBankAccountView::ZkBankAccountView;
    std::string className() const override { return "ZkFutureBankAccountView"; }
};
