#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "trade/fund/CallBackDateResolveFinishedDelegate.h"
#include "trade/fund/ZkFundHoldingsFormPage.h"
#include "trade/fund/ZkFundRiskAlerts.h"

class ZkNetEvent;
class ZkTablePacket;

// The conversion of the shares of one open-end fund into another of the same company (7405),
// after the fund risk check of the in fund (business "36") where the broker runs it. The in
// fund's company and risk level go with the order only when they were answered for the in code
// the form shows; a failed risk check sends nothing. What goes is what the confirmation showed,
// whatever the form shows by the time the risk check answers. Main thread only.
class ZkFundTransferPage : public ZkFundHoldingsFormPage,
                           public CallBackDateResolveFinishedDelegate {
public:
    static constexpr const char* kClassName = "ZkFundTransferPage";
    static constexpr int32_t kSenderShares = 100;
    static constexpr int32_t kSenderOrder = 200;
    static constexpr int32_t kSenderFundInfo = 300;
    static constexpr int kTagCommitment = ZkFundRiskAlerts::kTagCommitment;
    static constexpr const char* kFuncHugeAmount = "1-21-5-14";
    static constexpr const char* kFuncRiskCheck = "1-21-5-13";
    static constexpr const char* kBusinessFlag = "36";
    static constexpr const char* kHugeNextDay = "超额部分留到下日处理";
    static constexpr const char* kInFundPending = "转入基金信息尚未返回，请稍候再试";
    // A conversion ends in its own words, named by the counter's serial number; it changes no
    // account (the shares stay with the company).
    static constexpr zkorder::Business kBusiness{
        {"转换\r基金转换请求已提交", "基金转换请求已提交，合同号:", "转换委托未能发送，请稍后再试",
         "转换委托正在处理中，请稍候", "交易登录已失效，本次转换未提交，请重新登录后再转换",
         "基金转换失败"},
        "serial_no",
        false};

    explicit ZkFundTransferPage(const pf::Rect& frame = {});
    ~ZkFundTransferPage() override;
    static std::shared_ptr<ZkFundTransferPage> initWithFrame(const pf::Rect& frame);
    static std::shared_ptr<pf::Object> createPage(const pf::Value& param);
    std::string className() const override { return kClassName; }

    void componentDidDisplay() override;
    void componentDidDisappear() override;
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    // The helper's notifications.
    void dictionaryDataCallBack(const std::map<std::string, std::string>& data) override;
    void showFundRiskAlert() override { _continueCustomFundRisk(); }
    void systemDefalutFundRiskAlert() override { _systemDefalutFundRisk(); }
    void exceedTradeRiskAlert(const std::string& message) override;
    void confirmTradeRiskSumbit() override;
    void fundRiskTolvane(int32_t opStatus) override;
    void tradeRiskCheckFailed(const std::string& message) override;
    void _systemDefalutFundRisk();
    void _continueCustomFundRisk();

    // Widgets.
    bool textFieldShouldBeginEditing(pf::TextField& field) override;
    void textFieldDidBeginEditing(pf::TextField& field) override;
    bool textField_shouldChangeCharactersInRange_replacementString(
        pf::TextField& field, pf::Range range, const std::string& string) override;
    void keyVolPressed(const std::string&) override {}
    void keyDelPressed() override {}
    void keyEnterPressed() override {}
    void dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) override;
    void buttonClickedWithRow_atRow_keyValues(
        ZkTradeCommonTableView& table, int32_t row,
        const std::array<ZkTableRowColumns, 2>& maps) override;
    void willPresentAlertView(pf::AlertView& alert) override;
    void alertView_didDismissWithButtonIndex(pf::AlertView& alert, int buttonIndex) override;

    // The form.
    void _generateTextChanged(pf::TextField& field);
    void _sendFundTransferNumberQuery();
    void _sendFundTransferRequest();
    void _sendCodeRequest(const std::string& code);
    void _sumbit();
    static bool _isNumber(const std::string& text);
    void _quanbuPressed();
    void _reset();
    void _resetAll();
    void _showDivsetPickerView();
    static std::string _hugeAmountValueWithName(const std::string& name);
    std::string confirmationText() const;

    // Read by the tests.
    const std::shared_ptr<pf::TextField>& codeOutField() const { return _codeOutField; }
    const std::shared_ptr<pf::TextField>& codeInField() const { return _codeInField; }
    const std::shared_ptr<pf::TextField>& volumeField() const { return _volumeField; }
    const std::shared_ptr<pf::Label>& nameOutLabel() const { return _nameOutLabel; }
    const std::shared_ptr<pf::Label>& nameInLabel() const { return _nameInLabel; }
    const std::shared_ptr<pf::Label>& availableLabel() const { return _availableLabel; }
    const std::shared_ptr<pf::Button>& confirmButton() const { return _confirmButton; }
    const std::string& fundRiskName() const { return fundRiskName_; }
    // Whether the in fund's information is in for the in code shown.
    bool inFundReady() const { return inFundReady_; }
    bool orderingBlocked() const { return blocked_; }

private:
    void build();
    void layoutForm(const pf::Rect& frame) override;
    void rebuildHugeAmountPicker();
    void blockOrdering();
    void clearOrderQuantity() override { _volumeField->setText(""); }
    void clearOrderForm() override { _resetAll(); }
    void askOrderListsAgain() override;
    bool riskCheckOn() const;

    std::shared_ptr<pf::Label> _codeOutHint, _nameOutHint, _nameOutLabel, _codeInHint, _nameInHint,
        _nameInLabel, _availableHint, _availableLabel, _volumeHint, _hugeAmountFlagHint;
    std::shared_ptr<pf::TextField> _codeOutField, _codeInField, _volumeField, _hugeAmountFlagField;
    std::shared_ptr<pf::Button> _hugeAmountFlagButton, _buttonAll;
    std::shared_ptr<ZkDataPicker> _hugeAmountFlagPicker;
    std::unique_ptr<ZkFundRiskAlerts> riskAlerts_;
    std::weak_ptr<pf::AlertView> confirmAlert_;
    bool _showHugeAmountFlag = false;
    std::string fundRiskName_;
    // The in code the helper was last asked about, and whether its answer is in.
    std::string inFundCode_;
    bool inFundReady_ = false;
    bool blocked_ = false;
    // The risk check of a confirmed order is on its way.
    bool riskPending_ = false;
    // The conversion as its confirmation showed it, until it is sent or dropped.
    struct Order {
        std::string outCode, inCode, shares, company, clientRiskLevel, fundRiskLevel;
        std::optional<std::string> exceedFlag;
    };
    std::optional<Order> confirmed_;
};
