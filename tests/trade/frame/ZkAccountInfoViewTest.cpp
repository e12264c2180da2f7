/*
 * Checks the account bar in two parts: its two text formatters against tables of cases, then the
 * bar itself in the main window after logins against the simulator. In the second part logIn
 * remembers the login page it used, and loginOpened compares against it, so a login has to come
 * before that question is asked. Choices are handed straight to the bar's picker callback instead
 * of being tapped in the list. Their effect is read from the session's current account, the
 * selected tab and the login page.
 */
#include "trade/frame/ZkAccountInfoView.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "trade/session/TradeLoginFixture.h"

namespace {

using zktradelogintest::kPassword;
using zktradelogintest::TradeLoginFixture;

// The trade type names also begin an account key: type, dash, fund account, as in kStock +
// "-310001001".
const std::string kStock = ZkTradeConfigration::kTradeTypeNameStock;
const std::string kMargin = ZkTradeConfigration::kTradeTypeNameMargin;
const std::string kFutures = ZkTradeConfigration::kTradeTypeNameFutures;

TEST(AccountInfoViewTest, AnAccountLongerThanFourShowsItsLastFour) {
    struct Case {
        const char* account;
        const char* shown;
    };
    // The three stars stand for however many characters are hidden: one in "12345", five in
    // "123456789". The last case counts characters and not bytes: seven Chinese characters keep
    // their last four whole.
    const Case cases[] = {{"1234", "1234"},
                          {"123456789", "***6789"},
                          {"12345", "***2345"},
                          {"", ""},
                          {"账户一二三四五", "***二三四五"}};
    for (const auto& c : cases) EXPECT_EQ(ZkAccountInfoView::maskedAccount(c.account), c.shown);
}

TEST(AccountInfoViewTest, ThePreviousLoginShowsAsYearMonthDayHourMinute) {
    struct Case {
        std::optional<std::string> text;
        std::optional<std::string> shown;
    };
    // The date loses its century and the time its seconds, while the hour keeps its single digit:
    // "20121231/9:30:05" becomes "12-12-31 9:30". Blanks around either half are dropped. With one
    // half missing or malformed there is no text at all, not a partial one.
    const Case cases[] = {
        {"20121231/9:30:05", "12-12-31 9:30"},
        {"20121231/14:05:59", "12-12-31 14:05"},
        {" 20121231 / 9:30:05 ", "12-12-31 9:30"},
        {"20121231/", std::nullopt},
        {"/9:30:05", std::nullopt},
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {"20121231", std::nullopt},
        // Too short to read, or without a colon: hidden, never read past the end.
        {"2012/9:30:05", std::nullopt},
        {"20121231/93005", std::nullopt},
        {"2012123x/9:30:05", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZkAccountInfoView::lastLoginText(c.text), c.shown) << c.text.value_or("(none)");
}

// ---- Against the simulator's counters, in the main screen --------------------------------------

class AccountInfoBarCountersTest : public TradeLoginFixture {
protected:
    void logIn(const std::string& typeName, const std::string& account) {
        ASSERT_NO_FATAL_FAILURE(logInThroughTheForm(typeName, account));
        root->dismissPopViews();
        driver->runUntilIdle();
        // Taken once the driver is idle, so that it is the page of this login and any different
        // page seen later was opened by the bar.
        lastLogin = loginPage();
    }
    // Whether a login page other than the one of the last login came up.
    bool loginOpened() const {
        // Compares page objects, not visibility: the page of the last login may still be found
        // here and must not count as a new one.
        auto page = loginPage();
        return page && page != lastLogin;
    }
    // Each call adds one more bar to the window and leaves the earlier ones there.
    std::shared_ptr<ZkAccountInfoView> buildBar() {
        auto bar = ZkAccountInfoView::initWithFrame(ZkAccountInfoView::kFrame);
        window->addSubview(bar);
        window->layoutIfNeeded();
        return bar;
    }
    // Holding the page keeps it alive, so a new page can't get the same address and pass for the
    // old one.
    std::shared_ptr<ZkTradeLoginPage> lastLogin;

    static std::vector<std::string> captions(const ZkAccountInfoView& bar) {
        std::vector<std::string> out;
        // A bar without a picker gives an empty list, which the tests then report as a missing
        // caption. Otherwise the accounts are read from the picker's first group.
        if (!bar.accountPicker()) return out;
        for (const auto& item : bar.accountPicker()->choiceGroupArray().at(0)->itemArray())
            out.push_back(item->caption());
        return out;
    }
    static ZkDataPicker::Items choice(const std::string& caption) {
        // All three texts are the same, so the choice reads alike whichever of them the bar takes.
        return {ZkChoiceItem::initWithCaption_miniCaption_value(caption, caption, caption)};
    }
};

TEST_F(AccountInfoBarCountersTest, LoggedOutTheBarSaysSoAndHidesThePreviousLogin) {
    auto bar = buildBar();
    EXPECT_EQ(bar->accountLabel()->text(), ZkAccountInfoView::kNotLoggedIn);
    EXPECT_FALSE(bar->lastLoginLabel()->isHidden()) << "the caption stays beside an empty date";
    EXPECT_EQ(bar->dateLabel()->text(), "");
    ASSERT_TRUE(bar->accountSwitch()) << "the shipped requirements add the switch";
    EXPECT_EQ(bar->accountSwitch()->titleForState(pf::ControlStateNormal), "切换");
}

TEST_F(AccountInfoBarCountersTest, AfterADemoLoginTheBarShowsTheCurrentAccount) {
    logIn(kStock, "310001001");
    auto bar = buildBar();
    EXPECT_EQ(bar->accountLabel()->text(), "***1001");
    // The expected text comes from the session's own login time through the formatter tested
    // above, so the test holds whether or not the counter gave a previous login. Without one, the
    // caption is hidden along with the date, unlike in the logged-out bar.
    const auto shown = ZkAccountInfoView::lastLoginText(session()->usermodels()->lastLoginTime());
    if (shown) {
        EXPECT_EQ(bar->dateLabel()->text(), *shown);
        EXPECT_FALSE(bar->dateLabel()->isHidden());
    } else {
        EXPECT_TRUE(bar->dateLabel()->isHidden());
        EXPECT_TRUE(bar->lastLoginLabel()->isHidden());
    }
    const auto list = captions(*bar);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.back(), ZkTradeConfigration::kAddNewAccount);
    // The star marks an account that is logged in, not the current one: the next test finds it on
    // two accounts at once.
    EXPECT_NE(std::find(list.begin(), list.end(), kStock + "-310001001*"), list.end());
}

TEST_F(AccountInfoBarCountersTest, ThePickerSwitchesToAnotherLoggedInAccount) {
    const std::string first = kStock + "-310001001";
    const std::string second = kStock + "-310003001";
    logIn(kStock, "310001001");
    // The later login becomes the current account, which leaves the first one to switch back to.
    logIn(kStock, "310003001");
    auto bar = buildBar();
    EXPECT_EQ(bar->accountLabel()->text(), "***3001");
    const auto list = captions(*bar);
    EXPECT_NE(std::find(list.begin(), list.end(), first + "*"), list.end());
    EXPECT_NE(std::find(list.begin(), list.end(), second + "*"), list.end());

    // The button opens the picker, focused on the current account.
    driver->tap(bar->accountSwitch());
    driver->runUntilIdle();
    ASSERT_TRUE(bar->accountPicker()->popoverCtl());

    // The choice carries the star as the list shows it, while the session's key below has none, so
    // the bar has to strip it before looking the account up.
    bar->dataPicker_didSelectWithItems(*bar->accountPicker(), choice(first + "*"));
    driver->runUntilIdle();
    EXPECT_EQ(session()->currentAccount(), first);
    EXPECT_EQ(session()->usermodels()->account(), "310001001");
    EXPECT_EQ(root->selectedTabTag(), 2) << "message 2012 shows the trade tab";
    EXPECT_FALSE(loginOpened());
    // A bar built now shows the new current account.
    EXPECT_EQ(buildBar()->accountLabel()->text(), "***1001");
}

TEST_F(AccountInfoBarCountersTest, ChoicesThatNeedALoginOpenItAndOthersDoNothing) {
    logIn(kStock, "310001001");
    auto bar = buildBar();
    // A futures account and a caption without an account change nothing.
    bar->dataPicker_didSelectWithItems(*bar->accountPicker(), choice(kFutures + "-310001003"));
    // Each caption lacks half of the key: no dash, nothing or just a blank and a star after it,
    // nothing or just a blank before it.
    for (const char* caption : {"nodash", "普通交易-", "普通交易- *", "-310003001", " -310003001"})
        bar->dataPicker_didSelectWithItems(*bar->accountPicker(), choice(caption));
    driver->runUntilIdle();
    EXPECT_FALSE(loginOpened());
    EXPECT_EQ(session()->currentAccount(), kStock + "-310001001");
    // An empty choice, or one from another picker, is ignored.
    bar->dataPicker_didSelectWithItems(*bar->accountPicker(), {});
    auto other = ZkDataPicker::init();
    other->addGroup(ZkChoiceGroup::init());
    // From the bar's own picker this very choice opens a login, as the last test shows, so here it
    // is the foreign picker that makes it ignored.
    bar->dataPicker_didSelectWithItems(*other, choice(ZkTradeConfigration::kAddNewAccount));
    driver->runUntilIdle();
    EXPECT_FALSE(loginOpened());

    // A logged-out securities account opens the login for it.
    bar->dataPicker_didSelectWithItems(*bar->accountPicker(), choice(kStock + "-310003001"));
    ASSERT_TRUE(loginOpened());
    auto page = shownLoginPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->accountField()->text(), "310003001");
    // Opening the login switches nothing yet: the first account stays current.
    EXPECT_EQ(session()->currentAccount(), kStock + "-310001001");
}

TEST_F(AccountInfoBarCountersTest, AddingANewAccountOpensAnEmptyLogin) {
    logIn(kStock, "310001001");
    auto bar = buildBar();
    bar->dataPicker_didSelectWithItems(*bar->accountPicker(),
                                       choice(ZkTradeConfigration::kAddNewAccount));
    ASSERT_TRUE(loginOpened());
    auto page = shownLoginPage();
    ASSERT_TRUE(page);
    // The field is empty even though an account is logged in: its number is not carried over.
    EXPECT_EQ(page->accountField()->text(), "");
}

}  // namespace
