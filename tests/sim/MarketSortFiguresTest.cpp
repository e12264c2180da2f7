// The figures a market page shows come out the same whichever answer brought them: the custom
// sort of the futures and Hong Kong markets agrees with the realtime and field answers of the
// same securities, and a price with every answer that carries it.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "QuoteAnswers.h"
#include "config/ZkConfigration.h"
#include "quote/ZkBaseRealtimeData.h"
#include "quote/ZkQuoteFieldAnsData.h"
#include "quote/ZkReqDayData.h"
#include "quote/ZkStockInfoDataImpl.h"

namespace {

int32_t intOf(const ZkFieldBean& bean, int32_t field) {
    const ZkQuoteFieldValue v = bean.valueForField(field);
    if (const auto* i = std::get_if<int32_t>(&v)) return *i;
    if (const auto* f = std::get_if<float>(&v)) return static_cast<int32_t>(*f);
    return -1;
}

class MarketSortFiguresTest : public simtest::QuoteAnswersTest {
protected:
    MarketSortFiguresTest() : QuoteAnswersTest(7) {}
};

TEST_F(MarketSortFiguresTest, FuturesAndHongKongRowsAgreeWithTheRealtimeAndFieldAnswers) {
    quotes.market().advance(40);
    for (int16_t market : {static_cast<int16_t>(0x4101), static_cast<int16_t>(0x4501),
                           static_cast<int16_t>(0x2101)}) {
        SCOPED_TRACE(market);
        const auto rows = quotes.customSort(market, 10058, {1, 49, 50, 77, 98, 99, 100, 101});
        ASSERT_FALSE(rows.empty());
        std::vector<sim::Security> securities;
        for (const auto& row : rows) {
            auto s = quotes.market().find(row.fieldBean().codeInfo()->getCodeType(),
                                          row.fieldBean().codeInfo()->getCode());
            ASSERT_TRUE(s);
            securities.push_back(*s);
        }
        const auto fields = quotes.fields(securities, {49, 50, 77, 98});
        ASSERT_TRUE(fields);
        for (size_t i = 0; i < rows.size(); ++i) {
            const auto& bean = rows[i].fieldBean();
            const sim::Security& s = securities[i];
            SCOPED_TRACE(s.code);
            const auto record = quotes.realtime(s);
            ASSERT_TRUE(record && record->realTimeData());
            EXPECT_EQ(intOf(bean, 49), record->realTimeData()->getNewPrice());
            EXPECT_EQ(intOf(bean, 49), fields->getNewPriceWithCode(s.code));
            EXPECT_EQ(intOf(bean, 77), fields->getPrevSettlementPrice(s.code));
            EXPECT_EQ(intOf(bean, 98), fields->getChiCangWithCode(s.code));
            // The last trade's volume and the volumes at the ask and the bid.
            EXPECT_EQ(intOf(bean, 99), s.quote.lastVolume);
            EXPECT_EQ(intOf(bean, 100), s.quote.outside);
            EXPECT_EQ(intOf(bean, 101), s.quote.inside);
            EXPECT_EQ(intOf(bean, 100) + intOf(bean, 101), s.quote.volume);
        }
    }
}

// The latest price and the day's high and low are one figure in every answer that carries them,
// after many steps: the real-time record (asked for and pushed), the field answer, the general
// and custom sorts, the trend's last minute, the last tick and today's day and minute bars; and
// the low-priced securities, whose steps are smaller than their tick, have moved.
TEST_F(MarketSortFiguresTest, ThePriceIsOneFigureInEveryAnswerAfterManySteps) {
    struct Case {
        const char* code;
        int16_t type;
    } cases[] = {
        {"600016", 0x1101}, {"601988", 0x1101},
        {"600519", 0x1101}, {"900901", 0x1102},
        {"01398", 0x2101},  {"03988", 0x2101},
        {"08083", 0x2201},  {"1A0001", 0x1100},
        {"IF2503", 0x4501}, {"USDJPY", static_cast<int16_t>(0x8101)},
    };
    for (int32_t steps : {200, 300, 400}) {
        quotes.market().advance(steps);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.code) + " after " + std::to_string(steps) + " more steps");
            const sim::Security s = *quotes.market().find(c.type, c.code);
            const int32_t latest = s.quote.latest;
            const int32_t high = s.quote.high;
            const int32_t low = s.quote.low;
            EXPECT_LT(low, high) << "flat all day";

            const auto record = quotes.realtime(s);
            ASSERT_TRUE(record && record->getData());
            EXPECT_EQ(record->getData()->getNewPrice(), latest);
            EXPECT_EQ(record->getData()->getMaxPrice(), high);
            EXPECT_EQ(record->getData()->getMinPrice(), low);
            const auto pushed = quotes.push({s}, {}).realtime;
            if (!simtest::QuoteAnswers::pushCode(s).empty()) {
                ASSERT_TRUE(pushed.count(s.code));
                EXPECT_EQ(pushed.at(s.code)->getData()->getNewPrice(), latest);
            }
            const auto fields = quotes.fields({s}, {47, 48, 49});
            EXPECT_EQ(fields->getNewPriceWithCode(s.code), latest);
            EXPECT_EQ(fields->getMaxPriceWithCode(s.code), high);
            EXPECT_EQ(fields->getMinPriceWithCode(s.code), low);

            bool ranked = false;
            for (const auto& row : quotes.generalSort(s.codeType, sim::column::kPrice)) {
                if (row.codeInfo()->getCode() != s.code) continue;
                ranked = true;
                EXPECT_EQ(row.newPrice(), latest);
                EXPECT_EQ(row.value(), latest);
            }
            EXPECT_TRUE(ranked);
            ranked = false;
            for (const auto& row : quotes.customSort(s.codeType, 49, {47, 48, 49})) {
                if (row.fieldBean().codeInfo()->getCode() != s.code) continue;
                ranked = true;
                EXPECT_EQ(row.shortValue(), latest);
                EXPECT_EQ(intOf(row.fieldBean(), 49), latest);
                EXPECT_EQ(intOf(row.fieldBean(), 47), high);
                EXPECT_EQ(intOf(row.fieldBean(), 48), low);
            }
            EXPECT_TRUE(ranked);

            const auto trend = quotes.trend(s)->getAnsTrendData();
            ASSERT_FALSE(trend.empty());
            EXPECT_EQ(trend.back().getNewPrice(), latest);
            const auto ticks = quotes.ticks(s, 1);
            ASSERT_EQ(ticks.size(), 1u);
            EXPECT_EQ(ticks.back().getPrice(), latest);
            const auto days = quotes.kline(s, ZkReqDayData::kPeriodDay, 1);
            ASSERT_EQ(days.size(), 1u);
            EXPECT_EQ(static_cast<int32_t>(days.back().getClosePrice()), latest);
            EXPECT_EQ(static_cast<int32_t>(days.back().getMaxPrice()), high);
            EXPECT_EQ(static_cast<int32_t>(days.back().getMinPrice()), low);
            const auto minutes = quotes.kline(s, ZkReqDayData::kPeriodMinute1, 1);
            ASSERT_EQ(minutes.size(), 1u);
            EXPECT_EQ(static_cast<int32_t>(minutes.back().getClosePrice()), latest);
        }
    }
}

}  // namespace
