// The redemption page against the simulator: the product's figures after its code, and the
// redemption, whose answer alone says whether it was a success.
#include <gtest/gtest.h>

#include "CashPageFixture.h"
#include "net/ZkNetworkController.h"
#include "sim/server/Faults.h"
#include "trade/cash/ZkCashRedeemPage.h"
#include "trade/frame/OrderOutcomeAlert.h"

namespace {

// Each test opens a fresh page over an agreement signed at the simulator, then compares what the
// page shows with the counter's own state. The counter keeps quantities in thousandths, so the
// 20000.00 on the page is 20000000 in the state.
class ZkCashRedeemPageTest : public zkcashtest::CashPageFixture {
protected:
    // The agreement is signed before the page is displayed, so that the page has something to
    // find. The product's figures arrive asynchronously after the code is typed, and a redeemable
    // quantity that is no longer empty marks their arrival. A wait that runs out is recorded as a
    // failure, but the page is still returned.
    std::shared_ptr<ZkCashRedeemPage> pageWithProduct() {
        signedAgreement();
        auto page = ZkCashRedeemPage::initWithFrame({});
        display(page);
        typeKeys(page->productCodeField(), "970001");
        EXPECT_TRUE(pumpUntil([&] { return !page->enableRedeemValue()->text().empty(); }));
        return page;
    }
    // In thousandths: redeeming 500.5 lowers this by 500500.
    int64_t shares() { return cashState()["contract"]["shares"].get<int64_t>(); }
    // Taps the first agreement of the page's table, once the table shows it.
    void tapAgreement(ZkCashRedeemPage& page) {
        // The table's data may be null or hold an empty row until the agreements are answered. A
        // failure here returns from this helper alone, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(pumpUntil([&] {
            const auto& data = page.tableView()->cellData();
            return data && data->at(1).count("fund_code") && !data->at(1).at("fund_code").empty();
        }));
        // The handler takes two maps: the first is keyed by the column's title, the second by the
        // field's name. Each table column holds a list of values, of which the first is passed on.
        std::array<ZkTableRowColumns, 2> maps;
        for (const auto& [column, values] : page.tableView()->cellData()->at(1))
            maps[1][column] = values.front();
        maps[0]["基金代码"] = maps[1]["fund_code"];
        // The row's handler is called directly instead of through a touch, with row 1, the same
        // index the data was read from.
        page.buttonClickedWithRow_atRow_keyValues(*page.tableView(), 1, maps);
    }
};

TEST_F(ZkCashRedeemPageTest, PartOfTheProductIsRedeemedIntoCash) {
    auto page = pageWithProduct();
    EXPECT_EQ(page->productNameValue()->text(), "天天现金宝");
    EXPECT_EQ(page->productStatusValue()->text(), "正常开放");
    EXPECT_EQ(page->enableRedeemValue()->text(), "20000.00");
    // The cash is read before the redemption, so the check below rests on the difference and not
    // on the account's opening figure.
    const int64_t before = figures(zkcashtest::kDemoStockAccount).current;
    typeKeys(page->redeemAmountField(), "500.5");
    tap(page->confirmButton());
    EXPECT_EQ(confirmAlert(),
              "产品代码:970001\r产品名称:天天现金宝\r赎回数量:500.5\r产品状态:正常开放");
    EXPECT_EQ(takeAlert(), "委托成功!");
    // 500.5 redeemed leaves 19499500 thousandths, and the same 500500 is added to the cash.
    EXPECT_EQ(shares(), 20000000 - 500500);
    EXPECT_EQ(figures(zkcashtest::kDemoStockAccount).current, before + 500500);
    EXPECT_TRUE(page->productCodeField()->text().empty());
}

TEST_F(ZkCashRedeemPageTest, ARefusedRedemptionShowsTheCountersTextOnly) {
    auto page = pageWithProduct();
    // 30000 exceeds the 20000.00 on offer, yet the confirmation still comes up: the refusal is the
    // counter's answer and not a check made by the page.
    typeKeys(page->redeemAmountField(), "30000");
    tap(page->confirmButton());
    confirmAlert();
    EXPECT_EQ(takeAlert(), "可赎回数量不足");
    EXPECT_TRUE(noAlert());
    EXPECT_EQ(shares(), 20000000);
    // A refusal keeps the form for correction, whereas a success clears it.
    EXPECT_EQ(page->redeemAmountField()->text(), "30000");
}

TEST_F(ZkCashRedeemPageTest, AnEmptyQuantityIsNeverSentAndAnUnfinishedOneGoesAsTyped) {
    // Recording starts before the page exists, so that the later check for no request covers the
    // page's whole life.
    recordAndPass(103, 7473);
    auto page = pageWithProduct();
    // The product is already loaded, so the quantity is the one thing missing when the button is
    // tapped.
    page->redeemAmountField()->setText("");
    tap(page->confirmButton());
    EXPECT_EQ(takeAlert(), ZkCashRedeemPage::kEmptyAmount);
    EXPECT_TRUE(requestsOf(103, 7473).empty());
    // The trailing point survives in the confirmation and in the request. The counter reads "7."
    // as 7, which takes 7000 thousandths.
    typeKeys(page->redeemAmountField(), "7.");
    tap(page->confirmButton());
    EXPECT_EQ(confirmAlert(),
              "产品代码:970001\r产品名称:天天现金宝\r赎回数量:7.\r产品状态:正常开放");
    EXPECT_EQ(takeAlert(), "委托成功!");
    const auto sent = requestsOf(103, 7473);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(zkcashtest::columnsOf(sent[0]),
              zkcashtest::loginThen({"fund_code", "fund_company", "entrust_amount"}));
    EXPECT_EQ(zkbanktest::column(sent[0], "entrust_amount"), "7.");
    EXPECT_EQ(shares(), 20000000 - 7000);
}

TEST_F(ZkCashRedeemPageTest, ATappedAgreementFillsTheFormAndAsksOnlyTheRedeemableQuantity) {
    recordAndPass(103, 7413);
    // Status "1" is what the page shows as "暂停", which tells the agreement's status from the
    // "正常开放" of the other tests.
    signedAgreement("1");
    auto page = ZkCashRedeemPage::initWithFrame({});
    display(page);
    ASSERT_NO_FATAL_FAILURE(tapAgreement(*page));
    EXPECT_EQ(page->productCodeField()->text(), "970001");
    EXPECT_EQ(page->productNameValue()->text(), "天天现金宝");
    EXPECT_EQ(page->productStatusValue()->text(), "暂停");
    EXPECT_EQ(page->fundCompanyStr(), "97");
    EXPECT_EQ(page->detailView()->cellArray().size(), 1u);
    EXPECT_TRUE(pumpUntil([&] { return page->enableRedeemValue()->text() == "20000.00"; }));
    // Checked after the quantity has arrived, so that a product query sent by the tap would have
    // had time to be recorded.
    EXPECT_TRUE(requestsOf(103, 7413).empty());
}

// An agreement row that names no company leaves nothing to wait for: the redemption goes with an
// empty company, and the counter judges it.
TEST_F(ZkCashRedeemPageTest, AnAgreementWithoutACompanyIsRedeemedWithoutWaiting) {
    recordAndPass(103, 7473);
    signedAgreement();
    // The state is a copy, so the erased company takes effect through setCashState, and it must do
    // so before the page loads the agreements.
    auto state = cashState();
    state["contract"].erase("fund_company");
    setCashState(state);
    auto page = ZkCashRedeemPage::initWithFrame({});
    display(page);
    ASSERT_NO_FATAL_FAILURE(tapAgreement(*page));
    EXPECT_TRUE(page->fundCompanyStr().empty());
    ASSERT_TRUE(pumpUntil([&] { return page->enableRedeemValue()->text() == "20000.00"; }));
    typeKeys(page->redeemAmountField(), "100");
    tap(page->confirmButton());
    EXPECT_EQ(confirmAlert(),
              "产品代码:970001\r产品名称:天天现金宝\r赎回数量:100\r产品状态:正常开放");
    EXPECT_EQ(takeAlert(), "委托成功!");
    ASSERT_EQ(requestsOf(103, 7473).size(), 1u);
    // The column is still sent, with an empty value, and the counter accepts it: 100 redeemed is
    // 100000 thousandths.
    EXPECT_EQ(zkbanktest::column(requestsOf(103, 7473)[0], "fund_company"), "");
    EXPECT_EQ(shares(), 20000000 - 100000);
}

// Whatever the form comes to hold while the confirmation is up, the redemption carries the
// product and the quantity the confirmation showed.
TEST_F(ZkCashRedeemPageTest, TheRedemptionCarriesWhatItsConfirmationShowed) {
    recordAndPass(103, 7473);
    auto page = pageWithProduct();
    typeKeys(page->redeemAmountField(), "500.5");
    tap(page->confirmButton());
    // Reading the text leaves the confirmation up, which gives the lines below a moment to change
    // the form behind it.
    const std::string shown = alertText();
    EXPECT_EQ(shown, "产品代码:970001\r产品名称:天天现金宝\r赎回数量:500.5\r产品状态:正常开放");
    page->productCodeField()->setText("970002");
    page->redeemAmountField()->setText("9999");
    EXPECT_EQ(confirmAlert(), shown);
    EXPECT_EQ(takeAlert(), "委托成功!");
    ASSERT_EQ(requestsOf(103, 7473).size(), 1u);
    const auto sent = requestsOf(103, 7473)[0];
    // All three columns keep the confirmed values: neither 970002 nor 9999, set behind the alert,
    // reaches the counter.
    EXPECT_EQ(zkbanktest::column(sent, "fund_code"), "970001");
    EXPECT_EQ(zkbanktest::column(sent, "fund_company"), "97");
    EXPECT_EQ(zkbanktest::column(sent, "entrust_amount"), "500.5");
    EXPECT_EQ(shares(), 20000000 - 500500);
}

// A redemption whose answer says nothing of it, the server's own time-out or none at all, may
// still stand at the counter: the user is told that its outcome is not known, the agreements are
// asked again and the form is cleared, so that no second redemption goes blindly.
TEST_F(ZkCashRedeemPageTest, ARedemptionWithoutAnAnswerIsReportedAsUnknownAndAskedAgain) {
    recordAndPass(103, 7470);
    // The flag chooses where the fault is set: at the counters, which then answer with a time-out,
    // or at the server, which drops the exchange.
    struct Case {
        const char* what;
        bool serverTimeOut;
    };
    // Both passes expect the same remaining shares, because pageWithProduct signs the agreement
    // anew each time.
    for (const Case& c : {Case{"the server's time-out", true}, Case{"no answer", false}}) {
        SCOPED_TRACE(c.what);
        auto page = pageWithProduct();
        typeKeys(page->redeemAmountField(), "500");
        if (c.serverTimeOut)
            server->counters().faults().set(103, 7473, {sim::CounterFault::Kind::OrderTimeout, 1});
        else
            server->faults().set(103, 7473, sim::Fault::drop());
        tap(page->confirmButton());
        // Counted just before the confirmation is accepted, so that queries made while the page
        // opened are not taken for the repeated one.
        const size_t agreements = requestsOf(103, 7470).size();
        confirmAlert();
        // With no answer coming, the clock has to pass the client's own time-out, which is given
        // in milliseconds, by one second. The server's time-out is an answer and needs no such
        // step.
        if (!c.serverTimeOut)
            advanceAnswered(*driver, ZkNetworkController::kDefaultSSLTimeOut / 1000.0 + 1);
        alertText();
        EXPECT_TRUE(zkordertest::isOutcomeUnknownAlert(pf::AlertView::visibleAlert()));
        takeAlert();
        EXPECT_TRUE(pumpUntil([&] { return requestsOf(103, 7470).size() > agreements; }))
            << "the agreements are asked again";
        EXPECT_TRUE(page->productCodeField()->text().empty());
        EXPECT_TRUE(page->redeemAmountField()->text().empty());
        // 500 was booked in both cases, leaving 19500000: the missing answer did not undo the
        // redemption.
        EXPECT_EQ(shares(), 20000000 - 500000) << "the redemption stands";
        server->faults().clear(103, 7473);
        hide(page);
    }
}

}  // namespace
