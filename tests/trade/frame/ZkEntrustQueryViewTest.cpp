// The order list in three tables: a finger on any one of them scrolls the other two with it,
// and every cell shows its own order's figures only.
#include "trade/frame/ZkEntrustQueryView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"
#include "support/ScopedManualClock.h"

namespace {

// n orders whose every text names its column and row ("entrust_no 3").
std::shared_ptr<ZkSearchCommonPacket> orders(int n, int serials = -1, int times = -1) {
    // A negative serials or times means "as many as n". Otherwise that one list gets its own
    // length: orders(30, 12, 11) gives 12 serial numbers, 11 business times and 30 entries in the
    // other columns.
    auto packet = ZkSearchCommonPacket::init();
    for (size_t c = 0; c < ZkSearchCommonPacket::kColumnCount; ++c) {
        const auto column = static_cast<ZkSearchCommonPacket::Column>(c);
        int count = n;
        if (column == ZkSearchCommonPacket::kSerialNo && serials >= 0) count = serials;
        if (column == ZkSearchCommonPacket::kBusinessTime && times >= 0) count = times;
        std::vector<std::string> list;
        for (int r = 0; r < count; ++r)
            list.push_back(std::string(ZkSearchCommonPacket::kColumnNames[c]) + " " +
                           std::to_string(r));
        // setList takes each column by itself, so lists of unequal length can be built here;
        // addRow, tested at the end, keeps them equal.
        packet->setList(column, list);
    }
    return packet;
}

// Shows a 640 by 440 view in a window and drives it with simulated touches. SetUp lays the window
// out and lets pending work finish, so a test starts with settled frames. The members are built in
// the order they are declared: the clock comes first, and the driver must follow the window
// because it is constructed from it.
class ZkEntrustQueryViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        window->addSubview(view);
        window->layoutIfNeeded();
        driver.runUntilIdle();
    }
    // The application object is shared by the whole process, so it is reset after each test to
    // keep state from reaching the next one.
    void TearDown() override { pf::Application::shared().resetForTesting(); }

    std::shared_ptr<pf::TableViewCell> cell(pf::TableView& table, int row) {
        return table.cellForRowAtIndexPath(pf::IndexPath::indexPathForRow_inSection(row, 0));
    }
    std::vector<std::string> contentTexts(int row) {
        std::vector<std::string> out;
        // The cast gives null both for a missing cell and for one of another class. The empty
        // result then fails the callers' check for 12 texts before they index into it.
        auto c = std::dynamic_pointer_cast<_StockEntrustContentCell>(
            cell(*view->contentTableView(), row));
        if (!c) return out;
        for (const auto& label : c->subLabelArray()) out.push_back(label->text());
        return out;
    }
    // A drag up (down for a negative distance) across the middle of a table.
    void dragUp(const pf::TableView& table, double by = 200) {
        // The table's own points run with its offset: the middle of what it shows now.
        const pf::Point o = table.contentOffset();
        // With the table scrolled to y = 200, the point is (80, 500) in its own coordinates, still
        // 300 below the top edge now showing. A fixed y of 300 would drift up the screen as the
        // table scrolls and could leave it.
        const pf::Point mid = table.convertPoint_toView({o.x + 80, o.y + 300}, nullptr);
        driver.drag(mid, {mid.x, mid.y - by}, 10, 0.02);
        // Time moves on after the finger lifts, so that any remaining scroll movement ends before
        // the offsets are read.
        driver.advance(2);
        driver.runUntilIdle();
    }
    // The three at one vertical offset, moved from where they were.
    void expectInStep(double before) {
        const double y = view->serialTableView()->contentOffset().y;
        // Without this check, three tables that never moved would also count as being in step.
        EXPECT_NE(y, before);
        EXPECT_EQ(view->contentTableView()->contentOffset().y, y);
        EXPECT_EQ(view->drawTableView()->contentOffset().y, y);
    }

    zktest::ScopedManualClock clock;
    std::shared_ptr<pf::Window> window = pf::Window::create();
    pf::UiDriver driver{*window};
    std::shared_ptr<ZkEntrustQueryView> view = ZkEntrustQueryView::initWithFrame({0, 20, 640, 440});
};

TEST_F(ZkEntrustQueryViewTest, TheTablesAndTheScrollAreaStandWhereTheyShould) {
    // Frames are relative to the view, so its own y of 20 in the window does not appear. The three
    // areas fill the width: 160 + 320 + 160 = 640.
    EXPECT_EQ(view->serialTableView()->frame(), pf::Rect(0, 0, 160, 440));
    EXPECT_EQ(view->contentScrollView()->frame(), pf::Rect(160, 0, 320, 440));
    // The content is 640 wide in a 320 wide area, which leaves horizontal offsets from 0 to 320;
    // the 100 and 200 used in later tests lie inside that range.
    EXPECT_EQ(view->contentScrollView()->contentSize(), pf::Size(640, 440));
    EXPECT_TRUE(view->contentScrollView()->isDirectionalLockEnabled());
    EXPECT_FALSE(view->contentScrollView()->showsHorizontalScrollIndicator());
    EXPECT_EQ(view->contentTableView()->superview(), view->contentScrollView());
    EXPECT_EQ(view->contentTableView()->frame(), pf::Rect(160, 0, 320, 440));
    EXPECT_EQ(view->drawTableView()->frame(), pf::Rect(480, 0, 160, 440));
    EXPECT_EQ(view->scrollStatus(), 0);
}

TEST_F(ZkEntrustQueryViewTest, EachTableFillsItsCellsFromTheRecord) {
    auto packet = orders(30);
    view->setPacket(packet);
    EXPECT_EQ(view->packet(), packet);
    // Layout has to run after the packet is set and before cells are fetched, since the rows on
    // screen are built from the new record.
    window->layoutIfNeeded();
    for (const auto& table :
         {view->serialTableView(), view->contentTableView(), view->drawTableView()}) {
        EXPECT_EQ(table->numberOfRowsInSection(0), 30);
    }
    EXPECT_EQ(cell(*view->serialTableView(), 2)->textLabel()->text(), "serial_no 2");
    EXPECT_EQ(cell(*view->serialTableView(), 2)->reuseIdentifier(), "cellidferSerial");
    EXPECT_EQ(cell(*view->drawTableView(), 3)->textLabel()->text(), "right table 3");
    EXPECT_EQ(cell(*view->drawTableView(), 3)->reuseIdentifier(), "cellidferDraw");
    const auto texts = contentTexts(1);
    // Stops the test here if the count is wrong, because the loop below indexes up to 11. Label i
    // shows column i of the packet, so the order of the columns is part of what is checked.
    ASSERT_EQ(texts.size(), 12u);
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ(texts[i], std::string(ZkSearchCommonPacket::kColumnNames[i]) + " 1");
    auto c =
        std::dynamic_pointer_cast<_StockEntrustContentCell>(cell(*view->contentTableView(), 1));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->reuseIdentifier(), "cellidferContent");
    // The sixth label starts at 450, which is 5 × 90, and is as tall as a 44 point row.
    EXPECT_EQ(c->subLabelArray()[5]->frame(), pf::Rect(450, 0, 90, 44));
    EXPECT_EQ(c->subLabelArray()[5]->superview(), c->contentView());

    // Rows cannot be selected.
    // (The content table stands half outside its scroll area: tap its visible half.)
    driver.tapAt(view->serialTableView()->convertPoint_toView({80, 22}, nullptr));
    // x = 80 falls in the left 160 points of the content table, the part visible at horizontal
    // offset 0; y = 22 is the middle of the first row.
    driver.tapAt(view->contentTableView()->convertPoint_toView({80, 22}, nullptr));
    EXPECT_FALSE(view->serialTableView()->indexPathForSelectedRow());
    EXPECT_FALSE(view->contentTableView()->indexPathForSelectedRow());

    // An empty record: three empty tables.
    view->setPacket(ZkSearchCommonPacket::init());
    window->layoutIfNeeded();
    EXPECT_EQ(view->serialTableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(view->contentTableView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(view->drawTableView()->numberOfRowsInSection(0), 0);
}

TEST_F(ZkEntrustQueryViewTest, ARowWithoutAnEntryShowsNothingOfAnotherOrder) {
    // Short serial and business-time lists; the first screen's cells are reused further down.
    view->setPacket(orders(30, /*serials=*/12, /*times=*/11));
    window->layoutIfNeeded();
    // Makes sure row 0 was really filled with text first; otherwise there would be no old text for
    // a reused cell to show by mistake.
    ASSERT_EQ(cell(*view->serialTableView(), 0)->textLabel()->text(), "serial_no 0");
    // 440 is ten rows of 44, so row 10 comes to the top. No drag has happened yet, so the serial
    // table leads and the content table must follow.
    view->serialTableView()->setContentOffset({0, 440});
    window->layoutIfNeeded();
    EXPECT_EQ(view->contentTableView()->contentOffset().y, 440);
    // The rows cross both list ends: row 10 has a serial number and a time, row 11 has a serial
    // number but no time, and rows 12 to 15 have neither. A missing entry must blank the label,
    // not leave the reused cell's text in place.
    for (int row = 10; row < 16; ++row) {
        auto serial = cell(*view->serialTableView(), row);
        ASSERT_TRUE(serial) << row;
        EXPECT_EQ(serial->textLabel()->text(), row < 12 ? "serial_no " + std::to_string(row) : "")
            << row;
        const auto texts = contentTexts(row);
        ASSERT_EQ(texts.size(), 12u) << row;
        EXPECT_EQ(texts[0], "entrust_no " + std::to_string(row));
        // Past the end of businessTime (11 entries) the label is empty.
        EXPECT_EQ(texts[10], row < 11 ? "business_time " + std::to_string(row) : "") << row;
        EXPECT_EQ(texts[11], "exchange_name " + std::to_string(row));
    }
}

TEST_F(ZkEntrustQueryViewTest, DraggingAnyTableScrollsTheOtherTwoWithIt) {
    view->setPacket(orders(40));
    window->layoutIfNeeded();
    // A horizontal offset other than 0 is set first, so that a vertical sync which also reset x
    // would be caught at the end.
    view->contentScrollView()->setContentOffset({100, 0});

    dragUp(*view->serialTableView());
    // scrollStatus names the leading table: 0 for serial, 1 for content, 2 for draw. It changes
    // when a drag begins on another table.
    EXPECT_EQ(view->scrollStatus(), 0);
    expectInStep(0);
    const double first = view->serialTableView()->contentOffset().y;

    dragUp(*view->contentTableView());
    EXPECT_EQ(view->scrollStatus(), 1);
    expectInStep(first);
    const double second = view->serialTableView()->contentOffset().y;

    // The negative distance pulls the finger down, so the rows move back towards the top. The two
    // earlier drags left room for that, and following is checked in both directions.
    dragUp(*view->drawTableView(), -120);
    EXPECT_EQ(view->scrollStatus(), 2);
    expectInStep(second);

    // Each keeps its own horizontal offset; the horizontal area stays where it was put.
    EXPECT_EQ(view->serialTableView()->contentOffset().x, 0);
    EXPECT_EQ(view->contentTableView()->contentOffset().x, 0);
    EXPECT_EQ(view->contentScrollView()->contentOffset(), pf::Point(100, 0));
}

TEST_F(ZkEntrustQueryViewTest, ATableMovedByCodeOrTheHorizontalAreaLeadsNothing) {
    view->setPacket(orders(40));
    window->layoutIfNeeded();
    // Only the table the user last began to drag (the left one at first) leads.
    view->contentTableView()->setContentOffset({0, 120});
    // The serial table still leads, so moving the content table by code must not pull the others
    // along.
    EXPECT_EQ(view->serialTableView()->contentOffset().y, 0);
    EXPECT_EQ(view->drawTableView()->contentOffset().y, 0);
    view->contentScrollView()->setContentOffset({200, 0});
    EXPECT_EQ(view->serialTableView()->contentOffset().y, 0);
    EXPECT_EQ(view->scrollStatus(), 0);
    // Moving the leader by code does count. The content table, left at 120 above, is brought to 88
    // rather than shifted by 88.
    view->serialTableView()->setContentOffset({0, 88});
    EXPECT_EQ(view->contentTableView()->contentOffset().y, 88);
    EXPECT_EQ(view->drawTableView()->contentOffset().y, 88);
}

}  // namespace

namespace {

TEST(ZkSearchCommonPacket, RowsOfTheCounterKeepEveryListInStep) {
    auto packet = ZkSearchCommonPacket::init();
    packet->addRow({{"entrust_no", "101"}, {"stock_code", "600000"}, {"status_name", "已报"}});
    // The two rows name different columns. Whatever a row leaves out is stored as an empty string,
    // so "093015" lands at index 1 of businessTime, beside order 102, and not at index 0.
    packet->addRow({{"entrust_no", "102"}, {"business_time", "093015"}, {"serial_no", "2"}});
    EXPECT_EQ(packet->entrustNo(), (std::vector<std::string>{"101", "102"}));
    EXPECT_EQ(packet->stockCode(), (std::vector<std::string>{"600000", ""}));
    EXPECT_EQ(packet->statusName(), (std::vector<std::string>{"已报", ""}));
    EXPECT_EQ(packet->businessTime(), (std::vector<std::string>{"", "093015"}));
    EXPECT_EQ(packet->serialNo(), (std::vector<std::string>{"", "2"}));
    // Columns that neither row named must also hold two entries, because one index has to mean the
    // same order in every list.
    for (size_t c = 0; c < ZkSearchCommonPacket::kColumnCount; ++c)
        EXPECT_EQ(packet->list(static_cast<ZkSearchCommonPacket::Column>(c)).size(), 2u) << c;
}

}  // namespace
