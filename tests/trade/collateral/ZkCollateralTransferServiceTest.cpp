/*
 * Drives the transfer service between an ordinary and a credit account, and checks its reports
 * against the simulator's holdings and the requests it received. A transfer into the credit
 * account first freezes the shares at the ordinary counter (103/711), then moves them at the
 * margin counter (112/712); a release (103/718) undoes the freeze. The fixture logs in to both
 * accounts and leaves the credit one current, because the orders take their credentials from it.
 * The tests cover a completed move, one whose answer is lost, and sessions that end at either
 * step, where a release may have to wait for the next ordinary login.
 */
#include "trade/collateral/ZkCollateralTransferService.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "sim/handlers/counter.h"
#include "support/ThreadList.h"
#include "trade/collateral/CollateralFixture.h"
#include "trade/frame/ZkOrderOutcome.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

using namespace zkmargintest;
using namespace zkcollateraltest;
using namespace zkcollateral;

// The transfer engine on the simulator's two counters, the ordinary login beside the credit one.
class CollateralTransferServiceTest : public CollateralTest {
protected:
    // A fatal failure in the base only returns from the base, hence the check before going on. The
    // ordinary login makes that account current, so the credit account is selected again
    // afterwards and verified. The ordinary shares are added last.
    void SetUp() override {
        CollateralTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(
            logInThroughTheForm(ZkTradeConfigration::kTradeTypeNameStock, kStockAccount));
        ordinary =
            ZkTradeConfigration::getStockUserModelWithFundAccount(std::string(kStockAccount));
        ASSERT_TRUE(ordinary);
        session()->changedAccount(std::string(ZkTradeConfigration::kTradeTypeNameMargin) + "-" +
                                  kMarginAccount);
        session()->setCurrentUserModel();
        ASSERT_EQ(session()->usermodels()->account().value_or(""), kMarginAccount);
        giveOrdinaryShares();
    }
    // Faults are cleared before the base tears down, so that its own steps do not run into one.
    void TearDown() override {
        server->faults().clearAll();
        CollateralTest::TearDown();
    }
    // Builds a plain transfer into the credit account in which only the amount varies. The credit
    // side leaves its last field empty, while the ordinary side carries its session number there.
    // The trading date returns in the requests, as valid_date of the freeze and occur_date of the
    // release.
    TransferOrder order(const std::string& amount) {
        auto credit = session()->usermodels();
        TransferOrder o;
        o.direction = Direction::In;
        o.shape = Shape::Plain;
        o.entrustWay = session()->entrustWayForTradeType();
        o.credit = {kMarginAccount, credit->password().value_or(""),
                    credit->branchNo().value_or(""), credit->clientID().value_or(""), ""};
        o.ordinary = {kStockAccount, ordinary->password().value_or(""),
                      ordinary->branchNo().value_or(""), ordinary->clientID().value_or(""),
                      ordinary->sessionNo().value_or("")};
        o.creditHolder = {kShanghaiAccount, kOwnSeat, kMarginAccount, ""};
        o.ordinaryHolder = {kOrdinaryHolder, "210001", kStockAccount, ""};
        o.exchangeType = "1";
        o.stockCode = kCode;
        o.amount = amount;
        o.tradingDate = "20261215";
        return o;
    }
    // Kept from the login, since the session's current model is the credit account's.
    std::shared_ptr<ZkUserTradeInfoModels> ordinary;
    // What the service reported, in order: whether the transfer was accepted, and the text for the
    // user.
    std::vector<std::pair<bool, std::string>> reports;
};

// 200 shares move in after their freeze; a transfer that never gets an answer may have gone
// through: its freeze is kept, not released, and the end says the outcome is unknown. No password
// shows in the counter's log.
TEST_F(CollateralTransferServiceTest, SharesMoveInAndALostTransferKeepsItsFreeze) {
    auto service =
        ZkCollateralTransferService::create([this](bool accepted, const std::string& text) {
            reports.push_back({accepted, text});
        });
    // The second argument asks for a freeze before the transfer.
    ASSERT_TRUE(service->start(order("200"), true));
    EXPECT_FALSE(service->start(order("200"), true)) << "one at a time";
    // The text after the assertion is built only on failure and lists every recorded request,
    // showing how far the transfer came.
    ASSERT_TRUE(pumpUntil([&] { return !reports.empty(); })) << [&] {
        std::string all;
        for (const auto& line : requests.all()) all += line + "\n";
        return all;
    }();
    EXPECT_EQ(reports.back(), std::make_pair(true, std::string(TransferEngine::kAccepted)));
    // 200 of the 1000 shares left and no freeze remains; the same 200 appear as collateral.
    EXPECT_EQ(ordinaryHolding(), std::make_pair(int64_t{800}, int64_t{0}));
    EXPECT_EQ(collateral(), 200);
    ASSERT_EQ(requestsOf("103/711").size(), 1u);
    EXPECT_TRUE(carries(requestsOf("103/711").back(), "valid_date=20261215"));

    // Without this, the first transfer's report would end the next wait at once.
    reports.clear();
    // The transfer never reaches the margin counter: nothing answers and nothing moves.
    const auto counter = server->registry().find(112, 712);
    ASSERT_TRUE(counter);
    // The handler found above is saved so that it can be put back once the lost transfer has been
    // checked.
    server->registry().on(112, 712, [](const sim::Request&) { return sim::Answer::none(); });
    ASSERT_TRUE(service->start(order("300"), true));
    ASSERT_TRUE(pumpUntil([&] { return ordinaryHolding().second == 300; })) << "frozen";
    // One request belongs to the first transfer and one to this. The clock may advance only after
    // the second has been sent, or the time-out would not be the transfer's.
    ASSERT_TRUE(pumpUntil([&] { return requestsOf("112/712").size() == 2; }));
    advanceAnswered(*driver, ZkNetworkController::kDefaultSSLTimeOut / 1000.0 + 1);
    ASSERT_TRUE(pumpUntil([&] { return !reports.empty(); })) << [&] {
        std::string all;
        for (const auto& line : requestsOf("112/712")) all += line.substr(0, 40) + "\n";
        for (const auto& line : requestsOf("103/718")) all += line + "\n";
        return all;
    }();
    EXPECT_FALSE(reports.back().first);
    // The report has to begin with the constant and may carry more text after it.
    EXPECT_EQ(reports.back().second.rfind(TransferEngine::kUnknown, 0), 0u)
        << reports.back().second;
    EXPECT_TRUE(service->engine().outcomeUnknown());
    // Lets pending work finish, since a release sent late would otherwise escape the check that
    // there is none.
    settle();
    EXPECT_TRUE(requestsOf("103/718").empty()) << "nothing released";
    // A freeze does not lower the current figure: 800 shares are still held, 300 of them frozen.
    EXPECT_EQ(ordinaryHolding(), std::make_pair(int64_t{800}, int64_t{300})) << "still frozen";
    EXPECT_EQ(collateral(), 200);
    server->registry().on(112, 712, *counter);
    for (const auto& line : requests.all())
        EXPECT_EQ(line.find(zktradelogintest::kPassword), std::string::npos) << line;
}

// A business the counter refuses because the trade session ended says what every order says
// then, not the counter's words, and the login page comes back; nothing moves. Refused at the
// freeze, nothing else goes; refused at a transfer without a freeze, nothing is released; refused
// at a transfer after a freeze, no release goes over the ended session: the shares stay frozen,
// the user hears that they are released at the next login of the ordinary account, and that
// login releases them, once.
struct SessionEndedCase {
    // The name becomes part of the test's name. freezeFirst is handed to start, and the last two
    // fields pick the request that is refused.
    const char* name;
    bool freezeFirst;
    int32_t subSystem;
    int32_t functionId;
};

// GoogleTest finds this by its name and prints the case readably instead of as raw bytes.
void PrintTo(const SessionEndedCase& c, std::ostream* os) {
    *os << c.name;
}

class CollateralSessionEndedTest : public CollateralTransferServiceTest,
                                   public ::testing::WithParamInterface<SessionEndedCase> {};

TEST_P(CollateralSessionEndedTest, IsToldInTheSharedWordsOverTheLoginPage) {
    const SessionEndedCase& c = GetParam();
    // Taken before the session ends, for comparison with the one the release is sent under.
    const std::string endedSessionNo = ordinary->sessionNo().value_or("");
    server->counters().faults().set(c.subSystem, c.functionId,
                                    {sim::CounterFault::Kind::SessionInvalid, 1});
    auto service =
        ZkCollateralTransferService::create([this](bool accepted, const std::string& text) {
            reports.push_back({accepted, text});
        });
    ASSERT_TRUE(service->start(order("200"), c.freezeFirst));
    // Waits for both the report and the login page, as either may come first.
    ASSERT_TRUE(pumpUntil([&] { return !reports.empty() && loginPage(); }))
        << (reports.empty() ? std::string("no end") : reports.back().second);
    settle();
    ASSERT_EQ(reports.size(), 1u) << "told once";
    // True only for the third case. A refusal at the freeze has subsystem 103, and the second case
    // asks for no freeze, so neither leaves shares frozen.
    const bool froze = c.freezeFirst && c.subSystem == 112;
    EXPECT_EQ(reports.back(),
              std::make_pair(false, std::string(froze ? TransferEngine::kReleaseAtLogin
                                                      : zkorder::kTextSessionEnded)));
    EXPECT_FALSE(service->busy());
    EXPECT_FALSE(service->engine().outcomeUnknown());
    // The transfer is not sent when the freeze itself was refused; in the other two cases it goes
    // once and is refused.
    EXPECT_EQ(requestsOf("112/712").size(), c.freezeFirst && !froze ? 0u : 1u);
    EXPECT_TRUE(requestsOf("103/718").empty()) << "nothing over the ended session";
    EXPECT_EQ(ordinaryHolding(), std::make_pair(int64_t{1000}, int64_t{froze ? 200 : 0}));
    EXPECT_EQ(collateral(), 0);
    // The pending release is counted by the session, not by the service.
    EXPECT_EQ(session()->workAwaitingLogin(), froze ? 1u : 0u);
    server->counters().faults().clearAll();
    // The service is destroyed before the login, which shows that the kept release does not depend
    // on it.
    service.reset();

    // The next login of the ordinary account sends the release kept, with that login's session;
    // the one after sends nothing more.
    const auto release = server->registry().find(103, 718);
    ASSERT_TRUE(release);
    auto sessionNos = std::make_shared<zktest::ThreadList<std::string>>();
    // The wrapper notes the session number and passes the request on to the original handler, so
    // the release still takes effect. The list is shared because the handler holds on to it as
    // well.
    server->registry().on(103, 718, [release, sessionNos](const sim::Request& r) {
        sessionNos->add(sim::field(r, "SessionNo"));
        return (*release)(r);
    });
    std::string freshSessionNo;
    for (int login = 0; login < 2; ++login) {
        ASSERT_NO_FATAL_FAILURE(
            logInThroughTheForm(ZkTradeConfigration::kTradeTypeNameStock, kStockAccount));
        // Only the first login's number is kept, as that is the session the release must use.
        if (login == 0) {
            auto fresh =
                ZkTradeConfigration::getStockUserModelWithFundAccount(std::string(kStockAccount));
            ASSERT_TRUE(fresh);
            freshSessionNo = fresh->sessionNo().value_or("");
        }
        // Just the frozen case has something to tell, and only at the first login. The notice
        // names the transfer, code 600000 and 200 shares, before the outcome.
        if (froze && login == 0) {
            auto told = alertShown();
            ASSERT_TRUE(told);
            EXPECT_EQ(told->message(),
                      std::string("担保品提交 600000 200股\n") + TransferEngine::kReleased);
            tapAlert(0);
        }
        // Settling comes before the count, so that a repeated release would be seen. The total
        // stays at 1 after the second login.
        settle();
        EXPECT_FALSE(pf::AlertView::visibleAlert()) << "told once";
        EXPECT_EQ(requestsOf("103/718").size(), froze ? 1u : 0u) << "login " << login;
    }
    server->registry().on(103, 718, *release);
    // All 1000 shares are free again in every case, whether released or never frozen.
    EXPECT_EQ(ordinaryHolding(), std::make_pair(int64_t{1000}, int64_t{0}));
    EXPECT_EQ(session()->workAwaitingLogin(), 0u);
    // The remaining checks read the release request, which exists only where shares were frozen.
    if (!froze) return;
    ASSERT_EQ(sessionNos->all().size(), 1u);
    EXPECT_FALSE(freshSessionNo.empty());
    EXPECT_EQ(sessionNos->all().front(), freshSessionNo);
    EXPECT_NE(freshSessionNo, endedSessionNo) << "a session of its own";
    // The release covers exactly the 200 frozen shares and carries the order's trading date, not
    // the date of the later login.
    EXPECT_TRUE(carries(requestsOf("103/718").back(), "cancel_amount=200"));
    EXPECT_TRUE(carries(requestsOf("103/718").back(), "occur_date=20261215"));
}

// The generator turns each case's name into the test's suffix; GoogleTest requires these to be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Refusals, CollateralSessionEndedTest,
    ::testing::Values(SessionEndedCase{"AtTheFreeze", true, 103, 711},
                      SessionEndedCase{"AtATransferWithoutAFreeze", false, 112, 712},
                      SessionEndedCase{"AtATransferAfterAFreeze", true, 112, 712}),
    [](const ::testing::TestParamInfo<SessionEndedCase>& info) { return info.param.name; });

}  // namespace
