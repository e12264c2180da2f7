// The ends an order of a fund page can come to, run over the pages of the fund business: what the
// user is told, in the words of the page's business, what went on the wire, that the trade frames
// hear of every order that may have changed the account (and of no refused one), that the lists
// are asked again where the business's table says so, and that the page orders again afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "net/ZkNetworkController.h"
#include "platform/ui/AlertView.h"
#include "sim/handlers/counter.h"
#include "sim/server/Faults.h"
#include "support/MessageRecorder.h"
#include "trade/frame/OrderOutcomeAlert.h"
#include "trade/frame/ZkOrderOutcome.h"
#include "trade/session/TradeOrderFixture.h"

namespace zkfundorderends {

// How the counter or the network treats the order.
enum class Fault {
    None,
    NoRow,          // accepted with no row: no number
    CounterError,   // refused in the body
    EnvelopeError,  // refused in the envelope, with an empty body
    ServerTimeOut,  // the server's "网络超时"; the order stands
    Drop,           // no answer: the client's time-out
    Late,           // the answer comes after the client's time-out
    Close,          // the connection closes instead of answering
    TwoPresses,     // the order's button pressed again while the order is out
    PageLeft,       // the page left while the order is out
    SessionEnded,   // refused because the trade session ended
};

// What the user is told of the order.
enum class Told { Accepted, AcceptedWithoutNumber, Refused, Unknown };

struct End {
    const char* name;
    Fault fault;
    Told told;
    const char* text;  // Refused: the counter's text
};

inline constexpr End kEnds[] = {
    {"accepted", Fault::None, Told::Accepted, nullptr},
    {"accepted without its row", Fault::NoRow, Told::AcceptedWithoutNumber, nullptr},
    {"refused in the body", Fault::CounterError, Told::Refused, "柜台繁忙，请稍后再试"},
    {"refused in the envelope", Fault::EnvelopeError, Told::Refused, "柜台系统忙，业务拒绝"},
    {"the server's time-out", Fault::ServerTimeOut, Told::Unknown, nullptr},
    {"the client's time-out", Fault::Drop, Told::Unknown, nullptr},
    {"an answer after the time-out", Fault::Late, Told::Unknown, nullptr},
    {"two presses while the order is out", Fault::TwoPresses, Told::Accepted, nullptr},
    {"the page left while the order is out", Fault::PageLeft, Told::Accepted, nullptr},
};

// The connection closed under the order: the order is not known, and the page waits for the
// network layer to open a connection again (run on a session of its own).
inline constexpr End kClosed = {"the connection closed", Fault::Close, Told::Unknown, nullptr};

// One order page of the fund business, as the table runs over it, with the words of its
// business.
struct Page {
    int kind;  // the fixture's own name of the page
    const char* name;
    int32_t function;          // the order's function on the counter (sub-system 103)
    const char* list;          // a list the page asks again when the counter took the order or
                               // the outcome is not known
    const char* accepted;      // how the page tells an accepted order, before its number
    const char* submitted;     // how it tells one accepted without a number
    const char* busy;          // what a press while the order is out hears
    const char* sessionEnded;  // what an order refused for the ended session says
    const char* title;         // how a notice names the order once the page has left
    bool tellsFrames = true;   // whether the page tells the trade frames of an order (4005)
};

// Runs every end over a page of the fixture: Base is the page's fixture, which tells how to
// place an order on the page, press its button, read its amount, and leave and show it again.
template <class Base>
class OrderEndsTest : public Base {
protected:
    // Fills the form and confirms an order on the page shown.
    virtual void confirmOrder(const Page& page) = 0;
    // Presses the page's order button as the form stands.
    virtual void pressOrder(const Page& page) = 0;
    // The amount the form shows.
    virtual std::string amountShown(const Page& page) = 0;
    virtual void leavePage(const Page& page) = 0;
    virtual void showPageAgain(const Page& page) = 0;

    size_t sent(const std::string& function) {
        return this->zktradelogintest::TradeOrderFixture::requestsOf(function).size();
    }
    static std::string functionOf(const Page& page) {
        return "103/" + std::to_string(page.function);
    }
    void arm(const Page& page, Fault fault) {
        auto& counters = this->server->counters().faults();
        auto& network = this->server->faults();
        switch (fault) {
            case Fault::CounterError:
                counters.set(103, page.function, {sim::CounterFault::Kind::CounterError, 1});
                break;
            case Fault::EnvelopeError:
                counters.set(103, page.function, {sim::CounterFault::Kind::EnvelopeError, 1});
                break;
            case Fault::ServerTimeOut:
                counters.set(103, page.function, {sim::CounterFault::Kind::OrderTimeout, 1});
                break;
            case Fault::Drop:
                network.set(103, page.function, sim::Fault::drop().once());
                break;
            case Fault::Close:
                network.set(103, page.function, sim::Fault::close().once());
                break;
            case Fault::Late:
            case Fault::TwoPresses:
            case Fault::PageLeft:
                network.set(103, page.function, sim::Fault::hold().once());
                break;
            case Fault::NoRow:
                answerOnceWithoutARow(page.function);
                break;
            case Fault::SessionEnded:
                counters.set(103, page.function, {sim::CounterFault::Kind::SessionInvalid, 1});
                break;
            case Fault::None:
                break;
        }
    }
    // The counter takes the next order and answers it without a row; the orders after it as it
    // does.
    void answerOnceWithoutARow(int32_t function) {
        auto& registry = this->server->registry();
        auto original = registry.find(103, function);
        ASSERT_TRUE(original);
        auto& counters = this->server->counters();
        auto answered = std::make_shared<bool>(false);
        registry.on(103, function,
                    [&counters, answered, handler = *original](const sim::Request& r) {
                        auto answer = handler(r);
                        if (std::exchange(*answered, true)) return answer;
                        return counters.rows(r, {});
                    });
    }
    void passTheClientTimeOut() {
        this->advanceAnswered(*this->driver, ZkNetworkController::kDefaultSSLTimeOut / 1000.0 + 1);
        this->settle();
    }
    // The alert shown now is the only one, and nothing follows once it is tapped.
    void expectToldOnce() {
        this->tapAlert(0);
        this->settle();
        auto more = pf::AlertView::visibleAlert();
        EXPECT_FALSE(more) << (more ? more->message() : std::string());
        EXPECT_EQ(pf::AlertView::queuedCount(), 0u);
    }
    void expectAccepted(const Page& page, const std::shared_ptr<pf::AlertView>& told) {
        ASSERT_TRUE(told);
        EXPECT_EQ(told->message().rfind(page.accepted, 0), 0u) << told->message();
    }

    // Places an order that comes to the end, checks what is told and sent, and places a second
    // one that is answered.
    void runEnd(const Page& page, const End& end) {
        SCOPED_TRACE(std::string(page.name) + ": " + end.name);
        const std::string function = functionOf(page);
        const size_t before = sent(function);
        const size_t listed = sent(page.list);
        // Message 4005: the trade frames' balance bars ask again.
        zktest::NotifiedCount frames(zkorder::kOrderPlacedMessage);
        arm(page, end.fault);
        ASSERT_NO_FATAL_FAILURE(confirmOrder(page));
        ASSERT_TRUE(this->pumpUntil([&] { return sent(function) == before + 1; }))
            << "the order on the wire";
        switch (end.fault) {
            case Fault::Drop:
            case Fault::Late:
                passTheClientTimeOut();
                break;
            case Fault::Close:
                // The closed connection ends the order at once or at its time-out.
                this->settle(0.5);
                if (!pf::AlertView::visibleAlert()) passTheClientTimeOut();
                break;
            case Fault::TwoPresses: {
                this->settle();
                ASSERT_EQ(pf::AlertView::visibleAlert(), nullptr) << "nothing told yet";
                pressOrder(page);
                auto wait = this->alertShown();
                ASSERT_TRUE(wait);
                EXPECT_EQ(wait->message(), page.busy);
                this->tapAlert(0);
                this->settle();
                EXPECT_EQ(pf::AlertView::visibleAlert(), nullptr) << "no confirmation";
                EXPECT_EQ(sent(function), before + 1) << "the second press sent nothing";
                this->server->releaseHeld();
                break;
            }
            case Fault::PageLeft: {
                this->settle();
                leavePage(page);
                this->server->releaseHeld();
                auto notice = this->alertShown();
                ASSERT_TRUE(notice);
                EXPECT_EQ(
                    notice->message().rfind(std::string(page.title) + "\n" + page.accepted, 0), 0u)
                    << notice->message();
                ASSERT_NO_FATAL_FAILURE(expectToldOnce());
                showPageAgain(page);
                break;
            }
            default:
                break;
        }
        if (end.fault != Fault::PageLeft) {
            auto told = this->alertShown();
            ASSERT_TRUE(told) << "the end told";
            switch (end.told) {
                case Told::Accepted:
                    expectAccepted(page, told);
                    break;
                case Told::AcceptedWithoutNumber:
                    EXPECT_EQ(told->message(), page.submitted);
                    break;
                case Told::Refused:
                    EXPECT_EQ(told->message(), end.text);
                    break;
                case Told::Unknown:
                    EXPECT_TRUE(zkordertest::isOutcomeUnknownAlert(told));
                    break;
            }
            if (end.fault == Fault::Late) {
                // The answer that comes now ends nothing more.
                this->server->releaseHeld();
                this->settle(0.5);
            }
            ASSERT_NO_FATAL_FAILURE(expectToldOnce());
            if (end.told != Told::Refused) {
                EXPECT_EQ(amountShown(page), "") << "a retry is a new order";
                if (end.fault != Fault::Close) {
                    EXPECT_TRUE(this->pumpUntil([&] { return sent(page.list) > listed; }))
                        << page.list << " asked again";
                }
            }
        }
        EXPECT_EQ(sent(function), before + 1) << "one order on the wire";
        EXPECT_EQ(zkorder::OrderDesk::ordersOutForTesting(), 0u);
        const size_t framesTold = !page.tellsFrames || end.told == Told::Refused ? 0 : 1;
        EXPECT_EQ(frames.count(), framesTold) << "the trade frames told";
        // The lists and the next order wait for a connection opened again.
        if (end.fault == Fault::Close) return;

        // The page orders again, and is answered.
        ASSERT_NO_FATAL_FAILURE(confirmOrder(page));
        ASSERT_TRUE(this->pumpUntil([&] { return sent(function) == before + 2; }))
            << "the next order on the wire";
        ASSERT_NO_FATAL_FAILURE(expectAccepted(page, this->alertShown()));
        ASSERT_NO_FATAL_FAILURE(expectToldOnce());
        EXPECT_EQ(frames.count(), framesTold + (page.tellsFrames ? 1 : 0))
            << "the next order told too";
    }

    // An order refused because the trade session ended: the login page comes back and the order
    // is told not placed, once, in the words of its business; nothing reached the account.
    void runSessionEnded(const Page& page) {
        SCOPED_TRACE(std::string(page.name) + ": the session ended");
        const std::string function = functionOf(page);
        const size_t before = sent(function);
        zktest::NotifiedCount frames(zkorder::kOrderPlacedMessage);
        arm(page, Fault::SessionEnded);
        ASSERT_NO_FATAL_FAILURE(confirmOrder(page));
        std::shared_ptr<pf::AlertView> told;
        ASSERT_TRUE(this->pumpUntil([&] {
            told = pf::AlertView::visibleAlert();
            return this->loginPage() && told;
        })) << "the login page and the end told";
        EXPECT_EQ(told->message(), page.sessionEnded);
        ASSERT_NO_FATAL_FAILURE(expectToldOnce());
        EXPECT_EQ(sent(function), before + 1) << "one order on the wire";
        EXPECT_EQ(zkorder::OrderDesk::ordersOutForTesting(), 0u);
        EXPECT_EQ(frames.count(), 0u) << "the trade frames told of nothing";
    }
};

}  // namespace zkfundorderends
