// A person trying the client starts with shares from an earlier day, so that selling, repaying
// with a sale and splitting a sell over seats can be tried at once; tests start with cash alone.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>

#include "CounterClient.h"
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

// The demo holdings through each counter: what the sellable amount (300) counts over the two
// seats sells in one order naming no seat, which holds the shares of both seats until its cancel;
// an order naming a seat sells only what that seat holds.
class DemoHoldingsSaleTest : public countertest::CounterClient {};

TEST_F(DemoHoldingsSaleTest, TheSellableAmountOverTwoSeatsSellsInOneOrderNamingNoSeat) {
    server->counters().seedDemoHoldings();
    const struct {
        int32_t counter;
        const char* fundAccount;
        const char* stockAccount;
    } counters[] = {{103, "310001001", "A123456781"}, {112, "310001002", "E123456781"}};
    const sim::Security s = *server->market().findCode("600000");
    for (const auto& c : counters) {
        SCOPED_TRACE(c.fundAccount);
        ASSERT_TRUE(loginTo(c.counter, c.fundAccount, countertest::kPassword).ok());
        auto ask = [&](int32_t functionId, const countertest::Columns& columns) {
            return call(c.counter, functionId, stamped(columns), token);
        };
        // Resting at the day's upper limit, so that nothing trades meanwhile.
        const std::string price = sim::priceText(quoteOf(s).limitUp);
        auto sellable = [&] {
            return ask(300, {{"exchange_type", "1"},
                             {"stock_account", c.stockAccount},
                             {"stock_code", s.code},
                             {"entrust_prop", "0"},
                             {"entrust_price", price}})
                .get("enable_amount");
        };
        auto bySeat = [&] {
            std::map<std::string, std::string> seats;
            countertest::Reply held = ask(403, {{"stock_code", s.code}});
            for (int32_t row = 1; row <= held.rows(); ++row)
                seats[held.get("seat", row)] = held.get("enable_amount", row);
            return seats;
        };
        auto sell = [&](const std::string& amount, const std::string& seat) {
            countertest::Columns order = {
                {"exchange_type", "1"},   {"stock_account", c.stockAccount}, {"stock_code", s.code},
                {"entrust_price", price}, {"entrust_amount", amount},        {"entrust_bs", "2"},
                {"entrust_prop", "0"}};
            if (!seat.empty()) order.push_back({"seat_no", seat});
            return ask(302, order);
        };
        const std::map<std::string, std::string> whole = {{"210001", "1000"}, {"210091", "1000"}};
        ASSERT_EQ(bySeat(), whole);
        EXPECT_EQ(sellable(), "2000");

        countertest::Reply all = sell("2000", "");
        ASSERT_TRUE(all.ok()) << all.get("error_info");
        EXPECT_EQ(sellable(), "0");
        EXPECT_EQ(bySeat(), (std::map<std::string, std::string>{{"210001", "0"}, {"210091", "0"}}))
            << "the order holds the shares of both seats";
        EXPECT_EQ(sell("100", "").errorNo(), std::to_string(sim::kCounterNotEnoughShares));

        countertest::Reply cancel =
            ask(304, {{"exchange_type", "1"}, {"entrust_no", all.get("entrust_no")}});
        ASSERT_TRUE(cancel.ok()) << cancel.get("error_info");
        EXPECT_EQ(bySeat(), whole) << "the cancel gives each seat its shares back";
        EXPECT_EQ(sellable(), "2000");

        countertest::Reply seatOnly = sell("1100", "210091");
        EXPECT_EQ(seatOnly.errorNo(), std::to_string(sim::kCounterNotEnoughShares));
        EXPECT_EQ(seatOnly.get("error_info"), "可卖数量不足(可卖1000)");
    }
}

}  // namespace
