#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/base/Value.h"
#include "trade/bank/ZkBankBusiness.h"
#include "trade/bank/ZkMultiBankFormPage.h"
#include "trade/frame/ZkOrderOutcome.h"
#include "trade/frame/ZkTradeFuncPage.h"

namespace pf {
class AlertView;
class Button;
class Label;
}  // namespace pf
namespace zkbank {
template <class Page>
class AlertRelay;
}  // namespace zkbank

// A multi-bank customer moves money between one of the bank accounts of its fund accounts and
// the securities account (page types 0 in and 1 out), or asks that bank for its balance (2).
// Answers are matched by the event id of the latest request of each kind. A refused transfer
// shows the counter's text; one transfer is out at a time, its end told once, also after the page
// has gone; each account's own currency is sent. The passwords typed for a balance query are kept
// only while its answer offers "重试", so that the retry sends them again; otherwise they are sent
// once and never kept. Main thread only.
class ZkMultiBankToStockPage : public ZkMultiBankFormPage, public ZkTradeFuncPage {
public:
    static constexpr int32_t kSenderFlow = 2002;
    static constexpr double kLookUpDelay = 0.05;

    explicit ZkMultiBankToStockPage(const pf::Rect& frame);
    ~ZkMultiBankToStockPage() override;
    static std::shared_ptr<ZkMultiBankToStockPage> initWithFrame(const pf::Rect& frame);
    // The registry's creator: the detail area's frame; the parameters give the page type (see
    // zkbank::pageTypeOfParams), 0 without one.
    static std::shared_ptr<ZkMultiBankToStockPage> initWithNibName_bundle(const pf::Value& param);
    std::string className() const override { return "ZkMultiBankToStockPage"; }

    void setPageType(int32_t pageType) override;
    // The registry's set-up after creation: the page type from the parameters.
    bool updateWithParams(const pf::Value::Dictionary& params) override;
    int32_t pageType() const { return _pageType; }
    void setFrame(const pf::Rect& frame) override;

    void componentWillDisplay() override;
    void componentDidDisappear() override;
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    void dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) override;
    void alertView_didDismissWithButtonIndex(pf::AlertView& alert, int buttonIndex);
    bool textFieldShouldBeginEditing(pf::TextField& textField) override;
    void textFieldDidEndEditing(pf::TextField& textField) override;

    void showBankAccountPickerView();
    void showMoneyTypePickerView();
    void confirmButtonPressed();
    void resetButtonPressed();
    void requestBankInfo();
    void requestTransferBankToStock();
    void requestTransferStockToBank();
    void requestBankBalance();
    void _submitBankFlowWithSerialNo(const std::string& serialNo);
    void performDelaySelector(const std::string& serialNo);
    bool checkinput();
    bool shouldDisplay(size_t position) const;
    void changeBankAccount();
    void changeMoneyType();
    void updateSubviewsPosition();
    void resignAllResponders() override;
    static bool _isNumber(const std::optional<std::string>& text);
    static std::string yesButtonTitle() { return "重试"; }
    static std::string noButtonTitle() { return "取消"; }

    // Read access for the frame and for tests.
    const pf::Value::Array& bankArray() const { return _bankArray; }
    int32_t bankAccountIndex() const { return _bankAccountIndex; }
    const std::shared_ptr<ZkDataPicker>& bankAccountPickView() const {
        return _bankAccountPickView;
    }
    const std::shared_ptr<pf::Label>& bankAccountField() const { return _bankAccountField; }
    const std::shared_ptr<pf::Label>& moneyTypeField() const { return _moneyTypeField; }
    const std::shared_ptr<pf::Button>& bankAccountBg() const { return _bankAccountBg; }
    const std::shared_ptr<pf::TextField>& bankPasswordField() const { return _bankPasswordField; }
    const std::shared_ptr<pf::TextField>& stockPasswordField() const { return _stockPasswordField; }
    const std::shared_ptr<pf::Label>& transferMoneyLabel() const { return _transferMoneyLabel; }
    const std::string& banKSerialNo() const { return _banKSerialNo; }
    int32_t retriesLeft() const { return restetButtonNum; }
    bool transferInFlight() const { return desk_.pending(); }

private:
    using AlertRelay = zkbank::AlertRelay<ZkMultiBankToStockPage>;
    void setUp();
    void createSubViews();
    void receiveBankInfo(const std::shared_ptr<ZkNetEvent>& event);
    void receiveBankBalance(const std::shared_ptr<ZkNetEvent>& event);
    void receiveForBankFlowWithSerialNo(const std::shared_ptr<ZkNetEvent>& event);
    void sendTransfer(const char* direction);
    void sendBalance(bool fromRetry);
    void retryBalance();
    // The chosen record, or none.
    const pf::Value* chosen() const;
    void showRetry(const std::string& message);
    std::shared_ptr<pf::Label> label(const std::string& text);
    std::shared_ptr<pf::TextField> field(const std::string& placeholder, bool secure);
    std::shared_ptr<pf::Button> rowButton();
    bool send(const std::shared_ptr<ZkNetEvent>& event);

    std::shared_ptr<pf::View> _subviewBackground;
    std::shared_ptr<ZkDataPicker> _bankAccountPickView, _moneyTypePickView;
    std::shared_ptr<pf::Label> _bankAccountLabel, _bankAccountField;
    std::shared_ptr<pf::Button> _bankAccountBg;
    std::shared_ptr<pf::Label> _moneyTypeLabel, _moneyTypeField;
    std::shared_ptr<pf::Button> _moneyTypeBg;
    std::shared_ptr<pf::Label> _bankPasswordLabel;
    std::shared_ptr<pf::TextField> _bankPasswordField;
    std::shared_ptr<pf::Label> _stockPasswordLabel;
    std::shared_ptr<pf::TextField> _stockPasswordField;
    std::shared_ptr<pf::Label> _transferMoneyLabel;
    std::shared_ptr<pf::Button> _resetButton;
    int32_t _pageType = 0;
    int32_t _bankBalanceEventId = 0;
    int32_t _requestBankInfoEventId = 0;
    int32_t _bankAccountIndex = 0;
    int32_t _moneyTypeIndex = 0;
    pf::Value::Array _bankArray;
    std::shared_ptr<pf::AlertView> rsMessage;
    std::shared_ptr<AlertRelay> alertRelay_;
    std::string _banKSerialNo;
    int32_t restetButtonNum = 0;
    zkorder::OrderDesk desk_{zkbank::kBankStockTransfer};
    // The passwords of the last balance query (none for a row that was hidden), for its retry.
    struct BalanceTry {
        std::optional<std::string> bankPassword, fundPassword;
    };
    std::optional<BalanceTry> balanceTry_;
};
