#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FundExchangeFixture.h"
#include "trade/fund/FundOrderEnds.h"
#include "trade/fund/ZkFundDiskPage.h"
#include "trade/fund/ZkFundLofEntrustPage.h"

namespace {

using namespace zkfundexchangetest;
using zkfundorderends::kEnds;
using zkfundorderends::Page;

enum Kind { LofPurchase, LofRedemption, Merge, Split };

// The listed fund bought first, so that there are shares to redeem; merged first, so that there
// are shares to split.
const Page kPages[] = {
    {LofPurchase, "listed fund purchase", 302, "103/405",
     "基金申购已提交,委托号:", "基金申购已提交", "申购委托正在处理中，请稍候",
     "交易登录已失效，本次申购未提交，请重新登录后再申购", "基金申购 161005 1000元"},
    {LofRedemption, "listed fund redemption", 302, "103/403",
     "基金赎回已提交,委托号:", "基金赎回已提交", "赎回委托正在处理中，请稍候",
     "交易登录已失效，本次赎回未提交，请重新登录后再赎回", "基金赎回 161005 10份"},
    {Merge, "merge", 7603, "103/7411", "基金合并请求已提交, 委托编号:", "基金合并请求已提交",
     "合并委托正在处理中，请稍候", "交易登录已失效，本次合并未提交，请重新登录后再合并",
     "基金合并 161005 100份"},
    {Split, "split", 7604, "103/7411", "基金拆分请求已提交, 委托编号:", "基金拆分请求已提交",
     "拆分委托正在处理中，请稍候", "交易登录已失效，本次拆分未提交，请重新登录后再拆分",
     "基金分拆 161005 10份"},
};

class FundExchangeOrderEndsTest : public zkfundorderends::OrderEndsTest<FundExchangePageTest> {
protected:
    void open(const Page& p) {
        if (page) {
            page->componentDidDisappear();
            page->removeFromSuperview();
            page.reset();
        }
        switch (p.kind) {
            case LofPurchase:
                pageOfEntry<ZkFundLofEntrustPage>(9, "1-21-4-17");
                break;
            case LofRedemption: {
                // The shares the purchase case subscribed, a trading day later: redeemable.
                std::lock_guard lock(server->counters().mutex());
                for (auto& held :
                     server->counters().state().byFundAccount(kAccount).second->positions)
                    if (held.code == kFundCode) held.boughtDate = 20000101;
            }
                pageOfEntry<ZkFundLofEntrustPage>(10, "1-21-4-18");
                break;
            case Merge:
                pageOfEntry<ZkFundDiskMergePage>(91, "1-21-4-25");
                break;
            case Split:
                pageOfEntry<ZkFundDiskPartitionPage>(92, "1-21-4-24");
                break;
        }
        ASSERT_TRUE(page) << p.name;
    }
    static const char* quantityOf(const Page& p) {
        switch (p.kind) {
            case LofPurchase:
                return "1000";
            case Merge:
                return "100";
            default:
                return "10";
        }
    }
    void confirmOrder(const Page& p) override {
        ASSERT_NO_FATAL_FAILURE(typeFund());
        page->volumeField()->setText(quantityOf(p));
        pressOrder(p);
        auto confirm = alertShown();
        ASSERT_TRUE(confirm);
        ASSERT_NE(confirm->message().find(kFundCode), std::string::npos)
            << "the confirmation of the order: " << confirm->message();
        tapAlert(0);
    }
    void pressOrder(const Page&) override { page->confirmPressed(); }
    std::string amountShown(const Page&) override { return page->volumeField()->text(); }
    void leavePage(const Page&) override { page->componentDidDisappear(); }
    void showPageAgain(const Page&) override {
        page->componentDidDisplay();
        driver->runUntilIdle();
    }
};

// Every end of an order on the exchange's fund pages: told once in the words of the page's
// business (its own text of an accepted order, with its number or without one when the answer has
// no row, the counter's of a refused one, the unknown outcome), the form cleared and the lists
// asked again when the counter took the order or may have, one order on the wire, and the page
// orders again.
TEST_F(FundExchangeOrderEndsTest, EveryEndIsToldOnceAndThePageOrdersAgain) {
    for (const Page& p : kPages) {
        ASSERT_NO_FATAL_FAILURE(open(p));
        for (const auto& end : kEnds) ASSERT_NO_FATAL_FAILURE(runEnd(p, end));
    }
}

// The connection closes under an order: it is told not known, once, and nothing more goes.
class FundExchangeOrderClosedTest : public FundExchangeOrderEndsTest,
                                    public ::testing::WithParamInterface<Page> {};

TEST_P(FundExchangeOrderClosedTest, AnOrderWhoseConnectionClosesIsToldUnknownOnce) {
    ASSERT_NO_FATAL_FAILURE(open(GetParam()));
    ASSERT_NO_FATAL_FAILURE(runEnd(GetParam(), zkfundorderends::kClosed));
}

// Each page on a session of its own: the closed connection is not opened again here.
INSTANTIATE_TEST_SUITE_P(EveryPage, FundExchangeOrderClosedTest, ::testing::ValuesIn(kPages));

// The session ends under an order: it is told not placed, in its business's words.
class FundExchangeOrderSessionEndedTest : public FundExchangeOrderEndsTest,
                                          public ::testing::WithParamInterface<Page> {};

TEST_P(FundExchangeOrderSessionEndedTest, AnOrderRefusedForTheEndedSessionSaysSoInItsOwnWords) {
    ASSERT_NO_FATAL_FAILURE(open(GetParam()));
    ASSERT_NO_FATAL_FAILURE(runSessionEnded(GetParam()));
}

// Each page on a session of its own: the session is not logged in again here.
INSTANTIATE_TEST_SUITE_P(EveryPage, FundExchangeOrderSessionEndedTest, ::testing::ValuesIn(kPages));

}  // namespace
