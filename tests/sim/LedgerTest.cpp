// The counters' books as a customer reads them: money to the fen and prices to their tick, what
// was bought today not sellable today on any path, and no business that trades once its market
// has closed for the day.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "CounterClient.h"
#include "sim/fixture/Customers.h"
#include "sim/fixture/FundCatalogue.h"
#include "sim/fixture/Market.h"
#include "sim/fixture/ThirdBoard.h"
#include "sim/handlers/counter.h"

namespace {

using countertest::Columns;
using countertest::Reply;

// One count of thousandths is read in two ways. moneyText rounds to two decimals, while priceText
// keeps a third decimal when it isn't zero and otherwise stops at two, so 12300 is 12.30 in both.
TEST(LedgerTextTest, MoneyIsTextToTheFenAndPricesToTheirTick) {
    struct Case {
        int64_t thousandths;
        const char* money;
        const char* price;
    };
    // The rows pin the edges of the rounding: 8181 goes down to 8.18, 11819 goes up to 11.82, and
    // the half at 5 goes up to 0.01. A negative amount that rounds to nothing loses its sign as
    // money, so -4 gives 0.00, yet as a price it stays -0.004.
    const Case cases[] = {
        {11819, "11.82", "11.819"},
        {-11819, "-11.82", "-11.819"},
        {8181, "8.18", "8.181"},
        {5, "0.01", "0.005"},
        {-4, "0.00", "-0.004"},
        {12300, "12.30", "12.30"},
        {100000000, "100000.00", "100000.00"},
        {2651, "2.65", "2.651"},
        {0, "0.00", "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thousandths);
        EXPECT_EQ(sim::moneyText(c.thousandths), c.money);
        EXPECT_EQ(sim::priceText(c.thousandths), c.price);
    }
}

class LedgerTest : public countertest::StockCounterSession {
protected:
    // The figures read from this answer are current_amount, all that is held, and enable_amount,
    // the part that may leave today.
    Reply held(const std::string& code) { return ask(403, {{"stock_code", code}}); }
    // Buying and selling differ only in bs, "1" to buy and "2" to sell. Price and code are fixed,
    // so a refused sale can't be put down to another price.
    Reply thirdBoard(const char* bs, const char* amount) {
        return ask(332, {{"exchange_type", sim::kThirdBoardExchange},
                         {"stock_code", "830809"},
                         {"entrust_bs", bs},
                         {"entrust_prop", "b"},
                         {"entrust_price", "8.80"},
                         {"entrust_amount", amount}});
    }
};

TEST_F(LedgerTest, SharesBoughtTodayOnTheThirdBoardAreSellableTomorrow) {
    Reply bought = thirdBoard("1", "200");
    ASSERT_TRUE(bought.ok()) << bought.get("error_info");
    Reply position = held("830809");
    ASSERT_EQ(position.rows(), 1);
    EXPECT_EQ(position.get("current_amount"), "200");
    EXPECT_EQ(position.get("enable_amount"), "0");
    // An average has three decimals, whatever the security's.
    EXPECT_EQ(position.get("av_buy_price"), "8.800");
    // The sale asks for the same 200 shares that the holding shows as current but not as enabled,
    // so the refusal has to name 0 as sellable.
    Reply sold = thirdBoard("2", "200");
    EXPECT_EQ(sold.errorNo(), std::to_string(sim::kCounterNotEnoughShares));
    EXPECT_EQ(sold.get("error_info"), "可卖数量不足(可卖0)");
}

// Whatever comes into a holding by a business of the day shows at once in what is held but not in
// what may leave: selling, redeeming or moving all of it is refused with the counter's usual
// error, on every path that adds holdings and across a restart; from the next trading day on it
// may leave. Collateral moves only what is free: a share bought today goes in tomorrow.
TEST_F(LedgerTest, WhatComesInTodayMayLeaveFromTheNextTradingDay) {
    using countertest::money;
    {
        // The positions are written straight into the counter's state, so its mutex is held
        // meanwhile. The enclosing braces release it before the first login is sent.
        std::lock_guard lock(server->counters().mutex());
        auto [customer, account] = server->counters().state().byFundAccount("310001001");
        sim::storeFundRiskRecord(*customer, *account, {true, 6, 6, "20991231", "1"});
        // An ETF's basket and another's units, held from an earlier day.
        for (const auto& [code, amount] :
             {std::pair{"600000", 100}, {"601398", 200}, {"510300", 1000}}) {
            // The lookup is dereferenced unchecked, so every code in the list above has to be one
            // the fixture's market carries.
            const sim::Security sec = *server->market().findCode(code);
            sim::Position p;
            p.exchangeType = "1";
            p.stockAccount = "A123456781";
            p.code = sec.code;
            p.name = sec.name;
            p.codeType = sec.codeType;
            // Amounts in a position are whole shares, and the cost is shares times price, which
            // keeps the price's unit. 100 shares at a preClose of 12300 would cost 1230000.
            p.current = amount;
            p.cost = amount * sec.quote.preClose;
            account->positions.push_back(p);
        }
    }
    std::string marginSession;
    // Runs once at the start and again after the restart. It overwrites marginSession, which
    // onMargin captures by reference, so later margin asks carry the new session number without
    // being rebuilt.
    auto logInBoth = [&] {
        ASSERT_TRUE(loginTo(103, "310001001", countertest::kPassword).ok());
        Reply margin = call(112, 200,
                            {{"account_content", "310001002"},
                             {"password", countertest::kPassword},
                             {"input_content", "1"},
                             {"branch_no", "1001"}},
                            token);
        ASSERT_TRUE(margin.ok()) << margin.get("error_info");
        marginSession = margin.get("SessionNo");
    };
    auto onMargin = [&](int32_t functionId, const Columns& business) {
        return call(112, functionId,
                    countertest::merged(stamped(business), {{"fund_account", "310001002"},
                                                            {"SessionNo", marginSession}}),
                    token);
    };
    // An ASSERT inside a lambda returns from the lambda only. This wrapper turns a failed login
    // into the end of the whole test.
    ASSERT_NO_FATAL_FAILURE(logInBoth());

    auto order = [](const char* exchange, const std::string& code, const char* bs, const char* prop,
                    const std::string& price, const std::string& amount) {
        return Columns{{"exchange_type", exchange}, {"stock_code", code},
                       {"entrust_bs", bs},          {"entrust_prop", prop},
                       {"entrust_price", price},    {"entrust_amount", amount}};
    };
    // Bids the fifth ask price so that the order can trade through five levels, but never above
    // the day's upper limit. With a limit of 11000 and a fifth ask of 10050 it gives 10.05. The
    // quote is read on each call, because prices move as the market steps.
    auto sweepBuy = [&](const std::string& code) {
        const sim::Quote q = server->market().findCode(code)->quote;
        return sim::priceText(std::min<int64_t>(q.limitUp, q.asks[4].price));
    };
    // The mirror of sweepBuy: the fifth bid, but not below the lower limit. With a limit of 9000
    // and a fifth bid of 9950 it gives 9.95. Sales on the next trading day take that day's quote,
    // since nothing is kept from an earlier call.
    auto sweepSell = [&](const std::string& code) {
        const sim::Quote q = server->market().findCode(code)->quote;
        return sim::priceText(std::max<int64_t>(q.limitDown, q.bids[4].price));
    };
    // If the catalogue doesn't have the code, the ask still goes out with an empty company, and
    // the caller sees the outcome in the reply.
    auto fund = [&](int32_t functionId, const std::string& code, const char* balance) {
        auto product = sim::findFund(server->market(), code);
        return ask(functionId, {{"fund_code", code},
                                {"fund_company", product ? product->company : ""},
                                {"balance", balance},
                                {"risk_flag", "0"},
                                {"charge_type", "A"}});
    };
    // What a holding holds and what may leave it, as the holdings answers give them, in
    // thousandths of a share.
    struct Figures {
        int64_t current = -1;
        int64_t free = -1;
    };
    auto listed = [&](const std::string& code) {
        const Reply r = held(code);
        return Figures{money(r.get("current_amount")), money(r.get("enable_amount"))};
    };
    // Open-end fund holdings are read through their own function and column names. Putting them
    // into the same Figures lets one loop check both kinds of holding.
    auto fundShares = [&](const std::string& code) {
        const Reply r = ask(7411, {{"fund_code", code}});
        return Figures{money(r.get("current_share")), money(r.get("enable_shares"))};
    };
    // Turns a figure back into the whole-share text an order takes: 200000 becomes "200". The
    // division drops any fraction of a share, whereas fundAmount keeps two decimals, as in 3000000
    // to "3000.00".
    auto shares = [](int64_t thousandths) { return std::to_string(thousandths / 1000); };
    auto fundAmount = [](int64_t thousandths) { return sim::moneyText(thousandths); };

    // One way for holdings to come in. The loops below read figures, run business, read figures
    // again and then try leave, so a new path needs only an entry here and no code of its own.
    struct Path {
        const char* what;
        std::function<Reply()> business;
        // Called several times per path, before and after the business, after the refusal, after
        // the restart and on the next day, so it has to ask the counter afresh each time.
        std::function<Figures()> figures;
        // Takes all that is held away; none where nothing may (a fund in its offer period).
        std::function<Reply(int64_t all)> leave;
        // Null together with leave. It is compared only after the check that leave is set, because
        // a null pointer can't be compared as text.
        const char* refusal;  // today's
    };
    // Each path's figures are taken at its turn and compared again after all the others have run,
    // so a new entry must not change the holding another one watches. The collateral path has to
    // stay last, since the final check reads it through today.back().
    const std::vector<Path> paths = {
        {"a stock buy",
         [&] { return ask(302, order("1", "600036", "1", "0", sweepBuy("600036"), "100")); },
         [&] { return listed("600036"); },
         [&](int64_t all) {
             return ask(302, order("1", "600036", "2", "0", sweepSell("600036"), shares(all)));
         },
         "可卖数量不足(可卖0)"},
        {"a listed fund's subscription",
         [&] { return ask(302, order("2", "161005", "1", "L", "1", "10000")); },
         [&] { return listed("161005"); },
         [&](int64_t all) { return ask(302, order("2", "161005", "2", "L", "1", shares(all))); },
         "可赎份额不足(可赎0)"},
        {"a third-board buy", [&] { return thirdBoard("1", "200"); },
         [&] { return listed("830809"); },
         [&](int64_t all) { return thirdBoard("2", shares(all).c_str()); }, "可卖数量不足(可卖0)"},
        {"an open-end fund's purchase", [&] { return fund(7402, "510300", "2000"); },
         [&] { return fundShares("510300"); },
         [&](int64_t all) {
             return ask(7403, {{"fund_code", "510300"}, {"amount", fundAmount(all)}});
         },
         "可赎回份额不足，可赎回0.00"},
        {"an open-end fund's subscription", [&] { return fund(7401, "510180", "3000"); },
         [&] { return fundShares("510180"); }, nullptr, nullptr},
        {"a fund conversion's shares in",
         [&] {
             // Shares of the target fund are already held and free before this runs. The
             // conversion raises what is held but not what is free, which is why the refusal below
             // names 3000.00 and not zero.
             return ask(
                 7405, {{"fund_code", "510050"}, {"trans_code", "501018"}, {"trans_amount", "50"}});
         },
         [&] { return fundShares("501018"); },
         [&](int64_t all) {
             return ask(7403, {{"fund_code", "501018"}, {"amount", fundAmount(all)}});
         },
         "可赎回份额不足，可赎回3000.00"},
        {"an ETF creation",
         [&] {
             // Creation hands over basket shares for ETF units, so the stocks put into the account
             // above are what it draws on. The new units are then watched as a listed holding.
             return ask(7709, {{"exchange_type", "1"},
                               {"stock_account", "A123456781"},
                               {"stock_code", "510050"},
                               {"entrust_amount", "1000"}});
         },
         [&] { return listed("510050"); },
         [&](int64_t all) {
             return ask(7710, {{"exchange_type", "1"},
                               {"stock_account", "A123456781"},
                               {"stock_code", "510050"},
                               {"entrust_amount", shares(all)}});
         },
         "可赎回份额不足，可用0份"},
        {"an ETF redemption's components",
         [&] {
             // Redeems the 1000 units put into the account above as held from an earlier day. What
             // comes in is the basket's stocks, and 600016 stands for them: it is watched and then
             // sold with an ordinary order.
             return ask(7710, {{"exchange_type", "1"},
                               {"stock_account", "A123456781"},
                               {"stock_code", "510300"},
                               {"entrust_amount", "1000"}});
         },
         [&] { return listed("600016"); },
         [&](int64_t all) {
             return ask(302, order("1", "600016", "2", "0", sweepSell("600016"), shares(all)));
         },
         "可卖数量不足(可卖0)"},
        {"a share bought to go in as collateral",
         [&] { return ask(302, order("1", "600030", "1", "0", sweepBuy("600030"), "100")); },
         [&] { return listed("600030"); },
         [&](int64_t all) {
             // Goes through the margin session, because the shares move from the ordinary stock
             // account to the credit one. The amount is all that is held, so a share bought today
             // is enough to have it refused.
             return onMargin(712, {{"exchange_type", "1"},
                                   {"stock_code", "600030"},
                                   {"occur_amount", shares(all)},
                                   {"gh_type", "1"},
                                   {"stock_account_crdt", "E123456781"},
                                   {"stock_account_comm", "A123456781"}});
         },
         "可划转数量不足"},
    };

    // Runs parallel to paths by index. Each figure is pushed before the check on leave can skip
    // the rest of the turn, otherwise the later loops would compare a path with its neighbour's
    // figures.
    std::vector<Figures> today;
    for (const Path& p : paths) {
        SCOPED_TRACE(p.what);
        const Figures before = p.figures();
        const Reply done = p.business();
        // Stops the test instead of going on, since the later loops index today for every path and
        // would have nothing sound to compare.
        ASSERT_TRUE(done.ok()) << done.get("error_info");
        const Figures after = p.figures();
        // The floor at zero treats a negative figure as nothing held. For a first purchase of 200
        // shares, current must rise above 0 while free stays exactly 0.
        EXPECT_GT(after.current, std::max<int64_t>(before.current, 0)) << "held at once";
        EXPECT_EQ(after.free, std::max<int64_t>(before.free, 0)) << "but not free today";
        today.push_back(after);
        if (!p.leave) continue;
        // Asks for the whole holding, which is more than the free part as the business has just
        // added to it. For the third board that is 200 shares held against 0 free.
        const Reply refused = p.leave(after.current);
        EXPECT_EQ(refused.errorNo(), std::to_string(sim::kCounterNotEnoughShares));
        EXPECT_EQ(refused.get("error_info"), p.refusal);
        // Read again from the counter: a refusal must leave the holding as it was, not just return
        // the right error.
        EXPECT_EQ(p.figures().current, after.current) << "nothing left";
    }

    // The locks are kept with the state: a restart on the same day keeps them.
    restart();
    // The restarted server is given new logins before anything is asked, for the stock and the
    // margin session alike.
    ASSERT_NO_FATAL_FAILURE(logInBoth());
    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i].what);
        EXPECT_EQ(paths[i].figures().free, today[i].free);
    }

    const uint32_t date = server->market().date();
    // Steps the simulated market until its date changes. The bound of 5000 steps makes a market
    // that never reaches a new day a failure and not an endless loop.
    for (int n = 0; server->market().date() == date; ++n) {
        ASSERT_LT(n, 5000) << "the day never turns";
        server->market().step();
    }
    for (size_t i = 0; i < paths.size(); ++i) {
        const Path& p = paths[i];
        SCOPED_TRACE(p.what);
        const Figures next = p.figures();
        // What is held must be the same as yesterday. Turning the day only moves shares from
        // locked to free, it doesn't add or remove them.
        EXPECT_EQ(next.current, today[i].current);
        EXPECT_EQ(next.free, next.current) << "free on the next trading day";
        if (!p.leave) continue;
        // The same call that was refused yesterday now has to succeed for the full amount, which
        // shows that the enabled figure is one the counter also acts on.
        const Reply left = p.leave(next.current);
        EXPECT_TRUE(left.ok()) << left.get("error_info");
    }
    // The collateral moved in is the credit account's to sell.
    const Reply credit = onMargin(403, {{"stock_code", "600030"}});
    // The last leave moved every share of the collateral path across, so the credit account must
    // be able to sell exactly the amount recorded for it the day before.
    EXPECT_EQ(credit.get("enable_amount"), shares(today.back().current));
}

TEST_F(LedgerTest, AfterItsMarketsCloseNoBusinessThatTradesIsAccepted) {
    ASSERT_TRUE(countertest::playPastTheClose(server->market()));
    // Taken after the close and before the first ask, so that anything the close itself does to
    // the cash doesn't count as a movement.
    const std::string balance = ask(405).get("current_balance");
    struct Case {
        const char* what;
        int32_t functionId;
        Columns columns;
    };
    const std::vector<Case> cases = {
        {"a buy",
         302,
         {{"exchange_type", "1"},
          {"stock_code", "600000"},
          {"entrust_bs", "1"},
          {"entrust_price", "10.00"},
          {"entrust_amount", "100"}}},
        {"a reverse repo",
         302,
         {{"exchange_type", "1"},
          {"stock_code", "204001"},
          {"entrust_bs", "2"},
          {"entrust_prop", "4"},
          {"entrust_price", "2.5"},
          {"entrust_amount", "1000"}}},
        {"a listed fund's subscription",
         302,
         {{"exchange_type", "2"},
          {"stock_code", "161005"},
          {"entrust_bs", "1"},
          {"entrust_prop", "L"},
          {"entrust_price", "1"},
          {"entrust_amount", "10000"}}},
        {"an ETF creation",
         7709,
         {{"exchange_type", "1"}, {"stock_code", "510050"}, {"entrust_amount", "1000000"}}},
        {"a quoted repo",
         7702,
         {{"stock_account", "A123456781"},
          {"exchange_type", "1"},
          {"stock_code", "207001"},
          {"entrust_balance", "1000"},
          {"postpone_flag", "0"}}},
        {"a fixed-price buy on the third board",
         332,
         {{"exchange_type", sim::kThirdBoardExchange},
          {"stock_code", "830809"},
          {"entrust_bs", "1"},
          {"entrust_prop", "b"},
          {"entrust_price", "8.70"},
          {"entrust_amount", "200"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reply refused = ask(c.functionId, c.columns);
        // Both the exact error number and the text are demanded. A refusal for another reason,
        // such as too few shares, would fail here, so the closed market has to be what the counter
        // reports first.
        EXPECT_EQ(refused.errorNo(), std::to_string(sim::kCounterMarketClosed));
        EXPECT_EQ(refused.get("error_info"), sim::kMarketClosedText);
    }
    // One comparison after all the cases is enough, because money taken by any of them would show
    // in the balance.
    EXPECT_EQ(ask(405).get("current_balance"), balance) << "nothing moved";
}

// One business reads the same on every list that carries it: the reverse repo's rate on the day's
// orders and deals, and the money it lent going out on the settlement and in the journal; a bank
// transfer under its one number; the holdings the account starts with paid for out of the money
// it had, each settlement leaving the balance the journal shows.
TEST_F(LedgerTest, OneBusinessReadsTheSameOnEveryListThatCarriesIt) {
    using countertest::money;
    // Has to come before the asks below, which look for the seeded business under the previous
    // trading day.
    server->counters().seedDemoHoldings();
    const std::string yesterday =
        sim::dateText(sim::Market::previousTradingDay(server->market().date()));
    const Columns thatDay = {{"start_date", yesterday}, {"end_date", yesterday}};
    Reply seeded = ask(308, thatDay);
    Reply journal = ask(412, thatDay);
    // Without at least one row the loop below would pass having checked nothing.
    ASSERT_GT(seeded.rows(), 0);
    ASSERT_EQ(journal.rows(), seeded.rows());
    for (int32_t n = 1; n <= seeded.rows(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(journal.get("post_balance", n), seeded.get("post_balance", n));
        EXPECT_EQ(journal.get("occur_balance", n), seeded.get("occur_balance", n));
        // The seeded holdings were bought, so the cash movement is the traded amount with its sign
        // turned.
        EXPECT_EQ(money(seeded.get("occur_balance", n)), -money(seeded.get("business_balance", n)));
        // Rows are numbered from 1, so the first has no predecessor. After that each balance
        // continues the one before: 100000.00 followed by a movement of -30000.00 must leave
        // 70000.00.
        if (n > 1) {
            EXPECT_EQ(
                money(seeded.get("post_balance", n)),
                money(seeded.get("post_balance", n - 1)) + money(seeded.get("occur_balance", n)));
        }
    }

    // Three decimals are asked for explicitly, because the rate is compared as text: 2500 would
    // otherwise read 2.50 and not match an answer of 2.500.
    const std::string rate = sim::priceText(countertest::repoBid(*server), 3);
    Reply repo = ask(302, {{"exchange_type", "1"},
                           {"stock_code", "204001"},
                           {"entrust_bs", "2"},
                           {"entrust_prop", "4"},
                           {"entrust_price", rate},
                           {"entrust_amount", "1000"}});
    ASSERT_TRUE(repo.ok()) << repo.get("error_info");
    Reply orders = ask(401);
    Reply deals = ask(402);
    ASSERT_EQ(orders.rows(), 1);
    ASSERT_EQ(deals.rows(), 1);
    // The repo's price is its rate, in the repo's three decimals.
    EXPECT_EQ(orders.get("business_price"), rate);
    EXPECT_EQ(deals.get("business_price"), rate);
    const std::string today = sim::dateText(server->market().date());
    const Columns thisDay = {{"start_date", today}, {"end_date", today}};
    Reply settled = ask(308, thisDay);
    // Only the repo may appear. The seeded settlements belong to the previous trading day and fall
    // outside this range of dates.
    ASSERT_EQ(settled.rows(), 1);
    // The money goes out although the order is on the selling side, since the customer lends it.
    // 1000 units at 100.00 each make 100000.00.
    EXPECT_EQ(settled.get("occur_balance"), "-100000.00");

    Reply transfer = ask(500, {{"bank_no", "1"},
                               {"money_type", "0"},
                               {"transfer_direction", "1"},
                               {"occur_balance", "100"},
                               {"bank_password", "246800"}});
    ASSERT_TRUE(transfer.ok()) << transfer.get("error_info");
    journal = ask(412, thisDay);
    const int32_t last = journal.rows();
    // The journal runs from oldest to newest, so the transfer is on the last row and the repo on
    // the one before. Two rows are needed for last - 1 to be a valid row number.
    ASSERT_GE(last, 2);
    EXPECT_EQ(journal.get("occur_balance", last - 1), "-100000.00");
    EXPECT_EQ(journal.get("post_balance", last - 1), settled.get("post_balance"));
    EXPECT_EQ(journal.get("occur_balance", last), "100.00");
    // The transfer's reply gives its number as entrust_no, while the businesses in the table below
    // give theirs as serial_no. The journal shows either kind in serial_no.
    EXPECT_EQ(journal.get("serial_no", last), transfer.get("entrust_no"));

    // Every business the counter numbers itself moves its money under that number.
    auto fund = sim::findFund(server->market(), "510300");
    // Checked here because the table below dereferences fund to get its company.
    ASSERT_TRUE(fund);
    struct Numbered {
        const char* what;
        int32_t functionId;
        Columns columns;
        // Null where only the number is checked and not the amount, as for the cash product's
        // registration.
        const char* money;  // what the journal shows it moved
    };
    const Numbered numbered[] = {
        {"a fund purchase",
         7402,
         {{"fund_code", "510300"},
          {"fund_company", fund->company},
          {"balance", "2000"},
          {"risk_flag", "0"},
          {"charge_type", "A"}},
         "-2000.00"},
        {"a cash product's registration",
         7475,
         {{"fund_company", "97"},
          {"fund_code", "970001"},
          {"ofcash_balance", "1000"},
          {"ofcash_status", "0"}},
         nullptr},
    };
    for (const Numbered& n : numbered) {
        SCOPED_TRACE(n.what);
        Reply done = ask(n.functionId, n.columns);
        ASSERT_TRUE(done.ok()) << done.get("error_info");
        // Fetched anew after each business. The number is compared with the last row, so every
        // business in the table, the registration included, has to write a journal row of its own.
        journal = ask(412, thisDay);
        EXPECT_EQ(journal.get("serial_no", journal.rows()), done.get("serial_no"));
        if (n.money) {
            EXPECT_EQ(journal.get("occur_balance", journal.rows()), n.money);
        }
    }
}

}  // namespace
