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
// top. The fund's answers (company, accounts) are taken only for the code the form shows, the code
// and mode sent are those the confirmation showed, and a setting is reported done only when the
// counter's answer says so. Main thread only.
class ZkFundDivSettingPage : public ZkFundCodeFormPage {
public:
    static constexpr const char* kClassName = "ZkFundDivSettingPage";
    static constexpr const char* kModes = "份额分红:0,现金分红:1";
    static constexpr const char* kUnits = "份额分红";
    static constexpr const char* kCash = "现金分红";
    // A dividend mode's setting ends in its own words, named by the counter's serial number; it
    // changes no account.
    static constexpr zkorder::Business kBusiness{
        {"分红设置\r基金分红设置已提交 ", "分红设置\r基金分红设置已提交,委托号:",
         "分红设置未能发送，请稍后再试", "分红设置正在处理中，请稍候",
         "交易登录已失效，本次分红设置未提交，请重新登录后再设置", "基金分红设置失败"},
        "serial_no",
        false};

    explicit ZkFundDivSettingPage(const pf::Rect& frame = {});
    ~ZkFundDivSettingPage() override;
    static std::shared_ptr<ZkFundDivSettingPage> initWithFrame(const pf::Rect& frame);
    // The registry's creator.
    static std::shared_ptr<pf::Object> createPage(const pf::Value& param);
    std::string className() const override { return kClassName; }

    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    // Requests.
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
    void willPresentAlertView(pf::AlertView& alert) override;
    void alertView_didDismissWithButtonIndex(pf::AlertView& alert, int buttonIndex) override;

    // The form.
    void _generateTextChanged() override;
    void _confirmButtonPressed() { _sumbit(); }
    void _sumbit();
    bool _generateCheck();
    void _resetButtonPressed() { _resetAll(); }
    void _reset();
    void _resetAll() override;
    void _showDivsetPickerView();
    static std::string _divsetValueWithName(const std::string& name);
    std::string confirmationText() const;

    // Read by the tests.
    const std::shared_ptr<pf::TextField>& divsetField() const { return _divsetField; }
    const std::shared_ptr<ZkDataPicker>& divsetPicker() const { return _divsetPicker; }

private:
    void build();
    void layoutForm(const pf::Rect& frame) override;
    void rebuildPicker();
    void responseFundQuote(const std::shared_ptr<ZkNetEvent>& event);
    void responseForShearchFundStockAccount(const std::shared_ptr<ZkNetEvent>& event);
    // A setting has no quantity: its form is the code and the mode.
    void clearOrderQuantity() override {}
    void clearOrderForm() override { _resetAll(); }
    void askOrderListsAgain() override { _tableView->componentDidDisplay(); }

    std::shared_ptr<pf::Label> _divsetHint;
    std::shared_ptr<pf::TextField> _divsetField;
    std::shared_ptr<pf::Button> _divsetButton;
    std::shared_ptr<ZkDataPicker> _divsetPicker;
    // The setting its confirmation showed: an answer that clears the form meanwhile changes
    // nothing of it.
    struct Setting {
        std::string code, mode;
    };
    Setting confirmed_;
};
