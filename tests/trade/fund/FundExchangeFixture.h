// The exchange-side fund pages against the simulator's stock counter after a real login.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/ZkFunctionConfig.h"
#include "trade/frame/ZkTradeMainFuncEntity.h"
#include "trade/session/OrderConfirmation.h"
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
    // Types the fund's code and the quantity and confirms while the code's look-up is still out:
    // the lines of the confirmation, which stays on screen while the look-up answers behind it.
    std::map<std::string, std::string> confirmBeforeTheLookUp(const std::string& quantity) {
        EXPECT_EQ(page->accountField()->text().rfind("深圳", 0), std::string::npos)
            << "the form starts on an account of the other market";
        server->faults().set(104, 217, sim::Fault::delay(0.5).once());
        driver->tap(page->codeField());
        page->codeField()->setText("");
        driver->typeText(kFundCode);
        page->volumeField()->setText(quantity);
        page->confirmPressed();
        auto confirm = alertShown();
        if (!confirm) {
            ADD_FAILURE() << "no confirmation";
            return {};
        }
        const auto lines = zkordertest::confirmationLines(confirm->message());
        EXPECT_TRUE(pumpUntil([&] { return !page->nameLabel()->text().empty(); }));
        EXPECT_EQ(page->accountField()->text().rfind("深圳", 0), 0u) << "the form takes the fund's";
        return lines;
    }
    // Whether the logged request carries each of the columns with exactly its value.
    static bool carriesAll(const std::string& line, std::initializer_list<std::string> columns) {
        for (const std::string& column : columns)
            if (!zkordertest::carriesColumn(line, column)) return false;
        return true;
    }
    // The sender id the last logged request of the function carried, -1 when none did.
    int64_t senderOfLast(const std::string& function) {
        const auto sent = requestsOf(function);
        if (sent.empty()) return -1;
        const size_t at = sent.back().find(" sender=");
        if (at == std::string::npos) return -1;
        return std::strtoll(sent.back().c_str() + at + 8, nullptr, 10);
    }
    // The sender ids the requests of a function carried (-1 for none): other parts of the screen
    // (the balance bar after an order) may ask the same function in between.
    std::vector<int64_t> sendersOf(const std::string& function) {
        std::vector<int64_t> senders;
        for (const auto& line : requestsOf(function)) {
            const size_t at = line.find(" sender=");
            senders.push_back(
                at == std::string::npos ? -1 : std::strtoll(line.c_str() + at + 8, nullptr, 10));
        }
        return senders;
    }
    int64_t lastEntrustNo() {
        std::lock_guard lock(server->counters().mutex());
        return server->counters().state().nextEntrustNo - 1;
    }
};

}  // namespace zkfundexchangetest
