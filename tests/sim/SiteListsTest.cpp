// The carrier site lists that the start-up's server parameters hand the client: each names this
// server at the ports it really listens on, under a name of its own, and the site so named
// answers the speed test's timing request.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "SimWire.h"
#include "config/ZkSysConfig.h"
#include "net/ZkBusinessTable.h"
#include "net/ZkNetworkAddr.h"
#include "sim/handlers/sites.h"
#include "sim/server/ProbeClient.h"
#include "sim/server/Server.h"
#include "support/TempDir.h"

namespace {

constexpr const char* kListKeys[] = {"site_cm", "site_ct", "site_un"};

class SiteListsTest : public simtest::ServerParamsTest {
protected:
    // The answer to the speed test's request (104/203) on the port: its "time_stamp", or what
    // went wrong.
    static std::string timeStampOn(uint16_t port) {
        sim::ProbeClient c;
        if (!c.connect("127.0.0.1", port)) return "no connection";
        c.send(simtest::request({104, 203, std::nullopt, {}, {}}).frame);
        auto frame = c.receiveFrame(30);
        if (!frame) return "no answer";
        ZkBusinessTable table(104, 203);
        if (!table.unpack_unData(203, simtest::read(*frame)->getMessageBody()))
            return "unreadable answer";
        if (table.findColumn("time_stamp") < 0) return "no time_stamp";
        table.locateRow(1);
        return table.getString("time_stamp");
    }
};

TEST_F(SiteListsTest, EveryCarrierListNamesTheListeningPortsUnderANameOfItsOwn) {
    start();
    const sim::Ports ports = server->ports();
    auto params = serverParams();
    std::set<std::string> names;
    for (const char* key : kListKeys) {
        SCOPED_TRACE(key);
        ASSERT_EQ(params[key].size(), 1u);
        const std::string entry = params[key][0];
        EXPECT_TRUE(ZkSysConfig::checkIPAddress(entry)) << entry;
        auto site = ZkNetworkAddr::initWithString(entry);
        ASSERT_TRUE(site) << entry;
        EXPECT_EQ(site->addr(), "127.0.0.1");
        EXPECT_EQ(site->httpPort(), std::to_string(ports.http));
        EXPECT_EQ(site->socketPort(), std::to_string(ports.tcp));
        EXPECT_EQ(site->httpsPort(), std::to_string(ports.https));
        EXPECT_EQ(site->sslPort(), std::to_string(ports.tls));
        EXPECT_FALSE(site->serverName().empty());
        names.insert(site->serverName());

        // The speed test asks on the socket port; the TLS port takes a client that trusts the
        // run's authority.
        const std::string stamp = timeStampOn(static_cast<uint16_t>(std::stoi(site->socketPort())));
        EXPECT_TRUE(!stamp.empty() && std::all_of(stamp.begin(), stamp.end(), [](char ch) {
            return ch >= '0' && ch <= '9';
        })) << stamp;
        sim::ProbeClient tls;
        std::string why;
        EXPECT_TRUE(tls.connectTls("127.0.0.1", static_cast<uint16_t>(std::stoi(site->sslPort())),
                                   server->caPath(), {}, {}, &why))
            << why;
    }
    EXPECT_EQ(names.size(), std::size(kListKeys)) << "the carriers' rows cannot be told apart";
    // The site a client is pointed at is one of the rows, so that the row in use shows checked.
    EXPECT_EQ(server->site(), params["site_cm"][0]);
}

// The simulator's own setting of a list replaces that list alone, as any server parameter.
TEST_F(SiteListsTest, ASiteListGivenToTheSimulatorReplacesThatListAlone) {
    const std::string other = "127.0.0.1:1:2:3:4:别处";
    start({{"site_ct", other}});
    auto params = serverParams();
    EXPECT_EQ(params["site_ct"], std::vector<std::string>{other});
    EXPECT_EQ(params["site_cm"], std::vector<std::string>{server->site()});
    ASSERT_EQ(params["site_un"].size(), 1u);
    EXPECT_NE(params["site_un"][0].find(":" + std::to_string(server->ports().tcp) + ":"),
              std::string::npos);
}

// An entry is six ":" fields: a host that is written with colons cannot stand in one, and no
// list is better than a list the client drops or splits wrongly.
TEST(SiteEntryTest, TheHostAndPortsMakeTheEntryOrNone) {
    const sim::Ports ports{1001, 1002, 1003, 1004};
    struct Case {
        const char* host;
        sim::Ports ports;
        const char* expected;
    } cases[] = {
        {"127.0.0.1", ports, "127.0.0.1:1003:1001:1004:1002:本机移动"},
        {"127.0.0.2", ports, "127.0.0.2:1003:1001:1004:1002:本机移动"},
        {"localhost", ports, "127.0.0.1:1003:1001:1004:1002:本机移动"},
        {"::1", ports, ""},
        {"127.0.0.1", sim::Ports{}, ""},  // not listening yet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(sim::servingSite(c.host, c.ports), c.expected);
        auto rows = sim::siteListParams(c.host, c.ports);
        if (*c.expected == '\0') {
            EXPECT_TRUE(rows.empty());
            continue;
        }
        ASSERT_EQ(rows.size(), std::size(kListKeys));
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].key, kListKeys[i]);
            EXPECT_EQ(rows[i].group, 0);  // a plain setting to the client
            EXPECT_TRUE(ZkSysConfig::checkIPAddress(rows[i].value)) << rows[i].value;
        }
        EXPECT_EQ(rows[0].value, c.expected);
    }
}

}  // namespace
