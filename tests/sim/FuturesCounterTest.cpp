// The simulator's futures counter (111) as the client meets it: the login asks for the day's
// settlement bill, an order before it is confirmed is refused, after it an open fills into a
// position that holds margin and a close reduces it; a cancel gives the freeze back; a stale
// session or another customer's account is refused; the account outlives a restart. Through
// days of business the funds answer adds up after every step, and every list answers its columns
// with or without rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "CounterClient.h"
#include "sim/server/Dispatcher.h"

namespace {

using countertest::Columns;
using countertest::kPassword;
using countertest::money;
using countertest::Reply;

// Money and prices are whole thousandths of a yuan, so 500000 * 1000 is 500,000.00 and the fee of
// 5000 is 5.00. The LL suffix keeps the product 64-bit.
constexpr int64_t kStart = 500000 * 1000LL;
// The fee is for one contract and is counted for opens and closes alike: opening 3 contracts costs
// 3 * 5000 = 15000, or 15.00.
constexpr int64_t kFee = 5000;
constexpr const char* kContract = "rb2505";

// The requests go through one saved login: login() stores the token, session number, accounts and
// dates, and ask(), loginSide() and order() send with them. A test therefore logs in first,
// confirms the bill before it orders, and logs in again after a restart or a new trading day.
// Beside the counter's answers the fixture can keep its own Books, built up from the deals, and
// expectBooksAddUp() compares the two.
class FuturesCounterTest : public countertest::CounterClient {
protected:
    // The token goes out empty, since a login has none yet. The members are replaced only when the
    // login succeeds, so a test can try a wrong account or password and go on with the session it
    // had.
    Reply login(const std::string& account, const std::string& password = kPassword) {
        Reply r = call(111, 28017,
                       {{"op_station", "13800138000"},
                        {"entrust_way", "7"},
                        {"account_content", account},
                        {"password", password},
                        {"input_content", "1"}},
                       "");
        if (r.ok()) {
            token = r.token;
            sessionNo = r.get("session_no");
            fundAccount = r.get("fund_account");
            clientId = r.get("client_id");
            initDate = r.get("init_date");
            lastDate = r.get("last_date");
        }
        return r;
    }
    // Merges the request's own columns with entrust_way, stamps them and sends them under the last
    // login's token. After a logout the old token stays in place, which the tests use to see it
    // refused.
    Reply ask(int32_t functionId, const Columns& business = {}) {
        return call(111, functionId, stamped(countertest::merged({{"entrust_way", "7"}}, business)),
                    token);
    }
    // The login side's bill requests, which are not stamped.
    Reply loginSide(int32_t functionId, const Columns& business) {
        // The fund account and client come from the last successful login, so that must have
        // happened first. The password is the fixed kPassword, so these requests suit an account
        // whose password has not been changed.
        return call(111, functionId,
                    countertest::merged({{"entrust_way", "7"},
                                         {"branch_no", "1001"},
                                         {"fund_account", fundAccount},
                                         {"password", kPassword},
                                         {"op_station", "13800138000"},
                                         {"client_id", clientId}},
                                        business),
                    token);
    }
    // The date confirmed is the initDate of the last login. Once the market has moved to a new
    // day, a fresh login has to bring the new date before this can confirm that day's bill.
    Reply confirm() { return loginSide(1008, {{"check_date", initDate}}); }

    // bs is "1" to buy and "2" to sell; direction is "1" to open and "2" to close. A close trades
    // against the side it reduces, so "2", "2" sells out of a long and "1", "2" buys back a short.
    // The price is given in thousandths and sent as text.
    Reply order(const std::string& bs, const std::string& direction, int64_t price,
                int64_t amount) {
        return ask(1004, {{"entrust_bs", bs},
                          {"futures_direction", direction},
                          {"hedge_type", "0"},
                          {"futu_exch_type", "F3"},
                          {"contract_code", kContract},
                          {"futu_entrust_price", sim::priceText(price)},
                          {"entrust_amount", std::to_string(amount)}});
    }
    // Looks the contract up in the current server at each call and returns a copy, so the result
    // stays usable when a test stops or replaces the server. kContract must be listed in the
    // market, as the lookup is dereferenced directly.
    sim::Security contract() { return *server->market().findCode(kContract); }
    // Margin is a tenth of the contract's value. It is worked out for one contract, rounded down,
    // and then multiplied by the amount, so a different order of the factors could differ by a few
    // thousandths. With a multiplier of 10, a price of 3500.00 gives 3500000 * 10 * 10 / 100 =
    // 3500000 a contract, and two contracts hold 7000.00.
    int64_t marginOf(int64_t price, int64_t amount) {
        return price * contract().multiplier * 10 / 100 * amount;
    }
    // Limits that take the whole visible book.
    int64_t sweepBuy() {
        const sim::Quote q = quoteOf(contract());
        // The fifth ask is the deepest level read here. The limit is capped at the day's upper
        // price limit, because an order above that is refused for its price; a limitUp of zero
        // counts as no limit.
        return q.limitUp > 0 ? std::min<int64_t>(q.limitUp, q.asks[4].price) : q.asks[4].price;
    }
    int64_t sweepSell() {
        const sim::Quote q = quoteOf(contract());
        // The higher of the two keeps the sell from going below the day's lower limit. When
        // limitDown is zero the fifth bid wins without a separate test.
        return std::max<int64_t>(q.limitDown, q.bids[4].price);
    }

    // The market's futures session of today has closed.
    ::testing::AssertionResult playToTheClose() {
        // A session that is already closed passes at once. The step count is bounded so that a
        // market that never closes fails the test rather than hanging it, and a step refused
        // within the day fails it too. The result is returned, not asserted here, so the caller's
        // ASSERT_TRUE stops the test itself.
        for (int n = 0; !server->market().closedForDay(contract().codeType); ++n) {
            if (n >= 5000 || !server->market().stepWithinDay())
                return ::testing::AssertionFailure() << "the futures session never closes";
        }
        return ::testing::AssertionSuccess();
    }
    // The next trading day, at its first trade.
    void nextDay() {
        // Steps until the market's date changes, with a bound against an endless loop. A fatal
        // assertion leaves only this method, so callers wrap it in ASSERT_NO_FATAL_FAILURE. The
        // saved login still carries the old day's dates afterwards.
        const uint32_t day = server->market().date();
        for (int step = 0; step < 20000 && server->market().date() == day; ++step) {
            server->market().step();
        }
        ASSERT_NE(server->market().date(), day);
    }
    // The amount is text in yuan, so "1000.00" adds 1000 * 1000 to the balance. No deal comes of a
    // transfer, so a test that keeps Books has to add the sum to transfers itself.
    Reply transferIn(const std::string& amount) {
        return ask(1011, {{"bank_no", "2"},
                          {"money_type", "0"},
                          {"transfer_direction", "1"},
                          {"occur_balance", amount}});
    }

    // The account's books as the test keeps them beside the counter, from the deals it answers:
    // each side's contracts, what they cost (price times contracts) and their margin at the
    // prices they dealt at; the day's fees, closes and transfers.
    struct Side {
        int64_t amount = 0;
        // Kept without the contract multiplier, which is applied when a profit is worked out: two
        // contracts at 3500.00 cost 7000.00 here.
        int64_t cost = 0;
        // The sum of each deal's own margin. It does not follow the latest price; a close takes a
        // proportional part of it away.
        int64_t margin = 0;
    };
    struct Books {
        // The balance and the equity at the start of a day differ by the floating profit of the
        // positions carried over. On the first day there are none, so both begin at kStart.
        int64_t dayBalance = kStart;  // the balance the day began with
        int64_t preRights = kStart;   // the equity it began with: the last day's closing one
        int64_t fees = 0;
        int64_t closed = 0;  // what the day's closes realised
        int64_t transfers = 0;
        std::map<std::string, Side> sides;  // "1" long, "2" short
        // Holds the serial numbers already booked. The counter answers the day's whole deal list
        // each time, so without this set a second call would book the same deal twice.
        std::set<std::string> taken;        // the deals booked here

        // Sides and taken are left alone, since positions carry over into the new day. Keeping
        // taken relies on deal serial numbers not being used again on a later day. Call this after
        // the date has changed and before the next comparison, with figures read at the close.
        void newDay(int64_t closingBalance, int64_t closingRights) {
            dayBalance = closingBalance;
            preRights = closingRights;
            fees = closed = transfers = 0;
        }
    };

    // Books the deals the counter has answered since the last call.
    void takeDeals(Books& b) {
        // A deal row is matched with its order for the side and the direction, so both lists are
        // needed. The deal itself supplies the price and the number of contracts.
        const Reply orders = ask(1504);
        const Reply deals = ask(1506);
        ASSERT_TRUE(orders.ok() && deals.ok());
        const int64_t mult = contract().multiplier;
        for (int32_t row = 1; row <= deals.rows(); ++row) {
            // insert() reports whether the serial number was new; a deal seen before is skipped,
            // which makes repeated calls harmless.
            if (!b.taken.insert(deals.get("serial_no", row)).second) continue;
            int32_t order = 1;
            // If no order matches, the search ends one past the last row and the assertion below
            // it fails, so the columns are never read from a row that is not there.
            while (order <= orders.rows() &&
                   orders.get("entrust_no", order) != deals.get("entrust_no", row))
                ++order;
            ASSERT_LE(order, orders.rows()) << "a deal of no order of today";
            const std::string bs = orders.get("entrust_bs", order);
            const int64_t price = money(deals.get("business_price", row));
            const int64_t n = std::stoll(deals.get("business_amount", row));
            // The fee is booked before the direction is looked at, since a close pays it as an
            // open does.
            b.fees += kFee * n;
            if (orders.get("futures_direction", order) == "1") {
                // A buy that opens adds to side "1" and a sell that opens adds to side "2"; the
                // map creates the side on its first deal.
                Side& side = b.sides[bs];
                side.amount += n;
                side.cost += price * n;
                side.margin += marginOf(price, n);
                continue;
            }
            // A buy closes the short side, a sell the long one, each at its average cost.
            const std::string closedSide = bs == "1" ? "2" : "1";
            Side& side = b.sides[closedSide];
            // Besides catching a close of more than is held, this keeps the divisions below it
            // from dividing by zero, as an empty side fails here for any deal of at least one
            // contract.
            ASSERT_GE(side.amount, n);
            // The part taken out is in proportion to the contracts closed, rounded down. Three
            // longs costing 10503.00 give up 3501.00 for one contract and keep 7002.00. When the
            // whole side is closed, n equals amount and the cost goes to exactly zero, so no
            // rounding remainder stays behind.
            const int64_t costPart = side.cost * n / side.amount;
            const int64_t marginPart = side.margin * n / side.amount;
            // Continuing that example, a sale at 3510.00 with a multiplier of 10 realises (3510 -
            // 3501) * 10 = 90.00. For a short the sign is turned below, since buying back under
            // the average cost is the gain.
            const int64_t diff = (price * n - costPart) * mult;
            b.closed += closedSide == "1" ? diff : -diff;
            side.amount -= n;
            side.cost -= costPart;
            side.margin -= marginPart;
        }
    }

    // After any step of the day: the funds answer adds up, agrees with the positions and the
    // orders, and with the books kept here.
    void expectBooksAddUp(Books& b) {
        // The deals are booked first because the expected figures below come from the books. The
        // market must not step between these requests, or the answers would belong to different
        // prices and could not agree.
        ASSERT_NO_FATAL_FAILURE(takeDeals(b));
        const Reply funds = ask(1508, {{"money_type", "0"}});
        const Reply held = ask(1503);
        const Reply orders = ask(1504);
        ASSERT_TRUE(funds.ok() && held.ok() && orders.ok()) << funds.get("error_info");
        const int64_t balance = money(funds.get("current_balance"));
        const int64_t floating = money(funds.get("hold_profit"));
        const int64_t rights = money(funds.get("rights_balance"));
        const int64_t bail = money(funds.get("bail_balance"));
        const int64_t frozen = money(funds.get("frozen_balance"));
        const int64_t enable = money(funds.get("enable_balance"));
        EXPECT_EQ(rights, balance + floating) << "客户权益 = 余额 + 持仓盈亏";
        EXPECT_EQ(enable, rights - bail - frozen) << "可用 = 权益 - 保证金 - 冻结";
        // A floating gain is taken off the available money and a floating loss is not added back,
        // as enable already bears it. With 400000.00 available, a gain of 1500.00 leaves 398500.00
        // to withdraw, while a loss of 1500.00 leaves the full 400000.00.
        EXPECT_EQ(money(funds.get("fetch_balance")),
                  std::max<int64_t>(0, enable - std::max<int64_t>(0, floating)))
            << "a floating profit is not money to take out";
        EXPECT_EQ(money(funds.get("pre_rights_balance")), b.preRights) << "上日权益";
        EXPECT_EQ(money(funds.get("real_drop")), b.closed) << "平仓盈亏";
        // The floating profit is absent on purpose: a market move alone must not change the
        // balance. The fees are the test's own count of contracts dealt, so a fee charged twice or
        // left out shows here.
        EXPECT_EQ(balance, b.dayBalance + b.transfers - b.fees + b.closed)
            << "the balance moves by the day's fees, closes and transfers alone";
        // Without a daily settlement the floating and the trade-by-trade figures are one.
        EXPECT_EQ(funds.get("real_drop_float"), funds.get("real_drop"));
        EXPECT_EQ(funds.get("hold_profit_float"), funds.get("hold_profit"));
        EXPECT_EQ(funds.get("rights_balance_float"), funds.get("rights_balance"));
        // The risk is the margin as a percentage of the equity: 7000.00 held against 500000.00 is
        // 1.40. Equity of zero or less is passed over because the ratio would have no meaning, and
        // the tolerance allows for a figure rounded to two decimals.
        if (rights > 0) {
            EXPECT_NEAR(std::stod(funds.get("client_risk")),
                        100.0 * static_cast<double>(bail) / static_cast<double>(rights), 0.005);
        }

        // The positions: each side's contracts, its floating profit at the latest price, the
        // margin of the prices they dealt at.
        const int64_t mult = contract().multiplier;
        int64_t shown = 0;
        int64_t margin = 0;
        int32_t sides = 0;
        // A side that was closed completely stays in the map with no contracts. It is not counted
        // as a row the counter should show, but its margin is still added, so a remainder left
        // after a full close would be noticed.
        for (const auto& [side, books] : b.sides) {
            margin += books.margin;
            if (books.amount > 0) ++sides;
        }
        EXPECT_EQ(bail, margin) << "保证金 at the prices dealt";
        ASSERT_EQ(held.rows(), sides);
        for (int32_t row = 1; row <= held.rows(); ++row) {
            // An entrust_bs the books do not know would create an empty side here, and the amount
            // check that follows would then fail.
            const Side& side = b.sides[held.get("entrust_bs", row)];
            EXPECT_EQ(std::stoll(held.get("real_amount", row)), side.amount);
            // The latest price is taken from the same row as the profit it must explain. Two longs
            // costing 7000.00, with the price at 3510.00 and a multiplier of 10, show (7020 -
            // 7000) * 10 = 200.00; a short at the same figures shows -200.00.
            const int64_t diff =
                (money(held.get("futu_last_price", row)) * side.amount - side.cost) * mult;
            const int64_t profit = money(held.get("hold_profit", row));
            EXPECT_EQ(profit, held.get("entrust_bs", row) == "1" ? diff : -diff);
            shown += profit;
        }
        EXPECT_EQ(floating, shown) << "持仓盈亏 is the positions' together";

        // What is frozen is what the resting orders hold: margin at the limit and the fee.
        int64_t holding = 0;
        for (int32_t row = 1; row <= orders.rows(); ++row) {
            const std::string status = orders.get("status_name", row);
            // 已报 is an order that rests untouched and 部成 one that is partly filled. Orders in
            // other states, such as filled or withdrawn ones, must hold nothing.
            if (status != "已报" && status != "部成") continue;
            // What has dealt has moved into the margin or the fees, and what was withdrawn is
            // released, so the freeze is for the rest alone.
            const int64_t left = std::stoll(orders.get("entrust_amount", row)) -
                                 std::stoll(orders.get("business_amount", row)) -
                                 std::stoll(orders.get("withdraw_amount", row));
            const bool opens = orders.get("futures_direction", row) == "1";
            // A close holds the fee without margin, since its position already carries that. For
            // an open of 3 at 3400.00 with 1 dealt and a multiplier of 10, the freeze is (3400 +
            // 5) * 2 = 6810.00.
            holding +=
                ((opens ? marginOf(money(orders.get("entrust_price", row)), 1) : 0) + kFee) * left;
        }
        EXPECT_EQ(frozen, holding);
    }
    // Each call sends a new request, so the figure is the one of that moment; a value to compare
    // with later has to be stored first.
    int64_t fundsFigure(const char* column) { return money(ask(1508).get(column)); }

    // Both dates are texts set by login(): the trading day of that login and the one before it.
    // They do not move with the market.
    std::string initDate;
    std::string lastDate;
};

TEST_F(FuturesCounterTest, AnOrderBeforeTheBillIsConfirmedIsRefused) {
    Reply r = login("310001003");
    ASSERT_TRUE(r.ok()) << r.get("error_info");
    EXPECT_EQ(r.get("fund_account"), "310001003");
    EXPECT_EQ(r.get("client_id"), "10001");
    EXPECT_FALSE(r.get("session_no").empty());
    EXPECT_EQ(r.get("tabconfirm_flag"), "1");
    // Comparing the texts gives the order of the dates, as they are written as digits with the
    // year first and have the same length.
    EXPECT_LT(lastDate, initDate);
    EXPECT_EQ(r.get("login_date"), "") << "a first login has no previous one";
    // Only the futures account logs in here, and a wrong password reads like an unknown account.
    EXPECT_EQ(login("310001001").errorNo(), std::to_string(sim::kCounterLoginFailed));
    EXPECT_EQ(login("310001003", "000000").errorNo(), std::to_string(sim::kCounterLoginFailed));
    // The refused logins above left the saved session as it was. This one succeeds, so the login
    // after it has a previous login of the same day to report.
    ASSERT_TRUE(login("310001003").ok());
    EXPECT_EQ(login("310001003").get("login_date"), initDate);

    // The price sweeps the book and one contract is affordable, so the unconfirmed bill is what
    // stands in the order's way. The checks after it show the refusal came before any money was
    // frozen or any position made.
    Reply refused = order("1", "1", sweepBuy(), 1);
    EXPECT_EQ(refused.errorNo(), std::to_string(sim::kCounterBillUnconfirmed));
    EXPECT_FALSE(refused.get("error_info").empty());
    EXPECT_TRUE(refused.get("entrust_no").empty());
    Reply funds = ask(1508, {{"money_type", "0"}});
    EXPECT_EQ(money(funds.get("frozen_balance")), 0);
    EXPECT_EQ(money(funds.get("enable_balance")), kStart);
    EXPECT_EQ(ask(1503).rows(), 0);

    Reply bill =
        loginSide(1521, {{"total_type", "0"}, {"begin_date", lastDate}, {"end_date", lastDate}});
    ASSERT_TRUE(bill.ok()) << bill.get("error_info");
    EXPECT_NE(bill.get("check_tab_data").find(lastDate), std::string::npos);
    // A confirmation of another day is not today's.
    EXPECT_EQ(loginSide(1008, {{"check_date", lastDate}}).errorNo(),
              std::to_string(sim::kCounterBadRequest));
    EXPECT_EQ(order("1", "1", sweepBuy(), 1).errorNo(),
              std::to_string(sim::kCounterBillUnconfirmed));
    ASSERT_TRUE(confirm().ok());
    // The flag is read through a new login, which shows that the confirmation belongs to the
    // account's day and not to the session that sent it. The order after it runs on that new
    // session.
    EXPECT_EQ(login("310001003").get("tabconfirm_flag"), "0");
    EXPECT_TRUE(order("1", "1", sweepBuy(), 1).ok());
}

// After the futures session's close an order would never fill: it is refused, and holds no margin.
TEST_F(FuturesCounterTest, AnOrderAfterTheCloseIsRefusedAndHoldsNothing) {
    ASSERT_TRUE(login("310001003").ok());
    ASSERT_TRUE(confirm().ok());
    for (int n = 0; !server->market().closedForDay(contract().codeType); ++n) {
        ASSERT_LT(n, 3000) << "the session never closes";
        ASSERT_TRUE(server->market().stepWithinDay());
    }
    // The upper limit is a valid price and does not depend on what asks are left after the close,
    // so the refusal is about the session and not about the price.
    Reply refused = order("1", "1", quoteOf(contract()).limitUp, 1);
    EXPECT_EQ(refused.errorNo(), std::to_string(sim::kCounterMarketClosed));
    EXPECT_TRUE(refused.get("entrust_no").empty());
    EXPECT_EQ(money(ask(1508, {{"money_type", "0"}}).get("frozen_balance")), 0);
    EXPECT_EQ(ask(1504).rows(), 0);
}

// Three contracts are opened and one is closed. Three makes the margin given back a true fraction,
// so the proportional reduction is tested and not just a full release.
TEST_F(FuturesCounterTest, AnOpenFillsIntoAPositionWithItsMarginAndACloseReducesIt) {
    ASSERT_TRUE(login("310001003").ok());
    ASSERT_TRUE(confirm().ok());
    Reply checked = ask(1002, {{"contract_code", kContract}});
    ASSERT_TRUE(checked.ok()) << checked.get("error_info");
    EXPECT_EQ(checked.get("futu_exch_type"), "F3");
    EXPECT_EQ(money(checked.get("futu_price_step")), contract().tick);
    EXPECT_EQ(checked.get("amount_per_hand"), std::to_string(contract().multiplier));

    const int64_t limit = sweepBuy();
    Reply open = order("1", "1", limit, 3);
    ASSERT_TRUE(open.ok()) << open.get("error_info");
    ASSERT_FALSE(open.get("entrust_no").empty());
    Reply held = ask(1503);
    ASSERT_EQ(held.rows(), 1) << "the open did not fill";
    EXPECT_EQ(held.get("contract_code"), kContract);
    EXPECT_EQ(held.get("entrust_bs"), "1");
    EXPECT_EQ(held.get("enable_amount"), "3");
    EXPECT_EQ(held.get("today_open_amount"), "3");
    // The order was limited at the deep end of the book but deals at the prices it finds there, so
    // the average may lie below the limit but not above it.
    const int64_t average = money(held.get("futu_average_price"));
    EXPECT_LE(average, limit);
    // The margin is the deals', each at its own price, not the limit's.
    int64_t margin = 0;
    Reply deals = ask(1506);
    for (int32_t row = 1; row <= deals.rows(); ++row) {
        margin += marginOf(money(deals.get("business_price", row)),
                           std::stoll(deals.get("business_amount", row)));
    }
    Reply funds = ask(1508, {{"money_type", "0"}});
    // Three fees of 5.00 leave 499985.00. The margin is not taken from the balance; it lowers the
    // available money alone.
    EXPECT_EQ(money(funds.get("current_balance")), kStart - 3 * kFee);
    EXPECT_EQ(money(funds.get("bail_balance")), margin);
    EXPECT_EQ(money(funds.get("frozen_balance")), 0);
    // The floating profit is read from the same answer, so the check holds wherever the latest
    // price stands after the fill.
    EXPECT_EQ(money(funds.get("enable_balance")),
              kStart - 3 * kFee + money(funds.get("hold_profit")) - margin);

    // More than is held cannot be closed; one contract can, at the bid.
    EXPECT_EQ(order("2", "2", sweepSell(), 4).errorNo(),
              std::to_string(sim::kCounterNotEnoughShares));
    // This buy would close a short, and the account holds only a long. The two sides are kept
    // apart, so the three longs do not help it.
    EXPECT_EQ(order("1", "2", sweepBuy(), 1).errorNo(),
              std::to_string(sim::kCounterNotEnoughShares));
    Reply close = order("2", "2", sweepSell(), 1);
    ASSERT_TRUE(close.ok()) << close.get("error_info");
    held = ask(1503);
    ASSERT_EQ(held.rows(), 1);
    EXPECT_EQ(held.get("enable_amount"), "2");
    EXPECT_EQ(held.get("real_amount"), "2");
    funds = ask(1508);
    // A third of the margin is given back, rounded down, as takeDeals() does it. In thousandths, a
    // margin of 10501 gives back 3500 and keeps 7001, so writing margin * 2 / 3 here would expect
    // 7000 and fail.
    EXPECT_EQ(money(funds.get("bail_balance")), margin - margin / 3);
    EXPECT_EQ(money(funds.get("frozen_balance")), 0);
}

TEST_F(FuturesCounterTest, ACancelOfAnOpenOrderGivesItsFreezeBack) {
    ASSERT_TRUE(login("310001003").ok());
    ASSERT_TRUE(confirm().ok());
    const sim::Quote q = quoteOf(contract());
    // A buy this far below the asks has nothing to deal with and rests, which the freeze checks
    // need. The fifth bid stands in when the contract has no lower limit.
    const int64_t low = q.limitDown > 0 ? q.limitDown : q.bids[4].price;
    Reply open = order("1", "1", low, 2);
    ASSERT_TRUE(open.ok()) << open.get("error_info");
    Reply funds = ask(1508);
    // The freeze is worked out at the order's limit, with the fees on top. The fees are held and
    // not yet charged, so after the cancel the whole kStart is available again.
    EXPECT_EQ(money(funds.get("frozen_balance")), marginOf(low, 2) + 2 * kFee);
    EXPECT_EQ(money(funds.get("enable_balance")), kStart - marginOf(low, 2) - 2 * kFee);

    Reply cancel = ask(1005, {{"futu_exch_type", "F3"}, {"entrust_no", open.get("entrust_no")}});
    ASSERT_TRUE(cancel.ok()) << cancel.get("error_info");
    EXPECT_FALSE(cancel.get("entrust_no").empty());
    funds = ask(1508);
    EXPECT_EQ(money(funds.get("frozen_balance")), 0);
    EXPECT_EQ(money(funds.get("enable_balance")), kStart);
    // The order was withdrawn by the first cancel. A second one is refused, so the same freeze
    // cannot be given back twice.
    EXPECT_EQ(ask(1005, {{"entrust_no", open.get("entrust_no")}}).errorNo(),
              std::to_string(sim::kCounterNotCancellable));
    // More than the money holds is refused and holds nothing.
    EXPECT_EQ(order("1", "1", low, 10000).errorNo(), std::to_string(sim::kCounterNotEnoughMoney));
    EXPECT_EQ(money(ask(1508).get("frozen_balance")), 0);
}

TEST_F(FuturesCounterTest, OrdersTheCounterMustRefuseHoldNothing) {
    ASSERT_TRUE(login("310001003").ok());
    ASSERT_TRUE(confirm().ok());
    const sim::Security c = contract();
    const sim::Quote q = quoteOf(c);
    // Each case names just the columns that differ from a valid order for one contract at the
    // latest price, so the error it expects can be traced to that change.
    struct Case {
        const char* what;
        Columns columns;
        int32_t error;
    } cases[] = {
        {"unknown contract", {{"contract_code", "xx2505"}}, sim::kCounterUnknownSecurity},
        {"another exchange", {{"futu_exch_type", "F1"}}, sim::kCounterUnknownSecurity},
        {"a share code", {{"contract_code", "600000"}}, sim::kCounterUnknownSecurity},
        {"unknown direction", {{"futures_direction", "3"}}, sim::kCounterBadRequest},
        {"unknown side", {{"entrust_bs", "0"}}, sim::kCounterBadRequest},
        {"off the tick",
         {{"futu_entrust_price", sim::priceText(q.latest + 1)}},
         sim::kCounterBadPrice},
        {"above the limit",
         {{"futu_entrust_price", sim::priceText(q.limitUp + c.tick)}},
         sim::kCounterBadPrice},
        {"fraction", {{"entrust_amount", "1.5"}}, sim::kCounterBadAmount},
        {"close without a position", {{"futures_direction", "2"}}, sim::kCounterNotEnoughShares},
        {"unknown column", {{"entrust_colour", "red"}}, sim::kCounterBadRequest},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The case's columns are merged over the valid defaults and must replace those of the same
        // name. A name the request does not have, such as entrust_colour, is added to them and has
        // to be refused as well.
        Reply r = ask(1004, countertest::merged({{"entrust_bs", "1"},
                                                 {"futures_direction", "1"},
                                                 {"hedge_type", "0"},
                                                 {"futu_exch_type", "F3"},
                                                 {"contract_code", kContract},
                                                 {"futu_entrust_price", sim::priceText(q.latest)},
                                                 {"entrust_amount", "1"}},
                                                k.columns));
        EXPECT_EQ(r.errorNo(), std::to_string(k.error)) << r.get("error_info");
        EXPECT_FALSE(r.get("error_info").empty());
        EXPECT_TRUE(r.get("entrust_no").empty());
    }
    // Checked once after the whole loop: a freeze, a fee or a position left by any of the refused
    // orders would still show here.
    Reply funds = ask(1508);
    EXPECT_EQ(money(funds.get("frozen_balance")), 0);
    EXPECT_EQ(money(funds.get("current_balance")), kStart);
    EXPECT_EQ(ask(1503).rows(), 0);
}

TEST_F(FuturesCounterTest, AStaleSessionOrAnotherCustomersAccountIsRefused) {
    ASSERT_TRUE(login("310001003").ok());
    // The token and session number are put aside so that the cases can combine the valid token
    // with a wrong value in one other place, such as the session number or the account.
    const std::string first = token;
    const std::string firstSession = sessionNo;
    const std::vector<Refusal> cases = {
        {"no token", "", {}, true, 0},
        {"made-up token", "0123456789abcdef0123456789abcdef", {}, true, 0},
        {"another session's number", first, {{"SessionNo", "1"}}, true, 0},
        {"another session_no", first, {{"session_no", "1"}}, true, 0},
        {"the other customer's futures account",
         first,
         {{"fund_account", "310002003"}},
         false,
         sim::kCounterNotYourAccount},
        {"a wrong password", first, {{"password", "111111"}}, false, sim::kCounterBadPassword},
    };
    fundAccount = "310001003";
    sessionNo = firstSession;
    ASSERT_NO_FATAL_FAILURE(expectRefused(111, 1508, cases, "enable_balance"));
    // The refusals must not have harmed the real session: the same request with its own token and
    // numbers still answers.
    EXPECT_TRUE(call(111, 1508, stamped({}), first).ok());
    // The futures account the order and position requests may name is the login's too.
    EXPECT_EQ(call(111, 1503, stamped({{"futures_account", "310002003"}}), first).errorNo(),
              std::to_string(sim::kCounterNotYourAccount));
    EXPECT_TRUE(call(111, 1503, stamped({{"futures_account", "310001003"}}), first).ok());
}

// The logout of a login the client does not take up names the login's session number; it closes
// that login alone, and the next login opens anew.
TEST_F(FuturesCounterTest, ALogoutClosesTheFuturesLoginOfItsSession) {
    ASSERT_TRUE(login("310001003").ok());
    // The token is the current one in each call and just the session number varies, so what is
    // tested is that the two must belong together. The captures are by reference, so a later login
    // changes what the lambda sends.
    auto logout = [&](const std::string& number) {
        return call(111, 28019,
                    {{"entrust_way", "7"},
                     {"branch_no", "1001"},
                     {"fund_account", fundAccount},
                     {"op_station", "13800138000"},
                     {"client_id", clientId},
                     {"session_no", number}},
                    token);
    };
    Reply stale = logout("1");
    EXPECT_EQ(stale.envelopeError, sim::kSessionInvalid) << "another login's number closes nothing";
    // The refused logout must have left the session open; without this check, the refusals after
    // the real logout could not be told from damage done by the stale one.
    ASSERT_TRUE(ask(1508).ok());
    Reply out = logout(sessionNo);
    ASSERT_TRUE(out.ok()) << out.get("error_info");
    // The invalid session is expected twice in each answer, in the envelope and in the error_no
    // column, so a client that reads either of them learns of it.
    for (int32_t function : {1508, 1503, 1521}) {
        SCOPED_TRACE(function);
        Reply after = ask(function);
        EXPECT_EQ(after.envelopeError, sim::kSessionInvalid);
        EXPECT_EQ(after.errorNo(), std::to_string(sim::kSessionInvalid));
    }
    EXPECT_EQ(logout(sessionNo).envelopeError, sim::kSessionInvalid) << "once";
    ASSERT_TRUE(login("310001003").ok());
    EXPECT_TRUE(ask(1508).ok());
}

TEST_F(FuturesCounterTest, PositionsAndTheConfirmedBillOutliveARestart) {
    ASSERT_TRUE(login("310001003").ok());
    ASSERT_TRUE(confirm().ok());
    // A short is used here, so the restart also has to bring back the side of the position; a long
    // restored in its place would fail on entrust_bs and on the buy that closes it.
    ASSERT_TRUE(order("2", "1", sweepSell(), 2).ok());
    Reply heldBefore = ask(1503);
    ASSERT_EQ(heldBefore.rows(), 1);
    EXPECT_EQ(heldBefore.get("entrust_bs"), "2");
    Reply fundsBefore = ask(1508);

    restart();
    // The new login refreshes the saved token and session number for the restarted server. Its
    // flag of "0" shows that the confirmation was kept, so the day's bill is not asked for again.
    Reply again = login("310001003");
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.get("tabconfirm_flag"), "0");
    Reply heldAfter = ask(1503);
    ASSERT_EQ(heldAfter.rows(), 1);
    for (const char* column :
         {"contract_code", "entrust_bs", "enable_amount", "futu_average_price"}) {
        EXPECT_EQ(heldAfter.get(column), heldBefore.get(column)) << column;
    }
    Reply fundsAfter = ask(1508);
    // The balance, margin and freeze do not follow the latest price, so they can be compared
    // exactly. Equity and available money contain the floating profit and are left out.
    for (const char* column : {"current_balance", "bail_balance", "frozen_balance"}) {
        EXPECT_EQ(fundsAfter.get(column), fundsBefore.get(column)) << column;
    }
    // The short is closed by a buy.
    ASSERT_TRUE(order("1", "2", sweepBuy(), 2).ok());
    EXPECT_EQ(ask(1503).rows(), 0);
    EXPECT_EQ(money(ask(1508).get("bail_balance")), 0);
}

TEST_F(FuturesCounterTest, TheNextTradingDayAsksForItsBillAndYesterdaysOrdersAreWithdrawn) {
    ASSERT_TRUE(login("310001003").ok());
    ASSERT_TRUE(confirm().ok());
    ASSERT_TRUE(order("1", "1", sweepBuy(), 1).ok());
    const sim::Quote q = quoteOf(contract());
    const int64_t low = q.limitDown > 0 ? q.limitDown : q.bids[4].price;
    // The first order filled and left a position; this one rests at a low price. The change of day
    // must treat them differently: the position stays and the order goes.
    ASSERT_TRUE(order("1", "1", low, 1).ok());
    const int64_t bail = money(ask(1508).get("bail_balance"));

    const uint32_t day = server->market().date();
    for (int step = 0; step < 20000 && server->market().date() == day; ++step) {
        server->market().step();
    }
    ASSERT_NE(server->market().date(), day);
    Reply again = login("310001003");
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.get("tabconfirm_flag"), "1");
    EXPECT_EQ(again.get("last_date"), std::to_string(day));
    // Yesterday's confirmation does not count for the new day, even for an order that would only
    // reduce a position.
    EXPECT_EQ(order("2", "2", sweepSell(), 1).errorNo(),
              std::to_string(sim::kCounterBillUnconfirmed));
    Reply funds = ask(1508);
    EXPECT_EQ(money(funds.get("frozen_balance")), 0);
    // The margin is the same as before the change of day: it stays at the price dealt and is not
    // worked out anew at a settlement price.
    EXPECT_EQ(money(funds.get("bail_balance")), bail);
    Reply held = ask(1503);
    ASSERT_EQ(held.rows(), 1);
    // Overnight the contract moves from the day's opened amount to the amount the day began with;
    // the position itself is still one.
    EXPECT_EQ(held.get("begin_amount"), "1");
    EXPECT_EQ(held.get("today_open_amount"), "0");
    ASSERT_TRUE(confirm().ok());
    EXPECT_TRUE(order("2", "2", sweepSell(), 1).ok());
    EXPECT_EQ(ask(1503).rows(), 0);
}

// A day of futures business and the next two: after every step the funds answer adds up (客户权益
// = 余额 + 持仓盈亏, 可用 = 权益 - 保证金 - 冻结), 平仓盈亏 is the day's closes, 上日权益 the day
// before's closing equity, and the margin that of the prices dealt.
TEST_F(FuturesCounterTest, ADayOfBusinessKeepsBooksThatAddUpThroughTheNextDays) {
    // One Books object runs through the whole test. Market steps and orders may change the figures
    // between the checks, but each transfer and each new day has to be entered by hand.
    Books books;
    ASSERT_TRUE(login("310001003").ok());
    ASSERT_TRUE(confirm().ok());
    {
        SCOPED_TRACE("the day begins");
        ASSERT_NO_FATAL_FAILURE(expectBooksAddUp(books));
        EXPECT_EQ(fundsFigure("rights_balance"), kStart);
    }
    const int64_t mult = contract().multiplier;
    sim::Quote q = quoteOf(contract());
    // Both contracts must fit into the best ask, so that they deal at one price. The later checks
    // use openedAt as the exact cost of each long.
    ASSERT_GE(q.asks[0].volume, 2);
    const int64_t openedAt = q.asks[0].price;
    {
        SCOPED_TRACE("two long at the ask");
        ASSERT_TRUE(order("1", "1", openedAt, 2).ok());
        ASSERT_NO_FATAL_FAILURE(expectBooksAddUp(books));
        EXPECT_EQ(books.sides["1"].amount, 2);
        EXPECT_EQ(fundsFigure("bail_balance"), marginOf(openedAt, 2));
    }
    // Forty steps change the prices within the day, and the books are then compared without any
    // new order of ours. A failed assertion returns from the lambda alone, hence the
    // ASSERT_NO_FATAL_FAILURE around each call.
    auto moveOn = [&](const char* what) {
        SCOPED_TRACE(what);
        for (int n = 0; n < 40; ++n) ASSERT_TRUE(server->market().stepWithinDay());
        ASSERT_NO_FATAL_FAILURE(expectBooksAddUp(books));
    };
    ASSERT_NO_FATAL_FAILURE(moveOn("the market moves"));
    {
        SCOPED_TRACE("one short at the bid");
        ASSERT_TRUE(order("2", "1", quoteOf(contract()).bids[0].price, 1).ok());
        ASSERT_NO_FATAL_FAILURE(expectBooksAddUp(books));
        EXPECT_EQ(books.sides["2"].amount, 1);
    }
    {
        SCOPED_TRACE("a long that rests below the book");
        q = quoteOf(contract());
        ASSERT_TRUE(order("1", "1", q.limitDown > 0 ? q.limitDown : q.bids[4].price, 1).ok());
        ASSERT_NO_FATAL_FAILURE(expectBooksAddUp(books));
        // Makes sure the order really rests; had it filled at once, the freeze formula would have
        // been tested on nothing.
        EXPECT_GT(fundsFigure("frozen_balance"), 0);
    }
    ASSERT_NO_FATAL_FAILURE(moveOn("the market moves again"));
    {
        SCOPED_TRACE("one long closed at the bid");
        const int64_t closedAt = quoteOf(contract()).bids[0].price;
        ASSERT_TRUE(order("2", "2", closedAt, 1).ok());
        ASSERT_NO_FATAL_FAILURE(expectBooksAddUp(books));
        // The longs dealt at openedAt, so the average cost is that price. The exact figure relies
        // on the low resting buy not having filled in the meantime, as its price would change the
        // average.
        EXPECT_EQ(fundsFigure("real_drop"), (closedAt - openedAt) * mult);
        EXPECT_EQ(fundsFigure("bail_balance"), marginOf(openedAt, 1) + books.sides["2"].margin);
    }
    {
        SCOPED_TRACE("money in from the bank");
        ASSERT_TRUE(transferIn("1000.00").ok());
        // takeDeals() sees deals alone, so the transfer is added here, before the comparison:
        // 1000.00 is 1000 * 1000 thousandths.
        books.transfers += 1000 * 1000;
        ASSERT_NO_FATAL_FAILURE(expectBooksAddUp(books));
        // No more than 可取 leaves for the bank.
        const int64_t fetch = fundsFigure("fetch_balance");
        // The amount is 10 thousandths, or 0.01, above what may be withdrawn: the smallest step
        // over the limit in money of two decimals. The passwords are given, so the refusal is for
        // the amount.
        Reply out = ask(1011, {{"bank_no", "2"},
                               {"money_type", "0"},
                               {"transfer_direction", "2"},
                               {"fund_password", kPassword},
                               {"bank_password", sim::kDemoBankPassword},
                               {"occur_balance", sim::moneyText(fetch + 10)}});
        EXPECT_EQ(out.errorNo(), std::to_string(sim::kCounterNotEnoughMoney));
        ASSERT_NO_FATAL_FAILURE(expectBooksAddUp(books));
    }
    ASSERT_TRUE(playToTheClose());
    int64_t closingBalance = 0;
    int64_t closingRights = 0;
    {
        SCOPED_TRACE("the close");
        ASSERT_NO_FATAL_FAILURE(expectBooksAddUp(books));
        // Both figures are read after the close and before the date changes, because the next
        // day's opening figures must equal them and can no longer be asked for then.
        closingBalance = fundsFigure("current_balance");
        closingRights = fundsFigure("rights_balance");
        // If the equity had ended at its starting value, the next day's check of 上日权益 could pass
        // with a figure that was never updated.
        EXPECT_NE(closingRights, kStart);
    }

    ASSERT_NO_FATAL_FAILURE(nextDay());
    books.newDay(closingBalance, closingRights);
    {
        SCOPED_TRACE("the next day begins");
        // The new login moves lastDate to the day that has just closed, which is the day the bill
        // request below asks for.
        Reply again = login("310001003");
        ASSERT_TRUE(again.ok());
        ASSERT_EQ(again.get("tabconfirm_flag"), "1");
        // The bill of the day before closes with the equity today begins with.
        Reply bill = loginSide(
            1521, {{"total_type", "0"}, {"begin_date", lastDate}, {"end_date", lastDate}});
        std::string text;
        // The bill may come in several rows, so they are joined before the search; the equity
        // could be in any of them.
        for (int32_t row = 1; row <= bill.rows(); ++row) text += bill.get("check_tab_data", row);
        EXPECT_NE(text.find("客户权益:</b> " + sim::moneyText(closingRights)), std::string::npos)
            << text;
        ASSERT_NO_FATAL_FAILURE(expectBooksAddUp(books));
        EXPECT_EQ(fundsFigure("frozen_balance"), 0) << "the resting order was withdrawn";
        EXPECT_EQ(fundsFigure("real_drop"), 0);
    }
    ASSERT_TRUE(confirm().ok());
    {
        SCOPED_TRACE("the short closed at the ask");
        // The short is one contract, so its cost is the price it dealt at. It has to be read
        // before the order, since booking the close takes the cost out of the side.
        const int64_t shortAt = books.sides["2"].cost;
        const int64_t closedAt = quoteOf(contract()).asks[0].price;
        ASSERT_TRUE(order("1", "2", closedAt, 1).ok());
        ASSERT_NO_FATAL_FAILURE(expectBooksAddUp(books));
        EXPECT_EQ(fundsFigure("real_drop"), (shortAt - closedAt) * mult) << "today's closes only";
    }
    ASSERT_NO_FATAL_FAILURE(moveOn("the market moves on the next day"));
    {
        SCOPED_TRACE("the last long closed through the bid");
        q = quoteOf(contract());
        // The third bid lies below the best one, so the sell fills even if the limit is not the
        // best price. The books take the price from the deal and not from this limit.
        ASSERT_TRUE(order("2", "2", std::max<int64_t>(q.limitDown, q.bids[2].price), 1).ok());
        ASSERT_NO_FATAL_FAILURE(expectBooksAddUp(books));
        EXPECT_EQ(ask(1503).rows(), 0);
        // With no position and no resting order there is no floating profit, margin or freeze
        // left, so equity, available money and balance must be the same number.
        EXPECT_EQ(fundsFigure("rights_balance"), fundsFigure("current_balance"));
        EXPECT_EQ(fundsFigure("enable_balance"), fundsFigure("current_balance"));
    }
    ASSERT_TRUE(playToTheClose());
    closingBalance = fundsFigure("current_balance");
    ASSERT_NO_FATAL_FAILURE(nextDay());
    // The account went into the close without a position, so its closing balance is also its
    // closing equity and one figure serves for both.
    books.newDay(closingBalance, closingBalance);
    {
        SCOPED_TRACE("a third day begins");
        ASSERT_TRUE(login("310001003").ok());
        ASSERT_NO_FATAL_FAILURE(expectBooksAddUp(books));
    }
}

// An order at the book deals at once at the book's price; one through it (a better limit) deals
// at the book's price too, not its limit; one short of it rests, reported, with no deal, holding
// margin at its limit and the fee.
TEST_F(FuturesCounterTest, AnOrderDealsAtTheBooksPriceOrRestsShortOfIt) {
    ASSERT_TRUE(login("310001003").ok());
    ASSERT_TRUE(confirm().ok());
    const int64_t tick = contract().tick;
    // The order of the cases matters, as the closes use up what the earlier opens filled. The two
    // sell opens that deal leave two shorts, so the last case still has one to close while the
    // resting close waits for the other.
    enum class Book { AtIt, ThroughIt, ShortOfIt };
    struct Case {
        const char* what;
        const char* bs;
        const char* direction;
        Book where;
    } cases[] = {
        {"a buy open at the ask", "1", "1", Book::AtIt},
        {"a buy open through the ask", "1", "1", Book::ThroughIt},
        {"a buy open short of the ask", "1", "1", Book::ShortOfIt},
        {"a sell open at the bid", "2", "1", Book::AtIt},
        {"a sell open through the bid", "2", "1", Book::ThroughIt},
        {"a sell open short of the bid", "2", "1", Book::ShortOfIt},
        {"a close of a long through the bid", "2", "2", Book::ThroughIt},
        {"a close of a short short of the ask", "1", "2", Book::ShortOfIt},
        {"a close of a short at the ask", "1", "2", Book::AtIt},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The quote is read anew for each case, since an earlier order may have taken volume from
        // the level the next one wants.
        const sim::Quote q = quoteOf(contract());
        const bool buy = std::string(k.bs) == "1";
        const int64_t book = buy ? q.asks[0].price : q.bids[0].price;
        ASSERT_GE(buy ? q.asks[0].volume : q.bids[0].volume, 1);
        // Better for a buy is higher, for a sell lower.
        const int64_t better = buy ? tick * 2 : -tick * 2;
        // With a tick of 1.00 and an ask of 3500.00, a buy goes in at 3500.00, 3502.00 or 3499.00.
        // For a sell, better is negative: with a bid of 3499.00 the limits are 3499.00, 3497.00
        // and 3500.00.
        const int64_t limit = k.where == Book::AtIt        ? book
                              : k.where == Book::ThroughIt ? book + better
                                                           : book - better / 2;
        const bool opens = std::string(k.direction) == "1";
        // Resting orders and positions of earlier cases stay in the account, so each case is
        // judged by the change it makes and not by the totals.
        const int64_t bailBefore = fundsFigure("bail_balance");
        const int64_t frozenBefore = fundsFigure("frozen_balance");

        Reply placed = order(k.bs, k.direction, limit, 1);
        ASSERT_TRUE(placed.ok()) << placed.get("error_info");
        Reply orders = ask(1504);
        const int32_t row = orders.rowWith("entrust_no", placed.get("entrust_no"));
        ASSERT_GT(row, 0);
        Reply deals = ask(1506);
        std::vector<int64_t> dealtAt;
        for (int32_t d = 1; d <= deals.rows(); ++d) {
            if (deals.get("entrust_no", d) == placed.get("entrust_no"))
                dealtAt.push_back(money(deals.get("business_price", d)));
        }
        const int64_t bail = fundsFigure("bail_balance");
        const int64_t frozen = fundsFigure("frozen_balance");
        if (k.where == Book::ShortOfIt) {
            EXPECT_EQ(orders.get("status_name", row), "已报");
            EXPECT_EQ(orders.get("business_amount", row), "0");
            EXPECT_TRUE(dealtAt.empty());
            EXPECT_EQ(bail, bailBefore);
            EXPECT_EQ(frozen - frozenBefore, (opens ? marginOf(limit, 1) : 0) + kFee);
        } else {
            EXPECT_EQ(orders.get("status_name", row), "已成");
            EXPECT_EQ(orders.get("business_amount", row), "1");
            // Comparing the whole list demands exactly one deal at the book's price; a missing or
            // a second deal fails as well as a wrong price.
            EXPECT_EQ(dealtAt, std::vector<int64_t>{book}) << "at the book's price, not the limit";
            EXPECT_EQ(frozen, frozenBefore) << "nothing stays held";
            if (opens) {
                EXPECT_EQ(bail - bailBefore, marginOf(book, 1)) << "margin at the deal";
            } else {
                // Which share of the average margin a close releases is checked by the tests that
                // keep books; here it is enough that the margin falls.
                EXPECT_LT(bail, bailBefore);
            }
        }
    }
}

// Every list of the counter answers its whole set of columns, titled, whether it has rows or
// none, so that an empty table still shows what it would list.
TEST_F(FuturesCounterTest, EveryListAnswersItsColumnsWithOrWithoutRows) {
    ASSERT_TRUE(login("310001003").ok());
    ASSERT_TRUE(confirm().ok());
    // The account had no business on lastDate, so the two requests that take dates are empty for
    // it and filled for today. The other order, position and deal lists are empty simply because
    // nothing has been ordered yet.
    const Columns past = {{"begin_date", lastDate}, {"end_date", lastDate}};
    const Columns today = {{"begin_date", initDate}, {"end_date", initDate}};
    struct Case {
        int32_t functionId;
        Columns empty;
        Columns full;
    } cases[] = {
        {1503, {}, {}}, {1504, {}, {}},      {1505, past, today},
        {1506, {}, {}}, {1507, past, today}, {1508, {{"money_type", "1"}}, {{"money_type", "0"}}},
    };
    // The last argument asks for the answer with its titles, which then take up the first rows;
    // ask() does not request them.
    auto titled = [&](int32_t functionId, const Columns& columns) {
        return call(111, functionId, stamped(countertest::merged({{"entrust_way", "7"}}, columns)),
                    token, true);
    };
    // The columns of an answer and their titles, as the query tables show them.
    auto shape = [](const Reply& r) {
        std::vector<std::string> out;
        // Row 1 holds the title of each column. Joining name and title in column order lets one
        // comparison catch a missing, renamed or moved column. An answer without a table gives an
        // empty shape.
        for (int32_t col = 0; r.table && col < r.table->getColumnCount(); ++col) {
            const std::string name = r.table->getColumnName(col);
            out.push_back(name + "=" + r.get(name, 1));
        }
        return out;
    };
    // The empty answers are kept from before the first order, because that state cannot be brought
    // back once the account has dealt.
    std::map<int32_t, Reply> empty;
    for (const Case& k : cases) {
        empty[k.functionId] = titled(k.functionId, k.empty);
        ASSERT_TRUE(empty[k.functionId].ok()) << k.functionId;
        EXPECT_EQ(empty[k.functionId].rows(), 2) << k.functionId << ": the titles alone";
    }
    // A fill, a position and an order that rests.
    ASSERT_TRUE(order("1", "1", sweepBuy(), 2).ok());
    const sim::Quote q = quoteOf(contract());
    ASSERT_TRUE(order("1", "1", q.limitDown > 0 ? q.limitDown : q.bids[4].price, 1).ok());
    for (const Case& k : cases) {
        SCOPED_TRACE(k.functionId);
        Reply full = titled(k.functionId, k.full);
        ASSERT_TRUE(full.ok());
        // The titles alone make two rows, so more than two means real data. Without this the
        // shapes of two empty tables might be compared.
        EXPECT_GT(full.rows(), 2);
        EXPECT_EQ(shape(empty[k.functionId]), shape(full));
    }
    // The day's orders with none: more than the code, the status and the number.
    std::set<std::string> titles;
    // Each cell reads name=title, so what follows the first equals sign is the title.
    for (const std::string& cell : shape(empty[1504]))
        titles.insert(cell.substr(cell.find('=') + 1));
    for (const char* title : {"委托价格", "委托数量", "成交数量", "开平方向", "买卖方向"})
        EXPECT_TRUE(titles.count(title)) << title;
}

// A state kept by an older run, before the counter kept the day's opening figures, still loads:
// the day's 上日权益 is what the day began with, the books add up as before.
TEST_F(FuturesCounterTest, AStateKeptWithoutTheDaysOpeningFiguresStillLoads) {
    Books books;
    ASSERT_TRUE(login("310001003").ok());
    ASSERT_TRUE(confirm().ok());
    ASSERT_TRUE(order("1", "1", sweepBuy(), 3).ok());
    ASSERT_TRUE(order("2", "2", sweepSell(), 1).ok());
    ASSERT_TRUE(transferIn("2000.00").ok());
    // Set, not added, as this is the only transfer of the day; it must be in the books before the
    // comparison that follows.
    books.transfers = 2000 * 1000;
    ASSERT_NO_FATAL_FAILURE(expectBooksAddUp(books));
    const Reply before = ask(1508);

    // The path has to be read while the server still exists. The file is edited after the server
    // has stopped, so that no running server can write over the change.
    const std::string path = server->counters().stateFile();
    manager.reset();
    server->stop();
    server.reset();
    nlohmann::json state;
    {
        std::ifstream in(path);
        // With exceptions turned off, a file that cannot be parsed gives a discarded value, and
        // the assertion after it reports that cleanly.
        state = nlohmann::json::parse(in, nullptr, false);
    }
    ASSERT_FALSE(state.is_discarded());
    int erased = 0;
    for (auto& customer : state["customers"]) {
        // erase() returns how many entries it removed. The sum must be above zero, or the file
        // would be unchanged and the test would prove nothing about a state without the opening
        // figures.
        for (auto& account : customer["accounts"]) erased += account["extra"].erase("opening");
    }
    ASSERT_GT(erased, 0);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // start() reads the file.
    std::ofstream(path) << state.dump();
    ASSERT_NO_FATAL_FAILURE(start());

    ASSERT_TRUE(login("310001003").ok());
    const Reply after = ask(1508);
    ASSERT_TRUE(after.ok()) << after.get("error_info");
    // pre_rights_balance must still be the day's starting 500000.00, although fees, a close and a
    // transfer have since moved the balance. Taking the current balance for it would fail here.
    for (const char* column :
         {"current_balance", "bail_balance", "frozen_balance", "rights_balance", "enable_balance",
          "pre_rights_balance", "real_drop"}) {
        EXPECT_EQ(after.get(column), before.get(column)) << column;
    }
    ASSERT_NO_FATAL_FAILURE(expectBooksAddUp(books));
    EXPECT_EQ(ask(1503).rows(), 1);
}

TEST_F(FuturesCounterTest, EveryFunctionOfTheCounterAnswersAndTheBankSideWorks) {
    ASSERT_TRUE(login("310001003").ok());
    ASSERT_NO_FATAL_FAILURE(countertest::expectEveryFunctionAnswers(
        sim::futuresCounterFunctions(), [&](int32_t functionId) { return ask(functionId); }));
    // The walk ends with the logout: the bank side runs on a login of its own.
    ASSERT_TRUE(login("310001003").ok());
    // A transfer in names itself by serial number; the balance is looked up by its number.
    Reply in = ask(1011, {{"bank_no", "2"},
                          {"money_type", "0"},
                          {"transfer_direction", "1"},
                          {"occur_balance", "1000.00"}});
    ASSERT_TRUE(in.ok()) << in.get("error_info");
    EXPECT_FALSE(in.get("serial_no").empty());
    EXPECT_FALSE(in.has("entrust_no"));
    // The transfer is credited at once and without a fee: 500000.00 becomes 501000.00.
    EXPECT_EQ(money(ask(1508).get("current_balance")), kStart + 1000 * 1000);
    Reply balance = ask(1013, {{"bank_no", "2"}, {"money_type", "0"}});
    ASSERT_TRUE(balance.ok()) << balance.get("error_info");
    EXPECT_FALSE(balance.has("bankbalance"));
    // The balance request does not carry the bank balance in its own answer. Its serial number is
    // passed on as entrust_no, and the second request answers the amount.
    Reply lookup = ask(1012, {{"entrust_no", balance.get("serial_no")}, {"request_num", "1"}});
    ASSERT_EQ(lookup.rows(), 1);
    EXPECT_EQ(money(lookup.get("occur_balance")), 49000 * 1000LL);

    // The password change takes the current password of its kind.
    Reply changed = ask(28018, {{"password", kPassword},
                                {"old_password", kPassword},
                                {"new_password", "864200"},
                                {"new_password_check", "864200"},
                                {"password_type", "2"}});
    ASSERT_TRUE(changed.ok()) << changed.get("error_info");
    // The old password must stop working before the new one is tried. The failed login keeps the
    // saved session, and the one after it replaces the session with a new one.
    EXPECT_EQ(login("310001003").errorNo(), std::to_string(sim::kCounterLoginFailed));
    EXPECT_TRUE(login("310001003", "864200").ok());

    server->counters().faults().set(111, 1508, {sim::CounterFault::Kind::SessionInvalid, 1});
    fundAccount = "310001003";
    // The password is given explicitly, since after the change kPassword is no longer this
    // account's. The token is valid, so the invalid session in the answer comes from the fault set
    // above.
    Reply spoiled = call(111, 1508, stamped({{"password", "864200"}}), token);
    EXPECT_EQ(spoiled.envelopeError, sim::kSessionInvalid);
}

}  // namespace
