#pragma once

#include <memory>
#include <string>

#include "trade/collateral/ZkMarginSecuCreditFormView.h"

// Moves a quantity of one security from a logged-in ordinary account into a logged-in credit
// account as collateral: the shares are frozen first and released when the transfer does not go.
// Nothing in the client opens it; its creator gives the frame (the form takes 660 x 400).
class ZkMarginSecuCreditSubmitView : public ZkMarginSecuCreditFormView {
public:
    explicit ZkMarginSecuCreditSubmitView(const pf::Rect& frame)
        : ZkMarginSecuCreditFormView(zkcollateral::Direction::In, frame) {}
    static std::shared_ptr<ZkMarginSecuCreditSubmitView> initWithFrame(const pf::Rect& frame) {
        auto view = std::make_shared<ZkMarginSecuCreditSubmitView>(frame);
        view->build();
        return view;
    }
    std::string className() const override { return "ZkMarginSecuCreditSubmitView"; }
};
