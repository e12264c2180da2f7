/*
 * Checks how quote requests are encoded and read back: first the 16-byte head, then whole asks
 * made of head, count words, items and field ids. An ask is built by setting its head, adding
 * items, calling calculateSize to fill the counts and then encoding it. The head's type decides
 * what the counts mean, so many cases differ in little more than that number. Reading runs on a
 * stream whose cursor stands at the head, which is why encoded bytes are rewound with seek first.
 */
#include "quote/ZkAskData.h"

#include <gtest/gtest.h>

#include <string>

#include "quote/ZkAnswerData.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkQuoteDatahead.h"
#include "support/Hex.h"

namespace {

using namespace std::string_literals;
using zktest::hex;

// An item of any length, to count sizes with.
class BlobItem : public ZkIQuoteRequest {
public:
    explicit BlobItem(int32_t length, bool component = false)
        : length_(length), component_(component) {}
    ZkByteData toByteStream() const override {
        ZkByteData out = ZkByteData::initWithSize(length_);
        // A fill byte that is easy to spot in the hex output, where it shows as AB.
        std::string bytes(static_cast<size_t>(length_), '\xAB');
        out.write_count(bytes.data(), length_);
        return out;
    }
    int32_t getLength() const override { return length_; }
    // True makes the ask leave out its count words when this is the first item.
    bool isComponentRequest() const override { return component_; }

private:
    int32_t length_;
    bool component_;
};

// Returns an ask without items or counts; the caller adds the items and then calls calculateSize.
std::shared_ptr<ZkAskData> askOfType(uint16_t type) {
    auto ask = ZkAskData::init();
    auto head = ZkQuoteDatahead::init();
    head->setType(type);
    ask->setDatahead(head);
    return ask;
}

TEST(ZkQuoteDataheadTest, EncodesAndReadsBack) {
    ZkQuoteDatahead head;
    head.setType(0x0201);
    // The type goes out low byte first. A head without a private key still takes all 16 bytes,
    // with zeros in the key's place.
    EXPECT_EQ(hex(head.toByteStream().view()), "01020000000000000000000000000000");

    head.setIndex(7);
    head.setOperator(9);
    head.setKey(-2);
    head.setPrivateKey(ZkCodeInfo::initWithCode_AndType("000001", 0x1101));
    ZkByteData wire = head.toByteStream();
    // Type in two bytes, index and operator in one each, key -2 in four as FEFFFFFF, then the
    // eight-byte code record: 16 in all.
    EXPECT_EQ(hex(wire.view()), "01020709FEFFFFFF0111303030303031");

    wire.seek();
    auto back = ZkQuoteDatahead::initWithStream(wire);
    EXPECT_EQ(back->getHeadError(), 0);
    EXPECT_EQ(back->getType(), 0x0201);
    EXPECT_EQ(back->getIndex(), 7);
    EXPECT_EQ(back->getOperator(), 9);
    EXPECT_EQ(back->getKey(), -2);
    ASSERT_TRUE(back->getPrivateKey());
    EXPECT_TRUE(back->getPrivateKey()->isEqual(ZkCodeInfo("000001", 0x1101)));
}

TEST(ZkQuoteDataheadTest, ShortBodySetsErrorAndReadsNothing) {
    // Split into two literals because a hex escape takes in every hex digit after it, so the 0
    // would otherwise become part of \x02. Together they make 2 + 13 = 15 bytes, one less than a
    // head.
    ZkByteData in = ZkByteData::initWith_Length(
        "\x01\x02"
        "0123456789abc"s);
    ASSERT_EQ(in.getDatalen(), 15);
    auto head = ZkQuoteDatahead::initWithStream(in);
    EXPECT_NE(head->getHeadError(), 0);
    EXPECT_EQ(head->getType(), 0);
    // The cursor stays where it was, although the two type bytes were there to read.
    EXPECT_EQ(in.getReadCount(), 0);

    // An answer made from a short body reports an error but still has a head to ask, with type 0.
    // A null body also gives an answer object with an error set.
    auto answer = ZkAnswerData::initWithStream(std::make_shared<ZkByteData>(in));
    EXPECT_NE(answer->getError(), 0);
    EXPECT_EQ(answer->getDataHead()->getType(), 0);
    EXPECT_NE(ZkAnswerData::initWithStream(nullptr)->getError(), 0);
}

TEST(ZkQuoteDataheadTest, OffsetSkipsBeforeTheHead) {
    // Two bytes to skip and a head of exactly 16. The type bytes 03 07 read as 0x0703.
    ZkByteData in = ZkByteData::initWith_Length("xx\x03\x07"s + std::string(14, '\0'));
    auto head = ZkQuoteDatahead::initWithStream_inOffset(in, 2);
    EXPECT_EQ(head->getHeadError(), 0);
    EXPECT_EQ(head->getType(), 0x0703);
    EXPECT_EQ(in.getReadCount(), 18);
    // Long enough for a head by itself, but after the two skipped bytes 15 are left.
    ZkByteData shortIn = ZkByteData::initWith_Length(std::string(17, '\0'));
    EXPECT_NE(ZkQuoteDatahead::initWithStream_inOffset(shortIn, 2)->getHeadError(), 0);
}

TEST(ZkAskDataTest, CodeRequestCountsCodes) {
    auto ask = askOfType(0x0201);
    for (const char* code : {"000001", "600000", "399001"}) {
        ask->addRequestData(ZkCodeInfo::initWithCode_AndType(code, 0x1101));
    }
    ask->calculateSize();
    ZkByteData wire = ask->toByteStream();
    // Head, two count words of two bytes each, and three code records of eight: 44 bytes.
    ASSERT_EQ(wire.getDatalen(), 16 + 2 + 2 + 24);
    EXPECT_EQ(ask->getLength(), 44);
    EXPECT_EQ(hex(wire.view().substr(16, 4)), "03000000");
    EXPECT_EQ(hex(wire.view().substr(20, 8)), "0111303030303031");
}

// For this type the two count words are used separately, the first for codes and the second for
// field ids.
TEST(ZkAskDataTest, FieldRequestCountsCodesAndIdsApart) {
    auto ask = askOfType(0x040F);
    ask->addRequestData(ZkCodeInfo::initWithCode_AndType("000001", 0x1201));
    ask->addRequestData(ZkCodeInfo::initWithCode_AndType("600000", 0x1101));
    for (int32_t id : {1, 2, 49, 72, 0x1FF}) ask->addRequestField(id);
    ask->calculateSize();
    ZkByteData wire = ask->toByteStream();
    // Two codes of eight bytes follow the first 20, then one byte for each of the five ids, which
    // start at 36.
    ASSERT_EQ(wire.getDatalen(), 20 + 16 + 5);
    EXPECT_EQ(hex(wire.view().substr(16, 4)), "02000500");
    EXPECT_EQ(hex(wire.view().substr(36)), "01023148FF");  // ids as their low 8 bits
}

TEST(ZkAskDataTest, ItemCountFollowsEncodedLength) {
    struct Case {
        uint16_t type;
        int32_t itemLength;
        uint16_t size;
    };
    // Apart from 0x0C0A, the count is the item length in units of eight bytes, rounded up: 20 / 8
    // gives 3, 12 / 8 gives 2 and 26 / 8 gives 4.
    const Case cases[] = {
        {0x0402, 20, 3},   // K-line request
        {0x0603, 12, 2},   // tick request
        {0, 8, 1},         // general sort, DDX
        {0, 26, 4},        // custom sort with one code: 18 + 8
        {0x0C0A, 13, 13},  // counted in bytes
        {0, 0, 0},
    };
    for (const auto& c : cases) {
        auto ask = askOfType(c.type);
        if (c.itemLength > 0) ask->addRequestData(std::make_shared<BlobItem>(c.itemLength));
        ask->calculateSize();
        EXPECT_EQ(ask->getSize(), c.size) << c.type << " " << c.itemLength;
        // The item is sent at its own length; rounding the count up adds no padding.
        EXPECT_EQ(ask->toByteStream().getDatalen(), 20 + c.itemLength);
    }
}

TEST(ZkAskDataTest, ManualStopsCounting) {
    auto ask = askOfType(0x0201);
    ask->addRequestData(ZkCodeInfo::initWithCode_AndType("000001", 0x1101));
    ask->calculateSize();
    // Added after the count was taken, so the size stays at 1 until calculateSize is called again.
    // Encoding without that call would announce one code too few.
    ask->addRequestData(ZkCodeInfo::initWithCode_AndType("000002", 0x1101));
    EXPECT_TRUE(ask->isManual());
    EXPECT_EQ(ask->getSize(), 1);
    ask->calculateSize();
    EXPECT_EQ(ask->getSize(), 2);
}

TEST(ZkAskDataTest, ComponentFirstItemDropsCountWords) {
    auto ask = askOfType(0x0C0A);
    ask->addRequestData(std::make_shared<BlobItem>(6, true));
    ask->calculateSize();
    ZkByteData wire = ask->toByteStream();
    // The item follows the head directly, without the four bytes of count words.
    ASSERT_EQ(wire.getDatalen(), 16 + 6);
    EXPECT_EQ(hex(wire.view().substr(16)), "ABABABABABAB");
}

TEST(ZkAskDataTest, ServerSideReadOfAsks) {
    auto field = askOfType(0x040F);
    // Differs from the first code in the list, so a reader that confuses the head's key with an
    // item is noticed.
    field->getDataHead()->setPrivateKey(ZkCodeInfo::initWithCode_AndType("600000", 0x1101));
    field->addRequestData(ZkCodeInfo::initWithCode_AndType("000001", 0x1201));
    field->addRequestData(ZkCodeInfo::initWithCode_AndType("600000", 0x1101));
    for (int32_t id : {1, 49, 72}) field->addRequestField(id);
    field->calculateSize();
    ZkByteData wire = field->toByteStream();
    wire.seek();
    std::optional<ZkReadError> error;
    auto read = ZkAskData::initWithStream(wire, error);
    ASSERT_TRUE(read);
    EXPECT_FALSE(error);
    EXPECT_EQ(read->getDataHead()->getPrivateKey()->getCode(), "600000");
    EXPECT_EQ(read->getRequestData().size(), 2u);
    EXPECT_EQ(read->getRequestFields(), (std::vector<int32_t>{1, 49, 72}));
    // Encodes again without a call to calculateSize, so reading must have restored the counts
    // along with the items.
    EXPECT_EQ(read->toByteStream(), wire);

    // Another type leaves the cursor at its item.
    auto sort = askOfType(0);
    sort->addRequestData(std::make_shared<BlobItem>(8));
    sort->calculateSize();
    ZkByteData sortWire = sort->toByteStream();
    sortWire.seek();
    auto sortRead = ZkAskData::initWithStream(sortWire, error);
    ASSERT_TRUE(sortRead);
    EXPECT_EQ(sortRead->getSize(), 1);
    // Head and count words are consumed; the item itself is left for the caller to read from here.
    EXPECT_EQ(sortWire.getReadCount(), 20);

    struct Case {
        const char* name;
        int32_t keep;
    };
    // The whole ask has 39 bytes: codes from 20 to 35, ids from 36 to 38. Keeping 30 splits the
    // second code, and keeping 37 leaves one id of three.
    const Case cases[] = {
        {"inside the head", 10}, {"inside the codes", 30}, {"inside the ids", 37}};
    for (const auto& c : cases) {
        ZkByteData cut = ZkByteData::initWith_Length(wire.view().substr(0, c.keep));
        // A fresh one for each case, so an error from an earlier cut cannot satisfy the check.
        std::optional<ZkReadError> cutError;
        EXPECT_FALSE(ZkAskData::initWithStream(cut, cutError)) << c.name;
        EXPECT_TRUE(cutError) << c.name;
    }
}

}  // namespace
