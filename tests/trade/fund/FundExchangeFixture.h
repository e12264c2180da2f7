// The exchange-side fund pages against the simulator's stock counter after a real login.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/ZkFunctionConfig.h"
#include "trade/frame/ZkTradeMainFuncEntity.h"
#include "trade/stock/StockOrderFixture.h"

namespace zkfundexchangetest {

using namespace zkstockordertest;

// 青川天元LOF: a Shenzhen listed fund, and the parent of a graded fund the counter merges and
// splits.
inline constexpr const char* kFundCode = "161005";

class FundExchangePageTest : public StockEntrustPageTest {
protected:
    // The page the trade menu's entry of the type opens, displayed.
    template <class Page>
    std::shared_ptr<Page> pageOfEntry(int32_t type, const char* function) {
        return pageOfMenuEntry<Page>(type, {function}, "基金");
    }
    // Types the fund code as the user does and waits for its name and available quantity.
    void typeFund(const std::string& code = kFundCode) {
        driver->tap(page->codeField());
        page->codeField()->setText("");
        driver->typeText(code);
        ASSERT_TRUE(pumpUntil([&] {
            const std::string shown = page->availableLabel()->text();
            return !page->nameLabel()->text().empty() && !shown.empty() && shown != "--";
        })) << "name and quantity of "
            << code;
    }
    // Confirms the form, taps 确定 on the confirmation and returns the message then shown; the
    // confirmation's text in *confirmation.
    std::shared_ptr<pf::AlertView> order(std::string* confirmation = nullptr) {
        page->confirmPressed();
        auto confirm = alertShown();
        if (!confirm) return nullptr;
        if (confirmation) *confirmation = confirm->message();
        return answerOfConfirmation();
    }
    std::optional<sim::Position> positionOf(const std::string& code) {
        std::lock_guard lock(server->counters().mutex());
        for (const auto& p : server->counters().state().byFundAccount(kAccount).second->positions)
            if (p.code == code) return p;
        return std::nullopt;
    }
    int64_t lastEntrustNo() {
        std::lock_guard lock(server->counters().mutex());
        return server->counters().state().nextEntrustNo - 1;
    }
};

}  // namespace zkfundexchangetest
