/*
 * Runs the account-opening page against the simulated counter, from the picker's company list
 * through the confirming alert to the counter's answer. open() builds the page and puts it in the
 * view tree, confirmOpening() presses its button and accepts the question, and TearDown() removes
 * the page before the base fixture goes. A test calls open() first and, where the company list
 * matters, waits for it before confirming.
 */
#include "trade/fund/ZkFundOpenAccountPage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sim/fixture/Sectors.h"
#include "trade/fund/FundPageFixture.h"
#include "widgets/ZkChoiceItem.h"

namespace {

using namespace zkfundtest;

class FundOpenAccountPageTest : public FundPageFixture {
protected:
    void TearDown() override {
        if (opening) opening->removeFromSuperview();
        opening.reset();
        FundPageFixture::TearDown();
    }
    void open() {
        opening = ZkFundOpenAccountPage::initWithFrame(ZkTradeFuncPageMaker::detailFrame());
        root->view()->addSubview(opening);
        window->layoutIfNeeded();
        driver->runUntilIdle();
    }
    // Returns with the question accepted and the counter's answer still to come. An ASSERT here
    // leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE. An empty name is
    // valid: the message is then just "是否开户".
    void confirmOpening(const std::string& name) {
        driver->tap(opening->confirmButton());
        auto confirm = alertShown();
        ASSERT_TRUE(confirm);
        ASSERT_EQ(confirm->title(), "开户提示");
        EXPECT_EQ(confirm->message(), name + "是否开户");
        tapAlert(0);
    }

    std::shared_ptr<ZkFundOpenAccountPage> opening;
};

// The picker offers the companies without an account; once one is opened at the counter, the
// picker offers it no more.
TEST_F(FundOpenAccountPageTest, ACompanyOpenedIsNoLongerOffered) {
    const sim::FundCompany& last = sim::fundCompanies().back();
    open();
    ASSERT_TRUE(pumpUntil([&] { return !opening->unOpenFundCompany().empty(); }));
    ASSERT_EQ(opening->unOpenFundCompany().size(), 1u);
    EXPECT_EQ(opening->unOpenFundCompany()[0]->fundCompanyKey, last.code);
    EXPECT_EQ(opening->fundCompanyField()->text(), last.name);
    ASSERT_NO_FATAL_FAILURE(confirmOpening(last.name));
    auto done = alertShown();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->message().rfind("开户请求已提交, 流水号:", 0), 0u) << done->message();
    tapAlert(0);
    ASSERT_TRUE(pumpUntil([&] { return opening->unOpenFundCompany().empty(); }));
    EXPECT_EQ(opening->fundCompanyField()->text(), "");
    {
        // The counter's state is read under its mutex, and the block releases it before the taps
        // and waits that follow.
        std::lock_guard lock(server->counters().mutex());
        EXPECT_TRUE(sim::fundCompanyAccount(
            *server->counters().state().byFundAccount(kAccount).second, last.code));
    }
    // Nothing left to open: confirming sends nothing.
    const size_t before = requestsOf("7418");
    ASSERT_NO_FATAL_FAILURE(confirmOpening(""));
    // Gives a wrongly sent request time to arrive; without it the equal counts would prove
    // nothing.
    settle();
    EXPECT_EQ(requestsOf("7418"), before);
}

// Of two companies of one name the one chosen in the picker is opened, not the first of the
// name.
TEST_F(FundOpenAccountPageTest, ThePickersChoiceDecidesBetweenCompaniesOfOneName) {
    server->registry().on(103, 7417, [this](const sim::Request& r) {
        return server->counters().rows(
            r, {{{"fund_company", "80000298"}, {"exchange_name", "同名基金"}},
                {{"fund_company", "80000299"}, {"exchange_name", "同名基金"}}});
    });
    recordColumns(103, 7418);
    open();
    ASSERT_TRUE(pumpUntil([&] { return opening->unOpenFundCompany().size() == 2; }));
    // Both captions are equal, so only the item's value, the company key, can tell the page which
    // row was chosen.
    opening->dataPicker_didSelectWithItems(
        *opening->fundCompanyPicker(),
        {ZkChoiceItem::initWithCaption_value("同名基金", "80000299")});
    ASSERT_NO_FATAL_FAILURE(confirmOpening("同名基金"));
    ASSERT_TRUE(pumpUntil([&] { return !recorded(7418).empty(); }));
    EXPECT_EQ(recorded(7418)[0]["fund_company"], "80000299");
    // The counter knows no such company: its text, and no success.
    auto refused = alertShown();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message(), "基金公司不存在");
}

}  // namespace
