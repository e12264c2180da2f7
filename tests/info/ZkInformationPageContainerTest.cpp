/*
 * Checks a list that shows titles a page at a time and remembers, per page, the position from
 * which the one after it is asked. Filling a page notes that position; the scroll calls move the
 * page number and pick the position for the next request, and cancelPageTurn takes a turn back.
 * The last test drives a page turn by touch through the window, with a delegate that counts the
 * requests.
 */
#include "info/ZkInformationPageContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "widgets/WidgetFixture.h"

namespace {

class ZkInformationPageContainerTest : public zktest::WidgetFixture {
protected:
    static std::vector<ZkInformationPageContainer::Row> rows(int n, const std::string& date = "") {
        std::vector<ZkInformationPageContainer::Row> out;
        for (int i = 0; i < n; ++i) {
            auto r = ZkInfoTitleModel::create();
            r->setTitle("标题" + std::to_string(i));
            // Without a given date, the date changes every five rows: rows 0 to 4 get 20261210,
            // rows 5 to 9 get 20261211.
            r->setDate(date.empty() ? "2026121" + std::to_string(i / 5) : date);
            out.push_back({r, std::to_string(i + 1)});
        }
        return out;
    }
    std::shared_ptr<ZkInformationPageContainer> list =
        ZkInformationPageContainer::initWithFrame({0, 0, 280, 600});
};

TEST_F(ZkInformationPageContainerTest, AFullPageShowsThirteenAndOffersTheNext) {
    struct Case {
        int rows;
        bool onlyOnePage;
        size_t shown;
        bool next;
        std::string position;
    };
    const Case cases[] = {
        {14, false, 13, true, "13"}, {13, false, 13, false, "13"}, {3, false, 3, false, "3"},
        {14, true, 14, false, "14"}, {0, false, 0, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rows);
        // One list serves all the cases, so paging is reset first; otherwise the empty case could
        // still find the "14" of the case before it.
        list->resetPaging();
        list->setOnlyOnePage(c.onlyOnePage);
        list->fillPage(rows(c.rows));
        EXPECT_EQ(list->itemArray().size(), c.shown);
        EXPECT_EQ(list->willScrollToNextPage(), c.next);
        EXPECT_FALSE(list->willScrollToPrePage());
        auto it = list->positionWithPages().find("0");
        EXPECT_EQ(it == list->positionWithPages().end() ? "" : it->second, c.position);
    }
}

TEST_F(ZkInformationPageContainerTest, TurningPagesMovesThePositions) {
    list->fillPage(rows(14));
    list->scrollToNextPage();
    EXPECT_EQ(list->currentPage(), 1);
    EXPECT_EQ(list->positonInfo(), "13");
    // No rows are filled after the turn, so the test itself writes the position that a full page 1
    // would leave, 13 + 13.
    list->positionWithPages()["1"] = "26";
    list->scrollToNextPage();
    EXPECT_EQ(list->positonInfo(), "26");
    list->positionWithPages()["2"] = "39";
    // Back from page 2: P2 and P1 dropped, asked from P0.
    list->scrollToPrePage();
    EXPECT_EQ(list->currentPage(), 1);
    EXPECT_EQ(list->positonInfo(), "13");
    EXPECT_EQ(list->positionWithPages().count("2"), 0u);
    EXPECT_EQ(list->positionWithPages().count("1"), 0u);
    // A failed turn goes back to where it was.
    list->scrollToPrePage();
    EXPECT_EQ(list->currentPage(), 0);
    list->cancelPageTurn();
    EXPECT_EQ(list->currentPage(), 1);
    EXPECT_EQ(list->positonInfo(), "13");
    EXPECT_FALSE(list->gettingData());
}

TEST_F(ZkInformationPageContainerTest, SectionsGroupRunsOfEqualDates) {
    list->setUseSection(true);
    auto r = rows(12);
    std::vector<std::shared_ptr<ZkInfoTitleModel>> records;
    for (const auto& row : r) records.push_back(row.record);
    records[11]->setDate(records[0]->date());  // a date that comes back after another
    list->setItemArray(records);
    window->addSubview(list);
    list->reloadData();
    EXPECT_EQ(list->sectionArray().size(), 4u);
    EXPECT_EQ(list->numberOfSections(), 4);
    // The dates form runs of 5, 5, 1 and 1 rows, hence four sections. Rows are counted by date and
    // not by run, so the first and last sections both have 5 + 1.
    EXPECT_EQ(list->numberOfRowsInSection(0), 6);  // the returning date shows in both
    EXPECT_EQ(list->numberOfRowsInSection(3), 6);
    list->setItemArray({});
    EXPECT_TRUE(list->itemArray().empty());
}

TEST_F(ZkInformationPageContainerTest, ThePullUpViewStaysUnderTheRowsOrAtTheLowerEdge) {
    window->addSubview(list);
    list->fillPage(rows(14));
    window->layoutIfNeeded();
    // 13 rows of 55 end at 715, below the table's 600.
    EXPECT_EQ(list->bottomView()->frame().minY(), 715);
    // Five rows of 55 end at 275, above the lower edge, so the view is held at 600.
    list->fillPage(rows(5));
    list->setFrame({0, 0, 280, 600});
    EXPECT_EQ(list->bottomView()->frame().minY(), 600);
    EXPECT_EQ(list->topView()->frame(), (pf::Rect{0, -60, 280, 60}));
}

class CountingOwner : public ZkInformationPageContainerDelegaete {
public:
    // Only counts and never fills the list, so a load once started stays open for the rest of the
    // test.
    void getInformaitionTitles() override { ++pages; }
    int pages = 0;
};

// One pull, one load: a second release while the page loads asks for nothing.
TEST_F(ZkInformationPageContainerTest, APullWhileAPageLoadsAsksNothingMore) {
    auto owner = std::make_shared<CountingOwner>();
    list->setPageContainerDelegate(owner);
    window->addSubview(list);
    list->fillPage(rows(14));
    window->layoutIfNeeded();
    driver.runUntilIdle();
    auto pullUp = [&] {
        const pf::Point from{140, 500};
        const int steps = 12;
        driver.dragAndHold(from, {from.x, from.y - 200}, steps);
        // The finger is still down after the drag from 500 to 300; these moves take it on to 80,
        // where it is lifted.
        for (int i = 1; i <= steps; ++i) {
            driver.advance(pf::UiDriver::kStep);
            window->touchMove({from.x, from.y - 200 - 220.0 * i / steps});
            driver.runUntilIdle();
        }
        driver.lift({from.x, from.y - 420});
        driver.runUntilIdle();
    };
    pullUp();
    EXPECT_EQ(owner->pages, 1);
    EXPECT_TRUE(list->gettingData());
    EXPECT_EQ(list->currentPage(), 1);
    // Page 1 was never filled and is still loading. The page number must hold as well as the
    // count, or the list would stand on a page that nobody asked for.
    pullUp();
    EXPECT_EQ(owner->pages, 1);
    EXPECT_EQ(list->currentPage(), 1);
}

}  // namespace
