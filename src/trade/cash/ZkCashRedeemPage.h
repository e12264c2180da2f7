#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trade/cash/ZkCashPageSkeleton.h"

// Redeems a quantity of a cash-management product: the code typed or taken from a tapped
// agreement, the product's name, status and redeemable quantity from the counter, and the
// quantity to redeem. The redemption carries the code, company and quantity the form held when it
// was confirmed; a product whose fund quote or agreement names no company goes with an empty one.
// Created by class name ("ZkCashRedeemPage", "initWithNibName:bundle:").
class ZkCashRedeemPage : public ZkCashPageSkeleton {
public:
    static constexpr int32_t kSenderFundInfo = 100;
    static constexpr int32_t kSenderRedeemable = 500;
    static constexpr int32_t kSenderRedeem = 600;
    static constexpr const char* kEmptyAmount = "赎回数量不能为空！";
    // A redemption of the product ends in its own words.
    static constexpr zkorder::Business kBusiness =
        zkcash::business("委托成功!", "赎回委托正在处理中，请稍候",
                         "交易登录已失效，本次赎回未提交，请重新登录后再赎回", "赎回失败");

    ZkCashRedeemPage() : ZkCashPageSkeleton(kBusiness) {}
    std::string className() const override { return "ZkCashRedeemPage"; }
    static std::shared_ptr<ZkCashRedeemPage> initWithFrame(const pf::Rect& frame);
    static std::shared_ptr<ZkCashRedeemPage> initWithNibName_bundle(const pf::Value&) {
        return initWithFrame(pf::Rect{});
    }

    bool textFieldShouldBeginEditing(pf::TextField& field) override;
    void textFieldEditingChanged() override;
    void sendFundInfoRequest();
    void sendRequestEnableRedeem();
    void sendRedeemRequest();

    const std::shared_ptr<pf::TextField>& productCodeField() const { return _productCodeField; }
    const std::shared_ptr<pf::Label>& productNameValue() const { return _productNameValue; }
    const std::shared_ptr<pf::Label>& enableRedeemValue() const { return _enableRedeemValue; }
    const std::shared_ptr<pf::TextField>& redeemAmountField() const { return _redeemAmountField; }
    const std::shared_ptr<pf::Label>& productStatusValue() const { return _productStatusValue; }
    const std::string& fundCompanyStr() const { return fundCompanyStr_; }

protected:
    void buildForm() override;
    double layoutForm(double width) override;
    pf::TextField* amountField() const override { return _redeemAmountField.get(); }
    bool checkInput() override;
    void keepConfirmedForm() override;
    std::string confirmationTitle() const override { return "提示"; }
    std::string confirmationMessage() override;
    void sendConfirmed() override { sendRedeemRequest(); }
    void _reset() override;
    void fillFromRow(const ZkTableRowColumns& row) override;
    void handleAnswer(int32_t senderId, const std::shared_ptr<ZkNetEvent>& event) override;

private:
    void responseFundInfo(const std::shared_ptr<ZkNetEvent>& event);
    void responseEnableRedeem(const std::shared_ptr<ZkNetEvent>& event);

    std::shared_ptr<pf::Label> _productCodeTitle;
    std::shared_ptr<pf::TextField> _productCodeField;
    std::shared_ptr<pf::Label> _productNameTitle;
    std::shared_ptr<pf::Label> _productNameValue;
    std::shared_ptr<pf::Label> _enableRedeemTitle;
    std::shared_ptr<pf::Label> _enableRedeemValue;
    std::shared_ptr<pf::Label> _redeemAmountTitle;
    std::shared_ptr<pf::TextField> _redeemAmountField;
    std::shared_ptr<pf::Label> _productStatusTitle;
    std::shared_ptr<pf::Label> _productStatusValue;
    std::string fundCompanyStr_;
    std::string askedCode_;
    // The redemption as it was confirmed.
    struct Redemption {
        std::string code, company, amount;
    };
    Redemption confirmed_;
};
