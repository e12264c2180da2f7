// The repairs of the real client's connection when its server falls silent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/ClientRun.h"
#include "platform/base/Files.h"

namespace {

using namespace zktest;

class ClientLivenessExecutableTest : public ClientRun {};

// The server falls silent in the middle of the home page's answer, leaves a keep-alive unanswered
// or closes the connection instead of answering, once: within the answer time-out (3 s here) the
// client drops the connection, repairs it without the panel, and the home page asks again on the
// new connection and fills. Keep-alives that are answered (one a few seconds here) leave the one
// connection alone.
TEST_F(ClientLivenessExecutableTest, AServerThatFallsSilentIsRepairedAndTheHomePageFillsAgain) {
    struct Case {
        const char* fault;  // nullptr: none
        size_t connections;
    };
    const Case cases[] = {
        {"long-header@109/5000#1", 2},
        {"drop@0/33#1", 2},
        {"close@109/5000#1", 2},
        {nullptr, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault ? c.fault : "no fault");
        sim.reset();
        pf::files::remove(dir.path("data"));
        ASSERT_TRUE(startSimulator(c.fault ? std::vector<std::string>{"--fault", c.fault}
                                           : std::vector<std::string>{}));
        EXPECT_TRUE(passed(runScript({"network_timeout=3", "network_keepalive=1"},
                                     "patience 30\nexpect 行情\nexpect 上证指数\nwait 15\n"
                                     "expect 上证指数\nexpect-none 网络连接已断开,请重新连接\n")));
        const std::string log = sim->child.err();
        EXPECT_EQ(connectionsOpened(log), c.connections) << log;
        EXPECT_EQ(connectionsAsking(log, " 109/5000 ").size(), c.connections) << log;
    }
}

}  // namespace
