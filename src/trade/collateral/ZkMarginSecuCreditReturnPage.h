/*
 * Fixes what the shared transfer page leaves open for the way back to the ordinary account: the
 * direction, the mode key and the alert tag.
 */
#pragma once

#include <memory>
#include <string>

#include "trade/collateral/ZkMarginSecuCreditPage.h"

// Moves collateral securities from the credit account back to the customer's ordinary account.
class ZkMarginSecuCreditReturnPage : public ZkMarginSecuCreditPage {
public:
    static constexpr const char* kClassName = "ZkMarginSecuCreditReturnPage";
    static constexpr const char* kKeyMode = "margin_guarantee_back";
    // Differs from the submit page's 2012, so the two pages' alerts carry different tags.
    static constexpr int kAlertTag = 2014;

    // Direction::Out makes the base's submitPage() false.
    ZkMarginSecuCreditReturnPage()
        : ZkMarginSecuCreditPage(zkcollateral::Direction::Out, kKeyMode, kAlertTag) {}
    static std::shared_ptr<ZkMarginSecuCreditReturnPage> createPage();
    std::string className() const override { return kClassName; }
    int _nMarginCreditReturnCounterKeyFlag() const { return counterKeyFlag(); }
};
