// zk-hotkeys as the build runs it: the rows file becomes the hot-key table, and a row that would
// be shown and then open nothing stops the build with its line named.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

// Runs the built zk-hotkeys on rows written by each test and reads the resulting SQLite table back
// to compare it. run() writes the rows file and starts the tool, err() gives what the tool said
// and rows() gives what the table holds. The folder lasts for one test, so a second run() within a
// test meets the table of the first, which the refusal test relies on.
class ZkHotKeysProgram : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp_.ok());
        program_ = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "zk-hotkeys";
        ASSERT_TRUE(std::filesystem::exists(program_)) << program_;
    }
    int run(const std::string& rows) {
        // The stream is a temporary: it is closed at the end of this statement, so the rows are on
        // disk before the tool starts.
        std::ofstream(path("rows.tsv"), std::ios::binary) << rows;
        std::string command = program_.string() + " " + path("rows.tsv") + " " +
                              path("hotkey.sqlite") + " 2>" + path("err");
        int raw = std::system(command.c_str());
        // The tool's own status on a normal exit, otherwise -1, so a crash does not pass for the
        // refusal status 1.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::string err() {
        std::ifstream in(path("err"), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string path(const std::string& name) { return temp_.path(name); }
    // The table's rows as "code|name|target", in table order.
    std::vector<std::string> rows() {
        std::vector<std::string> out;
        sqlite3* db = nullptr;
        // Opened read-only, a missing database is an error and is not created by looking at it;
        // the result is then an empty list.
        if (sqlite3_open_v2(path("hotkey.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT * FROM hotkey_table", -1, &statement, nullptr) ==
                SQLITE_OK) {
                while (sqlite3_step(statement) == SQLITE_ROW) {
                    std::string row;
                    for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                        auto text = sqlite3_column_text(statement, i);
                        // A NULL column reads as "<null>", which keeps it apart from an empty
                        // text.
                        row += (i ? "|" : "") +
                               std::string(text ? reinterpret_cast<const char*>(text) : "<null>");
                    }
                    out.push_back(row);
                }
            }
            // The statement has to go before the connection, as sqlite3_close refuses while one is
            // open. After a failed prepare it is null, which finalize accepts.
            sqlite3_finalize(statement);
        }
        sqlite3_close(db);
        return out;
    }

    zktest::TempDir temp_;
    std::filesystem::path program_;
};

TEST_F(ZkHotKeysProgram, EveryRowBecomesACommandOfTheTable) {
    // The comment and the blank line must give no row, and the "\r" before the second newline must
    // not end up in the target.
    ASSERT_EQ(run("# comment\n\n01\t上证指数\tSHIndexQuote\r\nHOME\t首页\thome\n"), 0) << err();
    EXPECT_EQ(rows(), (std::vector<std::string>{"01|上证指数|SHIndexQuote", "HOME|首页|home"}));
}

TEST_F(ZkHotKeysProgram, ARowThatWouldOpenNothingOrDoesNotReadIsRefusedAndNothingWritten) {
    ASSERT_EQ(run("01\t上证指数\tSHIndexQuote\n"), 0) << err();
    struct Case {
        const char* rows;
        const char* said;
    };
    // The number after "rows.tsv:" counts lines from 1. In the first and last case a good row
    // stands before the bad one, so one bad row has to stop the whole file.
    const Case cases[] = {
        {"01\t上证指数\tSHIndexQuote\n600036\t招商银行\t\n",
         "rows.tsv:2: \"600036\" has no target: chosen, it would open nothing"},
        {"600036\t招商银行\t\tSH\tZSYH\n", "rows.tsv:1: expected 3 tab-separated fields"},
        {"60 0\t名称\thome\n", "rows.tsv:1: the code is empty or holds blanks"},
        {"60\t\thome\n", "rows.tsv:1: the name of \"60\" is empty"},
        {"60\t排名\topen page\n", "rows.tsv:1: the target \"open page\" is not an operation name"},
        {"60\t排名\thome\n60\t又一个\thelp\n", "rows.tsv:2: the code \"60\" is listed twice"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        EXPECT_EQ(run(c.rows), 1);
        EXPECT_NE(err().find(c.said), std::string::npos) << err();
        // The table built before stays as it was.
        EXPECT_EQ(rows(), std::vector<std::string>{"01|上证指数|SHIndexQuote"});
    }
}

}  // namespace
