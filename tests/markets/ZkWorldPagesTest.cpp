// The world index page and the forex quote page against the simulator's information service:
// the first page, paging to the end and back, a request on every showing and none while hidden,
// and the row texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MarketPageFixture.h"
#include "markets/ZkForexQuotePage.h"
#include "markets/ZkGlobalIndexPage.h"
#include "platform/base/Text.h"
#include "sim/fixture/World.h"
#include "sim/server/Faults.h"

namespace {

// The fixture compares whole name lists, so a missing, extra or misplaced row fails a test as
// surely as a wrong name.
class ZkGlobalIndexPageTest : public zktest::MarketPageFixture {
protected:
    std::vector<std::string> namesOf(const ZkGlobalIndexPage& page) {
        std::vector<std::string> names;
        // A row without a name column gives an empty string, which keeps its place in the list and
        // shows up as a mismatch.
        for (const auto& row : page.tableDataSource())
            names.push_back(row->getColumnValueByName("名称").value_or(""));
        return names;
    }
    // Stops at the end of the list instead of failing. With 20 indexes, expected(16, 16) gives the
    // four names from 16 to 19, and a begin of 32 gives an empty list.
    std::vector<std::string> expected(size_t begin, size_t count) {
        std::vector<std::string> names;
        const auto all = sim::worldIndexes(server->market().seed());
        for (size_t i = begin; i < all.size() && i < begin + count; ++i)
            names.push_back(all[i].simpleName);
        return names;
    }
    bool rowsAre(const ZkGlobalIndexPage& page, const std::vector<std::string>& names) {
        return pumpUntil([&] { return namesOf(page) == names; });
    }
};

TEST_F(ZkGlobalIndexPageTest, PagesThroughTheWorldIndexesByPageNumber) {
    // The paging below needs 18 to 31 indexes: the second page then holds 2 to 15 rows, and a
    // third page starting at 32 lies past the end.
    ASSERT_GT(sim::worldIndexes(1).size(), 17u);
    ASSERT_LT(sim::worldIndexes(1).size(), 32u);
    root->defaultMarketActionForType(9, {});
    auto page = std::dynamic_pointer_cast<ZkGlobalIndexPage>(root->leftPresentedPage());
    ASSERT_TRUE(page);
    EXPECT_EQ(root->status(), 2);
    auto table = page->stockTableView();
    ASSERT_TRUE(rowsAre(*page, expected(0, 16)));
    // One more than the sixteen rows shown, while paging down is enabled.
    EXPECT_EQ(page->currentCount(), 17);
    EXPECT_TRUE(table->pageDownEnable());
    EXPECT_FALSE(table->pageUpEnable());
    // The row texts of the first index.
    const auto first = sim::worldIndexes(server->market().seed())[0];
    const auto& row = *page->tableDataSource()[0];
    EXPECT_EQ(row.getColumnValueByName("国家与地区"), first.region);
    // The change is measured against the previous close: a close of 102 after 100 reads "2.00%".
    EXPECT_EQ(row.getColumnValueByName("涨跌幅"),
              pf::text::format("%.2f%%", (first.close - first.preClose) / first.preClose * 100));

    page->didPageDownInTableView(*table);
    // Checked before the run loop is pumped again: the start moves when the page is asked for, not
    // when its answer arrives.
    EXPECT_EQ(page->requestBegin(), 16);
    ASSERT_TRUE(rowsAre(*page, expected(16, 16)));
    EXPECT_FALSE(table->pageDownEnable());
    EXPECT_TRUE(table->pageUpEnable());
    // The handler is called although the table has paging down disabled; it moves the start on
    // regardless, to 32. The empty answer then clears the rows, unlike on the forex page, which
    // keeps its rows.
    page->didPageDownInTableView(*table);
    EXPECT_EQ(page->requestBegin(), 32);
    ASSERT_TRUE(rowsAre(*page, {}));
    page->didPageUpInTableView(*table);
    // Back up: the very rows that paging down showed, none of the first page among them.
    EXPECT_EQ(page->requestBegin(), 16);
    ASSERT_TRUE(rowsAre(*page, expected(16, 16)));
    page->didPageUpInTableView(*table);
    EXPECT_EQ(page->requestBegin(), 0);
    ASSERT_TRUE(rowsAre(*page, expected(0, 16)));
    EXPECT_FALSE(table->pageUpEnable());
}

TEST_F(ZkGlobalIndexPageTest, ATapOnlySelectsAndAHiddenPageTakesNoAnswer) {
    auto page = showPage<ZkGlobalIndexPage>("globalIndexPage");
    ASSERT_TRUE(page);
    ASSERT_TRUE(rowsAre(*page, expected(0, 16)));
    driver->tap(driver->theByText(expected(0, 16)[2]));
    settle();
    // Rows count from zero, so the third name tapped is row 2.
    EXPECT_EQ(page->currentSeclected(), 2);
    EXPECT_TRUE(shownStocks().empty());

    // Shown again it asks for the same page; hidden at once, its answer is dropped.
    page->didPageDownInTableView(*page->stockTableView());
    // The id marks the request now under way; comparing it later tells whether another one has
    // been sent.
    const int32_t asked = page->lastEventId();
    // Hiding comes before any pumping, so the answer for the second page cannot have been shown
    // yet.
    root->addPageToTop(nullptr);
    settle();
    driver->advance(5);
    // The rows are still those of the first page although the start has already moved to 16.
    EXPECT_EQ(namesOf(*page), expected(0, 16));
    EXPECT_EQ(page->lastEventId(), asked);
    root->addPageToTop(page);
    // The new id is there as soon as the page is shown, without waiting for the run loop.
    EXPECT_NE(page->lastEventId(), asked);
    EXPECT_EQ(page->requestBegin(), 16);
    ASSERT_TRUE(rowsAre(*page, expected(16, 16)));
}

TEST_F(ZkGlobalIndexPageTest, AnAnswerThatNeverComesLeavesTheRowsShown) {
    auto page = showPage<ZkGlobalIndexPage>("globalIndexPage");
    ASSERT_TRUE(page);
    ASSERT_TRUE(rowsAre(*page, expected(0, 16)));
    auto table = page->stockTableView();
    // Only one answer is dropped, so the repeated request at the end of the test gets through.
    server->faults().set(100, 20296, sim::Fault::drop().once());
    page->didPageDownInTableView(*table);
    settle();
    // The request times out.
    advanceAnswered(*driver, 16);
    // The rows are checked only once no request is waiting; earlier, unchanged rows would say
    // nothing about how the timeout is handled.
    ASSERT_TRUE(pumpUntil([] { return noRequestWaiting(); }));
    settle();
    EXPECT_EQ(namesOf(*page), expected(0, 16));
    // Still the state of the first page; an answer for the second would have turned paging down
    // off.
    EXPECT_TRUE(table->pageDownEnable());
    // Shown again it asks for that page once more, and shows the answer that comes.
    root->addPageToTop(nullptr);
    root->addPageToTop(page);
    ASSERT_TRUE(rowsAre(*page, expected(16, 16)));
}

class ZkForexQuotePageTest : public zktest::MarketPageFixture {
protected:
    static std::vector<std::string> codesOf(const ZkForexQuoteTableView& table) {
        std::vector<std::string> codes;
        for (const auto& row : table.tableItemArray())
            codes.push_back(row->basecurrency() + row->localcurrency());
        return codes;
    }
    // Cut off at the end of the rates in the same way, with each name built from base and local
    // currency to match codesOf.
    std::vector<std::string> expected(size_t begin, size_t count) {
        std::vector<std::string> codes;
        const auto all = sim::forexRates(server->market());
        for (size_t i = begin; i < all.size() && i < begin + count; ++i)
            codes.push_back(all[i].base + all[i].local);
        return codes;
    }
    bool rowsAre(const ZkForexQuoteTableView& table, const std::vector<std::string>& codes) {
        return pumpUntil([&] { return codesOf(table) == codes; });
    }
};

TEST_F(ZkForexQuotePageTest, PagesThroughTheRatesTwentyAtATime) {
    root->defaultMarketActionForType(10, {});
    auto page = std::dynamic_pointer_cast<ZkForexQuotePage>(root->leftPresentedPage());
    ASSERT_TRUE(page);
    EXPECT_EQ(root->status(), 2);
    auto table = page->tableView();
    EXPECT_EQ(table->frame(), (pf::Rect{0, 38, 1024, 601}));
    const auto all = sim::forexRates(server->market());
    // With 21 to 39 rates there are exactly two pages, the second holding 1 to 19 rows.
    ASSERT_GT(all.size(), 20u);
    ASSERT_LT(all.size(), 40u);
    ASSERT_TRUE(rowsAre(*table, expected(0, 20)));
    EXPECT_EQ(table->selectedRow(), 0);
    EXPECT_FALSE(table->willScrollToPrePage());
    // Here the scroll call itself refuses at either end and returns false, where the index page
    // leaves that to the table's flags.
    EXPECT_FALSE(table->scrollToPrePage());
    ASSERT_TRUE(table->willScrollToNextPage());

    // The rate of a forex pair is its quote's latest price, with three decimals.
    auto usd = server->market().find(static_cast<int16_t>(0x8101), "USDCNY");
    ASSERT_TRUE(usd);
    const auto& row = *table->tableItemArray()[0];
    EXPECT_EQ(row.basecurrency() + row.localcurrency(), "USDCNY");
    EXPECT_EQ(row.basecurrencyName(), "美元");
    // The quote holds the price times 1000, so 7123 reads "7.123". Dividing by 1000.0 keeps the
    // decimals even if the price is an integer.
    EXPECT_EQ(row.enNewPrice(), pf::text::format("%.3f", usd->quote.latest / 1000.0));
    EXPECT_EQ(row.date(), std::to_string(server->market().date()));
    // The same text must also be found on the screen, not just in the row's model.
    EXPECT_FALSE(driver->findByText(row.enNewPrice()).empty());

    ASSERT_TRUE(table->scrollToNextPage());
    // As on the index page, the position moves before the answer is in.
    EXPECT_EQ(table->beginPosition(), 20);
    ASSERT_TRUE(rowsAre(*table, expected(20, 20)));
    EXPECT_FALSE(table->willScrollToNextPage());
    EXPECT_FALSE(table->scrollToNextPage());
    EXPECT_TRUE(table->willScrollToPrePage());
    ASSERT_TRUE(table->scrollToPrePage());
    EXPECT_EQ(table->beginPosition(), 0);
    ASSERT_TRUE(rowsAre(*table, expected(0, 20)));
}

TEST_F(ZkForexQuotePageTest, AnEmptyAnswerKeepsTheRowsAndEachShowingAsksAgain) {
    auto page = showPage<ZkForexQuotePage>("ForexQuotePage");
    ASSERT_TRUE(page);
    auto table = page->tableView();
    ASSERT_TRUE(rowsAre(*table, expected(0, 20)));
    table->addDataSource({});
    EXPECT_EQ(codesOf(*table), expected(0, 20));
    EXPECT_EQ(table->endPosition(), 20);
    // An empty answer also ends the wait for data.
    EXPECT_FALSE(table->gettingData());
    // Shown again, the same page is asked for.
    table->addDataSource({std::make_shared<ZkForexQuoteModel>()});
    // The single blank row replaces the twenty instead of joining them. With the old rows gone,
    // their return after the next showing can only come from a new answer.
    EXPECT_EQ(table->tableItemArray().size(), 1u);
    hideAndShow(page);
    ASSERT_TRUE(rowsAre(*table, expected(0, 20)));
}

}  // namespace
