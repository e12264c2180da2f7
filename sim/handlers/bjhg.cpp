// Quoted bond repurchase on the stock counter: an order lends the money for the product's term
// at its rate; it becomes a contract at once, holding the money, until it is cancelled the same
// day, repurchased early (at once, or on a reserved day), or runs to its end (renewed when its
// renewal flag is on). Every list answers from the same contracts.
#include "sim/handlers/bjhg.h"

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/handlers/cash.h"
#include "sim/server/Handlers.h"

namespace sim {

namespace {

using Service = std::shared_ptr<CounterService>;
using nlohmann::json;
using S = CounterService;
using R = const Request&;
using C = Caller&;

constexpr const char* kForever = "22001231";

const RepoProduct* productOf(const std::string& code) {
    for (const RepoProduct& p : repoProducts()) {
        if (code == p.code) return &p;
    }
    return nullptr;
}

json& contracts(FundAccount& a) {
    if (!a.extra.contains("repo") || !a.extra["repo"].is_array()) a.extra["repo"] = json::array();
    return a.extra["repo"];
}

json* contractBy(FundAccount& a, const char* key, const std::string& value) {
    if (value.empty()) return nullptr;
    for (json& c : contracts(a)) {
        if (storedText(c, key) == value) return &c;
    }
    return nullptr;
}

bool active(const json& c) {
    return storedText(c, "status") == "active";
}

// What a contract's renewal may do now: renew ("1") while off, terminate ("3") or change ("2")
// while on; nothing for a product without renewal choice.
std::string canPostpone(const json& c) {
    const RepoProduct* p = productOf(storedText(c, "stock_code"));
    if (!p || !active(c) || (p->postponeFlag != 1 && p->postponeFlag != 3)) return "";
    return storedText(c, "postpone_flag") == "1" ? "32" : "1";
}

CounterRow contractRow(S& s, const json& c) {
    const RepoProduct* p = productOf(storedText(c, "stock_code"));
    const bool cancelledOrder = storedText(c, "status") == "cancelled";
    return {{"init_date", storedText(c, "entrust_date")},
            {"entrust_date", storedText(c, "entrust_date")},
            {"entrust_no", storedText(c, "entrust_no")},
            {"serial_no", storedText(c, "serial_no")},
            {"stock_code", storedText(c, "stock_code")},
            {"stock_name", p ? p->name : ""},
            {"stock_account", storedText(c, "stock_account")},
            {"exchange_type", storedText(c, "exchange_type")},
            {"entrust_balance", moneyText(storedNumber(c, "entrust_balance"))},
            {"expire_year_rate", p ? p->expireYearRate : ""},
            {"postpone_flag", storedText(c, "postpone_flag")},
            {"end_date", storedText(c, "end_date")},
            {"pre_date", storedText(c, "pre_date")},
            {"entrust_type", cancelledOrder ? "2" : "0"},
            {"status_name", storedText(c, "status_name")},
            {"cancel_flag",
             active(c) && storedText(c, "entrust_date") == dateText(s.today()) ? "1" : "0"},
            {"advance_buy_flag", active(c) && storedText(c, "pre_date").empty() ? "1" : "0"},
            {"appterm_flag", active(c) && p && p->apptermDateFlag ? "1" : "0"},
            {"prev_status", storedText(c, "pre_date").empty() ? "0" : "4"},
            {"can_postpone_flag", canPostpone(c)}};
}

const std::vector<const char*> kContractColumns = {
    "init_date",     "entrust_date",     "entrust_no",    "serial_no",       "stock_code",
    "stock_name",    "stock_account",    "exchange_type", "entrust_balance", "expire_year_rate",
    "postpone_flag", "end_date",         "pre_date",      "entrust_type",    "status_name",
    "cancel_flag",   "advance_buy_flag", "appterm_flag",  "prev_status",     "can_postpone_flag"};

Answer listOf(S& s, R r, FundAccount& a, bool (*keep)(const json&)) {
    std::vector<CounterRow> rows;
    for (const json& c : contracts(a)) {
        if (keep(c)) rows.push_back(contractRow(s, c));
    }
    return s.rows(r, rows, kContractColumns);
}

void setStatus(json& c, const char* status, const char* name) {
    c["status"] = status;
    c["status_name"] = name;
}

// ---- products and orders

Answer products(S& s, R r, C c) {
    (void)c;
    const std::string code = field(r, "stock_code");
    std::vector<CounterRow> rows;
    for (const RepoProduct& p : repoProducts()) {
        if (!code.empty() && code != p.code) continue;
        rows.push_back({{"stock_code", p.code},
                        {"stock_name", p.name},
                        {"init_date", dateText(s.today())},
                        {"low_balance", moneyText(p.lowBalance)},
                        {"high_balance", moneyText(10000000 * 1000LL)},
                        {"exchange_type", p.exchangeType},
                        {"appterm_day", std::to_string(p.days)},
                        {"expire_year_rate", p.expireYearRate},
                        {"preend_year_rate", p.preendYearRate},
                        {"bond_term", std::to_string(p.days)},
                        {"buy_unit", moneyText(p.buyUnit)},
                        {"postpone_name", p.postponeFlag == 0 ? "不可续约" : "可续约"},
                        {"enable_quota", moneyText(5000000 * 1000LL)},
                        {"used_quota", "0.00"},
                        {"max_quota", moneyText(5000000 * 1000LL)},
                        {"bond_avl_amt", "0"},
                        {"last_contract", "0"},
                        {"bond_brk_unfrz", "0"},
                        {"bond_day_amt", "0"},
                        {"remark", ""},
                        {"code_postpone_flag", std::to_string(p.postponeFlag)},
                        {"appterm_date_flag", p.apptermDateFlag ? "1" : "0"},
                        {"end_date_flag", p.endDateFlag ? "1" : "0"}});
    }
    return s.rows(r, rows, {"stock_code", "stock_name", "exchange_type"});
}

Answer available(S& s, R r, C c) {
    if (!productOf(field(r, "stock_code")))
        return s.refuse(r, kCounterUnknownSecurity, "报价回购产品不存在");
    return s.row(r, {{"enable_balance", moneyText(c.account->enableBalance())}});
}

bool laterDay(S& s, const std::string& day) {
    return isCounterDate(day) && day != "00000000" && day > dateText(s.today());
}

Answer order(S& s, R r, C c, bool& changed) {
    FundAccount& a = *c.account;
    const RepoProduct* p = productOf(field(r, "stock_code"));
    if (!p) return s.refuse(r, kCounterUnknownSecurity, "报价回购产品不存在");
    if (field(r, "exchange_type") != p->exchangeType ||
        !a.shareholder(p->exchangeType, field(r, "stock_account")))
        return s.refuse(r, kCounterNotYourAccount, "股东账号不正确");
    auto amount = parseCashAmount(field(r, "entrust_balance"));
    if (!amount || *amount < p->lowBalance || *amount % p->buyUnit != 0)
        return s.refuse(r, kCounterBadAmount,
                        "回购金额须不低于" + moneyText(p->lowBalance) + "元且为" +
                            moneyText(p->buyUnit) + "元的整数倍");
    if (*amount > a.enableBalance()) return s.refuse(r, kCounterNotEnoughMoney, "可用资金不足");
    const std::string postpone = field(r, "postpone_flag");
    if (postpone != "0" && postpone != "1")
        return s.refuse(r, kCounterBadRequest, "续约标志不正确");
    if (postpone == "1" && p->postponeFlag == 0)
        return s.refuse(r, kCounterBadRequest, "该产品不可续约");
    const std::string end = field(r, "end_date");
    if (!end.empty() && !laterDay(s, end)) return s.refuse(r, kCounterBadRequest, "结束日期不正确");
    const std::string entrustNo = std::to_string(s.state().nextEntrustNo++);
    json contract = {{"entrust_no", entrustNo},
                     {"serial_no", std::to_string(s.state().nextSerialNo++)},
                     {"stock_code", p->code},
                     {"stock_account", field(r, "stock_account")},
                     {"exchange_type", p->exchangeType},
                     {"entrust_balance", *amount},
                     {"entrust_date", dateText(s.today())},
                     {"postpone_flag", postpone},
                     {"end_date", postpone == "1" ? (end.empty() ? kForever : end) : ""},
                     {"pre_date", ""}};
    setStatus(contract, "active", "正常");
    contracts(a).push_back(contract);
    a.frozenBalance += *amount;
    changed = true;
    return s.row(r, {{"entrust_no", entrustNo}});
}

// The contract a row operation names: by serial number, else by order number.
json* namedContract(S& s, R r, FundAccount& a, Answer* refusal) {
    json* c = contractBy(a, "serial_no", field(r, "serial_no"));
    if (!c) c = contractBy(a, "entrust_no", field(r, "entrust_no"));
    if (!c || !active(*c)) {
        *refusal = s.refuse(r, kCounterUnknownOrder, "回购合约不存在或已终止");
        return nullptr;
    }
    return c;
}

void release(FundAccount& a, const json& c) {
    a.frozenBalance -= storedNumber(c, "entrust_balance");
}

Answer cancelOrder(S& s, R r, C c, bool& changed) {
    FundAccount& a = *c.account;
    Answer refusal;
    json* contract = namedContract(s, r, a, &refusal);
    if (!contract) return refusal;
    if (storedText(*contract, "entrust_date") != dateText(s.today()))
        return s.refuse(r, kCounterNotCancellable, "只能撤销当日委托");
    release(a, *contract);
    setStatus(*contract, "cancelled", "已撤单");
    changed = true;
    return s.row(r, {{"entrust_no", std::to_string(s.state().nextEntrustNo++)}});
}

Answer repurchaseNow(S& s, R r, C c, bool& changed) {
    FundAccount& a = *c.account;
    Answer refusal;
    json* contract = namedContract(s, r, a, &refusal);
    if (!contract) return refusal;
    if (!storedText(*contract, "pre_date").empty())
        return s.refuse(r, kCounterBadRequest, "该合约已预约提前购回");
    release(a, *contract);
    setStatus(*contract, "repurchased", "已提前购回");
    changed = true;
    return s.row(r, {{"entrust_no", std::to_string(s.state().nextEntrustNo++)}});
}

Answer reserve(S& s, R r, C c, bool& changed) {
    FundAccount& a = *c.account;
    Answer refusal;
    json* contract = namedContract(s, r, a, &refusal);
    if (!contract) return refusal;
    const std::string type = field(r, "qrp_pre_type");
    const std::string serial = std::to_string(s.state().nextSerialNo++);
    if (type == "0") {
        if (!storedText(*contract, "pre_date").empty())
            return s.refuse(r, kCounterBadRequest, "该合约已预约提前购回");
        const RepoProduct* p = productOf(storedText(*contract, "stock_code"));
        std::string day = field(r, "pre_date");
        if (p && p->apptermDateFlag && !laterDay(s, day))
            return s.refuse(r, kCounterBadRequest, "请选择预约购回日期");
        if (day.empty()) day = dateText(dayAfter(s.today(), 1));
        if (!laterDay(s, day)) return s.refuse(r, kCounterBadRequest, "预约购回日期不正确");
        (*contract)["pre_date"] = day;
    } else if (type == "1") {
        if (storedText(*contract, "pre_date").empty())
            return s.refuse(r, kCounterBadRequest, "该合约没有预约");
        (*contract)["pre_date"] = "";
    } else {
        return s.refuse(r, kCounterBadRequest, "预约类型不正确");
    }
    changed = true;
    return s.row(r, {{"serial_no", serial}});
}

Answer renewal(S& s, R r, C c, bool& changed) {
    FundAccount& a = *c.account;
    Answer refusal;
    json* contract = namedContract(s, r, a, &refusal);
    if (!contract) return refusal;
    const std::string allowed = canPostpone(*contract);
    const std::string type = field(r, "qrp_change_type");
    const std::string end = field(r, "end_date");
    const char* need = type == "0" ? "1" : type == "1" ? "3" : type == "2" ? "2" : nullptr;
    if (!need) return s.refuse(r, kCounterBadRequest, "续约变更类型不正确");
    if (allowed.find(need) == std::string::npos)
        return s.refuse(r, kCounterBadRequest, "该合约不能进行此操作");
    if (field(r, "entrust_date") != storedText(*contract, "entrust_date"))
        return s.refuse(r, kCounterBadRequest, "委托日期不正确: " + field(r, "entrust_date"));
    if (type == "1") {
        (*contract)["postpone_flag"] = "0";
        (*contract)["end_date"] = "";
    } else {
        if (!end.empty() && !laterDay(s, end))
            return s.refuse(r, kCounterBadRequest, "结束日期不正确");
        (*contract)["postpone_flag"] = "1";
        (*contract)["end_date"] = end.empty() ? kForever : end;
    }
    changed = true;
    return s.row(r, {});
}

std::vector<CounterFunction> functions() {
    auto list = [](bool (*keep)(const json&)) {
        return [keep](S& s, R r, C c, bool&) { return listOf(s, r, *c.account, keep); };
    };
    return {
        {7700, anyCounterColumns(), counterQuery(products), "报价回购产品"},
        {7701, counterColumns({"exchange_type", "money_type", "stock_account", "stock_code"}),
         counterQuery(available), "报价回购可用资金"},
        {7702,
         counterColumns({"stock_account", "exchange_type", "stock_code", "entrust_amount",
                         "entrust_balance", "entrust_price", "postpone_flag", "end_date"},
                        {"stock_account", "exchange_type", "stock_code", "postpone_flag"}),
         order, "报价回购买入"},
        // The row operations pass the row's columns through.
        {7703, anyCounterColumns(), cancelOrder, "报价回购撤单"},
        {7704, anyCounterColumns(), repurchaseNow, "报价回购提前购回"},
        {7705, anyCounterColumns(), reserve, "报价回购预约提前购回"},
        {7706, anyCounterColumns(), renewal, "报价回购续约变更"},
        {7720, anyCounterColumns(), list([](const json&) { return true; }), "报价回购委托"},
        {7721, anyCounterColumns(), list(active), "报价回购未到期"},
        {7727, anyCounterColumns(), list([](const json& c) { return !canPostpone(c).empty(); }),
         "报价回购续约"},
        {28351, anyCounterColumns(),
         list([](const json& c) { return active(c) && storedText(c, "pre_date").empty(); }),
         "报价回购可预约"},
        {28352, anyCounterColumns(),
         list([](const json& c) { return active(c) && !storedText(c, "pre_date").empty(); }),
         "报价回购预约"},
    };
}

}  // namespace

const std::vector<RepoProduct>& repoProducts() {
    static const std::vector<RepoProduct> list = {
        {"207001", "报价回购7天", "1", 7, "0.0350", "0.0100", 1000 * 1000LL, 1000 * 1000LL, 3, true,
         true},
        {"207014", "报价回购14天", "1", 14, "0.0400", "0.0120", 1000 * 1000LL, 1000 * 1000LL, 2,
         false, false},
        {"207028", "报价回购28天", "1", 28, "0.0450", "0.0150", 5000 * 1000LL, 1000 * 1000LL, 0,
         false, false},
    };
    return list;
}

void registerQuotedRepo(HandlerRegistry& registry, Service service) {
    registerCounterFunctions(registry, std::move(service), kStockCounter, functions());
}

}  // namespace sim
