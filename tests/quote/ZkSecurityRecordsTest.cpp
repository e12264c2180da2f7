/*
 * Checks how the quote records turn raw integers and floats into display texts, and how they keep
 * their derived state. A basic record holds identity, prices and volumes, a fund record holds
 * share counts, earnings and limit prices, and a static record joins one of each and forwards
 * calls to them. Decimals and trading minutes come from process-wide metadata at creation or when
 * the type changes, so a test that loads metadata does so before it creates its records. Prices
 * are integers in thousandths, and "--" is the text for a value that is missing or meaningless.
 * Most tests run a table of raw inputs against exact expected strings, so a change in rounding,
 * sign or unit shows up as a text mismatch.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "config/ZkConfigration.h"
#include "quote/ZkAnsSimpleSecuInit.h"
#include "quote/ZkStockBasicInfo.h"
#include "quote/ZkStockFundInfo.h"
#include "quote/ZkStockInfoDataImpl.h"
#include "quote/ZkStockStaticInfo.h"

namespace {

// The records take decimals and minutes from the metadata: every test starts from empty tables.
class ZkSecurityRecordsTest : public ::testing::Test {
protected:
    // Both classes hold state that outlives a single test. Without the resets, a market list
    // loaded in one test would change decimals and minutes in the next.
    void SetUp() override {
        ZkConfigration::resetForTesting();
        ZkStockInfoDataImpl::resetForTesting();
    }
    void TearDown() override {
        ZkStockInfoDataImpl::resetForTesting();
        ZkConfigration::resetForTesting();
    }

    // An A share with 2 decimals, hand size 100 and a previous close of 10.00.
    static std::shared_ptr<ZkStockBasicInfo> aShare() {
        auto info = ZkStockBasicInfo::initWithName_code_andType("浦发银行", "600000", 0x1101);
        info->setHand(100);
        // Prices are stored in thousandths whatever the number of decimals shown: 10000 is 10.00
        // here and would be 10.000 for a security with 3 decimals.
        info->setPreviousPrice(10000);
        return info;
    }
};

TEST_F(ZkSecurityRecordsTest, CreationTakesDecimalsAndMinutesFromTheMetadata) {
    // The two factories differ on an empty code: this one returns null, while the one that takes a
    // name still builds a record.
    EXPECT_FALSE(ZkStockBasicInfo::initWithCode_andType("", 0x1101));
    auto unnamed = ZkStockBasicInfo::initWithName_code_andType("name", "", 0x1101);
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(unnamed->code(), "");

    struct Case {
        const char* code;
        int32_t type;
        int32_t remain;
        int32_t totalTime;
    };
    // With the tables empty, built-in defaults apply. The code counts as well as the type: 600000
    // and 500001 share type 0x1101 but get 2 and 3 decimals.
    const Case cases[] = {
        {"600000", 0x1101, 2, 240}, {"500001", 0x1101, 3, 240}, {"900901", 0x1102, 3, 240},
        {"00700", 0x2100, 3, 330},  {"IF1501", 0x4501, 1, 255}, {"EURUSD", 0x8001, 4, 240},
        {"000001", 0, 0, 0},  // type 0 is the initial type: nothing is computed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        auto info = ZkStockBasicInfo::initWithCode_andType(c.code, c.type);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->code(), c.code);
        EXPECT_EQ(info->type(), c.type);
        EXPECT_EQ(info->remain(), c.remain);
        EXPECT_EQ(info->totalTime(), c.totalTime);
    }

    // With the initialisation answer read, its decimals and sessions decide.
    auto ashare =
        ZkSimpleSecuType::make("上海A股", 0x1101, 1000, {{570, 690}, {780, 930}}, 800, 0, 3);
    // The list must be in place before the record is created. Its sessions run from minute 570 to
    // 690 and from 780 to 930, so the day is 120 + 150 = 270 minutes. Both expected values differ
    // from the defaults of 2 and 240, which proves that they come from this list.
    ZkStockInfoDataImpl::sharedManager()->resolveMarketList(
        {ZkSimpleSecuMarketData::make("上海", 0x1100, {ashare})});
    auto info = ZkStockBasicInfo::initWithCode_andType("600000", 0x1101);
    EXPECT_EQ(info->remain(), 3);
    EXPECT_EQ(info->totalTime(), 270);
}

TEST_F(ZkSecurityRecordsTest, DecimalsChangeOnlyWithTheType) {
    auto noType = ZkStockBasicInfo::initWithCode_andType("600000", 0);
    noType->setType(0);
    EXPECT_EQ(noType->remain(), 0);
    // With 0 decimals the price 12.345 is shown as a whole number.
    EXPECT_EQ(noType->stringOfPrice(12345), "12");

    auto info = ZkStockBasicInfo::initWithCode_andType("600000", 0x1101);
    info->setCode("500001");  // a code that would have 3 decimals
    EXPECT_EQ(info->remain(), 2);
    // Setting the type it already has recomputes nothing, so the decimals still belong to the old
    // code. A caller that changes both must set the code before the new type.
    info->setType(0x1101);
    EXPECT_EQ(info->remain(), 2);
    info->setType(0x1201);
    EXPECT_EQ(info->remain(), 3);
}

TEST_F(ZkSecurityRecordsTest, CodeTypeTests) {
    struct Case {
        int32_t type;
        bool index, stock, future, hkMarket, hkStock, hkIndex, bond;
        int32_t layout;
        // An empty optional means that the type has no exchange letter, which is not the same as
        // an empty string.
        std::optional<std::string> exchange;
    };
    const std::optional<std::string> none;
    // The flags overlap, so they can't be read as one category. 0x1203 is a stock and a bond,
    // 0x2300 is both an index and a Hong Kong index, yet Hong Kong shares such as 0x2100 answer
    // true to HKStock and false to stock. The layout doesn't follow the flags alone either: 0x2303
    // is no index but shares layout 3 with 0x2300.
    const Case cases[] = {
        {0x1100, true, false, false, false, false, false, false, 0, "1"},
        {0x1200, true, false, false, false, false, false, false, 0, "2"},
        {0x1101, false, true, false, false, false, false, false, 1, "1"},
        {0x1102, false, true, false, false, false, false, false, 1, "D"},
        {0x1202, false, true, false, false, false, false, false, 1, "H"},
        {0x1203, false, true, false, false, false, false, true, 1, "2"},
        {0x120D, false, true, false, false, false, false, false, 1, "2"},
        {0x2300, true, false, false, true, false, true, false, 3, none},
        {0x2303, false, false, false, true, true, false, true, 3, none},
        {0x2100, false, false, false, true, true, false, false, 4, none},
        {0x4201, false, false, true, false, false, false, false, 2, none},
        {0x400D, false, false, true, false, false, false, false, 2, "8"},
        {0x1000, true, false, false, false, false, false, false, 0, none},
        {0x8001, false, false, false, false, false, false, false, 1, none},
        {0, false, false, false, false, false, false, false, 1, none},
    };
    for (const auto& c : cases) {
        // Prints the type in hex so that a failure can be matched to its row in the table.
        SCOPED_TRACE(testing::Message() << std::hex << c.type);
        auto info = ZkStockBasicInfo::initWithCode_andType("000001", c.type);
        EXPECT_EQ(info->index(), c.index);
        EXPECT_EQ(info->stock(), c.stock);
        EXPECT_EQ(info->future(), c.future);
        EXPECT_EQ(info->HKMarket(), c.hkMarket);
        EXPECT_EQ(info->HKStock(), c.hkStock);
        EXPECT_EQ(info->HKIndex(), c.hkIndex);
        EXPECT_EQ(info->bond(), c.bond);
        EXPECT_EQ(info->layoutType(), c.layout);
        EXPECT_EQ(info->exchangeType(), c.exchange);
    }
}

TEST_F(ZkSecurityRecordsTest, TrendLeadIndexes) {
    struct Case {
        const char* code;
        bool lead;
    };
    // Letter case is ignored but the whole code must match: 2A010 starts with 2A01 and is still
    // refused.
    const Case cases[] = {{"1A0001", true},  {"1a0001", true}, {"2A01", true},   {"2a01", true},
                          {"1A0002", false}, {"2A010", false}, {"000001", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ZkStockBasicInfo::initWithCode_andType(c.code, 0x1100)->isTrendLead(), c.lead);
    }
    // A default-constructed record has had no code set, and the check must cope with that.
    EXPECT_FALSE(ZkStockBasicInfo().isTrendLead());
}

TEST_F(ZkSecurityRecordsTest, PriceAndChangeTexts) {
    struct Case {
        int32_t price;
        const char* price_;
        const char* purePrice;
        const char* change;
        const char* uchange;
        const char* percent;
        const char* upercent;
        int32_t status;
    };
    // For 10250 the change is 10250 - 10000 = 250, shown as +0.25, and 250 / 10000 gives +2.50%.
    // The u variants drop the plus sign but keep the minus. Status is 3 above the previous close,
    // 2 at it, 1 below it and 6 without a usable price. The largest price gives exactly
    // 21474736.47%, but single precision moves in steps of 2 at that size, hence the .00.
    const Case cases[] = {
        {10250, "10.25", "10.25", "+0.25", "0.25", "+2.50%", "2.50%", 3},
        {10000, "10.00", "10.00", "+0.00", "0.00", "+0.00%", "0.00%", 2},
        {9500, "9.50", "9.50", "-0.50", "-0.50", "-5.00%", "-5.00%", 1},
        {1, "0.00", "0.00", "-10.00", "-10.00", "-99.99%", "-99.99%", 1},
        {0, "--", "0.00", "--", "--", "--", "--", 6},
        {-100, "--", "-0.10", "--", "--", "--", "--", 6},
        {std::numeric_limits<int32_t>::max(), "2147483.65", "2147483.65", "+2147473.65",
         "2147473.65", "+21474736.00%", "21474736.00%", 3},
    };
    auto info = aShare();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.price);
        EXPECT_EQ(info->stringOfPrice(c.price), c.price_);
        // The pure variant has no placeholder: 0 reads 0.00 and -100 reads -0.10, where
        // stringOfPrice shows "--" for both.
        EXPECT_EQ(info->stringOfPurePrice(c.price), c.purePrice);
        EXPECT_EQ(info->zhangdieOfNewPrice(c.price), c.change);
        EXPECT_EQ(info->uzhangdieOfNewPrice(c.price), c.uchange);
        EXPECT_EQ(info->zhangdiefuOfNewPrice(c.price), c.percent);
        EXPECT_EQ(info->uzhangdiefuOfNewPrice(c.price), c.upercent);
        EXPECT_EQ(info->dataStatusOfPrice(c.price), c.status);
    }

    // Without a previous close there is no change at all.
    info->setPreviousPrice(0);
    EXPECT_EQ(info->zhangdieOfNewPrice(10250), "--");
    EXPECT_EQ(info->uzhangdiefuOfNewPrice(10250), "--");
    EXPECT_EQ(info->dataStatusOfPrice(10250), 6);
    // The price text doesn't depend on the previous close, so it survives when the change texts
    // fall back to "--".
    EXPECT_EQ(info->stringOfPrice(10250), "10.25");
}

TEST_F(ZkSecurityRecordsTest, Amplitude) {
    struct Case {
        int32_t high, low, previous;
        const char* text;
    };
    // Amplitude is (high - low) / previous close: (11000 - 9000) / 10000 = 20.00%. Swapped inputs
    // keep their negative sign. In the last row the range is 4294967295, more than an int32_t
    // holds. Divided by 1000 it is 429496729.5%, which single precision rounds to 429496736.
    const Case cases[] = {
        {11000, 9000, 10000, "20.00%"},
        {10000, 10000, 10000, "--"},  // high equal to low, even with a previous close
        {11000, 9000, 0, "--"},
        {9000, 11000, 10000, "-20.00%"},
        {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min(), 1000,
         "429496736.00%"},  // the range does not overflow
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto info = aShare();
        info->setPreviousPrice(c.previous);
        EXPECT_EQ(info->zhenfuOfMaxPrice_minPrice(c.high, c.low), c.text);
    }
}

TEST_F(ZkSecurityRecordsTest, VolumeTexts) {
    auto info = aShare();
    // 12345678 shares / 100 = 123456.78 hands, and 万 stands for 10,000, so the text is 12.35万.
    EXPECT_EQ(info->stringOfVolume(12345678), "12.35万");  // hands
    EXPECT_EQ(info->stringOfVolume(0), "--");
    // The pure variant prints zero and negative volumes as numbers: 0 stays 0 and -500 shares
    // become -5 hands.
    EXPECT_EQ(info->stringOfPureVolume(0), "0");
    EXPECT_EQ(info->stringOfPureVolume(-500), "-5");
    // The four hand texts follow the same rules, so one loop over member pointers covers them:
    // 1234567 shares are about 12345 hands, and zero or less gives "--".
    for (auto hands :
         {&ZkStockBasicInfo::zongshouOfTotalVol, &ZkStockBasicInfo::xianshouOfCurrentVol,
          &ZkStockBasicInfo::neipanOfInsideVol, &ZkStockBasicInfo::waipanOfOutsideVol}) {
        EXPECT_EQ(((*info).*hands)(1234567), "1.23万");
        EXPECT_EQ(((*info).*hands)(0), "--");
        EXPECT_EQ(((*info).*hands)(-1), "--");
    }

    // A hand size of 0 counts as 1 everywhere.
    info->setHand(0);
    // The getter itself reports 1 for a stored 0, which keeps the division by the hand size from
    // dividing by zero.
    EXPECT_EQ(info->hand(), 1);
    EXPECT_EQ(info->stringOfVolume(12345), "1.23万");
    EXPECT_EQ(info->zongshouOfTotalVol(12345), "1.23万");
    EXPECT_EQ(info->weichaOfweichaVal(12345), "1.23万");

    // Hong Kong volumes stay in shares, the hand texts' and the bid/ask difference's too: lots
    // differ from stock to stock there.
    auto hk = ZkStockBasicInfo::initWithCode_andType("00700", 0x2100);
    // A hand size of 500 would turn 12345 shares into about 25 lots. The expected 1.23万 shows that
    // it is not applied.
    hk->setHand(500);
    EXPECT_EQ(hk->stringOfVolume(12345), "1.23万");
    EXPECT_EQ(hk->stringOfPureVolume(12345), "1.23万");
    for (auto hands :
         {&ZkStockBasicInfo::zongshouOfTotalVol, &ZkStockBasicInfo::xianshouOfCurrentVol,
          &ZkStockBasicInfo::neipanOfInsideVol, &ZkStockBasicInfo::waipanOfOutsideVol}) {
        EXPECT_EQ(((*hk).*hands)(12345), "1.23万");
    }
    EXPECT_EQ(hk->weichaOfweichaVal(-12345), "-1.23万");
}

// An amount as sent, in currency units: a Shanghai or Shenzhen index's comes in hundreds.
TEST_F(ZkSecurityRecordsTest, AmountsReadInCurrencyUnits) {
    struct Case {
        const char* code;
        int32_t type;
        const char* text;
    };
    // 1234567 units read as 123.46万. For the Shanghai and Shenzhen indexes the same number means
    // 123,456,700 units, or 1.23亿, where 亿 is 100 million. HSI is an index too but is not scaled.
    const Case cases[] = {
        {"600000", 0x1101, "123.46万"}, {"019547", 0x1103, "123.46万"},
        {"1A0001", 0x1100, "1.23亿"},   {"399006", 0x1200, "1.23亿"},
        {"00700", 0x2101, "123.46万"},  {"HSI", 0x2300, "123.46万"},
        {"rb2505", 0x4201, "123.46万"},
    };
    for (const Case& c : cases) {
        auto info = ZkStockBasicInfo::initWithCode_andType(c.code, c.type);
        info->setHand(100);
        EXPECT_EQ(info->stringOfAmount(1234567), c.text) << c.code;
    }
}

TEST_F(ZkSecurityRecordsTest, OrderImbalanceTexts) {
    auto info = aShare();
    // The largest float marks a ratio that was not sent. Zero can't serve as that mark, because a
    // balanced order book is a real reading. The difference below uses the largest int32_t in the
    // same way and prints 0 as a number.
    EXPECT_EQ(info->weibiOfweibiVal(std::numeric_limits<float>::max()), "--");
    EXPECT_EQ(info->weibiOfweibiVal(0.25f), "25.00%");
    EXPECT_EQ(info->weibiOfweibiVal(-0.5f), "-50.00%");
    EXPECT_EQ(info->weichaOfweichaVal(std::numeric_limits<int32_t>::max()), "--");
    EXPECT_EQ(info->weichaOfweichaVal(0), "0");
    // 123456 shares / 100 = 1234.56 hands, rounded to 1235. Below 10,000 the text has no unit and
    // no decimals.
    EXPECT_EQ(info->weichaOfweichaVal(123456), "1235");
    EXPECT_EQ(info->weichaOfweichaVal(-2000000), "-2.00万");
}

TEST_F(ZkSecurityRecordsTest, CopyTakesIdentityAndPricesAsTheyAre) {
    auto info = aShare();
    // The stored 0 is read back as 1, both here and in the copy.
    info->setHand(0);
    info->setOpenPrice(10100);
    info->setTotalTime(123);  // not what the metadata would give
    info->setVolume(5000);
    info->setZongChiCang(6);
    info->setPreSettlementPrice(9900);
    info->setDdx1(1.5f);
    info->setMaincapital(2.5f);

    auto copy = info->copyWithZone();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, info);
    EXPECT_EQ(copy->name(), "浦发银行");
    EXPECT_EQ(copy->code(), "600000");
    EXPECT_EQ(copy->type(), 0x1101);
    EXPECT_EQ(copy->hand(), 1);
    EXPECT_EQ(copy->remain(), 2);
    // The day length is carried over as set. Computing it again from the metadata would give 240.
    EXPECT_EQ(copy->totalTime(), 123);
    EXPECT_EQ(copy->previousPrice(), 10000);
    EXPECT_EQ(copy->openPrice(), 10100);
    // Volume, open interest, settlement price and the capital figures are left out of a copy and
    // start at 0.
    EXPECT_EQ(copy->volume(), 0);
    EXPECT_EQ(copy->zongChiCang(), 0);
    EXPECT_EQ(copy->preSettlementPrice(), 0);
    EXPECT_EQ(copy->ddx1(), 0);
    EXPECT_EQ(copy->maincapital(), 0);

    copy->setPreviousPrice(1);
    // The copy is a separate object, so writing to it must not reach the original.
    EXPECT_EQ(info->previousPrice(), 10000);
}

TEST_F(ZkSecurityRecordsTest, FundTexts) {
    ZkStockFundInfo fund;
    EXPECT_EQ(fund.liutongguben(), "--");
    EXPECT_EQ(fund.zongguben(), "--");
    EXPECT_EQ(fund.jingshouyi(), "--");
    EXPECT_EQ(fund.jingzichan(), "--");
    EXPECT_EQ(fund.shiyinglvOfNewPrice(10000), "--");
    EXPECT_EQ(fund.shijinglvOfNewPrice(10000), "--");

    // 12345.6 x 10,000 = 123,456,000 shares, shown as 1.23亿. The total below works the same way:
    // 150000 x 10,000 is 1.5 billion, or 15.00亿.
    fund.setShares(12345.6f);  // 10,000 shares each
    fund.setTotalShare(150000.0f);
    fund.setEps(0.456f);
    fund.setNetAssert(4.0f);
    EXPECT_EQ(fund.liutongguben(), "1.23亿");
    EXPECT_EQ(fund.zongguben(), "15.00亿");
    EXPECT_EQ(fund.jingshouyi(), "0.46");
    EXPECT_EQ(fund.jingzichan(), "4.00");
    // The price is brought from thousandths to units first: 10.00 / 4.00 = 2.50.
    EXPECT_EQ(fund.shijinglvOfNewPrice(10000), "2.50");
    EXPECT_EQ(fund.shiyinglvOfNewPrice(10000), "--");  // no quarter yet
}

TEST_F(ZkSecurityRecordsTest, PriceEarningsRatioScalesTheEarningsToAYear) {
    struct Case {
        int32_t quarter;
        const char* text;
        int32_t storedQuarter;
    };
    // Earnings are cumulative to the given quarter and scaled by 4 / quarter. With 0.5 after
    // quarter 2 a year makes 1.0, and 10.00 / 1.0 = 10.00; after quarter 1 it makes 2.0, hence
    // 5.00. Zero is kept as 0 and not moved to 1, since it means that no quarter is known and the
    // ratio has to stay "--".
    const Case cases[] = {
        {1, "5.00", 1},  {2, "10.00", 2},
        {4, "20.00", 4}, {7, "5.00", 1},  // outside 1..4: stored as 1
        {-2, "5.00", 1}, {0, "--", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quarter);
        ZkStockFundInfo fund;
        fund.setEps(0.5f);
        fund.setQuarter(c.quarter);
        EXPECT_EQ(fund.shiyinglvOfNewPrice(10000), c.text);
        EXPECT_EQ(fund.quarter(), c.storedQuarter);
    }
}

TEST_F(ZkSecurityRecordsTest, FundClearAndCopyLeaveTheQuarter) {
    ZkStockFundInfo fund;
    fund.setFiveDayVol(1);
    fund.setShares(2);
    fund.setTotalShare(3);
    fund.setEps(4);
    fund.setNetAssert(5);
    fund.setUpLimitPrice(6);
    fund.setDownLimitPrice(7);
    fund.setQuarter(3);

    auto copy = fund.copyWithZone();
    EXPECT_EQ(copy->fiveDayVol(), 1);
    EXPECT_EQ(copy->shares(), 2);
    EXPECT_EQ(copy->totalShare(), 3);
    EXPECT_EQ(copy->eps(), 4);
    EXPECT_EQ(copy->netAssert(), 5);
    EXPECT_EQ(copy->upLimitPrice(), 6);
    EXPECT_EQ(copy->downLimitPrice(), 7);
    // A copy starts without a quarter, so its price-earnings ratio shows "--" until one is set,
    // even though the earnings were copied.
    EXPECT_EQ(copy->quarter(), 0);

    fund.clear();
    for (float figure : {fund.fiveDayVol(), fund.shares(), fund.totalShare(), fund.eps(),
                         fund.netAssert(), fund.upLimitPrice(), fund.downLimitPrice()}) {
        EXPECT_EQ(figure, 0);
    }
    // Clearing resets the seven figures but keeps the quarter, so earnings stored afterwards are
    // still scaled by it.
    EXPECT_EQ(fund.quarter(), 3);
}

TEST_F(ZkSecurityRecordsTest, StaticRecordSharesItsRecords) {
    auto basic = aShare();
    // A null fund record is replaced by a new one, while the basic record passed in is kept by
    // reference and not copied.
    auto first = ZkStockStaticInfo::initWithBasicInfo_andFundInfo(basic, nullptr);
    ASSERT_TRUE(first->basicInfo() && first->fundInfo());
    EXPECT_EQ(first->basicInfo(), basic);

    auto copy = first->copyWithZone();
    EXPECT_NE(copy, first);
    // The copy is shallow: a new outer object around the same two records. This differs from
    // copying a basic or fund record, which gives independent data.
    EXPECT_EQ(copy->basicInfo(), basic);
    EXPECT_EQ(copy->fundInfo(), first->fundInfo());
    // Writes through the copy are therefore seen by the first record and by every other holder of
    // the shared basic record.
    copy->setPreviousPrice(9000);
    copy->setShares(100);
    EXPECT_EQ(first->previousPrice(), 9000);
    EXPECT_EQ(basic->previousPrice(), 9000);
    EXPECT_EQ(first->shares(), 100);

    // A missing record is replaced, never left empty.
    first->setBasicInfo(nullptr);
    first->setFundInfo(nullptr);
    ASSERT_TRUE(first->basicInfo() && first->fundInfo());
    // The replacement is a new record. The old one still belongs to its other holders and is left
    // unchanged.
    EXPECT_NE(first->basicInfo(), basic);
    EXPECT_EQ(first->stringOfPrice(0), "--");

    auto plain = ZkStockStaticInfo::init();
    EXPECT_TRUE(plain->basicInfo() && plain->fundInfo());
    EXPECT_EQ(plain->code(), "");
}

TEST_F(ZkSecurityRecordsTest, StaticRecordForwardsToBothRecords) {
    auto info = ZkStockStaticInfo::init();
    // The code goes in before the type because the change of type is what computes decimals and
    // minutes, and it reads the code to do so.
    info->setCode("600000");
    info->setType(0x1101);
    info->setName("浦发银行");
    info->setHand(100);
    info->setPreviousPrice(10000);
    info->setEps(0.5f);
    info->setQuarter(2);
    EXPECT_EQ(info->basicInfo()->code(), "600000");
    EXPECT_EQ(info->remain(), 2);
    EXPECT_EQ(info->totalTime(), 240);
    EXPECT_EQ(info->exchangeType(), "1");
    EXPECT_EQ(info->zhangdiefuOfNewPrice(10250), "+2.50%");
    EXPECT_EQ(info->waipanOfOutsideVol(1234567), info->neipanOfInsideVol(1234567));
    EXPECT_EQ(info->fundInfo()->eps(), 0.5f);
    // Uses data from the fund record through the joined one: 0.5 after quarter 2 scales to 1.0 a
    // year, so 10.00 / 1.0 = 10.00.
    EXPECT_EQ(info->shiyinglvOfNewPrice(10000), "10.00");
}

TEST_F(ZkSecurityRecordsTest, PreviousSettlementPrice) {
    auto info = ZkStockStaticInfo::initWithBasicInfo_andFundInfo(aShare(), nullptr);
    EXPECT_EQ(info->preSettlementPrice(), "--");
    info->setPreSettlementPrice(12340);
    // Two getters differ just in the case of their first letter: the capital P returns the raw
    // thousandths, the small p the text. On the basic record the small p returns the number.
    EXPECT_EQ(info->PreSettlementPrice(), 12340);
    EXPECT_EQ(info->basicInfo()->preSettlementPrice(), 12340);
    // The settlement price has its own field, so setting it leaves the previous close as it was.
    EXPECT_EQ(info->previousPrice(), 10000);
    EXPECT_EQ(info->preSettlementPrice(), "12.34");
    info->setPreSettlementPrice(-5);
    EXPECT_EQ(info->preSettlementPrice(), "--");
}

TEST_F(ZkSecurityRecordsTest, LimitPrices) {
    struct Case {
        float limit;
        const char* text;
    };
    // Limits arrive as floats but are formatted through the integer price text. Converting a NaN
    // or an out-of-range float to an integer is undefined in C++, so both have to be dealt with
    // before the conversion. 3e10 is held at 2147483647 and reads 2147483.65.
    const Case cases[] = {
        {0, "--"},
        {11000.7f, "11.00"},  // cut to whole thousandths
        {-5, "--"},
        {std::numeric_limits<float>::quiet_NaN(), "--"},
        {3e10f, "2147483.65"},  // held to the integer range
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto info = ZkStockStaticInfo::initWithBasicInfo_andFundInfo(aShare(), nullptr);
        info->setUpLimitPrice(c.limit);
        info->setDownLimitPrice(c.limit);
        EXPECT_EQ(info->zhangting(), c.text);
        EXPECT_EQ(info->dieting(), c.text);
    }
}

TEST_F(ZkSecurityRecordsTest, VolumeRatio) {
    struct Case {
        const char* what;
        int32_t type;
        int32_t hand;
        int32_t totalTime;  // -1: as the metadata gives it
        float fiveDayVol;
        int32_t volume;
        int32_t minutes;
        const char* text;
    };
    // The ratio compares volume per minute today with the five-day figure per minute. In the first
    // row 600000 shares are 6000 hands, over 120 minutes 50 a minute; 50 / 240 is the usual rate,
    // and the quotient is 240.00. Zero minutes count as 1, giving 6000 / (50 / 240) = 28800.00.
    // Hong Kong stays in shares: 5000 / (50 / 330) = 33000.00.
    const Case cases[] = {
        {"A share", 0x1101, 100, -1, 50, 600000, 120, "240.00"},
        {"no minutes yet", 0x1101, 100, -1, 50, 600000, 0, "28800.00"},
        {"own day length", 0x1101, 100, 120, 50, 600000, 120, "120.00"},
        {"no day length: 240", 0x1101, 100, 0, 50, 600000, 120, "240.00"},
        {"Hong Kong: shares", 0x2100, 500, -1, 50, 600000, 120, "33000.00"},
        {"Hong Kong, no day length: 330", 0x2100, 500, 0, 50, 600000, 120, "33000.00"},
        {"no volume", 0x1101, 100, -1, 50, 0, 120, "--"},
        {"no five-day volume", 0x1101, 100, -1, 0, 600000, 120, "--"},
        {"index", 0x1100, 100, -1, 50, 600000, 120, "--"},
        {"futures", 0x4201, 100, -1, 50, 600000, 120, "--"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto info = ZkStockStaticInfo::init();
        info->setCode("600000");
        info->setType(c.type);
        info->setHand(c.hand);
        // Must come after setType, because a change of type computes the day length again and
        // would overwrite it. A value of 0 is set on purpose, to reach the fallback length for the
        // market.
        if (c.totalTime >= 0) info->setTotalTime(c.totalTime);
        info->setFiveDayVol(c.fiveDayVol);
        EXPECT_EQ(info->liangbiOfTotalVol_andTime(c.volume, c.minutes), c.text);
    }
}

TEST_F(ZkSecurityRecordsTest, TurnoverVolumeAndOpenInterest) {
    auto info = ZkStockStaticInfo::initWithBasicInfo_andFundInfo(aShare(), nullptr);
    EXPECT_EQ(info->huanshoulvofTotalVol(123456), "--");  // no shares
    info->setShares(1000);                                // 10,000,000 shares
    // Turnover takes the volume in shares, not hands: 123456 / 10,000,000 = 1.23%.
    EXPECT_EQ(info->huanshoulvofTotalVol(123456), "1.23%");
    EXPECT_EQ(info->huanshoulvofTotalVol(0), "--");
    // The type alone turns the rate off for indexes and futures; the share count set above is
    // still there.
    info->setType(0x1100);
    EXPECT_EQ(info->huanshoulvofTotalVol(123456), "--");
    info->setType(0x4201);
    EXPECT_EQ(info->huanshoulvofTotalVol(123456), "--");

    EXPECT_EQ(info->chengjiaoliang(), "--");
    info->setVolume(123456);
    // In hands of 100 this would read 1235, so the expected text shows that the volume is printed
    // undivided.
    EXPECT_EQ(info->chengjiaoliang(), "12.35万");  // not in hands
    EXPECT_EQ(info->zongchicang(), "--");
    info->setZongChiCang(250000000);
    // Open interest uses the same units: 250,000,000 / 100,000,000 = 2.50亿.
    EXPECT_EQ(info->zongchicang(), "2.50亿");
}

}  // namespace
