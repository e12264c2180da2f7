/*
 * Opens one form class from two menu entries, type 9 for purchase and type 10 for redemption, and
 * checks its layout, its input checks, its requests and the holding that results. The purchase
 * sends an amount of money as 103/302, the counter turns it into shares, and the redemption form
 * reads those back with 103/403. Shares bought today cannot be redeemed yet, so a test that
 * redeems them first moves the purchase date back in the counter's state.
 */
#include "trade/fund/ZkFundLofEntrustPage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FundExchangeFixture.h"
#include "sim/fixture/FundCatalogue.h"

namespace {

using namespace zkfundexchangetest;

class FundLofEntrustPageTest : public FundExchangePageTest {};

TEST_F(FundLofEntrustPageTest, TheTradeMenusEntriesOpenThePurchaseAndTheRedemptionForm) {
    struct Case {
        int32_t type;
        const char* function;
        int32_t kind;
        const char* volumeHint;
        const char* availableHint;
        const char* confirm;
        bool fundRow;
    };
    for (const Case& c : {Case{9, "1-21-4-17", 7, "申购金额", "可申上限", "申购", true},
                          Case{10, "1-21-4-18", 8, "赎回份额", "可赎数量", "赎回", false}}) {
        auto p = pageOfEntry<ZkFundLofEntrustPage>(c.type, c.function);
        ASSERT_TRUE(p) << c.type;
        EXPECT_EQ(p->lofType(), c.kind);
        EXPECT_EQ(p->availableHint()->text(), c.availableHint);
        EXPECT_EQ(p->confirmButton()->titleForState(pf::ControlStateNormal), c.confirm);
        // One flag decides both rows: the purchase shows the fund row and hides the 全部 button, and
        // the redemption does the reverse.
        EXPECT_EQ(p->fundHint()->isHidden(), !c.fundRow);
        EXPECT_EQ(p->buttonAll()->isHidden(), c.fundRow) << "全部 on the redemption only";
        // The price field is outside the view tree, not merely hidden.
        EXPECT_EQ(p->priceField()->superview(), nullptr) << "no price row";
        EXPECT_EQ(p->frame(), ZkTradeFuncPageMaker::detailFrame());
        p->componentDidDisappear();
        p->removeFromSuperview();
        page.reset();
    }
}

TEST_F(FundLofEntrustPageTest, AListedFundBoughtWithLIsHeldAndRedeemedWhole) {
    auto buy = pageOfEntry<ZkFundLofEntrustPage>(9, "1-21-4-17");
    ASSERT_TRUE(buy);
    // The label stays at "--" until the capital's answer; the available money compared below
    // depends on it.
    ASSERT_TRUE(pumpUntil([&] { return buy->fundLabel()->text() != "--"; }));
    typeFund();
    const std::string shenzhen = buy->accountField()->text();
    EXPECT_EQ(shenzhen.rfind("深圳", 0), 0u) << "the account of the fund's market: " << shenzhen;
    EXPECT_EQ(buy->availableLabel()->text(), "1000000") << "the money available";
    buy->volumeField()->setText("10000");
    std::string confirmation;
    auto notice = order(&confirmation);
    ASSERT_TRUE(notice);
    // The form shows the account as market, "-" and number, but the confirmation has the number
    // alone, hence the cut after the dash.
    EXPECT_EQ(confirmation, "股东账号:" + shenzhen.substr(shenzhen.find('-') + 1) +
                                "\n基金代码:161005\n基金名称:" +
                                server->market().findCode(kFundCode)->name + "\n申购金额:10000");
    EXPECT_EQ(notice->message(), "基金申购已提交,委托号:" + std::to_string(lastEntrustNo()));
    auto sent = requestsOf("103/302");
    ASSERT_EQ(sent.size(), 1u);
    // With the price sent as 1, entrust_amount carries the 10000 typed as money, not a count of
    // shares.
    for (const char* column : {"entrust_prop=L", "entrust_price=1", "entrust_bs=1",
                               "entrust_amount=10000", "exchange_type=2"})
        EXPECT_NE(sent[0].find(column), std::string::npos) << column << " in " << sent[0];
    auto held = positionOf(kFundCode);
    ASSERT_TRUE(held);
    // The net value is in thousandths, so the money is multiplied by 1000 before dividing: a value
    // of 1250 would give 10000 * 1000 / 1250 = 8000 shares.
    EXPECT_EQ(held->current, 10000 * 1000 / sim::fundNav(*server->market().findCode(kFundCode)));
    tapAlert(0);
    buy->componentDidDisappear();
    buy->removeFromSuperview();
    // Subscribed shares may be redeemed from the next trading day: a day passes.
    {
        // The lock lasts only for this block; held any longer, it would keep the counter from
        // answering the redemption page.
        std::lock_guard lock(server->counters().mutex());
        for (auto& p : server->counters().state().byFundAccount(kAccount).second->positions)
            if (p.code == kFundCode) p.boughtDate = 20000101;
    }

    auto sell = pageOfEntry<ZkFundLofEntrustPage>(10, "1-21-4-18");
    ASSERT_TRUE(sell);
    typeFund();
    // With the purchase date moved back, the whole holding is on offer.
    EXPECT_EQ(sell->availableLabel()->text(), std::to_string(held->current));
    sell->_quanbuPressed();
    EXPECT_EQ(sell->volumeField()->text(), std::to_string(held->current));
    notice = order();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->message(), "基金赎回已提交,委托号:" + std::to_string(lastEntrustNo()));
    // The position is still listed after the redemption, with nothing left in it.
    EXPECT_EQ(positionOf(kFundCode)->current, 0);
}

// Each request carries the page's own sender id, and its answer still fills the form.
TEST_F(FundLofEntrustPageTest, EachRequestCarriesThePagesSenderIdAndItsAnswerArrives) {
    // With the flag down the page asks for the accounts (104/217) itself, and the second wait
    // below sees the answer raise it again.
    session()->usermodels()->setAllStockAccountReq(false);
    auto buy = pageOfEntry<ZkFundLofEntrustPage>(9, "1-21-4-17");
    ASSERT_TRUE(buy);
    ASSERT_TRUE(pumpUntil([&] { return buy->fundLabel()->text() != "--"; })) << "the capital";
    ASSERT_TRUE(pumpUntil([&] { return session()->usermodels()->allStockAccountReq(); }));
    EXPECT_FALSE(buy->accountField()->text().empty()) << "the accounts' answer fills the picker";
    typeFund();
    buy->volumeField()->setText("10000");
    auto notice = order();
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->message().rfind("基金申购已提交", 0), 0u) << notice->message();
    tapAlert(0);
    struct Case {
        const char* function;
        int64_t sender;
    };
    // 103/403 is not in this list because the redemption form asks it; its id, 1004, is checked at
    // the end.
    for (const Case& c : {Case{"103/302", 1001}, Case{"103/405", 1002}, Case{"103/301", 1003},
                          Case{"104/217", 1005}, Case{"103/407", 1006}})
        EXPECT_THAT(sendersOf(c.function), ::testing::Contains(c.sender)) << c.function;
    buy->componentDidDisappear();
    buy->removeFromSuperview();

    auto sell = pageOfEntry<ZkFundLofEntrustPage>(10, "1-21-4-18");
    ASSERT_TRUE(sell);
    // The date is not moved back here, unlike in the test above, so the look-up finds the shares
    // but none to redeem.
    typeFund();
    // Subscribed today, the shares may be redeemed from the next trading day.
    EXPECT_EQ(sell->availableLabel()->text(), "0") << "the shares just bought";
    // The position table asks 403 for itself; the page's own 403 names the fund.
    const auto redeemable = requestsOf("103/403");
    ASSERT_FALSE(redeemable.empty());
    EXPECT_TRUE(zkordertest::carriesColumn(redeemable.back(), "stock_code=161005"))
        << redeemable.back();
    // The last 403 was just shown to name the fund, so this id is the page's own and not the
    // position table's.
    EXPECT_EQ(senderOfLast("103/403"), 1004);
}

TEST_F(FundLofEntrustPageTest, TheFormIsCheckedBeforeAnythingIsSent) {
    auto p = pageOfEntry<ZkFundLofEntrustPage>(9, "1-21-4-17");
    ASSERT_TRUE(p);
    struct Case {
        const char* code;
        const char* volume;
        const char* message;
    };
    // The cases follow the checks: a missing code, a missing amount, a wrong character, and an
    // amount that counts as zero. "0.5" passes the character check and is still refused, so an
    // amount below one is treated as nothing.
    for (const Case& c : {Case{"", "100", "基金代码不能为空!\n请输入基金代码!"},
                          Case{kFundCode, "", "基金申购金额为空!\n请输入申购金额!"},
                          Case{kFundCode, "1a", "基金申购金额中包含非法字符，请重新输入!"},
                          Case{kFundCode, "0.5", "基金申购金额不能为0或空，请确认并重新输入!"}}) {
        // Both fields are set in each case, so nothing typed for the case before remains.
        p->codeField()->setText(c.code);
        p->volumeField()->setText(c.volume);
        p->confirmPressed();
        auto alert = alertShown();
        ASSERT_TRUE(alert) << c.message;
        EXPECT_EQ(alert->message(), c.message);
        // Closed before the next case, whose alert would otherwise be mistaken for this one.
        tapAlert(0);
    }
    // Looked at after all the cases, so an order sent by any of them would show.
    EXPECT_TRUE(requestsOf("103/302").empty());
}

// The order is what its confirmation showed: a look-up answered while the confirmation is on
// screen picks the fund's market account for the form, not for the order confirmed.
TEST_F(FundLofEntrustPageTest, TheOrderIsWhatItsConfirmationShowed) {
    auto buy = pageOfEntry<ZkFundLofEntrustPage>(9, "1-21-4-17");
    ASSERT_TRUE(buy);
    // Returns the confirmation's lines by their labels, taken before the look-up's answer can
    // change the account in the form.
    const auto shown = confirmBeforeTheLookUp("10000");
    tapAlert(0);
    ASSERT_TRUE(pumpUntil([&] { return !requestsOf("103/302").empty(); }));
    const std::string sent = requestsOf("103/302").front();
    // Account, code and amount must be those the customer read; a label missing from the
    // confirmation makes the look-up by name fail the test.
    EXPECT_TRUE(carriesAll(
        sent, {"stock_account=" + shown.at("股东账号"), "stock_code=" + shown.at("基金代码"),
               "entrust_amount=" + shown.at("申购金额")}))
        << sent;
}

}  // namespace
