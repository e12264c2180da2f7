/*
 * Checks how market metadata from start-up answers is stored and looked up by security type:
 * sessions, trading minutes, decimals, price text and child markets. Answers pass through
 * resolveMarketList or resolveMarkets into two tables, one of markets and one of security types,
 * which the shared instance also keeps in the process-wide configuration. Because both outlive a
 * test, they are reset around each one, and between cases where needed. readAndInitMemData comes
 * before the answer, as it takes the tables from the configuration or starts empty ones.
 */
#include "quote/ZkStockInfoDataImpl.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "config/ZkConfigration.h"
#include "quote/ZkAnsSimpleSecuInit.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkQuoteCodec.h"
#include "quote/ZkQuoteSimpleInitPacket.h"

namespace {

using Session = ZkSimpleSecuType::Session;
using Sessions = std::vector<Session>;
constexpr int16_t kNone = ZkSecuTimeType::kNone;

// A fresh configuration store and metadata for every test.
class ZkStockInfoDataImplTest : public ::testing::Test {
protected:
    // Both have to be cleared: the instance and the configuration refer to the same tables, so
    // records of an earlier test could come back through the one left alone.
    void SetUp() override {
        ZkConfigration::resetForTesting();
        ZkStockInfoDataImpl::resetForTesting();
    }
    void TearDown() override {
        ZkStockInfoDataImpl::resetForTesting();
        ZkConfigration::resetForTesting();
    }

    static std::shared_ptr<ZkStockInfoDataImpl> metadata() {
        // Asked for on each call, because a pointer held across resetForTesting would still refer
        // to the old instance.
        return ZkStockInfoDataImpl::sharedManager();
    }
    static std::shared_ptr<ZkSimpleSecuType> type(int16_t stockType, const Sessions& sessions,
                                                  int16_t timezone = 800, int16_t decimals = kNone,
                                                  int16_t priceUnit = 1000) {
        return ZkSimpleSecuType::make("type", stockType, priceUnit, sessions, timezone, 0,
                                      decimals);
    }
    static std::shared_ptr<ZkSimpleSecuMarketData> market(int16_t marketType,
                                                          ZkSimpleSecuMarketData::TypeList types) {
        return ZkSimpleSecuMarketData::make("market", marketType, std::move(types));
    }
    // As the start-up does it: read the tables back, then add the answer's markets.
    static void resolve(const ZkStockInfoDataImpl::MarketList& markets) {
        metadata()->readAndInitMemData();
        metadata()->resolveMarketList(markets);
    }
    // Gives the times converted to UTC+8. A missing list and an empty one both come out empty
    // here, so a test that has to tell them apart looks at the optional itself.
    static Sessions sessionsOf(const std::optional<ZkStockInfoDataImpl::TimeList>& times) {
        Sessions out;
        for (const auto& t : times.value_or(ZkStockInfoDataImpl::TimeList{})) {
            out.emplace_back(t->openTime(), t->closeTime());
        }
        return out;
    }
};

// The Shanghai exchange as a server announces it, written field by field after the wire tables:
// the index type and the A-share type, two sessions each, the time zone entry and the decimals
// placeholder.
ZkByteData typicalInitAnswer() {
    using C = ZkQuoteCodec;
    ZkByteData body = ZkByteData::initWithSize(0);
    C::putU16(body, ZkQuoteSimpleInitPacket::kReqType);  // head
    // The type word and these 14 bytes make up the 16-byte head.
    C::putZeros(body, 14);
    C::putI16(body, 1);  // markets
    C::putI16(body, 0);  // alignment
    C::putI16(body, 0x1100);
    C::putZeros(body, 4);
    C::putText(body, "上海交易所", 20);
    C::putI16(body, 3);  // version
    C::putI16(body, 0);  // reserved
    C::putI32(body, 2);  // types
    struct TypeRow {
        const char* name;
        int16_t stockType;
        int16_t decimals;
    };
    for (const TypeRow& row : {TypeRow{"上证指数", 0x1100, 2}, TypeRow{"上海A股", 0x1101, 2}}) {
        C::putText(body, row.name, 20);
        C::putI16(body, row.stockType);
        C::putI16(body, 1500);  // total
        C::putI16(body, 0);     // offset
        C::putI16(body, 1000);  // price unit
        C::putI16(body, 240);   // total time, not used
        C::putU8(body, 6);
        C::putU8(body, 8);
        C::putI16(body, 0);
        C::putI16(body, 4);  // entries
        // The order counts: the reader takes the second last entry as the time zone and the last
        // one as the decimals. The entry count of 4 includes both.
        for (Session entry : {Session{570, 690}, Session{780, 900}, Session{800, 0},
                              Session{kNone, row.decimals}}) {
            C::putI16(body, entry.first);
            C::putI16(body, entry.second);
        }
    }
    body.seek();
    return body;
}

TEST_F(ZkStockInfoDataImplTest, TypicalAnswerGivesTheShanghaiAShareDay) {
    auto packet =
        ZkQuoteSimpleInitPacket::initWithStream(std::make_shared<ZkByteData>(typicalInitAnswer()));
    ASSERT_EQ(packet->getMarketsSize(), 1);
    metadata()->readAndInitMemData();
    metadata()->resolveMarkets(*packet);

    EXPECT_EQ(metadata()->getTradingTime(0x1101), 240);
    EXPECT_EQ(sessionsOf(metadata()->getOpenCloseTime(0x1101)), (Sessions{{570, 690}, {780, 900}}));
    EXPECT_EQ(metadata()->_flotNaberWithType(0x1101), 2);
    // The answer's decimals win over the code-aware default (3 for codes beginning with 500).
    EXPECT_EQ(metadata()->getFloatNumberWithCode_type("500001", 0x1101), 2);
    ASSERT_TRUE(metadata()->getMarketType(0x1101));
    EXPECT_EQ(metadata()->getMarketType(0x1101)->getTypeName(), "上海交易所");
    ASSERT_TRUE(metadata()->getSecuType(0x1101));
    // Asking for the A-share type 0x1101 gives the record of the exchange's index type 0x1100,
    // whereas the minutes and decimals above come from the type's own record.
    EXPECT_EQ(metadata()->getSecuType(0x1101)->getTypeName(), "上证指数");
    // The price unit is 1000, so 12345 stands for 12.345 and is shown as 12.35 with two decimals.
    EXPECT_EQ(metadata()->formatPrice_codeInfo(12345, ZkCodeInfo("600000", 0x1101)), "12.35");
}

TEST_F(ZkStockInfoDataImplTest, BeforeAnyAnswerEveryLookupFallsBack) {
    struct Case {
        int16_t type;
        int32_t minutes;
        int16_t decimals;
    };
    // These are the built-in values by type, such as 330 minutes for 0x2100 and 4 decimals for
    // 0x8001. Even type 0 gets usable ones, 240 and 2.
    const Case cases[] = {
        {0x1101, 240, 2},
        {0x1102, 240, 3},
        {0x2100, 330, 3},
        {0x2300, 330, 3},
        {0x4200, 255, 0},
        {0x4501, 255, 1},
        {static_cast<int16_t>(0x8001), 240, 4},
        {0, 240, 2},
    };
    metadata()->readAndInitMemData();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(metadata()->getTradingTime(c.type), c.minutes);
        // -1 says that no answer gave decimals; getFloatNumberWithType replaces it with the
        // built-in value.
        EXPECT_EQ(metadata()->_flotNaberWithType(c.type), -1);
        EXPECT_EQ(metadata()->getFloatNumberWithType(c.type), c.decimals);
        EXPECT_FALSE(metadata()->getOpenCloseTime(c.type));
        EXPECT_FALSE(metadata()->getMarketType(c.type));
        EXPECT_FALSE(metadata()->getSecuTypeList(c.type));
    }
    // The type is the same in both lines, so the built-in decimals depend on the code as well: 3
    // for 500001 but 2 for 510050.
    EXPECT_EQ(metadata()->getFloatNumberWithCode_type("500001", 0x1101), 3);
    EXPECT_EQ(metadata()->getFloatNumberWithCode_type("510050", 0x1101), 2);
    EXPECT_TRUE(metadata()->getChildMakrtsByParentMarket(0x1000).empty());
    EXPECT_EQ(metadata()->formatPrice_codeInfo(12340, ZkCodeInfo("600000", 0x1101)), "12.34");
}

// The two lookups treat a placeholder differently: getOpenCloseTime ends at the first one, while
// getTradingTime passes over it. With a placeholder in the middle that gives one session but 120 +
// 120 = 240 minutes.
TEST_F(ZkStockInfoDataImplTest, SessionsAndTradingMinutes) {
    struct Case {
        const char* what;
        Sessions entries;  // kept entries, in exchange time
        int16_t timezone;
        int16_t dst;
        Sessions sessions;  // getOpenCloseTime, in UTC+8 minutes
        int32_t minutes;
    };
    // At UTC+10 the open 60 becomes 60 - 600 + 480 = -60. A known type without entries counts 0
    // minutes; the built-in 240 is for types that no answer has named.
    const Case cases[] = {
        {"trailing placeholder",
         {{570, 690}, {780, 900}, {kNone, kNone}},
         800,
         0,
         {{570, 690}, {780, 900}},
         240},
        {"placeholder in the middle",
         {{570, 690}, {kNone, 3}, {780, 900}},
         kNone,
         0,
         {{570, 690}},
         240},
        {"Hong Kong day", {{570, 720}, {780, 960}}, 800, 0, {{570, 720}, {780, 960}}, 330},
        {"New York summer", {{570, 960}}, -500, 1, {{1290, 1680}}, 390},
        {"no time zone: as received", {{100, 200}}, kNone, 0, {{100, 200}}, 100},
        // 01:00 to 03:00 at UTC+10 is 23:00 the day before to 01:00 in UTC+8: it starts at or
        // before midnight and counts for nothing.
        {"moved before midnight", {{60, 180}}, 1000, 0, {{-60, 60}}, 0},
        {"no entries", {}, 800, 0, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ZkStockInfoDataImpl::resetForTesting();
        ZkConfigration::resetForTesting();
        auto t = std::make_shared<ZkSimpleSecuType>();
        t->setStockType(0x1101);
        for (auto [open, close] : c.entries) {
            t->addTypeTime(std::make_shared<ZkSecuTimeType>(open, close));
        }
        // The entries were made without a zone and receive it here. Without this step the New York
        // row would stay at 570 to 960.
        t->applyTimezone(c.timezone, c.dst);
        resolve({market(0x1100, {t})});
        EXPECT_EQ(sessionsOf(metadata()->getOpenCloseTime(0x1101)), c.sessions);
        EXPECT_EQ(metadata()->getTradingTime(0x1101), c.minutes);
    }
}

// This answer does not name 0x1101. Its sessions are taken from the index type of the same
// exchange, but its minutes are the built-in 240, not the 135 + 120 = 255 of those sessions.
// 0x1201 belongs to another exchange and gets no sessions.
TEST_F(ZkStockInfoDataImplTest, TheIndexTypeStandsInForSessionsButNotForMinutes) {
    resolve({market(0x1100, {type(0x1100, {{555, 690}, {780, 900}})})});
    EXPECT_EQ(sessionsOf(metadata()->getOpenCloseTime(0x1101)), (Sessions{{555, 690}, {780, 900}}));
    EXPECT_EQ(metadata()->getTradingTime(0x1100), 255);
    EXPECT_EQ(metadata()->getTradingTime(0x1101), 240);
    EXPECT_FALSE(metadata()->getOpenCloseTime(0x1201));
}

// The last entry gives decimals only if it opens with kNone and its close is 0 to 9. Otherwise the
// answer is -1 and a built-in value applies: 3 with the code 500001, 2 by type alone.
TEST_F(ZkStockInfoDataImplTest, DecimalsFromTheLastEntry) {
    struct Case {
        const char* what;
        Sessions entries;
        int16_t timezone;
        int16_t answer;    // _flotNaberWithType
        int16_t withCode;  // getFloatNumberWithCode_type("500001", ...)
    };
    const Case cases[] = {
        {"placeholder with 3", {{570, 690}, {kNone, 3}}, 800, 3, 3},
        {"placeholder with 0", {{570, 690}, {kNone, 0}}, 800, 0, 0},
        {"placeholder with 9", {{570, 690}, {kNone, 9}}, kNone, 9, 9},
        {"placeholder with 10", {{570, 690}, {kNone, 10}}, 800, -1, 3},
        {"placeholder with -1", {{570, 690}, {kNone, kNone}}, 800, -1, 3},
        {"a session last", {{570, 690}}, 800, -1, 3},
        {"no entries", {}, 800, -1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ZkStockInfoDataImpl::resetForTesting();
        ZkConfigration::resetForTesting();
        auto t = std::make_shared<ZkSimpleSecuType>();
        t->setStockType(0x1101);
        for (auto [open, close] : c.entries) {
            t->addTypeTime(std::make_shared<ZkSecuTimeType>(open, close));
        }
        t->applyTimezone(c.timezone, 0);
        resolve({market(0x1100, {t})});
        EXPECT_EQ(metadata()->_flotNaberWithType(0x1101), c.answer);
        EXPECT_EQ(metadata()->getFloatNumberWithCode_type("500001", 0x1101), c.withCode);
        EXPECT_EQ(metadata()->getFloatNumberWithCodeInfo_type("500001", 0x1101), c.withCode);
        EXPECT_EQ(metadata()->getFloatNumberWithType(0x1101), c.answer == -1 ? 2 : c.answer);
    }
}

// The code has type 0x1101, yet the only record sent is the index type 0x1100, so the unit must
// come from there. 1234 / 100 is 12.34, and 1234 / 1000 is 1.234, shown as 1.23. Zero and negative
// units are replaced by 1000, so a price is not divided by zero.
TEST_F(ZkStockInfoDataImplTest, PricesUseTheUnitOfTheExchangesIndexType) {
    struct Case {
        int16_t priceUnit;
        float price;
        const char* text;
    };
    const Case cases[] = {
        {100, 1234, "12.34"}, {1000, 1234, "1.23"},
        {0, 1234, "1.23"},  // no usable unit: thousandths
        {-10, 1234, "1.23"},  {1000, -5000, "-5.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.priceUnit);
        ZkStockInfoDataImpl::resetForTesting();
        ZkConfigration::resetForTesting();
        resolve({market(0x1100, {type(0x1100, {{570, 690}}, 800, kNone, c.priceUnit)})});
        EXPECT_EQ(metadata()->formatPrice_codeInfo(c.price, ZkCodeInfo("600000", 0x1101)), c.text);
    }
}

TEST_F(ZkStockInfoDataImplTest, ChildMarketsOfAParentMarket) {
    // The markets are sent in mixed order, but the results follow a fixed order of exchanges:
    // 0x1100 before 0x1200, 0x2300 before 0x2100 and 0x4200 before 0x4500.
    resolve({
        market(0x2100, {type(0x2101, {}), type(0x2102, {})}),
        market(0x1200, {type(0x1201, {})}),
        market(0x1100, {type(0x1100, {}), type(0x1101, {})}),
        market(0x2300, {type(0x2300, {})}),
        market(0x4500, {type(0x4501, {})}),
        market(0x4200, {type(0x4201, {})}),
    });
    struct Case {
        int16_t parent;
        std::vector<int16_t> children;
    };
    const Case cases[] = {
        {0x1000, {0x1100, 0x1101, 0x1201}},
        {0x2000, {0x2300, 0x2101, 0x2102}},  // no 0x2200 market: nothing from it
        {0x4000, {0x4201, 0x4501}},
        {static_cast<int16_t>(0x8000), {}},
        {0x1100, {}},  // an exchange is no parent
        {0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parent);
        std::vector<int16_t> children;
        for (const auto& t : metadata()->getChildMakrtsByParentMarket(c.parent)) {
            children.push_back(t->stockType());
        }
        EXPECT_EQ(children, c.children);
    }
    // No type 0x2155 was sent. The list is found by the exchange 0x2100, whatever the low byte is.
    ASSERT_TRUE(metadata()->getSecuTypeList(0x2155));
    EXPECT_EQ(metadata()->getSecuTypeList(0x2155)->size(), 2u);
}

// As signed 16-bit integers these types are -32768 and -32767. Widened to int they gain high bits,
// so keys have to be formed from the 16-bit pattern for the pair to find its market.
TEST_F(ZkStockInfoDataImplTest, ForeignExchangeKeysMatchAsSixteenBitPatterns) {
    const auto forex = static_cast<int16_t>(0x8000);
    const auto pair = static_cast<int16_t>(0x8001);
    resolve({market(forex, {type(forex, {{420, 1380}}), type(pair, {{480, 1380}}, 800, 4)})});
    ASSERT_TRUE(metadata()->getMarketType(pair));
    EXPECT_EQ(metadata()->getMarketType(pair)->marketType(), forex);
    // 1380 - 480 = 900 is the pair's own session, not the 960 minutes of the exchange's type.
    EXPECT_EQ(metadata()->getTradingTime(pair), 900);
    EXPECT_EQ(metadata()->getFloatNumberWithType(pair), 4);
}

TEST_F(ZkStockInfoDataImplTest, AnswersAddToTheTablesSharedWithTheConfiguration) {
    resolve({market(0x1100, {type(0x1101, {{570, 690}}), type(0x1102, {{570, 600}})})});
    auto top = ZkConfigration::readConfigWithKey(ZkStockInfoDataImpl::kTopMarketKey);
    auto sub = ZkConfigration::readConfigWithKey(ZkStockInfoDataImpl::kSubMarketKey);
    ASSERT_TRUE(top && sub);
    // The same table objects, not copies.
    EXPECT_EQ(top->asObject(), metadata()->marketTypeDict());
    EXPECT_EQ(sub->asObject(), metadata()->secuTypeDict());

    // A second answer replaces the records it repeats and keeps the others.
    metadata()->resolveMarketList({market(0x1100, {type(0x1101, {{570, 630}})})});
    EXPECT_EQ(metadata()->getTradingTime(0x1101), 60);
    EXPECT_EQ(metadata()->getTradingTime(0x1102), 30);

    // An empty answer changes nothing and still stores the tables.
    ZkConfigration::resetForTesting();
    // Only the configuration was cleared. The instance still holds its tables, and this call has
    // to write them back.
    metadata()->resolveMarketList({});
    EXPECT_EQ(metadata()->getTradingTime(0x1101), 60);
    sub = ZkConfigration::readConfigWithKey(ZkStockInfoDataImpl::kSubMarketKey);
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->asObject(), metadata()->secuTypeDict());

    // Another instance (a later page) reads the tables back from the configuration.
    ZkStockInfoDataImpl::resetForTesting();
    // The new instance has not read anything yet, so it gives the built-in 240 although the
    // configuration holds the record with 60.
    EXPECT_EQ(metadata()->getTradingTime(0x1101), 240);
    metadata()->readAndInitMemData();
    EXPECT_EQ(metadata()->getTradingTime(0x1101), 60);
    EXPECT_EQ(metadata()->getTradingTime(0x1102), 30);
}

TEST_F(ZkStockInfoDataImplTest, TablesOfAnotherKindInTheConfigurationCountAsMissing) {
    // A text and a number stand in the place of the tables. Reading must start empty tables
    // instead of failing, and the next answer then works as usual: 690 - 570 = 120.
    ZkConfigration::writeRtMemoryWithKey_WithValue(ZkStockInfoDataImpl::kSubMarketKey, "text");
    ZkConfigration::writeRtMemoryWithKey_WithValue(ZkStockInfoDataImpl::kTopMarketKey, 5);
    metadata()->readAndInitMemData();
    ASSERT_TRUE(metadata()->secuTypeDict() && metadata()->marketTypeDict());
    EXPECT_TRUE(metadata()->secuTypeDict()->entries.empty());
    metadata()->resolveMarketList({market(0x1100, {type(0x1101, {{570, 690}})})});
    EXPECT_EQ(metadata()->getTradingTime(0x1101), 120);
}

TEST_F(ZkStockInfoDataImplTest, AnAnswerCutShortKeepsWhatItHoldsWhole) {
    // Taking 6 bytes off the end removes the decimals entry and half of the zone entry of the
    // second type. That type is then dropped whole, not kept with the entries that did arrive.
    ZkByteData whole = typicalInitAnswer();
    // Cut inside the second type's sessions: the market and its index type remain.
    auto cut = std::make_shared<ZkByteData>(
        ZkByteData::initWith_Length(whole.data(), whole.getDatalen() - 6));
    auto packet = ZkQuoteSimpleInitPacket::initWithStream(cut);
    metadata()->readAndInitMemData();
    metadata()->resolveMarkets(*packet);
    EXPECT_EQ(sessionsOf(metadata()->getOpenCloseTime(0x1100)), (Sessions{{570, 690}, {780, 900}}));
    EXPECT_EQ(metadata()->_flotNaberWithType(0x1100), 2);
    ASSERT_TRUE(metadata()->getSecuTypeList(0x1100));
    EXPECT_EQ(metadata()->getSecuTypeList(0x1100)->size(), 1u);
    // The index type does not lend its decimals to 0x1101, so -1 shows that the half-read type was
    // not stored.
    EXPECT_EQ(metadata()->_flotNaberWithType(0x1101), -1);
    // A lost answer carries no body and adds nothing.
    metadata()->resolveMarkets(*ZkQuoteSimpleInitPacket::initWithStream(nullptr));
    EXPECT_EQ(metadata()->_flotNaberWithType(0x1100), 2);
}

TEST_F(ZkStockInfoDataImplTest, OneInstancePerProcess) {
    // This compares pointers, so two objects with equal contents would not pass.
    EXPECT_EQ(ZkStockInfoDataImpl::sharedManager(), ZkStockInfoDataImpl::sharedManager());
}

}  // namespace
