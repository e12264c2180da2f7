/*
 * Drives the market-price order page by taps and typed keys against a simulated stock counter,
 * then checks what the page shows and what it sends. A test usually builds a page, types a code
 * and waits for the security and its amount, enters a quantity and confirms. The amount query goes
 * out as 103/301 and the order as 103/302, and both are read back from the server's record of
 * requests. The page on show, the driver and the server are shared through the base fixture, so a
 * page has to be shown before the typing helpers are used.
 */
#include "trade/stock/ZkStockMarketEntrustPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "config/ZkRequirementsConfig.h"
#include "trade/stock/StockOrderFixture.h"
#include "widgets/ZkChoiceItem.h"

namespace {

using namespace zkstockordertest;

class StockMarketEntrustPageTest : public StockEntrustPageTest {
protected:
    // Sets the direction before the page is shown, so the page appears with its buy (4) or sell
    // (5) wording. Showing it also makes it the fixture's current page, which typeMarketCode then
    // works on.
    std::shared_ptr<ZkStockMarketEntrustPage> marketPage(int32_t type) {
        auto p = ZkStockMarketEntrustPage::initWithFrame(ZkTradeFuncPageMaker::detailFrame());
        p->setEntrustType(type);
        return showPage(p);
    }
    // Types the code and waits for the security and its amount (there is no price).
    void typeMarketCode(const std::string& code) {
        driver->tap(page->codeField());
        driver->typeText(code);
        // The amount arrives later than the code, so all three conditions are needed: the security
        // must be the one typed, and the label must be neither empty nor the "--" placeholder. A
        // failure here only returns from this helper; the calling test carries on.
        ASSERT_TRUE(pumpUntil([&] {
            return page->stockInfo().code() == code && !page->availableLabel()->text().empty() &&
                   page->availableLabel()->text() != "--";
        })) << "security and amount of "
            << code;
    }
};

TEST_F(StockMarketEntrustPageTest, TheTradeTabsMarketBuyEntryOpensTheMarketPage) {
    page = pageOfTheTradeTab();
    ASSERT_TRUE(page);
    driver->tap(driver->theByText("市价买入"));
    driver->runUntilIdle();
    auto frame = std::dynamic_pointer_cast<ZkTradeMainPage>(root->presentedPage());
    ASSERT_TRUE(frame);
    auto market = std::dynamic_pointer_cast<ZkStockMarketEntrustPage>(frame->detailComponent());
    ASSERT_TRUE(market) << "the market buy entry makes the market-price page";
    // The page was made by the app's own navigation and not by marketPage, so it is handed to the
    // fixture here.
    page = market;
    EXPECT_EQ(market->type(), 4);
    EXPECT_EQ(market->frame(), ZkTradeFuncPageMaker::detailFrame());
    EXPECT_EQ(market->confirmButton()->titleForState(pf::ControlStateNormal), "市价买入");
    EXPECT_EQ(market->entrustCategoryField()->text(), "五档即时成交剩余转限价");
    EXPECT_EQ(market->entrustCategory(), "R");
    EXPECT_FALSE(market->priceField()->superview()) << "no price row";
}

TEST_F(StockMarketEntrustPageTest, OnlyTheMarketDirectionsAreTaken) {
    auto market = marketPage(5);
    // The page starts at 5, so a refused value shows up as an unchanged 5. 0 and 1 are the limit
    // page's buy and sell; -1 and 6 lie outside the range on either side.
    for (int32_t type : {0, 1, 2, 3, 6, -1}) {
        market->setEntrustType(type);
        EXPECT_EQ(market->type(), 5) << type;
    }
    EXPECT_EQ(market->confirmButton()->titleForState(pf::ControlStateNormal), "市价卖出");
    EXPECT_EQ(market->availableHint()->text(), "可卖数量");
    // One dictionary entry for the caption both lists share.
    EXPECT_EQ(market->categroyDic().size(), 6u);
    EXPECT_EQ(market->categroyDic().at("五档即时成交剩余撤销"), "U");
    // Two captions and five make seven, and the shared one is stored once, which gives the six
    // entries checked above.
    EXPECT_EQ(market->shEntrustGroup()->itemArray().size(), 2u);
    EXPECT_EQ(market->szEntrustGroup()->itemArray().size(), 5u);
}

TEST_F(StockMarketEntrustPageTest, AMarketBuyIsConfirmedClearsTheFormAndFillsAtOnce) {
    auto market = marketPage(4);
    typeMarketCode(kCode);
    EXPECT_EQ(market->entrustCategory(), "R");
    // The amount query already carries the order type and the market price, before any quantity is
    // entered.
    auto buyable = requestsOf("103/301");
    ASSERT_FALSE(buyable.empty());
    EXPECT_NE(buyable.back().find("entrust_prop=R"), std::string::npos) << buyable.back();
    // The trailing comma closes the value, so a price such as 10 or 1.00 would not match.
    EXPECT_NE(buyable.back().find("entrust_price=1,"), std::string::npos) << buyable.back();
    typeInto(market->volumeField(), "100");
    driver->tap(market->confirmButton());
    auto confirm = alertShown();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->title(), "交易确认");
    // Takes what follows the first dash of the account field. Without a dash, find gives npos,
    // adding 1 wraps it to 0 and the whole text is kept.
    const std::string account =
        market->accountField()->text().substr(market->accountField()->text().find('-') + 1);
    EXPECT_EQ(confirm->message(), "股东账号:" + account +
                                      "\n证券代码:600000\n证券名称:" + market->nameLabel()->text() +
                                      "\n委托方式:五档即时成交剩余转限价\n委托数量:100\n"
                                      "买卖方向:市价买入\n");
    tapAlert(0);
    EXPECT_EQ(market->codeField()->text(), "") << "the form is cleared as the order goes";
    EXPECT_EQ(market->volumeField()->text(), "");
    std::shared_ptr<pf::AlertView> notice;
    // No alert may be up yet, so the pointer is tested before its message is read. A result of 0
    // from find means the message starts with this text.
    ASSERT_TRUE(pumpUntil([&] {
        notice = pf::AlertView::visibleAlert();
        return notice && notice->message().find("交易委托请求已提交") == 0;
    }));
    auto sent = requestsOf("103/302");
    // Exactly one request, so a single confirmation places a single order.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("entrust_prop=R"), std::string::npos) << sent[0];
    EXPECT_NE(sent[0].find("entrust_price=1,"), std::string::npos) << sent[0];
    EXPECT_NE(sent[0].find("stock_code=600000"), std::string::npos) << sent[0];
    auto orders = ordersInTheBook();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].prop, "R");
    EXPECT_EQ(orders[0].filled, 100) << "a market order trades against the book at once";
}

TEST_F(StockMarketEntrustPageTest, AShenzhenSecurityOffersItsOwnOrderTypes) {
    auto market = marketPage(4);
    typeMarketCode("000001");
    EXPECT_EQ(market->entrustCategoryField()->text(), "对手方最优价格");
    EXPECT_EQ(market->entrustCategory(), "Q");
    // Choosing another type sends nothing; the refresh asks again with it.
    const size_t before = requestsOf("103/301").size();
    // Calls the picker's callback directly with a caption and its value, as if the user had chosen
    // that row.
    market->dataPicker_didSelectWithItems(
        *market->categoryPicker(),
        {ZkChoiceItem::initWithCaption_value("五档即时成交剩余撤销", "U")});
    EXPECT_EQ(market->entrustCategory(), "U");
    // Gives a stray query time to reach the server; without this wait the unchanged count would
    // prove nothing.
    settle();
    EXPECT_EQ(requestsOf("103/301").size(), before);
    driver->tap(market->refreshButton());
    ASSERT_TRUE(pumpUntil([&] { return requestsOf("103/301").size() > before; }));
    EXPECT_NE(requestsOf("103/301").back().find("entrust_prop=U"), std::string::npos);
    // A code change falls back to the first Shanghai type.
    driver->tap(market->codeField());
    // Removes the last digit of 000001. The type is checked right after the next key, with no wait
    // for a new security's answer.
    market->keyDelPressed();
    market->keyVolPressed("2");
    EXPECT_EQ(market->entrustCategory(), "R");
}

TEST_F(StockMarketEntrustPageTest, TheMarketFormChecksOnlyTheCodeAndTheQuantity) {
    auto market = marketPage(4);
    struct Case {
        const char* code;
        const char* volume;
        const char* message;
    };
    const Case cases[] = {
        {"", "100", ZkStockEntrustPage::kTextNoCode},
        {kCode, "", ZkStockEntrustPage::kTextNoVolume},
        {kCode, "1x", ZkStockEntrustPage::kTextBadVolume},
        {kCode, "0", ZkStockEntrustPage::kTextZeroVolume},
    };
    // Each row leaves the other field acceptable, so only the expected message can come up. The
    // fields are set directly and no security is awaited, yet the quantity messages still appear.
    for (const Case& c : cases) {
        market->codeField()->setText(c.code);
        market->volumeField()->setText(c.volume);
        market->confirmPressed();
        auto alert = alertShown();
        ASSERT_TRUE(alert) << c.message;
        EXPECT_EQ(alert->title(), ZkStockMarketEntrustPage::kCheckTitle);
        EXPECT_EQ(alert->message(), c.message);
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "确认");
        // Clears the alert so that the next row cannot read this one's message as its own.
        pf::AlertView::discardAllForTesting();
    }
    EXPECT_TRUE(requestsOf("103/302").empty());
}

TEST_F(StockMarketEntrustPageTest, ASplitMarketSellSendsItsLaterPacketsForWhatWasConfirmed) {
    ZkConfigration::writeRtMemoryWithKey_WithValue(ZkStockEntrustPage::kKeyMoreSeat,
                                                   pf::Value("true"));
    // Two seats hold the shares. Selling 700 takes all 300 from the first, and the remaining 400
    // from the 1000 on the second.
    hold(kCode, {{kOtherSeat, 300}, {kOwnSeat, 1000}});
    // Replaces the counter's order handler with one that only answers with a rising number: 901
    // for the first packet and 902 for the second.
    server->registry().on(103, 302, [this](const sim::Request& r) {
        static int next = 900;
        return server->counters().row(r, {{"entrust_no", std::to_string(++next)}});
    });
    auto market = marketPage(5);
    typeMarketCode(kCode);
    // The split depends on both seats being listed, so this is checked before the quantity is
    // typed.
    ASSERT_EQ(market->seatNoModelArray().size(), 2u);
    typeInto(market->volumeField(), "700");
    driver->tap(market->confirmButton());
    ASSERT_TRUE(alertShown());
    tapAlert(0);
    EXPECT_EQ(market->codeField()->text(), "") << "cleared while the split goes on";
    std::shared_ptr<pf::AlertView> notice;
    ASSERT_TRUE(pumpUntil([&] {
        notice = pf::AlertView::visibleAlert();
        return notice && notice->message().find("交易委托请求已提交") == 0;
    }));
    auto sent = requestsOf("103/302");
    ASSERT_EQ(sent.size(), 2u);
    // The form is already empty when the later packet goes, so code, type and account must come
    // from the confirmed order and not from the fields.
    for (const auto& line : sent) {
        EXPECT_NE(line.find("stock_code=600000"), std::string::npos) << line;
        EXPECT_NE(line.find("entrust_prop=R"), std::string::npos) << line;
        EXPECT_NE(line.find(std::string("stock_account=") + kShanghaiAccount), std::string::npos)
            << line;
        EXPECT_NE(line.find("exchange_type=1"), std::string::npos) << line;
        EXPECT_EQ(line.find("confirm_flag"), std::string::npos) << "a sell never sets it";
    }
    // Packet amounts are written with two decimals: 300.00 and 400.00 add up to the confirmed 700.
    EXPECT_NE(sent[0].find("entrust_amount=300.00"), std::string::npos) << sent[0];
    EXPECT_NE(sent[1].find("entrust_amount=400.00"), std::string::npos) << sent[1];
    EXPECT_NE(notice->message().find("委托编号："), std::string::npos);
}

// The market order carries what its confirmation shows: account, code, quantity, direction and
// the order type, whose caption the confirmation names; the price is the market's "1". A code
// left after a digit of the taken one is deleted names no security: it is refused in the form's
// own alert before any confirmation.
TEST_F(StockMarketEntrustPageTest, TheOrderCarriesWhatItsConfirmationShowed) {
    hold(kCode, {{kOwnSeat, 300}});
    struct Case {
        int32_t type;
        const char* code;
        const char* quantity;
        bool digitDeleted;
    };
    // A Shenzhen buy, a Shanghai sell within the 300 shares held, and a buy whose code loses its
    // last digit after the security was taken.
    for (const Case& c : {Case{4, "000001", "100", false}, Case{5, kCode, "200", false},
                          Case{4, kCode, "100", true}}) {
        SCOPED_TRACE(std::string(c.code) + (c.digitDeleted ? " digit deleted" : ""));
        auto market = marketPage(c.type);
        typeMarketCode(c.code);
        typeInto(market->volumeField(), c.quantity);
        if (c.digitDeleted) {
            // Typing the quantity moved the input to the volume field, so the code field is tapped
            // again before the delete key is pressed.
            driver->tap(market->codeField());
            market->keyDelPressed();
            ASSERT_EQ(market->codeField()->text(), "60000");
            const size_t before = requestsOf("103/302").size();
            market->confirmPressed();
            auto refusal = alertShown();
            ASSERT_TRUE(refusal);
            EXPECT_EQ(refusal->title(), ZkStockMarketEntrustPage::kCheckTitle);
            EXPECT_EQ(refusal->message(), ZkStockEntrustPage::kTextNoSuchCode);
            tapAlert(0);
            // Leaves time for a confirmation to appear after the refusal, so its absence means
            // something.
            settle();
            EXPECT_FALSE(pf::AlertView::visibleAlert()) << "no confirmation follows";
            EXPECT_EQ(requestsOf("103/302").size(), before);
        } else {
            // Presses confirm, accepts the confirmation and returns both its text and the request
            // that was sent, so the two can be compared.
            const auto [shown, sent] = confirmedOrder([&] { market->confirmPressed(); }, "103/302");
            EXPECT_EQ(columnsOf(sent)["entrust_price"], "1");
            // Maps the caption shown back to its code; for 000001 the default 对手方最优价格 must have
            // been sent as Q. A caption missing from the dictionary makes at() throw and fails the
            // test.
            EXPECT_EQ(columnsOf(sent)["entrust_prop"],
                      market->categroyDic().at(linesOf(shown)["委托方式"]))
                << shown;
            ASSERT_TRUE(alertShown()) << "the order's answer";
        }
        // The next row shows a new page within the same test, so alerts and page are taken down
        // here. The order's answer is awaited first, because an order still out when its page is
        // left is told later by a notice, which the next row could mistake for its own.
        pf::AlertView::discardAllForTesting();
        market->componentDidDisappear();
        market->removeFromSuperview();
    }
}

// With the delisting-board function a market order carries the confirm flag only for a security
// of a special board; the plate comes with the buyable amount alone, so a sell never carries it.
TEST_F(StockMarketEntrustPageTest, OnlyASpecialBoardsMarketBuyCarriesTheConfirmFlag) {
    ZkRequirementsConfig::sharedManager()->enableRequireItem(
        {{"id", pf::Value(ZkStockEntrustPage::kFuncDelist)},
         {"type", pf::Value("a")},
         {"name", pf::Value("退市板")}});
    hold(kCode, {{kOwnSeat, 300}});
    // Shared with the handler below, so each row can switch the plate without registering the
    // handler again; atomic because the handler may read it from another thread.
    auto riskBoard = std::make_shared<std::atomic<bool>>(false);
    server->registry().on(103, 301, [this, riskBoard](const sim::Request& r) {
        return server->counters().row(r, {{"enable_amount", "100000"},
                                          {"elig_riskmatch_flag", "1"},
                                          {"stock_plate", riskBoard->load() ? "S" : ""},
                                          {"delist_date", ""},
                                          {"warning_info", "该股票为风险警示股票"}});
    });
    struct Case {
        int32_t type;
        bool riskBoard;
        const char* flag;  // none: no such column
    };
    for (const Case& c : {Case{4, false, nullptr}, Case{4, true, "1"}, Case{5, true, nullptr}}) {
        SCOPED_TRACE(std::to_string(c.type) + (c.riskBoard ? " risk board" : ""));
        // Must be set before the code is typed, since the page learns the plate from the amount
        // answer that follows.
        riskBoard->store(c.riskBoard);
        auto market = marketPage(c.type);
        typeMarketCode(kCode);
        typeInto(market->volumeField(), "100");
        const size_t before = requestsOf("103/302").size();
        driver->tap(market->confirmButton());
        ASSERT_TRUE(alertShown());
        tapAlert(0);
        // Only a buy on the risk board shows a second alert after the confirmation, and the order
        // waits until it is accepted.
        if (c.type == 4 && c.riskBoard) {
            auto warning = alertShown();
            ASSERT_TRUE(warning);
            EXPECT_EQ(warning->title(), "风险警示股票通知");
            tapAlert(0);
        }
        ASSERT_TRUE(pumpUntil([&] { return requestsOf("103/302").size() > before; }));
        const auto sent = columnsOf(requestsOf("103/302").back());
        if (c.flag) {
            // Looks for the column before reading it, so a missing flag is reported as "(none)"
            // instead of at() throwing.
            EXPECT_EQ(sent.count("confirm_flag") ? sent.at("confirm_flag") : "(none)", c.flag);
        } else {
            EXPECT_EQ(sent.count("confirm_flag"), 0u) << requestsOf("103/302").back();
        }
        ASSERT_TRUE(alertShown()) << "the order's answer";
        pf::AlertView::discardAllForTesting();
        market->componentDidDisappear();
        market->removeFromSuperview();
    }
}

}  // namespace
