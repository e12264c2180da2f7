// The stock counter's book of open-end fund businesses: every subscription, purchase, redemption,
// conversion and dividend-mode change the customer made, listed as today's orders, the order and
// deal histories, and cancelled on the day it was made; beside it the history of the electronic
// contracts signed and ended.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/fixture/FundCatalogue.h"
#include "sim/handlers/funds.h"
#include "sim/handlers/prices.h"

namespace sim {

namespace {

using nlohmann::json;

// These keys name the lists inside the account's extra data. Changing one would leave the records
// already stored under the old name unread.
constexpr const char* kOrdersKey = "fund_orders";
constexpr const char* kContractsKey = "fund_contract_history";
// The moments contracts with no record of their signing were first asked about, by fund code.
constexpr const char* kContractsSeenKey = "fund_contracts_seen";

// Expects a non-negative amount in hundredths: 8226 prints as "82.26" and 0 as "0.00", which is
// also what a business without shares shows.
std::string sharesText(int64_t hundredths) {
    char text[48];
    std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(hundredths / 100),
                  static_cast<long long>(hundredths % 100));
    return text;
}

// The last line catches a stored kind that is none of the five, so a row still gets a name; the
// blank record used for column names ends there too.
const char* businessName(const std::string& kind) {
    if (kind == kFundSubscription) return "认购";
    if (kind == kFundPurchase) return "申购";
    if (kind == kFundRedemption) return "赎回";
    if (kind == kFundConversion) return "转换";
    if (kind == kFundDividendMode) return "分红方式设置";
    return "基金业务";
}

// For writers: a missing or malformed entry is replaced by an empty list, and the reference points
// into the account itself, so changes made through it are kept.
json& storedList(FundAccount& a, const char* key) {
    json& list = a.extra[key];
    if (!list.is_array()) list = json::array();
    return list;
}

// The records of an older state that kept none are an empty list.
const json& storedListOf(const FundAccount& a, const char* key) {
    // For readers: nothing is created in the account, so a query leaves the state as it was. The
    // empty list is static because it is returned by reference.
    static const json none = json::array();
    auto found = a.extra.find(key);
    return found != a.extra.end() && found->is_array() ? *found : none;
}

uint32_t storedDate(const json& j) {
    return static_cast<uint32_t>(storedNumber(j, "date"));
}

// An order is open on its day: the registrar confirms it once the day is over.
enum class Phase { Open, Confirmed, Cancelled };
// The phase is worked out on each reading and not stored. An order booked with status "2" is Open
// all that day and reads as Confirmed from the next, without anything being written; only a cancel
// changes the record, to "6". That mark is tested first, so a cancelled order stays cancelled
// after its day.
Phase phaseOf(CounterService& s, const json& o) {
    if (storedText(o, "status") == "6") return Phase::Cancelled;
    return storedDate(o) >= s.today() ? Phase::Open : Phase::Confirmed;
}

CounterRow orderRow(CounterService& s, const json& o, bool dated) {
    // The status, its name and the cancel flag all follow from this one phase, so they cannot
    // disagree. The "8" of a confirmed order exists only in the row; the record itself still holds
    // "2".
    const Phase phase = phaseOf(s, o);
    const std::string kind = storedText(o, "kind");
    // Buying is ordered in money and the rest in shares, so the row fills one of the two columns
    // and sends "0.00" in the other.
    const bool buy = kind == kFundSubscription || kind == kFundPurchase;
    // The date column is the only one whose name depends on the list, so it is set apart and the
    // common columns are appended after it.
    CounterRow row = {{dated ? "init_date" : "entrust_date", dateText(storedDate(o))}};
    row.insert(row.end(),
               {{"entrust_time", timeText(static_cast<int32_t>(storedNumber(o, "time")))},
                {"entrust_no", std::to_string(storedNumber(o, "entrust_no"))},
                {"business_name", businessName(kind)},
                {"fund_code", storedText(o, "fund_code")},
                {"fund_name", storedText(o, "fund_name")},
                {"fund_company", storedText(o, "fund_company")},
                {"balance", buy ? moneyText(storedNumber(o, "balance")) : "0.00"},
                {"shares", buy ? "0.00" : sharesText(storedNumber(o, "shares"))},
                {"trans_code", storedText(o, "trans_code")},
                {"dividend_name", storedText(o, "dividend_name")},
                {"charge_type", storedText(o, "charge_type")},
                {"entrust_status", phase == Phase::Cancelled ? "6"
                                   : phase == Phase::Open    ? "2"
                                                             : "8"},
                {"status_name", phase == Phase::Cancelled ? "已撤单"
                                : phase == Phase::Open    ? "已受理"
                                                          : "已确认"},
                {"cancel_flag", phase == Phase::Open ? "1" : "0"},
                {"business_code", kind}});
    return row;
}

// The deal of a business that was not cancelled: the money and shares the counter booked.
CounterRow dealRow(const json& o) {
    const std::string kind = storedText(o, "kind");
    // The money of a buy is its balance, and that of the other kinds is what was paid; for a
    // conversion this is the value carried over. Unlike orderRow, the shares are shown for buys as
    // well.
    const bool buy = kind == kFundSubscription || kind == kFundPurchase;
    return {{"init_date", dateText(storedDate(o))},
            {"business_time", timeText(static_cast<int32_t>(storedNumber(o, "time")))},
            {"entrust_no", std::to_string(storedNumber(o, "entrust_no"))},
            {"business_name", businessName(kind)},
            {"fund_code", storedText(o, "fund_code")},
            {"fund_name", storedText(o, "fund_name")},
            {"fund_company", storedText(o, "fund_company")},
            {"nav", navText(storedNumber(o, "nav"))},
            {"business_amount", sharesText(storedNumber(o, "shares"))},
            {"business_balance", moneyText(storedNumber(o, buy ? "balance" : "paid"))},
            {"fare", moneyText(storedNumber(o, "fare"))},
            {"trans_code", storedText(o, "trans_code")},
            {"trans_amount", sharesText(storedNumber(o, "trans_shares"))},
            {"business_code", kind}};
}

// ---- the lists

Answer todaysOrders(CounterService& s, const Request& r, Caller& c) {
    // With "1" only orders that can still be cancelled are listed; with anything else, today's
    // cancelled ones appear too.
    const bool cancellable = field(r, "action_in") == "1";
    std::vector<CounterRow> rows;
    for (const json& o : storedListOf(*c.account, kOrdersKey)) {
        if (storedDate(o) != s.today()) continue;
        if (cancellable && phaseOf(s, o) != Phase::Open) continue;
        rows.push_back(orderRow(s, o, false));
    }
    // An empty record supplies the column names, so they do not depend on whether the day has any
    // orders.
    return s.rows(r, counterPage(r, std::move(rows)),
                  counterColumnsOf(orderRow(s, json::object(), false)));
}

Answer orderHistory(CounterService& s, const Request& r, Caller& c) {
    std::vector<CounterRow> rows;
    for (const json& o : storedListOf(*c.account, kOrdersKey)) {
        // The range is tested on the booking day. A cancelled order stays in this history, shown
        // as cancelled.
        if (inRequestDateRange(r, storedDate(o))) rows.push_back(orderRow(s, o, true));
    }
    return s.rows(r, counterPage(r, std::move(rows)),
                  counterColumnsOf(orderRow(s, json::object(), true)));
}

Answer dealHistory(CounterService& s, const Request& r, Caller& c) {
    std::vector<CounterRow> rows;
    for (const json& o : storedListOf(*c.account, kOrdersKey)) {
        // A dividend-mode change moves neither money nor shares: nothing is dealt.
        if (phaseOf(s, o) == Phase::Cancelled || storedText(o, "kind") == kFundDividendMode)
            continue;
        // An order still open today counts as dealt, because redeem and convert settle shares and
        // money at once and do not wait for the confirmation.
        if (inRequestDateRange(r, storedDate(o))) rows.push_back(dealRow(o));
    }
    return s.rows(r, counterPage(r, std::move(rows)), counterColumnsOf(dealRow(json::object())));
}

CounterRow contractRow(const json& e) {
    // Every action other than "sign" is worded as an ending. The contract number is built from the
    // fund code alone, so the signing and the ending of one fund's contract show the same number.
    const bool signedNow = storedText(e, "action") == "sign";
    return {{"init_date", dateText(storedDate(e))},
            {"occur_time", timeText(static_cast<int32_t>(storedNumber(e, "time")))},
            {"serial_no", std::to_string(storedNumber(e, "serial_no"))},
            {"business_name", signedNow ? "电子合同签署" : "电子合同解约"},
            {"fund_code", storedText(e, "fund_code")},
            {"fund_name", storedText(e, "fund_name")},
            {"fund_company", storedText(e, "fund_company")},
            {"econtract_no", "EC" + storedText(e, "fund_code")},
            {"econtract_status_name", signedNow ? "已签署" : "已解约"}};
}

Answer contractHistory(CounterService& s, const Request& r, Caller& c) {
    std::vector<CounterRow> rows;
    // Only recorded signings and endings are listed; the moments noted by fundContractMoment are
    // kept under another key and do not appear here.
    for (const json& e : storedListOf(*c.account, kContractsKey)) {
        if (inRequestDateRange(r, storedDate(e))) rows.push_back(contractRow(e));
    }
    return s.rows(r, counterPage(r, std::move(rows)),
                  counterColumnsOf(contractRow(json::object())));
}

// ---- the cancel

// Takes back what the business booked; empty, or why it cannot be undone.
std::string undo(CounterService& s, FundAccount& a, json& o) {
    // Each branch tests whether the reversal is possible before it changes anything, so a returned
    // reason means the account is untouched and cancel can simply refuse.
    const std::string kind = storedText(o, "kind");
    const std::string code = storedText(o, "fund_code");
    const int64_t shares = storedNumber(o, "shares");
    // What the business credited came in today and leaves as such; what it took was free and
    // comes back free.
    if (kind == kFundSubscription || kind == kFundPurchase) {
        // Compared with the whole holding and not the unlocked shares: what was bought today is
        // still locked, so a test on free shares would refuse every ordinary cancel.
        if (fundShares(a, code) < shares) return "委托份额已部分赎回或转换，不能撤单";
        removeFundShares(a, code, shares, s.today(), shares);
        s.moveMoney(a, storedNumber(o, "balance"), "基金撤单", code, storedText(o, "fund_name"));
    } else if (kind == kFundRedemption) {
        const int64_t paid = storedNumber(o, "paid");
        // The proceeds were credited when the order was made and may have been spent since;
        // without this test the reversal could take out more than is available.
        if (a.enableBalance() < paid) return "赎回款已使用，不能撤单";
        s.moveMoney(a, -paid, "基金撤单", code, storedText(o, "fund_name"));
        // The day given is 0 and not today, so the returned shares do not count as today's
        // arrivals and can be redeemed again at once.
        addFundShares(a, code, shares, 0);
    } else if (kind == kFundConversion) {
        const std::string into = storedText(o, "trans_code");
        const int64_t got = storedNumber(o, "trans_shares");
        // Taking the earlier example, 82.26 shares were credited; if fewer than that are now held
        // in the target fund, the conversion stands. Shares of that fund held from before count
        // towards the figure.
        if (fundShares(a, into) < got) return "转入份额已使用，不能撤单";
        removeFundShares(a, into, got, s.today(), got);
        addFundShares(a, code, shares, 0);
    } else if (kind == kFundDividendMode) {
        // No shares or money to restore here: the mode noted in the order before its change is set
        // again.
        setFundBonusType(a, code, storedText(o, "previous_mode"));
    }
    return {};
}

Answer cancel(CounterService& s, const Request& r, Caller& c, bool& changed) {
    // The number has to parse before any search; it is the entrust_no that bookFundOrder returned,
    // not the serial number of some other answer.
    auto number = parseQuantity(field(r, "entrust_no"));
    if (!number) return s.refuse(r, kCounterUnknownOrder, "委托编号不正确");
    // Points into the stored list so that the status can be written in place. Nothing may append
    // to that list while the pointer is in use, as growth could move the records.
    json* order = nullptr;
    for (json& o : storedList(*c.account, kOrdersKey))
        if (storedNumber(o, "entrust_no") == *number) order = &o;
    // The fund code is optional, but when sent it must agree with the order found; a mismatch is
    // answered as an unknown order.
    const std::string code = field(r, "fund_code");
    if (!order || (!code.empty() && storedText(*order, "fund_code") != code))
        return s.refuse(r, kCounterUnknownOrder, "基金委托不存在");
    // A second cancel stops here, which keeps the shares and money from being returned twice.
    switch (phaseOf(s, *order)) {
        case Phase::Cancelled:
            return s.refuse(r, kCounterNotCancellable, "该委托已撤单");
        case Phase::Confirmed:
            return s.refuse(r, kCounterNotCancellable, "该委托已确认，不能撤单");
        case Phase::Open:
            break;
    }
    // The order is marked cancelled only after the reversal succeeded; a refusal leaves it open,
    // and it may be tried again the same day.
    const std::string why = undo(s, *c.account, *order);
    if (!why.empty()) return s.refuse(r, kCounterNotCancellable, why);
    (*order)["status"] = "6";
    changed = true;
    // The cancel takes a serial number of its own, while entrust_no repeats the number of the
    // order it cancelled.
    return s.row(r, {{"serial_no", std::to_string(s.state().nextSerialNo++)},
                     {"entrust_no", std::to_string(*number)}});
}

}  // namespace

int64_t bookFundOrder(CounterService& s, FundAccount& a, const FundOrderTicket& t) {
    // One number serves as the order's identity and as the serial number that handlers answer
    // with. The function does not report the change of state, so its callers have to set their
    // changed flag.
    const int64_t number = s.state().nextSerialNo++;
    // The fund's name, company, charge type and net value are copied into the record, so the
    // histories keep showing the figures of the booking even after the market moves. The paid,
    // trans_shares and previous_mode entries are what undo works from.
    storedList(a, kOrdersKey)
        .push_back({{"entrust_no", number},
                    {"date", s.today()},
                    {"time", s.nowTime()},
                    {"kind", t.kind},
                    {"fund_code", t.fund.code},
                    {"fund_name", t.fund.name},
                    {"fund_company", t.fund.company},
                    {"charge_type", t.fund.chargeType},
                    {"nav", t.fund.nav},
                    {"balance", t.balance},
                    {"paid", t.paid},
                    {"fare", t.fare},
                    {"shares", t.shares},
                    {"trans_code", t.transCode},
                    {"trans_shares", t.transShares},
                    {"dividend_name", t.dividendName},
                    {"previous_mode", t.previousMode},
                    {"status", "2"}});
    return number;
}

void recordFundContract(CounterService& s, FundAccount& a, const std::string& code,
                        const std::string& company, bool signedNow) {
    // An unknown fund is still recorded, with an empty name. The company given by the caller comes
    // first, then the fund's own, then an empty text.
    auto fund = findFund(s.market(), code);
    // The number is read without being advanced, unlike in bookFundOrder, so the record carries
    // the one that the next taker will receive.
    const int64_t serial = s.state().nextSerialNo;
    storedList(a, kContractsKey)
        .push_back({{"serial_no", serial},
                    {"date", s.today()},
                    {"time", s.nowTime()},
                    {"fund_code", code},
                    {"fund_name", fund ? fund->name : std::string()},
                    {"fund_company", !company.empty() ? company
                                     : fund           ? fund->company
                                                      : ""},
                    {"action", signedNow ? "sign" : "end"}});
}

ContractMoment fundContractMoment(CounterService& s, FundAccount& a, const std::string& code,
                                  bool* changed) {
    const json& records = storedListOf(a, kContractsKey);
    // Records are appended as they happen, so walking backwards meets the latest one for the fund
    // first. It may be a signing or an ending; the action is not looked at.
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        if (storedText(*it, "fund_code") != code) continue;
        return {storedDate(*it), static_cast<int32_t>(storedNumber(*it, "time"))};
    }
    // With no record to go by, the moment of the first question is stored and repeated from then
    // on. Answering with the current time instead would give a different moment on each query.
    json& seen = a.extra[kContractsSeenKey];
    if (!seen.is_object()) seen = json::object();
    if (!seen.contains(code) || !seen[code].is_object()) {
        // Only this first noting alters the account, so the flag is raised here and otherwise left
        // as the caller had it. The pointer must be valid.
        seen[code] = {{"date", s.today()}, {"time", s.nowTime()}};
        *changed = true;
    }
    return {storedDate(seen[code]), static_cast<int32_t>(storedNumber(seen[code], "time"))};
}

void registerFundOrders(HandlerRegistry& registry, std::shared_ptr<CounterService> service) {
    const CounterRegistrar on = counterRegistrar(registry, service, kStockCounter);
    // The handlers share this plain pointer and do not own the service, which has to stay alive
    // while they are registered.
    CounterService* s = service.get();
    // The query tables pass their parameters through.
    on(7410, anyCounterColumns(),
       [s](const Request& r, Caller& c, bool&) { return todaysOrders(*s, r, c); });
    on(7450, anyCounterColumns(),
       [s](const Request& r, Caller& c, bool&) { return orderHistory(*s, r, c); });
    on(7452, anyCounterColumns(),
       [s](const Request& r, Caller& c, bool&) { return dealHistory(*s, r, c); });
    on(7453, anyCounterColumns(),
       [s](const Request& r, Caller& c, bool&) { return contractHistory(*s, r, c); });
    // Of the five functions this is the only one that can change the account; the four queries
    // before it ignore the changed flag.
    on(7404,
       counterColumns({"allotdate", "allotno", "amount", "entrust_no", "fund_code", "fund_company"},
                      {"entrust_no"}),
       [s](const Request& r, Caller& c, bool& changed) { return cancel(*s, r, c, changed); });
}

}  // namespace sim
