#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/ZkViewPage.h"
#include "trade/frame/ZkTradeTableCellData.h"
#include "trade/frame/ZkTradeTableDelegate.h"
#include "trade/frame/ZkTradeTableViewEx.h"

// The credit account's asset summary in one grid: cash, the amount available for repayment and
// three market values, each as the margin counter's debit summary (705) gives it. It asks once,
// when it is made. A refusal or a lost answer leaves the header row and shows the counter's
// text, or the envelope's. Main thread only.
class ZkTradeAccountFundTableView : public ZkViewPage, public ZkTradeTableDelegate {
public:
    static constexpr const char* kTimeOutText = "查询超时，请稍后再试";

    ZkTradeAccountFundTableView() : ZkViewPage(pf::Rect{}) {}
    ~ZkTradeAccountFundTableView() override;
    static std::shared_ptr<ZkTradeAccountFundTableView> initWithFrame(const pf::Rect& frame);
    std::string className() const override { return "ZkTradeAccountFundTableView"; }

    void sendAccountFundRequest();
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;
    static ZkTradeTableRow adapterCellDatas_withType(const std::vector<std::string>& texts,
                                                     int32_t type);
    void setRowSelectionEnable(bool on) { _tableViewEx->setRowSelectionEnable(on); }
    void layoutSubviews() override {}

    const std::shared_ptr<ZkTradeTableViewEx>& tableViewEx() const { return _tableViewEx; }

private:
    std::shared_ptr<ZkTradeTableViewEx> _tableViewEx;
    std::optional<int32_t> awaited_;
};
