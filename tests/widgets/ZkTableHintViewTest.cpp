/*
 * Checks the hint that sits above or below a table and tells the user what a pull will do. The
 * first tests take a hint alone: its layout, the look of each state, the pull distance that picks
 * a state, and the border line. HostTable then joins the parts: scrolling passes the pull distance
 * to a hint, which picks its state, and lifting the finger over a hint in the release state starts
 * a load. While loading is set the host neither measures pulls nor starts another load, so the
 * test must clear it to play the arrival of a page.
 */
#include "widgets/ZkTableHintView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "WidgetFixture.h"
#include "platform/gfx/Font.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/TableView.h"
#include "support/Pixels.h"

namespace {

using Hint = ZkTableHintView;

// Asks for an exact half turn, so an arrow at any angle in between counts as not turned.
bool turned(const pf::View& arrow) {
    return arrow.transform() == pf::AffineTransform::rotation(std::numbers::pi);
}

// A host table as the query tables use the hints: the rows of one page, a hint above them and
// one below, pulls measured and loads started by the host.
class HostTable : public pf::TableViewDataSource, public pf::TableViewDelegate {
public:
    explicit HostTable(const pf::Rect& frame) : table(pf::TableView::withFrame_style(frame, {})) {
        upper->setType(Hint::kTypeTop);
        upper->setBackgroundColor(pf::Color::clear());
        upper->setBorderColor(pf::Color::hex(0x3c628d));
        lower->setType(Hint::kTypeBottom);
        lower->setBackgroundColor(pf::Color::clear());
        // As subviews of the table the hints scroll with the rows. The upper one lies at y -44,
        // out of sight until the content is pulled down.
        table->addSubview(upper);
        table->addSubview(lower);
    }
    // Separate from the constructor because the table takes shared pointers to its source and
    // delegate, and none exists while the object is still being built.
    void attach(const std::shared_ptr<HostTable>& self) {
        table->setDataSource(self);
        table->setDelegate(self);
        // The rows must be loaded before the content height is read, as that height places the
        // lower hint directly under the last row.
        table->reloadData();
        lower->setFrame({0, table->contentSize().height, table->frame().width(), 44});
    }

    int tableView_numberOfRowsInSection(pf::TableView&, int) override { return rows; }
    std::shared_ptr<pf::TableViewCell> tableView_cellForRowAtIndexPath(
        pf::TableView&, const pf::IndexPath&) override {
        return pf::TableViewCell::create(pf::TableViewCellStyle::Default, "row");
    }
    void scrollViewDidScroll(pf::ScrollView& view) override {
        // Without this, the table springing back after the lift would be measured as a pull and
        // overwrite the loading text.
        if (loading) return;
        double offset = view.contentOffset().y;
        if (offset < 0) {
            if (hasPrevious) {
                upper->countForState(offset);
            } else {
                // Set in place of measuring, so the hint cannot reach the release state and a lift
                // starts nothing.
                upper->setState(Hint::kStateFirstPage);
            }
        }
        // How far the table's lower edge has passed the top of the lower hint. With an offset of
        // 470, a height of 440 and the hint at 880, that is 30; a table resting at its end gives 0
        // and leaves the hint alone.
        double pulled = offset + view.frame().height() - lower->frame().minY();
        if (pulled > 0) {
            if (hasNext) {
                lower->countForState(pulled);
            } else {
                lower->setState(Hint::kStateLastPage);
            }
        }
    }
    void scrollViewDidEndDragging_willDecelerate(pf::ScrollView&, bool) override {
        for (auto* hint : {upper.get(), lower.get()}) {
            // Tested for each hint in turn, so a load started by the upper one also holds back the
            // lower: one lift starts at most one load.
            if (loading || hint->state() != Hint::kStateRelease) continue;
            hint->setState(Hint::kStateLoading);
            loading = true;
            ++(hint == upper.get() ? previousRequests : nextRequests);
        }
    }

    std::shared_ptr<pf::TableView> table;
    std::shared_ptr<Hint> upper = Hint::initWithFrame({0, -44, 400, 44});
    std::shared_ptr<Hint> lower = Hint::initWithFrame({0, 0, 400, 44});
    int rows = 20;
    bool hasPrevious = true;
    bool hasNext = true;
    bool loading = false;
    int previousRequests = 0;
    int nextRequests = 0;
};

class ZkTableHintViewTest : public zktest::WidgetFixture {};

TEST_F(ZkTableHintViewTest, ANewHintShowsNothingYetAndLaysItsTextOutByType) {
    auto hint = Hint::initWithFrame({0, -44, 320, 44});
    EXPECT_EQ(hint->state(), Hint::kStatePullDown);
    EXPECT_EQ(hint->type(), Hint::kTypeTop);
    EXPECT_EQ(hint->borderColor(), std::nullopt);
    EXPECT_EQ(hint->textLabel()->superview(), hint);
    // Before any state is set the label spans the full width. The cases below expect the narrower
    // centred box instead.
    EXPECT_EQ(hint->textLabel()->frame(), (pf::Rect{0, 20, 320, 20}));
    EXPECT_EQ(hint->textLabel()->text(), "");
    EXPECT_EQ(hint->textLabel()->textColor(), ZkConfigration::uiColorFromString("#3c628d"));
    EXPECT_EQ(hint->textLabel()->textAlignment(), pf::TextAlignment::Center);
    EXPECT_EQ(hint->imageView()->superview(), nullptr);
    EXPECT_EQ(hint->waitingView()->superview(), nullptr);
    EXPECT_EQ(hint->waitingView()->activityIndicatorViewStyle(),
              pf::ActivityIndicatorViewStyle::Gray);

    struct Case {
        int type;
        pf::Rect frame;
        pf::Rect text;
    };
    // The box is 200 wide, or as wide as the hint if that is less, and its left edge is rounded
    // down: (401 - 200) / 2 = 100.5 gives 100. On an upper hint it starts 20 above the bottom
    // edge, so a height of 60 gives y 40; on a lower hint it starts at y 2.
    const Case cases[] = {
        {Hint::kTypeTop, {0, -44, 320, 44}, {60, 24, 200, 20}},    // hugs the bottom edge
        {Hint::kTypeBottom, {0, 500, 320, 44}, {60, 2, 200, 20}},  // hugs the top edge
        {Hint::kTypeTop, {0, -60, 401, 60}, {100, 40, 200, 20}},
        {Hint::kTypeTop, {0, -60, 180, 60}, {0, 40, 180, 20}},  // a list narrower than the text box
    };
    for (const Case& c : cases) {
        // One hint goes through all the cases, so the layout has to follow every new type and
        // frame, not just the first.
        hint->setType(c.type);
        hint->setFrame(c.frame);
        hint->setState(Hint::kStatePullDown);
        EXPECT_EQ(hint->textLabel()->frame(), c.text) << c.frame;
        // The arrow stands in the label just before the first character of its centred text.
        const auto& label = *hint->textLabel();
        const double textWidth = pf::textmetrics::sizeWithFont(label.text(), label.font()).width;
        // Where centred text begins, in whole points. A text 100 wide in a box of 200 begins at
        // 50, so the arrow must end at 44, 6 points before it.
        const double textLeft = std::floor((label.bounds().width() - textWidth) / 2);
        const pf::Rect arrow = hint->imageView()->frame();
        EXPECT_EQ(hint->imageView()->superview(), hint->textLabel()) << c.frame;
        // Holds in the 180-wide case too, where the arrow has the least room before the text.
        EXPECT_GE(arrow.x(), 0) << c.frame;
        EXPECT_EQ(arrow.maxX() + 6, textLeft) << c.frame;
        EXPECT_EQ(arrow.y(), 2) << c.frame;
    }
}

TEST_F(ZkTableHintViewTest, EachStateShowsItsTextArrowOrSpinner) {
    auto upper = Hint::initWithFrame({0, -44, 320, 44});
    auto lower = Hint::initWithFrame({0, 0, 320, 44});
    lower->setType(Hint::kTypeBottom);
    window->addSubview(upper);
    window->addSubview(lower);
    struct Case {
        int state;
        const char* text;
        bool arrow;
        bool upperTurned;
        bool lowerTurned;
        bool spinner;
    };
    // The arrow flips between pulling and release: an upper hint goes from turned in state 0 to
    // upright in state 2, a lower one from upright in state 1 to turned in state 2. State 3 is
    // followed once by an arrow state and once by a bare text, so the spinner must go away in
    // both. The list ends on state 2, which the check of state 9 relies on.
    const Case cases[] = {
        {0, "向下拉可翻到上一页", true, true, true, false},
        {2, "松开立即刷新数据", true, false, true, false},
        {3, "正在下载数据", false, false, false, true},
        {1, "向上拉可翻到下一页", true, false, false, false},
        {4, "已经是第一页", false, false, false, false},
        {3, "正在下载数据", false, false, false, true},
        {5, "已经是最后一页", false, false, false, false},
        {2, "松开立即刷新数据", true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state);
        upper->setState(c.state);
        lower->setState(c.state);
        driver.advance(0.2);  // the arrow turns over 0.18 s
        for (auto* hint : {upper.get(), lower.get()}) {
            EXPECT_EQ(hint->state(), c.state);
            EXPECT_EQ(hint->textLabel()->text(), c.text);
            // An arrow or spinner that is not shown is taken out of the label rather than hidden,
            // so the superview tells whether it is there.
            EXPECT_EQ(hint->imageView()->superview() == hint->textLabel(), c.arrow);
            EXPECT_EQ(hint->waitingView()->superview() == hint->textLabel(), c.spinner);
            EXPECT_EQ(hint->waitingView()->isAnimating(), c.spinner);
        }
        // Where no arrow is shown its direction has no meaning, and the two turned columns of the
        // case are ignored.
        if (c.arrow) {
            EXPECT_EQ(turned(*upper->imageView()), c.upperTurned);
            EXPECT_EQ(turned(*lower->imageView()), c.lowerTurned);
        }
    }

    // Outside 0 to 5 the number is kept and the screen stays as it was.
    upper->setState(9);
    EXPECT_EQ(upper->state(), 9);
    EXPECT_EQ(upper->textLabel()->text(), "松开立即刷新数据");
    EXPECT_EQ(upper->imageView()->superview(), upper->textLabel());
}

TEST_F(ZkTableHintViewTest, LoadingTwiceKeepsOneSpinnerTurning) {
    auto hint = Hint::initWithFrame({0, 0, 320, 44});
    hint->setState(Hint::kStateLoading);
    hint->setState(Hint::kStateLoading);
    // Counted among the subviews, since the spinner's superview alone would not reveal that it was
    // listed twice.
    int spinners = 0;
    for (auto& child : hint->textLabel()->subviews()) {
        if (child == hint->waitingView()) ++spinners;
    }
    EXPECT_EQ(spinners, 1);
    EXPECT_TRUE(hint->waitingView()->isAnimating());
}

TEST_F(ZkTableHintViewTest, ThePullPicksTheStateAtFortyFourPoints) {
    struct Case {
        double offset;
        int state;
    };
    // The sign picks the direction: negative is a pull down, zero and above a pull up. Exactly 44
    // either way is still a pull, and 44.5 is a release. The last case goes from release back to
    // 30, as when the finger returns before lifting, and must drop to the pull-up state again.
    const Case cases[] = {
        {-10, Hint::kStatePullDown}, {-44, Hint::kStatePullDown}, {-44.5, Hint::kStateRelease},
        {-200, Hint::kStateRelease}, {0, Hint::kStatePullUp},     {44, Hint::kStatePullUp},
        {44.5, Hint::kStateRelease}, {30, Hint::kStatePullUp},
    };
    auto hint = Hint::initWithFrame({0, -44, 320, 44});
    for (const Case& c : cases) {
        hint->countForState(c.offset);
        EXPECT_EQ(hint->state(), c.state) << c.offset;
        EXPECT_EQ(hint->textLabel()->text(), Hint::textForState(c.state)) << c.offset;
    }
}

TEST_F(ZkTableHintViewTest, OnlyTheUpperHintDrawsItsBorderLine) {
    // A white ground makes a missing line readable as white pixels.
    window->setBackgroundColor(pf::Color::white(1));
    auto upper = Hint::initWithFrame({100, 100, 320, 44});
    auto lower = Hint::initWithFrame({100, 300, 320, 44});
    upper->setBorderColor(pf::Color::rgba(1, 0, 0));
    lower->setType(Hint::kTypeBottom);
    lower->setBorderColor(pf::Color::rgba(1, 0, 0));
    auto plain = Hint::initWithFrame({100, 400, 320, 44});  // no colour set: black
    for (auto& hint : {upper, lower, plain}) {
        hint->setFrame(hint->frame());
        window->addSubview(hint);
    }
    auto bitmap = window->snapshot();
    // The line runs along y 143.5, the last row of points of the upper hint.
    EXPECT_TRUE(pf::gfxtest::pixelIs(*bitmap, {110, 143.5}, pf::Color::rgba(1, 0, 0), 0.3));
    // Both points lie 10 inside the ends of a hint that runs from x 100 to 420, so the line has to
    // span the width.
    EXPECT_TRUE(pf::gfxtest::pixelIs(*bitmap, {410, 143.5}, pf::Color::rgba(1, 0, 0), 0.3));
    // Two points higher it is white again, so the line is thin and nothing fills the hint.
    EXPECT_TRUE(pf::gfxtest::pixelIs(*bitmap, {110, 141.5}, pf::Color::white(1)));
    // The lower hint has the same red set, yet its last row of points stays white: the type
    // decides, not the colour.
    EXPECT_TRUE(pf::gfxtest::pixelIs(*bitmap, {110, 343.5}, pf::Color::white(1)));
    EXPECT_TRUE(pf::gfxtest::pixelIs(*bitmap, {110, 443.5}, pf::Color::black(), 0.3));
}

TEST_F(ZkTableHintViewTest, AHostPullsItsHintsThroughTheirStates) {
    auto host = std::make_shared<HostTable>(pf::Rect{100, 100, 400, 440});
    window->addSubview(host->table);
    host->attach(host);
    driver.runUntilIdle();
    // The middle of the table. Past an edge the content follows at half the finger's distance, so
    // moves of 60 and 100 make pulls of 30 and 50, one on each side of the 44 limit.
    const pf::Point finger{300, 320};

    // Down past the top: the pull-down text, then the release text past 44 points.
    driver.dragAndHold(finger, {300, 380});  // 30 points
    // Read while the finger is still down.
    EXPECT_EQ(host->upper->textLabel()->text(), "向下拉可翻到上一页");
    driver.lift({300, 380});
    EXPECT_EQ(host->previousRequests, 0);
    // Gives the table time to spring back, so the next pull starts from rest.
    driver.advance(1);
    driver.drag(finger, {300, 420});  // 50 points
    EXPECT_EQ(host->previousRequests, 1);
    EXPECT_EQ(host->upper->textLabel()->text(), "正在下载数据");
    EXPECT_TRUE(host->upper->waitingView()->isAnimating());

    // The page came: the host resets the hint.
    driver.advance(1);
    // Cleared along with the state, as the host ignores every pull while it is set.
    host->loading = false;
    host->upper->setState(Hint::kStatePullDown);
    EXPECT_EQ(host->upper->waitingView()->superview(), nullptr);

    // Up past the bottom; and with no page left the hint says so.
    host->table->setContentOffset({0, 440});
    driver.dragAndHold(finger, {300, 260});  // 30 points
    EXPECT_EQ(host->lower->textLabel()->text(), "向上拉可翻到下一页");
    driver.lift({300, 260});
    driver.advance(1);
    // Back to the very end of the rows, where the pull distance is 0, before the longer pull.
    host->table->setContentOffset({0, 440});
    driver.drag(finger, {300, 220});  // 50 points
    EXPECT_EQ(host->nextRequests, 1);
    EXPECT_EQ(host->lower->textLabel()->text(), "正在下载数据");

    driver.advance(1);
    host->loading = false;
    // The lower hint still shows its loading state here. The next pull past the end replaces it,
    // this time with the last-page text.
    host->hasNext = false;
    host->table->setContentOffset({0, 440});
    driver.dragAndHold(finger, {300, 220});
    EXPECT_EQ(host->lower->textLabel()->text(), "已经是最后一页");
    EXPECT_EQ(host->lower->imageView()->superview(), nullptr);
    driver.lift({300, 220});
    // Still 1, from the earlier pull: 50 points would be enough to load if there were a next page.
    EXPECT_EQ(host->nextRequests, 1);
}

}  // namespace
