/*
 * Checks the primitive readers and writers that the quote formats build on. Values are appended to
 * a growing buffer, the cursor is set back to the start, and the same sequence is read again. The
 * bytes carry no tags, so the reads must follow the order and widths of the writes.
 */
#include "quote/ZkQuoteCodec.h"

#include <gtest/gtest.h>

#include <string>

#include "support/Hex.h"

namespace {

using namespace std::string_literals;
using zktest::hex;

// The 1-byte value comes first so that the later ones start at offsets 1, 3, 7 and 11, none of
// them aligned. 12340 is 0x3034 and is stored as 34300000.
TEST(ZkQuoteCodecTest, LittleEndianWithoutAlignment) {
    ZkByteData out = ZkByteData::initWithSize(0);
    ZkQuoteCodec::putU8(out, 0xAB);
    ZkQuoteCodec::putI16(out, -2);
    ZkQuoteCodec::putI32(out, 12340);
    ZkQuoteCodec::putF32(out, 1.5f);
    ZkQuoteCodec::putI64(out, -3);
    EXPECT_EQ(hex(out.view()),
              "ABFEFF34300000"
              "0000C03F"
              "FDFFFFFFFFFFFFFF");
    out.seek();
    EXPECT_EQ(ZkQuoteCodec::getU8(out), 0xAB);
    EXPECT_EQ(ZkQuoteCodec::getI16(out), -2);
    EXPECT_EQ(ZkQuoteCodec::getI32(out), 12340);
    EXPECT_EQ(ZkQuoteCodec::getF32(out), 1.5f);
    EXPECT_EQ(ZkQuoteCodec::getI64(out), -3);
    // Past the end a field reads as the bytes that were there, the rest zero.
    EXPECT_EQ(ZkQuoteCodec::getI32(out), 0);
    ZkByteData partial = ZkByteData::initWith_Length("\x01\x02"s);
    EXPECT_EQ(ZkQuoteCodec::getU32(partial), 0x0201u);
}

// Text shorter than its width is filled with zeros; longer text is cut by bytes and gets no
// terminator.
TEST(ZkQuoteCodecTest, FixedWidthTexts) {
    struct Case {
        std::string text;
        int32_t width;
        std::string wire;
        std::string readBack;
    };
    const Case cases[] = {
        {"AB", 4, "41420000", "AB"}, {"ABCDEF", 4, "41424344", "ABCD"},
        {"", 2, "0000", ""},         {"平", 3, "E5B9B3", "平"},
        {"平", 2, "E5B9", ""},  // cut inside a character: not text
    };
    for (const auto& c : cases) {
        ZkByteData out = ZkByteData::initWithSize(0);
        ZkQuoteCodec::putText(out, c.text, c.width);
        EXPECT_EQ(hex(out.view()), c.wire) << c.text;
        out.seek();
        EXPECT_EQ(ZkQuoteCodec::getText(out, c.width), c.readBack) << c.text;
        // The cursor moves by the full width even when the text is rejected, so the field after it
        // is still read from the right place.
        EXPECT_EQ(out.getReadCount(), c.width);
    }
}

}  // namespace
