#pragma once

#include <memory>
#include <string>

#include "trade/collateral/ZkMarginSecuCreditFormView.h"

// Moves collateral from a logged-in credit account back to a logged-in ordinary account.
// Nothing in the client opens it; its creator gives the frame (the form takes 660 x 400).
class ZkMarginSecuCreditReturnView : public ZkMarginSecuCreditFormView {
public:
    explicit ZkMarginSecuCreditReturnView(const pf::Rect& frame)
        : ZkMarginSecuCreditFormView(zkcollateral::Direction::Out, frame) {}
    static std::shared_ptr<ZkMarginSecuCreditReturnView> initWithFrame(const pf::Rect& frame) {
        auto view = std::make_shared<ZkMarginSecuCreditReturnView>(frame);
        view->build();
        return view;
    }
    std::string className() const override { return "ZkMarginSecuCreditReturnView"; }
};
