// The index list against the simulator: the configured indexes in order, live by push, the
// first opened once in the quote page, a tapped row opened by message 2015.
#include "quotelist/ZkMarketIndexPage.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "QuoteListPageFixture.h"
#include "config/ZkConfigration.h"
#include "platform/base/Clock.h"
#include "platform/base/Timer.h"
#include "platform/ui/Label.h"
#include "quotelist/ZkStockTableCell.h"
#include "quotelist/ZkStockTableDataModel.h"
#include "sim/fixture/Market.h"

namespace {

class ZkMarketIndexPageTest : public zktest::QuoteListPageFixture {
protected:
    static void configure(const char* key, const std::string& value) {
        ZkConfigration::writeRtMemoryWithKey_WithValue(key, pf::Value(value));
    }
};

TEST_F(ZkMarketIndexPageTest, TheConfigurationValueGivesTheListUpToTheFirstMalformedEntry) {
    struct Case {
        const char* value;
        std::vector<std::pair<int16_t, std::string>> expected;
    };
    const Case cases[] = {
        {"4352-1A0001,4608-2A01", {{0x1100, "1A0001"}, {0x1200, "2A01"}}},
        {"4352-1A0001,4608,4608-2A01", {{0x1100, "1A0001"}}},
        {"4352-1A0001,4608-2A-01,4608-2A01", {{0x1100, "1A0001"}}},
        {"x-1A0001,69888-2A01", {{0, "1A0001"}, {0x1100, "2A01"}}},
        {"4352-1A0001,", {{0x1100, "1A0001"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        auto list = ZkMarketIndexPage::codeListOfConfigValue(c.value);
        ASSERT_EQ(list.size(), c.expected.size());
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(list[i]->getCodeType(), c.expected[i].first);
            EXPECT_EQ(list[i]->getCode(), c.expected[i].second);
        }
    }
}

TEST_F(ZkMarketIndexPageTest, FillsWithTheConfiguredIndexesOpensTheFirstOnceAndFollowsAPush) {
    configure("sz_indexs", "4352-1A0001,4608-2A01");
    auto page = showPage<ZkMarketIndexPage>("shindexpage");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->pageType(), 1);
    EXPECT_EQ(page->captionString(), "上证指数");
    ASSERT_TRUE(pumpUntil([&] { return page->tableDataSource().size() == 2; }));
    EXPECT_EQ(codesOf(*page), (std::vector<std::string>{"1A0001", "2A01"}));
    for (const auto& row : page->tableDataSource()) {
        auto s = server->market().find(row->codeInfo()->getCodeType(), row->codeInfo()->getCode());
        ASSERT_TRUE(s);
        EXPECT_EQ(row->stockName(), s->name);
        EXPECT_EQ(row->newPrice(), s->quote.latest);
        EXPECT_FALSE(row->animated());
    }
    // Shown in the cells.
    auto cells = driver->findByClass("ZkLeftStockTableCell");
    ASSERT_GE(cells.size(), 2u);
    EXPECT_FALSE(driver->findByText("上证指数").empty());

    // The first index opens in the quote page after the first list, once.
    ASSERT_TRUE(pumpUntil([&] { return !shownStocks().empty(); }));
    ASSERT_TRUE(shownStocks()[0]);
    EXPECT_EQ(shownStocks()[0]->code(), "1A0001");
    EXPECT_EQ(shownStocks()[0]->type(), 0x1100);
    EXPECT_EQ(shownStocks()[0]->name(), "上证指数");

    // A push of new prices updates the rows it names and marks them to flash.
    expectAPushMovesItsRows(*page);
    if (HasFatalFailure()) return;

    // Shown again: the list is read anew, and nothing more opens by itself.
    configure("sz_indexs", "4608-2A01");
    page->componentDidDisplay();
    ASSERT_TRUE(pumpUntil([&] { return page->tableDataSource().size() == 1; }));
    EXPECT_EQ(codesOf(*page), std::vector<std::string>{"2A01"});
    settle();
    EXPECT_EQ(shownStocks().size(), 1u);
}

TEST_F(ZkMarketIndexPageTest, ATappedRowPostsShowStockWithItsSecurity) {
    configure("page_indexs", "4352-1A0001,4608-2A01,4352-1B0300");
    auto page = showPage<ZkMarketIndexPage>("marketpage");
    ASSERT_TRUE(page);
    ASSERT_TRUE(
        pumpUntil([&] { return page->tableDataSource().size() == 3 && !shownStocks().empty(); }));
    messages->messages.clear();
    auto third = driver->theByText("沪深三百");
    ASSERT_TRUE(third) << driver->dumpTree();
    driver->tap(third);
    ASSERT_TRUE(pumpUntil([&] { return !shownStocks().empty(); }));
    ASSERT_TRUE(shownStocks()[0]);
    EXPECT_EQ(shownStocks()[0]->code(), "1B0300");
    EXPECT_EQ(shownStocks()[0]->type(), 0x1100);
    EXPECT_FALSE(page->autoSelect());
}

TEST_F(ZkMarketIndexPageTest, AMissedAnswerIsToldAndAskedForAgainEachLaterWhileThePageShows) {
    std::atomic<int> asked = 0;
    server->log().setSink([&](const std::string& line) {
        // The page's field requests; the menu bar's index line asks with a sender of its own.
        if (line.find(" 109/5000 ") != std::string::npos &&
            line.find("sender=") == std::string::npos)
            ++asked;
    });
    server->faults().set(109, 5000, sim::Fault::drop());
    configure("zz_indexs", "4352-1B0300");
    auto page = showPage<ZkMarketIndexPage>("csiindexpage");
    ASSERT_TRUE(page);
    ASSERT_TRUE(pumpUntil([&] { return asked == 1; }));
    // Each ask is lost at its time-out, on a connection that is up; the next waits twice as
    // long as the one before, up to the bound, and the asking does not give up.
    for (int n = 1; n <= 7; ++n) {
        SCOPED_TRACE(n);
        advanceAnswered(*driver, 13);
        ASSERT_TRUE(pumpUntil([&] { return page->missedAnswers() == n; }));
        EXPECT_EQ(page->noAnswerText(), "连接超时");
        // The time-out comes within the last two seconds of the 13, so the ask is due a pause after
        // it, less what has gone by since.
        const double pause = ZkAnswerRetry::pauseAfter(n);
        EXPECT_LE(pause, ZkAnswerRetry::kLongestPause);
        ASSERT_TRUE(page->askAgainTimer());
        const double left = page->askAgainTimer()->fireDate() - pf::Clock::current().now();
        EXPECT_GT(left, pause - 2.5);
        EXPECT_LE(left, pause);
        driver->advance(left - 0.25);
        settle();
        EXPECT_EQ(asked, n);
        driver->advance(0.5);
        ASSERT_TRUE(pumpUntil([&] { return asked == n + 1; }));
    }
    EXPECT_TRUE(page->tableDataSource().empty());

    // The server answers again: the ask after the last lost one fills the list by itself, and
    // the line goes.
    server->faults().clear(109, 5000);
    advanceAnswered(*driver, 13);
    ASSERT_TRUE(pumpUntil([&] { return page->missedAnswers() == 8; }));
    advanceAnswered(*driver, ZkAnswerRetry::pauseAfter(8));
    ASSERT_TRUE(pumpUntil([&] { return page->tableDataSource().size() == 1; }));
    EXPECT_EQ(page->noAnswerText(), "");
    EXPECT_EQ(page->missedAnswers(), 0);
    EXPECT_FALSE(page->askAgainTimer());

    // A missed answer now keeps the rows shown, with the line along the bottom under them.
    server->faults().set(109, 5000, sim::Fault::drop());
    page->sendRequest();
    advanceAnswered(*driver, 13);
    ASSERT_TRUE(pumpUntil([&] { return page->missedAnswers() == 1; }));
    EXPECT_EQ(codesOf(*page), std::vector<std::string>{"1B0300"});
    EXPECT_EQ(page->noAnswerText(), "连接超时");
    EXPECT_DOUBLE_EQ(page->noAnswerLabel()->frame().maxY(), page->bounds().height());

    // Hidden, the page asks no more; shown again, it asks at once.
    const int before = asked;
    root->addPageToTop(nullptr);
    settle();
    advanceAnswered(*driver, 600);
    settle();
    EXPECT_EQ(asked, before);
    root->addPageToTop(page);
    ASSERT_TRUE(pumpUntil([&] { return asked == before + 1; }));
    server->log().setSink([](const std::string&) {});
}

TEST_F(ZkMarketIndexPageTest, AnEmptyValueSendsNothingAndKeepsTheRows) {
    configure("zz_indexs", "4352-1B0300");
    auto page = showPage<ZkMarketIndexPage>("csiindexpage");
    ASSERT_TRUE(page);
    ASSERT_TRUE(pumpUntil([&] { return page->tableDataSource().size() == 1; }));
    const int32_t asked = page->basicDataNetID();
    configure("zz_indexs", "");
    page->sendRequest();
    EXPECT_EQ(page->basicDataNetID(), asked);
    settle();
    EXPECT_EQ(codesOf(*page), std::vector<std::string>{"1B0300"});
}

TEST_F(ZkMarketIndexPageTest, TheGlobalButtonTitlesTheHeaderAndAsksToHideTheSplitButton) {
    configure("page_indexs", "4352-1A0001");
    auto page = showPage<ZkMarketIndexPage>("marketpage");
    ASSERT_TRUE(page);
    auto header = page->stockTableView()->headerView()->leftHeaderView();
    EXPECT_TRUE(page->willClickGlobalButtonInTableHeaderView(*header));
    EXPECT_FALSE(driver->findByText("全球市场").empty());
    ASSERT_TRUE(pumpUntil([&] {
        for (uint32_t n : messages->numbers)
            if (n == 5803) return true;
        return false;
    }));
    page->didSwitchToHelfScreen(*page->stockTableView());
    EXPECT_TRUE(driver->findByText("全球市场").empty());
}

}  // namespace

namespace {

TEST_F(ZkMarketIndexPageTest, TheMarketMenuEntryOpensTheIndexList) {
    configure("page_indexs", "4352-1A0001");
    EXPECT_EQ(ZkComponentFactory::sharedManager()->componentNameOfRequirement("1-8"), "marketpage");
    ASSERT_TRUE(root->handleMessage(ZkMessage::create(2021)));
    auto page = std::dynamic_pointer_cast<ZkMarketIndexPage>(root->leftPresentedPage());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->pageType(), 0);
    ASSERT_TRUE(pumpUntil([&] { return page->tableDataSource().size() == 1; }));
}

TEST_F(ZkMarketIndexPageTest, ARealtimeAnswerOfAnOlderListChangesNothing) {
    configure("page_indexs", "4352-1A0001,4608-2A01");
    auto page = showPage<ZkMarketIndexPage>("marketpage");
    ASSERT_TRUE(page);
    ASSERT_TRUE(pumpUntil([&] { return page->tableDataSource().size() == 2; }));
    const int32_t old = page->realTimeDataNetID();
    ASSERT_NE(old, 0);
    configure("page_indexs", "4352-1B0300");
    page->sendRequest();
    // Late and empty, as a time-out would be.
    auto late = zknettest::request(109, 513);
    late->setEventID(old);
    EXPECT_FALSE(page->onNetResponse(late));
    EXPECT_EQ(codesOf(*page), (std::vector<std::string>{"1A0001", "2A01"}));
    ASSERT_TRUE(pumpUntil([&] { return codesOf(*page) == std::vector<std::string>{"1B0300"}; }));
}

}  // namespace
