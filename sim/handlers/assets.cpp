// An account's assets: one sum over every kind of holding, which every capital answer of the
// stock and the margin counter gives, so that the assets agree with each holdings list.
#include "sim/fixture/Market.h"
#include "sim/handlers/cash.h"
#include "sim/handlers/counter.h"
#include "sim/handlers/exchange.h"
#include "sim/handlers/funds.h"

namespace sim {

int64_t latestPriceOf(CounterService& s, const Position& p) {
    auto sec = s.market().find(p.codeType, p.code);
    if (sec) return sec->quote.latest;
    // A share won in a new-share draw stands at what it was paid for until it lists.
    return p.current > 0 ? p.cost / p.current : 0;
}

int64_t holdingWorth(CounterService& s, const Position& p) {
    // A price of three decimals makes a worth of fen.
    return roundFen(latestPriceOf(s, p) * p.current);
}

int64_t securitiesWorth(CounterService& s, const FundAccount& a) {
    int64_t sum = 0;
    for (const Position& p : a.positions) {
        // Money lent by reverse repo counts as such, not as a holding.
        if (!isRepoCode(p.exchangeType, p.code)) sum += holdingWorth(s, p);
    }
    return sum;
}

AccountAssets assetsOf(CounterService& s, FundAccount& a) {
    AccountAssets out;
    out.cash = a.currentBalance;
    out.securities = securitiesWorth(s, a);
    out.repo = repoMoneyOut(a);
    out.funds = fundMarketValue(s, a);
    if (auto held = cashHolding(a)) out.cashProduct = roundFen(held->shares);
    return out;
}

Answer answerCapital(CounterService& s, const Request& r, FundAccount& a) {
    const std::string money = field(r, "money_type");
    if (!money.empty() && money != a.moneyType) {
        return s.rows(r, {}, {"money_type", "current_balance", "enable_balance"});
    }
    const AccountAssets assets = assetsOf(s, a);
    const int64_t fetch = a.fetchBalance(s.today());
    CounterRow row = {{"money_type", a.moneyType},
                      {"current_balance", moneyText(a.currentBalance)},
                      {"enable_balance", moneyText(a.enableBalance())},
                      {"frozen_balance", moneyText(a.frozenBalance)},
                      {"fetch_balance", moneyText(fetch)},
                      {"fetch_cash", moneyText(fetch)},
                      {"fund_balance", moneyText(a.currentBalance)},
                      {"market_value", moneyText(assets.securities)},
                      {"opfund_market_value", moneyText(assets.funds)}};
    // The stock account's money lent by reverse repo and its cash product, which a credit
    // account has not.
    if (a.counter == kStockCounter) {
        row.push_back({"repo_balance", moneyText(assets.repo)});
        row.push_back({"ofcash_market_value", moneyText(assets.cashProduct)});
    }
    // The funds stand beside the assets, which the total adds up.
    row.push_back({"asset_balance", moneyText(assets.total() - assets.funds)});
    row.push_back({"total_asset", moneyText(assets.total())});
    row.push_back({"interest", "0.00"});
    row.push_back({"pre_interest", "0.00"});
    return s.row(r, row);
}

}  // namespace sim
