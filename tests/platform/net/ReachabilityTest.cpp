/*
 * Checks what Reachability reports for loopback hosts and how it passes status changes to its
 * notifiers. A status forced through setForcedStatusForTesting is told later, from the run loop,
 * so the tests force a status, pump the loop with runUntil and only then look at what the
 * callbacks gathered. The forced status is shared by the watchers, so the fixture lifts it after
 * each test.
 */
#include "platform/net/Reachability.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/base/RunLoop.h"
#include "support/Pump.h"

namespace {

using pf::RunLoop;
using pf::net::Reachability;

class ReachabilityTest : public ::testing::Test {
protected:
    void TearDown() override { Reachability::setForcedStatusForTesting(std::nullopt); }
};

TEST_F(ReachabilityTest, LoopbackIsAlwaysReachable) {
    for (const char* host : {"127.0.0.1", "localhost", "::1"}) {
        EXPECT_EQ(Reachability::reachabilityWithHostName(host)->currentReachabilityStatus(),
                  Reachability::ReachableViaWiFi)
            << host;
    }
}

TEST_F(ReachabilityTest, AForcedStatusIsToldToEveryWatcherOnItsLoopOnlyWhenItChanges) {
    auto first = Reachability::reachabilityWithHostName("127.0.0.1");
    auto second = Reachability::reachabilityWithHostName("localhost");
    std::vector<Reachability::Status> toldFirst, toldSecond;
    first->startNotifier([&](Reachability::Status s) { toldFirst.push_back(s); });
    second->startNotifier([&](Reachability::Status s) { toldSecond.push_back(s); });

    Reachability::setForcedStatusForTesting(Reachability::NotReachable);
    EXPECT_TRUE(toldFirst.empty());  // told from the loop, not from inside the call
    ASSERT_TRUE(RunLoop::current().runUntil(
        [&] { return !toldFirst.empty() && !toldSecond.empty(); }, zktest::kRealWait));
    EXPECT_EQ(first->currentReachabilityStatus(), Reachability::NotReachable);

    // Had this repeat been told, toldFirst would read NotReachable twice before ReachableViaWWAN
    // and the comparison below would fail.
    Reachability::setForcedStatusForTesting(Reachability::NotReachable);  // no change
    second->stopNotifier();
    Reachability::setForcedStatusForTesting(Reachability::ReachableViaWWAN);
    ASSERT_TRUE(
        RunLoop::current().runUntil([&] { return toldFirst.size() == 2; }, zktest::kRealWait));
    // runUntil returns as soon as toldFirst has two entries, so one more pass lets a surplus call
    // arrive before the lists are compared.
    RunLoop::current().runOnce();
    EXPECT_EQ(toldFirst, (std::vector<Reachability::Status>{Reachability::NotReachable,
                                                            Reachability::ReachableViaWWAN}));
    EXPECT_EQ(toldSecond, std::vector<Reachability::Status>{Reachability::NotReachable});

    // Lifting the forced status is itself a change, from ReachableViaWWAN back to the
    // ReachableViaWiFi of a loopback host, and so brings a third call.
    Reachability::setForcedStatusForTesting(std::nullopt);
    ASSERT_TRUE(
        RunLoop::current().runUntil([&] { return toldFirst.size() == 3; }, zktest::kRealWait));
    EXPECT_EQ(toldFirst.back(), Reachability::ReachableViaWiFi);
}

TEST_F(ReachabilityTest, AReleasedWatcherIsNotCalled) {
    int calls = 0;
    bool witnessTold = false;
    auto watcher = Reachability::reachabilityWithHostName("127.0.0.1");
    watcher->startNotifier([&](Reachability::Status) { ++calls; });
    // Started after the first, so told after the first would have been.
    auto witness = Reachability::reachabilityWithHostName("127.0.0.1");
    witness->startNotifier([&](Reachability::Status) { witnessTold = true; });
    Reachability::setForcedStatusForTesting(Reachability::NotReachable);
    // Released after the change but before the loop runs, so a call already due to this watcher
    // must be dropped.
    watcher.reset();
    // A call that never comes cannot be waited for; the witness marks the moment by which it would
    // have come.
    ASSERT_TRUE(RunLoop::current().runUntil([&] { return witnessTold; }, zktest::kRealWait));
    EXPECT_EQ(calls, 0);
}

}  // namespace
