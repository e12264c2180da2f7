// Every way a cancel of a cancel table can end, for every business, run through the table against
// the simulator: the screen is given back, the user is told once, one cancel went on the wire, the
// list is asked again, and the table cancels again afterwards.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame/ZkComponentFactory.h"
#include "frame/ZkViewController.h"
#include "net/ZkNetworkController.h"
#include "net/ZkNetworkManager.h"
#include "platform/ui/AlertView.h"
#include "sim/fixture/FundCatalogue.h"
#include "sim/fixture/Market.h"
#include "sim/handlers/counter.h"
#include "sim/handlers/funds.h"
#include "sim/handlers/futurescodes.h"
#include "sim/server/Faults.h"
#include "support/NetRecorder.h"
#include "trade/frame/CancelTables.h"
#include "trade/frame/OrderOutcomeAlert.h"
#include "trade/frame/ZkOrderOutcome.h"
#include "trade/frame/ZkTradeTableViewEx.h"
#include "trade/frame/ZkTradeWithdrawTableView.h"
#include "trade/packets/ZkEtfPackets.h"
#include "trade/repo/OrderEndRows.h"
#include "trade/session/TradeOrderFixture.h"
#include "trade/session/ZkFutsBillWidgets.h"

namespace {

constexpr const char* kStockAccount = "310001001";
constexpr const char* kCreditAccount = "310001002";
constexpr const char* kFuturesAccount = "310001003";
constexpr const char* kStockShanghaiAccount = "A123456781";
constexpr const char* kOwnSeat = "210001";

// How the counter or the connection ends a cancel.
enum class End {
    Accepted,
    RefusedInBody,
    RefusedInEnvelope,
    ServerTimeOut,
    ClientTimeOut,
    LateAnswer,
    ConnectionClosed,
    SessionEnded,
    LeftWhileOut,
};

struct EndCase {
    End end;
    zkorderends::Wire wire;  // how the simulator makes it
    const char* name;
    // What the notice says; none: the alert of an outcome not known, or the accepted notice.
    const char* told;
};

using Wire = zkorderends::Wire;
const EndCase kEnds[] = {
    {End::Accepted, Wire::Answered, "accepted", nullptr},
    {End::RefusedInBody, Wire::RefusedInBody, "refused in the body", zkorderends::kBodyRefusal},
    {End::RefusedInEnvelope, Wire::RefusedInEnvelope, "refused in the envelope",
     zkorderends::kEnvelopeRefusal},
    {End::ServerTimeOut, Wire::ServerTimeOut, "the server's time-out", nullptr},
    {End::ClientTimeOut, Wire::Dropped, "no answer in time", nullptr},
    {End::LateAnswer, Wire::LateAfterTimeOut, "an answer after the time-out", nullptr},
    {End::LeftWhileOut, Wire::LateAfterTimeOut, "the table left while the cancel is out", nullptr},
    // In the cancel's words: the order it was to cancel still stands.
    {End::SessionEnded, Wire::SessionEnded, "the session ended",
     zkorder::kCancelTexts.sessionEnded},
    {End::ConnectionClosed, Wire::Closed, "the connection closed", nullptr},
};

class CancelEndsTest;

// One cancel business: its table, the counter function of its cancel and of its list, and how a
// record that can be cancelled is made on the counter.
struct Member {
    const char* name;
    const char* login;  // the fund account the table trades on
    const char* tradeType;
    const char* tableClass;
    int32_t subSystem;
    int32_t cancelFunction;
    int32_t listFunction;
    zkorder::Texts texts;
    // A new record on the counter that the cancel can take: its answer columns.
    std::function<ZkTableRowColumns(CancelEndsTest&)> seed;
};

class CancelEndsTest : public zktradelogintest::TradeOrderFixture {
public:
    CancelEndsTest() : TradeOrderFixture(kStockAccount, kStockShanghaiAccount) {}

    // An open buy of 600000 on the account's Shanghai shareholder account, at the day's lower
    // limit so that it stays open.
    ZkTableRowColumns openOrder(const char* fundAccount) {
        const zktest::RestingBuy order = zktest::placeRestingBuy(server->counters(), fundAccount);
        if (!order.entrustNo) return {};
        return {{"entrust_no", std::to_string(order.entrustNo)},
                {"exchange_type", "1"},
                {"stock_account", order.stockAccount},
                {"stock_code", order.code},
                {"cancel_flag", "1"}};
    }

    // An open buy of one contract of cu2505 at the day's lower limit, booked on the futures
    // counter.
    ZkTableRowColumns futuresOrder() {
        auto& counters = server->counters();
        auto sec = counters.market().findCode("cu2505");
        if (!sec) return {};
        std::lock_guard lock(counters.mutex());
        auto [customer, account] = counters.state().byFundAccount(kFuturesAccount);
        sim::Order o;
        o.entrustNo = counters.state().nextEntrustNo++;
        o.date = counters.today();
        o.time = counters.nowTime();
        o.exchangeType = sim::futuresExchangeOf(sec->codeType);
        o.code = sec->code;
        o.name = sec->name;
        o.codeType = sec->codeType;
        o.bs = "1";
        o.prop = "1";  // opens
        o.seat = "0";  // speculation
        o.price = sec->quote.limitDown;
        o.amount = 1;
        account->orders.push_back(o);
        return {{"entrust_no", std::to_string(o.entrustNo)},
                {"futu_exch_type", o.exchangeType},
                {"futures_code", o.code}};
    }
    // A transfer of today of 100 shares of 600000 from the ordinary account into the credit
    // account as collateral, booked on the credit counter.
    ZkTableRowColumns collateralTransfer() {
        auto& counters = server->counters();
        auto sec = counters.market().findCode("600000");
        if (!sec) return {};
        std::lock_guard lock(counters.mutex());
        auto [customer, credit] = counters.state().byFundAccount(kCreditAccount);
        auto [owner, ordinary] = counters.state().byFundAccount(kStockAccount);
        const sim::ShareholderAccount* to = credit->shareholder("1");
        const sim::ShareholderAccount* from = ordinary->shareholder("1");
        // The shares are where the transfer put them; one holding per security.
        sim::Position* held = credit->position(to->stockAccount, sec->code);
        if (!held) {
            sim::Position p;
            p.exchangeType = "1";
            p.stockAccount = to->stockAccount;
            p.code = sec->code;
            p.name = sec->name;
            p.codeType = sec->codeType;
            p.seat = to->seatNo;
            credit->positions.push_back(p);
            held = &credit->positions.back();
        }
        held->current += 100;
        held->cost += 100 * sec->quote.latest;
        const int64_t no = counters.state().nextEntrustNo++;
        nlohmann::json& transfers = credit->extra["collateral_transfers"];
        if (!transfers.is_array()) transfers = nlohmann::json::array();
        transfers.push_back({{"entrust_no", no},
                             {"init_date", counters.today()},
                             {"time", counters.nowTime()},
                             {"gh_type", "1"},
                             {"exchange_type", "1"},
                             {"stock_account", to->stockAccount},
                             {"stock_account_comm", from->stockAccount},
                             {"stock_code", sec->code},
                             {"stock_name", sec->name},
                             {"amount", 100},
                             {"from_freeze", false},
                             {"status", sim::order_status::kFilled}});
        return {
            {"entrust_no", std::to_string(no)}, {"stock_code", sec->code}, {"exchange_type", "1"}};
    }
    // A creation of one unit of 510050 from its basket, as the ETF order page sends it.
    ZkTableRowColumns etfCreation() {
        hold("600000", {{kOwnSeat, 100}});
        hold("601398", {{kOwnSeat, 200}});
        auto packet = ZkShEtfPurchasePacket::init();
        session()->usermodels()->setLoginInfoToPacket(*packet);
        packet->setStockCode(std::string("510050"));
        packet->setExchangeType(std::string("1"));
        packet->setStockAccount(std::string(kStockShanghaiAccount));
        packet->setEntrustAmount(std::string("1000"));
        auto listener = std::make_shared<zktest::NetRecorder>();
        ZkNetworkController::sendRequest_Delegate(ZkNetEvent::initWithPacketObject(packet.get()),
                                                  listener);
        if (!pumpUntil([&] { return !listener->events.empty(); })) return {};
        auto answer = ZkShEtfPurchasePacket::initWithEvent(*listener->events[0]);
        EXPECT_FALSE(answer->isFailure()) << answer->getErrorInfo();
        return {{"entrust_no", answer->getEntrustNo().value_or("")},
                {"exchange_type", "1"},
                {"stock_code", "510050"},
                {"etfcode_type", "1"}};
    }
    // An open purchase of the fund 510050, booked on the counter.
    ZkTableRowColumns fundPurchase() {
        auto& counters = server->counters();
        std::lock_guard lock(counters.mutex());
        auto [customer, account] = counters.state().byFundAccount(kStockAccount);
        sim::FundOrderTicket t;
        t.kind = sim::kFundPurchase;
        t.fund = *sim::findFund(counters.market(), "510050");
        const int64_t no = sim::bookFundOrder(counters, *account, t);
        return {{"entrust_no", std::to_string(no)},
                {"fund_code", t.fund.code},
                {"fund_name", t.fund.name},
                {"balance", "0"},
                {"shares", "0"}};
    }

protected:
    void TearDown() override {
        closeTable();
        TradeOrderFixture::TearDown();
    }

    void openTable(const Member& m) {
        table = zktest::showCancelTable(m.tableClass, m.subSystem, m.listFunction, {},
                                        *root->view(), *window);
        ASSERT_TRUE(table);
        ASSERT_TRUE(pumpUntil([&] { return !requestsOf(listOf(m)).empty(); }));
        // The records are shown as a list would bring them (showRecord); the counter's own list
        // of the business may hold none, and its "没有记录！" is not the cancel's to tell.
        ZkTableSearchSupport::sharedManager()->setShowErrorLog(false);
        settle();
        while (auto alert = pf::AlertView::visibleAlert()) {
            ASSERT_EQ(alert->message(), ZkTableSearchSupport::kNoRecord);
            tapAlert(0);
        }
    }
    void closeTable() {
        if (!table) return;
        table->componentDidDisappear();
        table->removeFromSuperview();
        table.reset();
    }
    static std::string cancelOf(const Member& m) {
        return std::to_string(m.subSystem) + "/" + std::to_string(m.cancelFunction);
    }
    static std::string listOf(const Member& m) {
        return std::to_string(m.subSystem) + "/" + std::to_string(m.listFunction);
    }
    // Shows the record as the table's one row, as its list brings it.
    void showRecord(const ZkTableRowColumns& record) {
        ZkTableKeyValues data;
        ZkTradeTableRow titles, row;
        for (const auto& [column, text] : record) {
            data[1][column] = {text};
            titles.emplace_back(
                ZkTradeTableCellData::withType_title(ZkTradeTableCellData::kTypeHeader, column));
            row.emplace_back(
                ZkTradeTableCellData::withType_title(ZkTradeTableCellData::kTypeText, text));
        }
        std::get<std::shared_ptr<ZkTradeTableCellData>>(row.front())
            ->setParams({{"realRow", pf::Value(std::string("1"))}});
        table->arrayDataCallBack_keyValues(ZkTradeTableRows{titles, row}, data);
    }
    // Taps the row's "撤单" and takes the confirmation; the cancel is then on the wire.
    void cancelRow(const Member& m) {
        const size_t before = requestsOf(cancelOf(m)).size();
        pf::Button button;
        table->tradeTableView_button_clickedWithRow_andColumn(*table->tableViewEx(), button, 1, 0);
        auto confirm = alertShown();
        ASSERT_TRUE(confirm);
        ASSERT_TRUE(confirm->message() == ZkWithdrawTableView::kConfirmText ||
                    confirm->title() == "撤单确认")
            << confirm->title() << ": " << confirm->message();
        tapAlert(0);
        ASSERT_TRUE(pumpUntil([&] { return requestsOf(cancelOf(m)).size() == before + 1; }))
            << "the cancel goes out";
    }
    bool blocked() const {
        auto block = root->blockView();
        return block && block->superview() != nullptr;
    }
    static bool saysAccepted(const std::string& text, const zkorder::Texts& texts,
                             const std::string& title = {}) {
        const std::string lead = title.empty() ? std::string() : title + "\n";
        return text.rfind(lead + texts.submittedNo, 0) == 0 || text == lead + texts.submitted;
    }
    // That nothing more is told: the one notice was the end's only one.
    void expectToldOnce() {
        settle(0.5);
        auto more = pf::AlertView::visibleAlert();
        EXPECT_FALSE(more) << (more ? more->title() + ": " + more->message() : std::string());
    }
    void spoil(const Member& m, const EndCase& c) {
        zkorderends::arm(*server, c.wire, m.subSystem, m.cancelFunction);
    }
    void unspoil(const Member& m) {
        server->faults().clear(m.subSystem, m.cancelFunction);
        server->counters().faults().clearAll();
    }
    // The table cancels a new record and the counter takes it.
    void expectCancelsAgain(const Member& m) {
        showRecord(m.seed(*this));
        ASSERT_NO_FATAL_FAILURE(cancelRow(m));
        auto told = alertShown();
        ASSERT_TRUE(told);
        EXPECT_TRUE(saysAccepted(told->message(), m.texts)) << told->message();
        tapAlert(0);
        expectToldOnce();
        EXPECT_FALSE(blocked());
        EXPECT_FALSE(table->cancelUnderWay());
    }

    // One row: the cancel ends so; the screen is free, the user told once, one cancel on the
    // wire, the list asked again, and the table cancels again.
    void runEnd(const Member& m, const EndCase& c) {
        SCOPED_TRACE(std::string(m.name) + ": " + c.name);
        const std::string fn = cancelOf(m);
        const size_t before = requestsOf(fn).size();
        const size_t out = zkorder::OrderDesk::ordersOutForTesting();
        const ZkTableRowColumns record = m.seed(*this);
        ASSERT_FALSE(record.empty());
        showRecord(record);
        spoil(m, c);
        const size_t listed = requestsOf(listOf(m)).size();
        ASSERT_NO_FATAL_FAILURE(cancelRow(m));
        if (c.end == End::LeftWhileOut) {
            table->componentDidDisappear();
            EXPECT_FALSE(blocked()) << "the screen is given back with the table";
            EXPECT_TRUE(table->cancelUnderWay()) << "the cancel out is not forgotten";
            server->releaseHeld();
        }
        if (c.end == End::ClientTimeOut || c.end == End::LateAnswer ||
            c.end == End::ConnectionClosed)
            advanceAnswered(*driver, ZkNetworkController::kDefaultSSLTimeOut / 1000.0 + 1);
        std::shared_ptr<pf::AlertView> told;
        if (c.end == End::SessionEnded) {
            ASSERT_TRUE(pumpUntil([&] {
                told = pf::AlertView::visibleAlert();
                return loginPage() && told;
            }));
        } else {
            told = alertShown();
        }
        ASSERT_TRUE(told);
        EXPECT_FALSE(blocked()) << "the end gives the screen back";
        switch (c.end) {
            case End::Accepted:
                EXPECT_TRUE(saysAccepted(told->message(), m.texts)) << told->message();
                break;
            case End::LeftWhileOut:
                EXPECT_NE(told->message().find("撤单 "), std::string::npos) << "named by its title";
                EXPECT_NE(told->message().find(record.at("entrust_no")), std::string::npos);
                EXPECT_TRUE(
                    saysAccepted(told->message().substr(told->message().find('\n') + 1), m.texts))
                    << told->message();
                break;
            default:
                if (c.told) {
                    EXPECT_NE(told->message().find(c.told), std::string::npos) << told->message();
                    EXPECT_EQ(told->message().find("已提交"), std::string::npos);
                } else {
                    EXPECT_TRUE(zkordertest::isOutcomeUnknownAlert(told));
                }
        }
        tapAlert(0);
        if (c.end == End::LateAnswer) server->releaseHeld();
        // The list's query that was out on the closed connection tells its own failure.
        while (c.end == End::ConnectionClosed && pf::AlertView::visibleAlert() &&
               pf::AlertView::visibleAlert()->message() == ZkNetworkManager::kTextNoAnswer)
            tapAlert(0);
        expectToldOnce();
        EXPECT_EQ(requestsOf(fn).size(), before + 1) << "one cancel on the wire";
        EXPECT_FALSE(table->cancelUnderWay());
        EXPECT_EQ(zkorder::OrderDesk::ordersOutForTesting(), out) << "the cancel ended";
        unspoil(m);
        switch (c.end) {
            case End::ConnectionClosed:
                // Over the connection that closed neither the list nor another cancel can go
                // (the trade connection stays down once closed: the last row).
                EXPECT_FALSE(blocked());
                return;
            case End::SessionEnded:
                // The login page is back: the table is asked for again after the login.
                closeTable();
                ASSERT_NO_FATAL_FAILURE(logIn(m));
                ASSERT_NO_FATAL_FAILURE(openTable(m));
                break;
            case End::LeftWhileOut:
                table->componentDidDisplay();
                break;
            default:
                EXPECT_TRUE(pumpUntil([&] { return requestsOf(listOf(m)).size() > listed; }))
                    << "the list is asked again";
        }
        settle();
        ASSERT_NO_FATAL_FAILURE(expectCancelsAgain(m));
    }

    void logIn(const Member& m) {
        if (m.tradeType != std::string(ZkTradeConfigration::kTradeTypeNameFutures)) {
            ASSERT_NO_FATAL_FAILURE(logInThroughTheForm(m.tradeType, m.login, true));
            return;
        }
        // The futures login ends with the settlement bill confirmed, once a day.
        const std::string key = std::string(m.tradeType) + "-" + m.login;
        requestTradePage(ZkTradeConfigration::kMsgLoginAgain, key);
        auto page = shownLoginPage();
        ASSERT_TRUE(page);
        fillForm(*page, m.login, zktradelogintest::kPassword);
        pressConfirm();
        ASSERT_TRUE(pumpUntil(
            [&] { return page->billView() != nullptr || session()->currentAccount() == key; }));
        if (page->billView()) driver->tap(driver->theByText(ZkFutsBillWidgets::kConfirm));
        ASSERT_TRUE(pumpUntil([&] { return session()->currentAccount() == key; }));
        settle();
    }

    std::shared_ptr<ZkWithdrawTableView> table;

public:
    static const std::vector<Member>& members();
};

const std::vector<Member>& CancelEndsTest::members() {
    using T = ZkTradeConfigration;
    static const std::vector<Member> all = {
        {"stock", kStockAccount, T::kTradeTypeNameStock, "ZkTradeWithdrawTableView", 103, 304, 401,
         zkorder::kCancelTexts, [](CancelEndsTest& t) { return t.openOrder(kStockAccount); }},
        {"third board", kStockAccount, T::kTradeTypeNameStock, "ZkThirdMarketWithdrawTableView",
         103, 334, 333, zkorder::kCancelTexts,
         [](CancelEndsTest& t) { return t.openOrder(kStockAccount); }},
        {"fund", kStockAccount, T::kTradeTypeNameStock, "ZkFundWithdrawTableView", 103, 7404, 7410,
         zkorder::kCancelTexts, [](CancelEndsTest& t) { return t.fundPurchase(); }},
        {"ETF", kStockAccount, T::kTradeTypeNameStock, "ZkEtfWithdrawTableView", 103, 7711, 7723,
         zkorder::kRevokeTexts, [](CancelEndsTest& t) { return t.etfCreation(); }},
        {"credit", kCreditAccount, T::kTradeTypeNameMargin, "ZkMarginStockWithdrawTableView", 112,
         304, 401, zkorder::kCancelTexts,
         [](CancelEndsTest& t) { return t.openOrder(kCreditAccount); }},
        {"collateral", kCreditAccount, T::kTradeTypeNameMargin, "ZkMarginSeucWithdtrawTableView",
         112, 719, 713, zkorder::kCancelTexts,
         [](CancelEndsTest& t) { return t.collateralTransfer(); }},
        {"futures", kFuturesAccount, T::kTradeTypeNameFutures, "ZkFutureWithdrawTableView", 111,
         1005, 1504, zkorder::kCancelTexts, [](CancelEndsTest& t) { return t.futuresOrder(); }},
    };
    return all;
}

// Each business on a fixture of its own: the trade connection stays down once closed.
class CancelEndsOfEveryBusiness : public CancelEndsTest,
                                  public ::testing::WithParamInterface<size_t> {};

TEST_P(CancelEndsOfEveryBusiness, EveryEndIsToldOnceAndTheTableCancelsAgain) {
    const Member& m = members()[GetParam()];
    SCOPED_TRACE(m.name);
    ASSERT_NO_FATAL_FAILURE(logIn(m));
    ASSERT_NO_FATAL_FAILURE(openTable(m));
    for (const EndCase& c : kEnds) ASSERT_NO_FATAL_FAILURE(runEnd(m, c));
}

INSTANTIATE_TEST_SUITE_P(Cancels, CancelEndsOfEveryBusiness,
                         ::testing::Range(size_t{0}, CancelEndsTest::members().size()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             std::string name = CancelEndsTest::members()[info.param].name;
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

}  // namespace
