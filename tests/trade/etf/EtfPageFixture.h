// The ETF pages against the simulator's stock counter after a real login, on the manual clock.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/ZkFunctionConfig.h"
#include "trade/stock/StockOrderFixture.h"

namespace zketftest {

using zkstockordertest::kAccount;
using zkstockordertest::kOwnSeat;
using zkstockordertest::kShanghaiAccount;

class EtfPageFixture : public zkstockordertest::StockEntrustPageTest {
protected:
    // Offers a function of the trade menu, as the configuration does.
    static void offer(const char* id, const char* name) {
        ZkFunctionConfig::sharedManager()->enableFunctionItem(
            {{"id", pf::Value(id)}, {"name", pf::Value(name)}, {"enable", pf::Value("true")}});
    }
    // Puts the page on the main screen and shows it.
    template <class Page>
    std::shared_ptr<Page> show(const std::shared_ptr<pf::Object>& made) {
        auto p = std::dynamic_pointer_cast<Page>(made);
        if (!p) return nullptr;
        root->view()->addSubview(p);
        p->componentDidDisplay();
        window->layoutIfNeeded();
        driver->runUntilIdle();
        return p;
    }
    // The shares of the code the customer holds (all accounts), and the frozen part.
    std::pair<int64_t, int64_t> heldOf(const std::string& code) {
        std::lock_guard lock(server->counters().mutex());
        auto found = server->counters().state().byFundAccount(kAccount);
        int64_t current = 0, frozen = 0;
        for (const auto& p : found.second->positions) {
            if (p.code != code) continue;
            current += p.current;
            frozen += p.frozen;
        }
        return {current, frozen};
    }
    int64_t moneyOfTheCounter(bool frozen = false) {
        std::lock_guard lock(server->counters().mutex());
        auto found = server->counters().state().byFundAccount(kAccount);
        return frozen ? found.second->frozenBalance : found.second->currentBalance;
    }
    // A column's value in a logged request ("[a=1, b=2]"); "(none)" when it was not sent.
    static std::string column(const std::string& line, const std::string& name) {
        for (const char* before : {"[", ", "}) {
            const size_t at = line.find(before + name + "=");
            if (at == std::string::npos) continue;
            const size_t from = at + std::string(before).size() + name.size() + 1;
            return line.substr(from, line.find_first_of(",]", from) - from);
        }
        return "(none)";
    }
    // The message of the next alert, which is then closed.
    std::string nextMessage() {
        auto alert = alertShown();
        if (!alert) return "(no alert)";
        const std::string message = alert->message();
        tapAlert(0);
        return message;
    }
};

}  // namespace zketftest
