#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sim/fixture/FundCatalogue.h"
#include "sim/handlers/counter.h"
#include "sim/server/Handlers.h"

namespace sim {

// The open-end fund business of the stock counter and the access service's fund list:
// - 104/652: the funds of the catalogue (fund_status "1" those in their offer period, else the
//   others), paged by position string and request_num; it takes no password or session secret,
//   since the access service travels over plain TCP;
// - 103/7414: the customer's accounts at the fund companies (of fund_company, when sent);
// - 103/7423: a business on a fund matched against the customer's risk record;
// - 103/7424, 7425: the risk record and the broker's default assessment (no level named) or a
//   level at or below the scored one;
// - 103/240, 28340, 28307: the suitability level and the two questionnaires' scores;
// - 103/7401, 7402: subscriptions and purchases, which take the amount from the capital and add
//   the shares at the net value less the fee, redeemable from the next trading day (HeldShares).
// Registered after the stock counter, whose placeholders of these functions it replaces.
void registerFundTrading(HandlerRegistry& registry, std::shared_ptr<CounterService> service);
// Every stock-counter function id that registerFundTrading answers.
const std::vector<int32_t>& fundTradingFunctions();

// The customer's holdings: 7411 the shares held (current_share) and those free today
// (enable_shares), 7403 a redemption (at most the free shares, paid into the capital at the net
// value), 7405 a conversion of free shares into a fund of the same company that suits the
// customer's risk record (the shares credited are the day's arrivals), 7406 the dividend mode of a
// holding.
void registerFundHoldings(HandlerRegistry& registry, std::shared_ptr<CounterService> service);
// What the open-end funds held are worth at their net values: the capital's fund market value.
int64_t fundMarketValue(CounterService& s, const FundAccount& a);

// The fund companies (7417) and the opening of an account at one (7418, and 7421 of the
// registrar's form): a company opened is no longer one without an account.
void registerFundAccounts(HandlerRegistry& registry, std::shared_ptr<CounterService> service);

// Why the customer's risk record refuses the fund, empty when it does not; a mismatch the
// customer confirmed (risk_flag "1") passes.
std::string fundRiskRefusal(CounterService& s, const Caller& c, const FundProduct& fund,
                            const std::string& riskFlag);
inline constexpr int32_t kFundRiskRefused = 3204;

// ---- the book of fund businesses, kept in the stock account's extra state

// The businesses' codes as the counter books them.
inline constexpr const char* kFundSubscription = "020";
inline constexpr const char* kFundPurchase = "022";
inline constexpr const char* kFundRedemption = "024";
inline constexpr const char* kFundDividendMode = "029";
inline constexpr const char* kFundConversion = "036";

// What a business booked, so that its cancel can take it back: the money taken (balance) or
// paid out (paid) and the fee, in thousandths; the shares credited, redeemed or converted out
// and the shares a conversion credited to trans_code, in hundredths; the dividend mode set and
// the one it replaced.
struct FundOrderTicket {
    std::string kind = {};
    FundProduct fund = {};
    int64_t balance = 0;
    int64_t paid = 0;
    int64_t fare = 0;
    int64_t shares = 0;
    std::string transCode = {};
    int64_t transShares = 0;
    std::string dividendName = {};
    std::string previousMode = {};
};
// Books the business as an order of today, open until the day is over; its entrust number.
int64_t bookFundOrder(CounterService& s, FundAccount& a, const FundOrderTicket& t);
// Keeps a fund's electronic contract signed (or ended) today for the contract history.
void recordFundContract(CounterService& s, FundAccount& a, const std::string& code,
                        const std::string& company, bool signedNow);
// The moment (date yyyymmdd, time hhmmss) a fund's electronic contract was last signed or ended:
// the latest such record of the account. A contract the account holds with no record of its
// signing (one it came with) takes the moment it is first asked about, kept in the state so that
// every later answer gives the same; *changed then says the state needs writing.
struct ContractMoment {
    uint32_t date = 0;
    int32_t time = 0;
};
ContractMoment fundContractMoment(CounterService& s, FundAccount& a, const std::string& code,
                                  bool* changed);

// The book's lists and the cancel: 7410 today's fund orders (action_in "1": those still open),
// 7450 the orders and 7452 the deals of the date range, 7453 the contracts signed and ended in
// it, 7404 the cancel of an open order, which takes back what it booked.
void registerFundOrders(HandlerRegistry& registry, std::shared_ptr<CounterService> service);

// The fee of a subscription and of a purchase, in ten-thousandths of the amount.
inline constexpr int64_t kSubscriptionFee = 120;
inline constexpr int64_t kPurchaseFee = 150;

}  // namespace sim
