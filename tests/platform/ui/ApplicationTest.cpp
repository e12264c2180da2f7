/*
 * Exercises the shared application object through its public calls, checking what it tells its
 * delegate, the notification center, the key window and the stored user defaults. A recording
 * delegate keeps the callbacks in order, and the fixture resets the one shared application around
 * each test so that state does not carry over. Work the application defers reaches the delegate
 * only when a test drains the main run loop, and time moves only through the fixture's manual
 * clock. A delegate is attached by launching, so tests that expect callbacks launch first.
 */
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/Files.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/NotificationCenter.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "support/ScopedManualClock.h"
#include "support/TempDir.h"

namespace {

using pf::Application;
using pf::Value;
using Log = std::vector<std::string>;

// Appends a short name to one shared log per callback, so a single comparison checks both which
// callbacks came and in what order. Arguments are copied into members because the callbacks
// receive them only by reference.
class RecordingDelegate : public pf::ApplicationDelegate {
public:
    bool application_didFinishLaunchingWithOptions(Application& app,
                                                   const Value& options) override {
        log.push_back("didFinishLaunching");
        launchOptions = options;
        // Sampled inside the callback, since the state moves on to Active before launch returns
        // and could not be read as Inactive afterwards.
        stateAtLaunch = app.applicationState();
        return true;
    }
    void applicationDidBecomeActive(Application&) override { log.push_back("didBecomeActive"); }
    void applicationWillResignActive(Application&) override { log.push_back("willResignActive"); }
    void applicationDidEnterBackground(Application&) override {
        log.push_back("didEnterBackground");
    }
    void applicationWillEnterForeground(Application&) override {
        log.push_back("willEnterForeground");
    }
    void applicationWillTerminate(Application&) override { log.push_back("willTerminate"); }
    void application_didRegisterForRemoteNotificationsWithDeviceToken(
        Application&, const pf::Bytes& token) override {
        log.push_back("didRegister");
        deviceToken = token;
    }
    void application_didFailToRegisterForRemoteNotificationsWithError(
        Application&, const std::string& error) override {
        log.push_back("didFailToRegister");
        failure = error;
    }
    void application_didReceiveRemoteNotification(Application&, const Value& userInfo) override {
        log.push_back("didReceiveRemoteNotification");
        notifications.push_back(userInfo);
    }

    Log log;
    Value launchOptions;
    // Starts as NotRunning, a value the launch test does not expect, so a launch callback that
    // never came shows up as a mismatch.
    pf::ApplicationState stateAtLaunch = pf::ApplicationState::NotRunning;
    pf::Bytes deviceToken;
    std::string failure;
    std::vector<Value> notifications;
};

// Holds the manual clock as a member, so it is in place before SetUp and still there when TearDown
// drains the loop.
class ApplicationTest : public testing::Test {
protected:
    void SetUp() override {
        app().resetForTesting();
        delegate_ = std::make_shared<RecordingDelegate>();
    }
    // Resets first and drains second: callbacks still queued then run against an application that
    // has no delegate, and are used up before the next test starts.
    void TearDown() override {
        app().resetForTesting();
        drain();
    }

    static Application& app() { return Application::shared(); }
    // Runs turns until runOnce returns false, so work queued by earlier work is done too. Work
    // that keeps queueing more without waiting for the clock would keep this from returning.
    static void drain() {
        while (pf::RunLoop::main().runOnce()) {
        }
    }
    // Moves the manual clock in small steps, running the main loop after each.
    void advance(double seconds) {
        // The small tolerance absorbs the rounding error of adding 0.1 repeatedly; without it a
        // sum just below the target could cause one step too many. So 2.9 gives 29 steps and 0.2
        // gives 2. Time moves in whole steps, so 0.25 would move the clock by 0.3.
        for (double done = 0; done + 1e-9 < seconds; done += 0.1) {
            clock_->advance(0.1);
            drain();
        }
    }

    // The notices shown on the window, by their texts.
    static std::vector<std::string> notices(const pf::Window& window) {
        std::vector<std::string> texts;
        for (const auto& v : window.subviews()) {
            if (v->className() == "URLNotice") {
                for (const auto& t : v->accessibleTexts()) texts.push_back(t);
            }
        }
        return texts;
    }

    zktest::ScopedManualClock clock_;
    std::shared_ptr<RecordingDelegate> delegate_;
};

TEST_F(ApplicationTest, LifeCycleEventsReachTheDelegateInOrder) {
    Value::Dictionary options{{Application::kLaunchOptionsRemoteNotificationKey, Value("hello")}};
    app().launch(delegate_, Value(options));
    EXPECT_EQ(delegate_->stateAtLaunch, pf::ApplicationState::Inactive);
    EXPECT_EQ(delegate_->launchOptions, Value(options));
    EXPECT_EQ(app().applicationState(), pf::ApplicationState::Active);
    EXPECT_EQ(app().delegate(), delegate_);

    app().resignActive();
    app().becomeActive();
    app().enterBackground();  // resigns first
    EXPECT_EQ(app().applicationState(), pf::ApplicationState::Background);
    app().enterForeground();  // and becomes active after
    // Quitting from the active state goes straight to willTerminate, with no willResignActive
    // before it, unlike entering the background.
    app().terminate();
    EXPECT_EQ(delegate_->log, (Log{"didFinishLaunching", "didBecomeActive", "willResignActive",
                                   "didBecomeActive", "willResignActive", "didEnterBackground",
                                   "willEnterForeground", "didBecomeActive", "willTerminate"}));
}

// Calls that do not fit the current state leave no trace in the log. Of the eight calls here only
// the first launch and the first resignActive count, which gives the three entries expected at the
// end.
TEST_F(ApplicationTest, EventsOutOfTheirStateAreIgnored) {
    app().becomeActive();  // before launching
    app().enterForeground();
    EXPECT_TRUE(delegate_->log.empty());
    app().launch(delegate_);
    app().becomeActive();     // already active
    app().enterForeground();  // not in the background
    app().launch(delegate_);  // launched already
    app().resignActive();
    app().resignActive();
    EXPECT_EQ(delegate_->log, (Log{"didFinishLaunching", "didBecomeActive", "willResignActive"}));
}

// Changes the user defaults on the way out, as a delegate may.
class DefaultsDelegate : public pf::ApplicationDelegate {
public:
    void applicationDidEnterBackground(Application&) override {
        pf::UserDefaults::standard().setObject("left", "for the background");
    }
    void applicationWillTerminate(Application&) override {
        pf::UserDefaults::standard().setObject("left", "at quit");
    }
};

// The delegate changes the defaults inside its callbacks, so the application has to write them
// after calling the delegate, and before enterBackground or terminate returns. A save made ahead
// of the callback would miss the value.
TEST_F(ApplicationTest, EnteringTheBackgroundAndQuittingWriteTheUserDefaults) {
    zktest::TempDir dir;
    ASSERT_TRUE(dir.ok());
    pf::files::setDataDir(dir.path());
    // Comes after the directory change, so that the shared defaults start afresh from the
    // temporary directory and write to the file read below.
    pf::UserDefaults::resetForTesting();
    const std::string file = dir.path(pf::UserDefaults::kFileName);
    // Builds a new object on the file at each call, so the value comes from what was written and
    // not from the memory of the shared defaults.
    auto stored = [&] { return pf::UserDefaults(file).stringForKey("left"); };

    app().launch(std::make_shared<DefaultsDelegate>());
    // No turn of the run loop in between: the application may not get another.
    app().enterBackground();
    EXPECT_EQ(stored(), "for the background");
    app().enterForeground();
    app().terminate();
    EXPECT_EQ(stored(), "at quit");

    // Undoes the redirection before the temporary directory goes out of scope. The checks above
    // use EXPECT, which carries on after a failure, so this cleanup is still reached.
    pf::UserDefaults::resetForTesting();
    pf::files::setDataDir("");
}

TEST_F(ApplicationTest, LifeCycleEventsArePostedAsNotifications) {
    Log heard;
    auto& center = pf::NotificationCenter::defaultCenter();
    auto token =
        center.addObserver("", [&](const pf::Notification& n) { heard.push_back(n.name); });
    app().launch(delegate_);
    app().enterBackground();
    // The observer writes to a local vector by reference, so it must be gone before the test
    // returns; otherwise the reset in TearDown or a later test could call into a dead variable.
    center.removeObserver(token);
    EXPECT_EQ(heard, (Log{Application::kDidFinishLaunchingNotification,
                          Application::kDidBecomeActiveNotification,
                          Application::kWillResignActiveNotification,
                          Application::kDidEnterBackgroundNotification}));
}

TEST_F(ApplicationTest, OpenURLIsRecordedAndNoticedForThreeSeconds) {
    auto window = pf::Window::create();
    window->makeKeyAndVisible();
    app().launch(delegate_);

    // The notice names what the user can dial or type by hand: the number as the page showed
    // it, a web address without its scheme.
    struct Case {
        const char* url;
        const char* shownAs;
        bool accepted;
        const char* notice;
    };
    const Case cases[] = {
        {"tel://95555", "", true, "本机不能拨打电话，请手动拨打：95555"},
        {"tel:95555", "", true, "本机不能拨打电话，请手动拨打：95555"},
        {"tel://00000000000", "000-0000-0000", true, "本机不能拨打电话，请手动拨打：000-0000-0000"},
        {"TEL://955-88", "", true, "本机不能拨打电话，请手动拨打：955-88"},
        {"https://example.com/app/id1", "", true, "本机不能打开网页，链接：example.com/app/id1"},
        {"http://www.example.com/", "", true, "本机不能打开网页，链接：www.example.com"},
        {"http://www.example.com/a/", "", true, "本机不能打开网页，链接：www.example.com/a/"},
        {"HTTP://example.com?q=1", "", true, "本机不能打开网页，链接：example.com?q=1"},
        {"store-apps://app/id123", "", true, "本机不能打开此链接：store-apps://app/id123"},
        {"no link at all", "", false, nullptr},
    };
    std::vector<std::string> recorded;
    for (const auto& c : cases) {
        EXPECT_EQ(app().openURL(c.url, c.shownAs), c.accepted) << c.url;
        if (c.accepted) recorded.push_back(c.url);
        if (c.notice) {
            EXPECT_EQ(notices(*window), (std::vector<std::string>{c.notice}));
        }
    }
    EXPECT_EQ(app().openedURLs(), recorded);

    // Only the latest notice stays, and it goes after three seconds.
    advance(2.9);
    EXPECT_EQ(notices(*window).size(), 1u);
    advance(0.2);
    EXPECT_TRUE(notices(*window).empty());
}

// The link drops spaces and both the plain and the full-width hyphen, while the notice keeps them
// and loses only the outer spaces. So "955－88 8" dials 955888 but is noticed as written. A number
// with nothing left after stripping is refused and adds no record.
TEST_F(ApplicationTest, ANumberIsDialledWithoutItsSeparatorsAndNoticedAsWritten) {
    auto window = pf::Window::create();
    window->makeKeyAndVisible();
    app().launch(delegate_);
    struct Case {
        const char* number;
        const char* url;  // nullptr: no call
        const char* notice;
    };
    const Case cases[] = {
        {"000-0000-0000", "tel://00000000000", "本机不能拨打电话，请手动拨打：000-0000-0000"},
        {"955－88 8", "tel://955888", "本机不能拨打电话，请手动拨打：955－88 8"},
        {" 95555 ", "tel://95555", "本机不能拨打电话，请手动拨打：95555"},
        {"", nullptr, nullptr},
        {" - －", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const size_t before = app().openedURLs().size();
        EXPECT_EQ(app().dialNumber(c.number), c.url != nullptr);
        if (!c.url) {
            EXPECT_EQ(app().openedURLs().size(), before);
            // Skips the notice check as well, because the notice of the preceding number is still
            // on the window.
            continue;
        }
        EXPECT_EQ(app().openedURLs().back(), c.url);
        EXPECT_EQ(notices(*window), (std::vector<std::string>{c.notice}));
    }
}

TEST_F(ApplicationTest, NoticeLetsTouchesThrough) {
    auto window = pf::Window::create();
    auto page = pf::View::withFrame(window->bounds());
    window->addSubview(page);
    window->makeKeyAndVisible();
    app().openURL("tel://1");
    // Must hold before the next line: without a notice the last subview would be the page itself,
    // and the hit test would pass without proving anything.
    ASSERT_EQ(notices(*window).size(), 1u);
    const auto& notice = window->subviews().back();
    // The page fills the window and lies under the notice, so a touch at the notice's center has
    // to fall through to the page.
    EXPECT_EQ(window->hitTest(notice->center()), page);
}

TEST_F(ApplicationTest, OpenURLWithoutAWindowIsStillRecorded) {
    EXPECT_TRUE(app().openURL("tel://2"));
    EXPECT_EQ(app().openedURLs(), (std::vector<std::string>{"tel://2"}));
}

// Registration never answers inside the call: the result is queued and arrives when the loop is
// drained. With no hook set, the delegate is told of a failure, just as when the hook refuses.
TEST_F(ApplicationTest, RemoteNotificationRegistrationIsAnsweredByTheHook) {
    struct Case {
        const char* name;
        bool hook;
        bool succeed;
        Log expected;
    };
    const Case cases[] = {
        {"succeeds", true, true, {"didRegister"}},
        {"fails", true, false, {"didFailToRegister"}},
        {"no hook", false, false, {"didFailToRegister"}},
    };
    for (const auto& c : cases) {
        // Each case needs its own launch, and a second launch without a reset is ignored, so the
        // new delegate would never be attached.
        app().resetForTesting();
        delegate_ = std::make_shared<RecordingDelegate>();
        app().launch(delegate_);
        // Drops the entries made by launching, which leaves only the answer to compare.
        delegate_->log.clear();
        unsigned asked = 0;
        if (c.hook) {
            app().setRemoteNotificationHook([&](unsigned types) {
                asked = types;
                return c.succeed ? pf::RemoteRegistration::success({0xAB, 0xCD})
                                 : pf::RemoteRegistration::failure("refused");
            });
        }
        app().registerForRemoteNotificationTypes(pf::RemoteNotificationTypeBadge |
                                                 pf::RemoteNotificationTypeSound |
                                                 pf::RemoteNotificationTypeAlert);
        // The answer comes on a later turn of the loop.
        EXPECT_TRUE(delegate_->log.empty()) << c.name;
        drain();
        EXPECT_EQ(delegate_->log, c.expected) << c.name;
        if (c.hook) {
            // The three type flags combine to 7, and the hook receives that mask unchanged. The
            // same mask is reported as enabled after a success, and 0 after a failure.
            EXPECT_EQ(asked, 7u) << c.name;
        }
        if (c.succeed) {
            EXPECT_EQ(delegate_->deviceToken, (pf::Bytes{0xAB, 0xCD}));
            EXPECT_EQ(app().enabledRemoteNotificationTypes(), 7u);
        } else {
            EXPECT_FALSE(delegate_->failure.empty()) << c.name;
            EXPECT_EQ(app().enabledRemoteNotificationTypes(), 0u) << c.name;
        }
    }
}

TEST_F(ApplicationTest, AnswerPendingAtAResetIsDropped) {
    app().launch(delegate_);
    app().registerForRemoteNotificationTypes(7);
    app().resetForTesting();
    auto fresh = std::make_shared<RecordingDelegate>();
    // The second launch comes before the drain on purpose: an answer that outlived the reset would
    // then land in the log of the fresh delegate and be seen.
    app().launch(fresh);
    drain();
    EXPECT_EQ(fresh->log, (Log{"didFinishLaunching", "didBecomeActive"}));
}

TEST_F(ApplicationTest, RemoteNotificationsAndTheBadgeNumber) {
    app().launch(delegate_);
    Value::Dictionary payload{{"aps", Value(Value::Dictionary{{"alert", Value("新消息")}})}};
    app().deliverRemoteNotification(Value(payload));
    ASSERT_EQ(delegate_->notifications.size(), 1u);
    EXPECT_EQ(delegate_->notifications[0], Value(payload));

    EXPECT_EQ(app().applicationIconBadgeNumber(), 0);
    app().setApplicationIconBadgeNumber(3);
    EXPECT_EQ(app().applicationIconBadgeNumber(), 3);
    // The badge number belongs to the state a reset clears, along with the delegate. The recorder
    // itself lives on, since the fixture holds its own shared pointer to it.
    app().resetForTesting();
    EXPECT_EQ(app().applicationIconBadgeNumber(), 0);
    EXPECT_EQ(app().keyWindow(), nullptr);
    EXPECT_EQ(app().delegate(), nullptr);
}

}  // namespace
