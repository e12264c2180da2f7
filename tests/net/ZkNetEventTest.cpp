/*
 * Checks the frame format of ZkNetEvent by packing events and reading them back. A frame is a
 * four-byte head, one check byte and a three-byte length, followed by tag=value fields that each
 * end in a zero byte. Besides the head and the fields, the tests cover the event numbers and the
 * quote subscription carried as pair "1" of the reserved pairs.
 */
#include "net/ZkNetEvent.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "net/ZkTablePacket.h"
#include "support/Hex.h"

namespace {

using namespace std::string_literals;

using zktest::hex;

// Packs the event with its head and decodes the result as a receiver would, so the tests compare
// what arrives and not what the sender holds.
std::shared_ptr<ZkNetEvent> roundTrip(ZkNetEvent& e) {
    return ZkNetEvent::initWithDataStream_WithHead(e.pack(), true);
}

TEST(ZkNetEventTest, HeaderAndKeepAliveFrame) {
    uint8_t head[4];
    // 300 is 00 01 2C with the high byte first, and the check byte 2D is the XOR of those three.
    ZkNetEvent::writeHead(head, 300);
    EXPECT_EQ(hex(std::string_view(reinterpret_cast<char*>(head), 4)), "2D00012C");
    EXPECT_EQ(hex(ZkCMPPacket().pack().view()), "05000005353D333300");

    struct Case {
        std::string bytes;
        int32_t length;
    };
    // The s suffix keeps the zero bytes; a plain literal would end at the first one. A bad check
    // byte and fewer than four bytes both give 0, and 30 00 00 gives 0x300000, or 3145728, with no
    // body needed.
    const Case cases[] = {
        {"\x2D\x00\x01\x2C"s, 300},
        {"\x2C\x00\x01\x2C"s, 0},  // wrong check byte
        {"\x00\x00\x00"s, 0},
        {"\x30\x30\x00\x00"s, 3145728},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZkNetEvent::checkHeadAvailable(ZkByteData::initWith_Length(c.bytes)), c.length);
    }
}

TEST(ZkNetEventTest, EventIdsAreUniqueAcrossThreads) {
    int32_t first = ZkNetEvent::initWithData_FuncId_DataBuf(104, 1, nullptr)->getEventID();
    EXPECT_GE(first, ZkNetEvent::kFirstEventId);
    std::vector<std::vector<int32_t>> seen(4);
    std::vector<std::thread> threads;
    // Each thread fills its own vector, so the event counter is the one thing they share. The
    // outer vector has its full size beforehand, which keeps the captured references valid.
    for (auto& s : seen) {
        threads.emplace_back([&s] {
            for (int i = 0; i < 1000; ++i) s.push_back(ZkNetEvent::nextEventId());
        });
    }
    for (auto& t : threads) t.join();
    std::set<int32_t> all;
    for (auto& s : seen) all.insert(s.begin(), s.end());
    // A number handed out twice would collapse in the set and leave fewer than 4 times 1000. A
    // bare init, below, takes no number and stays at 0.
    EXPECT_EQ(all.size(), 4000u);
    EXPECT_GT(*all.begin(), first);
    EXPECT_EQ(ZkNetEvent::init()->getEventID(), 0);
}

TEST(ZkNetEventTest, RequestFromAPacket) {
    ZkTablePacket packet(104, 200);
    packet.addStringColumn("code");
    packet.appendRow();
    packet.setStringValue_ColumnName("600000", "code");
    // The event gets a raw pointer to a packet on the stack, so it must not take ownership of it.
    auto e = ZkNetEvent::initWithPacketObject(&packet);
    e->setToken("T0"s);
    auto back = roundTrip(*e);
    ASSERT_FALSE(back->readError());
    EXPECT_EQ(back->getSubSystemNo(), 104);
    EXPECT_EQ(back->getFunctionId(), 200);
    EXPECT_EQ(back->getEventID(), e->getEventID());
    EXPECT_EQ(back->getSenderId(), 0);  // never set: no tag 12
    EXPECT_FALSE(back->message().getStringTag("12"));
    EXPECT_EQ(*back->getMessageBody(), *packet.pack());
    // Tag 70 goes out empty, and tag 69 carries the pairs.
    ASSERT_TRUE(back->message().getRawDataTag("70"));
    EXPECT_EQ(back->message().getRawDataTag("70")->getDatalen(), 0);
    EXPECT_EQ(back->getToken(), "T0");
}

TEST(ZkNetEventTest, SubscriptionPair) {
    struct Case {
        const char* name;
        std::function<void(ZkNetEvent&)> setUp;
        // No value means that pair "1" is absent; an empty string means that it is present with
        // nothing in it, as an empty stock list leaves it.
        std::optional<std::string> pair;
    };
    const Case cases[] = {
        {"none", [](ZkNetEvent&) {}, std::nullopt},
        {"realtime",
         [](ZkNetEvent& e) {
             e.subscribeQuote_StockCodes(0, {"A", "B"});
         },
         "101-A,B#"},
        {"realtime then unsubscribe",
         [](ZkNetEvent& e) {
             e.subscribeQuote_StockCodes(0, {"A", "B"});
             // Without an argument this acts on type 0 and replaces the earlier "101-A,B#" with
             // the bare "101".
             e.unsubscribeQuote();
         },
         "101"},
        {"capital flow",
         [](ZkNetEvent& e) {
             e.subscribeQuote_StockCodes(1, {"A", "B"});
         },
         "105-A,B"},
        {"capital flow off", [](ZkNetEvent& e) { e.unsubscribeQuote(1); }, "105"},
        {"empty list", [](ZkNetEvent& e) { e.subscribeQuote_StockCodes(0, {}); }, ""},
        {"other type", [](ZkNetEvent& e) { e.subscribeQuote_StockCodes(7, {"A"}); }, std::nullopt},
    };
    for (const auto& c : cases) {
        auto e = ZkNetEvent::init();
        c.setUp(*e);
        auto back = roundTrip(*e);
        const auto& pairs = back->message().mobileReservedDict();
        auto it = pairs.find("1");
        if (c.pair) {
            ASSERT_NE(it, pairs.end()) << c.name;
            EXPECT_EQ(it->second, *c.pair) << c.name;
        } else {
            EXPECT_EQ(it, pairs.end()) << c.name;
        }
        // Tag 69 always travels, empty when there are no pairs.
        EXPECT_TRUE(back->getMobileReservedBody()) << c.name;
    }
    // For subsystem 104 with function 32 the subscription is left out of the frame, although the
    // call before packing is the same.
    auto auth = ZkNetEvent::initWithData_FuncId_DataBuf(104, 32, nullptr);
    auth->subscribeQuote_StockCodes(0, {"A"});
    EXPECT_FALSE(roundTrip(*auth)->message().mobileReservedDict().contains("1"));
}

TEST(ZkNetEventTest, BadFramesReadAsErrors) {
    // The literals are split after the head because a hex escape takes every hex digit that
    // follows: "\x05" joined to "5=3" would read as one escape. The third frame has a right check
    // byte and length, but its last field lacks the closing zero.
    const std::string cases[] = {
        "\x2C\x00\x00\x05"
        "5=33\0"s,  // wrong check byte
        "\x05\x00\x00\x05"
        "5=3"s,  // shorter than announced
        "\x06\x00\x00\x06"
        "1=9\0"
        "8="s,
    };
    for (const auto& c : cases) {
        auto e = ZkNetEvent::initWithDataStream_WithHead(ZkByteData::initWith_Length(c), true);
        EXPECT_TRUE(e->readError()) << hex(c);
    }
}

}  // namespace
