#include "platform/gfx/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/Font.h"
#include "platform/gfx/Graphics.h"

namespace pf {
namespace {

const Font kSystem14 = Font::systemFontOfSize(14);
const Font kCourier12 = Font::fontWithName_size("Courier", 12);

// What no line may begin with, and what no line may end with.
constexpr std::string_view kClosing[] = {"。", "，", "、", "；", "：", "？", "！", "）", "」",
                                         "』", "”",  "’",  "》", "〉", "】", "…",  "%"};
constexpr std::string_view kOpening[] = {"（", "「", "『", "“", "‘", "《", "〈", "【"};

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += l;
    return all;
}

std::string shown(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += "[" + l + "]";
    return s;
}

// The lines keep the rules of Chinese line breaking, lose and repeat nothing, and stay in the box.
void expectWellBroken(const std::string& text, const Font& font, double width, LineBreakMode mode) {
    auto lines = textlayout::wrappedLines(text, font, width, mode);
    SCOPED_TRACE(testing::Message() << "width " << width << ": " << shown(lines));
    std::string paragraphs = text;
    std::erase(paragraphs, '\n');
    EXPECT_EQ(joined(lines), paragraphs);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        EXPECT_LE(textmetrics::sizeWithFont(line, font).width, width + 0.01);
        for (std::string_view p : kClosing) {
            if (i > 0) {
                EXPECT_FALSE(line.starts_with(p)) << "line " << i << " begins with " << p;
            }
        }
        for (std::string_view p : kOpening) {
            if (i + 1 < lines.size()) {
                EXPECT_FALSE(line.ends_with(p)) << "line " << i << " ends with " << p;
            }
        }
    }
}

TEST(TextLayoutTest, PunctuationIsKeptOnTheRightSideOfEveryLineBreak) {
    const std::string texts[] = {
        "这是一个测试句子。这是第二个句子，还有更多。",
        "他说：“今天的行情（上证指数）很好！”大家都同意吗？是的。",
        "《证券法》规定，【重要】「公告」『提示』：请注意风险、谨慎投资；〈附件〉见后。",
        "涨幅达到10%，成交量……创新高——市场情绪高涨。",
        "股票代码（600000）的价格为12.34元，涨跌幅+1.5%。",
        "第一段说完了。\n第二段也说完了。",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        for (LineBreakMode mode : {LineBreakMode::CharWrap, LineBreakMode::WordWrap}) {
            SCOPED_TRACE(mode == LineBreakMode::CharWrap ? "char wrap" : "word wrap");
            // From four characters a line to the whole text on one.
            for (double width = 57; width <= 460; width += 3) {
                expectWellBroken(text, kSystem14, width, mode);
            }
        }
    }
}

TEST(TextLayoutTest, LinesBreakBeforeTheCharacterAPunctuationMarkHoldsOn) {
    struct Case {
        const char* text;
        double width;
        LineBreakMode mode;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // Eight characters a line: the full stop would begin the second line; the character it
        // follows goes down with it.
        {"这是一个测试句子。这是第二个句子，还有更多。",
         114,
         LineBreakMode::CharWrap,
         {"这是一个测试句", "子。这是第二个句", "子，还有更多。"}},
        {"这是一个测试句子。这是第二个句子，还有更多。",
         114,
         LineBreakMode::WordWrap,
         {"这是一个测试句", "子。这是第二个句", "子，还有更多。"}},
        // The opening bracket would end the first line: it goes down with what it opens; a
        // closing bracket and a full stop that would begin one take the character before along.
        {"一二三四五六七《八九》。十",
         114,
         LineBreakMode::CharWrap,
         {"一二三四五六七", "《八九》。十"}},
        {"一二三四五六七八》。九十",
         114,
         LineBreakMode::CharWrap,
         {"一二三四五六七", "八》。九十"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(textlayout::wrappedLines(c.text, kSystem14, c.width, c.mode), c.lines);
    }
}

TEST(TextLayoutTest, PlainTextWrapsAsBefore) {
    struct Case {
        const char* text;
        const Font& font;
        double width;
        LineBreakMode mode;
        std::vector<std::string> lines;
    };
    // Monospaced Latin: 7.22 points a character at 12, ten to a line.
    const Case cases[] = {
        {"一二三四五六七八九十一二三四五",
         kSystem14,
         71,
         LineBreakMode::CharWrap,
         {"一二三四五", "六七八九十", "一二三四五"}},
        {"一二三四五六七八九十一二三四五",
         kSystem14,
         71,
         LineBreakMode::WordWrap,
         {"一二三四五", "六七八九十", "一二三四五"}},
        // Inside a word, the break takes a hyphen's room.
        {"abcdefghijklmnopqrstuvwxyz",
         kCourier12,
         73,
         LineBreakMode::CharWrap,
         {"abcdefghi", "jklmnopqr", "stuvwxyz"}},
        {"the quick brown fox jumps",
         kCourier12,
         73,
         LineBreakMode::WordWrap,
         {"the quick ", "brown fox ", "jumps"}},
        {"the quick brown fox jumps",
         kCourier12,
         73,
         LineBreakMode::CharWrap,
         {"the quick ", "brown fox ", "jumps"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(textlayout::wrappedLines(c.text, c.font, c.width, c.mode), c.lines);
    }
}

TEST(TextLayoutTest, PunctuationTooLongForTheBoxStillBreaksInsideIt) {
    // Kept together, the marks would stick out of a box two characters wide.
    for (const char* text : {"甲」」」」」」乙", "（（（（（（甲", "——————甲乙"}) {
        SCOPED_TRACE(text);
        auto lines = textlayout::wrappedLines(text, kSystem14, 30, LineBreakMode::CharWrap);
        EXPECT_EQ(joined(lines), text);
        for (const auto& line : lines) {
            EXPECT_LE(textmetrics::sizeWithFont(line, kSystem14).width, 30.01) << line;
        }
    }
}

// What a text draws into a bitmap: every pixel, and the size drawn.
struct Drawn {
    std::vector<Color> pixels;
    Size size;
};

Drawn drawnAt(std::string_view text, const Font& font, double scale, Point p) {
    Bitmap bitmap({130, 40}, scale);
    Drawn drawn;
    {
        Graphics g(bitmap);
        g.setFillColor(Color::rgba(0.9, 0.2, 0.1, 1));
        drawn.size = g.drawTextAtPoint(text, p, font);
        // The same through a label's path: measured for its width, then drawn for it.
        g.setFillColor(Color::rgba(0.1, 0.5, 0.9, 0.8));
        g.drawTextAtPoint_forWidth(text, {p.x + 1.25, p.y + 18.5}, 120, font,
                                   LineBreakMode::TruncateTail);
    }
    const double step = 1 / scale;
    for (double y = step / 2; y < bitmap.size().height; y += step) {
        for (double x = step / 2; x < bitmap.size().width; x += step)
            drawn.pixels.push_back(bitmap.colorAt({x, y}));
    }
    return drawn;
}

// A line of figures put together from its characters' glyphs draws the very pixels and measures
// the very size of the text engine's layout, in every face, size, scale and position a page uses;
// anything else (Chinese, letters, a space) is shaped as before.
TEST(TextLayoutTest, FigureLinesDrawAndMeasureAsTheShapedLayout) {
    struct Case {
        std::string text;
        bool figures;
    };
    const Case cases[] = {
        {"0.00", true},       {"-1.23%", true},  {"+10.05%", true}, {"1,234,567.89", true},
        {"--", true},         {"7", true},       {"-0.01", true},   {"100%", true},
        {"9876543210", true}, {".5,+-%", true},  {"11.11", true},   {"1.2万", false},
        {"涨跌幅", false},    {"12.3亿", false}, {"-- 手", false},  {"1 234", false},
        {"E12", false},       {"0.00", true},
    };
    const Font fonts[] = {
        Font::systemFontOfSize(14),
        Font::boldSystemFontOfSize(15),
        Font::systemFontOfSize(11.5),
        Font::fontWithName_size("Helvetica", 13),
        Font::fontWithName_size("Helvetica-Bold", 17),
        Font::fontWithName_size("Courier", 12),
    };
    const Point positions[] = {{2, 3}, {3.3, 2.7}};
    for (double scale : {1.0, 2.0}) {
        for (const Font& font : fonts) {
            for (const Case& c : cases) {
                for (Point p : positions) {
                    SCOPED_TRACE(testing::Message()
                                 << c.text << " in " << font.family() << " " << font.pointSize()
                                 << (font.isBold() ? " bold" : "") << " at scale " << scale << ", "
                                 << p.x << "," << p.y);
                    textlayout::clearCache();
                    textlayout::setFigureLinesEnabled(false);
                    const Drawn shaped = drawnAt(c.text, font, scale, p);
                    EXPECT_EQ(textlayout::cacheStatistics().figureLines, 0u);
                    textlayout::clearCache();
                    textlayout::setFigureLinesEnabled(true);
                    const Drawn put = drawnAt(c.text, font, scale, p);
                    EXPECT_EQ(textlayout::cacheStatistics().figureLines, c.figures ? 1u : 0u);
                    EXPECT_EQ(put.size.width, shaped.size.width);
                    EXPECT_EQ(put.size.height, shaped.size.height);
                    EXPECT_EQ(textmetrics::sizeWithFont(c.text, font).width, shaped.size.width);
                    ASSERT_EQ(put.pixels.size(), shaped.pixels.size());
                    size_t differing = 0;
                    for (size_t i = 0; i < put.pixels.size(); ++i)
                        if (!(put.pixels[i] == shaped.pixels[i])) ++differing;
                    EXPECT_EQ(differing, 0u) << "pixels differ";
                }
            }
        }
    }
    textlayout::clearCache();
}

// Texts that begin as figures and go on otherwise, or hold bytes that are no text, take the
// engine's way whole: a figure line is never a part of a text.
TEST(TextLayoutTest, OnlyWholeTextsOfFiguresArePutTogether) {
    const Font font = Font::systemFontOfSize(14);
    const std::string texts[] = {"12.5\xff",
                                 std::string("1\0"
                                             "2",
                                             3),
                                 "3.14\n", "-1.2%\xe5"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(testing::Message() << text.size() << " bytes");
        textlayout::clearCache();
        textmetrics::sizeWithFont(text, font);
        EXPECT_EQ(textlayout::cacheStatistics().figureLines, 0u);
        EXPECT_EQ(textlayout::cacheStatistics().misses, 1u);
    }
    textlayout::clearCache();
}

}  // namespace
}  // namespace pf
