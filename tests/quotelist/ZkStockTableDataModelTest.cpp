/*
 * Checks how one list row turns quote records into column texts and colours. The tests build small
 * records in code, hand them to a model through one of its fill calls (stock with pushed quote,
 * stock with sort snapshot, world index, A/H pair) and read the result back by caption. Prices go
 * in as integers in thousandths, so 10500 comes out as "10.50". A caption that the fill path does
 * not write has no entry at all, which is a different result from the "--" of a known column
 * without a value.
 */
#include "quotelist/ZkStockTableDataModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/ZkConfigration.h"
#include "config/ZkStyle.h"
#include "markets/ZkGlobalStockIndexModel.h"
#include "quote/ZkAnsSimpleAH.h"
#include "quote/ZkRealtimeData.h"
#include "quote/ZkStockInfoDataImpl.h"
#include "quote/ZkStockRealtimeData.h"
#include "quote/ZkStockStaticInfo.h"

namespace {

using Model = ZkStockTableDataModel;

class ZkStockTableDataModelTest : public ::testing::Test {
protected:
    // Both classes keep state behind static calls, so it would outlive a test's own models; the
    // reset keeps one test's stock records and settings out of the next.
    void TearDown() override {
        ZkStockInfoDataImpl::resetForTesting();
        ZkConfigration::resetForTesting();
    }

    // An A share with 2 decimals, hand size 100 and a previous close of 10.00.
    static std::shared_ptr<ZkStockStaticInfo> aShare(int32_t previous = 10000) {
        auto basic = ZkStockBasicInfo::initWithName_code_andType("浦发银行", "600000", 0x1101);
        basic->setHand(100);
        // The previous close is the base of the change and the rate: against 10000, a new price of
        // 10500 is 500 up, or 5.00%.
        basic->setPreviousPrice(previous);
        return ZkStockStaticInfo::initWithBasicInfo_andFundInfo(basic, nullptr);
    }
    // The new price doubles as the day's high, and the first order level is fixed at 300 to buy
    // and 100 to sell. A test that cares about the order figures overwrites those counts on the
    // returned record.
    static std::shared_ptr<ZkRealtimeData> record(int32_t newPrice, int32_t buy1 = 0,
                                                  int32_t sell1 = 0) {
        auto market = std::make_shared<ZkStockRealtimeData>();
        market->setNewPrice(newPrice);
        market->setMaxPrice(newPrice);
        market->setBuyPrice1(buy1);
        market->setSellPrice1(sell1);
        market->setBuyCount1(300);
        market->setSellCount1(100);
        return std::make_shared<ZkRealtimeData>(ZkCodeInfo::initWithCode_AndType("600000", 0x1101),
                                                std::make_shared<ZkStockOtherData>(), market);
    }
    static std::string text(const Model& m, const std::string& name) {
        return m.getColumnValueByName(name).value_or("<none>");
    }
    // An empty optional compares as different: the check on a comes first, which also keeps the
    // channel reads from dereferencing nothing.
    static bool sameColor(std::optional<pf::Color> a, const pf::Color& b) {
        return a && a->red == b.red && a->green == b.green && a->blue == b.blue &&
               a->alpha == b.alpha;
    }
};

TEST_F(ZkStockTableDataModelTest, TheVocabularyHasFiftyFourCaptionsInOrder) {
    Model m;
    // ASSERT rather than EXPECT, because front(), back() and index 3 below are undefined on a list
    // that is too short.
    ASSERT_EQ(m.columnNameArray().size(), 54u);
    EXPECT_EQ(m.columnNameArray().front(), "名称");
    EXPECT_EQ(m.columnNameArray()[3], "涨跌幅");
    EXPECT_EQ(m.columnNameArray().back(), "主力净流入");
    EXPECT_FALSE(m.animated());
}

TEST_F(ZkStockTableDataModelTest, PricedColumnsTakeTheirTextAndStatusColour) {
    struct Case {
        int32_t newPrice;
        const char* price;
        const char* change;
        const char* rate;
        int status;  // of "现价", "涨跌" and "涨跌幅"
    };
    // With the close at 10000, 9800 gives -200, shown as "-0.20", and -200 / 10000 gives "-2.00%".
    // An equal price still prints zeros; dashes are kept for a price of 0.
    const Case cases[] = {
        {10500, "10.50", "0.50", "5.00%", Model::kStatusRise},
        {10000, "10.00", "0.00", "0.00%", Model::kStatusFlat},
        {9800, "9.80", "-0.20", "-2.00%", Model::kStatusFall},
        // Not traded yet: the price status 6 shows in the amount colour.
        {0, "--", "--", "--", 6},
    };
    for (const Case& c : cases) {
        // A new model for each case, so that a text or colour left from the previous price cannot
        // satisfy the checks.
        Model m;
        m.setStaticData_realTimeData(aShare(), record(c.newPrice));
        SCOPED_TRACE(c.newPrice);
        EXPECT_EQ(text(m, "名称"), "浦发银行");
        EXPECT_EQ(text(m, "代码"), "600000");
        EXPECT_EQ(text(m, "现价"), c.price);
        EXPECT_EQ(text(m, "涨跌"), c.change);
        EXPECT_EQ(text(m, "涨跌幅"), c.rate);
        for (const char* name : {"现价", "涨跌", "涨跌幅"}) {
            EXPECT_TRUE(sameColor(m.getColumnColorByName(name), m.colorOfStatus(c.status))) << name;
        }
        EXPECT_TRUE(sameColor(m.getColumnColorByName("名称"), m.nameColor()));
        EXPECT_TRUE(sameColor(m.getColumnColorByName("代码"), m.codeColor()));
    }
}

TEST_F(ZkStockTableDataModelTest, FixedColumnsAndTheirColours) {
    Model m;
    // The close is 0 while the price is 10500, so the row has a trade but no base to measure it
    // against.
    m.setStaticData_realTimeData(aShare(0), record(10500));
    // A previous close of 0 is shown as a formatted zero, in the flat colour.
    EXPECT_EQ(text(m, "昨收"), "0.00");
    EXPECT_TRUE(sameColor(m.getColumnColorByName("昨收"), m.remainColor()));
    // These two columns stay at dashes although the row has a price.
    EXPECT_EQ(text(m, "均价"), "--");
    EXPECT_EQ(text(m, "涨速"), "--");
    // Neither column compares anything for its colour here: the first has the colour that falling
    // values get, the second the colour of rising ones.
    EXPECT_TRUE(sameColor(m.getColumnColorByName("内盘"), m.fullColor()));
    EXPECT_TRUE(sameColor(m.getColumnColorByName("外盘"), m.raiseColor()));
    // Captions of other fill paths have no entry.
    EXPECT_FALSE(m.getColumnValueByName("指数简称"));
    EXPECT_FALSE(m.getColumnColorByName("指数简称"));
}

TEST_F(ZkStockTableDataModelTest, DdxFiguresKeepTheirDecimalsBelowTenThousand) {
    struct Case {
        float ddx;
        const char* text;
    };
    // From 10000 on, the figure is divided by 10000 and gets the unit 万: 12345 becomes 1.2345 and
    // is cut to "1.23万". Smaller figures, zero and negative ones included, print with two
    // decimals.
    for (const Case& c :
         {Case{0.35f, "0.35"}, Case{-1.5f, "-1.50"}, Case{0, "0.00"}, Case{12345, "1.23万"}}) {
        auto info = aShare();
        info->setDdx1(c.ddx);
        Model m;
        m.setStaticData_realTimeData(info, record(10500));
        EXPECT_EQ(text(m, "当日DDX"), c.text) << c.ddx;
    }
}

TEST_F(ZkStockTableDataModelTest, OrderRatioOfZeroIsAFall) {
    struct Case {
        float weibi;
        bool rise;
    };
    for (const Case& c : {Case{0.0f, false}, Case{0.25f, true}, Case{-0.25f, false}}) {
        ZkStockDataModel snapshot;
        snapshot.setWeibi(c.weibi);
        // The difference gets the sign of the ratio (0.25 gives 25, -0.25 gives -25), so both
        // columns have to choose the same colour. Zero is the edge: it falls on the side of the
        // negative values, not on a flat colour of its own.
        snapshot.setWeicha(c.weibi * 100);
        Model m;
        // The snapshot fill does not supply the row's own price, so it is set before the fill.
        m.setNewPrice(10100);
        m.setStaticData_stockDataModel(aShare(), snapshot);
        const pf::Color want = c.rise ? m.raiseColor() : m.fullColor();
        EXPECT_TRUE(sameColor(m.getColumnColorByName("委比"), want)) << c.weibi;
        EXPECT_TRUE(sameColor(m.getColumnColorByName("委差"), want)) << c.weibi;
    }
}

TEST_F(ZkStockTableDataModelTest, AnEmptyOrderBookShowsDashesAsItsOrderFigures) {
    // The difference goes through the row's float and back: the no-value mark must come back as
    // itself, not as the most negative number.
    struct Case {
        int32_t buy, sell;
        const char* weibi;
        const char* weicha;
    };
    // The ratio is (buy - sell) / (buy + sell): 300 and 100 give 200 / 400, or 50.00%. The
    // difference is counted in hands of 100, so 200 shares read "2" and -1500 read "-15". With
    // both sides empty the divisor is 0, and both columns show dashes.
    const Case cases[] = {
        {0, 0, "--", "--"},
        {300, 100, "50.00%", "2"},
        {0, 1500, "-100.00%", "-15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.buy << " / " << c.sell);
        auto quote = record(10100);
        // Replaces the 300 and 100 that record() puts in.
        quote->realTimeData()->setBuyCount1(c.buy);
        quote->realTimeData()->setSellCount1(c.sell);
        Model m;
        m.setNewPrice(10100);
        m.setStaticData_realTimeData(aShare(), quote);
        EXPECT_EQ(text(m, "委比"), c.weibi);
        EXPECT_EQ(text(m, "委差"), c.weicha);
    }
}

TEST_F(ZkStockTableDataModelTest, APushRebuildsTheRowInPlace) {
    Model m;
    m.setStaticData_realTimeData(aShare(), record(10100));
    EXPECT_EQ(text(m, "现价"), "10.10");
    m.setAnimated(true);
    // The push brings no static record, so the name, the decimals and the previous close have to
    // come from the one given in the first fill.
    m.setRealTimeData(record(9900));
    EXPECT_EQ(text(m, "现价"), "9.90");
    EXPECT_EQ(m.newPrice(), 9900);
    // (9900 - 10000) / 10000 is -1%: the rate is held in percent, and it is measured against the
    // close kept from the first fill, not against the earlier price of 10100.
    EXPECT_FLOAT_EQ(m.zhangdiefu(), -1.0f);
    EXPECT_TRUE(m.animated());
}

// A column read by itself after a push, before the row's texts are rebuilt (a ranking's order
// check), reads what the row shows once they are: in every column, for a row with or without its
// static record, a price set after the push, and a record without a price.
TEST_F(ZkStockTableDataModelTest, AColumnReadBeforeTheRowIsRebuiltReadsWhatTheRowWillShow) {
    struct Case {
        const char* name;
        bool withStatic;
        int32_t pushed;
        std::optional<int32_t> priceSetAfter;
    };
    const Case cases[] = {
        {"a rise", true, 10530, std::nullopt},
        {"a fall", true, 9470, std::nullopt},
        {"a price set after the push", true, 10100, 11000},
        {"no price", true, 0, std::nullopt},
        {"no static record", false, 10500, std::nullopt},
    };
    std::vector<std::string> names = Model::columnNames();
    names.push_back("A股-名称");  // a column the stock fill path does not write
    for (const Case& c : cases) {
        for (const std::string& name : names) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << name);
            // Builds a new row on each call. The two reads need separate rows, since
            // getColumnValueByName rebuilds the texts, and a later read of the same row would no
            // longer test the state before the rebuild.
            auto pushedRow = [&] {
                auto m = Model::init();
                m->setStaticData_realTimeData(c.withStatic ? aShare() : nullptr, record(10000));
                // Makes the row produce its texts for the price 10000 first. A read after the push
                // that returned this earlier text would then differ from the rebuilt one.
                text(*m, name);  // shown once before the push
                // The order prices lie 10 either side of the pushed price, so the order columns
                // change with the push as well. For the case without a price they are -10 and 10;
                // both reads get the same input, so the comparison still holds.
                m->setRealTimeData(record(c.pushed, c.pushed - 10, c.pushed + 10));
                if (c.priceSetAfter) m->setNewPrice(*c.priceSetAfter);
                return m;
            };
            const auto alone = pushedRow()->columnValueByName(name);
            EXPECT_EQ(alone, pushedRow()->getColumnValueByName(name));
        }
    }
}

TEST_F(ZkStockTableDataModelTest, ARowWithoutAStaticRecordShowsDashesInTheStopColour) {
    Model m;
    // The quote has a valid price of 10500, yet even the price column shows dashes: without the
    // static record the row has no name, decimals or close to work with.
    m.setRealTimeData(record(10500));
    EXPECT_EQ(text(m, "现价"), "--");
    EXPECT_EQ(text(m, "名称"), "--");
    EXPECT_TRUE(sameColor(m.getColumnColorByName("现价"), m.stopColor()));
}

TEST_F(ZkStockTableDataModelTest, SortSnapshotDoesNotChangeTheRowsOwnPrice) {
    ZkStockDataModel snapshot;
    // Three different prices make the source of each column visible: 12000 and 12500 belong to the
    // snapshot, 11000 to the row. The current price must come from the row and the high from the
    // snapshot, while the snapshot itself keeps its 12000.
    snapshot.setNewPrice(12000);
    snapshot.setMaxPrice(12500);
    Model m;
    m.setNewPrice(11000);
    m.setStaticData_stockDataModel(aShare(), snapshot);
    EXPECT_EQ(text(m, "现价"), "11.00");
    EXPECT_EQ(text(m, "最高"), "12.50");
    EXPECT_EQ(m.dataModel().newPrice(), 12000);
}

TEST_F(ZkStockTableDataModelTest, ComparatorsPutTheLargerValueFirst) {
    std::vector<std::shared_ptr<Model>> rows;
    // Against the close of 10000 these prices stand for changes of -200, none, 500 and 100. The
    // order is mixed so that no comparator passes by leaving the rows as they are.
    for (int32_t price : {9800, 0, 10500, 10100}) {
        auto m = Model::init();
        m->setStaticData_realTimeData(aShare(), record(price));
        rows.push_back(m);
    }
    // Sorts a copy with the given comparator, where a negative result puts the left row first, and
    // returns the prices as names for the rows. The copy leaves rows in its first order for the
    // next comparator, and the stable sort keeps ties in that order.
    auto sorted = [&](int (Model::*cmp)(const Model*) const) {
        auto copy = rows;
        std::stable_sort(copy.begin(), copy.end(),
                         [cmp](const auto& a, const auto& b) { return ((*a).*cmp)(b.get()) < 0; });
        std::vector<int32_t> prices;
        for (const auto& r : copy) prices.push_back(r->newPrice());
        return prices;
    };
    EXPECT_EQ(sorted(&Model::compareNewPrice), (std::vector<int32_t>{10500, 10100, 9800, 0}));
    // The untraded row ties at 0 with nothing and sits between rises and falls.
    EXPECT_EQ(sorted(&Model::compareZhangDieFu), (std::vector<int32_t>{10500, 10100, 0, 9800}));
    EXPECT_EQ(sorted(&Model::compareZhangDie), (std::vector<int32_t>{10500, 10100, 0, 9800}));
    // Comparing with no row gives a tie, not a crash or a preference.
    EXPECT_EQ(rows[0]->compareNewPrice(nullptr), 0);
}

TEST_F(ZkStockTableDataModelTest, WorldIndexRowsColourAgainstTheLastClose) {
    ZkGlobalStockIndexModel index;
    index.setCode("DJI");
    index.setType("24832");
    index.setSimpleName("道琼斯");
    // World index figures arrive as text. The close here also serves as the current price, which
    // is why both columns below show the same value, printed as given and not padded to two
    // decimals.
    index.setEnClose("34000.5");
    index.setEnPriceUp("0");
    // Already in percent: 0.1234 is rounded to "0.12%", not multiplied by 100.
    index.setEnPriceGrowth("0.1234");
    index.setEnMax("34100");
    index.setEnMin("33900");
    Model m;
    m.setGlobalModel(index);
    EXPECT_EQ(text(m, "现价"), "34000.5");
    EXPECT_EQ(text(m, "昨收"), "34000.5");
    EXPECT_EQ(text(m, "涨跌幅"), "0.12%");
    EXPECT_EQ(text(m, "指数简称"), "道琼斯");
    // Stops here if no code record was made, since the next line dereferences it.
    ASSERT_TRUE(m.codeInfo());
    EXPECT_EQ(m.codeInfo()->getCode(), "DJI");
    // The rate is positive, yet its cell is flat like the others, because the price equals the
    // close. The high of 34100 lies above the close and the low of 33900 below it, which gives the
    // two other colours.
    for (const char* flat : {"现价", "涨跌", "涨跌幅", "指数简称"}) {
        EXPECT_TRUE(sameColor(m.getColumnColorByName(flat), m.remainColor())) << flat;
    }
    EXPECT_TRUE(sameColor(m.getColumnColorByName("最高"), m.raiseColor()));
    EXPECT_TRUE(sameColor(m.getColumnColorByName("最低"), m.fullColor()));
    EXPECT_FALSE(m.getColumnValueByName("总量"));
}

TEST_F(ZkStockTableDataModelTest, AHPremiumUsesTheLatestPriceOrThePreviousClose) {
    struct Case {
        int32_t newA, newH, preA, preH;
        const char* premium;
    };
    // Each side falls back to its own close on its own. The second case mixes them: 8100 / (4000 ×
    // 0.81) = 8100 / 3240 = 2.500. With neither a price nor a close for H the divisor would be 0,
    // hence the dashes. The factor 0.81 is not set by the test, so a change to it moves these
    // expected texts.
    const Case cases[] = {
        {8100, 5000, 8000, 4000, "2.000"},  // 8100 / (5000 × 0.81)
        {8100, 0, 8000, 4000, "2.500"},     // the H side has not traded: its close
        {0, 0, 4050, 5000, "1.000"},        // both closes
        {8100, 0, 8000, 0, "--"},           // no H basis
    };
    for (const Case& c : cases) {
        ZkSimpleAHData pair;
        pair.setCodeInfoA(ZkCodeInfo::initWithCode_AndType("600036", 0x1101));
        pair.setCodeInfoH(ZkCodeInfo::initWithCode_AndType("03968", 0x2100));
        pair.setCodeNameA("招商银行");
        pair.setNewPriceA(c.newA);
        pair.setNewPriceH(c.newH);
        pair.setPreClosePriceA(c.preA);
        pair.setPreClosePriceH(c.preH);
        Model m;
        m.setZkSimpleAHData(pair);
        EXPECT_EQ(text(m, "H股-H股溢价"), c.premium) << c.newA << " " << c.newH;
        EXPECT_EQ(text(m, "A股-名称"), "招商银行");
        EXPECT_FALSE(m.getColumnValueByName("现价"));
    }
    // Only the A side gets a close and neither side a price, so the A change is 0 - 8000, shown as
    // "-8.00", and the H side has nothing to compare and stays flat.
    ZkSimpleAHData untraded;
    untraded.setCodeInfoA(ZkCodeInfo::initWithCode_AndType("600036", 0x1101));
    untraded.setCodeInfoH(ZkCodeInfo::initWithCode_AndType("03968", 0x2100));
    untraded.setPreClosePriceA(8000);
    Model m;
    m.setZkSimpleAHData(untraded);
    // No trade: the change is minus the close, in the fall colour; no rate. The grid's light
    // cells take their own rise, fall and flat colours, not the list rows'.
    EXPECT_EQ(text(m, "A股-涨跌"), "-8.00");
    EXPECT_EQ(text(m, "A股-涨跌幅"), "--");
    const pf::Color gridFall = ZkConfigration::uiColorFromString(ZkTextColour::kGridFall);
    EXPECT_TRUE(sameColor(m.getColumnColorByName("A股-涨跌"), gridFall));
    EXPECT_TRUE(sameColor(m.getColumnColorByName("H股-现价"),
                          ZkConfigration::uiColorFromString(ZkTextColour::kGridFlat)));
}

}  // namespace
