/*
 * Fixes what the shared transfer page leaves open for the way into the credit account; the form,
 * the checks and the transfer come from the base.
 */
#pragma once

#include <memory>
#include <string>

#include "trade/collateral/ZkMarginSecuCreditPage.h"

// Moves securities from the customer's ordinary account into the credit account as collateral.
class ZkMarginSecuCreditSubmitPage : public ZkMarginSecuCreditPage {
public:
    static constexpr const char* kClassName = "ZkMarginSecuCreditSubmitPage";
    // Separate from the return page's key, so each direction names its own mode setting.
    static constexpr const char* kKeyMode = "margin_guarantee_submit";
    static constexpr int kAlertTag = 2012;

    // Direction::In makes the base's submitPage() true.
    ZkMarginSecuCreditSubmitPage()
        : ZkMarginSecuCreditPage(zkcollateral::Direction::In, kKeyMode, kAlertTag) {}
    static std::shared_ptr<ZkMarginSecuCreditSubmitPage> createPage();
    std::string className() const override { return kClassName; }
    int _nMarginCreditSubmitCounterKeyFlag() const { return counterKeyFlag(); }
};
