/*
 * Checks the A/H pair query in both directions: the bytes of a page request, and the reading of
 * answers into pairs. Most answers are made by encoding pairs with ZkAnsSimpleAH::toBytes and
 * giving the body to a ZkQuoteAHPacket, which reads it on construction. The packet's getters then
 * speak for the pair chosen with setIndex. Damaged answers come from the same encoder, cut short
 * or with single bytes overwritten, so the offsets used here depend on the layout that PairLayout
 * fixes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "QuoteBodies.h"
#include "quote/ZkAnsSimpleAH.h"
#include "quote/ZkQuoteAHPacket.h"
#include "quote/ZkQuoteCodec.h"
#include "support/Hex.h"

namespace {

using zktest::hex;
using Pairs = ZkAnsSimpleAH::PairList;

// Makes the four prices differ, so that mixed-up fields show: 5120 and 4210 give new prices of
// 5130 for A and 4200 for H. The premium is the same negative number in each pair.
std::shared_ptr<ZkSimpleAHData> pair(const char* codeA, const char* nameA, int32_t a,
                                     const char* codeH, const char* nameH, int32_t h) {
    auto p = std::make_shared<ZkSimpleAHData>();
    p->setCodeInfoA(ZkCodeInfo::initWithCode_AndType(codeA, 0x1101));
    p->setCodeNameA(nameA);
    p->setPreClosePriceA(a);
    p->setNewPriceA(a + 10);
    p->setCodeInfoH(ZkCodeInfo::initWithCode_AndType(codeH, 0x2100));
    p->setCodeNameH(nameH);
    p->setPreClosePriceH(h);
    p->setNewPriceH(h - 10);
    p->setPremium(-1234);
    return p;
}

// The second pair has a different name on each side, which tells the two name getters apart.
Pairs threePairs() {
    return {pair("601398", "工商银行", 5120, "01398", "工商银行", 4210),
            pair("601857", "中国石油", 7010, "00857", "中国石油股份", 3550),
            pair("600036", "招商银行", 33000, "03968", "招商银行", 29800)};
}

// A received body (cursor at the start), cut to keep bytes when keep is not negative.
std::shared_ptr<ZkByteData> answerBody(const Pairs& pairs, int32_t keep = -1) {
    return zktest::received(ZkAnsSimpleAH::toBytes(pairs, ZkQuoteDatahead()), keep);
}

TEST(ZkAHTest, PageRequestBytes) {
    auto packet = ZkQuoteAHPacket::init();
    EXPECT_EQ(packet->getSubSystemNo(), 104);
    EXPECT_EQ(packet->getFunctionId(), 5005);
    packet->setBegin(20);
    packet->setCount(21);
    packet->setCharset(1);  // kept by the item, not sent
    EXPECT_EQ(packet->reqSimpleAH()->charSet(), 1);
    EXPECT_EQ(packet->getCharset(), pf::kEncodingUtf8);
    auto body = packet->pack();
    ASSERT_TRUE(body);
    // Sixteen zero bytes of head, then 0100 and 0000, then begin 20 as 1400 and count 21 as 1500,
    // low byte first: 24 bytes in all.
    EXPECT_EQ(hex(body->view()), std::string(32, '0') + "0100000014001500");

    auto item = ZkQuoteAHPacket::readRequest(*body);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->begin(), 20);
    EXPECT_EQ(item->count(), 21);
    ZkReadError error;
    // One byte less than the whole request, so the count at its end is incomplete.
    auto cut = ZkByteData::initWith_Length(body->data(), 23);
    EXPECT_FALSE(ZkQuoteAHPacket::readRequest(cut, &error));
    EXPECT_EQ(error.reason, "A/H request item cut short");

    auto both = ZkQuoteAHPacket::init();
    both->SetReqData_withCount(-3, 7);
    // Skips 40 hex digits, the 20 bytes before the item; -3 is FDFF as a signed 16-bit number, and
    // 7 is 0700.
    EXPECT_EQ(hex(both->pack()->view()).substr(40), "FDFF0700");
}

TEST(ZkAHTest, PairLayout) {
    auto p = pair("601398", "工商银行", 5120, "01398", "H", 4210);
    ZkByteData out = ZkByteData::initWithSize(0);
    p->writeTo(out);
    ASSERT_EQ(out.getDatalen(), ZkSimpleAHData::getSize());
    const std::string h = hex(out.view());
    // Takes offset and width in bytes; each byte is two hex digits.
    auto at = [&](int offset, int width) { return h.substr(2 * offset, 2 * width); };
    // A code record is the type, 0x1101 as 0111, followed by six bytes of code.
    EXPECT_EQ(at(0, 8), "0111363031333938");
    EXPECT_EQ(at(8, 13), "E5B7A5E59586E993B6E8A18C00");  // name, zero-filled
    // 5120 is 0x1400, stored low byte first in four bytes; the new price 5130 follows as 0x140A.
    EXPECT_EQ(at(32, 4), "00140000");
    EXPECT_EQ(at(36, 4), "0A140000");
    // The H side repeats the A side's layout 40 bytes further on. Its code has five digits, so the
    // sixth byte is zero.
    EXPECT_EQ(at(40, 8), "0021303133393800");
    EXPECT_EQ(at(48, 2), "4800");
    EXPECT_EQ(at(72, 4), "72100000");
    EXPECT_EQ(at(76, 4), "68100000");
    // -1234 is 0xFFFFFB2E in two's complement. These four bytes end the record at 84.
    EXPECT_EQ(at(80, 4), "2EFBFFFF");
}

TEST(ZkAHTest, AnswerRoundTripAndSelection) {
    const Pairs sent = threePairs();
    ZkQuoteAHPacket packet(answerBody(sent));
    EXPECT_EQ(packet.getSubSystemNo(), 104);
    EXPECT_EQ(packet.getFunctionId(), 5005);
    EXPECT_FALSE(packet.readError());
    ASSERT_EQ(packet.getDataCount(), 3);
    // Compares the pairs by value, since the packet holds objects of its own.
    for (size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(*packet.arrSimpleAHData()[i], *sent[i]);

    // Nothing is selected at first.
    EXPECT_FALSE(packet.getCodeInfoA());
    // Without a selection the code getters give null, so callers have to check before using them;
    // names are empty and numbers zero.
    EXPECT_FALSE(packet.getCodeInfoH());
    EXPECT_EQ(packet.getCodeNameA(), "");
    EXPECT_EQ(packet.getCodeNameH(), "");
    EXPECT_EQ(packet.getNewPriceA(), 0);
    EXPECT_EQ(packet.getPreClosePriceH(), 0);
    EXPECT_EQ(packet.getPremium(), 0);

    packet.setIndex(1);
    ASSERT_TRUE(packet.getCodeInfoA());
    EXPECT_EQ(packet.getCodeInfoA()->getCode(), "601857");
    EXPECT_EQ(packet.getCodeInfoA()->getCodeType(), 0x1101);
    EXPECT_EQ(packet.getCodeNameA(), "中国石油");
    EXPECT_EQ(packet.getPreClosePriceA(), 7010);
    EXPECT_EQ(packet.getNewPriceA(), 7020);
    EXPECT_EQ(packet.getCodeInfoH()->getCode(), "00857");
    EXPECT_EQ(packet.getCodeNameH(), "中国石油股份");
    EXPECT_EQ(packet.getPreClosePriceH(), 3550);
    EXPECT_EQ(packet.getNewPriceH(), 3540);
    EXPECT_EQ(packet.getPremium(), -1234);

    // An index outside the pairs keeps the selection.
    for (int32_t outside : {3, 100, -1}) {
        // With three pairs, 3 is the first index past the end.
        SCOPED_TRACE(outside);
        packet.setIndex(outside);
        EXPECT_EQ(packet.getCodeInfoA()->getCode(), "601857");
    }
    packet.setIndex(2);
    EXPECT_EQ(packet.getCodeInfoH()->getCode(), "03968");
}

TEST(ZkAHTest, ShortOrOddAnswers) {
    struct Case {
        const char* name;
        std::shared_ptr<ZkByteData> body;
        int32_t pairs;
        const char* reason;  // none: read whole
    };
    // Overwrites the announced count, the 16-bit word right after the 16-byte head, and leaves the
    // three pairs as they are. For -2 the bytes become FE FF.
    auto counted = [](int16_t count) {
        auto body = answerBody(threePairs());
        body->data()[16] = static_cast<uint8_t>(count);
        body->data()[17] = static_cast<uint8_t>(static_cast<uint16_t>(count) >> 8);
        return body;
    };
    // The 16-byte head and four more bytes, the first two of which are the count.
    const int32_t pairsAt = 20;
    // Pairs that arrived whole are kept even when an error is reported. The cut case holds 20 +
    // 168 + 83 = 271 bytes, one short of three pairs, and so yields two.
    const Case cases[] = {
        {"no pairs", answerBody({}), 0, nullptr},
        {"count 0 before pairs", counted(0), 0, nullptr},
        {"negative count", counted(-2), 0, nullptr},
        {"fewer announced than sent", counted(2), 2, nullptr},
        {"more announced than sent", counted(32767), 3, "pair record cut short"},
        {"last pair cut", answerBody(threePairs(), pairsAt + 84 * 2 + 83), 2,
         "pair record cut short"},
        {"only the head", answerBody({}, 16), 0, "pair count cut short"},
        {"head cut", answerBody({}, 10), 0, "data head cut short"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZkQuoteAHPacket packet(c.body);
        EXPECT_EQ(packet.getDataCount(), c.pairs);
        zktest::expectReadError(packet.readError(), c.reason, *c.body);
    }
    // No body at all counts as an empty answer, not as a read error.
    ZkQuoteAHPacket lost(nullptr);
    EXPECT_EQ(lost.getDataCount(), 0);
    EXPECT_FALSE(lost.readError());
}

TEST(ZkAHTest, NamesAndMissingCodes) {
    auto p = std::make_shared<ZkSimpleAHData>();  // no code records: written as zeros
    p->setCodeNameA("一二三四五六七八九");        // 27 bytes: cut to eight characters
    p->setCodeNameH("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    ZkQuoteAHPacket packet(answerBody({p}));
    ASSERT_EQ(packet.getDataCount(), 1);
    packet.setIndex(0);
    EXPECT_EQ(packet.getCodeNameA(), "一二三四五六七八");
    // The name field has 24 bytes, and 24 letters fill it with no closing zero, so the reader has
    // to stop at the field's end. Eight characters of three bytes fill it as well.
    EXPECT_EQ(packet.getCodeNameH(), "ABCDEFGHIJKLMNOPQRSTUVWX");
    // A record of zeros reads back as a code object with an empty code and type 0, not as null.
    ASSERT_TRUE(packet.getCodeInfoA());
    EXPECT_EQ(packet.getCodeInfoA()->getCode(), "");
    EXPECT_EQ(packet.getCodeInfoA()->getCodeType(), 0);

    auto body = answerBody({p});
    // The first pair starts at 20 and its A name 8 bytes into it.
    body->data()[20 + 8] = 0xC3;  // a lead byte without its follower: no name
    body->data()[20 + 9] = 0x28;
    ZkQuoteAHPacket bad(body);
    bad.setIndex(0);
    EXPECT_EQ(bad.getCodeNameA(), "");
    // The H name is intact, so a bad name spoils neither the rest of the pair nor the packet.
    EXPECT_EQ(bad.getCodeNameH(), "ABCDEFGHIJKLMNOPQRSTUVWX");
}

}  // namespace
