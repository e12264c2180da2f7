/*
 * Declares a credit order form narrowed to orders that pay off what an account owes. The inherited
 * form takes the security, the price and the volume; this class plugs into it through overrides
 * for the rows, the volume check, the confirmation text and the answers to its own requests. Those
 * requests have sender ids of their own, so their answers come back through pageResponse(). The
 * kind and the contract chosen are each held as a list with an index into it.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "trade/margin/ZkMarginContractModel.h"
#include "trade/margin/ZkMarginOrderFormPage.h"
#include "widgets/ZkDetailTableView.h"
#include "widgets/ZkTabSegmentView.h"

// The credit orders that settle a debt through the market: sell to repay (type 6, direction 1:
// the proceeds repay financing debt) and buy to return (type 7, direction 0: the shares bought
// return lent securities), each automatically or for one chosen open contract. The debt details
// and the positions are two tabs on top; the form shows the amount still due. Main thread only.
class ZkMarginLoanPage : public ZkMarginOrderFormPage, public ZkTabSegmentViewDelegate {
public:
    static constexpr const char* kClassName = "ZkMarginLoanPage";
    static constexpr const char* kKeyPayBackWay = "margin_money_pay_back_way";

    static constexpr const char* kTextNoContract = "请选择合约编号";

    // One request is awaited per sender id, and the inherited form handles its own ids before it
    // calls pageResponse(), so these must differ from each other and from the inherited ones.
    static constexpr int32_t kSenderLoanMoney = 1010;
    static constexpr int32_t kSenderLoanVolume = 1011;
    static constexpr int32_t kSenderSloContract = 1012;
    static constexpr int32_t kSenderFinContract = 1013;

    explicit ZkMarginLoanPage(const pf::Rect& frame = {});
    static std::shared_ptr<ZkMarginLoanPage> initWithType_andDirection(int32_t type,
                                                                       int32_t direction);
    // The registry's creators: sell to repay and buy to return.
    static std::shared_ptr<ZkMarginLoanPage> createMarginSellPage();
    static std::shared_ptr<ZkMarginLoanPage> createMarginBuyPage();
    std::string className() const override { return kClassName; }

    void componentDidDisplay() override;
    void componentDidDisappear() override;
    void sendRequest() override;

    void sendAvailableRequest(bool flag) override;
    void sendAvailableBuyRequest(bool flag) override;
    void sendAvailableSellRequest(bool flag);
    void sendAutoLoanRequest();
    void sendLoanMoneyRequest();
    void sendLoanVolumeRequest();
    void sendMarginSloContractRequest();
    void sendMarginFinContractRequest();

    // Fills the form from an open contract.
    void selectedContract(const std::shared_ptr<ZkMarginContractModel>& record);
    void showKindPicker();
    void showContractPicker();

    void segment_changedFrom_to(ZkTabSegmentView& segment, int from, int to) override;
    void buttonClickedWithRow_atRow_keyValues(
        ZkTradeCommonTableView& table, int32_t row,
        const std::array<ZkTableRowColumns, 2>& maps) override;

    // --- Read by the tests ----------------------------------------------------------------------

    const std::vector<std::string>& kindArray() const { return _kindArray; }
    int kindIndex() const { return _kindIndex; }
    const ZkMarginContractModel::List& contractArray() const { return _contractArray; }
    int contractIndex() const { return _contractIndex; }
    const std::shared_ptr<pf::TextField>& kindField() const { return _kindField; }
    const std::shared_ptr<pf::TextField>& contractField() const { return _contractField; }
    const std::shared_ptr<pf::Label>& loanLabel() const { return _loanLabel; }
    const std::shared_ptr<ZkTabSegmentView>& segmentView() const { return _segmentView; }
    const std::shared_ptr<ZkTradeCommonTableView>& debtTableView() const { return _topTableView2; }
    const std::shared_ptr<ZkTradeCommonTableView>& positionsTableView() const {
        return _positionTableView;
    }
    const std::shared_ptr<ZkDetailTableView>& detailView() const { return _detailView; }

protected:
    void buildLoanPage();
    pf::Value::Dictionary positionTableParams() const override;
    // The inherited layout places the rows from top to bottom in the order returned here.
    std::vector<FormRow> formRows() const override;
    void setTopFrame(const pf::Rect& frame) override;
    void setBottomMiddleFrame(const pf::Rect& frame) override;
    void layOutTop();
    void refreshTables() override;
    // A false answer colours the volume red and adds a warning to the confirmation; it does not
    // stop the order.
    bool volumeFits(int64_t volume) const override;
    // The text is put in between two lines of the confirmation, so a line that is not empty must
    // bring its own closing "\r".
    std::string confirmationKindLine(const std::optional<std::string>& serialNo) const override;
    // Read once, when the confirmation is built; without a value the packet carries no serial
    // number.
    std::optional<std::string> orderSerialNo() const override;
    // Any text returned is shown in a message box and ends the confirmation; an empty string lets
    // it go on.
    std::string kindRefusal() const override;
    void securityRequested() override;
    void securityTaken() override;
    // Time-outs do not come here, but other failed answers do, so the event may carry an error.
    void pageResponse(int32_t sender, const std::shared_ptr<ZkNetEvent>& event) override;
    // Picker types 0 and 1 belong to the inherited form, which ignores the others.
    void pickerChose(int pickerType, int position, const ZkChoiceItem& item) override;
    // True means that the field opens a picker and must not be edited as text.
    bool pickerField(pf::TextField& field) override;
    bool sellsToRepay() const { return _direction == 1; }
    std::string buyableRefusalText() const override { return "无法买入该股票"; }

    void responseForLoanMoney(const std::shared_ptr<ZkNetEvent>& event);
    void responseForLoanVolume(const std::shared_ptr<ZkNetEvent>& event);
    void responseForContracts(const std::shared_ptr<ZkNetEvent>& event, bool financing);

    std::vector<std::string> _kindArray;
    int _kindIndex = 0;
    ZkMarginContractModel::List _contractArray;
    int _contractIndex = 0;
    std::shared_ptr<pf::Label> _kindHint;
    std::shared_ptr<pf::TextField> _kindField;
    std::shared_ptr<pf::Button> _kindButton;
    std::shared_ptr<pf::Label> _contractHint;
    std::shared_ptr<pf::TextField> _contractField;
    std::shared_ptr<pf::Button> _contractButton;
    std::shared_ptr<pf::Label> _loanHint;
    std::shared_ptr<pf::Label> _loanLabel;
    std::shared_ptr<ZkTabSegmentView> _segmentView;
    std::shared_ptr<ZkTradeCommonTableView> _topTableView2;
    std::shared_ptr<ZkDetailTableView> _detailView;
};
