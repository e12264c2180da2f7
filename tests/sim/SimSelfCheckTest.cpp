// The simulator checked against itself through the client's own readers: for every security of
// the fixture, a figure that several answers carry (latest price, limits, volume, amount,
// decimals, index breadth) reads the same from each of them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "QuoteAnswers.h"
#include "config/ZkConfigration.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkFuturesRealtimeData.h"
#include "quote/ZkIndexRealtimeData.h"
#include "quote/ZkReqDayData.h"
#include "quote/ZkStockInfoDataImpl.h"
#include "quote/ZkStockRealtimeData.h"

namespace {

bool isFutures(int16_t type) {
    return ZkCodeInfo::getMarketWithType(type) == ZkCodeInfo::kMarketFutures;
}
bool isStockIndex(int16_t type) {
    return ZkCodeInfo::getMarketWithType(type) == ZkCodeInfo::kMarketStock &&
           ZkCodeInfo::getKindWithType(type) == 0;
}

// A real-time or field amount in currency units: the stock market's indexes carry theirs in
// hundreds, which the pages multiply back.
double amountInCurrency(int16_t type, float amount) {
    return isStockIndex(type) ? amount * 100.0 : amount;
}

// The thousandths that one unit of the last shown decimal stands for.
int32_t stepOf(int32_t decimals) {
    int32_t step = 1;
    for (int32_t d = decimals; d < 3; ++d) step *= 10;
    return step;
}

class SimSelfCheckTest : public testing::Test {
protected:
    void SetUp() override {
        ZkConfigration::resetForTesting();
        ZkStockInfoDataImpl::resetForTesting();
    }
    void TearDown() override {
        ZkStockInfoDataImpl::resetForTesting();
        ZkConfigration::resetForTesting();
    }

    void checkEverySecurity();

    simtest::QuoteAnswers quotes;
};

void SimSelfCheckTest::checkEverySecurity() {
    quotes.initialise();
    auto info = ZkStockInfoDataImpl::sharedManager();
    const auto all = quotes.market().securities();
    ASSERT_GE(all.size(), 55u);
    auto realtime = quotes.realtime(all);
    auto fields = quotes.fields(all, {2, 4, 5, 46, 47, 48, 49, 50, 51, 52, 62, 72, 94, 95, 96});
    ASSERT_TRUE(fields);
    auto pushed = quotes.push(all, {});
    size_t pushable = 0;

    for (const sim::Security& s : all) {
        SCOPED_TRACE(s.code);
        const std::string& code = s.code;
        const int32_t decimals = info->getFloatNumberWithCode_type(code, s.codeType);
        const int32_t step = stepOf(decimals);
        auto onStep = [&](const char* what, int64_t price) {
            EXPECT_EQ(price % step, 0)
                << what << " " << price << " shown with " << decimals << " decimals";
        };

        ASSERT_TRUE(realtime.count(code));
        const auto& record = realtime[code]->getData();
        ASSERT_TRUE(record);
        const int32_t latest = record->getNewPrice();
        ASSERT_GT(latest, 0);
        auto trend = quotes.trend(s);
        const auto points = trend->getAnsTrendData();
        ASSERT_FALSE(points.empty());
        ASSERT_TRUE(trend->getRealData());
        const auto days = quotes.kline(s, ZkReqDayData::kPeriodDay, 30);
        ASSERT_FALSE(days.empty());
        const ZkStockCompdayDataex& today = days.back();
        EXPECT_EQ(today.getDate(), quotes.market().date());
        std::shared_ptr<ZkBaseRealtimeData> pushedRecord;
        if (!simtest::QuoteAnswers::pushCode(s).empty()) {
            ++pushable;
            ASSERT_TRUE(pushed.realtime.count(code));
            pushedRecord = pushed.realtime[code]->getData();
            ASSERT_TRUE(pushedRecord);
        }

        // The latest price.
        EXPECT_EQ(fields->getNewPriceWithCode(code), latest);
        EXPECT_EQ(points.back().getNewPrice(), latest);
        EXPECT_EQ(trend->getRealData()->getNewPrice(), latest);
        EXPECT_EQ(static_cast<int32_t>(today.getClosePrice()), latest);
        if (pushedRecord) {
            EXPECT_EQ(pushedRecord->getNewPrice(), latest);
        }

        // The day's volume: the trend's points carry it cumulated.
        const int32_t volume = record->getTotal();
        EXPECT_EQ(fields->getAmountWidth(code), volume);
        EXPECT_EQ(points.back().getTotal(), volume);
        EXPECT_EQ(trend->getRealData()->getTotal(), volume);
        EXPECT_EQ(static_cast<int64_t>(today.getTotal()), volume);
        if (pushedRecord) {
            EXPECT_EQ(pushedRecord->getTotal(), volume);
        }

        // The day's amount; the futures record carries none, and the K-line bar carries it in
        // thousands.
        const float amount = fields->getMoneyWithCode(code);
        if (!isFutures(s.codeType)) {
            EXPECT_EQ(record->getTotalAmount(), amount);
            EXPECT_EQ(trend->getRealData()->getTotalAmount(), amount);
            if (pushedRecord) {
                EXPECT_EQ(pushedRecord->getTotalAmount(), amount);
            }
        }
        const double currency = amountInCurrency(s.codeType, amount);
        EXPECT_NEAR(today.getMoney() * 1000.0, currency, 1000 + currency * 1e-6);

        // The price limits.
        const float up = fields->getUpLimitWithCode(code);
        const float down = fields->getDownLimitWithCode(code);
        if (up != 0) {
            EXPECT_GE(static_cast<int32_t>(up), latest);
            EXPECT_LE(static_cast<int32_t>(down), latest);
            EXPECT_GT(static_cast<int32_t>(down), 0);
            onStep("upper limit", static_cast<int64_t>(up));
            onStep("lower limit", static_cast<int64_t>(down));
        }
        if (auto* futures = dynamic_cast<ZkFuturesRealtimeData*>(record.get())) {
            EXPECT_EQ(futures->getRaisingLimit(), static_cast<int32_t>(up));
            EXPECT_EQ(futures->getLimitDown(), static_cast<int32_t>(down));
        }

        // The hand size, where the record carries one.
        if (ZkCodeInfo::getMarketWithType(s.codeType) != ZkCodeInfo::kMarketForex) {
            EXPECT_EQ(fields->getHandWithCode(code), record->getHand());
        }

        // Every price of every answer shows whole with the announced decimals.
        for (int32_t price :
             {latest, record->getOpen(), record->getMaxPrice(), record->getMinPrice(),
              record->getBuyPrice1(), record->getSellPrice1(), fields->getLastClosePriceWidth(code),
              fields->getOpenPriceWithCode(code), fields->getMaxPriceWithCode(code),
              fields->getMinPriceWithCode(code), fields->getBuyPrice1WithCode(code),
              fields->getSellPrice1WithCode(code)}) {
            onStep("quote price", price);
        }
        if (auto* stock = dynamic_cast<ZkStockRealtimeData*>(record.get())) {
            for (int32_t price : {stock->getBuyPrice5(), stock->getSellPrice5()}) {
                onStep("book price", price);
            }
        }
        for (const auto& p : points) onStep("trend price", p.getNewPrice());
        for (const auto& bar : days) {
            for (uint32_t price :
                 {bar.getOpenPrice(), bar.getMaxPrice(), bar.getMinPrice(), bar.getClosePrice()}) {
                onStep("bar price", price);
            }
        }

        // Index breadth: the members' own real-time answers against their previous closes.
        if (auto* index = dynamic_cast<ZkIndexRealtimeData*>(record.get())) {
            int32_t members = 0, rise = 0, fall = 0;
            const auto exchange = static_cast<uint16_t>(s.codeType) & 0xFF00;
            for (const sim::Security& m : all) {
                if ((static_cast<uint16_t>(m.codeType) & 0xFF00) != exchange ||
                    isStockIndex(m.codeType)) {
                    continue;
                }
                ++members;
                const int32_t now = realtime[m.code]->getData()->getNewPrice();
                const int32_t before = fields->getLastClosePriceWidth(m.code);
                rise += now > before ? 1 : 0;
                fall += now < before ? 1 : 0;
            }
            ASSERT_GT(members, 0);
            std::vector<ZkIndexRealtimeData*> records{index};
            auto* trendIndex = dynamic_cast<ZkIndexRealtimeData*>(trend->getRealData().get());
            auto* pushedIndex = dynamic_cast<ZkIndexRealtimeData*>(pushedRecord.get());
            auto lead = quotes.lead(s);
            EXPECT_TRUE(trendIndex && pushedIndex && lead->getIndexData());
            for (auto* r : {trendIndex, pushedIndex, lead->getIndexData().get()}) {
                if (r) records.push_back(r);
            }
            for (auto* r : records) {
                EXPECT_EQ(r->totalStock(), members);
                EXPECT_EQ(r->getRiseCount(), rise);
                EXPECT_EQ(r->getFallCount(), fall);
                EXPECT_EQ(r->stableCount(), members - rise - fall);
            }
            EXPECT_EQ(fields->getTotalStockWithCode(code), members);
            EXPECT_EQ(fields->getRiseCountWithCode(code), rise);
            EXPECT_EQ(fields->getFallCountWithCode(code), fall);
        }
    }
    EXPECT_EQ(pushed.realtime.size(), pushable);
}

TEST_F(SimSelfCheckTest, EveryAnswerCarriesTheSameFiguresForEverySecurity) {
    {
        SCOPED_TRACE("at 10:00");
        checkEverySecurity();
    }
    // Later in the day, past the lunch break.
    quotes.market().advance(4 * (90 + 60 + 20));
    {
        SCOPED_TRACE("in the afternoon");
        checkEverySecurity();
    }
}

}  // namespace
