// The grid row cells and the A/H comparison grid: grids laid side by side and reused, their
// borders and block colours, buttons that report their row and column, the two blocks scrolling
// sideways with their titles while the side columns stay when they do not fit and standing whole
// when they do, and paging by pulling.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MarketPageFixture.h"
#include "config/ZkConfigration.h"
#include "markets/ZkAHContrastPage.h"
#include "markets/ZkAHTableView.h"
#include "markets/ZkTradeTableCellEx.h"
#include "platform/gfx/Font.h"
#include "platform/ui/Animation.h"
#include "platform/ui/testing/ScreenAudit.h"
#include "quote/ZkAnsSimpleAH.h"
#include "quotelist/ZkStockTableDataModel.h"
#include "support/ScopedManualClock.h"
#include "trade/frame/ZkTradeTableCellData.h"

namespace {

using Range = ZkTradeTableCellEx::Range;

// Builds A/H rows from fixed figures and checks the grid at three levels: single cells and their
// grids, the whole comparison grid driven by hand through its scroll callbacks, and the grid on
// its page under real drags. Cell tests load a range of columns and look at the frames, borders,
// colours and texts that result. The grid tests set titles and rows first, then imitate a pull
// step by step and count page requests in a recording delegate. The page tests wait for simulator
// rows, then reload with animations off so that positions can be read at once.
std::shared_ptr<ZkStockTableDataModel> pairRow(int i) {
    ZkSimpleAHData pair;
    // The index is the last digit of both codes: 2 gives 600002 and 00302. It has to stay within 0
    // to 9 to keep them at six and five digits.
    pair.setCodeInfoA(ZkCodeInfo::initWithCode_AndType("60000" + std::to_string(i), 0x1101));
    pair.setCodeNameA("公司" + std::to_string(i));
    pair.setPreClosePriceA(10000);
    // For i = 2 this is 10120 against a previous close of 10000, a rise, while the H share falls
    // from 9000 to 8900, so each row shows both directions.
    pair.setNewPriceA(10100 + i * 10);
    pair.setCodeInfoH(ZkCodeInfo::initWithCode_AndType("0030" + std::to_string(i), 0x2101));
    pair.setCodeNameH("公司" + std::to_string(i));
    pair.setPreClosePriceH(9000);
    pair.setNewPriceH(8900);
    auto row = ZkStockTableDataModel::init();
    row->setZkSimpleAHData(pair);
    return row;
}

class PressRecorder : public ZkGridButtonContainer {
public:
    void gridButtonPress(ZkGridButton& sender) override {
        // Row and column are read from the sender, so what is recorded is the position the button
        // itself carries.
        presses.emplace_back(sender.row(), sender.col());
    }
    std::vector<std::pair<int32_t, int32_t>> presses;
};

TEST(ZkTradeTableCellExTest, GridsSitSideBySideAndAReloadOnlyAddsOrRemovesTheDifference) {
    auto cell =
        ZkTradeTableCellEx::initWithStyle_reuseIdentifier(pf::TableViewCellStyle::Default, "cell");
    cell->setFrame({0, 0, 800, 44});
    const std::vector<ZkGridData> data(10, ZkGridData{std::string("x")});
    const std::vector<int32_t> widths{10, 11, 12, 13, 14, 50, 60, 70, 80, 90};
    // The range is a first column and a count, here column 0 alone.
    cell->loadDataFromArray_gridWidths_withRange_inRow_first(data, widths, Range{0, 1}, 1, false);
    ASSERT_EQ(cell->gridArray().size(), 1u);
    const auto kept = cell->gridArray()[0];
    cell->loadDataFromArray_gridWidths_withRange_inRow_first(data, widths, Range{5, 4}, 1, false);
    ASSERT_EQ(cell->gridArray().size(), 4u);
    // Growing from one grid to four keeps the first object and adds three, so a reused cell does
    // not rebuild what it has.
    EXPECT_EQ(cell->gridArray()[0], kept);
    double x = 0;
    for (size_t i = 0; i < 4; ++i) {
        // Columns 5 to 8 are 50, 60, 70 and 80 wide, so the grids start at 0, 50, 110 and 180:
        // positions count from the start of the range, not from column 0.
        EXPECT_EQ(cell->gridArray()[i]->frame(), (pf::Rect{x, 0, double(widths[5 + i]), 44}));
        x += widths[5 + i];
    }
    cell->loadDataFromArray_gridWidths_withRange_inRow_first(data, widths, Range{9, 1}, 1, false);
    EXPECT_EQ(cell->gridArray().size(), 1u);
    // The subviews are counted as well as the array, because a grid dropped only from the array
    // would still be drawn.
    size_t grids = 0;
    for (const auto& view : cell->contentView()->subviews())
        grids += dynamic_cast<ZkTableGridView*>(view.get()) ? 1 : 0;
    EXPECT_EQ(grids, 1u);
    // Columns past the widths get no width; past the data, no content.
    cell->loadDataFromArray_gridWidths_withRange_inRow_first(data, widths, Range{9, 3}, 1, false);
    // The range asks for columns 9, 10 and 11, but widths and data end at 9; the second and third
    // grids are still made.
    EXPECT_EQ(cell->gridArray()[1]->frame().width(), 0);
    EXPECT_EQ(cell->gridArray()[2]->borderStyle(), 0);
}

TEST(ZkTradeTableCellExTest, BordersFollowTheRowKindAndTheGridsPlace) {
    struct Case {
        bool ah;
        bool first;
        int32_t inRow;
        int32_t firstStyle;
        int32_t nextStyle;
    };
    // With `first` set, both styles go up by one, from 14 and 12 to 15 and 13, except in row 0,
    // where all grids get 9. In the other rows the leading grid's style is 2 above that of its
    // neighbours.
    const Case cases[] = {
        {false, false, 3, 14, 12}, {false, true, 0, 9, 9},  {false, true, 2, 15, 13},
        {true, false, 3, 14, 12},  {true, true, 1, 15, 13},
    };
    const std::vector<int32_t> widths{100, 80, 80, 80, 80, 80, 80, 80, 80, 100};
    auto row = pairRow(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ah << c.first << c.inRow);
        // Both branches use the same cell class; `ah` only chooses which loader fills it.
        auto cell =
            ZkAHTableCell::initWithStyle_reuseIdentifier(pf::TableViewCellStyle::Default, "cell");
        cell->setFrame({0, 0, 400, 44});
        if (c.ah) {
            ZkAHTableCell::ColNameDic names;
            for (int i = 0; i < 10; ++i)
                names[i] = ZkAHContrastPage::columnDescriptors()[static_cast<size_t>(i)];
            // The load call takes a row, widths and a range but no column names, so the names,
            // keyed by column index, are set before it.
            cell->setColNameDic(names);
            cell->loadData_gridWidths_withRange_inRow_first_coloration(*row, widths, Range{1, 4},
                                                                       c.inRow, c.first, true);
        } else {
            const std::vector<ZkGridData> titles(10, ZkGridData{std::string("t")});
            cell->loadDataFromArray_gridWidths_withRange_inRow_first(titles, widths, Range{1, 4},
                                                                     c.inRow, c.first);
        }
        EXPECT_EQ(cell->gridArray()[0]->borderStyle(), c.firstStyle);
        for (size_t i = 1; i < 4; ++i) EXPECT_EQ(cell->gridArray()[i]->borderStyle(), c.nextStyle);
    }
}

TEST(ZkTradeTableCellExTest, AnAHRowColoursItsBlockAndItsFixedColumns) {
    auto row = pairRow(2);
    ZkAHTableCell::ColNameDic names;
    for (int i = 0; i < 10; ++i)
        names[i] = ZkAHContrastPage::columnDescriptors()[static_cast<size_t>(i)];
    const std::vector<int32_t> widths(10, 90);
    auto cell =
        ZkAHTableCell::initWithStyle_reuseIdentifier(pf::TableViewCellStyle::Default, "cell");
    cell->setFrame({0, 0, 400, 44});
    cell->setColNameDic(names);
    cell->setGridTextAlignment(1);
    cell->loadData_gridWidths_withRange_inRow_first_coloration(*row, widths, Range{1, 4}, 1, false,
                                                               true);
    // Columns 1 to 4 take two colours in turn.
    const char* expected[] = {"#CAD9E1", "#D9E0E3", "#CAD9E1", "#D9E0E3"};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(cell->gridArray()[i]->backgroundColor(),
                  ZkConfigration::uiColorFromString(expected[i]));
    EXPECT_EQ(cell->gridArray()[0]->textLabel()->text(), "600002");
    EXPECT_EQ(cell->gridArray()[0]->textLabel()->textAlignment(), pf::TextAlignment::Center);
    // The label keeps 2 points free on each side, 90 - 4 = 86, which the column width check
    // further down counts on.
    EXPECT_EQ(cell->gridArray()[0]->textLabel()->frame(), (pf::Rect{2, 0, 86, 44}));
    // The fixed name column: its own grey and the darker border.
    cell->loadData_gridWidths_withRange_inRow_first_coloration(*row, widths, Range{0, 1}, 1, false,
                                                               false);
    // A load ago this first grid showed the code column; colour, border and text must now all be
    // those of column 0, with nothing left over from the reuse.
    EXPECT_EQ(cell->gridArray()[0]->backgroundColor(),
              ZkConfigration::uiColorFromString("#CCC9C9"));
    EXPECT_EQ(cell->gridArray()[0]->borderColor(), ZkConfigration::uiColorFromString("#999999"));
    EXPECT_EQ(cell->gridArray()[0]->textLabel()->text(), "公司2");
}

TEST(ZkTradeTableCellExTest, AButtonReportsItsRowAndColumnAndATextTakesItsPlaceAgain) {
    auto recorder = std::make_shared<PressRecorder>();
    auto grid = ZkTableGridView::initWithFrame({0, 0, 80, 44});
    // Set before any data, so that the button made by the load has someone to report to.
    grid->setContainer(recorder);
    auto button = std::make_shared<ZkTradeTableCellData>();
    button->setType(ZkTradeTableCellData::kTypeButton);
    button->setTitle("撤单");
    // Row and column are handed over with the data and must come back unchanged in the press.
    grid->setGridData_withRow_andCol(button, 4, 7);
    auto shown = std::dynamic_pointer_cast<ZkGridButton>(grid->customView());
    ASSERT_TRUE(shown);
    EXPECT_TRUE(grid->textLabel()->isHidden());
    EXPECT_EQ(shown->row(), 4);
    EXPECT_EQ(shown->col(), 7);
    shown->sendActionsForControlEvents(pf::ControlEventTouchUpInside);
    EXPECT_EQ(recorder->presses, (std::vector<std::pair<int32_t, int32_t>>{{4, 7}}));
    // A disabled button does not report.
    button->setType(ZkTradeTableCellData::kTypeDisabledButton);
    // The same data object is given again with its type changed; the grid answers with a new
    // button for row 5.
    grid->setGridData_withRow_andCol(button, 5, 7);
    auto disabled = std::dynamic_pointer_cast<ZkGridButton>(grid->customView());
    ASSERT_TRUE(disabled);
    EXPECT_FALSE(disabled->isEnabled());
    // The test still holds the first button, so it can see that the grid took it out of the view
    // tree and did not leave it under the new one.
    EXPECT_EQ(shown->superview(), nullptr);
    grid->setGridData_withRow_andCol(std::string("文字"), 5, 7);
    EXPECT_EQ(grid->customView(), nullptr);
    EXPECT_EQ(disabled->superview(), nullptr);
    EXPECT_FALSE(grid->textLabel()->isHidden());
    EXPECT_EQ(grid->textLabel()->text(), "文字");
}

class PageRecorder : public ZkAHTableDelegate {
public:
    // Both methods are declared as supported, so a count of 0 in a test means that the grid chose
    // not to ask.
    bool respondsToScrollToPrePage() const override { return true; }
    bool scrollToPrePage() override {
        ++pre;
        return true;
    }
    bool respondsToScrollToNextPage() const override { return true; }
    bool scrollToNextPage() override {
        ++next;
        return true;
    }
    int pre = 0;
    int next = 0;
};

class ZkAHTableViewTest : public testing::Test {
protected:
    void SetUp() override {
        grid = ZkAHTableView::initWithFrame({0, 0, 1024, 600});
        grid->setMultiPages(true);
        grid->setDelegate(recorder);
        // Titles go in before the rows, as column widths have to suit both.
        grid->reloadTitleData(ZkAHContrastPage::columnDescriptors());
        std::vector<std::shared_ptr<ZkStockTableDataModel>> rows;
        for (int i = 0; i < 10; ++i) rows.push_back(pairRow(i));
        grid->reloadData(rows);
    }
    // Declared first, so it is built before the recorder and the grid and destroyed after them;
    // the grid never outlives the manual clock.
    zktest::ScopedManualClock clock;
    std::shared_ptr<PageRecorder> recorder = std::make_shared<PageRecorder>();
    std::shared_ptr<ZkAHTableView> grid;
};

TEST_F(ZkAHTableViewTest, EachBlockFillsItsHalfWithColumnsWideEnoughForTheirTexts) {
    // Ten rows of 44 points are raised to the grid's height below the titles.
    EXPECT_EQ(grid->contentHeight(), 520);
    // The scrolled content is one point higher than the 520 points of the rows.
    EXPECT_EQ(grid->contentScrollView()->contentSize(), (pf::Size{1024, 521}));
    const auto& widths = grid->gridWidths();
    ASSERT_EQ(widths.size(), 10u);
    EXPECT_EQ(widths.front(), 100);
    EXPECT_EQ(widths.back(), 100);
    // Both blocks fit their 412 points: each takes the rest among its columns and shows whole,
    // so neither scrolls sideways.
    EXPECT_EQ(grid->leftWidth(), widths[1] + widths[2] + widths[3] + widths[4]);
    EXPECT_EQ(grid->rightWidth(), widths[5] + widths[6] + widths[7] + widths[8]);
    // The side columns take 100 points each, and the remaining 824 are halved into 412 for each
    // block.
    EXPECT_EQ(grid->leftWidth(), 412);
    EXPECT_EQ(grid->rightWidth(), 412);
    EXPECT_EQ(grid->leftContentCtrlScrView()->frame().width(), 412);
    EXPECT_EQ(grid->rightContentCtrlScrView()->frame().width(), 412);
    // Every caption and value has its width and the label's 2 points each side, in the font it
    // is drawn in: captions in the title font, every row's value in the rows' font.
    const auto descriptors = ZkAHContrastPage::columnDescriptors();
    // These have to be the fonts the grid draws with, or the measured widths would say nothing
    // about the screen.
    const pf::Font title = pf::Font::fontWithName_size("STHeitiSC-Medium", 15);
    const pf::Font values = ZkConfigration::systemFontOfSize(16);
    // Columns 0 and 9 are the fixed side columns of 100 points and are not measured here.
    for (size_t c = 1; c <= 8; ++c) {
        SCOPED_TRACE(descriptors[c]);
        EXPECT_LE(pf::textmetrics::sizeWithFont(grid->titleArray()[c], title).width + 4, widths[c]);
        for (int i = 0; i < 10; ++i) {
            // pairRow() depends only on its index, so a row built again here has the same texts as
            // the one in the grid.
            const auto text = pairRow(i)->getColumnValueByName(descriptors[c]).value_or("");
            EXPECT_LE(pf::textmetrics::sizeWithFont(text, values).width + 4, widths[c]) << text;
        }
    }
}

TEST_F(ZkAHTableViewTest, WithoutAPreviousPageAPullShowsTheFirstPageHintAndAsksNothing) {
    auto scroller = grid->contentScrollView();
    grid->setPageUpEnable(false);
    // The finger is imitated in the scroll view's order: dragging begins, the offset moves,
    // dragging ends.
    grid->scrollViewWillBeginDragging(*scroller);
    // 60 points would be far enough to turn a page, so only the disabled page-up holds the request
    // back.
    scroller->setContentOffset({0, -60});
    EXPECT_EQ(grid->topView()->state(), ZkTableHintView::kStateFirstPage);
    grid->scrollViewDidEndDragging_willDecelerate(*scroller, true);
    EXPECT_EQ(grid->topView()->state(), ZkTableHintView::kStatePullDown);
    EXPECT_EQ(recorder->pre, 0);
}

TEST_F(ZkAHTableViewTest, APullOfMoreThanAHintsHeightTurnsThePageUntilTheNextReload) {
    auto scroller = grid->contentScrollView();
    grid->setPageDownEnable(true);
    grid->scrollViewWillBeginDragging(*scroller);
    // Exactly 44 points do not reach the release state.
    scroller->setContentOffset({0, 44});
    // The limit is strict: 44 points still ask for more pulling, 50 are enough to release.
    EXPECT_EQ(grid->bottomView()->state(), ZkTableHintView::kStatePullUp);
    scroller->setContentOffset({0, 50});
    EXPECT_EQ(grid->bottomView()->state(), ZkTableHintView::kStateRelease);
    grid->scrollViewDidEndDragging_willDecelerate(*scroller, true);
    // The request goes out when the finger lifts, not when the limit is passed.
    EXPECT_EQ(recorder->next, 1);
    EXPECT_TRUE(grid->inControl());
    // The top hint goes to loading although the pull was at the bottom.
    EXPECT_EQ(grid->topView()->state(), ZkTableHintView::kStateLoading);
    EXPECT_EQ(scroller->contentInset().bottom, 50);
    // While requesting, pulls leave the hints alone.
    scroller->setContentOffset({0, -60});
    EXPECT_EQ(grid->topView()->state(), ZkTableHintView::kStateLoading);
    // The reload's animation ends at once here.
    pf::Animation::setAnimationsEnabled(false);
    // The reload is what ends the request: it clears inControl(), the inset and the offset, after
    // which a pull counts again.
    grid->reloadData({pairRow(1)});
    // The switch is static and so shared with the tests that follow; it has to be turned on again.
    pf::Animation::setAnimationsEnabled(true);
    EXPECT_FALSE(grid->inControl());
    EXPECT_EQ(scroller->contentInset(), pf::EdgeInsets{});
    EXPECT_EQ(scroller->contentOffset(), (pf::Point{0, 0}));
    EXPECT_EQ(grid->bottomView()->state(), ZkTableHintView::kStatePullDown);
}

class ZkAHGridOnPageTest : public zktest::MarketPageFixture {
protected:
    // The A/H page shown with its first rows.
    std::shared_ptr<ZkAHContrastPage> showLoaded() {
        auto page = showPage<ZkAHContrastPage>("AHStockPage");
        // Null stands both for a page that was not shown and for rows that did not come, so
        // callers assert on it before going on.
        if (!page || !pumpUntil([&] { return !page->rows().empty(); })) return nullptr;
        driver->advance(1);
        return page;
    }
    // The grid holding `rows` at once, its reload's animation ended.
    void reloadStill(ZkAHTableView& grid,
                     const std::vector<std::shared_ptr<ZkStockTableDataModel>>& rows) {
        pf::Animation::setAnimationsEnabled(false);
        grid.reloadData(rows);
        pf::Animation::setAnimationsEnabled(true);
        driver->runUntilIdle();
    }
    static pf::Point centerOf(const pf::View& view) {
        // A scroll view's bounds start at its content offset, so the origin is added to reach the
        // middle of the visible part. Scrolled by 120 and 300 wide, that is 120 + 150 = 270 in its
        // own coordinates.
        const pf::Rect b = view.bounds();
        return view.convertPoint_toView({b.x() + b.width() / 2, b.y() + b.height() / 2}, nullptr);
    }
};

// The grid as the page shows it at 1024 points: every caption and figure reads whole, and in
// the grid's colours on its light cells (an unchanged price too), at rest and after a finger
// drags each block sideways, which a block that fits does not follow.
TEST_F(ZkAHGridOnPageTest, EveryColumnReadsWholeAndLegibleAtRestAndAfterADrag) {
    auto page = showLoaded();
    ASSERT_TRUE(page);
    auto grid = page->ahTableView();
    // An unchanged H share, whose figures read in the grid's flat colour.
    auto rows = page->rows();
    ZkSimpleAHData flat;
    flat.setCodeInfoA(ZkCodeInfo::initWithCode_AndType("600036", 0x1101));
    flat.setCodeNameA("招商银行");
    flat.setPreClosePriceA(35000);
    flat.setNewPriceA(35100);
    flat.setCodeInfoH(ZkCodeInfo::initWithCode_AndType("03968", 0x2101));
    flat.setPreClosePriceH(5160);
    // The new price equals the previous close, which gives the 0.00% checked below.
    flat.setNewPriceH(5160);
    auto unchanged = ZkStockTableDataModel::init();
    unchanged->setZkSimpleAHData(flat);
    EXPECT_EQ(unchanged->getColumnValueByName("H股-涨跌幅"), "0.00%");
    // Inserted at the front, so that the unchanged share stands among the rows on screen when the
    // audit looks.
    rows.insert(rows.begin(), unchanged);
    reloadStill(*grid, rows);
    // Each block within its half: no column runs past what it shows.
    EXPECT_LE(grid->leftWidth(), grid->leftContentCtrlScrView()->frame().width());
    EXPECT_LE(grid->rightWidth(), grid->rightContentCtrlScrView()->frame().width());
    // An empty report means the audit found nothing to object to; otherwise the failure prints its
    // findings.
    EXPECT_EQ(pf::auditReport(pf::auditScreen(*window, "A/H")), "");

    for (auto block : {grid->leftContentCtrlScrView(), grid->rightContentCtrlScrView()}) {
        const pf::Point from = centerOf(*block);
        driver->drag(from, {from.x - 120, from.y}, 12);
        driver->advance(2);
        // A block that fits has nowhere to go, so the offset is back at 0 once the two seconds are
        // over.
        EXPECT_EQ(block->contentOffset().x, 0);
    }
    EXPECT_EQ(pf::auditReport(pf::auditScreen(*window, "A/H dragged")), "");
}

// A grid too narrow for its blocks: each block scrolls sideways with its titles, on its own,
// while the name and premium columns stay.
TEST_F(ZkAHGridOnPageTest, ABlockWiderThanItsHalfScrollsSidewaysWithItsTitles) {
    auto page = showLoaded();
    ASSERT_TRUE(page);
    auto grid = page->ahTableView();
    // The blocks had 412 points each at full width; here the whole grid has 520, side columns
    // included.
    grid->setFrame({0, 0, 520, 600});
    // Rows are loaded again so that the grid is worked out for the new frame.
    reloadStill(*grid, page->rows());
    // Both blocks must really be too wide, otherwise the drags below would prove nothing.
    ASSERT_GT(grid->leftWidth(), grid->leftContentCtrlScrView()->frame().width());
    ASSERT_GT(grid->rightWidth(), grid->rightContentCtrlScrView()->frame().width());
    // Window positions of the side columns, taken before the first drag for the comparison at the
    // end.
    const pf::Point leftFix = grid->leftFixContentTbView()->convertPoint_toView({0, 0}, nullptr);
    const pf::Point rightFix = grid->rightFixContentTbView()->convertPoint_toView({0, 0}, nullptr);

    const pf::Point a = centerOf(*grid->leftContentCtrlScrView());
    driver->drag(a, {a.x - 120, a.y}, 12);
    // Time for the movement to run out, so that the offset read next is final.
    driver->advance(2);
    const double ax = grid->leftContentCtrlScrView()->contentOffset().x;
    EXPECT_GT(ax, 0);
    // Titles and rows are separate scroll views; equal offsets keep each caption above its column.
    EXPECT_EQ(grid->leftHeaderCtrlScrView()->contentOffset(), (pf::Point{ax, 0}));
    EXPECT_EQ(grid->rightContentCtrlScrView()->contentOffset().x, 0);
    EXPECT_EQ(grid->rightHeaderCtrlScrView()->contentOffset().x, 0);

    const pf::Point h = centerOf(*grid->rightContentCtrlScrView());
    driver->drag(h, {h.x - 80, h.y}, 12);
    driver->advance(2);
    const double hx = grid->rightContentCtrlScrView()->contentOffset().x;
    EXPECT_GT(hx, 0);
    EXPECT_EQ(grid->rightHeaderCtrlScrView()->contentOffset(), (pf::Point{hx, 0}));
    // The left block keeps the offset of its own drag while the right one moves.
    EXPECT_EQ(grid->leftContentCtrlScrView()->contentOffset().x, ax);
    // The name and premium columns have not moved.
    EXPECT_EQ(grid->leftFixContentTbView()->convertPoint_toView({0, 0}, nullptr), leftFix);
    EXPECT_EQ(grid->rightFixContentTbView()->convertPoint_toView({0, 0}, nullptr), rightFix);
}

}  // namespace
