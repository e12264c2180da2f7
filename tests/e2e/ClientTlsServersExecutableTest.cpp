// Trade logins in the real client against TLS servers as they are met: ones that send session
// tickets right after the handshake, ones that speak TLS 1.2 only, and ones that demand a client
// certificate the client does not have.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/ClientRun.h"
#include "platform/base/Files.h"
#include "sim/server/CertificateAuthority.h"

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

class ClientCertificateRefusedExecutableTest : public ClientRun {};

// A server that takes only the clients its authority vouches for refuses a client without an
// identity and one with another authority's, in its handshake or just after it (TLS 1.3): the
// form's own connect as it shows and each of ten logins in a row end in the one text of a trade
// connection that could not be made, and nothing else is told after it.
TEST_F(ClientCertificateRefusedExecutableTest, ARefusedClientCertificateIsToldInOneTextEveryTime) {
    const std::string failed = "网络交易连接创建失败，请稍候重试";
    const char* const others[] = {"无法连接到服务器，请检查网络是否畅通",
                                  "交易服务器认证超时，请稍后再试",
                                  "网络交易连接认证失败，请稍候重试"};
    // Another authority's identity, as the deployment would put its own.
    std::string error;
    ASSERT_TRUE(pf::files::makeDirectories(dir.path("elsewhere")));
    ASSERT_TRUE(sim::makeAuthority(dir.path("elsewhere"), &error)) << error;
    const std::string foreign = dir.path("elsewhere/cli.p12");
    ASSERT_TRUE(sim::makeClientIdentity(dir.path("elsewhere"), foreign, "482913", &error)) << error;
    struct Case {
        const char* what;
        std::vector<std::string> simulator;
        bool identity;
    };
    const Case cases[] = {
        {"no identity, TLS 1.3", {"--require-client-cert"}, false},
        {"another authority's identity, TLS 1.3", {"--require-client-cert"}, true},
        {"no identity, TLS 1.2", {"--require-client-cert", "--tls-version", "1.2"}, false},
    };
    constexpr int kLogins = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim.reset();
        pf::files::remove(dir.path("data"));
        ASSERT_TRUE(startSimulator(c.simulator));
        std::vector<std::string> given = kStockTrade;
        if (c.identity) {
            ASSERT_TRUE(pf::files::makeDirectories(dir.path("data/KRVN")));
            auto p12 = pf::files::readAll(foreign);
            ASSERT_TRUE(p12);
            ASSERT_TRUE(pf::files::writeAtomically(dir.path("data/KRVN/cli.p12"), *p12));
            given.push_back("ssl-cert-password=482913");
        }
        // The login form connects as it shows, and is told so too.
        std::string script = "patience 30\nexpect 行情\ntap 交易\nexpect 请输入账号\nexpect " +
                             failed + "\ntap 确认\n";
        // The form as the customer fills it in again each time.
        for (int i = 0; i < kLogins; ++i) {
            script +=
                "tap 重置\ntap 请输入账号\ntype 310001001\ntap 请输入密码\ntype 135790\n"
                "tap 确定\npatience 20\nexpect " +
                failed + "\ntap 确认\n";
        }
        // What would come late (the authentication's own wait) comes within this.
        script += "wait 7\n";
        for (const char* other : others) script += std::string("expect-none ") + other + "\n";
        script += "expect-none " + failed + "\n";
        const Ran ran = runScript(given, script);
        EXPECT_TRUE(passed(ran));
        EXPECT_EQ(requestsLogged(sim->child.err(), "103/200"), 0u) << "no login got through";
    }
}

}  // namespace
