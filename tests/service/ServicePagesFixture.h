// The settings, help and message-centre pages the way the frame runs them: made by name from the
// shipped component registry, on the root controller's main screen in a window, asking the
// simulator on loopback through the network controller, on the manual clock.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/ZkConfigration.h"
#include "config/ZkRequirementsConfig.h"
#include "config/ZkSysConfig.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkMessageCenter.h"
#include "frame/ZkPopPageView.h"
#include "frame/ZkViewController.h"
#include "frame/ZkViewPage.h"
#include "net/ZkNetworkControllerFixture.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/ControlsDriver.h"
#include "platform/ui/testing/UiDriver.h"
#include "quotelist/QuoteListPageFixture.h"
#include "service/ZkNotifyInfoCenter.h"
#include "support/ThreadList.h"

namespace zkservicetest {

// The number the tests register with, and another user's.
inline const char* kUser = "13800138000";
inline const char* kOtherUser = "13900139111";

// A page that stands for the splash page, so that a restart shows something known.
class SplashStandIn : public ZkViewPage {
public:
    std::string className() const override { return "SplashStandIn"; }
};

class ServicePagesFixture : public zknettest::ControllerFixture {
protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        if (HasFatalFailure()) return;
        server->log().setSink([this](const std::string& line) { requests.add(line); });
        pf::Animation::discardAll();
        ZkSysConfig::resetForTesting();
        ZkRequirementsConfig::resetForTesting();
        zktest::openFrame(root, window, driver);
        if (HasFatalFailure()) return;
        ZkViewController::setSplashPageMaker([this]() -> std::shared_ptr<ZkPage> {
            splash = std::make_shared<SplashStandIn>();
            return splash;
        });
    }
    void TearDown() override {
        ZkViewController::setSplashPageMaker(nullptr);
        driver.reset();
        pf::Application::shared().resetForTesting();
        window.reset();
        root.reset();
        splash.reset();
        pf::Animation::discardAll();
        ZkViewController::resetForTesting();
        ZkComponentFactory::resetForTesting();
        ZkSysConfig::resetForTesting();
        ZkRequirementsConfig::resetForTesting();
        ControllerFixture::TearDown();
    }

    // The message centre function on, as the requirements switch it.
    static void enableMessageCentre() {
        pf::Value::Dictionary item{{"id", pf::Value(ZkNotifyInfoCenter::kFunctionMessageCenter)},
                                   {"type", pf::Value("a")},
                                   {"name", pf::Value("消息中心")},
                                   {"enable", pf::Value("true")}};
        ZkRequirementsConfig::sharedManager()->enableRequireItem(item);
    }
    static void registerUser(const std::string& mobile) {
        ZkConfigration::writeConfigWithKey_WithValue(ZkSysConfig::kKeyUserTelephone,
                                                     pf::Value(mobile));
    }
    // The main screen as the splash leaves it.
    void enterMain() {
        ASSERT_TRUE(ZkMessageCenter::sendMessage(ZkMessage::create(2002)));
        window->layoutIfNeeded();
        driver->runUntilIdle();
    }
    // The page shown in the general pop-up.
    template <class Page>
    std::shared_ptr<Page> popped() const {
        auto it = root->popPagesDic().find(ZkViewController::kGeneralPopID);
        if (it == root->popPagesDic().end() || !it->second) return nullptr;
        return std::dynamic_pointer_cast<Page>(it->second->popContentView()->presentedPage());
    }
    bool pumpUntil(const std::function<bool()>& done) {
        return zktest::pumpMainLoop([&] {
            driver->runUntilIdle();
            return done();
        });
    }
    void settleUi() {
        zktest::pumpMainLoop(
            [&] {
                driver->runUntilIdle();
                return false;
            },
            0.2);
    }
    // The simulator's log lines of one function, in order.
    std::vector<std::string> requestsOf(const std::string& function) {
        std::vector<std::string> out;
        for (const auto& line : requests.all())
            if (line.find(function) != std::string::npos) out.push_back(line);
        return out;
    }
    static std::shared_ptr<pf::View> first(const pf::UiDriver::ViewList& views) {
        return views.empty() ? nullptr : views.front();
    }

    zktest::ThreadList<std::string> requests;
    std::shared_ptr<ZkViewController> root;
    std::shared_ptr<pf::Window> window;
    std::unique_ptr<pf::UiDriver> driver;
    std::shared_ptr<SplashStandIn> splash;
};

}  // namespace zkservicetest
