// The plan of a sell over the trading seats: which part goes next from which seat, and what the
// user is told of the parts at each end.
#include "trade/stock/ZkSplitSellPlan.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "trade/frame/ZkOrderOutcome.h"
#include "trade/session/ZkStockAccountModel.h"
#include "trade/stock/ZkStockEntrustPage.h"

namespace {

// The account's own seat. The plan draws on the other seats before this one.
constexpr const char* kOwn = "210001";

// The models keep the order given, which matters because the plan goes through the other seats in
// that order.
std::vector<std::shared_ptr<ZkStockAccountModel>> seatsOf(
    const std::vector<std::pair<std::string, int64_t>>& holdings) {
    std::vector<std::shared_ptr<ZkStockAccountModel>> seats;
    for (const auto& [seat, shares] : holdings) {
        auto model = std::make_shared<ZkStockAccountModel>();
        model->setSeatNo(seat);
        model->setEnableAmout(shares);
        seats.push_back(model);
    }
    return seats;
}

// A part as the packet carries it: its seat ("" unnamed) and its entrust_amount.
std::string partText(const ZkSplitSellPlan::Part& part) {
    // A part that names no seat starts with a bare slash, so 1000 shares from the unnamed own seat
    // read "/1000.00".
    return (part.namesSeat ? part.seat : std::string()) + "/" + part.amountText();
}

// Every part the plan sends, each taken by the counter.
std::vector<std::string> partsOf(ZkSplitSellPlan plan) {
    // Takes the plan by value, so the caller's copy does not move on. Every part is reported as
    // placed before the next is asked for. The number is built after the part is stored, so the
    // first one is 1001. The loop ends when no part is left or the plan says it is done.
    std::vector<std::string> parts;
    while (auto part = plan.next()) {
        parts.push_back(partText(*part));
        plan.placed(std::to_string(1000 + parts.size()));
        if (!plan.goesOn()) break;
    }
    return parts;
}

// An outcome with just the fields the plan's texts use; the rest keep their defaults.
zkorder::Outcome outcomeOf(zkorder::End end, std::string info = {}, std::string no = {}) {
    zkorder::Outcome outcome;
    outcome.end = end;
    outcome.info = std::move(info);
    outcome.entrustNo = std::move(no);
    return outcome;
}

// The texts of the real stock order page, so the expected strings follow any change made to its
// wording.
const zkorder::Texts& texts() {
    return ZkStockEntrustPage::kStockOrder.texts;
}

TEST(ZkSplitSellPlanTest, TheOtherSeatsGoFirstAndTheRestToTheAccountsOwnSeat) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int64_t>> seats;
        int64_t shares;
        bool namesEverySeat;
        bool split;
        std::vector<std::string> parts;
        bool emptySeat = false;  // the answer also held a seat that did not read
    };
    // With 900 shares over two other seats of 300, the parts are 300, 300 and the remaining 300
    // from the own seat. When every seat is named, the last part goes to the own seat if it holds
    // shares, otherwise to another that does. The large row guards against float arithmetic: above
    // 16777216 a float holds only even whole numbers, so 20000001 would turn into 20000000.
    const Case cases[] = {
        {"one other seat, then the own seat unnamed",
         {{"210091", 300}, {kOwn, 1000}},
         1300,
         false,
         true,
         {"210091/300.00", "/1000.00"}},
        {"two other seats in the answer's order",
         {{"210091", 300}, {"210092", 300}, {kOwn, 1000}},
         900,
         false,
         true,
         {"210091/300.00", "210092/300.00", "/300.00"}},
        {"the first seat that holds enough takes it all",
         {{"210091", 5000}, {kOwn, 1000}},
         700,
         false,
         true,
         {"210091/700.00"}},
        {"a seat holding nothing is passed over",
         {{"210091", 0}, {"210092", 200}, {kOwn, 1000}},
         500,
         false,
         true,
         {"210092/200.00", "/300.00"}},
        {"the last part names its seat: the own one when it holds any",
         {{"210091", 300}, {kOwn, 1000}},
         1300,
         true,
         true,
         {"210091/300.00", "210001/1000.00"}},
        {"the last part names its seat: another when the own one holds none",
         {{"210091", 300}, {"210092", 1000}, {kOwn, 0}},
         1300,
         true,
         true,
         {"210091/300.00", "210092/1000.00"}},
        {"one seat: one part, not split", {{kOwn, 1000}}, 600, false, false, {"/600.00"}},
        {"shares beyond single precision, exactly",
         {{"210091", 100000000}, {kOwn, 20000001}},
         120000001,
         false,
         true,
         {"210091/100000000.00", "/20000001.00"}},
        {"a seat that did not read counts for nothing",
         {{"210091", 300}},
         300,
         false,
         false,
         {"/300.00"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto seats = seatsOf(c.seats);
        // A null entry stands for the seat that did not read. The plan must pass over it, and the
        // single seat left does not count as a split.
        if (c.emptySeat) seats.push_back(nullptr);
        ZkSplitSellPlan plan(seats, c.shares, kOwn, c.namesEverySeat);
        // Split depends on the seats and not on the parts sent: 700 shares taken whole from a seat
        // holding 5000 are one part, yet the plan is split.
        EXPECT_EQ(plan.split(), c.split);
        EXPECT_EQ(partsOf(plan), c.parts);
    }
}

TEST(ZkSplitSellPlanTest, NoMorePartsThanSeatsHoldingTheSecurity) {
    ZkSplitSellPlan plan(seatsOf({{"210091", 300}, {kOwn, 1000}}), 1300, kOwn, false);
    ASSERT_TRUE(plan.next());
    plan.placed("1001");
    ASSERT_TRUE(plan.next());
    plan.placed("1002");
    // Two seats hold the security, so two placed parts end the plan, and asking again yields
    // nothing.
    EXPECT_FALSE(plan.goesOn());
    EXPECT_FALSE(plan.next()) << "every seat had its packet";
    EXPECT_EQ(plan.entrustNumbers(), (std::vector<std::string>{"1001", "1002"}));
    // The result lines name the own seat even though its packet went without a seat.
    EXPECT_EQ(plan.resultLines(), (std::vector<std::string>{"席位号：210091\n卖出数量:300.00",
                                                            "席位号：210001\n卖出数量:1000.00"}));
}

// What a notice names and what each end of a split tells, with the second of three parts out:
// the first placed as 1001, 300 shares still to go after the part out.
TEST(ZkSplitSellPlanTest, EveryEndNamesThePartsPlacedAndTheSharesNeverSent) {
    // Builds a new plan for each use, stopped with the second part taken but not yet placed. Of
    // the 900 shares, 300 are placed, 300 are out and 300 have not been taken.
    auto halfway = [] {
        ZkSplitSellPlan plan(seatsOf({{"210091", 300}, {"210092", 300}, {kOwn, 1000}}), 900, kOwn,
                             false);
        plan.next();
        plan.placed("1001");
        plan.next();
        return plan;
    };
    EXPECT_EQ(halfway().notice("卖出 600000 900股"),
              "卖出 600000 900股\n已委托: 席位号210091 300股 委托编号1001\n本笔: 席位号210092 "
              "300股\n未发出数量: 300股");
    struct Case {
        const char* name;
        zkorder::Outcome outcome;
        std::string told;
    };
    // The unsent shares depend on the end. After a refusal or the end of the session, the part
    // that was out had been sent, so 300 remain. When it was not sent, its own 300 are added and
    // the text says 600.
    const Case cases[] = {
        {"refused", outcomeOf(zkorder::End::Refused, "该席位暂停交易"),
         "席位号：210092\n卖出数量:300.00,该席位暂停交易\n已提交的委托编号：1001 \n未发出数量: "
         "300股"},
        {"not sent: the part out did not go either",
         outcomeOf(zkorder::End::NotSent, zkorder::kTextNotSent),
         "委托未能全部发出，已提交的委托编号：1001 \n未发出数量: 600股"},
        {"the session ended, in the business's words", outcomeOf(zkorder::End::SessionEnded),
         std::string(texts().sessionEnded) + "\n已提交的委托编号：1001 \n未发出数量: 300股"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(halfway().endText(c.outcome, texts()), c.told);
    }
    // Not sent before any part was placed: the network's words alone.
    ZkSplitSellPlan first(seatsOf({{"210091", 300}, {kOwn, 1000}}), 1300, kOwn, false);
    // The part of 300 is out and none is placed, so the text lists no numbers and counts the whole
    // 1300 as unsent.
    first.next();
    EXPECT_EQ(first.endText(outcomeOf(zkorder::End::NotSent, "网络未连接"), texts()),
              "网络未连接\n未发出数量: 1300股");
}

TEST(ZkSplitSellPlanTest, TheLastPartTakenListsEveryNumberEachFollowedByASpace) {
    struct Case {
        const char* name;
        const char* lastNumber;
        std::string told;
    };
    const Case cases[] = {
        {"numbered", "1002", std::string(texts().submittedNo) + "1001 1002 "},
        // Without a number of its own the last part names none.
        {"without a number", "", texts().submitted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZkSplitSellPlan plan(seatsOf({{"210091", 300}, {kOwn, 1000}}), 1300, kOwn, false);
        plan.next();
        plan.placed("1001");
        plan.next();
        // The last part's own number decides the wording. With 1002 the text lists both numbers,
        // each with a space after it; with an empty one it is the plain submitted text, and the
        // earlier 1001 is left out too.
        plan.placed(c.lastNumber);
        EXPECT_FALSE(plan.goesOn());
        EXPECT_EQ(plan.endText(outcomeOf(zkorder::End::Accepted, {}, c.lastNumber), texts()),
                  c.told);
    }
}

}  // namespace
