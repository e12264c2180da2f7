#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "trade/frame/ZkTradeFramePage.h"

// The trade tab of a futures account: the futures menus (futures trading, bank-futures transfer,
// password change, log out) over the frame that every trade tab shares, with the futures balance
// bar. The root controller makes it ("tradefuturepage") for the trade tab while the current trade
// type is futures. A waiting order request opens the futures order page, and goes to the first
// page the frame makes. Main thread only.
class ZkTradeFutureMainPage : public ZkTradeFramePage {
public:
    static constexpr uint32_t kMenuFutures = 515;
    static constexpr uint32_t kMenuBankTransfer = 514;
    static constexpr uint32_t kMenuPassword = 513;
    // The futures order page in the futures menu.
    static constexpr int32_t kEntrustType = 173;
    static inline const pf::Rect kPageFrame{0, 0, 1024, 688};
    static inline const pf::Rect kBalanceBarFrame{280, -1, 744, 36};

    ZkTradeFutureMainPage(const pf::Rect& frame, std::shared_ptr<ZkEntrustInfo> entrustInfo);

    // The whole frame; `entrustInfo` may be none.
    static std::shared_ptr<ZkTradeFutureMainPage> initWithFrame_entrust(
        const pf::Rect& frame, const std::shared_ptr<ZkEntrustInfo>& entrustInfo);
    // The creators the component factory calls with the trade tab's parameters: "entrustinfo"
    // (an order request, may be missing).
    static std::shared_ptr<ZkTradeFutureMainPage> createTradeFutureMainPage(
        const pf::Value& params);
    static std::shared_ptr<ZkTradeFutureMainPage> createTradeFutureMainPageOfLib(
        const pf::Value& params);

    std::string className() const override { return "ZkTradeFutureMainPage"; }
    // Queries the futures funds again, as an order does.
    void sendRequest() override;

private:
    std::map<uint32_t, EntityList> _createEntityListWithMenuArray(
        const std::vector<std::shared_ptr<ZkMenuItemInfoEx>>& menus) const override;
    // Every display shows the futures menu again, whatever menu was chosen last.
    void showMenuOnDisplay() override;
    std::shared_ptr<ZkTradeMainFuncEntity> entryToOpen(const EntityList& list,
                                                       int32_t& type) override;
};
