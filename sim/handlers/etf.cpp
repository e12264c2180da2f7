// The stock counter's ETF businesses: the funds' information (6304), creation (7709) and
// redemption (7710) against the creation basket, kept as orders (7723, and among the day's
// orders) that are reported until the exchange confirms them minutes later; the cancel (7711,
// or the day's cancel) undoes a reported one while what it gave is still there. Subscriptions
// during an offer, in cash
// (9835) or in a component's shares (9837), which freeze what they take and stay revocable
// (28430, 28431) while the offer runs; the lists of subscriptions (9836, 9838) show them. An
// offer also takes cash subscriptions entered as orders (302) under its subscription code.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "sim/fixture/Etf.h"
#include "sim/fixture/Market.h"
#include "sim/handlers/counter.h"
#include "sim/handlers/prices.h"

namespace sim {

namespace {

using Service = std::shared_ptr<CounterService>;
using nlohmann::json;

constexpr const char* kSubscriptions = "etf_subscriptions";
constexpr const char* kOrders = "etf_orders";
constexpr const char* kCreate = "create";
constexpr const char* kCash = "cash";
constexpr const char* kStock = "stock";
// How long the exchange takes to confirm a creation or redemption, in seconds of its clock: a
// customer has the time to cancel one.
constexpr int32_t kConfirmSeconds = 300;

json& listOf(FundAccount& a, const char* key) {
    json& list = a.extra[key];
    if (!list.is_array()) list = json::array();
    return list;
}

json& subscriptionsOf(FundAccount& a) {
    return listOf(a, kSubscriptions);
}

std::string nameOf(CounterService& s, const std::string& code) {
    if (const EtfDefinition* etf = etfByCode(code)) return etf->name;
    auto sec = s.market().findCode(code);
    return sec ? sec->name : code;
}

// The named shareholder account of the exchange, or the main one when none is named.
const ShareholderAccount* holderOf(const FundAccount& a, const std::string& exchange,
                                   const std::string& account) {
    return account.empty() ? a.shareholder(exchange) : a.shareholder(exchange, account);
}

// What a basket may take of a position: everything not frozen, today's purchases included, since
// a creation is no sale.
int64_t basketFree(const Position& p) {
    return p.current - p.frozen > 0 ? p.current - p.frozen : 0;
}

// What the customer may hand over of the code on the exchange, over all its shareholder accounts.
int64_t enableOf(const FundAccount& a, const std::string& exchange, const std::string& code) {
    int64_t sum = 0;
    for (const auto& p : a.positions)
        if (p.code == code && p.exchangeType == exchange) sum += basketFree(p);
    return sum;
}

// Takes the shares out of the positions that may give them, first come first, today's purchases
// first; what they cost goes with them.
SharesOut takeShares(FundAccount& a, const std::string& exchange, const std::string& code,
                     int64_t amount, uint32_t today) {
    SharesOut out;
    for (auto& p : a.positions) {
        if (amount == 0) break;
        if (p.code != code || p.exchangeType != exchange) continue;
        const int64_t take = std::min(amount, basketFree(p));
        if (take <= 0) continue;
        const SharesOut part = removeShares(p, take, today, std::nullopt, true);
        out.cost += part.cost;
        out.locked += part.locked;
        amount -= take;
    }
    return out;
}

// Gives shares into the holder's holding: `locked` of them (with their part of the cost) not
// sellable today, as when they were bought today; `bought` counts them in the buy sums.
void giveShares(CounterService& s, FundAccount& a, const ShareholderAccount& holder,
                const std::string& code, int64_t amount, int64_t cost, bool bought,
                int64_t locked = 0) {
    auto sec = s.market().findCode(code);
    Position& p = a.positionOrOpen(holder.exchangeType, holder.stockAccount, holder.seatNo, code,
                                   nameOf(s, code), sec ? sec->codeType : int16_t{0});
    addMovedShares(p, amount, {cost, locked}, s.today(), bought);
}

// A creation's or redemption's deal: the units' value each (what moved for them over the units),
// as the fund's prices are written, and its money, that price times the units.
struct UnitDeal {
    int64_t price = 0;
    int64_t value = 0;
};
UnitDeal unitDeal(CounterService& s, const std::string& code, int64_t cost, int64_t shares) {
    const int64_t price = shownPrice(s, code, averagePrice(cost, shares));
    return {price, roundFen(price * shares)};
}

// The whole units of a creation or redemption, or the refusal's text.
std::optional<int64_t> unitsOf(const EtfDefinition& etf, const std::string& text,
                               std::string* why) {
    auto amount = parseQuantity(text);
    if (!amount || *amount <= 0 || *amount % etf.unit != 0) {
        *why = "委托数量须为最小申赎单位" + std::to_string(etf.unit) + "份的整数倍";
        return std::nullopt;
    }
    return *amount / etf.unit;
}

// ---- information (6304)

Answer etfInfo(CounterService& s, const Request& r, Caller&) {
    const std::string code = field(r, "stock_code");
    const std::string offerCode = field(r, "stock_code_3");
    std::vector<CounterRow> rows;
    for (const EtfDefinition& etf : etfDefinitions()) {
        // An open offer answers under its subscription code too, which is what it trades under
        // until the fund lists.
        const bool asOffer = etf.offerOpen && !code.empty() && etf.subscriptionCode == code;
        if (!code.empty() && etf.code != code && !asOffer) continue;
        if (!offerCode.empty() && etf.subscriptionCode != offerCode) continue;
        rows.push_back({{"stock_code", asOffer ? etf.subscriptionCode : etf.code},
                        {"stock_name", etf.name},
                        {"exchange_type", etf.exchangeType},
                        {"stock_code_3", etf.subscriptionCode},
                        {"etfcode_type", etf.offerOpen ? "3" : etf.etfcodeType},
                        {"status", etf.offerOpen ? "认购期" : "正常"},
                        {"cash_min", moneyText(etf.cashMin)},
                        {"cash_max", moneyText(etf.cashMax)},
                        {"report_unit", std::to_string(etf.unit)},
                        {"cashcomponent", moneyText(etf.cashComponent)},
                        {"position_str", etf.code}});
    }
    return s.rows(
        r, rows,
        {"stock_code", "stock_name", "exchange_type", "stock_code_3", "cash_min", "cash_max"});
}

// ---- creation (7709) and redemption (7710), kept as orders (7723) and cancelled (7711)

// Where a component of the basket goes: the order's shareholder account on its own exchange,
// the customer's main one on another.
const ShareholderAccount* componentHolder(const FundAccount& a, const ShareholderAccount& holder,
                                          const std::string& exchange) {
    return exchange == holder.exchangeType ? &holder : a.shareholder(exchange);
}

// Takes back shares given, with the cost they came at, out of one holding: `fromToday` of them
// given as today's arrivals.
void takeBack(Position& p, int64_t amount, int64_t cost, bool bought, uint32_t today,
              int64_t fromToday) {
    p.leave(amount, today, fromToday);
    p.cost -= std::min(cost, p.cost);
    if (bought) {
        p.sumBuyAmount -= std::min(amount, p.sumBuyAmount);
        p.sumBuyBalance -= std::min(cost, p.sumBuyBalance);
    }
}

std::optional<Answer> refusedCreation(CounterService& s, const Request& r, const FundAccount& a,
                                      const EtfDefinition& etf, int64_t units) {
    for (const EtfComponent& part : etf.basket) {
        const int64_t need = part.quantity * units;
        const int64_t have = enableOf(a, part.exchangeType, part.code);
        if (have < need) {
            return s.refuse(r, kCounterNotEnoughShares,
                            "成份股" + part.code + "可用数量不足，需" + std::to_string(need) +
                                "股，可用" + std::to_string(have) + "股");
        }
    }
    if (a.enableBalance() < units * etf.cashComponent) {
        return s.refuse(r, kCounterNotEnoughMoney, "可用资金不足以支付现金替代");
    }
    return std::nullopt;
}

// The basket and the cash go in, the units come out; the record keeps what moved, so that a
// cancel gives back exactly that.
void createUnits(CounterService& s, FundAccount& a, const EtfDefinition& etf,
                 const ShareholderAccount& holder, int64_t units, json& record) {
    const int64_t cash = units * etf.cashComponent;
    int64_t cost = cash;
    json parts = json::array();
    for (const EtfComponent& part : etf.basket) {
        const int64_t amount = part.quantity * units;
        const SharesOut taken = takeShares(a, part.exchangeType, part.code, amount, s.today());
        const ShareholderAccount* to = componentHolder(a, holder, part.exchangeType);
        parts.push_back({{"code", part.code},
                         {"exchange_type", part.exchangeType},
                         {"stock_account", to ? to->stockAccount : ""},
                         {"amount", amount},
                         {"cost", taken.cost},
                         {"locked", taken.locked}});
        cost += taken.cost;
    }
    s.moveMoney(a, -cash, "ETF申购现金替代", etf.code, etf.name);
    // The units come at what the basket and the cash cost, as their deal has it: the holding's
    // buy is the deal, which may be sold or redeemed from the next trading day.
    const int64_t shares = units * etf.unit;
    const int64_t value = unitDeal(s, etf.code, cost, shares).value;
    giveShares(s, a, holder, etf.code, shares, value, true, shares);
    record["parts"] = std::move(parts);
    record["cost"] = value;
}

// The units go in, the basket and the cash come out.
void redeemUnits(CounterService& s, FundAccount& a, const EtfDefinition& etf,
                 const ShareholderAccount& holder, Position& held, int64_t units, json& record) {
    const int64_t shares = units * etf.unit;
    const int64_t cost = removeShares(held, shares, s.today()).cost;
    const int64_t partCost =
        etf.basket.empty() ? 0 : cost / static_cast<int64_t>(etf.basket.size());
    json parts = json::array();
    for (const EtfComponent& part : etf.basket) {
        const ShareholderAccount* to = componentHolder(a, holder, part.exchangeType);
        if (!to) continue;
        const int64_t amount = part.quantity * units;
        // The components are the day's arrivals, as bought ones are.
        giveShares(s, a, *to, part.code, amount, partCost, true, amount);
        parts.push_back({{"code", part.code},
                         {"exchange_type", part.exchangeType},
                         {"stock_account", to->stockAccount},
                         {"amount", amount},
                         {"cost", partCost},
                         {"locked", amount}});
    }
    s.moveMoney(a, units * etf.cashComponent, "ETF赎回现金替代", etf.code, etf.name);
    record["parts"] = std::move(parts);
    record["cost"] = cost;
}

Answer createOrRedeem(CounterService& s, const Request& r, Caller& c, bool& changed, bool create) {
    FundAccount& a = *c.account;
    const EtfDefinition* etf = etfByCode(field(r, "stock_code"));
    const std::string exchange = field(r, "exchange_type");
    if (!etf || etf->exchangeType != exchange) {
        return s.refuse(r, kCounterUnknownSecurity,
                        "证券代码" + field(r, "stock_code") + "不是ETF");
    }
    if (etf->offerOpen) {
        return s.refuse(r, kCounterNoRight, etf->name + "尚在认购期，不能申购赎回");
    }
    if (auto closed = refuseAfterClose(s, r)) return *closed;
    const ShareholderAccount* holder = holderOf(a, exchange, field(r, "stock_account"));
    if (!holder) return s.refuse(r, kCounterNotYourAccount, "股东账户不正确");
    std::string why;
    auto units = unitsOf(*etf, field(r, "entrust_amount"), &why);
    if (!units) return s.refuse(r, kCounterBadAmount, why);
    const int64_t shares = *units * etf->unit;
    Position* held = create ? nullptr : a.position(holder->stockAccount, etf->code);
    if (create) {
        if (auto refused = refusedCreation(s, r, a, *etf, *units)) return *refused;
    } else if (const int64_t have = held ? held->enable(s.today()) : 0; have < shares) {
        return s.refuse(r, kCounterNotEnoughShares,
                        "可赎回份额不足，可用" + std::to_string(have) + "份");
    }
    // The order among the day's orders, reported until the exchange confirms it.
    auto sec = s.market().findCode(etf->code);
    Order order = s.newOrder(*holder, etf->code, etf->name, sec ? sec->codeType : int16_t{0},
                             create ? "1" : "2", s.today(), s.nowTime());
    order.prop = kEtfOrderProp;
    order.amount = shares;
    json record = {{"entrust_no", order.entrustNo},
                   {"date", s.today()},
                   {"time", s.nowTime()},
                   {"kind", create ? kCreate : "redeem"},
                   {"stock_code", etf->code},
                   {"exchange_type", exchange},
                   {"stock_account", holder->stockAccount},
                   {"amount", shares},
                   {"cash", *units * etf->cashComponent},
                   {"open", true}};
    if (create) {
        createUnits(s, a, *etf, *holder, *units, record);
    } else {
        redeemUnits(s, a, *etf, *holder, *held, *units, record);
    }
    const int64_t no = storedNumber(record, "entrust_no");
    // The money moved now: the settlement's balance is the one it left.
    record["post_balance"] = a.currentBalance;
    const UnitDeal deal = unitDeal(s, etf->code, storedNumber(record, "cost"), shares);
    record["value"] = deal.value;
    order.price = deal.price;
    a.orders.push_back(std::move(order));
    listOf(a, kOrders).push_back(std::move(record));
    changed = true;
    return s.row(r, {{"entrust_no", std::to_string(no)}, {"init_date", dateText(s.today())}});
}

// The day's order of a creation or redemption; none in a state kept before they were listed.
Order* orderOf(FundAccount& a, const json& record) {
    return a.order(storedNumber(record, "entrust_no"));
}

// A creation or redemption may be cancelled on its day, once, before the exchange confirms it.
bool cancellable(CounterService& s, FundAccount& a, const json& record) {
    const Order* o = orderOf(a, record);
    return record.value("open", false) && storedNumber(record, "date") == s.today() &&
           (!o || o->status == order_status::kReported);
}

std::string statusName(FundAccount& a, const json& record) {
    if (const Order* o = orderOf(a, record)) return orderStatusName(o->status);
    return record.value("open", false) ? "已成" : "已撤";
}

Answer etfOrders(CounterService& s, const Request& r, Caller& c) {
    const bool dated = !field(r, "start_date").empty() || !field(r, "begin_date").empty() ||
                       !field(r, "end_date").empty();
    const bool onlyCancellable = field(r, "action_in") == "1";
    // Each ETF menu lists the orders of its own kind of fund.
    const std::string kind = field(r, "etfcode_type");
    std::vector<CounterRow> rows;
    for (const json& o : listOf(*c.account, kOrders)) {
        const auto date = static_cast<uint32_t>(storedNumber(o, "date"));
        if (dated ? !inRequestDateRange(r, date) : date != s.today()) continue;
        if (onlyCancellable && !cancellable(s, *c.account, o)) continue;
        const EtfDefinition* etf = etfByCode(storedText(o, "stock_code"));
        const std::string orderKind = etf ? etf->etfcodeType : "1";
        if (!kind.empty() && orderKind != kind) continue;
        const std::string no = std::to_string(storedNumber(o, "entrust_no"));
        const bool created = storedText(o, "kind") == kCreate;
        rows.push_back({{"entrust_date", dateText(date)},
                        {"entrust_time", timeText(static_cast<int32_t>(storedNumber(o, "time")))},
                        {"entrust_no", no},
                        {"exchange_type", storedText(o, "exchange_type")},
                        {"stock_account", storedText(o, "stock_account")},
                        {"stock_code", storedText(o, "stock_code")},
                        {"stock_name", nameOf(s, storedText(o, "stock_code"))},
                        {"etfcode_type", orderKind},
                        {"entrust_name", created ? "申购" : "赎回"},
                        {"entrust_amount", std::to_string(storedNumber(o, "amount"))},
                        {"cashcomponent", moneyText(storedNumber(o, "cash"))},
                        {"status_name", statusName(*c.account, o)},
                        {"cancel_flag", cancellable(s, *c.account, o) ? "1" : "0"},
                        {"position_str", no}});
    }
    return s.rows(r, counterPage(r, std::move(rows)),
                  {"entrust_date", "entrust_time", "entrust_no", "exchange_type", "stock_account",
                   "stock_code", "stock_name", "etfcode_type", "entrust_name", "entrust_amount",
                   "cashcomponent", "status_name", "cancel_flag", "position_str"});
}

// What a cancel must find still there: the units a creation gave, or the basket and the cash a
// redemption gave; the refusal's text when something is gone.
std::optional<std::string> missingForCancel(FundAccount& a, const json& o) {
    const std::string code = storedText(o, "stock_code");
    if (storedText(o, "kind") == kCreate) {
        // The units are today's arrivals, which only this cancel may take away today.
        Position* held = a.position(storedText(o, "stock_account"), code);
        const int64_t have = held ? basketFree(*held) : 0;
        if (have < storedNumber(o, "amount"))
            return "申购所得份额已不足" + std::to_string(storedNumber(o, "amount")) +
                   "份，不能撤单";
        return std::nullopt;
    }
    for (const json& part : o.at("parts")) {
        Position* p = a.position(storedText(part, "stock_account"), storedText(part, "code"));
        if (!p || basketFree(*p) < storedNumber(part, "amount"))
            return "赎回所得成份股" + storedText(part, "code") + "已不足，不能撤单";
    }
    if (a.enableBalance() < storedNumber(o, "cash")) return "赎回所得现金已不足，不能撤单";
    return std::nullopt;
}

// Gives back what the order took and takes back what it gave.
void undo(CounterService& s, FundAccount& a, const json& o) {
    const std::string code = storedText(o, "stock_code");
    const ShareholderAccount* holder =
        a.shareholder(storedText(o, "exchange_type"), storedText(o, "stock_account"));
    const bool created = storedText(o, "kind") == kCreate;
    if (created) {
        const int64_t units = storedNumber(o, "amount");
        if (Position* held = a.position(storedText(o, "stock_account"), code))
            takeBack(*held, units, storedNumber(o, "cost"), true, s.today(), units);
    } else if (holder) {
        giveShares(s, a, *holder, code, storedNumber(o, "amount"), storedNumber(o, "cost"), false);
    }
    for (const json& part : o.at("parts")) {
        const std::string account = storedText(part, "stock_account");
        const ShareholderAccount* to = a.shareholder(storedText(part, "exchange_type"), account);
        if (created && to) {
            // Today's purchases handed over come back as such: not sellable before tomorrow.
            giveShares(s, a, *to, storedText(part, "code"), storedNumber(part, "amount"),
                       storedNumber(part, "cost"), false, storedNumber(part, "locked"));
        } else if (Position* p = a.position(account, storedText(part, "code"))) {
            takeBack(*p, storedNumber(part, "amount"), storedNumber(part, "cost"), true, s.today(),
                     storedNumber(part, "locked"));
        }
    }
    const int64_t cash = storedNumber(o, "cash");
    s.moveMoney(a, created ? cash : -cash, "ETF申赎撤单", code, nameOf(s, code));
}

json* recordOf(FundAccount& a, int64_t entrustNo) {
    for (json& o : listOf(a, kOrders)) {
        if (storedNumber(o, "entrust_no") == entrustNo) return &o;
    }
    return nullptr;
}

// Cancels a reported creation or redemption: 0, or the error number with *why.
int32_t cancelRecord(CounterService& s, FundAccount& a, json& record, std::string* why) {
    const std::string no = std::to_string(storedNumber(record, "entrust_no"));
    if (!cancellable(s, a, record)) {
        *why = "申赎委托" + no + "已成交、已撤单或不是当日委托";
        return kCounterNotCancellable;
    }
    if (auto missing = missingForCancel(a, record)) {
        *why = *missing;
        return kCounterNotCancellable;
    }
    undo(s, a, record);
    record["open"] = false;
    if (Order* o = orderOf(a, record)) {
        o->cancelled = o->remaining();
        o->status = order_status::kCancelled;
    }
    return 0;
}

Answer cancelOrder(CounterService& s, const Request& r, Caller& c, bool& changed) {
    FundAccount& a = *c.account;
    auto no = parseQuantity(field(r, "entrust_no"));
    json* found = no ? recordOf(a, *no) : nullptr;
    auto differs = [&](const char* column) {
        const std::string sent = field(r, column);
        return !sent.empty() && sent != storedText(*found, column);
    };
    if (!found || differs("stock_code") || differs("exchange_type")) {
        return s.refuse(r, kCounterUnknownOrder, "申赎委托" + field(r, "entrust_no") + "不存在");
    }
    std::string why;
    if (int32_t error = cancelRecord(s, a, *found, &why)) return s.refuse(r, error, why);
    changed = true;
    const int64_t cancel = s.state().nextEntrustNo++;
    return s.row(r, {{"entrust_no", std::to_string(cancel)}, {"init_date", dateText(s.today())}});
}

// ---- subscriptions (9835, 9837)

const EtfDefinition* offerOf(CounterService& s, const Request& r, Answer* refusal) {
    const EtfDefinition* etf = etfBySubscriptionCode(field(r, "stock_code"));
    if (!etf) {
        *refusal =
            s.refuse(r, kCounterUnknownSecurity, "认购代码" + field(r, "stock_code") + "不存在");
        return nullptr;
    }
    if (!etf->offerOpen) {
        *refusal = s.refuse(r, kCounterNoRight, etf->name + "不在认购期");
        return nullptr;
    }
    if (auto closed = refuseAfterClose(s, r)) {
        *refusal = *closed;
        return nullptr;
    }
    return etf;
}

json subscriptionRecord(CounterService& s, const Request& r, const EtfDefinition& etf,
                        const char* kind, int64_t amount) {
    return {{"entrust_no", s.state().nextEntrustNo++},
            {"date", s.today()},
            {"kind", kind},
            {"stock_code", etf.subscriptionCode},
            {"exchange_type", etf.exchangeType},
            {"stock_account", field(r, "stock_account")},
            {"amount", amount},
            {"component_code", field(r, "component_code")},
            {"component_exchange_type", field(r, "component_exchange_type")},
            {"component_stock_account", field(r, "component_stock_account")},
            {"open", true}};
}

// The refusal of a cash subscription outside the offer's limits or the money available.
std::optional<Answer> refusedCash(CounterService& s, const Request& r, const EtfDefinition& etf,
                                  const FundAccount& a, int64_t money) {
    if (money < etf.cashMin || money > etf.cashMax) {
        return s.refuse(
            r, kCounterBadAmount,
            "认购金额须在" + moneyText(etf.cashMin) + "至" + moneyText(etf.cashMax) + "之间");
    }
    if (money > a.enableBalance()) return s.refuse(r, kCounterNotEnoughMoney, "可用资金不足");
    return std::nullopt;
}

Answer subscribed(CounterService& s, const Request& r, FundAccount& a, json record, bool& changed) {
    const int64_t no = storedNumber(record, "entrust_no");
    subscriptionsOf(a).push_back(std::move(record));
    changed = true;
    return s.row(r, {{"entrust_no", std::to_string(no)}, {"init_date", dateText(s.today())}});
}

Answer subscribeCash(CounterService& s, const Request& r, Caller& c, bool& changed) {
    FundAccount& a = *c.account;
    Answer refusal;
    const EtfDefinition* etf = offerOf(s, r, &refusal);
    if (!etf) return refusal;
    const std::string account = field(r, "stock_account");
    if (account.empty() || field(r, "exchange_type") != etf->exchangeType ||
        !a.shareholder(etf->exchangeType, account)) {
        return s.refuse(r, kCounterNotYourAccount, "认购股东账户不正确");
    }
    auto amount = parseMoney(field(r, "entrust_amount"));
    if (!amount || *amount <= 0) return s.refuse(r, kCounterBadAmount, "认购金额不正确");
    if (auto refused = refusedCash(s, r, *etf, a, *amount)) return *refused;
    a.frozenBalance += *amount;
    return subscribed(s, r, a, subscriptionRecord(s, r, *etf, kCash, *amount), changed);
}

Answer subscribeStock(CounterService& s, const Request& r, Caller& c, bool& changed) {
    FundAccount& a = *c.account;
    Answer refusal;
    const EtfDefinition* etf = offerOf(s, r, &refusal);
    if (!etf) return refusal;
    if (field(r, "exchange_type") != etf->exchangeType ||
        !a.shareholder(etf->exchangeType, field(r, "stock_account"))) {
        return s.refuse(r, kCounterNotYourAccount, "认购股东账户不正确");
    }
    const std::string code = field(r, "component_code");
    const EtfComponent* part = nullptr;
    for (const EtfComponent& p : etf->basket)
        if (p.code == code) part = &p;
    if (!part) return s.refuse(r, kCounterUnknownSecurity, code + "不是" + etf->name + "的成份股");
    const std::string holder = field(r, "component_stock_account");
    if (field(r, "component_exchange_type") != part->exchangeType ||
        !a.shareholder(part->exchangeType, holder)) {
        return s.refuse(r, kCounterNotYourAccount, "成份股股东账户不正确");
    }
    auto amount = parseQuantity(field(r, "entrust_amount"));
    if (!amount || *amount <= 0) return s.refuse(r, kCounterBadAmount, "认购数量须为正整数");
    Position* p = a.position(holder, code);
    const int64_t have = p ? p->enable(s.today()) : 0;
    if (have < *amount) {
        return s.refuse(r, kCounterNotEnoughShares,
                        code + "可用数量不足，可用" + std::to_string(have) + "股");
    }
    p->frozen += *amount;
    return subscribed(s, r, a, subscriptionRecord(s, r, *etf, kStock, *amount), changed);
}

// ---- subscriptions entered as orders (302)

Answer subscribeByOrder(CounterService& s, const Request& r, FundAccount& a,
                        const EtfDefinition& etf, bool& changed) {
    const std::string exchange = field(r, "exchange_type");
    const ShareholderAccount* holder = holderOf(a, exchange, field(r, "stock_account"));
    if (exchange != etf.exchangeType || !holder) {
        return s.refuse(r, kCounterNotYourAccount, "认购股东账户不正确");
    }
    if (field(r, "entrust_bs") != "1") return s.refuse(r, kCounterBadRequest, "认购只能买入");
    if (parseMoney(field(r, "entrust_price")) != 1000) {
        return s.refuse(r, kCounterBadPrice, "认购价格须为1.000元");
    }
    // Shares of the offer at one unit of money each, in whole creation units' lots.
    auto amount = parseQuantity(field(r, "entrust_amount"));
    if (!amount || *amount <= 0 || *amount % etf.unit != 0) {
        return s.refuse(r, kCounterBadAmount,
                        "认购数量须为" + std::to_string(etf.unit) + "份的整数倍");
    }
    const int64_t money = *amount * 1000;
    if (auto refused = refusedCash(s, r, etf, a, money)) return *refused;
    // The order waits in the book: no market trades the code, so it stays revocable.
    // No code type: the subscription code is no security of the market.
    Order o = s.newOrder(*holder, etf.subscriptionCode, etf.name, Order{}.codeType, "1", s.today(),
                         s.nowTime());
    o.prop = field(r, "entrust_prop");
    o.price = 1000;
    o.amount = *amount;
    o.frozenBalance = money;
    a.frozenBalance += money;
    a.orders.push_back(o);
    changed = true;
    return answerPlaced(s, r, a.orders.back());
}

// ---- lists (9836, 9838) and revocations (28430, 28431)

bool revocable(const json& record) {
    const EtfDefinition* etf = etfBySubscriptionCode(storedText(record, "stock_code"));
    return record.value("open", false) && etf && etf->offerOpen;
}

Answer subscriptions(CounterService& s, const Request& r, Caller& c, const char* kind) {
    const bool cancellable = field(r, "action_in") == "1";
    const bool stock = std::string(kind) == kStock;
    std::vector<CounterRow> rows;
    for (const json& record : subscriptionsOf(*c.account)) {
        if (storedText(record, "kind") != kind) continue;
        if (cancellable && !revocable(record)) continue;
        const EtfDefinition* etf = etfBySubscriptionCode(storedText(record, "stock_code"));
        const int64_t amount = storedNumber(record, "amount");
        CounterRow row = {
            {"entrust_date", dateText(static_cast<uint32_t>(storedNumber(record, "date")))},
            {"entrust_no", std::to_string(storedNumber(record, "entrust_no"))},
            {"exchange_type", storedText(record, "exchange_type")},
            {"stock_account", storedText(record, "stock_account")},
            {"stock_code", storedText(record, "stock_code")},
            {"stock_name", etf ? etf->name : ""},
            {"etfcode_type", "3"},
            {"entrust_amount", stock ? std::to_string(amount) : moneyText(amount)},
        };
        if (stock) {
            row.push_back({"component_code", storedText(record, "component_code")});
            row.push_back({"component_name", nameOf(s, storedText(record, "component_code"))});
        }
        row.push_back({"status_name", record.value("open", false) ? "已报" : "已撤"});
        row.push_back({"cancel_flag", revocable(record) ? "1" : "0"});
        row.push_back({"position_str", std::to_string(storedNumber(record, "entrust_no"))});
        rows.push_back(std::move(row));
    }
    std::vector<const char*> empty = {"entrust_date",   "entrust_no",  "stock_code", "stock_name",
                                      "entrust_amount", "status_name", "cancel_flag"};
    return s.rows(r, rows, empty);
}

Answer revoke(CounterService& s, const Request& r, Caller& c, bool& changed, const char* kind) {
    FundAccount& a = *c.account;
    auto no = parseQuantity(field(r, "entrust_no"));
    if (!no) return s.refuse(r, kCounterUnknownOrder, "委托编号不正确");
    json* found = nullptr;
    for (json& record : subscriptionsOf(a)) {
        if (storedText(record, "kind") == kind && storedNumber(record, "entrust_no") == *no)
            found = &record;
    }
    auto differs = [&](const char* column, const char* stored) {
        const std::string sent = field(r, column);
        return !sent.empty() && sent != storedText(*found, stored);
    };
    if (!found || differs("stock_code", "stock_code") ||
        differs("exchange_type", "exchange_type") || differs("stock_account", "stock_account") ||
        differs("component_code", "component_code")) {
        return s.refuse(r, kCounterUnknownOrder, "认购委托" + std::to_string(*no) + "不存在");
    }
    if (!revocable(*found)) {
        return s.refuse(r, kCounterNotCancellable, "认购委托" + std::to_string(*no) + "不能撤单");
    }
    const int64_t amount = storedNumber(*found, "amount");
    if (std::string(kind) == kCash) {
        a.frozenBalance -= std::min(amount, a.frozenBalance);
    } else if (Position* p = a.position(storedText(*found, "component_stock_account"),
                                        storedText(*found, "component_code"))) {
        p->frozen -= std::min(amount, p->frozen);
    }
    (*found)["open"] = false;
    changed = true;
    const int64_t cancel = s.state().nextEntrustNo++;
    return s.row(r, {{"entrust_no", std::to_string(cancel)}});
}

std::vector<CounterFunction> functions() {
    using S = CounterService;
    using R = const Request&;
    using C = Caller&;
    const std::vector<const char*> revokeColumns = {
        "exchange_type",  "stock_account", "stock_code", "etfcode_type",
        "entrust_amount", "entrust_date",  "entrust_no"};
    std::vector<const char*> stockRevokeColumns = revokeColumns;
    stockRevokeColumns.push_back("component_code");
    return {
        {6304,
         counterColumns({"stock_code", "stock_code_3", "stock_code_0", "etfcode_type",
                         "exchange_type", "request_num", "position_str"}),
         counterQuery(etfInfo), "ETF信息"},
        {7709,
         counterColumns({"exchange_type", "stock_account", "stock_code", "entrust_amount",
                         "entrust_balance", "etfcode_type", "join_stock_account"},
                        {"exchange_type", "stock_code", "entrust_amount"}),
         [](S& s, R r, C c, bool& ch) { return createOrRedeem(s, r, c, ch, true); }, "ETF申购"},
        {7710,
         counterColumns({"exchange_type", "stock_account", "stock_code", "entrust_amount",
                         "etfcode_type", "join_stock_account"},
                        {"exchange_type", "stock_code", "entrust_amount"}),
         [](S& s, R r, C c, bool& ch) { return createOrRedeem(s, r, c, ch, false); }, "ETF赎回"},
        {7711,
         counterColumns({"exchange_type", "stock_code", "etfcode_type", "entrust_no"},
                        {"entrust_no"}),
         cancelOrder, "ETF申赎撤单"},
        {7723, anyCounterColumns(), counterQuery(etfOrders), "ETF申赎委托"},
        {9835,
         counterColumns({"exchange_type", "stock_account", "stock_code", "entrust_amount",
                         "etfcode_type", "risk_flag"},
                        {"stock_code", "entrust_amount"}),
         subscribeCash, "ETF现金认购"},
        {9837,
         counterColumns(
             {"exchange_type", "stock_account", "stock_code", "entrust_amount", "etfcode_type",
              "component_code", "component_exchange_type", "component_stock_account", "risk_flag"},
             {"stock_code", "entrust_amount", "component_code"}),
         subscribeStock, "ETF股票认购"},
        {9836, anyCounterColumns(),
         [](S& s, R r, C c, bool&) { return subscriptions(s, r, c, kCash); }, "ETF现金认购委托"},
        {9838, anyCounterColumns(),
         [](S& s, R r, C c, bool&) { return subscriptions(s, r, c, kStock); }, "ETF股票认购委托"},
        {28430, counterColumns(revokeColumns, {"entrust_no"}),
         [](S& s, R r, C c, bool& ch) { return revoke(s, r, c, ch, kCash); }, "ETF现金认购撤单"},
        {28431, counterColumns(stockRevokeColumns, {"entrust_no"}),
         [](S& s, R r, C c, bool& ch) { return revoke(s, r, c, ch, kStock); }, "ETF股票认购撤单"},
    };
}

}  // namespace

std::optional<Answer> answerEtfOfferOrder(CounterService& s, const Request& r, Caller& c,
                                          bool& changed) {
    const EtfDefinition* etf = etfBySubscriptionCode(field(r, "stock_code"));
    if (!etf) return std::nullopt;
    if (!etf->offerOpen) return s.refuse(r, kCounterNoRight, etf->name + "不在认购期");
    return subscribeByOrder(s, r, *c.account, *etf, changed);
}

bool isEtfOrder(const Order& o) {
    return o.prop == kEtfOrderProp;
}

int32_t cancelEtfOrder(CounterService& s, FundAccount& a, int64_t entrustNo, std::string* why) {
    json* record = recordOf(a, entrustNo);
    if (!record) {
        *why = "申赎委托" + std::to_string(entrustNo) + "不存在";
        return kCounterUnknownOrder;
    }
    return cancelRecord(s, a, *record, why);
}

bool confirmEtfOrders(CounterService& s, FundAccount& a) {
    auto seconds = [](int64_t hhmmss) {
        return hhmmss / 10000 * 3600 + hhmmss / 100 % 100 * 60 + hhmmss % 100;
    };
    const uint32_t today = s.today();
    const int64_t now = seconds(s.nowTime());
    bool changed = false;
    for (json& record : listOf(a, kOrders)) {
        Order* o = orderOf(a, record);
        if (!o || o->status != order_status::kReported || !record.value("open", false)) continue;
        if (o->date == today && now - seconds(o->time) < kConfirmSeconds) continue;
        // The deal is worth its price times the units, what the basket and the cash cost to the
        // price's last decimal (a record kept before it had its value: the cost); only the cash
        // moved, at the entry, and the settlement records that, with the balance it left then.
        const int64_t value = storedNumber(record, record.contains("value") ? "value" : "cost");
        const int64_t cash = storedNumber(record, "cash");
        o->filled = o->amount;
        o->filledBalance = value;
        o->status = order_status::kFilled;
        s.bookDeal(a, *o, o->date == today ? s.nowTime() : o->time, o->price, o->amount, value);
        a.deals.back().settled = o->bs == "1" ? -cash : cash;
        a.deals.back().postBalance = storedNumber(record, "post_balance");
        changed = true;
    }
    return changed;
}

std::vector<int32_t> etfFunctionIds() {
    return counterFunctionIds(functions());
}

void registerEtfFunctions(HandlerRegistry& registry, Service service) {
    registerCounterFunctions(registry, std::move(service), kStockCounter, functions());
}

}  // namespace sim
