// A day of the cash-management product on the real client, read back from the simulator's request
// log: the registration of a product whose sales are paused with an amount typed "1.", a pause of
// the agreement with the box unchecked, a withdrawal booked and changed. Every request stands
// login-first, the pause carries no date, and the change sends the day as the list gave it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ClientRun.h"

namespace {

using namespace zktest;

class ClientCashExecutableTest : public ClientRun {};

// The body of a request line: its columns, in the order they came.
std::string bodyOf(const std::string& line) {
    const size_t at = line.find(" [");
    return at == std::string::npos ? std::string() : line.substr(at + 2);
}

TEST_F(ClientCashExecutableTest, ADayOfTheCashProductGoesOnTheWireAsTheCounterReadsIt) {
    ASSERT_TRUE(startSimulator());
    const Ran ran =
        runScript(kStockTrade,
                  kStockLogin +
                      "tap 现金理财\nexpect 970001\ntap 产品登记\n"
                      "tap-id cashProductCode\ntype 970002\nexpect 周周现金宝\nexpect 暂停申购\n"
                      "tap-id cashRetainAmount\ntype 1.\ntap-id cashConfirm\nexpect 提示\nwait 1\n"
                      // The alerts' "确定" lie over the forms' own: tapped by place.
                      "tap-at 447 445\nexpect 设置成功!\ntap 确认\nwait 1\n"
                      // The paused agreement, paused again until a day: no date goes.
                      "tap 协议状态维护\nwait 2\ntap-id cashLongValid\nwait 1\ntap-id cashConfirm\n"
                      "expect 确定修改\nwait 1\ntap-at 447 425\n"
                      "expect 设置成功!\ntap 确认\nwait 1\n"
                      // A withdrawal booked, then its amount changed.
                      "tap 预约取款\nwait 2\ntap-id depositApply\nwait 1\ntap-id depositAmount\n"
                      "type 5\ntap 确定\nexpect 预约成功!\ntap 确认\nwait 2\n"
                      "tap-id depositChange0\nwait 1\ntap-id depositAmount\ntype 7\ntap 确定\n"
                      "expect 更改成功!\ntap 确认\n");
    ASSERT_TRUE(passed(ran)) << ran.err;
    const std::string log = sim->child.err();
    // Every request of the cash pages stands login-first (the agreements table's own query,
    // sender 99, is the generic table's, with its columns by name).
    for (const char* route :
         {"103/7470", "103/7475", "103/7471", "103/513", "103/28413", "103/511", "103/28412"}) {
        SCOPED_TRACE(route);
        size_t pages = 0;
        for (const auto& line : requestLines(log, route)) {
            if (line.find(" sender=99 ") != std::string::npos) continue;
            ++pages;
            EXPECT_EQ(bodyOf(line).rfind("op_entrust_way=", 0), 0u) << line;
        }
        EXPECT_GT(pages, 0u) << log;
    }
    const auto registered = requestLines(log, "103/7475");
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_EQ(fieldOf(registered[0], "fund_code"), "970002");
    EXPECT_EQ(fieldOf(registered[0], "ofcash_balance"), "1.");
    EXPECT_EQ(fieldOf(registered[0], "ofcash_status"), "1");
    const auto paused = requestLines(log, "103/7471");
    ASSERT_EQ(paused.size(), 1u);
    EXPECT_EQ(fieldOf(paused[0], "ofcash_status"), "1");
    EXPECT_EQ(bodyOf(paused[0]).find("expiry_date"), std::string::npos) << paused[0];
    const auto booked = requestLines(log, "103/511");
    const auto changed = requestLines(log, "103/28412");
    ASSERT_EQ(booked.size(), 1u);
    ASSERT_EQ(changed.size(), 1u);
    const std::string day = fieldOf(booked[0], "valid_date");
    ASSERT_EQ(day.size(), 8u) << booked[0];
    EXPECT_EQ(fieldOf(changed[0], "valid_date"),
              day.substr(0, 4) + "-" + day.substr(4, 2) + "-" + day.substr(6))
        << "the change sends the day as the list gave it";
    EXPECT_EQ(fieldOf(changed[0], "reserve_balance"), "7");
}

}  // namespace
