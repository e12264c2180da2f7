/*
 * Drives the agreement signing page against the simulator's counter and compares three things:
 * what the page shows, which right the counter holds and what the device has stored. Signing sends
 * one request, and only a successful answer leads to the stored state "1" under a key made from
 * the account. A page takes up the stored state when it is opened, so the tests open a new one
 * after each login or change of configuration. TearDown removes the stored keys, since a signed
 * state left behind would decide the next test.
 */
#include "trade/suitability/ZkSignatureAgreementPage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/ZkConfigration.h"
#include "trade/fund/FundPageFixture.h"

namespace {

using namespace zkfundtest;

// A second customer of the simulator, who logs in with the same password and never signs in these
// tests.
constexpr const char* kOtherAccount = "310002001";

class SignatureAgreementPageTest : public FundPageFixture {
protected:
    void TearDown() override {
        if (agreement) agreement->removeFromSuperview();
        agreement.reset();
        ZkConfigration::removeRtMemoryWithKey(ZkSignatureAgreementPage::kKeyRightTag);
        ZkConfigration::removeRtMemoryWithKey(ZkSignatureAgreementPage::kKeyDetails);
        ZkConfigration::removeRtMemoryWithKey(ZkSignatureAgreementPage::kKeyRights);
        ZkConfigration::removeRtMemoryWithKey(ZkSignatureAgreementPage::signedKeyFor(kAccount));
        FundPageFixture::TearDown();
    }
    // The session names an account by trade type and number joined with "-". The same key asks for
    // the login page and later shows that the session has changed over.
    void logInAs(const std::string& account) {
        const std::string key =
            std::string(ZkTradeConfigration::kTradeTypeNameStock) + "-" + account;
        requestTradePage(ZkTradeConfigration::kMsgLoginAgain, key);
        auto login = shownLoginPage();
        ASSERT_TRUE(login);
        fillForm(*login, account, zktradelogintest::kPassword);
        pressConfirm();
        // The login is answered later, and a page opened before the session changes would still
        // belong to the previous customer.
        ASSERT_TRUE(pumpUntil([&] { return session()->currentAccount() == key; }));
        settle();
    }
    // Replaces any page already open, so that the new one reads the stored state for whoever is
    // logged in now.
    void open() {
        if (agreement) agreement->removeFromSuperview();
        agreement = ZkSignatureAgreementPage::initWithFrame(ZkTradeFuncPageMaker::detailFrame());
        root->view()->addSubview(agreement);
        window->layoutIfNeeded();
        driver->runUntilIdle();
    }
    std::string rightsOf(const std::string& account) {
        std::lock_guard lock(server->counters().mutex());
        return server->counters().state().byFundAccount(account).first->clientRights;
    }

    std::shared_ptr<ZkSignatureAgreementPage> agreement;
};

// Signing adds the configured right at the counter once, however often it is pressed; the
// agreement is then held for that customer, on this page and after the next login, and for no
// other customer of the device.
TEST_F(SignatureAgreementPageTest, TheSignedAgreementIsHeldForThatCustomerOnly) {
    setConfig(ZkSignatureAgreementPage::kKeyRightTag, "Q");
    // The doubled backslash puts a backslash and an "n" into the setting, not a line break. The
    // page splits the text there and drops the outer blanks, which gives two entries.
    setConfig(ZkSignatureAgreementPage::kKeyDetails, " 第一条\\n第二条 ");
    // Without this check, finding the right after signing would not prove that signing added it.
    ASSERT_EQ(rightsOf(kAccount).find('Q'), std::string::npos);
    open();
    EXPECT_EQ(agreement->contentArray(), (std::vector<std::string>{"第一条", "第二条"}));
    EXPECT_EQ(agreement->statusLabel()->text(), ZkSignatureAgreementPage::kUnsigned);
    EXPECT_FALSE(agreement->confirmButton()->isEnabled());
    driver->tap(agreement->checkBox());
    driver->runUntilIdle();
    ASSERT_TRUE(agreement->confirmButton()->isEnabled());
    const size_t before = requestsOf("207");
    // Both presses come before any answer is waited for. The request count may rise by one only,
    // so the second press must send nothing while the first is under way.
    agreement->confirmPressed();
    agreement->confirmPressed();
    auto done = alertShown();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->message(), ZkSignatureAgreementPage::kDone);
    tapAlert(0);
    EXPECT_EQ(requestsOf("207"), before + 1);
    EXPECT_EQ(agreement->statusLabel()->text(), ZkSignatureAgreementPage::kSigned);
    EXPECT_FALSE(agreement->confirmButton()->isEnabled());
    EXPECT_NE(rightsOf(kAccount).find('Q'), std::string::npos);

    ASSERT_NO_FATAL_FAILURE(logInAs(kOtherAccount));
    open();
    EXPECT_EQ(agreement->statusLabel()->text(), ZkSignatureAgreementPage::kUnsigned);
    EXPECT_FALSE(agreement->isSigned());

    // The first customer's state has to survive another customer's login in between.
    ASSERT_NO_FATAL_FAILURE(logInAs(kAccount));
    open();
    EXPECT_EQ(agreement->statusLabel()->text(), ZkSignatureAgreementPage::kSigned);
}

// A settings file from before the state was kept per customer holds only the plain key: it
// answers while the customer has no state of his own, and never over one.
TEST_F(SignatureAgreementPageTest, ThePlainStoredStateAnswersWhenTheCustomerHasNone) {
    struct Case {
        std::optional<std::string> plain, own;
        bool signedState;
    };
    // Only the exact text "1" means signed, so "1 " with a blank does not. A customer's own value
    // decides as soon as it exists: "0" wins over a plain "1", and so does an empty text.
    const Case cases[] = {
        {"1", std::nullopt, true}, {"0", std::nullopt, false}, {"1 ", std::nullopt, false},
        {"1", "0", false},         {"0", "1", true},           {std::nullopt, std::nullopt, false},
        {"1", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain.value_or("<none>") + " / " + c.own.value_or("<none>"));
        // Both keys are cleared for each case, because an absent value is tested by leaving its
        // key unset.
        ZkConfigration::removeRtMemoryWithKey(ZkSignatureAgreementPage::kKeyRights);
        ZkConfigration::removeRtMemoryWithKey(ZkSignatureAgreementPage::signedKeyFor(kAccount));
        if (c.plain) setConfig(ZkSignatureAgreementPage::kKeyRights, *c.plain);
        if (c.own) {
            setConfig(ZkSignatureAgreementPage::signedKeyFor(kAccount).c_str(), *c.own);
        }
        // The lookup by account and the page built on it must agree.
        EXPECT_EQ(ZkSignatureAgreementPage::storedSignedFor(kAccount), c.signedState);
        open();
        EXPECT_EQ(agreement->isSigned(), c.signedState);
        EXPECT_EQ(agreement->statusLabel()->text(), c.signedState
                                                        ? ZkSignatureAgreementPage::kSigned
                                                        : ZkSignatureAgreementPage::kUnsigned);
    }
}

// A refusal in the body or in the envelope signs nothing: the counter's text shows and the
// customer may try again.
TEST_F(SignatureAgreementPageTest, ARefusedSigningLeavesTheAgreementUnsigned) {
    // The first pass puts the refusal in the body, the second in the envelope. The customer must
    // see the same result both times.
    for (bool envelope : {false, true}) {
        SCOPED_TRACE(envelope);
        server->counters().setRefusalsInEnvelope(envelope);
        // No right configured: the counter refuses the empty right.
        open();
        driver->tap(agreement->checkBox());
        driver->runUntilIdle();
        agreement->confirmPressed();
        auto alert = alertShown();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message(), "权限不能为空");
        tapAlert(0);
        EXPECT_EQ(agreement->statusLabel()->text(), ZkSignatureAgreementPage::kUnsigned);
        EXPECT_TRUE(agreement->confirmButton()->isEnabled());
        // The stored value is optional, so this holds when the key is absent as well as when it
        // has another text.
        EXPECT_NE(
            ZkConfigration::readConfigTextWithKey(ZkSignatureAgreementPage::signedKeyFor(kAccount)),
            std::optional<std::string>("1"));
    }
    // The last pass left this switched on.
    server->counters().setRefusalsInEnvelope(false);
}

}  // namespace
