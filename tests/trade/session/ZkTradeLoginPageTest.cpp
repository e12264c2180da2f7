/*
 * Runs the login page against a simulated trade server, from opening the page to the session that
 * results. A test opens the page by the trade tab or a routing message, fills the form, presses
 * the confirm button and pumps the event loop until the expected state appears. Faults and special
 * handlers on the server hold back, refuse or drop answers, and the recorded request lines show
 * what was really sent. The server's handlers and faults have to be in place before the step that
 * triggers the request they are meant for. Virtual time is advanced by the test driver, so the
 * timeouts are checked without real waiting.
 */
#include "trade/session/ZkTradeLoginPage.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "frame/ZkAppDelegate.h"
#include "platform/base/Files.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Switch.h"
#include "sim/handlers/counter.h"
#include "sim/server/Faults.h"
#include "trade/session/TradeLoginFixture.h"
#include "widgets/ZkChoiceItem.h"

namespace {

using zktradelogintest::kPassword;
using zktradelogintest::TradeLoginFixture;

// Kept as std::string so that adding "-" and an account number gives the key under which the
// session files a login, such as kStock + "-310001001".
const std::string kStock = ZkTradeConfigration::kTradeTypeNameStock;
const std::string kFutures = ZkTradeConfigration::kTradeTypeNameFutures;
const std::string kMargin = ZkTradeConfigration::kTradeTypeNameMargin;

class TradeLoginCountersTest : public TradeLoginFixture {};

// The plain path: tab, form, login, session. The password moves from the form into the session's
// user model, so at the end the model holds it and the field is empty.
TEST_F(TradeLoginCountersTest, TheTradeTabOpensTheLoginAndASecuritiesLoginFillsTheSession) {
    tapTradeTab();
    auto page = shownLoginPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->tradeTypeLabel()->text(), kStock);
    fillForm(*page, "310001001", kPassword);
    pressConfirm();
    ASSERT_TRUE(pumpUntil([&] { return ZkTradeConfigration::loginstatus(); }))
        << driver->dumpTree();
    auto model = session()->usermodels();
    ASSERT_TRUE(model);
    EXPECT_EQ(session()->currentAccount(), kStock + "-310001001");
    EXPECT_EQ(model->account(), "310001001");
    EXPECT_EQ(model->clientID(), "10001");
    EXPECT_EQ(model->branchNo(), "1001");
    EXPECT_TRUE(model->sessionNo() && !model->sessionNo()->empty());
    EXPECT_EQ(model->password(), kPassword);
    // loginstatus turns true before the shareholder accounts are known. They come with a later
    // answer, so the test waits for them before it reads the models.
    EXPECT_TRUE(pumpUntil([&] { return model->allStockAccountReq(); }));
    EXPECT_FALSE(model->allStockAccountModels().empty());
    EXPECT_TRUE(model->stockAccountWithExchangeType(std::string("1")).has_value());
    EXPECT_EQ(page->passwordField()->text(), "") << "the typed password is wiped";
    EXPECT_EQ(root->selectedTabTag(), 2);
}

// The counter takes a credit account's ordinary login as the margin login it is (asset type "1")
// and holds its session on the margin counter: the shareholder accounts come from there, and the
// login stays.
TEST_F(TradeLoginCountersTest, AnOrdinaryLoginOfACreditAccountGoesOnAsTheMarginLoginItBecame) {
    tapTradeTab();
    auto page = shownLoginPage();
    ASSERT_TRUE(page);
    ASSERT_EQ(page->tradeTypeLabel()->text(), kStock);
    fillForm(*page, "310001002", kPassword);
    pressConfirm();
    ASSERT_TRUE(pumpUntil([&] { return ZkTradeConfigration::loginstatus(); }));
    const std::string key = kMargin + "-310001002";
    EXPECT_EQ(session()->currentAccount(), key);
    EXPECT_EQ(session()->currentTradeType(), ZkTradeConfigration::kTradeTypeMargin);
    // The account is filed under the margin key and nothing is left in the securities list,
    // although the form was sent as an ordinary login.
    EXPECT_EQ(session()->loginedMarginAccountArray(), std::vector<std::string>{key});
    EXPECT_TRUE(session()->loginedStockAccountArray().empty());
    auto model = session()->usermodels();
    ASSERT_TRUE(model);
    EXPECT_TRUE(pumpUntil([&] { return model->allStockAccountReq(); }));
    EXPECT_FALSE(model->allStockAccountModels().empty());
    // Gives late answers time to arrive. A follow-up request refused by a counter that does not
    // hold the session would log the account out only now.
    settle(1);
    EXPECT_TRUE(ZkTradeConfigration::loginstatus()) << "the session stays";
    EXPECT_TRUE(session()->accountLoginStatus(key));
    EXPECT_EQ(root->selectedTabTag(), 2);
}

// A session the counter no longer takes logs out and opens the login again with the trade type
// and no account: the field is left for the user to fill, never showing the routing's "null".
TEST_F(TradeLoginCountersTest, ASessionGoneInvalidReopensTheLoginWithAnEmptyAccountField) {
    logInThroughTheForm(kStock, "310001001", true);
    ASSERT_TRUE(ZkTradeConfigration::loginstatus());
    // Set after the login has gone through, so that it hits the shareholder account request sent
    // on the next line.
    server->counters().faults().set(sim::kStockCounter, 407,
                                    sim::CounterFault{sim::CounterFault::Kind::SessionInvalid, 1});
    session()->sendStockAccountRequest();
    ASSERT_TRUE(pumpUntil([] { return !ZkTradeConfigration::loginstatus(); }));
    auto page = shownLoginPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->tradeTypeLabel()->text(), kStock);
    EXPECT_EQ(page->tradeType(), ZkTradeConfigration::kTradeTypeStock);
    EXPECT_EQ(page->accountField()->text(), "");
    EXPECT_TRUE(driver->findByText("null").empty()) << driver->dumpTree();
}

// Two routing messages in a row: the first asks for a trade page with no account and brings up the
// login, the second names a margin key and the form takes over its trade type and account.
TEST_F(TradeLoginCountersTest, AMarginLoginFromATradePageRequestOpensTheMarginSession) {
    requestTradePage(ZkTradeConfigration::kMsgOpenTradePage, "");
    ASSERT_TRUE(loginPage()) << "a trade page asked for while logged out pops up the login";
    requestTradePage(ZkTradeConfigration::kMsgLoginAgain, kMargin + "-310001002");
    auto page = shownLoginPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->tradeTypeLabel()->text(), kMargin);
    EXPECT_EQ(page->accountField()->text(), "310001002");
    fillForm(*page, "310001002", kPassword);
    pressConfirm();
    ASSERT_TRUE(pumpUntil([&] { return ZkTradeConfigration::loginstatus(); }));
    EXPECT_EQ(session()->currentAccount(), kMargin + "-310001002");
    EXPECT_EQ(session()->currentTradeType(), ZkTradeConfigration::kTradeTypeMargin);
    auto model = session()->usermodels();
    EXPECT_TRUE(pumpUntil([&] { return model->allStockAccountReq(); }));
    EXPECT_FALSE(model->allStockAccountModels().empty());
    EXPECT_EQ(session()->loginedMarginAccountArray().size(), 1u);
}

// A futures login has a step between the counter's acceptance and the session: the settlement bill
// is fetched and shown, and loginstatus stays false until the user confirms it. Confirming makes
// the account current and removes the bill view.
TEST_F(TradeLoginCountersTest, AFuturesLoginAsksForTheBillAndConfirmingItLogsIn) {
    requestTradePage(ZkTradeConfigration::kMsgSwitchAccount, kFutures + "-310001003");
    auto page = shownLoginPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->tradeType(), ZkTradeConfigration::kTradeTypeFutures);
    fillForm(*page, "310001003", kPassword);
    pressConfirm();
    ASSERT_TRUE(pumpUntil([&] { return page->billView() != nullptr; })) << driver->dumpTree();
    EXPECT_FALSE(ZkTradeConfigration::loginstatus()) << "no trading before the bill";
    auto bill = page->billView();
    EXPECT_NE(bill->pageText().find("<nobr><b><font size=\"4\">模拟期货结算单"), std::string::npos);
    driver->tap(driver->theByText(ZkFutsBillWidgets::kConfirm));
    ASSERT_TRUE(pumpUntil([&] { return ZkTradeConfigration::loginstatus(); }));
    EXPECT_EQ(session()->currentAccount(), kFutures + "-310001003");
    EXPECT_EQ(session()->usermodels()->password(), kPassword);
    EXPECT_EQ(page->billView(), nullptr);
}

// The counter's bill flag is read by its leading integer, an empty one as 0. Without a flag, or
// with one the client does not know, no bill is asked, the counter's session is closed and the
// form keeps what was typed; a bill asked and left closes it too.
TEST_F(TradeLoginCountersTest, TheFuturesBillFlagIsReadByItsLeadingInteger) {
    // What the client does with the flag: open the session at once, fetch the bill first, or leave
    // the user on the form.
    enum class Then { LogsIn, AsksTheBill, Stays };
    struct Case {
        // No value stands for a missing flag and is written to the counter's state as JSON null,
        // which is a different case from the empty text that reads as 0.
        std::optional<std::string> flag;
        Then then;
    };
    // "0x" reads as 0 and "1 " as 1, because reading stops at the first character that is not part
    // of the number. "10" reads as ten and not as a leading 1, so it is an unknown flag and the
    // form stays.
    const Case cases[] = {
        {"0", Then::LogsIn},       {"", Then::LogsIn},          {"00", Then::LogsIn},
        {"0x", Then::LogsIn},      {"1", Then::AsksTheBill},    {"01", Then::AsksTheBill},
        {"1 ", Then::AsksTheBill}, {"2", Then::Stays},          {"-1", Then::Stays},
        {"10", Then::Stays},       {std::nullopt, Then::Stays},
    };
    const std::string account = "310001003";
    for (const auto& c : cases) {
        SCOPED_TRACE("flag " + (c.flag ? "\"" + *c.flag + "\"" : std::string("missing")));
        {
            // The counter's state is shared with the running server, so it is changed under the
            // server's mutex. The inner block releases the lock before the login is sent.
            std::lock_guard lock(server->counters().mutex());
            auto& extra = server->counters().state().byFundAccount(account).second->extra;
            extra["login_tabconfirm_flag"] =
                c.flag ? nlohmann::json(*c.flag) : nlohmann::json(nullptr);
        }
        requestTradePage(ZkTradeConfigration::kMsgLoginAgain, kFutures + "-" + account);
        auto page = shownLoginPage();
        ASSERT_TRUE(page);
        fillForm(*page, account, kPassword);
        // The request log grows over all rounds. Remembering its length here lets the loops below
        // look at this round's requests alone.
        const size_t before = requests.all().size();
        pressConfirm();
        ASSERT_TRUE(pumpUntil([&] {
            // Waits until the login request itself has been sent. The slash before the number and
            // the space after it keep longer numbers from matching.
            for (size_t i = before; i < requests.all().size(); ++i)
                if (requests.all()[i].find("/28017 ") != std::string::npos) return true;
            return false;
        }));
        // Lets the login answer be handled and its follow-up requests go out; otherwise a count of
        // zero bill queries could just mean that it was taken too early.
        settle();
        size_t billQueries = 0;
        const auto lines = requests.all();
        for (size_t i = before; i < lines.size(); ++i)
            if (lines[i].find("/1521 ") != std::string::npos) ++billQueries;
        EXPECT_EQ(session()->accountLoginStatus(kFutures + "-" + account), c.then == Then::LogsIn);
        EXPECT_EQ(billQueries, c.then == Then::AsksTheBill ? 1u : 0u);
        // Cancelling comes before the logouts are counted, because an asked bill closes the
        // counter's session only when the user leaves it. Counted earlier, this case would show 0
        // logouts instead of 1.
        if (c.then == Then::AsksTheBill) {
            ASSERT_TRUE(pumpUntil([&] { return page->billView() != nullptr; }));
            driver->tap(driver->theByText(ZkFutsBillWidgets::kCancel));
            settle();
        }
        size_t logouts = 0;
        for (size_t i = before; i < requests.all().size(); ++i)
            if (requests.all()[i].find("/28019 ") != std::string::npos) ++logouts;
        EXPECT_EQ(logouts, c.then == Then::LogsIn ? 0u : 1u);
        // An unknown or missing flag ends quietly: no alert appears, and both the account and the
        // password remain in the form, unlike after a successful login.
        if (c.then == Then::Stays) {
            EXPECT_TRUE(driver->findByClass("AlertView").empty()) << pf::alertMessage(*driver);
            EXPECT_EQ(page->accountField()->text(), account);
            EXPECT_EQ(page->passwordField()->text(), kPassword);
        }
        // A cancelled bill leaves an alert and a successful round leaves a session. Both are
        // cleared so that the next flag starts logged out with an empty screen.
        pf::AlertView::discardAllForTesting();
        session()->logoutALLAccountNoBackToHome();
        settle();
    }
}

// Leaving the bill counts as ending the login: the bill view goes away, no session opens and the
// user is told by an alert.
TEST_F(TradeLoginCountersTest, DecliningTheFuturesBillEndsTheLogin) {
    requestTradePage(ZkTradeConfigration::kMsgLoginAgain, kFutures + "-310001003");
    auto page = shownLoginPage();
    ASSERT_TRUE(page);
    fillForm(*page, "310001003", kPassword);
    pressConfirm();
    ASSERT_TRUE(pumpUntil([&] { return page->billView() != nullptr; }));
    driver->tap(driver->theByText(ZkFutsBillWidgets::kCancel));
    settle();
    EXPECT_FALSE(ZkTradeConfigration::loginstatus());
    EXPECT_EQ(page->billView(), nullptr);
    EXPECT_EQ(pf::alertMessage(*driver), ZkTradeLoginPage::kBillDeclined);
}

// The alert carries the counter's own text. The password field is wiped by a successful login
// only, so after a refusal the user can correct what was typed.
TEST_F(TradeLoginCountersTest, AWrongPasswordShowsTheCountersTextAndKeepsTheForm) {
    tapTradeTab();
    auto page = shownLoginPage();
    ASSERT_TRUE(page);
    fillForm(*page, "310001001", "000000");
    pressConfirm();
    ASSERT_TRUE(pumpUntil([&] { return !driver->findByClass("AlertView").empty(); }));
    EXPECT_EQ(pf::alertMessage(*driver), "账号或密码错误");
    EXPECT_FALSE(ZkTradeConfigration::loginstatus());
    EXPECT_EQ(page->accountField()->text(), "310001001");
    EXPECT_EQ(page->passwordField()->text(), "000000") << "a refused login keeps the form";
}

TEST_F(TradeLoginCountersTest, ASilentAuthenticationEndsAfterSixSecondsAndTheFormStaysUsable) {
    // Installed before the tab is tapped, because showing the page already starts the
    // authentication.
    server->registry().onAnySubSystem(32, [](const sim::Request&) { return sim::Answer::none(); });
    tapTradeTab();
    auto page = loginPage();
    ASSERT_TRUE(page);
    settle();
    // Stops half a second before the limit, where no alert may be up yet. The further second then
    // goes half a second past it.
    advanceAnswered(*driver, ZkTradeLoginPage::kAuthenticationWait - 0.5);
    settle();
    EXPECT_TRUE(driver->findByClass("AlertView").empty()) << "nothing before the limit";
    driver->advance(1);
    ASSERT_TRUE(pumpUntil([&] { return !driver->findByClass("AlertView").empty(); }));
    EXPECT_EQ(pf::alertMessage(*driver), ZkTradeLoginPage::kAuthenticationFailed);
    EXPECT_FALSE(session()->isSSLConneted());
    EXPECT_FALSE(ZkTradeConfigration::loginstatus());
    // Closes the first alert; left open, it would satisfy the wait for the second one below at
    // once.
    pf::pressAlertButton(*driver, 0);
    settle();

    // The form still works: the next login connects and waits again, and the counter is never
    // asked while the client is not authenticated.
    fillForm(*page, "310001001", kPassword);
    pressConfirm();
    settle();
    advanceAnswered(*driver, ZkTradeLoginPage::kAuthenticationWait + 0.5);
    ASSERT_TRUE(pumpUntil([&] { return !driver->findByClass("AlertView").empty(); }));
    EXPECT_EQ(pf::alertMessage(*driver), ZkTradeLoginPage::kAuthenticationFailed);
    EXPECT_FALSE(ZkTradeConfigration::loginstatus());
    EXPECT_EQ(page->accountField()->text(), "310001001");
    // 103/200 is the login request. Its absence from the whole log shows that neither round sent
    // account and password without an authenticated connection.
    for (const auto& line : requests.all())
        EXPECT_EQ(line.find("103/200"), std::string::npos) << line;
}

// "确定" pressed while the authentication that the page's display started has not been answered:
// the counters' simulator keeps that answer until the test lets it go.
class TradeLoginAuthenticationTest : public TradeLoginFixture {
protected:
    // The requests of the route that reached the trade servers.
    size_t tlsRequests(const std::string& route) {
        size_t count = 0;
        for (const auto& line : requests.all()) {
            if (line.rfind("tls#", 0) == 0 && line.find(" " + route + " ") != std::string::npos)
                ++count;
        }
        return count;
    }
    // Alerts on screen and waiting to be.
    static size_t alerts() {
        return (pf::AlertView::visibleAlert() ? 1 : 0) + pf::AlertView::queuedCount();
    }
    // The page up from the trade tab, its authentication out, the form filled in and "确定"
    // pressed twice, all before the authentication's answer.
    std::shared_ptr<ZkTradeLoginPage> pressedDuringTheAuthentication() {
        // Holds one answer only, and has to be set before the tab starts the authentication.
        server->faults().set(0, 32, sim::Fault::hold().once());
        tapTradeTab();
        auto page = loginPage();
        if (!page) return nullptr;
        // Waits until the request has reached the server, so that both presses fall while the
        // authentication is really under way.
        EXPECT_TRUE(pumpUntil([&] { return tlsRequests("0/32") == 1; }));
        fillForm(*page, "310001001", kPassword);
        pressConfirm();
        pressConfirm();
        settle();
        return page;
    }
};

// A press during the authentication is remembered and not lost or repeated: no login goes out
// while the answer is held, and exactly one goes out after the release even though the button was
// pressed twice.
TEST_F(TradeLoginAuthenticationTest, ALoginPressedBeforeTheAnswerGoesOnceTheAuthenticationPasses) {
    ASSERT_TRUE(pressedDuringTheAuthentication());
    EXPECT_EQ(tlsRequests("103/200"), 0u) << "the login waits for the authentication";
    server->releaseHeld();
    ASSERT_TRUE(pumpUntil([] { return ZkTradeConfigration::loginstatus(); })) << driver->dumpTree();
    // Past the authentication's limit, the logged-in connection stays.
    advanceAnswered(*driver, ZkTradeLoginPage::kAuthenticationWait + 1);
    settle();
    EXPECT_EQ(alerts(), 0u) << driver->dumpTree();
    EXPECT_EQ(tlsRequests("0/32"), 1u);
    EXPECT_EQ(tlsRequests("103/200"), 1u) << "pressed twice, sent once";
    EXPECT_TRUE(ZkNetworkController::isSSLNetWorkAvailableLocal());
    EXPECT_TRUE(session()->isSSLConneted());
    EXPECT_TRUE(ZkTradeConfigration::loginstatus());
    EXPECT_EQ(root->selectedTabTag(), 2);
}

// The counter's answer to the login is kept while the user turns the form to a margin login of
// another account with another password: the answer is still the securities login that was sent.
TEST_F(TradeLoginAuthenticationTest, TheLoginAnswerIsReadAgainstTheFormThatWasSent) {
    tapTradeTab();
    auto page = shownLoginPage();
    ASSERT_TRUE(page);
    // Holds the answer to the login and not the authentication, so the request has already left
    // with the first form's values when the form is changed.
    server->faults().set(103, 200, sim::Fault::hold().once());
    fillForm(*page, "310001001", kPassword);
    pressConfirm();
    ASSERT_TRUE(pumpUntil([&] { return tlsRequests("103/200") == 1; }));
    // Calls the picker's callback directly with the margin choice, in place of working the picker
    // on screen.
    page->dataPicker_didSelectWithItems(*page->tradeTypePicker(),
                                        {ZkChoiceItem::initWithCaption_value(kMargin, kMargin)});
    ASSERT_EQ(page->tradeType(), ZkTradeConfigration::kTradeTypeMargin);
    fillForm(*page, "310001002", "000000");
    settle();
    // Confirms that the answer is still held. If the login had gone through already, the change of
    // the form would have come too late to prove anything.
    ASSERT_FALSE(ZkTradeConfigration::loginstatus());

    server->releaseHeld();
    ASSERT_TRUE(pumpUntil([] { return ZkTradeConfigration::loginstatus(); })) << driver->dumpTree();
    const std::string key = kStock + "-310001001";
    EXPECT_EQ(session()->currentAccount(), key);
    EXPECT_EQ(session()->currentTradeType(), ZkTradeConfigration::kTradeTypeStock);
    EXPECT_EQ(session()->loginedStockAccountArray(), std::vector<std::string>{key});
    auto model = session()->usermodels();
    ASSERT_TRUE(model);
    EXPECT_EQ(model->account(), "310001001");
    EXPECT_EQ(model->password(), kPassword) << "the password sent, not the one typed since";
    EXPECT_TRUE(pumpUntil([&] { return model->allStockAccountReq(); }));
    // The follow-up request for the shareholder accounts goes the same way as the login that was
    // sent, on 103, and none goes to 112, although the form shows margin by now.
    EXPECT_GE(tlsRequests("103/407"), 1u);
    EXPECT_EQ(tlsRequests("112/407"), 0u);
}

// One way for the authentication to fail: the server's answer and the alert text the user should
// see for it.
struct FailedAuthentication {
    const char* name;
    sim::Answer answer;
    std::string alert;
};

// GoogleTest finds this by the argument's type and uses it to show the parameter in messages. It
// has to stay in the type's own namespace; without it the raw bytes would be printed.
void PrintTo(const FailedAuthentication& k, std::ostream* os) {
    *os << k.name;
}

// Takes the request and alert helpers from the authentication tests and adds the parameter, so
// both failures run through the same steps.
class TradeLoginFailedAuthenticationTest
    : public TradeLoginAuthenticationTest,
      public ::testing::WithParamInterface<FailedAuthentication> {};

// Both kinds of failure have to end alike: one alert, no login sent although the button was
// pressed twice, the connection given up and the form kept.
TEST_P(TradeLoginFailedAuthenticationTest, OneAlertAndNoLogin) {
    const FailedAuthentication& k = GetParam();
    // Registered before the page opens, as its display sends the request. The lambda holds its own
    // copy of the answer.
    server->registry().onAnySubSystem(32,
                                      [answer = k.answer](const sim::Request&) { return answer; });
    auto page = pressedDuringTheAuthentication();
    ASSERT_TRUE(page);
    server->releaseHeld();
    // Moves past the time limit, which is what ends the case without an answer. In the refused
    // case the released answer brings its own text.
    advanceAnswered(*driver, ZkTradeLoginPage::kAuthenticationWait + 1);
    ASSERT_TRUE(pumpUntil([] { return alerts() > 0; }));
    // A second full wait, to show that the failure is reported once: a timer left running after a
    // refusal would add its alert here.
    advanceAnswered(*driver, ZkTradeLoginPage::kAuthenticationWait + 1);
    settle();
    EXPECT_EQ(alerts(), 1u);
    EXPECT_EQ(pf::alertMessage(*driver), k.alert);
    EXPECT_EQ(tlsRequests("0/32"), 1u);
    EXPECT_EQ(tlsRequests("103/200"), 0u) << "no login on a connection not taken";
    EXPECT_FALSE(session()->isSSLConneted());
    // The connection is closed a little after the session has given it up, so this is waited for
    // and not checked at once.
    EXPECT_TRUE(pumpUntil([] { return !ZkNetworkController::isSSLNetWorkAvailableLocal(); }));
    EXPECT_FALSE(ZkTradeConfigration::loginstatus());
    EXPECT_EQ(page->accountField()->text(), "310001001") << "the form stays for the next try";
}

// An unanswered request ends with the page's own text, a refused one with the text the server put
// in its error envelope.
INSTANTIATE_TEST_SUITE_P(
    Answers, TradeLoginFailedAuthenticationTest,
    ::testing::Values(FailedAuthentication{"Unanswered", sim::Answer::none(),
                                           ZkTradeLoginPage::kAuthenticationFailed},
                      FailedAuthentication{"Refused", sim::Answer::envelopeError(1, "终端未获认证"),
                                           "终端未获认证"}),
    [](const ::testing::TestParamInfo<FailedAuthentication>& info) {
        // Becomes part of the test's name, so the names in the list must be unique and made of
        // letters, digits or underscores.
        return std::string(info.param.name);
    });

// Tests that go on after the login: switching, logging out, the idle limit, saved settings and
// further requests in the session.
class TradeLoginSessionTest : public TradeLoginFixture {
protected:
    // Logs in one account through the form the routing pops up.
    void logInThroughTheForm(const std::string& key, const std::string& account,
                             bool remember = false) {
        requestTradePage(ZkTradeConfigration::kMsgLoginAgain, key);
        auto page = shownLoginPage();
        ASSERT_TRUE(page);
        // A tap flips the switch, so it is tapped only when its state differs from the wanted one;
        // a saved setting may have turned it on already.
        if (remember != page->switchCtl()->isOn()) driver->tap(page->switchCtl());
        fillForm(*page, account, kPassword);
        pressConfirm();
        // Waits for this key to become current. loginstatus would not do, because it is already
        // true when a second account logs in.
        ASSERT_TRUE(pumpUntil([&] { return session()->currentAccount() == key; }));
        // The login's own shareholder request is finished before the helper returns, so tests
        // start with that answer in. A failed ASSERT leaves this helper but not the test that
        // called it.
        ASSERT_TRUE(pumpUntil([&] { return session()->usermodels()->allStockAccountReq(); }));
    }
};

// The logins are kept in the order they were made, and the latest is current. Switching back to
// one that is still logged in needs no form.
TEST_F(TradeLoginSessionTest, TwoSecuritiesAccountsAreSwitchedAndLoggedOutOneByOne) {
    const std::string first = kStock + "-310001001";
    const std::string second = kStock + "-310003001";
    logInThroughTheForm(first, "310001001");
    logInThroughTheForm(second, "310003001");
    EXPECT_EQ(session()->loginedStockAccountArray(), (std::vector<std::string>{first, second}));
    EXPECT_EQ(session()->usermodels()->account(), "310003001");

    requestTradePage(ZkTradeConfigration::kMsgSwitchAccount, first);
    EXPECT_EQ(session()->currentAccount(), first);
    EXPECT_EQ(session()->usermodels()->clientID(), "10001");

    // Logs out the current account only. The first call ends 310001001 and the session falls back
    // to 310003001; the second finds no other account, ends the trade session and returns to tab
    // 0.
    ZkTradeConfigration::tradeLogout();
    EXPECT_EQ(session()->currentAccount(), second) << "the other securities account is current";
    EXPECT_TRUE(ZkTradeConfigration::loginstatus());
    EXPECT_FALSE(session()->accountLoginStatus(first));
    ZkTradeConfigration::tradeLogout();
    EXPECT_FALSE(ZkTradeConfigration::loginstatus());
    EXPECT_EQ(root->selectedTabTag(), 0);
}

TEST_F(TradeLoginSessionTest, TheIdleLimitLogsOutAndTheStatusTimerThenDropsTheTlsConnection) {
    // The idle limit in seconds. An absence of 299 keeps the session below, one of 300 already
    // ends it.
    ZkConfigration::writeRtMemoryWithKey_WithValue("trade_timeinterval", pf::Value("300"));
    logInThroughTheForm(kStock + "-310001001", "310001001");
    ASSERT_TRUE(ZkNetworkController::isSSLNetWorkAvailableLocal());
    // The test calls the application's callbacks itself. The time between resigning and becoming
    // active again is the idle time that is measured, and the check is made on return.
    auto delegate = std::make_shared<ZkAppDelegate>();
    delegate->applicationWillResignActive(pf::Application::shared());
    advanceAnswered(*driver, 299);
    delegate->applicationDidBecomeActive(pf::Application::shared());
    EXPECT_TRUE(ZkTradeConfigration::loginstatus()) << "within the limit";
    delegate->applicationWillResignActive(pf::Application::shared());
    advanceAnswered(*driver, 300);
    delegate->applicationDidBecomeActive(pf::Application::shared());
    driver->runUntilIdle();
    EXPECT_FALSE(ZkTradeConfigration::loginstatus());
    EXPECT_EQ(pf::alertMessage(*driver), ZkTradeConfigration::kExpiredText);
    // Closes the expiry alert before the second half logs in again through the form.
    pf::pressAlertButton(*driver, 0);

    // A logout that leaves nobody logged in keeps the connection until the status timer's turn.
    logInThroughTheForm(kStock + "-310001001", "310001001");
    ZkTradeConfigration::tradeLogout();
    // The logout does not close the connection itself but leaves it to this timer. One second
    // before its interval is over the connection is still there, and one second after it is gone.
    ASSERT_TRUE(session()->isSSLStatusTimerRunning());
    EXPECT_TRUE(session()->isSSLConneted());
    advanceAnswered(*driver, ZkTradeConfigration::kSSLStatusInterval - 1);
    EXPECT_TRUE(session()->isSSLConneted());
    advanceAnswered(*driver, 2);
    EXPECT_FALSE(session()->isSSLConneted());
    EXPECT_TRUE(pumpUntil([] { return !ZkNetworkController::isSSLNetWorkAvailableLocal(); }));
}

// With the remember switch on, the login writes the form's choices into the settings, where the
// next page finds them. The password is not among them and stays in the session's user model.
TEST_F(TradeLoginSessionTest, TheSettingsOfARememberedLoginHoldTheFormAndNoSecret) {
    logInThroughTheForm(kStock + "-310001001", "310001001", true);
    auto page = loginPage();
    const auto read = [](const char* key) {
        return ZkConfigration::readConfigTextWithKey(key).value_or("<none>");
    };
    EXPECT_EQ(read("remember_account"), "1");
    EXPECT_EQ(read("trade_select_type"), kStock);
    EXPECT_EQ(read("account_type"), "资金账号");
    EXPECT_EQ(read("account_select"), "310001001");
    EXPECT_EQ(read("trade_account_secu"), kStock + "-310001001");
    EXPECT_EQ(read("trade_select_safety"), "1");
    // The settings are held in memory, so they are written out first; the checks below search the
    // text of the file itself.
    ASSERT_TRUE(ZkConfigration::sharedManager()->saveFileDic());
    auto bytes = pf::files::readText(ZkConfigration::sharedManager()->settingsFilePath());
    ASSERT_TRUE(bytes);
    // Finding the account proves that the saved file is the right one and up to date, which gives
    // weight to not finding the password in it.
    EXPECT_NE(bytes->find("310001001"), std::string::npos) << "the saved account is there";
    EXPECT_EQ(bytes->find(kPassword), std::string::npos) << "no password in the settings file";
    EXPECT_EQ(session()->usermodels()->password(), kPassword) << "kept in memory only";
}

// Guards against an answer to one request being taken as the end of everything the session is
// waiting for. If it were, the risk level asked for second would never arrive.
TEST_F(TradeLoginSessionTest, AnswersToOneSessionRequestLeaveItsOtherRequestsPending) {
    logInThroughTheForm(kStock + "-310001001", "310001001");
    auto model = session()->usermodels();
    model->clearStockAccouts();
    // Emptied so that a value seen later must come from the new request and not from an earlier
    // answer.
    model->setCorpRiskLevel(std::nullopt);
    // Two requests at once: the shareholder accounts, then the risk level.
    session()->sendStockAccountRequest();
    session()->updateCorpRiskInfo();
    ASSERT_TRUE(pumpUntil([&] { return model->allStockAccountReq(); }));
    EXPECT_TRUE(pumpUntil([&] { return model->corpRiskLevel().has_value(); }))
        << "the risk level still arrives after the shareholder accounts";
    EXPECT_EQ(model->corpRiskLevel(), "3");
}

}  // namespace
