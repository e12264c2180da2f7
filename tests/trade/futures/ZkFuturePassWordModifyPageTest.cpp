/*
 * Drives the futures password page through a logged-in trade frame and checks each change on both
 * sides: in the simulated counter and in the client session. A test opens the page by function id,
 * types into its three fields, confirms, then reads the alert and the stored passwords. It ends by
 * using the session again, with an order or a new login, because a password the client and the
 * counter disagree on would show there.
 */
#include "trade/futures/ZkFuturePassWordModifyPage.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "config/ZkFunctionConfig.h"
#include "frame/ZkMenuItemInfo.h"
#include "platform/ui/testing/ControlsDriver.h"
#include "sim/fixture/Customers.h"
#include "sim/handlers/counter.h"
#include "trade/futures/FuturesFrameFixture.h"
#include "trade/session/CounterPasswords.h"

namespace {

using zkfuturestest::FuturesFrameFixture;
using zkfuturestest::kFuturesAccount;
using zkfuturestest::kFuturesKey;

constexpr const char* kFresh = "246810";

class FuturePassWordModifyPageTest : public FuturesFrameFixture {
protected:
    // The password page of the function, opened from the frame's password menu.
    std::shared_ptr<ZkFuturePassWordModifyPage> openPasswordPage(ZkTradeFutureMainPage& frame,
                                                                 const char* functionId) {
        tapMenu(frame, "修改密码");
        // The menu tap alone already opens its first function, 2-6-14, so the function's own title
        // must be tapped to reach 2-6-16.
        driver->tap(driver->theByText(
            ZkFunctionConfig::functionNameWithFunctionID(functionId).value_or("")));
        driver->runUntilIdle();
        // The cast gives null when the detail area holds another page or nothing, so callers
        // assert the result before using it.
        return std::dynamic_pointer_cast<ZkFuturePassWordModifyPage>(frame.detailComponent());
    }
    // typeText names no field; the tap before it decides where the text goes.
    void typeInto(const std::shared_ptr<pf::TextField>& field, const std::string& text) {
        driver->tap(field);
        driver->typeText(text);
    }
    void change(ZkFuturePassWordModifyPage& page, const std::string& old,
                const std::string& fresh) {
        typeInto(page.oldPwdField(), old);
        typeInto(page.newPwdField(), fresh);
        typeInto(page.checkPwdField(), fresh);
        driver->tap(page.confirmButton());
        driver->runUntilIdle();
    }
    // As the tests below use it, kind 0 is the fund password and kind 1 the trade password.
    bool simHas(int kind, const std::string& password) {
        return zktest::counterHasPassword(*server, kFuturesAccount, kind, password);
    }
};

TEST_F(FuturePassWordModifyPageTest, TheFieldsTakeDigitsAlone) {
    auto frame = loggedInFrame();
    ASSERT_TRUE(frame);
    auto page = openPasswordPage(*frame, "2-6-16");
    ASSERT_TRUE(page);
    typeInto(page->oldPwdField(), "12a.3");
    EXPECT_EQ(page->oldPwdField()->text(), "123");
    EXPECT_FALSE(page->textField_shouldChangeCharactersInRange_replacementString(
        *page->newPwdField(), {0, 0}, "1a"));
    // Replacing one character with nothing is a deletion; it has no digits in it, yet must pass or
    // the field could not be erased.
    EXPECT_TRUE(page->textField_shouldChangeCharactersInRange_replacementString(
        *page->newPwdField(), {0, 1}, ""));
}

TEST_F(FuturePassWordModifyPageTest, AFundPasswordChangeKeepsTheSessionsPasswordAndOrdersGoOn) {
    auto frame = loggedInFrame();
    ASSERT_TRUE(frame);
    auto page = openPasswordPage(*frame, "2-6-16");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->oldPwdField()->placeholder(), "请输入当前资金密码");
    change(*page, zktradelogintest::kPassword, kFresh);
    EXPECT_EQ(takeAlert(), ZkFuturePassWordModifyPage::kFutureSubmitted);
    EXPECT_TRUE(simHas(0, kFresh));
    // Both passwords start out as kPassword, so checking kind 0 alone would not show that the
    // trade password was left as it was.
    EXPECT_TRUE(simHas(1, zktradelogintest::kPassword));
    EXPECT_EQ(session()->usermodels()->password(),
              std::optional<std::string>(zktradelogintest::kPassword));
    EXPECT_TRUE(page->newPwdField()->text().empty());

    // The next request still carries the trade password the counter knows.
    tapMenu(*frame, "期货交易");
    auto order = std::dynamic_pointer_cast<ZkFutureEntrustPage>(frame->detailComponent());
    ASSERT_TRUE(order);
    driver->tap(order->contractField());
    driver->typeText("rb2505");
    ASSERT_TRUE(pumpUntil([&] {
        return !order->exchangeType().empty() && !order->priceField()->text().empty() &&
               order->objectArray()[0]->text() != "--";
    }));
    // Alerts from loading the contract are dropped here, so that the two taken below come from the
    // order press.
    pf::AlertView::discardAllForTesting();
    order->volumeField()->setText("1");
    driver->tap(order->buttonArray()[0]);
    driver->runUntilIdle();
    // The submission text is in the second alert, so the first is taken unchecked. rfind from
    // position 0 equals 0 only when the text starts with the prefix.
    takeAlert();
    EXPECT_EQ(takeAlert().rfind(ZkFutureEntrustPage::kTextSubmittedNo, 0), 0u);
}

TEST_F(FuturePassWordModifyPageTest, ATradePasswordChangeIsTheOneTheNextLoginTakes) {
    auto frame = loggedInFrame();
    ASSERT_TRUE(frame);
    auto page = openPasswordPage(*frame, "2-6-14");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->oldPwdField()->placeholder(), "请输入当前交易密码");
    change(*page, zktradelogintest::kPassword, kFresh);
    EXPECT_EQ(takeAlert(), ZkFuturePassWordModifyPage::kFutureSubmitted);
    EXPECT_TRUE(simHas(1, kFresh));
    EXPECT_EQ(session()->usermodels()->password(), std::optional<std::string>(kFresh));

    // Log out, and in again with the new password: the bill is confirmed for today already.
    tapMenu(*frame, "注销账户");
    pf::pressAlertButton(*driver, 0);
    driver->runUntilIdle();
    settle();
    // The account must really be gone here, or the final wait would succeed on the old session
    // without any login.
    ASSERT_NE(session()->currentAccount(), kFuturesKey);
    requestTradePage(ZkTradeConfigration::kMsgLoginAgain, kFuturesKey);
    auto login = shownLoginPage();
    ASSERT_TRUE(login);
    fillForm(*login, kFuturesAccount, kFresh);
    pressConfirm();
    EXPECT_TRUE(pumpUntil([&] { return session()->currentAccount() == kFuturesKey; }));
}

}  // namespace
