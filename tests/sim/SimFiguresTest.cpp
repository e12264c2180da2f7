// The simulator's quote figures as the client's readers and formatters show them: in the
// protocol's units, with the decimals the prices use, and with every figure a page shows given.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "QuoteAnswers.h"
#include "charts/ZkTrendDataPacket.h"
#include "config/ZkConfigration.h"
#include "quote/ZkAnsLeadData.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkFuturesRealtimeData.h"
#include "quote/ZkIndexRealtimeData.h"
#include "quote/ZkReqDayData.h"
#include "quote/ZkStockBasicInfo.h"
#include "quote/ZkStockInfoDataImpl.h"
#include "quote/ZkStockStaticInfo.h"
#include "sim/fixture/ThirdBoard.h"

namespace {

using simtest::isFutures;
using simtest::isStockIndex;

// Type codes are stored signed, so 0x8101 is held as -32511. Widened to int as it stands, it would
// not equal the literal 0x8101, and masking results would carry the sign. Going through uint16_t
// gives 33025, so comparisons and masks such as & 0xFF00 work for the high codes too.
uint16_t bits(int16_t type) {
    return static_cast<uint16_t>(type);
}

// The number a formatter's text spells ("12.34%" gives 12.34); NaN for "--".
double numberOf(const std::string& text) {
    // NaN makes a missing figure fail the range checks below, because comparisons with NaN are
    // false, and lets a test ask for a missing figure with std::isnan.
    if (text == "--" || text.empty()) return std::nan("");
    // std::stod reads the leading number and stops at the first character that does not belong to
    // it, so a percent sign or a unit after the number is ignored and not applied. Text with no
    // number at its start throws.
    return std::stod(text);
}

// Fixture shared by the tests below. It adds to the answer helpers of its base a lookup in the
// simulated market and the building of a static record, so that a test can compare what the market
// holds with what the decoded answers and the page's formatters give.
class SimFiguresTest : public simtest::QuoteAnswersTest {
protected:
    // Finds a security by type and code and returns it by value, so the quote in it stays as it
    // was at the call and does not follow a later advance of the market. The check is EXPECT and
    // not ASSERT because ASSERT needs a void function; an unknown code is reported and the test
    // goes on with an empty security.
    sim::Security security(const std::string& code, int16_t type) {
        auto s = quotes.market().find(type, code);
        EXPECT_TRUE(s) << code;
        return s ? *s : sim::Security{};
    }

    // The static record of a security as the quote page fills it from the field answer.
    std::shared_ptr<ZkStockStaticInfo> staticInfoOf(const sim::Security& s) {
        auto f = quotes.fields({s}, {77, 2, 49, 46, 72, 7, 3, 4, 5, 40, 14, 8, 41});
        auto info = ZkStockStaticInfo::init();
        info->setCode(s.code);
        info->setType(s.codeType);
        // Without a field answer the record keeps just its code and type, so the caller's own
        // checks fail on the missing figures and nothing dereferences a null answer.
        if (!f) return info;
        // A futures contract measures its change and its limits from the previous settlement
        // price, other securities from the last close. The price limit test picks its base by the
        // same rule.
        info->setPreviousPrice(isFutures(s.codeType) ? f->getPrevSettlementPrice(s.code)
                                                     : f->getLastClosePriceWidth(s.code));
        info->setOpenPrice(f->getOpenPriceWithCode(s.code));
        info->setHand(f->getHandWithCode(s.code));
        info->setFiveDayVol(static_cast<float>(f->getFiveDayVolumnWidth(s.code)));
        info->setUpLimitPrice(f->getUpLimitWithCode(s.code));
        info->setDownLimitPrice(f->getDownLimitWithCode(s.code));
        info->setEps(f->getPerIncomeWithCode(s.code));
        info->setShares(f->getCapitalizationPassAWidth(s.code));
        info->setTotalShare(f->getCapitalizationTotal(s.code));
        info->setNetAssert(f->getFinancePerAssets(s.code));
        info->setQuarter(static_cast<int32_t>(f->getCurrentQuarter(s.code)));
        return info;
    }
};

// Takes one rate from several answers and checks the text the price formatter makes of it, so a
// wrong unit in an answer or a wrong count of decimals in the formatter shows up as a rate of the
// wrong size.
TEST_F(SimFiguresTest, ForexRatesShowAtTheirSizeThroughThePriceFormatter) {
    struct Case {
        const char* code;
        double low;
        double high;
    };
    // The bands leave room for simulated movement but are narrower than a factor of ten, so a
    // slipped decimal point falls outside: a USDCNY rate of 7.2 shown as 72 or 0.72 misses 6.5 to
    // 8.0.
    for (const Case& c :
         {Case{"USDCNY", 6.5, 8.0}, Case{"EURUSD", 0.9, 1.25}, Case{"USDJPY", 130, 170},
          Case{"GBPUSD", 1.1, 1.45}, Case{"USDHKD", 7.7, 7.9}}) {
        SCOPED_TRACE(c.code);
        const sim::Security s = security(c.code, 0x8101);
        auto basic = ZkStockBasicInfo::initWithCode_andType(s.code, s.codeType);
        ASSERT_TRUE(basic);
        EXPECT_EQ(basic->remain(), 4);
        auto record = quotes.realtime(s);
        ASSERT_TRUE(record && record->getData());
        auto fields = quotes.fields({s}, {2, 49});
        auto days = quotes.kline(s, ZkReqDayData::kPeriodDay, 10);
        auto points = quotes.trend(s)->getAnsTrendData();
        ASSERT_FALSE(days.empty());
        ASSERT_FALSE(points.empty());
        // Current prices come from the real-time and field answers, earlier ones from the first of
        // ten day bars and the first trend point, so the band has to hold for past prices as well.
        // The braced list must have a single element type, which is why the close is cast.
        for (int32_t price :
             {record->getData()->getNewPrice(), record->getData()->getBuyPrice1(),
              fields->getNewPriceWithCode(s.code), fields->getLastClosePriceWidth(s.code),
              static_cast<int32_t>(days.front().getClosePrice()), points.front().getNewPrice()}) {
            const std::string text = basic->stringOfPrice(price);
            const double shown = numberOf(text);
            EXPECT_GE(shown, c.low) << text;
            EXPECT_LE(shown, c.high) << text;
        }
    }
}

// An index's breadth counts the A shares of its exchange that trade: not its bonds, repo codes,
// funds, warrant, B shares or third board, nor a new share's subscription code, which is quoted
// at its issue price but never trades.
TEST_F(SimFiguresTest, IndexRecordsCountTheASharesOfTheirExchange) {
    struct Case {
        const char* code;
        int16_t type;
    };
    // The three Shanghai indexes share type 0x1100, so they are expected to report the same
    // breadth, and the two Shenzhen ones likewise.
    for (const Case& c : {Case{"1A0001", 0x1100}, Case{"1A0002", 0x1100}, Case{"1B0300", 0x1100},
                          Case{"2A01", 0x1200}, Case{"399006", 0x1200}}) {
        SCOPED_TRACE(c.code);
        const sim::Security s = security(c.code, c.type);
        int32_t members = 0, rise = 0, fall = 0;
        for (const sim::Security& m : quotes.market().securities()) {
            // Setting the lowest bit turns an index type into the A-share type of its exchange:
            // 0x1100 becomes 0x1101 and 0x1200 becomes 0x1201. Subscription codes carry an A-share
            // type too, so they have to be dropped by code.
            if (bits(m.codeType) != (bits(c.type) | 0x01) || sim::newShareOfferOf(m.code)) continue;
            ++members;
            // A share whose latest price equals its previous close adds to neither count; it ends
            // up in the stable count, which is checked as the remainder.
            rise += m.quote.latest > m.quote.preClose ? 1 : 0;
            fall += m.quote.latest < m.quote.preClose ? 1 : 0;
        }
        // These guards keep the comparisons below from passing on a market that is empty or has
        // not moved, where zeros would agree with zeros.
        ASSERT_GE(members, 10);
        ASSERT_GT(rise + fall, 0);
        // The exchange's A-share ranking holds the same shares.
        EXPECT_EQ(quotes.generalSort(static_cast<int16_t>(bits(c.type) | 0x01), sim::column::kCode)
                      .size(),
                  static_cast<size_t>(members));

        auto realtime = quotes.realtime(s);
        auto trend = quotes.trend(s);
        auto lead = quotes.lead(s);
        auto pushed = quotes.push({s}, {});
        // The count is looked up first because operator[] on the map would insert an empty entry
        // for a missing code, which would then be dereferenced below.
        ASSERT_TRUE(realtime && pushed.realtime.count(s.code));
        const std::pair<const char*, std::shared_ptr<ZkBaseRealtimeData>> answers[] = {
            {"real-time", realtime->getData()},
            {"trend", trend->getRealData()},
            {"lead", lead->getIndexData()},
            {"push", pushed.realtime[s.code]->getData()},
        };
        for (const auto& [what, record] : answers) {
            SCOPED_TRACE(what);
            // The answers hand out the record through its base type. The cast gives null when an
            // answer carries a record of another kind, and the assertion stops there before the
            // breadth is read.
            auto* index = dynamic_cast<ZkIndexRealtimeData*>(record.get());
            ASSERT_TRUE(index);
            EXPECT_EQ(index->totalStock(), members);
            EXPECT_EQ(index->getTotalStock2(), members);
            EXPECT_EQ(index->getRiseCount(), rise);
            EXPECT_EQ(index->getFallCount(), fall);
            // With 30 members, 17 risen and 10 fallen, 3 must be stable, so the three groups
            // together cover the members without overlap.
            EXPECT_EQ(index->stableCount(), members - rise - fall);
            EXPECT_NE(index->getType(), 0);
            EXPECT_GT(index->getBuyCount(), 0);
            EXPECT_GT(index->getSellCount(), 0);
        }
    }
}

TEST_F(SimFiguresTest, PriceLimitsAreInThousandthsInTheFieldAndFuturesAnswers) {
    struct Case {
        const char* code;
        int16_t type;
        int32_t percent;  // 0: no limit
    };
    for (const Case& c :
         {Case{"600000", 0x1101, 10}, Case{"300750", 0x1201, 20}, Case{"510050", 0x1104, 10},
          Case{"m2505", 0x4101, 5}, Case{"IF2503", 0x4501, 10}, Case{"T2503", 0x4504, 2},
          Case{"00700", 0x2101, 0}}) {
        SCOPED_TRACE(c.code);
        const sim::Security s = security(c.code, c.type);
        auto fields = quotes.fields({s}, {2, 4, 5, 49, 77});
        ASSERT_TRUE(fields);
        const float up = fields->getUpLimitWithCode(s.code);
        const float down = fields->getDownLimitWithCode(s.code);
        // A security without limits reports zero for both, and the loop moves on because there is
        // no ratio to check.
        if (c.percent == 0) {
            EXPECT_EQ(up, 0);
            EXPECT_EQ(down, 0);
            continue;
        }
        const double base = isFutures(c.type) ? fields->getPrevSettlementPrice(s.code)
                                              : fields->getLastClosePriceWidth(s.code);
        ASSERT_GT(base, 0);
        // Dividing by the base checks unit and percentage at once. With a base of 10000 and a 10
        // percent limit, an upper limit of 11000 gives 1.1; a limit in a unit ten times smaller or
        // larger would give 11 or 0.11. The margin of 0.005 leaves room for a limit rounded to the
        // price step.
        EXPECT_NEAR(up / base, 1 + c.percent / 100.0, 0.005) << up;
        EXPECT_NEAR(down / base, 1 - c.percent / 100.0, 0.005) << down;
        // The page's limit text reads them as prices.
        auto info = staticInfoOf(s);
        // The small allowance lets the latest price stand exactly at the upper limit, where both
        // texts spell the same number.
        EXPECT_GT(numberOf(info->zhangting()),
                  numberOf(info->stringOfPrice(fields->getNewPriceWithCode(s.code))) - 1e-9);
        // Futures carry their limits in the real-time record as well, as integers, and these must
        // be the same figures as the floats of the field answer.
        if (isFutures(c.type)) {
            auto record = quotes.realtime(s);
            auto* futures = dynamic_cast<ZkFuturesRealtimeData*>(record->getData().get());
            ASSERT_TRUE(futures);
            EXPECT_EQ(futures->getRaisingLimit(), static_cast<int32_t>(up));
            EXPECT_EQ(futures->getLimitDown(), static_cast<int32_t>(down));
        }
    }
}

// Checks that the announced decimals fit the prices in use: both lookups, by code and by type
// alone, must give the expected count, and prices gathered from the real-time, trend, K-line and
// tick answers must have no digits beyond it.
TEST_F(SimFiguresTest, TheInitialisationAnnouncesTheDecimalsThePricesUse) {
    struct Case {
        const char* code;
        int16_t type;
        int32_t decimals;
    };
    // 0x8101 is too large for int16_t, and a braced initialiser refuses a narrowing conversion, so
    // that constant needs the explicit cast.
    for (const Case& c :
         {Case{"204001", 0x1103, 3}, Case{"010107", 0x1103, 3}, Case{"T2503", 0x4504, 3},
          Case{"IF2503", 0x4501, 1}, Case{"cu2505", 0x4201, 0}, Case{"au2506", 0x4205, 2},
          Case{"600000", 0x1101, 2}, Case{"510050", 0x1104, 3}, Case{"127011", 0x1203, 3},
          Case{"00700", 0x2101, 3}, Case{"USDCNY", static_cast<int16_t>(0x8101), 4}}) {
        SCOPED_TRACE(c.code);
        const sim::Security s = security(c.code, c.type);
        auto info = ZkStockInfoDataImpl::sharedManager();
        EXPECT_EQ(info->getFloatNumberWithCode_type(s.code, s.codeType), c.decimals);
        EXPECT_EQ(info->getFloatNumberWithType(s.codeType), c.decimals);
        // The step is the smallest price change the decimals can show, in thousandths: 2 decimals
        // give 10, 1 gives 100 and 0 gives 1000. With 3 or 4 decimals the loop does not run and
        // the step stays 1.
        int32_t step = 1;
        for (int32_t d = c.decimals; d < 3; ++d) step *= 10;
        std::vector<int64_t> prices;
        auto record = quotes.realtime(s)->getData();
        for (int32_t p : {record->getNewPrice(), record->getOpen(), record->getMaxPrice(),
                          record->getMinPrice(), record->getBuyPrice1(), record->getSellPrice1()}) {
            prices.push_back(p);
        }
        for (const auto& p : quotes.trend(s)->getAnsTrendData()) prices.push_back(p.getNewPrice());
        for (const auto& bar : quotes.kline(s, ZkReqDayData::kPeriodDay, 60)) {
            prices.push_back(bar.getOpenPrice());
            prices.push_back(bar.getMaxPrice());
            prices.push_back(bar.getMinPrice());
            prices.push_back(bar.getClosePrice());
        }
        for (const auto& tick : quotes.ticks(s, 200)) prices.push_back(tick.getPrice());
        ASSERT_GT(prices.size(), 100u);
        // A price that leaves a remainder would lose digits on the page. With 1 decimal the step
        // is 100: 4000200 shows fully as 4000.2, while 4000250 would leave 50.
        for (int64_t p : prices) EXPECT_EQ(p % step, 0) << p;
    }
}

TEST_F(SimFiguresTest, KLineAmountsAreInThousandsAndMatchTheDaysAmount) {
    struct Case {
        const char* code;
        int16_t type;
    };
    for (const Case& c : {Case{"600519", 0x1101}, Case{"601318", 0x1101}, Case{"300750", 0x1201},
                          Case{"002594", 0x1201}, Case{"1A0001", 0x1100}, Case{"2A01", 0x1200},
                          Case{"00700", 0x2101}, Case{"IF2503", 0x4501}}) {
        SCOPED_TRACE(c.code);
        const sim::Security s = security(c.code, c.type);
        auto fields = quotes.fields({s}, {51});
        // The field answer gives a stock index's amount in hundreds, so it is multiplied by 100 to
        // compare with the other securities, whose amount is given in single units.
        const double amount =
            fields->getMoneyWithCode(s.code) * (isStockIndex(c.type) ? 100.0 : 1.0);
        ASSERT_GT(amount, 1e7);
        const auto days = quotes.kline(s, ZkReqDayData::kPeriodDay, 120);
        ASSERT_EQ(days.size(), 120u);
        // The bar holds thousands, so it can differ from the full amount by up to 1000: 2345678912
        // becomes 2345678 in the bar, which reads back 912 short. The relative part allows for the
        // rounding of a float.
        EXPECT_NEAR(days.back().getMoney() * 1000.0, amount, 1000 + amount * 1e-6);
        for (const auto& bar : days) {
            // An amount at the largest unsigned 32-bit value could not be told from one cut off at
            // that limit. Counted in thousands the range reaches about 4.29 trillion, counted in
            // single units just 4.29 billion.
            EXPECT_NE(bar.getMoney(), UINT32_MAX) << bar.getDate();
            EXPECT_GT(bar.getMoney(), 0u) << bar.getDate();
            // Futures are left out of the average price check, and a bar without volume is skipped
            // because the average divides by it.
            if (isFutures(c.type) || bar.getTotal() == 0) continue;
            // The average price of the bar, in thousandths, lies within the bar.
            const double average = bar.getMoney() * 1e6 / bar.getTotal();
            EXPECT_GE(average, bar.getMinPrice() * 0.999) << bar.getDate();
            EXPECT_LE(average, bar.getMaxPrice() * 1.001) << bar.getDate();
        }
        // A week bar carries the amount of its days.
        const auto weeks = quotes.kline(s, ZkReqDayData::kPeriodWeek, 3);
        ASSERT_EQ(weeks.size(), 3u);
        double inWeek = 0;
        int32_t daysInWeek = 0;
        for (const auto& bar : days) {
            // A week bar is dated by its last day, so the latest week holds the days after the
            // previous week bar's date up to and including its own date. This is why three weeks
            // are fetched although only the last one is summed.
            if (bar.getDate() > weeks[1].getDate() && bar.getDate() <= weeks[2].getDate()) {
                inWeek += bar.getMoney();
                ++daysInWeek;
            }
        }
        ASSERT_GT(daysInWeek, 0);
        // Each day's amount is rounded to thousands by itself, so the sum may be off by up to one
        // unit per day: a week of five days gets a margin of 5.
        EXPECT_NEAR(weeks[2].getMoney(), inWeek, daysInWeek);
    }
}

// The lead answer's lead line is in ten-thousandths of the previous close away from it (the chart
// adds it back onto its base), and its rise and fall strengths are one-sided.
TEST_F(SimFiguresTest, LeadPointsCarryTheLeadLineRelativeToThePreviousClose) {
    // At four steps a minute, as the step count to the close in the last test has it, 200 steps
    // are about 50 minutes, which is enough for the more than 40 points asserted below.
    quotes.market().advance(200);
    const sim::Security s = security("1A0001", 0x1100);
    const auto lead = quotes.lead(s)->getAnsLeadData();
    const auto minutes = quotes.market().trend(s.codeType, s.code);
    ASSERT_EQ(lead.size(), minutes.size());
    ASSERT_GT(lead.size(), 40u);
    const double close = s.quote.preClose;
    int moved = 0;
    for (size_t i = 0; i < lead.size(); ++i) {
        SCOPED_TRACE(i);
        // Undoes the encoding as the chart does: with a previous close of 3000000, a lead of 25 is
        // 7500 above it, so the line stands at 3007500. One unit of lead is then worth 300, which
        // is the margin allowed against the market's own average.
        const double line = close + lead[i].getLead() / 10000.0 * close;
        EXPECT_NEAR(line, minutes[i].average, close / 10000.0);
        // At most one of the two strengths may be set in a minute; both are zero when there was no
        // move. The count below then makes sure that more than half the minutes did move, so that
        // zeros throughout would not pass.
        EXPECT_TRUE(lead[i].getRiseTrend() == 0 || lead[i].getFallTrend() == 0);
        if (lead[i].getRiseTrend() + lead[i].getFallTrend() > 0) ++moved;
    }
    EXPECT_GT(moved, static_cast<int>(lead.size()) / 2);
}

// The index's lead figures of the minute under way are those of the lead answer's last minute, in
// every answer that carries its record (push, real-time, trend and lead), so that the lead line
// of a live minute stays where the lead answer drew it rather than falling to the previous close.
TEST_F(SimFiguresTest, AnIndexsLeadFiguresAgreeAcrossEveryAnswerThatCarriesThem) {
    // Into the afternoon, past the lunch break.
    quotes.market().advance(700);
    for (const auto& [code, type] :
         {std::pair{"1A0001", int16_t{0x1100}}, std::pair{"2A01", int16_t{0x1200}}}) {
        SCOPED_TRACE(code);
        const sim::Security s = security(code, type);
        // The market is not advanced between the requests from here on, so the answers describe
        // the same minute and their figures can be compared exactly.
        const auto points = quotes.lead(s)->getAnsLeadData();
        ASSERT_GT(points.size(), 120u);
        const ZkStockLeadData& last = points.back();
        // A day's average away from the previous close, and a move over five minutes.
        ASSERT_NE(last.getLead(), 0);
        ASSERT_NE(last.getRiseTrend() + last.getFallTrend(), 0);

        auto lead = quotes.lead(s)->getIndexData();
        // A code missing from the push yields a null pointer here, which becomes a null record in
        // the table below and fails under the name of its answer. The copy made by auto also keeps
        // the record alive after the temporary push result is gone.
        auto pushed = quotes.push({s}, {}).realtime[code];
        auto asked = quotes.realtime(s);
        auto trend = quotes.trend(s)->getRealData();
        struct Case {
            const char* answer;
            const ZkIndexRealtimeData* record;
        };
        // The table holds raw pointers; the shared pointers above own the records and must stay in
        // scope until the loop has finished.
        const Case cases[] = {
            {"lead", lead.get()},
            {"push",
             pushed ? dynamic_cast<ZkIndexRealtimeData*>(pushed->getData().get()) : nullptr},
            {"real-time",
             asked ? dynamic_cast<ZkIndexRealtimeData*>(asked->getData().get()) : nullptr},
            {"trend", dynamic_cast<ZkIndexRealtimeData*>(trend.get())},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.answer);
            ASSERT_TRUE(c.record);
            EXPECT_EQ(c.record->getLead(), last.getLead());
            EXPECT_EQ(c.record->getRiseTrend(), last.getRiseTrend());
            EXPECT_EQ(c.record->getFallTrend(), last.getFallTrend());
        }
    }
}

// The lead chart of an index drawn from the lead answer and then kept current by the push: a live
// minute's yellow line is the lead answer's for that minute, not the previous close.
TEST_F(SimFiguresTest, APushedLiveMinuteKeepsTheLeadChartsLineWhereTheLeadAnswerDrawsIt) {
    quotes.market().advance(200);
    const sim::Security s = security("1A0001", 0x1100);
    auto info = ZkStockBasicInfo::initWithName_code_andType(s.name, s.code, s.codeType);
    // The chart turns the relative lead figures into prices on this base, so it has to be set
    // before the chart is filled.
    info->setPreviousPrice(s.quote.preClose);
    ASSERT_TRUE(info->isTrendLead());
    ZkTrendDataPacket chart;
    chart.setStockInfo(info);
    chart.updateWithLeadTrendDatas(quotes.lead(s)->getAnsLeadData());
    ASSERT_GT(chart.pointCount(), 40);

    // The minute under way, then the next one.
    for (int32_t steps : {1, 60 / sim::Market::kSecondsPerStep}) {
        SCOPED_TRACE(steps);
        quotes.market().advance(steps);
        auto pushed = quotes.push({s}, {}).realtime[s.code];
        ASSERT_TRUE(pushed);
        ASSERT_TRUE(chart.updateWithRealTimeData_andOtherData(pushed->getData().get(),
                                                              pushed->getOtherData().get()));
        const auto lead = quotes.lead(s)->getAnsLeadData();
        // Comparing the counts after each push shows that a live minute is neither added twice nor
        // folded into the one before it.
        ASSERT_EQ(chart.pointCount(), static_cast<int>(lead.size()));
        const double close = s.quote.preClose;
        const double line = lead.back().getLead() / 10000.0 * close + close;
        // The expected line is computed from a fresh lead answer, so the chart fed by the push is
        // compared with what a full reload would draw. The comparison allows just the last few
        // binary digits of a double to differ.
        EXPECT_DOUBLE_EQ(chart.lastPointCopy()->avgPrice(), line);
        EXPECT_NE(chart.lastPointCopy()->avgPrice(), close);
        // The chart keeps one signed trend in place of two strengths: a rise of 30 gives 0.003 and
        // a fall of 30 gives -0.003.
        EXPECT_DOUBLE_EQ(chart.lastPointCopy()->trend(),
                         (lead.back().getRiseTrend() - lead.back().getFallTrend()) / 10000.0);
    }
}

// A minute bar's date packs the years since 1990, month and day, and hour and minute into one
// number: 3503050935 splits into 35, 0305 and 0935. A four-digit year in front would not fit the
// 32 bits.
TEST_F(SimFiguresTest, MinuteBarsAreDatedInYearsSince1990) {
    const sim::Security s = security("600000", 0x1101);
    const uint32_t today = quotes.market().date();
    const int32_t now = quotes.market().clockMinute();
    for (int16_t period :
         {ZkReqDayData::kPeriodMinute1, ZkReqDayData::kPeriodMinute5, ZkReqDayData::kPeriodMinute15,
          ZkReqDayData::kPeriodMinute30, ZkReqDayData::kPeriodMinute60}) {
        SCOPED_TRACE(period);
        const auto bars = quotes.kline(s, period, 300);
        ASSERT_FALSE(bars.empty());
        const uint32_t last = bars.back().getDate();
        EXPECT_EQ(last / 100000000 + 1990, today / 10000);
        EXPECT_EQ(last / 10000 % 10000, today % 10000);
        const uint32_t hhmm = last % 10000;
        // Clock digits are turned into minutes of the day before comparing, so 1430 becomes 14 *
        // 60 + 30 = 870. The allowance of 60 is the length of the longest period asked for, since
        // a bar still under way may be dated at its end, ahead of the clock.
        EXPECT_LE(static_cast<int32_t>(hhmm / 100 * 60 + hhmm % 100), now + 60);
        for (const auto& bar : bars) {
            // The lower bound catches a year counted from another start: a year written as 25,
            // meaning 2025, would read as 2015 here and fail.
            EXPECT_GE(bar.getDate() / 100000000 + 1990, 2020u) << bar.getDate();
            EXPECT_LE(bar.getDate() / 100000000 + 1990, today / 10000) << bar.getDate();
        }
    }
}

// The flags of a case say which groups of figures its kind of security has. A group that is
// present must fall within a plausible range; one that is absent must show as "--", so that a page
// does not print a zero or a meaningless ratio.
TEST_F(SimFiguresTest, TheFieldAnswerGivesTheStatisticsThePagesShow) {
    struct Case {
        const char* code;
        int16_t type;
        bool capital;   // share capital and turnover
        bool earnings;  // P/E and P/B
        bool ratio;     // volume ratio
    };
    for (const Case& c :
         {Case{"600000", 0x1101, true, true, true}, Case{"000858", 0x1201, true, true, true},
          Case{"300750", 0x1201, true, true, true}, Case{"00700", 0x2101, true, true, true},
          Case{"510050", 0x1104, true, false, true}, Case{"010107", 0x1103, false, false, true},
          Case{"1A0001", 0x1100, false, false, false},
          Case{"IF2503", 0x4501, false, false, false}}) {
        SCOPED_TRACE(c.code);
        const sim::Security s = security(c.code, c.type);
        auto info = staticInfoOf(s);
        auto record = quotes.realtime(s);
        ASSERT_TRUE(record && record->getData() && record->getOtherData());
        // Price, volume and time come from one real-time record, so the ratios derived from them
        // below describe the same moment.
        const int32_t latest = record->getData()->getNewPrice();
        const int32_t volume = record->getData()->getTotal();
        const int32_t minutes = record->getOtherData()->getTime();

        const double turnover = numberOf(info->huanshoulvofTotalVol(volume));
        const double ratio = numberOf(info->liangbiOfTotalVol_andTime(volume, minutes));
        const double pe = numberOf(info->shiyinglvOfNewPrice(latest));
        const double pb = numberOf(info->shijinglvOfNewPrice(latest));
        if (c.capital) {
            EXPECT_NE(info->zongguben(), "--");
            EXPECT_NE(info->liutongguben(), "--");
            // The circulating shares are part of the total, so the total can equal them but not
            // fall below them.
            EXPECT_GE(info->totalShare(), info->shares());
            EXPECT_GT(turnover, 0.01);
            EXPECT_LT(turnover, 40);
        } else {
            EXPECT_EQ(info->zongguben(), "--");
            EXPECT_EQ(info->liutongguben(), "--");
        }
        if (c.earnings) {
            EXPECT_GT(pe, 3);
            EXPECT_LT(pe, 80);
            EXPECT_GT(pb, 0.3);
            EXPECT_LT(pb, 15);
            EXPECT_GE(info->quarter(), 1);
            EXPECT_LE(info->quarter(), 4);
            EXPECT_NE(info->jingshouyi(), "--");
            EXPECT_NE(info->jingzichan(), "--");
        } else {
            // numberOf gives NaN for "--", so this asks that the page show no value for a security
            // without earnings.
            EXPECT_TRUE(std::isnan(pe));
            EXPECT_TRUE(std::isnan(pb));
        }
        if (c.ratio) {
            EXPECT_GT(ratio, 0.1);
            EXPECT_LT(ratio, 10);
        } else {
            EXPECT_TRUE(std::isnan(ratio));
        }
        // A volume is known wherever the security trades.
        auto fields = quotes.fields({s}, {3, 102, 103, 104, 105});
        EXPECT_GT(fields->getFiveDayVolumnWidth(s.code), 0);

        // The DDX figures are the DDX answer's, and the main capital the capital flow's large
        // and extra-large orders.
        auto ddx = quotes.ddx(s);
        ASSERT_TRUE(ddx);
        EXPECT_EQ(fields->getTodayDDX(s.code), ddx->ddx1());
        EXPECT_EQ(fields->getThreeDayDDX(s.code), ddx->ddx3());
        EXPECT_EQ(fields->getTenDayDDX(s.code), ddx->ddx10());
        // The first list of a push request asks for real-time records and the second for capital
        // flow, so just the flow is requested here.
        auto pushed = quotes.push({}, {s});
        ASSERT_TRUE(pushed.capitalFlow.count(s.code));
        const auto& flow = *pushed.capitalFlow[s.code];
        // Converting one term to double makes the whole sum a double, which keeps large amounts
        // from overflowing or being rounded in a narrower type.
        const double main = static_cast<double>(flow.getLargeMFInfo()->getNetAmount()) +
                            flow.getSuperMFInfo()->getNetAmount();
        // The field answer's figure may be rounded, so the margin grows with the amount: for a
        // main inflow of 50000000 it is 501. The DDX figures above must match exactly.
        EXPECT_NEAR(fields->getFundMainDDX(s.code), main, 1 + std::abs(main) * 1e-5);
        EXPECT_NE(fields->getFundMainDDX(s.code), 0);
    }
}

TEST_F(SimFiguresTest, CapitalFlowPushesCarryTheDaysFlowsByOrderSize) {
    struct Case {
        const char* code;
        int16_t type;
    };
    for (const Case& c : {Case{"600000", 0x1101}, Case{"600519", 0x1101}, Case{"300750", 0x1201},
                          Case{"1A0001", 0x1100}, Case{"00700", 0x2101}}) {
        SCOPED_TRACE(c.code);
        const sim::Security s = security(c.code, c.type);
        auto pushed = quotes.push({}, {s});
        ASSERT_TRUE(pushed.capitalFlow.count(s.code));
        const ZkCapitalFlowStruct& flow = *pushed.capitalFlow[s.code];
        auto record = quotes.realtime(s);
        auto fields = quotes.fields({s}, {51});
        const double amount =
            fields->getMoneyWithCode(s.code) * (isStockIndex(c.type) ? 100.0 : 1.0);

        // The counts are trades, not volumes.
        int32_t buys = 0, sells = 0;
        // The expected counts come from the market's own ticks. Those without volume are not
        // trades and are passed over, and the rest count once each by side, whatever their size.
        for (const sim::Tick& t : quotes.market().ticks(s.codeType, s.code)) {
            if (t.volume <= 0) continue;
            (t.buy ? buys : sells) += 1;
        }
        ASSERT_GT(buys + sells, 20);
        EXPECT_EQ(flow.getAmountInCount(), buys);
        EXPECT_EQ(flow.getAmountOutCount(), sells);

        const auto& all = *flow.getMFInfo();
        // Money in, money out and money of neither side must together make up the day's amount.
        EXPECT_NEAR(all.getAmountIn() + all.getAmountOut() + all.getAmountEven(), amount,
                    amount * 1e-5);
        // Inflow is paired with the record's outside volume and outflow with its inside volume.
        // The two look crossed, but trades made at the seller's price are the ones buyers drive.
        EXPECT_EQ(all.getVolumeIn(), record->getOtherData()->getOutside());
        EXPECT_EQ(all.getVolumeOut(), record->getOtherData()->getInside());
        double in = 0, out = 0;
        int64_t volumeIn = 0, volumeOut = 0;
        int32_t classesWithFlow = 0;
        for (const auto* detail : {flow.getSmallMFInfo().get(), flow.getMiddleMFInfo().get(),
                                   flow.getLargeMFInfo().get(), flow.getSuperMFInfo().get()}) {
            in += detail->getAmountIn();
            out += detail->getAmountOut();
            volumeIn += detail->getVolumeIn();
            volumeOut += detail->getVolumeOut();
            // The addition binds tighter than the comparison, so a class counts once if money went
            // through it in either direction. Requiring three of the four classes shows that
            // orders are really split by size.
            classesWithFlow += detail->getAmountIn() + detail->getAmountOut() > 0 ? 1 : 0;
        }
        EXPECT_GE(classesWithFlow, 3);
        for (const auto* detail :
             {flow.getMFInfo().get(), flow.getSmallMFInfo().get(), flow.getMiddleMFInfo().get(),
              flow.getLargeMFInfo().get(), flow.getSuperMFInfo().get()}) {
            // The conversion to double comes before the subtraction, so a net outflow gives a
            // negative number whatever type the amounts have.
            const double net = static_cast<double>(detail->getAmountIn()) - detail->getAmountOut();
            EXPECT_NEAR(detail->getNetAmount(), net, 1 + std::abs(amount) * 1e-6);
            EXPECT_EQ(detail->getNetVolume(), detail->getVolumeIn() - detail->getVolumeOut());
            // The day is the whole period, so the running totals are the day's figures.
            EXPECT_EQ(detail->getAmountInSum(), detail->getAmountIn());
            EXPECT_EQ(detail->getAmountOutSum(), detail->getAmountOut());
            EXPECT_EQ(detail->getNetAmountSum(), detail->getNetAmount());
            EXPECT_EQ(detail->getVolumeInSum(), detail->getVolumeIn());
            EXPECT_EQ(detail->getVolumeOutSum(), detail->getVolumeOut());
        }
        // The four classes must add up to the whole. Amounts get a small margin for rounding,
        // while volumes are integers and must match exactly.
        EXPECT_NEAR(in, all.getAmountIn(), amount * 1e-5);
        EXPECT_NEAR(out, all.getAmountOut(), amount * 1e-5);
        EXPECT_EQ(volumeIn, all.getVolumeIn());
        EXPECT_EQ(volumeOut, all.getVolumeOut());
    }
}

// DDX goes the way the large orders' money goes: through the day, the DDX answer's and the field
// answer's have the sign of the net inflow of the large and extra-large orders that the
// capital-flow push carries, and the capital-flow ranking ranks by it with each row's DDX of the
// sign of its main net inflow.
TEST_F(SimFiguresTest, DdxHasTheSignOfTheLargeOrdersNetInflowInEveryAnswer) {
    struct Case {
        const char* code;
        int16_t type;
    } cases[] = {
        {"600519", 0x1101}, {"600016", 0x1101}, {"601398", 0x1101}, {"000001", 0x1201},
        {"300750", 0x1201}, {"510050", 0x1104}, {"00700", 0x2101},  {"01398", 0x2101},
        {"1A0001", 0x1100}, {"IF2503", 0x4501},
    };
    // Gives 1, 0 or -1: 2.5 becomes 1 and -0.1 becomes -1. NaN compares false both ways and so
    // gives 0.
    auto sign = [](double v) { return (v > 0) - (v < 0); };
    // A field value is a variant, and a field that does not hold a float comes back as NaN. The
    // ordering check below then fails on it, since a comparison with NaN is false.
    auto floatOf = [](const ZkFieldBean& bean, int32_t field) {
        const ZkQuoteFieldValue v = bean.valueForField(field);
        const auto* f = std::get_if<float>(&v);
        return f ? *f : std::nanf("");
    };
    // The steps add up, so the checks run at the start and after 300 and 800 steps in total.
    for (int32_t steps : {0, 300, 500}) {
        quotes.market().advance(steps);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.code) + " after " + std::to_string(steps) + " more steps");
            const sim::Security s = security(c.code, c.type);
            auto pushed = quotes.push({}, {s});
            ASSERT_TRUE(pushed.capitalFlow.count(s.code));
            const auto& flow = *pushed.capitalFlow[s.code];
            const double large = static_cast<double>(flow.getLargeMFInfo()->getNetAmount()) +
                                 flow.getSuperMFInfo()->getNetAmount();
            // A net flow of exactly zero would have no direction for DDX to follow, so the
            // comparison needs a nonzero one.
            ASSERT_NE(large, 0);
            auto ddx = quotes.ddx(s);
            ASSERT_TRUE(ddx);
            EXPECT_EQ(sign(ddx->ddx1()), sign(large)) << ddx->ddx1() << " against " << large;
            auto fields = quotes.fields({s}, {102, 105});
            EXPECT_EQ(fields->getTodayDDX(s.code), ddx->ddx1());
            EXPECT_EQ(sign(fields->getFundMainDDX(s.code)), sign(large));
        }
        const auto rows = quotes.customSort(0x1000, 11000, {102, 105});
        ASSERT_GT(rows.size(), 40u);
        int32_t rising = 0;
        int32_t falling = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            const ZkFieldBean& bean = rows[i].fieldBean();
            SCOPED_TRACE(bean.codeInfo()->getCode());
            const float today = floatOf(bean, 102);
            EXPECT_EQ(sign(today), sign(floatOf(bean, 105)));
            // The ranking value is DDX in thousandths, cut off towards zero: 0.1236 gives 123 and
            // -0.1236 gives -123. Widening to double before multiplying matters, because a product
            // rounded to float could land on the other side of a whole number.
            EXPECT_EQ(rows[i].shortValue(),
                      static_cast<int32_t>(static_cast<double>(today) * 1000));
            if (i > 0) {
                // Rows run from the largest DDX to the smallest, and equal neighbours are allowed.
                EXPECT_LE(today, floatOf(rows[i - 1].fieldBean(), 102));
            }
            rising += today > 0 ? 1 : 0;
            falling += today < 0 ? 1 : 0;
        }
        // Both directions must occur, otherwise the sign checks would have covered one side alone.
        EXPECT_GT(rising, 0);
        EXPECT_GT(falling, 0);
    }
}

// A ranking holds what trades, of the kind its market type names and of no other: a security
// type its own securities (上证指数 its indexes, 上证A股 its A shares), 沪深A股 the A shares of
// both exchanges, an exchange or a market without a type of its own all of it. A new share's
// subscription code is quoted, but ranked nowhere. The general sort, the custom sort and the
// capital-flow ranking of the custom sort hold the same securities.
TEST_F(SimFiguresTest, ARankingHoldsWhatTradesOfTheKindItNames) {
    using Member = std::function<bool(const sim::Security&)>;
    struct Case {
        int16_t type;
        const char* what;
        Member member;
    };
    // These helpers build membership tests of three widths: the high byte selects an exchange
    // (0x2101 & 0xFF00 is 0x2100), the top four bits a market (0x4205 & 0xF000 is 0x4000), and the
    // full code a single type. The inner lambdas capture by value because they outlive the call
    // that makes them.
    auto exchange = [](uint16_t e) {
        return [e](const sim::Security& s) { return (bits(s.codeType) & 0xFF00) == e; };
    };
    auto market = [](uint16_t m) {
        return [m](const sim::Security& s) { return (bits(s.codeType) & 0xF000) == m; };
    };
    auto exactly = [](uint16_t t) {
        return [t](const sim::Security& s) { return bits(s.codeType) == t; };
    };
    // Whether a code names a type or a group cannot be read from its digits: 0x1100 stands for the
    // indexes alone, while 0x2100 covers the whole exchange. The two A-share groups at the top
    // need rules of their own, since one joins two types and the other also looks at the start of
    // the code.
    const Case cases[] = {
        {0x1301, "沪深A股",
         [](const sim::Security& s) {
             return bits(s.codeType) == 0x1101 || bits(s.codeType) == 0x1201;
         }},
        {0x120D, "创业板",
         [](const sim::Security& s) {
             return bits(s.codeType) == 0x1201 && s.code.starts_with("30");
         }},
        {0x1100, "上证指数", exactly(0x1100)},
        {0x1101, "上证A股", exactly(0x1101)},
        {0x1102, "上证B股", exactly(0x1102)},
        {0x1103, "上证债券", exactly(0x1103)},
        {0x1104, "上证基金", exactly(0x1104)},
        {0x1108, "上证权证", exactly(0x1108)},
        {0x1200, "深证指数", exactly(0x1200)},
        {0x1201, "深证A股", exactly(0x1201)},
        {0x1202, "深证B股", exactly(0x1202)},
        {0x1203, "深证债券", exactly(0x1203)},
        {0x1204, "深证基金", exactly(0x1204)},
        {0x1206, "三板", exactly(0x1206)},
        {0x1000, "Shanghai and Shenzhen", market(0x1000)},
        {0x2101, "港股主板", exactly(0x2101)},
        {0x2100, "the Hong Kong main board", exchange(0x2100)},
        {0x2200, "the Hong Kong growth board", exchange(0x2200)},
        {0x2300, "the Hong Kong index", exactly(0x2300)},
        {0x2000, "Hong Kong", market(0x2000)},
        {0x4101, "大商所期货", exactly(0x4101)},
        {0x4100, "Dalian futures", exchange(0x4100)},
        {0x4000, "futures", market(0x4000)},
        {static_cast<int16_t>(0x8101), "基本汇率", exactly(0x8101)},
    };
    quotes.market().advance(40);
    const auto all = quotes.market().securities();
    std::set<std::string> subscriptionCodes;
    for (const auto& offer : sim::newShareOffers()) {
        // Each subscription code must be found in the market first; if it were not quoted at all,
        // its absence from the rankings would prove nothing.
        ASSERT_TRUE(quotes.market().findCode(offer.subscriptionCode)) << "quoted";
        subscriptionCodes.insert(offer.subscriptionCode);
    }
    ASSERT_FALSE(subscriptionCodes.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The expected members are worked out from the market's full list. Sets ignore order and
        // repeats, so this test compares membership and leaves the sorting aside.
        std::set<std::string> expected;
        for (const auto& s : all) {
            if (c.member(s) && !subscriptionCodes.count(s.code)) expected.insert(s.code);
        }
        ASSERT_FALSE(expected.empty());
        std::set<std::string> general;
        for (const auto& row : quotes.generalSort(c.type, sim::column::kRiseRatio)) {
            const std::string code = row.codeInfo()->getCode();
            // The row is looked up by its own type as well as its code, so a row that pairs a code
            // with the wrong type is not found.
            const auto s = quotes.market().find(row.codeInfo()->getCodeType(), code);
            ASSERT_TRUE(s) << code;
            // Checked row by row as well as by the set comparison below, so that a failure names
            // the security that does not belong.
            EXPECT_TRUE(c.member(*s)) << code << " is of another kind";
            // What trades has a book: a price to buy or to sell at.
            EXPECT_TRUE(s->quote.bids[0].price > 0 || s->quote.asks[0].price > 0) << code;
            general.insert(code);
        }
        EXPECT_EQ(general, expected);
        std::set<std::string> custom;
        for (const auto& row : quotes.customSort(c.type, 49, {1, 49})) {
            custom.insert(row.fieldBean().codeInfo()->getCode());
        }
        EXPECT_EQ(custom, expected);
        std::set<std::string> capitalFlow;
        // The same market type is ranked again by capital flow, which must not drop or add a
        // security compared with the sort by price above.
        for (const auto& row : quotes.customSort(c.type, 11000, {1, 102})) {
            capitalFlow.insert(row.fieldBean().codeInfo()->getCode());
        }
        EXPECT_EQ(capitalFlow, expected);
    }
}

// The third board's securities are in the market at the board's own figures: real time and
// fields agree with them through a whole day and the next, with no limits and lots of 100.
TEST_F(SimFiguresTest, TheThirdBoardQuotesTheBoardsOwnFiguresWithoutLimitsInLotsOfAHundred) {
    // The second round repeats the checks after the market has moved on, which shows that the
    // board's figures stay fixed while the rest of the market trades.
    for (int round = 0; round < 2; ++round) {
        for (const sim::Security& listed : sim::thirdBoardSecurities()) {
            SCOPED_TRACE(listed.code);
            const sim::Security s = security(listed.code, sim::kThirdBoardCodeType);
            EXPECT_EQ(s.name, listed.name);
            EXPECT_EQ(s.hand, sim::kThirdBoardLot);
            EXPECT_EQ(s.tick, listed.tick);
            auto record = quotes.realtime(s);
            ASSERT_TRUE(record && record->getData());
            // The latest price must equal the listed one exactly, with the best buy price below it
            // and the best sell price above it, so the order book leaves a gap around the price.
            EXPECT_EQ(record->getData()->getNewPrice(), listed.quote.latest);
            EXPECT_LT(record->getData()->getBuyPrice1(), listed.quote.latest);
            EXPECT_GT(record->getData()->getSellPrice1(), listed.quote.latest);
            auto f = quotes.fields({s}, {49, 2, 4, 5, 72});
            ASSERT_TRUE(f);
            EXPECT_EQ(f->getNewPriceWithCode(s.code), listed.quote.latest);
            EXPECT_EQ(f->getLastClosePriceWidth(s.code), listed.quote.preClose);
            // Zero stands for no limit, the same convention the price limit test expects.
            EXPECT_EQ(f->getUpLimitWithCode(s.code), 0);
            EXPECT_EQ(f->getDownLimitWithCode(s.code), 0);
            EXPECT_EQ(f->getHandWithCode(s.code), sim::kThirdBoardLot);
        }
        // Past the close into the next day's trading.
        quotes.market().advance(2000);
    }
}

// After a day of business a K-line answer's volume is the real-time and field answers' total, in
// the same unit (shares; hands for the stock market's indexes, whose hand is 1): today's day bar
// carries the day's volume, and today's minute bars add up to it.
TEST_F(SimFiguresTest, KLineVolumesAreTheTotalsOfTheOtherAnswers) {
    quotes.market().advance(4 * 60 * 4);  // to the stock market's close
    struct Case {
        const char* code;
        int16_t type;
    };
    for (const Case& c : {Case{"600000", 0x1101}, Case{"000858", 0x1201}, Case{"510050", 0x1104},
                          Case{"010107", 0x1103}, Case{"2A01", 0x1200}, Case{"00700", 0x2101},
                          Case{"HSI", 0x2300}, Case{"rb2505", 0x4201}}) {
        SCOPED_TRACE(c.code);
        const sim::Security s = security(c.code, c.type);
        const auto record = quotes.realtime(s);
        ASSERT_TRUE(record && record->getData());
        const int32_t total = record->getData()->getTotal();
        ASSERT_GT(total, 0);
        // Reads the field by its number, without a named getter, and compares it with the
        // real-time total taken at the same moment.
        EXPECT_EQ(quotes.fields({s}, {50})->getIntValueByCode_type(s.code, 50), total);
        const auto days = quotes.kline(s, ZkReqDayData::kPeriodDay, 2);
        ASSERT_FALSE(days.empty());
        // The last day bar must be today's; otherwise the volume below would be compared with an
        // earlier day.
        EXPECT_EQ(days.back().getDate(), quotes.market().date());
        EXPECT_EQ(static_cast<int32_t>(days.back().getTotal()), total);
        int64_t minutes = 0;
        // 400 bars are more than the 240 minutes of the mainland stock session, so the answer can
        // reach into earlier days. Those bars are sorted out by month and day, the middle digits
        // of a minute bar's date; the year need not be compared over so short a span.
        for (const auto& bar : quotes.kline(s, ZkReqDayData::kPeriodMinute1, 400)) {
            if (bar.getDate() / 10000 % 10000 == quotes.market().date() % 10000) {
                minutes += bar.getTotal();
            }
        }
        // The sum must match exactly: a minute left out or counted twice would show as a
        // difference in volume.
        EXPECT_EQ(minutes, total);
    }
}

}  // namespace
