// The cash-management product of the stock counter: one agreement per fund account at most,
// whose retained amount stays in the account while the rest of the idle cash is held as product
// shares, and the scheduled withdrawals booked against it. Every answer reads the same state, so
// that the retained amount a page sets is the one the agreement, the reserved-funds query and the
// contract table show. Every business done is kept in the history (28414).
#include "sim/handlers/cash.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/fixture/Market.h"
#include "sim/handlers/fundinfo.h"
#include "sim/server/Handlers.h"

namespace sim {

namespace {

using Service = std::shared_ptr<CounterService>;
using nlohmann::json;
using S = CounterService;
using R = const Request&;
using C = Caller&;

// Stands for "no end date". It is not a calendar day, so isCounterDate accepts it by a separate
// test and checkBooking has to turn it away by name.
constexpr const char* kLongTerm = "00000000";
// How many days ahead a withdrawal can be booked.
constexpr int kBookableDays = 5;

// The product's whole state hangs under this one object: "contract", "retained", "reserved",
// "history" and the modify stamps. A missing or non-object value is replaced by an empty object,
// so even a query may add the key to the account. The reference points into a.extra and must not
// outlive it.
json& cashState(FundAccount& a) {
    if (!a.extra.contains("cash") || !a.extra["cash"].is_object()) a.extra["cash"] = json::object();
    return a.extra["cash"];
}

// The pointer is into the static list of cashProducts, so it stays valid after the call. Callers
// must handle nullptr, since a stored code may be empty or absent from the catalogue.
const CashProduct* productOf(const std::string& code) {
    for (const CashProduct& p : cashProducts()) {
        if (code == p.code) return &p;
    }
    return nullptr;
}

// Null means that no agreement is signed. Otherwise the pointer leads into the account's own JSON:
// writing through it changes the agreement, and erasing "contract" leaves it dangling. Adding
// other keys beside it, as record does with "history", does not move it.
json* contractOf(FundAccount& a) {
    json& cash = cashState(a);
    if (!cash.contains("contract") || !cash["contract"].is_object()) return nullptr;
    return &cash["contract"];
}

// The amount is kept beside the agreement, not inside it. It can therefore be set before anything
// is signed, and it remains after cancel erases the agreement.
int64_t retained(FundAccount& a) {
    return storedNumber(cashState(a), "retained");
}

const ShareholderAccount* shanghaiAccount(const FundAccount& a) {
    return a.shareholder("1");
}

// Joins three sources: the stored agreement, the catalogue for the names, and the account for the
// holder, the retained amount and the transaction account, which is "T" put before the fund
// account number. A product or holder that is not found gives blank text instead of failing the
// row.
CounterRow contractRow(FundAccount& a, const json& c) {
    const CashProduct* p = productOf(storedText(c, "fund_code"));
    const ShareholderAccount* holder = shanghaiAccount(a);
    return {{"fund_company", storedText(c, "fund_company")},
            {"company_name", p ? p->companyName : ""},
            {"fund_code", storedText(c, "fund_code")},
            {"fund_name", p ? p->name : ""},
            {"stock_account", holder ? holder->stockAccount : ""},
            {"trans_account", "T" + a.fundAccount},
            {"ofcash_status", storedText(c, "ofcash_status")},
            {"ofcash_balance", moneyText(retained(a))},
            {"current_share", moneyText(storedNumber(c, "shares"))},
            {"expiry_date", storedText(c, "expiry_date")},
            {"pause_expiry_date", storedText(c, "pause_expiry_date")}};
}

// Same names in the same order as contractRow builds them; a column added to one belongs in the
// other.
const std::vector<const char*> kContractColumns = {
    "fund_company",  "company_name",  "fund_code",        "fund_name",
    "stock_account", "trans_account", "ofcash_status",    "ofcash_balance",
    "current_share", "expiry_date",   "pause_expiry_date"};

// The product the request names must be the agreement's; its company, when sent, too.
json* namedContract(S& s, R r, FundAccount& a, Answer* refusal) {
    // On success the answer points at the stored agreement, so callers edit it in place. On
    // nullptr the refusal has been filled in and is what the caller must return.
    json* c = contractOf(a);
    if (!c) {
        *refusal = s.refuse(r, kCounterNoRight, "尚未签约现金理财产品");
        return nullptr;
    }
    const std::string code = field(r, "fund_code");
    const std::string company = field(r, "fund_company");
    // The product code must always match, so an empty one is refused here, while an empty company
    // is simply not compared.
    if (code != storedText(*c, "fund_code") ||
        (!company.empty() && company != storedText(*c, "fund_company"))) {
        *refusal = s.refuse(r, kCounterBadRequest, "产品代码与签约产品不符");
        return nullptr;
    }
    return c;
}

// Keeps a business in the history of the product under the next serial number, which it answers
// and its money moves under.
int64_t record(S& s, FundAccount& a, const std::string& code, const char* business,
               int64_t amount) {
    // Indexing creates a null entry the first time, which the next line turns into an array before
    // anything is appended.
    json& list = cashState(a)["history"];
    if (!list.is_array()) list = json::array();
    // The number comes from the counter's shared state, not from the account, so the serials
    // within one account's history can have gaps.
    const int64_t serial = s.state().nextSerialNo++;
    // Date, time and amount are stored as raw numbers; the history query turns them into text when
    // it reads them back.
    list.push_back({{"date", s.today()},
                    {"time", s.nowTime()},
                    {"serial_no", serial},
                    {"fund_code", code},
                    {"business", business},
                    {"amount", amount}});
    return serial;
}

// Called when the agreement is signed or changed and when the retained amount is set. Redemptions,
// cancellation and bookings leave the stamp alone, so it dates the terms and not the latest
// business.
void stampModified(S& s, FundAccount& a) {
    json& cash = cashState(a);
    cash["modify_date"] = dateText(s.today());
    cash["modify_time"] = timeText(s.nowTime());
}

// ---- the catalogue and the agreement

Answer catalogue(S& s, R r, C c) {
    // The cash pages ask for the whole list by type ("b"; the menu's product list "m"); any
    // other asker gets the fund details.
    const std::string type = field(r, "ofund_type");
    // Type "b" always goes on to the whole list, and "m" only without a fund code. Type "m" with
    // code 970001 therefore enters this branch and gets that one product.
    if (type != "b" && (type != "m" || !field(r, "fund_code").empty())) {
        const std::string code = field(r, "fund_code");
        const CashProduct* p = productOf(code);
        // The same function number also serves ordinary funds, so a code outside this catalogue is
        // passed on instead of refused.
        if (!p) return fundQuoteInfo(s, r, c);
        return s.row(r, {{"fund_code", p->code},
                         {"fund_name", p->name},
                         {"fund_company", p->company},
                         {"status_name", p->status}});
    }
    std::vector<CounterRow> rows;
    for (const CashProduct& p : cashProducts()) {
        rows.push_back({{"fund_code", p.code},
                        {"fund_name", p.name},
                        {"fund_company", p.company},
                        {"status_name", p.status}});
    }
    return s.rows(r, rows);
}

// Having no agreement is a normal result here: the answer has no rows and is not a refusal, unlike
// the functions that go through namedContract.
Answer agreements(S& s, R r, C c) {
    std::vector<CounterRow> rows;
    if (json* contract = contractOf(*c.account)) rows.push_back(contractRow(*c.account, *contract));
    return s.rows(r, rows, kContractColumns);
}

// Empty text is not a valid status. Signing therefore needs one, while change tests for empty
// first and takes it to mean "leave as it is".
bool validStatus(const std::string& status) {
    return status == "0" || status == "1";
}

// Every check comes before the first write, so a refused signing leaves the account and its money
// untouched. After that the retained amount, the agreement, the history entry and the cash
// movement follow from the same two figures, the amount retained and the amount swept.
Answer sign(S& s, R r, C c, bool& changed) {
    FundAccount& a = *c.account;
    if (contractOf(a)) return s.refuse(r, kCounterBadRequest, "已签约现金理财产品");
    const CashProduct* p = productOf(field(r, "fund_code"));
    if (!p) return s.refuse(r, kCounterUnknownSecurity, "基金代码表记录不存在");
    if (field(r, "fund_company") != p->company)
        return s.refuse(r, kCounterBadRequest, "基金公司与产品不符");
    auto amount = parseCashAmount(field(r, "ofcash_balance"));
    if (!amount) return s.refuse(r, kCounterBadAmount, "保留金额格式不正确");
    const std::string status = field(r, "ofcash_status");
    if (!validStatus(status)) return s.refuse(r, kCounterBadRequest, "产品状态不正确");
    json& cash = cashState(a);
    cash["retained"] = *amount;
    // The product takes the idle cash beyond what is retained.
    const int64_t swept = std::max(a.enableBalance() - *amount, int64_t{0});
    // With 5000 available and 2000 retained, the agreement starts with 3000 in shares. With 2000
    // available and 5000 retained the difference is negative and is held at 0, so the agreement is
    // still made, with no shares.
    cash["contract"] = {{"fund_code", p->code},           {"fund_company", p->company},
                        {"ofcash_status", status},        {"expiry_date", kLongTerm},
                        {"pause_expiry_date", kLongTerm}, {"shares", swept}};
    const int64_t serial = record(s, a, p->code, "签约", swept);
    // The cash leaves under the serial of the history entry, which ties the two together. The sign
    // is negative because the account pays; cancel and redeem pass a positive amount for money
    // coming back.
    s.moveMoneyUnder(a, serial, -swept, "现金理财签约", p->code, p->name);
    stampModified(s, a);
    changed = true;
    return s.row(r, {{"serial_no", std::to_string(serial)}});
}

// Looks for the column itself and not for a value, so a column sent empty counts as sent. For a
// date this means that empty text is refused as no date instead of being taken for "unchanged".
bool sends(R r, const char* column) {
    return r.table && r.table->findColumn(column) >= 0;
}

// A date column of a change, when sent, kept in the counter's form ("yyyyMMdd" or the long-term
// mark); false when a date sent is no date. A column not sent leaves its date as it was.
bool takeDate(R r, const char* column, json& contract, std::string* bad) {
    if (!sends(r, column)) return true;
    // Both "2024-03-05" and "20240305" are stored as "20240305", and the long-term mark passes
    // through unchanged.
    const auto date = counterDay(field(r, column));
    if (!date) {
        *bad = column;
        return false;
    }
    contract[column] = *date;
    return true;
}

// Validates everything on a copy and then stores it in one step. Only the terms and the retained
// amount change: no cash moves and the shares are not worked out again, even when the new amount
// differs from the old one.
Answer change(S& s, R r, C c, bool& changed) {
    FundAccount& a = *c.account;
    Answer refusal;
    json* contract = namedContract(s, r, a, &refusal);
    if (!contract) return refusal;
    // A copy, because the status may already be written when a date or the amount turns out to be
    // wrong; a refusal then drops the copy and the stored agreement keeps its old terms.
    json updated = *contract;
    const std::string status = field(r, "ofcash_status");
    if (!status.empty()) {
        if (!validStatus(status)) return s.refuse(r, kCounterBadRequest, "产品状态不正确");
        updated["ofcash_status"] = status;
    }
    // The agreement's end (expiry_date) and the pause's end (pause_expiry_date) change only when
    // sent: a pause without a date leaves the agreement's end where it was.
    std::string bad;
    if (!takeDate(r, "expiry_date", updated, &bad) ||
        !takeDate(r, "pause_expiry_date", updated, &bad))
        return s.refuse(r, kCounterBadRequest, "日期格式不正确(" + bad + ")");
    // Stays empty when the column was not sent, which is different from an amount of 0: zero is
    // valid and replaces the retained amount.
    std::optional<int64_t> amount;
    if (sends(r, "ofcash_balance")) {
        amount = parseCashAmount(field(r, "ofcash_balance"));
        if (!amount) return s.refuse(r, kCounterBadAmount, "保留金额格式不正确");
    }
    *contract = updated;
    // Must come before the history entry, which falls back to the retained amount when none was
    // sent, so that either way it records the figure now in force.
    if (amount) cashState(a)["retained"] = *amount;
    stampModified(s, a);
    const int64_t serial =
        record(s, a, storedText(*contract, "fund_code"), "协议修改", amount.value_or(retained(a)));
    // Set only once the state has been written; each refusal above returns before reaching it.
    changed = true;
    return s.row(r, {{"serial_no", std::to_string(serial)}});
}

Answer cancel(S& s, R r, C c, bool& changed) {
    FundAccount& a = *c.account;
    Answer refusal;
    json* contract = namedContract(s, r, a, &refusal);
    if (!contract) return refusal;
    // The shares go back to cash.
    const int64_t shares = storedNumber(*contract, "shares");
    // The product code is read out of the agreement here and for the cash movement, so both must
    // come before the erase below, after which contract points at nothing.
    const int64_t serial = record(s, a, storedText(*contract, "fund_code"), "解约", shares);
    s.moveMoneyUnder(a, serial, shares, "现金理财解约", storedText(*contract, "fund_code"));
    cashState(a).erase("contract");
    // The bookings belong to the agreement and go with it. The history and the retained amount are
    // kept.
    cashState(a).erase("reserved");
    changed = true;
    return s.row(r, {{"serial_no", std::to_string(serial)}});
}

// Both columns carry the full share balance. Booked withdrawals are not deducted from it.
Answer redeemable(S& s, R r, C c) {
    Answer refusal;
    json* contract = namedContract(s, r, *c.account, &refusal);
    if (!contract) return refusal;
    const std::string shares = moneyText(storedNumber(*contract, "shares"));
    return s.row(r, {{"enable_amount", shares}, {"enable_sell", shares}});
}

Answer redeem(S& s, R r, C c, bool& changed) {
    FundAccount& a = *c.account;
    Answer refusal;
    json* contract = namedContract(s, r, a, &refusal);
    if (!contract) return refusal;
    auto amount = parseCashAmount(field(r, "entrust_amount"));
    // parseCashAmount accepts zero, so functions that need a real quantity have to exclude it
    // themselves.
    if (!amount || *amount == 0) return s.refuse(r, kCounterBadAmount, "赎回数量不正确");
    const int64_t shares = storedNumber(*contract, "shares");
    // Keeps the share balance from going below zero. Redeeming exactly all shares is allowed and
    // leaves the agreement in place with 0 shares.
    if (*amount > shares) return s.refuse(r, kCounterNotEnoughShares, "可赎回数量不足");
    (*contract)["shares"] = shares - *amount;
    // With 3000 shares and 1000 redeemed, the agreement keeps 2000 and 1000 returns to cash under
    // this serial. The customer is answered with a different number, taken from the order
    // sequence.
    const int64_t serial = record(s, a, storedText(*contract, "fund_code"), "赎回", *amount);
    s.moveMoneyUnder(a, serial, *amount, "现金理财赎回", storedText(*contract, "fund_code"));
    changed = true;
    return s.row(r, {{"entrust_no", std::to_string(s.state().nextEntrustNo++)}});
}

// The retained amount alone (the reserved-funds page), or with the product and its end date.
Answer setRetained(S& s, R r, C c, bool& changed) {
    // Works with or without an agreement. Only the stored figure changes: nothing is swept into or
    // out of the product here.
    FundAccount& a = *c.account;
    auto amount = parseCashAmount(field(r, "ofcash_balance"));
    if (!amount) return s.refuse(r, kCounterBadAmount, "保留金额格式不正确");
    json* contract = contractOf(a);
    // Naming a product makes the request strict: it must match the agreement, and only then is an
    // end date looked at. Without a fund code, an expiry_date that is sent has no effect.
    const bool named = !field(r, "fund_code").empty();
    if (named) {
        Answer refusal;
        contract = namedContract(s, r, a, &refusal);
        if (!contract) return refusal;
        json updated = *contract;
        std::string bad;
        if (!takeDate(r, "expiry_date", updated, &bad))
            return s.refuse(r, kCounterBadRequest, "日期格式不正确(" + bad + ")");
        *contract = updated;
    }
    cashState(a)["retained"] = *amount;
    stampModified(s, a);
    // The history entry carries the agreement's product even if the request did not name it, and
    // an empty code if nothing is signed. The serial is not returned to the customer.
    record(s, a, contract ? storedText(*contract, "fund_code") : "", "保留额度设置", *amount);
    changed = true;
    return s.row(r, {});
}

// Needs no agreement, since the retained amount and its stamp are stored beside it.
Answer retainedQuery(S& s, R r, C c) {
    FundAccount& a = *c.account;
    json& cash = cashState(a);
    return s.row(r, {{"client_id", a.fundAccount},
                     {"money_type", a.moneyType},
                     {"ofcash_balance", moneyText(retained(a))},
                     {"modify_date", storedText(cash, "modify_date")},
                     {"modify_time", storedText(cash, "modify_time")}});
}

// ---- scheduled withdrawals

std::vector<std::string> bookableDates(S& s, FundAccount& a) {
    // Today is never offered: the count starts at 1 and ends at kBookableDays. The dates query and
    // the check in book both use this list, so a page offers the same days that a booking accepts.
    std::vector<std::string> out;
    const uint32_t today = s.today();
    for (int n = 1; n <= kBookableDays; ++n) out.push_back(dateText(Market::dayAfter(today, n)));
    (void)a;
    return out;
}

// The booked withdrawal of a product and day ("yyyyMMdd" only), or the end.
json::iterator booking(FundAccount& a, const std::string& code, const std::string& day) {
    // A missing or malformed list becomes an empty array, so the end returned belongs to a real
    // list. The iterator holds only until "reserved" is next added to or erased from.
    json& list = cashState(a)["reserved"];
    if (!list.is_array()) list = json::array();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (storedText(*it, "stock_code") == code && storedText(*it, "valid_date") == day)
            return it;
    }
    return list.end();
}

// The checks a booking, change or cancel share: the agreement's product and a day, written with
// or without hyphens; the day in the counter's own form ("yyyyMMdd"), none with the refusal.
std::optional<std::string> checkBooking(S& s, R r, FundAccount& a, Answer* refusal) {
    // Checks the agreement, then the product, then the form of the day. It does not test whether
    // the day can still be booked; only book does that.
    json* contract = contractOf(a);
    if (!contract) {
        *refusal = s.refuse(r, kCounterNoRight, "尚未签约现金理财产品");
        return std::nullopt;
    }
    if (field(r, "stock_code") != storedText(*contract, "fund_code")) {
        *refusal = s.refuse(r, kCounterBadRequest, "产品代码与签约产品不符");
        return std::nullopt;
    }
    const auto day = counterDay(field(r, "valid_date"));
    // counterDay accepts the long-term mark, which is right for an agreement's end but names no
    // day on which money could be withdrawn.
    if (!day || *day == kLongTerm) {
        *refusal = s.refuse(r, kCounterBadRequest, "取款日期格式不正确: " + field(r, "valid_date"));
        return std::nullopt;
    }
    return day;
}

Answer withdrawals(S& s, R r, C c) {
    FundAccount& a = *c.account;
    std::vector<CounterRow> rows;
    json& list = cashState(a)["reserved"];
    if (list.is_array()) {
        for (const json& b : list) {
            // The list writes its days with hyphens, as this counter's list always has.
            const std::string day = storedText(b, "valid_date");
            // "20240305" is written as "2024-03-05". The cuts rely on eight characters, which
            // holds because book stores only days that checkBooking has normalised.
            rows.push_back(
                {{"stock_code", storedText(b, "stock_code")},
                 {"valid_date", day.substr(0, 4) + "-" + day.substr(4, 2) + "-" + day.substr(6)},
                 {"reserve_balance", moneyText(storedNumber(b, "reserve_balance"))},
                 {"init_date", storedText(b, "init_date")}});
        }
    }
    return s.rows(r, rows, {"stock_code", "valid_date", "reserve_balance", "init_date"});
}

// Only registers the withdrawal: no shares are redeemed and no cash moves, and the amount is not
// compared with the shares held.
Answer book(S& s, R r, C c, bool& changed) {
    FundAccount& a = *c.account;
    Answer refusal;
    const auto checked = checkBooking(s, r, a, &refusal);
    if (!checked) return refusal;
    const std::string day = *checked;
    // The texts can be compared directly because both sides are in the "yyyyMMdd" form, however
    // the request wrote its day.
    const auto dates = bookableDates(s, a);
    if (std::find(dates.begin(), dates.end(), day) == dates.end())
        return s.refuse(r, kCounterBadRequest, "该日期不可预约取款");
    auto amount = parseCashAmount(field(r, "reserve_balance"));
    if (!amount || *amount == 0) return s.refuse(r, kCounterBadAmount, "预约金额不正确");
    if (booking(a, field(r, "stock_code"), day) != cashState(a)["reserved"].end())
        return s.refuse(r, kCounterBadRequest, "该日期已有预约取款");
    cashState(a)["reserved"].push_back({{"stock_code", field(r, "stock_code")},
                                        {"valid_date", day},
                                        {"reserve_balance", *amount},
                                        {"init_date", dateText(s.today())}});
    const int64_t serial = record(s, a, field(r, "stock_code"), "预约取款登记", *amount);
    changed = true;
    return s.row(r, {{"serial_no", std::to_string(serial)}});
}

// The booked withdrawal a change or a cancel names (stock_code, valid_date), or none with the
// refusal.
std::optional<json::iterator> namedBooking(S& s, R r, FundAccount& a, Answer* refusal) {
    const auto day = checkBooking(s, r, a, refusal);
    if (!day) return std::nullopt;
    // The search runs before the comparison below, so by then the list is an array and both
    // iterators belong to it.
    auto it = booking(a, field(r, "stock_code"), *day);
    if (it == cashState(a)["reserved"].end()) {
        *refusal = s.refuse(r, kCounterUnknownOrder, "预约取款记录不存在");
        return std::nullopt;
    }
    return it;
}

// Only the amount can change, since the product and day are what identify the booking. Moving it
// to another day takes a cancel and a new booking. The bookable days are not checked again here.
Answer changeBooking(S& s, R r, C c, bool& changed) {
    Answer refusal;
    auto it = namedBooking(s, r, *c.account, &refusal);
    if (!it) return refusal;
    auto amount = parseCashAmount(field(r, "reserve_balance"));
    if (!amount || *amount == 0) return s.refuse(r, kCounterBadAmount, "预约金额不正确");
    (**it)["reserve_balance"] = *amount;
    record(s, *c.account, field(r, "stock_code"), "预约取款修改", *amount);
    changed = true;
    return s.row(r, {});
}

Answer cancelBooking(S& s, R r, C c, bool& changed) {
    Answer refusal;
    auto it = namedBooking(s, r, *c.account, &refusal);
    if (!it) return refusal;
    // Read before the erase, which invalidates the iterator, so that the history can still record
    // the amount cancelled.
    const int64_t amount = storedNumber(**it, "reserve_balance");
    cashState(*c.account)["reserved"].erase(*it);
    record(s, *c.account, field(r, "stock_code"), "预约取款撤销", amount);
    changed = true;
    return s.row(r, {});
}

// A different product, or no agreement, gives an empty list of days and not a refusal.
Answer dates(S& s, R r, C c) {
    FundAccount& a = *c.account;
    json* contract = contractOf(a);
    std::vector<CounterRow> rows;
    if (contract && field(r, "stock_code") == storedText(*contract, "fund_code")) {
        for (const std::string& day : bookableDates(s, a)) rows.push_back({{"valid_date", day}});
    }
    return s.rows(r, rows, {"valid_date"});
}

// The businesses of the date range, the day first.
Answer history(S& s, R r, C c) {
    std::vector<CounterRow> rows;
    const json& list = cashState(*c.account)["history"];
    // When no business has been recorded the entry is null, and an empty array is walked instead.
    // The conditional yields a temporary, which the loop keeps alive until it ends.
    for (const json& e : list.is_array() ? list : json::array()) {
        const auto date = static_cast<uint32_t>(storedNumber(e, "date"));
        if (!inRequestDateRange(r, date)) continue;
        // May be null, for instance for a retained amount set before any agreement, whose entry
        // has an empty code; the name is then blank.
        const CashProduct* p = productOf(storedText(e, "fund_code"));
        rows.push_back({{"init_date", dateText(date)},
                        {"business_time", timeText(static_cast<int32_t>(storedNumber(e, "time")))},
                        {"serial_no", std::to_string(storedNumber(e, "serial_no"))},
                        {"fund_code", storedText(e, "fund_code")},
                        {"fund_name", p ? p->name : ""},
                        {"business_name", storedText(e, "business")},
                        {"business_balance", moneyText(storedNumber(e, "amount"))},
                        {"position_str", std::to_string(storedNumber(e, "serial_no"))}});
    }
    // The rows are filtered by date first and paged afterwards, so the pages count only businesses
    // inside the range. Each row's position_str repeats its serial number.
    return s.rows(r, counterPage(r, std::move(rows)),
                  {"init_date", "business_time", "serial_no", "fund_code", "fund_name",
                   "business_name", "business_balance", "position_str"});
}

// The one table from which both the id list and the registration are drawn, so a new function
// needs an entry only here. Handlers that write take the changed flag and are entered directly;
// those that only answer lack it and are wrapped in counterQuery.
std::vector<CounterFunction> functions() {
    return {
        {7413, anyCounterColumns(), counterQuery(catalogue), "现金理财产品"},
        {7470, anyCounterColumns(), counterQuery(agreements), "现金理财协议"},
        {7475,
         counterColumns({"fund_company", "fund_code", "ofcash_balance", "ofcash_status"},
                        {"fund_company", "fund_code", "ofcash_balance", "ofcash_status"}),
         sign, "现金理财签约"},
        {7471,
         counterColumns({"fund_code", "fund_company", "stock_account", "trans_account",
                         "ofcash_balance", "ofcash_status", "expiry_date", "pause_expiry_date"},
                        {"fund_code"}),
         change, "现金理财协议修改"},
        {7476,
         counterColumns({"fund_company", "fund_code", "stock_account", "trans_account"},
                        {"fund_code"}),
         cancel, "现金理财解约"},
        {7472, counterColumns({"fund_code", "fund_company"}, {"fund_code"}),
         counterQuery(redeemable), "现金理财可赎回"},
        {7473,
         counterColumns({"fund_code", "fund_company", "entrust_amount"},
                        {"fund_code", "entrust_amount"}),
         redeem, "现金理财赎回"},
        {28503, counterColumns({"ofcash_balance", "fund_code", "expiry_date"}, {"ofcash_balance"}),
         setRetained, "现金理财保留额度设置"},
        {28504, counterColumns({}), counterQuery(retainedQuery), "现金理财保留额度"},
        {513, anyCounterColumns(), counterQuery(withdrawals), "预约取款"},
        {511,
         counterColumns({"stock_code", "reserve_balance", "valid_date"},
                        {"stock_code", "reserve_balance", "valid_date"}),
         book, "预约取款登记"},
        {28412,
         counterColumns({"stock_code", "valid_date", "reserve_balance"},
                        {"stock_code", "valid_date", "reserve_balance"}),
         changeBooking, "预约取款修改"},
        {512, counterColumns({"stock_code", "valid_date"}, {"stock_code", "valid_date"}),
         cancelBooking, "预约取款撤销"},
        {28413, counterColumns({"stock_code"}, {"stock_code"}), counterQuery(dates), "可预约日期"},
        {28414, anyCounterColumns(), counterQuery(history), "现金理财历史"},
    };
}

}  // namespace

// Built once, on the first call, and never altered, which is what lets productOf and cashHolding
// hand out pointers to its elements.
const std::vector<CashProduct>& cashProducts() {
    static const std::vector<CashProduct> products = {
        {"970001", "天天现金宝", "97", "模拟现金管理公司", "正常开放"},
        {"970002", "周周现金宝", "97", "模拟现金管理公司", "暂停申购"},
    };
    return products;
}

// Empty both when nothing is signed and when the signed code is not in the catalogue, so a holding
// that is returned always has a product.
std::optional<CashHolding> cashHolding(FundAccount& a) {
    const json* c = contractOf(a);
    if (!c) return std::nullopt;
    const CashProduct* p = productOf(storedText(*c, "fund_code"));
    if (!p) return std::nullopt;
    return CashHolding{p, storedNumber(*c, "shares")};
}

std::optional<int64_t> parseCashAmount(const std::string& text) {
    // A point with no digits on one side stands for zero there ("1." is 1, ".5" is 0.5); a point
    // alone is no amount.
    std::string amount = text;
    // The length test leaves a lone "." as it is, so that it is not trimmed to empty text or
    // padded into "0.".
    if (amount.size() > 1 && amount.back() == '.') amount.pop_back();
    if (amount.size() > 1 && amount.front() == '.') amount.insert(0, "0");
    auto v = parseMoney(amount);
    // The remainder test refuses a non-zero last digit of the parsed value: 12340 passes and 12345
    // does not. The look at the first character catches "-0", which parses to zero and so escapes
    // the test for negatives. Plain zero is accepted.
    if (!v || *v < 0 || *v % 10 != 0 || amount[0] == '-') return std::nullopt;
    return v;
}

bool isCounterDate(const std::string& text) {
    // Has to come before the calendar test, which would refuse month 0 and day 0.
    if (text == kLongTerm) return true;
    if (text.size() != 8) return false;
    // Once all eight characters are known to be digits, the number conversions below cannot throw.
    for (char ch : text) {
        if (ch < '0' || ch > '9') return false;
    }
    using namespace std::chrono;
    const int y = std::stoi(text.substr(0, 4));
    const unsigned m = static_cast<unsigned>(std::stoi(text.substr(4, 2)));
    const unsigned d = static_cast<unsigned>(std::stoi(text.substr(6, 2)));
    // Checks the day against the real length of the month, leap years included: 20240229 is a
    // date, 20230229 is not.
    return year_month_day{year{y}, month{m}, day{d}}.ok();
}

// Removes hyphens only from the exact ten-character shape and leaves any other text for
// isCounterDate to judge. "0000-00-00" therefore becomes the long-term mark and is accepted.
std::optional<std::string> counterDay(const std::string& text) {
    std::string day = text;
    if (day.size() == 10 && day[4] == '-' && day[7] == '-')
        day = day.substr(0, 4) + day.substr(5, 2) + day.substr(8);
    if (!isCounterDate(day)) return std::nullopt;
    return day;
}

std::vector<int32_t> cashProductFunctionIds() {
    return counterFunctionIds(functions());
}

// The functions are entered for the stock counter only.
void registerCashProducts(HandlerRegistry& registry, Service service) {
    registerCounterFunctions(registry, std::move(service), kStockCounter, functions());
}

}  // namespace sim
