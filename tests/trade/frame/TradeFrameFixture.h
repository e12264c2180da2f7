// A trade tab frame after a login through the login page, against the simulator's counters.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "config/ZkFunctionConfig.h"
#include "frame/ZkPage.h"
#include "sim/handlers/counter.h"
#include "trade/frame/ZkFundStatusViewCtrller.h"
#include "trade/session/TradeLoginFixture.h"

namespace zktest {

// Frame: the frame class the login lands on; the test gives its login and its fund account.
template <class Frame>
class TradeFrameFixture : public zktradelogintest::TradeLoginFixture {
protected:
    explicit TradeFrameFixture(std::string fundAccount) : fundAccount_(std::move(fundAccount)) {}

    virtual void logIn() = 0;

    // The trade tab's page, whatever it is.
    std::shared_ptr<ZkComponent> tradeHome() const {
        auto found = root->componentsDic().find("tradehome");
        return found == root->componentsDic().end() ? nullptr : found->second;
    }
    std::shared_ptr<Frame> frame() const { return std::dynamic_pointer_cast<Frame>(tradeHome()); }
    // The frame after the login, with the first balance answer in.
    std::shared_ptr<Frame> loggedInFrame() {
        logIn();
        auto page = frame();
        EXPECT_TRUE(page) << "the trade tab holds the frame of the login";
        if (page) {
            EXPECT_TRUE(balanceAnswered(*page));
        }
        return page;
    }
    bool balanceAnswered(Frame& page) {
        return pumpUntil([&] { return page.fundStatusCtrlView()->pendingQueries().empty(); });
    }
    sim::FundAccount capital() {
        std::lock_guard lock(server->counters().mutex());
        return *server->counters().state().byFundAccount(fundAccount_).second;
    }
    void changeBalance(int64_t current) {
        std::lock_guard lock(server->counters().mutex());
        server->counters().state().byFundAccount(fundAccount_).second->currentBalance = current;
    }
    size_t linesOf(const std::string& prefix) {
        size_t n = 0;
        for (const auto& line : requests.all())
            if (line.find(prefix) != std::string::npos) ++n;
        return n;
    }
    static void setSwitch(const std::string& id, bool on) {
        ZkFunctionConfig::sharedManager()->enableFunctionItem(
            {{"id", pf::Value(id)},
             {"name", pf::Value("")},
             {"enable", pf::Value(on ? "true" : "false")}});
    }

private:
    std::string fundAccount_;
};

}  // namespace zktest
