#include "frame/ZkAppDelegate.h"

#include <cstdio>

#include "config/ZkConfigration.h"
#include "config/ZkCssProc.h"
#include "config/ZkURLUtil.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkSplashPage.h"
#include "frame/ZkViewController.h"
#include "net/ZkNetworkController.h"
#include "platform/base/Clock.h"
#include "platform/base/Exception.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "service/ZkNotifyInfoCenter.h"
#include "trade/session/ZkTradeConfigration.h"

ZkAppDelegate::~ZkAppDelegate() = default;

bool ZkAppDelegate::application_didFinishLaunchingWithOptions(pf::Application& app,
                                                              const pf::Value& options) {
    // The shipped files raise their load errors (the requirement configuration's when the
    // notification centre first asks it, say); the client does not start on a broken bundle, and
    // says which file is broken instead of dying of an uncaught error.
    try {
        return launch(app, options);
    } catch (const pf::Exception& e) {
        launchError_ = std::string("cannot start: ") + e.what();
        return false;
    }
}

bool ZkAppDelegate::launch(pf::Application& app, const pf::Value& options) {
    window_ = pf::Window::withFrame(pf::Screen::main().bounds());

    auto config = ZkConfigration::sharedManager();
    config->loadConfigData();
    applyLaunchSettings();

    // A malformed registry would leave pages half registered; the client does not start on it.
    if (!registerComponents()) return false;

    ZkTradeConfigration::loadMultiTradeAccountInfo();

    // The root shows the splash as soon as it is the window's root; the splash starts the
    // start-up sequence on the next turn of the main loop.
    ZkViewController::setSplashPageMaker(
        [] { return ZkSplashPage::createSplashPage(pf::Value()); });
    viewController_ = ZkViewController::sharedManager();
    window_->setRootViewController(viewController_);
    viewController_->showSplash();
    window_->makeKeyAndVisible();
    currenttime_ = 0;

    if (!ZkNotifyInfoCenter::isEnabled()) return true;

    const pf::Value* payload = options.find(pf::Application::kLaunchOptionsRemoteNotificationKey);
    if (payload && payload->isNull()) payload = nullptr;
    if (payload) {
        ZkNotifyInfoCenter::addNotify(*payload);
    } else if (app.applicationIconBadgeNumber() != 0) {
        ZkNotifyInfoCenter::addNotify(
            pf::Value(pf::Value::Dictionary{{"name", pf::Value(kUnknownNotifyName)}}));
    }
    app.registerForRemoteNotificationTypes(kRemoteNotificationTypes);
    return true;
}

void ZkAppDelegate::applyLaunchSettings() {
    if (launchSettings_.empty()) return;
    for (const auto& [key, value] : launchSettings_) {
        // What the settings file may not hold is said, not dropped without a word.
        if (ZkConfigration::holderOf(key) != ZkConfigration::Holder::Anyone) {
            std::fprintf(stderr,
                         "zk-client: --set %s ignored: not a setting of the settings file\n",
                         key.c_str());
            continue;
        }
        ZkConfigration::writeConfigWithKey_WithValue(key, pf::Value(value));
    }
    ZkConfigration::sharedManager()->saveFileDic();
}

bool ZkAppDelegate::registerComponents() {
    const char* fileName = ZkComponentFactory::kRegistryFile;
    try {
        ZkComponentFactory::registerComponentsWithXml(fileName);
        fileName = ZkComponentFactory::kRequirementMapFile;
        ZkComponentFactory::mapRequirementsWithXml(fileName);
    } catch (const pf::Exception& e) {
        launchError_ = "cannot start: " + ZkURLUtil::appPathWithFileName(fileName) +
                       " is malformed (" + e.what() + ")";
        return false;
    }
    return true;
}

void ZkAppDelegate::applicationWillResignActive(pf::Application& /*app*/) {
    if (ZkTradeConfigration::loginstatus()) currenttime_ = pf::Clock::current().now();
    ZkTradeConfigration::sharedManager()->closeSSLStatusTimer();
}

void ZkAppDelegate::applicationDidBecomeActive(pf::Application& /*app*/) {
    if (ZkTradeConfigration::loginstatus()) ZkTradeConfigration::tradeStatusInvalid(currenttime_);
}

void ZkAppDelegate::applicationDidEnterBackground(pf::Application& /*app*/) {
    if (viewController_) viewController_->applicationEnterBackground();
    ZkNetworkController::saveNetWorkTraffic();
    ZkConfigration::sharedManager()->storeConfigData();
}

void ZkAppDelegate::applicationWillEnterForeground(pf::Application& /*app*/) {
    ZkCssProc::initialize();
    ZkConfigration::loadCSSFile();
    if (viewController_) viewController_->applicationEnterForeground();
}

void ZkAppDelegate::applicationWillTerminate(pf::Application& /*app*/) {}

void ZkAppDelegate::application_didRegisterForRemoteNotificationsWithDeviceToken(
    pf::Application& /*app*/, const pf::Bytes& deviceToken) {
    ZkNotifyInfoCenter::setNeedRegisterDevice(deviceToken);
}

void ZkAppDelegate::application_didFailToRegisterForRemoteNotificationsWithError(
    pf::Application& /*app*/, const std::string& /*error*/) {}

void ZkAppDelegate::application_didReceiveRemoteNotification(pf::Application& /*app*/,
                                                             const pf::Value& userInfo) {
    ZkNotifyInfoCenter::addNotify(userInfo);
}
