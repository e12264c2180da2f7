/*
 * Turns a menu id into the function rows listed under it. The type numbers sit in static tables;
 * entityListWithArray_count asks the registry for one entity per number, and entityListWithMenuID
 * arranges the results, nested under titled parents for the margin menu's groups and flat for the
 * rest. createEntityListWithMenuArray passes that function to ZkTradeMainMenuLists, which does the
 * walk over the menus.
 */
#include "trade/frame/ZkTradeMarginMenuLists.h"

#include <utility>

#include "frame/ZkMenuItemInfo.h"
#include "trade/frame/ZkTradeMainMenuLists.h"

namespace {

const std::map<uint32_t, std::vector<int32_t>>& plainLists() {
    static const std::map<uint32_t, std::vector<int32_t>> lists = {
        {ZkTradeMarginMenuLists::kMenuOrdinary, {115, 116, 151, 154, 153, 155, 156, 157, 158, 152}},
        {ZkTradeMarginMenuLists::kMenuBankTransfer, {117, 118, 159, 160, 119}},
        {ZkTradeMarginMenuLists::kMenuPassword, {169, 168, 170}},
    };
    return lists;
}

// The registry hands out second-level rows; style 1 lifts the ones that stand in no group to the
// top level.
void setTopLevel(ZkTradeMarginMenuLists::EntityList& list) {
    for (const auto& entity : list) entity->setStyle(1);
}

}  // namespace

const std::vector<ZkTradeMarginMenuLists::Group>& ZkTradeMarginMenuLists::marginGroups() {
    static const std::vector<Group> groups = {
        {"融资交易", {107, 108, 109, 122, 123, 124, 125}},
        {"融券交易", {110, 111, 112, 126, 127, 128, 129, 130}},
        {"担保品管理", {113, 114, 131, 132, 133}},
    };
    return groups;
}

const std::vector<int32_t>& ZkTradeMarginMenuLists::marginTopTypes() {
    static const std::vector<int32_t> types = {134, 135, 136, 137, 138, 139, 140, 141, 142,
                                               143, 144, 145, 146, 147, 148, 149, 150};
    return types;
}

std::vector<int32_t> ZkTradeMarginMenuLists::typesOfMenu(uint32_t menuID) {
    auto found = plainLists().find(menuID);
    return found == plainLists().end() ? std::vector<int32_t>{} : found->second;
}

ZkTradeMarginMenuLists::EntityList ZkTradeMarginMenuLists::entityListWithArray_count(
    const std::vector<int32_t>& types) {
    EntityList list;
    list.reserve(types.size());
    for (int32_t type : types) {
        if (auto entity = ZkTradeMainFuncEntity::entityByType(type))
            list.push_back(std::move(entity));
    }
    return list;
}

std::optional<ZkTradeMarginMenuLists::EntityList> ZkTradeMarginMenuLists::entityListWithMenuID(
    uint32_t menuID) {
    if (menuID == kMenuMargin) {
        EntityList list;
        for (const Group& group : marginGroups()) {
            auto entity = ZkTradeMainFuncEntity::init();
            entity->setTitle(group.title);
            entity->setStyle(1);
            // No type table here holds 0, so a group's title row cannot be mistaken for one of the
            // listed functions.
            entity->setType(0);
            // Rows inside a group keep the registry's indented look.
            for (auto& sub : entityListWithArray_count(group.types)) entity->addSubItem(sub);
            list.push_back(std::move(entity));
        }
        auto top = entityListWithArray_count(marginTopTypes());
        setTopLevel(top);
        // With nothing refused, the 3 groups and the 17 functions after them make a list of 20.
        list.insert(list.end(), top.begin(), top.end());
        return list;
    }
    // Asked before typesOfMenu, whose empty answer cannot tell an unknown menu from a known one. A
    // known menu whose types are all refused still gives a list, an empty one.
    if (!plainLists().contains(menuID)) return std::nullopt;
    auto list = entityListWithArray_count(typesOfMenu(menuID));
    setTopLevel(list);
    return list;
}

std::map<uint32_t, ZkTradeMarginMenuLists::EntityList>
ZkTradeMarginMenuLists::createEntityListWithMenuArray(
    const std::vector<std::shared_ptr<ZkMenuItemInfo>>& menus) {
    return ZkTradeMainMenuLists::listsOfMenus(menus, &ZkTradeMarginMenuLists::entityListWithMenuID);
}
