// The cash-fund contract termination table against the simulator's counter, opened as the trade
// menu opens query type 201.
#include "trade/suitability/ZkElectronicContranctTerminateTableView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/ZkFunctionConfig.h"
#include "frame/ZkViewController.h"
#include "net/ZkNetworkController.h"
#include "sim/fixture/CashFunds.h"
#include "trade/frame/ZkTradeMainFuncQueryTableEntity.h"
#include "trade/frame/ZkTradeTableCellData.h"
#include "trade/frame/ZkTradeTableViewEx.h"
#include "trade/fund/FundPageFixture.h"
#include "trade/suitability/ZkElectronicContractSignPage.h"

namespace {

using namespace zkfundtest;

// Fund whose contract these tests terminate. The counter gives its contract status as "0" while it
// is signed, which is how the tests find it, and as "1" once it is terminated.
constexpr const char* kCashFund = "000901";

class ElectronicContractTerminateTest : public FundPageFixture {
protected:
    void SetUp() override {
        FundPageFixture::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so the failure has to
        // be looked for here before going on with a half-built fixture.
        if (HasFatalFailure()) return;
        // Search state and alerts outlive a single test, so they are reset here. An alert left
        // over from an earlier test could otherwise be taken for the one a test waits for.
        ZkTableSearchSupport::resetForTesting();
        pf::AlertView::discardAllForTesting();
    }
    void TearDown() override {
        // Either pointer may be null, because a test stopped before opening the page or closed it
        // itself. A page still open is told that it disappears before it leaves the view tree, the
        // same order the tests use.
        for (const std::shared_ptr<ZkViewPage>& p :
             {std::static_pointer_cast<ZkViewPage>(table),
              std::static_pointer_cast<ZkViewPage>(signing)}) {
            if (!p) continue;
            p->componentDidDisappear();
            p->removeFromSuperview();
        }
        table.reset();
        signing.reset();
        // Left in place, the prompt text would put an extra alert into the next test's
        // termination.
        ZkConfigration::removeRtMemoryWithKey(ZkElectronicContranctTerminateTableView::kPromptKey);
        ZkConfigration::removeRtMemoryWithKey(ZkElectronicContractSignPage::kStatusKey);
        ZkTableSearchSupport::resetForTesting();
        FundPageFixture::TearDown();
        // Undoes the menu item that openTermination() enabled.
        ZkFunctionConfig::resetForTesting();
    }
    // As the trade menu does for query type 201.
    void openTermination() {
        // The menu item is enabled before the entity of type 201 is looked up and asked for its
        // component. The cast below gives null, and so stops the test, if that component is
        // another kind of table.
        ZkFunctionConfig::sharedManager()->enableFunctionItem({{"id", pf::Value("1-21-15-6")},
                                                               {"name", pf::Value("解约")},
                                                               {"enable", pf::Value("true")}});
        auto entity = ZkTradeMainFuncQueryTableEntity::entityByType(201);
        ASSERT_TRUE(entity);
        table = std::dynamic_pointer_cast<ZkElectronicContranctTerminateTableView>(
            entity->createComponent());
        ASSERT_TRUE(table);
        table->setFrame(ZkTradeFuncPageMaker::detailFrame());
        root->view()->addSubview(table);
        window->layoutIfNeeded();
        table->componentDidDisplay();
        // The list arrives from the counter later than the display call, so the rows can be relied
        // on only after cellData() is set. The layout that follows then works with those rows.
        ASSERT_TRUE(pumpUntil([&] { return table->cellData().has_value(); }));
        window->layoutIfNeeded();
        driver->runUntilIdle();
    }
    // Searches from row 1, so that 0 is free to mean "not found" and callers can test for a result
    // above 0. Items holding something other than a cell, and null cells, are passed over.
    static int rowOf(const ZkTradeTableRows& rows, const std::string& code) {
        for (size_t r = 1; r < rows.size(); ++r) {
            for (const auto& item : rows[r]) {
                const auto* cell = std::get_if<std::shared_ptr<ZkTradeTableCellData>>(&item);
                if (cell && *cell && (*cell)->title() == code) return static_cast<int>(r);
            }
        }
        return 0;
    }
    // Presses the row's "解约" and confirms "是否解约？".
    void pressTerminate() {
        const int row = rowOf(table->tableViewEx()->dataArray(), kCashFund);
        ASSERT_GT(row, 0) << "the signed cash fund is offered for termination";
        const auto& cells = table->tableViewEx()->dataArray()[static_cast<size_t>(row)];
        const auto& last = std::get<std::shared_ptr<ZkTradeTableCellData>>(cells.back());
        ASSERT_EQ(last->title(), "解约");
        auto button = pf::Button::buttonWithType(pf::ButtonType::Custom);
        // The handler is called directly with a button made for the purpose. The row passed is the
        // index in dataArray(), where the first row searched is 1.
        table->tradeTableView_button_clickedWithRow_andColumn(*table->tableViewEx(), *button, row,
                                                              0);
        EXPECT_EQ(table->fundCode(), kCashFund);
        auto confirm = alertShown();
        ASSERT_TRUE(confirm);
        ASSERT_EQ(confirm->message(), "是否解约？");
        // Button 0 confirms. With a text stored under kPromptKey a second alert follows; without
        // one the termination is sent at once.
        tapAlert(0);
    }
    // The block view may exist without being on screen, so only one that has a superview counts as
    // blocking.
    bool blocked() const {
        auto block = root->blockView();
        return block && block->superview() != nullptr;
    }
    std::string counterStatus() {
        // The simulator's state is shared with its server, so the lock is held until the status
        // has been read out.
        std::lock_guard lock(server->counters().mutex());
        return sim::cashFundContractStatus(
            *server->counters().state().byFundAccount(kAccount).first, kCashFund);
    }
    // Whether the signing page's list offers the cash fund.
    bool offeredForSigning() {
        signing = ZkElectronicContractSignPage::initWithFrame(ZkTradeFuncPageMaker::detailFrame());
        root->view()->addSubview(signing);
        signing->componentWillDisplay();
        signing->componentDidDisplay();
        window->layoutIfNeeded();
        // The result of the wait is not asserted, because a fund that never appears is a valid
        // answer here. The search is repeated afterwards to decide.
        pumpUntil([&] {
            return rowOf(signing->topTableView()->tableViewEx()->dataArray(), kCashFund) > 0;
        });
        const bool offered =
            rowOf(signing->topTableView()->tableViewEx()->dataArray(), kCashFund) > 0;
        signing->componentDidDisappear();
        signing->removeFromSuperview();
        // Cleared so that TearDown does not take the same page down a second time.
        signing.reset();
        return offered;
    }

    std::shared_ptr<ZkElectronicContranctTerminateTableView> table;
    std::shared_ptr<ZkElectronicContractSignPage> signing;
};

TEST_F(ElectronicContractTerminateTest, TerminateACashFundsContractAndSeeItOfferedForSigningAgain) {
    EXPECT_FALSE(offeredForSigning()) << "signed at the start";
    // Recording has to start before the request is sent, or the columns checked below would be
    // missing.
    recordColumns(103, 7437);
    ASSERT_NO_FATAL_FAILURE(openTermination());
    ASSERT_NO_FATAL_FAILURE(pressTerminate());
    auto done = alertShown();
    ASSERT_TRUE(done);
    // rfind with position 0 matches only at the start of the text, so the serial number after the
    // prefix may be anything.
    EXPECT_EQ(done->message().rfind("签署请求已提交, 流水号:", 0), 0u) << done->message();
    EXPECT_FALSE(blocked());
    ASSERT_EQ(recorded(7437).size(), 1u);
    EXPECT_EQ(recorded(7437)[0]["ofcash_status"], "1");
    EXPECT_EQ(recorded(7437)[0]["fund_company"], "97");
    EXPECT_EQ(counterStatus(), "1");
    tapAlert(0);
    // Closing the result refreshes the list, which no longer holds the fund.
    auto empty = alertShown();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->message(), "没有记录！");
    tapAlert(0);
    EXPECT_EQ(rowOf(table->tableViewEx()->dataArray(), kCashFund), 0);

    table->componentDidDisappear();
    table->removeFromSuperview();
    table.reset();
    EXPECT_TRUE(offeredForSigning());
}

// The screen blocked for a termination comes back whenever nothing goes out: the prompt declined,
// or the connection down.
TEST_F(ElectronicContractTerminateTest, TheBlockedScreenComesBackWhenNoTerminationGoesOut) {
    recordColumns(103, 7437);
    ASSERT_NO_FATAL_FAILURE(openTermination());
    // With this text stored, confirming the first question opens the agreement alert, whose button
    // 1 declines.
    setConfig(ZkElectronicContranctTerminateTableView::kPromptKey, "解约后不再自动理财");
    ASSERT_NO_FATAL_FAILURE(pressTerminate());
    auto prompt = alertShown();
    ASSERT_TRUE(prompt);
    ASSERT_EQ(prompt->title(), "解约协议");
    EXPECT_TRUE(blocked());
    tapAlert(1);
    EXPECT_FALSE(blocked());

    // Without the prompt the second attempt goes straight to sending, and with both connections
    // closed it has no way out.
    ZkConfigration::removeRtMemoryWithKey(ZkElectronicContranctTerminateTableView::kPromptKey);
    ZkNetworkController::terminateTCP();
    ZkNetworkController::terminateSSL();
    ASSERT_NO_FATAL_FAILURE(pressTerminate());
    auto refused = alertShown();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message(), ZkElectronicContranctTerminateTableView::kNotSent);
    EXPECT_FALSE(blocked());
    // A termination that was not sent must leave nothing behind: no pending flag, no recorded
    // request, and a status still at "0".
    EXPECT_FALSE(table->terminationPending());
    EXPECT_TRUE(recorded(7437).empty());
    EXPECT_EQ(counterStatus(), "0");
}

}  // namespace
