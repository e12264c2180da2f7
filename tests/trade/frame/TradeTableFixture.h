// The trade tables after a login of the demo stock account (with its shareholder accounts in,
// unless told otherwise) against the simulator's counters: the table search support fresh and
// animations off.
#pragma once

#include <gtest/gtest.h>

#include "platform/ui/Animation.h"
#include "trade/frame/ZkTableSearchSupport.h"
#include "trade/session/TradeLoginFixture.h"
#include "trade/session/ZkTradeConfigration.h"

namespace zktest {

class TradeTableFixture : public zktradelogintest::TradeLoginFixture {
protected:
    static constexpr const char* kTableAccount = "310001001";

    // withStockAccounts: the login waits for the shareholder accounts too.
    explicit TradeTableFixture(bool withStockAccounts = true)
        : withStockAccounts_(withStockAccounts) {}

    void SetUp() override {
        TradeLoginFixture::SetUp();
        if (HasFatalFailure()) return;
        ZkTableSearchSupport::resetForTesting();
        pf::Animation::setAnimationsEnabled(false);
        ASSERT_NO_FATAL_FAILURE(logInThroughTheForm(ZkTradeConfigration::kTradeTypeNameStock,
                                                    kTableAccount, withStockAccounts_));
    }
    void TearDown() override {
        pf::Animation::setAnimationsEnabled(true);
        ZkTableSearchSupport::resetForTesting();
        TradeLoginFixture::TearDown();
    }

private:
    bool withStockAccounts_;
};

}  // namespace zktest
