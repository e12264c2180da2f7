#pragma once

#include <memory>
#include <string>

#include "frame/ZkViewPage.h"
#include "platform/ui/Label.h"
#include "trade/frame/ZkTradeFuncPage.h"

// The customer's suitability level and the end of the assessment, as the trade session holds
// them; it sends nothing. Main thread only.
class ZkTradeSuitableQueryPage : public ZkViewPage, public ZkTradeFuncPage {
public:
    static constexpr const char* kClassName = "ZkTradeSuitableQueryPage";

    explicit ZkTradeSuitableQueryPage(const pf::Rect& frame = {});
    static std::shared_ptr<ZkTradeSuitableQueryPage> initWithFrame(const pf::Rect& frame);
    static std::shared_ptr<pf::Object> createPage(const pf::Value& param);
    std::string className() const override { return kClassName; }

    void setFrame(const pf::Rect& frame) override;
    void componentDidDisplay() override;
    void componentDidDisappear() override;

    const std::shared_ptr<pf::Label>& levelLabel() const { return _levelLabel; }
    const std::shared_ptr<pf::Label>& endDateLabel() const { return _endDateLabel; }

private:
    std::shared_ptr<pf::Label> _levelLabel = pf::Label::withFrame({});
    std::shared_ptr<pf::Label> _endDateLabel = pf::Label::withFrame({});
};
