/*
 * Checks the simulator's news data directly, with no server or connection between. Titles are
 * paged by handing the last title's position to the next call, and a title's serial number then
 * leads to its article. Most checks use the shared fixture, while the date test builds one for a
 * day of its own. Requests that name nothing are expected to give either no value or an empty
 * list, and the tests keep the two apart.
 */
#include "sim/fixture/News.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

const sim::NewsFixture& news() {
    return sim::NewsFixture::shared();
}

TEST(NewsFixtureTest, EveryCategoryPagesToItsEndWithDistinctTitlesAndArticles) {
    for (const auto& category : news().categoriesUnder("LU")) {
        SCOPED_TRACE(category.site);
        const int total = news().titleCount(category.serviceNo);
        EXPECT_GE(total, 20);
        std::set<std::string> titles;
        std::string position = "0";
        int seen = 0;
        for (;;) {
            // Position "0" asks for the beginning. An empty page ends the loop, while a missing
            // one is a failure.
            auto page = news().titles(category.serviceNo, position, 13, "");
            ASSERT_TRUE(page);
            if (page->empty()) break;
            for (const auto& t : *page) {
                titles.insert(t.title);
                auto article = news().article(std::stoll(t.serialNo));
                ASSERT_TRUE(article);
                EXPECT_NE(article->find('\n'), std::string::npos);  // several paragraphs
            }
            seen += static_cast<int>(page->size());
            position = page->back().position;
        }
        // The count would show skipped or repeated titles, and the set, which drops duplicates,
        // would show two titles with the same text.
        EXPECT_EQ(seen, total);
        EXPECT_EQ(static_cast<int>(titles.size()), total);
    }
}

// The news of a simulator trading today ends today, going back a day every three titles, over
// the turn of a year too; the security news and the company data follow the same day.
TEST(NewsFixtureTest, TheNewsEndsOnTheDayItIsMadeFor) {
    // Titles 0 to 2 fall on 2 January, 3 to 5 on 1 January and title 6 on 31 December 2026.
    const sim::NewsFixture fresh(20270102);
    auto page = fresh.titles("101", "0", 7, "");
    ASSERT_TRUE(page);
    ASSERT_EQ(page->size(), 7u);
    EXPECT_EQ((*page)[0].sendDate, "20270102");
    EXPECT_EQ((*page)[2].sendDate, "20270102");
    EXPECT_EQ((*page)[3].sendDate, "20270101");
    EXPECT_EQ((*page)[6].sendDate, "20261231");
    const auto stock = fresh.stockNews("600000", 2);
    ASSERT_EQ(stock.size(), 2u);
    EXPECT_EQ(stock[0].sendDate, "20270102");
    EXPECT_EQ(stock[1].sendDate, "20270101");
    const auto chapters = fresh.f10Index("600000");
    ASSERT_FALSE(chapters.empty());
    EXPECT_EQ(chapters[0].datetime, "20270102090000");
    // The shared fixture keeps its own last day, whatever day another instance was made for.
    EXPECT_EQ(news().titles("101", "0", 1, "")->front().sendDate, "20261215");
}

TEST(NewsFixtureTest, WhatNamesNoNewsIsRefused) {
    EXPECT_FALSE(news().titles("101", "abc", 14, ""));
    EXPECT_FALSE(news().titles("101", "999", 14, ""));
    // An unknown service number gives an empty page, unlike a bad position, which gives no page at
    // all.
    EXPECT_TRUE(news().titles("999", "0", 14, "")->empty());
    EXPECT_FALSE(news().article(0));
    EXPECT_FALSE(news().article(101999));
    EXPECT_FALSE(news().f10Content("600000", "f10/600001.dat", 0, 4096));
    EXPECT_FALSE(news().f10Content("600000", "f10/600000.dat", 1, 4096));
    EXPECT_FALSE(news().f10Content("../x", "f10/../x.dat", 0, 4096));
    EXPECT_EQ(news().f10Index("600000").size(), 16u);
    EXPECT_TRUE(news().f10Index("").empty());
    auto items = news().stockNews("600000", 10);
    ASSERT_EQ(items.size(), 10u);
    EXPECT_TRUE(news().stockNewsContent(items[0].filePath, items[0].group, items[0].serialNo));
    // Path and group are the ones that worked just above, so the serial number alone causes the
    // refusal.
    EXPECT_FALSE(news().stockNewsContent(items[0].filePath, items[0].group, "1"));
}

}  // namespace
