/*
 * Exercises the message centre's delivery routes: notification to the listeners registered for a
 * number, sending to a single receiver, posting for later handling on the main run loop, and
 * dispatch over a list of children. Recorder objects stand in as receivers and append to one log
 * per test, so comparing that log checks who was reached and in which order. The centre is used
 * through static calls and keeps its registrations between them, so the fixture resets it before
 * and after each test.
 */
#include "frame/ZkMessageCenter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/RunLoop.h"
#include "support/Pump.h"

namespace {

using Log = std::vector<std::string>;

// A receiver that writes "<name>:<number>" to a shared log and then runs an optional action.
class Recorder : public pf::Object, public ZkMessageHandleDelegate {
public:
    // The answer is fixed for the object's life and defaults to false, meaning not handled.
    Recorder(std::string name, std::shared_ptr<Log> log, bool answer = false)
        : name_(std::move(name)), log_(std::move(log)), answer_(answer) {}

    // Logs before running the action, so whatever the action triggers appears after this entry.
    // That order is what the nested notification test relies on.
    bool handleMessage(const std::shared_ptr<ZkMessage>& message) override {
        log_->push_back(name_ + ":" + std::to_string(message->number));
        thread = std::this_thread::get_id();
        if (action) action(message);
        return answer_;
    }

    // May stay empty. Tests that capture their locals by reference need those locals to outlive
    // the last delivery.
    std::function<void(const std::shared_ptr<ZkMessage>&)> action;
    // The thread of the latest delivery only; a further message overwrites it.
    std::thread::id thread;

private:
    std::string name_;
    std::shared_ptr<Log> log_;
    bool answer_;
};

// A component that is no message receiver.
class PlainChild : public pf::Object {};

class ZkMessageCenterTest : public ::testing::Test {
protected:
    void SetUp() override { ZkMessageCenter::resetForTesting(); }
    void TearDown() override { ZkMessageCenter::resetForTesting(); }

    // The caller must keep the returned pointer for as long as the receiver should get messages,
    // because registering it does not keep it alive.
    std::shared_ptr<Recorder> make(const std::string& name, bool answer = false) {
        return std::make_shared<Recorder>(name, log, answer);
    }
    static void notify(uint32_t number) {
        ZkMessageCenter::notifyMessage(ZkMessage::create(number));
    }
    // Posted messages need the main loop to run, so this drives it until the condition holds, with
    // kRealWait as the limit. It must be called from the main thread.
    static bool runMainUntil(const std::function<bool()>& done) {
        return pf::RunLoop::main().runUntil(done, zktest::kRealWait);
    }

    std::shared_ptr<Log> log = std::make_shared<Log>();
};

using MC = ZkMessageCenter;

TEST_F(ZkMessageCenterTest, NotificationRoutesByNumberOnlyInRegistrationOrder) {
    auto a = make("a", true);  // answering true does not stop the pass
    auto b = make("b");
    MC::registerListener_withEvent(a, 5602);
    MC::registerListener_withEvent(b, 5602);
    MC::registerListener_withEvent(b, 4001);
    MC::registerListener_withEvent(a, 4005);
    MC::registerListener_withEvent(a, 4005);  // kept once

    struct Case {
        uint32_t number;
        Log expected;
    };
    // The first row gives the order of registration, a before b. The third shows that the double
    // registration of a for 4005 leads to one delivery.
    const Case cases[] = {
        {5602, {"a:5602", "b:5602"}},
        {4001, {"b:4001"}},
        {4005, {"a:4005"}},
        {4002, {}},  // no listeners: nothing happens
    };
    for (const auto& c : cases) {
        log->clear();
        auto message = ZkMessage::create(c.number);
        message->name = "ignored";
        message->invoker = b;  // notification ignores the invoker
        MC::notifyMessage(message);
        EXPECT_EQ(*log, c.expected) << c.number;
    }
}

TEST_F(ZkMessageCenterTest, CancellingRemovesRegistrations) {
    struct Case {
        const char* what;
        std::function<void(const std::shared_ptr<Recorder>&)> cancel;
        Log expected;
    };
    // Each action starts from a on 4005 (twice) and 4003, and b on 4005. Cancelling a for 4005
    // once removes it there completely but leaves 4003, so notifying 4003 and then 4005 logs
    // a:4003 and b:4005.
    const Case cases[] = {
        {"one number, registered twice, cancelled once",
         [](const auto& a) { MC::cancelListener_withEvent(a, 4005); },
         {"a:4003", "b:4005"}},
        {"all numbers", [](const auto& a) { MC::cancelAllEventsWithListener(a); }, {"b:4005"}},
        {"a number it never took",
         [](const auto& a) { MC::cancelListener_withEvent(a, 9999); },
         {"a:4003", "a:4005", "b:4005"}},
        {"everyone", [](const auto&) { MC::removeAllListeners(); }, {}},
    };
    for (const auto& c : cases) {
        // The fixture resets only around the whole test, so each case has to clear the
        // registrations of the one before.
        ZkMessageCenter::resetForTesting();
        log->clear();
        auto a = make("a");
        auto b = make("b");
        MC::registerListener_withEvent(a, 4005);
        MC::registerListener_withEvent(a, 4005);
        MC::registerListener_withEvent(a, 4003);
        MC::registerListener_withEvent(b, 4005);
        c.cancel(a);
        notify(4003);
        notify(4005);
        EXPECT_EQ(*log, c.expected) << c.what;
    }
}

TEST_F(ZkMessageCenterTest, ReleasedListenerIsSkippedAndCanBeCancelled) {
    auto a = make("a");
    auto b = make("b");
    MC::registerListener_withEvent(a, 4004);
    MC::registerListener_withEvent(b, 4004);
    // Taken while the listener is alive; after the reset it is an expired handle, the form in
    // which a late cancel would arrive.
    std::weak_ptr<ZkMessageHandleDelegate> gone = a;
    a.reset();
    notify(4004);
    EXPECT_EQ(*log, Log{"b:4004"});
    MC::cancelAllEventsWithListener(gone);       // a late cancel of a released listener is harmless
    MC::registerListener_withEvent(gone, 4004);  // and so is registering one
    notify(4004);
    EXPECT_EQ(*log, (Log{"b:4004", "b:4004"}));
}

// A pass works from the listeners present when it starts. Here later is cancelled midway but still
// called, and joiner is added midway but has to wait for the second pass.
TEST_F(ZkMessageCenterTest, ChangesDuringAPassTakeEffectFromTheNextOne) {
    auto self = make("self");
    auto later = make("later");
    auto canceller = make("canceller");
    auto joiner = make("joiner");
    auto nested = make("nested");
    // Registered in this order for 4003: self, canceller, later.
    self->action = [&](const auto&) { MC::cancelListener_withEvent(self, 4003); };
    // Runs second in the pass, so it changes the list while one listener is still to come.
    canceller->action = [&](const auto&) {
        MC::cancelListener_withEvent(later, 4003);
        MC::registerListener_withEvent(joiner, 4003);
        notify(4001);  // a nested notification is delivered at once
    };
    MC::registerListener_withEvent(self, 4003);
    MC::registerListener_withEvent(canceller, 4003);
    MC::registerListener_withEvent(later, 4003);
    MC::registerListener_withEvent(nested, 4001);

    notify(4003);
    EXPECT_EQ(*log, (Log{"self:4003", "canceller:4003", "nested:4001", "later:4003"}));
    log->clear();
    // Without this the second pass would notify 4001 again and put another nested entry in the
    // log.
    canceller->action = nullptr;
    notify(4003);
    EXPECT_EQ(*log, (Log{"canceller:4003", "joiner:4003"}));
}

TEST_F(ZkMessageCenterTest, ListenerReleasedByAnEarlierListenerIsSkipped) {
    auto first = make("first");
    auto second = make("second");
    // Captures by reference so that the reset drops the test's own pointer, the last one that
    // keeps second alive. Release thus differs from cancelling: a cancelled listener still gets
    // the current pass, a released one cannot.
    first->action = [&](const auto&) { second.reset(); };
    MC::registerListener_withEvent(first, 4005);
    MC::registerListener_withEvent(second, 4005);
    notify(4005);
    EXPECT_EQ(*log, Log{"first:4005"});
}

TEST_F(ZkMessageCenterTest, SendGoesToTheInvokerOrElseTheDefaultReceiver) {
    auto invoker = make("invoker", true);
    auto fallback = make("default", true);
    auto released = make("released");
    std::weak_ptr<ZkMessageHandleDelegate> gone = released;
    released.reset();

    struct Case {
        const char* what;
        std::weak_ptr<ZkMessageHandleDelegate> invoker;
        bool withDefault;
        bool handled;
        Log expected;
    };
    // An expired invoker counts as no invoker, so the message falls through to the default
    // receiver. With neither present the send returns false and nothing is logged.
    const Case cases[] = {
        {"invoker", invoker, true, true, {"invoker:2003"}},
        {"no invoker", {}, true, true, {"default:2003"}},
        {"released invoker", gone, true, true, {"default:2003"}},
        {"no receiver at all", {}, false, false, {}},
    };
    for (const auto& c : cases) {
        log->clear();
        MC::setDefaultReceiver(c.withDefault ? fallback : nullptr);
        auto message = ZkMessage::create(2003);
        message->invoker = c.invoker;
        EXPECT_EQ(MC::sendMessage(message), c.handled) << c.what;
        EXPECT_EQ(*log, c.expected) << c.what;
    }
    fallback.reset();  // the default receiver is not retained
    EXPECT_FALSE(MC::sendMessage(ZkMessage::create(2003)));
}

TEST_F(ZkMessageCenterTest, SendWithParametersReturnsTheResults) {
    auto writer = make("writer", true);
    // The receiver answers through the message itself: what it writes to results() is what the
    // sending call returns, so targetpage "home" comes back as echo "home".
    writer->action = [](const auto& message) {
        message->results()["echo"] = message->params()["targetpage"];
    };
    auto declining = make("declining");
    const ZkMessage::Dictionary params{{"targetpage", pf::Value(std::string("home"))}};

    auto results = MC::sendMessage_withSender_invoker_parameters(2003, {}, writer, params);
    ASSERT_NE(results.find("echo"), results.end());
    EXPECT_EQ(results.at("echo").asText(), "home");
    // This receiver has no action and writes nothing, so the dictionary is empty, just as it is
    // below when nobody receives the message.
    EXPECT_TRUE(MC::sendMessage_withSender_invoker_parameters(2003, {}, declining, params).empty());
    EXPECT_TRUE(MC::sendMessage_withSender_invoker_parameters(2003, {}, {}, params).empty());
}

TEST_F(ZkMessageCenterTest, PostFromTheMainThreadIsHandledLater) {
    auto receiver = make("r");
    MC::setDefaultReceiver(receiver);
    MC::postMessage_withSender_invoker_parameters(2025, {}, {}, {});
    // Posting must not deliver inside the call, even when already on the main thread. The entry
    // appears only once the loop runs.
    EXPECT_TRUE(log->empty());
    EXPECT_TRUE(runMainUntil([&] { return !log->empty(); }));
    EXPECT_EQ(*log, Log{"r:2025"});
}

TEST_F(ZkMessageCenterTest, PostFromAWorkerIsHandledOnTheMainThread) {
    auto receiver = make("r");
    auto message = ZkMessage::create(2029);
    message->invoker = receiver;
    // The lambda holds its own copy of the pointer, which goes away with the thread. After the
    // join and the reset below, the pending post is what keeps the message alive.
    std::thread worker([message] { MC::postMessage(message); });
    worker.join();
    message.reset();  // the posted message is kept alive until delivery
    // The worker has finished by now, so an entry here would mean that it had delivered the
    // message itself.
    EXPECT_TRUE(log->empty());
    EXPECT_TRUE(runMainUntil([&] { return !log->empty(); }));
    EXPECT_EQ(*log, Log{"r:2029"});
    // The test body runs on the main thread, so its own id is the expected one.
    EXPECT_EQ(receiver->thread, std::this_thread::get_id());
}

TEST_F(ZkMessageCenterTest, SendAndNotifyStayOnTheCallersThread) {
    auto receiver = make("r", true);
    MC::registerListener_withEvent(receiver, 4006);
    auto message = ZkMessage::create(4006);
    message->invoker = receiver;
    std::thread::id worker, sentOn, notifiedOn;
    // The registry is built on the main thread; the worker only reads it.
    std::thread t([&] {
        worker = std::this_thread::get_id();
        MC::sendMessage(message);
        // Copied at once, because the notification below overwrites the receiver's thread.
        sentOn = receiver->thread;
        MC::notifyMessage(message);
        notifiedOn = receiver->thread;
    });
    // The ids are written by the worker, so they may be read only after this join.
    t.join();
    EXPECT_EQ(sentOn, worker);
    EXPECT_EQ(notifiedOn, worker);
}

TEST_F(ZkMessageCenterTest, ChildDispatchSkipsTheSenderAndStopsAtTheFirstYes) {
    auto sender = make("sender", true);
    auto no = make("no");
    auto yes = make("yes", true);
    auto after = make("after", true);
    // The sender would answer true but is passed over, and the plain object and the null entry are
    // skipped. The first receiver asked is no, then yes ends the search, so after is not reached.
    const std::vector<std::shared_ptr<pf::Object>> children{
        sender, std::make_shared<PlainChild>(), nullptr, no, yes, after};

    auto message = ZkMessage::create(2040);
    message->sender = sender;
    EXPECT_TRUE(MC::dispatchMessageToChild_ofComponent(message, children));
    EXPECT_EQ(*log, (Log{"no:2040", "yes:2040"}));

    log->clear();
    // Had the sender been asked, its true would have made the result true. Only no is asked, and
    // it declines.
    EXPECT_FALSE(MC::dispatchMessageToChild_ofComponent(message, {sender, no}));
    EXPECT_EQ(*log, Log{"no:2040"});
}

}  // namespace
