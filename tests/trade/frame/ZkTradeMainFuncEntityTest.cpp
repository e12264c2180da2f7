/*
 * Checks which trade functions the registry offers, under which conditions, and what menus and
 * pages come out of them. A static table joins hand-written rows with the rows of QueryCases, and
 * one test walks it through entityByType, turning the switch and the added function off in turn.
 * Later tests ask ZkTradeMainMenuLists for tabs and open pages through createComponent. Switches,
 * added functions and configuration keys have to be set before the entity or list that depends on
 * them is requested.
 */
#include "trade/frame/ZkTradeMainFuncEntity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "frame/ZkMenuItemInfo.h"
#include "trade/frame/QueryCases.h"
#include "trade/frame/TradeFuncFixture.h"
#include "trade/frame/ZkTradeMainFuncEntrustEntity.h"
#include "trade/frame/ZkTradeMainFuncQueryTableEntity.h"
#include "trade/frame/ZkTradeMainMenuLists.h"

namespace {

enum class Kind { Plain, Entrust, Query };

// A function type the registry offers: its kind, the function switch whose name is its title,
// and the added function that must also be on (empty: none).
struct RouteCase {
    int32_t type;
    Kind kind;
    const char* switchID;
    // A bare pointer, so the text must outlive the table: literals do, and the query rows point
    // into a static vector of strings.
    const char* addedID;
};

// Built once, on the first call. Callers may keep pointers to rows because the vector is const and
// does not change afterwards.
const std::vector<RouteCase>& offeredCases() {
    using K = Kind;
    static const std::vector<RouteCase> cases = [] {
        // The type is the key of a row; switches and added functions may repeat. Types 47 and 117
        // share switch 1-21-6-1, and type 10 needs its own switch 1-21-4-18 plus the added
        // function 1-21-4-17, which type 9 needs too.
        std::vector<RouteCase> c = {
            {2, K::Entrust, "1-21-4-1", ""},
            {3, K::Entrust, "1-21-4-2", ""},
            {6, K::Entrust, "1-21-4-3", ""},
            {7, K::Entrust, "1-21-4-4", ""},
            {8, K::Entrust, "1-21-4-15", ""},
            {9, K::Entrust, "1-21-4-17", "1-21-4-17"},
            {10, K::Entrust, "1-21-4-18", "1-21-4-17"},
            {11, K::Entrust, "1-21-5-2", ""},
            {12, K::Entrust, "1-21-5-1", ""},
            {13, K::Entrust, "1-21-5-3", ""},
            {14, K::Entrust, "1-21-5-4", ""},
            {15, K::Entrust, "1-21-5-12", "1-21-5-12"},
            {16, K::Entrust, "1-21-5-15", "1-21-5-15"},
            {19, K::Plain, "1-21-4-28", ""},
            {20, K::Plain, "1-21-4-26", ""},
            {21, K::Plain, "1-21-4-27-1", "1-21-4-27"},
            {22, K::Plain, "1-21-4-27-2", "1-21-4-27"},
            {46, K::Plain, "", ""},
            {47, K::Plain, "1-21-6-1", ""},
            {48, K::Plain, "1-21-6-2", ""},
            {49, K::Plain, "1-21-6-4", ""},
            {51, K::Entrust, "1-21-8-1", "1-21-8"},
            {52, K::Entrust, "1-21-8-2", "1-21-8"},
            {53, K::Entrust, "1-21-8-3", "1-21-8"},
            {54, K::Entrust, "1-21-8-4", "1-21-8"},
            {55, K::Entrust, "1-21-8-5", "1-21-8"},
            {56, K::Entrust, "1-21-8-6", "1-21-8"},
            {64, K::Entrust, "1-21-17-4", "1-21-17"},
            {65, K::Entrust, "1-21-17-5", "1-21-17"},
            {66, K::Entrust, "1-21-17-6", "1-21-17"},
            {67, K::Entrust, "1-21-17-7", "1-21-17"},
            {68, K::Entrust, "1-21-17-9", "1-21-17"},
            {77, K::Entrust, "1-21-11-1", "1-21-11"},
            {91, K::Entrust, "1-21-4-25", "1-21-4-24"},
            {92, K::Entrust, "1-21-4-24", "1-21-4-24"},
            {100, K::Entrust, "1-21-7-2", "1-21-7"},
            {101, K::Entrust, "1-21-7-3", "1-21-7"},
            {102, K::Entrust, "1-21-7-4", "1-21-7"},
            {103, K::Entrust, "1-21-7-5", "1-21-7"},
            {104, K::Entrust, "1-21-7-8", "1-21-7"},
            {107, K::Entrust, "1-21-9-2-1", "1-21-9"},
            {108, K::Entrust, "1-21-9-2-2", "1-21-9"},
            {109, K::Entrust, "1-21-9-2-3", "1-21-9"},
            {110, K::Entrust, "1-21-9-3-1", "1-21-9"},
            {111, K::Entrust, "1-21-9-3-2", "1-21-9"},
            {112, K::Entrust, "1-21-9-3-3", "1-21-9"},
            {113, K::Entrust, "1-21-9-4-1", "1-21-9"},
            {114, K::Entrust, "1-21-9-4-2", "1-21-9"},
            {115, K::Entrust, "1-21-9-1-1", "1-21-9"},
            {116, K::Entrust, "1-21-9-1-2", "1-21-9"},
            {117, K::Plain, "1-21-6-1", ""},
            {118, K::Plain, "1-21-6-2", ""},
            {119, K::Plain, "1-21-6-4", ""},
            {163, K::Plain, "1-21-12", ""},
            {164, K::Plain, "1-21-2", ""},
            {165, K::Plain, "1-21-16", ""},
            {168, K::Plain, "1-21-9-6-2", ""},
            {169, K::Plain, "1-21-9-6-1", ""},
            {170, K::Plain, "1-21-9-6-3", ""},
            {173, K::Entrust, "2-6-3", ""},
            {174, K::Entrust, "2-6-11", ""},
            {175, K::Entrust, "2-6-15", ""},
            {176, K::Entrust, "2-6-13", ""},
            {177, K::Entrust, "2-6-16", ""},
            {178, K::Entrust, "2-6-14", ""},
            {179, K::Entrust, "2-6-17", ""},
            {192, K::Entrust, "1-21-15-1", ""},
            {193, K::Entrust, "1-21-15-2", ""},
            {194, K::Entrust, "1-21-15-5", ""},
            {195, K::Entrust, "1-21-15-7", ""},
            {196, K::Entrust, "1-21-15-8", ""},
            {204, K::Entrust, "1-21-13-1-2", ""},
            {205, K::Entrust, "1-21-13-1-3", ""},
            {206, K::Entrust, "1-21-13-1-4", ""},
            {208, K::Entrust, "1-21-13-2-1", ""},
            {209, K::Entrust, "1-21-13-2-2", ""},
            {210, K::Entrust, "1-21-13-2-3", ""},
            {212, K::Entrust, "1-21-13-2-5", ""},
            {213, K::Entrust, "1-21-13-2-6", ""},
            {216, K::Entrust, "1-21-13-3-1", ""},
            {217, K::Entrust, "1-21-13-3-2", ""},
            {219, K::Entrust, "1-21-13-4-1", ""},
            {220, K::Entrust, "1-21-13-4-2", ""},
        };
        // Static because the rows keep c_str() pointers into these strings after the lambda has
        // returned.
        static std::vector<std::string> added;
        // Reserved in full because a reallocation would move the strings, and short ones may hold
        // their characters inside the string object, which would leave earlier rows with dangling
        // pointers.
        added.reserve(zktest::queryCases().size());
        for (const zktest::QueryCase& q : zktest::queryCases()) {
            added.push_back(zktest::queryAddedID(q.type));
            c.push_back({q.type, K::Query, q.switchID, added.back().c_str()});
        }
        return c;
    }();
    return cases;
}

// The pointer form of dynamic_cast gives null on a mismatch, so an entity derived from neither
// class falls through to Plain.
Kind kindOf(const ZkTradeMainFuncEntity& entity) {
    if (dynamic_cast<const ZkTradeMainFuncQueryTableEntity*>(&entity)) return Kind::Query;
    if (dynamic_cast<const ZkTradeMainFuncEntrustEntity*>(&entity)) return Kind::Entrust;
    return Kind::Plain;
}

// Keeps order and duplicates, since callers compare positions and count occurrences.
std::vector<int32_t> typesOf(const ZkTradeMainMenuLists::EntityList& list) {
    std::vector<int32_t> types;
    for (const auto& entity : list) types.push_back(entity->type());
    return types;
}

class ZkTradeMainFuncEntityTest : public zktest::TradeFuncFixture {};

// Takes each row through three states: both conditions on, switch off, added function off. The
// switch goes back on before the added function goes off, so each refusal has its own cause.
TEST_F(ZkTradeMainFuncEntityTest, EveryTypeRoutesToItsKindTitledBySwitchAndHeldBackWhenOff) {
    std::map<int32_t, const RouteCase*> offered;
    // A repeated type would overwrite its earlier entry and leave the map smaller than the table,
    // which the size check catches.
    for (const RouteCase& c : offeredCases()) offered[c.type] = &c;
    ASSERT_EQ(offered.size(), offeredCases().size()) << "a type listed twice";

    for (const RouteCase& c : offeredCases()) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        setSwitch(c.switchID, true);
        setAdded(c.addedID, true);
        auto entity = ZkTradeMainFuncEntity::entityByType(c.type);
        ASSERT_TRUE(entity);
        EXPECT_EQ(entity->type(), c.type);
        EXPECT_EQ(kindOf(*entity), c.kind);
        EXPECT_EQ(entity->title(), *c.switchID ? nameOf(c.switchID) : "基金风险评估");

        setSwitch(c.switchID, false);
        if (*c.switchID) {
            EXPECT_FALSE(ZkTradeMainFuncEntity::entityByType(c.type)) << "switch";
        }
        setSwitch(c.switchID, true);
        setAdded(c.addedID, false);
        if (*c.addedID) {
            EXPECT_FALSE(ZkTradeMainFuncEntity::entityByType(c.type)) << "added";
        }
        // Leaves both conditions of the row on, so the loop below finds the remaining types
        // refused even while the conditions of the whole table are met.
        setAdded(c.addedID, true);
    }

    // Every other type names no function (4 and 5 are refused by the order-entry kind; 17 hangs
    // on the risk evaluation settings, below).
    for (int32_t type = -2; type <= 223; ++type) {
        if (offered.contains(type) || type == 17) continue;
        EXPECT_FALSE(ZkTradeMainFuncEntity::entityByType(type)) << type;
    }
}

// Type 17 is expected when there is a URL or when the native type is 1. The first two rows have a
// URL, with type 0 and with no type; the third has type 1 alone; the last two have neither and are
// refused.
TEST_F(ZkTradeMainFuncEntityTest, FundRiskEvaluationIsOfferedByUrlOrNativeType) {
    struct Case {
        const char* url;
        const char* type;
        bool offered;
    } cases[] = {
        {"http://127.0.0.1/risk", "0", true},
        {"http://127.0.0.1/risk", nullptr, true},
        {"", "1", true},
        {"", "0", false},
        {nullptr, nullptr, false},
    };
    setSwitch("1-21-5-16", true);
    for (const Case& c : cases) {
        // Both keys are cleared first because a nullptr field writes nothing: otherwise the second
        // row would still see the type 0 written by the first.
        ZkConfigration::removeRtMemoryWithKey("fund_riskevaluation_url");
        ZkConfigration::removeRtMemoryWithKey("fund_riskevaluation_type");
        if (c.url) ZkConfigration::writeRtMemoryWithKey_WithValue("fund_riskevaluation_url", c.url);
        if (c.type) {
            ZkConfigration::writeRtMemoryWithKey_WithValue("fund_riskevaluation_type", c.type);
        }
        EXPECT_EQ(ZkTradeMainFuncEntity::entityByType(17) != nullptr, c.offered)
            << (c.url ? c.url : "-") << " " << (c.type ? c.type : "-");
    }
}

// The cases sit at range borders: 106 gives 103 but 107 gives 112, and 160 still gives 112 but 161
// is back at 103. Likewise 189 gives 111 and 190 gives 103.
TEST_F(ZkTradeMainFuncEntityTest, QuerySubSystemByType) {
    struct Case {
        int32_t type;
        int32_t subSystem;
    } cases[] = {{106, 103}, {107, 112}, {160, 112}, {161, 103},
                 {182, 111}, {189, 111}, {190, 103}, {24, 103}};
    for (const Case& c : cases) {
        EXPECT_EQ(ZkTradeMainFuncEntity::_queryViewSysNO(c.type), c.subSystem) << c.type;
    }
}

TEST_F(ZkTradeMainFuncEntityTest, SecuritiesMenuKeepsItsOrderAndLeavesOutRefusedEntries) {
    for (const char* id : {"1-21-4-1", "1-21-4-2", "1-21-4-3", "1-21-4-5", "1-21-4-28"}) {
        setSwitch(id, true);
    }
    // This is the switch of type 7, which must therefore be missing from the list.
    setSwitch("1-21-4-4", false);
    auto list = ZkTradeMainMenuLists::entityListWithMenuID(ZkTradeMainMenuLists::kMenuSecurities);
    ASSERT_TRUE(list);
    auto types = typesOf(*list);
    // An absent type gets the list's size, which is past each real index, so the type on the left
    // of an EXPECT_LT has to be in the list for the check to hold.
    auto pos = [&](int32_t t) { return std::find(types.begin(), types.end(), t) - types.begin(); };
    EXPECT_LT(pos(2), pos(3));
    EXPECT_LT(pos(6), pos(24));
    EXPECT_LT(pos(24), pos(19));
    EXPECT_EQ(std::count(types.begin(), types.end(), 7), 0);
    for (const auto& entity : *list) EXPECT_EQ(entity->style(), 1);
    // The logout tab and unknown ids have no list.
    EXPECT_FALSE(ZkTradeMainMenuLists::entityListWithMenuID(ZkTradeMainMenuLists::kMenuLogout));
    EXPECT_FALSE(ZkTradeMainMenuLists::entityListWithMenuID(4242));
}

// Asks for each menu twice, with its added function on and then off. The sample type must appear
// exactly once while it is on, which shows that the later empty list is due to the added function.
TEST_F(ZkTradeMainFuncEntityTest, MenuWhoseAddedFunctionIsOffOffersNothing) {
    struct Case {
        uint32_t menu;
        const char* added;
        int32_t type;
        const char* switchID;
    } cases[] = {
        {ZkTradeMainMenuLists::kMenuThirdBoard, "1-21-8", 51, "1-21-8-1"},
        {ZkTradeMainMenuLists::kMenuCash, "1-21-17", 71, "1-21-17-1"},
        {ZkTradeMainMenuLists::kMenuQuotedRepo, "1-21-11", 80, "1-21-11-2"},
        {ZkTradeMainMenuLists::kMenuMultiBank, "1-21-7", 95, "1-21-7-1"},
        {ZkTradeMainMenuLists::kMenuSuitability, "1-21-4-27", 21, "1-21-4-27-1"},
        {ZkTradeMainMenuLists::kMenuEtf, "1-21-13-1", 203, "1-21-13-1-1"},
    };
    // The ETF row below turns off just 1-21-13-1, so its three sibling blocks are off from the
    // start and can add nothing to the list that must be empty.
    for (const char* block : {"1-21-13-2", "1-21-13-3", "1-21-13-4"}) setAdded(block, false);
    for (const Case& c : cases) {
        setSwitch(c.switchID, true);
        setAdded(c.added, true);
        auto on = ZkTradeMainMenuLists::entityListWithMenuID(c.menu);
        ASSERT_TRUE(on) << c.menu;
        auto types = typesOf(*on);
        EXPECT_EQ(std::count(types.begin(), types.end(), c.type), 1) << c.menu;
        setAdded(c.added, false);
        auto off = ZkTradeMainMenuLists::entityListWithMenuID(c.menu);
        // The list must exist and be empty, unlike the logout tab and unknown ids, which get no
        // list at all.
        ASSERT_TRUE(off) << c.menu;
        EXPECT_TRUE(off->empty()) << c.menu;
    }
}

// With both added functions on, the tab holds two group entries of type 0, and the functions
// themselves move into their subItems with style 0 instead of 1.
TEST_F(ZkTradeMainFuncEntityTest, FundTabBecomesTwoGroupsWhenOffExchangeFundsAreAdded) {
    setAdded("1-21-5", true);
    setAdded("1-21-15", true);
    for (const char* id : {"1-21-5-1", "1-21-5-2", "1-21-15-1", "1-21-15-3"}) setSwitch(id, true);
    setSwitch("1-21-5-3", false);
    auto list = ZkTradeMainMenuLists::entityListWithMenuID(ZkTradeMainMenuLists::kMenuFunds);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0]->type(), 0);
    EXPECT_EQ((*list)[0]->style(), 1);
    EXPECT_EQ((*list)[0]->title(), "组1-21-5");
    EXPECT_EQ((*list)[1]->title(), "组1-21-15");
    std::vector<int32_t> funds, offExchange;
    for (const auto& e : (*list)[0]->subItems()) funds.push_back(e->type());
    for (const auto& e : (*list)[1]->subItems()) offExchange.push_back(e->type());
    // The order follows the menu, not the type number: 12 has switch 1-21-5-1 and 11 has 1-21-5-2,
    // so 12 comes first.
    EXPECT_LT(std::find(funds.begin(), funds.end(), 12), std::find(funds.begin(), funds.end(), 11));
    EXPECT_EQ(std::count(funds.begin(), funds.end(), 13), 0);
    EXPECT_EQ(offExchange.at(0), 192);
    EXPECT_EQ(offExchange.at(1), 199);
    for (const auto& e : (*list)[0]->subItems()) EXPECT_EQ(e->style(), 0);
    // A group that is refused every function stays, empty.
    setSwitch("1-21-15-1", false);
    setSwitch("1-21-15-3", false);
    for (const char* id :
         {"1-21-15-2", "1-21-15-4", "1-21-15-5", "1-21-15-6", "1-21-15-7", "1-21-15-8"}) {
        setSwitch(id, false);
    }
    // The tab is requested again after the switches have changed; the second group must keep its
    // place at index 1.
    list = ZkTradeMainMenuLists::entityListWithMenuID(ZkTradeMainMenuLists::kMenuFunds);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_TRUE((*list)[1]->subItems().empty());
}

// The result is keyed by menu ID, and a tab without a list has no key at all. The logout item is
// not marked hidden, so its absence has a different cause from that of the bank transfer item.
TEST_F(ZkTradeMainFuncEntityTest, HiddenTabsGetNoList) {
    auto shown = ZkMenuItemInfo::initWithMenuID(ZkTradeMainMenuLists::kMenuPassword);
    auto hidden = ZkMenuItemInfo::initWithMenuID(ZkTradeMainMenuLists::kMenuBankTransfer);
    hidden->setHidden(true);
    auto logout = ZkMenuItemInfo::initWithMenuID(ZkTradeMainMenuLists::kMenuLogout);
    auto lists = ZkTradeMainMenuLists::createEntityListWithMenuArray({shown, hidden, logout});
    EXPECT_TRUE(lists.contains(ZkTradeMainMenuLists::kMenuPassword));
    EXPECT_FALSE(lists.contains(ZkTradeMainMenuLists::kMenuBankTransfer));
    EXPECT_FALSE(lists.contains(ZkTradeMainMenuLists::kMenuLogout));
}

TEST_F(ZkTradeMainFuncEntityTest, PlainEntryMakesItsPageByClassNameOrShowsTheNotice) {
    setSwitch("1-21-2", true);
    auto entity = ZkTradeMainFuncEntity::entityByType(164);
    ASSERT_TRUE(entity);
    registerStandIn("ZkPassWordModifyPage", ZkTradeFuncPageMaker::kInitSelector);
    auto page = std::dynamic_pointer_cast<zktest::RecordingFuncPage>(entity->createComponent());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->calls, (std::vector<std::string>{"type 1"}));
    EXPECT_EQ(page->frame(), ZkTradeFuncPageMaker::detailFrame());
    EXPECT_EQ(shownNoticeText(), "");

    // A group entry makes nothing and tells nobody.
    auto group = ZkTradeMainFuncEntity::init();
    EXPECT_FALSE(group->createComponent());
    EXPECT_EQ(shownNoticeText(), "");
}

// A missing page class does not stop entityByType from offering type 170. It shows when the page
// is to be made, as a null component and a notice that carries the function's name.
TEST_F(ZkTradeMainFuncEntityTest, PlainEntryWhosePageIsNotRegisteredShowsTheNotice) {
    setSwitch("1-21-9-6-3", true);
    unregisterClass("ZkMarginPassWordModifyPage");
    auto entity = ZkTradeMainFuncEntity::entityByType(170);
    ASSERT_TRUE(entity);
    EXPECT_FALSE(entity->createComponent());
    EXPECT_EQ(shownNoticeText(), ZkTradeFuncPageMaker::noticeTextFor(nameOf("1-21-9-6-3")));
}

}  // namespace
