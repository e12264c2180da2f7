/*
 * Turns buys under a new-share offer's code into records in the account's extra JSON, then draws
 * those records on a later day and lists the results. bookSubscription writes a filled order and a
 * record with its allotment numbers; drawNewShareSubscriptions later adds the outcome to the same
 * record and moves money and shares. The two list answers only read the records, one by
 * subscription date and the other by draw date. The record's keys are thus the link between all
 * steps, and a key renamed in one place must be renamed in the others.
 */
#include "sim/handlers/newshares.h"

#include <algorithm>
#include <string>
#include <vector>

#include "sim/fixture/Market.h"
#include "sim/handlers/prices.h"

namespace sim {

namespace {

// The key of the records within the account's extra. States already stored under it would seem to
// hold no subscriptions if it changed.
constexpr const char* kRecords = "new_shares";

// The account's subscriptions, oldest first; kept in its extra so that an older state without
// them still loads.
nlohmann::json& records(FundAccount& a) {
    nlohmann::json& all = a.extra[kRecords];
    // Indexing a missing key creates a null entry, which this turns into an empty array so that
    // the caller can push to it. A value of another type is replaced as well.
    if (!all.is_array()) all = nlohmann::json::array();
    return all;
}

// The reading counterpart of records: it leaves the account untouched when there is no array. The
// empty array is static because the function returns a reference, which must outlive the call.
const nlohmann::json& recordsOf(const FundAccount& a) {
    static const nlohmann::json none = nlohmann::json::array();
    auto it = a.extra.find(kRecords);
    return it != a.extra.end() && it->is_array() ? *it : none;
}

// Matches on offer and day together, whether or not the record has been drawn. The same offer on
// another day, or another offer on the same day, does not count.
bool subscribedOn(const FundAccount& a, const NewShareOffer& offer, uint32_t date) {
    for (const auto& j : recordsOf(a)) {
        if (storedText(j, "stock_code") == offer.subscriptionCode &&
            storedNumber(j, "date") == static_cast<int64_t>(date))
            return true;
    }
    return false;
}

// The digit the draw's winning numbers end in: the offer's own, so that every run draws alike.
int64_t winningDigit(const NewShareOffer& offer) {
    // Adds up the digits of the code and keeps the last digit of the sum. A code "730001", for
    // example, gives 7+3+0+0+0+1 = 11 and so the digit 1. The code must consist of decimal digits
    // for this to hold.
    int64_t sum = 0;
    for (const char* p = offer.subscriptionCode; *p; ++p) sum += *p - '0';
    return sum % 10;
}

// Counts the winners among start up to, but not including, start + count. With digit 1, start 100
// and count 20, the numbers 101 and 111 win, giving 2. The result is in allotment numbers, not in
// shares.
int64_t wonNumbers(const NewShareOffer& offer, int64_t start, int64_t count) {
    int64_t won = 0;
    for (int64_t n = start; n < start + count; ++n)
        if (n % 10 == winningDigit(offer)) ++won;
    return won;
}

// A subscription is taken whole at once: it trades nothing, so it holds no money and books no
// deal; its numbers follow from its entrust number, so that no two subscriptions share one.
Order& bookSubscription(CounterService& s, FundAccount& a, const ShareholderAccount& holder,
                        const NewShareOffer& offer, int64_t price, int64_t amount, uint32_t date,
                        int32_t time) {
    Order o =
        s.newOrder(holder, offer.subscriptionCode, offer.name, offer.codeType, "1", date, time);
    o.price = price;
    o.amount = amount;
    o.filled = amount;
    o.status = order_status::kFilled;
    a.orders.push_back(o);
    // The numbers a subscription at the limit would need, set aside for each entrust number even
    // if fewer are used. With a limit of 10000 and 500 shares a number this is 20; with first
    // number 1000, entrust number 3 starts at 1040. An amount of 5000 then uses 1040 to 1049. An
    // amount above the limit would run into the next block.
    const int64_t most = offer.limit / offer.numberShares;
    records(a).push_back({{"entrust_no", o.entrustNo},
                          {"date", date},
                          {"exchange_type", o.exchangeType},
                          {"stock_account", o.stockAccount},
                          {"seat", o.seat},
                          {"stock_code", o.code},
                          {"stock_name", o.name},
                          {"price", price},
                          {"amount", amount},
                          {"start_no", offer.firstNumber + (o.entrustNo - 1) * most},
                          {"count", amount / offer.numberShares},
                          {"drawn", false}});
    // Refers to the order stored in the account, not to the local copy, so it is still valid after
    // the return.
    return a.orders.back();
}

// The issue price is kept as the previous close of the subscription code's quote. A code that the
// market does not know gives 0.
int64_t issuePrice(CounterService& s, const NewShareOffer& offer) {
    auto sec = s.market().find(offer.codeType, offer.subscriptionCode);
    return sec ? sec->quote.preClose : 0;
}

}  // namespace

// None means that the code belongs to no offer, whereas a refusal is a finished answer. All checks
// come before the booking, so a refused request adds neither an order nor a record.
std::optional<Answer> answerNewShareOrder(CounterService& s, const Request& r, Caller& c,
                                          bool& changed) {
    const NewShareOffer* offer = newShareOfferOf(field(r, "stock_code"));
    if (!offer) return std::nullopt;
    Answer refusal;
    if (!counterSecurity(s, r, &refusal)) return refusal;
    FundAccount& a = *c.account;
    if (field(r, "entrust_bs") != "1") return s.refuse(r, kCounterBadRequest, "新股申购只能买入");
    // An absent property counts as "0", the one kind accepted here.
    const std::string prop = field(r, "entrust_prop");
    if (!prop.empty() && prop != "0") {
        return s.refuse(r, kCounterNoRight, "新股申购只能以发行价格限价委托");
    }
    const int64_t price = issuePrice(s, *offer);
    // The price must match exactly, neither higher nor lower, and the comparison is made on the
    // parsed amount instead of the client's text.
    if (parseMoney(field(r, "entrust_price")) != price) {
        return s.refuse(
            r, kCounterBadPrice,
            "申购价格须为发行价格" + securityPriceText(s, offer->subscriptionCode, price));
    }
    const std::string exchange = field(r, "exchange_type");
    const std::string account = field(r, "stock_account");
    // Without a stock account the exchange alone selects the holder; with one, the account must
    // match together with the exchange, or the order is refused.
    const ShareholderAccount* holder =
        account.empty() ? a.shareholder(exchange) : a.shareholder(exchange, account);
    if (!holder) {
        return s.refuse(r, kCounterNotYourAccount,
                        "股东账号" + account + "不属于该资金账号或市场不符");
    }
    auto amount = parseQuantity(field(r, "entrust_amount"));
    // Zero needs its own test because it is a multiple of everything. With 500 shares a number,
    // 1000 passes and 750 is refused.
    if (!amount || *amount <= 0 || *amount % offer->numberShares != 0) {
        return s.refuse(r, kCounterBadAmount,
                        "申购数量必须是" + std::to_string(offer->numberShares) + "的整数倍");
    }
    if (*amount > offer->limit) {
        return s.refuse(r, kCounterBadAmount,
                        "申购数量超过申购上限(" + std::to_string(offer->limit) + ")");
    }
    // One subscription per offer and day, even if the first stayed below the limit; a second
    // cannot top it up.
    if (subscribedOn(a, *offer, s.today())) {
        return s.refuse(r, kCounterBadRequest,
                        std::string(offer->name) + "当日已申购，不能重复申购");
    }
    const Order& o =
        bookSubscription(s, a, *holder, *offer, price, *amount, s.today(), s.nowTime());
    // Set only once the booking is done, so the refusals above leave the caller's flag as it was.
    changed = true;
    return answerPlaced(s, r, o);
}

std::optional<Answer> answerNewShareAmount(CounterService& s, const Request& r, Caller& c) {
    const NewShareOffer* offer = newShareOfferOf(field(r, "stock_code"));
    if (!offer) return std::nullopt;
    Answer refusal;
    if (!counterSecurity(s, r, &refusal)) return refusal;
    // A subscription made today uses up the whole allowance, in line with the refusal in
    // answerNewShareOrder: after 500 shares under a limit of 10000 the answer is 0, not 9500.
    const int64_t left = subscribedOn(*c.account, *offer, s.today()) ? 0 : offer->limit;
    return s.row(r, {{"enable_amount", std::to_string(left)},
                     {"elig_riskmatch_flag", "1"},
                     {"stock_plate", ""},
                     {"delist_date", ""},
                     {"warning_info", ""},
                     {"residual_days", ""}});
}

// The columns every list of a subscription starts with, dated as that list dates it.
CounterRow subscriptionRow(const nlohmann::json& j, uint32_t date) {
    // The caller picks the date: the subscription day for the list of numbers, the draw day for
    // the list of wins. The entrust number also serves as the row's position text.
    return {{"init_date", dateText(date)},
            {"exchange_type", storedText(j, "exchange_type")},
            {"stock_account", storedText(j, "stock_account")},
            {"stock_code", storedText(j, "stock_code")},
            {"stock_name", storedText(j, "stock_name")},
            {"entrust_no", std::to_string(storedNumber(j, "entrust_no"))},
            {"position_str", std::to_string(storedNumber(j, "entrust_no"))}};
}

Answer answerNewShareNumbers(CounterService& s, const Request& r, Caller& c) {
    std::vector<CounterRow> rows;
    for (const auto& j : recordsOf(*c.account)) {
        const auto date = static_cast<uint32_t>(storedNumber(j, "date"));
        // Filters by the day of subscription, so drawn and undrawn records are both listed, in the
        // order they were booked.
        if (!inRequestDateRange(r, date)) continue;
        CounterRow row = subscriptionRow(j, date);
        row.insert(row.end(), {{"entrust_amount", std::to_string(storedNumber(j, "amount"))},
                               {"start_no", std::to_string(storedNumber(j, "start_no"))},
                               {"occur_amount", std::to_string(storedNumber(j, "count"))}});
        rows.push_back(std::move(row));
    }
    return s.rows(r, counterPage(r, std::move(rows)),
                  {"init_date", "exchange_type", "stock_account", "stock_code", "stock_name",
                   "entrust_no", "entrust_amount", "start_no", "occur_amount", "position_str"});
}

Answer answerNewShareWins(CounterService& s, const Request& r, Caller& c) {
    std::vector<CounterRow> rows;
    for (const auto& j : recordsOf(*c.account)) {
        // bookSubscription writes neither draw_date nor won; the draw adds them. The test on won
        // below also drops subscriptions that were drawn and won nothing.
        const auto date = static_cast<uint32_t>(storedNumber(j, "draw_date"));
        const int64_t won = storedNumber(j, "won");
        if (won <= 0 || !inRequestDateRange(r, date)) continue;
        const int64_t price = storedNumber(j, "price");
        CounterRow row = subscriptionRow(j, date);
        // The amount and balance cover all the shares won, including those not paid for. With 1500
        // won and 1000 paid, business_amount is 1500 and giveup_amount is 500.
        row.insert(row.end(),
                   {{"business_amount", std::to_string(won)},
                    {"business_price", securityPriceText(s, storedText(j, "stock_code"), price)},
                    {"business_balance", moneyText(price * won)},
                    {"giveup_amount", std::to_string(won - storedNumber(j, "paid"))}});
        rows.push_back(std::move(row));
    }
    return s.rows(
        r, counterPage(r, std::move(rows)),
        {"init_date", "exchange_type", "stock_account", "stock_code", "stock_name", "entrust_no",
         "business_amount", "business_price", "business_balance", "giveup_amount", "position_str"});
}

bool drawNewShareSubscriptions(CounterService& s, FundAccount& a) {
    // Looks the records up directly instead of through records, so an account that never
    // subscribed does not gain an empty array.
    auto it = a.extra.find(kRecords);
    if (it == a.extra.end() || !it->is_array()) return false;
    const uint32_t today = s.today();
    bool drawn = false;
    for (auto& j : *it) {
        // The drawn flag makes repeated calls harmless: money and shares move once for a record.
        // Subscriptions of today wait for a later day.
        if (j.value("drawn", false) || storedNumber(j, "date") >= today) continue;
        const NewShareOffer* offer = newShareOfferOf(storedText(j, "stock_code"));
        // Winning numbers times shares a number gives shares: 2 numbers at 500 each are 1000. If
        // the offer is no longer known, the record counts as having won nothing.
        const int64_t won =
            offer ? wonNumbers(*offer, storedNumber(j, "start_no"), storedNumber(j, "count")) *
                        offer->numberShares
                  : 0;
        // The balance pays for whole lots of what was won; the rest is given up.
        const int64_t price = storedNumber(j, "price");
        const int64_t lot = offer ? offer->numberShares : 1;
        // Integer division keeps whole lots only. With price 10, lot 500 and a balance of 12000,
        // two lots of 5000 are covered, so 1000 of 1500 won shares are paid. A negative balance
        // counts as 0, and the price test prevents a division by zero. The balance is read anew
        // for each record, after the payments for earlier ones.
        const int64_t paid =
            price > 0 ? std::min(won, std::max<int64_t>(0, a.enableBalance()) / (price * lot) * lot)
                      : 0;
        // Also guards the uses of offer below: without an offer won is 0, hence paid is 0 too. The
        // position is opened under the share's own code, not the subscription code.
        if (paid > 0) {
            s.moveMoney(a, -price * paid, "新股中签缴款", offer->shareCode, offer->shareName);
            Position& p = a.positionOrOpen(storedText(j, "exchange_type"),
                                           storedText(j, "stock_account"), storedText(j, "seat"),
                                           offer->shareCode, offer->shareName, offer->codeType);
            // Won shares list later: by then they are free.
            addShares(p, paid, price * paid, 0, true);
        }
        // Marked even when nothing was won or paid, or else the record would be drawn again on the
        // next call. draw_date is the day this ran, which may be more than a day after the
        // subscription.
        j["drawn"] = true;
        j["draw_date"] = today;
        j["won"] = won;
        j["paid"] = paid;
        drawn = true;
    }
    return drawn;
}

void seedDemoSubscription(CounterService& s, FundAccount& a, uint32_t date) {
    if (newShareOffers().empty()) return;
    const NewShareOffer& offer = newShareOffers().front();
    auto sec = s.market().find(offer.codeType, offer.subscriptionCode);
    // A security missing from the market leaves holder null, so the return below also covers the
    // later use of sec. Each missing piece, or a subscription already there for the date, ends the
    // call without a change.
    const ShareholderAccount* holder =
        sec ? a.shareholder(CounterService::exchangeTypeOf(sec->codeType)) : nullptr;
    if (!holder || subscribedOn(a, offer, date)) return;
    // Books directly, without the checks of answerNewShareOrder: the price comes from the quote
    // and the amount is the offer's full limit. If the date lies before today, the next draw takes
    // it up.
    bookSubscription(s, a, *holder, offer, sec->quote.preClose, offer.limit, date, 93000);
}

}  // namespace sim
