#include "hybrid/ZkHybridControl.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "config/ZkConfigration.h"
#include "config/ZkFileCoder.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkMessageCenter.h"
#include "frame/ZkViewController.h"
#include "platform/base/Files.h"
#include "platform/base/Json.h"
#include "platform/ui/Application.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "quote/ZkStockBasicInfo.h"
#include "support/MessageRecorder.h"
#include "support/Pump.h"
#include "support/ScopedManualClock.h"
#include "support/TempDir.h"

namespace {

TEST(ZkHybridControlTest, KeyValueTextSplitsAtTheFirstSeparatorAndSkipsBarePieces) {
    auto pairs = KVPair::parametersWithSeparator_delimiter("a=1&b=2=3&c&a=4&=e", "=", "&");
    EXPECT_EQ(pairs, (std::map<std::string, std::string>{{"a", "4"}, {"b", "2=3"}, {"", "e"}}));
    EXPECT_TRUE(KVPair::parametersWithSeparator_delimiter("", "=", "&").empty());
}

TEST(ZkHybridControlTest, CallbackNamesAreFunctionNamesNeverScript) {
    EXPECT_EQ(ZkHybridControl::callbackScript("app.cb_1", "{}"), "app.cb_1({})");
    for (const char* bad : {"", "alert(1);f", "f()", "a b", "1f", "a..b", "f//", "x'"}) {
        EXPECT_EQ(ZkHybridControl::callbackScript(bad, "{}"), std::nullopt) << bad;
    }
}

class ZkHybridControlBundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved = pf::files::bundleDir();
        pf::files::setBundleDir(dir.path());
        pf::files::makeDirectories(dir.path("www/html/trader"));
        std::ofstream(dir.path("www/html/trader/trader_a.html")) << "<p>trader</p>";
        std::ofstream(dir.path("outside.html")) << "<p>outside</p>";
        ZkConfigration::resetForTesting();
    }
    void TearDown() override {
        pf::files::setBundleDir(saved);
        ZkConfigration::resetForTesting();
    }
    zktest::TempDir dir;
    std::string saved;
};

TEST_F(ZkHybridControlBundleTest, StartPagesResolveInsideTheWebFolderOnly) {
    EXPECT_EQ(ZkHybridControl::pathForResource_folderName(
                  "./html/trader/trader_a.html?id=1001&modelId=10", "www"),
              "file://" + dir.path("www/./html/trader/trader_a.html?id=1001&modelId=10"));
    EXPECT_EQ(ZkHybridControl::pathForResource_folderName("html/trader/trader_a.html", "www"),
              "file://" + dir.path("www/html/trader/trader_a.html"));
    for (const char* missing : {"html/none.html", "../outside.html", "html/../../outside.html",
                                "html/trader", "", "?x=1"}) {
        EXPECT_EQ(ZkHybridControl::pathForResource_folderName(missing, "www"), std::nullopt)
            << missing;
    }
}

TEST_F(ZkHybridControlBundleTest, PagesWriteOnlyTheirOwnSettingsAndOnlyFromAnArray) {
    auto control = ZkHybridControl::init();
    ZkConfigration::writeRtMemoryWithKey_WithValue("user_no", pf::Value("u1"));
    control->setConfigParam(pf::Value(
        R"([{"name":"marquee","value":"1"},{"name":"user_no","value":"evil"},)"
        R"({"name":"site_cm","value":"10.0.0.1:1"},{"value":"x"},{"name":"marquee","value":"0"}])"));
    EXPECT_EQ(ZkConfigration::readConfigTextWithKey("marquee"), "0");
    EXPECT_EQ(ZkConfigration::readConfigTextWithKey("user_no"), "u1");
    EXPECT_NE(ZkConfigration::readConfigTextWithKey("site_cm"), "10.0.0.1:1");
    control->setConfigParam(pf::Value(R"({"name":"marquee","value":"5"})"));
    control->setConfigParam(pf::Value("not json"));
    control->setConfigParam(pf::Value(3));
    EXPECT_EQ(ZkConfigration::readConfigTextWithKey("marquee"), "0");
}

TEST_F(ZkHybridControlBundleTest, ZkpageLinksNeverLoadAndOtherLinksGoToTheBridge) {
    auto control = ZkHybridControl::init();
    pf::WebView web;
    auto other = pf::WebViewNavigationType::LinkClicked;
    EXPECT_FALSE(control->webView_shouldStartLoadWithRequest_navigationType(
        web, "zkpage://ref?code=600000", other));
    EXPECT_FALSE(control->webView_shouldStartLoadWithRequest_navigationType(
        web, "zkpage://open?operation=unknown", other));
    EXPECT_TRUE(control->webView_shouldStartLoadWithRequest_navigationType(
        web, "file://" + dir.path("www/html/trader/trader_a.html"), other));
    EXPECT_TRUE(control->webView_shouldStartLoadWithRequest_navigationType(
        web, "http://127.0.0.1:8080/a.html", other));
    // Off this machine: the process's filter says no.
    EXPECT_FALSE(control->webView_shouldStartLoadWithRequest_navigationType(
        web, "http://www.example.com/", other));
    EXPECT_EQ(pf::HTTPCookieStorage::sharedHTTPCookieStorage().cookieAcceptPolicy(),
              pf::HTTPCookieStorage::AcceptPolicy::Always);
    EXPECT_TRUE(pf::WebURLFilter::installed());
}

// The bridge end to end on the web engine.
class ZkHybridControlEngineTest : public ZkHybridControlBundleTest {
protected:
    void SetUp() override {
        std::string why;
        if (!pf::WebView::startEngine(&why)) GTEST_SKIP() << "the web engine cannot start: " << why;
        ZkHybridControlBundleTest::SetUp();
        std::ofstream(dir.path("www/html/probe.html"))
            << "<meta charset='utf-8'><body><script>"
               "window.got = [];"
               "function getClientInfo(v) { got.push(['client', v]); }"
               "function getConfig(o) { got.push(['config', o]); }"
               "function takeData(o) { got.push(['data', o]); }"
               "function call(action, args, options) {"
               "  nativeBridge.exec('VantorFrame', action, args, options || {}); }"
               "</script><a id=t href='zkpage://ref?x=1' style='display:block;height:200px'>"
               "ref</a></body>";
    }
    std::string got() {
        return control->getBridgeMainViewController()
            ->webView()
            ->stringByEvaluatingJavaScriptFromString("JSON.stringify(window.got)");
    }
    void run(const std::string& script) {
        control->getBridgeMainViewController()->webView()->stringByEvaluatingJavaScriptFromString(
            script);
    }
    bool waitFor(size_t entries) {
        return zktest::pumpMainLoop(
            [&] {
                auto text = got();
                auto parsed = pf::json::parse(text);
                return parsed.ok() && parsed.value.asArray().size() >= entries;
            },
            20);
    }
    // A container in a window showing the probe page; the caller waits for it to load.
    std::shared_ptr<pf::WebView> showProbePage() {
        control = ZkHybridControl::init();
        control->setPageInfo_path({}, "html/probe.html");
        pageWindow = pf::Window::create();
        control->setHybridControlFrame({500, 0, 280, 660});
        pageWindow->addSubview(control->getBridgeMainViewController()->view());
        return control->getBridgeMainViewController()->webView();
    }
    std::shared_ptr<ZkHybridControl> control;
    std::shared_ptr<pf::Window> pageWindow;
};

TEST_F(ZkHybridControlEngineTest, ABundlePageCallsTheAnsweredActionsAndValuesComeBackAsJson) {
    ZkConfigration::writeRtMemoryWithKey_WithValue("user_no", pf::Value("u\"1</script>'"));
    ZkConfigration::writeRtMemoryWithKey_WithValue("fund_account", pf::Value("F\\2"));
    ZkConfigration::writeRtMemoryWithKey_WithValue("marquee", pf::Value("跑马灯 \"x\""));
    ZkConfigration::writeRtMemoryWithKey_WithValue(ZkHybridControl::kDataKeySetting, pf::Value(""));
    auto web = showProbePage();
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return web->text() == "ref"; }, 20));

    run("call('getClientInfo', ['apptype']); call('getClientInfo', ['other']);"
        "call('getConfigParam', [' marquee , nothing_here ,']);"
        "call('requestData', ['takeData']); call('requestData', ['alert(1);takeData']);");
    ASSERT_TRUE(waitFor(4));
    zktest::pumpMainLoop([] { return false; }, 0.3);
    EXPECT_EQ(got(), R"([["client","iPhone"],["client",""],["config",{"marquee":"跑马灯 \"x\""}],)"
                     R"(["data",{"user_no":"u\"1</script>'","fund_account":"F\\2"}]])");

    // With the shared key set, the user number travels encoded.
    ZkConfigration::writeRtMemoryWithKey_WithValue(ZkHybridControl::kDataKeySetting,
                                                   pf::Value("zk_hybrid_user_key_01"));
    run("got = []; call('requestData', ['takeData']);");
    ASSERT_TRUE(waitFor(1));
    std::string user = "u\"1</script>'", key = "zk_hybrid_user_key_01";
    auto encoded = ZkFileCoder::encode_key(pf::Bytes(user.begin(), user.end()),
                                           pf::Bytes(key.begin(), key.end()));
    EXPECT_EQ(got(), R"([["data",{"user_no":")" + std::string(encoded.begin(), encoded.end()) +
                         R"(","fund_account":"F\\2"}]])");
}

TEST_F(ZkHybridControlEngineTest, APageReadsOnlyThePageSettingsNeverTheClientsSecrets) {
    const char* const secrets[] = {"ssl_cert_password",
                                   "notify_center_pushkey",
                                   ZkHybridControl::kDataKeySetting,
                                   "user_telephone",
                                   "user_no",
                                   "site_cm"};
    for (const char* key : secrets)
        ZkConfigration::writeRtMemoryWithKey_WithValue(key, pf::Value(std::string("s-") + key));
    ZkConfigration::writeRtMemoryWithKey_WithValue("home_indexs", pf::Value("1A0001,2A01"));
    auto web = showProbePage();
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return web->text() == "ref"; }, 20));

    std::string keys = "home_indexs";
    for (const char* key : secrets) keys += std::string(",") + key;
    run("call('getConfigParam', ['" + keys + "']);");
    for (const char* key : secrets) run(std::string("call('getConfigParam', ['") + key + "']);");
    ASSERT_TRUE(waitFor(1 + std::size(secrets)));
    zktest::pumpMainLoop([] { return false; }, 0.3);
    std::string expected = R"([["config",{"home_indexs":"1A0001,2A01"}])";
    for (size_t i = 0; i < std::size(secrets); ++i) expected += R"(,["config",{}])";
    EXPECT_EQ(got(), expected + "]");
}

TEST_F(ZkHybridControlEngineTest, NativeCodeRaisesBackAndThePageStepsBack) {
    std::ofstream(dir.path("hybridevent.plist"))
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
           "<key>CommonEventHandler</key><array><string>back</string></array></dict></plist>";
    std::ofstream(dir.path("www/html/next.html")) << "<body>next</body>";
    control = ZkHybridControl::init();
    control->setPageInfo_path({}, "html/probe.html");
    control->setHybridControlFrame({0, 0, 280, 660});
    auto bridge = control->getBridgeMainViewController();
    auto web = bridge->webView();
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return web->text() == "ref"; }, 20));
    run("location.href = 'next.html';");
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return web->text() == "next"; }, 20));
    EXPECT_TRUE(bridge->handlerEventWithName_ret("back", nullptr));
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return web->text() == "ref"; }, 20));
    EXPECT_NE(web->url().find("probe.html"), std::string::npos);
}

TEST_F(ZkHybridControlEngineTest, AReloadStillLoadingAfterTwentySecondsIsStopped) {
    // A loopback port that takes connections and never answers.
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener, 8), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    std::ofstream(dir.path("www/html/slow.html"))
        << "<body>slow<img src='http://127.0.0.1:" << ntohs(address.sin_port) << "/x.png'></body>";
    zktest::ScopedManualClock clock;
    control = ZkHybridControl::init();
    control->setPageInfo_path({}, "html/slow.html");
    control->setHybridControlFrame({0, 0, 280, 660});
    auto web = control->getBridgeMainViewController()->webView();
    zktest::pumpMainLoop([] { return false; }, 0.5);
    control->reloadWebPage();
    zktest::pumpMainLoop([] { return false; }, 1);
    EXPECT_TRUE(web->isLoading());
    clock->advance(19);
    zktest::pumpMainLoop([] { return false; }, 0.2);
    EXPECT_TRUE(web->isLoading());
    clock->advance(1.5);
    EXPECT_TRUE(zktest::pumpMainLoop([&] { return !web->isLoading(); }, 5));
    ::close(listener);
}

TEST_F(ZkHybridControlEngineTest, APageFromAnotherOriginGetsNoBridgeAndZkpageLinksDoNotNavigate) {
    ZkConfigration::writeRtMemoryWithKey_WithValue("marquee", pf::Value("m"));
    control = ZkHybridControl::init();
    control->setPageInfo_path({}, "html/probe.html");
    control->setHybridControlFrame({0, 0, 280, 660});
    auto window = pf::Window::create();
    window->addSubview(control->getBridgeMainViewController()->view());
    auto web = control->getBridgeMainViewController()->webView();
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return web->text() == "ref"; }, 20));
    std::string bundlePage = web->url();

    // The link is swallowed: the page stays.
    run("document.getElementById('t').click();");
    zktest::pumpMainLoop([] { return false; }, 0.5);
    EXPECT_EQ(web->url(), bundlePage);

    web->loadHTMLString_baseURL(
        "<body><script>window.got = [];"
        "function getConfig(o) { got.push(o); }"
        "window.webkit.messageHandlers.nativeBridge.postMessage({service: 'VantorFrame',"
        " action: 'getConfigParam', args: ['marquee'], options: {}});"
        "</script>foreign</body>",
        "http://127.0.0.1:9/www/html/probe.html");
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return web->text() == "foreign"; }, 20));
    zktest::pumpMainLoop([] { return false; }, 0.5);
    EXPECT_EQ(got(), "[]");
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("typeof nativeBridge"), "undefined");
}

}  // namespace

namespace {

class ZkHybridActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZkMessageCenter::setDefaultReceiver(recorder);
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        ZkMessageCenter::setDefaultReceiver({});
        for (const auto& view : window->subviews()) view->removeFromSuperview();
    }
    static pf::Value dict(pf::Value::Dictionary d) { return pf::Value(std::move(d)); }
    // The texts of what the key window shows over the pages.
    std::vector<std::string> shownTexts() const {
        std::vector<std::string> texts;
        for (const auto& view : window->subviews()) {
            for (const auto& text : view->accessibleTexts()) texts.push_back(text);
        }
        return texts;
    }
    std::shared_ptr<zktest::MessageRecorder> recorder = std::make_shared<zktest::MessageRecorder>();
    std::shared_ptr<pf::Window> window = pf::Window::create();
};

TEST_F(ZkHybridActionsTest, OpenHtmlPageByTypeWithHttpPutInFrontUnlessLocalhost) {
    const auto& opened = pf::Application::shared().openedURLs();
    const size_t openedBefore = opened.size();
    ZkHybridControl::openHtmlPageWithOptions(
        dict({{"url", pf::Value("www.example.com/a")}, {"type", pf::Value(1)}}));
    ZkHybridControl::openHtmlPageWithOptions(
        dict({{"url", pf::Value("localhost://html/x.html")}, {"type", pf::Value("4")}}));
    for (int type : {0, 5}) {
        ZkHybridControl::openHtmlPageWithOptions(
            dict({{"url", pf::Value("a")}, {"type", pf::Value(type)}}));
    }
    ZkHybridControl::openHtmlPageWithOptions(dict({{"type", pf::Value(1)}}));
    ZkHybridControl::openHtmlPageWithOptions(pf::Value("not options"));
    // The browser's address is recorded and named on screen, never left for.
    EXPECT_EQ(std::vector<std::string>(opened.begin() + static_cast<ptrdiff_t>(openedBefore),
                                       opened.end()),
              std::vector<std::string>{"http://www.example.com/a"});
    EXPECT_EQ(shownTexts(),
              std::vector<std::string>{"本机不能打开网页，链接：http://www.example.com/a"});
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return !recorder->messages.empty(); }));
    zktest::pumpMainLoop([] { return false; }, 0.1);
    ASSERT_EQ(recorder->numbers, std::vector<uint32_t>{2028});
    EXPECT_EQ(recorder->messages[0]->params()["webUrl"].asText(), "localhost://html/x.html");
    EXPECT_EQ(recorder->messages[0]->params()["contentTitle"].asText(), "浏览");
}

TEST_F(ZkHybridActionsTest, ForwardSendsTheMessageOfItsPairAndNothingForOthers) {
    auto target = [](const char* m, const char* f, const char* url) {
        pf::Value::Dictionary d{{"main_id", pf::Value(m)}, {"function_id", pf::Value(f)}};
        if (url) d["url"] = pf::Value(url);
        return pf::Value(d);
    };
    ZkHybridControl::forwardToTarget(target("quote", "quote_other", "u"));
    ZkHybridControl::forwardToTarget(target("nothing", "yb_lykp", "u"));
    ZkHybridControl::forwardToTarget(pf::Value("text"));
    zktest::pumpMainLoop([] { return false; }, 0.1);
    EXPECT_TRUE(recorder->numbers.empty());

    ZkHybridControl::forwardToTarget(target("yanbao", "yb_ycpj", "http://127.0.0.1/r.html"));
    ZkHybridControl::forwardToTarget(target("caopan", "cp_tzrl", nullptr));
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return recorder->messages.size() == 2; }));
    auto& research = recorder->messages[0]->params();
    EXPECT_EQ(recorder->numbers, (std::vector<uint32_t>{2012, 2012}));
    EXPECT_EQ(research["tabindex"].asInteger(), 5);
    EXPECT_EQ(research["pageid"].asText(), "hybirdResearchPage");
    EXPECT_EQ(pf::json::write(research["tabpageparams"]),
              R"({"webUrl":"http://127.0.0.1/r.html"})");
    auto& trading = recorder->messages[1]->params();
    EXPECT_EQ(trading["tabindex"].asInteger(), 4);
    EXPECT_EQ(pf::json::write(trading["tabpageparams"]), "{}");

    recorder->numbers.clear();
    recorder->messages.clear();
    ZkHybridControl::forwardToTarget(target("quote", "quote_mystock", nullptr));
    ASSERT_EQ(recorder->numbers, std::vector<uint32_t>{2011});
    EXPECT_EQ(recorder->messages[0]->params()["marketpagetype"].asInteger(), 9000);
}

}  // namespace

namespace {

class ZkHybridLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZkComponentFactory::resetForTesting();
        // The root controller, made before the recorder takes its place as receiver.
        ZkViewController::sharedManager();
        ZkMessageCenter::setDefaultReceiver(recorder);
    }
    void TearDown() override {
        ZkMessageCenter::setDefaultReceiver({});
        ZkViewController::resetForTesting();
        ZkComponentFactory::resetForTesting();
    }
    std::shared_ptr<zktest::MessageRecorder> recorder = std::make_shared<zktest::MessageRecorder>();
};

// Without a composite page in the registry, the linked security itself opens in the quote page.
TEST_F(ZkHybridLinkTest, ATrendLinkWithoutACompositePageAsksForTheQuotePageOfItsCode) {
    struct Case {
        const char* link;
        const char* code;
        int32_t type;
    };
    const Case cases[] = {
        {"zkpage://open?operation=trend&code=2A01&markettype=4608", "2A01", 0x1200},
        {"zkpage://open?operation=colligate&markettype=69888&code=%36%30%30000", "600000", 0x1100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        recorder->numbers.clear();
        recorder->messages.clear();
        EXPECT_EQ(ZkHybridControl::zkpageDecision(c.link), false);
        ASSERT_EQ(recorder->numbers, std::vector<uint32_t>{2015});
        auto info = recorder->messages[0]->params()["basicInfo"].asObjectOf<ZkStockBasicInfo>();
        ASSERT_TRUE(info);
        EXPECT_EQ(info->code(), c.code);
        EXPECT_EQ(info->type(), c.type);
    }
    recorder->numbers.clear();
    EXPECT_EQ(ZkHybridControl::zkpageDecision("zkpage://open?operation=trend&markettype=4608"),
              false);
    EXPECT_TRUE(recorder->numbers.empty());
}

// Without the stock information detail page, the article at the link's position opens in the
// information detail page; a position outside the lists opens nothing.
TEST_F(ZkHybridLinkTest, AnArticleLinkOpensTheEntryAtItsPositionInTheDetailPage) {
    const std::string base =
        "zkpage://open?operation=info_content&date=20261214,20261215&serial=11,12"
        "&title=%E8%A6%81%E9%97%BB,%E5%85%AC%E5%91%8A%2C%E4%BA%8C&totalnum=2&position=";
    EXPECT_EQ(ZkHybridControl::zkpageDecision(base + "1"), false);
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return !recorder->messages.empty(); }));
    ASSERT_EQ(recorder->numbers, std::vector<uint32_t>{2017});
    auto& p = recorder->messages[0]->params();
    EXPECT_EQ(p["serialNO"].asText(), "12");
    EXPECT_EQ(p["date"].asText(), "20261215");
    EXPECT_EQ(p["contentTitle"].asText(), "公告,二");
    for (const char* position : {"2", "-1", "x", "", "1x"})
        EXPECT_EQ(ZkHybridControl::zkpageDecision(base + position), false) << position;
    zktest::pumpMainLoop([] { return false; }, 0.2);
    EXPECT_EQ(recorder->numbers.size(), 1u);
}

}  // namespace
