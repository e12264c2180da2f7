/*
 * Drives the futures order page through a UI driver against a simulated trading server, and checks
 * what the page shows, which requests go on the wire and which alerts follow. A typical test types
 * a contract, waits for the form to fill, sets price and quantity, presses an order button, closes
 * the confirmation and then reads the notice of the order's end. Requests are checked by counting
 * log lines under keys such as "111/1004 ", compared with a count taken beforehand where a page is
 * reused. Faults armed on the server hold or drop answers, so an arm or fault has to come before
 * the press it concerns. Alerts are read one at a time, so one left open would be taken for the
 * next.
 */
#include "trade/futures/ZkFutureEntrustPage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "config/ZkConfigration.h"
#include "config/ZkStyle.h"
#include "net/ZkBusinessTable.h"
#include "platform/ui/testing/ControlsDriver.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkFuturesRealtimeData.h"
#include "quote/ZkRealtimeData.h"
#include "quote/ZkStockBasicInfo.h"
#include "quote/ZkStockOtherData.h"
#include "sim/fixture/Market.h"
#include "sim/handlers/counter.h"
#include "sim/server/Faults.h"
#include "support/MessageRecorder.h"
#include "trade/frame/AnswerWithoutARow.h"
#include "trade/frame/ZkEntrustInfo.h"
#include "trade/frame/ZkOrderOutcome.h"
#include "trade/frame/ZkTableSearchSupport.h"
#include "trade/futures/FuturesFrameFixture.h"
#include "trade/repo/OrderEndRows.h"
#include "trade/session/OrderConfirmation.h"
#include "widgets/ZkCheckBoxWidgets.h"

namespace {

using zkfuturestest::FuturesFrameFixture;

// Six lower-case characters, and tests rely on both facts: one types a seventh character and
// deletes six, others use "RB2505" as a different spelling.
constexpr const char* kContract = "rb2505";

// Steps shared by the tests below. Placing an order takes two alerts in a row, the confirmation
// and then the notice of its end, and the helpers differ in how many of the two they consume.
class FutureEntrustPageTest : public FuturesFrameFixture {
protected:
    // Types the contract as the user does and waits for its quote, its check and its funds.
    std::shared_ptr<ZkFutureEntrustPage> pageWithContract() {
        // A function that returns a value cannot use ASSERT, so a missing page is handed back as
        // null and the caller asserts on it.
        auto page = orderPage();
        if (!page) return nullptr;
        driver->tap(page->contractField());
        driver->typeText(kContract);
        // The look-up, the contract check and the quote fill different parts of the form, so the
        // wait ends when signs of them hold together. A time-out is recorded as a failure with the
        // widget tree, and the page is still returned.
        EXPECT_TRUE(pumpUntil([&] {
            return page->basicInfo() && !page->exchangeType().empty() &&
                   page->objectArray()[4]->text() != "--" && !page->priceField()->text().empty();
        })) << driver->dumpTree();
        // Late answers are let in first and their alerts thrown away, so that the first alert a
        // test reads comes from its own action.
        settle();
        pf::AlertView::discardAllForTesting();
        return page;
    }
    // Empties the field directly, then types through the driver so that the field's own input
    // filter runs. Tests that need text the filter refuses, such as a quantity of "0", call
    // setText instead.
    void typeInto(const std::shared_ptr<pf::TextField>& field, const std::string& text) {
        field->setText("");
        driver->tap(field);
        driver->typeText(text);
    }
    // The tag is the button's place in buttonArray: 0 buys to open, 1 sells to open, 2 buys to
    // close, 3 sells to close. The press brings up the confirmation or a complaint; the order
    // itself waits for the confirmation's first button.
    void pressOrder(ZkFutureEntrustPage& page, int tag) {
        driver->tap(page.buttonArray()[static_cast<size_t>(tag)]);
        driver->runUntilIdle();
    }
    // Places one order of the button at the best price of the other side, so that it trades.
    std::string placeOne(ZkFutureEntrustPage& page, int tag, bool hedge) {
        // The box keeps its state from one order to the next, so it is tapped just when it differs
        // from what is wanted; an unconditional tap would flip it back.
        if (page.hedgeBox()->isChecked() != hedge) driver->tap(page.hedgeBox());
        // Even tags buy and odd ones sell, so tag 3 gives false and takes the price with control
        // 1, the one for a seller.
        const bool buy = tag % 2 == 0;
        page.priceControlPressed(buy ? 0 : 1);
        typeInto(page.volumeField(), "1");
        pressOrder(page, tag);
        // The first alert is the confirmation, and taking it lets the order go. The second,
        // returned to the caller, is the notice of how the order ended.
        const std::string confirmation = takeAlert();
        EXPECT_NE(confirmation.find("合约代码:rb2505"), std::string::npos) << confirmation;
        return takeAlert();
    }
    // The alert on screen, closed with its first button.
    struct Told {
        std::string title, message;
    };
    // Waits for an alert and gives back empty strings when none comes, so a comparison of the
    // title fails instead of the read. It presses button 0, which on a confirmation sends the
    // order: calling this on one is the act of confirming.
    Told told() {
        if (!pumpUntil([] { return pf::AlertView::visibleAlert() != nullptr; })) return {};
        // Both texts are read before the press, because the press closes the alert they belong to.
        Told out{pf::alertTitle(*driver), pf::alertMessage(*driver)};
        pf::pressAlertButton(*driver, 0);
        driver->runUntilIdle();
        return out;
    }
    // strtod stops at the first character that is not part of a number, so "12.5%" gives 12.5, and
    // a text without a leading number, such as "--", gives 0.
    static double number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }
    // Text of one label of the panel. Here 0 is the funds, 1 the lots held on the buy side and 3
    // the risk degree; 4 to 11 belong to the contract and show "--" once it is emptied.
    std::string holds(ZkFutureEntrustPage& page, size_t index) {
        return page.objectArray()[index]->text();
    }
};

TEST_F(FutureEntrustPageTest, ATypedContractShowsItsQuoteAndFillsThePrice) {
    auto page = pageWithContract();
    ASSERT_TRUE(page);
    // The simulated market's own record is the reference, so the expected values follow the
    // market's data instead of being written out here.
    const auto sec = server->market().findCode(kContract);
    ASSERT_TRUE(sec);
    EXPECT_EQ(page->basicInfo()->name(), sec->name);
    EXPECT_EQ(page->exchangeType(), "F3") << "the look-up and the contract check agree";
    for (auto* button : {&page->buttonArray()[0], &page->buttonArray()[3]})
        EXPECT_TRUE((*button)->isEnabled());
    // The previous settlement, not the previous close, is shown under "昨结".
    EXPECT_EQ(page->objectArray()[10]->text(),
              page->basicInfo()->stringOfPrice(sec->quote.preSettlement));
    // The contract's reference price is the settlement too; the rise and fall colours depend on
    // it, as the push test at the end shows.
    EXPECT_EQ(page->basicInfo()->previousPrice(), sec->quote.preSettlement);
    EXPECT_NE(page->objectArray()[8]->text(), "--");
    EXPECT_FALSE(page->priceField()->text().empty()) << "the price follows the quote";
}

// Opens a speculation lot and a hedge lot, then closes them in the same order. The buy-side count
// goes 0, 1, 2, 1, 0, and waiting for each value before the next order keeps one step's refresh
// from being taken for another's.
TEST_F(FutureEntrustPageTest, OpeningAndClosingMoveThePositionAndTheFundsByTheMargin) {
    auto page = pageWithContract();
    ASSERT_TRUE(page);
    const auto sec = server->market().findCode(kContract);
    ASSERT_TRUE(sec);
    EXPECT_EQ(holds(*page, 1), "0");
    // The funds are compared as a difference from this value, so the account's starting balance
    // does not matter.
    const double before = number(holds(*page, 0));

    // Speculation and hedge rows of one side add up under "买持".
    page->priceControlPressed(0);
    // Read before placeOne presses the same price control again; the margin check below needs the
    // price the order trades at.
    const double price = number(page->priceField()->text());
    const std::string accepted = placeOne(*page, 0, false);
    // rfind with position 0 matches at the very start or not at all, so this is a "starts with"
    // test; the order number follows the prefix.
    EXPECT_EQ(accepted.rfind(ZkFutureEntrustPage::kTextSubmittedNo, 0), 0u) << accepted;
    // atoi gives 0 for text that is not a number, so a positive result shows that a real order
    // number follows the prefix.
    EXPECT_GT(
        std::atoi(
            accepted.substr(std::string(ZkFutureEntrustPage::kTextSubmittedNo).size()).c_str()),
        0);
    ASSERT_TRUE(pumpUntil([&] { return holds(*page, 1) != "0"; }));
    EXPECT_EQ(holds(*page, 1), page->basicInfo()->stringOfVolume(1));
    // The funds come by their own query and may lag behind the position, so they have their own
    // wait.
    ASSERT_TRUE(pumpUntil([&] { return number(holds(*page, 0)) < before; }));
    // Margin at the price dealt (the other side's best): price x multiplier x lots x 10 %, the fee
    // of one contract, and what the new position loses (or gains) at the latest price.
    const double latest = server->market().findCode(kContract)->quote.latest / 1000.0;
    // With a price of 3500, a multiplier of 10 and a latest price of 3498, the margin is 3500, the
    // fee 5 and the loss 20, so the funds fall by 3525. The tolerance leaves room for a rounding
    // of one cent in the displayed text.
    EXPECT_NEAR(before - number(holds(*page, 0)),
                price * sec->multiplier * 0.10 + 5.0 - (latest - price) * sec->multiplier, 0.011);
    // The risk degree is the counter's, margin over equity, with a per-cent sign.
    const std::string risk = holds(*page, 3);
    // Asserted first because back() on an empty string is undefined; two characters are the least
    // for a digit and the sign.
    ASSERT_GE(risk.size(), 2u);
    EXPECT_EQ(risk.back(), '%');
    EXPECT_GT(number(risk), 0);

    // The hedge lot joins the speculation lot under the same label, hence 2 and not a second 1.
    placeOne(*page, 0, true);
    ASSERT_TRUE(pumpUntil([&] { return holds(*page, 1) == page->basicInfo()->stringOfVolume(2); }))
        << holds(*page, 1);

    // Each close takes the lots of its own hedge type.
    EXPECT_EQ(placeOne(*page, 3, false).rfind(ZkFutureEntrustPage::kTextSubmitted, 0), 0u);
    ASSERT_TRUE(pumpUntil([&] { return holds(*page, 1) == page->basicInfo()->stringOfVolume(1); }));
    // The hedge box has to be ticked again here: the lot still open is the hedge one, and the
    // close before it took the speculation lot.
    placeOne(*page, 3, true);
    ASSERT_TRUE(pumpUntil([&] { return holds(*page, 1) == "0"; })) << holds(*page, 1);
    EXPECT_EQ(holds(*page, 2), "0");
}

// Every end of an order is told once, in the page's words or the unknown outcome's alert, one
// order goes on the wire for it, and the page orders again afterwards.
TEST_F(FutureEntrustPageTest, EveryEndOfAnOrderIsToldOnceAndThePageOrdersAgain) {
    using zkorderends::Wire;
    auto page = pageWithContract();
    ASSERT_TRUE(page);
    // The rows share one page, so a row that left an order pending, a button disabled or an alert
    // open would spoil the next one. That is why each pass ends with a second order and a
    // clean-up.
    for (const auto& row : zkorderends::kRows) {
        SCOPED_TRACE(row.name);
        zkorderends::arm(*server, row.wire, 111, 1004);
        // Counts taken before the press; the log keeps growing over the rows, so later checks are
        // relative to these.
        const size_t orders = linesOf("111/1004 ");
        const size_t positionQueries = linesOf("111/1503 ");
        page->priceControlPressed(0);
        typeInto(page->volumeField(), "1");
        pressOrder(*page, 0);
        // Reading the confirmation also presses its first button, which sends the order.
        ASSERT_EQ(told().title, ZkFutureEntrustPage::kConfirmTitle);
        ASSERT_TRUE(pumpUntil([&] { return linesOf("111/1004 ") == orders + 1; }));
        // For these rows no answer or error arrives by itself. The page has to stay silent and
        // pending until the clock is moved past the time-out.
        if (zkorderends::waitsForTheTimeOut(row.wire)) {
            settle();
            EXPECT_EQ(pf::AlertView::visibleAlert(), nullptr) << "nothing told before the time-out";
            EXPECT_TRUE(page->orderPending());
            advanceAnswered(*driver, zkorderends::kPastTheTimeOut);
        }
        const Told end = told();
        // The held answer is let go after the time-out was told. The checks that follow make sure
        // it neither raises a second alert nor leaves the order pending.
        if (row.wire == Wire::LateAfterTimeOut) server->releaseHeld();
        settle();
        zkorderends::dismissLostQueries();
        EXPECT_EQ(pf::AlertView::visibleAlert(), nullptr) << "told once";
        EXPECT_FALSE(page->orderPending());
        EXPECT_EQ(linesOf("111/1004 "), orders + 1) << "one order on the wire";
        // Three kinds of end. A taken order shows its number and clears the quantity. An unknown
        // outcome clears it as well, since the order may have reached the counter. A refusal keeps
        // "1" in the field.
        if (row.wire == Wire::Answered) {
            EXPECT_EQ(end.message.rfind(ZkFutureEntrustPage::kTextSubmittedNo, 0), 0u)
                << end.message;
            EXPECT_TRUE(page->volumeField()->text().empty());
        } else if (zkorderends::outcomeUnknown(row.wire)) {
            EXPECT_EQ(end.title, zkorderends::unknownTitle());
            EXPECT_EQ(end.message, zkorderends::unknownMessage());
            EXPECT_TRUE(page->volumeField()->text().empty()) << "a retry is a new order";
            // The positions show whether an order of unknown outcome traded, so they are queried
            // again, except where the connection such a query needs is gone.
            if (!zkorderends::connectionGone(row.wire)) {
                EXPECT_TRUE(pumpUntil([&] { return linesOf("111/1503 ") > positionQueries; }))
                    << "the positions are asked again";
            }
        } else {
            EXPECT_EQ(end.message, zkorderends::refusal(row.wire));
            EXPECT_EQ(page->volumeField()->text(), "1") << "the form stays to be sent again";
        }
        for (const auto& button : page->buttonArray()) EXPECT_TRUE(button->isEnabled());

        // The page orders again, and that order is answered; without a connection it cannot go
        // out, and says so.
        page->priceControlPressed(0);
        typeInto(page->volumeField(), "1");
        pressOrder(*page, 0);
        ASSERT_EQ(told().title, ZkFutureEntrustPage::kConfirmTitle);
        // An order on a lost connection may be told at once as not sent or may run into the
        // time-out, so the clock is advanced just when no alert is up yet.
        if (zkorderends::connectionGone(row.wire)) {
            // Handed to the dead connection, it ends at the time-out instead.
            settle();
            if (!pf::AlertView::visibleAlert())
                advanceAnswered(*driver, zkorderends::kPastTheTimeOut);
        }
        const Told again = told();
        // Both wordings are accepted for the lost connection, but the count must stay at the first
        // order. With a connection the second order is logged too, which makes two more than at
        // the start of the row.
        if (zkorderends::connectionGone(row.wire)) {
            EXPECT_TRUE(again.message == zkorder::kTextNotSent ||
                        again.message == zkorderends::unknownMessage())
                << again.message;
            EXPECT_EQ(linesOf("111/1004 "), orders + 1);
        } else {
            EXPECT_EQ(again.message.rfind(ZkFutureEntrustPage::kTextSubmittedNo, 0), 0u)
                << again.message;
            EXPECT_EQ(linesOf("111/1004 "), orders + 2);
        }
        EXPECT_FALSE(page->orderPending());
        settle();
        pf::AlertView::discardAllForTesting();
    }
}

// What an end does beyond its telling: an order taken (also one answered without a row) clears
// the form, and the positions and the funds are asked at once, while its notice is up; the trade
// frames hear of it once, not again when the notice is closed. An order refused because the
// session ended is told so in an order's words and changes nothing.
TEST_F(FutureEntrustPageTest, EachEndClearsAndAsksAgainAsTheOrderBusinessSays) {
    struct Case {
        const char* name;
        zkorderends::Wire wire;
        // True when the order is accepted but the answer has no row, so there is no order number
        // to show.
        bool rowless;
        const char* told;  // what the notice says
        bool cleared;
        // How many times the order-placed message goes out for the case: 1 for an order taken, 0
        // for one refused.
        size_t framesTold;
    };
    // The ended session comes last because its logout takes the page down, and the cases before it
    // need the page in place.
    const Case cases[] = {
        {"accepted", zkorderends::Wire::Answered, false, ZkFutureEntrustPage::kTextSubmittedNo,
         true, 1},
        {"accepted without a row", zkorderends::Wire::Answered, true,
         ZkFutureEntrustPage::kTextSubmitted, true, 1},
        {"the session ended", zkorderends::Wire::SessionEnded, false,
         "交易登录已失效，本次委托未提交，请重新登录后再委托", false, 0},
    };
    auto page = pageWithContract();
    ASSERT_TRUE(page);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The way the order ends is armed first; for the rowless case the answer is then replaced
        // on top of it.
        zkorderends::arm(*server, c.wire, 111, 1004);
        if (c.rowless) {
            // An ASSERT inside a helper returns from the helper alone, so this wrapper is what
            // stops the test when the set-up fails.
            ASSERT_NO_FATAL_FAILURE(zkordertest::answerWithoutARow(*server, 111, 1004));
        }
        // A fresh counter per case, made before the press so that it sees the whole course of the
        // order.
        zktest::NotifiedCount frames(zkorder::kOrderPlacedMessage);
        const size_t positions = linesOf("111/1503 ");
        const size_t funds = linesOf("111/1508 ");
        page->priceControlPressed(0);
        typeInto(page->volumeField(), "1");
        pressOrder(*page, 0);
        ASSERT_EQ(told().title, ZkFutureEntrustPage::kConfirmTitle);
        // The notice is read here without told(), which would close it: the checks below concern
        // what happens while it is still open.
        ASSERT_TRUE(pumpUntil([] { return pf::AlertView::visibleAlert() != nullptr; }));
        const std::string message = pf::alertMessage(*driver);
        // The logout of an ended session takes the page down: its notice then names the order.
        EXPECT_NE(message.find(c.told), std::string::npos) << message;
        if (c.rowless) {
            EXPECT_EQ(message, c.told) << "no number";
        }
        EXPECT_EQ(page->volumeField()->text().empty(), c.cleared);
        if (c.cleared) {
            EXPECT_TRUE(pumpUntil([&] {
                return linesOf("111/1503 ") > positions && linesOf("111/1508 ") > funds;
            })) << "asked while the notice is up";
        }
        // Counted once with the notice open and once after it is closed. The same number both
        // times shows that closing it sends no second message.
        EXPECT_EQ(frames.count(), c.framesTold);
        pf::pressAlertButton(*driver, 0);
        settle();
        EXPECT_EQ(pf::AlertView::visibleAlert(), nullptr) << "told once";
        EXPECT_EQ(frames.count(), c.framesTold) << "not told again at the notice's close";
        EXPECT_FALSE(page->orderPending());
    }
}

// A press while the order is out is told to wait and sends nothing; the order is told once.
TEST_F(FutureEntrustPageTest, APressWhileAnOrderIsOutIsToldToWait) {
    auto page = pageWithContract();
    ASSERT_TRUE(page);
    // The first order's answer is kept back until releaseHeld, which gives the test time to press
    // again with the order still out.
    server->faults().set(111, 1004, sim::Fault::hold().once());
    typeInto(page->volumeField(), "1");
    pressOrder(*page, 0);
    ASSERT_EQ(told().title, ZkFutureEntrustPage::kConfirmTitle);
    ASSERT_TRUE(pumpUntil([&] { return linesOf("111/1004 ") == 1; }));
    typeInto(page->volumeField(), "2");
    // Another button and another quantity on purpose: the wait applies to the page as a whole, not
    // to the button already pressed. The alert that comes is the busy notice, with no confirmation
    // before it.
    pressOrder(*page, 1);
    EXPECT_EQ(told().message, zkorder::kTextBusy);
    settle();
    // Checked after settling, so that a second order sent with some delay would show up in the
    // count.
    EXPECT_EQ(linesOf("111/1004 "), 1u);
    server->releaseHeld();
    EXPECT_EQ(told().message.rfind(ZkFutureEntrustPage::kTextSubmittedNo, 0), 0u);
    settle();
    EXPECT_EQ(pf::AlertView::visibleAlert(), nullptr);
    EXPECT_EQ(linesOf("111/1004 "), 1u);
}

// The page left while its order is out: the order's end is still told, once, naming the order.
TEST_F(FutureEntrustPageTest, AnOrderOutWhenThePageLeavesIsStillToldOnce) {
    struct Case {
        zkorderends::Wire wire;
        const char* told;
    };
    const Case cases[] = {
        {zkorderends::Wire::Answered, ZkFutureEntrustPage::kTextSubmittedNo},
        {zkorderends::Wire::LateAfterTimeOut, zkorderends::unknownMessage()},
    };
    auto page = pageWithContract();
    ASSERT_TRUE(page);
    for (const auto& c : cases) {
        // Both cases hold the answer; they differ in whether the time-out passes before it is
        // released.
        server->faults().set(111, 1004, sim::Fault::hold().once());
        const size_t orders = linesOf("111/1004 ");
        typeInto(page->volumeField(), "1");
        pressOrder(*page, 0);
        ASSERT_EQ(told().title, ZkFutureEntrustPage::kConfirmTitle);
        ASSERT_TRUE(pumpUntil([&] { return linesOf("111/1004 ") == orders + 1; }));
        // Called directly, as if the user had moved to another page; the order was confirmed and
        // logged before this point.
        page->componentDidDisappear();
        // The clock passes the time-out while the answer is still held, so the release below
        // brings an answer that is already too late.
        if (c.wire == zkorderends::Wire::LateAfterTimeOut) advanceAnswered(*driver, 35);
        server->releaseHeld();
        const Told end = told();
        // The form is no longer on screen to say which order is meant, so the notice opens with
        // side, opening or closing, contract and lots: here a purchase to open of one lot.
        EXPECT_EQ(end.message.rfind("买入开仓 rb2505 1手\n", 0), 0u) << end.message;
        EXPECT_NE(end.message.find(c.told), std::string::npos) << end.message;
        settle();
        EXPECT_EQ(pf::AlertView::visibleAlert(), nullptr) << "told once";
        EXPECT_FALSE(page->orderPending());
        // The page is shown again so that the next case starts from a visible form.
        page->componentDidDisplay();
        settle();
        pf::AlertView::discardAllForTesting();
    }
}

TEST_F(FutureEntrustPageTest, TheFormIsCheckedBeforeAnyConfirmation) {
    struct Case {
        const char* contract;
        const char* price;
        const char* volume;
        // False empties the exchange before the press, as if the contract check had not named one.
        bool knownExchange;
        std::string message;
    };
    // Held as a std::string because the messages below are joined with +, which two plain C
    // strings do not support.
    const std::string refill = ZkFutureEntrustPage::kTextRefill;
    // Complaints are gathered, not stopped at the first: an empty price and an empty quantity give
    // both lines, price first, then the request to refill. "rb2510" is well formed but is not the
    // contract that was looked up, and that is what makes it wrong.
    const Case cases[] = {
        {kContract, "", "1", true, "价格里包含非法字符,\r" + refill},
        {kContract, "0", "1", true, "价格填写不正确,\r" + refill},
        {kContract, "3500", "0", true, "数量填写不正确,\r" + refill},
        {kContract, "3500", "1.5", true, "数量填写不正确,\r" + refill},
        {kContract, "3500", "", true, "数量里包含非法字符,\r" + refill},
        {kContract, "", "", true, "价格里包含非法字符,\r数量里包含非法字符,\r" + refill},
        {"", "3500", "1", true, "合约代码不正确,\r" + refill},
        {"rb2510", "3500", "1", true, "合约代码不正确,\r" + refill},
        {kContract, "3500", "1", false, "合约交易所未知,\r" + refill},
    };
    auto page = pageWithContract();
    ASSERT_TRUE(page);
    // Kept aside because the last case clears the page's exchange, and the others need the real
    // one put back.
    const std::string exchange = page->exchangeType();
    const size_t orders = linesOf("111/1004 ");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.contract) + "|" + c.price + "|" + c.volume);
        // The fields are set directly: the quantity field drops a typed leading "0", so typing
        // could not bring the form into some of these states.
        page->contractField()->setText(c.contract);
        page->priceField()->setText(c.price);
        page->volumeField()->setText(c.volume);
        page->setExchangeType(c.knownExchange ? exchange : "");
        pressOrder(*page, 1);
        ASSERT_TRUE(pumpUntil([] { return pf::AlertView::visibleAlert() != nullptr; }));
        EXPECT_EQ(pf::alertTitle(*driver), "提示");
        // The whole text is compared, which also shows that no further complaint was added.
        EXPECT_EQ(pf::alertMessage(*driver), c.message);
        pf::AlertView::discardAllForTesting();
    }
    settle();
    // Looked at once after the whole loop: a rejected form must not have sent an order, not even
    // later.
    EXPECT_EQ(linesOf("111/1004 "), orders);
}

// The price is checked against the day's limits the panel shows, by the stock form's rule: inside
// them or at either one the confirmation is plain; past one (a tick past it, or the price typed
// after the one filled in, as "3404" then "3300" makes "34043300") the confirmation warns, and
// the order confirmed all the same goes and is told as the counter refuses it. Without limits
// known (no quote of the contract) no price above nothing is warned of.
TEST_F(FutureEntrustPageTest, TheConfirmationWarnsOfAPriceOutsideTheDaysLimits) {
    auto page = pageWithContract();
    ASSERT_TRUE(page);
    const auto sec = server->market().findCode(kContract);
    ASSERT_TRUE(sec);
    const sim::Quote& q = sec->quote;
    // Preconditions of the cases below. A limit of 0 stands for "not known" on the page, and equal
    // limits would leave no inside.
    ASSERT_GT(q.limitDown, 0);
    ASSERT_GT(q.limitUp, q.limitDown);
    EXPECT_EQ(page->upLimitPrice(), q.limitUp);
    EXPECT_EQ(page->downLimitPrice(), q.limitDown);
    auto info = page->basicInfo();
    EXPECT_EQ(page->objectArray()[9]->text(), info->stringOfPrice(q.limitUp)) << "涨停";
    EXPECT_EQ(page->objectArray()[11]->text(), info->stringOfPrice(q.limitDown)) << "跌停";
    const std::string warning = "\n价格不合法，\n交易可能不成功";
    // What the confirmation says of the price typed; answered with the button.
    auto confirmation = [&](int button) {
        typeInto(page->volumeField(), "1");
        pressOrder(*page, 0);
        Told shown;
        if (pumpUntil([] { return pf::AlertView::visibleAlert() != nullptr; }))
            shown = {pf::alertTitle(*driver), pf::alertMessage(*driver)};
        pf::pressAlertButton(*driver, button);
        driver->runUntilIdle();
        return shown;
    };
    struct Case {
        const char* name;
        std::string price;
        bool warned;
    };
    // The limits belong to the permitted range. With an upper limit of 3700 and a tick of 1, 3700
    // is plain and 3701 brings the warning.
    const Case cases[] = {
        {"inside", info->stringOfPurePrice(q.latest), false},
        {"at the upper limit", info->stringOfPurePrice(q.limitUp), false},
        {"at the lower limit", info->stringOfPurePrice(q.limitDown), false},
        {"a tick above", info->stringOfPurePrice(q.limitUp + sec->tick), true},
        {"a tick below", info->stringOfPurePrice(q.limitDown - sec->tick), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        typeInto(page->priceField(), c.price);
        // Makes sure that the input filter let the price through unchanged; otherwise the case
        // would check some other price.
        ASSERT_EQ(page->priceField()->text(), c.price);
        const Told told = confirmation(1);
        EXPECT_EQ(told.title, ZkFutureEntrustPage::kConfirmTitle);
        EXPECT_NE(told.message.find("\r委托价格:" + c.price + "\r"), std::string::npos)
            << told.message;
        // The warning has to be the end of the message. The length is compared first because the
        // sizes are unsigned, and the subtraction would wrap round for a shorter message.
        const bool warned = told.message.size() >= warning.size() &&
                            told.message.compare(told.message.size() - warning.size(),
                                                 warning.size(), warning) == 0;
        EXPECT_EQ(warned, c.warned) << told.message;
    }

    // The walk: the price filled in from the quote, then a price typed after it.
    page->priceField()->setText(info->stringOfPurePrice(q.latest));
    driver->tap(page->priceField());
    driver->typeText("3300");
    const std::string joined = info->stringOfPurePrice(q.latest) + "3300";
    ASSERT_EQ(page->priceField()->text(), joined);
    const size_t orders = linesOf("111/1004 ");
    // Button 0 this time: the warning does not block the order, which must reach the counter and
    // be refused there.
    const Told told = confirmation(0);
    EXPECT_NE(told.message.find("\r委托价格:" + joined + "\r"), std::string::npos) << told.message;
    EXPECT_EQ(told.message.substr(told.message.size() - warning.size()), warning) << told.message;
    ASSERT_TRUE(pumpUntil([&] { return linesOf("111/1004 ") > orders; })) << "sent as confirmed";
    // The local variable told hides the method of that name, so the method is reached through
    // this.
    const Told refused = this->told();
    EXPECT_NE(refused.message.find("委托价格超出涨跌停板"), std::string::npos) << refused.message;
    ASSERT_TRUE(pumpUntil([&] { return !page->orderPending(); }));

    // Another contract whose quote does not come: no limits, no warning.
    server->faults().set(109, 513, sim::Fault::drop());
    server->faults().set(109, 5000, sim::Fault::drop());
    typeInto(page->contractField(), "cu2505");
    // Waits for the new contract's code and exchange and not for a quote, which does not come
    // here.
    ASSERT_TRUE(pumpUntil([&] {
        return page->basicInfo() && page->basicInfo()->code() == "cu2505" &&
               !page->exchangeType().empty();
    }));
    settle();
    pf::AlertView::discardAllForTesting();
    // Zero also shows that the limits of the contract before were not carried over; against those,
    // the price typed below would be warned of.
    EXPECT_EQ(page->upLimitPrice(), 0);
    EXPECT_EQ(page->downLimitPrice(), 0);
    EXPECT_EQ(page->objectArray()[9]->text(), "--");
    typeInto(page->priceField(), "99999990");
    const Told unlimited = confirmation(1);
    EXPECT_EQ(unlimited.title, ZkFutureEntrustPage::kConfirmTitle);
    EXPECT_EQ(unlimited.message.find(warning), std::string::npos) << unlimited.message;
    server->faults().clearAll();
}

TEST_F(FutureEntrustPageTest, TheConfirmationSaysWhatTheButtonsAndBoxesSend) {
    struct Case {
        int tag;
        bool hedge;
        bool today;
        const char* lines;
    };
    // The third case ticks the today box, yet the confirmation uses the plain word for closing:
    // the box does not change what is shown there.
    const Case cases[] = {
        {0, false, false, "买卖方向:买入\r开平方向:开仓\r投机套保:投机"},
        {1, true, false, "买卖方向:卖出\r开平方向:开仓\r投机套保:套保"},
        {2, false, true, "买卖方向:买入\r开平方向:平仓\r投机套保:投机"},
    };
    auto page = pageWithContract();
    ASSERT_TRUE(page);
    // Set once for the three cases. They are turned down at the confirmation, so the quantity
    // stays in the form.
    page->volumeField()->setText("2");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        if (page->hedgeBox()->isChecked() != c.hedge) driver->tap(page->hedgeBox());
        if (page->todayBox()->isChecked() != c.today) driver->tap(page->todayBox());
        pressOrder(*page, c.tag);
        ASSERT_TRUE(pumpUntil([] { return pf::AlertView::visibleAlert() != nullptr; }));
        EXPECT_EQ(pf::alertTitle(*driver), ZkFutureEntrustPage::kConfirmTitle);
        const std::string message = pf::alertMessage(*driver);
        EXPECT_EQ(message.rfind("合约名称:" + page->basicInfo()->name() + "\r合约代码:rb2505\r", 0),
                  0u)
            << message;
        EXPECT_NE(message.find("\r委托数量:2\r"), std::string::npos);
        EXPECT_NE(message.find(c.lines), std::string::npos) << message;
        // Button 1 refuses the confirmation, so no order is placed and the next case meets an idle
        // page.
        pf::pressAlertButton(*driver, 1);
        driver->runUntilIdle();
    }
}

// What the confirmation shows is what the order carries, whichever button and boxes: contract,
// price, quantity, side, opening or closing, speculation or hedge. A contract retyped in capitals
// while its look-up is still out goes as the contract the counter named, as it is shown.
TEST_F(FutureEntrustPageTest, TheOrderCarriesExactlyWhatItsConfirmationShowed) {
    struct Case {
        int tag;
        bool hedge;
        bool today;
        // Null leaves the contract as it was typed at the start; otherwise it is typed over before
        // the order.
        const char* retyped;
    };
    const Case cases[] = {
        {0, false, false, nullptr},
        {1, true, false, nullptr},
        {3, false, true, nullptr},
        {0, false, false, "RB2505"},
    };
    using zkordertest::spelled;
    // Pairs each label of the confirmation with the request's field. Where the screen shows a word
    // and the wire a code, spelled lists the pairs; closing appears twice because both 2 and 4 are
    // shown by the same word.
    const std::vector<zkordertest::ShownAs> lines = {
        {"合约代码", "contract_code"},
        {"委托价格", "futu_entrust_price"},
        {"委托数量", "entrust_amount"},
        {"买卖方向", "entrust_bs", spelled({{"买入", "1"}, {"卖出", "2"}})},
        {"开平方向", "futures_direction", spelled({{"开仓", "1"}, {"平仓", "2"}, {"平仓", "4"}})},
        {"投机套保", "hedge_type", spelled({{"投机", "0"}, {"套保", "1"}})},
    };
    // Collects the logged order requests in full, since here their contents matter and not just
    // their number.
    auto orders = [&] {
        std::vector<std::string> out;
        for (const auto& line : requests.all())
            if (line.find("111/1004 ") != std::string::npos) out.push_back(line);
        return out;
    };
    auto page = pageWithContract();
    ASSERT_TRUE(page);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        if (c.retyped) {
            // With the look-up's answer dropped, the page has the new spelling in its field but no
            // fresh answer for it when the order is pressed.
            server->faults().set(104, 217, sim::Fault::drop());
            typeInto(page->contractField(), c.retyped);
            ASSERT_EQ(page->contractField()->text(), c.retyped);
            // A touch beside the fields closes the keyboard and the search list.
            page->userTouchesEndWithoutMove();
        }
        if (page->hedgeBox()->isChecked() != c.hedge) driver->tap(page->hedgeBox());
        if (page->todayBox()->isChecked() != c.today) driver->tap(page->todayBox());
        page->priceControlPressed(c.tag % 2 == 0 ? 0 : 1);
        typeInto(page->volumeField(), "1");
        const size_t before = orders().size();
        pressOrder(*page, c.tag);
        ASSERT_TRUE(pumpUntil([] { return pf::AlertView::visibleAlert() != nullptr; }));
        ASSERT_EQ(pf::alertTitle(*driver), ZkFutureEntrustPage::kConfirmTitle);
        // Gives the text to compare and sends the order in one step, so the text belongs to
        // exactly the order logged next.
        const std::string confirmation = takeAlert();
        ASSERT_TRUE(pumpUntil([&] { return orders().size() > before; }));
        // An empty result means that the listed labels and the fields of the newest order agree;
        // otherwise the returned text goes into the failure.
        EXPECT_EQ(zkordertest::differences(confirmation, orders().back(), lines), "")
            << confirmation << "\n"
            << orders().back();
        takeAlert();
        // The next case needs a page that takes orders, or its press would be answered with the
        // busy notice.
        ASSERT_TRUE(pumpUntil([&] { return !page->orderPending(); }));
        server->faults().clear(104, 217);
    }
}

}  // namespace

namespace {

TEST_F(FutureEntrustPageTest, LoggingOutTakesTheOrderPageDownAndNothingKeepsIt) {
    // A weak pointer watches the page without keeping it alive. The inner block ends the test's
    // own shared pointers, so whatever still holds the page after it is the program itself.
    std::weak_ptr<ZkFutureEntrustPage> gone;
    {
        auto page = pageWithContract();
        ASSERT_TRUE(page);
        gone = page;
        auto table = ZkTableSearchSupport::sharedManager()->delegate().lock();
        // The delegate is held as its base type, so the table is converted to that base before the
        // addresses are compared.
        EXPECT_EQ(table.get(), static_cast<TableArrayDataDelegate*>(page->topTableView().get()));
        auto home = frame();
        ASSERT_TRUE(home);
        // The item is found by its title, so the test does not depend on its place in the menu.
        for (const auto& item : home->menuBar()->leftMenuBar()->menuItems()) {
            if (item->title() == "注销账户") driver->tap(item);
        }
        driver->runUntilIdle();
        // Confirms the question that the logout raises; the button's work is then run before the
        // page is looked at.
        pf::pressAlertButton(*driver, 0);
        driver->runUntilIdle();
        settle();
        EXPECT_EQ(root->selectedTabTag(), 0) << "no account left: back to the first tab";
        EXPECT_EQ(page->superview(), nullptr);
        EXPECT_FALSE(ZkTableSearchSupport::sharedManager()->delegate().lock())
            << "the table service no longer answers the page's table";
    }
    // Work still queued may hold the page for a moment, so it is run off before the release is
    // checked.
    settle();
    EXPECT_TRUE(gone.expired()) << "the logged-out page is released";
}

}  // namespace

namespace {

TEST_F(FutureEntrustPageTest, ThePriceAndQuantityFieldsFilterWhatIsTyped) {
    struct Case {
        const char* before;
        const char* typed;
        const char* after;
    };
    const Case price[] = {
        {"0", "5", "5"},        // the typed digit replaces the zero
        {"0", "0", "0"},        // no second zero
        {"0", ".", "0."},       // a point after the zero
        {"", ".", ""},          // no leading point
        {"12.3", ".", "12.3"},  // no second point
        {"3520", "a", "3520"},  // digits and a point alone
        {"3520", "1", "35201"},
    };
    auto page = pageWithContract();
    ASSERT_TRUE(page);
    for (const auto& c : price) {
        SCOPED_TRACE(std::string(c.before) + "+" + c.typed);
        // The starting text is set directly and the one character typed, so that the filter is
        // tried on that character alone.
        page->priceField()->setText(c.before);
        driver->tap(page->priceField());
        driver->typeText(c.typed);
        EXPECT_EQ(page->priceField()->text(), c.after);
        EXPECT_FALSE(page->autoFillPrice()) << "an edit of the price stops its filling";
    }
    // A quantity takes digits and cannot begin with zero, while a zero after another digit is
    // kept: "3" and then "0" gives "30".
    const Case volume[] = {{"", "0", ""}, {"", "a", ""}, {"", "3", "3"}, {"3", "0", "30"}};
    for (const auto& c : volume) {
        SCOPED_TRACE(std::string(c.before) + "+" + c.typed);
        page->volumeField()->setText(c.before);
        driver->tap(page->volumeField());
        driver->typeText(c.typed);
        EXPECT_EQ(page->volumeField()->text(), c.after);
    }
}

TEST_F(FutureEntrustPageTest, TheStepsMoveByTheTickAndTheTradingUnit) {
    // Opened without a contract, because the first check concerns the quantity steps before one is
    // chosen.
    auto page = orderPage();
    ASSERT_TRUE(page);
    // Without a contract the quantity steps change nothing.
    page->increaseVolumePressed();
    EXPECT_TRUE(page->volumeField()->text().empty());
    pf::AlertView::discardAllForTesting();
    driver->tap(page->contractField());
    driver->typeText(kContract);
    // The step comes with the contract check and not with the look-up, so a step above zero is the
    // sign that the price buttons can be tried.
    ASSERT_TRUE(pumpUntil([&] { return page->priceStep() > 0; }));
    const auto sec = server->market().findCode(kContract);
    ASSERT_TRUE(sec);
    // The market's tick is in thousandths and the page's step in plain units: a tick of 1000 gives
    // a step of 1.
    EXPECT_FLOAT_EQ(page->priceStep(), static_cast<float>(sec->tick) / 1000);
    page->setEntrustPrice("3520");
    page->increasePricePressed();
    EXPECT_DOUBLE_EQ(std::strtod(page->priceField()->text().c_str(), nullptr),
                     3520 + sec->tick / 1000.0);
    // One step up and two down end one step below the start: with a tick of 1 the price goes 3521,
    // 3520, 3519.
    page->reducePricePressed();
    page->reducePricePressed();
    EXPECT_DOUBLE_EQ(std::strtod(page->priceField()->text().c_str(), nullptr),
                     3520 - sec->tick / 1000.0);
    // Any typed price steps to one that can be sent and shown.
    for (const char* typed : {"99999999999999", "1e300", "-5"}) {
        // A price with too many digits, one in exponent form and a negative one. After a step the
        // field must hold a plain number of at least zero, in the form the page's own check
        // accepts.
        page->setEntrustPrice(typed);
        page->increasePricePressed();
        EXPECT_TRUE(ZkFutureEntrustPage::checkIsFloatText(page->priceField()->text())) << typed;
        EXPECT_GE(std::strtod(page->priceField()->text().c_str(), nullptr), 0) << typed;
    }
    page->volumeField()->setText("1");
    page->reduceVolumePressed();
    EXPECT_EQ(page->volumeField()->text(), "1") << "never below one unit";
    page->increaseVolumePressed();
    EXPECT_EQ(page->volumeField()->text(), "2");
}

TEST_F(FutureEntrustPageTest, ARefusedContractCheckIsShownAndStillSetsTheStep) {
    // Replaces the server's contract check with an answer that is an error and carries a price
    // step at the same time.
    server->registry().on(111, 1002, [](const sim::Request& r) {
        // Built with the request's own numbers so that it matches as its answer. Columns come
        // first, then the row, then the values, which are written into that row.
        auto table = std::make_shared<ZkBusinessTable>(r.subSystemNo, r.functionId);
        table->addStringColumn("error_no");
        table->addStringColumn("error_info");
        table->addStringColumn("futu_price_step");
        table->appendRow();
        table->setStringValue_String("error_no", "-61");
        table->setStringValue_String("error_info", "合约暂停交易");
        table->setStringValue_String("futu_price_step", "0.5");
        return sim::Answer::withTable(table);
    });
    auto page = orderPage();
    ASSERT_TRUE(page);
    driver->tap(page->contractField());
    driver->typeText(kContract);
    // Waits for the alert and not for a filled form, since the refusal is what this contract is
    // answered with.
    ASSERT_TRUE(pumpUntil([&] { return !driver->findByClass("AlertView").empty(); }));
    EXPECT_EQ(pf::alertMessage(*driver), "合约暂停交易");
    EXPECT_FLOAT_EQ(page->priceStep(), 0.5F);
}

TEST_F(FutureEntrustPageTest, ASeventhCharacterIsCutAndAnEmptiedContractResetsTheForm) {
    auto page = pageWithContract();
    ASSERT_TRUE(page);
    page->volumeField()->setText("3");
    driver->tap(page->contractField());
    // Typed at the end, "rb2505" and "9" would make seven characters; the last is cut and the
    // contract stays as it was.
    driver->typeText("9");
    EXPECT_EQ(page->contractField()->text(), kContract);
    // A tap on the page away from the form closes the keyboard.
    driver->tapAt({300 + 280, 600 + 36});
    driver->runUntilIdle();
    EXPECT_FALSE(page->contractField()->isEditing());
    driver->tap(page->contractField());
    // Six steps back for the six characters, which empties the field.
    driver->deleteBackward(6);
    settle();
    EXPECT_TRUE(page->contractField()->text().empty());
    EXPECT_TRUE(page->priceField()->text().empty());
    EXPECT_TRUE(page->volumeField()->text().empty());
    // The labels from 4 to 11 go back to "--"; the ones before them belong to the account and are
    // not reset with the contract.
    for (size_t i = 4; i <= 11; ++i) EXPECT_EQ(page->objectArray()[i]->text(), "--") << i;
    EXPECT_TRUE(page->buttonArray()[0]->isEnabled()) << "the chosen contract stays";
}

TEST_F(FutureEntrustPageTest, AQuickOrderLooksTheContractUpAndKeepsItsPrice) {
    auto page = orderPage();
    ASSERT_TRUE(page);
    auto info = ZkEntrustInfo::init();
    const auto sec = server->market().findCode(kContract);
    ASSERT_TRUE(sec);
    // The quick order carries the code with its type, so the contract does not pass through the
    // typed field, and it brings its own price.
    info->setCode(ZkCodeInfo::initWithCode_AndType(kContract, sec->codeType));
    info->setPrice("3333");
    page->setEntrustInfo(info);
    ASSERT_TRUE(pumpUntil([&] { return page->basicInfo() && !page->exchangeType().empty(); }));
    settle();
    EXPECT_EQ(page->basicInfo()->code(), kContract);
    // Checked after settling, when a quote has had its chance to arrive: a price that came with
    // the order must outlast it.
    EXPECT_EQ(page->priceField()->text(), "3333") << "the quote does not overwrite it";
    EXPECT_FALSE(page->autoFillPrice());
}

}  // namespace

namespace {

TEST_F(FutureEntrustPageTest, APushOfTheContractRefillsThePriceAndRecoloursAgainstItsSettlement) {
    auto page = pageWithContract();
    ASSERT_TRUE(page);
    // Precondition: the first pushes are expected to change the price field, which they do just as
    // long as filling is on.
    ASSERT_TRUE(page->autoFillPrice());
    const auto& info = *page->basicInfo();
    // Builds one pushed quote in thousandths, with the best prices one unit either side of the
    // latest and the limits 100 units away.
    auto record = [&](const std::string& code, int32_t latest, int32_t preSettlement) {
        auto data = std::make_shared<ZkFuturesRealtimeData>();
        data->setNewPrice(latest);
        data->setBuyPrice1(latest - 1000);
        data->setSellPrice1(latest + 1000);
        data->setPreSettlingPrice(preSettlement);
        data->setRaisingLimit(latest + 100000);
        data->setLimitDown(latest - 100000);
        return std::make_shared<ZkRealtimeData>(ZkCodeInfo::initWithCode_AndType(code, info.type()),
                                                std::make_shared<ZkStockOtherData>(), data);
    };
    // Saved before the first push, because a push can replace the contract's settlement and the
    // later records are built from the original one.
    const int32_t settlement = info.previousPrice();
    // Another letter case is another code to a push.
    page->onAutoPushDataArrived({record("RB2505", settlement + 50000, settlement)});
    EXPECT_NE(page->priceField()->text(), info.stringOfPrice(settlement + 50000));

    // With a settlement of 3500 the latest price is 3550: the field follows it, and the label
    // takes the colour of a rise.
    page->onAutoPushDataArrived({record(kContract, settlement + 50000, settlement)});
    EXPECT_EQ(page->priceField()->text(), info.stringOfPrice(settlement + 50000));
    EXPECT_EQ(page->objectArray()[8]->textColor(),
              ZkConfigration::uiColorFromString(ZkTextColour::kFormRise));
    // A new settlement above the latest price turns it to a fall.
    page->onAutoPushDataArrived({record(kContract, settlement + 50000, settlement + 60000)});
    // The latest price has not moved, but the settlement is now 3560, ten above it, so the same
    // 3550 counts as a fall.
    EXPECT_EQ(page->basicInfo()->previousPrice(), settlement + 60000);
    EXPECT_EQ(page->objectArray()[8]->textColor(),
              ZkConfigration::uiColorFromString(ZkTextColour::kFormFall));
    EXPECT_EQ(page->objectArray()[10]->text(), info.stringOfPrice(settlement + 60000));
    EXPECT_EQ(page->objectArray()[5]->textColor(),
              ZkConfigration::uiColorFromString(ZkTextColour::kFormAmber));

    // Once the user edits the price, pushes leave it alone.
    driver->tap(page->priceField());
    // One typed digit is enough to end the filling; the push after it carries yet another price,
    // so an overwritten field would show.
    driver->typeText("1");
    const std::string typed = page->priceField()->text();
    page->onAutoPushDataArrived({record(kContract, settlement + 70000, settlement)});
    EXPECT_EQ(page->priceField()->text(), typed);
}

}  // namespace
