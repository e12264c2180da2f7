/*
 * Tests the fund purchase and subscription pages against a simulated counter: the customer's risk
 * stage, the fund lookup, the risk check, the order and the alert that tells its outcome. A test
 * sets the customer's level and the broker's settings first, shows a page with ownPage, then
 * types, presses and answers the alerts in the order they come up. The steps share the fixture's
 * state: page is the page now shown, recorded() gives the requests of a function named earlier to
 * recordColumns, and faults or replaced handlers stay in force until they are cleared. Further
 * suites reach the pages through the trade frame and check the form's own filters.
 */
#include "trade/fund/ZkFundOrderPage.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "frame/ZkMessageCenter.h"
#include "net/ZkNetworkController.h"
#include "quote/ZkCodeInfo.h"
#include "support/MessageRecorder.h"
#include "trade/frame/ZkEntrustInfo.h"
#include "trade/frame/ZkTradeInterface.h"
#include "trade/fund/FundPageFixture.h"
#include "trade/fund/ZkFundPurchasePage.h"
#include "trade/fund/ZkFundSubscribePage.h"

namespace {

using namespace zkfundtest;

class FundOrderPageTest : public FundPageFixture {};

// The order and its risk check carry the business's flag, the form's fund and the customer's
// and the fund's levels; the accepted amount leaves the capital and buys shares.
TEST_F(FundOrderPageTest, AnOrderWithinTheLevelCarriesItsColumnsAndTakesTheAmount) {
    // The first case runs without the dividend row and expects an empty dividend_flag; the second
    // has the row and, with no mode chosen by the test, expects "1".
    struct Case {
        bool subscribe;
        const char* fund;
        bool dividendRow;
        int32_t function;
        const char* flag;
        const char* dividend;  // nullptr: not sent
    } cases[] = {
        {false, kLowFund, false, 7402, "22", ""},
        {true, kOfferFund, true, 7401, "20", "1"},
    };
    assess(2);
    recordColumns(103, 7423);
    recordColumns(103, 7401);
    recordColumns(103, 7402);
    auto orders = std::make_shared<zktest::MessageRecorder>();
    // Event 4005 is how an accepted order is told outside the page; the recorder must be listening
    // before the first order, and two messages are expected for the two cases.
    ZkMessageCenter::registerListener_withEvent(orders, 4005);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fund);
        // Set before the page is built, so that the page shows the row. Nothing in the loop
        // switches it off again, which is why the case without the row has to come first.
        if (c.dividendRow) setConfig("fund_dividend_flag", "1");
        if (page) page->componentDidDisappear();
        if (c.subscribe)
            ownPage<ZkFundSubscribePage>();
        else
            ownPage<ZkFundPurchasePage>();
        // "--" stands in the label until the capital has been answered, so waiting for it to go
        // ensures that the order starts from a known available amount.
        ASSERT_TRUE(pumpUntil([&] { return page->availableLabel()->text() != "--"; }));
        EXPECT_EQ(page->showsDividend(), c.dividendRow);
        const int64_t before = balance();
        ASSERT_NO_FATAL_FAILURE(typeFund(c.fund));
        auto fund = sim::findFund(server->market(), c.fund);
        ASSERT_TRUE(fund);
        EXPECT_EQ(page->nameLabel()->text(), fund->name);
        EXPECT_EQ(page->riskName(), fund->riskName);
        EXPECT_NE(page->confirmationText().find("客户风险等级:稳健型"), std::string::npos)
            << page->confirmationText();
        ASSERT_NO_FATAL_FAILURE(orderAmount("10000"));
        auto done = alertShown();
        ASSERT_TRUE(done);
        EXPECT_EQ(done->message().rfind(page->business().word + std::string("\r基金"), 0), 0u)
            << done->message();
        EXPECT_NE(done->message().find("请求已提交, 流水号:"), std::string::npos);
        tapAlert(0);
        // balance() counts in thousandths of the unit typed into the form: an order of 10000
        // lowers it by 10000 * 1000 = 10000000.
        EXPECT_EQ(balance(), before - 10000 * 1000);
        EXPECT_GT(shares(c.fund), 0);
        // Risk checks of both cases gather under the one function 7423, so the latest is read with
        // back(). The orders use a different function in each case, so exactly one is expected
        // there.
        auto risk = recorded(7423);
        ASSERT_FALSE(risk.empty());
        EXPECT_EQ(risk.back()["business_flag"], c.flag);
        EXPECT_EQ(risk.back()["fund_code"], c.fund);
        EXPECT_EQ(risk.back()["fund_company"], fund->company);
        auto sent = recorded(c.function);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0]["fund_code"], c.fund);
        EXPECT_EQ(sent[0]["fund_company"], fund->company);
        EXPECT_EQ(sent[0]["balance"], "10000");
        EXPECT_EQ(sent[0]["risk_flag"], "0");
        EXPECT_EQ(sent[0]["charge_type"], fund->chargeType);
        EXPECT_EQ(sent[0]["client_risklevel"], "2");
        EXPECT_EQ(sent[0]["fund_risklevel"], std::to_string(fund->riskLevel));
        EXPECT_EQ(sent[0]["dividend_flag"], c.dividend);
        EXPECT_EQ(sent[0].count("password"), 1u);
        // The capital is asked again and shows what is left.
        ASSERT_TRUE(pumpUntil([&] {
            // The label is compared with the balance taken before the order less the amount, so
            // this wait ends only once the page shows a capital figure newer than the one it
            // opened with.
            return page->availableLabel()->text() == sim::moneyText(before - 10000 * 1000);
        })) << page->availableLabel()->text();
        EXPECT_EQ(page->codeField()->text(), "");
    }
    EXPECT_EQ(orders->numbers.size(), 2u);
    ZkMessageCenter::cancelListener_withEvent(orders, 4005);
}

// A fund above the customer's level needs the mismatch confirmed, and the commitment letter
// agreed when the broker has one; "取消" and "不同意" send nothing.
TEST_F(FundOrderPageTest, AFundAboveTheLevelIsOrderedOnlyAfterTheMismatchIsConfirmed) {
    assess(2);
    recordColumns(103, 7402);
    ownPage<ZkFundPurchasePage>();
    // Leaves the mismatch alert open, so the caller's next tapAlert answers it: 0 accepts, 1 is
    // "取消". The ASSERTs leave only the lambda, hence the ASSERT_NO_FATAL_FAILURE around each call.
    auto mismatch = [&] {
        ASSERT_NO_FATAL_FAILURE(typeFund(kHighFund));
        ASSERT_NO_FATAL_FAILURE(orderAmount("5000"));
        auto alert = alertShown();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "提示");
        EXPECT_NE(alert->message().find("高于您的风险承受能力"), std::string::npos)
            << alert->message();
    };
    const int64_t before = balance();
    ASSERT_NO_FATAL_FAILURE(mismatch());
    tapAlert(1);
    EXPECT_EQ(page->codeField()->text(), "") << "取消 empties the form";

    // The first round ran without a letter. With this text set, accepting the mismatch brings up
    // the commitment letter as a second alert before anything is sent.
    setConfig("fund_super_danger_prompt", "本人承诺自愿承担投资风险");
    ASSERT_NO_FATAL_FAILURE(mismatch());
    tapAlert(0);
    auto letter = alertShown();
    ASSERT_TRUE(letter);
    EXPECT_EQ(letter->title(), "投资者承诺函");
    EXPECT_EQ(letter->buttonTitleAtIndex(0), "同意");
    EXPECT_EQ(letter->buttonTitleAtIndex(1), "不同意");
    tapAlert(1);
    EXPECT_EQ(page->codeField()->text(), kHighFund) << "不同意 leaves the form as it is";
    // An order sent in spite of either refusal needs time to reach the counter; only after this
    // wait do the empty record and the unchanged balance mean something.
    settle();
    EXPECT_TRUE(recorded(7402).empty());
    EXPECT_EQ(balance(), before);

    // "不同意" left the code in the field, so it is emptied first and the third round types the same
    // fund into an empty field.
    typeInto(page->codeField(), "");
    ASSERT_NO_FATAL_FAILURE(mismatch());
    tapAlert(0);
    // This alert is the letter, and the tap after it is "同意". The mismatch and the letter both
    // have to be accepted before the order leaves.
    ASSERT_TRUE(alertShown());
    tapAlert(0);
    ASSERT_TRUE(pumpUntil([&] { return !recorded(7402).empty(); }));
    // "1" tells the counter that the customer accepted the mismatch; an order within the
    // customer's level carries "0".
    EXPECT_EQ(recorded(7402)[0]["risk_flag"], "1");
    auto done = alertShown();
    ASSERT_TRUE(done);
    EXPECT_NE(done->message().find("基金申购请求已提交"), std::string::npos) << done->message();
    EXPECT_EQ(balance(), before - 5000 * 1000);
}

// The order goes only on a risk check that answered and said yes.
TEST_F(FundOrderPageTest, ARiskCheckWithoutAClearYesSendsNoOrder) {
    // Each row is a different way for the risk check to give no yes: no answer at all, an answer
    // without the deciding column, a refusal in the body and an error in the envelope. The dropped
    // row needs no answer function, and its null one is never called.
    struct Case {
        const char* name;
        bool drop;
        std::function<sim::Answer(sim::CounterService&, const sim::Request&)> answer;
    } cases[] = {
        {"time-out", true, nullptr},
        {"no enable_flag", false,
         [](sim::CounterService& s, const sim::Request& r) {
             return s.row(r, {{"risk_flag", "0"}});
         }},
        {"a refusal in the body", false,
         [](sim::CounterService& s, const sim::Request& r) {
             return s.refuse(r, 3099, "风险匹配暂不可用");
         }},
        {"an envelope error", false,
         [](sim::CounterService&, const sim::Request&) {
             return sim::Answer::envelopeError(-1, "柜台忙");
         }},
    };
    assess(2);
    recordColumns(103, 7402);
    ownPage<ZkFundPurchasePage>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.drop) {
            server->faults().set(103, 7423, sim::Fault::drop());
        } else {
            // The drop fault of the first row is lifted before a handler is installed, so that the
            // row's own answer decides the outcome.
            server->faults().clear(103, 7423);
            server->registry().on(103, 7423, [this, &c](const sim::Request& r) {
                return c.answer(server->counters(), r);
            });
        }
        ASSERT_NO_FATAL_FAILURE(typeFund(kLowFund));
        ASSERT_NO_FATAL_FAILURE(orderAmount("2000"));
        if (c.drop) {
            // The request must be on its way before the clock moves, or there would be nothing to
            // time out. The limit is in milliseconds, so it is divided by 1000.0 and one second is
            // added to pass it.
            ASSERT_TRUE(pumpUntil([&] { return requestsOf("103/7423") > 0; }));
            advanceAnswered(*driver, ZkNetworkController::kDefaultSSLTimeOut / 1000.0 + 1);
        }
        auto alert = alertShown(10);
        ASSERT_TRUE(alert);
        EXPECT_NE(alert->message().find(ZkFundOrderPage::kRiskCheckFailed), std::string::npos)
            << alert->message();
        tapAlert(0);
        // After the failure is told, neither a second alert nor a late order may follow, so both
        // are looked for only once things have settled.
        settle();
        EXPECT_EQ(pf::AlertView::visibleAlert(), nullptr);
        EXPECT_TRUE(recorded(7402).empty());
        typeInto(page->codeField(), "");
    }
    server->faults().clear(103, 7423);
}

// The customer stage: the alert that the record and the broker's rule call for.
TEST_F(FundOrderPageTest, TheCustomerStageShowsTheAlertOfTheRecord) {
    // The same record can call for different alerts under different rules: a customer never
    // assessed gets textA under rule "0", textD under rule "1" and no alert under rule "2". An
    // expired assessment gets textE under both "0" and "1".
    struct Case {
        const char* name;
        const char* rule;
        int32_t level;      // -1: never assessed
        const char* valid;  // the assessment's end date
        const char* opStatus;
        std::string text;  // empty: no alert
    } cases[] = {
        {"never assessed", "0", -1, "", "", ZkFundOrderPage::textA()},
        {"expired", "0", 3, "20200101", "1", ZkFundOrderPage::textE()},
        {"valid", "0", 3, "20991231", "1", ""},
        {"rule 1, never assessed", "1", -1, "", "", ZkFundOrderPage::textD()},
        {"rule 1, expired", "1", 3, "20200101", "1", ZkFundOrderPage::textE()},
        {"rule 1, default", "1", 1, "20991231", "2", ZkFundOrderPage::textF()},
        {"rule 1, assessed", "1", 3, "20991231", "1", ""},
        {"rule 2", "2", -1, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The earlier row's record is removed first, so a row with level -1 really has none.
            // This happens before the page is built, because the page asks for the record when it
            // is shown, and under the mutex that guards the counter's state.
            std::lock_guard lock(server->counters().mutex());
            auto [customer, account] = server->counters().state().byFundAccount(kAccount);
            sim::forgetFundRiskRecord(*customer, *account);
            if (c.level >= 0) {
                sim::FundRiskRecord record{true, c.level, c.level, c.valid, c.opStatus};
                sim::storeFundRiskRecord(*customer, *account, record);
            }
        }
        setConfig("fund_new_rule", c.rule);
        if (page) page->componentDidDisappear();
        ownPage<ZkFundPurchasePage>();
        ASSERT_TRUE(
            pumpUntil([&] { return ZkFundBusinessSupport::sharedManager()->fundRiskCheck(); }));
        // Rows without an alert pass on its absence, which counts only once the risk check is in
        // and the page has had time to react to it.
        settle();
        auto alert = pf::AlertView::visibleAlert();
        if (c.text.empty()) {
            EXPECT_EQ(alert, nullptr);
            continue;
        }
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message(), c.text);
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
        EXPECT_EQ(alert->buttonTitleAtIndex(1), "取消");
        tapAlert(1);
        // Fails only if the button is enabled and the text is not textE: after textA an enabled
        // button is an error, while after textE either state passes.
        EXPECT_FALSE(page->confirmButton()->isEnabled() && c.text != ZkFundOrderPage::textE())
            << "取消 ends ordering on the page";
        // Drops alerts still shown or queued, so that the next row sees only its own.
        pf::AlertView::discardAllForTesting();
    }
}

// An unassessed customer's setting names the record's level "0", which gives the counter's default
// assessment, and the level is read back.
TEST_F(FundOrderPageTest, TheDefaultAssessmentIsTheCountersAndIsReadBack) {
    neverAssessed();
    setConfig("fund_new_rule", "1");
    recordColumns(103, 7425);
    ownPage<ZkFundPurchasePage>();
    auto alert = alertShown();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), ZkFundOrderPage::textD());
    // "确定" on the textD alert submits the setting request, function 7425, whose columns were put
    // on record before the page was shown.
    tapAlert(0);
    auto submitted = alertShown();
    ASSERT_TRUE(submitted);
    EXPECT_EQ(submitted->message().rfind("客户风险等级设置请求已提交", 0), 0u);
    ASSERT_EQ(recorded(7425).size(), 1u);
    EXPECT_EQ(recorded(7425)[0]["client_risklevel"], "0");
    auto model = ZkFundBusinessSupport::sharedManager()->fundRiskmodel();
    ASSERT_TRUE(pumpUntil([&] {
        // The level sent was "0" and the level awaited is "1", so this can only come from reading
        // the record back, not from keeping what was sent. It arrives after the submission alert,
        // hence the polling.
        return ZkFundBusinessSupport::sharedManager()->fundRiskmodel()->clientRisklevel() ==
               std::optional<std::string>("1");
    }));
    EXPECT_EQ(ZkFundBusinessSupport::sharedManager()->fundRiskmodel()->clientRisklevelName(),
              std::optional<std::string>("保守型"));
    EXPECT_TRUE(session()->usermodels()->defaultRiskTested());
}

// A refusal of the order, in the body or in the envelope, shows the counter's text, and the
// trade frame is not told of an order.
TEST_F(FundOrderPageTest, ARefusedOrderShowsTheCountersTextAndTellsNoOrder) {
    // Each case sends a fund to the page of the other phase: kLowFund is not open for subscription
    // and kOfferFund cannot be purchased yet. The first two rows expect the same text, once from
    // the body and once from the envelope.
    struct Case {
        bool subscribe;
        const char* fund;
        bool inEnvelope;
        const char* text;
    } cases[] = {
        {true, kLowFund, false, "该基金不在认购期"},
        {true, kLowFund, true, "该基金不在认购期"},
        {false, kOfferFund, false, "该基金处于认购期，不能申购"},
    };
    // With this level the first alert after the order is the counter's refusal, not the question
    // about a fund above the customer's level.
    assess(6);
    auto orders = std::make_shared<zktest::MessageRecorder>();
    ZkMessageCenter::registerListener_withEvent(orders, 4005);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        server->counters().setRefusalsInEnvelope(c.inEnvelope);
        if (page) page->componentDidDisappear();
        if (c.subscribe)
            ownPage<ZkFundSubscribePage>();
        else
            ownPage<ZkFundPurchasePage>();
        const int64_t before = balance();
        ASSERT_NO_FATAL_FAILURE(typeFund(c.fund));
        ASSERT_NO_FATAL_FAILURE(orderAmount("3000"));
        auto alert = alertShown();
        ASSERT_TRUE(alert);
        EXPECT_NE(alert->message().find(c.text), std::string::npos) << alert->message();
        tapAlert(0);
        // The balance is compared only after the refusal has been closed and things have settled,
        // so a late booking would still be noticed.
        settle();
        EXPECT_EQ(balance(), before);
    }
    server->counters().setRefusalsInEnvelope(false);
    EXPECT_TRUE(orders->numbers.empty());
    ZkMessageCenter::cancelListener_withEvent(orders, 4005);
}

// The risk alerts act on their page: they go when it goes.
TEST_F(FundOrderPageTest, ThePagesAlertsGoWithThePage) {
    neverAssessed();
    ownPage<ZkFundPurchasePage>();
    auto alert = alertShown();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), ZkFundOrderPage::textA());
    // The alert is left unanswered on purpose: the page going away has to remove it, both from the
    // screen and from the queue. Since "取消" was never pressed, ordering stays enabled.
    page->componentDidDisappear();
    settle();
    EXPECT_EQ(pf::AlertView::visibleAlert(), nullptr);
    EXPECT_EQ(pf::AlertView::queuedCount(), 0u);
    EXPECT_TRUE(page->confirmButton()->isEnabled()) << "nothing was chosen on its alert";
}

// The record belongs to the session it was answered in.
TEST_F(FundOrderPageTest, TheRiskRecordIsForgottenWithTheSession) {
    assess(3);
    ownPage<ZkFundPurchasePage>();
    // The shared manager outlives the page, so the record can still be read through it after the
    // page and the session are both gone.
    auto helper = ZkFundBusinessSupport::sharedManager();
    ASSERT_TRUE(pumpUntil([&] { return helper->fundRiskmodel()->clientRisklevel().has_value(); }));
    EXPECT_EQ(helper->fundRiskmodel()->clientRisklevel(), std::optional<std::string>("3"));
    page->componentDidDisappear();
    page.reset();
    ZkTradeInterface::logoutAll();
    settle();
    EXPECT_FALSE(helper->fundRiskmodel()->clientRisklevel().has_value());
    EXPECT_FALSE(helper->fundRiskmodel()->validFlag().has_value());
}

// A new code forgets the fund before, and the order waits for the new fund's information,
// saying so when pressed before it is in.
TEST_F(FundOrderPageTest, ACodeChangeForgetsTheFundAndHoldsTheOrderUntilItsAnswers) {
    assess(6);
    ownPage<ZkFundPurchasePage>();
    ASSERT_NO_FATAL_FAILURE(typeFund(kHighFund));
    EXPECT_EQ(page->fundRiskLevel(), "4");
    driver->tap(page->codeField());
    // Deleting one character is enough: 510500 becomes 51050, and the level, risk name and company
    // must be empty at once, with no waiting in between.
    driver->deleteBackward();
    EXPECT_EQ(page->fundRiskLevel(), "");
    EXPECT_EQ(page->riskName(), "");
    EXPECT_EQ(page->fundCompany(), "");
    // Set after the deletion and for one request only, so it holds back just the lookup of the
    // retyped code. The half second is the window in which the order is pressed before the fund is
    // known.
    server->faults().set(103, 7413, sim::Fault::delay(0.5).once());
    driver->typeText("0");
    page->volumeField()->setText("1000");
    EXPECT_TRUE(page->confirmButton()->isEnabled()) << "never greyed without a word";
    // Called directly, as the amount is set directly, so that the press falls within the delay.
    page->_sumbit();
    auto alert = alertShown();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), ZkFundOrderPage::kFundAsking) << "the answers are not in yet";
    tapAlert(0);
    ASSERT_TRUE(pumpUntil([&] { return page->fundKnown(); }));
    EXPECT_EQ(page->codeField()->text(), "510500");
}

// The fund's information or accounts refused, in the body, or lost to a time-out: the failure
// is told, and the order still goes. A fund without its information is asked again when the
// order is pressed; the accounts are no part of the order and hold nothing up.
TEST_F(FundOrderPageTest, AFailedFundAnswerIsToldAndTheOrderStillGoes) {
    // Only the two information rows expect a new request when the order is pressed. After an
    // accounts failure the first press leads straight to the confirmation.
    struct Case {
        const char* name;
        int32_t function;
        bool timesOut;
        bool askedAgain;
    } cases[] = {
        {"information refused", 7413, false, true},
        {"information timed out", 7413, true, true},
        {"accounts refused", 7414, false, false},
        {"accounts timed out", 7414, true, false},
    };
    assess(3);
    recordColumns(103, 7402);
    ownPage<ZkFundPurchasePage>();
    size_t orders = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter's own handler is kept so that it can be put back after the row; it is
        // checked here because it is dereferenced there.
        const auto counter = server->registry().find(103, c.function);
        ASSERT_TRUE(counter);
        const std::string function = "103/" + std::to_string(c.function);
        // Requests add up over the rows: by the second row function 7413 has already been asked,
        // so the wait below looks for a count above this one, not above zero.
        const size_t asked = requestsOf(function);
        if (c.timesOut)
            server->faults().set(103, c.function, sim::Fault::drop());
        else
            server->registry().on(103, c.function, [this](const sim::Request& r) {
                return server->counters().refuse(r, -51, "基金信息暂不可查");
            });
        page->_resetAll();
        typeInto(page->codeField(), kLowFund);
        ASSERT_TRUE(pumpUntil([&] { return requestsOf(function) > asked; }));
        if (c.timesOut)
            advanceAnswered(*driver, ZkNetworkController::kDefaultSSLTimeOut / 1000.0 + 1);
        // The failure is told (the fund detail may tell its own too).
        auto told = alertShown();
        ASSERT_TRUE(told);
        EXPECT_FALSE(told->message().empty());
        while (pf::AlertView::visibleAlert()) tapAlert(0);
        // Fault and handler are both restored before the order is pressed, so that a fund asked
        // again gets a proper answer.
        server->faults().clear(103, c.function);
        server->registry().on(103, c.function, *counter);

        typeInto(page->volumeField(), "1000");
        window->endEditing(true);
        driver->runUntilIdle();
        ASSERT_TRUE(page->confirmButton()->isEnabled());
        driver->tap(page->confirmButton());
        auto alert = alertShown();
        ASSERT_TRUE(alert);
        // Without the information the first press only asks again and says so. The order takes a
        // second press, made once fundKnown() holds and the name has been filled in.
        if (c.askedAgain) {
            EXPECT_EQ(alert->message(), ZkFundOrderPage::kFundAskedAgain);
            tapAlert(0);
            ASSERT_TRUE(pumpUntil([&] { return page->fundKnown(); }));
            EXPECT_EQ(page->nameLabel()->text(), sim::findFund(server->market(), kLowFund)->name);
            driver->tap(page->confirmButton());
            alert = alertShown();
            ASSERT_TRUE(alert);
        }
        EXPECT_EQ(alert->title(), "申购确认") << alert->message();
        tapAlert(0);
        // The record keeps the orders of earlier rows: in the third row orders is 2 and the wait
        // is for a third one.
        ASSERT_TRUE(pumpUntil([&] { return recorded(7402).size() == orders + 1; }));
        ++orders;
        EXPECT_EQ(recorded(7402).back()["fund_code"], kLowFund);
        EXPECT_EQ(recorded(7402).back()["balance"], "1000");
        auto done = alertShown();
        ASSERT_TRUE(done);
        EXPECT_NE(done->message().find("请求已提交"), std::string::npos) << done->message();
        tapAlert(0);
    }
}

// The order is what its confirmation showed: an amount and a dividend mode changed while the risk
// check is out go nowhere.
TEST_F(FundOrderPageTest, TheOrderIsWhatItsConfirmationShowed) {
    assess(3);
    setConfig("fund_dividend_flag", "1");
    recordColumns(103, 7402);
    ownPage<ZkFundPurchasePage>();
    ASSERT_NO_FATAL_FAILURE(typeFund(kLowFund));
    typeInto(page->volumeField(), "10000");
    // Keeps what the alert showed, by caption, to compare with the request later. The alert stays
    // open for the tap below to accept.
    const auto shown = confirmationOf(page->confirmButton(), "申购确认");
    // Holds the risk check back for half a second after the confirmation is accepted, which leaves
    // time to change the form before the order is built and sent.
    server->faults().set(103, 7423, sim::Fault::delay(0.5).once());
    tapAlert(0);
    // The form changes while the risk check is on its way.
    page->volumeField()->setText("20000");
    page->divsetField()->setText(ZkFundOrderPage::kUnits);
    ASSERT_TRUE(pumpUntil([&] { return recorded(7402).size() == 1; }));
    const auto sent = recorded(7402)[0];
    EXPECT_EQ(sent.at("fund_code"), shown.at("基金代码"));
    EXPECT_EQ(sent.at("balance"), shown.at("申购金额"));
    // The field read kUnits by the time the order went out, yet the confirmed kCash is what was
    // sent, as "1".
    EXPECT_EQ(shown.at("分红方式"), ZkFundOrderPage::kCash);
    EXPECT_EQ(sent.at("dividend_flag"), "1");
    server->faults().clear(103, 7423);
}

}  // namespace

namespace {

using namespace zkfundtest;

class FundOrderFromTheFrameTest : public FundPageFixture {
protected:
    // Returns null if the trade frame is not presented in time; callers assert on the result
    // before using it.
    std::shared_ptr<ZkTradeMainPage> tradeFrame() {
        tapTradeTab();
        std::shared_ptr<ZkTradeMainPage> frame;
        pumpUntil([&] {
            frame = std::dynamic_pointer_cast<ZkTradeMainPage>(root->presentedPage());
            return frame != nullptr;
        });
        return frame;
    }
};

// A customer never assessed who opens a fund order page is offered the assessment, and "确定"
// opens the suitability menu with its questionnaire.
TEST_F(FundOrderFromTheFrameTest, ACustomerNeverAssessedIsSentToTheSuitabilityMenu) {
    neverAssessed();
    auto frame = tradeFrame();
    ASSERT_TRUE(frame);
    driver->tap(driver->theByText("开放式基金"));
    driver->runUntilIdle();
    // The fund menu opens on its first entry, the subscription.
    auto first = std::dynamic_pointer_cast<ZkFundSubscribePage>(frame->detailComponent());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->frame(), ZkTradeFuncPageMaker::detailFrame());
    auto alert = alertShown();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), ZkFundOrderPage::textA());
    tapAlert(0);
    ASSERT_TRUE(pumpUntil([&] {
        // The detail component is looked up again on each poll, as it changes from the
        // subscription page to the questionnaire, which is recognised by its class name.
        auto view = std::dynamic_pointer_cast<pf::View>(frame->detailComponent());
        return view && view->className() == "ZkTradeSuitableTestPage";
    }));
}

// A fund order of the fund quote page lands on the page of its business with its code.
TEST_F(FundOrderFromTheFrameTest, AQuickFundOrderOpensItsPageWithTheCode) {
    struct Case {
        int32_t type;
        const char* page;
        const char* code;
    } cases[] = {{ZkEntrustInfo::kTypeFundPurchase, "ZkFundPurchasePage", kLowFund},
                 {ZkEntrustInfo::kTypeFundSubscribe, "ZkFundSubscribePage", kOfferFund}};
    assess(3);
    auto frame = tradeFrame();
    ASSERT_TRUE(frame);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        auto info = ZkEntrustInfo::init();
        info->setCode(ZkCodeInfo::initWithCode_AndType(c.code, 0));
        info->setType(c.type);
        ZkTradeConfigration::fastFundEnturstWithParams(info);
        std::shared_ptr<ZkFundOrderPage> shownPage;
        ASSERT_TRUE(pumpUntil([&] {
            auto tradeHome = std::dynamic_pointer_cast<ZkTradeMainPage>(root->presentedPage());
            shownPage =
                tradeHome ? std::dynamic_pointer_cast<ZkFundOrderPage>(tradeHome->detailComponent())
                          : nullptr;
            // The class name keeps the second case from being satisfied by the purchase page left
            // from the first, and a filled name shows that the fund behind the code has been
            // answered.
            return shownPage && shownPage->className() == c.page &&
                   shownPage->nameLabel()->text() != "";
        }));
        EXPECT_EQ(shownPage->codeField()->text(), c.code);
        EXPECT_EQ(shownPage->nameLabel()->text(), server->market().findCode(c.code)->name);
    }
}

}  // namespace

namespace {

using namespace zkfundtest;

class FundOrderFormTest : public FundPageFixture {};

// The form's filters, checks and the button "全部", as the user meets them.
TEST_F(FundOrderFormTest, TheFormTakesSixCharactersAndChecksTheAmount) {
    assess(3);
    ownPage<ZkFundPurchasePage>();
    typeInto(page->codeField(), "51005");
    settle();
    // The lookup starts at the sixth character: "51005" sends nothing, and the "0" typed next
    // completes 510050 and sends the first request.
    EXPECT_EQ(requestsOf("103/7413"), 0u) << "five characters ask nothing";
    driver->typeText("0");
    ASSERT_TRUE(pumpUntil([&] { return requestsOf("103/7413") >= 1; }));
    driver->typeText("9");
    EXPECT_EQ(page->codeField()->text(), kLowFund) << "a seventh character is refused";
    ASSERT_TRUE(pumpUntil([&] { return page->fundKnown(); }));

    // The amounts are set directly, past the filter on typing, so they reach the check as written.
    // "0.5" gets the message for a zero amount, not the one for an empty field.
    struct Check {
        const char* amount;
        const char* message;  // nullptr: the confirmation follows
    } checks[] = {
        {"", "基金申购金额为空!\n请输入申购金额!"},
        {"0.5", "基金申购金额不能为0或空，请确认并重新输入!"},
        {"12..5", nullptr},
    };
    for (const Check& c : checks) {
        SCOPED_TRACE(c.amount);
        page->volumeField()->setText(c.amount);
        page->_sumbit();
        auto alert = alertShown();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message(), c.message ? std::string(c.message) : page->confirmationText());
        // "取消" of the confirmation, the one button of a message.
        tapAlert(alert->numberOfButtons() - 1);
        pf::AlertView::discardAllForTesting();
    }
    page->volumeField()->setText("");
    // Typed, not set, so the filter on keystrokes applies: the second point is dropped and "1.2"
    // stays.
    typeInto(page->volumeField(), "1.2.");
    EXPECT_EQ(page->volumeField()->text(), "1.2") << "one decimal point";

    // "全部" takes the available amount down to whole thousands: 12345.67 gives 12000.00. Below one
    // thousand, as with 999.99, or while the label still reads "--", the field is left empty.
    struct All {
        const char* available;
        const char* amount;
    } alls[] = {{"12345.67", "12000.00"}, {"999.99", ""}, {"--", ""}};
    for (const All& a : alls) {
        page->availableLabel()->setText(a.available);
        page->allPressed();
        EXPECT_EQ(page->volumeField()->text(), a.amount) << a.available;
    }
}

// The subscription page says when a code has no fund; the purchase page stays silent.
TEST_F(FundOrderFormTest, AnUnknownCodeIsReportedOnTheSubscriptionPageOnly) {
    assess(3);
    ownPage<ZkFundPurchasePage>();
    typeInto(page->codeField(), "999999");
    ASSERT_TRUE(pumpUntil([&] { return requestsOf("103/7413") >= 1; }));
    // The request is known to be out; this gives its answer time to arrive, so that the silence of
    // the purchase page is a real result.
    settle(0.5);
    EXPECT_EQ(pf::AlertView::visibleAlert(), nullptr);
    // No fund, no order: pressed, the order says why.
    page->volumeField()->setText("1000");
    page->_sumbit();
    auto noFund = alertShown();
    ASSERT_TRUE(noFund);
    EXPECT_EQ(noFund->message(), ZkFundOrderPage::kNoFundRecord);
    tapAlert(0);
    page->componentDidDisappear();
    ownPage<ZkFundSubscribePage>();
    // Here the same text comes up from typing alone, without the order being pressed.
    typeInto(page->codeField(), "999999");
    auto alert = alertShown();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), ZkFundOrderPage::kNoFundRecord);
}

}  // namespace
