/*
 * Checks the tree of futures exchanges and their markets that is built from the initialisation
 * answer. The answer is encoded, read as a packet and resolved into ZkStockInfoDataImpl; the first
 * call of ZkFuturesMarketModels::sharedManager then builds the tree and puts it in ZkConfigration,
 * where the static lookups find it. These classes hold process-wide state, so whether the answer
 * comes before that first call decides what the tree contains. IDs are type codes in decimal:
 * 0x4200 is "16896".
 */
#include "quote/ZkFuturesMarketModels.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/ZkConfigration.h"
#include "quote/ZkAnsSimpleSecuInit.h"
#include "quote/ZkQuoteSimpleInitPacket.h"
#include "quote/ZkStockInfoDataImpl.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;  // (name, id)

// Clears the shared state on both sides of each test: before, so that nothing left by others is
// seen, and after, so that nothing built here reaches them. Without this, the tree of one test
// would serve the next.
class ZkFuturesMarketModelsTest : public ::testing::Test {
protected:
    void SetUp() override { resetAll(); }
    void TearDown() override { resetAll(); }

    static void resetAll() {
        ZkFuturesMarketModels::resetForTesting();
        ZkStockInfoDataImpl::resetForTesting();
        ZkConfigration::resetForTesting();
    }
    // Only the name and type code vary; the tests here do not look at the other values.
    static std::shared_ptr<ZkSimpleSecuType> type(const char* name, int16_t stockType) {
        return ZkSimpleSecuType::make(name, stockType, 1000, {{540, 690}, {810, 900}}, 800);
    }
    // The start-up path: the initialisation answer as the server sends it, read and resolved.
    static void answer(const ZkAnsSimpleSecuInit::MarketList& markets) {
        auto body = std::make_shared<ZkByteData>(ZkAnsSimpleSecuInit::toBytes(markets, {}));
        body->seek();
        auto packet = ZkQuoteSimpleInitPacket::initWithStream(body);
        auto metadata = ZkStockInfoDataImpl::sharedManager();
        metadata->readAndInitMemData();
        // This has to happen before a test first calls ZkFuturesMarketModels::sharedManager, which
        // does not pick up a later answer.
        metadata->resolveMarkets(*packet);
    }
    // The exchanges come in another order than the one the models give, so a result that merely
    // follows the answer would fail. The stock market and the nameless type are there to be left
    // out, and Zhengzhou is absent.
    static void typicalAnswer() {
        answer({
            ZkSimpleSecuMarketData::make("上海A股", 0x1100, {type("A股", 0x1101)}),
            ZkSimpleSecuMarketData::make("中金所", 0x4500, {type("股指", 0x4501)}),
            ZkSimpleSecuMarketData::make("大连商品", 0x4100, {type("豆一", 0x4101)}),
            ZkSimpleSecuMarketData::make(
                "上海期货", 0x4200, {type("铜", 0x4201), type("", 0x4202), type("铝", 0x4203)}),
        });
    }
    // No list and an empty list both give an empty result, so tests that care about the difference
    // check the optional itself.
    static Pairs pairs(const std::optional<ZkFuturesMarketModels::MarketList>& markets) {
        Pairs out;
        for (const auto& m : markets.value_or(ZkFuturesMarketModels::MarketList{})) {
            out.emplace_back(m->marketName(), m->marketID());
        }
        return out;
    }
};

TEST_F(ZkFuturesMarketModelsTest, ExchangesAndMarketsFromTheInitialisationAnswer) {
    typicalAnswer();
    auto models = ZkFuturesMarketModels::sharedManager();
    const auto& dict = models->futuresDict()->entries;
    // The stock market 0x1100 is no futures exchange, so three of the four entries remain.
    ASSERT_EQ(dict.size(), 3u);

    struct Case {
        const char* bourseID;
        const char* name;
        Pairs markets;
    };
    // A market's ID comes from its own type code, not its position: 0x4203 stays 16899 although
    // 0x4202 before it is dropped.
    const Case cases[] = {
        {"16896", "上海期货", {{"铜", "16897"}, {"铝", "16899"}}},  // the nameless type is left out
        {"16640", "大连商品", {{"豆一", "16641"}}},
        {"17664", "中金所", {{"股指", "17665"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bourseID);
        ASSERT_TRUE(dict.count(c.bourseID));
        const auto& bourse = dict.at(c.bourseID);
        EXPECT_EQ(bourse->bourseID(), c.bourseID);
        EXPECT_EQ(bourse->bourseName(), c.name);
        EXPECT_EQ(pairs(bourse->markets()), c.markets);
        for (const auto& m : bourse->markets()) EXPECT_EQ(m->bourseID(), c.bourseID);
    }
    // Exchange after exchange, in the order Shanghai, Dalian, Zhengzhou, financial.
    EXPECT_EQ(pairs(models->getAllFutureaMarketList()),
              (Pairs{{"铜", "16897"}, {"铝", "16899"}, {"豆一", "16641"}, {"股指", "17665"}}));

    // The run-time configuration holds the same map.
    EXPECT_EQ(ZkFuturesMarketModels::getBourseAndFuturesMarket(), models->getFuturesDic());
    EXPECT_EQ(pairs(ZkFuturesMarketModels::getShangHaiFuturesMarkets()), cases[0].markets);
    EXPECT_EQ(pairs(ZkFuturesMarketModels::getDaLianFuturesMarkets()), cases[1].markets);
    // An exchange missing from the answer gives no list at all, not an empty one.
    EXPECT_FALSE(ZkFuturesMarketModels::getZhengZhouFuturesMarkets());
    EXPECT_EQ(pairs(ZkFuturesMarketModels::getZhongjinFuturesMarkets()), cases[2].markets);
}

TEST_F(ZkFuturesMarketModelsTest, ChildMarketsByMarketType) {
    answer({ZkSimpleSecuMarketData::make("郑州商品", 0x4300, {type("白糖", 0x4301)}),
            ZkSimpleSecuMarketData::make("上海A股", 0x1100, {type("A股", 0x1101)})});
    auto models = ZkFuturesMarketModels::sharedManager();
    EXPECT_EQ(pairs(models->getChildMarketsByParentMarketType(0x4300)), (Pairs{{"白糖", "17153"}}));
    EXPECT_FALSE(models->getChildMarketsByParentMarketType(0x1100));  // not a futures exchange
    // This one is a futures exchange, but the answer did not contain it.
    EXPECT_FALSE(models->getChildMarketsByParentMarketType(0x4200));
    EXPECT_FALSE(models->getChildMarketsByParentMarketType(0));
}

TEST_F(ZkFuturesMarketModelsTest, NoFuturesInTheAnswer) {
    answer({ZkSimpleSecuMarketData::make("上海A股", 0x1100, {type("A股", 0x1101)})});
    auto models = ZkFuturesMarketModels::sharedManager();
    EXPECT_TRUE(models->futuresDict()->entries.empty());
    EXPECT_TRUE(models->allFuturesMarket().empty());
    auto stored = ZkFuturesMarketModels::getBourseAndFuturesMarket();
    // A build that finds no futures still stores its map, so callers get a map without entries,
    // not a missing one.
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->entries.empty());
    EXPECT_FALSE(ZkFuturesMarketModels::getShangHaiFuturesMarkets());
    EXPECT_FALSE(models->getChildMarketsByParentMarketType(0x4200));
}

TEST_F(ZkFuturesMarketModelsTest, TheTreeIsBuiltOnceAtFirstUse) {
    // Used before the answer: empty for the rest of the process.
    auto early = ZkFuturesMarketModels::sharedManager();
    typicalAnswer();
    // The later answer neither replaces the object nor fills it, so start-up code must not touch
    // the models before the answer is resolved.
    EXPECT_EQ(ZkFuturesMarketModels::sharedManager(), early);
    EXPECT_TRUE(early->futuresDict()->entries.empty());
    EXPECT_FALSE(ZkFuturesMarketModels::getShangHaiFuturesMarkets());
}

TEST_F(ZkFuturesMarketModelsTest, AValueAlreadyInTheConfigurationIsKept) {
    typicalAnswer();
    // Written before the first sharedManager call, so the build finds the key taken. It leaves the
    // text alone, and the manager's own map stays empty too, although the answer held three
    // exchanges.
    ZkConfigration::writeRtMemoryWithKey_WithValue(ZkFuturesMarketModels::kFuturesMarketKey,
                                                   "from elsewhere");
    auto models = ZkFuturesMarketModels::sharedManager();
    EXPECT_TRUE(models->futuresDict()->entries.empty());
    // A value that is no exchange map counts as none for every lookup.
    EXPECT_FALSE(ZkFuturesMarketModels::getBourseAndFuturesMarket());
    EXPECT_FALSE(ZkFuturesMarketModels::getDaLianFuturesMarkets());
    EXPECT_FALSE(models->getChildMarketsByParentMarketType(0x4100));
    EXPECT_EQ(ZkConfigration::readConfigTextWithKey(ZkFuturesMarketModels::kFuturesMarketKey),
              "from elsewhere");
}

TEST_F(ZkFuturesMarketModelsTest, MarketsOfOneExchange) {
    // The null and the nameless entries are skipped, and the given exchange ID goes unchanged into
    // each market. The search is static and works on the list alone, so no answer is set up here.
    const ZkFuturesMarketModels::SecuTypeList types = {type("铜", 0x4201), nullptr,
                                                       type("", 0x4202), type("铝", 0x4203)};
    auto markets = ZkFuturesMarketModels::searchMarketByKindCode_marketId(types, "16896");
    EXPECT_EQ(pairs(markets), (Pairs{{"铜", "16897"}, {"铝", "16899"}}));
    for (const auto& m : markets) EXPECT_EQ(m->bourseID(), "16896");
    EXPECT_TRUE(ZkFuturesMarketModels::searchMarketByKindCode_marketId({}, "16896").empty());
}

}  // namespace
