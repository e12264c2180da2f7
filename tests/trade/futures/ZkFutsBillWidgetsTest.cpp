/*
 * Checks the settlement bill that stands between a futures login and trading, on the trade login
 * page and on the information area's login page. The fixture's helpers bring either page to a
 * filled form or a shown bill; the tests then confirm, cancel or let the simulated counter fail a
 * step. Results are read from three sides: the page's own state, the session's current account,
 * and the log of requests the counter received. Login counts as done only once the session's
 * account is the futures key, so the tests check that it is not set while the bill is open or
 * after a failure.
 */
#include "trade/session/ZkFutsBillWidgets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/ZkNetworkController.h"
#include "platform/ui/Button.h"
#include "platform/ui/testing/ControlsDriver.h"
#include "sim/handlers/counter.h"
#include "support/NetRecorder.h"
#include "trade/futures/FuturesFrameFixture.h"
#include "trade/packets/ZkFuturesPackets.h"
#include "trade/session/ZkInfoLoginPage.h"
#include "widgets/ZkChoiceItem.h"

namespace {

using zkfuturestest::FuturesFrameFixture;
using zkfuturestest::kFuturesKey;

// The counter's bill notice, with its formatting.
constexpr const char* kNotice = "<b>风险提示</b>";

class FutsBillTest : public FuturesFrameFixture {
protected:
    // Gives null when the page or its bill did not appear, so a test asserts on the result before
    // it touches the bill.
    std::shared_ptr<ZkTradeLoginPage> pageWithBill() {
        auto page = logInUpToTheBill(zktradelogintest::kPassword);
        if (!page || !page->billView()) return nullptr;
        return page;
    }
    bool loggedIn() { return session()->currentAccount() == kFuturesKey; }
    // The information area's login page, on its futures trade login, with the form filled.
    std::shared_ptr<ZkInfoLoginPage> filledInfoLoginPage() {
        // The tabindex of 0 is the tab that the information login test expects to be selected once
        // login is done.
        auto page = std::dynamic_pointer_cast<ZkInfoLoginPage>(
            std::static_pointer_cast<pf::View>(ZkInfoLoginPage::createInfoLoginPage(
                pf::Value(pf::Value::Dictionary{{"tabindex", pf::Value(int64_t{0})}}))));
        root->popPage_inRect(page, {300, 100, 480, 520});
        window->layoutIfNeeded();
        driver->runUntilIdle();
        EXPECT_TRUE(pumpUntil([&] { return session()->isSSLConneted(); }));
        // Hands the choice straight to the page's picker callback instead of opening the picker,
        // then runs the driver and lays out, so the form has taken one choice before the next is
        // made.
        auto pick = [&](ZkDataPicker& picker, const char* caption) {
            page->dataPicker_didSelectWithItems(
                picker, {ZkChoiceItem::initWithCaption_value(caption, caption)});
            driver->runUntilIdle();
            window->layoutIfNeeded();
        };
        pick(*page->loginTypePicker(), ZkInfoLoginPage::kTradeLogin);
        pick(*page->tradeTypePicker(), ZkTradeConfigration::kTradeTypeNameFutures);
        EXPECT_EQ(page->tradeType(), ZkTradeConfigration::kTradeTypeFutures);
        fillForm(*page, zkfuturestest::kFuturesAccount, zktradelogintest::kPassword);
        return page;
    }
    // The trade login page, on the futures account, with the form filled.
    std::shared_ptr<ZkTradeLoginPage> filledTradeLoginPage() {
        requestTradePage(ZkTradeConfigration::kMsgLoginAgain, kFuturesKey);
        auto page = shownLoginPage();
        if (page) fillForm(*page, zkfuturestest::kFuturesAccount, zktradelogintest::kPassword);
        return page;
    }
    // The space after the route keeps a longer function number out: "111/1008" does not match a
    // line with "111/10081". Lines keep the log's order, so back() is the latest request.
    std::vector<std::string> linesTo(const std::string& route) {
        std::vector<std::string> out;
        for (const auto& line : requests.all())
            if (line.find(route + " ") != std::string::npos) out.push_back(line);
        return out;
    }
};

TEST_F(FutsBillTest, TheBillShowsTheCountersFormattingInTheLaidOutView) {
    auto page = pageWithBill();
    ASSERT_TRUE(page);
    auto bill = page->billView();
    EXPECT_EQ(bill->frame(), pf::Rect(0, 0, 1024, 748));
    // The web view ends at 49 + 629 = 678, which leaves 11 above the buttons at 689; they end at
    // 729, inside the height of 748.
    EXPECT_EQ(bill->webView()->frame(), pf::Rect(0, 49, 1024, 629));
    EXPECT_EQ(bill->confirmButton()->frame(), pf::Rect(176, 689, 200, 40));
    EXPECT_EQ(bill->cancelButton()->frame(), pf::Rect(668, 689, 200, 40));
    EXPECT_EQ(bill->webView()->url(), ZkFutsBillWidgets::bundleBaseURL());
    window->layoutIfNeeded();
    EXPECT_EQ(driver->findByText(ZkFutsBillWidgets::kTitle).size(), 1u);
    // The bill view is there before its web view has text, so the text is waited for on its own.
    ASSERT_TRUE(pumpUntil([&] { return !bill->webView()->text().empty(); }));
    // The counter's tags are formatting: the page holds them, the text shown does not; its bare
    // "&" and ">=" are text.
    EXPECT_NE(bill->pageText().find(std::string("<nobr>") + kNotice), std::string::npos)
        << bill->pageText();
    EXPECT_NE(bill->pageText().find(" &amp; 风险度 &gt;= 100%"), std::string::npos);
    EXPECT_EQ(bill->webView()->text().find(kNotice), std::string::npos) << bill->webView()->text();
    EXPECT_NE(bill->webView()->text().find("风险提示: 风险度"), std::string::npos);
    EXPECT_NE(bill->webView()->text().find(" & 风险度 >= 100%"), std::string::npos);
    // rfind with position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(bill->pageText().rfind("<html><head><style ></style></head><body><nobr><b>", 0), 0u);
    EXPECT_FALSE(loggedIn()) << "no trading before the bill";
}

TEST_F(FutsBillTest, ConfirmingSendsOneConfirmationAndLogsInOnce) {
    auto page = pageWithBill();
    ASSERT_TRUE(page);
    auto bill = page->billView();
    driver->tap(bill->confirmButton());
    // Disabled buttons stop taps only. The calls below go straight to the page's handlers, so the
    // page itself has to ignore a second confirmation and an exit while the first answer is
    // awaited.
    EXPECT_TRUE(page->billConfirmPending());
    EXPECT_FALSE(bill->confirmButton()->isEnabled());
    EXPECT_FALSE(bill->cancelButton()->isEnabled());
    // Presses and a leave meanwhile do nothing: the view stays for the answer.
    page->onBillConfirm(*bill);
    page->onBillExit(*bill);
    EXPECT_EQ(page->billView(), bill);
    ASSERT_TRUE(pumpUntil([&] { return loggedIn(); }));
    settle();
    // One request for two confirmations shows that the second was dropped and not queued.
    EXPECT_EQ(linesOf("111/1008 "), 1u);
    EXPECT_EQ(page->billView(), nullptr);
    // The test's own pointer keeps the bill alive, so its removal from the view tree can still be
    // checked after the page has let go of it.
    EXPECT_EQ(bill->superview(), nullptr);
    EXPECT_TRUE(frame()) << "the futures frame opens";
}

TEST_F(FutsBillTest, ARefusedConfirmationKeepsTheBillAndTheLoginWaits) {
    auto page = pageWithBill();
    ASSERT_TRUE(page);
    auto bill = page->billView();
    // The count of 1 makes the fault hit one request, so the second confirmation below gets
    // through with no clearing in between.
    server->counters().faults().set(111, 1008, {sim::CounterFault::Kind::CounterError, 1});
    driver->tap(bill->confirmButton());
    ASSERT_TRUE(pumpUntil([] { return pf::AlertView::visibleAlert() != nullptr; }));
    EXPECT_FALSE(pf::alertMessage(*driver).empty());
    pf::pressAlertButton(*driver, 0);
    settle();
    EXPECT_FALSE(loggedIn());
    EXPECT_EQ(page->billView(), bill);
    EXPECT_TRUE(bill->confirmButton()->isEnabled());
    // The pending state has to end with the refusal, or the page would go on ignoring
    // confirmations and the retry below could not log in.
    EXPECT_FALSE(page->billConfirmPending());

    driver->tap(bill->confirmButton());
    ASSERT_TRUE(pumpUntil([&] { return loggedIn(); }));
    EXPECT_EQ(page->billView(), nullptr);
}

TEST_F(FutsBillTest, AFailedBillQueryShowsItsErrorAndNoBill) {
    server->counters().faults().set(111, 1521, {sim::CounterFault::Kind::CounterError, 1});
    // The steps are made by hand because logInUpToTheBill() expects a bill and would record a
    // failure here.
    requestTradePage(ZkTradeConfigration::kMsgLoginAgain, kFuturesKey);
    auto page = shownLoginPage();
    ASSERT_TRUE(page);
    fillForm(*page, zkfuturestest::kFuturesAccount, zktradelogintest::kPassword);
    pressConfirm();
    ASSERT_TRUE(pumpUntil([] { return pf::AlertView::visibleAlert() != nullptr; }));
    EXPECT_FALSE(pf::alertMessage(*driver).empty());
    settle();
    EXPECT_EQ(page->billView(), nullptr);
    EXPECT_FALSE(loggedIn());
}

// Each row is sanitised on its own: its formatting stays, what could run or load goes, and
// nothing of a row ends the row's line or reaches the next.
TEST_F(FutsBillTest, TheBillPageKeepsEachRowsFormattingAndNothingElse) {
    // Row 1 loses onclick, gets its color quoted and its bare "&" escaped. Row 2 loses the script
    // with its content and the image, leaving "y". Row 3 starts with a closing nobr that would end
    // its line early, so that goes, and its open <i> is closed before the line ends. Row 4 keeps
    // its unpaired quotes as text.
    EXPECT_EQ(
        ZkTradeLoginPage::billPageOfRows({"<b>a</b> & <font color=red onclick=x()>c</font>",
                                          "<script>alert(1)</script>y<img src=x onerror=alert(1)>",
                                          "</nobr><i>z", "\"x'"}),
        "<html><head><style ></style></head><body>"
        "<nobr><b>a</b> &amp; <font color=\"red\">c</font></nobr><br></br>"
        "<nobr>y</nobr><br></br>"
        "<nobr><i>z</i></nobr><br></br>"
        "<nobr>\"x'</nobr><br></br></body></html>");
    // No rows give an empty body, without a blank line in it.
    EXPECT_EQ(ZkTradeLoginPage::billPageOfRows({}),
              "<html><head><style ></style></head><body></body></html>");
}

}  // namespace

namespace {

// The information area's login runs the same bill flow and ends on its own tab.
TEST_F(FutsBillTest, TheInformationLoginConfirmsTheBillOnceAndReturnsToItsTab) {
    auto page = filledInfoLoginPage();
    ASSERT_TRUE(page);
    pressConfirm();
    ASSERT_TRUE(pumpUntil([&] { return page->billView() != nullptr; })) << driver->dumpTree();
    auto bill = page->billView();
    driver->tap(bill->confirmButton());
    // Repeats the confirmation past the button while the first is unanswered; the count of 1008
    // requests below must still be one.
    page->onBillConfirm(*bill);
    ASSERT_TRUE(pumpUntil([&] { return loggedIn(); }));
    settle();
    EXPECT_EQ(linesOf("111/1008 "), 1u);
    EXPECT_EQ(page->billView(), nullptr);
    EXPECT_EQ(root->selectedTabTag(), 0);
}

// A futures login that a login page does not take up (its bill left with "取消", or its bill
// refused by the counter) is ended at the counter too: the logout names the account and the
// login's session number, carries no password and is taken, and a later request of that session
// is refused. On both login pages, which share the flow.
TEST_F(FutsBillTest, ALoginNotTakenUpIsLoggedOutAtTheCounter) {
    // The two ways a login is given up: the user cancels the shown bill, or the bill query fails
    // and no bill is shown.
    enum class Leave { Cancel, BillRefused };
    struct Case {
        const char* what;
        bool information;
        Leave leave;
    };
    const Case cases[] = {
        {"trade login, 取消", false, Leave::Cancel},
        {"trade login, bill refused", false, Leave::BillRefused},
        {"information login, 取消", true, Leave::Cancel},
        {"information login, bill refused", true, Leave::BillRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the form is confirmed, since the bill is queried during login. The fault on
        // 1521 leaves the login itself to succeed, so there is a session to end.
        if (c.leave == Leave::BillRefused)
            server->counters().faults().set(111, 1521, {sim::CounterFault::Kind::CounterError, 1});
        std::shared_ptr<ZkTradeLoginPage> page;
        if (c.information)
            page = filledInfoLoginPage();
        else
            page = filledTradeLoginPage();
        ASSERT_TRUE(page);
        // The request log runs on through the four cases, so each counts from where it stands:
        // with 2 logouts logged, the wait below is for the third.
        const size_t logouts = linesTo("111/28019").size();
        pressConfirm();
        if (c.leave == Leave::Cancel) {
            ASSERT_TRUE(pumpUntil([&] { return page->billView() != nullptr; }));
            driver->tap(page->billView()->cancelButton());
        }
        ASSERT_TRUE(pumpUntil([&] { return linesTo("111/28019").size() == logouts + 1; }));
        settle();
        // The alert is looked for after settle(), so the logout's own answer must not have removed
        // it.
        EXPECT_NE(pf::AlertView::visibleAlert(), nullptr) << "the user is told";
        EXPECT_EQ(page->billView(), nullptr);
        EXPECT_FALSE(loggedIn());
        const std::string line = linesTo("111/28019").back();
        EXPECT_NE(line.find("fund_account=" + zkfuturestest::kFuturesAccount), std::string::npos)
            << line;
        EXPECT_NE(line.find("entrust_way=7"), std::string::npos) << line;
        EXPECT_EQ(line.find("password"), std::string::npos) << line;
        EXPECT_NE(line.find("-> rc=0"), std::string::npos) << "the counter takes it: " << line;
        EXPECT_NE(line.find("session_no="), std::string::npos) << line;

        // The connection holds no futures login any more: a request of the account is refused.
        auto query = ZkFutsClientFundQuery::init();
        // The same entrust way and account as in the logout line, so the query is made as the
        // login that was just ended.
        query->setEntrustWay(std::string("7"));
        query->setFundAccount(zkfuturestest::kFuturesAccount);
        query->setMoneyType(std::string("0"));
        const size_t funds = linesTo("111/1508").size();
        auto listener = std::make_shared<zktest::NetRecorder>();
        ASSERT_TRUE(ZkNetworkController::sendRequest_Delegate(
            ZkNetEvent::initWithPacketObject(query.get()), listener));
        ASSERT_TRUE(pumpUntil([&] { return linesTo("111/1508").size() == funds + 1; }));
        // The session error is matched by its code, so a query refused for some other reason does
        // not pass as proof of the logout.
        EXPECT_NE(linesTo("111/1508").back().find("error " + std::to_string(sim::kSessionInvalid)),
                  std::string::npos)
            << linesTo("111/1508").back();

        // Each case must start clean: a fault left over would fail the next bill query, an open
        // alert would satisfy the next check that the user is told, and the information page is a
        // popup that has to be dismissed.
        server->counters().faults().clearAll();
        pf::AlertView::discardAllForTesting();
        root->dismissPopViews();
        session()->logoutALLAccountNoBackToHome();
        settle();
    }
}

}  // namespace
