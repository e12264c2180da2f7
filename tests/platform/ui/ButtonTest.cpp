/*
 * Checks which title, colour and image a button shows in its various states, where it puts its
 * image and title, how it paints itself and when taps reach its actions. The fixture gives a black
 * window, a manual clock and a driver. Some layout tests work on a loose button and ask it for
 * layout directly; tests that touch or paint put the button in the window, because touches and
 * snapshots go through it.
 */
#include "platform/ui/Button.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "support/Pixels.h"
#include "support/ScopedManualClock.h"

namespace {

using namespace pf;

const Color kRed = Color::rgba(1, 0, 0);
const Color kGreen = Color::rgba(0, 1, 0);
const Color kBlue = Color::rgba(0, 0, 1);

// Columns of colours, one point each, side by side.
std::shared_ptr<Image> stripes(const std::vector<Color>& columns, double height = 10) {
    // The bitmap is as many points wide as there are colours, so column i covers x = i to i + 1
    // and a cap width in points counts columns.
    Bitmap bitmap({static_cast<double>(columns.size()), height});
    {
        Graphics g(bitmap);
        for (size_t i = 0; i < columns.size(); ++i) {
            g.setFillColor(columns[i]);
            g.fillRect({static_cast<double>(i), 0, 1, height});
        }
    }
    return bitmap.makeImage();
}

// The black background lets samples tell the button's own paint from the window showing past it,
// as at a rounded corner.
class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override { window->setBackgroundColor(Color::black()); }
    void TearDown() override { Application::shared().resetForTesting(); }

    zktest::ScopedManualClock clock;
    std::shared_ptr<Window> window = Window::withFrame({0, 0, 1024, 768});
    UiDriver driver{*window};
};

// A value is looked up for the exact combination of states and, failing that, for the normal
// state; there is no stop at a part of the combination. That is why the selected and highlighted
// row expects the normal image although one is set for selected alone. With nothing set even for
// normal, as for the background image, the result is null.
TEST_F(ButtonTest, ValuesFallBackToNormalForStatesNotSet) {
    auto b = Button::buttonWithType(ButtonType::Custom);
    auto normalImage = Image::blank({10, 10});
    auto selectedImage = Image::blank({12, 12});
    b->setTitle_forState("normal", ControlStateNormal);
    b->setTitle_forState("pressed", ControlStateHighlighted);
    b->setTitle_forState("chosen", ControlStateSelected);
    b->setTitle_forState("chosen+pressed", ControlStateSelected | ControlStateHighlighted);
    b->setTitleColor_forState(kRed, ControlStateNormal);
    b->setTitleColor_forState(kGreen, ControlStateDisabled);
    b->setImage_forState(normalImage, ControlStateNormal);
    b->setImage_forState(selectedImage, ControlStateSelected);

    struct Case {
        bool highlighted, selected, enabled;
        const char* title;
        Color color;
        std::shared_ptr<Image> image;
    };
    const Case cases[] = {
        {false, false, true, "normal", kRed, normalImage},
        {true, false, true, "pressed", kRed, normalImage},
        {false, true, true, "chosen", kRed, selectedImage},
        {true, true, true, "chosen+pressed", kRed, normalImage},
        {false, false, false, "normal", kGreen, normalImage},
    };
    for (const auto& c : cases) {
        b->setEnabled(c.enabled);
        b->setSelected(c.selected);
        b->setHighlighted(c.highlighted);
        SCOPED_TRACE(c.title);
        EXPECT_EQ(b->currentTitle(), c.title);
        EXPECT_EQ(b->currentTitleColor(), c.color);
        EXPECT_EQ(b->currentImage(), c.image);
        EXPECT_EQ(b->titleLabel()->text(), c.title);
        EXPECT_EQ(b->titleLabel()->textColor(), c.color);
        EXPECT_EQ(b->imageView()->image(), c.image);
        EXPECT_EQ(b->accessibleTexts(), std::vector<std::string>{c.title});
    }
    EXPECT_EQ(b->titleForState(ControlStateDisabled), "normal");
    EXPECT_EQ(b->backgroundImageForState(ControlStateHighlighted), nullptr);
}

// One touch is made by hand so that the title can be read between down and up; the driver's tap is
// the second, hence a count of 2.
TEST_F(ButtonTest, TouchShowsTheHighlightedTitleAndTapRunsTheAction) {
    auto b = Button::buttonWithType(ButtonType::RoundedRect);
    b->setFrame({100, 100, 120, 40});
    b->setTitle_forState("Buy", ControlStateNormal);
    b->setTitle_forState("Buying", ControlStateHighlighted);
    window->addSubview(b);
    int taps = 0;
    // The handler refers to b without owning it. A copy of the shared pointer, kept in an action
    // of the button itself, would keep the button alive for good.
    b->addTarget_action_forControlEvents(
        [&](Control& c, const TouchEvent* e) {
            EXPECT_EQ(&c, b.get());
            EXPECT_NE(e, nullptr);
            ++taps;
        },
        ControlEventTouchUpInside);
    // The driver finds the button by its title, not its label as well.
    EXPECT_EQ(driver.theByText("Buy"), b);
    window->touchDown({160, 120});
    EXPECT_EQ(b->currentTitle(), "Buying");
    window->touchUp({160, 120});
    EXPECT_EQ(b->currentTitle(), "Buy");
    driver.tap(b);
    EXPECT_EQ(taps, 2);
}

TEST_F(ButtonTest, ContentIsPlacedByAlignmentAndInsets) {
    auto b = Button::buttonWithType(ButtonType::Custom);
    b->setFrame({0, 0, 200, 60});
    b->setImage_forState(Image::blank({20, 20}), ControlStateNormal);
    b->setTitle_forState("Go", ControlStateNormal);
    b->layoutIfNeeded();
    Rect image = b->imageView()->frame();
    Rect title = b->titleLabel()->frame();
    // Centred together: the image, then the title.
    EXPECT_NEAR(image.x() + (title.maxX() - image.x()) / 2, 100, 1);
    EXPECT_NEAR(title.x(), image.maxX(), 1);
    EXPECT_EQ(image.y(), 20);

    // Insets are given as top, left, bottom, right. The content inset applies to both parts and
    // the part's own is added: the image lands at x = 10 + 3 = 13 and y = 5, the title at 10 + 20
    // + 8 = 38, where 20 is the image's width. Aligned right, the title ends at 200 - 10 = 190.
    b->setContentHorizontalAlignment(ControlContentHorizontalAlignment::Left);
    b->setContentVerticalAlignment(ControlContentVerticalAlignment::Top);
    b->setContentEdgeInsets({5, 10, 0, 0});
    b->setImageEdgeInsets({0, 3, 0, 0});
    b->setTitleEdgeInsets({0, 8, 0, 0});
    b->layoutIfNeeded();
    EXPECT_EQ(b->imageView()->frame().origin, Point(13, 5));
    // The image's inset moves the image only.
    EXPECT_NEAR(b->titleLabel()->frame().x(), 10 + 20 + 8, 1);

    b->setContentHorizontalAlignment(ControlContentHorizontalAlignment::Right);
    b->setContentEdgeInsets({0, 0, 0, 10});
    b->setImageEdgeInsets({});
    b->setTitleEdgeInsets({});
    b->layoutIfNeeded();
    EXPECT_NEAR(b->titleLabel()->frame().maxX(), 190, 1);
}

// A bar item's look: a 30-point image centred at the top, the title widened to the left by a
// negative inset so that it stands centred under the image, as wide as its text.
TEST_F(ButtonTest, ANegativeTitleInsetWidensTheTitleSoItStandsWholeUnderTheImage) {
    struct Case {
        const char* title;
        double width, fontSize;
    };
    const Case cases[] = {
        {"证券交易", 56, 11}, {"自选股", 56, 11},   {"融资融券", 56, 11},
        {"买入", 56, 11},     {"研究报告", 70, 11}, {"证券交易", 64, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " in " + std::to_string(c.width));
        auto b = Button::buttonWithType(ButtonType::Custom);
        b->setFrame({0, 0, c.width, 49});
        b->setImage_forState(Image::blank({30, 30}), ControlStateNormal);
        b->setTitle_forState(c.title, ControlStateNormal);
        b->titleLabel()->setFont(Font::systemFontOfSize(c.fontSize));
        // For a width of 56 this gives (56 - 30) / 2 = 13 on either side, leaving exactly the
        // image's 30. The title's room runs from -31 + 30 = -1 to 56, 57 points with its middle at
        // 27.5, within 1 of the button's 28.
        const double left = std::trunc((c.width - 30) / 2);
        b->setImageEdgeInsets({0, left, 14, std::trunc(c.width - left - 30)});
        b->setTitleEdgeInsets({30, -31, 3, 0});
        b->layoutIfNeeded();
        const Rect image = b->imageView()->frame();
        const Rect title = b->titleLabel()->frame();
        EXPECT_EQ(image.x(), left);
        EXPECT_EQ(image.width(), 30);
        // The title must have room for its text at the full font size; a label that fits by
        // shrinking its font would fail the last check.
        const double text =
            textmetrics::sizeWithFont(c.title, Font::systemFontOfSize(c.fontSize)).width;
        EXPECT_GE(title.width(), text);
        EXPECT_NEAR(title.midX(), c.width / 2, 1);
        EXPECT_GE(title.y(), 30);
        EXPECT_EQ(b->titleLabel()->actualFontSize(), c.fontSize);
    }
}

// The title gives way to the image, never the image to the title, whatever the insets.
TEST_F(ButtonTest, ATitleTooWideForItsRoomIsCutToWhatTheImageLeaves) {
    // The room is the button's 100 less the image's 20 and the title's side insets, and it stops
    // at zero: 100 - 20 - 10 - 10 = 60, a left inset of -20 gives the image's share back for 100,
    // and 90 would leave -10, so the width is 0.
    struct Case {
        EdgeInsets titleInsets;
        double expectedWidth;
    };
    // A 100-point button, a 20-point image, a title far wider than the button.
    const Case cases[] = {
        {{}, 80},           {{0, 10, 0, 0}, 70}, {{0, 10, 0, 10}, 60}, {{0, -20, 0, 0}, 100},
        {{0, 90, 0, 0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expectedWidth);
        auto b = Button::buttonWithType(ButtonType::Custom);
        b->setFrame({0, 0, 100, 40});
        b->setImage_forState(Image::blank({20, 20}), ControlStateNormal);
        b->setTitle_forState("a title much wider than its button", ControlStateNormal);
        b->setTitleEdgeInsets(c.titleInsets);
        b->layoutIfNeeded();
        EXPECT_EQ(b->imageView()->frame().width(), 20);
        EXPECT_NEAR(b->titleLabel()->frame().width(), c.expectedWidth, 1);
    }
}

// The font is changed on the label, not through the button, so the label's change has to reach the
// button and mark it for layout; otherwise the second layout call would find nothing to do and the
// old width would remain.
TEST_F(ButtonTest, ABiggerTitleFontLaysTheButtonOutAgain) {
    auto b = Button::buttonWithType(ButtonType::Custom);
    b->setFrame({0, 0, 300, 60});
    b->setTitle_forState("Trade", ControlStateNormal);
    window->addSubview(b);
    window->layoutIfNeeded();
    double before = b->titleLabel()->frame().width();
    b->titleLabel()->setFont(Font::boldSystemFontOfSize(30));
    window->layoutIfNeeded();
    EXPECT_GT(b->titleLabel()->frame().width(), before * 1.5);
    EXPECT_NEAR(b->titleLabel()->frame().midX(), 150, 1);
    EXPECT_EQ(b->titleLabel()->superview(), b);
    EXPECT_EQ(b->imageView()->superview(), b);
}

// The button covers x = 100 to 200. With 5-point caps, red ends at 105 and blue begins at 195.
// Scaled as a whole, the 11 columns would be about 9 points wide each, red would reach 145 and the
// sample at 120 would find it.
TEST_F(ButtonTest, StretchableBackgroundImageKeepsItsCaps) {
    // Five red columns, one green, five blue: only the green one stretches.
    auto image = stripes({kRed, kRed, kRed, kRed, kRed, kGreen, kBlue, kBlue, kBlue, kBlue, kBlue})
                     ->stretchableImageWithLeftCapWidth_topCapHeight(5, 0);
    auto b = Button::buttonWithType(ButtonType::Custom);
    b->setFrame({100, 100, 100, 40});
    b->setBackgroundImage_forState(image, ControlStateNormal);
    b->setBackgroundImage_forState(stripes({kBlue}), ControlStateHighlighted);
    window->addSubview(b);
    struct Sample {
        double x;
        Color expected;
    };
    const Sample samples[] = {{103, kRed}, {120, kGreen}, {180, kGreen}, {197, kBlue}};
    auto bitmap = window->snapshot();
    for (const auto& s : samples) EXPECT_TRUE(gfxtest::pixelIs(*bitmap, {s.x, 120}, s.expected));
    window->touchDown({150, 120});
    bitmap = window->snapshot();
    EXPECT_TRUE(gfxtest::pixelIs(*bitmap, {103, 120}, kBlue));
    window->touchUp({150, 120});
}

TEST_F(ButtonTest, RoundedRectIsWhiteWithAGreyBorderAndBlueTitle) {
    auto b = Button::buttonWithType(ButtonType::RoundedRect);
    b->setFrame({100, 100, 160, 40});
    b->setTitle_forState("OK", ControlStateNormal);
    window->addSubview(b);
    auto bitmap = window->snapshot();
    EXPECT_TRUE(gfxtest::pixelIs(*bitmap, {110, 120}, Color::white(1)));
    // The border sample is taken half a point inside the top edge, at mid-width; the loose bounds
    // accept a range of greys.
    Color border = bitmap->colorAt({180, 100.5});
    EXPECT_GT(border.red, 0.3);
    EXPECT_LT(border.red, 0.8);
    // The corner lies outside the rounding.
    EXPECT_TRUE(gfxtest::pixelIs(*bitmap, {100.5, 100.5}, Color::black()));
    // The label's frame is in the button's coordinates, while the snapshot is in the window's;
    // null as the target view means the window.
    Rect title = b->convertRect_toView(b->titleLabel()->frame(), nullptr);
    EXPECT_GT(gfxtest::inkedPixels(*bitmap, title), 0);
    // Searches the title at half-point steps for one pixel whose blue exceeds its red by more than
    // 0.2. White and grey have the two equal, so a hit is text ink.
    bool blueInk = false;
    for (double x = title.minX(); x < title.maxX() && !blueInk; x += 0.5)
        for (double y = title.minY(); y < title.maxY() && !blueInk; y += 0.5) {
            Color c = bitmap->colorAt({x, y});
            blueInk = c.blue > c.red + 0.2;
        }
    EXPECT_TRUE(blueInk);
}

// The action listens for all touch events together, so a count of 0 shows that neither the down
// nor the up got through, not just that no tap was completed.
TEST_F(ButtonTest, DisabledButtonIgnoresTouches) {
    auto b = Button::buttonWithType(ButtonType::Custom);
    b->setFrame({100, 100, 100, 40});
    b->setTitle_forState("Sell", ControlStateNormal);
    window->addSubview(b);
    int taps = 0;
    b->addTarget_action_forControlEvents([&](Control&, const TouchEvent*) { ++taps; },
                                         ControlEventAllTouchEvents);
    b->setEnabled(false);
    window->touchDown({150, 120});
    window->touchUp({150, 120});
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(b->state(), ControlStateDisabled);
}

}  // namespace
