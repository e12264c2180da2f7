/*
 * Drives the password change page by taps and typed text, with a simulated counter answering its
 * requests. Each test starts from a session logged in by SetUp, builds a page with make(), fills
 * in the three fields, confirms and reads the alert. A change is then checked from several sides:
 * the text left in the fields, the password the simulator holds and the one kept in the session. A
 * test that changes the trade password can log out and call logIn() again to prove which password
 * works.
 */
#include "trade/stock/ZkTradePwdPage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/ZkComponentFactory.h"
#include "net/ZkNetworkManager.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/testing/ControlsDriver.h"
#include "sim/fixture/Customers.h"
#include "sim/handlers/counter.h"
#include "sim/server/Faults.h"
#include "trade/stock/PasswordPageFixture.h"

namespace {

using zktradelogintest::kPassword;

constexpr const char* kAccount = "310001001";
constexpr const char* kFresh = "246810";

// The older password page, made by name as the component factory makes it, after a securities
// login through the form, against the simulator's stock counter.
class TradePwdPageTest : public zktest::PasswordPageFixture {
protected:
    void SetUp() override {
        PasswordPageFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it is checked
        // here before a login is tried on a half-built fixture.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(logIn(kPassword));
    }
    void TearDown() override {
        if (page) page->removeFromSuperview();
        page.reset();
        pf::AlertView::discardAllForTesting();
        PasswordPageFixture::TearDown();
    }
    // Logs in through the form and returns the session's login status once things have settled.
    // Either outcome ends the wait: a success sets the status, a refusal raises an alert. It also
    // returns false when no login page came up.
    bool logIn(const std::string& password) {
        const std::string key =
            std::string(ZkTradeConfigration::kTradeTypeNameStock) + "-" + kAccount;
        requestTradePage(ZkTradeConfigration::kMsgLoginAgain, key);
        auto login = shownLoginPage();
        if (!login) return false;
        fillForm(*login, kAccount, password);
        pressConfirm();
        pumpUntil([&] {
            return session()->currentAccountLoginstatus() ||
                   pf::AlertView::visibleAlert() != nullptr;
        });
        settle();
        const bool in = session()->currentAccountLoginstatus();
        pf::AlertView::discardAllForTesting();
        if (!in) {
            // A refused login can leave its form up. It is removed so that the next logIn() starts
            // afresh, as when the old password is tried before the new one.
            if (auto shown = loginPage()) shown->removeFromSuperview();
        }
        return in;
    }
    // Builds the page, sizes it and lays it out. The result is null when the class table has no
    // creator for the name or the component made is of another type. The variant without a confirm
    // button comes from its own initialiser, because the creator is called with an empty value
    // that carries no such choice.
    std::shared_ptr<ZkTradePwdPage> make(bool hideConfirm = false) {
        if (hideConfirm) {
            page = ZkTradePwdPage::initWithFrame_hideConfirmBtn({}, true);
        } else {
            const ZkComponentCreator* creator = ZkComponentClassTable::creatorOf(
                ZkTradePwdPage::kClassName, ZkTradePwdPage::kCreator);
            if (!creator) return nullptr;
            page = std::dynamic_pointer_cast<ZkTradePwdPage>((*creator)(pf::Value()));
        }
        if (!page) return nullptr;
        page->setFrame({280, 36, 744, 603});
        window->addSubview(page);
        window->layoutIfNeeded();
        driver->runUntilIdle();
        return page;
    }
    void fill(const std::string& old, const std::string& fresh, const std::string& check) {
        typeInto(page->oldPwd(), old);
        typeInto(page->newPwd(), fresh);
        typeInto(page->checkPwd(), check);
    }
    // The alert's title and message once it is up, and the alert closed.
    std::string answerShown() {
        return PasswordPageFixture::answerShown(
            [](const pf::AlertView& alert) { return alert.title() + ": " + alert.message(); });
    }
    static std::string titled(const std::string& message) {
        return std::string(ZkTradePwdPage::kAlertTitle) + ": " + message;
    }
    // The simulator numbers the kinds 1 for trade and 0 for fund, while the page's pwdType() is
    // "2" for trade and "1" for fund.
    bool simHas(bool tradeKind, const std::string& password) {
        return PasswordPageFixture::simHas(kAccount, tradeKind ? 1 : 0, password);
    }

    std::shared_ptr<ZkTradePwdPage> page;
};

TEST_F(TradePwdPageTest, MadeByNameItStartsOnTheTradePasswordAndCentresOnceSized) {
    auto made = ZkTradePwdPage::createPage();
    EXPECT_EQ(made->frame(), pf::Rect{});
    made->layoutSubviews();
    EXPECT_EQ(made->contentView()->frame().origin, (pf::Point{0, 0})) << "no size, no layout";

    ASSERT_TRUE(make());
    EXPECT_EQ(page->pwdType(), "2");
    EXPECT_EQ(page->segment()->selectedSegmentIndex(), 1);
    EXPECT_EQ(page->oldPwd()->placeholder(), "请输入当前密码");
    EXPECT_EQ(page->checkPwd()->placeholder(), "请确认新密码");
    EXPECT_TRUE(page->checkPwd()->secureTextEntry());
    const pf::Rect panel = page->contentView()->frame();
    EXPECT_EQ(panel.origin.y, 20);
    // Centred across the 744 that make() gives the page as its width: a panel 400 wide, for
    // example, would start at (744 - 400) / 2 = 172.
    EXPECT_EQ(panel.origin.x, (744 - panel.size.width) / 2);
    EXPECT_FALSE(page->componentsDic().size());
}

TEST_F(TradePwdPageTest, TheFormChecksStopBeforeAnythingIsSent) {
    ASSERT_TRUE(make());
    struct Case {
        const char* old;
        const char* fresh;
        const char* check;
        const char* message;
        const char* freshAfter;
    };
    // Each row passes the checks of the rows above it, which fixes their order: current password,
    // new password, repeat, then equality. The missing repeat leaves 246810 in the new field,
    // while the mismatch of 246810 and 246811 empties it. The current password stays in each case.
    const Case cases[] = {
        {"", "", "", "请输入原密码！", ""},
        {"135790", "", "246810", "请输入新密码！", ""},
        {"135790", "246810", "", "请输入新密码确认！", "246810"},
        {"135790", "246810", "246811", "新密码两次输入不匹配！", ""},
    };
    const size_t before = changeRequests();
    for (const auto& c : cases) {
        for (const auto& field : {page->oldPwd(), page->newPwd(), page->checkPwd()})
            field->setText("");
        fill(c.old, c.fresh, c.check);
        driver->tap(page->confirmButton());
        EXPECT_EQ(answerShown(), titled(c.message)) << c.message;
        EXPECT_EQ(page->oldPwd()->text(), c.old);
        EXPECT_EQ(page->newPwd()->text(), c.freshAfter) << c.message;
    }
    settle();
    EXPECT_EQ(changeRequests(), before);
}

TEST_F(TradePwdPageTest, TheTradePasswordChangesAndTheNewOneLogsIn) {
    ASSERT_TRUE(make());
    fill(kPassword, kFresh, kFresh);
    driver->tap(page->confirmButton());
    EXPECT_EQ(answerShown(), titled(ZkTradePwdPage::kSubmitted));
    EXPECT_EQ(page->oldPwd()->text(), "");
    EXPECT_TRUE(simHas(true, kFresh));
    EXPECT_EQ(session()->usermodels()->password(), kFresh);
    // The page is taken down before the logout. The old password is tried first, so its refusal
    // shows that the change replaced it rather than adding a second valid one.
    page->removeFromSuperview();
    ZkTradeConfigration::tradeLogout();
    settle();
    EXPECT_FALSE(logIn(kPassword));
    EXPECT_TRUE(logIn(kFresh));
}

TEST_F(TradePwdPageTest, TheFundPasswordChangesWithoutTouchingTheSessionsPassword) {
    ASSERT_TRUE(make());
    // A tap on the left half of the switch.
    const pf::Rect bounds = page->segment()->bounds();
    // A quarter of the width is the middle of the left one of two equal segments. The point is
    // converted out of the segment's own coordinates before the driver taps it.
    driver->tapAt(
        page->segment()->convertPoint_toView({bounds.width() / 4, bounds.height() / 2}, nullptr));
    EXPECT_EQ(page->segment()->selectedSegmentIndex(), 0);
    EXPECT_EQ(page->pwdType(), "1");
    fill(kPassword, kFresh, kFresh);
    driver->tap(page->confirmButton());
    EXPECT_EQ(answerShown(), titled(ZkTradePwdPage::kSubmitted));
    EXPECT_TRUE(simHas(false, kFresh));
    EXPECT_TRUE(simHas(true, kPassword));
    EXPECT_EQ(session()->usermodels()->password(), kPassword);
}

TEST_F(TradePwdPageTest, TheSameNewPasswordIsSentAndARefusalKeepsTheFields) {
    ASSERT_TRUE(make());
    // No rule against the current password here: the page sends it.
    fill(kPassword, kPassword, kPassword);
    driver->tap(page->confirmButton());
    EXPECT_EQ(answerShown(), titled(ZkTradePwdPage::kSubmitted));
    EXPECT_EQ(changeRequests(), 1u);
    fill("000000", kFresh, kFresh);
    driver->tap(page->confirmButton());
    EXPECT_EQ(answerShown(), titled("原密码错误"));
    EXPECT_EQ(page->oldPwd()->text(), "000000");
    EXPECT_EQ(page->newPwd()->text(), kFresh);
    EXPECT_TRUE(simHas(true, kPassword));
}

TEST_F(TradePwdPageTest, WithoutTheConfirmButtonTheDoneKeyConfirms) {
    ASSERT_TRUE(make(true));
    EXPECT_FALSE(page->confirmButton());
    EXPECT_TRUE(driver->findByText(ZkTradePwdPage::kConfirmTitle).empty());
    fill(kPassword, kFresh, kFresh);
    // The return key is reported to the page directly, for the repeat field, which is the last of
    // the three.
    page->textFieldShouldReturn(*page->checkPwd());
    EXPECT_EQ(answerShown(), titled(ZkTradePwdPage::kSubmitted));
    EXPECT_TRUE(simHas(true, kFresh));
}

TEST_F(TradePwdPageTest, ATimeOutShowsItsTextAndEmptiesTheFields) {
    ASSERT_TRUE(make());
    server->faults().set(103, 201, sim::Fault::drop());
    fill(kPassword, kFresh, kFresh);
    driver->tap(page->confirmButton());
    settle();
    // The timeout is in milliseconds and the clock is advanced in seconds, hence the division by
    // 1000. The extra second carries the clock past the limit.
    advanceAnswered(*driver, ZkNetworkController::kDefaultSSLTimeOut / 1000.0 + 1);
    EXPECT_EQ(answerShown(), titled(ZkNetworkManager::kTextNoAnswer));
    EXPECT_EQ(page->oldPwd()->text(), "");
    EXPECT_EQ(page->checkPwd()->text(), "");
    EXPECT_EQ(session()->usermodels()->password(), kPassword);
}

}  // namespace
