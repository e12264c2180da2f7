#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/AlertView.h"
#include "trade/frame/ZkOrderOutcome.h"
#include "trade/frame/ZkTableSearchSupport.h"
#include "trade/frame/ZkTradeCommonTableView.h"
#include "trade/frame/ZkTradeFuncPage.h"

class ZkNetEvent;

// The ETF subscriptions the counter can still revoke, with a "撤单" button on each: type 0 lists
// those made with component shares (9838, revoked by 28431), type 1 those made with cash (9836,
// revoked by 28430). A tapped button cancels the record of its own row, also after a filtered
// refresh has left rows out. One cancel is out at a time, and each is told once, by a notice
// naming it when the page has gone meanwhile. Main thread only.
class ZkEtfPurchaseRevokePage : public ZkTradeCommonTableView, public ZkTradeFuncPage {
public:
    static constexpr const char* kClassName = "ZkEtfPurchaseRevokePage";
    static constexpr const char* kOperationTitle = "操作";
    static constexpr const char* kCancelTitle = "撤单";
    static constexpr const char* kConfirmText = "是否撤单？";
    static constexpr int kTagConfirm = 1;

    explicit ZkEtfPurchaseRevokePage(const pf::Rect& frame) : ZkTradeCommonTableView(frame) {}
    ~ZkEtfPurchaseRevokePage() override;
    static std::shared_ptr<ZkEtfPurchaseRevokePage> initPageWithParams_params(
        const pf::Rect& frame, const std::optional<pf::Value::Dictionary>& params);
    std::string className() const override { return kClassName; }

    int32_t type() const { return type_; }
    void setType(int32_t type) override { type_ = type; }

    void arrayDataCallBack_keyValues(const std::optional<ZkTradeTableRows>& rows,
                                     const std::optional<ZkTableKeyValues>& keyValues) override;
    void tradeTableView_button_clickedWithRow_andColumn(pf::View& grid, pf::Button& button, int row,
                                                        int column) override;
    void willPresentAlertView(pf::AlertView&) {}
    void alertView_clickedButtonAtIndex(pf::AlertView&, int) {}
    void alertView_didDismissWithButtonIndex(pf::AlertView& alert, int buttonIndex);
    void submit(const ZkTableRowColumns& row);
    void tradeEtfSharePurchaseRevoke(const ZkTableRowColumns& row);
    void tradeEtfCashPurchaseRevoke(const ZkTableRowColumns& row);
    void refreshTableDate() override;
    void componentDidDisappear() override;
    void layoutSubviews() override;

    // The row chosen to cancel, by column name.
    const ZkTableRowColumns& chosenRow() const { return chosen_; }

private:
    void sendCancel(const std::shared_ptr<ZkNetEvent>& cancel, const ZkTableRowColumns& row);

    int32_t type_ = 0;
    ZkTableRowColumns chosen_;
    std::shared_ptr<pf::AlertViewDelegate> alertRelay_;
    // The cancel out: one at a time, every end told once.
    zkorder::OrderDesk desk_{zkorder::kRevoke};
};
