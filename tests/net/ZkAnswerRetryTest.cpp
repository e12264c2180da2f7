/*
 * Runs the retry of missed answers on a manual clock, so its pauses pass without real waiting. A
 * test reports a miss, moves the clock on through the main run loop, and reads how often the ask
 * callback ran. The callback counts an ask only while the owner is shown, and returns false
 * otherwise.
 */
#include "net/ZkAnswerRetry.h"

#include <gtest/gtest.h>

#include "platform/base/RunLoop.h"
#include "platform/base/Timer.h"
#include "support/ScopedManualClock.h"

namespace {

class ZkAnswerRetryTest : public ::testing::Test {
protected:
    // Moves the clock on in small steps, running what falls due.
    void advance(double seconds) {
        for (double done = 0; done < seconds; done += 0.25) {
            // The loop is emptied after every quarter second, so a timer armed by a callback
            // starts from the moment that callback ran, not from the end of the whole span.
            clock->advance(0.25);
            while (pf::RunLoop::main().runOnce()) {
            }
        }
    }

    zktest::ScopedManualClock clock;
    int asks = 0;
    bool shown = true;
    ZkAnswerRetry retry{[this] {
        if (!shown) return false;
        ++asks;
        return true;
    }};
};

TEST_F(ZkAnswerRetryTest, EachMissInARowWaitsTwiceAsLongUpToTheBoundAndNeverGivesUp) {
    const double pauses[] = {5, 10, 20, 40, 40, 40, 40, 40};
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(n);
        EXPECT_DOUBLE_EQ(ZkAnswerRetry::pauseAfter(n), pauses[n - 1]);
        retry.missed();
        advance(pauses[n - 1] - 0.5);
        EXPECT_EQ(asks, n - 1);
        advance(0.5);
        EXPECT_EQ(asks, n);
    }
    retry.answered();
    EXPECT_EQ(retry.missedAnswers(), 0);
    EXPECT_FALSE(retry.pending());
    advance(200);
    EXPECT_EQ(asks, 8);
}

TEST_F(ZkAnswerRetryTest, AnAskThatHearsNothingAtAllCountsAsMissedAndIsAskedAgain) {
    retry.missed();
    advance(ZkAnswerRetry::pauseAfter(1));
    ASSERT_EQ(asks, 1);
    // The ask went into a connection that dropped it: no answer, no time-out.
    advance(ZkAnswerRetry::kAnswerWait);
    EXPECT_EQ(retry.missedAnswers(), 2);
    advance(ZkAnswerRetry::pauseAfter(2));
    EXPECT_EQ(asks, 2);
    // Its time-out comes after all: counted, and the ask after it waits as long again.
    retry.missed();
    EXPECT_EQ(retry.missedAnswers(), 3);
    advance(ZkAnswerRetry::pauseAfter(3) - 0.5);
    EXPECT_EQ(asks, 2);
    advance(0.5);
    EXPECT_EQ(asks, 3);
}

TEST_F(ZkAnswerRetryTest, AnOwnerThatIsNotShownOrAsksItselfGetsNoAsk) {
    shown = false;
    retry.missed();
    advance(ZkAnswerRetry::pauseAfter(1) + ZkAnswerRetry::kAnswerWait + 100);
    EXPECT_EQ(asks, 0);
    EXPECT_FALSE(retry.pending());
    shown = true;
    // With false the miss is counted, from 1 to 2, but no pause is armed.
    retry.missed(false);
    EXPECT_EQ(retry.missedAnswers(), 2);
    EXPECT_FALSE(retry.pending());
    retry.missed();
    // The third miss arms a 20-second pause; stopping drops it, so the 100 seconds bring no ask.
    retry.stop();
    advance(100);
    EXPECT_EQ(asks, 0);
}

}  // namespace
