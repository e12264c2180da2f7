// A row the user taps in a list of the real client opens its security beside the list, in
// sight, also after a market page that took the whole width.
#include <gtest/gtest.h>

#include <string>

#include "e2e/ClientRun.h"

namespace {

using namespace zktest;

class ClientRowOpeningExecutableTest : public ClientRun {};

// 行情, 更多, 基金 (which takes the whole width), 大盘, and a tap on 深证成指: the quote page shows
// that index on the right at the right page's width, with the split's handle at the split.
TEST_F(ClientRowOpeningExecutableTest, AnIndexTappedAfterTheFundsPageOpensBesideTheList) {
    ASSERT_TRUE(startSimulator());
    // The index list's second row (深证成指 of the shipped indexes) lies at y 176 to 236 of the
    // window; the menu bar's ticker names the index too, so the row is tapped where it lies.
    const Ran ran = runScript({},
                              "patience 30\nexpect 行情\nwait 4\ntap 行情\nwait 1\ntap 更多\n"
                              "wait 1\ntap 基金\nexpect 基金公司名称\nsettle\ntap 大盘\n"
                              "expect 深证成指\nsettle\nwait 1\ntap-at 50 206\nsettle\nwait 1\n"
                              "expect 2A01\ndump\n");
    ASSERT_TRUE(passed(ran));
    EXPECT_TRUE(holds(ran.out,
                      "    ZkCacheContentView frame=(280, 60, 744, 639)\n"
                      "      ZkQuotePage frame=(0, 0, 744, 639)\n"));
    EXPECT_TRUE(holds(ran.out,
                      "ZkStockTitleView frame=(0, 0, 300, 50) texts=[\"深证成指\", "
                      "\"2A01\"]"));
    EXPECT_TRUE(holds(ran.out, "    Button #splithandle frame=(250, 350, 60, 100)\n"));
}

}  // namespace
