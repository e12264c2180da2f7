/*
 * Carries an order from its sending to a single reported end, even if the page that sent it has
 * gone. OrderDesk::send wraps the event in a Call, which acts as the network listener and is held
 * both by the desk's State and by the list in ordersOut. An answer goes through outcomeOf, which
 * sorts it into one End, and then through Call::end, which frees the desk before it runs page
 * callbacks or shows a message. The Call refers to the State weakly, so a desk may be destroyed
 * while its order is still out.
 */
#include "trade/frame/ZkOrderOutcome.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "config/ZkConfigration.h"
#include "frame/ZkMessageCenter.h"
#include "frame/ZkViewController.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "net/ZkNetworkListener.h"
#include "net/ZkNetworkManager.h"
#include "net/ZkTradePacket.h"
#include "platform/base/Object.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/AlertView.h"

namespace zkorder {

bool outcomeUnknown(const ZkNetEvent& answer) {
    // Both codes must be zero for the envelope to count as sound. A failure with a text of its
    // own, other than the time-out text, is known and so also gives false; a wordless one gives
    // true.
    if (answer.getReturnCode() == 0 && answer.getErrorNO() == 0) return false;
    const std::string info = answer.getErrorInfo();
    return answer.getErrorNO() == ZkNetworkManager::kErrorTimeOut ||
           info == ZkNetworkController::kTextTimeOut || info.empty();
}

namespace {

// Any order's answer, read as the counters write them.
class AnswerBody : public ZkTradePacket {
public:
    using ZkTradePacket::getText;
    using ZkTradePacket::ZkTradePacket;
};

// The title takes a line of its own above the text; without one the text stands alone.
std::string led(const std::string& title, const std::string& text) {
    return title.empty() ? text : title + "\n" + text;
}

}  // namespace

void showOutcomeUnknown(const std::string& title) {
    pf::AlertView::initWithTitle_message_delegate_cancelButtonTitle_otherButtonTitles(
        ZkNetworkController::kTimeOutTitle, led(title, ZkNetworkController::kTimeOutMessage), {},
        ZkNetworkController::kTimeOutButton, {})
        ->show();
}

Outcome outcomeOf(const std::shared_ptr<ZkNetEvent>& answer, const Business& business) {
    Outcome outcome;
    outcome.answer = answer;
    if (!answer) return outcome;
    // This and the ended session are tested before outcomeUnknown, which would claim either of
    // them as Unknown if it came without a text. The early returns that set no end rely on Outcome
    // starting as Unknown.
    if (answer->getErrorNO() == ZkNetworkManager::kErrorUnreachable) {
        outcome.end = End::NotSent;
        outcome.info = answer->getErrorInfo();
        return outcome;
    }
    if (answer->getErrorNO() == ZkNetworkController::kErrorSessionInvalid) {
        outcome.end = End::SessionEnded;
        outcome.info = business.texts.sessionEnded;
        return outcome;
    }
    if (outcomeUnknown(*answer)) return outcome;
    AnswerBody body(*answer);
    // A sound envelope whose body is missing or does not read says nothing of the order either.
    if (body.getErrorNO() == ZkTradePacket::kErrorUnreadableAnswer) return outcome;
    if (body.isFailure()) {
        outcome.end = End::Refused;
        outcome.info = body.getErrorInfo();
        if (outcome.info.empty()) outcome.info = business.texts.refused;
        return outcome;
    }
    outcome.end = End::Accepted;
    // A missing column becomes an empty number and the end stays Accepted; acceptedText then
    // chooses the wording without a number.
    outcome.entrustNo = body.getText(business.numberColumn).value_or("");
    return outcome;
}

// The result points into the business passed in, so it must not be kept longer than that business
// lives. Callers have to expect null.
const AtEnd* atEndOf(const Business& business, End end) {
    switch (end) {
        case End::Accepted:
            return &business.accepted;
        case End::Refused:
            return &business.refused;
        case End::Unknown:
            return &business.unknown;
        case End::NotSent:
        case End::SessionEnded:
            return nullptr;
    }
    // Reached only by a value outside the enumerators.
    return nullptr;
}

std::string acceptedText(const Outcome& outcome, const Texts& texts) {
    // With kOrderTexts, the number 123 gives "委托请求已提交，委托编号:123".
    return outcome.entrustNo.empty() ? std::string(texts.submitted)
                                     : texts.submittedNo + outcome.entrustNo;
}

void tell(const Outcome& outcome, const std::string& title, const Texts& texts) {
    switch (outcome.end) {
        case End::Accepted:
            ZkConfigration::MessageBox(led(title, acceptedText(outcome, texts)));
            break;
        case End::Refused:
            ZkConfigration::MessageBox(
                led(title, outcome.info.empty() ? std::string(texts.refused) : outcome.info));
            break;
        case End::NotSent:
            // outcomeOf passes on the text of an unreachable answer even when it is empty, so the
            // fallback is needed here.
            ZkConfigration::MessageBox(
                led(title, outcome.info.empty() ? std::string(texts.notSent) : outcome.info));
            break;
        case End::SessionEnded:
            ZkConfigration::MessageBox(led(title, texts.sessionEnded));
            break;
        case End::Unknown:
            showOutcomeUnknown(title);
            break;
    }
}

void notifyOrderPlaced(const std::weak_ptr<pf::Object>& sender) {
    ZkMessageCenter::notifyMessage_withSender_parameters(kOrderPlacedMessage, sender, {});
}

bool notifyOrderPlaced(const Outcome& outcome, const std::weak_ptr<pf::Object>& sender) {
    if (outcome.end != End::Accepted && outcome.end != End::Unknown) return false;
    notifyOrderPlaced(sender);
    return true;
}

// ---- The desk -----------------------------------------------------------------------------------

namespace {

class Call;

// The orders out, each held by its own listener until it ends.
std::vector<std::shared_ptr<Call>>& ordersOut() {
    // Allocated once and never destroyed, so an order that ends while static objects are being
    // torn down still finds a valid list.
    static auto* orders = new std::vector<std::shared_ptr<Call>>;
    return *orders;
}

}  // namespace

// The desk owns this and the Call holds it weakly, so the two do not keep each other alive. A
// non-null out is what makes the desk busy.
struct OrderDesk::State {
    std::shared_ptr<Call> out;  // the order out, if any
};

namespace {

// One order's listener: it outlives its page, so that every order is told once.
class Call : public pf::Object, public ZkNetworkListener {
public:
    // The business is copied, so the Call does not depend on the caller's object; its texts are
    // still plain pointers and must outlive the order.
    Call(std::weak_ptr<OrderDesk::State> desk, const Business& business, OrderDesk::Order how)
        : desk_(std::move(desk)), business_(business), how_(std::move(how)) {}

    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override {
        // An event after the end is swallowed, which keeps the end from being told twice.
        if (ended_ || !event) return true;
        // What is told while the order is being handed over (no network, a connection being
        // reset) means it never went out: no answer comes on the same call.
        end(sending_ ? notSent(event) : outcomeOf(event, business_));
        return true;
    }
    bool tellsOrderOutcome() const override { return true; }
    // One kind for every order, whose answers pass the controller's interceptor.
    std::string netListenerKind() const override { return "ZkOrderCall"; }

    bool send(const std::shared_ptr<ZkNetEvent>& order) {
        eventId_ = order->getEventID();
        if (how_.blocksScreen) {
            if (auto root = ZkViewController::sharedManager()) root->presentBlockView();
            blocking_ = true;
        }
        // Raised only around the hand-over, so that onNetResponse can tell a report made during
        // this call from a real answer.
        sending_ = true;
        const bool sent = ZkNetworkController::sendRequest_Delegate(order, sharedThis());
        sending_ = false;
        // A refusal to send may already have been reported through onNetResponse, and ended_ is
        // then set. Only a silent one is ended here, without an event.
        if (!sent && !ended_) end(notSent(nullptr));
        // Taken from the recorded end and not from sent, because a hand-over that returned true
        // may still have been ended as NotSent during the call.
        return !notSent_;
    }

    void leave() {
        // Does not end the order: end() later sees left_ and reports by a titled notice. The block
        // goes now, and unblock does nothing when it is called again at the end.
        left_ = true;
        unblock();
    }
    void retitle(const std::string& title) { how_.title = title; }
    int32_t eventId() const { return eventId_; }
    bool ended() const { return ended_; }
    const Business& business() const { return business_; }

private:
    std::shared_ptr<Call> sharedThis() {
        return std::static_pointer_cast<Call>(shared_from_this());
    }
    Outcome notSent(const std::shared_ptr<ZkNetEvent>& event) const {
        Outcome outcome;
        outcome.end = End::NotSent;
        outcome.answer = event;
        outcome.info = event && !event->getErrorInfo().empty()
                           ? event->getErrorInfo()
                           : std::string(business_.texts.notSent);
        return outcome;
    }
    // Only the block this order raised, and only once: a later one is another's.
    void unblock() {
        if (!blocking_) return;
        blocking_ = false;
        if (auto root = ZkViewController::sharedManager()) root->dismissBlockView();
    }
    void end(const Outcome& outcome) {
        // Set before anything is told, so that an event arriving during a message or callback is
        // ignored.
        ended_ = true;
        unblock();
        notSent_ = outcome.end == End::NotSent;
        auto self = sharedThis();  // kept through the telling
        auto& orders = ordersOut();
        orders.erase(std::remove(orders.begin(), orders.end(), self), orders.end());
        auto desk = desk_.lock();
        // Freed before the callbacks, so that one of them can send the next order through the same
        // desk. The comparison keeps a different order in the desk from being dropped.
        if (desk && desk->out == self) desk->out.reset();
        const bool shown = desk && !left_;
        // Returns before notifyOrderPlaced, so a page that supplies ended has to inform the trade
        // frames itself.
        if (shown && how_.ended) return how_.ended(outcome);
        if (business_.changesAccount) notifyOrderPlaced(outcome);
        if (!shown) return tell(outcome, how_.title, business_.texts);
        if (outcome.end == End::Accepted && how_.tellAccepted)
            how_.tellAccepted(outcome);
        else
            tell(outcome, {}, business_.texts);
        // Null for NotSent and SessionEnded, so the form and lists stay as they are. A refused
        // kCancel gives Clear::Nothing with asksAgain true: nothing is cleared, but the list is
        // asked again.
        if (const AtEnd* at = atEndOf(business_, outcome.end)) {
            clear(at->clear);
            if (at->asksAgain && how_.askAgain) how_.askAgain();
        }
        if (how_.after) how_.after(outcome);
    }
    void clear(Clear what) const {
        // Form without a clearForm callback falls through to clearing the quantity; Nothing passes
        // both tests without a call.
        if (what == Clear::Form && how_.clearForm) return how_.clearForm();
        if (what != Clear::Nothing && how_.clearQuantity) how_.clearQuantity();
    }

    std::weak_ptr<OrderDesk::State> desk_;
    const Business business_;
    OrderDesk::Order how_;
    int32_t eventId_ = 0;
    bool sending_ = false;
    bool blocking_ = false;
    bool ended_ = false;
    bool notSent_ = false;
    bool left_ = false;
};

}  // namespace

// state_ is created here and not replaced afterwards, so the other methods use it without a null
// test.
OrderDesk::OrderDesk(const Business& business)
    : business_(&business), state_(std::make_shared<State>()) {}

OrderDesk::~OrderDesk() {
    // The Call would notice the lost State by itself, but only at its end; leaving now also gives
    // back a blocked screen at once.
    leave();
}

bool OrderDesk::busy() const {
    if (!pending()) return false;
    // In the words of the business out: one desk may serve several.
    ZkConfigration::MessageBox(state_->out->business().texts.busy);
    return true;
}

bool OrderDesk::pending() const {
    return state_->out != nullptr;
}

int32_t OrderDesk::pendingEventId() const {
    return state_->out ? state_->out->eventId() : 0;
}

bool OrderDesk::send(const std::shared_ptr<ZkNetEvent>& order, Order how) {
    PF_ASSERT_MAIN_THREAD();
    // Nothing is told and no callback runs in this case, unlike an order that fails to go out. A
    // page that wants the user informed calls busy() first.
    if (!order || state_->out) return false;
    const Business& business = how.business ? *how.business : *business_;
    auto call = std::make_shared<Call>(state_, business, std::move(how));
    // Both references are stored before the send, because the order can end inside it and end()
    // must find them to remove. Stored afterwards, an order already over would keep the desk busy.
    state_->out = call;
    ordersOut().push_back(call);
    return call->send(order);
}

void OrderDesk::retitle(const std::string& title) {
    if (state_->out) state_->out->retitle(title);
}

void OrderDesk::leave() {
    if (state_->out) state_->out->leave();
}

size_t OrderDesk::ordersOutForTesting() {
    return ordersOut().size();
}

}  // namespace zkorder
