// The trade grid's row cell: buttons and custom views placed per column, taps that reach the
// container with their row and column, rows loaded anew into a reused cell, and the lines and
// texts it draws itself.
#include "widgets/ZkNewTradeTableCell.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Graphics.h"
#include "platform/ui/Button.h"
#include "support/Pixels.h"

namespace {

using Range = ZkNewTradeTableCell::Range;

// In these tests type 2 yields an enabled button and type 3 a disabled one, both with the given
// title.
std::shared_ptr<ZkTradeTableCellData> cellOf(int32_t type, const std::string& title) {
    return ZkTradeTableCellData::withType_title(type, title);
}

// The height of 44 centres a button of height 28 at y = 8. The clear background lets the drawing
// tests count only the ink of lines and text.
std::shared_ptr<ZkNewTradeTableCell> newCell(double width = 600) {
    auto cell = ZkNewTradeTableCell::initWithStyle_reuseIdentifier(pf::TableViewCellStyle::Default,
                                                                   "tradecellidr");
    cell->setFrame({0, 0, width, 44});
    cell->setBackgroundColor(pf::Color::clear());
    return cell;
}

// Keeps the order of the inner views, so tests can index the buttons from left to right; custom
// views are left out.
std::vector<std::shared_ptr<ZkGridButton>> buttonsOf(const ZkNewTradeTableCell& cell) {
    std::vector<std::shared_ptr<ZkGridButton>> out;
    for (const auto& view : cell.innerViews())
        if (auto b = std::dynamic_pointer_cast<ZkGridButton>(view)) out.push_back(b);
    return out;
}

// Copies the row and column during the call, so nothing refers to the sender afterwards.
class Presses : public ZkGridButtonContainer {
public:
    void gridButtonPress(ZkGridButton& sender) override {
        got.emplace_back(sender.row(), sender.col());
    }
    std::vector<std::pair<int32_t, int32_t>> got;
};

// Positions count from the start of the range, while the column a button reports counts from the
// start of the whole row. The button in column 1 therefore sits in the strip that begins at x = 0
// and still reports 1.
TEST(ZkNewTradeTableCellTest, ButtonsAndViewsSitInTheirColumnsWithTheirRowAndAbsoluteColumn) {
    auto cell = newCell();
    auto custom = std::make_shared<pf::View>(pf::Rect{0, 0, 30, 20});
    auto view = ZkTradeTableCellData::init();
    view->setType(ZkTradeTableCellData::kTypeCustomView);
    view->setCustomView(custom);
    const ZkTradeTableRow row = {std::string("a"), cellOf(2, "撤单"), cellOf(3, "撤单"), view,
                                 cellOf(2, "窄")};
    // Widths of the whole row; the range starts at column 1.
    const std::vector<int32_t> widths = {50, 100, 81, 70, 40};
    // The range is a start and a length, so {1, 4} takes columns 1 to 4 and drops the text in
    // column 0.
    cell->loadDataFromArray_gridWidths_withRange_inRow_first(row, widths, Range{1, 4}, 3, false);
    ASSERT_EQ(cell->gridArray().size(), 4u);
    EXPECT_EQ(cell->gridWidths(), (std::vector<uint32_t>{100, 81, 70, 40}));
    auto buttons = buttonsOf(*cell);
    ASSERT_EQ(buttons.size(), 3u);
    // The shown columns begin at 0, 100, 181 and 251. For width 81 the offset is 21 / 2 = 10.5,
    // cut to 10, giving 110; for width 40 it is -20 / 2 = -10, so the button starts at 241 and
    // reaches into the column before it. Column 3 holds the custom view, hence the jump from 2 to
    // 4.
    struct Case {
        double x;
        int32_t col;
        bool enabled;
    };
    // x + (w - 60) / 2 in whole numbers toward zero; a column narrower than 60 still gets 60.
    const Case cases[] = {{20, 1, true}, {100 + 10, 2, false}, {251 - 10, 4, true}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(buttons[i]->frame(), (pf::Rect{cases[i].x, 8, 60, 28}));
        EXPECT_EQ(buttons[i]->row(), 3);
        EXPECT_EQ(buttons[i]->col(), cases[i].col);
        EXPECT_EQ(buttons[i]->isEnabled(), cases[i].enabled);
        EXPECT_EQ(buttons[i]->titleForState(pf::ControlStateNormal), i == 2 ? "窄" : "撤单");
    }
    // A custom view keeps its own size and gets only an origin, 2 points in from the left and top
    // of its column.
    EXPECT_EQ(custom->frame(), (pf::Rect{100 + 81 + 2, 2, 30, 20}));
    EXPECT_EQ(custom->superview(), cell->contentView());
}

// Both buttons are sent the same touch event, so the single recorded pair shows that the disabled
// state is what stops the second one.
TEST(ZkNewTradeTableCellTest, OnlyAnEnabledButtonTellsTheContainerItsRowAndColumn) {
    auto cell = newCell();
    auto presses = std::make_shared<Presses>();
    cell->setContainer(presses);
    const ZkTradeTableRow row = {cellOf(2, "撤单"), cellOf(3, "撤单")};
    cell->loadDataFromArray_gridWidths_withRange_inRow_first(row, {80, 80}, Range{0, 2}, 5, false);
    auto buttons = buttonsOf(*cell);
    ASSERT_EQ(buttons.size(), 2u);
    buttons[0]->sendActionsForControlEvents(pf::ControlEventTouchUpInside);
    buttons[1]->sendActionsForControlEvents(pf::ControlEventTouchUpInside);
    EXPECT_EQ(presses->got, (std::vector<std::pair<int32_t, int32_t>>{{5, 0}}));
}

// Cells are reused, so a load must first remove the views of the row shown before, or old buttons
// would stay on top of the new row.
TEST(ZkNewTradeTableCellTest, ALoadTakesOutTheFormerRowsButtonsAndCutsTheRangeToBothLists) {
    auto cell = newCell();
    const ZkTradeTableRow withButtons = {cellOf(2, "撤单"), cellOf(2, "撤单")};
    cell->loadDataFromArray_gridWidths_withRange_inRow_first(withButtons, {80, 80}, Range{0, 2}, 1,
                                                             false);
    // These pointers keep the removed buttons alive, so their superview can still be checked after
    // the next load.
    auto former = buttonsOf(*cell);
    ASSERT_EQ(former.size(), 2u);
    const ZkTradeTableRow plain = {std::string("x"), std::string("y"), cellOf(2, "b")};
    // More values than widths: only the shorter count of columns is shown.
    cell->loadDataFromArray_gridWidths_withRange_inRow_first(plain, {80, 80}, Range{0, 3}, 2, true);
    // The new row does contain a button value, but it lies in column 2, which has no width, so no
    // button is made for it.
    EXPECT_TRUE(buttonsOf(*cell).empty());
    for (const auto& b : former) EXPECT_EQ(b->superview(), nullptr);
    // The range is cut against each list separately: {0, 3} keeps three values but only two
    // widths. Code that walks the columns has to stop at the shorter list.
    EXPECT_EQ(cell->gridArray().size(), 3u);
    EXPECT_EQ(cell->gridWidths().size(), 2u);
    EXPECT_TRUE(cell->first());
    EXPECT_EQ(cell->row(), 2);
    // A range past both lists holds nothing.
    cell->loadDataFromArray_gridWidths_withRange_inRow_first(plain, {80, 80}, Range{7, 2}, 2,
                                                             false);
    EXPECT_TRUE(cell->gridArray().empty());
    EXPECT_TRUE(cell->gridWidths().empty());
}

// The widths add up to 200, the width of the cell, so the columns fill it exactly. The texts are
// empty so that the lines are the only ink.
TEST(ZkNewTradeTableCellTest, ItDrawsTheGridLinesAndATopLineOnlyForTheFirstRow) {
    const pf::Color red = pf::Color::rgba(1, 0, 0);
    for (bool first : {false, true}) {
        SCOPED_TRACE(first);
        auto cell = newCell(200);
        cell->setBorderColor(red);
        const ZkTradeTableRow row = {std::string(""), std::string(""), std::string("")};
        cell->loadDataFromArray_gridWidths_withRange_inRow_first(row, {50, 70, 80}, Range{0, 3}, 1,
                                                                 first);
        pf::Bitmap bitmap({200, 44});
        pf::Graphics g(bitmap);
        cell->renderInto(g);
        using pf::gfxtest::pixelIs;
        // Samples are taken at half points, in the middle of a line one point wide: the first
        // column ends at 50 and the second at 50 + 70 = 120.
        EXPECT_TRUE(pixelIs(bitmap, {50.5, 20}, red)) << "after the first column";
        EXPECT_TRUE(pixelIs(bitmap, {120.5, 20}, red)) << "after the second column";
        EXPECT_TRUE(pixelIs(bitmap, {0.5, 20}, red)) << "left edge";
        EXPECT_TRUE(pixelIs(bitmap, {199.5, 20}, red)) << "right edge";
        EXPECT_TRUE(pixelIs(bitmap, {100, 43.5}, red)) << "bottom edge";
        // Compared with the flag instead of with true, so the run for a later row also proves that
        // the line is absent.
        EXPECT_EQ(pixelIs(bitmap, {100, 0.5}, red), first) << "top edge";
        // The area lies wholly inside the second column, from x 60 to 110, clear of the lines at
        // 50 and 120.
        EXPECT_EQ(pf::gfxtest::inkedPixels(bitmap, {60, 10, 50, 24}), 0) << "no text, no ink";
    }
}

// The second column is of the custom view type but has no view set, so loading and drawing must
// cope with that and leave the column blank.
TEST(ZkNewTradeTableCellTest, ATextIsCutAtItsColumnAndAnEmptyCellDrawsNothing) {
    auto cell = newCell(200);
    // With clear grid lines, whatever ink is counted comes from the text.
    cell->setBorderColor(pf::Color::clear());
    // Left alignment lets the long text overflow to the right only, towards the area that is
    // checked for stray ink.
    cell->setGridTextAlignment(ZkNewTradeTableCell::kAlignLeft);
    const ZkTradeTableRow row = {std::string("一二三四五六七八九十一二三四五"),
                                 cellOf(ZkTradeTableCellData::kTypeCustomView, "")};
    cell->loadDataFromArray_gridWidths_withRange_inRow_first(row, {60, 140}, Range{0, 2}, 1, false);
    pf::Bitmap bitmap({200, 44});
    pf::Graphics g(bitmap);
    cell->renderInto(g);
    EXPECT_GT(pf::gfxtest::inkedPixels(bitmap, {2, 0, 56, 44}), 0) << "the text shows";
    // The area starts at 58, not 60, so the text must also keep clear of the last 2 points of its
    // own column.
    EXPECT_EQ(pf::gfxtest::inkedPixels(bitmap, {58, 0, 142, 44}), 0) << "and stops at its column";
}

}  // namespace
