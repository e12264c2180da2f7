// The custom sort of the futures and Hong Kong markets agrees with the realtime and field
// answers of the same securities: the figures a market page shows come out the same whichever
// answer brought them.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "QuoteAnswers.h"
#include "config/ZkConfigration.h"
#include "quote/ZkBaseRealtimeData.h"
#include "quote/ZkQuoteFieldAnsData.h"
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

}  // namespace
