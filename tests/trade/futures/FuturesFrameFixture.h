// The futures trade frame after the demo futures customer's login through the login page, with
// its settlement bill confirmed, against the simulator's futures counter.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/ZkFunctionConfig.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/testing/ControlsDriver.h"
#include "trade/frame/TradeFrameFixture.h"
#include "trade/futures/ZkFutureEntrustPage.h"
#include "trade/futures/ZkTradeFutureMainPage.h"
#include "trade/session/ZkFutsBillWidgets.h"

namespace zkfuturestest {

inline const std::string kFuturesAccount = "310001003";
inline const std::string kFuturesKey =
    std::string(ZkTradeConfigration::kTradeTypeNameFutures) + "-" + kFuturesAccount;

class FuturesFrameFixture : public zktest::TradeFrameFixture<ZkTradeFutureMainPage> {
protected:
    FuturesFrameFixture() : TradeFrameFixture(kFuturesAccount) {}
    void SetUp() override {
        ZkFunctionConfig::resetForTesting();
        TradeLoginFixture::SetUp();
    }
    void TearDown() override {
        pf::AlertView::discardAllForTesting();
        TradeLoginFixture::TearDown();
        ZkFunctionConfig::resetForTesting();
    }

    // Up to the shown bill, with the password typed.
    std::shared_ptr<ZkTradeLoginPage> logInUpToTheBill(const std::string& password) {
        requestTradePage(ZkTradeConfigration::kMsgLoginAgain, kFuturesKey);
        auto page = shownLoginPage();
        if (!page) return nullptr;
        fillForm(*page, kFuturesAccount, password);
        pressConfirm();
        EXPECT_TRUE(pumpUntil([&] { return page->billView() != nullptr; })) << driver->dumpTree();
        return page;
    }
    void logInWith(const std::string& password) {
        auto page = logInUpToTheBill(password);
        ASSERT_TRUE(page && page->billView());
        driver->tap(driver->theByText(ZkFutsBillWidgets::kConfirm));
        ASSERT_TRUE(pumpUntil([&] { return session()->currentAccount() == kFuturesKey; }));
        settle();
    }
    void logIn() override { logInWith(zktradelogintest::kPassword); }

    // The order page the frame opened, once its first answers are in.
    std::shared_ptr<ZkFutureEntrustPage> orderPage() {
        auto frame = loggedInFrame();
        if (!frame) return nullptr;
        auto page = std::dynamic_pointer_cast<ZkFutureEntrustPage>(frame->detailComponent());
        EXPECT_TRUE(page) << "the futures menu opens the order page first";
        if (page) {
            EXPECT_TRUE(pumpUntil([&] { return page->objectArray()[0]->text() != "--"; }));
        }
        return page;
    }
    // Alerts shown, in turn: the message of the one on screen, then it is closed with its first
    // button.
    std::string takeAlert() {
        if (!pumpUntil([] { return pf::AlertView::visibleAlert() != nullptr; })) return "";
        const std::string message = pf::alertMessage(*driver);
        pf::pressAlertButton(*driver, 0);
        driver->runUntilIdle();
        return message;
    }
};

}  // namespace zkfuturestest
