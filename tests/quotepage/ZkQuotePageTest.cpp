// The quote page the way the frame runs it: opened by the root controller from a list's message
// 2015, shown on the right page stack, asking the simulator on loopback, on the manual clock.
#include "quotepage/ZkQuotePage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "charts/ZkKlineDataPacket.h"
#include "charts/ZkKlineView.h"
#include "charts/ZkTrendDataPacket.h"
#include "charts/ZkTrendView.h"
#include "config/ZkSysConfig.h"
#include "frame/ZkMenuBar.h"
#include "frame/ZkMenuItemInfo.h"
#include "frame/ZkMessageCenter.h"
#include "platform/ui/AlertView.h"
#include "quote/ZkCapitalFlowDetailData.h"
#include "quote/ZkCapitalFlowStruct.h"
#include "quote/ZkRealtimeData.h"
#include "quote/ZkStockBasicInfo.h"
#include "quote/ZkStockOtherData.h"
#include "quote/ZkStockRealtimeData.h"
#include "quote/ZkStockStaticInfo.h"
#include "quotelist/QuoteListPageFixture.h"
#include "quotelist/ZkMarketIndexPage.h"
#include "quotepage/ZkQuoteSettingView.h"
#include "sim/fixture/Market.h"
#include "support/Pixels.h"
#include "support/TimeSections.h"

namespace {

class ZkQuotePageTest : public zktest::QuoteListPageFixture {
protected:
    void TearDown() override {
        pf::AlertView::discardAllForTesting();
        QuoteListPageFixture::TearDown();
    }
    // What the root controller does with a list's message 2015.
    std::shared_ptr<ZkQuotePage> open(const std::shared_ptr<ZkStockBasicInfo>& info) {
        auto message = ZkMessage::create(2015);
        message->params()["basicInfo"] = pf::Value(std::static_pointer_cast<pf::Object>(info));
        root->handleMessage(message);
        window->layoutIfNeeded();
        return std::dynamic_pointer_cast<ZkQuotePage>(root->rightPresentedPage());
    }
    std::shared_ptr<ZkQuotePage> openCode(const char* code, int32_t type) {
        auto s = server->market().find(static_cast<uint16_t>(type), code);
        return open(ZkStockBasicInfo::initWithName_code_andType(s ? s->name : "", code, type));
    }
    sim::Security security(const ZkQuotePage& page) {
        auto s = server->market().find(static_cast<uint16_t>(page.staticInfo()->type()),
                                       page.staticInfo()->code());
        EXPECT_TRUE(s);
        return s ? *s : sim::Security{};
    }
    static std::string paneValue(const ZkQuotePage& page, size_t item) {
        auto* row = page.infoPane()->twoEnds(item);
        return row ? row->valueLabel()->text() : "<none>";
    }
    // The user's 叠加 with the pop-up's first choice, 上证指数, confirmed.
    void chooseOverlay(ZkQuotePage& page) {
        page.menuClicked(4100, 0);
        driver->runUntilIdle();
        ASSERT_TRUE(page.settingView() && page.settingView()->superview());
        auto& choices = *page.settingView()->objectArray().front();
        choices.contentTable()->selectRowAtIndexPath_animated_scrollPosition(
            pf::IndexPath::indexPathForRow_inSection(0, 0), false,
            pf::TableViewScrollPosition::None);
        driver->tap(choices.confirmButton());
    }
    static std::vector<uint32_t> menuIds(const ZkQuotePage& page) {
        std::vector<uint32_t> ids;
        const auto source = page.menuSource();
        if (source)
            for (const auto& item : *source) ids.push_back(item->menuID());
        return ids;
    }
    bool filled(const ZkQuotePage& page) {
        return page.trendView()->dataPack()->pointCount() > 0 &&
               page.klineView()->dataPack()->pointCount() > 0 &&
               page.latestPriceView()->latestPrice() != "--";
    }
};

TEST_F(ZkQuotePageTest, AnIndexChosenInTheIndexListOpensWithBothChartsAndItsPane) {
    ZkConfigration::writeRtMemoryWithKey_WithValue("sz_indexs", pf::Value("4352-1A0001,4608-2A01"));
    auto list = showPage<ZkMarketIndexPage>("shindexpage");
    ASSERT_TRUE(list);
    ASSERT_TRUE(pumpUntil([&] { return !shownStocks().empty(); }));
    auto page = open(shownStocks()[0]);
    ASSERT_TRUE(page);
    ASSERT_TRUE(pumpUntil([&] { return filled(*page); }));
    const auto s = security(*page);
    EXPECT_EQ(page->titleView()->name(), "上证指数");
    EXPECT_EQ(page->titleView()->code(), "1A0001");
    EXPECT_EQ(page->infoPane()->type(), 0);
    EXPECT_EQ(page->latestPriceView()->latestPrice(),
              page->staticInfo()->stringOfPrice(s.quote.latest));
    EXPECT_EQ(paneValue(*page, 2), page->latestPriceView()->latestPrice());
    EXPECT_EQ(page->klineView()->dataPack()->pointCount(), ZkQuotePage::kFirstKlineBars);
    // An index has no tick list, and its news slot is not on the page.
    EXPECT_TRUE(page->detailView()->isHidden());
    EXPECT_FALSE(page->newsList()->view()->superview());
    // The menu of an index: only the chart switch.
    ASSERT_TRUE(page->menuSource());
    EXPECT_EQ(page->menuSource()->size(), 1u);
}

TEST_F(ZkQuotePageTest, AStockShowsTicksAndItsPaneAndTheSamePageTakesTheNextSecurity) {
    auto page = openCode("600000", 0x1101);
    ASSERT_TRUE(page);
    ASSERT_TRUE(pumpUntil([&] { return filled(*page) && page->detailView()->count() > 0; }));
    const auto s = security(*page);
    EXPECT_EQ(page->infoPane()->type(), 1);
    EXPECT_EQ(paneValue(*page, 16), page->staticInfo()->stringOfPurePrice(s.quote.preClose));
    EXPECT_EQ(page->infoPane()->level(6)->priceLabel()->text() != "--", true);
    EXPECT_EQ(page->menuSource()->size(), 6u);
    // The stock's news titles from the access service fill the list in the page's slot.
    auto news = std::dynamic_pointer_cast<ZkQuoteInfoNewsList>(page->newsList());
    ASSERT_TRUE(news);
    ASSERT_TRUE(pumpUntil([&] { return !news->titleList()->objectArray().empty(); }));
    EXPECT_EQ(news->titleList()->superview().get(), page.get());
    page->menuClicked(4099, 300);
    driver->advance(1);
    EXPECT_EQ(page->infoType(), 1);
    EXPECT_FALSE(news->titleList()->isHidden());
    EXPECT_EQ(news->titleList()->frame(), pf::Rect(10, 485, 505, 150));
    // Another security: the same page, rearranged, nothing of the first left.
    auto again = openCode("IF2503", 0x4501);
    EXPECT_EQ(again, page);
    EXPECT_EQ(page->infoPane()->type(), 2);
    EXPECT_EQ(page->detailView()->count(), 0);
    EXPECT_EQ(page->detailView()->frame(), pf::Rect(10, 295, 220, 265));
    EXPECT_FALSE(page->rightScrollView()->isScrollEnabled());
    ASSERT_TRUE(pumpUntil([&] { return filled(*page) && page->detailView()->count() > 0; }));
    EXPECT_EQ(page->titleView()->code(), "IF2503");
    EXPECT_EQ(page->detailView()->type(), 1);
}

TEST_F(ZkQuotePageTest, PeriodsIndicatorsAndHistoryPaging) {
    auto page = openCode("600000", 0x1101);
    ASSERT_TRUE(pumpUntil([&] { return filled(*page); }));
    page->menuClicked(4097, 0);
    driver->advance(1);
    driver->runUntilIdle();
    EXPECT_FALSE(page->isTrend());
    EXPECT_EQ(page->menuSource()->front()->menuID(), 4096u);
    // The week tab. Its answer is held back a moment, so that the tabs are seen waiting for it
    // however quickly the server answers.
    server->faults().set(109, 1026, sim::Fault::delay(0.3));
    driver->tap(page->periodTabBar()->objectArray()[1]);
    EXPECT_EQ(page->klinePeriod(), 0x80);
    EXPECT_FALSE(page->periodTabBar()->isUserInteractionEnabled());
    server->faults().clear(109, 1026);
    ASSERT_TRUE(pumpUntil([&] {
        return page->klineView()->dataPack()->period() == 0x80 &&
               page->periodTabBar()->isUserInteractionEnabled();
    }));
    EXPECT_EQ(page->klineView()->dataPack()->pointCount(), ZkQuotePage::kFirstKlineBars);
    // Older bars, 90 a page, until the history runs out.
    int32_t held = page->klineView()->dataPack()->pointCount();
    for (int i = 0; i < 20 && page->lastRequest() >= ZkQuotePage::kHistoryKlineBars; ++i) {
        page->requestHistoryData();
        ASSERT_TRUE(pumpUntil([&] {
            return page->klineView()->dataPack()->pointCount() > held ||
                   page->lastRequest() < ZkQuotePage::kHistoryKlineBars;
        }));
        held = page->klineView()->dataPack()->pointCount();
    }
    EXPECT_GT(held, ZkQuotePage::kFirstKlineBars);
    EXPECT_LT(page->lastRequest(), ZkQuotePage::kHistoryKlineBars);
    // An indicator tab sets the chart's indicator; the chart's own change moves the tab.
    page->tabButtonPressed(*page->idxButton());
    driver->advance(1);
    driver->runUntilIdle();
    driver->tap(page->idxTabBar()->objectArray()[3]);
    EXPECT_EQ(page->klineView()->type(), 3);
    page->indexTypeChangeTo(5);
    EXPECT_EQ(page->idxTabBar()->selectedItem()->tag(), 5);
}

TEST_F(ZkQuotePageTest, ThePeriodsAnswerTapsAgainWhenTheirKlineRequestGetsNoAnswer) {
    auto page = openCode("600000", 0x1101);
    ASSERT_TRUE(page);
    ASSERT_TRUE(pumpUntil([&] { return filled(*page); }));
    page->menuClicked(4097, 0);
    driver->advance(1);
    driver->runUntilIdle();
    auto bar = page->periodTabBar();
    struct Case {
        const char* what;
        std::function<void()> fail;
        double wait;
    };
    // Unanswered, the request times out; without a connection it does not go out at all.
    const Case cases[] = {
        {"time-out", [&] { server->faults().set(109, 1026, sim::Fault::drop()); }, 30},
        {"not sent", [] { ZkNetworkController::terminateTCP(); }, 0},
    };
    size_t tab = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.fail();
        driver->tap(bar->objectArray()[++tab]);
        if (c.wait > 0) {
            EXPECT_FALSE(bar->isUserInteractionEnabled());
            advanceAnswered(*driver, c.wait);
        }
        EXPECT_TRUE(pumpUntil([&] { return bar->isUserInteractionEnabled(); }));
        server->faults().clear(109, 1026);
    }
}

TEST_F(ZkQuotePageTest, AskedAgainWithoutAnswersThePageKeepsItsNewsTicksAndPrice) {
    auto page = openCode("600000", 0x1101);
    ASSERT_TRUE(page);
    auto news = std::dynamic_pointer_cast<ZkQuoteInfoNewsList>(page->newsList());
    ASSERT_TRUE(news);
    ASSERT_TRUE(pumpUntil([&] {
        return filled(*page) && page->detailView()->count() > 0 &&
               !news->titleList()->objectArray().empty();
    }));
    const size_t titles = news->titleList()->objectArray().size();
    const int32_t ticks = page->detailView()->count();
    const std::string price = page->latestPriceView()->latestPrice();
    // Every request of the page is lost: the news titles, the fields, the trend, the ticks.
    server->faults().setForAll(sim::Fault::drop());
    page->componentWillDisplay();
    driver->runUntilIdle();
    advanceAnswered(*driver, ZkNetworkController::kDefaultTCPTimeOut / 1000.0 + 1);
    settle();
    EXPECT_EQ(news->titleList()->objectArray().size(), titles) << "the titles stay";
    EXPECT_EQ(page->detailView()->count(), ticks);
    EXPECT_EQ(page->latestPriceView()->latestPrice(), price);
    EXPECT_TRUE(filled(*page));
    EXPECT_FALSE(pf::AlertView::visibleAlert()) << "a lost quote answer is no news to the user";
    server->faults().clearAll();
    // Asked again, the page fills from the answers.
    page->componentWillDisplay();
    EXPECT_TRUE(
        pumpUntil([&] { return !news->titleList()->objectArray().empty() && filled(*page); }));
}

TEST_F(ZkQuotePageTest, HoldingTheKlinesOldestEdgeBringsOlderBars) {
    auto page = openCode("600000", 0x1101);
    ASSERT_TRUE(pumpUntil([&] { return filled(*page); }));
    page->menuClicked(4097, 0);
    driver->advance(1);
    // The K-line's own answer first: one landing during the hold would start the walk again.
    ASSERT_TRUE(pumpUntil([&] {
        return page->klineAnswered() &&
               page->klineView()->dataPack()->pointCount() == ZkQuotePage::kFirstKlineBars &&
               page->periodTabBar()->isUserInteractionEnabled();
    }));
    // A finger held on the first visible bar walks back to the oldest bar (70 bars at 0.1 s),
    // then asks for more; it is lifted before the request could time out.
    const pf::Point first = page->klineView()->convertPoint_toView({62, 150}, nullptr);
    driver->press(first, 7.5);
    ASSERT_TRUE(pumpUntil([&] {
        return page->klineView()->dataPack()->pointCount() > ZkQuotePage::kFirstKlineBars;
    }));
    EXPECT_EQ(page->klineView()->dataPack()->pointCount(),
              ZkQuotePage::kFirstKlineBars + ZkQuotePage::kHistoryKlineBars);
}

TEST_F(ZkQuotePageTest, APushMovesPricePaneTrendAndTicksTogether) {
    auto page = openCode("600000", 0x1101);
    ASSERT_TRUE(pumpUntil([&] { return filled(*page) && page->detailView()->count() > 0; }));
    ASSERT_TRUE(pumpUntil([&] { return !server->pushSubscriptions().empty(); }));
    const int ticks = page->detailView()->count();
    server->pushNow();
    const auto s = security(*page);
    const std::string latest = page->staticInfo()->stringOfPrice(s.quote.latest);
    ASSERT_TRUE(pumpUntil([&] { return page->latestPriceView()->latestPrice() == latest; }));
    EXPECT_EQ(paneValue(*page, 12), latest);
    const auto& points = page->trendView()->dataPack()->points();
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(page->staticInfo()->stringOfPrice(static_cast<int32_t>(points.back().newPrice())),
              latest);
    EXPECT_GE(page->detailView()->count(), std::min(ticks, 35));
    EXPECT_EQ(page->detailView()->rows().back()->price, latest);
}

TEST_F(ZkQuotePageTest, NothingOfTheOldSecurityReachesTheWidgetsAfterASwitch) {
    auto page = openCode("600000", 0x1101);
    ASSERT_TRUE(pumpUntil([&] { return !server->pushSubscriptions().empty(); }));
    // Switched before anything else came back: the old answers and pushes are dropped.
    page->setBasicInfo(ZkStockBasicInfo::initWithName_code_andType("云港机场", "600004", 0x1101));
    server->pushNow();
    settle();
    EXPECT_EQ(page->latestPriceView()->latestPrice(), "--");
    EXPECT_EQ(page->detailView()->count(), 0);
    EXPECT_EQ(page->trendView()->dataPack()->pointCount(), 0);
    page->sendRequest();
    ASSERT_TRUE(pumpUntil([&] { return filled(*page); }));
    EXPECT_EQ(page->latestPriceView()->latestPrice(),
              page->staticInfo()->stringOfPrice(security(*page).quote.latest));
}

TEST_F(ZkQuotePageTest, FullScreenAndBackAndTheMyStocksButton) {
    auto page = openCode("600000", 0x1101);
    page->setFrame({0, 0, 1024, 688});
    driver->tap(page->fullScreenBtn());
    EXPECT_TRUE(page->fullScreen());
    EXPECT_TRUE(page->backView()->isHidden());
    EXPECT_EQ(page->trendView()->frame().width(), 1004);
    EXPECT_EQ(page->fullScreenBtn()->currentTitle(), "还原");
    driver->tap(page->fullScreenBtn());
    EXPECT_FALSE(page->fullScreen());
    EXPECT_EQ(page->trendView()->frame().width(), 505);
    EXPECT_EQ(page->periodButton()->frame().x(), 520);

    const bool before = ZkSysConfig::isMyStockContainCode_type("600000", 0x1101);
    driver->tap(page->myStockBtn());
    EXPECT_EQ(page->inMyStock(), !before);
    EXPECT_EQ(pf::AlertView::visibleAlert()->title(), before ? "删除成功" : "添加成功");
    pf::AlertView::discardAllForTesting();
    driver->tap(page->myStockBtn());
    EXPECT_EQ(page->inMyStock(), before);
    EXPECT_EQ(page->myStockBtn()->currentTitle(), before ? "删除自选" : "添加自选");
}

// Either title of the my-stocks button stands whole beside its image, as the bundle draws them.
TEST_F(ZkQuotePageTest, TheMyStocksButtonShowsEitherTitleWholeBesideItsImage) {
    auto page = openCode("600000", 0x1101);
    ASSERT_TRUE(page);
    const auto& button = page->myStockBtn();
    for (bool in : {false, true}) {
        page->setInMyStock(in);
        button->layoutIfNeeded();
        const std::string title = button->currentTitle();
        SCOPED_TRACE(title);
        ASSERT_NE(button->currentImage(), nullptr);
        const pf::Rect image = button->imageView()->frame();
        const pf::Rect label = button->titleLabel()->frame();
        EXPECT_GE(label.width(),
                  pf::textmetrics::sizeWithFont(title, button->titleLabel()->font()).width);
        EXPECT_GE(label.x(), image.maxX());
        EXPECT_GE(image.x(), 0);
        EXPECT_LE(label.maxX(), button->bounds().width());
    }
}

TEST_F(ZkQuotePageTest, EachLayoutShowsItsPaneItems) {
    struct Case {
        const char* code;
        int32_t type;
        int32_t layout;
        size_t items;
        size_t item;  // a value the kind fills
        bool ticks;
    };
    const Case cases[] = {
        {"1A0001", 0x1100, 0, 18, 2, false},  // index: 最新指数
        {"600000", 0x1101, 1, 28, 12, true},  // A share: 最新
        {"510050", 0x1104, 1, 28, 12, true},  // fund
        {"010107", 0x1103, 1, 28, 12, true},  // bond
        {"IF2503", 0x4501, 2, 18, 4, true},   // futures: 今开
        {"HSI", 0x2300, 3, 12, 8, false},     // Hong Kong index: 总量
        {"00700", 0x2101, 4, 22, 16, true},   // Hong Kong stock: 最高
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        auto page = openCode(c.code, c.type);
        ASSERT_TRUE(page);
        ASSERT_TRUE(pumpUntil([&] { return filled(*page) && !paneValue(*page, c.item).empty(); }));
        EXPECT_EQ(page->infoPane()->type(), c.layout);
        EXPECT_EQ(page->infoPane()->objectArray().size(), c.items);
        EXPECT_NE(paneValue(*page, c.item), "--");
        EXPECT_EQ(!page->detailView()->isHidden(), c.ticks);
    }
}

TEST_F(ZkQuotePageTest, TheRightMenuBarCarriesThePageMenuAndItsItemsActOnThePage) {
    auto page = openCode("600000", 0x1101);
    ASSERT_TRUE(root->menuBar());
    auto bar = root->menuBar()->rightMenuBar();
    ASSERT_TRUE(bar);
    std::vector<uint32_t> ids;
    for (const auto& item : bar->menuItems()) ids.push_back(item->menuID());
    EXPECT_EQ(ids, (std::vector<uint32_t>{4097, 4098, 4099, 4100, 4101, 4102}));
    bar->menuItemClicked(*bar->menuItems()[0]);
    EXPECT_FALSE(page->isTrend());
    ids.clear();
    for (const auto& item : bar->menuItems()) ids.push_back(item->menuID());
    EXPECT_EQ(ids, (std::vector<uint32_t>{4096, 4098, 4101, 4102}));
}

TEST_F(ZkQuotePageTest, TheCapitalFlowOfTheOverlayIndexIsNotTakenForTheShownStock) {
    auto page = openCode("600000", 0x1101);
    ASSERT_TRUE(page->showsCapitalFlow());
    page->setOverlayWithBasicInfo(
        ZkStockBasicInfo::initWithName_code_andType("上证指数", "1A0001", 0x1100));
    auto flow = [](const char* code, uint16_t type, float in) {
        auto r = std::make_shared<ZkCapitalFlowStruct>();
        r->setStockCode(ZkCodeInfo::initWithCode_AndType(code, type));
        r->getMFInfo()->setAmountIn(in);
        return std::static_pointer_cast<pf::Object>(r);
    };
    // The index's record first, as a delivery may bring it.
    page->onAutoPushDataArrived({flow("1A0001", 0x1100, 5e9f), flow("600000", 0x1101, 2e6f)});
    EXPECT_FALSE(page->ddeView()->codeIsIndex());
    EXPECT_EQ(page->ddeView()->labelItems()[0]->text(), "200.00");
}

// 上证指数 chosen over 贵台酒业, then another security opened on the same page: a stock keeps
// the overlay on the union of both days; a Hong Kong stock, a future and an index offer no 叠加,
// so the overlay goes, and each is drawn on its own day. Without an overlay every security is
// drawn on its own day as well. The index's lead bars stay in the price area either way.
TEST_F(ZkQuotePageTest, AnOverlayStaysOnTheStocksOnTheirCommonDayAndGoesWhereNoneIsOffered) {
    resolveMarkets({0x1000, 0x2000, 0x4000});
    using zktest::sections;
    const ZkTimeSectionList aShare = sections({{570, 630}, {630, 690}, {780, 840}, {840, 900}});
    struct Case {
        const char* code;
        int32_t type;
        ZkTimeSectionList day;
        bool offersOverlay;
    };
    const Case cases[] = {
        {"600000", 0x1101, aShare, true},
        {"00700", 0x2101, sections({{570, 630}, {630, 720}, {780, 840}, {840, 960}}), false},
        {"m2505", 0x4101, sections({{540, 615}, {630, 690}, {810, 900}}), false},
        {"1A0001", 0x1100, aShare, false},
    };
    // Pixels of a colour in a part of the trend chart as it draws now.
    auto pixelsOf = [](ZkTrendView& chart, const pf::Rect& part, const pf::Color& color) {
        pf::Bitmap bitmap(chart.bounds().size, 1);
        pf::Graphics g(bitmap);
        chart.renderInto(g);
        int n = 0;
        for (double y = part.minY() + 0.5; y < part.maxY(); y += 1)
            for (double x = part.minX() + 0.5; x < part.maxX(); x += 1)
                if (pf::gfxtest::near(bitmap.colorAt({x, y}), color, 0.08)) ++n;
        return n;
    };
    for (const bool overlaid : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.code) + (overlaid ? " after an overlay" : " alone"));
            auto page = openCode("600519", 0x1101);
            ASSERT_TRUE(page);
            ASSERT_TRUE(pumpUntil([&] { return filled(*page); }));
            const auto& chart = page->trendView();
            if (overlaid) {
                ASSERT_NO_FATAL_FAILURE(chooseOverlay(*page));
                ASSERT_TRUE(chart->overlayPack());
                ASSERT_TRUE(pumpUntil([&] { return chart->overlayPack()->pointCount() > 0; }));
                // The pop-up left open while another security is opened.
                page->menuClicked(4100, 0);
            } else {
                page->setOverlayWithBasicInfo(nullptr);
            }
            ASSERT_EQ(openCode(c.code, c.type), page);
            ASSERT_TRUE(pumpUntil([&] { return filled(*page); }));
            const auto& pack = *chart->dataPack();
            EXPECT_EQ(pack.dataTimes(), c.day);
            const bool kept = overlaid && c.offersOverlay;
            // Its choices stay only where they can be taken.
            EXPECT_EQ(page->settingView() && page->settingView()->superview(), kept);
            const auto ids = menuIds(*page);
            EXPECT_EQ(std::count(ids.begin(), ids.end(), 4100u), c.offersOverlay ? 1 : 0);
            const pf::Color overlayColour = pack.colorForKey("KeyForClrOverlayCurve");
            const pf::Rect priceArea{58, 21, chart->bounds().width() - 59, 392};
            if (kept) {
                ASSERT_TRUE(chart->overlayPack());
                EXPECT_EQ(chart->overlayPack()->stockInfo()->code(), "1A0001");
                EXPECT_TRUE(pack.commonAxisInUse());
                EXPECT_EQ(pack.canvasTimes(),
                          ZkTrendView::unionOfSections(c.day, chart->overlayPack()->dataTimes()));
                EXPECT_EQ(page->getAutoPushDataWithPushType(101).size(), 2u);
                ASSERT_TRUE(pumpUntil([&] { return chart->overlayPack()->pointCount() > 0; }));
                EXPECT_GT(pixelsOf(*chart, priceArea, overlayColour), 20);
            } else {
                EXPECT_FALSE(chart->overlayPack());
                EXPECT_FALSE(pack.useCanvasToDraw());
                EXPECT_EQ(page->getAutoPushDataWithPushType(101).size(), 1u);
                EXPECT_EQ(pixelsOf(*chart, priceArea, overlayColour), 0);
            }
            if (!c.offersOverlay) {
                // A choice still made on the pop-up does not bring the overlay back.
                page->setOverlayWithBasicInfo(
                    ZkStockBasicInfo::initWithName_code_andType("上证指数", "1A0001", 0x1100));
                EXPECT_FALSE(chart->overlayPack());
            }
            // Below the price area, the time labels and the volume pane carry no lead bar.
            const pf::Rect below{58, 413, chart->bounds().width() - 59, 170};
            EXPECT_EQ(pixelsOf(*chart, below, pack.colorForKey("KeyForClrPriceRise")), 0);
            EXPECT_EQ(pixelsOf(*chart, below, pack.colorForKey("KeyForClrPriceFall")), 0);
        }
    }
}

TEST_F(ZkQuotePageTest, AnUnmergeablePushReloadsTheTrendAtMostOnceIn30Seconds) {
    auto page = openCode("600000", 0x1101);
    ASSERT_TRUE(pumpUntil([&] { return filled(*page); }));
    int trendRequests = 0;
    server->registry().on(109, 769, [&](const sim::Request&) {
        ++trendRequests;
        return sim::Answer::none();
    });
    // A minute far ahead of the trend cannot be merged.
    auto record = std::make_shared<ZkRealtimeData>();
    record->setCodeInfo(ZkCodeInfo::initWithCode_AndType("600000", 0x1101));
    auto data = std::make_shared<ZkStockRealtimeData>();
    data->setNewPrice(8200);
    data->setTotal(1);
    record->setData(data);
    auto other = std::make_shared<ZkStockOtherData>();
    other->setTime(400);
    record->setOtherData(other);
    const ZkAutoPushRecords push{record};
    page->onAutoPushDataArrived(push);
    clock->advance(31);
    page->onAutoPushDataArrived(push);
    page->onAutoPushDataArrived(push);
    settle();
    EXPECT_EQ(trendRequests, 1);
    clock->advance(31);
    page->onAutoPushDataArrived(push);
    settle();
    EXPECT_EQ(trendRequests, 2);
}

}  // namespace
