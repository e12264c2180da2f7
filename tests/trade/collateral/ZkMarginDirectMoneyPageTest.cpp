#include "trade/collateral/ZkMarginDirectMoneyPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/ZkBusinessTable.h"
#include "trade/margin/MarginOrderFixture.h"
#include "trade/margin/ZkMarginCreditPage.h"

namespace {

using namespace zkmargintest;

class MarginDirectMoneyPageTest : public MarginOrderTest {
protected:
    void TearDown() override {
        ZkConfigration::removeRtMemoryWithKey(ZkMarginDirectMoneyPage::kKeyPayBackWay);
        server->faults().clearAll();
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
    driver->advance(ZkNetworkController::kDefaultSSLTimeOut / 1000.0 + 1);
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

}  // namespace
