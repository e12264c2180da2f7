/*
 * Drives the page that returns lent shares out of shares already held, and checks its labels and
 * alerts against the requests recorded by sub-system and function number. The fixture supplies two
 * building steps: taking a security by its code, and creating a lending debt through a short sell
 * on another page. The order matters: the debt has to exist before the page can offer something to
 * return, and the security has to be taken before a quantity can be confirmed. The repayment key
 * lives in runtime memory outside the pages, so it is written before a page is made and removed
 * after each test.
 */
#include "trade/collateral/ZkMarginDirectStockPage.h"

#include <gtest/gtest.h>

#include <string>

#include "net/ZkBusinessTable.h"
#include "quote/ZkStockBasicInfo.h"
#include "trade/margin/MarginOrderFixture.h"
#include "trade/margin/ZkMarginCreditPage.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace {

using namespace zkmargintest;

class MarginDirectStockPageTest : public MarginOrderTest {
protected:
    void TearDown() override {
        ZkConfigration::removeRtMemoryWithKey(ZkMarginDirectStockPage::kKeyPayBackWay);
        MarginOrderTest::TearDown();
    }
    // Clears the field so that the typed digits do not join older text, then waits for the page to
    // hold that security, which comes with a later answer. A failed ASSERT only leaves this
    // helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    void typeCode(ZkMarginOrderFormPage& page, const std::string& code) {
        driver->tap(page.codeField());
        page.codeField()->setText("");
        driver->typeText(code);
        ASSERT_TRUE(
            pumpUntil([&] { return page.basicInfo() && page.basicInfo()->code() == code; }));
    }
    // A short sell of the code that deals at once at its day's lower limit.
    void shortSell(const std::string& volume) {
        auto page = show(ZkMarginCreditPage::createMarginSellPage());
        ASSERT_NO_FATAL_FAILURE(typeCode(*page, kCode));
        // Waits for the page's own price and available quantity before typing, since a late answer
        // could otherwise change the fields under the typed values.
        ASSERT_TRUE(pumpUntil([&] {
            return !page->priceField()->text().empty() && page->availableLabel()->text() != "--";
        }));
        typeInto(page->priceField(), money(quoteOf(kCode).limitDown));
        typeInto(page->volumeField(), volume);
        driver->tap(page->confirmButton());
        ASSERT_TRUE(alertTitled("交易确认"));
        tapAlert(0);
        ASSERT_TRUE(alertTitled("交易提示"));
        tapAlert(0);
        // The debt shows that the sell has dealt, which the closed alerts alone do not.
        ASSERT_TRUE(pumpUntil([&] { return debtOf("slo") > 0; }));
    }
};

// Lent shares go back straight from the shares held: the page asks the margin counter for the
// accounts and the returnable quantity, the confirmation shows what is sent, and the debt is gone.
TEST_F(MarginDirectStockPageTest, LentSharesAreReturnedWithSharesHeld) {
    // With 1000 shares held and 200 owed, the debt is the smaller figure, so 200 is expected below
    // both as returnable and as owed.
    hold(kCode, {{kOwnSeat, 1000}});
    ASSERT_NO_FATAL_FAILURE(shortSell("200"));
    // With this flag off, the page shown next is expected to send its own account request.
    session()->usermodels()->setAllStockAccountReq(false);
    auto page = show(ZkMarginDirectStockPage::createPage());
    EXPECT_FALSE(requestsOf("112/407").empty()) << "the credit account's holders";
    EXPECT_TRUE(requestsOf("103/407").empty()) << "never the ordinary counter's";
    EXPECT_FALSE(requestsOf("112/706").empty()) << "the lending debts on top";
    ASSERT_NO_FATAL_FAILURE(typeCode(*page, kCode));
    ASSERT_TRUE(pumpUntil([&] { return page->availableLabel()->text() == "200"; }))
        << page->availableLabel()->text() << " after " << requestsOf("112/701").back();
    EXPECT_TRUE(page->returnableKnown());
    ASSERT_FALSE(requestsOf("112/701").empty());
    for (const char* column : {"entrust_prop=0", "stock_code=600000", "exchange_type=1"})
        EXPECT_TRUE(carries(requestsOf("112/701").back(), column)) << column;
    // Waited for separately, because a returnable quantity on screen does not mean that the debt
    // figure has arrived.
    EXPECT_TRUE(pumpUntil([&] { return page->loanLabel()->text() == "200"; }))
        << "the shares owed: " << page->loanLabel()->text();

    typeInto(page->volumeField(), "200");
    driver->tap(page->confirmButton());
    auto confirm = alertTitled("交易确认");
    ASSERT_TRUE(confirm);
    // The whole text is compared, rows parted by \r, so a missing, added or reordered row fails
    // too.
    EXPECT_EQ(confirm->message(), std::string("股东账号:") + kShanghaiAccount +
                                      "\r系统自动顺序还券\r操作类别:现券还券\r证券代码:600000"
                                      "\r证券名称:" +
                                      page->basicInfo()->name() + "\r委托数量:200");
    ASSERT_EQ(confirm->buttonTitleAtIndex(0), "确定");
    tapAlert(0);
    ASSERT_TRUE(pumpUntil([&] { return !requestsOf("112/708").empty(); }));
    const std::string sent = requestsOf("112/708").back();
    for (const std::string& column :
         std::vector<std::string>{"occur_amount=200", "stock_code=600000", "exchange_type=1",
                                  std::string("stock_account=") + kShanghaiAccount})
        EXPECT_TRUE(carries(sent, column)) << column << " in " << sent;
    auto done = alertTitled("交易提示");
    ASSERT_TRUE(done);
    EXPECT_NE(done->message().find("委托请求已提交"), std::string::npos) << done->message();
    tapAlert(0);
    // Read without a wait: by the time the notice is shown the debt must already be gone.
    EXPECT_EQ(debtOf("slo"), 0);
}

// An unknown returnable quantity is no limit to fill: the share buttons stay disabled and fill
// nothing; quantities are positive whole shares.
TEST_F(MarginDirectStockPageTest, AnUnknownReturnableFillsNothingAndOnlyWholeSharesGo) {
    // The answer succeeds and names the security but has no quantity column, which sets "unknown"
    // apart from a quantity of zero and from a refused request.
    server->registry().on(112, 701, [](const sim::Request& r) {
        auto table = std::make_shared<ZkBusinessTable>(r.subSystemNo, r.functionId);
        table->addStringColumn("stock_code");
        table->appendRow();
        table->setStringValue_String("stock_code", kCode);
        return sim::Answer::withTable(table);
    });
    auto page = show(ZkMarginDirectStockPage::createPage());
    ASSERT_NO_FATAL_FAILURE(typeCode(*page, kCode));
    ASSERT_TRUE(pumpUntil([&] { return !requestsOf("112/701").empty(); }));
    // The wait above proves only that the request went out. Without this pause the "--" could
    // simply mean that the answer had not been read yet.
    settle(0.3);
    EXPECT_EQ(page->availableLabel()->text(), "--");
    EXPECT_FALSE(page->returnableKnown());
    EXPECT_FALSE(page->fullButton()->isEnabled());
    // Called directly because a disabled button takes no tap: the handler itself must also refuse
    // to fill.
    page->avlVolumeAdjustPressed(*page->fullButton());
    EXPECT_EQ(page->volumeField()->text(), "") << "never the largest number";

    // A fraction, a zero and an empty field all get the same message. Each alert is closed before
    // the next value, so that every round sees its own.
    for (const char* volume : {"12.5", "0", ""}) {
        page->volumeField()->setText(volume);
        page->confirmButtonPressed();
        auto alert = alertShown();
        ASSERT_TRUE(alert) << volume;
        EXPECT_EQ(alert->message(), ZkMarginDirectStockPage::kTextVolumeEmpty) << volume;
        tapAlert(0);
    }
    EXPECT_TRUE(requestsOf("112/708").empty());
}

// The return goes for the security its confirmation shows: a code shortened on the keypad since
// the security was taken names none, so nothing is confirmed and nothing is returned.
TEST_F(MarginDirectStockPageTest, ACodeChangedSinceTheSecurityWasTakenReturnsNothing) {
    auto page = show(ZkMarginDirectStockPage::createPage());
    ASSERT_NO_FATAL_FAILURE(typeCode(*page, kCode));
    typeInto(page->volumeField(), "100");
    driver->tap(page->codeField());
    // One deletion turns 600000 into 60000, after the page has already taken the security for the
    // full code.
    page->keyDelPressed();
    ASSERT_EQ(page->codeField()->text(), std::string(kCode).substr(0, 5));
    driver->tap(page->confirmButton());
    auto refused = alertShown();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message(), ZkMarginDirectStockPage::kTextNoSuchCode);
    tapAlert(0);
    // Gives a wrongly sent return time to appear before its absence is checked.
    settle();
    EXPECT_TRUE(requestsOf("112/708").empty());
}

// The chosen-contract kind is the fourth flag of the repayment key.
TEST_F(MarginDirectStockPageTest, TheContractKindIsTheFourthFlag) {
    const struct {
        const char* value;
        // The expected size of the kind list: "1,1,1,0" gives 1 because its fourth flag is off,
        // and "0,0,0,1" gives 2. "0,0,1" has no fourth flag, which counts as off, and the 1 in
        // third place adds nothing.
        size_t kinds;
    } cases[] = {{"1,1,1,0", 1}, {"0,0,0,1", 2}, {"0,0,1", 1}};
    for (const auto& c : cases) {
        ZkConfigration::writeRtMemoryWithKey_WithValue(ZkMarginDirectStockPage::kKeyPayBackWay,
                                                       c.value);
        EXPECT_EQ(ZkMarginDirectStockPage::createPage()->kindArray().size(), c.kinds) << c.value;
    }
}

}  // namespace
