#pragma once

#include <memory>
#include <string>

#include "frame/ZkViewControllerPage.h"

class ZkFundTableView;

// The fund companies and their funds across the whole screen width: showing the page hides the
// right page and asks for the current company page. Main thread only.
class ZkFundQuotePage : public ZkViewControllerPage {
public:
    static constexpr const char* kClassName = "ZkFundQuotePage";
    static constexpr const char* kCreator = "createFundQuotePage:";

    ZkFundQuotePage();
    static std::shared_ptr<ZkFundQuotePage> init();
    static std::shared_ptr<ZkFundQuotePage> createFundQuotePage(const pf::Value& param);
    std::string className() const override { return kClassName; }

    bool shouldAutorotateToInterfaceOrientation(int orientation) const override {
        return orientation == 3 || orientation == 4;
    }
    void componentDidDisplay() override;
    void componentDidDisappear() override;
    void sendRequest() override;

    const std::shared_ptr<ZkFundTableView>& fundTableView() const { return fundTableView_; }

private:
    std::shared_ptr<ZkFundTableView> fundTableView_;
};
