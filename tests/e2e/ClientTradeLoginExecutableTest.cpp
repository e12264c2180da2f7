// Trade logins in the real client from the trade tab: refused trust and handshakes end in the
// alert, a login keeps its choices and no secret, and a changed password is the next login's.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "e2e/ClientRun.h"
#include "platform/base/Files.h"

namespace {

using namespace zktest;

class ClientTradeLoginExecutableTest : public ClientRun {};

// A trust setting that names no regular file within 1 MiB (a device that never ends, a pipe
// nobody writes, a folder, a file over the bound) is refused, the reason said once on the error
// output, and the trade connection it would have checked fails as any refused handshake does:
// the trade tab ends in the alert, and the client neither hangs nor reads the file on.
TEST_F(ClientTradeLoginExecutableTest,
       AHostileTrustFileIsRefusedSayingWhyAndTheTradeLoginEndsInTheAlert) {
    ASSERT_TRUE(startSimulator());
    auto roots = pf::files::readText(sim->ca);
    ASSERT_TRUE(roots);
    std::string over = *roots;
    over.resize((size_t{1} << 20) + 1, '\n');
    ASSERT_TRUE(pf::files::writeAtomically(dir.path("over.pem"), std::string_view(over)));
    ASSERT_EQ(::mkfifo(dir.path("trust.fifo").c_str(), 0600), 0);
    ASSERT_TRUE(pf::files::makeDirectories(dir.path("trust-folder")));
    struct Case {
        std::string file;
        const char* reason;
    };
    const Case cases[] = {
        {"/dev/zero", "it is not a regular file"},
        {dir.path("trust.fifo"), "it is not a regular file"},
        {dir.path("trust-folder"), "it is a folder, not a file"},
        {dir.path("over.pem"), "it is larger than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        pf::files::remove(dir.path("data"));
        const Ran ran =
            runScript({"trade_secu_safety=0"},
                      "expect 行情\ntap 交易\nexpect 网络交易连接创建失败，请稍候重试\n"
                      "tap 确认\nwait 1\nexpect-none 网络交易连接创建失败，请稍候重试\n",
                      {"--set", "ssl-trust-file=" + c.file});
        EXPECT_TRUE(passed(ran));
        const std::string said = "trust file " + c.file + " refused: " + c.reason + "\n";
        EXPECT_TRUE(holds(ran.err, said));
        EXPECT_EQ(ran.err.find(said), ran.err.rfind(said)) << "said more than once\n" << ran.err;
    }
}

// The trade connection refused at its handshake (the server's certificate is not one the client
// trusts): every login tap ends in the alert, once, and no alert is left behind it.
TEST_F(ClientTradeLoginExecutableTest, EveryLoginTapAfterARefusedTradeHandshakeEndsInTheAlert) {
    ASSERT_TRUE(startSimulator());
    // Another run's authority, which did not sign this server's certificate.
    Simulator other(dir.path("other"));
    ASSERT_TRUE(other.ok());
    const std::string failed = "expect 网络交易连接创建失败，请稍候重试\ntap 确认\n";
    const std::string login = "tap 请输入账号\ntype 310001001\ntap 请输入密码\ntype 135790\n";
    EXPECT_TRUE(passed(runScript({"trade_secu_safety=0"},
                                 "expect 行情\ntap 交易\n" + failed + "wait 1\n" + login +
                                     "tap 确定\n" + failed + "wait 1\ntap 确定\n" + failed +
                                     "wait 2\nexpect-none 网络交易连接创建失败，请稍候重试\n",
                                 {"--set", "ssl-trust-file=" + other.ca})));
}

// The quote connection's start-up answer is no one's to trust: a server that names its own
// authority as the trust file, another site as the one in use, or a certificate password, changes
// none of them. The trade connection then meets a server the client does not trust and ends in the
// alert; the settings file keeps what the user set, and each refused key is said once.
TEST_F(ClientTradeLoginExecutableTest, AServerParameterCannotChooseWhomTheTradeLoginTrusts) {
    const std::string elsewhere = "127.0.0.1:1:" + std::to_string(deadPort()) + ":1:1:Elsewhere";
    // The simulator's own authority, written into its data folder when it starts.
    ASSERT_TRUE(startSimulator({"--server-param", "ssl_trust_file=" + dir.path("sim") + "/ca.pem",
                                "--server-param", "ssl_cert_password=000000", "--server-param",
                                "site_current=" + elsewhere, "--server-param",
                                "last_server=" + elsewhere}));
    ASSERT_EQ(sim->ca, dir.path("sim") + "/ca.pem");
    // The user trusts another authority, which did not sign this server's certificate.
    Simulator trusted(dir.path("trusted"));
    ASSERT_TRUE(trusted.ok());
    const Ran ran = runScript({"trade_secu_safety=0"},
                              "expect 行情\ntap 交易\nexpect 网络交易连接创建失败，请稍候重试\n"
                              "tap 确认\n",
                              {"--set", "ssl-trust-file=" + trusted.ca});
    EXPECT_TRUE(passed(ran));
    auto saved = settings();
    const auto text = [&](const char* key) {
        return saved.contains(key) && saved[key].isText() ? saved[key].asText() : "<none>";
    };
    EXPECT_EQ(text("ssl-trust-file"), trusted.ca);
    EXPECT_EQ(text("site-current"), sim->site());
    EXPECT_EQ(text("last-server"), sim->site());
    EXPECT_EQ(text("ssl-cert-password"), "<none>");
    for (const char* key : {"ssl_trust_file", "ssl_cert_password", "site_current", "last_server"}) {
        const std::string said = std::string("server parameter ") + key + " refused";
        EXPECT_TRUE(holds(ran.err, said));
        EXPECT_EQ(ran.err.find(said), ran.err.rfind(said)) << "said more than once\n" << ran.err;
    }
}

// A trade login in the real client, from the trade tab, lands in the securities trade frame; what
// it leaves in the settings file is
// the form's choices and the saved account, which the next start offers again, and no secret.
TEST_F(ClientTradeLoginExecutableTest, ATradeLoginLeavesItsChoicesAndNoSecretInTheSettingsFile) {
    ASSERT_TRUE(startSimulator());
    std::vector<std::string> given = kStockTrade;
    given.push_back("remember_account=1");
    EXPECT_TRUE(
        passed(runScript(given, kStockLogin +
                                    // The trade tab then shows the securities trade frame with the
                                    // account and balance.
                                    "expect ***1001\nexpect 人民币余额:\nexpect 资金查询\n")));
    auto saved = settings();
    const auto text = [&](const char* key) {
        return saved.contains(key) && saved[key].isText() ? saved[key].asText() : "<none>";
    };
    EXPECT_EQ(text("trade-account-secu"), "普通交易-310001001");
    EXPECT_EQ(text("trade-select-type"), "普通交易");
    EXPECT_EQ(text("account-type"), "资金账号");
    EXPECT_EQ(text("account-select"), "310001001");
    EXPECT_EQ(text("trade-select-safety"), "0");
    auto bytes = pf::files::readText(pf::files::join(dir.path("data"), "data.plist"));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->find("135790"), std::string::npos) << "no password in the settings file";

    // The next start offers the remembered account without a password.
    EXPECT_TRUE(passed(
        runScript(kStockTrade, "expect 行情\ntap 交易\nexpect 310001001\nexpect 请输入密码\n")));
}

// The password tab of the securities trade frame opens the trade password change page; a change
// made there is the simulator's from then on: the next start logs in with the new password and no
// longer with the old one.
TEST_F(ClientTradeLoginExecutableTest, ThePasswordTabChangesTheTradePasswordForTheNextLogin) {
    ASSERT_TRUE(startSimulator());
    EXPECT_TRUE(passed(
        runScript(kStockTrade,
                  kStockLogin +
                      // The more list's pop-over comes in before its rows take taps.
                      "tap 更多\nwait 1\ntap 密码修改\nexpect 旧密码\nexpect 请输入当前交易密码\n"
                      "expect 请确认新的交易密码\ntap-id password-old\ntype 135790\n"
                      "tap-id password-new\ntype 246810\ntap-id password-check\n"
                      "type 246810\ntap-id password-confirm\nexpect 修改密码请求已提交\n"
                      "expect-none 246810\n")));
    EXPECT_TRUE(passed(
        runScript(kStockTrade, tradeLogin("", "310001001", "135790") + "expect 账号或密码错误\n")));
    EXPECT_TRUE(passed(runScript(kStockTrade, tradeLogin("", "310001001", "246810") +
                                                  "expect-none 交易类型\nexpect 证券交易\n")));
}

}  // namespace
