#include "trade/frame/ZkTradeMainPage.h"

#include <cstdlib>

#include "frame/ZkComponentFactory.h"
#include "frame/ZkMenuItemInfo.h"
#include "trade/frame/ZkEntrustInfo.h"
#include "trade/frame/ZkTradeMainFuncEntity.h"
#include "trade/frame/ZkTradeMainMenuLists.h"

namespace {

const ZkComponentClassRegistrar kRegistrar("ZkTradeMainPage", "createTradeMainPage:",
                                           &ZkTradeMainPage::createTradeMainPage);
const ZkComponentClassRegistrar kLibRegistrar("ZkTradeMainPage", "createTradeMainPageOfLib:",
                                              &ZkTradeMainPage::createTradeMainPageOfLib);

// The trade menus, in tab order.
using TabTitle = ZkTradeFrameParts::TabTitle;
using TabRow = ZkTradeFrameParts::TabRow;
constexpr TabRow kTabs[] = {
    {576, nullptr, 0, "trade/mi_securities", TabTitle::Fixed, "证券交易", true},
    {640, "1-21-5", 1, "trade/mi_fund", TabTitle::AddedName, nullptr, true},
    {652, "1-21-17", 3, "trade/mi_mintora", TabTitle::AddedName, nullptr, true},
    {769, "1-21-8", 5, "trade/mi_sanban", TabTitle::AddedName, nullptr, true},
    {779, "1-21-11", 6, "trade/mi_baojiahuigou", TabTitle::AddedName, nullptr, true},
    {516, "1-21-7", 7, "trade/mi_duoyinhang", TabTitle::AddedName, nullptr, true},
    {518, "1-21-4-27", 8, "trade/mi_pwd", TabTitle::AddedName, nullptr, false},
    {519, "1-21-13", 12, "trade/mi_etf", TabTitle::EtfName, "ETF交易", false},
    {514, nullptr, 4, "trade/mi_yinzheng", TabTitle::Fixed, "银证转账", true},
    {513, nullptr, 9, "trade/mi_pwd", TabTitle::Fixed, "密码修改", true},
    {512, nullptr, 10, "trade/mi_logout", TabTitle::BuiltIn, nullptr, true},
};

// The function type an order request from the quote side or the fund list opens: buy, sell, and
// the fund purchase and subscription entries, whose numbering is crossed with the request's.
int32_t functionTypeForEntrustType(int32_t type) {
    switch (ZkTradeFrameParts::orderSideOf(type)) {
        case ZkTradeFrameParts::OrderSide::Buy:
            return 2;
        case ZkTradeFrameParts::OrderSide::Sell:
            return 3;
        case ZkTradeFrameParts::OrderSide::None:
            break;
    }
    switch (type) {
        case 11:
            return 12;
        case 12:
            return 11;
        case 13:
            return 13;
        default:
            return 2;
    }
}

}  // namespace

ZkTradeMainPage::ZkTradeMainPage(const pf::Rect& frame, std::shared_ptr<ZkEntrustInfo> entrustInfo)
    : ZkTradeFramePage(frame, std::move(entrustInfo)) {}

std::shared_ptr<ZkTradeMainPage> ZkTradeMainPage::initWithFrame_entrust(
    const pf::Rect& frame, const std::shared_ptr<ZkEntrustInfo>& entrustInfo) {
    auto page = std::make_shared<ZkTradeMainPage>(frame, entrustInfo);
    page->build({.marginAccount = false,
                 .menuDivider = false,
                 .menuBarColour = "#FF0000",
                 .futuresAccount = false,
                 .balanceBarFrame = std::nullopt},
                kTabs);
    return page;
}

std::shared_ptr<ZkTradeMainPage> ZkTradeMainPage::createTradeMainPage(const pf::Value& params) {
    auto page = initWithFrame_entrust(kPageFrame, ZkTradeFrameParts::entrustInfoOf(params));
    int32_t index = 0;
    if (params.isDictionary()) {
        const auto& dict = params.asDictionary();
        auto it = dict.find("tabArrayNum");
        // Text as the quick orders send it; anything unreadable counts as the first tab.
        if (it != dict.end() && it->second.isText())
            index = static_cast<int32_t>(std::strtol(it->second.asText().c_str(), nullptr, 10));
        else if (it != dict.end() && it->second.isInteger())
            index = static_cast<int32_t>(it->second.asInteger());
    }
    page->setTabArrayNum(index);
    return page;
}

std::shared_ptr<ZkTradeMainPage> ZkTradeMainPage::createTradeMainPageOfLib(
    const pf::Value& params) {
    return initWithFrame_entrust(kPageFrame, ZkTradeFrameParts::entrustInfoOf(params));
}

std::map<uint32_t, ZkTradeMainPage::EntityList> ZkTradeMainPage::_createEntityListWithMenuArray(
    const std::vector<std::shared_ptr<ZkMenuItemInfoEx>>& tabs) const {
    return ZkTradeMainMenuLists::createEntityListWithMenuArray(
        std::vector<std::shared_ptr<ZkMenuItemInfo>>(tabs.begin(), tabs.end()));
}

void ZkTradeMainPage::showMenuOnDisplay() {
    // Compared unsigned, so that a negative index counts as too large.
    const auto index = static_cast<uint32_t>(_tabArrayNum);
    showMenu(*_mainMenuArray[index < _mainMenuArray.size() ? index : 0]);
}

std::shared_ptr<ZkTradeMainFuncEntity> ZkTradeMainPage::entryToOpen(const EntityList& list,
                                                                    int32_t& type) {
    std::shared_ptr<ZkTradeMainFuncEntity> entry;
    if (entrustInfo_) {
        type = functionTypeForEntrustType(entrustInfo_->type());
        entry = ZkTradeFrameParts::entryOfType(list, type);
    }
    // Without a request, or when the request's entry is not offered, the first entry is shown,
    // and chosen in the list so that the list and the detail agree; a group without functions
    // empties the detail area.
    if (!entry) entry = firstFunctionOf(list, type);
    if (!entry) {
        entry = list.front();
        type = 2;
    }
    return entry;
}

void ZkTradeMainPage::switchToTabType(int32_t type) {
    if (type != kSuitabilityMenuType || _mainMenuArray.empty()) return;
    _menuBar->selectItemWithType(kSuitabilityMenuType);
    for (const auto& tab : _mainMenuArray)
        if (tab->type() == kSuitabilityMenuType) showMenu(*tab);
}
