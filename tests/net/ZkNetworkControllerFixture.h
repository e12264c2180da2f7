// The network controller against the simulator on loopback, on the manual clock.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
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
#include "support/Withheld.h"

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

    // The requests still waiting whose answer is on its way or whose time-out is due: not
    // those a watched simulator will not answer.
    std::vector<ZkNetworkManager::PendingRequest> answersAwaited() const {
        auto controller = ZkNetworkController::getInstance();
        return zktest::answersAwaited({controller->managerTCP(), controller->managerSSL()},
                                      watchedServers());
    }
    bool onlyWithheldWaiting() const { return answersAwaited().empty(); }
    // The client learns of a closed connection only when it next writes: writes every 50 ms
    // until `noticed` holds, for as long as a slow machine may need.
    bool writeUntil(const std::function<bool()>& noticed) {
        const auto end =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(zktest::kRealWait);
        while (!zktest::pumpMainLoop(noticed, 0.05)) {
            if (std::chrono::steady_clock::now() > end) return false;
            ZkNetworkController::sendRequest(request(109, 7001));
        }
        return true;
    }
    // Another simulator whose kept-back requests count as such (the fixture's own always does).
    void watchServer(sim::Server& other) { extraServers_.push_back(&other); }
    // Whether the real work in flight is done, so that the clock may move: here the answers;
    // a fixture whose client runs threads of its own that wait on the clock adds those.
    virtual bool quiet() { return onlyWithheldWaiting(); }
    // Until the answers on their way are in and handed over.
    bool awaitAnswers() {
        return zktest::waitUntilQuiet([this] { return quiet(); }, inFlight());
    }
    // Moves the clock (the fixture's, or a UI driver's) `step` at a time until done holds,
    // `seconds` at most, letting every answer on its way in before each step; false when done
    // did not hold by then.
    template <zktest::MovesTheClock Clock>
    bool advanceUntil(Clock& on, const std::function<bool()>& done, double seconds,
                      double step = 1) {
        return zktest::advanceUntil(
            on, done, seconds, step, [this] { return quiet(); }, inFlight());
    }
    bool advanceUntil(const std::function<bool()>& done, double seconds, double step = 1) {
        return advanceUntil(*clock, done, seconds, step);
    }
    // The same for the whole `seconds`: a time-out of a request the server keeps back passes,
    // while every other answer comes in first.
    template <zktest::MovesTheClock Clock>
    void advanceAnswered(Clock& on, double seconds, double step = 1) {
        advanceUntil(on, nullptr, seconds, step);
    }
    void advanceAnswered(double seconds, double step = 1) {
        advanceAnswered(*clock, seconds, step);
    }
    // Long enough for something that should not come (a second alert, a request not to be
    // sent) to have come; an answer a fault delays may still be out.
    void settle() {
        zktest::pumpMainLoop([] { return false; }, 0.2);
    }

    zktest::ScopedManualClock clock;
    zktest::TempDir dir;
    std::unique_ptr<sim::Server> server;
    Seen seen;

private:
    std::vector<sim::Server*> watchedServers() const {
        std::vector<sim::Server*> all = extraServers_;
        if (server) all.push_back(server.get());
        return all;
    }
    // What a failed wait for quiet names.
    std::function<std::string()> inFlight() const {
        return [this] { return "answers awaited: " + zktest::describe(answersAwaited()); };
    }
    std::vector<sim::Server*> extraServers_;
};

}  // namespace zknettest
