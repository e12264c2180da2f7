/*
 * Decides which functions are offered and makes the pages of the plain ones. entityByType finds
 * the type's range in kRoutes, tests the gate of that range, then either passes the type on to the
 * order-entry or query class or makes the entity here. A plain entity carries its type and title
 * until createComponent looks the type up in kPlainPages, makes the page by class name, frames it
 * and applies its setting. The two tables are tied by the type numbers alone, so a new plain
 * function needs a row in both.
 */
#include "trade/frame/ZkTradeMainFuncEntity.h"

#include <optional>

#include "config/ZkConfigration.h"
#include "config/ZkFunctionConfig.h"
#include "config/ZkRequirementsConfig.h"
#include "trade/frame/ZkEntrustInfo.h"
#include "trade/frame/ZkTradeFuncPage.h"
#include "trade/frame/ZkTradeMainFuncEntrustEntity.h"
#include "trade/frame/ZkTradeMainFuncQueryTableEntity.h"

namespace {

// Which kind serves a type, and who makes the entity: the kind's own entityByType, or the
// registry itself with the function id of the row.
enum class Kind { Entrust, EntrustHere, Query, Plain };
// The switches the registry tests before the kind's own: none, an added function, an added
// function and a function switch, a function switch, or the fund risk evaluation settings.
enum class Gate { None, Added, AddedAndOn, On, FundRisk };

// A closed range of types sharing one kind and one gate; from equals to for a single type. The id
// in added is read by the two Added gates alone, while on serves twice: as the function switch,
// and as the id that gives an entity made here its title.
struct Route {
    int32_t from;
    int32_t to;
    Kind kind;
    Gate gate;
    const char* added = "";
    const char* on = "";
};

using K = Kind;
using G = Gate;

// The ranges do not overlap, so their order does not change the result. Types in the gaps, such as
// 18, 23 or 45, match no row and are refused.
const Route kRoutes[] = {
    {2, 8, K::Entrust, G::None},
    {9, 10, K::Entrust, G::Added, "1-21-4-17"},
    {11, 14, K::Entrust, G::None},
    {15, 15, K::Entrust, G::Added, "1-21-5-12"},
    {16, 16, K::Entrust, G::Added, "1-21-5-15"},
    {17, 17, K::Entrust, G::FundRisk},
    {19, 19, K::Plain, G::On, "", "1-21-4-28"},
    {20, 20, K::Plain, G::On, "", "1-21-4-26"},
    {21, 21, K::Plain, G::AddedAndOn, "1-21-4-27", "1-21-4-27-1"},
    {22, 22, K::Plain, G::AddedAndOn, "1-21-4-27", "1-21-4-27-2"},
    {24, 44, K::Query, G::None},
    {46, 46, K::Plain, G::None},
    {47, 47, K::Plain, G::On, "", "1-21-6-1"},
    {48, 48, K::Plain, G::On, "", "1-21-6-2"},
    {49, 49, K::Plain, G::On, "", "1-21-6-4"},
    {51, 56, K::Entrust, G::Added, "1-21-8"},
    {59, 61, K::Query, G::Added, "1-21-8"},
    {64, 68, K::Entrust, G::Added, "1-21-17"},
    {71, 74, K::Query, G::Added, "1-21-17"},
    {77, 77, K::Entrust, G::Added, "1-21-11"},
    {80, 88, K::Query, G::Added, "1-21-11"},
    {91, 92, K::Entrust, G::Added, "1-21-4-24"},
    {95, 97, K::Query, G::Added, "1-21-7"},
    {100, 104, K::Entrust, G::Added, "1-21-7"},
    {107, 116, K::Entrust, G::Added, "1-21-9"},
    {117, 117, K::Plain, G::On, "", "1-21-6-1"},
    {118, 118, K::Plain, G::On, "", "1-21-6-2"},
    {119, 119, K::Plain, G::On, "", "1-21-6-4"},
    {122, 160, K::Query, G::Added, "1-21-9"},
    {163, 163, K::Plain, G::On, "", "1-21-12"},
    {164, 164, K::Plain, G::On, "", "1-21-2"},
    {165, 165, K::Plain, G::On, "", "1-21-16"},
    {168, 168, K::Plain, G::On, "", "1-21-9-6-2"},
    {169, 169, K::Plain, G::On, "", "1-21-9-6-1"},
    {170, 170, K::Plain, G::On, "", "1-21-9-6-3"},
    {173, 173, K::EntrustHere, G::On, "", "2-6-3"},
    {174, 174, K::EntrustHere, G::On, "", "2-6-11"},
    {175, 175, K::EntrustHere, G::On, "", "2-6-15"},
    {176, 176, K::EntrustHere, G::On, "", "2-6-13"},
    {177, 177, K::EntrustHere, G::On, "", "2-6-16"},
    {178, 178, K::EntrustHere, G::On, "", "2-6-14"},
    {179, 179, K::EntrustHere, G::On, "", "2-6-17"},
    {182, 189, K::Query, G::None},
    {192, 192, K::EntrustHere, G::On, "", "1-21-15-1"},
    {193, 193, K::EntrustHere, G::On, "", "1-21-15-2"},
    {194, 194, K::EntrustHere, G::On, "", "1-21-15-5"},
    {195, 195, K::EntrustHere, G::On, "", "1-21-15-7"},
    {196, 196, K::EntrustHere, G::On, "", "1-21-15-8"},
    {199, 201, K::Query, G::None},
    {203, 203, K::Query, G::None},
    {204, 206, K::Entrust, G::None},
    {207, 207, K::Query, G::None},
    {208, 210, K::Entrust, G::None},
    {211, 211, K::Query, G::None},
    {212, 212, K::EntrustHere, G::On, "", "1-21-13-2-5"},
    {213, 213, K::EntrustHere, G::On, "", "1-21-13-2-6"},
    {214, 215, K::Query, G::None},
    {216, 217, K::Entrust, G::None},
    {218, 218, K::Query, G::None},
    {219, 220, K::Entrust, G::None},
    {221, 221, K::Query, G::None},
};

const Route* routeOf(int32_t type) {
    for (const Route& route : kRoutes) {
        if (type >= route.from && type <= route.to) return &route;
    }
    return nullptr;
}

// None when the key is missing or its value is not text, which keeps that case apart from an empty
// text.
std::optional<std::string> configText(const char* key) {
    auto value = ZkConfigration::readConfigWithKey(key);
    if (!value || !value->isText()) return std::nullopt;
    return value->asText();
}

bool gateOpen(const Route& route) {
    switch (route.gate) {
        case Gate::None:
            return true;
        case Gate::Added:
            return ZkRequirementsConfig::checkFunctionAddedWithId(route.added);
        // Both must hold: type 21 needs 1-21-4-27 added and 1-21-4-27-1 switched on.
        case Gate::AddedAndOn:
            return ZkRequirementsConfig::checkFunctionAddedWithId(route.added) &&
                   ZkFunctionConfig::isDisplayWithFunctionID(route.on);
        case Gate::On:
            return ZkFunctionConfig::isDisplayWithFunctionID(route.on);
        // Either setting is enough: a non-empty address, or a type of exactly "1". A missing type
        // is an empty optional, which never equals "1".
        case Gate::FundRisk: {
            auto url = configText("fund_riskevaluation_url");
            if (url && !url->empty()) return true;
            return configText("fund_riskevaluation_type") == std::optional<std::string>("1");
        }
    }
    return false;
}

std::string nameOf(const char* functionID) {
    return ZkFunctionConfig::functionNameWithFunctionID(functionID)
        .value_or(ZkTradeMainFuncEntity::kUndefinedTitle);
}

// Makes the entity without the kind's own entityByType, so no switch is tested here: the caller
// must have passed the gate first.
template <typename Entity>
std::shared_ptr<ZkTradeMainFuncEntity> madeHere(int32_t type, const char* functionID) {
    auto entity = std::make_shared<Entity>();
    entity->setType(type);
    // Type 46 is routed without a function id to look a name up by, so its title is fixed.
    entity->setTitle(type == 46 ? ZkTradeMainFuncEntity::kFundRiskTitle : nameOf(functionID));
    return entity;
}

// The pages of the plain entries.
struct PlainPage {
    int32_t type;
    const char* pageClass;
    // True gives the page an empty rectangle instead of the detail area.
    bool zeroFrame;
    std::optional<ZkTradeFuncPageSetting> setting;
};

using Op = ZkTradeFuncPageSetting::Op;

// Every type routed as Plain has its row here. One without a row would still be listed, but
// choosing it would give no page and no notice. Types that share a class are told apart by the
// setting: 47 and 48 both make ZkBankTransferPage, with Type 0 and Type 1.
const PlainPage kPlainPages[] = {
    {19, "ZkTradeBondsCashPage", false, ZkTradeFuncPageSetting{Op::EntrustType, 9}},
    {20, "ZkTradeBondsCashPage", false, ZkTradeFuncPageSetting{Op::EntrustType, 10}},
    {21, "ZkTradeSuitableTestPage", false, std::nullopt},
    {22, "ZkTradeSuitableQueryPage", false, std::nullopt},
    {46, "ZkTradeFundRiskPage", false, std::nullopt},
    {47, "ZkBankTransferPage", false, ZkTradeFuncPageSetting{Op::Type, 0}},
    {48, "ZkBankTransferPage", false, ZkTradeFuncPageSetting{Op::Type, 1}},
    {49, "ZkBankBalancePage", true, std::nullopt},
    {117, "ZkMarginBankTransferPage", false, ZkTradeFuncPageSetting{Op::Type, 0}},
    {118, "ZkMarginBankTransferPage", false, ZkTradeFuncPageSetting{Op::Type, 1}},
    {119, "ZkMarginBankBalancePage", true, std::nullopt},
    {163, "ZkPassWordModifyPage", false, ZkTradeFuncPageSetting{Op::Type, 0}},
    {164, "ZkPassWordModifyPage", false, ZkTradeFuncPageSetting{Op::Type, 1}},
    {165, "ZkPassWordModifyPage", false, ZkTradeFuncPageSetting{Op::Type, 2}},
    {168, "ZkMarginPassWordModifyPage", false, ZkTradeFuncPageSetting{Op::Type, 0}},
    {169, "ZkMarginPassWordModifyPage", false, ZkTradeFuncPageSetting{Op::Type, 1}},
    {170, "ZkMarginPassWordModifyPage", false, ZkTradeFuncPageSetting{Op::Type, 2}},
};

}  // namespace

ZkTradeMainFuncEntity::ZkTradeMainFuncEntity() {
    _subItems.reserve(2);
}

std::shared_ptr<ZkTradeMainFuncEntity> ZkTradeMainFuncEntity::entityByType(int32_t type) {
    const Route* route = routeOf(type);
    // For the Entrust and Query kinds this is only the first test. Type 10 needs 1-21-4-17 added
    // here, and then its own switch 1-21-4-18 in the order-entry table.
    if (!route || !gateOpen(*route)) return nullptr;
    switch (route->kind) {
        case Kind::Entrust:
            return ZkTradeMainFuncEntrustEntity::entityByType(type);
        case Kind::Query:
            return ZkTradeMainFuncQueryTableEntity::entityByType(type);
        // The order-entry class refuses these types in its own entityByType, so the object is made
        // here, with the route's id for the title. It is still of the derived class, so its
        // createComponent uses the order-entry table.
        case Kind::EntrustHere:
            return madeHere<ZkTradeMainFuncEntrustEntity>(type, route->on);
        case Kind::Plain:
            return madeHere<ZkTradeMainFuncEntity>(type, route->on);
    }
    return nullptr;
}

std::shared_ptr<pf::Object> ZkTradeMainFuncEntity::createComponent() {
    if (type_ == 0) return nullptr;
    for (const PlainPage& row : kPlainPages) {
        if (row.type != type_) continue;
        auto page = makePage(row.pageClass, ZkTradeFuncPageMaker::kInitSelector, pf::Value());
        // Leaves before the frame and the setting, which need a page; makePage has already told
        // the user.
        if (!page) return nullptr;
        ZkTradeFuncPageMaker::setPageFrame(
            page, row.zeroFrame ? pf::Rect{} : ZkTradeFuncPageMaker::detailFrame());
        // A page that is not a ZkTradeFuncPage is still returned with its frame, just without the
        // setting.
        if (auto setup = std::dynamic_pointer_cast<ZkTradeFuncPage>(page); setup && row.setting) {
            row.setting->applyTo(*setup);
        }
        return page;
    }
    return nullptr;
}

// Works on number ranges alone, without asking the registry whether the type exists: 122 gives
// 112, 185 gives 111, and whatever lies outside both ranges, such as 24, gives 103.
int32_t ZkTradeMainFuncEntity::_queryViewSysNO(int32_t type) {
    if (type >= 107 && type <= 160) return kSubSysMargin;
    if (type >= 182 && type <= 189) return kSubSysFutures;
    return kSubSysStock;
}

void ZkTradeMainFuncEntity::setWaitingEntrustInfo(const std::shared_ptr<ZkEntrustInfo>& info) {
    // Passing null withdraws a waiting request, so the next page opens without one.
    if (!info) {
        params_.erase(kKeyEntrustInfo);
        return;
    }
    // The copy keeps later changes to the caller's object out of the waiting request.
    params_[kKeyEntrustInfo] = pf::Value(std::static_pointer_cast<pf::Object>(info->copy()));
}

// A missing key and a value that is not a dictionary both give an empty result, so callers need no
// check of their own.
pf::Value::Dictionary ZkTradeMainFuncEntity::searchPageParam() const {
    auto found = params_.find(kKeySearchPageParam);
    if (found == params_.end() || !found->second.isDictionary()) return {};
    return found->second.asDictionary();
}

void ZkTradeMainFuncEntity::addSubItem(const std::shared_ptr<ZkTradeMainFuncEntity>& item) {
    // Null is dropped, so entityByType's answer can be passed straight in, even for a refused
    // function.
    if (item) _subItems.push_back(item);
}

// The vector is new on each call, but its pointers share the entities held here, so opening or
// closing a row through it changes this entry's own sub-item.
std::vector<std::shared_ptr<ZkTradeListItem>> ZkTradeMainFuncEntity::listSubItems() const {
    return {_subItems.begin(), _subItems.end()};
}

std::shared_ptr<pf::Object> ZkTradeMainFuncEntity::makePage(const std::string& className,
                                                            const std::string& selector,
                                                            const pf::Value& param) const {
    return ZkTradeFuncPageMaker::createPage(className, selector, param, title_);
}
