// A market page the way the frame runs it, against the simulator on loopback on the manual clock,
// with the market metadata of the stock, Hong Kong and futures markets loaded as the splash
// loads it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/ZkConfigration.h"
#include "config/ZkStockTableConfig.h"
#include "markets/ZkFutureListPage.h"
#include "quote/ZkFuturesMarketModels.h"
#include "quote/ZkQuoteSimpleInitPacket.h"
#include "quotelist/QuoteListPageFixture.h"
#include "quotelist/ZkStockTableDataModel.h"
#include "sim/fixture/Market.h"

namespace zktest {

class MarketPageFixture : public QuoteListPageFixture {
protected:
    void SetUp() override {
        QuoteListPageFixture::SetUp();
        if (HasFatalFailure()) return;
        ZkFuturesMarketModels::resetForTesting();
        ZkFutureListPage::resetFutureMarketArrayForTesting();
        configure("refresh_time", "3");
        configure("hk_sort", "10057-涨幅-0,10057-跌幅-1,10049-价格-0");
        resolveMarkets({0x1000, 0x2000, 0x4000});
    }
    void TearDown() override {
        ZkFuturesMarketModels::resetForTesting();
        ZkFutureListPage::resetFutureMarketArrayForTesting();
        QuoteListPageFixture::TearDown();
    }
    static void configure(const char* key, const std::string& value) {
        ZkConfigration::writeRtMemoryWithKey_WithValue(key, pf::Value(value));
    }
    static std::shared_ptr<ZkStockTableConfig> tableConfig() {
        return ZkConfigration::sharedManager()->stockTableConfig();
    }
    template <class Rows>
    static std::vector<std::string> codesOf(const Rows& rows) {
        std::vector<std::string> codes;
        for (const auto& row : rows) codes.push_back(row->codeInfo()->getCode());
        return codes;
    }
    // The codes of a page of the simulator's ranking of a market.
    std::vector<std::string> ranked(int16_t market, int32_t column, bool descending, int32_t begin,
                                    int32_t count) {
        std::vector<std::string> codes;
        for (const auto& row : server->market().ranking(market, column, descending, begin, count))
            codes.push_back(row.security.code);
        return codes;
    }
    // Whether the page comes to show these rows, in order.
    template <class Page>
    bool rowsAre(const Page& page, const std::vector<std::string>& codes) {
        return pumpUntil([&] { return codesOf(page.tableDataSource()) == codes; });
    }
    // Pages of a custom-sort list whose first page `first` is also its last: down past the end
    // (an empty page, page up on) and back by page number, a page reached upwards starting at the
    // same row as downwards.
    template <class Page>
    void pagesDownToTheEndAndBack(Page& page, const std::vector<std::string>& first) {
        auto table = page.stockTableView();
        page.didPageDownInTableView(*table);
        EXPECT_EQ(page.sortDataRequest()->requestBegin(), 16);
        ASSERT_TRUE(rowsAre(page, {}));
        EXPECT_TRUE(table->pageUpEnable());
        page.didPageDownInTableView(*table);
        EXPECT_EQ(page.sortDataRequest()->requestBegin(), 32);
        page.didPageUpInTableView(*table);
        EXPECT_EQ(page.sortDataRequest()->requestBegin(), 16);
        ASSERT_TRUE(rowsAre(page, {}));
        page.didPageUpInTableView(*table);
        EXPECT_EQ(page.sortDataRequest()->requestBegin(), 0);
        ASSERT_TRUE(rowsAre(page, first));
        EXPECT_FALSE(table->pageUpEnable());
    }
    // Hides the presented page and shows it again, as the frame does on a page switch.
    template <class Page>
    void hideAndShow(const std::shared_ptr<Page>& page) {
        root->addPageToTop(nullptr);
        root->addPageToTop(page);
        window->layoutIfNeeded();
    }
};

}  // namespace zktest
