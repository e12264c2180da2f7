// The simulator's notice side: the push server's two GET paths on the HTTP port and the
// management service's device registration (52801) and recommender report (51209).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SimWire.h"
#include "net/ZkManagementPackets.h"
#include "sim/handlers/notify.h"
#include "sim/server/ProbeClient.h"
#include "sim/server/Server.h"
#include "support/TempDir.h"

namespace {

using simtest::read;
using simtest::request;

// The host that rawStatus and askManagement connect to; the ports come from the started server, so
// no port number is fixed here.
constexpr const char* kHost = "127.0.0.1";
constexpr const char* kKeyText = "a1b2c3d4e5f6";
// The bytes of kKeyText. The server is given the text and scramble uses these bytes, so the two
// must be changed together.
const std::vector<uint8_t> kKey = {0xa1, 0xb2, 0xc3, 0xd4, 0xe5, 0xf6};
constexpr const char* kToken = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
constexpr const char* kMobile = "13800138000";

// The client's scrambling, written out here on its own so that the two sides check each other.
std::string scramble(const std::string& text, const std::vector<uint8_t>& key) {
    // XORs each character with one key byte and writes the result as two lower-case hex digits, so
    // the output is twice as long as the text: the 64-character token becomes 128 characters. Hex
    // digits need no escaping in a query string.
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // The key bytes are taken in the order 0, 3, 4, 1, 2, 5, which repeats every six
        // characters, so the key must hold at least six bytes. For kMobile, '1' (0x31) meets 0xa1
        // and gives "90", then '3' (0x33) meets 0xd4 and gives "e7".
        auto b = static_cast<uint8_t>(static_cast<uint8_t>(text[i]) ^ key[(i % 3) * 2 + (i % 2)]);
        out += kDigits[b >> 4];
        out += kDigits[b & 0xF];
    }
    return out;
}

// The status of a raw HTTP request, sent as written so that the path goes out exactly.
int rawStatus(uint16_t port, const std::string& method, const std::string& target) {
    // Returns -1 when the connection fails and 0 when the reply does not start as HTTP/1.1, so
    // neither can be mistaken for a real status in a comparison.
    sim::ProbeClient c;
    if (!c.connect(kHost, port)) return -1;
    c.send(method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n" +
           "Connection: close\r\n\r\n");
    std::string reply = c.receive(3, 0.1);
    if (reply.rfind("HTTP/1.1 ", 0) != 0) return 0;
    // "HTTP/1.1 " is nine characters long, so the three status digits start at offset 9.
    return std::stoi(reply.substr(9, 3));
}

// Each test gets a new server, data directory and log, so the counts in one test never include
// what another one sent.
class NotifyServerTest : public testing::Test {
protected:
    void SetUp() override {
        sim::ServerOptions options;
        options.dataDir = dir.path("sim");
        options.pushKey = kKeyText;
        server = std::make_unique<sim::Server>(options);
        // The sink is set before the start so that the lines logged while starting are collected
        // too.
        server->log().setSink(log.sink());
        std::string why;
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // server that did not start.
        ASSERT_TRUE(server->start(&why)) << why;
    }
    int get(const std::string& target, const std::string& method = "GET") {
        return rawStatus(server->ports().http, method, target);
    }

    zktest::TempDir dir;
    // Members are destroyed in reverse order: the server goes first, while the log its sink writes
    // to and the directory it was given still exist.
    simtest::LogLines log;
    std::unique_ptr<sim::Server> server;
};

TEST_F(NotifyServerTest, PushPathsTakeTheScrambledValues) {
    std::string token = scramble(kToken, kKey);
    std::string phone = scramble(kMobile, kKey);
    // The path really starts with two slashes. The refusal test below sends the same query with
    // one slash and expects 404.
    EXPECT_EQ(get("//QNBridge/updateiOSTokenState.php?token=" + token + "&state=1&client_type=2"),
              200);
    EXPECT_EQ(
        get("/QNBridge/registphone.php?phone=" + phone + "&token=" + token + "&client_type=2"),
        200);
    auto states = server->notify().tokenStates();
    // The size is asserted, not just expected, because the lines after it index the list.
    ASSERT_EQ(states.size(), 1u);
    // The service keeps the plain token, not the scrambled text that was sent, which shows that
    // the server undid the scrambling with its own key.
    EXPECT_EQ(states[0].token, kToken);
    EXPECT_EQ(states[0].state, 1);
    EXPECT_EQ(states[0].clientType, 2);
    auto phones = server->notify().phoneRegistrations();
    ASSERT_EQ(phones.size(), 1u);
    EXPECT_EQ(phones[0].phone, kMobile);
    EXPECT_EQ(phones[0].token, kToken);
    auto requests = server->notify().pushRequests();
    ASSERT_EQ(requests.size(), 2u);
    // The requests are kept in the order they came, each path without its query and with its
    // leading slashes as sent.
    EXPECT_EQ(requests[0].path, "//QNBridge/updateiOSTokenState.php");
    EXPECT_EQ(requests[1].path, "/QNBridge/registphone.php");
    // The log names the pairs but never the token or the number.
    auto line = log.waitFor("registphone");
    ASSERT_TRUE(line);
    EXPECT_NE(line->find("phone=***"), std::string::npos) << *line;
    for (const auto& l : log.all()) {
        // The scrambled forms count as secrets as well, because XOR with the same key turns them
        // back into the token and the number.
        for (const std::string& secret :
             {token, phone, std::string(kToken), std::string(kMobile), std::string(kKeyText)}) {
            EXPECT_EQ(l.find(secret), std::string::npos) << l;
        }
    }
}

TEST_F(NotifyServerTest, PushPathsRefuseWhatTheClientMustNotSend) {
    std::string token = scramble(kToken, kKey);
    std::string phone = scramble(kMobile, kKey);
    std::string state = "//QNBridge/updateiOSTokenState.php?";
    std::string regist = "/QNBridge/registphone.php?";
    // A wrong path gives 404, a wrong method on a right path 405, and a bad query 400. Each bad
    // query departs from an accepted one in a single way: a pair that is missing, extra, repeated,
    // empty or out of range, or a value that is sent plain, scrambled with another key, or not a
    // mobile number once unscrambled. "1380013800", for example, has ten digits instead of eleven.
    struct Case {
        std::string target;
        std::string method;
        int status;
    } cases[] = {
        // One slash is not the token-state path.
        {"/QNBridge/updateiOSTokenState.php?token=" + token + "&state=1&client_type=2", "GET", 404},
        {"//QNBridge/registphone.php?phone=" + phone + "&token=" + token + "&client_type=2", "GET",
         404},
        {state + "token=" + token + "&state=1&client_type=2", "POST", 405},
        {state + "token=" + token + "&client_type=2", "GET", 400},
        {state + "token=" + token + "&state=1&client_type=2&x=1", "GET", 400},
        {state + "token=" + token + "&token=" + token + "&state=1&client_type=2", "GET", 400},
        {state + "token=" + token + "&state=3&client_type=2", "GET", 400},
        {state + "token=" + token + "&state=1&client_type=0", "GET", 400},
        {state + "token=" + std::string(kToken) + "&state=1&client_type=2", "GET", 400},
        {state + "token=" + scramble(kToken, {1, 2, 3, 4, 5, 6}) + "&state=1&client_type=2", "GET",
         400},
        {state + "token=&state=1&client_type=2", "GET", 400},
        {regist + "phone=" + scramble("unknown", kKey) + "&token=" + token + "&client_type=2",
         "GET", 400},
        {regist + "phone=" + scramble("1380013800", kKey) + "&token=" + token + "&client_type=2",
         "GET", 400},
        {regist + "phone=" + std::string(kMobile) + "&token=" + token + "&client_type=2", "GET",
         400},
        {regist + "phone=" + phone + "&client_type=2", "GET", 400},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(get(c.target, c.method), c.status) << c.method << " " << c.target;
    }
    // Checked once after the whole table: all cases share one server, so a single refused request
    // that still left a record would show here.
    EXPECT_TRUE(server->notify().tokenStates().empty());
    EXPECT_TRUE(server->notify().phoneRegistrations().empty());
}

TEST(NotifyServerOwnTest, WithoutAKeyThePushPathsAnswer503) {
    zktest::TempDir dir;
    // "a1b2" is valid hex but gives two bytes where the scrambling uses six, and the row of z has
    // the full twelve characters but is not hex. The server must still start with such a key; only
    // the push paths are affected.
    for (const char* key : {"", "a1b2", "zzzzzzzzzzzz"}) {
        sim::ServerOptions options;
        options.dataDir = dir.path("sim");
        options.pushKey = key;
        sim::Server server(options);
        server.log().setSink([](const std::string&) {});
        std::string why;
        ASSERT_TRUE(server.start(&why)) << why;
        // The same request gets 200 in the fixture's server, so the 503 can only come from the key
        // setting.
        EXPECT_EQ(rawStatus(server.ports().http, "GET",
                            "//QNBridge/updateiOSTokenState.php?token=" + scramble(kToken, kKey) +
                                "&state=1&client_type=2"),
                  503)
            << key;
    }
}

// One management request over the framed TCP port; its answer's error number.
std::string askManagement(sim::Server& server, int32_t functionId,
                          const std::vector<std::pair<std::string, std::string>>& columns) {
    sim::ProbeClient c;
    // The texts returned on failure can never equal an error number, so the caller's comparison
    // fails and shows which step went wrong.
    if (!c.connect(kHost, server.ports().tcp)) return "<no connection>";
    c.send(request({101, functionId, 1, {}, columns}).frame);
    auto frame = c.receiveFrame(3);
    if (!frame) return "<no answer>";
    ZkCustomerMobileMaintainPacket answer(read(*frame)->getMessageBody());
    return answer.getErrorNo();
}

TEST_F(NotifyServerTest, DeviceRegistrationChecksItsColumns) {
    // Each kind of bad column has its own error number: 2001 for the token, 2002 for the action,
    // 2003 for the mobile number and 2004 for the client version. The mobile number may be left
    // out, but if it is sent it must be a number.
    struct Case {
        std::vector<std::pair<std::string, std::string>> columns;
        std::string errorNo;
    } cases[] = {
        {{{"vc_devicetoken", kToken},
          {"l_action_in", "1"},
          {"vc_client_version", "ipd"},
          {"vc_mobile_tel", kMobile}},
         "0"},
        {{{"vc_devicetoken", kToken}, {"l_action_in", "1"}, {"vc_client_version", "ipd"}}, "0"},
        {{{"vc_devicetoken", kToken},
          {"l_action_in", "1"},
          {"vc_client_version", "ipd"},
          {"vc_mobile_tel", "unknown"}},
         "2003"},
        {{{"vc_devicetoken", "<0001 0203>"}, {"l_action_in", "1"}, {"vc_client_version", "ipd"}},
         "2001"},
        {{{"vc_devicetoken", kToken}, {"l_action_in", "2"}, {"vc_client_version", "ipd"}}, "2002"},
        {{{"vc_devicetoken", kToken}, {"l_action_in", "1"}}, "2004"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(askManagement(*server, 52801, c.columns), c.errorNo) << c.columns.size();
    }
    auto devices = server->notify().devices();
    // Only the two accepted cases are recorded, in the order sent. They carry the same token and
    // are still kept as two entries.
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].mobile, kMobile);
    // A column that was not sent is kept as no value, not as an empty string.
    EXPECT_EQ(devices[1].mobile, std::nullopt);
}

TEST_F(NotifyServerTest, RecommenderReportWantsTwoNumbers) {
    // Either number being bad gives 2003, whether it is empty or a word. The device column may be
    // missing without an error.
    struct Case {
        std::vector<std::pair<std::string, std::string>> columns;
        std::string errorNo;
    } cases[] = {
        {{{"vc_imei", "dev-1"}, {"vc_mobile_tel", kMobile}, {"vc_sales_mobile", "13900139000"}},
         "0"},
        {{{"vc_mobile_tel", kMobile}, {"vc_sales_mobile", "13900139000"}}, "0"},
        {{{"vc_mobile_tel", kMobile}, {"vc_sales_mobile", ""}}, "2003"},
        {{{"vc_mobile_tel", "unknown"}, {"vc_sales_mobile", "13900139000"}}, "2003"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(askManagement(*server, 51209, c.columns), c.errorNo);
    }
    auto reports = server->notify().recommenders();
    // Both accepted reports name the same two numbers, and the second does not replace the first.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].imei, "dev-1");
    EXPECT_EQ(reports[1].imei, std::nullopt);
    EXPECT_EQ(reports[1].salesMobile, "13900139000");
}

}  // namespace
