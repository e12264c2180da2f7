#include "widgets/ZkDetailTableView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WidgetFixture.h"

namespace {

class ZkDetailTableViewTest : public zktest::WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        window->addSubview(table);
        driver.runUntilIdle();
    }
    // A tapped query row as the pages pass it: titles to values, then columns to values.
    static pf::Value row(pf::Value::Dictionary titles) {
        pf::Value::Dictionary columns{{"stock_code", "600000"}};
        return pf::Value(pf::Value::Array{pf::Value(std::move(titles)), pf::Value(columns)});
    }
    // The rows on screen as "title=value".
    std::vector<std::string> shownRows() {
        table->reloadData();
        table->layoutIfNeeded();
        std::vector<std::string> rows;
        for (int r = 0; r < table->numberOfRowsInSection(0); ++r) {
            auto cell = std::dynamic_pointer_cast<ZkDetailTableViewCell>(
                table->cellForRowAtIndexPath({0, r}));
            if (!cell) {
                rows.push_back("<not shown>");
                continue;
            }
            rows.push_back(cell->titleLabel()->text() + "=" + cell->valueLabel()->text());
        }
        return rows;
    }

    std::shared_ptr<ZkDetailTableView> table = ZkDetailTableView::initWithFrame({0, 0, 400, 400});
};

TEST_F(ZkDetailTableViewTest, EachEntryOfTheFirstDictionaryIsARowInItsOrder) {
    table->setKeyValues(row({{"证券代码", "600000"},
                             {"证券名称", "浦江银行"},
                             {"委托价格", "10.25"},
                             {"委托数量", 300},
                             {"成交均价", 10.2},
                             {"备注", "一段很长的说明文字，在值的一栏里折行显示"}}));
    // Not shown until the caller reloads.
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);
    ASSERT_EQ(table->cellArray().size(), 6u);
    // The dictionary's order (its keys sorted), not the order the pages wrote them in; numbers
    // show as their text.
    EXPECT_EQ(shownRows(),
              (std::vector<std::string>{"备注=一段很长的说明文字，在值的一栏里折行显示",
                                        "委托价格=10.25", "委托数量=300", "成交均价=10.2",
                                        "证券代码=600000", "证券名称=浦江银行"}));
    for (const auto& cell : table->cellArray()) {
        EXPECT_EQ(cell->reuseIdentifier(), "ZkDetailTableViewCell");
        EXPECT_EQ(cell->selectionStyle(), pf::TableViewCellSelectionStyle::None);
    }
    // The rows come from element 0 only.
    EXPECT_EQ(table->cellArray()[4]->title(), "证券代码");

    // Another record replaces the rows.
    table->setKeyValues(row({{"合同号", "A12"}}));
    EXPECT_EQ(shownRows(), (std::vector<std::string>{"合同号=A12"}));
}

TEST_F(ZkDetailTableViewTest, NoneOrAnythingButADictionaryFirstLeavesNoRows) {
    const pf::Value cases[] = {
        pf::Value(),                                               // none: the caller clears
        pf::Value(pf::Value::Array{}),                             // no element 0
        pf::Value(pf::Value::Array{pf::Value("证券代码")}),        // element 0 not a dictionary
        pf::Value(pf::Value::Dictionary{{"证券代码", "600000"}}),  // not an array
        row({}),
    };
    for (const pf::Value& keyValues : cases) {
        table->setKeyValues(row({{"证券代码", "600000"}}));
        ASSERT_EQ(shownRows().size(), 1u);
        table->setKeyValues(keyValues);
        EXPECT_TRUE(shownRows().empty()) << keyValues.dump();
    }
    // A row asked for outside the list gets an empty cell of the table's kind.
    auto cell = std::dynamic_pointer_cast<ZkDetailTableViewCell>(
        table->tableView_cellForRowAtIndexPath(*table, {0, 3}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->titleLabel()->text(), "");
    EXPECT_EQ(cell->reuseIdentifier(), "ZkDetailTableViewCell");
}

TEST_F(ZkDetailTableViewTest, TitleAndValueShareTheCellTenPointsApart) {
    auto cell = ZkDetailTableViewCell::initWithStyle_reuseIdentifier(
        pf::TableViewCellStyle::Default, ZkDetailTableViewCell::kReuseIdentifier);
    cell->setFrame({0, 0, 400, 44});
    cell->layoutIfNeeded();
    cell->layoutSubviews();
    EXPECT_EQ(cell->titleLabel()->frame(), pf::Rect(0, 2, 195, 39));
    EXPECT_EQ(cell->valueLabel()->frame(), pf::Rect(205, 2, 195, 39));
    EXPECT_EQ(cell->titleLabel()->textAlignment(), pf::TextAlignment::Right);
    EXPECT_EQ(cell->valueLabel()->textAlignment(), pf::TextAlignment::Left);
    EXPECT_EQ(cell->valueLabel()->numberOfLines(), 0);
    EXPECT_TRUE(cell->titleLabel()->adjustsFontSizeToFitWidth());
    EXPECT_EQ(cell->titleLabel()->font().pointSize(), 14);
    // Set texts show only on refresh.
    cell->setTitle("可用资金");
    cell->setValue("12,000.00");
    EXPECT_EQ(cell->titleLabel()->text(), "");
    cell->refresh();
    EXPECT_EQ(cell->titleLabel()->text(), "可用资金");
    EXPECT_EQ(cell->valueLabel()->text(), "12,000.00");

    // In the table the rows keep the platform's height unless the host sets one.
    table->setKeyValues(row({{"可用资金", "12,000.00"}}));
    table->reloadData();
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).height(), pf::TableView::kDefaultRowHeight);
    EXPECT_EQ(table->backgroundColor().alpha, 0);
    EXPECT_EQ(table->separatorStyle(), pf::TableViewCellSeparatorStyle::SingleLine);
}

}  // namespace
