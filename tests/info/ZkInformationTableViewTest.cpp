// The information table and its container against the simulator's news.
#include "info/ZkInformationTableView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "InfoPageFixture.h"
#include "config/ZkConfigration.h"
#include "info/ZkInformationContainer.h"

namespace {

// Puts the information table in a window, feeds it the simulator's answers and checks the rows,
// the page cursor and the message a tap sends. The fixture tests build their items with record(),
// switch the table with load() and move with turn(); both helpers pump until the expected content
// is there, because rows arrive after the call returns. The container test builds its own
// container from a tab string and taps through its tabs. The last test needs no window and checks
// only the date texts.
class ZkInformationTableViewTest : public zktest::InfoPageFixture {
protected:
    void SetUp() override {
        // The fixture's own set-up has to come first, since the window used next belongs to it.
        InfoPageFixture::SetUp();
        window->addSubview(table);
    }
    static std::shared_ptr<ZkInformationMenuItem> record(const std::string& site,
                                                         const std::string& number) {
        auto item = ZkInformationMenuItem::create();
        item->setServiceSite(site);
        item->setServiceNO(number);
        return item;
    }
    std::vector<std::string> titles() {
        std::vector<std::string> out;
        // Rows of another kind, such as sub-categories, fail the cast and are left out; a title
        // without a value counts as an empty string.
        for (const auto& row : table->tableItemArray()) {
            if (auto t = std::dynamic_pointer_cast<ZkInformationTitleCellData>(row))
                out.push_back(t->title.value_or(""));
        }
        return out;
    }
    std::string firstTitle() {
        auto t = titles();
        // An empty string stands for a table without title rows, so a wait for a real title cannot
        // end on an empty table.
        return t.empty() ? std::string() : t.front();
    }
    // Switched to the menu and loaded: its sub-categories, or its titles starting with `first`.
    void load(const std::shared_ptr<ZkInformationMenuItem>& item, int index,
              const std::string& first = "") {
        // The switch restores the item's page and cursor at once; the rows follow after
        // viewDidDisplay.
        table->setMenuItem_AndIndex(item, index);
        table->viewDidDisplay();
        // While menuChanged() is set the wait goes on whatever rows are there. A failed
        // ASSERT_TRUE leaves only this helper, not the calling test.
        ASSERT_TRUE(pumpUntil([&] {
            if (table->menuChanged()) return false;
            return table->tableType() == 1 ? !table->tableItemArray().empty()
                                           : firstTitle() == first;
        }));
    }
    void turn(bool next, const std::string& expectFirst) {
        next ? table->scrollToNextPage() : table->scrollToPrePage();
        // The first title identifies the page; on failure the page number and cursor are printed,
        // with "none" when no cursor is held.
        ASSERT_TRUE(pumpUntil([&] { return firstTitle() == expectFirst; }))
            << firstTitle() << " page " << table->currentPage() << " cursor "
            << table->positonInfo().value_or("none") << " want " << expectFirst;
    }

    // GoogleTest makes a new fixture object for each test, so each one starts with a table that
    // has no menu and no stored pages.
    std::shared_ptr<ZkInformationTableView> table =
        ZkInformationTableView::initWithFrame({0, 55, 724, 460});
};

// One table goes from sub-categories (type 1) to titles (type 0), so the kind of list has to be
// decided again on each switch.
TEST_F(ZkInformationTableViewTest, ASiteWithSubCategoriesListsThemAndALeafListsItsTitles) {
    load(record("LUB", "102"), 0);
    EXPECT_EQ(table->tableType(), 1);
    EXPECT_FALSE(table->multiPages());
    std::vector<std::string> names;
    for (const auto& m : table->menuItemArray()) names.push_back(m->serviceName());
    EXPECT_EQ(names, (std::vector<std::string>{"沪深市场", "港股动态", "期货外汇"}));
    EXPECT_EQ(table->menuItemArray()[0]->parentServiceSite(), "LUB");

    auto leaf = record("LUA", "101");
    load(leaf, 1, fixtureTitle("101", 0));
    EXPECT_EQ(table->tableType(), 0);
    // Nine asked, eight shown: the ninth tells that a next page exists.
    std::vector<std::string> expected;
    for (int i = 0; i < 8; ++i) expected.push_back(fixtureTitle("101", i));
    EXPECT_EQ(titles(), expected);
    EXPECT_TRUE(table->willScrollToNextPage());
    auto first = std::dynamic_pointer_cast<ZkInformationTitleCellData>(table->tableItemArray()[0]);
    EXPECT_EQ(first->date, "2026-12-15");
    // The next page goes on after the last title shown, and back again.
    turn(true, fixtureTitle("101", 8));
    // With eight titles a page, page n starts at title 8n: 0, 8, 16.
    turn(true, fixtureTitle("101", 16));
    turn(false, fixtureTitle("101", 8));
    turn(false, fixtureTitle("101", 0));
    // Back on the first page no cursor is left, which is also why there is no page to go back to.
    EXPECT_FALSE(table->positonInfo());
    EXPECT_FALSE(table->willScrollToPrePage());
}

TEST_F(ZkInformationTableViewTest, EachMenuComesBackToItsPage) {
    // Page records are appended one at a time: 0, 1 and 2 are accepted in turn, and 5 is refused
    // because 3 would be next.
    for (int i = 0; i < 3; ++i) table->setPageIndexWithItemIndex(i);
    table->setPageIndexWithItemIndex(5);  // not the next index: nothing
    EXPECT_EQ(table->pageRecordCount(), 3u);
    auto zero = record("LUD", "104"), one = record("LUA", "101");
    load(one, 1, fixtureTitle("101", 0));
    turn(true, fixtureTitle("101", 8));
    turn(true, fixtureTitle("101", 16));
    load(zero, 0, fixtureTitle("104", 0));
    // Index 0 has its own record, so it starts at page 0 although index 1 was left at page 2.
    EXPECT_EQ(table->currentPage(), 0);
    EXPECT_EQ(firstTitle(), fixtureTitle("104", 0));
    table->setMenuItem_AndIndex(one, 1);
    // Two turns left index 1 on page 2. Page and cursor are checked before viewDidDisplay, which
    // is why load() is not used here.
    EXPECT_EQ(table->currentPage(), 2);
    EXPECT_EQ(table->positonInfo(), "16");  // the cursor page 1 stored
    table->viewDidDisplay();
    ASSERT_TRUE(pumpUntil([&] { return firstTitle() == fixtureTitle("101", 16); }));
}

TEST_F(ZkInformationTableViewTest, TheContainerMakesItsTabsFromTheConfiguration) {
    // Entries are split at commas and then at the dash, with spaces trimmed. Of the six, one has
    // no dash, one no name and one no number; these are dropped and three tabs remain. The value
    // is written before the container that reads it is made.
    ZkConfigration::writeRtMemoryWithKey_WithValue(
        ZkInformationContainer::kTabsKey, " 要闻 - 101 ,坏条目, -5,市场-,公告-104,期货市场-105");
    auto container = ZkInformationContainer::initWithFrame({0, 0, 726, 480});
    window->addSubview(container);
    std::vector<std::string> tabs;
    for (const auto& t : container->secondMenu()->menuItemArray()) tabs.push_back(t->name());
    EXPECT_EQ(tabs, (std::vector<std::string>{"要闻", "公告", "期货市场"}));
    EXPECT_EQ(container->secondMenuItemArray()[0]->serviceNO(), "101");
    EXPECT_EQ(container->secondMenu()->pageCount(), 1);
    container->viewDidDisplay();
    auto list = container->tableView();
    ASSERT_TRUE(pumpUntil([&] { return list->tableItemArray().size() == 8; }));
    // The futures tab hides the list and asks nothing; another tab shows it again.
    driver->tap(container->secondMenu()->menuItemArray()[2]->itembutton());
    EXPECT_TRUE(list->isHidden());
    driver->tap(container->secondMenu()->menuItemArray()[1]->itembutton());
    EXPECT_FALSE(list->isHidden());
    ASSERT_TRUE(pumpUntil([&] {
        // The list may be empty between two tabs, so the first row is reached for only when there
        // is one. A row left from the earlier tab fails the title comparison and the wait goes on.
        auto row =
            list->tableItemArray().empty()
                ? nullptr
                : std::dynamic_pointer_cast<ZkInformationTitleCellData>(list->tableItemArray()[0]);
        return row && row->title == fixtureTitle("104", 0);
    }));
    EXPECT_TRUE(container->secondMenu()->menuItemArray()[1]->itembutton()->isSelected());
}

TEST_F(ZkInformationTableViewTest, ATapOnATitleOpensTheArticlePage) {
    load(record("LUA", "101"), 0, fixtureTitle("101", 0));
    // Layout runs before the cell is looked up, so that the cell exists and has its place for the
    // tap.
    window->layoutIfNeeded();
    auto cell = table->cellForRowAtIndexPath({0, 2});
    ASSERT_TRUE(cell);
    messages->forward = false;
    driver->tap(cell);
    ASSERT_TRUE(pumpUntil([&] { return !messages->messages.empty(); }));
    // The newest message is the one from the tap; it has to carry the title and date of row 2,
    // counted from zero.
    auto m = messages->messages.back();
    EXPECT_EQ(m->number, 2017u);
    EXPECT_EQ(m->params().at("contentTitle").asText(), fixtureTitle("101", 2));
    EXPECT_EQ(m->params().at("date").asText(), "2026-12-15");
}

TEST(ZkInformationTitleCellDataTest, DatesTakeDashesOrSlashes) {
    EXPECT_EQ(ZkInformationTitleCellData::changeDateFormat(std::string("20261215")), "2026-12-15");
    EXPECT_EQ(ZkInformationTitleCellData::changeDateFormat(std::string("")), "----");
    EXPECT_EQ(ZkInformationTitleCellData::changeDateFormat(std::nullopt), "----");
    // Only a full date is split, 20261215 into 2026, 12 and 15; a four-character text comes back
    // unchanged, while empty and absent ones become four dashes.
    EXPECT_EQ(ZkInformationTitleCellData::changeDateFormat(std::string("2026")), "2026");
    EXPECT_EQ(ZkInformationF10DetailCellData::changeDateFormat("20261215"), "2026/12/15");
}

}  // namespace
