#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "trade/frame/ZkOrderOutcome.h"
#include "trade/fund/CallBackDateResolveFinishedDelegate.h"
#include "trade/fund/ZkFundHoldingsFormPage.h"
#include "trade/fund/ZkFundRiskAlerts.h"

class ZkNetEvent;
class ZkTablePacket;

// The open-end fund order page for an amount of money, with the fund risk check before the
// order: the purchase and the subscription pages are this page with their own business (texts,
// business flag, fund list and order function). Every answer is taken only for the request it
// answers, and only while the form still shows the fund it was asked for. An order goes once the
// fund's information is in (its company, charge type and level go with it; the fund accounts do
// not); before that the order button says why it waits, and asks again for a fund whose answer
// failed. What goes is what the confirmation showed, whatever the form shows by the time the
// risk check answers. Main thread only.
class ZkFundOrderPage : public ZkFundCodeFormPage, public CallBackDateResolveFinishedDelegate {
public:
    // What tells the purchase and the subscription apart.
    struct Business {
        const char* word;          // "申购" or "认购"
        const char* businessFlag;  // of the risk check
        const char* fundStatus;    // of the fund list
        // How its orders end: their words, their number and what the page does at each end.
        const zkorder::Business* ends;
        // The subscription page also says that a code has no fund.
        bool reportsUnknownFund = false;
    };

    static constexpr int32_t kSenderCapital = 1002;
    static constexpr int32_t kSenderRisk = 1008;
    static constexpr int kTagCommitment = ZkFundRiskAlerts::kTagCommitment;

    static constexpr const char* kFuncRiskCheck = "1-21-5-13";
    static constexpr const char* kFuncSuitability = "1-21-4-27";
    static constexpr const char* kKeyNeverDone = "fund_risk_never_done";
    static constexpr const char* kKeyDangerPrompt = "fund_super_danger_prompt";
    static constexpr const char* kKeyDividend = "fund_dividend_flag";
    static constexpr const char* kNoCode = "基金代码不能为空!\n请输入基金代码!";
    static constexpr const char* kNoFundRecord = "基金代码表记录不存在";
    static constexpr const char* kExceedRisk = "超风险委托";
    static constexpr const char* kRiskCheckFailed = "基金风险匹配未能完成，委托未发送";
    static constexpr const char* kCash = "现金分红";
    static constexpr const char* kUnits = "份额分红";
    // Why an order waits for the fund's information.
    static constexpr const char* kFundAsking = "正在查询基金信息，请稍候再试";
    static constexpr const char* kFundAskedAgain = "未能取得基金信息，已重新查询，请稍候再试";

    // The texts of the risk alerts (a line feed ends every line).
    static const std::string& textA();
    static const std::string& textB();
    static const std::string& textC();
    static const std::string& textD();
    static const std::string& textE();
    static const std::string& textF();

    ZkFundOrderPage(const pf::Rect& frame, Business business);
    ~ZkFundOrderPage() override;

    void setEntrustInfo(const std::shared_ptr<ZkEntrustInfo>& info) override;
    void componentDidDisplay() override;
    void componentDidDisappear() override;
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    // Widgets.
    bool textFieldShouldBeginEditing(pf::TextField& field) override;
    void textFieldDidBeginEditing(pf::TextField& field) override;
    bool textField_shouldChangeCharactersInRange_replacementString(
        pf::TextField& field, pf::Range range, const std::string& string) override;
    void keyVolPressed(const std::string&) override {}
    void keyDelPressed() override {}
    void keyEnterPressed() override {}
    void dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) override;

    // The helper's notifications and the risk check.
    void systemDefalutFundRiskAlert() override { systemDefalutFundRisk(); }
    void showFundRiskAlert() override { continueCustomFundRisk(); }
    void fundRiskTolvane(int32_t opStatus) override;
    void systemDefalutFundRisk();
    void continueCustomFundRisk();
    void FundTradeRiskQuery_businessFlag(const std::string& fundCode,
                                         const std::string& businessFlag);
    void responseTradeRiskLevel(const std::shared_ptr<ZkNetEvent>& event);
    void _exceedTradeRiskAlert(const std::string& message);
    void willPresentAlertView(pf::AlertView& alert) override;
    void alertView_didDismissWithButtonIndex(pf::AlertView& alert, int buttonIndex) override;

    // The form.
    void _generateTextChanged() override;
    bool _generateCheck();
    void _sumbit();
    void allPressed();
    void resetPressed();
    void _reset();
    void _resetAll() override;
    // The order: fundPurchase or fundSubscribe.
    virtual void placeOrder() = 0;

    // Read by the tests.
    const Business& business() const { return business_; }
    const std::shared_ptr<pf::TextField>& volumeField() const { return _volumeField; }
    const std::shared_ptr<pf::TextField>& divsetField() const { return _divsetField; }
    const std::shared_ptr<pf::Label>& availableLabel() const { return _availableLabel; }
    const std::shared_ptr<pf::Button>& resetButton() const { return _resetButton; }
    const std::shared_ptr<pf::Button>& allButton() const { return _buttonAll; }
    const std::shared_ptr<ZkDataPicker>& divsetPicker() const { return _divsetPicker; }
    bool showsDividend() const { return _showDivSetting; }
    const std::string& riskFlag() const { return riskFlag_; }
    const std::string& fundRiskLevel() const { return fundRiskLevel_; }
    const std::string& riskName() const { return riskName_; }
    int32_t divsetFlag() const { return _divsetFlag; }
    int32_t tolvaneOpStatus() const { return riskAlerts_->opStatus(); }
    // Whether the risk alerts ended ordering on this page.
    bool orderingBlocked() const { return blocked_; }
    // The confirmation text of the form as it stands.
    std::string confirmationText();
    // Whether the information of the fund the form shows is in.
    bool fundKnown() const { return fundInfo_ == FundInfo::Known; }

protected:
    void build();
    // Sends the order's packet with the form's columns (sender 1001).
    void sendOrder(const std::shared_ptr<ZkTablePacket>& packet);
    std::string word(const char* format) const;

private:
    // The fund's information for the code the form shows.
    enum class FundInfo {
        Asking,    // its answer is awaited
        Known,     // in
        NoRecord,  // the counter has no such fund, or the code is not whole
        Missing,   // refused, timed out or forgotten: asked again when an order is tried
    };
    // The columns of an order as its confirmation showed them.
    struct Order {
        std::string code, company, amount, chargeType, riskFlag, clientRiskLevel, fundRiskLevel;
        std::optional<std::string> dividendFlag;
    };
    Order orderOfForm() const;
    // Whether an order may be confirmed now; tells why not.
    bool fundReadyForOrder();
    void dropFundAnswers();
    void updateConfirmEnabled();
    void lookUpFund(const std::string& code);
    void responseCapital(const std::shared_ptr<ZkNetEvent>& event);
    void responseFundInfo(const std::shared_ptr<ZkNetEvent>& event);
    void responseFundAccount(const std::shared_ptr<ZkNetEvent>& event);
    void clearOrderQuantity() override;
    void clearOrderForm() override { _resetAll(); }
    void askOrderListsAgain() override;
    void askCapital();
    void showDividendPicker();
    void rebuildDividendPicker();
    void orderAndReset();
    // The risk alerts ended ordering on this page.
    void blockOrdering();
    void layoutForm(const pf::Rect& frame) override;

    Business business_;
    std::shared_ptr<pf::Label> _availableHint, _availableLabel, _volumeHint, _divsetHint;
    std::shared_ptr<pf::TextField> _volumeField, _divsetField;
    std::shared_ptr<pf::Button> _divsetButton, _buttonAll;
    int32_t _divsetFlag = 1;
    std::shared_ptr<ZkDataPicker> _divsetPicker;
    std::string riskFlag_, fundRiskLevel_, riskName_;
    std::unique_ptr<ZkFundRiskAlerts> riskAlerts_;
    bool _showDivSetting = false;
    bool blocked_ = false;
    FundInfo fundInfo_ = FundInfo::NoRecord;
    // The order confirmed and not yet sent (the risk check may still be out).
    std::optional<Order> confirmed_;
};
