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
#include "trade/session/TradeLoginFixture.h"
#include "trade/stock/ZkAgreementDisplayView.h"

#include "trade/stock/ZkStockEntrustPage.h"

namespace zkstockordertest {

inline constexpr const char* kAccount = "310001001";
inline constexpr const char* kShanghaiAccount = "A123456781";
inline constexpr const char* kOwnSeat = "210001";
inline constexpr const char* kOtherSeat = "210091";
inline constexpr const char* kCode = "600000";

// The order pages against the simulator's stock counter after a real login, on the manual clock.
class StockEntrustPageTest : public zktradelogintest::TradeLoginFixture {
protected:
    void SetUp() override {
        TradeLoginFixture::SetUp();
        if (HasFatalFailure()) return;
        logIn();
    }
    void TearDown() override {
        if (page) page->componentDidDisappear();
        page.reset();
        ZkConfigration::removeRtMemoryWithKey(ZkStockEntrustPage::kKeyMoreSeat);
        pf::AlertView::discardAllForTesting();
        TradeLoginFixture::TearDown();
    }
    void logIn() {
        const std::string key =
            std::string(ZkTradeConfigration::kTradeTypeNameStock) + "-" + kAccount;
        requestTradePage(ZkTradeConfigration::kMsgLoginAgain, key);
        auto login = shownLoginPage();
        ASSERT_TRUE(login);
        fillForm(*login, kAccount, zktradelogintest::kPassword);
        pressConfirm();
        ASSERT_TRUE(pumpUntil([&] { return session()->currentAccount() == key; }));
        settle();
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
    // Taps 确定 on the confirmation shown; the message then shown.
    std::shared_ptr<pf::AlertView> answerOfConfirmation() {
        tapAlert(0);
        std::shared_ptr<pf::AlertView> notice;
        pumpUntil([&] {
            notice = pf::AlertView::visibleAlert();
            return notice != nullptr;
        });
        return notice;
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
    std::shared_ptr<pf::AlertView> alertShown() {
        std::shared_ptr<pf::AlertView> alert;
        pumpUntil([&] {
            alert = pf::AlertView::visibleAlert();
            return alert != nullptr;
        });
        return alert;
    }
    // Taps the button of the alert shown and lets the next one come.
    void tapAlert(int index) {
        auto alert = pf::AlertView::visibleAlert();
        ASSERT_TRUE(alert);
        ASSERT_LT(index, alert->numberOfButtons());
        driver->tap(alert->buttons()[static_cast<size_t>(index)]);
        driver->runUntilIdle();
    }
    std::vector<std::string> requestsOf(const std::string& function) {
        std::vector<std::string> out;
        for (const auto& line : requests.all())
            if (line.find(function + " ") != std::string::npos) out.push_back(line);
        return out;
    }
    sim::Quote quoteOf(const std::string& code) { return server->market().findCode(code)->quote; }
    static std::string money(int32_t thousandths) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", thousandths / 1000.0);
        return text;
    }
    // Gives the customer shares of the code on the seats, in that order.
    void hold(const std::string& code, const std::vector<std::pair<std::string, int64_t>>& seats,
              int64_t frozen = 0) {
        std::lock_guard lock(server->counters().mutex());
        auto found = server->counters().state().byFundAccount(kAccount);
        auto security = server->market().findCode(code);
        for (const auto& [seat, amount] : seats) {
            sim::Position p;
            p.exchangeType = "1";
            p.stockAccount = kShanghaiAccount;
            p.code = code;
            p.name = security->name;
            p.codeType = security->codeType;
            p.seat = seat;
            p.current = amount + frozen;
            p.frozen = frozen;
            p.cost = amount * security->quote.latest;
            found.second->positions.push_back(p);
        }
    }
    std::vector<sim::Order> ordersInTheBook() {
        std::lock_guard lock(server->counters().mutex());
        return server->counters().state().byFundAccount(kAccount).second->orders;
    }

    std::shared_ptr<ZkStockEntrustPage> page;
};

}  // namespace zkstockordertest
