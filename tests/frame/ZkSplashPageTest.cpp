// The start-up sequence against the simulator on loopback, on the manual clock: a first start
// reaching the main screen, a dead site giving way to the carrier lists, a server that never
// answers the parameters or the market initialisation, and a start that asks for registration.
// Also the status view's layout and the sequence's rules on their own.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "config/ZkConfigration.h"
#include "config/ZkFileCoder.h"
#include "config/ZkFunctionConfig.h"
#include "config/ZkRequirementsConfig.h"
#include "config/ZkServerParams.h"
#include "config/ZkSysConfig.h"
#include "config/ZkURLUtil.h"
#include "config/ZkV2ConfigConverter.h"
#include "frame/ZkMessageCenter.h"
#include "frame/ZkSplashPage.h"
#include "frame/ZkStatusView.h"
#include "net/ZkNetworkController.h"
#include "net/ZkNetworkControllerFixture.h"
#include "net/ZkNetworkManager.h"
#include "platform/base/Files.h"
#include "platform/base/PropertyList.h"
#include "platform/base/Text.h"
#include "platform/base/UserDefaults.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/ControlsDriver.h"
#include "platform/ui/testing/UiDriver.h"
#include "quote/ZkStockInfoDataImpl.h"
#include "sim/handlers/registration.h"
#include "sim/handlers/splash.h"
#include "support/TempDir.h"

namespace {

constexpr int16_t kShanghaiA = 0x1101;
constexpr const char* kNumber = "13800138000";

// A loopback port that nobody listens on.
uint16_t deadPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// The columns of a request's first data row, in order, as name=value.
std::vector<std::string> columnsOf(const sim::Request& r) {
    std::vector<std::string> out;
    if (!r.table) return out;
    r.table->locateRow(1);
    for (int32_t i = 0; i < r.table->getColumnCount(); ++i)
        out.push_back(r.table->getColumnName(i) + "=" + r.table->getStringWithIndex(i));
    return out;
}

using zktest::siteOf;

class ZkSplashPageTest : public zknettest::ControllerFixture {
protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        pf::files::makeDirectories(dir.path("bundle"));
        pf::files::setBundleDir(dir.path("bundle"));
        writeEncoded("requirementsCfg.xml.encode",
                     "<r><apptype type=\"stock\"/><stock><mainmenu/><desktop/><function-added/>"
                     "</stock></r>");
        writeEncoded("sysparam.xml.encode",
                     "<sysparam><functions><function id=\"1-21-1\" name=\"交易登录\" hint=\"\""
                     " enable=\"true\"/></functions></sysparam>");
        resetStores();
        // The controller's address is the page's to choose.
        ZkNetworkController::resetForTesting();
        ZkConfigration::writeRtMemoryWithKey_WithValue(ZkNetworkConnection::kExtraTrustFileKey,
                                                       server->caPath());
        for (auto [sub, function] :
             {std::pair{0, 32}, {104, 300}, {101, 51208}, {109, 5006}, {101, 51210}, {104, 210}}) {
            record(*server, sub, function);
        }
        ZkMessageCenter::setDefaultReceiver(messages);
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        page.reset();
        if (second) second->stop();
        pf::AlertView::discardAllForTesting();
        pf::Application::shared().resetForTesting();
        resetStores();
        ControllerFixture::TearDown();
        pf::files::setBundleDir("");
    }
    static void resetStores() {
        ZkSysConfig::resetForTesting();
        ZkStockInfoDataImpl::resetForTesting();
        ZkRequirementsConfig::resetForTesting();
        ZkFunctionConfig::resetForTesting();
    }
    void writeEncoded(const std::string& name, const std::string& text) {
        const std::string key = "splash-test-key";
        ASSERT_TRUE(pf::files::writeAtomically(
            dir.path("bundle/" + std::string(ZkURLUtil::kResourceKeyFileName)), key));
        auto encoded = ZkFileCoder::encode_key(pf::Bytes(text.begin(), text.end()),
                                               pf::Bytes(key.begin(), key.end()));
        ASSERT_TRUE(pf::files::writeAtomically(dir.path("bundle/" + name), encoded));
    }
    // Every request of the pair reaching that server is noted (with the server's name) before
    // its handler answers.
    void record(sim::Server& target, int32_t sub, int32_t function, std::string name = "main") {
        auto original = target.registry().find(sub, function);
        target.registry().on(
            sub, function, [this, original, sub, function, name](const sim::Request& r) {
                seen.add(r);
                std::lock_guard lock(namesLock);
                names.push_back(name + ":" + std::to_string(sub) + "/" + std::to_string(function));
                return original ? (*original)(r) : sim::Answer::ok();
            });
    }
    std::vector<std::string> requestNames() {
        std::lock_guard lock(namesLock);
        return names;
    }
    // The first request of the pair the fixture's server received.
    std::optional<sim::Request> requestOf(int32_t sub, int32_t function) {
        for (const auto& r : seen.all())
            if (r.subSystemNo == sub && r.functionId == function) return r;
        return std::nullopt;
    }
    bool sawRequest(const std::string& name) {
        auto all = requestNames();
        return std::find(all.begin(), all.end(), name) != all.end();
    }
    static void set(const std::string& key, const std::string& value) {
        ZkConfigration::writeConfigWithKey_WithValue(key, pf::Value(value));
    }
    static std::optional<std::string> setting(const std::string& key) {
        return ZkConfigration::readConfigTextWithKey(key);
    }
    void start() {
        page = ZkSplashPage::createSplashPage(pf::Value());
        window->addSubview(page);
        page->componentDidDisplay();
    }
    bool reached2002() {
        return std::count(messages->numbers.begin(), messages->numbers.end(), 2002u) > 0;
    }
    bool waitForStage(ZkSplashPage::Stage stage) {
        return pumpUntil([&] { return page->stage() == stage; });
    }
    // The page's workers wait on the clock too.
    bool quiet() override {
        return ControllerFixture::quiet() && !(page && page->workerAtWorkForTesting());
    }
    std::shared_ptr<pf::TextField> field(const std::string& id) {
        return std::dynamic_pointer_cast<pf::TextField>(driver.theByIdentifier(id));
    }
    std::shared_ptr<pf::Button> button(const std::string& id) {
        return std::dynamic_pointer_cast<pf::Button>(driver.theByIdentifier(id));
    }
    std::vector<std::string> alertMessages() {
        std::vector<std::string> out;
        driver.runUntilIdle();
        while (auto alert = pf::AlertView::visibleAlert()) {
            out.push_back(alert->message());
            alert->dismissWithClickedButtonIndex_animated(0, false);
            driver.runUntilIdle();
        }
        return out;
    }

    std::shared_ptr<pf::Window> window = pf::Window::create();
    pf::UiDriver driver{*window};
    std::shared_ptr<zknettest::StatusRecorder> messages =
        std::make_shared<zknettest::StatusRecorder>();
    std::shared_ptr<ZkSplashPage> page;
    std::unique_ptr<sim::Server> second;
    std::mutex namesLock;
    std::vector<std::string> names;
};

TEST_F(ZkSplashPageTest, AFirstStartReachesTheMainScreen) {
    set("site_current", siteText());
    start();
    ASSERT_TRUE(pumpUntil([&] { return reached2002(); })) << static_cast<int>(page->stage());
    EXPECT_EQ(page->stage(), ZkSplashPage::Stage::MainScreen);
    // The page stays registered under the main screen, without its screen-sized picture.
    EXPECT_FALSE(page->imageView()->image());

    // Authentication, parameters, the device's activation and the market initialisation, in
    // this order; no registration state without a number.
    EXPECT_EQ(requestNames(), (std::vector<std::string>{"main:0/32", "main:104/300",
                                                        "main:101/51208", "main:109/5006"}));
    // The parameter request and the activation carry their columns in this order.
    auto params = requestOf(104, 300);
    ASSERT_TRUE(params);
    EXPECT_EQ(columnsOf(*params),
              (std::vector<std::string>{"clientVersion=0", "clientType=5", "group=0",
                                        "clientAppVersion=5.3.4.16", "clientReqVersion=0",
                                        "clientSysVersion=0", "marketType=s"}));
    auto activation = requestOf(101, 51208);
    ASSERT_TRUE(activation);
    EXPECT_EQ(columnsOf(*activation),
              (std::vector<std::string>{"vc_imei=" + page->newDeviceId(), "vc_client_version=ipd",
                                        "vc_version=5.3.4.16"}));
    EXPECT_EQ(setting("last_server"), siteText());
    // No older client's settings to take over; the marker says so for the next start.
    EXPECT_EQ(page->v2ConfigConverter()->outcome(), ZkV2ConfigConverter::Outcome::NothingFound);
    // The server's parameters are applied and saved; the registration panel stays away.
    EXPECT_EQ(setting("version"), "1");
    EXPECT_EQ(setting("reg_support_show"), "false");
    EXPECT_FALSE(page->regView());
    // The activated identifier is kept for the next start.
    EXPECT_FALSE(page->newDeviceId().empty());
    EXPECT_EQ(pf::UserDefaults::standard().stringForKey("deviceId"), page->newDeviceId());
    // The market metadata came from the answer; status messages are posted from now on.
    EXPECT_TRUE(ZkStockInfoDataImpl::sharedManager()->getMarketType(kShanghaiA));
    EXPECT_EQ(ZkNetworkController::getNetworkStep(), 1);
    EXPECT_EQ(page->statusView()->focusIndex(), 3);
    EXPECT_EQ(page->statusView()->statusDesc(), ZkSplashPage::kTextInitData);
}

// The shipped product settings preset the mark id as "unknown": the first start sends that, keeps
// the one the server answers with, and the next start sends the kept one.
TEST_F(ZkSplashPageTest, AFirstStartWithTheShippedSettingsKeepsTheServersMarkId) {
    pf::files::setBundleDir("");
    std::string error;
    auto shipped = ZkURLUtil::encryptStringFromFileZkUrl("PV-info.plist.encode", &error);
    pf::files::setBundleDir(dir.path("bundle"));
    ASSERT_TRUE(shipped) << error;
    writeEncoded("PV-info.plist.encode", *shipped);
    ZkConfigration::sharedManager()->loadConfigData();
    ZkConfigration::writeRtMemoryWithKey_WithValue(ZkNetworkConnection::kExtraTrustFileKey,
                                                   server->caPath());
    std::mutex lock;
    std::vector<std::string> sent, answered;
    auto authentication = server->registry().find(0, 32);
    ASSERT_TRUE(authentication);
    server->registry().on(0, 32, [&, authentication = *authentication](const sim::Request& r) {
        sim::Answer a = authentication(r);
        std::lock_guard guard(lock);
        sent.push_back(r.reservedValue("markid"));
        answered.push_back(a.reserved["markid"]);
        return a;
    });

    set("site_current", siteText());
    start();
    ASSERT_TRUE(pumpUntil([&] { return reached2002(); })) << static_cast<int>(page->stage());
    std::string kept;
    {
        std::lock_guard guard(lock);
        ASSERT_EQ(sent, std::vector<std::string>{"unknown"});
        kept = answered.at(0);
    }
    ASSERT_FALSE(kept.empty());
    ASSERT_NE(kept, "unknown");
    EXPECT_EQ(setting("mark_id"), kept);
    auto disk = pf::plist::readDictionary(ZkConfigration::sharedManager()->settingsFilePath());
    ASSERT_TRUE(disk);
    EXPECT_EQ((*disk)["mark-id"], pf::Value(kept));

    page.reset();
    messages->numbers.clear();
    start();
    ASSERT_TRUE(pumpUntil([&] { return reached2002(); }));
    std::lock_guard guard(lock);
    EXPECT_EQ(sent, (std::vector<std::string>{"unknown", kept}));
    EXPECT_EQ(setting("mark_id"), kept);
}

TEST_F(ZkSplashPageTest, TheDeviceIsActivatedOnceAndOnlyAnAcceptedIdentifierIsKept) {
    enum class Server { Accepts, Refuses, Silent };
    struct Case {
        const char* name;
        const char* stored;
        const char* v2cert;
        Server server;
        bool asks;
        bool kept;
    };
    const Case cases[] = {
        {"stored", "dev-stored", "", Server::Accepts, false, true},
        {"taken over from the older client", "", "YES", Server::Accepts, false, true},
        {"accepted", "", "", Server::Accepts, true, true},
        // The refusing handler stays for the cases after it.
        {"refused", "", "", Server::Refuses, true, false},
        {"unanswered", "", "", Server::Silent, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page.reset();
        messages->numbers.clear();
        {
            std::lock_guard lock(namesLock);
            names.clear();
        }
        server->faults().clear(101, 51208);
        if (c.server == Server::Refuses) {
            server->registry().on(101, 51208, [](const sim::Request& r) {
                auto table = std::make_shared<ZkBusinessTable>(r.subSystemNo, r.functionId);
                table->addLongColumn("error_no");
                table->appendRow();
                table->setLong_Value("error_no", 7);
                return sim::Answer::withTable(table);
            });
            record(*server, 101, 51208);
        }
        if (c.server == Server::Silent) server->faults().set(101, 51208, sim::Fault::drop());
        pf::UserDefaults::standard().setObject("deviceId", pf::Value(c.stored));
        set("systemp-v2cert", c.v2cert);
        set("site_current", siteText());
        start();
        ASSERT_TRUE(advanceUntil([&] { return reached2002(); }, 10));
        EXPECT_EQ(sawRequest("main:101/51208"), c.asks);
        if (*c.stored) {
            EXPECT_EQ(page->newDeviceId(), c.stored);
        }
        EXPECT_EQ(pf::UserDefaults::standard().stringForKey("deviceId"),
                  c.kept ? page->newDeviceId() : "");
        if (*c.v2cert) {
            EXPECT_EQ(setting("systemp-v2cert"), "NO");
        }
    }
}

TEST_F(ZkSplashPageTest, ADeadSiteFallsBackToTheCarrierLists) {
    const uint16_t dead = deadPort();
    const std::string deadSite =
        "127.0.0.1:0:" + std::to_string(dead) + ":0:" + std::to_string(dead) + ":dead";
    // A current site that refuses the connection, one of five fields (no current site) and one
    // with an empty field, or none at all.
    const std::optional<std::string> currents[] = {
        deadSite, "127.0.0.1:0:" + std::to_string(server->ports().tcp) + ":0:1",
        "127.0.0.1::" + std::to_string(server->ports().tcp) + ":0:1:empty", std::nullopt};
    for (const auto& current : currents) {
        SCOPED_TRACE(current.value_or("none"));
        page.reset();
        messages->numbers.clear();
        ZkNetworkController::terminateTCP();
        settle();
        ZkConfigration::resetForTesting();
        ZkConfigration::writeRtMemoryWithKey_WithValue(ZkNetworkConnection::kExtraTrustFileKey,
                                                       server->caPath());
        if (current) set("site_current", *current);
        // The first carrier list holds a dead site and a malformed entry; the second the live
        // one.
        set("site_cm", deadSite + ", not-a-site");
        set("site_ct", siteText());
        start();
        ASSERT_TRUE(pumpUntil([&] { return reached2002(); })) << static_cast<int>(page->stage());
        EXPECT_EQ(setting("last_server"), siteText());
        EXPECT_EQ(page->ipListArray(), (std::vector<std::string>{deadSite, siteText()}));
        EXPECT_EQ(ZkNetworkController::address()->socketPort(),
                  std::to_string(server->ports().tcp));
    }
}

TEST_F(ZkSplashPageTest, NoSiteAnsweringTellsTheUserAndOffersTheSiteChoice) {
    const uint16_t dead = deadPort();
    const std::string deadSite =
        "127.0.0.1:0:" + std::to_string(dead) + ":0:" + std::to_string(dead) + ":dead";
    set("site_current", deadSite);
    set("site_cm", deadSite);
    start();
    ASSERT_TRUE(waitForStage(ZkSplashPage::Stage::ServerChoice));
    EXPECT_EQ(alertMessages(), std::vector<std::string>{ZkSplashPage::kTextNoSite});
    ASSERT_TRUE(page->serverChoiceView());
    EXPECT_EQ(page->serverChoiceView()->superview(), std::static_pointer_cast<pf::View>(page));
    EXPECT_EQ(page->serverChoiceView()->frame(), pf::Rect(352, 144, 320, 460));
    EXPECT_FALSE(reached2002());

    // The carrier lists are read once per page: a choice goes on with the sites read before.
    set("site_cm", siteText());
    page->serverChoiceDone(*page->serverChoiceView());
    ASSERT_TRUE(waitForStage(ZkSplashPage::Stage::ServerChoice));
    EXPECT_EQ(page->ipListArray(), std::vector<std::string>{deadSite});
    EXPECT_EQ(alertMessages(), std::vector<std::string>{ZkSplashPage::kTextNoSite});
    EXPECT_FALSE(reached2002());
}

TEST_F(ZkSplashPageTest, MarketInitialisationThatNeverComesShowsTheSiteChoice) {
    server->faults().set(109, 5006, sim::Fault::drop());
    set("site_current", siteText());
    start();
    ASSERT_TRUE(pumpUntil([&] { return sawRequest("main:109/5006"); }));
    EXPECT_EQ(page->stage(), ZkSplashPage::Stage::Worker);
    // The wait is 8 seconds: nothing changes before.
    advanceUntil(nullptr, 7);
    settle();
    EXPECT_EQ(page->stage(), ZkSplashPage::Stage::Worker);
    ASSERT_TRUE(
        advanceUntil([&] { return page->stage() == ZkSplashPage::Stage::ServerChoice; }, 3));
    EXPECT_FALSE(page->initCompleted());
    ASSERT_TRUE(page->serverChoiceView());
    EXPECT_FALSE(reached2002());

    // A choice starts over from the connection, and this time the answer comes.
    server->faults().clear(109, 5006);
    page->serverChoiceDone(*page->serverChoiceView());
    EXPECT_FALSE(page->serverChoiceView());
    ASSERT_TRUE(pumpUntil([&] { return reached2002(); }));
}

TEST_F(ZkSplashPageTest, AServerParameterTimeOutFailsOverToTheNextSite) {
    // The current site authenticates but never answers the parameters; the carrier list's site
    // (another server) does.
    server->faults().set(104, 300, sim::Fault::drop());
    sim::ServerOptions options;
    options.dataDir = dir.path("sim2");
    second = std::make_unique<sim::Server>(options);
    second->log().setSink([](const std::string&) {});
    ASSERT_TRUE(second->start());
    watchServer(*second);
    record(*second, 104, 300, "second");
    // Both servers' certificates are made by their own authorities; only TCP is used here.
    set("site_current", siteText());
    set("site_cm", siteOf(*second, "second"));
    start();
    ASSERT_TRUE(pumpUntil([&] { return sawRequest("main:104/300"); }));
    EXPECT_EQ(page->stage(), ZkSplashPage::Stage::Parameters);
    ASSERT_TRUE(advanceUntil([&] { return sawRequest("second:104/300"); }, 10));
    ASSERT_TRUE(pumpUntil([&] { return reached2002(); })) << static_cast<int>(page->stage());
    EXPECT_EQ(setting("last_server"), siteOf(*second, "second"));
    EXPECT_EQ(setting("version"), "1");
}

TEST_F(ZkSplashPageTest, EachAuthenticationAttemptStartsUnauthenticated) {
    // The current site authenticates and then keeps silent; the carrier list's site answers
    // nothing at all. The first site's success must not count for the second.
    server->faults().set(104, 300, sim::Fault::drop());
    sim::ServerOptions options;
    options.dataDir = dir.path("sim2");
    second = std::make_unique<sim::Server>(options);
    second->log().setSink([](const std::string&) {});
    ASSERT_TRUE(second->start());
    watchServer(*second);
    record(*second, 0, 32, "second");
    second->faults().setForAll(sim::Fault::drop());
    set("site_current", siteText());
    set("site_cm", siteOf(*second, "second"));
    start();
    ASSERT_TRUE(pumpUntil([&] { return sawRequest("main:104/300"); }));
    ASSERT_TRUE(advanceUntil([&] { return sawRequest("second:0/32"); }, 10));
    // With every site refused the start ends at the message: no site choice follows.
    ASSERT_TRUE(advanceUntil([&] { return page->stage() == ZkSplashPage::Stage::Stopped; }, 10));
    EXPECT_EQ(alertMessages(), std::vector<std::string>{ZkSplashPage::kTextAuthFailed});
    EXPECT_FALSE(page->serverChoiceView());
    EXPECT_FALSE(ZkNetworkController::getInstance()->TCPConnected());
    EXPECT_FALSE(sawRequest("second:104/300"));
    EXPECT_FALSE(reached2002());
    EXPECT_EQ(setting("last_server"), siteText());
}

TEST_F(ZkSplashPageTest, UpdateAlertsForNewerVersions) {
    struct Case {
        const char* key;
        const char* appId;
        int tag;
        std::vector<std::string> buttons;
        int press;
        bool continues;
        std::vector<std::string> opened;
        std::vector<std::string> notices;
    };
    const Case cases[] = {
        {"c_update_sug_ver", "", 2613, {"继续使用", "升级版本"}, 0, true, {}, {}},
        {"c_update_sug_ver",
         "42",
         2613,
         {"继续使用", "升级版本"},
         1,
         false,
         {"appstore://app/id42"},
         {}},
        {"c_update_force_ver", "", 2612, {"升级版本"}, 0, false, {}, {ZkSplashPage::kTextNoAppId}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.press));
        page.reset();
        messages->numbers.clear();
        const size_t openedBefore = pf::Application::shared().openedURLs().size();
        auto rows = sim::defaultServerParams();
        rows.push_back({c.key, "5.3.4.17", 0, "", "", ""});
        rows.push_back({"c_update_str", "新版本", 0, "", "", ""});
        rows.push_back({"apple_id", c.appId, 0, "", "", ""});
        server->registry().on(
            104, 300, [rows](const sim::Request& r) { return sim::serverParamsAnswer(r, rows); });
        set("site_current", siteText());
        start();
        ASSERT_TRUE(waitForStage(ZkSplashPage::Stage::UpdateAlert));
        driver.runUntilIdle();
        auto alert = pf::AlertView::visibleAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->tag(), c.tag);
        EXPECT_EQ(alert->title(), "版本升级");
        EXPECT_EQ(alert->message(), "新版本");
        std::vector<std::string> buttons;
        for (int i = 0; i < alert->numberOfButtons(); ++i)
            buttons.push_back(alert->buttonTitleAtIndex(i));
        EXPECT_EQ(buttons, c.buttons);
        EXPECT_TRUE(page->statusView()->isHidden());
        pf::pressAlertButton(driver, c.press);
        if (c.continues) {
            ASSERT_TRUE(pumpUntil([&] { return reached2002(); }));
            EXPECT_FALSE(page->statusView()->isHidden());
        } else {
            settle();
            EXPECT_EQ(page->stage(), ZkSplashPage::Stage::UpdateAlert);
            EXPECT_FALSE(reached2002());
        }
        const auto& opened = pf::Application::shared().openedURLs();
        EXPECT_EQ(std::vector<std::string>(opened.begin() + openedBefore, opened.end()), c.opened);
        EXPECT_EQ(alertMessages(), c.notices);
        // The versions come back from the settings at the next start.
        set(c.key, "");
    }
}

// Server parameters set only the broker's keys, each with a value of its form: the client's own
// keys, the user's and whatever only looks like a broker's keep what was there before, and each
// refusal is said once.
TEST_F(ZkSplashPageTest, ServerParametersSetOnlyTheBrokersKeysWithValuesOfTheirForm) {
    struct Case {
        const char* key;
        const char* sent;
        bool stored;  // false: what was there before stays
    };
    const char* elsewhere = "10.0.0.9:1:2:3:4:Elsewhere";
    const Case cases[] = {
        // Whom the client trusts, where it connects, how the next start runs.
        {"ssl_trust_file", "/tmp/other-roots.pem", false},
        {"ssl-trust-file", "data.plist", false},
        {"SSL_TRUST_FILE", "data.plist", false},
        {"ssl_cert_password", "000000", false},
        {"site_current", elsewhere, false},
        {"last_server", elsewhere, false},
        {"systemp_readv2config", "NO", false},
        {"sys_curhost", "x", false},
        {"network_keepalive", "99999", false},
        {"mark_id", "planted", false},
        {"var_mobile_no", kNumber, false},
        {"user_telephone", kNumber, false},
        {"my_stocks", "4353-600000,", false},
        // Look-alikes of kept and of broker keys.
        {" site_current", elsewhere, false},
        {"SITE-CURRENT", elsewhere, false},
        {"site_current\n", elsewhere, false},
        {"Network_Timeout", "5", false},
        {"zk_note", "a note", false},
        // Broker keys with a value not of their form.
        {"network_timeout", "0", false},
        {"refresh_time", "0.001", false},
        {"site_cm", "10.0.0.9:1:2:3:4", false},
        {"desktop_weburl", "file:///etc/passwd", false},
        // The broker's own: the site lists, the start pages, the waits, the texts.
        {"site_cm", elsewhere, true},
        {"web_url_research_pad", "./html/research/index.html", true},
        {"network_timeout", "20", true},
        {"disclaimer", "新的免责声明", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(ZkServerParams::printable(c.key) + " = " + c.sent);
        const std::string key = pf::text::trim(c.key);
        const bool siteInUse = key == "site_current";
        const bool lastServer = key == "last_server";
        // The sequence itself writes the site it reached, on the site the test gives it; the
        // settings migration has run before.
        const std::string before = siteInUse || lastServer         ? siteText()
                                   : key == "systemp_readv2config" ? "YES"
                                                                   : "before";
        page.reset();
        messages->numbers.clear();
        set("systemp_readv2config", "YES");
        if (!siteInUse) set(key, before);
        set("site_current", siteText());
        auto rows = sim::defaultServerParams();
        rows.push_back({c.key, c.sent, 0, "", "", ""});
        server->registry().on(
            104, 300, [rows](const sim::Request& r) { return sim::serverParamsAnswer(r, rows); });
        testing::internal::CaptureStderr();
        start();
        const bool reached = pumpUntil([&] { return reached2002(); });
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(reached);
        const std::string expected = c.stored ? c.sent : before;
        // What the settings file layer holds, and what the file saved holds, under the key the
        // client reads; a look-alike is stored under no key at all.
        const std::string normalised = ZkConfigration::encodeKey(key);
        auto layer = ZkConfigration::sharedManager()->fileConfDic();
        ASSERT_TRUE(layer.count(normalised));
        EXPECT_EQ(layer[normalised].asText(), expected);
        auto saved = pf::plist::readDictionary(ZkConfigration::sharedManager()->settingsFilePath());
        ASSERT_TRUE(saved);
        auto it = saved->find(normalised);
        ASSERT_NE(it, saved->end());
        EXPECT_EQ(it->second.asText(), expected);
        if (std::string(c.key) != key) {
            EXPECT_EQ(layer.count(ZkConfigration::encodeKey(c.key)), 0u);
        }
        const std::string refusal =
            "server parameter " + ZkServerParams::printable(c.key) + " refused: ";
        EXPECT_EQ(said.find(refusal) != std::string::npos, !c.stored) << said;
        if (!siteInUse) set(key, "");
    }
}

TEST_F(ZkSplashPageTest, AStartThatAsksForRegistrationShowsThePanelRegistersAndContinues) {
    auto rows = sim::defaultServerParams();
    for (auto& row : rows)
        if (row.key == "reg_support_show") row.value = "true";
    // Registration through the management service: a known number then needs no panel.
    rows.push_back({"reg_mode", "2", 0, "", "", ""});
    server->registry().on(104, 300, [this, rows](const sim::Request& r) {
        seen.add(r);
        return sim::serverParamsAnswer(r, rows);
    });
    set("site_current", siteText());
    start();
    ASSERT_TRUE(waitForStage(ZkSplashPage::Stage::Registration));
    auto panel = page->regView();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->superview(), std::static_pointer_cast<pf::View>(page));
    EXPECT_EQ(panel->frame(), pf::Rect(352, 144, 320, 460));
    EXPECT_FALSE(reached2002());

    // The user asks for a code by SMS, types it and logs in.
    driver.runUntilIdle();
    driver.tap(field("telphoneField"));
    driver.typeText(kNumber);
    driver.tapAt({352 + 3, 144 + 44 + 3});
    driver.advance(1);
    driver.tap(button("sendButton"));
    ASSERT_TRUE(pumpUntil([&] { return sawRequest("main:101/51210"); }));
    settle();
    alertMessages();
    field("validateField")->setText(sim::registrationCodeFor(server->options().seed, kNumber));
    button("loginButton")->setEnabled(true);
    driver.tap(button("loginButton"));
    ASSERT_TRUE(pumpUntil([&] { return reached2002(); }));
    EXPECT_EQ(setting("user_telephone"), kNumber);
    EXPECT_TRUE(ZkSysConfig::isRegActive());
    EXPECT_FALSE(page->regView());
    EXPECT_EQ(panel->superview(), nullptr);
    alertMessages();

    // The next start knows the number: the server confirms it and the panel stays away.
    page.reset();
    messages->numbers.clear();
    start();
    ASSERT_TRUE(pumpUntil([&] { return reached2002(); }));
    EXPECT_FALSE(page->showReg());
    EXPECT_EQ(setting("user_telephone"), kNumber);
}

TEST_F(ZkSplashPageTest, ARefusedRegistrationStateAsksForTheNumberAgain) {
    // A number (and certificate) the server does not know, in either registration mode.
    struct Case {
        const char* regMode;
        int32_t sub;
        int32_t function;
        std::vector<std::string> columns;
        const char* certificateAfter;
    };
    const std::string imei = "vc_imei=dev-9";
    const Case cases[] = {
        {"2",
         101,
         51210,
         {"l_action_in=3", "vc_mobile_tel=13700137000", imei, "vc_client_version=Ipd",
          "vc_version=5.3.4.16"},
         "cert-old"},
        {"1",
         104,
         210,
         {"l_action_in=3", "vc_mobile_tel=13700137000", imei, "vc_client_version=Ipd",
          "vc_version=5.3.4.16", "vc_certificate=cert-old"},
         "unknown"},
    };
    server->registry().on(104, 300,
                          [](const sim::Request& r) { return sim::serverParamsAnswer(r, {}); });
    pf::UserDefaults::standard().setObject("deviceId", pf::Value("dev-9"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.regMode);
        page.reset();
        messages->numbers.clear();
        set("site_current", siteText());
        set("reg_mode", c.regMode);
        set("user_telephone", "13700137000");
        set("reg_certificate", "cert-old");
        set("reg_support_show", "true");
        start();
        ASSERT_TRUE(waitForStage(ZkSplashPage::Stage::Registration));
        auto state = requestOf(c.sub, c.function);
        ASSERT_TRUE(state);
        EXPECT_EQ(columnsOf(*state), c.columns);
        EXPECT_EQ(setting("user_telephone"), "unknown");
        EXPECT_EQ(setting("reg_certificate"), c.certificateAfter);
        // Skipping the panel enters the main screen as well.
        page->regSupportUnLogin(*page->regView());
        EXPECT_FALSE(page->regView());
        EXPECT_TRUE(reached2002());
    }
}

TEST_F(ZkSplashPageTest, TheRegistrationPanelIsDueUnlessTheModeSaysTheDeviceIsRegistered) {
    struct Case {
        const char* show;
        const char* oldShow;
        const char* mode;
        const char* telephone;
        const char* certificate;
        bool due;
    };
    const Case cases[] = {
        {"", "", "2", kNumber, "", false},
        {"", "", "2", "unknown", "", true},
        {"", "", "2", "1380013800", "", true},
        {"", "", "1", kNumber, "cert", false},
        {"", "", "1", kNumber, "unknown", true},
        {"", "", "1", kNumber, "", true},
        // Any mode but 1, none included, is the management service's: its number counts.
        {"", "", "", kNumber, "cert", false},
        {"", "", "", "unknown", "cert", true},
        {"", "", "3", kNumber, "", false},
        {"", "", "3", "", "cert", true},
        {"false", "", "", "", "", false},
        {"", "false", "", "", "", false},
        {"true", "false", "", "", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.show) + "/" + c.oldShow + " mode " + c.mode + " " + c.telephone +
                     " " + c.certificate);
        set("reg_support_show", c.show);
        set("regsupport_show", c.oldShow);
        set("reg_mode", c.mode);
        set("user_telephone", c.telephone);
        set("reg_certificate", c.certificate);
        EXPECT_EQ(ZkSplashPage::registrationDue(), c.due);
    }
}

// ---- The status view and the rules --------------------------------------------------------------

TEST(ZkSplashStatusView, PointsAndIndicatorFollowTheRow) {
    auto view = ZkStatusView::initWithFrame(pf::Rect(192, 574, 640, 60));
    view->layoutSubviews();
    // Five points of 32 with gaps of 32: a row 288 wide from 176.
    ASSERT_EQ(view->points().size(), 5u);
    EXPECT_EQ(view->textLabel()->frame(), pf::Rect(176, 0, 288, 30));
    EXPECT_EQ(view->points()[1]->frame(), pf::Rect(176 + 8 + 64, 38, 16, 16));
    EXPECT_EQ(view->activityView()->frame(), pf::Rect(176, 30, 32, 32));
    EXPECT_TRUE(view->activityView()->isAnimating());

    view->setFocusIndex(3);
    view->layoutSubviews();
    EXPECT_EQ(view->activityView()->frame(), pf::Rect(176 + 3 * 64, 30, 32, 32));
    view->setFocusIndex(7);
    EXPECT_EQ(view->focusIndex(), 0);

    auto fourth = view->points()[3];
    view->setTotalStatus(3);
    EXPECT_EQ(view->points().size(), 3u);
    EXPECT_EQ(fourth->superview(), nullptr);
    // A row wider than the view starts at its left edge.
    view->setTotalStatus(30);
    view->layoutSubviews();
    EXPECT_EQ(view->textLabel()->frame().x(), 0);
}

TEST(ZkSplashRules, WaitsVersionsAndTheRegistrationPanel) {
    struct TimeOut {
        std::optional<std::string> text;
        float seconds;
    };
    for (const auto& c : {TimeOut{"1.5", 8}, TimeOut{"2", 2}, TimeOut{std::nullopt, 8},
                          TimeOut{"abc", 8}, TimeOut{"12.5", 12.5f}}) {
        EXPECT_EQ(ZkSplashPage::dataTimeOutFrom(c.text), c.seconds) << c.text.value_or("none");
    }

    struct Version {
        const char* server;
        bool newer;
    };
    for (const auto& c :
         {Version{"5.3.4.17", true}, Version{"5.3.4.16", false}, Version{"5.3.4", false},
          Version{"", false}, Version{"5.10.0.0", true}, Version{"5.3.3.99", false},
          Version{"6.0.0.0.1", true}, Version{"4.9.9.9", false}}) {
        EXPECT_EQ(ZkSplashPage::isNewerVersion(c.server, "5.3.4.16"), c.newer) << c.server;
    }
}

}  // namespace
