// The trade pages of one fund account against the simulator's counters after a real login, on the
// manual clock: the alerts they show, the requests they send, and the account's holdings and book
// on the counter.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/AlertView.h"
#include "sim/fixture/Market.h"
#include "sim/handlers/counter.h"
#include "trade/session/TradeLoginFixture.h"

namespace zktradelogintest {

class TradeOrderFixture : public TradeLoginFixture {
protected:
    // The fund account the test trades on, and its Shanghai stock account.
    TradeOrderFixture(std::string account, std::string shanghaiAccount)
        : account_(std::move(account)), shanghaiAccount_(std::move(shanghaiAccount)) {}

    std::shared_ptr<pf::AlertView> alertShown(double seconds = 5) {
        std::shared_ptr<pf::AlertView> alert;
        pumpUntil(
            [&] {
                alert = pf::AlertView::visibleAlert();
                return alert != nullptr;
            },
            seconds);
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
    // The logged requests of the function, in the order they came.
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
    // Gives the account shares of the code on the Shanghai seats, in that order, with the frozen
    // shares on top of each.
    void hold(const std::string& code, const std::vector<std::pair<std::string, int64_t>>& seats,
              int64_t frozen = 0) {
        std::lock_guard lock(server->counters().mutex());
        auto found = server->counters().state().byFundAccount(account_);
        auto security = server->market().findCode(code);
        for (const auto& [seat, amount] : seats) {
            sim::Position p;
            p.exchangeType = "1";
            p.stockAccount = shanghaiAccount_;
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
        return server->counters().state().byFundAccount(account_).second->orders;
    }

private:
    std::string account_, shanghaiAccount_;
};

}  // namespace zktradelogintest
