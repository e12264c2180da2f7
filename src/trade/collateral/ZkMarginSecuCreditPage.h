#pragma once

#include <array>
#include <cstdint>
#include <functional>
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
#include "trade/cash/ZkCashPageParts.h"
#include "trade/collateral/ZkCollateralTransfer.h"
#include "trade/collateral/ZkCollateralTransferService.h"
#include "trade/collateral/ZkMarginLoginAlertView.h"
#include "trade/frame/ZkTradeCommonTableView.h"
#include "widgets/ZkDataPicker.h"
#include "widgets/ZkDetailTableView.h"
#include "widgets/ZkTradeQwertyKeyBoardView.h"
#include "widgets/ZkTradeSearchView.h"

class ZkSearchCodeInfo;
class ZkStockAccountModel;
class ZkUserTradeInfoModels;

// What the two collateral transfer pages of the margin frame share: the positions on top, the
// chosen position's columns at the lower left, the form (code, name, quantity, ordinary holder
// and seat) in the middle and the keypad at the right. The back-end mode of the configuration
// (0 to 4) decides the checks before a transfer and the shape of the transfer; the transfer itself
// (freeze, transfer, release) runs in the shared collateral engine, which always releases shares
// it froze when the transfer does not go through (after the next login of the ordinary account
// when the trade session ended). Only the latest request of each kind is answered; a reset
// forgets the ones still out. Main thread only.
class ZkMarginSecuCreditPage : public ZkViewPage,
                               public pf::TextFieldDelegate,
                               public ZkDataPickerDelegate,
                               public ZkTradeQwertyKeyboardDelegate,
                               public TableRowOnClickDelegate,
                               public ZkTradeSearchDelegate,
                               public ZkMarginLoginAlertViewDelegate {
public:
    static constexpr int32_t kSenderSeats = 100;
    static constexpr int32_t kSenderDingDianHolding = 200;

    static constexpr const char* kNoOrdinaryHolder = "没有对应市场的普通股东";
    static constexpr const char* kNoOrdinaryHolderField = "无合适的普通股东";
    static constexpr const char* kNoCreditHolder = "没有对应市场的信用股东";
    static constexpr const char* kNotCollateral = "该股票没有担保品资格";
    static constexpr const char* kNotHeld = "非持仓股票";
    static constexpr const char* kEmptyCode = "代码不能为空！";
    static constexpr const char* kZeroQuantity = "数量不能为0或空，请确认并重新输入！";
    static constexpr const char* kBadQuantity = "股票数量中包含非法字符，请重新输入!！";
    static constexpr const char* kEmptyHolder = "普通股东账号不能为空！";
    static constexpr const char* kUnknownCode = "无此证券代码";
    static constexpr const char* kNoData = "没有数据";

    ~ZkMarginSecuCreditPage() override;

    zkcollateral::Direction direction() const { return direction_; }
    int counterKeyFlag() const { return mode_; }

    void setFrame(const pf::Rect& frame) override;
    void layoutSubviews() override;
    void componentWillDisplay() override;
    void componentDidDisappear() override;
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    void loginSuccess() override;
    void loginFailed() override;

    void confirmButtonPressed();
    void resetButtonPressed();
    void resetCreditContent();
    void resignAllFieldResponder();
    void startSubmit();
    static bool _isNumber(const std::string& text);

    // Look-ups and checks.
    void requestStockInfo();
    void requestStockStatus();
    void requestStockHoldStatus(const std::shared_ptr<ZkStockAccountModel>& holder);
    void requestStockAccountAndSeatInfo();
    void requestStockPositionForDingDian(const std::shared_ptr<ZkStockAccountModel>& holder);
    void requestStockHoldPosition();
    void requestStockHoldPositionDingdian();

    void showFundAccountSelector();
    void dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) override;
    void buttonClickedWithRow_atRow_keyValues(
        ZkTradeCommonTableView& table, int32_t row,
        const std::array<ZkTableRowColumns, 2>& maps) override;
    void getRowData_atRow_keyValues(
        ZkTradeCommonTableView& table, int32_t row,
        const std::optional<std::array<ZkTableRowColumns, 2>>& maps) override;
    void searchResultRecievedWithArray(const Results& results) override;
    void userSelectedRowWithInfo(const std::shared_ptr<ZkSearchCodeInfo>& info) override;
    // Says nothing: the page's own look-up, when the code's editing ends, tells what it finds
    // (or fails to) in the service's words.
    void searchFailedWithMessage(const std::string& message) override;
    void updateCodeForSearchInfo(const std::shared_ptr<ZkSearchCodeInfo>& info);
    void textFieldEditingChanged(pf::TextField& field);
    void keyVolPressed(const std::string& key) override;
    void keyDelPressed() override;
    void keyEnterPressed() override;
    bool textFieldShouldBeginEditing(pf::TextField& field) override;
    void textFieldDidBeginEditing(pf::TextField& field) override;
    void textFieldDidEndEditing(pf::TextField& field) override;
    bool textFieldShouldClear(pf::TextField& field) override;
    bool textFieldShouldReturn(pf::TextField& field) override;
    bool textField_shouldChangeCharactersInRange_replacementString(
        pf::TextField& field, pf::Range range, const std::string& replacement) override;

    // --- Read by the tests ----------------------------------------------------------------------

    bool ready() const { return _ready; }
    bool loginSucceeded() const { return _loginSuccess; }
    bool showAccountAndSeatNo() const { return _showAccountAndSeatNo; }
    const std::shared_ptr<ZkSearchCodeInfo>& stockInfo() const { return _stockInfo; }
    const std::vector<std::shared_ptr<ZkStockAccountModel>>& normalStockAccountModels() const {
        return _normalStockAccountModels;
    }
    const std::vector<std::shared_ptr<ZkStockAccountModel>>& creditStockAccountModels() const {
        return _creditStockAccountModels;
    }
    size_t selectedNormalIndex() const { return _selectedNormalStockAccountModelIndex; }
    size_t selectedCreditIndex() const { return _selectedCreditStockAccountModelIndex; }
    const std::shared_ptr<pf::TextField>& stockCodeField() const { return _stockCodeField; }
    const std::shared_ptr<pf::Label>& stockNameContent() const { return _stockNameContent; }
    const std::shared_ptr<pf::TextField>& stockCountField() const { return _stockCountField; }
    const std::shared_ptr<pf::TextField>& fundAccountField() const { return _fundAccountField; }
    const std::shared_ptr<pf::TextField>& seatNOField() const { return _seatNOField; }
    const std::shared_ptr<pf::Button>& confirmButton() const { return _confirmButton; }
    const std::shared_ptr<pf::Button>& resetButton() const { return _resetButton; }
    const std::shared_ptr<ZkDataPicker>& pickerView() const { return _pickerView; }
    const std::shared_ptr<ZkTradeCommonTableView>& topTableView() const { return _topTableView; }
    const std::shared_ptr<ZkDetailTableView>& detailView() const { return _detailView; }
    const std::shared_ptr<ZkMarginLoginAlertView>& loginAlertView() const {
        return _loginAlertView;
    }
    const std::shared_ptr<pf::Label>& noDataLabel() const { return _noDataLabel; }
    const std::shared_ptr<ZkTradeSearchView>& searchView() const { return _searchView; }
    const std::shared_ptr<pf::ScrollView>& formView() const { return _bottomMiddleView; }
    bool transferUnderWay() const { return service_ && service_->busy(); }
    // The order the confirmation would send now; none before the page is ready.
    std::optional<zkcollateral::TransferOrder> currentOrder() const;

protected:
    ZkMarginSecuCreditPage(zkcollateral::Direction direction, const char* modeKey, int alertTag);
    void build();

private:
    bool submitPage() const { return direction_ == zkcollateral::Direction::In; }
    void initTopView();
    void initBottomLeftView();
    void initBottomMiddleView();
    void initBottomRightView();
    void setBottomMiddleFrame(const pf::Rect& frame);
    std::shared_ptr<pf::Label> createHintLabel(const std::string& text);
    std::shared_ptr<pf::TextField> createTextField(const std::string& placeholder);
    std::optional<int32_t> send(ZkTablePacket& packet, std::optional<int32_t> senderId);
    void notice(const std::string& text);
    void showHolder(const ZkStockAccountModel& holder, bool withSeat);
    void forgetRequests();
    void matchHolders();
    void notEligible();
    void takeTransferOutcome(bool accepted, const std::string& text);
    void confirmed();
    void refreshPositions();
    static int readMode(const char* key);

    // One answer of the walk over `holders` for the first one that holds the shares: when the
    // holder at `index` holds them (`holds`), `take` gets its index and the form waits for the
    // quantity; otherwise the next holder is asked with `ask`, and after the last one the user
    // hears that the shares are not held, the name is cleared and `noneHolds` clears the rest.
    // An answer for a walk since reset does nothing.
    using HolderRequest =
        void (ZkMarginSecuCreditPage::*)(const std::shared_ptr<ZkStockAccountModel>&);
    // The answer of a holding look-up; none when the counter refused it, which the user is told
    // and which clears the form.
    std::optional<zkcollateral::Answer> holderAnswer(const ZkNetEvent& event);
    // The checks are done: the form takes the transfer and waits for its quantity.
    void awaitQuantity();
    void walkHolders(const std::vector<std::shared_ptr<ZkStockAccountModel>>& holders,
                     size_t& index, bool holds, HolderRequest ask,
                     const std::function<void(size_t)>& take,
                     const std::function<void()>& noneHolds);

    void receiveStockInfo(const std::shared_ptr<ZkNetEvent>& event);
    void receiveStockStatus(const std::shared_ptr<ZkNetEvent>& event);
    void receiveStockHoldStatus(const std::shared_ptr<ZkNetEvent>& event);
    void receiveStockAccountAndSeatInfo(const std::shared_ptr<ZkNetEvent>& event);
    void receiveStockPositionForDingDian(const std::shared_ptr<ZkNetEvent>& event);

    zkcollateral::Direction direction_;
    const char* modeKey_;
    int alertTag_;
    int mode_ = 0;

    bool _showAccountAndSeatNo = true;
    bool _ready = false;
    bool _loginSuccess = false;
    bool _displaying = false;
    std::shared_ptr<ZkSearchCodeInfo> _stockInfo;
    std::shared_ptr<ZkUserTradeInfoModels> _creditUserTradeInfoModels;
    std::shared_ptr<ZkUserTradeInfoModels> _normalUserTradeInfoModels;
    std::vector<std::shared_ptr<ZkStockAccountModel>> _normalStockAccountModels;
    std::vector<std::shared_ptr<ZkStockAccountModel>> _creditStockAccountModels;
    size_t _selectedNormalStockAccountModelIndex = 0;
    size_t _selectedCreditStockAccountModelIndex = 0;
    size_t _normalStockAccountModelIndex = 0;
    size_t _creditStockAccountModelIndex = 0;
    std::optional<int32_t> _requestStockInfoId, _requestStockStatusId, _requestStockHoldStatusId;
    std::optional<int32_t> _requestSeatsId, _requestDingDianHoldingId;

    std::shared_ptr<pf::ScrollView> _backgroundScrollView;
    std::shared_ptr<ZkTradeCommonTableView> _topTableView;
    std::shared_ptr<ZkDetailTableView> _detailView;
    std::shared_ptr<pf::ScrollView> _bottomMiddleView;
    std::shared_ptr<pf::ImageView> _bottomMiddleBackgroundView;
    std::shared_ptr<pf::Label> _stockCodeTitle, _stockNameTitle, _stockNameContent;
    std::shared_ptr<pf::Label> _stockCountTitle, _fundAccountTitle, _seatNOTitle;
    std::shared_ptr<pf::TextField> _stockCodeField, _stockCountField, _fundAccountField;
    std::shared_ptr<pf::TextField> _seatNOField;
    std::shared_ptr<pf::Button> _fundAccountSelector;
    std::shared_ptr<pf::Button> _confirmButton, _resetButton;
    std::shared_ptr<ZkDataPicker> _pickerView;
    std::shared_ptr<ZkTradeSearchView> _searchView;
    bool _searchAttached = true;
    std::shared_ptr<ZkTradeQwertyKeyBoardView> _keyboardView;
    std::shared_ptr<ZkMarginLoginAlertView> _loginAlertView;
    std::shared_ptr<pf::Label> _noDataLabel;

    // The transfer out, kept after the page left until it ends: one at a time.
    std::shared_ptr<ZkCollateralTransferService> service_;
    // What the confirmation showed: the transfer goes for exactly this.
    std::optional<zkcollateral::TransferOrder> confirmedOrder_;
    std::shared_ptr<zkcash::AlertRelay> relay_;
    std::shared_ptr<pf::AlertView> confirmation_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
