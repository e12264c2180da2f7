#include "trade/fund/ZkFundTransferPage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "trade/fund/FundPageFixture.h"

namespace {

using namespace zkfundtest;

// Two funds of one company the demo customer holds, at risk levels 2 and 3, and a fund of
// another company.
constexpr const char* kOutFund = "510050";
constexpr const char* kInFund = "501018";
constexpr const char* kOtherCompanyFund = "510300";

class FundTransferPageTest : public FundPageFixture {
protected:
    void TearDown() override {
        if (transfer) transfer->componentDidDisappear();
        transfer.reset();
        FundPageFixture::TearDown();
    }
    void open() {
        transfer = ZkFundTransferPage::initWithFrame(ZkTradeFuncPageMaker::detailFrame());
        root->view()->addSubview(transfer);
        transfer->componentDidDisplay();
        window->layoutIfNeeded();
        driver->runUntilIdle();
    }
    // Fills the form, waits for both funds' answers and confirms the conversion.
    void convert(const std::string& in, const std::string& shares) {
        typeInto(transfer->codeOutField(), kOutFund);
        ASSERT_TRUE(pumpUntil([&] { return transfer->availableLabel()->text() != "--"; }));
        typeInto(transfer->codeInField(), in);
        ASSERT_TRUE(pumpUntil([&] { return transfer->inFundReady(); }));
        typeInto(transfer->volumeField(), shares);
        window->endEditing(true);
        driver->advance(1);
        driver->runUntilIdle();
        driver->tap(transfer->confirmButton());
        auto confirm = alertShown();
        ASSERT_TRUE(confirm);
        ASSERT_EQ(confirm->title(), "基金转换");
        tapAlert(0);
    }

    std::shared_ptr<ZkFundTransferPage> transfer;
};

// Within one company and the customer's level the shares move at the two net values, and the
// order carries the in fund's company and level.
TEST_F(FundTransferPageTest, SharesConvertWithinOneCompanyAtTheNetValues) {
    assess(3);
    recordColumns(103, 7405);
    open();
    auto out = sim::findFund(server->market(), kOutFund);
    auto in = sim::findFund(server->market(), kInFund);
    ASSERT_TRUE(out && in);
    const int64_t outBefore = shares(kOutFund), inBefore = shares(kInFund);
    ASSERT_NO_FATAL_FAILURE(convert(kInFund, "1000"));
    auto done = alertShown();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->message().rfind("基金转换请求已提交，合同号:", 0), 0u) << done->message();
    tapAlert(0);
    EXPECT_EQ(shares(kOutFund), outBefore - 100000);
    EXPECT_EQ(shares(kInFund), inBefore + 100000 * out->nav / 100 * 100 / in->nav);
    auto sent = recorded(7405);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["fund_code"], kOutFund);
    EXPECT_EQ(sent[0]["trans_code"], kInFund);
    EXPECT_EQ(sent[0]["trans_amount"], "1000");
    EXPECT_EQ(sent[0]["fund_company"], in->company);
    EXPECT_EQ(sent[0]["fund_risklevel"], std::to_string(in->riskLevel));
    EXPECT_EQ(transfer->codeOutField()->text(), "");
}

// A target above the customer's level stops at the mismatch ("取消" sends nothing), and a fund
// of another company is refused by the counter, with its text and no report of success.
TEST_F(FundTransferPageTest, AMismatchedOrForeignTargetConvertsNothing) {
    recordColumns(103, 7405);
    const int64_t outBefore = shares(kOutFund);
    assess(2);
    open();
    ASSERT_NO_FATAL_FAILURE(convert(kInFund, "1000"));
    auto mismatch = alertShown();
    ASSERT_TRUE(mismatch);
    EXPECT_NE(mismatch->message().find("高于您的风险承受能力"), std::string::npos)
        << mismatch->message();
    tapAlert(1);
    settle();
    EXPECT_TRUE(recorded(7405).empty());
    EXPECT_EQ(transfer->codeInField()->text(), "");

    assess(3);
    ASSERT_NO_FATAL_FAILURE(convert(kOtherCompanyFund, "1000"));
    auto refused = alertShown();
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->message().find("只能在同一基金公司的基金之间转换"), std::string::npos)
        << refused->message();
    EXPECT_EQ(refused->message().find("已提交"), std::string::npos);
    tapAlert(0);
    EXPECT_EQ(shares(kOutFund), outBefore);
}

// The conversion is what its confirmation showed: codes and shares changed while the risk check
// is out go nowhere.
TEST_F(FundTransferPageTest, TheConversionIsWhatItsConfirmationShowed) {
    assess(3);
    recordColumns(103, 7405);
    open();
    typeInto(transfer->codeOutField(), kOutFund);
    ASSERT_TRUE(pumpUntil([&] { return transfer->availableLabel()->text() != "--"; }));
    typeInto(transfer->codeInField(), kInFund);
    ASSERT_TRUE(pumpUntil([&] { return transfer->inFundReady(); }));
    typeInto(transfer->volumeField(), "1000");
    const auto shown = confirmationOf(transfer->confirmButton(), "基金转换");
    server->faults().set(103, 7423, sim::Fault::delay(0.5).once());
    tapAlert(0);
    // The form changes while the risk check is on its way.
    transfer->codeInField()->setText(kOtherCompanyFund);
    transfer->volumeField()->setText("2000");
    ASSERT_TRUE(pumpUntil([&] { return recorded(7405).size() == 1; }));
    const auto sent = recorded(7405)[0];
    EXPECT_EQ(sent.at("fund_code"), shown.at("转出代码"));
    EXPECT_EQ(sent.at("trans_code"), shown.at("转入代码"));
    EXPECT_EQ(sent.at("trans_amount"), shown.at("转换份额"));
    EXPECT_EQ(sent.at("fund_company"), sim::findFund(server->market(), kInFund)->company);
    server->faults().clear(103, 7423);
}

}  // namespace
