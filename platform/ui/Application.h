#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Object.h"
#include "platform/base/Value.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/Screen.h"

namespace pf {

class Application;
class View;
class Window;

// What the application tells its delegate, in the order the tablet does. Main thread only.
class ApplicationDelegate : public Object {
public:
    // Launch options may hold a remote notification under kLaunchOptionsRemoteNotificationKey.
    virtual bool application_didFinishLaunchingWithOptions(Application& /*app*/,
                                                           const Value& /*options*/) {
        return true;
    }
    virtual void applicationDidBecomeActive(Application& /*app*/) {}
    virtual void applicationWillResignActive(Application& /*app*/) {}
    virtual void applicationDidEnterBackground(Application& /*app*/) {}
    virtual void applicationWillEnterForeground(Application& /*app*/) {}
    virtual void applicationWillTerminate(Application& /*app*/) {}
    virtual void application_didRegisterForRemoteNotificationsWithDeviceToken(
        Application& /*app*/, const Bytes& /*deviceToken*/) {}
    virtual void application_didFailToRegisterForRemoteNotificationsWithError(
        Application& /*app*/, const std::string& /*error*/) {}
    virtual void application_didReceiveRemoteNotification(Application& /*app*/,
                                                          const Value& /*userInfo*/) {}
};

enum class ApplicationState { NotRunning, Active, Inactive, Background };

enum RemoteNotificationType : unsigned {
    RemoteNotificationTypeNone = 0,
    RemoteNotificationTypeBadge = 1 << 0,
    RemoteNotificationTypeSound = 1 << 1,
    RemoteNotificationTypeAlert = 1 << 2,
};

// The answer to a registration for remote notifications.
struct RemoteRegistration {
    bool succeeded = false;
    Bytes deviceToken;
    std::string error;

    static RemoteRegistration success(Bytes token) { return {true, std::move(token), {}}; }
    static RemoteRegistration failure(std::string error) { return {false, {}, std::move(error)}; }
};

// The process's application: its life-cycle events (driven by the backend and by tests), its key
// window, and the requests that would leave the machine on the tablet (open a link, register for
// remote notifications), which are recorded or answered by a hook instead. Main thread only.
class Application {
public:
    static Application& shared();

    static constexpr const char* kLaunchOptionsRemoteNotificationKey = "RemoteNotification";
    // Posted on the default notification centre after each delegate call, with no sender.
    static constexpr const char* kDidFinishLaunchingNotification = "ApplicationDidFinishLaunching";
    static constexpr const char* kDidBecomeActiveNotification = "ApplicationDidBecomeActive";
    static constexpr const char* kWillResignActiveNotification = "ApplicationWillResignActive";
    static constexpr const char* kDidEnterBackgroundNotification = "ApplicationDidEnterBackground";
    static constexpr const char* kWillEnterForegroundNotification =
        "ApplicationWillEnterForeground";
    static constexpr const char* kWillTerminateNotification = "ApplicationWillTerminate";
    // Posted when the status bar turns, with the orientation it had under
    // kStatusBarOrientationUserInfoKey.
    static constexpr const char* kDidChangeStatusBarOrientationNotification =
        "ApplicationDidChangeStatusBarOrientation";
    static constexpr const char* kStatusBarOrientationUserInfoKey = "StatusBarOrientation";

    // Finishes launching and becomes active. The application keeps its delegate for the rest of
    // the process, as the tablet does.
    void launch(std::shared_ptr<ApplicationDelegate> delegate, const Value& options = {});
    // Each moves only from the state it belongs to; entering the background resigns active first,
    // entering the foreground becomes active afterwards. Entering the background and terminating
    // write the pending user defaults after the delegate's call.
    void becomeActive();
    void resignActive();
    void enterBackground();
    void enterForeground();
    void terminate();
    ApplicationState applicationState() const { return state_; }
    std::shared_ptr<ApplicationDelegate> delegate() const { return delegate_; }

    // The window made key last; the screen shows it and keeps it.
    std::shared_ptr<Window> keyWindow() const { return keyWindow_; }

    // Records the link (telephone "tel:", the app-store page, web links) and shows for
    // kURLNoticeDuration seconds a notice on the key window saying what was asked for: the
    // number to dial (shownAs, the text the page showed for the link, when it gives one), a web
    // link's address without its scheme, any other link whole. Nothing is launched. False for a
    // text that is not a link (no scheme).
    bool openURL(const std::string& url, const std::string& shownAs = {});
    // A call to a number as a page shows it ("000-0000-0000"): the link is "tel://" and the
    // number without its separators (blanks, "-", "－"), the notice shows the number as given.
    // False for a number of separators only.
    bool dialNumber(const std::string& number);
    bool canOpenURL(const std::string& url) const;
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    static constexpr double kURLNoticeDuration = 3;

    // Decides how a registration goes; without one, registrations fail.
    using RemoteNotificationHook = std::function<RemoteRegistration(unsigned types)>;
    void setRemoteNotificationHook(RemoteNotificationHook hook) { hook_ = std::move(hook); }
    // Asks the hook, and tells the delegate its answer on a later turn of the main run loop.
    void registerForRemoteNotificationTypes(unsigned types);
    unsigned enabledRemoteNotificationTypes() const { return enabledTypes_; }
    // A remote notification arriving while the application runs.
    void deliverRemoteNotification(const Value& userInfo);

    // The interface's orientation (InterfaceOrientation), landscape with the home button on the
    // right until the device turns. Setting it turns nothing on the stand-in's screen, which stays
    // landscape; it changes what the upright coordinates of Screen are, and posts
    // kDidChangeStatusBarOrientationNotification when it changes. Values other than 1 to 4 are
    // ignored.
    int statusBarOrientation() const { return statusBarOrientation_; }
    void setStatusBarOrientation(int orientation);
    // The status bar's frame in the screen's upright coordinates, as the tablet reports it.
    Rect statusBarFrame() const;

    int applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(int n) { badge_ = n; }
    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerDisabled(bool d) { idleTimerDisabled_ = d; }
    bool isNetworkActivityIndicatorVisible() const { return networkActivity_; }
    void setNetworkActivityIndicatorVisible(bool v) { networkActivity_ = v; }

    // Back to a process that has not launched: no delegate, window, records or hook.
    void resetForTesting();

private:
    friend class Window;
    Application() = default;

    void setKeyWindow(std::shared_ptr<Window> window) { keyWindow_ = std::move(window); }
    void post(const char* notificationName);
    void showNotice(const std::string& text);

    std::shared_ptr<ApplicationDelegate> delegate_;
    ApplicationState state_ = ApplicationState::NotRunning;
    std::shared_ptr<Window> keyWindow_;
    std::vector<std::string> openedURLs_;
    std::weak_ptr<View> notice_;
    RemoteNotificationHook hook_;
    unsigned enabledTypes_ = 0;
    int badge_ = 0;
    int statusBarOrientation_ = InterfaceOrientationLandscapeRight;
    bool idleTimerDisabled_ = false;
    bool networkActivity_ = false;
    // Answers posted before a reset are dropped.
    uint64_t generation_ = 0;
};

}  // namespace pf
