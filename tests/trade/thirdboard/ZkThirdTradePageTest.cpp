// The third-board order pages against the simulator's stock counter after a real login: a
// fixed-price buy in whole lots on the account picked, an intention that joins the quotation
// list, a confirmation taken from a row that fills, and the counter's refusal of one whose
// agreement number matches no intention.
#include "trade/thirdboard/ZkThirdTradeDJPage.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/ZkFunctionConfig.h"
#include "net/ZkNetworkController.h"
#include "sim/fixture/ThirdBoard.h"
#include "support/GridHeaders.h"
#include "trade/frame/ZkOrderOutcome.h"
#include "trade/frame/ZkStockTradeInfoViewCtrller.h"
#include "trade/frame/ZkTradeMainFuncEntity.h"
#include "trade/repo/OrderEndRows.h"
#include "trade/session/OrderConfirmation.h"
#include "trade/session/ZkStockAccountModel.h"
#include "trade/stock/StockOrderFixture.h"
#include "trade/thirdboard/ZkThirdTradeQDPage.h"
#include "widgets/ZkChoiceItem.h"

namespace {

using namespace zkstockordertest;

class ThirdTradePageTest : public StockEntrustPageTest {
protected:
    template <class Page>
    std::shared_ptr<Page> pageOfEntry(int32_t type, const char* function) {
        return pageOfMenuEntry<Page>(type, {"1-21-8", function}, "三板");
    }
    // Types the code and waits for the search to take the security.
    void typeBoardCode(const std::string& code) {
        driver->tap(page->codeField());
        driver->typeText(code);
        ASSERT_TRUE(pumpUntil([&] { return page->stockInfo().code() == code; })) << code;
    }
    std::shared_ptr<ZkStockAccountModel> accountOn(const std::string& exchange) {
        return session()->usermodels()->accountModelWithExchangeType(exchange);
    }
    void pick(const std::shared_ptr<ZkStockAccountModel>& account) {
        page->dataPicker_didSelectWithItems(
            *page->accountPicker(),
            {ZkChoiceItem::initWithCaption_value(account->accountKey(), account->stockAccount())});
    }
    // Focuses the quantity and waits for the amount available.
    void askAmount() {
        page->availableLabel()->setText("");
        driver->tap(page->priceField());
        driver->tap(page->volumeField());
        ASSERT_TRUE(pumpUntil([&] { return !page->availableLabel()->text().empty(); }));
        settle();
    }
    std::shared_ptr<pf::AlertView> confirmAndAnswer(std::string* confirmation = nullptr) {
        page->confirmPressed();
        auto confirm = alertShown();
        if (!confirm) return nullptr;
        if (confirmation) *confirmation = confirm->message();
        if (confirm->title() != "交易确认") return confirm;
        return answerOfConfirmation();
    }
    int64_t heldOf(const std::string& code) {
        std::lock_guard lock(server->counters().mutex());
        int64_t held = 0;
        for (const auto& p : server->counters().state().byFundAccount(kAccount).second->positions)
            if (p.code == code) held += p.current;
        return held;
    }
    int64_t lastEntrustNo() {
        std::lock_guard lock(server->counters().mutex());
        return server->counters().state().nextEntrustNo - 1;
    }

    // One of the board's order pages, and an order it can place again and again.
    struct BoardPage {
        const char* name;
        int32_t type;
        const char* function;
        bool confirmation;  // the confirmation page, filled from the quotation list
        const char* code;
        const char* price;
        const char* volume;
        const char* listQuery;  // the list beside the form, asked again after an order
    };
    static std::vector<BoardPage> boardPages() {
        return {
            {"fixed price", 53, "1-21-8-3", false, "430047", "5.60", "100", "103/6177 "},
            {"intention", 51, "1-21-8-1", false, "830809", "8.50", "300", "103/6177 "},
            {"confirmation", 55, "1-21-8-5", true, "430047", "5.60", "100", "103/6177 "},
        };
    }
    std::shared_ptr<ZkThirdTradeDJPage> openBoardPage(const BoardPage& board) {
        if (page) {
            page->componentDidDisappear();
            page->removeFromSuperview();
            page.reset();
        }
        pf::AlertView::discardAllForTesting();
        if (board.confirmation) return pageOfEntry<ZkThirdTradeQDPage>(board.type, board.function);
        return pageOfEntry<ZkThirdTradeDJPage>(board.type, board.function);
    }
    // Fills the page's form for its order and confirms it.
    void confirmBoardOrder(const BoardPage& board, ZkThirdTradeDJPage& p) {
        if (auto qd = dynamic_cast<ZkThirdTradeQDPage*>(&p)) {
            const sim::IntentionQuote& sell = sim::seededIntentions()[0];
            qd->availableLabel()->setText("");
            qd->buttonClickedWithRow_atRow_keyValues(
                *qd->positionTableView(), 0,
                {ZkTableRowColumns{}, ZkTableRowColumns{{"yxzqdm", sell.code},
                                                        {"yxxwdm", sell.seat},
                                                        {"yxzdydh", sell.agreement},
                                                        {"yxsbjg", sim::moneyText(sell.price)}}});
            ASSERT_TRUE(pumpUntil([&] {
                return qd->stockInfo().code() == sell.code && !qd->availableLabel()->text().empty();
            }));
        } else {
            p.resetValues();
            ASSERT_NO_FATAL_FAILURE(typeBoardCode(board.code));
            p.priceField()->setText(board.price);
            ASSERT_NO_FATAL_FAILURE(askAmount());
        }
        settle();
        p.volumeField()->setText(board.volume);
        p.confirmPressed();
        auto confirm = alertShown();
        ASSERT_TRUE(confirm);
        ASSERT_EQ(confirm->title(), "交易确认") << confirm->message();
        tapAlert(0);
    }
    // Runs every end of an order through the page, and an order after each.
    void everyEndOfAnOrder(const BoardPage& board) {
        using zkorderends::Wire;
        auto p = openBoardPage(board);
        ASSERT_TRUE(p);
        for (const auto& row : zkorderends::kRows) {
            SCOPED_TRACE(row.name);
            zkorderends::arm(*server, row.wire, 103, 332);
            const size_t orders = requestsOf("103/332").size();
            ASSERT_NO_FATAL_FAILURE(confirmBoardOrder(board, *p));
            ASSERT_TRUE(pumpUntil([&] { return requestsOf("103/332").size() == orders + 1; }));
            const size_t listQueries = linesOf(board.listQuery);
            if (zkorderends::waitsForTheTimeOut(row.wire)) {
                settle();
                EXPECT_EQ(pf::AlertView::visibleAlert(), nullptr) << "nothing before the time-out";
                EXPECT_TRUE(p->orderInFlight());
                driver->advance(zkorderends::kPastTheTimeOut);
            }
            auto end = alertShown();
            ASSERT_TRUE(end);
            const std::string title = end->title(), message = end->message();
            tapAlert(0);
            if (row.wire == Wire::LateAfterTimeOut) server->releaseHeld();
            settle();
            zkorderends::dismissLostQueries();
            EXPECT_EQ(pf::AlertView::visibleAlert(), nullptr) << "told once";
            EXPECT_FALSE(p->orderInFlight());
            EXPECT_EQ(requestsOf("103/332").size(), orders + 1) << "one order on the wire";
            if (row.wire == Wire::Answered) {
                EXPECT_EQ(message, "委托请求已提交, 委托编号:" + std::to_string(lastEntrustNo()));
            } else if (zkorderends::outcomeUnknown(row.wire)) {
                EXPECT_EQ(title, zkorderends::unknownTitle());
                EXPECT_EQ(message, zkorderends::unknownMessage());
                EXPECT_TRUE(p->volumeField()->text().empty()) << "a retry is a new order";
                if (!zkorderends::connectionGone(row.wire)) {
                    EXPECT_TRUE(pumpUntil([&] { return linesOf(board.listQuery) > listQueries; }))
                        << "the list is asked again";
                }
            } else {
                EXPECT_EQ(message, zkorderends::refusal(row.wire));
            }
            EXPECT_TRUE(p->confirmButton()->isEnabled());
            if (zkorderends::connectionGone(row.wire)) {
                // Without a connection no amount is asked and no order goes; the page is free.
                p->confirmPressed();
                auto pressed = alertShown();
                ASSERT_TRUE(pressed);
                EXPECT_NE(pressed->message(), zkorder::kTextBusy);
                continue;
            }

            // The page orders again, and that order is answered.
            ASSERT_NO_FATAL_FAILURE(confirmBoardOrder(board, *p));
            auto again = alertShown();
            ASSERT_TRUE(again);
            EXPECT_EQ(again->message(),
                      "委托请求已提交, 委托编号:" + std::to_string(lastEntrustNo()));
            EXPECT_EQ(requestsOf("103/332").size(), orders + 2);
            tapAlert(0);
            settle();
            pf::AlertView::discardAllForTesting();
        }
    }
    size_t linesOf(const std::string& prefix) {
        size_t n = 0;
        for (const auto& line : requests.all())
            if (line.find(prefix) != std::string::npos) ++n;
        return n;
    }
};

TEST_F(ThirdTradePageTest, AFixedPriceBuyGoesOutInWholeLotsOnThePickedAccount) {
    auto p = pageOfEntry<ZkThirdTradeDJPage>(53, "1-21-8-3");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->orderType(), 1);
    EXPECT_EQ(p->confirmButton()->titleForState(pf::ControlStateNormal), "买入");
    typeBoardCode("430047");
    const auto board = accountOn("9");
    ASSERT_TRUE(board);
    EXPECT_EQ(p->accountField()->text(), board->accountKey()) << "the account of the board";
    // The quotation list beside the form shows titles, never the counter's column names.
    ASSERT_TRUE(pumpUntil([&] { return p->positionTableView()->cellData().has_value(); }));
    driver->runUntilIdle();
    const auto headers = zktest::gridHeaderTexts(*p->positionTableView()->tableViewEx());
    EXPECT_FALSE(headers.empty());
    EXPECT_EQ(zktest::bareColumnNames(headers), "");
    // The board's quote fills the price with the ask and shows the panel, one figure with the
    // board's own: the price and previous close, no limits, lots of 100.
    const sim::Security& listed = *sim::thirdBoardSecurity("430047");
    const sim::Quote q = quoteOf("430047");
    EXPECT_EQ(q.preClose, listed.quote.preClose);
    EXPECT_EQ(q.latest, listed.quote.latest);
    EXPECT_EQ(q.limitUp, 0);
    ASSERT_GT(q.asks[0].price, 0);
    ASSERT_TRUE(pumpUntil([&] { return p->priceField()->text() == money(q.asks[0].price); }))
        << p->priceField()->text();
    const auto& panel = *p->tradeInfoCtrller()->tradeInfoView();
    ASSERT_TRUE(pumpUntil([&] { return panel.priceTextAt(10) == money(listed.quote.latest); }))
        << panel.priceTextAt(10);
    EXPECT_EQ(panel.priceTextAt(4), money(q.asks[0].price));
    EXPECT_EQ(panel.priceTextAt(12), money(listed.quote.preClose));

    // Another account picked is the one the requests name.
    pick(accountOn("1"));
    p->priceField()->setText("5.60");
    askAmount();
    auto asked = requestsOf("103/301");
    ASSERT_FALSE(asked.empty());
    EXPECT_NE(asked.back().find("exchange_type=1"), std::string::npos) << asked.back();
    EXPECT_NE(asked.back().find(accountOn("1")->stockAccount()), std::string::npos);
    // The counter refuses the board's security on the Shanghai market.
    while (pf::AlertView::visibleAlert()) {
        tapAlert(0);
        settle();
    }

    pick(board);
    askAmount();
    asked = requestsOf("103/301");
    EXPECT_NE(asked.back().find("exchange_type=9"), std::string::npos) << asked.back();
    EXPECT_NE(asked.back().find("entrust_prop=b"), std::string::npos) << asked.back();
    EXPECT_NE(asked.back().find("entrust_bs=1"), std::string::npos) << asked.back();
    const std::string lots = std::to_string(1000000 * 1000LL / 5600 / 100 * 100);
    EXPECT_EQ(p->availableLabel()->text(), lots);
    p->avlVolumeAdjustPressed(*p->fractionButton(3));
    EXPECT_EQ(std::stoll(p->volumeField()->text()) % 100, 0) << p->volumeField()->text();

    // A quantity off the lots stops at the check.
    p->volumeField()->setText("250");
    auto refused = confirmAndAnswer();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message(), ZkThirdTradeDJPage::kTextBadVolumeValue);
    tapAlert(0);
    EXPECT_TRUE(requestsOf("103/332").empty());

    p->volumeField()->setText("200");
    std::string confirmation;
    auto notice = confirmAndAnswer(&confirmation);
    ASSERT_TRUE(notice);
    EXPECT_EQ(confirmation, "股东账号:" + board->stockAccount() + "\n证券代码:430047\n证券名称:" +
                                sim::thirdBoardSecurity("430047")->name +
                                "\n委托价格:5.60\n委托数量:200\n买卖方向:买入");
    EXPECT_EQ(notice->message(), "委托请求已提交, 委托编号:" + std::to_string(lastEntrustNo()));
    auto sent = requestsOf("103/332");
    ASSERT_EQ(sent.size(), 1u);
    for (const std::string& column :
         {"stock_account=" + board->stockAccount(), std::string("exchange_type=9"),
          std::string("entrust_prop=b")})
        EXPECT_NE(sent[0].find(column), std::string::npos) << column << " in " << sent[0];
    EXPECT_EQ(heldOf("430047"), 200);
}

// What the confirmation shows is what the order carries: account, code, price, quantity and
// side. A code shortened on the keypad since the security was taken, or another one still being
// looked up, names no security the confirmation could show: nothing is confirmed, nothing goes.
TEST_F(ThirdTradePageTest, TheOrderCarriesExactlyWhatItsConfirmationShowed) {
    auto p = pageOfEntry<ZkThirdTradeDJPage>(53, "1-21-8-3");
    ASSERT_TRUE(p);
    using Page = ZkThirdTradeDJPage;
    const struct {
        const char* name;
        std::function<void()> then;
        const char* refusal;
    } cases[] = {
        {"as taken", nullptr, nullptr},
        {"code shortened on the keypad",
         [&] {
             driver->tap(p->codeField());
             p->keyDelPressed();
         },
         Page::kTextNoSuchCode},
        {"another code still looked up",
         [&] {
             server->faults().set(104, 217, sim::Fault::drop());
             driver->tap(p->codeField());
             p->codeField()->setText("");
             driver->typeText("830809");
             p->priceField()->setText("8.50");
             p->volumeField()->setText("300");
         },
         Page::kTextNoSuchCode},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(typeBoardCode("430047"));
        p->priceField()->setText("5.60");
        ASSERT_NO_FATAL_FAILURE(askAmount());
        p->volumeField()->setText("200");
        if (c.then) c.then();
        const size_t before = requestsOf("103/332").size();
        std::string confirmation;
        auto answer = confirmAndAnswer(&confirmation);
        ASSERT_TRUE(answer);
        if (c.refusal) {
            EXPECT_EQ(answer->message(), c.refusal);
            tapAlert(0);
            settle();
            EXPECT_EQ(requestsOf("103/332").size(), before) << "nothing goes";
        } else {
            ASSERT_EQ(requestsOf("103/332").size(), before + 1);
            using zkordertest::spelled;
            EXPECT_EQ(zkordertest::differences(
                          confirmation, requestsOf("103/332").back(),
                          {{"股东账号", "stock_account"},
                           {"证券代码", "stock_code"},
                           {"委托价格", "entrust_price"},
                           {"委托数量", "entrust_amount"},
                           {"买卖方向", "entrust_bs", spelled({{"买入", "1"}, {"卖出", "2"}})}}),
                      "")
                << confirmation << "\n"
                << requestsOf("103/332").back();
            tapAlert(0);
        }
        server->faults().clear(104, 217);
        p->resetValues();
    }
}

// Every end of an order is told once, one order goes on the wire for it, and the page orders
// again afterwards; on each of the board's order pages, each with its own connection.
TEST_F(ThirdTradePageTest, EveryEndOfAFixedPriceOrderIsToldOnceAndThePageOrdersAgain) {
    everyEndOfAnOrder(boardPages()[0]);
}

TEST_F(ThirdTradePageTest, EveryEndOfAnIntentionIsToldOnceAndThePageOrdersAgain) {
    everyEndOfAnOrder(boardPages()[1]);
}

TEST_F(ThirdTradePageTest, EveryEndOfAConfirmationOrderIsToldOnceAndThePageOrdersAgain) {
    everyEndOfAnOrder(boardPages()[2]);
}

// A press while an order is out is told to wait and sends nothing; the order is told once.
TEST_F(ThirdTradePageTest, APressWhileAnOrderIsOutIsToldToWait) {
    for (const BoardPage& board : boardPages()) {
        SCOPED_TRACE(board.name);
        auto p = openBoardPage(board);
        ASSERT_TRUE(p);
        server->faults().set(103, 332, sim::Fault::hold().once());
        const size_t orders = requestsOf("103/332").size();
        ASSERT_NO_FATAL_FAILURE(confirmBoardOrder(board, *p));
        ASSERT_TRUE(pumpUntil([&] { return requestsOf("103/332").size() == orders + 1; }));
        expectToldToWait([&] { p->confirmPressed(); }, zkorder::kTextBusy);
        settle();
        EXPECT_EQ(pf::AlertView::visibleAlert(), nullptr) << "no confirmation";
        EXPECT_EQ(requestsOf("103/332").size(), orders + 1);
        server->releaseHeld();
        auto end = alertShown();
        ASSERT_TRUE(end);
        EXPECT_EQ(end->message(), "委托请求已提交, 委托编号:" + std::to_string(lastEntrustNo()));
        tapAlert(0);
        settle();
        EXPECT_EQ(pf::AlertView::visibleAlert(), nullptr);
        EXPECT_EQ(requestsOf("103/332").size(), orders + 1);
    }
}

// The page left while its order is out: the order's end is still told, once, naming the order.
TEST_F(ThirdTradePageTest, AnOrderOutWhenThePageLeavesIsStillToldOnce) {
    struct Case {
        bool late;
        std::string told;
    };
    const Case cases[] = {
        {false, zkorder::kTextSubmittedNo},
        {true, zkorderends::unknownMessage()},
    };
    for (const BoardPage& board : boardPages()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(board.name) + (c.late ? ", late" : ""));
            auto p = openBoardPage(board);
            ASSERT_TRUE(p);
            server->faults().set(103, 332, sim::Fault::hold().once());
            const size_t orders = requestsOf("103/332").size();
            ASSERT_NO_FATAL_FAILURE(confirmBoardOrder(board, *p));
            ASSERT_TRUE(pumpUntil([&] { return requestsOf("103/332").size() == orders + 1; }));
            p->componentDidDisappear();
            if (c.late) driver->advance(zkorderends::kPastTheTimeOut);
            server->releaseHeld();
            auto end = alertShown();
            ASSERT_TRUE(end);
            const std::string title = std::string("买入 ") + board.code + " " + board.volume + "\n";
            EXPECT_EQ(end->message().rfind(title, 0), 0u) << end->message();
            EXPECT_NE(end->message().find(c.told), std::string::npos) << end->message();
            tapAlert(0);
            settle();
            EXPECT_EQ(pf::AlertView::visibleAlert(), nullptr) << "told once";
            EXPECT_FALSE(p->orderInFlight());
        }
    }
}

TEST_F(ThirdTradePageTest, TheSellPagesQuantityAsksThePositionNotTheBuyAmount) {
    {
        std::lock_guard lock(server->counters().mutex());
        auto* account = server->counters().state().byFundAccount(kAccount).second;
        sim::Position held;
        held.exchangeType = "9";
        held.stockAccount = account->shareholder("9")->stockAccount;
        held.code = "430047";
        held.name = sim::thirdBoardSecurity("430047")->name;
        held.codeType = sim::kThirdBoardCodeType;
        held.current = 700;
        account->positions.push_back(held);
    }
    auto p = pageOfEntry<ZkThirdTradeDJPage>(54, "1-21-8-4");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->availableHint()->text(), "可卖数量");
    typeBoardCode("430047");
    p->priceField()->setText("5.60");
    askAmount();
    EXPECT_EQ(p->availableLabel()->text(), "700");
    EXPECT_TRUE(requestsOf("103/301").empty()) << "no buy amount on a sell page";
    p->avlVolumeAdjustPressed(*p->fractionButton(3));
    EXPECT_EQ(p->volumeField()->text(), "233");
}

TEST_F(ThirdTradePageTest, AnIntentionOrderJoinsTheQuotationList) {
    auto p = pageOfEntry<ZkThirdTradeDJPage>(51, "1-21-8-1");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->orderType(), 0);
    auto listed = [&] {
        const auto& data = p->positionTableView()->cellData();
        if (!data) return size_t{0};
        auto it = (*data)[1].find("yxzdydh");
        return it == (*data)[1].end() ? size_t{0} : it->second.size();
    };
    ASSERT_TRUE(pumpUntil([&] { return listed() == sim::seededIntentions().size(); }));
    // The quotation list shows titles, never the counter's column names.
    driver->runUntilIdle();
    const auto headers = zktest::gridHeaderTexts(*p->positionTableView()->tableViewEx());
    EXPECT_FALSE(headers.empty());
    EXPECT_EQ(zktest::bareColumnNames(headers), "");
    typeBoardCode("830809");
    p->priceField()->setText("8.50");
    askAmount();
    p->volumeField()->setText("300");
    auto notice = confirmAndAnswer();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->message(), "委托请求已提交, 委托编号:" + std::to_string(lastEntrustNo()));
    EXPECT_TRUE(pumpUntil([&] { return listed() == sim::seededIntentions().size() + 1; }));
    EXPECT_EQ(heldOf("830809"), 0) << "an intention trades nothing";
}

TEST_F(ThirdTradePageTest, AConfirmationFromARowFillsAndAWrongAgreementIsRefused) {
    auto p = pageOfEntry<ZkThirdTradeQDPage>(55, "1-21-8-5");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->orderType(), 2);
    EXPECT_EQ(p->accountField()->superview(), nullptr) << "no account row";
    const sim::IntentionQuote& sell = sim::seededIntentions()[0];
    auto tapRow = [&] {
        p->buttonClickedWithRow_atRow_keyValues(
            *p->positionTableView(), 0,
            {ZkTableRowColumns{}, ZkTableRowColumns{{"yxzqdm", sell.code},
                                                    {"yxxwdm", sell.seat},
                                                    {"yxzdydh", sell.agreement},
                                                    {"yxsbjg", sim::moneyText(sell.price)}}});
        ASSERT_TRUE(pumpUntil([&] {
            return p->stockInfo().code() == sell.code && !p->availableLabel()->text().empty();
        }));
    };
    tapRow();
    EXPECT_EQ(p->priceField()->text(), "5.60") << "the row's price stays";
    EXPECT_EQ(p->seatField()->text(), sell.seat);
    EXPECT_EQ(p->protNoField()->text(), sell.agreement);
    p->volumeField()->setText("1000");
    std::string confirmation;
    auto notice = confirmAndAnswer(&confirmation);
    ASSERT_TRUE(notice);
    EXPECT_EQ(confirmation, "证券代码:430047\n证券名称:" + sim::thirdBoardSecurity("430047")->name +
                                "\n委托价格:5.60\n委托数量:1000\n买卖方向:买入");
    EXPECT_EQ(notice->message(), "委托请求已提交, 委托编号:" + std::to_string(lastEntrustNo()));
    auto sent = requestsOf("103/332");
    ASSERT_EQ(sent.size(), 1u);
    for (const std::string& column :
         {"oppo_seatno=" + sell.seat, "confer_no=" + sell.agreement, std::string("entrust_prop=c")})
        EXPECT_NE(sent[0].find(column), std::string::npos) << column << " in " << sent[0];
    EXPECT_EQ(heldOf(sell.code), 1000);
    tapAlert(0);

    tapRow();
    p->protNoField()->setText("999999");
    p->volumeField()->setText("1000");
    notice = confirmAndAnswer();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->message(), "未找到对方席位" + sell.seat + "、协议编号999999的意向申报");
    EXPECT_EQ(heldOf(sell.code), 1000);
}

}  // namespace
