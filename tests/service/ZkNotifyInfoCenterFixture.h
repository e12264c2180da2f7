// The notification centre and the push controller against the simulator on loopback, on the
// manual clock, with the settings of this tree's bundle (whose product settings carry the push
// key that the simulator's push server is given too).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "config/ZkConfigration.h"
#include "config/ZkRequirementsConfig.h"
#include "frame/ZkMessageCenter.h"
#include "net/ZkNetworkAddr.h"
#include "net/ZkNetworkConnection.h"
#include "net/ZkNetworkController.h"
#include "platform/base/Files.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/ControlsDriver.h"
#include "platform/ui/testing/UiDriver.h"
#include "service/QMPushController.h"
#include "service/ZkNotifyInfoCenter.h"
#include "sim/handlers/notify.h"
#include "sim/server/Server.h"
#include "support/LoopbackSite.h"
#include "support/MessageRecorder.h"
#include "support/Pump.h"
#include "support/ScopedManualClock.h"
#include "support/TempDir.h"
#include "support/ThreadList.h"

namespace zknotifytest {

// The messages that reach the root controller's place.
using MessageRecorder = zktest::MessageRecorder;

// A device token of 32 bytes, 00 01 02 ... 1f, and its hexadecimal text.
inline pf::Bytes sampleToken() {
    pf::Bytes token;
    for (uint8_t i = 0; i < 32; ++i) token.push_back(i);
    return token;
}
inline const char* kSampleTokenHex =
    "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
inline const char* kMobile = "13800138000";

// The simulator's log lines, written on its thread.
using Lines = zktest::ThreadList<std::string>;

inline void setRt(const char* key, const std::string& value) {
    ZkConfigration::writeRtMemoryWithKey_WithValue(key, pf::Value(value));
}

class NotifyFixture : public ::testing::Test {
protected:
    // The order matters: the data folder is set before the stores are used, the configuration is
    // loaded before the push key is read from it, and the key is known before the simulator starts
    // with it.
    void SetUp() override {
        ASSERT_TRUE(data.ok());
        pf::files::setDataDir(data.path("data"));
        resetStores();
        ZkConfigration::sharedManager()->loadConfigData();
        auto product = ZkConfigration::sharedManager()->pvConfDic();
        auto key = product.find(QMPushController::kKeyScramblerKey);
        ASSERT_NE(key, product.end()) << "the bundle's product settings hold no push key";
        pushKey = key->second.asText();
        ASSERT_TRUE(QMPushController::parseKey(pushKey)) << "the bundle's push key is malformed";

        sim::ServerOptions options;
        // The simulator gets a folder of its own, apart from the client's "data" folder.
        options.dataDir = data.path("sim");
        options.pushKey = pushKey;
        std::string error;
        server = zktest::startLoopbackSite(options, &error);
        ASSERT_TRUE(server) << error;
        // The sink runs on the simulator's thread and writes into this fixture, hence the
        // thread-aware list and the need to stop the server before the fixture goes away.
        server->log().setSink([this](const std::string& line) { simLog.add(line); });
        // Set after resetStores(), which resets the message center and would undo it.
        ZkMessageCenter::setDefaultReceiver(messages);
        window->makeKeyAndVisible();
        driver.runUntilIdle();
    }
    // The clients are reset before the server stops. The alerts are discarded after the short
    // pump, so one raised by work still queued goes too.
    void TearDown() override {
        QMPushController::resetForTesting();
        ZkNetworkController::resetForTesting();
        // simLog is declared after the server and so destroyed before it; stopping here keeps the
        // sink from writing to a list that is gone.
        server->stop();
        // The condition is never true, so the loop runs for its full time and lets queued work
        // finish.
        zktest::pumpMainLoop([] { return false; }, 0.05);
        pf::AlertView::discardAllForTesting();
        pf::Application::shared().resetForTesting();
        resetStores();
        pf::files::setDataDir("");
    }
    static void resetStores() {
        QMPushController::resetForTesting();
        ZkNetworkController::resetForTesting();
        ZkMessageCenter::resetForTesting();
        ZkRequirementsConfig::resetForTesting();
        ZkConfigration::resetForTesting();
        pf::UserDefaults::resetForTesting();
    }

    std::string pushAddress() const { return "127.0.0.1:" + std::to_string(server->ports().http); }
    // Both values go into the runtime memory, so call this before the code under test reads its
    // server or mode.
    void usePushServer() {
        setRt(QMPushController::kKeyServer, pushAddress());
        setRt(ZkNotifyInfoCenter::kKeyCenterMode, "2");
    }
    // The message centre function switched on or off in the requirements.
    static void setCentreOn(bool on) {
        // The enabled state is passed as the text "true" or "false", not as a boolean.
        pf::Value::Dictionary item{{"id", pf::Value(ZkNotifyInfoCenter::kFunctionMessageCenter)},
                                   {"type", pf::Value("a")},
                                   {"name", pf::Value("消息中心")},
                                   {"enable", pf::Value(on ? "true" : "false")}};
        ZkRequirementsConfig::sharedManager()->enableRequireItem(item);
    }
    bool pumpUntil(const std::function<bool()>& done) { return zktest::pumpMainLoop(done); }
    // Long enough for a request that is not coming to have come.
    void settle() {
        // Waits out the full 0.2, since nothing can end it early. Use it before checking that no
        // request was made.
        zktest::pumpMainLoop([] { return false; }, 0.2);
    }
    std::vector<sim::NotifyService::PushRequest> pushRequests() {
        return server->notify().pushRequests();
    }

    zktest::ScopedManualClock clock;
    zktest::TempDir data;
    std::string pushKey;
    // Null until SetUp has started the simulator.
    std::unique_ptr<sim::Server> server;
    Lines simLog;
    std::shared_ptr<MessageRecorder> messages = std::make_shared<MessageRecorder>();
    std::shared_ptr<pf::Window> window = pf::Window::create();
    // Built from the window, which therefore has to be declared before it.
    pf::UiDriver driver{*window};
};

}  // namespace zknotifytest
