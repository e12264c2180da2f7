#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "trade/frame/ZkTradeMainFuncEntity.h"

class ZkMenuItemInfo;

// The function lists of the margin trade frame's menus, by menu id, built from fixed lists of
// function types through the registry: refused types are left out, the others keep their order.
// The margin menu opens with three groups that stay even when every entry of theirs is refused.
// Main thread only.
class ZkTradeMarginMenuLists {
public:
    using EntityList = std::vector<std::shared_ptr<ZkTradeMainFuncEntity>>;

    static constexpr uint32_t kMenuMargin = 688;
    static constexpr uint32_t kMenuOrdinary = 515;
    static constexpr uint32_t kMenuBankTransfer = 711;
    static constexpr uint32_t kMenuPassword = 710;
    static constexpr uint32_t kMenuLogout = 512;

    // One group of the margin menu: its title and its function types.
    struct Group {
        const char* title;
        std::vector<int32_t> types;
    };
    static const std::vector<Group>& marginGroups();
    // The functions of the margin menu after its groups.
    static const std::vector<int32_t>& marginTopTypes();
    // The fixed function types of a menu without groups; empty for any other menu id.
    static std::vector<int32_t> typesOfMenu(uint32_t menuID);

    // entityByType of each type in order, as the registry makes them (second-level rows);
    // refused types left out.
    static EntityList entityListWithArray_count(const std::vector<int32_t>& types);
    // The list of one menu; none for the logout menu and any other menu id.
    static std::optional<EntityList> entityListWithMenuID(uint32_t menuID);
    // The lists of every menu that is not hidden, by menu id.
    static std::map<uint32_t, EntityList> createEntityListWithMenuArray(
        const std::vector<std::shared_ptr<ZkMenuItemInfo>>& menus);
};
