// The reserved funds page against the simulator: the figures shown are the agreement's, and the
// set request carries the amount whatever the counter type.
#include <gtest/gtest.h>

#include "CashPageFixture.h"
#include "trade/cash/ZkPreserveFundSettingPage.h"

namespace {

class ZkPreserveFundSettingPageTest : public zkcashtest::CashPageFixture {
protected:
    // Signing first gives the page an agreement to show. A filled amount label means that its
    // figures have arrived.
    std::shared_ptr<ZkPreserveFundSettingPage> readyPage() {
        signedAgreement();
        auto page = ZkPreserveFundSettingPage::initWithFrame({});
        display(page);
        EXPECT_TRUE(pumpUntil([&] { return !page->amountLabel()->text().empty(); }));
        return page;
    }
};

TEST_F(ZkPreserveFundSettingPageTest, TheAmountIsSentAndShownWhateverTheCounterType) {
    recordAndPass(103, 28503);
    for (const char* counterType : {"0", "3"}) {
        SCOPED_TRACE(counterType);
        // The type is written before the page is created, so the page lives entirely under it.
        // Both values must lead to the same request and figures.
        ZkConfigration::writeRtMemoryWithKey_WithValue("counter_type_support", counterType);
        // The record grows over both passes, so each one checks for a single request more than
        // before.
        const size_t before = requestsOf(103, 28503).size();
        auto page = readyPage();
        // The second pass starts from 1000.00 again, although the first stored 12.34, because
        // readyPage signs the agreement anew.
        EXPECT_EQ(page->amountLabel()->text(), "1000.00");
        EXPECT_EQ(page->currencyLabel()->text(), "0");
        // The third decimal is dropped during typing, not rounded later: 12.345 becomes 12.34,
        // stored as 12340 thousandths.
        typeKeys(page->amountField(), "12.345");
        EXPECT_EQ(page->amountField()->text(), "12.34");
        tap(page->confirmButton());
        EXPECT_EQ(takeAlert(), "预留资金设置完成!");
        ASSERT_EQ(requestsOf(103, 28503).size(), before + 1);
        EXPECT_EQ(zkbanktest::column(requestsOf(103, 28503).back(), "ofcash_balance"), "12.34");
        EXPECT_EQ(cashState()["retained"], 12340);
        // The label follows with a later answer, so it is waited for instead of being read
        // straight after the notice.
        EXPECT_TRUE(pumpUntil([&] { return page->amountLabel()->text() == "12.34"; }));
        EXPECT_FALSE(page->timeLabel()->text().empty());
        EXPECT_TRUE(page->amountField()->text().empty());
    }
}

TEST_F(ZkPreserveFundSettingPageTest, TheAmountFieldTakesTwoDecimalsAndReplacesALoneZero) {
    auto page = readyPage();
    // Each case is the text already there, the key typed and the result. A digit replaces a lone
    // zero, a point extends it to "0.", and a point in an empty field is refused.
    struct Case {
        const char* before;
        const char* typed;
        const char* after;
    } cases[] = {{"12.3", "4", "12.34"}, {"12.34", "5", "12.34"}, {"12.3", ".", "12.3"},
                 {"0", "7", "7"},        {"0", "0", "0"},         {"0", ".", "0."},
                 {"", ".", ""},          {"", "0", "0"},          {"5", "a", "5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " + " + c.typed);
        // The starting text is set without typing, so the field's input rule is applied to the one
        // typed key alone.
        page->amountField()->setText(c.before);
        driver->tap(page->amountField());
        driver->typeText(c.typed);
        EXPECT_EQ(page->amountField()->text(), c.after);
    }
    // Blanks alone count as an empty amount.
    page->amountField()->setText("   ");
    tap(page->confirmButton());
    EXPECT_EQ(takeAlert(), ZkPreserveFundSettingPage::kEmptyAmount);
}

TEST_F(ZkPreserveFundSettingPageTest, ARefusedSettingShowsTheCountersText) {
    auto page = readyPage();
    // Set after the page has loaded, so that the fault meets the setting request.
    server->counters().faults().set(103, 28503, {sim::CounterFault::Kind::CounterError, 1});
    typeKeys(page->amountField(), "8");
    tap(page->confirmButton());
    EXPECT_EQ(takeAlert(), "柜台繁忙，请稍后再试");
    EXPECT_TRUE(noAlert());
    EXPECT_EQ(page->amountField()->text(), "8");
    // Still the 1000.00 of the signed agreement, in thousandths.
    EXPECT_EQ(cashState()["retained"], 1000000);
}

}  // namespace
