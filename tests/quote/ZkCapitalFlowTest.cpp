/*
 * Builds capital-flow records in memory, encodes them and reads them back, checking the byte
 * layout, the round trip, cut-off bodies and the frequency character. flowRecord fills a record
 * with known values, and bodyOf puts a list of them behind a data head and a count, so the reading
 * tests start from bytes made by the encoder. A mistake shared by encoder and reader would cancel
 * out there, which is why RecordLayout compares with fixed hex at fixed offsets.
 */
#include "quote/ZkCapitalFlowData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/Hex.h"

namespace {

using zktest::hex;

// The five detail getters hand out the objects the record itself holds, so values set through them
// are encoded later. Each detail's values depend on its index (detail 4 has 5.0, -12.0, 104 and
// -1604), so details read in the wrong order would show.
std::shared_ptr<ZkCapitalFlowStruct> flowRecord(const char* code) {
    auto r = std::make_shared<ZkCapitalFlowStruct>();
    r->setStockCode(ZkCodeInfo::initWithCode_AndType(code, 0x1101));
    r->setStartDate(20141231);
    r->setStartTime(930);
    r->setEndDate(20141231);
    r->setEndTime(1500);
    r->setFreqCode(0x0044);
    r->setComparativeAmount(2.5f);
    r->setAmountInCount(11);
    r->setAmountOutCount(12);
    const std::shared_ptr<ZkCapitalFlowDetailData> details[] = {
        r->getMFInfo(), r->getSmallMFInfo(), r->getMiddleMFInfo(), r->getLargeMFInfo(),
        r->getSuperMFInfo()};
    for (int i = 0; i < 5; ++i) {
        details[i]->setAmountEven(1.0f + i);
        details[i]->setNetAmountSum(-8.0f - i);
        details[i]->setNetVolume(100 + i);
        details[i]->setVolumeOutSum(-1600 - i);
    }
    return r;
}

std::shared_ptr<ZkByteData> bodyOf(const std::vector<std::shared_ptr<ZkCapitalFlowStruct>>& rs) {
    ZkQuoteDatahead head;
    return std::make_shared<ZkByteData>(ZkCapitalFlowData::toBytes(head, rs, 3));
}

TEST(ZkCapitalFlowTest, RecordLayout) {
    ZkByteData wire = ZkByteData::initWithSize(0);
    flowRecord("600000")->writeTo(wire);
    // 38 bytes of the record's own fields, then five details of 64 bytes: 38 + 320 = 358.
    ASSERT_EQ(wire.getDatalen(), 358);
    EXPECT_EQ(ZkCapitalFlowStruct::getSize(), 358);
    EXPECT_EQ(ZkCapitalFlowDetailData::getSize(), 64);
    EXPECT_EQ(hex(wire.view().substr(24, 6)),
              "44000000"
              "2040");  // freq, then the float 2.5
    // The last detail record begins at 294; its first float is 5.0 and its last volume -1604.
    EXPECT_EQ(hex(wire.view().substr(294, 4)), "0000A040");
    EXPECT_EQ(hex(wire.view().substr(354, 4)), "BCF9FFFF");
}

TEST(ZkCapitalFlowTest, ReadsEveryRecordAndDetail) {
    auto flow =
        ZkCapitalFlowData::initWithStream(bodyOf({flowRecord("600000"), flowRecord("000001")}));
    EXPECT_EQ(flow->getError(), 0);
    EXPECT_EQ(flow->getSize(), 2);
    EXPECT_EQ(flow->getAlignment(), 3);
    EXPECT_FALSE(flow->readError());
    ASSERT_EQ(flow->getDatalist().size(), 2u);
    const auto& r = flow->getDatalist()[1];
    EXPECT_EQ(r->getStockCode()->getCode(), "000001");
    EXPECT_EQ(r->getStartTime(), 930);
    EXPECT_EQ(r->getEndTime(), 1500);
    EXPECT_EQ(r->getFreq(), "D");
    EXPECT_FLOAT_EQ(r->getComparativeAmount(), 2.5f);
    EXPECT_EQ(r->getAmountOutCount(), 12);
    const std::shared_ptr<ZkCapitalFlowDetailData> details[] = {
        r->getMFInfo(), r->getSmallMFInfo(), r->getMiddleMFInfo(), r->getLargeMFInfo(),
        r->getSuperMFInfo()};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(details[i]->getAmountEven(), 1.0f + i);
        EXPECT_FLOAT_EQ(details[i]->getNetAmountSum(), -8.0f - i);
        EXPECT_EQ(details[i]->getNetVolume(), 100 + i);
        EXPECT_EQ(details[i]->getVolumeOutSum(), -1600 - i);
        // flowRecord leaves this unset, so a nonzero value means another field's bytes were read
        // in its place.
        EXPECT_EQ(details[i]->getVolumeIn(), 0);
    }
}

TEST(ZkCapitalFlowTest, ShortBodiesKeepTheWholeRecords) {
    const auto full = bodyOf({flowRecord("600000"), flowRecord("000001")});
    const std::string bytes(full->view());
    struct Case {
        const char* name;
        size_t keep;  // bytes of the body kept
        size_t records;
        bool error;
    };
    // The 16-byte head and 4-byte count field make up the first 20 bytes. A record that is cut
    // short is dropped whole: 20 + 358 + 349 = 727 bytes keep one record and set the error. A body
    // that ends inside the head gives no read error, unlike one that ends inside the counts.
    const Case cases[] = {
        {"whole", bytes.size(), 2, false},
        {"second record 349 bytes long", 20 + 358 + 349, 1, true},
        {"one record of 300 bytes", 20 + 300, 0, true},
        {"counts only", 20, 0, true},
        {"counts cut short", 18, 0, true},
        {"head cut short", 10, 0, false},
    };
    for (const auto& c : cases) {
        auto flow = ZkCapitalFlowData::initWithStream(
            std::make_shared<ZkByteData>(ZkByteData::initWith_Length(bytes.substr(0, c.keep))));
        EXPECT_EQ(flow->getDatalist().size(), c.records) << c.name;
        EXPECT_EQ(flow->readError().has_value(), c.error) << c.name;
    }
    // A negative count reads no records.
    std::string negative = bytes;
    // Bytes 16 and 17 are the signed count, so FF FF reads as -1.
    negative[16] = '\xFF';
    negative[17] = '\xFF';
    auto flow = ZkCapitalFlowData::initWithStream(
        std::make_shared<ZkByteData>(ZkByteData::initWith_Length(negative)));
    EXPECT_EQ(flow->getSize(), -1);
    EXPECT_TRUE(flow->getDatalist().empty());
}

TEST(ZkCapitalFlowTest, FrequencyCharacters) {
    struct Case {
        uint16_t code;
        std::string text;
    };
    // The code is one UTF-16 unit turned into UTF-8. Zero becomes a text of one NUL character,
    // hence the explicit length. 0xD800 is half of a surrogate pair with no UTF-8 form, so U+FFFD
    // takes its place.
    const Case cases[] = {
        {0x0044, "D"},  {0x006D, "m"}, {0x0000, std::string(1, '\0')},
        {0x65E5, "日"}, {0x00E9, "é"}, {0xD800, "\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        ZkCapitalFlowStruct r;
        r.setFreqCode(c.code);
        EXPECT_EQ(r.getFreq(), c.text) << c.code;
    }
}

}  // namespace
