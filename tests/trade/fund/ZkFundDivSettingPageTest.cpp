/*
 * Sets a fund's dividend mode through the page and compares the confirmation, the notice and the
 * columns the counter received. Typing a code brings the fund's name and its accounts (7414), and
 * confirming sends the setting (7406). The page under test is kept in divset, apart from the
 * fixture's page, which later holds the purchase page. Columns can be compared only for functions
 * given to recordColumns, so that call comes before the page opens.
 */
#include "trade/fund/ZkFundDivSettingPage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "trade/fund/FundPageFixture.h"
#include "trade/fund/ZkFundPurchasePage.h"
#include "trade/packets/ZkFundAccountPackets.h"
#include "trade/session/ZkTradeSessionStamp.h"
#include "widgets/ZkChoiceItem.h"

namespace {

using namespace zkfundtest;

constexpr const char* kHeldFund = "510050";

class FundDivSettingPageTest : public FundPageFixture {
protected:
    void TearDown() override {
        // Null when a test has already let go of the page, as the first one does before it opens
        // the purchase page.
        if (divset) divset->componentDidDisappear();
        divset.reset();
        FundPageFixture::TearDown();
    }
    void open() {
        divset = ZkFundDivSettingPage::initWithFrame(ZkTradeFuncPageMaker::detailFrame());
        root->view()->addSubview(divset);
        divset->componentDidDisplay();
        // The layout gives the confirm button its place before setMode taps it.
        window->layoutIfNeeded();
        driver->runUntilIdle();
    }
    // Types the code, waits for the fund's accounts, picks the mode and confirms.
    void setMode(const std::string& code, const char* mode) {
        // A fatal assertion in here ends only this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        typeInto(divset->codeField(), code);
        ASSERT_TRUE(pumpUntil([&] { return !divset->nameLabel()->text().empty(); }));
        // Waits a limited time and goes on either way, so a fund whose accounts stay empty can
        // still be sent to the counter.
        pumpUntil([&] { return !divset->stockAccount().empty(); }, 2);
        window->endEditing(true);
        driver->runUntilIdle();
        // Calls the picker's callback directly with the caption and its value; for kUnits the
        // value is "0", which the counter later receives as dividendmethod.
        divset->dataPicker_didSelectWithItems(
            *divset->divsetPicker(), {ZkChoiceItem::initWithCaption_value(
                                         mode, ZkFundDivSettingPage::_divsetValueWithName(mode))});
        EXPECT_EQ(divset->divsetField()->text(), mode);
        driver->tap(divset->confirmButton());
        auto confirm = alertShown();
        ASSERT_TRUE(confirm);
        ASSERT_EQ(confirm->title(), "分红设置");
        EXPECT_NE(confirm->message().find(std::string("分红方式:") + mode), std::string::npos);
        tapAlert(0);
    }

    std::shared_ptr<ZkFundDivSettingPage> divset;
};

// The mode set for a holding goes with the fund's company and accounts, and the purchase page
// shows it for the fund afterwards.
TEST_F(FundDivSettingPageTest, TheModeSetIsTheHoldingsOnThePurchasePage) {
    recordColumns(103, 7406);
    recordColumns(103, 7414);
    open();
    auto fund = sim::findFund(server->market(), kHeldFund);
    ASSERT_TRUE(fund);
    ASSERT_NO_FATAL_FAILURE(setMode(kHeldFund, ZkFundDivSettingPage::kUnits));
    auto done = alertShown();
    ASSERT_TRUE(done);
    // Only the start is compared, because the order number after it is not known beforehand.
    EXPECT_EQ(done->message().rfind("分红设置\r基金分红设置已提交,委托号:", 0), 0u)
        << done->message();
    tapAlert(0);
    // An accepted setting empties the code and puts the mode back to cash, so what the purchase
    // page shows later cannot come from this form.
    EXPECT_EQ(divset->codeField()->text(), "");
    EXPECT_EQ(divset->divsetField()->text(), ZkFundDivSettingPage::kCash);
    auto sent = recorded(7406);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["fund_code"], kHeldFund);
    EXPECT_EQ(sent[0]["dividendmethod"], "0");
    EXPECT_EQ(sent[0]["fund_company"], fund->company);
    // The counter's state is read under its mutex, and the lambda's end releases the lock before
    // the test goes on.
    auto account = [&] {
        std::lock_guard lock(server->counters().mutex());
        return sim::fundCompanyAccount(*server->counters().state().byFundAccount(kAccount).second,
                                       fund->company);
    }();
    ASSERT_TRUE(account);
    EXPECT_EQ(sent[0]["stock_account"], account->stockAccount);
    EXPECT_EQ(sent[0]["trans_account"], account->transAccount);
    EXPECT_EQ(sent[0]["charge_type"], fund->chargeType);
    // The login columns stand first, the page's own after them, in the account query and in the
    // setting alike.
    const std::vector<std::string> login =
        zktrade::stamped<ZkFundAccountInfoQuery>()->getTableHeadNames();
    ASSERT_FALSE(login.empty());
    for (int32_t function : {7414, 7406}) {
        SCOPED_TRACE(function);
        const auto names = recordedNames(function);
        ASSERT_FALSE(names.empty());
        // The request must have columns beyond the login's; this also keeps the range taken below
        // inside the list.
        ASSERT_GT(names.back().size(), login.size());
        EXPECT_EQ(
            std::vector<std::string>(names.back().begin(), names.back().begin() + login.size()),
            login);
    }

    divset->componentDidDisappear();
    divset->removeFromSuperview();
    divset.reset();
    // The flag and the risk level are set before the purchase page is made and the fund is typed.
    setConfig("fund_dividend_flag", "1");
    assess(2);
    ownPage<ZkFundPurchasePage>();
    ASSERT_NO_FATAL_FAILURE(typeFund(kHeldFund));
    EXPECT_EQ(page->divsetField()->text(), ZkFundOrderPage::kUnits);
}

// A refused setting shows the counter's text and is not reported submitted; the form keeps the
// setting for a corrected one.
TEST_F(FundDivSettingPageTest, ARefusedSettingIsNotReportedSubmitted) {
    // The same refusal is tried outside and inside the answer's envelope, and the page has to
    // treat both alike.
    for (bool envelope : {false, true}) {
        SCOPED_TRACE(envelope);
        server->counters().setRefusalsInEnvelope(envelope);
        // Opened once: the second pass types over the form that the first refusal left filled.
        if (!divset) open();
        // Held by nobody until bought.
        ASSERT_NO_FATAL_FAILURE(setMode("510300", ZkFundDivSettingPage::kUnits));
        auto alert = alertShown();
        ASSERT_TRUE(alert);
        EXPECT_NE(alert->message().find("您未持有该基金"), std::string::npos) << alert->message();
        EXPECT_EQ(alert->message().find("已提交"), std::string::npos);
        tapAlert(0);
        settle();
        EXPECT_EQ(divset->codeField()->text(), "510300");
        EXPECT_EQ(divset->divsetField()->text(), ZkFundDivSettingPage::kUnits);
    }
    server->counters().setRefusalsInEnvelope(false);
}

// The setting is what its confirmation showed, also when a failed answer clears the form while
// the confirmation is on screen.
TEST_F(FundDivSettingPageTest, TheSettingIsWhatItsConfirmationShowed) {
    recordColumns(103, 7406);
    // In place before the code is typed: the account query fails once and late, leaving time for
    // the confirmation to appear first.
    failOnceLate(7414, 0.5);
    open();
    typeInto(divset->codeField(), kHeldFund);
    ASSERT_TRUE(pumpUntil([&] { return !divset->nameLabel()->text().empty(); }));
    // Unlike setMode, this does not wait for the accounts, because their answer is the one that is
    // going to fail.
    divset->dataPicker_didSelectWithItems(
        *divset->divsetPicker(),
        {ZkChoiceItem::initWithCaption_value(ZkFundDivSettingPage::kUnits, "0")});
    const auto shown = confirmationOf(divset->confirmButton(), "分红设置");
    ASSERT_TRUE(pumpUntil([&] { return divset->codeField()->text().empty(); }))
        << "the failed answer clears the form";
    // Pressed only after the form is empty, so a setting read from the form now would go without
    // its fund code.
    tapAlert(0);
    ASSERT_TRUE(pumpUntil([&] { return recorded(7406).size() == 1; }));
    const auto sent = recorded(7406)[0];
    EXPECT_EQ(sent.at("fund_code"), shown.at("基金代码"));
    EXPECT_EQ(shown.at("分红方式"), ZkFundDivSettingPage::kUnits);
    EXPECT_EQ(sent.at("dividendmethod"), "0");
}

}  // namespace
