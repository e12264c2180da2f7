#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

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
#include "widgets/ZkDataPicker.h"
#include "widgets/ZkTradeSearchView.h"

class RWKeyboardUncover;
class ZkNetEvent;

// The ETF order page: subscription (entrust type 0, an ordinary order at price 1), creation
// (1) and redemption (2) of one ETF per order, with the positions at the top, the quote panel and
// the form. Only a security the page has found is confirmed, volumes are whole numbers in every
// kind, and the order carries what its confirmation showed. An answer counts as accepted only when
// neither its envelope nor its body says otherwise; one that says nothing of the order (a time-out)
// leaves its outcome open, says so and asks the counter again. One order is out at a time; its
// end is told once, by a notice naming it when the page has gone meanwhile. Main thread only.
class ZkEtfEntrustPage : public ZkViewPage,
                         public ZkTradeFuncPage,
                         public pf::TextFieldDelegate,
                         public ZkDataPickerDelegate,
                         public ZkTradeSearchDelegate,
                         public TableRowOnClickDelegate {
public:
    static constexpr const char* kClassName = "ZkEtfEntrustPage";

    static constexpr int32_t kSenderEntrust = 1002;
    static constexpr int32_t kSenderAccount = 1003;
    static constexpr int32_t kSenderRedeemable = 1005;
    static constexpr int32_t kSenderCodeLookup = 1009;
    static constexpr int32_t kSenderQuoteFields = 1010;
    static constexpr int32_t kSenderEtfInfo = 1019;
    static constexpr int32_t kSenderFunds = 1104;
    static constexpr int kTagConfirm = 1;

    static constexpr const char* kTextNoCode = "请输入代码!";
    static constexpr const char* kTextZeroVolume = "%@不能为0或空，请确认并重新输入！";
    static constexpr const char* kTextBadVolume = "委托%@中包含非法字符，请重新输入";
    static constexpr const char* kTextNoSuchCode = "无此证券代码";
    static constexpr const char* kTextSubmitted = "委托请求已提交!";
    // An order of the page ends as any order does, told in the page's words when accepted.
    static constexpr zkorder::Business kBusiness{{kTextSubmitted, "委托请求已提交!委托编号:"}};

    explicit ZkEtfEntrustPage(const pf::Rect& frame = {});
    ~ZkEtfEntrustPage() override;
    static std::shared_ptr<ZkEtfEntrustPage> initWithFrame_entrustType_inMarket(
        const pf::Rect& frame, int32_t entrustType, int32_t market);
    // The registry's creator: entrust type 0 until the function's setting arrives.
    static std::shared_ptr<pf::Object> createPage(const pf::Value& param);
    std::string className() const override { return kClassName; }

    // 0 认购, 1 申购, 2 赎回; anything else leaves the page as it is.
    void setEntrustType(int32_t type) override;
    void setInMarket(bool inMarket) override { market_ = inMarket ? 1 : 0; }
    void setFrame(const pf::Rect& frame) override;
    void componentDidDisplay() override;
    void componentDidDisappear() override;

    const std::string& exchangeType() const { return exchangeType_; }
    void setExchangeType(std::string type) { exchangeType_ = std::move(type); }

    // --- Callbacks ------------------------------------------------------------------------------

    bool textFieldShouldBeginEditing(pf::TextField& field) override;
    bool textFieldShouldClear(pf::TextField& field) override;
    bool textField_shouldChangeCharactersInRange_replacementString(
        pf::TextField& field, pf::Range range, const std::string& string) override;
    void textChangedOfTextField(pf::TextField& field);
    void searchResultRecievedWithArray(const Results& results) override;
    void userSelectedRowWithInfo(const std::shared_ptr<ZkSearchCodeInfo>& info) override;
    void buttonClickedWithRow_atRow_keyValues(
        ZkTradeCommonTableView& table, int32_t row,
        const std::array<ZkTableRowColumns, 2>& maps) override;
    void dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) override;
    void willPresentAlertView(pf::AlertView& alert);
    void alertView_clickedButtonAtIndex(pf::AlertView& alert, int buttonIndex);
    void alertView_didDismissWithButtonIndex(pf::AlertView&, int) {}

    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    // The checks of the form; false, with the message shown, for the first that fails. The code
    // must be the security found for it, on a known exchange.
    bool _generateCheck();
    // The confirm button: the checks, then the confirmation.
    void _submit();
    void _resetAll();
    // The keyboard is about to show or to change its frame (screen coordinates): while a field of
    // the form is edited, the form's buttons are kept above it.
    void keepButtonsAboveKeyboard(const pf::Rect& keyboardFrame);

    // --- Read by the tests ----------------------------------------------------------------------

    int32_t entrustType() const { return entrustType_; }
    int32_t market() const { return market_; }
    const ZkSearchCodeInfo& stockInfo() const { return *stockInfo_; }
    float availableAmount() const { return availableAmount_; }
    const std::shared_ptr<pf::TextField>& accountField() const { return accountField_; }
    const std::shared_ptr<pf::TextField>& codeField() const { return codeField_; }
    const std::shared_ptr<pf::TextField>& volumeField() const { return volumeField_; }
    const std::shared_ptr<pf::Label>& codeHint() const { return codeHint_; }
    const std::shared_ptr<pf::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<pf::Label>& availableHint() const { return availableHint_; }
    const std::shared_ptr<pf::Label>& availableLabel() const { return availableLabel_; }
    const std::shared_ptr<pf::Label>& volumeHint() const { return volumeHint_; }
    const std::shared_ptr<pf::Button>& confirmButton() const { return confirmButton_; }
    const std::shared_ptr<pf::Button>& resetButton() const { return resetButton_; }
    const std::shared_ptr<ZkTradeSearchView>& searchView() const { return searchView_; }
    const std::shared_ptr<ZkDataPicker>& accountPicker() const { return accountPicker_; }
    const std::shared_ptr<ZkTradeCommonTableView>& positionTableView() const {
        return positionTable_;
    }
    const std::shared_ptr<pf::ScrollView>& backgroundView() const { return backgroundView_; }

private:
    // What the confirmation shows, and so what the order carries.
    struct Ticket {
        std::string exchangeType;
        std::optional<std::string> stockAccount;
        std::string code;
        std::string name;
        std::string volume;
    };

    void build();
    void applyEntrustType();
    void layOut();
    void _reset();
    void _finallyEntrust();
    void _showAccountPickerView();
    void rebuildAccountPicker();
    void updateCodeForSearchInfo(const ZkSearchCodeInfo& info);
    // A looked-up row (code lookup, ETF information) taken into the security.
    void takeRow(const std::string& name, const std::string& code, const std::string& exchange,
                 std::optional<int32_t> codeType);
    void showAccountOfExchange(const std::string& exchange);
    std::string orderExchangeType() const;
    std::optional<std::string> stockAccountOfForm() const;
    // The operation name, the volume hint and the word of the volume messages.
    std::string operationName() const;
    std::string volumeWord() const;

    bool send(const std::shared_ptr<ZkNetEvent>& event, int32_t senderId);
    void sendQuoteFields();
    void sendRedeemableQuery();
    void sendFundsQuery();
    void sendCodeLookup(const std::string& code);
    void sendEtfInfo(const std::string& code);
    void sendETFEntrustRequest();
    void responseForLookup(const std::shared_ptr<ZkNetEvent>& event);
    void responseForEtfInfo(const std::shared_ptr<ZkNetEvent>& event);
    void responseForRedeemable(const std::shared_ptr<ZkNetEvent>& event);
    void responseForFunds(const std::shared_ptr<ZkNetEvent>& event);

    int32_t entrustType_ = 0;
    int32_t market_ = 0;
    std::shared_ptr<ZkSearchCodeInfo> stockInfo_ = std::make_shared<ZkSearchCodeInfo>();
    std::string exchangeType_;
    float availableAmount_ = 0;
    bool codeHandlingAttached_ = true;
    // Set while the confirmation is on screen.
    std::optional<Ticket> ticket_;
    // The order out: one at a time, every end told once.
    zkorder::OrderDesk desk_{kBusiness};

    std::shared_ptr<pf::ScrollView> backgroundView_;
    std::shared_ptr<ZkTradeCommonTableView> positionTable_;
    std::shared_ptr<ZkStockTradeInfoViewCtrller> tradeInfo_;
    std::shared_ptr<pf::ImageView> formBackground_;
    std::shared_ptr<pf::ScrollView> formView_;
    std::shared_ptr<pf::Label> accountHint_;
    std::shared_ptr<pf::TextField> accountField_;
    std::shared_ptr<pf::Button> accountButton_;
    std::shared_ptr<pf::Label> codeHint_;
    std::shared_ptr<pf::TextField> codeField_;
    std::shared_ptr<pf::Label> nameHint_;
    std::shared_ptr<pf::Label> nameLabel_;
    std::shared_ptr<pf::Label> availableHint_;
    std::shared_ptr<pf::Label> availableLabel_;
    std::shared_ptr<pf::Label> volumeHint_;
    std::shared_ptr<pf::TextField> volumeField_;
    std::shared_ptr<pf::Button> confirmButton_;
    std::shared_ptr<pf::Button> resetButton_;
    std::shared_ptr<ZkTradeSearchView> searchView_;
    std::shared_ptr<ZkDataPicker> accountPicker_;
    std::shared_ptr<RWKeyboardUncover> keyboardUncover_;
    // What the background's content size was before the buttons were lifted over the keyboard.
    std::optional<pf::Size> unliftedSize_;
    std::shared_ptr<pf::AlertViewDelegate> alertRelay_;
};
