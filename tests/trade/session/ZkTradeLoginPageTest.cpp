#include "trade/session/ZkTradeLoginPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trade/session/TradeLoginFixture.h"

namespace {

using zktradelogintest::kPassword;
using zktradelogintest::TradeLoginFixture;

const std::string kStock = ZkTradeConfigration::kTradeTypeNameStock;
const std::string kFutures = ZkTradeConfigration::kTradeTypeNameFutures;
const std::string kMargin = ZkTradeConfigration::kTradeTypeNameMargin;

class TradeLoginCountersTest : public TradeLoginFixture {};

TEST_F(TradeLoginCountersTest, TheTradeTabOpensTheLoginAndASecuritiesLoginFillsTheSession) {
    tapTradeTab();
    auto page = shownLoginPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->tradeTypeLabel()->text(), kStock);
    fillForm(*page, "310001001", kPassword);
    pressConfirm();
    ASSERT_TRUE(pumpUntil([&] { return ZkTradeConfigration::loginstatus(); }))
        << driver->dumpTree();
    auto model = session()->usermodels();
    ASSERT_TRUE(model);
    EXPECT_EQ(session()->currentAccount(), kStock + "-310001001");
    EXPECT_EQ(model->account(), "310001001");
    EXPECT_EQ(model->clientID(), "10001");
    EXPECT_EQ(model->branchNo(), "1001");
    EXPECT_TRUE(model->sessionNo() && !model->sessionNo()->empty());
    EXPECT_EQ(model->password(), kPassword);
    EXPECT_TRUE(pumpUntil([&] { return model->allStockAccountReq(); }));
    EXPECT_FALSE(model->allStockAccountModels().empty());
    EXPECT_TRUE(model->stockAccountWithExchangeType(std::string("1")).has_value());
    EXPECT_EQ(page->passwordField()->text(), "") << "the typed password is wiped";
    EXPECT_EQ(root->selectedTabTag(), 2);
}

TEST_F(TradeLoginCountersTest, AMarginLoginFromATradePageRequestOpensTheMarginSession) {
    requestTradePage(ZkTradeConfigration::kMsgOpenTradePage, "");
    ASSERT_TRUE(loginPage()) << "a trade page asked for while logged out pops up the login";
    requestTradePage(ZkTradeConfigration::kMsgLoginAgain, kMargin + "-310001002");
    auto page = shownLoginPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->tradeTypeLabel()->text(), kMargin);
    EXPECT_EQ(page->accountField()->text(), "310001002");
    fillForm(*page, "310001002", kPassword);
    pressConfirm();
    ASSERT_TRUE(pumpUntil([&] { return ZkTradeConfigration::loginstatus(); }));
    EXPECT_EQ(session()->currentAccount(), kMargin + "-310001002");
    EXPECT_EQ(session()->currentTradeType(), ZkTradeConfigration::kTradeTypeMargin);
    auto model = session()->usermodels();
    EXPECT_TRUE(pumpUntil([&] { return model->allStockAccountReq(); }));
    EXPECT_FALSE(model->allStockAccountModels().empty());
    EXPECT_EQ(session()->loginedMarginAccountArray().size(), 1u);
}

TEST_F(TradeLoginCountersTest, AFuturesLoginAsksForTheBillAndConfirmingItLogsIn) {
    requestTradePage(ZkTradeConfigration::kMsgSwitchAccount, kFutures + "-310001003");
    auto page = shownLoginPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->tradeType(), ZkTradeConfigration::kTradeTypeFutures);
    fillForm(*page, "310001003", kPassword);
    pressConfirm();
    ASSERT_TRUE(pumpUntil([&] { return page->billView() != nullptr; })) << driver->dumpTree();
    EXPECT_FALSE(ZkTradeConfigration::loginstatus()) << "no trading before the bill";
    auto bill = page->billView();
    EXPECT_NE(bill->pageText().find("<nobr>模拟期货结算单"), std::string::npos);
    driver->tap(driver->theByText(ZkFutsBillWidgets::kConfirm));
    ASSERT_TRUE(pumpUntil([&] { return ZkTradeConfigration::loginstatus(); }));
    EXPECT_EQ(session()->currentAccount(), kFutures + "-310001003");
    EXPECT_EQ(session()->usermodels()->password(), kPassword);
    EXPECT_EQ(page->billView(), nullptr);
}

TEST_F(TradeLoginCountersTest, DecliningTheFuturesBillEndsTheLogin) {
    requestTradePage(ZkTradeConfigration::kMsgLoginAgain, kFutures + "-310001003");
    auto page = shownLoginPage();
    ASSERT_TRUE(page);
    fillForm(*page, "310001003", kPassword);
    pressConfirm();
    ASSERT_TRUE(pumpUntil([&] { return page->billView() != nullptr; }));
    driver->tap(driver->theByText(ZkFutsBillWidgets::kCancel));
    settle();
    EXPECT_FALSE(ZkTradeConfigration::loginstatus());
    EXPECT_EQ(page->billView(), nullptr);
    EXPECT_EQ(pf::alertMessage(*driver), ZkTradeLoginPage::kBillDeclined);
}

TEST_F(TradeLoginCountersTest, AWrongPasswordShowsTheCountersTextAndKeepsTheForm) {
    tapTradeTab();
    auto page = shownLoginPage();
    ASSERT_TRUE(page);
    fillForm(*page, "310001001", "000000");
    pressConfirm();
    ASSERT_TRUE(pumpUntil([&] { return !driver->findByClass("AlertView").empty(); }));
    EXPECT_EQ(pf::alertMessage(*driver), "账号或密码错误");
    EXPECT_FALSE(ZkTradeConfigration::loginstatus());
    EXPECT_EQ(page->accountField()->text(), "310001001");
    EXPECT_EQ(page->passwordField()->text(), "000000") << "a refused login keeps the form";
}

TEST_F(TradeLoginCountersTest, ASilentAuthenticationEndsAfterSixSecondsAndTheFormStaysUsable) {
    server->registry().onAnySubSystem(32, [](const sim::Request&) { return sim::Answer::none(); });
    tapTradeTab();
    auto page = loginPage();
    ASSERT_TRUE(page);
    settle();
    driver->advance(ZkTradeLoginPage::kAuthenticationWait - 0.5);
    settle();
    EXPECT_TRUE(driver->findByClass("AlertView").empty()) << "nothing before the limit";
    driver->advance(1);
    ASSERT_TRUE(pumpUntil([&] { return !driver->findByClass("AlertView").empty(); }));
    EXPECT_EQ(pf::alertMessage(*driver), ZkTradeLoginPage::kAuthenticationFailed);
    EXPECT_FALSE(session()->isSSLConneted());
    EXPECT_FALSE(ZkTradeConfigration::loginstatus());
    pf::pressAlertButton(*driver, 0);
    settle();

    // The form still works: the next login connects and waits again, and the counter is never
    // asked while the client is not authenticated.
    fillForm(*page, "310001001", kPassword);
    pressConfirm();
    settle();
    driver->advance(ZkTradeLoginPage::kAuthenticationWait + 0.5);
    ASSERT_TRUE(pumpUntil([&] { return !driver->findByClass("AlertView").empty(); }));
    EXPECT_EQ(pf::alertMessage(*driver), ZkTradeLoginPage::kAuthenticationFailed);
    EXPECT_FALSE(ZkTradeConfigration::loginstatus());
    EXPECT_EQ(page->accountField()->text(), "310001001");
    for (const auto& line : requests.all())
        EXPECT_EQ(line.find("103/200"), std::string::npos) << line;
}

}  // namespace
