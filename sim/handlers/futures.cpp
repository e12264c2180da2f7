// The futures counter (sub-system 111): a futures account's money, its positions by contract,
// direction (long or short) and hedge type, and its orders, which open or close positions and
// trade against the market's futures prices. An open holds margin at a fixed share of the value
// it dealt at; a close gives it back with the profit or loss. The day's first order waits for the
// settlement bill of the last trading day to be confirmed.
//
// The account's books, as every answer of the counter gives them:
//   客户权益 (rights)  = 余额 (balance) + 持仓盈亏 (the open positions at the latest price)
//   可用 (enable)      = 客户权益 - 保证金 - 冻结
//   可取 (fetch)       = 可用 less any floating profit, which is not yet money
//   上日权益           = the last trading day's closing 客户权益 (on the account's first day, what
//                        it began the day with)
//   平仓盈亏           = what today's closing deals realised
#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/ZkBusinessTable.h"
#include "sim/fixture/Market.h"
#include "sim/handlers/banks.h"
#include "sim/handlers/counter.h"
#include "sim/handlers/futurescodes.h"
#include "sim/handlers/prices.h"
#include "sim/server/Handlers.h"

namespace sim {

namespace {

using Service = std::shared_ptr<CounterService>;
using nlohmann::json;

// Margin, as a percentage of the contract's value, and the fee of one contract, in thousandths.
constexpr int64_t kMarginPercent = 10;
constexpr int64_t kFeePerContract = 5000;
constexpr const char* kBillNotice =
    "<b>风险提示</b>: 风险度 = 保证金占用 / 客户权益 & 风险度 >= 100% 时须追加保证金";

bool isFutures(int16_t codeType) {
    return isFuturesCodeType(codeType);
}

std::string futuresExchange(int16_t codeType) {
    return futuresExchangeOf(codeType);
}

std::string futuresExchangeName(const std::string& type) {
    if (type == "F1") return "郑商所";
    if (type == "F2") return "大商所";
    if (type == "F3") return "上期所";
    if (type == "F4") return "中金所";
    return type;
}

std::optional<Security> contractOf(CounterService& s, const std::string& code) {
    if (code.empty()) return std::nullopt;
    auto exact = s.market().findCode(code);
    if (exact && isFutures(exact->codeType)) return exact;
    auto lower = [](std::string t) {
        for (auto& ch : t) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return t;
    };
    for (const Security& sec : s.market().securities()) {
        if (isFutures(sec.codeType) && lower(sec.code) == lower(code)) return sec;
    }
    return std::nullopt;
}

int64_t marginPerContract(int64_t price, int64_t multiplier) {
    return roundFen(price * multiplier * kMarginPercent / 100);
}

int64_t multiplierOf(const Security& sec) {
    return sec.multiplier > 0 ? sec.multiplier : 1;
}

// The journal's name of a close's realised profit or loss.
constexpr const char* kCloseProfit = "平仓盈亏";

// ---- positions, kept in the account's extra

json& positions(FundAccount& a) {
    json& p = a.extra["positions"];
    if (!p.is_array()) p = json::array();
    return p;
}

// The position of a contract on one side ("1" long, "2" short) and hedge type.
json* positionOf(FundAccount& a, const std::string& code, const std::string& side,
                 const std::string& hedge) {
    for (auto& p : positions(a)) {
        if (storedText(p, "code") == code && storedText(p, "side") == side &&
            storedText(p, "hedge") == hedge)
            return &p;
    }
    return nullptr;
}

int64_t bail(FundAccount& a) {
    int64_t sum = 0;
    for (const auto& p : positions(a)) sum += storedNumber(p, "bail");
    return sum;
}

std::optional<Security> contractOfPosition(CounterService& s, const json& p) {
    return s.market().find(static_cast<int16_t>(storedNumber(p, "code_type")),
                           storedText(p, "code"));
}

// The contracts of a position opened today: the rest were held overnight.
int64_t todayOpen(CounterService& s, const json& p) {
    return static_cast<uint32_t>(storedNumber(p, "today")) == s.today()
               ? std::min(storedNumber(p, "today_open"), storedNumber(p, "amount"))
               : 0;
}

// What `amount` contracts of a position gain or lose at `price` against their share of its cost,
// to the fen.
int64_t profitAt(const json& p, int64_t price, int64_t amount, int64_t multiplier) {
    const int64_t held = storedNumber(p, "amount");
    if (held <= 0 || amount <= 0) return 0;
    const int64_t diff = price * amount - storedNumber(p, "cost") * amount / held;
    return roundFen((storedText(p, "side") == "1" ? diff : -diff) * multiplier);
}

// A position's floating profit or loss at the latest price.
int64_t floatProfit(CounterService& s, const json& p) {
    auto sec = contractOfPosition(s, p);
    if (!sec) return 0;
    return profitAt(p, sec->quote.latest, storedNumber(p, "amount"), multiplierOf(*sec));
}

// What today's closing deals realised: the journal's closes of the day.
int64_t closedToday(CounterService& s, const FundAccount& a) {
    const uint32_t today = s.today();
    int64_t sum = 0;
    for (const MoneyMove& m : a.journal) {
        if (m.date == today && m.business == kCloseProfit) sum += m.amount;
    }
    return sum;
}

// ---- the day's opening figures, kept in the account's extra as "opening"
//
// Taken when the counter first meets a trading day, before anything of the day is booked (every
// request to the counter passes matchFutures first): the balance then is the last day's closing
// balance and the positions those held overnight, at the previous close.

// What the account was worth as the day began: its balance less today's movements, and what it
// held overnight at the previous close. Exact at the day's first request; for a state kept
// before the figures were, the nearest the books tell.
int64_t openingRights(CounterService& s, FundAccount& a) {
    const uint32_t today = s.today();
    int64_t rights = a.currentBalance;
    for (const MoneyMove& m : a.journal) {
        if (m.date == today) rights -= m.amount;
    }
    for (const auto& p : positions(a)) {
        auto sec = contractOfPosition(s, p);
        if (!sec) continue;
        rights += profitAt(p, sec->quote.preClose, storedNumber(p, "amount") - todayOpen(s, p),
                           multiplierOf(*sec));
    }
    return rights;
}

int64_t openingBail(CounterService& s, FundAccount& a) {
    int64_t sum = 0;
    for (const auto& p : positions(a)) {
        const int64_t held = storedNumber(p, "amount");
        if (held > 0) sum += storedNumber(p, "bail") * (held - todayOpen(s, p)) / held;
    }
    return sum;
}

// Takes the day's opening figures unless they are today's. True when it took them.
bool openDay(CounterService& s, FundAccount& a) {
    const json& kept = a.extra["opening"];
    if (kept.is_object() && static_cast<uint32_t>(storedNumber(kept, "date")) == s.today()) {
        return false;
    }
    const int64_t rights = openingRights(s, a);
    const int64_t margin = openingBail(s, a);
    a.extra["opening"] = {{"date", s.today()}, {"rights", rights}, {"bail", margin}};
    return true;
}

// 上日权益, and the margin the account went into the day with.
struct Opening {
    int64_t rights = 0;
    int64_t bail = 0;
};
Opening opening(CounterService& s, FundAccount& a) {
    openDay(s, a);
    const json& kept = a.extra["opening"];
    return {storedNumber(kept, "rights"), storedNumber(kept, "bail")};
}

// The account's money of this moment, every figure from the same books.
struct Funds {
    int64_t balance = 0;
    int64_t floating = 0;
    int64_t rights = 0;
    int64_t bail = 0;
    int64_t frozen = 0;
    int64_t enable = 0;
    int64_t fetch = 0;
};
Funds fundsOf(CounterService& s, FundAccount& a) {
    Funds f;
    f.balance = a.currentBalance;
    for (const auto& p : positions(a)) f.floating += floatProfit(s, p);
    f.rights = f.balance + f.floating;
    f.bail = bail(a);
    f.frozen = a.frozenBalance;
    f.enable = f.rights - f.bail - f.frozen;
    f.fetch = std::max<int64_t>(0, f.enable - std::max<int64_t>(0, f.floating));
    return f;
}

int64_t enable(CounterService& s, FundAccount& a) {
    return fundsOf(s, a).enable;
}

std::string billDate(uint32_t today) {
    return std::to_string(today);
}

bool billConfirmed(CounterService& s, const FundAccount& a) {
    return a.extra.value("bill_confirmed", std::string()) == billDate(s.today());
}

// ---- orders and their trades
//
// A futures order is kept as the core's Order: `prop` holds futures_direction ("1" open, "2"
// close, "4" close today), `seat` the hedge type; frozenBalance is the margin and fee held,
// frozenAmount the contracts of a close held in their position.

std::string closedSide(const Order& o) {
    // A buy closes a short position, a sell a long one.
    return o.bs == "1" ? "2" : "1";
}

void release(FundAccount& a, Order& o) {
    a.frozenBalance -= o.frozenBalance;
    o.frozenBalance = 0;
    if (o.frozenAmount > 0) {
        if (json* p = positionOf(a, o.code, closedSide(o), o.seat)) {
            (*p)["frozen"] = storedNumber(*p, "frozen") - o.frozenAmount;
        }
        o.frozenAmount = 0;
    }
}

void fill(CounterService& s, FundAccount& a, Order& o, const Security& sec, int64_t price,
          int64_t amount) {
    const int64_t mult = multiplierOf(sec);
    const uint32_t today = s.today();
    json* p = nullptr;
    if (o.prop == "1") {
        const std::string side = o.bs == "1" ? "1" : "2";
        p = positionOf(a, o.code, side, o.seat);
        if (!p) {
            positions(a).push_back({{"code", o.code},
                                    {"name", o.name},
                                    {"code_type", o.codeType},
                                    {"exchange", o.exchangeType},
                                    {"side", side},
                                    {"hedge", o.seat},
                                    {"amount", 0},
                                    {"frozen", 0},
                                    {"today_open", 0},
                                    {"today", today},
                                    {"cost", 0},
                                    {"bail", 0}});
            p = &positions(a).back();
        }
    } else {
        p = positionOf(a, o.code, closedSide(o), o.seat);
        if (!p || storedNumber(*p, "amount") < amount || o.frozenAmount < amount) return;
    }
    // What the order held for these contracts goes back; the deal then takes what it costs at
    // its own price.
    const int64_t released =
        amount == o.remaining() ? o.frozenBalance : o.frozenBalance * amount / o.remaining();
    o.frozenBalance -= released;
    a.frozenBalance -= released;
    s.moveMoney(a, -kFeePerContract * amount, "期货手续费", sec.code, sec.name);
    if (o.prop == "1") {
        if (static_cast<uint32_t>(storedNumber(*p, "today")) != today) {
            (*p)["today"] = today;
            (*p)["today_open"] = 0;
        }
        (*p)["bail"] = storedNumber(*p, "bail") + marginPerContract(price, mult) * amount;
        (*p)["amount"] = storedNumber(*p, "amount") + amount;
        (*p)["today_open"] = storedNumber(*p, "today_open") + amount;
        (*p)["cost"] = storedNumber(*p, "cost") + price * amount;
    } else {
        const int64_t held = storedNumber(*p, "amount");
        const int64_t costPart = storedNumber(*p, "cost") * amount / held;
        const int64_t bailPart = storedNumber(*p, "bail") * amount / held;
        s.moveMoney(a, profitAt(*p, price, amount, mult), kCloseProfit, sec.code, sec.name);
        (*p)["amount"] = held - amount;
        (*p)["frozen"] = storedNumber(*p, "frozen") - amount;
        (*p)["cost"] = storedNumber(*p, "cost") - costPart;
        (*p)["bail"] = storedNumber(*p, "bail") - bailPart;
        (*p)["today_open"] = std::min(storedNumber(*p, "today_open"), held - amount);
        o.frozenAmount -= amount;
    }
    o.filled += amount;
    o.filledBalance += price * amount * mult;
    o.status = o.open() ? order_status::kPartFilled : order_status::kFilled;
    Deal d;
    d.dealNo = s.state().nextDealNo++;
    d.entrustNo = o.entrustNo;
    d.date = o.date;
    d.time = s.nowTime();
    d.exchangeType = o.exchangeType;
    d.code = o.code;
    d.name = o.name;
    d.bs = o.bs;
    d.price = price;
    d.amount = amount;
    d.balance = price * amount * mult;
    a.deals.push_back(std::move(d));
}

// Trades an open order against the book of this moment, once per moment.
void trade(CounterService& s, FundAccount& a, Order& o, const std::string& now) {
    s.tradeAgainstBook(o, now, [&](const Security& sec, int64_t price, int64_t amount) {
        fill(s, a, o, sec, price, amount);
    });
}

// Trades the open futures orders of every customer; an order of an earlier day is withdrawn.
// A new day's opening figures are taken first, before anything of the day moves the books.
bool matchFutures(CounterService& s) {
    const uint32_t today = s.today();
    const std::string now = s.moment();
    bool changed = false;
    for (auto& customer : s.state().customers) {
        for (auto& a : customer.accounts) {
            if (a.counter != kFuturesCounter) continue;
            if (openDay(s, a)) changed = true;
            for (auto& o : a.orders) {
                if (!o.open() || o.lastMatched == now) continue;
                changed = true;
                if (o.date != today) {
                    o.cancelled = o.remaining();
                    release(a, o);
                    o.status =
                        o.filled > 0 ? order_status::kPartCancelled : order_status::kCancelled;
                    continue;
                }
                trade(s, a, o, now);
            }
        }
    }
    return changed;
}

// ---- functions

Answer futuresLogin(CounterService& s, const Request& r, bool& changed) {
    const std::string content = field(r, "account_content");
    const std::string input = field(r, "input_content");
    Customer* customer = nullptr;
    FundAccount* account = nullptr;
    if (input == "6") {
        customer = s.state().customer(content);
        account = customer ? customer->accountOn(kFuturesCounter) : nullptr;
    } else {
        auto [c, a] = s.state().byFundAccount(content);
        if (a && a->counter == kFuturesCounter) {
            customer = c;
            account = a;
        }
    }
    // One message for an unknown account and a wrong password, so that a guess learns nothing.
    if (!customer || !account || !checkPassword(account->tradePassword, field(r, "password"))) {
        return s.refuse(r, kCounterLoginFailed, "账号或密码错误");
    }
    CounterSession& session = s.login(r.token, *customer, *account, kFuturesCounter);
    const auto previous = s.stampLogin(*account);
    changed = true;
    const uint32_t today = s.today();
    CounterRow cells = {{"branch_no", customer->branchNo},
                        {"alert_info", ""},
                        {"checked_info", ""},
                        {"client_id", customer->clientId},
                        {"client_name", customer->name},
                        {"fund_account", account->fundAccount},
                        {"init_date", std::to_string(today)},
                        {"last_date", std::to_string(Market::previousTradingDay(today))},
                        {"last_entrust_way", field(r, "entrust_way")},
                        {"last_entrust_way_name", "手机委托"},
                        {"last_op_ip", "127.0.0.1"},
                        {"login_date", previous.date},
                        {"login_time", previous.time},
                        {"next_token", ""},
                        {"safety_devbound", "0"},
                        {"session_no", session.sessionNos[kFuturesCounter]},
                        {"user_data", ""}};
    // A test may make the counter answer its own flag, or none ("login_tabconfirm_flag" null).
    const auto forced = account->extra.find("login_tabconfirm_flag");
    if (forced == account->extra.end()) {
        cells.push_back({"tabconfirm_flag", billConfirmed(s, *account) ? "0" : "1"});
    } else if (forced->is_string()) {
        cells.push_back({"tabconfirm_flag", forced->get<std::string>()});
    }
    Answer a = s.row(r, cells);
    a.reserved["vtk"] = session.token;
    return a;
}

// The bill of the last trading day, one line a row, with the formatting markup the counters'
// bills carry (bold headings, coloured sides); its notice also holds a bare "&" and ">=", which
// are text.
Answer bill(CounterService& s, const Request& r, Caller& c) {
    FundAccount& a = *c.account;
    const uint32_t day = Market::previousTradingDay(s.today());
    std::vector<std::string> lines;
    lines.push_back("<b><font size=\"4\">模拟期货结算单</font></b>  交易日期: " +
                    std::to_string(day));
    lines.push_back("<b>客户号:</b> " + c.customer->clientId + "  <b>客户名称:</b> " +
                    c.customer->name + "  <b>资金账号:</b> " + a.fundAccount);
    // The figures the account closed that day with: today's 上日权益.
    const Opening closed = opening(s, a);
    lines.push_back("<b>客户权益:</b> " + moneyText(closed.rights) + "  <b>保证金占用:</b> " +
                    moneyText(closed.bail) + "  <b>可用资金:</b> <font color=\"#c00000\">" +
                    moneyText(closed.rights - closed.bail) + "</font>");
    lines.push_back("<u>持仓明细:</u>");
    for (const auto& p : positions(a)) {
        if (storedNumber(p, "amount") == 0) continue;
        const bool long_ = storedText(p, "side") == "1";
        lines.push_back(
            "  " + storedText(p, "code") + " " +
            (long_ ? "<font color=\"#c00000\">买</font>" : "<font color=\"#008000\">卖</font>") +
            " " + std::to_string(storedNumber(p, "amount")) + "手 均价 " +
            averagePriceText(storedNumber(p, "cost"), storedNumber(p, "amount")));
    }
    lines.push_back(kBillNotice);
    std::vector<CounterRow> rows;
    for (const auto& line : lines) {
        rows.push_back({{"check_tab_data", line},
                        {"begin_date", field(r, "begin_date")},
                        {"end_date", field(r, "end_date")}});
    }
    return s.rows(r, rows, {"check_tab_data"});
}

Answer confirmBill(CounterService& s, const Request& r, Caller& c, bool& changed) {
    const std::string date = field(r, "check_date");
    if (!date.empty() && date != billDate(s.today())) {
        return s.refuse(r, kCounterBadRequest, "确认日期" + date + "不是当前交易日");
    }
    c.account->extra["bill_confirmed"] = billDate(s.today());
    changed = true;
    return s.row(r, {});
}

// The end of the futures login of the session: later requests of it to this counter are refused
// as of a session no longer valid, while its logins on other counters stay.
Answer logout(CounterService& s, const Request& r, Caller& c, bool&) {
    c.session->fundAccounts.erase(kFuturesCounter);
    c.session->sessionNos.erase(kFuturesCounter);
    return s.row(r, {});
}

CounterRow contractRow(const Security& sec) {
    const std::string exchange = futuresExchange(sec.codeType);
    return {{"contract_code", sec.code},
            {"futu_exch_type", exchange},
            {"amount_per_hand", std::to_string(sec.multiplier)},
            {"contract_name", sec.name},
            {"exchange_name", futuresExchangeName(exchange)},
            {"futu_price_step", securityPriceText(sec, sec.tick)},
            {"price_unit", "1"},
            {"stop_flag", "0"}};
}

Answer checkContract(CounterService& s, const Request& r, Caller&) {
    auto sec = contractOf(s, field(r, "contract_code"));
    const std::string exchange = field(r, "futu_exch_type");
    if (!sec || (!exchange.empty() && exchange != futuresExchange(sec->codeType))) {
        return s.refuse(r, kCounterUnknownSecurity,
                        "合约代码" + field(r, "contract_code") + "不存在");
    }
    // The check answers the contract's figures, not the contract it was asked about.
    CounterRow row = contractRow(*sec);
    std::erase_if(row, [](const CounterCell& cell) {
        return cell.column == std::string_view("contract_code");
    });
    return s.row(r, row);
}

Answer placeOrder(CounterService& s, const Request& r, Caller& c, bool& changed) {
    FundAccount& a = *c.account;
    if (!billConfirmed(s, a)) {
        return s.refuse(r, kCounterBillUnconfirmed, "结算单未确认，请先确认结算单后再委托");
    }
    auto sec = contractOf(s, field(r, "contract_code"));
    const std::string exchange = field(r, "futu_exch_type");
    if (!sec || (!exchange.empty() && exchange != futuresExchange(sec->codeType))) {
        return s.refuse(r, kCounterUnknownSecurity,
                        "合约代码" + field(r, "contract_code") + "不存在");
    }
    if (s.market().closedForDay(sec->codeType))
        return s.refuse(r, kCounterMarketClosed, kMarketClosedText);
    const std::string bs = field(r, "entrust_bs");
    const std::string direction = field(r, "futures_direction");
    const std::string hedge = field(r, "hedge_type").empty() ? "0" : field(r, "hedge_type");
    if (bs != "1" && bs != "2") return s.refuse(r, kCounterBadRequest, "买卖方向不正确");
    if (direction != "1" && direction != "2" && direction != "4") {
        return s.refuse(r, kCounterBadRequest, "开平方向不正确");
    }
    if (hedge != "0" && hedge != "1") return s.refuse(r, kCounterBadRequest, "投机套保标志不正确");
    auto price = parseMoney(field(r, "futu_entrust_price"));
    if (!price || *price <= 0) return s.refuse(r, kCounterBadPrice, "委托价格不正确");
    if (sec->tick > 0 && *price % sec->tick != 0) {
        return s.refuse(r, kCounterBadPrice, "委托价格不是最小变动价位的整数倍");
    }
    const Quote& q = sec->quote;
    if ((q.limitUp > 0 && *price > q.limitUp) || (q.limitDown > 0 && *price < q.limitDown)) {
        return s.refuse(r, kCounterBadPrice,
                        "委托价格超出涨跌停板(" + securityPriceText(*sec, q.limitDown) + "-" +
                            securityPriceText(*sec, q.limitUp) + ")");
    }
    auto amount = parseQuantity(field(r, "entrust_amount"));
    if (!amount || *amount <= 0 || *amount > 10000) {
        return s.refuse(r, kCounterBadAmount, "委托数量不正确");
    }
    Order o;
    const int64_t mult = multiplierOf(*sec);
    const int64_t free = enable(s, a);
    if (direction == "1") {
        // A sell deals at the bids at or above its limit: it holds margin at the best of them,
        // so that what deals at once is covered.
        const int64_t holdAt = bs == "2" ? std::max<int64_t>(*price, q.bids[0].price) : *price;
        const int64_t need = (marginPerContract(holdAt, mult) + kFeePerContract) * *amount;
        if (need > free) {
            return s.refuse(r, kCounterNotEnoughMoney,
                            "可用资金不足(需" + moneyText(need) + "，可用" +
                                moneyText(std::max<int64_t>(0, free)) + ")");
        }
        a.frozenBalance += need;
        o.frozenBalance = need;
    } else {
        o.bs = bs;
        json* p = positionOf(a, sec->code, closedSide(o), hedge);
        int64_t closable = p ? storedNumber(*p, "amount") - storedNumber(*p, "frozen") : 0;
        if (p && direction == "4" &&
            static_cast<uint32_t>(storedNumber(*p, "today")) == s.today()) {
            closable = std::min(closable, storedNumber(*p, "today_open"));
        } else if (direction == "4") {
            closable = 0;
        }
        if (*amount > closable) {
            return s.refuse(
                r, kCounterNotEnoughShares,
                "可平仓数量不足(可平" + std::to_string(std::max<int64_t>(0, closable)) + ")");
        }
        const int64_t fee = kFeePerContract * *amount;
        if (fee > free) return s.refuse(r, kCounterNotEnoughMoney, "可用资金不足以支付手续费");
        (*p)["frozen"] = storedNumber(*p, "frozen") + *amount;
        o.frozenAmount = *amount;
        a.frozenBalance += fee;
        o.frozenBalance = fee;
    }
    o.entrustNo = s.state().nextEntrustNo++;
    o.date = s.today();
    o.time = s.nowTime();
    o.exchangeType = futuresExchange(sec->codeType);
    o.code = sec->code;
    o.name = sec->name;
    o.codeType = sec->codeType;
    o.bs = bs;
    o.prop = direction;
    o.seat = hedge;
    o.price = *price;
    o.amount = *amount;
    a.orders.push_back(std::move(o));
    Order& placed = a.orders.back();
    changed = true;
    trade(s, a, placed, s.moment());
    return s.row(r, {{"entrust_no", std::to_string(placed.entrustNo)}});
}

Answer cancelOrder(CounterService& s, const Request& r, Caller& c, bool& changed) {
    FundAccount& a = *c.account;
    auto no = parseQuantity(field(r, "entrust_no"));
    Order* o = no ? a.order(*no) : nullptr;
    const std::string exchange = field(r, "futu_exch_type");
    if (!o || (!exchange.empty() && exchange != o->exchangeType)) {
        return s.refuse(r, kCounterUnknownOrder, "委托" + field(r, "entrust_no") + "不存在");
    }
    if (!o->open()) {
        return s.refuse(r, kCounterNotCancellable,
                        "委托" + std::to_string(*no) + "已成交或已撤销，不能撤单");
    }
    o->cancelled = o->remaining();
    release(a, *o);
    o->status = o->filled > 0 ? order_status::kPartCancelled : order_status::kCancelled;
    changed = true;
    return s.row(r, {{"entrust_no", std::to_string(s.state().nextEntrustNo++)}});
}

// Whether a date lies in the request's range (begin_date or start_date to end_date).
bool dateInRange(const Request& r, uint32_t date) {
    std::string from = field(r, "begin_date");
    if (from.empty()) from = field(r, "start_date");
    const std::string to = field(r, "end_date");
    auto number = [](const std::string& t) { return parseQuantity(t).value_or(0); };
    if (!from.empty() && static_cast<int64_t>(date) < number(from)) return false;
    if (!to.empty() && static_cast<int64_t>(date) > number(to)) return false;
    return true;
}

std::string directionName(const std::string& direction) {
    if (direction == "1") return "开仓";
    if (direction == "4") return "平今";
    return "平仓";
}

std::string hedgeName(const std::string& hedge) {
    return hedge == "1" ? "套保" : "投机";
}

// A list's row, and with no record the columns it answers: a list of any length, none
// included, answers the same columns.
CounterRow orderRow(CounterService& s, const Order& o, bool history) {
    CounterRow row = {{"entrust_no", std::to_string(o.entrustNo)},
                      {"init_date", dateText(o.date)},
                      {"entrust_time", timeText(o.time)},
                      {"futu_exch_type", o.exchangeType},
                      {"contract_code", o.code},
                      {"contract_name", o.name},
                      {"entrust_bs", o.bs},
                      {"bs_name", bsName(o.bs)},
                      {"futures_direction", o.prop},
                      {"direction_name", directionName(o.prop)},
                      {"hedge_name", hedgeName(o.seat)},
                      {"entrust_price", securityPriceText(s, o.code, o.price)},
                      {"entrust_amount", std::to_string(o.amount)},
                      {"business_amount", std::to_string(o.filled)},
                      {"withdraw_amount", std::to_string(o.cancelled)},
                      {"entrust_status", o.status},
                      {"status_name", orderStatusName(o.status)},
                      {"position_str", std::to_string(o.entrustNo)}};
    return history ? dateFirst(std::move(row), "init_date") : row;
}

CounterRow dealRow(CounterService& s, const Deal& d, bool history) {
    CounterRow row = {{"serial_no", std::to_string(d.dealNo)},
                      {"entrust_no", std::to_string(d.entrustNo)},
                      {"date", dateText(d.date)},
                      {"business_time", timeText(d.time)},
                      {"contract_code", d.code},
                      {"contract_name", d.name},
                      {"bs_name", bsName(d.bs)},
                      {"business_price", securityPriceText(s, d.code, d.price)},
                      {"business_amount", std::to_string(d.amount)},
                      {"position_str", std::to_string(d.dealNo)}};
    return history ? dateFirst(std::move(row), "date") : row;
}

// Today's orders (1504) or those of a date range (1505).
Answer futuresOrders(CounterService& s, const Request& r, Caller& c, bool history) {
    std::vector<CounterRow> rows;
    for (const Order& o : c.account->orders) {
        if (history ? !dateInRange(r, o.date) : o.date != s.today()) continue;
        rows.push_back(orderRow(s, o, history));
    }
    return s.rows(r, rows, counterColumnsOf(orderRow(s, Order{}, history)));
}

// Today's deals (1506) or those of a date range (1507).
Answer futuresDeals(CounterService& s, const Request& r, Caller& c, bool history) {
    std::vector<CounterRow> rows;
    for (const Deal& d : c.account->deals) {
        if (history ? !dateInRange(r, d.date) : d.date != s.today()) continue;
        rows.push_back(dealRow(s, d, history));
    }
    return s.rows(r, rows, counterColumnsOf(dealRow(s, Deal{}, history)));
}

CounterRow holdingRow(CounterService& s, const FundAccount& a, const json& p) {
    const int64_t amount = storedNumber(p, "amount");
    auto sec = contractOfPosition(s, p);
    const int64_t opened = todayOpen(s, p);
    const std::string profit = moneyText(floatProfit(s, p));
    const std::string side = storedText(p, "side");
    return {{"futures_account", a.fundAccount},
            {"position_str", storedText(p, "code") + side + storedText(p, "hedge")},
            {"begin_amount", std::to_string(amount - opened)},
            {"contract_code", storedText(p, "code")},
            {"contract_name", storedText(p, "name")},
            {"enable_amount", std::to_string(amount - storedNumber(p, "frozen"))},
            {"entrust_bs", side},
            {"hold_direction", side == "1" ? "多头" : "空头"},
            {"exchange_name", futuresExchangeName(storedText(p, "exchange"))},
            {"futu_average_price", averagePriceText(storedNumber(p, "cost"), amount)},
            {"futu_exch_type", storedText(p, "exchange")},
            {"futu_last_price",
             securityPriceText(s, storedText(p, "code"), sec ? sec->quote.latest : 0)},
            {"hedge_type", storedText(p, "hedge")},
            {"hedge_name", hedgeName(storedText(p, "hedge"))},
            {"hold_profit", profit},
            {"hold_profit_float", profit},
            {"money_type", "0"},
            {"real_amount", std::to_string(amount)},
            {"today_open_amount", std::to_string(opened)}};
}

Answer holdings(CounterService& s, const Request& r, Caller& c) {
    FundAccount& a = *c.account;
    std::vector<CounterRow> rows;
    for (const auto& p : positions(a)) {
        if (storedNumber(p, "amount") > 0) rows.push_back(holdingRow(s, a, p));
    }
    return s.rows(r, rows, counterColumnsOf(holdingRow(s, a, json::object())));
}

// The funds of the account's currency. With no daily settlement the floating and the
// trade-by-trade figures are one.
CounterRow fundsRow(CounterService& s, FundAccount& a) {
    const Funds f = fundsOf(s, a);
    const int64_t closed = closedToday(s, a);
    return {{"money_type", a.moneyType},
            {"bail_balance", moneyText(f.bail)},
            {"client_risk", f.rights > 0 ? percentText(f.bail, f.rights) : "0.00"},
            {"current_balance", moneyText(f.balance)},
            {"enable_balance", moneyText(f.enable)},
            {"fetch_balance", moneyText(f.fetch)},
            {"frozen_balance", moneyText(f.frozen)},
            {"frozen_fare", "0.00"},
            {"hold_profit", moneyText(f.floating)},
            {"hold_profit_float", moneyText(f.floating)},
            {"pre_rights_balance", moneyText(opening(s, a).rights)},
            {"real_drop", moneyText(closed)},
            {"real_drop_float", moneyText(closed)},
            {"rights_balance", moneyText(f.rights)},
            {"rights_balance_float", moneyText(f.rights)}};
}

Answer funds(CounterService& s, const Request& r, Caller& c) {
    FundAccount& a = *c.account;
    const std::string money = field(r, "money_type");
    if (!money.empty() && money != a.moneyType) {
        return s.rows(r, {}, counterColumnsOf(fundsRow(s, a)));
    }
    return s.row(r, fundsRow(s, a));
}

using Body = CounterFunctionBody;

using Function = CounterFunction;

const std::vector<Function>& functions() {
    using S = CounterService;
    using R = const Request&;
    using C = Caller&;
    static const std::vector<Function> list = {
        {1521, counterColumns({"begin_date", "end_date", "money_type", "total_type"}),
         counterQuery(bill), "结算单查询"},
        {1008, counterColumns({"check_date", "check_time"}), confirmBill, "结算单确认"},
        {28018,
         [] {
             CounterColumns c = counterColumns(
                 {"new_password", "new_password_check", "old_password", "password_type"},
                 {"new_password", "new_password_check", "password_type"});
             // The password sent is the current one of the kind changed.
             c.tradePassword = false;
             return c;
         }(),
         changeCounterPassword, "修改密码"},
        {1002,
         counterColumns({"futures_account", "contract_code", "futu_exch_type"}, {"contract_code"}),
         counterQuery(checkContract), "合约查询"},
        {1004,
         counterColumns(
             {"contract_code", "entrust_amount", "entrust_bs", "futu_entrust_price",
              "futu_exch_type", "futures_account", "futures_direction", "hedge_type", "seat_no"},
             {"contract_code", "entrust_amount", "entrust_bs", "futu_entrust_price",
              "futures_direction"}),
         placeOrder, "期货委托"},
        {1005, counterColumns({"futu_exch_type", "seat_no", "entrust_no"}, {"entrust_no"}),
         cancelOrder, "期货撤单"},
        {1503, counterColumns({"request_num", "futures_account", "position_str"}),
         counterQuery(holdings), "期货持仓"},
        // The query tables send their page size with every query.
        {1508, counterColumns({"money_type", "request_num", "position_str"}), counterQuery(funds),
         "期货资金"},
        {1504, anyCounterColumns(),
         [](S& s, R r, C c, bool&) { return futuresOrders(s, r, c, false); }, "期货当日委托"},
        {1505, anyCounterColumns(),
         [](S& s, R r, C c, bool&) { return futuresOrders(s, r, c, true); }, "期货历史委托"},
        {1506, anyCounterColumns(),
         [](S& s, R r, C c, bool&) { return futuresDeals(s, r, c, false); }, "期货当日成交"},
        {1507, anyCounterColumns(),
         [](S& s, R r, C c, bool&) { return futuresDeals(s, r, c, true); }, "期货历史成交"},
        {452, counterColumns({"bank_no", "money_type"}), counterQuery(answerBankAccounts),
         "银行账户"},
        {1011,
         counterColumns({"bank_account", "bank_no", "bank_password", "fund_password", "money_type",
                         "occur_balance", "transfer_direction"},
                        {"bank_no", "transfer_direction", "occur_balance"}),
         [](S& s, R r, C c, bool& ch) {
             return answerBankTransfer(s, r, c, ch, "serial_no", fundsOf(s, *c.account).fetch);
         },
         "银期转账"},
        {1013,
         counterColumns({"bank_account", "bank_no", "bank_password", "fund_password", "money_type"},
                        {"bank_no"}),
         [](S& s, R r, C c, bool& ch) { return answerBankBalance(s, r, c, ch, false); },
         "银行余额"},
        {1012,
         counterColumns({"entrust_no", "request_num", "position_str", "query_direction",
                         "action_in", "start_date", "end_date", "bank_no", "bank_password"}),
         [](S& s, R r, C c, bool&) { return answerTransferRecords(s, r, c, true); }, "转账流水"},
        // Last, so that a walk through every function ends with it.
        {28019, counterColumns({}), logout, "退出登录"},
    };
    return list;
}

// The session number the futures pages may send as session_no must be the login's too.
std::optional<Answer> staleSessionNo(CounterService& s, const Request& r, const Caller& c) {
    auto sent = textColumn(*r.table, "session_no");
    if (!sent || *sent == c.session->sessionNos[kFuturesCounter]) return std::nullopt;
    Answer a = s.refuse(r, kSessionInvalid, kSessionInvalidText);
    a.returnCode = 1;
    a.errorNo = kSessionInvalid;
    a.errorInfo = kSessionInvalidText;
    return a;
}

}  // namespace

const std::vector<int32_t>& futuresCounterFunctions() {
    static const std::vector<int32_t> ids = counterFunctionIds(28017, functions());
    return ids;
}

void registerFuturesCounter(HandlerRegistry& registry, Service service) {
    CounterService* s = service.get();
    CounterColumns login =
        counterColumns({"account_content", "input_content", "cert_cn", "cert_info", "cert_isscn",
                        "certficate_no", "comm_pwd", "dyn_pwd"},
                       {"account_content", "password"});
    registry.on(kFuturesCounter, 28017,
                counterHandler(service, kFuturesCounter, login, false,
                               [s](const Request& r, Caller&, bool& changed) {
                                   changed = matchFutures(*s) || changed;
                                   return futuresLogin(*s, r, changed);
                               }));
    for (const auto& f : functions()) {
        CounterBody body = [s, fn = f.body](const Request& r, Caller& c, bool& changed) {
            if (auto stale = staleSessionNo(*s, r, c)) return *stale;
            const std::string named = field(r, "futures_account");
            if (!named.empty() && named != c.account->fundAccount) {
                return s->refuse(r, kCounterNotYourAccount,
                                 "期货账号" + named + "不属于当前登录的客户");
            }
            changed = matchFutures(*s) || changed;
            return fn(*s, r, c, changed);
        };
        registerCounterFunction(registry, service, kFuturesCounter, f.id, f.columns,
                                std::move(body));
    }
}

}  // namespace sim
