#pragma once

#include <memory>
#include <vector>

#include "sim/handlers/counter.h"

namespace sim {

// The stock counter's quoted bond repurchase (103): the products (7700) and the money available
// for them (7701), the order (7702), which becomes a contract at once with its serial number and
// holds its money, the cancel of today's order (7703), the early repurchase (7704), its
// reservation and the reservation's withdrawal (7705), the renewal changes (7706), and the lists
// of the products' rates (7707), orders (7720), contracts not yet due, which can be repurchased
// early (7721), renewal contracts (7727), contracts that can be reserved (28351), reservations
// (28352), the contracts ordered in a date range (7750) and the businesses done on them
// (7722). A contract whose term or reserved day has come is settled by whichever function the
// customer asks next. The contracts live in the fund account's extra under "repo", their
// businesses under "repo_journal". Registered after the stock counter.
void registerQuotedRepo(HandlerRegistry& registry, std::shared_ptr<CounterService> service);
// The function ids it answers.
std::vector<int32_t> quotedRepoFunctionIds();

struct RepoProduct {
    const char* code;
    const char* name;
    const char* exchangeType;
    int days;
    const char* expireYearRate;
    const char* preendYearRate;
    int64_t lowBalance;  // thousandths
    int64_t buyUnit;     // thousandths
    // 0 no renewal, 1 renewal offered (off), 2 always renewed, 3 renewal offered (on).
    int postponeFlag;
    bool endDateFlag;
    bool apptermDateFlag;
};
const std::vector<RepoProduct>& repoProducts();

}  // namespace sim
