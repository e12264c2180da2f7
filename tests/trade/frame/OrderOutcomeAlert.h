// What the order pages' tests expect of an order whose answer said nothing of it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "net/ZkNetworkController.h"
#include "platform/ui/AlertView.h"

namespace zkordertest {

// The alert is the one that tells an order's outcome is not known, and where to look.
inline ::testing::AssertionResult isOutcomeUnknownAlert(
    const std::shared_ptr<pf::AlertView>& alert) {
    if (!alert) return ::testing::AssertionFailure() << "no alert";
    if (alert->title() == ZkNetworkController::kTimeOutTitle &&
        alert->message() == ZkNetworkController::kTimeOutMessage)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the alert \"" << alert->title() << "\": " << alert->message();
}

}  // namespace zkordertest
