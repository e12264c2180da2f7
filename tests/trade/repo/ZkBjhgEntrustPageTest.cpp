// The quoted repurchase order page against the simulator: the products, the renewal and end date
// each product allows, and the order, whose answer alone says whether it was accepted.
#include <gtest/gtest.h>

#include "net/ZkNetworkController.h"
#include "sim/server/Faults.h"
#include "support/GridHeaders.h"
#include "trade/cash/CashPageFixture.h"
#include "trade/frame/OrderOutcomeAlert.h"
#include "trade/frame/ZkOrderOutcome.h"
#include "trade/repo/OrderEndRows.h"
#include "trade/repo/ZkBjhgEntrustPage.h"

namespace {

// Adds to the cash page fixture what these tests share: loaded shareholder accounts, a page ready
// to take an order, and a purchase entered through the page's own field and button.
class ZkBjhgEntrustPageTest : public zkcashtest::CashPageFixture {
protected:
    void SetUp() override {
        CashPageFixture::SetUp();
        // A fatal assertion inside the base SetUp only returns from that function, so its failure
        // has to be looked for here before anything is built on it.
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(loadShareholders());
    }
    // Hands back a page that has its three products and a balance. The wait is checked with
    // EXPECT_TRUE because gtest's ASSERT macros need a function returning void; a page that did
    // not load is therefore still returned, with the failure recorded.
    std::shared_ptr<ZkBjhgEntrustPage> readyPage() {
        auto page = ZkBjhgEntrustPage::createPage(pf::Value());
        display(page);
        EXPECT_TRUE(pumpUntil([&] {
            return page->codeArray().size() == 3 && !page->balanceValue()->text().empty();
        }));
        return page;
    }
    // Ends at the press: the confirmation, or whatever the page raises instead, is left for the
    // test to answer. The field is emptied first because a refused order leaves its amount there,
    // and the new one must stand alone.
    void buy(ZkBjhgEntrustPage& page, const std::string& amount) {
        page.entryField()->setText("");
        typeKeys(page.entryField(), amount);
        tap(page.buyButton());
    }
};

TEST_F(ZkBjhgEntrustPageTest, AProductWithRenewalAndAnEndDateIsBoughtWithThePickedDate) {
    // Recording starts before the page exists, so requestsOf can later return each order sent. The
    // simulator still handles the request, which is why a contract can be checked afterwards.
    recordAndPass(103, 7702);
    auto page = readyPage();
    ASSERT_TRUE(page->codeModel());
    // The products' grid shows titles, never the counter's column names.
    driver->runUntilIdle();
    const auto headers = zktest::gridHeaderTexts(*page->grid());
    // Looked at before the column names, since an empty list of headers would hold no bare name
    // either and would prove nothing.
    EXPECT_FALSE(headers.empty());
    EXPECT_EQ(zktest::bareColumnNames(headers), "");
    EXPECT_EQ(page->codeModel()->code(), "207001");
    EXPECT_EQ(page->productLines()[2]->text(), "3.50%");
    EXPECT_EQ(page->unitValue()->text(), "1000.00元");
    EXPECT_FALSE(page->accountField()->text().empty());
    EXPECT_FALSE(page->renewalSwitch()->isHidden());
    EXPECT_TRUE(page->renewalSwitch()->isOn());
    ASSERT_TRUE(page->showEndDate());
    // The date is picked before the press, because the order carries what the form held when its
    // confirmation was shown.
    ASSERT_TRUE(page->endDateField()->setDate("20270630"));
    buy(*page, "2000");
    const std::string confirm = confirmAlert();
    // The confirmation separates its lines with \r, so finding two lines joined by it also pins
    // their order.
    EXPECT_NE(confirm.find("品种代码:207001\r品种名称:报价回购7天"), std::string::npos) << confirm;
    EXPECT_NE(confirm.find("是否续约:是\r回购金额:2000"), std::string::npos) << confirm;
    const std::string accepted = takeAlert();
    // The contract in the simulator is the proof that the order was taken. The assertion also
    // guards the index below, and prints the page's answer when there is no contract.
    ASSERT_EQ(repoContracts().size(), 1u) << accepted;
    EXPECT_EQ(accepted,
              "委托请求已提交, 委托编号:" + repoContracts()[0]["entrust_no"].get<std::string>());
    EXPECT_EQ(repoContracts()[0]["end_date"], "20270630");
    EXPECT_EQ(repoContracts()[0]["postpone_flag"], "1");
    // The page shows the rate as a percentage and the order sends it as a fraction with four
    // decimals: 3.50% is 3.50 / 100, sent as 0.0350.
    EXPECT_EQ(zkbanktest::column(requestsOf(103, 7702)[0], "entrust_price"), "0.0350");
    EXPECT_TRUE(page->entryField()->text().empty());
}

// Walks one page through three products and compares the columns of each order. Renewal on without
// a date field sends flag 1 and 22001231; renewal off sends flag 0 and leaves the end date column
// out.
TEST_F(ZkBjhgEntrustPageTest, EachRenewalStateSendsItsOwnFlagAndEndDate) {
    recordAndPass(103, 7702);
    recordAndPass(103, 7701);
    auto page = readyPage();
    const auto login = zkcashtest::loginThen({});
    struct Case {
        int row;
        bool switchOn;
        const char* postpone;
        const char* endDate;  // "" for none sent
    } cases[] = {{2, true, "1", "22001231"}, {3, false, "0", ""}, {1, false, "0", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        page->tradeTableView_didSelectedAtRow(*page->grid(), c.row);
        pumpUntil([&] { return !page->balanceValue()->text().empty(); });
        // A product may hide the switch, and then there is nothing to set. After setOn the page's
        // handler is called by hand, so that the page takes up the new state as it would after a
        // touch.
        if (!page->renewalSwitch()->isHidden() && page->renewalSwitch()->isOn() != c.switchOn) {
            page->renewalSwitch()->setOn(c.switchOn);
            page->switchIsChanged();
        }
        EXPECT_FALSE(page->showEndDate());
        // The recorded requests pile up over the cases, so each case compares with the count taken
        // just before its own order.
        const size_t before = requestsOf(103, 7702).size();
        buy(*page, "5000");
        confirmAlert();
        takeAlert();
        ASSERT_EQ(requestsOf(103, 7702).size(), before + 1);
        const auto sent = requestsOf(103, 7702).back();
        // The login columns stand first, then the order's own.
        const auto names = zkcashtest::columnsOf(sent);
        // The range and the index below reach up to names[login.size()], so there must be at least
        // one column beyond the login's.
        ASSERT_GT(names.size(), login.size());
        EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + login.size()), login);
        EXPECT_EQ(names[login.size()], "stock_account");
        ASSERT_FALSE(requestsOf(103, 7701).empty());
        EXPECT_EQ(
            zkcashtest::columnsOf(requestsOf(103, 7701).back()),
            zkcashtest::loginThen({"stock_account", "money_type", "exchange_type", "stock_code"}));
        EXPECT_EQ(zkbanktest::column(sent, "postpone_flag"), c.postpone);
        // The first character decides: "" begins with the terminating zero, so the column must be
        // absent, while "22001231" expects it to be present. An empty column would fail the first
        // case.
        EXPECT_EQ(zkbanktest::hasColumn(sent, "end_date"), *c.endDate != 0);
        if (*c.endDate) {
            EXPECT_EQ(zkbanktest::column(sent, "end_date"), c.endDate);
        }
    }
}

// Two kinds of refusal: 500 is a well-formed amount that goes out and is refused by the counter,
// while 0.5 and "12." are stopped by the page. In neither case may an acceptance follow the
// refusal.
TEST_F(ZkBjhgEntrustPageTest, ARefusedOrBadEntryNeverShowsTheAcceptance) {
    recordAndPass(103, 7702);
    auto page = readyPage();
    buy(*page, "500");
    confirmAlert();
    EXPECT_EQ(takeAlert(), "回购金额须不低于1000.00元且为1000.00元的整数倍");
    EXPECT_TRUE(noAlert());
    EXPECT_TRUE(repoContracts().empty());
    for (const char* entry : {"0.5", "12."}) {
        SCOPED_TRACE(entry);
        // Set directly instead of typed, so that the press itself has to deal with the malformed
        // text.
        page->entryField()->setText(entry);
        tap(page->buyButton());
        EXPECT_FALSE(takeAlert().empty());
        EXPECT_TRUE(noAlert());
    }
    // The single request is the one for 500; the two malformed entries added none.
    EXPECT_EQ(requestsOf(103, 7702).size(), 1u);
}

TEST_F(ZkBjhgEntrustPageTest, AnotherPickedAccountIsSentAndTheCounterJudgesIt) {
    recordAndPass(103, 7702);
    auto page = readyPage();
    auto accounts = session()->usermodels()->allStockAccountModels();
    // Stays -1 when no account qualifies, and the assertion after the loop then stops the test
    // before the value is cast to size_t and used as an index. With several matches the last one
    // wins, and an account without an exchange type counts as a match.
    int other = -1;
    for (size_t i = 0; i < accounts.size(); ++i) {
        if (accounts[i]->exchangeType().value_or("") != "1") other = static_cast<int>(i);
    }
    ASSERT_GE(other, 0);
    tap(page->accountField());
    driver->advance(1);
    ASSERT_TRUE(page->accountPicker());
    // The tap brings up the picker and must not put the field into text editing as well.
    EXPECT_FALSE(page->accountField()->isEditing());
    pf::pickRow(*driver, *page->accountPicker(), other);
    tap(page->accountPopover()->doneButton());
    EXPECT_EQ(page->accountField()->text(), accounts[static_cast<size_t>(other)]->accountKey());
    buy(*page, "2000");
    confirmAlert();
    EXPECT_EQ(takeAlert(), "股东账号不正确");
    // The request did go out, so the refusal above is the counter's answer and not a check made by
    // the page.
    ASSERT_EQ(requestsOf(103, 7702).size(), 1u);
    EXPECT_EQ(zkbanktest::column(requestsOf(103, 7702)[0], "stock_account"),
              accounts[static_cast<size_t>(other)]->stockAccount());
    EXPECT_TRUE(repoContracts().empty());
}

// Whatever the form comes to hold while the confirmation is up, the order carries the product,
// amount and renewal the confirmation showed.
TEST_F(ZkBjhgEntrustPageTest, TheOrderCarriesWhatItsConfirmationShowed) {
    recordAndPass(103, 7702);
    auto page = readyPage();
    ASSERT_TRUE(page->endDateField()->setDate("20270630"));
    buy(*page, "2000");
    // Reads the confirmation and leaves it up, so that the form can be changed behind it.
    const std::string shown = alertText();
    EXPECT_NE(shown.find("品种代码:207001"), std::string::npos) << shown;
    EXPECT_NE(shown.find("是否续约:是\r回购金额:2000"), std::string::npos) << shown;
    page->entryField()->setText("9000");
    page->renewalSwitch()->setOn(false);
    page->switchIsChanged();
    // Row 3 is a product whose order goes out with flag 0 and no end date, so an order built from
    // the form at this point would differ in code, amount, flag and date.
    page->tradeTableView_didSelectedAtRow(*page->grid(), 3);
    // Accepts the confirmation that has been up all along; this is what sends the order.
    takeAlert();
    settle();
    ASSERT_EQ(requestsOf(103, 7702).size(), 1u);
    const auto sent = requestsOf(103, 7702)[0];
    EXPECT_EQ(zkbanktest::column(sent, "stock_code"), "207001");
    EXPECT_EQ(zkbanktest::column(sent, "entrust_balance"), "2000");
    EXPECT_EQ(zkbanktest::column(sent, "postpone_flag"), "1");
    EXPECT_EQ(zkbanktest::column(sent, "end_date"), "20270630");
}

// An order whose answer never comes may still stand at the counter: the user is told that its
// outcome is not known and the quota is asked again, never a plain failure.
TEST_F(ZkBjhgEntrustPageTest, AnOrderWithoutAnAnswerIsReportedAsUnknownAndAskedAgain) {
    recordAndPass(103, 7701);
    auto page = readyPage();
    // The simulator books the order but its answer is lost, hence the one contract found at the
    // end. The fault is not limited to one request and stays until it is cleared below.
    server->faults().set(103, 7702, sim::Fault::drop());
    buy(*page, "2000");
    confirmAlert();
    // Counted once the order is confirmed and before the time-out, so a higher count later comes
    // from the query that follows the unknown outcome.
    const size_t quota = requestsOf(103, 7701).size();
    // The constant is in milliseconds and the driver advances in seconds; the extra second carries
    // the clock past the limit.
    advanceAnswered(*driver, ZkNetworkController::kDefaultSSLTimeOut / 1000.0 + 1);
    alertText();
    EXPECT_TRUE(zkordertest::isOutcomeUnknownAlert(pf::AlertView::visibleAlert()));
    takeAlert();
    EXPECT_TRUE(pumpUntil([&] { return requestsOf(103, 7701).size() > quota; }))
        << "the quota is asked again";
    EXPECT_TRUE(page->entryField()->text().empty());
    EXPECT_EQ(repoContracts().size(), 1u) << "the order stands";
    server->faults().clear(103, 7702);
}

// Every end of an order is told once, one order goes on the wire for it, and the page orders
// again afterwards.
TEST_F(ZkBjhgEntrustPageTest, EveryEndOfAnOrderIsToldOnceAndThePageOrdersAgain) {
    using zkorderends::Wire;
    recordAndPass(103, 7702);
    recordAndPass(103, 7701);
    auto page = readyPage();
    ASSERT_TRUE(page);
    // The rows share one page, so each also shows that the end before it left the page able to
    // order.
    for (const auto& row : zkorderends::kRows) {
        SCOPED_TRACE(row.name);
        zkorderends::arm(*server, row.wire, 103, 7702);
        const size_t orders = requestsOf(103, 7702).size();
        const size_t quota = requestsOf(103, 7701).size();
        buy(*page, "2000");
        confirmAlert();
        ASSERT_TRUE(pumpUntil([&] { return requestsOf(103, 7702).size() == orders + 1; }));
        if (zkorderends::waitsForTheTimeOut(row.wire)) {
            EXPECT_TRUE(noAlert()) << "nothing before the time-out";
            EXPECT_TRUE(page->orderPending());
            advanceAnswered(*driver, zkorderends::kPastTheTimeOut);
        }
        alertText();
        auto end = pf::AlertView::visibleAlert();
        ASSERT_TRUE(end);
        // Title and message are copied before the alert is taken away, and compared once the
        // number of alerts and requests has been checked.
        const std::string title = end->title(), message = end->message();
        takeAlert();
        // The held answer is let go only after the time-out has been told; arriving now, it must
        // not bring a second message.
        if (row.wire == Wire::LateAfterTimeOut) server->releaseHeld();
        settle();
        zkorderends::dismissLostQueries();
        EXPECT_TRUE(noAlert()) << "told once, not: "
                               << (pf::AlertView::visibleAlert()
                                       ? pf::AlertView::visibleAlert()->message()
                                       : std::string());
        EXPECT_FALSE(page->orderPending());
        EXPECT_EQ(requestsOf(103, 7702).size(), orders + 1) << "one order on the wire";
        if (row.wire == Wire::Answered) {
            EXPECT_EQ(message, "委托请求已提交, 委托编号:" +
                                   repoContracts().back()["entrust_no"].get<std::string>());
        } else if (zkorderends::outcomeUnknown(row.wire)) {
            EXPECT_EQ(title, zkorderends::unknownTitle());
            EXPECT_EQ(message, zkorderends::unknownMessage());
            EXPECT_TRUE(page->entryField()->text().empty()) << "a retry is a new order";
            // With the connection gone no new quota request could reach the simulator, so none is
            // waited for.
            if (!zkorderends::connectionGone(row.wire)) {
                EXPECT_TRUE(pumpUntil([&] { return requestsOf(103, 7701).size() > quota; }))
                    << "the quota is asked again";
            }
        } else {
            EXPECT_EQ(message, zkorderends::refusal(row.wire));
            EXPECT_EQ(page->entryField()->text(), "2000") << "kept for a corrected order";
        }
        EXPECT_TRUE(page->buyButton()->isEnabled());

        // The page orders again, and that order is answered; without a connection it cannot go
        // out, and says so.
        buy(*page, "2000");
        confirmAlert();
        if (zkorderends::connectionGone(row.wire)) {
            // Handed to the dead connection, it ends at the time-out instead.
            if (noAlert()) advanceAnswered(*driver, zkorderends::kPastTheTimeOut);
            const std::string told = takeAlert();
            EXPECT_TRUE(told == zkorder::kTextNotSent || told == zkorderends::unknownMessage())
                << told;
            EXPECT_EQ(requestsOf(103, 7702).size(), orders + 1);
        } else {
            // Finding the text at position 0 makes this a prefix test, since the order number
            // behind it differs each time.
            EXPECT_EQ(takeAlert().rfind("委托请求已提交, 委托编号:", 0), 0u);
            EXPECT_EQ(requestsOf(103, 7702).size(), orders + 2);
        }
        EXPECT_FALSE(page->orderPending());
        settle();
        // Drops alerts still waiting, so the next row does not take one of them for its own.
        pf::AlertView::discardAllForTesting();
    }
}

// The order refused for the ended session says so in the quoted repurchase's words, once.
TEST_F(ZkBjhgEntrustPageTest, AnOrderRefusedForTheEndedSessionIsToldInItsOwnWords) {
    recordAndPass(103, 7702);
    auto page = readyPage();
    zkorderends::arm(*server, zkorderends::Wire::SessionEnded, 103, 7702);
    buy(*page, "2000");
    confirmAlert();
    EXPECT_EQ(takeAlert(), ZkBjhgEntrustPage::kQuotedRepo.texts.sessionEnded);
    settle(0.5);
    EXPECT_TRUE(noAlert()) << "told once";
    EXPECT_FALSE(page->orderPending());
    EXPECT_EQ(requestsOf(103, 7702).size(), 1u);
    EXPECT_TRUE(repoContracts().empty());
}

// A press while the order is out is told to wait and sends nothing; the order is told once.
TEST_F(ZkBjhgEntrustPageTest, APressWhileAnOrderIsOutIsToldToWait) {
    recordAndPass(103, 7702);
    auto page = readyPage();
    // Only the first order is held, which keeps it out until releaseHeld lets its answer go.
    server->faults().set(103, 7702, sim::Fault::hold().once());
    buy(*page, "2000");
    confirmAlert();
    // The second press must come when the first order has already reached the simulator; otherwise
    // it would not test a press during an order.
    ASSERT_TRUE(pumpUntil([&] { return requestsOf(103, 7702).size() == 1; }));
    buy(*page, "3000");
    EXPECT_EQ(takeAlert(), ZkBjhgEntrustPage::kQuotedRepo.texts.busy);
    EXPECT_TRUE(noAlert()) << "no confirmation";
    server->releaseHeld();
    EXPECT_EQ(takeAlert().rfind("委托请求已提交, 委托编号:", 0), 0u);
    EXPECT_TRUE(noAlert());
    EXPECT_EQ(requestsOf(103, 7702).size(), 1u);
    EXPECT_EQ(repoContracts().size(), 1u);
}

// The page left while its order is out: the order's end is still told, once, naming the order.
TEST_F(ZkBjhgEntrustPageTest, AnOrderOutWhenThePageLeavesIsStillToldOnce) {
    struct Case {
        bool late;
        std::string told;
    };
    const Case cases[] = {
        {false, ZkBjhgEntrustPage::kQuotedRepo.texts.submittedNo},
        {true, zkorderends::unknownMessage()},
    };
    recordAndPass(103, 7702);
    auto page = readyPage();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.late ? "late" : "answered");
        server->faults().set(103, 7702, sim::Fault::hold().once());
        const size_t orders = requestsOf(103, 7702).size();
        buy(*page, "2000");
        confirmAlert();
        ASSERT_TRUE(pumpUntil([&] { return requestsOf(103, 7702).size() == orders + 1; }));
        // The page is told that it has left the screen, but the test still holds the object, so
        // the same page can be shown again for the next case.
        page->componentDidDisappear();
        // In the late case the time-out passes before the answer is released, so the outcome is
        // told as unknown; in the other case the released answer is what gets told.
        if (c.late) advanceAnswered(*driver, zkorderends::kPastTheTimeOut);
        server->releaseHeld();
        const std::string told = takeAlert();
        // Away from its page the message needs to name its order, so a first line with the
        // business, code and amount comes before the usual text.
        EXPECT_EQ(told.rfind("报价回购 207001 2000\n", 0), 0u) << told;
        EXPECT_NE(told.find(c.told), std::string::npos) << told;
        EXPECT_TRUE(noAlert()) << "told once";
        EXPECT_FALSE(page->orderPending());
        page->componentDidDisplay();
        settle();
    }
}

}  // namespace
