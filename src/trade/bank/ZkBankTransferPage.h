#pragma once

#include "trade/bank/ZkBankPageParts.h"
#include "trade/frame/ZkOrderOutcome.h"
#include "trade/frame/ZkTradeFuncPage.h"

// Moves money between the bank and the account of one counter: type 0 from the bank into the
// account, type 1 from the account to the bank. The page asks for the bank accounts at every
// display and shows the password rows that the chosen bank's rule asks for. One transfer is out at
// a time, and its end is told once, also after the page has gone; the passwords typed are sent
// once, over the trade connection, and never kept. Main thread only.
template <class Kind>
class ZkBankTransferPageT : public ZkBankPasswordPage,
                            public ZkTradeFuncPage,
                            public Kind::Delegate {
public:
    static constexpr int32_t kSenderBankAccounts = 1000;
    static constexpr int32_t kSenderTransfer = 1001;
    static constexpr double kContentWidth = 635;

    explicit ZkBankTransferPageT(int type);
    ~ZkBankTransferPageT() override;

    // The direction and the texts of the type (0 in, 1 out).
    // 0 bank to securities, 1 securities to bank; the function registry sets it.
    void setType(int32_t type) override;
    int type() const { return _type; }
    const std::string& transferDirection() const { return transferDirection_; }
    void setTransferDirection(const std::string& direction) { transferDirection_ = direction; }

    void componentDidDisplay() override;
    void componentDidDisappear() override;
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;
    // The registry's set-up after creation: the type from the parameters (see
    // zkbank::pageTypeOfParams); false when they give none.
    bool updateWithParams(const pf::Value::Dictionary& params) override;

    // Owner of the selector.
    void getBankAccout(const std::string& bankAccount) override;
    void resetZkKeyboard() override;
    // Text fields.
    bool textFieldShouldReturn(pf::TextField& textField) override;

    void _layout();
    void inputTypeRetureWhichPassWordToShow(int type);
    void setPasswordFlag(const std::string& rule);
    void _unlockSubmitButton();
    void _resetText();
    bool _invalidataInput();
    void sendBankAccountQueryRequest();
    void sendBankTransferRequest();
    static std::optional<std::string> _moneyTypeToMoneyName(const std::string& code) {
        return zkbank::moneyName(code);
    }

    // Read access for the frame and for tests.
    const std::shared_ptr<typename Kind::Selector>& bankAccountView() const {
        return _bankAccountView;
    }
    const std::shared_ptr<pf::TextField>& amountField() const { return _amountField; }
    const std::shared_ptr<pf::Button>& resetButton() const { return _resetButton; }
    bool transferInFlight() const { return desk_.pending(); }

protected:
    // Wires what needs the page's own owner; called once, right after creation.
    void setUp();

private:
    void _createBankTransferView();
    void receiveBankAccounts(const std::shared_ptr<ZkNetEvent>& event);
    // What a notice names a transfer by once the page is gone.
    std::string transferTitle(const std::string& amount) const;
    void focusFirstShownField();

    int _type = 1;
    std::string transferDirection_ = "2";
    std::shared_ptr<typename Kind::Selector> _bankAccountView;
    std::shared_ptr<pf::Label> _amountLabel;
    std::shared_ptr<pf::TextField> _amountField;
    std::shared_ptr<pf::Button> _resetButton;
    // The bank account query ended (answered, refused or lost) since the last display.
    bool ready_ = false;
    zkorder::OrderDesk desk_{Kind::kTransfer};
};

#define ZK_BANK_TRANSFER_PAGE_(Class, Kind)                                                      \
    class Class : public ZkBankTransferPageT<Kind> {                                             \
    public:                                                                                      \
        explicit Class(int type = 1) : ZkBankTransferPageT<Kind>(type) {}                        \
        std::string className() const override { return #Class; }                                \
        static std::shared_ptr<Class> initWithType(int type) {                                   \
            auto page = std::make_shared<Class>(type);                                           \
            page->setUp();                                                                       \
            return page;                                                                         \
        }                                                                                        \
        /* The frame is not used: a page made so moves money out of the account. */              \
        static std::shared_ptr<Class> initWithFrame(const pf::Rect&) { return initWithType(1); } \
        /* The registry's creator: a number, or a dictionary's "type", gives the type;           \
           without one the page moves money out. */                                              \
        static std::shared_ptr<Class> initWithNibName_bundle(const pf::Value& param);            \
    };

ZK_BANK_TRANSFER_PAGE_(ZkBankTransferPage, ZkStockBankKind)
ZK_BANK_TRANSFER_PAGE_(ZkMarginBankTransferPage, ZkMarginBankKind)
ZK_BANK_TRANSFER_PAGE_(ZkFutureBankTransferPage, ZkFutureBankKind)

#undef ZK_BANK_TRANSFER_PAGE_
