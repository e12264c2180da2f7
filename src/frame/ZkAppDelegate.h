#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/Application.h"

namespace pf {
class Window;
}
class ZkViewController;

// The application's delegate: builds the process-wide state in a fixed order when the
// application has finished launching (window, configuration, component registry, requirement map,
// saved trade accounts, root controller), and turns the life-cycle events and the
// remote-notification callbacks into calls on the configuration, the trade session, the network
// controller and the notification centre. Main thread only.
class ZkAppDelegate : public pf::ApplicationDelegate {
public:
    // The notice that stands for notices that arrived while the application was not running.
    static constexpr const char* kUnknownNotifyName = "unknow";
    static constexpr unsigned kRemoteNotificationTypes = pf::RemoteNotificationTypeBadge |
                                                         pf::RemoteNotificationTypeSound |
                                                         pf::RemoteNotificationTypeAlert;

    using Setting = std::pair<std::string, std::string>;

    ZkAppDelegate() = default;
    ~ZkAppDelegate() override;

    // Settings written to the user's settings file right after the configuration has loaded (and
    // saved there at once), as if the user had set them; a later choice can still replace them.
    void setLaunchSettings(std::vector<Setting> settings) { launchSettings_ = std::move(settings); }

    // Answers true unless the launch could not go on (a malformed component registry,
    // requirement map or other shipped file); launchError() then says why, naming the file.
    bool application_didFinishLaunchingWithOptions(pf::Application& app,
                                                   const pf::Value& options) override;
    void applicationWillResignActive(pf::Application& app) override;
    void applicationDidBecomeActive(pf::Application& app) override;
    void applicationDidEnterBackground(pf::Application& app) override;
    void applicationWillEnterForeground(pf::Application& app) override;
    void applicationWillTerminate(pf::Application& app) override;
    void application_didRegisterForRemoteNotificationsWithDeviceToken(
        pf::Application& app, const pf::Bytes& deviceToken) override;
    void application_didFailToRegisterForRemoteNotificationsWithError(
        pf::Application& app, const std::string& error) override;
    void application_didReceiveRemoteNotification(pf::Application& app,
                                                  const pf::Value& userInfo) override;

    // Empty while the launch went on; else what stopped it, for the user.
    const std::string& launchError() const { return launchError_; }

    std::shared_ptr<pf::Window> window() const { return window_; }
    void setWindow(std::shared_ptr<pf::Window> window) { window_ = std::move(window); }
    std::shared_ptr<ZkViewController> viewController() const { return viewController_; }
    void setViewController(std::shared_ptr<ZkViewController> controller) {
        viewController_ = std::move(controller);
    }
    // Seconds since 1970 at which the application last resigned active while a trade account was
    // logged in; 0 after launch.
    double currenttime() const { return currenttime_; }

private:
    bool launch(pf::Application& app, const pf::Value& options);
    // Steps 3 and 4 of the launch; false (with launchError_ set) when a file is malformed.
    bool registerComponents();
    void applyLaunchSettings();

    std::shared_ptr<pf::Window> window_;
    std::shared_ptr<ZkViewController> viewController_;
    double currenttime_ = 0;
    std::vector<Setting> launchSettings_;
    std::string launchError_;
};
