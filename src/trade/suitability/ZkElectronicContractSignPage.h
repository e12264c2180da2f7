/*
 * Declares a page that takes the callbacks of its own parts: table taps, read buttons, alerts and
 * the fund risk check all arrive as methods of this one object. Requests go out under separate
 * sender ids and their answers come back through the single onNetResponse, with a private handler
 * for the contract list, the signing and the trade risk level. Some public methods only forward to
 * another method of the page, so a change belongs in the method they call.
 */
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "frame/ZkViewPage.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "trade/frame/ZkTradeFuncPage.h"
#include "trade/fund/CallBackDateResolveFinishedDelegate.h"
#include "trade/fund/ZkBookReadItem.h"
#include "trade/fund/ZkFundRiskAlerts.h"
#include "trade/suitability/ZkZkElectronicContractSignTableView.h"
#include "widgets/ZkDetailTableView.h"

class ZkNetEvent;
class ZkTablePacket;

// The signing of a fund's electronic contract: the funds still to sign, the chosen fund's
// documents each read and agreed, the fund risk check where the broker runs it, then 7437. The
// page listens only while it is shown, and one signing is in flight at a time. Main thread only.
class ZkElectronicContractSignPage : public ZkViewPage,
                                     public ZkTradeFuncPage,
                                     public TableRowOnClickDelegate,
                                     public ZkSignButtionClickDelegate,
                                     public ReadButtonClickDelegate,
                                     public CallBackDateResolveFinishedDelegate {
public:
    static constexpr const char* kClassName = "ZkElectronicContractSignPage";
    // The sender ids must stay distinct: answers to every request enter through the same
    // onNetResponse, and two equal ids could not be told apart there.
    static constexpr int32_t kSenderSign = 101;
    static constexpr int32_t kSenderContracts = 103;
    static constexpr int32_t kSenderRisk = 1006;
    // Taken from ZkFundRiskAlerts instead of being written as a number again, so a change of the
    // tag there carries over to code that compares against it here.
    static constexpr int kTagCommitment = ZkFundRiskAlerts::kTagCommitment;
    static constexpr const char* kStatusKey = "codeAndStatueDicInMemory";
    static constexpr const char* kKeyCashDocs = "trade_cash_financial_contract";
    static constexpr const char* kKeyDocs = "trade_electronic_contract";
    static constexpr const char* kBadCode = "基金代码不正确，无法打开合同文件";

    explicit ZkElectronicContractSignPage(const pf::Rect& frame = {});
    ~ZkElectronicContractSignPage() override;
    static std::shared_ptr<ZkElectronicContractSignPage> initWithFrame(const pf::Rect& frame);
    static std::shared_ptr<pf::Object> createPage(const pf::Value& param);
    std::string className() const override { return kClassName; }

    void layoutSubviews() override { _layout(); }
    void componentWillDisplay() override;
    void componentDidDisplay() override;
    void componentDidDisappear() override;
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    void sendElectornicContractsQuery();
    void sendAgree();
    void FundTradeRiskQuery_businessFlag(const std::string& code, const std::string& flag);
    void getContent_keyValues(const std::map<std::string, std::string>& contract,
                              const std::array<ZkTableRowColumns, 2>& keyValues) override;
    void buttonClickedWithRow_atRow_keyValues(
        ZkTradeCommonTableView& table, int32_t row,
        const std::array<ZkTableRowColumns, 2>& maps) override;
    void checked(ZkBookReadItem& item) override;
    // This override and the next hold no logic. They pass the risk check's callbacks to the page's
    // own methods, which can also be called directly.
    void systemDefalutFundRiskAlert() override { systemDefalutFundRisk(); }
    void showFundRiskAlert() override { continueCustomFundRisk(); }
    void systemDefalutFundRisk();
    void continueCustomFundRisk();
    void confirmPressed() { _submit(); }
    void _submit();
    void _reset();
    void willPresentAlertView(pf::AlertView& alert);
    void alertView_didDismissWithButtonIndex(pf::AlertView& alert, int buttonIndex);

    // Read by the tests.
    const std::shared_ptr<ZkZkElectronicContractSignTableView>& topTableView() const {
        return _topTableView;
    }
    const std::vector<std::shared_ptr<ZkBookReadItem>>& itemArray() const { return _itemArray; }
    const std::shared_ptr<pf::Button>& confirmButton() const { return _confirmButton; }
    const std::shared_ptr<pf::ScrollView>& bottomRightView() const { return _bottomRightView; }
    const std::map<std::string, std::string>& codeAndStatueDic() const { return _codeAndStatueDic; }
    const std::string& fundCode() const { return _fundCode; }

private:
    // Declaring the relay's name is enough for the shared_ptr member below, because a shared_ptr
    // fixes its deleter when the object is created. Code that creates or uses the relay needs the
    // full definition.
    class AlertRelay;

    // Kept apart from the constructor: shared_from_this and weak_from_this work only once a
    // shared_ptr owns the page.
    void build();
    void _layout();
    bool sendWithSender(const std::shared_ptr<ZkTablePacket>& packet, int32_t sender);
    void responseForElectornicContractsQuery(const std::shared_ptr<ZkNetEvent>& event);
    void responseForAgree(const std::shared_ptr<ZkNetEvent>& event);
    void responseTradeRiskLevel(const std::shared_ptr<ZkNetEvent>& event);
    void _exceedTradeRiskAlert(const std::string& message);
    bool riskCheckOn() const;

    std::shared_ptr<AlertRelay> alertRelay_;
    std::shared_ptr<ZkZkElectronicContractSignTableView> _topTableView;
    std::shared_ptr<ZkDetailTableView> _detailView;
    std::shared_ptr<pf::ScrollView> _bottomRightView;
    std::shared_ptr<pf::Label> _caption;
    std::vector<std::shared_ptr<ZkBookReadItem>> _itemArray;
    std::shared_ptr<pf::Button> _confirmButton, _cancelButtion;
    std::map<std::string, std::string> _codeAndStatueDic;
    std::string _fundCode, _fundName, _fundCompany, _fundType;
    // A customer never assessed is offered the default here whatever the broker's rule.
    std::unique_ptr<ZkFundRiskAlerts> riskAlerts_;
    // Does not keep the alert alive. Once the alert is gone lock() gives null, so the result has
    // to be tested before it is used.
    std::weak_ptr<pf::AlertView> confirmAlert_;
    // Holds at most one value per key; assigning to a key already present replaces its value.
    std::map<int32_t, int32_t> awaited_;
};
