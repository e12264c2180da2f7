/*
 * Opens the fund account form over the demo customer's record and runs it against the simulated
 * counter. The fixture's open() puts a form on the root view, and confirm() takes it through the
 * confirmation alert, leaving the counter's answer for the test to read. The first test swaps the
 * counter's handler for a refusing one and then puts it back, so one form meets a refusal and then
 * an acceptance. The second needs no fixture and checks the form's static text helpers alone.
 */
#include "trade/fund/ZkOpenFundAccount.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "trade/fund/FundPageFixture.h"

namespace {

using namespace zkfundtest;

class OpenFundAccountTest : public FundPageFixture {
protected:
    void TearDown() override {
        if (form) {
            form->componentDidDisappear();
            form->removeFromSuperview();
        }
        form.reset();
        FundPageFixture::TearDown();
    }
    // May be called again within a test: the earlier form is told it disappears and is taken off
    // the root first, so two forms do not share it.
    void open() {
        if (form) {
            form->componentDidDisappear();
            form->removeFromSuperview();
        }
        form = ZkOpenFundAccount::initWithFrame(ZkTradeFuncPageMaker::detailFrame());
        root->view()->addSubview(form);
        window->layoutIfNeeded();
        driver->runUntilIdle();
    }
    const sim::Customer& customer() {
        return *server->counters().state().byFundAccount(kAccount).first;
    }
    // Closes the confirmation alert, so the next alertShown() gets the counter's answer. An ASSERT
    // returns only from this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void confirm() {
        driver->tap(form->confirmButton());
        auto alert = alertShown();
        ASSERT_TRUE(alert);
        ASSERT_EQ(alert->title(), "交易确认");
        tapAlert(0);
    }

    std::shared_ptr<ZkOpenFundAccount> form;
};

// The form is the customer's record; the counter's refusal is shown as such and leaves the form
// usable, its acceptance opens the account, and the next form says it is open.
TEST_F(OpenFundAccountTest, TheFormIsTheRecordAndSucceedsOnlyWhenTheCounterAccepts) {
    recordColumns(103, 7421);
    open();
    // Both fields are compared further down, so the wait ends only when neither is empty.
    ASSERT_TRUE(pumpUntil([&] {
        return !form->certificateNumberField()->text().empty() &&
               !form->shareholdsAccountValue()->text().empty();
    }));
    EXPECT_EQ(form->certificateNumberField()->text(), customer().idNo);
    EXPECT_EQ(form->telephoneField()->text(), customer().telephone);
    EXPECT_EQ(form->certificateTypeValue()->text(),
              ZkOpenFundAccount::certificateTypeOf(customer().idKind));

    auto original = server->registry().find(103, 7421);
    ASSERT_TRUE(original);
    server->registry().on(103, 7421, [this](const sim::Request& r) {
        return server->counters().refuse(r, sim::kCounterBadRequest, "登记机构暂停开户");
    });
    ASSERT_NO_FATAL_FAILURE(confirm());
    auto refused = alertShown();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message(), "登记机构暂停开户");
    tapAlert(0);
    EXPECT_TRUE(form->confirmButton()->isEnabled());

    server->registry().on(103, 7421, *original);
    ASSERT_NO_FATAL_FAILURE(confirm());
    auto done = alertShown();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->message(), ZkOpenFundAccount::kDone);
    tapAlert(0);
    EXPECT_FALSE(form->confirmButton()->isEnabled());
    auto sent = recorded(7421);
    // Two confirmations were made but one record is expected: the refused one was answered by the
    // replacement handler.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["fund_company"], "99");
    EXPECT_EQ(sent[0]["id_no"], customer().idNo);
    EXPECT_EQ(sent[0]["action_in"], "0");
    EXPECT_EQ(sent[0]["shstock_account"], form->shareholdsAccountValue()->text());

    open();
    auto opened = alertShown();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->message(), ZkOpenFundAccount::kOpened);
    tapAlert(0);
    EXPECT_FALSE(form->confirmButton()->isEnabled());
}

TEST(OpenFundAccountTexts, CertificateTypesFollowTheRecordsKind) {
    EXPECT_EQ(ZkOpenFundAccount::certificateTypeOf("10"), "台湾通行证及其他有效旅行证");
    EXPECT_EQ(ZkOpenFundAccount::certificateTypeOf("A"), "身份证");
    // A kind without a type gives an empty text, not a default type.
    EXPECT_EQ(ZkOpenFundAccount::certificateTypeOf("21"), "");
    EXPECT_EQ(ZkOpenFundAccount::certificateTypeOf("-1"), "");
    EXPECT_TRUE(ZkOpenFundAccount::checkInputTextIsNumber("13800001111"));
    EXPECT_FALSE(ZkOpenFundAccount::checkInputTextIsNumber("x1"));
}

}  // namespace
