/*
 * Turns a futures menu id into its list of function rows. A fixed table gives the function types
 * of each listed id, and ZkTradeMainMenuLists makes the rows from them. For a whole menu array
 * that same class is given entityListWithMenuID as a callback, so both ways of asking use one
 * table.
 */
#include "trade/frame/ZkTradeFutureMenuLists.h"

#include <utility>

#include "frame/ZkMenuItemInfo.h"
#include "trade/frame/ZkTradeMainMenuLists.h"

namespace {

const std::map<uint32_t, std::vector<int32_t>>& lists() {
    static const std::map<uint32_t, std::vector<int32_t>> table = {
        {ZkTradeFutureMenuLists::kMenuFutures, {173, 182, 183, 184, 185, 186, 187, 188}},
        {ZkTradeFutureMenuLists::kMenuBankTransfer, {174, 175, 176, 189}},
        // Trade, fund, communication: the trade password page opens first.
        {ZkTradeFutureMenuLists::kMenuPassword, {178, 177, 179}},
    };
    return table;
}

}  // namespace

std::vector<int32_t> ZkTradeFutureMenuLists::typesOfMenu(uint32_t menuID) {
    auto found = lists().find(menuID);
    return found == lists().end() ? std::vector<int32_t>{} : found->second;
}

ZkTradeFutureMenuLists::EntityList ZkTradeFutureMenuLists::entityListWithArray_count(
    const std::vector<int32_t>& types) {
    return ZkTradeMainMenuLists::entityListWithArray_count(types);
}

std::optional<ZkTradeFutureMenuLists::EntityList> ZkTradeFutureMenuLists::entityListWithMenuID(
    uint32_t menuID) {
    // Tested before building, so an unlisted id such as kMenuLogout gives none rather than an
    // empty list.
    if (!lists().contains(menuID)) return std::nullopt;
    return entityListWithArray_count(typesOfMenu(menuID));
}

std::map<uint32_t, ZkTradeFutureMenuLists::EntityList>
ZkTradeFutureMenuLists::createEntityListWithMenuArray(
    const std::vector<std::shared_ptr<ZkMenuItemInfo>>& menus) {
    return ZkTradeMainMenuLists::listsOfMenus(menus, &ZkTradeFutureMenuLists::entityListWithMenuID);
}
