#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The receiver of the fund business helper's notifications, the fund page on screen. Every
// operation is optional: the defaults do nothing.
class CallBackDateResolveFinishedDelegate {
public:
    virtual ~CallBackDateResolveFinishedDelegate() = default;
    // A fund quote that names a fund: "fundName", "nav" and "leastAmount".
    virtual void dictionaryDataCallBack(const std::map<std::string, std::string>& /*data*/) {}
    virtual void propertiesDataCallBack(const std::string& /*value*/) {}
    virtual void arrayDataCallBack(const std::vector<std::string>& /*data*/) {}
    virtual void resetInputField() {}
    virtual void refreshTableDate() {}
    // The customer's assessment is no longer valid.
    virtual void showFundRiskAlert() {}
    // The customer has no assessment.
    virtual void systemDefalutFundRiskAlert() {}
    // The business exceeds the customer's level: the counter's text.
    virtual void exceedTradeRiskAlert(const std::string& /*message*/) {}
    // The business suits the customer: the order may go.
    virtual void confirmTradeRiskSumbit() {}
    // The broker's rule with the assessment's operation status.
    virtual void fundRiskTolvane(int32_t /*opStatus*/) {}
    // The risk check did not answer, or answered a failure: the order must not go.
    virtual void tradeRiskCheckFailed(const std::string& /*message*/) {}
};
