#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "trade/fund/ZkFundHoldingsFormPage.h"

class ZkNetEvent;
class ZkTablePacket;

// The redemption of open-end fund shares the customer holds (7403), with the holdings (7411) on
// top. The fund's answers are taken only for the code the form shows, and an order is reported
// done only when the counter's answer says so. Main thread only.
class ZkFundRedeemPage : public ZkFundCodeFormPage {
public:
    static constexpr const char* kClassName = "ZkFundRedeemPage";
    static constexpr int32_t kSenderFundShare = 1008;
    static constexpr const char* kFuncHugeAmount = "1-21-5-14";
    static constexpr const char* kHugeChoices = "放弃超额部分:0,超额部分留到下日处理:1";
    static constexpr const char* kHugeGiveUp = "放弃超额部分";
    static constexpr const char* kHugeNextDay = "超额部分留到下日处理";
    // A redemption ends in its own words, named by the counter's serial number.
    static constexpr zkorder::Business kBusiness{
        {"赎回\r基金赎回已提交", "赎回\r基金赎回已提交,委托号:", "赎回委托未能发送，请稍后再试",
         "赎回委托正在处理中，请稍候", "交易登录已失效，本次赎回未提交，请重新登录后再赎回",
         "基金赎回失败"},
        "serial_no"};

    explicit ZkFundRedeemPage(const pf::Rect& frame = {});
    ~ZkFundRedeemPage() override;
    static std::shared_ptr<ZkFundRedeemPage> initWithFrame(const pf::Rect& frame);
    // The registry's creator.
    static std::shared_ptr<pf::Object> createPage(const pf::Value& param);
    std::string className() const override { return kClassName; }

    void setEntrustInfo(const std::shared_ptr<ZkEntrustInfo>& info) override;
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    // Requests.
    void searchFundStockAccount(const std::string& fundCompany);
    void searchFundShare(const std::string& code);
    void fundRedemption();

    // Widgets.
    bool textFieldShouldBeginEditing(pf::TextField& field) override;
    bool textField_shouldChangeCharactersInRange_replacementString(
        pf::TextField& field, pf::Range range, const std::string& string) override;
    void keyVolPressed(const std::string& key) override;
    void keyDelPressed() override;
    void keyEnterPressed() override;
    void dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) override;
    void willPresentAlertView(pf::AlertView& alert) override;
    void alertView_didDismissWithButtonIndex(pf::AlertView& alert, int buttonIndex) override;

    // The form.
    void _generateTextChanged() override;
    void _confirmButtonPressed() { _sumbit(); }
    void _sumbit();
    bool _generateCheck();
    static bool _isNumber(const std::string& text);
    void _resetButtonPressed() { _resetAll(); }
    void _reset();
    void _resetAll() override;
    void _quanbuPressed();
    void _showDivsetPickerView();
    static std::string _hugeAmountValueWithName(const std::string& name);
    // The confirmation text of the form as it stands.
    std::string confirmationText() const;

    // Read by the tests.
    const std::shared_ptr<pf::TextField>& volumeField() const { return _volumeField; }
    const std::shared_ptr<pf::TextField>& hugeAmountFlagField() const {
        return _hugeAmountFlagField;
    }
    const std::shared_ptr<pf::Label>& availableLabel() const { return _availableLabel; }
    const std::shared_ptr<pf::Button>& resetButton() const { return _resetButton; }
    const std::shared_ptr<pf::Button>& allButton() const { return _buttonAll; }
    bool showsHugeAmountFlag() const { return _showHugeAmountFlag; }

private:
    void build();
    void layoutForm(const pf::Rect& frame) override;
    void rebuildHugeAmountPicker();
    void responseFundQuote(const std::shared_ptr<ZkNetEvent>& event);
    void responseForShearchFundStockAccount(const std::shared_ptr<ZkNetEvent>& event);
    void responseForShearchFundShare(const std::shared_ptr<ZkNetEvent>& event);
    void clearOrderQuantity() override { _volumeField->setText(""); }
    void clearOrderForm() override { _resetAll(); }
    void askOrderListsAgain() override;

    std::shared_ptr<pf::Label> _availableHint, _availableLabel, _volumeHint, _hugeAmountHint;
    std::shared_ptr<pf::TextField> _volumeField, _hugeAmountFlagField;
    std::shared_ptr<pf::Button> _hugeAmountFlagButton, _buttonAll;
    std::shared_ptr<ZkDataPicker> _hugeAmountFlagPicker;
    bool _showHugeAmountFlag = false;
    // The order the confirmation was shown for: what is sent is what was confirmed.
    struct Order {
        std::string code, company, chargeType, shares, exceed;
    };
    Order confirmed_;
};
