/*
 * Checks how requested font names turn into installed families, and how text then picks its faces.
 * Font lookups are compared by family, weight, size and equality, while the textlayout functions
 * report which family a string resolves to and which font files are loaded. One test draws real
 * text and counts inked pixels, since a bold flag alone does not show that the glyphs got heavier.
 */
#include "platform/gfx/Font.h"

#include <gtest/gtest.h>

#include <set>

#include "support/Pixels.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/TextLayout.h"

namespace pf {
namespace {

constexpr const char* kSystem = "WenQuanYi Micro Hei";
constexpr const char* kSans = "DejaVu Sans";
constexpr const char* kMono = "DejaVu Sans Mono";

// Lookup ignores letter case, as the two spellings of Helvetica-Bold show, and a name without a
// match falls back to the system family instead of failing. The weight is read as well: the Medium
// Heiti name is expected not to be bold.
TEST(FontTest, NamesMapToInstalledFamilies) {
    struct Case {
        const char* name;
        const char* family;
        bool bold;
    };
    const Case cases[] = {
        {"STHeitiSC-Medium", kSystem, false},
        {"STHeitiSC-Light", kSystem, false},
        {"Helvetica", kSans, false},
        {"Helvetica-Bold", kSans, true},
        {"helvetica-bold", kSans, true},
        {"Arial", kSans, false},
        {"ArialMT", kSans, false},
        {"Verdana", kSans, false},
        {"Verdana-Bold", kSans, true},
        {"Courier", kMono, false},
        {"NoSuchFont", kSystem, false},
        {"", kSystem, false},
    };
    for (const Case& c : cases) {
        Font f = Font::fontWithName_size(c.name, 15);
        EXPECT_EQ(f.family(), c.family) << c.name;
        EXPECT_EQ(f.isBold(), c.bold) << c.name;
        EXPECT_EQ(f.pointSize(), 15) << c.name;
    }
}

TEST(FontTest, UnknownNameIsTheSystemFont) {
    EXPECT_EQ(Font::fontWithName_size("NoSuchFont", 13), Font::systemFontOfSize(13));
    EXPECT_EQ(Font::fontWithName_size("NoSuchFont", 13).fontName(),
              Font::systemFontOfSize(13).fontName());
    // A mapped font keeps the name it was asked for, although its family is the substitute.
    EXPECT_EQ(Font::fontWithName_size("Helvetica", 13).fontName(), "Helvetica");
    // A system font's name gives it back.
    Font bold = Font::boldSystemFontOfSize(11);
    EXPECT_TRUE(bold.isBold());
    // Code that stores a font by name and size relies on this round trip: the bold system font's
    // name must lead back to an equal font, weight included.
    EXPECT_EQ(Font::fontWithName_size(bold.fontName(), 11), bold);
    EXPECT_NE(bold, Font::systemFontOfSize(11));
    EXPECT_EQ(bold.withSize(20).pointSize(), 20);
    EXPECT_EQ(bold.withSize(20).family(), bold.family());
}

TEST(FontTest, TextDrawsWithTheMappedFacesAndChineseFallsBack) {
    struct Case {
        Font font;
        const char* text;
        const char* face;
    };
    // The face depends on the text as well as the font: Courier gives the mono family for Latin
    // letters but the system family for Chinese.
    const Case cases[] = {
        {Font::fontWithName_size("Helvetica", 12), "Abc", kSans},
        {Font::fontWithName_size("Helvetica", 12), "中文", kSystem},
        {Font::fontWithName_size("Helvetica-Bold", 12), "Abc", kSans},
        {Font::fontWithName_size("Courier", 12), "Abc", kMono},
        {Font::fontWithName_size("Courier", 12), "中文", kSystem},
        {Font::fontWithName_size("STHeitiSC-Medium", 12), "中文", kSystem},
        {Font::systemFontOfSize(12), "Abc", kSystem},
        {Font::boldSystemFontOfSize(12), "中文", kSystem},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(textlayout::resolvedFamily(c.font, c.text), c.face)
            << c.font.fontName() << " " << c.text;
    }
}

TEST(FontTest, OnlyTheClientsFontFilesAreLoaded) {
    const std::set<std::string> known = {"wqy-microhei.ttc", "DejaVuSans.ttf",
                                         "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf",
                                         "DejaVuSansMono-Bold.ttf"};
    std::set<std::string> loaded;
    for (const std::string& file : textlayout::fontFiles()) {
        // Keeps what follows the last slash. With no slash, rfind returns npos, and adding 1 wraps
        // to 0, so the whole string is kept. The set drops repeats and ignores load order.
        loaded.insert(file.substr(file.rfind('/') + 1));
    }
    EXPECT_EQ(loaded, known);
}

TEST(FontTest, MetricsGrowWithTheSize) {
    for (const Font& f : {Font::systemFontOfSize(10), Font::fontWithName_size("Helvetica", 10)}) {
        EXPECT_GT(f.lineHeight(), 10) << f.fontName();
        EXPECT_LT(f.lineHeight(), 16) << f.fontName();
        EXPECT_GT(f.ascender(), 5) << f.fontName();
        EXPECT_LT(f.ascender(), f.lineHeight()) << f.fontName();
        // Metrics must scale in proportion: a line height of 12 at size 10 has to be within 0.05
        // of 24 at size 20.
        EXPECT_NEAR(f.withSize(20).lineHeight(), 2 * f.lineHeight(), 0.05) << f.fontName();
        EXPECT_NEAR(f.withSize(20).ascender(), 2 * f.ascender(), 0.05) << f.fontName();
    }
}

TEST(FontTest, BoldIsDrawnHeavierEvenWithoutABoldFace) {
    // The system face has no bold of its own: it is emboldened.
    for (const char* name : {"System", "Helvetica"}) {
        Font regular = Font::fontWithName_size(name, 24);
        Font bold = Font::fontWithName_size(std::string(name) + "-Bold", 24);
        ASSERT_TRUE(bold.isBold()) << name;
        auto ink = [](const Font& f) {
            Bitmap b({120, 40});
            Graphics g(b);
            g.drawTextAtPoint("中文 Ab", {2, 2}, f);
            return gfxtest::inkedPixels(b, {0, 0, 120, 40});
        };
        // The margin keeps small rasterising differences from passing as bold: if the regular text
        // inks 400 pixels, the bold one needs more than 460.
        EXPECT_GT(ink(bold), ink(regular) * 1.15) << name;
    }
}

}  // namespace
}  // namespace pf
