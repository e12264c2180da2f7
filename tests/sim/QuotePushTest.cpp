// Push subscriptions of the simulator, per connection: what a connection's subscription asks for
// is what that connection is pushed, from the market fixture.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "SimWire.h"
#include "net/ZkNetEvent.h"
#include "quote/ZkCapitalFlowData.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkQuoteAutoPush.h"
#include "sim/fixture/Market.h"
#include "sim/server/ProbeClient.h"
#include "sim/server/Server.h"

namespace {

using sim::ProbeClient;
using simtest::read;

constexpr const char* kHost = "127.0.0.1";
constexpr int16_t kShanghaiA = 0x1101;

// A subscription as the client sends it: an empty event carrying only the reserved pair.
std::string subscription(int32_t kind, const std::vector<std::string>& codes) {
    // Kind 0 asks for real-time records, which arrive as function 101, and kind 1 for capital
    // flow, which arrives as function 105.
    auto e = ZkNetEvent::init();
    e->subscribeQuote_StockCodes(kind, codes);
    // The view is copied into a string because the event it was packed from is gone once this
    // function returns.
    return std::string(e->pack().view());
}

std::string cancellation(int32_t kind) {
    // A cancellation names only the kind, so it drops that kind's whole list; single codes cannot
    // be taken off this way.
    auto e = ZkNetEvent::init();
    e->unsubscribeQuote(kind);
    return std::string(e->pack().view());
}

std::string pushCode(const sim::Security& s) {
    // Subscriptions use the prefixed form, such as SH600000, while pushed records are compared by
    // the bare code, 600000.
    return std::string(ZkCodeInfo::getPushPrefixWithType(s.codeType)) + s.code;
}

// The codes of every push frame that arrives within the time, as "101:600000" or "105:600000".
std::vector<std::string> pushedCodes(ProbeClient& c, double seconds) {
    std::vector<std::string> out;
    // Reads until one wait brings no frame. When nothing is pushed this takes the full time given,
    // which is why the tests that expect silence pass only 0.2 seconds.
    while (auto frame = c.receiveFrame(seconds)) {
        auto e = read(*frame);
        // A push answers no request, so it carries event ID 0.
        EXPECT_EQ(e->getEventID(), 0);
        const std::string f = std::to_string(e->getFunctionId()) + ":";
        if (e->getFunctionId() == 101) {
            auto push = ZkQuoteAutoPush::initWithStream(e->getMessageBody());
            for (const auto& r : push->getAutoPushData()) {
                out.push_back(f + r->getCodeInfo()->getCode());
            }
        } else if (e->getFunctionId() == 105) {
            auto flows = ZkCapitalFlowData::initWithStream(e->getMessageBody());
            for (const auto& r : flows->getDatalist()) {
                out.push_back(f + r->getStockCode()->getCode());
            }
        } else {
            // A frame of another function is still listed, as "7:?" for function 7, so that an
            // unexpected frame breaks the caller's comparison instead of passing unseen.
            out.push_back(f + "?");
        }
        seconds = 0.1;  // the rest of one push comes right after
    }
    return out;
}

class SimQuotePushTest : public testing::Test {
protected:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(server.start(&why)) << why;
        server.log().setSink([](const std::string&) {});
        auto shares = server.market().byType(kShanghaiA);
        // Guards the three index reads below; the tests need a share for each of the separate
        // lists.
        ASSERT_GE(shares.size(), 3u);
        a = shares[0];
        b = shares[1];
        c = shares[2];
    }

    void connect(ProbeClient& client) {
        std::string why;
        ASSERT_TRUE(client.connect(kHost, server.ports().tcp, &why)) << why;
    }
    // The server reads frames on its own thread; waits until its table satisfies the check.
    bool subscriptionsBecome(
        const std::function<bool(const std::map<uint64_t, sim::PushSubscription>&)>& check) {
        // Polls every 2 ms and gives up with false after 30 seconds, so a table that never gets
        // there fails the caller's assertion and does not hang the test. The steady clock keeps
        // the limit right if the system time changes.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < end) {
            if (check(server.pushSubscriptions())) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // Counts connections that hold a subscription, not open connections or codes.
    bool subscribedConnections(size_t n) {
        return subscriptionsBecome([n](const auto& all) { return all.size() == n; });
    }

    sim::Server server;
    sim::Security a, b, c;
};

TEST_F(SimQuotePushTest, EachConnectionIsPushedWhatItSubscribed) {
    ProbeClient first, second;
    connect(first);
    connect(second);
    ASSERT_TRUE(first.send(subscription(0, {pushCode(a)})));
    ASSERT_TRUE(second.send(subscription(0, {pushCode(b), pushCode(c)})));
    ASSERT_TRUE(second.send(subscription(1, {pushCode(a)})));
    // The push must wait for all three frames to be read; a round sent earlier would go out from a
    // half-filled table.
    ASSERT_TRUE(subscriptionsBecome([](const auto& all) {
        if (all.size() != 2) return false;
        for (const auto& [id, s] : all) {
            if (s.realtime.empty()) return false;
        }
        // The map is ordered by connection number, so its last entry is the connection opened
        // last, here second. Its capital-flow frame was sent after its real-time one, so seeing it
        // means both are in.
        return !std::prev(all.end())->second.capitalFlow.empty();
    }));

    server.pushNow();
    EXPECT_EQ(pushedCodes(first, 2), (std::vector<std::string>{"101:" + a.code}));
    // The comparison includes the order: real-time codes as they were listed, then capital flow.
    EXPECT_EQ(pushedCodes(second, 2),
              (std::vector<std::string>{"101:" + b.code, "101:" + c.code, "105:" + a.code}));

    // A new subscription of a kind replaces that kind's list.
    ASSERT_TRUE(first.send(subscription(0, {pushCode(c)})));
    // The table already has two entries, so waiting for a count would return at once; the check
    // has to look at the new list itself. The first entry belongs to the connection opened first.
    ASSERT_TRUE(subscriptionsBecome([&](const auto& all) {
        return all.begin()->second.realtime == std::vector<std::string>{pushCode(c)};
    }));
    server.pushNow();
    EXPECT_EQ(pushedCodes(first, 2), (std::vector<std::string>{"101:" + c.code}));
    // Reads off what this round sent to second, whose subscriptions have not changed.
    pushedCodes(second, 2);
}

TEST_F(SimQuotePushTest, UnsubscribingStopsOnlyThatKind) {
    ProbeClient client;
    connect(client);
    ASSERT_TRUE(client.send(subscription(0, {pushCode(a)})));
    ASSERT_TRUE(client.send(subscription(1, {pushCode(b)})));
    // Frames of one connection are read in order, so once the capital-flow list is there the
    // real-time one has been taken too.
    ASSERT_TRUE(subscriptionsBecome([](const auto& all) {
        return all.size() == 1 && !all.begin()->second.capitalFlow.empty();
    }));

    ASSERT_TRUE(client.send(cancellation(0)));
    // The connection must stay in the table, because its capital-flow list is still there.
    ASSERT_TRUE(subscriptionsBecome(
        [](const auto& all) { return all.size() == 1 && all.begin()->second.realtime.empty(); }));
    server.pushNow();
    EXPECT_EQ(pushedCodes(client, 2), (std::vector<std::string>{"105:" + b.code}));

    // With neither kind left the connection is off the table, and nothing is pushed.
    ASSERT_TRUE(client.send(cancellation(1)));
    ASSERT_TRUE(subscribedConnections(0));
    server.pushNow();
    EXPECT_TRUE(pushedCodes(client, 0.2).empty());
}

TEST_F(SimQuotePushTest, AClosedConnectionIsForgotten) {
    ProbeClient leaving, staying;
    connect(leaving);
    connect(staying);
    ASSERT_TRUE(leaving.send(subscription(0, {pushCode(a)})));
    ASSERT_TRUE(staying.send(subscription(0, {pushCode(b)})));
    // Both must be in the table before the close. Otherwise a count of one could simply mean that
    // the second frame had not been read yet.
    ASSERT_TRUE(subscribedConnections(2));

    leaving.close();
    ASSERT_TRUE(subscribedConnections(1)) << "forgotten at the close, not at the next push";
    server.pushNow();
    EXPECT_EQ(pushedCodes(staying, 2), (std::vector<std::string>{"101:" + b.code}));
}

TEST_F(SimQuotePushTest, UnknownCodesAndOddPairsPushNothing) {
    ProbeClient client;
    connect(client);
    struct Case {
        const char* name;
        std::string frame;
        bool listed;  // whether the connection then appears in the table
    };
    // The table keeps codes as they were sent, even ones the market cannot match, so the first two
    // cases are listed and still push nothing. The empty list and the pair with kind 102 leave no
    // entry.
    const Case cases[] = {
        {"a code the market does not hold", subscription(0, {"SH999999"}), true},
        {"a code without its prefix", subscription(0, {a.code}), true},
        {"an empty list", subscription(0, {}), false},
        {"an odd pair", simtest::request({0, 0, std::nullopt, {{"1", "102-SH600000"}}, {}}).frame,
         false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(client.send(k.frame));
        // A keep-alive's answer marks the point where the frame before it has been read.
        ASSERT_TRUE(client.send(std::string(ZkCMPPacket().pack().view())));
        // The answer has to be taken off the connection here, or pushedCodes below would read it
        // as a pushed frame.
        ASSERT_TRUE(client.receiveFrame(2));
        // Read once, without polling: waiting for a count of zero would succeed before the frame
        // had even been read.
        EXPECT_EQ(server.pushSubscriptions().size(), k.listed ? 1u : 0u);
        server.pushNow();
        EXPECT_TRUE(pushedCodes(client, 0.2).empty());
        // Clears the entry of a listed case so that the next one starts from an empty table.
        ASSERT_TRUE(client.send(cancellation(0)));
        ASSERT_TRUE(subscribedConnections(0));
    }
}

TEST_F(SimQuotePushTest, HttpRequestsLeaveNoSubscription) {
    const std::string frame = subscription(0, {pushCode(a)});
    std::string why;
    // Sends the same bytes that subscribe over TCP, this time as an HTTP body. Once the reply is
    // back the request has been handled, so one look at the table is enough.
    auto reply = sim::httpPost(kHost, server.ports().http, "/orvo", frame, "", 5, &why);
    ASSERT_TRUE(reply) << why;
    EXPECT_TRUE(server.pushSubscriptions().empty());
}

// A server's pushes play on past the day's last close into the next trading day, as zk-sim's
// market does when it is left running: something moved, so it is pushed.
TEST(SimQuotePushDayTest, PushesPlayOnPastTheCloseIntoTheNextTradingDay) {
    sim::Server server;
    std::string why;
    ASSERT_TRUE(server.start(&why)) << why;
    server.log().setSink([](const std::string&) {});
    const auto a = server.market().byType(kShanghaiA).front();
    ProbeClient client;
    ASSERT_TRUE(client.connect(kHost, server.ports().tcp, &why)) << why;
    ASSERT_TRUE(client.send(subscription(0, {pushCode(a)})));
    ASSERT_TRUE(client.send(std::string(ZkCMPPacket().pack().view())));
    ASSERT_TRUE(client.receiveFrame(5));  // the keep-alive's answer: the subscription is in
    // This first round shows that the subscription works before the day is played out.
    server.pushNow();
    EXPECT_EQ(pushedCodes(client, 5), std::vector<std::string>{"101:" + a.code});

    // Steps the market until the day has no step left. The bound of 2000 makes a day that never
    // ends fail the test instead of looping forever.
    for (int n = 0; server.market().stepWithinDay(); ++n) ASSERT_LT(n, 2000);
    const uint32_t day = server.market().date();
    // No step is left in this day, so this round has to move the market to a later date to have
    // anything to push. The subscription is not sent again and must carry over.
    server.pushNow();
    EXPECT_EQ(pushedCodes(client, 5), std::vector<std::string>{"101:" + a.code});
    EXPECT_GT(server.market().date(), day);
}

}  // namespace
