// The phone registration on the real client: a customer who registered is not asked again at the
// next start with the same data folder, whichever server the registration went to; one who
// skipped it is asked again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/ClientRun.h"
#include "sim/handlers/registration.h"

namespace {

using namespace zktest;

constexpr const char* kNumber = "13800138000";
// The simulator's seed when none is given.
constexpr uint64_t kSimulatorSeed = 1;

class ClientRegistrationExecutableTest : public ClientRun {};

TEST_F(ClientRegistrationExecutableTest, ARegisteredCustomerIsNotAskedAgainAtTheNextStart) {
    struct Case {
        const char* name;
        std::vector<std::string> settings;
        bool registers;  // or skips the panel with "取消"
        const char* route;
    };
    const Case cases[] = {
        {"no mode: the management service", {}, true, "101/51210"},
        {"mode 2: the management service", {"reg_mode=2"}, true, "101/51210"},
        {"mode 1: the access service", {"reg_mode=1"}, true, "104/210"},
        {"skipped", {}, false, "101/51210"},
    };
    const std::string code = sim::registrationCodeFor(kSimulatorSeed, kNumber);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir.path("data"));
        ASSERT_TRUE(startSimulator({"--server-param", "reg_support_show=true"}));
        const std::string first =
            c.registers ? std::string("expect 获取通讯码\ntap-id telphoneField\ntype ") + kNumber +
                              "\ntap-id sendButton\nexpect 登录提示\ntap 确认\ntap-id "
                              "validateField\ntype " +
                              code + "\ntap-id loginButton\nexpect 行情\nexpect-none 获取通讯码\n"
                        : "expect 获取通讯码\ntap-id cancelButton\nexpect 行情\n";
        const Ran registering = runScript(c.settings, first);
        ASSERT_TRUE(passed(registering));
        if (c.registers) {
            EXPECT_EQ(settings()["user-telephone"].asText(), kNumber);
        }

        // The next start asks the server for the state of the saved number and goes on to the
        // main screen, or shows the panel again.
        const Ran next =
            runScript(c.settings, c.registers ? "expect 行情\nwait 2\nexpect-none 获取通讯码\n"
                                              : "expect 获取通讯码\n");
        EXPECT_TRUE(passed(next));
        const std::string log = sim->child.err();
        EXPECT_GE(requestsLogged(log, c.route), c.registers ? 3u : 0u)
            << "the code, the login and the next start's state query";
        sim.reset();
    }
}

}  // namespace
