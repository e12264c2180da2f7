/*
 * Drives the direction recognizer with simulated drags over a view in a window and checks which
 * direction it holds once a pan has ended. The fixture hangs the recognizer on the view, and its
 * target notes the direction at the Ended state, so a test can compare the noted value with the
 * recognizer's own. One test walks a table of end points and axis switches; the other makes a drag
 * too short to count as a pan.
 */
#include "frame/ZkDirectionGestureRecognizer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "frame/ZkFrameUiFakes.h"

namespace {

class ZkDirectionGestureRecognizerTest : public zktest::FrameUiFixture {
protected:
    void SetUp() override {
        FrameUiFixture::SetUp();
        area = std::make_shared<pf::View>(pf::Rect(100, 100, 600, 500));
        window->addSubview(area);
        recognizer = std::make_shared<ZkDirectionGestureRecognizer>();
        recognizer->addTarget([this](pf::GestureRecognizer& g) {
            if (g.state() == pf::GestureRecognizerState::Ended) {
                reported.push_back(recognizer->direction());
            }
        });
        area->addGestureRecognizer(recognizer);
    }

    std::shared_ptr<pf::View> area;
    std::shared_ptr<ZkDirectionGestureRecognizer> recognizer;
    std::vector<ZkGestureDirection> reported;
};

TEST_F(ZkDirectionGestureRecognizerTest, AFinishedPanReportsWhereItMostlyWent) {
    using D = ZkGestureDirection;
    struct Case {
        pf::Point to;  // from (400, 350)
        bool horizontal;
        bool vertical;
        D direction;
    };
    // From (400, 350) the end (550, 360) lies 150 right and 10 down, so Right wins; (480, 430)
    // lies 80 away on both axes.
    const Case cases[] = {
        {{550, 360}, true, true, D::Right},
        {{250, 330}, true, true, D::Left},
        {{390, 200}, true, true, D::Up},
        {{420, 500}, true, true, D::Down},
        {{480, 430}, true, true, D::Right},  // a tie counts as horizontal
        // One axis off: the other one decides, however little it moved.
        {{550, 360}, false, true, D::Down},
        {{410, 200}, true, false, D::Right},
        {{400, 200}, true, false, D::None},
        {{550, 350}, false, true, D::None},
        {{550, 200}, false, false, D::None},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n++);
        recognizer->setHorizontalDetectionEnabled(c.horizontal);
        recognizer->setVerticalDetectionEnabled(c.vertical);
        // The recognizer serves all cases, so the list is emptied to count this drag alone.
        reported.clear();
        driver.drag({400, 350}, c.to);
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported[0], c.direction);
        EXPECT_EQ(recognizer->direction(), c.direction);  // kept after the pan
    }
}

TEST_F(ZkDirectionGestureRecognizerTest, AMoveTooShortForAPanReportsNothing) {
    EXPECT_EQ(recognizer->direction(), ZkGestureDirection::None);
    driver.drag({400, 350}, {405, 352});
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(recognizer->direction(), ZkGestureDirection::None);
    EXPECT_TRUE(recognizer->horizontalDetectionEnabled());
    EXPECT_TRUE(recognizer->verticalDetectionEnabled());
}

}  // namespace
