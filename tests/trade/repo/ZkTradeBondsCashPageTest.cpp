// The bond repo order pages against the simulator's stock counter after a real login: the
// reverse repo lends at the typed rate and reports its order number, a time-out is no
// acceptance, a page without a kind sends nothing, and the variant keeps the stock order form.
#include "trade/repo/ZkTradeBondsCashPage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/ZkFunctionConfig.h"
#include "net/ZkNetworkController.h"
#include "trade/frame/ZkTradeMainFuncEntity.h"
#include "trade/repo/ZkBondsCashRequests.h"
#include "trade/repo/ZkTradeBondsCashPageEx.h"
#include "trade/stock/StockOrderFixture.h"

namespace {

using namespace zkstockordertest;

constexpr const char* kRepoCode = "204001";

class BondsCashPageTest : public StockEntrustPageTest {
protected:
    template <class Page>
    std::shared_ptr<Page> shown(std::shared_ptr<Page> p, int32_t kind) {
        if (kind != 0) p->setEntrustType(kind);
        return showPage(p);
    }
    std::shared_ptr<ZkTradeBondsCashPage> repoPage(int32_t kind) {
        return shown(ZkTradeBondsCashPage::initWithFrame(ZkTradeFuncPageMaker::detailFrame()),
                     kind);
    }
    // Types the repo code and waits for the security and its rate.
    void typeRepoCode() {
        driver->tap(page->codeField());
        driver->typeText(kRepoCode);
        ASSERT_TRUE(pumpUntil([&] {
            return page->stockInfo().code() == kRepoCode && !page->priceField()->text().empty();
        }));
    }
    void fill(const std::string& price, const std::string& quantity) {
        page->priceField()->setText(price);
        page->volumeField()->setText(quantity);
    }
    // The message shown after 确定 on the confirmation.
    std::shared_ptr<pf::AlertView> confirmAndAnswer() { return answerOfConfirmation(); }
    std::vector<sim::Order> repoOrders() {
        std::vector<sim::Order> out;
        for (const auto& o : ordersInTheBook())
            if (o.code == kRepoCode) out.push_back(o);
        return out;
    }
};

TEST_F(BondsCashPageTest, TheTradeMenusRepoEntriesOpenThePageOfTheirKind) {
    struct Case {
        int32_t type;
        const char* function;
        int32_t kind;
        const char* hint;
    };
    for (const Case& c :
         {Case{19, "1-21-4-28", 9, "可融数量"}, Case{20, "1-21-4-26", 10, "可逆数量"}}) {
        auto offer = [&](bool on) {
            ZkFunctionConfig::sharedManager()->enableFunctionItem(
                {{"id", pf::Value(c.function)},
                 {"name", pf::Value("回购")},
                 {"enable", pf::Value(on ? "true" : "false")}});
        };
        offer(true);
        auto entity = ZkTradeMainFuncEntity::entityByType(c.type);
        ASSERT_TRUE(entity) << c.type;
        auto p = std::dynamic_pointer_cast<ZkTradeBondsCashPage>(entity->createComponent());
        offer(false);
        ASSERT_TRUE(p) << c.type;
        EXPECT_EQ(p->type(), c.kind);
        EXPECT_EQ(p->availableHint()->text(), c.hint);
        EXPECT_EQ(p->frame(), ZkTradeFuncPageMaker::detailFrame());
        EXPECT_EQ(p->confirmButton()->titleForState(pf::ControlStateNormal), "委托");
    }
    // Another kind changes nothing.
    auto p = ZkTradeBondsCashPage::initWithFrame(ZkTradeFuncPageMaker::detailFrame());
    p->setEntrustType(5);
    EXPECT_EQ(p->type(), 0);
    EXPECT_EQ(p->availableHint()->text(), "可逆数量");
}

TEST_F(BondsCashPageTest, AReverseRepoOfAThousandAtTwoAndAHalfLendsAndReportsItsOrderNumber) {
    ASSERT_TRUE(repoPage(ZkBondsCashRequests::kKindReverseRepo));
    typeRepoCode();
    ASSERT_TRUE(pumpUntil([&] {
        return !page->availableLabel()->text().empty() && page->availableLabel()->text() != "--";
    }));
    auto asked = requestsOf("103/301");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("entrust_prop=4"), std::string::npos) << asked[0];
    EXPECT_NE(asked[0].find("entrust_bs=2"), std::string::npos) << asked[0];
    // The customer's million lends in lots of ten hundred-yuan units.
    EXPECT_EQ(page->availableLabel()->text(), "10000");
    page->avlVolumeAdjustPressed(*page->fractionButton(3));
    EXPECT_EQ(page->volumeField()->text(), "3000") << "a third, down to a thousand";

    fill("2.5", "1000");
    page->confirmPressed();
    auto confirm = alertShown();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->title(), "交易确认");
    EXPECT_EQ(confirm->message(), "债券逆回购\n股东账号:A123456781\n证券代码:204001\n证券名称:" +
                                      server->market().findCode(kRepoCode)->name +
                                      "\n融券价格:2.5\n融券数量:1000");
    auto notice = confirmAndAnswer();
    ASSERT_TRUE(notice);
    auto orders = repoOrders();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(notice->message(), "委托请求已提交, 委托编号:" + std::to_string(orders[0].entrustNo));
    EXPECT_EQ(orders[0].bs, "2");
    EXPECT_EQ(orders[0].prop, "4");
    EXPECT_EQ(orders[0].price, 2500);
    EXPECT_EQ(orders[0].amount, 1000);
    auto sent = requestsOf("103/302");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("stock_account=A123456781"), std::string::npos) << sent[0];
    EXPECT_TRUE(page->codeField()->text().empty()) << "the form is cleared once sent";
}

TEST_F(BondsCashPageTest, ATimedOutOrderIsReportedAsUnknownAndNeverAsSubmitted) {
    ASSERT_TRUE(repoPage(ZkBondsCashRequests::kKindReverseRepo));
    typeRepoCode();
    server->counters().faults().set(103, 302, {sim::CounterFault::Kind::OrderTimeout, 1});
    fill("2.5", "1000");
    page->confirmPressed();
    ASSERT_TRUE(alertShown());
    auto notice = confirmAndAnswer();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->message().find("已提交"), std::string::npos) << notice->message();
    EXPECT_NE(notice->message().find(ZkNetworkController::kTimeOutMessage), std::string::npos)
        << notice->message();
}

TEST_F(BondsCashPageTest, APageWithoutAKindAsksNoAmountAndSendsNoOrder) {
    ASSERT_TRUE(repoPage(0));
    typeRepoCode();
    settle();
    EXPECT_TRUE(requestsOf("103/301").empty());
    EXPECT_TRUE(requestsOf("103/300").empty());
    fill("2.5", "1000");
    page->confirmPressed();
    auto alert = alertShown();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), ZkBondsCashRequests::kTextNoKind);
    tapAlert(0);
    settle();
    EXPECT_TRUE(requestsOf("103/302").empty());
}

TEST_F(BondsCashPageTest, ASecondPressWhileTheConfirmationIsUpShowsNoSecondOne) {
    ASSERT_TRUE(repoPage(ZkBondsCashRequests::kKindReverseRepo));
    typeRepoCode();
    fill("2.5", "1000");
    page->confirmPressed();
    ASSERT_TRUE(alertShown());
    page->confirmPressed();
    EXPECT_EQ(pf::AlertView::queuedCount(), 0u);
    ASSERT_TRUE(confirmAndAnswer());
    EXPECT_EQ(repoOrders().size(), 1u);
}

TEST_F(BondsCashPageTest, TheVariantConfirmsFiveLinesAndKeepsItsForm) {
    auto p = shown(ZkTradeBondsCashPageEx::initWithFrame(ZkTradeFuncPageMaker::detailFrame()),
                   ZkBondsCashRequests::kKindReverseRepo);
    EXPECT_EQ(p->availableHint()->text(), "可逆");
    EXPECT_EQ(p->confirmButton()->titleForState(pf::ControlStateNormal), "委托");
    typeRepoCode();
    ASSERT_TRUE(pumpUntil([&] { return !requestsOf("103/301").empty(); }));
    fill("2.5", "1000");
    page->confirmPressed();
    auto confirm = alertShown();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->message(), "股东账号:A123456781\n证券代码:204001\n证券名称:" +
                                      server->market().findCode(kRepoCode)->name +
                                      "\n融券价格:2.5\n委托数量:1000");
    page->confirmPressed();
    EXPECT_EQ(pf::AlertView::queuedCount(), 0u) << "one confirmation";
    ASSERT_TRUE(confirmAndAnswer());
    auto orders = repoOrders();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].bs, "2");
    EXPECT_EQ(orders[0].prop, "4");
}

// Whatever the form comes to hold while the confirmation is up (a late price, a touch behind it),
// the order carries the code, rate and quantity the confirmation showed, on both repo pages.
TEST_F(BondsCashPageTest, TheOrderCarriesWhatItsConfirmationShowed) {
    for (bool variant : {false, true}) {
        SCOPED_TRACE(variant ? "the variant" : "the repo page");
        if (page) {
            page->componentDidDisappear();
            page->removeFromSuperview();
        }
        if (variant)
            ASSERT_TRUE(
                shown(ZkTradeBondsCashPageEx::initWithFrame(ZkTradeFuncPageMaker::detailFrame()),
                      ZkBondsCashRequests::kKindReverseRepo));
        else
            ASSERT_TRUE(repoPage(ZkBondsCashRequests::kKindReverseRepo));
        typeRepoCode();
        settle();
        fill("2.5", "1000");
        page->confirmPressed();
        auto confirm = alertShown();
        ASSERT_TRUE(confirm);
        EXPECT_NE(confirm->message().find("证券代码:204001"), std::string::npos);
        EXPECT_NE(confirm->message().find("融券价格:2.5\n"), std::string::npos);
        EXPECT_NE(confirm->message().find(":1000"), std::string::npos);
        fill("3.5", "5000");
        page->codeField()->setText("204002");
        ASSERT_TRUE(confirmAndAnswer());
        const auto orders = repoOrders();
        ASSERT_EQ(orders.size(), variant ? 2u : 1u);
        EXPECT_EQ(orders.back().price, 2500);
        EXPECT_EQ(orders.back().amount, 1000);
        pf::AlertView::discardAllForTesting();
    }
}

}  // namespace
