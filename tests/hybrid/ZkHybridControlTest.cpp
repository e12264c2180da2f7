/*
 * Exercises the bridge between bundle web pages and native code, first through static helpers that
 * need no page and then on a running web engine. The fixtures swap process-wide state (bundle
 * folder, settings, component registry, default message receiver) in SetUp and put it back or
 * reset it in TearDown, so tests don't see each other's leftovers. Page scripts call native
 * actions, and the answers come back as calls to page functions, which a probe page collects for
 * comparison. Native effects are read from a recorder that stands as default message receiver.
 * Much of this arrives later on the main loop, so tests pump until a condition holds, then pump a
 * little longer where a stray extra result must show up.
 */
#include "hybrid/ZkHybridControl.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "config/ZkConfigration.h"
#include "config/ZkFileCoder.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkMessageCenter.h"
#include "frame/ZkViewController.h"
#include "home/ZkHomeParts.h"
#include "platform/base/Files.h"
#include "platform/base/Json.h"
#include "platform/ui/Application.h"
#include "platform/ui/View.h"
#include "platform/ui/WebContainer.h"
#include "platform/ui/Window.h"
#include "quote/ZkAnsSimpleSecuInit.h"
#include "quote/ZkStockBasicInfo.h"
#include "quote/ZkStockInfoDataImpl.h"
#include "support/MessageRecorder.h"
#include "support/Pump.h"
#include "support/ScopedManualClock.h"
#include "support/TempDir.h"

namespace {

TEST(ZkHybridControlTest, KeyValueTextSplitsAtTheFirstSeparatorAndSkipsBarePieces) {
    // Pieces are cut at "&", then each at its first "=": "b=2=3" gives b the value "2=3", "c" has
    // no separator and is dropped, the later "a=4" replaces "a=1", and "=e" is kept under an empty
    // key.
    auto pairs = KVPair::parametersWithSeparator_delimiter("a=1&b=2=3&c&a=4&=e", "=", "&");
    EXPECT_EQ(pairs, (std::map<std::string, std::string>{{"a", "4"}, {"b", "2=3"}, {"", "e"}}));
    EXPECT_TRUE(KVPair::parametersWithSeparator_delimiter("", "=", "&").empty());
}

TEST(ZkHybridControlTest, CallbackNamesAreFunctionNamesNeverScript) {
    // A dotted path of identifiers is accepted and the JSON is put between the brackets as the
    // argument.
    EXPECT_EQ(ZkHybridControl::callbackScript("app.cb_1", "{}"), "app.cb_1({})");
    // Each entry breaks the name form in its own way: nothing at all, a statement before the name,
    // a call, a blank, a leading digit, an empty part between dots, a comment start, a stray
    // quote. The answer is no script at all, not a repaired one.
    for (const char* bad : {"", "alert(1);f", "f()", "a b", "1f", "a..b", "f//", "x'"}) {
        EXPECT_EQ(ZkHybridControl::callbackScript(bad, "{}"), std::nullopt) << bad;
    }
}

class ZkHybridControlBundleTest : public ::testing::Test {
protected:
    // Builds a small bundle in a temporary folder: one page inside the web folder, and one beside
    // it that start pages must not reach. The old bundle folder has to be read before it is
    // replaced, or TearDown would have nothing to put back. The settings are reset last, once the
    // bundle folder they belong to is in place.
    void SetUp() override {
        saved = pf::files::bundleDir();
        pf::files::setBundleDir(dir.path());
        pf::files::makeDirectories(dir.path("www/html/trader"));
        std::ofstream(dir.path("www/html/trader/trader_a.html")) << "<p>trader</p>";
        std::ofstream(dir.path("outside.html")) << "<p>outside</p>";
        ZkConfigration::resetForTesting();
    }
    // The bundle folder goes back first, so the reset settings no longer belong to the temporary
    // folder.
    void TearDown() override {
        pf::files::setBundleDir(saved);
        ZkConfigration::resetForTesting();
    }
    zktest::TempDir dir;
    // The bundle folder that was set before the test, held for TearDown.
    std::string saved;
};

TEST_F(ZkHybridControlBundleTest, StartPagesResolveInsideTheWebFolderOnly) {
    const std::string trader = "file://" + dir.path("www/html/trader/trader_a.html");
    // The query plays no part in finding the file and is put back on the resulting address
    // unchanged; the leading "./" disappears.
    EXPECT_EQ(ZkHybridControl::pathForResource_folderName(
                  "./html/trader/trader_a.html?id=1001&modelId=10", "www"),
              trader + "?id=1001&modelId=10");
    EXPECT_EQ(ZkHybridControl::pathForResource_folderName("html/trader/trader_a.html", "www"),
              trader);
    // A way back in after a step out stays inside.
    EXPECT_EQ(
        ZkHybridControl::pathForResource_folderName("html/../html/trader/trader_a.html?", "www"),
        trader);
    // A link inside the folder that leads out of it.
    std::filesystem::create_symlink(dir.path("outside.html"), dir.path("www/html/link.html"));
    // Refused for different reasons: no such file, steps that end above the web folder, absolute
    // paths (one of them to a page that does lie inside), a web address, the link made above, a
    // directory, and a name that is empty once its query is taken off. Each gives no address
    // instead of a fallback page.
    for (const std::string& missing :
         {std::string("html/none.html"), std::string("../outside.html"),
          std::string("html/../../outside.html"), std::string("./html/../../outside.html?x=1"),
          dir.path("outside.html"), "/" + dir.path("www/html/trader/trader_a.html"),
          std::string("http://127.0.0.1:1/outside.html"), std::string("html/link.html"),
          std::string("html/trader"), std::string(""), std::string("?x=1")}) {
        EXPECT_EQ(ZkHybridControl::pathForResource_folderName(missing, "www"), std::nullopt)
            << missing;
    }
}

// The container's own start page goes through the same rule: a start page from the settings that
// leads out of the web folder loads nothing from outside it.
TEST_F(ZkHybridControlBundleTest, AStartPageOutsideTheWebFolderIsNotLoaded) {
    // One container serves the whole test, so the last check also shows that refused pages leave
    // it able to take a good one.
    pf::WebContainerViewController container;
    for (const std::string& page :
         {std::string("../../../../elsewhere/evil.html"), std::string("../outside.html"),
          dir.path("outside.html"), std::string("http://127.0.0.1:1/outside.html")}) {
        container.setStartPage(page);
        // A refused page leaves the address empty; it is not replaced by the nearest allowed page.
        EXPECT_EQ(container.startPageURL(), "") << page;
    }
    container.setStartPage("./html/trader/trader_a.html?id=1");
    EXPECT_EQ(container.startPageURL(),
              "file://" + dir.path("www/html/trader/trader_a.html") + "?id=1");
}

TEST_F(ZkHybridControlBundleTest, PagesWriteOnlyTheirOwnSettingsAndOnlyFromAnArray) {
    auto control = ZkHybridControl::init();
    // Written by native code, so there is a value that the page's entry of the same name could
    // overwrite.
    ZkConfigration::writeRtMemoryWithKey_WithValue("user_no", pf::Value("u1"));
    // The array mixes five entries: marquee twice, two settings that are not the page's, and one
    // without a name. The foreign and nameless entries are passed over without stopping the rest,
    // and of the two marquee entries the later one stands, hence "4031-5".
    control->setConfigParam(
        pf::Value(R"([{"name":"marquee","value":"4030-1"},{"name":"user_no","value":"evil"},)"
                  R"({"name":"site_cm","value":"10.0.0.1:1"},{"value":"x"},)"
                  R"({"name":"marquee","value":"4031-5"}])"));
    EXPECT_EQ(ZkConfigration::readConfigTextWithKey("marquee"), "4031-5");
    EXPECT_EQ(ZkConfigration::readConfigTextWithKey("user_no"), "u1");
    // Compared by inequality because the setting may have a value of its own; what matters is that
    // the page's text did not get there.
    EXPECT_NE(ZkConfigration::readConfigTextWithKey("site_cm"), "10.0.0.1:1");
    // A lone object, text that is not JSON and a number are not arrays, so none of them changes
    // the "4031-5" stored above.
    control->setConfigParam(pf::Value(R"({"name":"marquee","value":"4032-5"})"));
    control->setConfigParam(pf::Value("not json"));
    control->setConfigParam(pf::Value(3));
    EXPECT_EQ(ZkConfigration::readConfigTextWithKey("marquee"), "4031-5");
}

// Each page setting has the form its native reader takes: the index tiles' entries are code types
// the market knows joined to codes, the style a number, the marquee a service number and a count.
TEST_F(ZkHybridControlBundleTest, APageSettingIsCheckedAgainstItsFormBeforeAnythingIsStored) {
    ZkStockInfoDataImpl::resetForTesting();
    // The known code types decide which index entries pass. In decimal, 0x1100 is 4352, 0x1101 is
    // 4353 and 0x1200 is 4608; so "4353-600000" passes as a type within the first market, while
    // 4354 (0x1102) is listed nowhere and fails.
    ZkStockInfoDataImpl::sharedManager()->resolveMarketList(
        {ZkSimpleSecuMarketData::make("上海", 0x1100,
                                      {ZkSimpleSecuType::make("上海A股", 0x1101, 1000, {})}),
         ZkSimpleSecuMarketData::make("深圳", 0x1200, {})});
    // One setting as a page would send it, and whether it should get through.
    struct Case {
        const char* name;
        pf::Value value;
        bool stored;
    };
    // Blanks around entries and around the dash are tolerated, and an empty index list is a valid
    // one. One bad entry spoils a whole index list. The page mode may be a number or text holding
    // one, but not a boolean; a marquee count of 0 is refused; the page state is plain text with a
    // length limit and no line break.
    const Case cases[] = {
        {"home_indexs", pf::Value("4352-1A0001, 4608-2A01,4353-600000"), true},
        {"home_indexs", pf::Value(""), true},
        {"home_indexs", pf::Value("1-600036"), false},
        {"home_indexs", pf::Value("4352-1A0001,600036"), false},
        {"home_indexs", pf::Value("4352-1A0001-x"), false},
        {"home_indexs", pf::Value("4354-600000"), false},
        {"home_indexs", pf::Value("4352-<b>"), false},
        {"home_indexs", pf::Value("99999-1A0001"), false},
        {"home_page_mode", pf::Value("2"), true},
        {"home_page_mode", pf::Value(static_cast<int64_t>(1)), true},
        {"home_page_mode", pf::Value("light"), false},
        {"home_page_mode", pf::Value(true), false},
        {"marquee", pf::Value("4030 - 5"), true},
        {"marquee", pf::Value("4030"), false},
        {"marquee", pf::Value("4030-5-1"), false},
        {"marquee", pf::Value("4030-0"), false},
        {"marquee", pf::Value("a-5"), false},
        {"hybrid_page_state", pf::Value("tab=2;scroll=40"), true},
        {"hybrid_page_state", pf::Value(std::string(300, 'x')), false},
        {"hybrid_page_state", pf::Value("a\nb"), false},
    };
    auto control = ZkHybridControl::init();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + pf::json::write(c.value));
        // Starts each case from fresh settings, since otherwise a value stored by the case before
        // could pass for one stored by this one.
        ZkConfigration::resetForTesting();
        ZkConfigration::writeRtMemoryWithKey_WithValue("marquee", pf::Value("4030-5"));
        // pageSettingProblem gives the reason for a refusal, so an empty optional means the value
        // is acceptable. It is checked by itself first, then setConfigParam is checked to act on
        // the same verdict.
        EXPECT_EQ(ZkHybridControl::pageSettingProblem(c.name, c.value) == std::nullopt, c.stored);
        // A bad value anywhere in the list stores nothing, the good values before it included.
        pf::Value::Array list{
            pf::Value(pf::Value::Dictionary{{"name", pf::Value("hybrid_page_state")},
                                            {"value", pf::Value("before")}}),
            pf::Value(pf::Value::Dictionary{{"name", pf::Value(c.name)}, {"value", c.value}})};
        // The list is written out as JSON text because that is the form in which setConfigParam
        // takes it from a page.
        control->setConfigParam(pf::Value(pf::json::write(pf::Value(list))));
        // Three outcomes: a refused case leaves the state unset, read as "". An accepted case
        // leaves "before", unless the case itself sets hybrid_page_state; then the name is in the
        // list twice and the later value, the case's own, stands.
        EXPECT_EQ(ZkConfigration::readConfigTextWithKey("hybrid_page_state").value_or(""),
                  c.stored
                      ? (std::string(c.name) == "hybrid_page_state" ? c.value.asText() : "before")
                      : "");
    }
    // The market list is shared by the process, so it is cleared before other tests can validate
    // against it.
    ZkStockInfoDataImpl::resetForTesting();
}

// The index list a page may store is one the home's strip shows whole: no more entries than it
// holds, each index once (the same index twice would show it at two prices). A refused list
// stores nothing and the page hears why.
TEST_F(ZkHybridControlBundleTest, AnIndexListLongerThanTheStripOrWithAnIndexTwiceIsRefused) {
    ZkStockInfoDataImpl::resetForTesting();
    // The two markets alone are enough here; the lists below use no narrower code types.
    ZkStockInfoDataImpl::sharedManager()->resolveMarketList(
        {ZkSimpleSecuMarketData::make("上海", 0x1100, {}),
         ZkSimpleSecuMarketData::make("深圳", 0x1200, {})});
    // Makes n entries that differ from each other, alternating the two markets: indexes(3) is
    // "4352-1A0010,4608-1A0011,4352-1A0012". The growing number keeps the codes distinct, so a
    // long list can be refused for its length but not for a repeat.
    auto indexes = [](size_t n) {
        std::string list;
        for (size_t i = 0; i < n; ++i)
            list += (i ? "," : "") + std::string(i % 2 ? "4608-" : "4352-") + "1A00" +
                    std::to_string(10 + i);
        return list;
    };
    // The limit comes from the home's own constant, while the refusal texts below spell out 12; a
    // change of the constant needs those texts looked at too.
    const size_t most = zkhome::kMostIndexTiles;
    struct Case {
        // The list exactly as the page sends it, blanks and empty pieces included.
        std::string list;
        const char* refusal;  // nullptr: stored
    };
    // Blank pieces don't count towards the limit, so a full list followed by ", ,", still passes.
    // Two entries are the same index when both market and code agree: 1A0001 in two markets is
    // fine, but "04352 - 1A0001" equals "4352-1A0001" once the number is read and the blanks are
    // dropped. The refusal quotes the repeated entry as it was written, without its outer blanks.
    const Case cases[] = {
        {indexes(1), nullptr},
        {indexes(most), nullptr},
        {indexes(most) + ", ,", nullptr},
        {indexes(most + 1), "more than 12 indexes"},
        {indexes(3000), "more than 12 indexes"},
        {"4352-1A0001,4608-1A0001", nullptr},
        {"4352-1A0001,4608-2A01,4352-1A0001", "\"4352-1A0001\" is listed twice"},
        {"4352-1A0001, 04352 - 1A0001", "\"04352 - 1A0001\" is listed twice"},
    };
    auto control = ZkHybridControl::init();
    for (const auto& c : cases) {
        // Cut to 80 characters, as the list of 3000 entries would swamp a failure message.
        SCOPED_TRACE(c.list.substr(0, 80));
        ZkConfigration::resetForTesting();
        // A good list is in place beforehand, so a refusal can be seen to leave the old value
        // alone and not to clear it.
        ZkConfigration::writeConfigWithKey_WithValue("home_indexs", pf::Value("4352-1A0001"));
        EXPECT_EQ(ZkHybridControl::pageSettingProblem("home_indexs", pf::Value(c.list)),
                  c.refusal ? std::optional<std::string>(c.refusal) : std::nullopt);
        pf::Value::Array list{pf::Value(pf::Value::Dictionary{{"name", pf::Value("home_indexs")},
                                                              {"value", pf::Value(c.list)}})};
        control->setConfigParam(pf::Value(pf::json::write(pf::Value(list))));
        // An accepted list is stored word for word, with its blanks and empty pieces; nothing is
        // tidied on the way in.
        EXPECT_EQ(ZkConfigration::readConfigTextWithKey("home_indexs"),
                  c.refusal ? std::string("4352-1A0001") : c.list);
    }
    ZkStockInfoDataImpl::resetForTesting();
}

TEST_F(ZkHybridControlBundleTest, ZkpageLinksNeverLoadAndOtherLinksGoToTheBridge) {
    // The decision is asked for directly, with a plain WebView that loads nothing, so no engine is
    // needed.
    auto control = ZkHybridControl::init();
    pf::WebView web;
    auto other = pf::WebViewNavigationType::LinkClicked;
    // The answer is false even when the host or the operation is one that leads nowhere: the
    // scheme alone keeps the web view from loading the address.
    EXPECT_FALSE(control->webView_shouldStartLoadWithRequest_navigationType(
        web, "zkpage://ref?code=600000", other));
    EXPECT_FALSE(control->webView_shouldStartLoadWithRequest_navigationType(
        web, "zkpage://open?operation=unknown", other));
    // Bundle files and loopback addresses are let through to the web view.
    EXPECT_TRUE(control->webView_shouldStartLoadWithRequest_navigationType(
        web, "file://" + dir.path("www/html/trader/trader_a.html"), other));
    EXPECT_TRUE(control->webView_shouldStartLoadWithRequest_navigationType(
        web, "http://127.0.0.1:8080/a.html", other));
    // Off this machine: the process's filter says no.
    EXPECT_FALSE(control->webView_shouldStartLoadWithRequest_navigationType(
        web, "http://www.example.com/", other));
    // These two are process-wide, not properties of this control: with the control made and in
    // use, the shared cookie storage accepts cookies and the URL filter is installed.
    EXPECT_EQ(pf::HTTPCookieStorage::sharedHTTPCookieStorage().cookieAcceptPolicy(),
              pf::HTTPCookieStorage::AcceptPolicy::Always);
    EXPECT_TRUE(pf::WebURLFilter::installed());
}

// The bridge end to end on the web engine.
class ZkHybridControlEngineTest : public ZkHybridControlBundleTest {
protected:
    // The engine is tried before the bundle is set up, so a machine that cannot run it skips these
    // tests with the reason and does not fail them.
    void SetUp() override {
        std::string why;
        if (!pf::WebView::startEngine(&why)) GTEST_SKIP() << "the web engine cannot start: " << why;
        ZkHybridControlBundleTest::SetUp();
        // The probe page notes each answer in window.got as a pair of kind and value, under the
        // function names that native code calls back. call() sends an action through the bridge
        // object. The page's visible text is just "ref", the link's label, and tests wait for that
        // text as the sign that the page is in.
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
    // Reads the answers received so far as JSON text, so that order, kind and escaping are
    // compared at once. The control must have been made first.
    std::string got() {
        return control->getBridgeMainViewController()
            ->webView()
            ->stringByEvaluatingJavaScriptFromString("JSON.stringify(window.got)");
    }
    // The script's own result is dropped. Answers to bridge calls come later through the page's
    // functions, so a caller follows this with waitFor.
    void run(const std::string& script) {
        control->getBridgeMainViewController()->webView()->stringByEvaluatingJavaScriptFromString(
            script);
    }
    // Pumps until the page has at least the given number of answers, or the limit of 20 runs out.
    // It accepts more than asked for, so an unexpected extra answer shows in the exact comparison
    // afterwards and not as a timeout.
    bool waitFor(size_t entries) {
        return zktest::pumpMainLoop(
            [&] {
                auto text = got();
                auto parsed = pf::json::parse(text);
                // While got() does not yet give an array in JSON, parsing fails or yields nothing,
                // and the wait simply goes on.
                return parsed.ok() && parsed.value.asArray().size() >= entries;
            },
            20);
    }
    // A container in a window showing the probe page; the caller waits for it to load.
    std::shared_ptr<pf::WebView> showProbePage() {
        // Control and window are kept in the fixture's members, so both live on after this method
        // returns and got() and run() can reach the page.
        control = ZkHybridControl::init();
        control->setPageInfo_path({}, "html/probe.html");
        pageWindow = pf::Window::create();
        control->setHybridControlFrame({500, 0, 280, 660});
        pageWindow->addSubview(control->getBridgeMainViewController()->view());
        return control->getBridgeMainViewController()->webView();
    }
    // Empty until a test or showProbePage makes it; got() and run() follow it without a check.
    std::shared_ptr<ZkHybridControl> control;
    // Holds the window that shows the page for as long as the test runs.
    std::shared_ptr<pf::Window> pageWindow;
};

TEST_F(ZkHybridControlEngineTest, ABundlePageCallsTheAnsweredActionsAndValuesComeBackAsJson) {
    // The values carry quotes, a backslash and a closing script tag on purpose: they arrive intact
    // only if they are encoded as JSON before being placed in the callback script.
    ZkConfigration::writeRtMemoryWithKey_WithValue("user_no", pf::Value("u\"1</script>'"));
    ZkConfigration::writeRtMemoryWithKey_WithValue("fund_account", pf::Value("F\\2"));
    ZkConfigration::writeRtMemoryWithKey_WithValue("marquee", pf::Value("跑马灯 \"x\""));
    // The shared key is the bundle's: its product settings say it, nothing else can.
    const auto shipKey = [](const std::string& key) {
        // The product settings are taken out, given the key under its encoded name, and set again
        // as a whole.
        auto store = ZkConfigration::sharedManager();
        auto product = store->pvConfDic();
        product[ZkConfigration::encodeKey(ZkHybridControl::kDataKeySetting)] = pf::Value(key);
        store->setPvConfDic(std::move(product));
    };
    shipKey("");
    auto web = showProbePage();
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return web->text() == "ref"; }, 20));

    // Five calls, four answers. The names in getConfigParam are split at commas and trimmed; the
    // unknown name and the empty one after the last comma leave nothing in the answer. The fifth
    // call names a callback that is not a function name, so it gets no answer.
    run("call('getClientInfo', ['apptype']); call('getClientInfo', ['other']);"
        "call('getConfigParam', [' marquee , nothing_here ,']);"
        "call('requestData', ['takeData']); call('requestData', ['alert(1);takeData']);");
    ASSERT_TRUE(waitFor(4));
    // The condition is false throughout, so this just runs the loop for a while; an answer to the
    // fifth call would have time to appear before the comparison.
    zktest::pumpMainLoop([] { return false; }, 0.3);
    EXPECT_EQ(got(), R"([["client","iPhone"],["client",""],["config",{"marquee":"跑马灯 \"x\""}],)"
                     R"(["data",{"user_no":"u\"1</script>'","fund_account":"F\\2"}]])");

    // With the shared key set, the user number travels encoded.
    shipKey("zk_hybrid_user_key_01");
    // The record is emptied first, so that waiting for one entry cannot be satisfied by the
    // earlier answers.
    run("got = []; call('requestData', ['takeData']);");
    ASSERT_TRUE(waitFor(1));
    std::string user = "u\"1</script>'", key = "zk_hybrid_user_key_01";
    // The expected text is made with the same coder and key as the native side should use, which
    // makes this a check of what is encoded and with which key, not of the coding itself.
    auto encoded = ZkFileCoder::encode_key(pf::Bytes(user.begin(), user.end()),
                                           pf::Bytes(key.begin(), key.end()));
    // Only the user number is encoded; the fund account still travels as it is. The encoded text
    // is set between the quotes without escaping, so the comparison relies on it holding no
    // character that JSON would escape.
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
    // Each setting gets a recognisable value. Without one, an empty answer would not tell a
    // withheld setting from an unset one.
    for (const char* key : secrets)
        ZkConfigration::writeRtMemoryWithKey_WithValue(key, pf::Value(std::string("s-") + key));
    // Written by native code, so it is not held to the form that pages must keep: these entries
    // lack a code type and still come back to the page.
    ZkConfigration::writeRtMemoryWithKey_WithValue("home_indexs", pf::Value("1A0001,2A01"));
    auto web = showProbePage();
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return web->text() == "ref"; }, 20));

    // The names are asked for once together with a permitted one, then one by one, so neither
    // company nor solitude changes what a page is told.
    std::string keys = "home_indexs";
    for (const char* key : secrets) keys += std::string(",") + key;
    run("call('getConfigParam', ['" + keys + "']);");
    for (const char* key : secrets) run(std::string("call('getConfigParam', ['") + key + "']);");
    // One answer for the joint call and one for each single call: 1 + 6 = 7.
    ASSERT_TRUE(waitFor(1 + std::size(secrets)));
    zktest::pumpMainLoop([] { return false; }, 0.3);
    std::string expected = R"([["config",{"home_indexs":"1A0001,2A01"}])";
    // A request for a withheld name is still answered, with an empty object, so the page's
    // callback runs and the refusal looks the same as an unknown name. user_no is among them:
    // requestData hands it out, getConfigParam does not.
    for (size_t i = 0; i < std::size(secrets); ++i) expected += R"(,["config",{}])";
    EXPECT_EQ(got(), expected + "]");
}

TEST_F(ZkHybridControlEngineTest, NativeCodeRaisesBackAndThePageStepsBack) {
    // Lists back among the common events in the bundle's event table, which is where the event
    // raised below is declared.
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
    // Leaves a second page in the history; without it there would be nothing to step back to.
    run("location.href = 'next.html';");
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return web->text() == "next"; }, 20));
    // True says the event was handled. The page itself changes later on the main loop, hence the
    // wait that follows.
    EXPECT_TRUE(bridge->handlerEventWithName_ret("back", nullptr));
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return web->text() == "ref"; }, 20));
    // The text alone could come from another page with the same label, so the address is checked
    // as well.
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
    // The page's text arrives at once while its image hangs on the silent port, which keeps the
    // page loading for as long as nobody stops it.
    std::ofstream(dir.path("www/html/slow.html"))
        << "<body>slow<img src='http://127.0.0.1:" << ntohs(address.sin_port) << "/x.png'></body>";
    // Puts time under the test's control, so the twenty seconds pass by advancing the clock
    // instead of waiting.
    zktest::ScopedManualClock clock;
    control = ZkHybridControl::init();
    control->setPageInfo_path({}, "html/slow.html");
    control->setHybridControlFrame({0, 0, 280, 660});
    auto web = control->getBridgeMainViewController()->webView();
    // The first document is in and carries a mark the reloaded one lacks.
    ASSERT_TRUE(zktest::pumpMainLoop([&] {
        return web->stringByEvaluatingJavaScriptFromString("window.mark = 'old'") == "old";
    }));
    control->reloadWebPage();
    // The reload is under way, its document in, before its time runs: the first load's end is
    // behind it.
    ASSERT_TRUE(zktest::pumpMainLoop([&] {
        // Both halves are needed: a missing mark shows that the new document has replaced the old
        // one, and isLoading shows that the image still holds the reload open.
        return web->isLoading() &&
               web->stringByEvaluatingJavaScriptFromString("typeof window.mark") == "undefined";
    }));
    // 19 is just short of the limit. Pumping afterwards gives a timer that fires too early the
    // chance to do so before the check.
    clock->advance(19);
    zktest::pumpMainLoop([] { return false; }, 0.2);
    EXPECT_TRUE(web->isLoading());
    // Brings the total to 20.5, past the limit; the stop then takes effect on the main loop.
    clock->advance(1.5);
    EXPECT_TRUE(zktest::pumpMainLoop([&] { return !web->isLoading(); }));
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
    // The address to compare with after the click.
    std::string bundlePage = web->url();

    // The link is swallowed: the page stays.
    run("document.getElementById('t').click();");
    // A navigation would start after the click has returned, so the loop has to run before an
    // unchanged address means anything.
    zktest::pumpMainLoop([] { return false; }, 0.5);
    EXPECT_EQ(web->url(), bundlePage);

    // This page has the same path as the bundle's probe page but another origin, so a check by
    // path would let it through. It posts straight to the message channel and does not go through
    // the bridge object, and it asks for a setting that a bundle page would be given.
    web->loadHTMLString_baseURL(
        "<body><script>window.got = [];"
        "function getConfig(o) { got.push(o); }"
        "window.webkit.messageHandlers.nativeBridge.postMessage({service: 'VantorFrame',"
        " action: 'getConfigParam', args: ['marquee'], options: {}});"
        "</script>foreign</body>",
        "http://127.0.0.1:9/www/html/probe.html");
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return web->text() == "foreign"; }, 20));
    zktest::pumpMainLoop([] { return false; }, 0.5);
    // Two separate facts: the posted call got no answer, and the bridge object was not put into
    // the page.
    EXPECT_EQ(got(), "[]");
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("typeof nativeBridge"), "undefined");
}

}  // namespace

namespace {

class ZkHybridActionsTest : public ::testing::Test {
protected:
    // Messages that find no other receiver land in the recorder. The window is made key because
    // notices are shown over the key window, and shownTexts reads this one.
    void SetUp() override {
        ZkMessageCenter::setDefaultReceiver(recorder);
        window->makeKeyAndVisible();
    }
    // The receiver is process-wide and is cleared; notices still on the window are taken off it.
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
    // A reference to the application's running record, which may hold addresses from earlier
    // tests; its size is noted so that just the new ones are compared.
    const auto& opened = pf::Application::shared().openedURLs();
    const size_t openedBefore = opened.size();
    ZkHybridControl::openHtmlPageWithOptions(
        dict({{"url", pf::Value("www.example.com/a")}, {"type", pf::Value(1)}}));
    ZkHybridControl::openHtmlPageWithOptions(
        dict({{"url", pf::Value("localhost://html/x.html")}, {"type", pf::Value("4")}}));
    // Types that stand for no way of opening do nothing, and neither do options without an address
    // or a value that is not a dictionary.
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
    // The notice shows the address as the page gave it, without the added scheme, unlike the
    // recorded one.
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"本机不能打开网页，链接：www.example.com/a"});
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return !recorder->messages.empty(); }));
    // Time for a second message to turn up, so that the comparison with a single 2028 means there
    // was just one.
    zktest::pumpMainLoop([] { return false; }, 0.1);
    ASSERT_EQ(recorder->numbers, std::vector<uint32_t>{2028});
    EXPECT_EQ(recorder->messages[0]->params()["webUrl"].asText(), "localhost://html/x.html");
    EXPECT_EQ(recorder->messages[0]->params()["contentTitle"].asText(), "浏览");
}

TEST_F(ZkHybridActionsTest, ForwardSendsTheMessageOfItsPairAndNothingForOthers) {
    // A null url leaves the key out altogether, which is not the same as an empty address.
    auto target = [](const char* m, const char* f, const char* url) {
        pf::Value::Dictionary d{{"main_id", pf::Value(m)}, {"function_id", pf::Value(f)}};
        if (url) d["url"] = pf::Value(url);
        return pf::Value(d);
    };
    // The pair counts as a whole: a known main_id with an unknown function_id, or a function_id
    // under the wrong main_id, sends nothing.
    ZkHybridControl::forwardToTarget(target("quote", "quote_other", "u"));
    ZkHybridControl::forwardToTarget(target("nothing", "yb_lykp", "u"));
    ZkHybridControl::forwardToTarget(pf::Value("text"));
    zktest::pumpMainLoop([] { return false; }, 0.1);
    EXPECT_TRUE(recorder->numbers.empty());

    // Both pairs give message 2012 and differ in the tab they select, 5 and 4. The address travels
    // on to the tab's page as webUrl; without one the parameters are an empty dictionary, not one
    // with an empty address.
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
    // Checked without pumping: this message has been delivered by the time the call returns, while
    // the test waits for the two before it.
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
    // The recorder is detached first, so nothing sent while the root controller is reset ends up
    // in it.
    void TearDown() override {
        ZkMessageCenter::setDefaultReceiver({});
        ZkViewController::resetForTesting();
        ZkComponentFactory::resetForTesting();
    }
    std::shared_ptr<zktest::MessageRecorder> recorder = std::make_shared<zktest::MessageRecorder>();
};

// Without a composite page in the registry, the linked security itself opens in the quote page.
TEST_F(ZkHybridLinkTest, ATrendLinkWithoutACompositePageAsksForTheQuotePageOfItsCode) {
    // A link with the code and code type expected in the security it opens.
    struct Case {
        const char* link;
        const char* code;
        int32_t type;
    };
    // The second link has its parameters in another order and its code partly percent-encoded: %36
    // is "6" and %30 is "0", which gives "600000". Its market type 69888 is 0x11100, and the type
    // expected is 0x1100, its low 16 bits.
    const Case cases[] = {
        {"zkpage://open?operation=trend&code=2A01&markettype=4608", "2A01", 0x1200},
        {"zkpage://open?operation=colligate&markettype=69888&code=%36%30%30000", "600000", 0x1100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        recorder->numbers.clear();
        recorder->messages.clear();
        // False tells the web view not to load the address; the link's effect is the message
        // checked next, which is there without pumping.
        EXPECT_EQ(ZkHybridControl::zkpageDecision(c.link, true), false);
        ASSERT_EQ(recorder->numbers, std::vector<uint32_t>{2015});
        auto info = recorder->messages[0]->params()["basicInfo"].asObjectOf<ZkStockBasicInfo>();
        // Stops here if the parameter is missing or of another class, since the next lines follow
        // the pointer.
        ASSERT_TRUE(info);
        EXPECT_EQ(info->code(), c.code);
        EXPECT_EQ(info->type(), c.type);
    }
    recorder->numbers.clear();
    // Without a code there is no security to show: the link is still kept from loading, but no
    // message goes out.
    EXPECT_EQ(
        ZkHybridControl::zkpageDecision("zkpage://open?operation=trend&markettype=4608", true),
        false);
    EXPECT_TRUE(recorder->numbers.empty());
}

// Without the stock information detail page, the article at the link's position opens in the
// information detail page; a position outside the lists opens nothing.
TEST_F(ZkHybridLinkTest, AnArticleLinkOpensTheEntryAtItsPositionInTheDetailPage) {
    // The lists are parallel and separated by commas. The second title contains an encoded comma
    // (%2C), so the split must come before the decoding: two titles then, where decoding first
    // would make three and shift the entries.
    const std::string base =
        "zkpage://open?operation=info_content&date=20261214,20261215&serial=11,12"
        "&title=%E8%A6%81%E9%97%BB,%E5%85%AC%E5%91%8A%2C%E4%BA%8C&totalnum=2&position=";
    // Positions count from zero, so 1 picks the second entry of each list.
    EXPECT_EQ(ZkHybridControl::zkpageDecision(base + "1", true), false);
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return !recorder->messages.empty(); }));
    ASSERT_EQ(recorder->numbers, std::vector<uint32_t>{2017});
    auto& p = recorder->messages[0]->params();
    EXPECT_EQ(p["serialNO"].asText(), "12");
    EXPECT_EQ(p["date"].asText(), "20261215");
    EXPECT_EQ(p["contentTitle"].asText(), "公告,二");
    // Past the end, negative, not a number, empty, and a number with a letter after it. The last
    // one shows that the whole text has to be a number, not just its beginning.
    for (const char* position : {"2", "-1", "x", "", "1x"})
        EXPECT_EQ(ZkHybridControl::zkpageDecision(base + position, true), false) << position;
    zktest::pumpMainLoop([] { return false; }, 0.2);
    // Still the one message from the good link, after the loop has had time to deliver others.
    EXPECT_EQ(recorder->numbers.size(), 1u);
}

}  // namespace

namespace {

// A loopback web server answering each path it knows with its page (404 otherwise).
class LoopbackPages {
public:
    // The socket is bound to a free port and listening as soon as the object exists, so url() can
    // be written into pages before start() is called.
    LoopbackPages() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 16);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    // The order matters: the flag is set, then shutting the socket down wakes the thread out of
    // accept, which fails and ends the loop; only then can join return. The thread is joined
    // before the members it uses are destroyed.
    ~LoopbackPages() {
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        ::close(listener_);
        // A server that was never started has no thread to join.
        if (thread_.joinable()) thread_.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Pages must be added before start(): the server thread reads the map without a lock.
    void add(const std::string& path, const std::string& html) { pages_[path] = html; }
    // Serves one connection at a time on its own thread, since the test's thread is busy pumping
    // the main loop.
    void start() {
        thread_ = std::thread([this] {
            while (!stop_) {
                int client = ::accept(listener_, nullptr, nullptr);
                // A failed accept ends the thread; this is how the destructor gets it to finish.
                if (client < 0) return;
                char buffer[4096];
                ssize_t n = ::recv(client, buffer, sizeof buffer - 1, 0);
                // One read is taken as the request, since only its first line matters. If it
                // fails, the request is empty.
                std::string request(buffer, n > 0 ? static_cast<size_t>(n) : 0);
                // For "GET /frame.html?x=1 HTTP/1.1" the path starts at 4 and ends before "?",
                // giving "/frame.html". For an empty request find returns npos, adding 1 wraps to
                // 0, and the path comes out empty, which is answered with 404.
                auto start = request.find(' ') + 1;
                std::string path =
                    request.substr(start, request.find_first_of(" ?", start) - start);
                auto page = pages_.find(path);
                std::string body = page == pages_.end() ? "none" : page->second;
                // The length and the closing connection tell the client where the body ends. The
                // answer is sent with MSG_NOSIGNAL, because a client that has already hung up
                // would otherwise raise SIGPIPE and end the test process.
                std::string answer =
                    std::string("HTTP/1.1 ") + (page == pages_.end() ? "404 Not Found" : "200 OK") +
                    "\r\nContent-Type: text/html; charset=utf-8\r\n"
                    "Content-Length: " +
                    std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
                ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
                ::close(client);
            }
        });
    }

private:
    int listener_ = -1;
    int port_ = 0;
    // Set by the test's thread and read by the server's, hence atomic.
    std::atomic<bool> stop_{false};
    std::map<std::string, std::string> pages_;
    std::thread thread_;
};

// Stands in for a native plugin: its one action notes the first argument if it is text, so a test
// can tell which calls got through, and in what order, from the labels they carry.
class EchoPlugin : public pf::WebPlugin {
public:
    EchoPlugin() {
        registerAction("echo", [this](const pf::Value::Array& a, const pf::Value::Dictionary&) {
            if (!a.empty() && a[0].isText()) heard.push_back(a[0].asText());
        });
    }
    // Labels in order of arrival; a test empties it between cases.
    std::vector<std::string> heard;
};

// Who may reach native code, tried as a foreign document would: every caller takes every route
// (its own channel post, its parent's bridge, the channel's event on its parent's document, and
// a zkpage link of each operation it follows) and only the bundle's own documents get through.
class ZkHybridBridgeEngineTest : public ZkHybridControlBundleTest {
protected:
    void SetUp() override {
        std::string why;
        if (!pf::WebView::startEngine(&why)) GTEST_SKIP() << "the web engine cannot start: " << why;
        ZkHybridControlBundleTest::SetUp();
        pf::files::makeDirectories(dir.path("outside"));
        ZkComponentFactory::resetForTesting();
        // A browse link ends in creating the "webpage" component. This creator notes the address
        // it was asked to show and returns no page, so the route is seen without a second web view
        // being opened.
        ZkComponentClassTable::replaceCreatorForTesting(
            "ProbeWebPage", "create:", [this](const pf::Value& params) {
                const auto& d = params.asDictionary();
                if (auto it = d.find("webUrl"); it != d.end())
                    browsed.push_back(it->second.asText());
                return std::shared_ptr<pf::Object>();
            });
        ZkComponentFactory::registerComponent_withClassName_selector("webpage", "ProbeWebPage",
                                                                     "create:");
        ZkViewController::sharedManager();
        ZkMessageCenter::setDefaultReceiver(recorder);
    }
    void TearDown() override {
        ZkMessageCenter::setDefaultReceiver({});
        ZkViewController::resetForTesting();
        ZkComponentFactory::resetForTesting();
        // The replaced creator holds a pointer to this fixture, so it must be gone before the
        // fixture is destroyed.
        ZkComponentClassTable::restoreCreatorForTesting("ProbeWebPage", "create:", {});
        ZkHybridControlBundleTest::TearDown();
    }

    // What a caller runs, for its tag.
    static std::string callerScript(const std::string& tag) {
        // Each route has its own try block, because a caller may lack the channel or be kept from
        // its parent's document, and the later routes must still be tried. Calls are labelled with
        // tag and route, and links carry the tag in their code, serial or address. The closing
        // message to the parent says that everything was tried; in a top page the parent is the
        // page itself.
        std::string s =
            "var call = function (route) { return {service: 'probe', action: 'echo',"
            " args: ['TAG/' + route], options: {}}; };"
            "try { window.webkit.messageHandlers.nativeBridge.postMessage(call('own')); }"
            " catch (e) {}"
            "try { parent.nativeBridge.exec('probe', 'echo', ['TAG/parent'], {}); } catch (e) {}"
            "try { parent.document.dispatchEvent(new CustomEvent('zk-channel-nativeBridge',"
            " {detail: JSON.stringify(call('event'))})); } catch (e) {}"
            "['browse&url=TAGb', 'trend&code=TAGt&markettype=4608',"
            " 'colligate&code=TAGc&markettype=4608', 'info_content&serial=TAGi&position=0']"
            ".forEach(function (op) { var a = document.createElement('a');"
            " a.href = 'zkpage://open?operation=' + op; document.body.appendChild(a); a.click();"
            " });"
            "parent.postMessage('ran', '*');";
        // Replaces until none is left, which ends only because no tag contains "TAG" itself.
        for (size_t at; (at = s.find("TAG")) != std::string::npos;) s.replace(at, 3, tag);
        return s;
    }
    // A top page that runs the caller as its frame of the given kind ("top" runs it itself).
    static std::string harness(const std::string& tag, const std::string& kind,
                               const std::string& src = "") {
        // The caller's script sits in a text/plain element, so the browser keeps it as text until
        // the page reads it and runs it in the chosen kind of document. The closing script tag is
        // written with a backslash because the HTML parser would otherwise end the outer script
        // there. A blank frame is written to after being appended, as it has no document before
        // that. The title turns to "ran" when the caller's message arrives.
        return "<meta charset='utf-8'><body>harness<script type='text/plain' id='caller'>" +
               callerScript(tag) +
               "</script><script>"
               "addEventListener('message', function () { document.title = 'ran'; });"
               "var src = document.getElementById('caller').textContent;"
               "var page = '<body>frame<script>' + src + '<\\/script></body>';"
               "var kind = '" +
               kind +
               "';"
               "window.onload = function () {"
               "  if (kind === 'top') return (new Function(src))();"
               "  var f = document.createElement('iframe');"
               "  if (kind === 'data') f.src = 'data:text/html,' + encodeURIComponent(page);"
               "  if (kind === 'srcdoc') f.srcdoc = page;"
               "  if (kind === 'src') f.src = '" +
               src +
               "';"
               "  document.body.appendChild(f);"
               "  if (kind === 'blank') {"
               "    f.contentDocument.open(); f.contentDocument.write(page);"
               "    f.contentDocument.close(); }"
               "};</script></body>";
    }
    // Returns the address of the page it writes. The folder must exist already, since opening the
    // file does not create it.
    std::string writePage(const std::string& path, const std::string& html) {
        std::ofstream(dir.path(path)) << html;
        return "file://" + dir.path(path);
    }

    // Addresses that browse links asked to show, noted by the replaced creator.
    std::vector<std::string> browsed;
    std::shared_ptr<zktest::MessageRecorder> recorder = std::make_shared<zktest::MessageRecorder>();
};

TEST_F(ZkHybridBridgeEngineTest, OnlyTheBundlesOwnDocumentsReachNativeCodeByAnyRoute) {
    LoopbackPages server;
    // A start-up server parameter naming a loopback page makes neither it nor its origin a
    // bundle page.
    ZkConfigration::writeRtMemoryWithKey_WithValue("web_url_research_pad",
                                                   pf::Value(server.url("/named.html")));
    // Outside: a file outside the web folder, which is not even loaded.
    enum Allowed { None, All, OwnAndLinks, Outside };
    struct Case {
        const char* caller;
        std::string top;  // the page shown, which runs the caller or frames it
        Allowed allowed;
    };
    std::vector<Case> cases;
    // Here the tag names the file as well. In cases that frame a page by address, that tag belongs
    // to the outer page, and the caller that runs is the one in the framed page, with a tag of its
    // own.
    auto bundle = [&](const std::string& tag, const std::string& kind, const std::string& src) {
        return writePage("www/html/" + tag + ".html", harness(tag, kind, src));
    };
    // Stands beside the pages that bundle() writes, so the frame can name it by a relative
    // address.
    std::ofstream(dir.path("www/html/inner.html"))
        << "<meta charset='utf-8'><body>inner<script>" << callerScript("bundleframe")
        << "</script></body>";
    std::ofstream(dir.path("outside/frame.html"))
        << "<meta charset='utf-8'><body>outside<script>" << callerScript("outsideframe")
        << "</script></body>";
    server.add("/frame.html", "<meta charset='utf-8'><body>http<script>" +
                                  callerScript("httpframe") + "</script></body>");
    server.add("/named.html", harness("named", "top"));
    server.add("/other.html", harness("origin", "top"));
    // Started once the pages are in, because the map must not change while the thread reads it.
    server.start();
    // The bundle's own page comes first with full access: it shows that the routes work at all,
    // without which the empty results further down would prove little.
    cases.push_back({"bundle page", bundle("bundle", "top", ""), All});
    cases.push_back({"bundle frame", bundle("withinner", "src", "inner.html"), OwnAndLinks});
    cases.push_back({"data: frame", bundle("data", "data", ""), None});
    cases.push_back({"srcdoc frame", bundle("srcdoc", "srcdoc", ""), None});
    cases.push_back({"about:blank child", bundle("blank", "blank", ""), None});
    // The outer page loads and runs here; it is the frame's file that is refused, so "ran" does
    // not appear.
    cases.push_back({"outside file frame",
                     bundle("withoutside", "src", "file://" + dir.path("outside/frame.html")),
                     Outside});
    cases.push_back(
        {"loopback http frame", bundle("withhttp", "src", server.url("/frame.html")), None});
    cases.push_back({"outside page shown",
                     writePage("outside/top.html", harness("outsidetop", "top")), Outside});
    cases.push_back({"page the server parameter names", server.url("/named.html"), None});
    cases.push_back({"page of that page's origin", server.url("/other.html"), None});
    // The tag each case's caller carries.
    const std::map<std::string, std::string> tags = {{"bundle page", "bundle"},
                                                     {"bundle frame", "bundleframe"},
                                                     {"data: frame", "data"},
                                                     {"srcdoc frame", "srcdoc"},
                                                     {"about:blank child", "blank"},
                                                     {"outside file frame", "outsideframe"},
                                                     {"loopback http frame", "httpframe"},
                                                     {"outside page shown", "outsidetop"},
                                                     {"page the server parameter names", "named"},
                                                     {"page of that page's origin", "origin"}};

    auto control = ZkHybridControl::init();
    // Begins on a page without scripts, so the plugin and the window are in place before a caller
    // is loaded.
    control->setPageInfo_path({}, "html/trader/trader_a.html");
    auto echo = std::make_shared<EchoPlugin>();
    auto bridge = control->getBridgeMainViewController();
    bridge->registerPlugin("probe", echo);
    auto window = pf::Window::create();
    control->setHybridControlFrame({0, 0, 280, 660});
    window->addSubview(bridge->view());
    auto web = bridge->webView();
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return web->text() == "trader"; }, 20));

    for (const auto& c : cases) {
        SCOPED_TRACE(c.caller);
        const std::string tag = tags.at(c.caller);
        // Page, plugin and recorder are shared by the cases, so what the last case left behind is
        // cleared before the next page loads.
        echo->heard.clear();
        browsed.clear();
        recorder->messages.clear();
        recorder->numbers.clear();
        // Refusals are reported on stderr, which is the evidence looked for below.
        testing::internal::CaptureStderr();
        web->loadRequest(c.top);
        // The Outside cases don't set the title, so they use up the whole limit; the result is
        // asserted just for the others.
        bool ran = zktest::pumpMainLoop(
            [&] { return web->stringByEvaluatingJavaScriptFromString("document.title") == "ran"; },
            20);
        // "ran" says that the caller has tried its routes, not that native code has dealt with
        // them, so the loop runs on for a while.
        zktest::pumpMainLoop([] { return false; }, 0.7);
        // The capture is ended before the first assertion that can leave the test, so stderr is
        // not left redirected.
        std::string log = testing::internal::GetCapturedStderr();
        if (c.allowed == Outside) {
            EXPECT_NE(log.find("web view: not loaded: file://" + dir.path("outside/")),
                      std::string::npos)
                << log;
        } else {
            ASSERT_TRUE(ran);
        }
        std::vector<std::string> calls;
        if (c.allowed == All) calls = {tag + "/own", tag + "/parent", tag + "/event"};
        if (c.allowed == OwnAndLinks) calls = {tag + "/own"};
        // Order counts here: the calls arrive in the order in which the script makes them.
        EXPECT_EQ(echo->heard, calls);
        // The links' pages: browse opens 浏览, trend and colligate the quote page, info_content the
        // article.
        std::vector<std::string> pages;
        for (const auto& m : recorder->messages) {
            auto& p = m->params();
            // Quote and article messages are turned into short texts with the caller's tag, so
            // that a page opened by the wrong document would show whose link did it.
            if (m->number == 2015)
                pages.push_back("quote " + p["basicInfo"].asObjectOf<ZkStockBasicInfo>()->code());
            if (m->number == 2017) pages.push_back("article " + p["serialNO"].asText());
        }
        for (const auto& b : browsed) pages.push_back("browse " + b);
        std::vector<std::string> expected;
        if (c.allowed == All || c.allowed == OwnAndLinks)
            expected = {"quote " + tag + "t", "quote " + tag + "c", "article " + tag + "i",
                        "browse http://" + tag + "b"};
        // The pages come from two separate records, which do not keep the order between them, so
        // both sides are sorted.
        std::sort(pages.begin(), pages.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(pages, expected);
        // An empty result could also mean that the caller tried nothing. The two log lines show
        // that a link and a bridge call did arrive and were turned away.
        if (c.allowed == None) {
            EXPECT_NE(log.find("zkpage link not followed"), std::string::npos) << log;
            EXPECT_NE(log.find("bridge call dropped"), std::string::npos) << log;
        }
    }
}

}  // namespace
