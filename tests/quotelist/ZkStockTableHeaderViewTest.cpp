/*
 * Drives a table header with a left and a right part through taps and direct calls, and checks
 * sort arrows, column layout and which buttons and captions appear. The columns come from a shared
 * data source whose titles the tests tap and read directly. A tap asks the delegate for
 * permission, moves the title's sort state on, clears the other titles in both parts and then
 * reports to the delegate. What the left part shows follows from one state number that combines
 * fold type, business type and show type.
 */
#include "quotelist/ZkStockTableHeaderView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "QuoteListTestSupport.h"
#include "platform/ui/Animation.h"
#include "platform/ui/testing/ScreenAudit.h"
#include "widgets/WidgetFixture.h"

namespace {

using zktest::HeaderColumns;

// Stands in for the page behind the header: it answers the question before a click and writes down
// what is reported after it, so a test can tell a refused click from one that went through.
class ClickRecorder : public ZkTableHeaderDelegate {
public:
    bool tableHeaderView_willClickAtColumn(ZkTableHeaderView&, uint32_t) override { return allow; }
    void tableHeaderView_didClickAtColumn_columnName_forSortState(ZkTableHeaderView& header,
                                                                  uint32_t column,
                                                                  const std::string& name,
                                                                  int32_t state) override {
        clicks.emplace_back(&header, column, name, state);
    }
    void tableHeaderView_didClickRightButtonWithState_event(ZkTableHeaderView&, int16_t state,
                                                            const pf::TouchEvent*) override {
        rightClicks.push_back(state);
    }
    // The answer to the question before each click; false must stop both the state change and the
    // report.
    bool allow = true;
    // One entry per accepted click: the header part that reported it, the column counted within
    // that part, its caption and its new sort state.
    std::vector<std::tuple<ZkTableHeaderView*, uint32_t, std::string, int32_t>> clicks;
    std::vector<int16_t> rightClicks;
};

class ZkStockTableHeaderViewTest : public zktest::WidgetFixture {
protected:
    // The base set-up comes first, as it provides the window and the driver. The data source and
    // delegate are set before the parts reload, because reloading is what takes the columns in.
    void SetUp() override {
        WidgetFixture::SetUp();
        header->setDataSource(columns);
        header->setDelegate(recorder);
        window->addSubview(header);
        header->leftHeaderView()->reloadData();
        header->rightHeaderView()->reloadData();
        header->setFrame(header->frame());
        driver.runUntilIdle();
    }
    void TearDown() override {
        // Drops animations that are still running before the base tear-down, so that none goes on
        // into the next test.
        pf::Animation::discardAll();
        WidgetFixture::TearDown();
    }
    // Storing the state and applying it to the views are separate calls; the tests read the views
    // right afterwards and need both.
    void setState(int16_t state) {
        header->leftHeaderView()->setState(state);
        header->leftHeaderView()->adjustViews();
    }

    // The test holds the columns and the recorder itself, so it can read a title or change an
    // answer after the header has received them.
    std::shared_ptr<HeaderColumns> columns = std::make_shared<HeaderColumns>();
    std::shared_ptr<ClickRecorder> recorder = std::make_shared<ClickRecorder>();
    std::shared_ptr<ZkStockTableHeaderView> header =
        ZkStockTableHeaderView::initWithFrame({0, 0, 1024, 36});
};

TEST_F(ZkStockTableHeaderViewTest, ATitleCyclesItsSortStateAndShowsItsArrow) {
    setState(ZkFoldTypeFull | ZkBusinessTypeIndex | ZkShowTypeNormal);
    auto title = columns->rightTitles[1];
    // The cycle is 0, 1, 2 and back to 0: 1 shows the ascending arrow, 2 the descending one and 0
    // neither.
    for (int32_t want : {1, 2, 0}) {
        driver.tap(title);
        EXPECT_EQ(title->sortState(), want);
        EXPECT_EQ(title->ascImageView()->isHidden(), want != 1);
        EXPECT_EQ(title->descImageView()->isHidden(), want != 2);
    }
    // Checked with ASSERT because the loop below indexes three entries.
    ASSERT_EQ(recorder->clicks.size(), 3u);
    const int32_t states[] = {1, 2, 0};
    for (size_t i = 0; i < 3; ++i) {
        // The report names the right part, not the whole header, and the column 1 beside it counts
        // from that part's own first column.
        EXPECT_EQ(std::get<0>(recorder->clicks[i]), header->rightHeaderView().get());
        EXPECT_EQ(std::get<1>(recorder->clicks[i]), 1u);
        EXPECT_EQ(std::get<2>(recorder->clicks[i]), "总量");
        EXPECT_EQ(std::get<3>(recorder->clicks[i]), states[i]);
    }
}

TEST_F(ZkStockTableHeaderViewTest, OneTitleOfTheWholeHeaderIsSortedAtATime) {
    setState(ZkFoldTypeFull | ZkBusinessTypeIndex | ZkShowTypeNormal);
    // The taps go from left to right and later back to the left, so clearing is tested across the
    // two parts in both directions as well as within the right one.
    driver.tap(columns->leftTitles[1]);
    driver.tap(columns->rightTitles[0]);
    driver.tap(columns->rightTitles[2]);
    EXPECT_EQ(columns->leftTitles[1]->sortState(), 0);
    EXPECT_EQ(columns->rightTitles[0]->sortState(), 0);
    EXPECT_EQ(columns->rightTitles[2]->sortState(), 1);
    driver.tap(columns->leftTitles[2]);
    EXPECT_EQ(columns->rightTitles[2]->sortState(), 0);
    EXPECT_EQ(columns->leftTitles[2]->sortState(), 1);
}

TEST_F(ZkStockTableHeaderViewTest, ARefusedOrDisabledClickChangesNothing) {
    setState(ZkFoldTypeFull | ZkBusinessTypeIndex | ZkShowTypeNormal);
    // With permission refused, the title must keep state 0 and no click may be recorded.
    recorder->allow = false;
    driver.tap(columns->rightTitles[0]);
    EXPECT_EQ(columns->rightTitles[0]->sortState(), 0);
    recorder->allow = true;
    columns->rightTitles[3]->setEnabled(false);
    // Calls the handler directly and not through a tap, so that the handler's own check of the
    // disabled title is tested and not just the delivery of touches.
    header->rightHeaderView()->onTitleBtnPressed(*columns->rightTitles[3]);
    EXPECT_EQ(columns->rightTitles[3]->sortState(), 0);
    EXPECT_TRUE(recorder->clicks.empty());
}

TEST_F(ZkStockTableHeaderViewTest, ColumnsAreBuiltOnceAndLaidOutByWidth) {
    auto& right = *header->rightHeaderView();
    EXPECT_EQ(right.column(), 7u);
    // Seven columns of 100 points each; the third one therefore starts at 200.
    EXPECT_EQ(right.width(), 700);
    EXPECT_EQ(right.colNameForcolDic().at(4), "最低");
    EXPECT_EQ(right.containerOfColumn(2)->frame().minX(), 200);
    // Two titles are sorted by hand, past the tap path that would have cleared one of them. The
    // selected index names column 2 as the last click, so the reload has to reset column 5.
    columns->rightTitles[2]->setSortState(2);
    right.setSelectedIndex(2);
    columns->rightTitles[5]->setSortState(1);
    right.reloadData();
    // Still 7 and not 14: a reload must not add the columns a second time.
    EXPECT_EQ(right.column(), 7u);
    EXPECT_EQ(right.titleArray().size(), 7u);
    // A later reload keeps only the title last clicked sorted.
    EXPECT_EQ(columns->rightTitles[2]->sortState(), 2);
    EXPECT_EQ(columns->rightTitles[5]->sortState(), 0);
    // A title wider than its column sits at the column's left edge.
    columns->rightTitles[0]->setTitle("一个很长很长的列标题");
    right.calcColumnTitleViewsFrame();
    EXPECT_EQ(columns->rightTitles[0]->frame().minX(), 0);
    EXPECT_GT(columns->rightTitles[1]->frame().minX(), 0);
}

TEST_F(ZkStockTableHeaderViewTest, UpdateTitleCountsColumnsOverBothParts) {
    columns->rightTitles[0]->setEnabled(false);
    // Columns 0 to 2 belong to the left part, so 3 is the first of the right part. With seven
    // columns there, 9 is the last valid number. The update also enables the title it addresses.
    header->updateTitleAtColumn_sortState(3, 2);
    EXPECT_TRUE(columns->rightTitles[0]->isEnabled());
    EXPECT_EQ(columns->rightTitles[0]->sortState(), 2);
    header->updateTitleAtColumn_sortState(1, 1);
    EXPECT_EQ(columns->leftTitles[1]->sortState(), 1);
    header->updateTitleAtColumn_sortState(10, 1);  // past the last column: ignored
    // A negative column is ignored too; neither call may crash.
    header->updateTitleAtColumn_sortState(-1, 1);
}

TEST_F(ZkStockTableHeaderViewTest, TheLeftPartShowsWhatItsStateCallsFor) {
    struct Case {
        int16_t state;
        bool caption;
        const char* captionText;  // nullptr: not checked
        bool button;
        const char* buttonTitle;
        bool columnsShown;
        bool dropDown;
    };
    // Each state reads as three hex digits: fold type, business type, show type. 0x113 is thus my
    // stocks at half screen while editing, and 0x112 the same list sorted. A row may expect a text
    // on a hidden view, as 0x171 does for its caption and 0x181 for its button, because the text
    // is set whether or not the view shows.
    const Case cases[] = {
        {0x111, true, "我的自选", true, "编辑", false, false},
        {0x112, true, "我的自选", true, "编辑", false, false},
        {0x113, true, "编辑自选", true, "完成", false, false},
        {0x181, true, "最近浏览", false, "编辑", false, false},
        {0x182, true, "最近浏览", false, "编辑", false, false},
        {0x121, true, nullptr, false, nullptr, false, false},
        {0x131, true, nullptr, true, "切换排名", false, false},
        {0x1a1, true, nullptr, true, "切换排名", false, false},
        {0x141, true, nullptr, true, "切换板块", false, false},
        {0x151, true, nullptr, true, "切换市场", false, false},
        {0x171, false, "基金行情", false, nullptr, false, false},
        {0x161, false, nullptr, false, nullptr, false, false},
        {0x191, false, nullptr, false, nullptr, false, false},
        {0x211, false, nullptr, false, nullptr, true, false},
        {0x222, false, nullptr, false, nullptr, true, false},
        {0x231, false, nullptr, false, nullptr, true, true},
        {0x232, false, nullptr, false, nullptr, false, true},
        {0x261, false, nullptr, false, nullptr, false, true},
        {0x291, false, nullptr, false, nullptr, true, false},
        {0x213, false, nullptr, false, nullptr, false, false},
    };
    auto& left = *header->leftHeaderView();
    // One header goes through all the states in turn, so each state must also hide what the one
    // before it had shown.
    for (const Case& c : cases) {
        setState(c.state);
        SCOPED_TRACE(testing::Message() << std::hex << c.state);
        EXPECT_EQ(!left.titleView()->isHidden(), c.caption);
        if (c.captionText) {
            EXPECT_EQ(left.titleView()->captionLabel()->text(), c.captionText);
        }
        EXPECT_EQ(!left.rightActionBtn()->isHidden(), c.button);
        if (c.buttonTitle) {
            EXPECT_EQ(left.rightActionBtn()->titleForState(pf::ControlStateNormal), c.buttonTitle);
        }
        // Hidden in every state of the table, so it has no column there.
        EXPECT_TRUE(left.leftActionBtn()->isHidden());
        EXPECT_EQ(!left.containerOfColumn(0)->isHidden(), c.columnsShown);
        EXPECT_EQ(!left.leftBotton()->isHidden(), c.dropDown);
    }
}

TEST_F(ZkStockTableHeaderViewTest, TheRightButtonAndTheDropDownReportTheState) {
    setState(0x131);
    driver.tap(header->leftHeaderView()->rightActionBtn());
    setState(0x232);
    header->leftHeaderView()->setTitle("涨幅排名");
    driver.tap(header->leftHeaderView()->leftBotton());
    // The button and the drop-down share one callback, and the state passed with it is how the
    // page tells them apart.
    EXPECT_EQ(recorder->rightClicks, (std::vector<int16_t>{0x131, 0x232}));
    // In this state the title given to the left part lands in its first column's title.
    EXPECT_EQ(columns->leftTitles[0]->captionLabel()->text(), "涨幅排名");
}

TEST_F(ZkStockTableHeaderViewTest, ALongCaptionIsShownSmaller) {
    setState(0x121);
    auto& caption = *header->leftHeaderView()->titleView();
    caption.setTitle("上证指数");
    // The font size is read after a layout pass, since the caption is fitted to its width there.
    // The short text keeps 20 points; the long one goes down to 12 and fills the 130 points
    // allowed.
    window->layoutIfNeeded();
    EXPECT_EQ(caption.captionLabel()->font().pointSize(), 20);
    caption.setTitle("上海证券交易所综合指数与深圳成份指数");
    window->layoutIfNeeded();
    EXPECT_EQ(caption.captionLabel()->font().pointSize(), 12);
    EXPECT_EQ(caption.captionLabel()->frame().width(), 130);
}

// A switching list's full-screen caption, a market and a ranking, stands in the first column's
// title, before the drop-down, in at most 90 points: from 90 to 200 points wide at its own size
// it reads whole, shrunk on its line as far as the legible floor and on two lines beyond, and
// clear of the next column's title.
TEST_F(ZkStockTableHeaderViewTest, AFullScreenCaptionOfNinetyToTwoHundredPointsReadsWhole) {
    struct Case {
        const char* caption;
        int lines;
    };
    // At 14 points the fourth caption needs 144.5; fitting it into 90 takes a factor of about
    // 0.62, so roughly 8.7 points, and it stays on one line. The fifth, at 172.5, would come to
    // about 7.3 and is broken onto two lines instead.
    const Case cases[] = {
        {"港股指数-跌幅", 1},                  // 88.5 points at 14
        {"沪深A股-当日DDX", 1},                // 110
        {"大连期货-大商所期货", 1},            // 130.5
        {"上海期货-上期所贵金属", 1},          // 144.5
        {"郑州商品交易所-郑商所期货", 2},      // 172.5
        {"上海国际能源交易中心-原油期货", 2},  // 200.5
    };
    setState(0x231);
    auto& left = *header->leftHeaderView();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        left.setTitle(c.caption);
        window->layoutIfNeeded();
        driver.runUntilIdle();
        const auto& label = *columns->leftTitles[0]->captionLabel();
        EXPECT_EQ(label.text(), c.caption);
        EXPECT_EQ(label.numberOfLines(), c.lines);
        EXPECT_LE(label.frame().width(), 90);
        EXPECT_FALSE(left.leftBotton()->isHidden());
        // An empty report means that the audit of the laid-out window found nothing to object to.
        EXPECT_EQ(pf::auditReport(pf::auditScreen(*window, c.caption)), "");
    }
}

}  // namespace
