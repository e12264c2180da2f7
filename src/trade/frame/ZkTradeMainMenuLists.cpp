/*
 * Maps a tab's menu id to its function entries. typesOfMenu gives the plain type numbers, from a
 * fixed map or, for the ETF tab, from the blocks that are added; entityListWithArray_count turns
 * them into entries. entityListWithMenuID joins the two steps, except for a fund tab with the
 * off-exchange block added, which becomes two groups.
 */
#include "trade/frame/ZkTradeMainMenuLists.h"

#include <utility>

#include "config/ZkRequirementsConfig.h"
#include "frame/ZkMenuItemInfo.h"

namespace {

const std::vector<int32_t> kFundTypes = {12, 11, 13, 14, 37, 39, 40, 41, 38, 42, 43, 15, 16, 17};
const std::vector<int32_t> kOffExchangeFundTypes = {192, 193, 199, 200, 194, 201, 195, 196};

// The order inside each list is the order of the rows. The first call copies kFundTypes, so it
// must not run during the static initialisation of another source file, when that vector may still
// be empty. kMenuEtf has no entry because its types depend on the added blocks.
const std::map<uint32_t, std::vector<int32_t>>& fixedLists() {
    static const std::map<uint32_t, std::vector<int32_t>> lists = {
        {ZkTradeMainMenuLists::kMenuSecurities,
         {2, 3, 6, 7, 24, 26, 27, 25, 28, 29, 30, 31, 32, 33, 34, 8, 9, 10, 92, 91, 19, 20, 44}},
        {ZkTradeMainMenuLists::kMenuFunds, kFundTypes},
        {ZkTradeMainMenuLists::kMenuCash, {71, 72, 73, 64, 65, 66, 67, 74, 68}},
        {ZkTradeMainMenuLists::kMenuThirdBoard, {51, 52, 53, 54, 55, 56, 59, 60, 61}},
        {ZkTradeMainMenuLists::kMenuQuotedRepo, {77, 80, 81, 82, 83, 84, 85, 86, 87, 88}},
        {ZkTradeMainMenuLists::kMenuMultiBank, {95, 100, 101, 102, 103, 96, 97, 104}},
        {ZkTradeMainMenuLists::kMenuSuitability, {21, 22}},
        {ZkTradeMainMenuLists::kMenuBankTransfer, {47, 48, 35, 36, 49}},
        {ZkTradeMainMenuLists::kMenuPassword, {164, 163, 165}},
    };
    return lists;
}

struct EtfBlock {
    const char* added;
    std::vector<int32_t> types;
};

const std::vector<EtfBlock>& etfBlocks() {
    static const std::vector<EtfBlock> blocks = {
        {"1-21-13-1", {203, 204, 205, 206, 207}},
        {"1-21-13-2", {208, 209, 210, 211, 212, 213, 214, 215}},
        {"1-21-13-3", {216, 217, 218}},
        {"1-21-13-4", {219, 220, 221}},
    };
    return blocks;
}

std::shared_ptr<ZkTradeMainFuncEntity> groupOf(const char* addedID,
                                               const std::vector<int32_t>& types) {
    auto group = ZkTradeMainFuncEntity::init();
    group->setType(0);
    group->setStyle(1);
    group->setTitle(ZkRequirementsConfig::functionAddedNameWithID(addedID).value_or(
        ZkTradeMainFuncEntity::kUndefinedTitle));
    // Rows inside a group keep the indented look.
    for (int32_t type : types) group->addSubItem(ZkTradeMainFuncEntity::entityByType(type));
    return group;
}

}  // namespace

ZkTradeMainMenuLists::EntityList ZkTradeMainMenuLists::entityListWithArray_count(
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

std::vector<int32_t> ZkTradeMainMenuLists::typesOfMenu(uint32_t menuID) {
    if (menuID == kMenuEtf) {
        std::vector<int32_t> types;
        for (const EtfBlock& block : etfBlocks()) {
            // Asked again on every call. With only 1-21-13-1 and 1-21-13-3 added, the result is
            // 203 to 207 followed by 216 to 218.
            if (!ZkRequirementsConfig::checkFunctionAddedWithId(block.added)) continue;
            types.insert(types.end(), block.types.begin(), block.types.end());
        }
        return types;
    }
    auto found = fixedLists().find(menuID);
    return found == fixedLists().end() ? std::vector<int32_t>{} : found->second;
}

std::optional<ZkTradeMainMenuLists::EntityList> ZkTradeMainMenuLists::entityListWithMenuID(
    uint32_t menuID) {
    // No list and an empty list differ: an unknown menu gives nullopt, while a known tab whose
    // types are all refused gives an empty list, which listsOfMenus still stores. kMenuEtf is
    // tested by itself because fixedLists does not hold it.
    if (menuID != kMenuEtf && !fixedLists().contains(menuID)) return std::nullopt;
    if (menuID == kMenuFunds && ZkRequirementsConfig::checkFunctionAddedWithId("1-21-15")) {
        // Two headings, over 14 and 8 types, take the place of the flat list.
        return EntityList{groupOf("1-21-5", kFundTypes), groupOf("1-21-15", kOffExchangeFundTypes)};
    }
    return entityListWithArray_count(typesOfMenu(menuID));
}

std::map<uint32_t, ZkTradeMainMenuLists::EntityList>
ZkTradeMainMenuLists::createEntityListWithMenuArray(
    const std::vector<std::shared_ptr<ZkMenuItemInfo>>& tabs) {
    return listsOfMenus(tabs, &entityListWithMenuID);
}
