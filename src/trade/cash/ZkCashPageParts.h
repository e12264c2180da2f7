#pragma once

// What the cash-management pages share besides their skeleton: the amount rule, the alert relay,
// the confirmation alert and the reading of an answer's verdict.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <vector>

#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/TextField.h"
#include "trade/frame/ZkOrderOutcome.h"

class ZkNetEvent;
class ZkTablePacket;
class ZkTradeQueryPacket;

namespace zkcash {

inline constexpr const char* kConfirmTitle = "确定";
inline constexpr const char* kCancelTitle = "取消";
inline constexpr const char* kBadAmount = "请输入正确的金额";
inline constexpr const char* kNotSent = "网络未连接，请求未发送";
// No agreement is known, so a request would go without its product.
inline constexpr const char* kNoAgreement = "尚未查询到签约的现金理财产品";

// The text of an amount field as it may stand while the user types it: digits, at most one
// point, at most nine decimals ("", "12.", ".5" included).
bool isAmountInProgress(const std::string& text);
// An amount the counter can take: digits, then optionally a point and one to nine digits.
bool isCompleteAmount(const std::string& text);
// Whether a change of an amount field may happen: the text it would hold afterwards is judged,
// not the inserted piece alone, so that "1..2" can never be built key by key.
bool acceptsAmountChange(const pf::TextField& field, pf::Range range,
                         const std::string& replacement);
// The same for a change of any field of a form: only its amount field is held to the rule, and
// deleting is always let through.
bool acceptsFieldChange(const pf::TextField& field, const pf::TextField* amountField,
                        pf::Range range, const std::string& replacement);

// A product code field as the user types into it: a text longer than a code (six characters) is
// cut back to one; true when it holds a whole code as typed, which is then looked up.
bool takesTypedCode(pf::TextField& field);

// The failure an answer reports: the envelope's error, or an "error_no" in its body that is
// anything but empty or zero, with the counter's text; none for a success.
std::optional<std::string> failureOf(const ZkNetEvent& answer);

// Wraps a packet (made by zktrade::stamped, so that its login columns stand first) with the
// sender id and sends it with the listener; false, with the user told, when it could not be sent.
bool sendPacket(ZkTablePacket& packet, int32_t senderId,
                const std::function<bool(const std::shared_ptr<ZkNetEvent>&)>& send);

// Sends a business of a page (made by zktrade::stamped) through the page's order desk as
// `business`: the desk tells its end once in the business's words (by a notice named by
// how.title once the page has gone, also one that cannot go out), tells the trade frames of an
// end that may have changed the account, and runs how's clearing and asking again as the
// business's table says. `business` outlives the desk (a constant).
void sendOnDesk(zkorder::OrderDesk& desk, ZkTablePacket& packet, int32_t senderId,
                const zkorder::Business& business, zkorder::OrderDesk::Order how);

// A business of the cash product, which the counter names by no number: the page's own text of
// its success; its words for being busy, for the ended session and for a refusal that gives no
// reason; and what the page does when the counter took it (by default the form goes and the
// lists show it). A refusal keeps the form; an outcome not known clears it and asks the lists.
constexpr zkorder::Business business(const char* done, const char* busy, const char* sessionEnded,
                                     const char* refused,
                                     zkorder::AtEnd accepted = zkorder::kOrder.accepted) {
    zkorder::Business b;
    b.texts = {done, done, kNotSent, busy, sessionEnded, refused};
    b.numberColumn = "";
    b.accepted = accepted;
    return b;
}

// The session columns a titled list query carries when it is built by hand: password, fund
// account, branch, client, entrust way, station, the terminal's address and versions (the
// client version read under `clientVersionKey`), then the device and the session's user
// fields where they are not empty.
void putSessionColumns(ZkTradeQueryPacket& query, const std::string& clientVersionKey);

// Hands an alert's events to callbacks while their owner lives (the alert holds its delegate
// weakly, so the owner keeps the relay).
class AlertRelay : public pf::AlertViewDelegate {
public:
    std::function<void(pf::AlertView&)> willPresent;
    std::function<void(pf::AlertView&, int)> didDismiss;

    void willPresentAlertView(pf::AlertView& alert) override {
        if (willPresent) willPresent(alert);
    }
    void alertView_didDismissWithButtonIndex(pf::AlertView& alert, int index) override {
        if (didDismiss) didDismiss(alert, index);
    }
};

// Shows a confirmation with "确定" (index 0) and "取消" (index 1) and the tag.
std::shared_ptr<pf::AlertView> showConfirmation(const std::string& title,
                                                const std::string& message,
                                                const std::shared_ptr<AlertRelay>& relay,
                                                int tag = 0);

// A one-column picker of texts in a pop-over of 320 x 200 with its done button ("headview_done")
// below the wheel; done closes it and reports the chosen row, a touch outside closes it and
// reports nothing. A new pane is built at every opening.
class ListPicker {
public:
    static constexpr const char* kDoneIdentifier = "cashPickerDone";

    ListPicker();
    ~ListPicker();
    // Shows the rows pointing at the rectangle of the view, the remembered row selected (the last
    // one when the list has become shorter); done calls onDone with the row while rows exist.
    void open(pf::View& view, const pf::Rect& anchor, std::vector<std::string> rows, int remembered,
              std::function<void(int)> onDone);
    void close();
    bool isOpen() const { return popover_ != nullptr; }
    const std::shared_ptr<pf::PickerView>& picker() const { return picker_; }
    const std::vector<std::string>& rows() const { return rows_; }
    // The open pane's done button, none while closed.
    const std::shared_ptr<pf::Button>& doneButton() const { return done_; }
    // The done button's action.
    void sureButtonPress();

private:
    class Roles;
    std::shared_ptr<Roles> roles_;
    std::vector<std::string> rows_;
    std::function<void(int)> onDone_;
    std::shared_ptr<pf::PickerView> picker_;
    std::shared_ptr<pf::PopoverController> popover_;
    std::shared_ptr<pf::PopoverController> closing_;
    std::shared_ptr<pf::Button> done_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// "yyyyMMdd" of a date text with every "-" removed.
std::string withoutDashes(const std::string& text);

// The name, status and company of a cash product from its fund quote answer, when the answer is
// for the code the form still shows (askedCode == shownCode); a code without a product is told
// and gives nothing.
struct ProductQuote {
    std::string name, status, company;
};
std::optional<ProductQuote> productQuoteOf(const ZkNetEvent& answer, const std::string& askedCode,
                                           const std::string& shownCode);

}  // namespace zkcash
