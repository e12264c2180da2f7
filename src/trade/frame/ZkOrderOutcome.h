#pragma once

// One lifecycle for every order a page sends: one order of a page out at a time, its answer read
// the same way everywhere, and every end told once, also after its page is gone. Main thread
// only.
//
// A cancel (of an order, a transfer, a subscription, a repo contract) is an order of its own and
// goes through the same desk, one per cancel table: one cancel of a table out at a time; the end
// read as an order's (the counter's number or text, the outcome not known on a time-out, a closed
// connection or the server's "网络超时", the ended session), told once in the cancel's words
// (kCancelTexts), and the table's list asked again; the screen a cancel blocks is given back at
// its end, or when its table leaves, whose cancel still tells its end by a notice that names it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/base/Object.h"

class ZkNetEvent;

namespace zkorder {

// What a page says to an order pressed while its earlier one is unanswered.
inline constexpr const char* kTextBusy = "委托正在处理中，请稍候";
// What an order that could not go out at all says.
inline constexpr const char* kTextNotSent = "委托未能发出，请检查网络连接";
// What an order refused because the trade session ended says, over the login page.
inline constexpr const char* kTextSessionEnded =
    "交易登录已失效，本次委托未提交，请重新登录后再委托";
inline constexpr const char* kTextSubmitted = "委托请求已提交";
inline constexpr const char* kTextSubmittedNo = "委托请求已提交，委托编号:";
inline constexpr const char* kTextRefused = "委托失败";

// Every text a desk tells of its business, in the business's own words: an order's by default.
// A cancel never says that an order was not submitted.
struct Texts {
    const char* submitted = kTextSubmitted;
    const char* submittedNo = kTextSubmittedNo;
    const char* notSent = kTextNotSent;
    const char* busy = kTextBusy;
    const char* sessionEnded = kTextSessionEnded;
    const char* refused = kTextRefused;  // a refusal that gives no reason
};
inline constexpr Texts kOrderTexts{};
inline constexpr Texts kCancelTexts{
    "撤单请求已提交",
    "撤单请求已提交, 委托编号:",
    "网络未连接，请求未发送",
    "撤单正在处理中，请稍候",
    "交易登录已失效，撤单未提交，原委托仍然有效，请重新登录后再撤单",
    "撤单失败"};
// The ETF revoke names its number so.
inline constexpr Texts kRevokeTexts{
    "撤单请求已提交",  "撤单已提交，委托编号:",   "网络未连接，请求未发送",
    kCancelTexts.busy, kCancelTexts.sessionEnded, kCancelTexts.refused};

// What the page clears at an end, so that a retry is deliberate.
enum class Clear {
    Nothing,
    Quantity,  // the quantity (or amount) alone; the rest stays for a corrected order
    Form,      // the whole form
};
// What the page does at one end, after the desk has told it.
struct AtEnd {
    Clear clear = Clear::Nothing;
    bool asksAgain = false;  // the page's lists (and figures) are asked again
};

// One business as the desk ends it: how its answer is read, what it tells in which words, and
// what the page does at each end. A page declares its business and gives the desk its clearing
// and its asking again; it does not decide an end again. An end that never reached the counter
// (not sent, the session ended) clears nothing and asks nothing.
struct Business {
    Texts texts;
    // The answer column that carries the business's number.
    const char* numberColumn = "entrust_no";
    // Whether it may change the account, so that the trade frames hear of an end that may
    // have (a fund's conversion or dividend mode does not).
    bool changesAccount = true;
    // The counter took it: the form goes, the lists show it.
    AtEnd accepted{Clear::Form, true};
    // The counter refused it: the form stays for a corrected one.
    AtEnd refused{};
    // Whether the counter holds it is not known: a retry must be typed anew, and the lists
    // show what the counter holds.
    AtEnd unknown{Clear::Form, true};
};
inline constexpr Business kOrder{};
// A cancel clears no form; its table is asked again at every end that reached the counter, a
// refusal too: the row may have moved on (filled, or cancelled all the same).
inline constexpr Business kCancel{
    kCancelTexts,           "entrust_no",           true,
    {Clear::Nothing, true}, {Clear::Nothing, true}, {Clear::Nothing, true}};
// A cancel the counter numbers by "serial_no" (a fund order's).
inline constexpr Business kSerialCancel{kCancelTexts,     "serial_no",     true,
                                        kCancel.accepted, kCancel.refused, kCancel.unknown};
inline constexpr Business kRevoke{
    kRevokeTexts,           "entrust_no",           true,
    {Clear::Nothing, true}, {Clear::Nothing, true}, {Clear::Nothing, true}};

// The answer names no outcome of the order: none came in time (or it came spoilt), the server
// reports a time-out of its own, or the envelope failed without a word. The counter may hold
// the order all the same.
bool outcomeUnknown(const ZkNetEvent& answer);

// Tells the user that whether the counter took the order is not known, and where to look. A
// title names the order when its page is gone.
void showOutcomeUnknown(const std::string& title = {});

// How an order ended.
enum class End {
    Accepted,      // the counter took it: `entrustNo` (may be empty)
    Refused,       // the counter refused it: `info`, its text
    Unknown,       // no answer, a spoilt one, a closed connection or the server's "网络超时"
    NotSent,       // it never went out (no network, the connection down): `info`
    SessionEnded,  // refused because the trade session ended; the login page comes back
};

struct Outcome {
    End end = End::Unknown;
    std::string entrustNo;               // Accepted
    std::string info;                    // Refused, NotSent, SessionEnded: what to tell
    std::shared_ptr<ZkNetEvent> answer;  // the answer, or the event that stands in for it

    bool accepted() const { return end == End::Accepted; }
};

// Reads the answer of a business: a failed envelope is Unknown when it names no outcome (see
// outcomeUnknown), the ended session when it says so, else Refused with its text; a body that is
// missing or does not read is Unknown; a body whose "error_no" is anything but empty or "0" is
// Refused with "error_info" (the business's refusal text when it gives none); otherwise Accepted
// with the business's number column of the first row, which may be missing: an accepted answer
// without a row is accepted, without a number. The ended session's info is the business's text.
Outcome outcomeOf(const std::shared_ptr<ZkNetEvent>& answer, const Business& business = kOrder);

// What the page does at an end that reached the counter, by the business's table; none for an
// end that did not (not sent, the session ended).
const AtEnd* atEndOf(const Business& business, End end);

// What an accepted end says: its number when the counter gave one.
std::string acceptedText(const Outcome& outcome, const Texts& texts = kOrderTexts);

// Tells an end as every order page does when it has nothing of its own to say: the number of an
// accepted order, the counter's text of a refused one, the alert of an unknown outcome. A title
// (the business and the security) leads the text when the order's page is gone.
void tell(const Outcome& outcome, const std::string& title = {}, const Texts& texts = kOrderTexts);

// The message that tells the trade frames on screen that the account has changed, so that their
// balance bars ask the counter again.
inline constexpr uint32_t kOrderPlacedMessage = 4005;

// Tells the trade frames that the account has changed: an order, a cancel, a transfer, a cash or
// fund product's business or setting. Every page that changes the account tells it through here.
void notifyOrderPlaced(const std::weak_ptr<pf::Object>& sender = {});

// notifyOrderPlaced after an end that may have changed the account: accepted, or not known (the
// counter may hold it, and the balance bar then shows what it holds); never after a refusal, a
// business that never went out or an ended session. Whether it told. A page whose answer reads
// as a success only with more than the outcome (its row, say) tells it itself where it decides.
bool notifyOrderPlaced(const Outcome& outcome, const std::weak_ptr<pf::Object>& sender = {});

// The one order of a page that is out, from its sending to its end. A member of its page, so
// that its callbacks may use the page: they are called only while the desk lives and its page
// has not left. An order whose page left (or whose desk went) still ends: its listener stays
// until the answer, the time-out or the connection's end, and tells the user with `tell`, the
// order's title leading, and the trade frames with notifyOrderPlaced (whoever tells an end tells
// the frames too).
class OrderDesk {
public:
    // What the page gives the desk of one order; the business decides which of it runs.
    struct Order {
        // The business and the security, as a notice names the order once its page is gone
        // ("融资买入 600000 100股").
        std::string title;
        // The business of this order, when one desk serves several (each repo operation its
        // own); the desk's otherwise. Outlives the desk (a constant).
        const Business* business = nullptr;
        // What the page clears, as its business's table says at the end: the quantity alone,
        // and the whole form (the quantity's clearing when it has none).
        std::function<void()> clearQuantity;
        std::function<void()> clearForm;
        // Asks the page's lists and figures again.
        std::function<void()> askAgain;
        // The page tells an accepted end itself (an alert whose button does more); the desk
        // tells it in the business's words otherwise.
        std::function<void(const Outcome&)> tellAccepted;
        // Runs at every end while the page is shown, after the telling and the table: what
        // the page undoes of its sending (a button enabled again, a popover closed), or what it
        // shows of an accepted one beside the desk's text.
        std::function<void(const Outcome&)> after;
        // For a business whose end goes on (the next part of a split order): the whole end,
        // told to the page while it is shown, and the desk neither tells nor clears. The desk
        // is free again before it runs, so the page may send the next order from here.
        std::function<void(const Outcome&)> ended;
        // Whether the screen is blocked from the sending until the end, or until the page
        // leaves (the page shown next is not held by it).
        bool blocksScreen = false;
    };

    // The business every order of the desk is, unless an order names its own. Outlives the desk.
    explicit OrderDesk(const Business& business = kOrder);
    ~OrderDesk();
    OrderDesk(const OrderDesk&) = delete;
    OrderDesk& operator=(const OrderDesk&) = delete;

    // Whether an order is out; when one is, the user is told so in the words of its business.
    bool busy() const;
    const Business& business() const { return *business_; }
    // Whether an order is out, silently.
    bool pending() const;
    // The event id of the order out; 0 when none.
    int32_t pendingEventId() const;

    // Sends the order to the counter through the network controller, with its own listener. An
    // order that cannot go out ends at once as NotSent (told through `ended`); false then.
    bool send(const std::shared_ptr<ZkNetEvent>& order, Order how);
    // What a notice names the order out by, once its page is gone (a split names its placed
    // parts here as it goes).
    void retitle(const std::string& title);
    // The page leaves: the order out is no longer the page's; its end is told by a notice, and
    // the screen it blocked is given back. The desk stays busy until that order ends.
    void leave();

    // For tests: orders out, with or without a page.
    static size_t ordersOutForTesting();

    struct State;  // what the order's listener shares with its desk

private:
    const Business* business_;
    std::shared_ptr<State> state_;
};

}  // namespace zkorder
