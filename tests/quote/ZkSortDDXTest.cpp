/*
 * Checks the bytes of three quote requests and their answers: general sort, custom sort and DDX.
 * Answers are built by the production writer or field by field, then parsed whole, cut or patched;
 * a 16-byte head and a count open each of them. The readers treat incomplete input differently:
 * general sort gives no rows unless they fill the answer exactly, custom sort keeps the rows that
 * arrived whole, and DDX gives its one record or nothing.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "QuoteBodies.h"
#include "quote/ZkAnsCustomSort.h"
#include "quote/ZkAnsDDXData.h"
#include "quote/ZkAnsGeneralSort.h"
#include "quote/ZkAskCustomSort.h"
#include "quote/ZkAskDDXData.h"
#include "quote/ZkAskGeneralSort.h"
#include "quote/ZkQuoteCodec.h"
#include "support/Hex.h"

namespace {

using C = ZkQuoteCodec;
using zktest::hex;
using zktest::received;

std::shared_ptr<ZkCodeInfo> code(const char* text, int32_t type) {
    return ZkCodeInfo::initWithCode_AndType(text, type);
}

// ---- general sort ----

TEST(ZkGeneralSortAnswerTest, SortWordCarriesTheOrder) {
    struct Case {
        int16_t sortType;
        int8_t order;
        const char* bytes;
    };
    // The order travels as the sign of the sort type: order 0 sends 5 as -5, which is FB FF. A
    // sort type of 0 has no sign, so there the order is lost on the wire.
    const Case cases[] = {
        {5, 1,
         "01110500"
         "14001E00"},
        {5, 0,
         "0111FBFF"
         "14001E00"},
        {5, -1,
         "01110500"
         "14001E00"},  // any order but 0 keeps the criterion
        {0, 0,
         "01110000"
         "14001E00"},
    };
    for (const auto& c : cases) {
        ZkAskGeneralSort ask;
        EXPECT_EQ(ask.orderType(), 1);
        ask.setMarketType(0x1101);
        ask.setSortType(c.sortType);
        ask.setOrderType(c.order);
        ask.setBegin(20);
        ask.setCount(30);
        ZkByteData wire = ask.toByteStream();
        EXPECT_EQ(hex(wire.view()), c.bytes) << c.sortType << "/" << int{c.order};

        wire.seek();
        auto back = ZkAskGeneralSort::initWithStream(wire);
        ASSERT_TRUE(back);
        // The words are compared and not the orders, because -1 and 1 give the same bytes and
        // cannot be told apart after reading.
        EXPECT_EQ(back->sortWord(), ask.sortWord());
        EXPECT_EQ(back->count(), 30);
    }
}

ZkGeneralSortData sortRow(const char* name, const char* c, int32_t price) {
    ZkGeneralSortData row;
    row.setStockName(name);
    row.setCodeInfo(code(c, 0x1201));
    row.setPreClose(price - 100);
    row.setNewPrice(price);
    row.setValue(price / 10);
    return row;
}

TEST(ZkGeneralSortAnswerTest, RowBytes) {
    ZkByteData body =
        ZkAnsGeneralSort::toBytes(ZkQuoteDatahead(), {sortRow("平安银行", "000001", 12340)});
    // Skips the 32 hex digits of the head. A row is 24 + 8 + 3 * 4 = 44 bytes; its last three
    // numbers are 12240, 12340 and 1234, all different, so exchanged fields would show.
    EXPECT_EQ(hex(body.view()).substr(32),
              "0100"
              "0000"
              "E5B9B3E5AE89E993B6E8A18C" +
                  std::string(24, '0') +  // name, zero-filled to 24
                  "0112303030303031"
                  "D02F0000"
                  "34300000"
                  "D2040000");
    ZkAnsGeneralSort ans(received(body));
    ASSERT_TRUE(ans.getGeneralSortData());
    ASSERT_EQ(ans.getGeneralSortSize(), 1);
    EXPECT_EQ((*ans.getGeneralSortData())[0], sortRow("平安银行", "000001", 12340));

    // A name that does not fit is cut at a character boundary, so that it still reads as text.
    ZkGeneralSortData longName = sortRow("一二三四五六七八九", "000002", 1000);
    // Nine characters take 27 bytes. Eight fill the 24-byte field completely, so the reader must
    // accept a name without a closing zero.
    ZkAnsGeneralSort cut(received(ZkAnsGeneralSort::toBytes(ZkQuoteDatahead(), {longName})));
    ASSERT_EQ(cut.getGeneralSortSize(), 1);
    EXPECT_EQ((*cut.getGeneralSortData())[0].stockName(), "一二三四五六七八");
}

// The answer is 20 bytes plus 44 per row. One byte too few or too many gives an empty list with an
// error, since the rows can then no longer be matched to the count.
TEST(ZkGeneralSortAnswerTest, RowsOnlyWhenTheyFillTheAnswerExactly) {
    const ZkByteData two = ZkAnsGeneralSort::toBytes(
        ZkQuoteDatahead(), {sortRow("A", "000001", 1000), sortRow("B", "000002", 2000)});
    ZkByteData longer = ZkByteData::initWith_Length(two.data(), two.getDatalen());
    C::putU8(longer, 0);
    struct Case {
        const char* what;
        ZkByteData body;
        bool list;
        int32_t rows;
        bool error;
    };
    auto withCount = [&](uint16_t n) {
        ZkByteData b = ZkByteData::initWith_Length(two.data(), two.getDatalen());
        b.data()[16] = static_cast<uint8_t>(n);
        b.data()[17] = static_cast<uint8_t>(n >> 8);
        return b;
    };
    // Callers can tell three outcomes apart: a list with rows, an empty list and no list. 10000 is
    // the largest count that still gives a list; it comes out empty because 10000 * 44 bytes are
    // not there. A count of 0 is an empty list without an error.
    const Case cases[] = {
        {"88 bytes of rows", ZkByteData::initWith_Length(two.data(), two.getDatalen()), true, 2,
         false},
        {"87 bytes", ZkByteData::initWith_Length(two.data(), two.getDatalen() - 1), true, 0, true},
        {"89 bytes", ZkByteData::initWith_Length(longer.data(), longer.getDatalen()), true, 0,
         true},
        {"count 10000, too few bytes", withCount(10000), true, 0, true},
        {"count 10001", withCount(10001), false, 0, true},
        {"count 0xFFFF", withCount(0xFFFF), false, 0, true},
        {"count 0", ZkAnsGeneralSort::toBytes(ZkQuoteDatahead(), {}), true, 0, false},
        {"no count", ZkByteData::initWith_Length(two.data(), 19), false, 0, true},
        {"no head", ZkByteData::initWith_Length(two.data(), 10), false, 0, true},
    };
    for (const auto& c : cases) {
        ZkAnsGeneralSort ans(received(c.body));
        EXPECT_EQ(ans.getGeneralSortData().has_value(), c.list) << c.what;
        EXPECT_EQ(ans.getGeneralSortSize(), c.rows) << c.what;
        EXPECT_EQ(ans.readError().has_value(), c.error) << c.what;
    }
}

// ---- custom sort ----

TEST(ZkCustomSortAnswerTest, RequestLayout) {
    // The request has 14 fixed bytes, then the code count, 8 bytes per code, the field count and
    // one byte per field: 14 + 2 + 2 + 3 = 21 without codes.
    ZkAskCustomSort ask;
    ask.setMarketType(0x1200);
    ask.setSortType(9);  // kept, not sent
    ask.setBegin(0);
    ask.setCount(50);
    ask.setOrderType(0);
    ask.setColId(49);
    ask.addFields({1, 49});
    ask.addField(0x1F7);  // the low 8 bits
    EXPECT_EQ(ask.getLength(), 21);
    EXPECT_EQ(hex(ask.toByteStream().view()),
              "0012"
              "0000"
              "3200"
              "00"
              "000000"
              "31000000"
              "0000"
              "0300"
              "0131F7");

    // The codes go between the two counts, so two of them move the field count from offset 16 to
    // 16 + 2 * 8 = 32.
    ask.addCodeInfoDatas(code("000001", 0x1201));
    ask.addCodeInfoDatas(code("600000", 0x1101));
    ask.addCodeInfoDatas(nullptr);  // not a code
    ZkByteData wire = ask.toByteStream();
    EXPECT_EQ(ask.getLength(), 37);
    ASSERT_EQ(wire.getDatalen(), 37);
    EXPECT_EQ(hex(wire.view()).substr(2 * 14, 4), "0200");
    EXPECT_EQ(hex(wire.view()).substr(2 * 32, 4), "0300");

    wire.seek();
    auto back = ZkAskCustomSort::initWithStream(wire);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->colId(), 49);
    EXPECT_EQ(back->orderType(), 0);
    ASSERT_EQ(back->codeInfoSize(), 2);
    EXPECT_TRUE(back->getCodeInfos()[1]->isEqual(*code("600000", 0x1101)));
    EXPECT_EQ(back->getFields(), (std::vector<uint8_t>{1, 49, 0xF7}));

    // A count that the bytes cannot hold is not read.
    ZkByteData lying = ZkByteData::initWith_Length(wire.data(), wire.getDatalen());
    // Three codes would reach from byte 16 to 40 in a request of 37 bytes. The failed read gives
    // nothing and leaves the cursor at the start.
    lying.data()[14] = 3;
    EXPECT_FALSE(ZkAskCustomSort::initWithStream(lying));
    EXPECT_EQ(lying.getReadCount(), 0);
}

TEST(ZkCustomSortAnswerTest, NameThenPriceThenSortValue) {
    // After the head come the row count, an alignment word, the field count and the field ids. A
    // row then has its code, the values in the order of those ids, and the sort value last.
    ZkByteData body = ZkByteData::initWithSize(0);
    ZkQuoteDatahead().writeTo(body);
    C::putU16(body, 1);
    C::putU16(body, 0);
    C::putI16(body, 2);
    C::putU8(body, 1);
    C::putU8(body, 49);
    code("000001", 0x1201)->writeTo(body);
    // The name is preceded by its length in bytes, 4 * 3 = 12, unlike the fixed 24-byte name of
    // the general sort.
    C::putU8(body, 12);
    C::putText(body, "平安银行", 12);
    C::putI32(body, 12340);
    C::putI32(body, -250);

    ZkAnsCustomSort ans(received(body));
    EXPECT_FALSE(ans.readError());
    EXPECT_EQ(ans.nFieldSize(), 2);
    ASSERT_TRUE(ans.getSortData());
    ASSERT_EQ(ans.getSortSize(), 1);
    const auto& row = (*ans.getSortData())[0];
    EXPECT_EQ(row.shortValue(), -250);
    ASSERT_TRUE(row.fieldBean().codeInfo());
    EXPECT_EQ(row.fieldBean().codeInfo()->getCode(), "000001");
    EXPECT_EQ(row.fieldBean().valueForField(1), ZkQuoteFieldValue(std::string("平安银行")));
    // The dictionary is keyed by the field number as decimal text.
    EXPECT_EQ(row.fieldBean().fieldDict().at("49"), ZkQuoteFieldValue(int32_t{12340}));
}

ZkOrvoSortData customRow(const char* c, int32_t price, int32_t sortValue) {
    ZkOrvoSortData row;
    row.setShortValue(sortValue);
    ZkFieldBean bean;
    bean.setCodeInfo(code(c, 0x1101));
    // Two characters and a six-digit code make 6 + 6 = 12 bytes in each row, which keeps all rows
    // at the size that the cut offsets rely on.
    bean.setValueForField(1, std::string("名称") + c);
    bean.setValueForField(49, price);
    bean.setValueForField(51, 1.5e9f);
    bean.setValueForField(94, int16_t{321});
    bean.setValueForField(108, code("IF2406", 0x4501));
    row.setFieldBean(bean);
    return row;
}

TEST(ZkCustomSortAnswerTest, RowsRoundTripAndShortAnswersKeepWholeRows) {
    // 9 is consumed but not decoded, so it is never stored.
    const std::vector<uint8_t> fields = {1, 49, 9, 51, 94, 108};
    const std::vector<ZkOrvoSortData> rows = {
        customRow("600000", 1010, 7), customRow("600036", 3300, -2), customRow("601398", 512, 0)};
    const ZkByteData full = ZkAnsCustomSort::toBytes(ZkQuoteDatahead(), fields, rows);
    ZkAnsCustomSort whole(received(full));
    EXPECT_FALSE(whole.readError());
    ASSERT_TRUE(whole.getSortData());
    EXPECT_EQ(*whole.getSortData(), rows);
    EXPECT_EQ(whole.arrFields(), fields);
    // The last name is right only if the earlier values, the undecoded field 9 included, were
    // passed over with their proper widths.
    EXPECT_EQ(std::get<std::string>((*whole.getSortData())[2].fieldBean().valueForField(1)),
              "名称601398");

    // Each row: 8 + (1 + 12) + 4 + 1 + 4 + 2 + 8 + 4 = 44 bytes after 16 + 6 + 6.
    const int32_t rowsStart = 28;
    struct Case {
        const char* what;
        int32_t keep;
        int32_t held;
    };
    // The second cut leaves 8 bytes of code, the length byte and one byte of the name. At 26 bytes
    // only four of the six field ids are there, so no row can be read.
    const Case cases[] = {
        {"third row without its sort value", rowsStart + 3 * 44 - 1, 2},
        {"second row inside its name", rowsStart + 44 + 10, 1},
        {"first row inside its code", rowsStart + 5, 0},
        {"field ids cut", 26, 0},
    };
    for (const auto& c : cases) {
        ZkAnsCustomSort ans(received(full, c.keep));
        ASSERT_TRUE(ans.getSortData()) << c.what;
        EXPECT_EQ(ans.getSortSize(), c.held) << c.what;
        ASSERT_TRUE(ans.readError()) << c.what;
        EXPECT_LE(ans.readError()->offset, c.keep) << c.what;
        for (int32_t i = 0; i < ans.getSortSize(); ++i) {
            EXPECT_EQ((*ans.getSortData())[i], rows[i]) << c.what;
        }
    }

    ZkByteData tooMany = ZkByteData::initWith_Length(full.data(), full.getDatalen());
    tooMany.data()[16] = 0x11;  // 10001
    tooMany.data()[17] = 0x27;
    ZkAnsCustomSort refused(received(tooMany));
    EXPECT_FALSE(refused.getSortData());
    EXPECT_TRUE(refused.readError());

    ZkByteData negative = ZkByteData::initWith_Length(full.data(), full.getDatalen());
    // Byte 21 is the high half of the field count, so 6 becomes 0xFF06, which is -250 as a signed
    // word.
    negative.data()[21] = 0xFF;  // field count -250
    ZkAnsCustomSort noFields(received(negative));
    EXPECT_EQ(noFields.getSortSize(), 0);
    EXPECT_TRUE(noFields.readError());
}

// ---- DDX ----

TEST(ZkDDXAnswerTest, RequestIsTheCodeRecordOnly) {
    // Without a code the request is empty rather than a record of zeros.
    ZkAskDDXData ask;
    EXPECT_EQ(ask.toByteStream().getDatalen(), 0);
    ask.setCodeInfo(code("000001", 0x1201));
    ask.setSize(3);  // kept, not sent
    EXPECT_EQ(hex(ask.toByteStream().view()), "0112303030303031");
    EXPECT_EQ(ask.getLength(), 8);
}

// The body is 16 + 4 + 8 + 3 * 4 = 40 bytes, with the floats low byte first: 1.5 is 0x3FC00000.
// The values are exact in binary, so they can be compared for equality.
TEST(ZkDDXAnswerTest, ThreeValuesInOrder) {
    ZkDDXData ddx;
    ddx.setCodeInfo(code("000001", 0x1201));
    ddx.setDdx1(1.5f);
    ddx.setDdx3(-0.25f);
    ddx.setDdx10(12.0f);
    ZkByteData body = ZkAnsDDXData::toBytes(ZkQuoteDatahead(), ddx);
    EXPECT_EQ(hex(body.view()).substr(32),
              "0100"
              "0000"
              "0112303030303031"
              "0000C03F"
              "000080BE"
              "00004041");
    ZkAnsDDXData ans(received(body));
    EXPECT_FALSE(ans.readError());
    EXPECT_EQ(ans.size(), 1);
    ASSERT_TRUE(ans.ddxData());
    EXPECT_EQ(ans.ddxData()->ddx1(), 1.5f);
    EXPECT_EQ(ans.ddxData()->ddx3(), -0.25f);
    EXPECT_EQ(ans.ddxData()->ddx10(), 12.0f);
    EXPECT_TRUE(ans.ddxData()->codeInfo()->isEqual(*ddx.codeInfo()));

    // The cuts end inside the head, before the count, before the code and one byte short of the
    // last value. A partial record is not handed out.
    for (int32_t keep : {15, 16, 20, 39}) {
        ZkAnsDDXData cut(received(body, keep));
        EXPECT_FALSE(cut.ddxData()) << keep;
        EXPECT_TRUE(cut.readError()) << keep;
    }
}

}  // namespace
