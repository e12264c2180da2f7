// The simulator's ETF businesses of the stock counter as a client meets them: what each refuses,
// with the counter's number and text, and a creation from shares bought the same day.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "CounterClient.h"
#include "sim/fixture/Etf.h"

namespace {

using countertest::Columns;
using countertest::Reply;

// The tests drive ETF creations, redemptions and offer subscriptions through client requests, then
// check the replies and the server's own books for the same fund account. Shares are put straight
// into the account's positions before a request, because each business takes what it needs from
// those positions or from the money balance. A typical run seeds a basket, places an order, reads
// it back from the lists, and then either cancels it or advances the market until the exchange
// confirms it. Direct access to the books takes the counters' mutex, and requests are sent only
// after that lock has been released.
constexpr const char* kShanghai = "A123456781";

// Both helpers work on fund account 310001001, and each takes the counters' mutex itself. Call
// them between requests and not from a block that already holds the lock.
class EtfCounterTest : public countertest::StockCounterSession {
protected:
    // Shares of the code in the Shanghai account, bought today when `today`, at `cost` in all.
    void hold(const std::string& code, int64_t amount, bool today = false, int64_t cost = 0) {
        std::lock_guard lock(server->counters().mutex());
        auto [customer, account] = server->counters().state().byFundAccount("310001001");
        // Each call appends a position of its own and does not look for an existing one of the
        // same code. Seeding the same code twice therefore leaves two entries, which heldOf adds
        // together.
        sim::Position p;
        p.exchangeType = "1";
        p.stockAccount = kShanghai;
        p.code = code;
        p.name = code;
        p.current = amount;
        p.cost = cost;
        // Without `today` the purchase fields keep their defaults and the shares count as held
        // from an earlier day. Setting the amount and the date together marks the whole position
        // as the day's arrival, which can go into a creation but, for fund units, cannot be
        // redeemed yet.
        if (today) {
            p.boughtToday = amount;
            p.boughtDate = server->counters().today();
        }
        account->positions.push_back(p);
    }
    // Adds up `current` over the account's positions of the code, so the day's arrivals count as
    // well as older shares, and a code that is not held gives 0. To see what is free to sell or
    // redeem, the tests read enable_amount from function 403 instead.
    int64_t heldOf(const std::string& code) {
        std::lock_guard lock(server->counters().mutex());
        int64_t sum = 0;
        for (const auto& p :
             server->counters().state().byFundAccount("310001001").second->positions)
            if (p.code == code) sum += p.current;
        return sum;
    }
};

TEST_F(EtfCounterTest, EveryEtfBusinessRefusesWhatItCannotDoWithItsReason) {
    // Only one leg of the 510050 basket is seeded. Creating 1000 units takes 100 of 600000 and 200
    // of 601398, so a well-formed creation still fails for lack of shares. The same 100 shares set
    // the limit for the share subscription of 101 below.
    hold("600000", 100);
    const Columns create = {
        {"exchange_type", "1"}, {"stock_account", kShanghai}, {"stock_code", "510050"}};
    // Appends without replacing, so the added columns must not repeat a name already in the base.
    // That is why the rows needing another stock code or account write out their columns in full.
    auto with = [](Columns base, const Columns& more) {
        for (const auto& c : more) base.push_back(c);
        return base;
    };
    const Columns cash = {{"exchange_type", "1"},
                          {"stock_account", kShanghai},
                          {"stock_code", "510881"},
                          {"etfcode_type", "3"}};
    const Columns shares = with(cash, {{"component_code", "600000"},
                                       {"component_exchange_type", "1"},
                                       {"component_stock_account", kShanghai}});
    struct Case {
        const char* what;
        int32_t functionId;
        Columns columns;
        int32_t error;
    };
    // Each row is meant to fail for one reason. The amounts sit close to the limits: 1500 is one
    // and a half units of 1000, 999.99 and 500000.01 are a cent outside the offer's range for
    // cash, and 101 is one share more than the 100 held. The row without an account also leaves
    // out the exchange, and it is refused as not the customer's account.
    const std::vector<Case> cases = {
        {"a fraction of a share", 7709, with(create, {{"entrust_amount", "1000.5"}}),
         sim::kCounterBadAmount},
        {"no whole unit", 7709, with(create, {{"entrust_amount", "1500"}}), sim::kCounterBadAmount},
        {"half a basket", 7709, with(create, {{"entrust_amount", "1000"}}),
         sim::kCounterNotEnoughShares},
        {"no ETF",
         7709,
         {{"exchange_type", "1"}, {"stock_code", "600000"}, {"entrust_amount", "1000"}},
         sim::kCounterUnknownSecurity},
        {"an ETF in its offer",
         7709,
         {{"exchange_type", "1"}, {"stock_code", "510880"}, {"entrust_amount", "1000"}},
         sim::kCounterNoRight},
        {"another's account",
         7709,
         {{"exchange_type", "1"},
          {"stock_account", "A999999999"},
          {"stock_code", "510050"},
          {"entrust_amount", "1000"}},
         sim::kCounterNotYourAccount},
        {"no units held", 7710, with(create, {{"entrust_amount", "1000"}}),
         sim::kCounterNotEnoughShares},
        {"below the offer's least", 9835, with(cash, {{"entrust_amount", "999.99"}}),
         sim::kCounterBadAmount},
        {"above the offer's most", 9835, with(cash, {{"entrust_amount", "500000.01"}}),
         sim::kCounterBadAmount},
        {"no account",
         9835,
         {{"stock_code", "510881"}, {"entrust_amount", "1000"}, {"etfcode_type", "3"}},
         sim::kCounterNotYourAccount},
        {"a closed offer",
         9835,
         {{"exchange_type", "1"},
          {"stock_account", kShanghai},
          {"stock_code", "510051"},
          {"entrust_amount", "1000"}},
         sim::kCounterNoRight},
        {"no shares at all", 9837, with(shares, {{"entrust_amount", "0"}}), sim::kCounterBadAmount},
        {"more shares than held", 9837, with(shares, {{"entrust_amount", "101"}}),
         sim::kCounterNotEnoughShares},
        {"no component", 9837,
         with(cash, {{"component_code", "601398"},
                     {"component_exchange_type", "1"},
                     {"component_stock_account", kShanghai},
                     {"entrust_amount", "100"}}),
         sim::kCounterUnknownSecurity},
        {"an unknown subscription", 28430, {{"entrust_no", "77777"}}, sim::kCounterUnknownOrder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reply r = ask(c.functionId, c.columns);
        // A missing answer ends the test here, since the checks after it would only compare empty
        // fields.
        ASSERT_TRUE(r.answered);
        EXPECT_EQ(r.errorNo(), std::to_string(c.error)) << r.get("error_info");
        EXPECT_FALSE(r.get("error_info").empty());
        // A refusal must not hand out an order number, or a client could take the request for a
        // placed order.
        EXPECT_TRUE(r.get("entrust_no").empty());
    }
    EXPECT_EQ(heldOf("600000"), 100) << "nothing was taken";

    // A revoked subscription cannot be revoked again.
    Reply placed = ask(9835, with(cash, {{"entrust_amount", "1000"}}));
    // 1000 is exactly the offer's least amount, so together with the refused 999.99 this shows
    // that the lower limit itself is allowed.
    ASSERT_TRUE(placed.ok()) << placed.get("error_info");
    const Columns revoke = {{"entrust_no", placed.get("entrust_no")}};
    EXPECT_TRUE(ask(28430, revoke).ok());
    EXPECT_EQ(ask(28430, revoke).errorNo(), std::to_string(sim::kCounterNotCancellable));
    // The share revoke does not find the number at all, so the answer is an unknown order and not
    // "not cancellable", although this subscription has already been revoked.
    EXPECT_EQ(ask(28431, revoke).errorNo(), std::to_string(sim::kCounterUnknownOrder))
        << "a cash subscription is no share subscription";
}

TEST_F(EtfCounterTest, ABasketBoughtTodayCreatesAUnit) {
    // The position is marked as bought today in full, so if the creation counted only shares of
    // earlier days it would find 0 of the 100 it needs.
    hold("600000", 100, true);
    hold("601398", 200, true);
    Reply r = ask(7709, {{"exchange_type", "1"},
                         {"stock_account", kShanghai},
                         {"stock_code", "510050"},
                         {"entrust_amount", "1000"}});
    ASSERT_TRUE(r.ok()) << r.get("error_info");
    // One unit of 1000 uses up the whole seeded leg, and the new units appear in the holding at
    // entry, before any confirmation by the exchange.
    EXPECT_EQ(heldOf("600000"), 0);
    EXPECT_EQ(heldOf("510050"), 1000);
    Reply info = ask(6304, {{"stock_code_3", "510881"}});
    ASSERT_EQ(info.rows(), 1);
    EXPECT_EQ(info.get("stock_name"), "东岳红利ETF");
    // This is the same limit that refuses a cash subscription of 999.99.
    EXPECT_EQ(info.get("cash_min"), "1000.00");
    // The information names each fund's kind; an offer's code is a subscription's.
    for (const auto& [code, kind] : {std::pair{"510050", "1"}, {"510300", "3"}, {"510880", "3"}}) {
        Reply listed = ask(6304, {{"stock_code", code}});
        ASSERT_EQ(listed.rows(), 1) << code;
        EXPECT_EQ(listed.get("etfcode_type"), kind) << code;
    }
}

// A fund in its offer is subscribed from the ETF order page as an order: the trade lookup lists
// its subscription code without an exchange, the ETF information names the offer and its exchange
// under that code, and an order at price 1 holds the money as a buy does until it is cancelled.
TEST_F(EtfCounterTest, AnOfferIsSubscribedByAnOrderAtPriceOneUnderItsSubscriptionCode) {
    Reply found = call(104, 217, {{"code", "510881"}, {"type", "4"}, {"count", "20"}}, "");
    ASSERT_EQ(found.rows(), 1);
    EXPECT_EQ(found.get("stock_code"), "510881");
    EXPECT_EQ(found.get("stock_name"), "东岳红利ETF");
    EXPECT_EQ(found.get("exchange_type"), "");
    EXPECT_EQ(call(104, 200, {{"code", "510881"}}, "").rows(), 0) << "no quote lists the offer";
    EXPECT_EQ(call(104, 217, {{"code", "510051"}}, "").rows(), 0) << "a closed offer is no code";

    Reply info = ask(6304, {{"stock_code", "510881"}});
    ASSERT_EQ(info.rows(), 1);
    EXPECT_EQ(info.get("stock_code"), "510881");
    EXPECT_EQ(info.get("stock_name"), "东岳红利ETF");
    EXPECT_EQ(info.get("exchange_type"), "1");
    EXPECT_EQ(ask(6304, {{"stock_code", "510051"}}).rows(), 0);

    // The fields shared by the refused orders and the accepted one. Price and amount are left out
    // because each case supplies its own.
    const Columns order = {{"exchange_type", "1"},   {"stock_account", kShanghai},
                           {"stock_code", "510881"}, {"entrust_bs", "1"},
                           {"entrust_prop", "N"},    {"entrust_type", "0"}};
    // The added columns have to take the place of base columns with the same name: the sale, other
    // exchange and closed offer cases each override a value already set in `order`.
    auto with = [&](const Columns& more) { return countertest::merged(order, more); };
    struct Case {
        const char* what;
        Columns columns;
        int32_t error;
    };
    // Each row differs in one point from the order at price 1 for 5000 that is accepted further
    // down, so the error can be put down to that point. For example, 5500 fails only because it is
    // not a multiple of the lot, while 600000 is a whole number of lots but exceeds the offer's
    // most.
    const std::vector<Case> refused = {
        {"another price", with({{"entrust_price", "1.5"}, {"entrust_amount", "5000"}}),
         sim::kCounterBadPrice},
        {"no whole lot", with({{"entrust_price", "1"}, {"entrust_amount", "5500"}}),
         sim::kCounterBadAmount},
        {"above the offer's most", with({{"entrust_price", "1"}, {"entrust_amount", "600000"}}),
         sim::kCounterBadAmount},
        {"a sale", with({{"entrust_price", "1"}, {"entrust_amount", "5000"}, {"entrust_bs", "2"}}),
         sim::kCounterBadRequest},
        {"another exchange",
         with({{"entrust_price", "1"}, {"entrust_amount", "5000"}, {"exchange_type", "2"}}),
         sim::kCounterNotYourAccount},
        {"a closed offer",
         with({{"entrust_price", "1"}, {"entrust_amount", "5000"}, {"stock_code", "510051"}}),
         sim::kCounterNoRight},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        Reply r = ask(302, c.columns);
        ASSERT_TRUE(r.answered);
        EXPECT_EQ(r.errorNo(), std::to_string(c.error)) << r.get("error_info");
        EXPECT_TRUE(r.get("entrust_no").empty());
    }
    // Reads the frozen money from the books in thousandths, under the mutex. The lock ends with
    // the call, so the requests in between run without it.
    auto frozen = [&] {
        std::lock_guard lock(server->counters().mutex());
        return server->counters().state().byFundAccount("310001001").second->frozenBalance;
    };
    // Besides giving the starting value, this shows that none of the refused orders left money
    // frozen.
    EXPECT_EQ(frozen(), 0);
    Reply placed = ask(302, with({{"entrust_price", "1"}, {"entrust_amount", "5000"}}));
    ASSERT_TRUE(placed.ok()) << placed.get("error_info");
    EXPECT_FALSE(placed.get("entrust_no").empty());
    // 5000 at price 1 is 5000.00 in money, which the books keep as 5000000 thousandths.
    EXPECT_EQ(frozen(), 5000 * 1000);
    Reply cancelled = ask(304, {{"exchange_type", "1"}, {"entrust_no", placed.get("entrust_no")}});
    ASSERT_TRUE(cancelled.ok()) << cancelled.get("error_info");
    EXPECT_EQ(frozen(), 0);
}

}  // namespace

// A creation and a redemption are the day's orders of the ETF cancel tables and of the day's
// orders, apart from the subscriptions' lists; while reported, a cancel gives back exactly what
// its order took. A redemption takes units of an earlier day only: the creation's units are the
// day's arrivals, redeemable tomorrow.
TEST_F(EtfCounterTest, CreationsAndRedemptionsAreListedAndTheCancelUndoesThem) {
    // Exactly one basket for 1000 units, plus 1000 units of an earlier day so that there is
    // something to redeem after the creation.
    hold("600000", 100);
    hold("601398", 200);
    hold("510050", 1000);
    // Asks the counter for the available money and turns its text into thousandths, so it can be
    // compared directly with the cash component.
    auto enable = [&] { return countertest::money(ask(405).get("enable_balance")); };
    const int64_t before = enable();
    const Columns order = {{"exchange_type", "1"},
                           {"stock_account", kShanghai},
                           {"stock_code", "510050"},
                           {"entrust_amount", "1000"}};
    Reply created = ask(7709, order);
    ASSERT_TRUE(created.ok()) << created.get("error_info");
    const int64_t cash = sim::etfByCode("510050")->cashComponent;
    // A creation pays the cash component at entry, on top of the basket's shares.
    EXPECT_EQ(enable(), before - cash);
    // The account now holds 2000 units, 1000 old and 1000 created, but the created ones cannot be
    // redeemed today. A request for 2000 must therefore fail and name 1000 as the redeemable
    // amount.
    Reply both = ask(7710, countertest::merged(order, {{"entrust_amount", "2000"}}));
    EXPECT_EQ(both.errorNo(), std::to_string(sim::kCounterNotEnoughShares));
    EXPECT_EQ(both.get("error_info"), "可赎回份额不足，可用1000份");
    Reply redeemed = ask(7710, order);
    ASSERT_TRUE(redeemed.ok()) << redeemed.get("error_info");
    // The redemption pays back the same cash component that the creation took, so the available
    // money returns to its starting value: before - cash + cash.
    EXPECT_EQ(enable(), before);

    Reply listed = ask(7723);
    ASSERT_EQ(listed.rows(), 2);
    struct Row {
        std::string entrustNo;
        const char* name;
    };
    // Expected in the order of entry, creation first. The loops count from 0 for this array and
    // add 1 for the reply, whose rows start at 1.
    const Row rows[] = {{created.get("entrust_no"), "申购"}, {redeemed.get("entrust_no"), "赎回"}};
    for (int32_t n = 0; n < 2; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(listed.get("entrust_no", n + 1), rows[n].entrustNo);
        EXPECT_EQ(listed.get("entrust_name", n + 1), rows[n].name);
        EXPECT_EQ(listed.get("stock_code", n + 1), "510050");
        EXPECT_EQ(listed.get("exchange_type", n + 1), "1");
        EXPECT_EQ(listed.get("entrust_amount", n + 1), "1000");
        EXPECT_EQ(listed.get("cashcomponent", n + 1), sim::moneyText(cash));
        EXPECT_EQ(listed.get("cancel_flag", n + 1), "1");
        EXPECT_EQ(listed.get("status_name", n + 1), "已报");
        EXPECT_EQ(listed.get("entrust_date", n + 1), created.get("init_date"));
    }
    // The lists of cash and share subscriptions must stay empty, or the client would offer a
    // creation for revoking as if it were a subscription.
    for (int32_t other : {9836, 9838}) EXPECT_EQ(ask(other).rows(), 0) << other;
    Reply day = ask(401);
    ASSERT_EQ(day.rows(), 2);
    for (int32_t n = 0; n < 2; ++n) {
        EXPECT_EQ(day.get("entrust_no", n + 1), rows[n].entrustNo);
        EXPECT_EQ(day.get("bs_name", n + 1), rows[n].name);
        EXPECT_EQ(day.get("status_name", n + 1), "已报");
        EXPECT_EQ(day.get("cancel_flag", n + 1), "1");
    }
    EXPECT_EQ(ask(402).rows(), 0) << "no deal before the exchange confirms";

    const Columns cancelCreated = {{"exchange_type", "1"},
                                   {"stock_code", "510050"},
                                   {"etfcode_type", listed.get("etfcode_type")},
                                   {"entrust_no", created.get("entrust_no")}};
    // The day's cancel undoes it as the ETF cancel does.
    Reply undone = ask(304, {{"exchange_type", "1"}, {"entrust_no", redeemed.get("entrust_no")}});
    ASSERT_TRUE(undone.ok()) << undone.get("error_info");
    EXPECT_FALSE(undone.get("entrust_no").empty());
    // The 1000 units given up by the redemption return beside the 1000 created ones. The basket
    // shares that the redemption had paid out are taken back, so 600000 goes 100, 0, 100 and again
    // to 0, and the cash component leaves the account once more.
    EXPECT_EQ(heldOf("510050"), 2000);
    EXPECT_EQ(heldOf("600000"), 0);
    EXPECT_EQ(enable(), before - cash);
    EXPECT_EQ(ask(403, {{"stock_code", "510050"}}).get("enable_amount"), "1000")
        << "the earlier units come back free, the creation's stay the day's";
    // With the redemption undone, cancelling the creation takes away its 1000 units and returns
    // both basket legs and the cash. Holdings and money are then exactly as they were before the
    // first order.
    ASSERT_TRUE(ask(7711, cancelCreated).ok());
    EXPECT_EQ(heldOf("510050"), 1000);
    EXPECT_EQ(ask(403, {{"stock_code", "510050"}}).get("enable_amount"), "1000");
    EXPECT_EQ(heldOf("600000"), 100);
    EXPECT_EQ(heldOf("601398"), 200);
    EXPECT_EQ(enable(), before);
    {
        // Four movements of the cash component, in and out, all in the money journal.
        std::lock_guard lock(server->counters().mutex());
        std::vector<int64_t> moved;
        for (const auto& m : server->counters().state().byFundAccount("310001001").second->journal)
            if (m.code == "510050") moved.push_back(m.amount);
        // In order of time: the creation pays, the redemption receives, the redemption's cancel
        // pays back and the creation's cancel receives. Checking the sequence and not just the sum
        // shows that each cancel books an entry of its own and leaves the earlier ones in place.
        EXPECT_EQ(moved, (std::vector<int64_t>{-cash, cash, -cash, cash}));
    }

    listed = ask(7723);
    // Cancelled orders stay in the list, with their status changed and the cancel flag cleared.
    ASSERT_EQ(listed.rows(), 2);
    for (int32_t n = 1; n <= 2; ++n) {
        EXPECT_EQ(listed.get("status_name", n), "已撤");
        EXPECT_EQ(listed.get("cancel_flag", n), "0");
    }
    struct Refused {
        const char* what;
        Columns columns;
        int32_t error;
    };
    // The code is matched together with the number, so a valid number under 510300 is an unknown
    // order and not a cancelled one. A number that is not numeric gets the same answer.
    const Refused refused[] = {
        {"cancelled already", cancelCreated, sim::kCounterNotCancellable},
        {"another code", countertest::merged(cancelCreated, {{"stock_code", "510300"}}),
         sim::kCounterUnknownOrder},
        {"no such order", countertest::merged(cancelCreated, {{"entrust_no", "99999"}}),
         sim::kCounterUnknownOrder},
        {"no number", {{"entrust_no", "x"}}, sim::kCounterUnknownOrder},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.what);
        Reply r = ask(7711, c.columns);
        EXPECT_EQ(r.errorNo(), std::to_string(c.error)) << r.get("error_info");
    }
}

// Minutes after its entry the exchange confirms a creation: done, no longer cancellable by either
// cancel, and a deal of the day at the basket's cost, whose settlement leaves the balance the
// entry did.
TEST_F(EtfCounterTest, AConfirmedCreationIsDoneAndDealtAndNoLongerCancels) {
    hold("600000", 100);
    hold("601398", 200);
    Reply created = ask(7709, {{"exchange_type", "1"},
                               {"stock_account", kShanghai},
                               {"stock_code", "510050"},
                               {"entrust_amount", "1000"}});
    ASSERT_TRUE(created.ok()) << created.get("error_info");
    // Taken after the entry, when the cash component has already been paid, so that the settlement
    // below can be compared with it.
    const std::string balance = ask(405).get("current_balance");
    // Moves the market on far enough for the exchange to confirm the order. Without this step the
    // creation would still be reported and cancellable, and there would be no deal.
    server->market().advance(21);
    Reply listed = ask(7723);
    ASSERT_EQ(listed.rows(), 1);
    EXPECT_EQ(listed.get("status_name"), "已成");
    EXPECT_EQ(listed.get("cancel_flag"), "0");
    Reply day = ask(401);
    ASSERT_EQ(day.rows(), 1);
    EXPECT_EQ(day.get("status_name"), "已成");
    EXPECT_EQ(day.get("business_amount"), "1000");
    Reply deals = ask(402);
    ASSERT_EQ(deals.rows(), 1);
    EXPECT_EQ(deals.get("entrust_no"), created.get("entrust_no"));
    EXPECT_EQ(deals.get("business_amount"), "1000");
    EXPECT_EQ(deals.get("business_price"), day.get("business_price"));
    const std::string date = created.get("init_date");
    Reply settled = ask(308, {{"start_date", date}, {"end_date", date}});
    ASSERT_EQ(settled.rows(), 1);
    // The confirmation must not charge the cash component a second time: the settlement shows the
    // amount as a payment, but its closing balance is the one read right after entry.
    EXPECT_EQ(settled.get("post_balance"), balance);
    EXPECT_EQ(countertest::money(settled.get("occur_balance")),
              -sim::etfByCode("510050")->cashComponent);
    for (int32_t cancel : {7711, 304}) {
        SCOPED_TRACE(cancel);
        Reply r = ask(cancel, {{"entrust_no", created.get("entrust_no")}});
        EXPECT_EQ(r.errorNo(), std::to_string(sim::kCounterNotCancellable)) << r.get("error_info");
    }
    // The two refused cancels must not have taken the units back.
    EXPECT_EQ(heldOf("510050"), 1000);
}

// The subscription revoke pages list the session's subscriptions of each kind, and the revoke
// releases what each froze.
TEST_F(EtfCounterTest, SubscriptionsAreListedByKindUntilRevoked) {
    hold("600000", 100);
    const Columns offer = {{"exchange_type", "1"},
                           {"stock_account", kShanghai},
                           {"stock_code", "510881"},
                           {"etfcode_type", "3"}};
    // Both subscriptions are placed before either list is read, so each list has to leave out the
    // other kind to show a single row.
    Reply cash = ask(9835, countertest::merged(offer, {{"entrust_amount", "2000"}}));
    ASSERT_TRUE(cash.ok()) << cash.get("error_info");
    Reply shares = ask(9837, countertest::merged(offer, {{"component_code", "600000"},
                                                         {"component_exchange_type", "1"},
                                                         {"component_stock_account", kShanghai},
                                                         {"entrust_amount", "100"}}));
    ASSERT_TRUE(shares.ok()) << shares.get("error_info");
    struct Kind {
        int32_t list;
        int32_t revoke;
        std::string entrustNo;
        const char* amount;
    };
    // The amounts differ in form as well as in value: a cash subscription is listed as money with
    // two decimals, a share subscription as a plain count of shares.
    const Kind kinds[] = {{9836, 28430, cash.get("entrust_no"), "2000.00"},
                          {9838, 28431, shares.get("entrust_no"), "100"}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.list);
        Reply listed = ask(k.list, {{"action_in", "1"}});
        ASSERT_EQ(listed.rows(), 1);
        EXPECT_EQ(listed.get("entrust_no"), k.entrustNo);
        EXPECT_EQ(listed.get("entrust_amount"), k.amount);
        EXPECT_EQ(listed.get("cancel_flag"), "1");
        EXPECT_EQ(ask(7723).rows(), 0) << "no subscription is a creation";
        ASSERT_TRUE(ask(k.revoke, {{"entrust_no", k.entrustNo}}).ok());
        // With action_in set to 1 the list shows only what can still be revoked. Without it the
        // revoked subscription is still there with its cancel flag cleared, so revoking does not
        // delete the record.
        EXPECT_EQ(ask(k.list, {{"action_in", "1"}}).rows(), 0);
        EXPECT_EQ(ask(k.list).get("cancel_flag"), "0");
    }
    Reply held = ask(403, {{"stock_code", "600000"}});
    EXPECT_EQ(held.get("enable_amount"), "100") << "the revoke released the shares";
}

// A creation's deal is at the units' value each, what the basket and the cash cost over the
// units, in the fund's three decimals, and its money is that price times the units: the list
// never shows a price that does not make its amount. The units come into the holding at that
// deal; a redemption deals the same way at what the units it gives cost.
TEST_F(EtfCounterTest, ACreationDealsAtTheUnitsValueEachAndItsMoneyIsThePriceTimesTheUnits) {
    const int64_t cash = sim::etfByCode("510050")->cashComponent;
    struct Case {
        const char* what;
        int64_t basket;  // what the basket's shares cost, thousandths
        const char* price;
        const char* balance;
    };
    // Subtracting the cash component makes basket and cash together come to the round figure. For
    // the first case that is 2653670 thousandths over 1000 units, or 2653.67 thousandths each,
    // rounded to 2.654; the money is then 2.654 times 1000, which is 2654.00 and not 2653.67.
    // Exactly half a thousandth rounds up, and 2653.49 rounds down to 2.653.
    const Case cases[] = {
        {"off the thousandth", 2653670 - cash, "2.654", "2654.00"},  // 2.65367 a unit
        {"on the thousandth", 2650000 - cash, "2.650", "2650.00"},
        {"half a thousandth", 2653500 - cash, "2.654", "2654.00"},
        {"just under half", 2653490 - cash, "2.653", "2653.00"},
    };
    const Columns order = {{"exchange_type", "1"},
                           {"stock_account", kShanghai},
                           {"stock_code", "510050"},
                           {"entrust_amount", "1000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // A fresh account: no units, basket or deals of the case before.
            std::lock_guard lock(server->counters().mutex());
            auto [customer, account] = server->counters().state().byFundAccount("310001001");
            // ETF orders are also kept under `extra`, apart from the ordinary orders, so both have
            // to be cleared. Units left over from the case before would mix their cost into the
            // holding checked below. The money balance is not reset, and the checks in this loop
            // do not depend on it.
            account->positions.clear();
            account->orders.clear();
            account->deals.clear();
            account->extra.erase("etf_orders");
        }
        // The second leg takes whatever the division by 3 leaves over, so the two costs add up to
        // exactly c.basket. Losing even one thousandth would push the half-thousandth case from
        // 2653500 to 2653499 and round it to 2.653 instead of 2.654.
        hold("600000", 100, false, c.basket / 3);
        hold("601398", 200, false, c.basket - c.basket / 3);
        Reply created = ask(7709, order);
        ASSERT_TRUE(created.ok()) << created.get("error_info");
        server->market().advance(21);
        Reply deals = ask(402);
        const int32_t row = deals.rowWith("entrust_no", created.get("entrust_no"));
        // Rows count from 1, so a result above 0 means that the order's deal was found.
        ASSERT_GT(row, 0) << "the exchange confirmed it";
        EXPECT_EQ(deals.get("business_price", row), c.price);
        EXPECT_EQ(deals.get("business_amount", row), "1000");
        EXPECT_EQ(deals.get("business_balance", row), c.balance);
        Reply day = ask(401);
        for (int32_t n = 1; n <= day.rows(); ++n) {
            if (day.get("entrust_no", n) != created.get("entrust_no")) continue;
            EXPECT_EQ(day.get("business_price", n), c.price);
            EXPECT_EQ(day.get("business_balance", n), c.balance);
        }
        Reply units = ask(403, {{"stock_code", "510050"}});
        ASSERT_EQ(units.rows(), 1);
        // The holding takes over the rounded deal, not the exact cost of what went in: the first
        // case shows 2.654 and 2654.00 although basket and cash cost 2653.67.
        EXPECT_EQ(units.get("cost_price"), std::string(c.price));
        EXPECT_EQ(units.get("sum_buy_balance"), c.balance);
        EXPECT_EQ(units.get("real_buy_balance"), c.balance) << "the holding's buy is the deal";
    }
    // The last case's units, kept overnight (today's may not be redeemed), redeemed: dealt at
    // what they cost each.
    {
        std::lock_guard lock(server->counters().mutex());
        auto [customer, account] = server->counters().state().byFundAccount("310001001");
        // The positions are cleared only at the start of each case, so the units created by the
        // last one are still here. Resetting both purchase fields makes them units of an earlier
        // day; otherwise the redemption would be refused.
        for (sim::Position& p : account->positions) {
            if (p.code != "510050") continue;
            p.boughtToday = 0;
            p.boughtDate = 0;
        }
    }
    Reply redeemed = ask(7710, order);
    ASSERT_TRUE(redeemed.ok()) << redeemed.get("error_info");
    server->market().advance(21);
    Reply deals = ask(402);
    // The last creation's deal is still in the day's list, so the redemption's own row has to be
    // looked up by its order number.
    const int32_t row = deals.rowWith("entrust_no", redeemed.get("entrust_no"));
    ASSERT_GT(row, 0);
    // The units entered the holding at 2653.00 for 1000, so the redemption deals at 2.653 each.
    EXPECT_EQ(deals.get("business_price", row), "2.653");
    EXPECT_EQ(deals.get("business_balance", row), "2653.00");
}
