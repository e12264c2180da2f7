// The simulator's market left running: after the day's last close it plays on into its next
// trading day, and every answer follows it there, the finished day kept in the history.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "QuoteAnswers.h"
#include "quote/ZkReqDayData.h"
#include "sim/fixture/Market.h"
#include "support/ScopedManualClock.h"

namespace {

// 2026-12-17 10:00 in Beijing, a Thursday, and the Saturday and Sunday after it: what the
// machine's clock says for a market without a date of its own.
constexpr double kThursdayTenInBeijing = 1797436800.0 + 10 * 3600;
constexpr double kSaturdayTenInBeijing = kThursdayTenInBeijing + 2 * 86400;
constexpr double kSundayTenInBeijing = kThursdayTenInBeijing + 3 * 86400;

// A market trades on weekdays only: on a Saturday or a Sunday, the machine's or one given, it
// plays the Friday before, and after that close the Monday.
TEST(SimMarketDaysTest, AfterTheCloseTheNextTradingDayBeginsFromTheClose) {
    struct Case {
        double now;         // the machine's clock
        uint32_t date;      // as --date gives it; 0 for the machine's day
        uint32_t firstDay;  // the market's day at the start
        uint32_t nextDay;   // the day after the close
    };
    const Case cases[] = {
        {kThursdayTenInBeijing, 0, 20261217, 20261218},  // the machine's Thursday, then Friday
        {kSaturdayTenInBeijing, 0, 20261218, 20261221},  // the machine's Saturday: its Friday
        {kSundayTenInBeijing, 0, 20261218, 20261221},
        {kThursdayTenInBeijing, 20261218, 20261218, 20261221},  // a Friday, then Monday
        {kThursdayTenInBeijing, 20261219, 20261218, 20261221},  // a Saturday given
        {kSaturdayTenInBeijing, 20261220, 20261218, 20261221},  // a Sunday given
        {kThursdayTenInBeijing, 20270106, 20270106, 20270107},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.date) + " at " + std::to_string(c.now));
        zktest::ScopedManualClock clock(c.now);
        simtest::QuoteAnswers quotes(1, c.date);
        sim::Market& market = quotes.market();
        const sim::Security share = *market.find(0x1101, "600000");
        ASSERT_EQ(market.date(), c.firstDay);

        // The day as it closes, as the answers give it.
        int32_t steps = 0;
        while (!market.dayOver()) {
            quotes.service().step();
            ASSERT_LT(++steps, 2000) << "the day never closes";
        }
        ASSERT_EQ(market.date(), c.firstDay);
        const auto closing = quotes.realtime(share);
        ASSERT_TRUE(closing && closing->getData());
        const int32_t close = closing->getData()->getNewPrice();
        const int32_t volume = closing->getData()->getTotal();
        const auto dayTrend = quotes.trend(share)->getAnsTrendData();
        ASSERT_EQ(dayTrend.size(), 240u);

        // One more step turns the day; the night passes at once, and the first step is at the
        // futures' 9:00 open, before the shares trade.
        quotes.service().step();
        EXPECT_EQ(market.date(), c.nextDay);
        EXPECT_EQ(quotes.fields({share}, {2})->getLastClosePriceWidth(share.code), close);
        const auto before = quotes.realtime(share);
        ASSERT_TRUE(before && before->getData());
        EXPECT_EQ(before->getData()->getTotal(), 0);
        EXPECT_TRUE(quotes.trend(share)->getAnsTrendData().empty());
        // The finished day is the last day bar, dated on its day, with its close and volume.
        auto days = quotes.kline(share, ZkReqDayData::kPeriodDay, 3);
        ASSERT_FALSE(days.empty());
        EXPECT_EQ(days.back().getDate(), c.firstDay);
        EXPECT_EQ(static_cast<int32_t>(days.back().getClosePrice()), close);
        EXPECT_EQ(static_cast<int32_t>(days.back().getTotal()), volume);
        // Its minute bars are the minutes its trend showed.
        const auto minutes = quotes.kline(share, ZkReqDayData::kPeriodMinute1, 240);
        ASSERT_EQ(minutes.size(), 240u);
        for (size_t i = 0; i < minutes.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(minutes[i].getDate() / 10000 % 10000, c.firstDay % 10000);
            EXPECT_EQ(static_cast<int32_t>(minutes[i].getClosePrice()), dayTrend[i].getNewPrice());
        }

        // Trading again: the trend starts over from the first minute, today's bar is the new
        // day's, and the capital flow is dated on it.
        while (market.tradingMinute(0x1101) < 5) quotes.service().step();
        const auto trend = quotes.trend(share)->getAnsTrendData();
        EXPECT_GE(trend.size(), 5u);
        EXPECT_LE(trend.size(), 6u);
        days = quotes.kline(share, ZkReqDayData::kPeriodDay, 3);
        ASSERT_GE(days.size(), 2u);
        EXPECT_EQ(days.back().getDate(), c.nextDay);
        EXPECT_EQ(days[days.size() - 2].getDate(), c.firstDay);
        const auto pushed = quotes.push({}, {share});
        ASSERT_EQ(pushed.capitalFlow.count(share.code), 1u);
        EXPECT_EQ(pushed.capitalFlow.at(share.code)->getEndDate(), static_cast<int32_t>(c.nextDay));
    }
}

}  // namespace
