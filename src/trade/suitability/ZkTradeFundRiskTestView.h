#pragma once

#include <memory>

#include "net/ZkNetworkListener.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"
#include "trade/suitability/ZkCheckTableView.h"

class ZkNetEvent;

// A check-list questionnaire: it asks the counter for the fund questionnaire once, fills its
// table with three sample sections, and checks that every section is answered; it sends no
// answers. Main thread only.
class ZkTradeFundRiskTestView : public pf::View, public ZkNetworkListener {
public:
    explicit ZkTradeFundRiskTestView(const pf::Rect& frame) : pf::View(frame) {}
    ~ZkTradeFundRiskTestView() override;
    static std::shared_ptr<ZkTradeFundRiskTestView> initWithFrame(const pf::Rect& frame);
    std::string className() const override { return "ZkTradeFundRiskTestView"; }

    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;
    void _confirmBtnClicked();

    const std::shared_ptr<ZkCheckTableView>& questionTable() const { return _questionTable; }
    const std::shared_ptr<pf::Button>& confirmButton() const { return _confirmBtn; }

private:
    std::shared_ptr<ZkCheckTableView> _questionTable;
    std::shared_ptr<pf::Button> _confirmBtn;
};
