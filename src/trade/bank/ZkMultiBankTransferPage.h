#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/Value.h"
#include "trade/bank/ZkBankBusiness.h"
#include "trade/bank/ZkMultiBankFormPage.h"
#include "trade/frame/ZkOrderOutcome.h"

namespace pf {
class Button;
class Label;
}  // namespace pf

// Moves renminbi between two fund accounts of a multi-bank customer. The amount must be a
// decimal of at most two places, above 0 and at most the paying account's transferable money,
// and the two accounts must differ; a refused transfer shows the counter's text, and one transfer
// is out at a time, its end told once, also after the page has gone. Main thread only.
class ZkMultiBankTransferPage : public ZkMultiBankFormPage {
public:
    ZkMultiBankTransferPage();
    ~ZkMultiBankTransferPage() override;
    static std::shared_ptr<ZkMultiBankTransferPage> init();
    static std::shared_ptr<ZkMultiBankTransferPage> initWithFrame(const pf::Rect& frame);
    static std::shared_ptr<ZkMultiBankTransferPage> initWithNibName_bundle(const pf::Value&) {
        return init();
    }
    std::string className() const override { return "ZkMultiBankTransferPage"; }

    void setFrame(const pf::Rect& frame) override;
    void componentWillDisplay() override;
    void componentDidDisappear() override;
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    void dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) override;
    bool textFieldShouldBeginEditing(pf::TextField&) override { return true; }
    void textFieldDidBeginEditing(pf::TextField& textField) override;
    void textFieldDidEndEditing(pf::TextField& textField) override;

    void createBankTransferView();
    void requestFundInfo();
    void requestBankMultiAccountTransfer();
    void changeBankFrom();
    void changeBankTo();
    void changeTransferMoney();
    void showBankFromPickerView();
    void showBankToPickerView();
    void showMoneyTypePickerView();
    void confirmButtonPressed();
    void resignAllResponders() override;

    // Read access for tests.
    const pf::Value::Array& bankArray() const { return _bankArray; }
    int32_t bankFromIndex() const { return _bankFromIndex; }
    int32_t bankToIndex() const { return _bankToIndex; }
    const std::shared_ptr<ZkDataPicker>& bankToPickView() const { return _bankToPickView; }
    const std::shared_ptr<pf::Label>& bankFromField() const { return _bankFromField; }
    const std::shared_ptr<pf::Label>& bankToField() const { return _bankToField; }
    const std::shared_ptr<pf::Label>& bankFromMoneyAvailable() const {
        return _bankFromMoneyAvailable;
    }
    bool transferInFlight() const { return desk_.pending(); }

private:
    void setUp();
    void receiveFundInfo(const std::shared_ptr<ZkNetEvent>& event);
    void popAccounts(ZkDataPicker& picker, int32_t index, const pf::Label& anchor);
    pf::Rect anchorOf(const pf::Label& label) const;
    void fillSide(int32_t index, bool sending);

    std::shared_ptr<ZkDataPicker> _bankFromPickView;
    std::shared_ptr<pf::Label> _bankFromField, _bankFromMoneyLeft, _bankFromMoneyAvailable;
    std::shared_ptr<ZkDataPicker> _moneyTypePickView;
    std::shared_ptr<pf::Label> _moneyTypeField;
    std::shared_ptr<ZkDataPicker> _bankToPickView;
    std::shared_ptr<pf::Label> _bankToField, _bankToMoneyLeft, _bankToMoneyAvailable;
    std::shared_ptr<pf::Label> _transferMoneyLabel;
    std::shared_ptr<pf::Button> fromButton_, moneyButton_, toButton_;
    int32_t _bankFromIndex = 0;
    int32_t _bankToIndex = 0;
    pf::Value::Array _bankArray;
    int32_t _requestFundInfoEventId = 0;
    zkorder::OrderDesk desk_{zkbank::kFundAccountTransfer};
};
