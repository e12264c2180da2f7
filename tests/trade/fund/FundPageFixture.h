// The fund order pages against the simulator's counters after a real login, on the manual clock.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "config/ZkConfigration.h"
#include "net/ZkBusinessTable.h"
#include "platform/ui/AlertView.h"
#include "sim/fixture/FundCatalogue.h"
#include "sim/fixture/Market.h"
#include "sim/handlers/counter.h"
#include "trade/frame/ZkTradeFuncPage.h"
#include "trade/frame/ZkTradeMainPage.h"
#include "trade/fund/ZkFundBusinessSupport.h"
#include "trade/fund/ZkFundOrderPage.h"
#include "trade/session/OrderConfirmation.h"
#include "trade/session/TradeOrderFixture.h"

namespace zkfundtest {

inline constexpr const char* kAccount = "310001001";
inline constexpr const char* kShanghaiAccount = "A123456781";
// Funds of the catalogue: open for purchase at level 2 and at level 4, and in its offer period.
inline constexpr const char* kLowFund = "510050";
inline constexpr const char* kHighFund = "510500";
inline constexpr const char* kOfferFund = "510180";

class FundPageFixture : public zktradelogintest::TradeOrderFixture {
protected:
    FundPageFixture() : TradeOrderFixture(kAccount, kShanghaiAccount) {}
    void SetUp() override {
        TradeOrderFixture::SetUp();
        if (HasFatalFailure()) return;
        ZkFundBusinessSupport::resetForTesting();
        logInThroughTheForm(ZkTradeConfigration::kTradeTypeNameStock, kAccount);
    }
    void TearDown() override {
        if (page) page->componentDidDisappear();
        page.reset();
        for (const char* key : {"fund_new_rule", "fund_super_danger_prompt", "fund_dividend_flag",
                                "fund_risk_never_done", "fundrule_clientlevel"})
            ZkConfigration::removeRtMemoryWithKey(key);
        pf::AlertView::discardAllForTesting();
        ZkFundBusinessSupport::resetForTesting();
        TradeOrderFixture::TearDown();
    }
    static void setConfig(const char* key, const std::string& value) {
        ZkConfigration::writeRtMemoryWithKey_WithValue(key, pf::Value(value));
    }
    // The customer's risk record on the counter: a valid assessment at the level, or none.
    void assess(int32_t level) {
        std::lock_guard lock(server->counters().mutex());
        auto [customer, account] = server->counters().state().byFundAccount(kAccount);
        sim::FundRiskRecord record;
        record.assessed = true;
        record.level = record.scored = level;
        record.validDate = "20991231";
        record.opStatus = "1";
        sim::storeFundRiskRecord(*customer, *account, record);
    }
    void neverAssessed() {
        std::lock_guard lock(server->counters().mutex());
        auto [customer, account] = server->counters().state().byFundAccount(kAccount);
        sim::forgetFundRiskRecord(*customer, *account);
    }
    int64_t balance() {
        std::lock_guard lock(server->counters().mutex());
        return server->counters().state().byFundAccount(kAccount).second->currentBalance;
    }
    int64_t shares(const std::string& code) {
        std::lock_guard lock(server->counters().mutex());
        return sim::fundShares(*server->counters().state().byFundAccount(kAccount).second, code);
    }
    // Keeps the columns of every request of the function, then answers as the counter does.
    void recordColumns(int32_t subSystem, int32_t function) {
        auto original = server->registry().find(subSystem, function);
        ASSERT_TRUE(original);
        server->registry().on(subSystem, function,
                              [this, handler = *original](const sim::Request& r) {
                                  std::map<std::string, std::string> columns;
                                  std::vector<std::string> names;
                                  if (r.table && r.table->getRowCount() >= 2) {
                                      r.table->locateRow(1);
                                      for (int32_t i = 0; i < r.table->getColumnCount(); ++i) {
                                          const std::string name = r.table->getColumnName(i);
                                          columns[name] = r.table->getString(name);
                                          names.push_back(name);
                                      }
                                  }
                                  {
                                      std::lock_guard lock(recordedMutex_);
                                      recorded_[r.functionId].push_back(columns);
                                      recordedNames_[r.functionId].push_back(names);
                                  }
                                  return handler(r);
                              });
    }
    std::vector<std::map<std::string, std::string>> recorded(int32_t function) {
        std::lock_guard lock(recordedMutex_);
        return recorded_[function];
    }
    // The column names of every recorded request of the function, in the order they came.
    std::vector<std::vector<std::string>> recordedNames(int32_t function) {
        std::lock_guard lock(recordedMutex_);
        return recordedNames_[function];
    }
    // The next answer of the function comes late and fails in its envelope; the counter answers
    // as it does after that.
    void failOnceLate(int32_t function, double seconds) {
        auto original = server->registry().find(103, function);
        ASSERT_TRUE(original);
        auto failed = std::make_shared<std::atomic<bool>>(false);
        server->registry().on(103, function, [failed, handler = *original](const sim::Request& r) {
            if (failed->exchange(true)) return handler(r);
            return sim::Answer::envelopeError(-30, "查询失败");
        });
        server->faults().set(103, function, sim::Fault::delay(seconds).once());
    }
    // Presses the form's button as the user does, the keyboard down first; the lines of the
    // confirmation of that title, which stays on screen.
    std::map<std::string, std::string> confirmationOf(const std::shared_ptr<pf::Button>& button,
                                                      const std::string& title) {
        window->endEditing(true);
        driver->runUntilIdle();
        driver->tap(button);
        auto confirm = alertShown();
        if (!confirm || confirm->title() != title) {
            ADD_FAILURE() << "no confirmation " << title;
            return {};
        }
        return zkordertest::confirmationLines(confirm->message());
    }
    // A page of the class on the main screen, displayed.
    template <class Page>
    std::shared_ptr<Page> ownPage() {
        auto p = Page::initWithFrame(ZkTradeFuncPageMaker::detailFrame());
        root->view()->addSubview(p);
        p->componentDidDisplay();
        page = p;
        window->layoutIfNeeded();
        driver->runUntilIdle();
        return p;
    }
    // As the user does: the keyboard goes down first, so that the form is back in place.
    void typeInto(const std::shared_ptr<pf::TextField>& field, const std::string& text) {
        window->endEditing(true);
        driver->advance(1);
        driver->runUntilIdle();
        driver->tap(field);
        field->setText("");
        driver->typeText(text);
        settle(0.1);
    }
    // Types the code and waits for the fund's information.
    void typeFund(const std::string& code) {
        typeInto(page->codeField(), code);
        ASSERT_TRUE(pumpUntil([&] { return page->fundKnown(); })) << "the answers of " << code;
    }
    // Fills the amount and confirms the order's alert.
    void orderAmount(const std::string& amount) {
        typeInto(page->volumeField(), amount);
        window->endEditing(true);
        driver->advance(1);
        driver->runUntilIdle();
        driver->tap(page->confirmButton());
        auto confirm = alertShown();
        ASSERT_TRUE(confirm);
        ASSERT_EQ(confirm->title(), page->business().word + std::string("确认"));
        tapAlert(0);
    }
    // How many requests of the function were logged.
    size_t requestsOf(const std::string& function) {
        return TradeOrderFixture::requestsOf(function).size();
    }

    std::shared_ptr<ZkFundOrderPage> page;

private:
    std::mutex recordedMutex_;
    std::map<int32_t, std::vector<std::map<std::string, std::string>>> recorded_;
    std::map<int32_t, std::vector<std::vector<std::string>>> recordedNames_;
};

}  // namespace zkfundtest
