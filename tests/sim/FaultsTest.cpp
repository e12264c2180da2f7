/*
 * Tests how fault specs written as text turn into faults, and how those faults are handed out. A
 * spec goes in through addSpec, or a ready fault through set and setForAll, and take then looks it
 * up by a pair of numbers. A successful take of a counted fault uses up one of its answers, so the
 * number and order of take calls in a test matter.
 */
#include "sim/server/Faults.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using sim::Fault;

TEST(FaultsTest, CommandLineSpecs) {
    struct Case {
        const char* spec;
        int32_t sub;  // where to look the fault up
        int32_t fn;
        // Each row must fill this in, as the loop dereferences it without a check.
        std::optional<Fault::Kind> kind;
        double seconds;
        int32_t count;
        int32_t times = 0;  // answers it spoils; 0: every one
    };
    // A spec is a kind, then optionally ":value", "@sub/fn" and "#times". Without "@" the fault
    // answers whatever pair is asked, hence arbitrary ones such as 5/5. A value can change the
    // kind: "reset" is Reset, while "reset:0" is ResetLater with zero seconds, so a zero given
    // differs from none.
    const Case cases[] = {
        {"delay:0.5@104/302", 104, 302, Fault::Kind::Delay, 0.5, 0},
        {"drop", 1, 2, Fault::Kind::Drop, 0, 0},
        {"bad-check@0/32", 0, 32, Fault::Kind::BadCheck, 0, 0},
        {"split", 5, 5, Fault::Kind::Split, 0.05, 3},
        {"split:5", 5, 5, Fault::Kind::Split, 0.05, 5},
        {"merge", 5, 5, Fault::Kind::Merge, 0, 2},
        {"merge:4@103/1", 103, 1, Fault::Kind::Merge, 0, 4},
        {"close@103/1", 103, 1, Fault::Kind::Close, 0, 0},
        {"close:2.5@109/5000#1", 109, 5000, Fault::Kind::CloseLater, 2.5, 0, 1},
        {"reset@103/302", 103, 302, Fault::Kind::Reset, 0, 0},
        {"reset:0", 1, 1, Fault::Kind::ResetLater, 0, 0},
        {"reset:4#2", 1, 1, Fault::Kind::ResetLater, 4, 0, 2},
        {"spoil-body@104/5003", 104, 5003, Fault::Kind::SpoilBody, 0, 0},
        {"short-body", 1, 1, Fault::Kind::ShortBody, 0, 0},
        {"long-header", 1, 1, Fault::Kind::LongHeader, 0, 3000000},
        {"long-header:4096@104/1", 104, 1, Fault::Kind::LongHeader, 0, 4096},
        {"long-header@109/5000#1", 109, 5000, Fault::Kind::LongHeader, 0, 3000000, 1},
        {"drop#3", 7, 7, Fault::Kind::Drop, 0, 0, 3},
        {"delay:0.5@104/302#2", 104, 302, Fault::Kind::Delay, 0.5, 0, 2},
        {"split:4#10", 5, 5, Fault::Kind::Split, 0.05, 4, 10},
        {"long-list@100/20526", 100, 20526, Fault::Kind::LongList, 0, 100000},
        {"long-list:1000000", 1, 1, Fault::Kind::LongList, 0, 1000000},
        {"inflate-bomb@100/20526", 100, 20526, Fault::Kind::InflateBomb, 0, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.spec);
        // A new object for each row, since an uncounted fault left by one row could answer the
        // next row's take.
        sim::Faults faults;
        std::string why;
        ASSERT_TRUE(faults.addSpec(k.spec, &why)) << why;
        // This take already spends one answer, so the loop below starts at 1: "split:4#10" is
        // taken once here and nine times there, and the eleventh take must find nothing.
        auto f = faults.take(k.sub, k.fn);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->kind, *k.kind);
        EXPECT_DOUBLE_EQ(f->seconds, k.seconds);
        EXPECT_EQ(f->count, k.count);
        // A counted fault spoils that many answers, then the next is ordinary.
        for (int32_t n = 1; n < k.times; ++n) {
            EXPECT_TRUE(faults.take(k.sub, k.fn)) << n;
        }
        if (k.times > 0) {
            EXPECT_FALSE(faults.take(k.sub, k.fn));
        }
    }

    // This spec is read back through speakFirst() rather than take(), so it does not fit the
    // table.
    sim::Faults faults;
    ASSERT_TRUE(faults.addSpec("speak-first", nullptr));
    EXPECT_TRUE(faults.speakFirst());
    // Some entries sit just past a limit: "long-list:1000001" is one above the value accepted in
    // the table. "drop#0" is refused although 0 in the table's times column means uncounted.
    for (const char* bad : {"",
                            "slow",
                            "delay",
                            "delay:-1",
                            "delay:x",
                            "drop:3",
                            "split:1",
                            "merge:1000",
                            "drop@104",
                            "drop@a/b",
                            "close@104/",
                            "spoil-body:2",
                            "long-header:0",
                            "long-header:16777216",
                            "drop#0",
                            "drop#",
                            "drop#x",
                            "close@104/1#-2",
                            "close:x",
                            "close:-1",
                            "reset:3601",
                            "reset:1s",
                            "long-list:0",
                            "long-list:1000001",
                            "long-list:x",
                            "inflate-bomb:1"}) {
        // Declared inside the loop so that an earlier refusal's message cannot pass for this
        // one's.
        std::string why;
        EXPECT_FALSE(faults.addSpec(bad, &why)) << bad;
        EXPECT_FALSE(why.empty()) << bad;
    }
}

TEST(FaultsTest, OneFunctionWinsOverAllAndCountedFaultsRunOut) {
    sim::Faults faults;
    faults.setForAll(Fault::delay(0.1));
    // once() leaves this fault a single answer, so the second take of 104/302 falls through to the
    // delay set for all.
    faults.set(104, 302, Fault::drop().once());
    EXPECT_EQ(faults.take(104, 302)->kind, Fault::Kind::Drop);
    EXPECT_EQ(faults.take(104, 302)->kind, Fault::Kind::Delay) << "used up: the one for all";
    EXPECT_EQ(faults.take(100, 1)->kind, Fault::Kind::Delay);
    // The delay has no count and would go on answering, so an empty take shows that clearAll
    // removes the fault for all too.
    faults.clearAll();
    EXPECT_FALSE(faults.take(100, 1));
}

// A counted fault from the command line spoils that many answers of its function, and then the
// function answers as it should; the other functions never see it.
TEST(FaultsTest, ACountedSpecRunsOutAfterItsAnswers) {
    sim::Faults faults;
    ASSERT_TRUE(faults.addSpec("short-body@109/5003#2", nullptr));
    // Asking for another function must not use up the count: both answers are still there for 5003
    // afterwards.
    EXPECT_FALSE(faults.take(109, 5000));
    EXPECT_EQ(faults.take(109, 5003)->kind, Fault::Kind::ShortBody);
    EXPECT_EQ(faults.take(109, 5003)->kind, Fault::Kind::ShortBody);
    EXPECT_FALSE(faults.take(109, 5003));
}

}  // namespace
