/*
 * Checks that a bitmap's pixel grid, colour reads, PNG output and image copies agree with what was
 * drawn into it. A Bitmap holds the pixels, a short-lived Graphics draws on it in points, and the
 * tests read the result back with colorAt or pixelIs. Where an Image is involved, it is drawn into
 * a second bitmap and that one is sampled, which ties the copy to the original by its pixels.
 */
#include <gtest/gtest.h>

#include "support/Pixels.h"
#include "platform/gfx/Graphics.h"
#include "platform/gfx/Image.h"
#include "support/TempDir.h"

namespace pf {
namespace {

using gfxtest::pixelIs;

TEST(BitmapTest, PixelsAreSizeTimesScaleAndStartTransparent) {
    struct Case {
        Size size;
        double scale;
        int pixelWidth, pixelHeight;
    };
    // A fractional pixel count is not cut off: 3.25 points at scale 2 is 6.5 pixels and gives 7.
    // With no width, colorAt still has to answer clear.
    const Case cases[] = {
        {{10, 5}, 1, 10, 5},
        {{10, 5}, 2, 20, 10},
        {{10.5, 3.25}, 2, 21, 7},
        {{0, 4}, 1, 0, 4},
    };
    for (const Case& c : cases) {
        Bitmap b(c.size, c.scale);
        EXPECT_EQ(b.pixelWidth(), c.pixelWidth) << c.size << " @" << c.scale;
        EXPECT_EQ(b.pixelHeight(), c.pixelHeight) << c.size << " @" << c.scale;
        EXPECT_EQ(b.size(), c.size);
        EXPECT_EQ(b.scale(), c.scale);
        EXPECT_EQ(b.colorAt({0, 0}), Color::clear());
        EXPECT_EQ(b.colorAt({c.size.width / 2, c.size.height / 2}), Color::clear());
    }
}

TEST(BitmapTest, ColorAtTakesThePixelUnderThePointUnpremultiplied) {
    Bitmap b({4, 4}, 2);
    {
        Graphics g(b);
        // One point square: pixels 0 and 1 on each axis.
        g.setFillColor(Color::rgba(1, 0.5, 0, 0.5));
        g.fillRect({0, 0, 1, 1});
    }
    struct Case {
        Point p;
        bool inside;
    };
    // At scale 2, 0.99 falls at 1.98, in pixel 1, while 1.0 falls in pixel 2. For -0.1 the
    // position is -0.2, which must not be truncated to pixel 0; points off the bitmap read as
    // clear.
    const Case cases[] = {
        {{0, 0}, true},      {{0.99, 0.99}, true}, {{0.5, 0.75}, true},
        {{1.0, 0.2}, false}, {{0.2, 1.0}, false},  {{3.9, 3.9}, false},
        {{-0.1, 0}, false},  {{4, 0}, false},      {{0, 4.5}, false},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(pixelIs(b, c.p, c.inside ? Color::rgba(1, 0.5, 0, 0.5) : Color::clear()));
    }
}

TEST(BitmapTest, WritesPngThatLoadsBack) {
    zktest::TempDir dir;
    ASSERT_TRUE(dir.ok());
    Bitmap b({8, 4}, 1);
    {
        Graphics g(b);
        g.setFillColor(Color::rgba(1, 0, 0));
        g.fillRect({0, 0, 4, 4});
        g.setFillColor(Color::rgba(0, 0, 1));
        g.fillRect({4, 0, 4, 4});
    }
    ASSERT_TRUE(b.writePng(dir.path("out.png")));
    EXPECT_FALSE(b.writePng(dir.path("missing-folder/out.png")));

    auto image = Image::imageWithContentsOfFile(dir.path("out.png"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 8);
    Bitmap copy({8, 4}, 1);
    {
        Graphics g(copy);
        g.drawImage(*image, {0, 0, 8, 4});
    }
    EXPECT_TRUE(pixelIs(copy, {1, 1}, Color::rgba(1, 0, 0)));
    EXPECT_TRUE(pixelIs(copy, {6, 2}, Color::rgba(0, 0, 1)));
}

TEST(BitmapTest, MakeImageIsASnapshotAtTheSameScale) {
    Bitmap b({4, 4}, 2);
    {
        Graphics g(b);
        g.setFillColor(Color::rgba(0, 1, 0));
        g.fillRect({0, 0, 2, 4});
    }
    auto image = b.makeImage();
    EXPECT_EQ(image->scale(), 2);
    EXPECT_EQ(image->size(), (Size{4, 4}));
    {
        Graphics g(b);
        g.clearRect({0, 0, 4, 4});
    }
    EXPECT_EQ(b.colorAt({1, 1}), Color::clear());

    Bitmap drawn({4, 4}, 2);
    {
        Graphics g(drawn);
        g.drawImage(*image, {0, 0, 4, 4});
    }
    // The green ends at x 2, so 1.9 reads pixel 3 and 2.1 reads pixel 4, the first one left clear.
    EXPECT_TRUE(pixelIs(drawn, {1.9, 3.9}, Color::rgba(0, 1, 0)));
    EXPECT_TRUE(pixelIs(drawn, {2.1, 0.1}, Color::clear()));
}

}  // namespace
}  // namespace pf
