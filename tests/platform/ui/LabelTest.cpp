/*
 * Checks how a label picks its font size, wraps, cuts, aligns and colours its text. Some tests
 * compare the label's own answers with text measured separately in the same font; others put the
 * label in a window, take a snapshot and look for ink. The ink tests depend on a clear window and,
 * where they look for alpha, on a clear label background too, since the default white one would
 * count as ink.
 */
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/ui/Application.h"
#include "platform/ui/FontFloor.h"
#include "platform/ui/Window.h"
#include "support/Pixels.h"

namespace {

using namespace pf;

const std::string kText = "Composite index of the day";

class LabelTest : public ::testing::Test {
protected:
    // A clear window, so that ink is whatever has alpha.
    void SetUp() override { window->setBackgroundColor(Color::clear()); }
    void TearDown() override { Application::shared().resetForTesting(); }

    std::shared_ptr<Window> window = Window::withFrame({0, 0, 1024, 768});
};

TEST_F(LabelTest, DefaultsAreWhiteOpaqueOneLineAndNotTouchable) {
    auto label = Label::withFrame({0, 0, 100, 20});
    EXPECT_EQ(label->backgroundColor(), Color::white(1));
    EXPECT_TRUE(label->isOpaque());
    EXPECT_EQ(label->numberOfLines(), 1);
    EXPECT_EQ(label->font().pointSize(), 17);
    EXPECT_FALSE(label->isUserInteractionEnabled());
    EXPECT_EQ(label->className(), "Label");
    label->setText("600000");
    EXPECT_EQ(label->accessibleTexts(), std::vector<std::string>{"600000"});
}

TEST_F(LabelTest, SingleLineShrinksTowardsTheMinimumThenStops) {
    Font font = Font::systemFontOfSize(20);
    double full = textmetrics::sizeWithFont(kText, font).width;
    struct Case {
        double width;
        double minimum;
        const char* expect;  // "full", "between" or "minimum"
    };
    // Text width goes roughly with font size, so 0.7 of the full width needs about 14 points:
    // allowed by a minimum of 10, refused by one of 18. At 0.2 it would need about 4, so the size
    // stops at 10.
    const Case cases[] = {
        {full + 10, 10, "full"},
        {full * 0.7, 10, "between"},
        {full * 0.2, 10, "minimum"},
        {full * 0.7, 18, "minimum"},
    };
    for (const auto& c : cases) {
        auto label = Label::withFrame({0, 0, c.width, 30});
        label->setFont(font);
        label->setText(kText);
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumFontSize(c.minimum);
        double size = label->actualFontSize();
        SCOPED_TRACE(c.width);
        // Measured again at the size the label chose, so the label's claim to fit is checked
        // against the text itself.
        double fits = textmetrics::sizeWithFont(kText, font.withSize(size)).width;
        if (std::string(c.expect) == "full") {
            EXPECT_EQ(size, 20);
        } else if (std::string(c.expect) == "between") {
            EXPECT_GT(size, c.minimum);
            EXPECT_LT(size, 20);
            EXPECT_LE(fits, c.width);
        } else {
            EXPECT_EQ(size, c.minimum);
            EXPECT_GT(fits, c.width);  // still too wide: it is cut
        }
    }
}

// A label that asks to shrink but names no floor (as the home tiles and tickers do) shrinks to
// the legible floor: the whole text shows, or, only when it is too long even at the floor, it is
// cut at the floor. A label that names its own floor keeps it; one already below never grows.
TEST_F(LabelTest, ShrinkingWithoutAFloorGoesDownToTheLegibleOneBeforeCutting) {
    const double floor = kDefaultMinimumFontSize;
    struct Case {
        const char* text;
        double width;
        double fontSize;
        double minimum;  // 0: none set
        bool whole;      // the whole text fits at a size the floor allows
    };
    // The same text at the same width and font appears with no minimum and with 14: it fits whole
    // in the first case and is cut in the second, so the difference comes from the minimum alone.
    const Case cases[] = {
        {"上证指数", 62, 16, 0, true},
        {"3147.12亿", 62, 16, 0, true},
        {"上证A股 3147.12 +1.25%", 110, 12, 0, true},
        {"17713.237", 40, 12, 0, true},
        {"沪深A股-当日资金流向", 110, 12, 0, true},
        {"上证A股 3147.12 +1.25% 深证成指 10234.56 -0.88%", 100, 12, 0, false},
        {"3147.12亿", 62, 16, 14, false},
        {"3147.12亿", 20, 6, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto label = Label::withFrame({0, 0, c.width, 30});
        const Font font = Font::systemFontOfSize(c.fontSize);
        label->setFont(font);
        label->setText(c.text);
        label->setAdjustsFontSizeToFitWidth(true);
        if (c.minimum > 0) label->setMinimumFontSize(c.minimum);
        // The floor is capped at the font's own size. The 6-point case thus expects no more than
        // 6, even where the legible floor is higher.
        const double least = std::min(c.minimum > 0 ? c.minimum : floor, c.fontSize);
        const double size = label->actualFontSize();
        EXPECT_GE(size, least);
        EXPECT_LE(size, c.fontSize);
        const double whole = textmetrics::sizeWithFont(c.text, font.withSize(size)).width;
        // The width the label will really draw, after any cutting, as against the uncut text
        // measured above. The two agree when the text is whole and part when it is cut.
        const double drawn = label->textRectForBounds(label->bounds()).width();
        if (c.whole) {
            // Strictly smaller, so a case marked whole must be one that does not fit at its full
            // size; otherwise it would prove nothing about shrinking.
            EXPECT_LT(size, c.fontSize);  // it had to shrink, and did
            EXPECT_LE(whole, c.width);
            EXPECT_NEAR(drawn, whole, 0.5);
        } else {
            EXPECT_EQ(size, least);
            EXPECT_GT(whole, c.width);
            EXPECT_LE(drawn, c.width);
        }
    }
}

TEST_F(LabelTest, TextAtTheMinimumIsTruncatedWithinTheBounds) {
    auto label = Label::withFrame({100, 100, 80, 30});
    label->setText(kText);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumFontSize(14);
    label->setBackgroundColor(Color::clear());
    window->addSubview(label);
    auto bitmap = window->snapshot();
    // The label spans columns 100 to 180 and the scan 90 to 290, so ink that spilled out on either
    // side would be found.
    auto [first, last] = gfxtest::inkedColumns(*bitmap, {90, 90, 200, 50});
    EXPECT_GE(first, 100);
    EXPECT_LT(last, 180);
    EXPECT_GT(last, 150);  // the line reaches to near the edge: cut, not dropped
}

TEST_F(LabelTest, NumberOfLinesLimitsTheWrappedHeight) {
    Font font = Font::systemFontOfSize(17);
    std::string text = "The quick brown fox jumps over the lazy dog and runs far away";
    struct Case {
        int lines;
        double minLines, maxLines;
    };
    // A limit of 0 means no limit: the text then needs at least three lines at this width. The
    // upper bound of 10 is loose, as the exact wrapping depends on the font.
    const Case cases[] = {{1, 1, 1}, {2, 2, 2}, {0, 3, 10}};
    for (const auto& c : cases) {
        auto label = Label::withFrame({0, 0, 120, 400});
        label->setFont(font);
        label->setText(text);
        label->setNumberOfLines(c.lines);
        label->setLineBreakMode(LineBreakMode::WordWrap);
        // The height of 0 does not restrict the answer, which still comes back as tall as the
        // permitted lines.
        Size s = label->sizeThatFits({120, 0});
        SCOPED_TRACE(c.lines);
        // The width is checked for labels that may wrap; a single line is not held to 120 here.
        if (c.lines != 1) {
            EXPECT_LE(s.width, 120);
        }
        EXPECT_GE(s.height, c.minLines * font.lineHeight() - 1);
        EXPECT_LE(s.height, c.maxLines * font.lineHeight() + 1);
    }
}

TEST_F(LabelTest, SizeToFitTakesTheOneLineTextSize) {
    auto label = Label::withFrame({10, 10, 0, 0});
    label->setText(kText);
    label->sizeToFit();
    Size expected = textmetrics::sizeWithFont(kText, label->font());
    EXPECT_NEAR(label->frame().width(), expected.width, 1);
    EXPECT_NEAR(label->frame().height(), expected.height, 1);
}

TEST_F(LabelTest, InkIsCentredVerticallyAndFollowsTheAlignment) {
    const double w = textmetrics::sizeWithFont("Quote", Font::systemFontOfSize(17)).width;
    struct Case {
        TextAlignment alignment;
        double inkFrom, inkTo;  // where the ink's left edge may be, in the window
    };
    // The label spans 100 to 500 with its middle at 300, so text of width w starts near 100, 300 -
    // w / 2 or 500 - w. The few points of slack allow for the blank space beside a glyph.
    const Case cases[] = {
        {TextAlignment::Left, 100, 104},
        {TextAlignment::Center, 300 - w / 2 - 3, 300 - w / 2 + 3},
        {TextAlignment::Right, 500 - w - 3, 500 - w + 3},
    };
    for (const auto& c : cases) {
        auto label = Label::withFrame({100, 100, 400, 80});
        label->setText("Quote");
        label->setTextAlignment(c.alignment);
        label->setBackgroundColor(Color::clear());
        window->addSubview(label);
        auto bitmap = window->snapshot();
        auto [first, last] = gfxtest::inkedColumns(*bitmap, {100, 100, 400, 80});
        EXPECT_GE(first, c.inkFrom);
        EXPECT_LE(first, c.inkTo);
        if (c.alignment == TextAlignment::Right) {
            EXPECT_GT(last, 490);
        }
        // No ink in the top and bottom quarters: the line sits in the middle.
        EXPECT_EQ(gfxtest::inkedPixels(*bitmap, {100, 100, 400, 20}), 0);
        EXPECT_EQ(gfxtest::inkedPixels(*bitmap, {100, 160, 400, 20}), 0);
        // Guards the two checks above, which a label that drew nothing would also pass.
        EXPECT_GT(gfxtest::inkedPixels(*bitmap, {100, 120, 400, 40}), 0);
        // The window is shared by the cases, so a label left in it would add its ink to the next
        // snapshot.
        label->removeFromSuperview();
    }
}

TEST_F(LabelTest, HighlightedLabelDrawsInItsHighlightedColour) {
    auto label = Label::withFrame({100, 100, 200, 40});
    label->setText("HHHH");
    label->setFont(Font::boldSystemFontOfSize(30));
    label->setHighlightedTextColor(Color::rgba(1, 0, 0));
    window->addSubview(label);
    auto redInk = [&] {
        auto bitmap = window->snapshot();
        int n = 0;
        for (double x = 100; x < 300; x += 1)
            for (double y = 100; y < 140; y += 1) {
                Color c = bitmap->colorAt({x, y});
                // White has full green and black has no red, so neither the label's default
                // background nor dark text is counted. Pale pixels at the glyph edges fall out as
                // well.
                if (c.red > 0.8 && c.green < 0.2) ++n;
            }
        return n;
    };
    EXPECT_EQ(redInk(), 0);
    label->setHighlighted(true);
    EXPECT_GT(redInk(), 20);
}

}  // namespace
