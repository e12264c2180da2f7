#include "trade/suitability/ZkElectronicContractSignPage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "trade/frame/ZkTradeTableCellData.h"
#include "trade/frame/ZkTradeTableViewEx.h"
#include "trade/fund/FundPageFixture.h"
#include "trade/fund/ZkFundPurchasePage.h"

namespace {

using namespace zkfundtest;

// The catalogue's fund sold only under a signed contract.
constexpr const char* kContractFund = "160706";

class ElectronicContractSignPageTest : public FundPageFixture {
protected:
    void TearDown() override {
        if (signing) {
            signing->componentDidDisappear();
            signing->removeFromSuperview();
        }
        signing.reset();
        ZkConfigration::removeRtMemoryWithKey(ZkElectronicContractSignPage::kKeyDocs);
        ZkConfigration::removeRtMemoryWithKey(ZkElectronicContractSignPage::kStatusKey);
        FundPageFixture::TearDown();
    }
    void open() {
        signing = ZkElectronicContractSignPage::initWithFrame(ZkTradeFuncPageMaker::detailFrame());
        root->view()->addSubview(signing);
        signing->componentWillDisplay();
        signing->componentDidDisplay();
        window->layoutIfNeeded();
        driver->runUntilIdle();
    }
    // The list's grid row of the code, 0 when it shows none.
    int rowOf(const std::string& code) {
        const auto& rows = signing->topTableView()->tableViewEx()->dataArray();
        for (size_t r = 1; r < rows.size(); ++r) {
            for (const auto& item : rows[r]) {
                const auto* cell = std::get_if<std::shared_ptr<ZkTradeTableCellData>>(&item);
                if (cell && *cell && (*cell)->title() == code) return static_cast<int>(r);
                const auto* plain = std::get_if<std::string>(&item);
                if (plain && *plain == code) return static_cast<int>(r);
            }
        }
        return 0;
    }
    bool listed(const std::string& code) { return rowOf(code) > 0; }

    std::shared_ptr<ZkElectronicContractSignPage> signing;
};

// The fund's documents carry its code in their links; once every one is agreed and the contract
// signed, the fund leaves the list and its purchase is taken.
TEST_F(ElectronicContractSignPageTest, ASignedContractLeavesTheListAndTheFundIsPurchasable) {
    assess(3);
    setConfig(ZkElectronicContractSignPage::kKeyDocs,
              "基金合同|http://127.0.0.1/c?f=xxxx;风险揭示书|http://127.0.0.1/r?f=xxxx&t=1");
    recordColumns(103, 7437);
    open();
    ASSERT_TRUE(pumpUntil([&] { return listed(kContractFund); }));
    auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
    signing->topTableView()->tradeTableView_button_clickedWithRow_andColumn(
        *signing->topTableView()->tableViewEx(), *button, rowOf(kContractFund), 0);
    ASSERT_EQ(signing->fundCode(), kContractFund);
    ASSERT_EQ(signing->itemArray().size(), 2u);
    EXPECT_EQ(signing->itemArray()[0]->readButtonUrl(), "http://127.0.0.1/c?f=160706");
    EXPECT_EQ(signing->itemArray()[1]->readButtonUrl(), "http://127.0.0.1/r?f=160706&t=1");
    EXPECT_FALSE(signing->bottomRightView()->isHidden());
    window->layoutIfNeeded();
    driver->tap(signing->itemArray()[0]->check());
    driver->runUntilIdle();
    EXPECT_FALSE(signing->confirmButton()->isEnabled()) << "one document still unread";
    driver->tap(signing->itemArray()[1]->check());
    driver->runUntilIdle();
    ASSERT_TRUE(signing->confirmButton()->isEnabled());
    signing->confirmPressed();
    auto confirm = alertShown();
    ASSERT_TRUE(confirm);
    ASSERT_EQ(confirm->title(), "确认");
    tapAlert(0);
    auto done = alertShown();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->message().rfind("签署请求已提交, 流水号:", 0), 0u) << done->message();
    tapAlert(0);
    ASSERT_EQ(recorded(7437).size(), 1u);
    EXPECT_EQ(recorded(7437)[0]["fund_code"], kContractFund);
    EXPECT_EQ(recorded(7437)[0].count("ofcash_status"), 0u);
    ASSERT_TRUE(pumpUntil([&] { return !listed(kContractFund); }));
    EXPECT_FALSE(signing->confirmButton()->isEnabled());

    signing->componentDidDisappear();
    signing->removeFromSuperview();
    signing.reset();
    ownPage<ZkFundPurchasePage>();
    ASSERT_NO_FATAL_FAILURE(typeFund(kContractFund));
    ASSERT_NO_FATAL_FAILURE(orderAmount("10000"));
    auto bought = alertShown();
    ASSERT_TRUE(bought);
    EXPECT_NE(bought->message().find("请求已提交"), std::string::npos) << bought->message();
}

}  // namespace
