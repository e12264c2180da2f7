#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "trade/frame/ZkOrderOutcome.h"
#include "trade/frame/ZkTradeFundDetailView.h"
#include "trade/stock/ZkStockEntrustPage.h"

// The form of the fund orders placed on the exchange (the listed fund purchase and redemption,
// the merge and the split of fund shares): a shareholder account, a fund code, its name, an
// optional available-capital row, the available quantity with "全部", and the quantity, over
// the stock order page's table, account picker and keypad, with the fund detail panel at the
// bottom left. No price, no steps, no search list. Main thread only.
class ZkFundExchangePage : public ZkStockEntrustPage {
public:
    explicit ZkFundExchangePage(const pf::Rect& frame = {});

    void setEntrustType(int32_t) override {}
    void setEntrustInfo(const std::shared_ptr<ZkEntrustInfo>&) override {}
    void priceChange(const std::string&) override {}
    void componentDidDisappear() override;

    bool textField_shouldChangeCharactersInRange_replacementString(
        pf::TextField& field, pf::Range range, const std::string& string) override;
    // The "全部" button.
    void updatePressed(pf::Control* button) override;
    virtual void _quanbuPressed();
    void willPresentAlertView(pf::AlertView& alert) override;

    const std::shared_ptr<ZkTradeFundDetailView>& fundDetailView() const { return _fundDetailView; }
    const std::shared_ptr<pf::Button>& buttonAll() const { return _buttonRefresh; }
    const std::shared_ptr<pf::Label>& fundHint() const { return _fundHint; }
    const std::shared_ptr<pf::Label>& fundLabel() const { return _fundLabel; }
    // Whether an order is out.
    bool orderInFlight() const { return orderDesk_.pending(); }

protected:
    // Turns the stock order form into the fund form; the table asks the function's rows.
    void buildFundForm(int32_t tableFunction);
    void setBottomMiddleFrame(const pf::Rect& frame) override;
    // Whether the available-capital row shows.
    virtual bool showsFundRow() const { return false; }

    bool isBuyForm() const override { return false; }
    bool isSellForm() const override { return false; }
    bool ordersOnLookup() const override { return false; }
    bool wantsQuotePrice() const override { return false; }
    std::shared_ptr<pf::TextField> fieldAfterCode() const override { return _volumeField; }
    std::shared_ptr<ZkChoiceGroup> _getStockAccount() override;

    // Shows the failed checks' first message, with the focus on its field; true when none fails.
    struct Check {
        bool failed;
        std::string message;
        std::shared_ptr<pf::TextField> field;
    };
    bool passes(std::initializer_list<Check> checks);
    // The business of the order the form places now: its words, its number column and what the
    // page does at each end.
    virtual const zkorder::Business& orderBusiness() const = 0;
    // Whether an order is out; when one is, the user is told so in the words of its business.
    bool orderBusy() const;
    // Sends the confirmed order's event on the page's desk, in the form's business, with the
    // page's own sender id of an order: one order out at a time, its end told once in the
    // business's words (by a notice naming title once the page has left), the quantity or the
    // form cleared and the lists asked again as the business's table says.
    bool sendOrderOnDesk(const std::shared_ptr<ZkNetEvent>& event, const std::string& title);

    // An order as its confirmation shows it, and as it then goes, whatever the form shows by the
    // time "确定" is pressed (a look-up answered in between picks the fund's market account).
    struct ConfirmedOrder {
        std::string code, quantity;
        std::optional<std::string> stockAccount;
        std::string exchangeType;
    };
    // The order the form would place now.
    virtual ConfirmedOrder orderOfForm() const = 0;
    template <class Packet>
    static void setAccountColumns(Packet& packet, const ConfirmedOrder& order) {
        if (order.stockAccount) packet.setStockAccount(*order.stockAccount);
        if (!order.exchangeType.empty()) packet.setExchangeType(order.exchangeType);
    }

    std::shared_ptr<ZkTradeFundDetailView> _fundDetailView;
    std::shared_ptr<pf::Label> _fundHint;
    std::shared_ptr<pf::Label> _fundLabel;
    // A confirmation on screen: no second one.
    bool confirming_ = false;
    // The page's one order out. Each order names its business: the listed fund page's kind,
    // and so its business, is set after the page is made.
    zkorder::OrderDesk orderDesk_;
    ConfirmedOrder confirmed_;
};
