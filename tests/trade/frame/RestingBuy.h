#pragma once
// An order that rests on the simulator's counter, placed there directly, for the cancel tables'
// tests to offer and cancel.
#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <string>

#include "sim/fixture/Market.h"
#include "sim/handlers/counter.h"

namespace zktest {

struct RestingBuy {
    int64_t entrustNo = 0;  // 0: it was not placed
    std::string stockAccount;
    std::string code;
};

// A buy of 100 shares of 600000 at the day's lower limit, on the fund account's Shanghai
// shareholder account: it rests, since nobody sells that low.
inline RestingBuy placeRestingBuy(sim::CounterService& counters, const std::string& fundAccount) {
    auto sec = counters.market().findCode("600000");
    EXPECT_TRUE(sec);
    if (!sec) return {};
    std::lock_guard lock(counters.mutex());
    auto [customer, account] = counters.state().byFundAccount(fundAccount);
    sim::OrderTicket t;
    t.exchangeType = "1";
    t.stockAccount = account->shareholder("1")->stockAccount;
    t.code = sec->code;
    t.bs = "1";
    t.price = sim::moneyText(sec->quote.limitDown);
    t.amount = "100";
    auto placed = counters.placeOrder(*account, t);
    EXPECT_TRUE(placed.order) << placed.errorInfo;
    if (!placed.order) return {};
    return {placed.order->entrustNo, t.stockAccount, t.code};
}

}  // namespace zktest
