// The margin counter (sub-system 112): the credit account of a customer. Beside the plain orders
// of the collateral it holds, it lends: a financing buy borrows the money of the shares it buys, a
// short sell borrows the shares it sells, each within the account's credit limit, and each deal of
// such an order becomes a contract whose debt repayments reduce (selling to repay, buying to
// return, paying cash, returning shares held). Collateral moves between the customer's ordinary
// account and this one. Every query answers from that state; a business the simulator does not
// model answers a refusal that says so.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "net/ZkBusinessTable.h"
#include "sim/fixture/Boards.h"
#include "sim/fixture/Market.h"
#include "sim/handlers/banks.h"
#include "sim/handlers/counter.h"
#include "sim/handlers/prices.h"
#include "sim/server/Handlers.h"

namespace sim {

namespace {

using Service = std::shared_ptr<CounterService>;
using nlohmann::json;

// What each account may borrow, and the yearly rates it pays (in hundredths of a percent).
constexpr int64_t kFinanceLimit = 500000 * 1000LL;
constexpr int64_t kShortSellLimit = 300000 * 1000LL;
constexpr int32_t kFinanceYearRate = 860;
constexpr int32_t kShortSellYearRate = 1060;

std::string rateText(int32_t hundredths) {
    char text[16];
    std::snprintf(text, sizeof text, "%d.%02d", hundredths / 100, hundredths % 100);
    return text;
}

// Whether a security may be bought on financing and sold short: the A shares and the funds of
// the two exchanges, none of the special boards.
bool isCreditTarget(const Security& sec) {
    const std::string type = CounterService::exchangeTypeOf(sec.codeType);
    const int32_t kind = static_cast<uint16_t>(sec.codeType) & 0xFF;
    return (type == "1" || type == "2") && (kind == 0x01 || kind == 0x04) && !boardOf(sec.code);
}

// The margin a credit order puts up, as a ratio of what it borrows: the limit alone bounds it.
constexpr const char* kCreditRatio = "1.00";

// ---- the credit state, kept in the account's extra

int64_t financeLimit(const FundAccount& a) {
    return a.extra.contains("fin_limit") ? storedNumber(a.extra, "fin_limit") : kFinanceLimit;
}

int64_t shortSellLimit(const FundAccount& a) {
    return a.extra.contains("slo_limit") ? storedNumber(a.extra, "slo_limit") : kShortSellLimit;
}

json& contracts(FundAccount& a) {
    json& c = a.extra["contracts"];
    if (!c.is_array()) c = json::array();
    return c;
}

json& creditOrders(FundAccount& a) {
    json& c = a.extra["credit_orders"];
    if (!c.is_object()) c = json::object();
    return c;
}

bool isOpen(const json& contract) {
    return storedNumber(contract, "debt") > 0;
}

// The day of a yyyymmdd date.
std::chrono::sys_days dayOf(int64_t d) {
    return std::chrono::sys_days(
        std::chrono::year_month_day(std::chrono::year(static_cast<int>(d / 10000)),
                                    std::chrono::month(static_cast<unsigned>(d / 100 % 100)),
                                    std::chrono::day(static_cast<unsigned>(d % 100))));
}

// Whole days from one yyyymmdd date to another; 0 when either is no date or the second is not
// later.
int64_t daysBetween(int64_t from, int64_t to) {
    if (from < 19000101 || to < 19000101 || to <= from) return 0;
    return (dayOf(to) - dayOf(from)).count();
}

// The date (yyyymmdd) some days after another; 0 for no date.
int64_t dateAfter(int64_t date, int32_t days) {
    if (date < 19000101) return 0;
    const std::chrono::year_month_day to{dayOf(date) + std::chrono::days(days)};
    return static_cast<int>(to.year()) * 10000 + static_cast<unsigned>(to.month()) * 100 +
           static_cast<unsigned>(to.day());
}

// A contract runs this many days from its opening, and may be extended in the last of them.
constexpr int32_t kContractDays = 180;
constexpr int32_t kExtensionDays = 30;

int64_t contractEnd(const json& contract) {
    return dateAfter(storedNumber(contract, "init_date"), kContractDays);
}

// The interest an open contract has accrued by today, in thousandths: the money it owes (the
// financing debt, or the lent shares at the price they were sold) at the contract's yearly rate
// (hundredths of a percent) over 360 days a year, for every whole day since it was opened.
int64_t accruedInterest(CounterService& s, const json& contract);

// A column summed over the contracts of a kind ("fin", "slo"), of one security or of all for an
// empty code.
int64_t contractSum(FundAccount& a, const char* kind, const char* column,
                    const std::string& code = "") {
    int64_t sum = 0;
    for (const auto& c : contracts(a)) {
        if (storedText(c, "kind") == kind && (code.empty() || storedText(c, "stock_code") == code))
            sum += storedNumber(c, column);
    }
    return sum;
}

// Financing owed, in money.
int64_t financeDebt(FundAccount& a) {
    return contractSum(a, "fin", "debt");
}

// Shares of one security owed (all securities for an empty code).
int64_t shortDebt(FundAccount& a, const std::string& code) {
    return contractSum(a, "slo", "debt", code);
}

// What the shares owed (of one security, or all for an empty code) are worth at the prices they
// were sold at.
int64_t shortDebtBalance(FundAccount& a, const std::string& code = "") {
    return contractSum(a, "slo", "debt_balance", code);
}

// Borrowed for open orders and not yet dealt: money of financing buys, the value at the order
// price of the shares of short sells; and the shares open buy-to-return orders of a code will
// give back.
struct Pending {
    int64_t finance = 0;
    int64_t shortValue = 0;
};

Pending pending(FundAccount& a) {
    Pending p;
    for (const auto& [no, e] : creditOrders(a).items()) {
        const Order* o = a.order(std::stoll(no));
        const int64_t left = storedNumber(e, "advance") - storedNumber(e, "booked");
        if (!o || left <= 0) continue;
        if (storedText(e, "type") == "fin") p.finance += left;
        if (storedText(e, "type") == "slo") p.shortValue += left * o->price;
    }
    return p;
}

int64_t returningShares(FundAccount& a, const std::string& code) {
    int64_t sum = 0;
    for (const auto& [no, e] : creditOrders(a).items()) {
        const Order* o = a.order(std::stoll(no));
        if (o && o->open() && storedText(e, "type") == "buy_return" && o->code == code) {
            sum += o->remaining();
        }
    }
    return sum;
}

int64_t financeAvailable(FundAccount& a) {
    return std::max<int64_t>(0, financeLimit(a) - financeDebt(a) - pending(a).finance);
}

int64_t shortSellAvailable(FundAccount& a) {
    return std::max<int64_t>(0, shortSellLimit(a) - shortDebtBalance(a) - pending(a).shortValue);
}

json* contractBySerial(FundAccount& a, const std::string& kind, const std::string& serial) {
    for (auto& c : contracts(a)) {
        if (storedText(c, "kind") == kind && std::to_string(storedNumber(c, "serial_no")) == serial)
            return &c;
    }
    return nullptr;
}

// ---- the debt movements: every change of a contract's debt, for the list of them (729)

json& debtMoves(FundAccount& a) {
    json& m = a.extra["debt_moves"];
    if (!m.is_array()) m = json::array();
    return m;
}

// When a movement happened: a deal's moment, or the counter's now.
struct Stamp {
    uint32_t date = 0;
    int32_t time = 0;
};

Stamp nowStamp(CounterService& s) {
    return {s.today(), s.nowTime()};
}

// Books a change of the contract's debt: `amount` shares and `balance` money, positive when the
// debt grows; the contract's debt after it goes with it.
void bookDebtMove(CounterService& s, FundAccount& a, const json& contract, const char* business,
                  int64_t amount, int64_t balance, Stamp when) {
    debtMoves(a).push_back({{"serial_no", s.state().nextSerialNo++},
                            {"init_date", when.date},
                            {"time", when.time},
                            {"compact_serial", storedNumber(contract, "serial_no")},
                            {"kind", storedText(contract, "kind")},
                            {"business", business},
                            {"exchange_type", storedText(contract, "exchange_type")},
                            {"stock_account", storedText(contract, "stock_account")},
                            {"stock_code", storedText(contract, "stock_code")},
                            {"stock_name", storedText(contract, "stock_name")},
                            {"amount", amount},
                            {"balance", balance},
                            {"debt", storedNumber(contract, "debt")},
                            {"debt_balance", storedNumber(contract, "debt_balance")}});
}

// Pays up to `money` of financing debt, of the chosen contract or of the oldest ones first,
// booking each contract's part as the business; returns what it paid.
int64_t repayFinance(CounterService& s, FundAccount& a, int64_t money, const std::string& serial,
                     const char* business, Stamp when) {
    int64_t paid = 0;
    for (auto& c : contracts(a)) {
        if (money <= 0) break;
        if (storedText(c, "kind") != "fin" || !isOpen(c)) continue;
        if (!serial.empty() && std::to_string(storedNumber(c, "serial_no")) != serial) continue;
        const int64_t part = std::min(money, storedNumber(c, "debt"));
        c["debt"] = storedNumber(c, "debt") - part;
        c["repaid_balance"] = storedNumber(c, "repaid_balance") + part;
        bookDebtMove(s, a, c, business, 0, -part, when);
        money -= part;
        paid += part;
    }
    return paid;
}

// Gives back up to `shares` of a security owed, booking each contract's part as the business;
// returns how many it gave back.
int64_t returnShares(CounterService& s, FundAccount& a, const std::string& code, int64_t shares,
                     const std::string& serial, const char* business, Stamp when) {
    int64_t given = 0;
    for (auto& c : contracts(a)) {
        if (shares <= 0) break;
        if (storedText(c, "kind") != "slo" || !isOpen(c) || storedText(c, "stock_code") != code)
            continue;
        if (!serial.empty() && std::to_string(storedNumber(c, "serial_no")) != serial) continue;
        const int64_t debt = storedNumber(c, "debt");
        const int64_t part = std::min(shares, debt);
        const int64_t balance = storedNumber(c, "debt_balance");
        // The money the shares stood for, to the fen, so that what is repaid and what is still
        // owed add up to the sale as the lists show them; the last share takes what is left.
        const int64_t balancePart = part == debt ? balance : roundFen(balance * part / debt);
        c["debt_balance"] = balance - balancePart;
        c["debt"] = debt - part;
        c["repaid_amount"] = storedNumber(c, "repaid_amount") + part;
        // The money the returned shares stood for is repaid with them, as cash repays financing.
        c["repaid_balance"] = storedNumber(c, "repaid_balance") + balancePart;
        bookDebtMove(s, a, c, business, -part, -balancePart, when);
        shares -= part;
        given += part;
    }
    return given;
}

// The shares of a security an account holds on every seat, less those held for orders: what a
// direct return may give back (shares bought today included).
int64_t returnableShares(FundAccount& a, const std::string& stockAccount, const std::string& code) {
    int64_t free = 0;
    for (const Position* p : a.holdings(stockAccount, code))
        free += std::max<int64_t>(0, p->current - p->frozen);
    return free;
}

// Takes the shares from the seats in turn, each giving what it holds free.
void takeReturnedShares(FundAccount& a, const std::string& stockAccount, const std::string& code,
                        int64_t amount, uint32_t today) {
    for (Position* p : a.holdings(stockAccount, code)) {
        if (amount <= 0) break;
        const int64_t part = std::min(amount, std::max<int64_t>(0, p->current - p->frozen));
        if (part == 0) continue;
        // Today's purchases may be returned too: free ones go first.
        removeShares(*p, part, today);
        amount -= part;
    }
}

json& contractOf(CounterService& s, FundAccount& a, const Order& o, const std::string& kind) {
    for (auto& c : contracts(a)) {
        if (storedText(c, "kind") == kind && storedNumber(c, "entrust_no") == o.entrustNo) return c;
    }
    contracts(a).push_back({{"serial_no", s.state().nextSerialNo++},
                            {"kind", kind},
                            {"entrust_no", o.entrustNo},
                            {"init_date", o.date},
                            {"time", o.time},
                            {"exchange_type", o.exchangeType},
                            {"stock_account", o.stockAccount},
                            {"stock_code", o.code},
                            {"stock_name", o.name},
                            {"entrust_price", o.price},
                            {"entrust_amount", o.amount},
                            {"business_amount", 0},
                            {"business_balance", 0},
                            {"debt", 0},
                            {"debt_balance", 0},
                            {"repaid_amount", 0},
                            {"repaid_balance", 0}});
    return contracts(a).back();
}

// Books the deals of the credit orders that the order book made since the last look: a
// financing deal owes its money, a short-sale deal its shares, a deal selling to repay pays debt
// with its proceeds, one buying to return gives its shares back; and takes back what an order
// borrowed and no longer needs (what is left of it after a cancel, or the difference between its
// limit and a better deal price).
void settle(CounterService& s, FundAccount& a) {
    json& orders = creditOrders(a);
    for (auto it = orders.begin(); it != orders.end();) {
        json& e = it.value();
        Order* o = a.order(std::stoll(it.key()));
        if (!o) {
            it = orders.erase(it);
            continue;
        }
        const std::string type = storedText(e, "type");
        const std::string serial = storedText(e, "serial_no");
        int64_t seen = storedNumber(e, "seen");
        int64_t booked = storedNumber(e, "booked");
        for (const Deal& d : a.deals) {
            if (d.entrustNo != o->entrustNo || d.dealNo <= seen) continue;
            seen = d.dealNo;
            const Stamp when{d.date, d.time};
            if (type == "fin") {
                json& c = contractOf(s, a, *o, "fin");
                c["business_amount"] = storedNumber(c, "business_amount") + d.amount;
                c["business_balance"] = storedNumber(c, "business_balance") + d.balance;
                c["debt"] = storedNumber(c, "debt") + d.balance;
                bookDebtMove(s, a, c, "融资买入", 0, d.balance, when);
                booked += d.balance;
            } else if (type == "slo") {
                json& c = contractOf(s, a, *o, "slo");
                c["business_amount"] = storedNumber(c, "business_amount") + d.amount;
                c["business_balance"] = storedNumber(c, "business_balance") + d.balance;
                c["debt"] = storedNumber(c, "debt") + d.amount;
                c["debt_balance"] = storedNumber(c, "debt_balance") + d.balance;
                bookDebtMove(s, a, c, "融券卖出", d.amount, d.balance, when);
                booked += d.amount;
            } else if (type == "repay_sell") {
                const int64_t paid = repayFinance(s, a, d.balance, serial, "卖券还款", when);
                s.moveMoneyAt(a, -paid, "卖券还款", o->code, o->name, when.date, when.time);
            } else if (type == "buy_return") {
                returnShares(s, a, o->code, d.amount, serial, "买券还券", when);
            }
        }
        e["seen"] = seen;
        e["booked"] = booked;
        int64_t advance = storedNumber(e, "advance");
        if (type == "fin") {
            const int64_t excess = advance - booked - o->frozenBalance;
            if (excess > 0) {
                s.moveMoney(a, -excess, "融资归还", o->code, o->name);
                advance -= excess;
            }
        } else if (type == "slo") {
            // What a short sale did not sell is no longer borrowed.
            advance = std::min(advance, booked + o->frozenAmount);
        }
        e["advance"] = advance;
        if (o->open()) {
            ++it;
        } else {
            it = orders.erase(it);
        }
    }
}

// The latest price of a security, from the market for its code: a debt's security is priced so
// whether the account holds any of it or not (a short seller never does).
int64_t lastPrice(CounterService& s, const std::string& code) {
    auto sec = s.market().findCode(code);
    return sec ? sec->quote.latest : 0;
}

// What the shares a short-sale contract still owes are worth at the latest price, to the fen.
int64_t lentValue(CounterService& s, const json& contract) {
    return roundFen(storedNumber(contract, "debt") *
                    lastPrice(s, storedText(contract, "stock_code")));
}

// The money a contract has had repaid. A short sale's is what its returned shares stood for: what
// it sold for less what it still owes, which a state kept before returns repaid money tells too.
int64_t repaidBalanceOf(const json& contract) {
    if (storedText(contract, "kind") != "slo") return storedNumber(contract, "repaid_balance");
    return storedNumber(contract, "business_balance") - storedNumber(contract, "debt_balance");
}

// ---- orders

// A plain order of the collateral (302).
Answer plainOrder(CounterService& s, const Request& r, Caller& c, bool& changed) {
    settle(s, *c.account);
    if (auto closed = refuseAfterClose(s, r)) return *closed;
    const OrderTicket t = orderTicketOf(r);
    // A buy on a special board needs the board's agreement signed first.
    if (auto board = boardOf(t.code); board && t.bs == "1") {
        const bool delist = board->plate == "Z";
        if (!c.customer->agreements.count(delist ? "delist" : "risk")) {
            return s.refuse(r, kCounterNotYourAccount,
                            delist ? "未签署退市整理板风险揭示书" : "未签署风险警示板风险揭示书");
        }
    }
    auto p = s.placeOrder(*c.account, t);
    if (!p.order) return s.refuse(r, p.errorNo, p.errorInfo);
    changed = true;
    return answerPlaced(s, r, *p.order);
}

// A credit order (704): entrust_type "6" with a buy is a financing buy and with a sell sells to
// repay; "7" with a sell is a short sell and with a buy buys to return.
Answer creditOrder(CounterService& s, const Request& r, Caller& c, bool& changed) {
    FundAccount& a = *c.account;
    settle(s, a);
    changed = true;
    // Every credit order trades in its market's hours: after the close none borrows, repays or
    // returns, whatever it would have owed.
    if (auto closed = refuseAfterClose(s, r)) return *closed;
    OrderTicket t = orderTicketOf(r);
    const std::string type = field(r, "entrust_type");
    const std::string serial = field(r, "serial_no");
    std::string kind;
    if (type == "6" && t.bs == "1") kind = "fin";
    if (type == "6" && t.bs == "2") kind = "repay_sell";
    if (type == "7" && t.bs == "2") kind = "slo";
    if (type == "7" && t.bs == "1") kind = "buy_return";
    if (kind.empty()) return s.refuse(r, kCounterBadRequest, "信用交易类别不正确");
    // What is sold short is borrowed, and what is bought to return goes back to the lender: the
    // customer's own holdings never see those shares.
    t.forLender = kind == "slo" || kind == "buy_return";
    if (!serial.empty() && (kind == "fin" || kind == "slo" ||
                            !contractBySerial(a, kind == "repay_sell" ? "fin" : "slo", serial))) {
        return s.refuse(r, kCounterUnknownOrder, "合约" + serial + "不存在");
    }
    const ShareholderAccount* holder = t.stockAccount.empty()
                                           ? a.shareholder(t.exchangeType)
                                           : a.shareholder(t.exchangeType, t.stockAccount);
    auto sec = s.market().findCode(t.code);
    auto amount = parseQuantity(t.amount);
    const bool known =
        holder && sec && CounterService::exchangeTypeOf(sec->codeType) == t.exchangeType;
    // The core's checks word what is wrong with the account, the security or the amount.
    if (!known || !amount || *amount <= 0) {
        auto p = s.placeOrder(a, t);
        if (!p.order) return s.refuse(r, p.errorNo, p.errorInfo);
        // Never an order without its credit: one the core took after all is withdrawn.
        std::string why;
        s.cancelOrder(a, p.order->entrustNo, &why);
        return s.refuse(r, kCounterBadRequest, "委托不正确");
    }
    if ((kind == "fin" || kind == "slo") && !isCreditTarget(*sec)) {
        return s.refuse(r, kCounterNoRight,
                        t.code + (kind == "fin" ? "不是融资标的证券" : "不是融券标的证券"));
    }
    auto price = orderHoldPrice(*sec, t.prop, t.price);
    const int64_t hand = sec->hand > 0 ? sec->hand : 1;
    CounterService::Placed p;
    json entry = {{"type", kind}, {"advance", 0}, {"booked", 0}, {"seen", 0}};
    if (!serial.empty()) entry["serial_no"] = serial;
    if (kind == "fin") {
        if (!price) return s.refuse(r, kCounterBadPrice, "委托价格不正确");
        const int64_t need = roundFen(*price * *amount);
        if (need > financeAvailable(a)) {
            return s.refuse(r, kCounterNotEnoughCredit,
                            "融资额度不足(可用" + moneyText(financeAvailable(a)) + ")");
        }
        // The borrowed money comes into the account held for the order alone, before the order
        // may deal, so that the journal's balances follow each other.
        s.moveMoney(a, need, "融资借入", sec->code, sec->name);
        p = s.placeOrder(a, t);
        if (!p.order) {
            // A refused order never borrowed: its movement is taken back out of the journal.
            a.currentBalance -= need;
            a.journal.pop_back();
            return s.refuse(r, p.errorNo, p.errorInfo);
        }
        entry["advance"] = need;
    } else if (kind == "slo") {
        if (!price) return s.refuse(r, kCounterBadPrice, "委托价格不正确");
        if (*amount % hand != 0) {
            return s.refuse(r, kCounterBadAmount,
                            "融券卖出数量必须是" + std::to_string(hand) + "的整数倍");
        }
        if (*price * *amount > shortSellAvailable(a)) {
            return s.refuse(r, kCounterNotEnoughCredit,
                            "融券额度不足(可用" + moneyText(shortSellAvailable(a)) + ")");
        }
        p = s.placeOrder(a, t);
        if (!p.order) return s.refuse(r, p.errorNo, p.errorInfo);
        entry["advance"] = *amount;
    } else if (kind == "repay_sell") {
        if (financeDebt(a) == 0) return s.refuse(r, kCounterNothingDue, "没有需要偿还的融资负债");
        p = s.placeOrder(a, t);
        if (!p.order) return s.refuse(r, p.errorNo, p.errorInfo);
    } else {
        const int64_t due = shortDebt(a, t.code) - returningShares(a, t.code);
        if (due <= 0) return s.refuse(r, kCounterNothingDue, "没有需要归还的融券负债");
        if (*amount > due) {
            return s.refuse(r, kCounterNothingDue,
                            "买券还券数量超过应还数量(应还" + std::to_string(due) + ")");
        }
        p = s.placeOrder(a, t);
        if (!p.order) return s.refuse(r, p.errorNo, p.errorInfo);
    }
    const int64_t entrustNo = p.order->entrustNo;
    creditOrders(a)[std::to_string(entrustNo)] = entry;
    // The open-order entry goes when the order closes; the lists keep telling its kind.
    a.extra["credit_kinds"][std::to_string(entrustNo)] = kind;
    // A marketable order may have dealt already.
    settle(s, a);
    return answerPlaced(s, r, *a.order(entrustNo));
}

Answer cancelOrder(CounterService& s, const Request& r, Caller& c, bool& changed) {
    FundAccount& a = *c.account;
    settle(s, a);
    return answerCancel(s, r, a, changed, [&] { settle(s, a); });
}

// ---- repayments

// Pays financing debt with cash (707): pay_type "0" in the counter's order, "1" the contract
// serial_no names.
Answer payCash(CounterService& s, const Request& r, Caller& c, bool& changed) {
    FundAccount& a = *c.account;
    settle(s, a);
    const std::string payType = field(r, "pay_type").empty() ? "0" : field(r, "pay_type");
    std::string serial;
    if (payType == "1") {
        serial = field(r, "serial_no");
        json* contract = contractBySerial(a, "fin", serial);
        if (!contract) return s.refuse(r, kCounterUnknownOrder, "合约" + serial + "不存在");
        if (!isOpen(*contract)) return s.refuse(r, kCounterNothingDue, "合约" + serial + "已还清");
    } else if (payType != "0") {
        return s.refuse(r, kCounterBadRequest, "还款方式不正确");
    }
    auto amount = parseMoney(field(r, "occur_balance"));
    if (!amount || *amount <= 0) return s.refuse(r, kCounterBadAmount, "还款金额不正确");
    const int64_t due =
        serial.empty() ? financeDebt(a) : storedNumber(*contractBySerial(a, "fin", serial), "debt");
    if (due == 0) return s.refuse(r, kCounterNothingDue, "没有需要偿还的融资负债");
    // More than is due pays what is due.
    const int64_t pay = std::min(*amount, due);
    if (pay > a.enableBalance()) {
        return s.refuse(r, kCounterNotEnoughMoney,
                        "可还资金不足(可用" + moneyText(a.enableBalance()) + ")");
    }
    const int64_t paid = repayFinance(s, a, pay, serial, "直接还款", nowStamp(s));
    const int64_t no = s.state().nextSerialNo++;
    s.moveMoneyUnder(a, no, -paid, "直接还款");
    changed = true;
    return s.row(r, {{"serial_no", std::to_string(no)},
                     {"entrust_no", std::to_string(no)},
                     {"occur_balance", moneyText(paid)}});
}

// Returns borrowed shares with shares held (708).
Answer returnStock(CounterService& s, const Request& r, Caller& c, bool& changed) {
    FundAccount& a = *c.account;
    settle(s, a);
    const std::string code = field(r, "stock_code");
    const std::string serial = field(r, "serial_no");
    const ShareholderAccount* holder =
        field(r, "stock_account").empty()
            ? a.shareholder(field(r, "exchange_type"))
            : a.shareholder(field(r, "exchange_type"), field(r, "stock_account"));
    if (!holder) return s.refuse(r, kCounterNotYourAccount, "股东账号不属于该资金账号");
    if (!serial.empty() && !contractBySerial(a, "slo", serial)) {
        return s.refuse(r, kCounterUnknownOrder, "合约" + serial + "不存在");
    }
    auto amount = parseQuantity(field(r, "occur_amount"));
    if (!amount || *amount <= 0) return s.refuse(r, kCounterBadAmount, "还券数量不正确");
    int64_t due = 0;
    if (serial.empty()) {
        due = shortDebt(a, code);
    } else if (json* contract = contractBySerial(a, "slo", serial);
               storedText(*contract, "stock_code") == code) {
        due = storedNumber(*contract, "debt");
    }
    if (due == 0) return s.refuse(r, kCounterNothingDue, "没有需要归还的融券负债");
    if (*amount > due) {
        return s.refuse(r, kCounterNothingDue,
                        "还券数量超过应还数量(应还" + std::to_string(due) + ")");
    }
    // Shares bought today may be returned; only those held for orders may not.
    const int64_t free = returnableShares(a, holder->stockAccount, code);
    if (*amount > free) {
        return s.refuse(r, kCounterNotEnoughShares,
                        "可用数量不足(可用" + std::to_string(free) + ")");
    }
    const int64_t given = returnShares(s, a, code, *amount, serial, "直接还券", nowStamp(s));
    takeReturnedShares(a, holder->stockAccount, code, given, s.today());
    changed = true;
    return s.row(r, {{"entrust_no", std::to_string(s.state().nextEntrustNo++)}});
}

// ---- collateral

struct Moved {
    int32_t errorNo = 0;
    std::string info;
};

Position& positionFor(FundAccount& a, const ShareholderAccount& holder, const Position& like) {
    return a.positionOrOpen(holder.exchangeType, holder.stockAccount, holder.seatNo, like.code,
                            like.name, like.codeType);
}

// Moves collateral (712): gh_type "1" from the ordinary account into the credit account, taking
// the shares an earlier freeze of the ordinary counter holds when serial_no names it; "2" back.
// Collateral leaves the credit account only while its maintenance ratio, the assets over the
// debts valued at the latest prices, stays at this percentage or above afterwards.
constexpr int64_t kTransferOutRatio = 300;

// The shares still owed of the open short-sale contracts, at their latest prices.
int64_t lentMarketValue(CounterService& s, FundAccount& a) {
    int64_t sum = 0;
    for (const auto& k : contracts(a)) {
        if (storedText(k, "kind") != "slo" || !isOpen(k)) continue;
        sum += lentValue(s, k);
    }
    return sum;
}

// The assets (cash and market value) and the debts (financing and the lent shares at their
// latest prices) of the credit account, in thousandths.
std::pair<int64_t, int64_t> maintenanceOf(CounterService& s, FundAccount& a) {
    return {assetsOf(s, a).total(), financeDebt(a) + lentMarketValue(s, a)};
}

// Moves shares of a holding to the position of another account's shareholder account; the
// shares keep what they cost, so that both accounts show the same cost price.
void moveShares(Position& from, FundAccount& to, const ShareholderAccount& holder, int64_t amount,
                uint32_t today) {
    const Position like = from;
    const SharesOut out = removeShares(from, amount, today);
    addMovedShares(positionFor(to, holder, like), amount, out, today, false);
}

// The refusal of shares leaving the credit account when the maintenance ratio would fall below
// the line; none when they may leave.
std::optional<Answer> ratioRefusal(CounterService& s, const Request& r, FundAccount& credit,
                                   const Position& leaving, int64_t amount) {
    const auto [assets, debts] = maintenanceOf(s, credit);
    const int64_t left = assets - amount * lastPrice(s, leaving.code);
    if (debts == 0 || left * 100 >= debts * kTransferOutRatio) return std::nullopt;
    return s.refuse(r, kCounterNotEnoughCredit,
                    "维持担保比例将低于" + std::to_string(kTransferOutRatio) + "%，不能转出担保品");
}

json& collateralTransfers(FundAccount& a) {
    json& t = a.extra["collateral_transfers"];
    if (!t.is_array()) t = json::array();
    return t;
}

Answer moveCollateral(CounterService& s, const Request& r, Caller& c, bool& changed) {
    FundAccount& credit = *c.account;
    settle(s, credit);
    FundAccount* ordinary = c.customer->accountOn(kStockCounter);
    if (!ordinary) return s.refuse(r, kCounterNotYourAccount, "没有对应的普通资金账号");
    const std::string commFund = field(r, "fund_account_comm").empty()
                                     ? field(r, "fund_account_df")
                                     : field(r, "fund_account_comm");
    if (!commFund.empty() && commFund != ordinary->fundAccount && commFund != credit.fundAccount) {
        return s.refuse(r, kCounterNotYourAccount, "资金账号" + commFund + "不属于当前登录的客户");
    }
    const std::string crdtFund = field(r, "fund_account_crdt");
    if (!crdtFund.empty() && crdtFund != credit.fundAccount) {
        return s.refuse(r, kCounterNotYourAccount, "资金账号" + crdtFund + "不属于当前登录的客户");
    }
    const std::string exchange = field(r, "exchange_type");
    const std::string code = field(r, "stock_code");
    auto pick = [&](FundAccount& a, std::string account) -> const ShareholderAccount* {
        return account.empty() ? a.shareholder(exchange) : a.shareholder(exchange, account);
    };
    std::string crdtHolder = field(r, "stock_account_crdt");
    if (crdtHolder.empty()) crdtHolder = field(r, "stock_account");
    std::string commHolder = field(r, "stock_account_comm");
    if (commHolder.empty()) commHolder = field(r, "stock_account_df");
    const ShareholderAccount* to = pick(credit, crdtHolder);
    const ShareholderAccount* from = pick(*ordinary, commHolder);
    if (!to || !from) return s.refuse(r, kCounterNotYourAccount, "股东账号不属于当前登录的客户");
    auto amount = parseQuantity(field(r, "occur_amount"));
    if (!amount || *amount <= 0) return s.refuse(r, kCounterBadAmount, "划转数量不正确");
    const std::string gh = field(r, "gh_type");
    const std::string serial = field(r, "serial_no");
    if (gh == "1") {
        Position* src = ordinary->position(from->stockAccount, code);
        if (!serial.empty()) {
            json& freezes = ordinary->extra["credit_freezes"];
            if (!freezes.is_object() || !freezes.contains(serial)) {
                return s.refuse(r, kCounterUnknownOrder, "冻结流水" + serial + "不存在");
            }
            json& f = freezes[serial];
            if (storedText(f, "stock_code") != code ||
                storedText(f, "stock_account") != from->stockAccount ||
                storedNumber(f, "amount") < *amount || !src) {
                return s.refuse(r, kCounterBadAmount, "划转数量超过冻结数量");
            }
            src->frozen -= *amount;
            if (storedNumber(f, "amount") == *amount) {
                freezes.erase(serial);
            } else {
                f["amount"] = storedNumber(f, "amount") - *amount;
            }
        } else if (!src || src->enable(s.today()) < *amount) {
            return s.refuse(r, kCounterNotEnoughShares, "可划转数量不足");
        }
        moveShares(*src, credit, *to, *amount, s.today());
    } else if (gh == "2") {
        if (!serial.empty()) return s.refuse(r, kCounterBadRequest, "担保品返还不带冻结流水");
        Position* src = credit.position(to->stockAccount, code);
        if (!src || src->enable(s.today()) < *amount) {
            return s.refuse(r, kCounterNotEnoughShares, "可划转数量不足");
        }
        if (auto refusal = ratioRefusal(s, r, credit, *src, *amount)) return *refusal;
        moveShares(*src, *ordinary, *from, *amount, s.today());
    } else {
        return s.refuse(r, kCounterBadRequest, "划转类别不正确");
    }
    changed = true;
    const int64_t no = s.state().nextEntrustNo++;
    auto sec = s.market().findCode(code);
    collateralTransfers(credit).push_back({{"entrust_no", no},
                                           {"init_date", s.today()},
                                           {"time", s.nowTime()},
                                           {"gh_type", gh},
                                           {"exchange_type", exchange},
                                           {"stock_account", to->stockAccount},
                                           {"stock_account_comm", from->stockAccount},
                                           {"stock_code", code},
                                           {"stock_name", sec ? sec->name : ""},
                                           {"amount", *amount},
                                           {"from_freeze", !serial.empty()},
                                           {"status", order_status::kFilled}});
    return s.row(r, {{"entrust_no", std::to_string(no)}});
}

// Whether a transfer can still be undone: one of today's that is not undone yet. Shares that came
// from a freeze of the ordinary counter cannot go back into it.
bool cancellableTransfer(CounterService& s, const json& t) {
    return storedText(t, "status") == order_status::kFilled &&
           storedNumber(t, "init_date") == s.today() && !t.value("from_freeze", false);
}

// Undoes a transfer of today (719): the shares go back where they came from, if they are still
// there and, leaving the credit account, the maintenance ratio allows it.
Answer cancelCollateral(CounterService& s, const Request& r, Caller& c, bool& changed) {
    FundAccount& credit = *c.account;
    settle(s, credit);
    const std::string no = field(r, "entrust_no");
    json* transfer = nullptr;
    for (auto& t : collateralTransfers(credit)) {
        if (std::to_string(storedNumber(t, "entrust_no")) == no) transfer = &t;
    }
    const json& older = credit.extra["collateral_moves"];
    const bool earlier =
        older.is_array() && std::any_of(older.begin(), older.end(), [&](auto& m) {
            return m.is_number() && std::to_string(m.template get<int64_t>()) == no;
        });
    if (!transfer && !earlier) return s.refuse(r, kCounterUnknownOrder, "委托" + no + "不存在");
    if (!transfer || !cancellableTransfer(s, *transfer)) {
        return s.refuse(r, kCounterNotCancellable, "担保品划转" + no + "已完成，不能撤单");
    }
    FundAccount* ordinary = c.customer->accountOn(kStockCounter);
    const std::string exchange = storedText(*transfer, "exchange_type");
    const ShareholderAccount* creditHolder =
        credit.shareholder(exchange, storedText(*transfer, "stock_account"));
    const ShareholderAccount* ordinaryHolder =
        ordinary ? ordinary->shareholder(exchange, storedText(*transfer, "stock_account_comm"))
                 : nullptr;
    if (!creditHolder || !ordinaryHolder) {
        return s.refuse(r, kCounterNotYourAccount, "股东账号不属于当前登录的客户");
    }
    const bool in = storedText(*transfer, "gh_type") == "1";
    FundAccount& holder = in ? credit : *ordinary;
    const std::string code = storedText(*transfer, "stock_code");
    const int64_t amount = storedNumber(*transfer, "amount");
    Position* src = holder.position((in ? creditHolder : ordinaryHolder)->stockAccount, code);
    if (!src || src->enable(s.today()) < amount) {
        return s.refuse(r, kCounterNotEnoughShares, "划转的证券已不足，不能撤单");
    }
    if (in) {
        if (auto refusal = ratioRefusal(s, r, credit, *src, amount)) return *refusal;
        moveShares(*src, *ordinary, *ordinaryHolder, amount, s.today());
    } else {
        moveShares(*src, credit, *creditHolder, amount, s.today());
    }
    (*transfer)["status"] = order_status::kCancelled;
    changed = true;
    return s.row(r, {{"entrust_no", std::to_string(s.state().nextEntrustNo++)}});
}

// The collateral transfers of the request's dates, or with action_in "1" those that can still
// be undone (713).
Answer collateralTransferList(CounterService& s, const Request& r, Caller& c) {
    FundAccount& a = *c.account;
    const bool cancellable = field(r, "action_in") == "1";
    std::vector<CounterRow> rows;
    for (const auto& t : collateralTransfers(a)) {
        const auto date = static_cast<uint32_t>(storedNumber(t, "init_date"));
        const bool open = cancellableTransfer(s, t);
        if (!inRequestDateRange(r, date) || (cancellable && !open)) continue;
        const bool in = storedText(t, "gh_type") == "1";
        const bool undone = storedText(t, "status") == order_status::kCancelled;
        const std::string exchange = storedText(t, "exchange_type");
        rows.push_back({{"init_date", dateText(date)},
                        {"entrust_no", std::to_string(storedNumber(t, "entrust_no"))},
                        {"entrust_time", timeText(static_cast<int32_t>(storedNumber(t, "time")))},
                        {"exchange_type", exchange},
                        {"exchange_name", CounterService::exchangeName(exchange)},
                        {"stock_account", storedText(t, "stock_account")},
                        {"stock_account_comm", storedText(t, "stock_account_comm")},
                        {"stock_code", storedText(t, "stock_code")},
                        {"stock_name", storedText(t, "stock_name")},
                        {"gh_type", storedText(t, "gh_type")},
                        {"business_name", in ? "担保品划入" : "担保品划出"},
                        {"occur_amount", std::to_string(storedNumber(t, "amount"))},
                        {"entrust_status", storedText(t, "status")},
                        {"status_name", undone ? "已撤" : "已成"},
                        {"cancel_flag", open ? "1" : "0"},
                        {"position_str", std::to_string(storedNumber(t, "entrust_no"))}});
    }
    return s.rows(r, rows,
                  {"init_date", "entrust_no", "stock_code", "stock_name", "exchange_type",
                   "occur_amount", "cancel_flag"});
}

// What a security held counts for as collateral, in percent of its market value.
constexpr int64_t kAssurePercent = 70;

// The row of one collateral security.
CounterRow collateralRow(CounterService& s, const Security& sec) {
    return {{"exchange_type", CounterService::exchangeTypeOf(sec.codeType)},
            {"stock_code", sec.code},
            {"stock_name", sec.name},
            {"stock_type", "0"},
            {"assure_status", "0"},
            {"assure_ratio", rateText(kAssurePercent)},
            {"assure_ratio_std", rateText(kAssurePercent)},
            {"float_ratio", "0.00"},
            {"end_date", "20301231"},
            {"mod_date", dateText(s.today())},
            {"remark", ""},
            {"position_str", sec.code}};
}

Answer collateralInfo(CounterService& s, const Request& r, Caller&) {
    if (field(r, "stock_code").empty()) {
        // Without a code, the list of every collateral security, paged by position string.
        std::vector<CounterRow> rows;
        for (const auto& sec : s.market().securities())
            if (!CounterService::exchangeTypeOf(sec.codeType).empty())
                rows.push_back(collateralRow(s, sec));
        return s.rows(r, counterPage(r, std::move(rows)),
                      {"exchange_type", "stock_code", "stock_name", "position_str"});
    }
    auto sec = s.market().findCode(field(r, "stock_code"));
    const std::string exchange = field(r, "exchange_type");
    if (!sec || CounterService::exchangeTypeOf(sec->codeType).empty() ||
        (!exchange.empty() && CounterService::exchangeTypeOf(sec->codeType) != exchange)) {
        return s.refuse(r, kCounterUnknownSecurity, "证券代码" + field(r, "stock_code") + "不存在");
    }
    return s.row(r, collateralRow(s, *sec));
}

// ---- quantity queries

struct Target {
    std::optional<Security> security;
    const ShareholderAccount* holder = nullptr;
    std::optional<int64_t> price;
};

// The security, shareholder account and price of a quantity query, or the refusal.
std::optional<Target> targetOf(CounterService& s, const Request& r, FundAccount& a, Answer* no,
                               bool needPrice) {
    Target t;
    t.security = s.market().findCode(field(r, "stock_code"));
    const std::string exchange = field(r, "exchange_type");
    if (!t.security ||
        (!exchange.empty() && CounterService::exchangeTypeOf(t.security->codeType) != exchange)) {
        *no = s.refuse(r, kCounterUnknownSecurity, "证券代码" + field(r, "stock_code") + "不存在");
        return std::nullopt;
    }
    const std::string type = CounterService::exchangeTypeOf(t.security->codeType);
    t.holder = field(r, "stock_account").empty() ? a.shareholder(type)
                                                 : a.shareholder(type, field(r, "stock_account"));
    if (!t.holder) {
        *no = s.refuse(r, kCounterNotYourAccount, "股东账号不属于该资金账号");
        return std::nullopt;
    }
    t.price = orderHoldPrice(*t.security, field(r, "entrust_prop"), field(r, "entrust_price"));
    if (needPrice && !t.price) {
        *no = s.refuse(r, kCounterBadPrice, "委托价格不正确");
        return std::nullopt;
    }
    return t;
}

int64_t lots(int64_t money, int64_t price, int64_t hand) {
    if (price <= 0 || money <= 0) return 0;
    return money / price / hand * hand;
}

CounterRow securityRow(CounterService& s, const Target& t, FundAccount& a) {
    const Security& sec = *t.security;
    Position* p = a.position(t.holder->stockAccount, sec.code);
    return {{"exchange_type", t.holder->exchangeType},
            {"exchange_name", CounterService::exchangeName(t.holder->exchangeType)},
            {"stock_account", t.holder->stockAccount},
            {"stock_code", sec.code},
            {"stock_name", sec.name},
            {"stock_type", "0"},
            {"fund_account", a.fundAccount},
            {"money_type", "0"},
            {"last_price", securityPriceText(sec, sec.quote.latest)},
            {"up_price", securityPriceText(sec, sec.quote.limitUp)},
            {"down_price", securityPriceText(sec, sec.quote.limitDown)},
            {"cost_price", averagePriceText(p ? p->cost : 0, p ? p->current : 0)},
            {"enable_balance", moneyText(a.enableBalance())},
            {"fetch_balance", moneyText(a.fetchBalance(s.today()))},
            {"hand_flag", "0"},
            {"income_balance", "0.00"},
            {"stock_interest", "0.00"},
            {"transmit_amount", "0"},
            {"notice_no", ""},
            {"notice_info", ""}};
}

// What a price buys with the account's own money (301).
Answer buyable(CounterService& s, const Request& r, Caller& c) {
    Answer no;
    auto t = targetOf(s, r, *c.account, &no, true);
    if (!t) return no;
    const int64_t hand = std::max(1, t->security->hand);
    const BoardListing board = boardOf(t->security->code).value_or(BoardListing{});
    return s.row(
        r, {{"enable_amount", std::to_string(lots(c.account->enableBalance(), *t->price, hand))},
            {"elig_riskmatch_flag", "1"},
            {"stock_plate", board.plate},
            {"delist_date", board.delistDate},
            {"warning_info", board.warning},
            {"residual_days", ""}});
}

// The shares the account may sell of a security (300).
Answer sellable(CounterService& s, const Request& r, Caller& c) {
    Answer no;
    auto t = targetOf(s, r, *c.account, &no, false);
    if (!t) return no;
    // Every holding's shares, as a sell naming no seat takes them in turn.
    const int64_t enable =
        c.account->sellable(t->holder->stockAccount, t->security->code, s.today());
    CounterRow row = securityRow(s, *t, *c.account);
    row.push_back({"enable_amount", std::to_string(enable)});
    row.push_back({"branch_no", c.customer->branchNo});
    row.push_back({"high_amount", "1000000"});
    row.push_back({"low_amount", std::to_string(t->security->hand)});
    return s.row(r, row);
}

// Answers a credit quantity query on its security once the account is settled: the refusal when
// the security, its shareholder account or (where one is needed) its price is not there.
template <typename Answerer>
Answer onSettledTarget(CounterService& s, const Request& r, Caller& c, bool needPrice,
                       Answerer answer) {
    FundAccount& a = *c.account;
    settle(s, a);
    Answer no;
    auto t = targetOf(s, r, a, &no, needPrice);
    return t ? answer(a, *t) : no;
}

// One security's credit side: its figures, the branch and the shares the account may sell.
CounterRow creditSideRow(CounterService& s, const Target& t, FundAccount& a, const Caller& c) {
    CounterRow row = securityRow(s, t, a);
    row.push_back({"branch_no", c.customer->branchNo});
    row.push_back({"enable_amount", std::to_string(a.sellable(t.holder->stockAccount,
                                                              t.security->code, s.today()))});
    return row;
}

// How much a financing buy (entrust_type "6") or a buy to return ("7") may buy (702).
Answer creditBuyable(CounterService& s, const Request& r, Caller& c) {
    return onSettledTarget(s, r, c, true, [&](FundAccount& a, const Target& t) {
        const int64_t hand = std::max(1, t.security->hand);
        const std::string code = t.security->code;
        const int64_t owed = shortDebt(a, code);
        int64_t enable = 0;
        int64_t money = 0;
        if (field(r, "entrust_type") == "7") {
            money = a.enableBalance();
            const int64_t due = std::max<int64_t>(0, owed - returningShares(a, code));
            enable = std::min(*t.price > 0 ? money / *t.price : 0, due);
        } else if (isCreditTarget(*t.security)) {
            money = financeAvailable(a);
            enable = lots(money, *t.price, hand);
        }
        return s.row(r, {{"enable_amount", std::to_string(enable)},
                         {"enable_balance", moneyText(money)},
                         {"shortsell_debit_amount", std::to_string(owed)}});
    });
}

// How many shares may be sold short at a price (703).
Answer shortSellable(CounterService& s, const Request& r, Caller& c) {
    return onSettledTarget(s, r, c, true, [&](FundAccount& a, const Target& t) {
        const int64_t hand = std::max(1, t.security->hand);
        const int64_t money = isCreditTarget(*t.security) ? shortSellAvailable(a) : 0;
        return s.row(r,
                     {{"enable_amount", std::to_string(lots(money, *t.price, hand))},
                      {"enable_balance", moneyText(money)},
                      {"shortsell_debit_amount", std::to_string(shortDebt(a, t.security->code))}});
    });
}

// The financing side of one security (700): what may be sold to repay, and the debt.
Answer financeCode(CounterService& s, const Request& r, Caller& c) {
    return onSettledTarget(s, r, c, false, [&](FundAccount& a, const Target& t) {
        CounterRow row = creditSideRow(s, t, a, c);
        row.push_back({"finance_debit", moneyText(financeDebt(a))});
        row.push_back({"finance_max_quota", moneyText(financeLimit(a))});
        return s.row(r, row);
    });
}

// The lending side of one security (701): the debt, and what may be returned with shares held.
Answer shortCode(CounterService& s, const Request& r, Caller& c) {
    return onSettledTarget(s, r, c, false, [&](FundAccount& a, const Target& t) {
        const std::string code = t.security->code;
        const int64_t owed = shortDebt(a, code);
        const int64_t free = returnableShares(a, t.holder->stockAccount, code);
        const int64_t owedBalance = shortDebtBalance(a, code);
        CounterRow row = creditSideRow(s, t, a, c);
        row.push_back({"enable_return_amount", std::to_string(std::min(owed, free))});
        row.push_back({"shortsell_debit", moneyText(owedBalance)});
        row.push_back({"shortsell_debit_amount", std::to_string(owed)});
        row.push_back({"shortsell_max_quota", moneyText(shortSellLimit(a))});
        row.push_back({"shortsell_enbuyback_balance", moneyText(a.enableBalance())});
        return s.row(r, row);
    });
}

// ---- queries of the account

Answer capital(CounterService& s, const Request& r, Caller& c) {
    FundAccount& a = *c.account;
    settle(s, a);
    return answerCapital(s, r, a);
}

std::vector<CounterRow> holdingRows(CounterService& s, const Request& r, Caller& c) {
    FundAccount& a = *c.account;
    settle(s, a);
    const std::string exchange = field(r, "exchange_type");
    const std::string account = field(r, "stock_account");
    const std::string code = field(r, "stock_code");
    std::vector<CounterRow> rows;
    for (const Position& p : a.positions) {
        if (p.current == 0 && p.frozen == 0) continue;
        if ((!exchange.empty() && p.exchangeType != exchange) ||
            (!account.empty() && p.stockAccount != account) || (!code.empty() && p.code != code)) {
            continue;
        }
        const int64_t last = latestPriceOf(s, p);
        const int64_t value = holdingWorth(s, p);
        const std::string costPrice = averagePriceText(p.cost, p.current);
        const int64_t enable = p.enable(s.today());
        const DayTrades day = dayTrades(a, p, s.today());
        rows.push_back({{"exchange_type", p.exchangeType},
                        {"exchange_name", CounterService::exchangeName(p.exchangeType)},
                        {"stock_account", p.stockAccount},
                        {"stock_code", p.code},
                        {"stock_name", p.name},
                        {"fund_account", a.fundAccount},
                        {"money_type", a.moneyType},
                        {"seat", p.seat},
                        {"current_amount", std::to_string(p.current)},
                        {"hold_amount", std::to_string(p.current)},
                        {"enable_amount", std::to_string(enable)},
                        {"enable_sell_amount", std::to_string(enable)},
                        {"rzrq_enable_amount", std::to_string(enable)},
                        {"frozen_amount", std::to_string(p.frozen)},
                        {"entrust_sell_amount", std::to_string(p.frozen)},
                        {"last_price", securityPriceText(s, p.code, last)},
                        {"cost_price", costPrice},
                        {"cost_balance", moneyText(p.cost)},
                        {"market_value", moneyText(value)},
                        {"income_balance", moneyText(value - p.cost)},
                        {"floating_income_balance", moneyText(value - p.cost)},
                        {"sum_buy_amount", std::to_string(p.sumBuyAmount)},
                        {"sum_buy_balance", moneyText(p.sumBuyBalance)},
                        {"sum_sell_amount", std::to_string(p.sumSellAmount)},
                        {"sum_sell_balance", moneyText(p.sumSellBalance)},
                        {"real_buy_amount", std::to_string(day.buyAmount)},
                        {"hand_flag", "0"},
                        {"position_str", p.stockAccount + "-" + p.code},
                        // The same figures under the other names of the holdings answer; no fees,
                        // so the diluted and kept costs are the cost.
                        {"av_buy_price", averagePriceText(p.sumBuyBalance, p.sumBuyAmount)},
                        {"av_income_balance", moneyText(value - p.cost)},
                        {"av_position_price", costPrice},
                        {"keep_cost_price", costPrice},
                        {"diluted_cost_price", costPrice},
                        {"diluted_keep_cost_price", costPrice},
                        {"diluted_income_balance", moneyText(value - p.cost)},
                        {"income_balance_nofare", moneyText(value - p.cost)},
                        {"sum_income_balance", moneyText(value - p.cost)},
                        {"income_balance_ratio", percentText(value - p.cost, p.cost)},
                        {"ssenable_amount", std::to_string(enable)},
                        {"correct_amount", "0"},
                        {"enroute_amount", "0"},
                        {"uncome_buy_amount", "0"},
                        {"uncome_sell_amount", "0"},
                        {"real_buy_balance", moneyText(day.buyBalance)},
                        {"real_sell_amount", std::to_string(day.sellAmount)},
                        {"real_sell_balance", moneyText(day.sellBalance)},
                        {"today_buy_balance", moneyText(day.buyBalance)},
                        {"today_sell_balance", moneyText(day.sellBalance)},
                        {"market_value_shb", "0.00"},
                        {"market_value_szb", "0.00"}});
    }
    return rows;
}

Answer holdings(CounterService& s, const Request& r, Caller& c) {
    return s.rows(r, holdingRows(s, r, c),
                  {"exchange_type", "stock_account", "stock_code", "current_amount",
                   "enable_amount", "seat"});
}

// The credit kind of an order ("fin", "repay_sell", "slo", "buy_return"), empty for a plain
// order of the collateral.
std::string creditKindOf(FundAccount& a, int64_t entrustNo) {
    const std::string no = std::to_string(entrustNo);
    const json& kinds = a.extra["credit_kinds"];
    if (kinds.is_object() && kinds.contains(no) && kinds[no].is_string()) return kinds[no];
    // A state written before the kinds were kept knows them only while the order is open.
    return storedText(creditOrders(a).value(no, json::object()), "type");
}

const char* creditTypeOf(const std::string& kind) {
    if (kind == "fin" || kind == "repay_sell") return "6";
    if (kind == "slo" || kind == "buy_return") return "7";
    return "0";
}

// The business of an order or a deal by its credit kind and side, as the lists name it.
const char* businessNameOf(const std::string& kind, const std::string& bs) {
    if (kind == "fin") return "融资买入";
    if (kind == "repay_sell") return "卖券还款";
    if (kind == "slo") return "融券卖出";
    if (kind == "buy_return") return "买券还券";
    return bs == "1" ? "担保品买入" : "担保品卖出";
}

// Today's orders (401) or those of a date range (421).
Answer ordersOf(CounterService& s, const Request& r, Caller& c, bool history) {
    FundAccount& a = *c.account;
    settle(s, a);
    const bool cancellable = field(r, "action_in") == "1";
    std::vector<CounterRow> rows;
    for (const Order& o : a.orders) {
        if (history ? !inRequestDateRange(r, o.date) : o.date != s.today()) continue;
        if (cancellable && !o.open()) continue;
        const std::string kind = creditKindOf(a, o.entrustNo);
        const int32_t decimals = priceDecimals(s, o.code);
        rows.push_back({{"entrust_no", std::to_string(o.entrustNo)},
                        {"init_date", dateText(o.date)},
                        {"entrust_time", timeText(o.time)},
                        {"exchange_type", o.exchangeType},
                        {"stock_account", o.stockAccount},
                        {"stock_code", o.code},
                        {"stock_name", o.name},
                        {"entrust_bs", o.bs},
                        {"bs_name", bsName(o.bs)},
                        {"entrust_type", creditTypeOf(kind)},
                        {"business_name", businessNameOf(kind, o.bs)},
                        {"entrust_prop", o.prop},
                        {"entrust_price", priceText(o.price, decimals)},
                        {"entrust_amount", std::to_string(o.amount)},
                        {"business_amount", std::to_string(o.filled)},
                        {"business_price", priceText(dealtPrice(a, o), decimals)},
                        {"business_balance", moneyText(o.filledBalance)},
                        {"withdraw_amount", std::to_string(o.cancelled)},
                        {"entrust_status", o.status},
                        {"status_name", orderStatusName(o.status)},
                        {"position_str", std::to_string(o.entrustNo)}});
        if (history) rows.back() = dateFirst(std::move(rows.back()), "init_date");
    }
    if (history)
        return s.rows(r, rows, {"init_date", "entrust_no", "stock_code", "entrust_status"});
    return s.rows(r, rows, {"entrust_no", "stock_code", "entrust_status"});
}

Answer orders(CounterService& s, const Request& r, Caller& c) {
    return ordersOf(s, r, c, false);
}

Answer dealsOf(CounterService& s, const Request& r, Caller& c, DealList list) {
    FundAccount& a = *c.account;
    settle(s, a);
    const bool dated = list != DealList::Today;
    std::vector<CounterRow> rows;
    for (const Deal& d : a.deals) {
        if (dated ? !inRequestDateRange(r, d.date) : d.date != s.today()) continue;
        const std::string kind = creditKindOf(a, d.entrustNo);
        CounterRow row = {{"serial_no", std::to_string(d.dealNo)},
                          {"entrust_no", std::to_string(d.entrustNo)},
                          {"date", dateText(d.date)},
                          {"business_time", timeText(d.time)},
                          {"exchange_type", d.exchangeType},
                          {"stock_account", d.stockAccount},
                          {"stock_code", d.code},
                          {"stock_name", d.name},
                          {"entrust_bs", d.bs},
                          {"bs_name", bsName(d.bs)},
                          {"entrust_type", creditTypeOf(kind)},
                          {"business_name", businessNameOf(kind, d.bs)},
                          {"business_price", securityPriceText(s, d.code, d.price)},
                          {"business_amount", std::to_string(d.amount)},
                          {"business_balance", moneyText(d.balance)},
                          {"position_str", std::to_string(d.dealNo)}};
        if (dated) row = dateFirst(std::move(row), "date");
        if (list == DealList::Settlement) addSettlement(row, d);
        rows.push_back(std::move(row));
    }
    if (list == DealList::Settlement)
        return s.rows(r, rows, {"date", "stock_code", "business_amount", "occur_balance"});
    if (dated) return s.rows(r, rows, {"date", "entrust_no", "stock_code", "business_amount"});
    return s.rows(r, rows, {"entrust_no", "stock_code", "business_amount"});
}

Answer deals(CounterService& s, const Request& r, Caller& c) {
    return dealsOf(s, r, c, DealList::Today);
}

// The money journal of the request's dates (412), once the day's debts are settled.
Answer moneyJournal(CounterService& s, const Request& r, Caller& c) {
    settle(s, *c.account);
    return answerMoneyJournal(s, r, c);
}

// The summary of assets and debts, the one row of 705.
CounterRow summaryRow(CounterService& s, Caller& c) {
    FundAccount& a = *c.account;
    settle(s, a);
    const AccountAssets held = assetsOf(s, a);
    const int64_t value = held.securities;
    const int64_t finDebt = financeDebt(a);
    const int64_t sloBalance = shortDebtBalance(a);
    const int64_t sloMarket = lentMarketValue(s, a);
    const Pending p = pending(a);
    const int64_t assets = held.total();
    const int64_t debts = finDebt + sloMarket;
    const std::string ratio = percentText(assets, debts);
    const int64_t finQuota = financeAvailable(a);
    const int64_t sloQuota = shortSellAvailable(a);
    // The interest the open contracts have accrued, the same figures as their rows.
    int64_t finInterest = 0;
    int64_t sloInterest = 0;
    for (const auto& k : contracts(a))
        (storedText(k, "kind") == "fin" ? finInterest : sloInterest) += accruedInterest(s, k);
    return {{"client_id", c.customer->clientId},
            {"fund_account", a.fundAccount},
            {"money_type", a.moneyType},
            {"money_name", "人民币"},
            {"acc_assure_ratio", ratio},
            {"asset_balance", moneyText(assets)},
            {"assure_asset", moneyText(assets)},
            {"assure_enbuy_balance", moneyText(a.enableBalance())},
            {"credit_balance", moneyText(financeLimit(a) + shortSellLimit(a))},
            {"current_balance", moneyText(a.currentBalance)},
            {"enable_balance", moneyText(a.enableBalance())},
            {"enable_quota", moneyText(finQuota + sloQuota)},
            {"enable_return_balance", moneyText(finDebt)},
            {"need_return_balance", moneyText(finDebt)},
            {"enable_turnout_amount", "0"},
            {"fare_debit", "0.00"},
            {"fin_compact_fare", "0.00"},
            {"fin_compact_interest", moneyText(finInterest)},
            {"interest_debit", moneyText(finInterest + sloInterest)},
            {"other_debit", "0.00"},
            {"fetch_balance", moneyText(a.fetchBalance(s.today()))},
            {"fin_enbuy_balance", moneyText(finQuota)},
            {"fin_used_quota", moneyText(finDebt + p.finance)},
            {"finance_bail_balance", moneyText(finDebt)},
            {"finance_debit", moneyText(finDebt)},
            {"finance_enable_balance", moneyText(finQuota)},
            {"finance_ent_market_value", "0.00"},
            {"finance_market_value_assure", moneyText(value)},
            {"finance_max_quota", moneyText(financeLimit(a))},
            {"finance_profit", "0.00"},
            {"frozen_balance", moneyText(a.frozenBalance)},
            {"fund_asset", moneyText(a.currentBalance)},
            {"hold_rate", "0.00"},
            {"income_balance", "0.00"},
            {"market_value", moneyText(value)},
            {"market_value_all", moneyText(value)},
            {"nav_balance", moneyText(assets - debts)},
            {"self_market_value_assure", moneyText(value)},
            {"shortsell_bail_balance", moneyText(sloBalance)},
            {"shortsell_debit", moneyText(sloBalance)},
            {"shortsell_enable_balance", moneyText(sloQuota)},
            {"shortsell_ent_debit_balance", moneyText(p.shortValue)},
            {"shortsell_max_quota", moneyText(shortSellLimit(a))},
            {"shortsell_profit", moneyText(sloBalance - sloMarket)},
            {"slo_compact_fare", "0.00"},
            {"slo_compact_interest", moneyText(sloInterest)},
            {"slo_enrepaid_balance", moneyText(sloBalance)},
            {"slo_market_value", moneyText(sloMarket)},
            {"slo_used_quota", moneyText(sloBalance + p.shortValue)},
            {"total_debit", moneyText(debts)},
            {"total_max_quota", moneyText(financeLimit(a) + shortSellLimit(a))},
            {"underly_market_value", moneyText(value)},
            {"used_bail_balance", moneyText(finDebt + sloBalance)},
            {"used_quota", moneyText(finDebt + sloBalance + p.finance + p.shortValue)},
            {"vaild_balance", moneyText(a.enableBalance())}};
}

int64_t accruedInterest(CounterService& s, const json& k) {
    if (!isOpen(k)) return 0;
    const bool fin = storedText(k, "kind") == "fin";
    const int64_t owed = fin ? storedNumber(k, "debt") : storedNumber(k, "debt_balance");
    const int64_t days = daysBetween(storedNumber(k, "init_date"), s.today());
    const int64_t rate = fin ? kFinanceYearRate : kShortSellYearRate;
    const __int128 exact = static_cast<__int128>(owed) * rate * days / (360 * 10000);
    // Whole cents, cut toward zero.
    return static_cast<int64_t>(exact / 10 * 10);
}

// One contract's row, in the columns the contract queries share.
CounterRow contractRow(CounterService& s, const json& k, Caller& c) {
    const bool fin = storedText(k, "kind") == "fin";
    const std::string code = storedText(k, "stock_code");
    const int64_t latest = lastPrice(s, code);
    const int64_t debt = storedNumber(k, "debt");
    const int64_t dealt = storedNumber(k, "business_amount");
    const int64_t repaid = repaidBalanceOf(k);
    const std::string debtText = fin ? moneyText(debt) : std::to_string(debt);
    const std::string exchange = storedText(k, "exchange_type");
    const int32_t rate = fin ? kFinanceYearRate : kShortSellYearRate;
    const std::string interest = moneyText(accruedInterest(s, k));
    return {{"serial_no", std::to_string(storedNumber(k, "serial_no"))},
            {"position_str", std::to_string(storedNumber(k, "serial_no"))},
            {"client_id", c.customer->clientId},
            {"fund_account", c.account->fundAccount},
            {"money_type", "0"},
            {"init_date", std::to_string(storedNumber(k, "init_date"))},
            {"exchange_type", exchange},
            {"exchange_name", CounterService::exchangeName(exchange)},
            {"stock_account", storedText(k, "stock_account")},
            {"stock_code", storedText(k, "stock_code")},
            {"stock_name", storedText(k, "stock_name")},
            {"compact_type", fin ? "0" : "1"},
            {"compact_type_name", fin ? "融资" : "融券"},
            {"compact_status", debt > 0 ? "0" : "1"},
            {"entrust_no", std::to_string(storedNumber(k, "entrust_no"))},
            {"report_no", std::to_string(storedNumber(k, "entrust_no"))},
            {"entrust_price", securityPriceText(s, code, storedNumber(k, "entrust_price"))},
            {"entrust_amount", std::to_string(storedNumber(k, "entrust_amount"))},
            {"business_amount", std::to_string(storedNumber(k, "business_amount"))},
            {"business_balance", moneyText(storedNumber(k, "business_balance"))},
            // What its deals averaged, a price of the security.
            {"business_price",
             securityPriceText(s, code, averagePrice(storedNumber(k, "business_balance"), dealt))},
            {"business_fare", "0.00"},
            {"real_compact_amount", fin ? std::string("0") : std::to_string(debt)},
            {"real_compact_balance",
             fin ? moneyText(debt) : moneyText(storedNumber(k, "debt_balance"))},
            {"real_compact_fare", "0.00"},
            {"real_compact_interest", interest},
            {"debit_amount", fin ? std::string("0") : debtText},
            {"debit_balance", fin ? debtText : moneyText(storedNumber(k, "debt_balance"))},
            {"debit_interest", interest},
            {"debit_rate", rateText(rate)},
            {"year_rate", rateText(rate)},
            {"day_rate", rateText(rate / 360)},
            {"repaid_amount", std::to_string(storedNumber(k, "repaid_amount"))},
            {"repaid_balance", moneyText(repaid)},
            {"repaid_interest", "0.00"},
            {"compact_interest", interest},
            {"crdt_ratio", "1.00"},
            {"used_bail_balance", moneyText(fin ? debt : storedNumber(k, "debt_balance"))},
            {"clear_balance", "0.00"},
            {"date_clear", ""},
            {"back_date", ""},
            {"ret_end_date", std::to_string(contractEnd(k))},
            {"last_date", std::to_string(storedNumber(k, "init_date"))},
            {"real_drop_status", "0"},
            {"fare_real_drop_status", "0"},
            // What has been paid back so far, and the interest, fees and penalties the simulator
            // does not charge.
            {"debit_return_amount", std::to_string(storedNumber(k, "repaid_amount"))},
            {"debit_return_balance", moneyText(repaid)},
            {"debit_return_interest", "0.00"},
            {"real_drop_amount", std::to_string(storedNumber(k, "repaid_amount"))},
            {"real_drop_balance", moneyText(repaid)},
            {"real_drop_interest", "0.00"},
            {"return_interest", "0.00"},
            {"return_penalty", "0.00"},
            {"fare_debit_balance", "0.00"},
            {"fare_debit_interest", "0.00"},
            {"fare_real_drop_balance", "0.00"},
            {"fare_real_drop_interest", "0.00"},
            {"finance_penalty", "0.00"},
            {"shortsell_interest", "0.00"},
            {"shortsell_penalty", "0.00"},
            // The market value of the shares bought on credit, or of the shares still owed.
            {"finance_market_value", moneyText(fin ? roundFen(latest * dealt) : 0)},
            {"shortsell_market_value", moneyText(fin ? 0 : lentValue(s, k))}};
}

// Whether the request sends a bound of a date range.
bool datedRequest(const Request& r) {
    return !field(r, "start_date").empty() || !field(r, "begin_date").empty() ||
           !field(r, "end_date").empty();
}

// The contracts of a kind (every kind for an empty one), as the request narrows them;
// `allWhenDated`: a dated request lists the settled contracts too.
std::vector<CounterRow> contractRows(CounterService& s, const Request& r, Caller& c,
                                     const std::string& kind, bool allWhenDated = false) {
    FundAccount& a = *c.account;
    settle(s, a);
    const std::string code = field(r, "stock_code");
    const std::string serial = field(r, "serial_no");
    const std::string exchange = field(r, "exchange_type");
    const std::string type = field(r, "compact_type");
    // query_type "0" asks for the contracts still owing, "1" for those settled; without one, the
    // contracts still owing, or every one of a dated ask where `allWhenDated`.
    const std::string status = field(r, "query_type");
    const bool all = status.empty() && allWhenDated && datedRequest(r);
    std::vector<CounterRow> rows;
    for (const auto& k : contracts(a)) {
        if (!kind.empty() && storedText(k, "kind") != kind) continue;
        if (!type.empty() && (storedText(k, "kind") == "fin" ? "0" : "1") != type) continue;
        if (status == "1" ? isOpen(k) : !all && !isOpen(k)) continue;
        // A dated ask ("当日合约" asks today alone) lists the contracts opened in its range.
        if (!inRequestDateRange(r, static_cast<uint32_t>(storedNumber(k, "init_date")))) continue;
        if ((!code.empty() && storedText(k, "stock_code") != code) ||
            (!exchange.empty() && storedText(k, "exchange_type") != exchange) ||
            (!serial.empty() && std::to_string(storedNumber(k, "serial_no")) != serial)) {
            continue;
        }
        CounterRow row = contractRow(s, k, c);
        if (kind == "fin") {
            const std::string debt = moneyText(storedNumber(k, "debt"));
            row.push_back({"debit_balance_sell", debt});
            row.push_back({"debit_balance_explicit", debt});
        }
        if (kind == "slo")
            row.push_back({"ent_debit_amount", std::to_string(storedNumber(k, "debt"))});
        if (datedRequest(r)) row = dateFirst(std::move(row), "init_date");
        rows.push_back(std::move(row));
    }
    return rows;
}

Answer financeContracts(CounterService& s, const Request& r, Caller& c) {
    return s.rows(r, contractRows(s, r, c, "fin"), {"serial_no", "stock_code", "debit_balance"});
}

Answer shortContracts(CounterService& s, const Request& r, Caller& c) {
    return s.rows(r, contractRows(s, r, c, "slo"), {"serial_no", "stock_code", "debit_amount"});
}

// 28501: the contracts settled ("1") or still owing ("0"), or every contract opened in the dates
// (当日合约 asks today's).
Answer allContracts(CounterService& s, const Request& r, Caller& c) {
    return s.rows(r, contractRows(s, r, c, "", true), {"serial_no", "compact_type", "stock_code"});
}

// The cells of a row that these columns name, in their order.
CounterRow cellsOf(const CounterRow& row, std::initializer_list<const char*> columns) {
    CounterRow out;
    for (const char* column : columns) {
        for (const CounterCell& cell : row) {
            if (std::string(cell.column) == column) out.push_back(cell);
        }
    }
    return out;
}

// 705 answers what its entry asks in the reserved "sfn": the financing summary ("01"), the
// lending summary ("02"), the financing ("03") or lending ("04") contracts still owing, the
// interest and fees of each contract still owing ("05"); without one, the whole summary that the
// order pages read.
Answer summary(CounterService& s, const Request& r, Caller& c) {
    const std::string part = r.reservedValue("sfn");
    if (part == "03" || part == "04") {
        return s.rows(r, contractRows(s, r, c, part == "03" ? "fin" : "slo"),
                      {"serial_no", "stock_code", "debit_balance"});
    }
    if (part == "05") {
        std::vector<CounterRow> rows;
        for (const CounterRow& row : contractRows(s, r, c, "")) {
            rows.push_back(cellsOf(
                row, {"serial_no", "init_date", "compact_type_name", "stock_code", "stock_name",
                      "year_rate", "real_compact_interest", "real_compact_fare", "position_str"}));
        }
        return s.rows(r, rows, {"serial_no", "real_compact_interest", "real_compact_fare"});
    }
    const CounterRow whole = summaryRow(s, c);
    if (part == "01") {
        return s.row(
            r, cellsOf(whole, {"money_type", "finance_max_quota", "fin_used_quota",
                               "finance_enable_balance", "fin_enbuy_balance", "finance_debit",
                               "fin_compact_interest", "fin_compact_fare", "finance_profit"}));
    }
    if (part == "02") {
        return s.row(
            r, cellsOf(whole, {"money_type", "shortsell_max_quota", "slo_used_quota",
                               "shortsell_enable_balance", "shortsell_debit", "slo_market_value",
                               "slo_compact_interest", "slo_compact_fare", "shortsell_profit",
                               "slo_enrepaid_balance"}));
    }
    return s.row(r, whole);
}

// The open contracts of a kind summed by shareholder account and security, in the order first
// opened; of one code or account when the request names it.
struct DebtGroup {
    json first;
    int64_t debt = 0;
    int64_t balance = 0;
    int64_t dealt = 0;
    int64_t dealtBalance = 0;
    int64_t returned = 0;
    int64_t returnedBalance = 0;
    int64_t interest = 0;
};

std::vector<DebtGroup> debtGroups(CounterService& s, const Request& r, FundAccount& a,
                                  const char* kind) {
    const std::string code = field(r, "stock_code");
    const std::string account = field(r, "stock_account");
    std::vector<DebtGroup> groups;
    for (const auto& k : contracts(a)) {
        if (storedText(k, "kind") != kind || !isOpen(k)) continue;
        if ((!code.empty() && storedText(k, "stock_code") != code) ||
            (!account.empty() && storedText(k, "stock_account") != account)) {
            continue;
        }
        auto it = std::find_if(groups.begin(), groups.end(), [&](const DebtGroup& x) {
            return storedText(x.first, "stock_code") == storedText(k, "stock_code") &&
                   storedText(x.first, "stock_account") == storedText(k, "stock_account");
        });
        if (it == groups.end()) {
            groups.push_back({k});
            it = groups.end() - 1;
        }
        it->debt += storedNumber(k, "debt");
        it->balance += storedNumber(k, "debt_balance");
        it->dealt += storedNumber(k, "business_amount");
        it->dealtBalance += storedNumber(k, "business_balance");
        it->returned += storedNumber(k, "repaid_amount");
        it->returnedBalance += repaidBalanceOf(k);
        it->interest += accruedInterest(s, k);
    }
    return groups;
}

// A group's row: its first contract's row with the summed figures, the interest among them, in
// place of that contract's.
CounterRow debtGroupRow(CounterService& s, const DebtGroup& x, Caller& c,
                        std::vector<CounterCell> sums) {
    const std::string interest = moneyText(x.interest);
    for (const char* column : {"real_compact_interest", "debit_interest", "compact_interest"})
        sums.push_back({column, interest});
    CounterRow row = contractRow(s, x.first, c);
    for (auto& cell : row) {
        for (const auto& sum : sums) {
            if (std::string(cell.column) == sum.column) cell.value = sum.value;
        }
    }
    return row;
}

// The financing debts by security (721): what was bought on credit, what is owed and repaid,
// and the interest, the same figures as the contracts (720) summed.
Answer financeDebts(CounterService& s, const Request& r, Caller& c) {
    FundAccount& a = *c.account;
    settle(s, a);
    std::vector<CounterRow> rows;
    for (const DebtGroup& x : debtGroups(s, r, a, "fin")) {
        const std::string code = storedText(x.first, "stock_code");
        const Position* p = a.position(storedText(x.first, "stock_account"), code);
        // Priced by the market whether the bought shares are still held or not.
        const int64_t last = lastPrice(s, code);
        CounterRow row = debtGroupRow(
            s, x, c,
            {{"business_amount", std::to_string(x.dealt)},
             {"business_balance", moneyText(x.dealtBalance)},
             {"business_price", securityPriceText(s, code, averagePrice(x.dealtBalance, x.dealt))},
             {"real_compact_balance", moneyText(x.debt)},
             {"debit_balance", moneyText(x.debt)},
             {"used_bail_balance", moneyText(x.debt)},
             {"repaid_balance", moneyText(x.returnedBalance)},
             {"debit_return_balance", moneyText(x.returnedBalance)},
             {"real_drop_balance", moneyText(x.returnedBalance)},
             {"finance_market_value", moneyText(roundFen(last * x.dealt))}});
        row.push_back({"current_amount", std::to_string(p ? p->current : 0)});
        row.push_back({"last_price", securityPriceText(s, code, last)});
        row.push_back({"total_debit", moneyText(x.debt + x.interest)});
        row.push_back({"open_date", std::to_string(storedNumber(x.first, "init_date"))});
        rows.push_back(std::move(row));
    }
    return s.rows(r, rows, {"stock_code", "stock_account", "debit_balance"});
}

// The lending debts by security, with what can be returned (722).
Answer shortDebts(CounterService& s, const Request& r, Caller& c) {
    FundAccount& a = *c.account;
    settle(s, a);
    std::vector<CounterRow> rows;
    for (const DebtGroup& x : debtGroups(s, r, a, "slo")) {
        const std::string held = storedText(x.first, "stock_account");
        const std::string code = storedText(x.first, "stock_code");
        const int64_t free = returnableShares(a, held, code);
        // The shares owed at the market's latest price: the seller holds none of them.
        const int64_t last = lastPrice(s, code);
        const int64_t value = roundFen(last * x.debt);
        // What the shares were sold for less what buying them back costs now.
        const int64_t profit = x.balance - value;
        const std::string due = std::to_string(x.debt);
        CounterRow row = debtGroupRow(
            s, x, c,
            {{"business_amount", std::to_string(x.dealt)},
             {"business_balance", moneyText(x.dealtBalance)},
             {"business_price", securityPriceText(s, code, averagePrice(x.dealtBalance, x.dealt))},
             {"debit_amount", due},
             {"debit_balance", moneyText(x.balance)},
             {"real_compact_amount", due},
             {"real_compact_balance", moneyText(x.balance)},
             {"used_bail_balance", moneyText(x.balance)},
             {"repaid_amount", std::to_string(x.returned)},
             {"repaid_balance", moneyText(x.returnedBalance)},
             {"debit_return_amount", std::to_string(x.returned)},
             {"debit_return_balance", moneyText(x.returnedBalance)},
             {"real_drop_amount", std::to_string(x.returned)},
             {"real_drop_balance", moneyText(x.returnedBalance)},
             {"shortsell_market_value", moneyText(value)}});
        int64_t current = 0;
        for (const Position* seat : a.holdings(held, code)) current += seat->current;
        row.push_back({"current_amount", std::to_string(current)});
        row.push_back({"enable_amount", std::to_string(a.sellable(held, code, s.today()))});
        row.push_back({"enable_return_amount", std::to_string(std::min(x.debt, free))});
        row.push_back({"payback_return_amount", due});
        row.push_back({"transfer_return_amount", due});
        row.push_back({"debit_sell_amount", std::to_string(x.dealt)});
        row.push_back({"last_price", securityPriceText(s, code, last)});
        row.push_back({"market_value", moneyText(value)});
        row.push_back({"shortsell_profit", moneyText(profit)});
        row.push_back({"income_balance", moneyText(profit)});
        // The mean price the shares owed were sold at.
        row.push_back({"cost_price", averagePriceText(x.balance, x.debt)});
        row.push_back({"debit_current_amount", due});
        row.push_back({"debit_current_balance", moneyText(x.balance)});
        row.push_back({"debit_sell_balance", moneyText(x.dealtBalance)});
        row.push_back({"open_date", std::to_string(storedNumber(x.first, "init_date"))});
        rows.push_back(std::move(row));
    }
    return s.rows(r, rows, {"stock_code", "stock_account", "payback_return_amount"});
}

// ---- the credit lists

enum class TargetList { Finance, ShortSell, ShortSellable };

// The securities that may be bought on financing (715) or sold short (716) with their ratio and
// yearly rate, or those that may be sold short with how many shares at the latest price (727);
// paged by position string.
Answer targetsOf(CounterService& s, const Request& r, Caller& c, TargetList list) {
    FundAccount& a = *c.account;
    settle(s, a);
    const bool fin = list == TargetList::Finance;
    const std::string code = field(r, "stock_code");
    const std::string exchange = field(r, "exchange_type");
    const int64_t available = shortSellAvailable(a);
    std::vector<CounterRow> rows;
    for (const Security& sec : s.market().securities()) {
        const std::string type = CounterService::exchangeTypeOf(sec.codeType);
        if (!isCreditTarget(sec) || (!code.empty() && sec.code != code) ||
            (!exchange.empty() && type != exchange)) {
            continue;
        }
        CounterRow row = {{"exchange_type", type},
                          {"exchange_name", CounterService::exchangeName(type)},
                          {"stock_code", sec.code},
                          {"stock_name", sec.name},
                          {fin ? "fin_ratio" : "slo_ratio", kCreditRatio},
                          {"year_rate", rateText(fin ? kFinanceYearRate : kShortSellYearRate)},
                          {fin ? "fin_status" : "slo_status", "0"},
                          {"state_name", "正常"}};
        if (list == TargetList::ShortSellable) {
            const int64_t hand = std::max(1, sec.hand);
            row.push_back({"last_price", securityPriceText(sec, sec.quote.latest)});
            row.push_back(
                {"enable_amount", std::to_string(lots(available, sec.quote.latest, hand))});
            row.push_back({"enable_balance", moneyText(available)});
        }
        row.push_back({"position_str", sec.code});
        rows.push_back(std::move(row));
    }
    return s.rows(r, counterPage(r, std::move(rows)),
                  {"exchange_type", "stock_code", "stock_name", "position_str"});
}

// The debts (728): the contracts still owing, or with a date range every contract opened in it.
Answer creditDebts(CounterService& s, const Request& r, Caller& c) {
    return s.rows(r, contractRows(s, r, c, "", true), {"serial_no", "compact_type", "stock_code"});
}

// The movements of the debts (729): each deal, repayment and return that changed a contract, with
// the contract's debt after it; of the request's dates when it sends them.
Answer debtMoveList(CounterService& s, const Request& r, Caller& c) {
    FundAccount& a = *c.account;
    settle(s, a);
    std::vector<CounterRow> rows;
    for (const auto& m : debtMoves(a)) {
        const auto date = static_cast<uint32_t>(storedNumber(m, "init_date"));
        if (!inRequestDateRange(r, date)) continue;
        const bool fin = storedText(m, "kind") == "fin";
        const std::string exchange = storedText(m, "exchange_type");
        rows.push_back({{"init_date", dateText(date)},
                        {"occur_time", timeText(static_cast<int32_t>(storedNumber(m, "time")))},
                        {"serial_no", std::to_string(storedNumber(m, "serial_no"))},
                        {"compact_id", std::to_string(storedNumber(m, "compact_serial"))},
                        {"compact_type", fin ? "0" : "1"},
                        {"compact_type_name", fin ? "融资" : "融券"},
                        {"business_name", storedText(m, "business")},
                        {"exchange_type", exchange},
                        {"exchange_name", CounterService::exchangeName(exchange)},
                        {"stock_account", storedText(m, "stock_account")},
                        {"stock_code", storedText(m, "stock_code")},
                        {"stock_name", storedText(m, "stock_name")},
                        {"occur_amount", std::to_string(storedNumber(m, "amount"))},
                        {"occur_balance", moneyText(storedNumber(m, "balance"))},
                        {"post_debit_amount",
                         fin ? std::string("0") : std::to_string(storedNumber(m, "debt"))},
                        {"post_debit_balance", moneyText(fin ? storedNumber(m, "debt")
                                                             : storedNumber(m, "debt_balance"))},
                        {"position_str", std::to_string(storedNumber(m, "serial_no"))}});
    }
    return s.rows(r, rows, {"init_date", "compact_type", "business_name", "occur_balance"});
}

// The credit limits until they end.
constexpr const char* kCreditEndDate = "20301231";

// The credit limits (730): of financing and of short selling, with what the debts and the open
// orders use of them and what is left, the figures of the summary (705).
Answer creditLimits(CounterService& s, const Request& r, Caller& c) {
    FundAccount& a = *c.account;
    settle(s, a);
    const Pending p = pending(a);
    auto limitRow = [&](bool fin, int64_t max, int64_t used, int64_t enable) -> CounterRow {
        return {{"compact_type", fin ? "0" : "1"},
                {"compact_type_name", fin ? "融资额度" : "融券额度"},
                {"money_type", a.moneyType},
                {"max_quota", moneyText(max)},
                {"used_quota", moneyText(used)},
                {"enable_quota", moneyText(enable)},
                {"year_rate", rateText(fin ? kFinanceYearRate : kShortSellYearRate)},
                {"crdt_ratio", kCreditRatio},
                {"end_date", kCreditEndDate}};
    };
    return s.rows(r,
                  {limitRow(true, financeLimit(a), financeDebt(a) + p.finance, financeAvailable(a)),
                   limitRow(false, shortSellLimit(a), shortDebtBalance(a) + p.shortValue,
                            shortSellAvailable(a))});
}

// The lines of the maintenance ratio, in percent: below the warning line the customer is told
// to add collateral, below the closing line the position is closed.
constexpr int64_t kWarningRatio = 130;
constexpr int64_t kClosingRatio = 110;

// The maintenance ratio (731): the assets, the debts at the latest prices, the ratio the summary
// (705) reports and where it stands against the lines.
Answer maintenanceRatio(CounterService& s, const Request& r, Caller& c) {
    FundAccount& a = *c.account;
    settle(s, a);
    const auto [assets, debts] = maintenanceOf(s, a);
    const char* standing = debts == 0                                  ? "无负债"
                           : assets * 100 >= debts * kTransferOutRatio ? "可转出担保品"
                           : assets * 100 >= debts * kWarningRatio     ? "正常"
                           : assets * 100 >= debts * kClosingRatio     ? "低于警戒线"
                                                                       : "低于平仓线";
    return s.row(r, {{"money_type", a.moneyType},
                     {"assure_asset", moneyText(assets)},
                     {"finance_debit", moneyText(financeDebt(a))},
                     {"slo_market_value", moneyText(lentMarketValue(s, a))},
                     {"total_debit", moneyText(debts)},
                     {"acc_assure_ratio", percentText(assets, debts)},
                     {"warning_ratio", percentText(kWarningRatio, 100)},
                     {"closing_ratio", percentText(kClosingRatio, 100)},
                     {"transfer_ratio", percentText(kTransferOutRatio, 100)},
                     {"state_name", standing}});
}

// The assets of the credit account (28325): its money and each holding at the latest price with
// what it counts for as collateral; together the total assets of the summary (705).
Answer creditAssets(CounterService& s, const Request& r, Caller& c) {
    FundAccount& a = *c.account;
    settle(s, a);
    std::vector<CounterRow> rows = {{{"asset_name", "资金"},
                                     {"exchange_type", ""},
                                     {"stock_account", ""},
                                     {"stock_code", ""},
                                     {"current_amount", ""},
                                     {"last_price", ""},
                                     {"asset_value", moneyText(a.currentBalance)},
                                     {"assure_ratio", rateText(100)},
                                     {"assure_value", moneyText(a.currentBalance)}}};
    for (const Position& p : a.positions) {
        if (p.current == 0) continue;
        const int64_t last = latestPriceOf(s, p);
        const int64_t worth = holdingWorth(s, p);
        rows.push_back({{"asset_name", p.name},
                        {"exchange_type", p.exchangeType},
                        {"stock_account", p.stockAccount},
                        {"stock_code", p.code},
                        {"current_amount", std::to_string(p.current)},
                        {"last_price", securityPriceText(s, p.code, last)},
                        {"asset_value", moneyText(worth)},
                        {"assure_ratio", rateText(kAssurePercent)},
                        {"assure_value", moneyText(worth * kAssurePercent / 100)}});
    }
    return s.rows(r, rows);
}

// The open contracts with the day each ends and whether it may be extended yet (28502): in its
// last days a contract may be extended.
Answer contractExtensions(CounterService& s, const Request& r, Caller& c) {
    FundAccount& a = *c.account;
    settle(s, a);
    std::vector<CounterRow> rows;
    for (const auto& k : contracts(a)) {
        if (!isOpen(k)) continue;
        const bool fin = storedText(k, "kind") == "fin";
        const int64_t end = contractEnd(k);
        const int64_t left = daysBetween(s.today(), end);
        rows.push_back(
            {{"serial_no", std::to_string(storedNumber(k, "serial_no"))},
             {"init_date", std::to_string(storedNumber(k, "init_date"))},
             {"compact_type", fin ? "0" : "1"},
             {"compact_type_name", fin ? "融资" : "融券"},
             {"stock_code", storedText(k, "stock_code")},
             {"stock_name", storedText(k, "stock_name")},
             {"debit_balance", moneyText(storedNumber(k, fin ? "debt" : "debt_balance"))},
             {"debit_amount", fin ? std::string("0") : std::to_string(storedNumber(k, "debt"))},
             {"ret_end_date", std::to_string(end)},
             {"remain_days", std::to_string(left)},
             {"postpone_status_name", left <= kExtensionDays ? "可申请展期" : "未到展期期限"},
             {"position_str", std::to_string(storedNumber(k, "serial_no"))}});
    }
    return s.rows(r, rows, {"serial_no", "compact_type", "stock_code", "ret_end_date"});
}

// ---- the customer's ordinary side, for the collateral pages

Answer ordinaryHolders(CounterService& s, const Request& r, Caller& c) {
    FundAccount* ordinary = c.customer->accountOn(kStockCounter);
    const std::string exchange = field(r, "exchange_type");
    std::vector<CounterRow> rows;
    if (ordinary) {
        for (const auto& h : ordinary->shareholders) {
            if (!exchange.empty() && h.exchangeType != exchange) continue;
            rows.push_back({{"exchange_type", h.exchangeType},
                            {"stock_account", h.stockAccount},
                            {"seat_no", h.seatNo},
                            {"exchange_name", CounterService::exchangeName(h.exchangeType)},
                            {"fund_account", ordinary->fundAccount},
                            {"branch_no", c.customer->branchNo},
                            {"client_name", c.customer->name},
                            {"id_kind", c.customer->idKind},
                            {"id_no", c.customer->idNo},
                            {"main_flag", h.main ? "1" : "0"}});
        }
    }
    return s.rows(r, rows, {"exchange_type", "stock_account", "seat_no"});
}

Answer ordinaryHolding(CounterService& s, const Request& r, Caller& c) {
    FundAccount* ordinary = c.customer->accountOn(kStockCounter);
    const std::string exchange = field(r, "exchange_type");
    const std::string account = field(r, "stock_account");
    const std::string code = field(r, "stock_code");
    const ShareholderAccount* holder =
        ordinary ? ordinary->shareholder(exchange, account) : nullptr;
    if (!holder)
        return s.refuse(r, kCounterNotYourAccount, "股东账号" + account + "不属于当前客户");
    Position* p = ordinary->position(account, code);
    auto sec = s.market().findCode(code);
    const int64_t last = sec ? sec->quote.latest : 0;
    const int64_t current = p ? p->current : 0;
    const int64_t value = roundFen(last * current);
    return s.row(r, {{"exchange_type", exchange},
                     {"stock_account", account},
                     {"stock_code", code},
                     {"stock_name", sec ? sec->name : (p ? p->name : "")},
                     {"seat_no", holder->seatNo},
                     {"cost_price", averagePriceText(p ? p->cost : 0, current)},
                     {"current_amount", std::to_string(current)},
                     {"enable_amount", std::to_string(p ? p->enable(s.today()) : 0)},
                     {"enroute_amount", "0"},
                     {"income_balance", moneyText(p ? value - p->cost : 0)},
                     {"last_price", securityPriceText(s, code, last)},
                     {"market_value", moneyText(value)}});
}

// ---- agreements, passwords, banks

// The board agreements answer in error_code and error_result, a refusal too, so that the
// page never reads a missing error_code as success.
Answer boardAnswer(const Request& r, int32_t errorNo, const std::string& info) {
    auto table = std::make_shared<ZkBusinessTable>(r.subSystemNo, r.functionId);
    for (const char* c : {"error_no", "error_info", "error_code", "error_result"}) {
        table->addStringColumn(c);
    }
    table->appendRow();
    table->setStringValue_String("error_no", std::to_string(errorNo));
    table->setStringValue_String("error_info", info);
    table->setStringValue_String("error_code", std::to_string(errorNo));
    table->setStringValue_String("error_result", info);
    Answer a = Answer::withTable(table);
    if (!r.token.empty()) a.reserved["vtk"] = r.token;
    return a;
}

Answer signBoard(const Request& r, Caller& c, bool& changed, const char* agreement, char right) {
    const std::string info = field(r, "batch_info");
    const size_t comma = info.find(',');
    const std::string exchange = info.substr(0, comma);
    const std::string account = comma == std::string::npos ? "" : info.substr(comma + 1);
    if (comma == std::string::npos || !c.account->shareholder(exchange, account)) {
        return boardAnswer(r, kCounterNotYourAccount, "股东账号" + account + "不属于该资金账号");
    }
    c.customer->agreements.insert(agreement);
    if (c.customer->clientRights.find(right) == std::string::npos) {
        c.customer->clientRights += right;
    }
    changed = true;
    return boardAnswer(r, 0, "");
}

bool validNewPassword(const std::string& p) {
    return p.size() == 6 &&
           std::all_of(p.begin(), p.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
}

}  // namespace

// Shared by the counters: changes the password of the kind password_type
// names, given the current one.
Answer changeCounterPassword(CounterService& s, const Request& r, Caller& c, bool& changed) {
    const std::string type = field(r, "password_type");
    PasswordHash* target = type == "1"   ? &c.account->fundPassword
                           : type == "2" ? &c.account->tradePassword
                           : type == "3" ? &c.account->commPassword
                                         : nullptr;
    if (!target) return s.refuse(r, kCounterBadRequest, "密码类别不正确");
    // The older password page leaves old_password empty and sends the current one in password.
    std::string current = field(r, "old_password");
    if (current.empty()) current = field(r, "password");
    if (!checkPassword(*target, current)) return s.refuse(r, kCounterBadPassword, "原密码错误");
    const std::string fresh = field(r, "new_password");
    if (fresh != field(r, "new_password_check")) {
        return s.refuse(r, kCounterBadPassword, "两次输入的新密码不一致");
    }
    if (!validNewPassword(fresh)) return s.refuse(r, kCounterBadPassword, "新密码须为6位数字");
    std::mt19937_64 random(std::hash<std::string>{}(c.account->fundAccount + current + fresh) ^
                           s.state().nextSerialNo);
    *target = hashPassword(fresh, random);
    changed = true;
    return s.row(r, {});
}

namespace {

BankAccount* bankOf(FundAccount& a, const std::string& bankNo, const std::string& money) {
    for (auto& b : a.banks) {
        if (b.bankNo == bankNo && (money.empty() || b.moneyType == money)) return &b;
    }
    return nullptr;
}

bool needs(const std::string& rule, size_t at) {
    return rule.size() >= 13 && rule[at] == '1';
}

}  // namespace

bool isSlowBank(const FundAccount& a, const std::string& bankNo) {
    const auto it = a.extra.find("slow_banks");
    if (it == a.extra.end() || !it->is_array()) return false;
    for (const auto& no : *it) {
        if (no.is_string() && no.get<std::string>() == bankNo) return true;
    }
    return false;
}

void showPendingRecord(Transfer& t, CounterRow& row) {
    if (t.status != kTransferPending) return;
    for (auto& cell : row) {
        if (std::string(cell.column) == "occur_balance") cell.value = "处理中";
    }
    // The bank answers the next time the record is looked at.
    t.status = "2";
}

std::vector<CounterRow> bankAccountRows(const Request& r, const FundAccount& a, const char* rights,
                                        bool withBalance) {
    const std::string bankNo = field(r, "bank_no");
    const std::string money = field(r, "money_type");
    std::vector<CounterRow> rows;
    for (const auto& b : a.banks) {
        if ((!bankNo.empty() && b.bankNo != bankNo) || (!money.empty() && b.moneyType != money)) {
            continue;
        }
        CounterRow row = {{"bank_no", b.bankNo},
                          {"money_type", b.moneyType},
                          {"bank_account", b.bankAccount},
                          {"bank_name", b.bankName},
                          {"bank_password_require", b.passwordRule},
                          {"showpassword", b.passwordRule}};
        if (withBalance) row.push_back({"bankbalance", moneyText(b.balance)});
        row.insert(
            row.end(),
            {{"bkaccount_regflag", "1"}, {"bkaccount_rights", rights}, {"bkaccount_status", "0"}});
        rows.push_back(std::move(row));
    }
    return rows;
}

Answer answerBankAccounts(CounterService& s, const Request& r, Caller& c) {
    return s.rows(r, bankAccountRows(r, *c.account, "12", false),
                  {"bank_no", "money_type", "bank_name"});
}

std::string transferName(const Transfer& t, int32_t counter) {
    // The futures counter moves money between the bank and the futures account.
    const bool futures = counter == kFuturesCounter;
    if (t.direction == "1") return futures ? "银行转期货" : "银行转证券";
    if (t.direction == "2") return futures ? "期货转银行" : "证券转银行";
    return "查询银行余额";
}

const char* transferEntrustName(const Transfer& t) {
    if (t.direction == "1") return "银行转存";
    if (t.direction == "2") return "银行转取";
    return "余额查询";
}

// A transfer between the bank and the account (500 of the margin counter, 1011 of the futures
// counter); the answer names it by `numberColumn`.
Answer answerBankTransfer(CounterService& s, const Request& r, Caller& c, bool& changed,
                          const char* numberColumn, int64_t available, const char* info) {
    FundAccount& a = *c.account;
    BankAccount* bank = bankOf(a, field(r, "bank_no"), field(r, "money_type"));
    if (!bank) return s.refuse(r, kCounterNotYourAccount, "银行" + field(r, "bank_no") + "未签约");
    const std::string direction = field(r, "transfer_direction");
    if (direction != "1" && direction != "2") {
        return s.refuse(r, kCounterBadRequest, "转账方向不正确");
    }
    auto amount = parseMoney(field(r, "occur_balance"));
    if (!amount || *amount <= 0 || *amount % 10 != 0) {
        return s.refuse(r, kCounterBadAmount, "转账金额不正确");
    }
    const size_t base = direction == "1" ? 0 : 4;
    if (needs(bank->passwordRule, base) &&
        !checkPassword(bank->password, field(r, "bank_password"))) {
        return s.refuse(r, kCounterBadPassword, "银行密码错误");
    }
    if (needs(bank->passwordRule, base + 2) &&
        !checkPassword(a.fundPassword, field(r, "fund_password"))) {
        return s.refuse(r, kCounterBadPassword, "资金密码错误");
    }
    if (direction == "1" && *amount > bank->balance) {
        return s.refuse(r, kCounterNotEnoughMoney, "银行余额不足");
    }
    if (direction == "2" && *amount > available) {
        return s.refuse(r, kCounterNotEnoughMoney,
                        "可取资金不足(可取" + moneyText(std::max<int64_t>(0, available)) + ")");
    }
    bank->balance += direction == "1" ? -*amount : *amount;
    Transfer t;
    t.serialNo = s.state().nextSerialNo++;
    t.date = s.today();
    t.time = s.nowTime();
    t.bankNo = bank->bankNo;
    t.moneyType = bank->moneyType;
    t.direction = direction;
    t.amount = *amount;
    t.info = info ? info : direction == "1" ? "银行转存" : "银行转取";
    s.moveMoneyUnder(a, t.serialNo, direction == "1" ? *amount : -*amount,
                     transferName(t, a.counter));
    a.transfers.push_back(t);
    changed = true;
    return s.row(r, {{numberColumn, std::to_string(t.serialNo)}});
}

// The bank balance: the bank answers at once (`immediate`, as the margin counter does) or
// later, when the client looks the serial number up in the records.
Answer answerBankBalance(CounterService& s, const Request& r, Caller& c, bool& changed,
                         bool immediate, const char* direction, const char* info) {
    FundAccount& a = *c.account;
    BankAccount* bank = bankOf(a, field(r, "bank_no"), field(r, "money_type"));
    if (!bank) return s.refuse(r, kCounterNotYourAccount, "银行" + field(r, "bank_no") + "未签约");
    if (needs(bank->passwordRule, 8) && !checkPassword(bank->password, field(r, "bank_password"))) {
        return s.refuse(r, kCounterBadPassword, "银行密码错误");
    }
    if (needs(bank->passwordRule, 10) &&
        !checkPassword(a.fundPassword, field(r, "fund_password"))) {
        return s.refuse(r, kCounterBadPassword, "资金密码错误");
    }
    Transfer t;
    t.serialNo = s.state().nextSerialNo++;
    t.date = s.today();
    t.time = s.nowTime();
    t.bankNo = bank->bankNo;
    t.moneyType = bank->moneyType;
    t.direction = direction;  // a balance query, whose amount is the balance
    t.amount = bank->balance;
    t.info = info;
    // A slow bank answers only through the record, which is pending at first.
    const bool slow = isSlowBank(a, bank->bankNo);
    if (slow) t.status = kTransferPending;
    a.transfers.push_back(t);
    changed = true;
    if (!immediate || slow) return s.row(r, {{"serial_no", std::to_string(t.serialNo)}});
    return s.row(r, {{"bankbalance", moneyText(bank->balance)},
                     {"serial_no", std::to_string(t.serialNo)},
                     {"bank_name", bank->bankName}});
}

Answer answerShareholders(CounterService& s, const Request& r, Caller& c) {
    const std::string exchange = field(r, "exchange_type");
    std::vector<CounterRow> rows;
    for (const auto& h : c.account->shareholders) {
        if (!exchange.empty() && h.exchangeType != exchange) continue;
        rows.push_back({
            {"exchange_type", h.exchangeType},
            {"exchange_name", CounterService::exchangeName(h.exchangeType)},
            {"stock_account", h.stockAccount},
            {"seat_no", h.seatNo},
            {"fund_account", c.account->fundAccount},
            // "N" until the customer signs the board's agreement.
            {"delist_agreement_status", boardAgreementStatus(*c.customer, "delist")},
            {"risk_agreement_status", boardAgreementStatus(*c.customer, "risk")},
            {"client_name", c.customer->name},
            {"enable_amount", "0"},
            {"holder_kind", "0"},
            {"holder_rights", h.holderRights},
            {"holder_status", "0"},
            {"main_flag", h.main ? "1" : "0"},
            {"register", "1"},
            {"seat", h.seatNo},
            {"position_str", h.exchangeType + "-" + h.stockAccount},
        });
    }
    return s.rows(r, counterPage(r, std::move(rows)),
                  {"exchange_type", "stock_account", "seat_no"});
}

CounterRow transferRecordRow(const Request& r, const Caller& c, const Transfer& t) {
    const BankAccount* bank = nullptr;
    for (const auto& b : c.account->banks) {
        if (b.bankNo == t.bankNo) bank = &b;
    }
    CounterRow row = {{"bank_no", t.bankNo},
                      {"bank_name", bank ? bank->bankName : ""},
                      {"branch_no", c.customer->branchNo},
                      {"fund_account", c.account->fundAccount},
                      {"entrust_no", std::to_string(t.serialNo)},
                      {"position_str", std::to_string(t.serialNo)},
                      {"money_type", t.moneyType},
                      {"money_name", moneyName(t.moneyType)},
                      {"occur_balance", moneyText(t.amount)},
                      {"trans_name", transferName(t, c.account->counter)},
                      {"entrust_time", timeText(t.time)},
                      {"cancel_info", ""},
                      {"init_date", dateText(t.date)}};
    // The history of transfers is asked over dates, and its table groups by the date.
    return datedRequest(r) ? dateFirst(std::move(row), "init_date") : row;
}

// The transfer records, newest first, or the one whose number entrust_no gives.
Answer answerTransferRecords(CounterService& s, const Request& r, Caller& c, bool futures) {
    const std::string no = field(r, "entrust_no");
    const std::string bankNo = field(r, "bank_no");
    std::vector<CounterRow> rows;
    for (auto it = c.account->transfers.rbegin(); it != c.account->transfers.rend(); ++it) {
        Transfer& t = *it;
        if ((!no.empty() && std::to_string(t.serialNo) != no) ||
            (!bankNo.empty() && t.bankNo != bankNo)) {
            continue;
        }
        CounterRow row = transferRecordRow(r, c, t);
        showPendingRecord(t, row);
        if (futures) {
            row.push_back({"bank_entrust_status", t.status});
            row.push_back({"bank_entrust_status_name", t.status == "2" ? "成功" : "失败"});
            row.push_back({"bank_error_no", "0"});
            row.push_back({"futu_source_flag", "1"});
        } else {
            row.push_back({"entrust_name", transferEntrustName(t)});
            row.push_back({"business_type", t.direction});
            row.push_back({"entrust_status", t.status});
            row.push_back({"source_flag", "1"});
            row.push_back({"bank_error_info", ""});
        }
        rows.push_back(std::move(row));
    }
    return s.rows(r, counterPage(r, std::move(rows)), {"entrust_no", "occur_balance", "bank_no"});
}

namespace {

using Function = CounterFunction;

const std::vector<const char*> kOrderColumns = {"exchange_type", "stock_account",  "stock_code",
                                                "entrust_price", "entrust_amount", "entrust_bs",
                                                "entrust_prop",  "seat_no",        "batch_no"};

std::vector<const char*> with(std::vector<const char*> base, std::vector<const char*> more) {
    base.insert(base.end(), more.begin(), more.end());
    return base;
}

const std::vector<Function>& functions() {
    using S = CounterService;
    using R = const Request&;
    using C = Caller&;
    static const std::vector<Function> list = {
        {201,
         [] {
             CounterColumns c = counterColumns(
                 {"old_password", "new_password", "new_password_check", "password_type"},
                 {"new_password", "new_password_check", "password_type"});
             // The password sent is the current one of the kind changed.
             c.tradePassword = false;
             return c;
         }(),
         changeCounterPassword, "修改密码"},
        {301,
         counterColumns({"bk_enable_balance", "corp_risk_level", "entrust_price", "entrust_prop",
                         "exchange_type", "stock_account", "stock_code"},
                        {"stock_code"}),
         counterQuery(buyable), "可买数量"},
        {300,
         counterColumns(
             {"exchange_type", "stock_account", "stock_code", "entrust_prop", "entrust_price"},
             {"stock_code"}),
         counterQuery(sellable), "可卖数量"},
        {302,
         counterColumns(with(kOrderColumns,
                             {"bank_no", "client_rights", "confirm_flag", "elig_riskmatch_flag"}),
                        {"exchange_type", "stock_code", "entrust_bs", "entrust_amount"}),
         plainOrder, "担保品买卖"},
        {304,
         counterColumns({"exchange_type", "stock_account", "entrust_no", "batch_flag"},
                        {"entrust_no"}),
         cancelOrder, "撤单"},
        {405, anyCounterColumns(), counterQuery(capital), "资金"},
        {403, anyCounterColumns(), counterQuery(holdings), "持仓"},
        {407, anyCounterColumns(), counterQuery(answerShareholders), "股东账号"},
        {401, anyCounterColumns(), counterQuery(orders), "当日委托"},
        {402, anyCounterColumns(), counterQuery(deals), "当日成交"},
        {452, counterColumns({"bank_no", "money_type"}), counterQuery(answerBankAccounts),
         "银行账户"},
        {500,
         counterColumns({"bank_no", "bank_password", "fund_password", "money_type", "occur_balance",
                         "transfer_direction"},
                        {"bank_no", "transfer_direction", "occur_balance"}),
         [](S& s, R r, C c, bool& ch) {
             return answerBankTransfer(s, r, c, ch, "entrust_no",
                                       c.account->fetchBalance(s.today()));
         },
         "银证转账"},
        {502,
         counterColumns({"bank_account", "bank_no", "bank_password", "fund_password", "money_type"},
                        {"bank_no"}),
         [](S& s, R r, C c, bool& ch) { return answerBankBalance(s, r, c, ch, true); }, "银行余额"},
        {501, anyCounterColumns(),
         [](S& s, R r, C c, bool&) { return answerTransferRecords(s, r, c, false); }, "转账流水"},
        {704,
         counterColumns(
             with(kOrderColumns, {"entrust_type", "serial_no"}),
             {"exchange_type", "stock_code", "entrust_bs", "entrust_amount", "entrust_type"}),
         creditOrder, "融资融券委托"},
        {702,
         counterColumns({"entrust_price", "entrust_prop", "entrust_type", "exchange_type",
                         "stock_account", "stock_code"},
                        {"stock_code"}),
         counterQuery(creditBuyable), "融资可买"},
        {703,
         counterColumns(
             {"entrust_price", "entrust_prop", "exchange_type", "stock_account", "stock_code"},
             {"stock_code"}),
         counterQuery(shortSellable), "融券可卖"},
        {700,
         counterColumns({"entrust_prop", "exchange_type", "stock_account", "stock_code"},
                        {"stock_code"}),
         counterQuery(financeCode), "融资标的信息"},
        {701,
         counterColumns({"entrust_prop", "exchange_type", "stock_account", "stock_code"},
                        {"stock_code"}),
         counterQuery(shortCode), "融券标的信息"},
        {707,
         counterColumns({"exchange_type", "init_date", "money_type", "pay_type", "stock_account",
                         "occur_balance", "serial_no"},
                        {"occur_balance"}),
         payCash, "直接还款"},
        {708,
         counterColumns({"exchange_type", "occur_amount", "seat_no", "serial_no", "stock_account",
                         "stock_code", "withdraw_flag"},
                        {"occur_amount", "stock_code"}),
         returnStock, "直接还券"},
        {712,
         counterColumns({"branch_no_comm",
                         "branch_no_crdt",
                         "branch_no_df",
                         "client_id_comm",
                         "client_id_crdt",
                         "client_id_df",
                         "exchange_type",
                         "fund_account_comm",
                         "fund_account_crdt",
                         "fund_account_df",
                         "gh_type",
                         "occur_amount",
                         "seat_no",
                         "seat_no_comm",
                         "seat_no_crdt",
                         "seat_no_df",
                         "serial_no",
                         "stock_account",
                         "stock_account_comm",
                         "stock_account_crdt",
                         "stock_account_df",
                         "stock_code"},
                        {"gh_type", "occur_amount", "stock_code", "exchange_type"}),
         moveCollateral, "担保品划转"},
        {714, anyCounterColumns(), counterQuery(collateralInfo), "担保品信息"},
        {719,
         counterColumns({"exchange_type", "stock_account", "entrust_no", "batch_flag", "batch_no"},
                        {"entrust_no"}),
         cancelCollateral, "担保品划转撤单"},
        {705, anyCounterColumns(), counterQuery(summary), "信用资产"},
        {720, anyCounterColumns(), counterQuery(financeContracts), "融资负债明细"},
        {706, anyCounterColumns(), counterQuery(shortContracts), "融券负债明细"},
        {722, anyCounterColumns(), counterQuery(shortDebts), "融券负债"},
        {28501, anyCounterColumns(), counterQuery(allContracts), "信用合约"},
        // The rest of the credit menu's query tables.
        {421, anyCounterColumns(), [](S& s, R r, C c, bool&) { return ordersOf(s, r, c, true); },
         "历史委托"},
        {411, anyCounterColumns(),
         [](S& s, R r, C c, bool&) { return dealsOf(s, r, c, DealList::History); }, "历史成交"},
        {412, anyCounterColumns(), counterQuery(moneyJournal), "资金流水"},
        {308, anyCounterColumns(),
         [](S& s, R r, C c, bool&) { return dealsOf(s, r, c, DealList::Settlement); }, "交割单"},
        {418, anyCounterColumns(),
         [](S& s, R r, C c, bool&) { return answerTransferRecords(s, r, c, false); }, "历史转账"},
        {713, anyCounterColumns(), counterQuery(collateralTransferList), "担保品划转委托"},
        {715, anyCounterColumns(),
         [](S& s, R r, C c, bool&) { return targetsOf(s, r, c, TargetList::Finance); }, "融资标的"},
        {716, anyCounterColumns(),
         [](S& s, R r, C c, bool&) { return targetsOf(s, r, c, TargetList::ShortSell); },
         "融券标的"},
        {727, anyCounterColumns(),
         [](S& s, R r, C c, bool&) { return targetsOf(s, r, c, TargetList::ShortSellable); },
         "可融券卖出"},
        {721, anyCounterColumns(), counterQuery(financeDebts), "融资负债"},
        {728, anyCounterColumns(), counterQuery(creditDebts), "信用负债"},
        {729, anyCounterColumns(), counterQuery(debtMoveList), "负债变动"},
        {730, anyCounterColumns(), counterQuery(creditLimits), "信用额度"},
        {731, anyCounterColumns(), counterQuery(maintenanceRatio), "维持担保比例"},
        {28325, anyCounterColumns(), counterQuery(creditAssets), "信用资产"},
        {28502, anyCounterColumns(), counterQuery(contractExtensions), "合约展期"},
        {262, counterColumns({"batch_info", "remark"}, {"batch_info"}),
         [](S&, R r, C c, bool& ch) { return signBoard(r, c, ch, "delist", 'j'); },
         "退市整理板协议"},
        {264, counterColumns({"batch_info"}, {"batch_info"}),
         [](S&, R r, C c, bool& ch) { return signBoard(r, c, ch, "risk", 'y'); }, "风险警示板协议"},
        {28035, counterColumns({"exchange_type", "stock_account", "action_in"}),
         counterQuery(ordinaryHolders), "普通股东账号"},
        {28036, counterColumns({"exchange_type", "stock_account", "stock_code"}, {"stock_account"}),
         counterQuery(ordinaryHolding), "普通账户持仓"},
    };
    return list;
}

}  // namespace

const std::vector<int32_t>& marginCounterFunctions() {
    static const std::vector<int32_t> ids = counterFunctionIds(200, functions());
    return ids;
}

void registerMarginCounter(HandlerRegistry& registry, Service service) {
    CounterService* s = service.get();
    CounterColumns login;
    login.business = {"account_content", "input_content", "content_type", "commpassword",
                      "comm_pwd",        "dyn_pwd",       "machinecode",  "mob_ck_code",
                      "terminal_way",    "certificate_no"};
    login.required = {"account_content", "password"};
    registry.on(kMarginCounter, 200,
                counterHandler(service, kMarginCounter, login, false,
                               [s](const Request& r, Caller&, bool& changed) {
                                   return answerCounterLogin(*s, r, kMarginCounter, changed);
                               }));
    registerCounterFunctions(registry, std::move(service), kMarginCounter, functions());
}

}  // namespace sim
