#pragma once

#include <memory>
#include <string>

#include "frame/ZkViewPage.h"
#include "platform/ui/Label.h"
#include "trade/frame/ZkTradeFuncPage.h"

class ZkNetEvent;

// The fund risk assessment entry of the trade menu: one line with the customer's fund risk
// level, or that there is no assessment, asked of the counter on every display. Main thread only.
class ZkTradeFundRiskPage : public ZkViewPage, public ZkTradeFuncPage {
public:
    static constexpr const char* kClassName = "ZkTradeFundRiskPage";
    static constexpr const char* kNotAssessed = "您尚未进行风险评估.";

    explicit ZkTradeFundRiskPage(const pf::Rect& frame = {});
    static std::shared_ptr<ZkTradeFundRiskPage> initWithFrame(const pf::Rect& frame);
    // For the component factory: an empty frame.
    static std::shared_ptr<pf::Object> createPage(const pf::Value& param);
    std::string className() const override { return kClassName; }

    void componentDidDisplay() override { sendRequest(); }
    void componentDidDisappear() override;
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;
    void sendRequest() override;

    const std::shared_ptr<pf::Label>& riskInfoLabel() const { return _riskInfoLabel; }

private:
    std::shared_ptr<pf::Label> _riskInfoLabel = pf::Label::withFrame({});
};
