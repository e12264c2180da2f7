// The general sort (109/5003) as the ranking page asks for it: every market it offers, every
// ranking column, both orders, and pages of 17 rows cut exactly at both ends of the ranking.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "QuoteAnswers.h"
#include "sim/fixture/Market.h"

namespace {

// The markets the ranking offers: both exchanges' A shares, the growth board and every security
// type of the two exchanges.
const std::vector<int16_t> kRankingMarkets = {0x1301, 0x1100, 0x1101, 0x1102, 0x1103, 0x1104,
                                              0x1200, 0x1201, 0x1202, 0x1203, 0x1204, 0x120D};

// The ids are 32-bit here, while the general sort asks for a 16-bit column, so the tests cast each
// one. A column added here must be known to the market and must tell the 0x1301 securities apart,
// or the first test fails.
const std::vector<int32_t> kRankingColumns = {sim::column::kRiseRatio,
                                              sim::column::kRise,
                                              sim::column::kAmplitude,
                                              sim::column::kVolume,
                                              sim::column::kPrice,
                                              sim::column::kAmount,
                                              sim::column::kTurnoverRate,
                                              sim::column::kVolumeRatio,
                                              sim::column::kOrderRatio,
                                              sim::column::kOrderDifference,
                                              sim::column::kAverage,
                                              sim::column::kInside,
                                              sim::column::kOutside,
                                              sim::column::kLastVolume,
                                              sim::column::kRiseSpeed,
                                              2,
                                              46,
                                              47,
                                              48,
                                              49,
                                              50,
                                              51,
                                              52,
                                              62};

// Keeps the rows' order and any repeats, so comparing two of these lists compares the rankings
// themselves and not just their members.
std::vector<std::string> codesOf(const std::vector<ZkGeneralSortData>& rows) {
    std::vector<std::string> codes;
    for (const auto& row : rows) codes.push_back(row.codeInfo()->getCode());
    return codes;
}

class SimGeneralSortTest : public testing::Test {
protected:
    // gtest builds a new fixture for each test, so every test starts from its own market advanced
    // by the same 200, and changes made in one test never reach another.
    void SetUp() override { quotes.market().advance(200); }
    simtest::QuoteAnswers quotes;
};

TEST_F(SimGeneralSortTest, EveryMarketRanksByEveryColumnInBothOrders) {
    for (int16_t market : kRankingMarkets) {
        // Every column ranks the same securities.
        const auto members = quotes.generalSortPage(market, sim::column::kCode, 1, 0, 0);
        // A begin and count of 0 bring the whole ranking. Were it empty, the size comparison below
        // would hold for nothing and front() and back() would have no row to read.
        ASSERT_FALSE(members.empty()) << market;
        for (int32_t col : kRankingColumns) {
            // 1 asks for descending and 0 for ascending. The order is widened to int in the trace
            // because an int8_t would be streamed as a character.
            for (int8_t order : {int8_t{1}, int8_t{0}}) {
                SCOPED_TRACE(testing::Message() << "market " << market << " column " << col
                                                << " order " << int{order});
                ASSERT_TRUE(sim::Market::knownColumn(col));
                const auto rows =
                    quotes.generalSortPage(market, static_cast<int16_t>(col), order, 0, 0);
                ASSERT_EQ(rows.size(), members.size());
                // Each column tells the A shares apart.
                if (market == 0x1301) {
                    // The neighbour checks below accept equal values, so a column that came out
                    // the same for every row would pass them. Different ends rule that out. Other
                    // markets are exempt: 0x1102, for one, has a single security, whose row is
                    // both first and last.
                    EXPECT_NE(rows.front().value(), rows.back().value());
                }
                // Starts at the second row because each step looks back one; a ranking of one row
                // has nothing to compare.
                for (size_t i = 1; i < rows.size(); ++i) {
                    if (order == 1) {
                        EXPECT_GE(rows[i - 1].value(), rows[i].value()) << i;
                    } else {
                        EXPECT_LE(rows[i - 1].value(), rows[i].value()) << i;
                    }
                }
            }
        }
    }
}

TEST_F(SimGeneralSortTest, PagesStartAtTheAskedRowAndEndAtTheRankingsEnd) {
    struct Case {
        int16_t market;
        int32_t column;
        int8_t order;
        int16_t begin;
        size_t rows;  // what the answer must hold
    };
    // Shanghai and Shenzhen A shares are 35, Shanghai's 24 (a new share's subscription code,
    // which does not trade, is not among them), Shenzhen's 11, Shanghai B shares 1; the ranking
    // page asks for 17 rows, from 16 × its page, or one row earlier when paging back.
    const Case cases[] = {
        {0x1301, sim::column::kRiseRatio, 1, 0, 17},
        {0x1301, sim::column::kRiseRatio, 0, 0, 17},
        {0x1301, sim::column::kRiseRatio, 1, 16, 17},
        {0x1301, sim::column::kRiseRatio, 1, 15, 17},
        {0x1301, sim::column::kVolume, 0, 32, 3},
        {0x1301, sim::column::kTurnoverRate, 1, 33, 2},
        {0x1301, sim::column::kTurnoverRate, 1, 34, 1},
        {0x1301, sim::column::kTurnoverRate, 1, 35, 0},
        {0x1301, sim::column::kAmount, 1, 48, 0},
        {0x1101, sim::column::kAmplitude, 1, 0, 17},
        {0x1101, sim::column::kAmplitude, 1, 7, 17},
        {0x1101, sim::column::kAmplitude, 1, 8, 16},
        {0x1101, sim::column::kOrderRatio, 0, 16, 8},
        {0x1101, sim::column::kVolumeRatio, 0, 32, 0},
        {0x1102, sim::column::kRiseRatio, 1, 0, 1},
        {0x1102, sim::column::kRiseRatio, 1, 16, 0},
        {0x1201, sim::column::kPrice, 1, 0, 11},
        {0x1201, sim::column::kPrice, 0, 10, 1},
        {0x1202, sim::column::kRiseRatio, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "market " << c.market << " column " << c.column
                                        << " order " << int{c.order} << " from " << c.begin);
        // The whole ranking in the same column and order is the yardstick for the page, and the
        // market is not advanced between the two asks.
        const auto all =
            quotes.generalSortPage(c.market, static_cast<int16_t>(c.column), c.order, 0, 0);
        const auto page =
            quotes.generalSortPage(c.market, static_cast<int16_t>(c.column), c.order, c.begin, 17);
        // The expected size is the smaller of 17 and the rows left after begin, never below zero.
        // With 24 rows, begin 7 leaves exactly 17 and begin 8 leaves 16; with 35 rows, begin 34
        // leaves 1 and begin 35 none.
        ASSERT_EQ(page.size(), c.rows);
        const auto want = codesOf(all);
        const auto got = codesOf(page);
        for (size_t i = 0; i < got.size(); ++i) {
            // Guards the indexing of both full lists below. The sum becomes unsigned for the
            // comparison, so the begins in the table must not be negative.
            ASSERT_LT(c.begin + i, want.size());
            // The code is checked as well as the value, since two securities with equal values
            // could change places without the values showing it.
            EXPECT_EQ(got[i], want[c.begin + i]) << i;
            EXPECT_EQ(page[i].value(), all[c.begin + i].value()) << i;
        }
    }
}

// Walks the 35 rows as a reader paging forward would: begin 0 gives rows 0 to 16, begin 16 gives
// 16 to 32, begin 32 gives 32 to 34, and begin 48 gives none. Dropping the two shared rows leaves
// 17 + 17 + 3 - 2 = 35.
TEST_F(SimGeneralSortTest, PagesOfSeventeenCoverTheRankingWithOneRowShared) {
    const auto all = quotes.generalSortPage(0x1301, sim::column::kRiseRatio, 1, 0, 0);
    std::vector<std::string> seen;
    for (int16_t begin = 0;; begin += 16) {
        const auto page =
            codesOf(quotes.generalSortPage(0x1301, sim::column::kRiseRatio, 1, begin, 17));
        // The only way out of the loop, so it relies on a begin past the end answering with no
        // rows.
        if (page.empty()) break;
        // The seventeenth row of a page is the first of the next.
        if (!seen.empty()) {
            EXPECT_EQ(page.front(), seen.back());
            // Drops the shared row before the new page is appended, or it would stand twice in the
            // joined list.
            seen.pop_back();
        }
        seen.insert(seen.end(), page.begin(), page.end());
    }
    EXPECT_EQ(seen, codesOf(all));
}

TEST_F(SimGeneralSortTest, TheOrderFlagReversesTheRanking) {
    for (int32_t col : {sim::column::kRiseRatio, sim::column::kVolume, sim::column::kPrice}) {
        SCOPED_TRACE(col);
        const auto down = quotes.generalSortPage(0x1301, static_cast<int16_t>(col), 1, 0, 0);
        const auto up = quotes.generalSortPage(0x1301, static_cast<int16_t>(col), 0, 0, 0);
        ASSERT_EQ(down.size(), up.size());
        // The ends must differ strictly. If all values were equal, the two checks below would hold
        // even with the order flag ignored.
        ASSERT_GT(down.front().value(), down.back().value());
        EXPECT_EQ(down.front().value(), up.back().value());
        EXPECT_EQ(down.back().value(), up.front().value());
    }
}

TEST_F(SimGeneralSortTest, ANegativeStartOrCountIsRefused) {
    struct Case {
        int16_t begin;
        int16_t count;
    };
    // Each case has one negative number beside a valid one, so either must be enough for a
    // refusal.
    for (const Case c : {Case{-1, 17}, Case{-16, 17}, Case{0, -1}, Case{16, -17}}) {
        SCOPED_TRACE(testing::Message() << c.begin << " " << c.count);
        auto packet = simtest::QuoteAnswers::generalSortAsk(0x1301, sim::column::kRiseRatio, 1,
                                                            c.begin, c.count);
        auto answer = quotes.answer(*packet);
        ASSERT_TRUE(answer);
        // A refusal is still an answer: it carries a non-zero error number and a text, and no
        // binary body.
        EXPECT_NE(answer->errorNo, 0);
        EXPECT_FALSE(answer->errorInfo.empty());
        EXPECT_FALSE(answer->binary);
    }
}

// Two securities whose figures differ by less than the column's unit come in their true order,
// not in the master's: the answer cuts both to the same value, the ranking sorts by the whole
// figure. 000858 stands before 002594 in the master; here 002594's figure is the larger.
TEST_F(SimGeneralSortTest, FiguresCutToOneValueStillRankInTheirTrueOrder) {
    struct Case {
        int32_t column;
        bool fromLow;  // the figure counts from the day's low (amplitude), else the previous close
    };
    // Shares of the previous close in hundred-thousandths: 5.003% and 5.007%. In the column's
    // hundredths of a percent both are cut to 500; rounding would make the second 501.
    const std::vector<std::pair<const char*, int64_t>> targets = {{"000858", 5003},
                                                                  {"002594", 5007}};
    for (const Case c :
         {Case{sim::column::kRiseRatio, false}, Case{sim::column::kAmplitude, true}}) {
        SCOPED_TRACE(c.column);
        // Each case needs its own market because setting the latest price alters the quotes. After
        // the rise case, a high of about 5% above the previous close could stand above the
        // amplitude case's target, which counts from the low.
        simtest::QuoteAnswers fresh;
        fresh.market().advance(200);
        std::vector<sim::Security> pair;
        for (const auto& [code, hundredThousandths] : targets) {
            const auto s = fresh.market().find(0x1201, code);
            ASSERT_TRUE(s);
            const int64_t pre = s->quote.preClose;
            const int64_t base = c.fromLow ? s->quote.low : pre;
            // With a previous close of 1,000,000, for example, 5003 adds 50,030 to the base. The
            // product is then about 5 billion, beyond 32 bits, so it is worked out in 64 bits and
            // narrowed only afterwards.
            const auto latest = static_cast<int32_t>(base + pre * hundredThousandths / 100000);
            ASSERT_GT(latest, s->quote.high);  // a new high, so that the amplitude is ours
            ASSERT_TRUE(fresh.market().setLatestForTesting(0x1201, code, latest));
            pair.push_back(*fresh.market().find(0x1201, code));
        }
        // Returns the places in the order of the targets: at[0] belongs to 000858 and at[1] to
        // 002594. A code that is not found gets codes.size() as its place.
        auto positions = [&](const std::vector<std::string>& codes) {
            std::vector<size_t> at;
            for (const auto& s : pair) {
                at.push_back(static_cast<size_t>(std::find(codes.begin(), codes.end(), s.code) -
                                                 codes.begin()));
                EXPECT_LT(at.back(), codes.size()) << s.code;
            }
            return at;
        };
        for (int8_t order : {int8_t{1}, int8_t{0}}) {
            SCOPED_TRACE(order == 1 ? "descending" : "ascending");
            const auto rows =
                fresh.generalSortPage(0x1201, static_cast<int16_t>(c.column), order, 0, 0);
            const auto at = positions(codesOf(rows));
            ASSERT_EQ(at.size(), 2u);
            EXPECT_EQ(rows[at[0]].value(), 500);
            EXPECT_EQ(rows[at[1]].value(), 500);
            if (order == 1) {
                // A smaller index ranks earlier. Descending is the telling direction: a stable
                // sort on the cut values would leave 000858 first, as in the master, whereas
                // ascending agrees with the master's order anyway.
                EXPECT_LT(at[1], at[0]);
            } else {
                EXPECT_LT(at[0], at[1]);
            }
        }
        // The custom sort of listed codes ranks them the same way, whatever order they are
        // listed in.
        auto packet = ZkQuoteCustomSort::init();
        packet->setMarketType(0x1201);
        packet->setColId(c.column);
        packet->setSortOrder(1);
        packet->setBegin(0);
        packet->setCount(10);
        // Lists 000858 first, the reverse of the descending order expected below, so an answer
        // that merely kept the listed order would fail.
        for (const auto& s : pair) packet->addCodeInfo(simtest::QuoteAnswers::code(s));
        packet->addField(49);
        auto answer = ZkQuoteCustomSort::initWithStream(fresh.ask(*packet))->getAnsCustomSortData();
        ASSERT_TRUE(answer && answer->getSortData());
        const auto& listed = *answer->getSortData();
        ASSERT_EQ(listed.size(), 2u);
        EXPECT_EQ(listed[0].fieldBean().codeInfo()->getCode(), "002594");
        EXPECT_EQ(listed[1].fieldBean().codeInfo()->getCode(), "000858");
        // Both values are equal again, which shows that the order checked above cannot have come
        // from the values sent in the answer.
        EXPECT_EQ(listed[0].shortValue(), 500);
        EXPECT_EQ(listed[1].shortValue(), 500);
    }
}

}  // namespace
