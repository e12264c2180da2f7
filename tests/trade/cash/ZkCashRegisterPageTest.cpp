// The registration page against the simulator: the code list, the product's information, the
// amount rule and the registration, whose answer alone says whether it was a success.
#include <gtest/gtest.h>

#include "CashPageFixture.h"
#include "trade/cash/ZkCashRegisterPage.h"

namespace {

// These tests follow a registration from the typed code to the counter's state, where the retained
// amount is kept in thousandths: 1.2 is stored as 1200.
class ZkCashRegisterPageTest : public zkcashtest::CashPageFixture {
protected:
    // The code list is loaded asynchronously, and the tests type a code only once it is there.
    std::shared_ptr<ZkCashRegisterPage> readyPage() {
        auto page = ZkCashRegisterPage::initWithFrame({});
        display(page);
        EXPECT_TRUE(pumpUntil([&] { return !page->codeArray().empty(); }));
        return page;
    }
    // The result of the wait is dropped on purpose: it gives the product's answer up to 2 seconds,
    // and the tests check the figures they depend on themselves.
    void enterCode(ZkCashRegisterPage& page, const std::string& code) {
        typeKeys(page.productCodeField(), code);
        pumpUntil([&] { return !page.productNameValue()->text().empty(); }, 2);
    }
};

TEST_F(ZkCashRegisterPageTest, ARegisteredProductShowsInTheTableWithTheAmountTyped) {
    auto page = readyPage();
    EXPECT_EQ(page->codeArray(), (std::vector<std::string>{"970001", "970002"}));
    enterCode(*page, "970001");
    EXPECT_EQ(page->productNameValue()->text(), "天天现金宝");
    EXPECT_EQ(page->fundCompanyStr(), "97");
    // The field refuses the second point as it is typed and still takes the digit after it, so
    // "1..2" ends as "1.2".
    typeKeys(page->retainField(), "1..2");
    EXPECT_EQ(page->retainField()->text(), "1.2");
    tap(page->confirmButton());
    EXPECT_EQ(confirmAlert(),
              "产品代码:970001\r产品名称:天天现金宝\r保留金额:1.2\r产品状态:正常开放");
    EXPECT_EQ(takeAlert(), "设置成功!");
    // The status shown as "正常开放" is registered as "0".
    EXPECT_EQ(cashState()["contract"]["ofcash_status"], "0");
    EXPECT_EQ(cashState()["retained"], 1200);
    // The table is filled again after the success notice, so the new agreement has to be waited
    // for. Its row is at index 1.
    ASSERT_TRUE(pumpUntil([&] {
        const auto& data = page->tableView()->cellData();
        return data && data->at(1).count("fund_code") && !data->at(1).at("fund_code").empty();
    }));
    EXPECT_EQ(page->tableView()->cellData()->at(1).at("fund_code").front(), "970001");
    EXPECT_TRUE(page->productCodeField()->text().empty());
}

TEST_F(ZkCashRegisterPageTest, ARefusedRegistrationShowsTheCountersTextAndNoSuccess) {
    // The agreement signed beforehand is what makes the counter refuse a second registration.
    signedAgreement();
    auto page = readyPage();
    enterCode(*page, "970001");
    typeKeys(page->retainField(), "100");
    tap(page->confirmButton());
    confirmAlert();
    EXPECT_EQ(takeAlert(), "已签约现金理财产品");
    EXPECT_TRUE(noAlert());
    // The code stays in the form after a refusal, while a success empties it.
    EXPECT_EQ(page->productCodeField()->text(), "970001");
}

TEST_F(ZkCashRegisterPageTest, TheCompanyOfAnEarlierCodeIsNeverSent) {
    recordAndPass(103, 7475);
    auto page = readyPage();
    enterCode(*page, "970001");
    ASSERT_EQ(page->fundCompanyStr(), "97");
    // Another code that names no product: the first one's company must not go with it.
    driver->tap(page->productCodeField());
    driver->typeText("123456");
    EXPECT_EQ(takeAlert(), "基金代码表记录不存在");
    EXPECT_TRUE(page->fundCompanyStr().empty());
    // The unknown code names no product, so the test sets the status itself to complete the form.
    // The request can then show which company goes with it.
    typeKeys(page->retainField(), "100");
    page->productStatusField()->setText("正常开放");
    tap(page->confirmButton());
    // The answer came without a company: the page waits for nothing and the counter judges.
    confirmAlert();
    EXPECT_EQ(takeAlert(), "基金代码表记录不存在");
    ASSERT_EQ(requestsOf(103, 7475).size(), 1u);
    EXPECT_EQ(zkbanktest::column(requestsOf(103, 7475)[0], "fund_company"), "");
}

TEST_F(ZkCashRegisterPageTest, AFundStatusNameRegistersThePaidProductAsPaused) {
    recordAndPass(103, 7475);
    auto page = readyPage();
    // The second product's own status is a fund status, which registers as "1".
    enterCode(*page, "970002");
    EXPECT_EQ(page->productStatusField()->text(), "暂停申购");
    typeKeys(page->retainField(), "50");
    tap(page->confirmButton());
    EXPECT_EQ(confirmAlert(),
              "产品代码:970002\r产品名称:周周现金宝\r保留金额:50\r产品状态:暂停申购");
    EXPECT_EQ(takeAlert(), "设置成功!");
    const auto sent = requestsOf(103, 7475);
    ASSERT_EQ(sent.size(), 1u);
    // The expected columns put the company before the code, the other way round from the
    // redemption's.
    EXPECT_EQ(
        zkcashtest::columnsOf(sent[0]),
        zkcashtest::loginThen({"fund_company", "fund_code", "ofcash_balance", "ofcash_status"}));
    EXPECT_EQ(zkbanktest::column(sent[0], "ofcash_status"), "1");
    EXPECT_EQ(zkbanktest::column(sent[0], "fund_company"), "97");
    EXPECT_EQ(cashState()["contract"]["fund_code"], "970002");
    EXPECT_EQ(cashState()["contract"]["ofcash_status"], "1");
}

TEST_F(ZkCashRegisterPageTest, AnAmountGoesAsTypedAndTheCounterJudgesIt) {
    recordAndPass(103, 7475);
    auto page = readyPage();
    // The accepted amount comes last because it leaves an agreement behind, and a registration
    // after it would be refused as already signed.
    struct Case {
        const char* amount;
        const char* answer;
    } cases[] = {{".", "保留金额格式不正确"}, {"1.234", "保留金额格式不正确"}, {"1.", "设置成功!"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        enterCode(*page, "970001");
        typeKeys(page->retainField(), c.amount);
        // Confirms that typing altered nothing: the field lets a lone point and three decimals
        // through, so the refusal can only be the counter's.
        ASSERT_EQ(page->retainField()->text(), c.amount);
        // Set directly, so that each pass has an open status whatever the product's answer has
        // filled in.
        page->productStatusField()->setText("正常开放");
        tap(page->confirmButton());
        confirmAlert();
        EXPECT_EQ(takeAlert(), c.answer);
        // Guards the call to back() below, which is undefined on an empty list.
        ASSERT_FALSE(requestsOf(103, 7475).empty());
        EXPECT_EQ(zkbanktest::column(requestsOf(103, 7475).back(), "ofcash_balance"), c.amount);
    }
    // One request for each case shows that the malformed amounts were sent too. The two refusals
    // stored nothing, and "1." is kept as 1000 thousandths.
    EXPECT_EQ(requestsOf(103, 7475).size(), 3u);
    EXPECT_EQ(cashState()["retained"], 1000);
}

}  // namespace
