// The stock order pages against the simulator's stock counter after a real login.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "config/ZkFunctionConfig.h"
#include "frame/ZkViewPage.h"
#include "net/ZkNetworkController.h"
#include "platform/ui/AlertView.h"
#include "quote/ZkCodeInfo.h"
#include "sim/fixture/Market.h"
#include "sim/handlers/counter.h"
#include "trade/frame/ZkEntrustInfo.h"
#include "trade/frame/ZkTradeFuncPage.h"
#include "trade/frame/ZkTradeMainFuncEntity.h"
#include "trade/frame/ZkTradeMainPage.h"
#include "trade/session/TradeOrderFixture.h"
#include "trade/stock/ZkAgreementDisplayView.h"

#include "trade/stock/ZkStockEntrustPage.h"

namespace zkstockordertest {

inline constexpr const char* kAccount = "310001001";
inline constexpr const char* kShanghaiAccount = "A123456781";
inline constexpr const char* kOwnSeat = "210001";
inline constexpr const char* kOtherSeat = "210091";
inline constexpr const char* kCode = "600000";

// The order pages against the simulator's stock counter after a real login, on the manual clock.
class StockEntrustPageTest : public zktradelogintest::TradeOrderFixture {
protected:
    StockEntrustPageTest() : TradeOrderFixture(kAccount, kShanghaiAccount) {}
    void SetUp() override {
        TradeOrderFixture::SetUp();
        if (HasFatalFailure()) return;
        logInThroughTheForm(ZkTradeConfigration::kTradeTypeNameStock, kAccount);
    }
    void TearDown() override {
        if (page) page->componentDidDisappear();
        page.reset();
        ZkConfigration::removeRtMemoryWithKey(ZkStockEntrustPage::kKeyMoreSeat);
        pf::AlertView::discardAllForTesting();
        TradeOrderFixture::TearDown();
    }
    // The page of the trade tab, as the user opens it.
    std::shared_ptr<ZkStockEntrustPage> pageOfTheTradeTab() {
        tapTradeTab();
        std::shared_ptr<ZkTradeMainPage> frame;
        pumpUntil([&] {
            frame = std::dynamic_pointer_cast<ZkTradeMainPage>(root->presentedPage());
            return frame != nullptr;
        });
        if (!frame) return nullptr;
        return std::dynamic_pointer_cast<ZkStockEntrustPage>(frame->detailComponent());
    }
    // A page of the direction on the main screen, displayed.
    std::shared_ptr<ZkStockEntrustPage> ownPage(int32_t type) {
        auto p = ZkStockEntrustPage::initWithFrame(ZkTradeFuncPageMaker::detailFrame());
        p->setEntrustType(type);
        root->view()->addSubview(p);
        p->componentDidDisplay();
        window->layoutIfNeeded();
        driver->runUntilIdle();
        return p;
    }
    // Puts the page on the main screen, displayed, as the page under test.
    template <class Page>
    std::shared_ptr<Page> showPage(std::shared_ptr<Page> p) {
        root->view()->addSubview(p);
        p->componentDidDisplay();
        window->layoutIfNeeded();
        driver->runUntilIdle();
        page = p;
        return p;
    }
    // The page the trade menu's entry of the type opens while the functions are offered (under
    // the name), displayed.
    template <class Page>
    std::shared_ptr<Page> pageOfMenuEntry(int32_t type,
                                          std::initializer_list<const char*> functions,
                                          const char* name) {
        auto offer = [&](bool on) {
            for (const char* id : functions)
                ZkFunctionConfig::sharedManager()->enableFunctionItem(
                    {{"id", pf::Value(id)},
                     {"name", pf::Value(name)},
                     {"enable", pf::Value(on ? "true" : "false")}});
        };
        offer(true);
        auto entity = ZkTradeMainFuncEntity::entityByType(type);
        auto p = entity ? std::dynamic_pointer_cast<Page>(entity->createComponent()) : nullptr;
        offer(false);
        if (!p) return nullptr;
        return showPage(p);
    }
    // Buys 100 of the code at its lower limit through the confirmation and the risk-warning
    // board's warning, tapping 确定 on both.
    void buyPastTheRiskWarning(const std::string& code) {
        typeInto(page->priceField(), money(quoteOf(code).limitDown));
        typeInto(page->volumeField(), "100");
        driver->tap(page->confirmButton());
        ASSERT_TRUE(alertShown());
        tapAlert(0);
        auto warning = alertShown();
        ASSERT_TRUE(warning);
        EXPECT_EQ(warning->title(), "风险警示股票通知");
        EXPECT_NE(warning->message().find(page->warningInfo()), std::string::npos);
        tapAlert(0);
    }
    // The risk-warning board's agreement once it shows, or none.
    std::shared_ptr<ZkAgreementDisplayView> riskAgreementPanel() {
        std::shared_ptr<ZkAgreementDisplayView> panel;
        pumpUntil([&] {
            for (const auto& v : driver->findByTag(ZkStockEntrustPage::kTagRisk))
                if (auto found = std::dynamic_pointer_cast<ZkAgreementDisplayView>(v))
                    panel = found;
            return panel != nullptr;
        });
        return panel;
    }
    // Taps 确定 on the confirmation shown; the message then shown.
    std::shared_ptr<pf::AlertView> answerOfConfirmation() {
        tapAlert(0);
        return alertShown();
    }
    // Types the code as the user does and waits for the security, its price and its amount.
    void typeCode(const std::string& code) {
        driver->tap(page->codeField());
        driver->typeText(code);
        ASSERT_TRUE(pumpUntil([&] {
            return page->stockInfo().code() == code && !page->priceField()->text().empty() &&
                   !page->availableLabel()->text().empty() &&
                   page->availableLabel()->text() != "--";
        })) << "security, price and amount of "
            << code;
    }
    void typeInto(const std::shared_ptr<pf::TextField>& field, const std::string& text) {
        driver->tap(field);
        field->setText("");
        driver->typeText(text);
        settle(0.1);
    }

    std::shared_ptr<ZkStockEntrustPage> page;
};

}  // namespace zkstockordertest
