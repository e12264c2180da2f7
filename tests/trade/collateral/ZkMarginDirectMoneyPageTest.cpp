#include "trade/collateral/ZkMarginDirectMoneyPage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "net/ZkBusinessTable.h"
#include "support/MessageRecorder.h"
#include "trade/frame/AnswerWithoutARow.h"
#include "trade/frame/ZkOrderOutcome.h"
#include "trade/margin/MarginOrderFixture.h"
#include "trade/margin/ZkMarginCreditPage.h"

namespace {

using namespace zkmargintest;

class MarginDirectMoneyPageTest : public MarginOrderTest {
protected:
    void TearDown() override {
        ZkConfigration::removeRtMemoryWithKey(ZkMarginDirectMoneyPage::kKeyPayBackWay);
        server->releaseHeld();
        server->faults().clearAll();
        server->counters().faults().clearAll();
        MarginOrderTest::TearDown();
    }
    // A financing buy of the code that deals at once at its day's upper limit.
    void openFinancing(const std::string& volume) {
        auto page = show(ZkMarginCreditPage::createMarginBuyPage());
        driver->tap(page->codeField());
        page->codeField()->setText("");
        driver->typeText(kCode);
        ASSERT_TRUE(pumpUntil([&] {
            return page->basicInfo() && !page->priceField()->text().empty() &&
                   page->availableLabel()->text() != "--";
        }));
        typeInto(page->priceField(), money(quoteOf(kCode).limitUp));
        typeInto(page->volumeField(), volume);
        driver->tap(page->confirmButton());
        ASSERT_TRUE(alertTitled("交易确认"));
        tapAlert(0);
        ASSERT_TRUE(alertTitled("交易提示"));
        tapAlert(0);
        ASSERT_TRUE(pumpUntil([&] { return debtOf("fin") > 0; }));
    }
    std::shared_ptr<ZkMarginDirectMoneyPage> showPage() {
        auto page = show(ZkMarginDirectMoneyPage::createPage());
        EXPECT_TRUE(pumpUntil([&] { return page->enableMoneyLabel()->text() != ""; }));
        return page;
    }
    // Confirms the amount; the confirmation's text, accepted with "确定".
    std::string repay(ZkMarginDirectMoneyPage& page, const std::string& amount) {
        typeInto(page.returnMoneyField(), amount);
        driver->tap(page.confirmButton());
        auto confirm = alertTitled("还款确认");
        EXPECT_TRUE(confirm);
        if (!confirm) return {};
        const std::string message = confirm->message();
        tapAlert(0);
        return message;
    }
    // The text of the next alert, dismissed.
    std::string nextAlertText() {
        auto alert = alertShown();
        if (!alert) return {};
        const std::string text = alert->message();
        tapAlert(0);
        return text;
    }
    void keys(ZkMarginDirectMoneyPage& page, const std::string& pressed) {
        page.returnMoneyField()->setText("");
        driver->tap(page.returnMoneyField());
        for (char k : pressed) page.keyVolPressed(std::string(1, k));
    }
};

// The automatic kind repays in the counter's order: the request carries the amount as typed, the
// debt falls by exactly that amount and the page shows the counter's new figures.
TEST_F(MarginDirectMoneyPageTest, AnAutomaticRepaymentBringsTheDebtDownByTheAmount) {
    ASSERT_NO_FATAL_FAILURE(openFinancing("200"));
    const int64_t owed = debtOf("fin");
    auto page = showPage();
    ASSERT_FALSE(requestsOf("112/705").empty());
    EXPECT_TRUE(carries(requestsOf("112/705").back(), "money_type=0"));
    EXPECT_FALSE(requestsOf("112/721").empty()) << "the debt table without the cash key";
    EXPECT_NE(page->mustMoneyLabel()->text(), "--");
    const std::string before = page->enableMoneyLabel()->text();

    const std::string message = repay(*page, "100.5");
    EXPECT_EQ(message, "还款方式:系统自动顺序还款\r可还资金:" + before +
                           "\r需还款额:" + page->mustMoneyLabel()->text() + "\r还款金额:100.5");
    ASSERT_TRUE(pumpUntil([&] { return !requestsOf("112/707").empty(); }));
    const std::string sent = requestsOf("112/707").back();
    for (const char* column : {"pay_type=0", "money_type=0", "occur_balance=100.5"})
        EXPECT_TRUE(carries(sent, column)) << column << " in " << sent;
    EXPECT_EQ(sent.find("serial_no"), std::string::npos);
    EXPECT_NE(nextAlertText().find("现金还款委托请求已提交!"), std::string::npos);
    EXPECT_EQ(debtOf("fin"), owed - 100500);
    EXPECT_EQ(page->returnMoneyField()->text(), "");
    EXPECT_TRUE(pumpUntil([&] { return page->enableMoneyLabel()->text() != before; }))
        << "the summary is asked again";
}

// The chosen-contract kind shows its row at once, shows the first contract of the answer and
// repays that contract by its number and opening date.
TEST_F(MarginDirectMoneyPageTest, AChosenContractIsRepaidByItsNumberAndDate) {
    ZkConfigration::writeRtMemoryWithKey_WithValue(ZkMarginDirectMoneyPage::kKeyPayBackWay,
                                                   "1,0,0,0");
    ASSERT_NO_FATAL_FAILURE(openFinancing("100"));
    auto page = showPage();
    ASSERT_EQ(page->kindArray().size(), 2u);
    EXPECT_TRUE(page->contractHint()->isHidden());
    page->showKindPicker();
    ASSERT_NO_FATAL_FAILURE(choose(*page->pickerView(), 1));
    EXPECT_FALSE(page->contractHint()->isHidden()) << "without waiting for the answer";
    ASSERT_TRUE(pumpUntil([&] { return !page->contractArray().empty(); }));
    const auto contract = page->contractArray().front();
    const std::string serial = contract->compactID().value_or("");
    ASSERT_FALSE(serial.empty());
    EXPECT_EQ(page->contractField()->text(), serial);
    EXPECT_EQ(page->mustMoneyLabel()->text(), contract->debitBalance().value_or(""));
    const int64_t owed = debtOf("fin");

    const std::string message = repay(*page, "10");
    EXPECT_NE(message.find("\r合约编号:" + serial + "\r"), std::string::npos) << message;
    ASSERT_TRUE(pumpUntil([&] { return !requestsOf("112/707").empty(); }));
    const std::string sent = requestsOf("112/707").back();
    for (const std::string& column : {std::string("pay_type=1"), "serial_no=" + serial,
                                      "init_date=" + contract->openDate().value_or("")})
        EXPECT_TRUE(carries(sent, column)) << column << " in " << sent;
    EXPECT_NE(nextAlertText().find("现金还款委托请求已提交!"), std::string::npos);
    EXPECT_EQ(debtOf("fin"), owed - 10000);
}

// A repayment whose answer never comes: a second confirmation meanwhile sends nothing, and the
// time-out is shown and gives the button back; a refusal keeps the amount for another try.
TEST_F(MarginDirectMoneyPageTest, OneRepaymentAtATimeAndAFailureKeepsTheAmount) {
    ASSERT_NO_FATAL_FAILURE(openFinancing("100"));
    auto page = showPage();
    server->faults().set(112, 707, sim::Fault::drop());
    repay(*page, "5");
    ASSERT_TRUE(pumpUntil([&] { return requestsOf("112/707").size() == 1; }));
    EXPECT_FALSE(page->confirmButton()->isEnabled());
    page->requestDirectPayMoney();
    settle(0.2);
    EXPECT_EQ(requestsOf("112/707").size(), 1u) << "nothing is sent twice";
    advanceAnswered(*driver, ZkNetworkController::kDefaultSSLTimeOut / 1000.0 + 1);
    EXPECT_FALSE(nextAlertText().empty()) << "the lost answer is reported";
    EXPECT_TRUE(page->confirmButton()->isEnabled());
    server->faults().clear(112, 707);

    // A refusal in the body of an answer that also carries a serial number.
    server->registry().on(112, 707, [](const sim::Request& r) {
        auto table = std::make_shared<ZkBusinessTable>(r.subSystemNo, r.functionId);
        for (const char* column : {"error_no", "error_info", "serial_no"})
            table->addStringColumn(column);
        table->appendRow();
        table->setStringValue_String("error_no", "-51");
        table->setStringValue_String("error_info", "还款失败");
        table->setStringValue_String("serial_no", "77");
        return sim::Answer::withTable(table);
    });
    ASSERT_FALSE(repay(*page, "6").empty());
    EXPECT_EQ(nextAlertText(), "还款失败");
    EXPECT_EQ(page->returnMoneyField()->text(), "6");
}

// The kinds offered: the chosen-contract kind only for four flags whose first is "1".
TEST_F(MarginDirectMoneyPageTest, TheContractKindNeedsFourFlagsTheFirstOne) {
    const struct {
        const char* value;
        size_t kinds;
    } cases[] = {{nullptr, 1}, {"1,1,1", 1}, {"1,0,0,0,0", 1}, {"0,1,1,1", 1}, {"1,0,0,0", 2}};
    for (const auto& c : cases) {
        if (c.value)
            ZkConfigration::writeRtMemoryWithKey_WithValue(ZkMarginDirectMoneyPage::kKeyPayBackWay,
                                                           c.value);
        else
            ZkConfigration::removeRtMemoryWithKey(ZkMarginDirectMoneyPage::kKeyPayBackWay);
        auto page = ZkMarginDirectMoneyPage::createPage();
        EXPECT_EQ(page->kindArray().size(), c.kinds) << (c.value ? c.value : "none");
    }
}

// The keypad's amount rule, and the checks before the confirmation, each with its text.
TEST_F(MarginDirectMoneyPageTest, TheKeypadAndTheChecksRefuseWhatIsNoAmount) {
    auto page = showPage();
    const struct {
        const char* pressed;
        const char* result;
    } typed[] = {{".", ""},         {"05", "5"},     {"00", "0"}, {"0.5", "0.5"},
                 {"1.234", "1.23"}, {"1.2.", "1.2"}, {"12", "12"}};
    for (const auto& t : typed) {
        keys(*page, t.pressed);
        EXPECT_EQ(page->returnMoneyField()->text(), t.result) << t.pressed;
    }
    page->resignAllFieldResponder();

    page->enableMoneyLabel()->setText("100.00");
    page->mustMoneyLabel()->setText("50.00");
    const struct {
        const char* amount;
        const char* enable;
        const char* must;
        const char* message;
    } checks[] = {
        {"", "100.00", "50.00", "请输入还款金额!"},
        {"1a", "100.00", "50.00", "委托数量中包含非法字符，请重新输入!"},
        {"0.00", "100.00", "50.00", "委托数量不能为0或空，请确认并重新输入!"},
        {"100.01", "100.00", "50.00", "可还金额小于还款金额"},
        {"1", "--", "50.00", "可还金额小于还款金额"},
        {"1", "100.00", "", "需还金额无效"},
    };
    for (const auto& c : checks) {
        page->returnMoneyField()->setText(c.amount);
        page->enableMoneyLabel()->setText(c.enable);
        page->mustMoneyLabel()->setText(c.must);
        driver->tap(page->confirmButton());
        auto alert = alertShown();
        ASSERT_TRUE(alert) << c.amount;
        EXPECT_EQ(alert->message(), c.message) << c.amount;
        tapAlert(0);
    }
    EXPECT_TRUE(requestsOf("112/707").empty());
}

// Every end of a repayment is told once: the serial number of an accepted one, the counter's text
// of a refused one (the amount kept for a corrected try), and "outcome unknown" for a server
// time-out, a lost answer, one that comes after the time-out, or a closed connection: the amount
// is cleared, since the counter may have taken it and a retry would repay twice, and the debts
// are asked again. One repayment goes for each confirmation, and the page repays again after.
TEST_F(MarginDirectMoneyPageTest, EveryEndOfARepaymentIsToldOnceAndThePageRepaysAgain) {
    ASSERT_NO_FATAL_FAILURE(openFinancing("1000"));
    auto page = showPage();
    using Kind = sim::CounterFault::Kind;
    enum class Told { Accepted, Refused, Unknown };
    const struct {
        const char* name;
        std::function<void()> arrange;
        bool timesOut;
        bool late;
        Told told;
        const char* text;
    } ends[] = {
        {"accepted", nullptr, false, false, Told::Accepted, nullptr},
        {"refused in the body",
         [&] {
             server->counters().faults().set(112, 707, {Kind::CounterError, 1});
         },
         false, false, Told::Refused, "柜台繁忙，请稍后再试"},
        {"refused in the envelope",
         [&] {
             server->counters().faults().set(112, 707, {Kind::EnvelopeError, 1});
         },
         false, false, Told::Refused, "柜台系统忙，业务拒绝"},
        {"server time-out",
         [&] {
             server->counters().faults().set(112, 707, {Kind::OrderTimeout, 1});
         },
         false, false, Told::Unknown, nullptr},
        {"client time-out", [&] { server->faults().set(112, 707, sim::Fault::drop().once()); },
         true, false, Told::Unknown, nullptr},
        {"late answer", [&] { server->faults().set(112, 707, sim::Fault::hold().once()); }, true,
         true, Told::Unknown, nullptr},
        // A connection the server closes tells the waiting repayment at once.
        {"connection closed", [&] { server->faults().set(112, 707, sim::Fault::close().once()); },
         false, false, Told::Unknown, nullptr},
    };
    for (const auto& e : ends) {
        SCOPED_TRACE(e.name);
        if (e.arrange) e.arrange();
        const size_t repaid = requestsOf("112/707").size();
        const size_t asked = requestsOf("112/705").size();
        ASSERT_FALSE(repay(*page, "2").empty());
        ASSERT_TRUE(pumpUntil([&] { return requestsOf("112/707").size() == repaid + 1; }));
        if (e.timesOut) {
            EXPECT_TRUE(page->repaymentUnderWay());
            EXPECT_FALSE(page->confirmButton()->isEnabled()) << "while it is out";
            advanceAnswered(*driver, ZkNetworkController::kDefaultSSLTimeOut / 1000.0 + 1);
        }
        auto alert = alertShown();
        ASSERT_TRUE(alert);
        const std::string title = alert->title(), message = alert->message();
        tapAlert(0);
        switch (e.told) {
            case Told::Accepted:
                EXPECT_EQ(message.find("现金还款委托请求已提交!"), 0u) << message;
                EXPECT_EQ(page->returnMoneyField()->text(), "");
                break;
            case Told::Refused:
                EXPECT_EQ(message, e.text);
                EXPECT_EQ(page->returnMoneyField()->text(), "2") << "kept for another try";
                break;
            case Told::Unknown:
                EXPECT_EQ(title, ZkNetworkController::kTimeOutTitle);
                EXPECT_EQ(message, ZkNetworkController::kTimeOutMessage);
                EXPECT_EQ(page->returnMoneyField()->text(), "") << "a retry is a new repayment";
                // Over a connection still up the debts are asked again at once.
                if (std::string(e.name) != "connection closed") {
                    EXPECT_TRUE(pumpUntil([&] { return requestsOf("112/705").size() > asked; }))
                        << "the debts are asked again";
                }
                break;
        }
        EXPECT_FALSE(page->repaymentUnderWay());
        EXPECT_TRUE(page->confirmButton()->isEnabled());
        EXPECT_EQ(requestsOf("112/707").size(), repaid + 1) << "one repayment on the wire";
        if (e.late) server->releaseHeld();
        // The trade connection stays down once closed: that row comes last.
        if (std::string(e.name) == "connection closed") continue;

        server->faults().clearAll();
        server->counters().faults().clearAll();
        ASSERT_TRUE(pumpUntil([&] { return page->enableMoneyLabel()->text() != ""; }));
        ASSERT_FALSE(repay(*page, "1").empty());
        EXPECT_EQ(nextAlertText().find("现金还款委托请求已提交!"), 0u);
        settle();
        EXPECT_FALSE(pf::AlertView::visibleAlert()) << "every end told once";
        EXPECT_EQ(requestsOf("112/707").size(), repaid + 2);
    }
}

// A press while a repayment is out is told to wait; a repayment out when the page leaves is told
// by a notice naming it, once.
TEST_F(MarginDirectMoneyPageTest, APressWhileOutWaitsAndALeftPageStillTellsTheEnd) {
    ASSERT_NO_FATAL_FAILURE(openFinancing("200"));
    auto page = showPage();
    server->faults().set(112, 707, sim::Fault::hold().once());
    ASSERT_FALSE(repay(*page, "3").empty());
    ASSERT_TRUE(pumpUntil([&] { return requestsOf("112/707").size() == 1; }));
    // The button is given back when the page leaves; the press is told to wait.
    page->componentDidDisappear();
    EXPECT_TRUE(page->confirmButton()->isEnabled());
    page->returnMoneyField()->setText("3");
    ASSERT_NO_FATAL_FAILURE(
        expectToldToWait([&] { page->confirmButtonPressed(); }, "还款正在处理中，请稍候"));
    settle();
    EXPECT_EQ(requestsOf("112/707").size(), 1u);
    server->releaseHeld();
    const std::string told = nextAlertText();
    EXPECT_EQ(told.rfind("现金还款 3元\n现金还款委托请求已提交!委托编号: ", 0), 0u) << told;
    settle();
    EXPECT_FALSE(pf::AlertView::visibleAlert()) << "told once";
    EXPECT_FALSE(page->repaymentUnderWay());
}

// A chosen-contract repayment with no contract shown is refused before its confirmation.
TEST_F(MarginDirectMoneyPageTest, AChosenContractKindWithoutAContractIsRefused) {
    ZkConfigration::writeRtMemoryWithKey_WithValue(ZkMarginDirectMoneyPage::kKeyPayBackWay,
                                                   "1,0,0,0");
    auto page = showPage();
    page->showKindPicker();
    ASSERT_NO_FATAL_FAILURE(choose(*page->pickerView(), 1));
    EXPECT_EQ(page->contractField()->text(), "") << "no financing contract is open";
    page->enableMoneyLabel()->setText("100.00");
    page->mustMoneyLabel()->setText("50.00");
    page->returnMoneyField()->setText("1");
    driver->tap(page->confirmButton());
    auto alert = alertShown();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), ZkMarginDirectMoneyPage::kTextNoContract);
    tapAlert(0);
    settle();
    EXPECT_FALSE(pf::AlertView::visibleAlert()) << "no confirmation";
    EXPECT_TRUE(requestsOf("112/707").empty());
}

// A repayment the counter took without a row of answer is told as submitted, with no number; one
// refused because the trade session ended is told so, in the repayment's words, and changed
// nothing: the amount stays, and the trade frames hear nothing.
TEST_F(MarginDirectMoneyPageTest,
       ARowlessAnswerIsTakenAndAnEndedSessionIsToldInTheRepaymentsWords) {
    ASSERT_NO_FATAL_FAILURE(openFinancing("200"));
    auto page = showPage();
    {
        zktest::NotifiedCount frames(zkorder::kOrderPlacedMessage);
        ASSERT_NO_FATAL_FAILURE(zkordertest::answerWithoutARow(*server, 112, 707));
        ASSERT_FALSE(repay(*page, "2").empty());
        EXPECT_EQ(nextAlertText(), "现金还款委托请求已提交!");
        EXPECT_EQ(page->returnMoneyField()->text(), "") << "taken: the form goes";
        EXPECT_EQ(frames.count(), 1u);
    }
    settle();
    EXPECT_FALSE(pf::AlertView::visibleAlert()) << "told once";
    ASSERT_TRUE(pumpUntil([&] { return page->enableMoneyLabel()->text() != ""; }));

    zktest::NotifiedCount frames(zkorder::kOrderPlacedMessage);
    server->counters().faults().set(112, 707, {sim::CounterFault::Kind::SessionInvalid, 1});
    ASSERT_FALSE(repay(*page, "1").empty());
    EXPECT_EQ(nextAlertText(), "交易登录已失效，本次还款未提交，请重新登录后再还款");
    settle();
    EXPECT_FALSE(pf::AlertView::visibleAlert()) << "told once";
    EXPECT_EQ(page->returnMoneyField()->text(), "1");
    EXPECT_TRUE(page->confirmButton()->isEnabled());
    EXPECT_FALSE(page->repaymentUnderWay());
    EXPECT_EQ(frames.count(), 0u);
}

}  // namespace
