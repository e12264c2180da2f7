#pragma once

#include "sim/handlers/counter.h"

namespace sim {

// The stock counter's multi-bank business: a customer's main fund account and the secondary fund
// accounts that name it as their main one, each with its own banks.

// The bank accounts of all the customer's fund accounts, each row with its fund account (9601).
Answer answerMultiBankAccounts(CounterService& s, const Request& r, Caller& c);
// One row per fund account: the main one first, then the secondary ones (9602).
Answer answerMultiFundInfo(CounterService& s, const Request& r, Caller& c);
// Moves money from fund_account_s to fund_account_d, both the customer's, at most what the
// paying account has available (9603).
Answer answerMultiTransfer(CounterService& s, const Request& r, Caller& c, bool& changed);
// The money moved in and out of all the customer's fund accounts, in the order it moved: the
// transfers with their banks and the transfers between the fund accounts; today's (9604), or
// those of the request's date range (9605).
Answer answerMultiTransferRecords(CounterService& s, const Request& r, Caller& c, bool history);

}  // namespace sim
