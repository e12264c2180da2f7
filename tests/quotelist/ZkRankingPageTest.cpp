// The ranking against the simulator: pages of sixteen rows forward and back across the end of
// the list, the order reversed from the caption, the timer's refresh only while shown, a tapped
// row opened once by message 2015, and answers to older requests ignored.
#include "quotelist/ZkRankingPage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "QuoteListPageFixture.h"
#include "config/ZkConfigration.h"
#include "config/ZkStockTableConfig.h"
#include "frame/ZkMenuBar.h"
#include "frame/ZkTabBar.h"
#include "quote/ZkQuoteSimpleInitPacket.h"
#include "quotelist/ZkMarketIndexPage.h"
#include "quotelist/ZkStockTableDataModel.h"
#include "sim/fixture/Market.h"

namespace {

constexpr int16_t kShanghaiA = 0x1101;

class ZkRankingPageTest : public zktest::QuoteListPageFixture {
protected:
    void SetUp() override {
        QuoteListPageFixture::SetUp();
        if (HasFatalFailure()) return;
        configure("refresh_time", "3");
        configure("general_sort", "10057-涨幅-0,10057-跌幅-1,10049-价格-0");
        // The market metadata the picker lists.
        resolveMarkets({0x1000});
    }
    static void configure(const char* key, const std::string& value) {
        ZkConfigration::writeRtMemoryWithKey_WithValue(key, pf::Value(value));
    }
    std::shared_ptr<ZkRankingPage> showShanghaiA() {
        return showPage<ZkRankingPage>("rankingpage",
                                       pf::Value::Dictionary{{"sortmartkettype", "61"}});
    }
    std::vector<std::string> expected(bool descending, int32_t begin, int32_t count) {
        std::vector<std::string> codes;
        for (const auto& row : server->market().ranking(kShanghaiA, sim::column::kRiseRatio,
                                                        descending, begin, count))
            codes.push_back(row.security.code);
        return codes;
    }
    // Waits for the rows of a ranking starting at `begin`.
    bool rowsAre(const ZkRankingPage& page, const std::vector<std::string>& codes) {
        return pumpUntil([&] { return codesOf(page) == codes; });
    }
};

TEST_F(ZkRankingPageTest, RefreshTimeAndTheRankingListAreReadFromTheConfiguration) {
    struct Case {
        std::optional<pf::Value> value;
        double seconds;
    };
    const Case cases[] = {{pf::Value("0"), 10},
                          {pf::Value("-5"), 10},
                          {std::nullopt, 10},
                          {pf::Value("2.5"), 2.5},
                          {pf::Value(7), 7}};
    for (const Case& c : cases) EXPECT_EQ(ZkRankingPage::timeIntervalOfValue(c.value), c.seconds);

    configure("general_sort", " 10057 - 涨幅 - 0 ,10049-价格, ,10051-成交额-,10171-成交量-1-x");
    auto items = ZkRankingPage::_generalSortCode();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->caption(), "涨幅");
    EXPECT_EQ(items[0]->miniCaption(), "0");
    EXPECT_EQ(items[0]->value(), "涨幅-10057");
    EXPECT_EQ(items[1]->value(), "成交量-10171");
}

TEST_F(ZkRankingPageTest, TheShortcutParameterChoosesTheMarketWithTheRiseRanking) {
    struct Case {
        const char* parameter;
        const char* caption;
        int16_t type;
    };
    for (const Case& c :
         {Case{"61", "上证A股", 4353}, Case{"31", "创业板", 4621}, Case{"99", "上证指数", 4352}}) {
        SCOPED_TRACE(c.parameter);
        ZkRankingPage::_convertMarketType(c.parameter);
        auto items = ZkConfigration::sharedManager()->stockTableConfig()->rankItems();
        ASSERT_TRUE(items && items->size() == 2);
        EXPECT_EQ((*items)[0]->caption(), c.caption);
        EXPECT_EQ((*items)[0]->value(), std::to_string(c.type));
        EXPECT_EQ((*items)[1]->value(), "涨幅-10057");
    }
}

TEST_F(ZkRankingPageTest, PagesForwardAndBackAcrossTheEndOfTheListShowingEveryRow) {
    // What the ranking holds: the Shanghai A shares that trade.
    const size_t all = server->market().ranking(kShanghaiA, sim::column::kCode, false).size();
    ASSERT_GT(all, 16u);
    ASSERT_LT(all, 33u);
    auto page = showShanghaiA();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->marketType(), kShanghaiA);
    EXPECT_EQ(page->sortType(), sim::column::kRiseRatio);
    EXPECT_EQ(page->captionString(), "上证A股-涨幅");
    auto table = page->stockTableView();

    // Sixteen rows a page; the seventeenth row asked for only says that more follow.
    ASSERT_TRUE(rowsAre(*page, expected(true, 0, 16)));
    EXPECT_EQ(page->currentCount(), 17);
    // Between the timer's turns the rows shown follow their pushes.
    EXPECT_TRUE(followsItsRows(*page));
    EXPECT_FALSE(table->pageUpEnable());
    EXPECT_TRUE(table->pageDownEnable());

    page->didPageDownInTableView(*table);
    EXPECT_EQ(page->requestBegin(), 16);
    // The last page holds every remaining row, and nothing lies beyond it.
    ASSERT_TRUE(rowsAre(*page, expected(true, 16, 16)));
    EXPECT_EQ(page->tableDataSource().size(), all - 16);
    EXPECT_TRUE(table->pageUpEnable());
    EXPECT_FALSE(table->pageDownEnable());

    // Back up lands on the very rows of the first page.
    page->didPageUpInTableView(*table);
    EXPECT_EQ(page->requestBegin(), 0);
    ASSERT_TRUE(rowsAre(*page, expected(true, 0, 16)));
    page->didPageUpInTableView(*table);
    EXPECT_EQ(page->requestBegin(), 0);
    EXPECT_EQ(page->pageNum(), 0);
}

// The same paging as a user does it: pulling the table past its bottom and then its top edge.
TEST_F(ZkRankingPageTest, PullingTheTablePastItsEndsPagesTheRanking) {
    auto page = showShanghaiA();
    ASSERT_TRUE(page);
    ASSERT_TRUE(rowsAre(*page, expected(true, 0, 16)));
    auto table = page->stockTableView();
    const pf::Rect frame = table->convertRect_toView(table->bounds(), nullptr);
    const double x = frame.x() + 40;
    auto pull = [&](bool up) {
        const auto& scroller = table->containerView();
        scroller->setContentOffset(up ? pf::Point{0, 0} : scroller->maximumContentOffset());
        const double y = up ? frame.y() + 60 : frame.maxY() - 60;
        driver->drag({x, y}, {x, up ? y + 260 : y - 260}, 20);
        driver->advance(1);
    };

    // A new page shows from its first row, wherever the pull left the old one; the last page
    // here is shorter than the table.
    const auto& scroller = table->containerView();
    pull(false);
    ASSERT_TRUE(rowsAre(*page, expected(true, 16, 16)));
    EXPECT_EQ(page->requestBegin(), 16);
    EXPECT_EQ(scroller->contentOffset().y, 0);
    pull(true);
    ASSERT_TRUE(rowsAre(*page, expected(true, 0, 16)));
    EXPECT_EQ(page->requestBegin(), 0);
    EXPECT_EQ(scroller->contentOffset().y, 0);

    // A refresh of the same page leaves the rows where the user scrolled them.
    scroller->setContentOffset({0, 120});
    const int32_t before = page->generalSortNetID();
    driver->advance(3.1);
    ASSERT_NE(page->generalSortNetID(), before);
    settle();
    EXPECT_EQ(scroller->contentOffset().y, 120);
}

// A drag scrolls the list and chooses nothing: the highlight stays on the row the quote page
// shows, on either part of the table; a tap still chooses its row.
TEST_F(ZkRankingPageTest, ADragSelectsAndOpensNothingATapStillDoes) {
    auto page = showShanghaiA();
    ASSERT_TRUE(page);
    const auto codes = expected(true, 0, 16);
    ASSERT_TRUE(rowsAre(*page, codes));
    ASSERT_TRUE(pumpUntil([&] { return shownStocks().size() == 1; }));
    auto table = page->stockTableView();
    const auto& highlight = table->tableSelectedImageView();
    ASSERT_FALSE(highlight->isHidden());
    ASSERT_EQ(highlight->frame().y(), 0);

    struct Case {
        const char* part;
        std::shared_ptr<pf::View> rows;
        pf::Point by;
    };
    const Case cases[] = {{"left, down the rows", table->leftTableView(), {0, -200}},
                          {"right, across the columns", table->rightTableView(), {-200, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        const pf::Point from = c.rows->convertPoint_toView({60, 5 * 60 + 30}, nullptr);
        const pf::Point startOffset = table->containerView()->contentOffset();
        driver->drag(from, {from.x + c.by.x, from.y + c.by.y}, 20);
        driver->advance(1);
        settle();
        EXPECT_FALSE(highlight->isHidden());
        EXPECT_EQ(highlight->frame().y(), 0);
        EXPECT_EQ(shownStocks().size(), 1u);
        table->containerView()->setContentOffset(startOffset);
    }

    driver->tap(driver->theByText(page->tableDataSource()[3]->stockName().value_or("")));
    ASSERT_TRUE(pumpUntil([&] { return shownStocks().size() == 2; }));
    EXPECT_EQ(shownStocks()[1]->code(), codes[3]);
    EXPECT_EQ(highlight->frame().y(), 3 * 60);
}

// Beside the quote page the ranking shows what the quote page shows: the rows shown follow their
// pushes, whatever page, order or market is shown, and only while the ranking is shown. The timer
// is far off here, so what moves the rows is the push.
TEST_F(ZkRankingPageTest, TheRowsShownFollowTheirPushesOnEveryPageOrderAndMarket) {
    configure("refresh_time", "600");
    auto page = showShanghaiA();
    ASSERT_TRUE(page);
    auto table = page->stockTableView();
    ASSERT_TRUE(rowsAre(*page, expected(true, 0, 16)));
    ASSERT_TRUE(followsItsRows(*page));
    expectAPushMovesItsRows(*page);

    page->didPageDownInTableView(*table);
    ASSERT_TRUE(rowsAre(*page, expected(true, 16, 16)));
    EXPECT_TRUE(followsItsRows(*page));
    expectAPushMovesItsRows(*page);

    driver->tap(table->headerView()->leftHeaderView()->titleView());
    EXPECT_EQ(page->orderType(), 1);
    ASSERT_TRUE(rowsAre(*page, expected(false, page->requestBegin(), 16)));
    EXPECT_TRUE(followsItsRows(*page));

    auto picker = page->dataPicker();
    auto all = picker->choiceGroupArray()[0]->itemArray()[0];
    ASSERT_EQ(all->caption(), "沪深A股");
    page->dataPicker_didSelectWithItems(*picker,
                                        {all, picker->choiceGroupArray()[1]->itemArray()[0]});
    ASSERT_TRUE(pumpUntil([&] {
        const auto rows = server->market().ranking(0x1301, sim::column::kRiseRatio, true, 0, 16);
        std::vector<std::string> codes;
        for (const auto& row : rows) codes.push_back(row.security.code);
        return codesOf(*page) == codes;
    }));
    EXPECT_TRUE(followsItsRows(*page));
    expectAPushMovesItsRows(*page);

    // Gone from the screen it follows nothing; back, its rows again.
    root->addPageToTop(nullptr);
    EXPECT_TRUE(pumpUntil([&] { return server->pushSubscriptions().empty(); }));
    root->addPageToTop(page);
    EXPECT_TRUE(followsItsRows(*page));
}

// A ranking is an order: after each push round the rows shown stand in the ranking's order,
// those a push moved past their neighbours asked for anew, and the rest of the time no more is
// asked than the pushes. The timer is far off, so only a push can reorder the rows.
TEST_F(ZkRankingPageTest, AfterEachPushRoundTheRowsShownStandInTheRankingsOrder) {
    configure("refresh_time", "600");
    auto page = showShanghaiA();
    ASSERT_TRUE(page);
    ASSERT_TRUE(rowsAre(*page, expected(true, 0, 16)));
    ASSERT_TRUE(followsItsRows(*page));
    expectPushRoundsKeepTheOrder(*page, [&] { return expected(true, 0, 0); });
}

// What the rows' texts say as figures, and when figures stand in one order.
TEST(ZkQuoteListOrder, FiguresOfTextsAndTheirOrder) {
    const std::pair<const char*, std::optional<double>> texts[] = {
        {"+1.25%", 1.25},   {"-0.30%", -0.3},     {"3.2万", 32000},   {"1.05亿", 1.05e8},
        {" 12.34 ", 12.34}, {"--", std::nullopt}, {"", std::nullopt}, {"1.2.3", std::nullopt},
    };
    for (const auto& [text, figure] : texts)
        EXPECT_EQ(ZkQuoteListPage::figureOfText(text), figure) << text;
    using F = std::vector<std::optional<double>>;
    EXPECT_TRUE(ZkQuoteListPage::figuresInOrder(F{3, 2, std::nullopt, 2, 1}, true));
    EXPECT_FALSE(ZkQuoteListPage::figuresInOrder(F{3, 2, 2.5, 1}, true));
    EXPECT_FALSE(ZkQuoteListPage::figuresInOrder(F{1, 2, 3}, true)) << "the answered order holds";
    EXPECT_TRUE(ZkQuoteListPage::figuresInOrder(F{1, 2, 3}, false));
    EXPECT_TRUE(ZkQuoteListPage::figuresInOrder(F{1, 2, 3}, std::nullopt));
    EXPECT_FALSE(ZkQuoteListPage::figuresInOrder(F{1, 3, 2}, std::nullopt));
}

TEST_F(ZkRankingPageTest, TappingTheCaptionReversesTheOrderAndTheArrowFollowsIt) {
    auto page = showShanghaiA();
    ASSERT_TRUE(page);
    ASSERT_TRUE(rowsAre(*page, expected(true, 0, 16)));
    auto caption = page->stockTableView()->headerView()->leftHeaderView()->titleView();
    driver->tap(caption);
    EXPECT_EQ(caption->sortState(), 1);
    EXPECT_EQ(page->orderType(), 1);
    ASSERT_TRUE(rowsAre(*page, expected(false, 0, 16)));
    driver->tap(caption);
    EXPECT_EQ(caption->sortState(), 2);
    ASSERT_TRUE(rowsAre(*page, expected(true, 0, 16)));
    // Back in half screen the arrow shows the order in force.
    page->didSwitchToHelfScreen(*page->stockTableView());
    EXPECT_EQ(caption->sortState(), 2);
}

TEST_F(ZkRankingPageTest, TheCaptionShowsTheOrderInForceSoThatItsFirstTapReversesIt) {
    auto page = showShanghaiA();
    ASSERT_TRUE(page);
    ASSERT_TRUE(rowsAre(*page, expected(true, 0, 16)));
    auto table = page->stockTableView();
    auto caption = table->headerView()->leftHeaderView()->titleView();
    auto picker = page->dataPicker();
    std::shared_ptr<ZkChoiceItem> market;
    for (const auto& item : picker->choiceGroupArray()[0]->itemArray())
        if (item->value() == std::to_string(kShanghaiA)) market = item;
    ASSERT_TRUE(market);
    struct Case {
        size_t ranking;
        int32_t arrow;  // shown for the ranking's own order
        bool tappedDescending;
    };
    // "涨幅" lists the largest rise first, "跌幅" the largest fall.
    for (const Case& c : {Case{0, 2, false}, Case{1, 1, true}}) {
        auto ranking = picker->choiceGroupArray()[1]->itemArray()[c.ranking];
        SCOPED_TRACE(ranking->caption());
        page->dataPicker_didSelectWithItems(*picker, {market, ranking});
        ASSERT_TRUE(rowsAre(*page, expected(!c.tappedDescending, 0, 16)));
        EXPECT_EQ(caption->sortState(), c.arrow);
        // Paging keeps the arrow of the order.
        page->didPageDownInTableView(*table);
        EXPECT_EQ(caption->sortState(), c.arrow);
        page->didPageUpInTableView(*table);
        ASSERT_TRUE(rowsAre(*page, expected(!c.tappedDescending, 0, 16)));
        driver->tap(caption);
        EXPECT_EQ(caption->sortState(), 3 - c.arrow);
        ASSERT_TRUE(rowsAre(*page, expected(c.tappedDescending, 0, 16)));
    }
}

TEST_F(ZkRankingPageTest, RefreshesAfterRefreshTimeWhileShownAndNotWhileHidden) {
    auto page = showShanghaiA();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->timeInterval(), 3);
    ASSERT_TRUE(rowsAre(*page, expected(true, 0, 16)));
    const int32_t first = page->generalSortNetID();
    driver->advance(2.8);
    EXPECT_EQ(page->generalSortNetID(), first);
    driver->advance(0.4);
    const int32_t second = page->generalSortNetID();
    EXPECT_NE(second, first);
    ASSERT_TRUE(pumpUntil([&] { return page->realTimeDataNetID() != 0; }));

    // Hidden: the timer stops and no request goes out; shown again: at once.
    hideForAndShowAgain(page, 7);
}

TEST_F(ZkRankingPageTest, ATapPostsShowStockWithTheRowsSecurityOnlyForANewSecurity) {
    auto page = showShanghaiA();
    ASSERT_TRUE(page);
    const auto codes = expected(true, 0, 16);
    ASSERT_TRUE(rowsAre(*page, codes));
    // The first row opens by itself, once.
    ASSERT_TRUE(pumpUntil([&] { return shownStocks().size() == 1; }));
    EXPECT_EQ(shownStocks()[0]->code(), codes[0]);

    const auto name = page->tableDataSource()[2]->stockName().value_or("");
    driver->tap(driver->theByText(name));
    ASSERT_TRUE(pumpUntil([&] { return shownStocks().size() == 2; }));
    EXPECT_EQ(shownStocks()[1]->code(), codes[2]);
    EXPECT_EQ(shownStocks()[1]->type(), kShanghaiA);
    EXPECT_EQ(shownStocks()[1]->name(), name);
    // The security already open is not posted again.
    driver->tap(driver->theByText(name));
    settle();
    EXPECT_EQ(shownStocks().size(), 2u);
}

TEST_F(ZkRankingPageTest, AnAnswerToAnOlderRequestNeverOverwritesTheNewerRows) {
    auto page = showShanghaiA();
    ASSERT_TRUE(page);
    const auto firstPage = expected(true, 0, 16);
    ASSERT_TRUE(rowsAre(*page, firstPage));
    const int32_t oldSort = page->generalSortNetID();
    const int32_t oldRealTime = page->realTimeDataNetID();
    ASSERT_NE(oldRealTime, 0);

    // The page switched: a late answer of the older chain, empty as a time-out, comes in first.
    page->didPageDownInTableView(*page->stockTableView());
    auto late = zknettest::request(109, 513);
    late->setEventID(oldRealTime);
    EXPECT_FALSE(page->onNetResponse(late));
    EXPECT_EQ(codesOf(*page), firstPage);

    const auto lastPage = expected(true, 16, 16);
    ASSERT_TRUE(rowsAre(*page, lastPage));
    late->setEventID(oldSort);
    EXPECT_FALSE(page->onNetResponse(late));
    settle();
    EXPECT_EQ(codesOf(*page), lastPage);
}

TEST_F(ZkRankingPageTest, APickerChoiceOpensTheFirstRowOfTheNewRanking) {
    auto page = showShanghaiA();
    ASSERT_TRUE(page);
    ASSERT_TRUE(pumpUntil([&] { return shownStocks().size() == 1; }));
    auto picker = page->dataPicker();
    ASSERT_EQ(picker->choiceGroupArray().size(), 2u);
    EXPECT_EQ(picker->choiceGroupArray()[0]->itemArray()[0]->caption(), "沪深A股");

    // A choice of the wrong size changes nothing.
    page->dataPicker_didSelectWithItems(*picker, {picker->choiceGroupArray()[0]->itemArray()[0]});
    EXPECT_EQ(page->captionString(), "上证A股-涨幅");

    std::shared_ptr<ZkChoiceItem> market;
    for (const auto& item : picker->choiceGroupArray()[0]->itemArray())
        if (item->value() == std::to_string(kShanghaiA)) market = item;
    ASSERT_TRUE(market);
    auto fall = picker->choiceGroupArray()[1]->itemArray()[1];
    EXPECT_EQ(fall->caption(), "跌幅");
    page->didPageDownInTableView(*page->stockTableView());
    page->dataPicker_didSelectWithItems(*picker, {market, fall});
    EXPECT_EQ(page->requestBegin(), 0);
    EXPECT_EQ(page->orderType(), 1);
    const auto ascending = expected(false, 0, 16);
    ASSERT_TRUE(rowsAre(*page, ascending));
    ASSERT_TRUE(pumpUntil([&] { return shownStocks().size() == 2; }));
    EXPECT_EQ(shownStocks()[1]->code(), ascending[0]);
    auto remembered = ZkConfigration::sharedManager()->stockTableConfig()->rankItems();
    ASSERT_TRUE(remembered);
    EXPECT_EQ((*remembered)[1]->value(), "跌幅-10057");
}

TEST_F(ZkRankingPageTest, TheRankingMenuEntryOpensTheRankingPage) {
    EXPECT_EQ(ZkComponentFactory::sharedManager()->componentNameOfRequirement("1-9"),
              "rankingpage");
    ASSERT_TRUE(root->handleMessage(ZkMessage::create(2022)));
    auto page = std::dynamic_pointer_cast<ZkRankingPage>(root->leftPresentedPage());
    ASSERT_TRUE(page);
    // The default choice: the first market and the first ranking.
    EXPECT_EQ(page->marketType(), ZkRankingPage::kAllASharesType);
    ASSERT_TRUE(pumpUntil([&] { return page->tableDataSource().size() == 16; }));
}

}  // namespace

namespace {

// The main screen as the splash leaves it, then the market tab and its menu, as a user goes.
TEST_F(ZkRankingPageTest, TheMainScreensMarketMenuReachesTheIndexListAndTheRanking) {
    configure("page_indexs", "4352-1A0001,4608-2A01");
    ASSERT_TRUE(openMarketTab());
    ASSERT_TRUE(tapMarketMenu(257));
    auto index = std::dynamic_pointer_cast<ZkMarketIndexPage>(root->leftPresentedPage());
    ASSERT_TRUE(index);
    ASSERT_TRUE(pumpUntil([&] { return index->tableDataSource().size() == 2; }));
    ASSERT_TRUE(tapMarketMenu(258));
    auto ranking = std::dynamic_pointer_cast<ZkRankingPage>(root->leftPresentedPage());
    ASSERT_TRUE(ranking);
    ASSERT_TRUE(pumpUntil([&] { return ranking->tableDataSource().size() == 16; }));
    // ZK_RANKING_OUT=<file.png> keeps a picture of the page as the user sees it.
    if (const char* out = std::getenv("ZK_RANKING_OUT")) {
        driver->advance(1);
        driver->screenshot(out);
    }
}

}  // namespace
