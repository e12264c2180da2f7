/*
 * Runs the whole stock table, a fixed left table and a sideways scrolling right one under a shared
 * header, against a page that serves both halves and logs each call it gets. Taps and drags go in
 * through the driver; the tests then compare geometry, header state and the page's log. Both
 * tables read the same rows, and the table is told the row count separately, so rows and count
 * have to be changed together. Paging, editing and the end of an edit finish after a delay, which
 * is why the tests advance the clock before they look.
 */
#include "quotelist/ZkStockTableView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QuoteListTestSupport.h"
#include "config/ZkConfigration.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Animation.h"
#include "platform/ui/TableViewCell.h"
#include "widgets/WidgetFixture.h"

namespace {

using pf::IndexPath;

// A list page as the quote pages drive the table: header columns, the rows of both tables and
// the table's delegate, each call written down.
class ListPage : public zktest::HeaderColumns,
                 public pf::TableViewDataSource,
                 public pf::TableViewDelegate,
                 public ZkStockTableDelegate {
public:
    // The ten right columns come to 1000 points, more than the 742 visible beside the left part,
    // so the right part has something to scroll.
    ListPage()
        : HeaderColumns({"名称", "现价", "涨跌幅"}, {"涨跌", "总量", "总金额", "最高", "最低",
                                                     "昨收", "今开", "买入", "卖出", "换手率"}) {}

    int tableView_numberOfRowsInSection(pf::TableView&, int) override {
        return static_cast<int>(rows.size());
    }
    std::shared_ptr<pf::TableViewCell> tableView_cellForRowAtIndexPath(
        pf::TableView& table, const IndexPath& path) override {
        // One page feeds both tables, and the tag tells which one is asking. Each table has its
        // own reuse identifier, and the right cells carry a suffix, so a mixed-up cell would show.
        const std::string id = table.tag() == ZkStockTableView::kLeftTableTag ? "left" : "right";
        auto cell = table.dequeueReusableCellWithIdentifier(id);
        if (!cell) cell = pf::TableViewCell::create(pf::TableViewCellStyle::Default, id);
        cell->textLabel()->setText(id == "left" ? rows[path.row] : rows[path.row] + " 右");
        // With the cell's own selection style off, the highlight in these tests is the table's own
        // image view.
        cell->setSelectionStyle(pf::TableViewCellSelectionStyle::None);
        return cell;
    }
    bool respondsToCommitEditingStyle() const override { return true; }
    void tableView_commitEditingStyle_forRowAtIndexPath(pf::TableView& table,
                                                        pf::TableViewCellEditingStyle,
                                                        const IndexPath& path) override {
        // Logged before the erase, while the index still names the deleted row. The row then
        // leaves the vector before the table is told, so a count the table asks for during the
        // deletion is already the new one.
        log.push_back("delete " + rows[path.row]);
        rows.erase(rows.begin() + path.row);
        table.deleteRowsAtIndexPaths_withRowAnimation({path}, pf::TableViewRowAnimation::None);
    }
    bool respondsToMoveRowAtIndexPath() const override { return true; }
    void tableView_moveRowAtIndexPath_toIndexPath(pf::TableView&, const IndexPath& from,
                                                  const IndexPath& to) override {
        log.push_back("move " + rows[from.row] + " to " + std::to_string(to.row));
        auto name = rows[from.row];
        // The target index counts the rows without the moved one, hence erase first and insert
        // second. Moving 0 to 2 turns a, b, c into b, c, a.
        rows.erase(rows.begin() + from.row);
        rows.insert(rows.begin() + to.row, name);
    }

    // The column counts within the half that was clicked: the second right title logs as "sort 1",
    // not with the left columns added.
    void tableHeaderView_didClickSortTitledidClickSortTitleAtColumn_WithColumnName_sortState(
        Header&, int32_t column, const std::string& name, int32_t state) override {
        log.push_back("sort " + std::to_string(column) + " " + name + " " + std::to_string(state));
    }
    void didPageUpInTableView(ZkStockTableView&) override { log.push_back("page up"); }
    void didPageDownInTableView(ZkStockTableView&) override { log.push_back("page down"); }
    void didSwitchToFullScreen(ZkStockTableView&) override { log.push_back("full"); }
    void didSwitchToHelfScreen(ZkStockTableView&) override { log.push_back("half"); }
    // The page itself puts the table into edit mode from inside this callback, before the table
    // reports the finished click, so "will edit" comes before "did edit".
    bool willClickEditButtonInTableHeaderView(Header&) override {
        log.push_back("will edit");
        if (auto t = table.lock()) t->enterEditStyle();
        return true;
    }
    void didClickedEditButtonInTableHeaderView(Header&) override { log.push_back("did edit"); }
    // The answer decides whether the report of the finished edit follows; leaving edit mode does
    // not wait for it.
    bool willClickFinishEditButtonInTableHeaderView(Header&) override {
        log.push_back("will finish");
        return allowFinish;
    }
    void didClickedFinishEditButtonInTableHeaderView(pf::TableView& left) override {
        log.push_back("did finish " + std::to_string(left.tag()));
    }
    void didClickedUploadStockButton() override { log.push_back("upload"); }

    std::vector<std::string> rows;
    std::vector<std::string> log;
    // Weak, because the page is handed to the table as its delegate and data source; a strong
    // pointer back could keep both alive.
    std::weak_ptr<ZkStockTableView> table;
    bool allowFinish = true;
};

class ZkStockTableViewTest : public zktest::WidgetFixture {
protected:
    // Twenty rows of 60 points give a content height of 1200, more than the table shows, so
    // vertical scrolling is possible. The data sources and the business type are set before show()
    // loads the header, and the rows are loaded last.
    void SetUp() override {
        WidgetFixture::SetUp();
        for (int i = 0; i < 20; ++i) page->rows.push_back("股票" + std::to_string(i));
        table->setDelegate(page);
        table->setHeaderDataSource(page);
        table->setTableDataSource(page);
        table->setTableDelegate(page);
        table->setBusinessType(ZkBusinessTypeMyStock);
        page->table = table;
        window->addSubview(table);
        show();
        table->setPageUpEnable(true);
        table->setPageDownEnable(true);
        table->reloadAllTableDataWithCount(static_cast<uint32_t>(page->rows.size()));
        driver.runUntilIdle();
    }
    void TearDown() override {
        pf::Animation::discardAll();
        WidgetFixture::TearDown();
    }
    // Returns the table to the normal half-screen look. The header is reloaded after both types
    // are set, so that it is built from the new state.
    void show() {
        table->setFoldType(ZkFoldTypeHalf);
        table->setShowType(ZkShowTypeNormal);
        table->reloadAllTableHeaderData();
    }
    // A null target view means window coordinates, which lets views from different scrollers be
    // compared.
    pf::Rect inWindow(const std::shared_ptr<pf::View>& v) {
        return v->convertRect_toView(v->bounds(), nullptr);
    }
    std::shared_ptr<pf::TableViewCell> leftCell(int row) {
        return table->leftTableView()->cellForRowAtIndexPath({0, row});
    }
    std::shared_ptr<pf::TableViewCell> rightCell(int row) {
        return table->rightTableView()->cellForRowAtIndexPath({0, row});
    }

    std::shared_ptr<ListPage> page = std::make_shared<ListPage>();
    std::shared_ptr<ZkStockTableView> table = ZkStockTableView::initWithFrame({0, 0, 1024, 600});
};

TEST_F(ZkStockTableViewTest, TheHalvesAreLaidOutFromTheHeaderWidths) {
    EXPECT_EQ(table->leftTableWidth(), 280);
    EXPECT_EQ(table->rightTableWidth(), 1000);
    EXPECT_EQ(table->totalTableWidth(), 1280);
    EXPECT_EQ(table->rightTableView()->frame().width(), 1000);
    // The right part starts 2 points after the left width of 280 and takes the rest: 1024 - 282 =
    // 742. Its height is that of all rows, 20 × 60, because the outer container does the vertical
    // scrolling.
    EXPECT_EQ(table->rightContainerView()->frame(), (pf::Rect{282, 0, 742, 1200}));
    EXPECT_EQ(table->containerView()->contentSize().height, 1200);
    EXPECT_EQ(table->bottomPageView()->frame().minY(), 1200);
    EXPECT_FALSE(table->bottomPageView()->isHidden());
    // Rows are 60 points high, side by side in both halves.
    EXPECT_EQ(inWindow(rightCell(3)).minY(), inWindow(leftCell(3)).minY());
    // 36 points of header plus three rows of 60.
    EXPECT_EQ(inWindow(leftCell(3)).minY(), 36 + 180);
    // No rows: a point taller than the scroller, the bottom hint right below.
    page->rows.clear();
    table->setPageDownEnable(false);
    table->reloadAllTableDataWithCount(0);
    // The table is 600 high and the header takes 36, which leaves 564; the extra point keeps the
    // empty list taller than its scroller.
    EXPECT_EQ(table->containerView()->contentSize().height, 564 + 1);
    EXPECT_EQ(table->bottomPageView()->frame().minY(), 565);
    EXPECT_TRUE(table->bottomPageView()->isHidden());
}

TEST_F(ZkStockTableViewTest, TheLeftPartStaysWhileTheRightPartScrollsSideways) {
    const pf::Rect leftBefore = inWindow(leftCell(2));
    const double titleBefore = inWindow(page->rightTitles[0]).minX();
    // A drag to the left over the right half. The pause afterwards lets the scroll run out, so the
    // header and the table are compared at rest.
    driver.drag({900, 300}, {500, 300});
    driver.advance(2);
    const double offset = table->rightContainerView()->contentOffset().x;
    EXPECT_GT(offset, 100);
    EXPECT_EQ(inWindow(leftCell(2)), leftBefore);
    EXPECT_EQ(table->containerView()->contentOffset().y, 0);
    // The header's right part moves with the right table.
    EXPECT_EQ(table->headerView()->rightContainerView()->contentOffset().x, offset);
    EXPECT_NEAR(inWindow(page->rightTitles[0]).minX(), titleBefore - offset, 1e-9);
    // Up and down, both halves move together.
    driver.drag({100, 500}, {100, 300});
    driver.advance(3);
    EXPECT_GT(table->containerView()->contentOffset().y, 100);
    EXPECT_EQ(inWindow(rightCell(8)).minY(), inWindow(leftCell(8)).minY());
}

TEST_F(ZkStockTableViewTest, ASortClickShowsTheArrowAndTellsThePage) {
    struct Case {
        int16_t business;
        int clicks;
        int16_t show;  // of the left part's state afterwards
    };
    // Three clicks bring the sort state round to 0, so the list is back to its normal look. The
    // ranking stays normal even while sorted: for that business type the arrow changes and the
    // left part does not.
    const Case cases[] = {
        {ZkBusinessTypeMyStock, 1, ZkShowTypeSorted},
        {ZkBusinessTypeMyStock, 3, ZkShowTypeNormal},
        {ZkBusinessTypeIndex, 2, ZkShowTypeSorted},
        {ZkBusinessTypeRanking, 1, ZkShowTypeNormal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.business << " x" << c.clicks);
        table->setBusinessType(c.business);
        show();
        // Clears what the previous case left, so the clicks count from state 0 and clicks % 3 is
        // the state expected at the end.
        table->headerView()->cancelSortState();
        page->log.clear();
        for (int i = 0; i < c.clicks; ++i) driver.tap(page->rightTitles[1]);
        const int32_t state = c.clicks % 3;
        EXPECT_EQ(page->rightTitles[1]->sortState(), state);
        EXPECT_EQ(page->rightTitles[1]->ascImageView()->isHidden(), state != 1);
        EXPECT_EQ(page->log.back(), "sort 1 总量 " + std::to_string(state));
        // The mask cuts the show type out of the combined state, as the fold and business types
        // differ between the cases.
        EXPECT_EQ(table->headerView()->leftHeaderView()->state() & kZkShowMask, c.show);
    }
    // My stocks sorted keeps its caption and its edit button.
    table->setBusinessType(ZkBusinessTypeMyStock);
    show();
    driver.tap(page->rightTitles[0]);
    const auto& left = *table->headerView()->leftHeaderView();
    EXPECT_EQ(left.titleView()->captionLabel()->text(), "我的自选");
    EXPECT_FALSE(left.rightActionBtn()->isHidden());
}

TEST_F(ZkStockTableViewTest, PullingPastEitherEndAsksForAPage) {
    struct Case {
        bool up;
        double finger;  // the content moves half of it past the edge
        const char* held;
        bool pages;
    };
    // A finger path of 200 pulls the content 100 past the edge, which is not enough; 260 pulls it
    // 130, which is. The limit lies between them, and the hint text changes while the finger is
    // still down.
    const Case cases[] = {
        {true, 200, "向下拉查看", false},
        {true, 260, "松开立即请求", true},
        {false, 200, "向上拉查看", false},
        {false, 260, "松开立即请求", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.up ? "up " : "down ") << c.finger);
        page->log.clear();
        const auto& scroller = table->containerView();
        // Each pull starts exactly at its edge, so the whole finger path goes into the pull and
        // none into ordinary scrolling.
        scroller->setContentOffset(c.up ? pf::Point{0, 0} : scroller->maximumContentOffset());
        const pf::Point from{100, c.up ? 100.0 : 580.0};
        const pf::Point to{100, c.up ? 100 + c.finger : 580 - c.finger};
        // The finger stays down here, so the hint can be read before the lift decides about the
        // page.
        driver.dragAndHold(from, to, 20);
        const auto& hint = c.up ? table->topPageView() : table->bottomPageView();
        EXPECT_EQ(hint->hintLabel()->text(), c.held);
        EXPECT_EQ(hint->pageLabel()->text(), c.up ? "上一页" : "下一页");
        driver.lift(to);
        driver.advance(1);
        EXPECT_EQ(page->log, c.pages ? std::vector<std::string>{c.up ? "page up" : "page down"}
                                     : std::vector<std::string>{});
        // The status is back at 0 after a pull that paged and after one that did not, so a later
        // pull starts afresh.
        EXPECT_EQ(table->pageStatus(), 0);
    }
    // Without paging down a pull up asks for nothing, and the hint stays hidden.
    table->setPageDownEnable(false);
    table->reloadAllTableDataWithCount(20);
    EXPECT_TRUE(table->bottomPageView()->isHidden());
    page->log.clear();
    table->containerView()->setContentOffset(table->containerView()->maximumContentOffset());
    // 280 points of finger would pull the content 140 past the edge, enough for a page if paging
    // down were on.
    driver.drag({100, 580}, {100, 300}, 20);
    driver.advance(1);
    EXPECT_TRUE(page->log.empty());
}

TEST_F(ZkStockTableViewTest, APullTakenBackInsideTheDistanceAsksForNothing) {
    auto& scroller = *table->containerView();
    struct Step {
        double y;
        int32_t status;
        const char* hint;
    };
    // The status follows the distance in both directions: 100 is too short, 120 enough, and 50
    // takes the request back. The last step jumps from -130 straight to the edge and leaves the
    // status at 1, so it is the end of the drag that has to clear it.
    const Step steps[] = {
        {-100, 0, "向下拉查看"},   {-120, 1, "松开立即请求"}, {-50, 0, "向下拉查看"},
        {-130, 1, "松开立即请求"}, {0, 1, "松开立即请求"},
    };
    // The scroll callbacks are called by hand, which gives exact offsets and separates the end of
    // the drag from the end of the deceleration.
    table->scrollViewWillBeginDragging(scroller);
    for (const Step& s : steps) {
        scroller.setContentOffset({0, s.y});
        EXPECT_EQ(table->pageStatus(), s.status) << s.y;
        EXPECT_EQ(table->topPageView()->hintLabel()->text(), s.hint) << s.y;
    }
    // A drag that ends without deceleration pages nothing.
    table->scrollViewDidEndDragging_willDecelerate(scroller, false);
    EXPECT_EQ(table->pageStatus(), 0);
    // The status was already cleared, so the end of a deceleration finds no request to pass on.
    table->scrollViewDidEndDecelerating(scroller);
    EXPECT_TRUE(page->log.empty());
    // The arrows turn the way the pull goes.
    table->scrollViewWillBeginDragging(scroller);
    scroller.setContentOffset({0, -120});
    // Gives the turn of the arrow time to finish before its transform is read.
    driver.advance(0.35);
    EXPECT_NEAR(table->topPageView()->hintImageView()->transform().a, 1, 1e-9);
    table->scrollViewDidEndDragging_willDecelerate(scroller, true);
    table->scrollViewDidEndDecelerating(scroller);
    // The a entry of a rotation is the cosine of its angle: 1 for an upright arrow, -1 after half
    // a turn.
    EXPECT_NEAR(table->topPageView()->hintImageView()->transform().a, -1, 1e-9);
    EXPECT_EQ(page->log, std::vector<std::string>{"page up"});
}

TEST_F(ZkStockTableViewTest, StockTablesShareTheirListBackground) {
    auto other = ZkStockTableView::initWithFrame({0, 0, 500, 300});
    auto stored = ZkConfigration::readConfigWithKey("stocktable_image_dic");
    // The image is kept in the configuration, in a dictionary under this key. Both tables must use
    // that stored image as their background pattern, not one each. The assertion guards the
    // look-up that follows.
    ASSERT_TRUE(stored && stored->isDictionary());
    auto image = stored->find("list_leftbg")->asObjectOf<pf::Image>();
    ASSERT_TRUE(image);
    EXPECT_EQ(table->backgroundColor().pattern, image);
    EXPECT_EQ(other->backgroundColor().pattern, image);
}

TEST_F(ZkStockTableViewTest, TheHighlightFollowsTheTouchedRowAcrossBothTables) {
    const auto& highlight = table->tableSelectedImageView();
    EXPECT_TRUE(highlight->isHidden());
    driver.tap(leftCell(3));
    EXPECT_FALSE(highlight->isHidden());
    // Row 3 starts at 3 × 60 = 180. The highlight spans the full 1024 points over both halves and
    // is 58 high, 2 less than the row.
    EXPECT_EQ(highlight->frame(), (pf::Rect{0, 180, 1024, 58}));
    driver.tap(rightCell(5));
    EXPECT_EQ(highlight->frame().minY(), 300);
    // A selection made in code moves the same highlight as a tap does.
    table->selectRowAtIndexPath_animated_scrollPosition({0, 1}, true, 0);
    EXPECT_EQ(highlight->frame().minY(), 60);
    table->hideTableSelectionAnimation(false);
    EXPECT_TRUE(highlight->isHidden());
}

TEST_F(ZkStockTableViewTest, HalfAndFullScreenKeepTheShowType) {
    driver.tap(page->rightTitles[1]);  // sorted: show type 2
    table->switchToFullScreen();
    // The second call finds the table already at full screen and must not notify the page again,
    // which the count of one "full" below confirms.
    table->switchToFullScreen();
    // Full screen uses show type 1 although the list is sorted; the 2 is remembered and comes back
    // with the half screen.
    EXPECT_EQ(table->tableHeaderState(), ZkFoldTypeFull | ZkBusinessTypeMyStock | 1);
    table->switchToHalfScreen();
    EXPECT_EQ(table->tableHeaderState(), ZkFoldTypeHalf | ZkBusinessTypeMyStock | 2);
    EXPECT_EQ(std::count(page->log.begin(), page->log.end(), "full"), 1);
    EXPECT_EQ(std::count(page->log.begin(), page->log.end(), "half"), 1);
}

TEST_F(ZkStockTableViewTest, EditModeDeletesAndMovesRowsThroughTheLeftTable) {
    const auto& left = *table->headerView()->leftHeaderView();
    driver.tap(left.rightActionBtn());  // "编辑"
    EXPECT_EQ(left.state(), 0x113);
    EXPECT_EQ(left.rightActionBtn()->titleForState(pf::ControlStateNormal), "完成");
    EXPECT_TRUE(table->bEditStyle());
    EXPECT_TRUE(table->containerView()->isHidden());
    // For editing, the left table moves out of the scroller, which is hidden along with the right
    // half, and sits directly in the stock table.
    EXPECT_EQ(table->leftTableView()->superview().get(), table.get());
    // Lets the bar with the upload button fade in completely.
    driver.advance(0.6);
    EXPECT_EQ(table->updownStockView()->alpha(), 1);
    // Rows neither reload nor select meanwhile.
    table->reloadAllTableDataWithCount(3);
    EXPECT_EQ(table->containerView()->contentSize().height, 1200);
    table->selectRowAtIndexPath_animated_scrollPosition({0, 4}, false, 0);
    EXPECT_TRUE(table->tableSelectedImageView()->isHidden());

    // The delete indicator, then the delete button.
    const pf::Rect row2 = inWindow(leftCell(2));
    driver.tapAt({row2.minX() + 10, row2.midY()});
    auto button = leftCell(2)->deleteConfirmationButton();
    // The button exists once the indicator has been tapped, so it is fetched afterwards and
    // checked before use.
    ASSERT_TRUE(button);
    driver.tap(button);
    driver.advance(0.5);
    // The grip of row 0, dragged down two rows.
    const pf::Rect row0 = inWindow(leftCell(0));
    const double gripX = row0.maxX() - pf::TableViewCell::kReorderControlWidth / 2;
    // 120 points are two rows of 60, so the first row ends at index 2.
    driver.drag({gripX, row0.midY()}, {gripX, row0.midY() + 120});
    driver.advance(0.5);
    window->layoutIfNeeded();
    driver.tap(table->updownStockView()->uploadButton());
    // The log has not been cleared since the set-up, so this compares the order of the whole
    // session. The move names 股票0 because the deletion before it took out the third row.
    EXPECT_EQ(page->log, (std::vector<std::string>{"will edit", "did edit", "delete 股票2",
                                                   "move 股票0 to 2", "upload"}));

    page->log.clear();
    page->allowFinish = false;
    driver.tap(left.rightActionBtn());  // "完成", refused
    driver.advance(0.5);
    // A refusal holds back just the final report. Edit mode still ends, the state returns from
    // 0x113 to 0x111 and the left table goes back into the scroller. The half second waited is
    // longer than that report takes when it is allowed.
    EXPECT_EQ(page->log, std::vector<std::string>{"will finish"});
    EXPECT_FALSE(table->bEditStyle());
    EXPECT_EQ(left.state(), 0x111);
    EXPECT_EQ(table->leftTableView()->superview(), table->containerView());

    page->log.clear();
    page->allowFinish = true;
    driver.tap(left.rightActionBtn());
    driver.tap(left.rightActionBtn());
    EXPECT_EQ(page->log, (std::vector<std::string>{"will edit", "did edit", "will finish"}));
    // The report of the finished edit is delayed: it is not there after 0.2 seconds and has
    // arrived by 0.4. Its number is the tag of the left table, which is the one passed to the
    // page.
    driver.advance(0.2);
    EXPECT_EQ(page->log.size(), 3u);
    driver.advance(0.2);
    EXPECT_EQ(page->log.back(), "did finish 1001");
}

}  // namespace
