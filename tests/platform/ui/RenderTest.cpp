#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "platform/backend/HeadlessScreen.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "support/TempDir.h"

namespace {

using pf::Color;
using pf::Point;
using pf::Rect;
using pf::View;
using pf::Window;

const Color kRed = Color::rgba(1, 0, 0);
const Color kGreen = Color::rgba(0, 1, 0);
const Color kBlue = Color::rgba(0, 0, 1);
const Color kWhite = Color::white(1);
const Color kBlack = Color::black();

::testing::AssertionResult colorNear(const Color& actual, const Color& expected,
                                     double tolerance = 0.02) {
    auto close = [&](double a, double b) { return std::fabs(a - b) <= tolerance; };
    // Components of a clear pixel do not matter.
    bool ok = close(actual.alpha, expected.alpha) &&
              (expected.alpha == 0 ||
               (close(actual.red, expected.red) && close(actual.green, expected.green) &&
                close(actual.blue, expected.blue)));
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " is not " << expected;
}

std::shared_ptr<View> box(const Rect& frame, const Color& color) {
    auto v = View::withFrame(frame);
    v->setBackgroundColor(color);
    return v;
}

class RenderTest : public testing::Test {
protected:
    void SetUp() override { window_ = Window::create(); }
    void TearDown() override { pf::Application::shared().resetForTesting(); }

    struct Sample {
        Point at;
        Color expected;
    };
    void expectSamples(const std::vector<Sample>& samples, const char* what = "") {
        auto bitmap = window_->snapshot();
        for (const auto& s : samples) {
            EXPECT_TRUE(colorNear(bitmap->colorAt(s.at), s.expected)) << what << " at " << s.at;
        }
    }

    std::shared_ptr<Window> window_;
};

TEST_F(RenderTest, NestedBackgroundsDrawInOrder) {
    auto parent = box({100, 100, 200, 200}, kRed);
    auto child = box({50, 50, 50, 50}, kBlue);
    auto sibling = box({250, 250, 100, 100}, kGreen);  // over the parent's corner
    window_->addSubview(parent);
    parent->addSubview(child);
    window_->addSubview(sibling);
    auto clear = View::withFrame({0, 0, 20, 20});  // no background: draws nothing
    parent->addSubview(clear);

    expectSamples({
        {{10, 10}, kBlack},  // the window, with the status bar
        {{105, 105}, kRed},  // under the clear view
        {{120, 180}, kRed},
        {{175, 175}, kBlue},
        {{260, 260}, kGreen},
        {{320, 320}, kGreen},
        {{290, 240}, kRed},
        {{500, 500}, kBlack},
    });
}

TEST_F(RenderTest, HiddenAndTransparentViewsAreNotDrawn) {
    auto hidden = box({0, 0, 100, 100}, kRed);
    auto transparent = box({100, 0, 100, 100}, kRed);
    auto childOfHidden = box({10, 10, 20, 20}, kBlue);
    window_->addSubview(hidden);
    window_->addSubview(transparent);
    hidden->addSubview(childOfHidden);
    hidden->setHidden(true);
    transparent->setAlpha(0);
    expectSamples({{{50, 50}, kBlack}, {{20, 20}, kBlack}, {{150, 50}, kBlack}});
}

TEST_F(RenderTest, AChildIsCutAtTheEdgeOfAParentThatClips) {
    struct Case {
        const char* name;
        bool clips;
        Color outside;
    };
    const Case cases[] = {{"clipping", true, kBlack}, {"not clipping", false, kBlue}};
    for (const auto& c : cases) {
        SetUp();
        auto parent = box({100, 100, 100, 100}, kGreen);
        auto child = box({50, 50, 100, 100}, kBlue);  // to 250, 250 in the window
        parent->setClipsToBounds(c.clips);
        window_->addSubview(parent);
        parent->addSubview(child);
        expectSamples({{{120, 120}, kGreen},
                       {{180, 180}, kBlue},
                       {{198, 198}, kBlue},
                       {{202, 202}, c.outside},
                       {{240, 240}, c.outside},
                       {{240, 180}, c.outside}},
                      c.name);
    }
}

TEST_F(RenderTest, HalfTransparentChildBlendsWithTheParentAsOneLayer) {
    auto parent = box({0, 100, 300, 300}, kWhite);
    auto child = box({50, 50, 100, 100}, kBlack);
    // A grandchild covering part of the child: the child's subtree fades as a whole, so the
    // overlap is no darker than the rest.
    auto grandchild = box({50, 0, 50, 100}, kBlack);
    child->setAlpha(0.5);
    window_->addSubview(parent);
    parent->addSubview(child);
    child->addSubview(grandchild);
    expectSamples({
        {{60, 160}, Color::white(0.5)},
        {{130, 160}, Color::white(0.5)},
        {{20, 120}, kWhite},
    });
}

// A faded image view with nothing else to it is painted with its alpha rather than in a layer:
// it shows what the layer showed, its image faded as a whole, plain or stretched from parts, and
// with a subview it still fades as one layer (the overlap no darker than the rest).
TEST_F(RenderTest, AFadedImageViewShowsItsImageFadedAsAWhole) {
    pf::Bitmap halves({20, 20});
    {
        pf::Graphics g(halves);
        g.setFillColor(kRed);
        g.fillRect({0, 0, 10, 20});
        g.setFillColor(Color::rgba(0, 0, 1, 0.5));
        g.fillRect({10, 0, 10, 20});
    }
    const auto image = halves.makeImage();
    const auto parts = image->stretchableImageWithLeftCapWidth_topCapHeight(10, 10);
    const Color red = Color::rgba(1, 0.5, 0.5), blue = Color::rgba(0.75, 0.75, 1);
    struct Case {
        const char* name;
        std::shared_ptr<pf::Image> image;
        bool withSubview;
        std::vector<Sample> samples;
    };
    const Case cases[] = {
        {"plain", image, false, {{{105, 130}, red}, {{155, 130}, blue}, {{95, 130}, kWhite}}},
        {"from parts",
         parts,
         false,
         {{{102, 130}, red}, {{108, 130}, red}, {{130, 130}, blue}, {{198, 158}, blue}}},
        {"with a subview",
         image,
         true,
         {{{105, 110}, red}, {{120, 130}, Color::rgba(0.5, 1, 0.5)}, {{155, 110}, blue}}},
    };
    for (const Case& c : cases) {
        SetUp();
        auto parent = box({0, 0, 400, 300}, kWhite);
        auto faded = pf::ImageView::withImage(c.image);
        faded->setFrame({100, 100, c.image->isStretchable() ? 100.0 : 60.0, 60});
        if (c.withSubview) faded->addSubview(box({10, 20, 40, 20}, kGreen));
        faded->setAlpha(0.5);
        window_->addSubview(parent);
        parent->addSubview(faded);
        expectSamples(c.samples, c.name);
    }
}

TEST_F(RenderTest, CornerRadiusRoundsTheBackgroundAndClipsWhenMasking) {
    struct Case {
        const char* name;
        bool masks;
        Color corner;  // where the child covers the rounded-off corner
    };
    const Case cases[] = {{"masking", true, Color::clear()}, {"not masking", false, kBlue}};
    for (const auto& c : cases) {
        SetUp();
        window_->setBackgroundColor(Color::clear());
        auto rounded = box({100, 100, 100, 100}, kRed);
        rounded->layer().cornerRadius = 30;
        rounded->layer().masksToBounds = c.masks;
        auto plain = box({300, 100, 100, 100}, kRed);
        plain->layer().cornerRadius = 30;
        auto cover = box({0, 0, 100, 20}, kBlue);  // along the top of the rounded view
        window_->addSubview(rounded);
        window_->addSubview(plain);
        rounded->addSubview(cover);
        expectSamples({{{101, 101}, c.corner},
                       {{150, 110}, kBlue},
                       {{150, 150}, kRed},
                       {{101, 150}, kRed},
                       {{198, 198}, Color::clear()},
                       {{301, 101}, Color::clear()},  // the background alone is rounded
                       {{398, 198}, Color::clear()},
                       {{350, 150}, kRed}},
                      c.name);
    }
}

TEST_F(RenderTest, BorderLiesOnTheEdgeOverTheSubviews) {
    auto framed = box({100, 100, 100, 100}, kWhite);
    framed->layer().borderWidth = 4;
    framed->layer().borderColor = kRed;
    auto filling = box({0, 0, 100, 50}, kBlue);
    window_->addSubview(framed);
    framed->addSubview(filling);
    expectSamples({
        {{101, 150}, kRed},
        {{198, 170}, kRed},
        {{150, 101}, kRed},  // over the blue subview
        {{150, 198}, kRed},
        {{106, 170}, kWhite},
        {{150, 30}, kBlack},
        {{150, 120}, kBlue},
        {{150, 180}, kWhite},
    });
}

TEST_F(RenderTest, ShadowDarkensJustOutsideTheBottomEdge) {
    window_->setBackgroundColor(kWhite);
    auto card = box({100, 100, 100, 100}, kWhite);
    window_->addSubview(card);
    auto before = window_->snapshot();
    card->layer().shadowOpacity = 0.8;
    card->layer().shadowOffset = {0, 4};
    card->layer().shadowRadius = 2;
    card->setNeedsDisplay();
    auto after = window_->snapshot();

    EXPECT_TRUE(colorNear(before->colorAt({150, 201}), kWhite));
    const Color below = after->colorAt({150, 201});
    EXPECT_LT(below.red, 0.7) << below;
    EXPECT_TRUE(colorNear(after->colorAt({150, 150}), kWhite));  // the card itself
    EXPECT_TRUE(colorNear(after->colorAt({150, 95}), kWhite));   // nothing above it
    EXPECT_TRUE(colorNear(after->colorAt({150, 215}), kWhite));  // nor far below

    // A view that clips casts none.
    card->setClipsToBounds(true);
    EXPECT_TRUE(colorNear(window_->snapshot()->colorAt({150, 201}), kWhite));
}

TEST_F(RenderTest, PatternColourTilesAnImage) {
    // A 10 × 10 tile: red on the left half, blue on the right.
    pf::Bitmap tile({10, 10});
    {
        pf::Graphics g(tile);
        g.setFillColor(kRed);
        g.fillRect({0, 0, 5, 10});
        g.setFillColor(kBlue);
        g.fillRect({5, 0, 5, 10});
    }
    auto patterned = View::withFrame({100, 100, 40, 20});
    patterned->setBackgroundColor(Color::patternImage(tile.makeImage()));
    window_->addSubview(patterned);
    expectSamples({
        {{102, 105}, kRed},
        {{107, 105}, kBlue},
        {{112, 115}, kRed},
        {{137, 115}, kBlue},
        {{145, 105}, kBlack},  // the pattern stays inside the view
    });
}

// Paints a green square that reaches past its bounds.
class Overdrawing : public View {
public:
    using View::View;
    void drawRect(pf::Graphics& g, const Rect& rect) override {
        ++draws;
        g.setFillColor(kGreen);
        g.fillRect({rect.x() + 10, rect.y() + 10, rect.width(), rect.height()});
    }
    int draws = 0;
};

TEST_F(RenderTest, DrawRectStaysInTheBoundsWhetherTheViewClipsOrNot) {
    for (bool clips : {false, true}) {
        SetUp();
        auto v = std::make_shared<Overdrawing>(Rect(100, 100, 50, 50));
        v->setBackgroundColor(kRed);
        v->setClipsToBounds(clips);
        window_->addSubview(v);
        expectSamples({{{105, 105}, kRed}, {{120, 120}, kGreen}, {{155, 155}, kBlack}},
                      clips ? "clips" : "does not clip");
        EXPECT_EQ(v->draws, 1);
        EXPECT_FALSE(v->needsDisplay());
    }
}

TEST_F(RenderTest, TransformsAndScrolledBoundsMoveTheDrawing) {
    auto bar = box({100, 140, 100, 20}, kRed);  // turned upright: x 140..160, y 100..200
    bar->setTransform(pf::AffineTransform::rotation(std::numbers::pi / 2));
    auto scroller = box({300, 100, 100, 100}, kWhite);
    scroller->setClipsToBounds(true);
    scroller->addSubview(box({0, 50, 100, 100}, kBlue));
    scroller->setBounds({0, 40, 100, 100});  // the content moves up by 40
    window_->addSubview(bar);
    window_->addSubview(scroller);
    expectSamples({
        {{150, 105}, kRed},
        {{150, 195}, kRed},
        {{110, 150}, kBlack},
        {{350, 105}, kWhite},
        {{350, 115}, kBlue},
        {{350, 195}, kBlue},
    });
}

// Lays its only subview out across its width.
class Stretching : public View {
public:
    using View::View;
    void layoutSubviews() override {
        ++layouts;
        if (!subviews().empty()) subviews()[0]->setFrame({0, 0, bounds().width(), 10});
    }
    int layouts = 0;
};

TEST_F(RenderTest, LayoutRunsBeforeDrawing) {
    auto v = std::make_shared<Stretching>(Rect(100, 100, 200, 100));
    v->addSubview(box({}, kBlue));
    window_->addSubview(v);
    expectSamples({{{295, 105}, kBlue}});
    v->setFrame({100, 100, 300, 100});
    expectSamples({{{395, 105}, kBlue}});
    EXPECT_EQ(v->layouts, 2);
}

TEST_F(RenderTest, WindowIsDirtyUntilItIsDrawnAgain) {
    auto v = box({0, 0, 10, 10}, kRed);
    window_->addSubview(v);
    auto loose = box({0, 0, 10, 10}, kRed);
    EXPECT_TRUE(window_->isDirty());
    window_->snapshot();
    EXPECT_FALSE(window_->isDirty());

    struct Case {
        const char* name;
        std::function<void()> change;
        bool dirty;
    };
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"a view out of the window",
         [&] {
             loose->setFrame({1, 1, 5, 5});
         },
         false},
        {"display", [&] { v->setNeedsDisplay(); }, true},
        {"layout", [&] { v->setNeedsLayout(); }, true},
        {"frame",
         [&] {
             v->setFrame({5, 5, 10, 10});
         },
         true},
        {"colour", [&] { v->setBackgroundColor(kBlue); }, true},
        {"alpha", [&] { v->setAlpha(0.5); }, true},
        {"hidden", [&] { v->setHidden(true); }, true},
        // Nothing of it shows, so nothing is drawn again.
        {"alpha while hidden", [&] { v->setAlpha(0.7); }, false},
        {"added", [&] { window_->addSubview(loose); }, true},
        {"removed", [&] { loose->removeFromSuperview(); }, true},
    };
    // The screen hears of it once, when the window turns dirty, and not of a second change
    // before it draws.
    int told = 0;
    const int observer = Window::addRedrawObserver([&] { ++told; });
    for (const auto& c : cases) {
        told = 0;
        c.change();
        EXPECT_EQ(window_->isDirty(), c.dirty) << c.name;
        EXPECT_EQ(told, c.dirty ? 1 : 0) << c.name;
        window_->setNeedsLayout();
        EXPECT_EQ(told, 1) << c.name;
        window_->snapshot();
    }
    // Another window shown is another picture, however clean its tree.
    told = 0;
    window_->makeKeyAndVisible();
    EXPECT_EQ(told, 1);
    window_->makeKeyAndVisible();
    EXPECT_EQ(told, 1);
    Window::removeRedrawObserver(observer);
    v->setNeedsDisplay();
    EXPECT_EQ(told, 1);
    window_->snapshot();

    // A picture taken aside leaves the screen to draw what changed: the change is still due.
    v->setHidden(false);
    v->setAlpha(1);
    v->setBackgroundColor(kRed);
    auto aside = window_->picture();
    ASSERT_TRUE(aside);
    EXPECT_TRUE(colorNear(aside->colorAt({6, 6}), kRed));
    EXPECT_TRUE(window_->isDirty());
    window_->snapshot();
    window_->picture();
    EXPECT_FALSE(window_->isDirty()) << "nothing changed since the screen drew";
}

TEST_F(RenderTest, ScaleTwoDrawsTwiceThePixels) {
    pf::Screen::setScale(2);
    auto v = box({0, 0, 1, 1}, kRed);
    window_->addSubview(v);
    auto bitmap = window_->snapshot();
    pf::Screen::setScale(1);
    EXPECT_EQ(bitmap->pixelWidth(), 2048);
    EXPECT_EQ(bitmap->pixelHeight(), 1536);
    EXPECT_TRUE(colorNear(bitmap->colorAt({0.75, 0.75}), kRed));
    EXPECT_TRUE(colorNear(bitmap->colorAt({1.25, 0.25}), kBlack));
}

// Drawing leaves out only what cannot show: a view under an opaque view drawn after it, and the
// background under opaque subviews. What reaches past them still shows: a subview sticking out of
// a covered view, the shadow of a covered view, a fading view, a background around a subview on
// half points.
TEST_F(RenderTest, WhatOpaqueViewsDrawnLaterHideIsLeftOutAndNothingElse) {
    window_->setBackgroundColor(kWhite);
    auto covered = box({0, 0, 100, 100}, kRed);
    covered->addSubview(box({90, 90, 30, 30}, kGreen));  // sticks out at the bottom right
    window_->addSubview(covered);
    window_->addSubview(box({0, 0, 100, 100}, kBlue));

    auto shadowed = box({150, 0, 50, 50}, kRed);
    shadowed->layer().shadowOpacity = 1;
    shadowed->layer().shadowRadius = 0;
    shadowed->layer().shadowOffset = {20, 20};
    window_->addSubview(shadowed);
    window_->addSubview(box({150, 0, 50, 50}, kBlue));

    auto fading = box({0, 150, 50, 50}, kRed);
    fading->setAlpha(0.5);
    window_->addSubview(fading);

    auto parent = box({100, 150, 100, 100}, kGreen);
    parent->addSubview(box({10.5, 10.5, 50, 50}, kBlue));
    window_->addSubview(parent);

    expectSamples({{{50, 50}, kBlue},
                   {{105, 105}, kGreen},
                   {{95, 95}, kBlue},
                   {{210, 60}, kBlack},
                   {{175, 25}, kBlue},
                   {{25, 175}, Color::rgba(1, 0.5, 0.5)},
                   {{105, 155}, kGreen},
                   {{130, 180}, kBlue},
                   {{180, 230}, kGreen}});
}

// A background tiled from a picture of one opaque colour hides what lies under it as that colour
// would; a picture of two colours, or one not wholly opaque, does not.
TEST_F(RenderTest, APictureOfOneOpaqueColourTiledHidesWhatLiesUnderIt) {
    auto tileOf = [](std::vector<Color> colours) {
        pf::Bitmap tile({4, 2});
        pf::Graphics g(tile);
        for (size_t i = 0; i < colours.size(); ++i) {
            g.setFillColor(colours[i]);
            g.fillRect({double(i) * 4 / double(colours.size()), 0, 4 / double(colours.size()), 2});
        }
        return tile.makeImage();
    };
    const struct {
        const char* name;
        std::vector<Color> colours;
        bool hides;
    } kCases[] = {
        {"one opaque colour", {kBlue}, true},
        {"two colours", {kBlue, kRed}, false},
        {"one colour, half transparent", {Color::rgba(0, 0, 1, 0.5)}, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        auto under = std::make_shared<Overdrawing>(Rect{20, 20, 40, 40});
        window_->addSubview(under);
        auto patterned = View::withFrame({10, 10, 80, 80});
        patterned->setBackgroundColor(Color::patternImage(tileOf(c.colours)));
        window_->addSubview(patterned);
        if (c.hides) {
            expectSamples({{{40, 40}, kBlue}, {{11, 88}, kBlue}});
        } else {
            window_->snapshot();
        }
        EXPECT_EQ(under->draws, c.hides ? 0 : 1);
        under->removeFromSuperview();
        patterned->removeFromSuperview();
    }
}

// A screen draws into the picture it drew before; a window that does not cover itself is cleared
// first, so that nothing of the last picture stays.
TEST_F(RenderTest, AScreenDrawingAgainKeepsNothingOfTheLastPicture) {
    window_->setBackgroundColor(Color::clear());
    auto v = box({10, 30, 100, 100}, kRed);
    window_->addSubview(v);
    window_->makeKeyAndVisible();
    pf::HeadlessScreen screen;
    ASSERT_TRUE(screen.render());
    const pf::Bitmap* first = screen.bitmap();
    EXPECT_TRUE(colorNear(first->colorAt({50, 50}), kRed));
    v->removeFromSuperview();
    ASSERT_TRUE(screen.render());
    EXPECT_EQ(screen.bitmap(), first);
    EXPECT_TRUE(colorNear(screen.bitmap()->colorAt({50, 50}), Color::clear()));
}

TEST_F(RenderTest, HeadlessScreenRedrawsOnlyWhatChangedAndWritesPng) {
    zktest::TempDir dir;
    ASSERT_TRUE(dir.ok());
    pf::HeadlessScreen screen;
    EXPECT_FALSE(screen.render());  // no key window yet
    EXPECT_FALSE(screen.writePng(dir.path("none.png")));

    auto v = box({10, 30, 100, 100}, kRed);
    window_->addSubview(v);
    window_->makeKeyAndVisible();
    EXPECT_TRUE(screen.render());
    EXPECT_FALSE(screen.render());
    ASSERT_NE(screen.bitmap(), nullptr);
    EXPECT_TRUE(colorNear(screen.bitmap()->colorAt({50, 50}), kRed));

    v->setBackgroundColor(kBlue);
    EXPECT_TRUE(screen.writePng(dir.path("shot.png")));
    EXPECT_TRUE(colorNear(screen.bitmap()->colorAt({50, 50}), kBlue));
    EXPECT_GT(std::filesystem::file_size(dir.path("shot.png")), 0u);

    // Another key window is drawn even when it has not changed since its own last picture.
    auto other = Window::create();
    other->snapshot();
    other->makeKeyAndVisible();
    EXPECT_TRUE(screen.render());
    EXPECT_TRUE(colorNear(screen.bitmap()->colorAt({50, 50}), kBlack));
}

// Where a change asks the window to be drawn again: the view's bounds when it asks, where it was
// and where it is when it moves, what it draws beyond its bounds (subviews sticking out, its
// shadow); nothing from inside a hidden view. Rectangles in window coordinates on whole points.
TEST_F(RenderTest, AChangeDamagesWhereTheViewShows) {
    auto parent = box({100, 100, 200, 200}, kRed);
    auto child = box({10, 10, 20, 20}, kGreen);
    parent->addSubview(child);
    window_->addSubview(parent);
    auto hidden = box({0, 0, 50, 50}, kBlue);
    hidden->setHidden(true);
    auto inHidden = box({0, 0, 10, 10}, kRed);
    hidden->addSubview(inHidden);
    window_->addSubview(hidden);
    window_->snapshot();

    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<Rect> damaged;
    };
    const Case cases[] = {
        {"drawn again", [&] { child->setNeedsDisplay(); }, {{110, 110, 20, 20}}},
        {"moved",
         [&] {
             child->setFrame({50.5, 10, 20, 20});
         },
         {{110, 110, 20, 20}, {150, 110, 21, 20}}},
        {"a subview sticking out of its parent",
         [&] {
             child->setFrame({190, 10, 20, 20});
         },
         {{150, 110, 21, 20}, {290, 110, 20, 20}}},
        {"faded with a subview sticking out",
         [&] { parent->setAlpha(0.5); },
         {{100, 100, 210, 200}}},
        {"shadowed",
         [&] {
             parent->setAlpha(1);
             window_->snapshot();
             parent->setClipsToBounds(true);
             window_->snapshot();
             parent->layer().shadowOpacity = 1;
             parent->layer().shadowRadius = 2;
             parent->layer().shadowOffset = {0, 3};
             parent->setHidden(true);
         },
         {{100, 100, 200, 200}}},
        {"inside a hidden view",
         [&] {
             inHidden->setFrame({5, 5, 10, 10});
         },
         {}},
    };
    for (const auto& c : cases) {
        c.change();
        EXPECT_EQ(window_->damagedRects(), c.damaged) << c.name;
        window_->snapshot();
    }
    // A shadowed view unclipped: its shadow's reach too.
    parent->setClipsToBounds(false);
    parent->setHidden(false);
    window_->snapshot();
    parent->setBackgroundColor(kBlue);
    EXPECT_EQ(window_->damagedRects(), (std::vector<Rect>{{100, 100, 200, 200}}));
    window_->snapshot();
    parent->setAlpha(0.5);
    EXPECT_EQ(window_->damagedRects(), (std::vector<Rect>{{95, 98, 220, 210}}));
}

// A screen drawing again only where views changed comes out pixel for pixel as a whole drawing:
// text, a fading layer, a shadow (blurred from the whole view, also when only a part changed), a
// turned view, rounded corners, a border, a clipping parent, at both scales; and it draws no
// more than a small share of the window for a small change.
TEST_F(RenderTest, APartialRedrawGivesThePixelsOfAWholeOne) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        pf::Screen::setScale(scale);
        window_ = Window::withFrame({0, 0, 320, 240});
        window_->setBackgroundColor(kWhite);
        auto panel = box({20, 20, 150, 120}, Color::rgba(0.9, 0.9, 0.6));
        panel->layer().cornerRadius = 8;
        panel->layer().borderWidth = 1.5;
        panel->layer().borderColor = kBlue;
        panel->layer().shadowOpacity = 0.8;
        panel->layer().shadowRadius = 4;
        panel->layer().shadowOffset = {2, 3};
        auto label = pf::Label::withFrame({10.5, 10, 120, 24});
        label->setText("浦江银行 12.34");
        label->setBackgroundColor(Color::clear());
        panel->addSubview(label);
        auto flash = box({10, 50, 60, 20}, kRed);
        panel->addSubview(flash);
        window_->addSubview(panel);
        auto fading = box({200, 30, 80, 60}, kGreen);
        fading->setAlpha(0.6);
        fading->addSubview(box({-10, 40, 30, 30}, kBlue));
        window_->addSubview(fading);
        auto turned = box({200, 140, 60, 30}, kRed);
        turned->setTransform(pf::AffineTransform::rotation(0.3));
        window_->addSubview(turned);
        auto clipper = box({30, 170, 100, 50}, kBlack);
        clipper->setClipsToBounds(true);
        auto inside = box({80, 10, 60, 20}, kWhite);
        clipper->addSubview(inside);
        window_->addSubview(clipper);
        // A shadowed sheet sliding in over the bottom edge: its shadow lies partly outside.
        auto sheet = box({250, 215, 60, 60}, kWhite);
        sheet->layer().shadowOpacity = 0.8;
        sheet->layer().shadowRadius = 4;
        window_->addSubview(sheet);
        // A price whose marks fade: one under its text, one over it; another mark far off, so
        // that what is drawn spans the text without touching it.
        auto price = pf::Label::withFrame({190, 102, 120, 28});
        price->setText("浦江银行 12.34");
        price->setBackgroundColor(Color::clear());
        auto under = box({45, 24, 60, 4}, kRed);
        under->setAlpha(0);
        price->addSubview(under);
        auto over = box({20, 12, 60, 4}, kBlue);
        over->setAlpha(0);
        price->addSubview(over);
        window_->addSubview(price);
        auto far = box({160, 5, 60, 4}, kRed);
        far->setAlpha(0);
        window_->addSubview(far);
        window_->makeKeyAndVisible();
        pf::HeadlessScreen screen;
        ASSERT_TRUE(screen.render());

        struct Case {
            const char* name;
            std::function<void()> change;
            double mostShare;  // of the window drawn again
        };
        const Case cases[] = {
            {"a flash", [&] { flash->setBackgroundColor(kGreen); }, 0.4},
            {"text", [&] { label->setText("浦江银行 12.35"); }, 0.4},
            {"a fading view moved",
             [&] {
                 fading->setCenter({235, 70});
             },
             0.3},
            {"a turned view turned",
             [&] { turned->setTransform(pf::AffineTransform::rotation(-0.2)); }, 0.3},
            {"a clipped subview moved",
             [&] {
                 inside->setFrame({60, 20, 60, 20});
             },
             0.2},
            {"a view hidden", [&] { flash->setHidden(true); }, 0.4},
            {"a sheet sliding in over the edge", [&] { sheet->setCenter({280, 235}); }, 0.2},
            {"marks fading under a price and far from it",
             [&] {
                 under->setAlpha(0.5);
                 far->setAlpha(0.5);
             },
             0.05},
            {"a mark fading over a price's text", [&] { over->setAlpha(0.7); }, 0.05},
            // A shadow given after the first picture is found, and blurred from all the view
            // when a part of it changes.
            {"a view given a shadow",
             [&] {
                 fading->layer().shadowOpacity = 0.8;
                 fading->setNeedsDisplay();
             },
             0.5},
            {"a part of the newly shadowed view changed",
             [&] { fading->subviews().front()->setBackgroundColor(kRed); }, 0.5},
            {"a view added over two",
             [&] {
                 window_->addSubview(box({150, 60, 80, 40}, kBlue));
             },
             0.5},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            c.change();
            ASSERT_TRUE(screen.render());
            double drawn = 0;
            for (const Rect& r : window_->drawnRects()) drawn += r.width() * r.height();
            EXPECT_LE(drawn, c.mostShare * 320 * 240);
            auto whole = window_->picture();
            const pf::Bitmap& part = *screen.bitmap();
            int differing = 0;
            const double step = 1 / scale;
            for (double y = step / 2; y < 240; y += step) {
                for (double x = step / 2; x < 320; x += step) {
                    const Color a = part.colorAt({x, y}), b = whole->colorAt({x, y});
                    if (!(a == b) && differing++ < 3)
                        ADD_FAILURE() << "at " << Point{x, y} << ": " << a << ", whole " << b;
                }
            }
            EXPECT_EQ(differing, 0);
        }
        pf::Application::shared().resetForTesting();
    }
    pf::Screen::setScale(1);
}

}  // namespace
