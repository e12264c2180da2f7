#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "frame/ZkViewPage.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "trade/cash/ZkCashPageParts.h"
#include "trade/frame/ZkOrderOutcome.h"

// The reserved funds of the cash-management product (the cash that stays in the fund account):
// the currency, the amount now reserved and when it was set, and the new amount, which the set
// request always carries, whatever the counter type. One setting is out at a time, and its end
// is told once, by a notice naming it when the page has gone meanwhile. Created by class name
// ("ZkPreserveFundSettingPage", "initWithNibName:bundle:").
class ZkPreserveFundSettingPage : public ZkViewPage, public pf::TextFieldDelegate {
public:
    // Each request's sender id is the other request's function id.
    static constexpr int32_t kSenderQuery = 28503;
    static constexpr int32_t kSenderSet = 28504;
    static constexpr const char* kEmptyAmount = "请输入预留资金额度";
    // A setting of the reserved funds ends in its own words.
    static constexpr zkorder::Business kBusiness = zkcash::business(
        "预留资金设置完成!", "预留资金设置正在处理中，请稍候",
        "交易登录已失效，预留资金设置未提交，请重新登录后再设置", "预留资金设置失败");

    struct Currency {
        std::string keyId, name;
    };

    ZkPreserveFundSettingPage() : ZkViewPage(pf::Rect{}) {}
    std::string className() const override { return "ZkPreserveFundSettingPage"; }
    static std::shared_ptr<ZkPreserveFundSettingPage> initWithFrame(const pf::Rect& frame);
    static std::shared_ptr<ZkPreserveFundSettingPage> initWithNibName_bundle(const pf::Value&) {
        return initWithFrame(pf::Rect{});
    }

    void setFrame(const pf::Rect& frame) override;
    void setContentFrame(const pf::Rect& frame);
    void layoutSubviews() override;
    void componentDidDisplay() override { sendRequestForPreserveFund(); }
    void componentDidDisappear() override;
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    void _confirm();
    void _reset();
    void _typeArrowPressed();
    void sendRequestForPreserveFund();
    void loadAccountInfo_MoneyType(const std::string&, const std::string&) {}
    bool textField_shouldChangeCharactersInRange_replacementString(
        pf::TextField& field, pf::Range range, const std::string& replacement) override;

    const std::shared_ptr<pf::ScrollView>& contentView() const { return contentView_; }
    const std::shared_ptr<pf::Label>& currencyLabel() const { return currencyLabel_; }
    const std::shared_ptr<pf::Label>& amountLabel() const { return amountLabel_; }
    const std::shared_ptr<pf::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<pf::TextField>& amountField() const { return amountField_; }
    const std::shared_ptr<pf::Button>& confirmButton() const { return confirmButton_; }
    const std::shared_ptr<pf::Button>& resetButton() const { return resetButton_; }
    const std::shared_ptr<pf::Label>& promptLabel() const { return promptLabel_; }
    const std::string& moneyType() const { return moneyType_; }
    const std::string& ofcashBalance() const { return ofcashBalance_; }

private:
    void _initContentView();
    bool sendPacket(ZkTablePacket& packet, int32_t senderId, bool titled);
    void responseForQuery(const std::shared_ptr<ZkNetEvent>& event);

    std::shared_ptr<pf::ScrollView> contentView_;
    std::vector<std::shared_ptr<pf::ImageView>> rowBackgrounds_;
    std::vector<std::shared_ptr<pf::Label>> captions_;
    std::shared_ptr<pf::Label> currencyLabel_, amountLabel_, timeLabel_, promptLabel_;
    std::shared_ptr<pf::Button> currencyButton_;
    std::shared_ptr<pf::TextField> amountField_;
    std::shared_ptr<pf::Button> confirmButton_, resetButton_;
    std::string clientID_, moneyType_, ofcashBalance_, modifyDate_, modifyTime_;
    std::vector<Currency> currencies_;
    int32_t chosenIndex_ = 0;
    zkcash::ListPicker picker_;
    zkorder::OrderDesk desk_{kBusiness};
};
