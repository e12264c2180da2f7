#include "widgets/ZkSimpleSegmentView.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "StandInImages.h"
#include "WidgetFixture.h"

namespace {

// Every change the view reported: the view, the old and the new index.
class RecordingSegmentDelegate : public ZkSimpleSegmentDelegate {
public:
    void segment_changedFrom_to(ZkSimpleSegmentView& view, int from, int to) override {
        changes.emplace_back(&view, from, to);
    }
    std::vector<std::tuple<ZkSimpleSegmentView*, int, int>> changes;
};

class ZkSimpleSegmentViewTest : public zktest::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        // Pictures the test can tell apart, whatever the bundle ships under these names.
        bar = zktest::standInImage("tab_bgd", {60, 45}, pf::Color::hex(0x203050));
        common = zktest::standInImage("tab_common_bg", {60, 45}, pf::Color::hex(0x404040));
        left = zktest::standInImage("tab_left", {60, 45}, pf::Color::hex(0x3070c0));
        center = zktest::standInImage("tab_center", {60, 45}, pf::Color::hex(0x3080d0));
        right = zktest::standInImage("tab_right", {60, 45}, pf::Color::hex(0x3090e0));
        line = zktest::standInImage("line_paomadeng", {2, 45}, pf::Color::hex(0x8090a0));
        ASSERT_TRUE(bar && common && left && center && right && line);
        segments = ZkSimpleSegmentView::initWithFrame({150, 100, 724, 45});
        segments->setDelegate(delegate);
        window->addSubview(segments);
    }

    std::vector<pf::Rect> segmentFrames() {
        segments->layoutIfNeeded();
        std::vector<pf::Rect> frames;
        for (auto& s : segments->segments()) frames.push_back(s->frame());
        return frames;
    }
    std::vector<pf::Rect> separatorFrames() {
        segments->layoutIfNeeded();
        std::vector<pf::Rect> frames;
        for (auto& s : segments->separators()) frames.push_back(s->frame());
        return frames;
    }

    std::shared_ptr<pf::Image> bar, common, left, center, right, line;
    std::shared_ptr<RecordingSegmentDelegate> delegate =
        std::make_shared<RecordingSegmentDelegate>();
    std::shared_ptr<ZkSimpleSegmentView> segments;
};

TEST_F(ZkSimpleSegmentViewTest, ANewBarHasItsBackgroundAndNoSegments) {
    auto back = segments->backImageView();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back, segments->backImageView());  // made once
    EXPECT_EQ(back->superview(), segments);
    EXPECT_EQ(segments->subviews().front(), back);
    EXPECT_EQ(back->image(), bar);
    EXPECT_EQ(segments->separatorImage(), line);
    EXPECT_EQ(segments->normalImage(), nullptr);
    EXPECT_EQ(segments->normalColor(), pf::Color::white(1));
    EXPECT_EQ(segments->highColor(), pf::Color::white(1));
    EXPECT_EQ(segments->focusIndex(), 0);
    EXPECT_TRUE(segments->segments().empty());
    segments->layoutIfNeeded();
    EXPECT_EQ(back->frame(), (pf::Rect{0, 0, 724, 45}));
}

TEST_F(ZkSimpleSegmentViewTest, SegmentsShareTheWidthAndTheSelectedOneLeavesRoomForItsSeparator) {
    segments->setTitles({"涨幅榜", "跌幅榜", "成交额"});
    window->layoutIfNeeded();
    ASSERT_EQ(segments->segments().size(), 3u);
    EXPECT_EQ(segmentFrames(),
              (std::vector<pf::Rect>{{0, 0, 240, 45}, {241, 0, 241, 45}, {482, 0, 242, 45}}));
    EXPECT_EQ(separatorFrames(),
              (std::vector<pf::Rect>{{0, 0, 0, 0}, {240, 0, 2, 45}, {481, 0, 2, 45}}));
    for (int i = 0; i < 3; ++i) {
        auto& s = segments->segments()[i];
        EXPECT_EQ(s->tag(), i);
        EXPECT_EQ(segments->separators()[i]->image(), line);
    }
    EXPECT_EQ(driver.theByText("跌幅榜"), segments->segments()[1]);
    // The first is selected: the left-end highlight; the others show the bar.
    auto& first = segments->segments()[0];
    EXPECT_EQ(first->backgroundImageForState(pf::ControlStateNormal), left);
    EXPECT_EQ(first->backgroundImageForState(pf::ControlStateHighlighted), left);
    EXPECT_EQ(segments->segments()[1]->backgroundImageForState(pf::ControlStateNormal), nullptr);
    EXPECT_EQ(segments->highImage(), right);  // the image of the last position made

    // A last segment that is selected keeps its whole width, and covers the separators. The
    // press asks for no layout; the widths change at the next one.
    driver.tap(segments->segments()[2]);
    EXPECT_EQ(segmentFrames()[0], (pf::Rect{0, 0, 240, 45}));
    segments->setNeedsLayout();
    EXPECT_EQ(segmentFrames(),
              (std::vector<pf::Rect>{{0, 0, 241, 45}, {241, 0, 241, 45}, {482, 0, 242, 45}}));
    EXPECT_EQ(segments->subviews().back(), segments->segments()[2]);

    // One segment spans the bar with the middle highlight, less one point when selected.
    auto single = ZkSimpleSegmentView::initWithFrame({0, 0, 300, 45});
    single->setTitles({"全部"});
    single->layoutIfNeeded();
    EXPECT_EQ(single->segments()[0]->frame(), (pf::Rect{0, 0, 299, 45}));
    EXPECT_EQ(single->segments()[0]->backgroundImageForState(pf::ControlStateNormal), center);
}

TEST_F(ZkSimpleSegmentViewTest, AHighlightDependsOnWhereTheSegmentSits) {
    struct Case {
        int i;
        int n;
        std::shared_ptr<pf::Image> image;
    };
    const Case cases[] = {
        {0, 1, center}, {0, 2, left},   {1, 2, right}, {0, 4, left},
        {1, 4, center}, {2, 4, center}, {3, 4, right},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZkSimpleSegmentView::highImageForPosition(c.i, c.n), c.image)
            << c.i << " of " << c.n;
    }
}

TEST_F(ZkSimpleSegmentViewTest, APressTellsTheOldAndNewIndexOnceAndMovesTheHighlight) {
    segments->setTitles({"自选股", "涨幅榜", "跌幅榜", "资金流向"});
    segments->setNormalColor(pf::Color::hex(0xA0A0A0));
    segments->setHighColor(pf::Color::hex(0xFFCC00));
    window->layoutIfNeeded();  // as on screen, before a finger finds the segments
    auto& s = segments->segments();

    driver.tap(s[2]);
    ASSERT_EQ(delegate->changes.size(), 1u);
    EXPECT_EQ(delegate->changes[0], std::make_tuple(segments.get(), 0, 2));
    EXPECT_EQ(segments->focusIndex(), 2);
    EXPECT_EQ(segments->highImage(), center);
    EXPECT_EQ(s[2]->backgroundImageForState(pf::ControlStateNormal), center);
    EXPECT_EQ(s[2]->titleColorForState(pf::ControlStateNormal), pf::Color::hex(0xFFCC00));
    EXPECT_EQ(s[0]->backgroundImageForState(pf::ControlStateNormal), nullptr);
    EXPECT_EQ(s[0]->titleColorForState(pf::ControlStateNormal), pf::Color::hex(0xA0A0A0));
    EXPECT_EQ(segments->subviews().back(), s[2]);

    // The selected one again: nothing.
    driver.tap(s[2]);
    EXPECT_EQ(delegate->changes.size(), 1u);

    // It selects on touch down, before the finger lifts.
    window->touchDown(driver.window().convertPoint_fromView(s[3]->center(), segments.get()));
    driver.runUntilIdle();
    ASSERT_EQ(delegate->changes.size(), 2u);
    EXPECT_EQ(delegate->changes[1], std::make_tuple(segments.get(), 2, 3));
    window->touchUp(driver.window().convertPoint_fromView(s[3]->center(), segments.get()));
    driver.runUntilIdle();
    EXPECT_EQ(delegate->changes.size(), 2u);
    EXPECT_EQ(segments->highImage(), right);

    // With no delegate the press still moves the highlight.
    segments->setDelegate({});
    driver.tap(s[0]);
    EXPECT_EQ(segments->focusIndex(), 0);
    EXPECT_EQ(s[0]->backgroundImageForState(pf::ControlStateNormal), left);
    EXPECT_EQ(delegate->changes.size(), 2u);
}

TEST_F(ZkSimpleSegmentViewTest, FewerTitlesRemoveSegmentsAtTheEndAndKeepTheRest) {
    segments->setTitles({"一", "二", "三", "四"});
    auto kept = segments->segments();
    auto keptSeparators = segments->separators();
    segments->setTitles({"甲", "乙"});
    ASSERT_EQ(segments->segments().size(), 2u);
    ASSERT_EQ(segments->separators().size(), 2u);
    EXPECT_EQ(segments->segments()[0], kept[0]);
    EXPECT_EQ(segments->segments()[1], kept[1]);
    EXPECT_EQ(kept[2]->superview(), nullptr);
    EXPECT_EQ(kept[3]->superview(), nullptr);
    EXPECT_EQ(keptSeparators[3]->superview(), nullptr);
    // Their looks stay as made for four: only the titles are new.
    EXPECT_EQ(kept[0]->backgroundImageForState(pf::ControlStateNormal), left);
    EXPECT_EQ(kept[1]->backgroundImageForState(pf::ControlStateNormal), nullptr);
    EXPECT_EQ(kept[1]->titleForState(pf::ControlStateNormal), "乙");
    EXPECT_TRUE(driver.findByText("三").empty());
    EXPECT_EQ(segmentFrames(), (std::vector<pf::Rect>{{0, 0, 361, 45}, {362, 0, 362, 45}}));

    // A removed segment no longer answers.
    kept[3]->sendActionsForControlEvents(pf::ControlEventTouchDown);
    EXPECT_TRUE(delegate->changes.empty());

    // The focus is a plain store: it restyles nothing until a press.
    segments->setFocusIndex(1);
    EXPECT_EQ(kept[1]->backgroundImageForState(pf::ControlStateNormal), nullptr);
    segments->setFocusIndex(7);  // names no segment: a press restyles only itself
    window->layoutIfNeeded();
    driver.tap(segments->segments()[0]);
    EXPECT_EQ(delegate->changes.back(), std::make_tuple(segments.get(), 7, 0));
}

}  // namespace
