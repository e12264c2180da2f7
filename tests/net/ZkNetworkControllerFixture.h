// The network controller against the simulator on loopback, on the manual clock.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "config/ZkConfigration.h"
#include "frame/ZkMessageCenter.h"
#include "net/ZkByteData.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkAddr.h"
#include "net/ZkNetworkConnection.h"
#include "net/ZkNetworkController.h"
#include "net/ZkNetworkManager.h"
#include "platform/base/Files.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "sim/server/Server.h"
#include "support/LoopbackSite.h"
#include "support/MessageRecorder.h"
#include "support/NetRecorder.h"
#include "support/Pump.h"
#include "support/ScopedManualClock.h"
#include "support/TempDir.h"
#include "support/ThreadList.h"

namespace zknettest {

// What the simulator received, from its thread.
using Seen = zktest::ThreadList<sim::Request>;

using Recorder = zktest::NetRecorder;

using StatusRecorder = zktest::MessageRecorder;

inline std::shared_ptr<ZkNetEvent> request(int32_t subSystemNo, int32_t functionId) {
    return ZkNetEvent::initWithData_FuncId_DataBuf(
        subSystemNo, functionId, std::make_shared<ZkByteData>(ZkByteData::initWith_Length("q")));
}

class ControllerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        pf::files::setDataDir(dir.path("data"));
        pf::UserDefaults::resetForTesting();
        ZkConfigration::resetForTesting();
        ZkMessageCenter::resetForTesting();
        ZkNetworkController::resetForTesting();
        sim::ServerOptions options;
        options.dataDir = dir.path("sim");
        std::string error;
        server = zktest::startLoopbackSite(options, &error);
        ASSERT_TRUE(server) << error;
    }
    void TearDown() override {
        ZkNetworkController::resetForTesting();
        ZkNetworkController::setTradeSessionHooksForTesting(std::nullopt);
        server->stop();
        // Closes handed to the main thread run now, while their objects are still there.
        zktest::pumpMainLoop([] { return false; }, 0.05);
        pf::AlertView::discardAllForTesting();
        ZkMessageCenter::resetForTesting();
        ZkConfigration::resetForTesting();
        pf::UserDefaults::resetForTesting();
        pf::files::setDataDir("");
    }

    std::string siteText() const { return zktest::siteOf(*server); }
    // A handler that records what it got and answers with `answer`.
    void answer(int32_t subSystemNo, int32_t functionId,
                std::function<sim::Answer(const sim::Request&)> answer = nullptr) {
        server->registry().on(subSystemNo, functionId, [this, answer](const sim::Request& r) {
            seen.add(r);
            return answer ? answer(r) : sim::Answer::ok();
        });
    }
    bool pumpUntil(const std::function<bool()>& done) { return zktest::pumpMainLoop(done); }
    // Whether every request sent has had its answer or its failure (a time-out included).
    static bool noRequestWaiting() {
        auto controller = ZkNetworkController::getInstance();
        for (const auto& manager : {controller->managerTCP(), controller->managerSSL()})
            if (manager && manager->pendingCountForTesting() != 0) return false;
        return true;
    }
    // Until every request sent so far is answered and handed over (push subscriptions stay on
    // the push manager, not here).
    bool allAnswered() { return zktest::pumpMainLoop(noRequestWaiting); }
    // Long enough for an answer that is not coming to have come.
    void settle() {
        zktest::pumpMainLoop([] { return false; }, 0.2);
    }

    zktest::ScopedManualClock clock;
    zktest::TempDir dir;
    std::unique_ptr<sim::Server> server;
    Seen seen;
};

}  // namespace zknettest
