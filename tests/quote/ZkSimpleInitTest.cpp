/*
 * Checks the start-up exchange with the quote server from both ends: requests are packed and read
 * back, and answers are turned into bytes, patched or cut in some tests, and parsed again. Answers
 * come from the production writer or from a small body written field by field, so the reader also
 * meets bytes that its own writer did not make. Patch offsets follow one layout: a 16-byte head, a
 * 4-byte count block, then 34-byte market records, each followed by types of 36 bytes plus 4 per
 * session entry.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/ZkNetEvent.h"
#include "quote/ZkAnsSimpleSecuInit.h"
#include "quote/ZkQuoteAHPacket.h"
#include "quote/ZkQuoteCodec.h"
#include "quote/ZkQuoteInvestData.h"
#include "quote/ZkQuoteSimpleInitPacket.h"
#include "quote/ZkReqComponentData.h"
#include "support/Hex.h"

namespace {

using zktest::hex;
using Markets = ZkAnsSimpleSecuInit::MarketList;
using Session = ZkSimpleSecuType::Session;

// Minutes after midnight in exchange time: 570 is 9:30 and 900 is 15:00. Together the sessions
// last 120 + 120 = 240 minutes.
const std::vector<Session> kDaySessions = {{570, 690}, {780, 900}};

// What a server sends for the two mainland exchanges: sessions 9:30-11:30 and 13:00-15:00 in
// UTC+8, the zone entry, and a placeholder carrying the decimals.
Markets typicalMarkets() {
    auto type = [](const char* name, int16_t code, int16_t decimals) {
        // Each type goes out with four entries, two sessions, the zone and the decimals, so it
        // takes 36 + 4 * 4 = 52 bytes. The offsets in the short answer test depend on that size.
        return ZkSimpleSecuType::make(name, code, 1000, kDaySessions, 800, 0, decimals);
    };
    return {
        ZkSimpleSecuMarketData::make("上海交易所", 0x1100,
                                     {type("上证指数", 0x1100, 2), type("上海A股", 0x1101, 2),
                                      type("上海基金", 0x1104, 3), type("上海债券", 0x1103, 3)}),
        ZkSimpleSecuMarketData::make("深圳交易所", 0x1200,
                                     {type("深证指数", 0x1200, 2), type("深圳A股", 0x1201, 2),
                                      type("深圳基金", 0x1204, 3), type("深圳债券", 0x1203, 3)}),
    };
}

std::shared_ptr<ZkByteData> answerBody(const Markets& markets) {
    ZkQuoteDatahead head;
    head.setType(ZkQuoteSimpleInitPacket::kReqType);
    // A received body: its cursor at the start.
    return std::make_shared<ZkByteData>(
        ZkByteData::initWithByteObj(ZkAnsSimpleSecuInit::toBytes(markets, head)));
}

std::shared_ptr<ZkByteData> bodyOf(std::string_view bytes) {
    return std::make_shared<ZkByteData>(ZkByteData::initWith_Length(bytes));
}

// A body of the head, a market count and one market holding one type with the given entries.
std::shared_ptr<ZkByteData> oneTypeBody(const std::vector<Session>& entries) {
    // Written by hand so that the entries reach the reader exactly as given. Nothing is added for
    // the zone or the decimals; a case has to list those entries itself.
    ZkByteData out = ZkByteData::initWithSize(0);
    ZkQuoteDatahead().writeTo(out);
    ZkQuoteCodec::putI16(out, 1);
    ZkQuoteCodec::putI16(out, 0);
    ZkQuoteCodec::putI16(out, 0x1100);
    ZkQuoteCodec::putZeros(out, 4);
    ZkQuoteCodec::putText(out, "SH", 20);
    ZkQuoteCodec::putZeros(out, 4);
    ZkQuoteCodec::putI32(out, 1);
    ZkQuoteCodec::putText(out, "A", 20);
    ZkQuoteCodec::putI16(out, 0x1101);
    // Covers total, offset, price unit, total time, two lengths and the reserved word: 2 + 2 + 2 +
    // 2 + 1 + 1 + 2 = 12 bytes. The entry count then falls at offset 34 of the type record, where
    // a later test patches it.
    ZkQuoteCodec::putZeros(out, 12);
    ZkQuoteCodec::putI16(out, static_cast<int16_t>(entries.size()));
    for (const auto& [open, close] : entries) {
        ZkQuoteCodec::putI16(out, open);
        ZkQuoteCodec::putI16(out, close);
    }
    return std::make_shared<ZkByteData>(ZkByteData::initWithByteObj(out));
}

// The bytes go out low byte first: 5006 is 0x138E and becomes 8E 13. A market type such as 0x9000
// is above the positive range of a signed 16-bit integer, but its bits are sent unchanged as 00
// 90.
TEST(ZkSimpleInitTest, StartUpRequestBytes) {
    auto packet = ZkQuoteSimpleInitPacket::init();
    EXPECT_EQ(packet->getSubSystemNo(), 109);
    EXPECT_EQ(packet->getFunctionId(), 5006);
    EXPECT_EQ(packet->getReqType(), 0);  // the caller sets it
    packet->setCharset(1);
    packet->setReqType(ZkQuoteSimpleInitPacket::kReqType);
    for (int32_t type : {0x1000, 0x2000, 0x4000, 0x9000}) packet->addMarketType(type);
    // The word goes to the item only; the envelope's texts stay UTF-8.
    EXPECT_EQ(packet->getCharset(), pf::kEncodingUtf8);
    auto body = packet->pack();
    ASSERT_TRUE(body);
    EXPECT_EQ(hex(body->view()),
              "8E130000000000000000000000000000"  // head, type 5006
              "02000000"                          // (4 + 8) / 8 upward, no fields
              "01000400"                          // character set word, four types
              "0010002000400090");
    EXPECT_EQ(packet->reqSimpleInit()->marketTypeCount(), 4);

    auto event = ZkNetEvent::initWithPacketObject(packet.get());
    ASSERT_TRUE(event->getMessageBody());
    EXPECT_EQ(*event->getMessageBody(), *body);
}

// The item takes 4 bytes plus 2 per type, and its size is announced in units of 8 bytes, rounded
// up. Two types fill 8 bytes and 1 unit exactly; a third makes 10 bytes and so 2 units.
TEST(ZkSimpleInitTest, ItemCountFollowsTheNumberOfTypes) {
    struct Case {
        int types;
        int32_t length;
        uint16_t count;
    };
    const Case cases[] = {{0, 4, 1}, {1, 6, 1}, {2, 8, 1}, {3, 10, 2}, {6, 16, 2}, {7, 18, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.types);
        auto packet = ZkQuoteSimpleInitPacket::init();
        for (int i = 0; i < c.types; ++i) packet->addMarketType(0x1000 + i);
        EXPECT_EQ(packet->reqSimpleInit()->getLength(), c.length);
        auto body = packet->pack();
        // 20 is the head and the two words after it. The body has its true length and is not
        // padded to the announced units.
        EXPECT_EQ(body->getDatalen(), 20 + c.length);
        EXPECT_EQ(packet->toAskData()->getSize(), c.count);
    }
}

TEST(ZkSimpleInitTest, ServerReadsTheRequestBack) {
    auto packet = ZkQuoteSimpleInitPacket::init();
    packet->setCharset(1);
    for (int32_t type : {0x1000, 0x9000}) packet->addMarketType(type);
    auto body = packet->pack();
    ZkReadError error;
    auto item = ZkQuoteSimpleInitPacket::readRequest(*body, &error);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->chartSet(), 1);
    // The list holds signed 16-bit values, so 0x9000 comes back as -28672; the cast gives the
    // expected element the same bits.
    EXPECT_EQ(item->marketTypes(), (std::vector<int16_t>{0x1000, static_cast<int16_t>(0x9000)}));

    struct Case {
        int32_t keep;
        const char* reason;
    };
    // The whole request is 20 + 4 + 2 * 2 = 28 bytes. The first two cuts stop one byte before the
    // end of the head block and of the item's fixed part; the third leaves half of the first type.
    const Case cuts[] = {{19, "request head cut short"},
                         {23, "initialisation item cut short"},
                         {25, "market types cut short"}};
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.keep);
        auto cut = ZkByteData::initWith_Length(body->data(), c.keep);
        EXPECT_FALSE(ZkQuoteSimpleInitPacket::readRequest(cut, &error));
        EXPECT_EQ(error.reason, c.reason);
    }
}

// The zone is hours times 100 plus minutes, and a daylight value of 1 adds an hour. The expected
// values are minutes - zone + 480: New York in summer is at -300 + 60 = -240, which gives 570 +
// 240 + 480 = 1290.
TEST(ZkSimpleInitTest, ConversionToUtc8) {
    struct Case {
        int16_t minutes, timezone, dst, expected;
    };
    // For -530, truncation gives -5 hours and -30 minutes, so 570 + 330 + 480 = 1380. In the last
    // row 32000 + 720 + 480 = 33200 exceeds 32767 and wraps to 33200 - 65536 = -32336.
    const Case cases[] = {
        {570, 800, 0, 570},         // already UTC+8
        {570, -500, 1, 1290},       // New York summer time
        {570, -500, 0, 1350},       // New York winter time
        {570, 530, 0, 720},         // minutes of the zone count too
        {570, -530, 0, 1380},       // both parts truncate toward zero
        {570, -1, 5, 570},          // no zone: as received
        {570, 0, 0, 1050},          // UTC
        {32000, -1200, 0, -32336},  // cut to 16 bits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minutes << " " << c.timezone << " " << c.dst);
        EXPECT_EQ(ZkSecuTimeType::toUtc8(c.minutes, c.timezone, c.dst), c.expected);
        ZkSecuTimeType t(c.minutes, c.minutes, c.timezone, c.dst);
        EXPECT_EQ(t.openTime(), c.expected);
        EXPECT_EQ(t.getOpenTimeValue(), c.minutes);
    }
}

// With two or more entries, the second last is the time zone unless it opens with -1. A zone entry
// leaves the list and sets the type's zone and daylight values; without one, both are -1 and the
// entries stay as they came.
TEST(ZkSimpleInitTest, SessionEntriesZoneAndPlaceholders) {
    struct Case {
        const char* name;
        std::vector<Session> wire;
        int16_t timezone;
        int16_t dst;
        std::vector<Session> kept;  // as received
        std::vector<Session> utc8;  // converted
    };
    // In the New York row the close 960 becomes 960 + 240 + 480 = 1680; it passes 1440 and is not
    // wrapped to the next day. The placeholder {-1, 2} keeps its 2, which as a time would have
    // become 722: that close holds decimals and must not be converted.
    const Case cases[] = {
        {"zone second last, empty placeholder",
         {{570, 690}, {780, 900}, {800, 0}, {-1, -1}},
         800,
         0,
         {{570, 690}, {780, 900}, {-1, -1}},
         {{570, 690}, {780, 900}, {-1, -1}}},
        {"no zone: the second last opens with -1",
         {{570, 690}, {-1, -1}, {-1, 2}},
         -1,
         -1,
         {{570, 690}, {-1, -1}, {-1, 2}},
         {{570, 690}, {-1, -1}, {-1, 2}}},
        {"one entry is never the zone", {{570, 690}}, -1, -1, {{570, 690}}, {{570, 690}}},
        {"two entries: the first is the zone", {{800, 0}, {-1, 3}}, 800, 0, {{-1, 3}}, {{-1, 3}}},
        {"two entries, the first a placeholder",
         {{-1, 5}, {570, 690}},
         -1,
         -1,
         {{-1, 5}, {570, 690}},
         {{-1, 5}, {570, 690}}},
        {"New York summer time, decimals 2",
         {{570, 960}, {-500, 1}, {-1, 2}},
         -500,
         1,
         {{570, 960}, {-1, 2}},
         {{1290, 1680}, {-1, 2}}},
        {"a session left open",
         {{570, -1}, {800, 0}, {-1, 2}},
         800,
         0,
         {{570, -1}, {-1, 2}},
         {{570, -1}, {-1, 2}}},
        {"no entries", {}, -1, -1, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZkQuoteSimpleInitPacket packet(oneTypeBody(c.wire));
        EXPECT_FALSE(packet.readError());
        ASSERT_EQ(packet.getMarketsSize(), 1);
        ASSERT_EQ(packet.markets()[0]->secuTypeList().size(), 1u);
        const auto& type = *packet.markets()[0]->secuTypeList()[0];
        // The size is the count from the wire, so it still includes the zone entry that the list
        // no longer holds.
        EXPECT_EQ(type.typeTimeSize(), static_cast<int16_t>(c.wire.size()));
        EXPECT_EQ(type.timezone(), c.timezone);
        EXPECT_EQ(type.dst(), c.dst);
        std::vector<Session> kept, utc8;
        for (const auto& t : type.typeTimes()) {
            kept.emplace_back(t->getOpenTimeValue(), t->getCloseTimeValue());
            utc8.emplace_back(t->openTime(), t->closeTime());
        }
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(utc8, c.utc8);
    }
}

// Starts from a valid body and changes the counts in place. A count of zero or less means an empty
// list and not a read error, even though the bytes of the records still follow.
TEST(ZkSimpleInitTest, NonPositiveCountsGiveEmptyLists) {
    struct Case {
        const char* name;
        int16_t markets;
        int32_t types;
        int16_t times;
    };
    const Case cases[] = {{"no markets", 0, 1, 1},
                          {"negative markets", -3, 1, 1},
                          {"no types", 1, 0, 1},
                          {"negative types", 1, -7, 1},
                          {"negative sessions", 1, 1, -2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto body = oneTypeBody({{570, 690}});
        uint8_t* bytes = body->data();
        // Patched low byte first, with the shifts done on unsigned values so that negative counts
        // keep their bit pattern: -3 becomes FD FF.
        bytes[16] = static_cast<uint8_t>(c.markets);
        bytes[17] = static_cast<uint8_t>(static_cast<uint16_t>(c.markets) >> 8);
        const uint32_t types = static_cast<uint32_t>(c.types);
        for (int i = 0; i < 4; ++i) bytes[20 + 30 + i] = static_cast<uint8_t>(types >> (8 * i));
        bytes[20 + 34 + 34] = static_cast<uint8_t>(c.times);
        bytes[20 + 34 + 35] = static_cast<uint8_t>(static_cast<uint16_t>(c.times) >> 8);
        ZkQuoteSimpleInitPacket packet(body);
        EXPECT_FALSE(packet.readError());
        if (c.markets <= 0) {
            EXPECT_EQ(packet.getMarketsSize(), 0);
            continue;
        }
        ASSERT_EQ(packet.getMarketsSize(), 1);
        const auto& list = packet.markets()[0]->secuTypeList();
        if (c.types <= 0) {
            EXPECT_TRUE(list.empty());
            continue;
        }
        ASSERT_EQ(list.size(), 1u);
        EXPECT_TRUE(list[0]->typeTimes().empty());
    }
}

TEST(ZkSimpleInitTest, TypicalAnswerRoundTrip) {
    const Markets sent = typicalMarkets();
    ZkQuoteSimpleInitPacket packet(answerBody(sent));
    EXPECT_EQ(packet.getSubSystemNo(), 109);
    EXPECT_EQ(packet.getFunctionId(), 5006);
    EXPECT_EQ(packet.getAnsType(), 5006);
    EXPECT_FALSE(packet.readError());
    ASSERT_EQ(packet.getMarketsSize(), 2);
    EXPECT_EQ(packet.answer()->getSize(), 2);
    // The records are dereferenced, because comparing the shared pointers would compare addresses
    // and fail for equal contents.
    for (size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(*packet.markets()[i], *sent[i]);

    const auto& shanghai = *packet.getSecuMarketList()[0];
    EXPECT_EQ(shanghai.getTypeName(), "上海交易所");
    EXPECT_EQ(shanghai.marketType(), 0x1100);
    EXPECT_EQ(shanghai.count(), 4);
    const auto& bond = *shanghai.secuTypeList()[3];
    EXPECT_EQ(bond.getTypeName(), "上海债券");
    EXPECT_EQ(bond.stockType(), 0x1103);
    EXPECT_EQ(bond.priceUnit(), 1000);
    EXPECT_EQ(bond.typeTimeSize(), 4);  // two sessions, the zone, the decimals
    int32_t minutes = 0;
    for (const auto& t : bond.typeTimes()) {
        // The decimals placeholder opens with -1, so the test for positive times keeps it out of
        // the sum.
        if (t->openTime() > 0 && t->closeTime() > 0) minutes += t->closeTime() - t->openTime();
    }
    EXPECT_EQ(minutes, 240);
    // The decimals read back from the placeholder's close as sent.
    EXPECT_EQ(bond.typeTimes().back()->closeTime(), 3);
    EXPECT_EQ(shanghai.secuTypeList()[1]->typeTimes().back()->closeTime(), 2);
}

// Neighbouring fields get different values, so exchanged fields would change the bytes. The total
// time goes out as set: 240, although the one session lasts 120 minutes.
TEST(ZkSimpleInitTest, RecordLayout) {
    auto type = ZkSimpleSecuType::make("A", 0x1101, 1000, {{570, 690}}, 800, 0, 2);
    type->setTotal(11);
    type->setOffset(12);
    type->setTotalTime(240);
    type->setCodeLength(6);
    type->setNameLength(8);
    type->setReserved(-2);
    auto market = ZkSimpleSecuMarketData::make("SH", 0x1100, {type});
    market->setVersion(7);
    market->setReserved(9);
    ZkQuoteDatahead head;
    head.setType(5006);
    auto bytes = ZkAnsSimpleSecuInit::toBytes({market}, head);
    const std::string zeros18(36, '0');
    EXPECT_EQ(hex(bytes.view()),
              "8E130000000000000000000000000000"  // head
              "01000000"                          // one market, alignment
              "001100000000"                      // market type, skipped
              "5348" +
                  zeros18 +           // "SH", 20 bytes
                  "0700090001000000"  // version, reserved, one type
                  "41" +
                  std::string(38, '0') +        // "A", 20 bytes
                  "01110B000C00E803F000"        // type, total, offset, unit, time
                  "0608FEFF0300"                // lengths, reserved, three entries
                  "3A02B20220030000FFFF0200");  // session, zone, decimals
}

// Both name fields hold 20 bytes. A Chinese character takes 3 bytes in UTF-8, so six take 18 and
// the last 2 bytes stay unused rather than hold a broken character. The 26 letters show that a
// name may fill the field with no zero at its end.
TEST(ZkSimpleInitTest, NamesAreUtf8CutAtACharacter) {
    struct Case {
        std::string written;
        std::string read;
    };
    const Case cases[] = {
        {"上海A股", "上海A股"},
        {"一二三四五六七", "一二三四五六"},  // 21 bytes: the seventh character does not fit
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRST"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        auto market = ZkSimpleSecuMarketData::make(
            c.written, 0x1100, {ZkSimpleSecuType::make(c.written, 0x1101, 1000, kDaySessions)});
        ZkQuoteSimpleInitPacket packet(answerBody({market}));
        ASSERT_EQ(packet.getMarketsSize(), 1);
        EXPECT_EQ(packet.markets()[0]->getTypeName(), c.read);
        EXPECT_EQ(packet.markets()[0]->secuTypeList()[0]->getTypeName(), c.read);
    }
    // Bytes that are not UTF-8 give no name.
    auto body = oneTypeBody({{570, 690}});
    // This is the first byte of the market name. 0xFF never occurs in UTF-8, so the whole name is
    // given up, while the type's name is unaffected.
    body->data()[20 + 6] = 0xFF;
    ZkQuoteSimpleInitPacket packet(body);
    ASSERT_EQ(packet.getMarketsSize(), 1);
    EXPECT_EQ(packet.markets()[0]->getTypeName(), "");
    EXPECT_EQ(packet.markets()[0]->secuTypeList()[0]->getTypeName(), "A");
}

// Each cut must yield the records that arrived whole, plus an error. A type cut inside its entries
// is dropped altogether, but its market stays, because the market's own 34 bytes were complete.
TEST(ZkSimpleInitTest, ShortAnswersKeepWholeRecordsOnly) {
    const auto full = answerBody(typicalMarkets());
    const std::string all(full->view());
    // Offsets: markets start at 20; a type with four entries takes 52 bytes after a market's 34.
    const int32_t firstType = 20 + 34;
    // firstType is 54, so the second market starts at 54 + 208 = 262 and the whole body ends at
    // 262 + 34 + 208 = 504.
    const int32_t secondMarket = firstType + 4 * 52;
    struct Case {
        const char* name;
        int32_t keep;
        size_t markets;
        size_t typesOfLast;
        const char* reason;
    };
    const Case cases[] = {
        {"head cut", 15, 0, 0, "data head cut short"},
        {"count cut", 18, 0, 0, "market count cut short"},
        {"first market cut", 20 + 33, 0, 0, "market record cut short"},
        {"first type cut", firstType + 35, 1, 0, "security type record cut short"},
        {"sessions cut", firstType + 36 + 15, 1, 0, "session entries cut short"},
        {"second type cut", firstType + 52 + 20, 1, 1, "security type record cut short"},
        {"second market cut", secondMarket + 10, 1, 4, "market record cut short"},
        {"last type cut", static_cast<int32_t>(all.size()) - 1, 2, 3, "session entries cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZkQuoteSimpleInitPacket packet(bodyOf(all.substr(0, static_cast<size_t>(c.keep))));
        ASSERT_TRUE(packet.readError());
        EXPECT_EQ(packet.readError()->reason, c.reason);
        EXPECT_LE(packet.readError()->offset, c.keep);
        ASSERT_EQ(packet.markets().size(), c.markets);
        if (c.markets > 0) {
            EXPECT_EQ(packet.markets().back()->secuTypeList().size(), c.typesOfLast);
            // The count stays as sent even when fewer types were read, so code that walks the
            // types has to use the size of the list.
            EXPECT_EQ(packet.markets().back()->count(), 4);  // as announced
        }
    }
}

TEST(ZkSimpleInitTest, LyingCountsNeitherPadNorAllocate) {
    auto body = answerBody(typicalMarkets());
    body->data()[16] = 0xFF;  // 32767 markets announced, two sent
    body->data()[17] = 0x7F;
    ZkQuoteSimpleInitPacket packet(body);
    EXPECT_EQ(packet.answer()->getSize(), 32767);
    EXPECT_EQ(packet.getMarketsSize(), 2);
    ASSERT_TRUE(packet.readError());
    // Reading stops where the third market would begin, which is the end of the body.
    EXPECT_EQ(packet.readError()->offset, body->getDatalen());

    auto types = oneTypeBody({{570, 690}});
    // Writes 0x7FFFFFFF, the largest positive 32-bit count, with 7F as the top byte. Reserving
    // room for that many records would need gigabytes, so the reader has to go by the bytes
    // present.
    for (int i = 0; i < 4; ++i) types->data()[20 + 30 + i] = i == 3 ? 0x7F : 0xFF;
    ZkQuoteSimpleInitPacket many(types);
    ASSERT_EQ(many.getMarketsSize(), 1);
    EXPECT_EQ(many.markets()[0]->secuTypeList().size(), 1u);
    EXPECT_TRUE(many.readError());
}

// A null body stands for an answer that never came. It leaves no read error, so a caller has to
// look at answer() to tell it from an answer that announces no markets.
TEST(ZkSimpleInitTest, LostAnswerHasNoMarkets) {
    ZkQuoteSimpleInitPacket packet(nullptr);
    EXPECT_EQ(packet.getMarketsSize(), 0);
    EXPECT_FALSE(packet.readError());
    EXPECT_FALSE(packet.answer());
}

// The item is a count word, then the lengths of all asks, then the asks themselves. A null ask is
// ignored and takes no part in the count or the length.
TEST(ZkSimpleInitTest, ComponentItemCarriesWholeAsks) {
    auto empty = ZkReqComponentData::init();
    EXPECT_EQ(empty->getLength(), 2);
    EXPECT_EQ(hex(empty->toByteStream().view()), "0000");

    auto ah = ZkQuoteAHPacket::init();
    ah->SetReqData_withCount(20, 21);
    auto invest = ZkQuoteInvestData::init();
    invest->setCycle(12);
    auto component = ZkReqComponentData::init();
    component->addReqPacketToList(ah);
    component->addReqPacketToList(invest);
    component->addReqPacketToList(nullptr);
    EXPECT_EQ(component->getSize(), 2);
    EXPECT_EQ(component->getLength(), 2 + 2 + 24 + 2 + 28);

    auto ask = ZkAskData::init();
    ask->setDatahead(ZkQuoteDatahead::init());
    ask->addRequestData(component);
    ask->calculateSize();
    const std::string zeroHead(32, '0');
    // Each ask keeps its own 16-byte head inside the outer one: 16 + 8 = 24 bytes and 16 + 12 = 28
    // bytes, announced as 18 00 and 1C 00.
    EXPECT_EQ(hex(ask->toByteStream().view()),
              zeroHead +                                   // no count words follow
                  "020018001C00" +                         // two asks of 24 and 28 bytes
                  zeroHead + "0100000014001500" +          // the A/H ask
                  zeroHead + "050000000000000000000C00");  // the investment ask
}

}  // namespace
