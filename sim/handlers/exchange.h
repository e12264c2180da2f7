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
// rate each dealt at, and the repo position goes. True when any came back.
bool settleMaturedRepos(CounterService& s, FundAccount& a);
// A reverse repo: a sell under the repo property, which lends the money at a yearly rate.
bool isRepoLending(const Order& o);
// Books the part of a reverse repo the book took at its rate: the money held for it leaves the
// balance into the repo contracts. False when the order has not that much left.
bool fillReverseRepo(CounterService& s, FundAccount& a, Order& o, int64_t rate, int64_t amount);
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
// ("b") trades against the other side's open quotes at its price or better and waits for the
// rest, a confirmation ("c") trades only against the open intention of the opposite side its
// seat, agreement number and price name.
Answer answerThirdBoardOrder(CounterService& s, const Request& r, Caller& c, bool& changed);
// 6177: the third board's open intention quotes, the customer's own among them.
Answer answerThirdBoardQuotes(CounterService& s, const Request& r, Caller& c, bool& changed);

}  // namespace sim
