#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trade/cash/ZkCashPageSkeleton.h"

// Signs the customer up for a cash-management product: the product code (typed, or picked from
// the counter's list of cash products), the retained amount and the status, sent as one
// registration. The company sent is the one of the product now in the form (from its fund quote,
// or the tapped agreement's fund_company), and the form is confirmed only when code, a whole
// amount and a status of the two the counter knows are there, and no fund quote is still to bring
// the company; a product without one goes with an empty company for the counter to judge. The
// registration carries what its confirmation showed.
// Created by class name ("ZkCashRegisterPage", "initWithNibName:bundle:").
class ZkCashRegisterPage : public ZkCashPageSkeleton {
public:
    static constexpr int32_t kSenderCodes = 710;
    static constexpr int32_t kSenderFundInfo = 100;
    static constexpr int32_t kSenderRegister = 200;
    static constexpr const char* kStatusNormal = "正常开放";
    static constexpr const char* kStatusPaused = "暂停";
    // A registration ends in its own words.
    static constexpr zkorder::Business kBusiness =
        zkcash::business("设置成功!", "签约请求正在处理中，请稍候",
                         "交易登录已失效，本次签约未提交，请重新登录后再签约", "签约失败");

    ZkCashRegisterPage() : ZkCashPageSkeleton(kBusiness) {}
    std::string className() const override { return "ZkCashRegisterPage"; }
    static std::shared_ptr<ZkCashRegisterPage> initWithFrame(const pf::Rect& frame);
    static std::shared_ptr<ZkCashRegisterPage> initWithNibName_bundle(const pf::Value&) {
        return initWithFrame(pf::Rect{});
    }

    bool textFieldShouldBeginEditing(pf::TextField& field) override;
    void textFieldEditingChanged() override;
    void _showCodePickerView();
    void _bandArrowPressed();

    void sendCodeRequest();
    void sendFundInfoRequest();
    void sendSetRequest(const std::string& ofcashStatus);

    const std::shared_ptr<pf::TextField>& productCodeField() const { return _productCodeField; }
    const std::shared_ptr<pf::Button>& productCodeButton() const { return _productCodeButton; }
    const std::shared_ptr<pf::Label>& productNameValue() const { return _productNameValue; }
    const std::shared_ptr<pf::TextField>& retainField() const { return _cashRetainShareField; }
    const std::shared_ptr<pf::TextField>& productStatusField() const { return _productStatusField; }
    const std::shared_ptr<pf::Button>& productStatusButton() const { return _productStatusButton; }
    const std::vector<std::string>& codeArray() const { return _codeArray; }
    const std::string& fundCompanyStr() const { return fundCompanyStr_; }
    const zkcash::ListPicker& picker() const { return picker_; }

protected:
    void buildForm() override;
    double layoutForm(double width) override;
    pf::TextField* amountField() const override { return _cashRetainShareField.get(); }
    bool checkInput() override;
    void keepConfirmedForm() override;
    std::string confirmationTitle() const override { return "提示"; }
    std::string confirmationMessage() override;
    void sendConfirmed() override;
    void _reset() override;
    void fillFromRow(const ZkTableRowColumns& row) override;
    void displayRequests() override { sendCodeRequest(); }
    void handleAnswer(int32_t senderId, const std::shared_ptr<ZkNetEvent>& event) override;

private:
    void responseForCodeReq(const std::shared_ptr<ZkNetEvent>& event);
    void responseFundInfo(const std::shared_ptr<ZkNetEvent>& event);
    void codeChanged();

    std::shared_ptr<pf::Label> _productCodeTitle;
    std::shared_ptr<pf::TextField> _productCodeField;
    std::shared_ptr<pf::Button> _productCodeButton;
    std::vector<std::string> _codeArray;
    int32_t _codePickerSelectIndex = 0;
    std::shared_ptr<pf::Label> _productNameTitle;
    std::shared_ptr<pf::Label> _productNameValue;
    std::shared_ptr<pf::Label> _cashRetainShare;
    std::shared_ptr<pf::TextField> _cashRetainShareField;
    std::shared_ptr<pf::Label> _productStatusTitle;
    std::shared_ptr<pf::TextField> _productStatusField;
    std::shared_ptr<pf::Button> _productStatusButton;
    int32_t _pickerSelectIndex = 0;
    std::string fundCompanyStr_;
    // The code whose fund information was asked last: a later answer for another is stale.
    std::string askedCode_;
    int32_t pickerViewType = 0;
    zkcash::ListPicker picker_;
    // The registration as it was confirmed.
    struct Registration {
        std::string code, name, company, balance, status;
    };
    Registration confirmed_;
};
