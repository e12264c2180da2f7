#pragma once

#include <cstdint>
#include <optional>

#include "sim/handlers/counter.h"

// The stock counter's new-share subscriptions: an ordinary buy (302) under an offer's
// subscription code at its issue price subscribes; it freezes no money and books allotment
// numbers, one for each lot of the offer. On a later trading day the draw wins the numbers that
// end in the offer's winning digit, and the winning shares are paid for out of the balance and
// held until the share lists. The records live in the account's state. Called by the stock
// counter under the service's mutex.
namespace sim {

// A subscription order (302) under an offer's code; none for any other code.
std::optional<Answer> answerNewShareOrder(CounterService& s, const Request& r, Caller& c,
                                          bool& changed);
// What the account may still subscribe today (301) under an offer's code; none for any other.
std::optional<Answer> answerNewShareAmount(CounterService& s, const Request& r, Caller& c);
// 406: the allotment numbers of the subscriptions of the date range.
Answer answerNewShareNumbers(CounterService& s, const Request& r, Caller& c);
// 414: the wins of the draws of the date range.
Answer answerNewShareWins(CounterService& s, const Request& r, Caller& c);
// Draws the account's subscriptions of the days before today and pays for what they won. True
// when any was drawn.
bool drawNewShareSubscriptions(CounterService& s, FundAccount& a);
// A whole subscription of the first offer on the date, as a demo customer made it.
void seedDemoSubscription(CounterService& s, FundAccount& a, uint32_t date);

}  // namespace sim
