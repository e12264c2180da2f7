/*
 * Checks the stock table's cells: the flash of a changed value, the placing of the labels, and the
 * delete button of the edit mode. Some tests build a lone label or cell and lay it out by setting
 * a frame. The others show a table of three stocks in the fixture's window, fed by a page the
 * fixture holds, and reach the cells through the left and right table views. Time moves when the
 * driver is advanced, so a test reads a flash or a finished mode change after advancing by a set
 * amount.
 */
#include "quotelist/ZkStockTableCell.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "QuoteListTestSupport.h"
#include "config/ZkConfigration.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Animation.h"
#include "quotelist/ZkValueLabel.h"
#include "widgets/WidgetFixture.h"

namespace {

using zktest::QuoteRowsPage;

class ZkStockTableCellTest : public zktest::WidgetFixture {
protected:
    // Animations a test leaves running are dropped while the fixture still stands, so the base
    // teardown comes second.
    void TearDown() override {
        pf::Animation::discardAll();
        WidgetFixture::TearDown();
    }
    // Prices are in thousandths, the reference price before the latest: 10000 and 10250 show as
    // 10.25, up 0.25 or 2.50%. The three rows rise, fall and stay level. The run until idle comes
    // before any test asks for a cell.
    std::shared_ptr<ZkStockTableView> showTable() {
        page->addStock({"浦发银行", "600000", 10000, 10250});
        page->addStock({"白云机场", "600004", 8700, 8610});
        page->addStock({"东风汽车", "600006", 4120, 4120});
        auto table = zktest::showStockTable(page, {0, 0, 1024, 400}, ZkBusinessTypeIndex, "指数");
        window->addSubview(table);
        driver.runUntilIdle();
        return table;
    }
    // Gives null when the row has no cell or its cell is of another type.
    template <class Cell>
    std::shared_ptr<Cell> cellOf(const std::shared_ptr<pf::TableView>& table, int row) {
        return std::dynamic_pointer_cast<Cell>(table->cellForRowAtIndexPath({0, row}));
    }

    std::shared_ptr<QuoteRowsPage> page = std::make_shared<QuoteRowsPage>();
};

TEST_F(ZkStockTableCellTest, AValueFlashesOnlyWhenAShownTextChangesByAPush) {
    struct Case {
        const char* before;
        const char* after;
        bool animated;
        bool flashes;
    };
    // Each of the first three cases lacks one condition of a flash: an earlier text, a changed
    // text, the animated flag. The last meets them all.
    const Case cases[] = {
        {"", "10.00", true, false},
        {"10.00", "10.00", true, false},
        {"10.00", "10.05", false, false},
        {"10.00", "10.05", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " -> " << c.after << " " << c.animated);
        auto label = ZkValueLabel::initWithFrame({0, 0, 93, 60});
        window->addSubview(label);
        label->setText(c.before);
        label->setText_animated(c.after, c.animated);
        EXPECT_EQ(label->text(), c.after);
        // The hint is fully visible at 0.3 seconds and gone by 0.65, so the two advances read the
        // peak and the end.
        driver.advance(0.3);
        EXPECT_NEAR(label->highImageView()->alpha(), c.flashes ? 1 : 0, 1e-9);
        driver.advance(0.35);
        EXPECT_EQ(label->highImageView()->alpha(), 0);
        label->removeFromSuperview();
    }
    // The hint sits centred on the bottom edge.
    auto label = ZkValueLabel::initWithFrame({});
    // The label began with an empty frame, so the hint's place has to come from this call.
    label->setFrame({0, 0, 100, 60});
    const pf::Rect hint = label->highImageView()->frame();
    EXPECT_EQ(hint.maxY(), 60);
    EXPECT_EQ(hint.midX(), 50);
}

TEST_F(ZkStockTableCellTest, APushedPriceFlashesItsCellsAndTheFlashEndsOnTheClock) {
    auto table = showTable();
    auto left = cellOf<ZkLeftStockTableCell>(table->leftTableView(), 0);
    auto right = cellOf<ZkRightStockTableCell>(table->rightTableView(), 0);
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->stockNameLabel()->text(), "浦发银行");
    EXPECT_EQ(left->newPriceLabel()->text(), "10.25");
    EXPECT_EQ(left->zhangdiefuLabel()->text(), "2.50%");
    EXPECT_EQ(right->labelOfColumn(0)->text(), "0.25");
    // Against 10000 the new price gives 10.30, 0.30 and 3.00%. All three texts differ from those
    // before, which is why three labels flash.
    page->push(0, 10300);
    // Both cells are looked up again, since after a push the ones held may no longer be those
    // showing the row.
    left = cellOf<ZkLeftStockTableCell>(table->leftTableView(), 0);
    right = cellOf<ZkRightStockTableCell>(table->rightTableView(), 0);
    EXPECT_EQ(left->newPriceLabel()->text(), "10.30");
    driver.advance(0.3);
    EXPECT_NEAR(left->newPriceLabel()->highImageView()->alpha(), 1, 1e-9);
    EXPECT_NEAR(left->zhangdiefuLabel()->highImageView()->alpha(), 1, 1e-9);
    EXPECT_NEAR(right->labelOfColumn(0)->highImageView()->alpha(), 1, 1e-9);
    // The name never flashes, nor does a row the push did not touch.
    EXPECT_EQ(left->stockNameLabel()->highImageView()->alpha(), 0);
    auto other = cellOf<ZkLeftStockTableCell>(table->leftTableView(), 1);
    EXPECT_EQ(other->newPriceLabel()->highImageView()->alpha(), 0);
    driver.advance(0.35);
    EXPECT_EQ(left->newPriceLabel()->highImageView()->alpha(), 0);
    // The texts wear the row's colours.
    const auto rise = page->rows[0]->raiseColor();
    EXPECT_EQ(left->newPriceLabel()->textColor().red, rise.red);
    EXPECT_EQ(left->stockNameLabel()->textColor().red, page->rows[0]->nameColor().red);
}

TEST_F(ZkStockTableCellTest, TheLeftCellPlacesItsFourLabels) {
    auto cell = ZkLeftStockTableCell::initWithStyle_reuseIdentifier(pf::TableViewCellStyle::Default,
                                                                    "left");
    cell->stockNameLabel()->setText("浦发银行");
    cell->stockCodeLabel()->setText("600000");
    cell->newPriceLabel()->setText("9.80");
    cell->zhangdiefuLabel()->setText("-2.00%");
    cell->setFrame({0, 0, 280, 60});
    const double w = 280;
    // At a width of 280 the percentage spans 168 to 261 and the price 84 to 177. Each is 93 wide
    // and their frames overlap by 9 points, so widening either one needs care.
    EXPECT_EQ(cell->zhangdiefuLabel()->frame().minX(), w - 112);
    EXPECT_EQ(cell->zhangdiefuLabel()->frame().maxX(), w - 19);
    EXPECT_EQ(cell->newPriceLabel()->frame().minX(), w - 196);
    EXPECT_EQ(cell->newPriceLabel()->frame().maxX(), w - 103);
    EXPECT_EQ(cell->stockNameLabel()->frame().minX(), 10);
    EXPECT_EQ(cell->stockNameLabel()->font().pointSize(), 17);
    EXPECT_EQ(cell->stockCodeLabel()->frame().minY(), cell->stockNameLabel()->frame().height() + 8);
    EXPECT_EQ(cell->cellSplitImageView()->frame(), (pf::Rect{0, 58, 280, 2}));
    // A name wider than 93 points shows at 12 points in a 110-point frame.
    cell->stockNameLabel()->setText("上海浦东发展银行股份");
    // The frame is the same as before, yet setting it must still lay out the labels, or the new
    // name would keep its old font and width.
    cell->setFrame({0, 0, 280, 60});
    EXPECT_EQ(cell->stockNameLabel()->font().pointSize(), 12);
    EXPECT_EQ(cell->stockNameLabel()->frame().width(), 110);
}

TEST_F(ZkStockTableCellTest, RightCellTextsAlignAtSeventyPerCentOfTheirColumn) {
    auto table = showTable();
    auto cell = ZkRightStockTableCell::initWithStyle_reuseIdentifier(
        pf::TableViewCellStyle::Default, "right");
    // The cell takes its columns from the table: nine of 100 points make the width of 900. Column
    // 2 therefore starts at 200.
    cell->setFrameView(table);
    EXPECT_EQ(cell->column(), 9u);
    EXPECT_EQ(cell->frame().width(), 900);
    const std::string texts[] = {"1.5", "123456.78"};
    for (const std::string& text : texts) {
        cell->labelOfColumn(2)->setText(text);
        cell->setFrame({0, 0, 900, 60});
        const double tw =
            pf::textmetrics::sizeWithFont(text, ZkConfigration::systemFontOfSize(17)).width;
        // A text narrower than 70 points ends at 270, so one 25 wide starts at 245. From 70 points
        // on it starts at 210 and runs past that edge.
        const double want = tw < 70 ? 200 + 70 - tw : 200 + 10;
        EXPECT_NEAR(cell->labelOfColumn(2)->frame().minX(), want, 1e-9) << text;
    }
    // A text wider than 150 points shrinks until it fits, and keeps the smaller font.
    cell->labelOfColumn(1)->setText("12345678901234567890123");
    cell->setFrame({0, 0, 900, 60});
    EXPECT_LE(cell->labelOfColumn(1)->frame().width(), 150);
    EXPECT_LT(cell->labelOfColumn(1)->font().pointSize(), 17);
}

TEST_F(ZkStockTableCellTest, OnlyTheEditModeOffersTheDeleteButton) {
    auto table = showTable();
    auto cell = cellOf<ZkLeftStockTableCell>(table->leftTableView(), 1);
    // Outside the edit mode a left swipe must open nothing, neither on the cell nor in the table's
    // record of the open row.
    driver.swipe(*cell, pf::SwipeDirectionLeft);
    EXPECT_FALSE(cell->showingDeleteConfirmation());
    EXPECT_FALSE(table->leftTableView()->indexPathForDeleteConfirmation());
    table->enterEditStyle();
    driver.advance(0.5);
    cell = cellOf<ZkLeftStockTableCell>(table->leftTableView(), 1);
    EXPECT_TRUE(cell->newPriceLabel()->isHidden());
    EXPECT_TRUE(cell->zhangdiefuLabel()->isHidden());
    const pf::Rect row = cell->convertRect_toView(cell->bounds(), nullptr);
    // The tap lands 10 points inside the row's left edge, in the coordinates the conversion to a
    // null view gives.
    driver.tapAt({row.minX() + 10, row.midY()});
    EXPECT_TRUE(cell->showingDeleteConfirmation());
    table->exitEditStype();
    driver.advance(0.5);
    EXPECT_FALSE(cell->newPriceLabel()->isHidden());
}

}  // namespace
