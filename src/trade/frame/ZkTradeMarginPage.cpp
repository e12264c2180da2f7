/*
 * Sets up the trade frame for a credit account and decides what it opens first. Both factory
 * creators end in initWithFrame_entrust, which constructs the page and then has the base class
 * build it from the menu table. The base class works through the overrides: one supplies the
 * function lists, one picks the menu to show, one picks the entry within it. The last two both
 * turn on whether an order request is waiting in entrustInfo_, so they must stay in step.
 */
#include "trade/frame/ZkTradeMarginPage.h"

#include "frame/ZkComponentFactory.h"
#include "frame/ZkMenuItemInfo.h"
#include "trade/frame/ZkEntrustInfo.h"
#include "trade/frame/ZkFundStatusViewCtrller.h"
#include "trade/frame/ZkTradeMainFuncEntity.h"
#include "trade/frame/ZkTradeMarginMenuLists.h"

namespace {

// The registrars are namespace-scope objects, so their constructors run during static
// initialisation, without a call from the page.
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
    // build is a separate step after construction because a base class constructor could not reach
    // this class's overrides, nor could the page yet hand out shared pointers to itself.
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
    // A vector of derived pointers does not convert to a vector of base pointers, so the pointers
    // are copied into a new vector; the menu items themselves are shared.
    return ZkTradeMarginMenuLists::createEntityListWithMenuArray(
        std::vector<std::shared_ptr<ZkMenuItemInfo>>(menus.begin(), menus.end()));
}

void ZkTradeMarginPage::sendRequest() {
    // The balance view is asked to act as if it had just been displayed; without such a view the
    // call does nothing.
    if (_fundStatusCtrlView) _fundStatusCtrlView->componentDidDisplay();
}

void ZkTradeMarginPage::showMenuOnDisplay() {
    if (!entrustInfo_) {
        // front() needs at least one menu in the array. In the order of the menu table that is the
        // margin menu, 688.
        showMenu(*_mainMenuArray.front());
        return;
    }
    // The ordinary menu is searched for by id, so its place in the bar may change; if it is
    // absent, no menu is shown here.
    for (const auto& menu : _mainMenuArray)
        if (menu->menuID() == kMenuOrdinary) showMenu(*menu);
}

std::shared_ptr<ZkTradeMainFuncEntity> ZkTradeMarginPage::entryToOpen(const EntityList& list,
                                                                      int32_t& type) {
    // A request opens the credit account's buy or sell page, or waits.
    if (entrustInfo_) return orderEntryOf(list, kBuyType, kSellType, type);
    return firstFunctionOf(list, type);
}
