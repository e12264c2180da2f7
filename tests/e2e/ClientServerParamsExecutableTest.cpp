// What a server's start-up parameters leave in the data folder, over three starts of the real
// client on one folder: the first start meets a server that answers parameter P once, the later
// starts the same server answering as usual. Only the broker's keys with values of their form
// are stored; none erases, replaces or outlasts the user's settings, stops a later start, or
// sends a later start elsewhere.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "e2e/ClientRun.h"
#include "platform/base/Files.h"
#include "platform/base/PropertyList.h"

namespace {

using namespace zktest;
using Dictionary = pf::Value::Dictionary;

// The user's settings of the first start, beside the site and the trust the test gives.
const std::vector<std::pair<std::string, std::string>> kUsersSettings = {
    {"remember_account", "1"},
    {"account_select", "310001001"},
    {"trade_account_secu", "普通交易-310001001"},
    {"trade_select_safety", "0"},
    {"etc_agreement_rights-310001001", "1"},
    {"my_stocks", "4353-600000,"},
};

struct Case {
    const char* what;
    // The parameters of the first start-up, as KEY=VALUE.
    std::vector<std::string> params;
    // Keys the first start stores, with their values (a value of "<foreign>" stands for the
    // foreign server's site entry).
    std::vector<std::pair<std::string, std::string>> stored;
    // Keys the data folder never holds.
    std::vector<std::string> absent;
    // Keys the first start says it refused.
    std::vector<std::string> refused;
};

class ServerParamStarts : public ClientRun {
protected:
    // The three starts of one case, on a fresh data folder.
    void runStarts(const Case& c) {
        SCOPED_TRACE(c.what);
        pf::files::remove(dir.path("data"));
        pf::files::remove(dir.path("foreign"));
        // Another server, which no start may reach: named by the site lists some cases send.
        Simulator foreign(dir.path("foreign"));
        ASSERT_TRUE(foreign.ok()) << foreign.child.err();
        std::vector<std::string> simArgs{"--server-param-starts", "1"};
        for (std::string param : c.params) {
            const std::string marker = "<foreign>";
            if (const size_t at = param.find(marker); at != std::string::npos)
                param.replace(at, marker.size(), foreign.site());
            simArgs.insert(simArgs.end(), {"--server-param", param});
        }
        ASSERT_TRUE(startSimulator(simArgs));
        const std::string reached = "patience 30\nexpect 行情\n";

        std::vector<std::string> given;
        for (const auto& [key, value] : kUsersSettings) given.push_back(key + "=" + value);
        const Ran first = runScript(given, reached);
        ASSERT_TRUE(passed(first));
        for (const std::string& key : c.refused) {
            EXPECT_TRUE(holds(first.err, "server parameter " + key + " refused: "));
        }
        const Dictionary afterFirst = settings();

        // The later starts set nothing: they run on what the folder holds.
        for (const char* start : {"second", "third"}) {
            SCOPED_TRACE(start);
            const size_t authenticated = requestLines(sim->child.err(), "/32").size();
            Child later(client({"--script", writeScript(dir, "later.txt", reached)}),
                        {"TZ=Asia/Shanghai"});
            const auto status = later.wait(90);
            EXPECT_EQ(status, 0) << later.err() << later.out();
            EXPECT_FALSE(crashed(later.err())) << later.err();
            EXPECT_EQ(later.err().find("cannot start"), std::string::npos) << later.err();
            // It talked to the server of the first start, and to no other.
            EXPECT_GT(requestLines(sim->child.err(), "/32").size(), authenticated);
        }
        EXPECT_EQ(connectionsOpened(foreign.child.err()), 0u) << foreign.child.err();

        const Dictionary saved = settings();
        const auto text = [&](const std::string& key) {
            auto it = saved.find(key);
            return it != saved.end() && it->second.isText() ? it->second.asText() : "<none>";
        };
        // The user's settings, the site and the trust of the first start stay whole.
        for (const auto& [key, value] : kUsersSettings) {
            std::string hyphens = key;
            for (char& ch : hyphens) ch = ch == '_' ? '-' : ch;
            EXPECT_EQ(text(hyphens), value) << key;
        }
        EXPECT_EQ(text("site-current"), sim->site());
        EXPECT_EQ(text("last-server"), sim->site());
        EXPECT_EQ(text("ssl-trust-file"), sim->ca);
        EXPECT_EQ(text("systemp-readv2config"), "YES");
        const auto firstMark = afterFirst.find("mark-id");
        EXPECT_EQ(text("mark-id"),
                  firstMark == afterFirst.end() ? "<none>" : firstMark->second.asText());
        // What the first start stored of P; the later ones' server sends its own lists again.
        for (const auto& [key, value] : c.stored) {
            auto it = afterFirst.find(key);
            ASSERT_NE(it, afterFirst.end()) << key;
            EXPECT_EQ(it->second.asText(), value == "<foreign>" ? foreign.site() : value) << key;
        }
        for (const std::string& key : c.absent) {
            EXPECT_EQ(afterFirst.count(key), 0u) << key;
            EXPECT_EQ(saved.count(key), 0u) << key;
        }
        sim.reset();
    }
};

class ClientServerParamsExecutableTest : public ServerParamStarts {};
class ClientServerParamKeysExecutableTest : public ServerParamStarts {};
class ClientStoredParamsExecutableTest : public ServerParamStarts {};

TEST_F(ClientServerParamsExecutableTest, TheMigrationPairAndForeignSitesTakeNothingOfTheUsers) {
    const Case cases[] = {
        {"the settings migration's marker and an older client's key",
         {"systemp_readv2config=NO", "sys_curhost=x"},
         {},
         {"sys-curhost"},
         {"systemp_readv2config", "sys_curhost"}},
        // The site lists are the broker's: stored, and tried only when the site in use fails.
        {"the pair and site lists naming another server",
         {"systemp_readv2config=NO", "sys_curhost=x", "site_cm=<foreign>", "site_ct=<foreign>",
          "site_un=<foreign>"},
         {{"site-cm", "<foreign>"}, {"site-ct", "<foreign>"}, {"site-un", "<foreign>"}},
         {"sys-curhost"},
         {"systemp_readv2config", "sys_curhost"}},
        {"look-alikes of the site in use",
         {" site_current=<foreign>", "SITE-CURRENT=<foreign>", "site_current\n=<foreign>",
          "Last_Server=<foreign>"},
         {},
         {" site-current", "SITE-CURRENT", "site-current\n", "Last-Server"},
         {" site_current", "SITE-CURRENT", "site_current\\x0A", "Last_Server"}},
    };
    for (const Case& c : cases) runStarts(c);
}

TEST_F(ClientServerParamKeysExecutableTest, TheClientsOwnKeysAreNoServersAndABrokersKeyIsStored) {
    const Case cases[] = {
        {"the bundle's encoding",
         {"sysfile_encode=false"},
         {},
         {"sysfile-encode"},
         {"sysfile_encode"}},
        {"the keep-alive",
         {"network_keepalive=99999"},
         {},
         {"network-keepalive"},
         {"network_keepalive"}},
        {"a trade session token",
         {"Trade_Token_Key=planted"},
         {},
         {"Trade-Token-Key"},
         {"Trade_Token_Key"}},
        {"an older client's registration",
         {"var_mobile_no=13800138000", "var_cert=CERT"},
         {},
         {"var-mobile-no", "var-cert", "user-telephone", "reg-certificate"},
         {"var_mobile_no", "var_cert"}},
        {"the broker's time-out and notice",
         {"network_timeout=20", "disclaimer=经纪商的免责声明", "network_ssl_timeout=0"},
         {{"network-timeout", "20"}, {"disclaimer", "经纪商的免责声明"}},
         {"network-ssl-timeout"},
         {"network_ssl_timeout"}},
    };
    for (const Case& c : cases) runStarts(c);
}

// A folder that an earlier client let a server write into holds what no start may take: the
// next start goes on with the bundle's values, says each key once, and drops them; the start
// after it has nothing to say, and the user's settings are whole throughout.
TEST_F(ClientStoredParamsExecutableTest, WhatAServerStoredEarlierNeverStopsAStart) {
    ASSERT_TRUE(startSimulator());
    ASSERT_TRUE(pf::files::makeDirectories(dir.path("data")));
    Dictionary planted = {{"site-current", sim->site()},  {"ssl-trust-file", sim->ca},
                          {"sysfile-encode", "false"},    {"hybrid-data-key", "planted"},
                          {"Trade-Token-Key", "planted"}, {"sys-zk-accountLogining", "1"},
                          {"systemp-readv2config", "NO"}, {"sys-curhost", "x"}};
    for (const auto& [key, value] : kUsersSettings) {
        std::string hyphens = key;
        for (char& ch : hyphens) ch = ch == '_' ? '-' : ch;
        planted[hyphens] = value;
    }
    ASSERT_TRUE(
        pf::plist::writeDictionary(pf::files::join(dir.path("data"), "data.plist"), planted));
    const std::string reached = "patience 30\nexpect 行情\n";
    const char* const dropped[] = {"sysfile-encode", "hybrid-data-key", "Trade-Token-Key",
                                   "sys-zk-accountLogining"};
    for (const char* start : {"first", "second"}) {
        SCOPED_TRACE(start);
        Child run(client({"--script", writeScript(dir, "start.txt", reached)}),
                  {"TZ=Asia/Shanghai"});
        ASSERT_EQ(run.wait(90), 0) << run.err() << run.out();
        EXPECT_FALSE(crashed(run.err())) << run.err();
        for (const char* key : dropped) {
            const std::string said = std::string("the setting \"") + key + "\" in ";
            const size_t at = run.err().find(said);
            if (std::string(start) == "first") {
                EXPECT_NE(at, std::string::npos) << run.err();
                EXPECT_EQ(at, run.err().rfind(said)) << "said once\n" << run.err();
            } else {
                EXPECT_EQ(at, std::string::npos) << run.err();
            }
        }
        const Dictionary saved = settings();
        for (const char* key : dropped) EXPECT_EQ(saved.count(key), 0u) << key;
        EXPECT_EQ(saved.count("sys-curhost"), 0u);
        for (const auto& [key, value] : planted) {
            if (saved.count(key) == 0) continue;
            if (key == "systemp-readv2config") {
                EXPECT_EQ(saved.at(key).asText(), "YES");
            } else {
                EXPECT_EQ(saved.at(key), value) << key;
            }
        }
        for (const auto& [key, value] : kUsersSettings) {
            std::string hyphens = key;
            for (char& ch : hyphens) ch = ch == '_' ? '-' : ch;
            ASSERT_TRUE(saved.count(hyphens)) << key;
        }
    }
}

}  // namespace
