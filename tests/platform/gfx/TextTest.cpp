/*
 * Checks that measuring, cutting, wrapping, shrinking and drawing text agree with one another. The
 * typical case draws into an in-memory Bitmap through a Graphics, then compares the Size returned
 * by the drawing call with the one textmetrics gives for the same text, font and limits. Where the
 * ink really went is judged separately, by counting pixels or columns in chosen rectangles, so a
 * wrong drawing with a right size is still noticed. The tests that count cache misses or entries
 * clear the layout cache first, so that earlier measuring does not enter their numbers.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "platform/gfx/Font.h"
#include "support/Pixels.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/TextLayout.h"

namespace pf {
namespace {

using gfxtest::inkedColumns;
using gfxtest::inkedPixels;

// Built during static initialisation, before main runs, so the font factories have to work without
// any set-up by a test.
const Font kSystem14 = Font::systemFontOfSize(14);
const Font kHelvetica14 = Font::fontWithName_size("Helvetica", 14);
// Has to stay more than twice as wide as the 150 points OneLineCutToAWidth cuts it to, and to fill
// at least four lines of a 100-point box in WrappedTextShowsOnlyTheLinesThatFit. Both tests assert
// this first, since a shorter text would leave nothing to cut.
constexpr const char* kLong = "The quick brown fox jumps over the lazy dog 0123456789";

TEST(TextTest, ChineseCentredInARectangle) {
    // Rectangles and sizes are in points at both scales, while ink is counted in pixels and so
    // grows with the square of the scale: the lower bound below is 40 at scale 1 and 160 at scale
    // 2.
    for (double scale : {1.0, 2.0}) {
        Bitmap b({200, 60}, scale);
        Graphics g(b);
        Size drawn = g.drawTextInRect("中文", {0, 10, 200, 40}, Font::systemFontOfSize(24),
                                      LineBreakMode::WordWrap, TextAlignment::Center);
        // Two full-width characters at 24 points advance about 48 points together, hence the range
        // of 40 to 52.
        EXPECT_GT(drawn.width, 40) << scale;
        EXPECT_LT(drawn.width, 52) << scale;
        EXPECT_GT(inkedPixels(b, {80, 10, 40, 35}), 40 * scale * scale) << scale;
        // Centred in 200 points, a line about 48 wide runs from about 76 to 124. The strips 0 to
        // 70 and 130 to 200 must therefore stay blank, and so must the 10 points above the
        // rectangle's top.
        EXPECT_EQ(inkedPixels(b, {0, 0, 70, 60}), 0) << scale;
        EXPECT_EQ(inkedPixels(b, {130, 0, 70, 60}), 0) << scale;
        EXPECT_EQ(inkedPixels(b, {0, 0, 200, 10}), 0) << scale;
        // The middle is taken from the inked columns, not from the measured box, so two points are
        // allowed for the blank margins inside the glyphs.
        auto [first, last] = inkedColumns(b, {0, 0, 200, 60});
        EXPECT_NEAR((first + last) / 2, 100, 2) << scale;
    }
}

TEST(TextTest, TextIsDrawnInTheFillColour) {
    Bitmap b({60, 30});
    Graphics g(b);
    g.setFillColor(Color::rgba(1, 0, 0));
    g.drawTextAtPoint("中", {5, 5}, Font::systemFontOfSize(20));
    int solid = 0;
    // Samples the centre of each pixel of the 60 by 30 bitmap, which has one pixel to the point.
    for (double y = 0.5; y < 30; ++y) {
        for (double x = 0.5; x < 60; ++x) {
            Color c = b.colorAt({x, y});
            // Pixels on the edge of a glyph are only partly covered, so the colour is judged on
            // nearly opaque ones. The count keeps the test from passing when nothing was drawn, as
            // the colour checks would then not run at all.
            if (c.alpha > 0.9) {
                ++solid;
                EXPECT_NEAR(c.red, 1, 0.02);
                EXPECT_NEAR(c.green, 0, 0.02);
            }
        }
    }
    EXPECT_GT(solid, 20);
}

TEST(TextTest, DrawnSizeIsTheMeasuredSize) {
    const char* texts[] = {"Hello", "中文 mixed 文字", "1,234.56"};
    for (const char* text : texts) {
        // A size of 9.5 brings in a font size that is no whole number, and the second text makes a
        // single line mix Latin and Chinese characters.
        for (const Font& font : {kSystem14, kHelvetica14, Font::boldSystemFontOfSize(9.5)}) {
            Bitmap b({300, 40}, 2);
            Graphics g(b);
            Size measured = textmetrics::sizeWithFont(text, font);
            // Both drawings go to the same point of the same bitmap, so the ink looked at below is
            // that of the two together. The cut line is never the wider one, which lets the
            // natural width bound them both.
            EXPECT_EQ(g.drawTextAtPoint(text, {3, 3}, font), measured) << text;
            EXPECT_EQ(
                g.drawTextAtPoint_forWidth(text, {3, 3}, 40, font, LineBreakMode::TruncateTail),
                textmetrics::sizeWithFont_forWidth(text, font, 40, LineBreakMode::TruncateTail))
                << text;
            // The ink stays within what was measured (a point of slack for antialiasing).
            auto [first, last] = inkedColumns(b, {0, 0, 300, 40});
            // The text starts at x = 3, so ink may begin at 2 and may end one point past 3 plus
            // the measured width.
            EXPECT_GE(first, 2) << text;
            EXPECT_LE(last, 3 + measured.width + 1) << text;
        }
    }
}

TEST(TextTest, MeasurementIsRepeatableAndGrowsWithTheText) {
    const Size first = textmetrics::sizeWithFont("Price 价格 12.5", kSystem14);
    // Emptying the cache makes the next measurement a fresh layout, while the one after it can be
    // answered from the cache. Both must equal the first to the last bit, since Size is compared
    // exactly.
    textlayout::clearCache();
    const Size again = textmetrics::sizeWithFont("Price 价格 12.5", kSystem14);
    EXPECT_EQ(first, again);
    EXPECT_EQ(first, textmetrics::sizeWithFont("Price 价格 12.5", kSystem14));
    EXPECT_GT(first.width, 0);
    EXPECT_EQ(first.height, kSystem14.lineHeight());

    EXPECT_GT(textmetrics::sizeWithFont("Price 价格 12.50", kSystem14).width, first.width);
    EXPECT_GT(textmetrics::sizeWithFont("中文中文", kSystem14).width,
              textmetrics::sizeWithFont("中文", kSystem14).width);
    // Unhinted: widths are in proportion to the size.
    EXPECT_NEAR(textmetrics::sizeWithFont("Price 价格 12.5", kSystem14.withSize(28)).width,
                2 * first.width, 0.01);
    // An empty text has no height either, unlike a text with characters, which is one line high.
    EXPECT_EQ(textmetrics::sizeWithFont("", kSystem14), Size{});
}

TEST(TextTest, MeasurementsAreTheSameOnEveryMachine) {
    // Page layouts are computed from these numbers, so they are pinned (in 1/1024 points): only
    // the client's own font files are used, unhinted, at a fixed resolution. A change here moves
    // every page.
    struct Case {
        Font font;
        const char* text;
        // For example, 115871 by 16807 stands for about 113.16 by 16.41 points.
        int width, height;
    };
    const Case cases[] = {
        {Font::systemFontOfSize(14), "上证指数 3,245.67", 115871, 16807},
        {Font::fontWithName_size("Helvetica", 12), "Volume 12,345", 92604, 14304},
        {Font::fontWithName_size("Helvetica-Bold", 16), "+1.25%", 70568, 19072},
        {Font::fontWithName_size("Courier", 10), "0123456789", 61650, 11920},
    };
    for (const Case& c : cases) {
        Size s = textmetrics::sizeWithFont(c.text, c.font);
        // Multiplying a double by 1024 only changes its exponent, so nothing is rounded here and
        // the comparison is exact: a width that is no whole multiple of 1/1024 point fails.
        EXPECT_EQ(s.width * 1024, c.width) << c.text;
        EXPECT_EQ(s.height * 1024, c.height) << c.text;
    }
}

TEST(TextTest, MeasuringOnOtherThreadsGivesTheSameNumbers) {
    const char* texts[] = {"成交量 1,234", "Bid 12.34", "卖一 12.35", "Ask"};
    // Worked out on this thread before the cache is emptied, so the other threads have to lay the
    // texts out again and cannot merely read back these results.
    std::vector<Size> expected;
    for (const char* t : texts) expected.push_back(textmetrics::sizeWithFont(t, kSystem14));
    textlayout::clearCache();
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    for (int i = 0; i < 4; ++i) {
        // The loop variable is captured by value because it changes while the threads run. The
        // rest is captured by reference and must outlive them, which the joins below ensure.
        threads.emplace_back([&, i] {
            for (int round = 0; round < 50; ++round) {
                // Each thread starts at another text: in round 0 thread 0 measures texts[0] and
                // thread 3 texts[3], in round 1 they measure texts[1] and texts[0]. Different
                // layouts and repeated ones are thus asked for at the same time.
                size_t k = (i + round) % std::size(texts);
                if (textmetrics::sizeWithFont(texts[k], kSystem14) != expected[k]) ++mismatches;
            }
        });
    }
    // This thread draws the same texts while the others measure them, so drawing and measuring
    // overlap as well.
    Bitmap b({200, 100});
    Graphics g(b);
    for (int round = 0; round < 50; ++round) {
        g.drawTextAtPoint(texts[round % std::size(texts)], {0, 0}, kSystem14);
    }
    // The count is final only once the threads have ended.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(mismatches, 0);
}

TEST(TextTest, OneLineTextStaysOnOneLine) {
    // A line feed counts as a space here: the result must equal that of the same words with a
    // space between them, in width as well as in height.
    Size one = textmetrics::sizeWithFont("first\nsecond", kSystem14);
    EXPECT_EQ(one.height, kSystem14.lineHeight());
    EXPECT_EQ(one, textmetrics::sizeWithFont("first second", kSystem14));
}

TEST(TextTest, OneLineCutToAWidth) {
    const double natural = textmetrics::sizeWithFont(kLong, kHelvetica14).width;
    const double width = 150;
    ASSERT_GT(natural, 2 * width);
    struct Case {
        LineBreakMode mode;
        // An ellipsis replaces whole characters, so the truncating modes end somewhere short of
        // the width. The test accepts from just over 130 up to 150 points for them, and exactly
        // 150 for the others.
        bool exactlyWidth;  // cut at the width rather than at a character
    };
    const Case cases[] = {
        {LineBreakMode::Clip, true},          {LineBreakMode::WordWrap, true},
        {LineBreakMode::CharWrap, true},      {LineBreakMode::TruncateTail, false},
        {LineBreakMode::TruncateHead, false}, {LineBreakMode::TruncateMiddle, false},
    };
    for (const Case& c : cases) {
        Size s = textmetrics::sizeWithFont_forWidth(kLong, kHelvetica14, width, c.mode);
        EXPECT_EQ(s.height, kHelvetica14.lineHeight()) << int(c.mode);
        if (c.exactlyWidth) {
            EXPECT_EQ(s.width, width) << int(c.mode);
        } else {
            EXPECT_LE(s.width, width) << int(c.mode);
            EXPECT_GT(s.width, width - 20) << int(c.mode);
        }
        // A text that fits is not touched.
        EXPECT_EQ(textmetrics::sizeWithFont_forWidth("Fox", kHelvetica14, width, c.mode),
                  textmetrics::sizeWithFont("Fox", kHelvetica14))
            << int(c.mode);
    }
    // A width of zero gives an empty Size, without the line height that the other widths keep.
    EXPECT_EQ(textmetrics::sizeWithFont_forWidth(kLong, kHelvetica14, 0, LineBreakMode::Clip),
              Size{});
}

// The text drawn at (0, 0) in a fresh bitmap, one line cut to width by mode.
std::unique_ptr<Bitmap> drawCut(LineBreakMode mode, double width) {
    // Wider than the 150 points its caller cuts at, so that ink past the cut would land in the
    // bitmap and be seen.
    auto b = std::make_unique<Bitmap>(Size{200, 20});
    Graphics g(*b);
    g.drawTextAtPoint_forWidth(kLong, {0, 0}, width, kHelvetica14, mode);
    return b;
}

// Takes one sample at the centre of each square point of r, 800 for a 40 by 20 rectangle, and
// counts those whose alpha differs by more than a half. Slight differences on antialiased edges
// and differences of colour alone do not count.
int differingPixels(const Bitmap& a, const Bitmap& b, const Rect& r) {
    int n = 0;
    for (double y = r.minY() + 0.5; y < r.maxY(); ++y) {
        for (double x = r.minX() + 0.5; x < r.maxX(); ++x) {
            if (std::fabs(a.colorAt({x, y}).alpha - b.colorAt({x, y}).alpha) > 0.5) ++n;
        }
    }
    return n;
}

TEST(TextTest, TruncationPutsTheEllipsisWhereTheModeSays) {
    const double width = 150;
    auto clip = drawCut(LineBreakMode::Clip, width);
    auto tail = drawCut(LineBreakMode::TruncateTail, width);
    auto head = drawCut(LineBreakMode::TruncateHead, width);
    auto middle = drawCut(LineBreakMode::TruncateMiddle, width);
    // Three windows on the 150-point line: its first 40 points, 40 around its middle at 75, and
    // its last 40.
    const Rect start{0, 0, 40, 20}, centre{55, 0, 40, 20}, end{110, 0, 40, 20};
    struct Case {
        const char* name;
        const Bitmap& drawn;
        bool sameStart, sameCentre, sameEnd;  // as the clipped line
    };
    // Cutting the tail leaves the start and the centre as they are in the clipped line, cutting
    // the middle leaves the start alone, and cutting the head replaces the start and shifts the
    // end of the text into view, so no window agrees.
    const Case cases[] = {
        {"tail", *tail, true, true, false},
        {"head", *head, false, false, false},
        {"middle", *middle, true, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(differingPixels(c.drawn, *clip, start) == 0, c.sameStart) << c.name;
        EXPECT_EQ(differingPixels(c.drawn, *clip, centre) == 0, c.sameCentre) << c.name;
        EXPECT_EQ(differingPixels(c.drawn, *clip, end) == 0, c.sameEnd) << c.name;
    }
    // Clipping cuts at the width, nothing beyond.
    EXPECT_EQ(inkedPixels(*clip, {width, 0, 50, 20}), 0);
    // Without ink just before the cut, a blank drawing would satisfy the check above.
    EXPECT_GT(inkedPixels(*clip, {width - 10, 0, 10, 20}), 0);
}

TEST(TextTest, ShrinkToFit) {
    const Font font = kHelvetica14.withSize(20);
    const double natural = textmetrics::sizeWithFont(kLong, font).width;
    struct Case {
        double width;
        double minFontSize;
        double low, high;  // where the fitting size lies
    };
    // The starting size is 20 and widths scale with it, so 0.7 of the natural width asks for about
    // 14 and 0.55 for about 11. The ranges reach half a point lower, because a size that misses by
    // a hair goes down one more step. With 0.3 the size would be 6, under the minimum of 10, so 10
    // is given.
    const Case cases[] = {
        {natural + 1, 10, 20, 20},       // fits as it is
        {natural * 0.7, 10, 13.5, 14},   // shrinks in proportion
        {natural * 0.55, 10, 10.5, 11},  //
        {natural * 0.3, 10, 10, 10},     // nothing fits: the minimum
        {natural * 0.7, 30, 20, 20},     // a minimum above the size: the size
        {natural * 0.7, 16, 16, 16},     // the minimum, even if it does not fit
    };
    for (const Case& c : cases) {
        double size = textmetrics::fittingFontSize(kLong, font, c.width, c.minFontSize);
        EXPECT_GE(size, c.low) << c.width << " min " << c.minFontSize;
        EXPECT_LE(size, c.high) << c.width << " min " << c.minFontSize;
        double fitted = textmetrics::sizeWithFont(kLong, font.withSize(size)).width;
        bool fits = fitted <= c.width;
        // Only a size strictly between the two ends was found by fitting. At the minimum the text
        // may still be too wide, and at 20 there is no larger size to compare with.
        if (size > c.minFontSize && size < 20) {
            EXPECT_TRUE(fits) << c.width;
            // The largest that fits, on the half-point steps down from the size.
            EXPECT_GT(textmetrics::sizeWithFont(kLong, font.withSize(size + 0.5)).width, c.width);
            // For example, 13.5 lies 6.5 below 20, which is thirteen whole steps.
            EXPECT_DOUBLE_EQ(std::fmod(20 - size, 0.5), 0);
        }

        Bitmap b({400, 30});
        Graphics g(b);
        double actual = 0;
        Size drawn = g.drawTextAtPoint_forWidth_minFontSize(
            kLong, {0, 0}, c.width, font, c.minFontSize, &actual, LineBreakMode::TruncateTail);
        EXPECT_EQ(actual, size);
        // Holds also where the minimum size does not fit, because the line is then truncated to
        // the width.
        EXPECT_LE(drawn.width, c.width);
        EXPECT_EQ(drawn, textmetrics::sizeWithFont_forWidth(kLong, font.withSize(size), c.width,
                                                            LineBreakMode::TruncateTail));
    }
}

TEST(TextTest, WrappedTextShowsOnlyTheLinesThatFit) {
    const Font font = kSystem14;
    const double line = font.lineHeight();
    // A height of 0 sets no limit: the assertion below finds more than three and a half lines in
    // it.
    const Size unlimited =
        textmetrics::sizeWithFont_constrainedToSize(kLong, font, {100, 0}, LineBreakMode::WordWrap);
    ASSERT_GT(unlimited.height, 3.5 * line);
    EXPECT_LE(unlimited.width, 100);
    struct Case {
        LineBreakMode mode;
        double height;
        // Only whole lines count: 2.5 line heights hold two, 1.2 hold one and 0.8 hold none. A
        // value of -1 stands for the same result as without a limit.
        int lines;
    };
    const Case cases[] = {
        {LineBreakMode::WordWrap, 2.5 * line, 2},     {LineBreakMode::CharWrap, 2.5 * line, 2},
        {LineBreakMode::Clip, 2.5 * line, 2},         {LineBreakMode::TruncateTail, 2.5 * line, 2},
        {LineBreakMode::TruncateTail, 1.2 * line, 1}, {LineBreakMode::WordWrap, 0.8 * line, 0},
        {LineBreakMode::WordWrap, 100 * line, -1},  // all of them
    };
    for (const Case& c : cases) {
        Bitmap b({100, 400});
        Graphics g(b);
        Size drawn =
            g.drawTextInRect(kLong, {0, 0, 100, c.height}, font, c.mode, TextAlignment::Left);
        EXPECT_EQ(drawn,
                  textmetrics::sizeWithFont_constrainedToSize(kLong, font, {100, c.height}, c.mode))
            << int(c.mode) << " " << c.height;
        if (c.lines < 0) {
            EXPECT_EQ(drawn, unlimited);
            continue;
        }
        EXPECT_NEAR(drawn.height, c.lines * line, 0.01) << int(c.mode) << " " << c.height;
        EXPECT_LE(drawn.width, 100);
        // Looks from one point below the last expected line, which leaves room for antialiasing.
        // With no line expected, practically the whole box must be blank.
        EXPECT_EQ(inkedPixels(b, {0, c.lines * line + 1, 100, 300}), 0)
            << int(c.mode) << " " << c.height;
        if (c.lines > 0) {
            EXPECT_GT(inkedPixels(b, {0, (c.lines - 1) * line, 100, line}), 10);
        }
    }
}

TEST(TextTest, TruncatedBoxEndsItsLastLineWithAnEllipsis) {
    const Font font = kHelvetica14;
    const double line = font.lineHeight();
    Bitmap clip({100, 100}), tail({100, 100});
    {
        Graphics g(clip);
        g.drawTextInRect(kLong, {0, 0, 100, 2.5 * line}, font, LineBreakMode::Clip,
                         TextAlignment::Left);
    }
    {
        Graphics g(tail);
        g.drawTextInRect(kLong, {0, 0, 100, 2.5 * line}, font, LineBreakMode::TruncateTail,
                         TextAlignment::Left);
    }
    // The first line is the same; the second differs where the ellipsis is.
    EXPECT_EQ(differingPixels(clip, tail, {0, 0, 100, line}), 0);
    // Two and a half line heights show two lines, so the second is the last one shown and the one
    // that takes the ellipsis.
    EXPECT_GT(differingPixels(clip, tail, {0, line, 100, line}), 0);
}

TEST(TextTest, AlignmentInARectangle) {
    const char* text = "Quote 行情";
    const double w = textmetrics::sizeWithFont(text, kSystem14).width;
    struct Case {
        TextAlignment alignment;
        double left;  // where the line starts
    };
    const Case cases[] = {
        {TextAlignment::Left, 10},
        {TextAlignment::Center, 10 + (200 - w) / 2},
        {TextAlignment::Right, 210 - w},
    };
    for (const Case& c : cases) {
        Bitmap b({220, 30});
        Graphics g(b);
        Size drawn = g.drawTextInRect(text, {10, 5, 200, 20}, kSystem14,
                                      LineBreakMode::TruncateTail, c.alignment);
        EXPECT_EQ(drawn.width, w);
        auto [first, last] = inkedColumns(b, {0, 0, 220, 30});
        // Glyphs have blank margins, so ink may begin up to three points inside the line's box and
        // end up to three points before its edge, but may pass the box by one point at most.
        EXPECT_GE(first, c.left - 1) << int(c.alignment);
        EXPECT_LE(first, c.left + 3) << int(c.alignment);
        EXPECT_GE(last, c.left + w - 3) << int(c.alignment);
        EXPECT_LE(last, c.left + w + 1) << int(c.alignment);
    }
}

TEST(TextTest, AGridOfLabelsIsLaidOutOnceAndThenComesFromTheCache) {
    textlayout::clearCache();
    Bitmap b({1024, 768});
    // Draws 25 by 12 labels. The column stays below 100, so the 300 texts all differ: row 3,
    // column 4 gives "304.25 涨".
    auto frame = [&] {
        Graphics g(b);
        for (int row = 0; row < 25; ++row) {
            for (int column = 0; column < 12; ++column) {
                std::string text = std::to_string(row * 100 + column) + ".25 涨";
                g.drawTextAtPoint_forWidth(text, {column * 85.0, row * 30.0}, 80, kSystem14,
                                           LineBreakMode::TruncateTail);
            }
        }
    };
    frame();
    auto first = textlayout::cacheStatistics();
    EXPECT_EQ(first.misses, 300u);
    EXPECT_EQ(first.entries, 300u);
    frame();
    // Repeating the frame must add 300 hits and no miss. The capacity checked below is well above
    // 300, so no label was pushed out between the two frames.
    auto second = textlayout::cacheStatistics();
    EXPECT_EQ(second.misses, 300u);
    EXPECT_EQ(second.hits, first.hits + 300);
    EXPECT_GE(second.capacity, 4096u);
}

// A price that changes is measured by its label, fitted to the label's width and drawn: where it
// fits, one layout serves all three and every width; where it does not, the width has its own.
TEST(TextTest, ALineThatFitsItsWidthIsLaidOutOnceForEveryWidth) {
    textlayout::clearCache();
    Bitmap b({300, 30});
    Graphics g(b);
    const std::string price = "12.34";
    const Size natural = textmetrics::sizeWithFont(price, kSystem14);
    EXPECT_EQ(textmetrics::sizeWithFont_forWidth(price, kSystem14, 80, LineBreakMode::TruncateTail),
              natural);
    EXPECT_EQ(g.drawTextAtPoint_forWidth(price, {0, 0}, 76, kSystem14, LineBreakMode::Clip),
              natural);
    // Measuring, fitting to 80 and drawing at 76 with another mode took one layout between them:
    // neither the width nor the mode matters to a line that fits.
    EXPECT_EQ(textlayout::cacheStatistics().misses, 1u);
    EXPECT_GT(inkedPixels(b, {0, 0, 300, 30}), 10);

    // Too narrow: truncated in a layout of its own, its natural line still the one kept.
    const Size narrow = textmetrics::sizeWithFont_forWidth(price, kSystem14, natural.width / 2,
                                                           LineBreakMode::TruncateTail);
    EXPECT_LT(narrow.width, natural.width);
    EXPECT_EQ(textlayout::cacheStatistics().misses, 2u);
    EXPECT_EQ(textmetrics::sizeWithFont(price, kSystem14), natural);
    EXPECT_EQ(textlayout::cacheStatistics().misses, 2u);
}

TEST(TextTest, CacheIsBounded) {
    textlayout::clearCache();
    const size_t capacity = textlayout::cacheStatistics().capacity;
    // Ten more distinct texts than the cache holds, from "0" up to capacity + 9.
    for (size_t i = 0; i < capacity + 10; ++i) {
        textmetrics::sizeWithFont(std::to_string(i), kSystem14);
    }
    EXPECT_EQ(textlayout::cacheStatistics().entries, capacity);
    // The oldest went; the newest stayed.
    size_t misses = textlayout::cacheStatistics().misses;
    // The last text put in is still there, so measuring it adds no miss. The first, "0", has been
    // pushed out and is laid out again, which adds exactly one.
    textmetrics::sizeWithFont(std::to_string(capacity + 9), kSystem14);
    EXPECT_EQ(textlayout::cacheStatistics().misses, misses);
    textmetrics::sizeWithFont("0", kSystem14);
    EXPECT_EQ(textlayout::cacheStatistics().misses, misses + 1);
}

}  // namespace
}  // namespace pf
