// The collateral transfer against the simulator's two counters after the real margin login: the
// ordinary account of the same customer is the one the shares leave and come back to.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "trade/margin/MarginOrderFixture.h"

namespace zkcollateraltest {

inline constexpr const char* kStockAccount = "310001001";
inline constexpr const char* kOrdinaryHolder = "A123456781";

class CollateralTest : public zkmargintest::MarginOrderTest {
protected:
    // The ordinary account's Shanghai holder holds 1000 shares of the code.
    void giveOrdinaryShares() {
        std::lock_guard lock(server->counters().mutex());
        auto found = server->counters().state().byFundAccount(kStockAccount);
        auto security = server->market().findCode(zkmargintest::kCode);
        sim::Position p;
        p.exchangeType = "1";
        p.stockAccount = kOrdinaryHolder;
        p.code = zkmargintest::kCode;
        p.name = security->name;
        p.codeType = security->codeType;
        p.seat = "210001";
        p.current = 1000;
        found.second->positions.push_back(p);
    }
    // Confirms the quantity of a transfer page or form with "确定"; the confirmation's message,
    // which is accepted.
    template <class Form>
    std::string confirm(Form& form, const std::string& count) {
        form.stockCountField()->setText(count);
        driver->tap(form.confirmButton());
        auto alert = alertTitled("确认信息");
        EXPECT_TRUE(alert);
        if (!alert) return {};
        const std::string message = alert->message();
        tapAlert(0);
        return message;
    }
    // The message of the next notice, dismissed; empty when none comes.
    std::string nextNotice() {
        auto alert = alertTitled("提示信息");
        if (!alert) return {};
        const std::string message = alert->message();
        tapAlert(0);
        return message;
    }
    // The ordinary holding of the code: current and frozen shares.
    std::pair<int64_t, int64_t> ordinaryHolding() {
        std::lock_guard lock(server->counters().mutex());
        auto found = server->counters().state().byFundAccount(kStockAccount);
        for (const auto& p : found.second->positions)
            if (p.stockAccount == kOrdinaryHolder && p.code == zkmargintest::kCode)
                return {p.current, p.frozen};
        return {0, 0};
    }
    // The shares of the code the credit account holds as collateral.
    int64_t collateral() {
        std::lock_guard lock(server->counters().mutex());
        auto found = server->counters().state().byFundAccount(zkmargintest::kMarginAccount);
        int64_t sum = 0;
        for (const auto& p : found.second->positions)
            if (p.code == zkmargintest::kCode) sum += p.current;
        return sum;
    }
};

}  // namespace zkcollateraltest
