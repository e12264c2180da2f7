// The real client's pages while the market moves beneath them: frames taken one after another
// show what changes and what stays.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/ClientRun.h"
#include "quotelist/ZkQuoteListPage.h"

namespace {

using namespace zktest;

class ClientPushesExecutableTest : public ClientRun {};

// The settings pop-up open over the home page while the advert strip beneath it (at 290, 181 on
// the screen, 724 x 81) turns to its next picture every five seconds, sliding or fading: the
// pop-up, from (200, 120), shows the same in every frame, through the turns, while the strip
// beside it goes on turning.
TEST_F(ClientPushesExecutableTest, APopUpOverTheHomePageStaysWholeWhileTheAdvertBeneathItTurns) {
    ASSERT_TRUE(startSimulator());
    std::vector<std::string> shots;
    // The strip's first turn shows its first picture again; the frames, as close together as
    // the client takes them, take in the turns to the next pictures from ten seconds in, a few
    // of them during a turn's 0.75 seconds.
    std::string script = "expect 行情\ntap-id settings\nexpect 重置程序中的数据\nwait 7\n";
    for (int i = 0; i < 60; ++i) {
        shots.push_back(dir.path("frame" + std::to_string(i) + ".png"));
        script += "screenshot " + shots.back() + "\nwait 0.05\n";
    }
    ASSERT_TRUE(passed(runScript({}, script)));
    const pf::Rect popUp{204, 124, 592, 572};
    const pf::Rect stripBeside{804, 184, 206, 74};
    std::vector<size_t> looks;  // the frames with a strip unlike any before
    for (size_t i = 0; i < shots.size(); ++i) {
        SCOPED_TRACE(shots[i]);
        EXPECT_EQ(differingPoints(shots[0], shots[i], popUp), 0);
        bool seen = false;
        for (size_t look : looks)
            seen = seen || differingPoints(shots[look], shots[i], stripBeside) == 0;
        if (!seen) looks.push_back(i);
    }
    // The strip's first picture, its next, and at least one frame during a turn between.
    EXPECT_GE(looks.size(), 3u);
}

// The ranking beside the quote page, against the simulator with its own pushes every three
// seconds: its rows change between two frames long before its refresh timer asks again.
TEST_F(ClientPushesExecutableTest, TheRankingsRowsMoveWithTheSimulatorsPushesBetweenItsRefreshes) {
    ASSERT_TRUE(startSimulator());
    const std::string before = dir.path("before.png");
    const std::string after = dir.path("after.png");
    const std::string script =
        "patience 30\nexpect 行情\nwait 4\ntap 行情\nwait 1\ntap 排名\nexpect 沪深A股-涨幅\nwait "
        "3\n"
        "screenshot " +
        before + "\nwait 7\nscreenshot " + after + "\n";
    ASSERT_TRUE(passed(runScript({"refresh_time=600"}, script)));
    // The rows below the ranking's header, on the left.
    const int changed = differingPoints(before, after, {0, 120, 276, 590});
    EXPECT_GT(changed, 0) << before << " " << after;
}

// The texts of the value labels of each row's cells in a dump, by the row's y in its table.
struct DumpedRows {
    std::map<int, std::vector<std::string>> left, right;
    // The right header's column of a title.
    std::map<std::string, size_t> rightColumn;
};

DumpedRows rowsOfDump(const std::string& out) {
    static const std::regex cell(R"re(Zk(Left|Right)StockTableCell frame=\(0, (\d+),)re");
    static const std::regex value(R"re(ZkValueLabel frame=\([^)]*\) texts=\["([^"]*)"\])re");
    static const std::regex title(
        R"re(ZkTableHeaderTitleView (?:tag=(\d+) )?frame=\([^)]*\) texts=\["([^"]*)"\])re");
    DumpedRows rows;
    std::vector<std::string>* into = nullptr;
    bool rightHeader = false;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (line.find("ZkStockTableRightHeaderView") != std::string::npos) rightHeader = true;
        if (line.find("ZkStockTableLeftHeaderView") != std::string::npos) rightHeader = false;
        if (std::regex_search(line, m, cell)) {
            auto& side = m[1] == "Left" ? rows.left : rows.right;
            into = &side[std::stoi(m[2])];
        } else if (std::regex_search(line, m, value) && into) {
            into->push_back(m[1]);
        } else if (rightHeader && std::regex_search(line, m, title)) {
            rows.rightColumn.emplace(m[2], m[1].matched ? std::stoul(m[1]) : 0);
        }
    }
    return rows;
}

// The ranking widened over the whole screen by its handle while the simulator pushes every three
// seconds and no refresh comes: the columns that were out of view while the rows were pushed,
// scrolled to afterwards, agree in every row with the latest price beside them (the change is the
// price less the previous close).
TEST_F(ClientPushesExecutableTest, ColumnsScrolledToAfterPushesAgreeWithTheLatestPrice) {
    ASSERT_TRUE(startSimulator());
    const std::string script =
        "patience 30\nexpect 行情\nwait 4\ntap 行情\nwait 1\ntap 排名\nexpect 沪深A股-涨幅\n"
        "settle\nwait 1\ndrag 280 400 1000 400\nsettle\nwait 9\ndrag 900 400 200 400\ndump\n";
    const Ran ran = runScript({"refresh_time=600"}, script);
    ASSERT_TRUE(passed(ran));
    // Over the whole width, not beside the quote page.
    ASSERT_TRUE(holds(ran.out, "ZkRankingPage frame=(0, 0, 1024, "));
    const DumpedRows rows = rowsOfDump(ran.out);
    ASSERT_TRUE(rows.rightColumn.count("昨收") && rows.rightColumn.count("涨跌")) << ran.out;
    const size_t close = rows.rightColumn.at("昨收"), change = rows.rightColumn.at("涨跌");
    int checked = 0;
    for (const auto& [y, left] : rows.left) {
        SCOPED_TRACE(y);
        auto right = rows.right.find(y);
        ASSERT_NE(right, rows.right.end());
        ASSERT_GE(left.size(), 3u);  // name, code, latest price, change in per cent
        ASSERT_GT(right->second.size(), std::max(close, change));
        const auto price = ZkQuoteListPage::figureOfText(left[2]);
        const auto before = ZkQuoteListPage::figureOfText(right->second[close]);
        const auto moved = ZkQuoteListPage::figureOfText(right->second[change]);
        if (!price || !before || !moved) continue;
        EXPECT_NEAR(*price - *before, *moved, 0.0051)
            << left[0] << ": " << left[2] << " " << right->second[close] << " "
            << right->second[change];
        ++checked;
    }
    EXPECT_GE(checked, 10);
}

}  // namespace
