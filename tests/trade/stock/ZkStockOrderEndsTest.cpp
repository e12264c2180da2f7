// How every end of an order is told on the stock order pages: the limit buy and sell, the market
// buy and the warrant exercise, against the simulator's stock counter.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "trade/stock/OrderEndsFixture.h"
#include "trade/stock/SplitSellFixture.h"
#include "trade/stock/StockOrderFixture.h"
#include "trade/stock/ZkStockMarketEntrustPage.h"
#include "trade/stock/ZkWarrantExercisePage.h"

namespace {

using namespace zkstockordertest;
using zkorderends::Subject;

// The market's warrant: two of them deliver one share of 600036.
constexpr const char* kWarrant = "580101";
constexpr const char* kLimitAccepted = "交易委托请求已提交,委托编号：";

enum class Form { LimitBuy, LimitSell, MarketBuy, Warrant };

struct FormCase {
    Form form;
    const char* name;
};

const FormCase kForms[] = {
    {Form::LimitBuy, "limit buy"},
    {Form::LimitSell, "limit sell"},
    {Form::MarketBuy, "market buy"},
    {Form::Warrant, "warrant exercise"},
};

class StockOrderEndsTest : public zkorderends::OrderEnds<StockEntrustPageTest> {
protected:
    // The page of the form on the main screen, with shares to sell or exercise, as the rows drive
    // it.
    Subject subjectOf(Form form) {
        Subject s;
        switch (form) {
            case Form::LimitBuy:
            case Form::LimitSell: {
                const bool sell = form == Form::LimitSell;
                if (sell) hold(kCode, {{kOwnSeat, 100000}});
                auto p = ZkStockEntrustPage::initWithFrame(ZkTradeFuncPageMaker::detailFrame());
                p->setEntrustType(sell ? 1 : 0);
                s.page = showPage(p);
                s.fill = [this] {
                    takeSecurity(kCode, true);
                    typeInto(page->priceField(), money(quoteOf(kCode).limitDown));
                    typeInto(page->volumeField(), "100");
                };
                s.accepted = kLimitAccepted;
                s.title = std::string(sell ? "卖出" : "买入") + " 600000 100股";
                break;
            }
            case Form::MarketBuy: {
                auto p =
                    ZkStockMarketEntrustPage::initWithFrame(ZkTradeFuncPageMaker::detailFrame());
                p->setEntrustType(4);
                s.page = showPage(p);
                s.fill = [this] {
                    takeSecurity(kCode, false);
                    typeInto(page->volumeField(), "100");
                };
                s.accepted = kLimitAccepted;
                s.title = "市价买入 600000 100股";
                break;
            }
            case Form::Warrant: {
                hold(kWarrant, {{kOwnSeat, 100000}});
                auto made = ZkTradeFuncPageMaker::createPage(
                    ZkWarrantExercisePage::kClassName, ZkTradeFuncPageMaker::kInitSelector, {}, "");
                auto p = std::dynamic_pointer_cast<ZkWarrantExercisePage>(made);
                if (!p) return s;
                s.page = showPage(p);
                s.fill = [this] {
                    takeSecurity(kWarrant, false);
                    typeInto(page->volumeField(), "100");
                };
                s.accepted = ZkWarrantExercisePage::kExercise.texts.submittedNo;
                s.busy = ZkWarrantExercisePage::kExercise.texts.busy;
                s.sessionEnded = ZkWarrantExercisePage::kExercise.texts.sessionEnded;
                s.title = "行权 580101 100股";
                break;
            }
        }
        return s;
    }
    // Types the code unless the form holds its security already, and waits for its amount (and
    // its price on a limit form).
    void takeSecurity(const std::string& code, bool withPrice) {
        if (page->codeField()->text() == code && page->stockInfo().code() == code) return;
        page->codeField()->setText("");
        driver->tap(page->codeField());
        driver->typeText(code);
        ASSERT_TRUE(pumpUntil([&] {
            return page->stockInfo().code() == code &&
                   (!withPrice || !page->priceField()->text().empty()) &&
                   !page->availableLabel()->text().empty() &&
                   page->availableLabel()->text() != "--";
        })) << "security and amount of "
            << code;
    }
};

TEST_F(StockOrderEndsTest, EveryEndOfAnOrderIsToldOnceAndThePageOrdersAgain) {
    for (const auto& f : kForms) {
        SCOPED_TRACE(f.name);
        const Subject s = subjectOf(f.form);
        ASSERT_TRUE(s.page);
        for (const auto& c : zkorderends::kEnds) ASSERT_NO_FATAL_FAILURE(runEnd(s, c));
        page->componentDidDisappear();
        page->removeFromSuperview();
        page.reset();
    }
}

// The connection closed under an order: told once as of unknown outcome, the page free again.
// One form per test, since the connection stays down for the rest of it.
TEST_F(StockOrderEndsTest, ALimitBuyOverAConnectionClosedUnderItIsToldAsUnknown) {
    ASSERT_NO_FATAL_FAILURE(runEnd(subjectOf(Form::LimitBuy), zkorderends::kClosed));
}

TEST_F(StockOrderEndsTest, ALimitSellOverAConnectionClosedUnderItIsToldAsUnknown) {
    ASSERT_NO_FATAL_FAILURE(runEnd(subjectOf(Form::LimitSell), zkorderends::kClosed));
}

TEST_F(StockOrderEndsTest, AMarketBuyOverAConnectionClosedUnderItIsToldAsUnknown) {
    ASSERT_NO_FATAL_FAILURE(runEnd(subjectOf(Form::MarketBuy), zkorderends::kClosed));
}

TEST_F(StockOrderEndsTest, AnExerciseOverAConnectionClosedUnderItIsToldAsUnknown) {
    ASSERT_NO_FATAL_FAILURE(runEnd(subjectOf(Form::Warrant), zkorderends::kClosed));
}

TEST_F(StockOrderEndsTest, APressWhileTheOrderIsOutIsToldToWaitAndSendsNothing) {
    for (const auto& f : kForms) {
        SCOPED_TRACE(f.name);
        const Subject s = subjectOf(f.form);
        ASSERT_TRUE(s.page);
        ASSERT_NO_FATAL_FAILURE(runTwoPresses(s));
        page->componentDidDisappear();
        page->removeFromSuperview();
        page.reset();
    }
}

TEST_F(StockOrderEndsTest, AnOrderOutWhenThePageIsLeftIsToldOnceByANoticeNamingIt) {
    for (const auto& f : kForms) {
        SCOPED_TRACE(f.name);
        const Subject s = subjectOf(f.form);
        ASSERT_TRUE(s.page);
        ASSERT_NO_FATAL_FAILURE(runLeftWhileOut(s));
        page->componentDidDisappear();
        page->removeFromSuperview();
        page.reset();
    }
}

// The ended session is told in the business's words: an order's, an exercise's. One form per
// test, since the session stays ended.
TEST_F(StockOrderEndsTest, AnOrderRefusedForTheEndedSessionIsToldOverTheLoginPage) {
    const Subject s = subjectOf(Form::LimitBuy);
    ASSERT_NO_FATAL_FAILURE(runSessionEnded(s));
}

TEST_F(StockOrderEndsTest, AnExerciseRefusedForTheEndedSessionIsToldInTheExercisesWords) {
    const Subject s = subjectOf(Form::Warrant);
    ASSERT_TRUE(s.page);
    ASSERT_NO_FATAL_FAILURE(runSessionEnded(s));
}

// A sell split over three seats, left after its first part was placed: the second part is told
// by a notice that names the placed part, the part out and the quantity not sent, and the third
// part never goes.
TEST_F(StockOrderEndsTest, ASplitSellLeftHalfwaySendsNoFurtherPartAndNamesWhatWasPlaced) {
    constexpr const char* kThirdSeat = "210092";
    ZkConfigration::writeRtMemoryWithKey_WithValue(ZkStockEntrustPage::kKeyMoreSeat,
                                                   pf::Value("true"));
    hold(kCode, {{kOtherSeat, 300}, {kThirdSeat, 300}, {kOwnSeat, 1000}});
    auto place = server->registry().find(103, 302);
    ASSERT_TRUE(place);
    auto gate = std::make_shared<AnswerGate>();
    auto packets = std::make_shared<std::atomic<int>>(0);
    server->registry().on(103, 302, [place, packets, gate](const sim::Request& r) {
        if (++*packets == 2) gate->pass();
        return (*place)(r);
    });
    page = ownPage(1);
    typeCode(kCode);
    ASSERT_EQ(page->seatNoModelArray().size(), 3u);
    typeInto(page->volumeField(), "900");
    driver->tap(page->confirmButton());
    ASSERT_TRUE(alertShown());
    tapAlert(0);
    ASSERT_TRUE(pumpUntil([&] { return page->entrustArray().size() == 1; }))
        << "the first part is placed";
    const std::string first = page->entrustArray()[0];
    page->componentDidDisappear();
    gate->open();
    auto notice = alertShown();
    ASSERT_TRUE(notice);
    auto orders = ordersInTheBook();
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(notice->message(), std::string("卖出 600000 900股\n已委托: 席位号") + kOtherSeat +
                                     " 300股 委托编号" + first + "\n本笔: 席位号" + kThirdSeat +
                                     " 300股\n未发出数量: 300股\n" +
                                     ZkStockEntrustPage::kStockOrder.texts.submittedNo +
                                     std::to_string(orders[1].entrustNo));
    tapAlert(0);
    settle(0.5);
    EXPECT_FALSE(pf::AlertView::visibleAlert()) << "told once";
    auto sent = requestsOf("103/302");
    ASSERT_EQ(sent.size(), 2u) << "no part after the page left";
    EXPECT_EQ(columnsOf(sent[1])["seat_no"], kThirdSeat);
    EXPECT_EQ(zkorder::OrderDesk::ordersOutForTesting(), 0u);
}

using StockSplitSellTest = zksplitselltest::SplitSell<StockEntrustPageTest>;

// A split sell whose part ends after the page left, or whose part's outcome is not known: one
// notice names the parts placed with their numbers, the part out and the shares never sent, and
// no part goes after the one out.
TEST_F(StockSplitSellTest, APartEndingAfterThePageLeftOrUnknownNamesWhatWasPlacedAndNotSent) {
    ZkConfigration::writeRtMemoryWithKey_WithValue(ZkStockEntrustPage::kKeyMoreSeat,
                                                   pf::Value("true"));
    for (const auto& c : zksplitselltest::kSplitCases) {
        ASSERT_NO_FATAL_FAILURE(runSplit(c, kAccount, 103, [this] {
            page = ownPage(1);
            typeCode(kCode);
            return page;
        }));
        page.reset();
    }
}

// A code that names no security is refused before any confirmation, on every form.
TEST_F(StockOrderEndsTest, ACodeOfNoSecurityIsRefusedBeforeTheConfirmation) {
    for (const auto& f : kForms) {
        SCOPED_TRACE(f.name);
        const Subject s = subjectOf(f.form);
        ASSERT_TRUE(s.page);
        ASSERT_NO_FATAL_FAILURE(s.fill());
        page->codeField()->setText("60000");
        page->availableLabel()->setText("1000");
        driver->tap(page->confirmButton());
        auto told = alertShown();
        ASSERT_TRUE(told);
        EXPECT_EQ(told->message(), ZkStockEntrustPage::kTextNoSuchCode);
        tapAlert(0);
        settle();
        EXPECT_FALSE(pf::AlertView::visibleAlert()) << "no confirmation follows";
        EXPECT_TRUE(requestsOf("103/302").empty());
        page->componentDidDisappear();
        page->removeFromSuperview();
        page.reset();
    }
}

// What a confirmation shows is what goes: a form changed before its "确定" changes nothing.
TEST_F(StockOrderEndsTest, AFormChangedUnderItsConfirmationSendsWhatWasConfirmed) {
    for (const auto& f : kForms) {
        SCOPED_TRACE(f.name);
        const Subject s = subjectOf(f.form);
        ASSERT_TRUE(s.page);
        ASSERT_NO_FATAL_FAILURE(s.fill());
        const size_t before = requestsOf("103/302").size();
        driver->tap(page->confirmButton());
        auto confirm = alertShown();
        ASSERT_TRUE(confirm);
        ASSERT_EQ(confirm->title(), "交易确认");
        page->volumeField()->setText("300");
        page->codeField()->setText("600004");
        page->priceField()->setText("1.00");
        tapAlert(0);
        ASSERT_TRUE(pumpUntil([&] { return requestsOf("103/302").size() == before + 1; }));
        auto columns = columnsOf(requestsOf("103/302").back());
        EXPECT_EQ(columns["entrust_amount"], "100");
        EXPECT_EQ(columns["stock_code"], f.form == Form::Warrant ? kWarrant : kCode);
        if (f.form == Form::LimitBuy || f.form == Form::LimitSell) {
            EXPECT_EQ(columns["entrust_price"], money(quoteOf(kCode).limitDown));
        }
        ASSERT_TRUE(alertShown());
        pf::AlertView::discardAllForTesting();
        page->componentDidDisappear();
        page->removeFromSuperview();
        page.reset();
    }
}

// A holding beyond single precision is sold, split and bounded share by share.
TEST_F(StockOrderEndsTest, AHoldingOfOneHundredTwentyMillionAndOneSharesIsKeptExactly) {
    hold(kCode, {{kOwnSeat, 120000001}});
    page = ownPage(1);
    typeCode(kCode);
    EXPECT_EQ(page->availableLabel()->text(), "120000001");
    EXPECT_EQ(page->availableVolume(), 120000001);
    struct Case {
        int tag;
        const char* quantity;
    };
    for (const Case& c :
         {Case{1, "120000001"}, Case{2, "60000000"}, Case{3, "40000000"}, Case{4, "30000000"}}) {
        page->avlVolumeAdjustPressed(*page->fractionButton(c.tag));
        EXPECT_EQ(page->volumeField()->text(), c.quantity) << c.tag;
    }
    // Leaving the price asks the amount again; the bound is the answer's.
    settle(0.3);
    ASSERT_EQ(page->availableVolume(), 120000001);
    struct Sell {
        const char* quantity;
        bool confirmed;
    };
    for (const Sell& c : {Sell{"120000002", false}, Sell{"120000001", true}}) {
        SCOPED_TRACE(c.quantity);
        page->volumeField()->setText(c.quantity);
        page->confirmPressed();
        auto alert = alertShown();
        ASSERT_TRUE(alert);
        if (c.confirmed) {
            EXPECT_EQ(alert->title(), "交易确认");
        } else {
            EXPECT_EQ(alert->message(), ZkStockEntrustPage::kTextShortSell);
        }
        tapAlert(1);
    }
    EXPECT_TRUE(requestsOf("103/302").empty());
}

}  // namespace
