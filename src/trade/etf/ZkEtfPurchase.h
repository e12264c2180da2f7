#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/ZkViewPage.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "quote/ZkSearchCodeInfo.h"
#include "trade/frame/ZkOrderOutcome.h"
#include "trade/frame/ZkStockTradeInfoViewCtrller.h"
#include "trade/frame/ZkTradeCommonTableView.h"
#include "trade/frame/ZkTradeFuncPage.h"
#include "trade/fund/CallBackDateResolveFinishedDelegate.h"
#include "widgets/ZkDataPicker.h"
#include "widgets/ZkTradeQwertyKeyBoardView.h"
#include "widgets/ZkTradeSearchView.h"

class ZkNetEvent;
class ZkStockAccountModel;

// Subscription of an ETF during its offer, under its subscription code: mode 0 hands in shares of
// one component stock (9837, "换购"), mode 1 pays cash (9835, "认购"). The order carries what its
// confirmation showed, accounts included; a component is one the page found, and a share quantity
// is a whole, positive number. One subscription is out at a time, and each is told once: its
// number, the counter's refusal, or, for an answer that says nothing of it (a time-out), an open
// outcome, with the funds and positions asked again. While shown, the page
// is the fund business helper's delegate and answers its risk reports with dialogs; a setting the
// customer accepts goes through the helper, so the fund pages and this page share one risk record.
// Main thread only.
class ZkEtfPurchase : public ZkViewPage,
                      public ZkTradeFuncPage,
                      public pf::TextFieldDelegate,
                      public ZkDataPickerDelegate,
                      public ZkTradeSearchDelegate,
                      public TableRowOnClickDelegate,
                      public ZkStockTradeInfoDelegate,
                      public ZkTradeQwertyKeyboardDelegate,
                      public CallBackDateResolveFinishedDelegate {
public:
    static constexpr const char* kClassName = "ZkEtfPurchase";

    static constexpr int32_t kSenderFunds = 1002;
    static constexpr int32_t kSenderAccount = 1009;
    static constexpr int32_t kSenderEtfInfo = 1011;
    static constexpr int32_t kSenderExchangeable = 1015;
    static constexpr int32_t kSenderSharePurchase = 1016;
    static constexpr int32_t kSenderCashPurchase = 1017;
    static constexpr int kTagConfirm = 1001;
    static constexpr int kTagResult = 1002;
    static constexpr int kTagDefaultRisk = 1003;
    static constexpr int kTagContinueRisk = 1004;
    static constexpr int kTagTolvaneRisk = 1005;

    static constexpr const char* kTextNoOfferCode = "认购代码不能为空！";
    static constexpr const char* kTextNoStockCode = "股票代码不能为空！";
    static constexpr const char* kTextZeroQuantity = "委托数量不能为0或空，请确认并重新输入！";
    static constexpr const char* kTextBadQuantity = "委托数量中包含非法字符，请重新输入";
    static constexpr const char* kTextZeroAmount = "认购金额不能为0或空，请确认并重新输入！";
    static constexpr const char* kTextNoSuchCode = "无此证券代码";
    // A subscription ends as any order does, told in the page's words when accepted.
    static constexpr zkorder::Business kBusiness{
        {"交易委托请求已提交", "委托请求已提交,委托编号:"}};
    static constexpr const char* kFuncSuitability = "1-21-4-27";
    static constexpr const char* kKeyRiskNeverDone = "fund_risk_never_done";

    static const char* const kRiskTexts[6];

    explicit ZkEtfPurchase(const pf::Rect& frame = {});
    ~ZkEtfPurchase() override;
    static std::shared_ptr<ZkEtfPurchase> initWithFrame_AndPurchseType(const pf::Rect& frame,
                                                                       int32_t purchaseType);
    // The registry's creator: mode 0 until the function's setting arrives.
    static std::shared_ptr<pf::Object> createPage(const pf::Value& param);
    std::string className() const override { return kClassName; }

    // Builds the form of the mode (0 by stocks, 1 by cash) anew.
    void setPurchseType(int32_t type) override;
    int32_t purchaseType() const { return purchaseType_; }
    void setFrame(const pf::Rect& frame) override;
    void componentDidDisplay() override;
    void componentDidDisappear() override;

    // --- Callbacks ------------------------------------------------------------------------------

    bool textFieldShouldBeginEditing(pf::TextField& field) override;
    bool textFieldShouldClear(pf::TextField& field) override;
    bool textField_shouldChangeCharactersInRange_replacementString(
        pf::TextField& field, pf::Range range, const std::string& string) override;
    void _generateTextChanged(pf::TextField& field);
    void searchResultRecievedWithArray(const Results& results) override;
    void userSelectedRowWithInfo(const std::shared_ptr<ZkSearchCodeInfo>& info) override;
    void buttonClickedWithRow_atRow_keyValues(
        ZkTradeCommonTableView& table, int32_t row,
        const std::array<ZkTableRowColumns, 2>& maps) override;
    void dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) override;
    void willPresentAlertView(pf::AlertView& alert);
    void alertView_clickedButtonAtIndex(pf::AlertView&, int) {}
    void alertView_didDismissWithButtonIndex(pf::AlertView& alert, int buttonIndex);

    // The keypad stays hidden, so it never reports.
    void keyVolPressed(const std::string&) override {}
    void keyDelPressed() override {}
    void keyEnterPressed() override {}

    // The fund business reports on the customer's risk assessment.
    void systemDefalutFundRiskAlert() override;
    void showFundRiskAlert() override;
    void fundRiskTolvane(int32_t status) override;

    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    void _quanbuPressed();
    void _sumbit();
    void _resetButtonPressed();
    void _showAccountPickerView();
    // The keyboard is about to hide: the page scrolls back.
    void _keyboardHide();

    // --- Read by the tests ----------------------------------------------------------------------

    const std::shared_ptr<pf::TextField>& accountField() const { return accountField_; }
    const std::shared_ptr<pf::TextField>& offerCodeField() const { return offerCodeField_; }
    const std::shared_ptr<pf::Label>& offerNameLabel() const { return offerNameLabel_; }
    const std::shared_ptr<pf::TextField>& stockCodeField() const { return stockCodeField_; }
    const std::shared_ptr<pf::Label>& stockNameLabel() const { return stockNameLabel_; }
    const std::shared_ptr<pf::Label>& availableLabel() const { return availableLabel_; }
    const std::shared_ptr<pf::Label>& upperLabel() const { return upperLabel_; }
    const std::shared_ptr<pf::Label>& lowerLabel() const { return lowerLabel_; }
    const std::shared_ptr<pf::TextField>& volumeField() const { return volumeField_; }
    const std::shared_ptr<pf::Button>& quanbuButton() const { return quanbuButton_; }
    const std::shared_ptr<pf::Button>& confirmButton() const { return confirmButton_; }
    const std::shared_ptr<ZkStockAccountModel>& accountModel() const { return accountModel_; }
    const std::shared_ptr<ZkStockAccountModel>& purchaseAccountModel() const {
        return purchaseAccountModel_;
    }
    const ZkSearchCodeInfo& stockInfo() const { return *stockInfo_; }
    const std::shared_ptr<ZkTradeSearchView>& searchView() const { return searchView_; }

private:
    // What the confirmation shows, and so what the order carries.
    struct Ticket {
        // The paying account by cash, the receiving one by stocks.
        std::shared_ptr<ZkStockAccountModel> account;
        std::string offerCode;
        std::string volume;
        std::string componentCode;
        std::shared_ptr<ZkStockAccountModel> componentAccount;
    };

    void build();
    void buildForm();
    void layOut();
    void _reset();
    void _resetAll();
    void _refresh();
    void setPicker(const std::shared_ptr<ZkDataPicker>& picker,
                   const std::vector<std::shared_ptr<ZkStockAccountModel>>& accounts);
    void popPicker(const std::shared_ptr<ZkDataPicker>& picker, const std::string& focusValue);
    void updateCodeForSearchInfo(const ZkSearchCodeInfo& info);
    void setWithoutEditHandling(const std::shared_ptr<pf::TextField>& field,
                                const std::string& text);
    // The paying account: the one picked or taken, else the session's of the account field.
    std::shared_ptr<ZkStockAccountModel> payingAccount() const;
    std::shared_ptr<ZkStockAccountModel> componentAccount() const;
    void showRiskAlert(int tag, const std::string& message, bool single = false);
    void sendFundRiskSetting();

    bool send(const std::shared_ptr<ZkNetEvent>& event, int32_t senderId);
    void sendBankCapitalQuery();
    void sendETFInfoRequest();
    void sendAvailableSellRequest();
    void sendSharePurchaseRequest();
    void sendCashPurchaseRequest();
    void responseForETFInfo(const std::shared_ptr<ZkNetEvent>& event);
    void responseForAvailableSell(const std::shared_ptr<ZkNetEvent>& event);
    void sendOrder(const std::shared_ptr<ZkNetEvent>& event, int32_t senderId,
                   const std::string& title);
    void responseForBankCapitalQuery(const std::shared_ptr<ZkNetEvent>& event);

    int32_t purchaseType_ = 0;
    int32_t _tolvaneOpStatus = 0;
    bool formBuilt_ = false;
    bool editHandling_ = true;
    // Set while the confirmation is on screen.
    std::optional<Ticket> ticket_;
    // The subscription out: one at a time, every end told once.
    zkorder::OrderDesk desk_{kBusiness};
    std::shared_ptr<ZkSearchCodeInfo> stockInfo_ = std::make_shared<ZkSearchCodeInfo>();
    std::vector<std::shared_ptr<ZkStockAccountModel>> accountArray_;
    std::shared_ptr<ZkStockAccountModel> accountModel_;
    std::vector<std::shared_ptr<ZkStockAccountModel>> purchaseAccountArray_;
    std::shared_ptr<ZkStockAccountModel> purchaseAccountModel_;

    std::shared_ptr<pf::ScrollView> mainView_;
    std::shared_ptr<ZkTradeCommonTableView> positionTable_;
    std::shared_ptr<ZkStockTradeInfoViewCtrller> tradeInfo_;
    std::shared_ptr<pf::ImageView> formBackground_;
    std::shared_ptr<pf::ScrollView> formView_;
    std::vector<std::shared_ptr<pf::Label>> captions_;
    std::vector<std::shared_ptr<pf::View>> controls_;
    std::shared_ptr<pf::TextField> accountField_;
    std::shared_ptr<pf::Button> accountButton_;
    std::shared_ptr<pf::TextField> offerCodeField_;
    std::shared_ptr<pf::Label> offerNameLabel_;
    std::shared_ptr<pf::TextField> stockCodeField_;
    std::shared_ptr<pf::Label> stockNameLabel_;
    std::shared_ptr<pf::Label> availableCaption_;
    std::shared_ptr<pf::Label> availableLabel_;
    std::shared_ptr<pf::Label> upperLabel_;
    std::shared_ptr<pf::Label> lowerLabel_;
    std::shared_ptr<pf::Label> volumeCaption_;
    std::shared_ptr<pf::TextField> volumeField_;
    std::shared_ptr<pf::Button> quanbuButton_;
    std::shared_ptr<pf::Button> confirmButton_;
    std::shared_ptr<pf::Button> resetButton_;
    std::shared_ptr<ZkTradeSearchView> searchView_;
    std::shared_ptr<ZkTradeQwertyKeyBoardView> keyboardView_;
    std::shared_ptr<ZkDataPicker> _accountPicker;
    std::shared_ptr<ZkDataPicker> _purchaseAccountPicker;
    std::shared_ptr<pf::AlertViewDelegate> alertRelay_;
};
