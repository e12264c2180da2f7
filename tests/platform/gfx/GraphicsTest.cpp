/*
 * Checks the drawing context by painting small scenes into bitmaps and sampling chosen points.
 * Graphics holds the state that the tests change, such as colours, line style, path, clip,
 * transform and shadow, and the Bitmap under it receives the pixels. Sample points are picked so
 * that a wrong offset, width or leaked state would change the colour found there. Some tests
 * instead compare whole bitmaps, either with a second way of drawing the same gradient or with a
 * tiling done directly in cairo. Several checks depend on the order of calls, as with saves and
 * restores, layers, and clips set before or after a translation.
 */
#include "platform/gfx/Graphics.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <cmath>
#include <numbers>
#include <vector>

#include "support/Pixels.h"

namespace pf {
namespace {

using gfxtest::pixelIs;

const Color kRed = Color::rgba(1, 0, 0);
const Color kBlue = Color::rgba(0, 0, 1);
const Color kBlack = Color::rgba(0, 0, 0);
const Color kWhite = Color::rgba(1, 1, 1);
const Color kClear = Color::clear();

constexpr double kPi = std::numbers::pi;

TEST(GraphicsTest, FillAndStrokeUseTheirColoursAndTheLineWidth) {
    struct Case {
        double lineWidth;
        Point p;
        Color expected;
    };
    // A rectangle from 10 to 50, filled red and stroked blue: the stroke straddles the edge.
    const Case cases[] = {
        {2, {30, 30}, kRed},    {2, {9.5, 30}, kBlue},   {2, {10.5, 30}, kBlue},
        {2, {11.5, 30}, kRed},  {2, {8.5, 30}, kClear},  {6, {7.5, 30}, kBlue},
        {6, {12.5, 30}, kBlue}, {6, {13.5, 30}, kRed},   {6, {6.5, 30}, kClear},
        {6, {30, 52.5}, kBlue}, {6, {30, 53.5}, kClear},
    };
    // Half of the line lies on each side of the edge. Width 2 covers 9 to 11 and width 6 covers 7
    // to 13, so 12.5 is blue for the wide line and 13.5 is red again. At the bottom edge, 50, the
    // wide line reaches 53.
    for (double scale : {1.0, 2.0}) {
        for (const Case& c : cases) {
            Bitmap b({60, 60}, scale);
            Graphics g(b);
            g.setFillColor(kRed);
            g.setStrokeColor(kBlue);
            g.setLineWidth(c.lineWidth);
            // The fill has to come first: the inner half of the stroke lies over it, which is why
            // 10.5 is expected to be blue.
            g.fillRect({10, 10, 40, 40});
            g.strokeRect({10, 10, 40, 40});
            EXPECT_TRUE(pixelIs(b, c.p, c.expected)) << "width " << c.lineWidth << " @" << scale;
        }
    }
}

TEST(GraphicsTest, DashWithPhase) {
    struct Case {
        double phase;
        double onX;
        double offX;
    };
    // Dashes of 10 on, 10 off; the phase shifts the pattern to the left.
    const Case cases[] = {
        {0, 5, 15}, {0, 25, 35}, {5, 2, 10}, {5, 20, 30}, {10, 15, 5}, {25, 2, 10},
    };
    // With phase 5 the line starts halfway through a dash: on to 5, off to 15, on to 25, off to
    // 35. Phase 25 is one whole period of 20 plus 5, so it gives the same pattern. Phase 10 starts
    // with the gap.
    for (const Case& c : cases) {
        Bitmap b({100, 20});
        Graphics g(b);
        g.setStrokeColor(kBlack);
        g.setLineWidth(4);
        g.setLineDash(c.phase, {10, 10});
        g.moveTo({0, 10});
        g.addLineTo({100, 10});
        g.strokePath();
        EXPECT_TRUE(pixelIs(b, {c.onX, 10}, kBlack)) << "phase " << c.phase;
        EXPECT_TRUE(pixelIs(b, {c.offX, 10}, kClear)) << "phase " << c.phase;
    }
}

TEST(GraphicsTest, InvalidDashDrawsSolid) {
    for (const std::vector<double>& dash :
         {std::vector<double>{}, std::vector<double>{0, 0}, std::vector<double>{4, -1}}) {
        Bitmap b({40, 10});
        Graphics g(b);
        g.setLineWidth(4);
        // A valid dash is set first, so that ignoring the bad one would show: the old pattern
        // leaves a gap from 3 to 6, where the sample at 4 lies. The bad pattern must therefore
        // replace the old one with a solid line.
        g.setLineDash(0, {3, 3});
        g.setLineDash(2, dash);
        g.moveTo({0, 5});
        g.addLineTo({40, 5});
        g.strokePath();
        for (double x : {1.0, 4.0, 8.0, 20.0}) EXPECT_TRUE(pixelIs(b, {x, 5}, kBlack)) << x;
    }
}

TEST(GraphicsTest, NestedClipsLeaveOnlyTheirIntersection) {
    Bitmap b({100, 100});
    Graphics g(b);
    g.saveGState();
    g.clipToRect({0, 0, 60, 60});
    // This clip comes from a path and the first from a rectangle. Both narrow the same clip: 0 to
    // 60 and 40 to 100 leave 40 to 60 on each axis, hence the 20 by 20 box.
    g.addRect({40, 40, 60, 60});
    g.clip();
    EXPECT_EQ(g.clipBoundingBox(), (Rect{40, 40, 20, 20}));
    g.setFillColor(kRed);
    g.fillRect({0, 0, 100, 100});
    g.restoreGState();

    struct Case {
        Point p;
        Color expected;
    };
    const Case cases[] = {
        {{50, 50}, kRed},   {{41, 59}, kRed},   {{30, 30}, kClear}, {{70, 70}, kClear},
        {{50, 30}, kClear}, {{30, 50}, kClear}, {{59, 61}, kClear}, {{61, 59}, kClear},
    };
    for (const Case& c : cases) EXPECT_TRUE(pixelIs(b, c.p, c.expected));
    // The box is the full bitmap again because both clips were set after the save.
    EXPECT_EQ(g.clipBoundingBox(), (Rect{0, 0, 100, 100}));
}

TEST(GraphicsTest, ClipBoundingBoxIsInUserSpace) {
    Bitmap b({100, 100}, 2);
    Graphics g(b);
    g.translate(10, 20);
    // The bitmap is 200 pixels wide, yet the box says 100, since it is in points. Its corner is
    // negative because the user origin now sits at (10, 20), so the bitmap's own corner is at
    // (-10, -20).
    EXPECT_EQ(g.clipBoundingBox(), (Rect{-10, -20, 100, 100}));
    g.scale(2, 2);
    // The clip covers 20 points of the bitmap after the scaling, but must be reported as the 10
    // units that were passed in.
    g.clipToRect({0, 0, 10, 10});
    EXPECT_EQ(g.clipBoundingBox(), (Rect{0, 0, 10, 10}));
}

TEST(GraphicsTest, TransparencyLayerCompositesOnceWithItsAlpha) {
    Bitmap b({40, 20});
    Graphics g(b);
    g.setFillColor(kBlack);
    g.fillRect({0, 0, 40, 20});
    g.beginTransparencyLayer(0.5);
    g.setFillColor(kWhite);
    g.fillRect({0, 0, 30, 20});
    // Overlapping shapes inside the layer do not add up: the layer is composited as one.
    g.fillRect({10, 0, 30, 20});
    g.endTransparencyLayer();
    // White at half alpha over black gives 0.5. The sample at 20 lies under both rectangles; had
    // each been blended separately, it would read 0.5 + 0.5 × 0.5 = 0.75.
    for (double x : {5.0, 20.0, 35.0}) {
        Color c = b.colorAt({x, 10});
        EXPECT_NEAR(c.red, 0.5, 0.02) << x;
        EXPECT_NEAR(c.green, 0.5, 0.02) << x;
        EXPECT_NEAR(c.alpha, 1, 0.01) << x;
    }
}

TEST(GraphicsTest, TransparencyLayerKeepsStateChangesInside) {
    Bitmap b({40, 20});
    Graphics g(b);
    g.setFillColor(kRed);
    g.beginTransparencyLayer(1);
    g.setFillColor(kBlue);
    g.saveGState();  // left open: the layer's end closes it
    g.translate(20, 0);
    g.endTransparencyLayer();
    // Drawn after the layer, this must use the red and the origin from before it. A leaked
    // translation would put it at 20 to 30, where the second sample looks.
    g.fillRect({0, 0, 10, 10});
    EXPECT_TRUE(pixelIs(b, {5, 5}, kRed));
    EXPECT_TRUE(pixelIs(b, {25, 5}, kClear));
}

TEST(GraphicsTest, SaveAndRestoreKeepColoursLineWidthAndDash) {
    Bitmap b({100, 40});
    Graphics g(b);
    g.setFillColor(kRed);
    g.setStrokeColor(kBlue);
    g.setLineWidth(6);
    g.setLineDash(0, {4, 4});
    g.saveGState();
    g.setFillColor(kWhite);
    g.setStrokeColor(kWhite);
    g.setLineWidth(1);
    g.setLineDash(0, {});
    g.translate(50, 0);
    g.restoreGState();
    g.restoreGState();  // one too many: ignored

    // These shapes show what the restore brought back. The fill would land at 50 to 70 if the
    // translation had survived. The line is 6 wide and covers y 27 to 33, so 27.5 is painted,
    // which a width of 1 would miss. With a dash of 4 on and 4 off, x 6 falls in the first gap.
    g.fillRect({0, 0, 20, 20});
    g.moveTo({0, 30});
    g.addLineTo({100, 30});
    g.strokePath();
    EXPECT_TRUE(pixelIs(b, {10, 10}, kRed));
    EXPECT_TRUE(pixelIs(b, {60, 10}, kClear));
    EXPECT_TRUE(pixelIs(b, {2, 27.5}, kBlue));  // wide
    EXPECT_TRUE(pixelIs(b, {6, 30}, kClear));   // dashed
}

TEST(GraphicsTest, RoundedRectCornerIsTransparent) {
    for (double scale : {1.0, 2.0}) {
        Bitmap b({40, 40}, scale);
        Graphics g(b);
        g.setFillColor(kRed);
        g.addRoundedRect({0, 0, 40, 40}, 10);
        g.fillPath();
        // The corner's circle is centred at (10, 10) with radius 10. The point (1.5, 1.5) is about
        // 12 away from that centre and stays clear, while (4.5, 4.5) is about 7.8 away and is
        // filled.
        EXPECT_TRUE(pixelIs(b, {0.1, 0.1}, kClear)) << scale;
        EXPECT_TRUE(pixelIs(b, {39.9, 39.9}, kClear)) << scale;
        EXPECT_TRUE(pixelIs(b, {1.5, 1.5}, kClear)) << scale;
        EXPECT_TRUE(pixelIs(b, {20, 20}, kRed)) << scale;
        EXPECT_TRUE(pixelIs(b, {0.5, 20}, kRed)) << scale;
        EXPECT_TRUE(pixelIs(b, {20, 0.5}, kRed)) << scale;
        EXPECT_TRUE(pixelIs(b, {4.5, 4.5}, kRed)) << scale;
    }
}

TEST(GraphicsTest, LinearGradientIsExtendedPastBothEnds) {
    Bitmap b({200, 10});
    Graphics g(b);
    // The ramp runs from 50 to 150, so x 125 is three quarters along and takes 0.75 of the blue.
    // Points before 50 or after 150 keep the nearest end colour instead of staying clear.
    g.drawLinearGradient({kRed, kBlue}, {0, 1}, {50, 0}, {150, 0});
    struct Case {
        double x;
        Color expected;
    };
    const Case cases[] = {
        {5, kRed},
        {50.5, Color::rgba(0.995, 0, 0.005)},
        {100, Color::rgba(0.5, 0, 0.5)},
        {125, Color::rgba(0.25, 0, 0.75)},
        {160, kBlue},
        {199, kBlue},
    };
    for (const Case& c : cases) EXPECT_TRUE(pixelIs(b, {c.x, 5}, c.expected, 0.02)) << c.x;
}

TEST(GraphicsTest, LinearGradientLocationsAndClip) {
    Bitmap b({100, 20});
    Graphics g(b);
    g.clipToRect({0, 0, 100, 10});
    // Without locations the colours spread evenly.
    g.drawLinearGradient({kRed, kWhite, kBlue}, {}, {0, 0}, {100, 0});
    EXPECT_TRUE(pixelIs(b, {50, 5}, kWhite, 0.03));
    EXPECT_TRUE(pixelIs(b, {50, 15}, kClear));

    Bitmap c({100, 10});
    Graphics h(c);
    // Locations are fractions of the line from start to end: 0.2 and 0.4 of 100 place the blend
    // between x 20 and 40. At 30 it is halfway, and at 10 and 60 the end colours hold.
    h.drawLinearGradient({kRed, kBlue}, {0.2, 0.4}, {0, 0}, {100, 0});
    EXPECT_TRUE(pixelIs(c, {10, 5}, kRed));
    EXPECT_TRUE(pixelIs(c, {30, 5}, Color::rgba(0.5, 0, 0.5), 0.03));
    EXPECT_TRUE(pixelIs(c, {60, 5}, kBlue));
}

// A gradient down the device's rows (the trend chart's area under its price line) is painted
// from a column of its colours kept between draws. It must show what the gradient worked out
// at each pixel shows (here one a billionth off the vertical, which is worked out so): through
// a curved clip, over a background, past its ends, at both scales, moved by part of a pixel,
// for two gradients in turn, and for a piece drawn again alone.
TEST(GraphicsTest, AGradientDownTheRowsShowsWhatItShowsWorkedOutAtEachPixel) {
    // Multiplies each colour by its alpha, the form in which cairo stores pixels, so that the
    // tolerance below counts steps of the stored bytes.
    auto premultiplied = [](const Color& c) {
        return std::array{c.red * c.alpha, c.green * c.alpha, c.blue * c.alpha, c.alpha};
    };
    const std::vector<Color> gradients[] = {
        {Color::rgba(1, 0.2, 0.1, 0.8), Color::rgba(0.1, 0.3, 1, 0.1)},
        {Color::rgba(0.2, 0.9, 0.4, 1), Color::rgba(0.9, 0.1, 0.6, 0.5)},
    };
    for (double scale : {1.0, 2.0}) {
        for (double dy : {0.0, 0.3}) {
            for (const auto& colors : gradients) {
                SCOPED_TRACE(testing::Message() << "scale " << scale << ", moved " << dy);
                auto draw = [&](Bitmap& b, double endX, const Rect& piece) {
                    Graphics g(b);
                    g.setFillColor(Color::rgba(0.3, 0.3, 0.3, 1));
                    g.fillRect({0, 0, 120, 80});
                    // The clip to the piece comes before the translation, so the piece stays on
                    // the same pixels when the shape moves by dy. The curved clip is built
                    // afterwards and moves with the gradient.
                    g.clipToRect(piece);
                    g.translate(0, dy);
                    g.beginPath();
                    g.moveTo({2, 75});
                    g.addCurveTo({30, -20}, {70, 90}, {118, 5});
                    g.addLineTo({118, 75});
                    g.closePath();
                    g.clip();
                    // The colours run from y 20 to 50, while the curved clip extends beyond both,
                    // so rows past each end are painted too. With endX at 60 the line is exactly
                    // vertical.
                    g.drawLinearGradient(colors, {0, 1}, {60, 20}, {endX, 50});
                };
                const Rect whole{0, 0, 120, 80}, piece{30, 20, 40, 30};
                Bitmap fast({120, 80}, scale), worked({120, 80}, scale), part({120, 80}, scale);
                draw(fast, 60, whole);
                draw(worked, 60 + 1e-9, whole);
                draw(part, 60, piece);
                int differing = 0;
                for (int y = 0; y < fast.pixelHeight(); ++y) {
                    for (int x = 0; x < fast.pixelWidth(); ++x) {
                        // Aims at the middle of the pixel, so that colorAt finds that same pixel
                        // again: at scale 2, x 3 gives 1.75 points, which is 3.5 pixels and so
                        // pixel 3.
                        const Point at{(x + 0.5) / scale, (y + 0.5) / scale};
                        const auto a = premultiplied(fast.colorAt(at));
                        const auto b = premultiplied(worked.colorAt(at));
                        for (size_t i = 0; i < a.size(); ++i) {
                            // A difference of one byte step, 1/255, is let through as rounding;
                            // two steps exceed 1.5/255 and are counted.
                            if (std::abs(a[i] - b[i]) > 1.5 / 255) ++differing;
                        }
                        // The piece's edges fall on whole pixels at both scales, so no pixel is
                        // partly clipped and the colours can be compared exactly. A piece redrawn
                        // alone must not leave a visible seam.
                        if (piece.contains(at)) {
                            EXPECT_EQ(part.colorAt(at), fast.colorAt(at)) << x << "," << y;
                        }
                    }
                }
                EXPECT_EQ(differing, 0);
            }
        }
    }
}

TEST(GraphicsTest, QuarterArcDirection) {
    struct Case {
        bool clockwise;
        Point filled;
        Point empty;
    };
    // From angle 0 (+x) to a quarter turn: clockwise on screen sweeps the quarter below the
    // centre to the right; the other way sweeps the three other quarters.
    const Case cases[] = {
        {true, {60, 60}, {60, 40}},  {true, {60, 60}, {40, 40}},  {true, {60, 60}, {40, 60}},
        {false, {60, 40}, {60, 60}}, {false, {40, 40}, {60, 60}}, {false, {40, 60}, {60, 60}},
    };
    for (const Case& c : cases) {
        Bitmap b({100, 100});
        Graphics g(b);
        g.setFillColor(kRed);
        // Starting at the centre makes the shape a pie slice. With the arc alone, closing the path
        // would fill just the part beyond the chord from (90, 50) to (50, 90), and (60, 60) would
        // stay empty.
        g.moveTo({50, 50});
        g.addArc({50, 50}, 40, 0, kPi / 2, c.clockwise);
        g.closePath();
        g.fillPath();
        EXPECT_TRUE(pixelIs(b, c.filled, kRed)) << "clockwise " << c.clockwise;
        EXPECT_TRUE(pixelIs(b, c.empty, kClear)) << "clockwise " << c.clockwise;
    }
}

TEST(GraphicsTest, EllipseFillsItsRectangleButNotTheCorners) {
    Bitmap b({100, 60});
    Graphics g(b);
    g.setFillColor(kBlue);
    // The ellipse is centred at (50, 30) with radii 40 and 20. For the point (12, 12) the squared
    // ratios are 0.95² + 0.9², about 1.71; that is more than 1, so it lies outside although it is
    // within the rectangle.
    g.addEllipseInRect({10, 10, 80, 40});
    g.fillPath();
    struct Case {
        Point p;
        Color expected;
    };
    const Case cases[] = {
        {{50, 30}, kBlue},   {{11.5, 30}, kBlue}, {{88.5, 30}, kBlue}, {{50, 11.5}, kBlue},
        {{50, 48.5}, kBlue}, {{12, 12}, kClear},  {{88, 48}, kClear},  {{50, 8}, kClear},
        {{8, 30}, kClear},   {{92, 30}, kClear},
    };
    for (const Case& c : cases) EXPECT_TRUE(pixelIs(b, c.p, c.expected));
}

TEST(GraphicsTest, CurvesAndStrokedPaths) {
    Bitmap b({100, 100});
    Graphics g(b);
    g.setStrokeColor(kBlack);
    g.setLineWidth(4);
    g.moveTo({10, 90});
    g.addCurveTo({10, 10}, {90, 10}, {90, 90});
    g.strokePath();
    // The curve's top is three quarters of the way up to its control points.
    EXPECT_TRUE(pixelIs(b, {50, 30}, kBlack));
    EXPECT_TRUE(pixelIs(b, {50, 50}, kClear));
    EXPECT_TRUE(pixelIs(b, {10.5, 89}, kBlack));
}

TEST(GraphicsTest, Transforms) {
    struct Case {
        const char* name;
        void (*transform)(Graphics&);
        Point filled;
        Point empty;
        AffineTransform ctm;
    };
    // Each fills the rectangle (0, 0, 20, 10) after its transform.
    const Case cases[] = {
        {"translate",
         [](Graphics& g) { g.translate(30, 40); },
         {45, 45},
         {15, 5},
         AffineTransform::translation(30, 40)},
        {"scale",
         [](Graphics& g) { g.scale(2, 3); },
         {35, 25},
         {45, 5},
         AffineTransform::scale(2, 3)},
        {"rotate",
         [](Graphics& g) {
             // The translation comes first, so the turn is around (50, 50). A point (x, y) then
             // lands at (50 - y, 50 + x), and the rectangle covers x 40 to 50 and y 50 to 70. The
             // empty sample (65, 55) is where it would be without the turn.
             g.translate(50, 50);
             g.rotate(kPi / 2);
         },
         {45, 65},
         {65, 55},
         {0, 1, -1, 0, 50, 50}},
        {"concat",
         [](Graphics& g) {
             g.concat({1, 0, 0, 1, 5, 60});
         },
         {15, 65},
         {15, 55},
         AffineTransform::translation(5, 60)},
    };
    for (const Case& c : cases) {
        Bitmap b({100, 100});
        Graphics g(b);
        g.setFillColor(kRed);
        c.transform(g);
        // The matrix is checked as well as the pixels, because two samples cannot tell apart
        // transforms that happen to cover the same points. The tolerance absorbs the rounding of
        // sine and cosine.
        AffineTransform t = g.currentTransform();
        EXPECT_NEAR(t.a, c.ctm.a, 1e-9) << c.name;
        EXPECT_NEAR(t.b, c.ctm.b, 1e-9) << c.name;
        EXPECT_NEAR(t.c, c.ctm.c, 1e-9) << c.name;
        EXPECT_NEAR(t.d, c.ctm.d, 1e-9) << c.name;
        EXPECT_NEAR(t.tx, c.ctm.tx, 1e-9) << c.name;
        EXPECT_NEAR(t.ty, c.ctm.ty, 1e-9) << c.name;
        g.fillRect({0, 0, 20, 10});
        EXPECT_TRUE(pixelIs(b, c.filled, kRed)) << c.name;
        EXPECT_TRUE(pixelIs(b, c.empty, kClear)) << c.name;
    }
}

TEST(GraphicsTest, AScaleOfZeroDrawsNothingUntilRestored) {
    Bitmap b({40, 20});
    Graphics g(b);
    g.setFillColor(kRed);
    g.saveGState();
    // A zero scale cannot be inverted, and a cairo context given such a matrix stays in an error
    // state. Graphics must keep that from happening, or the fill after the restore would draw
    // nothing.
    g.scale(0, 0);
    g.fillRect({0, 0, 40, 20});
    g.drawTextAtPoint("中文", {0, 0}, Font::systemFontOfSize(12));
    // No user-space rectangle can be worked out here, so the answer is the empty one.
    EXPECT_EQ(g.clipBoundingBox(), Rect{});
    g.restoreGState();
    EXPECT_TRUE(pixelIs(b, {5, 5}, kClear));
    g.fillRect({0, 0, 10, 10});
    EXPECT_TRUE(pixelIs(b, {5, 5}, kRed));
}

TEST(GraphicsTest, FillRectLeavesThePathAlone) {
    Bitmap b({100, 100});
    Graphics g(b);
    g.setFillColor(kRed);
    g.addRect({50, 50, 10, 10});
    // The path built above is still waiting to be filled. Neither this call nor the rectangle clip
    // may consume or extend it, so the later fillPath paints the square at 50 in blue and leaves
    // this one red.
    g.fillRect({0, 0, 10, 10});
    g.clipToRect({0, 0, 100, 100});
    g.setFillColor(kBlue);
    g.fillPath();
    EXPECT_TRUE(pixelIs(b, {5, 5}, kRed));
    EXPECT_TRUE(pixelIs(b, {55, 55}, kBlue));
}

TEST(GraphicsTest, ClearRectMakesPixelsTransparent) {
    Bitmap b({20, 20});
    Graphics g(b);
    // No fill colour is set, so this also relies on the default being opaque black. The clearing
    // must replace those pixels, since blending a transparent colour over them would leave them
    // black.
    g.fillRect({0, 0, 20, 20});
    g.clearRect({5, 5, 10, 10});
    EXPECT_TRUE(pixelIs(b, {2, 2}, kBlack));
    EXPECT_TRUE(pixelIs(b, {10, 10}, kClear));
}

TEST(GraphicsTest, ShadowIsDrawnOffsetUnderTheShape) {
    struct Case {
        double scale;
        bool scaled;  // drawn at twice the size under a scale: the offset stays in points
    };
    const Case cases[] = {{1, false}, {2, false}, {1, true}, {2, true}};
    for (const Case& c : cases) {
        Bitmap b({60, 60}, c.scale);
        Graphics g(b);
        g.setFillColor(kRed);
        g.setShadow({5, 5}, 0, kBlack);
        // Both ways cover 10 to 30 with the shape and 15 to 35 with the shadow. If the offset were
        // scaled too, it would be 10 and the shadow would span 20 to 40, turning (36, 36) black
        // and leaving (34.5, 16) clear.
        if (c.scaled) {
            g.scale(2, 2);
            g.fillRect({5, 5, 10, 10});
        } else {
            g.fillRect({10, 10, 20, 20});
        }
        std::string label = "@" + std::to_string(c.scale) + (c.scaled ? " scaled" : "");
        EXPECT_TRUE(pixelIs(b, {20, 20}, kRed)) << label;
        EXPECT_TRUE(pixelIs(b, {29.5, 29.5}, kRed)) << label;
        EXPECT_TRUE(pixelIs(b, {32, 32}, kBlack)) << label;
        EXPECT_TRUE(pixelIs(b, {34.5, 16}, kBlack)) << label;
        EXPECT_TRUE(pixelIs(b, {12, 32}, kClear)) << label;
        EXPECT_TRUE(pixelIs(b, {36, 36}, kClear)) << label;
        EXPECT_TRUE(pixelIs(b, {8, 8}, kClear)) << label;
    }
}

TEST(GraphicsTest, ShadowBlurSoftensItsEdgeAndEndsWithRestore) {
    for (double scale : {1.0, 2.0}) {
        Bitmap b({100, 100}, scale);
        Graphics g(b);
        g.saveGState();
        g.setShadow({30, 0}, 8, Color::rgba(0, 0, 0, 1));
        g.setFillColor(kRed);
        g.fillRect({10, 10, 40, 40});
        g.restoreGState();
        // The red was set after the save, so this square is in the default black. A shadow still
        // in force would fall 30 to the right, at 30 to 50, where the last sample expects clear.
        g.fillRect({0, 80, 20, 20});

        // The shadow spans 40..80 across: full well inside, half at its edge, then fading out.
        EXPECT_TRUE(pixelIs(b, {30, 30}, kRed)) << scale;
        EXPECT_TRUE(pixelIs(b, {62, 30}, kBlack)) << scale;
        double edge = b.colorAt({80, 30}).alpha;
        EXPECT_GT(edge, 0.3) << scale;
        EXPECT_LT(edge, 0.7) << scale;
        EXPECT_LT(b.colorAt({86, 30}).alpha, 0.2) << scale;
        EXPECT_GT(b.colorAt({86, 30}).alpha, 0) << scale;
        // The blur has a limited reach: 15 points past the shadow's edge the pixel must be exactly
        // clear, not merely faint.
        EXPECT_EQ(b.colorAt({95, 30}), kClear) << scale;
        // No shadow after the restore.
        EXPECT_TRUE(pixelIs(b, {10, 90}, kBlack)) << scale;
        EXPECT_EQ(b.colorAt({40, 90}), kClear) << scale;
    }
}

TEST(GraphicsTest, TransparencyLayerCastsItsShadowWhenItEnds) {
    Bitmap b({60, 60});
    Graphics g(b);
    // Set before the layer opens, the shadow belongs to the layer as a whole. The red spans y 10
    // to 30 and its shadow shows from 30 to 40. If the shapes inside cast shadows as well, the
    // layer's own would extend to 50 and y 42 would be black.
    g.setShadow({0, 10}, 0, kBlack);
    g.beginTransparencyLayer(1);
    g.setFillColor(kRed);
    g.fillRect({10, 10, 20, 10});
    g.fillRect({10, 20, 20, 10});
    g.endTransparencyLayer();
    EXPECT_TRUE(pixelIs(b, {20, 15}, kRed));
    EXPECT_TRUE(pixelIs(b, {20, 25}, kRed));
    EXPECT_TRUE(pixelIs(b, {20, 35}, kBlack));
    EXPECT_TRUE(pixelIs(b, {20, 42}, kClear));
}

TEST(GraphicsTest, TextAndImagesCastShadowsToo) {
    Bitmap b({100, 100});
    Graphics g(b);
    g.setShadow({50, 0}, 0, kBlack);
    g.setFillColor(kRed);
    g.drawTextAtPoint("中", {5, 5}, Font::systemFontOfSize(30));
    Bitmap square({10, 10});
    {
        Graphics s(square);
        s.setFillColor(kBlue);
        s.fillRect({0, 0, 10, 10});
    }
    g.drawImage(*square.makeImage(), {5, 60, 20, 20});
    // The glyph must have some ink of its own first; otherwise the comparison of the two halves
    // would also hold for two empty areas. The shadow is 50 to the right and unblurred, so it
    // should ink about as many pixels as the glyph.
    EXPECT_GT(gfxtest::inkedPixels(b, {0, 0, 45, 45}), 50);
    EXPECT_NEAR(gfxtest::inkedPixels(b, {50, 0, 45, 45}), gfxtest::inkedPixels(b, {0, 0, 45, 45}),
                5);
    EXPECT_TRUE(pixelIs(b, {15, 70}, kBlue));
    // The blue square spans x 5 to 25, so its shadow spans 55 to 75. It takes the shadow's colour,
    // not the picture's.
    EXPECT_TRUE(pixelIs(b, {65, 70}, kBlack));
}

// The calls up to the pixel count must leave no mark. The fill colour stays the default black
// until then, so a shape that slipped through would be counted as ink.
TEST(GraphicsTest, BadInputsAreIgnoredAndDrawingGoesOn) {
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    Bitmap b({40, 40}, 2);
    Graphics g(b);
    g.setShadow({nan, 1}, inf, kBlack);
    g.setLineWidth(-3);
    g.setLineWidth(nan);
    for (double bad : {nan, inf}) {
        g.saveGState();
        g.translate(bad, 0);  // draws nothing until restored
        g.fillRect({0, 0, 40, 40});
        g.restoreGState();
    }
    // None of these pieces may leave something to fill: they have coordinates that are not finite,
    // a negative radius or an empty rectangle. One bad point must not spoil the path or the
    // context for later calls.
    g.moveTo({nan, 0});
    g.addLineTo({0, inf});
    g.addArc({nan, 0}, 5, 0, 1, true);
    g.addArc({0, 0}, -5, 0, 1, true);
    g.addRect({0, 0, nan, 4});
    g.addRoundedRect({0, 0, nan, 10}, 2);
    g.addEllipseInRect({0, 0, 0, 10});
    g.fillPath();
    g.drawImage(*Image::blank({0, 0}), {0, 0, 10, 10});
    g.drawImage(*Image::blank({2, 2}), {0, 0, nan, 10});
    g.drawLinearGradient({}, {}, {0, 0}, {1, 0});
    g.drawTextInRect("中", {0, 0, 0, 10}, Font::systemFontOfSize(12), LineBreakMode::WordWrap,
                     TextAlignment::Left);
    g.beginTransparencyLayer(nan);
    g.endTransparencyLayer();
    // The end without a matching begin must do nothing, in the same way as a surplus restore.
    g.endTransparencyLayer();  // none open

    // The clipping of an empty rectangle leaves nothing to draw, shadow or not.
    g.saveGState();
    g.setShadow({2, 2}, 2, kBlack);
    g.clipToRect({0, 0, 0, 0});
    g.fillRect({0, 0, 40, 40});
    g.restoreGState();
    EXPECT_EQ(gfxtest::inkedPixels(b, {0, 0, 40, 40}), 0);

    // A plain fill at the end shows that the context still works, since an error kept from an
    // earlier call would stop it.
    g.setFillColor(kRed);
    g.fillRect({10, 10, 10, 10});
    EXPECT_TRUE(pixelIs(b, {15, 15}, kRed));
}

TEST(GraphicsTest, PatternColourTilesItsImage) {
    // A 2 × 2 checkerboard of red and blue.
    Bitmap tile({2, 2});
    {
        Graphics g(tile);
        g.setFillColor(kRed);
        g.fillRect({0, 0, 2, 2});
        g.setFillColor(kBlue);
        // These two single pixels complete the board: red at (0, 0) and (1, 1), blue at (1, 0) and
        // (0, 1).
        g.fillRect({1, 0, 1, 1});
        g.fillRect({0, 1, 1, 1});
    }
    Bitmap b({10, 10});
    Graphics g(b);
    // The pattern moves with the user space: bitmap x 1.5 is user x 0.5, in the tile's first
    // column, and is red. At x 0.5 the user position is -0.5, which wraps to the second column and
    // gives blue. The fill ends at bitmap x 9, so 9.5 stays clear.
    g.translate(1, 0);
    g.setFillColor(Color::patternImage(tile.makeImage()));
    g.fillRect({-1, 0, 9, 10});
    EXPECT_TRUE(pixelIs(b, {1.5, 0.5}, kRed));
    EXPECT_TRUE(pixelIs(b, {2.5, 0.5}, kBlue));
    EXPECT_TRUE(pixelIs(b, {3.5, 0.5}, kRed));
    EXPECT_TRUE(pixelIs(b, {7.5, 5.5}, kBlue));
    EXPECT_TRUE(pixelIs(b, {6.5, 5.5}, kRed));
    EXPECT_TRUE(pixelIs(b, {0.5, 0.5}, kBlue));
    EXPECT_TRUE(pixelIs(b, {9.5, 0.5}, kClear));
}

// What cairo draws tiling the picture's own pixels from `origin`, over a paint of `under`, at the
// translation the tests draw at.
void tileWithCairo(Bitmap& into, const Image& image, const Rect& r, Point origin, Color under) {
    auto* surface = static_cast<cairo_surface_t*>(into.nativeSurface());
    cairo_t* cr = cairo_create(surface);  // in points: the bitmap has its scale
    cairo_set_source_rgb(cr, under.red, under.green, under.blue);
    cairo_paint(cr);
    cairo_translate(cr, 0.25, 0.5);
    cairo_pattern_t* p =
        cairo_pattern_create_for_surface(static_cast<cairo_surface_t*>(image.nativeSurface()));
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    cairo_matrix_t m;
    // The pattern matrix leads from user space to picture pixels, and cairo applies the later
    // translation first. With scale 2 and origin 1.5, user x 2.5 becomes 1 and then pixel 2.
    cairo_matrix_init_scale(&m, image.scale(), image.scale());
    cairo_matrix_translate(&m, -origin.x, -origin.y);
    cairo_pattern_set_matrix(p, &m);
    cairo_set_source(cr, p);
    // The context holds its own reference to the pattern once it is the source, so this one can be
    // given up before the fill.
    cairo_pattern_destroy(p);
    cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
    cairo_fill(cr);
    cairo_destroy(cr);
    // Finishes pending drawing, so that the surface's bytes can be read directly afterwards.
    cairo_surface_flush(surface);
}

// Compares the raw bytes of both surfaces, so a difference of one step in one channel fails. The
// byte count comes from the first bitmap and is used for both, so they must have the same pixel
// size. The flushes must precede the reads of the data pointers.
bool samePixels(Bitmap& a, Bitmap& b) {
    auto* x = static_cast<cairo_surface_t*>(a.nativeSurface());
    auto* y = static_cast<cairo_surface_t*>(b.nativeSurface());
    cairo_surface_flush(x);
    cairo_surface_flush(y);
    const size_t bytes =
        static_cast<size_t>(cairo_image_surface_get_stride(x)) * cairo_image_surface_get_height(x);
    return std::memcmp(cairo_image_surface_get_data(x), cairo_image_surface_get_data(y), bytes) ==
           0;
}

// A picture of one opaque colour is filled as that colour rather than tiled: the pixels must be
// those of the picture tiled, at whole and fractional edges, over what was there, at both scales.
TEST(GraphicsTest, APictureOfOneOpaqueColourFillsAsThePictureTiled) {
    // The first rectangle covers the whole bitmap, the second has fractional edges whose pixels
    // blend with the red below, and the third runs past both sides of the bitmap.
    const Rect kRects[] = {{0, 0, 24, 16}, {0.3, 0.7, 6.4, 5.2}, {-1, 2.5, 30, 3.25}};
    for (const double scale : {1.0, 2.0}) {
        Bitmap tile({3, 2}, scale);
        {
            Graphics g(tile);
            g.setFillColor(Color::hex(0x1A1A1F));
            g.fillRect({0, 0, 3, 2});
        }
        const auto image = tile.makeImage();
        // Without a uniform colour the fill below would go through tiling, and the comparison
        // would say nothing about the one-colour case.
        ASSERT_TRUE(image->uniformOpaqueColor());
        for (const Rect& r : kRects) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << ", " << r);
            Bitmap filled({24, 16}, scale);
            {
                Graphics g(filled);
                g.setFillColor(kRed);
                g.fillRect({0, 0, 24, 16});
                g.translate(0.25, 0.5);
                g.setFillColor(Color::patternImage(image));
                g.fillRect(r);
            }
            // The same drawn by tiling the picture's pixels.
            Bitmap tiled({24, 16}, scale);
            tileWithCairo(tiled, *image, r, {0, 0}, kRed);
            EXPECT_TRUE(samePixels(filled, tiled));
        }
    }
}

// A narrow picture is tiled from a copy repeated across: the pixels must be those of cairo tiling
// the picture itself, as a pattern fill and as a tiled picture, at whole and fractional edges and
// origins, at both scales, translucent pixels and a picture as tall as the copy's limit included.
TEST(GraphicsTest, ANarrowPictureTilesAsItsOwnPixelsTiled) {
    const Rect kRects[] = {{0, 0, 300, 40}, {0.3, 0.7, 186.4, 5.2}, {-1, 2.5, 301, 3.25}};
    // The shifts are none, a fractional one, and one that is negative and larger than some of the
    // pictures, so the tiling must wrap in both directions.
    const Point kOrigins[] = {{0, 0}, {1.5, 0.25}, {-7, 3}};
    const struct {
        Size size;  // in points
        bool translucent;
    } kPictures[] = {{{3, 2}, false}, {{8, 2}, true}, {{5, 32}, true}, {{200, 3}, false}};
    for (const double scale : {1.0, 2.0}) {
        for (const auto& picture : kPictures) {
            Bitmap tile(picture.size, scale);
            {
                Graphics g(tile);
                g.setFillColor(picture.translucent ? Color::rgba(0.2, 0.9, 0.4, 0.5)
                                                   : Color::hex(0x1A1A1F));
                g.fillRect({0, 0, picture.size.width, picture.size.height});
                g.setFillColor(kRed);
                // The red mark and the dark strip along the left half of the bottom row make the
                // picture uneven on both axes, so tiles that are shifted or cut wrongly show up.
                // They also keep it from counting as a single colour.
                g.fillRect({1, 0, 1, 1});
                g.setFillColor(Color::hex(0x3A3A3E));
                g.fillRect({0, picture.size.height - 1, picture.size.width / 2, 1});
            }
            const auto image = tile.makeImage();
            for (const Rect& r : kRects) {
                for (const Point origin : kOrigins) {
                    SCOPED_TRACE(testing::Message() << "scale " << scale << ", picture "
                                                    << picture.size.width << "x"
                                                    << picture.size.height << ", " << r
                                                    << ", origin " << origin.x << "," << origin.y);
                    Bitmap want({320, 48}, scale);
                    tileWithCairo(want, *image, r, origin, Color::rgba(0, 0, 1));
                    Bitmap drawn({320, 48}, scale);
                    {
                        Graphics g(drawn);
                        g.setFillColor(Color::rgba(0, 0, 1));
                        g.fillRect({0, 0, 320, 48});
                        // The same shift as in tileWithCairo; the two must stay equal, or the
                        // bitmaps would differ for reasons unrelated to tiling.
                        g.translate(0.25, 0.5);
                        g.drawTiledImage(*image, r, origin);
                    }
                    EXPECT_TRUE(samePixels(drawn, want));
                    // A pattern colour carries no origin of its own, so it can be compared with
                    // the reference just for the origin at zero.
                    if (origin.x != 0 || origin.y != 0) continue;
                    // A pattern colour tiles from the origin of the user space.
                    Bitmap filled({320, 48}, scale);
                    {
                        Graphics g(filled);
                        g.setFillColor(Color::rgba(0, 0, 1));
                        g.fillRect({0, 0, 320, 48});
                        g.translate(0.25, 0.5);
                        g.setFillColor(Color::patternImage(image));
                        g.fillRect(r);
                    }
                    EXPECT_TRUE(samePixels(filled, want));
                }
            }
        }
    }
}

TEST(GraphicsTest, OnlyAPictureWhollyOfOneOpaqueColourIsOneColour) {
    // The second case differs by one step of blue in the bottom right pixel, so a check that stops
    // early or allows a tolerance would miss it. The half transparent picture is even, but has to
    // be refused because what lies below would show through.
    const struct {
        const char* name;
        Color fill;
        Color spot;  // one pixel of another colour, when not clear
        bool plain;
    } kCases[] = {
        {"one opaque colour", Color::hex(0x1A1A1F), kClear, true},
        {"another in one pixel", Color::hex(0x1A1A1F), Color::hex(0x1A1A20), false},
        {"half transparent", Color::rgba(0, 0, 1, 0.5), kClear, false},
        {"clear", kClear, kClear, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Bitmap b({5, 3});
        {
            Graphics g(b);
            g.setFillColor(c.fill);
            g.fillRect({0, 0, 5, 3});
            if (!c.spot.isClear()) {
                g.setFillColor(c.spot);
                g.fillRect({4, 2, 1, 1});
            }
        }
        const auto colour = b.makeImage()->uniformOpaqueColor();
        EXPECT_EQ(colour.has_value(), c.plain);
        // The expectation above does not end the test when it fails, so the optional is tested
        // again before it is read. The colour must come back exactly, although it has been stored
        // as pixels in between.
        if (colour && c.plain) {
            EXPECT_EQ(*colour, c.fill);
        }
    }
}

}  // namespace
}  // namespace pf
