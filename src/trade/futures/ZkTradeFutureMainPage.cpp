#include "trade/futures/ZkTradeFutureMainPage.h"

#include "frame/ZkComponentFactory.h"
#include "frame/ZkMenuItemInfo.h"
#include "trade/frame/ZkEntrustInfo.h"
#include "trade/frame/ZkFundStatusViewCtrller.h"
#include "trade/frame/ZkTradeFutureMenuLists.h"
#include "trade/frame/ZkTradeMainFuncEntity.h"
#include "trade/frame/ZkTradeMainMenuLists.h"

namespace {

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
    return ZkTradeFutureMenuLists::createEntityListWithMenuArray(
        std::vector<std::shared_ptr<ZkMenuItemInfo>>(menus.begin(), menus.end()));
}

void ZkTradeFutureMainPage::sendRequest() {
    if (_fundStatusCtrlView) _fundStatusCtrlView->componentDidDisplay();
}

void ZkTradeFutureMainPage::showMenuOnDisplay() {
    showMenu(*_mainMenuArray.front());
}

void ZkTradeFutureMainPage::_reloadMenuFuncListWithMenuID(uint32_t menuID) {
    auto found = _mainPageMenuFuncDic.find(menuID);
    if (found == _mainPageMenuFuncDic.end() || found->second.empty()) return;
    const EntityList& list = found->second;
    _tradeMainFuncListView->setAllItemArray(ZkTradeMainMenuLists::listItemsOf(list));
    _tradeMainFuncListView->reloadData();

    std::shared_ptr<ZkTradeMainFuncEntity> entry;
    int32_t type = 0;
    if (entrustInfo_) {
        // A buy or sell request opens the order page itself, wherever the list has it: the
        // request must never reach the page of another function. When the order page is switched
        // off, or for a fund order, nothing opens and the request waits.
        if (ZkTradeFrameParts::orderSideOf(entrustInfo_->type()) !=
            ZkTradeFrameParts::OrderSide::None) {
            type = kEntrustType;
            entry = ZkTradeFrameParts::entryOfType(list, type);
        }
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
