#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frame/ZkViewPage.h"
#include "net/ZkPacketShape.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "trade/frame/ZkOrderOutcome.h"
#include "trade/frame/ZkTradeCommonTableView.h"
#include "trade/frame/ZkTradeFuncPage.h"
#include "trade/frame/ZkTradeFundDetailView.h"
#include "trade/fund/ZkFundPageAnswers.h"
#include "widgets/ZkDataPicker.h"
#include "widgets/ZkTradeQwertyKeyBoardView.h"

class ZkNetEvent;
class ZkTablePacket;
class ZkTradePacket;
class ZkUserTradeInfoModels;

// What the open-end fund pages over a table of the customer's funds share: the table on top, the
// fund detail at the left, a form of hint and field rows with a confirm and a reset button, the
// keyboard at the right, the requests awaiting their answers by sender, and the choice pickers of
// the form. Each page builds its own rows and handles its own answers. Main thread only.
class ZkFundHoldingsFormPage : public ZkViewPage,
                               public ZkTradeFuncPage,
                               public pf::TextFieldDelegate,
                               public ZkTradeQwertyKeyboardDelegate,
                               public ZkDataPickerDelegate,
                               public TableRowOnClickDelegate {
public:
    // The page's orders are of the business: its words, its number column and what the page
    // clears and asks again at each end.
    ZkFundHoldingsFormPage(const pf::Rect& frame, const zkorder::Business& business);
    ~ZkFundHoldingsFormPage() override;

    void setFrame(const pf::Rect& frame) override;
    virtual void willPresentAlertView(pf::AlertView& alert) = 0;
    virtual void alertView_didDismissWithButtonIndex(pf::AlertView& alert, int buttonIndex) = 0;

    // Shared text helpers of the fund forms.
    static std::string text(const ZkText& t) { return t.value_or(""); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static bool isAlnum(char c) {
        return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
    static long long leadingInteger(const std::string& s);
    // Whether a decimal point may be typed over range of now: now has none, or range covers it.
    static bool pointAllowed(const std::string& now, pf::Range range);
    // Whether typing string over range of an amount field keeps it digits with one point.
    static bool amountEditAllowed(const pf::TextField& field, pf::Range range,
                                  const std::string& string);
    // The caption and value pairs of a "caption:value,..." text.
    static std::vector<std::pair<std::string, std::string>> choicesOf(const std::string& all);
    // The failure text of an answer: the counter's own, or the fixed one when it brought none.
    static std::string failureText(ZkTradePacket& answer);
    static std::shared_ptr<ZkUserTradeInfoModels> session();

protected:
    // The frame's parts: before the page's rows (over the table of tableParams, the holdings by
    // default), and after them.
    void buildHoldingsFrame(const pf::Rect& tableFrame = {0, 0, 745, 255},
                            const pf::Value::Dictionary& tableParams = holdingsTableParams());
    static pf::Value::Dictionary holdingsTableParams();
    void finishHoldingsFrame();
    virtual void layoutForm(const pf::Rect& frame) = 0;
    // The bottom of the form: its backgrounds (content of contentHeight) and the two buttons.
    void layoutFormBottom(const pf::Rect& frame, double contentHeight);
    // One form row at top: the caption at the left, the value at left and width beside it; top
    // moves on to the next row.
    static void layoutRow(const std::shared_ptr<pf::View>& hint,
                          const std::shared_ptr<pf::View>& value, double& top, double width,
                          double left = 75);

    std::shared_ptr<pf::Label> makeHint(const std::string& title);
    std::shared_ptr<pf::TextField> makeField(const std::string& placeholder);
    std::shared_ptr<pf::Button> makeDropDownButton(const std::shared_ptr<pf::TextField>& field);
    std::shared_ptr<pf::Button> makeFormButton(const std::string& title, const pf::Color& color,
                                               const std::string& image);
    std::shared_ptr<pf::Button> makeAllButton();
    std::shared_ptr<ZkDataPicker> makeChoicePicker();

    template <class Page>
    std::shared_ptr<Page> selfAs() {
        return std::static_pointer_cast<Page>(static_cast<pf::View*>(this)->shared_from_this());
    }
    template <class Page>
    void onTap(const std::shared_ptr<pf::Button>& button, void (Page::*fn)()) {
        std::weak_ptr<Page> weak = selfAs<Page>();
        button->addTarget_action_forControlEvents(
            selfAs<Page>(),
            [weak, fn](pf::Control&, const pf::TouchEvent*) {
                if (auto page = weak.lock()) ((*page).*fn)();
            },
            pf::ControlEventTouchUpInside);
    }
    // Runs fn on the next turn of the main loop while the page lives.
    template <class Page>
    void postToMain(void (Page::*fn)()) {
        std::weak_ptr<Page> weak = selfAs<Page>();
        pf::RunLoop::main().post([weak, fn] {
            if (auto page = weak.lock()) ((*page).*fn)();
        });
    }

    // The choices of a "caption:value,..." text in the picker, the second one shown in field.
    static void fillChoicePicker(ZkDataPicker& picker, pf::TextField& field,
                                 const std::string& choices);
    void popChoicePicker(ZkDataPicker& picker, pf::TextField& field, const pf::Button& button,
                         const std::string& value);
    // The chosen caption into field, when the picker's selection is whole.
    static void takeChoice(ZkDataPicker& picker, const ZkDataPickerDelegate::Items& items,
                           pf::TextField& field);
    // The fund code of a holdings row, or null.
    static const std::string* fundCodeOfRow(const std::array<ZkTableRowColumns, 2>& maps);

    // Sends packet as sender's request; one sent again replaces the one before unless the two
    // stand side by side (replacing false).
    bool sendWithSender(const std::shared_ptr<ZkTablePacket>& packet, int32_t sender,
                        bool replacing = true);
    bool awaiting(int32_t sender) const;
    // The sender of an awaited answer, taken off the awaited; nothing for a stale answer (a
    // request since replaced, or of a fund the form has left).
    std::optional<int32_t> takeAwaited(const std::shared_ptr<ZkNetEvent>& event);
    // Tells the failure of an answer the network layer refused; whether it failed.
    static bool showEventFailure(const ZkNetEvent& event);
    // The first row of a fund's quote answer (7410), or nothing when it failed (told) or brought
    // no row.
    struct FundQuote {
        std::string name, nav, company, chargeType;
    };
    static std::optional<FundQuote> readFundQuote(const ZkNetEvent& event);
    // Drops the awaited answers of every sender but keep.
    void dropAnswersBut(int32_t keep);
    void dropAnswersOf(int32_t sender);
    // Sends an order's packet (made by zktrade::stamped, its login columns first) under sender's
    // id on the page's desk, in the page's business: one order out at a time, its end told once
    // in the business's words (by a notice naming title once the page has left), and the page
    // cleared and asked again as the business's table says. False when it could not go (its end,
    // told, has run).
    bool sendOrderOnDesk(const std::shared_ptr<ZkTablePacket>& packet, int32_t sender,
                         const std::string& title);
    // What the page clears and asks again at an order's end, as its business's table names it:
    // the quantity (or amount) alone, the whole form, and the lists and figures.
    virtual void clearOrderQuantity() = 0;
    virtual void clearOrderForm() = 0;
    virtual void askOrderListsAgain() = 0;

    std::shared_ptr<ZkFundAlertRelay<ZkFundHoldingsFormPage>> alertRelay_;
    std::weak_ptr<pf::AlertViewDelegate> alertDelegate() const;

    std::shared_ptr<pf::ScrollView> mainbackguroundView;
    std::shared_ptr<pf::ScrollView> _bottomMiddleView;
    std::shared_ptr<pf::ImageView> _bottomMiddleBackgroundView;
    std::shared_ptr<pf::Button> _confirmButton, _resetButton;
    std::shared_ptr<ZkTradeQwertyKeyBoardView> _keyboardView;
    std::shared_ptr<ZkTradeFundDetailView> _fundDetailView;
    std::shared_ptr<ZkTradeCommonTableView> _tableView;
    // Pending requests: event id -> sender id.
    std::map<int32_t, int32_t> awaited_;
    // The page's one order out, of the page's business.
    zkorder::OrderDesk desk_;
};

// What the forms of one fund code share over the holdings frame: the code field with the fund's
// name and net value, and the fund's company, charge type and accounts, which belong to the code
// they were asked for (fundCode_) only. Main thread only.
class ZkFundCodeFormPage : public ZkFundHoldingsFormPage {
public:
    static constexpr int32_t kSenderOrder = 1001;
    static constexpr int32_t kSenderFundInfo = 1006;
    static constexpr int32_t kSenderFundAccount = 1007;

    using ZkFundHoldingsFormPage::ZkFundHoldingsFormPage;

    // The table shows the holdings again; a page that goes closes its confirmation, empties its
    // form and takes no answer any more.
    void componentDidDisplay() override;
    void componentDidDisappear() override;
    // A holdings row's fund into the code field.
    void buttonClickedWithRow_atRow_keyValues(
        ZkTradeCommonTableView& table, int32_t row,
        const std::array<ZkTableRowColumns, 2>& maps) override;

    // The quote of a fund (7410), the code the fund's answers belong to from then on.
    void searchFundCodeInfo(const std::string& code);
    // After an edit of the code.
    virtual void _generateTextChanged() = 0;
    virtual void _resetAll() = 0;
    // Whether an order waits for its answer.
    bool orderPending() const;
    // Whether an order waits for its answer; when one does, the user is told to wait.
    bool orderBusy() const;

    // Read by the tests.
    const std::shared_ptr<pf::TextField>& codeField() const { return _codeField; }
    const std::shared_ptr<pf::Label>& nameLabel() const { return _nameLabel; }
    const std::shared_ptr<pf::Label>& priceLabel() const { return _priceLabel; }
    const std::shared_ptr<pf::Button>& confirmButton() const { return _confirmButton; }
    const std::shared_ptr<ZkTradeCommonTableView>& tableView() const { return _tableView; }
    const std::string& fundCompany() const { return fundCompany_; }
    const std::string& chargeType() const { return chargeType_; }
    const std::string& stockAccount() const { return stockAccount_; }
    const std::string& transAccount() const { return transAccount_; }

protected:
    // The code, name and net value rows; every edit of the code calls _generateTextChanged.
    void makeFundCodeRows();
    // Lays them out from the form's top; answers the top of the next row.
    double layoutFundCodeRows(double fieldWidth);
    // The code shown, when whole (six characters), is looked up and shown in the detail; a
    // shorter one is no fund's.
    void lookUpCodeShown();
    // The code of an order the page is opened with, into the code field as if typed.
    void takeEntrustCode(const std::shared_ptr<ZkEntrustInfo>& info);
    // The name, net value, company and charge type of a fund quote answer into the form; false
    // when it failed (told) or brought no row.
    bool takeFundQuote(const ZkNetEvent& event);
    // The accounts of a fund company's accounts answer (7414) into the form when it brought a
    // row; false when it failed, told with the counter's text (and the fixed one when it gave
    // none, unless counterTextOnly).
    bool takeFundAccounts(const ZkNetEvent& event, bool counterTextOnly = false);
    // Forgets the fund's company, charge type, accounts, name and net value.
    void forgetFund();
    // Whether the replacement of range by string leaves a code of six letters or digits at most.
    static bool codeEditAllowed(const pf::TextField& field, pf::Range range,
                                const std::string& string);

    std::shared_ptr<pf::Label> _codeHint, _nameHint, _nameLabel, _priceHint, _priceLabel;
    std::shared_ptr<pf::TextField> _codeField;
    std::string fundCompany_, chargeType_, stockAccount_, transAccount_;
    // The code the fund's answers belong to.
    std::string fundCode_;
    // The order confirmation.
    std::weak_ptr<pf::AlertView> confirmAlert_;
};
