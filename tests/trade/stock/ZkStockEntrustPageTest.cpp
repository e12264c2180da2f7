/*
 * Drives the stock order page as a user would, against a simulated counter, and checks both what
 * the form shows and what reaches the simulator. The usual path is to open the page, type a code,
 * price and quantity, press the confirm button, answer the alert by button index, and then read
 * the recorded requests and the simulator's book. Requests are looked up by keys such as "103/302"
 * for orders and "103/301" for the available amount. The page, driver and server belong to the
 * fixture, while alerts are global. Replaced handlers and faults must be in place before the step
 * that sends their request.
 */
#include "trade/stock/ZkStockEntrustPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "config/ZkRequirementsConfig.h"
#include "quote/ZkCodeInfo.h"
#include "sim/server/Faults.h"
#include "support/MessageRecorder.h"
#include "trade/frame/ZkEntrustInfo.h"
#include "trade/frame/ZkOrderOutcome.h"
#include "trade/stock/StockOrderFixture.h"
#include "trade/stock/ZkAgreementDisplayView.h"

namespace {

using namespace zkstockordertest;

TEST_F(StockEntrustPageTest, TheTradeTabOpensAnEmptyBuyForm) {
    page = pageOfTheTradeTab();
    ASSERT_TRUE(page) << "the trade tab's first entry is the buy page";
    // Type 0 is the buy direction and 1 the sell direction, the same numbers that other tests pass
    // to ownPage.
    EXPECT_EQ(page->type(), 0);
    EXPECT_EQ(page->confirmButton()->titleForState(pf::ControlStateNormal), "买入");
    EXPECT_EQ(page->availableHint()->text(), "可买数量");
    // No order is prepared for the user: no code, price or quantity.
    EXPECT_EQ(page->codeField()->text(), "");
    EXPECT_EQ(page->priceField()->text(), "");
    EXPECT_EQ(page->volumeField()->text(), "");
    EXPECT_EQ(page->frame(), ZkTradeFuncPageMaker::detailFrame());
    // The account may arrive after the form is on screen, so its text is waited for, while the
    // empty fields above are checked at once.
    ASSERT_TRUE(pumpUntil([&] { return !page->accountField()->text().empty(); }));
    // The dash separates a leading part from the account number. The confirmation test below cuts
    // the text there.
    EXPECT_NE(page->accountField()->text().find('-'), std::string::npos);
}

TEST_F(StockEntrustPageTest, ABuyAtALimitPriceIsConfirmedPlacedAndAsksTheBalanceAgain) {
    page = pageOfTheTradeTab();
    ASSERT_TRUE(page);
    typeCode(kCode);
    // The expected name is read from the simulator's own market, so the check follows its data and
    // not a fixed text.
    EXPECT_EQ(page->nameLabel()->text(), server->market().findCode(kCode)->name);
    // A price at the day's lower limit rests in the book.
    const std::string price = money(quoteOf(kCode).limitDown);
    typeInto(page->priceField(), price);
    typeInto(page->volumeField(), "100");
    driver->tap(page->confirmButton());
    auto confirm = alertShown();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->title(), "交易确认");
    // Takes what follows the first dash, so "X-123" would give "123". Without a dash, npos + 1
    // wraps to 0 and the whole text is used.
    const std::string account =
        page->accountField()->text().substr(page->accountField()->text().find('-') + 1);
    EXPECT_EQ(confirm->message(), "股东账号:" + account +
                                      "\n证券代码:600000\n证券名称:" + page->nameLabel()->text() +
                                      "\n委托价格:" + price + "\n委托数量:100\n买卖方向:委买\n");
    EXPECT_EQ(confirm->buttonTitleAtIndex(0), "确定");
    EXPECT_EQ(confirm->buttonTitleAtIndex(1), "取消");

    // The balance may have been asked before now, so the count is taken before the order is
    // confirmed. Only a query made after this point satisfies the wait near the end of the test.
    const size_t balanceQueries = requestsOf("103/405").size();
    tapAlert(0);
    std::shared_ptr<pf::AlertView> notice;
    // Other alerts do not end the wait: the text must stand at the very start of the message,
    // which is what find() == 0 means.
    ASSERT_TRUE(pumpUntil([&] {
        notice = pf::AlertView::visibleAlert();
        return notice && notice->message().find("交易委托请求已提交") == 0;
    }));
    const std::string prefix = "交易委托请求已提交,委托编号：";
    ASSERT_EQ(notice->message().rfind(prefix, 0), 0u) << notice->message();
    std::string number = notice->message().substr(prefix.size());
    ASSERT_FALSE(number.empty());
    EXPECT_EQ(number.back(), ' ') << "each number is followed by a space";
    // Without its trailing space the number can equal the plain digits that std::to_string gives
    // for an order in the book.
    number.pop_back();

    auto orders = ordersInTheBook();
    auto it = std::find_if(orders.begin(), orders.end(), [&](const sim::Order& o) {
        return std::to_string(o.entrustNo) == number;
    });
    ASSERT_NE(it, orders.end()) << "order " << number << " in the simulator's book";
    EXPECT_EQ(it->code, kCode);
    // The book marks a buy with "1". The test of the large split sell counts "2" as a sell.
    EXPECT_EQ(it->bs, "1");
    EXPECT_EQ(it->amount, 100);
    EXPECT_EQ(it->price, quoteOf(kCode).limitDown);
    auto sent = requestsOf("103/302");
    ASSERT_EQ(sent.size(), 1u);
    // The quantity goes as typed.
    const size_t at = sent[0].find("entrust_amount=100");
    ASSERT_NE(at, std::string::npos) << sent[0];
    EXPECT_TRUE(sent[0][at + 18] == ',' || sent[0][at + 18] == ']') << sent[0];

    // The order's notice can be up before the balance query has gone out, so the query is waited
    // for and not checked at once.
    ASSERT_TRUE(pumpUntil([&] { return requestsOf("103/405").size() > balanceQueries; }))
        << "the balance bar asks again after the order";
    EXPECT_EQ(page->codeField()->text(), "") << "the form is reset";
    EXPECT_EQ(page->remainVolume(), 0);
}

// The quantity is checked against the available amount on the page itself: 500 asked with 300 held
// ends in an alert, before any confirmation.
TEST_F(StockEntrustPageTest, ASellLargerThanThePositionIsRefusedByTheFormCheck) {
    // The position is set up before the page opens and takes the code, since the available amount
    // is read from it.
    hold(kCode, {{kOwnSeat, 300}});
    page = ownPage(1);
    typeCode(kCode);
    EXPECT_EQ(page->availableLabel()->text(), "300");
    typeInto(page->volumeField(), "500");
    driver->tap(page->confirmButton());
    auto alert = alertShown();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), ZkStockEntrustPage::kTextShortSell);
    tapAlert(0);
    // A wrongly sent order might need a moment to be recorded, so time passes before the list is
    // checked to be empty.
    settle();
    EXPECT_TRUE(requestsOf("103/302").empty()) << "nothing goes to the counter";
}

// Follows a split sell through its packets: each seat gives what it can, the next packet waits for
// the answer to the one before, and a refusal ends the run with a report of both the refused and
// the placed part.
TEST_F(StockEntrustPageTest, ASplitSellSendsOnePacketPerSeatAfterTheOtherAndStopsAtARefusal) {
    // The flag that turns on selling over several seats is written to the runtime memory before
    // the page is created and takes the code.
    ZkConfigration::writeRtMemoryWithKey_WithValue(ZkStockEntrustPage::kKeyMoreSeat,
                                                   pf::Value("true"));
    // The other seat first; the counter takes that packet and refuses the second, from the
    // account's own seat.
    hold(kCode, {{kOtherSeat, 300}, {kOwnSeat, 1000}});
    // The simulator's own handler is kept before on() replaces it, so that packets other than the
    // second are still placed in the book as usual.
    auto place = server->registry().find(103, 302);
    ASSERT_TRUE(place);
    // The handler lives on in the server, so it shares the count through a pointer. The atomic
    // lets it count even if requests are handled on another thread.
    auto packets = std::make_shared<std::atomic<int>>(0);
    server->registry().on(103, 302, [this, place, packets](const sim::Request& r) {
        if (++*packets == 2)
            return server->counters().refuse(r, sim::kCounterNotEnoughShares, "该席位暂停交易");
        return (*place)(r);
    });
    page = ownPage(1);
    typeCode(kCode);
    ASSERT_EQ(page->seatNoModelArray().size(), 2u);
    // Both seats count towards the amount: 300 and 1000 make 1300.
    EXPECT_EQ(page->availableLabel()->text(), "1300");
    // 700 is more than the first seat's 300 and less than the total, so exactly two packets are
    // needed: 300, then the remaining 400.
    typeInto(page->volumeField(), "700");
    driver->tap(page->confirmButton());
    auto confirm = alertShown();
    ASSERT_TRUE(confirm);
    EXPECT_NE(confirm->message().find(ZkStockEntrustPage::kTextSplitNote), std::string::npos);
    const size_t positionQueries = requestsOf("103/403").size();
    // Counting starts before the confirmation is answered, so a notification sent during the order
    // cannot be missed.
    zktest::NotifiedCount frames(zkorder::kOrderPlacedMessage);
    tapAlert(0);

    std::shared_ptr<pf::AlertView> refusal;
    ASSERT_TRUE(pumpUntil([&] {
        refusal = pf::AlertView::visibleAlert();
        return refusal && refusal->message().find("卖出数量") != std::string::npos;
    }));
    auto sent = requestsOf("103/302");
    ASSERT_EQ(sent.size(), 2u);
    // A split sell writes its quantities with two decimals, unlike the plain buy, whose quantity
    // goes as typed. The first packet empties the other seat of its 300 and names that seat.
    EXPECT_NE(sent[0].find("entrust_amount=300.00"), std::string::npos) << sent[0];
    EXPECT_NE(sent[0].find(std::string("seat_no=") + kOtherSeat), std::string::npos) << sent[0];
    EXPECT_NE(sent[1].find("entrust_amount=400.00"), std::string::npos) << sent[1];
    // A packet from the account's own seat carries no seat_no, which is how it is told apart from
    // the one before.
    EXPECT_EQ(sent[1].find("seat_no="), std::string::npos) << sent[1];
    // The refused packet's line and the counter's text, then what was placed.
    auto orders = ordersInTheBook();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].seat, kOtherSeat);
    // rfind() with position 0 matches only at the start of the message, so the refused part must
    // come before anything said of the placed one.
    EXPECT_EQ(
        refusal->message().rfind(std::string("席位号：") + kOwnSeat + "\n卖出数量:400.00,", 0), 0u)
        << refusal->message();
    EXPECT_NE(refusal->message().find(std::to_string(orders[0].entrustNo)), std::string::npos);
    settle(0.3);
    EXPECT_EQ(requestsOf("103/302").size(), 2u) << "nothing is sent after the refusal";
    // The part placed changed the account: the positions show it, the trade frames hear it once,
    // and the form stays for the rest.
    EXPECT_TRUE(pumpUntil([&] { return requestsOf("103/403").size() > positionQueries; }))
        << "the positions are asked again";
    // Two packets went out but one order was confirmed, so the notification is expected once and
    // not per packet.
    EXPECT_EQ(frames.count(), 1u);
    EXPECT_EQ(page->codeField()->text(), kCode);
    // The 400 shares left over and the collected texts and numbers are cleared after the refusal.
    // A later press then starts from nothing and cannot carry on with the old sell.
    EXPECT_EQ(page->remainVolume(), 0);
    EXPECT_TRUE(page->alertArray().empty());
    EXPECT_TRUE(page->entrustArray().empty());
}

// One order at a time: while the counter has not answered an order, a further press is told to
// wait and arms nothing, so that the answer sends no order the user did not confirm.
TEST_F(StockEntrustPageTest, APressWhileAnOrderIsUnansweredIsToldToWaitAndSendsNothing) {
    page = pageOfTheTradeTab();
    ASSERT_TRUE(page);
    typeCode(kCode);
    typeInto(page->priceField(), money(quoteOf(kCode).limitDown));
    typeInto(page->volumeField(), "100");
    // The gate must stand before the order is confirmed, as it keeps the answer back and so holds
    // the page in the state under test.
    auto gate = holdAnswersOf(103, 302);
    driver->tap(page->confirmButton());
    ASSERT_TRUE(alertShown());
    tapAlert(0);
    // No pumping comes before this check: the page counts the order as under way from the press of
    // the confirmation, not from an answer.
    EXPECT_TRUE(page->orderUnderWay());
    // The same form pressed again before the answer.
    ASSERT_NO_FATAL_FAILURE(expectToldToWait([&] { driver->tap(page->confirmButton()); },
                                             ZkStockEntrustPage::kTextBusy));
    gate->open();
    auto notice = submittedNotice();
    ASSERT_TRUE(notice);
    settle(0.3);
    EXPECT_EQ(requestsOf("103/302").size(), 1u) << "no order but the confirmed one";
    EXPECT_EQ(ordersInTheBook().size(), 1u);
    // Each order number in the notice is followed by one space, so a single space means a single
    // number. A second order would give two.
    EXPECT_EQ(std::count(notice->message().begin(), notice->message().end(), ' '), 1)
        << notice->message();
    EXPECT_FALSE(page->orderUnderWay());
    tapAlert(0);
    // Answered, the page confirms the next order again.
    typeCode(kCode);
    page->priceField()->setText(money(quoteOf(kCode).limitDown));
    page->volumeField()->setText("100");
    page->confirmPressed();
    auto next = alertShown();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->title(), "交易确认");
    // Button 1 is "取消", so this confirmation must leave the earlier order as the only one.
    tapAlert(1);
    settle(0.3);
    EXPECT_EQ(requestsOf("103/302").size(), 1u) << "取消 sends nothing";
}

// Two presses before either confirmation is answered: only the one shown last stands, and its
// "确定" orders what it shows.
TEST_F(StockEntrustPageTest, OfTwoConfirmationsOnlyTheLastOneOrdersWhatItShows) {
    page = ownPage(0);
    typeCode(kCode);
    typeInto(page->priceField(), money(quoteOf(kCode).limitDown));
    typeInto(page->volumeField(), "100");
    // The press is made by a direct call, so the second one below reaches the page whatever the
    // first confirmation covers on the screen.
    page->confirmPressed();
    ASSERT_TRUE(alertShown());
    page->volumeField()->setText("200");
    page->confirmPressed();
    auto shown = alertShown();
    ASSERT_TRUE(shown);
    // The new confirmation replaces the old one. Were the old one only queued behind it, it would
    // come up later and could still order 100.
    EXPECT_EQ(pf::AlertView::queuedCount(), 0u) << "the earlier confirmation is gone";
    const std::string message = shown->message();
    tapAlert(0);
    ASSERT_TRUE(pumpUntil([&] { return !requestsOf("103/302").empty(); }));
    // After the first order is seen, time is given for a second one to turn up before the count is
    // checked.
    settle(0.3);
    ASSERT_EQ(requestsOf("103/302").size(), 1u);
    expectCarriesWhatWasShown(message, requestsOf("103/302")[0]);
    // 200 was set after the first press, so this value shows that the order comes from the second
    // confirmation.
    EXPECT_EQ(columnsOf(requestsOf("103/302")[0])["entrust_amount"], "200");
}

// The order carries what its confirmation shows: account, code, price, quantity and direction,
// and the security named there. A digit deleted from a taken code leaves the name of the
// security before it on the form; the code left names no security, and is refused before any
// confirmation.
TEST_F(StockEntrustPageTest, TheOrderCarriesWhatItsConfirmationShowed) {
    // The second case sells 200, which the 300 held here cover.
    hold(kCode, {{kOwnSeat, 300}});
    struct Case {
        int32_t type;
        const char* quantity;
        bool digitDeleted;
    };
    // A buy and a sell go through to their orders. The third case is the same buy with the last
    // digit of its code deleted before the press.
    for (const Case& c : {Case{0, "100", false}, Case{1, "200", false}, Case{0, "100", true}}) {
        SCOPED_TRACE(std::to_string(c.type) + (c.digitDeleted ? " digit deleted" : ""));
        page = ownPage(c.type);
        typeCode(kCode);
        typeInto(page->priceField(), money(quoteOf(kCode).limitDown));
        typeInto(page->volumeField(), c.quantity);
        if (c.digitDeleted) {
            // The delete key works on the field being edited, which is the quantity at this point,
            // so the code must take the focus first.
            driver->tap(page->codeField());
            page->keyDelPressed();
            ASSERT_EQ(page->codeField()->text(), "60000");
            // The cases share one record of requests, and the two before this one have placed
            // orders. Only the difference tells whether this press sent something.
            const size_t before = requestsOf("103/302").size();
            page->confirmPressed();
            auto refusal = alertShown();
            ASSERT_TRUE(refusal);
            EXPECT_EQ(refusal->message(), ZkStockEntrustPage::kTextNoSuchCode);
            tapAlert(0);
            settle();
            EXPECT_FALSE(pf::AlertView::visibleAlert()) << "no confirmation follows";
            EXPECT_EQ(requestsOf("103/302").size(), before);
            // A refused check puts the focus on the field at fault, here the code.
            EXPECT_EQ(page->editingField(), page->codeField().get());
        } else {
            confirmedOrder([&] { page->confirmPressed(); }, "103/302");
            ASSERT_TRUE(alertShown()) << "the order's answer";
        }
        // Alerts do not belong to the page and would stay for the next case. The old page is taken
        // off the screen before the next round replaces it.
        pf::AlertView::discardAllForTesting();
        page->componentDidDisappear();
        page->removeFromSuperview();
    }
}

// A sell split over the seats carries whole shares exactly, however many: each seat's part and
// the rest add up to the quantity confirmed.
TEST_F(StockEntrustPageTest, ASplitSellOfMillionsOfSharesSendsEveryShareConfirmed) {
    ZkConfigration::writeRtMemoryWithKey_WithValue(ZkStockEntrustPage::kKeyMoreSeat,
                                                   pf::Value("true"));
    // A single-precision float holds whole numbers exactly only up to 16777216 and would turn
    // 20000001 into 20000000. The odd total therefore shows a lost share at once.
    hold(kCode, {{kOtherSeat, 10000000}, {kOwnSeat, 10000001}});
    page = ownPage(1);
    typeCode(kCode);
    ASSERT_EQ(page->seatNoModelArray().size(), 2u);
    EXPECT_EQ(page->availableLabel()->text(), "20000001");
    typeInto(page->volumeField(), "20000001");
    driver->tap(page->confirmButton());
    ASSERT_TRUE(alertShown());
    tapAlert(0);
    ASSERT_TRUE(submittedNotice());
    auto sent = requestsOf("103/302");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(columnsOf(sent[0])["entrust_amount"], "10000000.00") << sent[0];
    EXPECT_EQ(columnsOf(sent[0])["seat_no"], kOtherSeat) << sent[0];
    // The rest after the first packet is 20000001 less 10000000, which is 10000001 with its last
    // share kept.
    EXPECT_EQ(columnsOf(sent[1])["entrust_amount"], "10000001.00") << sent[1];
    EXPECT_EQ(columnsOf(sent[1]).count("seat_no"), 0u) << sent[1];
    int64_t sold = 0;
    // Only sells are summed, in 64 bits, and compared with the quantity that was confirmed.
    for (const auto& o : ordersInTheBook()) sold += o.bs == "2" ? o.amount : 0;
    EXPECT_EQ(sold, 20000001);
}

// Each typed character of the price asks the buyable amount again; a price that ends in its
// point is not asked, so the counter's refusal of it never pops up while the user types.
TEST_F(StockEntrustPageTest, APriceBeingTypedAsksTheAmountOnlyOnceItIsAPrice) {
    page = pageOfTheTradeTab();
    ASSERT_TRUE(page);
    typeCode(kCode);
    // The field passes through "7", "7.", "7.3" and "7.39". The second of these is the state that
    // must not be asked.
    typeInto(page->priceField(), "7.39");
    settle(0.3);
    bool sevenThirtyNine = false;
    for (const std::string& sent : requestsOf("103/301")) {
        // The comma ends the value in the request, so "7.," matches only a price that stops at its
        // point and leaves 7.3 and 7.39 alone.
        EXPECT_EQ(sent.find("entrust_price=7.,"), std::string::npos) << sent;
        if (sent.find("entrust_price=7.39,") != std::string::npos) sevenThirtyNine = true;
    }
    EXPECT_TRUE(sevenThirtyNine);
    EXPECT_FALSE(pf::AlertView::visibleAlert());
}

// With no answer the page cannot know whether the order was placed. It must show the time-out
// text, claim no acceptance and keep no remaining quantity to send.
TEST_F(StockEntrustPageTest, AnOrderWhoseAnswerTimesOutIsReportedAsUnknown) {
    page = pageOfTheTradeTab();
    ASSERT_TRUE(page);
    typeCode(kCode);
    typeInto(page->priceField(), money(quoteOf(kCode).limitDown));
    typeInto(page->volumeField(), "100");
    // Only the order request is dropped and the amount query still gets its answers, so the form
    // can be filled and confirmed as usual.
    server->faults().set(103, 302, sim::Fault::drop());
    driver->tap(page->confirmButton());
    ASSERT_TRUE(alertShown());
    tapAlert(0);
    // The request must have gone out before the time is moved on, otherwise its time-out would not
    // yet be running.
    ASSERT_TRUE(pumpUntil([&] { return !requestsOf("103/302").empty(); }));
    // The time-out is in milliseconds. Dividing by 1000 gives seconds, and one more second goes
    // safely past its end.
    advanceAnswered(*driver, ZkNetworkController::kDefaultSSLTimeOut / 1000.0 + 1);
    std::shared_ptr<pf::AlertView> alert;
    ASSERT_TRUE(pumpUntil([&] {
        alert = pf::AlertView::visibleAlert();
        // Other alerts may come first. Each is checked not to claim a submitted order and is then
        // dismissed, and the wait goes on until the time-out's own alert shows.
        if (alert && alert->title() != ZkNetworkController::kTimeOutTitle) {
            EXPECT_EQ(alert->message().find("交易委托请求已提交"), std::string::npos);
            tapAlert(0);
            return false;
        }
        return alert != nullptr;
    }));
    EXPECT_EQ(alert->title(), ZkNetworkController::kTimeOutTitle);
    EXPECT_EQ(alert->message(), ZkNetworkController::kTimeOutMessage);
    EXPECT_EQ(alert->message().find("已提交"), std::string::npos) << "not taken for accepted";
    EXPECT_EQ(page->remainVolume(), 0);
    server->faults().clear(103, 302);
}

// The board, warning, delisting date, match flag and price limits belong to one security. They
// must be dropped as soon as the code changes, or the next order would be judged by the earlier
// security's values.
TEST_F(StockEntrustPageTest, AChangeOfCodeForgetsTheBoardAndLimitsOfTheEarlierSecurity) {
    // The counter says the first security is on the risk-warning board.
    server->registry().on(103, 301, [this](const sim::Request& r) {
        return server->counters().row(r, {{"enable_amount", "100000"},
                                          {"elig_riskmatch_flag", "1"},
                                          {"stock_plate", "S"},
                                          {"delist_date", "20991231"},
                                          {"warning_info", "风险警示"}});
    });
    page = ownPage(0);
    typeCode(kCode);
    EXPECT_EQ(page->availableLabel()->text(), "100000");
    EXPECT_EQ(page->stockPlate(), "S");
    // Proves that a limit was set before the code changes. Without this, the zeros checked below
    // could simply be values that had not been filled in.
    EXPECT_NE(page->upLimitPrice(), 0);
    driver->tap(page->codeField());
    page->keyDelPressed();
    page->keyVolPressed("4");  // 600004: another security
    // The handler above would answer "S" for 600004 too, so these checks run directly after the
    // key with no pumping between them. They see the cleared values and not a new answer.
    EXPECT_EQ(page->stockPlate(), "");
    EXPECT_EQ(page->warningInfo(), "");
    EXPECT_EQ(page->delistDate(), "");
    EXPECT_EQ(page->eligRiskMatchFlag(), "");
    EXPECT_EQ(page->upLimitPrice(), 0);
    EXPECT_EQ(page->downLimitPrice(), 0);
}

// With the function enabled, the flag is expected on the order whether or not the security is on
// the risk-warning board. Only the extra warning depends on the board.
TEST_F(StockEntrustPageTest, WithTheDelistingFunctionEveryLimitOrderCarriesTheConfirmFlag) {
    ZkRequirementsConfig::sharedManager()->enableRequireItem(
        {{"id", pf::Value(ZkStockEntrustPage::kFuncDelist)},
         {"type", pf::Value("a")},
         {"name", pf::Value("退市板")}});
    ASSERT_TRUE(ZkRequirementsConfig::checkFunctionAddedWithId(ZkStockEntrustPage::kFuncDelist));
    // One handler serves both cases and reads this shared value at each request, so the board can
    // change without registering the handler again.
    auto riskBoard = std::make_shared<std::atomic<bool>>(false);
    server->registry().on(103, 301, [this, riskBoard](const sim::Request& r) {
        return server->counters().row(r, {{"enable_amount", "100000"},
                                          {"elig_riskmatch_flag", "1"},
                                          {"stock_plate", riskBoard->load() ? "S" : ""},
                                          {"delist_date", ""},
                                          {"warning_info", "该股票为风险警示股票"}});
    });
    struct Case {
        const char* plate;
        const char* flag;
    };
    for (const Case& c : {Case{"", "confirm_flag=1"}, Case{"S", "confirm_flag=1"}}) {
        // An empty plate begins with the terminating zero and gives false, while "S" gives true.
        // The value is stored before the code is typed because that asks the counter for the
        // plate.
        riskBoard->store(*c.plate != 0);
        page = ownPage(0);
        typeCode(kCode);
        typeInto(page->priceField(), money(quoteOf(kCode).limitDown));
        typeInto(page->volumeField(), "100");
        const size_t before = requestsOf("103/302").size();
        driver->tap(page->confirmButton());
        ASSERT_TRUE(alertShown());
        tapAlert(0);
        // The answer holds a warning text in both cases, but only the one with a plate has to pass
        // a second alert before its order goes.
        if (*c.plate) {
            auto warning = alertShown();
            ASSERT_TRUE(warning);
            EXPECT_EQ(warning->title(), "风险警示股票通知");
            EXPECT_EQ(warning->message(), std::string("股票代码:600000\r股票名称:") +
                                              page->stockInfo().name() + "\r该股票为风险警示股票");
            // The first customer has signed the agreement: the order goes at once.
            tapAlert(0);
        }
        // The second case starts with the first one's order already recorded, so the wait is for
        // growth and not for a non-empty list.
        ASSERT_TRUE(pumpUntil([&] { return requestsOf("103/302").size() > before; }));
        EXPECT_NE(requestsOf("103/302").back().find(c.flag), std::string::npos)
            << requestsOf("103/302").back();
        ASSERT_TRUE(alertShown());
        pf::AlertView::discardAllForTesting();
        page->componentDidDisappear();
        page->removeFromSuperview();
    }
}

TEST_F(StockEntrustPageTest, PricesOutsideTheDayLimitsWarnInTheConfirmation) {
    page = ownPage(0);
    typeCode(kCode);
    const sim::Quote q = quoteOf(kCode);
    EXPECT_EQ(page->upLimitPrice(), q.limitUp);
    EXPECT_EQ(page->downLimitPrice(), q.limitDown);
    struct Case {
        int32_t price;
        bool warned;
    };
    // The limits themselves are allowed prices, and the warning starts only beyond them. The two
    // warned cases come first, so the later ones also show that the warning is taken back on the
    // same page.
    for (const Case& c : {Case{q.limitUp + 10, true}, Case{q.limitDown - 10, true},
                          Case{q.limitUp, false}, Case{q.limitDown, false}}) {
        page->priceField()->setText(money(c.price));
        page->volumeField()->setText("100");
        page->confirmPressed();
        auto confirm = alertShown();
        ASSERT_TRUE(confirm);
        // The search result is turned into a bool and compared with the case's expectation, so one
        // check covers both the presence and the absence of the warning.
        EXPECT_EQ(confirm->message().find("\n价格不合法，\n交易可能不成功") != std::string::npos,
                  c.warned)
            << money(c.price);
        EXPECT_EQ(page->priceWarned(), c.warned);
        tapAlert(1);
    }
    EXPECT_TRUE(requestsOf("103/302").empty()) << "取消 sends nothing";
}

// A code looked up while the look-up does not answer: once its time-out has passed, the drop-down
// is gone and the failure told; the price then typed reaches its field, and 买入 goes on to the
// form's checks, which find no security looked up, instead of asking for a price (the counter
// may meanwhile refuse the amount of a code without its market). With the look-up back, the code
// typed again takes its security and the same press reaches the confirmation.
TEST_F(StockEntrustPageTest, AfterALookUpThatTimedOutThePriceIsTypedAndBuyGoesOnToTheChecks) {
    page = ownPage(0);
    // Every alert that shows from now on, each dismissed.
    auto toldSince = [&] {
        std::vector<std::string> told;
        settle(0.2);
        while (auto alert = pf::AlertView::visibleAlert()) {
            told.push_back(alert->message());
            // The last button is the harmless one: on a confirmation with "确定" and "取消" it is
            // index 1, which cancels, and on an alert with one button it is index 0.
            tapAlert(alert->numberOfButtons() - 1);
            settle(0.2);
        }
        return told;
    };
    // The look-up must be cut off before the code is typed, as typing is what starts it.
    server->faults().set(104, 217, sim::Fault::drop());
    driver->tap(page->codeField());
    driver->typeText(kCode);
    // Moves the time on until an alert shows, at most two seconds beyond the time-out, which is
    // given in milliseconds.
    advanceUntil(
        *driver, [] { return pf::AlertView::visibleAlert() != nullptr; },
        ZkNetworkController::kDefaultTCPTimeOut / 1000.0 + 2);
    // Comparing the whole list also demands that the failure is told once and that nothing else is
    // told with it.
    EXPECT_EQ(toldSince(), std::vector<std::string>{ZkTradeSearchView::kTextLookupFailed});
    EXPECT_TRUE(page->searchView()->isHidden());
    driver->tap(page->priceField());
    driver->typeText("10.50");
    EXPECT_EQ(page->priceField()->text(), "10.50");
    // Leaving the price asks no amount for a security not taken: the counter would refuse the
    // code as unknown, a second word after the look-up's.
    driver->tap(page->volumeField());
    EXPECT_EQ(toldSince(), std::vector<std::string>{});
    driver->typeText("100");
    driver->tap(page->confirmButton());
    const auto checked = toldSince();
    // The list is searched and not compared as a whole, because a refusal from the counter may
    // stand beside the form's own alert.
    EXPECT_NE(std::find(checked.begin(), checked.end(), ZkStockEntrustPage::kTextNoSuchCode),
              checked.end());
    EXPECT_EQ(std::find(checked.begin(), checked.end(), ZkStockEntrustPage::kTextNoPrice),
              checked.end());

    server->faults().clear(104, 217);
    // The field still holds the six digits typed during the failure, so it is emptied before the
    // code is typed again.
    page->codeField()->setText("");
    ASSERT_NO_FATAL_FAILURE(typeCode(kCode));
    page->volumeField()->setText("100");
    driver->tap(page->confirmButton());
    auto confirm = alertShown();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->title(), "交易确认") << confirm->message();
    tapAlert(1);
    EXPECT_TRUE(requestsOf("103/302").empty());
}

// Runs one page through a table of form contents. Each refused row must show the text of its own
// check and move the focus to the field that caused it, and no row may lead to an order.
TEST_F(StockEntrustPageTest, TheFormChecksStopAtTheFirstFaultWithItsText) {
    page = ownPage(0);
    // The code's security is taken, as the user's typing takes it.
    typeCode(kCode);
    struct Case {
        const char* code;
        const char* price;
        const char* volume;
        const char* message;  // nullptr: the confirmation shows
        // The page is passed in so that a plain function pointer is enough. The lambdas below
        // capture nothing and therefore convert to it.
        pf::TextField* (*focus)(ZkStockEntrustPage&);
    };
    auto code = [](ZkStockEntrustPage& p) { return p.codeField().get(); };
    auto price = [](ZkStockEntrustPage& p) { return p.priceField().get(); };
    auto volume = [](ZkStockEntrustPage& p) { return p.volumeField().get(); };
    // Each refused row has one fault. "1O0" holds a letter O, and a quantity of 0.5 is treated
    // like 0 because it contains no whole share. The last two rows record that a price with two
    // points and one of 41 digits pass the form's checks and reach the confirmation.
    const Case cases[] = {
        {"", "10.00", "100", ZkStockEntrustPage::kTextNoCode, code},
        {kCode, "", "100", ZkStockEntrustPage::kTextNoPrice, price},
        {kCode, "1a", "100", ZkStockEntrustPage::kTextBadPrice, price},
        {kCode, "0.00", "100", ZkStockEntrustPage::kTextZeroPrice, price},
        {kCode, "10.00", "", ZkStockEntrustPage::kTextNoVolume, volume},
        {kCode, "10.00", "1O0", ZkStockEntrustPage::kTextBadVolume, volume},
        {kCode, "10.00", "0", ZkStockEntrustPage::kTextZeroVolume, volume},
        {kCode, "10.00", "0.5", ZkStockEntrustPage::kTextZeroVolume, volume},
        {"60000", "10.00", "100", ZkStockEntrustPage::kTextNoSuchCode, code},
        {kCode, "1.2.3", "100", nullptr, nullptr},
        {kCode, "99999999999999999999999999999999999999999", "100", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        page->codeField()->setText(c.code);
        page->priceField()->setText(c.price);
        page->volumeField()->setText(c.volume);
        driver->tap(page->confirmButton());
        // Leaving the price asks the amount of a code no security was taken for; the counter's
        // refusal of that may come in between.
        const std::string wanted = c.message ? c.message : "";
        std::shared_ptr<pf::AlertView> alert;
        pumpUntil([&] {
            alert = pf::AlertView::visibleAlert();
            if (!alert) return false;
            if (c.message ? alert->message() == wanted : alert->title() == "交易确认") return true;
            // Only the counter's refusal of an unknown code is dismissed and waited past. Any
            // other unexpected alert ends the wait, so the comparison below fails and shows its
            // text.
            if (alert->message().find("不存在") == std::string::npos) return true;
            tapAlert(0);
            return false;
        });
        ASSERT_TRUE(alert) << c.price << " " << c.volume;
        if (c.message) {
            EXPECT_EQ(alert->title(), "提示");
            EXPECT_EQ(alert->message(), c.message) << c.code << "|" << c.price << "|" << c.volume;
            EXPECT_EQ(page->editingField(), c.focus(*page)) << c.message;
        } else {
            EXPECT_EQ(alert->title(), "交易确认");
        }
        // Dropping the alerts presses no button, so the confirmations of the last two rows place
        // no order.
        pf::AlertView::discardAllForTesting();
    }
    settle();
    EXPECT_TRUE(requestsOf("103/302").empty());
}

// A seat with nothing to sell must be passed over without a packet. The whole quantity then goes
// once from the account's own seat.
TEST_F(StockEntrustPageTest, ASplitSellWhoseOtherSeatsHoldNothingSellsOnceFromTheOwnSeat) {
    ZkConfigration::writeRtMemoryWithKey_WithValue(ZkStockEntrustPage::kKeyMoreSeat,
                                                   pf::Value("true"));
    // The other seat holds only frozen shares; a counter that takes every packet would otherwise
    // be sent the same empty packet again and again.
    hold(kCode, {{kOtherSeat, 0}}, 100);
    hold(kCode, {{kOwnSeat, 1000}});
    // Every order packet is accepted with the same number, so a repeated one would not be stopped
    // by a refusal and would show up as a second 777 in the notice.
    server->registry().on(103, 302, [this](const sim::Request& r) {
        return server->counters().row(r, {{"entrust_no", "777"}});
    });
    page = ownPage(1);
    typeCode(kCode);
    // The seat without sellable shares is still listed, so the split does have to deal with it.
    ASSERT_EQ(page->seatNoModelArray().size(), 2u);
    typeInto(page->volumeField(), "500");
    driver->tap(page->confirmButton());
    ASSERT_TRUE(alertShown());
    tapAlert(0);
    std::shared_ptr<pf::AlertView> notice;
    ASSERT_TRUE(pumpUntil([&] {
        notice = pf::AlertView::visibleAlert();
        return notice && notice->message().find("交易委托请求已提交") == 0;
    }));
    // The full text is compared: one number with one space after it means that one packet was
    // answered.
    EXPECT_EQ(notice->message(), "交易委托请求已提交,委托编号：777 ");
    settle(0.3);
    auto sent = requestsOf("103/302");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("entrust_amount=500.00"), std::string::npos) << sent[0];
    EXPECT_EQ(sent[0].find("seat_no="), std::string::npos) << sent[0];
}

// ---- The form alone: keypad, fractions and direction

TEST_F(StockEntrustPageTest, TheKeypadWritesIntoTheFieldBeingEditedByItsRules) {
    page = ownPage(0);
    struct Case {
        int field;  // 0 code, 1 price, 2 quantity
        const char* start;
        std::vector<const char*> keys;
        const char* result;
    };
    // The rows show the rules per field. A price keeps two decimals, so 1.234 stops at 1.23; it
    // takes one point, and not as its first character; a leading 0 gives way to the next digit. A
    // quantity takes no point and no leading 0 and stops at ten digits. A code takes no point.
    const Case cases[] = {
        {1, "", {"1", ".", "2", "3", "4"}, "1.23"},
        {1, "", {"0", "5"}, "5"},
        {1, "", {"0", "0"}, "0"},
        {1, "", {"."}, ""},
        {1, "1.2", {"."}, "1.2"},
        {2, "", {"0"}, ""},
        {2, "", {"1", "."}, "1"},
        {2, "1234567890", {"1"}, "1234567890"},
        {0, "", {"6", "."}, "6"},
    };
    for (const Case& c : cases) {
        const auto& field = c.field == 0   ? page->codeField()
                            : c.field == 1 ? page->priceField()
                                           : page->volumeField();
        // Keys go to the field being edited, so the focus is set before the starting text and the
        // keys.
        driver->tap(field);
        field->setText(c.start);
        for (const char* key : c.keys) page->keyVolPressed(key);
        EXPECT_EQ(field->text(), c.result) << c.field << " " << c.start;
        field->setText("");
    }
    // Six digits of a code move on to the price; a seventh is ignored there too.
    driver->tap(page->codeField());
    for (const char* key : {"6", "0", "0", "0", "0", "0"}) page->keyVolPressed(key);
    EXPECT_EQ(page->codeField()->text(), "600000");
    EXPECT_EQ(page->editingField(), page->priceField().get());
}

// The button's tag is the divisor. A buy is cut down to whole hundreds: 1300 / 2 is 650 and gives
// 600, 1300 / 3 gives 400, 1300 / 4 is 325 and gives 300. A sell is cut only to whole shares, so
// 1250 / 3 gives 416. With "--" there is no amount and the quantity stays empty.
TEST_F(StockEntrustPageTest, FractionButtonsTakeAPartOfTheAvailableAmount) {
    struct Case {
        int32_t type;
        const char* available;
        int tag;
        const char* result;
    };
    const Case cases[] = {
        {0, "1300", 2, "600"},  {0, "1300", 3, "400"},  {0, "1300", 4, "300"},
        {0, "1300", 1, "1300"}, {1, "1250", 2, "625"},  {1, "1250", 3, "416"},
        {1, "1250", 4, "312"},  {1, "1250", 1, "1250"}, {0, "--", 1, ""},
    };
    for (const Case& c : cases) {
        page = ownPage(c.type);
        // The fraction is taken from the text of this label, so the test needs no code and no
        // answer from the counter.
        page->availableLabel()->setText(c.available);
        // The row lies below the form's visible part until the form is scrolled.
        page->avlVolumeAdjustPressed(*page->fractionButton(c.tag));
        EXPECT_EQ(page->volumeField()->text(), c.result) << c.available << " / " << c.tag;
        page->componentDidDisappear();
        page->removeFromSuperview();
    }
    // The last page has already been taken off the screen, so the fixture lets go of it here.
    page.reset();
}

// The form is taller than its box: the fraction buttons under the quantity come into sight when the
// quantity takes the focus.
TEST_F(StockEntrustPageTest, TheQuantityTakingTheFocusBringsTheFractionButtonsIntoSight) {
    page = pageOfTheTradeTab();
    ASSERT_TRUE(page);
    const auto& form = page->formView();
    auto inSight = [&](const pf::View& view) {
        // The form's bounds are in its own coordinates and a view's frame is in its parent's. Both
        // are converted to the same target before they are compared, and only the top and bottom
        // edges matter.
        const pf::Rect box = form->convertRect_toView(form->bounds(), nullptr);
        const pf::Rect r = view.superview()->convertRect_toView(view.frame(), nullptr);
        return r.minY() >= box.minY() && r.maxY() <= box.maxY();
    };
    ASSERT_TRUE(inSight(*page->codeField()));
    // Confirms that the button starts out of sight. Otherwise the checks after the tap would pass
    // without the form having scrolled.
    EXPECT_FALSE(inSight(*page->fractionButton(1)));  // as the form opens

    driver->tap(page->volumeField());
    EXPECT_TRUE(page->volumeField()->isEditing());
    EXPECT_TRUE(inSight(*page->volumeField()));
    for (int tag : {2, 3, 4, 1}) EXPECT_TRUE(inSight(*page->fractionButton(tag))) << tag;
    page->availableLabel()->setText("1300");
    // This time the button is tapped through the driver, which shows that it can be reached on the
    // screen as well as computed to be in sight.
    driver->tap(page->fractionButton(1));
    EXPECT_EQ(page->volumeField()->text(), "1300");
}

TEST_F(StockEntrustPageTest, OnlyTheFourOrderTypesSetTheDirection) {
    page = ownPage(0);
    struct Case {
        int32_t set;
        int32_t type;
        const char* title;
    };
    // The cases run on one page and build on each other. 3 turns the buy page to selling, 4 and -1
    // leave it there, 2 turns it back to buying, and 1 and 0 set sell and buy directly.
    for (const Case& c : {Case{3, 1, "卖出"}, Case{4, 1, "卖出"}, Case{-1, 1, "卖出"},
                          Case{2, 0, "买入"}, Case{1, 1, "卖出"}, Case{0, 0, "买入"}}) {
        page->setEntrustType(c.set);
        EXPECT_EQ(page->type(), c.type) << c.set;
        EXPECT_EQ(page->confirmButton()->titleForState(pf::ControlStateNormal), c.title) << c.set;
    }
}

// An order handed to the page with its price must keep that price. The page goes straight to the
// quantity and asks the available amount for the price given.
TEST_F(StockEntrustPageTest, AQuickOrderWithAPriceKeepsItAndAsksTheAmount) {
    page = ownPage(0);
    auto info = ZkEntrustInfo::init();
    info->setCode(ZkCodeInfo::initWithCode_AndType(kCode, 0x1101));
    info->setPrice("8.00");
    page->setEntrustInfo(info);
    EXPECT_EQ(page->codeField()->text(), kCode);
    EXPECT_EQ(page->priceField()->text(), "8.00");
    EXPECT_EQ(page->editingField(), page->volumeField().get());
    ASSERT_TRUE(pumpUntil([&] { return !requestsOf("103/301").empty(); }));
    EXPECT_NE(requestsOf("103/301").back().find("entrust_price=8.00"), std::string::npos);
    // Other parts may ask for quotes too, so only the sender 1010 is ruled out. The test for an
    // empty list comes first because back() needs at least one element.
    EXPECT_TRUE(requestsOf("109/5000").empty() ||
                requestsOf("109/5000").back().find("sender=1010") == std::string::npos)
        << "no price is asked for";
    // Checked again after the wait, when an arriving answer could have written over the price.
    EXPECT_EQ(page->priceField()->text(), "8.00");
}

TEST_F(StockEntrustPageTest, APositionRowFillsTheFormWithItsSecurity) {
    hold(kCode, {{kOwnSeat, 300}});
    page = ownPage(1);
    auto table = page->positionTableView();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->frame(), (pf::Rect{20, 10, 704, 245}));
    ASSERT_TRUE(pumpUntil([&] { return table->cellData().has_value(); }))
        << "the positions are asked on display";
    // The row is picked only once the table has data. The code is on the form at once, while the
    // security and its amount come later and are waited for below.
    table->tradeTableView_didSelectedAtRow(*table->tableViewEx(), 1);
    EXPECT_EQ(page->codeField()->text(), kCode);
    ASSERT_TRUE(pumpUntil([&] {
        return page->stockInfo().code() == kCode && page->availableLabel()->text() == "300";
    }));
    EXPECT_EQ(page->nameLabel()->text(), server->market().findCode(kCode)->name);
}

// For an account without the signature the order waits behind the agreement: warning, agreement,
// signing request, then the order. The statuses are asked again afterwards.
TEST_F(StockEntrustPageTest, AnUnsignedRiskBoardBuySignsTheAgreementBeforeTheOrder) {
    ZkRequirementsConfig::sharedManager()->enableRequireItem(
        {{"id", pf::Value(ZkStockEntrustPage::kFuncDelist)},
         {"type", pf::Value("a")},
         {"name", pf::Value("退市板")}});
    server->registry().on(103, 301, [this](const sim::Request& r) {
        return server->counters().row(r, {{"enable_amount", "100000"},
                                          {"elig_riskmatch_flag", "1"},
                                          {"stock_plate", "S"},
                                          {"delist_date", ""},
                                          {"warning_info", "风险警示"}});
    });
    page = ownPage(0);
    typeCode(kCode);
    // The account has not signed the risk-warning board's agreement.
    for (const auto& account : session()->usermodels()->allStockAccountModels())
        account->setRiskAgreementStatus(std::string("N"));
    ASSERT_NO_FATAL_FAILURE(buyPastTheRiskWarning(kCode));
    auto panel = riskAgreementPanel();
    ASSERT_TRUE(panel) << "the agreement is shown";
    EXPECT_TRUE(requestsOf("103/302").empty()) << "no order before the signature";
    // The accounts have possibly been asked before, so only a query after the signature counts.
    const size_t accountQueries = requestsOf("103/407").size();
    driver->tap(panel->confirmButton());
    // The signing request is waited for ahead of the order, which its success releases.
    ASSERT_TRUE(pumpUntil([&] { return !requestsOf("103/264").empty(); }));
    ASSERT_TRUE(pumpUntil([&] { return !requestsOf("103/302").empty(); }))
        << "the signed agreement lets the order go";
    EXPECT_NE(requestsOf("103/302").back().find("confirm_flag=1"), std::string::npos);
    ASSERT_TRUE(pumpUntil([&] { return requestsOf("103/407").size() > accountQueries; }))
        << "the agreement statuses are asked again";
}

// The counter's own board and agreement status: a risk-warning security, an account that has not
// signed, the signing in the session, and the next buy that the warning no longer stops.
TEST_F(StockEntrustPageTest, TheCountersRiskBoardLeadsAnUnsignedAccountThroughTheSigningOnce) {
    ZkRequirementsConfig::sharedManager()->enableRequireItem(
        {{"id", pf::Value(ZkStockEntrustPage::kFuncDelist)},
         {"type", pf::Value("a")},
         {"name", pf::Value("退市板")}});
    constexpr const char* kRiskBoard = "603288";
    {
        // The counter's state is shared with the server, so it is changed under its lock. The
        // inner block releases the lock before the page sends requests whose handlers may need it.
        std::lock_guard lock(server->counters().mutex());
        server->counters().state().byFundAccount(kAccount).first->agreements.erase("risk");
    }
    // The accounts are asked again on display, with the status the counter now keeps.
    session()->usermodels()->setAllStockAccountReq(false);
    page = ownPage(0);
    auto riskStatus = [&] {
        // A missing account or status gives an empty string, so the waits on "N" and "Y" simply
        // continue until an answer has come.
        auto account = session()->usermodels()->accountModelWithExchangeType(std::string("1"));
        return account ? account->riskAgreementStatus().value_or("") : std::string();
    };
    ASSERT_TRUE(pumpUntil([&] { return riskStatus() == "N"; }));
    typeCode(kRiskBoard);
    // No handler is replaced in this test, so the board and the warning come from the simulator's
    // own answer for this security.
    EXPECT_EQ(page->stockPlate(), "S");
    EXPECT_FALSE(page->warningInfo().empty());

    ASSERT_NO_FATAL_FAILURE(buyPastTheRiskWarning(kRiskBoard));
    auto panel = riskAgreementPanel();
    ASSERT_TRUE(panel) << "the agreement is shown";
    driver->tap(panel->confirmButton());
    auto placed = alertShown();
    ASSERT_TRUE(placed);
    EXPECT_NE(placed->message().find("交易委托请求已提交"), std::string::npos) << placed->message();
    tapAlert(0);
    ASSERT_EQ(ordersInTheBook().size(), 1u) << "the counter took the signed account's buy";
    // The second buy depends on the session knowing the signature, so the new status is awaited
    // before the form is filled again.
    ASSERT_TRUE(pumpUntil([&] { return riskStatus() == "Y"; })) << "the status is asked again";

    // Signed now: the warning shows, and the order goes without the agreement.
    typeCode(kRiskBoard);
    // Taken after the first signing. An unchanged count after the second buy shows that no further
    // agreement was signed.
    const size_t signings = requestsOf("103/264").size();
    ASSERT_NO_FATAL_FAILURE(buyPastTheRiskWarning(kRiskBoard));
    auto second = alertShown();
    ASSERT_TRUE(second);
    EXPECT_NE(second->message().find("交易委托请求已提交"), std::string::npos) << second->message();
    EXPECT_EQ(requestsOf("103/264").size(), signings);
    EXPECT_EQ(ordersInTheBook().size(), 2u);
}

// The amount is asked again and again while a form is filled, so repeated failures must not pile
// up alerts. One stands until dismissed, and after that a new failure may show again.
TEST_F(StockEntrustPageTest, FailingBuyableAnswersShowOneAlertUntilItIsDismissed) {
    server->registry().on(103, 301, [](const sim::Request&) {
        return sim::Answer::envelopeError(-1, "可买数量查询失败");
    });
    page = ownPage(0);
    driver->tap(page->codeField());
    driver->typeText(kCode);
    auto alert = alertShown();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), "可买数量查询失败");
    EXPECT_EQ(page->availableLabel()->text(), "--");
    // A second failure while the alert stands adds none.
    const size_t asked = requestsOf("103/301").size();
    page->updatePressed(nullptr);
    ASSERT_TRUE(pumpUntil([&] { return requestsOf("103/301").size() > asked; }));
    settle();
    EXPECT_EQ(pf::AlertView::queuedCount(), 0u);
    tapAlert(0);
    page->updatePressed(nullptr);
    auto again = alertShown();
    ASSERT_TRUE(again) << "after the dismissal a failure shows again";
    EXPECT_EQ(again->message(), "可买数量查询失败");
}

// A price above the upper limit is only warned about by the page, so the confirmation can be
// accepted and the counter is the one that refuses. Unlike after an accepted order, the form is
// not reset.
TEST_F(StockEntrustPageTest, ARefusedOrderShowsTheCountersTextAndKeepsTheForm) {
    page = ownPage(0);
    typeCode(kCode);
    const sim::Quote q = quoteOf(kCode);
    typeInto(page->priceField(), money(q.limitUp + 100));
    typeInto(page->volumeField(), "100");
    driver->tap(page->confirmButton());
    ASSERT_TRUE(alertShown());
    tapAlert(0);
    std::shared_ptr<pf::AlertView> refusal;
    ASSERT_TRUE(pumpUntil([&] {
        refusal = pf::AlertView::visibleAlert();
        return refusal && refusal->message().find("委托价格") != std::string::npos;
    }));
    EXPECT_EQ(refusal->message().rfind("委托价格超出涨跌停限制", 0), 0u) << refusal->message();
    EXPECT_EQ(page->codeField()->text(), kCode) << "the form stays for a correction";
    EXPECT_EQ(page->volumeField()->text(), "100") << "the quantity with it";
    EXPECT_TRUE(ordersInTheBook().empty());
}

TEST_F(StockEntrustPageTest, AnAmountBeyondReasonFromTheCounterIsHeldAndShown) {
    server->registry().on(103, 301, [this](const sim::Request& r) {
        // 1e400 is beyond the range of a double, whose largest value is about 1.8e308, so it
        // cannot be read as a finite number.
        return server->counters().row(r, {{"enable_amount", "1e400"},
                                          {"elig_riskmatch_flag", ""},
                                          {"stock_plate", ""},
                                          {"delist_date", ""},
                                          {"warning_info", ""}});
    });
    page = ownPage(0);
    driver->tap(page->codeField());
    driver->typeText(kCode);
    ASSERT_TRUE(pumpUntil([&] { return !requestsOf("103/301").empty(); }));
    // The request being recorded does not mean that its answer has been handled, so a little time
    // passes before the label is read.
    settle(0.3);
    // No number reads as none.
    EXPECT_EQ(page->availableLabel()->text(), "0");
    // The stored amount is checked besides the label, since the form check and the fractions need
    // a usable whole number. Converting an infinite value to an integer is undefined in C++.
    EXPECT_EQ(page->availableVolume(), 0);
}

}  // namespace
