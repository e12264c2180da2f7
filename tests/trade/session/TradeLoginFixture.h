// The trade login as the frame runs it: the shipped component registry, the root controller's
// main screen in a window worked by the UI driver, the simulator's counters on loopback over TLS,
// on the manual clock.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/ZkConfigration.h"
#include "config/ZkRequirementsConfig.h"
#include "config/ZkSysConfig.h"
#include "frame/ZkComponentFactory.h"
#include "frame/ZkMessageCenter.h"
#include "frame/ZkPopPageView.h"
#include "frame/ZkViewController.h"
#include "net/ZkNetworkControllerFixture.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/ControlsDriver.h"
#include "platform/ui/testing/UiDriver.h"
#include "sim/fixture/Customers.h"
#include "support/FrameWindow.h"
#include "support/ThreadList.h"
#include "trade/session/ZkStockAccountModel.h"
#include "trade/session/ZkTradeConfigration.h"
#include "trade/session/ZkTradeLoginPage.h"
#include "trade/session/ZkUserTradeInfoModels.h"

namespace zktradelogintest {

inline const char* kPassword = sim::kDefaultDemoPassword;

class TradeLoginFixture : public zknettest::ControllerFixture {
protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        if (HasFatalFailure()) return;
        server->log().setSink([this](const std::string& line) { requests.add(line); });
        pf::Animation::discardAll();
        ZkSysConfig::resetForTesting();
        ZkRequirementsConfig::resetForTesting();
        ZkTradeConfigration::resetForTesting();
        // As the simulator announces by default: no phone registration before the trade login.
        ZkConfigration::writeRtMemoryWithKey_WithValue("reg_support_show", pf::Value("false"));
        zktest::openFrame(root, window, driver);
        if (HasFatalFailure()) return;
        ZkTradeConfigration::loadMultiTradeAccountInfo();
        ASSERT_TRUE(ZkMessageCenter::sendMessage(ZkMessage::create(2002)));
        window->layoutIfNeeded();
        driver->runUntilIdle();
    }
    void TearDown() override {
        // The authentication waits end within their limit; let them.
        if (driver) advanceAnswered(*driver, ZkTradeLoginPage::kAuthenticationWait + 1);
        settle(0.1);
        driver.reset();
        pf::Application::shared().resetForTesting();
        window.reset();
        root.reset();
        pf::Animation::discardAll();
        ZkTradeConfigration::resetForTesting();
        ZkViewController::resetForTesting();
        ZkComponentFactory::resetForTesting();
        ZkSysConfig::resetForTesting();
        ZkRequirementsConfig::resetForTesting();
        ControllerFixture::TearDown();
    }

    static std::shared_ptr<ZkTradeConfigration> session() {
        return ZkTradeConfigration::sharedManager();
    }
    // The login page in the general pop-up.
    std::shared_ptr<ZkTradeLoginPage> loginPage() const {
        auto it = root->popPagesDic().find(ZkViewController::kGeneralPopID);
        if (it == root->popPagesDic().end() || !it->second) return nullptr;
        return std::dynamic_pointer_cast<ZkTradeLoginPage>(
            it->second->popContentView()->presentedPage());
    }
    bool pumpUntil(const std::function<bool()>& done, double seconds = 30) {
        return zktest::pumpMainLoop(
            [&] {
                driver->runUntilIdle();
                return done();
            },
            seconds);
    }
    // The login page's authentication runs on a worker that waits on the clock.
    bool quiet() override {
        auto page = root ? loginPage() : nullptr;
        return ControllerFixture::quiet() && !(page && page->authenticationAtWorkForTesting());
    }
    void settle(double seconds = 0.2) {
        zktest::pumpMainLoop(
            [&] {
                if (driver) driver->runUntilIdle();
                return false;
            },
            seconds);
    }
    // The trade tab of the main screen, as the user taps it.
    void tapTradeTab() {
        for (const auto& item : root->tabArray()) {
            if (item->tag() == 2) {
                driver->tap(item);
                driver->runUntilIdle();
                window->layoutIfNeeded();
                return;
            }
        }
        FAIL() << "no trade tab";
    }
    // Asks for a trade page as a logged-out user would, with the account key the login offers.
    void requestTradePage(uint32_t number, const std::string& account) {
        auto message = ZkMessage::create(number);
        message->params()["targetpage"] = pf::Value("stocktradehome");
        if (!account.empty()) message->params()["tradeaccount"] = pf::Value(account);
        ZkTradeConfigration::distributeTradeMessage(message);
        driver->runUntilIdle();
        window->layoutIfNeeded();
    }
    // The page shown and its TLS connection authenticated.
    std::shared_ptr<ZkTradeLoginPage> shownLoginPage() {
        std::shared_ptr<ZkTradeLoginPage> page;
        EXPECT_TRUE(pumpUntil([&] {
            page = loginPage();
            return page && session()->isSSLConneted();
        })) << "login page up and authenticated";
        window->layoutIfNeeded();
        driver->runUntilIdle();
        return page;
    }
    void typeInto(const std::shared_ptr<pf::TextField>& field, const std::string& text) {
        driver->tap(field);
        driver->typeText(text);
    }
    // Fills the form as the user types it, the check code read off its button.
    void fillForm(ZkTradeLoginPage& page, const std::string& account, const std::string& password) {
        page.accountField()->setText("");
        typeInto(page.accountField(), account);
        typeInto(page.passwordField(), password);
        if (page.safetyType() == ZkTradeLoginPage::kSafetyCheckCode && page.validateButton())
            typeInto(page.validateField(),
                     page.validateButton()->titleForState(pf::ControlStateNormal));
    }
    void pressConfirm() {
        driver->tap(driver->theByText("确定"));
        driver->runUntilIdle();
    }
    // Logs the account in through the login page, as the user does, and lets the trade tab that
    // the login lands on settle; withStockAccounts: once the account's shareholder accounts, which
    // the query tables ask with, are in too.
    void logInThroughTheForm(const std::string& typeName, const std::string& account,
                             bool withStockAccounts = false) {
        const std::string key = typeName + "-" + account;
        requestTradePage(ZkTradeConfigration::kMsgLoginAgain, key);
        auto page = shownLoginPage();
        ASSERT_TRUE(page);
        fillForm(*page, account, kPassword);
        pressConfirm();
        ASSERT_TRUE(pumpUntil([&] { return session()->currentAccount() == key; }));
        if (withStockAccounts) {
            ASSERT_TRUE(pumpUntil([&] { return session()->usermodels()->allStockAccountReq(); }));
        }
        settle();
    }
    std::vector<uint32_t> switchTabs() const { return tabs; }

    zktest::ThreadList<std::string> requests;
    std::shared_ptr<ZkViewController> root;
    std::shared_ptr<pf::Window> window;
    std::unique_ptr<pf::UiDriver> driver;
    std::vector<uint32_t> tabs;
};

}  // namespace zktradelogintest
