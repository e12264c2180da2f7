#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/ZkViewPage.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "quote/ZkSearchCodeInfo.h"
#include "trade/frame/ZkOrderOutcome.h"
#include "trade/frame/ZkStockTradeInfoView.h"
#include "trade/frame/ZkStockTradeInfoViewCtrller.h"
#include "trade/frame/ZkTradeCommonTableView.h"
#include "trade/frame/ZkTradeFuncPage.h"
#include "trade/stock/ZkAgreementDisplayView.h"
#include "trade/stock/ZkSplitSellPlan.h"
#include "widgets/ZkDataPicker.h"
#include "widgets/ZkTradeQwertyKeyBoardView.h"
#include "widgets/ZkTradeSearchView.h"

class ZkEntrustInfo;
class ZkTradePacket;
class ZkNetEvent;
class ZkSearchCodeInfo;
class ZkStockAccountModel;

// The limit-price order page of the ordinary securities account: a shareholder account, a code,
// a price and a quantity, bought or sold in one direction per page. Its requests, the order path
// after the confirmation and the split of a sell over the trading seats live here too. Every
// answer is taken only for the request it answers: answers of an earlier request of the same
// kind, and all answers about a security the form has left, are dropped. One order at a time:
// each goes only after the "确定" of its own confirmation, and a further one waits until the
// counter has answered it. The order packets go through the page's order desk, with a listener
// of their own, so that an order still out when the page leaves is told all the same. A single
// order ends by its business's table; a sell split over the seats (ZkSplitSellPlan) goes on
// part by part and tells its end of all its parts. Main thread only.
class ZkStockEntrustPage : public ZkViewPage,
                           public ZkTradeFuncPage,
                           public pf::TextFieldDelegate,
                           public ZkTradeQwertyKeyboardDelegate,
                           public ZkStockTradeInfoDelegate,
                           public ZkDataPickerDelegate,
                           public ZkTradeSearchDelegate,
                           public TableRowOnClickDelegate,
                           public ZkAgreementDisplayViewDelegate {
public:
    static constexpr const char* kClassName = "ZkStockEntrustPage";

    // Sender ids of the page's requests.
    static constexpr int32_t kSenderAccount = 1003;
    static constexpr int32_t kSenderBuyable = 1004;
    static constexpr int32_t kSenderSellable = 1005;
    static constexpr int32_t kSenderBuyableSilent = 1006;
    static constexpr int32_t kSenderSellableSilent = 1007;
    static constexpr int32_t kSenderEntrust = 1008;
    static constexpr int32_t kSenderCodeLookup = 1009;
    static constexpr int32_t kSenderPrice = 1010;
    static constexpr int32_t kSenderDelistSign = 1011;
    static constexpr int32_t kSenderRiskSign = 1012;
    static constexpr int32_t kSenderSeatsSilent = 1013;
    static constexpr int32_t kSenderSeats = 1014;

    // Alert tags.
    static constexpr int kTagConfirm = 1;
    static constexpr int kTagSuitability = 100;
    static constexpr int kTagDelist = 101;
    static constexpr int kTagRisk = 103;

    static constexpr const char* kFuncSuitability = "1-21-4-27";
    static constexpr const char* kFuncDelist = "1-27";
    static constexpr const char* kKeyMoreSeat = "trade_more_seat";
    static constexpr const char* kKeyEnableDelist = "trade_enable_delist";

    static constexpr const char* kTextNoCode = "请输入代码!";
    static constexpr const char* kTextNoPrice = "请输入委托价格!";
    static constexpr const char* kTextBadPrice = "委托价格中包含非法字符，请重新输入";
    static constexpr const char* kTextZeroPrice = "委托价格不能为0或空，请确认并重新输入";
    static constexpr const char* kTextNoVolume = "请输委托数量!";
    static constexpr const char* kTextBadVolume = "委托数量中包含非法字符，请重新输入";
    static constexpr const char* kTextZeroVolume = "委托数量不能为0或空，请确认并重新输入";
    // The alert of a check message on the pages that show their own (no message box).
    static constexpr const char* kCheckTitle = "提示信息";
    static constexpr const char* kCheckButton = "确认";
    static constexpr const char* kTextShortSell = "可卖数量不足，请确认并重新输入！";
    static constexpr const char* kTextSplitNote =
        "您的证券托管在我司多个不同的交易单元，系统将拆分为多笔委托进行交易。";
    static constexpr const char* kTextNoSuchCode = "无此证券代码";
    static constexpr const char* kTextCannotBuy = "无法买入该股票";
    static constexpr const char* kTextSubmitted = "交易委托请求已提交";
    static constexpr const char* kTextSignFailed = "签署风险协议过程中发生错误";
    static constexpr const char* kTextDelistForbidden = "该股票为退市版块，不允许交易！";
    static constexpr const char* kTextBusy = zkorder::kTextBusy;

    // The stock order as the desk ends it: an order's table, told in the stock order's words.
    static constexpr zkorder::Business kStockOrder{
        .texts = {.submitted = kTextSubmitted, .submittedNo = "交易委托请求已提交,委托编号："}};

    // initWithFrame: builds the panes, the form, the keypad and the picker. A page of another
    // business gives its own, which its orders are ended by (a constant).
    explicit ZkStockEntrustPage(const pf::Rect& frame = {},
                                const zkorder::Business& business = kStockOrder);
    ~ZkStockEntrustPage() override;
    static std::shared_ptr<ZkStockEntrustPage> initWithFrame(const pf::Rect& frame);
    // The registry's creator.
    static std::shared_ptr<pf::Object> createPage(const pf::Value& param);

    std::string className() const override { return kClassName; }

    // Lays out the panes at their fixed frames, whatever the size.
    void setFrame(const pf::Rect& frame) override;

    // 0 or 2 buy, 1 or 3 sell; anything else leaves the page as it is.
    void setEntrustType(int32_t type) override;
    // A quick order from a quote page: its code is looked up, its price kept when above 0.
    void setEntrustInfo(const std::shared_ptr<ZkEntrustInfo>& info) override;

    void componentDidDisplay() override;
    void componentDidDisappear() override;

    const std::string& exchangeType() const { return _exchangeType; }
    void setExchangeType(std::string type) { _exchangeType = std::move(type); }
    const std::string& eligRiskMatchFlag() const { return eligRiskMatchFlag_; }
    const std::string& stockPlate() const { return stockPlate_; }
    const std::string& delistDate() const { return delistDate_; }
    const std::string& warningInfo() const { return warningInfo_; }
    std::weak_ptr<ZkStockTradeInfoViewCtrllerDelegate> delegate() const { return _delegate; }
    void setDelegate(std::weak_ptr<ZkStockTradeInfoViewCtrllerDelegate> d) {
        _delegate = std::move(d);
    }

    // --- Callbacks ------------------------------------------------------------------------------

    bool textField_shouldChangeCharactersInRange_replacementString(
        pf::TextField& field, pf::Range range, const std::string& string) override;
    bool textFieldShouldBeginEditing(pf::TextField& field) override;
    bool textFieldShouldEndEditing(pf::TextField& field) override;
    bool textFieldShouldClear(pf::TextField& field) override;
    void textFieldDidBeginEditing(pf::TextField& field) override;
    void textFieldDidEndEditing(pf::TextField& field) override;
    virtual void textChangedOfTextField(pf::TextField& field);

    void keyVolPressed(const std::string& text) override;
    void keyDelPressed() override;
    void keyEnterPressed() override;
    void priceChange(const std::string& price) override;
    void searchResultRecievedWithArray(const Results& results) override;
    void userSelectedRowWithInfo(const std::shared_ptr<ZkSearchCodeInfo>& info) override;
    void dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) override;
    // A tapped position row (titles to texts, columns to texts) fills the form.
    void buttonClickedWithRow_atRow_keyValues(
        ZkTradeCommonTableView& table, int32_t row,
        const std::array<ZkTableRowColumns, 2>& maps) override;

    virtual void priceAdjustPressed(pf::Control& button);
    virtual void avlVolumeAdjustPressed(pf::Control& button);
    virtual void updatePressed(pf::Control* button);
    virtual void confirmPressed();
    virtual void _resetButtonPressed();
    virtual void _showAccountPickerView();

    // The page's alerts report here (through alertDelegate_).
    virtual void willPresentAlertView(pf::AlertView& alert);
    virtual void alertView_clickedButtonAtIndex(pf::AlertView& alert, int buttonIndex);

    // --- Requests and answers -------------------------------------------------------------------

    virtual void sendAccountRequest();
    void searchStockCodeInfoEx(const std::string& code);
    void stockQuoteWithCode_AndCodeType(const std::string& code, int16_t type);
    virtual void sendAvailableRequest(bool report);
    virtual void sendAvailableBuyRequest(bool report);
    void sendAvailableSellRequest(bool report);
    void sendAvailableSellRequestFor403(bool report);
    virtual void sendEntrustRequest();
    void sendDelistingSubscribe();
    void sendSecuRiskSubscribe();
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    // The agreement step of a special-board buy (tag 101 delisting board, 103 risk-warning
    // board): "确认" on the agreement signs it, and only a signed answer lets the order go.
    void _displayAgreementWithTag(int tag);
    void onButtonConfirm(ZkAgreementDisplayView& view) override;
    void onButtonCancel(ZkAgreementDisplayView& view) override;

    // --- Read by the tests and the subclasses ---------------------------------------------------

    int32_t type() const { return _type; }
    const std::shared_ptr<pf::TextField>& accountField() const { return _accountField; }
    const std::shared_ptr<pf::TextField>& codeField() const { return _codeField; }
    const std::shared_ptr<pf::TextField>& priceField() const { return _priceField; }
    const std::shared_ptr<pf::TextField>& volumeField() const { return _volumeField; }
    const std::shared_ptr<pf::Label>& nameLabel() const { return _nameLabel; }
    const std::shared_ptr<pf::Label>& availableHint() const { return _availableHint; }
    const std::shared_ptr<pf::Label>& availableLabel() const { return _availableLabel; }
    const std::shared_ptr<pf::Button>& confirmButton() const { return _confirmButton; }
    const std::shared_ptr<pf::Button>& resetButton() const { return _resetButton; }
    const std::shared_ptr<pf::Button>& refreshButton() const { return _buttonRefresh; }
    std::shared_ptr<pf::Button> fractionButton(int tag) const;
    std::shared_ptr<pf::Button> priceStepButton(int tag) const;
    const std::shared_ptr<ZkTradeQwertyKeyBoardView>& keyboardView() const { return _keyboardView; }
    const std::shared_ptr<ZkTradeSearchView>& searchView() const { return _searchView; }
    const std::shared_ptr<ZkStockTradeInfoViewCtrller>& tradeInfoCtrller() const {
        return _tradeInfoCtrller;
    }
    const std::shared_ptr<ZkDataPicker>& accountPicker() const { return _accountPicker; }
    const std::shared_ptr<ZkTradeCommonTableView>& positionTableView() const {
        return _positionTableView;
    }
    const std::shared_ptr<pf::ScrollView>& formView() const { return _bottomMiddleView; }
    const ZkSearchCodeInfo& stockInfo() const { return *_stockInfo; }
    int32_t upLimitPrice() const { return _upLimitPrice; }
    int32_t downLimitPrice() const { return _downLimitPrice; }
    int32_t hand() const { return _hand; }
    int64_t availableVolume() const { return _availableVolume; }
    // The shares of the sell on its way not sent yet.
    int64_t remainVolume() const { return plan_.remaining(); }
    // From the "确定" of a confirmation until the order's last answer (or its end otherwise); an
    // order out when the page left keeps it until it ends.
    bool orderUnderWay() const { return orderUnderWay_ || desk_.pending(); }
    const std::vector<std::shared_ptr<ZkStockAccountModel>>& seatNoModelArray() const {
        return _seatNoModelArray;
    }
    // A line per part of the sell on its way, and the numbers the counter gave its parts.
    const std::vector<std::string>& alertArray() const { return plan_.resultLines(); }
    const std::vector<std::string>& entrustArray() const { return plan_.entrustNumbers(); }
    // The field the keypad writes into; none before any has the focus.
    pf::TextField* editingField() const { return _focusField; }
    bool priceWarned() const { return _priceWarned; }

    // The form checks, the price-limit test and the confirmation.
    virtual bool _generateCheck();
    // Shows a check message in the page's own alert while the page is in a window.
    void _generateMessageBox(const std::string& message);
    virtual bool checkPriceInput();
    static bool _isNumber(const std::string& text);
    virtual void _submit();

protected:
    // The counter requests of the page. The stock counter's packets here; a page of another
    // counter makes its own packets of the same functions and columns.
    enum class CounterRequest { Buyable, Sellable, Seats, Order, DelistSign, RiskSign };
    // A new request packet of the kind, stamped with the logged-in account.
    virtual std::shared_ptr<ZkTradePacket> newCounterPacket(CounterRequest request) const;
    // The shareholder-account request, and the taking of its answer into the session.
    virtual std::shared_ptr<ZkNetEvent> accountRequestEvent() const;
    virtual void storeAccountAnswer(const std::shared_ptr<ZkNetEvent>& event);
    // The query of the positions table on top.
    virtual pf::Value::Dictionary positionTableParams() const;
    // The sender id that a request of the page's role (one of the kSender ids) carries.
    virtual int32_t wireSenderId(int32_t role) const { return role; }
    // Whether the last part of a split sell names the seat that holds its shares too.
    virtual bool namesSeatOfEveryPart() const { return false; }

    // Builds the page; initWithFrame calls it once the page is owned.
    void build();
    void applyDirection();
    template <class T>
    std::weak_ptr<T> weakAs();
    void initTopView();
    void initBottomLeftView();
    void initBottomMiddleView();
    void initBottomRightView();
    void _initAccountPicker();
    void initVariable();
    void _layoutItems();
    virtual void setTopFrame(const pf::Rect& frame);
    void setBottomLeftFrame(const pf::Rect& frame);
    virtual void setBottomMiddleFrame(const pf::Rect& frame);
    void setBottomRightFrame(const pf::Rect& frame);

    void updateCodeForSearchInfo(const ZkSearchCodeInfo& info);
    virtual void _reset();
    virtual void _resetAll();
    virtual void _refresh();
    virtual void _finallyEntrust();
    void _refillAccountPicker();
    // The picker from the session's accounts when it has them, else a request for them.
    void _showSessionAccounts();
    virtual std::shared_ptr<ZkChoiceGroup> _getStockAccount();
    // Every session account as a choice; the field takes the first one when backToFirst or empty.
    std::shared_ptr<ZkChoiceGroup> sessionAccountGroup(bool backToFirst);
    void _setPickerFocus(const std::string& text);
    virtual void _showSuitabilityPrompt();
    // The suitability alert, for an expired (tested) or a missing assessment.
    void showSuitabilityAlert(bool tested);

    // What the market-price page changes of the pattern.
    virtual bool isBuyForm() const { return _type == 0; }
    virtual bool isSellForm() const { return _type == 1; }
    virtual std::string entrustPropText() const { return "0"; }
    virtual std::string orderPriceText() const { return _priceField->text(); }
    virtual std::shared_ptr<pf::TextField> fieldAfterCode() const { return _priceField; }
    virtual bool wantsQuotePrice() const { return _reqPrice; }
    // Whether a looked-up security goes on to its price and amount requests.
    virtual bool ordersOnLookup() const { return isBuyForm() || isSellForm(); }
    // The quote field whose price the form takes first (0: none before the latest price), and
    // the fields the price request asks.
    virtual int32_t quotePriceField() const;
    virtual std::vector<int32_t> quoteFieldIds() const;
    // The lot a fraction of the available amount is rounded down to (1: none).
    virtual uint32_t fractionLot() const { return isBuyForm() ? 100 : 1; }
    // A security was taken, before its amount is asked.
    virtual void securityTaken(const std::string& /*exchangeType*/) {}
    // Whether the form is cleared as soon as the order goes, rather than at its end; the later
    // packets of a split sell go for what was confirmed all the same.
    virtual bool clearsFormOnSend() const { return false; }
    // The confirm_flag column of the order; none leaves it out.
    virtual std::optional<std::string> confirmFlagText() const;
    // The entrust_price column of the sellable amount; none leaves it out.
    virtual std::optional<std::string> sellAmountPriceText() const;
    // Whether the sellable amount is asked only for a typed code.
    virtual bool sellableNeedsCode() const { return false; }
    // Whether "刷新" on a sell form asks the per-seat positions rather than the sellable amount.
    virtual bool refreshAsksSeats() const { return false; }
    // A failed form check: its message, shown to the user.
    virtual void checkFailed(const std::string& message);
    // The texts of the quantity checks: not a number, and zero.
    struct VolumeCheckTexts {
        const char* illegal;
        const char* zero;
    };
    virtual VolumeCheckTexts volumeCheckTexts() const { return {kTextBadVolume, kTextZeroVolume}; }
    struct OrderTicket;
    // The confirmation's text before the seat note: what the ticket will send.
    virtual std::string confirmationText(const OrderTicket& ticket, const std::string& direction,
                                         const std::string& warning) const;
    virtual std::string directionText() const;
    // Whether a sell larger than the available amount is stopped at the confirmation.
    virtual bool sellExceedsAvailable(double quantity) const;
    // The business as a notice names an order once its page is gone ("买入").
    virtual std::string businessName() const;
    // What the notice of the order out names once the page is gone: the business, the security
    // and the quantity, and for a split sell its placed parts, the part out and what is not sent.
    // A split's part of unknown outcome is told under it on a shown page too.
    std::string orderTitle() const;
    // Held weakly by widget actions, so that an action outliving the page does nothing.
    std::weak_ptr<ZkStockEntrustPage*> aliveToken() const { return alive_; }
    // The delegate of the page's own alerts, which reports to the page while it lives.
    std::weak_ptr<pf::AlertViewDelegate> alertRelay() const { return alertDelegate_; }
    // The variants' confirmation alert: large title, message lines left-aligned in from the edge.
    static void styleVariantConfirmAlert(pf::AlertView& alert);

    // The form of the variants with one row of their own under the name (the market page's order
    // type, the warrant page's funds) and no price row: rows, fractions and buttons.
    void layOutExtraRowForm(const pf::Rect& frame, const std::shared_ptr<pf::Label>& extraHint,
                            const std::shared_ptr<pf::View>& extraField);
    // Takes a looked-up security into the form: its record, its name, and the shareholder account
    // of its exchange.
    void takeLookedUpSecurity(const ZkSearchCodeInfo& info);

    void responseForAccount(const std::shared_ptr<ZkNetEvent>& event);
    void responseForAvailableBuy(const std::shared_ptr<ZkNetEvent>& event, bool report);
    void responseForAvailableSell(const std::shared_ptr<ZkNetEvent>& event);
    void responseForAvailableSellFor403(const std::shared_ptr<ZkNetEvent>& event);
    void reponseForSearchStockCodeEx(const std::shared_ptr<ZkNetEvent>& event);
    void responseForPriceRequest(const std::shared_ptr<ZkNetEvent>& event);
    void responseForDelistingSubscribe(const std::shared_ptr<ZkNetEvent>& event);
    void responseForSecuRiskSubscribe(const std::shared_ptr<ZkNetEvent>& event);

    std::shared_ptr<pf::Label> _generateHintLabel(const std::string& text);
    std::shared_ptr<pf::TextField> _generateTextField(const std::string& placeholder);
    std::shared_ptr<pf::Button> _generatePriceButton(int tag, const std::string& title,
                                                     const std::string& image);

    // Gives the field the focus (and the keypad), as a tap would.
    void focus(const std::shared_ptr<pf::TextField>& field);
    // Scrolls the form so that the field is in sight, the quantity with its fraction buttons.
    void showInForm(const pf::TextField& field);
    // A tapped row of the positions table: its code on the form, which is cleared and looks the
    // code up; false for a row of any other table.
    bool takeTappedPosition(const ZkTradeCommonTableView& table,
                            const std::array<ZkTableRowColumns, 2>& maps);
    // The price row: its caption, its field and the six price steps.
    std::vector<std::shared_ptr<pf::View>> priceRowViews() const;
    // Sends a counter or access request under the sender id; the page waits for its answer.
    bool sendWithSender(const std::shared_ptr<ZkNetEvent>& event, int32_t senderId);
    // Forgets the answers still awaited for the security on the form.
    void dropSecurityAnswers();
    // The sender id of the awaited request the answer is for, which is then no longer awaited;
    // none for a stale answer.
    std::optional<int32_t> takeAwaited(const ZkNetEvent& event);
    // The variants' query of the account's funds, outside the awaited requests: *eventId holds
    // its event until the answer (0 when it was not sent); the event keeps its own sender id
    // when none is given.
    void sendFundsQuery(int32_t* eventId, std::optional<int32_t> senderId);
    // The sender id of an answer: fundsSender for the funds query's (*fundsEventId then 0), else
    // the awaited request's; none for a stale answer.
    std::optional<int32_t> senderOfAnswer(const ZkNetEvent& event, int32_t* fundsEventId,
                                          int32_t fundsSender);
    // The funds of the query's answer in the label, two decimals; the counter's text for a
    // refusal.
    static void showFundsOfAnswer(const ZkNetEvent& event, pf::Label& label);
    // The account column of the requests: the account field's account, else the session's
    // account on the security's exchange (empty when none).
    std::optional<std::string> stockAccountOfForm() const;
    // The same for a security of the exchange type.
    std::optional<std::string> stockAccountOfForm(const std::string& exchangeType) const;
    std::string amountExchangeType() const;
    int16_t decimalsOfSecurity() const;
    // The order on its way is over: its ticket and its plan go, and another may start.
    void finishOrder();
    std::string ownSeat(const std::string& account) const;

    // What the user confirmed: every packet of the order goes for it, whatever the form shows
    // meanwhile.
    struct OrderTicket {
        std::string account;
        std::string exchangeType;
        std::string code;
        std::string price;
        std::string prop;
        // As typed; a split sell divides its whole shares.
        std::string quantity;
        // The seats that hold the security, in the order of the positions answer: a sell over
        // them is planned from these.
        std::vector<std::shared_ptr<ZkStockAccountModel>> seats;
        std::string name;
        std::string eligRiskMatchFlag;
        int64_t shares = 0;
    };
    OrderTicket _ticket;
    // The ticket of the form as it stands: the taken security names it only while the code
    // field still shows that security's code.
    OrderTicket ticketOfForm() const;
    // Shows the confirmation of the ticket ("确定" and "取消", tag 1); its "确定" starts that order
    // and no other. A confirmation shown before it no longer counts. False, with the reason
    // shown, while an order is under way.
    bool confirmOrder(OrderTicket ticket, const std::string& message);
    // Tells the user that an order is under way, which then refuses another one.
    bool busyWithOrder() const;
    // Sends one order through the desk (its own listener), ended by the business's table: at
    // each end the quantity, the form and the lists as the table says, and the order on its way
    // finished; the title names it once the page is gone. False when it could not go, its end
    // then told already.
    bool sendSingleOrder(const std::shared_ptr<ZkNetEvent>& event, const std::string& title);
    // Tells a single order the counter took: the stock order names its number as a split lists
    // its numbers, each followed by a space. A page of a business with an answer of its own
    // tells it in that business's words.
    virtual void tellOrderAccepted(const zkorder::Outcome& outcome);

    // The page's orders on the wire, one at a time.
    zkorder::OrderDesk desk_;

    int32_t _type = 0;
    std::shared_ptr<pf::ScrollView> _bottomMiddleView;
    std::shared_ptr<pf::ImageView> _bottomMiddleBackgroundView;
    std::shared_ptr<pf::Label> _accountHint;
    std::shared_ptr<pf::TextField> _accountField;
    std::shared_ptr<pf::Button> _accountButton;
    std::shared_ptr<pf::Label> _codeHint;
    std::shared_ptr<pf::TextField> _codeField;
    std::shared_ptr<pf::Label> _nameHint;
    std::shared_ptr<pf::Label> _nameLabel;
    std::shared_ptr<pf::Label> _priceHint;
    std::shared_ptr<pf::TextField> _priceField;
    std::shared_ptr<pf::Label> _availableHint;
    std::shared_ptr<pf::Label> _availableLabel;
    std::shared_ptr<pf::Label> _volumeHint;
    std::shared_ptr<pf::TextField> _volumeField;
    std::shared_ptr<pf::Button> _confirmButton;
    std::shared_ptr<pf::Button> _resetButton;
    std::shared_ptr<pf::Button> _buttonRefresh;
    std::shared_ptr<pf::Button> _button1_2;
    std::shared_ptr<pf::Button> _button1_3;
    std::shared_ptr<pf::Button> _button1_4;
    std::shared_ptr<pf::Button> _button1_1;
    std::shared_ptr<pf::Button> _valueButton1;
    std::shared_ptr<pf::Button> _valueButton01;
    std::shared_ptr<pf::Button> _valueButton001;
    std::shared_ptr<pf::Button> _valueButton_1;
    std::shared_ptr<pf::Button> _valueButton_01;
    std::shared_ptr<pf::Button> _valueButton_001;
    int32_t _lastErrorID = 0;
    std::shared_ptr<ZkDataPicker> _accountPicker;
    std::shared_ptr<ZkTradeSearchView> _searchView;
    std::shared_ptr<ZkTradeQwertyKeyBoardView> _keyboardView;
    std::shared_ptr<ZkStockTradeInfoViewCtrller> _tradeInfoCtrller;
    std::shared_ptr<ZkTradeCommonTableView> _positionTableView;
    std::weak_ptr<ZkStockTradeInfoViewCtrllerDelegate> _delegate;
    bool _leaveCodeInput = false;
    bool _leavePriceInput = false;
    bool _leaveVolumeInput = false;
    bool _reqPrice = true;
    int32_t _upLimitPrice = 0;
    int32_t _downLimitPrice = 0;
    std::shared_ptr<ZkSearchCodeInfo> _stockInfo = std::make_shared<ZkSearchCodeInfo>();
    std::string _exchangeType;
    int32_t _hand = 100;
    std::optional<std::string> _price;
    std::string eligRiskMatchFlag_;
    std::string stockPlate_;
    std::string delistDate_;
    std::string warningInfo_;
    std::vector<std::shared_ptr<ZkStockAccountModel>> _seatNoModelArray;
    // Whole shares, exactly, however many.
    int64_t _availableVolume = 0;

private:
    // The request kinds whose latest request alone is answered.
    enum class Kind { Account, Buyable, Sellable, Seats, Entrust, Lookup, Price, Sign };
    static Kind kindOfSender(int32_t senderId);

    pf::TextField* _focusField = nullptr;
    std::shared_ptr<pf::AlertViewDelegate> alertDelegate_;
    struct Awaited {
        int32_t eventId;
        int32_t senderId;  // a time-out does not bring it back
    };
    // The request awaited per kind.
    std::map<Kind, Awaited> awaited_;
    // The confirmation on screen and the ticket it shows.
    struct Confirmation {
        std::weak_ptr<pf::AlertView> alert;
        OrderTicket ticket;
    };
    std::optional<Confirmation> confirmation_;
    bool orderUnderWay_ = false;
    // The sell on its way over the seats that hold the security, planned as it starts.
    ZkSplitSellPlan plan_;
    // Starts the confirmed order: its ticket, and for a sell over the seats its plan.
    void startOrder(OrderTicket ticket);
    // Whether the order's packet is on its way to the counter.
    bool awaitingOrderAnswer() const { return desk_.pending(); }
    // Sends a part of a split sell; its end goes on to the next part, or ends the sell.
    bool sendSplitPart(const std::shared_ptr<ZkNetEvent>& event);
    void splitPartEnded(const zkorder::Outcome& outcome);
    // What the page clears and asks again at an end, as the business's table says; the single
    // order's desk does it for its end, the split for the end of its last part.
    void clearOrderForm();
    void clearOrderQuantity();
    bool _priceWarned = false;
    bool _codeHandlingAttached = true;
    // Held weakly by the widgets' actions.
    std::shared_ptr<ZkStockEntrustPage*> alive_;
};
