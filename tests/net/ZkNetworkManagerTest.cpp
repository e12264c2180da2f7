#include "net/ZkNetworkManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "net/ZkByteData.h"
#include "net/ZkNetEvent.h"
#include "platform/base/RunLoop.h"
#include "platform/net/Reachability.h"
#include "support/Pump.h"
#include "support/ScopedManualClock.h"

namespace {

using Reach = pf::net::Reachability;

// Records what the manager sends and opens; the test plays the server through the manager's
// delegate calls.
class FakeConnection : public ZkNetworkConnection {
public:
    bool openConnection_host_port(int, const std::string&, const std::string&) override {
        ++opens;
        closesSinceOpen = 0;
        return opensSucceed;
    }
    void send_length(const uint8_t* bytes, size_t count) override {
        std::lock_guard guard(lock);
        sent.emplace_back(bytes, bytes + count);
    }
    void closeConnection() override {
        ++closes;
        ++closesSinceOpen;
    }
    // As the socket does: on the connection's thread (the main one here), then told.
    void sendKeepAliveNow() override {
        ++keepAlivesNow;
        std::weak_ptr<DataCallBackDelegate> weak = delegate_;
        pf::RunLoop::main().post([weak] {
            if (auto d = weak.lock()) d->onKeepAliveSent();
        });
    }
    size_t sentCount() {
        std::lock_guard guard(lock);
        return sent.size();
    }

    std::mutex lock;
    std::vector<pf::Bytes> sent;
    std::atomic<int> opens = 0;
    std::atomic<int> closes = 0;
    std::atomic<int> closesSinceOpen = 0;  // the closes that reached the latest open streams
    std::atomic<int> keepAlivesNow = 0;
    bool opensSucceed = true;
};

class Recorder : public ZkNetworkListener {
public:
    bool onNetResponse(const std::shared_ptr<ZkNetEvent>& event) override {
        events.push_back(event);
        onMainThread.push_back(pf::RunLoop::isMainThread());
        if (auto body = event->getMessageBody()) {
            bodies.emplace_back(reinterpret_cast<const char*>(body->getOffset()),
                                body->getUReadCount());
            body->MoveOffset(body->getUReadCount());  // reads it all, as a page would
        }
        if (onAnswer) onAnswer(event);
        return true;
    }
    std::vector<std::shared_ptr<ZkNetEvent>> events;
    std::vector<bool> onMainThread;
    std::vector<std::string> bodies;
    std::function<void(const std::shared_ptr<ZkNetEvent>&)> onAnswer;
};

class StatusRecorder : public ZkNetworkStatus {
public:
    void onConnectFail(ZkNetworkManager&) override { ++fails; }
    void onClose(ZkNetworkManager&) override { ++closes; }
    void onRefused(ZkNetworkManager&) override { ++refusals; }
    void onStatusChange_sender(int status, ZkNetworkManager&) override {
        statuses.push_back(status);
    }
    int fails = 0;
    std::atomic<int> closes = 0;  // told from the closing thread
    std::atomic<int> refusals = 0;
    std::vector<int> statuses;
};

pf::Bytes frameOf(const std::shared_ptr<ZkNetEvent>& event) {
    ZkByteData packed = event->pack();
    return pf::Bytes(packed.data(), packed.data() + packed.getDatalen());
}

std::shared_ptr<ZkNetEvent> answerTo(int32_t eventId, const std::string& body = "body",
                                     int32_t functionId = 302) {
    auto data = std::make_shared<ZkByteData>(ZkByteData::initWith_Length(body));
    auto event = ZkNetEvent::initWithData_FuncId_DataBuf(103, functionId, data);
    event->setEventID(eventId);
    return event;
}

std::shared_ptr<ZkNetEvent> request() {
    auto event = ZkNetEvent::initWithData_FuncId_DataBuf(
        103, 302, std::make_shared<ZkByteData>(ZkByteData::initWith_Length("q")));
    event->setEventID(ZkNetEvent::nextEventId());
    return event;
}

class ZkNetworkManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZkNetworkManager::clearNetworkTraffic();
        manager->setConnectionForTesting(connection);
        manager->setStatusdelegate(status);
        ASSERT_TRUE(manager->establishConnect_host_port(0, "127.0.0.1", "8000"));
    }
    void TearDown() override { Reach::setForcedStatusForTesting(std::nullopt); }

    // Moves the clock once the time-out thread has handed over every request already due, then
    // lets it look at the moved clock for a few real milliseconds (the manual clock stands still
    // meanwhile), for the checks that nothing comes too early.
    void advance(double seconds) {
        zktest::advanceUntil(*clock, nullptr, seconds, seconds, [this] { return noneDue(); });
        zktest::pumpMainLoop([] { return false; }, 0.03);
    }
    bool noneDue() const {
        for (const auto& p : manager->pendingRequestsForTesting())
            if (p.expired) return false;
        return true;
    }

    zktest::ScopedManualClock clock;
    std::shared_ptr<FakeConnection> connection = std::make_shared<FakeConnection>();
    std::shared_ptr<ZkNetworkManager> manager = ZkNetworkManager::initWithNoRetainListener();
    std::shared_ptr<StatusRecorder> status = std::make_shared<StatusRecorder>();
    std::shared_ptr<Recorder> listener = std::make_shared<Recorder>();
};

TEST_F(ZkNetworkManagerTest,
       ARequestWithoutAnswerTimesOutOnTheMainThreadAndTheLateAnswerIsDropped) {
    auto event = request();
    manager->postEvent_Delegate(event, listener);
    EXPECT_EQ(connection->sentCount(), 1u);
    advance(9.5);
    EXPECT_TRUE(listener->events.empty());
    advance(0.5);
    zktest::pumpMainLoop([&] { return !listener->events.empty(); });
    ASSERT_EQ(listener->events.size(), 1u);
    EXPECT_EQ(listener->events[0]->getRetunCode(), 1);
    EXPECT_EQ(listener->events[0]->getErrorNO(), -102);
    EXPECT_EQ(listener->events[0]->getErrorInfo(), "无法连接到服务器，请检查网络是否畅通");
    EXPECT_EQ(listener->events[0]->getEventID(), event->getEventID());
    EXPECT_TRUE(listener->onMainThread[0]);

    manager->onNetRecv_withHead(frameOf(answerTo(event->getEventID())), 1);
    EXPECT_EQ(listener->events.size(), 1u);
}

// A page tells the end of each of its requests by the sender id it gave it: every event that
// stands in for an answer names the request, whichever way the answer was lost.
TEST_F(ZkNetworkManagerTest, EveryEventStandingInForAnAnswerNamesItsRequest) {
    struct Case {
        const char* what;
        std::function<void()> lose;  // after the request went out
        const char* text;
    } cases[] = {
        {"no answer in time", [this] { advance(10); }, "无法连接到服务器，请检查网络是否畅通"},
        {"a broken frame header",
         [this] {
             manager->onNetRecv_withHead({0, 0, 0, 0}, 1);
         },
         "连接超时"},
        {"the network gone",
         [this] {
             // The next request finds the network gone, and the pending ones fail with it.
             Reach::setForcedStatusForTesting(Reach::NotReachable);
             manager->postEvent_Delegate(request(), std::make_shared<Recorder>());
         },
         "手机网络不可用"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reach::setForcedStatusForTesting(std::nullopt);
        if (!manager->isConnected()) manager->establishReConnect();
        auto fresh = std::make_shared<Recorder>();
        auto event = request();
        event->setSenderId(1008);
        manager->postEvent_Delegate(event, fresh);
        c.lose();
        zktest::pumpMainLoop([&] { return !fresh->events.empty(); });
        ASSERT_EQ(fresh->events.size(), 1u);
        EXPECT_EQ(fresh->events[0]->getEventID(), event->getEventID());
        EXPECT_EQ(fresh->events[0]->getSenderId(), 1008);
        EXPECT_EQ(fresh->events[0]->getErrorInfo(), c.text);
    }
    // A request that cannot go out at all is named too.
    auto refused = std::make_shared<Recorder>();
    auto event = request();
    event->setSenderId(1004);
    manager->postEvent_Delegate(event, refused);
    ASSERT_EQ(refused->events.size(), 1u);
    EXPECT_EQ(refused->events[0]->getEventID(), event->getEventID());
    EXPECT_EQ(refused->events[0]->getSenderId(), 1004);
    EXPECT_EQ(refused->events[0]->getErrorNO(), -104);
}

TEST_F(ZkNetworkManagerTest, TimeOutsCountWholeSecondsOfTheManagersSetting) {
    struct Case {
        int32_t timeOut;
        double notYet;
        double due;
    } cases[] = {{12000, 11.9, 12}, {12500, 11.9, 12}};
    for (const Case& c : cases) {
        auto fresh = std::make_shared<Recorder>();
        manager->setTimeOut(c.timeOut);
        manager->postEvent_Delegate(request(), fresh);
        advance(c.notYet);
        EXPECT_TRUE(fresh->events.empty()) << c.timeOut;
        advance(c.due - c.notYet);
        zktest::pumpMainLoop([&] { return !fresh->events.empty(); });
        EXPECT_EQ(fresh->events.size(), 1u) << c.timeOut;
    }
}

TEST_F(ZkNetworkManagerTest, FramesAreCutWhateverTheChunks) {
    auto first = request();
    auto second = request();
    manager->postEvent_Delegate(first, listener);
    manager->postEvent_Delegate(second, listener);
    pf::Bytes both = frameOf(answerTo(first->getEventID(), "one"));
    pf::Bytes more = frameOf(answerTo(second->getEventID(), "two"));
    both.insert(both.end(), more.begin(), more.end());
    manager->onNetRecv_withHead(both, 1);
    EXPECT_EQ(listener->bodies, (std::vector<std::string>{"one", "two"}));

    auto third = request();
    manager->postEvent_Delegate(third, listener);
    pf::Bytes split = frameOf(answerTo(third->getEventID(), "three"));
    size_t a = 3, b = split.size() / 2;
    manager->onNetRecv_withHead(pf::Bytes(split.begin(), split.begin() + a), 1);
    manager->onNetRecv_withHead(pf::Bytes(split.begin() + a, split.begin() + b), 1);
    EXPECT_EQ(listener->bodies.size(), 2u);
    manager->onNetRecv_withHead(pf::Bytes(split.begin() + b, split.end()), 1);
    EXPECT_EQ(listener->bodies.back(), "three");
    EXPECT_EQ(manager->pendingCountForTesting(), 0u);
}

TEST_F(ZkNetworkManagerTest, BadDataFailsEveryPendingRequestClosesAndReconnects) {
    struct Case {
        const char* what;
        pf::Bytes chunk;
    } cases[] = {
        {"wrong check byte", {0x00, 0x00, 0x10, 0x00, 1, 2, 3}},
        {"zero length", {0, 0, 0, 0}},
        {"one byte over 3 MiB", {0x30 ^ 0x00 ^ 0x01, 0x30, 0x00, 0x01, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        auto fresh = std::make_shared<Recorder>();
        manager->postEvent_Delegate(request(), fresh);
        manager->postEvent_Delegate(request(), fresh);
        int opens = connection->opens;
        manager->onNetRecv_withHead(c.chunk, 1);
        ASSERT_EQ(fresh->events.size(), 2u) << c.what;
        for (const auto& e : fresh->events) {
            EXPECT_EQ(e->getErrorNO(), -102);
            EXPECT_EQ(e->getErrorInfo(), "连接超时");
        }
        EXPECT_EQ(connection->opens, opens + 1) << c.what;  // reconnected by itself
        EXPECT_TRUE(manager->isConnected());
    }
    // A close still on its way when the reopen came is dropped, so that it cannot take the new
    // streams (one that ran before the reopen was in its place). Only the close asked for after
    // the last open reaches those streams.
    manager->terminateConnect();
    zktest::pumpMainLoop([&] { return connection->closesSinceOpen > 0; });
    EXPECT_EQ(connection->closesSinceOpen, 1);
    EXPECT_FALSE(manager->isConnected());
}

// A push (no event id) whose message is exactly `size` bytes: a function id and one long text.
pf::Bytes pushFrameOfMessageSize(size_t size) {
    std::string message = "5=7";
    message.push_back('\0');
    message += "20=" + std::string(size - message.size() - 4, 'x');
    message.push_back('\0');
    pf::Bytes frame(4);
    ZkNetEvent::writeHead(frame.data(), static_cast<uint32_t>(message.size()));
    frame.insert(frame.end(), message.begin(), message.end());
    return frame;
}

TEST_F(ZkNetworkManagerTest, AStreamWhoseReadsEndInsideFramesKeepsItsBufferBounded) {
    ASSERT_TRUE(manager->addPushNetworkListener(listener));
    constexpr int kFrames = 3000;
    pf::Bytes stream;
    std::vector<size_t> starts;
    size_t largestFrame = 0;
    for (int i = 0; i < kFrames; ++i) {
        pf::Bytes frame = frameOf(answerTo(0, "quote " + std::to_string(i)));
        starts.push_back(stream.size());
        largestFrame = std::max(largestFrame, frame.size());
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    starts.push_back(stream.size());
    // Every read ends half-way into the next frame, so the buffer is never drained.
    size_t from = 0;
    size_t largestBuffer = 0;
    for (int i = 1; i < kFrames; ++i) {
        size_t to = starts[i] + (starts[i + 1] - starts[i]) / 2;
        manager->onNetRecv_withHead(pf::Bytes(stream.begin() + from, stream.begin() + to), 1);
        largestBuffer = std::max(largestBuffer, manager->bufferedSizeForTesting());
        from = to;
    }
    EXPECT_EQ(listener->bodies.size(), static_cast<size_t>(kFrames - 1));
    EXPECT_LE(largestBuffer, 4 * largestFrame);
    manager->onNetRecv_withHead(pf::Bytes(stream.begin() + from, stream.end()), 1);
    ASSERT_EQ(listener->bodies.size(), static_cast<size_t>(kFrames));
    EXPECT_EQ(listener->bodies.back(), "quote 2999");
    EXPECT_EQ(manager->bufferedSizeForTesting(), 0u);

    // The largest frame there may be still arrives whole over reads that end inside frames.
    pf::Bytes big = pushFrameOfMessageSize(ZkNetworkManager::kMaxFrameBody);
    pf::Bytes small = frameOf(answerTo(0, "after"));
    pf::Bytes tail = small;
    tail.insert(tail.begin(), big.end() - 100, big.end());
    size_t third = big.size() / 3;
    manager->onNetRecv_withHead(pf::Bytes(small.begin(), small.end()), 1);
    manager->onNetRecv_withHead(pf::Bytes(big.begin(), big.begin() + third), 1);
    manager->onNetRecv_withHead(pf::Bytes(big.begin() + third, big.end() - 100), 1);
    manager->onNetRecv_withHead(pf::Bytes(tail.begin(), tail.begin() + 110), 1);
    EXPECT_LE(manager->bufferedSizeForTesting(), small.size());
    manager->onNetRecv_withHead(pf::Bytes(tail.begin() + 110, tail.end()), 1);
    ASSERT_EQ(listener->events.size(), static_cast<size_t>(kFrames + 3));
    EXPECT_EQ(listener->events[kFrames + 1]->getErrorInfo().size(),
              static_cast<size_t>(ZkNetworkManager::kMaxFrameBody - 8));
    EXPECT_EQ(listener->bodies.back(), "after");
    EXPECT_EQ(manager->bufferedSizeForTesting(), 0u);
    EXPECT_TRUE(manager->isConnected());
}

// The frame of a message given byte for byte.
pf::Bytes frameOfMessage(const std::string& message) {
    pf::Bytes frame(4);
    ZkNetEvent::writeHead(frame.data(), static_cast<uint32_t>(message.size()));
    frame.insert(frame.end(), message.begin(), message.end());
    return frame;
}

std::string textPair(const std::string& tag, const std::string& value) {
    std::string p = tag + "=" + value;
    p.push_back('\0');
    return p;
}

TEST_F(ZkNetworkManagerTest, AnAnswerThatDoesNotReadFailsOnlyItsOwnRequest) {
    struct Case {
        const char* what;
        std::function<pf::Bytes(int32_t eventId)> frame;
    } cases[] = {
        {"body that does not inflate",
         [](int32_t id) {
             auto event = answerTo(id, "not a zlib stream");
             event->setCompressId(1);
             return frameOf(event);
         }},
        {"raw value running past the message",
         [](int32_t id) {
             return frameOfMessage(textPair("11", std::to_string(id)) + textPair("4", "103") +
                                   textPair("5", "302") + textPair("1", "500") +
                                   textPair("8", "short"));
         }},
        {"raw length that is not a number",
         [](int32_t id) {
             return frameOfMessage(textPair("11", std::to_string(id)) + textPair("5", "302") +
                                   textPair("1", "12x") + textPair("8", "twelve bytes"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto spoilt = std::make_shared<Recorder>();
        auto other = std::make_shared<Recorder>();
        auto first = request();
        first->setSenderId(1008);
        auto second = request();
        manager->postEvent_Delegate(first, spoilt);
        manager->postEvent_Delegate(second, other);
        int opens = connection->opens;
        int closes = connection->closes;

        // The spoilt answer and the good one in one read: the good one is still cut out.
        pf::Bytes chunk = c.frame(first->getEventID());
        pf::Bytes good = frameOf(answerTo(second->getEventID(), "fine"));
        chunk.insert(chunk.end(), good.begin(), good.end());
        manager->onNetRecv_withHead(chunk, 1);

        ASSERT_EQ(spoilt->events.size(), 1u);
        const auto& failure = spoilt->events[0];
        EXPECT_EQ(failure->getEventID(), first->getEventID());
        EXPECT_EQ(failure->getSenderId(), 1008);
        EXPECT_EQ(failure->getRetunCode(), 1);
        EXPECT_EQ(failure->getErrorNO(), -102);
        EXPECT_EQ(failure->getErrorInfo(), "服务器应答数据有误");
        EXPECT_EQ(failure->getMessageBody(), nullptr);  // nothing of the bad answer is passed on
        EXPECT_EQ(other->bodies, std::vector<std::string>{"fine"});
        EXPECT_EQ(manager->pendingCountForTesting(), 0u);

        // The connection was neither reset nor reopened.
        zktest::pumpMainLoop([] { return false; }, 0.03);
        EXPECT_TRUE(manager->isConnected());
        EXPECT_EQ(connection->opens, opens);
        EXPECT_EQ(connection->closes, closes);
        EXPECT_EQ(manager->bufferedSizeForTesting(), 0u);
    }

    // A spoilt push is of nobody's request: no push listener gets it, and the next push comes.
    ASSERT_TRUE(manager->addPushNetworkListener(listener));
    auto waiting = std::make_shared<Recorder>();
    manager->postEvent_Delegate(request(), waiting);
    auto badPush = answerTo(0, "not a zlib stream");
    badPush->setCompressId(1);
    pf::Bytes chunk = frameOf(badPush);
    pf::Bytes next = frameOf(answerTo(0, "next push"));
    chunk.insert(chunk.end(), next.begin(), next.end());
    manager->onNetRecv_withHead(chunk, 1);
    EXPECT_EQ(listener->bodies, std::vector<std::string>{"next push"});
    EXPECT_TRUE(waiting->events.empty());
    EXPECT_EQ(manager->pendingCountForTesting(), 1u);
    EXPECT_TRUE(manager->isConnected());
}

// Pages may number their requests with fixed event ids, so that two requests in flight can share
// one: an answer goes to the request of its own sub-system and function, whichever was sent last.
TEST_F(ZkNetworkManagerTest, RequestsSharingAFixedEventIdEachGetTheirOwnAnswer) {
    auto fixedRequest = [](int32_t subSystemNo, int32_t functionId) {
        auto event = ZkNetEvent::initWithData_FuncId_DataBuf(
            subSystemNo, functionId,
            std::make_shared<ZkByteData>(ZkByteData::initWith_Length("q")));
        event->setEventID(100);
        return event;
    };
    auto fixedAnswer = [](int32_t subSystemNo, int32_t functionId, const std::string& body) {
        auto event = ZkNetEvent::initWithData_FuncId_DataBuf(
            subSystemNo, functionId,
            std::make_shared<ZkByteData>(ZkByteData::initWith_Length(body)));
        event->setEventID(100);
        return event;
    };
    struct Case {
        const char* what;
        int32_t answerSub, answerFunction;  // of the first answer; 0: not named
        std::vector<std::string> categories, index;
    };
    const Case cases[] = {
        {"older request answered first", 100, 20018, {"categories"}, {"index"}},
        // The newest request takes it, as before; the index answer then finds no request of its
        // function under the id and is dropped.
        {"answer naming no function goes by the id alone", 0, 0, {}, {"categories"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto categories = std::make_shared<Recorder>();
        auto index = std::make_shared<Recorder>();
        manager->postEvent_Delegate(fixedRequest(100, 20018), categories);
        manager->postEvent_Delegate(fixedRequest(104, 501), index);
        manager->onNetRecv_withHead(
            frameOf(fixedAnswer(c.answerSub, c.answerFunction, "categories")), 1);
        manager->onNetRecv_withHead(frameOf(fixedAnswer(104, 501, "index")), 1);
        EXPECT_EQ(categories->bodies, c.categories);
        EXPECT_EQ(index->bodies, c.index);
        manager->removeNetResponseListener(categories.get());
        EXPECT_EQ(manager->pendingCountForTesting(), 0u);
    }
    // An answer of a function no request with its id asked for is nobody's.
    auto waiting = std::make_shared<Recorder>();
    manager->postEvent_Delegate(fixedRequest(100, 20526), waiting);
    manager->onNetRecv_withHead(frameOf(fixedAnswer(100, 20524, "article")), 1);
    EXPECT_TRUE(waiting->events.empty());
    EXPECT_EQ(manager->pendingCountForTesting(), 1u);
    // Two of one function under one id, from one page: both answers reach it.
    manager->postEvent_Delegate(fixedRequest(100, 20526), waiting);
    manager->onNetRecv_withHead(frameOf(fixedAnswer(100, 20526, "first")), 1);
    manager->onNetRecv_withHead(frameOf(fixedAnswer(100, 20526, "second")), 1);
    EXPECT_EQ(waiting->bodies, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(manager->pendingCountForTesting(), 0u);
}

TEST_F(ZkNetworkManagerTest, APushReachesEveryPushListenerFromTheStartOfItsBody) {
    auto second = std::make_shared<Recorder>();
    ASSERT_TRUE(manager->addPushNetworkListener(listener));
    ASSERT_TRUE(manager->addPushNetworkListener(second));
    manager->onNetRecv_withHead(frameOf(answerTo(0, "pushed quote")), 1);
    EXPECT_EQ(listener->bodies, std::vector<std::string>{"pushed quote"});
    EXPECT_EQ(second->bodies, std::vector<std::string>{"pushed quote"});

    // An authentication answer never goes to the push listeners, whatever its event id.
    manager->onNetRecv_withHead(frameOf(answerTo(0, "auth", 32)), 1);
    EXPECT_EQ(listener->bodies.size(), 1u);
    auto auth = std::make_shared<Recorder>();
    auto event = request();
    event->setEventID(0);
    manager->postEvent_Delegate(event, auth);
    manager->onNetRecv_withHead(frameOf(answerTo(0, "auth", 32)), 1);
    EXPECT_EQ(auth->bodies, std::vector<std::string>{"auth"});
    EXPECT_EQ(listener->bodies.size(), 1u);
}

TEST_F(ZkNetworkManagerTest, APushGoesToTheListenersOfWhenItCame) {
    // The first listener drops the second and adds a third while the push is handed out: the
    // second, released by the manager meanwhile, still hears this push; the third hears the next.
    auto second = std::make_shared<Recorder>();
    auto third = std::make_shared<Recorder>();
    std::weak_ptr<Recorder> weakSecond = second;
    auto secondHeard = std::make_shared<int>(0);
    second->onAnswer = [secondHeard](const std::shared_ptr<ZkNetEvent>&) { ++*secondHeard; };
    ASSERT_TRUE(manager->addPushNetworkListener(listener));
    ASSERT_TRUE(manager->addPushNetworkListener(second));
    listener->onAnswer = [&](const std::shared_ptr<ZkNetEvent>&) {
        if (auto s = weakSecond.lock()) manager->removePushNetworkListener(s);
        if (manager->pushListenerCountForTesting() < 2) manager->addPushNetworkListener(third);
    };
    second.reset();
    manager->onNetRecv_withHead(frameOf(answerTo(0, "one")), 1);
    EXPECT_EQ(*secondHeard, 1);
    EXPECT_TRUE(weakSecond.expired());
    EXPECT_EQ(third->bodies, std::vector<std::string>{});
    manager->onNetRecv_withHead(frameOf(answerTo(0, "two")), 1);
    EXPECT_EQ(listener->bodies, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(third->bodies, std::vector<std::string>{"two"});
}

// Logs the pushes it hears and where the pushes of a read begin and end.
class ReadRecorder : public Recorder {
public:
    ReadRecorder() {
        onAnswer = [this](const std::shared_ptr<ZkNetEvent>&) { log.push_back(bodies.back()); };
    }
    void onPushReadBegan() override { log.push_back("("); }
    void onPushReadEnded() override { log.push_back(")"); }
    std::vector<std::string> log;
};

TEST_F(ZkNetworkManagerTest, APushListenerHearsWhereTheReadsPushesBeginAndEnd) {
    auto spoiltPush = [] {
        auto push = answerTo(0, "not a zlib stream");
        push->setCompressId(1);
        return frameOf(push);
    };
    auto cat = [](std::vector<pf::Bytes> parts) {
        pf::Bytes all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    const pf::Bytes one = frameOf(answerTo(0, "one"));
    const pf::Bytes two = frameOf(answerTo(0, "two"));
    const pf::Bytes three = frameOf(answerTo(0, "three"));
    const pf::Bytes badHeader{0, 0, 0, 0, 1, 2, 3};
    struct Case {
        const char* what;
        std::vector<pf::Bytes> reads;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"three pushes in one read", {cat({one, two, three})}, {"(", "one", "two", "three", ")"}},
        {"a read without pushes",
         {cat({frameOf(answerTo(0, "keep", 33)), frameOf(answerTo(77, "answer"))})},
         {}},
        {"a push cut over two reads",
         {cat({one, pf::Bytes(two.begin(), two.begin() + 5)}),
          cat({pf::Bytes(two.begin() + 5, two.end()), three})},
         {"(", "one", ")", "(", "two", "three", ")"}},
        {"a spoilt push between two",
         {cat({one, spoiltPush(), three})},
         {"(", "one", "three", ")"}},
        {"a broken header after a push", {cat({one, badHeader, two})}, {"(", "one", ")"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto fresh = std::make_shared<ReadRecorder>();
        ASSERT_TRUE(manager->addPushNetworkListener(fresh));
        for (const auto& read : c.reads) manager->onNetRecv_withHead(read, 1);
        EXPECT_EQ(fresh->log, c.log);
        manager->removePushNetworkListener(fresh);
        ASSERT_TRUE(manager->establishConnect_host_port(0, "127.0.0.1", "8000"));
    }

    // A listener that leaves during the read is told its end; one that comes during it hears
    // the read's later pushes without a beginning or an end.
    auto leaving = std::make_shared<ReadRecorder>();
    auto coming = std::make_shared<ReadRecorder>();
    ASSERT_TRUE(manager->addPushNetworkListener(leaving));
    leaving->onAnswer = [&](const std::shared_ptr<ZkNetEvent>&) {
        leaving->log.push_back(leaving->bodies.back());
        manager->removePushNetworkListener(leaving);
        manager->addPushNetworkListener(coming);
    };
    manager->onNetRecv_withHead(cat({one, two}), 1);
    EXPECT_EQ(leaving->log, (std::vector<std::string>{"(", "one", ")"}));
    EXPECT_EQ(coming->log, (std::vector<std::string>{"two"}));
}

TEST_F(ZkNetworkManagerTest, TheHundredAndSecondPushListenerIsRefused) {
    std::vector<std::shared_ptr<Recorder>> listeners;
    for (int i = 0; i < 101; ++i) {
        listeners.push_back(std::make_shared<Recorder>());
        ASSERT_TRUE(manager->addPushNetworkListener(listeners.back())) << i;
    }
    EXPECT_FALSE(manager->addPushNetworkListener(std::make_shared<Recorder>()));
    manager->setRetryTimes(0);
    EXPECT_EQ(manager->retryTimes(), 1);
}

TEST_F(ZkNetworkManagerTest, AnUnreachableHostFailsTheSenderAtOnceAndNothingGoesOut) {
    manager->postEvent_Delegate(request(), listener);  // pending while connected
    Reach::setForcedStatusForTesting(Reach::NotReachable);
    zktest::pumpMainLoop([&] { return manager->statusConnect() == 0; });
    ASSERT_EQ(manager->statusConnect(), 0);
    EXPECT_EQ(status->statuses.back(), 0);

    // Connected when the network went: the pending request failed with −104 on the way.
    size_t sent = connection->sentCount();
    auto late = std::make_shared<Recorder>();
    manager->postEvent_Delegate(request(), late);
    ASSERT_EQ(late->events.size(), 1u);
    EXPECT_EQ(late->events[0]->getErrorNO(), -104);
    EXPECT_EQ(late->events[0]->getErrorInfo(), "手机网络不可用");
    EXPECT_EQ(connection->sentCount(), sent);
    EXPECT_FALSE(manager->isConnected());
}

TEST_F(ZkNetworkManagerTest, UnreachableWhileStillConnectedFailsPendingAndTheNewRequest) {
    manager->setManualRetryConnect(true);
    manager->postEvent_Delegate(request(), listener);
    // The status flips without the watcher's word reaching the manager yet.
    auto reach = pf::net::Reachability::reachabilityWithHostName("127.0.0.1");
    Reach::setForcedStatusForTesting(Reach::NotReachable);
    auto late = std::make_shared<Recorder>();
    manager->postEvent_Delegate(request(), late);
    zktest::pumpMainLoop([&] { return !listener->events.empty(); });
    ASSERT_EQ(listener->events.size(), 1u);
    EXPECT_EQ(listener->events[0]->getErrorNO(), -104);
    ASSERT_EQ(late->events.size(), 1u);
    EXPECT_EQ(late->events[0]->getErrorNO(), -104);
}

TEST_F(ZkNetworkManagerTest, AReleasedListenerIsNeverCalledEvenAfterTheTimeOutHandOver) {
    auto gone = std::make_shared<Recorder>();
    manager->postEvent_Delegate(request(), gone);
    std::weak_ptr<Recorder> watch = gone;
    advance(10);   // the hand-over is queued for the main thread ...
    gone.reset();  // ... and the listener goes before it runs
    zktest::pumpMainLoop([] { return false; }, 0.03);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(manager->pendingCountForTesting(), 0u);
}

TEST_F(ZkNetworkManagerTest, AListenerMaySendAgainFromItsErrorWithoutBlocking) {
    listener->onAnswer = [&](const std::shared_ptr<ZkNetEvent>& e) {
        if (e->getErrorNO() == -102 && listener->events.size() == 1) {
            manager->postEvent_Delegate(request(), listener);
        }
    };
    manager->postEvent_Delegate(request(), listener);
    advance(10);
    zktest::pumpMainLoop([&] { return !listener->events.empty(); });
    EXPECT_EQ(manager->pendingCountForTesting(), 1u);
}

TEST_F(ZkNetworkManagerTest, TrafficCountsFramesBothWays) {
    auto event = request();
    size_t frame = frameOf(event).size();
    manager->postEvent_Delegate(event, listener);
    pf::Bytes answer = frameOf(answerTo(event->getEventID()));
    manager->onNetRecv_withHead(answer, 1);
    EXPECT_EQ(ZkNetworkManager::getNetworkTraffic(), static_cast<int64_t>(frame + answer.size()));
}

// A server that stops speaking: a frame begun that does not complete, or a keep-alive left
// unanswered, within the answer time-out resets the connection as bad data does. The request
// waiting then hears "连接超时" at the reset, not at its own time-out, and the manager reconnects.
TEST_F(ZkNetworkManagerTest, AServerThatFallsSilentIsResetWithinTheAnswerTimeOut) {
    const pf::Bytes push = frameOf(answerTo(0, "pushed quote"));
    const pf::Bytes keepAlive = frameOf(answerTo(0, "", ZkCMPPacket::kFunctionId));
    auto part = [](const pf::Bytes& bytes, size_t from, size_t to) {
        return pf::Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                         bytes.begin() + static_cast<std::ptrdiff_t>(std::min(to, bytes.size())));
    };
    // A header announcing 3,000,000 bytes, then an ordinary frame's message.
    pf::Bytes longHeader(4);
    ZkNetEvent::writeHead(longHeader.data(), 3000000);
    longHeader.insert(longHeader.end(), push.begin() + 4, push.end());
    pf::Bytes wholeThenBegun = push;
    wholeThenBegun.insert(wholeThenBegun.end(), push.begin(), push.begin() + 9);

    struct Step {
        double at;  // seconds after the case began
        std::function<void()> run;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::optional<double> resetAt;  // none: still the same connection after 30 s
    };
    auto feed = [this](pf::Bytes bytes) {
        return [this, bytes] { manager->onNetRecv_withHead(bytes, 1); };
    };
    auto keepAliveSent = [this] { manager->onKeepAliveSent(); };
    std::vector<Step> trickled;
    for (size_t byte = 0; byte + 1 < push.size() && byte < 20; ++byte) {
        trickled.push_back({static_cast<double>(byte), feed(part(push, byte, byte + 1))});
    }
    const Case cases[] = {
        {"a header announcing more than follows", {{0, feed(longHeader)}}, 10},
        {"a header cut short", {{0, feed(part(push, 0, 2))}}, 10},
        {"a frame trickled a byte a second", trickled, 10},
        {"the next frame's deadline counts from its own first bytes",
         {{0, feed(part(push, 0, 9))},
          {8, feed(part(push, 9, push.size()))},
          {8, feed(part(push, 0, 9))}},
         18},
        {"a frame completed in time",
         {{0, feed(part(push, 0, 9))}, {9.5, feed(part(push, 9, push.size()))}},
         std::nullopt},
        {"a frame completed in time behind a whole one",
         {{0, feed(wholeThenBegun)}, {9.5, feed(part(push, 9, push.size()))}},
         std::nullopt},
        {"a keep-alive left unanswered", {{0, keepAliveSent}}, 10},
        {"a keep-alive answered by pushes only",
         {{0, keepAliveSent}, {3, feed(push)}, {6, feed(push)}, {9, feed(push)}},
         10},
        {"a keep-alive sent again does not put its deadline off",
         {{0, keepAliveSent}, {5, keepAliveSent}},
         10},
        {"a keep-alive answered", {{0, keepAliveSent}, {9.5, feed(keepAlive)}}, std::nullopt},
    };
    ASSERT_TRUE(manager->addPushNetworkListener(listener));
    constexpr double kStep = 0.5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(manager->isConnected());
        ASSERT_EQ(manager->bufferedSizeForTesting(), 0u);
        const int opens = connection->opens;
        auto waiting = std::make_shared<Recorder>();
        std::optional<double> resetSeen;
        size_t next = 0;
        for (double t = 0; t <= 30 && !resetSeen; t += kStep) {
            if (t > 0) {
                clock->advance(kStep);
                while (pf::RunLoop::current().runOnce()) {
                }
            }
            if (connection->opens != opens) {
                resetSeen = t;
                break;
            }
            for (; next < c.steps.size() && c.steps[next].at <= t; ++next) c.steps[next].run();
            // A request sent shortly before the reset is due, well within its own time-out.
            if (c.resetAt && t == *c.resetAt - 2) manager->postEvent_Delegate(request(), waiting);
        }
        EXPECT_EQ(resetSeen, c.resetAt);
        EXPECT_FALSE(manager->watchesFrameForTesting());
        EXPECT_FALSE(manager->awaitsKeepAliveForTesting());
        if (!c.resetAt) {
            EXPECT_EQ(manager->bufferedSizeForTesting(), 0u);
            continue;
        }
        // Reset: what the stalled frame had sent is gone, the waiting request was told.
        EXPECT_EQ(manager->bufferedSizeForTesting(), 0u);
        ASSERT_EQ(waiting->events.size(), 1u);
        EXPECT_EQ(waiting->events[0]->getErrorNO(), -102);
        EXPECT_EQ(waiting->events[0]->getErrorInfo(), "连接超时");
        EXPECT_TRUE(manager->isConnected());
    }
    // Pushes that completed were all delivered whole.
    for (const auto& body : listener->bodies) EXPECT_EQ(body, "pushed quote");
}

// A connection is alive while it answers: a request that times out with nothing at all come in
// for as long as it waited sends the keep-alive at once, and that keep-alive left unanswered for
// another time-out gives the connection up, within two time-outs of the request. Anything
// received meanwhile, or the keep-alive answered, leaves the connection as it is.
TEST_F(ZkNetworkManagerTest, ARequestUnansweredOnASilentLinkGivesTheLinkUpWithinTwoTimeOuts) {
    const pf::Bytes push = frameOf(answerTo(0, "pushed quote"));
    const pf::Bytes keepAlive = frameOf(answerTo(0, "", ZkCMPPacket::kFunctionId));
    struct Step {
        double at;
        enum { Ask, Push, AnswerKeepAlive } what;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        int keepAlives;                 // sent at once, by the rule
        std::optional<double> resetAt;  // none: the same connection after 40 s
    };
    const Case cases[] = {
        {"one request, nothing in", {{0, Step::Ask}}, 1, 20},
        {"requests every second, nothing in",
         {{0, Step::Ask}, {1, Step::Ask}, {2, Step::Ask}, {3, Step::Ask}, {4, Step::Ask}},
         1,
         20},
        {"the keep-alive answered", {{0, Step::Ask}, {12, Step::AnswerKeepAlive}}, 1, std::nullopt},
        {"pushes coming in", {{0, Step::Ask}, {5, Step::Push}}, 0, std::nullopt},
        {"a push before the request, none after", {{0, Step::Push}, {2, Step::Ask}}, 1, 22},
        // What was on its way before the link fell silent arrives just after the request left.
        {"a push just after the request, then nothing", {{0, Step::Ask}, {0.5, Step::Push}}, 1, 20},
    };
    ASSERT_TRUE(manager->addPushNetworkListener(listener));
    constexpr double kStep = 0.5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(manager->isConnected());
        const int opens = connection->opens;
        const int keepAlives = connection->keepAlivesNow;
        auto asking = std::make_shared<Recorder>();
        std::optional<double> resetSeen;
        size_t next = 0;
        for (double t = 0; t <= 40 && !resetSeen; t += kStep) {
            if (t > 0) advance(kStep);
            while (pf::RunLoop::current().runOnce()) {
            }
            if (connection->opens != opens) {
                resetSeen = t;
                break;
            }
            for (; next < c.steps.size() && c.steps[next].at <= t; ++next) {
                switch (c.steps[next].what) {
                    case Step::Ask:
                        manager->postEvent_Delegate(request(), asking);
                        break;
                    case Step::Push:
                        manager->onNetRecv_withHead(push, 1);
                        break;
                    case Step::AnswerKeepAlive:
                        manager->onNetRecv_withHead(keepAlive, 1);
                        break;
                }
            }
        }
        EXPECT_EQ(resetSeen, c.resetAt);
        EXPECT_EQ(connection->keepAlivesNow - keepAlives, c.keepAlives);
        EXPECT_FALSE(manager->awaitsKeepAliveForTesting());
        // Every request heard its end once.
        size_t asked = 0;
        for (const Step& step : c.steps) asked += step.what == Step::Ask ? 1 : 0;
        EXPECT_EQ(asking->events.size(), asked);
        for (const auto& e : asking->events) EXPECT_EQ(e->getErrorNO(), -102);
    }
}

// The deadline is the manager's answer time-out, and a second at the least.
TEST_F(ZkNetworkManagerTest, TheLivenessLimitIsTheAnswerTimeOutAndASecondAtLeast) {
    struct Case {
        int32_t timeOut;
        double limit;
    } cases[] = {{10000, 10}, {12500, 12.5}, {3000, 3}, {500, 1}, {0, 1}};
    for (const Case& c : cases) {
        manager->setTimeOut(c.timeOut);
        EXPECT_DOUBLE_EQ(manager->livenessLimit(), c.limit) << c.timeOut;
    }
    manager->setTimeOut(3000);
    manager->onKeepAliveSent();
    clock->advance(2.9);
    while (pf::RunLoop::current().runOnce()) {
    }
    EXPECT_TRUE(manager->awaitsKeepAliveForTesting());
    const int opens = connection->opens;
    clock->advance(0.1);
    while (pf::RunLoop::current().runOnce()) {
    }
    EXPECT_EQ(connection->opens, opens + 1);
}

// A connection lost under the manager (closed by the server, or failing to write) fails the
// requests waiting on it at once, since no answer can come on it any more; the manager reopens
// only a closed one, and only when it reconnects by itself. Under manual retry the close is told
// to the status delegate, whose repair then follows.
TEST_F(ZkNetworkManagerTest, ALostConnectionFailsItsWaitingRequestsAtOnce) {
    struct Case {
        const char* what;
        int event;
        bool manual;
        bool reopens;
        const char* told = "无法连接到服务器，请检查网络是否畅通";
    } cases[] = {
        {"closed by the server", ZkNetworkConnection::kEventNotConnected, false, true},
        {"closed by the server, manual retry", ZkNetworkConnection::kEventNotConnected, true,
         false},
        {"an output error", ZkNetworkConnection::kEventOutputError, false, false},
        // Never made again by the manager itself: the same attempt meets the same refusal.
        {"refused by the server", ZkNetworkConnection::kEventRefused, false, false,
         "网络交易连接创建失败，请稍候重试"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!manager->isConnected()) {
            ASSERT_TRUE(manager->establishReConnect());
        }
        manager->setManualRetryConnect(c.manual);
        manager->onKeepAliveSent();
        const int opens = connection->opens;
        const int closes = status->closes;
        const int refusals = status->refusals;
        auto waiting = std::make_shared<Recorder>();
        manager->postEvent_Delegate(request(), waiting);
        manager->postEvent_Delegate(request(), waiting);
        manager->onNetEvent(c.event);
        ASSERT_EQ(waiting->events.size(), 2u);
        for (const auto& e : waiting->events) {
            EXPECT_EQ(e->getErrorNO(), -102);
            EXPECT_EQ(e->getErrorInfo(), c.told);
        }
        EXPECT_EQ(manager->pendingCountForTesting(), 0u);
        EXPECT_FALSE(manager->awaitsKeepAliveForTesting());
        EXPECT_EQ(connection->opens, opens + (c.reopens ? 1 : 0));
        EXPECT_EQ(manager->isConnected(), c.reopens);
        if (c.event == ZkNetworkConnection::kEventRefused) {
            // The delegate hears of the refusal at once, before the close; a request sent before
            // the connection is made again hears of it too, on the main thread, and does not
            // make the refused attempt again.
            EXPECT_EQ(status->refusals, refusals + 1);
            auto late = std::make_shared<Recorder>();
            manager->postEvent_Delegate(request(), late);
            ASSERT_TRUE(zktest::pumpMainLoop([&] { return !late->events.empty(); }));
            EXPECT_EQ(late->events[0]->getErrorInfo(), c.told);
            EXPECT_TRUE(late->onMainThread[0]);
            EXPECT_EQ(connection->opens, opens);
        }
        if (!c.reopens) {
            EXPECT_TRUE(zktest::pumpMainLoop([&] { return status->closes > closes; }));
        }
    }
}

}  // namespace
