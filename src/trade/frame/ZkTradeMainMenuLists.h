#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "frame/ZkMenuItemInfo.h"
#include "trade/frame/ZkTradeMainFuncEntity.h"

// The function lists of the securities trade frame's tabs, by menu id, built from fixed lists of
// function types through the registry: refused types are left out, the others keep their order.
// Main thread only.
class ZkTradeMainMenuLists {
public:
    using EntityList = std::vector<std::shared_ptr<ZkTradeMainFuncEntity>>;

    static constexpr uint32_t kMenuSecurities = 576;
    static constexpr uint32_t kMenuFunds = 640;
    static constexpr uint32_t kMenuCash = 652;
    static constexpr uint32_t kMenuThirdBoard = 769;
    static constexpr uint32_t kMenuQuotedRepo = 779;
    static constexpr uint32_t kMenuMultiBank = 516;
    static constexpr uint32_t kMenuSuitability = 518;
    static constexpr uint32_t kMenuBankTransfer = 514;
    static constexpr uint32_t kMenuPassword = 513;
    static constexpr uint32_t kMenuEtf = 519;
    static constexpr uint32_t kMenuLogout = 512;

    // entityByType of each type in order, top-level rows (style 1); refused types left out.
    static EntityList entityListWithArray_count(const std::vector<int32_t>& types);
    // The list of one tab; none for the logout tab and any other menu id.
    static std::optional<EntityList> entityListWithMenuID(uint32_t menuID);
    // The lists of every tab that is not hidden, by menu id.
    static std::map<uint32_t, EntityList> createEntityListWithMenuArray(
        const std::vector<std::shared_ptr<ZkMenuItemInfo>>& tabs);
    // The lists of every menu that is not hidden, by menu id, each as `listOf(menuID)` gives it
    // (none: the menu has no list); the trade frames' menu lists all build theirs this way.
    template <class ListOf>
    static std::map<uint32_t, EntityList> listsOfMenus(
        const std::vector<std::shared_ptr<ZkMenuItemInfo>>& menus, ListOf listOf) {
        std::map<uint32_t, EntityList> lists;
        for (const auto& menu : menus) {
            if (!menu || menu->hidden()) continue;
            if (std::optional<EntityList> list = listOf(menu->menuID()))
                lists[menu->menuID()] = std::move(*list);
        }
        return lists;
    }
    // The same entities as the function list takes them.
    static std::vector<std::shared_ptr<ZkTradeListItem>> listItemsOf(const EntityList& list) {
        return {list.begin(), list.end()};
    }
    // The fixed function types of a tab, before the registry's refusals (the ETF tab's blocks
    // that are added, the fund tab's plain list).
    static std::vector<int32_t> typesOfMenu(uint32_t menuID);
};
