/*
 * Declares a repayment form whose working state is spread over its widgets and a few members: the
 * kind in force is the text of _kindField, and the amount is the text of _returnMoneyField.
 * Queries are matched to their answers through awaited_, which maps a sender id to an event id. A
 * confirmed repayment is held by value in confirmed_, apart from the editable fields, and desk_
 * knows whether one is still pending. The accessors in the middle hand out state for reading and
 * change nothing.
 */
#pragma once

#include <array>
#include <cstdint>
#include <map>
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
#include "trade/frame/ZkOrderOutcome.h"
#include "trade/frame/ZkTradeCommonTableView.h"
#include "trade/margin/ZkMarginContractModel.h"
#include "widgets/ZkDataPicker.h"
#include "widgets/ZkDetailTableView.h"
#include "widgets/ZkTradeQwertyKeyBoardView.h"

// Repays financing debt straight from the cash of the credit account (707), in the counter's own
// order or to one chosen financing contract. The debts are listed on top, the tapped row's
// details at the lower left, the form with the repayment figures in the middle and the keypad at
// the right. Each sender id takes only the answer to its latest query; one repayment is out at a
// time, and it goes as it was confirmed. Main thread only.
class ZkMarginDirectMoneyPage : public ZkViewPage,
                                public pf::TextFieldDelegate,
                                public ZkDataPickerDelegate,
                                public ZkTradeQwertyKeyboardDelegate,
                                public TableRowOnClickDelegate {
public:
    static constexpr const char* kClassName = "ZkMarginDirectMoneyPage";
    static constexpr const char* kKeyPayBackWay = "margin_money_pay_back_way";
    static constexpr const char* kKeyCashPayment = "trade_margin_cashpayment";
    static constexpr const char* kKindAuto = "系统自动顺序还款";
    static constexpr const char* kKindContract = "指定合约还款";
    static constexpr const char* kTextNoContract = "请选择合约编号";
    // A cash repayment, numbered by its serial: the amount stays after a refusal, for another
    // try; after a repayment the counter took or may hold, a retry is typed anew over fresh
    // figures.
    static constexpr zkorder::Business kRepayment{
        {"现金还款委托请求已提交!", "现金还款委托请求已提交!委托编号: ",
         "现金还款未能发出，请检查网络连接", "还款正在处理中，请稍候",
         "交易登录已失效，本次还款未提交，请重新登录后再还款", "还款失败"},
        "serial_no"};

    // These ids must stay distinct. awaited_ has one slot per sender id, so two kinds of query
    // sharing an id would overwrite each other's expected event id, and the earlier answer would
    // no longer match.
    static constexpr int32_t kSenderSummary = 100;
    static constexpr int32_t kSenderRepay = 200;
    static constexpr int32_t kSenderContracts = 1013;

    // Construction creates no widgets: the base gets an empty rectangle and the pointer members
    // start out null. Inline methods such as resetButtonPressed() and automaticKind() dereference
    // their field unchecked, so they need a page whose form has been built.
    ZkMarginDirectMoneyPage() : ZkViewPage(pf::Rect{}) {}
    ~ZkMarginDirectMoneyPage() override;
    static std::shared_ptr<ZkMarginDirectMoneyPage> createPage();
    std::string className() const override { return kClassName; }

    void setFrame(const pf::Rect& frame) override;
    void componentDidDisplay() override;
    void componentDidDisappear() override;
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    void dataPicker_didSelectWithItems(ZkDataPicker& picker, const Items& items) override;
    void buttonClickedWithRow_atRow_keyValues(
        ZkTradeCommonTableView& table, int32_t row,
        const std::array<ZkTableRowColumns, 2>& maps) override;
    void keyVolPressed(const std::string& key) override;
    void keyDelPressed() override;
    void keyEnterPressed() override;
    bool textFieldShouldBeginEditing(pf::TextField& field) override;
    bool textField_shouldChangeCharactersInRange_replacementString(
        pf::TextField& field, pf::Range range, const std::string& replacement) override;
    bool textFieldShouldReturn(pf::TextField& field) override;

    void requestForPayMoney();
    void sendMarginFinContractRequest();
    void requestDirectPayMoney();
    void showKindPicker();
    void showContractPicker();
    void selectedContract();
    void confirmButtonPressed();
    // Clears the amount and nothing else: the kind, the chosen contract, the figures shown and
    // confirmed_ stay as they are. After choosing a contract and typing 500, a reset leaves that
    // contract chosen with an empty amount.
    void resetButtonPressed() { _returnMoneyField->setText(""); }
    void resignAllFieldResponder();
    // Static, so it can judge the text alone; it has no access to the debt or the available cash,
    // and any limit on the amount has to be checked elsewhere.
    static bool _isNumber(const std::string& text);

    // --- Read by the tests ----------------------------------------------------------------------

    const std::vector<std::string>& kindArray() const { return _kindArray; }
    int kindIndex() const { return _kindIndex; }
    const ZkMarginContractModel::List& contractArray() const { return _contractArray; }
    int contractIndex() const { return _contractIndex; }
    // The widget accessors return references to the page's own pointers. Copy the shared_ptr if
    // the widget has to outlive the page; the reference itself is invalid once the page is
    // destroyed.
    const std::shared_ptr<pf::TextField>& kindField() const { return _kindField; }
    const std::shared_ptr<pf::TextField>& contractField() const { return _contractField; }
    const std::shared_ptr<pf::Label>& contractHint() const { return _contractHint; }
    const std::shared_ptr<pf::TextField>& returnMoneyField() const { return _returnMoneyField; }
    const std::shared_ptr<pf::Label>& enableMoneyLabel() const { return _enableMoneyLabel; }
    const std::shared_ptr<pf::Label>& financeMoneyLabel() const { return _financeMoneyLabel; }
    const std::shared_ptr<pf::Label>& financeCoseLabel() const { return _financeCoseLabel; }
    const std::shared_ptr<pf::Label>& financeInterestLabel() const { return _financeInterestLabel; }
    const std::shared_ptr<pf::Label>& mustMoneyLabel() const { return _mustMoneyLabel; }
    const std::shared_ptr<pf::Button>& confirmButton() const { return _confirmButton; }
    const std::shared_ptr<pf::Button>& resetButton() const { return _resetButton; }
    const std::shared_ptr<ZkDataPicker>& pickerView() const { return _pickerView; }
    const std::shared_ptr<ZkTradeCommonTableView>& topTableView() const { return _topTableView; }
    const std::shared_ptr<ZkDetailTableView>& detailView() const { return _detailView; }
    const std::shared_ptr<ZkTradeQwertyKeyBoardView>& keyboardView() const { return _keyboardView; }
    const std::shared_ptr<pf::ScrollView>& formView() const { return _bottomMiddleView; }
    bool repaymentUnderWay() const { return desk_.pending(); }

private:
    void build();
    void initTopView();
    void initBottomLeftView();
    void initBottomMiddleView();
    void initBottomRightView();
    void _layoutItems();
    void setBottomMiddleFrame(const pf::Rect& frame);
    std::shared_ptr<pf::Label> createHintLabel(const std::string& text, bool value);
    std::shared_ptr<pf::TextField> createTextField(const std::string& placeholder);
    // The action is a member function without arguments, so handlers such as showKindPicker and
    // showContractPicker fit the parameter as they stand.
    std::shared_ptr<pf::Button> createDropDown(const std::shared_ptr<pf::TextField>& field,
                                               void (ZkMarginDirectMoneyPage::*action)());
    bool send(ZkTablePacket& packet, int32_t senderId);
    void popPicker(int type, const std::shared_ptr<ZkChoiceGroup>& group,
                   const std::shared_ptr<ZkChoiceItem>& focus, pf::Button& from);
    // The kind is decided by comparing the visible text with kKindAuto, not by _kindIndex. The
    // field must therefore be filled from that very constant: another wording, or an empty field,
    // counts as not automatic.
    bool automaticKind() const { return _kindField->text() == kKindAuto; }

    void responseForPayMoney(const std::shared_ptr<ZkNetEvent>& event);
    void responseForFinContract(const std::shared_ptr<ZkNetEvent>& event);
    // The figures of the kind shown, asked again.
    void refreshFigures();

    std::shared_ptr<pf::ScrollView> _bottomMiddleView;
    std::shared_ptr<pf::ImageView> _bottomMiddleBackgroundView;
    std::shared_ptr<pf::Label> _kindHint;
    std::shared_ptr<pf::TextField> _kindField;
    std::shared_ptr<pf::Button> _kindButton;
    std::shared_ptr<pf::Label> _contractHint;
    std::shared_ptr<pf::TextField> _contractField;
    std::shared_ptr<pf::Button> _contractButton;
    std::shared_ptr<pf::Label> _enableMoneyHint, _enableMoneyLabel;
    std::shared_ptr<pf::Label> _financeMoneyHint, _financeMoneyLabel;
    std::shared_ptr<pf::Label> _financeCoseHint, _financeCoseLabel;
    std::shared_ptr<pf::Label> _financeInterestHint, _financeInterestLabel;
    std::shared_ptr<pf::Label> _mustMoneyHint, _mustMoneyLabel;
    std::shared_ptr<pf::Label> _returnMoneyHint;
    std::shared_ptr<pf::TextField> _returnMoneyField;
    std::shared_ptr<pf::Button> _confirmButton;
    std::shared_ptr<pf::Button> _resetButton;
    std::shared_ptr<ZkDataPicker> _pickerView;
    std::shared_ptr<ZkTradeQwertyKeyBoardView> _keyboardView;
    std::shared_ptr<ZkDetailTableView> _detailView;
    std::shared_ptr<ZkTradeCommonTableView> _topTableView;
    int _pickerType = 0;
    std::vector<std::string> _kindArray;
    int _kindIndex = 0;
    ZkMarginContractModel::List _contractArray;
    // Starts at 0 while _contractArray is still empty, so 0 by itself does not prove that a
    // contract exists. Check the size of the list before using this as a subscript.
    int _contractIndex = 0;

    // The event id of the latest query of each sender id still unanswered.
    std::map<int32_t, int32_t> awaited_;
    // What the confirmation showed: the repayment goes for exactly this.
    struct Repayment {
        // Kept as text like the field it comes from, so storing the amount involves no conversion
        // to a binary fraction: "0.10" can stay "0.10".
        std::string amount;
        bool contract = false;
        std::string serialNo;
        // Optional, so that a contract without a date can be told apart from one whose date is an
        // empty string; serialNo makes no such distinction.
        std::optional<std::string> initDate;
    };
    // Empty when no repayment stands confirmed. The struct holds its own copies, so typing in the
    // form or picking another contract afterwards does not alter what was confirmed.
    std::optional<Repayment> confirmed_;
    // Built with the texts and the serial column of kRepayment. repaymentUnderWay() asks this
    // object, so there is no separate flag on the page that could drift away from it.
    zkorder::OrderDesk desk_{kRepayment};
    // Owned here because an alert is given its delegate as a weak pointer: without this member the
    // relay would expire and dismissals would go unheard.
    std::shared_ptr<zkcash::AlertRelay> relay_;
    std::shared_ptr<pf::AlertView> confirmation_;
    // A token that lives as long as the page, provided no one else keeps a strong copy. A weak_ptr
    // to it can tell a deferred callback whether the page still exists before it touches members.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
