/*
 * Answers the stock counter's query and order when entrust_prop marks them as a warrant exercise.
 * Both entry points return nullopt for any other entrust_prop, so the caller can go on with its
 * ordinary handling; after that they always return an answer. They resolve the warrant and the
 * holder through the same helpers. The query only reads the account, while the exercise finishes
 * all its checks before it takes the warrants, moves the money, adds the shares and books the
 * order.
 */
#include "sim/handlers/warrants.h"

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "sim/fixture/Market.h"
#include "sim/fixture/Warrants.h"

namespace sim {

namespace {

constexpr const char* kExerciseProp = "P";

// The warrant the request's code names, in the market its exchange_type names; none, with the
// refusal in *refusal, for an unknown security or one that is no warrant.
std::optional<Security> warrantOf(CounterService& s, const Request& r, const Warrant** terms,
                                  Answer* refusal) {
    auto sec = counterSecurity(s, r, refusal);
    if (!sec) return std::nullopt;
    *terms = findWarrant(sec->code);
    // A null *terms goes with an empty return, so callers may read the terms only after they have
    // tested the result.
    if (!*terms) {
        *refusal = s.refuse(r, kCounterNoRight, "证券" + sec->code + "不是权证，不能行权");
        return std::nullopt;
    }
    return sec;
}

// Without a stock_account in the request the exchange alone picks the account; a named one is
// looked up by both. On null the query shows an amount of 0, while the exercise refuses.
const ShareholderAccount* holderOf(const FundAccount& a, const Request& r) {
    const std::string exchange = field(r, "exchange_type");
    const std::string account = field(r, "stock_account");
    return account.empty() ? a.shareholder(exchange) : a.shareholder(exchange, account);
}

// Takes exercised warrants out of the holder's holdings in turn; what they cost, which the
// delivered shares carry on.
int64_t takeWarrants(FundAccount& a, const std::string& stockAccount, const std::string& code,
                     uint32_t today, int64_t amount) {
    int64_t cost = 0;
    for (Position* p : a.holdings(stockAccount, code)) {
        // Each position gives at most what it can release today. If 500 are wanted and two
        // positions can release 300 and 400, the first gives 300 and the second 200, and later
        // ones are skipped because amount is then 0. The caller must have checked the amount
        // against sellable, as a remainder is not reported.
        const int64_t n = std::min(amount, p->enable(today));
        if (n <= 0) continue;
        cost += removeShares(*p, n, today).cost;
        amount -= n;
    }
    return cost;
}

}  // namespace

std::optional<Answer> answerWarrantExercisable(CounterService& s, const Request& r, Caller& c) {
    if (field(r, "entrust_prop") != kExerciseProp) return std::nullopt;
    const Warrant* terms = nullptr;
    Answer refusal;
    auto sec = warrantOf(s, r, &terms, &refusal);
    if (!sec) return refusal;
    const ShareholderAccount* holder = holderOf(*c.account, r);
    const int64_t enable =
        holder ? c.account->sellable(holder->stockAccount, sec->code, s.today()) : 0;
    return s.row(r, {{"enable_amount", std::to_string(enable)},
                     {"exchange_type", field(r, "exchange_type")},
                     {"stock_account", holder ? holder->stockAccount : ""},
                     {"stock_code", sec->code},
                     {"stock_name", sec->name},
                     {"enable_balance", moneyText(c.account->enableBalance())}});
}

std::optional<Answer> answerWarrantExercise(CounterService& s, const Request& r, Caller& c,
                                            bool& changed) {
    if (field(r, "entrust_prop") != kExerciseProp) return std::nullopt;
    const Warrant* terms = nullptr;
    Answer refusal;
    auto warrant = warrantOf(s, r, &terms, &refusal);
    if (!warrant) return refusal;
    FundAccount& a = *c.account;
    const ShareholderAccount* holder = holderOf(a, r);
    if (!holder) {
        return s.refuse(r, kCounterNotYourAccount,
                        "股东账号" + field(r, "stock_account") + "不属于该资金账号");
    }
    auto underlying = s.market().findCode(terms->underlying);
    if (!underlying) return s.refuse(r, kCounterUnknownSecurity, "标的证券不存在");
    auto amount = parseQuantity(field(r, "entrust_amount"));
    // A missing, malformed, zero or negative amount gets the same refusal as one above 100000000,
    // which is itself still allowed.
    if (!amount || *amount <= 0 || *amount > 100000000) {
        return s.refuse(r, kCounterBadAmount, "行权数量不正确");
    }
    // Only whole shares are delivered.
    const int64_t lot = 1000 / std::gcd(terms->ratio, int64_t{1000});
    // The ratio counts thousandths of a share per warrant. With a ratio of 300 the common divisor
    // is 100 and the lot 10, so 10 warrants deliver 3 shares and 15 are refused.
    if (*amount % lot != 0) {
        return s.refuse(r, kCounterBadAmount, "行权数量须为" + std::to_string(lot) + "的整数倍");
    }
    const uint32_t today = s.today();
    const int64_t held = a.sellable(holder->stockAccount, warrant->code, today);
    if (*amount > held) {
        return s.refuse(r, kCounterNotEnoughShares,
                        "可行权数量不足(可行权" + std::to_string(held) + ")");
    }
    // The lot check above makes this division exact: 2000 warrants at a ratio of 500 deliver 1000
    // shares.
    const int64_t shares = *amount * terms->ratio / 1000;
    const int64_t paid = shares * terms->exercisePrice;
    if (paid > a.enableBalance()) {
        return s.refuse(
            r, kCounterNotEnoughMoney,
            "可用资金不足(需" + moneyText(paid) + ",可用" + moneyText(a.enableBalance()) + ")");
    }
    // The account changes from here on, and no refusal follows. The warrants' cost is kept because
    // it is added to the money paid as the cost of the delivered shares.
    const int64_t warrantCost =
        takeWarrants(a, holder->stockAccount, warrant->code, today, *amount);
    s.moveMoney(a, -paid, "权证行权", warrant->code, warrant->name);
    Position& p = a.positionOrOpen(holder->exchangeType, holder->stockAccount, holder->seatNo,
                                   underlying->code, underlying->name, underlying->codeType);
    // The delivered shares may be sold from the next trading day, as bought ones.
    addShares(p, shares, paid + warrantCost, today, true);
    // The order's price is what one warrant's exercise pays, so that its figures agree.
    const Order& o = s.bookFilled(a, *holder, *warrant, "1", kExerciseProp, paid / *amount, *amount,
                                  paid, today, s.nowTime());
    // Set only once the whole exercise is booked; a refusal leaves the caller's flag as it was.
    changed = true;
    return answerPlaced(s, r, o);
}

}  // namespace sim
