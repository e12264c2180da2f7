/*
 * Drives a trade list table through simulated taps and checks how its groups fold, what it selects
 * and how its rows look. The fixture builds four top-level items, two of them groups of type 0,
 * hands them to the table with a recording delegate and reloads before each test. Tests then act
 * through taps or direct calls and compare three views of the result: the items' own open flags,
 * the table's flattened item array and the row count of the inner table view.
 */
#include "widgets/ZkTradeListTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "widgets/WidgetFixture.h"

namespace {

class Item : public ZkTradeListItem {
public:
    Item(std::string title, int32_t type, int32_t style) : title_(std::move(title)) {
        type_ = type;
        style_ = style;
    }
    std::string title() const override { return title_; }
    int32_t type() const override { return type_; }
    int32_t style() const override { return style_; }
    bool open() const override { return open_; }
    void setOpen(bool open) override { open_ = open; }
    // Returns a copy of whatever subs holds at the time of the call, so a test can change a
    // group's contents while it is open.
    std::vector<std::shared_ptr<ZkTradeListItem>> listSubItems() const override { return subs; }

    std::vector<std::shared_ptr<ZkTradeListItem>> subs;

private:
    std::string title_;
    int32_t type_ = 0;
    int32_t style_ = 0;
    bool open_ = false;
};

class RecordingListDelegate : public ZkTradeListDelegate {
public:
    void listTable_selectedWithItem(ZkTradeListTable& /*list*/,
                                    const std::shared_ptr<ZkTradeListItem>& item) override {
        // Keeps the type rather than the item, so repeated choices of one item show up as repeated
        // numbers in call order.
        chosen.push_back(item->type());
    }
    std::vector<int32_t> chosen;
};

class ZkTradeListTableTest : public zktest::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        buy = std::make_shared<Item>("买入", 2, 1);
        group = std::make_shared<Item>("场外基金", 0, 1);
        subscribe = std::make_shared<Item>("认购", 192, 0);
        contract = std::make_shared<Item>("合同", 199, 0);
        group->subs = {subscribe, contract};
        empty = std::make_shared<Item>("空组", 0, 1);
        sell = std::make_shared<Item>("卖出", 3, 1);
        list = ZkTradeListTable::initWithFrame({0, 0, 280, 600});
        // The list needs its items before reloadData and the window before cells can be tapped.
        // Both groups start closed, so the tests begin with four rows.
        list->setAllItemArray({buy, group, empty, sell});
        list->setDelegate(delegate);
        window->addSubview(list);
        list->reloadData();
        driver.runUntilIdle();
    }
    // Reads the flattened model, not the cells. Pair it with tableRows() to catch the model and
    // the table view drifting apart.
    std::vector<std::string> rows() const {
        std::vector<std::string> titles;
        for (const auto& item : list->objectArray()) titles.push_back(item->title());
        return titles;
    }
    // Row numbers count the rows visible now, so they shift when a group above opens. The ASSERT
    // leaves only this helper: after a missing cell the calling test still runs on.
    void tapRow(int row) {
        auto cell = list->tableView()->cellForRowAtIndexPath({0, row});
        ASSERT_TRUE(cell) << row;
        driver.tap(cell);
        driver.advance(1);
        driver.runUntilIdle();
    }
    int tableRows() const { return list->tableView()->numberOfRowsInSection(0); }

    std::shared_ptr<Item> buy, group, subscribe, contract, empty, sell;
    std::shared_ptr<RecordingListDelegate> delegate = std::make_shared<RecordingListDelegate>();
    std::shared_ptr<ZkTradeListTable> list;
};

TEST_F(ZkTradeListTableTest, GroupOpensAndClosesInPlaceWithoutBeingSelected) {
    EXPECT_EQ(rows(), (std::vector<std::string>{"买入", "场外基金", "空组", "卖出"}));
    tapRow(1);
    EXPECT_TRUE(group->open());
    EXPECT_EQ(rows(),
              (std::vector<std::string>{"买入", "场外基金", "认购", "合同", "空组", "卖出"}));
    EXPECT_EQ(tableRows(), 6);
    EXPECT_FALSE(list->tableView()->indexPathForSelectedRow());
    EXPECT_TRUE(delegate->chosen.empty());
    // Row 2 is the first function inside the opened group, one level below the top-level row 0.
    EXPECT_EQ(list->tableView()->cellForRowAtIndexPath({0, 2})->indentationLevel(), 1);
    EXPECT_EQ(list->tableView()->cellForRowAtIndexPath({0, 0})->indentationLevel(), 0);

    tapRow(1);
    EXPECT_FALSE(group->open());
    EXPECT_EQ(rows(), (std::vector<std::string>{"买入", "场外基金", "空组", "卖出"}));
    EXPECT_EQ(tableRows(), 4);

    // A group without functions only turns its arrow.
    tapRow(2);
    EXPECT_TRUE(empty->open());
    EXPECT_EQ(tableRows(), 4);
}

TEST_F(ZkTradeListTableTest, FunctionTapSelectsAndTellsTheDelegateEveryTime) {
    tapRow(3);
    tapRow(3);
    // The second tap lands on a row that is already selected and must still be reported.
    EXPECT_EQ(delegate->chosen, (std::vector<int32_t>{3, 3}));
    EXPECT_EQ(list->selectedItem(), sell);
    ASSERT_TRUE(list->tableView()->indexPathForSelectedRow());
    EXPECT_EQ(list->tableView()->indexPathForSelectedRow()->row, 3);
}

TEST_F(ZkTradeListTableTest, SelectItemWithTypeOpensTheGroupThatHoldsIt) {
    EXPECT_TRUE(list->selectItemWithType(199));
    EXPECT_TRUE(group->open());
    EXPECT_EQ(list->selectedItem(), contract);
    ASSERT_TRUE(list->tableView()->indexPathForSelectedRow());
    // Opening the group puts its two functions at rows 2 and 3, so type 199, the second of them,
    // is row 3.
    EXPECT_EQ(list->tableView()->indexPathForSelectedRow()->row, 3);
    // Choosing in code does not tell the delegate.
    EXPECT_TRUE(delegate->chosen.empty());

    // The selection survives a reload.
    list->reloadData();
    ASSERT_TRUE(list->tableView()->indexPathForSelectedRow());
    EXPECT_EQ(list->tableView()->indexPathForSelectedRow()->row, 3);

    // An unknown type changes nothing.
    group->setOpen(false);
    EXPECT_FALSE(list->selectItemWithType(77));
    EXPECT_FALSE(group->open());
    EXPECT_EQ(list->selectedItem(), contract);

    EXPECT_TRUE(list->selectItemWithType(2));
    EXPECT_EQ(list->selectedItem(), buy);
}

TEST_F(ZkTradeListTableTest, RowsShowTheirLevelArrowAndSeparator) {
    struct Case {
        int row;
        int indentation;
        bool arrow;
    } cases[] = {{0, 0, false}, {1, 0, true}, {2, 0, true}, {3, 0, false}};
    for (const Case& c : cases) {
        auto cell = std::dynamic_pointer_cast<ZkTradeListTableCell>(
            list->tableView()->cellForRowAtIndexPath({0, c.row}));
        ASSERT_TRUE(cell) << c.row;
        EXPECT_EQ(cell->indentationLevel(), c.indentation) << c.row;
        EXPECT_EQ(cell->accessoryView() != nullptr, c.arrow) << c.row;
        EXPECT_EQ(cell->textLabel()->text(), rows()[c.row]);
        pf::Rect bounds = cell->frame();
        EXPECT_EQ(cell->sepImageView()->frame(),
                  (pf::Rect{0, bounds.height() - 2, bounds.width(), 2}))
            << c.row;
    }
}

TEST_F(ZkTradeListTableTest, ClosingAGroupWhoseFunctionsGrewRemovesOnlyTheRowsThatFollow) {
    auto lone = std::make_shared<Item>("组", 0, 1);
    lone->subs = {std::make_shared<Item>("一", 10, 0)};
    list->setAllItemArray({lone});
    list->reloadData();
    tapRow(0);
    ASSERT_EQ(tableRows(), 2);
    // The group's list grew while open; closing must not reach past the end of the rows.
    lone->subs.push_back(std::make_shared<Item>("二", 11, 0));
    lone->subs.push_back(std::make_shared<Item>("三", 12, 0));
    // Two rows are left but the group now lists three functions: removing three from row 1 would
    // run to row 3, while only row 1 exists to remove.
    tapRow(0);
    EXPECT_EQ(tableRows(), 1);
    EXPECT_EQ(rows(), (std::vector<std::string>{"组"}));
}

}  // namespace
