#include "hybrid/ZkHybirdPages.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>

#include "config/ZkConfigration.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkMessageCenter.h"
#include "frame/ZkViewController.h"
#include "hybrid/ZkHybirdHomePage.h"
#include "markets/MarketPageFixture.h"
#include "platform/base/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Wheel.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/ScreenAuditAssert.h"
#include "support/Pump.h"
#include "support/WebTaps.h"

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
    // Shown again, the trader page takes the container back with its own start page.
    trader->componentDidDisplay();
    EXPECT_EQ(view->superview(), trader);
    EXPECT_EQ(container->boundPage(), trader);
    auto web = container->getBridgeMainViewController()->webView();
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return web->text().find("操盘必读") == 0; }))
        << web->url() << "\n"
        << web->text();
    EXPECT_NE(web->url().find("trader_a.html?id=1001"), std::string::npos);

    trader.reset();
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
    // The bundle's information page, not the trader page it was once part of.
    ASSERT_TRUE(zktest::pumpMainLoop([&] { return web->text().find("资讯") == 0; }))
        << web->url() << "\n"
        << web->text();
    EXPECT_NE(web->url().find("info/info_a.html?id=2005"), std::string::npos) << web->url();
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
    auto page =
        ZkHybirdBasePage::createWebInfoPage(url("localhost://html/trader/trader_a.html?id=1001"));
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
    // The web view the tab shows once tapped; none when it shows no shared container.
    std::shared_ptr<pf::WebView> tabWeb(int tag) {
        if (!tapTab(tag)) return nullptr;
        auto page = shownPage();
        return page ? webOf(page) : nullptr;
    }
    std::string nameOf(const std::string& code) { return server->market().findCode(code)->name; }
    // The first shown view under `in` with this text; none when there is none.
    std::shared_ptr<pf::View> shownText(const std::string& text, const pf::View& in) const {
        for (const auto& v : driver->findByText(text))
            if (!v->isHidden() && v->window() && v->isDescendantOfView(&in)) return v;
        return nullptr;
    }
    std::shared_ptr<pf::View> backButton() const {
        return shownText("返回", *root->leftContentView());
    }
    // The web view a page shows: its own or its container's.
    static std::shared_ptr<pf::WebView> webIn(const pf::View& page) {
        for (const auto& sub : page.subviews()) {
            if (auto web = std::dynamic_pointer_cast<pf::WebView>(sub)) return web;
            if (auto web = webIn(*sub)) return web;
        }
        return nullptr;
    }
    static pf::Value open(const char* address, int type) {
        return pf::Value(pf::Value::Dictionary{{"url", pf::Value(address)},
                                               {"type", pf::Value(static_cast<int64_t>(type))}});
    }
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
        // The container fills the tab's page, which fills the left stack at the tab's width.
        EXPECT_EQ(page->frame(), (pf::Rect{0, 0, 1024, 688}));
        EXPECT_EQ(page->container()->getBridgeMainViewController()->view()->frame(),
                  (pf::Rect{0, 0, 1024, 688}));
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

// On the web engine: the code field of every shipped page that has one, tapped, takes the
// keyboard and the typed code, and the page's 查询 lists the simulator's securities of that code.
TEST_F(ZkHybirdTabsTest, EngineTest_EveryShippedPagesCodeFieldTakesTypingAndItsSearchAnswers) {
    std::string why;
    if (!pf::WebView::startEngine(&why)) GTEST_SKIP() << "the web engine cannot start: " << why;
    configure("show_type_info", "1");
    ZkHybirdHomePage::resetForTesting();
    auto info = [&] {
        tapTab(3);
        auto page = std::dynamic_pointer_cast<ZkHybirdBasePage>(root->leftPresentedPage());
        return page ? page->bridgeController()->webView() : nullptr;
    };
    // Each page with what its script fills in above the field once the client answers, so that
    // the field stands where it stays.
    struct Case {
        const char* page;
        std::function<std::shared_ptr<pf::WebView>()> show;
        const char* settled;
    };
    const Case cases[] = {
        {"trader/trader_a.html", [&] { return tabWeb(4); },
         "document.querySelectorAll('#sh .code, #sz .code').length === 12"},
        {"research/research_b.html", [&] { return tabWeb(5); },
         "!document.querySelector('#covered .muted')"},
        {"info/info_a.html", info, "!document.querySelector('#indexes .muted')"},
        {"research/index.html",
         [&] {
             auto web = info();
             auto page = std::dynamic_pointer_cast<ZkHybirdBasePage>(root->leftPresentedPage());
             if (page) page->updateWithParams(pf::Value());
             return web;
         },
         "document.querySelectorAll('#config li').length > 0"},
        {"home/index_left.html",
         [&]() -> std::shared_ptr<pf::WebView> {
             configure("show_type_home", "1");
             tapTab(0);
             auto home = std::dynamic_pointer_cast<ZkHybirdHomePage>(root->leftPresentedPage());
             return home ? home->leftHybirdView()->bridgeController()->webView() : nullptr;
         },
         "true"},
    };
    auto keyboard = pf::Keyboard::shared();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        auto web = c.show();
        ASSERT_TRUE(web);
        ASSERT_TRUE(web->usesEngine());
        auto js = [&](const std::string& script) {
            return web->stringByEvaluatingJavaScriptFromString(script);
        };
        // The tab's container may load its page again as the tab shows: a tap on a page that
        // another load replaced meanwhile is tapped again on the new one.
        const auto document = [&] { return js("String(performance.timeOrigin)"); };
        bool focused = false;
        for (int tries = 0; tries < 3 && !focused; ++tries) {
            ASSERT_TRUE(pumpUntil([&] {
                return web->url().find(c.page) != std::string::npos && !web->isLoading() &&
                       js("String(!!document.getElementById('query') && (" +
                          std::string(c.settled) + "))") == "true";
            })) << web->url();
            const std::string tapped = document();
            zktest::tapWebElement(*driver, *web, "query");
            ASSERT_TRUE(pumpUntil([&] {
                focused = window->firstResponder() == web && keyboard->isVisible();
                return focused || document() != tapped;
            }));
        }
        ASSERT_TRUE(focused);
        EXPECT_EQ(keyboard->layout(), pf::Keyboard::Layout::Letters);
        driver->typeText("6001");
        driver->deleteBackward();
        ASSERT_TRUE(pumpUntil([&] {
            return js("document.getElementById('query').value") == "600";
        })) << js("document.getElementById('query').value");

        zktest::tapWebElement(*driver, *web, "go");
        ASSERT_TRUE(pumpUntil([&] {
            return js("document.querySelectorAll('#stocks .code').length") != "0" &&
                   !js("document.querySelectorAll('#stocks .code').length").empty();
        })) << js("document.getElementById('stocks').innerText");
        const std::string codes = js(
            "Array.from(document.querySelectorAll('#stocks .code'), e => e.textContent).join('|')");
        for (const auto& code : pf::text::split(codes, "|"))
            EXPECT_EQ(code.rfind("600", 0), 0u) << codes;
        EXPECT_NE(codes.find("600000"), std::string::npos) << codes;
    }
    ZkHybirdHomePage::resetForTesting();
}

// The web 资讯 tab shows the bundle's information page across the tab's width.
TEST_F(ZkHybirdTabsTest, TheWebInformationTabShowsTheInformationPageAcrossTheTab) {
    configure("show_type_info", "1");
    tapTab(3);
    auto page = std::dynamic_pointer_cast<ZkHybirdBasePage>(root->leftPresentedPage());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->frame(), root->leftContentView()->bounds());
    EXPECT_EQ(page->frame(), (pf::Rect{0, 0, 1024, 688}));
    auto web = page->bridgeController()->webView();
    EXPECT_EQ(web->convertRect_toView(web->bounds(), page.get()), page->bounds());
    ASSERT_TRUE(pumpUntil([&] { return web->text().find("资讯\n") == 0; })) << web->text();
    EXPECT_EQ(web->text().find("操盘必读"), std::string::npos) << web->text();
    EXPECT_NE(web->url().find("html/info/info_a.html?id=2005"), std::string::npos) << web->url();
}

// Every route that opens a page over a tab's web page (a browser page by openHtmlPage or by a
// zkpage link, a bundle page by openHtmlPage) gives it 返回, which leads back to the tab's page.
TEST_F(ZkHybirdTabsTest, APageOpenedOverATabsPageGoesBackToItWithItsBackButton) {
    configure("show_type_info", "1");
    ZkMessageCenter::setDefaultReceiver(std::static_pointer_cast<ZkMessageHandleDelegate>(root));
    struct Route {
        const char* name;
        std::function<void()> open;
        const char* page;
    };
    const Route routes[] = {
        {"openHtmlPage 2",
         [] { ZkHybridControl::openHtmlPageWithOptions(open("127.0.0.1:9/advert", 2)); },
         "ZkWebPage"},
        {"zkpage browse",
         [] {
             ZkHybridControl::zkpageDecision("zkpage://open?operation=browse&url=127.0.0.1:9/a",
                                             true);
         },
         "ZkWebPage"},
        {"openHtmlPage 3",
         [] {
             ZkHybridControl::openHtmlPageWithOptions(
                 open("localhost://html/trader/rules.html", 3));
         },
         "ZkHybirdSubPage"},
    };
    for (int tag : {3, 4, 5}) {
        for (const auto& route : routes) {
            SCOPED_TRACE(std::to_string(tag) + " " + route.name);
            tapTab(tag);
            auto tabPage = root->leftPresentedPage();
            ASSERT_TRUE(tabPage);
            EXPECT_FALSE(backButton());
            route.open();
            driver->runUntilIdle();
            window->layoutIfNeeded();
            auto shown = root->leftPresentedPage();
            ASSERT_TRUE(shown);
            ASSERT_NE(shown, tabPage);
            auto shownView = std::dynamic_pointer_cast<pf::View>(shown);
            ASSERT_TRUE(shownView);
            EXPECT_EQ(shownView->className(), route.page);
            EXPECT_TRUE(shownText("浏览", *root->leftContentView()));
            // The page fills the stack under its bar.
            EXPECT_EQ(shownView->frame(), (pf::Rect{0, 44, 1024, 644}));
            if (auto sub = std::dynamic_pointer_cast<ZkHybirdSubPage>(shown)) {
                EXPECT_EQ(webIn(*sub)->frame().size, (pf::Size{1024, 644}));
            }
            auto back = backButton();
            ASSERT_TRUE(back);
            driver->tap(back);
            driver->runUntilIdle();
            window->layoutIfNeeded();
            EXPECT_EQ(root->leftPresentedPage(), tabPage);
            EXPECT_FALSE(backButton());
            if (auto sub = std::dynamic_pointer_cast<ZkHybirdSubPage>(tabPage)) {
                EXPECT_TRUE(sub->showsContainer());
                EXPECT_EQ(sub->container()->getBridgeMainViewController()->view()->frame(),
                          (pf::Rect{0, 0, 1024, 688}));
            }
            EXPECT_EQ(root->selectedTabTag(), tag);
        }
    }
}

// The selected tab touched again comes back to the tab's own page: from a page opened over it,
// and from a page the tab's own links put in its place; on its own page nothing changes.
TEST_F(ZkHybirdTabsTest, TouchingTheSelectedTabAgainComesBackToItsOwnPage) {
    ZkMessageCenter::setDefaultReceiver(std::static_pointer_cast<ZkMessageHandleDelegate>(root));
    tapTab(4);
    auto trader = shownPage();
    ASSERT_TRUE(trader);
    tapTab(4);
    EXPECT_EQ(shownPage(), trader);

    ZkHybridControl::openHtmlPageWithOptions(open("localhost://html/trader/rules.html", 3));
    driver->runUntilIdle();
    ASSERT_NE(root->leftPresentedPage(), std::static_pointer_cast<ZkPage>(trader));
    tapTab(4);
    auto again = shownPage();
    ASSERT_TRUE(again);
    EXPECT_FALSE(backButton());
    EXPECT_EQ(again->startPage(), "./html/trader/trader_a.html?id=1001&modelId=10");

    // 投资日历 takes the tab's page's place; the tab touched again shows 操盘必读.
    ZkHybridControl::forwardToTarget(pf::Value(
        pf::Value::Dictionary{{"main_id", pf::Value("caopan")},
                              {"function_id", pf::Value("cp_tzrl")},
                              {"url", pf::Value("localhost://html/trader/calendar.html")}}));
    ASSERT_TRUE(pumpUntil([&] {
        auto page = shownPage();
        return page && page->startPage() == "./html/trader/calendar.html";
    }));
    tapTab(4);
    ASSERT_TRUE(shownPage());
    EXPECT_EQ(shownPage()->startPage(), "./html/trader/trader_a.html?id=1001&modelId=10");
    EXPECT_EQ(root->selectedTabTag(), 4);
}

// On the web engine: every kind of page that holds a web view (the home's own, the narrow and the
// wide shared containers, the web pop-up, the browse page) scrolls a long page under a finger
// drawn 300 points up it and under a notch of the wheel, and a tap after the scroll follows the
// link that lies under it by then.
TEST_F(ZkHybirdTabsTest, EngineTest_EveryKindOfWebPageScrollsUnderAFingerAndTheWheel) {
    std::string why;
    if (!pf::WebView::startEngine(&why)) GTEST_SKIP() << "the web engine cannot start: " << why;
    ZkMessageCenter::setDefaultReceiver(std::static_pointer_cast<ZkMessageHandleDelegate>(root));
    ZkHybirdHomePage::resetForTesting();
    auto inBox = [&](const char* identifier) -> std::shared_ptr<pf::WebView> {
        auto box = root->popPagesDic().find(ZkViewController::kGeneralPopID);
        if (box == root->popPagesDic().end()) return nullptr;
        for (const auto& v : driver->findByIdentifier(identifier))
            if (v->isDescendantOfView(box->second.get())) return webIn(*v);
        return nullptr;
    };
    auto shownOver = [&](const std::function<void()>& open) -> std::shared_ptr<pf::WebView> {
        open();
        driver->runUntilIdle();
        window->layoutIfNeeded();
        auto page = std::dynamic_pointer_cast<pf::View>(root->leftPresentedPage());
        return page ? webIn(*page) : nullptr;
    };
    const std::string rules = "file://" + pf::WebView::fileFolder() + "/html/trader/rules.html";
    struct Case {
        const char* kind;
        std::function<std::shared_ptr<pf::WebView>()> show;
        const char* page;
    };
    const Case cases[] = {
        {"the narrow shared container", [&] { return tabWeb(4); }, "trader/trader_a.html"},
        {"the wide shared container",
         [&] {
             return shownOver([] {
                 ZkHybridControl::openHtmlPageWithOptions(
                     open("localhost://html/trader/rules.html", 3));
             });
         },
         "trader/rules.html"},
        {"the web pop-up",
         [&] {
             ZkHybridControl::openHtmlPageWithOptions(
                 open("localhost://html/trader/calendar.html", 4));
             pumpUntil([&] { return inBox("hybrid-common") != nullptr; });
             window->layoutIfNeeded();
             return inBox("hybrid-common");
         },
         "trader/calendar.html"},
        {"the browse page",
         [&]() -> std::shared_ptr<pf::WebView> {
             auto message = ZkMessage::create(2027);
             message->params()["contentTitle"] = pf::Value("浏览");
             // Not read as a GBK document (a name ending in .html) but loaded as it is.
             message->params()["url"] = pf::Value(rules + "?browse");
             ZkMessageCenter::postMessage(message);
             pumpUntil([&] { return !driver->findByClass("ZkWebPageDetailPage").empty(); });
             window->layoutIfNeeded();
             auto pages = driver->findByClass("ZkWebPageDetailPage");
             return pages.empty() ? nullptr : webIn(*pages.front());
         },
         "trader/rules.html"},
        {"the home's own",
         [&]() -> std::shared_ptr<pf::WebView> {
             root->dismissPopViews();
             configure("show_type_home", "1");
             // Shown anew from another tab, the home page is the web one.
             tapTab(0);
             auto home = std::dynamic_pointer_cast<ZkHybirdHomePage>(root->leftPresentedPage());
             return home ? home->leftHybirdView()->bridgeController()->webView() : nullptr;
         },
         "home/index_left.html"},
    };
    // 200 rows of 30 points, each a link to itself, after what the page shows.
    const std::string rows =
        "(function () { var d = document.createElement('div'); d.id = 'rows';"
        " for (var i = 0; i < 200; ++i) { var a = document.createElement('a'); a.id = 'r' + i;"
        " a.href = '#r' + i; a.textContent = '第' + i + '行';"
        " a.style.cssText = 'display:block;height:30px'; d.appendChild(a); }"
        " document.body.appendChild(d); return 'added'; })()";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto web = c.show();
        ASSERT_TRUE(web);
        ASSERT_TRUE(web->usesEngine());
        auto js = [&](const std::string& script) {
            return web->stringByEvaluatingJavaScriptFromString(script);
        };
        auto scrolled = [&] { return std::atof(js("String(window.scrollY)").c_str()); };
        // The engine takes the scroll's steps in turn, after the view has sent them: the page is
        // at rest once it reads the same three times over.
        auto atRest = [&] {
            double last = -1;
            int same = 0;
            return pumpUntil([&] {
                const double now = scrolled();
                same = now == last ? same + 1 : 0;
                last = now;
                return same == 2;
            });
        };
        const pf::Rect frame = web->convertRect_toView(web->bounds(), nullptr);
        const pf::Point centre{frame.midX(), frame.midY()};
        ASSERT_GE(frame.size.height, 320) << "too short a view to drag 300 points in";
        // A container may load its page again as it shows: a drag on a page that another load
        // replaced meanwhile is drawn again on the new one, with the rows added to it.
        const auto document = [&] { return js("String(performance.timeOrigin)"); };
        bool dragged = false;
        for (int tries = 0; tries < 3 && !dragged; ++tries) {
            ASSERT_TRUE(pumpUntil([&] {
                return js("location.href").find(c.page) != std::string::npos && !web->isLoading() &&
                       js("document.readyState") == "complete";
            })) << js("location.href");
            const std::string shown = document();
            if (js("document.getElementById('rows') ? 'added' : " + rows) != "added") continue;
            // A page loaded again keeps where it was scrolled to.
            js("scrollTo(0, 0)");
            ASSERT_TRUE(pumpUntil([&] { return scrolled() == 0; }));
            driver->drag({centre.x, centre.y + 150}, {centre.x, centre.y - 150});
            for (int i = 0; i < 600 && web->isScrolling(); ++i) driver->advance(1.0 / 60);
            ASSERT_FALSE(web->isScrolling());
            pumpUntil([&] { return scrolled() >= 300 || document() != shown; });
            ASSERT_TRUE(atRest());
            dragged = document() == shown;
        }
        ASSERT_TRUE(dragged) << web->url();
        EXPECT_GE(scrolled(), 300);

        const double before = scrolled();
        pf::turnWheel(*window, centre, {0, -1});
        EXPECT_FALSE(web->isScrolling());
        EXPECT_TRUE(pumpUntil([&] { return scrolled() > before; })) << scrolled();
        ASSERT_TRUE(atRest());
        EXPECT_EQ(scrolled(), before + pf::kWheelDragDistance);

        // The row under the finger now, by the page's own reckoning, is the one the tap follows.
        const pf::Point inPage = web->convertPoint_fromView(centre, nullptr);
        const std::string under =
            js("(function () { var e = document.elementFromPoint(" + std::to_string(inPage.x) +
               ", " + std::to_string(inPage.y) + "); return e ? e.id : ''; })()");
        ASSERT_EQ(under.rfind("r", 0), 0u) << under;
        ASSERT_NE(under, "r0");
        driver->tapAt(centre);
        EXPECT_TRUE(pumpUntil([&] { return js("location.hash") == "#" + under; }))
            << js("location.hash") << " for " << under;
    }
}

// The web pop-up (openHtmlPage type 4, message 2028) shows its whole page inside its box under a
// bar with 关闭, which closes it; the page it covered shows the shared container again.
TEST_F(ZkHybirdTabsTest, TheWebPopUpShowsItsWholePageInItsBoxAndClosesWithItsButton) {
    ZkMessageCenter::setDefaultReceiver(std::static_pointer_cast<ZkMessageHandleDelegate>(root));
    tapTab(4);
    // A bundle page over the tab's page shows the wide container first.
    ZkHybridControl::openHtmlPageWithOptions(open("localhost://html/trader/rules.html", 3));
    driver->runUntilIdle();
    auto covered = std::dynamic_pointer_cast<ZkHybirdSubPage>(root->leftPresentedPage());
    ASSERT_TRUE(covered);
    ASSERT_TRUE(covered->showsContainer());

    ZkHybridControl::openHtmlPageWithOptions(open("localhost://html/trader/calendar.html", 4));
    ASSERT_TRUE(
        pumpUntil([&] { return root->popPagesDic().count(ZkViewController::kGeneralPopID); }));
    window->layoutIfNeeded();
    auto box = root->popPagesDic().at(ZkViewController::kGeneralPopID);
    ASSERT_TRUE(box->window());
    EXPECT_EQ(box->frame(), (pf::Rect{230, 50, 600, 573}));
    std::shared_ptr<ZkHybirdSubPage> popped;
    for (const auto& v : driver->findByIdentifier("hybrid-common"))
        if (v->isDescendantOfView(box.get()))
            popped = std::dynamic_pointer_cast<ZkHybirdSubPage>(v);
    ASSERT_TRUE(popped);
    EXPECT_TRUE(popped->showsContainer());
    EXPECT_FALSE(covered->showsContainer());
    auto web = webIn(*popped);
    ASSERT_TRUE(web);
    // The web view lies wholly inside the box, under the bar, as wide as the box.
    const pf::Rect inBox = web->convertRect_toView(web->bounds(), box.get());
    EXPECT_EQ(inBox, (pf::Rect{0, 44, 600, 529}));
    EXPECT_EQ(popped->startPage(), "./html/trader/calendar.html");
    EXPECT_TRUE(shownText("浏览", *box));

    std::shared_ptr<pf::View> close;
    for (const auto& v : driver->findByIdentifier(ZkHybirdSubPage::kCloseIdentifier))
        if (v->isDescendantOfView(box.get())) close = v;
    ASSERT_TRUE(close);
    EXPECT_TRUE(shownText("关闭", *box));
    // A plain title button, not the bar's left-pointing back image.
    auto closeButton = std::dynamic_pointer_cast<pf::Button>(close);
    ASSERT_TRUE(closeButton);
    EXPECT_EQ(closeButton->titleForState(pf::ControlStateNormal), "关闭");
    EXPECT_FALSE(closeButton->backgroundImageForState(pf::ControlStateNormal));
    EXPECT_FALSE(closeButton->imageForState(pf::ControlStateNormal));
    // Inside the box's bar, inset from its right edge by the bar's margin and the extra inset
    // that keeps it clear of the box's rounded corner.
    const pf::Rect closeInBox = close->convertRect_toView(close->bounds(), box.get());
    EXPECT_GE(closeInBox.y(), 0);
    EXPECT_LE(closeInBox.maxY(), 44);
    EXPECT_DOUBLE_EQ(600 - closeInBox.maxX(),
                     pf::NavigationBar::kMargin + ZkHybirdSubPage::kCloseInset);
    EXPECT_TRUE(pf::screenReadsWell(*window, "web pop-up"));
    driver->tap(close);
    driver->runUntilIdle();
    EXPECT_FALSE(root->popLayerView()->superview());
    EXPECT_EQ(root->leftPresentedPage(), std::static_pointer_cast<ZkPage>(covered));
    EXPECT_TRUE(covered->showsContainer());
    EXPECT_EQ(webIn(*covered)->frame().size, (pf::Size{1024, 644}));
    EXPECT_EQ(covered->container()->startPage(), "./html/trader/rules.html");
}

}  // namespace
