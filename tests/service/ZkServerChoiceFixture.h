// The site choice view on a window, with the settings and the network controller fresh.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/ZkConfigration.h"
#include "config/ZkRequirementsConfig.h"
#include "config/ZkSysConfig.h"
#include "net/ZkNetworkController.h"
#include "platform/base/Files.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/ControlsDriver.h"
#include "platform/ui/testing/UiDriver.h"
#include "service/ZkServerChoiceView.h"
#include "support/Pump.h"
#include "support/ScopedManualClock.h"
#include "support/TempDir.h"

namespace zkservicetest {

// Stands in for the splash page: records what the view told it and removes the view, as the
// host does.
class RecordingHost : public ZkServerChoiceDelegate {
public:
    void serverChoiceDone(ZkServerChoiceView& view) override {
        told.push_back("serverChoiceDone");
        view.removeFromSuperview();
    }
    void serverNoChoiceDone(ZkServerChoiceView& view) override {
        told.push_back("serverNoChoiceDone");
        view.removeFromSuperview();
    }
    std::vector<std::string> told;
};

inline std::string setting(const char* key) {
    return ZkConfigration::readConfigTextWithKey(key).value_or("<none>");
}

class ServerChoiceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.ok());
        pf::files::setDataDir(data.path());
        resetStores();
        window->makeKeyAndVisible();
        driver.runUntilIdle();
    }
    void TearDown() override {
        // Test threads still running hold rows; let them end before the clock goes.
        zktest::pumpMainLoop([] { return ZkServerChoiceView::runningSpeedTestThreads() == 0; });
        view.reset();
        zktest::pumpMainLoop([] { return false; }, 0.02);
        pf::AlertView::discardAllForTesting();
        pf::Application::shared().resetForTesting();
        resetStores();
        pf::files::setDataDir("");
    }
    static void resetStores() {
        ZkNetworkController::resetForTesting();
        ZkSysConfig::resetForTesting();
        ZkRequirementsConfig::resetForTesting();
        ZkConfigration::resetForTesting();
        pf::UserDefaults::resetForTesting();
    }
    // The three carrier lists, in carrier order ("" for an empty list).
    static void setLists(const std::string& cm, const std::string& ct, const std::string& un) {
        ZkConfigration::writeRtMemoryWithKey_WithValue("site_cm", pf::Value(cm));
        ZkConfigration::writeRtMemoryWithKey_WithValue("site_ct", pf::Value(ct));
        ZkConfigration::writeRtMemoryWithKey_WithValue("site_un", pf::Value(un));
    }
    // Makes the view as the splash page does and puts it on the window, which loads it.
    void show() {
        view = ZkServerChoiceView::initWithFrame({352, 144, 320, 460});
        view->setDelegate(host);
        window->addSubview(view);
        driver.runUntilIdle();
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> list;
        for (const auto& row : view->serverListAll()) list.push_back(row->ipAddr());
        return list;
    }
    std::vector<bool> checks() const {
        std::vector<bool> list;
        for (const auto& row : view->serverListAll()) list.push_back(row->isClicked());
        return list;
    }
    std::vector<std::string> speeds() const {
        std::vector<std::string> list;
        for (const auto& row : view->serverListAll()) list.push_back(row->trafficspeed()->text());
        return list;
    }

    zktest::ScopedManualClock clock;
    zktest::TempDir data;
    std::shared_ptr<pf::Window> window = pf::Window::create();
    pf::UiDriver driver{*window};
    std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
    std::shared_ptr<ZkServerChoiceView> view;
};

}  // namespace zkservicetest
