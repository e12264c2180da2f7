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

}  // namespace
}  // namespace pf
