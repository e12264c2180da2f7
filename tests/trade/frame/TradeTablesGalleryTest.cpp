// A query table and a cancel table as the user sees them against the simulator's counters. Set
// ZK_GALLERY_OUT to a folder to keep the pictures there (docs/trade-query-table.png and
// docs/trade-cancel-table.png are made this way).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "frame/ZkComponentFactory.h"
#include "sim/fixture/Market.h"
#include "sim/handlers/counter.h"
#include "trade/frame/TradeTableFixture.h"
#include "trade/frame/ZkTradeWithdrawTableView.h"

namespace {
// Adds nothing to the table fixture, whose set-up logs in the stock account 310001001 and waits
// for its shareholder accounts. The test books its positions and orders on that same account, so
// the tables opened afterwards list them.
class TradeTablesGalleryTest : public zktest::TradeTableFixture {};

TEST_F(TradeTablesGalleryTest, APositionsTableAndAStockCancelTableShowTheirRows) {
    pf::AlertView::discardAllForTesting();
    auto& counters = server->counters();
    std::vector<sim::Security> secs;
    for (const char* c : {"600000", "600036", "000001", "000002"}) {
        auto s = counters.market().findCode(c);
        ASSERT_TRUE(s) << c;
        secs.push_back(*s);
    }
    {
        // The counters' state is changed under their mutex. The block ends before the first table
        // opens, so the lock is free again when the tables' queries come in.
        std::lock_guard lock(counters.mutex());
        auto [customer, account] = counters.state().byFundAccount("310001001");
        for (const auto& sec : secs) {
            sim::Position p;
            p.exchangeType = sim::CounterService::exchangeTypeOf(sec.codeType);
            p.stockAccount = account->shareholder(p.exchangeType)->stockAccount;
            p.code = sec.code;
            p.name = sec.name;
            p.codeType = sec.codeType;
            p.current = 1000;
            // The cost is for the whole holding of 1000 shares, at nine tenths of the latest
            // price, so each row shows a gain: a latest of 10000 gives a cost of 9000000 against a
            // value of 10000000.
            p.cost = sec.quote.latest * 900;
            account->positions.push_back(p);
        }
        for (const auto& sec : secs) {
            sim::OrderTicket t;
            t.exchangeType = sim::CounterService::exchangeTypeOf(sec.codeType);
            t.stockAccount = account->shareholder(t.exchangeType)->stockAccount;
            t.code = sec.code;
            t.bs = "1";
            // A buy at the day's lower limit stays open, so the cancel table still has the order
            // to list.
            t.price = sim::priceText(sec.quote.limitDown);
            t.amount = "100";
            ASSERT_TRUE(counters.placeOrder(*account, t).order);
        }
    }
    // Makes the page through the class registry by name. An ASSERT in here leaves the lambda
    // alone, so the second table is still tried after the first one fails.
    auto show = [&](const char* cls, pf::Value::Dictionary params, const char* file) {
        auto creator = ZkComponentClassTable::creatorOf(cls, "initPageWithParams:params:");
        ASSERT_TRUE(creator);
        auto page = std::dynamic_pointer_cast<ZkViewPage>((*creator)(pf::Value(params)));
        ASSERT_TRUE(page);
        page->setFrame({280, 36, 744, 603});
        page->setBackgroundColor(pf::Color::white(1));
        window->addSubview(page);
        window->layoutIfNeeded();
        // No page container shows this page, so the test itself tells it that it is displayed, and
        // before removing it that it is gone.
        page->componentDidDisplay();
        settle(1);
        window->layoutIfNeeded();
        driver->runUntilIdle();
        // Alerts raised while the table loaded would cover the picture; they go before the last
        // second of drawing.
        pf::AlertView::discardAllForTesting();
        driver->advance(1);
        driver->runUntilIdle();
        EXPECT_EQ(driver->findByText("600036").empty(), false) << file;
        if (const char* out = std::getenv("ZK_GALLERY_OUT")) {
            std::filesystem::create_directories(out);
            EXPECT_TRUE(driver->screenshot((std::filesystem::path(out) / file).string()));
        }
        page->componentDidDisappear();
        page->removeFromSuperview();
    };
    show("ZkTradeCommonTableViewPage",
         {{"subSysNo", pf::Value(int64_t{103})},
          {"functionId", pf::Value(int64_t{403})},
          {"showDateFlag", pf::Value(int64_t{0})},
          {"position_str", pf::Value(std::string())}},
         "trade-query-table.png");
    // The rows here come from the four open orders, where the table above shows the four
    // positions.
    show("ZkTradeWithdrawTableView",
         {{"subSysNo", pf::Value(int64_t{103})},
          {"functionId", pf::Value(int64_t{401})},
          {"showDateFlag", pf::Value(int64_t{0})},
          {"TradeQueryViewType", pf::Value(std::string("withdraw"))},
          {"action_in", pf::Value(std::string("1"))}},
         "trade-cancel-table.png");
}
}  // namespace
