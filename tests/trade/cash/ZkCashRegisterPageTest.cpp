// The registration page against the simulator: the code list, the product's information, the
// amount rule and the registration, whose answer alone says whether it was a success.
#include <gtest/gtest.h>

#include "CashPageFixture.h"
#include "trade/cash/ZkCashRegisterPage.h"

namespace {

class ZkCashRegisterPageTest : public zkcashtest::CashPageFixture {
protected:
    std::shared_ptr<ZkCashRegisterPage> readyPage() {
        auto page = ZkCashRegisterPage::initWithFrame({});
        display(page);
        EXPECT_TRUE(pumpUntil([&] { return !page->codeArray().empty(); }));
        return page;
    }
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
    typeKeys(page->retainField(), "1..2");
    EXPECT_EQ(page->retainField()->text(), "1.2");
    tap(page->confirmButton());
    EXPECT_EQ(confirmAlert(),
              "产品代码:970001\r产品名称:天天现金宝\r保留金额:1.2\r产品状态:正常开放");
    EXPECT_EQ(takeAlert(), "设置成功!");
    EXPECT_EQ(cashState()["contract"]["ofcash_status"], "0");
    EXPECT_EQ(cashState()["retained"], 1200);
    ASSERT_TRUE(pumpUntil([&] {
        const auto& data = page->tableView()->cellData();
        return data && data->at(1).count("fund_code") && !data->at(1).at("fund_code").empty();
    }));
    EXPECT_EQ(page->tableView()->cellData()->at(1).at("fund_code").front(), "970001");
    EXPECT_TRUE(page->productCodeField()->text().empty());
}

TEST_F(ZkCashRegisterPageTest, ARefusedRegistrationShowsTheCountersTextAndNoSuccess) {
    signedAgreement();
    auto page = readyPage();
    enterCode(*page, "970001");
    typeKeys(page->retainField(), "100");
    tap(page->confirmButton());
    confirmAlert();
    EXPECT_EQ(takeAlert(), "已签约现金理财产品");
    EXPECT_TRUE(noAlert());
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
    typeKeys(page->retainField(), "100");
    page->productStatusField()->setText("正常开放");
    tap(page->confirmButton());
    // The answer came without a company: the page waits for nothing and the counter judges.
    confirmAlert();
    EXPECT_EQ(takeAlert(), "基金代码表记录不存在");
    ASSERT_EQ(requestsOf(103, 7475).size(), 1u);
    EXPECT_EQ(zkbanktest::column(requestsOf(103, 7475)[0], "fund_company"), "");
}

TEST_F(ZkCashRegisterPageTest, OnlyTheTwoAgreementStatusesRegisterAndEachSendsItsOwnValue) {
    recordAndPass(103, 7475);
    auto page = readyPage();
    // The second product's own status is a fund status, not an agreement status.
    enterCode(*page, "970002");
    EXPECT_EQ(page->productStatusField()->text(), "暂停申购");
    typeKeys(page->retainField(), "50");
    tap(page->confirmButton());
    EXPECT_EQ(takeAlert(), "请选择产品状态：正常开放或暂停");
    EXPECT_TRUE(requestsOf(103, 7475).empty());
    tap(page->productStatusButton());
    ASSERT_NO_FATAL_FAILURE(pickFrom(page->picker(), 1));
    EXPECT_EQ(page->productStatusField()->text(), "暂停");
    tap(page->confirmButton());
    confirmAlert();
    EXPECT_EQ(takeAlert(), "设置成功!");
    ASSERT_EQ(requestsOf(103, 7475).size(), 1u);
    EXPECT_EQ(zkbanktest::column(requestsOf(103, 7475)[0], "ofcash_status"), "1");
    EXPECT_EQ(zkbanktest::column(requestsOf(103, 7475)[0], "fund_company"), "97");
}

TEST_F(ZkCashRegisterPageTest, AnIncompleteAmountIsRefusedBeforeAnythingIsSent) {
    recordAndPass(103, 7475);
    auto page = readyPage();
    enterCode(*page, "970001");
    for (const char* amount : {"12.", ".5"}) {
        SCOPED_TRACE(amount);
        page->retainField()->setText("");
        typeKeys(page->retainField(), amount);
        EXPECT_EQ(page->retainField()->text(), amount);
        tap(page->confirmButton());
        EXPECT_EQ(takeAlert(), zkcash::kBadAmount);
    }
    EXPECT_TRUE(requestsOf(103, 7475).empty());
}

}  // namespace
