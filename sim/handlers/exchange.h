#pragma once

#include <optional>

#include "sim/fixture/FundGroups.h"
#include "sim/handlers/counter.h"

// The stock counter's exchange-side businesses beside the ordinary orders: bond reverse repo
// (entrust_prop "4"), exchange-listed fund purchase and redemption (entrust_prop "L"), and the
// merge and split of graded fund shares. Called by the stock counter's functions under the
// service's mutex.
namespace sim {

// An order (302) of those kinds, none for any other order.
std::optional<Answer> answerExchangeOrder(CounterService& s, const Request& r, Caller& c,
                                          bool& changed);
// The amount available (301 buyable, 300 sellable) of those kinds, none for any other.
std::optional<Answer> answerExchangeAmount(CounterService& s, const Request& r, Caller& c,
                                           bool buyable);
// 408: the reverse-repo contracts of the account, each with its term, the date and the money it
// comes back with, and whether it has.
Answer answerRepoContracts(CounterService& s, const Request& r, Caller& c);
// The money lent by reverse repos that have come to maturity goes back with its interest, at the
// rate each was placed at, and the repo position goes. True when any came back.
bool settleMaturedRepos(CounterService& s, FundAccount& a);
// The money the reverse repos not yet come back have lent: the customer's still, though no
// holding.
int64_t repoMoneyOut(FundAccount& a);
// 7610: the shares of a graded fund that can be merged and split.
Answer answerFundGroupAmounts(CounterService& s, const Request& r, Caller& c, bool& changed);
// The shares of a graded fund's class A (or B) the account holds.
int64_t fundGroupClassShares(const FundAccount& a, const FundGroup& g, bool classA);
// 7603 merge, 7604 split.
Answer answerFundGroupOrder(CounterService& s, const Request& r, Caller& c, bool& changed,
                            bool merge);

// 332: a third-board order: an intention ("a") waits in the quotation list, a fixed-price order
// ("b") trades at its price, a confirmation ("c") trades only against the open intention of the
// opposite side its seat, agreement number and price name.
Answer answerThirdBoardOrder(CounterService& s, const Request& r, Caller& c, bool& changed);
// 6177: the third board's open intention quotes, the customer's own among them.
Answer answerThirdBoardQuotes(CounterService& s, const Request& r, Caller& c, bool& changed);

}  // namespace sim
