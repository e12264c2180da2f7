#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "frame/ZkViewPage.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "trade/cash/ZkCashPageParts.h"
#include "trade/frame/ZkOrderOutcome.h"
#include "trade/frame/ZkTradeCommonTableView.h"
#include "widgets/ZkDetailTableView.h"
#include "widgets/ZkTradeQwertyKeyBoardView.h"

// The page skeleton of the cash-management product pages (registration, redemption, agreement
// status, retained amount): the customer's agreements in a table on top, the tapped row's
// details at the lower left, the page's form in the middle with its confirm and reset buttons,
// and a hidden keypad at the right. Answers of queries are told apart by sender id; any failure,
// in the envelope or in the body, shows the counter's text and nothing else happens. A business
// the user confirmed goes out through the page's order desk, one at a time, and its end is told
// once in the words of the page's business (zkcash::business): the page's own text for a success,
// the counter's for a refusal, and for an answer that says nothing of it (a time-out, a closed
// connection) an open outcome; the form is cleared and the agreements asked again as the
// business's table says. Main thread only.
class ZkCashPageSkeleton : public ZkViewPage,
                           public pf::TextFieldDelegate,
                           public ZkTradeQwertyKeyboardDelegate,
                           public TableRowOnClickDelegate {
public:
    static constexpr double kFormHeight = 287;
    static constexpr double kButtonWidth = 115;
    static constexpr double kButtonHeight = 38;
    static constexpr double kAmountScroll = 302;
    static constexpr const char* kAwaitingProduct = "请等待产品信息查询完成";

    // The page's business: its words and what the page does at each of its ends.
    explicit ZkCashPageSkeleton(const zkorder::Business& business)
        : ZkViewPage(pf::Rect{}), desk_(business) {}
    ~ZkCashPageSkeleton() override;

    void setFrame(const pf::Rect& frame) override;
    void componentDidDisplay() override;
    void componentDidDisappear() override;
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override;

    bool textFieldShouldBeginEditing(pf::TextField& field) override;
    bool textFieldShouldReturn(pf::TextField& field) override;
    bool textField_shouldChangeCharactersInRange_replacementString(
        pf::TextField& field, pf::Range range, const std::string& replacement) override;
    // An edit of the text of the page's product code field, where it has one.
    virtual void textFieldEditingChanged() {}
    void keyVolPressed(const std::string&) override {}
    void keyDelPressed() override {}
    void keyEnterPressed() override {}
    void buttonClickedWithRow_atRow_keyValues(
        ZkTradeCommonTableView& table, int32_t row,
        const std::array<ZkTableRowColumns, 2>& maps) override;

    void _confirmButtonPressed();
    void _resetButtonPressed() { _resetAll(); }
    void _resetAll();
    void _refresh();
    void _keyboardHide();
    void _layoutItems();

    static pf::Rect topFrame() { return {20, 10, 704, 245}; }
    static pf::Rect bottomLeftFrame() { return {20, 265, 190, 328}; }
    static pf::Rect bottomMiddleFrame() { return {220, 265, 270, 328}; }
    static pf::Rect bottomRightFrame() { return {500, 265, 224, 328}; }

    const std::shared_ptr<pf::ScrollView>& backgroundView() const { return mainbackguroundView; }
    const std::shared_ptr<pf::ScrollView>& formView() const { return _bottomMiddleView; }
    const std::shared_ptr<pf::Button>& confirmButton() const { return _confirmButton; }
    const std::shared_ptr<pf::Button>& resetButton() const { return _resetButton; }
    const std::shared_ptr<ZkTradeCommonTableView>& tableView() const { return _tableView; }
    const std::shared_ptr<ZkDetailTableView>& detailView() const { return _detailView; }
    const std::shared_ptr<ZkTradeQwertyKeyBoardView>& keyboardView() const { return _keyboardView; }
    // The alert the confirmation shows while it is up.
    const std::shared_ptr<pf::AlertView>& confirmation() const { return confirmation_; }

protected:
    // Builds the regions; the subclass's constructor has made its members by then.
    void setUp();
    // The form's rows, built once into _bottomMiddleView.
    virtual void buildForm() = 0;
    // Lays the rows out for the form's width; the content height.
    virtual double layoutForm(double width) = 0;
    // The page's amount field, which the filter and the keyboard avoidance know.
    virtual pf::TextField* amountField() const { return nullptr; }
    virtual bool checkInput() { return true; }
    // Keeps the form as the confirmation is about to show it, for sendConfirmed to send.
    virtual void keepConfirmedForm() {}
    virtual std::string confirmationTitle() const = 0;
    virtual std::string confirmationMessage() = 0;
    virtual void sendConfirmed() = 0;
    virtual void _reset() {}
    // The tapped row's columns, by name.
    virtual void fillFromRow(const ZkTableRowColumns& row) { (void)row; }
    // What componentDidDisplay sends before the table queries again.
    virtual void displayRequests() {}
    // A success answer of the page's own.
    virtual void handleAnswer(int32_t senderId, const std::shared_ptr<ZkNetEvent>& event) = 0;

    std::shared_ptr<pf::Label> _generateHintLabel(const std::string& text);
    std::shared_ptr<pf::TextField> _generateTextField();
    std::shared_ptr<pf::Button> _generateFieldButton(const std::string& identifier);
    // The product code field ("cashProductCode"); each edit of its text calls
    // textFieldEditingChanged while the page lives.
    std::shared_ptr<pf::TextField> _generateCodeField();
    bool sendPacket(ZkTablePacket& packet, int32_t senderId);
    // Sends a business the user confirmed, whose answer alone tells whether the counter took it;
    // the desk ends it by the page's business. The title names it in the notice that tells its
    // end once the page has gone.
    void sendBusiness(ZkTablePacket& packet, int32_t senderId, const std::string& title);
    // What the page asks again besides the agreements, at an end whose table asks the lists.
    virtual void askFiguresAgain() {}
    // What an accepted business shows on the page besides its text (a figure it set), after the
    // form is cleared.
    virtual void showAccepted() {}
    // Asks for the fund quote of a product code; whether it was sent.
    bool sendFundQuote(const std::string& code, int32_t senderId);
    // Whether a fund quote is still to answer, its product's company with it. Any answer, an
    // error or the time-out included, ends the wait.
    bool awaitingFundQuote() const { return !fundQuotesOut_.empty(); }

    std::shared_ptr<pf::ScrollView> mainbackguroundView;
    std::shared_ptr<pf::ScrollView> _bottomMiddleView;
    std::shared_ptr<pf::ImageView> _bottomMiddleBackgroundView;
    std::shared_ptr<pf::Button> _confirmButton;
    std::shared_ptr<pf::Button> _resetButton;
    std::shared_ptr<ZkTradeQwertyKeyBoardView> _keyboardView;
    std::shared_ptr<ZkDetailTableView> _detailView;
    std::shared_ptr<ZkTradeCommonTableView> _tableView;
    std::shared_ptr<zkcash::AlertRelay> relay_;
    std::shared_ptr<pf::AlertView> confirmation_;

private:
    void initTopView();
    void initBottomLeftView();
    void initBottomMiddleView();
    void initBottomRightView();
    void setBottomMiddleFrame(const pf::Rect& frame);

    zkorder::OrderDesk desk_;
    // The event ids of the fund quotes not answered yet.
    std::set<int32_t> fundQuotesOut_;
};
