#include "sim/fixture/Market.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <string>
#include <utility>

#include "quote/ZkReqDayData.h"
#include "quote/ZkStockInfoDataImpl.h"

namespace {

std::vector<int32_t> latestPrices(const sim::Market& market) {
    std::vector<int32_t> out;
    for (const auto& s : market.securities()) out.push_back(s.quote.latest);
    return out;
}

TEST(MarketTest, SameSeedRepeatsTheWalkAndAnotherSeedDoesNot) {
    sim::Market a(7);
    sim::Market b(7);
    sim::Market c(8);
    a.advance(500);
    b.advance(500);
    c.advance(500);
    EXPECT_EQ(latestPrices(a), latestPrices(b));
    EXPECT_NE(latestPrices(a), latestPrices(c));
    const auto barsA = a.kline(0x1101, "600000", ZkReqDayData::kPeriodMinute5, 100);
    const auto barsB = b.kline(0x1101, "600000", ZkReqDayData::kPeriodMinute5, 100);
    ASSERT_EQ(barsA.size(), barsB.size());
    for (size_t i = 0; i < barsA.size(); ++i) EXPECT_EQ(barsA[i].close, barsB[i].close);
}

// The price limits are set as an exchange sets them: the previous close (the previous
// settlement of a futures contract) moved by the board's percentage, rounded half up to the
// nearest tick, e.g. 46.29 at 10 % gives 50.92 and 41.66.
TEST(MarketTest, PriceLimitsAreThePreviousCloseMovedByTheBoardsPercentageRoundedToTheTick) {
    sim::Market market(42);
    size_t limited = 0;
    for (const auto& s : market.securities()) {
        const auto& q = s.quote;
        if (q.limitUp == 0) continue;
        SCOPED_TRACE(s.code);
        ++limited;
        const bool futures = (static_cast<uint16_t>(s.codeType) & 0xF000) == 0x4000;
        const int64_t base = futures ? q.preSettlement : q.preClose;
        const int64_t tick = s.tick;
        auto rounded = [&](int64_t percent) {
            return (base * percent + 50 * tick) / (100 * tick) * tick;
        };
        bool matched = false;
        for (int64_t percent : {2, 3, 4, 5, 6, 7, 8, 10, 20, 30}) {
            if (q.limitUp == rounded(100 + percent) &&
                q.limitDown == std::max<int64_t>(tick, rounded(100 - percent)))
                matched = true;
        }
        EXPECT_TRUE(matched) << q.limitDown << " - " << q.limitUp << " around " << base;
    }
    EXPECT_GT(limited, 0u);
}

// The limits of a table of previous closes, each the nearest tick (half up) to the close moved
// by the board's percentage; a walk pushed beyond one trades on it, and never beyond either.
TEST(MarketTest, LimitsAreOnTheNearestTickAndTheWalkTradesWithinThem) {
    struct Case {
        const char* code;
        int16_t type;
        int32_t preClose;  // thousandths
        int32_t limitDown;
        int32_t limitUp;
    } cases[] = {
        {"600519", 0x1101, 1635890, 1472300, 1799480},  // 1472.301 and 1799.479
        {"600016", 0x1101, 3890, 3500, 4280},           // 3.501 and 4.279
        {"300750", 0x1201, 190270, 152220, 228320},     // the growth board's 20 %
        {"510050", 0x1104, 2345, 2111, 2580},           // 2.1105 and 2.5795, both up
        {"900901", 0x1102, 345, 311, 380},              // 0.3105 and 0.3795, both up
        {"IF2503", 0x4501, 3891400, 3502200, 4280600},  // on the 0.2 point tick
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        for (bool up : {true, false}) {
            SCOPED_TRACE(up ? "pushed above" : "pushed below");
            sim::Market market(5);
            ASSERT_TRUE(market.restartDayForTesting(c.type, c.code, c.preClose));
            const sim::Security s = *market.find(c.type, c.code);
            EXPECT_EQ(s.quote.limitDown, c.limitDown);
            EXPECT_EQ(s.quote.limitUp, c.limitUp);
            market.step();
            const int32_t limit = up ? c.limitUp : c.limitDown;
            const int32_t beyond = (up ? limit + limit / 5 : limit - limit / 5) / s.tick * s.tick;
            ASSERT_TRUE(market.setLatestForTesting(c.type, c.code, beyond));
            market.advance(300);  // to 11:15, within the morning
            const sim::Quote q = market.find(c.type, c.code)->quote;
            ASSERT_EQ(q.limitUp, c.limitUp);
            ASSERT_EQ(q.limitDown, c.limitDown);
            const auto ticks = market.ticks(c.type, c.code);
            ASSERT_EQ(ticks.size(), 301u);
            EXPECT_EQ(ticks[1].price, limit);
            for (const sim::Tick& t : ticks) {
                ASSERT_GE(t.price, c.limitDown);
                ASSERT_LE(t.price, c.limitUp);
            }
        }
    }
}

// Every security whose price walks moves in every session of the day, the low-priced ones
// included, whose moves of a step are smaller than their tick: the walk goes on from where it
// stood, not from the price rounded to the tick.
TEST(MarketTest, EverySecurityThatTradesMovesInEachSessionOfTheDay) {
    for (uint64_t seed : {1u, 42u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        sim::Market market(seed);
        // The sessions of each type in trading minutes since the open.
        std::map<int16_t, std::vector<std::pair<int32_t, int32_t>>> sessions;
        for (const auto& m : market.initMarkets()) {
            for (const auto& type : m->secuTypeList()) {
                int32_t from = 0;
                for (const auto& time : type->typeTimes()) {
                    if (!time->isSession()) continue;
                    const int32_t length = time->closeTime() - time->openTime();
                    sessions[type->stockType()].emplace_back(from, from + length);
                    from += length;
                }
            }
        }
        while (market.stepWithinDay()) {
        }
        size_t walking = 0;
        for (const auto& s : market.securities()) {
            // The third board's agreed prices and the subscription codes' issue prices stand.
            if (static_cast<uint16_t>(s.codeType) == 0x1206 || sim::newShareOfferOf(s.code))
                continue;
            SCOPED_TRACE(s.code);
            ++walking;
            const auto ticks = market.ticks(s.codeType, s.code);
            ASSERT_FALSE(sessions[s.codeType].empty());
            for (const auto& [from, to] : sessions[s.codeType]) {
                int32_t low = INT32_MAX;
                int32_t high = 0;
                for (const sim::Tick& t : ticks) {
                    if (t.minute < from || t.minute >= to) continue;
                    low = std::min(low, t.price);
                    high = std::max(high, t.price);
                }
                EXPECT_LT(low, high) << "flat from minute " << from << " to " << to;
            }
        }
        EXPECT_GT(walking, 60u);
    }
}

// The three- and ten-day DDX add the last trading days' own: on a morning before its first
// trade, today's is 0 and the three-day one the last two closes' DDX.
TEST(MarketTest, TheThreeDayDdxAddsTheLastDaysOwn) {
    const std::pair<int16_t, const char*> securities[] = {{0x1101, "600519"},
                                                          {0x1101, "600016"},
                                                          {0x1201, "300750"},
                                                          {0x2101, "01398"},
                                                          {0x1100, "1A0001"}};
    sim::Market market(3, 20270105);  // a Tuesday
    std::map<std::string, std::vector<double>> closes;
    for (uint32_t next : {20270106u, 20270107u}) {
        while (market.stepWithinDay()) {
        }
        for (const auto& [type, code] : securities) {
            closes[code].push_back(market.capitalFlow(type, code).ddx1);
        }
        market.beginDay(next);
    }
    for (const auto& [type, code] : securities) {
        SCOPED_TRACE(code);
        const sim::CapitalFlow f = market.capitalFlow(type, code);
        EXPECT_EQ(f.ddx1, 0);
        const auto& days = closes[code];
        EXPECT_NE(days[0], 0);
        EXPECT_NE(days[1], 0);
        EXPECT_DOUBLE_EQ(f.ddx3, days[0] + days[1]);
        EXPECT_NE(f.ddx10, f.ddx3);
    }
}

TEST(MarketTest, QuotesStayConsistentOverAThousandSteps) {
    sim::Market market(42);
    for (int step = 0; step < 1000; ++step) {
        market.step();
        if (step % 10 != 0) continue;
        for (const auto& s : market.securities()) {
            const auto& q = s.quote;
            SCOPED_TRACE(s.code + " step " + std::to_string(step));
            ASSERT_GT(q.preClose, 0);
            if (q.open != 0) {
                ASSERT_GE(q.high, q.latest);
                ASSERT_GE(q.latest, q.low);
                ASSERT_GE(q.high, q.open);
                ASSERT_GE(q.open, q.low);
            }
            if (q.limitUp != 0) {
                ASSERT_LE(q.latest, q.limitUp);
                ASSERT_GE(q.latest, q.limitDown);
            }
            // A side may be empty at a price limit; a level that is there lies on its side.
            if (q.bids[0].price != 0) {
                ASSERT_LT(q.bids[0].price, q.latest);
            }
            if (q.asks[0].price != 0) {
                ASSERT_GT(q.asks[0].price, q.latest);
            }
            for (size_t i = 0; i < 5; ++i) {
                ASSERT_GE(q.bids[i].volume, 0);
                ASSERT_GE(q.asks[i].volume, 0);
                if (i > 0 && q.bids[i].price != 0) {
                    ASSERT_LT(q.bids[i].price, q.bids[i - 1].price);
                }
                if (i > 0 && q.asks[i].price != 0) {
                    ASSERT_GT(q.asks[i].price, q.asks[i - 1].price);
                }
            }
            ASSERT_GE(q.volume, 0);
            if ((static_cast<uint16_t>(s.codeType) & 0xF000) == 0x4000) {
                ASSERT_GT(q.preSettlement, 0);
                ASSERT_GE(q.openInterest, 0);
            }
        }
    }
}

TEST(MarketTest, BarsOfEveryPeriodAreWholeAndInDateOrder) {
    sim::Market market(3);
    market.advance(200);
    for (const auto& tab : ZkReqDayData::kPeriodTabs) {
        SCOPED_TRACE(tab.title);
        const auto bars = market.kline(0x1101, "600036", tab.period, 300);
        ASSERT_GE(bars.size(), 20u);
        for (size_t i = 0; i < bars.size(); ++i) {
            const auto& b = bars[i];
            ASSERT_GE(b.high, std::max(b.open, b.close)) << i;
            ASSERT_LE(b.low, std::min(b.open, b.close)) << i;
            ASSERT_GT(b.low, 0) << i;
            if (i > 0) {
                ASSERT_GT(b.date, bars[i - 1].date) << i;
            }
        }
    }
    // Skipping the newest bars pages back in history.
    const auto all = market.kline(0x1101, "600036", ZkReqDayData::kPeriodDay, 50);
    const auto older = market.kline(0x1101, "600036", ZkReqDayData::kPeriodDay, 10, 40);
    ASSERT_EQ(older.size(), 10u);
    EXPECT_EQ(older.back().date, all[9].date);
    EXPECT_TRUE(market.kline(0x1101, "600036", 0x77, 10).empty());
    EXPECT_TRUE(market.kline(0x1101, "999999", ZkReqDayData::kPeriodDay, 10).empty());
}

TEST(MarketTest, TrendFollowsTheSessionsAndTicksAddUp) {
    sim::Market market(5);  // the morning up to 10:00: 30 minutes of A-share trading
    const auto points = market.trend(0x1101, "600000");
    ASSERT_EQ(points.size(), 30u);
    for (size_t i = 1; i < points.size(); ++i) {
        EXPECT_EQ(points[i].minute, static_cast<int16_t>(i));
        EXPECT_EQ(points[i].total, points[i - 1].total + points[i].volume);
    }
    const auto ticks = market.ticks(0x1101, "600000");
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.back().total, market.find(0x1101, "600000")->quote.volume);
    EXPECT_EQ(market.ticks(0x1101, "600000", 5).size(), 5u);
    // The lunch break: Hong Kong trades on to 12:00, then nothing is open until 13:00, which
    // passes at once. The trend goes on where the morning ended: 120 + 30 minutes.
    market.advance(4 * (90 + 30 + 30));
    EXPECT_EQ(market.trend(0x1101, "600000").size(), 150u);
    EXPECT_EQ(market.tradingMinute(0x1101), 150);
}

TEST(MarketTest, TheNextDayStartsFromTheClose) {
    sim::Market market(9);
    const uint32_t firstDay = market.date();
    market.advance(1200);  // to 16:00, the last close
    const auto close = market.find(0x1101, "600000")->quote.latest;
    market.step();
    EXPECT_GT(market.date(), firstDay);
    const auto q = market.find(0x1101, "600000")->quote;
    EXPECT_EQ(q.preClose, close);
    const auto days = market.kline(0x1101, "600000", ZkReqDayData::kPeriodDay, 2);
    ASSERT_FALSE(days.empty());
    EXPECT_EQ(days.back().date, firstDay);
    EXPECT_EQ(days.back().close, close);
}

// A market stepped within its day rests at the close, and a later day (the calendar's, for a
// market that follows it) begins only when it is given, from that close, with its history dated
// on the days before.
TEST(MarketTest, AMarketKeptToItsDayRestsAtTheCloseUntilTheNextDayBegins) {
    sim::Market market(9, 20270106);  // a Wednesday
    EXPECT_EQ(market.date(), 20270106u);
    const auto days = market.kline(0x1101, "600000", ZkReqDayData::kPeriodDay, 3);
    ASSERT_EQ(days.size(), 3u);
    EXPECT_EQ(days[0].date, 20270104u);
    EXPECT_EQ(days[1].date, 20270105u);
    EXPECT_EQ(days[2].date, 20270106u);

    int32_t steps = 0;
    while (market.stepWithinDay()) ASSERT_LT(++steps, 2000) << "the day never closes";
    EXPECT_GT(steps, 0);
    EXPECT_TRUE(market.dayOver());
    const auto close = market.find(0x1101, "600000")->quote;
    EXPECT_FALSE(market.stepWithinDay());
    EXPECT_EQ(market.find(0x1101, "600000")->quote.latest, close.latest);
    EXPECT_EQ(market.find(0x1101, "600000")->quote.volume, close.volume);
    EXPECT_EQ(market.date(), 20270106u);

    market.beginDay(20270101);  // not after today: nothing changes
    EXPECT_EQ(market.date(), 20270106u);
    market.beginDay(20270109);  // a Saturday, as the machine's calendar may give: its Friday
    EXPECT_EQ(market.date(), 20270108u);
    EXPECT_FALSE(market.dayOver());
    EXPECT_EQ(market.find(0x1101, "600000")->quote.preClose, close.latest);
    EXPECT_TRUE(market.stepWithinDay());
    EXPECT_EQ(market.kline(0x1101, "600000", ZkReqDayData::kPeriodDay, 2).back().date, 20270106u);
}

TEST(MarketTest, DatesInBeijingTimeAndTheirChecks) {
    EXPECT_EQ(sim::Market::dateInBeijing(1797436799.0), 20261216u);  // 2026-12-16 15:59:59 UTC
    EXPECT_EQ(sim::Market::dateInBeijing(1797436800.0), 20261217u);  // 16:00 UTC is midnight
    for (uint32_t good : {20261216u, 20240229u, 19900101u})
        EXPECT_TRUE(sim::Market::validDate(good));
    for (uint32_t bad : {20261301u, 20230229u, 20261200u, 20261232u, 19891231u, 0u}) {
        EXPECT_FALSE(sim::Market::validDate(bad)) << bad;
    }
    EXPECT_EQ(sim::Market::previousTradingDay(20261214u), 20261211u);  // Monday to Friday
    // The day a calendar day trades: itself on a weekday, else the Friday before.
    const std::pair<uint32_t, uint32_t> tradingDays[] = {
        {20261218u, 20261218u}, {20261219u, 20261218u}, {20261220u, 20261218u},
        {20261221u, 20261221u}, {20270102u, 20270101u}, {20240302u, 20240301u},
    };
    for (const auto& [day, trading] : tradingDays)
        EXPECT_EQ(sim::Market::tradingDayOnOrBefore(day), trading) << day;
}

// A market asked to begin a weekend day begins the Friday before it, and none at all when that
// Friday is already its day.
TEST(MarketTest, AWeekendDayBeginsNoTradingOfItsOwn) {
    sim::Market market(3, 20261217);
    market.beginDay(20261219);
    EXPECT_EQ(market.date(), 20261218u);
    const int32_t preClose = market.find(0x1101, "600000")->quote.preClose;
    market.beginDay(20261220);
    EXPECT_EQ(market.date(), 20261218u);
    EXPECT_EQ(market.find(0x1101, "600000")->quote.preClose, preClose) << "no day ended";
    EXPECT_EQ(sim::Market(3, 20261219).date(), 20261218u);
    EXPECT_EQ(sim::Market(3, 20261213).date(), 20261211u);
}

TEST(MarketTest, RankingsAreOrderedAndPaged) {
    sim::Market market(11);
    market.advance(100);
    for (int32_t col : {sim::column::kRiseRatio, sim::column::kPrice, sim::column::kVolume,
                        sim::column::kAmount, 49, 50}) {
        for (bool descending : {true, false}) {
            const auto rows = market.ranking(0x1101, col, descending);
            ASSERT_GE(rows.size(), 18u);
            for (size_t i = 1; i < rows.size(); ++i) {
                if (descending) {
                    ASSERT_GE(rows[i - 1].value, rows[i].value) << col;
                } else {
                    ASSERT_LE(rows[i - 1].value, rows[i].value) << col;
                }
            }
            const auto page = market.ranking(0x1101, col, descending, 17, 17);
            ASSERT_FALSE(page.empty());
            EXPECT_EQ(page.front().security.code, rows[17].security.code);
        }
    }
    EXPECT_TRUE(market.ranking(0x1101, sim::column::kPrice, true, 500, 10).empty());
}

TEST(MarketTest, MasterHoldsEveryMarketWithAPagefulOfShanghaiShares) {
    sim::Market market(1);
    const auto all = market.securities();
    EXPECT_GE(all.size(), 55u);
    EXPECT_LE(all.size(), 90u);
    std::map<uint16_t, int> byMarket;
    for (const auto& s : all) ++byMarket[static_cast<uint16_t>(s.codeType) & 0xF000];
    for (uint16_t m : {0x1000, 0x2000, 0x4000, 0x8000}) EXPECT_GT(byMarket[m], 0) << m;
    EXPECT_GE(market.byType(0x1101).size(), 18u);
    EXPECT_EQ(market.find(0x1100, "1A0001")->name, "上证指数");
    EXPECT_EQ(market.find(0x1200, "2A01")->name, "深证成指");
    EXPECT_FALSE(market.find(0x1200, "1A0001"));
    // Every A/H pair points at securities of the master.
    const auto pairs = market.ahPairs();
    ASSERT_GE(pairs.size(), 4u);
    for (const auto& p : pairs) {
        EXPECT_TRUE(market.find(p->codeInfoH()->getCodeType(), p->codeInfoH()->getCode()));
        EXPECT_EQ(p->codeNameA(), p->codeNameH());
    }
    // Every security of the master has a real-time record of its market.
    for (const auto& s : all) EXPECT_TRUE(market.realtimeRecord(s.codeType, s.code)) << s.code;
}

TEST(MarketTest, InitialisationGivesTheSessionsTheClientReads) {
    sim::Market market(1);
    ZkStockInfoDataImpl::resetForTesting();
    auto info = ZkStockInfoDataImpl::sharedManager();
    info->resolveMarketList(market.initMarkets({0x1000, 0x2000, 0x4000}));
    EXPECT_EQ(info->getTradingTime(0x1101), 240);
    ASSERT_TRUE(info->getOpenCloseTime(0x1101));
    EXPECT_EQ(info->getOpenCloseTime(0x1101)->size(), 2u);
    EXPECT_EQ(info->getTradingTime(0x2101), 330);
    EXPECT_EQ(info->getTradingTime(0x4101), 225);
    EXPECT_EQ(info->getFloatNumberWithType(0x1104), 3);
    ZkStockInfoDataImpl::resetForTesting();
    // Only the markets asked for come back.
    for (const auto& m : market.initMarkets({0x2000})) {
        EXPECT_EQ(static_cast<uint16_t>(m->marketType()) & 0xF000, 0x2000);
    }
}

}  // namespace
