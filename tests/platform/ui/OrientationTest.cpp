// The status bar's orientation and the screen's upright coordinates, in which the tablet reports
// the key window, the keyboard and the status bar.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/NotificationCenter.h"
#include "platform/ui/Screen.h"

namespace {

using pf::Application;
using pf::Rect;
using pf::Screen;

class OrientationTest : public ::testing::Test {
protected:
    void TearDown() override {
        pf::NotificationCenter::defaultCenter().removeObserver(token_);
        Application::shared().resetForTesting();
    }
    void listen() {
        token_ = pf::NotificationCenter::defaultCenter().addObserver(
            Application::kDidChangeStatusBarOrientationNotification,
            [this](const pf::Notification& n) {
                const pf::Value* old =
                    n.userInfo.find(Application::kStatusBarOrientationUserInfoKey);
                previous.push_back(old ? static_cast<int>(old->asInteger()) : 0);
            });
    }

    std::vector<int> previous;

private:
    pf::NotificationCenter::Token token_ = 0;
};

TEST_F(OrientationTest, TheStatusBarStandsWhereTheTabletReportsIt) {
    struct Case {
        int orientation;
        Rect statusBar;     // upright coordinates
        Rect keyboardArea;  // the bottom 352 points of the landscape screen, upright
    } cases[] = {
        // Home button on the right: the interface's top is the device's right edge.
        {pf::InterfaceOrientationLandscapeRight, {748, 0, 20, 1024}, {0, 0, 352, 1024}},
        // Home button on the left: the interface's top is the device's left edge.
        {pf::InterfaceOrientationLandscapeLeft, {0, 0, 20, 1024}, {416, 0, 352, 1024}},
        {pf::InterfaceOrientationPortrait, {0, 0, 1024, 20}, {0, 416, 1024, 352}},
        {pf::InterfaceOrientationPortraitUpsideDown, {0, 748, 1024, 20}, {0, 0, 1024, 352}},
    };
    EXPECT_EQ(Application::shared().statusBarOrientation(), pf::InterfaceOrientationLandscapeRight);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        Application::shared().setStatusBarOrientation(c.orientation);
        EXPECT_EQ(Application::shared().statusBarFrame(), c.statusBar);
        const Rect keyboard{0, 416, 1024, 352};
        EXPECT_EQ(Screen::convertRect_toUpright(keyboard, c.orientation), c.keyboardArea);
        // And back again.
        EXPECT_EQ(Screen::convertRect_fromUpright(c.keyboardArea, c.orientation), keyboard);
        const Rect field{100, 550, 200, 40};
        EXPECT_EQ(Screen::convertRect_fromUpright(
                      Screen::convertRect_toUpright(field, c.orientation), c.orientation),
                  field);
    }
}

TEST_F(OrientationTest, TurningPostsOnceWithTheOldOrientation) {
    listen();
    Application::shared().setStatusBarOrientation(pf::InterfaceOrientationLandscapeLeft);
    Application::shared().setStatusBarOrientation(pf::InterfaceOrientationLandscapeLeft);
    Application::shared().setStatusBarOrientation(0);
    Application::shared().setStatusBarOrientation(5);
    Application::shared().setStatusBarOrientation(pf::InterfaceOrientationLandscapeRight);
    ASSERT_EQ(previous.size(), 2u);
    EXPECT_EQ(previous[0], pf::InterfaceOrientationLandscapeRight);
    EXPECT_EQ(previous[1], pf::InterfaceOrientationLandscapeLeft);
    EXPECT_EQ(Application::shared().statusBarOrientation(), pf::InterfaceOrientationLandscapeRight);
}

TEST_F(OrientationTest, AViewDrawnUprightTurnsBackIntoTheInterface) {
    // Landscape right: the upright x axis runs up the interface, so a quarter turn against the
    // clock brings it back.
    EXPECT_DOUBLE_EQ(Screen::uprightToInterfaceAngle(pf::InterfaceOrientationLandscapeRight),
                     -std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(Screen::uprightToInterfaceAngle(pf::InterfaceOrientationLandscapeLeft),
                     std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(Screen::uprightToInterfaceAngle(pf::InterfaceOrientationPortraitUpsideDown),
                     std::numbers::pi);
    EXPECT_DOUBLE_EQ(Screen::uprightToInterfaceAngle(pf::InterfaceOrientationPortrait), 0);
    // The rotation maps an upright direction onto the interface's: upright +x (along the device's
    // top edge) in landscape right is the interface's upward direction.
    const auto turn = pf::AffineTransform::rotation(
        Screen::uprightToInterfaceAngle(pf::InterfaceOrientationLandscapeRight));
    const pf::Point up = turn.apply({1, 0});
    EXPECT_NEAR(up.x, 0, 1e-12);
    EXPECT_NEAR(up.y, -1, 1e-12);
}

}  // namespace
