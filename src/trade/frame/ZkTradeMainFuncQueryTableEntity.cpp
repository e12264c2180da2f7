/*
 * Opens the query and cancel tables of the trade frame from one static table of rows, keyed by
 * function type. entityByType turns a row into an entry that carries the title, the function id
 * and the fixed request parameters. The entry does not keep its row, so pagePlan and
 * createComponent look it up again by type(). On opening, getSendParams builds the request
 * dictionary, pagePlan picks the page class and adjusts that dictionary, and createComponent makes
 * the page from both.
 */
#include "trade/frame/ZkTradeMainFuncQueryTableEntity.h"

#include <cstring>
#include <utility>
#include <vector>

#include "config/ZkConfigration.h"
#include "config/ZkFunctionConfig.h"
#include "platform/base/Clock.h"
#include "platform/base/Text.h"
#include "trade/frame/ZkOrderOutcome.h"
#include "trade/frame/ZkTradeFuncPage.h"

namespace {

// Which table page shows the answer: the common table, the dated one, a page of its own, or the
// dated page only when (DatedIf) or unless (CommonIf) a configuration key has the given text.
enum class Page { Common, Dated, Named, DatedIf, CommonIf };

// Stands for today's date, computed when the entry is made.
constexpr const char* kToday = "\x01today";

// One function type as data. The type is the lookup key and has to stay unique, because rowOf
// stops at the first match. The last three members have defaults, so a plain row such as {28,
// "1-21-4-10", 402, P::Common} can leave them out.
struct QueryRow {
    int32_t type;
    const char* switchID;
    int32_t functionID;
    Page page;
    // The page class for Named; the configuration key for DatedIf and CommonIf.
    const char* pageOrKey = "";
    // The text the key is compared with; business_type for the repo tables.
    const char* value = "";
    // Request parameters that entityByType copies into the entry and getSendParams merges last, as
    // text. The value kToday is replaced by a date on the way.
    std::vector<std::pair<const char*, const char*>> fixed = {};
};

constexpr const char* kBjhg = "ZkBJhgTableView";
constexpr const char* kEtfWithdraw = "ZkEtfWithdrawTableView";
constexpr const char* kEtfRevoke = "ZkEtfPurchaseRevokePage";

// The table is a function-local static, built on the first call and not changed afterwards, so the
// row pointers that rowOf gives out stay valid while the program runs.
const std::vector<QueryRow>& rows() {
    using P = Page;
    static const std::vector<QueryRow> table = {
        {24,
         "1-21-4-5",
         401,
         P::Named,
         "ZkTradeWithdrawTableView",
         "",
         {{"TradeQueryViewType", "withdraw"}, {"action_in", "1"}}},
        {25, "1-21-4-9", 401, P::Common, "", "", {{"action_in", "0"}}},
        {26, "1-21-4-7", 405, P::Common, "", "", {{"money_type", ""}}},
        {27, "1-21-4-6", 403, P::Common, "", "", {{"position_str", ""}}},
        {28, "1-21-4-10", 402, P::Common},
        {29, "1-21-4-11", 421, P::Dated},
        {30, "1-21-4-12", 411, P::Dated},
        {31, "1-21-4-8", 412, P::Dated},
        {32, "1-21-4-13", 406, P::Dated},
        {33, "1-21-4-14", 414, P::Dated},
        {34, "1-21-4-16", 308, P::Dated, "", "", {{"deliver_type", "1"}}},
        {35, "1-21-6-3", 501, P::Common},
        {36, "1-21-6-5", 418, P::Dated},
        {37,
         "1-21-5-5",
         7410,
         P::Named,
         "ZkFundWithdrawTableView",
         "",
         {{"TradeQueryViewType", "withdraw"}, {"action_in", "1"}}},
        {38, "1-21-5-7", 7410, P::Common, "", "", {{"action_in", "0"}}},
        {39, "1-21-5-6", 7411, P::Common},
        {40, "1-21-5-11", 7413, P::Common, "", "", {{"position_str", ""}, {"request_num", "21"}}},
        {41, "1-21-5-10", 7414, P::Common},
        {42, "1-21-5-8", 7450, P::Dated},
        {43, "1-21-5-9", 7452, P::Dated},
        {44, "1-21-4-26-1", 408, P::Common},
        {59, "1-21-8-7", 333, P::Common, "", "", {{"action_in", "0"}}},
        {60,
         "1-21-8-8",
         6177,
         P::Common,
         "",
         "",
         {{"exchange_type", "9"},
          {"position_str", ""},
          {"request_num", "21"},
          {"trans_type", ""},
          {"stock_code", ""}}},
        {61, "1-21-8-9", 333, P::Named, "ZkThirdMarketWithdrawTableView", "", {{"action_in", "1"}}},
        {71, "1-21-17-1", 7413, P::Common, "", "", {{"ofund_type", "m"}, {"sfn", "01"}}},
        {72, "1-21-17-2", 7411, P::Common, "", "", {{"ofund_type", "m"}}},
        {73, "1-21-17-3", 28414, P::Dated},
        {74, "1-21-17-8", 7470, P::Named, kBjhg, "6"},
        {80, "1-21-11-2", 7721, P::Named, kBjhg, "1"},
        {81, "1-21-11-3", 28351, P::Named, kBjhg, "3"},
        {82, "1-21-11-4", 28352, P::Named, kBjhg, "5"},
        {83, "1-21-11-5", 7727, P::Named, kBjhg, "2"},
        {84, "1-21-11-6", 7721, P::Common},
        {85, "1-21-11-7", 7707, P::Common},
        {86, "1-21-11-8", 7720, P::Named, kBjhg, "4"},
        {87, "1-21-11-9", 7750, P::Dated},
        {88, "1-21-11-10", 7722, P::DatedIf, "bjhg_history_query_time_show", "true"},
        {95, "1-21-7-1", 9602, P::Common},
        {96, "1-21-7-6", 9604, P::Common},
        {97, "1-21-7-7", 9605, P::Common},
        {122, "1-21-9-2-4", 715, P::Common, "", "", {{"position_str", ""}, {"request_num", "21"}}},
        {123, "1-21-9-2-5", 720, P::DatedIf, "margin_moneydebit_detail", "1"},
        {124, "1-21-9-2-7", 705, P::Common, "", "", {{"money_type", "0"}, {"sfn", "03"}}},
        {125, "1-21-9-2-6", 721, P::Common},
        {126, "1-21-9-3-4", 716, P::Common, "", "", {{"position_str", ""}, {"request_num", "21"}}},
        {127, "1-21-9-3-5", 706, P::DatedIf, "margin_stockdebit_detail", "1"},
        {128, "1-21-9-3-7", 705, P::Common, "", "", {{"money_type", "0"}, {"sfn", "04"}}},
        {129, "1-21-9-3-6", 722, P::Common},
        {130, "1-21-9-3-8", 727, P::Common, "", "", {{"position_str", ""}, {"request_num", "21"}}},
        {131, "1-21-9-4-4", 714, P::Common, "", "", {{"position_str", ""}, {"request_num", "21"}}},
        {132,
         "1-21-9-4-3",
         713,
         P::Named,
         "ZkMarginSeucWithdtrawTableView",
         "",
         {{"action_in", "1"}}},
        {133, "1-21-9-4-5", 713, P::Common, "", "", {{"action_in", "0"}}},
        {134, "1-21-9-5-1", 728, P::CommonIf, "margin_credit_debt_ishistory", "false"},
        {135, "1-21-9-5-2", 730, P::Common},
        {136, "1-21-9-5-3", 731, P::Common},
        {137,
         "1-21-9-5-4",
         28501,
         P::DatedIf,
         "margin_finish_contract_ishistory",
         "true",
         {{"query_type", "1"}}},
        {138,
         "1-21-9-5-5",
         28501,
         P::DatedIf,
         "margin_finish_contract_ishistory",
         "true",
         {{"query_type", "0"}}},
        {139, "1-21-9-5-6", 705, P::Common, "", "", {{"money_type", "0"}, {"sfn", "01"}}},
        {140, "1-21-9-5-7", 705, P::Common, "", "", {{"money_type", "0"}, {"sfn", "02"}}},
        {141, "1-21-9-5-8", 28325, P::Common},
        {142, "1-21-9-5-9", 705, P::Common, "", "", {{"money_type", "0"}}},
        {143,
         "1-21-9-5-14",
         28501,
         P::Common,
         "",
         "",
         {{"query_type", ""}, {"begin_date", kToday}, {"end_date", kToday}}},
        {144, "1-21-9-5-10", 728, P::CommonIf, "margin_credit_debt_ishistory", "false"},
        {145, "1-21-9-5-11", 729, P::Common},
        {146, "1-21-9-5-15", 28502, P::Common},
        {147, "1-21-9-5-16", 412, P::Dated},
        {148, "1-21-9-5-17", 705, P::Common, "", "", {{"sfn", "05"}, {"money_type", ""}}},
        {149, "1-21-9-5-12", 407, P::Common},
        {150, "1-21-9-5-13", 722, P::Common},
        {151,
         "1-21-9-1-5",
         401,
         P::Named,
         "ZkMarginStockWithdrawTableView",
         "",
         {{"action_in", "1"}}},
        {152, "1-21-9-1-6", 405, P::Common, "", "", {{"money_type", ""}}},
        {153, "1-21-9-1-7", 403, P::Common, "", "", {{"position_str", ""}}},
        {154, "1-21-9-1-8", 401, P::Common},
        {155, "1-21-9-1-9", 402, P::Common},
        {156, "1-21-9-1-10", 421, P::Dated},
        {157, "1-21-9-1-11", 411, P::Dated},
        {158, "1-21-9-1-12", 308, P::Dated},
        {159, "1-21-6-3", 501, P::Common},
        {160, "1-21-6-5", 418, P::Dated},
        {182, "2-6-4", 1504, P::Named, "ZkFutureWithdrawTableView"},
        {183, "2-6-5", 1504, P::Common},
        {184, "2-6-6", 1506, P::Common},
        {185, "2-6-7", 1508, P::Common, "", "", {{"money_type", ""}}},
        {186, "2-6-8", 1503, P::Common},
        {187, "2-6-9", 1505, P::Dated},
        {188, "2-6-10", 1507, P::Dated},
        {189, "2-6-12", 1012, P::Common},
        {199, "1-21-15-3", 7439, P::Common},
        {200, "1-21-15-4", 7453, P::Dated},
        {201, "1-21-15-6", 7439, P::Named, "ZkElectronicContranctTerminateTableView"},
        {203, "1-21-13-1-1", 6304, P::Common, "", "", {{"etfcode_type", "1"}}},
        {207, "1-21-13-1-5", 7723, P::Named, kEtfWithdraw, "", {{"etfcode_type", "1"}}},
        {211, "1-21-13-2-4", 7723, P::Named, kEtfWithdraw, "", {{"etfcode_type", "3"}}},
        {214,
         "1-21-13-2-7",
         9838,
         P::Named,
         kEtfRevoke,
         "",
         {{"etfcode_type", "3"}, {"action_in", "1"}}},
        {215, "1-21-13-2-8", 9836, P::Named, kEtfRevoke},
        {218, "1-21-13-3-3", 7723, P::Named, kEtfWithdraw, "", {{"etfcode_type", "3"}}},
        {221, "1-21-13-4-3", 7723, P::Named, kEtfWithdraw, "", {{"etfcode_type", "4"}}},
    };
    return table;
}

// Linear search over the table; null means that the type has no row, which entityByType and
// createComponent turn into no entry and no page.
const QueryRow* rowOf(int32_t type) {
    for (const QueryRow& row : rows()) {
        if (row.type == type) return &row;
    }
    return nullptr;
}

// A missing key, or one that is no text, never equals the text.
bool configEquals(const char* key, const char* text) {
    auto value = ZkConfigration::readConfigWithKey(key);
    return value && value->isText() && value->asText() == text;
}

}  // namespace

std::shared_ptr<ZkTradeMainFuncEntity> ZkTradeMainFuncQueryTableEntity::entityByType(int32_t type) {
    const QueryRow* row = rowOf(type);
    // Both refusals look alike to the caller: a type without a row, and a row whose switch is off.
    // The row test comes first because switchID is read through the pointer.
    if (!row || !ZkFunctionConfig::isDisplayWithFunctionID(row->switchID)) return nullptr;
    auto entity = init();
    entity->setType(type);
    entity->setTitle(
        ZkFunctionConfig::functionNameWithFunctionID(row->switchID).value_or(kUndefinedTitle));
    entity->setFuncid(row->functionID);
    if (!row->fixed.empty()) {
        pf::Value::Dictionary fixed;
        for (const auto& [key, value] : row->fixed) {
            // strcmp is needed because the values are char pointers, and == would compare
            // addresses, not text. The date is taken now and not when the page opens: type 143
            // gets its begin_date and end_date here, and getSendParams later sends them as stored.
            fixed[key] =
                pf::Value(std::strcmp(value, kToday) == 0 ? getLasNDate(0) : std::string(value));
        }
        entity->params()[kKeySearchPageParam] = pf::Value(std::move(fixed));
    }
    return entity;
}

// Starts with the three common keys and lays the fixed parameters over them, so a fixed parameter
// with the same key would win. Type 25 ends with functionId 401, showDateFlag 0 and action_in "0",
// next to subSysNo.
pf::Value::Dictionary ZkTradeMainFuncQueryTableEntity::getSendParams() const {
    pf::Value::Dictionary send;
    send["subSysNo"] = pf::Value(_queryViewSysNO(type()));
    send["functionId"] = pf::Value(funcid_);
    send["showDateFlag"] = pf::Value(0);
    for (auto& [key, value] : searchPageParam()) send[key] = value;
    return send;
}

// Works out class and parameters without making a page. For type 88, the key
// bjhg_history_query_time_show holding the text "true" gives kDatedPage and showDateFlag 1; with
// other text or no key the plan stays at kCommonPage with showDateFlag 0.
ZkTradeMainFuncQueryTableEntity::PagePlan ZkTradeMainFuncQueryTableEntity::pagePlan() const {
    PagePlan plan{kCommonPage, getSendParams()};
    const QueryRow* row = rowOf(type());
    if (!row) return plan;
    bool dated = false;
    switch (row->page) {
        case Page::Common:
            break;
        case Page::Dated:
            dated = true;
            break;
        case Page::Named:
            plan.pageClass = row->pageOrKey;
            // Other named pages leave value at its default and get no business_type. The
            // std::string on the left makes this a comparison of text; type 74 passes "6" and type
            // 80 passes "1".
            if (plan.pageClass == kBjhg) plan.params["business_type"] = pf::Value(row->value);
            break;
        case Page::DatedIf:
            dated = configEquals(row->pageOrKey, row->value);
            break;
        case Page::CommonIf:
            // The opposite default of DatedIf: configEquals is false for a missing key, so types
            // 134 and 144 open the dated page unless margin_credit_debt_ishistory is the text
            // "false".
            dated = !configEquals(row->pageOrKey, row->value);
            break;
    }
    // Shared by the three dated cases, so that class and flag change together; the 0 from
    // getSendParams is overwritten here.
    if (dated) {
        plan.pageClass = kDatedPage;
        plan.params["showDateFlag"] = pf::Value(1);
    }
    // Text, unlike the integer showDateFlag, and only for type 182; type 183 asks the same
    // function 1504 without it.
    if (type() == 182) plan.params["isFilterFlag"] = pf::Value("1");
    return plan;
}

std::shared_ptr<pf::Object> ZkTradeMainFuncQueryTableEntity::createComponent() {
    // Has to come before pagePlan, which answers a type without a row with the common page and the
    // plain send parameters instead of refusing it.
    if (!rowOf(type())) return nullptr;
    PagePlan plan = pagePlan();
    auto page =
        makePage(plan.pageClass, ZkTradeFuncPageMaker::kTableSelector, pf::Value(plan.params));
    // Leaves before the steps below, so without a page no frame is set and type 185 sends no order
    // notification.
    if (!page) return nullptr;
    ZkTradeFuncPageMaker::setPageFrame(page, ZkTradeFuncPageMaker::detailFrame());
    // Types 214 and 215 share the page class kEtfRevoke; 215 is the one that gets setType(1). The
    // cast yields null for a page that is not a ZkTradeFuncPage, and the call is then skipped.
    if (type() == 215) {
        if (auto setup = std::dynamic_pointer_cast<ZkTradeFuncPage>(page)) setup->setType(1);
    }
    // The futures funds table shows what the balance bar shows: both are asked together.
    if (type() == 185) zkorder::notifyOrderPlaced();
    return page;
}

std::string ZkTradeMainFuncQueryTableEntity::getLasNDate(int32_t days) {
    // The cast to double comes before the multiplication, so a large count cannot overflow
    // int32_t, which days * 86400 would do from 24856 days on. 0 gives today, 1 the date 24 hours
    // ago, and a negative count a later date.
    return pf::text::formatDate(pf::now() - static_cast<double>(days) * 86400.0, "yyyyMMdd");
}
