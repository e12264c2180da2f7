// The stock counter's exchange-side businesses as the client meets them: a reverse repo lends
// the account's money at the rate the book takes and stands as an order history row, no
// holding; a listed fund is bought with money and redeemed in shares under "L"; graded fund
// shares merge and split with the amounts 7610 reports; third-board intentions are listed,
// fixed-price orders trade against the other side's quotes and confirmations fill only against
// a matching intention. Each order that meets its counterparty deals at the counterparty's price
// and one that does not waits, its money held.
#include <gtest/gtest.h>

#include <string>

#include "CounterClient.h"
#include "sim/fixture/Customers.h"
#include "sim/fixture/FundCatalogue.h"
#include "sim/fixture/FundGroups.h"
#include "sim/fixture/ThirdBoard.h"

namespace {

using countertest::Columns;
using countertest::money;
using countertest::Reply;

class ExchangeCounterTest : public countertest::StockCounterSession {
protected:
    int64_t enableBalance() { return money(ask(405).get("enable_balance")); }
    std::string heldOf(const std::string& code) {
        Reply held = ask(403, {{"stock_code", code}});
        return held.rows() > 0 ? held.get("current_amount") : "0";
    }
};

TEST_F(ExchangeCounterTest, AReverseRepoLendsAtTheBidsRateAndLeavesAnOrderHistoryRowAndNoHolding) {
    Reply lendable = ask(301, {{"exchange_type", "1"},
                               {"stock_code", "204001"},
                               {"entrust_bs", "2"},
                               {"entrust_prop", "4"}});
    ASSERT_TRUE(lendable.ok()) << lendable.get("error_info");
    EXPECT_EQ(lendable.get("enable_amount"), "10000") << "lots of ten 100-yuan units";
    const int64_t before = enableBalance();
    const std::string assets = ask(405).get("asset_balance");
    const std::string marketValue = ask(405).get("market_value");
    const int64_t rate = countertest::repoBid(*server);
    Reply placed = ask(302, {{"exchange_type", "1"},
                             {"stock_code", "204001"},
                             {"entrust_bs", "2"},
                             {"entrust_prop", "4"},
                             {"entrust_price", sim::priceText(rate)},
                             {"entrust_amount", "1000"}});
    ASSERT_TRUE(placed.ok()) << placed.get("error_info");
    EXPECT_EQ(enableBalance(), before - 100000 * 1000LL);
    // The money lent is still the customer's, in the assets, but no security held: no holding
    // and nothing in the market value.
    EXPECT_EQ(ask(405).get("asset_balance"), assets);
    EXPECT_EQ(heldOf("204001"), "0");
    EXPECT_EQ(ask(405).get("market_value"), marketValue);
    Reply history = ask(421, {});
    ASSERT_EQ(history.rows(), 1);
    EXPECT_EQ(history.get("entrust_no"), placed.get("entrust_no"));
    EXPECT_EQ(history.get("entrust_date"), placed.get("init_date"));
    EXPECT_EQ(history.get("entrust_price"), sim::priceText(rate, 3));
    // An exchange repo is no quoted repurchase: the quoted repo's lists do not show it.
    for (int32_t quoted : {7720, 7721, 7722, 7750}) EXPECT_EQ(ask(quoted, {}).rows(), 0) << quoted;
    // An amount off the lot, and a repo that would borrow, are refused.
    struct Refused {
        const char* bs;
        const char* amount;
    };
    for (const Refused& c : {Refused{"2", "15"}, Refused{"1", "1000"}}) {
        Reply refused = ask(302, {{"exchange_type", "1"},
                                  {"stock_code", "204001"},
                                  {"entrust_bs", c.bs},
                                  {"entrust_prop", "4"},
                                  {"entrust_price", "2.5"},
                                  {"entrust_amount", c.amount}});
        EXPECT_FALSE(refused.ok()) << c.bs << " " << c.amount;
    }
    EXPECT_EQ(ask(421, {}).rows(), 1);

    // Once the term has run, the money comes back with a day's interest at the rate.
    {
        std::lock_guard lock(server->counters().mutex());
        auto* account = server->counters().state().byFundAccount("310001001").second;
        for (auto& o : account->orders)
            if (o.code == "204001") o.date = 20000101;
    }
    ask(301, {{"exchange_type", "1"},
              {"stock_code", "204001"},
              {"entrust_bs", "2"},
              {"entrust_prop", "4"}});
    EXPECT_EQ(enableBalance(), before + sim::roundFen(100000 * 1000LL / 1000 * rate / 100 / 365));
    EXPECT_EQ(heldOf("204001"), "0");
}

TEST_F(ExchangeCounterTest, AListedFundIsBoughtWithMoneyAndRedeemedInSharesUnderL) {
    auto fund = server->market().findCode("161005");
    ASSERT_TRUE(fund);
    Reply bought = ask(302, {{"exchange_type", "2"},
                             {"stock_code", "161005"},
                             {"entrust_bs", "1"},
                             {"entrust_prop", "L"},
                             {"entrust_price", "1"},
                             {"entrust_amount", "10000"}});
    ASSERT_TRUE(bought.ok()) << bought.get("error_info");
    // At the day's net value, whatever the fund's price does meanwhile.
    const int64_t shares = 10000 * 1000 / sim::fundNav(*fund);
    EXPECT_EQ(heldOf("161005"), std::to_string(shares));
    // Subscribed today, the shares may be redeemed from the next trading day.
    auto redeem = [&](int64_t amount) {
        return ask(302, {{"exchange_type", "2"},
                         {"stock_code", "161005"},
                         {"entrust_bs", "2"},
                         {"entrust_prop", "L"},
                         {"entrust_price", "1"},
                         {"entrust_amount", std::to_string(amount)}});
    };
    Reply sameDay = redeem(shares);
    EXPECT_EQ(sameDay.errorNo(), std::to_string(sim::kCounterNotEnoughShares));
    EXPECT_EQ(sameDay.get("error_info"), "可赎份额不足(可赎0)");
    {
        std::lock_guard lock(server->counters().mutex());
        for (auto& p : server->counters().state().byFundAccount("310001001").second->positions)
            if (p.code == "161005") p.boughtDate = 20000101;
    }
    Reply redeemed = redeem(shares + 1);
    EXPECT_EQ(redeemed.errorNo(), std::to_string(sim::kCounterNotEnoughShares));
    redeemed = redeem(shares);
    ASSERT_TRUE(redeemed.ok()) << redeemed.get("error_info");
    EXPECT_EQ(heldOf("161005"), "0");
    // A share that is no listed fund is not bought under "L".
    Reply refused = ask(302, {{"exchange_type", "1"},
                              {"stock_code", "600000"},
                              {"entrust_bs", "1"},
                              {"entrust_prop", "L"},
                              {"entrust_price", "1"},
                              {"entrust_amount", "1000"}});
    EXPECT_EQ(refused.errorNo(), std::to_string(sim::kCounterNoRight));
}

TEST_F(ExchangeCounterTest, MergeAndSplitMoveSharesBetweenTheClassesAndTheParent) {
    auto amounts = [&] {
        Reply r = ask(7610, {{"stock_code", "161005"}, {"exchange_type", "2"}});
        EXPECT_TRUE(r.ok()) << r.get("error_info");
        return r.get("merge_amount") + "/" + r.get("partition_amount");
    };
    EXPECT_EQ(amounts(), "4000/0");
    auto order = [&](int32_t function, const char* amount) {
        return ask(function,
                   {{"stock_code", "161005"}, {"exchange_type", "2"}, {"amount", amount}});
    };
    EXPECT_TRUE(order(7603, "1000").ok());
    EXPECT_EQ(amounts(), "3000/1000");
    EXPECT_FALSE(order(7604, "1002").ok()) << "more than the parent held";
    EXPECT_FALSE(order(7603, "999").ok()) << "an odd amount";
    EXPECT_TRUE(order(7604, "400").ok());
    EXPECT_EQ(amounts(), "3400/600");
    EXPECT_FALSE(ask(7610, {{"stock_code", "600000"}}).ok());
}

TEST_F(ExchangeCounterTest, ConfirmationsFillOnlyAgainstTheMatchingIntention) {
    Reply quotes = ask(6177, {{"exchange_type", "9"}});
    ASSERT_TRUE(quotes.ok());
    EXPECT_EQ(quotes.rows(), static_cast<int32_t>(sim::seededIntentions().size()));
    const sim::IntentionQuote& sell = sim::seededIntentions()[0];
    auto confirm = [&](const std::string& agreement, const std::string& price,
                       const std::string& amount) {
        return ask(332, {{"exchange_type", "9"},
                         {"stock_code", sell.code},
                         {"entrust_bs", "1"},
                         {"entrust_prop", "c"},
                         {"entrust_price", price},
                         {"entrust_amount", amount},
                         {"oppo_seatno", sell.seat},
                         {"confer_no", agreement}});
    };
    const std::string price = sim::priceText(sell.price);
    EXPECT_EQ(confirm("999999", price, "1000").errorNo(),
              std::to_string(sim::kCounterUnknownOrder));
    EXPECT_EQ(confirm(sell.agreement, "5.70", "1000").errorNo(),
              std::to_string(sim::kCounterBadPrice));
    Reply filled = confirm(sell.agreement, price, "1000");
    ASSERT_TRUE(filled.ok()) << filled.get("error_info");
    EXPECT_EQ(heldOf(sell.code), "1000");
    quotes = ask(6177, {{"exchange_type", "9"}, {"stock_code", sell.code}});
    bool left = false;
    for (int32_t row = 1; row <= quotes.rows(); ++row)
        if (quotes.get("yxzdydh", row) == sell.agreement)
            left = quotes.get("entrust_amount", row) == std::to_string(sell.amount - 1000);
    EXPECT_TRUE(left) << "the intention keeps what is left of it";

    // An own intention joins the list; a fixed-price order fills against the other side's quote
    // in whole lots.
    Reply intention = ask(332, {{"exchange_type", "9"},
                                {"stock_code", "830809"},
                                {"entrust_bs", "1"},
                                {"entrust_prop", "a"},
                                {"entrust_price", "8.50"},
                                {"entrust_amount", "300"}});
    ASSERT_TRUE(intention.ok()) << intention.get("error_info");
    EXPECT_EQ(ask(6177, {{"exchange_type", "9"}}).rows(), quotes.rows() + 2);
    EXPECT_EQ(heldOf("830809"), "0") << "an intention trades nothing";
    const int64_t before = enableBalance();
    Reply fixed = ask(332, {{"exchange_type", "9"},
                            {"stock_code", "830809"},
                            {"entrust_bs", "1"},
                            {"entrust_prop", "b"},
                            {"entrust_price", "8.80"},
                            {"entrust_amount", "200"}});
    ASSERT_TRUE(fixed.ok()) << fixed.get("error_info");
    EXPECT_EQ(enableBalance(), before - 8800 * 200);
    EXPECT_EQ(heldOf("830809"), "200");
    // The position is valued at the board's own price, the one the quote server shows.
    Reply held = ask(403, {{"stock_code", "830809"}});
    ASSERT_GT(held.rows(), 0);
    EXPECT_EQ(held.get("last_price"),
              sim::priceText(sim::thirdBoardSecurity("830809")->quote.latest));
    // The board's securities trade through the board's orders alone, not as Shenzhen shares.
    Reply asShenzhen = ask(302, {{"exchange_type", "2"},
                                 {"stock_code", "830809"},
                                 {"entrust_bs", "1"},
                                 {"entrust_prop", "0"},
                                 {"entrust_price", "8.75"},
                                 {"entrust_amount", "100"}});
    EXPECT_EQ(asShenzhen.errorNo(), std::to_string(sim::kCounterUnknownSecurity));
    Reply odd = ask(332, {{"exchange_type", "9"},
                          {"stock_code", "830809"},
                          {"entrust_bs", "1"},
                          {"entrust_prop", "b"},
                          {"entrust_price", "8.70"},
                          {"entrust_amount", "150"}});
    EXPECT_EQ(odd.errorNo(), std::to_string(sim::kCounterBadAmount));
}

// After a day of business on the board (a fixed-price buy, an intention, a confirmation), the
// next day's orders are judged as the board judges them: a price off the tick and a quantity off
// the lots are refused with texts that say so, and leave the money and the holding as they were.
TEST_F(ExchangeCounterTest, AfterADayOfBusinessTheBoardRefusesPricesOffTheTickAndOddLots) {
    const sim::IntentionQuote& sell = sim::seededIntentions()[0];
    auto order = [&](const std::string& code, const std::string& bs, const std::string& prop,
                     const std::string& price, const std::string& amount) {
        Columns columns = {{"exchange_type", "9"},   {"stock_code", code},
                           {"entrust_bs", bs},       {"entrust_prop", prop},
                           {"entrust_price", price}, {"entrust_amount", amount}};
        if (prop == "c") {
            columns.push_back({"oppo_seatno", sell.seat});
            columns.push_back({"confer_no", sell.agreement});
        }
        return ask(332, columns);
    };
    const std::string intentionPrice = sim::priceText(sell.price);
    ASSERT_TRUE(order("830809", "1", "b", "8.80", "300").ok());
    ASSERT_TRUE(order("830809", "2", "a", "8.90", "200").ok());
    ASSERT_TRUE(order(sell.code, "1", "c", intentionPrice, "1000").ok());
    {
        sim::Market& m = server->market();
        uint32_t day = m.date() + 1;
        while (!sim::Market::validDate(day)) ++day;
        m.beginDay(day);
    }
    const int64_t money = enableBalance();
    const std::string held = heldOf("830809");
    ASSERT_EQ(held, "300");

    const struct {
        const char* name;
        const char* code;
        const char* bs;
        const char* prop;
        std::string price;
        const char* amount;
        int32_t errorNo;
        const char* info;
    } cases[] = {
        {"a fixed-price buy off the tick", "830809", "1", "b", "8.705", "100",
         sim::kCounterBadPrice, "委托价格不是最小价位0.01元的整数倍"},
        {"a fixed-price buy off the lots", "830809", "1", "b", "8.70", "150",
         sim::kCounterBadAmount, "买入数量必须是100的整数倍"},
        {"a sell of part of an odd lot", "830809", "2", "b", "8.70", "150", sim::kCounterBadAmount,
         "卖出数量必须是100的整数倍，零股须一次卖出"},
        {"an intention off the tick", "830809", "2", "a", "8.905", "100", sim::kCounterBadPrice,
         "委托价格不是最小价位0.01元的整数倍"},
        {"an intention off the lots", "830809", "1", "a", "8.50", "50", sim::kCounterBadAmount,
         "意向申报数量必须是100的整数倍"},
        {"a confirmation off the lots", sell.code.c_str(), "1", "c", intentionPrice, "150",
         sim::kCounterBadAmount, "买入数量必须是100的整数倍"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reply refused = order(c.code, c.bs, c.prop, c.price, c.amount);
        EXPECT_EQ(refused.errorNo(), std::to_string(c.errorNo));
        EXPECT_EQ(refused.get("error_info"), c.info);
        EXPECT_EQ(enableBalance(), money);
        EXPECT_EQ(heldOf("830809"), held);
    }
    // The same orders on the tick and in whole lots go through.
    Reply whole = order("830809", "2", "b", "8.70", "300");
    EXPECT_TRUE(whole.ok()) << whole.get("error_info");
    EXPECT_EQ(heldOf("830809"), "0");
}

// A reverse repo lends against the bids of its book and a fixed-price order on the third board
// trades against the other side's quotes: at the counterparty's price, or better for the
// customer, it deals at once at the counterparty's; short of it, it waits, the money held, and a
// cancel gives the money back.
TEST_F(ExchangeCounterTest, AnOrderDealsAtItsCounterpartysPriceOrWaitsShortOfIt) {
    const int64_t bid = countertest::repoBid(*server);
    const sim::IntentionQuote& quote = sim::seededIntentions()[2];
    ASSERT_EQ(quote.code, "830809");
    ASSERT_EQ(quote.bs, "2");
    const int64_t lent = 1000 * sim::kRepoUnitValue;
    const struct {
        const char* what;
        int32_t functionId;
        Columns columns;
        const char* status;  // of the order on today's orders
        int64_t dealtAt;     // 0: no deal
        int64_t held;        // the money it holds while it waits
    } cases[] = {
        {"a reverse repo at the bid",
         302,
         {{"exchange_type", "1"},
          {"stock_code", "204001"},
          {"entrust_bs", "2"},
          {"entrust_prop", "4"},
          {"entrust_price", sim::priceText(bid)},
          {"entrust_amount", "1000"}},
         "已成",
         bid,
         0},
        {"a reverse repo under the bid",
         302,
         {{"exchange_type", "1"},
          {"stock_code", "204001"},
          {"entrust_bs", "2"},
          {"entrust_prop", "4"},
          {"entrust_price", sim::priceText(bid - 500)},
          {"entrust_amount", "1000"}},
         "已成",
         bid,
         0},
        {"a reverse repo over the bid",
         302,
         {{"exchange_type", "1"},
          {"stock_code", "204001"},
          {"entrust_bs", "2"},
          {"entrust_prop", "4"},
          {"entrust_price", "9.000"},
          {"entrust_amount", "1000"}},
         "已报",
         0,
         lent},
        {"a fixed-price buy at the quote",
         332,
         {{"exchange_type", "9"},
          {"stock_code", quote.code},
          {"entrust_bs", "1"},
          {"entrust_prop", "b"},
          {"entrust_price", sim::priceText(quote.price)},
          {"entrust_amount", "200"}},
         "已成",
         quote.price,
         0},
        {"a fixed-price buy over the quote",
         332,
         {{"exchange_type", "9"},
          {"stock_code", quote.code},
          {"entrust_bs", "1"},
          {"entrust_prop", "b"},
          {"entrust_price", sim::priceText(quote.price + 100)},
          {"entrust_amount", "200"}},
         "已成",
         quote.price,
         0},
        {"a fixed-price buy under the quote",
         332,
         {{"exchange_type", "9"},
          {"stock_code", quote.code},
          {"entrust_bs", "1"},
          {"entrust_prop", "b"},
          {"entrust_price", sim::priceText(quote.price - 100)},
          {"entrust_amount", "200"}},
         "已报",
         0,
         (quote.price - 100) * 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int64_t balance = money(ask(405).get("current_balance"));
        const int64_t enable = enableBalance();
        Reply placed = ask(c.functionId, c.columns);
        ASSERT_TRUE(placed.ok()) << placed.get("error_info");
        const std::string no = placed.get("entrust_no");
        Reply orders = ask(401);
        const int32_t row = orders.rowWith("entrust_no", no);
        ASSERT_GT(row, 0);
        EXPECT_EQ(orders.get("status_name", row), c.status);
        Reply deals = ask(402);
        int32_t dealt = 0;
        for (int32_t d = 1; d <= deals.rows(); ++d) {
            if (deals.get("entrust_no", d) != no) continue;
            ++dealt;
            EXPECT_EQ(money(deals.get("business_price", d)), c.dealtAt);
        }
        EXPECT_EQ(dealt, c.dealtAt ? 1 : 0);
        if (c.dealtAt) continue;
        // Waiting, it has moved no money; it holds what it would spend.
        EXPECT_EQ(money(ask(405).get("current_balance")), balance);
        EXPECT_EQ(enableBalance(), enable - c.held);
        Reply cancelled = ask(304, {{"entrust_no", no}});
        ASSERT_TRUE(cancelled.ok()) << cancelled.get("error_info");
        EXPECT_EQ(enableBalance(), enable);
    }
    EXPECT_EQ(ask(408).rows(), 2) << "only the repos that dealt stand as contracts";

    // A refused order takes no entrust number: the next one follows the last taken.
    auto boardBuy = [&](const char* amount) {
        return ask(332, {{"exchange_type", "9"},
                         {"stock_code", quote.code},
                         {"entrust_bs", "1"},
                         {"entrust_prop", "b"},
                         {"entrust_price", sim::priceText(quote.price)},
                         {"entrust_amount", amount}});
    };
    Reply taken = boardBuy("100");
    ASSERT_TRUE(taken.ok()) << taken.get("error_info");
    EXPECT_EQ(boardBuy("150").errorNo(), std::to_string(sim::kCounterBadAmount));
    Reply next = boardBuy("100");
    ASSERT_TRUE(next.ok()) << next.get("error_info");
    EXPECT_EQ(std::stoll(next.get("entrust_no")), std::stoll(taken.get("entrust_no")) + 1);
}

}  // namespace
