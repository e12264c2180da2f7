/*
 * Checks the investment chart request and its answer at byte level. The request tests pack a
 * packet and compare the hex, then parse the same bytes as a server would. The answer tests build
 * points with distinct values, turn them into a body and give that to a packet's constructor,
 * which reads it at once. Damaged bodies come from cutting the bytes or overwriting the count, and
 * the checks cover how many points survive and which reason is reported.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "QuoteBodies.h"
#include "quote/ZkAnsInvestData.h"
#include "quote/ZkQuoteInvestData.h"
#include "support/Hex.h"

namespace {

using zktest::hex;
using Points = ZkAnsInvestData::PointList;

// Each price and amount is the seed plus its own offset, so two swapped fields show up as a
// mismatch. The shape and colour values differ too, and -2 and 0x7FFFFFFF exercise the sign and
// the top of the colour range.
std::shared_ptr<ZkInvestDayData> point(int32_t date, int32_t seed) {
    auto p = std::make_shared<ZkInvestDayData>();
    p->setDate(date);
    p->setOpenPrice(seed + 1);
    p->setMaxPrice(seed + 2);
    p->setMinPrice(seed + 3);
    p->setClosePrice(seed + 4);
    p->setMoney(seed + 5);
    p->setTotal(seed + 6);
    p->setNationalDebtRatio(seed + 7);
    p->setButtomShape(0xA1);
    p->setButtomColor(0x11223344);
    p->setOnLineShape(0xA2);
    p->setOnLineColor(-2);
    p->setLineItemShape(0xA3);
    p->setLineItemColor(0x00FF00FF);
    p->setTopShape(0xA4);
    p->setTopColor(0x7FFFFFFF);
    return p;
}

// A received body (cursor at the start), cut to keep bytes when keep is not negative.
std::shared_ptr<ZkByteData> answerBody(const Points& points, int32_t keep = -1) {
    return zktest::received(ZkAnsInvestData::toBytes(points, ZkQuoteDatahead()), keep);
}

// The expected body is 16 zero head bytes, the 4-byte count word, the optional 8-byte code record,
// then four 16-bit fields. The code record is the type 0x1100 low byte first (0011) followed by
// the text 1A0001, and cycle 12 ends the body as 0C00.
TEST(ZkInvestTest, ChartRequestBytes) {
    struct Case {
        const char* name;
        bool withCode;
        std::string hexBody;
    };
    const std::string head(32, '0');
    const Case cases[] = {
        // The count word stays the 5 that the declared item length gives.
        {"Shanghai index, twelve months", true,
         head + "05000000" + "0011314130303031" + "0000000000000C00"},
        {"no code record", false, head + "050000000000000000000C00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto packet = ZkQuoteInvestData::init();
        EXPECT_EQ(packet->getSubSystemNo(), 109);
        EXPECT_EQ(packet->getFunctionId(), 5010);
        EXPECT_EQ(packet->getReqType(), 0);
        // Leaving the code unset drops the record instead of zero-filling it: the body shrinks
        // from 16 + 4 + 8 + 8 = 36 bytes to 28.
        if (c.withCode) packet->setCodeInfo(ZkCodeInfo::initWithCode_AndType("1A0001", 0x1100));
        packet->setCycle(12);
        auto body = packet->pack();
        ASSERT_TRUE(body);
        EXPECT_EQ(hex(body->view()), c.hexBody);
        // The declared length is 36 in both cases, even when the packed body has 28 bytes.
        EXPECT_EQ(packet->askData()->getLength(), 36);
    }
}

// Both packed bodies carry the same count word 5, so a reader cannot learn from it whether a code
// record is there. The period of -1 shows that the field is read back as signed.
TEST(ZkInvestTest, ServerReadsTheItemFromItsBytes) {
    auto packet = ZkQuoteInvestData::init();
    packet->setCodeInfo(ZkCodeInfo::initWithCode_AndType("1A0001", 0x1100));
    packet->setPeriod(-1);
    packet->setBegin(2);
    packet->setCount(300);
    packet->setCycle(12);
    auto body = packet->pack();
    auto item = ZkQuoteInvestData::readRequest(*body);
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->codeInfo());
    EXPECT_EQ(item->codeInfo()->getCode(), "1A0001");
    EXPECT_EQ(item->codeInfo()->getCodeType(), 0x1100);
    EXPECT_EQ(item->period(), -1);
    EXPECT_EQ(item->begin(), 2);
    EXPECT_EQ(item->count(), 300);
    EXPECT_EQ(item->cycle(), 12);

    auto bare = ZkQuoteInvestData::init();
    bare->setCycle(6);
    auto bareItem = ZkQuoteInvestData::readRequest(*bare->pack());
    ASSERT_TRUE(bareItem);
    EXPECT_FALSE(bareItem->codeInfo());
    EXPECT_EQ(bareItem->cycle(), 6);

    ZkReadError error;
    // 27 bytes is one less than the shortest request, 16 + 4 + 8 = 28, so no item can be read with
    // or without a code record.
    auto cut = ZkByteData::initWith_Length(body->data(), 27);
    EXPECT_FALSE(ZkQuoteInvestData::readRequest(cut, &error));
    EXPECT_EQ(error.reason, "investment request item cut short");
}

// A point takes eight 4-byte numbers and then four pairs of a 1-byte shape and a 4-byte colour: 32
// + 4 * 5 = 52 bytes. No padding follows a shape, so the colours start at 33, 38, 43 and 48, and
// copying an ordinary struct would not give this layout.
TEST(ZkInvestTest, PointLayoutIsUnaligned) {
    auto p = point(20240105, 1000);
    ASSERT_EQ(p->getLength(), 52);
    ZkByteData bytes = p->toByteStream();
    ASSERT_EQ(bytes.getDatalen(), 52);
    const std::string h = hex(bytes.view());
    // Offsets and widths count bytes, while the string holds two hex digits for each byte, hence
    // the doubling.
    auto at = [&](int offset, int width) { return h.substr(2 * offset, 2 * width); };
    struct Field {
        int offset, width;
        const char* bytes;
    };
    // With seed 1000 the opening price is 1001 = 0x3E9, stored as E9030000 at 4, and the debt
    // ratio is 1007 = 0x3EF at 28.
    const Field fields[] = {
        {0, 4, "E9D63401"},  {4, 4, "E9030000"}, {28, 4, "EF030000"}, {32, 1, "A1"},
        {33, 4, "44332211"}, {37, 1, "A2"},      {38, 4, "FEFFFFFF"}, {42, 1, "A3"},
        {43, 4, "FF00FF00"}, {47, 1, "A4"},      {48, 4, "FFFFFF7F"},
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.offset);
        EXPECT_EQ(at(f.offset, f.width), f.bytes);
    }
    ZkInvestDayData back;
    ZkByteData in = ZkByteData::initWithByteObj(bytes);
    ASSERT_TRUE(back.resolveDataStream(in));
    EXPECT_EQ(back, *p);
    EXPECT_EQ(in.getUReadCount(), 0);

    ZkInvestDayData untouched;
    // One byte short must leave both sides alone: the object keeps its default values and the
    // cursor stays at 0, so a caller never sees a half-filled point.
    ZkByteData shortPoint = ZkByteData::initWith_Length(bytes.data(), 51);
    EXPECT_FALSE(untouched.resolveDataStream(shortPoint));
    EXPECT_EQ(untouched, ZkInvestDayData());
    EXPECT_EQ(shortPoint.getReadCount(), 0);
}

TEST(ZkInvestTest, AnswerRoundTrip) {
    const Points sent = {point(20240102, 3000), point(20240103, 3100), point(20240104, 2900)};
    ZkQuoteInvestData packet(answerBody(sent));
    // Built from an answer it is still a whole request packet.
    EXPECT_EQ(packet.getSubSystemNo(), 109);
    EXPECT_EQ(packet.getFunctionId(), 5010);
    ASSERT_TRUE(packet.askData());
    EXPECT_FALSE(packet.readError());
    const auto& got = packet.getResultInvestDayData();
    ASSERT_EQ(got.size(), 3u);
    for (size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(*got[i], *sent[i]);
    EXPECT_EQ(packet.ansData()->getSize(), 3);
    EXPECT_EQ(packet.ansData()->announcedSize(), 3);
}

// A short answer keeps the points that were read whole and reports why reading stopped. An
// announced count below the real one is no error; the bytes left over are ignored.
TEST(ZkInvestTest, ShortOrOddAnswers) {
    auto counted = [](uint16_t count) {
        auto body = answerBody({point(1, 1), point(2, 2)});
        // The count sits right after the 16-byte head, low byte first, and the first point starts
        // at offset 20.
        body->data()[16] = static_cast<uint8_t>(count);
        body->data()[17] = static_cast<uint8_t>(count >> 8);
        return body;
    };
    struct Case {
        const char* name;
        std::shared_ptr<ZkByteData> body;
        size_t points;
        const char* reason;  // none: read whole
    };
    // The body with two points is 20 + 2 * 52 = 124 bytes; keeping 20 + 52 + 51 = 123 loses the
    // last byte of the second point, so one point remains.
    const Case cases[] = {
        {"no points", answerBody({}), 0, nullptr},
        {"count 0 before points", counted(0), 0, nullptr},
        {"fewer announced than sent", counted(1), 1, nullptr},
        // The count is unsigned: 0xFFFF asks for 65,535 points, and two are there.
        {"more announced than sent", counted(0xFFFF), 2, "point record cut short"},
        {"last point cut", answerBody({point(1, 1), point(2, 2)}, 20 + 52 + 51), 1,
         "point record cut short"},
        {"only the head", answerBody({}, 16), 0, "point count cut short"},
        {"head cut", answerBody({}, 3), 0, "data head cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZkQuoteInvestData packet(c.body);
        EXPECT_EQ(packet.getResultInvestDayData().size(), c.points);
        zktest::expectReadError(packet.readError(), c.reason, *c.body);
    }
    // A null body leaves the packet without answer data, yet the result list can still be asked
    // for and is empty.
    ZkQuoteInvestData lost(nullptr);
    EXPECT_TRUE(lost.getResultInvestDayData().empty());
    EXPECT_FALSE(lost.ansData());
}

}  // namespace
