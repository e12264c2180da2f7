/*
 * Checks the hot key search against a small SQLite database, then the actions that a found row's
 * target text can run. The fixture writes the sample rows to a fresh file and points ZkSysConfig
 * at it, and queries return rows whose codes are compared as plain lists. Actions are observed
 * through a recording root controller, a recording message receiver or the alert on a window.
 * ZkSysConfig, ZkHotKeyActions and ZkMessageCenter hold static state, so it is reset around each
 * fixture test. A last group reads the database the build ships and checks it against the
 * simulator's code table.
 */
#include "config/ZkHotKey.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ConfigFixture.h"
#include "config/ZkSysConfig.h"
#include "config/ZkURLUtil.h"
#include "frame/ZkMessageCenter.h"
#include "platform/base/Files.h"
#include "platform/base/Text.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/ControlsDriver.h"
#include "platform/ui/testing/UiDriver.h"
#include "quote/ZkCodeInfo.h"
#include "sim/fixture/Market.h"
#include "support/HotKeyRootRecorder.h"
#include "support/MessageRecorder.h"
#include "support/ScopedManualClock.h"

namespace {

// A field without a value is stored as SQL NULL, which differs from an empty text.
struct Row {
    std::optional<std::string> code, name, target;
};

// Rows in insertion order, which is the order the database yields them in.
const std::vector<Row>& sampleRows() {
    // Built once, on first use, and returned by reference afterwards. The P codes go in from P29
    // down to P00, the reverse of sorted order, so a limited query shows whether rows were cut
    // before or after sorting.
    static const std::vector<Row> rows = [] {
        std::vector<Row> r = {
            {"600000", "浦发银行", std::nullopt},
            {"600036", "招商银行", std::nullopt},
            {"60abc60", "两头都有", std::nullopt},
            {"60xyz", "六零", std::nullopt},
            {"000001", "上证指数", "SHIndexQuote"},
            {"ABC", "大写", "home"},
            {"xabc", "中间", "help"},
            {"SZZS", "上证指数", "SHIndexQuote"},
            {"O'K", "引号", std::nullopt},
            {"50%OFF", "百分号", std::nullopt},
            {"A_B", "下划线", std::nullopt},
            {"AXB", "像下划线", std::nullopt},
            {"沪深300", "中文代码", std::nullopt},
        };
        // Thirty codes yielded largest first.
        for (int i = 29; i >= 0; --i)
            r.push_back({pf::text::format("P%02d", i), "排序", std::nullopt});
        return r;
    }();
    return rows;
}

std::vector<std::string> codesOf(const std::vector<std::shared_ptr<ZkHotKey>>& rows) {
    std::vector<std::string> codes;
    for (const auto& row : rows) codes.push_back(row->code.value_or("<none>"));
    return codes;
}

// Both ends are included and the codes ascend: pCodes(20, 29) gives the ten codes P20 to P29.
std::vector<std::string> pCodes(int from, int to) {
    std::vector<std::string> codes;
    for (int i = from; i <= to; ++i) codes.push_back(pf::text::format("P%02d", i));
    return codes;
}

using RootRecorder = zktest::HotKeyRootRecorder;

using Receiver = zktest::MessageRecorder;

// Each test gets its own copy of the sample database and static state that starts and ends clean.
// Tests that need another database switch the path themselves; the reset in TearDown undoes that.
class ZkHotKeyTest : public zktest::ConfigFixture {
protected:
    // The base class goes first because it provides the data directory that the path is built
    // from. The file is written before ZkSysConfig is pointed at it, so the first query finds a
    // complete table.
    void SetUp() override {
        ConfigFixture::SetUp();
        ZkSysConfig::resetForTesting();
        ZkMessageCenter::resetForTesting();
        databasePath = data.path("hotkey-test.sqlite");
        writeDatabase(databasePath, sampleRows());
        ZkSysConfig::setDatabasePathForTesting(databasePath);
    }
    // Empties the root actions as well, otherwise a recorder set by one test would still receive
    // the calls of the next. The base class goes last, mirroring SetUp.
    void TearDown() override {
        ZkHotKeyActions::setRootActions({});
        ZkSysConfig::resetForTesting();
        ZkMessageCenter::resetForTesting();
        ConfigFixture::TearDown();
    }

    // Columns past the code are found by position, so they carry names of their own here.
    static void writeDatabase(const std::string& path, const std::vector<Row>& rows) {
        // The ASSERT macros return from the function on failure, which is why this helper returns
        // void. Such a return leaves only the helper, not the test that called it.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "CREATE TABLE hotkey_table (hotkey_code TEXT, label TEXT, "
                               "action TEXT, extra TEXT)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_stmt* insert = nullptr;
        // The fourth column always gets 'x', a value that no returned row should carry.
        ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO hotkey_table VALUES (?1, ?2, ?3, 'x')", -1,
                                     &insert, nullptr),
                  SQLITE_OK);
        for (const auto& row : rows) {
            // Pointers to the three fields let one loop bind them; SQLite numbers parameters from
            // 1, hence i + 1 below.
            const std::optional<std::string>* fields[] = {&row.code, &row.name, &row.target};
            for (int i = 0; i < 3; ++i) {
                // NULL is bound explicitly because sqlite3_reset keeps earlier bindings. Without
                // it, a row lacking a target would inherit the target of the row before it.
                if (*fields[i])
                    sqlite3_bind_text(insert, i + 1, (*fields[i])->c_str(), -1, SQLITE_TRANSIENT);
                else
                    sqlite3_bind_null(insert, i + 1);
            }
            // An INSERT yields no rows, so a successful step reports SQLITE_DONE at once. The
            // reset then makes the statement ready for the next row.
            ASSERT_EQ(sqlite3_step(insert), SQLITE_DONE);
            sqlite3_reset(insert);
        }
        // The statement has to be finalized before the close, since sqlite3_close refuses a
        // connection that still has prepared statements.
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }

    // Folds the two ways of finding nothing into comparable lists: no database gives the single
    // text "<no database>", while a search without matches gives an empty list.
    static std::vector<std::string> query(const std::string& condition, int32_t limit = 10) {
        auto rows = ZkSysConfig::queryHotkeyWithCondition_limit(condition, limit);
        if (!rows) return {"<no database>"};
        return codesOf(*rows);
    }

    std::string databasePath;
};

// --- The query -----------------------------------------------------------------------------------

TEST_F(ZkHotKeyTest, CodesBeginningWithOrHoldingTheTextSortedByCode) {
    // The expected lists follow byte order, in which digits come before capitals and capitals
    // before small letters: 60abc60, ABC, xabc. Sorting therefore does not fold case, although
    // matching does.
    struct Case {
        const char* condition;
        std::vector<std::string> codes;
    } cases[] = {
        // Letters fold: the prefix ABC and the inner xabc, 60abc60.
        {"abc", {"60abc60", "ABC", "xabc"}},
        {"szzs", {"SZZS"}},
        // Matching only at the start never matches through the inner set.
        {"xab", {"xabc"}},
        {"000001", {"000001"}},
        {"nothing", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(query(c.condition), c.codes) << c.condition;
}

TEST_F(ZkHotKeyTest, ACodeInBothSetsCountsTwiceTowardsTheCutAndShowsOnce) {
    // Four codes begin with 60; 60abc60 also holds it later, so it takes two of the four places.
    EXPECT_EQ(query("60", 4), (std::vector<std::string>{"600000", "600036", "60abc60"}));
    // With 10 places nothing is cut: the five matches, 60abc60 counted twice, all fit, and 60xyz,
    // which fell outside the limit of 4, appears.
    EXPECT_EQ(query("60", 10), (std::vector<std::string>{"600000", "600036", "60abc60", "60xyz"}));
}

// Rows are cut first and sorted afterwards. With a limit of 10 the yield P29, P28 down to P20 is
// kept and then turned round into P20 to P29; sorting first would have given P00 to P09.
TEST_F(ZkHotKeyTest, TheCutTakesTheFirstRowsYieldedNotTheSmallestCodes) {
    // The thirty P codes are yielded largest first.
    EXPECT_EQ(query("P", 10), pCodes(20, 29));
    // The single place goes to P29, the first row yielded, and the small p matches it too.
    EXPECT_EQ(query("p", 1), pCodes(29, 29));
}

// Zero and negative limits both mean no limit, so all thirty P codes come back, sorted.
TEST_F(ZkHotKeyTest, ALimitBelowOneCutsNothing) {
    EXPECT_EQ(query("P", 0), pCodes(0, 29));
    EXPECT_EQ(query("P", -5), pCodes(0, 29));
}

// Were a quote able to end the SQL literal, x' OR '1'='1 would yield the whole table and the UNION
// text an extra row. Empty results show that the whole condition is compared with the codes as
// text.
TEST_F(ZkHotKeyTest, QuotesInTheTextAreMatchedAsTextAndRunNothing) {
    struct Case {
        const char* condition;
        std::vector<std::string> codes;
    } cases[] = {
        {"O'K", {"O'K"}},
        {"'", {"O'K"}},
        {"o'", {"O'K"}},
        {"\"", {}},
        {"x' OR '1'='1", {}},
        {"'; DROP TABLE hotkey_table; --", {}},
        {"') UNION SELECT 1,2,3,4 --", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(query(c.condition), c.codes) << c.condition;
    // The table is still there.
    EXPECT_EQ(query("SZZS"), std::vector<std::string>{"SZZS"});
}

// The condition becomes part of a LIKE pattern without escaping, and callers get the wildcard
// meaning. A_B finds AXB too, because the underscore stands for any one character, and AXB sorts
// first since X precedes the underscore in byte order. 0%F matches inside 50%OFF, from the 0 to an
// F.
TEST_F(ZkHotKeyTest, PercentAndUnderscoreActAsPatternWildcards) {
    struct Case {
        const char* condition;
        std::vector<std::string> codes;
    } cases[] = {
        {"A_B", {"AXB", "A_B"}},
        {"50%", {"50%OFF"}},
        {"0%F", {"50%OFF"}},
        // Every code matches both sets: the first ten yielded come twice, five remain.
        {"%", {"000001", "50%OFF", "600000", "600036", "60abc60"}},
    };
    for (const auto& c : cases) EXPECT_EQ(query(c.condition), c.codes) << c.condition;
    // Every sample code has at least one character, so the underscore matches them all. The size
    // equals the 43 sample rows, so a code that matches both ways is still returned once.
    EXPECT_EQ(ZkSysConfig::queryHotkeyWithCondition_limit("_", 0)->size(), sampleRows().size());
}

// As a wildcard, a run of percent signs would match every code, so the empty result comes from the
// length of the text and not from a lack of matches. The last query shows that the search still
// works afterwards.
TEST_F(ZkHotKeyTest, AnOverlongTextFindsNothing) {
    EXPECT_EQ(query(std::string(2000, '%')), std::vector<std::string>{});
    EXPECT_EQ(query(std::string(2000, 'P')), std::vector<std::string>{});
    EXPECT_EQ(query("SZZS"), std::vector<std::string>{"SZZS"});
}

// Matches may start at the first character, in the middle or at the digits at the end. Only the
// code column is searched, so 浦发, which occurs just in a name, finds nothing.
TEST_F(ZkHotKeyTest, ChineseTextMatchesLiterally) {
    struct Case {
        const char* condition;
        std::vector<std::string> codes;
    } cases[] = {
        {"沪深", {"沪深300"}}, {"深3", {"沪深300"}},
        {"300", {"沪深300"}},  {"浦发", {}},  // a name, not a code
        {"沪沪", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(query(c.condition), c.codes) << c.condition;
}

// A NULL column arrives as an absent value, not as an empty text, and running an absent target
// reports false.
TEST_F(ZkHotKeyTest, RowsCarryTheFirstThreeColumnsAndNoneForAnEmptyOne) {
    auto rows = ZkSysConfig::queryHotkeyWithCondition_limit("000001", 10);
    ASSERT_TRUE(rows && rows->size() == 1);
    EXPECT_EQ((*rows)[0]->name, std::optional<std::string>("上证指数"));
    EXPECT_EQ((*rows)[0]->target, std::optional<std::string>("SHIndexQuote"));

    rows = ZkSysConfig::queryHotkeyWithCondition_limit("600000", 10);
    ASSERT_TRUE(rows && rows->size() == 1);
    EXPECT_EQ((*rows)[0]->target, std::nullopt);
    EXPECT_FALSE(ZkSysConfig::runHotKeyTarget((*rows)[0]->target));
}

// An absent result means that the file could not be opened, while an engaged but empty one means
// that it opened and gave no rows. Callers have to test the optional before they look at the list.
TEST_F(ZkHotKeyTest, AMissingDatabaseGivesNoneAndABrokenOneGivesNoRows) {
    ZkSysConfig::setDatabasePathForTesting(data.path("missing.sqlite"));
    EXPECT_EQ(ZkSysConfig::queryHotkeyWithCondition_limit("60", 10), std::nullopt);
    // sqlite3_open would have created the missing file, so its absence after the query shows that
    // the search opens without creating.
    EXPECT_FALSE(pf::files::exists(data.path("missing.sqlite"))) << "opened read-only";

    // SQLite reads the header only when a statement needs it, so opening four bytes of junk
    // succeeds and the failure comes later, in the query. That is why this case differs from the
    // missing file.
    ASSERT_TRUE(pf::files::writeAtomically(data.path("junk.sqlite"), std::string_view("junk")));
    ZkSysConfig::setDatabasePathForTesting(data.path("junk.sqlite"));
    auto rows = ZkSysConfig::queryHotkeyWithCondition_limit("60", 10);
    ASSERT_TRUE(rows);
    EXPECT_TRUE(rows->empty());

    // A valid database that lacks hotkey_table ends the same way as the junk file, with a list
    // that is present but empty.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(data.path("empty.sqlite").c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE other (a TEXT)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ZkSysConfig::setDatabasePathForTesting(data.path("empty.sqlite"));
    rows = ZkSysConfig::queryHotkeyWithCondition_limit("60", 10);
    ASSERT_TRUE(rows);
    EXPECT_TRUE(rows->empty());
}

TEST_F(ZkHotKeyTest, TheShippedDatabaseIsFoundAmongTheResources) {
    // Dropping the path override sends the lookup to the bundle, which does not hold the file yet.
    ZkSysConfig::setDatabasePathForTesting(std::nullopt);
    EXPECT_EQ(query("60"), std::vector<std::string>{"<no database>"});
    // Copies the sample database into the bundle under the shipped name. The next query finds it
    // without a reset, so the earlier failed lookup is not remembered.
    auto shipped = pf::files::readAll(databasePath);
    ASSERT_TRUE(shipped);
    ASSERT_TRUE(pf::files::writeAtomically(bundle.path(ZkHotKeyDatabase::kFileName), *shipped));
    EXPECT_EQ(query("SZ"), std::vector<std::string>{"SZZS"});
}

// Opening reports whether a handle is available and closing reports whether there was one to
// close. A second open reuses the handle, so two opens need just one close, and the second close
// returns false.
TEST_F(ZkHotKeyTest, TheHandleOpensOnceAndClosesOnce) {
    EXPECT_FALSE(ZkSysConfig::closeDatabase());
    EXPECT_TRUE(ZkSysConfig::openDatabase());
    EXPECT_TRUE(ZkSysConfig::openDatabase());
    EXPECT_TRUE(ZkSysConfig::closeDatabase());
    EXPECT_FALSE(ZkSysConfig::closeDatabase());
    // A later query opens it again.
    EXPECT_EQ(query("SZZS"), std::vector<std::string>{"SZZS"});
}

// --- The actions ---------------------------------------------------------------------------------

TEST_F(ZkHotKeyTest, RootControllerStepsOfTheActions) {
    // The recorder writes each call as one line of text made of the call's name and its arguments,
    // so a whole step is compared at once. The stock lists share one page and differ only in the
    // market type they pass.
    auto root = std::make_shared<RootRecorder>();
    ZkHotKeyActions::setRootActions(root);
    struct Case {
        void (*action)();
        std::string call;
    } cases[] = {
        {&ZkSysConfig::home, "home"},
        {&ZkSysConfig::help, "pop helppage 200 100 600 580"},
        {&ZkSysConfig::HSAStocks, R"(market rankingpage {"sortmartkettype": "60"} 2)"},
        {&ZkSysConfig::SHAStocks, R"(market rankingpage {"sortmartkettype": "61"} 2)"},
        {&ZkSysConfig::SHBStocks, R"(market rankingpage {"sortmartkettype": "62"} 2)"},
        {&ZkSysConfig::SZAStocks, R"(market rankingpage {"sortmartkettype": "63"} 2)"},
        {&ZkSysConfig::SZBStocks, R"(market rankingpage {"sortmartkettype": "64"} 2)"},
        {&ZkSysConfig::SHZQStocks, R"(market rankingpage {"sortmartkettype": "65"} 2)"},
        {&ZkSysConfig::SZZQStocks, R"(market rankingpage {"sortmartkettype": "66"} 2)"},
        {&ZkSysConfig::QYBStocks, R"(market rankingpage {"sortmartkettype": "31"} 2)"},
        {&ZkSysConfig::ZZIndexList, "market marketZHZpage {} 11"},
        {&ZkSysConfig::SZIndexList, "market marketSHZpage {} 12"},
    };
    for (const auto& c : cases) {
        // Cleared before each action, so equality with a one-element list proves that the action
        // made exactly one call.
        root->calls.clear();
        c.action();
        EXPECT_EQ(root->calls, std::vector<std::string>{c.call});
    }
}

// SetUp installs no root actions, so the steps have nowhere to go and must not crash.
// runHotKeyTarget still returns true for "home": its result says that the target is known, not
// that a page was opened.
TEST_F(ZkHotKeyTest, WithoutARootControllerThoseStepsDoNothing) {
    ZkSysConfig::home();
    ZkSysConfig::help();
    ZkSysConfig::HSAStocks();
    EXPECT_TRUE(ZkSysConfig::runHotKeyTarget("home"));
}

// SZIndexQuote runs first and SHIndexQuote second, yet 1A0001 from the second call heads the list,
// so the latest index goes in front. Each action also sends message 2019, which gives two in all.
TEST_F(ZkHotKeyTest, IndexActionsPutTheIndexFirstAndShowTheBrowsedList) {
    auto receiver = std::make_shared<Receiver>();
    ZkMessageCenter::setDefaultReceiver(receiver);
    ZkSysConfig::loadLastBrowseStocks();
    ZkSysConfig::SZIndexQuote();
    ZkSysConfig::SHIndexQuote();
    auto list = ZkSysConfig::lastBrowseStocks();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(ZkSysConfig::keyOfCodeInfo(*list[0]), "4352-1A0001");
    EXPECT_EQ(ZkSysConfig::keyOfCodeInfo(*list[1]), "4608-2A01");
    EXPECT_EQ(receiver->numbers, (std::vector<uint32_t>{2019, 2019}));
}

// Target lookup is exact. A capital letter, a trailing space or a colon makes "home" unknown, and
// the other names listed have no entry in the action table. The recorder confirms that a rejected
// target has no side effect.
TEST_F(ZkHotKeyTest, TargetsOutsideTheTableRunNothing) {
    auto root = std::make_shared<RootRecorder>();
    ZkHotKeyActions::setRootActions(root);
    for (const char* target : {"", "Home", "sharedManager", "freeInstance", "resetMyStock", "home ",
                               "home:", "saveMyStock"})
        EXPECT_FALSE(ZkSysConfig::runHotKeyTarget(std::string(target))) << target;
    EXPECT_FALSE(ZkSysConfig::runHotKeyTarget(std::nullopt));
    EXPECT_TRUE(root->calls.empty());
}

TEST_F(ZkHotKeyTest, TestActionsShowTheirAlerts) {
    // Time moves only when the driver advances it, so the alert's appearance and dismissal do not
    // depend on real time.
    zktest::ScopedManualClock clock;
    auto window = pf::Window::create();
    window->makeKeyAndVisible();
    pf::UiDriver driver{*window};
    struct Case {
        const char* target;
        const char* message;
    } cases[] = {{"test", "这个一个测试"}, {"otherTet", "这个另一个测试"}};
    // The driver runs until idle twice: once to let the alert appear before it is read, and once
    // after the button press so that it is gone before the next case looks for its own.
    for (const auto& c : cases) {
        EXPECT_TRUE(ZkSysConfig::runHotKeyTarget(std::string(c.target)));
        driver.runUntilIdle();
        EXPECT_EQ(pf::alertTitle(driver), "提示");
        EXPECT_EQ(pf::alertMessage(driver), c.message);
        EXPECT_EQ(pf::alertButtons(driver), std::vector<std::string>{"确认"});
        pf::pressAlertButton(driver, 0);
        driver.runUntilIdle();
    }
    // Alerts and the shared application outlive the window of this test, so both are cleared for
    // the tests that follow.
    pf::AlertView::discardAllForTesting();
    pf::Application::shared().resetForTesting();
}

// Reads the tab-separated source from which the rows come instead of a built database. The third
// field is the target; an empty one is accepted here, but a named one must have an action.
TEST_F(ZkHotKeyTest, EveryTargetTheShippedRowsNameHasAnAction) {
    const char* source = std::getenv("ZK_SOURCE_DIR");
    ASSERT_TRUE(source) << "ZK_SOURCE_DIR names the source tree (set by CTest)";
    auto text = pf::files::readText(std::string(source) + "/resources/hotkeys.tsv");
    ASSERT_TRUE(text);
    for (const auto& line : pf::text::split(*text, "\n")) {
        if (line.empty() || line[0] == '#') continue;
        auto fields = pf::text::split(line, "\t");
        ASSERT_GE(fields.size(), 3u) << line;
        if (!fields[2].empty()) {
            EXPECT_NE(ZkHotKeyActions::actionOfTarget(fields[2]), nullptr) << line;
        }
    }
}

// Every row of the database the build ships, read as the search reads it, is a command that
// opens something, and the rows that open a security carry its name in the simulator's code
// table; no row's code is a security's code under another name.
TEST(ZkShippedHotKeys, EveryRowOpensSomethingAndNamesSecuritiesAsTheCodeTableDoes) {
    // Without the fixture there is no temporary bundle or sample database here, so the static
    // configuration is reset by hand before and after.
    pf::files::setBundleDir("");
    ZkSysConfig::resetForTesting();
    const std::string path = ZkURLUtil::appPathWithFileName(ZkHotKeyDatabase::kFileName);
    ASSERT_TRUE(pf::files::exists(path)) << path;
    ZkSysConfig::setDatabasePathForTesting(path);
    // A limit of 0 cuts nothing, so the check covers every row and not just a first page.
    auto rows = ZkSysConfig::queryHotkeyWithCondition_limit("", 0);
    ASSERT_TRUE(rows);
    EXPECT_FALSE(rows->empty());

    sim::Market market(1);
    const auto master = market.securities();
    for (const auto& row : *rows) {
        const std::string code = row->code.value_or("<none>");
        SCOPED_TRACE(code);
        ASSERT_TRUE(row->name && !row->name->empty());
        ASSERT_TRUE(row->target) << "a row without a target opens nothing";
        // An unknown target gives null, and the assertion after it protects the reads of action
        // that follow. The kind check works as an implication: only market page actions are held
        // to rankingpage, so a row naming ZZIndexList would fail because that one opens
        // marketZHZpage.
        const ZkHotKeyAction* action = ZkHotKeyActions::actionOfTarget(*row->target);
        ASSERT_TRUE(action) << *row->target << " runs nothing";
        // Only the actions whose pages the component registry ships.
        EXPECT_TRUE(action->kind != ZkHotKeyActionKind::MarketPage ||
                    std::string_view(action->component) == "rankingpage")
            << *row->target;
        // Targets such as "test", which only show an alert, may exist in the action table but not
        // in a shipped row.
        EXPECT_NE(action->kind, ZkHotKeyActionKind::Alert) << *row->target;
        // A code unknown to the table passes. One that equals a security's code must carry the
        // same name, or typing it would show a misleading entry.
        for (const auto& security : master) {
            EXPECT_FALSE(security.code == code && security.name != *row->name)
                << "the code table names " << code << " " << security.name;
        }
        // Empty for actions that open no security. The pair holds the code first and the market
        // second, while find takes them the other way round.
        if (auto opened = ZkHotKeyActions::securityOfTarget(row->target)) {
            auto found = market.find(static_cast<int16_t>(opened->second), opened->first);
            ASSERT_TRUE(found) << opened->first << " is not in the code table";
            EXPECT_EQ(found->name, *row->name);
        }
    }
    ZkSysConfig::resetForTesting();
}

// --- Text helpers --------------------------------------------------------------------------------

TEST(ZkProjectText, TrimAndSafeString) {
    EXPECT_EQ(ZkProject::trim(" \t\r\n \n"), "");
    EXPECT_EQ(ZkProject::trim("\n 600000 \t"), "600000");
    EXPECT_EQ(ZkProject::trim("a b"), "a b");
    EXPECT_EQ(ZkProject::arraySafeString(std::nullopt), "");
    EXPECT_EQ(ZkProject::arraySafeString(std::string()), "");
    EXPECT_EQ(ZkProject::arraySafeString(std::string(" ")), " ");
    EXPECT_EQ(ZkProject::arraySafeString(std::string("回购")), "回购");
}

}  // namespace
