// The simulator's stock counter (103) as the client meets it: through the client's network
// manager, with request tables built here and the session token in the envelope. An order freezes
// money, stays open until the market's ask comes down to its limit, then fills into a deal, a
// position and a smaller balance; a cancel gives the freeze back; a stale token or another
// customer's account is refused; the state outlives a restart.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CounterClient.h"
#include "net/ZkOrvoQueryPackets.h"
#include "sim/server/Dispatcher.h"

namespace {

using countertest::Columns;
using countertest::kPassword;
using countertest::money;
using countertest::Reply;

// Drives the stock counter end to end: each test logs a demo account in, sends request tables
// through the client's network manager and checks the answered columns and the money and share
// balances that follow. A login leaves its token, session number and account identity in the
// fixture, and the short request helpers speak for whatever stands there, so a login has to come
// first and a test that returns to an earlier account restores those fields by hand. Time passes
// by stepping the server's market, and a waiting order trades on the next request after the price
// has moved. Money and prices are compared as integers in thousandths, so 1000000 * 1000LL is a
// balance of 1,000,000.000.
class StockCounterTest : public countertest::CounterClient {
protected:
    using CounterClient::call;
    // Fixes the counter at 103 and leaves the token to the caller, for requests under a stale or
    // foreign one. Declaring it hides the base class's functions of the same name, so without the
    // using-declaration the four-argument call inside would not be found.
    Reply call(int32_t functionId, const Columns& columns, const std::string& withToken) {
        return call(103, functionId, columns, withToken);
    }
    // On success the fixture's token and session number are replaced, so a test that still needs
    // the earlier session has to copy them before it logs in again.
    Reply login(const std::string& account, const std::string& password = kPassword) {
        return loginTo(103, account, password);
    }
    // Adds the identity columns of the account logged in last and sends under its token. Before
    // any login, or with the fixture's fields changed, the counter sees exactly that state, which
    // the refusal tests make use of.
    Reply ask(int32_t functionId, const Columns& business = {}) {
        return call(functionId, stamped(business), token);
    }

    // Price is in thousandths and amount in shares, so price * amount is directly comparable with
    // money(). The exchange is fixed at "1": a security of another exchange would be refused as
    // unknown, as the refusal table further down shows.
    Reply buy(const sim::Security& s, int64_t price, int64_t amount) {
        return ask(302, {{"exchange_type", "1"},
                         {"stock_account", ""},
                         {"stock_code", s.code},
                         {"entrust_price", sim::priceText(price)},
                         {"entrust_amount", std::to_string(amount)},
                         {"entrust_bs", "1"},
                         {"entrust_prop", "0"}});
    }

    // The order's row of today's orders.
    std::optional<int32_t> orderRow(const Reply& orders, const std::string& entrustNo) {
        // Rows of a reply count from 1 up to and including rows(), so the number returned can go
        // straight into get(). A reply without rows makes no pass and ends in nullopt.
        for (int32_t row = 1; row <= orders.rows(); ++row) {
            if (orders.get("entrust_no", row) == entrustNo) return row;
        }
        return std::nullopt;
    }
};

TEST_F(StockCounterTest, LoginAnswersTheAccountAndASession) {
    Reply r = login("310001001");
    ASSERT_TRUE(r.ok()) << r.get("error_info") << r.envelopeText;
    EXPECT_EQ(r.get("fund_account"), "310001001");
    EXPECT_EQ(r.get("client_id"), "10001");
    EXPECT_EQ(r.get("branch_no"), "1001");
    EXPECT_EQ(r.get("asset_type"), "0");
    EXPECT_FALSE(r.get("SessionNo").empty());
    EXPECT_FALSE(r.token.empty());
    // The opening balance of the demo account, which the later tests use as the base of their
    // sums.
    EXPECT_EQ(money(r.get("enable_balance")), 1000000 * 1000LL);

    // The shareholder accounts of both exchanges, as the session loads them.
    Reply holders = ask(407);
    ASSERT_TRUE(holders.ok());
    std::set<std::string> exchanges;
    for (int32_t row = 1; row <= holders.rows(); ++row)
        exchanges.insert(holders.get("exchange_type", row));
    // The set folds several accounts of one exchange into one entry, so this asks only that each
    // of the two exchanges appears at least once.
    EXPECT_TRUE(exchanges.count("1") && exchanges.count("2")) << holders.rows();

    // A wrong password and an unknown account read the same.
    for (auto [account, password] : {std::pair{"310001001", "000000"}, {"999999999", kPassword}}) {
        Reply refused = login(account, password);
        EXPECT_EQ(refused.errorNo(), std::to_string(sim::kCounterLoginFailed)) << account;
        EXPECT_TRUE(refused.token.empty());
    }
}

// "上次登录" reads the login before this one: none at the first login of an account, then the
// moment of the one before, on the stock and the credit counter alike.
TEST_F(StockCounterTest, ALoginAnswersTheAccountsPreviousLogin) {
    // The first element spells out std::pair because the list's element type is deduced from it;
    // the second, a bare pair of braces, then takes that type.
    for (auto [counter, account] : {std::pair{103, "310001001"}, {112, "310001002"}}) {
        Reply first = loginTo(counter, account, kPassword);
        ASSERT_TRUE(first.ok()) << account << first.get("error_info");
        EXPECT_EQ(first.get("login_date"), "") << account;
        EXPECT_EQ(first.get("login_time"), "") << account;
        // The moment is read after the first login and before the market is advanced, because the
        // second login must answer exactly this one. The comparison relies on the market moving
        // only by the test's own steps.
        const std::string date = std::to_string(server->market().date());
        const int32_t minute = server->market().clockMinute();
        const int32_t second = server->market().clockSecond();
        char time[16];
        // The login time is six digits, HHMMSS, with leading zeros: minute 570 of the day and
        // second 8 give 570 / 60 = 9, 570 % 60 = 30 and so "093008".
        std::snprintf(time, sizeof time, "%02d%02d%02d", minute / 60, minute % 60, second);
        server->market().advance(8);
        Reply again = loginTo(counter, account, kPassword);
        ASSERT_TRUE(again.ok()) << account;
        EXPECT_EQ(again.get("login_date"), date) << account;
        EXPECT_EQ(again.get("login_time"), time) << account;
        // The third login answers the moment of the second, eight steps later than the first, so
        // the stored login moves on each time and does not stay at the first.
        EXPECT_NE(loginTo(counter, account, kPassword).get("login_time"), time) << account;
    }
}

// Once its market has closed for the day, an order would wait for nothing: it is refused, and
// holds no money.
TEST_F(StockCounterTest, AnOrderAfterItsMarketsCloseIsRefusedAndHoldsNothing) {
    ASSERT_TRUE(login("310001001").ok());
    const sim::Security s = share();
    // At the day's lowest price the buy waits instead of trading, which leaves a freeze on the
    // account that the refused order can be measured against.
    ASSERT_TRUE(buy(s, quoteOf(s).limitDown, 100).ok()) << "in the session";
    const std::string frozen = ask(405).get("frozen_balance");
    // Steps only within the day, so the date cannot roll over and open the market again. The bound
    // of 3000 turns a market that never closes into a failure instead of an endless loop, and the
    // close is asked by code type because it belongs to the security's own market.
    for (int n = 0; !server->market().closedForDay(s.codeType); ++n) {
        ASSERT_LT(n, 3000) << "the market never closes";
        ASSERT_TRUE(server->market().stepWithinDay());
    }
    Reply refused = buy(s, quoteOf(s).limitDown, 100);
    EXPECT_EQ(refused.errorNo(), std::to_string(sim::kCounterMarketClosed));
    EXPECT_EQ(refused.get("error_info"), sim::kMarketClosedText);
    EXPECT_EQ(ask(405).get("frozen_balance"), frozen);
    // The one row is the order placed during the session: the refused order is not even kept as a
    // rejected row.
    EXPECT_EQ(ask(401).rows(), 1);
}

// Follows one order through both of its states. The freeze is taken at the limit, the fill is
// charged at the deal price, and each balance is checked before and after, so a freeze that is not
// released or is charged twice shows up.
TEST_F(StockCounterTest, ABuyStaysOpenUntilTheAskComesDownThenFillsIntoADealAndAPosition) {
    ASSERT_TRUE(login("310001001").ok());
    const sim::Security s = share();
    const sim::Quote before = quoteOf(s);
    // Just below the ask: open now, filled once the ask comes down to it.
    const int64_t limit = before.asks[0].price - s.tick;
    const int64_t amount = 100;
    Reply order = buy(s, limit, amount);
    ASSERT_TRUE(order.ok()) << order.get("error_info");
    const std::string entrustNo = order.get("entrust_no");
    ASSERT_FALSE(entrustNo.empty());

    Reply open = ask(401, {{"action_in", "1"}});
    auto row = orderRow(open, entrustNo);
    ASSERT_TRUE(row);
    // The statuses met in these tests: "2" is open with nothing filled, "7" partly filled, "8"
    // wholly filled, and "5" partly filled with the rest cancelled.
    EXPECT_EQ(open.get("entrust_status", *row), "2");
    EXPECT_EQ(open.get("business_amount", *row), "0");
    Reply capital = ask(405, {{"money_type", "0"}});
    // The freeze is the limit times the amount, with no fee on top, and enable and frozen together
    // make up the whole balance. A limit of 10.000 is 10000, so 100 shares hold 1000000
    // thousandths, which is 1,000.000.
    EXPECT_EQ(money(capital.get("enable_balance")), 1000000 * 1000LL - limit * amount);
    EXPECT_EQ(money(capital.get("frozen_balance")), limit * amount);

    // Move the market until the ask reaches the limit; the next request trades it.
    bool reached = false;
    // The bound ends the search if the price never falls that far, and the assertion after the
    // loop then reports it, instead of the order checks failing for an unclear reason.
    for (int step = 0; step < 900 && !reached; ++step) {
        server->market().step();
        const sim::Quote q = quoteOf(s);
        // An ask price of 0 would pass the comparison with the limit, so it is ruled out first and
        // only a real offer counts as reached.
        reached = q.asks[0].price > 0 && q.asks[0].price <= limit;
    }
    ASSERT_TRUE(reached) << "the ask never came down to " << limit;
    Reply orders = ask(401);
    row = orderRow(orders, entrustNo);
    ASSERT_TRUE(row);
    EXPECT_EQ(orders.get("entrust_status", *row), "8");
    EXPECT_EQ(orders.get("business_amount", *row), "100");

    Reply deals = ask(402);
    ASSERT_EQ(deals.rows(), 1);
    EXPECT_EQ(deals.get("entrust_no"), entrustNo);
    EXPECT_EQ(deals.get("business_amount"), "100");
    const int64_t dealPrice = money(deals.get("business_price"));
    // A buy may trade at its limit or better, never above it, so the exact deal price is read from
    // the reply and used in the sums that follow.
    EXPECT_LE(dealPrice, limit);
    EXPECT_EQ(money(deals.get("business_balance")), dealPrice * amount);

    Reply after = ask(405, {{"money_type", "0"}});
    // Only the deal price is charged and the difference to the limit goes back. With a limit of
    // 10.000 and a deal at 9.990, 100 shares froze 1,000.000 but cost 999.000, so 1.000 returns to
    // the enabled balance and nothing stays frozen.
    EXPECT_EQ(money(after.get("current_balance")), 1000000 * 1000LL - dealPrice * amount);
    EXPECT_EQ(money(after.get("enable_balance")), 1000000 * 1000LL - dealPrice * amount);
    EXPECT_EQ(money(after.get("frozen_balance")), 0);

    Reply held = ask(403, {{"exchange_type", "1"}, {"stock_code", s.code}});
    ASSERT_EQ(held.rows(), 1);
    EXPECT_EQ(held.get("current_amount"), "100");
    // Bought today: none of it may be sold before the next trading day.
    EXPECT_EQ(held.get("enable_amount"), "0");
    // The query for the sellable amount (300) has to agree with the position row (403) on how much
    // is free.
    Reply sellable = ask(300, {{"exchange_type", "1"}, {"stock_code", s.code}});
    EXPECT_EQ(sellable.get("enable_amount"), "0");
}

TEST_F(StockCounterTest, ALargeBuyFillsPartlyAgainstTheBookAndTheCancelReleasesTheRest) {
    ASSERT_TRUE(login("310001001").ok());
    const sim::Security s = share(1);
    const sim::Quote q = quoteOf(s);
    // At the first ask with more than it holds: the level's volume fills, the rest stays open.
    const int64_t limit = q.asks[0].price;
    // Always more than the level holds and always whole lots: a volume of 1,250 with a lot of 100
    // gives 1250 / 100 = 12, plus 10 is 22, so 2,200 shares are ordered, 1,250 fill and 950 stay
    // open.
    const int64_t amount = (q.asks[0].volume / s.hand + 10) * s.hand;
    // If the account could not pay for the order, it would be refused for lack of money and the
    // partial fill would never be tested.
    ASSERT_LE(limit * amount, 1000000 * 1000LL);
    Reply order = buy(s, limit, amount);
    ASSERT_TRUE(order.ok()) << order.get("error_info");
    const std::string entrustNo = order.get("entrust_no");
    Reply orders = ask(401);
    auto row = orderRow(orders, entrustNo);
    ASSERT_TRUE(row);
    EXPECT_EQ(orders.get("entrust_status", *row), "7");
    // The limit equals the first ask, so the dearer levels behind it are out of reach and the fill
    // is exactly the first level's volume.
    EXPECT_EQ(orders.get("business_amount", *row), std::to_string(q.asks[0].volume));

    Reply cancel = ask(304, {{"exchange_type", "1"}, {"entrust_no", entrustNo}});
    ASSERT_TRUE(cancel.ok()) << cancel.get("error_info");
    Reply capital = ask(405);
    // The filled part traded at the limit itself, so its cost is known exactly. After the cancel
    // this is all that is missing from the balance, because the freeze of the unfilled part has
    // been returned.
    const int64_t spent = limit * q.asks[0].volume;
    EXPECT_EQ(money(capital.get("frozen_balance")), 0);
    EXPECT_EQ(money(capital.get("enable_balance")), 1000000 * 1000LL - spent);
    orders = ask(401);
    row = orderRow(orders, entrustNo);
    EXPECT_EQ(orders.get("entrust_status", *row), "5");
    // The withdrawn amount is only the unfilled rest, 950 in the example of 2,200 ordered and
    // 1,250 filled; the filled shares stay bought.
    EXPECT_EQ(orders.get("withdraw_amount", *row), std::to_string(amount - q.asks[0].volume));

    // Cancelling again finds nothing to cancel.
    Reply again = ask(304, {{"exchange_type", "1"}, {"entrust_no", entrustNo}});
    EXPECT_EQ(again.errorNo(), std::to_string(sim::kCounterNotCancellable));
}

TEST_F(StockCounterTest, SharesBoughtTodaySellOnTheNextTradingDayAtTheBid) {
    ASSERT_TRUE(login("310001001").ok());
    const sim::Security s = share(2);
    const sim::Quote q = quoteOf(s);
    Reply bought = buy(s, q.asks[0].price, 200);
    ASSERT_TRUE(bought.ok()) << bought.get("error_info");
    // Makes sure that the whole 200 filled at once, since the sums on the next day count on 200
    // shares held.
    ASSERT_EQ(ask(403, {{"stock_code", s.code}}).get("current_amount"), "200");
    Columns sell = {{"exchange_type", "1"},
                    {"stock_code", s.code},
                    {"entrust_amount", "100"},
                    {"entrust_bs", "2"},
                    {"entrust_prop", "0"}};
    // The price goes in last on purpose: the next day's sell reuses these columns and replaces the
    // price through back().
    sell.push_back({"entrust_price", sim::priceText(q.bids[0].price)});
    // The 200 shares are held, but none of them is enabled on the day of purchase, so even 100 are
    // too many to sell.
    EXPECT_EQ(ask(302, sell).errorNo(), std::to_string(sim::kCounterNotEnoughShares));

    // Past the close into the next trading day.
    const uint32_t today = server->market().date();
    // The counter i counts market steps, not passes: 50 at a time, at most 3000 in all. The loop
    // ends on the first date change, and the assertion after it catches a day that never ended.
    for (int i = 0; i < 3000 && server->market().date() == today; i += 50)
        server->market().advance(50);
    ASSERT_NE(server->market().date(), today);
    // The baseline is taken after the date has changed, so the later differences come from the
    // sale alone and not from anything the change of day did to the account.
    Reply before = ask(405);
    Reply held = ask(403, {{"stock_code", s.code}});
    EXPECT_EQ(held.get("enable_amount"), "200");
    // The quote is read afresh because the price has to fit the new day's book and limits;
    // yesterday's bid might rest unfilled or be refused.
    const sim::Quote now = quoteOf(s);
    sell.back().second = sim::priceText(now.bids[0].price);
    Reply sold = ask(302, sell);
    ASSERT_TRUE(sold.ok()) << sold.get("error_info");
    Reply deals = ask(402);
    // Today's deals start empty each trading day: yesterday's buy is gone from the list and the
    // one row is the sale.
    ASSERT_EQ(deals.rows(), 1);
    EXPECT_EQ(deals.get("entrust_bs"), "2");
    const int64_t price = money(deals.get("business_price"));
    // A sell trades at its limit or better, so the bid is the lowest price possible, and the sums
    // use the price actually dealt.
    EXPECT_GE(price, now.bids[0].price);
    Reply after = ask(405);
    EXPECT_EQ(money(after.get("current_balance")),
              money(before.get("current_balance")) + price * 100);
    held = ask(403, {{"stock_code", s.code}});
    EXPECT_EQ(held.get("current_amount"), "100");
    EXPECT_EQ(held.get("enable_amount"), "100");

    // The sale's money buys at once but is drawn only from the next day: what may be drawn, or
    // transferred to the bank, is what there was before it.
    const int64_t drawable = money(before.get("fetch_balance"));
    // After the sale the two balances part: with 998,000.000 drawable before and a sale of
    // 1,000.000, 999,000.000 can buy but only 998,000.000 can be drawn.
    EXPECT_EQ(money(after.get("enable_balance")), drawable + price * 100);
    EXPECT_EQ(money(after.get("fetch_balance")), drawable);
    EXPECT_EQ(after.get("fetch_cash"), after.get("fetch_balance"));
    // Ten thousandths is one cent, the smallest step above what may be drawn. A finer amount would
    // be refused as a bad amount and would not reach the check of the balance.
    Reply tooMuch = ask(500, {{"bank_no", "1"},
                              {"money_type", "0"},
                              {"transfer_direction", "2"},
                              {"occur_balance", sim::moneyText(drawable + 10)},
                              {"fund_password", kPassword}});
    EXPECT_EQ(tooMuch.errorNo(), std::to_string(sim::kCounterNotEnoughMoney));
    EXPECT_EQ(tooMuch.get("error_info"), "可取资金不足(可取" + sim::moneyText(drawable) + ")");
    EXPECT_EQ(ask(405).get("current_balance"), after.get("current_balance"));
    // A buy spends that money first: what may be drawn stays until the buy spends more.
    const sim::Quote later = quoteOf(s);
    Reply spent = buy(s, later.limitDown, 100);
    ASSERT_TRUE(spent.ok()) << spent.get("error_info");
    const int64_t held100 = sim::ceilFen(int64_t{later.limitDown} * 100);
    // The minimum expresses that the sale's money is spent first. With 998,000.000 drawable and
    // 1,000.000 from the sale, a hold of 900.000 leaves 998,000.000 drawable, while a hold of
    // 1,500.000 would cut it to 997,500.000.
    EXPECT_EQ(money(ask(405).get("fetch_balance")),
              std::min(drawable, drawable + price * 100 - held100));
    const uint32_t saleDay = server->market().date();
    for (int i = 0; i < 3000 && server->market().date() == saleDay; i += 50)
        server->market().advance(50);
    ASSERT_NE(server->market().date(), saleDay);
    Reply nextDay = ask(405);
    // Once the date has changed, the sale's money may be drawn as well, so the two balances meet
    // again.
    EXPECT_EQ(nextDay.get("fetch_balance"), nextDay.get("enable_balance"));
}

TEST_F(StockCounterTest, BankTransfersFollowThePasswordRulesAndTheBalances) {
    ASSERT_TRUE(login("310001001").ok());
    Reply banks = ask(452, {{"bank_no", ""}, {"money_type", ""}});
    ASSERT_EQ(banks.rows(), 2);
    EXPECT_EQ(banks.get("bank_password_require"), "1|0|0|1|1|0|0");
    struct Case {
        const char* what;
        Columns columns;
        std::string error;  // "0": done
    } cases[] = {
        {"in without the bank password",
         {{"transfer_direction", "1"}, {"occur_balance", "100"}},
         std::to_string(sim::kCounterBadPassword)},
        {"in with it",
         {{"transfer_direction", "1"}, {"occur_balance", "100"}, {"bank_password", "246800"}},
         "0"},
        {"in above the bank's balance",
         {{"transfer_direction", "1"}, {"occur_balance", "900000"}, {"bank_password", "246800"}},
         std::to_string(sim::kCounterNotEnoughMoney)},
        {"out without the fund password",
         {{"transfer_direction", "2"}, {"occur_balance", "50"}},
         std::to_string(sim::kCounterBadPassword)},
        {"out with it",
         {{"transfer_direction", "2"}, {"occur_balance", "50"}, {"fund_password", kPassword}},
         "0"},
        {"a third of a cent",
         {{"transfer_direction", "2"}, {"occur_balance", "0.003"}, {"fund_password", kPassword}},
         std::to_string(sim::kCounterBadAmount)},
        {"a bank not signed",
         {{"bank_no", "9"}, {"transfer_direction", "1"}, {"occur_balance", "1"}},
         std::to_string(sim::kCounterNotYourAccount)},
    };
    // The cases run in order on the same account, so each starts from the balances the earlier
    // ones left. A new case that is expected to succeed also changes the totals checked after the
    // loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Columns columns = {{"bank_no", "1"}, {"money_type", "0"}};
        for (const auto& cell : c.columns) {
            // The bank number replaces the default in the first column, because appending it would
            // send the column twice. The other cells have no default and are appended.
            if (cell.first == "bank_no") {
                columns[0].second = cell.second;
            } else {
                columns.push_back(cell);
            }
        }
        EXPECT_EQ(ask(500, columns).errorNo(), c.error);
    }
    Reply capital = ask(405);
    // Only the two cases marked "0" move money: 100 in and 50 out make 1,000,050. The refused ones
    // must leave no trace.
    EXPECT_EQ(money(capital.get("current_balance")), (1000000 + 100 - 50) * 1000LL);

    // The balance, at once and through its serial number.
    Reply balance = ask(502, {{"bank_no", "1"}, {"money_type", "0"}, {"bank_password", "246800"}});
    ASSERT_TRUE(balance.ok()) << balance.get("error_info");
    // The bank's side mirrors the account's: 200,000 less the 100 sent in plus the 50 drawn out is
    // 199,950.
    EXPECT_EQ(money(balance.get("bankbalance")), (200000 - 100 + 50) * 1000LL);
    // The serial number of the balance query goes into the entrust_no column here, and the record
    // found must give the same balance as the direct answer.
    Reply lookUp = ask(501, {{"entrust_no", balance.get("serial_no")}, {"request_num", "1"}});
    ASSERT_EQ(lookUp.rows(), 1);
    EXPECT_EQ(lookUp.get("occur_balance"), balance.get("bankbalance"));
}

TEST_F(StockCounterTest, ACollateralFreezeHoldsSharesUntilItsUnfreeze) {
    ASSERT_TRUE(login("310001001").ok());
    const sim::Security s = share();
    ASSERT_TRUE(buy(s, quoteOf(s).asks[0].price, 300).ok());
    const uint32_t today = server->market().date();
    // Shares bought today are not enabled, and a freeze takes only enabled shares, so the market
    // has to reach the next trading day first.
    for (int i = 0; i < 3000 && server->market().date() == today; i += 50)
        server->market().advance(50);
    Reply held = ask(403, {{"stock_code", s.code}});
    const std::string account = held.get("stock_account");
    Columns freeze = {{"exchange_type", "1"},
                      {"stock_account", account},
                      {"stock_code", s.code},
                      {"occur_amount", "200"},
                      {"valid_date", std::to_string(server->market().date())}};
    Reply frozen = ask(711, freeze);
    ASSERT_TRUE(frozen.ok()) << frozen.get("error_info");
    ASSERT_FALSE(frozen.get("serial_no").empty());
    // Frozen shares stay in the position but leave the enabled amount: 300 less 200 leaves 100,
    // too few for the same freeze of 200 a second time.
    EXPECT_EQ(ask(403, {{"stock_code", s.code}}).get("enable_amount"), "100");
    // Only what is free may be frozen again.
    EXPECT_EQ(ask(711, freeze).errorNo(), std::to_string(sim::kCounterNotEnoughShares));

    Columns unfreeze = {{"serial_no", frozen.get("serial_no")}, {"cancel_amount", "300"}};
    // Asking for 300 back from a freeze of 200 is refused as a whole and not cut down to 200. The
    // freeze stays as it was, since the request for exactly 200 then succeeds.
    EXPECT_EQ(ask(718, unfreeze).errorNo(), std::to_string(sim::kCounterBadAmount));
    unfreeze[1].second = "200";
    Reply released = ask(718, unfreeze);
    ASSERT_TRUE(released.ok()) << released.get("error_info");
    EXPECT_EQ(released.get("enable_amount"), "300");
    // A freeze that has been given back in full is used up, so its serial number is no longer
    // known.
    EXPECT_EQ(ask(718, unfreeze).errorNo(), std::to_string(sim::kCounterUnknownOrder));
}

TEST_F(StockCounterTest, SigningABoardAgreementShowsOnTheShareholderAccountsAndTheRights) {
    ASSERT_TRUE(login("310002001").ok());
    Reply holders = ask(407, {{"exchange_type", "1"}});
    ASSERT_GE(holders.rows(), 1) << holders.errorNo() << holders.get("error_info");
    // "N" is what the order pages read as not signed.
    EXPECT_EQ(holders.get("delist_agreement_status"), "N");
    const std::string account = holders.get("stock_account");
    // Someone else's shareholder account signs nothing.
    Reply refused = ask(262, {{"batch_info", "1,A123456781"}});
    EXPECT_EQ(refused.errorNo(), std::to_string(sim::kCounterNotYourAccount));
    // Its page reads the result from error_code.
    EXPECT_EQ(refused.get("error_code"), std::to_string(sim::kCounterNotYourAccount));
    EXPECT_FALSE(refused.get("error_result").empty());
    Reply signed_ = ask(262, {{"batch_info", "1," + account}});
    ASSERT_TRUE(signed_.ok());
    EXPECT_EQ(signed_.get("error_code"), "0");
    Reply after = ask(407, {{"exchange_type", "1"}});
    EXPECT_EQ(after.get("delist_agreement_status"), "Y");
    EXPECT_EQ(after.get("risk_agreement_status"), "N") << "each board is signed on its own";
    // The rights come with the login answer, so a fresh login is needed to see the signed
    // agreement among them.
    Reply again = login("310002001");
    EXPECT_NE(again.get("client_rights").find('j'), std::string::npos);
}

// A special board's security: the buyable query names its board for the order page's warning,
// and a buy waits for the board's agreement, which a sell does not.
TEST_F(StockCounterTest, ASpecialBoardsBuyWaitsForItsAgreementWhichTheBuyableQueryWarnsOf) {
    ASSERT_TRUE(login("310002001").ok());
    struct Case {
        const char* code;
        const char* plate;
        bool delistDate;
        const char* agreement;  // signed by this function
        int32_t sign;
    } cases[] = {
        {"603288", "S", false, "risk_agreement_status", 264},
        {"600196", "Z", true, "delist_agreement_status", 262},
        {"600000", "", false, nullptr, 0},
    };
    const std::string account = ask(407, {{"exchange_type", "1"}}).get("stock_account");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The answer of findCode is dereferenced at once, so a code added to the table has to be
        // one that the simulated market lists.
        const sim::Security s = *server->market().findCode(c.code);
        const std::string price = sim::priceText(quoteOf(s).limitDown);
        const Columns order = {{"exchange_type", "1"},    {"stock_account", account},
                               {"stock_code", c.code},    {"entrust_price", price},
                               {"entrust_amount", "100"}, {"entrust_bs", "1"},
                               {"entrust_prop", "0"}};
        Reply buyable = ask(301, {{"exchange_type", "1"},
                                  {"stock_account", account},
                                  {"stock_code", c.code},
                                  {"entrust_prop", "0"},
                                  {"entrust_price", price}});
        ASSERT_TRUE(buyable.ok()) << buyable.get("error_info");
        EXPECT_EQ(buyable.get("stock_plate"), c.plate);
        EXPECT_EQ(buyable.get("delist_date").empty(), !c.delistDate);
        // The warning text and the need for an agreement go together: a security that needs none
        // must come without a warning, so the plain one in the last case is checked too.
        EXPECT_EQ(buyable.get("warning_info").empty(), c.agreement == nullptr);
        if (!c.agreement) {
            EXPECT_TRUE(ask(302, order).ok());
            continue;
        }
        EXPECT_EQ(ask(407, {{"exchange_type", "1"}}).get(c.agreement), "N");
        // The list is not empty for every case, because each earlier case ends with an order
        // placed, so the count is compared with its own value before and not with zero.
        const int32_t before = ask(401).rows();
        Reply refused = ask(302, order);
        EXPECT_EQ(refused.errorNo(), std::to_string(sim::kCounterNoRight));
        EXPECT_NE(refused.get("error_info").find("未签署"), std::string::npos);
        EXPECT_EQ(ask(401).rows(), before) << "a refused buy places nothing";
        // A sell needs no agreement: this customer's is refused for the shares it lacks.
        Columns sell = order;
        // Index 5 is entrust_bs in the column list above, and "2" turns the buy into a sell.
        // Adding or moving a column before it would change the wrong cell.
        sell[5].second = "2";
        // The error is the one for missing shares and not the one for a missing right, which shows
        // that a sell is not held up by the agreement.
        EXPECT_EQ(ask(302, sell).errorNo(), std::to_string(sim::kCounterNotEnoughShares));
        ASSERT_TRUE(ask(c.sign, {{"batch_info", "1," + account}}).ok());
        EXPECT_EQ(ask(407, {{"exchange_type", "1"}}).get(c.agreement), "Y");
        // The very columns refused before are sent again, so the signature is the only thing that
        // can have changed the outcome.
        Reply placed = ask(302, order);
        EXPECT_TRUE(placed.ok()) << placed.get("error_info");
        EXPECT_FALSE(placed.get("entrust_no").empty());
    }
}

TEST_F(StockCounterTest, ACancelOfAnOpenOrderGivesTheWholeFreezeBack) {
    ASSERT_TRUE(login("310001001").ok());
    const sim::Security s = share();
    const sim::Quote q = quoteOf(s);
    // A limitDown of 0 means there is no lower limit to use, so the fifth bid serves as a price
    // well below the ask.
    const int64_t low = q.limitDown > 0 ? q.limitDown : q.bids[4].price;
    Reply first = buy(s, q.bids[0].price, 100);
    Reply second = buy(s, low, 300);
    ASSERT_TRUE(first.ok() && second.ok()) << second.get("error_info");
    Reply frozen = ask(405);
    // Two open orders add up their freezes: at a bid of 10.000 and a low of 9.000, 100 and 300
    // shares hold 1,000.000 + 2,700.000 = 3,700.000. Cancelling the second must leave the
    // 1,000.000 of the first alone.
    EXPECT_EQ(money(frozen.get("frozen_balance")), q.bids[0].price * 100 + low * 300);

    Reply cancel = ask(304, {{"exchange_type", "1"}, {"entrust_no", second.get("entrust_no")}});
    ASSERT_TRUE(cancel.ok()) << cancel.get("error_info");
    Reply capital = ask(405);
    EXPECT_EQ(money(capital.get("frozen_balance")), q.bids[0].price * 100);
    EXPECT_EQ(money(capital.get("enable_balance")), 1000000 * 1000LL - q.bids[0].price * 100);
}

TEST_F(StockCounterTest, OrdersTheCounterMustRefuseAreRefusedAndFreezeNothing) {
    ASSERT_TRUE(login("310001001").ok());
    const sim::Security s = share();
    const sim::Quote q = quoteOf(s);
    const int64_t price = q.bids[0].price;
    struct Case {
        const char* what;
        Columns columns;
        int32_t error;
    } cases[] = {
        {"unknown code", {{"stock_code", "600999"}}, sim::kCounterUnknownSecurity},
        {"wrong exchange", {{"exchange_type", "2"}}, sim::kCounterUnknownSecurity},
        {"other customer's account",
         {{"stock_account", "A123456782"}},
         sim::kCounterNotYourAccount},
        {"odd lot", {{"entrust_amount", "150"}}, sim::kCounterBadAmount},
        {"fraction", {{"entrust_amount", "100.5"}}, sim::kCounterBadAmount},
        {"above the limit",
         {{"entrust_price", sim::priceText(q.limitUp + s.tick)}},
         sim::kCounterBadPrice},
        {"off the tick", {{"entrust_price", sim::priceText(price + 1)}}, sim::kCounterBadPrice},
        {"not a price", {{"entrust_price", "1e3"}}, sim::kCounterBadPrice},
        {"more than the money", {{"entrust_amount", "100000000"}}, sim::kCounterNotEnoughMoney},
        {"sell without shares", {{"entrust_bs", "2"}}, sim::kCounterNotEnoughShares},
        {"unknown column", {{"entrust_colour", "red"}}, sim::kCounterBadRequest},
    };
    // Each case starts from an order that would be accepted and changes one column, so the error
    // answered can only come from that column.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Columns order = {{"exchange_type", "1"},    {"stock_account", ""},
                         {"stock_code", s.code},    {"entrust_price", sim::priceText(price)},
                         {"entrust_amount", "100"}, {"entrust_bs", "1"},
                         {"entrust_prop", "0"}};
        for (const auto& cell : c.columns) {
            bool replaced = false;
            for (auto& existing : order) {
                if (existing.first == cell.first) {
                    existing.second = cell.second;
                    replaced = true;
                }
            }
            // A column the order does not have is appended, which is how the unknown column
            // reaches the counter as an extra one.
            if (!replaced) order.push_back(cell);
        }
        Reply r = ask(302, order);
        EXPECT_EQ(r.errorNo(), std::to_string(c.error)) << r.get("error_info");
        EXPECT_FALSE(r.get("error_info").empty());
        EXPECT_TRUE(r.get("entrust_no").empty());
    }
    // Checked once after all the cases: a single refused order that held money or left a row would
    // show here.
    Reply capital = ask(405);
    EXPECT_EQ(money(capital.get("frozen_balance")), 0);
    EXPECT_EQ(ask(401).rows(), 0);
}

TEST_F(StockCounterTest, AStaleTokenOrAnotherCustomersAccountIsRefused) {
    ASSERT_TRUE(login("310001001").ok());
    const std::string first = token;
    const std::string firstSession = sessionNo;
    // The other customer logs in on the same connection.
    ASSERT_TRUE(login("310002001").ok());
    const std::string other = token;
    // Two logins that do not pass a token on get tokens of their own, even over one connection.
    ASSERT_NE(first, other);

    // The first three cases fail on the session itself and so name no counter error (0). In the
    // last three the token and session number are right, and the counter refuses the request with
    // an error number of its own.
    const std::vector<Refusal> cases = {
        {"no token", "", {}, true, 0},
        {"made-up token", "0123456789abcdef0123456789abcdef", {}, true, 0},
        {"another session's number", first, {{"SessionNo", "1"}}, true, 0},
        {"the other customer's fund account",
         first,
         {{"fund_account", "310002001"}},
         false,
         sim::kCounterNotYourAccount},
        {"a margin fund account of the customer",
         first,
         {{"fund_account", "310001002"}},
         false,
         sim::kCounterNotYourAccount},
        {"a wrong password", first, {{"password", "111111"}}, false, sim::kCounterBadPassword},
    };
    // The second login put the other customer's identity into the fixture. The first one's is put
    // back so that each case is wrong only in the point it names.
    fundAccount = "310001001";
    branchNo = "1001";
    clientId = "10001";
    sessionNo = firstSession;
    ASSERT_NO_FATAL_FAILURE(expectRefused(103, 405, cases, "current_balance"));
    // The first session still stands, and an idle half hour ends it.
    Reply alive = call(405, stamped({}), first);
    EXPECT_TRUE(alive.ok());
    EXPECT_EQ(alive.token, first);
    // This clock counts seconds and is not the market's. One second more than the idle limit has
    // passed since the request just answered, so the session has run out whether it is counted
    // from the login or from that request.
    clock->advance(sim::kSessionIdleSeconds + 1);
    Reply idle = call(405, stamped({}), first);
    EXPECT_EQ(idle.envelopeError, sim::kSessionInvalid);
}

// The client keeps one token for its connection: accounts logged in one after the other under
// it each keep their own login, and each request speaks for the account it names.
TEST_F(StockCounterTest, AccountsLoggedInUnderOneTokenEachKeepTheirLogin) {
    ASSERT_TRUE(login("310001001").ok());
    const std::string shared = token;
    const std::string firstSession = sessionNo;
    // Passing the token along makes the second login join it instead of getting a new one, unlike
    // the two separate logins in the test before.
    ASSERT_TRUE(loginTo(103, "310002001", kPassword, shared).ok());
    EXPECT_EQ(token, shared);
    const std::string secondSession = sessionNo;

    Reply second = ask(405);
    ASSERT_TRUE(second.ok()) << second.envelopeError;
    // Only the identity columns and the session number change here; the token stays the shared
    // one, so the counter has to tell the two logins apart by what the request names.
    fundAccount = "310001001";
    branchNo = "1001";
    clientId = "10001";
    sessionNo = firstSession;
    Reply first = ask(405);
    ASSERT_TRUE(first.ok()) << first.envelopeError;
    // One account's request with the other's session number is no login of it.
    sessionNo = secondSession;
    EXPECT_EQ(ask(405).envelopeError, sim::kSessionInvalid);
}

TEST_F(StockCounterTest, CounterFaultsSpoilAnswersAsAskedAndATimedOutOrderStands) {
    ASSERT_TRUE(login("310001001").ok());
    const sim::Security s = share();
    // The last number is how many requests the fault spoils. With 1, the next order is hit and
    // later ones are answered normally.
    server->counters().faults().set(103, 302, {sim::CounterFault::Kind::OrderTimeout, 1});
    Reply timedOut = buy(s, quoteOf(s).bids[0].price, 100);
    EXPECT_EQ(timedOut.returnCode, 1);
    EXPECT_EQ(timedOut.envelopeText, sim::kOrderTimeoutText);
    // The client is told that the order timed out, yet it was placed. A client that simply sent it
    // again would have two orders.
    EXPECT_EQ(ask(401).rows(), 1);

    server->counters().faults().set(103, 405, {sim::CounterFault::Kind::SessionInvalid, 1});
    EXPECT_EQ(ask(405).envelopeError, sim::kSessionInvalid);
    // Zero for counter and function matches any request, so the next capital query is hit although
    // the fault does not name it; the query after that succeeds because the fault is used up.
    server->counters().faults().set(0, 0, {sim::CounterFault::Kind::CounterError, 1});
    EXPECT_EQ(ask(405).errorNo(), std::to_string(sim::kCounterInjected));
    EXPECT_TRUE(ask(405).ok());

    std::string why;
    // A spec has the form kind@counter/function. The first two are turned down, one for its kind
    // and one for 104, which is not a counter; the last is accepted.
    EXPECT_FALSE(server->counters().faults().addSpec("slow@103/302", &why));
    EXPECT_FALSE(server->counters().faults().addSpec("counter-error@104/1", &why));
    EXPECT_TRUE(server->counters().faults().addSpec("counter-error@103/405", &why)) << why;
}

TEST_F(StockCounterTest, TheStateOutlivesARestartAndOnlyHashesOfPasswordsAreStored) {
    ASSERT_TRUE(login("310001001").ok());
    const sim::Security s = share();
    Reply order = buy(s, quoteOf(s).bids[0].price, 200);
    ASSERT_TRUE(order.ok());
    Reply transfer = ask(500, {{"bank_no", "1"},
                               {"money_type", "0"},
                               {"transfer_direction", "2"},
                               {"occur_balance", "1000.50"},
                               {"fund_password", kPassword}});
    ASSERT_TRUE(transfer.ok()) << transfer.get("error_info");
    Reply before = ask(405);
    // Kept aside because the next login overwrites the fixture's token, and the old one is needed
    // to show that the new server does not know it.
    const std::string oldToken = token;

    restart();
    // The sessions are gone with the old server; the accounts are not.
    EXPECT_EQ(call(405, stamped({}), oldToken).envelopeError, sim::kSessionInvalid);
    ASSERT_TRUE(login("310001001").ok());
    Reply after = ask(405);
    EXPECT_EQ(after.get("current_balance"), before.get("current_balance"));
    EXPECT_EQ(after.get("enable_balance"), before.get("enable_balance"));
    EXPECT_EQ(after.get("frozen_balance"), before.get("frozen_balance"));
    Reply orders = ask(401);
    ASSERT_TRUE(orderRow(orders, order.get("entrust_no")));
    Reply records = ask(501);
    EXPECT_GE(records.rows(), 1);
    // Numbers go on from where they were.
    Reply next = buy(s, quoteOf(s).bids[0].price, 100);
    // Compared as numbers because text would order "10" before "9". A number used again after the
    // restart would make two orders share one.
    EXPECT_GT(std::stoll(next.get("entrust_no")), std::stoll(order.get("entrust_no")));

    std::ifstream file(server->counters().stateFile());
    std::stringstream text;
    text << file.rdbuf();
    // Finding the account number proves that the file was opened and holds the accounts. Without
    // this check, an empty or unreadable file would pass the two searches for passwords.
    EXPECT_NE(text.str().find("310001001"), std::string::npos);
    EXPECT_EQ(text.str().find(kPassword), std::string::npos);
    EXPECT_EQ(text.str().find(sim::kDemoBankPassword), std::string::npos);
}

// A restart on the same folder goes on from the market's moment its state was left at, not from
// the morning: for a state written before that moment was kept from its latest login, during the
// day from the moment of the last change, after the close at the close. Each run goes on from the
// one before. So a login's previous login (上次登录) is never later than the market's moment.
TEST_F(StockCounterTest, ARestartGoesOnFromTheMomentTheStateWasLeftAt) {
    enum class Left { kDuringTheDay, kAfterTheClose, kByAnOlderSimulator };
    const struct {
        const char* what;
        Left left;
    } cases[] = {{"by an older simulator", Left::kByAnOlderSimulator},
                 {"during the day", Left::kDuringTheDay},
                 {"after the close", Left::kAfterTheClose}};
    // Goes through the fixture's server on each call, because the loop replaces that server. The
    // time is kept as seconds of the day: 10:31:06 is 631 * 60 + 6 = 37866.
    auto moment = [&] {
        sim::Market& m = server->market();
        return sim::MarketMoment{m.date(), m.clockMinute() * 60 + m.clockSecond()};
    };
    // Turns the seconds of the day back into the text of a login answer: 37866 / 3600 = 10, 37866
    // / 60 % 60 = 31 and 37866 % 60 = 6 give "103106".
    auto timeText = [](int32_t second) {
        char text[16];
        std::snprintf(text, sizeof text, "%02d%02d%02d", second / 3600, second / 60 % 60,
                      second % 60);
        return std::string(text);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(login("310001001").ok());
        server->market().advance(30);
        // The day's last close: the market rests there until it is stepped into the next day.
        if (c.left == Left::kAfterTheClose) {
            // The loop needs no body: stepping itself moves the market, and false means the day
            // has nothing left.
            while (server->market().stepWithinDay()) {
            }
        }
        // A change, written with the market's moment.
        ASSERT_TRUE(login("310001001").ok());
        // The moment and the path are read while the server still runs. The client's manager is
        // then dropped before the server stops.
        sim::MarketMoment left = moment();
        const std::string path = server->counters().stateFile();
        manager.reset();
        server->stop();
        if (c.left == Left::kByAnOlderSimulator) {
            // No moment of its own; its logins an hour and a half later than the market stood.
            auto json = nlohmann::json::parse(std::ifstream(path));
            // If the key were missing, erasing it would do nothing and the case would silently
            // test an ordinary state file.
            ASSERT_TRUE(json.contains("written_at"));
            json.erase("written_at");
            // The login time is set apart from the moment the market really stood at, so the check
            // can only pass if the start took its moment from the logins.
            left.second += 90 * 60;
            for (auto& customer : json.at("customers")) {
                for (auto& account : customer.at("accounts")) {
                    // Accounts that never logged in have no login date and are left so. All the
                    // others get the same moment, which makes the latest login unambiguous.
                    if (!account.at("extra").contains("last_login_date")) continue;
                    account["extra"]["last_login_date"] = std::to_string(left.date);
                    account["extra"]["last_login_time"] = timeText(left.second);
                }
            }
            // The temporary stream is closed at the end of the statement, so the file is complete
            // before the new server reads it.
            std::ofstream(path) << json.dump(1);
        }
        server.reset();
        // A fatal assertion inside a helper only returns from that helper. The wrapper ends the
        // test here too, before the checks use a server that did not start.
        ASSERT_NO_FATAL_FAILURE(start());
        const sim::MarketMoment now = moment();
        EXPECT_EQ(now.date, left.date);
        EXPECT_GE(now.second, left.second);
        // The market stands only at whole steps, so it may resume at the next step after the
        // moment it was left at, but less than one full step later.
        EXPECT_LT(now.second, left.second + sim::Market::kSecondsPerStep);
        EXPECT_EQ(server->market().dayOver(), c.left == Left::kAfterTheClose);
        Reply again = login("310001001");
        ASSERT_TRUE(again.ok());
        EXPECT_EQ(again.get("login_date"), std::to_string(left.date));
        EXPECT_EQ(again.get("login_time"), timeText(left.second));
        // Comparing the texts is the same as comparing the times, because both have six digits
        // with leading zeros and belong to the same date.
        EXPECT_LE(again.get("login_time"), timeText(now.second));
    }
}

TEST_F(StockCounterTest, ADamagedStateFileStopsTheStartWithAReason) {
    const std::string path = server->counters().stateFile();
    manager.reset();
    server->stop();
    // The text is valid JSON, but customers is a number where a list belongs, so the failure has
    // to come from checking the content and not from parsing.
    std::ofstream(path) << "{\"format\": 1, \"customers\": 7}";
    sim::ServerOptions options;
    options.dataDir = dir.path("sim");
    // A second server on the same data folder, started by hand because this start is expected to
    // fail. The fixture's server was stopped first so that the two do not share the folder.
    sim::Server broken(options);
    broken.log().setSink([](const std::string&) {});
    std::string why;
    EXPECT_FALSE(broken.start(&why));
    // The reason has to name the counters, so that whoever starts the simulator can tell which
    // part of the state is damaged.
    EXPECT_NE(why.find("counters"), std::string::npos) << why;
    server.reset();
}

TEST_F(StockCounterTest, PasswordsAndTokensNeverReachTheRequestLog) {
    ASSERT_TRUE(login("310001001").ok());
    ask(405);
    ask(201, {{"password_type", "2"},
              {"old_password", kPassword},
              {"new_password", "246810"},
              {"new_password_check", "246810"}});
    // Log lines arrive from the server's thread. Waiting for the line of the password change makes
    // sure that the request carrying both passwords is among the lines searched.
    ASSERT_TRUE(log.waitFor("103/201"));
    for (const auto& line : log.all()) {
        // The old and the new password, the token and the session number are all searched for.
        // None may be empty, since an empty text is found in every line.
        for (const std::string& secret :
             {std::string(kPassword), std::string("246810"), token, sessionNo}) {
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
        }
    }
    // The new password is the one that logs in now.
    EXPECT_EQ(login("310001001").errorNo(), std::to_string(sim::kCounterLoginFailed));
    EXPECT_TRUE(login("310001001", "246810").ok());
}

TEST_F(StockCounterTest, EveryFunctionOfTheCounterAnswersAndNoneFakesASuccess) {
    ASSERT_TRUE(login("310001001").ok());
    // The callback sends each function with nothing but the stamped identity columns, under the
    // session just logged in.
    ASSERT_NO_FATAL_FAILURE(countertest::expectEveryFunctionAnswers(
        sim::stockCounterFunctions(), [&](int32_t functionId) { return ask(functionId); }));
}

TEST_F(StockCounterTest, TheCountersAnswerOnTheTlsPortWhereTheClientSendsThem) {
    // Replaces the fixture's manager, so the request below goes over the new connection to the TLS
    // port and not over the one already open.
    manager = ZkNetworkManager::initWithNoRetainListener();
    manager->setCertificateFilePath_withPassWord(dir.path("none.p12"), "");
    ASSERT_TRUE(
        manager->establishConnect_host_port(3, "127.0.0.1", std::to_string(server->ports().tls)));
    Reply r = call(405, {{"money_type", "0"}}, "");
    ASSERT_TRUE(r.answered);
    // No login was made on this connection, so a refusal is the right answer. It is enough to show
    // that the counter was reached over TLS and answered.
    EXPECT_EQ(r.envelopeError, sim::kSessionInvalid);
    EXPECT_TRUE(log.waitFor("tls#"));
}

TEST_F(StockCounterTest, TheLoginsBranchListIsTheCountersBranches) {
    auto packet = ZkOrvoBranchPacket::init();
    packet->setType("stock");
    auto listener = std::make_shared<zktest::NetRecorder>();
    manager->postEvent_Delegate(ZkNetEvent::initWithPacketObject(packet.get()), listener);
    // The answer reaches the listener only while the main loop is pumped. The event list is read
    // afterwards, and only if something arrived in time.
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return !listener->events.empty(); }));
    ZkBusinessTable table(104, 202);
    ASSERT_TRUE(table.unpack_unData(202, listener->events[0]->getMessageBody()));
    std::set<std::string> branches;
    // Row 0 is skipped and the last row is getRowCount() - 1, unlike a reply, whose rows() is
    // itself the last row.
    for (int32_t row = 1; row < table.getRowCount(); ++row) {
        table.locateRow(row);
        EXPECT_FALSE(table.getString("name").empty());
        branches.insert(table.getString("branch_id"));
    }
    // Every demo login must find its branch in the list; the list may hold more.
    for (const auto& d : sim::demoLogins()) EXPECT_TRUE(branches.count(d.branchNo)) << d.branchNo;
}

TEST_F(StockCounterTest, TheQuestionnaireSetsTheRiskLevelThatTheSessionReadsBack) {
    ASSERT_TRUE(login("310001001").ok());
    Reply questions = ask(28339, {{"organ_flag", "0"}});
    ASSERT_TRUE(questions.ok());
    // Per question its last choice, which scores the most.
    std::map<std::string, std::pair<std::string, std::string>> last;
    for (int32_t row = 1; row <= questions.rows(); ++row) {
        // Assigning by question number overwrites the earlier choices, so the last row of each
        // question stays: rows (1, choice 1) and (1, choice 2) leave choice 2 with its score.
        last[questions.get("question_no", row)] = {questions.get("question_choice", row),
                                                   questions.get("choice_score", row)};
    }
    // With only one question, the answer to the first alone would be complete, and the refusal of
    // an incomplete answer could not be tested.
    ASSERT_GE(last.size(), 2u);
    std::string answers;
    for (const auto& [no, choice] : last) {
        // Each answer is number, choice and score separated by commas, and the answers are joined
        // by semicolons, as in "1,4,10;2,3,8".
        answers += (answers.empty() ? "" : ";") + no + "," + choice.first + "," + choice.second;
    }
    EXPECT_EQ(ask(28340, {{"batch_entrust_info", last.begin()->first + ",1,1"}}).errorNo(),
              std::to_string(sim::kCounterBadRequest));
    Reply scored = ask(28340, {{"batch_entrust_info", answers}});
    ASSERT_TRUE(scored.ok()) << scored.get("error_info");
    EXPECT_EQ(scored.get("corp_risk_level"), "5");
    Reply level = ask(7424);
    EXPECT_EQ(level.get("client_risklevel"), "5");
    EXPECT_EQ(level.get("valid_flag"), "1");

    // Function 240 sets the level directly, without the questionnaire. Both the level query and
    // the next login must read the new value, and a level of 9 is refused.
    ASSERT_TRUE(ask(240, {{"corp_risk_level", "2"}}).ok());
    EXPECT_EQ(ask(7424).get("client_risklevel"), "2");
    EXPECT_EQ(login("310001001").get("corp_risk_level"), "2");
    EXPECT_EQ(ask(240, {{"corp_risk_level", "9"}}).errorNo(),
              std::to_string(sim::kCounterBadRequest));
}

// The older password page sends its eight columns unstamped, the current password in
// `password` and `old_password` empty.
TEST_F(StockCounterTest, TheFundPasswordChangesAsThePasswordPageSendsIt) {
    ASSERT_TRUE(login("310001001").ok());
    auto change = [&](const std::string& current, const std::string& fresh,
                      const std::string& check) {
        // Sent without the stamp, because these columns already carry the branch and the account,
        // and password here means the current fund password.
        return call(201,
                    {{"password_type", "1"},
                     {"old_password", ""},
                     {"new_password", fresh},
                     {"new_password_check", check},
                     {"branch_no", "1001"},
                     {"version", "1.0"},
                     {"fund_account", "310001001"},
                     {"password", current}},
                    token);
    };
    const std::string bad = std::to_string(sim::kCounterBadPassword);
    // A wrong current password, a repeat that differs and a new password that is not all digits
    // get the same error. None of them changes anything, since the change that follows still works
    // with the old password.
    EXPECT_EQ(change("000000", "112233", "112233").errorNo(), bad);
    EXPECT_EQ(change(kPassword, "112233", "112234").errorNo(), bad);
    EXPECT_EQ(change(kPassword, "11a233", "11a233").errorNo(), bad);
    ASSERT_TRUE(change(kPassword, "112233", "112233").ok());
    // The fund password guards a transfer out; the trade password is unchanged.
    Columns out = {{"bank_no", "1"},
                   {"money_type", "0"},
                   {"transfer_direction", "2"},
                   {"occur_balance", "10"},
                   {"fund_password", kPassword}};
    // The old fund password must now fail. The password is the last column, so back() replaces
    // just that for the second try.
    EXPECT_EQ(ask(500, out).errorNo(), bad);
    out.back().second = "112233";
    EXPECT_TRUE(ask(500, out).ok());
    EXPECT_TRUE(login("310001001").ok());
}

// A credit fund account typed into the stock login logs in to the margin counter, as its asset
// type says; the session then serves the margin counter, not the stock counter.
TEST_F(StockCounterTest, ACreditAccountAtTheStockLoginLogsInToTheMarginCounter) {
    Reply r = login("310001002");
    ASSERT_TRUE(r.ok()) << r.get("error_info");
    EXPECT_EQ(r.get("asset_type"), "1");
    EXPECT_EQ(r.get("fund_account"), "310001002");
    // The fixture's helper still asks counter 103, while the session belongs to the margin
    // counter, so a token that is good there counts as no session here.
    EXPECT_EQ(ask(405).envelopeError, sim::kSessionInvalid);
    // The futures account is no securities login.
    EXPECT_EQ(login("310001003").errorNo(), std::to_string(sim::kCounterLoginFailed));
}

TEST_F(StockCounterTest, AnExerciseOfASecurityThatIsNoWarrantIsRefusedAndPlacesNothing) {
    ASSERT_TRUE(login("310001001").ok());
    const sim::Security s = share(2);
    // The first row's order number is compared before and after, so a newly placed order would
    // show as a difference.
    const std::string before = ask(401, {{"action_in", "1"}}).get("entrust_no");
    Reply exercised = ask(302, {{"exchange_type", "1"},
                                {"stock_code", s.code},
                                {"entrust_price", "1"},
                                {"entrust_amount", "100"},
                                {"entrust_bs", "1"},
                                {"entrust_prop", "P"}});
    EXPECT_EQ(exercised.errorNo(), std::to_string(sim::kCounterNoRight));
    // The same error number also answers a board agreement that is not signed, so the text is
    // checked to make sure that the refusal is about the security being no warrant.
    EXPECT_NE(exercised.get("error_info").find("不是权证"), std::string::npos)
        << exercised.get("error_info");
    EXPECT_EQ(ask(401, {{"action_in", "1"}}).get("entrust_no"), before) << "no order placed";
}

}  // namespace
