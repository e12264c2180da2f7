// Quoted bond repurchase on the stock counter: an order lends the money for the product's term
// at its rate; it becomes a contract at once, holding the money, until it is cancelled the same
// day, repurchased early (at once, or on a reserved day), or runs to its end (renewed when its
// renewal flag is on). Every list answers from the same contracts, and every business done on
// them is booked in the contracts' journal (7722).
#include "sim/handlers/bjhg.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/fixture/Market.h"
#include "sim/handlers/cash.h"
#include "sim/server/Handlers.h"

namespace sim {

namespace {

using Service = std::shared_ptr<CounterService>;
using nlohmann::json;
using S = CounterService;
using R = const Request&;
using C = Caller&;

// Stored as end_date when renewal is on and no end was chosen. It is a real date far ahead, so
// settle's test of the end against the due day needs no special case.
constexpr const char* kForever = "22001231";
// When a contract that fell due on an earlier day was settled: at that day's close.
constexpr int32_t kSettleTime = 150000;

// The pointer leads into the static list of repoProducts, so callers may keep it. It is null for a
// code the list doesn't have, and callers that work from a stored contract test for that.
const RepoProduct* productOf(const std::string& code) {
    for (const RepoProduct& p : repoProducts()) {
        if (code == p.code) return &p;
    }
    return nullptr;
}

// Creates the array on first use and replaces a value of another kind, so callers can loop or
// append without a test. The reference leads into the account itself: what is written through it
// changes the account.
json& listIn(FundAccount& a, const char* key) {
    if (!a.extra.contains(key) || !a.extra[key].is_array()) a.extra[key] = json::array();
    return a.extra[key];
}

// Closed contracts stay in this list with another status, which is how the order list and the
// history can still show them.
json& contracts(FundAccount& a) {
    return listIn(a, "repo");
}

// Finds the first contract whose key holds the value. The pointer leads into the array and is good
// until a contract is added, since growing the array may move its elements.
json* contractBy(FundAccount& a, const char* key, const std::string& value) {
    // A request that leaves the field out must not match a contract whose own value is empty.
    if (value.empty()) return nullptr;
    for (json& c : contracts(a)) {
        if (storedText(c, key) == value) return &c;
    }
    return nullptr;
}

// An order starts as "active"; "cancelled", "repurchased" and "matured" are final, as nothing here
// sets a contract back.
bool active(const json& c) {
    return storedText(c, "status") == "active";
}

// Turns a stored date into the number form the day arithmetic uses: "20240131" becomes 20240131.
// Empty text becomes 0, which lies before all real days, so callers test for empty text first
// where that matters.
uint32_t dayOf(const std::string& text) {
    return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
}

// The day the running term began: the order's, or its last renewal's.
uint32_t termStart(const json& c) {
    // term_start is written when settle renews a contract; until then the order date counts. The
    // order date itself must stay as it is, because cancelling and renewal changes are checked
    // against it.
    const std::string start = storedText(c, "term_start");
    return dayOf(start.empty() ? storedText(c, "entrust_date") : start);
}

// The day the running term ends.
uint32_t dueDay(const json& c) {
    // Follows termStart, so the due day moves on with each renewal. Without a product the term
    // counts as 0 days; settle skips such contracts before it asks for the day.
    const RepoProduct* p = productOf(storedText(c, "stock_code"));
    return Market::dayAfter(termStart(c), p ? p->days : 0);
}

// Steps day by day because the day numbers can't be subtracted: 20240201 - 20240131 is 70, not 1.
// Gives 0 when `to` is not after `from`, and the bound ends the loop even for a nonsensical date.
int daysBetween(uint32_t from, uint32_t to) {
    int n = 0;
    while (from < to && n < 100000) {
        from = Market::dayAfter(from, 1);
        ++n;
    }
    return n;
}

// The interest of the principal at a yearly rate ("0.0350") for some days, to the cent.
int64_t interestOf(int64_t principal, const std::string& rate, int days) {
    const double yearly = std::strtod(rate.c_str(), nullptr);
    // Money is counted in thousandths, so dividing by 10, rounding and multiplying by 10 leaves
    // whole cents. For 10,000.00 at 0.0350 over 7 days: 10000000 * 0.035 * 7 / 365 = 6712.3, a
    // tenth is 671.2, rounded 671, giving 6710, which is 6.71.
    return std::llround(static_cast<double>(principal) * yearly * days / 365.0 / 10.0) * 10;
}

// Pays the contract's interest into the account on the day it fell due.
void payInterest(S& s, FundAccount& a, const json& c, int64_t interest, uint32_t day) {
    const RepoProduct* p = productOf(storedText(c, "stock_code"));
    // Interest settled late is dated to the day it fell due, at the fixed closing time; the
    // present time is used just when that day is today.
    s.moveMoneyAt(a, interest, "报价回购利息", storedText(c, "stock_code"), p ? p->name : "", day,
                  day == s.today() ? s.nowTime() : kSettleTime);
}

// Books a business done on a contract in the journal.
void book(S& s, FundAccount& a, const json& c, const char* business, uint32_t day,
          int64_t interest = 0) {
    // The entry copies the contract's cells, so it keeps what held when it was booked. Entries are
    // appended as they are settled: when several contracts catch up over some days, one contract's
    // entries all come before the next one's, so the journal need not be in date order.
    listIn(a, "repo_journal")
        .push_back({{"date", dateText(day)},
                    {"time", timeText(day == s.today() ? s.nowTime() : kSettleTime)},
                    {"serial_no", std::to_string(s.state().nextSerialNo++)},
                    {"entrust_no", storedText(c, "entrust_no")},
                    {"stock_code", storedText(c, "stock_code")},
                    {"stock_account", storedText(c, "stock_account")},
                    {"exchange_type", storedText(c, "exchange_type")},
                    {"business", business},
                    {"entrust_balance", storedNumber(c, "entrust_balance")},
                    {"interest", interest}});
}

// What a contract's renewal may do now: renew ("1") while off, terminate ("3") or change ("2")
// while on; nothing for a product without renewal choice.
std::string canPostpone(const json& c) {
    // The answer is a set of characters, not a number: "32" allows both 3 and 2, and renewal looks
    // for its one character in it. A product whose postponeFlag is 2 may be ordered with renewal
    // on, but gives an empty set here, so that choice can't be changed later.
    const RepoProduct* p = productOf(storedText(c, "stock_code"));
    if (!p || !active(c) || (p->postponeFlag != 1 && p->postponeFlag != 3)) return "";
    return storedText(c, "postpone_flag") == "1" ? "32" : "1";
}

CounterRow contractRow(S& s, const json& c) {
    // A contract can outlast its product in the list; its name and rate are then shown empty.
    const RepoProduct* p = productOf(storedText(c, "stock_code"));
    const bool cancelledOrder = storedText(c, "status") == "cancelled";
    // The flags repeat the tests of the operations, so a row offers what would be accepted:
    // cancel_flag matches cancelOrder, advance_buy_flag matches repurchaseNow, and
    // can_postpone_flag is the very set renewal checks. Change them together. expire_date is the
    // running term's due day while active, and the day of closing afterwards.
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
            {"can_postpone_flag", canPostpone(c)},
            {"expire_date", active(c) ? dateText(dueDay(c)) : storedText(c, "close_date")},
            {"interest", moneyText(storedNumber(c, "interest"))}};
}

// The same names in the same order as the cells of contractRow; a cell added there belongs here
// too. Shared by the contract lists and the history.
const std::vector<const char*> kContractColumns = {
    "init_date",     "entrust_date",     "entrust_no",    "serial_no",       "stock_code",
    "stock_name",    "stock_account",    "exchange_type", "entrust_balance", "expire_year_rate",
    "postpone_flag", "end_date",         "pre_date",      "entrust_type",    "status_name",
    "cancel_flag",   "advance_buy_flag", "appterm_flag",  "prev_status",     "can_postpone_flag",
    "expire_date",   "interest"};

// `keep` is a plain function pointer, so a filter can be a function or a lambda that captures
// nothing. Rows come in the order the contracts were made, and without paging, unlike history and
// journal.
Answer listOf(S& s, R r, FundAccount& a, bool (*keep)(const json&)) {
    std::vector<CounterRow> rows;
    for (const json& c : contracts(a)) {
        if (keep(c)) rows.push_back(contractRow(s, c));
    }
    return s.rows(r, rows, kContractColumns);
}

// Sets the code the program tests and the text the client shows together, so that they can't drift
// apart.
void setStatus(json& c, const char* status, const char* name) {
    c["status"] = status;
    c["status_name"] = name;
}

// Ends a contract on a day: the money it held is free again, with its interest paid.
void close(S& s, FundAccount& a, json& c, const char* status, const char* name,
           const char* business, uint32_t day, int64_t interest) {
    // The principal stayed in the current balance all along and was just frozen, so ending a
    // contract lowers the frozen amount and moves no principal. The contract keeps its
    // entrust_balance, so closing it twice would free the money twice: callers must make sure it
    // is active first.
    a.frozenBalance -= storedNumber(c, "entrust_balance");
    payInterest(s, a, c, interest, day);
    // Adds to what earlier terms paid, so a contract renewed twice shows the interest of all three
    // terms, while the journal entry carries the last term's alone.
    c["interest"] = storedNumber(c, "interest") + interest;
    c["close_date"] = dateText(day);
    setStatus(c, status, name);
    book(s, a, c, business, day, interest);
}

// Brings the contracts to the counter's day: a reserved repurchase whose day came is done at
// the early rate, a term that ran out renews while the renewal holds, else the contract ends
// at the product's rate.
bool settle(S& s, FundAccount& a) {
    const uint32_t today = s.today();
    bool changed = false;
    // Booking and paying inside this loop is fine because the journal is another array; adding a
    // contract here would disturb the loop.
    for (json& c : contracts(a)) {
        const RepoProduct* p = productOf(storedText(c, "stock_code"));
        // Without a product there is no term or rate to settle by, so the contract is left as it
        // is.
        if (!p || !active(c)) continue;
        const int64_t principal = storedNumber(c, "entrust_balance");
        const std::string pre = storedText(c, "pre_date");
        // One pass handles one term, since the account may not have been used for a while. A 7-day
        // contract with renewal on, first looked at on day 20, renews as of day 7 and day 14, then
        // stops because day 21 is still to come.
        while (active(c)) {
            const uint32_t due = dueDay(c);
            // The reservation counts just when its day falls before the running term's end.
            // Reserved for day 9 with a term due on day 7, the contract either ends on day 7 at
            // the full rate or, if renewed, is repurchased on day 9 with 2 days' interest of the
            // new term. This test must stand before the due-day test, or a reservation whose day
            // has passed would be overtaken by a later maturity.
            if (!pre.empty() && dayOf(pre) <= today && dayOf(pre) < due) {
                changed = true;
                // Counted from the start of the running term, as earlier terms were paid at the
                // full rate when they renewed.
                const int held = daysBetween(termStart(c), dayOf(pre));
                close(s, a, c, "repurchased", "已提前购回", "预约购回", dayOf(pre),
                      interestOf(principal, p->preendYearRate, held));
                break;
            }
            // A term due today is settled today, not tomorrow.
            if (due > today) break;
            changed = true;
            // Simple interest on the unchanged principal: at a renewal the interest goes to the
            // account and isn't added to the contract.
            const int64_t interest = interestOf(principal, p->expireYearRate, p->days);
            const std::string end = storedText(c, "end_date");
            // The end must lie strictly after the due day for another term to begin. With a term
            // due on 20240110, an end of 20240110 lets the contract mature and 20240111 renews it
            // for a whole term more.
            if (storedText(c, "postpone_flag") == "1" && (end.empty() || dayOf(end) > due)) {
                payInterest(s, a, c, interest, due);
                c["interest"] = storedNumber(c, "interest") + interest;
                // Moves the due day on for the next pass. Without this the loop would pay the same
                // term again and again.
                c["term_start"] = dateText(due);
                book(s, a, c, "到期续约", due, interest);
                continue;
            }
            close(s, a, c, "matured", "已到期", "到期购回", due, interest);
        }
    }
    // True when any contract was renewed or ended, so that the caller can report the account as
    // changed.
    return changed;
}

// ---- products and orders

Answer products(S& s, R r, C c) {
    (void)c;
    const std::string code = field(r, "stock_code");
    std::vector<CounterRow> rows;
    for (const RepoProduct& p : repoProducts()) {
        // Without a code the request gets the whole list.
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
    // The money is the account's own and doesn't depend on the product, but an unknown code is
    // refused as order would refuse it.
    if (!productOf(field(r, "stock_code")))
        return s.refuse(r, kCounterUnknownSecurity, "报价回购产品不存在");
    return s.row(r, {{"enable_balance", moneyText(c.account->enableBalance())}});
}

bool laterDay(S& s, const std::string& day) {
    // Comparing as text works because isCounterDate has passed the form and both dates are written
    // year first. Today itself is not later.
    return isCounterDate(day) && day != "00000000" && day > dateText(s.today());
}

Answer order(S& s, R r, C c, bool& changed) {
    FundAccount& a = *c.account;
    const RepoProduct* p = productOf(field(r, "stock_code"));
    // The checks run before the first change, so a refused order takes no number, freezes no money
    // and leaves no contract.
    if (!p) return s.refuse(r, kCounterUnknownSecurity, "报价回购产品不存在");
    // The initial trade is the exchange's: in its hours.
    if (auto closed = refuseAfterClose(s, r, p->exchangeType, p->code)) return *closed;
    // The client must name the product's own exchange and one of this account's shareholder
    // accounts there.
    if (field(r, "exchange_type") != p->exchangeType ||
        !a.shareholder(p->exchangeType, field(r, "stock_account")))
        return s.refuse(r, kCounterNotYourAccount, "股东账号不正确");
    auto amount = parseCashAmount(field(r, "entrust_balance"));
    // An amount that can't be parsed is caught first, so the later parts may read it. With a
    // lowest amount of 5,000 and a unit of 1,000, 4,000 and 5,500 are refused and 6,000 passes.
    if (!amount || *amount < p->lowBalance || *amount % p->buyUnit != 0)
        return s.refuse(r, kCounterBadAmount,
                        "回购金额须不低于" + moneyText(p->lowBalance) + "元且为" +
                            moneyText(p->buyUnit) + "元的整数倍");
    if (*amount > a.enableBalance()) return s.refuse(r, kCounterNotEnoughMoney, "可用资金不足");
    const std::string postpone = field(r, "postpone_flag");
    // The flag has to be sent: an empty one is refused, not taken as "0".
    if (postpone != "0" && postpone != "1")
        return s.refuse(r, kCounterBadRequest, "续约标志不正确");
    if (postpone == "1" && p->postponeFlag == 0)
        return s.refuse(r, kCounterBadRequest, "该产品不可续约");
    const std::string end = field(r, "end_date");
    // Checked even with renewal off, although the end is then stored as empty.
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
    // May move the array's elements, so a pointer from contractBy must not be kept across it.
    contracts(a).push_back(contract);
    // The counterpart of the release in close, which takes back the contract's entrust_balance.
    // The two amounts must stay equal, or money would remain frozen for good.
    a.frozenBalance += *amount;
    book(s, a, contract, "初始交易", s.today());
    changed = true;
    return s.row(r, {{"entrust_no", entrustNo}});
}

// The contract a row operation names: by serial number, else by order number.
json* namedContract(S& s, R r, FundAccount& a, Answer* refusal) {
    // The order number is tried when the serial number finds nothing. A serial number that finds
    // an ended contract is refused and not looked up further. `refusal` is filled just when null
    // is returned.
    json* c = contractBy(a, "serial_no", field(r, "serial_no"));
    if (!c) c = contractBy(a, "entrust_no", field(r, "entrust_no"));
    if (!c || !active(*c)) {
        *refusal = s.refuse(r, kCounterUnknownOrder, "回购合约不存在或已终止");
        return nullptr;
    }
    return c;
}

Answer cancelOrder(S& s, R r, C c, bool& changed) {
    FundAccount& a = *c.account;
    Answer refusal;
    json* contract = namedContract(s, r, a, &refusal);
    if (!contract) return refusal;
    if (storedText(*contract, "entrust_date") != dateText(s.today()))
        return s.refuse(r, kCounterNotCancellable, "只能撤销当日委托");
    // Zero interest: a contract undone on its first day has earned nothing, and its money is
    // freed.
    close(s, a, *contract, "cancelled", "已撤单", "撤单", s.today(), 0);
    changed = true;
    // The cancellation is an order of its own and gets a new number, so the answer doesn't repeat
    // the contract's.
    return s.row(r, {{"entrust_no", std::to_string(s.state().nextEntrustNo++)}});
}

Answer repurchaseNow(S& s, R r, C c, bool& changed) {
    FundAccount& a = *c.account;
    Answer refusal;
    json* contract = namedContract(s, r, a, &refusal);
    if (!contract) return refusal;
    // A reservation has to be withdrawn through reserve before the contract can be repurchased at
    // once.
    if (!storedText(*contract, "pre_date").empty())
        return s.refuse(r, kCounterBadRequest, "该合约已预约提前购回");
    const RepoProduct* p = productOf(storedText(*contract, "stock_code"));
    // Settling has already run for this request, so the term start is up to date. Bought back on
    // the order day, the days are 0 and so is the interest. After 3 days, 10,000.00 at 0.0100
    // earns 821.9 thousandths, rounded to 0.82.
    const int held = daysBetween(termStart(*contract), s.today());
    close(s, a, *contract, "repurchased", "已提前购回", "提前购回", s.today(),
          p ? interestOf(storedNumber(*contract, "entrust_balance"), p->preendYearRate, held) : 0);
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
    // Type "0" makes a reservation and "1" withdraws it. Neither moves money: the contract stays
    // active and frozen until settle reaches the reserved day.
    if (type == "0") {
        if (!storedText(*contract, "pre_date").empty())
            return s.refuse(r, kCounterBadRequest, "该合约已预约提前购回");
        const RepoProduct* p = productOf(storedText(*contract, "stock_code"));
        std::string day = field(r, "pre_date");
        // A product with apptermDateFlag wants the client to choose the day, so a missing one is
        // refused here.
        if (p && p->apptermDateFlag && !laterDay(s, day))
            return s.refuse(r, kCounterBadRequest, "请选择预约购回日期");
        // For the other products a missing day means the next one; a day that was sent still has
        // to pass the check below.
        if (day.empty()) day = dateText(Market::dayAfter(s.today(), 1));
        if (!laterDay(s, day)) return s.refuse(r, kCounterBadRequest, "预约购回日期不正确");
        (*contract)["pre_date"] = day;
        book(s, a, *contract, "预约提前购回", s.today());
    } else if (type == "1") {
        if (storedText(*contract, "pre_date").empty())
            return s.refuse(r, kCounterBadRequest, "该合约没有预约");
        (*contract)["pre_date"] = "";
        book(s, a, *contract, "撤销预约", s.today());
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
    // Worked out from the contract as it stands now, not from the row the client last saw, which
    // may be out of date.
    const std::string allowed = canPostpone(*contract);
    const std::string type = field(r, "qrp_change_type");
    const std::string end = field(r, "end_date");
    // Translates the request's type into the character canPostpone uses: 0 to "1" (renew), 1 to
    // "3" (terminate), 2 to "2" (change). With renewal on the set is "32", so types 1 and 2 pass
    // and type 0 is refused.
    const char* need = type == "0" ? "1" : type == "1" ? "3" : type == "2" ? "2" : nullptr;
    if (!need) return s.refuse(r, kCounterBadRequest, "续约变更类型不正确");
    // An empty set contains none of them, so products without the choice are refused here as well.
    if (allowed.find(need) == std::string::npos)
        return s.refuse(r, kCounterBadRequest, "该合约不能进行此操作");
    // A second check that the request means this contract, as the number alone found it.
    if (field(r, "entrust_date") != storedText(*contract, "entrust_date"))
        return s.refuse(r, kCounterBadRequest, "委托日期不正确: " + field(r, "entrust_date"));
    if (type == "1") {
        (*contract)["postpone_flag"] = "0";
        (*contract)["end_date"] = "";
        // Ending the renewal doesn't end the contract: it runs to its due day and matures there.
        book(s, a, *contract, "终止续约", s.today());
    } else {
        // Switching renewal on and changing its end share this branch. The end has to be after
        // today, but may fall inside the running term; the contract then still runs that term out
        // and matures.
        if (!end.empty() && !laterDay(s, end))
            return s.refuse(r, kCounterBadRequest, "结束日期不正确");
        (*contract)["postpone_flag"] = "1";
        (*contract)["end_date"] = end.empty() ? kForever : end;
        book(s, a, *contract, "续约变更", s.today());
    }
    changed = true;
    return s.row(r, {});
}

// The products with their rates and terms, as a table to read (7707).
Answer productRates(S& s, R r, C) {
    std::vector<CounterRow> rows;
    for (const RepoProduct& p : repoProducts()) {
        rows.push_back({{"stock_code", p.code},
                        {"stock_name", p.name},
                        {"bond_term", std::to_string(p.days)},
                        {"expire_year_rate", p.expireYearRate},
                        {"preend_year_rate", p.preendYearRate},
                        {"low_balance", moneyText(p.lowBalance)},
                        {"buy_unit", moneyText(p.buyUnit)},
                        {"postpone_name", p.postponeFlag == 0 ? "不可续约" : "可续约"}});
    }
    return s.rows(r, rows);
}

// The contracts ordered in the date range, as they stand now (7750).
Answer history(S& s, R r, C c) {
    std::vector<CounterRow> rows;
    for (const json& contract : contracts(*c.account)) {
        // Goes by the order date, so a contract renewed or closed within the range but ordered
        // before it is not listed.
        if (inRequestDateRange(r, dayOf(storedText(contract, "entrust_date"))))
            rows.push_back(contractRow(s, contract));
    }
    // Paged after filtering, so that a page counts matching contracts.
    return s.rows(r, counterPage(r, std::move(rows)), kContractColumns);
}

// The businesses done on the contracts in the date range (7722).
Answer journal(S& s, R r, C c) {
    std::vector<CounterRow> rows;
    for (const json& e : listIn(*c.account, "repo_journal")) {
        // The date is the day the business took effect: a renewal that fell due on the 5th and was
        // settled on the 8th is found under the 5th.
        if (!inRequestDateRange(r, dayOf(storedText(e, "date")))) continue;
        const RepoProduct* p = productOf(storedText(e, "stock_code"));
        rows.push_back({{"init_date", storedText(e, "date")},
                        {"business_time", storedText(e, "time")},
                        {"serial_no", storedText(e, "serial_no")},
                        {"entrust_no", storedText(e, "entrust_no")},
                        {"stock_code", storedText(e, "stock_code")},
                        {"stock_name", p ? p->name : ""},
                        {"stock_account", storedText(e, "stock_account")},
                        {"exchange_type", storedText(e, "exchange_type")},
                        {"business_name", storedText(e, "business")},
                        {"entrust_balance", moneyText(storedNumber(e, "entrust_balance"))},
                        {"interest", moneyText(storedNumber(e, "interest"))},
                        {"position_str", storedText(e, "serial_no")}});
    }
    return s.rows(r, counterPage(r, std::move(rows)),
                  {"init_date", "business_time", "serial_no", "entrust_no", "stock_code",
                   "stock_name", "stock_account", "exchange_type", "business_name",
                   "entrust_balance", "interest", "position_str"});
}

// Every function first brings the contracts to the counter's day.
CounterFunctionBody settled(CounterFunctionBody body) {
    return [body = std::move(body)](S& s, R r, C c, bool& changed) {
        // Runs before the body, so that no list shows and no operation acts on a contract that
        // should have ended. The flag is raised even if the body is a plain query or refuses,
        // since the account has changed all the same.
        if (c.account && settle(s, *c.account)) changed = true;
        return body(s, r, c, changed);
    };
}

std::vector<CounterFunction> functions() {
    // Makes a counter function out of a filter over the contracts; the pointer is captured by
    // value, so it outlives this call.
    auto list = [](bool (*keep)(const json&)) {
        return [keep](S& s, R r, C c, bool&) { return listOf(s, r, *c.account, keep); };
    };
    std::vector<CounterFunction> table = {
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
        {7707, anyCounterColumns(), counterQuery(productRates), "报价回购产品利率"},
        {7720, anyCounterColumns(), list([](const json&) { return true; }), "报价回购委托"},
        {7721, anyCounterColumns(), list(active), "报价回购未到期"},
        {7722, anyCounterColumns(), counterQuery(journal), "报价回购流水"},
        {7727, anyCounterColumns(), list([](const json& c) { return !canPostpone(c).empty(); }),
         "报价回购续约"},
        {7750, anyCounterColumns(), counterQuery(history), "报价回购历史"},
        {28351, anyCounterColumns(),
         list([](const json& c) { return active(c) && storedText(c, "pre_date").empty(); }),
         "报价回购可预约"},
        {28352, anyCounterColumns(),
         list([](const json& c) { return active(c) && !storedText(c, "pre_date").empty(); }),
         "报价回购预约"},
    };
    // Wrapping the whole table at once means a function added above is settled first without
    // further care.
    for (CounterFunction& f : table) f.body = settled(std::move(f.body));
    return table;
}

}  // namespace

// Built once and handed out by reference; productOf's pointers rely on it staying unchanged. The
// term in days must be above 0, or a renewing contract's due day would not move on and settle
// would not finish.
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

// Taken from the same table as the registration, so the numbers listed and the numbers answered
// can't differ.
std::vector<int32_t> quotedRepoFunctionIds() {
    return counterFunctionIds(functions());
}

// Registers the table for the stock counter alone.
void registerQuotedRepo(HandlerRegistry& registry, Service service) {
    registerCounterFunctions(registry, std::move(service), kStockCounter, functions());
}

}  // namespace sim
