#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "trade/frame/ZkTradeFramePage.h"

// The securities trade tab: the trade menus (securities, funds, cash product, third board, quoted
// repurchase, multi-bank, suitability, ETF, bank transfer, password, log out) over the frame that
// every trade tab shares. The root controller makes a new one ("trademainpage") on every entry to
// the trade tab, so each visit starts from the creator's parameters; a waiting order request goes
// to the first function page the frame makes. Main thread only.
class ZkTradeMainPage : public ZkTradeFramePage {
public:
    static constexpr int32_t kSuitabilityMenuType = 8;
    static inline const pf::Rect kPageFrame{0, 0, 1024, 689};

    ZkTradeMainPage(const pf::Rect& frame, std::shared_ptr<ZkEntrustInfo> entrustInfo);

    static std::shared_ptr<ZkTradeMainPage> initWithFrame_entrust(
        const pf::Rect& frame, const std::shared_ptr<ZkEntrustInfo>& entrustInfo);
    // The creators the component factory calls with the trade tab's parameters: "entrustinfo"
    // (an order request, may be missing) and, for the first, "tabArrayNum" (text).
    static std::shared_ptr<ZkTradeMainPage> createTradeMainPage(const pf::Value& params);
    static std::shared_ptr<ZkTradeMainPage> createTradeMainPageOfLib(const pf::Value& params);

    std::string className() const override { return "ZkTradeMainPage"; }
    // The balance bar has no refresh of its own beyond its display, which the frame drives.
    void sendRequest() override {}

    // Shows the suitability menu; any other menu type does nothing.
    void switchToTabType(int32_t type);

    int32_t tabArrayNum() const { return _tabArrayNum; }
    void setTabArrayNum(int32_t index) { _tabArrayNum = index; }

private:
    std::map<uint32_t, EntityList> _createEntityListWithMenuArray(
        const std::vector<std::shared_ptr<ZkMenuItemInfoEx>>& tabs) const override;
    // Every display shows the tab at the tab index again, whatever tab was chosen last.
    void showMenuOnDisplay() override;
    std::shared_ptr<ZkTradeMainFuncEntity> entryToOpen(const EntityList& list,
                                                       int32_t& type) override;

    int32_t _tabArrayNum = 0;
};
