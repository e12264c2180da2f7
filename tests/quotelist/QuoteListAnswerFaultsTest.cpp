// The quote lists against a simulator whose answers go bad for a while and then come good again:
// whichever step of a list's chain is spoiled, cut short or lost, the rows shown stay, the list
// says what became of the answer, and it fills again by itself once the answers are good.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QuoteListPageFixture.h"
#include "config/ZkConfigration.h"
#include "config/ZkSysConfig.h"
#include "net/ZkAnswerRetry.h"
#include "net/ZkNetworkController.h"
#include "quotelist/ZkMarketIndexPage.h"
#include "quotelist/ZkMyStockPage.h"
#include "quotelist/ZkRankingPage.h"
#include "sim/server/Faults.h"

namespace {

class QuoteListAnswerFaultsTest : public zktest::SysConfigListPageFixture {
protected:
    void SetUp() override {
        SysConfigListPageFixture::SetUp();
        if (HasFatalFailure()) return;
        configure("zz_indexs", "4352-1B0300,4352-1A0001");
        configure("refresh_time", "3");
        configure("general_sort", "10057-涨幅-0");
        resolveMarkets({0x1000});
        ZkSysConfig::setMyStock({ZkCodeInfo::initWithCode_AndType("600000", 0x1101),
                                 ZkCodeInfo::initWithCode_AndType("1A0001", 0x1100)});
    }
    static void configure(const char* key, const std::string& value) {
        ZkConfigration::writeRtMemoryWithKey_WithValue(key, pf::Value(value));
    }

    struct List {
        const char* name;
        std::function<std::shared_ptr<ZkQuoteListPage>(QuoteListAnswerFaultsTest&)> show;
        std::vector<int32_t> functions;  // the quote functions of its chain
    };
    static std::vector<List> lists() {
        return {
            {"index list",
             [](QuoteListAnswerFaultsTest& t) {
                 return std::static_pointer_cast<ZkQuoteListPage>(
                     t.showPage<ZkMarketIndexPage>("csiindexpage"));
             },
             {5000, 513}},
            {"ranking",
             [](QuoteListAnswerFaultsTest& t) {
                 return std::static_pointer_cast<ZkQuoteListPage>(t.showPage<ZkRankingPage>(
                     "rankingpage", pf::Value::Dictionary{{"sortmartkettype", "61"}}));
             },
             {5003, 5000, 513}},
            {"my stocks",
             [](QuoteListAnswerFaultsTest& t) {
                 return std::static_pointer_cast<ZkQuoteListPage>(t.showPage<ZkMyStockPage>(
                     "mystockpage", pf::Value::Dictionary{{"autoSelect", "false"}}));
             },
             {5000, 513}},
        };
    }
};

TEST_F(QuoteListAnswerFaultsTest, EveryStepOfEveryListKeepsItsRowsSaysWhyAndFillsAgain) {
    struct Fault {
        const char* what;
        sim::Fault fault;
        double wait;  // until the answer is known to be bad
        const char* text;
    };
    const Fault faults[] = {
        {"body made noise", sim::Fault::spoilBody(), 0, "服务器应答数据有误"},
        {"body cut short", sim::Fault::shortBody(), 0, "服务器应答数据有误"},
        {"answer lost", sim::Fault::drop(), 13, "连接超时"},
    };
    for (const auto& list : lists()) {
        for (int32_t fn : list.functions) {
            for (const auto& f : faults) {
                SCOPED_TRACE(std::string(list.name) + ", 109/" + std::to_string(fn) + ", " +
                             f.what);
                auto page = list.show(*this);
                ASSERT_TRUE(page);
                ASSERT_TRUE(pumpUntil([&] { return !page->tableDataSource().empty(); }));
                const auto rows = codesOf(*page);

                // Bad for a while: asked again and again, the rows stay and the line says why.
                // A lost answer is known at its time-out, counted from when its step went out.
                std::atomic<int> asked = 0;
                const std::string step = " 109/" + std::to_string(fn) + " ";
                server->log().setSink([&](const std::string& line) {
                    if (line.find(step) != std::string::npos) ++asked;
                });
                server->faults().set(109, fn, f.fault);
                page->sendRequest();
                ASSERT_TRUE(pumpUntil([&] { return asked >= 1; }));
                advanceAnswered(*driver, f.wait);
                ASSERT_TRUE(pumpUntil([&] { return page->missedAnswers() >= 1; }));
                EXPECT_EQ(page->noAnswerText(), f.text);
                EXPECT_EQ(codesOf(*page), rows);
                const int before = asked;
                advanceAnswered(*driver, ZkAnswerRetry::pauseAfter(1));
                ASSERT_TRUE(pumpUntil([&] { return asked > before; }));
                advanceAnswered(*driver, f.wait);
                ASSERT_TRUE(pumpUntil([&] { return page->missedAnswers() >= 2; }));
                EXPECT_EQ(page->noAnswerText(), f.text);
                EXPECT_EQ(codesOf(*page), rows);

                // Good again: the next ask fills the list without a touch, and the line goes.
                server->faults().clear(109, fn);
                advanceAnswered(*driver, ZkAnswerRetry::kLongestPause + f.wait);
                ASSERT_TRUE(pumpUntil([&] { return page->missedAnswers() == 0; }));
                EXPECT_EQ(page->noAnswerText(), "");
                EXPECT_FALSE(page->tableDataSource().empty());
                server->log().setSink([](const std::string&) {});
                root->addPageToTop(nullptr);
                settle();
            }
        }
    }
}

// A list that cannot ask (the connection is down) says so, and not that an answer was lost.
TEST_F(QuoteListAnswerFaultsTest, AListAskedWithTheConnectionDownSaysTheServerCannotBeReached) {
    auto page = showPage<ZkMarketIndexPage>("csiindexpage");
    ASSERT_TRUE(page);
    ASSERT_TRUE(pumpUntil([&] { return !page->tableDataSource().empty(); }));
    const auto rows = codesOf(*page);
    ZkNetworkController::terminateTCP();
    ASSERT_TRUE(pumpUntil([&] { return !ZkNetworkController::isNetWorkAvailable(); }));
    page->sendRequest();
    EXPECT_EQ(page->noAnswerText(), "无法连接到服务器，请检查网络是否畅通");
    EXPECT_EQ(page->missedAnswers(), 1);
    EXPECT_EQ(codesOf(*page), rows);
    ASSERT_TRUE(page->askAgainTimer());
    // Still down at the next ask: one more miss, the next ask later still.
    driver->advance(ZkAnswerRetry::pauseAfter(1));
    settle();
    EXPECT_EQ(page->missedAnswers(), 2);
    EXPECT_TRUE(page->askAgainTimer());
}

}  // namespace
