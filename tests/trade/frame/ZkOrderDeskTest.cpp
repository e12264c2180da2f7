// The one order lifecycle every order page uses, against the simulator's stock counter after a
// real login, on the manual clock: what each end tells, what goes on the wire, and that the desk
// takes the next order afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/PacketWire.h"
#include "net/ZkBusinessTable.h"
#include "net/ZkNetEvent.h"
#include "net/ZkNetworkController.h"
#include "platform/ui/AlertView.h"
#include "sim/handlers/counter.h"
#include "support/MessageRecorder.h"
#include "trade/frame/OrderOutcomeAlert.h"
#include "trade/frame/ZkOrderOutcome.h"
#include "trade/packets/ZkStockOrderPackets.h"
#include "trade/session/TradeOrderFixture.h"
#include "trade/session/ZkTradeSessionStamp.h"

namespace {

constexpr const char* kAccount = "310001001";
constexpr const char* kShanghaiAccount = "A123456781";

// Each test starts logged in to the stock account and sends buys through a desk it makes itself.
// What happened is read from three places: the request log for function 302, the simulator's order
// book and the visible alert.
class ZkOrderDeskTest : public zktradelogintest::TradeOrderFixture {
protected:
    ZkOrderDeskTest() : TradeOrderFixture(kAccount, kShanghaiAccount) {}
    void SetUp() override {
        TradeOrderFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this check
        // the login would go on with a fixture that is not ready.
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(
            logInThroughTheForm(ZkTradeConfigration::kTradeTypeNameStock, kAccount));
        // Tests take "no visible alert" as proof that the desk said nothing, so whatever the login
        // left on the screen has to go first.
        pf::AlertView::discardAllForTesting();
    }
    void TearDown() override {
        // Faults are kept in two places. The server's own drop, delay, hold or close an answer on
        // its way, and the counters' change what the answer says. Both are cleared, in case a test
        // ended before it used its fault up.
        server->faults().clearAll();
        server->counters().faults().clearAll();
        pf::AlertView::discardAllForTesting();
        TradeOrderFixture::TearDown();
    }
    // A limit buy of 100 shares of 600000 at its latest price.
    std::shared_ptr<ZkNetEvent> buy() {
        auto packet = zktrade::stamped<ZkEntrustConfirmPacket>();
        packet->setExchangeType(std::string("1"));
        packet->setStockAccount(std::string(kShanghaiAccount));
        packet->setStockCode(std::string("600000"));
        packet->setEntrustPrice(money(quoteOf("600000").latest));
        packet->setEntrustBs(std::string("1"));
        packet->setEntrustProp(std::string("0"));
        packet->setEntrustAmount(std::string("100"));
        return ZkNetEvent::initWithPacketObject(packet.get());
    }
    // Sends a buy on the desk, recording its end; true when it went out.
    bool send(zkorder::OrderDesk& desk, std::vector<zkorder::Outcome>* ends,
              const std::string& title = "买入 600000 100股") {
        zkorder::OrderDesk::Order how;
        how.title = title;
        // With `ended` set, the page tells the end itself and the desk shows no alert. The
        // callback keeps the pointer, so the vector must live until the order has ended.
        how.ended = [ends](const zkorder::Outcome& o) { ends->push_back(o); };
        return desk.send(buy(), how);
    }
    // The desk's orders end on the main loop; a lost answer ends at the TLS time-out.
    void waitForTheEnd(zkorder::OrderDesk& desk, bool timesOut) {
        // Waits until the server has logged the request, and only then is the clock moved. This
        // way the 16 seconds run out on an order that did go out. The caller must have set
        // sentBefore before sending.
        pumpUntil([&] { return requestsOf("302").size() > sentBefore; });
        if (timesOut) advanceAnswered(*driver, 16);
        EXPECT_TRUE(pumpUntil([&] { return !desk.pending(); })) << "the order ended";
        // Runs the loop a little longer, so that an end told twice would show in the counts that
        // follow.
        settle(0.1);
    }
    // How many 302 requests were logged before the current send. It has to be set anew before each
    // send, or waitForTheEnd takes an older request for this one.
    size_t sentBefore = 0;
};

TEST_F(ZkOrderDeskTest, EveryEndIsReadToldToThePageOnceAndTheDeskTakesTheNextOrder) {
    using zkorder::End;
    // `arrange` sets up the fault for the next order. `timesOut` says that no answer will come, so
    // that the clock must be moved for the order to end.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        bool timesOut;
        End end;
        const char* info;  // the refusal's text; "" when there is none
    } cases[] = {
        {"accepted", [] {}, false, End::Accepted, ""},
        {"refused in the body",
         [this] {
             server->counters().faults().set(103, 302, {sim::CounterFault::Kind::CounterError, 1});
         },
         false, End::Refused, "柜台繁忙，请稍后再试"},
        {"refused in the envelope",
         [this] {
             server->counters().faults().set(103, 302, {sim::CounterFault::Kind::EnvelopeError, 1});
         },
         false, End::Refused, "柜台系统忙，业务拒绝"},
        {"the server's time-out",
         [this] {
             // This time-out arrives as an answer from the server, so the clock need not move. The
             // end is still Unknown and not Refused.
             server->counters().faults().set(103, 302, {sim::CounterFault::Kind::OrderTimeout, 1});
         },
         false, End::Unknown, ""},
        {"no answer", [this] { server->faults().set(103, 302, sim::Fault::drop().once()); }, true,
         End::Unknown, ""},
        {"the connection closed",
         [this] { server->faults().set(103, 302, sim::Fault::close().once()); }, true, End::Unknown,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a fresh desk, but the server, its book and the connection carry over from
        // case to case. The counts are therefore compared with values taken here and not with
        // fixed numbers.
        zkorder::OrderDesk desk;
        std::vector<zkorder::Outcome> ends;
        sentBefore = requestsOf("302").size();
        const size_t booked = ordersInTheBook().size();
        c.arrange();
        ASSERT_TRUE(send(desk, &ends));
        EXPECT_TRUE(desk.pending());
        ASSERT_NO_FATAL_FAILURE(waitForTheEnd(desk, c.timesOut));
        // An assert, since the lines below read the first element.
        ASSERT_EQ(ends.size(), 1u);
        EXPECT_EQ(ends[0].end, c.end);
        EXPECT_EQ(ends[0].info, c.info);
        // Exactly one request, also after a lost answer or a closed connection. A desk that sent
        // again by itself could place the same order twice.
        EXPECT_EQ(requestsOf("302").size(), sentBefore + 1);
        if (c.end == End::Accepted) {
            ASSERT_EQ(ordersInTheBook().size(), booked + 1);
            // The number in the outcome must be the one the simulator gave to the order it has
            // just booked.
            EXPECT_EQ(ends[0].entrustNo, std::to_string(ordersInTheBook().back().entrustNo));
        }
        // The page told it itself: the desk said nothing of its own.
        EXPECT_EQ(pf::AlertView::visibleAlert(), nullptr);
        // The desk's orders are also counted outside any one desk. A count left above zero would
        // mean that an ended order is still being kept.
        EXPECT_EQ(zkorder::OrderDesk::ordersOutForTesting(), 0u);

        // The next order goes out and is answered (on a connection made again, as the
        // connection panel does, once one was lost).
        server->faults().clearAll();
        server->counters().faults().clearAll();
        if (!ZkNetworkController::getInstance()->SSLConnected()) {
            ASSERT_TRUE(ZkNetworkController::connectSSL());
        }
        sentBefore = requestsOf("302").size();
        // The same desk and the same vector, so the new end is added as the second element, and
        // the size of 2 also shows that the first order did not report again.
        ASSERT_TRUE(send(desk, &ends));
        ASSERT_NO_FATAL_FAILURE(waitForTheEnd(desk, false));
        ASSERT_EQ(ends.size(), 2u);
        EXPECT_EQ(ends[1].end, End::Accepted);
    }
}

TEST_F(ZkOrderDeskTest, APressWhileAnOrderIsOutSendsNothingAndSaysSo) {
    zkorder::OrderDesk desk;
    std::vector<zkorder::Outcome> ends;
    // The delay keeps the first order out while the second press is tried.
    server->faults().set(103, 302, sim::Fault::delay(0.5).once());
    sentBefore = requestsOf("302").size();
    ASSERT_TRUE(send(desk, &ends));
    // busy() does more than ask: while an order is out it also raises the notice that tells the
    // user to wait. pending() only answers.
    EXPECT_TRUE(desk.busy());
    auto told = alertShown();
    ASSERT_TRUE(told);
    EXPECT_EQ(told->message(), "委托正在处理中，请稍候");
    EXPECT_FALSE(send(desk, &ends));  // a second send on a busy desk does not go either
    // The notice is taken away before the order ends, so that it does not stay on the screen.
    pf::AlertView::discardAllForTesting();
    ASSERT_NO_FATAL_FAILURE(waitForTheEnd(desk, false));
    EXPECT_EQ(requestsOf("302").size(), sentBefore + 1);
    // The refused second send must leave nothing in the vector, neither an end of its own nor a
    // NotSent.
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].end, zkorder::End::Accepted);
    EXPECT_FALSE(desk.busy());
}

TEST_F(ZkOrderDeskTest, AnOrderWhosePageLeftOrWentIsStillToldOnceByItsTitle) {
    struct Case {
        const char* what;
        // An order has to outlive its desk: with the desk destroyed before the answer, its end
        // must still reach the user.
        bool deskGoes;  // the page (and its desk) released, not only left
        std::function<void()> arrange;
        bool timesOut;
        std::function<void(const std::shared_ptr<pf::AlertView>&)> expect;
        bool framesTold;  // message 4005: the account changed, or may have
    } cases[] = {
        {"accepted after the page left", false, [] {}, false,
         [](const std::shared_ptr<pf::AlertView>& notice) {
             // rfind with position 0 tests for a beginning only, because the order number that
             // follows differs from run to run.
             EXPECT_EQ(
                 notice->message().rfind("卖出 600000 已报100股\n委托请求已提交，委托编号:", 0), 0u)
                 << notice->message();
         },
         true},
        {"refused after the page went", true,
         [this] {
             server->counters().faults().set(103, 302, {sim::CounterFault::Kind::CounterError, 1});
         },
         false,
         [](const std::shared_ptr<pf::AlertView>& notice) {
             EXPECT_EQ(notice->message(), "卖出 600000 已报100股\n柜台繁忙，请稍后再试");
         },
         false},
        {"lost after the page left", false,
         [this] { server->faults().set(103, 302, sim::Fault::drop().once()); }, true,
         [](const std::shared_ptr<pf::AlertView>& notice) {
             EXPECT_EQ(notice->title(), "温馨提示");
             EXPECT_EQ(notice->message(),
                       "卖出 600000 已报100股\n委托超时，请去查询页面查看是否委托成功");
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so the count covers this one order.
        zktest::NotifiedCount frames(zkorder::kOrderPlacedMessage);
        auto desk = std::make_unique<zkorder::OrderDesk>();
        std::vector<zkorder::Outcome> ends;
        sentBefore = requestsOf("302").size();
        c.arrange();
        // The delay leaves time to retitle, leave and release the desk before the answer comes. A
        // case with a lost answer sets its drop again afterwards, so that the drop is the last
        // fault set for 302.
        server->faults().set(103, 302, sim::Fault::delay(0.3).once());
        if (c.timesOut) server->faults().set(103, 302, sim::Fault::drop().once());
        ASSERT_TRUE(send(*desk, &ends, "买入 600000 100股"));
        // The title is changed after the send, and the notice must carry the new one. Each
        // expected text therefore begins with it and not with the title given to send.
        desk->retitle("卖出 600000 已报100股");
        desk->leave();
        EXPECT_TRUE(desk->pending());  // still busy: the next order waits for this one's end
        if (c.deskGoes) desk.reset();
        pumpUntil([&] { return requestsOf("302").size() > sentBefore; });
        if (c.timesOut) advanceAnswered(*driver, 16);
        auto notice = alertShown();
        ASSERT_TRUE(notice);
        c.expect(notice);
        EXPECT_TRUE(ends.empty());  // the page is never called once it left
        // Whoever tells the end tells the trade frames: here the desk.
        EXPECT_EQ(frames.count(), c.framesTold ? 1u : 0u);
        pf::AlertView::discardAllForTesting();
        // Gives a second notice the time to appear before the check that there is none.
        settle(0.5);
        EXPECT_EQ(pf::AlertView::visibleAlert(), nullptr);  // told once
        EXPECT_EQ(zkorder::OrderDesk::ordersOutForTesting(), 0u);
        if (desk) {
            EXPECT_FALSE(desk->pending());
        }
        server->faults().clearAll();
        server->counters().faults().clearAll();
    }
}

TEST_F(ZkOrderDeskTest, AnOrderThatCannotGoOutEndsAtOnceAsNotSent) {
    zkorder::OrderDesk desk;
    std::vector<zkorder::Outcome> ends;
    // The connection is closed before the send, so the order fails inside send(): it returns false
    // and has already called `ended`. The vector is checked at once, without running the loop.
    ZkNetworkController::terminateSSL();
    settle(0.1);
    sentBefore = requestsOf("302").size();
    EXPECT_FALSE(send(desk, &ends));
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].end, zkorder::End::NotSent);
    EXPECT_EQ(ends[0].info, "委托未能发出，请检查网络连接");
    EXPECT_FALSE(desk.pending());
    // A request that went out late after all would be logged by now.
    settle(0.2);
    EXPECT_EQ(requestsOf("302").size(), sentBefore);
}

TEST_F(ZkOrderDeskTest, AnOrderRefusedForTheEndedSessionSaysItWasNotPlaced) {
    zkorder::OrderDesk desk;
    server->counters().faults().set(103, 302, {sim::CounterFault::Kind::SessionInvalid, 1});
    zkorder::OrderDesk::Order how;
    how.title = "买入 600000 100股";
    const size_t booked = ordersInTheBook().size();
    ASSERT_TRUE(desk.send(buy(), how));  // no callback of its own: the desk tells it
    ASSERT_TRUE(pumpUntil([&] { return !desk.pending(); }));
    std::shared_ptr<pf::AlertView> notice;
    // Waits for this very text. Another alert on the screen does not end the wait, and the one
    // seen last is printed if the wait fails.
    ASSERT_TRUE(pumpUntil([&] {
        notice = pf::AlertView::visibleAlert();
        return notice && notice->message() == zkorder::kTextSessionEnded;
    })) << (notice ? notice->message() : std::string("no alert"));
    // The text says that the order was not placed, and the book must bear this out.
    EXPECT_EQ(ordersInTheBook().size(), booked);
}

// Each business's table decides an end alike for every page that declares it: the one text told
// in the business's words, what the page clears, whether its lists are asked again and the trade
// frames told; once the page has left, the notice names the order and nothing of the page runs.
TEST_F(ZkOrderDeskTest, EachBusinessEndsEveryAnswerByItsTable) {
    using zkorder::End;
    // A business that clears only the quantity of a refused order and asks for nothing.
    static constexpr zkorder::Business kQuantityOnRefusal{zkorder::kOrderTexts,
                                                          "entrust_no",
                                                          true,
                                                          {zkorder::Clear::Form, true},
                                                          {zkorder::Clear::Quantity, false},
                                                          {zkorder::Clear::Quantity, true}};
    // A setting changes no account: the frames hear nothing of it.
    static constexpr zkorder::Business kSetting{zkorder::kOrderTexts, "entrust_no", false};
    // Four businesses, eight shapes of answer and the page shown or left make 64 rounds. The
    // entries hold references, so the two businesses defined above are static and outlive the
    // loops.
    const struct {
        const char* name;
        const zkorder::Business& business;
    } businesses[] = {{"an order", zkorder::kOrder},
                      {"a cancel", zkorder::kCancel},
                      {"a setting", kSetting},
                      {"quantity on refusal", kQuantityOnRefusal}};
    // Kept so that it can be put back after each round, because one shape replaces the handler of
    // 103/302.
    const auto placing = server->registry().find(103, 302);
    ASSERT_TRUE(placing);
    struct Shape {
        const char* what;
        std::function<void()> arrange;
        bool timesOut;
        End end;
        const char* info;  // the counter's words, when it gave some
    } shapes[] = {
        {"accepted", [] {}, false, End::Accepted, ""},
        {"accepted without a row",
         [this] {
             // The table has its columns but no row: a success that carries no order number.
             server->registry().on(103, 302, [](const sim::Request& r) {
                 sim::Answer a;
                 a.table = std::make_shared<ZkBusinessTable>(r.subSystemNo, r.functionId);
                 a.table->addLongColumn("error_no");
                 a.table->addStringColumn("entrust_no");
                 return a;
             });
         },
         false, End::Accepted, ""},
        {"refused in the body",
         [this] {
             server->counters().faults().set(103, 302, {sim::CounterFault::Kind::CounterError, 1});
         },
         false, End::Refused, "柜台繁忙，请稍后再试"},
        {"refused in the envelope",
         [this] {
             server->counters().faults().set(103, 302, {sim::CounterFault::Kind::EnvelopeError, 1});
         },
         false, End::Refused, "柜台系统忙，业务拒绝"},
        {"the server's time-out",
         [this] {
             server->counters().faults().set(103, 302, {sim::CounterFault::Kind::OrderTimeout, 1});
         },
         false, End::Unknown, ""},
        {"no answer in time", [this] { server->faults().set(103, 302, sim::Fault::drop().once()); },
         true, End::Unknown, ""},
        {"the connection closed",
         [this] { server->faults().set(103, 302, sim::Fault::close().once()); }, true, End::Unknown,
         ""},
        {"the session ended",
         [this] {
             server->counters().faults().set(103, 302,
                                             {sim::CounterFault::Kind::SessionInvalid, 1});
         },
         false, End::SessionEnded, ""},
    };
    for (const auto& b : businesses) {
        for (const Shape& shape : shapes) {
            for (const bool left : {false, true}) {
                SCOPED_TRACE(std::string(b.name) + ", " + shape.what +
                             (left ? ", the page left" : ", the page shown"));
                const zkorder::Texts& texts = b.business.texts;
                zktest::NotifiedCount frames(zkorder::kOrderPlacedMessage);
                zkorder::OrderDesk desk(b.business);
                int quantities = 0, forms = 0, asked = 0, after = 0;
                zkorder::OrderDesk::Order how;
                how.title = "买入 600000 100股";
                how.clearQuantity = [&] { ++quantities; };
                how.clearForm = [&] { ++forms; };
                how.askAgain = [&] { ++asked; };
                how.after = [&](const zkorder::Outcome&) { ++after; };
                sentBefore = requestsOf("302").size();
                // Arranged before the hold below. The shapes that lose the answer already have a
                // drop or a close on the connection and get no hold.
                shape.arrange();
                // Held until a second press has heard that it must wait.
                if (!shape.timesOut) server->faults().set(103, 302, sim::Fault::hold().once());
                // No `ended` is set here, unlike in the tests above, so the desk shows the alert
                // itself and calls the page's functions as the business's table says.
                ASSERT_TRUE(desk.send(buy(), how));
                EXPECT_TRUE(desk.busy()) << "a second press waits";
                auto wait = alertShown();
                ASSERT_TRUE(wait);
                EXPECT_EQ(wait->message(), texts.busy);
                pf::AlertView::discardAllForTesting();
                // The page leaves while the answer is still held or lost, so the end always finds
                // a desk that has been left.
                if (left) desk.leave();
                if (!shape.timesOut) {
                    // The request must have reached the server before the release, or there would
                    // be no held answer to let go.
                    pumpUntil([&] { return requestsOf("302").size() > sentBefore; });
                    server->releaseHeld();
                }
                ASSERT_NO_FATAL_FAILURE(waitForTheEnd(desk, shape.timesOut));
                std::shared_ptr<pf::AlertView> told;
                ASSERT_TRUE(pumpUntil([&] {
                    told = pf::AlertView::visibleAlert();
                    return told != nullptr;
                }));
                // A page that has left no longer shows which order is meant, so its notice begins
                // with the title on a line of its own.
                const std::string lead = left ? how.title + "\n" : std::string();
                const std::string& said = told->message();
                switch (shape.end) {
                    case End::Accepted:
                        // With a row, the text goes on with the order number, so only its
                        // beginning is compared. Without one, the whole text must match and
                        // promise no number.
                        if (std::string(shape.what) == "accepted")
                            EXPECT_EQ(said.rfind(lead + texts.submittedNo, 0), 0u) << said;
                        else
                            EXPECT_EQ(said, lead + texts.submitted) << "no row, no number";
                        break;
                    case End::Refused:
                        EXPECT_EQ(said, lead + shape.info);
                        break;
                    case End::Unknown:
                        EXPECT_EQ(told->title(), ZkNetworkController::kTimeOutTitle);
                        EXPECT_EQ(said, lead + ZkNetworkController::kTimeOutMessage);
                        break;
                    case End::SessionEnded:
                        EXPECT_EQ(said, lead + texts.sessionEnded);
                        break;
                    // None of the shapes ends this way; the label only completes the switch.
                    case End::NotSent:
                        break;
                }
                pf::AlertView::discardAllForTesting();
                settle(0.5);
                if (shape.end != End::SessionEnded) {
                    EXPECT_EQ(pf::AlertView::visibleAlert(), nullptr) << "told once";
                }
                // What the page should have been asked to do. A page that left, or an ended
                // session, gets the empty entry: nothing is cleared and nothing asked again. For
                // kQuantityOnRefusal refused on a shown page it is {Quantity, false}, so
                // quantities is 1 while forms and asked stay 0.
                const zkorder::AtEnd none{};
                const zkorder::AtEnd& at = left || shape.end == End::SessionEnded ? none
                                           : shape.end == End::Accepted ? b.business.accepted
                                           : shape.end == End::Refused  ? b.business.refused
                                                                        : b.business.unknown;
                EXPECT_EQ(forms, at.clear == zkorder::Clear::Form ? 1 : 0);
                EXPECT_EQ(quantities, at.clear == zkorder::Clear::Quantity ? 1 : 0);
                EXPECT_EQ(asked, at.asksAgain ? 1 : 0);
                // Runs once for every kind of end tried here, the ended session included, as long
                // as the page is shown.
                EXPECT_EQ(after, left ? 0 : 1);
                const bool mayHaveChanged = shape.end == End::Accepted || shape.end == End::Unknown;
                // Does not depend on `left`: the frames must hear of a changed account even when
                // the page has gone. kSetting never tells them, not even when accepted.
                EXPECT_EQ(frames.count(), b.business.changesAccount && mayHaveChanged ? 1u : 0u);
                EXPECT_EQ(requestsOf("302").size(), sentBefore + 1);

                // Each round must start alike: the usual handler, no faults and no alerts. An
                // ended session also needs a new login, and a lost connection has to be made
                // again, or the next order could not go out.
                server->registry().on(103, 302, *placing);
                server->faults().clearAll();
                server->counters().faults().clearAll();
                pf::AlertView::discardAllForTesting();
                if (shape.end == End::SessionEnded) {
                    ASSERT_NO_FATAL_FAILURE(
                        logInThroughTheForm(ZkTradeConfigration::kTradeTypeNameStock, kAccount));
                    pf::AlertView::discardAllForTesting();
                }
                if (!ZkNetworkController::getInstance()->SSLConnected()) {
                    ASSERT_TRUE(ZkNetworkController::connectSSL());
                }
            }
        }
    }
}

TEST(ZkOrderOutcomeTest, AnswersReadAsTheirEnd) {
    using zkorder::End;
    // The events are built by hand, with no server or login. The pair with error -7 shows what the
    // text decides: with "资金不足" it is Refused, without a word it is Unknown, as nothing then says
    // that the counter turned the order down.
    struct Case {
        const char* what;
        int32_t returnCode;
        int32_t errorNo;
        std::string errorInfo;
        End end;
    } cases[] = {
        {"a client time-out", 1, -102, "无法连接到服务器，请检查网络是否畅通", End::Unknown},
        {"a spoilt answer", 1, -102, "服务器应答数据有误", End::Unknown},
        {"the server's time-out", 1, -1, "网络超时", End::Unknown},
        {"a failed envelope without a word", 1, -7, "", End::Unknown},
        {"no network", 1, -104, "手机网络不可用", End::NotSent},
        {"the ended session", 1, -20121012, "会话失效", End::SessionEnded},
        {"a failed envelope with a text", 1, -7, "资金不足", End::Refused},
        {"no body at all", 0, 0, "", End::Unknown},  // nothing says what became of it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto event = ZkNetEvent::init();
        event->setRetunCode(c.returnCode);
        event->setErrorNO(c.errorNo);
        event->setErrorInfo(c.errorInfo);
        EXPECT_EQ(zkorder::outcomeOf(event).end, c.end);
    }
}

// An answer tells the trade frames that the account changed when nothing in it says that the
// counter refused it or never had it: a success of any spelling, and an end not known (the counter
// may hold the business); never a refusal in the envelope or the body, an ended session or a
// business that never went out.
TEST(ZkOrderOutcomeTest, OnlyAnAnswerThatMayHaveChangedTheAccountTellsTheTradeFrames) {
    using zktest::answer;
    struct Case {
        const char* what;
        std::shared_ptr<ZkByteData> body;
        int32_t returnCode;
        int32_t errorNo;
        std::string errorInfo;
        bool told;
    };
    // Each row carries the number "1001", the refused ones too, so an order number alone must not
    // count as success. Only "0" and "" go without the refusal text. " 0 " and "x" have it and are
    // still expected to tell the frames, so the text in the body does not make a refusal by
    // itself.
    auto withErrorNo = [](const std::string& errorNo) {
        return answer({{"error_no", zkcol::T}, {"error_info", zkcol::T}, {"entrust_no", zkcol::T}},
                      {{errorNo, errorNo == "0" || errorNo.empty() ? "" : "资金不足", "1001"}});
    };
    // The envelope is judged before the body: an error -7 or a return code of 3 stops the message
    // even over a body with error_no 0. Within the body a nonzero number refuses whatever its
    // sign, so 5 counts like -51.
    const Case cases[] = {
        {"error_no 0", withErrorNo("0"), 0, 0, "", true},
        {"error_no empty", withErrorNo(""), 0, 0, "", true},
        {"error_no with blanks", withErrorNo(" 0 "), 0, 0, "", true},
        {"no error_no at all", answer({{"serial_no", zkcol::T}}, {{"7"}}), 0, 0, "", true},
        {"refused in the body", withErrorNo("-51"), 0, 0, "", false},
        {"refused in the body, positive", withErrorNo("5"), 0, 0, "", false},
        {"refused in the envelope over a clean body", withErrorNo("0"), 1, -7, "资金不足", false},
        {"a return code over a clean body", withErrorNo("0"), 3, 0, "业务拒绝", false},
        {"the ended session", nullptr, 1, -20121012, "会话失效", false},
        {"no network", nullptr, 1, -104, "手机网络不可用", false},
        {"the client's time-out", nullptr, 1, -102, "无法连接到服务器，请检查网络是否畅通", true},
        {"the server's time-out", nullptr, 1, -1, "网络超时", true},
        {"an error_no that is no number", withErrorNo("x"), 0, 0, "", true},
        {"no body", nullptr, 0, 0, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zktest::NotifiedCount frames(zkorder::kOrderPlacedMessage);
        auto event = ZkNetEvent::init();
        // The cases without a body leave it unset, which is how the time-outs and the ended
        // session are played here.
        if (c.body) event->setMessageBody_charSet(c.body, pf::kEncodingUtf8);
        event->setRetunCode(c.returnCode);
        event->setErrorNO(c.errorNo);
        event->setErrorInfo(c.errorInfo);
        // The return value says whether the frames were told, and the counter checks that the
        // message really went out once, or not at all.
        EXPECT_EQ(zkorder::notifyOrderPlaced(zkorder::outcomeOf(event)), c.told);
        EXPECT_EQ(frames.count(), c.told ? 1u : 0u);
    }
}

}  // namespace
