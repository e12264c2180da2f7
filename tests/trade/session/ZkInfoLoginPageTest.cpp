/*
 * Drives the info login page through simulated input and checks what a login leaves behind. The
 * page is opened for a tab, its form is filled and confirmed, and the loop is pumped until the
 * outcome shows, since the answer arrives later. A user login is judged by the run-time settings
 * it writes, a trade login by the session's login state and current account.
 */
#include "trade/session/ZkInfoLoginPage.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Switch.h"
#include "trade/session/TradeLoginFixture.h"

namespace {

using zktradelogintest::kPassword;
using zktradelogintest::TradeLoginFixture;

class InfoLoginPageTest : public TradeLoginFixture {
protected:
    std::shared_ptr<ZkInfoLoginPage> openInfoLogin(int64_t tab) {
        auto page = std::dynamic_pointer_cast<ZkInfoLoginPage>(
            std::static_pointer_cast<pf::View>(ZkInfoLoginPage::createInfoLoginPage(
                pf::Value(pf::Value::Dictionary{{"tabindex", pf::Value(tab)}}))));
        root->popPage_inRect(page, {300, 100, 480, 520});
        window->layoutIfNeeded();
        driver->runUntilIdle();
        // The form may be confirmed only once TLS is up. EXPECT is used because ASSERT cannot
        // stand in a function that returns a value.
        EXPECT_TRUE(pumpUntil([&] { return session()->isSSLConneted(); }));
        return page;
    }
    static std::string rt(const char* key) {
        return ZkConfigration::readConfigTextWithKey(key).value_or("<none>");
    }
};

TEST_F(InfoLoginPageTest, AUserAccountLogsInOverTlsAndLeavesTheRunTimeSettings) {
    auto page = openInfoLogin(3);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->tableRowCount(), 5);
    EXPECT_EQ(page->loginTypeLabel()->text(), ZkInfoLoginPage::kUserLogin);
    driver->tap(page->switchCtl());
    fillForm(*page, "10001", kPassword);
    pressConfirm();
    ASSERT_TRUE(pumpUntil([&] { return rt("isUserLogin") == "YES"; })) << driver->dumpTree();
    EXPECT_EQ(rt("user_no"), "10001");
    EXPECT_EQ(rt("fund_account"), "");
    EXPECT_EQ(rt("branch_no"), "10000");
    EXPECT_EQ(rt("user_login_is_remember"), "1");
    // The list text starts with a comma even with one account in it, so splitting it at commas
    // gives an empty first item.
    EXPECT_EQ(rt("user_login_account_array"), ",10001");
    EXPECT_EQ(rt("user_login_current_account"), "10001");
    EXPECT_EQ(root->selectedTabTag(), 3);
    EXPECT_FALSE(ZkTradeConfigration::loginstatus()) << "no trade account from a user login";
    EXPECT_EQ(page->passwordField()->text(), "");
}

TEST_F(InfoLoginPageTest, ARefusedUserLoginShowsItsTextAndWritesNoRunTimeSetting) {
    auto page = openInfoLogin(0);
    ASSERT_TRUE(page);
    fillForm(*page, "10001", "000000");
    pressConfirm();
    ASSERT_TRUE(pumpUntil([&] { return !driver->findByClass("AlertView").empty(); }));
    EXPECT_EQ(pf::alertMessage(*driver), "用户名或密码错误");
    EXPECT_EQ(rt("isUserLogin"), "<none>");
    EXPECT_EQ(rt("user_login_is_remember"), "0");
}

TEST_F(InfoLoginPageTest, TheTradeLoginModeLogsInAndReturnsToItsTab) {
    auto page = openInfoLogin(0);
    ASSERT_TRUE(page);
    ZkDataPicker::Items items{ZkChoiceItem::initWithCaption_value(ZkInfoLoginPage::kTradeLogin,
                                                                  ZkInfoLoginPage::kTradeLogin)};
    // Calls the picker's callback directly. The form grows from 5 rows to 9, so it must be laid
    // out again before it is filled.
    page->dataPicker_didSelectWithItems(*page->loginTypePicker(), items);
    driver->runUntilIdle();
    window->layoutIfNeeded();
    EXPECT_EQ(page->loginType(), ZkInfoLoginPage::kLoginTypeTrade);
    EXPECT_EQ(page->tableRowCount(), 9);
    fillForm(*page, "310001001", kPassword);
    pressConfirm();
    ASSERT_TRUE(pumpUntil([&] { return ZkTradeConfigration::loginstatus(); }));
    EXPECT_EQ(session()->currentAccount(),
              std::string(ZkTradeConfigration::kTradeTypeNameStock) + "-310001001");
    EXPECT_EQ(root->selectedTabTag(), 0);
}

}  // namespace
