/*
 * Drives the credit account's buy and sell page against the simulated margin counter and reads the
 * outcome from the alerts, the log of requests and the order book. A typical test shows the page
 * in one direction, types a code and waits for its answers, fills in price and quantity, and
 * accepts the confirmation with button 0, after which the order goes out as 112/302. The request
 * log grows through a test, so checks inside loops take a count first and look only at what came
 * later. Runtime keys and requirement items are set before the page that depends on them is made.
 * The suites near the end run shared order and split-sell scenarios on this same fixture.
 */
#include "trade/margin/ZkMarginEntrustPage.h"

#include <gtest/gtest.h>

#include <string>

#include "config/ZkRequirementsConfig.h"
#include "trade/margin/MarginOrderFixture.h"
#include "trade/session/ZkStockAccountModel.h"
#include "trade/stock/OrderEndsFixture.h"
#include "trade/stock/SplitSellFixture.h"
#include "trade/stock/ZkAgreementDisplayView.h"

namespace {

using namespace zkmargintest;

constexpr const char* kOtherSeat = "210091";
// With the kFuncDelist requirement enabled, a buy of this code by an unsigned account goes through
// the agreement; the page reads its plate as "S".
constexpr const char* kRiskBoardCode = "603288";
// Runtime key whose value "10" makes the sellable amount query carry a price.
constexpr const char* kCounterTypeKey = "counter_type_support";

class MarginEntrustPageTest : public MarginOrderTest {
protected:
    // The runtime keys are reached through static calls and belong to no page or fixture, so a
    // value left behind could change the pages of a later test. Both are removed whether or not
    // the test wrote them.
    void TearDown() override {
        ZkConfigration::removeRtMemoryWithKey(ZkStockEntrustPage::kKeyMoreSeat);
        ZkConfigration::removeRtMemoryWithKey(kCounterTypeKey);
        MarginOrderTest::TearDown();
    }
    // The direction is set before show(), which calls componentDidDisplay(), so the page is
    // already a buy or a sell page when it is displayed.
    std::shared_ptr<ZkMarginEntrustPage> page(int32_t entity) {
        auto made = ZkMarginEntrustPage::initWithFrame(ZkTradeFuncPageMaker::detailFrame());
        made->setEntityType(entity);
        return show(made);
    }
    // Returns once the security, the price and the amount have all arrived, so that what a test
    // types next does not race with the page filling its own fields. A failed ASSERT leaves only
    // this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE or test
    // HasFatalFailure().
    void typeCode(ZkMarginEntrustPage& p, const std::string& code) {
        driver->tap(p.codeField());
        driver->typeText(code);
        ASSERT_TRUE(pumpUntil([&] {
            return p.stockInfo().code() == code && !p.priceField()->text().empty() &&
                   !p.availableLabel()->text().empty() && p.availableLabel()->text() != "--";
        })) << "security, price and amount of "
            << code;
    }
};

// 115 and 116 make the two directions; the page asks the margin counter, not the stock counter.
TEST_F(MarginEntrustPageTest, TheEntityTypesMakeTheDirectionsOnTheMarginCounter) {
    auto buy = page(ZkMarginEntrustPage::kEntityBuy);
    EXPECT_EQ(buy->confirmButton()->titleForState(pf::ControlStateNormal), "买入");
    ASSERT_NO_FATAL_FAILURE(typeCode(*buy, kCode));
    // Function 301 is looked for under both subsystems: a query under 112 alone would not exclude
    // a second one sent under 103.
    EXPECT_FALSE(requestsOf("112/301").empty());
    EXPECT_TRUE(requestsOf("103/301").empty());
    // This page is never shown, so its type and its hint text come from setEntityType() alone. 117
    // is tried before the sell type, while the page still has the direction it was made with.
    auto other = ZkMarginEntrustPage::initWithFrame(ZkTradeFuncPageMaker::detailFrame());
    other->setEntityType(117);
    EXPECT_EQ(other->type(), 0) << "another entity type leaves a buy page";
    other->setEntityType(ZkMarginEntrustPage::kEntitySell);
    EXPECT_EQ(other->type(), 1);
    EXPECT_EQ(other->availableHint()->text(), "可卖数量");
}

// A sell of shares held on one, two or three seats goes as one order per seat at most, each
// naming the seat that holds its part, with whole quantities written with decimals; the counter
// takes every part.
TEST_F(MarginEntrustPageTest, ASellOverSeatsPlacesOneOrderPerSeatEachNamingItsSeat) {
    ZkConfigration::writeRtMemoryWithKey_WithValue(ZkStockEntrustPage::kKeyMoreSeat, "true");
    using Seats = std::vector<std::pair<std::string, int64_t>>;
    using Parts = std::vector<std::pair<std::string, std::string>>;
    // The parts follow the order in which the seats are held, and each seat is emptied before the
    // next is used. In the last case 900 takes 200 and 300 from the first two seats, and the
    // remaining 400 comes out of the 500 on the third.
    const struct {
        Seats seats;
        const char* volume;
        Parts parts;
    } cases[] = {
        {{{kOwnSeat, 500}}, "300", {{kOwnSeat, "300.00"}}},
        {{{kOtherSeat, 300}, {kOwnSeat, 400}},
         "700",
         {{kOtherSeat, "300.00"}, {kOwnSeat, "400.00"}}},
        {{{kOtherSeat, 200}, {"210092", 300}, {kOwnSeat, 500}},
         "900",
         {{kOtherSeat, "200.00"}, {"210092", "300.00"}, {kOwnSeat, "400.00"}}},
    };
    // Each case trades its own code, so neither the holdings nor the booked sells of an earlier
    // case enter the counts of a later one.
    const std::string codes[] = {"600004", "600009", "600016"};
    for (size_t n = 0; n < std::size(cases); ++n) {
        const auto& c = cases[n];
        const std::string code = codes[n];
        SCOPED_TRACE(code);
        hold(code, c.seats);
        auto p = page(ZkMarginEntrustPage::kEntitySell);
        ASSERT_NO_FATAL_FAILURE(typeCode(*p, code));
        typeInto(p->priceField(), money(quoteOf(code).limitDown));
        typeInto(p->volumeField(), c.volume);
        // Taken just before the press: the parts of this case are the log entries from this index
        // on, and all[before + i] is part i.
        const size_t before = requestsOf("112/302").size();
        driver->tap(p->confirmButton());
        ASSERT_TRUE(alertTitled("交易确认"));
        tapAlert(0);
        auto done = alertShown();
        ASSERT_TRUE(done);
        EXPECT_EQ(done->message().find("交易委托请求已提交"), 0u) << done->message();
        tapAlert(0);
        const auto all = requestsOf("112/302");
        ASSERT_EQ(all.size() - before, c.parts.size()) << "one order per seat, no more";
        for (size_t i = 0; i < c.parts.size(); ++i) {
            const std::string& sent = all[before + i];
            EXPECT_TRUE(carries(sent, "seat_no=" + c.parts[i].first)) << sent;
            EXPECT_TRUE(carries(sent, "entrust_amount=" + c.parts[i].second)) << sent;
        }
        // The log shows only what was sent. The book shows what the counter took, so a refused
        // part would be missing here although its request was logged.
        int sells = 0;
        for (const auto& o : ordersInTheBook()) sells += o.code == code && o.bs == "2";
        EXPECT_EQ(sells, static_cast<int>(c.parts.size())) << "the counter placed every part";
        p->componentDidDisappear();
    }
}

// A buy on the risk-warning board of an account that has not signed its agreement shows the
// notice and the agreement, signs it at the margin counter, and only then orders; the accounts
// then read as signed.
TEST_F(MarginEntrustPageTest, ARiskBoardBuySignsTheAgreementFirstAndTheAccountsThenReadSigned) {
    // Enabled before the page is made, as the agreement is asked for only where this requirement
    // is in force.
    ZkRequirementsConfig::sharedManager()->enableRequireItem(
        {{"id", pf::Value(ZkStockEntrustPage::kFuncDelist)},
         {"type", pf::Value("a")},
         {"name", pf::Value("退市板")}});
    {
        // The block ends the lock before the waits below, during which the server has to answer.
        std::lock_guard lock(server->counters().mutex());
        server->counters().state().byFundAccount(kMarginAccount).first->agreements.clear();
    }
    // The accounts were already read at login, before the agreements were cleared. Resetting the
    // flag makes the new page ask for them again, and the wait below ends when that answer is in
    // and the status can read "N".
    session()->usermodels()->setAllStockAccountReq(false);
    auto p = page(ZkMarginEntrustPage::kEntityBuy);
    ASSERT_TRUE(pumpUntil([&] { return session()->usermodels()->allStockAccountReq(); }));
    auto holder = session()->usermodels()->accountModelWithExchangeType(std::string("1"));
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->riskAgreementStatus().value_or(""), "N");
    ASSERT_NO_FATAL_FAILURE(typeCode(*p, kRiskBoardCode));
    EXPECT_EQ(p->stockPlate(), "S");
    typeInto(p->priceField(), money(quoteOf(kRiskBoardCode).limitDown));
    typeInto(p->volumeField(), "100");
    driver->tap(p->confirmButton());
    ASSERT_TRUE(alertTitled("交易确认"));
    tapAlert(0);
    auto warning = alertShown();
    ASSERT_TRUE(warning);
    EXPECT_EQ(warning->title(), "风险警示股票通知");
    tapAlert(0);
    std::shared_ptr<ZkAgreementDisplayView> panel;
    ASSERT_TRUE(pumpUntil([&] {
        // Views are found by tag and then cast, so another kind of view with the same tag is
        // passed over. The search is repeated until the panel is up.
        for (const auto& v : driver->findByTag(ZkStockEntrustPage::kTagRisk))
            if (auto found = std::dynamic_pointer_cast<ZkAgreementDisplayView>(v)) panel = found;
        return panel != nullptr;
    }));
    EXPECT_TRUE(requestsOf("112/302").empty()) << "no order before the signature";
    driver->tap(panel->confirmButton());
    ASSERT_TRUE(pumpUntil([&] { return !requestsOf("112/264").empty(); }));
    // The log of 302 was empty just before the panel's button was tapped, so the entry awaited
    // here is the order that was held back for the signature.
    ASSERT_TRUE(pumpUntil([&] { return !requestsOf("112/302").empty(); }));
    EXPECT_EQ(requestsOf("112/302").back().find("confirm_flag"), std::string::npos)
        << "the credit order carries no confirm flag";
    ASSERT_TRUE(pumpUntil([&] {
        // The account is looked up again in each round instead of reading holder, so the check
        // works whether the 407 answer updates the old model or puts a new one in its place.
        auto now = session()->usermodels()->accountModelWithExchangeType(std::string("1"));
        return now && now->riskAgreementStatus().value_or("") == "Y";
    })) << "407 reports the agreement signed";
    auto done = alertShown();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->message().find("交易委托请求已提交"), 0u) << done->message();
}

// An agreement answer that fails in its envelope, with no body, signs nothing and orders
// nothing.
TEST_F(MarginEntrustPageTest, AnAgreementThatFailsInItsEnvelopeLetsNoOrderGo) {
    ZkRequirementsConfig::sharedManager()->enableRequireItem(
        {{"id", pf::Value(ZkStockEntrustPage::kFuncDelist)},
         {"type", pf::Value("a")},
         {"name", pf::Value("退市板")}});
    server->registry().on(112, 264, [](const sim::Request&) {
        return sim::Answer::envelopeError(-1, "协议签署失败");
    });
    auto p = page(ZkMarginEntrustPage::kEntityBuy);
    ASSERT_NO_FATAL_FAILURE(typeCode(*p, kRiskBoardCode));
    // The session's models are marked unsigned directly, while the counter's agreements stay as
    // they are; the page decides by the models. All accounts are marked, so it does not matter
    // which one the page has selected.
    for (const auto& account : session()->usermodels()->allStockAccountModels())
        account->setRiskAgreementStatus(std::string("N"));
    typeInto(p->priceField(), money(quoteOf(kRiskBoardCode).limitDown));
    typeInto(p->volumeField(), "100");
    driver->tap(p->confirmButton());
    ASSERT_TRUE(alertTitled("交易确认"));
    tapAlert(0);
    ASSERT_TRUE(alertTitled("风险警示股票通知"));
    tapAlert(0);
    std::shared_ptr<ZkAgreementDisplayView> panel;
    ASSERT_TRUE(pumpUntil([&] {
        for (const auto& v : driver->findByTag(ZkStockEntrustPage::kTagRisk))
            if (auto found = std::dynamic_pointer_cast<ZkAgreementDisplayView>(v)) panel = found;
        return panel != nullptr;
    }));
    driver->tap(panel->confirmButton());
    auto failure = alertShown();
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->message().find("协议签署失败"), std::string::npos) << failure->message();
    // An empty log right after the alert would prove little, so an order that wrongly followed is
    // first given time to arrive.
    settle();
    EXPECT_TRUE(requestsOf("112/302").empty()) << "no order follows a failed agreement";
}

// One order at a time on the credit page too, whose form is empty as soon as the order goes: a
// press before the answer is told to wait, and the code typed meanwhile stays after it.
TEST_F(MarginEntrustPageTest, TheFormClearsAsTheOrderGoesAndAPressBeforeItsAnswerWaits) {
    auto p = page(ZkMarginEntrustPage::kEntityBuy);
    ASSERT_NO_FATAL_FAILURE(typeCode(*p, kCode));
    const std::string price = money(quoteOf(kCode).limitDown);
    typeInto(p->priceField(), price);
    typeInto(p->volumeField(), "100");
    // The gate has to be in place before the press. It keeps the answer to 302 back until open(),
    // which holds the page in the state where an order is out.
    auto gate = holdAnswersOf(112, 302);
    driver->tap(p->confirmButton());
    ASSERT_TRUE(alertTitled("交易确认"));
    tapAlert(0);
    EXPECT_EQ(p->codeField()->text(), "") << "cleared as the order goes";
    EXPECT_EQ(p->volumeField()->text(), "");
    p->codeField()->setText(kCode);
    p->priceField()->setText(price);
    // The second quantity differs from the confirmed 100, so the log tells which form an order was
    // made from. If the press were not stopped, an order for 300 would show up beside the first.
    p->volumeField()->setText("300");
    ASSERT_NO_FATAL_FAILURE(
        expectToldToWait([&] { p->confirmPressed(); }, ZkStockEntrustPage::kTextBusy));
    gate->open();
    ASSERT_TRUE(submittedNotice());
    settle(0.3);
    ASSERT_EQ(requestsOf("112/302").size(), 1u) << "no order but the confirmed one";
    EXPECT_TRUE(carries(requestsOf("112/302")[0], "entrust_amount=100"));
    EXPECT_EQ(p->codeField()->text(), kCode) << "what was typed meanwhile stays";
}

// The credit order carries what its confirmation shows: account, code, price, quantity,
// direction and the security named there; a code left after a digit of the taken one is deleted
// names no security and is refused before any confirmation.
TEST_F(MarginEntrustPageTest, TheOrderCarriesWhatItsConfirmationShowed) {
    // Covers the sell of 200 in the second case; the two buys do not draw on it.
    hold(kCode, {{kOwnSeat, 300}});
    struct Case {
        int32_t entity;
        const char* quantity;
        bool digitDeleted;
    };
    for (const Case& c : {Case{ZkMarginEntrustPage::kEntityBuy, "100", false},
                          Case{ZkMarginEntrustPage::kEntitySell, "200", false},
                          Case{ZkMarginEntrustPage::kEntityBuy, "100", true}}) {
        SCOPED_TRACE(std::to_string(c.entity) + (c.digitDeleted ? " digit deleted" : ""));
        auto p = page(c.entity);
        ASSERT_NO_FATAL_FAILURE(typeCode(*p, kCode));
        typeInto(p->priceField(), money(quoteOf(kCode).limitDown));
        typeInto(p->volumeField(), c.quantity);
        if (c.digitDeleted) {
            // Typing the quantity may have scrolled the code field out of sight. The form is
            // scrolled back and laid out before the tap, which goes to where the field then
            // stands.
            scrollTo(p->codeField());
            window->layoutIfNeeded();
            driver->tap(p->codeField());
            p->keyDelPressed();
            // The deletion itself is asserted first. If the key had gone to another field, the
            // code would still be 600000 and the refusal below would be tested on a valid form.
            ASSERT_EQ(p->codeField()->text(), "60000");
            const size_t before = requestsOf("112/302").size();
            p->confirmPressed();
            auto refusal = alertShown();
            ASSERT_TRUE(refusal);
            EXPECT_EQ(refusal->title(), "提示信息");
            EXPECT_EQ(refusal->message(), ZkStockEntrustPage::kTextNoSuchCode);
            tapAlert(0);
            // A confirmation that came up late would be missed by an immediate look, so the page
            // is given time before both the alert and the log are checked.
            settle();
            EXPECT_FALSE(pf::AlertView::visibleAlert()) << "no confirmation follows";
            EXPECT_EQ(requestsOf("112/302").size(), before);
        } else {
            confirmedOrder([&] { p->confirmPressed(); }, "112/302");
            ASSERT_TRUE(alertShown()) << "the order's answer";
        }
        // An alert left over from this case would be the first one alertShown() finds in the next.
        pf::AlertView::discardAllForTesting();
        p->componentDidDisappear();
    }
}

// The credit page checks its form in its own alert, "提示信息" with "确认"; the quantity's two
// messages end in "!". Nothing is ordered.
TEST_F(MarginEntrustPageTest, EachFormCheckShowsItsMessageInThePagesOwnAlert) {
    auto p = page(ZkMarginEntrustPage::kEntityBuy);
    ASSERT_NO_FATAL_FAILURE(typeCode(*p, kCode));
    const std::string price = money(quoteOf(kCode).limitDown);
    struct Case {
        std::string code, price, volume;
        const char* message;
    };
    // Each row spoils one field and leaves the other two valid, so the message can come only from
    // the check of that field. Empty, non-numeric and zero are separate checks: for the price, ""
    // asks for an entry, "1a" names an illegal character and "0" is refused as zero.
    const Case cases[] = {
        {"", price, "100", "请输入代码!"},
        {kCode, "", "100", "请输入委托价格!"},
        {kCode, "1a", "100", "委托价格中包含非法字符，请重新输入"},
        {kCode, "0", "100", "委托价格不能为0或空，请确认并重新输入"},
        {kCode, price, "", "请输委托数量!"},
        {kCode, price, "1x", "委托数量中包含非法字符，请重新输入!"},
        {kCode, price, "0", "委托数量不能为0或空，请确认并重新输入!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The texts are set directly, so values such as "1a" reach the check without depending on
        // what the keypad lets through. All three are set in each round, which also repairs the
        // field the previous row spoiled.
        p->codeField()->setText(c.code);
        p->priceField()->setText(c.price);
        p->volumeField()->setText(c.volume);
        p->confirmPressed();
        auto alert = alertShown();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "提示信息");
        EXPECT_EQ(alert->message(), c.message);
        ASSERT_EQ(alert->numberOfButtons(), 1);
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "确认");
        pf::AlertView::discardAllForTesting();
    }
    // The log covers the whole test, so this one look after the loop speaks for every row.
    EXPECT_TRUE(requestsOf("112/302").empty());
}

// On the credit sell page the sellable amount (300) names a price only on a counter of type 10,
// and then the typed one; "刷新" asks the per-seat positions (403), whatever trade_more_seat says.
TEST_F(MarginEntrustPageTest, TheSellAmountsAskWhatTheCreditPageSends) {
    hold(kCode, {{kOwnSeat, 300}});
    const std::string price = money(quoteOf(kCode).limitUp);
    auto seatQueries = [&] {
        size_t n = 0;
        // Counts only the 403 queries that name the code, so a query for the positions of the
        // whole account does not pass for one about seats. The literal has to stay equal to kCode.
        for (const auto& line : requestsOf("112/403")) n += carries(line, "stock_code=600000");
        return n;
    };
    for (const char* counterType : {"0", "10"}) {
        SCOPED_TRACE(counterType);
        // Written before the page is made, and overwritten in the next round, so each counter type
        // is tried on a fresh page.
        ZkConfigration::writeRtMemoryWithKey_WithValue(kCounterTypeKey, counterType);
        auto p = page(ZkMarginEntrustPage::kEntitySell);
        ASSERT_NO_FATAL_FAILURE(typeCode(*p, kCode));
        // Taken after typeCode(), which has already waited for an amount. Only a query caused by
        // typing the price ends the wait below.
        const size_t before = requestsOf("112/300").size();
        typeInto(p->priceField(), price);
        ASSERT_TRUE(pumpUntil([&] { return requestsOf("112/300").size() > before; }));
        const auto sent = columnsOf(requestsOf("112/300").back());
        if (std::string(counterType) == "10") {
            // A missing column is compared as "(none)", so it fails with a readable message where
            // at() would throw.
            EXPECT_EQ(sent.count("entrust_price") ? sent.at("entrust_price") : "(none)", price);
        } else {
            EXPECT_EQ(sent.count("entrust_price"), 0u) << requestsOf("112/300").back();
        }
        const size_t seatsBefore = seatQueries();
        scrollTo(p->refreshButton());
        window->layoutIfNeeded();
        driver->tap(p->refreshButton());
        EXPECT_TRUE(pumpUntil([&] { return seatQueries() > seatsBefore; }))
            << "刷新 asks the positions of the seats";
        // Lets the answers still under way arrive before the page is left and the next round
        // counts its own requests.
        settle(0.3);
        p->componentDidDisappear();
    }
    // Without a code there is nothing to ask.
    auto p = page(ZkMarginEntrustPage::kEntitySell);
    // Whatever the page asks on being shown is over before the count is taken, so the comparison
    // below concerns only the explicit call.
    settle();
    const size_t before = requestsOf("112/300").size();
    p->sendAvailableSellRequest(true);
    settle(0.3);
    EXPECT_EQ(requestsOf("112/300").size(), before);
}

// ---- Every end of a credit order

class MarginOrderEndsTest : public zkorderends::OrderEnds<MarginEntrustPageTest> {
protected:
    // Describes the credit buy to the shared scenarios: the page, the subsystem its orders go to,
    // how to fill the form, and the texts to expect. The title repeats the code and the quantity
    // that fill enters, so changing the 100 there means changing it here too. The lambda holds the
    // page by shared pointer but the fixture by plain pointer, so the subject must not outlive the
    // test.
    zkorderends::Subject creditBuy() {
        zkorderends::Subject s;
        auto p = page(ZkMarginEntrustPage::kEntityBuy);
        s.page = p;
        s.subSystem = 112;
        // The form clears as the order goes: every order types its code anew.
        s.fill = [this, p] {
            // Both the field and the security taken are checked, since the right text with another
            // security behind it, or none, would not make an order. The field is emptied first
            // because typing adds to what is there: a second 600000 would follow the first.
            if (p->codeField()->text() != kCode || p->stockInfo().code() != kCode) {
                p->codeField()->setText("");
                scrollTo(p->codeField());
                window->layoutIfNeeded();
                ASSERT_NO_FATAL_FAILURE(typeCode(*p, kCode));
            }
            typeInto(p->priceField(), money(quoteOf(kCode).limitDown));
            typeInto(p->volumeField(), "100");
        };
        s.accepted = "交易委托请求已提交,委托编号：";
        s.title = "买入 600000 100股";
        return s;
    }
};

TEST_F(MarginOrderEndsTest, EveryEndOfACreditOrderIsToldOnceAndThePageOrdersAgain) {
    // The subject is built once, so all the ends run on one page and each starts from what the
    // previous one left. A page stuck after one end would fail at the next.
    const auto s = creditBuy();
    for (const auto& c : zkorderends::kEnds) ASSERT_NO_FATAL_FAILURE(runEnd(s, c));
}

TEST_F(MarginOrderEndsTest, ACreditOrderOverAConnectionClosedUnderItIsToldAsUnknown) {
    ASSERT_NO_FATAL_FAILURE(runEnd(creditBuy(), zkorderends::kClosed));
}

TEST_F(MarginOrderEndsTest, APressWhileTheCreditOrderIsOutIsToldToWaitAndSendsNothing) {
    ASSERT_NO_FATAL_FAILURE(runTwoPresses(creditBuy()));
}

TEST_F(MarginOrderEndsTest, ACreditOrderOutWhenThePageIsLeftIsToldOnceByANoticeNamingIt) {
    ASSERT_NO_FATAL_FAILURE(runLeftWhileOut(creditBuy()));
}

TEST_F(MarginOrderEndsTest, ACreditOrderRefusedForTheEndedSessionIsToldOverTheLoginPage) {
    ASSERT_NO_FATAL_FAILURE(runSessionEnded(creditBuy()));
}

using MarginSplitSellTest = zksplitselltest::SplitSell<MarginEntrustPageTest>;

// The credit-account sell splits as the stock sell does, and tells a part ending after the page
// left, or of unknown outcome, alike: the parts placed, the part out, the shares never sent.
TEST_F(MarginSplitSellTest, APartEndingAfterThePageLeftOrUnknownNamesWhatWasPlacedAndNotSent) {
    ZkConfigration::writeRtMemoryWithKey_WithValue(ZkStockEntrustPage::kKeyMoreSeat, "true");
    for (const auto& c : zksplitselltest::kSplitCases) {
        // The page is built by a callback, so each split case gets a new one. The callback leaves
        // the quantity untyped.
        ASSERT_NO_FATAL_FAILURE(
            runSplit(c, kMarginAccount, 112, [this]() -> std::shared_ptr<ZkStockEntrustPage> {
                auto p = page(ZkMarginEntrustPage::kEntitySell);
                typeCode(*p, kCode);
                // ASSERT macros return without a value and cannot be used in a lambda that returns
                // a page. A failure inside typeCode() is therefore picked up here and passed on as
                // a null page.
                if (HasFatalFailure()) return nullptr;
                typeInto(p->priceField(), money(quoteOf(kCode).limitDown));
                return p;
            }));
    }
}

// A holding beyond single precision is shown, split into fractions and bounded share by share.
TEST_F(MarginEntrustPageTest, AHoldingOfOneHundredTwentyMillionAndOneSharesIsKeptExactly) {
    // Near this size single precision moves in steps of 8, so 120000001 would become 120000000.
    // The odd last share shows whether the amount ever passed through such a value.
    hold(kCode, {{kOwnSeat, 120000001}});
    auto p = page(ZkMarginEntrustPage::kEntitySell);
    ASSERT_NO_FATAL_FAILURE(typeCode(*p, kCode));
    EXPECT_EQ(p->availableLabel()->text(), "120000001");
    EXPECT_EQ(p->availableVolume(), 120000001);
    struct Case {
        int tag;
        const char* quantity;
    };
    // The tag is the divisor, and the remainder is dropped: 120000001 / 2 = 60000000.5 gives
    // 60000000, / 3 gives 40000000 and / 4 gives 30000000. Tag 1 must return the holding with its
    // last share.
    for (const Case& c :
         {Case{1, "120000001"}, Case{2, "60000000"}, Case{3, "40000000"}, Case{4, "30000000"}}) {
        p->avlVolumeAdjustPressed(*p->fractionButton(c.tag));
        EXPECT_EQ(p->volumeField()->text(), c.quantity) << c.tag;
    }
    // Leaving the price asks the amount again; the bound is the answer's.
    settle(0.3);
    ASSERT_EQ(p->availableVolume(), 120000001);
    struct Sell {
        const char* quantity;
        bool confirmed;
    };
    // The first quantity is one share above the holding and the second is exactly the holding. In
    // single precision both would round to 120000000, and the comparison could not tell them
    // apart.
    for (const Sell& c : {Sell{"120000002", false}, Sell{"120000001", true}}) {
        SCOPED_TRACE(c.quantity);
        p->volumeField()->setText(c.quantity);
        p->confirmPressed();
        auto alert = alertShown();
        ASSERT_TRUE(alert);
        if (c.confirmed) {
            EXPECT_EQ(alert->title(), "交易确认");
        } else {
            EXPECT_EQ(alert->message(), ZkStockEntrustPage::kTextShortSell);
        }
        // Button 0 is the one that sends the order, so the confirmation is answered with button 1
        // and the log stays empty.
        tapAlert(1);
    }
    EXPECT_TRUE(requestsOf("112/302").empty());
}

}  // namespace
