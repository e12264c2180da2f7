// The real client's pages while the market moves beneath them: frames taken one after another
// show what changes and what stays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/ClientRun.h"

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

}  // namespace
