#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "trade/frame/ZkTradeMainFuncEntity.h"

class ZkMenuItemInfo;

// The function lists of the futures trade frame's menus, by menu id, built from fixed lists of
// function types through the registry: switched-off types are left out, the others keep their
// order, every row a first-level one. Main thread only.
class ZkTradeFutureMenuLists {
public:
    using EntityList = std::vector<std::shared_ptr<ZkTradeMainFuncEntity>>;

    static constexpr uint32_t kMenuFutures = 515;
    static constexpr uint32_t kMenuBankTransfer = 514;
    static constexpr uint32_t kMenuPassword = 513;
    static constexpr uint32_t kMenuLogout = 512;

    // The fixed function types of a menu; empty for the logout menu and any other menu id.
    static std::vector<int32_t> typesOfMenu(uint32_t menuID);
    // entityByType of each type in order, as first-level rows (style 1); refused types left out.
    static EntityList entityListWithArray_count(const std::vector<int32_t>& types);
    // The list of one menu; none for the logout menu and any other menu id.
    static std::optional<EntityList> entityListWithMenuID(uint32_t menuID);
    // The lists of every menu that is not hidden, by menu id.
    static std::map<uint32_t, EntityList> createEntityListWithMenuArray(
        const std::vector<std::shared_ptr<ZkMenuItemInfo>>& menus);
};
