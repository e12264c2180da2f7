#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trade/cash/ZkCashContractPage.h"
#include "widgets/ZkDataPicker.h"

// Keeps the customer's cash-product agreement running ("正常") or pauses it ("暂停"). A running
// agreement goes with the day the page shows as its pause end (pause_expiry_date, empty text when
// no day is shown), or with no date when the box ("长期有效") is checked; a pause carries no date
// at all. Created by class name ("ZkCashProtocolStatusMaintain", "initWithNibName:bundle:").
class ZkCashProtocolStatusMaintain : public ZkCashContractPage, public ZkDataPickerDelegate {
public:
    static constexpr int32_t kSenderNormal = 200;
    static constexpr int32_t kSenderPause = 300;
    static constexpr const char* kNormal = "正常";
    static constexpr const char* kPaused = "暂停";
    // A change of the status ends in its own words; once the counter took it the form keeps what
    // it shows, and the agreement is not asked again.
    static constexpr zkorder::Business kBusiness =
        zkcash::business("设置成功!", "协议状态设置正在处理中，请稍候",
                         "交易登录已失效，协议状态设置未提交，请重新登录后再设置",
                         "协议状态设置失败", {zkorder::Clear::Nothing, false});

    ZkCashProtocolStatusMaintain() : ZkCashContractPage(kBusiness) {}
    std::string className() const override { return "ZkCashProtocolStatusMaintain"; }
    static std::shared_ptr<ZkCashProtocolStatusMaintain> initWithFrame(const pf::Rect& frame);
    static std::shared_ptr<ZkCashProtocolStatusMaintain> initWithNibName_bundle(const pf::Value&) {
        return initWithFrame(pf::Rect{});
    }

    bool textFieldShouldBeginEditing(pf::TextField& field) override;
    void dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) override;
    void _initDivSetPicker();
    void _showDivsetPickerView();
    void _setPickerFocus(const std::string& caption);
    void sendSetRequestNormal();
    void sendSetRequestPause();

    const std::shared_ptr<pf::TextField>& processStateField() const { return _processStateField; }
    const std::shared_ptr<pf::Button>& processStateButton() const { return _processStateButton; }
    const std::shared_ptr<ZkDataPicker>& divsetPicker() const { return _divsetPicker; }

protected:
    void buildForm() override;
    double layoutForm(double width) override;
    bool checkInput() override;
    void keepConfirmedForm() override;
    std::string confirmationTitle() const override { return "确定修改"; }
    std::string confirmationMessage() override;
    void sendConfirmed() override;
    void showContract(const std::string& dateSource) override;

private:
    std::shared_ptr<pf::Label> _processStateHint;
    std::shared_ptr<pf::TextField> _processStateField;
    std::shared_ptr<pf::Button> _processStateButton;
    std::shared_ptr<ZkDataPicker> _divsetPicker;
    // The change as it was confirmed.
    std::string confirmedState_;
    Validity confirmedValidity_;
};
