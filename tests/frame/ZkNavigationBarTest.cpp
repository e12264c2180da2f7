/*
 * Draws a navigation bar alone into a bitmap and counts the inked pixels, so each test reads only
 * what the bar itself paints. The bar takes its background, topbar_bgd, from the bundle when it is
 * made; setBackgroundImage replaces or clears it afterwards.
 */
#include "frame/ZkNavigationBar.h"

#include <gtest/gtest.h>

#include "frame/ZkFrameUiFakes.h"
#include "platform/gfx/Graphics.h"
#include "support/Pixels.h"

namespace {

using pf::gfxtest::pixelIs;

class ZkNavigationBarTest : public zktest::FrameUiFixture {
protected:
    // The bar drawn on its own, in its own size.
    static int inkedPixelsOf(ZkNavigationBar& bar, pf::Bitmap& bitmap) {
        pf::Graphics g(bitmap);
        bar.renderInto(g);
        return pf::gfxtest::inkedPixels(bitmap, bar.bounds());
    }
    const pf::Color orange = pf::Color::rgba(1, 0.5, 0);
};

TEST_F(ZkNavigationBarTest, BackgroundImageIsStretchedOverTheWholeBar) {
    // The image must be in the bundle before the bar is made. It is 8 wide against the bar's 1024,
    // so the full count of 61440 pixels needs it spread over the bar.
    bundleImage("topbar_bgd", {8, 60}, orange);
    auto bar = ZkNavigationBar::initWithFrame({0, 0, 1024, 60});
    ASSERT_NE(bar->backgroundImage(), nullptr);
    pf::Bitmap bitmap({1024, 60});
    EXPECT_EQ(inkedPixelsOf(*bar, bitmap), 1024 * 60);
    // The first two points are the centres of the first and the last pixel, so opposite corners
    // are covered.
    for (pf::Point p : {pf::Point{0.5, 0.5}, pf::Point{1023.5, 59.5}, pf::Point{512, 30}}) {
        EXPECT_TRUE(pixelIs(bitmap, p, orange));
    }
}

TEST_F(ZkNavigationBarTest, WithoutAnImageTheBarDrawsNothingOfItsOwn) {
    bundleImage("topbar_bgd", {8, 60}, orange);
    auto bar = ZkNavigationBar::initWithFrame({0, 0, 300, 44});
    bar->setBackgroundImage(nullptr);
    pf::Bitmap bitmap({300, 44});
    EXPECT_EQ(inkedPixelsOf(*bar, bitmap), 0);

    // Nothing in the bundle: the same.
    pf::files::remove(bundle.path("topbar_bgd.png"));
    auto bare = ZkNavigationBar::initWithFrame({0, 0, 300, 44});
    EXPECT_EQ(bare->backgroundImage(), nullptr);
    pf::Bitmap empty({300, 44});
    EXPECT_EQ(inkedPixelsOf(*bare, empty), 0);
}

TEST_F(ZkNavigationBarTest, ANewImageShowsAtTheNextDrawing) {
    auto bar = ZkNavigationBar::initWithFrame({0, 0, 100, 44});
    const std::string path = bundle.path("other.png");
    ASSERT_TRUE(pf::gfxtest::writeSolidPng(path, {4, 4}, 1, pf::Color::rgba(0, 0, 1)));
    bar->setBackgroundImage(pf::Image::imageWithContentsOfFile(path));
    // Read before the drawing: setting the image must by itself mark the bar for redrawing.
    EXPECT_TRUE(bar->needsDisplay());
    pf::Bitmap bitmap({100, 44});
    EXPECT_EQ(inkedPixelsOf(*bar, bitmap), 100 * 44);
    EXPECT_TRUE(pixelIs(bitmap, {50, 22}, pf::Color::rgba(0, 0, 1)));
}

}  // namespace
