// The cash-management pages in the detail area of a window worked by the UI driver, against the
// simulator's counter on loopback after a real login of the demo account.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "trade/bank/BankPageFixture.h"
#include "trade/cash/ZkCashPageParts.h"
#include "trade/packets/ZkCashProductPackets.h"
#include "trade/session/ZkStockAccountModel.h"
#include "trade/session/ZkTradeSessionStamp.h"

namespace zkcashtest {

inline constexpr const char* kDemoStockAccount = "310001001";

// The columns of a request as the simulator got it, in order.
inline std::vector<std::string> columnsOf(const sim::Request& r) {
    std::vector<std::string> names;
    for (int32_t i = 0; r.table && i < r.table->getColumnCount(); ++i)
        names.push_back(r.table->getColumnName(i));
    return names;
}

// The columns a request of the logged-in session stands with: the login columns the session
// stamps into a fresh packet, first, then the business columns in the order given.
inline std::vector<std::string> loginThen(const std::vector<std::string>& business) {
    auto probe = zktrade::stamped<ZkCashProductRegQuery>();
    std::vector<std::string> names = probe->getTableHeadNames();
    EXPECT_FALSE(names.empty()) << "no session to stamp with";
    names.insert(names.end(), business.begin(), business.end());
    return names;
}

class CashPageFixture : public zkbanktest::BankPageFixture {
protected:
    void SetUp() override {
        BankPageFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(logIn(103, kDemoStockAccount));
    }

    // The customer's shareholder accounts, known to the session as its login page learns them.
    void loadShareholders() {
        auto model = session()->usermodels();
        ASSERT_TRUE(model);
        std::lock_guard<std::mutex> lock(server->counters().mutex());
        auto [customer, account] = server->counters().state().byFundAccount(kDemoStockAccount);
        ASSERT_TRUE(account);
        int32_t index = 0;
        for (const auto& holder : account->shareholders) {
            auto m = ZkStockAccountModel::init();
            m->setExchangeType(holder.exchangeType);
            m->setStockAccount(holder.stockAccount);
            m->setSeatNo(holder.seatNo);
            m->setIndex(index++);
            model->addAccountModel(m);
        }
        model->setAllStockAccountReq(true);
    }
    // The account's repurchase contracts as the simulator keeps them.
    nlohmann::json repoContracts() {
        std::lock_guard<std::mutex> lock(server->counters().mutex());
        auto [customer, account] = server->counters().state().byFundAccount(kDemoStockAccount);
        if (!account || !account->extra.contains("repo")) return nlohmann::json::array();
        return account->extra["repo"];
    }
    // The account's cash state as the simulator keeps it.
    nlohmann::json cashState() {
        std::lock_guard<std::mutex> lock(server->counters().mutex());
        auto [customer, account] = server->counters().state().byFundAccount(kDemoStockAccount);
        if (!account || !account->extra.contains("cash")) return nlohmann::json::object();
        return account->extra["cash"];
    }
    void setCashState(const nlohmann::json& state) {
        std::lock_guard<std::mutex> lock(server->counters().mutex());
        auto [customer, account] = server->counters().state().byFundAccount(kDemoStockAccount);
        if (account) account->extra["cash"] = state;
    }
    // An agreement on the first catalogue product, as if signed before.
    void signedAgreement(const std::string& status = "0", const std::string& expiry = "00000000",
                         const std::string& pauseExpiry = "00000000") {
        setCashState({{"retained", 1000000},
                      {"contract",
                       {{"fund_code", "970001"},
                        {"fund_company", "97"},
                        {"ofcash_status", status},
                        {"expiry_date", expiry},
                        {"pause_expiry_date", pauseExpiry},
                        {"shares", 20000000}}}});
    }
    // Types text into the field key by key, as a user does.
    void typeKeys(const std::shared_ptr<pf::TextField>& field, const std::string& text) {
        driver->tap(field);
        driver->typeText(text);
        driver->runUntilIdle();
    }
    // Picks a row of an open list picker and presses its done button.
    void pickFrom(const zkcash::ListPicker& picker, int row) {
        driver->advance(1);
        ASSERT_TRUE(picker.picker());
        if (picker.picker()->selectedRowInComponent(0) != row)
            pf::pickRow(*driver, *picker.picker(), row);
        tap(picker.doneButton());
        driver->advance(1);
    }
    // Confirms the alert on screen with its first button ("确定"), returning its message.
    std::string confirmAlert() { return takeAlert(); }
    // Dismisses the alert on screen with its second button ("取消").
    std::string cancelAlert() {
        const std::string text = alertText();
        if (pf::AlertView::visibleAlert()) pf::pressAlertButton(*driver, 1);
        driver->runUntilIdle();
        return text;
    }
};

}  // namespace zkcashtest
