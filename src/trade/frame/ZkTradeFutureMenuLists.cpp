#include "trade/frame/ZkTradeFutureMenuLists.h"

#include <utility>

#include "frame/ZkMenuItemInfo.h"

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
    EntityList list;
    list.reserve(types.size());
    for (int32_t type : types) {
        if (auto entity = ZkTradeMainFuncEntity::entityByType(type)) {
            entity->setStyle(1);
            list.push_back(std::move(entity));
        }
    }
    return list;
}

std::optional<ZkTradeFutureMenuLists::EntityList> ZkTradeFutureMenuLists::entityListWithMenuID(
    uint32_t menuID) {
    if (!lists().contains(menuID)) return std::nullopt;
    return entityListWithArray_count(typesOfMenu(menuID));
}

std::map<uint32_t, ZkTradeFutureMenuLists::EntityList>
ZkTradeFutureMenuLists::createEntityListWithMenuArray(
    const std::vector<std::shared_ptr<ZkMenuItemInfo>>& menus) {
    std::map<uint32_t, EntityList> result;
    for (const auto& menu : menus) {
        if (!menu || menu->hidden()) continue;
        if (auto list = entityListWithMenuID(menu->menuID()))
            result[menu->menuID()] = std::move(*list);
    }
    return result;
}
