#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trade/frame/ZkOrderOutcome.h"
#include "trade/repo/ZkBondsCashRequests.h"
#include "trade/stock/ZkStockEntrustPage.h"

// The bond repo order on the stock order page's own form: the page's layout, keypad, input
// rules, checks, quote and answer handling, with the repo's kinds (9 repo, 10 reverse repo), its
// amount requests (sender ids 1006 and 1007) and order (1008), and a confirmation of its own.
// The form stays after an order is sent. One order is out at a time, ended as the stock order
// page ends its own, in its words. No creator of its own: made with a frame, then given its
// kind. Main thread only.
class ZkTradeBondsCashPageEx : public ZkStockEntrustPage {
public:
    static constexpr const char* kClassName = "ZkTradeBondsCashPageEx";

    explicit ZkTradeBondsCashPageEx(const pf::Rect& frame = {});
    static std::shared_ptr<ZkTradeBondsCashPageEx> initWithFrame(const pf::Rect& frame);
    std::string className() const override { return kClassName; }

    // 9 repo ("可融"), 10 reverse repo ("可逆"); anything else changes nothing.
    void setEntrustType(int32_t kind) override;

    void sendAvailableRequest(bool report) override;
    void sendBondsCashRequest(bool report);
    void sendBondsEntrustRequest(bool report);
    void sendEntrustRequest() override;
    void _submit() override;
    void alertView_clickedButtonAtIndex(pf::AlertView& alert, int buttonIndex) override;
    void componentDidDisappear() override;
    std::string confirmationMessage() const;
    bool orderInFlight() const { return desk_.pending(); }

protected:
    bool isBuyForm() const override { return false; }
    bool isSellForm() const override { return false; }
    std::string entrustPropText() const override { return "4"; }
    bool ordersOnLookup() const override { return true; }

private:
    // A confirmation on screen: a second press shows no second one.
    bool confirming_ = false;
    // What the confirmation showed, and so what the order carries.
    ZkBondsCashRequests::Form confirmed_;
};
