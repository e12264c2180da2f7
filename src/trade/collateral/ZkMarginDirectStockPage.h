#pragma once

#include <memory>
#include <optional>
#include <string>

#include "trade/margin/ZkMarginLoanPage.h"

// Returns lent securities directly with shares of the same security that the credit account
// holds (708): nothing is bought on the market. It is the buy-to-return form without price and
// price type, with the quantity that may be returned now (701) and the shares still owed (722).
// A returnable quantity the counter does not give leaves the share buttons disabled; quantities
// are positive whole shares; the return names only the contract the confirmation shows.
class ZkMarginDirectStockPage : public ZkMarginLoanPage {
public:
    static constexpr const char* kClassName = "ZkMarginDirectStockPage";
    static constexpr const char* kKindAuto = "系统自动顺序还券";
    static constexpr const char* kKindContract = "指定合约还券";
    static constexpr const char* kTextVolumeEmpty = "数量不能为0或空，请确认并重新输入！";

    explicit ZkMarginDirectStockPage(const pf::Rect& frame = {}) : ZkMarginLoanPage(frame) {}
    static std::shared_ptr<ZkMarginDirectStockPage> createPage();
    std::string className() const override { return kClassName; }
    std::string businessName() const override { return "直接还券"; }

    void sendAvailableRequest(bool flag) override;
    void sendEntrustRequest() override;
    void confirmButtonPressed() override;
    void avlVolumeAdjustPressed(pf::Control& button) override;
    void resetButtonPressed() override;

    // Whether the counter gave a returnable quantity.
    bool returnableKnown() const { return returnableKnown_; }
    const std::shared_ptr<pf::Button>& fullButton() const { return _button1_1; }

protected:
    void setBottomMiddleFrame(const pf::Rect& frame) override;
    std::vector<FormRow> formRows() const override;
    bool volumeFits(int64_t volume) const override;
    void responseForAvailableBuy(const std::shared_ptr<ZkNetEvent>& event, bool) override;
    void responseForAvailableSell(const std::shared_ptr<ZkNetEvent>& event, bool) override;
    std::string availableFailureText(int32_t) const override {
        return "无此股票持仓，或\n系统暂不支持交易";
    }
    void pageResponse(int32_t sender, const std::shared_ptr<ZkNetEvent>& event) override;

private:
    void responseForReturnable(const std::shared_ptr<ZkNetEvent>& event);
    void setShareButtonsEnabled(bool on);

    bool returnableKnown_ = false;
};
