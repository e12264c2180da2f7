// The capital-flow ranking against the simulator: the server's DDX ranking of the chosen market
// and column, sixteen rows a page across both ends, the user's own stocks for market 0, the
// refresh timer only while the page is shown, and the row records read from the answer's fields.
#include "markets/ZkRankingDDEPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "config/ZkConfigration.h"
#include "config/ZkStockTableConfig.h"
#include "config/ZkSysConfig.h"
#include "quote/ZkAnsCustomSort.h"
#include "quote/ZkStockStaticInfo.h"
#include "quotelist/QuoteListPageFixture.h"
#include "quotelist/ZkStockTableDataModel.h"
#include "sim/fixture/Market.h"

namespace {

constexpr int16_t kShanghaiA = 0x1101;

class ZkRankingDDEPageTest : public zktest::QuoteListPageFixture {
protected:
    void SetUp() override {
        ZkSysConfig::resetForTesting();
        QuoteListPageFixture::SetUp();
        if (HasFatalFailure()) return;
        configure("refresh_time", "3");
        configure("dde_market_type", " 上证A股-1101 , 深证A股-1201,自选股-0,坏的,-5,空-");
    }
    void TearDown() override {
        QuoteListPageFixture::TearDown();
        ZkSysConfig::resetForTesting();
    }
    static void configure(const char* key, const std::string& value) {
        ZkConfigration::writeRtMemoryWithKey_WithValue(key, pf::Value(value));
    }
    // The securities a ranking of a type holds by one day's DDX as the fixture values it (field
    // 102), in the order the server ranks them, rows [begin, begin + count).
    std::vector<std::string> byDdx1(int16_t type, bool descending, size_t begin, size_t count) {
        std::vector<std::pair<double, std::string>> valued;
        for (const auto& row : server->market().ranking(type, sim::column::kCode, false)) {
            const sim::Security& s = row.security;
            const auto flow = server->market().capitalFlow(s.codeType, s.code);
            valued.emplace_back(static_cast<float>(flow.ddx1), s.code);
        }
        std::stable_sort(valued.begin(), valued.end(), [&](const auto& a, const auto& b) {
            return descending ? a.first > b.first : a.first < b.first;
        });
        std::vector<std::string> out;
        for (size_t i = begin; i < valued.size() && i < begin + count; ++i)
            out.push_back(valued[i].second);
        return out;
    }
    bool rowsAre(const ZkRankingDDEPage& page, const std::vector<std::string>& codes) {
        return pumpUntil([&] { return codesOf(page) == codes; });
    }
};

TEST_F(ZkRankingDDEPageTest, TheMarketsAndColumnsAreReadAsConfiguredAndTheFirstPairIsTheChoice) {
    const auto markets = ZkRankingDDEPage::_generalDdeMarketName();
    ASSERT_EQ(markets.size(), 3u);
    EXPECT_EQ(markets[0]->caption(), "上证A股");
    EXPECT_EQ(markets[0]->value(), "1101");
    EXPECT_EQ(markets[2]->value(), "0");
    const auto columns = ZkRankingDDEPage::_generalSortCode();
    ASSERT_EQ(columns.size(), 4u);
    struct Case {
        const char* caption;
        const char* order;
        const char* value;
    };
    const Case cases[] = {{"当日DDX", "1", "当日DDX-11000"},
                          {"3日DDX", "0", "3日DDX-11001"},
                          {"10日DDX", "1", "10日DDX-11002"},
                          {"主力净流入", "0", "主力净流入-11003"}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(columns[i]->caption(), cases[i].caption);
        EXPECT_EQ(columns[i]->miniCaption(), cases[i].order);
        EXPECT_EQ(columns[i]->value(), cases[i].value);
    }
    EXPECT_EQ(ZkRankingDDEPage::hexStringToDecimal("1101"), 0x1101);
    EXPECT_EQ(ZkRankingDDEPage::hexStringToDecimal(" 0x120d "), 0x120D);
    EXPECT_EQ(ZkRankingDDEPage::hexStringToDecimal("zz"), 0);

    auto page = showPage<ZkRankingDDEPage>("dderankingpage");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->captionString(), "上证A股-当日DDX");
    EXPECT_EQ(page->marketType(), kShanghaiA);
    EXPECT_EQ(page->sortType(), 11000);
    EXPECT_EQ(page->orderType(), 1);
    auto saved = ZkConfigration::sharedManager()->stockTableConfig()->ddeItemArray();
    ASSERT_TRUE(saved && saved->size() == 2);
    EXPECT_EQ((*saved)[1]->value(), "当日DDX-11000");
}

TEST_F(ZkRankingDDEPageTest, PagesSixteenRowsOfTheServersDdxRankingAcrossBothEnds) {
    const size_t all = server->market().ranking(kShanghaiA, sim::column::kCode, false).size();
    ASSERT_GT(all, 16u);
    ASSERT_LT(all, 33u);
    auto page = showPage<ZkRankingDDEPage>("dderankingpage");
    ASSERT_TRUE(page);
    auto table = page->stockTableView();
    ASSERT_TRUE(rowsAre(*page, byDdx1(kShanghaiA, true, 0, 16)));
    EXPECT_EQ(page->currentCount(), 17);
    EXPECT_FALSE(table->pageUpEnable());
    EXPECT_TRUE(table->pageDownEnable());
    // The figures of a row are the answer's own fields.
    const auto& first = page->tableDataSource()[0];
    auto s = server->market().find(kShanghaiA, first->codeInfo()->getCode());
    EXPECT_EQ(first->newPrice(), s->quote.latest);
    EXPECT_EQ(first->staticData()->previousPrice(), s->quote.preClose);
    EXPECT_EQ(first->stockName(), s->name);
    // The first row opens by itself.
    ASSERT_TRUE(pumpUntil([&] { return shownStocks().size() == 1; }));
    EXPECT_EQ(shownStocks()[0]->code(), first->codeInfo()->getCode());
    // Between the timer's turns the prices of the rows shown follow their pushes.
    ASSERT_TRUE(followsItsRows(*page));
    expectAPushMovesItsRows(*page);

    page->didPageDownInTableView(*table);
    EXPECT_EQ(page->requestBegin(), 16);
    ASSERT_TRUE(rowsAre(*page, byDdx1(kShanghaiA, true, 16, 16)));
    EXPECT_EQ(page->tableDataSource().size(), all - 16);
    EXPECT_TRUE(followsItsRows(*page));
    EXPECT_TRUE(table->pageUpEnable());
    EXPECT_FALSE(table->pageDownEnable());

    page->didPageUpInTableView(*table);
    EXPECT_EQ(page->requestBegin(), 0);
    ASSERT_TRUE(rowsAre(*page, byDdx1(kShanghaiA, true, 0, 16)));
    EXPECT_FALSE(table->pageUpEnable());

    // The caption's arrow: ascending sends order 0.
    auto caption = table->headerView()->leftHeaderView()->titleView();
    driver->tap(caption);
    EXPECT_EQ(caption->sortState(), 1);
    EXPECT_EQ(page->orderType(), 0);
    ASSERT_TRUE(rowsAre(*page, byDdx1(kShanghaiA, false, 0, 16)));
}

// Titles that mix Chinese with Latin letters measure a fraction of a point over a whole number;
// each still shows whole, not cut to "当日D…".
TEST_F(ZkRankingDDEPageTest, EveryColumnTitleShowsItsTextWhole) {
    auto page = showPage<ZkRankingDDEPage>("dderankingpage");
    ASSERT_TRUE(page);
    window->layoutIfNeeded();
    const auto& titles = page->tableHeadDataSource();
    ASSERT_EQ(titles.size(), 8u);
    size_t shown = 0;
    for (const auto& title : titles) {
        const auto& caption = title->captionLabel();
        SCOPED_TRACE(caption->text());
        if (!title->window()) continue;
        ++shown;
        const double text = pf::textmetrics::sizeWithFont(caption->text(), caption->font()).width;
        EXPECT_GE(caption->frame().width(), text);
        EXPECT_LE(caption->frame().maxX(), title->frame().width());
    }
    EXPECT_GE(shown, 5u);  // the right header's five at least
}

TEST_F(ZkRankingDDEPageTest, APickerChoiceSortsByItsColumnAndMarketZeroRanksTheUsersOwnStocks) {
    ZkSysConfig::setMyStock({ZkCodeInfo::initWithCode_AndType("600519", kShanghaiA),
                             ZkCodeInfo::initWithCode_AndType("000001", 0x1201),
                             ZkCodeInfo::initWithCode_AndType("600000", kShanghaiA)});
    auto page = showPage<ZkRankingDDEPage>("dderankingpage");
    ASSERT_TRUE(page);
    ASSERT_TRUE(rowsAre(*page, byDdx1(kShanghaiA, true, 0, 16)));
    auto picker = page->dataPicker();
    ASSERT_EQ(picker->choiceGroupArray().size(), 2u);
    const auto& markets = picker->choiceGroupArray()[0]->itemArray();
    const auto& columns = picker->choiceGroupArray()[1]->itemArray();
    // Fewer items than columns change nothing.
    page->dataPicker_didSelectWithItems(*picker, {markets[2]});
    EXPECT_EQ(page->marketType(), kShanghaiA);

    page->dataPicker_didSelectWithItems(*picker, {markets[2], columns[1]});
    EXPECT_EQ(page->captionString(), "自选股-3日DDX");
    EXPECT_EQ(page->marketType(), 0);
    EXPECT_EQ(page->sortType(), 11001);
    EXPECT_EQ(page->orderType(), 0);
    ASSERT_TRUE(pumpUntil([&] { return page->tableDataSource().size() == 3; }));
    // Ascending three-day DDX over the listed stocks only.
    std::vector<float> values;
    for (const auto& row : page->tableDataSource()) values.push_back(row->staticData()->ddx3());
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end())) << values[0] << " " << values[2];
    auto codes = codesOf(*page);
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<std::string>{"000001", "600000", "600519"}));
    // A new choice opens its first row again.
    ASSERT_TRUE(pumpUntil([&] { return shownStocks().size() == 2; }));

    // The main-force net inflow, ascending, over a market: the rows follow the fixture's figure.
    page->dataPicker_didSelectWithItems(*picker, {markets[0], columns[3]});
    EXPECT_EQ(page->sortType(), 11003);
    EXPECT_EQ(page->orderType(), 0);
    ASSERT_TRUE(pumpUntil([&] {
        return page->tableDataSource().size() == 16 &&
               page->tableDataSource()[0]->codeInfo()->getCodeType() == kShanghaiA;
    }));
    std::vector<float> inflows;
    for (const auto& row : page->tableDataSource())
        inflows.push_back(row->staticData()->maincapital());
    EXPECT_TRUE(std::is_sorted(inflows.begin(), inflows.end()));
    for (const auto& row : page->tableDataSource()) {
        auto s = server->market().find(kShanghaiA, row->codeInfo()->getCode());
        const auto flow = server->market().capitalFlow(s->codeType, s->code);
        EXPECT_FLOAT_EQ(row->staticData()->maincapital(), static_cast<float>(flow.mainNet()));
    }
}

TEST_F(ZkRankingDDEPageTest, RefreshesOnItsTimerOnlyWhileShown) {
    auto page = showPage<ZkRankingDDEPage>("dderankingpage");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->timeInterval(), 3);
    ASSERT_TRUE(rowsAre(*page, byDdx1(kShanghaiA, true, 0, 16)));
    const int32_t first = page->generalSortNetID();
    driver->advance(2.8);
    EXPECT_EQ(page->generalSortNetID(), first);
    driver->advance(0.4);
    const int32_t second = page->generalSortNetID();
    EXPECT_NE(second, first);
    // A refresh takes the market as it is now.
    server->pushNow();
    driver->advance(3);
    ASSERT_TRUE(rowsAre(*page, byDdx1(kShanghaiA, true, 0, 16)));
    hideForAndShowAgain(page, 10);
}

TEST_F(ZkRankingDDEPageTest, WithoutConfiguredMarketsNothingIsChosenAndNoChoiceIsTaken) {
    configure("dde_market_type", " , -1101, 上证A股- ");
    auto page = showPage<ZkRankingDDEPage>("dderankingpage");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->captionString(), "");
    EXPECT_FALSE(ZkConfigration::sharedManager()->stockTableConfig()->ddeItemArray());
    auto picker = page->dataPicker();
    const auto& columns = picker->choiceGroupArray()[1]->itemArray();
    // The market column is empty, so a choice never has an item for each column.
    page->dataPicker_didSelectWithItems(*picker, {columns[0]});
    EXPECT_EQ(page->sortType(), 0);
    settle();
    EXPECT_EQ(page->tableDataSource().size(), 0u);
}

// Rows keep lot, volume and amount as sent, as a pushed record brings them (an index's in hands
// and hundreds too): the texts convert.
TEST_F(ZkRankingDDEPageTest, RowRecordsKeepFiguresAsSentAndTakeFuturesFromLevelOne) {
    struct Case {
        int16_t type;
        int32_t hand;
        int32_t total;
        float amount;
        int32_t previous;
        float weibi;
    };
    // Bids 100 + 10 * 4 levels, asks 50 + 10 * 4 levels; level one alone: 100 against 50.
    const Case cases[] = {
        {0x1100, 1, 1200, 5000.0f, 2000, 100.0f * 50 / 150},  // an index
        {0x2100, 1, 1200, 5000.0f, 2000, 100.0f * 50 / 150},  // kind 0 in Hong Kong
        {0x1101, 1, 1200, 5000.0f, 2000, 100.0f * 50 / 230},  // a share: five levels
        {0x4101, 1, 1200, 5000.0f, 1900, 100.0f * 50 / 150},  // futures
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ZkFieldBean bean;
        bean.setCodeInfo(ZkCodeInfo::initWithCode_AndType("X1", c.type));
        bean.setValueForField(1, std::string("名"));
        bean.setValueForField(72, int32_t{1});
        bean.setValueForField(50, int32_t{1200});
        bean.setValueForField(51, 5000.0f);
        bean.setValueForField(2, int32_t{2000});
        bean.setValueForField(77, int32_t{1900});
        bean.setValueForField(53, int32_t{100});
        bean.setValueForField(63, int32_t{50});
        for (int32_t level = 1; level < 5; ++level) {
            bean.setValueForField(53 + 2 * level, int32_t{10});
            bean.setValueForField(63 + 2 * level, int32_t{10});
        }
        auto row = ZkRankingDDEPage::rowOfBean(bean);
        EXPECT_EQ(row->stockName(), "名");
        EXPECT_EQ(row->staticData()->hand(), c.hand);
        EXPECT_EQ(row->dataModel().total(), c.total);
        EXPECT_FLOAT_EQ(row->dataModel().totalAmount(), c.amount);
        EXPECT_EQ(row->staticData()->previousPrice(), c.previous);
        EXPECT_NEAR(row->dataModel().weibi(), c.weibi, 1e-3);
    }
    // Nothing on either side of the book: a ratio of 0, not a division by zero.
    ZkFieldBean empty;
    empty.setCodeInfo(ZkCodeInfo::initWithCode_AndType("600000", kShanghaiA));
    auto row = ZkRankingDDEPage::rowOfBean(empty);
    EXPECT_EQ(row->dataModel().weibi(), 0.0f);
    EXPECT_EQ(row->newPrice(), 0);
}

}  // namespace
