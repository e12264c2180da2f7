// The simulator's futures counter (111) as the client meets it: the login asks for the day's
// settlement bill, an order before it is confirmed is refused, after it an open fills into a
// position that holds margin and a close reduces it; a cancel gives the freeze back; a stale
// session or another customer's account is refused; the account outlives a restart.
#include <gtest/gtest.h>

#include <string>

#include "CounterClient.h"
#include "sim/server/Dispatcher.h"

namespace {

using countertest::Columns;
using countertest::kPassword;
using countertest::money;
using countertest::Reply;

constexpr int64_t kStart = 500000 * 1000LL;
constexpr int64_t kFee = 5000;
constexpr const char* kContract = "rb2505";

class FuturesCounterTest : public countertest::CounterClient {
protected:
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
    Reply ask(int32_t functionId, const Columns& business = {}) {
        return call(111, functionId, stamped(countertest::merged({{"entrust_way", "7"}}, business)),
                    token);
    }
    // The login side's bill requests, which are not stamped.
    Reply loginSide(int32_t functionId, const Columns& business) {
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
    Reply confirm() { return loginSide(1008, {{"check_date", initDate}}); }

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
    sim::Security contract() { return *server->market().findCode(kContract); }
    int64_t marginOf(int64_t price, int64_t amount) {
        return price * contract().multiplier * 10 / 100 * amount;
    }
    // Limits that take the whole visible book.
    int64_t sweepBuy() {
        const sim::Quote q = quoteOf(contract());
        return q.limitUp > 0 ? std::min<int64_t>(q.limitUp, q.asks[4].price) : q.asks[4].price;
    }
    int64_t sweepSell() {
        const sim::Quote q = quoteOf(contract());
        return std::max<int64_t>(q.limitDown, q.bids[4].price);
    }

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
    EXPECT_LT(lastDate, initDate);
    EXPECT_EQ(r.get("login_date"), "") << "a first login has no previous one";
    // Only the futures account logs in here, and a wrong password reads like an unknown account.
    EXPECT_EQ(login("310001001").errorNo(), std::to_string(sim::kCounterLoginFailed));
    EXPECT_EQ(login("310001003", "000000").errorNo(), std::to_string(sim::kCounterLoginFailed));
    ASSERT_TRUE(login("310001003").ok());
    EXPECT_EQ(login("310001003").get("login_date"), initDate);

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
    Reply refused = order("1", "1", quoteOf(contract()).limitUp, 1);
    EXPECT_EQ(refused.errorNo(), std::to_string(sim::kCounterMarketClosed));
    EXPECT_TRUE(refused.get("entrust_no").empty());
    EXPECT_EQ(money(ask(1508, {{"money_type", "0"}}).get("frozen_balance")), 0);
    EXPECT_EQ(ask(1504).rows(), 0);
}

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
    const int64_t average = money(held.get("futu_average_price"));
    EXPECT_LE(average, limit);
    Reply funds = ask(1508, {{"money_type", "0"}});
    EXPECT_EQ(money(funds.get("current_balance")), kStart - 3 * kFee);
    EXPECT_EQ(money(funds.get("bail_balance")), marginOf(limit, 3));
    EXPECT_EQ(money(funds.get("frozen_balance")), 0);
    EXPECT_EQ(money(funds.get("enable_balance")), kStart - 3 * kFee - marginOf(limit, 3));

    // More than is held cannot be closed; one contract can, at the bid.
    EXPECT_EQ(order("2", "2", sweepSell(), 4).errorNo(),
              std::to_string(sim::kCounterNotEnoughShares));
    EXPECT_EQ(order("1", "2", sweepBuy(), 1).errorNo(),
              std::to_string(sim::kCounterNotEnoughShares));
    Reply close = order("2", "2", sweepSell(), 1);
    ASSERT_TRUE(close.ok()) << close.get("error_info");
    held = ask(1503);
    ASSERT_EQ(held.rows(), 1);
    EXPECT_EQ(held.get("enable_amount"), "2");
    EXPECT_EQ(held.get("real_amount"), "2");
    funds = ask(1508);
    EXPECT_EQ(money(funds.get("bail_balance")), marginOf(limit, 3) * 2 / 3);
    EXPECT_EQ(money(funds.get("frozen_balance")), 0);
}

TEST_F(FuturesCounterTest, ACancelOfAnOpenOrderGivesItsFreezeBack) {
    ASSERT_TRUE(login("310001003").ok());
    ASSERT_TRUE(confirm().ok());
    const sim::Quote q = quoteOf(contract());
    const int64_t low = q.limitDown > 0 ? q.limitDown : q.bids[4].price;
    Reply open = order("1", "1", low, 2);
    ASSERT_TRUE(open.ok()) << open.get("error_info");
    Reply funds = ask(1508);
    EXPECT_EQ(money(funds.get("frozen_balance")), marginOf(low, 2) + 2 * kFee);
    EXPECT_EQ(money(funds.get("enable_balance")), kStart - marginOf(low, 2) - 2 * kFee);

    Reply cancel = ask(1005, {{"futu_exch_type", "F3"}, {"entrust_no", open.get("entrust_no")}});
    ASSERT_TRUE(cancel.ok()) << cancel.get("error_info");
    EXPECT_FALSE(cancel.get("entrust_no").empty());
    funds = ask(1508);
    EXPECT_EQ(money(funds.get("frozen_balance")), 0);
    EXPECT_EQ(money(funds.get("enable_balance")), kStart);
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
    Reply funds = ask(1508);
    EXPECT_EQ(money(funds.get("frozen_balance")), 0);
    EXPECT_EQ(money(funds.get("current_balance")), kStart);
    EXPECT_EQ(ask(1503).rows(), 0);
}

TEST_F(FuturesCounterTest, AStaleSessionOrAnotherCustomersAccountIsRefused) {
    ASSERT_TRUE(login("310001003").ok());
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
    ASSERT_TRUE(ask(1508).ok());
    Reply out = logout(sessionNo);
    ASSERT_TRUE(out.ok()) << out.get("error_info");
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
    ASSERT_TRUE(order("2", "1", sweepSell(), 2).ok());
    Reply heldBefore = ask(1503);
    ASSERT_EQ(heldBefore.rows(), 1);
    EXPECT_EQ(heldBefore.get("entrust_bs"), "2");
    Reply fundsBefore = ask(1508);

    restart();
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
    EXPECT_EQ(order("2", "2", sweepSell(), 1).errorNo(),
              std::to_string(sim::kCounterBillUnconfirmed));
    Reply funds = ask(1508);
    EXPECT_EQ(money(funds.get("frozen_balance")), 0);
    EXPECT_EQ(money(funds.get("bail_balance")), bail);
    Reply held = ask(1503);
    ASSERT_EQ(held.rows(), 1);
    EXPECT_EQ(held.get("begin_amount"), "1");
    EXPECT_EQ(held.get("today_open_amount"), "0");
    ASSERT_TRUE(confirm().ok());
    EXPECT_TRUE(order("2", "2", sweepSell(), 1).ok());
    EXPECT_EQ(ask(1503).rows(), 0);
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
    EXPECT_EQ(money(ask(1508).get("current_balance")), kStart + 1000 * 1000);
    Reply balance = ask(1013, {{"bank_no", "2"}, {"money_type", "0"}});
    ASSERT_TRUE(balance.ok()) << balance.get("error_info");
    EXPECT_FALSE(balance.has("bankbalance"));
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
    EXPECT_EQ(login("310001003").errorNo(), std::to_string(sim::kCounterLoginFailed));
    EXPECT_TRUE(login("310001003", "864200").ok());

    server->counters().faults().set(111, 1508, {sim::CounterFault::Kind::SessionInvalid, 1});
    fundAccount = "310001003";
    Reply spoiled = call(111, 1508, stamped({{"password", "864200"}}), token);
    EXPECT_EQ(spoiled.envelopeError, sim::kSessionInvalid);
}

}  // namespace
