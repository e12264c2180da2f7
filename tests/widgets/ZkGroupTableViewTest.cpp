// The grouped query table: answer rows gathered into sections by their first column, the group
// column left out of the grid, widths shared out, the section bars counted in the height, touches
// reported by their place in their section, paging by pulling, and a reload after a failed answer
// that keeps nothing of the former rows.
#include "widgets/ZkGroupTableView.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "platform/ui/Animation.h"
#include "support/TradeTableOwner.h"
#include "widgets/ZkNewTradeTableCell.h"

namespace {

using zktest::viewOfWidth;

using Titles = std::vector<std::optional<std::string>>;

ZkTradeTableRow textRow(const std::vector<std::string>& texts) {
    ZkTradeTableRow row;
    for (const auto& t : texts) row.emplace_back(t);
    return row;
}

// Column 0 is the one the tests usually group by, so its title must not show up in the grid.
const ZkTradeTableRow kTitles = textRow({"日期", "证券代码", "成交价格", "成交数量"});

// A data row of the bond repurchase history: its date (the group value) and three more columns.
ZkTradeTableRow dealOn(const std::string& date, const std::string& code) {
    // Price and quantity are the same in every row, so a search for "2.150" finds any row that was
    // left behind after a reload.
    return textRow({date, code, "2.150", "100"});
}

using Owner = zktest::TradeTableOwner;

// The owner is a recording delegate: row touches, button presses and page requests are noted in
// it, and the tests read them back. The fixture holds it for the whole test, and every table made
// by tableOf() reports to this one object.
class ZkGroupTableViewTest : public zktest::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        // Without animations the tests can check frames and states right after a step. The one
        // test about fading turns them on again for itself.
        pf::Animation::setAnimationsEnabled(false);
    }
    void TearDown() override {
        // The switch is global, so it is put back for the tests that follow, and animations still
        // pending are dropped before the window goes away.
        pf::Animation::setAnimationsEnabled(true);
        pf::Animation::discardAll();
        WidgetFixture::TearDown();
    }
    // Makes a table that is ready to be touched: in the window, with its delegate, filled and laid
    // out. The group column is an argument of the reload, not of the rows, so the rows have to be
    // set first. A group of -1 means no grouping.
    std::shared_ptr<ZkGroupTableView> tableOf(ZkTradeTableRows rows, int32_t group = 0,
                                              pf::Rect frame = {0, 0, 600, 400}) {
        auto table = ZkGroupTableView::initWithFrame(frame);
        table->setDelegate(owner);
        window->addSubview(table);
        table->setDataArray(std::move(rows));
        table->reloadDataWithGroupColumn(group);
        driver.runUntilIdle();
        return table;
    }
    static Titles titlesOf(const ZkGroupTableView& table) {
        Titles titles;
        // Entry 0 is not one of the data sections, so counting starts at 1. An empty source is
        // fine, since the loop then does not run.
        for (size_t i = 1; i < table.tableSource().size(); ++i)
            titles.push_back(table.tableSource()[i]->title());
        return titles;
    }
    static std::vector<int32_t> countsOf(const ZkGroupTableView& table) {
        std::vector<int32_t> counts;
        // Skips entry 0 like titlesOf(), so the two lists line up and index i in both is section i
        // of the content view.
        for (size_t i = 1; i < table.tableSource().size(); ++i)
            counts.push_back(table.tableSource()[i]->count());
        return counts;
    }
    std::shared_ptr<Owner> owner = std::make_shared<Owner>();
};

// A section ends where the group value changes from one row to the next; values are not collected
// across the table. A, A, B, A therefore gives three sections with 2, 1 and 1 rows, not two.
TEST_F(ZkGroupTableViewTest, RowsGatherIntoOneSectionPerRunOfTheirGroupValue) {
    // A custom view has no text to group by and counts as the empty text. In the case using it, it
    // starts a section titled "" and the row with an empty text after it joins that section, which
    // gives the counts 2 and 2.
    auto view = ZkTradeTableCellData::init();
    view->setType(ZkTradeTableCellData::kTypeCustomView);
    struct Case {
        const char* name;
        ZkTradeTableRows rows;
        int32_t group;
        Titles titles;
        std::vector<int32_t> counts;
        double bar;
    };
    const Case cases[] = {
        {"one group",
         {kTitles, dealOn("20261201", "204001"), dealOn("20261201", "204002")},
         0,
         {"20261201"},
         {2},
         22},
        {"several, and a value seen again starts a section of its own",
         {kTitles, dealOn("A", "1"), dealOn("A", "2"), dealOn("B", "3"), dealOn("A", "4")},
         0,
         {"A", "B", "A"},
         {2, 1, 1},
         22},
        {"no data rows", {kTitles}, 0, {}, {}, 0},
        {"no rows at all", {}, 0, {}, {}, 0},
        {"rows missing the group column stay in the section they follow",
         {kTitles, dealOn("A", "1"), {}, textRow({"B"}), ZkTradeTableRow{}, dealOn("C", "5")},
         0,
         {"A", "B", "C"},
         {2, 2, 1},
         22},
        {"cells are grouped by their titles, custom views by nothing",
         {kTitles,
          {ZkTradeTableCellData::withType_title(ZkTradeTableCellData::kTypeText, "A"),
           std::string("1")},
          {std::string("A"), std::string("2")},
          {view, std::string("3")},
          {std::string(""), std::string("4")}},
         0,
         {"A", ""},
         {2, 2},
         22},
        {"no grouping: one untitled section and no bar",
         {kTitles, dealOn("A", "1"), dealOn("B", "2")},
         -1,
         {std::nullopt},
         {2},
         0},
        {"a group column beyond the rows: one untitled section with an empty bar",
         {kTitles, dealOn("A", "1"), dealOn("B", "2")},
         9,
         {std::nullopt},
         {2},
         22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto table = tableOf(c.rows, c.group);
        EXPECT_EQ(titlesOf(*table), c.titles);
        EXPECT_EQ(countsOf(*table), c.counts);
        // The bar height tells apart two cases that otherwise look alike: both -1 and a column
        // beyond the rows give one untitled section, but the first has no bar (0) and the second
        // keeps an empty one (22).
        EXPECT_EQ(table->sectionBarHeight(), c.bar);
        auto content = table->contentView();
        // With no rows at all the content view still reports one section, whereas a lone title row
        // reports none. The expected number is therefore not simply the length of the counts.
        const int sections = c.rows.empty() ? 1 : static_cast<int>(c.counts.size());
        ASSERT_EQ(content->numberOfSections(), sections);
        for (size_t s = 0; s < c.counts.size(); ++s)
            EXPECT_EQ(content->numberOfRowsInSection(static_cast<int>(s)), c.counts[s]);
        EXPECT_EQ(table->headerView()->numberOfRowsInSection(0), c.rows.empty() ? 0 : 1);
        // The cases share one window, so each table is taken out before the next one is put in.
        table->removeFromSuperview();
    }
}

TEST_F(ZkGroupTableViewTest, TheGroupColumnIsNoGridColumnAndItsValueTitlesTheBar) {
    auto table = tableOf({kTitles, dealOn("20261201", "204001"), dealOn("20261202", "204007"),
                          textRow({"20261202", "131810"})});
    // Four columns in the rows, less the group column, leave three in the grid.
    EXPECT_EQ(table->gridWidths().size(), 3u);
    auto header = std::dynamic_pointer_cast<ZkNewTradeTableCell>(
        table->headerView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->accessibleTexts(),
              (std::vector<std::string>{"证券代码", "成交价格", "成交数量"}));
    EXPECT_EQ(header->gridTextAlignment(), ZkNewTradeTableCell::kAlignCenter);
    EXPECT_TRUE(header->first());

    // Section 1, row 1 is the short row, which has a group value and a code but no price or
    // quantity.
    auto second = std::dynamic_pointer_cast<ZkNewTradeTableCell>(
        table->contentView()->cellForRowAtIndexPath({1, 1}));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->accessibleTexts(), (std::vector<std::string>{"131810"}))
        << "a short row leaves its last columns empty";
    // The row number counts from 1 inside the section, so index 1 is row 2, although it is the
    // third data row of the table.
    EXPECT_EQ(second->row(), 2);
    EXPECT_FALSE(second->first()) << "only a section's first row draws its top line";
    EXPECT_EQ(second->gridTextAlignment(), ZkNewTradeTableCell::kAlignRight);

    auto bar = std::dynamic_pointer_cast<pf::Label>(table->contentView()->headerViewForSection(1));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->text(), "20261202");
    EXPECT_DOUBLE_EQ(bar->alpha(), 0.88);
    EXPECT_EQ(bar->frame().height(), 22);
    EXPECT_TRUE(driver.findByText("日期").empty()) << "the group column's title is not shown";
}

// The space left over is divided evenly in whole points, and the remainder goes to the first
// columns one point each. For 100, 120 and 80 in a view of 502, 202 points are left: 67 for each
// column and 1 over, so the widths are 168, 187 and 147. Columns wider than the view together get
// nothing added.
TEST_F(ZkGroupTableViewTest, ColumnsNarrowerThanTheViewShareOutWhatIsLeft) {
    struct Case {
        const char* name;
        std::vector<double> measured;  // the group column first
        int32_t group;
        double width;
        std::vector<int32_t> widths;
        int32_t contentWidth;
    };
    const Case cases[] = {
        {"the group column left out", {500, 100, 121}, 0, 400, {190, 210}, 400},
        {"the first columns take the remainder", {30, 100, 120, 80}, 0, 502, {168, 187, 147}, 502},
        {"no grouping: every column", {100, 100}, -1, 300, {150, 150}, 300},
        {"wider than the view: kept, and the grid scrolls",
         {10, 300, 250},
         0,
         400,
         {300, 250},
         550},
        {"nothing but the group column", {100}, 0, 300, {}, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZkTradeTableRows rows;
        for (int r = 0; r < 3; ++r) {
            ZkTradeTableRow row;
            // A column measures 4 points more than the view in its cell, so the view is made that
            // much narrower and the column comes out at the width given in the case. The first of
            // the three rows serves as the title row.
            for (double w : c.measured) row.emplace_back(viewOfWidth(w - 4));
            rows.push_back(std::move(row));
        }
        auto table = tableOf(rows, c.group, {0, 0, c.width, 300});
        EXPECT_EQ(table->gridWidths(), c.widths);
        EXPECT_EQ(table->contentWidth(), c.contentWidth);
        EXPECT_EQ(table->horizontalScrollView()->contentSize().width, c.contentWidth);
        // The title row takes 44 of the 300 points, which leaves 256 for the rows. The list is as
        // wide as the grid, not as the view, so that a wide grid scrolls sideways as a whole.
        EXPECT_EQ(table->contentView()->frame(), (pf::Rect{0, 44, double(c.contentWidth), 256}));
        table->removeFromSuperview();
    }
}

// The height is 44 for each row plus 22 for each bar, and never less than the visible 256. Nine
// rows give 418 with one section, 462 with three and 396 without grouping. One row with its bar
// would give 66 and is raised to 256.
TEST_F(ZkGroupTableViewTest, TheContentHeightCountsEveryBarShownSoTheLowerHintSitsUnderTheRows) {
    struct Case {
        const char* name;
        ZkTradeTableRows rows;
        int32_t group;
        int32_t height;
    };
    ZkTradeTableRows oneGroup = {kTitles};
    ZkTradeTableRows threeGroups = {kTitles};
    ZkTradeTableRows ungrouped = {kTitles};
    for (int i = 0; i < 9; ++i) {
        oneGroup.push_back(dealOn("A", std::to_string(i)));
        // Integer division makes the groups: rows 0 to 2 get "0", rows 3 to 5 get "1" and rows 6
        // to 8 get "2".
        threeGroups.push_back(dealOn(std::to_string(i / 3), std::to_string(i)));
        ungrouped.push_back(dealOn(std::to_string(i), std::to_string(i)));
    }
    const Case cases[] = {
        {"one section: its bar counts", oneGroup, 0, 9 * 44 + 22},
        {"three sections", threeGroups, 0, 9 * 44 + 3 * 22},
        {"no grouping, no bars", ungrouped, -1, 9 * 44},
        {"few rows: the visible height", {kTitles, dealOn("A", "1")}, 0, 256},
        {"no rows: the visible height", {}, 0, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto table = tableOf(c.rows, c.group, {0, 0, 600, 300});
        table->setMultiPages(true);
        EXPECT_EQ(table->contentHeight(), c.height);
        // The hint lies directly below the content height. If the bars were not counted, it would
        // cover the last rows.
        EXPECT_EQ(table->bottomView()->frame(), (pf::Rect{0, double(c.height), 600, 44}));
        // For short tables the content height is the raised minimum, not the end of the rows, so
        // the list's own content size is compared just for the long ones.
        if (c.height > 256) {
            EXPECT_EQ(table->contentView()->contentSize().height, c.height)
                << "the lower hint starts where the rows end";
        }
        table->removeFromSuperview();
    }
}

TEST_F(ZkGroupTableViewTest, ATouchReportsTheRowsPlaceInItsSectionAndMarksIt) {
    auto table =
        tableOf({kTitles, dealOn("A", "1"), dealOn("A", "2"), dealOn("B", "3"), dealOn("B", "4")});
    // The second section's first row: past the title row, a bar, two rows and a second bar.
    const double firstOfB = 22 + 2 * 44 + 22;
    // Touches are in window coordinates, so the 44 points of the title row are added, and another
    // 22 to hit the middle of the row. The row is the third in the table but is reported as 1, the
    // first in its section.
    driver.tapAt({300, 44 + firstOfB + 22});
    EXPECT_EQ(owner->rows, std::vector<int>{1});
    auto bar = table->selectedBackView();
    EXPECT_FALSE(bar->isHidden());
    // The bar is placed in the list's coordinates, without the title row, and is one point lower
    // than a row.
    EXPECT_EQ(bar->frame(), (pf::Rect{0, firstOfB, 600, 43}));
    EXPECT_EQ(table->contentView()->indexPathForSelectedRow(), std::nullopt)
        << "the platform draws no selection of its own";
    driver.tapAt({300, 22});
    EXPECT_EQ(owner->rows, std::vector<int>{1}) << "the title row selects nothing";
    // Now the second row of the first section, with y = 44 + 22 + 44 + 22 = 132, which reports 2.
    driver.tapAt({300, 44 + 22 + 44 + 22});
    EXPECT_EQ(owner->rows, (std::vector<int>{1, 2}));
}

// Covers both ways the bar behaves after a touch, fading or staying, and that a reload hides a bar
// that was staying.
TEST_F(ZkGroupTableViewTest, TheSelectionBarFadesUnlessItShouldStayAndAReloadHidesIt) {
    pf::Animation::setAnimationsEnabled(true);
    auto table = tableOf({kTitles, dealOn("A", "1"), dealOn("A", "2")});
    // Lets whatever the making of the table has started come to an end, so that the fade measured
    // below stands alone.
    driver.advance(1);
    auto bar = table->selectedBackView();
    driver.tapAt({300, 44 + 22 + 22});
    EXPECT_DOUBLE_EQ(bar->alpha(), 1);
    driver.advance(0.4);
    // Halfway through the fade the exact value depends on its curve, so just the two ends are
    // ruled out.
    EXPECT_GT(bar->alpha(), 0.05);
    EXPECT_LT(bar->alpha(), 0.95);
    driver.advance(0.5);
    EXPECT_DOUBLE_EQ(bar->alpha(), 0) << "it fades out over 0.8 seconds";

    table->setRowSelectionEnable(true);
    driver.tapAt({300, 44 + 22 + 44 + 22});
    // Well past the 0.8 seconds of the fade, so a bar that is still opaque is one that stays.
    driver.advance(2);
    EXPECT_DOUBLE_EQ(bar->alpha(), 1);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->frame().y(), 22 + 44);
    table->reloadDataWithGroupColumn(0);
    EXPECT_TRUE(bar->isHidden());
}

TEST_F(ZkGroupTableViewTest, AButtonsPressReachesTheOwnerWithItsRowAndColumn) {
    auto table = tableOf(
        {kTitles,
         {std::string("A"), std::string("1"), std::string("2"),
          ZkTradeTableCellData::withType_title(ZkTradeTableCellData::kTypeButton, "详情")}});
    auto cell = std::dynamic_pointer_cast<ZkNewTradeTableCell>(
        table->contentView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    ASSERT_EQ(cell->innerViews().size(), 1u);
    driver.tap(cell->innerViews()[0]);
    // The row counts from 1 and the column from 0, with the group column left out. The button is
    // the fourth value of its row, so it is grid column 2.
    EXPECT_EQ(owner->buttons, (std::vector<std::pair<int, int>>{{1, 2}}));
}

// Paging is on but neither direction is enabled, so both hints say that there is no further page,
// and letting go asks the owner for nothing.
TEST_F(ZkGroupTableViewTest, AnEmptyTableShowsTheFirstAndLastPageHintsWhenPulled) {
    auto table = tableOf({}, 0, {0, 0, 600, 300});
    table->setMultiPages(true);
    auto content = table->contentView();
    EXPECT_EQ(table->bottomView()->frame().y(), 256) << "just below the visible rows";
    EXPECT_EQ(table->topView()->frame(), (pf::Rect{0, -44, 600, 44}));
    // Setting an offset is not a drag by itself, so the start and end of the drag are reported to
    // the table by hand.
    table->scrollViewWillBeginDragging(*content);
    content->setContentOffset({0, -60});
    EXPECT_EQ(table->topView()->state(), ZkTableHintView::kStateFirstPage);
    EXPECT_FALSE(driver.findByText("已经是第一页").empty());
    content->setContentOffset({0, 60});
    EXPECT_EQ(table->bottomView()->state(), ZkTableHintView::kStateLastPage);
    EXPECT_FALSE(driver.findByText("已经是最后一页").empty());
    table->scrollViewDidEndDragging_willDecelerate(*content, true);
    EXPECT_EQ(owner->next, 0);
    EXPECT_EQ(owner->pre, 0);
}

// Goes through one request from start to end: pull, release, loading, then the reload that puts
// everything back. The three rows and their bar take 154 points, less than the visible 256, so the
// offset itself is the distance pulled past the end.
TEST_F(ZkGroupTableViewTest, APullPastTheHintsHeightAsksForAPageOnceAndAReloadEndsTheRequest) {
    ZkTradeTableRows rows = {kTitles};
    for (int i = 0; i < 3; ++i) rows.push_back(dealOn("A", std::to_string(i)));
    auto table = tableOf(rows, 0, {0, 0, 600, 300});
    table->setMultiPages(true);
    table->setPageUpEnable(true);
    table->setPageDownEnable(true);
    auto content = table->contentView();
    auto bottom = table->bottomView();

    table->scrollViewWillBeginDragging(*content);
    content->setContentOffset({0, 44});
    EXPECT_EQ(bottom->state(), ZkTableHintView::kStatePullUp) << "exactly 44 is not enough";
    content->setContentOffset({0, 50});
    EXPECT_EQ(bottom->state(), ZkTableHintView::kStateRelease);
    table->scrollViewDidEndDragging_willDecelerate(*content, false);
    EXPECT_EQ(owner->next, 0) << "a release without deceleration asks nothing";
    // The same pull released again, now with deceleration, is what sends the request.
    table->scrollViewDidEndDragging_willDecelerate(*content, true);
    EXPECT_EQ(owner->next, 1);
    EXPECT_TRUE(table->inControl());
    EXPECT_EQ(table->topView()->state(), ZkTableHintView::kStateLoading);
    EXPECT_EQ(bottom->state(), ZkTableHintView::kStateLoading);
    // The inset equals the 50 points pulled.
    EXPECT_EQ(content->contentInset().bottom, 300 + 50 - 300);

    // While the page loads, pulling changes nothing and a second release asks nothing.
    content->setContentOffset({0, 70});
    table->scrollViewDidEndDragging_willDecelerate(*content, true);
    EXPECT_EQ(owner->next, 1);
    EXPECT_EQ(bottom->state(), ZkTableHintView::kStateLoading);

    // A reload is the normal end of a request: it clears the loading state, removes the inset and
    // returns the list to its top.
    table->reloadDataWithGroupColumn(0);
    EXPECT_FALSE(table->inControl());
    EXPECT_EQ(bottom->state(), ZkTableHintView::kStatePullDown);
    EXPECT_EQ(content->contentInset().bottom, 0);
    EXPECT_EQ(content->contentOffset(), (pf::Point{0, 0}));

    // The earlier page, by a pull down past the top.
    table->scrollViewWillBeginDragging(*content);
    // One point past the 44 of the hint is enough, and the inset is again the distance pulled,
    // this time at the top.
    content->setContentOffset({0, -45});
    EXPECT_EQ(table->topView()->state(), ZkTableHintView::kStateRelease);
    table->scrollViewDidEndDragging_willDecelerate(*content, true);
    EXPECT_EQ(owner->pre, 1);
    EXPECT_EQ(content->contentInset().top, 45);
}

// A request in progress blocks further ones, so the owner has to end it when the answer fails and
// no reload follows. Otherwise the next pull would ask for nothing.
TEST_F(ZkGroupTableViewTest, AFailedPageEndedByTheOwnerLetsTheNextPullAskAgain) {
    ZkTradeTableRows rows = {kTitles, dealOn("A", "1")};
    auto table = tableOf(rows, 0, {0, 0, 600, 300});
    table->setMultiPages(true);
    table->setPageDownEnable(true);
    auto content = table->contentView();
    auto pull = [&] {
        // Starts each pull from rest, as the offset of the pull before would otherwise still be in
        // place.
        content->setContentOffset({0, 0});
        table->scrollViewWillBeginDragging(*content);
        content->setContentOffset({0, 50});
        table->scrollViewDidEndDragging_willDecelerate(*content, true);
    };
    pull();
    ASSERT_EQ(owner->next, 1);
    // The answer failed: the owner shows no new page but ends the request.
    table->setInControl(false);
    // Ending the request alone takes the hint out of its loading state, without a reload.
    EXPECT_EQ(table->bottomView()->state(), ZkTableHintView::kStatePullDown);
    pull();
    EXPECT_EQ(owner->next, 2);

    // An owner that offers no paging gets no request, and the hint goes back to rest.
    table->setInControl(false);
    // From here the owner declines paging, so the release is the same as before but the count
    // stays at 2 and the table does not enter the loading state.
    owner->paging = false;
    pull();
    EXPECT_EQ(owner->next, 2);
    EXPECT_EQ(table->bottomView()->state(), ZkTableHintView::kStatePullUp);
    EXPECT_FALSE(table->inControl());
}

// Rows, texts, the selection bar and the measured sizes of the former answer must all be gone
// after a reload with nothing to show.
TEST_F(ZkGroupTableViewTest, AFailedAnswerShownAsNoRowsLeavesNothingOfTheFormerRows) {
    ZkTradeTableRows rows = {kTitles};
    for (int i = 0; i < 12; ++i)
        rows.push_back(dealOn(std::to_string(i / 4), "20400" + std::to_string(i)));
    auto table = tableOf(rows, 0, {0, 0, 600, 300});
    table->setMultiPages(true);
    // The bar has to stay after the touch, so that it is the reload which hides it and not the
    // fade.
    table->setRowSelectionEnable(true);
    driver.tapAt({300, 44 + 22 + 22});
    ASSERT_FALSE(table->selectedBackView()->isHidden());
    ASSERT_FALSE(driver.findByText("204000").empty());

    struct Case {
        const char* name;
        ZkTradeTableRows rows;
        int headerRows;
    };
    // A title row without values counts as no header, unlike one with texts, so the expected
    // header rows are 0 and 1.
    const Case cases[] = {
        {"no rows", {}, 0},
        {"a title row without values", {ZkTradeTableRow{}}, 0},
        {"the title row alone", {kTitles}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the full table with a row touched again, so that there is
        // something to leave behind.
        table->setDataArray(rows);
        table->reloadDataWithGroupColumn(0);
        driver.tapAt({300, 44 + 22 + 22});
        table->setDataArray(c.rows);
        table->reloadDataWithGroupColumn(0);
        driver.runUntilIdle();
        EXPECT_TRUE(table->selectedBackView()->isHidden());
        EXPECT_TRUE(driver.findByText("204000").empty());
        EXPECT_TRUE(driver.findByText("2.150").empty());
        EXPECT_EQ(table->contentView()->numberOfRowsInSection(0), 0);
        EXPECT_EQ(table->headerView()->numberOfRowsInSection(0), c.headerRows);
        // Back to the minimum: 300 less the title row is 256 high, and the width is the view's own
        // 600.
        EXPECT_EQ(table->contentHeight(), 256);
        EXPECT_EQ(table->contentWidth(), 600);
        EXPECT_EQ(table->bottomView()->frame().y(), 256);
    }
}

// The frame comes after the rows here but before the reload, and the parts must take their sizes
// from it. The table has no owner and is in no window.
TEST_F(ZkGroupTableViewTest, ATableMadeWithoutAFrameIsLaidOutWhenTheOwnerGivesOne) {
    auto table = ZkGroupTableView::init();
    table->setDataArray({kTitles, dealOn("A", "1")});
    table->setFrame({0, 0, 500, 300});
    table->reloadDataWithGroupColumn(0);
    EXPECT_EQ(table->horizontalScrollView()->frame(), (pf::Rect{0, 0, 500, 300}));
    EXPECT_EQ(table->headerImageView()->frame(), (pf::Rect{0, 0, 500, 44}));
    EXPECT_EQ(table->contentWidth(), 500);
    EXPECT_EQ(table->contentView()->frame(), (pf::Rect{0, 44, 500, 256}));
}

// Uses a real drag instead of calling the scroll methods by hand, so the list itself must report
// the drag, the movement and the release to the table.
TEST_F(ZkGroupTableViewTest, AFingerPullingPastTheLastRowAsksForTheNextPage) {
    ZkTradeTableRows rows = {kTitles};
    for (int i = 0; i < 20; ++i) rows.push_back(dealOn(std::to_string(i / 5), std::to_string(i)));
    auto table = tableOf(rows, 0, {0, 0, 600, 300});
    table->setMultiPages(true);
    table->setPageDownEnable(true);
    auto content = table->contentView();
    // The offset at which the last row touches the bottom edge. Twenty rows and four bars are 968
    // points high, and less the visible 256 that is 712. Starting there, the upward drag pulls
    // past the end from its first point.
    const double end = content->contentSize().height - content->frame().height();
    ASSERT_EQ(content->contentSize().height, table->contentHeight());
    content->setContentOffset({0, end});
    driver.runUntilIdle();
    driver.drag({300, 280}, {300, 60});
    EXPECT_EQ(owner->next, 1);
    EXPECT_TRUE(table->inControl());
    EXPECT_EQ(table->bottomView()->state(), ZkTableHintView::kStateLoading);
    // Gives the list time to finish moving after the finger is lifted, before the reload resets
    // its offset.
    driver.advance(2);
    table->reloadDataWithGroupColumn(0);
    EXPECT_FALSE(table->inControl());
    EXPECT_EQ(content->contentOffset(), (pf::Point{0, 0}));
}

}  // namespace
