#include "widgets/ZkTableViewOne.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>

#include "StandInImages.h"
#include "WidgetFixture.h"

namespace {

using Hint = ZkTablePullHintView;

// A list of pages as the paging subclasses keep one: it counts the page requests.
class PagedList : public ZkTableViewOneDelegate {
public:
    bool willScrollToPrePage() override { return hasPrevious; }
    bool respondsToScrollToPrePage() const override { return true; }
    bool scrollToPrePage() override {
        ++previousRequests;
        return true;
    }
    bool willScrollToNextPage() override { return hasNext; }
    bool respondsToScrollToNextPage() const override { return true; }
    bool scrollToNextPage() override {
        ++nextRequests;
        return true;
    }
    bool respondsToRowCount() const override { return true; }
    int rowCount() override { return rows; }
    bool respondsToRowHeight() const override { return true; }
    int rowHeight() override { return height; }

    bool hasPrevious = true;
    bool hasNext = true;
    int rows = 20;
    int height = 44;
    int previousRequests = 0;
    int nextRequests = 0;
};

// Pages exist both ways, but it cannot load them and has no row count of its own.
class ListWithoutLoads : public ZkTableViewOneDelegate {
public:
    bool willScrollToPrePage() override { return true; }
    bool willScrollToNextPage() override { return true; }
};

// Has its pages at hand: shows the new page inside the request.
class CachedList : public PagedList {
public:
    bool scrollToPrePage() override {
        PagedList::scrollToPrePage();
        if (auto t = table.lock()) t->setGettingData(false);
        return true;
    }
    std::weak_ptr<ZkTableViewOne> table;
};

class ZkTableViewOneTest : public zktest::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        table->setZkDelegate(list);
        table->setMultiPages(true);
        window->addSubview(table);
        table->reloadData();
        driver.runUntilIdle();
    }

    // A finger put down in the table and moved by dy points, held there.
    void pullBy(double dy) {
        driver.dragAndHold(kFinger, {kFinger.x, kFinger.y + dy});
        held_ = dy;
    }
    // The held finger moved on to dy points from where it went down.
    void pullOnTo(double dy) {
        const int steps = 5;
        for (int i = 1; i <= steps; ++i) {
            driver.advance(pf::UiDriver::kStep);
            window->touchMove({kFinger.x, kFinger.y + held_ + (dy - held_) * i / steps});
            driver.runUntilIdle();
        }
        held_ = dy;
    }
    void letGo() { driver.lift({kFinger.x, kFinger.y + held_}); }

    static bool turned(const pf::View& arrow) {
        return arrow.transform() == pf::AffineTransform::rotation(std::numbers::pi);
    }

    // In the middle of a table at (100, 100) of 400 × 440: ten rows of 44 fill it.
    static constexpr pf::Point kFinger{300, 320};
    double held_ = 0;
    std::shared_ptr<PagedList> list = std::make_shared<PagedList>();
    std::shared_ptr<ZkTableViewOne> table = ZkTableViewOne::initWithFrame({100, 100, 400, 440});
};

TEST_F(ZkTableViewOneTest, ANewTableIsPlainItsOwnDataSourceAndHasNoHints) {
    auto bare = ZkTableViewOne::initWithFrame({0, 0, 320, 200});
    EXPECT_EQ(bare->style(), pf::TableViewStyle::Plain);
    EXPECT_FALSE(bare->multiPages());
    EXPECT_FALSE(bare->gettingData());
    EXPECT_EQ(bare->topView(), nullptr);
    EXPECT_EQ(bare->bottomView(), nullptr);
    EXPECT_EQ(bare->tableCellCount(), 0);
    EXPECT_EQ(bare->tableCellHeight(), 44);
    bare->reloadData();
    EXPECT_EQ(bare->numberOfRowsInSection(0), 0);  // no delegate has reported yet

    // Rows come from the paging delegate, at its height; the base cells are plain.
    EXPECT_EQ(table->numberOfRowsInSection(0), 20);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 3}), (pf::Rect{0, 132, 400, 44}));
    auto cell = table->cellForRowAtIndexPath({0, 0});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->reuseIdentifier(), "default");
}

TEST_F(ZkTableViewOneTest, PagingOnPlacesTheHintsAboveTheFirstAndBelowTheLastRow) {
    ASSERT_NE(table->topView(), nullptr);
    ASSERT_NE(table->bottomView(), nullptr);
    EXPECT_EQ(table->topView()->superview(), table);
    EXPECT_EQ(table->topView()->frame(), (pf::Rect{0, -60, 400, 60}));
    EXPECT_EQ(table->topView()->backgroundColor(), pf::Color::clear());
    EXPECT_EQ(table->bottomView()->superview(), table);
    EXPECT_EQ(table->bottomView()->frame(), (pf::Rect{0, 880, 400, 60}));

    // Turning paging off and on again keeps the same hints where they are.
    auto top = table->topView();
    table->setMultiPages(false);
    table->setMultiPages(true);
    EXPECT_EQ(table->topView(), top);
    EXPECT_EQ(top->superview(), table);

    // The bottom hint waits for a row count before it joins the table.
    auto unplaced = ZkTableViewOne::initWithFrame({0, 0, 320, 400});
    unplaced->setMultiPages(true);
    EXPECT_EQ(unplaced->topView()->superview(), unplaced);
    EXPECT_EQ(unplaced->bottomView()->superview(), nullptr);
}

TEST_F(ZkTableViewOneTest, TheBottomHintFollowsTheReportedRowsOnlyWhenTheirHeightChanges) {
    struct Case {
        int rows;
        int height;
        double hintY;  // where the bottom hint is afterwards
        int count;     // what the table then shows
    };
    const Case cases[] = {
        {20, 44, 880, 20},                    // as set up
        {10, 88, 880, 10},                    // the same product: not moved
        {30, 44, 1320, 30}, {3, 44, 440, 3},  // shorter than the table: at its bottom edge
        {0, 44, 440, 0},                      // no rows: neither moved nor added, and none shown
        {12, 0, 440, 12},                     // a height of 0 moves nothing either
        {25, 40, 1000, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " x " << c.height);
        list->rows = c.rows;
        list->height = c.height;
        table->reloadData();
        EXPECT_EQ(table->bottomView()->frame().minY(), c.hintY);
        EXPECT_EQ(table->numberOfRowsInSection(0), c.count);
        EXPECT_EQ(table->tableCellCount(), c.rows);
        EXPECT_EQ(table->tableCellHeight(), c.height);
    }

    // A first report of no rows does not add the hint.
    auto empty = std::make_shared<PagedList>();
    empty->rows = 0;
    auto other = ZkTableViewOne::initWithFrame({0, 0, 320, 400});
    other->setZkDelegate(empty);
    other->setMultiPages(true);
    other->reloadData();
    EXPECT_EQ(other->bottomView()->superview(), nullptr);
}

TEST_F(ZkTableViewOneTest, PullingDownPastTheTopAsksForThePreviousPageOnce) {
    auto top = table->topView();
    pullBy(100);  // the content follows by half: 50 points
    EXPECT_EQ(table->contentOffset().y, -50);
    EXPECT_EQ(top->state(), Hint::kStatePulling);
    EXPECT_EQ(top->label()->text(), "向下拉可翻到上一页");
    EXPECT_EQ(top->imageView()->superview(), top->label());
    driver.advance(0.2);
    EXPECT_FALSE(turned(*top->imageView()));

    pullOnTo(160);  // 80 points past the top
    EXPECT_EQ(top->state(), Hint::kStateRelease);
    EXPECT_EQ(top->label()->text(), "松开立即刷新数据");
    driver.advance(0.2);
    EXPECT_TRUE(turned(*top->imageView()));
    EXPECT_EQ(list->previousRequests, 0);  // nothing until the finger lifts

    letGo();
    EXPECT_EQ(list->previousRequests, 1);
    EXPECT_EQ(list->nextRequests, 0);
    EXPECT_TRUE(table->gettingData());
    EXPECT_EQ(top->label()->text(), "正在下载数据");
    EXPECT_EQ(top->imageView()->superview(), nullptr);
    EXPECT_EQ(top->waitingView()->superview(), top->label());
    EXPECT_TRUE(top->waitingView()->isAnimating());
    // The drag began at 0 and ended 80 points above it: the list is held there while loading.
    EXPECT_EQ(table->contentInset(), (pf::EdgeInsets{80, 0, 0, 0}));
    driver.advance(1);
    EXPECT_EQ(table->contentOffset().y, -80);
    EXPECT_EQ(list->previousRequests, 1);

    // A pull while the page loads asks nothing and changes no hint.
    pullBy(40);
    letGo();
    driver.advance(1);
    EXPECT_EQ(list->previousRequests, 1);
    EXPECT_EQ(top->label()->text(), "正在下载数据");

    // The page has arrived: the hints rest and the list is back at its top.
    table->reloadData();
    table->setGettingData(false);
    EXPECT_EQ(top->state(), Hint::kStateRest);
    EXPECT_EQ(table->bottomView()->state(), Hint::kStateRest);
    EXPECT_EQ(table->contentInset(), pf::EdgeInsets{});
    EXPECT_EQ(table->contentOffset(), (pf::Point{0, 0}));

    // And the next pull loads again.
    pullBy(160);
    letGo();
    EXPECT_EQ(list->previousRequests, 2);
}

TEST_F(ZkTableViewOneTest, PullingUpPastTheBottomAsksForTheNextPageOnce) {
    table->setContentOffset({0, 440});  // the last rows in view: their end meets the hint
    auto bottom = table->bottomView();
    pullBy(-100);
    EXPECT_EQ(table->contentOffset().y, 490);
    EXPECT_EQ(bottom->state(), Hint::kStatePulling);
    EXPECT_EQ(bottom->label()->text(), "向上拉可翻到下一页");
    driver.advance(0.2);
    EXPECT_TRUE(turned(*bottom->imageView()));  // points up while pulling up

    pullOnTo(-160);
    EXPECT_EQ(bottom->state(), Hint::kStateRelease);
    EXPECT_EQ(bottom->label()->text(), "松开立即刷新数据");
    driver.advance(0.2);
    EXPECT_FALSE(turned(*bottom->imageView()));

    letGo();
    EXPECT_EQ(list->nextRequests, 1);
    EXPECT_EQ(list->previousRequests, 0);
    EXPECT_EQ(bottom->label()->text(), "正在下载数据");
    EXPECT_TRUE(bottom->waitingView()->isAnimating());
    EXPECT_EQ(table->contentInset(), (pf::EdgeInsets{0, 0, 80, 0}));
    driver.advance(1);
    EXPECT_EQ(table->contentOffset().y, 520);  // the hint stays in view
    EXPECT_EQ(list->nextRequests, 1);

    table->setGettingData(false);
    EXPECT_EQ(bottom->state(), Hint::kStateRest);
    EXPECT_EQ(table->contentOffset(), (pf::Point{0, 0}));
}

TEST_F(ZkTableViewOneTest, APageShorterThanTheTableShowsTheBottomHintFromItsEdge) {
    list->rows = 5;
    table->reloadData();
    ASSERT_EQ(table->bottomView()->frame().minY(), 440);
    pullBy(-100);  // 50 points past the edge
    EXPECT_EQ(table->bottomView()->label()->text(), "向上拉可翻到下一页");
    pullOnTo(-160);
    EXPECT_EQ(table->bottomView()->state(), Hint::kStateRelease);
    letGo();
    EXPECT_EQ(list->nextRequests, 1);
}

TEST_F(ZkTableViewOneTest, APullOfExactlySixtyPointsDoesNotLoad) {
    pullBy(120);
    EXPECT_EQ(table->contentOffset().y, -60);
    EXPECT_EQ(table->topView()->state(), Hint::kStatePulling);
    letGo();
    EXPECT_EQ(list->previousRequests, 0);
    EXPECT_FALSE(table->gettingData());

    table->setContentOffset({0, 440});
    pullBy(-120);
    EXPECT_EQ(table->bottomView()->state(), Hint::kStatePulling);
    letGo();
    EXPECT_EQ(list->nextRequests, 0);
    EXPECT_EQ(table->contentInset(), pf::EdgeInsets{});
}

TEST_F(ZkTableViewOneTest, WithNoPageThatWayTheHintSaysSoAndTheReleaseLoadsNothing) {
    list->hasPrevious = false;
    list->hasNext = false;
    auto top = table->topView();
    pullBy(160);
    EXPECT_EQ(top->state(), Hint::kStateNoPage);
    EXPECT_EQ(top->label()->text(), "已经是第一页");
    EXPECT_EQ(top->imageView()->superview(), nullptr);
    EXPECT_EQ(top->waitingView()->superview(), nullptr);
    letGo();
    EXPECT_EQ(list->previousRequests, 0);
    EXPECT_EQ(top->state(), Hint::kStateRest);
    driver.advance(1);

    table->setContentOffset({0, 440});
    auto bottom = table->bottomView();
    pullBy(-160);
    EXPECT_EQ(bottom->label()->text(), "已经是最后一页");
    letGo();
    EXPECT_EQ(list->nextRequests, 0);
    EXPECT_EQ(bottom->state(), Hint::kStateRest);
    EXPECT_FALSE(table->gettingData());
}

TEST_F(ZkTableViewOneTest, ADelegateThatCannotLoadCountsAsNoPage) {
    auto cannot = std::make_shared<ListWithoutLoads>();
    table->setZkDelegate(cannot);
    pullBy(160);
    EXPECT_EQ(table->topView()->state(), Hint::kStateRelease);
    letGo();
    EXPECT_FALSE(table->gettingData());
    EXPECT_EQ(table->topView()->state(), Hint::kStateRest);
    driver.advance(1);

    // A released delegate, or none, has no page in either direction.
    table->setZkDelegate({});
    pullBy(160);
    EXPECT_EQ(table->topView()->label()->text(), "已经是第一页");
    letGo();
    EXPECT_FALSE(table->gettingData());
}

TEST_F(ZkTableViewOneTest, WithPagingOffPullsDoNothing) {
    table->setMultiPages(false);
    pullBy(160);
    EXPECT_EQ(table->topView()->state(), Hint::kStateRest);
    EXPECT_EQ(table->topView()->label()->text(), "");
    letGo();
    EXPECT_EQ(list->previousRequests, 0);
}

TEST_F(ZkTableViewOneTest, ADragThatEndsAtRestLoadsNothingEvenWhenFarEnough) {
    pullBy(160);
    ASSERT_EQ(table->topView()->state(), Hint::kStateRelease);
    // The platform reports a release past an edge as decelerating; one at rest comes this way.
    table->scrollViewDidEndDragging_willDecelerate(*table, false);
    EXPECT_EQ(list->previousRequests, 0);
    EXPECT_EQ(table->topView()->state(), Hint::kStateRelease);  // left as it was
    EXPECT_EQ(table->topView()->label()->text(), "松开立即刷新数据");
    letGo();
}

TEST_F(ZkTableViewOneTest, APageShownInsideTheRequestHoldsNoInset) {
    auto cached = std::make_shared<CachedList>();
    cached->table = table;
    table->setZkDelegate(cached);
    pullBy(160);
    letGo();
    EXPECT_EQ(cached->previousRequests, 1);
    EXPECT_FALSE(table->gettingData());
    EXPECT_EQ(table->contentInset(), pf::EdgeInsets{});
    driver.advance(1);
    EXPECT_EQ(table->contentOffset(), (pf::Point{0, 0}));  // sprung back to the top
}

TEST_F(ZkTableViewOneTest, EndingALoadWithNoInsetLeavesTheListWhereItIs) {
    table->setContentOffset({0, 200});
    table->setGettingData(true);
    table->setGettingData(false);
    EXPECT_EQ(table->contentOffset(), (pf::Point{0, 200}));
}

// The lists built on this table highlight the row a finger touches; a drag of the list leaves
// no row highlighted or selected, up, down or held, while a tap selects its row.
TEST_F(ZkTableViewOneTest, ADragLeavesNoRowHighlightedOrSelectedATapSelectsIt) {
    table->setMultiPages(false);
    table->setContentOffset({0, 200});
    for (double dy : {-150.0, 150.0, 40.0}) {
        SCOPED_TRACE(dy);
        driver.drag(kFinger, {kFinger.x, kFinger.y + dy}, 20);
        driver.advance(1);
        EXPECT_FALSE(table->indexPathForSelectedRow());
        for (const auto& cell : table->visibleCells()) EXPECT_FALSE(cell->isHighlighted());
    }
    driver.tapAt(kFinger);
    ASSERT_TRUE(table->indexPathForSelectedRow());
    for (const auto& cell : table->visibleCells()) EXPECT_FALSE(cell->isHighlighted());
}

TEST_F(ZkTableViewOneTest, TheBackgroundImageGoesBehindTheRows) {
    auto picture = zktest::standInImage("qlist_bg", {40, 40}, pf::Color::hex(0x102040));
    ASSERT_NE(picture, nullptr);
    table->setBackgroundImage(std::nullopt);
    EXPECT_EQ(table->backgroundView(), nullptr);
    table->setBackgroundImage("qlist_bg");
    auto background = std::dynamic_pointer_cast<pf::ImageView>(table->backgroundView());
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->image(), picture);
    EXPECT_EQ(table->separatorColor(), ZkConfigration::uiColorFromString("#5a6ba0"));
    EXPECT_EQ(table->backgroundColor(), pf::Color::clear());
}

}  // namespace
