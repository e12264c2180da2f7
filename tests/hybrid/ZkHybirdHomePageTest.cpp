// The web home page the way the frame enters it with show_type_home "1", against the simulator on
// loopback: the native index tiles and marquee with the simulator's data, the bundle's web pages
// beside them, the announcement once per run, and "zkpage" links opening native pages. Set
// ZK_GALLERY_OUT to a folder to keep its picture there (docs/hybrid-home.png is made this way,
// under a display).
#include "hybrid/ZkHybirdHomePage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "config/ZkRequirementsConfig.h"
#include "home/ZkColumnBar.h"
#include "home/ZkExponentScrollWidgets.h"
#include "home/ZkHomePage.h"
#include "home/ZkPageSwitchWidgets.h"
#include "hybrid/ZkHybirdPages.h"
#include "info/ZkInfoTitleModel.h"
#include "markets/MarketPageFixture.h"
#include "platform/base/Files.h"
#include "platform/base/UserDefaults.h"
#include "quotepage/ZkQuotePage.h"
#include "service/ZkAfficheView.h"
#include "support/ScopedWebFolder.h"
#include "support/TempDir.h"

namespace {

class ZkHybirdHomePageTest : public zktest::MarketPageFixture {
protected:
    void SetUp() override {
        ZkSysConfig::resetForTesting();
        ZkHybirdHomePage::resetForTesting();
        ZkHomePage::resetFirstPageForTesting();
        MarketPageFixture::SetUp();
        if (HasFatalFailure()) return;
        configure("show_type_home", "1");
        configure("home_indexs", "4352-1A0001, 4608 - 2A01 ,x,4352-,-1A0002,4352-1B0300-9");
        configure("marquee", "101-5");
    }
    void TearDown() override {
        if (auto view = ZkAfficheView::current()) view->onButtonCloseClicked();
        for (const auto& view : driver->findByClass("ZkAfficheView")) view->removeFromSuperview();
        ZkHybirdHomePage::resetForTesting();
        MarketPageFixture::TearDown();
        ZkSysConfig::resetForTesting();
    }
    // The main screen as the frame enters it after start-up.
    std::shared_ptr<ZkHybirdHomePage> enterHome() {
        root->initAndEnterMain();
        window->layoutIfNeeded();
        auto page = std::dynamic_pointer_cast<ZkHybirdHomePage>(root->leftPresentedPage());
        if (page) settle();
        return page;
    }
    std::shared_ptr<ZkExponentScrollWidgets> tileOf(const ZkHybirdHomePage& page, size_t i) {
        return std::dynamic_pointer_cast<ZkExponentScrollWidgets>(
            page.exponentScorll()->views().at(i));
    }
    size_t count(uint32_t number) const {
        size_t n = 0;
        for (uint32_t m : messages->numbers) n += m == number;
        return n;
    }
    // The root controller answers the messages itself from here on.
    void rootAnswers() {
        ZkMessageCenter::setDefaultReceiver(
            std::static_pointer_cast<ZkMessageHandleDelegate>(root));
    }
    std::string nameOf(const std::string& code) { return server->market().findCode(code)->name; }
};

TEST_F(ZkHybirdHomePageTest, TheSettingChoosesTheHomePageOfTheMainScreen) {
    struct Case {
        const char* value;  // nullptr: absent
        bool web;
    };
    const Case cases[] = {{"1", true}, {"0", false}, {" 1", false}, {nullptr, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(absent)");
        ZkConfigration::resetForTesting();
        if (c.value) configure("show_type_home", c.value);
        root->initAndEnterMain();
        auto page = root->leftPresentedPage();
        ASSERT_TRUE(page);
        EXPECT_EQ(std::dynamic_pointer_cast<ZkHybirdHomePage>(page) != nullptr, c.web);
        EXPECT_EQ(std::dynamic_pointer_cast<ZkHomePage>(page) != nullptr, !c.web);
    }
}

TEST_F(ZkHybirdHomePageTest, ItsTilesShowTheSimulatorsIndexesAndItsMarqueeTheNews) {
    auto page = enterHome();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->contantView()->frame(), (pf::Rect{0, 0, 1024, 748}));
    EXPECT_EQ(page->navigationStatus(), 1);
    EXPECT_EQ(page->menuStatus(), 2);
    EXPECT_EQ(page->pageCacheType(), 2);
    EXPECT_EQ(page->leftHybirdView()->frame(), (pf::Rect{0, 0, 280, 660}));
    EXPECT_EQ(page->rightHybirdView()->frame(), (pf::Rect{280, 80, 744, 537}));
    EXPECT_EQ(page->exponentScorll()->frame(), (pf::Rect{280, 0, 747, 80}));
    EXPECT_EQ(page->columnBar()->frame(), (pf::Rect{280, 617, 744, 44}));
    EXPECT_EQ(page->marqueeView()->frame(), (pf::Rect{35, 660, 1024, 28}));
    EXPECT_EQ(page->rightHybirdView()->bridgeController()->startPage(),
              ZkHybirdHomePage::kContentPage);
    EXPECT_EQ(page->leftHybirdView()->bridgeController()->startPage(),
              ZkHybirdHomePage::kNavigationPage);

    // Until its first page has loaded, the bundle's cover lies over each web page.
    for (const auto& part : {page->leftHybirdView(), page->rightHybirdView()}) {
        auto splash = part->bridgeController()->splashView();
        ASSERT_TRUE(splash->image());
        EXPECT_EQ(splash->frame(), (pf::Rect{{0, 0}, part->frame().size}));
    }

    // The malformed entries make no tile; blanks are trimmed and a third part is ignored.
    ASSERT_EQ(page->exponentScorll()->views().size(), 3u);
    const char* codes[] = {"1A0001", "2A01", "1B0300"};
    for (size_t i = 0; i < 3; ++i) {
        auto tile = tileOf(*page, i);
        ASSERT_TRUE(pumpUntil([&] { return tile->exponentName()->text() == nameOf(codes[i]); }))
            << codes[i] << ": " << tile->exponentName()->text();
        EXPECT_EQ(tile->turnover()->text(), codes[i]);
        EXPECT_EQ(tile->imageView()->isHidden(), i == 2);
    }
    EXPECT_EQ(tileOf(*page, 1)->preClose(), server->market().find(0x1200, "2A01")->quote.preClose);

    auto marquee = page->marqueeView();
    ASSERT_TRUE(pumpUntil([&] { return marquee->itemArray().size() == 5; }));
    auto item = std::dynamic_pointer_cast<ZkInfoTitleModel>(marquee->itemArray()[0]);
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->title().empty());
    messages->messages.clear();
    messages->numbers.clear();
    driver->tap(marquee);
    ASSERT_TRUE(pumpUntil([&] { return !messages->messages.empty(); }));
    EXPECT_EQ(messages->numbers.back(), ZkHybirdHomePage::kMessageInfoDetail);
    EXPECT_EQ(messages->messages.back()->params().at("contentTitle").asText(), item->title());
}

TEST_F(ZkHybirdHomePageTest, LeavingStopsTheMarqueeAndComingBackAsksAgain) {
    auto page = enterHome();
    ASSERT_TRUE(page);
    auto marquee = page->marqueeView();
    ASSERT_TRUE(pumpUntil([&] { return marquee->itemArray().size() == 5; }));
    root->addPageToTop(nullptr);
    EXPECT_FALSE(marquee->timer() && marquee->timer()->isValid());
    // The same page comes back on the next entry, and asks for the news again.
    marquee->loadItemsWithArray({});
    ASSERT_TRUE(root->handleMessage(ZkMessage::create(2002)));
    EXPECT_EQ(root->leftPresentedPage(), std::static_pointer_cast<ZkPage>(page));
    EXPECT_EQ(ZkComponentFactory::createComponent_withParam("webhomepage", pf::Value()),
              std::static_pointer_cast<pf::Object>(page));
    ASSERT_TRUE(pumpUntil([&] { return marquee->itemArray().size() == 5; }));
    EXPECT_TRUE(marquee->timer() && marquee->timer()->isValid());
}

TEST_F(ZkHybirdHomePageTest, AShortcutOpensItsMarketPageOnlyWhenItsFunctionMayBeUsed) {
    auto page = enterHome();
    ASSERT_TRUE(page);
    auto tapped = [&](const char* id) {
        messages->messages.clear();
        messages->numbers.clear();
        auto item = ZkColumnItem::initWithFrame({0, 0, 80, 43});
        item->setItemID(id);
        item->setTitle("快捷");
        page->columnItemClicked(*item);
        return messages->messages.empty() ? nullptr : messages->messages.back();
    };
    auto market = tapped("1-8");
    ASSERT_TRUE(market);
    EXPECT_EQ(market->number, ZkHybirdHomePage::kMessageMarketPage);
    EXPECT_EQ(market->params().at("marketpagetype").asInteger(), 1);
    EXPECT_TRUE(market->params().at("targetpage").asObject());
    // An id outside the table, and one whose page the registry cannot make, send nothing.
    EXPECT_FALSE(tapped("9-9"));
    EXPECT_FALSE(tapped("2-4-2"));
    // A function that must be added opens only when it is.
    auto futures = tapped("1-13");
    EXPECT_EQ(futures != nullptr, ZkRequirementsConfig::checkFunctionAddedWithId("1-13"));
}

TEST_F(ZkHybirdHomePageTest, TheLightStyleColoursTheBackgroundAndTheTiles) {
    for (const char* mode : {"2", "1"}) {
        SCOPED_TRACE(mode);
        ZkHybirdHomePage::resetForTesting();
        configure("home_page_mode", mode);
        auto page = ZkHybirdHomePage::sharedManager();
        const bool light = std::string(mode) == "2";
        EXPECT_EQ(
            page->contantView()->backgroundColor() == ZkConfigration::uiColorFromString("#F2F2F2"),
            light);
        ASSERT_FALSE(page->exponentScorll()->views().empty());
        EXPECT_EQ(tileOf(*page, 0)->defColorString(),
                  light ? std::optional<std::string>("#373737") : std::nullopt);
    }
}

TEST_F(ZkHybirdHomePageTest, TheAnnouncementIsOfferedOncePerRun) {
    ASSERT_TRUE(enterHome());
    ASSERT_TRUE(pumpUntil([&] { return count(ZkHybirdHomePage::kMessageAffiche) == 1; }));
    root->addPageToTop(nullptr);
    ASSERT_TRUE(root->handleMessage(ZkMessage::create(2002)));
    // Even a new instance does not offer it again in the same run.
    ZkHybirdHomePage::freeInstance();
    ASSERT_TRUE(root->handleMessage(ZkMessage::create(2002)));
    driver->runUntilIdle();
    zktest::pumpMainLoop([] { return false; }, 0.2);
    EXPECT_EQ(count(ZkHybirdHomePage::kMessageAffiche), 1u);
}

TEST_F(ZkHybirdHomePageTest, TheAnnouncementShowsFromTheWebHomeUnlessSwitchedOff) {
    zktest::TempDir dir;
    // The announcement's page is the web folder's.
    zktest::ScopedWebFolder folder{dir.path()};
    std::ofstream(dir.path("notice.html")) << "<p>今日公告</p>";
    configure(ZkAfficheView::kDescriptorKey,
              ZkAfficheView::stringToday() + ",N,7,file://" + dir.path("notice.html"));
    rootAnswers();
    for (const char* on : {"0", "1"}) {
        SCOPED_TRACE(on);
        ZkHybirdHomePage::resetForTesting();
        configure(ZkAfficheView::kSwitchKey, on);
        ASSERT_TRUE(enterHome());
        const bool shows = std::string(on) == "1";
        EXPECT_EQ(pumpUntil([&] { return !driver->findByClass("ZkAfficheView").empty(); }), shows);
        if (!shows) continue;
        ASSERT_TRUE(ZkAfficheView::current());
        EXPECT_EQ(ZkAfficheView::current()->webView()->text(), "今日公告");
        driver->tap(driver->findByText("关闭").at(0));
        driver->runUntilIdle();
        // Home again: not offered a second time in the run.
        ASSERT_TRUE(root->handleMessage(ZkMessage::create(2002)));
        driver->runUntilIdle();
        zktest::pumpMainLoop([] { return false; }, 0.3);
        EXPECT_TRUE(driver->findByClass("ZkAfficheView").empty());
    }
}

TEST_F(ZkHybirdHomePageTest, ATrendLinkOpensTheQuotePageAndIsNeverLoaded) {
    auto page = enterHome();
    ASSERT_TRUE(page);
    rootAnswers();
    auto web = page->rightHybirdView()->bridgeController()->webView();
    ASSERT_TRUE(web);
    auto delegate = web->delegate().lock();
    ASSERT_TRUE(delegate);
    const std::string link = "zkpage://open?operation=trend&code=2A01&markettype=4608";
    // Followed by a document the engine cannot name, or by one outside the bundle: not acted on.
    for (const std::string& follower : {std::string(), std::string("about:srcdoc")}) {
        EXPECT_FALSE(delegate->webView_shouldStartLoadWithRequest_navigationType_source(
            *web, link, pf::WebViewNavigationType::LinkClicked, {follower}));
    }
    EXPECT_FALSE(root->rightPresentedPage());
    // Followed by the bundle page shown.
    EXPECT_FALSE(delegate->webView_shouldStartLoadWithRequest_navigationType_source(
        *web, link, pf::WebViewNavigationType::LinkClicked, {web->url()}));
    auto quote = std::dynamic_pointer_cast<ZkQuotePage>(root->rightPresentedPage());
    ASSERT_TRUE(quote);
    ASSERT_TRUE(quote->basicInfo());
    EXPECT_EQ(quote->basicInfo()->code(), "2A01");
    EXPECT_EQ(quote->basicInfo()->type(), 0x1200);
}

// On the web engine: the content page shows the configured indexes and the simulator's
// securities through the bridge, and a tapped trend link opens the quote page.
TEST_F(ZkHybirdHomePageTest, EngineTest_TheContentPageShowsTheSimulatorsDataAndItsLinksOpenPages) {
    std::string why;
    if (!pf::WebView::startEngine(&why)) GTEST_SKIP() << "the web engine cannot start: " << why;
    configure("home_indexs", "4352-1A0001,4608-2A01,4352-1B0300,4608-399006,4352-1A0002");
    configure(ZkColumnBar::kShortcutKey, "1-7,1-8,1-9,1-10");
    auto page = enterHome();
    ASSERT_TRUE(page);
    auto web = page->rightHybirdView()->bridgeController()->webView();
    ASSERT_TRUE(web->usesEngine());
    auto js = [&](const std::string& script) {
        return web->stringByEvaluatingJavaScriptFromString(script);
    };
    ASSERT_TRUE(pumpUntil([&] {
        return js("document.querySelectorAll('#indexes a').length") == "5" &&
               js("document.querySelectorAll('#hot a').length") != "0" &&
               !js("document.querySelectorAll('#hot a').length").empty();
    })) << js("document.body.innerText");
    // The indexes are named and the securities listed by the simulator's code search.
    ASSERT_TRUE(pumpUntil([&] {
        return js("document.querySelectorAll('#indexes a')[4].textContent") == nameOf("1A0002");
    })) << js("document.getElementById('indexes').innerText");
    EXPECT_EQ(js("document.querySelector('#indexes a').textContent"), nameOf("1A0001"));
    const std::string firstCode = js("document.querySelector('#hot .code').textContent");
    ASSERT_FALSE(firstCode.empty());
    EXPECT_NE(js("document.querySelector('#hot a').textContent").find(nameOf(firstCode)),
              std::string::npos);
    auto left = page->leftHybirdView()->bridgeController()->webView();
    ASSERT_TRUE(pumpUntil([&] {
        return left->stringByEvaluatingJavaScriptFromString(
                   "document.querySelectorAll('.nav a').length") == "5";
    }));

    // Let the tiles and the marquee fill in and the pages be drawn before the picture.
    ASSERT_TRUE(
        pumpUntil([&] { return tileOf(*page, 0)->exponentName()->text() == nameOf("1A0001"); }));
    ASSERT_TRUE(pumpUntil([&] { return page->marqueeView()->itemArray().size() == 5; }));
    for (const auto& w : {web, left}) {
        bool drawn = false;
        w->refreshSnapshot([&] { drawn = true; });
        ASSERT_TRUE(pumpUntil([&] { return drawn; }));
    }
    window->layoutIfNeeded();
    driver->advance(1);
    driver->runUntilIdle();
    if (const char* out = std::getenv("ZK_GALLERY_OUT")) {
        std::filesystem::create_directories(out);
        EXPECT_TRUE(driver->screenshot((std::filesystem::path(out) / "hybrid-home.png").string()));
    }

    // The function links of both pages go through the bridge's forward and are not followed.
    const size_t before = count(2011);
    const std::string leftShown = left->url(), rightShown = web->url();
    left->stringByEvaluatingJavaScriptFromString("document.getElementById('nav-mystock').click()");
    js("document.getElementById('go-mystock').click()");
    ASSERT_TRUE(pumpUntil([&] { return count(2011) == before + 2; }));
    for (size_t i = messages->messages.size() - 2; i < messages->messages.size(); ++i)
        EXPECT_EQ(messages->messages[i]->params()["marketpagetype"].asInteger(), 9000);
    EXPECT_EQ(left->url(), leftShown);
    EXPECT_EQ(web->url(), rightShown);

    // A tapped trend link: the quote page of that index opens, the content page stays.
    rootAnswers();
    const std::string shown = web->url();
    js("document.querySelectorAll('#indexes a')[1].click()");
    ASSERT_TRUE(pumpUntil([&] {
        return std::dynamic_pointer_cast<ZkQuotePage>(root->rightPresentedPage()) != nullptr;
    }));
    auto quote = std::dynamic_pointer_cast<ZkQuotePage>(root->rightPresentedPage());
    ASSERT_TRUE(quote->basicInfo());
    EXPECT_EQ(quote->basicInfo()->code(), "2A01");
    zktest::pumpMainLoop([] { return false; }, 0.5);
    EXPECT_EQ(web->url(), shown);
    EXPECT_EQ(js("document.querySelectorAll('#indexes a').length"), "5");
}

// On the web engine: a plain link followed inside a tab's own web page leaves that page with no
// way back of its own; the tab touched again shows the page it started on (the web home's content
// and navigation pages, the web 资讯 page, and 操盘必读 on its shared container).
TEST_F(ZkHybirdHomePageTest, EngineTest_ALinkFollowedInATabsWebPageComesBackWithTheTab) {
    std::string why;
    if (!pf::WebView::startEngine(&why)) GTEST_SKIP() << "the web engine cannot start: " << why;
    configure("show_type_info", "1");
    rootAnswers();
    auto home = enterHome();
    ASSERT_TRUE(home);
    auto shownBase = [&] {
        auto page = std::dynamic_pointer_cast<ZkHybirdBasePage>(root->leftPresentedPage());
        return page ? page->bridgeController()->webView() : nullptr;
    };
    auto shownSub = [&] {
        auto page = std::dynamic_pointer_cast<ZkHybirdSubPage>(root->leftPresentedPage());
        return page ? page->container()->getBridgeMainViewController()->webView() : nullptr;
    };
    struct Case {
        const char* what;
        int tab;
        std::function<std::shared_ptr<pf::WebView>()> web;
        const char* start;  // the start page's address holds it
        const char* title;
    };
    const Case cases[] = {
        {"the home's content page", 0,
         [&] { return home->rightHybirdView()->bridgeController()->webView(); },
         "html/home/index_right.html", "首页"},
        {"the home's navigation page", 0,
         [&] { return home->leftHybirdView()->bridgeController()->webView(); },
         "html/home/index_left.html", "导航"},
        {"the information page", 3, shownBase, "html/info/info_a.html?id=2005", "资讯"},
        {"操盘必读", 4, shownSub, "html/trader/trader_a.html?id=1001", "操盘必读"},
    };
    auto title = [](const std::shared_ptr<pf::WebView>& web) {
        return web->stringByEvaluatingJavaScriptFromString("document.title");
    };
    auto shows = [&](const std::shared_ptr<pf::WebView>& web, const char* part,
                     const char* heading) {
        return web && !web->isLoading() && web->url().find(part) != std::string::npos &&
               title(web) == heading;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (root->selectedTabTag() != c.tab) tapTab(c.tab);
        auto web = c.web();
        ASSERT_TRUE(web);
        ASSERT_TRUE(pumpUntil([&] { return shows(web, c.start, c.title); }))
            << web->url() << " " << title(web);
        auto page = root->leftPresentedPage();
        EXPECT_FALSE(page->hasLeftItsStart());
        // Touched again on its own page: the page stays as it is.
        tapTab(c.tab);
        EXPECT_EQ(root->leftPresentedPage(), page);

        web->stringByEvaluatingJavaScriptFromString(
            "var a = document.createElement('a'); a.href = '../trader/rules.html';"
            "a.textContent = 'rules'; document.body.appendChild(a); a.click();");
        ASSERT_TRUE(pumpUntil([&] { return shows(web, "html/trader/rules.html", "交易规则"); }))
            << web->url();
        EXPECT_TRUE(page->hasLeftItsStart());

        tapTab(c.tab);
        EXPECT_EQ(root->selectedTabTag(), c.tab);
        web = c.web();
        ASSERT_TRUE(web);
        ASSERT_TRUE(pumpUntil([&] { return shows(web, c.start, c.title); })) << web->url();
        EXPECT_FALSE(root->leftPresentedPage()->hasLeftItsStart());
    }
}

}  // namespace
