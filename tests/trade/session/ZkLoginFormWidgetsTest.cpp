/*
 * Checks the small parts around a login form without a page or a session: the stock account's
 * display key, the check code and the bar naming the logged-in account. The tests build their own
 * objects and share nothing. Only the check code depends on time, so that test alone installs the
 * manual clock.
 */
#include "trade/session/ZkLoginFormWidgets.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/ui/Label.h"
#include "support/ScopedManualClock.h"
#include "trade/session/ZkStockAccountModel.h"

namespace {

// The hyphen belongs to the board name, not to the number: type 8 without an account gives "创业板-",
// while the unknown type Z with C7 gives plain "C7". An empty exchange name counts as none, so
// type H with B9 becomes "深B-B9".
TEST(ZkStockAccountModelTest, TheAccountKeyNamesTheBoardByExchangeNameThenByExchangeType) {
    struct Case {
        const char* what;
        std::optional<std::string> type, name, account;
        std::string key;
    };
    const Case cases[] = {
        {"exchange type 1 and no name", "1", std::nullopt, "A001", "沪A-A001"},
        {"the counter's name wins over the table", "1", "上海Ａ股", "A001", "上海Ａ股-A001"},
        {"an empty name falls back to the table", "H", "", "B9", "深B-B9"},
        {"a type outside the table", "Z", std::nullopt, "C7", "C7"},
        {"an empty model", std::nullopt, std::nullopt, std::nullopt, ""},
        {"a named board without an account number", "8", std::nullopt, std::nullopt, "创业板-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = ZkStockAccountModel::init();
        m->setExchangeType(c.type);
        m->setExchangeName(c.name);
        m->setStockAccount(c.account);
        EXPECT_EQ(m->accountKey(), c.key);
    }
}

TEST(ZkStockAccountModelTest, ExchangeNamesCoverTheSevenBoardsAndNothingElse) {
    const std::pair<const char*, const char*> names[] = {{"1", "沪A"},   {"2", "深A"}, {"D", "沪B"},
                                                         {"H", "深B"},   {"9", "三A"}, {"A", "三B"},
                                                         {"8", "创业板"}};
    for (const auto& [code, name] : names)
        EXPECT_EQ(ZkStockAccountModel::exchangeTypeToName(std::string(code)), name) << code;
    // Codes are case-sensitive: "D" is a board and "d" is not. An unknown code gives no value
    // rather than empty text.
    for (const char* other : {"", "0", "3", "d", "h", "a"})
        EXPECT_EQ(ZkStockAccountModel::exchangeTypeToName(std::string(other)), std::nullopt)
            << other;
    EXPECT_EQ(ZkStockAccountModel::exchangeTypeToName(std::nullopt), std::nullopt);
    auto empty = ZkStockAccountModel::init();
    EXPECT_EQ(empty->index(), 0);
    EXPECT_EQ(empty->enableAmout(), 0.0f);
    EXPECT_EQ(empty->stockAccount(), "");
    EXPECT_EQ(empty->exchangeName(), "");
}

TEST(ZkValidateCodeWidgetsTest, ACheckCodeHasFourDifferentDigitsAndOneSecondGivesOneCode) {
    zktest::ScopedManualClock clock;
    auto widgets = ZkValidateCodeWidgets::init();
    for (int second = 0; second < 50; ++second) {
        const std::string code = widgets->randomValidateCode();
        ASSERT_EQ(code.size(), 4u);
        // A set drops repeats, so it holds four items only when the four digits differ.
        EXPECT_EQ(std::set<char>(code.begin(), code.end()).size(), 4u) << code;
        for (char c : code) EXPECT_TRUE(c >= '0' && c <= '9') << code;
        // The clock has not moved since the first draw, so asking again cannot refresh the code;
        // that takes the one-second step below.
        EXPECT_EQ(widgets->randomValidateCode(), code) << "drawn within the same second";
        clock->advance(1);
    }
    auto label = ZkValidateCodeWidgets::getValidateCode_frame_fontSize("1234", {1, 2, 60, 20}, 18);
    EXPECT_EQ(label->text(), "1234");
    EXPECT_EQ(label->frame().width(), 60);
}

TEST(ZkTradeSubTitleWidgetsTest, TheBarShowsAnAccountOnlyWithItsTimeAndResetsToEmpty) {
    auto bar = ZkTradeSubTitleWidgets::initWithFrame({0, 0, 320, 30});
    EXPECT_EQ(bar->accountlabel()->text(), "");
    EXPECT_EQ(bar->accountlabel()->frame().x(), 40);
    EXPECT_EQ(bar->timelabel()->frame().x(), 155);
    EXPECT_EQ(bar->changedAccountBtn(), nullptr);
    bar->setLoginAccountInfo_lastLogin("1001", "2026-01-05 09:30");
    // An account without a time changes neither label, so the bar never pairs 2002 with the login
    // time of 1001.
    bar->setLoginAccountInfo_lastLogin("2002", std::nullopt);
    EXPECT_EQ(bar->accountlabel()->text(), "1001");
    EXPECT_EQ(bar->timelabel()->text(), "2026-01-05 09:30");
    bar->resetStatus();
    EXPECT_EQ(bar->accountlabel()->text(), "");
    EXPECT_EQ(bar->timelabel()->text(), "");
}

}  // namespace
