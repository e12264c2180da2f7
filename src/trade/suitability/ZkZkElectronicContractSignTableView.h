#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "trade/frame/ZkTradeCommonTableView.h"

// The receiver of a pressed "签署": the row's contract columns and its values by title and by
// column name.
class ZkSignButtionClickDelegate {
public:
    virtual ~ZkSignButtionClickDelegate() = default;
    virtual void getContent_keyValues(const std::map<std::string, std::string>& contract,
                                      const std::array<ZkTableRowColumns, 2>& keyValues) = 0;
};

// The funds whose electronic contract the customer may sign (104/653), filtered by the contract
// statuses the signing page keeps, each row with its "签署" button. Main thread only.
class ZkZkElectronicContractSignTableView : public ZkTradeCommonTableView {
public:
    explicit ZkZkElectronicContractSignTableView(const pf::Rect& frame)
        : ZkTradeCommonTableView(frame) {}
    std::string className() const override { return "ZkZkElectronicContractSignTableView"; }
    static std::shared_ptr<ZkZkElectronicContractSignTableView> initEmbeddedPageWithParams_params(
        const pf::Rect& frame, const std::optional<pf::Value::Dictionary>& params);

    void componentDidDisplay() override;
    void componentDidDisappear() override;
    void refreshTableDate() override { componentDidDisplay(); }
    void tradeTableView_button_clickedWithRow_andColumn(pf::View& grid, pf::Button& button, int row,
                                                        int column) override;

    std::weak_ptr<ZkSignButtionClickDelegate> ectContractDelegate() const {
        return ectContractDelegate_;
    }
    void setEctContractDelegate(std::weak_ptr<ZkSignButtionClickDelegate> d) {
        ectContractDelegate_ = std::move(d);
    }

private:
    std::weak_ptr<ZkSignButtionClickDelegate> ectContractDelegate_;
};
