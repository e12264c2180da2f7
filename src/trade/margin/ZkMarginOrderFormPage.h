#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "trade/frame/ZkOrderOutcome.h"
#include "trade/margin/ZkKeyTitleObject.h"
#include "trade/stock/ZkStockEntrustPage.h"

class ZkMarginEntrustPacket;
class ZkStockBasicInfo;

// The form shared by the credit orders that open a debt (financing buy, short sell) and those
// that settle one (sell to repay, buy to return): a shareholder account, a security, a price type
// of the security's market, a price and a quantity, confirmed in one alert and sent as one credit
// order (704). It keeps the stock order page's widgets, keypad, quote panel and search drop-down,
// with input rules, checks and requests of its own. Prices are handled in thousandths and
// quantities in whole shares. Every credit order ends as an order does: an accepted one is told
// in the page's own alert, clears the form and asks the tables again; a refused one leaves the
// form for a corrected order; one of unknown outcome clears the form and asks the tables. Main
// thread only.
class ZkMarginOrderFormPage : public ZkStockEntrustPage {
public:
    // Sender ids of the form's requests.
    static constexpr int32_t kSenderField = 1000;
    static constexpr int32_t kSenderAccounts = 1003;
    static constexpr int32_t kSenderAvailableBuy = 1004;
    static constexpr int32_t kSenderAvailableSell = 1005;
    static constexpr int32_t kSenderAvailableBuySilent = 1006;
    static constexpr int32_t kSenderAvailableSellSilent = 1007;
    static constexpr int32_t kSenderOrder = 1008;

    static constexpr int kTagOrderConfirm = 2000;
    static constexpr int kTagOrderDone = 2001;

    static constexpr const char* kMarketPrice = "市价";
    static constexpr const char* kTextCodeEmpty = "代码不能为空！";
    static constexpr const char* kTextPriceOrVolumeEmpty = "价格或数量不能为空，请确认并重新输入！";
    static constexpr const char* kTextPriceIllegal = "价格中包含非法字符，请重新输入!";
    static constexpr const char* kTextVolumeIllegal = "委托数量中包含非法字符，请重新输入!！";
    static constexpr const char* kTextOtherMarketAccount =
        "所选股东账号与证券所属市场不符，请重新选择股东账号";
    static constexpr const char* kTextNoAccount = "没有该市场的股东账号，无法委托";

    // A credit order as the desk ends it: an order's table, in an order's words.
    static constexpr zkorder::Business kCreditOrder{};

    explicit ZkMarginOrderFormPage(const pf::Rect& frame = {});

    // The business: 6 financing (financing buy, sell to repay) or 7 lending (short sell, buy to
    // return); the side: 0 buy, 1 sell.
    void setType(int32_t type) override { _creditType = type; }
    int32_t creditType() const { return _creditType; }
    void setDirection(int32_t direction);
    int32_t direction() const { return _direction; }
    void setEntrustType(int32_t) override {}
    void setEntrustInfo(const std::shared_ptr<ZkEntrustInfo>&) override {}

    void componentDidDisplay() override;
    void componentDidDisappear() override;
    // The opening requests of each display.
    void sendRequest() override;

    // --- The form -----------------------------------------------------------------------------

    const std::shared_ptr<ZkStockBasicInfo>& basicInfo() const { return _basicInfo; }
    void setBasicInfo_withDataRequst(const std::shared_ptr<ZkStockBasicInfo>& info, bool request);
    const std::vector<std::shared_ptr<ZkStockAccountModel>>& accountArray() const {
        return _accountArray;
    }
    const std::shared_ptr<ZkStockAccountModel>& accountModel() const { return _accountModel; }
    const std::vector<std::shared_ptr<ZkKeyTitleObject>>& optionArray() const {
        return _optionArray;
    }
    int optionIndex() const { return _optionIndex; }
    const std::shared_ptr<pf::TextField>& optionField() const { return _optionField; }
    const std::shared_ptr<ZkDataPicker>& pickerView() const { return _accountPicker; }
    bool autoFillPrice() const { return _autoFillPrice; }
    bool autoReqVolume() const { return _autoReqVolume; }
    int32_t lastErrorID() const { return _lastErrorID; }
    // The quantity the counter allows for the business, in shares.
    int64_t availableShares() const { return _availableShares; }
    // Whether an order of the page is out, unanswered.
    bool orderUnderWay() const { return desk_.pending(); }
    // The business as the user names it ("融资买入").
    std::string businessName() const override;

    void createSHOption();
    void createSZOption();
    void createNormalOption();
    void resetValues();
    void resignAllFieldResponder();
    bool checkPriceValid();
    bool checkVolumeValid();
    void setPriceColor();
    void setVolumeColor();
    void showAccountSelector();
    void showOptionSelector();

    // --- Controls and callbacks -------------------------------------------------------------

    void confirmPressed() override { confirmButtonPressed(); }
    void _resetButtonPressed() override { resetButtonPressed(); }
    void updatePressed(pf::Control*) override { refreshButtonPressed(); }
    void priceAdjustPressed(pf::Control& button) override;
    void avlVolumeAdjustPressed(pf::Control& button) override { volumeButtonPressed(button); }
    void _showAccountPickerView() override { showAccountSelector(); }
    virtual void confirmButtonPressed();
    virtual void resetButtonPressed();
    void refreshButtonPressed();
    void volumeButtonPressed(pf::Control& button);

    bool textField_shouldChangeCharactersInRange_replacementString(
        pf::TextField& field, pf::Range range, const std::string& string) override;
    bool textFieldShouldBeginEditing(pf::TextField& field) override;
    void textFieldDidEndEditing(pf::TextField& field) override;
    bool textFieldShouldReturn(pf::TextField& field) override;
    void textChangedOfTextField(pf::TextField& field) override;
    void keyVolPressed(const std::string& key) override;
    void keyDelPressed() override;
    void keyEnterPressed() override;
    void priceChange(const std::string& price) override;
    void searchResultRecievedWithArray(const Results& results) override;
    void userSelectedRowWithInfo(const std::shared_ptr<ZkSearchCodeInfo>& info) override;
    void dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) override;
    void buttonClickedWithRow_atRow_keyValues(
        ZkTradeCommonTableView& table, int32_t row,
        const std::array<ZkTableRowColumns, 2>& maps) override;
    void willPresentAlertView(pf::AlertView& alert) override;
    void alertView_clickedButtonAtIndex(pf::AlertView& alert, int buttonIndex) override;

    // --- Requests ---------------------------------------------------------------------------

    void sendFieldRequest();
    void sendStockAccountRequest();
    void sendAvailableRequest(bool flag) override = 0;
    void sendEntrustRequest() override;
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    // The price as the requests carry it: the text with the limit order, "1" with a market-price
    // type.
    std::string requestPriceText() const;
    // Whether a market-price type is chosen.
    bool marketPriceChosen() const { return _optionIndex != 0; }

    // Exact readings of the form's numbers: a price text in thousandths (none when it is no
    // decimal number), and the leading whole number of a text.
    static std::optional<int64_t> thousandthsOf(const std::string& text);
    static int64_t leadingWhole(const std::string& text);
    // A price in thousandths written with the decimals.
    static std::string priceText(int64_t thousandths, int decimals);

protected:
    // Builds the form's own rows over the stock page's widgets.
    void buildForm();
    // The form's rows, top to bottom.
    struct FormRow {
        enum class Kind { Field, Steps, Available, Fractions };
        std::shared_ptr<pf::View> hint;
        std::shared_ptr<pf::View> control;
        Kind kind = Kind::Field;
        std::shared_ptr<pf::Button> dropDown;  // a drop-down button inside the control
    };
    virtual std::vector<FormRow> formRows() const;
    void setBottomMiddleFrame(const pf::Rect& frame) override;
    // A drop-down arrow added to the parent (a field, or the form itself); a tap runs the action
    // while the page lives.
    std::shared_ptr<pf::Button> makeDropDown(pf::View& parent, std::function<void()> action);
    void popPicker(int pickerType, const std::string& caption,
                   const std::vector<std::string>& entries, int index,
                   const std::string& placeholder, const std::shared_ptr<pf::Button>& button);

    // What a page adds to the pattern.
    bool isBuyForm() const override { return false; }
    bool isSellForm() const override { return false; }
    void _reset() override {}
    void _resetAll() override { resetValues(); }
    virtual void refreshTables() = 0;
    virtual bool volumeFits(int64_t volume) const = 0;
    // The confirmation's line of the kind, for an order naming the contract (or none).
    virtual std::string confirmationKindLine(const std::optional<std::string>&) const { return {}; }
    // The serial_no of the order; none leaves the column out.
    virtual std::optional<std::string> orderSerialNo() const { return std::nullopt; }
    // Why the form cannot be confirmed as its kind stands; empty when it can.
    virtual std::string kindRefusal() const { return {}; }
    virtual std::string availableSellErrorText() const {
        return "无此股票持仓，或\n系统暂不支持交易";
    }
    // The refusal text of a buyable answer without error_info.
    virtual std::string buyableRefusalText() const { return "无法交易该股票"; }
    // Whether the sell-side amount answer shows its refusal.
    virtual bool sellAnswerShowsRefusal() const { return false; }
    virtual void securityRequested() {}
    // A security was made the form's, after its requests went out.
    using ZkStockEntrustPage::securityTaken;
    virtual void securityTaken() {}
    // Answers of the page's own sender ids.
    virtual void pageResponse(int32_t sender, const std::shared_ptr<ZkNetEvent>& event);
    virtual void pageResponseFailed(int32_t, const std::shared_ptr<ZkNetEvent>&) {}
    virtual void pickerChose(int pickerType, int position, const ZkChoiceItem& item);
    virtual bool pickerField(pf::TextField& field);

    void responseForField(const std::shared_ptr<ZkNetEvent>& event);
    void responseForStockAccount(const std::shared_ptr<ZkNetEvent>& event);
    virtual void responseForAvailableBuy(const std::shared_ptr<ZkNetEvent>& event, bool showError);
    virtual void responseForAvailableSell(const std::shared_ptr<ZkNetEvent>& event, bool showError);
    // The text of a failed amount query shown with its errors, when the counter gave none.
    virtual std::string availableFailureText(int32_t sender) const;
    void updateCodeForSearchInfo(const ZkSearchCodeInfo& info);
    void assignSpecifiedItem();
    // The account, the amount and the quote requests of a security just taken.
    void requestForSecurity(bool sameSecurity);
    void setOptions(std::vector<std::shared_ptr<ZkKeyTitleObject>> options, bool normal);

    // Sends a request under the sender id; only the latest request of an id is answered.
    bool sendForm(const std::shared_ptr<ZkNetEvent>& event, int32_t senderId);
    // The buyable query (702) of the form.
    void sendBuyableQuery(bool flag, bool withEntrustType);
    // The exchange type the amount queries carry.
    std::string queryExchangeType() const;
    // The account column of the amount queries: the account field's account, else the session's
    // on the security's exchange.
    std::optional<std::string> queryStockAccount() const;
    std::string securityExchangeType() const;
    int decimalsForPrice() const;
    int64_t handOfSecurity() const;
    void showAvailable(int64_t shares);

    int32_t _creditType = 6;
    int32_t _direction = 0;
    std::shared_ptr<ZkStockBasicInfo> _basicInfo;
    std::vector<std::shared_ptr<ZkStockAccountModel>> _accountArray;
    int _accountIndex = 0;
    std::shared_ptr<ZkStockAccountModel> _accountModel;
    std::vector<std::shared_ptr<ZkKeyTitleObject>> _optionArray;
    int _optionIndex = 0;
    bool _autoFillPrice = true;
    bool _autoReqVolume = false;
    int _pickerType = 0;
    int64_t _availableShares = 0;
    std::shared_ptr<pf::Label> _optionHint;
    std::shared_ptr<pf::TextField> _optionField;
    std::shared_ptr<pf::Button> _optionButton;
    bool codeHandling_ = true;

    // What the user confirmed in the alert: the order goes for exactly this, whatever the form
    // holds when the alert is answered.
    struct Confirmed {
        std::string code;
        int32_t codeType = 0;
        std::string price;
        std::string prop;
        std::string amount;
        std::optional<std::string> serialNo;
        // The account the order goes with (no number: none of the market) and its market.
        std::string stockAccount;
        std::string accountExchange;
        std::string seatNo;
        std::string market;
    };
    std::optional<Confirmed> confirmed_;

    // Starts the confirmation of an order of the security the form took: none when the code field
    // names another security, or one still being looked up, which is then said. The account is
    // the one the order goes with: the chosen one once a search named the market, else the
    // session's on the security's market.
    std::optional<Confirmed> confirmationOfSecurity();
    // Adds the security of a sent order to My Stocks unless they hold it.
    static void addToMyStocks(const Confirmed& order);
    // Sends the confirmed order on the desk, which ends it by the credit order's table.
    void sendOrder(const std::shared_ptr<ZkNetEvent>& event, const Confirmed& order);
    // The accepted order's alert, with its number when the counter gave one.
    void tellOrderAccepted(const zkorder::Outcome& outcome) override;

    // The account line of the confirmation: the account field's text as the user reads it, or the
    // order's own account number when the field names another.
    std::string confirmedAccountText(const Confirmed& order) const;

private:
    struct Awaited {
        int32_t eventId;
        int32_t senderId;
    };
    std::map<int32_t, Awaited> formAwaited_;
};
