// The trade grid: columns measured and shared out, the right-locked block, taps on rows and
// buttons reaching the owner, the header following the sideways scroll, and paging by pulling.
#include "trade/frame/ZkTradeTableViewEx.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/RunLoop.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "support/ScopedManualClock.h"
#include "support/TradeTableOwner.h"
#include "widgets/ZkNewTradeTableCell.h"

namespace {

using zktest::viewOfWidth;

// Rows whose columns measure exactly the given widths: custom views 4 points narrower.
ZkTradeTableRows measuredRows(const std::vector<double>& widths, int dataRows) {
    // Makes one row more than dataRows, since row 0 holds the headers. With dataRows 2 the loop
    // runs for r = 0, 1 and 2.
    ZkTradeTableRows rows;
    for (int r = 0; r <= dataRows; ++r) {
        ZkTradeTableRow row;
        // The grid adds 4 to a custom view's width, so a view of w - 4 measures as w and the cases
        // can name column widths directly.
        for (double w : widths) row.emplace_back(viewOfWidth(w - 4));
        rows.push_back(std::move(row));
    }
    return rows;
}

using Owner = zktest::TradeTableOwner;

class ZkTradeTableViewExTest : public testing::Test {
protected:
    // Without animations frames and alphas take their final values at once. The switch is global,
    // so TearDown turns it back on and drops whatever is still running.
    void SetUp() override { pf::Animation::setAnimationsEnabled(false); }
    void TearDown() override {
        pf::Animation::setAnimationsEnabled(true);
        pf::Animation::discardAll();
    }
    // The delegate, the locked count and the rows are all set before reloadData, so the grid
    // handed back is already measured and split into its two blocks.
    std::shared_ptr<ZkTradeTableViewEx> gridOf(double w, double h, ZkTradeTableRows rows,
                                               int32_t locked = 0) {
        auto grid = ZkTradeTableViewEx::initWithFrame({0, 0, w, h});
        grid->setDelegate(owner);
        grid->setRightLockedColumn(locked);
        grid->setDataArray(std::move(rows));
        grid->reloadData();
        return grid;
    }
    zktest::ScopedManualClock clock;
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
};

TEST_F(ZkTradeTableViewExTest, ColumnsNarrowerThanTheGridShareOutWhatIsLeft) {
    struct Case {
        std::vector<double> measured;
        double width;
        std::vector<int32_t> expected;
    };
    // In the first case the columns take 300 of 500, leaving 200 for three columns, about 66.7
    // each. The first two get 67, giving 167 and 187, and the last takes what remains, 500 - 354 =
    // 146, so the sum is exactly the grid's width. In the third case nothing is left to share.
    const Case cases[] = {
        {{100, 120, 80}, 500, {167, 187, 146}},
        {{300, 250}, 500, {300, 250}},  // wider than the grid: kept, and the block scrolls
        {{64, 64}, 128, {64, 64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        auto grid = gridOf(c.width, 300, measuredRows(c.measured, 2));
        EXPECT_EQ(grid->gridWidths(), c.expected);
    }
}

TEST_F(ZkTradeTableViewExTest, HeaderTextsButtonsAndDataTextsMeasureByTheirOwnRules) {
    ZkTradeTableRows rows = {
        {std::string("操作"), std::string("")},
        {ZkTradeTableCellData::withType_title(ZkTradeTableCellData::kTypeButton, "撤单"),
         std::string("")},
    };
    // A grid only 10 wide is narrower than its columns, so no spare width is shared out and the
    // measured widths show unchanged.
    auto grid = gridOf(10, 300, rows);
    const double header =
        pf::textmetrics::sizeWithFont("操作", pf::Font::fontWithName_size("STHeitiSC-Medium", 15))
            .width;
    // The column takes the larger of 64 and its header text plus 20, cut to a whole number. The
    // text is measured here with the same font, so the test does not depend on the metrics of one
    // machine.
    EXPECT_EQ(grid->gridWidths()[0], std::max(64, static_cast<int32_t>(header + 20)));
    EXPECT_EQ(grid->gridWidths()[1], 20) << "an empty header text is 20 wide";
}

TEST_F(ZkTradeTableViewExTest, TheRightLockedColumnsStayAtTheRightEdgeWhileTheRestScrolls) {
    // The columns need 490 in a grid of 400, so nothing is shared out. The last one, 90 wide, is
    // locked and starts at 400 - 90 = 310, while the other two make a left block of 400 seen
    // through the remaining 310.
    auto grid = gridOf(400, 300, measuredRows({200, 200, 90}, 3), 1);
    EXPECT_EQ(grid->leftContentWidth(), 400);
    EXPECT_EQ(grid->rightContentWidth(), 90);
    EXPECT_EQ(grid->rightContentView()->frame().x(), 310);
    EXPECT_EQ(grid->rightHeaderView()->frame(), (pf::Rect{310, 0, 90, 44}));
    EXPECT_EQ(grid->headerScrollView()->frame().width(), 310);
    EXPECT_EQ(grid->horizontalScrollView()->contentSize().width, 400);
    // This is the furthest the left block can go: 400 of content less 310 in view leaves 90.
    grid->horizontalScrollView()->setContentOffset({90, 0});
    EXPECT_EQ(grid->headerScrollView()->contentOffset(), (pf::Point{90, 0}))
        << "the header follows the columns";
    EXPECT_EQ(grid->rightContentView()->frame().x(), 310) << "the locked block does not move";

    // With no locked column all three belong to the left block, 200 + 200 + 90 = 490.
    auto unlocked = gridOf(400, 300, measuredRows({200, 200, 90}, 3), 0);
    EXPECT_EQ(unlocked->rightContentWidth(), 0);
    EXPECT_EQ(unlocked->leftContentWidth(), 490);
}

TEST_F(ZkTradeTableViewExTest, TheRowsContentFillsTheHeightAndAVerticalScrollMovesBothTables) {
    auto few = gridOf(400, 300, measuredRows({100, 100}, 5), 1);
    // Five rows of 44 take 220, less than the 300 - 44 = 256 left under the header, so the height
    // is raised. Twelve rows take 528 and keep their own height.
    EXPECT_EQ(few->contentHeight(), 256) << "raised to the visible height";
    auto many = gridOf(400, 300, measuredRows({100, 100}, 12), 1);
    EXPECT_EQ(many->contentHeight(), 12 * 44);
    // Scrolls down by two rows. Both tables are moved by the same 88 as their own content offset,
    // so they stay in view while their rows run from the third on.
    many->contentScrollView()->setContentOffset({0, 88});
    EXPECT_EQ(many->leftContentView()->frame().y(), 88);
    EXPECT_EQ(many->rightContentView()->frame().y(), 88);
    EXPECT_EQ(many->leftContentView()->contentOffset().y, 88);
    // With no rows at all, not even a header, the left block still spans the grid and there is no
    // locked block.
    auto none = gridOf(400, 300, {});
    EXPECT_EQ(none->leftContentWidth(), 400);
    EXPECT_EQ(none->rightContentWidth(), 0);
    EXPECT_EQ(none->leftContentView()->numberOfRowsInSection(0), 0);
}

TEST_F(ZkTradeTableViewExTest, AGridFramedAfterItWasMadeGivesItsRowsTheWholeWidth) {
    // Pages made by class name are framed afterwards.
    auto grid = gridOf(0, 0, measuredRows({100, 60}, 2), 1);
    grid->setFrame({0, 0, 500, 300});
    grid->reloadData();
    // The rows begin under the header of 44 and get the rest of the new height, 300 - 44 = 256.
    // Nothing of the first zero frame may remain.
    EXPECT_EQ(grid->contentScrollView()->frame(), (pf::Rect{0, 44, 500, 256}));
    EXPECT_EQ(grid->rightContentView()->frame().x(), 500 - grid->rightContentWidth());
}

TEST_F(ZkTradeTableViewExTest, ARowTapTellsTheDataRowAndAButtonItsRowAndColumn) {
    ZkTradeTableRows rows = {{std::string("a"), std::string("b"), std::string("c"),
                              std::string("d"), std::string("操作")}};
    for (int r = 1; r <= 3; ++r) {
        rows.push_back(
            {std::string("1"), std::string("2"), std::string("3"), std::string("4"),
             ZkTradeTableCellData::withType_title(ZkTradeTableCellData::kTypeButton, "撤单")});
    }
    auto grid = gridOf(500, 300, rows, 1);
    grid->tableView_willSelectRowAtIndexPath(*grid->leftContentView(), {0, 0});
    // The table counts data rows from 0, while the owner counts rows of the data array, where 0 is
    // the header. Table row 0 therefore reaches the owner as 1.
    EXPECT_EQ(owner->rows, std::vector<int>{1});
    EXPECT_FALSE(grid->selectedBackView()->isHidden());
    // The third data row's button of the locked column.
    auto cell = std::dynamic_pointer_cast<ZkNewTradeTableCell>(
        grid->tableView_cellForRowAtIndexPath(*grid->rightContentView(), {0, 2}));
    ASSERT_TRUE(cell);
    // The right table's cell holds only the locked column, so its single view is the button.
    ASSERT_EQ(cell->innerViews().size(), 1u);
    auto button = std::dynamic_pointer_cast<ZkGridButton>(cell->innerViews()[0]);
    ASSERT_TRUE(button);
    button->sendActionsForControlEvents(pf::ControlEventTouchUpInside);
    // Table row 2 becomes 3 because of the header row. The button is the first column of the right
    // block but is told as 4, since the four columns of the left block come before it.
    EXPECT_EQ(owner->buttons, (std::vector<std::pair<int, int>>{{3, 4}}));
}

TEST_F(ZkTradeTableViewExTest, TheSampleRowsHoldButtonsInRowsSixAndSeven) {
    auto grid = ZkTradeTableViewEx::initWithFrame({0, 0, 400, 300});
    grid->_generateTestData();
    ASSERT_EQ(grid->dataArray().size(), 10u);
    EXPECT_EQ(grid->column(), 8);
    EXPECT_EQ(grid->gridWidths().size(), 8u);
    // Expects each cell to be a cell data object. std::get throws if the variant holds a plain
    // string or a view instead.
    auto at = [&](size_t r, size_t c) {
        return std::get<std::shared_ptr<ZkTradeTableCellData>>(grid->dataArray()[r][c]);
    };
    EXPECT_EQ(at(6, 0)->type(), ZkTradeTableCellData::kTypeDisabledButton);
    EXPECT_EQ(at(7, 3)->type(), ZkTradeTableCellData::kTypeButton);
    EXPECT_EQ(at(2, 5)->title(), "row:2,col:5");
}

TEST_F(ZkTradeTableViewExTest, AHighlightFadesWithoutRowSelectionAndStaysWithIt) {
    // The fade is itself an animation, so this test needs what SetUp turned off.
    pf::Animation::setAnimationsEnabled(true);
    for (bool selection : {false, true}) {
        SCOPED_TRACE(selection);
        auto grid = gridOf(400, 300, measuredRows({100, 100}, 3));
        grid->setRowSelectionEnable(selection);
        grid->selectAtRow(1);
        // Rows count from 0 without the header here, so row 1 starts at 44. The highlight is 43
        // high, one point less than the row.
        EXPECT_EQ(grid->selectedBackView()->frame(), (pf::Rect{0, 44, 400, 43}));
        EXPECT_EQ(grid->selectedBackView()->alpha(), 1);
        // Sixty steps of 1/60 make one second on the manual clock. The run loop is emptied after
        // each step so that the animation can follow the time.
        for (int i = 0; i < 60; ++i) {
            clock->advance(1.0 / 60);
            while (pf::RunLoop::main().runOnce()) {
            }
        }
        EXPECT_EQ(grid->selectedBackView()->alpha(), selection ? 1 : 0);
        // Rows past the data change nothing.
        grid->selectAtRow(3);
        // With three data rows the valid ones are 0 to 2. Row 3 would have put the highlight at
        // 132, but it stays at row 1.
        EXPECT_EQ(grid->selectedBackView()->frame().y(), 44);
    }
}

TEST_F(ZkTradeTableViewExTest, APullPastAHintsHeightAsksForThePageAndAReloadEndsTheRequest) {
    auto grid = gridOf(400, 300, measuredRows({100, 100}, 3));
    grid->setMultiPages(true);
    grid->reloadData();
    auto scroller = grid->contentScrollView();
    // On the first page there is nothing before it to ask for, so the same pull that would
    // otherwise arm a request shows the first-page hint, and letting go only resets the hint.
    grid->setPageUpEnable(false);
    grid->scrollViewWillBeginDragging(*scroller);
    scroller->setContentOffset({0, -50});
    EXPECT_EQ(grid->topView()->state(), ZkTableHintView::kStateFirstPage);
    grid->scrollViewDidEndDragging_willDecelerate(*scroller, true);
    EXPECT_EQ(owner->pre, 0);
    EXPECT_EQ(grid->topView()->state(), ZkTableHintView::kStatePullDown);

    grid->setPageUpEnable(true);
    scroller->setContentOffset({0, 0});
    grid->scrollViewWillBeginDragging(*scroller);
    scroller->setContentOffset({0, -30});
    EXPECT_EQ(grid->topView()->state(), ZkTableHintView::kStatePullDown);
    // The hint changes once its full height of 50 is pulled out, and exactly 50 is enough, whereas
    // 30 was not.
    scroller->setContentOffset({0, -50});
    EXPECT_EQ(grid->topView()->state(), ZkTableHintView::kStateRelease);
    grid->scrollViewDidEndDragging_willDecelerate(*scroller, false);
    EXPECT_EQ(owner->pre, 0) << "a release without deceleration asks nothing";
    grid->scrollViewDidEndDragging_willDecelerate(*scroller, true);
    EXPECT_EQ(owner->pre, 1);
    EXPECT_TRUE(grid->inControl());
    // The inset keeps the hint in view while the page is under way, and inControl marks the
    // request as open.
    EXPECT_EQ(scroller->contentInset().top, 50);
    // A second pull while the page is asked for changes nothing.
    grid->scrollViewWillBeginDragging(*scroller);
    scroller->setContentOffset({0, -60});
    grid->scrollViewDidEndDragging_willDecelerate(*scroller, true);
    EXPECT_EQ(owner->pre, 1);
    EXPECT_EQ(grid->bottomView()->state(), ZkTableHintView::kStateLoading);

    // The owner reloads the grid when the page has come. That is what clears the request, the
    // inset and the offset, so an owner that never reloaded would leave paging shut.
    grid->reloadData();
    EXPECT_FALSE(grid->inControl());
    EXPECT_EQ(scroller->contentInset(), pf::EdgeInsets{});
    EXPECT_EQ(scroller->contentOffset(), (pf::Point{0, 0}));
    EXPECT_EQ(grid->topView()->state(), ZkTableHintView::kStatePullDown);
}

}  // namespace
