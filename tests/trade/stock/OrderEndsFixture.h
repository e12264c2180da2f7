// Every way an order of the stock order pages can end, run through a page against the simulator:
// what the user is told, what went on the wire, and that the page orders again afterwards.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "net/ZkNetworkController.h"
#include "platform/ui/AlertView.h"
#include "sim/handlers/counter.h"
#include "sim/server/Faults.h"
#include "trade/frame/OrderOutcomeAlert.h"
#include "trade/frame/ZkOrderOutcome.h"
#include "trade/repo/OrderEndRows.h"
#include "trade/stock/ZkStockEntrustPage.h"

namespace zkorderends {

struct EndCase {
    Wire wire;  // how the counter or the connection ends the order
    const char* name;
    // What the notice says; none: the alert of an outcome not known.
    const char* told;
};

inline const EndCase kEnds[] = {
    {Wire::Answered, "accepted", nullptr},
    {Wire::RefusedInBody, "refused in the body", kBodyRefusal},
    {Wire::RefusedInEnvelope, "refused in the envelope", kEnvelopeRefusal},
    {Wire::ServerTimeOut, "the server's time-out", nullptr},
    {Wire::Dropped, "no answer in time", nullptr},
    {Wire::LateAfterTimeOut, "an answer after the time-out", nullptr},
};

// The server closes the connection instead of answering; the client notices at its next write,
// and until it has its connection back nothing reaches the counter.
inline const EndCase kClosed = {Wire::Closed, "the connection closed", nullptr};

// A page of the family as the rows drive it.
struct Subject {
    std::shared_ptr<ZkStockEntrustPage> page;
    int32_t subSystem = 103;
    // Fills the form for one order, its security taken.
    std::function<void()> fill;
    // How the page's notice of an accepted order begins, shown or gone: its business's words.
    std::string accepted;
    // What a press while the order is out hears, and an order the ended session refused: its
    // business's words.
    std::string busy = zkorder::kTextBusy;
    std::string sessionEnded = zkorder::kTextSessionEnded;
    // How a notice names the order once the page is gone.
    std::string title;
};

template <class Fixture>
class OrderEnds : public Fixture {
protected:
    std::string orderFunction(const Subject& s) const {
        return std::to_string(s.subSystem) + "/302";
    }
    void spoil(const Subject& s, const EndCase& c) { arm(*this->server, c.wire, s.subSystem, 302); }
    void unspoil(const Subject& s) {
        this->server->faults().clear(s.subSystem, 302);
        this->server->counters().faults().clearAll();
    }
    // Fills the form, presses the button and takes "确定" on the confirmation; the order is then
    // on the wire. *positionQueries: the positions queries sent before the "确定".
    void placeOrder(const Subject& s, size_t* positionQueries = nullptr) {
        ASSERT_NO_FATAL_FAILURE(s.fill());
        const size_t before = this->requestsOf(orderFunction(s)).size();
        this->driver->tap(s.page->confirmButton());
        auto confirm = this->alertShown();
        ASSERT_TRUE(confirm);
        ASSERT_EQ(confirm->title(), "交易确认") << confirm->message();
        if (positionQueries)
            *positionQueries = this->requestsOf(std::to_string(s.subSystem) + "/403").size();
        this->tapAlert(0);
        ASSERT_TRUE(this->pumpUntil([&] {
            return this->requestsOf(orderFunction(s)).size() == before + 1;
        })) << "the order goes out";
    }
    // The notice that shows next.
    std::shared_ptr<pf::AlertView> notice() { return this->alertShown(); }
    void expectAccepted(const std::shared_ptr<pf::AlertView>& told, const Subject& s) {
        ASSERT_TRUE(told);
        EXPECT_EQ(told->message().rfind(s.accepted, 0), 0u) << told->message();
    }
    // That nothing more is told: the one notice was the end's only one.
    void expectToldOnce() {
        this->settle(0.5);
        auto more = pf::AlertView::visibleAlert();
        EXPECT_FALSE(more) << (more ? more->title() + ": " + more->message() : std::string());
    }
    // The page orders again: a new order goes out and the counter takes it.
    void expectOrdersAgain(const Subject& s) {
        const size_t before = this->requestsOf(orderFunction(s)).size();
        ASSERT_NO_FATAL_FAILURE(placeOrder(s));
        ASSERT_NO_FATAL_FAILURE(expectAccepted(notice(), s));
        this->tapAlert(0);
        this->settle();
        EXPECT_EQ(this->requestsOf(orderFunction(s)).size(), before + 1);
        EXPECT_EQ(zkorder::OrderDesk::ordersOutForTesting(), 0u);
    }

    // One row: the order ends so, the user is told once, one order went, the page orders again.
    void runEnd(const Subject& s, const EndCase& c) {
        SCOPED_TRACE(c.name);
        const std::string fn = orderFunction(s);
        const std::string positions = std::to_string(s.subSystem) + "/403";
        const size_t before = this->requestsOf(fn).size();
        spoil(s, c);
        size_t positionQueries = 0;
        ASSERT_NO_FATAL_FAILURE(placeOrder(s, &positionQueries));
        // What the form holds once the order went: a refusal leaves it for a corrected order.
        const std::string quantitySent = s.page->volumeField()->text();
        // A connection the server closed is noticed at the next write: its order ends by the
        // time-out like an unanswered one.
        if (c.wire == Wire::Dropped || c.wire == Wire::LateAfterTimeOut || c.wire == Wire::Closed)
            this->advanceAnswered(*this->driver,
                                  ZkNetworkController::kDefaultSSLTimeOut / 1000.0 + 1);
        auto told = notice();
        ASSERT_TRUE(told);
        if (c.wire == Wire::Answered) {
            expectAccepted(told, s);
        } else if (c.told) {
            EXPECT_NE(told->message().find(c.told), std::string::npos) << told->message();
            EXPECT_EQ(told->message().find("已提交"), std::string::npos) << told->message();
        } else {
            EXPECT_TRUE(zkordertest::isOutcomeUnknownAlert(told));
            // Over a connection the server closed nothing reaches it until the client notices.
            if (c.wire != Wire::Closed) {
                EXPECT_TRUE(this->pumpUntil([&] {
                    return this->requestsOf(positions).size() > positionQueries;
                })) << "the positions are asked again";
            }
        }
        this->tapAlert(0);
        if (c.wire == Wire::LateAfterTimeOut) this->server->releaseHeld();
        expectToldOnce();
        EXPECT_EQ(this->requestsOf(fn).size(), before + 1) << "one order on the wire";
        if (c.told)
            EXPECT_EQ(s.page->volumeField()->text(), quantitySent) << "kept for a correction";
        else
            EXPECT_EQ(s.page->volumeField()->text(), "") << "a retry is an order typed anew";
        EXPECT_FALSE(s.page->orderUnderWay());
        unspoil(s);
        // Free again; whether the next order reaches the counter is the connection's to recover.
        EXPECT_EQ(zkorder::OrderDesk::ordersOutForTesting(), 0u);
        if (c.wire == Wire::Closed) return;
        ASSERT_NO_FATAL_FAILURE(expectOrdersAgain(s));
    }

    // Two presses while the order is out: one order on the wire, the second press told to wait.
    void runTwoPresses(const Subject& s) {
        const std::string fn = orderFunction(s);
        const size_t before = this->requestsOf(fn).size();
        this->server->faults().set(s.subSystem, 302, sim::Fault::hold().once());
        ASSERT_NO_FATAL_FAILURE(placeOrder(s));
        ASSERT_NO_FATAL_FAILURE(s.fill());
        this->driver->tap(s.page->confirmButton());
        auto told = this->alertShown();
        ASSERT_TRUE(told);
        EXPECT_EQ(told->message(), s.busy);
        this->tapAlert(0);
        this->settle();
        EXPECT_FALSE(pf::AlertView::visibleAlert()) << "no confirmation while the order is out";
        this->server->releaseHeld();
        ASSERT_NO_FATAL_FAILURE(expectAccepted(notice(), s));
        this->tapAlert(0);
        expectToldOnce();
        EXPECT_EQ(this->requestsOf(fn).size(), before + 1) << "the second press sent nothing";
        unspoil(s);
        ASSERT_NO_FATAL_FAILURE(expectOrdersAgain(s));
    }

    // The page left while the order is out: its end is told once, by a notice that names it.
    void runLeftWhileOut(const Subject& s) {
        const std::string fn = orderFunction(s);
        const size_t before = this->requestsOf(fn).size();
        this->server->faults().set(s.subSystem, 302, sim::Fault::hold().once());
        ASSERT_NO_FATAL_FAILURE(placeOrder(s));
        s.page->componentDidDisappear();
        EXPECT_TRUE(s.page->orderUnderWay()) << "the order out is not forgotten";
        this->server->releaseHeld();
        auto told = notice();
        ASSERT_TRUE(told);
        EXPECT_EQ(told->message().rfind(s.title + "\n" + s.accepted, 0), 0u) << told->message();
        this->tapAlert(0);
        expectToldOnce();
        EXPECT_EQ(this->requestsOf(fn).size(), before + 1);
        EXPECT_EQ(zkorder::OrderDesk::ordersOutForTesting(), 0u);
        unspoil(s);
        s.page->componentDidDisplay();
        this->settle();
        ASSERT_NO_FATAL_FAILURE(expectOrdersAgain(s));
    }

    // The session ends at the order: the login page comes back, and over it the user is told
    // that the order was not placed.
    void runSessionEnded(const Subject& s) {
        this->server->counters().faults().set(s.subSystem, 302,
                                              {sim::CounterFault::Kind::SessionInvalid, 1});
        const size_t before = this->requestsOf(orderFunction(s)).size();
        ASSERT_NO_FATAL_FAILURE(placeOrder(s));
        std::shared_ptr<pf::AlertView> told;
        ASSERT_TRUE(this->pumpUntil([&] {
            told = pf::AlertView::visibleAlert();
            return this->loginPage() && told &&
                   told->message().find(s.sessionEnded) != std::string::npos;
        })) << (told ? told->message() : std::string("no notice"));
        EXPECT_TRUE(this->loginPage()) << "the login page is back under the notice";
        this->tapAlert(0);
        expectToldOnce();
        EXPECT_EQ(this->requestsOf(orderFunction(s)).size(), before + 1);
        EXPECT_FALSE(s.page->orderUnderWay());
        unspoil(s);
    }
};

}  // namespace zkorderends
