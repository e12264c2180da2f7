// Quote pushes end to end on loopback: pages register through the network controller, the
// subscriptions reach the simulator over TCP, and the simulator's pushes come back to the pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AutoPushPage.h"
#include "ZkNetworkControllerFixture.h"
#include "net/ZkAutoPushManager.h"
#include "net/ZkNetworkController.h"
#include "platform/base/RunLoop.h"
#include "quote/ZkCapitalFlowStruct.h"
#include "quote/ZkCodeInfo.h"
#include "quote/ZkRealtimeData.h"
#include "sim/fixture/Market.h"
#include "sim/server/Server.h"

namespace {

constexpr int16_t kShanghaiA = 0x1101;
constexpr int32_t kRealtime = ZkAutoPushManager::kPushTypeRealtime;
constexpr int32_t kCapitalFlow = ZkAutoPushManager::kPushTypeCapitalFlow;

using QuotePage = zknettest::AutoPushPage;

// Each test starts with a fresh push manager and two different Shanghai securities taken from the
// simulator's own market, so no code is written into the tests.
class ZkAutoPushManagerLoopbackTest : public zknettest::ControllerFixture {
protected:
    void SetUp() override {
        // The controller takes the push manager when it is made.
        ZkAutoPushManager::resetForTesting();
        ControllerFixture::SetUp();
        auto shares = server->market().byType(kShanghaiA);
        ASSERT_GE(shares.size(), 2u);
        share = shares[0];
        other = shares[1];
    }
    void TearDown() override {
        // The controller goes first, while the push manager it took still exists; the reset then
        // drops its registrations, so the next test starts without them.
        ControllerFixture::TearDown();
        ZkAutoPushManager::resetForTesting();
    }

    static std::shared_ptr<ZkCodeInfo> code(const sim::Security& s) {
        return ZkCodeInfo::initWithCode_AndType(s.code, s.codeType);
    }
    static std::string pushCode(const sim::Security& s) {
        // The server knows a security by its exchange prefix with the code behind it, as SH and
        // 600000 give SH600000.
        return std::string(ZkCodeInfo::getPushPrefixWithType(s.codeType)) + s.code;
    }
    std::shared_ptr<QuotePage> page(int32_t pushType, const sim::Security& s) {
        auto p = std::make_shared<QuotePage>();
        p->wanted[pushType] = {code(s)};
        return p;
    }
    // What the simulator holds for the client's one connection: real-time and capital-flow codes.
    bool serverHolds(const std::vector<std::string>& realtime,
                     const std::vector<std::string>& capitalFlow = {}) {
        // Subscriptions travel over TCP, so the check is repeated while the loop runs. With both
        // lists empty no client entry may be left at all; otherwise there must be exactly one,
        // whose codes match in the same order.
        return pumpUntil([&] {
            auto all = server->pushSubscriptions();
            if (realtime.empty() && capitalFlow.empty()) return all.empty();
            return all.size() == 1 && all.begin()->second.realtime == realtime &&
                   all.begin()->second.capitalFlow == capitalFlow;
        });
    }

    sim::Security share;
    sim::Security other;
};

TEST_F(ZkAutoPushManagerLoopbackTest, APageGetsTheFixturesPushOnTheMainThread) {
    ASSERT_TRUE(ZkNetworkController::connectTCP());
    auto p = std::make_shared<QuotePage>();
    p->wanted[kRealtime] = {code(share)};
    p->wanted[kCapitalFlow] = {code(other)};
    ZkNetworkController::registerAutoPush(p);
    // The plain registration covers the real-time codes only; capital flow needs its own call with
    // the push type, although the page lists both.
    ZkNetworkController::registerAutoPush_pushType(p, kCapitalFlow);
    ASSERT_TRUE(serverHolds({pushCode(share)}, {pushCode(other)}));

    server->pushNow();
    ASSERT_TRUE(pumpUntil([&] { return p->arrivals.size() == 2; }));
    EXPECT_FALSE(p->offMainThread);
    std::shared_ptr<ZkRealtimeData> quote;
    std::shared_ptr<ZkCapitalFlowStruct> flow;
    // The two push types arrive as separate deliveries of one record each. Their order is not part
    // of the test, so each record is told apart by its type.
    for (const auto& records : p->arrivals) {
        ASSERT_EQ(records.size(), 1u);
        if (auto r = std::dynamic_pointer_cast<ZkRealtimeData>(records[0])) quote = r;
        if (auto f = std::dynamic_pointer_cast<ZkCapitalFlowStruct>(records[0])) flow = f;
    }
    ASSERT_TRUE(quote && quote->getData());
    EXPECT_EQ(quote->getCodeInfo()->getCode(), share.code);
    // The expected price is read from the simulator's market, so the test depends on no fixed
    // number.
    auto now = server->market().find(share.codeType, share.code);
    ASSERT_TRUE(now);
    EXPECT_EQ(quote->getData()->getNewPrice(), now->quote.latest);
    ASSERT_TRUE(flow);
    EXPECT_EQ(flow->getStockCode()->getCode(), other.code);
}

TEST_F(ZkAutoPushManagerLoopbackTest, TheServerKeepsACodeUntilItsLastPageLeaves) {
    ASSERT_TRUE(ZkNetworkController::connectTCP());
    auto first = page(kRealtime, share);
    auto second = page(kRealtime, share);
    ZkNetworkController::registerAutoPush(first);
    ZkNetworkController::registerAutoPush(second);
    ASSERT_TRUE(serverHolds({pushCode(share)}));

    // The code's count falls from two to one, so the server must go on holding it and pushing to
    // the second page alone.
    ZkNetworkController::unregisterAutoPush(first);
    server->pushNow();
    ASSERT_TRUE(pumpUntil([&] { return !second->arrivals.empty(); }));
    EXPECT_TRUE(serverHolds({pushCode(share)}));
    EXPECT_TRUE(first->arrivals.empty());

    ZkNetworkController::unregisterAutoPush(second);
    EXPECT_TRUE(serverHolds({}));
    // Taken once the server has dropped the code: whatever arrives after this point would be a
    // push that should not have been sent.
    const size_t before = second->arrivals.size();
    server->pushNow();
    settle();
    EXPECT_EQ(second->arrivals.size(), before);
}

TEST_F(ZkAutoPushManagerLoopbackTest, SubscriptionsAreSentAgainAfterAReconnection) {
    // Registered while the connection is down: the subscription is dropped, not queued.
    auto p = page(kRealtime, share);
    ZkNetworkController::registerAutoPush(p);
    ASSERT_TRUE(ZkNetworkController::connectTCP());
    // Gives a subscription time to reach the server if one were sent; without this pause the empty
    // check could pass too early.
    settle();
    EXPECT_TRUE(server->pushSubscriptions().empty());
    ZkNetworkController::forceSendAutoPushRequest();
    ASSERT_TRUE(serverHolds({pushCode(share)}));

    // A new connection starts with nothing subscribed on the server.
    ZkNetworkController::terminateTCP();
    // Waits until the server has let go of the old connection. Otherwise the check after the
    // reconnection could be met by the old entry instead of the subscription sent again.
    EXPECT_TRUE(serverHolds({}));
    ASSERT_TRUE(ZkNetworkController::connectTCP());
    ZkNetworkController::forceSendAutoPushRequest();
    ASSERT_TRUE(serverHolds({pushCode(share)}));
    server->pushNow();
    EXPECT_TRUE(pumpUntil([&] { return !p->arrivals.empty(); }));

    // The page is still registered here, so this shows that removal cancels on the server without
    // each page leaving first.
    ZkNetworkController::removeAllPush();
    EXPECT_TRUE(serverHolds({}));
}

}  // namespace
