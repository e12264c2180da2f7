/*
 * Checks the packet classes that wrap a request and its answer. The base class supplies the ids,
 * the head and the raw body; the derived classes add their own request content and answer reader.
 * Requests are filled through setters and packed, and answers are read either in the constructor
 * or by unpack. One test also passes packets to the network event, which takes its ids and message
 * body from them.
 */
#include "quote/ZkQuotePacket.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "net/ZkNetEvent.h"
#include "quote/ZkAnsDDXData.h"
#include "quote/ZkAnsDayData.h"
#include "quote/ZkAnswerRealtime.h"
#include "quote/ZkQuoteCustomSort.h"
#include "quote/ZkQuoteDDXData.h"
#include "quote/ZkQuoteFieldPacket.h"
#include "quote/ZkQuoteGeneralSort.h"
#include "quote/ZkQuoteKLine.h"
#include "quote/ZkQuoteLead.h"
#include "quote/ZkQuoteLimitTick.h"
#include "quote/ZkQuoteRealTime.h"
#include "quote/ZkQuoteTrend.h"
#include "support/Hex.h"

namespace {

using zktest::hex;

// The default type 0x1101 is an ordinary stock; the lead test passes index types instead.
std::shared_ptr<ZkCodeInfo> code(const char* c, int32_t type = 0x1101) {
    return ZkCodeInfo::initWithCode_AndType(c, type);
}

// A received body holding these bytes, its cursor at the start.
std::shared_ptr<ZkByteData> received(const ZkByteData& bytes) {
    return std::make_shared<ZkByteData>(ZkByteData::initWith_Length(bytes.view()));
}

// The head type and the two count words of a packed ask.
struct AskShape {
    std::string headType;
    std::string counts;
};
// The first two bytes are the head type, and bytes 16 to 19 are the two 16-bit count words behind
// the 16-byte head.
AskShape shapeOf(const ZkByteData& body) {
    return {hex(body.view().substr(0, 2)), hex(body.view().substr(16, 4))};
}

// A packet made from ids owns a request and has no answer until unpack is called. One made from a
// body is the reverse: its ids are 0 and pack gives nothing.
TEST(ZkQuotePacketTest, BasePacketHeadAndAnswer) {
    ZkQuotePacket packet(109, 7);
    EXPECT_EQ(packet.getSubSystemNo(), 109);
    EXPECT_EQ(packet.getFunctionId(), 7);
    ASSERT_TRUE(packet.getAskObject());
    EXPECT_EQ(packet.getReqType(), 0);
    packet.setReqType(0x0201);
    packet.setReqInfo(code("600000"));
    EXPECT_EQ(packet.getReqType(), 0x0201);
    EXPECT_TRUE(packet.getReqInfo()->isEqual(ZkCodeInfo("600000", 0x1101)));
    auto body = packet.pack();
    ASSERT_TRUE(body);
    // The head is the type 0x0201 as 0102, six zero bytes and the code record, 16 bytes in all;
    // the two count words follow as zeros.
    EXPECT_EQ(hex(body->view()),
              "01020000000000000111363030303030"
              "00000000");

    EXPECT_FALSE(packet.getAnsObject());
    EXPECT_EQ(packet.getAnsType(), 0);
    EXPECT_FALSE(packet.getAnsInfo());
    // Request and answer start with the same head, so the packed request can serve as an answer
    // and give back the same type and code.
    auto stream = std::make_shared<ZkByteData>(ZkByteData::initWith_Length(body->view()));
    EXPECT_TRUE(packet.unpack(stream));
    EXPECT_EQ(packet.getAnsType(), 0x0201);
    EXPECT_EQ(packet.getAnsInfo()->getCode(), "600000");
    EXPECT_EQ(packet.getAnsData(), stream);

    ZkQuotePacket received(stream);
    EXPECT_EQ(received.getSubSystemNo(), 0);
    EXPECT_FALSE(received.getAskObject());
    EXPECT_FALSE(received.pack());
    EXPECT_EQ(received.getRawContent(), stream);
}

// The packets are packed through base class pointers, so each must supply its own body there. In
// the first five cases the head type equals the function id, for example 513 = 0x0201; the four
// with ids from 5000 up do not follow this.
TEST(ZkQuotePacketTest, RequestClassesPackTheirAsks) {
    ZkQuoteRealTime realtime;
    realtime.addReqCodeInfo(code("000001"));
    realtime.addReqCodeInfo(code("600000"));
    ZkQuoteTrend trend;
    trend.addReqCodeInfo(code("000001"));
    ZkQuoteLead lead;
    lead.addReqCodeInfo(code("000001", 0x1100));
    lead.addReqCodeInfo(code("399001", 0x1200));
    ZkQuoteKLine kline;
    kline.setReqCodeInfo(code("600000"));
    kline.setReqPeriod(ZkReqDayData::kPeriodDay);
    kline.setReqDay(120);
    kline.setreqBeginPosition(0);
    ZkQuoteLimitTick tick;
    tick.setReqCodeInfo(code("600000"));
    tick.setReqQuantity(50);
    ZkQuoteGeneralSort general;
    general.setMarketType(0x1100);
    general.setSortType(1);
    general.setCount(20);
    ZkQuoteDDXData ddx;
    ddx.setCodeInfo(code("600000"));
    ZkQuoteCustomSort custom;
    custom.addCodeInfo(code("600000"));
    custom.addFields({1, 49});
    // Three codes and four fields are chosen so that the two count words differ: 03000400 would
    // show a swap of the two.
    ZkQuoteFieldPacket field;
    for (const char* c : {"000001", "600000", "000002"}) field.addReqData(code(c));
    for (int32_t id : {1, 2, 49, 72}) field.addReqField(id);

    struct Case {
        const char* name;
        ZkQuotePacket* packet;
        int32_t functionId;
        int32_t length;
        AskShape shape;
    };
    // The lengths start from 20 bytes of head and count words. Real-time adds two 8-byte code
    // records for 36, and the field request adds 3 * 8 bytes of codes and 4 one-byte ids for 48.
    const Case cases[] = {
        {"real-time", &realtime, 513, 36, {"0102", "02000000"}},
        {"trend", &trend, 769, 28, {"0103", "01000000"}},
        {"lead", &lead, 1794, 36, {"0207", "02000000"}},
        {"K-line", &kline, 1026, 40, {"0204", "03000000"}},
        {"tick", &tick, 1539, 32, {"0306", "02000000"}},
        {"general sort", &general, 5003, 28, {"0000", "01000000"}},
        {"DDX", &ddx, 5008, 28, {"0000", "01000000"}},
        {"custom sort", &custom, 5009, 20 + 18 + 8 + 2, {"0000", "04000000"}},
        {"field", &field, 5000, 20 + 24 + 4, {"0F04", "03000400"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.packet->getSubSystemNo(), 109) << c.name;
        EXPECT_EQ(c.packet->getFunctionId(), c.functionId) << c.name;
        auto body = c.packet->pack();
        ASSERT_TRUE(body) << c.name;
        ASSERT_EQ(body->getDatalen(), c.length) << c.name;
        AskShape shape = shapeOf(*body);
        EXPECT_EQ(shape.headType, c.shape.headType) << c.name;
        EXPECT_EQ(shape.counts, c.shape.counts) << c.name;
        // Packing again gives the same body.
        EXPECT_EQ(*c.packet->pack(), *body) << c.name;
    }
    auto fieldBody = field.pack();
    // The ids start at 20 + 3 * 8 = 44, and 49 and 72 appear as 31 and 48 in hex.
    EXPECT_EQ(hex(fieldBody->view().substr(44)), "01023148");
    auto realtimeBody = realtime.pack();
    EXPECT_EQ(hex(realtimeBody->view().substr(20, 8)), "0111303030303031");
}

// An empty code list is treated differently by class: the lead request gives no body at all, while
// the real-time request packs a 20-byte body with both counts zero. The event takes over the
// absent body as it is, so code that sends one has to allow for null.
TEST(ZkQuotePacketTest, EmptyCodeListsAndTheNetworkEvent) {
    ZkQuoteLead lead;
    EXPECT_FALSE(lead.pack());
    auto event = ZkNetEvent::initWithPacketObject(&lead);
    EXPECT_FALSE(event->getMessageBody());

    ZkQuoteRealTime realtime;
    auto body = realtime.pack();
    ASSERT_TRUE(body);
    EXPECT_EQ(body->getDatalen(), 20);
    EXPECT_EQ(hex(body->view().substr(16)), "00000000");

    ZkQuoteRealTime one;
    one.addReqCodeInfo(code("600000"));
    auto sent = ZkNetEvent::initWithPacketObject(&one);
    EXPECT_EQ(sent->getSubSystemNo(), 109);
    EXPECT_EQ(sent->getFunctionId(), 513);
    ASSERT_TRUE(sent->getMessageBody());
    EXPECT_EQ(sent->getMessageBody()->getDatalen(), 28);
}

// Constructing a packet from a body reads the answer straight away. Real-time, K-line and DDX
// packets keep their ids when built like this, while K-line and DDX have no request object.
TEST(ZkQuotePacketTest, ReceivedPacketsReadTheirAnswers) {
    auto realtimeRecord =
        std::make_shared<ZkRealtimeData>(code("600000"), std::make_shared<ZkStockOtherData>(),
                                         ZkBaseRealtimeData::createWithType(0x1101));
    ZkQuoteDatahead head;
    head.setType(0x0201);
    auto realtimeBody = std::make_shared<ZkByteData>(
        ZkAnswerRealtime::toBytes(head, {realtimeRecord, realtimeRecord}));
    ZkQuoteRealTime realtime(realtimeBody);
    EXPECT_EQ(realtime.getSubSystemNo(), 109);
    EXPECT_EQ(realtime.getFunctionId(), 513);
    EXPECT_EQ(realtime.getAnsType(), 0x0201);
    EXPECT_EQ(realtime.getAnsRealTimeData().size(), 2u);

    head.setType(0x0402);
    ZkStockCompdayDataex bar;
    bar.setDate(20141231);
    bar.setClosePrice(10250);
    ZkQuoteKLine kline(received(ZkAnsDayData::toBytes(head, {bar, bar, bar})));
    EXPECT_EQ(kline.getFunctionId(), 1026);
    EXPECT_FALSE(kline.reqDayData());
    EXPECT_EQ(kline.getAnsSize(), 3);
    ASSERT_EQ(kline.getAnsDayData().size(), 3u);
    EXPECT_EQ(kline.getAnsDayData()[2].getClosePrice(), 10250u);
    // An empty body replaces the earlier answer, so the size falls from 3 to 0. K-line still
    // returns true for it, whereas DDX below returns false; the return value alone does not say
    // that data arrived.
    EXPECT_TRUE(kline.unpack(std::make_shared<ZkByteData>()));
    EXPECT_EQ(kline.getAnsSize(), 0);

    head.setType(0);
    ZkDDXData ddxValues;
    ddxValues.setCodeInfo(code("600000"));
    ddxValues.setDdx1(0.25f);
    ZkQuoteDDXData ddx(received(ZkAnsDDXData::toBytes(head, ddxValues)));
    EXPECT_EQ(ddx.getFunctionId(), 5008);
    EXPECT_FALSE(ddx.askData());
    ASSERT_TRUE(ddx.getResultDDXData());
    EXPECT_FLOAT_EQ(ddx.getResultDDXData()->ddx1(), 0.25f);
    EXPECT_FALSE(ddx.unpack(std::make_shared<ZkByteData>()));
    EXPECT_FALSE(ZkQuoteDDXData().getResultDDXData());

    // The tick packet made from a body is a plain received packet.
    ZkQuoteLimitTick tick(std::make_shared<ZkByteData>(
        ZkByteData::initWith_Length(std::string(16, '\0') + std::string(4, '\0'))));
    EXPECT_EQ(tick.getSubSystemNo(), 0);
    EXPECT_EQ(tick.getFunctionId(), 0);
    EXPECT_FALSE(tick.getAskObject());
    EXPECT_EQ(tick.getSize(), 0);

    // Short or missing bodies still make packets with empty answers.
    auto shortBody = std::make_shared<ZkByteData>(ZkByteData::initWith_Length("\x01", 1));
    EXPECT_TRUE(ZkQuoteRealTime(shortBody).getAnsRealTimeData().empty());
    EXPECT_EQ(ZkQuoteTrend(shortBody).getSize(), 0);
    EXPECT_TRUE(ZkQuoteLead(shortBody).getAnsLeadData().empty());
    EXPECT_EQ(ZkQuoteLimitTick(shortBody).getSize(), 0);
    EXPECT_EQ(ZkQuoteGeneralSort(shortBody).getAnsGeneralData()->getGeneralSortSize(), 0);
    EXPECT_EQ(ZkQuoteCustomSort(shortBody).getAnsCustomSortData()->getSortSize(), 0);
    EXPECT_TRUE(ZkQuoteFieldPacket(shortBody).getAnsFieldData()->getFieldBeans().empty());
    EXPECT_TRUE(ZkQuoteRealTime(nullptr).getAnsRealTimeData().empty());
    // A packet that reads another class's answer reports none of its own.
    ZkQuoteTrend notTrend(realtimeBody);
    // The qualified call runs the base class's unpack, so the stored answer is not a trend answer,
    // and the trend getters must report nothing instead of treating it as one.
    notTrend.ZkQuotePacket::unpack(realtimeBody);
    EXPECT_EQ(notTrend.getSize(), 0);
    EXPECT_FALSE(notTrend.getAnswer());
}

}  // namespace
