// Each market page as the user sees it against the simulator, with its first page of rows. Set
// ZK_GALLERY_OUT to a folder to keep the pictures there (docs/market-*.png are made this way).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "MarketPageFixture.h"
#include "frame/ZkMenuBar.h"
#include "frame/ZkTabBar.h"
#include "markets/ZkAHContrastPage.h"
#include "markets/ZkForexQuotePage.h"
#include "markets/ZkFutureListPage.h"
#include "markets/ZkFutureMarketPage.h"
#include "markets/ZkGlobalIndexPage.h"
#include "markets/ZkHKStockPage.h"
#include "sim/fixture/World.h"

namespace {

constexpr int16_t kShanghaiFutures = 0x4201;
constexpr int16_t kHKMainBoard = 0x2101;
constexpr int32_t kRise = 10057;
constexpr int32_t kVolume = 10171;

class MarketsGalleryTest : public zktest::MarketPageFixture {
protected:
    // The name of the row the simulator ranks first, which the page lists at its top.
    std::string firstRanked(int16_t market, int32_t column) {
        const auto rows = server->market().ranking(market, column, true, 0, 1);
        return rows.empty() ? std::string() : rows[0].security.name;
    }

    // Shows the page of a market action, waits for its rows and keeps the picture.
    void shoot(int32_t marketType, const std::string& file, const std::string& text) {
        SCOPED_TRACE(file);
        if (marketType > 0) root->defaultMarketActionForType(marketType, {});
        // The lists as they show with the quote page put away.
        root->hideRightPageAnimated(false);
        window->layoutIfNeeded();
        ASSERT_TRUE(root->leftPresentedPage());
        ASSERT_TRUE(pumpUntil([&] { return !driver->findByText(text).empty(); })) << text;
        driver->advance(1);
        driver->runUntilIdle();
        if (const char* out = std::getenv("ZK_GALLERY_OUT")) {
            std::filesystem::create_directories(out);
            EXPECT_TRUE(driver->screenshot((std::filesystem::path(out) / file).string()));
        }
    }
};

TEST_F(MarketsGalleryTest, EveryMarketPageShowsItsFirstRows) {
    const auto metals = server->market().find(static_cast<int16_t>(0x4101), "m2505");
    ASSERT_TRUE(metals);
    shoot(8, "market-futures.png", metals->name);
    const auto futures = firstRanked(kShanghaiFutures, kVolume);
    ASSERT_FALSE(futures.empty());
    shoot(1002, "market-futurelist.png", futures);
    EXPECT_FALSE(driver->findByText("上期所期货-成交量降序").empty());
    tableConfig()->setHkItems(ZkStockTableConfig::Items{
        std::vector{ZkChoiceItem::initWithCaption_value("港股主板", std::to_string(kHKMainBoard)),
                    ZkChoiceItem::initWithCaption_miniCaption_value("涨幅", "0", "涨幅-10057")}});
    const auto hk = firstRanked(kHKMainBoard, kRise);
    ASSERT_FALSE(hk.empty());
    shoot(7, "market-hk.png", hk);
    EXPECT_FALSE(driver->findByText("港股主板-涨幅").empty());
    const auto pairs = server->market().ahPairs();
    ASSERT_FALSE(pairs.empty());
    root->addPageToTop(ZkAHContrastPage::init());
    shoot(-1, "market-ah.png", pairs[0]->codeNameA());
    shoot(9, "market-world.png", sim::worldIndexes(server->market().seed())[0].simpleName);
    shoot(10, "market-forex.png", "美元");
}

}  // namespace

namespace {

class ZkMarketMessagesTest : public zktest::MarketPageFixture {};

TEST_F(ZkMarketMessagesTest, MessageTwentyElevenOpensTheMarketPageOfEachType) {
    struct Case {
        int32_t type;
        const char* className;
    };
    const Case cases[] = {{7, "ZkHKStockPage"},       {8, "ZkFutureMarketPage"},
                          {9, "ZkGlobalIndexPage"},   {10, "ZkForexQuotePage"},
                          {1001, "ZkFutureListPage"}, {1004, "ZkFutureListPage"}};
    ASSERT_TRUE(root->handleMessage(ZkMessage::create(2002)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto message = ZkMessage::create(2011);
        message->params()["marketpagetype"] = pf::Value(c.type);
        ASSERT_TRUE(root->handleMessage(message));
        auto page = std::dynamic_pointer_cast<pf::View>(root->leftPresentedPage());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->className(), c.className);
    }
    // A page made by the caller goes on the left stack as it is.
    auto own = ZkAHContrastPage::init();
    auto message = ZkMessage::create(2011);
    message->params()["targetpage"] = pf::Value(std::shared_ptr<pf::Object>(own));
    ASSERT_TRUE(root->handleMessage(message));
    EXPECT_EQ(root->leftPresentedPage(), own);
}

// The main screen as the splash leaves it, then the market tab and its menu, as a user goes.
TEST_F(ZkMarketMessagesTest, TheMarketMenuReachesEveryMarketPage) {
    ASSERT_TRUE(openMarketTab());
    struct Case {
        uint32_t menu;
        const char* className;
    };
    for (const Case& c : {Case{389, "ZkHKStockPage"}, Case{384, "ZkFutureMarketPage"},
                          Case{390, "ZkGlobalIndexPage"}, Case{391, "ZkForexQuotePage"}}) {
        SCOPED_TRACE(c.className);
        ASSERT_TRUE(tapMarketMenu(c.menu));
        auto page = std::dynamic_pointer_cast<pf::View>(root->leftPresentedPage());
        ASSERT_TRUE(page);
        EXPECT_EQ(page->className(), c.className);
    }
}

}  // namespace
