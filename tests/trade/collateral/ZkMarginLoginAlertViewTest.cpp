#include "trade/collateral/ZkMarginLoginAlertView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/testing/UiDriver.h"
#include "trade/margin/MarginOrderFixture.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

using namespace zkmargintest;

struct Owner : ZkMarginLoginAlertViewDelegate {
    int successes = 0;
    int failures = 0;
    void loginSuccess() override { ++successes; }
    void loginFailed() override { ++failures; }
};

// The ordinary-counter login dialog over the real margin login.
class MarginLoginAlertViewTest : public MarginOrderTest {
protected:
    void TearDown() override {
        for (const char* key :
             {ZkMarginLoginAlertView::kKeySafety, ZkMarginLoginAlertView::kKeySelectSafety})
            ZkConfigration::removeRtMemoryWithKey(key);
        if (dialog) dialog->removeFromSuperview();
        dialog.reset();
        MarginOrderTest::TearDown();
    }
    void open() {
        dialog = ZkMarginLoginAlertView::init();
        dialog->setLoginDelegate(owner);
        dialog->setFrame({280, 36, 744, 603});
        root->view()->addSubview(dialog);
        dialog->displayLoginInputView();
        window->layoutIfNeeded();
    }
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
    std::shared_ptr<ZkMarginLoginAlertView> dialog;
};

// The offered verification kinds and the one last used decide the kind and the rows.
TEST_F(MarginLoginAlertViewTest, TheOfferedKindsDecideTheVerificationRow) {
    const struct {
        const char* offered;
        const char* lastUsed;
        int kind;
        bool several;
    } cases[] = {
        {"", "", 0, false},    {"0|1", "", 0, false}, {"2", "3", 2, false},  {"2|3", "3", 3, true},
        {"2|3", "1", 3, true}, {"3|2", "0", 2, true}, {"2|3", "2", 2, true}, {"9|3", "", 3, false},
    };
    for (const auto& c : cases) {
        ZkConfigration::writeRtMemoryWithKey_WithValue(ZkMarginLoginAlertView::kKeySafety,
                                                       std::string(c.offered));
        ZkConfigration::writeRtMemoryWithKey_WithValue(ZkMarginLoginAlertView::kKeySelectSafety,
                                                       std::string(c.lastUsed));
        auto view = ZkMarginLoginAlertView::init();
        EXPECT_EQ(view->safetyType(), c.kind) << c.offered << " / " << c.lastUsed;
        EXPECT_EQ(view->isMutilSafeType(), c.several) << c.offered;
        EXPECT_EQ(view->rowCount(), c.kind == 0 ? 2 : 4) << c.offered;
        if (c.kind == 3) {
            ASSERT_TRUE(view->validateField());
            EXPECT_FALSE(view->validateField()->secureTextEntry());
        }
    }
}

// The confirm button is its picture, which carries its own text: no title is drawn over it.
TEST_F(MarginLoginAlertViewTest, TheConfirmButtonIsItsPictureAlone) {
    open();
    auto confirm =
        std::dynamic_pointer_cast<pf::Button>(driver->theByIdentifier("margin-login-confirm"));
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->currentTitle(), "");
    EXPECT_TRUE(confirm->currentBackgroundImage());
}

// The automatic login sends nothing with the credit password: the owner is told to ask, and
// the form asks for the ordinary password; an empty one sends nothing either.
TEST_F(MarginLoginAlertViewTest, TheOrdinaryPasswordIsAlwaysAskedForAndNeverReused) {
    open();
    dialog->autoLogin();
    ASSERT_TRUE(pumpUntil([&] { return owner->failures == 1; }));
    EXPECT_TRUE(requestsOf("103/200").empty());
    EXPECT_EQ(dialog->clientField()->text(), "10001");
    EXPECT_TRUE(dialog->passwordField()->secureTextEntry());
    driver->tap(dialog->confirmButton());
    settle(0.2);
    EXPECT_EQ(dialog->messageLabel()->text(), ZkMarginLoginAlertView::kMissingInput);
    EXPECT_TRUE(requestsOf("103/200").empty());
    EXPECT_FALSE(
        ZkTradeConfigration::getbingAccountModelWithFundAccount(std::string(kMarginAccount)));
}

// With the communication password offered, the login carries its kind and the text in both
// columns; the counter's refusal shows "登录失败", binds nothing and keeps the form.
TEST_F(MarginLoginAlertViewTest, ARefusedVerificationBindsNothing) {
    ZkConfigration::writeRtMemoryWithKey_WithValue(ZkMarginLoginAlertView::kKeySafety,
                                                   std::string("2"));
    open();
    dialog->passwordField()->setText(zktradelogintest::kPassword);
    dialog->validateField()->setText("987612");
    driver->tap(dialog->confirmButton());
    ASSERT_TRUE(pumpUntil([&] { return dialog->loginFailedView()->isVisible(); }));
    EXPECT_EQ(dialog->loginFailedView()->message(), ZkMarginLoginAlertView::kLoginFailed);
    ASSERT_EQ(requestsOf("103/200").size(), 1u);
    const std::string login = requestsOf("103/200").back();
    EXPECT_TRUE(carries(login, "entrust_safety=2")) << login;
    EXPECT_TRUE(carries(login, "input_content=6")) << login;
    EXPECT_TRUE(carries(login, "account_content=10001")) << login;
    EXPECT_EQ(login.find("987612"), std::string::npos) << "the verification text is masked";
    EXPECT_TRUE(requestsOf("103/407").empty());
    tapAlert(0);
    settle(0.2);
    EXPECT_EQ(owner->successes + owner->failures, 0);
    EXPECT_FALSE(
        ZkTradeConfigration::getbingAccountModelWithFundAccount(std::string(kMarginAccount)));
    EXPECT_FALSE(dialog->passwordField()->text().empty()) << "the form keeps its texts";
}

}  // namespace
