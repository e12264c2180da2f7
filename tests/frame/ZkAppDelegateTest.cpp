// The application delegate: the launch on the shipped bundle, the notices at launch, the life
// cycle and a malformed registry.
#include "frame/ZkAppDelegate.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "config/ZkConfigration.h"
#include "config/ZkFileCoder.h"
#include "config/ZkFunctionConfig.h"
#include "config/ZkRequirementsConfig.h"
#include "config/ZkURLUtil.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkMessageCenter.h"
#include "frame/ZkViewController.h"
#include "net/ZkNetworkController.h"
#include "platform/base/Files.h"
#include "platform/base/PropertyList.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "service/ZkNotifyInfoCenter.h"
#include "support/BundleCopy.h"
#include "support/ScopedManualClock.h"
#include "support/TempDir.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

// Puts the process-wide objects back to their initial state, as they would otherwise outlive a
// test. It runs before and after each test, and also between the cases of a test that launches
// more than once. It touches neither the bundle and data folders nor the fixture's delegate, so
// such a test also has to make a new delegate.
void resetProcess() {
    pf::Application::shared().resetForTesting();
    ZkViewController::resetForTesting();
    ZkViewController::setSplashPageMaker(nullptr);
    ZkComponentFactory::resetForTesting();
    ZkMessageCenter::resetForTesting();
    ZkTradeConfigration::resetForTesting();
    ZkNetworkController::resetForTesting();
    ZkRequirementsConfig::resetForTesting();
    ZkFunctionConfig::resetForTesting();
    ZkConfigration::resetForTesting();
    pf::UserDefaults::resetForTesting();
    pf::AlertView::discardAllForTesting();
}

// Runs turns until one reports that nothing was done, so work that a turn posts for a later one is
// run as well.
void drainMainLoop() {
    while (pf::RunLoop::main().runOnce()) {
    }
}

// No site at all, so that the splash the launch shows tries no connection: it offers the site
// choice at once.
const std::vector<ZkAppDelegate::Setting> kNoSites = {
    {"site_current", ""}, {"site_cm", ""}, {"site_ct", ""}, {"site_un", ""}};

std::shared_ptr<ZkAppDelegate> newDelegate(std::vector<ZkAppDelegate::Setting> more = {}) {
    auto delegate = std::make_shared<ZkAppDelegate>();
    // The empty sites go in front, so a setting passed by a test comes after the default of the
    // same name and takes its place. With a "site_current" in more, the list holds that name
    // twice, and the launch settings test expects the second value.
    more.insert(more.begin(), kNoSites.begin(), kNoSites.end());
    delegate->setLaunchSettings(std::move(more));
    return delegate;
}

// Runs what the launch left on the main loop (the splash's first step and its notice) and clears
// the notices, so that a test sees only the alerts of its own steps.
void settle() {
    drainMainLoop();
    pf::AlertView::discardAllForTesting();
}

// The launch runs on a copy of the tree's bundle (so that a test can spoil one file) and a data
// folder of its own.
class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bundle.ok() && data.ok());
        pf::files::setBundleDir("");
        // Read before the override below, because bundleDir() gives the copy's folder afterwards.
        const std::string shipped = pf::files::bundleDir();
        ASSERT_TRUE(pf::files::isDirectory(shipped)) << shipped;
        ASSERT_TRUE(zktest::copyBundle(shipped, bundle.path()));
        pf::files::setBundleDir(bundle.path());
        pf::files::setDataDir(data.path());
        // Comes after both folders are set, so that whatever is created anew from here on finds
        // the copy and the test's own data folder.
        resetProcess();
    }
    void TearDown() override {
        resetProcess();
        // Work still queued would otherwise run in the next test. The folders are given up last,
        // so anything the reset or the drain touches still lands in this test's own ones.
        drainMainLoop();
        pf::files::setBundleDir("");
        pf::files::setDataDir("");
    }

    static pf::Bytes bytes(const std::string& text) { return pf::Bytes(text.begin(), text.end()); }
    pf::Bytes bundleKey() const {
        // Read from the bundle copy, so files written by writeEncoded() can be decoded with the
        // same key during the launch. A missing key file gives empty bytes.
        auto key = pf::files::readAll(bundle.path(ZkURLUtil::kResourceKeyFileName));
        return key ? *key : pf::Bytes();
    }
    // Replaces an encoded bundle file by the given text, encoded with the bundle's key.
    void writeEncoded(const std::string& name, const std::string& text) {
        // A failed ASSERT in a helper leaves only the helper. The test is marked as failed but
        // carries on with the file as it was.
        ASSERT_TRUE(pf::files::writeAtomically(bundle.path(name),
                                               ZkFileCoder::encode_key(bytes(text), bundleKey())));
    }
    // Gives an empty text both for a missing file and for one that cannot be decoded. A caller
    // that depends on the content has to check it.
    std::string decoded(const std::string& name) {
        auto encoded = pf::files::readAll(bundle.path(name));
        if (!encoded) return {};
        auto plain = ZkFileCoder::decode_key(*encoded, bundleKey());
        return plain ? std::string(plain->begin(), plain->end()) : std::string();
    }

    // Runs the whole launch through the application object, as a real start does, and takes an
    // empty launch error as success. Steps that the launch posts to the main loop have not run yet
    // when this returns.
    bool launch(const pf::Value& options = {}) {
        pf::Application::shared().launch(delegate, options);
        return delegate->launchError().empty();
    }
    // The settings file as the data folder holds it; empty when there is none.
    pf::Value::Dictionary settingsFile() {
        // Read from the disk and not from the configuration object, so a value found here has
        // really been written.
        auto dict = pf::plist::readDictionary(ZkConfigration::sharedManager()->settingsFilePath());
        return dict ? *dict : pf::Value::Dictionary();
    }

    zktest::ScopedManualClock clock;
    zktest::TempDir bundle;
    zktest::TempDir data;
    // The default delegate has no extra settings. Tests that need some, or that launch again, put
    // a new one here before calling launch().
    std::shared_ptr<ZkAppDelegate> delegate = newDelegate();
    // The type masks passed to the registration hook, one entry for each call.
    std::vector<unsigned> registrations;
};

TEST_F(AppDelegateTest, LaunchMakesTheScreenWideWindowKeyWithTheRootControllerShowingTheSplash) {
    ASSERT_TRUE(launch());
    auto& app = pf::Application::shared();
    // Fatal, because the checks below read through the window.
    ASSERT_TRUE(delegate->window());
    EXPECT_EQ(delegate->window()->frame(), pf::Rect(0, 0, 1024, 768));
    EXPECT_EQ(app.keyWindow(), delegate->window());
    EXPECT_EQ(delegate->viewController(), ZkViewController::sharedManager());
    EXPECT_EQ(delegate->window()->rootViewController(), delegate->viewController());
    EXPECT_EQ(app.applicationState(), pf::ApplicationState::Active);
    // Zero means that no time of leaving has been noted; the trade login test shows when it is
    // set.
    EXPECT_EQ(delegate->currenttime(), 0);
    // The splash is on top of the left stack under its component id.
    EXPECT_TRUE(ZkViewController::sharedManager()->componentsDic().contains("splash"));
}

TEST_F(AppDelegateTest, LaunchSettingsReachTheSettingsFileAndALaterChoiceReplacesThem) {
    const std::string site = "127.0.0.1:0:9000:0:9001:本地";
    delegate = newDelegate({{"site_current", site}, {"splash_out_time", "2"}});
    ASSERT_TRUE(launch());
    auto file = settingsFile();
    // The file spells the keys with hyphens while the code uses underscores: "site_current" is
    // stored as "site-current" and "splash_out_time" as "splash-out-time". readConfigTextWithKey
    // takes the underscore form.
    ASSERT_TRUE(file.contains("site-current"));
    EXPECT_EQ(file["site-current"].asText(), site);
    EXPECT_EQ(file["splash-out-time"].asText(), "2");
    EXPECT_EQ(ZkConfigration::readConfigTextWithKey("site_current"), site);

    // A launch setting is only a starting value: a choice written afterwards must win when the key
    // is read again.
    ZkConfigration::writeConfigWithKey_WithValue("site_current", pf::Value("127.0.0.2:0:1:0:2:b"));
    EXPECT_EQ(ZkConfigration::readConfigTextWithKey("site_current"), "127.0.0.2:0:1:0:2:b");
}

// One launch with its payload and badge, and the notice that should be left in the centre.
struct LaunchNotice {
    const char* name;
    bool payload;
    int badge;
    // The "name" of the one notice kept, or none kept.
    const char* kept;
};

TEST_F(AppDelegateTest, NoticesAtLaunchComeFromThePayloadOrTheBadge) {
    // A payload takes precedence over the badge. A badge of 3 alone leaves a single notice under
    // the unknown name, not three, and a payload with the same badge leaves just the payload's
    // notice.
    const LaunchNotice cases[] = {
        {"no payload, no badge", false, 0, nullptr},
        {"no payload, badge 3", false, 3, ZkAppDelegate::kUnknownNotifyName},
        {"payload", true, 0, "news"},
        {"payload and badge", true, 3, "news"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetProcess();
        delegate = newDelegate();
        auto& app = pf::Application::shared();
        // Badge and hook are set between the reset and the launch, since the launch is what acts
        // on them.
        app.setApplicationIconBadgeNumber(c.badge);
        registrations.clear();
        app.setRemoteNotificationHook([this](unsigned types) {
            registrations.push_back(types);
            return pf::RemoteRegistration::success({1, 2, 3});
        });
        pf::Value options;
        if (c.payload) {
            options.set(pf::Application::kLaunchOptionsRemoteNotificationKey,
                        pf::Value(pf::Value::Dictionary{{"name", pf::Value("news")}}));
        }
        ASSERT_TRUE(launch(options));
        auto kept = ZkNotifyInfoCenter::notifyInfoList();
        if (c.kept) {
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_EQ(kept[0].get("name").asText(), c.kept);
        } else {
            EXPECT_TRUE(kept.empty());
        }
        // Badge, sound and alert.
        EXPECT_EQ(registrations, std::vector<unsigned>{7});
    }
}

TEST_F(AppDelegateTest, TheDeviceTokenAndLaterNoticesGoToTheNotificationCentre) {
    pf::Application::shared().setRemoteNotificationHook([](unsigned) {
        return pf::RemoteRegistration::success({0xab, 0xcd});
    });
    ASSERT_TRUE(launch());
    // The hook answers at once, yet no token may be kept at this point: the result must not reach
    // the delegate from inside the launch.
    EXPECT_FALSE(ZkNotifyInfoCenter::keptDeviceToken());
    // The answer comes on a later turn of the main loop.
    drainMainLoop();
    EXPECT_TRUE(ZkNotifyInfoCenter::keptDeviceToken());

    pf::Application::shared().deliverRemoteNotification(
        pf::Value(pf::Value::Dictionary{{"name", pf::Value("later")}}));
    auto kept = ZkNotifyInfoCenter::notifyInfoList();
    // Exactly one, so the launch without payload or badge has added no notice of its own.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].get("name").asText(), "later");
}

TEST_F(AppDelegateTest, WithTheMessageCentreOffNoNoticeIsKeptAndNothingRegisters) {
    std::string requirements = decoded("requirementsCfg.xml.encode");
    const std::string item = "<item id=\"1-22\" name=\"消息中心\"/>";
    // If the shipped text spelt the item differently, nothing would be erased and the message
    // centre would stay on. This stops the test with the real cause.
    ASSERT_NE(requirements.find(item), std::string::npos);
    // Removes every occurrence, as one that remained could keep the message centre on.
    for (auto at = requirements.find(item); at != std::string::npos; at = requirements.find(item)) {
        requirements.erase(at, item.size());
    }
    writeEncoded("requirementsCfg.xml.encode", requirements);

    auto& app = pf::Application::shared();
    // Badge and payload are both present, a combination that keeps a notice in the launch notices
    // test. The empty lists below are therefore due to the removed item.
    app.setApplicationIconBadgeNumber(3);
    app.setRemoteNotificationHook([this](unsigned types) {
        registrations.push_back(types);
        return pf::RemoteRegistration::success({1});
    });
    pf::Value options;
    options.set(pf::Application::kLaunchOptionsRemoteNotificationKey,
                pf::Value(pf::Value::Dictionary{{"name", pf::Value("news")}}));
    ASSERT_TRUE(launch(options));
    EXPECT_FALSE(ZkNotifyInfoCenter::isEnabled());
    EXPECT_TRUE(ZkNotifyInfoCenter::notifyInfoList().empty());
    EXPECT_TRUE(registrations.empty());
}

TEST_F(AppDelegateTest, LeavingWithoutATradeLoginKeepsNoTimeAndReturningChecksNothing) {
    ASSERT_TRUE(launch());
    settle();
    auto& app = pf::Application::shared();
    app.resignActive();
    EXPECT_EQ(delegate->currenttime(), 0);
    // Two hours, longer than the hour that ends a trade login in the next test, so the missing
    // notice comes from there being no login and not from too short an absence.
    clock->advance(7200);
    app.becomeActive();
    drainMainLoop();
    // No expiry notice.
    EXPECT_FALSE(pf::AlertView::visibleAlert());
    // An alert may also wait behind another one, so the queue is checked besides the visible
    // alert.
    EXPECT_EQ(pf::AlertView::queuedCount(), 0u);
}

TEST_F(AppDelegateTest, ATradeLoginExpiresByTheTimeSpentAway) {
    ASSERT_TRUE(launch());
    auto model = ZkUserTradeInfoModels::init();
    model->setTradeType("证券");
    model->setAccount("1001");
    model->setLoginstatus(true);
    // The key is the trade type and the account joined by a hyphen, made from the two values set
    // on the model above.
    ZkTradeConfigration::sharedManager()->setUserInfoModel_accountKey_isRember(model, "证券-1001",
                                                                               false);
    ASSERT_TRUE(ZkTradeConfigration::loginstatus());
    // Clears the alerts left by the launch, so the one found at the end can only come from the
    // expiry.
    settle();
    auto& app = pf::Application::shared();

    const double leftAt = pf::Clock::current().now();
    app.resignActive();
    // The exact comparison of doubles holds because the manual clock moves only when the test
    // advances it.
    EXPECT_EQ(delegate->currenttime(), leftAt);
    // A minute away keeps the login and 3600 seconds end it. The test fixes just these two points,
    // not the exact limit between them.
    clock->advance(60);
    app.becomeActive();
    EXPECT_TRUE(ZkTradeConfigration::loginstatus());
    drainMainLoop();
    EXPECT_FALSE(pf::AlertView::visibleAlert());

    // An hour away expires the login, with a notice.
    app.resignActive();
    clock->advance(3600);
    app.becomeActive();
    // The login is already gone when becomeActive() returns, before any turn of the main loop. The
    // alert is looked for only after the drain.
    EXPECT_FALSE(ZkTradeConfigration::loginstatus());
    drainMainLoop();
    auto alert = pf::AlertView::visibleAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), ZkTradeConfigration::kExpiredText);
}

TEST_F(AppDelegateTest, TheBackgroundSavesTheSettingsFileAndTheForegroundLoadsTheStylesAgain) {
    ASSERT_TRUE(launch());
    auto config = ZkConfigration::sharedManager();
    const std::string path = config->settingsFilePath();
    // The launch may have written the file already. With it removed, finding it again proves that
    // going to the background saved it.
    pf::files::remove(path);
    ASSERT_FALSE(pf::files::exists(path));
    // The style sheet has to be loaded at this point, or its absence in the background would show
    // nothing.
    ASSERT_TRUE(config->cssProc());

    auto& app = pf::Application::shared();
    app.enterBackground();
    // Written even though nothing changed; the style sheet is dropped meanwhile.
    EXPECT_TRUE(pf::files::exists(path));
    EXPECT_FALSE(config->cssProc());

    app.enterForeground();
    EXPECT_TRUE(config->cssProc());
    EXPECT_EQ(app.applicationState(), pf::ApplicationState::Active);
}

TEST_F(AppDelegateTest, AMalformedRegistryOrMapStopsTheLaunchNamingTheFile) {
    const std::string registry = ZkComponentFactory::kRegistryFile;
    const std::string map = ZkComponentFactory::kRequirementMapFile;
    // Both shipped texts are read before the loop overwrites them. Every case writes both files,
    // so the second one puts the sound registry back and only the map is at fault.
    const std::string shippedRegistry = decoded(registry);
    const std::string shippedMap = decoded(map);
    struct Case {
        std::string spoilt;
        std::string registryText;
        std::string mapText;
    };
    // The first item is sound; the second lacks an attribute.
    const Case cases[] = {
        {registry,
         "<components><item name=\"a\" class=\"ZkSplashPage\" selector=\"createSplashPage:\"/>"
         "<item name=\"b\" selector=\"x:\"/></components>",
         shippedMap},
        {map, shippedRegistry,
         "<requirements><item name=\"a\" id=\"1-1\"/><item id=\"1-2\"/>"
         "</requirements>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spoilt);
        resetProcess();
        writeEncoded(registry, c.registryText);
        writeEncoded(map, c.mapText);
        delegate = newDelegate();
        EXPECT_FALSE(launch());
        const std::string& why = delegate->launchError();
        // The path is built the way the application builds it, so the message has to name the file
        // in the bundle copy.
        EXPECT_NE(why.find(ZkURLUtil::appPathWithFileName(c.spoilt)), std::string::npos) << why;
        EXPECT_NE(why.find("RegComponentError: empty item"), std::string::npos) << why;
        // Items are counted from 1. In the registry the second item lacks its class, in the map
        // its name.
        EXPECT_NE(why.find("item 2"), std::string::npos) << why;
        // Nothing after the registry ran: no root controller, no key window.
        EXPECT_FALSE(delegate->viewController());
        EXPECT_FALSE(pf::Application::shared().keyWindow());
    }
}

TEST_F(AppDelegateTest, ABrokenRequirementConfigurationStopsTheLaunchInsteadOfEscaping) {
    // Neither element is closed, so the text is not well-formed XML.
    writeEncoded("requirementsCfg.xml.encode", "<requirements><stock>");
    // The failure has to come back as a launch error. An exception leaving launch() would end the
    // test before the message could be checked.
    EXPECT_FALSE(launch());
    const std::string& why = delegate->launchError();
    EXPECT_NE(why.find("cannot start"), std::string::npos) << why;
    EXPECT_NE(why.find("requirementsCfg.xml.encode"), std::string::npos) << why;
}

}  // namespace
