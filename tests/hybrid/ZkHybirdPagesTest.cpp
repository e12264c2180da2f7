#include "hybrid/ZkHybirdPages.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkMessageCenter.h"
#include "markets/MarketPageFixture.h"
#include "platform/base/Text.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"

namespace {

class ZkHybirdPagesTest : public ::testing::Test {
protected:
    void SetUp() override { ZkConfigration::resetForTesting(); }
    void TearDown() override { ZkConfigration::resetForTesting(); }
    static pf::Value url(const char* u) {
        return pf::Value(pf::Value::Dictionary{{"webUrl", pf::Value(u)}});
    }
    static std::string startOf(const std::shared_ptr<pf::Object>& page) {
        auto sub = std::dynamic_pointer_cast<ZkHybirdSubPage>(page);
        return sub ? sub->container()->startPage() : "(no sub page)";
    }
};

TEST_F(ZkHybirdPagesTest, CreatorsTakeOnlyTheAddressesTheyMayUse) {
    ZkConfigration::writeRtMemoryWithKey_WithValue("web_url_trader_pad", pf::Value(""));
    ZkConfigration::writeRtMemoryWithKey_WithValue("web_url_research_pad", pf::Value(""));
    struct Case {
        std::shared_ptr<pf::Object> (*creator)(const pf::Value&);
        pf::Value params;
        std::string start;
    };
    const Case cases[] = {
        {&ZkHybirdBasePage::createTraderPage, url("http://127.0.0.1/t.html"),
         "./html/trader/trader_a.html?id=1001&modelId=10"},
        {&ZkHybirdBasePage::createTraderPage, url("localhost://html/research/index.html"),
         "./html/research/index.html"},
        {&ZkHybirdBasePage::createResearchPage, pf::Value(),
         "./html/research/research_b.html?id=2001&modelId=20"},
        {&ZkHybirdBasePage::createHybirdCommonWebPage, url("localhost://html/a.html?x=1"),
         "./html/a.html?x=1"},
        {&ZkHybirdBasePage::createHybirdCommonWebPage, url("http://127.0.0.1/x.html"),
         "http://127.0.0.1/x.html"},
        {&ZkHybirdBasePage::createHybirdCommonWebPage, pf::Value(),
         "./html/trader/trader_a.html?id=1001&modelId=10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        EXPECT_EQ(startOf(c.creator(c.params)), c.start);
    }
    ZkConfigration::writeRtMemoryWithKey_WithValue("web_url_research_pad",
                                                   pf::Value("./html/research/index.html"));
    EXPECT_EQ(startOf(ZkHybirdBasePage::createHybirdCommonWebPage(pf::Value())),
              "./html/research/index.html");
}

TEST_F(ZkHybirdPagesTest, ANewerPageOfTheSameKindTakesTheNarrowContainerOver) {
    auto trader =
        std::dynamic_pointer_cast<ZkHybirdSubPage>(ZkHybirdBasePage::createTraderPage(pf::Value()));
    auto container = trader->container();
    auto view = container->getBridgeMainViewController()->view();
    EXPECT_EQ(view->superview(), trader);
    EXPECT_EQ(container->boundPage(), trader);
    EXPECT_EQ(trader->frame(), (pf::Rect{0, 0, 280, 660}));
    EXPECT_EQ(trader->navigationStatus(), 1);
    EXPECT_EQ(trader->menuStatus(), 2);

    auto research = std::dynamic_pointer_cast<ZkHybirdSubPage>(
        ZkHybirdBasePage::createResearchPage(pf::Value()));
    EXPECT_EQ(view->superview(), research);
    EXPECT_EQ(container->boundPage(), research);
    // The trader page's display reloads the research start page, in a view it no longer shows.
    trader->componentDidDisplay();
    auto web = container->getBridgeMainViewController()->webView();
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return web->text().find("研究报告") == 0; }))
        << web->url() << "\n"
        << web->text();
    EXPECT_NE(web->url().find("research_b.html?id=2001"), std::string::npos);

    research.reset();
    EXPECT_EQ(container->boundPage(), nullptr);
}

TEST_F(ZkHybirdPagesTest, TheRegistryMakesThePagesByName) {
    ZkComponentFactory::registerComponent_withClassName_selector(
        "hybirdCommonWebPage", ZkHybirdBasePage::kClassName, "createHybirdCommonWebPage:");
    ZkComponentFactory::registerComponent_withClassName_selector(
        "hybirdWebInfoPage", ZkHybirdBasePage::kClassName, "createWebInfoPage:");
    auto common = ZkComponentFactory::createAndRegComponent_withParam_ID(
        "hybirdCommonWebPage", url("localhost://html/research/index.html"), "hybirdCommonWebPage");
    auto sub = std::dynamic_pointer_cast<ZkHybirdSubPage>(common);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->type(), 1);
    EXPECT_EQ(sub->frame(), (pf::Rect{0, 0, 1024, 660}));
    auto info = std::dynamic_pointer_cast<ZkHybirdBasePage>(
        ZkComponentFactory::createAndRegComponent_withParam_ID("hybirdWebInfoPage", pf::Value(),
                                                               "hybirdWebInfoPage"));
    ASSERT_NE(info, nullptr);
    auto web = info->bridgeController()->webView();
    ASSERT_NE(web, nullptr);
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return web->text().find("操盘必读") == 0; }));
    // Without parameters the research index loads.
    info->updateWithParams(pf::Value());
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return web->text().find("资讯中心") == 0; }));
}

// A bundle page on the web engine shows what the bridge answers, values as text.
TEST_F(ZkHybirdPagesTest, EngineTest_TheTraderPageShowsTheClientsAnswers) {
    std::string why;
    if (!pf::WebView::startEngine(&why)) GTEST_SKIP() << "the web engine cannot start: " << why;
    ZkConfigration::writeRtMemoryWithKey_WithValue("home_indexs",
                                                   pf::Value("4352-1A0001, 4352-<b>\"x\"</b>"));
    auto window = pf::Window::create();
    auto page = ZkHybirdBasePage::createWebInfoPage(pf::Value());
    auto info = std::dynamic_pointer_cast<ZkHybirdBasePage>(page);
    window->addSubview(info);
    auto web = info->bridgeController()->webView();
    ASSERT_TRUE(web->usesEngine());
    const std::string version = ZkConfigration::readConfigTextWithKey("sys_clientver").value_or("");
    ASSERT_FALSE(version.empty());
    ASSERT_TRUE(zktest::pumpMainLoop(
        [&] {
            return web->stringByEvaluatingJavaScriptFromString(
                       "document.getElementById('client').textContent + '|' + "
                       "Array.from(document.querySelectorAll('#indexes a'), a => a.textContent)"
                       ".join('|')") == version + "|1A0001|<b>\"x\"</b>";
        },
        20))
        << web->stringByEvaluatingJavaScriptFromString("document.body.innerText");
}

}  // namespace

namespace {

class SearchProbe : public ZkCodeSearchServiceDelegate {
public:
    void searchResultWithArray(const ZkSearchResults& r) override {
        ++answers;
        last = r;
    }
    int answers = 0;
    ZkSearchResults last;
};

TEST(ZkHybridStockQueryTest, TheQueryPicksItsMarketAndABlankTextAnswersAtOnceWithNothing) {
    auto probe = std::make_shared<SearchProbe>();
    ZkHybridStockQuery query(probe);
    auto args = [](std::vector<pf::Value> v) { return pf::Value(pf::Value::Array(std::move(v))); };

    query.queryStockInfo(args({pf::Value("1,  "), pf::Value("showList")}));
    EXPECT_EQ(query.service()->searchMarketType(), 1);
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return probe->answers == 1; }));
    EXPECT_EQ(query.answerScript(probe->last), "showList([])");

    // A letter market keeps the market; a missing callback answers the default function.
    query.queryStockInfo(args({pf::Value("abc, ")}));
    EXPECT_EQ(query.service()->searchMarketType(), 1);
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return probe->answers == 2; }));
    EXPECT_EQ(query.answerScript({}), "getSearchStockInfo([])");

    // No comma, three parts, no text: nothing is searched; a callback that is script is refused.
    for (const char* q : {"600000", "1,2,3", ""}) query.queryStockInfo(args({pf::Value(q)}));
    query.queryStockInfo(args({}));
    zktest::pumpMainLoop([] { return false; }, 0.1);
    EXPECT_EQ(probe->answers, 2);
    query.queryStockInfo(args({pf::Value("002, "), pf::Value("x);alert(1")}));
    EXPECT_EQ(query.service()->searchMarketType(), 2);
    EXPECT_EQ(query.answerScript({}), std::nullopt);
}

}  // namespace

namespace {

TEST(ZkHybridDataKeyTest, TheSharedKeyOfTheUserNumberComesFromTheProductSettings) {
    ZkConfigration::resetForTesting();
    ZkConfigration::sharedManager()->loadConfigData();
    auto key = ZkConfigration::readConfigTextWithKey(ZkHybridControl::kDataKeySetting);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->size(), 21u);
    for (char c : *key) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '_') << c;
    ZkConfigration::resetForTesting();
}

}  // namespace

namespace {

// The main tabs "操盘必读" and "研究报告" as the user taps them on the main screen, with the
// shipped requirement map and component registry, against the simulator on loopback.
class ZkHybirdTabsTest : public zktest::MarketPageFixture {
protected:
    void SetUp() override {
        MarketPageFixture::SetUp();
        if (HasFatalFailure()) return;
        configure("home_indexs", "4352-1A0001,4608-2A01");
        root->initAndEnterMain();
        window->layoutIfNeeded();
    }
    // The page the tab put on the left stack, showing the narrow shared container.
    std::shared_ptr<ZkHybirdSubPage> shownPage() {
        auto page = std::dynamic_pointer_cast<ZkHybirdSubPage>(root->leftPresentedPage());
        if (!page) return nullptr;
        EXPECT_EQ(page->type(), 0);
        EXPECT_EQ(page->container()->getBridgeMainViewController()->view()->superview(), page);
        return page;
    }
    static std::shared_ptr<pf::WebView> webOf(const std::shared_ptr<ZkHybirdSubPage>& page) {
        return page->container()->getBridgeMainViewController()->webView();
    }
    std::string nameOf(const std::string& code) { return server->market().findCode(code)->name; }
    // Clicks the link `id` of the shown page; answers the web view of the page that the tab
    // shows in its place with an address holding `part`, none when no such page comes.
    std::shared_ptr<pf::WebView> follow(const std::shared_ptr<pf::WebView>& web,
                                        const std::string& id, const std::string& part) {
        auto before = root->leftPresentedPage();
        web->stringByEvaluatingJavaScriptFromString("document.getElementById('" + id +
                                                    "').click()");
        const bool shown = pumpUntil([&] {
            auto page = shownPage();
            return page && page != before && webOf(page)->url().find(part) != std::string::npos;
        });
        return shown ? webOf(shownPage()) : nullptr;
    }
};

TEST_F(ZkHybirdTabsTest, TheTraderAndResearchTabsShowTheirBundlePages) {
    struct Case {
        int tag;
        const char* title;
        const char* file;
    };
    const Case cases[] = {{4, "操盘必读", "trader/trader_a.html?id=1001"},
                          {5, "研究报告", "research/research_b.html?id=2001"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        tapTab(c.tag);
        EXPECT_EQ(root->selectedTabTag(), c.tag);
        auto page = shownPage();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->container()->getBridgeMainViewController()->view()->frame(),
                  (pf::Rect{0, 0, 280, 660}));
        auto web = webOf(page);
        ASSERT_TRUE(pumpUntil([&] { return web->text().find(c.title) == 0; })) << web->url() << "\n"
                                                                               << web->text();
        EXPECT_NE(web->url().find(c.file), std::string::npos) << web->url();
    }
}

// On the web engine: the pages list the simulator's securities through the code search, and
// their links open the calendar and the other report columns in the same tabs.
TEST_F(ZkHybirdTabsTest, EngineTest_TheTabsPagesListTheSimulatorsSecuritiesAndOpenTheirLinks) {
    std::string why;
    if (!pf::WebView::startEngine(&why)) GTEST_SKIP() << "the web engine cannot start: " << why;
    ZkMessageCenter::setDefaultReceiver(std::static_pointer_cast<ZkMessageHandleDelegate>(root));
    auto js = [](const std::shared_ptr<pf::WebView>& web, const std::string& script) {
        return web->stringByEvaluatingJavaScriptFromString(script);
    };
    auto texts = [&](const std::shared_ptr<pf::WebView>& web, const std::string& selector) {
        return js(web, "Array.from(document.querySelectorAll('" + selector +
                           "'), a => a.firstChild.textContent).join('|')");
    };

    tapTab(4);
    auto trader = shownPage();
    ASSERT_TRUE(trader);
    auto web = webOf(trader);
    ASSERT_TRUE(web->usesEngine());
    // The indexes by their names, each board's first securities by the simulator's master.
    ASSERT_TRUE(pumpUntil([&] {
        return texts(web, "#indexes a") == nameOf("1A0001") + "|" + nameOf("2A01") &&
               js(web, "document.querySelectorAll('#sz a').length") == "6";
    })) << js(web, "document.body.innerText");
    EXPECT_EQ(js(web, "document.querySelectorAll('#sh a').length"), "6");
    EXPECT_EQ(js(web, "document.querySelector('#sh .code').textContent"), "600000");
    EXPECT_EQ(texts(web, "#sh a").substr(0, nameOf("600000").size()), nameOf("600000"));

    // 投资日历 opens the calendar in the trader tab: the week, today's indexes.
    web = follow(web, "calendar", "calendar.html");
    ASSERT_TRUE(web);
    ASSERT_TRUE(pumpUntil([&] {
        return js(web, "document.querySelectorAll('#week li').length") == "7" &&
               texts(web, "#indexes a") == nameOf("1A0001") + "|" + nameOf("2A01");
    })) << js(web, "document.body.innerText");
    EXPECT_EQ(root->selectedTabTag(), 4);

    // 研究报告: the morning column covers the indexes; another column lists its own securities.
    tapTab(5);
    auto research = shownPage();
    ASSERT_TRUE(research);
    web = webOf(research);
    ASSERT_TRUE(pumpUntil([&] {
        return js(web, "document.getElementById('column').textContent") == "晨会纪要" &&
               texts(web, "#covered a").find(nameOf("1A0001")) == 0;
    })) << js(web, "document.body.innerText");
    web = follow(web, "yb_jgcg", "col=yb_jgcg");
    ASSERT_TRUE(web);
    ASSERT_TRUE(pumpUntil([&] {
        return js(web, "document.getElementById('column').textContent") == "机构持股" &&
               !texts(web, "#covered a").empty();
    })) << js(web, "document.body.innerText");
    for (const auto& name : pf::text::split(texts(web, "#covered a"), "|"))
        EXPECT_NE(name.find("银行"), std::string::npos) << name;
    EXPECT_EQ(root->selectedTabTag(), 5);
}

}  // namespace
