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

// How a business names its accepted and its unsent ends; an order's by default.
struct Texts {
    const char* submitted = kTextSubmitted;
    const char* submittedNo = kTextSubmittedNo;
    const char* notSent = kTextNotSent;
};
inline constexpr Texts kOrderTexts{};
inline constexpr Texts kCancelTexts{"撤单请求已提交",
                                    "撤单请求已提交, 委托编号:", "网络未连接，请求未发送"};
// The ETF revoke names its number so.
inline constexpr Texts kRevokeTexts{"撤单请求已提交",
                                    "撤单已提交，委托编号:", "网络未连接，请求未发送"};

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
    std::string info;                    // Refused and NotSent: what to tell
    std::shared_ptr<ZkNetEvent> answer;  // the answer, or the event that stands in for it

    bool accepted() const { return end == End::Accepted; }
};

// Reads an order's answer: a failed envelope is Unknown when it names no outcome (see
// outcomeUnknown), the ended session when it says so, else Refused with its text; a body that is
// missing or does not read is Unknown; a body whose "error_no" is anything but empty or "0" is
// Refused with "error_info"; otherwise Accepted with the column `numberColumn` of the first row.
Outcome outcomeOf(const std::shared_ptr<ZkNetEvent>& answer,
                  const std::string& numberColumn = "entrust_no");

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
    struct Order {
        // The business and the security, as a notice names the order once its page is gone
        // ("融资买入 600000 100股").
        std::string title;
        // The answer column that carries the order's number.
        std::string numberColumn = "entrust_no";
        // The end, told to the page while it is shown; the desk is free again before it runs,
        // so the page may send the next order (the next part of a split) from here. Without
        // one, the desk tells the end itself (`tell`).
        std::function<void(const Outcome&)> ended;
        // Whether the business may change the account, so that the trade frames hear of its end
        // when the desk tells it (a fund's conversion or dividend mode does not).
        bool changesAccount = true;
        // How the end is told when the desk tells it.
        Texts texts;
        // Whether the screen is blocked from the sending until the end, or until the page
        // leaves (the page shown next is not held by it).
        bool blocksScreen = false;
    };

    OrderDesk();
    ~OrderDesk();
    OrderDesk(const OrderDesk&) = delete;
    OrderDesk& operator=(const OrderDesk&) = delete;

    // Whether an order is out; when one is, the user is told kTextBusy.
    bool busy() const;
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
    std::shared_ptr<State> state_;
};

}  // namespace zkorder
