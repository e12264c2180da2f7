// The simulator's mobile-number registration on both services, as a client sees it on the wire.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "WireServer.h"
#include "net/ZkBusinessTable.h"
#include "sim/handlers/registration.h"
#include "support/TempDir.h"

namespace {

constexpr const char* kNumber = "13800138000";

// The error number stays -1 until an answer has been read, so a request that got none cannot pass
// for the success value 0.
struct Reply {
    int32_t errorNo = -1;
    std::string certificate;
};

class SimRegistrationTest : public simtest::WireServerTest {
protected:
    // The server again, on the data folder given, and the client connected to it.
    void restartOn(const std::string& dataDir) {
        // The old server is destroyed before the new one is made, so the two never use a data
        // folder at the same time. Whatever is still known afterwards must have come from the
        // folder.
        server.reset();
        sim::ServerOptions options;
        // The tests work out the expected code and certificate from seed 42, so a restarted server
        // must be given the same seed.
        options.seed = 42;
        options.dataDir = dataDir;
        server = std::make_unique<sim::Server>(options);
        // The log belongs to the server object, so a new server needs the sink again. The client
        // likewise has to connect again, to the ports of the new server.
        server->log().setSink(log.sink());
        std::string why;
        ASSERT_TRUE(server->start(&why)) << why;
        ASSERT_TRUE(client.connect("127.0.0.1", server->ports().tcp, &why)) << why;
    }
    Reply ask(int32_t sub, int32_t function,
              std::vector<std::pair<std::string, std::string>> columns) {
        Reply reply;
        auto table = askTable(sub, function, std::move(columns));
        if (!table) return reply;
        table->locateRow(1);
        reply.errorNo = table->getLong("error_no");
        // The certificate column is optional: when it is absent the reply keeps an empty
        // certificate, which is what the steps without one expect.
        if (table->findColumn("vc_certificate") >= 0)
            reply.certificate = table->getString("vc_certificate");
        return reply;
    }
};

// The steps build on each other within one service: the number is unknown until a code has been
// sent and given back. The two services run the same steps on one server, and the second still
// starts out unregistered.
TEST_F(SimRegistrationTest, ACodeThenALoginRegistersAndActionThreeKnowsIt) {
    const std::string code = sim::registrationCodeFor(42, kNumber);
    const std::string cert = sim::registrationCertificateFor(42, kNumber);
    ASSERT_EQ(code.size(), 6u);
    struct Step {
        const char* name;
        std::vector<std::pair<std::string, std::string>> columns;
        int32_t errorNo;
        std::string certificate;
    };
    struct Service {
        int32_t sub;
        int32_t function;
        bool certificate;
    };
    for (const Service& service : {Service{104, 210, true}, Service{101, 51210, false}}) {
        SCOPED_TRACE(service.function);
        // Only the access service, 104/210, hands out a certificate at login and gets it back in
        // action 3. For 101/51210 both are expected to be empty.
        const std::string given = service.certificate ? cert : "";
        // A login counts only after action 1 has sent a code, even if it gives the right one. A
        // wrong attempt does not use the code up, since the next step succeeds with it. The wrong
        // code is 000000, or 111111 should the real one happen to be 000000.
        const std::vector<Step> steps = {
            {"a short number",
             {{"l_action_in", "1"}, {"vc_mobile_tel", "1380013800"}},
             sim::kRegistrationBadNumber,
             ""},
            {"a login before any code",
             {{"l_action_in", "2"}, {"vc_pwd", code}, {"vc_mobile_tel", kNumber}},
             sim::kRegistrationNoCode,
             ""},
            {"not registered yet",
             {{"l_action_in", "3"}, {"vc_mobile_tel", kNumber}},
             sim::kRegistrationNotRegistered,
             ""},
            {"a code is sent", {{"l_action_in", "1"}, {"vc_mobile_tel", kNumber}}, 0, ""},
            {"a wrong code",
             {{"l_action_in", "2"},
              {"vc_pwd", code == "000000" ? "111111" : "000000"},
              {"vc_mobile_tel", kNumber}},
             sim::kRegistrationWrongCode,
             ""},
            {"the right code",
             {{"l_action_in", "2"}, {"vc_pwd", code}, {"vc_mobile_tel", kNumber}},
             0,
             given},
            {"registered now",
             {{"l_action_in", "3"}, {"vc_mobile_tel", kNumber}, {"vc_certificate", given}},
             0,
             ""},
            {"an unknown action",
             {{"l_action_in", "9"}, {"vc_mobile_tel", kNumber}},
             sim::kRegistrationBadAction,
             ""},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.name);
            Reply reply = ask(service.sub, service.function, step.columns);
            EXPECT_EQ(reply.errorNo, step.errorNo);
            EXPECT_EQ(reply.certificate, step.certificate);
        }
    }
    // The access service wants its certificate back.
    EXPECT_EQ(ask(104, 210,
                  {{"l_action_in", "3"}, {"vc_mobile_tel", kNumber}, {"vc_certificate", "other"}})
                  .errorNo,
              sim::kRegistrationNotRegistered);
    // Neither the code nor the certificate reaches the log.
    auto line = log.waitFor("51210");
    // The two checks below look for something absent and would pass on an empty log too. Finding a
    // logged request first shows that lines do arrive.
    ASSERT_TRUE(line);
    EXPECT_EQ(log.waitFor(code, 0.1), std::nullopt);
    EXPECT_EQ(log.waitFor(cert, 0.1), std::nullopt);
}

// Action 2 without a vc_pwd column needs no earlier action 1, unlike a login that gives a code. It
// answers with the same certificate as the login by code.
TEST_F(SimRegistrationTest, ActivationWithoutACodeRegistersTheNumber) {
    const std::string cert = sim::registrationCertificateFor(42, kNumber);
    Reply reply = ask(104, 210, {{"l_action_in", "2"}, {"vc_mobile_tel", kNumber}});
    EXPECT_EQ(reply.errorNo, 0);
    EXPECT_EQ(reply.certificate, cert);
    EXPECT_EQ(
        ask(104, 210, {{"l_action_in", "3"}, {"vc_mobile_tel", kNumber}, {"vc_certificate", cert}})
            .errorNo,
        0);
    // Each service keeps its own book.
    EXPECT_EQ(ask(101, 51210, {{"l_action_in", "3"}, {"vc_mobile_tel", kNumber}}).errorNo,
              sim::kRegistrationNotRegistered);
}

// A number registered on a server with a data folder is still registered after a restart on the
// same folder, on both services; a server on another folder knows nothing of it.
TEST_F(SimRegistrationTest, ARegisteredNumberOutlivesARestartOnTheSameDataFolder) {
    zktest::TempDir dir;
    const std::string code = sim::registrationCodeFor(42, kNumber);
    // Both passes use the same two folders, so the second service starts on a data folder that
    // already holds the first one's registration.
    for (const auto& [sub, function, certificate] :
         {std::tuple<int32_t, int32_t, bool>{104, 210, true}, {101, 51210, false}}) {
        SCOPED_TRACE(function);
        // A failed ASSERT inside restartOn only leaves that helper. This wrapper ends the test as
        // well, so that no request goes to a server that did not start.
        ASSERT_NO_FATAL_FAILURE(restartOn(dir.path("data")));
        EXPECT_EQ(ask(sub, function, {{"l_action_in", "1"}, {"vc_mobile_tel", kNumber}}).errorNo,
                  0);
        const Reply login = ask(
            sub, function, {{"l_action_in", "2"}, {"vc_pwd", code}, {"vc_mobile_tel", kNumber}});
        ASSERT_EQ(login.errorNo, 0);
        // The registration made in memory is gone with the old server, so action 3 can succeed
        // only from what was written to the folder. The certificate from before the restart must
        // still be accepted.
        ASSERT_NO_FATAL_FAILURE(restartOn(dir.path("data")));
        EXPECT_EQ(ask(sub, function,
                      {{"l_action_in", "3"},
                       {"vc_mobile_tel", kNumber},
                       {"vc_certificate", certificate ? login.certificate : ""}})
                      .errorNo,
                  0);
        // Nothing is registered on this folder in either pass, so the refusal shows that the
        // knowledge lies in the data folder and does not follow from the seed.
        ASSERT_NO_FATAL_FAILURE(restartOn(dir.path("other")));
        EXPECT_EQ(ask(sub, function, {{"l_action_in", "3"}, {"vc_mobile_tel", kNumber}}).errorNo,
                  sim::kRegistrationNotRegistered);
    }
}

}  // namespace
