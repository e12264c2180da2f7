// The passwords the simulator's counter holds for a fund account.
#pragma once

#include <mutex>
#include <string>

#include "sim/fixture/Customers.h"
#include "sim/handlers/counter.h"
#include "sim/server/Server.h"

namespace zktest {

// Whether the counter's fund account now has that password of the kind: 0 the fund password,
// 1 the trade password, 2 the communication password.
inline bool counterHasPassword(sim::Server& server, const std::string& account, int kind,
                               const std::string& password) {
    std::lock_guard lock(server.counters().mutex());
    auto* a = server.counters().state().byFundAccount(account).second;
    if (!a) return false;
    const sim::PasswordHash& hash = kind == 0   ? a->fundPassword
                                    : kind == 1 ? a->tradePassword
                                                : a->commPassword;
    return sim::checkPassword(hash, password);
}

}  // namespace zktest
