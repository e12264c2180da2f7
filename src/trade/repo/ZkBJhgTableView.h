#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trade/cash/ZkCashPageParts.h"
#include "trade/frame/ZkTradeCommonTableView.h"
#include "trade/repo/ZkBjhgOperatePopView.h"
#include "trade/repo/ZkTradeNetReqSupport.h"

// The query table of the customer's quoted repurchase contracts, reservations, renewal
// contracts and orders, and of the cash-product agreements, with an operation button at the end
// of each row the operation applies to. A press takes the pressed row's own parameters, fresh for
// that press: it asks for confirmation and sends the operation, or opens the operation pop-up.
// Created by class name ("ZkBJhgTableView", "initPageWithParams:params:"). Main thread only.
class ZkBJhgTableView : public ZkTradeCommonTableView, public BjhgTableRefreshDelegate {
public:
    using Params = ZkTradeNetReqSupport::Params;
    static constexpr int32_t kAheadTag = 2001;
    static constexpr int32_t kWithdrawReservationTag = 869;

    explicit ZkBJhgTableView(const pf::Rect& frame) : ZkTradeCommonTableView(frame) {}
    ~ZkBJhgTableView() override;
    std::string className() const override { return "ZkBJhgTableView"; }
    static std::shared_ptr<ZkBJhgTableView> initPageWithParams_params(
        const pf::Rect& frame, const std::optional<pf::Value::Dictionary>& params);
    static std::shared_ptr<ZkBJhgTableView> createWithParam(const pf::Value& param);

    void componentDidDisplay() override;
    void componentDidDisappear() override;
    void refreshTableDate() override;
    bool answersRefreshTableDate() const override { return true; }
    void arrayDataCallBack_keyValues(const std::optional<ZkTradeTableRows>& rows,
                                     const std::optional<ZkTableKeyValues>& keyValues) override;
    void tradeTableView_button_clickedWithRow_andColumn(pf::View& grid, pf::Button& button, int row,
                                                        int column) override;
    void alertView_didDismissWithButtonIndex(pf::AlertView& alert, int index);
    void layoutSubviews() override;

    int32_t currFunctionId() const { return _currFunctionId; }
    const std::string& businessType() const { return _businessType; }
    const std::vector<std::string>& buttonShowFlags() const { return _butttonShowFlagArray; }
    const Params& sendParams() const { return _sendParams; }
    const std::shared_ptr<ZkBjhgOperatePopView>& popView() const { return _popView; }
    const std::shared_ptr<pf::AlertView>& confirmation() const { return confirmation_; }

private:
    int32_t rowFlag(const ZkTableColumnLists& columns, size_t index) const;

    int32_t _currFunctionId = 0;
    std::string _businessType;
    std::vector<std::string> _butttonShowFlagArray;
    Params _sendParams;
    std::shared_ptr<ZkBjhgOperatePopView> _popView;
    std::shared_ptr<zkcash::AlertRelay> relay_;
    std::shared_ptr<pf::AlertView> confirmation_;
};
