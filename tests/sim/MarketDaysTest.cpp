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

// A market caught up to a moment stands where one that ran on to it stands: later that day, at
// the step that reaches it, with the same trades; on a later day begun from where today stood;
// at the close for a moment past it. A moment before its own, or no date, leaves it alone.
TEST(SimMarketDaysTest, AMarketCaughtUpToAMomentGoesOnAsOneThatRanOn) {
    constexpr int32_t kTen = 10 * 3600;
    constexpr int32_t kLastClose = 16 * 3600;  // Hong Kong's
    constexpr int32_t kStep = sim::Market::kSecondsPerStep;
    struct Case {
        const char* what;
        uint32_t date;
        int32_t second;
        uint32_t day;  // the market's day after it
        int32_t from;  // and its clock second, from .. to
        int32_t to;
    };
    const Case cases[] = {
        {"later today, on a step", 20261214, kTen + 8 * 60, 20261214, kTen + 8 * 60, kTen + 8 * 60},
        {"later today, between steps", 20261214, kTen + 8 * 60 + 7, 20261214, kTen + 8 * 60 + 7,
         kTen + 8 * 60 + 7 + kStep - 1},
        {"this afternoon", 20261214, 15 * 3600 + 30 * 60, 20261214, 15 * 3600 + 30 * 60,
         15 * 3600 + 30 * 60 + kStep - 1},
        {"past the close", 20261214, 23 * 3600, 20261214, kLastClose, kLastClose},
        {"earlier today", 20261214, 9 * 3600 + 30 * 60, 20261214, kTen, kTen},
        {"an earlier day", 20261211, 14 * 3600, 20261214, kTen, kTen},
        {"the next day", 20261215, kTen + 8 * 60, 20261215, kTen + 8 * 60, kTen + 8 * 60},
        {"a Saturday", 20261219, 9 * 3600 + 31 * 60, 20261218, 9 * 3600 + 31 * 60,
         9 * 3600 + 31 * 60},
        {"no date", 20261345, kTen + 8 * 60, 20261214, kTen, kTen},
        {"no day at all", 0, kTen + 8 * 60, 20261214, kTen, kTen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::Market market(4, 20261214);
        ASSERT_EQ(market.clockMinute() * 60 + market.clockSecond(), kTen);
        const sim::Security before = *market.find(0x1101, "600000");
        market.catchUp(c.date, c.second);
        EXPECT_EQ(market.date(), c.day);
        const int32_t clock = market.clockMinute() * 60 + market.clockSecond();
        EXPECT_GE(clock, c.from);
        EXPECT_LE(clock, c.to);
        EXPECT_EQ(market.dayOver(), clock >= kLastClose);
        const sim::Security after = *market.find(0x1101, "600000");
        if (c.day != 20261214) {
            // The day ended where it stood and the new one trades from that close.
            EXPECT_EQ(after.quote.preClose, before.quote.latest);
            continue;
        }
        // The same day: the trades of a market that ran on step by step.
        sim::Market ran(4, 20261214);
        while (ran.clockMinute() * 60 + ran.clockSecond() < clock) ran.stepWithinDay();
        const auto mine = market.securities();
        const auto theirs = ran.securities();
        ASSERT_EQ(mine.size(), theirs.size());
        for (size_t i = 0; i < mine.size(); ++i) {
            SCOPED_TRACE(mine[i].code);
            EXPECT_EQ(mine[i].quote.latest, theirs[i].quote.latest);
            EXPECT_EQ(mine[i].quote.volume, theirs[i].quote.volume);
        }
    }
}

}  // namespace
