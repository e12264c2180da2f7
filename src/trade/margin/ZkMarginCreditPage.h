#pragma once

#include <memory>
#include <string>

#include "trade/margin/ZkMarginOrderFormPage.h"

// The credit orders that open a debt: a financing buy (type 6, direction 0: bought with money
// lent by the broker) and a short sell (type 7, direction 1: selling securities the broker
// lends). The table on top lists the securities eligible for the business; the available row
// shows what the credit quotas allow (702 for the buy, 703 for the short sell). Main thread only.
class ZkMarginCreditPage : public ZkMarginOrderFormPage {
public:
    static constexpr const char* kClassName = "ZkMarginCreditPage";
    static constexpr const char* kKeySaleListType = "margin_security_sale_list_type";

    explicit ZkMarginCreditPage(const pf::Rect& frame = {});
    static std::shared_ptr<ZkMarginCreditPage> initWithType_andDirection(int32_t type,
                                                                         int32_t direction);
    // The registry's creators: the financing buy and the short sell.
    static std::shared_ptr<ZkMarginCreditPage> createMarginBuyPage();
    static std::shared_ptr<ZkMarginCreditPage> createMarginSellPage();
    std::string className() const override { return kClassName; }

    void sendAvailableRequest(bool flag) override;
    void sendAvailableBuyRequest(bool flag) override { sendBuyableQuery(flag, true); }
    void sendAvailableSellRequest(bool flag);
    const std::shared_ptr<ZkTradeCommonTableView>& topTableView() const {
        return _positionTableView;
    }

protected:
    pf::Value::Dictionary positionTableParams() const override;
    std::vector<FormRow> formRows() const override;
    void refreshTables() override { _positionTableView->componentDidDisplay(); }
    bool volumeFits(int64_t volume) const override;
    bool sellAnswerShowsRefusal() const override { return true; }
};
