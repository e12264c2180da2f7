// The trade side of the network controller: token and mark id in trade requests, the answer
// interceptor (token renewal, the order time-out warning, the session-invalid logout) and its
// registry of listener kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/ZkNetworkControllerFixture.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "trade/session/ZkTradeConfigration.h"

namespace {

using zknettest::ControllerFixture;
using zknettest::request;

// Every answer a page's own handler took, shared so that it outlives the page.
using CallLog = std::vector<std::shared_ptr<ZkNetEvent>>;

// Base of the listeners in these tests. Its handler stores the delivered event itself, so a test
// can afterwards read its token, error number and sub-system, and an empty log proves that the
// handler did not run.
class TradePage : public ZkNetworkListener {
public:
    // The default argument is evaluated anew for each construction, so pages made without a log do
    // not share one. Passing the same log to two pages merges their answers, which the test of
    // released and removed listeners uses.
    explicit TradePage(std::shared_ptr<CallLog> log = std::make_shared<CallLog>())
        : log(std::move(log)) {}
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override {
        log->push_back(event);
        return true;
    }
    std::shared_ptr<CallLog> log;
};

// Uses its base's handler.
class TradeSubPage : public TradePage {
public:
    using TradePage::TradePage;
};

// Brings a handler of its own, which passes the answer on to its base's.
class TradeOwnSubPage : public TradePage {
public:
    using TradePage::TradePage;
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override {
        return TradePage::onNetResponse(event);
    }
};

// The override matters although it only forwards: it gives this class a handler kind of its own.
// Entering TradePage in the registry therefore does not cover a QuotePage.
class QuotePage : public TradePage {
public:
    using TradePage::TradePage;
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override {
        return TradePage::onNetResponse(event);
    }
};

// An order's own listener: it tells the user itself what became of its order.
class OrderListener : public pf::Object, public TradePage {
public:
    using TradePage::TradePage;
    // With true, a timed-out or session-invalid order answer still reaches this listener's
    // handler, where a plain TradePage would not be called, and the controller shows no alert for
    // the time-out.
    bool tellsOrderOutcome() const override { return true; }
};

// C++ cannot list a class's bases at run time, so each relation is declared as class, then direct
// base. The lambda does it once, as part of initialising this constant, and SetUp asserts the
// result before a fixture test relies on the relations.
const bool kKindsDeclared = [] {
    ZkNetworkListener::declareKind<TradePage, ZkNetworkListener>();
    ZkNetworkListener::declareKind<TradeSubPage, TradePage>();
    ZkNetworkListener::declareKind<TradeOwnSubPage, TradePage>();
    ZkNetworkListener::declareKind<QuotePage, TradePage>();
    return true;
}();

// Takes the base class so that one helper serves all page types. The result is the name under
// which the registry lists the listener, so it can be compared with the entries directly.
std::string kindOf(const ZkNetworkListener& listener) {
    return listener.netListenerKind();
}

// Works on its own copy of the answer, so the caller's stays unchanged. The token travels as the
// reserved pair "vtk", and a value already under that key is replaced.
sim::Answer withToken(sim::Answer a, const std::string& token) {
    a.reserved["vtk"] = token;
    return a;
}

// Replaces the trade session with recording hooks, so a test can check which session steps the
// controller took and in what order, without a real login or logout.
class ZkNetworkControllerTradeTest : public ControllerFixture {
protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        ASSERT_TRUE(kKindsDeclared);
        ZkTradeConfigration::resetForTesting();
        window->makeKeyAndVisible();
        // The lambdas below capture this and write to the fixture's fields, so they may run only
        // while the fixture is alive.
        ZkNetworkController::TradeSessionHooks hooks;
        // As the session's logout does, it forgets the trade type.
        hooks.tradeLogoutAllAccount = [this] {
            calls.push_back("logout");
            // From here on the type reads 0. The cases that start with type 1 or 2 can therefore
            // pass only if the controller reads the type before it logs out; otherwise each would
            // end with the stock page and the stock account text.
            tradeType = 0;
        };
        hooks.currentTradeType = [this] { return tradeType; };
        hooks.createTargetPage = [this](const std::string& name, const std::string& id) {
            // Name and id are joined into one entry, such as "create marginhome tradehome", so
            // that a single comparison of calls covers the arguments as well as the order.
            calls.push_back("create " + name + " " + id);
            return targetPage;
        };
        hooks.distributeTradeMessage = [this](const std::shared_ptr<ZkMessage>& message) {
            calls.push_back("distribute");
            handed.push_back(message);
        };
        ZkNetworkController::setTradeSessionHooksForTesting(hooks);
        // Both connections are opened, because the tests send to sub-systems that are routed to
        // TCP as well as to ones that are routed to TLS.
        ASSERT_TRUE(ZkNetworkController::connectTCP());
        ASSERT_TRUE(ZkNetworkController::connectSSL());
    }
    void TearDown() override {
        ControllerFixture::TearDown();
        // The trade settings and the application are shared by the whole process. Without these
        // resets, state such as the trade page type 2003 left by one test would be seen by the
        // next.
        ZkTradeConfigration::resetForTesting();
        pf::Application::shared().resetForTesting();
    }
    // Reads the token the way a later request would find it. The result is empty, not an empty
    // string, once the run-time settings have been cleared.
    std::optional<std::string> token() {
        return ZkConfigration::readConfigTextWithKey("Trade_Token_Key");
    }
    // Sends and waits for the server to have answered and the answer to have been handled.
    void sendAndWait(const std::shared_ptr<ZkNetEvent>& event,
                     const std::shared_ptr<ZkNetworkListener>& listener, int connType = -1) {
        // Taken before the send, because seen also holds the requests of earlier calls in the same
        // test; the wait below needs growth, not a fixed number.
        size_t before = seen.all().size();
        // A negative connType leaves the choice of connection to the controller's routing. Any
        // other value forces one; 1 is TCP, as the cases below use it.
        bool sent = connType < 0 ? ZkNetworkController::sendRequest_Delegate(event, listener)
                                 : ZkNetworkController::sendRequest_Delegate_connType(
                                       event, listener, connType);
        // A failed ASSERT leaves this helper but not the calling test, so the checks after the
        // call still run and may report failures that merely follow from this one.
        ASSERT_TRUE(sent);
        ASSERT_TRUE(pumpUntil([&] { return seen.all().size() > before; }));
        // An answer leaves the pending table in the same turn of the main loop that hands it
        // over; what the interceptor posts (the alert) runs a turn later.
        ASSERT_TRUE(zktest::waitUntilQuiet(noRequestWaiting));
    }

    std::shared_ptr<pf::Window> window = pf::Window::create();
    // What the currentTradeType hook reports. The cases below pair 0 with the stock page, 1 with
    // the futures page and 2 with the margin page.
    int32_t tradeType = 0;
    // Any object will do here, since the tests compare just its identity. Null stands for a page
    // that could not be made.
    std::shared_ptr<pf::Object> targetPage = std::make_shared<ZkMessage>();
    // One entry per hook call, in call order. Tests that run several cases clear it between them
    // when they compare the whole list.
    std::vector<std::string> calls;
    std::vector<std::shared_ptr<ZkMessage>> handed;
};

// Sends one request to each of six sub-systems and checks what the server received: 103, 111 and
// 112 carry the token and the mark id, while 114, 109 and 104 carry neither, although both values
// are set throughout.
TEST_F(ZkNetworkControllerTradeTest, OnlyTradeRequestsCarryTheTokenAndTheMarkId) {
    ZkConfigration::writeRtMemoryWithKey_WithValue("Trade_Token_Key", "tok-1");
    ZkConfigration::writeRtMemoryWithKey_WithValue("mark_id", "m-1");
    struct Case {
        int32_t subSystemNo;
        bool stamped;
    } cases[] = {{103, true}, {111, true}, {112, true}, {114, false}, {109, false}, {104, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subSystemNo);
        answer(c.subSystemNo, 7001);
        // A new page is made for each case, yet the three trade requests leave one registry entry,
        // because the registry holds kinds and not objects.
        sendAndWait(request(c.subSystemNo, 7001), std::make_shared<QuotePage>());
        sim::Request r = seen.all().back();
        EXPECT_EQ(r.token, c.stamped ? "tok-1" : "");
        EXPECT_EQ(r.reservedValue("markid"), c.stamped ? "m-1" : "");
    }
    // Only a trade request enters its listener's kind, and no other kind was entered.
    auto entries = ZkNetworkController::netResponseImplementations();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, ZkNetworkListener::kindNameOf<QuotePage>());

    // A refused send has still been prepared.
    ZkNetworkController::terminateSSL();
    auto page = std::make_shared<TradeSubPage>();
    auto event = request(112, 7001);
    EXPECT_FALSE(ZkNetworkController::sendRequest_Delegate(event, page));
    EXPECT_EQ(event->getToken(), "tok-1");
    EXPECT_EQ(event->getMarkIdValue(), "m-1");
    EXPECT_TRUE(ZkNetworkController::isInterceptedKind(kindOf(*page)));

    // Without values the pairs stay out.
    ZkConfigration::sharedManager()->setRtConfDic({});
    auto bare = request(103, 7001);
    // Calls the preparing step directly, which needs no open connection. Counting the pairs then
    // tells a missing pair from one that is present with an empty value.
    ZkNetworkController::theTradeRequestMethod_Delegate(bare, page);
    EXPECT_EQ(bare->reservedPairs().count("vtk"), 0u);
    EXPECT_EQ(bare->reservedPairs().count("markid"), 0u);
}

// Follows the token round: tok-1 is replaced by the tok-2 of the first answer, tok-2 goes out with
// the second request, and the second answer, which has no token, does not erase it.
TEST_F(ZkNetworkControllerTradeTest, ATradeAnswerOverTlsRenewsTheToken) {
    std::string next = "tok-2";
    answer(103, 302, [&next](const sim::Request&) { return withToken(sim::Answer::ok(), next); });
    answer(103, 7001);  // no token
    ZkConfigration::writeRtMemoryWithKey_WithValue("Trade_Token_Key", "tok-1");
    auto page = std::make_shared<TradePage>();

    sendAndWait(request(103, 302), page);
    EXPECT_EQ(token(), "tok-2");
    ASSERT_EQ(page->log->size(), 1u);
    EXPECT_EQ(page->log->at(0)->getToken(), "tok-2");  // the page still gets the whole answer

    sendAndWait(request(103, 7001), page);
    EXPECT_EQ(seen.all().back().token, "tok-2");  // stamped into the next trade request
    EXPECT_EQ(token(), "tok-2");                  // an answer without a token leaves it
    EXPECT_EQ(page->log->size(), 2u);
    // Renewing the token involves none of the session hooks.
    EXPECT_TRUE(calls.empty());
}

TEST_F(ZkNetworkControllerTradeTest, QuoteAndAccessAnswersNeverTouchTheSession) {
    ZkConfigration::writeRtMemoryWithKey_WithValue("Trade_Token_Key", "tok-1");
    // Carries both things that would change the session, a new token and the session-invalid
    // error, so one answer checks that neither has an effect.
    auto hostile = [](const sim::Request&) {
        return withToken(sim::Answer::envelopeError(-20121012, "会话失效"), "evil");
    };
    for (int32_t sub : {109, 104, 114, 103}) answer(sub, 7002, hostile);
    auto page = std::make_shared<TradePage>();
    // The page's kind is entered, so all its answers pass the interceptor.
    answer(103, 7001);
    // Without this trade request the page's kind would not be entered, and the cases below would
    // pass merely because the interceptor was skipped.
    sendAndWait(request(103, 7001), page);
    ASSERT_TRUE(ZkNetworkController::isInterceptedKind(kindOf(*page)));

    struct Case {
        int32_t subSystemNo;
        int connType;  // -1: routed
        const char* what;
    } cases[] = {
        {109, -1, "quote answer"},
        {104, -1, "access answer"},
        {114, -1, "non-trade answer over TLS"},
        {103, 1, "trade sub-system answered over TCP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The page is shared by all cases, so its log keeps growing; the check is for exactly one
        // more answer than before.
        size_t before = page->log->size();
        sendAndWait(request(c.subSystemNo, 7002), page, c.connType);
        EXPECT_EQ(token(), "tok-1");
        EXPECT_TRUE(calls.empty());
        ASSERT_EQ(page->log->size(), before + 1);  // the page handles it itself
        EXPECT_EQ(page->log->back()->getErrorNO(), -20121012);
    }
}

// An answer that echoes the ids of its request but no sub-system, with a token and an error.
sim::Answer answerWithoutSubSystem(const sim::Request& r, int32_t errorNo,
                                   const std::string& token) {
    ZkNetEvent e;
    e.setFunctionId(r.functionId);
    e.setEventID(r.eventId);
    // Copied only when the request had one, so that an absent sender id stays absent in the answer
    // instead of turning into a value.
    if (r.senderId) e.setSenderId(*r.senderId);
    if (errorNo != 0) {
        // Return code and error are set together. With errorNo 0 the answer is a plain success
        // that differs from a normal one by its missing sub-system.
        e.setRetunCode(1);
        e.setErrorNO(errorNo);
        e.setErrorInfo(std::string("会话失效"));
    }
    e.setToken(token);
    return sim::Answer::rawFrame(e.pack());
}

// The answers name no sub-system, so the controller has to go by the sub-system of the request and
// the connection used. For 112 with the session-invalid error the token becomes tok-2, three
// session calls follow and the page gets nothing; for 109 with the same error the token stays
// tok-1, no call is made and the page gets the answer.
TEST_F(ZkNetworkControllerTradeTest, TheRequestDecidesWhetherAnAnswerSpeaksForTheSession) {
    auto page = std::make_shared<TradePage>();
    answer(103, 7001);
    sendAndWait(request(103, 7001), page);  // enters the page's kind
    ASSERT_TRUE(ZkNetworkController::isInterceptedKind(kindOf(*page)));

    struct Case {
        int32_t subSystemNo;
        int connType;  // -1: routed
        int32_t errorNo;
        bool forTheSession;
        const char* what;
    } cases[] = {
        {103, -1, 0, true, "trade answer with a token"},
        {111, -1, 0, true, "futures answer with a token"},
        {112, -1, -20121012, true, "margin answer: session invalid"},
        {103, -1, -20121012, true, "stock answer: session invalid"},
        {109, -1, -20121012, false, "quote answer"},
        {104, -1, -20121012, false, "access answer"},
        {114, -1, -20121012, false, "non-trade answer over TLS"},
        {103, 1, -20121012, false, "trade sub-system answered over TCP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        // Restores the old token for each case; otherwise the tok-2 of a trade case would still be
        // there when a quote case expects tok-1.
        ZkConfigration::writeRtMemoryWithKey_WithValue("Trade_Token_Key", "tok-1");
        answer(c.subSystemNo, 7003, [c](const sim::Request& r) {
            return answerWithoutSubSystem(r, c.errorNo, "tok-2");
        });
        size_t before = page->log->size();
        sendAndWait(request(c.subSystemNo, 7003), page, c.connType);

        EXPECT_EQ(token(), c.forTheSession ? "tok-2" : "tok-1");
        bool loggedOut = c.forTheSession && c.errorNo == -20121012;
        const std::vector<std::string> sessionCalls = {"logout", "create stocktradehome tradehome",
                                                       "distribute"};
        EXPECT_EQ(calls, loggedOut ? sessionCalls : std::vector<std::string>{});
        // A session-invalid answer is swallowed, so the log must not grow. Any other answer adds
        // one entry, including those that renewed the token.
        ASSERT_EQ(page->log->size(), before + (loggedOut ? 0 : 1));
        if (!loggedOut) {
            // The page sees the answer as it was sent: the controller uses the request's
            // sub-system for its decision but does not write it into the event.
            EXPECT_EQ(page->log->back()->getSubSystemNo(), 0);
            EXPECT_EQ(page->log->back()->getErrorNO(), c.errorNo);
        }
    }
}

// Runs the logout once per trade type. For type 1 the answer to 111 leads to logout, creation of
// "futurestradehome" and then the hand-over of message 5206 with the account text "期货-null".
TEST_F(ZkNetworkControllerTradeTest, SessionInvalidLogsOutAndHandsMessage5206ToTheSession) {
    struct Case {
        int32_t tradeType;
        int32_t subSystemNo;
        int32_t functionId;
        std::string target;
        std::string account;
    } cases[] = {
        {0, 103, 302, "stocktradehome", "普通交易-null"},
        {1, 111, 1504, "futurestradehome", "期货-null"},  // a query answer too
        {2, 112, 7001, "marginhome", "融资融券-null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tradeType);
        calls.clear();
        handed.clear();
        tradeType = c.tradeType;
        answer(c.subSystemNo, c.functionId, [](const sim::Request&) {
            return withToken(sim::Answer::envelopeError(-20121012, "会话失效"), "tok-3");
        });
        ZkConfigration::writeRtMemoryWithKey_WithValue("Trade_Token_Key", "tok-1");
        auto page = std::make_shared<TradePage>();
        sendAndWait(request(c.subSystemNo, c.functionId), page);

        EXPECT_TRUE(page->log->empty());  // the page's own handler is not called
        EXPECT_EQ(token(), "tok-3");      // renewed even though the answer was swallowed
        EXPECT_EQ(calls, (std::vector<std::string>{"logout", "create " + c.target + " tradehome",
                                                   "distribute"}));
        ASSERT_EQ(handed.size(), 1u);
        EXPECT_EQ(handed[0]->number, 5206u);
        EXPECT_EQ(handed[0]->params().at("tradeaccount"), pf::Value(c.account));
        // Compares identity: the message must carry the very object that the create hook returned.
        EXPECT_EQ(handed[0]->params().at("targetpage").asObject(), targetPage);
    }

    // A target page that cannot be made leaves its parameter out.
    targetPage = nullptr;
    handed.clear();
    // Relies on the answer that the first case set for 103 and 302. The trade type is 0 again
    // after the last logout. Message 5206 is still handed over, just without the page.
    sendAndWait(request(103, 302), std::make_shared<TradePage>());
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0]->params().count("targetpage"), 0u);
}

TEST_F(ZkNetworkControllerTradeTest, TheSessionInvalidPathReachesTheTradeSession) {
    // Takes the recording hooks out, so the controller works with the real trade session. The
    // outcome is then read from the message receiver and the trade settings instead of from calls
    // and handed.
    ZkNetworkController::setTradeSessionHooksForTesting(std::nullopt);
    auto root = std::make_shared<zknettest::StatusRecorder>();
    ZkMessageCenter::setDefaultReceiver(root);
    answer(103, 302,
           [](const sim::Request&) { return sim::Answer::envelopeError(-20121012, "会话失效"); });
    sendAndWait(request(103, 302), std::make_shared<TradePage>());
    // Logged out (the session switches to the first tab), and the login started for 5206.
    EXPECT_EQ(root->numbers, std::vector<uint32_t>{2012});
    EXPECT_EQ(ZkTradeConfigration::sharedManager()->tradePageType(), 2003u);
}

// Three things must hold together for the warning: an order function, the exact text and return
// code 1. 302 with "网络超时" and code 1 warns; 9999, a trailing space or code 2 each break one
// condition, and then the page gets the answer itself.
TEST_F(ZkNetworkControllerTradeTest, AnOrderAnswerThatTimedOutWarnsOnceInsteadOfThePage) {
    struct Case {
        int32_t functionId;
        std::string errorInfo;
        int32_t returnCode;
        bool warns;
    } cases[] = {
        {302, "网络超时", 1, true},   {7702, "网络超时", 1, true},
        {9999, "网络超时", 1, false},  // not an order function
        {302, "网络超时 ", 1, false},  // the text must match exactly
        {302, "网络超时", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.functionId) + " '" + c.errorInfo + "'");
        // Captures the case by value, because the server keeps this handler beyond the current
        // round of the loop.
        answer(103, c.functionId, [c](const sim::Request&) {
            return sim::Answer::envelopeError(-1, c.errorInfo, c.returnCode);
        });
        auto page = std::make_shared<TradePage>();
        sendAndWait(request(103, c.functionId), page);
        if (c.warns) {
            EXPECT_TRUE(page->log->empty());
            auto alert = pf::AlertView::visibleAlert();
            ASSERT_NE(alert, nullptr);
            EXPECT_EQ(alert->title(), "温馨提示");
            EXPECT_EQ(alert->message(), "委托超时，请去查询页面查看是否委托成功");
            ASSERT_EQ(alert->numberOfButtons(), 1);
            EXPECT_EQ(alert->buttonTitleAtIndex(0), "好的");
            // With one alert visible and none queued behind it, the user was warned exactly once.
            EXPECT_EQ(pf::AlertView::queuedCount(), 0u);
        } else {
            EXPECT_EQ(page->log->size(), 1u);
            EXPECT_EQ(pf::AlertView::visibleAlert(), nullptr);
        }
        // Alerts outlast a round of the loop, so one left here would make the next case's check
        // for no alert fail.
        pf::AlertView::discardAllForTesting();
    }
}

// An order's own listener learns that its order ended, whatever the server said: the page it
// serves is freed and the user told once, by the order.
TEST_F(ZkNetworkControllerTradeTest, AnOrdersOwnListenerHearsTheServerTimeOutAndTheEndedSession) {
    answer(103, 302,
           [](const sim::Request&) { return sim::Answer::envelopeError(-1, "网络超时", 1); });
    auto order = std::make_shared<OrderListener>();
    sendAndWait(request(103, 302), order);
    ASSERT_EQ(order->log->size(), 1u);
    EXPECT_EQ(order->log->at(0)->getErrorInfo(), "网络超时");
    EXPECT_EQ(pf::AlertView::visibleAlert(), nullptr);  // the order says it, not the controller

    calls.clear();
    answer(103, 302, [](const sim::Request&) {
        return withToken(sim::Answer::envelopeError(-20121012, "会话失效"), "tok-4");
    });
    order = std::make_shared<OrderListener>(std::make_shared<CallLog>());
    auto log = order->log;
    sendAndWait(request(103, 302), order);
    // The session ends first (the login page comes back), then the order hears of it.
    EXPECT_EQ(calls, (std::vector<std::string>{"logout", "create stocktradehome tradehome",
                                               "distribute"}));
    // A plain page would have an empty log after this same answer; the order's listener is called
    // in addition to the logout, not instead of it.
    ASSERT_EQ(log->size(), 1u);
    EXPECT_EQ(log->at(0)->getErrorNO(), -20121012);
}

// The warning belongs to a time-out reported by the server. When the request merely expires on the
// client, the page gets kErrorTimeOut through its own handler and no alert appears, even for order
// function 302.
TEST_F(ZkNetworkControllerTradeTest, ALocalTimeOutNeverWarns) {
    answer(103, 302, [](const sim::Request&) { return sim::Answer::none(); });
    auto page = std::make_shared<TradePage>();
    ASSERT_TRUE(ZkNetworkController::sendRequest_Delegate(request(103, 302), page));
    // The request must have reached the server before the clock is moved, so that what expires is
    // a request waiting for its answer.
    ASSERT_TRUE(pumpUntil([&] { return seen.any(); }));
    advanceAnswered(16);
    ASSERT_TRUE(pumpUntil([&] { return !page->log->empty(); }));
    EXPECT_EQ(page->log->at(0)->getErrorNO(), ZkNetworkManager::kErrorTimeOut);
    // An alert is posted a turn later than the answer, so checking at once could miss one that is
    // still on its way.
    settle();
    EXPECT_EQ(pf::AlertView::visibleAlert(), nullptr);
}

// Each entry pairs a listener's kind with the kind whose handler it uses, in the order of first
// entry. TradeSubPage inherits its handler and is paired with TradePage; TradeOwnSubPage overrides
// it and is paired with itself.
TEST_F(ZkNetworkControllerTradeTest, KindsAreEnteredOnceWithTheHandlerTheyUse) {
    answer(103, 7001);
    answer(114, 7001);
    auto base = std::make_shared<TradePage>();
    auto sub = std::make_shared<TradeSubPage>();
    auto own = std::make_shared<TradeOwnSubPage>();
    auto access = std::make_shared<QuotePage>();
    const std::string baseKind = kindOf(*base);

    sendAndWait(request(103, 7001), base);
    sendAndWait(request(103, 7001), base);  // a second request changes nothing
    sendAndWait(request(103, 7001), sub);
    sendAndWait(request(103, 7001), own);
    sendAndWait(request(114, 7001), access);  // not a trade sub-system: not entered
    using Entries = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(
        ZkNetworkController::netResponseImplementations(),
        (Entries{{baseKind, baseKind}, {kindOf(*sub), baseKind}, {kindOf(*own), kindOf(*own)}}));
    // QuotePage derives from TradePage, which is entered, but deriving is not enough: its handler
    // is its own, and its one request was not a trade request.
    EXPECT_FALSE(ZkNetworkController::isInterceptedKind(kindOf(*access)));
    // The answers still reached each page once.
    EXPECT_EQ(base->log->size(), 2u);
    EXPECT_EQ(sub->log->size(), 1u);
    EXPECT_EQ(own->log->size(), 1u);
    EXPECT_EQ(access->log->size(), 1u);
}

// Interception goes by handler, not by the listener's own entry. TradePage is entered,
// TradeSubPage uses the same handler and so is intercepted without having sent a trade request.
// Unlike token renewal and logout, the time-out warning does not depend on the sub-system, so it
// appears even for 109.
TEST_F(ZkNetworkControllerTradeTest, AKindSharingAnEnteredHandlerIsInterceptedToo) {
    answer(103, 7001);
    // An order answer that timed out, on the quote connection: only the interceptor warns.
    answer(109, 302,
           [](const sim::Request&) { return sim::Answer::envelopeError(-1, "网络超时"); });
    sendAndWait(request(103, 7001), std::make_shared<TradePage>());

    auto sub = std::make_shared<TradeSubPage>();  // never sent a trade request
    sendAndWait(request(109, 302), sub);
    EXPECT_TRUE(sub->log->empty());
    EXPECT_NE(pf::AlertView::visibleAlert(), nullptr);
    // Clears the first alert, so that the last check can tell whether the second answer raised
    // one.
    pf::AlertView::discardAllForTesting();

    auto own = std::make_shared<TradeOwnSubPage>();  // its own handler: not intercepted
    sendAndWait(request(109, 302), own);
    EXPECT_EQ(own->log->size(), 1u);
    EXPECT_EQ(pf::AlertView::visibleAlert(), nullptr);
}

// The registry must not live in the run-time settings: clearing them drops the token, but a page
// that was entered before has to stay intercepted. The logout and the renewed tok-9 at the end
// show that it does.
TEST_F(ZkNetworkControllerTradeTest, TheRegistryOutlivesAResetOfTheRunTimeSettings) {
    answer(103, 7001);
    answer(103, 302, [](const sim::Request&) {
        return withToken(sim::Answer::envelopeError(-20121012, "会话失效"), "tok-9");
    });
    auto page = std::make_shared<TradePage>();
    ZkConfigration::writeRtMemoryWithKey_WithValue("Trade_Token_Key", "tok-1");
    sendAndWait(request(103, 7001), page);

    ZkConfigration::sharedManager()->setRtConfDic({});
    EXPECT_EQ(token(), std::nullopt);  // the token goes with the layer
    EXPECT_TRUE(ZkNetworkController::isInterceptedKind(kindOf(*page)));
    // The page's next answers still pass the interceptor.
    sendAndWait(request(103, 302), page, 2);
    EXPECT_EQ(handed.size(), 1u);
    EXPECT_EQ(token(), "tok-9");
}

TEST_F(ZkNetworkControllerTradeTest, ReleasedAndRemovedListenersAreNeverCalled) {
    answer(103, 7001);
    // The delay leaves time to release or remove the listener while its answer is still under way.
    // The later waits of 0.3 are longer than this 0.1, so an empty log does not just mean that the
    // answer was late.
    server->faults().set(103, 7001, sim::Fault::delay(0.1));
    auto log = std::make_shared<CallLog>();

    auto released = std::make_shared<TradePage>(log);
    ASSERT_TRUE(ZkNetworkController::sendRequest_Delegate(request(103, 7001), released));
    // Drops the test's only reference. If the controller kept the listener alive for the pending
    // request, the answer would still be logged.
    released.reset();
    ASSERT_TRUE(pumpUntil([&] { return seen.all().size() == 1; }));
    // The condition is never true, so the main loop runs for the full time.
    zktest::pumpMainLoop([] { return false; }, 0.3);
    EXPECT_TRUE(log->empty());

    auto removed = std::make_shared<TradePage>(log);
    ASSERT_TRUE(ZkNetworkController::sendRequest_Delegate(request(103, 7001), removed));
    // One request waits on each connection, so the removal has to clear both pending tables and
    // not just one.
    ASSERT_TRUE(ZkNetworkController::sendRequest_Delegate(request(109, 7001), removed));
    // The test still holds the listener here, so silence afterwards comes from the removal and not
    // from the object being gone.
    ZkNetworkController::removeNetworkListener(removed.get());
    auto controller = ZkNetworkController::getInstance();
    EXPECT_EQ(controller->managerSSL()->pendingCountForTesting(), 0u);
    EXPECT_EQ(controller->managerTCP()->pendingCountForTesting(), 0u);
    zktest::pumpMainLoop([] { return false; }, 0.3);
    EXPECT_TRUE(log->empty());
    // Its time-outs do not come either.
    advanceAnswered(20);
    zktest::pumpMainLoop([] { return false; }, 0.3);
    EXPECT_TRUE(log->empty());
}

// Four threads send 25 requests each, switching between quote and trade: even n goes to 109, odd n
// to 103, which makes 13 quote and 12 trade requests per thread. Every page must end with exactly
// 25 answers.
TEST_F(ZkNetworkControllerTradeTest, WorkerThreadsSendThroughTheInterceptorTogether) {
    answer(103, 7001, [](const sim::Request&) { return withToken(sim::Answer::ok(), "tok-w"); });
    answer(109, 7001);
    constexpr int kThreads = 4;
    constexpr int kEach = 25;
    std::vector<std::shared_ptr<TradePage>> pages;
    for (int i = 0; i < kThreads; ++i) pages.push_back(std::make_shared<TradeSubPage>());
    // Atomic because all workers count into it.
    std::atomic<int> refused = 0;
    std::vector<std::thread> workers;
    for (int i = 0; i < kThreads; ++i) {
        // The page is copied into the thread's own capture, since i changes while the threads run.
        workers.emplace_back([&, page = pages[i]] {
            for (int n = 0; n < kEach; ++n) {
                bool sent = ZkNetworkController::sendRequest_Delegate(
                    request(n % 2 ? 103 : 109, 7001), page);
                if (!sent) ++refused;
                // The result does not matter; the call is there so that the connection state is
                // read while other threads send.
                ZkNetworkController::isNetWorkAvailable();
            }
        });
    }
    // Joining blocks the main thread, so no answer is handed over until the workers are done. A
    // send that had to wait for the main loop would hang here.
    for (auto& worker : workers) worker.join();
    EXPECT_EQ(refused, 0);
    // The handlers append to plain vectors without a lock. That holds because answers are handed
    // over in the main loop, which is also where this condition reads them.
    ASSERT_TRUE(pumpUntil([&] {
        return std::all_of(pages.begin(), pages.end(),
                           [](const auto& p) { return p->log->size() == kEach; });
    }));
    EXPECT_EQ(token(), "tok-w");
    settle();
    // Counts again after things have settled, to catch an answer delivered twice after the wait
    // above was already satisfied.
    for (const auto& page : pages) EXPECT_EQ(page->log->size(), static_cast<size_t>(kEach));
}

// Builds a small tree: B and D below A, and C below B. The level is the distance from the root
// kind, so A is 1, B and D are 2 and C is 3. The names are made up so that they do not mix with
// the kinds of the real listener classes.
TEST(ZkNetworkControllerKindsTest, KindRelationsFollowTheDeclaredBases) {
    ZkNetworkListener::declareKind("kinds::A", "", "");
    ZkNetworkListener::declareKind("kinds::B", "kinds::A", "");
    ZkNetworkListener::declareKind("kinds::C", "kinds::B", "kinds::B");
    ZkNetworkListener::declareKind("kinds::D", "kinds::A", "");
    const std::string root = ZkNetworkListener::kRootKind;

    EXPECT_EQ(ZkNetworkController::clsLevel_level(root), 0);
    EXPECT_EQ(ZkNetworkController::clsLevel_level("kinds::A"), 1);
    EXPECT_EQ(ZkNetworkController::clsLevel_level("kinds::C"), 3);
    // A kind that was never declared counts as sitting directly below the root, and the table
    // below treats the root as its base accordingly.
    EXPECT_EQ(ZkNetworkController::clsLevel_level("kinds::undeclared"), 1);

    struct Super {
        const char* kind;
        std::string other;
        bool super;
    } supers[] = {
        {"kinds::C", "kinds::A", true},  {"kinds::A", "kinds::C", false},
        {"kinds::B", "kinds::B", true},  {"kinds::D", root, true},
        {"kinds::C", "kinds::D", false}, {"kinds::undeclared", root, true},
    };
    // The relation includes the kind itself, as the pair B and B shows, and runs one way: A is a
    // base of C, but C is not one of A.
    for (const Super& s : supers) {
        EXPECT_EQ(ZkNetworkController::isSuper_other(s.kind, s.other), s.super)
            << s.kind << " / " << s.other;
    }

    // The result is the shallower of the two kinds, whichever side it is passed on, provided it is
    // a base of the deeper one. B at level 2 and C at level 3 give B; C and D differ in level as
    // well, but D is not above C, so there is no result.
    struct Relative {
        const char* kind;
        const char* other;
        std::optional<std::string> relative;
    } relatives[] = {
        {"kinds::B", "kinds::C", "kinds::B"},
        {"kinds::C", "kinds::A", "kinds::A"},
        {"kinds::B", "kinds::D", std::nullopt},  // the same depth
        {"kinds::C", "kinds::D", std::nullopt},  // no base of the other
    };
    for (const Relative& r : relatives) {
        EXPECT_EQ(ZkNetworkController::relativeClass_other(r.kind, r.other), r.relative)
            << r.kind << " / " << r.other;
    }

    // A loop of declarations ends instead of hanging.
    ZkNetworkListener::declareKind("kinds::X", "kinds::Y", "");
    ZkNetworkListener::declareKind("kinds::Y", "kinds::X", "");
    // Just a lower bound is checked, because the level of a looping kind has no meaningful exact
    // value; what counts is that the walk comes back.
    EXPECT_GT(ZkNetworkController::clsLevel_level("kinds::X"), 2);
    EXPECT_FALSE(ZkNetworkController::isSuper_other("kinds::X", "kinds::A"));
}

// The handler kind is the class whose onNetResponse would really run. It differs from the direct
// base: TradeOwnSubPage has TradePage as its base but itself as its handler.
TEST(ZkNetworkControllerKindsTest, TheHandlerKindIsFoundFromTheClass) {
    EXPECT_EQ(ZkNetworkListener::handlerKindOf(ZkNetworkListener::kindNameOf<TradeSubPage>()),
              ZkNetworkListener::kindNameOf<TradePage>());
    EXPECT_EQ(ZkNetworkListener::handlerKindOf(ZkNetworkListener::kindNameOf<TradeOwnSubPage>()),
              ZkNetworkListener::kindNameOf<TradeOwnSubPage>());
    EXPECT_EQ(ZkNetworkListener::baseKindOf(ZkNetworkListener::kindNameOf<TradeOwnSubPage>()),
              ZkNetworkListener::kindNameOf<TradePage>());
    TradeSubPage page;
    EXPECT_EQ(page.netListenerKind(), ZkNetworkListener::kindNameOf<TradeSubPage>());
}

// Neighbouring and odd values make sure that the match is exact: 302 and 304 are orders but 303 is
// not, and -302 is not taken for 302.
TEST(ZkNetworkControllerKindsTest, TheOrderFunctionTable) {
    struct Case {
        int32_t functionId;
        bool order;
    } cases[] = {{302, true},  {304, true},   {65046, true}, {7702, true}, {28412, true},
                 {303, false}, {9999, false}, {0, false},    {-302, false}};
    for (const Case& c : cases) {
        auto event = ZkNetEvent::init();
        // Nothing but the function id is set, so the answer has to follow from it alone, without
        // sub-system or token.
        event->setFunctionId(c.functionId);
        EXPECT_EQ(ZkNetworkController::isTradeFunctionId(*event), c.order) << c.functionId;
    }
}

}  // namespace
