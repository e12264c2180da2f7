#include "widgets/ZkTableTopView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "WidgetFixture.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Graphics.h"
#include "widgets/ZkTableViewOne.h"

namespace {

using Hint = ZkTablePullHintView;

// The widths of the lists that page with these hints: the fund company list, the open fund list
// and the F10 title list, the forex quote table, the news centre's title list in its two modes.
constexpr double kListWidths[] = {278, 742, 1024, 280, 744};

// Where the label draws its text: centred, at its measured width.
pf::Rect drawnText(const pf::Label& label) {
    const double w = pf::textmetrics::sizeWithFont(label.text(), label.font()).width;
    return {(label.bounds().width() - w) / 2, 0, w, label.bounds().height()};
}

std::shared_ptr<Hint> makeHint(bool top, double width) {
    if (top) return ZkTableTopView::initWithFrame({0, -60, width, 60});
    return ZkTableBottomView::initWithFrame({0, 0, width, 60});
}

class ZkTableTopViewTest : public zktest::WidgetFixture {};

TEST_F(ZkTableTopViewTest, TheArrowAndTheSpinnerStandBeforeTheTextAtEveryListsWidth) {
    struct Case {
        int state;
        bool spinner;
    };
    const Case cases[] = {
        {Hint::kStatePulling, false},
        {Hint::kStateRelease, false},
        {Hint::kStateLoading, true},
    };
    for (double width : kListWidths) {
        for (bool top : {true, false}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::to_string(width) + (top ? " top " : " bottom ") +
                             std::to_string(c.state));
                auto hint = makeHint(top, width);
                hint->displayNotification(c.state);
                const auto& label = *hint->label();
                const pf::View& mark = c.spinner
                                           ? static_cast<const pf::View&>(*hint->waitingView())
                                           : *hint->imageView();
                ASSERT_EQ(mark.superview().get(), hint->label().get());
                const pf::Rect text = drawnText(label);
                EXPECT_FALSE(mark.frame().intersects(text)) << mark.frame() << " " << text;
                EXPECT_LE(mark.frame().maxX(), text.minX());
                // Close to the text, not somewhere across the list.
                EXPECT_LE(text.minX() - mark.frame().maxX(), 10);
                EXPECT_GE(mark.frame().minX(), 0);
                EXPECT_LE(mark.frame().maxY(), label.bounds().height());
            }
        }
    }
}

// A list that always has a page before this one and leaves it loading.
class LoadingList : public ZkTableViewOneDelegate {
public:
    bool willScrollToPrePage() override { return true; }
    bool respondsToScrollToPrePage() const override { return true; }
    bool scrollToPrePage() override { return true; }
    bool respondsToRowCount() const override { return true; }
    int rowCount() override { return 20; }
    bool respondsToRowHeight() const override { return true; }
    int rowHeight() override { return 44; }
};

// Pixels of r that stand out from the background by more than a fifth in some component.
int standingOut(const pf::Bitmap& bitmap, const pf::Rect& r, const pf::Color& background) {
    int n = 0;
    const double step = 1 / bitmap.scale();
    for (double y = r.minY() + step / 2; y < r.maxY(); y += step) {
        for (double x = r.minX() + step / 2; x < r.maxX(); x += step) {
            const pf::Color c = bitmap.colorAt({x, y});
            if (std::fabs(c.red - background.red) > 0.2 ||
                std::fabs(c.green - background.green) > 0.2 ||
                std::fabs(c.blue - background.blue) > 0.2)
                ++n;
        }
    }
    return n;
}

TEST_F(ZkTableTopViewTest, TheSpinnerShowsWhileAPageLoadsOnEveryListsBackground) {
    struct Case {
        double width;
        const char* background;
    };
    // The news centre's light list, the fund and forex lists' dark one, the F10 list's.
    const Case cases[] = {
        {280, "#ececec"}, {744, "#ececec"}, {278, "#1A1A1F"}, {1024, "#1A1A1F"}, {742, "#1E1E1E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " " + c.background);
        const pf::Color background = ZkConfigration::uiColorFromString(c.background);
        window->setBackgroundColor(background);
        auto list = std::make_shared<LoadingList>();
        auto table = ZkTableViewOne::initWithFrame({0, 100, c.width, 440});
        table->setBackgroundColor(background);
        table->setZkDelegate(list);
        table->setMultiPages(true);
        window->addSubview(table);
        table->reloadData();
        driver.runUntilIdle();

        const pf::Point finger{c.width / 2, 300};
        driver.dragAndHold(finger, {finger.x, finger.y + 100});
        for (int i = 1; i <= 5; ++i) {
            driver.advance(pf::UiDriver::kStep);
            window->touchMove({finger.x, finger.y + 100 + 60.0 * i / 5});
            driver.runUntilIdle();
        }
        driver.lift({finger.x, finger.y + 160});
        driver.runUntilIdle();
        ASSERT_TRUE(table->gettingData());

        const auto& spinner = table->topView()->waitingView();
        ASSERT_EQ(spinner->superview().get(), table->topView()->label().get());
        EXPECT_FALSE(spinner->isHidden());
        EXPECT_TRUE(spinner->isAnimating());
        driver.advance(0.5);
        window->layoutIfNeeded();
        auto bitmap = window->snapshot();
        const pf::Rect drawn = spinner->convertRect_toView(spinner->bounds(), nullptr);
        ASSERT_EQ(pf::Rect(0, 100, c.width, 440).intersection(drawn), drawn);
        EXPECT_GE(standingOut(*bitmap, drawn, background), 20) << drawn;
        table->removeFromSuperview();
    }
}

}  // namespace
