#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trade/cash/ZkCashContractPage.h"

// Changes the amount of cash that stays out of the customer's cash-management product, without
// end ("长期有效", sent without a date) or up to a day. The amount goes as typed, an empty one
// too, and the counter judges it; the change carries what its confirmation showed. Created by
// class name ("ZkCashRetainShare", "initWithNibName:bundle:").
class ZkCashRetainShare : public ZkCashContractPage {
public:
    static constexpr int32_t kSenderSet = 200;
    // A change of the retained amount ends in its own words; once the counter took it the form
    // goes and the amount sent shows, and the agreement is not asked again.
    static constexpr zkorder::Business kBusiness =
        zkcash::business("设置成功!", "资金保留额度设置正在处理中，请稍候",
                         "交易登录已失效，资金保留额度设置未提交，请重新登录后再设置",
                         "资金保留额度设置失败", {zkorder::Clear::Form, false});

    ZkCashRetainShare() : ZkCashContractPage(kBusiness) {}
    std::string className() const override { return "ZkCashRetainShare"; }
    static std::shared_ptr<ZkCashRetainShare> initWithFrame(const pf::Rect& frame);
    static std::shared_ptr<ZkCashRetainShare> initWithNibName_bundle(const pf::Value&) {
        return initWithFrame(pf::Rect{});
    }

    void sendSetRequest();

    const std::shared_ptr<pf::Label>& curShareValue() const { return _cashCurShareValue; }
    const std::shared_ptr<pf::TextField>& retainField() const { return _cashRetainShareField; }

protected:
    void buildForm() override;
    double layoutForm(double width) override;
    pf::TextField* amountField() const override { return _cashRetainShareField.get(); }
    bool checkInput() override;
    void keepConfirmedForm() override;
    std::string confirmationTitle() const override { return "确定修改"; }
    std::string confirmationMessage() override;
    void sendConfirmed() override { sendSetRequest(); }
    void _reset() override;
    void showContract(const std::string& dateSource) override;
    void showAccepted() override;

private:
    std::shared_ptr<pf::Label> _cashCurShareTitle;
    std::shared_ptr<pf::Label> _cashCurShareValue;
    std::shared_ptr<pf::Label> _cashRetainShare;
    std::shared_ptr<pf::TextField> _cashRetainShareField;
    // The change as it was confirmed; its amount shows once the counter took it.
    std::string sentAmount_;
    Validity sentValidity_;
};
