#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "frame/ZkViewPage.h"
#include "platform/ui/TextField.h"
#include "trade/bank/ZkBankKinds.h"

namespace pf {
class AlertView;
class Button;
class ImageView;
class Label;
}  // namespace pf

// Asks a counter for the balance of a linked bank account: the answer gives it at once, or gives
// a serial number whose transfer record is looked up 0.05 s later. The passwords typed are sent
// once and never kept. Main thread only.
template <class Kind>
class ZkBankBalancePageT : public ZkViewPage, public Kind::Delegate, public pf::TextFieldDelegate {
public:
    static constexpr int32_t kSenderBankAccounts = 1000;
    static constexpr int32_t kSenderBalance = 2001;
    static constexpr int32_t kSenderFlow = 2002;
    static constexpr int kHintTag = 100;
    static constexpr double kLookUpDelay = 0.05;
    static constexpr const char* kResultHint = "请点击银行余额查询按钮";

    ZkBankBalancePageT();
    ~ZkBankBalancePageT() override;

    void componentDidDisplay() override;
    void componentDidDisappear() override;
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;
    void layoutSubviews() override;

    void getBankAccout(const std::string& bankAccount) override;
    bool textFieldShouldReturn(pf::TextField& textField) override;
    void alertView_didDismissWithButtonIndex(pf::AlertView& alert, int buttonIndex);

    void _layout();
    void inputTypeRetureWhichPassWordToShow();
    void setPasswordFlag(const std::string& rule);
    static bool shouldDisplay_withIndex(const std::string& rule, size_t index) {
        return zkbank::shouldDisplay(rule, index);
    }
    bool _invalidataInput();
    // Digits, points and line feeds only; the empty text passes, an absent one does not.
    static bool _isNumber(const std::optional<std::string>& text);
    void _lockSubmitButton();
    void _unlockSubmitButton();
    void sendBankAccountQueryRequest();
    void sendBankBalanceRequest();
    void _submitBankFlowWithSerialNo(const std::string& serialNo);
    void performDelaySelector(const std::string& serialNo);
    static std::string yesButtonTitle() { return "重试"; }
    static std::string noButtonTitle() { return "取消"; }

    const std::shared_ptr<typename Kind::Selector>& bankAccountView() const {
        return _bankAccountView;
    }
    const std::shared_ptr<pf::View>& contentView() const { return _contentView; }
    const std::shared_ptr<pf::TextField>& bankPwdField() const { return _bankPwdField; }
    const std::shared_ptr<pf::TextField>& fundPwdField() const { return _fundPwdField; }
    const std::shared_ptr<pf::Label>& amountLab() const { return _amountLab; }
    const std::shared_ptr<pf::Button>& confirmButton() const { return _confirmBtn; }
    const std::shared_ptr<pf::AlertView>& retryAlert() const { return rsMessage; }
    const std::string& banKSerialNo() const { return banKSerialNo_; }
    int32_t restetButtonNum() const { return restetButtonNum_; }
    bool bankPasswordShowFlag() const { return _bankPasswordShowFlag; }
    bool fundPasswordShowFlag() const { return _fundPasswordShowFlag; }

protected:
    void setUp();

private:
    class AlertRelay;
    void _createBankBalanceView();
    std::shared_ptr<pf::Label> _generateHintLabel(const pf::Rect& frame, const std::string& text);
    std::shared_ptr<pf::ImageView> _generateCellImageView(const pf::Rect& frame,
                                                          const std::string& image);
    std::shared_ptr<pf::TextField> _generalTextField(const pf::Rect& frame,
                                                     const std::string& placeholder);
    void receiveBankAccounts(const std::shared_ptr<ZkNetEvent>& event);
    void receiveBalance(const std::shared_ptr<ZkNetEvent>& event);
    void receiveFlow(const std::shared_ptr<ZkNetEvent>& event);
    void showRetry(const std::string& message);
    void showHint();
    std::string ruleOfAccount(const std::string& account) const;

    std::shared_ptr<pf::View> _contentView;
    std::shared_ptr<pf::ImageView> _bankCellImageView, _fundCellImageView, _amountCellImageView;
    std::shared_ptr<pf::Label> _bankPwdLabel, _fundPwdLabel, _searchLabel, _amountLab;
    std::shared_ptr<pf::TextField> _bankPwdField, _fundPwdField;
    std::shared_ptr<typename Kind::Selector> _bankAccountView;
    std::shared_ptr<pf::Button> _confirmBtn;
    bool _bankPasswordShowFlag = true;
    bool _fundPasswordShowFlag = false;
    std::shared_ptr<pf::AlertView> rsMessage;
    std::shared_ptr<AlertRelay> alertRelay_;
    std::string banKSerialNo_;
    int32_t restetButtonNum_ = 0;
};

#define ZK_BANK_BALANCE_PAGE_(Class, Kind)                                        \
    class Class : public ZkBankBalancePageT<Kind> {                               \
    public:                                                                       \
        std::string className() const override { return #Class; }                 \
        static std::shared_ptr<Class> initWithFrame(const pf::Rect& frame = {}) { \
            auto page = std::make_shared<Class>();                                \
            page->setUp();                                                        \
            page->setFrame(frame);                                                \
            return page;                                                          \
        }                                                                         \
        static std::shared_ptr<Class> initWithNibName_bundle(const pf::Value&) {  \
            return initWithFrame();                                               \
        }                                                                         \
    };

ZK_BANK_BALANCE_PAGE_(ZkBankBalancePage, ZkStockBankKind)
ZK_BANK_BALANCE_PAGE_(ZkMarginBankBalancePage, ZkMarginBankKind)
ZK_BANK_BALANCE_PAGE_(ZkFutureBankBalancePage, ZkFutureBankKind)

#undef ZK_BANK_BALANCE_PAGE_
