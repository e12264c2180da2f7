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

#include "config/ZkConfigration.h"
#include "config/ZkFunctionConfig.h"
#include "config/ZkStyle.h"
#include "net/ZkNetworkController.h"
#include "sim/fixture/ThirdBoard.h"
#include "support/GridHeaders.h"
#include "support/MessageRecorder.h"
#include "trade/frame/OrderOutcomeAlert.h"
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
    // Focuses the quantity and waits for the amount available, or the counter's refusal of it.
    void askAmount() {
        page->availableLabel()->setText("");
        driver->tap(page->priceField());
        driver->tap(page->volumeField());
        ASSERT_TRUE(pumpUntil([&] {
            return !page->availableLabel()->text().empty() || pf::AlertView::visibleAlert();
        }));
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
        // Whether its order may change the account, so that the trade frames hear of its end:
        // an intention only makes a wish to trade known.
        bool changesAccount;
    };
    static std::vector<BoardPage> boardPages() {
        return {
            {"fixed price", 53, "1-21-8-3", false, "430047", "5.60", "100", "103/6177 ", true},
            {"intention", 51, "1-21-8-1", false, "830809", "8.50", "300", "103/6177 ", false},
            {"confirmation", 55, "1-21-8-5", true, "430047", "5.60", "100", "103/6177 ", true},
        };
    }
    static BoardPage sellPage() {
        return {"fixed-price sell", 54,  "1-21-8-4", false, "430047", "5.60", "100",
                "103/403 ",         true};
    }
    // Shares of the board's security the customer holds, all sellable today.
    void holdOnTheBoard(const std::string& code, int64_t amount) {
        std::lock_guard lock(server->counters().mutex());
        auto* account = server->counters().state().byFundAccount(kAccount).second;
        sim::Position held;
        held.exchangeType = "9";
        held.stockAccount = account->shareholder("9")->stockAccount;
        held.code = code;
        held.name = sim::thirdBoardSecurity(code)->name;
        held.codeType = sim::kThirdBoardCodeType;
        held.current = amount;
        account->positions.push_back(held);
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
    // Fills the page's form for its order: the confirmation page from the quotation list's row
    // (the price then as given), the others by typing, with the price given or the board's.
    void fillBoardOrder(const BoardPage& board, ZkThirdTradeDJPage& p,
                        const char* price = nullptr) {
        if (auto qd = dynamic_cast<ZkThirdTradeQDPage*>(&p)) {
            const sim::IntentionQuote& sell = sim::seededIntentions()[0];
            qd->availableLabel()->setText("");
            qd->buttonClickedWithRow_atRow_keyValues(
                *qd->positionTableView(), 0,
                {ZkTableRowColumns{}, ZkTableRowColumns{{"yxzqdm", sell.code},
                                                        {"yxxwdm", sell.seat},
                                                        {"yxzdydh", sell.agreement},
                                                        {"yxsbjg", sim::priceText(sell.price)}}});
            ASSERT_TRUE(pumpUntil([&] {
                return qd->stockInfo().code() == sell.code && !qd->availableLabel()->text().empty();
            }));
            if (price) qd->priceField()->setText(price);
        } else {
            p.resetValues();
            ASSERT_NO_FATAL_FAILURE(typeBoardCode(board.code));
            // The quote fills the price first; the order's is typed over it.
            ASSERT_TRUE(pumpUntil([&] { return !p.priceField()->text().empty(); }));
            p.priceField()->setText(price ? price : board.price);
            ASSERT_NO_FATAL_FAILURE(askAmount());
        }
        settle();
    }
    // Fills the page's form for its order and confirms it.
    void confirmBoardOrder(const BoardPage& board, ZkThirdTradeDJPage& p) {
        ASSERT_NO_FATAL_FAILURE(fillBoardOrder(board, p));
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
            // Message 4005: the trade frames' balance bars ask again.
            auto frames = std::make_unique<zktest::NotifiedCount>(zkorder::kOrderPlacedMessage);
            ASSERT_NO_FATAL_FAILURE(confirmBoardOrder(board, *p));
            ASSERT_TRUE(pumpUntil([&] { return requestsOf("103/332").size() == orders + 1; }));
            const size_t listQueries = linesOf(board.listQuery);
            if (zkorderends::waitsForTheTimeOut(row.wire)) {
                settle();
                EXPECT_EQ(pf::AlertView::visibleAlert(), nullptr) << "nothing before the time-out";
                EXPECT_TRUE(p->orderInFlight());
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
            EXPECT_FALSE(p->orderInFlight());
            EXPECT_EQ(requestsOf("103/332").size(), orders + 1) << "one order on the wire";
            // An end the counter may hold the order at is heard once; a refusal not at all.
            const bool mayHold =
                row.wire == Wire::Answered || zkorderends::outcomeUnknown(row.wire);
            EXPECT_EQ(frames->count(), board.changesAccount && mayHold ? 1u : 0u);
            frames.reset();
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

    // A quantity off the lots is noted in the confirmation; cancelled, nothing goes.
    p->volumeField()->setText("250");
    p->confirmPressed();
    auto noted = alertShown();
    ASSERT_TRUE(noted);
    EXPECT_EQ(noted->title(), "交易确认");
    EXPECT_NE(noted->message().find("\n数量不合法，\n交易可能不成功"), std::string::npos)
        << noted->message();
    tapAlert(1);
    settle();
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
        {false, ZkThirdTradeDJPage::kThirdTexts.submittedNo},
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
            if (c.late) advanceAnswered(*driver, zkorderends::kPastTheTimeOut);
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

// An answer that says nothing of the order, without a body or with one that does not read,
// leaves its outcome unknown: told so once, the list asked again and the trade frames told (the
// counter may hold it), and the page free for the next order.
TEST_F(ThirdTradePageTest, AnAnswerWithoutABodyThatReadsLeavesTheOrderUnknown) {
    const BoardPage board = boardPages()[0];
    auto place = server->registry().find(103, 332);
    ASSERT_TRUE(place);
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"no body",
         [&] {
             server->registry().on(103, 332, [](const sim::Request&) { return sim::Answer::ok(); });
         }},
        {"a body that does not read",
         [&] {
             server->registry().on(103, 332, *place);
             server->faults().set(103, 332, sim::Fault::spoilBody().once());
         }},
    };
    auto p = openBoardPage(board);
    ASSERT_TRUE(p);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        zktest::NotifiedCount frames(zkorder::kOrderPlacedMessage);
        ASSERT_NO_FATAL_FAILURE(fillBoardOrder(board, *p));
        const size_t listQueries = linesOf(board.listQuery);
        p->volumeField()->setText(board.volume);
        p->confirmPressed();
        ASSERT_TRUE(alertShown());
        tapAlert(0);
        auto end = alertShown();
        EXPECT_TRUE(zkordertest::isOutcomeUnknownAlert(end))
            << (end ? end->message() : std::string("nothing told"));
        tapAlert(0);
        EXPECT_TRUE(pumpUntil([&] { return linesOf(board.listQuery) > listQueries; }))
            << "the list is asked again";
        settle();
        EXPECT_EQ(pf::AlertView::visibleAlert(), nullptr) << "told once";
        EXPECT_EQ(frames.count(), 1u);
        EXPECT_FALSE(p->orderInFlight());
    }
    server->registry().on(103, 332, *place);
}

TEST_F(ThirdTradePageTest, TheSellPagesQuantityAsksThePositionNotTheBuyAmount) {
    holdOnTheBoard("430047", 700);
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
                                                    {"yxsbjg", sim::priceText(sell.price)}}});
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

// The amount available stays the last one answered while a new request is out, and also when
// the counter refuses that request: an order pressed meanwhile is checked against it, its
// confirmation shows, and the order carries what was typed.
TEST_F(ThirdTradePageTest, AnOrderPressedBeforeItsAmountAnswersGoesWithTheLastAmountKnown) {
    holdOnTheBoard("430047", 700);
    using zkorderends::Wire;
    struct Side {
        BoardPage board;
        int32_t amountFunction;
        const char* volume;
    };
    const Side sides[] = {
        {boardPages()[0], 301, "1000"},
        {sellPage(), 403, "100"},
    };
    const struct {
        const char* name;
        Wire wire;  // what becomes of the next amount answer (held: it comes after the order)
    } answers[] = {
        {"answer held", Wire::LateAfterTimeOut},
        {"refused in the body", Wire::RefusedInBody},
        {"refused in the envelope", Wire::RefusedInEnvelope},
    };
    for (const Side& side : sides) {
        for (const auto& answer : answers) {
            SCOPED_TRACE(std::string(side.board.name) + ", " + answer.name);
            auto p = openBoardPage(side.board);
            ASSERT_TRUE(p);
            ASSERT_NO_FATAL_FAILURE(fillBoardOrder(side.board, *p));
            const float known = p->availableVolumeOfPage();
            const std::string shown = p->availableLabel()->text();
            ASSERT_GE(known, std::stof(side.volume)) << shown;
            const std::string query = "103/" + std::to_string(side.amountFunction) + " ";
            const size_t asked = linesOf(query);
            zkorderends::arm(*server, answer.wire, 103, side.amountFunction);
            driver->tap(p->priceField());
            driver->tap(p->volumeField());
            ASSERT_TRUE(pumpUntil([&] { return linesOf(query) > asked; }));
            if (answer.wire != Wire::LateAfterTimeOut) {
                auto told = alertShown();
                ASSERT_TRUE(told);
                EXPECT_EQ(told->message(), zkorderends::refusal(answer.wire));
                tapAlert(0);
                settle();
            }
            EXPECT_EQ(p->availableVolumeOfPage(), known);
            EXPECT_EQ(p->availableLabel()->text(), shown);

            p->volumeField()->setText(side.volume);
            const size_t orders = requestsOf("103/332").size();
            p->confirmPressed();
            auto confirm = alertShown();
            ASSERT_TRUE(confirm);
            ASSERT_EQ(confirm->title(), "交易确认") << confirm->message();
            EXPECT_EQ(confirm->message().find("不合法"), std::string::npos) << confirm->message();
            tapAlert(0);
            ASSERT_TRUE(pumpUntil([&] { return requestsOf("103/332").size() == orders + 1; }));
            const std::string sent = requestsOf("103/332").back();
            for (const std::string& column : {"entrust_amount=" + std::string(side.volume),
                                              "entrust_price=" + std::string(side.board.price)})
                EXPECT_TRUE(zkordertest::carriesColumn(sent, column)) << column << " in " << sent;
            auto end = alertShown();
            ASSERT_TRUE(end);
            EXPECT_EQ(end->message(),
                      "委托请求已提交, 委托编号:" + std::to_string(lastEntrustNo()));
            tapAlert(0);
            server->releaseHeld();
            settle();
            pf::AlertView::discardAllForTesting();
        }
    }
}

// A price off the security's tick, or a quantity off the board's lots, turns its field red and
// is noted in the confirmation, which still shows; the order goes with the typed figures and the
// counter's refusal is what the user is told.
TEST_F(ThirdTradePageTest, AFigureTheBoardRefusesIsColouredAndTheCounterDecides) {
    const auto red = ZkConfigration::uiColorFromString(ZkTextColour::kFormRise);
    const struct {
        const char* name;
        BoardPage board;
        const char* price;  // none: the one the form took
        const char* volume;
        bool priceRed;
        bool volumeRed;
        const char* note;
        std::string refusal;
    } cases[] = {
        {"a price off the tick", boardPages()[0], "5.605", "200", true, false,
         "\n价格不合法，\n交易可能不成功", "委托价格不是最小价位0.01元的整数倍"},
        {"a buy off the lots", boardPages()[0], "5.60", "250", false, true,
         "\n数量不合法，\n交易可能不成功", "买入数量必须是100的整数倍"},
        {"both", boardPages()[0], "5.605", "250", true, true, "\n价格数量不合法，\n交易可能不成功",
         "委托价格不是最小价位0.01元的整数倍"},
        {"an intention off the lots", boardPages()[1], "8.50", "250", false, true,
         "\n数量不合法，\n交易可能不成功", "意向申报数量必须是100的整数倍"},
        {"a confirmation off the lots", boardPages()[2], nullptr, "150", false, true,
         "\n数量不合法，\n交易可能不成功", "买入数量必须是100的整数倍"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = openBoardPage(c.board);
        ASSERT_TRUE(p);
        ASSERT_NO_FATAL_FAILURE(fillBoardOrder(c.board, *p, c.price));
        const std::string price = p->priceField()->text();
        p->volumeField()->setText(c.volume);
        const size_t orders = requestsOf("103/332").size();
        p->confirmPressed();
        auto confirm = alertShown();
        ASSERT_TRUE(confirm);
        ASSERT_EQ(confirm->title(), "交易确认") << confirm->message();
        const std::string message = confirm->message();
        ASSERT_GE(message.size(), std::string(c.note).size());
        EXPECT_EQ(message.substr(message.size() - std::string(c.note).size()), c.note) << message;
        EXPECT_EQ(p->priceField()->textColor() == red, c.priceRed);
        EXPECT_EQ(p->volumeField()->textColor() == red, c.volumeRed);
        tapAlert(0);
        ASSERT_TRUE(pumpUntil([&] { return requestsOf("103/332").size() == orders + 1; }));
        const std::string sent = requestsOf("103/332").back();
        const auto lines = zkordertest::confirmationLines(message);
        for (const auto& [caption, column] :
             {std::pair{"委托价格", "entrust_price"}, std::pair{"委托数量", "entrust_amount"}}) {
            ASSERT_TRUE(lines.count(caption)) << message;
            EXPECT_EQ(zkordertest::requestColumn(sent, column).value_or("<none>"),
                      lines.at(caption))
                << sent;
        }
        EXPECT_EQ(lines.at("委托价格"), price);
        EXPECT_EQ(lines.at("委托数量"), c.volume);
        auto end = alertShown();
        ASSERT_TRUE(end);
        EXPECT_EQ(end->message(), c.refusal);
        tapAlert(0);
        settle();
    }
}

// What still stops before the confirmation is an order no counter could read: no code, no or a
// zero quantity or price, letters in a figure, and on the confirmation page no seat or agreement.
TEST_F(ThirdTradePageTest, OnlyAnOrderNoCounterCouldReadStopsBeforeItsConfirmation) {
    using Page = ZkThirdTradeDJPage;
    const struct {
        const char* name;
        BoardPage board;
        std::function<void(ZkThirdTradeDJPage&)> spoil;
        const char* told;
    } cases[] = {
        {"no code", boardPages()[0], [](Page& p) { p.codeField()->setText(""); },
         Page::kTextNoCode},
        {"no quantity", boardPages()[0], [](Page& p) { p.volumeField()->setText(""); },
         Page::kTextZero},
        {"a zero price", boardPages()[1], [](Page& p) { p.priceField()->setText("0.00"); },
         Page::kTextZero},
        {"letters in the quantity", boardPages()[0],
         [](Page& p) { p.volumeField()->setText("1O0"); }, Page::kTextBadVolumeValue},
        {"letters in the price", boardPages()[0], [](Page& p) { p.priceField()->setText("5.6O"); },
         Page::kTextBadPriceValue},
        {"no seat", boardPages()[2],
         [](Page& p) { dynamic_cast<ZkThirdTradeQDPage&>(p).seatField()->setText(""); },
         ZkThirdTradeQDPage::kTextNoSeat},
        {"no agreement", boardPages()[2],
         [](Page& p) { dynamic_cast<ZkThirdTradeQDPage&>(p).protNoField()->setText(""); },
         ZkThirdTradeQDPage::kTextNoAgreement},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = openBoardPage(c.board);
        ASSERT_TRUE(p);
        ASSERT_NO_FATAL_FAILURE(fillBoardOrder(c.board, *p));
        p->volumeField()->setText(c.board.volume);
        c.spoil(*p);
        p->confirmPressed();
        auto told = alertShown();
        ASSERT_TRUE(told);
        EXPECT_EQ(told->message(), c.told);
        tapAlert(0);
        settle();
        EXPECT_EQ(pf::AlertView::visibleAlert(), nullptr) << "no confirmation";
        EXPECT_TRUE(requestsOf("103/332").empty()) << "nothing goes";
    }
}

}  // namespace
