/*
 * Answers the stock counter's requests for bond reverse repos, listed fund purchases and
 * redemptions, graded fund merges and splits, and third-board orders and quotes, and pays back
 * repos that fall due. An answer function checks the request and refuses it before money or shares
 * move; otherwise it alters the FundAccount and sets changed. Repo contracts are no records of
 * their own: they are read from a.orders, with a list in a.extra marking those already paid back.
 * Class shares of graded funds and board intentions live in a.extra too. Money and prices are
 * integers in thousandths, quantities whole units.
 */
#include "sim/handlers/exchange.h"

#include <algorithm>

#include "sim/fixture/FundCatalogue.h"
#include "sim/fixture/FundGroups.h"
#include "sim/fixture/Market.h"
#include "sim/fixture/ThirdBoard.h"
#include "sim/handlers/prices.h"

namespace sim {

namespace {

constexpr const char* kRepoProp = "4";
constexpr const char* kListedFundProp = "L";

// A reverse repo that lent money: a sell under the repo property that went through.
bool isReverseRepo(const Order& o) {
    // A part-filled order counts, with only its filled part lent; an order still waiting with
    // nothing filled is no contract yet. isRepoLending leaves out this last condition, so it also
    // holds for waiting orders.
    return o.prop == kRepoProp && o.bs == "2" && o.filled > 0;
}

// Told by the name alone: a security whose name lacks these three capitals is refused by
// answerExchangeOrder and answerExchangeAmount as no listed fund.
bool isListedFund(const Security& sec) {
    return sec.name.find("LOF") != std::string::npos;
}

int64_t repoLent(const Order& o) {
    return o.filled * kRepoUnitValue;
}

// The yearly rate, in thousandths of a percent, a reverse repo lent at: its deals', which the
// book gave it; the order's own for one kept before its deals carried the book's rate.
int64_t repoRate(const FundAccount& a, const Order& o) {
    const int64_t dealt = dealtPrice(a, o);
    return dealt > 0 ? dealt : o.price;
}

// What a reverse repo earns over its term at the rate it lent at.
int64_t repoInterest(const FundAccount& a, const Order& o) {
    // Dividing by 1000 turns the principal into whole currency units, and by 100 brings the result
    // back to thousandths, since the rate is in thousandths of a percent. For 100,000 units
    // (100,000,000) at 2% (2000) over one day: 100,000 * 2000 / 100 = 2,000,000, over 365 is 5479,
    // or 5.479 before rounding to the fen. The multiplications come ahead of the division by 365
    // because integer division drops the remainder.
    return roundFen(repoLent(o) / 1000 * repoRate(a, o) / 100 * repoTermDays(o.code) / 365);
}

// The reverse repos whose money has come back, by entrust number.
nlohmann::json& settledRepos(FundAccount& a) {
    // Indexing creates the entry when it is absent, and anything that is no array is replaced by
    // an empty one, so callers can search and append without checking. This is why even a mere
    // lookup needs a non-const account.
    nlohmann::json& settled = a.extra["repo_settled"];
    if (!settled.is_array()) settled = nlohmann::json::array();
    return settled;
}

// The list, not the calendar, decides: a repo past its term is unsettled until settleMaturedRepos
// has paid it and entered its number here.
bool repoSettled(FundAccount& a, const Order& o) {
    const nlohmann::json& settled = settledRepos(a);
    return std::find(settled.begin(), settled.end(), o.entrustNo) != settled.end();
}

// The shareholder account an order names on the exchange, else the account's own there.
const ShareholderAccount* holderOf(const FundAccount& a, const std::string& exchange,
                                   const std::string& account) {
    // Null when the account has no such shareholder account on that exchange; callers must refuse
    // before using the result.
    return account.empty() ? a.shareholder(exchange) : a.shareholder(exchange, account);
}

Answer refuseHolder(CounterService& s, const Request& r, const std::string& account) {
    return s.refuse(r, kCounterNotYourAccount, "股东账号" + account + "不属于该资金账号或市场不符");
}

// Opens an empty position when there is none, so it suits code about to add shares. Where a
// missing holding must be told from an empty one, use a.position(), which can give null.
Position& positionFor(FundAccount& a, const ShareholderAccount& holder, const Security& sec) {
    return a.positionOrOpen(holder.exchangeType, holder.stockAccount, holder.seatNo, sec.code,
                            sec.name, sec.codeType);
}

// A filled order and its deal, booked at once: these businesses do not wait in the book.
Order& bookFilled(CounterService& s, FundAccount& a, const ShareholderAccount& holder,
                  const Security& sec, const std::string& bs, const std::string& prop,
                  int64_t price, int64_t amount, int64_t balance) {
    // Records the order and the deal with today's date and the current time; listedFund has by
    // then moved the money and the shares itself.
    return s.bookFilled(a, holder, sec, bs, prop, price, amount, balance, s.today(), s.nowTime());
}

}  // namespace

bool isRepoLending(const Order& o) {
    return o.prop == kRepoProp && o.bs == "2";
}

// Serves as the fill callback of reverseRepo's trade against the book, and may run several times
// for one order, once per part taken. The rate does not change the money lent, which is the amount
// times the unit value; it is only written to the deal, where repoRate finds it for the interest.
bool fillReverseRepo(CounterService& s, FundAccount& a, Order& o, int64_t rate, int64_t amount) {
    // Checked before anything moves, so a false return leaves account and order as they were.
    // Without the upper bound filled could pass the order's amount.
    if (amount <= 0 || amount > o.remaining()) return false;
    const int64_t lent = amount * kRepoUnitValue;
    // The hold on this part goes first and the balance is then debited by the same sum; leaving
    // the hold in place would count the money twice against what is available.
    releaseHeldMoney(a, o, amount, lent);
    // The money lent is no security held: it stands in the repo contracts until it comes back.
    s.moveMoney(a, -lent, "国债逆回购", o.code, o.name);
    o.filled += amount;
    o.filledBalance += lent;
    // Must follow the change to filled, as open() is asked about the order after this fill.
    o.status = o.open() ? order_status::kPartFilled : order_status::kFilled;
    s.bookDeal(a, o, s.nowTime(), rate, amount, lent);
    // Relies on bookDeal having just appended this deal, so no other deal may be booked between
    // the two lines. Negative because money leaves the account.
    a.deals.back().settled = -lent;
    return true;
}

// Counts principal only, without interest earned so far. A repo drops out of the sum as soon as
// its number is on the settled list, which is when its money is back in the balance, so the two
// never both count it.
int64_t repoMoneyOut(FundAccount& a) {
    int64_t sum = 0;
    for (const Order& o : a.orders) {
        if (isReverseRepo(o) && !repoSettled(a, o)) sum += repoLent(o);
    }
    return sum;
}

// Can be run any number of times: the settled list keeps a contract from being paid twice. A run
// later than the due day pays the same interest, since repoInterest uses the term and not the days
// gone by.
bool settleMaturedRepos(CounterService& s, FundAccount& a) {
    const int64_t today = Market::daysOf(s.today());
    bool changed = false;
    for (const Order& o : a.orders) {
        if (!isReverseRepo(o) || repoSettled(a, o)) continue;
        // Due on the day itself, not the day after: lent on day 100 for 7 days, it is skipped
        // through day 106 and paid from day 107 on.
        if (Market::daysOf(o.date) + repoTermDays(o.code) > today) continue;
        const int64_t lent = repoLent(o);
        // Principal and interest come back in one movement of money, computed by the functions
        // that answerRepoContracts lists them with.
        s.moveMoney(a, lent + repoInterest(a, o), "逆回购到期", o.code, o.name);
        // A state kept before the repos stood apart from the holdings has their position.
        if (Position* p = a.position(o.stockAccount, o.code)) {
            // Clamped at zero because the position may hold less than this repo, or nothing of it,
            // and neither shares nor cost may go negative.
            p->current = std::max<int64_t>(0, p->current - o.filled);
            p->cost = std::max<int64_t>(0, p->cost - lent);
        }
        // Entered right after the payment; leaving this out would pay the contract again on the
        // next run.
        settledRepos(a).push_back(o.entrustNo);
        changed = true;
    }
    return changed;
}

namespace {

// Takes the lending side only. After the checks it holds the whole principal, enters the order,
// and lets the book fill what it can through fillReverseRepo; the rest stays in a.orders with its
// money held.
Answer reverseRepo(CounterService& s, const Request& r, Caller& c, const Security& sec,
                   bool& changed) {
    FundAccount& a = *c.account;
    if (field(r, "entrust_bs") != "2") {
        return s.refuse(r, kCounterNotEnoughShares, "无可用于融资回购的质押券");
    }
    const std::string exchange = field(r, "exchange_type");
    const std::string account = field(r, "stock_account");
    const ShareholderAccount* holder = holderOf(a, exchange, account);
    if (!holder) return refuseHolder(s, r, account);
    auto rate = parseMoney(field(r, "entrust_price"));
    // The rate is in thousandths of a percent, so 2.5 is read as 2500 and the upper bound of 100 *
    // 1000 stands for 100%.
    if (!rate || *rate <= 0 || *rate > 100 * 1000) {
        return s.refuse(r, kCounterBadPrice, "回购利率不正确");
    }
    auto amount = parseQuantity(field(r, "entrust_amount"));
    // Zero passes the multiple test, so it needs its own check. The upper bound limits one order
    // to 10,000,000 units.
    if (!amount || *amount <= 0 || *amount % kRepoLot != 0 || *amount > 10000000) {
        return s.refuse(r, kCounterBadAmount,
                        "逆回购数量必须是" + std::to_string(kRepoLot) + "的整数倍");
    }
    const int64_t lent = *amount * kRepoUnitValue;
    if (lent > a.enableBalance()) {
        return s.refuse(r, kCounterNotEnoughMoney,
                        "可用资金不足(可用" + moneyText(a.enableBalance()) + ")");
    }
    // The money is held until the book takes it, as a buy's is.
    Order o = s.newOrder(*holder, sec.code, sec.name, sec.codeType, "2", s.today(), s.nowTime());
    o.prop = kRepoProp;
    o.price = *rate;
    o.amount = *amount;
    // The hold is kept twice, on the order and in the account's total, and both must rise and fall
    // by the same sums. fillReverseRepo releases it part by part.
    o.frozenBalance = lent;
    a.frozenBalance += lent;
    a.orders.push_back(std::move(o));
    // The order was moved into the list, so the callback must work on the stored one. The
    // reference stays good only while no order is appended, and fillReverseRepo appends none.
    Order& placed = a.orders.back();
    // The price the book passes is the lending rate it dealt at, which can differ from the order's
    // own; n is the part taken in that deal.
    s.tradeAgainstBook(placed, s.moment(), [&](const Security&, int64_t price, int64_t n) {
        fillReverseRepo(s, a, placed, price, n);
    });
    // Set even when nothing was filled, as the new order and its hold already alter the account.
    changed = true;
    return answerPlaced(s, r, placed);
}

// Purchases and redemptions fill at once at the fund's net value, so nothing is held and no order
// waits. The same request field means money for a purchase and shares for a redemption.
Answer listedFund(CounterService& s, const Request& r, Caller& c, const Security& sec,
                  bool& changed) {
    FundAccount& a = *c.account;
    const std::string exchange = field(r, "exchange_type");
    const std::string account = field(r, "stock_account");
    const ShareholderAccount* holder = holderOf(a, exchange, account);
    if (!holder) return refuseHolder(s, r, account);
    const int64_t nav = fundNav(sec);
    // Also guards the division by nav below.
    if (nav <= 0) return s.refuse(r, kCounterBadPrice, "基金净值不可用");
    const std::string bs = field(r, "entrust_bs");
    if (bs == "1") {
        // A purchase is an amount of money, in whole currency units; it buys whole shares at the
        // fund's price and what is left stays in the account.
        auto money = parseQuantity(field(r, "entrust_amount"));
        if (!money || *money <= 0 || *money > 100000000) {
            return s.refuse(r, kCounterBadAmount, "申购金额不正确");
        }
        // Money times 1000 is in thousandths like the net value, and the division rounds down to
        // whole shares. 1000 units at 1.234 give 1,000,000 / 1234 = 810 shares costing 999,540, or
        // 999.54; the other 0.46 is never debited. One unit at that price gives 0 shares and is
        // refused.
        const int64_t shares = *money * 1000 / nav;
        if (shares <= 0) return s.refuse(r, kCounterBadAmount, "申购金额不足一份");
        // The shares' price is settled to the fen; what is left of the amount stays.
        const int64_t cost = roundFen(shares * nav);
        if (cost > a.enableBalance()) {
            return s.refuse(r, kCounterNotEnoughMoney,
                            "可用资金不足(可用" + moneyText(a.enableBalance()) + ")");
        }
        s.moveMoney(a, -cost, "LOF申购", sec.code, sec.name);
        // Subscribed shares are sellable from the next trading day, as bought ones are.
        addShares(positionFor(a, *holder, sec), shares, cost, s.today(), true);
        const Order& o = bookFilled(s, a, *holder, sec, "1", kListedFundProp, nav, shares, cost);
        changed = true;
        return answerPlaced(s, r, o);
    }
    if (bs != "2") return s.refuse(r, kCounterBadRequest, "买卖方向不正确");
    auto shares = parseQuantity(field(r, "entrust_amount"));
    if (!shares || *shares <= 0) return s.refuse(r, kCounterBadAmount, "赎回份额不正确");
    Position* p = a.position(holder->stockAccount, sec.code);
    const int64_t enable = p ? p->enable(s.today()) : 0;
    // This also covers a missing position: enable is then 0 and the positive share count exceeds
    // it, so p is not null where it is dereferenced below.
    if (*shares > enable) {
        return s.refuse(r, kCounterNotEnoughShares,
                        "可赎份额不足(可赎" + std::to_string(enable) + ")");
    }
    const int64_t balance = roundFen(*shares * nav);
    removeShares(*p, *shares, s.today(), balance);
    s.moveMoney(a, balance, "LOF赎回", sec.code, sec.name);
    const Order& o = bookFilled(s, a, *holder, sec, "2", kListedFundProp, nav, *shares, balance);
    changed = true;
    return answerPlaced(s, r, o);
}

// The class shares of a group the account holds: kept in the account's extra, seeded once.
nlohmann::json& classShares(FundAccount& a, const FundGroup& g) {
    // Returns a reference into the account's extra, so what the merge and split write through it
    // is kept. The seed is applied only while the group has no entry; counts that have fallen to
    // zero are not seeded again.
    nlohmann::json& all = a.extra["fund_groups"];
    if (!all.is_object()) all = nlohmann::json::object();
    nlohmann::json& one = all[g.parentCode];
    if (!one.is_object()) one = {{"a", g.seededClassShares}, {"b", g.seededClassShares}};
    return one;
}

}  // namespace

int64_t fundGroupClassShares(const FundAccount& a, const FundGroup& g, bool classA) {
    auto all = a.extra.find("fund_groups");
    // A read-only lookup cannot seed the entry, so it answers what classShares would seed, and 0
    // for accounts of other counters. The contains test is needed because indexing a const json
    // object with an absent key is undefined.
    if (all == a.extra.end() || !all->is_object() || !all->contains(g.parentCode))
        return a.counter == kStockCounter ? g.seededClassShares : 0;
    return storedNumber((*all)[g.parentCode], classA ? "a" : "b");
}

namespace {

// Either refusal is set, and the other fields may be empty or partly filled, or it is not and
// group, security and holder are all usable. Callers must test refusal first.
struct GroupCall {
    const FundGroup* group = nullptr;
    std::optional<Security> security;
    const ShareholderAccount* holder = nullptr;
    std::optional<Answer> refusal;
};

GroupCall groupCall(CounterService& s, const Request& r, Caller& c) {
    GroupCall call;
    const std::string code = field(r, "stock_code");
    call.group = fundGroupOf(code);
    auto sec = s.market().findCode(code);
    if (!call.group || !sec) {
        call.refusal = s.refuse(r, kCounterUnknownSecurity, "基金" + code + "不支持合并拆分");
        return call;
    }
    call.security = sec;
    const std::string exchange = field(r, "exchange_type");
    // The exchange may be left out of the request; when given it must be the group's. The
    // shareholder account is then looked up on the group's exchange, never on an empty one.
    if (!exchange.empty() && exchange != call.group->exchangeType) {
        call.refusal = s.refuse(r, kCounterUnknownSecurity, "基金" + code + "不属于该市场");
        return call;
    }
    const std::string account = field(r, "stock_account");
    call.holder = holderOf(*c.account, call.group->exchangeType, account);
    if (!call.holder) call.refusal = refuseHolder(s, r, account);
    return call;
}

// ---- third board

// The intentions the customer can see: the seeded ones still open (what confirmations left of
// them, kept in the account's extra) and the customer's own.
struct OpenIntention {
    // A copy whose amount is what is left, not what was first quoted.
    IntentionQuote quote;
    bool own = false;
};

// Repairs each part on its own, so one missing or malformed part does not cost the other its data.
// "left" maps an agreement number to the remaining amount of a seeded quote; "own" is an array of
// the customer's records.
nlohmann::json& boardState(FundAccount& a) {
    nlohmann::json& st = a.extra["third_board"];
    if (!st.is_object())
        st = {{"left", nlohmann::json::object()}, {"own", nlohmann::json::array()}};
    if (!st["left"].is_object()) st["left"] = nlohmann::json::object();
    if (!st["own"].is_array()) st["own"] = nlohmann::json::array();
    return st;
}

// Gives copies, seeded quotes first and then the customer's own, with used-up ones left out. Later
// changes go through takeFromIntention and do not show in a list already taken.
std::vector<OpenIntention> openIntentions(FundAccount& a) {
    nlohmann::json& st = boardState(a);
    std::vector<OpenIntention> out;
    for (const auto& q : seededIntentions()) {
        IntentionQuote open = q;
        // A seeded quote has an entry only after something was taken from it; until then its full
        // seeded amount stands.
        if (st["left"].contains(q.agreement)) open.amount = st["left"][q.agreement].get<int64_t>();
        if (open.amount > 0) out.push_back({open, false});
    }
    for (const auto& j : st["own"]) {
        // Filled by position, so the order of the values must match the fields of IntentionQuote.
        IntentionQuote q{storedText(j, "code"),      storedText(j, "seat"),
                         storedText(j, "agreement"), storedText(j, "bs"),
                         storedNumber(j, "price"),   storedNumber(j, "amount")};
        if (q.amount > 0) out.push_back({q, true});
    }
    return out;
}

void takeFromIntention(FundAccount& a, const OpenIntention& open, int64_t amount) {
    nlohmann::json& st = boardState(a);
    if (!open.own) {
        // Writes the new remainder from the copy's amount rather than subtracting from the stored
        // one. The copy must therefore be current and used once: 2000 taken from 5000 stores 3000,
        // while taking again with the same copy would start from 5000.
        st["left"][open.quote.agreement] = open.quote.amount - amount;
        return;
    }
    for (auto& j : st["own"])
        if (storedText(j, "agreement") == open.quote.agreement)
            j["amount"] = storedNumber(j, "amount") - amount;
}

// Places a third-board order that trades against quotes: the whole amount checked against the
// money or the shares available and held, as a limit order's is. The order, or the refusal.
std::optional<Answer> placeBoardOrder(CounterService& s, const Request& r, FundAccount& a,
                                      const ShareholderAccount& holder, const Security& sec,
                                      const std::string& bs, const std::string& prop, int64_t price,
                                      int64_t amount, Order** placed) {
    Position* p = a.position(holder.stockAccount, sec.code);
    // Rounded up to the fen, so the hold is not smaller than the exact price times amount. The
    // caller has already made sure that price and amount are positive.
    const int64_t freeze = bs == "1" ? ceilFen(price * amount) : 0;
    if (bs == "1") {
        if (amount % kThirdBoardLot != 0) {
            return s.refuse(r, kCounterBadAmount,
                            "买入数量必须是" + std::to_string(kThirdBoardLot) + "的整数倍");
        }
        if (freeze > a.enableBalance()) {
            return s.refuse(r, kCounterNotEnoughMoney,
                            "可用资金不足(可用" + moneyText(a.enableBalance()) + ")");
        }
    } else {
        const int64_t enable = p ? p->enable(s.today()) : 0;
        if (amount > enable) {
            return s.refuse(r, kCounterNotEnoughShares,
                            "可卖数量不足(可卖" + std::to_string(enable) + ")");
        }
        // An odd quantity passes only when it is everything sellable: with a lot of 100 and 250
        // sellable, 250 and 200 pass but 150 does not.
        if (amount % kThirdBoardLot != 0 && amount != enable) {
            return s.refuse(
                r, kCounterBadAmount,
                "卖出数量必须是" + std::to_string(kThirdBoardLot) + "的整数倍，零股须一次卖出");
        }
    }
    // Numbered only once it is taken.
    Order o = s.newOrder(holder, sec.code, sec.name, sec.codeType, bs, s.today(), s.nowTime());
    o.prop = prop;
    o.price = price;
    o.amount = amount;
    if (bs == "1") {
        o.frozenBalance = freeze;
        a.frozenBalance += freeze;
    } else {
        // p cannot be null here, as a positive amount was refused above when there was no
        // position. The shares are held on the position, the order and one seat entry, and
        // dealOnBoard lowers these three together.
        p->frozen += amount;
        o.frozenAmount = amount;
        o.frozenAtSeats.push_back({p->seat, amount});
    }
    // Stored before its address is handed out. The pointer is meant for use right away, before
    // another order is appended.
    a.orders.push_back(std::move(o));
    *placed = &a.orders.back();
    return std::nullopt;
}

// Books a deal of a placed third-board order at the quote's price: what was held for that part
// goes, money and shares move.
void dealOnBoard(CounterService& s, FundAccount& a, const ShareholderAccount& holder,
                 const Security& sec, Order& o, int64_t price, int64_t amount) {
    const int64_t balance = roundFen(price * amount);
    if (o.bs == "1") {
        // Releases the hold at the order's price but pays at the quote's. An order for 1000 at
        // 5.00 filled at 4.80 releases 5,000,000 and pays 4,800,000, so 200.00 becomes available
        // again.
        releaseHeldMoney(a, o, amount, ceilFen(o.price * amount));
        s.moveMoney(a, -balance, "转让买入", sec.code, sec.name);
        addShares(positionFor(a, holder, sec), amount, balance, s.today(), true);
    } else {
        // The position exists because placeBoardOrder held shares on it, and front() below is the
        // single seat entry made there.
        Position& p = *a.position(holder.stockAccount, sec.code);
        removeShares(p, amount, s.today(), balance);
        p.frozen -= amount;
        o.frozenAmount -= amount;
        o.frozenAtSeats.front().amount -= amount;
        s.moveMoney(a, balance, "转让卖出", sec.code, sec.name);
    }
    o.filled += amount;
    o.filledBalance += balance;
    o.status = o.open() ? order_status::kPartFilled : order_status::kFilled;
    s.bookDeal(a, o, s.nowTime(), price, amount, balance);
}

// A fixed-price order trades at once against the open quotes of the other side at its price or
// better, at theirs, the best first; what they do not take waits at its price, held, until it is
// cancelled or the day closes. The customer's own quotes are no counterparty.
void tradeFixedPrice(CounterService& s, FundAccount& a, const ShareholderAccount& holder,
                     const Security& sec, Order& o) {
    const bool buy = o.bs == "1";
    std::vector<OpenIntention> quotes;
    for (const OpenIntention& open : openIntentions(a)) {
        const IntentionQuote& q = open.quote;
        // A quote on the order's own side is skipped, since a buy can only meet a sell.
        if (open.own || q.code != sec.code || q.bs == o.bs) continue;
        if (buy ? q.price <= o.price : q.price >= o.price) quotes.push_back(open);
    }
    // Cheapest first for a buy, dearest first for a sell; the stable sort keeps quotes of equal
    // price in list order.
    std::stable_sort(quotes.begin(), quotes.end(), [buy](const auto& x, const auto& y) {
        return buy ? x.quote.price < y.quote.price : x.quote.price > y.quote.price;
    });
    for (const OpenIntention& open : quotes) {
        // A buy of 1000 at 5.00 against sells of 600 at 4.90 and 300 at 5.00 deals both at their
        // own prices and leaves 100 waiting. Listed quotes have a positive amount, so n is zero
        // only once the order is full.
        const int64_t n = std::min(o.remaining(), open.quote.amount);
        if (n <= 0) break;
        dealOnBoard(s, a, holder, sec, o, open.quote.price, n);
        takeFromIntention(a, open, n);
    }
}

}  // namespace

// Checks common to the three kinds come first: security, closing time, holder, side, price,
// amount. Then entrust_prop picks the branch. Only "b" and "c" make an order and hold money or
// shares; "a" merely adds a record to the board state.
Answer answerThirdBoardOrder(CounterService& s, const Request& r, Caller& c, bool& changed) {
    FundAccount& a = *c.account;
    const std::string code = field(r, "stock_code");
    const Security* sec = thirdBoardSecurity(code);
    if (field(r, "exchange_type") != kThirdBoardExchange || !sec) {
        return s.refuse(r, kCounterUnknownSecurity, "三板证券代码" + code + "不存在");
    }
    if (auto closed = refuseAfterClose(s, r)) return *closed;
    const std::string account = field(r, "stock_account");
    const ShareholderAccount* holder = holderOf(a, kThirdBoardExchange, account);
    if (!holder) return refuseHolder(s, r, account);
    const std::string bs = field(r, "entrust_bs");
    if (bs != "1" && bs != "2") return s.refuse(r, kCounterBadRequest, "买卖方向不正确");
    auto price = parseMoney(field(r, "entrust_price"));
    if (!price || *price <= 0) return s.refuse(r, kCounterBadPrice, "委托价格不正确");
    // The tick is tested first because a remainder by zero is undefined.
    if (sec->tick > 0 && *price % sec->tick != 0)
        return s.refuse(r, kCounterBadPrice, offTickText(*sec));
    auto amount = parseQuantity(field(r, "entrust_amount"));
    if (!amount || *amount <= 0 || *amount > 100000000) {
        return s.refuse(r, kCounterBadAmount, "委托数量不正确");
    }
    const std::string prop = field(r, "entrust_prop");
    if (prop == "a") {
        // An intention waits in the quotation list under the customer's seat and a new
        // agreement number; it trades only when a counterparty confirms it.
        if (*amount % kThirdBoardLot != 0) {
            return s.refuse(r, kCounterBadAmount, "意向申报数量必须是100的整数倍");
        }
        // Drawn from the counter's shared run of entrust numbers, which also makes the agreement
        // number distinct among the customer's intentions: number 12 gives "9" followed by 100012,
        // so "9100012". No balance or holding is checked here.
        const int64_t no = s.state().nextEntrustNo++;
        boardState(a)["own"].push_back({{"code", code},
                                        {"seat", holder->seatNo},
                                        {"agreement", "9" + std::to_string(100000 + no)},
                                        {"bs", bs},
                                        {"price", *price},
                                        {"amount", *amount},
                                        {"entrust_no", no}});
        changed = true;
        return s.row(r, {{"entrust_no", std::to_string(no)},
                         {"init_date", dateText(s.today())},
                         {"report_no", std::to_string(no)},
                         {"batch_no", ""}});
    }
    Order* placed = nullptr;
    if (prop == "b") {
        if (auto refused =
                placeBoardOrder(s, r, a, *holder, *sec, bs, prop, *price, *amount, &placed))
            return *refused;
        tradeFixedPrice(s, a, *holder, *sec, *placed);
        changed = true;
        return answerPlaced(s, r, *placed);
    }
    if (prop != "c") return s.refuse(r, kCounterNotModelled, "模拟柜台不支持该委托属性" + prop);
    // A confirmation trades against the open intention of the opposite side that the seat, the
    // agreement number and the price name, for at most what is left of it.
    const std::string seat = field(r, "oppo_seatno");
    const std::string agreement = field(r, "confer_no");
    if (seat.empty() || agreement.empty()) {
        return s.refuse(r, kCounterBadRequest, "对方席位和协议编号不能为空");
    }
    for (const auto& open : openIntentions(a)) {
        const IntentionQuote& q = open.quote;
        if (q.code != code || q.seat != seat || q.agreement != agreement) continue;
        // Code, seat and agreement number have singled out the quote by now, so a wrong side,
        // price or amount is refused with its own reason instead of searching on.
        if (q.bs == bs) return s.refuse(r, kCounterBadRequest, "成交确认的方向与意向申报相同");
        if (q.price != *price) {
            return s.refuse(
                r, kCounterBadPrice,
                "成交确认价格与意向申报价格(" + securityPriceText(s, q.code, q.price) + ")不符");
        }
        if (*amount > q.amount) {
            return s.refuse(r, kCounterBadAmount,
                            "成交确认数量超过意向申报剩余数量(" + std::to_string(q.amount) + ")");
        }
        // Price equals the quote's and the amount is within what is left, so the single deal below
        // fills the order completely and releases its hold.
        if (auto refused =
                placeBoardOrder(s, r, a, *holder, *sec, bs, prop, *price, *amount, &placed))
            return *refused;
        dealOnBoard(s, a, *holder, *sec, *placed, q.price, *amount);
        takeFromIntention(a, open, *amount);
        changed = true;
        return answerPlaced(s, r, *placed);
    }
    return s.refuse(r, kCounterUnknownOrder,
                    "未找到对方席位" + seat + "、协议编号" + agreement + "的意向申报");
}

// An empty code or side in the request filters nothing.
Answer answerThirdBoardQuotes(CounterService& s, const Request& r, Caller& c, bool& changed) {
    const std::string code = field(r, "stock_code");
    const std::string transType = field(r, "trans_type");
    std::vector<CounterRow> rows;
    for (const auto& open : openIntentions(*c.account)) {
        const IntentionQuote& q = open.quote;
        if (!code.empty() && q.code != code) continue;
        if (!transType.empty() && transType != q.bs) continue;
        const Security* sec = thirdBoardSecurity(q.code);
        rows.push_back({{"yxzqdm", q.code},
                        {"stock_name", sec ? sec->name : std::string()},
                        {"yxxwdm", q.seat},
                        {"yxzdydh", q.agreement},
                        {"yxsbjg", securityPriceText(s, q.code, q.price)},
                        {"entrust_amount", std::to_string(q.amount)},
                        {"trans_type", q.bs},
                        {"bs_name", q.bs == "1" ? "意向买入" : "意向卖出"},
                        {"own_flag", open.own ? "1" : "0"},
                        {"position_str", q.agreement}});
    }
    // Set for a mere query because openIntentions can create or repair the board state in the
    // account's extra.
    changed = true;
    return s.rows(r, counterPage(r, std::move(rows)),
                  {"yxzqdm", "stock_name", "yxxwdm", "yxzdydh", "yxsbjg", "entrust_amount",
                   "trans_type", "position_str"});
}

// An empty result means the order is of neither kind and belongs to another handler; a refusal is
// an answer and ends the request.
std::optional<Answer> answerExchangeOrder(CounterService& s, const Request& r, Caller& c,
                                          bool& changed) {
    const std::string prop = field(r, "entrust_prop");
    if (prop != kRepoProp && prop != kListedFundProp) return std::nullopt;
    Answer refusal;
    auto sec = counterSecurity(s, r, &refusal);
    if (!sec) return refusal;
    const std::string code = field(r, "stock_code");
    const std::string exchange = field(r, "exchange_type");
    if (prop == kRepoProp) {
        if (!isRepoCode(exchange, code)) {
            return s.refuse(r, kCounterNoRight, "证券" + code + "不是回购品种");
        }
        return reverseRepo(s, r, c, *sec, changed);
    }
    if (!isListedFund(*sec)) {
        return s.refuse(r, kCounterNoRight, "证券" + code + "不是上市开放式基金");
    }
    return listedFund(s, r, c, *sec, changed);
}

std::optional<Answer> answerExchangeAmount(CounterService& s, const Request& r, Caller& c,
                                           bool buyable) {
    const std::string prop = field(r, "entrust_prop");
    // Tested before the entrust property, so third-board requests are answered here whatever
    // property they carry.
    if (field(r, "exchange_type") == kThirdBoardExchange) {
        const Security* sec = thirdBoardSecurity(field(r, "stock_code"));
        if (!sec) return s.refuse(r, kCounterUnknownSecurity, "三板证券代码不存在");
        auto price = parseMoney(field(r, "entrust_price"));
        // The price matters only for buying, where it is also the divisor below; a sellable query
        // may leave it out.
        if (buyable && (!price || *price <= 0))
            return s.refuse(r, kCounterBadPrice, "委托价格不正确");
        int64_t enable = 0;
        if (buyable) {
            // Both divisions round down. With 10,000.00 available, a price of 3.33 and a lot of
            // 100, 10,000,000 / 3330 = 3003, which becomes 3000.
            enable = c.account->enableBalance() / *price / kThirdBoardLot * kThirdBoardLot;
        } else {
            for (const auto& p : c.account->positions)
                if (p.code == sec->code && p.exchangeType == kThirdBoardExchange)
                    enable += p.enable(s.today());
        }
        return s.row(r, {{"enable_amount", std::to_string(enable)}, {"elig_riskmatch_flag", "1"}});
    }
    if (prop != kRepoProp && prop != kListedFundProp) return std::nullopt;
    const std::string code = field(r, "stock_code");
    auto sec = s.market().findCode(code);
    const std::string exchange = field(r, "exchange_type");
    if (!sec || CounterService::exchangeTypeOf(sec->codeType) != exchange ||
        (prop == kRepoProp ? !isRepoCode(exchange, code) : !isListedFund(*sec))) {
        return s.refuse(r, kCounterUnknownSecurity, "证券代码" + code + "不存在");
    }
    FundAccount& a = *c.account;
    if (prop == kRepoProp) {
        // The reverse repo lends whole lots of the money available; the repo would borrow
        // against pledged bonds, which no customer holds.
        const int64_t lend = a.enableBalance() / kRepoUnitValue / kRepoLot * kRepoLot;
        return s.row(r, {{"enable_amount", std::to_string(buyable ? lend : 0)},
                         {"elig_riskmatch_flag", "1"}});
    }
    // A listed fund's purchase limit is the money available, in whole currency units.
    return s.row(r, {{"enable_amount", std::to_string(a.enableBalance() / 1000)},
                     {"elig_riskmatch_flag", "1"}});
}

Answer answerRepoContracts(CounterService& s, const Request& r, Caller& c) {
    FundAccount& a = *c.account;
    std::vector<CounterRow> rows;
    for (const Order& o : a.orders) {
        if (!isReverseRepo(o)) continue;
        const int32_t term = repoTermDays(o.code);
        const int64_t lent = repoLent(o);
        const int64_t interest = repoInterest(a, o);
        // Amounts come from the filled part, and the back date uses the same term as
        // settleMaturedRepos. The status follows the settled list, so a contract already due still
        // shows as not returned until its money has been paid.
        rows.push_back({{"init_date", dateText(o.date)},
                        {"entrust_no", std::to_string(o.entrustNo)},
                        {"exchange_type", o.exchangeType},
                        {"stock_account", o.stockAccount},
                        {"stock_code", o.code},
                        {"stock_name", o.name},
                        {"entrust_amount", std::to_string(o.filled)},
                        {"entrust_balance", moneyText(lent)},
                        {"year_rate", securityPriceText(s, o.code, repoRate(a, o))},
                        {"repo_days", std::to_string(term)},
                        {"back_date", dateText(Market::dayAfter(o.date, term))},
                        {"interest", moneyText(interest)},
                        {"back_balance", moneyText(lent + interest)},
                        {"repo_status", repoSettled(a, o) ? "已购回" : "未到期"},
                        {"position_str", std::to_string(o.entrustNo)}});
    }
    return s.rows(r, counterPage(r, std::move(rows)),
                  {"init_date", "entrust_no", "exchange_type", "stock_account", "stock_code",
                   "stock_name", "entrust_amount", "entrust_balance", "year_rate", "repo_days",
                   "back_date", "interest", "back_balance", "repo_status", "position_str"});
}

Answer answerFundGroupAmounts(CounterService& s, const Request& r, Caller& c, bool& changed) {
    GroupCall call = groupCall(s, r, c);
    if (call.refusal) return *call.refusal;
    nlohmann::json& shares = classShares(*c.account, *call.group);
    // classShares may just have seeded the group's entry, so even this query can alter the
    // account.
    changed = true;
    // A merge takes equal numbers of both classes, so the smaller count limits it: 500 of A and
    // 300 of B make 300 pairs, or 600 shares to merge.
    const int64_t pairs = std::min(storedNumber(shares, "a"), storedNumber(shares, "b"));
    const Position* p = c.account->position(call.holder->stockAccount, call.group->parentCode);
    // Rounded down to an even number, since a split gives half to each class: 1001 sellable shares
    // allow 1000.
    const int64_t parent = p ? p->enable(s.today()) / 2 * 2 : 0;
    return s.row(r, {{"merge_amount", std::to_string(pairs * 2)},
                     {"partition_amount", std::to_string(parent)},
                     {"stock_code", call.group->parentCode},
                     {"class_a_code", call.group->classACode},
                     {"class_a_amount", std::to_string(storedNumber(shares, "a"))},
                     {"class_b_code", call.group->classBCode},
                     {"class_b_amount", std::to_string(storedNumber(shares, "b"))}});
}

// Exchanges shares for shares without moving money. The amount counts parent shares, half of which
// stand against each class: merging 600 takes 300 of A and 300 of B and adds 600 parent shares,
// and a split does the reverse.
Answer answerFundGroupOrder(CounterService& s, const Request& r, Caller& c, bool& changed,
                            bool merge) {
    GroupCall call = groupCall(s, r, c);
    if (call.refusal) return *call.refusal;
    if (auto closed = refuseAfterClose(s, r, call.group->exchangeType, call.security->code))
        return *closed;
    auto amount = parseQuantity(field(r, "amount"));
    if (!amount || *amount <= 0 || *amount % 2 != 0) {
        return s.refuse(r, kCounterBadAmount,
                        merge ? "合并数量必须是2的整数倍" : "分拆数量必须是2的整数倍");
    }
    FundAccount& a = *c.account;
    nlohmann::json& shares = classShares(a, *call.group);
    const int64_t classA = storedNumber(shares, "a");
    const int64_t classB = storedNumber(shares, "b");
    Position& p = positionFor(a, *call.holder, *call.security);
    const int64_t half = *amount / 2;
    if (merge) {
        if (half > std::min(classA, classB)) {
            return s.refuse(
                r, kCounterNotEnoughShares,
                "可合并数量不足(可合并" + std::to_string(std::min(classA, classB) * 2) + ")");
        }
        shares["a"] = classA - half;
        shares["b"] = classB - half;
        // The classes keep no cost of their own: the parent shares stand at what they are worth
        // when merged.
        const Quote& q = call.security->quote;
        // With no latest price the previous close stands in, so the merged shares do not come in
        // at zero cost merely for want of a trade.
        addShares(p, *amount, *amount * (q.latest > 0 ? q.latest : q.preClose), 0, false);
    } else {
        // As the amount is even, rounding changes no decision; it makes the figure in the refusal
        // one that can really be split.
        const int64_t enable = p.enable(s.today()) / 2 * 2;
        if (*amount > enable) {
            return s.refuse(r, kCounterNotEnoughShares,
                            "可分拆数量不足(可分拆" + std::to_string(enable) + ")");
        }
        removeShares(p, *amount, s.today());
        shares["a"] = classA + half;
        shares["b"] = classB + half;
    }
    changed = true;
    // A number is drawn for the reply although no order is recorded, and only after the shares
    // have moved, so a refused request uses none.
    const int64_t no = s.state().nextEntrustNo++;
    return s.row(r, {{"entrust_no", std::to_string(no)}, {"init_date", dateText(s.today())}});
}

}  // namespace sim
