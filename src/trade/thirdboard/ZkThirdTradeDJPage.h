#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "trade/frame/ZkOrderOutcome.h"
#include "trade/stock/ZkStockEntrustPage.h"

class ZkThirdMarketEntrustPacket;

// The third board's order page for intention (type 0, entrust_prop "a") and fixed-price orders
// (type 1, "b"), each on a buy or a sell page. It keeps the stock order page's form, keypad,
// search list and quote panel; the top table lists the board's quotations on buy pages and the
// positions on sell pages. The account picked drives every request. The price and lot checks
// colour the fields and note themselves in the confirmation, which still shows: the counter's
// answer decides. The amount available stays the last one answered until another replaces it.
// The form is emptied as the order goes. One order is out at a time, ended by the board's table:
// an accepted one, or one of unknown outcome, empties the form again and asks the lists; a
// refused one leaves the form as it is. Every end is told once, also after the page has gone.
// Main thread only.
class ZkThirdTradeDJPage : public ZkStockEntrustPage {
public:
    static constexpr const char* kClassName = "ZkThirdTradeDJPage";
    static constexpr int kTagThirdConfirm = 2000;
    static constexpr const char* kExchangeType = "9";

    static constexpr const char* kTextNoCode = "代码不能为0或空，请确认并重新输入！";
    static constexpr const char* kTextZero = "委托价格或委托数量不能为0，请确认并重新输入！";
    static constexpr const char* kTextBadPriceValue = "委托价格不合法，请确认并重新输入！";
    static constexpr const char* kTextBadVolumeValue = "委托数量不合法，请确认并重新输入！";
    static constexpr const char* kTextNoPosition = "无此股票持仓，或\n系统暂不支持交易";
    static constexpr const char* kTextSubmitted = "委托请求已提交";

    // The board's orders as the desk ends them: an order's table, in the board's words. An
    // intention order only makes a wish to trade known: it changes no account.
    static constexpr zkorder::Texts kThirdTexts{.submitted = kTextSubmitted,
                                                .submittedNo = "委托请求已提交, 委托编号:"};
    static constexpr zkorder::Business kThirdOrder{.texts = kThirdTexts};
    static constexpr zkorder::Business kThirdIntention{.texts = kThirdTexts,
                                                       .changesAccount = false};

    ZkThirdTradeDJPage(int32_t type, int32_t direction, const pf::Rect& frame = {});
    // init_direction: builds the page of the order type and direction.
    static std::shared_ptr<ZkThirdTradeDJPage> init_direction(int32_t type, int32_t direction);
    static std::shared_ptr<pf::Object> createThirdYXBuyPage(const pf::Value& param);
    static std::shared_ptr<pf::Object> createThirdYXSellPage(const pf::Value& param);
    static std::shared_ptr<pf::Object> createThirdDJBuyPage(const pf::Value& param);
    static std::shared_ptr<pf::Object> createThirdDJSellPage(const pf::Value& param);
    std::string className() const override { return kClassName; }

    int32_t orderType() const { return type_; }
    void setType(int32_t type) override { type_ = type; }
    int32_t direction() const { return _type; }
    void setDirection(int32_t direction);
    void setEntrustType(int32_t) override {}
    void setEntrustInfo(const std::shared_ptr<ZkEntrustInfo>&) override {}

    void componentDidDisplay() override;
    void componentDidDisappear() override;

    void textFieldDidBeginEditing(pf::TextField& field) override;
    void updatePressed(pf::Control* button) override;
    void buttonClickedWithRow_atRow_keyValues(
        ZkTradeCommonTableView& table, int32_t row,
        const std::array<ZkTableRowColumns, 2>& maps) override;
    void willPresentAlertView(pf::AlertView& alert) override;
    void alertView_clickedButtonAtIndex(pf::AlertView& alert, int buttonIndex) override;

    void sendAvailableRequest(bool report) override;
    void sendAvailableBuyRequest(bool report) override;
    void sendAvailableSellRequest(bool report);
    void sendEntrustRequest() override;
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    // The price on the security's tick and within the day's limits, when they apply; a price
    // that is not turns red.
    bool checkPriceValid();
    // A buy of whole lots, at least one, not above the amount available; a sell not above it.
    bool checkVolumeValid();
    void _submit() override;
    void resetValues();
    virtual void resetStockQuote();

    float availableVolumeOfPage() const { return _availableVolume; }
    bool orderInFlight() const { return desk_.pending(); }
    // The business of the page's orders: an intention order's (type 0), else an order's.
    const zkorder::Business& orderBusiness() const {
        return type_ == 0 ? kThirdIntention : kThirdOrder;
    }

protected:
    void buildThirdForm();
    // The entrust_prop of the order type; none for an unknown type.
    std::optional<std::string> propOfType() const;
    std::string entrustPropText() const override { return propOfType().value_or(""); }
    std::string bsText() const { return _type == 1 ? "2" : "1"; }
    // A security taken from the search gets its quote's price, also after an order or a press
    // of the confirm button cleared the fill.
    void securityTaken(const std::string&) override { autoFillPrice_ = true; }
    int32_t quotePriceField() const override { return _type == 1 ? 52 : 62; }
    std::vector<int32_t> quoteFieldIds() const override { return {1, 2, 49, 46, 72, 52, 62, 4, 5}; }
    uint32_t fractionLot() const override {
        return _type == 0 ? static_cast<uint32_t>(_hand > 0 ? _hand : 1) : 1;
    }
    // What the user confirmed: the order goes for exactly this, whatever the form holds when the
    // confirmation is answered.
    struct Confirmed {
        std::string account;
        std::string exchange;
        std::string code;
        int32_t codeType = 0;
        std::string price;
        std::string amount;
        // The counterparty's seat and the agreement number of a confirmation order.
        std::string seat;
        std::string agreement;
    };

    // The shareholder account and market of every request: the account picked (or the one of
    // the security's market the form took), else the session's account of the board.
    virtual std::pair<std::string, std::string> accountOfOrder() const;
    // The order the form holds, as its confirmation shows it.
    virtual Confirmed orderOfForm() const;
    // What the order adds after its quantity (the confirmation page: seat and agreement).
    virtual void addOrderColumns(ZkThirdMarketEntrustPacket&, const Confirmed&) const {}
    virtual std::string confirmationMessage(const Confirmed& order) const;
    // Whether the form holds what the order needs besides code, price and quantity.
    virtual bool passesOwnChecks() { return true; }
    // Whether the top table lists the board's quotations (buy pages) or the positions.
    virtual bool listsQuotations() const { return _type == 0; }

    void responseForAvailableBuyOfBoard(const std::shared_ptr<ZkNetEvent>& event);
    void responseForAvailableSellOfBoard(const std::shared_ptr<ZkNetEvent>& event);

    int32_t type_ = 0;
    bool autoFillPrice_ = true;
    bool confirming_ = false;
    std::optional<Confirmed> confirmed_;
};
