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
#include "support/MessageRecorder.h"
#include "trade/frame/ZkOrderOutcome.h"
#include "trade/frame/ZkTradeMainFuncEntity.h"
#include "trade/repo/OrderEndRows.h"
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
    // A repo page of the kind, shown in place of the one before.
    std::shared_ptr<ZkStockEntrustPage> freshRepoPage(bool variant, int32_t kind) {
        if (page) {
            page->componentDidDisappear();
            page->removeFromSuperview();
            page.reset();
        }
        pf::AlertView::discardAllForTesting();
        if (variant)
            return shown(ZkTradeBondsCashPageEx::initWithFrame(ZkTradeFuncPageMaker::detailFrame()),
                         kind);
        return repoPage(kind);
    }
    std::shared_ptr<ZkStockEntrustPage> reverseRepoPage(bool variant) {
        return freshRepoPage(variant, ZkBondsCashRequests::kKindReverseRepo);
    }
    bool inFlight() {
        if (auto p = std::dynamic_pointer_cast<ZkTradeBondsCashPage>(page))
            return p->orderInFlight();
        if (auto p = std::dynamic_pointer_cast<ZkTradeBondsCashPageEx>(page))
            return p->orderInFlight();
        return false;
    }
    // The repo page tells in the repo order's words, the variant in the stock order's.
    static const zkorder::Texts& textsOf(bool variant) {
        return variant ? ZkStockEntrustPage::kStockOrder.texts
                       : ZkTradeBondsCashPage::kRepoOrder.texts;
    }
    static std::string submittedText(bool variant) { return textsOf(variant).submittedNo; }
    // Fills the form for a thousand at 2.5 and presses 委托; the confirmation shown.
    void askToConfirm(std::shared_ptr<pf::AlertView>* shown) {
        if (page->codeField()->text() != kRepoCode) {
            page->codeField()->setText("");
            ASSERT_NO_FATAL_FAILURE(typeRepoCode());
        }
        settle();
        fill("2.5", "1000");
        page->confirmPressed();
        *shown = alertShown();
        ASSERT_TRUE(*shown);
        ASSERT_EQ((*shown)->title(), "交易确认") << (*shown)->message();
    }
    // The same, confirmed.
    void confirmOrder() {
        std::shared_ptr<pf::AlertView> confirm;
        ASSERT_NO_FATAL_FAILURE(askToConfirm(&confirm));
        tapAlert(0);
    }
    // Runs every end of an order through the page, and an order after each.
    void everyEndOfAnOrder(bool variant) {
        using zkorderends::Wire;
        ASSERT_TRUE(reverseRepoPage(variant));
        for (const auto& row : zkorderends::kRows) {
            SCOPED_TRACE(row.name);
            zkorderends::arm(*server, row.wire, 103, 302);
            const size_t orders = requestsOf("103/302").size();
            const size_t positionQueries = requestsOf("103/403").size();
            ASSERT_NO_FATAL_FAILURE(confirmOrder());
            ASSERT_TRUE(pumpUntil([&] { return requestsOf("103/302").size() == orders + 1; }));
            if (zkorderends::waitsForTheTimeOut(row.wire)) {
                settle();
                EXPECT_EQ(pf::AlertView::visibleAlert(), nullptr) << "nothing before the time-out";
                EXPECT_TRUE(inFlight());
                advanceAnswered(*driver, zkorderends::kPastTheTimeOut);
            }
            auto end = alertShown();
            ASSERT_TRUE(end);
            const std::string title = end->title(), message = end->message();
            tapAlert(0);
            if (row.wire == Wire::LateAfterTimeOut) server->releaseHeld();
            settle();
            zkorderends::dismissLostQueries();
            EXPECT_EQ(pf::AlertView::visibleAlert(), nullptr) << "told once";
            EXPECT_FALSE(inFlight());
            EXPECT_EQ(requestsOf("103/302").size(), orders + 1) << "one order on the wire";
            if (row.wire == Wire::Answered) {
                EXPECT_EQ(message, submittedText(variant) +
                                       std::to_string(repoOrders().back().entrustNo) +
                                       (variant ? " " : ""));
            } else if (zkorderends::outcomeUnknown(row.wire)) {
                EXPECT_EQ(title, zkorderends::unknownTitle());
                EXPECT_EQ(message, zkorderends::unknownMessage());
                EXPECT_TRUE(page->volumeField()->text().empty()) << "a retry is a new order";
                if (!zkorderends::connectionGone(row.wire)) {
                    EXPECT_TRUE(pumpUntil([&] {
                        return requestsOf("103/403").size() > positionQueries;
                    })) << "the positions are asked again";
                }
            } else {
                EXPECT_EQ(message, zkorderends::refusal(row.wire));
                // A refusal leaves the form as the sending left it: cleared on the repo page,
                // kept on the variant for a corrected order.
                EXPECT_EQ(page->volumeField()->text(), variant ? "1000" : "");
            }
            EXPECT_TRUE(page->confirmButton()->isEnabled());

            // The page orders again, and that order is answered; without a connection it cannot
            // go out, and says so.
            if (zkorderends::connectionGone(row.wire)) {
                // Without a connection no amount is asked and no order goes; the page is free.
                page->confirmPressed();
                auto pressed = alertShown();
                ASSERT_TRUE(pressed);
                EXPECT_NE(pressed->message(), zkorder::kTextBusy);
                continue;
            }
            ASSERT_NO_FATAL_FAILURE(confirmOrder());
            auto again = alertShown();
            ASSERT_TRUE(again);
            EXPECT_EQ(again->message().rfind(submittedText(variant), 0), 0u) << again->message();
            EXPECT_EQ(requestsOf("103/302").size(), orders + 2);
            tapAlert(0);
            EXPECT_FALSE(inFlight());
            settle();
            pf::AlertView::discardAllForTesting();
        }
    }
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
                                      "\n融券价格:2.5\n可逆数量:1000");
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

// The confirmation of each page and kind: the repo page opens with the kind and names the
// quantity under the kind's caption of its amount; the variant has no kind line and names it
// "委托数量".
TEST_F(BondsCashPageTest, EachRepoConfirmationReadsAsItsPagesFormat) {
    struct Case {
        bool variant;
        int32_t kind;
        const char* head;
        const char* quantityLine;
    };
    const Case cases[] = {
        {false, ZkBondsCashRequests::kKindRepo, "债券回购\n", "可融数量:1000"},
        {false, ZkBondsCashRequests::kKindReverseRepo, "债券逆回购\n", "可逆数量:1000"},
        {true, ZkBondsCashRequests::kKindRepo, "", "委托数量:1000"},
        {true, ZkBondsCashRequests::kKindReverseRepo, "", "委托数量:1000"},
    };
    const std::string name = server->market().findCode(kRepoCode)->name;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variant ? "variant " : "page ") + std::to_string(c.kind));
        ASSERT_TRUE(freshRepoPage(c.variant, c.kind));
        std::shared_ptr<pf::AlertView> confirm;
        ASSERT_NO_FATAL_FAILURE(askToConfirm(&confirm));
        EXPECT_EQ(confirm->message(), std::string(c.head) +
                                          "股东账号:A123456781\n证券代码:204001\n证券名称:" + name +
                                          "\n融券价格:2.5\n" + c.quantityLine);
        tapAlert(1);
        settle();
        EXPECT_TRUE(requestsOf("103/302").empty()) << "取消 sends nothing";
    }
}

// Every end of an order is told once, one order goes on the wire for it, and the page orders
// again afterwards; on each repo page, each with its own connection.
TEST_F(BondsCashPageTest, EveryEndOfARepoOrderIsToldOnceAndThePageOrdersAgain) {
    everyEndOfAnOrder(false);
}

TEST_F(BondsCashPageTest, EveryEndOfAVariantOrderIsToldOnceAndThePageOrdersAgain) {
    everyEndOfAnOrder(true);
}

// A press while an order is out is told to wait and sends nothing; the order is told once.
TEST_F(BondsCashPageTest, APressWhileAnOrderIsOutIsToldToWait) {
    for (bool variant : {false, true}) {
        SCOPED_TRACE(variant ? "the variant" : "the repo page");
        ASSERT_TRUE(reverseRepoPage(variant));
        server->faults().set(103, 302, sim::Fault::hold().once());
        const size_t orders = requestsOf("103/302").size();
        ASSERT_NO_FATAL_FAILURE(confirmOrder());
        ASSERT_TRUE(pumpUntil([&] { return requestsOf("103/302").size() == orders + 1; }));
        fill("2.5", "1000");
        expectToldToWait([&] { page->confirmPressed(); }, textsOf(variant).busy);
        settle();
        EXPECT_EQ(pf::AlertView::visibleAlert(), nullptr) << "no second confirmation";
        EXPECT_EQ(requestsOf("103/302").size(), orders + 1);
        server->releaseHeld();
        auto end = alertShown();
        ASSERT_TRUE(end);
        EXPECT_EQ(end->message().rfind(submittedText(variant), 0), 0u) << end->message();
        tapAlert(0);
        settle();
        EXPECT_EQ(pf::AlertView::visibleAlert(), nullptr);
        EXPECT_EQ(requestsOf("103/302").size(), orders + 1);
    }
}

// The page left while its order is out: the order's end is still told, once, naming the order.
TEST_F(BondsCashPageTest, AnOrderOutWhenThePageLeavesIsStillToldOnce) {
    struct Case {
        bool variant;
        bool late;
        std::string told;
    };
    const Case cases[] = {
        {false, false, textsOf(false).submittedNo},
        {true, false, textsOf(true).submittedNo},
        {false, true, zkorderends::unknownMessage()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.variant ? "the variant" : "the repo page") +
                     (c.late ? ", late" : ""));
        ASSERT_TRUE(reverseRepoPage(c.variant));
        server->faults().set(103, 302, sim::Fault::hold().once());
        const size_t orders = requestsOf("103/302").size();
        ASSERT_NO_FATAL_FAILURE(confirmOrder());
        ASSERT_TRUE(pumpUntil([&] { return requestsOf("103/302").size() == orders + 1; }));
        page->componentDidDisappear();
        if (c.late) advanceAnswered(*driver, zkorderends::kPastTheTimeOut);
        server->releaseHeld();
        auto end = alertShown();
        ASSERT_TRUE(end);
        EXPECT_EQ(end->message().rfind("债券逆回购 204001 1000\n", 0), 0u) << end->message();
        EXPECT_NE(end->message().find(c.told), std::string::npos) << end->message();
        tapAlert(0);
        settle();
        EXPECT_EQ(pf::AlertView::visibleAlert(), nullptr) << "told once";
        EXPECT_FALSE(inFlight());
    }
}

// An answer that takes the order without a row is an order accepted without a number, on both
// repo pages: told so in the page's words, the positions asked again and the trade frames told
// once, as after any order the counter took.
TEST_F(BondsCashPageTest, AnAcceptedAnswerWithoutARowIsAnOrderTakenWithoutANumber) {
    auto place = server->registry().find(103, 302);
    ASSERT_TRUE(place);
    server->registry().on(103, 302, [this](const sim::Request& r) {
        return server->counters().rows(r, {}, {"entrust_no"});
    });
    for (bool variant : {false, true}) {
        SCOPED_TRACE(variant ? "the variant" : "the repo page");
        ASSERT_TRUE(reverseRepoPage(variant));
        const size_t positionQueries = requestsOf("103/403").size();
        zktest::NotifiedCount frames(zkorder::kOrderPlacedMessage);
        ASSERT_NO_FATAL_FAILURE(confirmOrder());
        auto told = alertShown();
        ASSERT_TRUE(told);
        EXPECT_EQ(told->title(), "提示");
        EXPECT_EQ(told->message(), textsOf(variant).submitted);
        tapAlert(0);
        EXPECT_TRUE(pumpUntil([&] { return requestsOf("103/403").size() > positionQueries; }))
            << "the positions are asked again";
        settle();
        EXPECT_EQ(pf::AlertView::visibleAlert(), nullptr) << "told once";
        EXPECT_EQ(frames.count(), 1u);
        EXPECT_FALSE(inFlight());
    }
    server->registry().on(103, 302, *place);
}

// The repo order refused for the ended session says so in the repo's words, over the login page.
TEST_F(BondsCashPageTest, ARepoOrderRefusedForTheEndedSessionIsToldInTheReposWords) {
    ASSERT_TRUE(reverseRepoPage(false));
    zkorderends::arm(*server, zkorderends::Wire::SessionEnded, 103, 302);
    const size_t orders = requestsOf("103/302").size();
    ASSERT_NO_FATAL_FAILURE(confirmOrder());
    std::shared_ptr<pf::AlertView> told;
    ASSERT_TRUE(pumpUntil([&] {
        told = pf::AlertView::visibleAlert();
        return loginPage() && told;
    }));
    EXPECT_EQ(told->message(), ZkTradeBondsCashPage::kRepoOrder.texts.sessionEnded);
    tapAlert(0);
    settle();
    EXPECT_EQ(pf::AlertView::visibleAlert(), nullptr) << "told once";
    EXPECT_EQ(requestsOf("103/302").size(), orders + 1);
    EXPECT_FALSE(inFlight());
    server->counters().faults().clearAll();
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
