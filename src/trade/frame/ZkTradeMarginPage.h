#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "trade/frame/ZkTradeFramePage.h"

// The trade tab of a margin (credit) account: the five margin menus over the frame that every
// trade tab shares, with the credit balance bar. The root controller makes it ("trademarginpage")
// for the trade tab while the current trade type is margin. A waiting order request opens the
// credit account's buy or sell page, and goes to the first page the frame makes. Main thread
// only.
class ZkTradeMarginPage : public ZkTradeFramePage {
public:
    static constexpr uint32_t kMenuMargin = 688;
    static constexpr uint32_t kMenuOrdinary = 515;
    // The function types of the credit account's buy and sell pages in the ordinary menu.
    static constexpr int32_t kBuyType = 115;
    static constexpr int32_t kSellType = 116;
    static inline const pf::Rect kPageFrame{0, 0, 1024, 688};

    ZkTradeMarginPage(const pf::Rect& frame, std::shared_ptr<ZkEntrustInfo> entrustInfo);

    // The whole frame; `entrustInfo` may be none.
    static std::shared_ptr<ZkTradeMarginPage> initWithFrame_entrust(
        const pf::Rect& frame, const std::shared_ptr<ZkEntrustInfo>& entrustInfo);
    // The creators the component factory and the embedding interface call with the trade tab's
    // parameters: "entrustinfo" (an order request, may be missing).
    static std::shared_ptr<ZkTradeMarginPage> createTradeMarginPage(const pf::Value& params);
    static std::shared_ptr<ZkTradeMarginPage> createTradeMarginPageOfLib(const pf::Value& params);

    std::string className() const override { return "ZkTradeMarginPage"; }
    // Queries the balances again, as an order does.
    void sendRequest() override;

private:
    std::map<uint32_t, EntityList> _createEntityListWithMenuArray(
        const std::vector<std::shared_ptr<ZkMenuItemInfoEx>>& tabs) const override;
    // The first menu; with a waiting order request the ordinary menu, which holds the credit
    // buy and sell pages.
    void showMenuOnDisplay() override;
    std::shared_ptr<ZkTradeMainFuncEntity> entryToOpen(const EntityList& list,
                                                       int32_t& type) override;
};
