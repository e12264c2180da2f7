// Trade logins in the real client against TLS servers as they are met: ones that send session
// tickets right after the handshake, and ones that speak TLS 1.2 only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/ClientRun.h"
#include "platform/base/Files.h"

namespace {

using namespace zktest;

class ClientTlsServersExecutableTest : public ClientRun {};

// The tickets come at about the time the trade connection first looks whether the server has
// spoken, before or after it; either way they are no server speaking first, and the login lands
// in the trade frame. Each login is made a few times: tickets taken for the server's bytes
// refused about every second trade connection.
TEST_F(ClientTlsServersExecutableTest, TradeLoginsSucceedWithSessionTicketsAndOverTls12) {
    struct Case {
        std::vector<std::string> simulator;
    };
    const Case cases[] = {
        {{"--tls-tickets", "0"}},
        {{"--tls-tickets", "1"}},
        {{"--tls-tickets", "2"}},
        {{"--tls-version", "1.2"}},
    };
    constexpr size_t kLogins = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.simulator));
        ASSERT_TRUE(startSimulator(c.simulator));
        for (size_t i = 0; i < kLogins; ++i) {
            SCOPED_TRACE(i);
            pf::files::remove(dir.path("data"));
            EXPECT_TRUE(passed(runScript(kStockTrade, kStockLogin + "expect 人民币余额:\n")));
        }
        // Each on a trade connection of its own, which the simulator counts as TLS.
        const std::vector<std::string> logins = requestLines(sim->child.err(), "103/200");
        EXPECT_EQ(logins.size(), kLogins);
        for (const std::string& line : logins) {
            EXPECT_NE(line.find("tls#"), std::string::npos) << line;
        }
    }
}

}  // namespace
