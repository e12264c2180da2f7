// A person trying the client starts with shares from an earlier day, so that selling, repaying
// with a sale and splitting a sell over seats can be tried at once; tests start with cash alone.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>

#include "sim/handlers/counter.h"
#include "sim/server/Server.h"

namespace {

// Sellable shares of a code by seat.
std::map<std::string, int64_t> sellableBySeat(sim::CounterService& counters,
                                              const std::string& fundAccount,
                                              const std::string& code) {
    std::lock_guard lock(counters.mutex());
    std::map<std::string, int64_t> seats;
    auto [customer, account] = counters.state().byFundAccount(fundAccount);
    if (!account) return seats;
    const uint32_t today = counters.today();
    for (const sim::Position& p : account->positions)
        if (p.code == code) seats[p.seat] += p.enable(today);
    return seats;
}

TEST(DemoHoldingsTest, TheFirstCustomersStockAndCreditAccountsHoldSellableSharesOnTwoSeats) {
    sim::ServerOptions options;
    options.demoHoldings = true;
    sim::Server server(options);
    for (const char* account : {"310001001", "310001002"}) {
        SCOPED_TRACE(account);
        const auto seats = sellableBySeat(server.counters(), account, "600000");
        ASSERT_EQ(seats.size(), 2u);
        for (const auto& [seat, shares] : seats) EXPECT_EQ(shares, 1000) << seat;
        EXPECT_EQ(sellableBySeat(server.counters(), account, "000001").size(), 1u);
    }
    // The other customers, and every customer of a plain start, hold nothing.
    EXPECT_TRUE(sellableBySeat(server.counters(), "310002001", "600000").empty());
    sim::Server plain(sim::ServerOptions{});
    EXPECT_TRUE(sellableBySeat(plain.counters(), "310001001", "600000").empty());
    EXPECT_TRUE(sellableBySeat(plain.counters(), "310001002", "600000").empty());
}

}  // namespace
