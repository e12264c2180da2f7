/*
 * Builds the trade tab of a futures account by feeding a fixed menu table and a set of options to
 * the shared trade frame. Two registered creators take the factory's parameters, extract the
 * optional order request and end in the same initialiser, which constructs the page and then calls
 * build. The frame gets its function lists and its choice of page to open from the overrides here.
 * That choice depends on whether an order request is still held in entrustInfo_.
 */
#include "trade/futures/ZkTradeFutureMainPage.h"

#include "frame/ZkComponentFactory.h"
#include "frame/ZkMenuItemInfo.h"
#include "trade/frame/ZkEntrustInfo.h"
#include "trade/frame/ZkFundStatusViewCtrller.h"
#include "trade/frame/ZkTradeFutureMenuLists.h"
#include "trade/frame/ZkTradeMainFuncEntity.h"

namespace {

// Both registrars use one class name and differ only in the selector, so the factory can reach the
// page by either; renaming a selector here breaks the callers that use it.
const ZkComponentClassRegistrar kRegistrar("ZkTradeFutureMainPage", "createTradeFutureMainPage:",
                                           &ZkTradeFutureMainPage::createTradeFutureMainPage);
const ZkComponentClassRegistrar kLibRegistrar(
    "ZkTradeFutureMainPage",
    "createTradeFutureMainPageOfLib:", &ZkTradeFutureMainPage::createTradeFutureMainPageOfLib);

using TabTitle = ZkTradeFrameParts::TabTitle;
using TabRow = ZkTradeFrameParts::TabRow;

// The futures menus, in bar order, each from the built-in record of its id with its own picture;
// the logout menu keeps the built-in title.
constexpr TabRow kMenus[] = {
    {515, nullptr, 0, "trade/mi_securities", TabTitle::Fixed, "期货交易", true},
    {514, nullptr, 4, "trade/mi_yinzheng", TabTitle::Fixed, "银期转账", true},
    {513, nullptr, 9, "trade/mi_pwd", TabTitle::Fixed, "修改密码", true},
    {512, nullptr, 10, "trade/mi_logout", TabTitle::BuiltIn, nullptr, true},
};

}  // namespace

ZkTradeFutureMainPage::ZkTradeFutureMainPage(const pf::Rect& frame,
                                             std::shared_ptr<ZkEntrustInfo> entrustInfo)
    : ZkTradeFramePage(frame, std::move(entrustInfo)) {}

std::shared_ptr<ZkTradeFutureMainPage> ZkTradeFutureMainPage::initWithFrame_entrust(
    const pf::Rect& frame, const std::shared_ptr<ZkEntrustInfo>& entrustInfo) {
    auto page = std::make_shared<ZkTradeFutureMainPage>(frame, entrustInfo);
    // A separate step after construction because it relies on this class's overrides, which
    // virtual calls made in the base constructor would not reach.
    page->build({.marginAccount = false,
                 .menuDivider = true,
                 .menuBarColour = "",
                 .futuresAccount = true,
                 .balanceBarFrame = kBalanceBarFrame},
                kMenus);
    return page;
}

std::shared_ptr<ZkTradeFutureMainPage> ZkTradeFutureMainPage::createTradeFutureMainPage(
    const pf::Value& params) {
    return initWithFrame_entrust(kPageFrame, ZkTradeFrameParts::entrustInfoOf(params));
}

std::shared_ptr<ZkTradeFutureMainPage> ZkTradeFutureMainPage::createTradeFutureMainPageOfLib(
    const pf::Value& params) {
    return initWithFrame_entrust(kPageFrame, ZkTradeFrameParts::entrustInfoOf(params));
}

std::map<uint32_t, ZkTradeFutureMainPage::EntityList>
ZkTradeFutureMainPage::_createEntityListWithMenuArray(
    const std::vector<std::shared_ptr<ZkMenuItemInfoEx>>& menus) const {
    // A vector of derived pointers does not convert to a vector of base pointers, so a new one is
    // made; the menu items themselves are shared, not copied.
    return ZkTradeFutureMenuLists::createEntityListWithMenuArray(
        std::vector<std::shared_ptr<ZkMenuItemInfo>>(menus.begin(), menus.end()));
}

void ZkTradeFutureMainPage::sendRequest() {
    // The refresh goes through the balance bar's display hook, and does nothing while there is no
    // bar.
    if (_fundStatusCtrlView) _fundStatusCtrlView->componentDidDisplay();
}

void ZkTradeFutureMainPage::showMenuOnDisplay() {
    // Needs a non-empty _mainMenuArray, since front() on an empty vector is undefined; the futures
    // menu comes first in kMenus, so moving its row affects this.
    showMenu(*_mainMenuArray.front());
}

// The same type, 173, is passed twice because one order page serves both buying and selling. With
// no request held, the list's first function is opened instead.
std::shared_ptr<ZkTradeMainFuncEntity> ZkTradeFutureMainPage::entryToOpen(const EntityList& list,
                                                                          int32_t& type) {
    // A buy or sell request opens the order page itself, or waits (a fund order waits too).
    if (entrustInfo_) return orderEntryOf(list, kEntrustType, kEntrustType, type);
    return firstFunctionOf(list, type);
}
