/*
 * Checks the layout, the arrow's rotation and the replaceable contents of a hint view made of an
 * arrow, a hint line and a page line. Each test builds its view through hint(), which puts it in
 * the fixture's window, and then reads frames, transforms and texts back. Animated turns run on
 * the fixture's driver, so a test advances the clock itself before it reads the arrow.
 */
#include "quotelist/ZkSwitchPageView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/gfx/Image.h"
#include "platform/ui/Animation.h"
#include "widgets/WidgetFixture.h"

namespace {

class ZkSwitchPageViewTest : public zktest::WidgetFixture {
protected:
    void TearDown() override {
        // Animations are dropped through a static call, not through the view, so a turn still
        // running goes before the fixture takes its own state down.
        pf::Animation::discardAll();
        WidgetFixture::TearDown();
    }
    // A hint 500 wide and 367 high in the window, with a 20 × 30 arrow.
    std::shared_ptr<ZkSwitchPageView> hint(int style, bool arrow = true) {
        auto view = ZkSwitchPageView::initWithFrame_style({0, 0, 500, 367}, style);
        view->setHintImageView(arrow ? pf::ImageView::withImage(pf::Image::blank({20, 30}))
                                     : nullptr);
        window->addSubview(view);
        return view;
    }
};

TEST_F(ZkSwitchPageViewTest, ContentSitsNearTheEdgeThatFacesTheRows) {
    struct Case {
        int style;
        double hintTop;
    };
    for (const Case c : {Case{1, 10}, Case{0, 367 - 70}, Case{2, 367 - 70}}) {
        auto view = hint(c.style);
        EXPECT_EQ(view->hintLabel()->frame().minY(), c.hintTop) << c.style;
        // The page line lies 10 points under the hint line.
        EXPECT_EQ(view->pageLabel()->frame().minY(), view->hintLabel()->frame().maxY() + 10);
        view->removeFromSuperview();
    }
}

TEST_F(ZkSwitchPageViewTest, TheBlockIsCentredWithTheArrowBeforeTheLines) {
    auto view = hint(0);
    // The widths of arrow and line are centred without the gap: (500 - 20 - 130) / 2 = 175. The
    // gap of 10 then puts the line at 175 + 20 + 10 = 205.
    EXPECT_EQ(view->hintImageView()->frame().minX(), 175);
    EXPECT_EQ(view->hintImageView()->frame().size.width, 20);
    EXPECT_EQ(view->hintLabel()->frame().minX(), 205);
    EXPECT_EQ(view->hintLabel()->frame().size.width, 130);
    auto bare = hint(0, false);
    EXPECT_EQ(bare->hintLabel()->frame().minX(), 175 + 10);
}

TEST_F(ZkSwitchPageViewTest, TheArrowTurnsOnTheClockWhenAnimated) {
    auto view = hint(1);
    view->setOrientation_animated(180, true);
    driver.advance(0.1);
    const double midway = view->hintImageView()->transform().a;
    // The transform's a is the cosine of the angle, so -1 is the finished half turn; after 0.1 s
    // the arrow must still be short of it.
    EXPECT_GT(midway, -1 + 1e-3);
    driver.advance(0.3);
    EXPECT_NEAR(view->hintImageView()->transform().a, -1, 1e-9);
    // A full turn looks as no turn at all, and is there at once.
    view->setOrientation_animated(360, false);
    EXPECT_NEAR(view->hintImageView()->transform().a, 1, 1e-9);
    EXPECT_NEAR(view->hintImageView()->transform().b, 0, 1e-9);
    // The turned arrow keeps its place through a new layout.
    view->setOrientation_animated(180, false);
    view->setFrame({0, 0, 500, 367});
    // The centre is compared because a rotation about it leaves it in place: 175 + 20 / 2 = 185.
    EXPECT_NEAR(view->hintImageView()->center().x, 185, 1e-9);
}

TEST_F(ZkSwitchPageViewTest, ATurnBackWhileTurningEndsWhereItWasSent) {
    auto view = hint(0);
    // Pulled past the distance and back inside it in one moment: the arrow ends upright.
    view->setOrientation_animated(180, true);
    view->setOrientation_animated(0, true);
    // No time passes between the two calls, so the second starts before the first has moved. If
    // the first turn won, a would end at -1.
    driver.advance(0.35);
    EXPECT_NEAR(view->hintImageView()->transform().a, 1, 1e-9);
}

TEST_F(ZkSwitchPageViewTest, TextsAndBackgroundAreReplaced) {
    auto view = hint(0);
    view->setHintString("向下拉查看");
    view->setPageString("");
    EXPECT_EQ(view->hintLabel()->text(), "向下拉查看");
    EXPECT_EQ(view->pageLabel()->text(), "");
    view->setBackImgString("stocktable_paging");
    ASSERT_TRUE(view->bgImageView());
    // The background is added after the lines but has to come first in the subview order to lie
    // behind them.
    EXPECT_EQ(view->subviews().front(), view->bgImageView());
    view->setBackImgString("");
    EXPECT_FALSE(view->bgImageView());
}

}  // namespace
