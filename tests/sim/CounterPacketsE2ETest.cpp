// The client's own counter packets against the simulator's three counters: each request built
// by its class and stamped by the trade session as the pages do, sent through the client's
// network manager over TLS on loopback, and its answer read back through the class's getters. The
// counters check every request's columns strictly, so a column a class names differently from
// its counter, or sends as a number, is refused by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CounterClient.h"
#include "config/ZkConfigration.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkConnection.h"
#include "net/ZkNetworkManager.h"
#include "net/ZkTradePacket.h"
#include "sim/fixture/Customers.h"
#include "sim/fixture/Market.h"
#include "sim/handlers/counter.h"
#include "sim/server/Server.h"
#include "support/NetRecorder.h"
#include "support/Pump.h"
#include "trade/packets/ZkBankTransferPackets.h"
#include "trade/packets/ZkCashProductPackets.h"
#include "trade/packets/ZkCashReservedPackets.h"
#include "trade/packets/ZkEtfPackets.h"
#include "trade/packets/ZkFundAccountPackets.h"
#include "trade/packets/ZkFundConvertPackets.h"
#include "trade/packets/ZkFundOrderPackets.h"
#include "trade/packets/ZkFundQueryPackets.h"
#include "trade/packets/ZkFundRiskPackets.h"
#include "trade/packets/ZkFundTradePackets.h"
#include "trade/packets/ZkFuturesPackets.h"
#include "trade/packets/ZkMarginAccountPackets.h"
#include "trade/packets/ZkMarginCreditOrderPackets.h"
#include "trade/packets/ZkMarginDebitPackets.h"
#include "trade/packets/ZkMarginLoginOrderPackets.h"
#include "trade/packets/ZkMarginRepaymentPackets.h"
#include "trade/packets/ZkModifyPasswordPacket.h"
#include "trade/packets/ZkStockOrderPackets.h"
#include "trade/session/TradeSessionFixture.h"

namespace {

// The simulator's demo password serves as the login password of each account used here, and as the
// fund password until a test changes it.
constexpr const char* kPassword = sim::kDefaultDemoPassword;
// Money and prices are integers in thousandths, so this is an opening balance of 1,000,000 written
// as 1,000,000,000. A price times a share count is therefore already in the same unit and can be
// subtracted from it directly.
constexpr int64_t kStart = 1000000 * 1000LL;

// Turns a getter's optional text into thousandths. An absent value and text that does not parse
// both become -1, which keeps them apart from a genuine zero balance.
int64_t money(const ZkText& text) {
    return text ? sim::parseMoney(*text).value_or(-1) : -1;
}

// Gives absent text a visible form, so that a failure message can print it. An absent value thus
// comes out non-empty, and a caller that must tell it apart compares with "(none)".
std::string shown(const ZkText& text) {
    return text ? *text : "(none)";
}

// Two pieces of login state travel with a request and are kept in different places. The token goes
// in the envelope and lives in this fixture, while the account, password and session number are
// stamped into the columns from the trade session's current account. A login has to refresh both,
// which is why send takes over the token and keepLogin fills the session.
class CounterPacketsE2ETest : public zktest::TradeSessionFixture {
protected:
    static constexpr const char* kStock = ZkTradeConfigration::kTradeTypeNameStock;
    static constexpr const char* kMargin = ZkTradeConfigration::kTradeTypeNameMargin;
    static constexpr const char* kFutures = ZkTradeConfigration::kTradeTypeNameFutures;

    // The base fixture comes first because the settings and the session belong to it. The
    // simulator must be up before the manager connects, since starting it fixes the port and
    // writes the path of the authority the client has to trust. A fatal assertion inside a helper
    // only leaves that helper, so startSimulator is wrapped to make its failure end the set-up
    // too.
    void SetUp() override {
        TradeSessionFixture::SetUp();
        ASSERT_TRUE(simDir.ok());
        setting("entrust_way_secu", "7");
        setting("entrust_way_margin", "7");
        setting("entrust_way_futs", "7");
        ASSERT_NO_FATAL_FAILURE(countertest::startSimulator(simDir.path("sim"), log, server));
        // The counters' own port, where the client routes them: TLS, without a client
        // certificate.
        manager = ZkNetworkManager::initWithNoRetainListener();
        // The path names a file that nothing here creates, so there is no certificate to present.
        manager->setCertificateFilePath_withPassWord(simDir.path("none.p12"), "");
        // Connection 3 goes to the TLS port, whereas the CounterClient fixture uses connection 0
        // and the plain TCP port. The port is passed as text.
        ASSERT_TRUE(manager->establishConnect_host_port(3, "127.0.0.1",
                                                        std::to_string(server->ports().tls)));
    }
    // The client goes before the server it is connected to, and the base fixture goes last. The
    // server pointer is still null when set-up stopped before creating it, hence the check.
    void TearDown() override {
        manager.reset();
        if (server) server->stop();
        TradeSessionFixture::TearDown();
    }

    // Sends a request with the session's token and reads the answer through class P; none when
    // nothing came back.
    template <class P>
    std::shared_ptr<P> send(ZkTablePacket& request) {
        // The event is built from the address of the caller's packet, so the packet has to stay
        // alive for the whole call. The callers hold it in a local variable or a shared pointer.
        auto event = ZkNetEvent::initWithPacketObject(&request);
        // Before the first login there is no token, and the envelope then goes out without one. A
        // later login carries the token of the session before it.
        if (!token.empty()) event->setToken(token);
        auto listener = std::make_shared<zktest::NetRecorder>();
        manager->postEvent_Delegate(event, listener);
        // The answer arrives through the main loop, so the loop has to be pumped here; simply
        // waiting would block its delivery. If the pump gives up first, the null result lets the
        // caller's ASSERT_TRUE stop the test.
        if (!zktest::pumpMainLoop([&] { return !listener->events.empty(); })) return nullptr;
        auto answer = listener->events[0];
        // A token in the answer replaces the kept one, and an answer without a token leaves it
        // alone. A refused request therefore does not wipe the session, and a new login is enough
        // to recover from a spoiled token.
        if (!answer->getToken().empty()) token = answer->getToken();
        return P::initWithEvent(*answer);
    }
    // A request of class P as a page builds it: init, the current account's stamp, then the
    // page's own setters.
    template <class P>
    std::shared_ptr<P> stamped(const std::function<void(P&)>& fill = {}) {
        // The stamp goes in before the page's setters so that a setter naming the same column has
        // the last word. With the order reversed, the account's values would overwrite what the
        // test asked for.
        auto packet = P::init();
        session()->usermodels()->setLoginInfoToPacket(*packet);
        if (fill) fill(*packet);
        return packet;
    }
    // Builds, sends and reads back in one.
    template <class P>
    std::shared_ptr<P> ask(const std::function<void(P&)>& fill = {}) {
        // The request needs a name of its own because send takes it by reference and the event
        // refers to it until the answer is back.
        auto request = stamped<P>(fill);
        return send<P>(*request);
    }

    // The login's answer kept in the session as the login pages keep it, so that the stamp of
    // every later request carries it.
    void keepLogin(const char* typeName, const std::string& account, const ZkText& branchNo,
                   const ZkText& clientId, const ZkText& userCode, const ZkText& sessionNo) {
        // Columns the answer lacks are stored as empty text, so the stamp never meets an absent
        // value from here. The model is filled before the account is made current.
        auto model = logIn(typeName, account);
        model->setPassword(kPassword);
        model->setTelphone("13800138000");
        model->setBranchNo(branchNo.value_or(""));
        model->setClientID(clientId.value_or(""));
        model->setUserCode(userCode.value_or(""));
        model->setSessionNo(sessionNo.value_or(""));
        // The session finds the account by its trade type and number joined with a hyphen, so
        // equal numbers under two trade types still have different keys. Selecting the current
        // model afterwards is what makes later stamps use this login.
        session()->changedAccount(std::string(typeName) + "-" + account);
        session()->setCurrentUserModel();
    }

    // Serves the stock and margin logins, whose classes share these setters; the futures login
    // names some columns differently and is built in its own test. The columns are set by hand
    // rather than stamped, since there may be no account yet to stamp from. A non-null result
    // means only that an answer arrived: a refused login is returned too, with the session left as
    // it was, so a caller that cares checks isFailure.
    template <class Login>
    std::shared_ptr<Login> securitiesLogin(const char* typeName, const std::string& account) {
        auto login = Login::init();
        login->setOpEntrustWay("7");
        login->setOpStation("13800138000");
        login->setAccountContent(account);
        login->setPassword(kPassword);
        login->setInputContent("1");
        login->setContentType("0");
        login->setBranchNo("1001");
        login->setClientVer("1.0");
        login->setVersion("");
        login->setInternalIp("000000000000");
        auto answer = send<Login>(*login);
        if (answer && !answer->isFailure()) {
            // The account number is taken from the answer, not from the text typed in, so later
            // stamps carry the number the counter itself uses.
            keepLogin(typeName, shown(answer->getFundAccount()), answer->getBranchNo(),
                      answer->getClientId(), answer->getUserCode(), answer->getSessionNo());
        }
        return answer;
    }

    // Both helpers return copies. A quote held by a test is a snapshot that does not move when the
    // market steps, so a test that needs the present price has to ask again.
    sim::Security share(size_t index = 0) { return countertest::shareOf(*server, index); }
    sim::Quote quoteOf(const sim::Security& s) { return countertest::quoteOf(*server, s); }
    // Steps the market until the best ask comes down to the limit.
    bool askComesDownTo(const sim::Security& s, int64_t limit) {
        // The market is stepped before each look, so at least one step is always taken, even when
        // the ask is already low enough. An ask of zero would pass the limit comparison without
        // being a price to deal at, so it is ruled out. After 900 steps the helper gives up, and
        // the caller fails with a message rather than looping for ever.
        for (int step = 0; step < 900; ++step) {
            server->market().step();
            const sim::Quote q = quoteOf(s);
            if (q.asks[0].price > 0 && q.asks[0].price <= limit) return true;
        }
        return false;
    }

    // A list query behind the generic query tables: the function id, the stamp, the page's
    // parameters; the rows read back by column.
    std::shared_ptr<ZkTradePacket> list(
        int32_t subSystem, int32_t functionId,
        const std::vector<std::pair<std::string, std::string>>& parameters = {}) {
        // A generic packet starts with only its two ids, so its single row is appended before the
        // stamp and the parameters are written into it. The insert call takes the value first and
        // the column name second, the reverse of the pairs in the list.
        auto request = std::make_shared<ZkTradePacket>(subSystem, functionId);
        request->appendRow();
        session()->usermodels()->setLoginInfoToPacket(*request);
        for (const auto& [name, value] : parameters) request->insertValue_ColumnName(value, name);
        auto event = ZkNetEvent::initWithPacketObject(request.get());
        // The token is set without a check, as these lists are asked for only after a login.
        // Unlike send, this path does not take over a token from the answer.
        event->setToken(token);
        auto listener = std::make_shared<zktest::NetRecorder>();
        manager->postEvent_Delegate(event, listener);
        if (!zktest::pumpMainLoop([&] { return !listener->events.empty(); })) return nullptr;
        return std::make_shared<ZkTradePacket>(*listener->events[0]);
    }
    // Finds the first row holding the value. Records start at row 1 and the row count includes the
    // heading row, so an answer with one record has a count of 2. The search moves the packet's
    // current row: it stays on the match, or on the last record when there is none.
    static std::optional<int32_t> rowOf(ZkTradePacket& answer, const std::string& column,
                                        const std::string& value) {
        for (int32_t row = 1; row < answer.table().getRowCount(); ++row) {
            answer.locateRow(row);
            if (answer.getStringValue(column) == value) return row;
        }
        return std::nullopt;
    }
    // Selects the row before reading, and leaves it selected, so getters called on the same packet
    // afterwards read this row as well.
    static std::string cell(ZkTradePacket& answer, int32_t row, const std::string& column) {
        answer.locateRow(row);
        return answer.getStringValue(column);
    }

    // The folder and the log are declared ahead of the server because members are destroyed in
    // reverse order. The server keeps its state in the one and writes to the sink of the other, so
    // both have to outlive it.
    zktest::TempDir simDir;
    simtest::LogLines log;
    std::unique_ptr<sim::Server> server;
    std::shared_ptr<ZkNetworkManager> manager;
    // The token that send puts in the envelope. A test may overwrite it to pose as a session the
    // counter does not know.
    std::string token;
};

// ---- stock counter

TEST_F(CounterPacketsE2ETest, TheStockLoginPacketLogsInAndItsGettersReadTheAccount) {
    auto login = securitiesLogin<ZkSecuLoginPacket>(kStock, "310001001");
    ASSERT_TRUE(login);
    ASSERT_FALSE(login->isFailure()) << login->getErrorInfo();
    EXPECT_EQ(login->getErrorNo(), "0");
    EXPECT_EQ(login->getFundAccount(), "310001001");
    EXPECT_EQ(login->getClientId(), "10001");
    EXPECT_EQ(login->getBranchNo(), "1001");
    EXPECT_EQ(login->getAssetType(), "0");
    EXPECT_EQ(money(login->getEnableBalance()), kStart);
    EXPECT_FALSE(shown(login->getSessionNo()).empty());
    EXPECT_FALSE(token.empty());
    // The entry in the request log shows that the traffic really used the TLS connection, which
    // the answers alone would not reveal.
    EXPECT_TRUE(log.waitFor("tls#"));

    // The shareholder accounts of both exchanges, as the session loads them.
    auto holders = ask<ZkStockholderQuery>();
    ASSERT_TRUE(holders);
    ASSERT_FALSE(holders->isFailure()) << holders->getErrorInfo();
    // The exchanges are collected first and searched afterwards, so neither the order of the rows
    // nor a further account would upset the check.
    std::vector<std::string> exchanges;
    for (int32_t row = 1; row < holders->table().getRowCount(); ++row) {
        holders->locateRow(row);
        exchanges.push_back(shown(holders->getExchangeType()));
        EXPECT_FALSE(shown(holders->getStockAccount()).empty());
    }
    EXPECT_NE(std::find(exchanges.begin(), exchanges.end(), "1"), exchanges.end());
    EXPECT_NE(std::find(exchanges.begin(), exchanges.end(), "2"), exchanges.end());

    // A wrong password is refused through the same getters.
    auto wrong = ZkSecuLoginPacket::init();
    // This login is built without the stamp, so the good password kept in the session cannot find
    // its way into the request. It still carries the token of the successful login in its
    // envelope.
    wrong->setAccountContent("310001001");
    wrong->setPassword("000000");
    auto refused = send<ZkSecuLoginPacket>(*wrong);
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->isFailure());
    EXPECT_EQ(refused->getErrorNo(), std::to_string(sim::kCounterLoginFailed));
}

// Follows one order through its whole life: an open order freezes money, the market then moves to
// it, and the deal turns the freeze into a payment and a position. Prices are taken from the live
// quote, so the expected figures are computed from it rather than written down.
TEST_F(CounterPacketsE2ETest, AStockBuyStaysOpenThenFillsIntoADealCapitalAndAPosition) {
    ASSERT_TRUE(securitiesLogin<ZkSecuLoginPacket>(kStock, "310001001"));
    const sim::Security s = share();
    const sim::Quote before = quoteOf(s);
    // One tick under the best ask is the highest price that still does not deal at once, so the
    // order is certain to rest yet needs only a small move to fill.
    const int64_t limit = before.asks[0].price - s.tick;
    const std::string price = sim::priceText(limit);

    auto buyable = ask<ZkEntrustPricePacket>([&](ZkEntrustPricePacket& p) {
        p.setExchangeType("1");
        p.setStockCode(s.code);
        p.setEntrustPrice(price);
        p.setEntrustBs("1");
        p.setEntrustProp("0");
    });
    ASSERT_TRUE(buyable);
    ASSERT_FALSE(buyable->isFailure()) << buyable->getErrorInfo();
    // The integer divisions run from left to right: first the shares the cash can buy, then a
    // rounding down to whole lots of 100. At a limit of 10.230 that is 1,000,000,000 / 10,230 =
    // 97,751 shares, which becomes 97,700. No allowance for fees is taken off.
    EXPECT_EQ(buyable->getEnableAmount(), std::to_string(kStart / limit / 100 * 100));

    auto order = ask<ZkEntrustConfirmPacket>([&](ZkEntrustConfirmPacket& p) {
        p.setExchangeType("1");
        p.setStockAccount("");
        p.setStockCode(s.code);
        p.setEntrustPrice(price);
        p.setEntrustAmount("100");
        p.setEntrustBs("1");
        p.setEntrustProp("0");
    });
    ASSERT_TRUE(order);
    ASSERT_FALSE(order->isFailure()) << order->getErrorInfo();
    // The order number ties the later queries together: the same value is looked up in the open
    // orders, in all orders and in the deals. An absent number would turn into "(none)" and match
    // nothing, so it is caught at once.
    const std::string entrustNo = shown(order->getEntrustNo());
    ASSERT_NE(entrustNo, "(none)");

    // Open in the cancellable orders, its money frozen.
    auto open = list(103, 401, {{"action_in", "1"}});
    ASSERT_TRUE(open);
    ASSERT_FALSE(open->isFailure()) << open->getErrorInfo();
    auto row = rowOf(*open, "entrust_no", entrustNo);
    ASSERT_TRUE(row);
    EXPECT_EQ(cell(*open, *row, "entrust_status"), "2");
    EXPECT_EQ(cell(*open, *row, "business_amount"), "0");
    auto capital = ask<ZkBankCapitalQuery>([](ZkBankCapitalQuery& p) { p.setMoneyType("0"); });
    ASSERT_TRUE(capital);
    ASSERT_FALSE(capital->isFailure()) << capital->getErrorInfo();
    // An open buy lowers only the available balance. At a limit of 10.230 the freeze is 10,230 *
    // 100 = 1,023,000, so 998,977,000 is available while the current balance stays at
    // 1,000,000,000.
    EXPECT_EQ(money(capital->getEnableBalance()), kStart - limit * 100);
    EXPECT_EQ(money(capital->getCurrentBalance()), kStart);

    ASSERT_TRUE(askComesDownTo(s, limit)) << "the ask never came down to " << price;
    auto orders = list(103, 401);
    ASSERT_TRUE(orders);
    row = rowOf(*orders, "entrust_no", entrustNo);
    ASSERT_TRUE(row);
    EXPECT_EQ(cell(*orders, *row, "entrust_status"), "8");
    EXPECT_EQ(cell(*orders, *row, "business_amount"), "100");

    auto deals = list(103, 402);
    ASSERT_TRUE(deals);
    row = rowOf(*deals, "entrust_no", entrustNo);
    ASSERT_TRUE(row);
    const int64_t dealPrice = sim::parseMoney(cell(*deals, *row, "business_price")).value_or(-1);
    // A buy may deal below its limit, so the price is bounded rather than matched. The lower bound
    // also catches a missing price, which would have been read as -1.
    EXPECT_LE(dealPrice, limit);
    EXPECT_GT(dealPrice, 0);

    capital = ask<ZkBankCapitalQuery>([](ZkBankCapitalQuery& p) { p.setMoneyType("0"); });
    ASSERT_TRUE(capital);
    // The cash paid follows the deal price, not the limit. That the two balances agree again shows
    // the whole freeze is gone, including the part between limit and deal price.
    EXPECT_EQ(money(capital->getCurrentBalance()), kStart - dealPrice * 100);
    EXPECT_EQ(money(capital->getEnableBalance()), kStart - dealPrice * 100);
    EXPECT_GT(money(capital->getMarketValue()), 0);

    auto held = ask<ZkStockPositionQuery>([&](ZkStockPositionQuery& p) {
        p.setExchangeType("1");
        p.setStockCode(s.code);
    });
    ASSERT_TRUE(held);
    ASSERT_FALSE(held->isFailure()) << held->getErrorInfo();
    // A count of 2 is the heading row and one holding, so the getters below can only be reading
    // the share just bought.
    ASSERT_EQ(held->table().getRowCount(), 2);
    EXPECT_EQ(held->getStockCode(), s.code);
    EXPECT_EQ(held->getCurrentAmount(), "100");
    EXPECT_EQ(held->getEnableAmount(), "0");  // bought today
    auto sellable = ask<ZkEntrustStockPacket>([&](ZkEntrustStockPacket& p) {
        p.setExchangeType("1");
        p.setStockCode(s.code);
    });
    ASSERT_TRUE(sellable);
    ASSERT_FALSE(sellable->isFailure()) << sellable->getErrorInfo();
    EXPECT_EQ(sellable->getEnableAmount(), "0");
    EXPECT_EQ(sellable->getStockName(), s.name);
}

// Two buys rest at different prices and for different amounts, so their freezes differ. Releasing
// the wrong one, or both, would show in the available balance.
TEST_F(CounterPacketsE2ETest, AStockCancelReleasesTheFreezeOfTheSecondOrder) {
    ASSERT_TRUE(securitiesLogin<ZkSecuLoginPacket>(kStock, "310001001"));
    const sim::Security s = share();
    const sim::Quote q = quoteOf(s);
    // The lowest price the day allows keeps the second order far from the asks. A lower limit of
    // zero means there is none to use, and the fifth bid is taken instead.
    const int64_t low = q.limitDown > 0 ? q.limitDown : q.bids[4].price;
    auto buy = [&](int64_t price, const char* amount) {
        return ask<ZkEntrustConfirmPacket>([&](ZkEntrustConfirmPacket& p) {
            p.setExchangeType("1");
            p.setStockCode(s.code);
            p.setEntrustPrice(sim::priceText(price));
            p.setEntrustAmount(amount);
            p.setEntrustBs("1");
            p.setEntrustProp("0");
        });
    };
    auto first = buy(q.bids[0].price, "100");
    auto second = buy(low, "300");
    ASSERT_TRUE(first && second);
    ASSERT_FALSE(first->isFailure() || second->isFailure()) << second->getErrorInfo();

    auto cancel = ask<ZkCancelEntrustPacket>([&](ZkCancelEntrustPacket& p) {
        p.setExchangeType("1");
        p.setEntrustNo(second->getEntrustNo());
    });
    ASSERT_TRUE(cancel);
    ASSERT_FALSE(cancel->isFailure()) << cancel->getErrorInfo();
    auto capital = ask<ZkBankCapitalQuery>();
    ASSERT_TRUE(capital);
    // Only the first order's freeze may remain. With a best bid of 10.200 that leaves
    // 1,000,000,000 - 1,020,000 = 998,980,000 available.
    EXPECT_EQ(money(capital->getEnableBalance()), kStart - q.bids[0].price * 100);
    // A second cancel of the same order is refused, and says so through the getters.
    auto again = ask<ZkCancelEntrustPacket>([&](ZkCancelEntrustPacket& p) {
        p.setExchangeType("1");
        p.setEntrustNo(second->getEntrustNo());
    });
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->isFailure());
    EXPECT_EQ(again->getErrorNo(), std::to_string(sim::kCounterNotCancellable));
}

TEST_F(CounterPacketsE2ETest, StockBankTransfersMoveMoneyBothWaysAndTheBalanceIsLookedUp) {
    ASSERT_TRUE(securitiesLogin<ZkSecuLoginPacket>(kStock, "310001001"));
    auto banks = ask<ZkBankAccountQuery>([](ZkBankAccountQuery& p) {
        p.setBankNo("");
        p.setMoneyType("");
    });
    ASSERT_TRUE(banks);
    ASSERT_FALSE(banks->isFailure()) << banks->getErrorInfo();
    ASSERT_GE(banks->table().getRowCount(), 2);
    EXPECT_EQ(banks->getBankNo(), "1");
    EXPECT_EQ(banks->getBankPasswordRequire(), "1|0|0|1|1|0|0");
    EXPECT_FALSE(shown(banks->getBankName()).empty());

    // A null password means the page never sets that column, and an error of 0 means the transfer
    // must succeed. Direction 1 brings money in and is guarded by the bank password; direction 2
    // takes it out and is guarded by the fund password. Each direction is tried without its
    // password first.
    struct Case {
        const char* what;
        const char* direction;
        const char* amount;
        const char* bankPassword;
        const char* fundPassword;
        int32_t error;
    } cases[] = {
        {"in without the bank password", "1", "100", nullptr, nullptr, sim::kCounterBadPassword},
        {"in", "1", "100", sim::kDemoBankPassword, nullptr, 0},
        {"out without the fund password", "2", "50", nullptr, nullptr, sim::kCounterBadPassword},
        {"out", "2", "50", nullptr, kPassword, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto done = ask<ZkBankTransferPacket>([&](ZkBankTransferPacket& p) {
            p.setBankNo("1");
            p.setMoneyType("0");
            p.setTransferDirection(c.direction);
            p.setOccurBalance(c.amount);
            if (c.bankPassword) p.setBankPassword(c.bankPassword);
            if (c.fundPassword) p.setFundPassword(c.fundPassword);
        });
        ASSERT_TRUE(done);
        // Two getters differ only in the case of the last letter: getErrorNO gives a number, as
        // compared here, while getErrorNo gives the column's text.
        EXPECT_EQ(done->getErrorNO(), c.error) << done->getErrorInfo();
        if (c.error == 0) {
            EXPECT_FALSE(shown(done->getEntrustNo()).empty());
        }
    }
    auto capital = ask<ZkBankCapitalQuery>();
    ASSERT_TRUE(capital);
    // The two accepted transfers net to 100 - 50 = 50, or 50,000 in thousandths, so the balance is
    // 1,000,050,000. A refused transfer that had moved money would break the sum.
    EXPECT_EQ(money(capital->getCurrentBalance()), kStart + 50 * 1000);

    auto balance = ask<ZkBankBalanceQuery>([](ZkBankBalanceQuery& p) {
        p.setBankNo("1");
        p.setMoneyType("0");
        p.setBankPassword(sim::kDemoBankPassword);
    });
    ASSERT_TRUE(balance);
    ASSERT_FALSE(balance->isFailure()) << balance->getErrorInfo();
    // The bank side mirrors the account: from 200,000, 100 went out and 50 came back, which leaves
    // 199,950, or 199,950,000 in thousandths.
    EXPECT_EQ(money(balance->getBankbalance()), (200000 - 100 + 50) * 1000LL);
    // A balance enquiry is itself recorded among the transfers. Its serial number is given as the
    // order number here, and the record found shows the balance as its amount.
    auto lookUp = ask<ZkBankTransferSerialQuery>([&](ZkBankTransferSerialQuery& p) {
        p.setEntrustNo(balance->getSerialNo());
        p.setRequestNum("1");
    });
    ASSERT_TRUE(lookUp);
    ASSERT_FALSE(lookUp->isFailure()) << lookUp->getErrorInfo();
    EXPECT_EQ(lookUp->getOccurBalance(), balance->getBankbalance());
    EXPECT_EQ(lookUp->getEntrustNo(), balance->getSerialNo());
}

// What a page reads of an answer: its verdict and how many rows it brought.
struct Outcome {
    // Has to be checked before the other fields: their defaults, error 0 and no rows, would
    // otherwise make a missing answer look like a successful empty list.
    bool answered = false;
    int32_t errorNo = 0;
    std::string errorInfo;
    // Counts records only; the heading row has been taken off.
    int32_t rows = 0;
};

// Runs a table of requests in one logged-in session and judges each by its error, its text and its
// row count. Most order requests deliberately lack columns or name no usable fund, so the point is
// that they are turned down and not reported as done.
TEST_F(CounterPacketsE2ETest, FundEtfAndCashBusinessesAnswerNotModelledOrEmptyListsNeverASuccess) {
    ASSERT_TRUE(securitiesLogin<ZkSecuLoginPacket>(kStock, "310001001"));
    // Sends a request and reads its verdict through class P.
    auto verdict = [this](auto request) {
        using P = typename decltype(request)::element_type;
        // The packet class is taken from the pointer passed in, so this one lambda sends a request
        // of whichever class and reads the answer back through the same class.
        Outcome o;
        auto answer = send<P>(*request);
        if (!answer) return o;
        o.answered = true;
        o.errorNo = answer->getErrorNO();
        o.errorInfo = answer->getErrorInfo();
        o.rows = answer->table().getRowCount() - 1;
        return o;
    };
    // The older fund packets are filled by their pages, not stamped.
    auto older = [](auto packet) {
        // These packets get no session stamp, so the password is put in here and the account is
        // set by each case.
        packet->setPassword(std::string(kPassword));
        return packet;
    };
    // kEmpty, kOneRow and kRows are successes told apart by row count: none, exactly one, at least
    // one. kRefused wants a non-zero error with a text, and kUnknownFund also wants one particular
    // text.
    enum Expect { kEmpty, kOneRow, kRows, kRefused, kUnknownFund };
    struct Case {
        const char* what;
        std::function<Outcome()> run;
        Expect expect;
    };
    // Each case wraps its request in a function, so nothing is sent until the loop below runs it
    // under its own trace label. The functions refer to the local lambdas above, which is sound
    // because the table is used within the same scope.
    const std::vector<Case> cases = {
        // The ETFs are modelled: the list names the funds, and an order without its columns is
        // refused, never taken.
        {"ETF list", [&] { return verdict(stamped<ZkEtfCodeInfoQuery>()); }, kRows},
        {"ETF purchase",
         [&] {
             return verdict(
                 stamped<ZkShEtfPurchasePacket>([](auto& p) { p.setStockCode("510050"); }));
         },
         kRefused},
        {"ETF redemption", [&] { return verdict(stamped<ZkShEtfRedemptionPacket>()); }, kRefused},
        {"ETF share subscription", [&] { return verdict(stamped<ZkEtfSharePurchasePacket>()); },
         kRefused},
        {"ETF cash subscription", [&] { return verdict(stamped<ZkEtfCashPurchasePacket>()); },
         kRefused},
        // Without a code, the fund catalogue.
        {"fund list", [&] { return verdict(stamped<ZkFundQuoteQuery>()); }, kRows},
        // The customer's seeded holdings.
        {"fund shares", [&] { return verdict(stamped<ZkFundQuotaQuery>()); }, kRows},
        // The customer's accounts at the fund companies.
        {"fund accounts", [&] { return verdict(stamped<ZkFundAccountInfoQuery>()); }, kRows},
        {"fund companies", [&] { return verdict(stamped<ZkFundCompanyQuery>()); }, kRows},
        {"fund subscription",
         [&] {
             return verdict(stamped<ZkFundPurchasePacket>([](auto& p) {
                 p.setFundCode("000001");
                 p.setBalance("1000");
             }));
         },
         kUnknownFund},
        // No fund named: refused.
        {"fund purchase", [&] { return verdict(stamped<ZkFundSubscribePacket>()); }, kUnknownFund},
        // Modelled now: without a fund they are refused.
        {"fund redemption", [&] { return verdict(stamped<ZkFundRedemptionPacket>()); },
         kUnknownFund},
        // Modelled: a cancel naming no order is refused.
        {"fund cancel", [&] { return verdict(stamped<ZkFundCancelEntrustPacket>()); }, kRefused},
        {"fund conversion", [&] { return verdict(stamped<ZkFundConvertPacket>()); }, kUnknownFund},
        {"fund dividend", [&] { return verdict(stamped<ZkFundDividendSetPacket>()); },
         kUnknownFund},
        {"older fund dividend",
         [&] {
             // As its request builds it: the stamp, then the fund's columns.
             auto p = stamped<ZkTradeDividendForFund>([](auto& packet) {
                 packet.setFundCompany(std::string("01"));
                 packet.setFundCode(std::string("000001"));
                 packet.setDividendFalg(std::string("1"));
                 packet.setChargeType(std::string("1"));
             });
             return verdict(p);
         },
         kRefused},
        {"older fund shares",
         [&] {
             auto p = older(ZkTradeFundlotQuery::init());
             p->setFundAccount(std::string("310001001"));
             return verdict(p);
         },
         // The customer's seeded holdings.
         kRows},
        {"older fund list",
         [&] {
             // The account goes in through setCapitalAccount here, while the older share and
             // account queries on either side use setFundAccount.
             auto p = older(ZkTradeFundQuoteinfoQuery::init());
             p->setCapitalAccount(std::string("310001001"));
             return verdict(p);
         },
         kRows},
        {"older fund accounts",
         [&] {
             auto p = older(ZkTradeFundAccountinfoQuery::init());
             p->setFundAccount(std::string("310001001"));
             return verdict(p);
         },
         kRows},
        {"cash product agreements", [&] { return verdict(stamped<ZkCashProductRegQuery>()); },
         kEmpty},
        // The cash product is modelled: a request that names no product is refused, and the
        // retained amount is the account's own row.
        {"cash product sign-up", [&] { return verdict(stamped<ZkCashProductRegPacket>()); },
         kRefused},
        {"cash product redemption", [&] { return verdict(stamped<ZkCashProductRedeemPacket>()); },
         kRefused},
        {"cash product redeemable", [&] { return verdict(stamped<ZkCashRedeemableQuery>()); },
         kRefused},
        {"cash kept back", [&] { return verdict(stamped<ZkCashProductWithdrawQuery>()); }, kOneRow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = c.run();
        // The check is fatal, so a lost answer ends the whole table at that case.
        ASSERT_TRUE(o.answered);
        switch (c.expect) {
            case kEmpty:
                EXPECT_EQ(o.errorNo, 0) << o.errorInfo;
                EXPECT_EQ(o.rows, 0);
                break;
            case kOneRow:
                EXPECT_EQ(o.errorNo, 0) << o.errorInfo;
                EXPECT_EQ(o.rows, 1);
                break;
            case kRows:
                EXPECT_EQ(o.errorNo, 0) << o.errorInfo;
                EXPECT_GT(o.rows, 0);
                break;
            case kRefused:
                EXPECT_NE(o.errorNo, 0);
                EXPECT_FALSE(o.errorInfo.empty());
                break;
            case kUnknownFund:
                EXPECT_NE(o.errorNo, 0);
                // The exact text is compared because the error only has to be non-zero. It
                // separates an unknown fund from a refusal for some other missing column.
                EXPECT_EQ(o.errorInfo, "基金代码表记录不存在");
                break;
        }
    }
    // Without an agreement there is nothing to redeem: the quantity query is refused.
    auto redeemable = ask<ZkCashRedeemableQuery>();
    ASSERT_TRUE(redeemable);
    EXPECT_TRUE(redeemable->isFailure());
    // The risk record of the fund pages is the customer's one assessment: the level the login
    // gave, assessed by questionnaire and in force.
    auto risk = ask<ZkFundCustomerRiskLevelQuery>();
    ASSERT_TRUE(risk);
    ASSERT_FALSE(risk->isFailure()) << risk->getErrorInfo();
    EXPECT_EQ(risk->getOpStatus(), "1");
    EXPECT_EQ(risk->getValidFlag(), "1");
    EXPECT_EQ(risk->getClientRisklevel(), "3");
}

// Each case starts from a good login and spoils one thing: the token in the envelope, the stamped
// account or the stamped session number. The refusal can then be put down to that one change.
TEST_F(CounterPacketsE2ETest, AStaleSessionOrAnotherCustomersAccountReadsAsAFailure) {
    ASSERT_TRUE(securitiesLogin<ZkSecuLoginPacket>(kStock, "310001001"));
    struct Case {
        const char* what;
        std::function<void()> spoil;
        int32_t error;
    } cases[] = {
        {"a token the counter never issued", [this] { token = "0123456789abcdef"; },
         sim::kSessionInvalid},
        {"another customer's fund account",
         [this] { session()->usermodels()->setAccount("310002001"); }, sim::kCounterNotYourAccount},
        {"a session number of another login",
         [this] { session()->usermodels()->setSessionNo("999"); }, sim::kSessionInvalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Logging in again undoes what the previous case spoiled. After the first case the false
        // token still travels with this login, and the token in the login's answer then replaces
        // it.
        ASSERT_TRUE(securitiesLogin<ZkSecuLoginPacket>(kStock, "310001001"));
        c.spoil();
        auto capital = ask<ZkBankCapitalQuery>();
        ASSERT_TRUE(capital);
        EXPECT_TRUE(capital->isFailure());
        EXPECT_EQ(capital->getErrorNO(), c.error) << capital->getErrorInfo();
        // An absent column is what matters here: a refusal must not bring the balance along, not
        // even as a zero or an empty text.
        EXPECT_EQ(capital->getEnableBalance(), std::nullopt);
    }
}

// The older password page fills its eight columns itself; the counter takes them as they are.
TEST_F(CounterPacketsE2ETest, TheOlderPasswordPacketChangesTheFundPassword) {
    ASSERT_TRUE(securitiesLogin<ZkSecuLoginPacket>(kStock, "310001001"));
    // The password now in force goes into the password column, the new one into both the new and
    // the check column, and the old-password column stays empty. Since no stamp is applied, the
    // branch and the account are set by hand as well.
    auto change = [this](const char* current, const char* fresh) {
        auto p = ZkTradeModifyPwdPacket::init();
        p->setPasswordType(std::string("1"));
        p->setOldPassword(std::string());
        p->setNewPassword(std::string(fresh));
        p->setNewPasswordCheck(std::string(fresh));
        p->setBranchNo(std::string("1001"));
        p->setFundAccount(std::string("310001001"));
        p->setPassword(std::string(current));
        return send<ZkTradeModifyPwdPacket>(*p);
    };
    // The refused attempt comes first on purpose. If it had changed the password anyway, the next
    // change, which gives the original one, would fail.
    auto wrong = change("000000", "112233");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->getErrorNO(), sim::kCounterBadPassword);
    auto done = change(kPassword, "112233");
    ASSERT_TRUE(done);
    EXPECT_EQ(done->getErrorNO(), 0) << done->getErrorInfo();
    // The fund password now guards a transfer out.
    auto out = ask<ZkBankTransferPacket>([](ZkBankTransferPacket& p) {
        // Nothing has updated the password kept in the session, so the new one reaches the counter
        // only through the fund password column set below.
        p.setBankNo("1");
        p.setMoneyType("0");
        p.setTransferDirection("2");
        p.setOccurBalance("10");
        p.setFundPassword("112233");
    });
    ASSERT_TRUE(out);
    EXPECT_EQ(out->getErrorNO(), 0) << out->getErrorInfo();
}

// ---- margin counter

TEST_F(CounterPacketsE2ETest, AMarginFinancingBuyOwesItsDealAndACashRepaymentPaysItOff) {
    // The test follows one debt from its deal to its repayment. The amount the contract reports is
    // then the yardstick for the summary, the repayment and the cash that is left.
    auto login = securitiesLogin<ZkMarginLoginPacket>(kMargin, "310001002");
    ASSERT_TRUE(login);
    ASSERT_FALSE(login->isFailure()) << login->getErrorInfo();
    EXPECT_EQ(login->getFundAccount(), "310001002");
    EXPECT_EQ(login->getAssetType(), "1");
    EXPECT_FALSE(shown(login->getSessionNo()).empty());

    const sim::Security s = share();
    // The limit price is the fifth ask, lowered to the day's upper limit when that is nearer. With
    // a fifth ask of 10.270 and an upper limit of 11.250 it is 10.270. An upper limit of zero
    // means none, and must not enter the minimum, or the price would become zero.
    const sim::Quote q = quoteOf(s);
    // A limit that takes the whole visible book.
    const std::string sweep = sim::moneyText(
        q.limitUp > 0 ? std::min<int64_t>(q.limitUp, q.asks[4].price) : q.asks[4].price);
    auto buyable = ask<ZkMarginBuyableQuery>([&](ZkMarginBuyableQuery& p) {
        p.setExchangeType("1");
        p.setStockCode(s.code);
        p.setEntrustPrice(sweep);
        p.setEntrustProp("0");
        // Entrust type 6 marks a financing buy, paid with borrowed money; the short sell in the
        // next test uses 7. The query and the order have to name the same type, as the quantity
        // asked about is for that kind of order.
        p.setEntrustType("6");
    });
    ASSERT_TRUE(buyable);
    ASSERT_FALSE(buyable->isFailure()) << buyable->getErrorInfo();
    EXPECT_GT(std::stoll(shown(buyable->getEnableAmount())), 100);

    auto order = ask<ZkMarginEntrustPacket>([&](ZkMarginEntrustPacket& p) {
        p.setExchangeType("1");
        p.setStockAccount("");
        p.setStockCode(s.code);
        p.setEntrustPrice(sweep);
        p.setEntrustAmount("100");
        p.setEntrustBs("1");
        p.setEntrustProp("0");
        p.setEntrustType("6");
    });
    ASSERT_TRUE(order);
    ASSERT_FALSE(order->isFailure()) << order->getErrorInfo();
    const std::string entrustNo = shown(order->getEntrustNo());

    // The debt is the deal, the own cash untouched.
    auto contracts = ask<ZkMarginFinDebitDetailsQuery>(
        [](ZkMarginFinDebitDetailsQuery& p) { p.setQueryType("0"); });
    ASSERT_TRUE(contracts);
    ASSERT_FALSE(contracts->isFailure()) << contracts->getErrorInfo();
    // One contract besides the heading row shows that the order dealt at once, without the market
    // being stepped.
    ASSERT_EQ(contracts->table().getRowCount(), 2) << "the sweep did not fill";
    EXPECT_EQ(contracts->getStockCode(), s.code);
    EXPECT_EQ(contracts->getEntrustNo(), entrustNo);
    // The deal may spread over several ask prices, so its cost cannot be worked out beforehand and
    // is read from the contract instead.
    const int64_t dealt = money(contracts->getDebitBalance());
    ASSERT_GT(dealt, 0);
    // Kept apart because the contracts variable is reused later, while the repayment has to name
    // this very contract.
    const ZkText serial = contracts->getSerialNo();
    ASSERT_TRUE(serial);
    EXPECT_EQ(money(contracts->getDebitReturnBalance()), 0);
    // The holding is valued at the latest price, which need not be the price dealt, so the quote
    // is read afresh here.
    EXPECT_EQ(money(contracts->getFinanceMarketValue()), quoteOf(s).latest * 100);

    auto summary = ask<ZkMarginDebitSummaryQuery>();
    ASSERT_TRUE(summary);
    ASSERT_FALSE(summary->isFailure()) << summary->getErrorInfo();
    EXPECT_EQ(money(summary->getFinanceDebit()), dealt);
    EXPECT_EQ(money(summary->getCurrentBalance()), kStart);
    auto capital = ask<ZkMarginBalanceQuery>([](ZkMarginBalanceQuery& p) { p.setMoneyType("0"); });
    ASSERT_TRUE(capital);
    ASSERT_FALSE(capital->isFailure()) << capital->getErrorInfo();
    EXPECT_EQ(money(capital->getCurrentBalance()), kStart);
    auto held = ask<ZkMarginStockQuery>([&](ZkMarginStockQuery& p) { p.setStockCode(s.code); });
    ASSERT_TRUE(held);
    ASSERT_FALSE(held->isFailure()) << held->getErrorInfo();
    EXPECT_EQ(held->getCurrentAmount(), "100");
    EXPECT_EQ(held->getKeepCostPrice(), held->getCostPrice());
    // The average is the debt spread over 100 shares, with the integer division dropping any
    // remainder: a debt of 1,025,340 gives 10,253, a price of 10.253.
    EXPECT_EQ(money(held->getAvBuyPrice()), dealt / 100);
    EXPECT_EQ(held->getSsenableAmount(), "0");  // bought today
    EXPECT_EQ(money(held->getIncomeBalanceNofare()), money(held->getIncomeBalance()));
    EXPECT_TRUE(held->getIncomeBalanceRatio());

    // Repaid against the contract: more than is due pays what is due.
    auto repay = ask<ZkMarginFinReturnPacket>([&](ZkMarginFinReturnPacket& p) {
        p.setExchangeType("1");
        p.setMoneyType("0");
        p.setPayType("1");
        p.setSerialNo(serial);
        // Twice the opening cash is offered, far more than is owed. The answer must report the
        // debt alone as paid, and the cash must fall by no more than that.
        p.setOccurBalance(sim::moneyText(2 * kStart));
    });
    ASSERT_TRUE(repay);
    ASSERT_FALSE(repay->isFailure()) << repay->getErrorInfo();
    EXPECT_EQ(money(repay->getOccurBalance()), dealt);
    summary = ask<ZkMarginDebitSummaryQuery>();
    ASSERT_TRUE(summary);
    EXPECT_EQ(money(summary->getFinanceDebit()), 0);
    // The repayment comes out of the account's own cash, which the financing buy had left whole.
    EXPECT_EQ(money(summary->getCurrentBalance()), kStart - dealt);
    // Paid off, the contract shows what was paid back.
    contracts = ask<ZkMarginFinDebitDetailsQuery>(
        [](ZkMarginFinDebitDetailsQuery& p) { p.setQueryType("1"); });
    ASSERT_TRUE(contracts);
    ASSERT_EQ(contracts->table().getRowCount(), 2);
    EXPECT_EQ(money(contracts->getDebitReturnBalance()), dealt);
    EXPECT_EQ(money(contracts->getRealDropBalance()), dealt);
    // With no contract named and nothing owed, the repayment must be refused rather than accepted
    // for an amount of zero.
    auto again = ask<ZkMarginFinReturnPacket>([](ZkMarginFinReturnPacket& p) {
        p.setMoneyType("0");
        p.setOccurBalance("1000");
    });
    ASSERT_TRUE(again);
    EXPECT_EQ(again->getErrorNo(), std::to_string(sim::kCounterNothingDue));
}

// One short sale is read through two queries, one listing contracts and the other debts by share.
// Both have to report the 100 shares owed.
TEST_F(CounterPacketsE2ETest, AMarginShortSellShowsInBothLendingDebtQueries) {
    ASSERT_TRUE(securitiesLogin<ZkMarginLoginPacket>(kMargin, "310001002"));
    const sim::Security s = share(1);
    const sim::Quote q = quoteOf(s);
    auto order = ask<ZkMarginEntrustPacket>([&](ZkMarginEntrustPacket& p) {
        p.setExchangeType("1");
        p.setStockCode(s.code);
        // Selling at the fifth bid reaches all five visible bids, raised to the day's lower limit
        // when that is higher. A lower limit of zero needs no case of its own here, since the
        // larger of the two values is taken: 0 and 9.950 give 9.950.
        p.setEntrustPrice(sim::priceText(std::max<int64_t>(q.limitDown, q.bids[4].price)));
        p.setEntrustAmount("100");
        p.setEntrustBs("2");
        p.setEntrustProp("0");
        p.setEntrustType("7");
    });
    ASSERT_TRUE(order);
    ASSERT_FALSE(order->isFailure()) << order->getErrorInfo();

    auto details = ask<ZkMarginSloDebitDetailsQuery>();
    ASSERT_TRUE(details);
    ASSERT_FALSE(details->isFailure()) << details->getErrorInfo();
    ASSERT_EQ(details->table().getRowCount(), 2) << "the short sell did not fill";
    EXPECT_EQ(details->getDebitAmount(), "100");
    // The debt is in shares, so its value follows the latest price and not the price they were
    // sold at.
    EXPECT_EQ(money(details->getShortsellMarketValue()), quoteOf(s).latest * 100);
    EXPECT_EQ(money(details->getDebitReturnBalance()), 0);

    auto debts = ask<ZkMarginSloDebitQuery>();
    ASSERT_TRUE(debts);
    ASSERT_FALSE(debts->isFailure()) << debts->getErrorInfo();
    ASSERT_EQ(debts->table().getRowCount(), 2);
    EXPECT_EQ(debts->getStockCode(), s.code);
    EXPECT_EQ(debts->getDebitCurrentAmount(), "100");
    const int64_t sold = money(debts->getDebitSellBalance());
    EXPECT_GT(sold, 0);
    // The cost price is the sale proceeds per share, with any remainder of the division by 100
    // dropped.
    EXPECT_EQ(money(debts->getCostPrice()), sold / 100);
    // The date comes from the simulated market, so the check does not depend on the day the test
    // is run.
    EXPECT_EQ(debts->getOpenDate(), std::to_string(server->market().date()));
}

// ---- futures counter

TEST_F(CounterPacketsE2ETest,
       AFuturesOrderWaitsForTheConfirmedBillThenOpensAPositionWithItsMargin) {
    // Built by hand because this class has setEntrustWay where the securities logins have
    // setOpEntrustWay, and the request here sets fewer columns.
    auto login = ZkFutsLoginPacket::init();
    login->setOpStation("13800138000");
    login->setEntrustWay("7");
    login->setAccountContent("310001003");
    login->setPassword(kPassword);
    login->setInputContent("1");
    auto answer = send<ZkFutsLoginPacket>(*login);
    ASSERT_TRUE(answer);
    ASSERT_FALSE(answer->isFailure()) << answer->getErrorInfo();
    EXPECT_EQ(answer->getFundAccount(), "310001003");
    EXPECT_EQ(answer->getTabconfirmFlag(), "1");
    const ZkText initDate = answer->getInitDate();
    const ZkText lastDate = answer->getLastDate();
    // Both dates are needed further down, the last date for fetching the bill and the first one
    // for confirming it. The last date is also dereferenced there, so an absent one has to stop
    // the test here.
    ASSERT_TRUE(initDate && lastDate);
    // The client id is passed twice, the second time as the user code that the stamp carries.
    keepLogin(kFutures, "310001003", answer->getBranchNo(), answer->getClientId(),
              answer->getClientId(), answer->getSessionNo());

    const sim::Security contract = *server->market().findCode("rb2505");
    const sim::Quote q = quoteOf(contract);
    // High enough to take the visible asks, yet within the day's upper limit, so the accepted
    // order fills without stepping the market.
    const int64_t limit =
        q.limitUp > 0 ? std::min<int64_t>(q.limitUp, q.asks[4].price) : q.asks[4].price;
    // The same order is sent twice, before and after the bill is confirmed. As its columns do not
    // change, the bill alone accounts for the different verdicts.
    auto order = [&] {
        return ask<ZkFutsEntrustConfirmPacket>([&](ZkFutsEntrustConfirmPacket& p) {
            p.setFutuExchType("F3");
            p.setContractCode(contract.code);
            p.setEntrustBs("1");
            p.setFuturesDirection("1");
            p.setHedgeType("0");
            p.setFutuEntrustPrice(sim::priceText(limit));
            p.setEntrustAmount("2");
        });
    };
    auto early = order();
    ASSERT_TRUE(early);
    EXPECT_EQ(early->getErrorNo(), std::to_string(sim::kCounterBillUnconfirmed));
    // A refused order must not come back with an order number that a page could show or try to
    // cancel.
    EXPECT_EQ(early->getEntrustNo(), std::nullopt);

    auto bill = ask<ZkFutsClientBillQuery>([&](ZkFutsClientBillQuery& p) {
        p.setTotalType("0");
        p.setBeginDate(lastDate);
        p.setEndDate(lastDate);
    });
    ASSERT_TRUE(bill);
    ASSERT_FALSE(bill->isFailure()) << bill->getErrorInfo();
    // The bill's text has to mention the day asked for, which ties it to the request.
    EXPECT_NE(shown(bill->getCheckTabData()).find(*lastDate), std::string::npos);
    auto confirm = ask<ZkFutsClientBillConfirmPacket>(
        [&](ZkFutsClientBillConfirmPacket& p) { p.setCheckDate(initDate); });
    ASSERT_TRUE(confirm);
    ASSERT_FALSE(confirm->isFailure()) << confirm->getErrorInfo();

    auto checked = ask<ZkFutsCheckContractPacket>(
        [&](ZkFutsCheckContractPacket& p) { p.setContractCode(contract.code); });
    ASSERT_TRUE(checked);
    ASSERT_FALSE(checked->isFailure()) << checked->getErrorInfo();
    EXPECT_EQ(checked->getFutuExchType(), "F3");
    EXPECT_EQ(checked->getAmountPerHand(), std::to_string(contract.multiplier));

    auto placed = order();
    ASSERT_TRUE(placed);
    ASSERT_FALSE(placed->isFailure()) << placed->getErrorInfo();
    EXPECT_TRUE(placed->getEntrustNo());

    auto held = ask<ZkFutsHoldPositionQuery>();
    ASSERT_TRUE(held);
    ASSERT_FALSE(held->isFailure()) << held->getErrorInfo();
    // The heading row and a single position: both lots are gathered in one row.
    ASSERT_EQ(held->table().getRowCount(), 2) << "the open did not fill";
    EXPECT_EQ(held->getContractCode(), contract.code);
    EXPECT_EQ(held->getEntrustBs(), "1");
    EXPECT_EQ(held->getEnableAmount(), "2");
    EXPECT_LE(money(held->getFutuAveragePrice()), limit);

    auto funds = ask<ZkFutsClientFundQuery>([](ZkFutsClientFundQuery& p) { p.setMoneyType("0"); });
    ASSERT_TRUE(funds);
    ASSERT_FALSE(funds->isFailure()) << funds->getErrorInfo();
    // The margin is that of the prices dealt, at or below the limit; the floating profit or loss
    // counts in what is available.
    const int64_t bail = money(held->getFutuAveragePrice()) * 2 * contract.multiplier * 10 / 100;
    // The margin is 10 percent of the value of two lots. With an average price of 3,500.000 and a
    // multiplier of 10, say, 3,500,000 * 2 * 10 * 10 / 100 gives 7,000,000, which is 7,000.
    // Multiplying before dividing keeps the integer result from losing digits early.
    EXPECT_EQ(money(funds->getBailBalance()), bail);
    // Nothing may stay frozen once the order has filled; the money held for it is now margin.
    EXPECT_EQ(money(funds->getFrozenBalance()), 0);
    EXPECT_EQ(money(funds->getRightsBalance()),
              money(funds->getCurrentBalance()) + money(funds->getHoldProfit()));
    // With no open order left, the margin is the only thing standing between the account's rights
    // and what it can use.
    EXPECT_EQ(money(funds->getEnableBalance()), money(funds->getRightsBalance()) - bail);
}

}  // namespace
