// The main screen of the root controller on the tree's bundle (the shipped requirement
// configuration and images), worked through the UI driver on the manual clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/ZkHotKey.h"
#include "config/ZkRequirementsConfig.h"
#include "config/ZkSysConfig.h"
#include "frame/ZkFrameCoreFixture.h"
#include "frame/ZkMenuItemInfo.h"
#include "frame/ZkPopPageView.h"
#include "frame/ZkSearchView.h"
#include "frame/ZkViewController.h"
#include "hybrid/ZkHybridControl.h"
#include "platform/base/Files.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageComposer.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/ControlsDriver.h"
#include "platform/ui/testing/UiDriver.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkStockBasicInfo.h"
#include "service/ZkRegristerSupportWidgets.h"
#include "support/ScopedManualClock.h"
#include "trade/session/ZkTradeConfigration.h"

namespace {

using zktest::Log;
using zktest::ProbePage;
using Dict = pf::Value::Dictionary;
using VC = ZkViewController;

// A page that logs the frame's calls about layout and visibility.
class LifePage : public ProbePage {
public:
    LifePage(std::shared_ptr<Log> log, std::string name) : name_(std::move(name)) {
        this->log = std::move(log);
    }
    void pageWillResizeWithStatus(int32_t status) override {
        log->push_back(name_ + " will " + std::to_string(status));
    }
    void pageDidResizeWithStatus(int32_t status) override {
        log->push_back(name_ + " did " + std::to_string(status));
    }
    void componentWillDisappear() override { log->push_back(name_ + " willDisappear"); }
    void componentDidDisappear() override { log->push_back(name_ + " didDisappear"); }
    void componentWillDisplay() override { log->push_back(name_ + " willDisplay"); }
    void componentDidDisplay() override { log->push_back(name_ + " didDisplay"); }

private:
    std::string name_;
};

// The pages the main screen opens by name, all probes.
const std::initializer_list<const char*> kPageNames = {
    "homepage",           "marketpage",     "rankingpage",         "blockpage",
    "fundquotepage",      "mystockpage",    "lastbrowsepage",      "infomationpage",
    "quotepage",          "trademainpage",  "infodetailpage",      "webPageDetailPage",
    "settingpage",        "infocenterpage", "hybirdCommonWebPage", "infof10page",
    "delistingblockpage", "dderankingpage", "HKStockPage",         "futureMarketPage",
    "globalIndexPage",    "ForexQuotePage"};

class ZkViewControllerMainTest : public zktest::FrameCoreTest {
protected:
    void SetUp() override {
        FrameCoreTest::SetUp();
        // The tree's bundle: the shipped requirement configuration and images.
        pf::files::setBundleDir("");
        ZkConfigration::resetForTesting();
        ZkConfigration::sharedManager()->loadConfigData();
        ZkRequirementsConfig::resetForTesting();
        ZkTradeConfigration::resetForTesting();
        ZkSysConfig::resetForTesting();
        pf::Animation::discardAll();
        pf::AlertView::discardAllForTesting();
        root = VC::sharedManager();
        window = pf::Window::create();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        driver = std::make_unique<pf::UiDriver>(*window);
    }
    void TearDown() override {
        driver.reset();
        // The application keeps the key window (and with it the controller) otherwise.
        pf::Application::shared().resetForTesting();
        window.reset();
        root.reset();
        pf::Animation::discardAll();
        pf::AlertView::discardAllForTesting();
        ZkTradeConfigration::resetForTesting();
        ZkSysConfig::resetForTesting();
        ZkRequirementsConfig::resetForTesting();
        FrameCoreTest::TearDown();
    }

    // The main screen as the splash leaves it: message 2002.
    void enterMain() {
        ASSERT_TRUE(ZkMessageCenter::sendMessage(ZkMessage::create(2002)));
        window->layoutIfNeeded();
        driver->runUntilIdle();
    }
    std::shared_ptr<ZkTabBarItem> tab(int tag) const {
        for (const auto& item : root->tabArray()) {
            if (item->tag() == tag) return item;
        }
        return nullptr;
    }
    void tapTab(int tag) {
        auto item = tab(tag);
        ASSERT_TRUE(item) << tag;
        driver->tap(item);
        driver->runUntilIdle();
        window->layoutIfNeeded();
    }
    // The main screen on the second tab, split between a left and a right page that log their
    // lives.
    std::pair<std::shared_ptr<LifePage>, std::shared_ptr<LifePage>> splitScreen() {
        registerProbes(kPageNames);
        enterMain();
        tapTab(1);
        auto left = std::make_shared<LifePage>(log, "L");
        auto right = std::make_shared<LifePage>(log, "R");
        root->addPageToLeft(left);
        root->addPageToRight(right);
        return {left, right};
    }
    std::shared_ptr<ZkPage> page(const std::string& id) {
        auto found = probeNamed(id);
        return found ? std::static_pointer_cast<ZkPage>(found) : nullptr;
    }
    // A point of the controller's view in the window.
    pf::Point inWindow(double x, double y) const {
        return root->view()->convertPoint_toView({x, y}, nullptr);
    }
    std::vector<uint32_t> leftMenuIDs() const {
        std::vector<uint32_t> ids;
        for (const auto& item : root->menuBar()->leftMenuBar()->menuItems()) {
            ids.push_back(item->menuID());
        }
        return ids;
    }
    static std::shared_ptr<ZkMessage> message(uint32_t number, Dict params = {}) {
        auto m = ZkMessage::create(number);
        m->params() = std::move(params);
        return m;
    }
    std::shared_ptr<ZkPopPageView> generalPop() const {
        auto it = root->popPagesDic().find(VC::kGeneralPopID);
        return it == root->popPagesDic().end() ? nullptr : it->second;
    }
    bool popLayerShown() const {
        return root->popLayerView() && root->popLayerView()->superview() == root->view();
    }

    zktest::ScopedManualClock clock;
    std::shared_ptr<VC> root;
    std::shared_ptr<pf::Window> window;
    std::unique_ptr<pf::UiDriver> driver;
    std::shared_ptr<Log> log = std::make_shared<Log>();
};

TEST_F(ZkViewControllerMainTest, TheSplashTakesTheWholeScreenAndMessage2002BuildsTheMainScreen) {
    registerProbes(kPageNames);
    auto splash = std::make_shared<ProbePage>();
    VC::setSplashPageMaker([splash] { return splash; });
    root->showSplash();
    VC::setSplashPageMaker(nullptr);
    EXPECT_EQ(root->leftContentView()->frame(), (pf::Rect{0, 0, 1024, 748}));
    EXPECT_EQ(root->rightContentView()->frame(), pf::Rect{});
    EXPECT_FALSE(root->menuBar()->superview());
    EXPECT_EQ(root->leftPresentedPage(), std::static_pointer_cast<ZkPage>(splash));
    EXPECT_EQ(splash->componentID(), "splash");
    EXPECT_TRUE(root->componentsDic().contains("splash"));

    enterMain();
    auto bar = root->navigationBar();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->superview(), root->view());
    EXPECT_EQ(bar->frame(), (pf::Rect{0, 0, 1024, 60}));
    auto tabs = root->tabBar();
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->superview(), std::static_pointer_cast<pf::View>(bar));
    EXPECT_EQ(tabs->frame(), (pf::Rect{280, 0, 480, 60}));
    // The stock edition's main menu, in its order; the first tab shows selected.
    std::vector<std::pair<int, std::string>> shown;
    for (const auto& item : root->tabArray()) shown.emplace_back(item->tag(), item->title());
    const std::vector<std::pair<int, std::string>> expected{
        {0, "首页"}, {1, "行情"}, {2, "交易"}, {3, "资讯"}, {4, "操盘必读"}, {5, "研究报告"}};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(root->selectedTabTag(), 0);
    for (const auto& item : root->tabArray()) EXPECT_TRUE(item->image()) << item->title();

    // The search field: placeholder, no system keyboard.
    auto field = root->searchTextField();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->placeholder(), "首拼字母或代码");
    ASSERT_TRUE(field->inputView());
    EXPECT_EQ(field->inputView()->frame().size, pf::Size{});
    EXPECT_EQ(driver->findByIdentifier("logo").size(), 1u);
    EXPECT_EQ(driver->findByIdentifier("settings").size(), 1u);

    // Home page on the left over the whole width, menu bar hidden.
    EXPECT_EQ(root->status(), VC::kStatusLeftFull);
    EXPECT_EQ(root->extraHeight(), 0);
    EXPECT_TRUE(root->menuBar()->isHidden());
    EXPECT_EQ(root->leftPresentedPage(), page("homepage"));
    EXPECT_FALSE(root->componentsDic().contains("splash"));
    EXPECT_EQ(root->leftContentView()->frame(), (pf::Rect{0, 60, 1024, 688}));
    EXPECT_EQ(root->splitImageView()->frame(), (pf::Rect{1023, 60, 2, 688}));
    EXPECT_TRUE(root->splitButton()->isHidden());
    EXPECT_EQ(root->splitOffset(), 1024);

    // The market menu of the stock edition (every function of the shipped file is on).
    EXPECT_EQ(leftMenuIDs(),
              (std::vector<uint32_t>{17, 257, 258, 259, 320, 389, 384, 390, 391, 260, 261, 18}));
    // A second 2002 reuses what was built.
    auto firstBar = root->navigationBar();
    enterMain();
    EXPECT_EQ(root->navigationBar(), firstBar);
    EXPECT_EQ(root->tabArray().size(), 6u);
    EXPECT_EQ(leftMenuIDs().size(), 12u);
    // A picture of the market tab for the docs: ZK_MAIN_SCREEN_OUT=path.
    if (const char* out = std::getenv("ZK_MAIN_SCREEN_OUT")) {
        tapTab(1);
        root->addPageToRight(std::make_shared<ProbePage>());
        window->layoutIfNeeded();
        driver->advance(1);
        EXPECT_TRUE(driver->screenshot(out));
    }
}

TEST_F(ZkViewControllerMainTest, PagesNoIssueHasBuiltLeaveTheirStacksEmpty) {
    // No page class is registered at all: every tab and market page is an empty stack.
    enterMain();
    EXPECT_FALSE(root->leftPresentedPage());
    for (int tag : {1, 3, 4, 5, 0}) {
        tapTab(tag);
        EXPECT_FALSE(root->leftPresentedPage()) << tag;
        EXPECT_FALSE(root->rightPresentedPage()) << tag;
    }
    EXPECT_TRUE(ZkMessageCenter::sendMessage(message(2015)));
    EXPECT_FALSE(root->rightPresentedPage());
    EXPECT_TRUE(root->componentsDic().empty());
}

TEST_F(ZkViewControllerMainTest, TabsSwitchTheLayoutAndRunTheirDefaultActions) {
    registerProbes(kPageNames);
    enterMain();

    tapTab(1);
    EXPECT_EQ(root->selectedTabTag(), 1);
    EXPECT_EQ(root->status(), VC::kStatusNormal);
    EXPECT_EQ(root->extraHeight(), 49);
    EXPECT_FALSE(root->menuBar()->isHidden());
    EXPECT_EQ(root->leftContentView()->frame(), (pf::Rect{0, 60, 280, 639}));
    EXPECT_EQ(root->rightContentView()->frame(), (pf::Rect{280, 60, 744, 639}));
    EXPECT_EQ(root->splitImageView()->frame(), (pf::Rect{279, 60, 2, 639}));
    EXPECT_EQ(root->splitButton()->frame(), (pf::Rect{250, 350, 60, 100}));
    // The menu bar's selected item (its first, my stocks) gives the page.
    EXPECT_EQ(root->menuBar()->selectedType(), 9000);
    auto myStocks = page("mystockpage");
    EXPECT_EQ(root->leftPresentedPage(), myStocks);

    // The selected tab again clears nothing.
    tapTab(1);
    EXPECT_EQ(root->leftPresentedPage(), myStocks);

    struct Case {
        int tag;
        const char* page;  // on the left stack afterwards; none: empty
    };
    const Case cases[] = {
        {3, "infomationpage"},
        // Mapped by requirement id; the shipped map has no entry yet.
        {4, nullptr},
        {5, nullptr},
        {0, "homepage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        tapTab(c.tag);
        EXPECT_EQ(root->selectedTabTag(), c.tag);
        EXPECT_EQ(root->status(), VC::kStatusLeftFull);
        EXPECT_TRUE(root->menuBar()->isHidden());
        EXPECT_EQ(root->leftContentView()->frame(), (pf::Rect{0, 60, 1024, 688}));
        EXPECT_EQ(root->leftPresentedPage(), c.page ? page(c.page) : nullptr);
    }
    // home on the home tab does nothing; from another tab it comes back.
    auto home = root->leftPresentedPage();
    root->home();
    EXPECT_EQ(root->leftPresentedPage(), home);
    tapTab(3);
    ZkHotKeyActions::rootActions()->hotKeyGoHome();
    EXPECT_EQ(root->selectedTabTag(), 0);
    EXPECT_TRUE(page("homepage"));
}

// The selected tab touched again: on its own page nothing changes; with another page on the left
// stack the tab starts over on its own page. The market tab keeps both its pages.
TEST_F(ZkViewControllerMainTest, TheSelectedTabTouchedAgainComesBackToItsOwnPage) {
    registerProbes(kPageNames);
    enterMain();
    struct Case {
        int tag;
        const char* page;
    };
    const Case cases[] = {{0, "homepage"}, {3, "infomationpage"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        if (root->selectedTabTag() != c.tag) tapTab(c.tag);
        auto own = page(c.page);
        ASSERT_TRUE(own);
        ASSERT_EQ(root->leftPresentedPage(), own);
        tapTab(c.tag);
        EXPECT_EQ(root->leftPresentedPage(), own);

        auto over = std::make_shared<ProbePage>();
        over->setComponentID("over");
        root->addPageToTop(over);
        ASSERT_EQ(root->leftPresentedPage(), std::static_pointer_cast<ZkPage>(over));
        tapTab(c.tag);
        ASSERT_TRUE(root->leftPresentedPage());
        EXPECT_EQ(root->leftPresentedPage()->componentID(), c.page);
        EXPECT_EQ(root->leftPresentedPage(), page(c.page));
        EXPECT_EQ(root->selectedTabTag(), c.tag);
        EXPECT_EQ(root->status(), VC::kStatusLeftFull);
    }
    tapTab(1);
    auto left = std::make_shared<ProbePage>();
    auto right = std::make_shared<ProbePage>();
    root->addPageToLeft(left);
    root->addPageToRight(right);
    tapTab(1);
    EXPECT_EQ(root->leftPresentedPage(), std::static_pointer_cast<ZkPage>(left));
    EXPECT_EQ(root->rightPresentedPage(), std::static_pointer_cast<ZkPage>(right));
}

TEST_F(ZkViewControllerMainTest, TheTradeTabWithoutALoginOpensTheLoginSlotInstead) {
    registerProbes(kPageNames);
    enterMain();
    tapTab(3);
    tapTab(2);
    // Not selected; the login page is not built yet, so its pop-up stays empty.
    EXPECT_EQ(root->selectedTabTag(), 3);
    EXPECT_TRUE(popLayerShown());
    auto pop = generalPop();
    ASSERT_TRUE(pop);
    EXPECT_EQ(pop->superview(), root->popLayerView());
    EXPECT_FALSE(pop->popContentView()->presentedPage());
    EXPECT_FALSE(root->componentsDic().contains("tradeloginpage"));
    EXPECT_EQ(root->leftPresentedPage(), page("infomationpage"));
}

TEST_F(ZkViewControllerMainTest, Message5206EndsAtTheLoginPopUp) {
    // No phone registration is offered, so the login comes at once.
    ZkConfigration::writeRtMemoryWithKey_WithValue("reg_support_show", pf::Value("false"));
    registerProbes(kPageNames);
    enterMain();
    auto target = std::make_shared<ProbePage>();
    auto m = message(5206, {{"targetpage", std::static_pointer_cast<pf::Object>(target)}});

    // Without a login page: an empty pop-up where it would show.
    ZkTradeConfigration::distributeTradeMessage(m);
    ASSERT_TRUE(popLayerShown());
    ASSERT_TRUE(generalPop());
    EXPECT_EQ(generalPop()->frame(), ZkTradeConfigration::kLoginPageRect);
    EXPECT_FALSE(generalPop()->popContentView()->presentedPage());

    // Once a login page class exists, it shows in the box.
    registerProbes({"tradeloginpage"});
    ZkTradeConfigration::distributeTradeMessage(message(5206));
    auto login = page("tradeloginpage");
    ASSERT_TRUE(login);
    EXPECT_EQ(generalPop()->popContentView()->presentedPage(), login);
}

TEST_F(ZkViewControllerMainTest, SplitHandleReleasesAnimateToTheirFrames) {
    auto [left, right] = splitScreen();
    ASSERT_FALSE(root->splitButton()->isHidden());
    driver->runUntilIdle();

    struct Case {
        double from, to;  // x of the touch on the handle and of its release
        int32_t moving;   // status while the animation runs
        int32_t end;      // status at its end
        double split;     // where the split ends
    };
    const Case cases[] = {
        // Left of 200 going left: the right stack takes the screen.
        {280, 150, 1, 4, 0},
        // The handle stops at -30; from there right into 80..199: back to the default.
        {10, 150, 1, 0, 280},
        {280, 300, 1, 0, 280},
        // Right of 360 going right: the left stack takes the screen.
        {280, 600, 3, 2, 1024},
        // The handle stops at 994; back left from there: the default.
        {1010, 600, 1, 0, 280},
        {280, 950, 3, 2, 1024},
        {1010, 60, 1, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        log->clear();
        const int32_t before = root->status();
        driver->drag(inWindow(c.from, 400), inWindow(c.to, 400), 4);
        // The release started the animation; it has not reached its end yet.
        EXPECT_EQ(root->status(), c.moving);
        EXPECT_EQ(root->preOffset(), static_cast<int32_t>(c.to));
        driver->advance(1);
        EXPECT_EQ(root->status(), c.end);
        const double height = 639;
        EXPECT_EQ(root->leftContentView()->frame(), (pf::Rect{0, 60, c.split, height}));
        EXPECT_EQ(root->rightContentView()->frame(),
                  (pf::Rect{c.split, 60, 1024 - c.split, height}));
        EXPECT_EQ(root->splitImageView()->frame(), (pf::Rect{c.split - 1, 60, 2, height}));
        const double handleX = std::min(std::max(c.split - 30, -30.0), 994.0);
        EXPECT_EQ(root->splitButton()->frame(), (pf::Rect{handleX, 350, 60, 100}));
        EXPECT_EQ(root->splitOffset(), static_cast<int32_t>(c.split));
        EXPECT_EQ(*log, (Log{"L will " + std::to_string(before), "R will " + std::to_string(before),
                             "L did " + std::to_string(c.end), "R did " + std::to_string(c.end)}));
    }
}

TEST_F(ZkViewControllerMainTest, TheSplitMovesInStepsBetweenReleaseAndEnd) {
    registerProbes(kPageNames);
    enterMain();
    tapTab(1);
    // The handle shows once a page goes to a side.
    root->addPageToRight(std::make_shared<ProbePage>());
    driver->drag(inWindow(280, 400), inWindow(150, 400), 4);
    // On its way to 0: somewhere between the release and the end.
    driver->advance(0.1);
    const double width = root->leftContentView()->frame().width();
    EXPECT_GT(width, 0);
    EXPECT_LT(width, 150);
    EXPECT_EQ(root->status(), VC::kStatusMoving);
    driver->advance(1);
    EXPECT_EQ(root->leftContentView()->frame().width(), 0);
    // Less than a point off the split is still a move.
    root->splitTouchDragged(0.5);
    EXPECT_EQ(root->leftContentView()->frame().width(), 0.5);
}

TEST_F(ZkViewControllerMainTest, TheMarketMenuOpensTheMarketPagesByType) {
    registerProbes(kPageNames);
    enterMain();
    tapTab(1);
    const auto& items = root->menuBar()->leftMenuBar()->menuItems();
    ASSERT_FALSE(items.empty());
    // The decision item has no highlighted image; the fund item is titled by its function.
    for (const auto& item : items) {
        if (item->menuID() == 320) {
            EXPECT_EQ(item->title(), "基金");
        }
    }
    struct Case {
        uint32_t menuID;
        const char* page;
        int type;
    };
    const Case cases[] = {{257, "marketpage", 1},
                          {258, "rankingpage", 2},
                          {259, "blockpage", 3},
                          {18, "lastbrowsepage", 9001},
                          {17, "mystockpage", 9000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menuID);
        std::shared_ptr<ZkMenuItem> found;
        for (const auto& item : root->menuBar()->leftMenuBar()->menuItems()) {
            if (item->menuID() == c.menuID) found = item;
        }
        ASSERT_TRUE(found);
        if (found->isHidden() || !found->superview()) {
            // Behind "更多": pick it through the bar.
            root->menuBar_clickedWithMenuItem(nullptr, *found);
        } else {
            driver->tap(found);
        }
        driver->runUntilIdle();
        EXPECT_EQ(root->leftPresentedPage(), page(c.page));
    }
    // Switching to a market page by type selects its menu item.
    root->handleMessage(message(2022));
    EXPECT_EQ(root->menuBar()->selectedType(), 2);
    EXPECT_EQ(root->leftPresentedPage(), page("rankingpage"));
}

// However the left page changes, the bar marks the page shown, so that every other item still
// opens its page at a tap.
TEST_F(ZkViewControllerMainTest, TheMenuBarMarksTheLeftPageWhicheverWayItCame) {
    registerProbes(kPageNames);
    enterMain();
    auto info = ZkStockBasicInfo::initWithCode_andType("600000", 0x1101);
    ASSERT_TRUE(info);
    const std::function<void()> trendLink = [] {
        // A web page's link to a security's trend chart, without a composite page to open.
        ZkHybridControl::zkpageDecision("zkpage://open?operation=trend&code=600000&markettype=4353",
                                        true);
    };
    struct Case {
        const char* what;
        int markedBefore;  // the type the bar marks before, on the market tab
        std::function<void()> go;
        const char* left;
        int marked;
    };
    const Case cases[] = {
        {"2015 from home", 9000,
         [&] {
             ZkMessageCenter::sendMessage(
                 message(2015, {{"basicInfo", std::static_pointer_cast<pf::Object>(info)}}));
         },
         "lastbrowsepage", 9001},
        {"2016 from home", 9000, [&] { ZkMessageCenter::sendMessage(message(2016)); },
         "lastbrowsepage", 9001},
        {"a trend link from home", 9000, trendLink, "lastbrowsepage", 9001},
        {"2029 from home", 2, [&] { ZkMessageCenter::sendMessage(message(2029)); }, "mystockpage",
         9000},
        {"2011 with a type", 9000,
         [&] {
             ZkMessageCenter::sendMessage(message(2011, {{"marketpagetype", 3}}));
         },
         "blockpage", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tapTab(1);
        root->menuBar()->markItemWithType(c.markedBefore);
        ASSERT_EQ(root->menuBar()->selectedType(), c.markedBefore);
        tapTab(0);
        c.go();
        driver->runUntilIdle();
        EXPECT_EQ(root->selectedTabTag(), 1);
        EXPECT_EQ(root->leftPresentedPage(), page(c.left));
        EXPECT_EQ(root->menuBar()->selectedType(), c.marked);

        // 自选 at a tap shows its list and is marked.
        std::shared_ptr<ZkMenuItem> mine;
        for (const auto& item : root->menuBar()->leftMenuBar()->menuItems()) {
            if (item->tag() == 9000) mine = item;
        }
        ASSERT_TRUE(mine);
        if (c.marked != 9000) {
            driver->tap(mine);
            driver->runUntilIdle();
        }
        EXPECT_EQ(root->leftPresentedPage(), page("mystockpage"));
        EXPECT_EQ(root->menuBar()->selectedType(), 9000);
        EXPECT_TRUE(mine->isSelected());
    }
}

TEST_F(ZkViewControllerMainTest, PopUpsReplaceEachOtherAndCloseOnTheLayerAndOn2003) {
    registerProbes(kPageNames);
    enterMain();
    auto first = std::make_shared<LifePage>(log, "first");
    auto second = std::make_shared<LifePage>(log, "second");
    root->popPage_inRect(first, {100, 100, 400, 300});
    ASSERT_TRUE(popLayerShown());
    EXPECT_EQ(root->popLayerView()->frame(), (pf::Rect{0, 0, 1024, 748}));
    auto firstBox = generalPop();
    EXPECT_EQ(firstBox->frame(), (pf::Rect{100, 100, 400, 300}));
    EXPECT_EQ(firstBox->popContentView()->presentedPage(), std::static_pointer_cast<ZkPage>(first));
    // The layer is on top of everything.
    EXPECT_EQ(root->view()->subviews().back(),
              std::static_pointer_cast<pf::View>(root->popLayerView()));

    log->clear();
    root->popPage_inRect(second, {200, 100, 600, 580});
    EXPECT_EQ(*log, (Log{"first willDisappear", "first didDisappear", "second willDisplay",
                         "second didDisplay"}));
    EXPECT_FALSE(firstBox->superview());
    EXPECT_EQ(generalPop()->popContentView()->presentedPage(),
              std::static_pointer_cast<ZkPage>(second));
    EXPECT_EQ(root->popLayerView()->subviews().size(), 1u);

    // A touch inside the box keeps it; one on the dimming layer closes it.
    window->layoutIfNeeded();
    driver->tapAt(inWindow(500, 400));
    EXPECT_TRUE(popLayerShown());
    log->clear();
    driver->tapAt(inWindow(50, 700));
    EXPECT_FALSE(popLayerShown());
    EXPECT_EQ(*log, (Log{"second willDisappear", "second didDisappear"}));

    // The settings button pops the settings page up; 2003 closes it before placing its page.
    driver->tap(driver->theByIdentifier("settings"));
    ASSERT_TRUE(popLayerShown());
    EXPECT_EQ(generalPop()->frame(), (pf::Rect{200, 100, 600, 580}));
    EXPECT_EQ(generalPop()->popContentView()->presentedPage(), page("settingpage"));
    auto placed = std::make_shared<ProbePage>();
    ZkMessageCenter::sendMessage(
        message(2003, {{"targetpage", std::static_pointer_cast<pf::Object>(placed)}}));
    EXPECT_FALSE(popLayerShown());
    EXPECT_EQ(root->leftPresentedPage(), std::static_pointer_cast<ZkPage>(placed));

    // Hot keys pop up by component name.
    ZkHotKeyActions::rootActions()->hotKeyPopUpComponent("infocenterpage", {200, 100, 600, 580});
    EXPECT_TRUE(popLayerShown());
    EXPECT_EQ(generalPop()->popContentView()->presentedPage(), page("infocenterpage"));
}

TEST_F(ZkViewControllerMainTest, TheMessageTableRoutesEachNumber) {
    registerProbes(kPageNames);
    enterMain();
    auto info = ZkStockBasicInfo::initWithCode_andType("600000", 0x1101);
    ASSERT_TRUE(info);

    struct Case {
        const char* what;
        uint32_t number;
        Dict params;
        int tab;             // selected tab afterwards
        const char* left;    // page on the left stack; none: not checked
        const char* right;   // page on the right stack; none: not checked
        const char* popped;  // page in the pop-up; none: no pop-up shown
        pf::Rect popRect;
    };
    const Case cases[] = {
        {"market tab by type",
         2011,
         {{"marketpagetype", 2}},
         1,
         "rankingpage",
         nullptr,
         nullptr,
         {}},
        {"market type as text",
         2011,
         {{"marketpagetype", "3"}},
         1,
         "blockpage",
         nullptr,
         nullptr,
         {}},
        {"tab by index", 2012, {{"tabindex", 3}}, 3, "infomationpage", nullptr, nullptr, {}},
        {"tab index beyond any number: home",
         2012,
         {{"tabindex", 1e20}},
         0,
         "homepage",
         nullptr,
         nullptr,
         {}},
        {"no tab index: home", 2012, {}, 0, "homepage", nullptr, nullptr, {}},
        {"a security from home",
         2015,
         {{"basicInfo", std::static_pointer_cast<pf::Object>(info)}},
         1,
         "lastbrowsepage",
         "quotepage",
         nullptr,
         {}},
        {"news detail",
         2017,
         {{"id", "n1"}},
         1,
         nullptr,
         nullptr,
         "infodetailpage",
         {350, 100, 600, 580}},
        {"my stocks", 2018, {}, 1, "mystockpage", nullptr, nullptr, {}},
        {"last browsed", 2019, {}, 1, "lastbrowsepage", nullptr, nullptr, {}},
        {"F10 on the right", 2020, {{"code", "600000"}}, 1, nullptr, "infof10page", nullptr, {}},
        {"index list", 2021, {}, 1, "marketpage", nullptr, nullptr, {}},
        {"sectors", 2023, {}, 1, "blockpage", nullptr, nullptr, {}},
        {"funds", 2024, {}, 1, "fundquotepage", nullptr, nullptr, {}},
        {"web detail",
         2027,
         {{"url", "x"}},
         1,
         nullptr,
         nullptr,
         "webPageDetailPage",
         {100, 50, 840, 660}},
        {"hybrid web",
         2028,
         {{"url", "y"}},
         1,
         nullptr,
         nullptr,
         "hybirdCommonWebPage",
         {230, 50, 600, 573}},
        {"home by number", 2005, {}, 0, "homepage", nullptr, nullptr, {}},
        {"a security from the search",
         2029,
         {{"basicInfo", std::static_pointer_cast<pf::Object>(info)}},
         1,
         "mystockpage",
         "quotepage",
         nullptr,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        root->dismissPopViews();
        EXPECT_TRUE(ZkMessageCenter::sendMessage(message(c.number, c.params)));
        EXPECT_EQ(root->selectedTabTag(), c.tab);
        if (c.left) {
            EXPECT_EQ(root->leftPresentedPage(), page(c.left));
        }
        if (c.right) {
            EXPECT_EQ(root->rightPresentedPage(), page(c.right));
        }
        EXPECT_EQ(popLayerShown(), c.popped != nullptr);
        if (c.popped) {
            ASSERT_TRUE(generalPop());
            EXPECT_EQ(generalPop()->frame(), c.popRect);
            EXPECT_EQ(generalPop()->popContentView()->presentedPage(), page(c.popped));
        }
    }
    // 2015 recorded the security as last browsed.
    const auto browsed = ZkSysConfig::lastBrowseStocks();
    ASSERT_FALSE(browsed.empty());
    EXPECT_EQ(browsed.front()->getCode(), "600000");

    // 2029 on the market tab only replaces the right page, with the new parameters.
    auto quote = probeNamed("quotepage");
    quote->takesParams = true;
    auto left = root->leftPresentedPage();
    EXPECT_TRUE(ZkMessageCenter::sendMessage(message(2029, {{"code", "000001"}})));
    EXPECT_EQ(root->leftPresentedPage(), left);
    EXPECT_EQ(probeNamed("quotepage"), quote);
    EXPECT_EQ(quote->param.asDictionary().at("code").asText(), "000001");

    // 2025 while the right page is hidden is handled and reaches no page.
    tapTab(3);
    log->clear();
    EXPECT_TRUE(ZkMessageCenter::sendMessage(message(2025)));
    // The announcement pop-up is not built: nothing shows.
    EXPECT_TRUE(ZkMessageCenter::sendMessage(message(2026)));
    EXPECT_FALSE(popLayerShown());
    EXPECT_TRUE(ZkMessageCenter::sendMessage(message(2030)));
    EXPECT_EQ(root->status(), VC::kStatusOther);
    // The split handle by number.
    EXPECT_TRUE(ZkMessageCenter::sendMessage(message(5804)));
    EXPECT_FALSE(root->splitButton()->isHidden());
    EXPECT_TRUE(ZkMessageCenter::sendMessage(message(5803)));
    EXPECT_TRUE(root->splitButton()->isHidden());
}

TEST_F(ZkViewControllerMainTest, MarketPagesAndSecuritiesLeaveTheOtherSideAlone) {
    registerProbes(kPageNames);
    enterMain();
    // A market page by number from the home tab keeps the page on the right.
    auto right = std::make_shared<ProbePage>();
    root->addPageToRight(right);
    EXPECT_TRUE(ZkMessageCenter::sendMessage(message(2019)));
    EXPECT_EQ(root->selectedTabTag(), 1);
    EXPECT_EQ(root->leftPresentedPage(), page("lastbrowsepage"));
    EXPECT_EQ(root->rightPresentedPage(), std::static_pointer_cast<ZkPage>(right));
    EXPECT_EQ(root->rightContentView()->frame(), (pf::Rect{280, 60, 744, 639}));

    // A security goes on top of the right stack; a handle a list hid stays hidden until the
    // opener asks for the right page.
    for (uint32_t number : {2015u, 2016u, 2029u}) {
        SCOPED_TRACE(number);
        root->rightContentView()->clearAllPages();
        EXPECT_TRUE(ZkMessageCenter::sendMessage(message(5803)));
        EXPECT_TRUE(ZkMessageCenter::sendMessage(message(number)));
        EXPECT_EQ(root->rightPresentedPage(), page("quotepage"));
        EXPECT_TRUE(root->splitButton()->isHidden());
        root->showRightPageAnimated(true);
        EXPECT_FALSE(root->splitButton()->isHidden());
        EXPECT_EQ(root->splitOffset(), 280);
    }
}

TEST_F(ZkViewControllerMainTest, LifeCycleAndTheReturnToTheSplash) {
    auto [left, right] = splitScreen();
    log->clear();
    root->applicationEnterBackground();
    root->applicationEnterForeground();
    EXPECT_EQ(*log, (Log{"L willDisappear", "L didDisappear", "R willDisappear", "R didDisappear",
                         "L willDisplay", "L didDisplay", "R willDisplay", "R didDisplay"}));
    // Full width: the pages are not told.
    root->hideRightPageAnimated(false);
    log->clear();
    root->applicationEnterBackground();
    root->applicationEnterForeground();
    EXPECT_TRUE(log->empty());

    // Back to the splash: components, pop-ups and parts of the main screen go; the next 2002
    // builds on what stays.
    root->settingBtnPressed();
    auto bar = root->navigationBar();
    auto splash = std::make_shared<ProbePage>();
    VC::setSplashPageMaker([splash] { return splash; });
    root->redoSplash();
    VC::setSplashPageMaker(nullptr);
    EXPECT_FALSE(root->popLayerView());
    EXPECT_TRUE(root->popPagesDic().empty());
    EXPECT_FALSE(bar->superview());
    EXPECT_EQ(root->leftPresentedPage(), std::static_pointer_cast<ZkPage>(splash));
    EXPECT_EQ(root->componentsDic().size(), 1u);
    enterMain();
    EXPECT_EQ(root->navigationBar(), bar);
    EXPECT_EQ(bar->superview(), root->view());
    EXPECT_EQ(root->leftPresentedPage(), page("homepage"));
}

TEST_F(ZkViewControllerMainTest, TheSearchFieldTakesThePanelsKeys) {
    enterMain();
    auto field = root->searchTextField();
    ASSERT_TRUE(field);
    driver->tap(field);
    driver->runUntilIdle();
    ASSERT_TRUE(root->framePopover());
    EXPECT_TRUE(root->framePopover()->isPopoverVisible());
    EXPECT_TRUE(field->isEditing());

    struct Key {
        int type;
        const char* text;
        const char* field;  // afterwards
    };
    const Key keys[] = {{0, "6", "6"}, {1, "0", "60"}, {2, "9", "60"},  {5, "", "6"},
                        {5, "", ""},   {5, "", ""},    {0, "中", "中"}, {5, "", ""}};
    for (const auto& k : keys) {
        root->keyTapWithType_inputText(k.type, k.text);
        EXPECT_EQ(field->text(), k.field) << k.type << " " << k.text;
    }
    // The system keyboard only when the panel asks for it.
    root->switchKeyboardToType(1);
    EXPECT_FALSE(field->inputView());
    root->switchKeyboardToType(0);
    ASSERT_TRUE(field->inputView());
    EXPECT_EQ(field->inputView()->frame().size, pf::Size{});

    // Every key searches with the whole field.
    ASSERT_TRUE(root->searchView());
    EXPECT_TRUE(root->searchView()->superview());
    root->keyTapWithType_inputText(0, "6");
    EXPECT_EQ(root->searchView()->searchStr(), "6");
    root->keyTapWithType_inputText(1, "00");
    EXPECT_EQ(root->searchView()->searchStr(), "600");
    root->keyTapWithType_inputText(5, "");
    EXPECT_EQ(root->searchView()->searchStr(), "60");

    // The return key: the site tool for ".help.site…", else the first result (none here).
    struct Return {
        const char* text;
        const char* alert;
    };
    const Return returns[] = {{".help.site.nothing", ZkSearchView::kTextBadCommand},
                              {"60", ZkSearchView::kTextNoResult}};
    for (const auto& r : returns) {
        field->setText(r.text);
        root->keyTapWithType_inputText(4, "");
        driver->runUntilIdle();
        auto alert = pf::AlertView::visibleAlert();
        ASSERT_TRUE(alert) << r.text;
        EXPECT_EQ(alert->message(), r.alert);
        pf::AlertView::discardAllForTesting();
    }

    // Touched away by the user: the field empties and stops editing.
    root->keyTapWithType_inputText(0, "60");
    pf::touchOutsidePopover(*driver);
    driver->advance(1);
    EXPECT_FALSE(root->framePopover()->isPopoverVisible());
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(field->isEditing());

    driver->tap(field);
    driver->runUntilIdle();
    ASSERT_TRUE(root->framePopover()->isPopoverVisible());
    root->keyTapWithType_inputText(0, "60");
    root->dismissSearchView();
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(root->framePopover()->isPopoverVisible());
    EXPECT_FALSE(field->isEditing());

    // Without a connection the shipped hot keys still answer: the enter key on "60" opens the
    // ranking of all A shares and closes the panel.
    registerProbes({"rankingpage"});
    driver->tap(field);
    driver->runUntilIdle();
    root->keyTapWithType_inputText(0, "60");
    root->keyTapWithType_inputText(4, "");
    driver->runUntilIdle();
    auto ranking = probeNamed("rankingpage");
    ASSERT_TRUE(ranking);
    EXPECT_EQ(ranking->param.dump(), R"({"sortmartkettype": "60"})");
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(root->framePopover()->isPopoverVisible());
}

TEST_F(ZkViewControllerMainTest, TheModalAndBlockingViewsGoOnTopAndTheBlockSwallowsTouches) {
    registerProbes(kPageNames);
    enterMain();
    // Cleaning before the modal view exists does nothing.
    root->cleanModelView();
    root->presentModelView();
    auto modal = root->modelView();
    EXPECT_EQ(modal->frame(), (pf::Rect{0, 0, 1024, 748}));
    EXPECT_EQ(root->view()->subviews().back(), modal);
    modal->addSubview(pf::View::withFrame({0, 0, 10, 10}));
    root->cleanModelView();
    EXPECT_TRUE(modal->subviews().empty());
    root->dismissModelView();
    EXPECT_FALSE(modal->superview());

    root->presentBlockView();
    ASSERT_TRUE(root->blockView());
    EXPECT_EQ(root->view()->subviews().back(), root->blockView());
    window->layoutIfNeeded();
    // The settings button under it takes no tap.
    auto settings = driver->theByIdentifier("settings");
    driver->tapAt(settings->convertPoint_toView({12, 12}, nullptr));
    EXPECT_FALSE(popLayerShown());
    root->dismissBlockView();
    EXPECT_FALSE(root->blockView()->superview());
    driver->tap(settings);
    EXPECT_TRUE(popLayerShown());
}

// A page that counts its request refreshes.
class RefreshPage : public ProbePage {
public:
    void sendRequest() override { ++requests; }
    int requests = 0;
};

TEST_F(ZkViewControllerMainTest, ARestoredConnectionRefreshesTheLeftPageWithoutALogin) {
    enterMain();
    auto left = std::make_shared<RefreshPage>();
    root->addPageToLeft(left);
    EXPECT_TRUE(ZkMessageCenter::sendMessage(message(2008)));
    driver->runUntilIdle();
    EXPECT_EQ(left->requests, 1);
    // Nobody was logged in to trade: nothing to tell.
    EXPECT_FALSE(pf::AlertView::visibleAlert());
}

TEST_F(ZkViewControllerMainTest, TheSmsComposerIsPresentedModally) {
    enterMain();
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"reg_support", "1"}, {"regsmsbutton_show", "true"}, {"reg_no", "1:10086:ZC"}}) {
        ZkConfigration::writeConfigWithKey_WithValue(key, pf::Value(value));
    }
    auto panel = ZkRegristerSupportWidgets::create();
    panel->setFrame({352, 144, 320, 460});
    root->view()->addSubview(panel);
    window->layoutIfNeeded();
    driver->runUntilIdle();
    driver->tap(driver->theByTag(5001));
    driver->advance(1);
    auto composer = std::dynamic_pointer_cast<pf::MessageComposer>(root->modalViewController());
    ASSERT_TRUE(composer);
    EXPECT_EQ(composer, panel->messageComposer());
    EXPECT_EQ(composer->recipients(), std::vector<std::string>{"10086"});
    panel->removeFromSuperview();
}

// The futures edition, from a requirement configuration of the test's own.
class ZkViewControllerFuturesTest : public zktest::FrameCoreTest {
protected:
    void load(const std::string& functions) {
        ZkRequirementsConfig::resetForTesting();
        writeEncodedBundleFile(
            "requirementsCfg.xml.encode",
            "<r><apptype type=\"future\"/><future><mainmenu><item id=\"1-a\" name=\"首页\"/>"
            "<item id=\"1-b\" name=\"行情\"/><item id=\"2-25\" name=\"环球\"/>"
            "<item id=\"1-99\" name=\"别的\"/></mainmenu><desktop/><function-added>" +
                functions + "</function-added></future></r>");
        loaded();
    }
    void TearDown() override {
        ZkRequirementsConfig::resetForTesting();
        FrameCoreTest::TearDown();
    }
    static std::vector<uint32_t> menuIDs(const ZkMenuSource& source) {
        std::vector<uint32_t> ids;
        for (const auto& info : source) ids.push_back(info->menuID());
        return ids;
    }
};

TEST_F(ZkViewControllerFuturesTest, TheForeignTabAndTheExchangesMenu) {
    load("<item id=\"2-11\" name=\"期货排名\"/>");
    ASSERT_EQ(ZkRequirementsConfig::apptype(), 2);
    EXPECT_EQ(menuIDs(VC::marketMenuSource()),
              (std::vector<uint32_t>{388, 385, 386, 387, 256, 17, 18}));
    // Without the ranking function its entry is left out.
    load("<item id=\"1-22\" name=\"消息中心\"/>");
    EXPECT_EQ(menuIDs(VC::marketMenuSource()), (std::vector<uint32_t>{388, 385, 386, 387, 17, 18}));

    registerProbes({"homepage", "webPageDetailPage"});
    ZkConfigration::writeConfigWithKey_WithValue("desktop_weburl", pf::Value("http://127.0.0.1/w"));
    auto root = VC::sharedManager();
    root->handleMessage(ZkMessage::create(2002));
    // Unknown ids make no tab; "2-25" is the foreign-market tab with its own title.
    std::vector<std::pair<int, std::string>> shown;
    for (const auto& item : root->tabArray()) shown.emplace_back(item->tag(), item->title());
    EXPECT_EQ(shown,
              (std::vector<std::pair<int, std::string>>{{0, "首页"}, {1, "行情"}, {7, "外盘"}}));
    root->defaultTabActionForIndex(7, {});
    auto web = probeNamed("webPageDetailPage");
    ASSERT_TRUE(web);
    EXPECT_EQ(root->leftPresentedPage(), std::static_pointer_cast<ZkPage>(web));
    EXPECT_EQ(web->param.asDictionary().at("url").asText(), "http://127.0.0.1/w");
}

TEST_F(ZkViewControllerFuturesTest, TheStockMenuDropsSwitchedOffMarketsAndTheDecisionHighlight) {
    ZkRequirementsConfig::resetForTesting();
    writeEncodedBundleFile(
        "requirementsCfg.xml.encode",
        "<r><apptype type=\"stock\"/><stock><mainmenu/><desktop/><function-added>"
        "<item id=\"1-23\" name=\"DDE\"/><item id=\"1-17\" name=\"开放基金\"/>"
        "</function-added></stock></r>");
    loaded();
    auto source = VC::marketMenuSource();
    EXPECT_EQ(menuIDs(source), (std::vector<uint32_t>{17, 257, 258, 259, 320, 261, 18}));
    for (const auto& info : source) {
        auto ex = std::dynamic_pointer_cast<ZkMenuItemInfoEx>(info);
        ASSERT_TRUE(ex);
        if (info->menuID() == 261) {
            EXPECT_TRUE(info->highlightImagePath().empty());
        }
        if (info->menuID() == 320) {
            EXPECT_EQ(info->title(), "开放基金");
            EXPECT_EQ(ex->type(), 6);
            EXPECT_EQ(info->imagePath(), "mi_fund");
        }
    }
}

}  // namespace
