// The real client against a simulator whose answers go wrong (lost, late, spoiled, far too long,
// or closed instead of answered): the pages say what became of them, and the client neither
// storms the server nor stops answering the user. Each long run is a suite of its own, which
// CTest runs beside the rest.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "e2e/ClientRun.h"
#include "platform/base/Files.h"

namespace {

using namespace zktest;
using Clock = std::chrono::steady_clock;

// The ranking's field answers lost or spoiled by the server, in the real client for half a
// minute: the page says what became of them, and the client neither hammers the server with
// connections nor shows an empty page without a word. Each fault gets a simulator of its own.
class RankingFaultRun : public ClientRun {
protected:
    struct Case {
        const char* fault;
        const char* then;    // script steps that show what became of the answers
        size_t connections;  // at most
    };
    void expectSaidWithoutAReconnectStorm(const std::vector<Case>& cases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.fault);
            sim.reset();
            pf::files::remove(dir.path("data"));
            ASSERT_TRUE(startSimulator({"--fault", c.fault}));
            EXPECT_TRUE(passed(runScript(
                {},
                // A loaded machine may take longer over the repairs: the steps wait up to 30 s.
                std::string(
                    "patience 30\nexpect 行情\nwait 4\ntap 行情\nwait 1\ntap 排名\nwait 3\n") +
                    c.then)));
            const size_t opened = connectionsOpened(sim->child.err());
            EXPECT_GE(opened, 1u);
            EXPECT_LE(opened, c.connections);
        }
    }
};

class ClientSpoiledRankingExecutableTest : public RankingFaultRun {};

TEST_F(ClientSpoiledRankingExecutableTest,
       ARankingWhoseAnswersAreSpoiledOrClosedSaysSoWithRepairsThatWait) {
    expectSaidWithoutAReconnectStorm({
        // Every repaired connection is spoiled again: repairs wait longer each time, then the
        // panel leaves the next one to the user.
        {"bad-check@109/5000", "expect 连接超时\nwait 25\nexpect 网络连接已断开,请重新连接\n", 8},
        // Closed instead of answered: the lost answers' time-out, and repairs that wait.
        {"close@109/5000", "wait 13\nexpect 无法连接到服务器，请检查网络是否畅通\n", 8},
    });
}

class ClientLostRankingExecutableTest : public RankingFaultRun {};

// Lost or too late on a connection that stays up: the page says the answer timed out, not that
// the server cannot be reached, and asks again on the one connection.
TEST_F(ClientLostRankingExecutableTest, ARankingWhoseAnswersAreLostOrLateSaysSoOnTheOneConnection) {
    expectSaidWithoutAReconnectStorm({
        {"drop@109/5000",
         "wait 13\nexpect 连接超时\nexpect-none 无法连接到服务器，请检查网络是否畅通\nwait 15\n",
         1},
        {"delay:20@109/5000",
         "wait 13\nexpect 连接超时\nexpect-none 无法连接到服务器，请检查网络是否畅通\nwait 15\n",
         1},
    });
}

class ClientListFaultExecutableTest : public ClientRun {};

// The answers of a list go bad for a while and then come good again, in the real client: the
// list says what became of them while they are bad, and fills again by itself once they are good,
// without a touch.
TEST_F(ClientListFaultExecutableTest, AListWhoseAnswersGoBadForAWhileSaysWhyAndFillsAgainByItself) {
    struct Case {
        const char* fault;
        const char* menu;  // the market menu's list
        const char* text;  // what the list says while its answers are bad
        const char* row;   // a row it shows once they are good (not in the index ticker)
    };
    const Case cases[] = {
        {"short-body@109/5003#2", "排名", "服务器应答数据有误", nullptr},
        {"spoil-body@109/5003#2", "排名", "服务器应答数据有误", nullptr},
        {"drop@109/5003#1", "排名", "连接超时", nullptr},
        {"short-body@109/513#2", "大盘", "服务器应答数据有误", "恒生指数"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        sim.reset();
        pf::files::remove(dir.path("data"));
        ASSERT_TRUE(startSimulator({"--fault", c.fault}));
        std::string script =
            std::string("patience 30\nexpect 行情\nwait 4\ntap 行情\nwait 1\ntap ") + c.menu +
            "\nexpect " + c.text + "\nexpect-none " + c.text + "\n";
        if (c.row) script += std::string("expect ") + c.row + "\n";
        EXPECT_TRUE(passed(runScript({}, script)));
    }
}

class ClientFaultExecutableTest : public ClientRun {};

// The home page's news marquee, which asks for five titles, answered by a list of a hundred and
// fifty thousand (compressed to fit its frame, the first title over and over) and by a small body
// that inflates to 64 MiB: the client takes neither whole, and goes on answering the user's taps.
TEST_F(ClientFaultExecutableTest, AMarqueeAnswerFarLongerThanAskedLeavesTheClientAnswering) {
    for (const char* fault : {"long-list:150000@100/20526", "inflate-bomb@100/20526"}) {
        SCOPED_TRACE(fault);
        sim.reset();
        pf::files::remove(dir.path("data"));
        ASSERT_TRUE(startSimulator({"--fault", fault}));
        EXPECT_TRUE(passed(runScript(
            {}, "patience 30\nexpect 行情\nwait 4\ntap 行情\nwait 1\ntap 排名\nwait 2\n")));
        // The simulator logs the answer once it has built and sent it, which on a loaded
        // machine may come after the client's run.
        const std::string applied =
            std::string("(fault: ") +
            (std::string(fault).rfind("inflate", 0) == 0 ? "inflate-bomb" : "long-list") + ")";
        auto logged = [&] {
            const std::string log = sim->child.err();
            return log.find("100/20526") != std::string::npos &&
                   log.find(applied) != std::string::npos;
        };
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (!logged() && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_TRUE(logged()) << sim->child.err();
    }
}

// The message centre's list answered by the server closing the connection: the page is told at
// once, long before its 30-second time-out, and a new connection follows.
TEST_F(ClientFaultExecutableTest, AConnectionClosedInsteadOfAnsweredTellsTheWaitingPageAtOnce) {
    ASSERT_TRUE(startSimulator({"--fault", "close@101/52808#1"}));
    EXPECT_TRUE(passed(runScript({"network_timeout=30"},
                                 "patience 30\nexpect 行情\nwait 3\npatience 8\ntap-id notices\n"
                                 "expect 消息中心\nexpect 无法连接到服务器，请检查网络是否畅通\n"
                                 "wait 5\n")));
    const std::string log = sim->child.err();
    EXPECT_TRUE(holds(log, "closed by a fault"));
    EXPECT_EQ(connectionsOpened(log), 2u) << log;
}

}  // namespace
