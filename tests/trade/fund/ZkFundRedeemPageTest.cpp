#include "trade/fund/ZkFundRedeemPage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "frame/ZkMessageCenter.h"
#include "support/MessageRecorder.h"
#include "trade/fund/FundPageFixture.h"

namespace {

using namespace zkfundtest;

// The demo customer holds 5000.00 shares of this fund before any business of its own.
constexpr const char* kHeldFund = "510050";
constexpr int64_t kHeldShares = 500000;

class FundRedeemPageTest : public FundPageFixture {
protected:
    void TearDown() override {
        if (redeem) redeem->componentDidDisappear();
        redeem.reset();
        FundPageFixture::TearDown();
    }
    void open() {
        redeem = ZkFundRedeemPage::initWithFrame(ZkTradeFuncPageMaker::detailFrame());
        root->view()->addSubview(redeem);
        redeem->componentDidDisplay();
        window->layoutIfNeeded();
        driver->runUntilIdle();
    }
    // Types the code and waits for the shares the customer may redeem.
    void typeHeldFund(const std::string& code, const std::string& available) {
        typeInto(redeem->codeField(), code);
        ASSERT_TRUE(pumpUntil([&] { return redeem->availableLabel()->text() == available; }))
            << redeem->availableLabel()->text();
    }
    // Fills the shares, presses "赎回" and confirms.
    void redeemShares(const std::string& shares) {
        typeInto(redeem->volumeField(), shares);
        window->endEditing(true);
        driver->advance(1);
        driver->runUntilIdle();
        driver->tap(redeem->confirmButton());
        auto confirm = alertShown();
        ASSERT_TRUE(confirm);
        ASSERT_EQ(confirm->title(), "赎回确认");
        tapAlert(0);
    }

    std::shared_ptr<ZkFundRedeemPage> redeem;
};

// Redeeming part of a holding takes the shares and pays their value at the net value into the
// capital; the form empties at once and the frame is told of the order.
TEST_F(FundRedeemPageTest, RedeemingPartOfAHoldingMovesItsValueIntoTheCapital) {
    recordColumns(103, 7403);
    auto orders = std::make_shared<zktest::MessageRecorder>();
    ZkMessageCenter::registerListener_withEvent(orders, 4005);
    open();
    auto fund = sim::findFund(server->market(), kHeldFund);
    ASSERT_TRUE(fund);
    ASSERT_NO_FATAL_FAILURE(typeHeldFund(kHeldFund, "5000.00"));
    ASSERT_TRUE(pumpUntil([&] { return !redeem->fundCompany().empty(); }));
    EXPECT_EQ(redeem->nameLabel()->text(), fund->name);
    EXPECT_EQ(redeem->fundCompany(), fund->company);
    // The broker offers the large-redemption choice; untouched it keeps the excess for the next
    // day.
    ASSERT_TRUE(redeem->showsHugeAmountFlag());
    EXPECT_EQ(redeem->hugeAmountFlagField()->text(), ZkFundRedeemPage::kHugeNextDay);
    const int64_t before = balance();
    ASSERT_NO_FATAL_FAILURE(redeemShares("1200.5"));
    EXPECT_EQ(redeem->codeField()->text(), "");
    auto done = alertShown();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->message().rfind("赎回\r基金赎回已提交,委托号:", 0), 0u) << done->message();
    tapAlert(0);
    EXPECT_EQ(shares(kHeldFund), kHeldShares - 120050);
    EXPECT_EQ(balance(), before + sim::roundFen(120050 * fund->nav / 100));
    auto sent = recorded(7403);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["fund_code"], kHeldFund);
    EXPECT_EQ(sent[0]["fund_company"], fund->company);
    EXPECT_EQ(sent[0]["charge_type"], fund->chargeType);
    EXPECT_EQ(sent[0]["amount"], "1200.5");
    EXPECT_EQ(sent[0]["exceedflag"], "1");
    EXPECT_EQ(orders->numbers.size(), 1u);
    // What is left shows for the fund when it is asked again.
    ASSERT_NO_FATAL_FAILURE(typeHeldFund(kHeldFund, "3799.50"));
    ZkMessageCenter::cancelListener_withEvent(orders, 4005);
}

// A refusal in the body or in the envelope is no redemption: the counter's text shows, nothing is
// reported submitted, the holding stays and the frames hear of nothing. An answer without its row
// is the counter's yes without a number: it is reported submitted, and the frames hear of it.
TEST_F(FundRedeemPageTest, ARefusalIsToldAsOneAndAnAnswerWithoutItsRowAsSubmitted) {
    struct Case {
        const char* shares;
        bool inEnvelope;
        bool noRow;
        const char* text;  // what the text told begins with
        size_t framesTold;
    } cases[] = {
        {"6000", false, false, "可赎回份额不足", 0},
        {"6000", true, false, "可赎回份额不足", 0},
        {"100", false, true, "赎回\r基金赎回已提交", 1},
    };
    auto original = server->registry().find(103, 7403);
    ASSERT_TRUE(original);
    open();
    const int64_t before = balance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shares);
        auto orders = std::make_shared<zktest::MessageRecorder>();
        ZkMessageCenter::registerListener_withEvent(orders, 4005);
        server->counters().setRefusalsInEnvelope(c.inEnvelope);
        if (c.noRow) {
            server->registry().on(103, 7403, [this](const sim::Request& r) {
                return server->counters().rows(r, {}, {"serial_no"});
            });
        }
        ASSERT_NO_FATAL_FAILURE(typeHeldFund(kHeldFund, "5000.00"));
        ASSERT_NO_FATAL_FAILURE(redeemShares(c.shares));
        auto alert = alertShown();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message().rfind(c.text, 0), 0u) << alert->message();
        EXPECT_EQ(alert->message().find("已提交") != std::string::npos, c.noRow)
            << alert->message();
        tapAlert(0);
        settle();
        EXPECT_EQ(orders->numbers.size(), c.framesTold) << "the trade frames told";
        ZkMessageCenter::cancelListener_withEvent(orders, 4005);
        server->registry().on(103, 7403, *original);
    }
    server->counters().setRefusalsInEnvelope(false);
    EXPECT_EQ(shares(kHeldFund), kHeldShares);
    EXPECT_EQ(balance(), before);
}

// The redemption is what its confirmation showed, also when a failed answer clears the form
// while the confirmation is on screen.
TEST_F(FundRedeemPageTest, TheRedemptionIsWhatItsConfirmationShowed) {
    recordColumns(103, 7403);
    failOnceLate(7414, 0.5);
    open();
    ASSERT_NO_FATAL_FAILURE(typeHeldFund(kHeldFund, "5000.00"));
    typeInto(redeem->volumeField(), "100");
    const auto shown = confirmationOf(redeem->confirmButton(), "赎回确认");
    ASSERT_TRUE(pumpUntil([&] { return redeem->volumeField()->text().empty(); }))
        << "the failed answer clears the form";
    tapAlert(0);
    ASSERT_TRUE(pumpUntil([&] { return recorded(7403).size() == 1; }));
    const auto sent = recorded(7403)[0];
    EXPECT_EQ(sent.at("fund_code"), shown.at("基金代码"));
    EXPECT_EQ(sent.at("amount"), shown.at("赎回份额"));
}

}  // namespace
