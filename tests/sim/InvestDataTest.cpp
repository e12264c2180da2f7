// The investment chart's points as the simulator answers them: the asked months of K-line bars,
// each coloured by its move, with the bottoms dotted, and bad asks refused without a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "QuoteAnswers.h"
#include "quote/ZkAnsDayData.h"
#include "quote/ZkQuoteInvestData.h"
#include "quote/ZkReqDayData.h"

namespace {

constexpr int16_t kDay = ZkReqDayData::kPeriodDay;
constexpr int16_t kWeek = ZkReqDayData::kPeriodWeek;
constexpr int16_t kMonth = ZkReqDayData::kPeriodMonth;
// Periods either side within which a dotted bottom is the lowest low.
constexpr size_t kSpan = 10;
// The chart's shapes: 1 draws the mark, 2 leaves it out.
constexpr uint8_t kDrawn = 1;
constexpr uint8_t kNone = 2;
constexpr int32_t kWhite = 0xFFFFFF;

int32_t held(uint32_t v) {
    return static_cast<int32_t>(std::min<uint32_t>(v, std::numeric_limits<int32_t>::max()));
}

class InvestDataTest : public simtest::QuoteAnswersTest {
protected:
    sim::Security security(const std::string& code, int16_t type) {
        auto s = quotes.market().find(type, code);
        EXPECT_TRUE(s) << code;
        return s ? *s : sim::Security{};
    }
    sim::Security index() { return security("1A0001", 0x1100); }

    // Every bar of the period the K-line answer has.
    std::vector<ZkStockCompdayDataex> allBars(const sim::Security& s, int16_t period = kDay) {
        return quotes.kline(s, period, std::numeric_limits<int16_t>::max());
    }
};

TEST_F(InvestDataTest, TheCycleWordSetsHowManyMonthsOfDaysComeBack) {
    // The fixture's trading day, from which the spans below are counted.
    ASSERT_EQ(quotes.market().date(), 20261214u);
    struct Case {
        int16_t cycle;
        uint32_t after;  // the points are the days after this one
    };
    const sim::Security s = index();
    const auto bars = allBars(s);
    ASSERT_GT(bars.size(), 1000u);
    size_t previous = 0;
    for (const Case& c : {Case{1, 20261114}, Case{3, 20260914}, Case{12, 20251214},
                          Case{24, 20241214}, Case{36, 20231214}}) {
        SCOPED_TRACE(c.cycle);
        const auto points = quotes.invest(s, c.cycle);
        ASSERT_FALSE(points.empty());
        size_t expected = 0;
        for (const auto& bar : bars) expected += bar.getDate() > c.after ? 1 : 0;
        EXPECT_EQ(points.size(), expected);
        EXPECT_GT(static_cast<uint32_t>(points.front()->date()), c.after);
        EXPECT_EQ(static_cast<uint32_t>(points.back()->date()), bars.back().getDate());
        EXPECT_GT(points.size(), previous);
        previous = points.size();
    }
    // No cycle is the chart's own year; one longer than the history gives all of it.
    EXPECT_EQ(quotes.invest(s, 0).size(), quotes.invest(s, 12).size());
    EXPECT_EQ(quotes.invest(s, std::numeric_limits<int16_t>::max()).size(), bars.size());
}

TEST_F(InvestDataTest, ThePointsCarryTheKLineFiguresOfTheirPeriods) {
    struct Case {
        const char* code;
        int16_t type;
        int16_t period;
    };
    for (const Case& c : {Case{"1A0001", 0x1100, 0}, Case{"1A0001", 0x1100, kWeek},
                          Case{"1A0001", 0x1100, kMonth}, Case{"600519", 0x1101, kDay},
                          Case{"00700", 0x2101, kDay}, Case{"IF2503", 0x4501, kDay}}) {
        SCOPED_TRACE(std::string(c.code) + " period " + std::to_string(c.period));
        const sim::Security s = security(c.code, c.type);
        const auto points = quotes.invest(s, 12, c.period);
        ASSERT_GE(points.size(), 12u);
        const auto bars =
            quotes.kline(s, c.period ? c.period : kDay, static_cast<int16_t>(points.size()));
        ASSERT_EQ(bars.size(), points.size());
        for (size_t i = 0; i < points.size(); ++i) {
            const auto& p = *points[i];
            const auto& b = bars[i];
            SCOPED_TRACE(b.getDate());
            EXPECT_EQ(static_cast<uint32_t>(p.date()), b.getDate());
            EXPECT_EQ(static_cast<uint32_t>(p.openPrice()), b.getOpenPrice());
            EXPECT_EQ(static_cast<uint32_t>(p.maxPrice()), b.getMaxPrice());
            EXPECT_EQ(static_cast<uint32_t>(p.minPrice()), b.getMinPrice());
            EXPECT_EQ(static_cast<uint32_t>(p.closePrice()), b.getClosePrice());
            // Held at the most the point's signed fields hold, as an index's weeks need.
            EXPECT_EQ(p.money(), held(b.getMoney()));
            EXPECT_EQ(p.total(), held(b.getTotal()));
        }
    }
}

TEST_F(InvestDataTest, BarsTakeTheColourOfTheirMoveAndDotsMarkTheBottoms) {
    const sim::Security s = index();
    const auto bars = allBars(s);
    const auto points = quotes.invest(s, 24);
    ASSERT_GT(points.size(), 4 * kSpan);
    const size_t offset = bars.size() - points.size();
    std::set<int32_t> rise, fall, flat;
    std::vector<size_t> bottoms, tops;
    for (size_t i = 0; i < points.size(); ++i) {
        const auto& p = *points[i];
        SCOPED_TRACE(p.date());
        EXPECT_EQ(p.lineItemShape(), kDrawn);
        (p.closePrice() > p.openPrice()   ? rise
         : p.closePrice() < p.openPrice() ? fall
                                          : flat)
            .insert(p.lineItemColor());
        ASSERT_TRUE(p.onLineShape() == kDrawn || p.onLineShape() == kNone);
        ASSERT_TRUE(p.topShape() == kDrawn || p.topShape() == kNone);
        // The bottom mark is the dot the chart draws.
        EXPECT_EQ(p.buttomShape(), p.onLineShape());
        EXPECT_EQ(p.buttomColor(), p.onLineColor());
        if (p.onLineShape() == kDrawn) bottoms.push_back(i);
        if (p.topShape() == kDrawn) tops.push_back(i);
    }
    // One colour for each move, all different and none lost on the chart's white.
    ASSERT_EQ(rise.size(), 1u);
    ASSERT_EQ(fall.size(), 1u);
    EXPECT_LE(flat.size(), 1u);
    std::set<int32_t> colours{*rise.begin(), *fall.begin(), points[0]->onLineColor(),
                              points[0]->topColor()};
    if (!flat.empty()) colours.insert(*flat.begin());
    EXPECT_EQ(colours.size(), 4 + flat.size());
    EXPECT_FALSE(colours.count(kWhite));
    for (const auto& p : points) {
        EXPECT_EQ(p->onLineColor(), points[0]->onLineColor());
        EXPECT_EQ(p->topColor(), points[0]->topColor());
    }

    // A dotted bottom has no lower low within the span around it (the bars before the points
    // count too), and the lowest low of the points is dotted; tops likewise by their highs.
    auto check = [&](const std::vector<size_t>& marked, bool bottom) {
        SCOPED_TRACE(bottom ? "bottoms" : "tops");
        auto value = [&](size_t bar) {
            return bottom ? bars[bar].getMinPrice()
                          : -static_cast<int64_t>(bars[bar].getMaxPrice());
        };
        ASSERT_FALSE(marked.empty());
        EXPECT_LT(marked.size(), points.size() / 4);
        for (size_t i : marked) {
            const size_t at = offset + i;
            for (size_t k = at - std::min(at, kSpan); k < std::min(bars.size(), at + kSpan + 1);
                 ++k) {
                EXPECT_GE(value(k), value(at))
                    << bars[at].getDate() << " against " << bars[k].getDate();
            }
        }
        size_t extreme = 0;
        for (size_t i = 1; i < points.size(); ++i) {
            if (value(offset + i) < value(offset + extreme)) extreme = i;
        }
        EXPECT_NE(std::find(marked.begin(), marked.end(), extreme), marked.end());
    };
    check(bottoms, true);
    check(tops, false);

    // The marks belong to the days, not to the span asked for.
    const auto year = quotes.invest(s, 12);
    ASSERT_LT(year.size(), points.size());
    for (size_t i = 0; i < year.size(); ++i) {
        const auto& wider = *points[points.size() - year.size() + i];
        EXPECT_EQ(year[i]->date(), wider.date());
        EXPECT_EQ(year[i]->onLineShape(), wider.onLineShape()) << wider.date();
        EXPECT_EQ(year[i]->topShape(), wider.topShape()) << wider.date();
    }
}

TEST_F(InvestDataTest, BeginAndCountPageBackThroughTheSeries) {
    const sim::Security s = index();
    const auto bars = allBars(s);
    const auto last5 = quotes.invest(s, 12, kDay, 0, 5);
    ASSERT_EQ(last5.size(), 5u);
    EXPECT_EQ(static_cast<uint32_t>(last5.front()->date()), bars[bars.size() - 5].getDate());
    // Skipping the 100 newest days, the year ends 100 days ago.
    const auto earlier = quotes.invest(s, 12, kDay, 100);
    ASSERT_FALSE(earlier.empty());
    EXPECT_EQ(static_cast<uint32_t>(earlier.back()->date()), bars[bars.size() - 101].getDate());
    // Skipping them all leaves nothing.
    EXPECT_TRUE(quotes.invest(s, 12, kDay, static_cast<int16_t>(bars.size())).empty());
}

TEST_F(InvestDataTest, ABadAskIsRefusedOrAnsweredEmptyWithoutACrash) {
    const sim::Security s = index();
    // Asks that read but ask for nothing the service gives, and bodies that do not read.
    auto noCode = ZkQuoteInvestData::init();
    noCode->setCycle(12);
    struct Case {
        const char* what;
        std::shared_ptr<ZkByteData> body;
    };
    auto bodyOf = [](ZkIBizPacket& packet) {
        return ZkNetEvent::initWithPacketObject(&packet)->getMessageBody();
    };
    auto bytes = [](const std::string& text) {
        return std::make_shared<ZkByteData>(ZkByteData::initWith_Length(text));
    };
    const std::vector<Case> refused = {
        {"no code", bodyOf(*noCode)},
        {"negative cycle", bodyOf(*simtest::QuoteAnswers::investAsk(s, -1))},
        {"negative begin", bodyOf(*simtest::QuoteAnswers::investAsk(s, 12, kDay, -3))},
        {"negative count", bodyOf(*simtest::QuoteAnswers::investAsk(s, 12, kDay, 0, -3))},
        {"minute period",
         bodyOf(*simtest::QuoteAnswers::investAsk(s, 12, ZkReqDayData::kPeriodMinute5))},
        {"unknown period", bodyOf(*simtest::QuoteAnswers::investAsk(s, 12, 0x77))},
        {"head only", bytes(std::string(20, '\0'))},
        {"head cut short", bytes("abc")},
        {"empty body", bytes("")},
        {"no body", nullptr},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        auto got = quotes.answer(109, ZkQuoteInvestData::kFunctionId, c.body);
        ASSERT_TRUE(got);
        EXPECT_NE(got->errorNo, 0);
        EXPECT_NE(got->errorInfo.find("investment ask"), std::string::npos) << got->errorInfo;
        // The chart reads whatever comes back as points: here, none.
        EXPECT_TRUE(
            ZkQuoteInvestData::initWithStream(got->binary)->getResultInvestDayData().empty());
    }
    // A code the market does not list gets an answer without points.
    sim::Security unknown = s;
    unknown.code = "9Z9999";
    EXPECT_TRUE(quotes.invest(unknown, 12).empty());
}

}  // namespace
