/*
 * Declares one balance page as a template over a Kind, which supplies the selector type, the
 * delegate interface, the packet types and the switches that differ between counters. The macro at
 * the end turns each Kind into a concrete page class with its own class name and factories. Pages
 * have to be made through those factories, because they call setUp after construction, and without
 * it no button, field or alert is connected.
 */
#pragma once

#include "trade/bank/ZkBankPageParts.h"

namespace pf {
class AlertView;
}  // namespace pf
namespace zkbank {
// The declaration is enough here, since the page only holds a shared_ptr to the relay; the full
// template is needed where the relay is created.
template <class Page>
class AlertRelay;
}  // namespace zkbank

// Asks a counter for the balance of a linked bank account: the answer gives it at once, or gives
// a serial number whose transfer record is looked up 0.05 s later. The passwords typed are sent
// once and never kept. Main thread only.
template <class Kind>
class ZkBankBalancePageT : public ZkBankPasswordPage, public Kind::Delegate {
public:
    // Each request is stamped with one of these ids and its answer is told apart by it, so the
    // three values must stay distinct.
    static constexpr int32_t kSenderBankAccounts = 1000;
    static constexpr int32_t kSenderBalance = 2001;
    static constexpr int32_t kSenderFlow = 2002;
    static constexpr double kLookUpDelay = 0.05;
    static constexpr const char* kResultHint = "请点击银行余额查询按钮";

    ZkBankBalancePageT();
    ~ZkBankBalancePageT() override;

    void componentDidDisplay() override;
    void componentDidDisappear() override;
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    void getBankAccout(const std::string& bankAccount) override;
    bool textFieldShouldReturn(pf::TextField& textField) override;
    // Not an override: the alert's delegate is the relay, which calls this by name on the page, so
    // the name and the parameters must match its call.
    void alertView_didDismissWithButtonIndex(pf::AlertView& alert, int buttonIndex);

    void _layout();
    void inputTypeRetureWhichPassWordToShow();
    // Sets the two flags only; the rows on screen follow at the next _layout.
    void setPasswordFlag(const std::string& rule);
    bool _invalidataInput();
    // Digits, points and line feeds only; the empty text passes, an absent one does not.
    static bool _isNumber(const std::optional<std::string>& text);
    void _unlockSubmitButton();
    void sendBankAccountQueryRequest();
    void sendBankBalanceRequest();
    void _submitBankFlowWithSerialNo(const std::string& serialNo);
    // The timer's target after a balance answer that held only a serial number; an empty serial
    // sends nothing.
    void performDelaySelector(const std::string& serialNo);
    // Also the key by which a dismissal is recognised as a retry, so it must differ from the other
    // button's title.
    static std::string yesButtonTitle() { return "重试"; }
    static std::string noButtonTitle() { return "取消"; }

    const std::shared_ptr<typename Kind::Selector>& bankAccountView() const {
        return _bankAccountView;
    }
    const std::shared_ptr<pf::Label>& amountLab() const { return _amountLab; }
    const std::shared_ptr<pf::AlertView>& retryAlert() const { return rsMessage; }
    const std::string& banKSerialNo() const { return banKSerialNo_; }
    int32_t restetButtonNum() const { return restetButtonNum_; }

protected:
    // Call once, and only on a page already owned by a shared_ptr, because it takes weak pointers
    // to the page itself.
    void setUp();

private:
    using AlertRelay = zkbank::AlertRelay<ZkBankBalancePageT<Kind>>;
    void _createBankBalanceView();
    void receiveBankAccounts(const std::shared_ptr<ZkNetEvent>& event);
    void receiveBalance(const std::shared_ptr<ZkNetEvent>& event);
    void receiveFlow(const std::shared_ptr<ZkNetEvent>& event);
    void showRetry(const std::string& message);
    void showHint();

    std::shared_ptr<pf::Label> _searchLabel, _amountLab;
    std::shared_ptr<typename Kind::Selector> _bankAccountView;
    std::shared_ptr<pf::AlertView> rsMessage;
    // The page must keep this, as the alert's weak hold alone would let the relay die and a press
    // on retry would go unheard.
    std::shared_ptr<AlertRelay> alertRelay_;
    // From the latest balance answer that carried no error; empty if that answer had no serial
    // number.
    std::string banKSerialNo_;
    // Retries left after a lookup without an amount; used only by kinds that take the retry from
    // the setting, and left at 0 for the others.
    int32_t restetButtonNum_ = 0;
};

// Builds the page first and calls setUp second, since shared_from_this works only once make_shared
// has returned. The nib variant ignores its argument and gives an empty frame. The class name is
// the macro argument turned into text, so renaming a class changes className() too.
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

// One page class for each instantiated kind; the source file registers the same names.
ZK_BANK_BALANCE_PAGE_(ZkBankBalancePage, ZkStockBankKind)
ZK_BANK_BALANCE_PAGE_(ZkMarginBankBalancePage, ZkMarginBankKind)
ZK_BANK_BALANCE_PAGE_(ZkFutureBankBalancePage, ZkFutureBankKind)

#undef ZK_BANK_BALANCE_PAGE_
