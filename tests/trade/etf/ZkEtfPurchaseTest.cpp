/*
 * Works the ETF subscription form through its controls and compares what the user is shown with
 * what the simulated counter receives and freezes. Entry 212 pays with component shares and sends
 * 103/9837; entry 213 pays with cash and sends 103/9835. A typical pass opens the page, types the
 * offer code and waits for its name, fills in the volume, presses the button and answers the
 * confirmation, after which the request goes out. One fixture member holds the current page, and
 * tests that open several take the old one down first. Alerts are shared between pages, so
 * leftovers are answered or discarded before the next step.
 */
#include "trade/etf/ZkEtfPurchase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/ZkNetworkController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/testing/ControlsDriver.h"
#include "sim/fixture/FundCatalogue.h"
#include "sim/server/Faults.h"
#include "trade/etf/EtfPageFixture.h"
#include "trade/etf/ZkEtfPurchaseRevokePage.h"
#include "trade/frame/OrderOutcomeAlert.h"
#include "trade/frame/ZkTradeMainFuncEntity.h"
#include "trade/frame/ZkTradeMainFuncQueryTableEntity.h"
#include "trade/frame/ZkTradeTableViewEx.h"
#include "trade/fund/ZkFundBusinessSupport.h"

namespace {

using namespace zketftest;

constexpr const char* kOffer = "510881";

class EtfPurchaseTest : public EtfPageFixture {
protected:
    void SetUp() override {
        // The fund helper is one shared object that outlives a test. It is reset before the base
        // set-up and again in TearDown, so no risk level or delegate carries over.
        ZkFundBusinessSupport::resetForTesting();
        EtfPageFixture::SetUp();
    }
    void TearDown() override {
        if (purchase) purchase->componentDidDisappear();
        purchase.reset();
        // One test writes this setting to the run-time store; removing it here covers that test
        // even when it stops early.
        ZkConfigration::removeRtMemoryWithKey("fund_new_rule");
        ZkFundBusinessSupport::resetForTesting();
        EtfPageFixture::TearDown();
    }
    // The page of the menu entry (212 by stocks, 213 by cash), displayed.
    std::shared_ptr<ZkEtfPurchase> purchasePage(int32_t entity) {
        offer(entity == 212 ? "1-21-13-2-5" : "1-21-13-2-6", "ETF认购");
        auto made = ZkTradeMainFuncEntity::entityByType(entity);
        if (!made) return nullptr;
        // The member is set before the wait, so after a time-out the caller gets null while
        // TearDown can still close the page.
        purchase = show<ZkEtfPurchase>(made->createComponent());
        // By cash, the balance asked on appearance would overwrite a test's own figure.
        if (purchase && entity == 213 &&
            !pumpUntil([&] { return purchase->availableLabel()->text() != "--"; }))
            return nullptr;
        return purchase;
    }
    void type(const std::shared_ptr<pf::TextField>& field, const std::string& text) {
        // The old text is cleared directly, but the new text goes in by keystrokes, so the field's
        // input rules and the lookups that follow typing take part. Tests that want to get round
        // those rules call setText instead.
        field->setText("");
        driver->tap(field);
        driver->typeText(text);
        settle();
    }
    void typeOffer() {
        type(purchase->offerCodeField(), kOffer);
        // The name comes back from a query, so its appearance shows that the offer has been found.
        // A failed assertion ends this helper only; the calling test runs on.
        ASSERT_TRUE(pumpUntil([&] { return purchase->offerNameLabel()->text() == "东岳红利ETF"; }));
        // Two Shanghai accounts: by stocks, the receiving account is offered at once.
        if (pf::PopoverController::visiblePopoverInWindow(*window))
            pf::touchOutsidePopover(*driver);
        settle();
    }
    // Confirms and answers 确定; the confirmation's text and the notice then shown.
    std::pair<std::string, std::string> subscribe() {
        driver->tap(purchase->confirmButton());
        auto confirm = alertShown();
        // A refusal shows a plain notice instead of the confirmation, so an empty first part tells
        // the caller that the form was turned down.
        if (!confirm || confirm->title() != "委托确认") return {"", nextMessage()};
        // The text is copied before the tap, because the tap closes the alert.
        const std::string text = confirm->message();
        tapAlert(0);
        return {text, nextMessage()};
    }
    // Cancels the first row of the revoke table of the entry; the notice shown.
    std::string revokeFirst(int32_t entity) {
        offer(entity == 214 ? "1-21-13-2-7" : "1-21-13-2-8", "ETF认购撤单");
        // The table is held locally, not in the fixture, so this helper has to close it itself
        // before returning.
        auto table = show<ZkEtfPurchaseRevokePage>(
            ZkTradeMainFuncQueryTableEntity::entityByType(entity)->createComponent());
        if (!table) return "(no table)";
        if (!pumpUntil([&] { return table->tableViewEx()->dataArray().size() == 2; }))
            return "(no row)";
        auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
        // Row 1 is the first record, below the header; the callback is called directly with a
        // fresh button.
        table->tradeTableView_button_clickedWithRow_andColumn(*table->tableViewEx(), *button, 1, 0);
        tapAlert(0);
        const std::string notice = nextMessage();
        // The notice is taken first, then the refresh is awaited until only the header remains. An
        // emptied table reports that it has no records, and that alert is discarded so the next
        // call does not read it.
        pumpUntil([&] { return table->tableViewEx()->dataArray().size() == 1; });
        pf::AlertView::discardAllForTesting();
        table->componentDidDisappear();
        table->removeFromSuperview();
        return notice;
    }

    // Null while no page is open; the typing and subscribing helpers use it unchecked.
    std::shared_ptr<ZkEtfPurchase> purchase;
};

TEST_F(EtfPurchaseTest, SubscriptionsByCashAndByAComponentAreFrozenAndRevokedBack) {
    // More than two thousand but not a whole number of thousands, so that rounding down shows.
    hold("600000", {{kOwnSeat, 2500}});
    ASSERT_TRUE(purchasePage(213));
    EXPECT_EQ(purchase->confirmButton()->titleForState(pf::ControlStateNormal), "认购");
    typeOffer();
    EXPECT_EQ(purchase->upperLabel()->text(), "500000.00");
    EXPECT_EQ(purchase->lowerLabel()->text(), "1000.00");
    type(purchase->volumeField(), "10000");
    auto [confirmation, notice] = subscribe();
    // The account shown is the account sent.
    EXPECT_NE(confirmation.find(std::string("股东账户:") + kShanghaiAccount + "\r"),
              std::string::npos)
        << confirmation;
    // Searching backwards from position 0 tests for a prefix; the entrust number that follows is
    // left open.
    EXPECT_EQ(notice.rfind("委托请求已提交,委托编号:", 0), 0u) << notice;
    auto sent = requestsOf("103/9835");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find(std::string("stock_account=") + kShanghaiAccount), std::string::npos)
        << sent[0];
    // The counter keeps money in thousandths, so 10000 is frozen as 10000000.
    EXPECT_EQ(moneyOfTheCounter(true), 10000 * 1000);
    purchase->componentDidDisappear();
    purchase->removeFromSuperview();

    ASSERT_TRUE(purchasePage(212));
    EXPECT_EQ(purchase->confirmButton()->titleForState(pf::ControlStateNormal), "换购");
    typeOffer();
    type(purchase->stockCodeField(), "600000");
    ASSERT_TRUE(pumpUntil([&] { return purchase->availableLabel()->text() == "2500"; }))
        << purchase->availableLabel()->text();
    // 全部 gives whole shares in thousands.
    driver->tap(purchase->quanbuButton());
    // 2500 available shares hold two whole thousands, so 2000 is filled in and 500 stay out.
    EXPECT_EQ(purchase->volumeField()->text(), "2000");
    EXPECT_NE(subscribe().second.find("委托请求已提交"), std::string::npos);
    // Subscribing freezes the 2000 shares but leaves the holding at 2500; the revoke below must
    // bring the second figure back to 0.
    EXPECT_EQ(heldOf("600000"), std::make_pair(int64_t{2500}, int64_t{2000}));
    sent = requestsOf("103/9837");
    ASSERT_EQ(sent.size(), 1u);
    for (const char* column : {"component_code=600000", "entrust_amount=2000",
                               "component_exchange_type=1", "etfcode_type=3"})
        EXPECT_NE(sent[0].find(column), std::string::npos) << column << " in " << sent[0];
    purchase->componentDidDisappear();
    purchase->removeFromSuperview();
    purchase.reset();

    // Cash is revoked first, then shares. Each table must list exactly one record, so an entry
    // showing the other mode's subscription as well would fail.
    EXPECT_EQ(revokeFirst(215).rfind("撤单已提交", 0), 0u);
    EXPECT_EQ(revokeFirst(214).rfind("撤单已提交", 0), 0u);
    EXPECT_EQ(moneyOfTheCounter(true), 0);
    EXPECT_EQ(heldOf("600000"), std::make_pair(int64_t{2500}, int64_t{0}));
}

// Each mode's confirmation, line by line: by cash the limits and the funds, by stocks the
// component and nothing else; the account line is the account field's in both.
TEST_F(EtfPurchaseTest, EachModesConfirmationReadsLineByLine) {
    hold("600000", {{kOwnSeat, 2500}});
    struct Case {
        int32_t entity;
        const char* stockCode;
        const char* volume;
        std::string expected;  // with the funds shown by cash at "%s"
    };
    // Lines are parted by a carriage return and the last one ends with a newline. Comparing the
    // whole text also catches an extra, missing or reordered line.
    const Case cases[] = {
        {213, nullptr, "10000",
         std::string("股东账户:") + kShanghaiAccount +
             "\r认购代码:510881\r认购名称:东岳红利ETF\r认购上限:500000.00\r认购下限:1000.00"
             "\r可用资金:%s\r认购金额:10000\n"},
        {212, "600000", "2000",
         std::string("股东账户:") + kShanghaiAccount +
             "\r认购代码:510881\r认购名称:东岳红利ETF\r股票代码:600000\r股票名称:浦江银行"
             "\r委托数量:2000\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entity);
        ASSERT_TRUE(purchasePage(c.entity));
        typeOffer();
        if (c.stockCode) {
            type(purchase->stockCodeField(), c.stockCode);
            ASSERT_TRUE(pumpUntil([&] { return purchase->availableLabel()->text() == "2500"; }));
        }
        type(purchase->volumeField(), c.volume);
        driver->tap(purchase->confirmButton());
        auto confirm = alertShown();
        ASSERT_TRUE(confirm);
        EXPECT_EQ(confirm->title(), "委托确认");
        std::string expected = c.expected;
        // The balance is read from the label at this moment, so the expected text does not depend
        // on a fixed figure. Only the cash text has the marker.
        if (auto at = expected.find("%s"); at != std::string::npos)
            expected.replace(at, 2, purchase->availableLabel()->text());
        EXPECT_EQ(confirm->message(), expected);
        EXPECT_EQ(confirm->message().find("成份股账户"), std::string::npos);
        // Button 1 is 取消; the requests are counted after both modes have been declined.
        tapAlert(1);
        settle();
        purchase->componentDidDisappear();
        purchase->removeFromSuperview();
        purchase.reset();
        pf::AlertView::discardAllForTesting();
    }
    EXPECT_TRUE(requestsOf("103/9835").empty()) << "取消 sends nothing";
    EXPECT_TRUE(requestsOf("103/9837").empty());
}

TEST_F(EtfPurchaseTest, TheFormsChecksRefuseWhatNoCounterShouldGet) {
    struct Case {
        int32_t entity;
        const char* offerCode;
        const char* stockCode;
        const char* volume;
        const char* message;
    };
    // Each row leaves one thing wrong: no offer code, a zero amount, no component, a zero
    // quantity, a fractional quantity.
    const Case cases[] = {
        {213, "", "", "1000", ZkEtfPurchase::kTextNoOfferCode},
        {213, kOffer, "", "0", ZkEtfPurchase::kTextZeroAmount},
        {212, kOffer, "", "100", ZkEtfPurchase::kTextNoStockCode},
        // No share quantity of 0 reaches the counter, warning or not.
        {212, kOffer, "600000", "0", ZkEtfPurchase::kTextZeroQuantity},
        {212, kOffer, "600000", "12.5", ZkEtfPurchase::kTextBadQuantity},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.entity) + "/" + c.volume);
        ASSERT_TRUE(purchasePage(c.entity));
        // Set directly, because typing would not let "12.5" into the share field, and the check
        // made on pressing the button could then not be reached.
        purchase->offerCodeField()->setText(c.offerCode);
        // The cash form has no component field, so the pointer is null there.
        if (purchase->stockCodeField()) purchase->stockCodeField()->setText(c.stockCode);
        purchase->volumeField()->setText(c.volume);
        driver->tap(purchase->confirmButton());
        EXPECT_EQ(nextMessage(), c.message);
        purchase->componentDidDisappear();
        purchase->removeFromSuperview();
        purchase.reset();
        pf::AlertView::discardAllForTesting();
    }
    // Typed, a share quantity takes no decimal point; an amount of cash takes one.
    for (int32_t entity : {212, 213}) {
        ASSERT_TRUE(purchasePage(entity));
        type(purchase->volumeField(), "12.5.1");
        // By shares both points are dropped, giving 1251; by cash the first point stays and the
        // second is dropped, giving 12.51.
        EXPECT_EQ(purchase->volumeField()->text(), entity == 212 ? "1251" : "12.51");
        purchase->componentDidDisappear();
        purchase->removeFromSuperview();
        purchase.reset();
    }
    EXPECT_TRUE(requestsOf("103/9835").empty());
    EXPECT_TRUE(requestsOf("103/9837").empty());
}

TEST_F(EtfPurchaseTest, AllTakesTheAvailableInThousandsAndTooMuchIsWarnedOf) {
    struct Case {
        int32_t entity;
        const char* available;
        const char* filled;
    };
    // Cash is money with its cents; shares are whole.
    const Case cases[] = {
        {213, "999.99", ""}, {213, "2999.99", "2000.00"}, {212, "2500", "2000"}, {212, "999", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.available));
        ASSERT_TRUE(purchasePage(c.entity));
        // The figure is written straight into the label, which is where the 全部 button takes it
        // from.
        purchase->availableLabel()->setText(c.available);
        driver->tap(purchase->quanbuButton());
        EXPECT_EQ(purchase->volumeField()->text(), c.filled);
        purchase->componentDidDisappear();
        purchase->removeFromSuperview();
        purchase.reset();
    }
    ASSERT_TRUE(purchasePage(213));
    purchase->offerCodeField()->setText(kOffer);
    // 500.00 available against 1000 asked: too much is not refused, the user may still go on.
    purchase->availableLabel()->setText("500.00");
    purchase->volumeField()->setText("1000");
    driver->tap(purchase->confirmButton());
    auto confirm = alertShown();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->title(), "委托确认");
    // The warning follows the last regular line inside the same confirmation, so there is no
    // second dialog to answer.
    const std::string warning = "认购金额:1000\n认购金额不合法，\n交易可能不成功\n";
    EXPECT_NE(confirm->message().find(warning), std::string::npos) << confirm->message();
    tapAlert(1);
    settle();
    EXPECT_TRUE(requestsOf("103/9835").empty()) << "取消 sends nothing";
}

TEST_F(EtfPurchaseTest, TheRiskDialogsDisableTheConfirmButtonWhenDeclined) {
    ASSERT_TRUE(purchasePage(213));
    // Status 2 brings up text 5. Declining it with button 1 must leave the page unable to
    // subscribe.
    purchase->fundRiskTolvane(2);
    auto alert = alertShown();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), ZkEtfPurchase::kRiskTexts[5]);
    tapAlert(1);
    EXPECT_FALSE(purchase->confirmButton()->isEnabled());
    // The settle gives a dialog time to appear, so that finding none means something.
    purchase->fundRiskTolvane(7);
    settle();
    EXPECT_EQ(pf::AlertView::visibleAlert(), nullptr) << "another status shows nothing";
}

// The page answers the fund helper's report while shown; the default it accepts is set through the
// helper, so the level the counter gives is the one the fund pages read, and a page that has gone
// hears no more reports.
TEST_F(EtfPurchaseTest, WhileShownThePageAnswersTheFundHelperAndSharesItsRiskRecord) {
    // Written before the page opens, so it is in force when the page appears.
    ZkConfigration::writeRtMemoryWithKey_WithValue("fund_new_rule", pf::Value("1"));
    ASSERT_TRUE(purchasePage(213));
    auto helper = ZkFundBusinessSupport::sharedManager();
    // A customer never assessed: a fund page's query reports status 0.
    {
        // The counter's state is changed under its mutex, and the block releases the lock before
        // the query goes out.
        std::lock_guard lock(server->counters().mutex());
        auto [customer, account] = server->counters().state().byFundAccount(kAccount);
        sim::forgetFundRiskRecord(*customer, *account);
    }
    // The answer reaches the page through the helper's delegate, and the page turns the status
    // into its dialog.
    helper->sendFundRiskLevelQuery();
    auto alert = alertShown();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), ZkEtfPurchase::kRiskTexts[4]);
    // Accepting makes the helper submit the default level, and its own notice confirms the
    // submission.
    tapAlert(0);
    EXPECT_EQ(nextMessage().rfind(ZkFundBusinessSupport::kSettingSubmitted, 0), 0u);
    const auto sent = requestsOf("103/7425");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("client_risklevel=0"), std::string::npos)
        << "the unassessed level asks the counter's default: " << sent[0];
    // The new level arrives with a later answer, after the notice, so it has to be awaited. Level
    // 0 was sent and the counter settles on 1.
    ASSERT_TRUE(pumpUntil([&] {
        return helper->fundRiskmodel()->clientRisklevel() == std::optional<std::string>("1");
    }));
    EXPECT_TRUE(session()->usermodels()->defaultRiskTested());
    // Accepting keeps the button usable, where declining would have disabled it.
    EXPECT_TRUE(purchase->confirmButton()->isEnabled());

    purchase->componentDidDisappear();
    // Disappearing takes the page off as delegate although the page object itself still exists; it
    // is released only at the end.
    EXPECT_EQ(helper->delegate(), nullptr);
    // Cleared so that the mark left by the accepted default cannot be the reason why no dialog
    // appears.
    session()->usermodels()->setDefaultRiskTested(false);
    const auto before = helper->fundRiskmodel();
    helper->sendFundRiskLevelQuery();
    // The level may well be the same as before, so the arrival of the answer is seen by the model
    // object being replaced.
    ASSERT_TRUE(pumpUntil([&] { return helper->fundRiskmodel() != before; }));
    settle();
    EXPECT_EQ(pf::AlertView::visibleAlert(), nullptr) << "a page that has gone shows nothing";
    purchase.reset();
}

// Whatever the form comes to hold while the confirmation is up, the subscription carries the
// codes, accounts and volume the confirmation showed; a second press meanwhile shows no second
// one. A component that was typed but never found is refused before any confirmation.
TEST_F(EtfPurchaseTest, TheSubscriptionCarriesWhatItsConfirmationShowed) {
    hold("600000", {{kOwnSeat, 2500}});
    ASSERT_TRUE(purchasePage(212));
    typeOffer();
    purchase->stockCodeField()->setText("600016");
    purchase->volumeField()->setText("1000");
    driver->tap(purchase->confirmButton());
    EXPECT_EQ(nextMessage(), ZkEtfPurchase::kTextNoSuchCode);
    EXPECT_TRUE(requestsOf("103/9837").empty());

    struct Case {
        int32_t entity;
        const char* function;
        const char* volume;
    };
    // Shares come first because the page opened above is still up; the cash round closes it and
    // opens its own.
    for (const Case& c : {Case{212, "103/9837", "1000"}, Case{213, "103/9835", "10000"}}) {
        SCOPED_TRACE(c.entity);
        if (c.entity == 213) {
            purchase->componentDidDisappear();
            purchase->removeFromSuperview();
            ASSERT_TRUE(purchasePage(213));
            typeOffer();
        } else {
            purchase->stockCodeField()->setText("");
            type(purchase->stockCodeField(), "600000");
            ASSERT_TRUE(pumpUntil([&] { return purchase->availableLabel()->text() == "2500"; }));
        }
        type(purchase->volumeField(), c.volume);
        driver->tap(purchase->confirmButton());
        auto confirm = alertShown();
        ASSERT_TRUE(confirm);
        ASSERT_EQ(confirm->title(), "委托确认");
        const std::string shown = confirm->message();
        // Every input is changed behind the open alert, so a request built from the fields at the
        // moment of the tap would carry 510051 and 20000.
        purchase->offerCodeField()->setText("510051");
        purchase->volumeField()->setText("20000");
        if (purchase->stockCodeField()) purchase->stockCodeField()->setText("600016");
        // The alert keeps touches off the page; a press that comes anyway shows nothing.
        purchase->_sumbit();
        // Nothing may wait behind the visible alert, or the user could confirm the same order
        // twice.
        EXPECT_EQ(pf::AlertView::queuedCount(), 0u) << "one confirmation at a time";
        tapAlert(0);
        // The order reaches the counter in its own time on a loaded machine.
        pumpUntil([&] { return !requestsOf(c.function).empty(); });
        settle();
        const auto sent = requestsOf(c.function);
        // Exactly one request, so the extra press has not sent a second order.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(column(sent[0], "stock_code"), kOffer);
        EXPECT_EQ(column(sent[0], "entrust_amount"), c.volume);
        EXPECT_EQ(column(sent[0], "stock_account"), kShanghaiAccount);
        EXPECT_NE(shown.find(std::string("认购代码:") + kOffer), std::string::npos) << shown;
        EXPECT_NE(shown.find(std::string(":") + c.volume), std::string::npos) << shown;
        // The component code exists only by shares; it too must be the confirmed 600000, not the
        // 600016 set afterwards.
        if (c.entity == 212) {
            EXPECT_EQ(column(sent[0], "component_code"), "600000");
            EXPECT_NE(shown.find("股票代码:600000"), std::string::npos) << shown;
        }
        // The subscription's end is told, also once its page has gone: it is taken here.
        EXPECT_NE(nextMessage().find("委托请求已提交"), std::string::npos);
        pf::AlertView::discardAllForTesting();
    }
}

// A subscription whose answer says nothing of it, the server's own time-out or none at all, may
// still stand at the counter: the user is told that its outcome is not known, and the funds and
// the positions are asked again, never a plain failure.
TEST_F(EtfPurchaseTest, ASubscriptionWithoutAnAnswerIsReportedAsUnknownAndAskedAgain) {
    struct Case {
        const char* what;
        bool serverTimeOut;
    };
    // Neither order is revoked, so the freeze adds up over the rounds: 10000000 after the first,
    // 20000000 after the second.
    int64_t frozen = 0;
    for (const Case& c : {Case{"the server's time-out", true}, Case{"no answer", false}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(purchasePage(213));
        typeOffer();
        type(purchase->volumeField(), "10000");
        // In the first case the counter itself answers with a time-out; in the second no answer
        // comes back at all. In both the order has been booked, as the frozen amount shows.
        if (c.serverTimeOut)
            server->counters().faults().set(103, 9835, {sim::CounterFault::Kind::OrderTimeout, 1});
        else
            server->faults().set(103, 9835, sim::Fault::drop());
        driver->tap(purchase->confirmButton());
        ASSERT_TRUE(alertShown());
        // Both queries have other occasions to run, so their counts are taken just before the
        // order is confirmed and must have grown afterwards.
        const size_t positions = requestsOf("103/403").size();
        const size_t funds = requestsOf("103/405").size();
        tapAlert(0);
        // With no answer the client has to run into its own limit, so time is moved on past it:
        // the limit is in milliseconds, divided into seconds, with one second added.
        if (!c.serverTimeOut)
            advanceAnswered(*driver, ZkNetworkController::kDefaultSSLTimeOut / 1000.0 + 1);
        EXPECT_TRUE(zkordertest::isOutcomeUnknownAlert(alertShown()));
        // The unknown-outcome alert is dismissed and the page settles before the repeated queries
        // are counted.
        tapAlert(0);
        settle();
        EXPECT_GT(requestsOf("103/403").size(), positions) << "the positions are asked again";
        EXPECT_GT(requestsOf("103/405").size(), funds) << "the funds are asked again";
        frozen += 10000 * 1000;
        EXPECT_EQ(moneyOfTheCounter(true), frozen) << "the subscription stands";
        // Lifts the dropped answer again; in the round that set only the counter's fault there is
        // nothing to lift.
        server->faults().clear(103, 9835);
        purchase->componentDidDisappear();
        purchase->removeFromSuperview();
        purchase.reset();
    }
}

}  // namespace
