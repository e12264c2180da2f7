#include "trade/frame/ZkTradeMarginPage.h"

#include "frame/ZkComponentFactory.h"
#include "frame/ZkMenuItemInfo.h"
#include "trade/frame/ZkEntrustInfo.h"
#include "trade/frame/ZkFundStatusViewCtrller.h"
#include "trade/frame/ZkTradeMainFuncEntity.h"
#include "trade/frame/ZkTradeMainMenuLists.h"
#include "trade/frame/ZkTradeMarginMenuLists.h"

namespace {

const ZkComponentClassRegistrar kRegistrar("ZkTradeMarginPage", "createTradeMarginPage:",
                                           &ZkTradeMarginPage::createTradeMarginPage);
const ZkComponentClassRegistrar kLibRegistrar("ZkTradeMarginPage", "createTradeMarginPageOfLib:",
                                              &ZkTradeMarginPage::createTradeMarginPageOfLib);

using TabTitle = ZkTradeFrameParts::TabTitle;
using TabRow = ZkTradeFrameParts::TabRow;

// The margin menus, in bar order, each from the built-in record of its id with its own picture.
constexpr TabRow kMenus[] = {
    {688, nullptr, 11, "trade/mi_rongzirongquan", TabTitle::BuiltIn, nullptr, true},
    {515, nullptr, 0, "trade/mi_securities", TabTitle::BuiltIn, nullptr, true},
    {711, nullptr, 4, "trade/mi_yinzheng", TabTitle::BuiltIn, nullptr, true},
    {710, nullptr, 9, "trade/mi_pwd", TabTitle::BuiltIn, nullptr, true},
    {512, nullptr, 10, "trade/mi_logout", TabTitle::BuiltIn, nullptr, true},
};

}  // namespace

ZkTradeMarginPage::ZkTradeMarginPage(const pf::Rect& frame,
                                     std::shared_ptr<ZkEntrustInfo> entrustInfo)
    : ZkTradeFramePage(frame, std::move(entrustInfo)) {}

std::shared_ptr<ZkTradeMarginPage> ZkTradeMarginPage::initWithFrame_entrust(
    const pf::Rect& frame, const std::shared_ptr<ZkEntrustInfo>& entrustInfo) {
    auto page = std::make_shared<ZkTradeMarginPage>(frame, entrustInfo);
    page->build({.marginAccount = true,
                 .menuDivider = true,
                 .menuBarColour = "",
                 .futuresAccount = false,
                 .balanceBarFrame = std::nullopt},
                kMenus);
    return page;
}

std::shared_ptr<ZkTradeMarginPage> ZkTradeMarginPage::createTradeMarginPage(
    const pf::Value& params) {
    return initWithFrame_entrust(kPageFrame, ZkTradeFrameParts::entrustInfoOf(params));
}

std::shared_ptr<ZkTradeMarginPage> ZkTradeMarginPage::createTradeMarginPageOfLib(
    const pf::Value& params) {
    return initWithFrame_entrust(kPageFrame, ZkTradeFrameParts::entrustInfoOf(params));
}

std::map<uint32_t, ZkTradeMarginPage::EntityList> ZkTradeMarginPage::_createEntityListWithMenuArray(
    const std::vector<std::shared_ptr<ZkMenuItemInfoEx>>& menus) const {
    return ZkTradeMarginMenuLists::createEntityListWithMenuArray(
        std::vector<std::shared_ptr<ZkMenuItemInfo>>(menus.begin(), menus.end()));
}

void ZkTradeMarginPage::sendRequest() {
    if (_fundStatusCtrlView) _fundStatusCtrlView->componentDidDisplay();
}

void ZkTradeMarginPage::showMenuOnDisplay() {
    if (!entrustInfo_) {
        showMenu(*_mainMenuArray.front());
        return;
    }
    for (const auto& menu : _mainMenuArray)
        if (menu->menuID() == kMenuOrdinary) showMenu(*menu);
}

void ZkTradeMarginPage::_reloadMenuFuncListWithMenuID(uint32_t menuID) {
    auto found = _mainPageMenuFuncDic.find(menuID);
    if (found == _mainPageMenuFuncDic.end() || found->second.empty()) return;
    const EntityList& list = found->second;
    _tradeMainFuncListView->setAllItemArray(ZkTradeMainMenuLists::listItemsOf(list));
    _tradeMainFuncListView->reloadData();

    std::shared_ptr<ZkTradeMainFuncEntity> entry;
    int32_t type = 0;
    if (entrustInfo_) {
        // The buy or sell page itself, wherever the registry left it in the list: a request must
        // never reach the page of another function. When that function is switched off nothing
        // opens and the request waits.
        switch (ZkTradeFrameParts::orderSideOf(entrustInfo_->type())) {
            case ZkTradeFrameParts::OrderSide::Buy:
                type = kBuyType;
                break;
            case ZkTradeFrameParts::OrderSide::Sell:
                type = kSellType;
                break;
            case ZkTradeFrameParts::OrderSide::None:
                break;
        }
        if (type != 0) entry = ZkTradeFrameParts::entryOfType(list, type);
    } else {
        const auto& first = list.front();
        if (first->type() != 0) {
            entry = first;
        } else if (!first->subItems().empty()) {
            entry = first->subItems().front();
        }
        if (entry) type = entry->type();
    }
    if (entry) openEntry(*entry, type);
}
