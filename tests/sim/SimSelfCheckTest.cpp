// The simulator checked against itself through the client's own readers: for every security of
// the fixture, a figure that several answers carry (latest price, limits, volume, amount,
// decimals, index breadth) reads the same from each of them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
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
#include "sim/fixture/Market.h"

namespace {

using simtest::isFutures;
using simtest::isStockIndex;

// A real-time or field amount in currency units: the stock market's indexes carry theirs in
// hundreds, which the pages multiply back.
double amountInCurrency(int16_t type, float amount) {
    return isStockIndex(type) ? amount * 100.0 : amount;
}

// The thousandths that one unit of the last shown decimal stands for.
int32_t stepOf(int32_t decimals) {
    // A price counts in thousandths, so two decimals run the loop once and give 10, none give
    // 1000, and three or more leave 1, which every price divides by.
    int32_t step = 1;
    for (int32_t d = decimals; d < 3; ++d) step *= 10;
    return step;
}

// The two checks are void members because the ASSERT_ macros return from the function they stand
// in. A fatal failure ends that one call, not the test around it, so a test can still run its
// second pass.
class SimSelfCheckTest : public simtest::QuoteAnswersTest {
protected:
    // Each test initialises the quote service itself.
    SimSelfCheckTest() : QuoteAnswersTest(1, false) {}

    void checkEverySecurity();
    void checkRankings();
};

// The real-time answer is the reference: its price and volume are read first, and the field, push,
// trend and K-line answers are held to them. The first three are fetched once for all securities,
// the last two per security. The market must not advance inside this method, since the comparisons
// need answers of one moment.
void SimSelfCheckTest::checkEverySecurity() {
    quotes.initialise();
    auto info = ZkStockInfoDataImpl::sharedManager();
    const auto all = quotes.market().securities();
    // A floor on the fixture's size, so that a shrunken list cannot pass by leaving the loop
    // little to compare.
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
        // With two decimals the step is 10: 12340 leaves no remainder and shows whole as 12.34,
        // while 12345 leaves 5 and fails, because its last digit would be lost on screen.
        auto onStep = [&](const char* what, int64_t price) {
            EXPECT_EQ(price % step, 0)
                << what << " " << price << " shown with " << decimals << " decimals";
        };

        // Looked up with count() first, since operator[] on a missing code would insert an empty
        // entry and the call through it would crash instead of failing the test.
        ASSERT_TRUE(realtime.count(code));
        const auto& record = realtime[code]->getData();
        ASSERT_TRUE(record);
        const int32_t latest = record->getNewPrice();
        // Answers that all read zero would agree with each other, so the reference price has to be
        // a real one.
        ASSERT_GT(latest, 0);
        auto trend = quotes.trend(s);
        const auto points = trend->getAnsTrendData();
        ASSERT_FALSE(points.empty());
        ASSERT_TRUE(trend->getRealData());
        const auto days = quotes.kline(s, ZkReqDayData::kPeriodDay, 30);
        ASSERT_FALSE(days.empty());
        const ZkStockCompdayDataex& today = days.back();
        EXPECT_EQ(today.getDate(), quotes.market().date());
        // Stays null for a security without a push code; each comparison with the push below is
        // therefore guarded.
        std::shared_ptr<ZkBaseRealtimeData> pushedRecord;
        if (!simtest::QuoteAnswers::pushCode(s).empty()) {
            ++pushable;
            ASSERT_TRUE(pushed.realtime.count(code));
            pushedRecord = pushed.realtime[code]->getData();
            ASSERT_TRUE(pushedRecord);
        }

        // The latest price.
        EXPECT_EQ(fields->getNewPriceWithCode(code), latest);
        // The points run forward in time, so the last one has to stand at the current price.
        EXPECT_EQ(points.back().getNewPrice(), latest);
        EXPECT_EQ(trend->getRealData()->getNewPrice(), latest);
        EXPECT_EQ(static_cast<int32_t>(today.getClosePrice()), latest);
        if (pushedRecord) {
            EXPECT_EQ(pushedRecord->getNewPrice(), latest);
        }

        // The day's volume: the trend's points carry it cumulated.
        const int32_t volume = record->getTotal();
        // Despite its name this getter is held to the volume; the day's money comes from
        // getMoneyWithCode further down.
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
            // Float amounts are compared exactly here: the answers must carry the very same value,
            // in the same unit, with no rounding between them.
            EXPECT_EQ(record->getTotalAmount(), amount);
            EXPECT_EQ(trend->getRealData()->getTotalAmount(), amount);
            if (pushedRecord) {
                EXPECT_EQ(pushedRecord->getTotalAmount(), amount);
            }
        }
        const double currency = amountInCurrency(s.codeType, amount);
        // The slack is one whole thousand for the bar's rounding plus a millionth for float
        // precision. An index amount of 25,000,000 becomes 2,500,000,000 in currency, so the bar
        // should carry about 2,500,000 and may be off by 3,500 in currency.
        EXPECT_NEAR(today.getMoney() * 1000.0, currency, 1000 + currency * 1e-6);

        // The price limits.
        const float up = fields->getUpLimitWithCode(code);
        const float down = fields->getDownLimitWithCode(code);
        // An upper limit of zero stands for a security without limits, and the range checks are
        // skipped.
        if (up != 0) {
            // Equality is allowed on both sides, as a security may be trading right at its limit.
            EXPECT_GE(static_cast<int32_t>(up), latest);
            EXPECT_LE(static_cast<int32_t>(down), latest);
            EXPECT_GT(static_cast<int32_t>(down), 0);
            onStep("upper limit", static_cast<int64_t>(up));
            onStep("lower limit", static_cast<int64_t>(down));
        }
        // Outside the condition above, so a futures record must repeat the field answer's limits
        // even when they are zero.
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
            // Zero is a multiple of every step, so a price that is not there, such as an empty
            // side of the book, passes.
            onStep("quote price", price);
        }
        // The fifth book level is read only from records of the stock type; for other types the
        // cast gives null and the check is skipped.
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

        // Index breadth: the members' own real-time answers against their previous closes. The
        // members are the A shares of the index's exchange that trade.
        if (auto* index = dynamic_cast<ZkIndexRealtimeData*>(record.get())) {
            int32_t members = 0, rise = 0, fall = 0;
            // The high byte of the type names the exchange and the low byte the kind, so an index
            // typed 0x1100 looks for members typed 0x1101. Going through uint16_t keeps a negative
            // int16_t from being sign-extended, which would break the comparison below.
            const auto shares = (static_cast<uint16_t>(s.codeType) & 0xFF00) | 0x01;
            for (const sim::Security& m : all) {
                if (static_cast<uint16_t>(m.codeType) != shares || sim::newShareOfferOf(m.code)) {
                    continue;
                }
                ++members;
                const int32_t now = realtime[m.code]->getData()->getNewPrice();
                const int32_t before = fields->getLastClosePriceWidth(m.code);
                // A member whose price equals its previous close raises neither count. It is found
                // again as the stable remainder: of 10 members with 4 up and 3 down, 3 must be
                // reported stable.
                rise += now > before ? 1 : 0;
                fall += now < before ? 1 : 0;
            }
            ASSERT_GT(members, 0);
            std::vector<ZkIndexRealtimeData*> records{index};
            auto* trendIndex = dynamic_cast<ZkIndexRealtimeData*>(trend->getRealData().get());
            auto* pushedIndex = dynamic_cast<ZkIndexRealtimeData*>(pushedRecord.get());
            auto lead = quotes.lead(s);
            // An index has to come with a breadth record from the trend, the push and the lead
            // answer. A missing one is reported here, and the loop below leaves it out so that the
            // others are still compared.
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
    // Each counted code was found in the push, so an equal size means that the push brought no
    // other securities.
    EXPECT_EQ(pushed.realtime.size(), pushable);
}

// Every row of every ranking carries the figures the real-time and field answers give its
// security, and the value it is ranked by is worked out from those figures.
void SimSelfCheckTest::checkRankings() {
    namespace column = sim::column;
    const auto all = quotes.market().securities();
    // Fetched once as the reference for all markets and columns, so the market has to stand still
    // until the last page is read.
    auto realtime = quotes.realtime(all);
    auto fields = quotes.fields(all, {1, 2, 14});
    ASSERT_TRUE(fields);
    // The value a column must carry, from the client's reading of the other answers, and how far
    // it may be off (share capital travels as a float).
    struct Expected {
        double value;
        // Zero makes EXPECT_NEAR demand an exact match; only columns with a real rounding risk
        // widen it.
        double slack = 0;
    };
    // An empty result means that no value can be worked out for this security and column; the
    // caller then skips the value but still checks the row's other figures. The code must already
    // be known to be in the real-time answer.
    auto expected = [&](int32_t col, const std::string& code) -> std::optional<Expected> {
        const auto& now = realtime[code];
        const auto& r = *now->getData();
        const auto& other = *now->getOtherData();
        const double pre = fields->getLastClosePriceWidth(code);
        // Without a trade the high and low say nothing about a range, so the amplitude is then
        // expected to be 0.
        const bool traded = r.getTotal() > 0 || r.getOpen() != 0;
        switch (col) {
            case column::kRiseRatio:
                // The ratio is in ten-thousandths and cut toward zero: from 10000 to 10123 gives
                // 123. From 30000 to 29999 gives -0.33 and thus 0, where rounding down would give
                // -1. A previous close of 0 yields 0 instead of a division by zero.
                return Expected{pre > 0 ? std::trunc((r.getNewPrice() - pre) * 10000.0 / pre) : 0};
            case column::kRise:
                return Expected{r.getNewPrice() - pre};
            case column::kAmplitude:
                return Expected{
                    traded && pre > 0
                        ? std::trunc((static_cast<double>(r.getMaxPrice()) - r.getMinPrice()) *
                                     10000.0 / pre)
                        : 0};
            case column::kVolume:
            case 50:
                return Expected{static_cast<double>(r.getTotal())};
            case column::kPrice:
            case 49:
                return Expected{static_cast<double>(r.getNewPrice())};
            case column::kTurnoverRate: {
                const double shares = fields->getCapitalizationPassAWidth(code);
                // The rounded share count can push the quotient across a whole number, say 41.99
                // against 42.01, which truncates to 41 and 42; hence the slack of 1.
                return Expected{shares > 0 ? std::trunc(r.getTotal() / shares) : 0, 1};
            }
            case column::kOrderRatio:
                if (auto* stock = dynamic_cast<const ZkStockRealtimeData*>(&r)) {
                    // A fraction such as 0.35 has no exact binary form, so the product may land
                    // just under 3500 and truncate to 3499; the slack of 1 absorbs that.
                    return Expected{std::trunc(stock->getWeibi() * 10000.0), 1};
                }
                return std::nullopt;
            case column::kRiseSpeed: {
                const auto points =
                    quotes.trend(*quotes.market().findCode(code))->getAnsTrendData();
                // The price five points before the last one: with 91 points the last is at index
                // 90 and this one at 85. With five points or fewer there is none, and the previous
                // close takes its place.
                const double before =
                    points.size() > 5 ? points[points.size() - 6].getNewPrice() : pre;
                return Expected{
                    before > 0 ? std::trunc((r.getNewPrice() - before) * 10000.0 / before) : 0};
            }
            case column::kInside:
                return Expected{static_cast<double>(other.getInside())};
            case column::kOutside:
                return Expected{static_cast<double>(other.getOutside())};
            case column::kLastVolume:
                return Expected{static_cast<double>(other.getCurrent())};
            case 2:
                return Expected{pre};
            case 46:
                return Expected{static_cast<double>(r.getOpen())};
            case 47:
                return Expected{static_cast<double>(r.getMaxPrice())};
            case 48:
                return Expected{static_cast<double>(r.getMinPrice())};
            default:
                return std::nullopt;
        }
    };
    // Each column listed here has a case in expected(). One added without a case would have its
    // ranking value silently left unchecked.
    const std::vector<int32_t> columns = {column::kRiseRatio,
                                          column::kRise,
                                          column::kAmplitude,
                                          column::kVolume,
                                          column::kPrice,
                                          column::kTurnoverRate,
                                          column::kOrderRatio,
                                          column::kInside,
                                          column::kOutside,
                                          column::kLastVolume,
                                          column::kRiseSpeed,
                                          2,
                                          46,
                                          47,
                                          48,
                                          49,
                                          50};
    size_t checked = 0;
    for (int16_t market : {0x1301, 0x1100, 0x1101, 0x1102, 0x1103, 0x1104, 0x1200, 0x1201, 0x1202,
                           0x1203, 0x1204, 0x120D}) {
        for (int32_t col : columns) {
            SCOPED_TRACE(testing::Message() << "market " << market << " column " << col);
            const auto rows = quotes.generalSortPage(static_cast<int16_t>(market),
                                                     static_cast<int16_t>(col), 1, 0, 0);
            // Each pairing of market and column must return rows, so a market without securities
            // in the fixture cannot be listed above.
            ASSERT_FALSE(rows.empty());
            for (const auto& row : rows) {
                const std::string code = row.codeInfo()->getCode();
                SCOPED_TRACE(code);
                ASSERT_TRUE(realtime.count(code));
                EXPECT_EQ(row.codeInfo()->getCodeType(),
                          realtime[code]->getCodeInfo()->getCodeType());
                // A missing name reads as empty, so it fails against a row that does show one.
                EXPECT_EQ(row.stockName(), fields->getStockNameWidth(code).value_or(""));
                EXPECT_EQ(row.newPrice(), realtime[code]->getData()->getNewPrice());
                EXPECT_EQ(row.preClose(), fields->getLastClosePriceWidth(code));
                if (auto want = expected(col, code)) {
                    EXPECT_NEAR(row.value(), want->value, want->slack);
                    ++checked;
                }
            }
        }
    }
    // Guards against a run that compares next to nothing. The 12 markets and 17 columns make 204
    // pages, so one row on each would not be enough.
    EXPECT_GT(checked, 500u);
}

TEST_F(SimSelfCheckTest, EveryRankingRowCarriesItsSecuritysFigures) {
    {
        SCOPED_TRACE("at 10:00");
        checkRankings();
    }
    // checkRankings fetches its reference answers itself, so the second pass compares afternoon
    // rows with afternoon figures and none from 10:00.
    quotes.market().advance(4 * (90 + 60 + 20));
    {
        SCOPED_TRACE("in the afternoon");
        checkRankings();
    }
}

// The second pass initialises the quote service again after the market has moved, then repeats the
// whole comparison on the later figures.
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
