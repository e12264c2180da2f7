/*
 * Checks how ZkStyle turns texts into colours and makes the system font. uiColorFromString takes a
 * known name or a # with six or eight hex digits; missing or empty text gives the clear colour,
 * and text it cannot place gives red. Tables of inputs and expected colours cover both ways in.
 */
#include "config/ZkStyle.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Channels are given as 0 to 255 and divided by 255.0, since integer division would turn every
// value below 255 into 0. Alpha defaults to opaque.
pf::Color rgba255(int r, int g, int b, int a = 255) {
    return pf::Color::rgba(r / 255.0, g / 255.0, b / 255.0, a / 255.0);
}

// The answer to malformed text. It equals the colour named "red", so a caller cannot tell the two
// apart.
const pf::Color kRed = pf::Color::rgba(1, 0, 0, 1);

TEST(ZkStyleTest, ColourText) {
    struct Case {
        const char* text;
        pf::Color expected;
    };
    // The length, # included, picks the form: seven characters mean an opaque colour, nine one
    // with alpha. "#12zz56" has seven, and its digits read as 0x000012, so only blue is set.
    // "#1234567z" has nine and reads as 0x01234567, which puts 0x67 into alpha.
    const Case cases[] = {
        {"#373737", rgba255(0x37, 0x37, 0x37)},
        {"#a0b1c2", rgba255(0xA0, 0xB1, 0xC2)},
        {"#A0B1C2", rgba255(0xA0, 0xB1, 0xC2)},
        {"#12345680", rgba255(0x12, 0x34, 0x56, 0x80)},
        {"#fFeE0000", rgba255(0xFF, 0xEE, 0, 0)},
        // Reading stops at the first non-digit; the digits before it are the whole number, so
        // they end up in the low (blue, alpha) bytes.
        {"#12zz56", rgba255(0, 0, 0, 0x12)},
        {"#1234567z", rgba255(0x01, 0x23, 0x45, 0x67)},
        {"#zz345678", rgba255(0, 0, 0, 0)},
        // Seven characters, not seven bytes: the wide character ends the number.
        {"#12\xE4\xB8\xAD"
         "456",
         rgba255(0, 0, 0, 0x12)},
        // Malformed text shows as red.
        {"373737", kRed},
        {"0x373737", kRed},
        {" #373737", kRed},
        {"37#3737", kRed},
        {"#", kRed},
        {"#373", kRed},
        {"#37373", kRed},
        {"#3737370", kRed},
        {"#3737370000", kRed},
        {"Red", kRed},
        {"", pf::Color::clear()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZkStyle::uiColorFromString(std::string(c.text)), c.expected) << c.text;
    }
    // A missing text counts as no colour rather than as malformed, just like the empty one.
    EXPECT_EQ(ZkStyle::uiColorFromString(std::nullopt), pf::Color::clear());
}

TEST(ZkStyleTest, NamedColours) {
    struct Case {
        const char* name;
        pf::Color expected;
    };
    // green is the half-bright 0, 128, 0; full green goes by the name lime.
    const Case cases[] = {
        {"aqua", rgba255(0, 255, 255)},
        {"black", rgba255(0, 0, 0)},
        {"blue", rgba255(0, 0, 255)},
        {"fuchsia", rgba255(255, 0, 255)},
        {"gray", rgba255(128, 128, 128)},
        {"green", rgba255(0, 128, 0)},
        {"lime", rgba255(0, 255, 0)},
        {"maroon", rgba255(128, 0, 0)},
        {"navy", rgba255(0, 0, 128)},
        {"olive", rgba255(128, 128, 0)},
        {"orange", rgba255(255, 165, 0)},
        {"purple", rgba255(128, 0, 128)},
        {"red", rgba255(255, 0, 0)},
        {"silver", rgba255(192, 192, 192)},
        {"teal", rgba255(0, 128, 128)},
        {"white", rgba255(255, 255, 255)},
        {"yellow", rgba255(255, 255, 0)},
        {"clear", rgba255(0, 0, 0, 0)},
        // Names match exactly: anything else is malformed text.
        {"Blue", kRed},
        {" blue", kRed},
        {"grey", kRed},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZkStyle::uiColorFromString(std::string(c.name)), c.expected) << c.name;
    }
}

TEST(ZkStyleTest, SystemFont) {
    // A fractional size shows that nothing rounds it. 13.5 has an exact binary form, so the sizes
    // can be compared directly.
    const pf::Font font = ZkStyle::systemFontOfSize(13.5);
    EXPECT_EQ(font, pf::Font::fontWithName_size("STHeitiSC-Medium", 13.5));
    EXPECT_EQ(font.pointSize(), 13.5);
}

}  // namespace
