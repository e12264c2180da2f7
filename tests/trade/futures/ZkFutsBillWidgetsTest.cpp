#include "trade/session/ZkFutsBillWidgets.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/testing/ControlsDriver.h"
#include "sim/handlers/counter.h"
#include "trade/futures/FuturesFrameFixture.h"
#include "trade/session/ZkInfoLoginPage.h"
#include "widgets/ZkChoiceItem.h"

namespace {

using zkfuturestest::FuturesFrameFixture;
using zkfuturestest::kFuturesKey;

// The counter's bill notice, markup characters and all.
constexpr const char* kNotice = "<b>风险提示</b>";

class FutsBillTest : public FuturesFrameFixture {
protected:
    std::shared_ptr<ZkTradeLoginPage> pageWithBill() {
        auto page = logInUpToTheBill(zktradelogintest::kPassword);
        if (!page || !page->billView()) return nullptr;
        return page;
    }
    bool loggedIn() { return session()->currentAccount() == kFuturesKey; }
};

TEST_F(FutsBillTest, TheBillShowsTheCountersRowsAsTextInTheLaidOutView) {
    auto page = pageWithBill();
    ASSERT_TRUE(page);
    auto bill = page->billView();
    EXPECT_EQ(bill->frame(), pf::Rect(0, 0, 1024, 748));
    EXPECT_EQ(bill->webView()->frame(), pf::Rect(0, 49, 1024, 629));
    EXPECT_EQ(bill->confirmButton()->frame(), pf::Rect(176, 689, 200, 40));
    EXPECT_EQ(bill->cancelButton()->frame(), pf::Rect(668, 689, 200, 40));
    EXPECT_EQ(bill->webView()->url(), ZkFutsBillWidgets::bundleBaseURL());
    window->layoutIfNeeded();
    EXPECT_EQ(driver->findByText(ZkFutsBillWidgets::kTitle).size(), 1u);
    ASSERT_TRUE(pumpUntil([&] { return !bill->webView()->text().empty(); }));
    // The notice reads as the counter wrote it; its tags were never taken for markup.
    EXPECT_NE(bill->webView()->text().find(kNotice), std::string::npos) << bill->webView()->text();
    EXPECT_NE(bill->webView()->text().find(" & "), std::string::npos);
    EXPECT_EQ(bill->pageText().find(kNotice), std::string::npos);
    EXPECT_NE(bill->pageText().find("<nobr>&lt;b&gt;"), std::string::npos);
    EXPECT_EQ(bill->pageText().rfind("<html><head><style ></style></head><body><nobr>", 0), 0u);
    EXPECT_FALSE(loggedIn()) << "no trading before the bill";
}

TEST_F(FutsBillTest, ConfirmingSendsOneConfirmationAndLogsInOnce) {
    auto page = pageWithBill();
    ASSERT_TRUE(page);
    auto bill = page->billView();
    driver->tap(bill->confirmButton());
    EXPECT_TRUE(page->billConfirmPending());
    EXPECT_FALSE(bill->confirmButton()->isEnabled());
    EXPECT_FALSE(bill->cancelButton()->isEnabled());
    // Presses and a leave meanwhile do nothing: the view stays for the answer.
    page->onBillConfirm(*bill);
    page->onBillExit(*bill);
    EXPECT_EQ(page->billView(), bill);
    ASSERT_TRUE(pumpUntil([&] { return loggedIn(); }));
    settle();
    EXPECT_EQ(linesOf("111/1008 "), 1u);
    EXPECT_EQ(page->billView(), nullptr);
    EXPECT_EQ(bill->superview(), nullptr);
    EXPECT_TRUE(frame()) << "the futures frame opens";
}

TEST_F(FutsBillTest, ARefusedConfirmationKeepsTheBillAndTheLoginWaits) {
    auto page = pageWithBill();
    ASSERT_TRUE(page);
    auto bill = page->billView();
    server->counters().faults().set(111, 1008, {sim::CounterFault::Kind::CounterError, 1});
    driver->tap(bill->confirmButton());
    ASSERT_TRUE(pumpUntil([] { return pf::AlertView::visibleAlert() != nullptr; }));
    EXPECT_FALSE(pf::alertMessage(*driver).empty());
    pf::pressAlertButton(*driver, 0);
    settle();
    EXPECT_FALSE(loggedIn());
    EXPECT_EQ(page->billView(), bill);
    EXPECT_TRUE(bill->confirmButton()->isEnabled());
    EXPECT_FALSE(page->billConfirmPending());

    driver->tap(bill->confirmButton());
    ASSERT_TRUE(pumpUntil([&] { return loggedIn(); }));
    EXPECT_EQ(page->billView(), nullptr);
}

TEST_F(FutsBillTest, AFailedBillQueryShowsItsErrorAndNoBill) {
    server->counters().faults().set(111, 1521, {sim::CounterFault::Kind::CounterError, 1});
    requestTradePage(ZkTradeConfigration::kMsgLoginAgain, kFuturesKey);
    auto page = shownLoginPage();
    ASSERT_TRUE(page);
    fillForm(*page, zkfuturestest::kFuturesAccount, zktradelogintest::kPassword);
    pressConfirm();
    ASSERT_TRUE(pumpUntil([] { return pf::AlertView::visibleAlert() != nullptr; }));
    EXPECT_FALSE(pf::alertMessage(*driver).empty());
    settle();
    EXPECT_EQ(page->billView(), nullptr);
    EXPECT_FALSE(loggedIn());
}

TEST_F(FutsBillTest, TheBillPageEscapesEveryRow) {
    EXPECT_EQ(ZkTradeLoginPage::billPageOfRows({"a<b>&c", "\"x'"}),
              "<html><head><style ></style></head><body><nobr>a&lt;b&gt;&amp;c</nobr><br></br>"
              "<nobr>&quot;x&#39;</nobr><br></br></body></html>");
    EXPECT_EQ(ZkTradeLoginPage::billPageOfRows({}),
              "<html><head><style ></style></head><body></body></html>");
}

}  // namespace

namespace {

// The information area's login runs the same bill flow and ends on its own tab.
TEST_F(FutsBillTest, TheInformationLoginConfirmsTheBillOnceAndReturnsToItsTab) {
    auto page = std::dynamic_pointer_cast<ZkInfoLoginPage>(
        std::static_pointer_cast<pf::View>(ZkInfoLoginPage::createInfoLoginPage(
            pf::Value(pf::Value::Dictionary{{"tabindex", pf::Value(int64_t{0})}}))));
    root->popPage_inRect(page, {300, 100, 480, 520});
    window->layoutIfNeeded();
    driver->runUntilIdle();
    ASSERT_TRUE(pumpUntil([&] { return session()->isSSLConneted(); }));
    auto pick = [&](ZkDataPicker& picker, const char* caption) {
        page->dataPicker_didSelectWithItems(
            picker, {ZkChoiceItem::initWithCaption_value(caption, caption)});
        driver->runUntilIdle();
        window->layoutIfNeeded();
    };
    pick(*page->loginTypePicker(), ZkInfoLoginPage::kTradeLogin);
    pick(*page->tradeTypePicker(), ZkTradeConfigration::kTradeTypeNameFutures);
    ASSERT_EQ(page->tradeType(), ZkTradeConfigration::kTradeTypeFutures);
    fillForm(*page, zkfuturestest::kFuturesAccount, zktradelogintest::kPassword);
    pressConfirm();
    ASSERT_TRUE(pumpUntil([&] { return page->billView() != nullptr; })) << driver->dumpTree();
    auto bill = page->billView();
    driver->tap(bill->confirmButton());
    page->onBillConfirm(*bill);
    ASSERT_TRUE(pumpUntil([&] { return loggedIn(); }));
    settle();
    EXPECT_EQ(linesOf("111/1008 "), 1u);
    EXPECT_EQ(page->billView(), nullptr);
    EXPECT_EQ(root->selectedTabTag(), 0);
}

}  // namespace
