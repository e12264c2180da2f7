#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "trade/fund/ZkFundHoldingsFormPage.h"

class ZkNetEvent;
class ZkTablePacket;

// The dividend mode of an open-end fund the customer holds (7406), with the holdings (7411) on
// top. The fund's answers (company, accounts) are taken only for the code the form shows, and a
// setting is reported done only when the counter's answer says so. Main thread only.
class ZkFundDivSettingPage : public ZkFundHoldingsFormPage {
public:
    static constexpr const char* kClassName = "ZkFundDivSettingPage";
    static constexpr int32_t kSenderOrder = 1001;
    static constexpr int32_t kSenderFundInfo = 1006;
    static constexpr int32_t kSenderFundAccount = 1007;
    static constexpr const char* kModes = "份额分红:0,现金分红:1";
    static constexpr const char* kUnits = "份额分红";
    static constexpr const char* kCash = "现金分红";

    explicit ZkFundDivSettingPage(const pf::Rect& frame = {});
    ~ZkFundDivSettingPage() override;
    static std::shared_ptr<ZkFundDivSettingPage> initWithFrame(const pf::Rect& frame);
    // The registry's creator.
    static std::shared_ptr<pf::Object> createPage(const pf::Value& param);
    std::string className() const override { return kClassName; }

    void componentDidDisplay() override;
    void componentDidDisappear() override;
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    // Requests.
    void searchFundCodeInfo(const std::string& code);
    void searchFundStockAccount(const std::string& fundCompany);
    void fundDividends();

    // Widgets.
    bool textFieldShouldBeginEditing(pf::TextField& field) override;
    bool textField_shouldChangeCharactersInRange_replacementString(
        pf::TextField& field, pf::Range range, const std::string& string) override;
    void keyVolPressed(const std::string& key) override;
    void keyDelPressed() override;
    void keyEnterPressed() override;
    void dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) override;
    void buttonClickedWithRow_atRow_keyValues(
        ZkTradeCommonTableView& table, int32_t row,
        const std::array<ZkTableRowColumns, 2>& maps) override;
    void willPresentAlertView(pf::AlertView& alert) override;
    void alertView_didDismissWithButtonIndex(pf::AlertView& alert, int buttonIndex) override;

    // The form.
    void _generateTextChanged();
    void _confirmButtonPressed() { _sumbit(); }
    void _sumbit();
    bool _generateCheck();
    void _resetButtonPressed() { _resetAll(); }
    void _reset();
    void _resetAll();
    void _showDivsetPickerView();
    static std::string _divsetValueWithName(const std::string& name);
    std::string confirmationText() const;

    // Read by the tests.
    const std::shared_ptr<pf::TextField>& codeField() const { return _codeField; }
    const std::shared_ptr<pf::TextField>& divsetField() const { return _divsetField; }
    const std::shared_ptr<pf::Label>& nameLabel() const { return _nameLabel; }
    const std::shared_ptr<pf::Button>& confirmButton() const { return _confirmButton; }
    const std::shared_ptr<ZkDataPicker>& divsetPicker() const { return _divsetPicker; }
    const std::shared_ptr<ZkTradeCommonTableView>& tableView() const { return _tableView; }
    const std::string& fundCompany() const { return fundCompany_; }
    const std::string& chargeType() const { return chargeType_; }
    const std::string& stockAccount() const { return stockAccount_; }
    const std::string& transAccount() const { return transAccount_; }
    bool orderPending() const;

private:
    void build();
    void layoutForm(const pf::Rect& frame) override;
    void rebuildPicker();
    void responseFundQuote(const std::shared_ptr<ZkNetEvent>& event);
    void responseForShearchFundStockAccount(const std::shared_ptr<ZkNetEvent>& event);
    void responseForEntrust(const std::shared_ptr<ZkNetEvent>& event);

    std::shared_ptr<pf::Label> _codeHint, _nameHint, _nameLabel, _priceHint, _priceLabel,
        _divsetHint;
    std::shared_ptr<pf::TextField> _codeField, _divsetField;
    std::shared_ptr<pf::Button> _divsetButton;
    std::shared_ptr<ZkDataPicker> _divsetPicker;
    std::string fundCompany_, chargeType_, stockAccount_, transAccount_;
    // The code the fund's answers belong to.
    std::string fundCode_;
    std::weak_ptr<pf::AlertView> confirmAlert_;
};
