#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/ZkViewPage.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"
#include "trade/cash/ZkCashPageParts.h"
#include "trade/frame/ZkOrderOutcome.h"
#include "trade/frame/ZkTradeTableDelegate.h"
#include "trade/frame/ZkTradeTableViewEx.h"
#include "trade/repo/ZkBjhgCodeModel.h"
#include "widgets/ZkCustomPopController.h"
#include "widgets/ZkDatePickerView.h"
#include "widgets/ZkTradeQwertyKeyBoardView.h"

class ZkStockAccountModel;

// The quoted repurchase order page: the counter's products in a grid, the chosen product's
// dates, rates and limits, and the order form (shareholder account, amount or quantity, renewal,
// end date). The order goes after a confirmation and only with a product, an account and a whole
// amount, and carries what the confirmation showed, one order out at a time, ended by the quoted
// repurchase's table: an accepted order, or one of unknown outcome, clears the entry and asks the
// quota again; a refused one leaves the entry for a corrected order. Created as the component
// "openbjhg" (ZkBjhgEntrustPage, "createPage:"). Main thread only.
class ZkBjhgEntrustPage : public ZkViewPage,
                          public ZkTradeTableDelegate,
                          public ZkTradeQwertyKeyboardDelegate,
                          public pf::TextFieldDelegate,
                          public ZkCustomPopControllerDelegate {
public:
    static constexpr int32_t kSenderCodes = 99;
    static constexpr int32_t kSenderBalance = 1002;
    static constexpr int32_t kSenderEntrust = 1003;
    static constexpr int32_t kConfirmTag = 2001;
    static constexpr int32_t kAcceptedTag = 2002;
    static constexpr const char* kForever = "22001231";

    // A quoted repurchase as the desk ends it: an order's table, in its own words.
    static constexpr zkorder::Business kQuotedRepo{
        .texts = {.submitted = "委托请求已提交",
                  .submittedNo = "委托请求已提交, 委托编号:",
                  .busy = "报价回购委托正在处理中，请稍候",
                  .sessionEnded = "交易登录已失效，本次报价回购委托未提交，请重新登录后再委托"}};

    ZkBjhgEntrustPage() : ZkViewPage(pf::Rect{}) {}
    ~ZkBjhgEntrustPage() override;
    std::string className() const override { return "ZkBjhgEntrustPage"; }
    static std::shared_ptr<ZkBjhgEntrustPage> createPage(const pf::Value& param);
    static std::shared_ptr<ZkBjhgEntrustPage> initWithFrame(const pf::Rect& frame);

    void componentDidDisplay() override;
    void componentDidDisappear() override;
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    void sendRequest() override { sendCodesRequest(); }
    void sendCodesRequest();
    void sendBalanceRequest();
    void sendEntrustRequest();
    void setCodeModel(const std::shared_ptr<ZkBjhgCodeModel>& model);
    void _clearDisplay();
    void clearButtonPressed() { _clearDisplay(); }
    void confirmButtonPressed();
    void switchIsChanged();
    bool _entrustModeAmount() const;
    static bool _isNumber(const std::string& text);
    void showChoicePickerWithType(int type);
    void doneOnPopController(ZkCustomPopController& controller) override;
    void _layoutItems();

    void tradeTableView_didSelectedAtRow(pf::View& grid, int row) override;
    void keyVolPressed(const std::string& text) override;
    void keyDelPressed() override;
    void keyEnterPressed() override;
    bool textFieldShouldBeginEditing(pf::TextField& field) override;
    bool textFieldShouldReturn(pf::TextField& field) override;
    bool textField_shouldChangeCharactersInRange_replacementString(
        pf::TextField& field, pf::Range range, const std::string& replacement) override;

    const std::shared_ptr<ZkBjhgCodeModel>& codeModel() const { return codeModel_; }
    const std::vector<std::shared_ptr<ZkBjhgCodeModel>>& codeArray() const { return _codeArray; }
    const std::shared_ptr<ZkStockAccountModel>& accountModel() const { return accountModel_; }
    void setAccountModel(std::shared_ptr<ZkStockAccountModel> m);
    const std::shared_ptr<ZkTradeTableViewEx>& grid() const { return grid_; }
    const std::shared_ptr<pf::TextField>& accountField() const { return accountField_; }
    const std::shared_ptr<pf::TextField>& entryField() const { return entryField_; }
    const std::shared_ptr<pf::Label>& codeValue() const { return codeValue_; }
    const std::shared_ptr<pf::Label>& unitValue() const { return unitValue_; }
    const std::shared_ptr<pf::Label>& balanceValue() const { return balanceValue_; }
    const std::shared_ptr<pf::Label>& priceHint() const { return _priceHint; }
    const std::shared_ptr<pf::Label>& renewalLabel() const { return renewalLabel_; }
    const std::shared_ptr<pf::Switch>& renewalSwitch() const { return renewalSwitch_; }
    const std::shared_ptr<ZkDatePickerView>& endDateField() const { return endDateField_; }
    // The product lines' value labels, in their order on the page.
    const std::vector<std::shared_ptr<pf::Label>>& productLines() const { return lineValues_; }
    const std::shared_ptr<pf::Button>& buyButton() const { return buyButton_; }
    const std::shared_ptr<pf::Button>& resetButton() const { return resetButton_; }
    bool showEndDate() const { return _showendDate; }
    bool orderPending() const { return desk_.pending(); }
    int32_t codePostponeFlag() const { return codePostponeFlag_; }
    // The account picker's pop-over and wheel, made at the first opening.
    const std::shared_ptr<ZkCustomPopController>& accountPopover() const { return popController_; }
    const std::shared_ptr<pf::PickerView>& accountPicker() const { return accountPicker_; }

private:
    // What the confirmation shows, and so what the order carries.
    struct Ticket {
        std::string stockAccount;
        std::string exchangeType;
        std::string code;
        std::string entry;
        std::string rate;
        bool renewal = false;
        std::string endDate;
    };

    void buildViews();
    std::shared_ptr<pf::Label> line(const std::string& title, double y);
    bool sendPacket(ZkTablePacket& packet, int32_t senderId);
    void reponseTradeTableSearch(const std::shared_ptr<ZkNetEvent>& event);
    void responseForBalance(const std::shared_ptr<ZkNetEvent>& event);
    // The accepted order's alert, with its number when the counter gave one.
    void tellAccepted(const zkorder::Outcome& outcome);
    static void showFailure(const std::string& text);
    void applyRenewalState();
    std::string entryLabel() const;

    std::vector<std::shared_ptr<ZkStockAccountModel>> accountArray_;
    std::shared_ptr<ZkStockAccountModel> accountModel_;
    std::vector<std::shared_ptr<ZkBjhgCodeModel>> _codeArray;
    std::shared_ptr<ZkBjhgCodeModel> codeModel_;
    ZkTradeTableRows _dataArray;
    int32_t codePostponeFlag_ = 0;
    bool endDateFlag_ = false;
    bool _showendDate = false;
    std::string endDateString_;
    // Set while the confirmation is on screen.
    std::optional<Ticket> ticket_;

    std::shared_ptr<ZkTradeTableViewEx> grid_;
    std::vector<std::shared_ptr<pf::Label>> lineTitles_, lineValues_;
    std::shared_ptr<pf::ImageView> formUnder_, formBackground_;
    std::shared_ptr<pf::ScrollView> form_;
    std::vector<std::shared_ptr<pf::Label>> formTitles_;
    std::shared_ptr<pf::TextField> accountField_;
    std::shared_ptr<pf::Label> codeValue_, unitValue_, balanceValue_, renewalLabel_, _priceHint;
    std::shared_ptr<pf::Switch> renewalSwitch_;
    std::shared_ptr<pf::TextField> entryField_;
    std::shared_ptr<pf::Label> endDateTitle_;
    std::shared_ptr<ZkDatePickerView> endDateField_;
    std::shared_ptr<ZkTradeQwertyKeyBoardView> keyboard_;
    std::shared_ptr<pf::Button> buyButton_, resetButton_;
    std::shared_ptr<zkcash::AlertRelay> relay_;
    std::shared_ptr<pf::AlertView> confirmation_;
    class PickerRoles;
    std::shared_ptr<PickerRoles> pickerRoles_;
    std::shared_ptr<ZkCustomPopController> popController_;
    std::shared_ptr<pf::PickerView> accountPicker_;
    // The order out; last, so that it goes first and calls the page no more.
    zkorder::OrderDesk desk_{kQuotedRepo};
};
